// A record bar's buttons kept to the width of their arrows ("|<" in 36 px)
// take a glyph beside the text and still show the text whole; a button whose
// width was not limited keeps it so.
#include <gtest/gtest.h>

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>
#include <vector>

#include "platform/ui/ButtonGlyph.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

using tav::test::s;

namespace {

QIcon glifo()
{
    QPixmap p(16, 16);
    p.fill(QColor(0, 0, 128));
    return QIcon(p);
}

// The navigator of the record windows: four arrows of 36 px and an "Incluir".
struct Barra {
    QWidget janela;
    std::vector<QAbstractButton*> botoes;
    explicit Barra(bool ferramentas = false)
    {
        auto* barra = new QHBoxLayout(&janela);
        for (const char* t : {"|<", "<", ">", ">|"}) {
            QAbstractButton* b = nullptr;
            if (ferramentas) {
                auto* f = new QToolButton(&janela);
                f->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                f->setMaximumWidth(24);
                b = f;
            } else {
                b = new QPushButton(&janela);
                b->setMaximumWidth(36);
            }
            b->setObjectName(QLatin1String(t));
            b->setText(QLatin1String(t));
            barra->addWidget(b);
            botoes.push_back(b);
        }
        auto* incluir = new QPushButton(QStringLiteral("Incluir"), &janela);
        incluir->setObjectName(QStringLiteral("Incluir"));
        barra->addWidget(incluir);
        botoes.push_back(incluir);
        barra->addStretch(1);
    }
    QStringList mostra()
    {
        janela.resize(900, 40);
        janela.show();
        QApplication::processEvents();
        return tav::test::cortados(&janela);
    }
};

TEST(BotaoComFigura, ASetaCabeInteiraAoLadoDaFigura)
{
    for (const bool ferramentas : {false, true}) {
        // The glyph put as the bare picture: the arrows beside it are cut.
        Barra antes(ferramentas);
        for (QAbstractButton* b : antes.botoes) b->setIcon(glifo());
        EXPECT_FALSE(antes.mostra().filter(QStringLiteral("|<:")).isEmpty()) << ferramentas;

        Barra barra(ferramentas);
        for (QAbstractButton* b : barra.botoes) ui::setGlyph(b, glifo());
        EXPECT_EQ(s(barra.mostra().join(QLatin1Char('\n'))), "") << ferramentas;
        for (QAbstractButton* b : barra.botoes) EXPECT_FALSE(b->icon().isNull());
        // Not wider than the text and the glyph need: the bar stays a bar of arrows.
        EXPECT_LT(barra.botoes[0]->width(), 80) << ferramentas;
        // The button of no limit has none still.
        EXPECT_EQ(barra.botoes[4]->maximumWidth(), QWIDGETSIZE_MAX);
    }
}

}  // namespace
