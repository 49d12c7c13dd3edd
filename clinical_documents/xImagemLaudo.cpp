/*
 * Builds a printable A4 report of the pictures that IMAGENS holds for a list of types. The list is
 * turned into a condition with one bound parameter per type, the query runs on the image database,
 * and header, picture and footer bands are added around its rows. The detail band reads the open
 * query, so the layout has to be made before the query is closed. When there is nothing to show,
 * one empty frame takes the place of the pictures.
 */
#include "clinical_documents/xImagemLaudo.h"

#include <QtCore/QString>
#include <QtGui/QImage>
#include <algorithm>

#include "clinical_documents/FichaCPSMedBlocos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

// The first parameter carries no number: 0 gives "tipo", 1 gives "tipo1", 2 gives "tipo2". The
// condition and the binding both take their names from here, so they stay in step.
QString imagemLaudoParametro(int i)
{
    return i == 0 ? QStringLiteral("tipo") : QStringLiteral("tipo%1").arg(i);
}

}  // namespace

// For 3 the line is "where (tipo = :tipo) or (tipo = :tipo1) or (tipo = :tipo2) "; for 1 or less
// the loop does not run and the first test stands alone.
QString ImagemLaudoCondicao(int tipos)
{
    QString linha = QStringLiteral("where (tipo = :tipo) ");
    for (int i = 1; i < tipos; ++i) linha += QStringLiteral("or (tipo = :%1) ").arg(imagemLaudoParametro(i));
    return linha;
}

report::Document ImprimeImagemLaudoPac(const QStringList& tipos)
{
    using namespace report;
    TSGBD* s = SGBD();
    db::Query imag(s->Imagens, s->TransImagens);
    // An empty list still counts as one type, so the number of parameters written here matches the
    // number bound below.
    imag.setSql(QStringList{QStringLiteral("select nome, imagem, DESCRICAO from IMAGENS"), ImagemLaudoCondicao(std::max<int>(1, int(tipos.size()))),
                            QStringLiteral("ORDER BY CODIGO"), QStringLiteral("ASC")});
    // value(i) gives a default QString past the end, which covers the empty list without reading
    // out of range.
    for (int i = 0; i < std::max<int>(1, int(tipos.size())); ++i) imag.setParam(imagemLaudoParametro(i), tipos.value(i));
    // With no image database configured the query stays closed, and the report falls through to
    // the empty frame.
    if (!s->Imagens->databaseName().isEmpty()) imag.open();

    Report r;
    r.title = QStringLiteral("Imagens");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    db::Query* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    db::Query* cps = DadosAtendimento()->CPS1;
    Band& cab = r.addBand(BandType::PageHeader, 17);
    cab.addLabel(0, 0, L, 7, fichacpsmed::fichaCpsMedCampo(empresa, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 12, true, true));
    cab.addShape(0, 8, L, 0.3, ShapeType::HorizontalLine);
    cab.addLabel(0, 10, 18, 5, QStringLiteral("Paciente:"), Font(QStringLiteral("Arial"), 10, true));
    cab.addLabel(18, 10, L - 18, 5, fichacpsmed::fichaCpsMedCampo(cps, "A_NOME"), Font(QStringLiteral("Arial"), 10));
    const double altura = 120;
    if (imag.active() && !imag.isEmpty()) {
        // One picture per row, stretched to its frame; a row that is no picture prints empty.
        Band& d = r.addBand(BandType::Detail, altura + 4);
        ImageItem& foto = d.addDbImage(0, 2, L, altura, QStringLiteral("IMAGEM"), &imag);
        foto.keepAspect = false;
        r.setDataSet(&imag);
    } else {
        // A Title band needs no dataset, so the page still comes out with its header and footer.
        Band& vazio = r.addBand(BandType::Title, altura + 4);
        vazio.addImage(0, 2, L, altura, QImage()).keepAspect = false;
    }
    Band& rodape = r.addBand(BandType::PageFooter, 9);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addLabel(62, 1, 80, 4, fichacpsmed::fichaCpsMedCampo(DadosUsuarios()->Vendedor, "A_NOME"), pequena);
    rodape.addSystemData(L - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(Font(QStringLiteral("Arial"), 7, true)).align =
        Align::Right;
    rodape.addLabel(0, 5, 20, 3.5, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 6, true));
    rodape.addLabel(20, 5, 50, 3.5, QStringLiteral("www.brenvoldt.com.br"), Font(QStringLiteral("Arial"), 6));
    rodape.addLabel(L - 40, 5, 40, 3.5, QStringLiteral("RelImagem"), Font(QStringLiteral("Arial"), 5)).align = Align::Right;
    // The document is laid out while the query is open, because the detail band takes its pictures
    // from it.
    report::Document doc = r.layout();
    imag.close();
    return doc;
}
