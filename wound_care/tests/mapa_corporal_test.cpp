// The body map: which region a point of each drawing falls in, the names of
// the regions, and the three states a region moves through.
#include <gtest/gtest.h>

#include <QtCore/QPointF>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QTabWidget>

#include "tests/support/StdString.h"
#include "wound_care/MapaCorporal.h"

using mapacorporal::Estado;
using mapacorporal::Lado;
using tav::test::s;

namespace {

TEST(MapaCorporal, PointsOfTheDrawingsFallInTheirRegions)
{
    const struct {
        Lado lado;
        QPointF ponto;
        int regiao;
    } casos[] = {
        // Front: forehead, nose, chest, navel, raised right hand, left knee, right foot.
        {Lado::Frente, {165, 16}, 3},
        {Lado::Frente, {166, 42}, 8},
        {Lado::Frente, {141, 126}, 28},
        {Lado::Frente, {172, 189}, 34},
        {Lado::Frente, {19, 51}, 59},
        {Lado::Frente, {194, 344}, 76},
        {Lado::Frente, {118, 451}, 83},
        // Back: crown, spine, sacrum, right buttock, left heel, raised right hand's back.
        {Lado::Costas, {118, 14}, 87},
        {Lado::Costas, {113, 126}, 92},
        {Lado::Costas, {107, 206}, 98},
        {Lado::Costas, {134, 229}, 99},
        {Lado::Costas, {98, 451}, 110},
        {Lado::Costas, {270, 49}, 62},
        // Region 6 on the back: either of its two places.
        {Lado::Costas, {143.5, 40.5}, 6},
        // Outside the body: nothing.
        {Lado::Frente, {2, 460}, 0},
        {Lado::Frente, {250, 10}, 0},
        {Lado::Costas, {285, 460}, 0},
        {Lado::Costas, {5, 5}, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mapacorporal::regiaoEm(c.lado, c.ponto), c.regiao)
            << (c.lado == Lado::Frente ? "frente " : "costas ") << c.ponto.x() << "," << c.ponto.y();
}

TEST(MapaCorporal, EveryPlaceOfARegionIsInsideItsArea)
{
    int frente = 0, costas = 0;
    for (const mapacorporal::Botao& b : mapacorporal::botoes()) {
        (b.lado == Lado::Frente ? frente : costas)++;
        const QPointF centro(b.left + b.width / 2.0, b.top + b.height / 2.0);
        EXPECT_EQ(mapacorporal::regiaoEm(b.lado, centro), b.codigo) << b.nome;
        EXPECT_TRUE(mapacorporal::regiao(b.lado, b.codigo).contains(centro)) << b.nome;
    }
    EXPECT_EQ(frente, 81);
    EXPECT_EQ(costas, 53);
    // Regions of the back only are not on the front, and the other way round.
    EXPECT_TRUE(mapacorporal::regiao(Lado::Frente, 98).isEmpty());
    EXPECT_TRUE(mapacorporal::regiao(Lado::Costas, 28).isEmpty());
    EXPECT_FALSE(mapacorporal::regiao(Lado::Frente, 4).isEmpty());
    EXPECT_FALSE(mapacorporal::regiao(Lado::Costas, 4).isEmpty());
    // Every code 1 to 110 is on at least one drawing.
    for (int c = 1; c <= 110; ++c)
        EXPECT_TRUE(!mapacorporal::regiao(Lado::Frente, c).isEmpty() || !mapacorporal::regiao(Lado::Costas, c).isEmpty()) << c;
}

TEST(MapaCorporal, NamesOfTheRegions)
{
    EXPECT_EQ(s(mapacorporal::nomeRegistro(1)), "Região Superciliar Direito");
    EXPECT_EQ(s(mapacorporal::nomeFicha(1)), "Região SuperCiliar direita (1)");
    // The row's field keeps 30 characters.
    EXPECT_EQ(s(mapacorporal::nomeCampo(6)), "Região Pavilão Auricular Direi");
    EXPECT_EQ(s(mapacorporal::nomeCampo(24)), "Região toráxica anterior super");
    EXPECT_EQ(s(mapacorporal::nomeCampo(8)), "Região Nasal");
    EXPECT_EQ(s(mapacorporal::nomeFicha(110)), "Região Calcânea esquerdo (110)");
    // Compared as text: only "1" to "110".
    EXPECT_EQ(s(mapacorporal::nomeRegistro(QStringLiteral("7"))), "Região Pavilão Auricular Esquerdo");
    for (const char* fora : {"07", " 7", "0", "111", "", "x"}) EXPECT_TRUE(mapacorporal::nomeRegistro(QLatin1String(fora)).isEmpty()) << fora;
    EXPECT_TRUE(mapacorporal::nomeFicha(0).isEmpty());
    EXPECT_TRUE(mapacorporal::nomeRegistro(111).isEmpty());
}

TEST(MapaCorporal, ARegionMovesBetweenWhiteMarkedAndHighlighted)
{
    TMapaCorporal m;
    // Region 4 lies on both drawings; 28 on the front only.
    m.MarcaRegiaoMapaCorporal(4);
    EXPECT_EQ(m.estado(Lado::Frente, 4), Estado::Marcada);
    EXPECT_EQ(m.estado(Lado::Costas, 4), Estado::Marcada);
    m.DestacaRegiao(4);
    EXPECT_EQ(m.estado(Lado::Frente, 4), Estado::Destacada);
    EXPECT_EQ(m.estado(Lado::Costas, 4), Estado::Destacada);
    // A click on the highlighted region leaves it red; on a white one marks it.
    m.AlternaRegiao(Lado::Frente, 4);
    EXPECT_EQ(m.estado(Lado::Frente, 4), Estado::Destacada);
    m.AlternaRegiao(Lado::Frente, 28);
    EXPECT_EQ(m.estado(Lado::Frente, 28), Estado::Marcada);
    // A white region is not highlighted.
    m.DestacaRegiao(30);
    EXPECT_EQ(m.estado(Lado::Frente, 30), Estado::Livre);
    m.ApagaDestaqueMapaCorporal();
    EXPECT_EQ(m.estado(Lado::Frente, 4), Estado::Marcada);
    EXPECT_EQ(m.estado(Lado::Costas, 4), Estado::Marcada);
    // A click on a marked region makes it white, on its own drawing only.
    m.AlternaRegiao(Lado::Costas, 4);
    EXPECT_EQ(m.estado(Lado::Costas, 4), Estado::Livre);
    EXPECT_EQ(m.estado(Lado::Frente, 4), Estado::Marcada);
    // A code outside 1 to 110 paints nothing.
    m.MarcaRegiaoMapaCorporal(111);
    m.MarcaRegiaoMapaCorporal(0);
    m.LimpaMapaCorporal();
    for (int c = 1; c <= 110; ++c) {
        EXPECT_EQ(m.estado(Lado::Frente, c), Estado::Livre);
        EXPECT_EQ(m.estado(Lado::Costas, c), Estado::Livre);
    }
}

TEST(MapaCorporal, PicturesShowTheStatesInTheirColours)
{
    TMapaCorporal m;
    m.MarcaRegiaoMapaCorporal(34);
    m.MarcaRegiaoMapaCorporal(99);
    m.DestacaRegiao(99);
    const QImage frente = m.Image1->imagem();
    const QImage costas = m.Image2->imagem();
    EXPECT_EQ(frente.size(), QSize(261, 468));
    EXPECT_EQ(costas.size(), QSize(290, 466));
    EXPECT_EQ(QColor(frente.pixel(172, 189)), QColor(250, 171, 192));
    EXPECT_EQ(QColor(costas.pixel(134, 229)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(frente.pixel(141, 126)), QColor(Qt::white));
}

TEST(MapaCorporal, AClickOnTheDrawingTellsTheRegionUnlessReadOnly)
{
    TMapaCorporal m;
    m.resize(360, 520);
    m.show();
    QSignalSpy spy(&m, &TMapaCorporal::regiaoClicada);
    QTest::mouseClick(m.Image1, Qt::LeftButton, {}, m.Image1->paraWidget(QPointF(172, 189)).toPoint());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 34);
    EXPECT_EQ(spy.at(0).at(1).value<Lado>(), Lado::Frente);
    // Outside the body: nothing.
    QTest::mouseClick(m.Image1, Qt::LeftButton, {}, m.Image1->paraWidget(QPointF(250, 10)).toPoint());
    EXPECT_EQ(spy.count(), 1);
    m.PageControl3->setCurrentWidget(m.Image2);
    QTest::mouseClick(m.Image2, Qt::LeftButton, {}, m.Image2->paraWidget(QPointF(107, 206)).toPoint());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 98);
    m.setSomenteLeitura(true);
    QTest::mouseClick(m.Image2, Qt::LeftButton, {}, m.Image2->paraWidget(QPointF(107, 206)).toPoint());
    EXPECT_EQ(spy.count(), 2);
}

}  // namespace
