/*
 * Exports up to 50 patients, lowest codes first, as a JSON array in a file of the program's JSON
 * folder. The export reads the rows, turns each into an object through an ordered key and value
 * writer, joins them, converts the whole text to a single-byte code page and saves it. Every value
 * is written as a JSON string, also flags and dates. Failures travel as exceptions up to the
 * button handler, which shows them.
 */
#include "patients/ExportaJSON.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/os/Workstation.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace exportaJSON {

namespace {

// Written as an ordinary JSON string, in quotes, where a field has no value but its key must still
// appear.
const QString kExportaIndefinido = QStringLiteral("undefined");

// Only the columns the object writes.
const QStringList kExportaSql = {
    QStringLiteral("SELECT FIRST 50 CODIGOPAC, A_NOME, APELIDO, SEGURADO, ATIVO, SEXO, MATRICULA, A_CPF, NASC,"),
    QStringLiteral("NATURALIDADE, MAE, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, UF, TELEFONE, CELULAR, EMAIL,"),
    QStringLiteral("CIVIL, COR, ESCOLARIDADE, OBSERVACAO FROM PACIENTE"),
    QStringLiteral("ORDER BY CODIGOPAC"),
};

// Ignores case and outer blanks, so " sp " gives "São Paulo". An unknown code gives an empty text,
// and the caller then leaves the key out.
QString exportaNomeUF(const QString& uf)
{
    static const std::pair<const char*, const char*> estados[] = {
        {"AC", "Acre"}, {"AL", "Alagoas"}, {"AP", "Amapá"}, {"AM", "Amazonas"}, {"BA", "Bahia"},
        {"CE", "Ceará"}, {"DF", "Distrito Federal"}, {"ES", "Espírito Santo"}, {"GO", "Goiás"},
        {"MA", "Maranhão"}, {"MT", "Mato Grosso"}, {"MS", "Mato Grosso do Sul"}, {"MG", "Minas Gerais"},
        {"PA", "Pará"}, {"PB", "Paraíba"}, {"PR", "Paraná"}, {"PE", "Pernambuco"}, {"PI", "Piauí"},
        {"RJ", "Rio de Janeiro"}, {"RN", "Rio Grande do Norte"}, {"RS", "Rio Grande do Sul"},
        {"RO", "Rondônia"}, {"RR", "Roraima"}, {"SC", "Santa Catarina"}, {"SP", "São Paulo"},
        {"SE", "Sergipe"}, {"TO", "Tocantins"},
    };
    const QString sigla = uf.trimmed().toUpper();
    for (const auto& [s, nome] : estados)
        if (sigla == QLatin1String(s)) return QString::fromUtf8(nome);
    return {};
}

// Accepts the number or the letter of a colour, so "2" and "n" both give "PRETA"; anything else
// gives an empty text.
QString exportaCor(const QString& cor)
{
    const QString c = cor.trimmed().toUpper();
    if (c == QLatin1String("1") || c == QLatin1String("B")) return QStringLiteral("BRANCA");
    if (c == QLatin1String("2") || c == QLatin1String("N")) return QStringLiteral("PRETA");
    if (c == QLatin1String("3") || c == QLatin1String("P")) return QStringLiteral("PARDA");
    // The column keeps the code that begins the item ("4-AMARELA" is stored as "4").
    if (c == QLatin1String("4") || c == QLatin1String("4-AMARELA")) return QStringLiteral("AMARELA");
    if (c == QLatin1String("5") || c == QLatin1String("5-INDIGENA")) return QStringLiteral("INDIGENA");
    return {};
}

QString exportaCivil(const QString& civil)
{
    static const char* const nomes[] = {"Solteiro(a)", "Casado(a)", "Viuvo(a)", "Separação Judicial", "Outros"};
    const QString c = civil.trimmed();
    // Exactly one character from 1 to 5 is accepted, which keeps the index inside the table: "2"
    // gives index 1, "Casado(a)". "12" or an empty text gives nothing.
    if (c.size() == 1 && c.at(0) >= u'1' && c.at(0) <= u'5') return QString::fromUtf8(nomes[c.at(0).unicode() - u'1']);
    return {};
}

// One object as "key":"value" pairs in a fixed order; the value's quotes,
// backslashes and control characters are escaped by the JSON writer.
class ExportaObjeto {
public:
    // Lets Qt write a two-element array and reshapes it into a pair, so the escaping is Qt's. A
    // QJsonObject would sort its keys and lose the order of the calls.
    void poe(const char* chave, const QString& valor)
    {
        QByteArray par = QJsonDocument(QJsonArray{QJsonValue(QString::fromLatin1(chave)), QJsonValue(valor)})
                             .toJson(QJsonDocument::Compact);
        // ["key","value"] -> "key":"value"
        par = par.mid(1, par.size() - 2);
        // The comma comes right after the quoted key, so its position is the key's length plus
        // two: for "UF" it is 4. This holds only for keys that need no escaping, so keep them
        // plain ASCII.
        const qsizetype virgula = QByteArray("\"").append(chave).append("\"").size();
        par[virgula] = ':';
        m_pares.push_back(std::move(par));
    }
    // Leaves the key out altogether for an empty value, while poe writes it regardless.
    void poeSe(const char* chave, const QString& valor)
    {
        if (!valor.isEmpty()) poe(chave, valor);
    }
    QByteArray texto() const
    {
        QByteArray r("{");
        for (size_t i = 0; i < m_pares.size(); ++i) {
            if (i) r += ',';
            r += m_pares[i];
        }
        return r + '}';
    }

private:
    std::vector<QByteArray> m_pares;
};

// JSON text (UTF-8) in the workstation's code page: characters the code page
// lacks are written as \uXXXX escapes, which only occur inside strings.
QByteArray exportaAnsi(const QByteArray& utf8)
{
    // Entry i is the character of byte 0x80 + i, and a zero marks a byte with no character. For
    // example, U+0160 is entry 10 and is written as 0x8A.
    static const char16_t altos[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    const QString texto = QString::fromUtf8(utf8);
    QByteArray r;
    r.reserve(texto.size());
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        // In these two ranges the character's number is also its byte, so it is copied as it is.
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            r.append(char(u));
            continue;
        }
        int byte = -1;
        for (int i = 0; i < 32; ++i)
            if (altos[i] && altos[i] == u) byte = 0x80 + i;
        if (byte >= 0) r.append(char(byte));
        else r.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1());
    }
    return r;
}

}  // namespace

// Each key follows one of three rules for a missing value: it is left out, it is written as
// "undefined", or, for "ativo", it falls to "false". The order of the calls is the order in the
// file, so a new key belongs where the reader of the file expects it.
QByteArray objetoPaciente(const db::Query& linha)
{
    auto campo = [&linha](const char* nome) -> const db::Field* { return linha.fieldByName(QString::fromLatin1(nome)); };
    auto aparado = [&campo](const char* nome) { return campo(nome)->asString().trimmed(); };
    auto ouIndefinido = [](const QString& v) { return v.isEmpty() ? kExportaIndefinido : v; };

    ExportaObjeto o;
    o.poe("nome", aparado("A_NOME"));
    // Blanks alone count as missing, but a real name is written untrimmed.
    o.poe("nomeSocial", aparado("APELIDO").isEmpty() ? kExportaIndefinido : campo("APELIDO")->asString());
    o.poeSe("segurado", aparado("SEGURADO"));
    // Only "S", in either case, counts as active.
    o.poe("ativo", aparado("ATIVO").toUpper() == QLatin1String("S") ? QStringLiteral("true") : QStringLiteral("false"));
    const QString sexo = aparado("SEXO").toUpper();
    // The importing system spells the female sex this way.
    o.poeSe("sexo", sexo == QLatin1String("M")   ? sexo
                    : sexo == QLatin1String("F") ? QStringLiteral("Femenino")
                                                 : QString());
    o.poeSe("cns", aparado("MATRICULA"));
    o.poeSe("cpf", aparado("A_CPF"));
    // The date is written year first, as in 1980-05-31, and the key is left out when the column is
    // null.
    if (!campo("NASC")->isNull()) o.poe("nasc", campo("NASC")->asDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
    if (!campo("NATURALIDADE")->isNull()) o.poe("naturalidade", campo("NATURALIDADE")->asString());
    o.poe("mae", campo("MAE")->isNull() ? kExportaIndefinido : aparado("MAE"));
    o.poeSe("endereco", aparado("ENDERECO"));
    o.poe("numero", campo("NUMERO")->isNull() ? kExportaIndefinido : aparado("NUMERO"));
    o.poe("complemento", campo("COMPLEMENTO")->isNull() ? kExportaIndefinido : aparado("COMPLEMENTO"));
    o.poeSe("bairro", aparado("BAIRRO"));
    o.poeSe("UF", exportaNomeUF(aparado("UF")));
    o.poe("telefone", campo("TELEFONE")->isNull() ? kExportaIndefinido : aparado("TELEFONE"));
    o.poe("celular", campo("CELULAR")->isNull() ? kExportaIndefinido : aparado("CELULAR"));
    o.poe("email", ouIndefinido(aparado("EMAIL")));
    o.poeSe("estadoCivil", exportaCivil(aparado("CIVIL")));
    o.poeSe("cor", exportaCor(aparado("COR")));
    o.poe("escolaridade", ouIndefinido(aparado("ESCOLARIDADE")));
    if (!campo("OBSERVACAO")->isNull()) o.poe("observacao", campo("OBSERVACAO")->asString());
    // No column of the query feeds these last two keys, so they have the same value for each
    // patient.
    o.poe("etniaId", kExportaIndefinido);
    o.poe("fotoDataUri", kExportaIndefinido);
    return o.texto();
}

// Returns the path of the file it wrote and throws when it could not write it. The name holds the
// first and last code read, such as pacientes_1_ate_50.json, and rows come sorted by code. With no
// rows the array is empty.
QString exporta(db::Database* banco, db::Transaction* transacao, const QString& pastaPrograma)
{
    db::Query q(banco, transacao);
    q.setSql(kExportaSql);
    q.open();
    QByteArray json("[");
    QString primeiro, ultimo;
    for (q.first(); !q.eof(); q.next()) {
        const QString codigo = q.fieldByName(QStringLiteral("CODIGOPAC"))->asString();
        // An empty `primeiro` marks the first row; each later row puts a comma before its object,
        // so none trails at the end.
        if (primeiro.isEmpty()) primeiro = codigo;
        else json += ',';
        json += objetoPaciente(q);
        ultimo = codigo;
    }
    q.close();
    json += "]\r\n";

    const QDir pasta(QDir(pastaPrograma).filePath(QStringLiteral("JSON")));
    const QString arquivo = pasta.filePath(QStringLiteral("pacientes_%1_ate_%2.json").arg(primeiro, ultimo));
    // The folder is required to exist and is not created here.
    if (!pasta.exists())
        throw std::runtime_error(
            QStringLiteral("A pasta \"%1\" não existe. O arquivo não foi gravado.").arg(pasta.path()).toStdString());
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // write leaves an earlier export of the same name intact. A short write counts as a failure
    // too.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(exportaAnsi(json)) != exportaAnsi(json).size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(arquivo).toStdString());
    return arquivo;
}

void BitBtn9Click()
{
    TSGBD* s = SGBD();
    // Without an open connection object the click does nothing and shows no message.
    if (!s || !s->Fatura) return;
    try {
        exporta(s->Fatura, s->TransFatura, os::programDir());
    } catch (...) {
        ui::handleException(std::current_exception());
        // Returning here keeps the success message from following an error.
        return;
    }
    ui::information(QStringLiteral("Gravado com sucesso! pasta json"));
}

}  // namespace exportaJSON
