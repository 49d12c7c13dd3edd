/*
 * Lays one authorisation request out as an A4 guide. Documento opens the request and item queries,
 * collects in Estado what the layout needs from other tables, lets monta build the bands, runs the
 * layout and closes the queries. The bands take request values as fixed text while monta runs,
 * whereas the item line names columns that the layout reads row by row, so the queries must stay
 * open until the layout is done. TGuiaAutoriza3 first moves its opener's choices into the
 * protected fields monta reads and then takes the same path. Helpers in guiaautoriza5 turn stored
 * codes into titles, mark positions and the bed text.
 */
#include "authorizations/GuiaAutoriza5.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>

#include "authorizations/GuiaSolicitacaoComum.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/BoletimComum.h"

namespace guiaautoriza5 {

// The number is tied to the boxes in monta: kind "1" gives 126, 8 units right of its box at 118,
// and monta takes those 8 units off again. Moving a box means changing both places. The final
// return serves empty and unlisted kinds, whose -1 keeps monta from printing a mark.
TituloDoTipo tituloDoTipo(const QString& tipoGuia)
{
    const QString t = tipoGuia.trimmed();
    if (t == QLatin1String("1")) return {QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAMENTO"), 126};
    if (t == QLatin1String("2")) return {QStringLiteral("GUIA DE SOLICITAÇÃO DE PRORROGAÇÃO"), 219};
    if (t == QLatin1String("3")) return {QStringLiteral("GUIA DE AUTORIZACAO P/ EXAME DIAGNÓSTICO"), 322};
    if (t == QLatin1String("4")) return {QStringLiteral("GUIA DE AUTORIZACAO P/ TERAPIAS"), 463};
    if (t == QLatin1String("5")) return {QStringLiteral("GUIA DE AUTORIZACAO P/ CONSULTA ESPECIALISTA"), 546};
    return {QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAMENTO"), -1};
}

// This is a text comparison, not a numeric one: an empty kind sorts before "3" and so gets the
// admission band, which agrees with the admission title it gets from tituloDoTipo.
bool comInternacao(const QString& tipoGuia) { return tipoGuia.trimmed() < QLatin1String("3"); }

// As with the kinds of guide, each value is 8 units right of the clinic's box in monta: 224
// belongs to the box at 216, 447 to the one at 439.
double marcaClinica(int tipoInternacao)
{
    switch (tipoInternacao) {
    case 1: return 224;
    case 2: return 288;
    case 3: return 364;
    case 4: return 447;
    default: return -1;   // the form has no box for a psychiatric admission: no mark at all
    }
}

// The comparison is case-sensitive, so a lower-case "e" also prints as "Urgência".
QString carater(const QString& subtipo)
{
    return subtipo.trimmed() == QLatin1String("E") ? QStringLiteral("Eletivo") : QStringLiteral("Urgência");
}

QString nomesJuntos(const QStringList& nomes) { return nomes.join(QStringLiteral(", ")); }

QString leitoNaData(int codigoCps, const QDate& data, const QTime& hora)
{
    // The last bed period begun by the request's moment: an earlier day, or
    // that day up to the request's minute.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The inner joins drop a period whose ward or bed has no row of its own, and an earlier period
    // may then be taken. A period without an hour counts for the whole of its day.
    q.setSql(QStringLiteral("SELECT FIRST 1 Alas.A_NOME AS ALA, Leitos.A_NOME AS LEITO FROM INTER4 I "
                            "INNER JOIN ALAS Alas ON (Alas.A_ALA = I.A_ALA) INNER JOIN LEITOS Leitos ON (Leitos.LEITO = I.LEITO) "
                            "WHERE I.CODIGOINT = :C AND (I.DATA < :D OR (I.DATA = :D AND (I.HORA IS NULL OR I.HORA <= :H))) "
                            "ORDER BY I.DATA DESC, I.HORA DESC"));
    q.setParam(QStringLiteral("C"), codigoCps);
    q.setParam(QStringLiteral("D"), data);
    // The limit runs to the end of the minute: a request at 14:30 compares with 14:30:59, so a bed
    // begun at 14:30:20 counts. Without a valid hour the whole day counts.
    q.setParam(QStringLiteral("H"), hora.isValid() ? QTime(hora.hour(), hora.minute(), 59) : QTime(23, 59, 59));
    q.open();
    if (q.isEmpty()) return QStringLiteral("Leito de Observação");
    return guiasol::campo(&q, "ALA") + QLatin1Char(',') + guiasol::campo(&q, "LEITO");
}

}  // namespace guiaautoriza5

// Values gathered by Documento for monta; they describe one print and are reset at the start of
// the next.
struct TGuiaAutoriza5::Estado {
    guiasol::Cabecalho cab;
    int tipoAtendimento = 0;   // CODIGOPLA of the request's attendance
    QString leito;             // the bed at the request's moment, for an admission
    QString nomes;   // every procedure name, for the joined memo
    // True when the insurer's FROMCONVENIO is 1. It switches the layout: history and test results,
    // procedures as one paragraph and a signature block, instead of one line per procedure.
    bool historico = false;
};

// Both queries belong to this object and get their SQL only here. Documento changes just the
// parameter, so a condition placed in the item query stays in force for later prints of the same
// instance.
TGuiaAutoriza5::TGuiaAutoriza5(QObject* parent) : QObject(parent), m_estado(std::make_unique<Estado>())
{
    Solicitacao = guiasol::novaConsulta(this);
    guiasol::preparaSolicitacao(*Solicitacao);
    Solicitacao2 = guiasol::novaConsulta(this);
    guiasol::preparaItens(*Solicitacao2, QStringLiteral("ORDER BY SolicitaGuia2.INDICE"));
}

// Defined here because the unique_ptr can delete Estado only where that struct is complete, and
// the header merely declares it.
TGuiaAutoriza5::~TGuiaAutoriza5() = default;

report::Document TGuiaAutoriza5::Documento(int numero)
{
    // The signature is this print's: the next opener asks for it again.
    const bool assinatura = w_Assinatura;
    w_Assinatura = false;
    report::Document doc;
    // A false result means both queries are already closed, so there is nothing to clean up. The
    // signature flag has been used up even so.
    if (!guiasol::abre(*Solicitacao, *Solicitacao2, numero)) return doc;
    if (Solicitacao2->isEmpty()) {
        // Nothing to ask the insurer for (every item left out by the condition).
        Solicitacao2->close();
        Solicitacao->close();
        return doc;
    }
    Estado& e = *m_estado;
    // Starting from a fresh Estado matters when an instance prints twice: the blocks below set the
    // attendance type and the bed only under conditions, and old values would otherwise remain.
    e = Estado();
    e.cab = guiasol::leCabecalho(*Solicitacao, assinatura);
    e.historico = guiasol::inteiro(Solicitacao, "FROMCONVENIO") == 1;
    // The request's own attendance decides the admission band and its bed.
    const int codigoCps = guiasol::inteiro(Solicitacao, "CODIGOCPS");
    // A request without an attendance, or whose attendance is not found, keeps type 0 and so gets
    // no bed line.
    if (codigoCps > 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), codigoCps);
        q.open();
        if (!q.isEmpty()) e.tipoAtendimento = guiasol::inteiro(&q, "CODIGOPLA");
    }
    // Types above 2 are the ones treated as admissions here and in monta, where the same test adds
    // the bed line.
    if (e.tipoAtendimento > 2) {
        const QDateTime data = receita::campoData(Solicitacao, "A_DATA");
        // The field is read directly so that a null hour can be told apart; it becomes an invalid
        // QTime, which leitoNaData takes as the end of the day.
        const QVariant hora = Solicitacao->fieldByName(QStringLiteral("A_HORA"))->value();
        e.leito = guiaautoriza5::leitoNaData(codigoCps, data.date(), hora.isNull() ? QTime() : hora.toTime());
    }
    QStringList nomes;
    // Each name is cut to 70 characters for the joined paragraph only; the item lines read the
    // full column.
    for (Solicitacao2->first(); !Solicitacao2->eof(); Solicitacao2->next())
        nomes << guiasol::campo(Solicitacao2, "PROCEDIMENTO").left(70);
    // The loop above leaves the item query at its end, so it is put back on the first procedure
    // before the report uses it.
    Solicitacao2->first();
    e.nomes = guiaautoriza5::nomesJuntos(nomes);
    report::Report r;
    monta(r);
    // The layout reads the item rows now, so this has to come before the two closes.
    doc = r.layout();
    Solicitacao2->close();
    Solicitacao->close();
    return doc;
}

// Builds the bands from top to bottom. Two switches decide what appears: the physician's report
// drops the admission band, the item lines and the summary, and e.historico chooses between the
// joined paragraph and one line per procedure. Positions are in millimetres, those taken from the
// form's design being multiplied by kUnidade.
void TGuiaAutoriza5::monta(report::Report& r)
{
    using namespace report;
    using guiaautoriza5::kUnidade;
    const Estado& e = *m_estado;
    db::Query* s = Solicitacao;
    const QString tipo = guiasol::campo(s, "TIPOGUIA");
    const guiaautoriza5::TituloDoTipo tt = guiaautoriza5::tituloDoTipo(tipo);
    r.title = m_relatorioMedico ? QStringLiteral("RELATÓRIO MÉDICO") : tt.titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(Solicitacao2);
    // A4 less two margins of 10 leaves 190 mm. Right-hand positions are counted back from L: the
    // name box is 145 wide and the birth date box starts at 147, leaving a 2 mm gap.
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 7);
    const Font val(QStringLiteral("Arial"), 9);
    const Font secao(QStringLiteral("Arial"), 9, true);
    // A framed box with a small title in its top 3 mm and the value from 4 mm down; a box 10 high
    // leaves 5.5 mm for the value.
    const auto caixa = [&](Band& b, double x, double y, double w, double h, const QString& titulo, QString valor) {
        b.addShape(x, y, w, h, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3, titulo, rot);
        b.addLabel(x + 1, y + 4, w - 2, h - 4.5, valor, val);
    };

    // Page header: the heading, the title and the insurer.
    Band& cab = r.addBand(BandType::PageHeader, boletim::kAlturaCabecalho + 7);
    // One installation sends the requests of insurers 3 and 15 without its letterhead.
    const int convenio = guiasol::inteiro(s, "CONVENIO");
    const bool semEmpresa =
        LeParametro(QStringLiteral("AutorizacaoOcultaEmpresa")) == QLatin1String("S") && (convenio == 3 || convenio == 15);
    // The order of the tests matters: hiding the letterhead wins even when another company was
    // chosen. The first two branches must print the title themselves, while boletim::cabecalho
    // receives it as an argument.
    if (semEmpresa) {
        cab.addLabel(0, boletim::kAlturaCabecalho - 4, L, 7, r.title, Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    } else if (m_cabecalhoEmpresa && m_mudarEmpresa) {
        // Another requesting company: its name, the address lines empty, its CNPJ.
        cab.addLabel(0, 2, L, 7, m_empresaNome, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
        cab.addLabel(0, 22, L, 5, m_empresaCnpj, val).align = Align::Center;
        cab.addLabel(0, boletim::kAlturaCabecalho - 4, L, 7, r.title, Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    } else {
        // The plain guide passes 0, the workstation's company, and only TGuiaAutoriza3 passes the
        // company set for the insurer.
        boletim::cabecalho(cab, L, m_cabecalhoEmpresa ? e.cab.empresaConvenio : 0, r.title);
    }
    cab.addLabel(0, boletim::kAlturaCabecalho + 1.5, L, 5, e.cab.convenio, secao).align = Align::Center;

    // Its child: the patient, the professional and the kind of request.
    Band& dados = r.addBand(BandType::Title, 50);
    caixa(dados, 0, 0, L - 45, 10, QStringLiteral("Nome do Segurado"), guiasol::campo(s, "A_NOME"));
    caixa(dados, L - 43, 0, 43, 10, QStringLiteral("Data Nascimento"), guiasol::campoData(s, "NASC"));
    caixa(dados, 0, 12, 90, 10, QStringLiteral("Código de Identificação do Segurado"), guiasol::campo(s, "MATRICULA"));
    caixa(dados, 92, 12, L - 92, 10, QStringLiteral("Medico Responsável"), e.cab.medico);
    caixa(dados, 0, 24, 70, 10, QStringLiteral("CRM do Médico Solic. e/ou CNPJ"), e.cab.crm);
    caixa(dados, 72, 24, 60, 10, QStringLiteral("Nº Fax para Retorno"), e.cab.fax);
    caixa(dados, 134, 24, L - 134, 10, QStringLiteral("Data da Solicitação"), guiasol::campoData(s, "A_DATA"));
    const struct {
        double x;
        const char* texto;
    } tipos[] = {{118, "Internação"}, {211, "Prorrogação"}, {314, "Exame Diagnostico"}, {455, "Terapias"}, {539, "Consulta Especialista"}};
    for (const auto& t : tipos) {
        // The 27 mm shift moves the designed positions onto this page: box 118 lands at 31.2 - 27
        // = 4.2 mm. The captions and the mark use the same shift and must move with it.
        dados.addShape(t.x * kUnidade - 27, 37, 4, 4, ShapeType::Rectangle);
        dados.addLabel(t.x * kUnidade - 22, 37, 32, 4, QString::fromUtf8(t.texto), rot);
    }
    // Taking 8 units off and adding 1 mm puts the X just inside its box: for kind "1", 126 - 8 =
    // 118 units, hence 5.2 mm against the box's 4.2.
    if (tt.marca >= 0) dados.addLabel(tt.marca * kUnidade - 27 - 8 * kUnidade + 1, 37, 4, 4, QStringLiteral("X"), secao);

    // The admission band: foreseen days, clinic and character.
    Band* anterior = &dados;
    // An inpatient's request gets this band whatever its kind, so an examination guide ("3") asked
    // for during an admission shows it too.
    if (!m_relatorioMedico && (guiaautoriza5::comInternacao(tipo) || e.tipoAtendimento > 2)) {
        // An inpatient's request names the bed on a line of its own.
        const double extra = e.tipoAtendimento > 2 ? 6 : 0;
        Band& inter = dados.addChild(14 + extra);
        // The diagnosis band is attached to whichever band came last, so it follows directly when
        // the admission band is left out.
        anterior = &inter;
        inter.addShape(0, 0, L, 12 + extra, ShapeType::Rectangle);
        inter.addLabel(1, 0.5, 40, 3, QStringLiteral("Diaria(s) prevista(s)"), rot);
        inter.addLabel(1, 5, 30, 5, guiasol::campo(s, "DIARIAS"), val);
        inter.addLabel(42, 0.5, 40, 3, QStringLiteral("Tipo de Internação"), rot);
        const struct {
            double x;
            const char* texto;
        } clinicas[] = {{216, "Clinica"}, {280, "Cirurgica"}, {356, "Obstetricia"}, {439, "Pediatria"}};
        for (const auto& c : clinicas) {
            inter.addShape(c.x * kUnidade - 15, 5, 4, 4, ShapeType::Rectangle);
            inter.addLabel(c.x * kUnidade - 10, 5, 22, 4, QString::fromUtf8(c.texto), rot);
        }
        double marca = guiaautoriza5::marcaClinica(guiasol::inteiro(s, "TIPOINTERNACAO"));
        // The company's guide marks any other clinic as "Clinica".
        if (marca < 0 && m_cabecalhoEmpresa) marca = guiaautoriza5::marcaClinica(1);
        // The same correction as for the kind of guide: clinic 1 gives 224 - 8 = 216 units, 1 mm
        // inside the box drawn at 216.
        if (marca >= 0) inter.addLabel(marca * kUnidade - 15 - 8 * kUnidade + 1, 5, 4, 4, QStringLiteral("x"), secao);
        inter.addLabel(L - 40, 5, 38, 5, guiaautoriza5::carater(guiasol::campo(s, "SUBTIPO")), val);
        if (e.tipoAtendimento > 2) {
            inter.addLabel(1, 12.5, 12, 4, QStringLiteral("Leito"), rot);
            inter.addLabel(14, 12, L - 16, 5, e.leito, val);
        }
    }

    // The diagnosis, the history and the tests; the procedures' heading.
    Band& diag = anterior->addChild((e.historico ? 224 : 80) * kUnidade);
    // A long history or test result takes the lines it needs; what follows moves down.
    diag.autoStretch = true;
    diag.addLabel(0, 1, 40, 5, QStringLiteral("Diagnostico"), secao);
    diag.addLabel(0, 6, 14, 4.5, QStringLiteral("CID-10:"), Font(QStringLiteral("Arial"), 8, true));
    diag.addLabel(14, 6, 15, 4.5, guiasol::campo(s, "A_CID"), val);
    diag.addLabel(30, 6, L - 30, 4.5, e.cab.cid, val);
    diag.addLabel(0, 12, L, 4.5, e.historico ? QStringLiteral("Histórico Patológico Atual") : QStringLiteral("Solicito;"), secao);
    if (!e.historico && !m_relatorioMedico) {
        const Font col(QStringLiteral("Arial"), 7, true);
        // These headings stand over the columns of the detail band below; the offsets L - 85, L -
        // 71, L - 47 and L - 23 must stay equal in both.
        diag.addLabel(0, 16.5, 60, 4, QStringLiteral("Codigo dos Procedimento(s)"), col);
        diag.addLabel(L - 85, 16.5, 12, 4, QStringLiteral("Quant."), col).align = Align::Right;
        diag.addLabel(L - 71, 16.5, 23, 4, QStringLiteral("Senha"), col);
        diag.addLabel(L - 47, 16.5, 23, 4, QStringLiteral("Pré-Senha"), col);
        diag.addLabel(L - 23, 16.5, 23, 4, QStringLiteral("Autorizador"), col);
    }
    // The fixed positions here end at 57.5 mm, within the 59.3 mm that 224 units give; the short
    // form ends at 20.5 of its 21.2 mm.
    if (e.historico) {
        diag.addMemo(0, 17, L, 18, guiasol::texto(s, "HISTORICO")).setFont(val);
        diag.addLabel(0, 36, L, 4.5, QStringLiteral("Principais Resultados de Provas Diagnósticas"), secao);
        diag.addMemo(0, 41, L, 10, guiasol::texto(s, "PROVADIAG")).setFont(val);
        diag.addLabel(0, 53, L, 4.5, QStringLiteral("Nome do(s) Procedimento(s) Solicitado(s)  "), secao);
        if (!m_relatorioMedico) {
            // The insurer reads the procedures as one paragraph.
            Band& memo = diag.addChild(209 * kUnidade);
            // The joined names can outgrow the 55 mm of this band, so it stretches as well.
            memo.autoStretch = true;
            memo.addMemo(0, 0, L, 209 * kUnidade - 1, e.nomes).setFont(val);
        }
    }

    // One procedure per line, unless they print joined above.
    Band& det = r.addBand(BandType::Detail, (m_relatorioMedico || e.historico) ? 0 : 21 * kUnidade);
    // When the procedures print joined, or in the physician's report, the band has height 0 and no
    // items, so the rows of the item query add nothing to the page.
    if (!m_relatorioMedico && !e.historico) {
        // Code, name and quantity, with what the insurer answered for each.
        const Font linha(QStringLiteral("Arial"), 8);
        // Database texts are filled from the current row of the report's data set, Solicitacao2,
        // so the names must match columns selected in guiasol::preparaItens.
        det.addDbText(0, 0.5, 22, 4.5, QStringLiteral("CODIGOAMB")).setFont(linha);
        det.addDbText(23, 0.5, L - 23 - 86, 4.5, QStringLiteral("PROCEDIMENTO")).setFont(linha);
        det.addDbText(L - 85, 0.5, 12, 4.5, QStringLiteral("QUANTIDADE")).setFont(linha).setAlign(Align::Right);
        det.addDbText(L - 71, 0.5, 23, 4.5, QStringLiteral("SENHA")).setFont(linha);
        det.addDbText(L - 47, 0.5, 23, 4.5, QStringLiteral("PRESENHA")).setFont(linha);
        det.addDbText(L - 23, 0.5, 23, 4.5, QStringLiteral("AUTORIZADOR")).setFont(linha);
    }

    // Only insurers with the history layout get this closing block; the one-line-per-procedure
    // guide ends with its items and the footer.
    if (!m_relatorioMedico && e.historico) {
        Band& fim = r.addBand(BandType::Summary, 82);
        caixa(fim, 0, 2, 70, 10, QStringLiteral("Local"), e.cab.cidade);
        caixa(fim, 72, 2, 40, 10, QStringLiteral("Data"), guiasol::campoData(s, "A_DATA"));
        ImageItem& img = fim.addImage(L - 75, 0, 60, 16, e.cab.assinatura);
        // Without a picture the item is hidden and the line stays free for a signature by hand.
        img.visible = !e.cab.assinatura.isNull();
        fim.addShape(L - 80, 17, 80, 0.3, ShapeType::HorizontalLine);
        fim.addLabel(L - 80, 18, 80, 4, QStringLiteral("Assinatura e Carimbo"), rot).align = Align::Center;
        boletim::usoDoConvenio(fim, L, 26);
        fim.addLabel(0, 77, 40, 4, m_cabecalhoEmpresa ? QStringLiteral("GuiaAutoriza3_") : QStringLiteral("GuiaAutoriza5"), rot);
    }
    boletim::rodape(r, L, m_cabecalhoEmpresa ? QStringLiteral("GuiaAutoriza3_") : QStringLiteral("GuiaAutoriza5"));
}

// This flag is what makes monta use the company heading, the default clinic mark and the
// "GuiaAutoriza3_" form name.
TGuiaAutoriza3::TGuiaAutoriza3(QObject* parent) : TGuiaAutoriza5(parent) { m_cabecalhoEmpresa = true; }

// Hides the base method rather than overriding it, since that one is not virtual: a call through a
// TGuiaAutoriza5 pointer skips these copies and uses those of the previous print. The copies are
// taken before the public fields are cleared, because monta reads only the copies.
report::Document TGuiaAutoriza3::Documento(int numero, bool relatorioMedico)
{
    // The company the opener chose is this print's; the next starts from the workstation's.
    m_relatorioMedico = relatorioMedico;
    m_mudarEmpresa = MudarEmpresa;
    m_empresaNome = QRLabel44;
    m_empresaCnpj = QRLabel49;
    MudarEmpresa = false;
    QRLabel44.clear();
    QRLabel49.clear();
    return TGuiaAutoriza5::Documento(numero);
}
