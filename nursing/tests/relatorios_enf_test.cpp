// The nursing sheets of the demo inpatient, laid out whole.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QTime>

#include "data/tests/AtendimentoFixture.h"
#include "nursing/Ficha_AvaliacaoEnf.h"
#include "nursing/RelPrescNutri.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// The sheets of the demo inpatient (attendance 72) as ./run.sh lays the demo
// out: each on its pages with nothing cut at its box. With TAV_PDF_DIR set
// the PDF files are written there to be looked at.
class FichasDaDemonstracao : public AtendimentoFixture {};

// Sheets differ in how they learn their record: the evaluation pair through the INDICE parameter,
// the history and nutrition sheets through Abre, the admission pair through the argument of
// Documento. The checks in the loop don't stop the test, so a bad sheet is reported and those
// after it are still examined.
TEST_F(FichasDaDemonstracao, CadaFichaDoInternadoSemTextoCortado)
{
    carregaDemonstracao();
    TFicha_AvaliacaoEnf frente;
    TFicha_AvaliacaoEnf1 verso;
    frente.Evol->setParam(QStringLiteral("INDICE"), 1);
    verso.Evol->setParam(QStringLiteral("INDICE"), 1);
    TRelHistoriaEnfer historia;
    TRelHistoriaEnferVerso historiaVerso;
    historia.Abre(9901);
    historiaVerso.Abre(9901);
    TFicha_admissao_frente admissao;
    TFicha_admissao_verso admissaoVerso;
    TRelPrescNutri nutricao;
    nutricao.Abre(9901, QDate::currentDate());
    // The documents are built while this table is initialised, so the parameters and Abre calls
    // above have to come first. A new sheet needs its expected page count and a phrase from its
    // body.
    const struct {
        const char* nome;
        report::Document doc;
        int paginas;
        const char* contem;
    } fichas[] = {
        {"avaliacao_frente", frente.Documento(), 1, "( X ) Lucido"},
        {"avaliacao_verso", verso.Documento(), 1, "Evolução"},
        {"historia_frente", historia.Documento(), 1, "APENDICECTOMIA VIDEOLAPAROSCÓPICA"},
        {"historia_verso", historiaVerso.Documento(), 1, "RX DE TÓRAX E ECG"},
        {"admissao_frente", admissao.Documento(72), 1, "1 AVALIAÇÃO NEUROLÓGICA:"},
        {"admissao_verso", admissaoVerso.Documento(72), 1, "PERCEPÇÕES DO ENFERMEIRO"},
        {"nutricao", nutricao.Documento(), 1, "Risco Nutricional"},
    };
    // Stays empty when the variable is unset, which switches the export below off.
    const QString pasta = qEnvironmentVariable("TAV_PDF_DIR");
    for (const auto& f : fichas) {
        const report::TextCapture t = report::captureText(f.doc);
        EXPECT_EQ(f.doc.pageCount(), f.paginas) << f.nome;
        // The expected phrases carry accents in UTF-8, so they are decoded as such; on a failure
        // the whole captured text is printed.
        EXPECT_TRUE(t.contains(QString::fromUtf8(f.contem))) << f.nome << "\n" << s(t.toString());
        // One failure per cut text, so a single run names them all.
        for (const auto& c : report::cutTexts(f.doc)) ADD_FAILURE() << f.nome << " cut: " << s(c.text);
        for (const auto& o : report::overprints(f.doc)) ADD_FAILURE() << f.nome << " overprint: " << s(o.first) << " / " << s(o.second);
        if (!pasta.isEmpty()) report::exportPdf(f.doc, QDir(pasta).filePath(QLatin1String(f.nome) + QStringLiteral(".pdf")));
    }
}

}  // namespace
