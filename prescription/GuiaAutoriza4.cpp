/*
 * Builds the authorization guide for the exams and therapies of the current attendance. monta
 * starts from the attendance cursor, looks up the patient, physicians, diagnosis and insurer, and
 * places them as fixed text in the bands; the exam rows are read later, while the report is laid
 * out. The rows come from CPS6, a query owned by the object, so the object must outlive the
 * layout. Preview runs the whole sequence: build, lay out, close the query, show.
 */
#include "prescription/GuiaAutoriza4.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace {

using namespace report;

QString guia4Campo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// The first value of a statement of the main database with one bound value.
QString guia4Le(const QString& sql, const QString& nome, const QVariant& valor, const char* coluna)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(nome, valor);
    q.open();
    // A statement without rows gives an empty string, which the callers use as "not found".
    return q.isEmpty() ? QString() : receita::campo(&q, coluna);
}

// Draws one framed box of the form, with a small caption at the top and the value in bold below
// it. The value ends 8.5 below the top edge, so `h` must be at least that. An empty value leaves
// only frame and caption.
void guia4Celula(Band& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor)
{
    b.addShape(x, y, w, h, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 7));
    if (!valor.isEmpty()) b.addLabel(x + 1, y + 4, w - 2, 4.5, valor, Font(QStringLiteral("Arial"), 9, true));
}

}  // namespace

TGuiaAutoriza4::TGuiaAutoriza4()
{
    // Preview hands the finished document to this function; assigning another one redirects the
    // output without touching the layout.
    mostra = [](const Document& doc) { report::preview(doc); };
}

TGuiaAutoriza4::~TGuiaAutoriza4() = default;

// CPS1 must already stand on the wanted attendance. The returned report reads its rows through
// CPS6, so lay it out before this object is destroyed and before monta is called again, since a
// new call replaces that query.
std::unique_ptr<Report> TGuiaAutoriza4::monta()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    const int atendimento = receita::campoInteiro(cps, "CODIGOCPS");
    CPS6 = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    CPS6->setSql(QStringList{QStringLiteral("SELECT CPS6.CODIGOAMB, CPS6.QTDE, CPS6.PROCEDIMENTO"), QStringLiteral("FROM CPS6 Cps6"),
                             QStringLiteral("WHERE CODIGOCPS6 = :CODIGOCPS"), QStringLiteral("ORDER BY CPS6.PROCEDIMENTO"), QStringLiteral("ASC")});
    CPS6->setParam(QStringLiteral("CODIGOCPS"), atendimento);
    CPS6->open();
    // The patient of the attendance.
    Dados()->FixaPaciente(guia4Campo(cps, "CODIGOPAC"));
    db::Query pac(SGBD()->Fatura, SGBD()->TransFatura);
    pac.setSql(QStringLiteral("SELECT A_NOME, NASC FROM PACIENTE WHERE CODIGOPAC = :P"));
    pac.setParam(QStringLiteral("P"), receita::campoInteiro(cps, "CODIGOPAC"));
    pac.open();
    // The requesting physician, by the attendance's professional code.
    w_MedicoSol.clear();
    // Both texts start empty, so when no physician is found their boxes print blank and nothing
    // remains from an earlier call.
    w_Cremeb.clear();
    {
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        m.setSql(QStringLiteral("SELECT NOME, CREMEB, UF FROM MEDICOSOLICITANTE WHERE CREMEB = :C"));
        m.setParam(QStringLiteral("C"), receita::campoInteiro(cps, "A_MEDICOS"));
        m.open();
        if (!m.isEmpty()) {
            w_MedicoSol = receita::campo(&m, "NOME");
            // Number and state share one box: 12345 and BA print as "12345 / BA".
            w_Cremeb = receita::campo(&m, "CREMEB") + QStringLiteral(" / ") + receita::campo(&m, "UF");
        }
    }
    w_Cid10.clear();
    const QString cid = guia4Campo(cps, "A_CID");
    // A code missing from the CID table leaves the description blank, but the code itself still
    // prints in its own box.
    if (!cid.isEmpty()) w_Cid10 = guia4Le(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"), QStringLiteral("CID"), cid, "DESCR");
    // The responsible physician's signature.
    Assinatura = QImage();
    // The signature takes two steps: the council number in RESPONSAVEL gives the key in MEDICOS,
    // and that key gives the image. If the first step finds nothing, the image stays null and the
    // summary omits it.
    const QString responsavel = guia4Campo(cps, "RESPONSAVEL");
    if (!responsavel.isEmpty()) {
        // The typed text is compared whole, however long: a text longer than
        // the council number matches nobody instead of failing the print.
        const QString medico = guia4Le(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = CAST(:C AS VARCHAR(200))"),
                                       QStringLiteral("C"), responsavel, "A_MEDICOS");
        if (!medico.isEmpty()) Assinatura = receita::assinatura(medico.toInt());
    }
    db::Query* empresa = DadosEmpresa()->Empresas;
    // A plain pointer for the row expressions below; CPS6 keeps the ownership.
    db::Query* pedidos = CPS6.get();

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("GUIA DE AUTORIZAÇÃO PARA EXAMES/TERAPIA");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r->setDataSet(pedidos);
    // The widths below derive from L. The examples take it as 190, the 210 of an A4 page less two
    // margins of 10.
    const double L = r->page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& titulo = r->addBand(BandType::PageHeader, 38);
    // The heading stops at L - 32, which leaves a gap of 2 before the framed attendance number, 30
    // wide, at the right edge.
    receita::cabecalhoEmpresa(titulo, L - 32);
    titulo.addLabel(L - 30, 1, 30, 8, QString::number(atendimento), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center).setFrame(Frame::box());
    titulo.addLabel(0, 25, L, 7, QStringLiteral("GUIA DE AUTORIZAÇÃO PARA EXAMES/TERAPIA"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
    titulo.addLabel(0, 32, L, 5, guia4Le(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :C"), QStringLiteral("C"),
                                          receita::campoInteiro(cps, "CONVENIO"), "A_NOME"),
                    Font(QStringLiteral("Arial"), 10))
        .setAlign(Align::Center);

    Band& segurado = r->addBand(BandType::Title, 30);
    // The first two rows split into 1.4 thirds, one third and the rest: with L = 190 about 88.7,
    // 63.3 and 38. The last width is computed as a remainder so that the boxes end exactly at the
    // right edge. Three rows of height 10 fill the band's 30.
    const double c3 = L / 3;
    const double h = 10;
    const QDateTime nasc = receita::campoData(&pac, "NASC");
    guia4Celula(segurado, 0, 0, c3 * 1.4, h, QStringLiteral("Nome do Segurado"), receita::campo(&pac, "A_NOME"));
    guia4Celula(segurado, c3 * 1.4, 0, c3, h, QStringLiteral("Código de Identificação do Segurado"), guia4Campo(cps, "MATRICULA"));
    guia4Celula(segurado, c3 * 2.4, 0, L - c3 * 2.4, h, QStringLiteral("Data Nascimento"),
                nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    guia4Celula(segurado, 0, h, c3 * 1.4, h, QStringLiteral("Medico Responsável"), w_MedicoSol);
    guia4Celula(segurado, c3 * 1.4, h, c3, h, QStringLiteral("CRM do Médico Solic. e/ou CNPJ"), w_Cremeb);
    guia4Celula(segurado, c3 * 2.4, h, L - c3 * 2.4, h, QStringLiteral("Nº Fax para Retorno"), guia4Campo(empresa, "FAX"));
    // The request date is the attendance's A_DATAFAT, not today's date; the same text fills the
    // "Data" box of the summary.
    const QDateTime dataFat = receita::campoData(cps, "A_DATAFAT");
    const QString solicitacao = dataFat.isValid() ? dataFat.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    guia4Celula(segurado, 0, 2 * h, 40, h, QStringLiteral("Data da Solicitação"), solicitacao);
    guia4Celula(segurado, 40, 2 * h, L - 80, h, QStringLiteral("Diagnostico"), w_Cid10);
    guia4Celula(segurado, L - 40, 2 * h, 40, h, QStringLiteral("CID-10:"), cid);
    Band& historia = segurado.addChild(40);
    // Both histories are free text of unknown length, so the band must be able to grow.
    historia.autoStretch = true;
    historia.addLabel(1, 1, L - 2, 4, QStringLiteral("Histórico Patológico Atual"), Font(QStringLiteral("Arial"), 7));
    historia.addMemo(1, 5, L - 2, 8, guia4Campo(cps, "ATENDIMENTO")).font = normal;
    historia.addLabel(1, 15, L - 2, 4, QStringLiteral("Principais Resultados de Provas Diagnósticas"), Font(QStringLiteral("Arial"), 7));
    historia.addMemo(1, 19, L - 2, 8, guia4Campo(cps, "DIAGNOSTICO")).font = normal;
    // The headings of the exam columns belong to this child of the title, not to the page header.
    // Their positions must match the detail band: code at 0, quantity at L - 20.
    historia.addLabel(0, 33, 40, 5, QStringLiteral("Codigo dos Procedimento(s)"), negrito);
    historia.addLabel(L - 20, 33, 20, 5, QStringLiteral("Quant."), negrito);
    historia.addShape(0, 39, L, 0.3, ShapeType::HorizontalLine);

    Band& detalhe = r->addBand(BandType::Detail, 6);
    // A long procedure name takes the lines it needs; the row grows.
    detalhe.autoStretch = true;
    // These expressions are evaluated for each row during layout, while a label keeps the text it
    // had when monta ran. With L = 190 the name runs from 32 to 167 and the quantity starts at
    // 170, so the columns do not touch.
    detalhe.addExpression(0, 0, 30, 5, [pedidos] { return guia4Campo(pedidos, "CODIGOAMB"); }).font = normal;
    detalhe.addExpression(32, 0, L - 55, 5, [pedidos] { return guia4Campo(pedidos, "PROCEDIMENTO"); }).font = normal;
    detalhe.addExpression(L - 20, 0, 20, 5, [pedidos] { return guia4Campo(pedidos, "QTDE"); }).font = normal;

    Band& sumario = r->addBand(BandType::Summary, 62);
    guia4Celula(sumario, 0, 2, c3, h, QStringLiteral("Local"), guia4Campo(empresa, "CIDADE"));
    guia4Celula(sumario, c3, 2, c3 / 2, h, QStringLiteral("Data"), solicitacao);
    sumario.addShape(c3 * 1.5, 2, L - c3 * 1.5, 22, ShapeType::Rectangle);
    sumario.addLabel(c3 * 1.5 + 1, 2.5, 60, 3.5, QStringLiteral("Assinatura e Carimbo"), Font(QStringLiteral("Arial"), 7));
    // The image spans 6 to 23 inside a box that runs from 2 to 24, and keeps its proportions so
    // the signature is not distorted.
    if (!Assinatura.isNull()) sumario.addImage(c3 * 1.5 + 5, 6, L - c3 * 1.5 - 10, 17, Assinatura).keepAspect = true;
    sumario.addShape(0, 28, L, 30, ShapeType::Rectangle);
    sumario.addLabel(1, 28.5, L - 2, 4, QStringLiteral("Uso Exclusivo do Convênio"), Font(QStringLiteral("Arial"), 8, true));
    // Leaves 2 free on each side: with L = 190 each block is 62 wide, and they start at 2, 64 and
    // 126 and end at 188.
    const double q3 = (L - 4) / 3;
    const char* blocos[] = {"Código(s) Autorizado(s)", "Data", "Ass/Carimbo Consultória Técnica"};
    // The captions are plain char literals with accents, hence the conversion from UTF-8. The
    // empty value leaves the boxes blank for the insurer to fill in.
    for (int i = 0; i < 3; ++i) guia4Celula(sumario, 2 + q3 * i, 34, q3, 20, QString::fromUtf8(blocos[i]), QString());

    Band& rodape = r->addBand(BandType::PageFooter, 6);
    const Font pe(QStringLiteral("Arial"), 7);
    // Time and date are those of the moment monta runs, fixed as labels; the page number is system
    // data instead, as it differs from page to page.
    rodape.addLabel(0, 1, 35, 4, QStringLiteral("Horário: ") + QTime::currentTime().toString(QStringLiteral("hh:mm")), pe);
    rodape.addLabel(35, 1, 35, 4, QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), pe);
    rodape.addSystemData(70, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pe;
    rodape.addLabel(100, 1, 60, 4, regra::txAberto(DadosUsuarios()->Vendedor, "A_NOME"), pe);
    rodape.addLabel(160, 1, L - 160, 4, QStringLiteral("xGuiaAutoriza4"), pe).setAlign(Align::Right);
    return r;
}

void TGuiaAutoriza4::Preview()
{
    auto r = monta();
    // The layout must come before the close, because it walks through the CPS6 rows. The document
    // then holds the result, and the query is already closed while it is being shown.
    const Document doc = r->layout();
    CPS6->close();
    mostra(doc);
}
