#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include "platform/ui/NomesControles.h"

namespace {

// A window with a panel, a frame of its own names and two controls of one
// name and different kinds.
struct NomesControlesJanela {
    QWidget janela;
    QWidget* painel = new QWidget(&janela);
    QFrame* quadro = new QFrame(&janela);
    QPushButton* botao = new QPushButton(painel);
    QLabel* rotulo = new QLabel(painel);
    QCheckBox* doQuadro = new QCheckBox(quadro);
    QCheckBox* daJanela = new QCheckBox(painel);

    NomesControlesJanela()
    {
        painel->setObjectName(QStringLiteral("Panel1"));
        quadro->setObjectName(QStringLiteral("Quadro"));
        botao->setObjectName(QStringLiteral("Button1"));
        rotulo->setObjectName(QStringLiteral("Button1"));
        doQuadro->setObjectName(QStringLiteral("CheckBox1"));
        daJanela->setObjectName(QStringLiteral("CheckBox1"));
        ui::marcaEscopoProprio(quadro);
    }
};

TEST(MapaControles, AnswersAsTheTreeWalk)
{
    NomesControlesJanela j;
    ui::MapaControles mapa(&j.janela);
    // The kind chooses among controls of one name; a frame of its own names is not searched.
    EXPECT_EQ(mapa.procura(QStringLiteral("Button1"), QPushButton::staticMetaObject), j.botao);
    EXPECT_EQ(mapa.procura(QStringLiteral("Button1"), QLabel::staticMetaObject), j.rotulo);
    EXPECT_EQ(mapa.procura(QStringLiteral("Button1"), QWidget::staticMetaObject), j.botao);
    EXPECT_EQ(mapa.procura(QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject), j.daJanela);
    EXPECT_EQ(mapa.procura(QStringLiteral("Panel1"), QPushButton::staticMetaObject), nullptr);
    EXPECT_EQ(mapa.procura(QStringLiteral("Nenhum"), QWidget::staticMetaObject), nullptr);
    for (const char* nome : {"Button1", "CheckBox1", "Panel1", "Quadro"})
        EXPECT_EQ(mapa.procura(QLatin1String(nome), QWidget::staticMetaObject),
                  ui::controlePorNome(&j.janela, QLatin1String(nome), QWidget::staticMetaObject))
            << nome;
}

TEST(MapaControles, FollowsControlsMadeRenamedAndGone)
{
    NomesControlesJanela j;
    ui::MapaControles mapa(&j.janela);
    ASSERT_EQ(mapa.procura(QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject), j.daJanela);
    // Made after the names were read.
    auto* novo = new QPushButton(j.painel);
    novo->setObjectName(QStringLiteral("Novo"));
    EXPECT_EQ(mapa.procura(QStringLiteral("Novo"), QPushButton::staticMetaObject), novo);
    // Renamed: no longer answers to its old name.
    j.daJanela->setObjectName(QStringLiteral("Outro"));
    EXPECT_EQ(mapa.procura(QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject), nullptr);
    EXPECT_EQ(mapa.procura(QStringLiteral("Outro"), QCheckBox::staticMetaObject), j.daJanela);
    // Gone, and another made in its place.
    delete novo;
    EXPECT_EQ(mapa.procura(QStringLiteral("Novo"), QPushButton::staticMetaObject), nullptr);
    auto* outroNovo = new QPushButton(&j.janela);
    outroNovo->setObjectName(QStringLiteral("Novo"));
    EXPECT_EQ(mapa.procura(QStringLiteral("Novo"), QPushButton::staticMetaObject), outroNovo);
}

}  // namespace
