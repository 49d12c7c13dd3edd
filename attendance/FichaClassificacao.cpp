/*
 * Builds three printed sheets of an attendance's risk classification as report documents and sends
 * a document to the preview. Each builder first calls fichaContexto, which collects the
 * attendance, patient, company and user data in maps. It then hangs bands below one another, adds
 * a footer and lays the report out. The standard sheet prints the answers as a list arranged by
 * LinhasRespostas, while the other two look answers up one by one by group and question text. The
 * queries share the Fatura database and transaction, except the signature picture's. A viewer set
 * by setVisualizador takes the place of the preview.
 */
#include "attendance/FichaClassificacao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <memory>
#include <utility>

#include "core/Datas.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace ficha {

namespace {

// Holds the replacement viewer for the whole process. It is built at the first call, so it is
// ready whatever the start-up order, and it is returned by reference so that setVisualizador can
// assign to it.
std::function<void(const report::Document&)>& fichaVisualizador()
{
    static std::function<void(const report::Document&)> v;
    return v;
}

// Returns the first row of a query as a map from column name to value, or an empty map when there
// is no row. The values are copied, so the map outlives the query.
QVariantMap fichaLinha(const QString& sql, const QVariantMap& parametros)
{
    QVariantMap linha;
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    if (q.isEmpty()) return linha;
    // Keys are upper case, so the lookups in this code must use upper-case names. Two columns of
    // one name would leave the later value, which is why joined columns get an alias such as
    // NOMEMEDICO.
    for (int i = 0; i < q.fieldCount(); ++i) linha.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return linha;
}

// A column that is missing or null gives empty text, so a sheet prints its caption with nothing
// after it instead of failing.
QString fichaTxt(const QVariantMap& m, const char* campo) { return m.value(QString::fromLatin1(campo)).toString(); }

QString fichaDataTxt(const QVariantMap& m, const char* campo, const char* formato)
{
    const QVariant v = m.value(QString::fromLatin1(campo));
    // A missing key yields an invalid variant, which also counts as null, so absent rows and null
    // dates both print as empty.
    return v.isNull() ? QString() : v.toDateTime().toString(QString::fromLatin1(formato));
}

// Everything the sheets print besides the answers.
struct FichaContexto {
    // The maps of the rows; one stays empty when its row could not be read.
    QVariantMap cps1, paciente, empresa, usuario;
    // Texts worked out once for the sheets. The address has two forms because the QTN sheet prints
    // district and city in places of their own.
    QString convenio, especialidade, idade, endereco, enderecoQTN, gravidade;
    QString titulo;   // the main window's top caption
};

// Turns the stored letter of GRAVIDADE into the colour's name. An empty or unknown letter gives
// empty text, so the classification caption stands alone.
QString fichaCorPorExtenso(const QString& codigo)
{
    if (codigo == QLatin1String("O")) return QStringLiteral("VERMELHO");
    if (codigo == QLatin1String("L")) return QStringLiteral("LARANJA");
    if (codigo == QLatin1String("A")) return QStringLiteral("AMARELO");
    if (codigo == QLatin1String("E")) return QStringLiteral("VERDE");
    if (codigo == QLatin1String("Z")) return QStringLiteral("AZUL");
    return {};
}

// Collects what the sheets share, starting from the attendance row, because the patient, insurer
// and specialty are looked up by the codes it holds. If the attendance is not found those codes
// are null, the comparisons match no row, and the patient's texts come out empty.
FichaContexto fichaContexto(double cps)
{
    FichaContexto c;
    c.cps1 = fichaLinha(QStringLiteral("select a.*, m.A_NOME as NOMEMEDICO from CPS1 a left join MEDICOS m on "
                                       "(m.A_MEDICOS = a.MEDRESP) where a.CODIGOCPS = :CPS"),
                        {{QStringLiteral("CPS"), cps}});
    const QVariant codigopac = c.cps1.value(QStringLiteral("CODIGOPAC"));
    TDados* d = Dados();
    if (d && !codigopac.isNull() && DadosPacientes()->Paciente) d->FixaPaciente(codigopac.toString());
    c.paciente = fichaLinha(QStringLiteral("select * from PACIENTE where CODIGOPAC = :PAC"), {{QStringLiteral("PAC"), codigopac}});
    c.convenio = fichaTxt(fichaLinha(QStringLiteral("select A_NOME from CONVENIO where CONVENIO = :C"),
                                     {{QStringLiteral("C"), c.cps1.value(QStringLiteral("CONVENIO"))}}),
                          "A_NOME");
    // Both sides are trimmed, so a code padded with blanks in one table still meets its unpadded
    // form in the other.
    c.especialidade = fichaTxt(fichaLinha(QStringLiteral("select NOME from ESPECIALIDADE where trim(CODESP) = trim(:E)"),
                                          {{QStringLiteral("E"), c.cps1.value(QStringLiteral("ESPECIALIDADE"))}}),
                               "NOME");
    // The company and the user are copied from datasets the application already has open, not
    // queried. If one is closed or empty its map stays empty and its captions print without a
    // value.
    if (d && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty())
        for (int i = 0; i < DadosEmpresa()->Empresas->fieldCount(); ++i)
            c.empresa.insert(DadosEmpresa()->Empresas->field(i)->fieldName().toUpper(), DadosEmpresa()->Empresas->field(i)->value());
    if (d && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty())
        for (int i = 0; i < DadosUsuarios()->Vendedor->fieldCount(); ++i)
            c.usuario.insert(DadosUsuarios()->Vendedor->field(i)->fieldName().toUpper(), DadosUsuarios()->Vendedor->field(i)->value());
    const QDate nasc = c.paciente.value(QStringLiteral("NASC")).toDate();
    const QDate dataFat = c.cps1.value(QStringLiteral("A_DATAFAT")).toDate();
    // The age is counted at the attendance date and not today, so a sheet printed again later
    // shows the same age. If either date is missing the age stays empty. The parameter chooses
    // between the age in words and a plain number.
    if (nasc.isValid() && dataFat.isValid())
        c.idade = LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S")
                      ? core::IdadeExtenso(nasc, dataFat)
                      : QString::number(core::CalculaIdade(nasc, dataFat));
    const QString rua = fichaTxt(c.paciente, "ENDERECO").trimmed();
    const QString numero = fichaTxt(c.paciente, "NUMERO").trimmed();
    const QString complemento = fichaTxt(c.paciente, "COMPLEMENTO").trimmed();
    // Street "Rua A", number "10", complement "ap 2", district "Centro" and city "Recife" give
    // "Rua A, 10, ap 2, Centro - Recife". Without a complement its comma goes too: "Rua A, 10,
    // Centro - Recife".
    c.endereco = rua + QStringLiteral(", ") + numero;
    if (!complemento.isEmpty()) c.endereco += QStringLiteral(", ") + complemento;
    c.endereco += QStringLiteral(", ") + fichaTxt(c.paciente, "BAIRRO").trimmed() + QStringLiteral(" - ") +
                  fichaTxt(c.paciente, "CIDADE").trimmed();
    c.enderecoQTN = rua + QStringLiteral(", ") + numero + QStringLiteral(", ") + complemento;
    c.gravidade = fichaCorPorExtenso(fichaTxt(c.cps1, "GRAVIDADE").trimmed());
    // The caption comes from a callback that may not be set, and calling an empty one would throw;
    // the title then stays empty.
    if (Sessao().TituloPrincipal) c.titulo = Sessao().TituloPrincipal();
    return c;
}

// The answers of the attendance in a group, as the print procedure gives them.
std::vector<RespostaImpressa> fichaRespostas(int grupo, double cps, const QDate& data)
{
    // Reads the answers in the order the procedure returns them; LinhasRespostas relies on that
    // order to keep a group together. Null answers are dropped by the query, while blank ones
    // still arrive and are skipped later.
    std::vector<RespostaImpressa> r;
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(QStringLiteral("SELECT p.PERGUNTA_TIPO, p.DESCR_GRUPO, p.PERGUNTA, p.RESPOSTA FROM "
                            "CLASSIFICACAO_RISCO_IMPRESSO(:IN_GRUPO, :CPS) p WHERE p.RESPOSTA IS NOT NULL") +
             (data.isValid() ? QStringLiteral(" AND p.DATA = :DATA") : QString()));
    // The DATA parameter exists in the text only when the date is valid, so this test must stay
    // equal to the one that adds the filter. The date is bound at midnight.
    if (data.isValid()) q.setParam(QStringLiteral("DATA"), QDateTime(data, QTime(0, 0)));
    q.setParam(QStringLiteral("IN_GRUPO"), grupo);
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    for (; !q.eof(); q.next())
        r.push_back({q.field(0)->asString().trimmed(), q.field(1)->asString(), q.field(2)->asString(), q.field(3)->asString()});
    return r;
}

// One answer by group description and question text; the chosen option's
// text wins over the typed one.
QString fichaResposta(double cps, const QString& grupo, const QString& pergunta)
{
    // Each call runs a query of its own. The group and the question are found by their texts, so a
    // question renamed in the database no longer matches and its answer prints as empty. When
    // several rows match, the first one is used.
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(QStringList{
        QStringLiteral("select case when (a.ID_PRONT_RESP is not null) then c.PRONT_RESPOSTA else a.PRONT_RESPOSTA end as resposta"),
        QStringLiteral("from PRONTUARIO a"),
        QStringLiteral("inner join PRONTUARIO_PERGUNTA b on (a.ID_PRONT_PERG=b.ID_PRONT_PERG)"),
        QStringLiteral("inner join PRONTUARIO_GRUPO d on (b.PRONT_PERG_GRUPO=d.ID_PRONT_GRUPO)"),
        QStringLiteral("left join PRONTUARIO_RESPOSTA c on (a.ID_PRONT_RESP=c.ID_PRONT_RESP)"),
        QStringLiteral("where (a.PRONT_CPS = :CPS) and ((d.DESCRICAO = :GRUPO) and (b.PRONT_PERG_DESCRICAO = :PERGUNTA))")});
    q.setParam(QStringLiteral("CPS"), cps);
    q.setParam(QStringLiteral("GRUPO"), grupo);
    q.setParam(QStringLiteral("PERGUNTA"), pergunta);
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString();
}

// The nurse who answered first: name and registration (replacing the
// opener's) and the signature picture of the professional record.
struct FichaEnfermeiro {
    // Starts as the name given by the opener and stays so when no answering user is found.
    QString texto;
    // Null unless a picture was found and could be decoded; the footer then leaves its place
    // blank.
    QImage assinatura;
};

// Fills the result in steps and returns at the first one that has nothing to give, keeping what
// was found so far. A database error is logged and not passed on, since the sheet can be printed
// without the signature.
FichaEnfermeiro fichaEnfermeiro(int grupo, double cps, const QString& doAbridor)
{
    FichaEnfermeiro r{doAbridor, {}};
    try {
        TSGBD* s = SGBD();
        db::Query q(s->Fatura, s->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 u.A_NOME, u.MATRICULA, u.MEDICO FROM CLASSIFICACAO_RISCO_IMPRESSO(:IN_GRUPO, :CPS) p "
                                "inner join USUARIOS u on (u.CODIGO = p.USER1) WHERE p.RESPOSTA IS NOT NULL"));
        q.setParam(QStringLiteral("IN_GRUPO"), grupo);
        q.setParam(QStringLiteral("CPS"), cps);
        q.open();
        if (q.isEmpty()) return r;
        // For registration 123 the text is the user's name followed by " / CR:123".
        r.texto = q.field(0)->asString() + QStringLiteral(" / CR:") + q.field(1)->asString();
        const QString medico = q.field(2)->asString().trimmed();
        // The pictures are in a second database that may not be connected, and a user may have no
        // professional code. In both cases the name already set is kept.
        if (medico.isEmpty() || !s->Imagens || !s->Imagens->connected()) return r;
        db::Query imag(s->Imagens, s->TransImagens);
        imag.setSql(QStringList{QStringLiteral("select IMAGEM, NOME, USER1 from IMAGENS"),
                                QStringLiteral("where TIPO = :Tipo and NOME = :NOME ")});
        // The professional's code is part of the picture's type: code "12" looks for "medicos12".
        imag.setParam(QStringLiteral("Tipo"), QStringLiteral("medicos") + medico);
        imag.setParam(QStringLiteral("NOME"), QStringLiteral("RUBRICA"));
        imag.open();
        if (!imag.isEmpty()) r.assinatura.loadFromData(imag.field(0)->value().toByteArray(), "JPG");
    } catch (...) {
        os::logSwallowed("ficha::fichaEnfermeiro");
    }
    return r;
}

// The emergency visits of the patient in the last 30 days, or empty.
QString fichaAvisoEmergencia(const FichaContexto& c)
{
    // Groups the patient's other attendances by specialty and date and names at most three groups.
    // The 30 days run back from the database's current date, not from the attendance, so a sheet
    // printed again later may carry another notice.
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(QStringList{
        QStringLiteral("select FIRST 3 especialidade.NOME, CPS1.a_datafat, count(CPS1.codigocps) from cps1"),
        QStringLiteral("INNER JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP=CPS1.ESPECIALIDADE)"),
        QStringLiteral("where CPS1.codigopac = :PAC"),
        QStringLiteral("and CPS1.codigocps <> :CPS"),
        QStringLiteral("and (CPS1.codigopla=2) and (CPS1.a_datafat>=(current_date-30))"),
        QStringLiteral("group by especialidade.NOME, CPS1.a_datafat")});
    q.setParam(QStringLiteral("PAC"), c.cps1.value(QStringLiteral("CODIGOPAC")));
    q.setParam(QStringLiteral("CPS"), c.cps1.value(QStringLiteral("CODIGOCPS")));
    q.open();
    if (q.isEmpty()) return {};
    QString aviso = QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias");
    for (; !q.eof(); q.next())
        if (q.field(2)->asInteger() > 0)
            aviso += QStringLiteral(",") + q.field(0)->asString().left(3) + QStringLiteral("-") +
                     q.field(1)->asDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    return aviso;
}

const report::Font fichaFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

// Takes the top 10 units of the band: the name from 0 to 6 and the address line from 6 to 10. The
// sheets place their own titles from 11 or 12 down.
void fichaCabecalhoEmpresa(report::Band& b, const FichaContexto& c, double largura)
{
    b.addLabel(0, 0, largura, 6, fichaTxt(c.empresa, "RAZAOSOCIAL"), fichaFonte(12, true));
    b.addLabel(0, 6, largura, 4,
               fichaTxt(c.empresa, "ENDERECO") + QStringLiteral(" - ") + fichaTxt(c.empresa, "CIDADE") +
                   QStringLiteral("   CNPJ: ") + fichaTxt(c.empresa, "CNPJ") + QStringLiteral("   Telefone: ") +
                   fichaTxt(c.empresa, "TELEFONE"),
               fichaFonte(7));
}

// Draws a row of coloured boxes from x to the right. A box is 12 wide and the step is 13, so five
// boxes starting at 0 end at 64 and four end at 51. The callers begin the text beside them at 70
// and 60, so a longer legend would run into it.
void fichaLegenda(report::Band& b, double x, double y, const QStringList& cores)
{
    const QMap<QString, QColor> fundo{{QStringLiteral("VERM"), QColor(Qt::red)},
                                      {QStringLiteral("AMAR"), QColor(Qt::yellow)},
                                      {QStringLiteral("VERD"), QColor(Qt::green)},
                                      {QStringLiteral("AZUL"), QColor(Qt::blue)},
                                      {QStringLiteral("LARAN"), QColor(255, 160, 0)}};
    for (const QString& cor : cores) {
        report::Item& i = b.addLabel(x, y, 12, 5, cor, fichaFonte(7, true));
        i.background = fundo.value(cor);
        // White letters on the two dark backgrounds; the others keep the default colour.
        if (cor == QLatin1String("VERM") || cor == QLatin1String("AZUL")) i.setColor(QColor(Qt::white));
        i.setAlign(report::Align::Center);
        x += 13;
    }
}

// Patient block shared by the standard and two-sided sheets.
double fichaBlocoPaciente(report::Band& b, const FichaContexto& c, const QString& prestador, const QString& usuario)
{
    // The widths in a row add up to 190, such as 60 + 40 + 90 in the first one. That is the 210 of
    // an A4 page less the two margins of 10. From y 10 on, the rows are 4 apart, the height of a
    // label.
    const auto linha = [&b](double x, double y, double w, const QString& texto) {
        b.addLabel(x, y, w, 4, texto, fichaFonte(8));
    };
    linha(0, 0, 60, QStringLiteral("Data: ") + fichaDataTxt(c.cps1, "A_DATAFAT", "dd/MM/yyyy"));
    linha(60, 0, 40, QStringLiteral("HORA: ") + fichaDataTxt(c.cps1, "A_HORA", "hh:mm"));
    linha(100, 0, 90, QStringLiteral("USUÁRIO: ") + usuario);
    b.addLabel(0, 5, 190, 5, QStringLiteral("Dados do Paciente "), fichaFonte(9, true));
    linha(0, 10, 120, QStringLiteral("Nome: ") + fichaTxt(c.paciente, "A_NOME"));
    linha(120, 10, 70, QStringLiteral("Código: ") + fichaTxt(c.paciente, "CODIGOPAC"));
    linha(0, 14, 60, QStringLiteral("Identidade.: ") + fichaTxt(c.paciente, "IDENTIDADE"));
    linha(60, 14, 40, QStringLiteral("Idade: ") + c.idade);
    linha(100, 14, 45, QStringLiteral("Nasc: ") + fichaDataTxt(c.paciente, "NASC", "dd/MM/yyyy"));
    linha(145, 14, 45, QStringLiteral("Prontuário.: ") + fichaTxt(c.paciente, "PRONTUARIO"));
    linha(0, 18, 95, QStringLiteral("Pai: ") + fichaTxt(c.paciente, "PAI"));
    linha(95, 18, 95, QStringLiteral("Nome da Mãe: ") + fichaTxt(c.paciente, "MAE"));
    linha(0, 22, 95, QStringLiteral("Responsável: ") + fichaTxt(c.paciente, "SEGURADO"));
    linha(95, 22, 50, QStringLiteral("Telefone: ") + fichaTxt(c.paciente, "TELEFONE"));
    linha(145, 22, 45, QStringLiteral("Celular: ") + fichaTxt(c.paciente, "CELULAR"));
    linha(0, 26, 190, QStringLiteral("Endereço...: ") + c.endereco);
    linha(0, 30, 60, QStringLiteral("CNS: ") + fichaTxt(c.paciente, "MATRICULA"));
    linha(60, 30, 50, QStringLiteral("Natural: ") + fichaTxt(c.paciente, "NATURALIDADE"));
    linha(110, 30, 30, QStringLiteral("Sexo: ") + fichaTxt(c.paciente, "SEXO"));
    linha(140, 30, 50, QStringLiteral("Atendimento: ") + fichaTxt(c.cps1, "CODIGOCPS"));
    linha(0, 34, 120, QStringLiteral("Prestador..: ") + prestador);
    b.addLabel(120, 34, 70, 4, QStringLiteral("CLASSIF.: ") + c.gravidade, fichaFonte(8, true));
    // The first free position: the last row starts at 34, is 4 high and leaves 1 of space. One
    // sheet uses it as the band's height, the other puts one more row there.
    return 39;
}

// Adds a footer 16 high. The texts take 0 to 4, the signature 5 to 13 and the sheet's code 13 to
// 16, so none covers another.
void fichaRodape(report::Report& r, const QString& data, const QString& hora, const QString& enfermeiro,
                 const QString& codigo, const QImage& assinatura = {})
{
    report::Band& b = r.addBand(report::BandType::PageFooter, 16);
    // Without a signature picture the place stays empty.
    if (!assinatura.isNull()) b.addImage(150, 5, 35, 8, assinatura);
    b.addLabel(0, 0, 40, 4, QStringLiteral("Data: ") + data, fichaFonte(8));
    b.addLabel(40, 0, 30, 4, QStringLiteral("HORA: ") + hora, fichaFonte(8));
    b.addLabel(70, 0, 120, 4, QStringLiteral("ENFERMEIRO(A): ") + enfermeiro, fichaFonte(8));
    b.addLabel(150, 13, 40, 3, codigo, fichaFonte(6)).setAlign(report::Align::Right);
}

// Fills with blanks up to the width but does not cut: a longer text stays whole and pushes what
// follows to the right.
QString fichaPad(const QString& texto, int largura) { return texto.leftJustified(largura, QLatin1Char(' ')); }

}  // namespace

// Arranges the answers in a two-column text. An answer of up to 50 characters shares its line with
// the next short one of the same group, a longer one gets its own line, and a change of group
// writes a new heading. The result begins with an empty line, which is all that an empty list
// gives.
QStringList LinhasRespostas(const std::vector<RespostaImpressa>& respostas)
{
    const QString tracos(100, QLatin1Char('-'));
    QStringList linhas{QString()};
    // An answer of type C prints as its question alone, and as nothing when it is "N" or "Não".
    // Other types print as "question: answer".
    const auto texto = [](const RespostaImpressa& r) {
        if (r.tipo == QLatin1String("C"))
            return r.resposta == QLatin1String("N") || r.resposta == QStringLiteral("Não") ? QString() : r.pergunta;
        return r.pergunta + QStringLiteral(": ") + r.resposta;
    };
    if (respostas.empty()) return linhas;
    if (!respostas.front().resposta.trimmed().isEmpty()) {
        // The loop writes a heading only when the group changes, so the first group's heading has
        // to be written before it.
        linhas << respostas.front().grupo << tracos;
    }
    QString grupoAtual = respostas.front().grupo;
    for (size_t i = 0; i < respostas.size(); ++i) {
        const RespostaImpressa& r = respostas[i];
        if (r.resposta.trimmed().isEmpty()) continue;
        // The heading of a later group also gets dashes above it, to close the block before.
        if (r.grupo != grupoAtual) {
            linhas << tracos << r.grupo << tracos;
            grupoAtual = r.grupo;
        }
        const QString t = texto(r);
        if (t.size() > 50) {
            linhas << t;
            continue;
        }
        // The next answer of the same group with a short text shares the line.
        size_t j = i + 1;
        while (j < respostas.size() && respostas[j].resposta.trimmed().isEmpty()) ++j;
        // Say three answers of one group are 20, blank and 30 characters long. From i = 0 the
        // search stops at j = 2, and both texts go on one line of 50 + 2 + 50 characters. If the
        // next text is longer than 50, the current one is written alone and the long one gets its
        // turn in the next round.
        if (j < respostas.size() && respostas[j].grupo == r.grupo && texto(respostas[j]).size() <= 50) {
            const QString t2 = texto(respostas[j]);
            if (!t.isEmpty() && !t2.isEmpty())
                linhas << fichaPad(t, 50) + QStringLiteral("  ") + fichaPad(t2, 50);
            else if (!t.isEmpty() || !t2.isEmpty())
                linhas << fichaPad(t.isEmpty() ? t2 : t, 50);
            // The partner is already printed; the loop's own step then moves past it and any blank
            // answers in between.
            i = j;
        } else if (!t.isEmpty()) {
            linhas << fichaPad(t, 50);
        }
    }
    return linhas;
}

// Weight in kilos over the square of the height in metres. With "70" and "175" the height becomes
// 1.75 and the result is 70 / 3.0625, about 22.86; "1,75" gives the same. Empty or unreadable
// values count as 0, and without a height the result is 0.
double IndiceMassaCorporal(const QString& peso, const QString& altura, QString* aviso)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Reads the number with the Brazilian comma first, so "70,5" is 70.5, and tries the decimal
    // point if that fails.
    const auto numero = [&br](const QString& t, bool* ok) {
        QString s = t.trimmed();
        double v = br.toDouble(s, ok);
        if (!*ok) v = QLocale::c().toDouble(s, ok);
        return *ok ? v : 0.0;
    };
    bool ok = true;
    // An empty weight is taken as not measured and gives no warning, unlike a text that is not a
    // number.
    const double p = peso.trimmed().isEmpty() ? 0 : numero(peso, &ok);
    if (!ok && aviso) *aviso = QStringLiteral("Valor inválido para peso, por favor rever dados informados.");
    ok = true;
    double a = altura.trimmed().isEmpty() ? 0 : numero(altura, &ok);
    // There is one text for both warnings, so when weight and height are both unreadable the one
    // about the height remains. Callers may pass null for it.
    if (!ok && aviso) *aviso = QStringLiteral("Valor inválido para altura, por favor rever dados informados.");
    // A height above 10.5 is taken to be in centimetres.
    if (a > 10.5) a /= 100;
    return a > 0 ? p / (a * a) : 0;
}

// The standard sheet: titles and patient data in chained bands, then the answers as one stretching
// text, then the footer. The answers come from group GrupoPai and, when dados.Data is valid, from
// that day.
report::Document FichaClassifRisco(const DadosFicha& dados)
{
    const FichaContexto c = fichaContexto(dados.Cps);
    report::Report r;
    r.title = QStringLiteral("Ficha de Classificação de Risco");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    report::Band& titulo = r.addBand(report::BandType::Title, 24);
    fichaCabecalhoEmpresa(titulo, c, 190);
    titulo.addLabel(0, 11, 190, 6, QStringLiteral("SETOR DE ACOLHIMENTO COM CLASSIFICAÇÃO DE RISCO"), fichaFonte(11, true))
        .setAlign(report::Align::Center);
    fichaLegenda(titulo, 0, 18, {QStringLiteral("VERM"), QStringLiteral("AMAR"), QStringLiteral("VERD"),
                                 QStringLiteral("AZUL"), QStringLiteral("LARAN")});
    titulo.addLabel(70, 18, 120, 5, c.titulo, fichaFonte(8)).setAlign(report::Align::Right);
    report::Band& paciente = titulo.addChild(40);
    // The provider: the first company row of the installation.
    const QVariantMap prestador = fichaLinha(QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS"), {});
    // The test is whether the column A_NOME exists in the company row, not whether it has a value.
    // The height given when the band was created is replaced by the one the patient block returns.
    paciente.height = fichaBlocoPaciente(
        paciente, c, prestador.contains(QStringLiteral("A_NOME")) ? fichaTxt(prestador, "A_NOME") : fichaTxt(prestador, "RAZAOSOCIAL"),
        fichaTxt(c.usuario, "APELIDO"));
    const QString aviso = fichaAvisoEmergencia(c);
    // The band is added even without a notice, with height 0, so that it takes no room.
    report::Band& alerta = paciente.addChild(aviso.isEmpty() ? 0 : 8);
    if (!aviso.isEmpty()) alerta.addLabel(0, 1, 190, 5, aviso, fichaFonte(8, true)).setColor(QColor(Qt::red));
    const QStringList linhas = LinhasRespostas(fichaRespostas(dados.GrupoPai, dados.Cps, dados.Data));
    report::Band& detalhe = r.addBand(report::BandType::Detail, 10);
    detalhe.autoStretch = true;
    // A fixed-width font is needed because the columns are made with blanks. At 7 points a Courier
    // character is 4.2 points wide, so a line of 102 takes about 428 points or 151 mm and fits in
    // the 190.
    detalhe.addMemo(0, 0, 190, 10, linhas.join(QLatin1Char('\n'))).setFont(report::Font(QStringLiteral("Courier New"), 7));
    // The same group as the answers, so the nurse named is one who answered in the group printed.
    const FichaEnfermeiro enfermeiro = fichaEnfermeiro(dados.GrupoPai, dados.Cps, dados.wEnfermeiro);
    fichaRodape(r, dados.wData, dados.wHora, enfermeiro.texto, QStringLiteral("FichaClassifRisco"), enfermeiro.assinatura);
    return r.layout();
}

// Fixed-layout sheet: the patient's identification, then sections fed by single questions, then
// vital signs with the body-mass index. The section order on paper is the order of the calls, as
// each band is added under the one before.
report::Document FichaClassifRiscoQTN(const DadosFicha& dados)
{
    const FichaContexto c = fichaContexto(dados.Cps);
    const double cps = dados.Cps;
    // The names are byte literals with accents and must be read as UTF-8, or they would not match
    // the database's texts. Answers are trimmed here, which the later comparisons with "SIM" rely
    // on.
    const auto resp = [cps](const char* grupo, const char* pergunta) {
        return fichaResposta(cps, QString::fromUtf8(grupo), QString::fromUtf8(pergunta)).trimmed();
    };
    report::Report r;
    r.title = QStringLiteral("Ficha de Classificação de Risco");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    report::Band& titulo = r.addBand(report::BandType::Title, 20);
    fichaCabecalhoEmpresa(titulo, c, 190);
    fichaLegenda(titulo, 0, 12, {QStringLiteral("VERM"), QStringLiteral("AMAR"), QStringLiteral("VERD"), QStringLiteral("AZUL")});
    titulo.addLabel(60, 12, 130, 6, QStringLiteral("Classificação de Risco"), fichaFonte(11, true)).setAlign(report::Align::Right);

    report::Band& pac = titulo.addChild(50);
    const auto campo = [&pac](double x, double y, double w, const QString& rotulo, const QString& valor) {
        pac.addLabel(x, y, w, 4, rotulo + QLatin1Char(' ') + valor, fichaFonte(8));
    };
    campo(0, 0, 60, QStringLiteral("Data: "), fichaDataTxt(c.cps1, "A_DATAFAT", "dd/MM/yyyy"));
    campo(60, 0, 40, QStringLiteral("HORA:"), fichaDataTxt(c.cps1, "A_HORA", "hh:mm"));
    campo(100, 0, 90, QStringLiteral("USUÁRIO:"), fichaTxt(c.usuario, "APELIDO"));
    pac.addLabel(0, 5, 190, 5, QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"), fichaFonte(9, true));
    const QString civil = fichaTxt(c.paciente, "CIVIL").trimmed();
    // An empty or unknown code falls into "Outros" as well.
    const QString wCivil = civil == QLatin1String("1")   ? QStringLiteral("Solteiro(a)")
                           : civil == QLatin1String("2") ? QStringLiteral("Casado(a)")
                           : civil == QLatin1String("3") ? QStringLiteral("Viúvo(a)")
                           : civil == QLatin1String("4") ? QStringLiteral("Sep. Judicial")
                                                         : QStringLiteral("Outros");
    const QString nac = fichaTxt(c.paciente, "NACIONALIDADE").trimmed() == QLatin1String("010")
                            ? QStringLiteral("010-BRASIL")
                            : QStringLiteral("OUTRAS NACIONALIDADES");
    const QString certidao = fichaTxt(c.paciente, "CERTIDAONASC").trimmed();
    campo(0, 10, 120, QStringLiteral("NOME:"), fichaTxt(c.paciente, "A_NOME"));
    campo(120, 10, 25, QStringLiteral("SEXO:"), fichaTxt(c.paciente, "SEXO"));
    campo(145, 10, 45, QStringLiteral("EST. CIVIL:"), wCivil);
    campo(0, 14, 45, QStringLiteral("DT.NASCIMENTO:"), fichaDataTxt(c.paciente, "NASC", "dd/MM/yyyy"));
    campo(45, 14, 30, QStringLiteral("IDADE:"), c.idade);
    campo(75, 14, 50, QStringLiteral("NATURALIDADE:"), fichaTxt(c.paciente, "NATURALIDADE"));
    campo(125, 14, 65, QStringLiteral("NACIONALIDADE:"), nac);
    campo(0, 18, 95, QStringLiteral("RESPONSÁVEL:"), fichaTxt(c.paciente, "SEGURADO"));
    campo(95, 18, 95, QStringLiteral("FILIAÇÃO - MÃE:"), fichaTxt(c.paciente, "MAE"));
    campo(0, 22, 95, QStringLiteral("PAI:"), fichaTxt(c.paciente, "PAI"));
    // The birth certificate comes first; the identity document is printed when there is none.
    campo(95, 22, 95, QStringLiteral("DOCUMENTAÇÃO:"), certidao.isEmpty() ? fichaTxt(c.paciente, "IDENTIDADE") : certidao);
    campo(0, 26, 95, QStringLiteral("PLANO DE SAÚDE:"), fichaTxt(c.paciente, "PLANO"));
    campo(95, 26, 95, QStringLiteral("ENDEREÇO:"), c.enderecoQTN);
    campo(0, 30, 60, QStringLiteral("BAIRRO:"), fichaTxt(c.paciente, "BAIRRO"));
    campo(60, 30, 60, QStringLiteral("MUNICÍPIO:"), fichaTxt(c.paciente, "CIDADE"));
    campo(120, 30, 20, QStringLiteral("UF:"), fichaTxt(c.paciente, "ESTADO"));
    campo(140, 30, 50, QStringLiteral("CEP:"), fichaTxt(c.paciente, "CEP"));
    campo(0, 34, 120, QStringLiteral("TELEFONES:"),
          QStringList{fichaTxt(c.paciente, "TELEFONE"), fichaTxt(c.paciente, "CELULAR"), fichaTxt(c.paciente, "TELEFONE3")}.join(
              QStringLiteral(" / ")));
    campo(120, 34, 70, QStringLiteral("REGISTRO:"), fichaTxt(c.paciente, "GAVETA1"));
    // This number is read from the attendance row, while the block used by the other sheets reads
    // MATRICULA from the patient.
    campo(0, 38, 95, QStringLiteral("CNS:"), fichaTxt(c.cps1, "MATRICULA"));
    campo(95, 38, 95, QStringLiteral("CPS:"), fichaTxt(c.cps1, "CODIGOCPS"));
    // Replaces the initial 50: the last row ends at 42, and 2 are left before the first section.
    pac.height = 44;

    // The sections, one child band each.
    report::Band* anterior = &pac;
    const auto secao = [&anterior](const QString& titulo, const QString& texto) {
        report::Band& b = anterior->addChild(12);
        // The height of 12 is for one line of text; a longer answer stretches the band and moves
        // the later ones down.
        b.autoStretch = true;
        b.addLabel(0, 0, 190, 4, titulo, fichaFonte(9, true));
        b.addMemo(0, 5, 190, 6, texto).setFont(fichaFonte(8));
        anterior = &b;
    };
    secao(QStringLiteral("Sintoma(s):"), resp("Condição Geral", "Sintoma(s)"));
    secao(QStringLiteral("Medicamentos em Uso:"), resp("Condição Geral", "Medicamentos em Uso"));
    secao(QStringLiteral("Alergia Medicamentosa:"), resp("Condição Geral", "Alergia Medicamentosa"));

    // Vital signs with the body-mass index and the latest diagnoses.
    const QString peso = resp("Sinais Vitais", "Peso (kg)");
    const QString altura = resp("Sinais Vitais", "Altura (cm)");
    QString aviso;
    const double imc = IndiceMassaCorporal(peso, altura, &aviso);
    // The message appears while the sheet is being built. The sheet is still produced, with the
    // unreadable value counted as 0 in the index.
    if (!aviso.isEmpty()) ui::warning(aviso);
    QStringList cids;
    {
        TSGBD* s = SGBD();
        db::Query q(s->Fatura, s->TransFatura);
        // The three latest diagnoses of the patient. The attendance being printed is not excluded,
        // so its own code can be among them; the attendance code decides the order within a day.
        q.setSql(QStringList{QStringLiteral("select first 3 a_cid from cps1"),
                             QStringLiteral("where codigopac = :PAC and a_cid is not null and trim(a_cid) <> ''"),
                             QStringLiteral("order by a_datafat desc, codigocps desc")});
        q.setParam(QStringLiteral("PAC"), c.cps1.value(QStringLiteral("CODIGOPAC")));
        q.open();
        for (; !q.eof(); q.next()) cids << q.field(0)->asString().trimmed();
    }
    report::Band& vitais = anterior->addChild(26);
    vitais.addLabel(0, 0, 100, 4, QStringLiteral("Sinais Vitais:"), fichaFonte(9, true));
    struct Vital {
        const char* rotulo;
        const char* pergunta;
    };
    const Vital lista[] = {{"Fc (bpm):", "Fc (bpm)"},          {"PA (mmHg):", "PA (mmHg)"},   {"Fr (ipm):", "Fr (ipm)"},
                           {"Spo2 (%):", "Spo2 (%)"},          {"Temp. (Cº):", "Temperatura (Cº)"},
                           {"HGT (mg/dl):", "HGT (mg/dl)"},    {"Peso (kg):", "Peso (kg)"},   {"Altura (cm):", "Altura (cm)"}};
    int n = 0;
    // Four columns of 32 and rows 5 apart. The sixth item has n = 5, so it goes to column 1 and
    // row 1, at x 32 and y 10. The columns end at 128, which leaves room for the diagnoses at 130,
    // and the two rows end at 14, above the index at 16.
    for (const Vital& v : lista) {
        vitais.addLabel((n % 4) * 32, 5 + (n / 4) * 5, 32, 4,
                        QString::fromUtf8(v.rotulo) + QLatin1Char(' ') + resp("Sinais Vitais", v.pergunta), fichaFonte(8));
        ++n;
    }
    report::Item& indice = vitais.addLabel(0, 16, 30, 4, QStringLiteral("IMC: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(imc, 'f', 2),
                                           fichaFonte(8, true));
    // White from 18.5 to 24.99 and red outside that range. An index of 0, from a weight or height
    // not filled in, is therefore red as well.
    indice.background = imc >= 18.5 && imc <= 24.99 ? QColor(Qt::white) : QColor(Qt::red);
    vitais.addLabel(130, 0, 60, 4, QStringLiteral("CID dos últimos atendimentos"), fichaFonte(8, true));
    vitais.addMemo(130, 5, 60, 15, cids.join(QLatin1Char('\n'))).setFont(fichaFonte(8));
    anterior = &vitais;

    QString comorbidades;
    // A "SIM" to this question replaces the whole list, and the single diseases are then not
    // looked up.
    if (resp("Comorbidades", "Negou").toUpper() == QLatin1String("SIM")) {
        comorbidades = QStringLiteral("Negou Comorbidades.");
    } else {
        QStringList l;
        // These texts are both the search key and the printed name. They must equal the question
        // in the database letter for letter, so a change in spelling here alone would drop the
        // answer from the sheet.
        for (const char* p : {"HAS", "DM", "ICC", "Arritimia Cardíaca", "AVCp", "IAMp", "DLP", "TVP", "DPOC/Enfizema",
                              "Eplepsia", "Depressão", "Vírus da Imunodeficiência Humana", "Asma",
                              "Insuficiência Renal Crônica", "C.A/Neoplasia", "Deficiência Mental/Cognitivo"})
            if (resp("Comorbidades", p).toUpper() == QLatin1String("SIM")) l << QString::fromUtf8(p) + QStringLiteral(": Sim");
        const QString outros = resp("Comorbidades", "Outros");
        if (!outros.isEmpty()) l << QStringLiteral("Outros: ") + outros;
        comorbidades = l.join(QLatin1Char('\n'));
    }
    secao(QStringLiteral("Comorbidades:"), comorbidades);
    secao(QStringLiteral("Hábitos de Vida:"), resp("Condição Geral", "Hábitos de Vida"));
    secao(QStringLiteral("Classificação de Dor:"), resp("Condição Geral", "Escala de Dor"));
    secao(QStringLiteral("Conduta:"), resp("Condição Geral", "Conduta"));
    // The group is fixed at 1 here, where the standard sheet uses dados.GrupoPai.
    const FichaEnfermeiro enfermeiro = fichaEnfermeiro(1, dados.Cps, dados.wEnfermeiro);
    fichaRodape(r, dados.wData, dados.wHora, enfermeiro.texto, QStringLiteral("FichaClassifRiscoQTN"), enfermeiro.assinatura);
    return r.layout();
}

// Builds two reports and joins them: a front with the patient and the answers, and a back with
// empty spaces to fill in by hand. The front chains its bands as the QTN sheet does.
report::Document FichaClassifRiscoFrenteVerso(const DadosFicha& dados)
{
    const FichaContexto c = fichaContexto(dados.Cps);
    const double cps = dados.Cps;
    // The Vorna sheet prints the answers as stored (not trimmed).
    const auto resp = [cps](const QString& grupo, const QString& pergunta) { return fichaResposta(cps, grupo, pergunta); };
    // Installations with this key name their groups and questions differently. It chooses the
    // search texts for the vital signs and the four main answers; the other lookups are the same
    // for both.
    const bool alternativo = ChaveInstalacao(QStringLiteral("InstalacaoGruposAlternativos"));

    report::Report frente;
    frente.title = QStringLiteral("Ficha de Acolhimento com Classificação de risco");
    frente.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    report::Band& titulo = frente.addBand(report::BandType::Title, 30);
    fichaCabecalhoEmpresa(titulo, c, 190);
    titulo.addLabel(0, 11, 190, 6, QStringLiteral("SETOR DE ACOLHIMENTO COM CLASSIFICAÇÃO DE RISCO"), fichaFonte(11, true))
        .setAlign(report::Align::Center);
    titulo.addLabel(0, 17, 190, 5, QStringLiteral("Ficha de Acolhimento com Classificação de risco"), fichaFonte(9))
        .setAlign(report::Align::Center);
    titulo.addLabel(0, 23, 190, 5,
                    QStringLiteral("Tipo de Atendimento / Classificação: ") +
                        resp(QStringLiteral("TIPO DE ATENDIMENTO / CLASSIFICAÇÃO"), QStringLiteral("CLASSIFICAÇÃO DE RISCO")),
                    fichaFonte(9, true));
    report::Band& paciente = titulo.addChild(50);
    // The user printed is the one whose code is in the attendance row, where the other two sheets
    // print the user of the open Vendedor dataset.
    const QString usuario = fichaTxt(fichaLinha(QStringLiteral("select APELIDO from USUARIOS where CODIGO = :U"),
                                                {{QStringLiteral("U"), c.cps1.value(QStringLiteral("CODIGO"))}}),
                                     "APELIDO");
    // The block returns 39, so the specialty and signature row goes there and the band ends at 45.
    const double y = fichaBlocoPaciente(paciente, c, fichaTxt(c.cps1, "NOMEMEDICO"), usuario);
    paciente.addLabel(0, y, 95, 4, QStringLiteral("Especialidade: ") + c.especialidade, fichaFonte(8));
    paciente.addLabel(95, y, 95, 4, QStringLiteral("Assinatura: ______________________________"), fichaFonte(8));
    paciente.height = y + 6;
    const QString aviso = fichaAvisoEmergencia(c);
    report::Band& alerta = paciente.addChild(aviso.isEmpty() ? 0 : 8);
    if (!aviso.isEmpty()) alerta.addLabel(0, 1, 190, 5, aviso, fichaFonte(8, true)).setColor(QColor(Qt::red));

    const QString gVitais = alternativo ? QStringLiteral("SINAIS VITAIS") : QStringLiteral("DADOS VITAIS");
    // Label and answer fill a column of 20 characters. "PA (mmHg):" with "120x80" has 16 and gets
    // 4 blanks, so the next item starts at position 20. A longer answer shifts the items after it
    // on that line.
    const auto item = [&](const QString& rotulo, const QString& pergunta) {
        return fichaPad(rotulo + resp(gVitais, pergunta), 20);
    };
    QStringList vitais;
    if (alternativo) {
        vitais << (item(QStringLiteral("PA (mmHg):"), QStringLiteral("PA")) + item(QStringLiteral("FC (bpm):"), QStringLiteral("FC")) +
                   item(QStringLiteral("FR (ipm):"), QStringLiteral("FR"))).trimmed()
               << (item(QStringLiteral("TEMP (ºC):"), QStringLiteral("TEMP")) + item(QStringLiteral("SPO2:"), QStringLiteral("SPO2"))).trimmed()
               << (item(QStringLiteral("HTG:"), QStringLiteral("HGT")) + item(QStringLiteral("PESO:"), QStringLiteral("PESO"))).trimmed()
               << (QStringLiteral("DUM:") + resp(gVitais, QStringLiteral("DUM"))).trimmed();
    } else {
        vitais << (item(QStringLiteral("PA (mmHg):"), QStringLiteral("PA (mmHg)")) +
                   item(QStringLiteral("FC (bpm):"), QStringLiteral("FC (bpm)")) +
                   item(QStringLiteral("FR (ipm):"), QStringLiteral("FR (ipm)"))).trimmed()
               << (item(QStringLiteral("TEMP (ºC):"), QStringLiteral("TEMP (ºC)")) + item(QStringLiteral("SatO2:"), QStringLiteral("SatO2")) +
                   item(QStringLiteral("GLICEMIA (mg/dl):"), QStringLiteral("GLICEMIA (mg/dl)"))).trimmed()
               << (QStringLiteral("DUM:") + resp(gVitais, QStringLiteral("DUM"))).trimmed();
    }
    report::Band* anterior = &alerta;
    // The heading takes the first 5 units and the text gets the height less 6, but at least 4: a
    // block of 14 leaves 8, one of 10 leaves 4. Longer text stretches the band. The fixed-width
    // font keeps the padded columns in line.
    const auto bloco = [&anterior](const QString& titulo, const QString& texto, double altura) {
        report::Band& b = anterior->addChild(altura);
        b.autoStretch = true;
        b.addLabel(0, 0, 190, 4, titulo, fichaFonte(9, true));
        b.addMemo(0, 5, 190, altura - 6 > 4 ? altura - 6 : 4, texto).setFont(report::Font(QStringLiteral("Courier New"), 8));
        anterior = &b;
    };
    bloco(QStringLiteral("Dados Vitais:"), vitais.join(QLatin1Char('\n')), 20);
    struct Resposta {
        QString titulo, grupo, pergunta;
    };
    // Both lists have the same four headings in the same order; what differs is the group and
    // question searched. A new heading has to go into both to appear in all installations.
    const std::vector<Resposta> respostas =
        alternativo
            ? std::vector<Resposta>{{QStringLiteral("Queixa Principal:"), QStringLiteral("QUEIXA INICIAL E ALERGIA"), QStringLiteral("QUEIXA")},
                                    {QStringLiteral("Observação Objetiva:"), QStringLiteral("OBSERVAÇÃO"), QStringLiteral("OBS:")},
                                    {QStringLiteral("Medicação em Uso:"), QStringLiteral("MEDICAÇÕES EM USO"), QStringLiteral("MEDICAÇÕES EM USO")},
                                    {QStringLiteral("Alergia:"), QStringLiteral("QUEIXA INICIAL E ALERGIA"), QStringLiteral("ALERGIA")}}
            : std::vector<Resposta>{{QStringLiteral("Queixa Principal:"), QStringLiteral("QUEIXA PRINCIPAL"), QStringLiteral("QUEIXA PRINCIPAL")},
                                    {QStringLiteral("Observação Objetiva:"), QStringLiteral("OBSERVAÇÃO OBJETIVA"), QStringLiteral("OBSERVAÇÃO OBJETIVA")},
                                    {QStringLiteral("Medicação em Uso:"), QStringLiteral("MEDICAÇÕES EM USO"), QStringLiteral("MEDICAÇÕES EM USO")},
                                    {QStringLiteral("Alergia:"), QStringLiteral("ALERGIA"), QStringLiteral("ALERGIA")}};
    for (const Resposta& r : respostas) {
        const QString texto = resp(r.grupo, r.pergunta);
        // A blank answer gets a lower block, which saves room on the front page.
        bloco(r.titulo, texto, texto.trimmed().isEmpty() ? 10 : 14);
    }
    bloco(QStringLiteral("Escala da Dor (BROG):"),
          fichaPad(QStringLiteral("ESCALA DA DOR (BROG):") +
                       resp(QStringLiteral("ESCALA DA DOR (BROG)"), QStringLiteral("ESCALA DA DOR (BROG)")),
                   80),
          12);
    QStringList glasgow;
    // The colon belongs to the question's text in the database and also ends the printed label, so
    // the same string serves for both.
    for (const QString& p : {QStringLiteral("ABERTURA OCULAR:"), QStringLiteral("RESPOSTA MOTORA:"),
                             QStringLiteral("RESPOSTA VERBAL:"), QStringLiteral("TOTAL:")})
        glasgow << fichaPad(p + resp(QStringLiteral("ESCALA DE GLASGOW"), p), 80);
    bloco(QStringLiteral("Escala de GLASGOW"), glasgow.join(QLatin1Char('\n')), 24);
    report::Band& anamnese = anterior->addChild(40);
    anamnese.addLabel(0, 0, 190, 4, QStringLiteral("Anamnese do Médico"), fichaFonte(9, true));
    // An empty frame for handwriting: it starts below the heading and ends at 39 of the band's 40.
    anamnese.addShape(0, 5, 190, 34, report::ShapeType::Rectangle);
    // This sheet prints the nurse as the opener gave it, without looking up who answered, and
    // passes no signature picture.
    fichaRodape(frente, dados.wData, dados.wHora, dados.wEnfermeiro, QStringLiteral("FichaClassifRiscoVorna"));

    report::Report verso;
    verso.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    report::Band& cab = verso.addBand(report::BandType::PageHeader, 8);
    // The back repeats the patient's code and name, so the page can be matched to its front.
    cab.addLabel(0, 0, 190, 5,
                 QStringLiteral("Paciente: ") + fichaTxt(c.paciente, "CODIGOPAC") + QStringLiteral(" - ") +
                     fichaTxt(c.paciente, "A_NOME"),
                 fichaFonte(9, true));
    report::Band& corpo = verso.addBand(report::BandType::Detail, 250);
    double yy = 0;
    // Writes a heading and moves yy down by the space left for handwriting. The calls bring it to
    // 25, 70, 100, 115, 165 and 172. The last label then goes at 197 and ends at 202, inside the
    // band's 250.
    const auto rotulo = [&corpo, &yy](const QString& t, double espaco) {
        corpo.addLabel(0, yy, 190, 5, t, fichaFonte(9, true));
        yy += espaco;
    };
    rotulo(QStringLiteral("Conduta:"), 25);
    rotulo(QStringLiteral("Evolução Médica:"), 45);
    // Six units above the end of the space just reserved, at 64, so the line for the stamp closes
    // the medical notes.
    corpo.addLabel(130, yy - 6, 60, 5, QStringLiteral("Assinatura / Carimbo"), fichaFonte(8)).setAlign(report::Align::Right);
    rotulo(QStringLiteral("Evolução de Enfermagem"), 30);
    rotulo(QStringLiteral("Suspeita Diagnostica:"), 15);
    rotulo(QStringLiteral("Prescrição Médica (Especificação, Apresentação, Posologia, Via ADM.):"), 50);
    // Goes back by the 50 just added, to sit on the prescription's heading line. The two numbers
    // must change together.
    corpo.addLabel(150, yy - 50, 40, 5, QStringLiteral("Aprazamento"), fichaFonte(8, true));
    rotulo(QStringLiteral("Conclusão:"), 7);
    corpo.addLabel(0, yy, 40, 5, QStringLiteral("(  ) Transferência"), fichaFonte(8));
    corpo.addLabel(45, yy, 30, 5, QStringLiteral("(  ) Óbito"), fichaFonte(8));
    corpo.addLabel(80, yy, 30, 5, QStringLiteral("(  ) Alta"), fichaFonte(8));
    yy += 10;
    corpo.addLabel(0, yy, 90, 5, QStringLiteral("Data: _____ / _______ / _______"), fichaFonte(8));
    corpo.addLabel(95, yy, 95, 5, QStringLiteral("Hora: _____ : _______h"), fichaFonte(8));
    yy += 15;
    corpo.addLabel(0, yy, 190, 5, QStringLiteral("ASSINATURA DO PACIENTE/RESPONSÁVEL"), fichaFonte(8)).setAlign(report::Align::Center);

    report::Composite ImpressoFrenteVerso;
    ImpressoFrenteVerso.title = frente.title;
    // The order of adding is the page order: the front comes first. The back has no title of its
    // own, so the joined document takes the front's.
    ImpressoFrenteVerso.add(frente);
    ImpressoFrenteVerso.add(verso);
    return ImpressoFrenteVerso.layout();
}

// With a viewer set, the document goes to it and the parent is not used; otherwise the report
// preview opens over the parent.
void preview(const report::Document& doc, QWidget* parent)
{
    if (fichaVisualizador()) {
        fichaVisualizador()(doc);
        return;
    }
    report::preview(doc, parent);
}

// Replaces any viewer set before, for all later previews in the process. An empty function brings
// the normal preview back.
void setVisualizador(std::function<void(const report::Document&)> visualizador)
{
    fichaVisualizador() = std::move(visualizador);
}

}  // namespace ficha
