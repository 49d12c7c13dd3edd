/*
 * Builds two printable requests for exams and procedures, the first with one row per CPS2 line of
 * the attendance, the second with the CPS6 lines gathered into a list per service type. In both
 * classes the constructor prepares the SQL and `Documento()` turns the rows into a laid-out
 * document. The first form takes its attendance from the shared CPS1 and opens and closes its
 * query within the call. The second relies on a parameter set before the call, takes the patient
 * from the shared Paciente dataset and leaves its query open. Both draw their boxes with
 * `solExameCaixa`, and the text functions of `solicitacaosus` need no database.
 */
#include "prints/SolicitacaoExameProced.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>

#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"
#include "prints/FichasAtendimentoComum.h"

namespace {

// A box with its caption above and its value below.
void solExameCaixa(report::Band& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor)
{
    using namespace report;
    // The offsets below are fixed: the value starts at 4.2 and is 4.5 high, so it ends at 8.7. A
    // box lower than that would let its value cross the frame; the lowest one drawn with a value
    // here is 10.
    b.addShape(x, y, w, h, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 3.2, rotulo, Font(QStringLiteral("Arial"), 6.5, true));
    // An empty value adds no label, which is how the boxes to be filled in by hand are made.
    if (!valor.isEmpty()) b.addLabel(x + 1, y + 4.2, w - 2, 4.5, valor, Font(QStringLiteral("Arial"), 9));
}

}  // namespace

TRel_SolicicExameProced::TRel_SolicicExameProced(QObject* parent) : QObject(parent)
{
    // The destructor is defaulted and deletes nothing itself, so the query's release rests on the
    // parent passed here.
    Cps2 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // In SQL `||` gives NULL as soon as one side is NULL, so without the coalesce calls a patient
    // with no BAIRRO would lose the whole address. The LEFT JOIN keeps the rows of an attendance
    // that has no responsible professional; an inner join there would print an empty request.
    Cps2->setSql(QStringList{
        QStringLiteral("SELECT PACIENTE.A_NOME AS NOME_PACIENTE, PACIENTE.IDENTIDADE, CAST('' AS VARCHAR(1)) AS MOTIVO_SOLICITACAO,"),
        QStringLiteral("coalesce(CPS2.GRUPOSUS,'')||CPS2.CODIGOAMB AS CODIGO, SERVICOS.A_NOME AS EXAME,"),
        QStringLiteral("coalesce(PACIENTE.ENDERECO,'') || ', ' || TRIM(coalesce(PACIENTE.BAIRRO,'')) || ', ' || coalesce(PACIENTE.CIDADE,'') "
                       "|| ' - ' || TRIM(coalesce(PACIENTE.UF,'')) AS ENDERECO, MEDICOS.A_NOME AS MEDICO"),
        QStringLiteral("FROM CPS2 INNER JOIN CPS1 ON (CPS1.CODIGOCPS = CPS2.CODIGOCPS2)"),
        QStringLiteral("INNER JOIN PACIENTE ON (PACIENTE.CODIGOPAC = CPS1.CODIGOPAC)"),
        QStringLiteral("INNER JOIN SERVICOS ON (SERVICOS.CODIGOSERV = CPS2.CODIGOSERV)"),
        QStringLiteral("LEFT JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"), QStringLiteral("WHERE CPS1.CODIGOCPS = :codigocps"),
        QStringLiteral("ORDER BY CPS2.INDICE")});
}

TRel_SolicicExameProced::~TRel_SolicicExameProced() = default;

// Patient and professional are read from the row the query stands on after opening, while the exam
// rows are filled in during the layout. The query must therefore stay open from the first box down
// to `layout()`.
report::Document TRel_SolicicExameProced::Documento()
{
    using namespace report;
    // Closed before the parameter changes, so that `open()` runs the query for the attendance now
    // on screen and not for that of an earlier print.
    Cps2->close();
    // `toInt()` gives 0 for an empty or non-numeric text, so without an attendance the query looks
    // for code 0.
    Cps2->setParam(QStringLiteral("codigocps"), impressao::texto(DadosAtendimento()->CPS1, "CODIGOCPS").toInt());
    Cps2->open();
    Report r;
    r.title = QStringLiteral("Solicitação de Exame ou Procedimento");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    // Widths are worked out from L so that the right-hand boxes end at the margin. With a body 190
    // wide the name box would take 140 and the identity box the last 50.
    const double L = r.page().bodyWidth();
    fichasatend::cabecalho(r, fichasatend::kAlturaEmpresa);
    const Font rot(QStringLiteral("Arial"), 6.5, true);
    const Font val(QStringLiteral("Arial"), 9);
    const auto caixa = solExameCaixa;

    Band& titulo = r.addBand(BandType::Title, 42);
    titulo.addLabel(0, 0, 20, 9, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 20, true));
    titulo.addLabel(22, 1, L - 22, 7, QStringLiteral("SOLICITAÇÃO DE EXAME OU PROCEDIMENTO"), Font(QStringLiteral("Arial"), 13, true))
        .setAlign(Align::Center);
    // The SELECT repeats the patient's columns on each exam row, so the first row is enough for
    // the title.
    caixa(titulo, 0, 11, L - 50, 10, QStringLiteral("NOME DO PACIENTE"), impressao::texto(Cps2, "NOME_PACIENTE"));
    caixa(titulo, L - 50, 11, 50, 10, QStringLiteral("Documento de Identidade"), impressao::texto(Cps2, "IDENTIDADE"));
    caixa(titulo, 0, 21, L, 10, QStringLiteral("ENDEREÇO DO PACIENTE"), impressao::texto(Cps2, "ENDERECO"));
    // The reason is written by hand.
    Band& motivo = titulo.addChild(22);
    caixa(motivo, 0, 0, L, 20, QStringLiteral("MOTIVO DA SOLICITAÇÃO"), QString());

    // A long exam name wraps and its row grows, both frames with it.
    Band& linha = r.addSubDetail(10, Cps2);
    linha.autoStretch = true;
    // The frame is as high as the row, 10, so the frames of successive rows meet and form a table.
    linha.addShape(0, 0, L - 40, 10, ShapeType::Rectangle).followsStretch = true;
    linha.addLabel(1, 0.5, L - 42, 3.2, QStringLiteral("EXAME OU PROCEDIMENTO SOLICITADO"), rot);
    // Bound to a column by name and filled for each row during the layout, unlike the labels,
    // whose text is settled here.
    linha.addDbText(1, 4.2, L - 42, 4.5, QStringLiteral("EXAME")).font = val;
    linha.addShape(L - 40, 0, 40, 10, ShapeType::Rectangle).followsStretch = true;
    linha.addLabel(L - 39, 0.5, 38, 3.2, QStringLiteral("CÓDIGO"), rot);
    linha.addDbText(L - 39, 4.2, 38, 4.5, QStringLiteral("CODIGO")).font = val;

    Band& fim = r.addBand(BandType::Summary, 34);
    caixa(fim, 0, 2, L, 10, QStringLiteral("PROFISSIONAL SOLICITANTE"), impressao::texto(Cps2, "MEDICO"));
    caixa(fim, 0, 12, 45, 12, QStringLiteral("DATA"), QString());
    caixa(fim, 45, 12, 55, 12, QStringLiteral("AUTORIZAÇÃO"), QString());
    // The date takes 45 and the authorisation 55, so the signature starts at 100 and gets what is
    // left of the width.
    caixa(fim, 100, 12, L - 100, 12, QStringLiteral("ASSINATURA DO PACIENTE"), QString());
    fichasatend::rodape(r, QStringLiteral("Rel_SolicicExameProced"), fichasatend::atendente());
    // The layout walks the rows of Cps2. The document is held in a local so that the query can be
    // closed after that and before returning.
    Document doc = r.layout();
    Cps2->close();
    return doc;
}

// ---------------------------------------------------------------- the public system's request, by service type

namespace solicitacaosus {

// Only the complement brings its own separator; the other parts keep theirs even when empty. "RUA
// A", "10", "CENTRO", no complement, "SALVADOR", "BA" and "40000000" give "RUA A, 10, CENTRO,
// SALVADOR/BA - 40000000"; a complement "AP 2" would stand between CENTRO and SALVADOR.
QString Endereco(const QString& endereco, const QString& numero, const QString& bairro, const QString& complemento, const QString& cidade,
                 const QString& uf, const QString& cep)
{
    QString t = endereco.trimmed() + QStringLiteral(", ") + numero.trimmed() + QStringLiteral(", ") + bairro.trimmed();
    if (!complemento.trimmed().isEmpty()) t += QStringLiteral(", ") + complemento.trimmed();
    return t + QStringLiteral(", ") + cidade.trimmed() + QLatin1Char('/') + uf + QStringLiteral(" - ") + cep.trimmed();
}

// A mobile made of blanks counts as none, because the test trims it first.
QString Telefone(const QString& telefone, const QString& celular)
{
    // The mobile when there is one, else the landline, as every phone prints.
    return core::TelefoneFormatado(celular.trimmed().isEmpty() ? telefone : celular);
}

// Requests A1/RAIO X without a justification and B2/ECO with "DOR" give "A1-RAIO X,B2-ECO (DOR)".
// An empty list gives an empty text, since `chop(1)` on an empty QString does nothing.
QString ListaPedidos(const QList<Pedido>& pedidos)
{
    QString t;
    for (const Pedido& p : pedidos) {
        t += p.codigo + QLatin1Char('-') + p.procedimento;
        if (!p.justificativa.isEmpty()) t += QStringLiteral(" (") + p.justificativa + QLatin1Char(')');
        t += QLatin1Char(',');
    }
    // The trailing comma goes.
    t.chop(1);
    return t;
}

}  // namespace solicitacaosus

TRel_SolicicExameProced_SUS::TRel_SolicicExameProced_SUS(QObject* parent) : QObject(parent)
{
    // Only the SQL is set here. Whoever opens the form must give `codigocps` before the first
    // `Documento()`, which passes no parameter itself.
    Cps2 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The order by A_TIPO matters to the report: its group header breaks when that column changes,
    // so scattered rows of one type would print that type's full list more than once. SEQUENCIA
    // settles the order inside a list.
    Cps2->setSql(QStringList{QStringLiteral("SELECT CAST(SERVICOS.GRUPOSUS || SERVICOS.A_CODAMB AS VARCHAR(10)) AS CODIGO,"),
                             QStringLiteral("CAST(SERVICOS.A_TIPO AS VARCHAR(1)) AS A_TIPO,"),
                             // Cut to their print lengths, never refused for a longer text.
                             QStringLiteral("CAST(SUBSTRING(CPS6.PROCEDIMENTO FROM 1 FOR 100) AS VARCHAR(100)) AS PROCEDIMENTO,"),
                             QStringLiteral("CAST(SUBSTRING(CPS6.JUSTIFICATIVA FROM 1 FOR 2000) AS VARCHAR(2000)) AS JUSTIFICATIVA"),
                             QStringLiteral("FROM CPS6 INNER JOIN SERVICOS ON (SERVICOS.CODIGOSERV = CPS6.CODIGOSERV)"),
                             QStringLiteral("WHERE CPS6.CODIGOCPS6 = :codigocps"), QStringLiteral("ORDER BY SERVICOS.A_TIPO, CPS6.SEQUENCIA")});
}

TRel_SolicicExameProced_SUS::~TRel_SolicicExameProced_SUS() = default;

// Runs over the rows twice: once to gather the text of each type, then again in the layout, where
// the group header looks its text up by the type of the current row.
report::Document TRel_SolicicExameProced_SUS::Documento()
{
    using namespace report;
    // A query already open is used with the rows it has, so a change of attendance has to be
    // followed by a reopening outside this method.
    if (!Cps2->active()) Cps2->open();
    db::Query* pac = DadosPacientes()->Paciente;
    const auto p = [pac](const char* c) { return impressao::texto(pac, c); };
    w_Endereco = solicitacaosus::Endereco(p("ENDERECO"), p("NUMERO"), p("BAIRRO"), p("COMPLEMENTO"), p("CIDADE"), p("UF"), p("CEP"));
    w_Telefone = solicitacaosus::Telefone(p("TELEFONE"), p("CELULAR"));
    const QString nasc = impressao::data(pac, "NASC");

    // Each type's list, read before the layout: the group header prints it
    // on the type's first row.
    QMap<QString, QList<solicitacaosus::Pedido>> tipos;
    // Starts from `first()` because an earlier print may have left the cursor elsewhere. Rows are
    // appended as they come, so each list keeps the order of the query.
    for (Cps2->first(); !Cps2->eof(); Cps2->next())
        tipos[impressao::texto(Cps2, "A_TIPO")] << solicitacaosus::Pedido{impressao::texto(Cps2, "CODIGO"), impressao::texto(Cps2, "PROCEDIMENTO"),
                                                                         impressao::texto(Cps2, "JUSTIFICATIVA")};
    QMap<QString, QString> listas;
    for (auto i = tipos.cbegin(); i != tipos.cend(); ++i) listas.insert(i.key(), solicitacaosus::ListaPedidos(i.value()));
    // The loop above ended past the last row; the layout needs the cursor back at the start.
    Cps2->first();

    Report r;
    r.title = QStringLiteral("Solicitação de Exame ou Procedimento SUS");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    r.setDataSet(Cps2);

    // As a page header it is repeated on each page, which puts the patient's data above every
    // service type.
    Band& cab = r.addBand(BandType::PageHeader, 43);
    cab.addLabel(0, 0, 24, 9, QStringLiteral(" SUS "), Font(QStringLiteral("Arial"), 20, true)).setFrame(Frame::box());
    cab.addLabel(26, 1, L - 26, 7, QStringLiteral("SOLICITAÇÃO DE EXAME OU PROCEDIMENTO"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    solExameCaixa(cab, 0, 11, L - 40, 10, QStringLiteral("Nome do Paciente"), p("A_NOME"));
    solExameCaixa(cab, L - 40, 11, 40, 10, QStringLiteral("Data de Nascimento"), nasc);
    solExameCaixa(cab, 0, 21, 50, 10, QStringLiteral("Documento de Identidade"), p("IDENTIDADE"));
    solExameCaixa(cab, 50, 21, L - 100, 10, QStringLiteral("Nome da mãe"), p("MAE"));
    solExameCaixa(cab, L - 50, 21, 50, 10, QStringLiteral("Reg. Nascimento"), p("CERTIDAONASC"));
    // A long address in two lines.
    solExameCaixa(cab, 0, 31, L - 50, 10, QStringLiteral("Endereço do Paciente"), QString());
    // The box above is drawn without a value to leave this room. The memo starts at 34.5 and is
    // 6.5 high, so it ends at 41, the lower edge of the box.
    cab.addMemo(1, 34.5, L - 52, 6.5, w_Endereco).font = Font(QStringLiteral("Arial"), 7.5);
    solExameCaixa(cab, L - 50, 31, 50, 10, QStringLiteral("Telefone do Paciente"), w_Telefone);
    // Written by the requesting professional.
    Band& motivo = cab.addChild(34);
    solExameCaixa(motivo, 0, 0, L, 14, QStringLiteral("Motivo da Solicitação"), QString());
    solExameCaixa(motivo, 0, 14, L - 60, 18, QStringLiteral("Avaliação"), QString());
    // The one box of this band that is filled in, with the patient's MATRICULA.
    solExameCaixa(motivo, L - 60, 14, 60, 18, QStringLiteral("Cartão do SUS nº"), p("MATRICULA"));

    // One group per service type; every type after the first on a page of its own.
    Band& grupo = r.addGroupHeader(16, QStringLiteral("A_TIPO"));
    grupo.autoStretch = true;
    grupo.addShape(0, 0, L - 40, 16, ShapeType::Rectangle).followsStretch = true;
    grupo.addLabel(1, 0.5, L - 42, 3.2, QStringLiteral("Exames ou Procedimentos Sociais"), Font(QStringLiteral("Arial"), 6.5, true));
    grupo.addShape(L - 40, 0, 40, 16, ShapeType::Rectangle).followsStretch = true;
    grupo.addLabel(L - 39, 0.5, 38, 3.2, QStringLiteral("Codigo"), Font(QStringLiteral("Arial"), 6.5, true));
    // Evaluated during the layout, when Cps2 stands on a row of the group being printed. `listas`
    // is captured by copy, and a type missing from the map would give an empty text.
    grupo.addMemo(1, 4.2, L - 42, 11, [this, listas] { return listas.value(impressao::texto(Cps2, "A_TIPO")); }).font = Font(QStringLiteral("Arial"), 9);
    // The first type's page holds only the header yet: it stays on it.
    grupo.forceNewPage = true;
    // The rows are only walked through: the group header lists them.
    r.addBand(BandType::Detail, 0);
    Band& assinaturas = r.addGroupFooter(grupo, 24);
    const double c = L / 3;
    solExameCaixa(assinaturas, 0, 2, c, 12, QStringLiteral("Profissional Solicitante"), QString());
    solExameCaixa(assinaturas, c, 2, c, 12, QStringLiteral("Autorização"), QString());
    solExameCaixa(assinaturas, 2 * c, 2, c, 12, QStringLiteral("Assinatura do Paciente"), QString());
    // One date under each signature box: these start at 14, where the boxes above end (2 + 12),
    // and reach 23 of the footer's 24.
    for (int i = 0; i < 3; ++i) solExameCaixa(assinaturas, i * c, 14, c, 9, QStringLiteral("DATA"), QString());
    fichasatend::rodape(r, QStringLiteral("Rel_SolicicExameProced_SUS"), fichasatend::atendente());
    // Cps2 is left open, so the next print can use the same rows.
    return r.layout();
}
