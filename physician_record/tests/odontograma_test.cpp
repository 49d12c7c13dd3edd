#include <gtest/gtest.h>

#include <QtCore/QSet>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <memory>

#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Odontograma.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

const int odontogramaTesteDentes[] = {18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28,
                                      48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38};
const char* const odontogramaTesteColunas[] = {"COR", "COR1", "COR2", "COR3", "COR4", "COR5", "COR6"};

}  // namespace

TEST(OdontogramaDesenho, EveryCellOfEveryToothIsOneWhiteRegionOfItsOwn)
{
    const QImage chart = OdontogramaDesenho();
    ASSERT_EQ(chart.size(), QSize(562, 273));
    // No marking colour in the drawing: a mark is always told from it.
    QSet<QRgb> cores;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) cores.insert(chart.pixel(x, y));
    EXPECT_EQ(cores.size(), 4);
    for (int marca : {8421504, 65535, 16711935, 32768, 16711680, 65280, 16776960, 128, 255})
        EXPECT_FALSE(cores.contains(OdontogramaCor(marca).rgb())) << marca;

    QImage pintado = chart;
    for (int dente : odontogramaTesteDentes) {
        for (const char* coluna : odontogramaTesteColunas) {
            const QPoint p = OdontogramaPonto(dente, QLatin1String(coluna));
            EXPECT_EQ(OdontogramaDente(p), dente) << dente << coluna;
            EXPECT_EQ(s(OdontogramaColuna(p)), coluna) << dente;
            ASSERT_EQ(pintado.pixel(p), QColor(Qt::white).rgb()) << dente << coluna << " painted by a neighbour";
            OdontogramaPreenche(pintado, p, Qt::red);
        }
    }
}

TEST(OdontogramaDesenho, PointsOfTheChart)
{
    const struct {
        int x, y, dente;
        const char* coluna;
    } casos[] = {{17, 50, 18, "COR"},   {17 + 35 * 7, 224, 41, "COR"}, {52, 99, 17, "COR1"},  {52, 105, 17, "COR5"},
                 {52, 112, 17, "COR3"}, {46, 105, 17, "COR2"},       {60, 105, 17, "COR4"},  {52, 161, 47, "COR1"},
                 {52, 145, 0, ""},      {49, 105, 17, ""},            {17, 10, 18, ""},       {561, 50, 0, ""},
                 {17 + 35 * 15, 186, 38, "COR6"}};
    for (const auto& c : casos) {
        EXPECT_EQ(OdontogramaDente({c.x, c.y}), c.dente) << c.x << "," << c.y;
        EXPECT_EQ(s(OdontogramaColuna({c.x, c.y})), c.coluna) << c.x << "," << c.y;
    }
    EXPECT_EQ(OdontogramaCorInteira(QColor(128, 128, 128)), 8421504);
    EXPECT_EQ(OdontogramaCorInteira(QColor(0, 0, 255)), 16711680);
    EXPECT_EQ(OdontogramaCor(128), QColor(128, 0, 0));
    EXPECT_EQ(OdontogramaCor(16777215), QColor(Qt::white));
}

class OdontogramaTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO) VALUES (7, 'DENTISTA', 'DENTISTA', 'D', 'S')");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
    }
    void TearDown() override
    {
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    QVariant cor(int dente, const char* coluna)
    {
        return valorGravado(QStringLiteral("SELECT %1 FROM DENTES WHERE CODIGOPAC = 1 AND DENTE = %2").arg(QLatin1String(coluna)).arg(dente));
    }
};

TEST_F(OdontogramaTest, EachMarkIsStoredAndShownInTheColourStored)
{
    {
        TOdontograma chart;
        chart.carregaPaciente(1);
        chart.paletaClick(QStringLiteral("Panel2"));   // caries
        ASSERT_EQ(chart.CorAtual, 8421504);
        chart.Image1MouseDown(OdontogramaPonto(11, QStringLiteral("COR1")));
        chart.Image1MouseDown(OdontogramaPonto(11, QStringLiteral("COR2")));   // a side mark is kept too
        chart.paletaClick(QStringLiteral("Panel16"));  // missing
        chart.Image1MouseDown(OdontogramaPonto(36, QStringLiteral("COR")));
        chart.paletaClick(QStringLiteral("Panel9"));   // root canal on a face
        chart.Image1MouseDown(OdontogramaPonto(36, QStringLiteral("COR5")));
        EXPECT_EQ(chart.imagem().pixelColor(OdontogramaPonto(11, QStringLiteral("COR2"))), QColor(128, 128, 128));
    }
    EXPECT_EQ(cor(11, "COR1").toInt(), 8421504);
    EXPECT_EQ(cor(11, "COR2").toInt(), 8421504);
    EXPECT_EQ(cor(11, "COR").toInt(), 16777215);
    EXPECT_EQ(cor(36, "COR").toInt(), 255);
    EXPECT_EQ(cor(36, "COR5").toInt(), 16711680);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM DENTES WHERE CODIGOPAC = 1 AND DENTE = 11").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT USER1 FROM DENTES WHERE DENTE = 11").toInt(), 7);

    // Loaded again, the chart shows each stored colour where it was put.
    TOdontograma chart;
    chart.carregaPaciente(1);
    const struct {
        int dente;
        const char* coluna;
        int cor;
    } esperado[] = {{11, "COR1", 8421504}, {11, "COR2", 8421504}, {36, "COR", 255}, {36, "COR5", 16711680}, {11, "COR3", 16777215}};
    for (const auto& e : esperado)
        EXPECT_EQ(OdontogramaCorInteira(chart.imagem().pixelColor(OdontogramaPonto(e.dente, QLatin1String(e.coluna))).rgb()), e.cor)
            << e.dente << e.coluna;

    // A click on a marked tooth clears it, whatever colour is picked now:
    // the chart shows white and white is stored.
    chart.paletaClick(QStringLiteral("Panel15"));
    chart.Image1MouseDown(OdontogramaPonto(36, QStringLiteral("COR")));
    EXPECT_EQ(chart.imagem().pixelColor(OdontogramaPonto(36, QStringLiteral("COR"))), QColor(Qt::white));
    EXPECT_EQ(cor(36, "COR").toInt(), 16777215);
    // The face keeps its mark.
    EXPECT_EQ(cor(36, "COR5").toInt(), 16711680);
}

TEST_F(OdontogramaTest, ThePaletteTogglesItsPanels)
{
    TOdontograma chart;
    chart.FrameEnter();
    EXPECT_EQ(chart.CorAtual, 16777215);
    chart.paletaClick(QStringLiteral("Panel3"));
    EXPECT_EQ(chart.CorAtual, 65535);
    chart.paletaClick(QStringLiteral("Panel3"));   // off again
    EXPECT_EQ(chart.CorAtual, 16777215);
    chart.paletaClick(QStringLiteral("Panel14"));  // removable prosthesis paints "Prótese"
    EXPECT_EQ(chart.CorAtual, 16776960);
    chart.paletaClick(QStringLiteral("Panel4"));   // the eraser
    EXPECT_EQ(chart.CorAtual, 16777215);
    chart.paletaClick(QStringLiteral("Panel17"));
    EXPECT_EQ(chart.CorAtual, 65535);
    // A click on the numbers or with no patient stores nothing.
    chart.Image1MouseDown({52, 145});
    chart.Image1MouseDown(OdontogramaPonto(11, QStringLiteral("COR")));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM DENTES").toInt(), 0);
}
