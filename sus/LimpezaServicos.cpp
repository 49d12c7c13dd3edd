/*
 * Cleans up the services of one price table: executa reads the rows into memory, passes each
 * through normaliza and writes it back by its key, all in one transaction unit. normaliza works
 * only on the Servico it is given and reaches the database solely through the callback for the
 * register type. Its steps depend on their order: codes are padded first, because the
 * classification compares them as texts, and the last rules look at the type the earlier ones have
 * set.
 */
#include "sus/LimpezaServicos.h"

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <stdexcept>

#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace limpeza {

namespace {

// An empty text passes, which lets normaliza turn a blank group into "00" instead of refusing it.
bool limpezaDigitos(const QString& t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Bounds included, codes compared as stored texts.
bool limpezaEntre(const QString& c, const char* de, const char* ate) { return c >= QLatin1String(de) && c <= QLatin1String(ate); }

// The fee classification: the first row whose codes hold the service.
struct LimpezaFaixa {
    // Bounds are eight-digit texts, so text order equals numeric order once the code has been
    // padded to eight.
    const char* de;
    const char* ate;
    const char* tipo;
    const char* grau;   // empty: the degree stays
    const char* dhe;    // empty: DHE stays
};
// Order matters, since the first match wins and ranges overlap. "40808035" takes "M" from its
// narrow row, while "40808050" falls through to "R" in the wider row after it. A wide row moved up
// would hide the narrow ones.
const LimpezaFaixa kLimpezaHonorarios[] = {
    {"10101012", "10101012", "B", "12", ""}, {"10101039", "10101039", "B", "12", ""}, {"10103023", "10103023", "H", "10", ""},
    {"10103031", "10103031", "H", "10", ""}, {"10104011", "10104011", "V", "13", ""}, {"10104020", "10104020", "V", "13", ""},
    {"20000000", "20101198", "V", "", ""},   {"30101018", "31602223", "C", "", "S"},  {"30000000", "39999999", "H", "00", "S"},
    {"20103018", "20103719", "S", "", "N"},  {"40100000", "40209999", "P", "", "N"},  {"40300000", "40399999", "E", "", "N"},
    {"40808033", "40808041", "M", "", "N"},  {"40800000", "40809999", "R", "", "N"},  {"40700000", "40709999", "P", "", "N"},
    {"40900000", "40909999", "U", "", "N"},  {"41101170", "41102010", "Q", "", "N"},  {"41001095", "41002016", "Q", "", "N"},
};
const LimpezaFaixa kLimpezaSus[] = {
    {"02010015", "02120104", "E", "", ""}, {"04010012", "04060176", "R", "", ""}, {"05010016", "05020194", "U", "", ""},
    {"06010010", "06030037", "Q", "", ""}, {"07010013", "07030049", "Q", "", ""},
};

// Groups "04" and "03" are split by the first two digits of the code. Group "04" gives 1 for a
// code starting with "05" but 5 for one starting with "01"; group "03" gives 7 only from "03" on,
// so "02" still gives 6. Groups not listed, such as "01", get 9.
int limpezaOrdemSus(const QString& grupo, const QString& cod)
{
    const QString dois = cod.left(2);
    const bool meio = dois >= u"02" && dois <= u"98", meio3 = dois >= u"03" && dois <= u"98";
    if (grupo == u"04") return meio ? 1 : 5;
    if (grupo == u"05") return 2;
    if (grupo == u"07") return 3;
    if (grupo == u"06") return 4;
    if (grupo == u"03") return meio3 ? 7 : 6;
    if (grupo == u"02") return 8;
    if (grupo == u"08") return 10;
    return 9;
}

// Types not listed, and the empty text of a code without a register, give "A".
QString limpezaBpa(const QString& tipoRegistro)
{
    if (tipoRegistro == u"01") return QStringLiteral("C");
    if (tipoRegistro == u"02") return QStringLiteral("I");
    if (tipoRegistro == u"06" || tipoRegistro == u"07") return QStringLiteral("P");
    return QStringLiteral("A");
}

}  // namespace

// Exactly one character is accepted, so "", "5" and "10" all give no value.
std::optional<int> casasDecimais(const QString& texto)
{
    if (texto.size() == 1 && texto.at(0) >= u'0' && texto.at(0) <= u'4') return texto.at(0).digitValue();
    return std::nullopt;
}

// Cuts by position: "03/2024" gives "2024" and "03", joined as "202403". The month must have two
// digits and a separator after it.
QString competenciaAAAAMM(const QString& mmaaaa) { return mmaaaa.mid(3, 4) + mmaaaa.left(2); }

void normaliza(Servico& s, const QString& padrao, int casas, const std::function<QString(const QString&)>& registro)
{
    // Checked before anything is changed, so a refused service is left as it came.
    if (!limpezaDigitos(s.grupo.trimmed())) throw std::invalid_argument("grupo SUS não numérico");
    // "4" becomes "04" and a blank group "00"; the text comparisons below need both digits.
    if (s.grupo.trimmed().size() < 2) s.grupo = s.grupo.trimmed().isEmpty() ? QStringLiteral("00") : s.grupo.trimmed().rightJustified(2, u'0');
    if (s.codAmb.trimmed().size() < 8) s.codAmb = QString(std::max<qsizetype>(0, 8 - s.codAmb.size()), u'0') + s.codAmb;
    // Built from the padded parts, "04" and "01010012" giving "0401010012". A code already present
    // is kept.
    if (s.codInss.isEmpty()) s.codInss = s.grupo + s.codAmb;
    QString nome = core::RetiraAcentos(s.nome).toUpper();
    // One run of two blanks loses one blank, once; a break at the end goes.
    const qsizetype duplo = nome.indexOf(QLatin1String("  "));
    if (duplo >= 0) nome.remove(duplo, 1);
    if (nome.endsWith(u'\n')) nome.chop(1);
    s.nome = nome;
    // The summary is replaced on each run, whereas the nickname below is filled only when blank.
    s.resumo = s.nome.left(30).toUpper();
    if (s.apelido.trimmed().isEmpty()) s.apelido = s.nome.left(40);
    s.ch = core::Arredonda(s.ch, casas);
    s.co = core::Arredonda(s.co, casas);
    // The film value has a fixed four decimals; the typed number of decimals rules only CH and CO.
    s.filme = core::Arredonda(s.filme, 4);

    const QString& c = s.codAmb;
    if (padrao == u"T" || padrao == u"9" || padrao == u"5" || padrao == u"6") {
        // A code outside all the ranges keeps its stored type, degree and DHE.
        for (const LimpezaFaixa& f : kLimpezaHonorarios)
            if (limpezaEntre(c, f.de, f.ate)) {
                s.tipo = QLatin1String(f.tipo);
                if (*f.grau) s.grau = QLatin1String(f.grau);
                if (*f.dhe) s.dhe = QLatin1String(f.dhe);
                break;
            }
    } else if (padrao == u"8") {
        // Groups "00" and "01" keep their stored type, but the order below is set for every group.
        if (s.grupo >= u"02")
            for (const LimpezaFaixa& f : kLimpezaSus)
                if (limpezaEntre(c, f.de, f.ate)) {
                    s.tipo = QLatin1String(f.tipo);
                    break;
                }
        s.ordemSus = limpezaOrdemSus(s.grupo, c);
    }
    // Works on the type as it now stands, whether from the ranges or stored. "20000000" gets "V"
    // without a degree above and "12" here, while "10104011" keeps the "13" of its own row.
    if (padrao != u"8") {
        if (s.tipo == u"V" && c != u"10104011" && c != u"10104020")
            s.grau = QStringLiteral("12");
        else if (s.tipo == u"H" && c != u"10103023" && c != u"10103031")
            s.grau = QStringLiteral("00");
    } else {
        const QString codigo10 = s.grupo + c;
        s.bpa = limpezaBpa(registro ? registro(codigo10) : QString());
        // Runs after the ranges and overrides them: group "04" ends as "C" whatever type was found
        // before.
        if (limpezaEntre(codigo10, "0400000000", "0499999999")) s.tipo = QStringLiteral("C");
        else if (limpezaEntre(codigo10, "0700000000", "0799999999")) s.tipo = QStringLiteral("T");
        else if (limpezaEntre(codigo10, "0802010016", "0802010300")) {
            s.co = 0;
            // SP moves into SADT and must be added before it is zeroed: SADT 10.50 and SP 4.25
            // give 14.75 and 0. A second run adds 0, so the amount is not counted twice.
            s.sadt = core::Arredonda(s.sadt + s.sp, 2);
            s.sp = 0;
            s.tipo = QStringLiteral("D");
        }
    }
    // Comes last because the type may have been set just above. "10103023" gets "H" from a row
    // that leaves DHE alone, and receives "S" here if none was stored.
    if (s.tipo == u"H" && s.dhe.isEmpty()) s.dhe = QStringLiteral("S");
}

int executa(db::Transaction& tr, int tabela, int aPartirDe, int casas, const QString& competenciaMMAAAA)
{
    db::Query padraoQ(tr.database(), &tr);
    padraoQ.setSql(QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :T"));
    padraoQ.setParam(QStringLiteral("T"), tabela);
    padraoQ.open();
    // An unknown table gives an empty kind, for which neither set of ranges is applied.
    const QString padrao = padraoQ.eof() ? QString() : padraoQ.field(0)->asString().trimmed();
    padraoQ.close();

    db::Query lista(tr.database(), &tr);
    lista.setSql(QStringLiteral("SELECT CODIGOSERV, GRUPOSUS, A_CODAMB, A_CODINSS, A_NOME, A_RESUMO, APELIDO, A_TIPO, GRAUPARTICIPACAO, DHE, "
                                "BPA, CH, CO, A_FILME, SADT, SP, ORDEMSUS FROM SERVICOS WHERE TABELA = :T ORDER BY GRUPOSUS, A_CODAMB"));
    lista.setParam(QStringLiteral("T"), tabela);
    struct Linha {
        int chave;
        Servico s;
    };
    // All rows are read before the first update, because the updates rewrite GRUPOSUS and
    // A_CODAMB, the columns this query sorts by.
    QList<Linha> linhas;
    bool achou = false;
    for (lista.open(); !lista.eof(); lista.next()) {
        const int chave = lista.field(0)->asInteger();
        // Stays true once the starting service is met, so the rows before it are skipped. If it is
        // not in the table, nothing is collected and the result is 0.
        achou = achou || chave == aPartirDe;
        if (!achou) continue;
        Servico s;
        // Reads by position in the SELECT list above; a column added in the middle shifts all the
        // numbers below.
        const auto t = [&lista](int i) { return lista.field(i)->asString(); };
        s.grupo = t(1);
        s.codAmb = t(2);
        s.codInss = t(3);
        s.nome = t(4);
        s.resumo = t(5);
        s.apelido = t(6);
        // Trimmed, as is DHE, because normaliza compares the type exactly and tests DHE for being
        // empty.
        s.tipo = t(7).trimmed();
        s.grau = t(8);
        s.dhe = t(9).trimmed();
        s.bpa = t(10);
        s.ch = lista.field(11)->asFloat();
        s.co = lista.field(12)->asFloat();
        s.filme = lista.field(13)->asFloat();
        s.sadt = lista.field(14)->asFloat();
        s.sp = lista.field(15)->asFloat();
        // A null order stays without a value, so it is written back as null and not as 0.
        if (!lista.field(16)->isNull()) s.ordemSus = lista.field(16)->asInteger();
        linhas.append({chave, s});
    }
    lista.close();

    db::Query registro(tr.database(), &tr);
    // Several register types in the competence: the lowest code decides.
    registro.setSql(QStringLiteral("SELECT FIRST 1 TIPO FROM RL_PROCEDIMENTO_REGISTRO WHERE PROCEDIMENTO = :P AND COMPETENCIA = :C ORDER BY TIPO"));
    registro.setParam(QStringLiteral("C"), competenciaAAAAMM(competenciaMMAAAA));
    // The competence is set once above; only the code changes, and the query is closed first so
    // that it runs again for each service.
    const auto tipoRegistro = [&registro](const QString& codigo10) {
        registro.close();
        registro.setParam(QStringLiteral("P"), codigo10);
        registro.open();
        return registro.eof() ? QString() : registro.field(0)->asString().trimmed();
    };
    db::Query grava(tr.database(), &tr);
    grava.setSql(QStringLiteral("UPDATE SERVICOS SET GRUPOSUS = :GRUPOSUS, A_CODAMB = :A_CODAMB, A_CODINSS = :A_CODINSS, A_NOME = :A_NOME, "
                                "A_RESUMO = :A_RESUMO, APELIDO = :APELIDO, A_TIPO = :A_TIPO, GRAUPARTICIPACAO = :GRAU, DHE = :DHE, BPA = :BPA, "
                                "CH = :CH, CO = :CO, A_FILME = :A_FILME, SADT = :SADT, SP = :SP, ORDEMSUS = :ORDEMSUS WHERE CODIGOSERV = :CODIGOSERV"));
    // Empty texts are stored as null.
    const auto texto = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    db::TransactionUnit unidade(&tr);
    for (Linha& l : linhas) {
        // For the other kinds the callback is null, so the register table is not queried.
        normaliza(l.s, padrao, casas, padrao == u"8" ? std::function<QString(const QString&)>(tipoRegistro) : nullptr);
        grava.setParam(QStringLiteral("GRUPOSUS"), l.s.grupo);
        grava.setParam(QStringLiteral("A_CODAMB"), l.s.codAmb);
        grava.setParam(QStringLiteral("A_CODINSS"), l.s.codInss);
        grava.setParam(QStringLiteral("A_NOME"), l.s.nome);
        grava.setParam(QStringLiteral("A_RESUMO"), l.s.resumo);
        grava.setParam(QStringLiteral("APELIDO"), l.s.apelido);
        grava.setParam(QStringLiteral("A_TIPO"), texto(l.s.tipo));
        grava.setParam(QStringLiteral("GRAU"), texto(l.s.grau));
        grava.setParam(QStringLiteral("DHE"), texto(l.s.dhe));
        grava.setParam(QStringLiteral("BPA"), texto(l.s.bpa));
        grava.setParam(QStringLiteral("CH"), l.s.ch);
        grava.setParam(QStringLiteral("CO"), l.s.co);
        grava.setParam(QStringLiteral("A_FILME"), l.s.filme);
        grava.setParam(QStringLiteral("SADT"), l.s.sadt);
        grava.setParam(QStringLiteral("SP"), l.s.sp);
        grava.setParam(QStringLiteral("ORDEMSUS"), l.s.ordemSus ? QVariant(*l.s.ordemSus) : QVariant());
        // The row is found by its key, since group and code may just have changed.
        grava.setParam(QStringLiteral("CODIGOSERV"), l.chave);
        grava.execSQL();
    }
    // An exception from normaliza or from an update leaves the function before this line, so no
    // part of the walk is stored.
    unidade.store();
    return static_cast<int>(linhas.size());
}

}  // namespace limpeza
