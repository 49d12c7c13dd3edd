// The nutrition therapy prescription (nutritional state, bed of the open
// period, measures) and the device control sheet (devices due for a change
// at the moment printed, the change moment, the note's row).
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QTime>

#include "data/tests/AtendimentoFixture.h"
#include "nursing/Ficha_AvaliacaoEnf.h"
#include "nursing/RelatoriosEnfermagem.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

TEST(RelatoriosEnf, EstadoNutricionalPorCodigo)
{
    const struct {
        const char *codigo, *texto;
    } casos[] = {{"E", "Risco Nutricional"}, {"D", "DESNUTRIDO"}, {"O", "OBESO"}, {"", ""}, {"X", ""}};
    for (const auto& c : casos) EXPECT_EQ(s(relenf::EstadoNutricional(QLatin1String(c.codigo))), c.texto) << c.codigo;
}

class RelatoriosEnfFichas : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE PACIENTE SET NASC = '1980-03-11', APELIDO = 'MARI', MATRICULA = '898001' WHERE CODIGOPAC = 1");
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (771, 'UTI ADULTO', 'S')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (772, 771, 'BOX 3', 'S', 0, '1')");
    }
};

TEST_F(RelatoriosEnfFichas, PrescricaoNutricionalSemEstadoESemLeitoAberto)
{
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO) VALUES (55, 1, '3', '2026-03-12 09:00', 'Aceita bem a dieta.')");
    executa("INSERT INTO NUTRICAO (SEQUENCIA, CODIGOCPS, DATA, EVOLUCAO, ESTADO_NUTRICIONAL, PESO, IMC, PA, VIA, VTOTAL, ASPIRADO, ML_AGUA, VET, OBS, DIETA) "
            "VALUES (5, 1, '2026-03-12 09:00', 55, NULL, 70.5, 24.3912, 80, 'SNE', '1500', '200', '30', '1800', 'Cabeceira elevada', 'DIETA ENTERAL')");
    TRelPrescNutri r;
    report::Document d = r.Documento(5);
    report::TextCapture t = report::captureText(d);
    EXPECT_EQ(d.pageCount(), 1);
    EXPECT_TRUE(r.qrlEstadoNutricional.isEmpty());
    // No bed period: an empty bed line.
    EXPECT_TRUE(r.QRLabel52.isEmpty());
    EXPECT_EQ(s(r.x_idade), "46");
    for (const char* texto : {"Prescrição Dietética da Terapia Nutricional", "MARIA", "PLANO SAUDE", "DIETA ENTERAL", "SNE", "1500 ml",
                              "5. Lavar a sonda com 30 ml de água filtrada e fervida ao final de cada etapa.", "1800", "Aceita bem a dieta.",
                              "70,500", "24,391", "80,00", "Cabeceira elevada", "Nutrologo - EMTN", "Nutricionista - EMTN", "RelPrescNutri"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    // The residue rule, broken over lines by its box.
    EXPECT_TRUE(t.toString().contains(QStringLiteral("Se o volume aspirado > 200 ml  ( 75% do volume da útima etapa), suspender administração")))
        << s(t.toString());
    for (const auto& c : report::cutTexts(d)) ADD_FAILURE() << "cut: " << s(c.text);
    // With an open bed period and a state.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7701, 1, '2026-03-10', '08:00', 772, 771)");
    executa("UPDATE NUTRICAO SET ESTADO_NUTRICIONAL = 'D' WHERE SEQUENCIA = 5");
    r.Documento(5);
    EXPECT_EQ(s(r.QRLabel52), "UTI ADULTO,BOX 3");
    EXPECT_EQ(s(r.qrlEstadoNutricional), "DESNUTRIDO");
}

// The sheets of the demo inpatient (attendance 72) as ./run.sh lays the demo
// out: each on its pages with nothing cut at its box. With TAV_PDF_DIR set
// the PDF files are written there to be looked at.
class FichasDaDemonstracao : public AtendimentoFixture {};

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
    const struct {
        const char* nome;
        report::Document doc;
        int paginas;
        const char* contem;
    } fichas[] = {
        {"avaliacao_frente", frente.Documento(), 1, "( X ) Lucido"},
        {"avaliacao_verso", verso.Documento(), 1, "Evolução"},
        {"historia_frente", historia.Documento(), 1, "COLECISTECTOMIA VIDEOLAPAROSCÓPICA"},
        {"historia_verso", historiaVerso.Documento(), 1, "RX DE TÓRAX E ECG"},
        {"admissao_frente", admissao.Documento(72), 1, "1 AVALIAÇÃO NEUROLÓGICA:"},
        {"admissao_verso", admissaoVerso.Documento(72), 1, "PERCEPÇÕES DO ENFERMEIRO"},
        {"nutricao", nutricao.Documento(9901), 1, "Risco Nutricional"},
    };
    const QString pasta = qEnvironmentVariable("TAV_PDF_DIR");
    for (const auto& f : fichas) {
        const report::TextCapture t = report::captureText(f.doc);
        EXPECT_EQ(f.doc.pageCount(), f.paginas) << f.nome;
        EXPECT_TRUE(t.contains(QString::fromUtf8(f.contem))) << f.nome << "\n" << s(t.toString());
        for (const auto& c : report::cutTexts(f.doc)) ADD_FAILURE() << f.nome << " cut: " << s(c.text);
        for (const auto& o : report::overprints(f.doc)) ADD_FAILURE() << f.nome << " overprint: " << s(o.first) << " / " << s(o.second);
        if (!pasta.isEmpty()) report::exportPdf(f.doc, QDir(pasta).filePath(QLatin1String(f.nome) + QStringLiteral(".pdf")));
    }
}

}  // namespace
