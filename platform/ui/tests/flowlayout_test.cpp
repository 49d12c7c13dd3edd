// A wrapping bar: its buttons keep their order and size, go on to the next
// row when the bar is narrower than their sum, and a bar moved into it from
// a box layout keeps every item and its place in the parent layout.
#include <gtest/gtest.h>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
#include <vector>

#include "platform/ui/FlowLayout.h"

namespace {

struct JanelaFluxo {
    QWidget janela;
    std::vector<QPushButton*> botoes;
    ui::FlowLayout* fluxo = nullptr;
    JanelaFluxo()
    {
        auto* raiz = new QVBoxLayout(&janela);
        auto* barra = new QHBoxLayout;
        barra->setObjectName(QStringLiteral("barra"));
        barra->setSpacing(4);
        for (int i = 0; i < 5; ++i) {
            auto* b = new QPushButton(&janela);
            b->setFixedSize(100, 20);
            barra->addWidget(b);
            botoes.push_back(b);
        }
        barra->addStretch(1);
        raiz->addLayout(barra);
        auto* abaixo = new QWidget(&janela);
        abaixo->setObjectName(QStringLiteral("abaixo"));
        abaixo->setMinimumHeight(50);
        raiz->addWidget(abaixo);
        fluxo = ui::wrapBar(barra);
    }
};

}  // namespace

TEST(FlowLayout, ABarWrapsWhenNarrowerThanItsButtons)
{
    JanelaFluxo j;
    EXPECT_EQ(j.fluxo->objectName(), QStringLiteral("barra"));
    EXPECT_EQ(j.fluxo->count(), 6);   // the five buttons and the stretch
    // As narrow as its widest button; in one row when there is room.
    EXPECT_EQ(j.fluxo->minimumSize().width(), 100);
    EXPECT_EQ(j.fluxo->sizeHint(), QSize(5 * 100 + 4 * 4, 20));
    const struct {
        int largura;
        int linhas;
    } casos[] = {{600, 1}, {516, 1}, {515, 2}, {308, 2}, {307, 3}, {100, 5}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.largura);
        EXPECT_EQ(j.fluxo->heightForWidth(c.largura), c.linhas * 20 + (c.linhas - 1) * 4);
        j.fluxo->setGeometry(QRect(0, 0, c.largura, j.fluxo->heightForWidth(c.largura)));
        int linhas = 1;
        for (size_t i = 0; i < j.botoes.size(); ++i) {
            const QRect g = j.botoes[i]->geometry();
            EXPECT_EQ(g.size(), QSize(100, 20));
            EXPECT_LE(g.right(), std::max(c.largura, 100) - 1);
            if (i > 0 && g.top() > j.botoes[i - 1]->geometry().top()) ++linhas;
            if (i > 0 && g.top() == j.botoes[i - 1]->geometry().top()) EXPECT_EQ(g.left(), j.botoes[i - 1]->geometry().right() + 5);
        }
        EXPECT_EQ(linhas, c.linhas);
    }
    // The window made narrow keeps the widget below the bar under its last row.
    j.janela.resize(240, 200);
    j.janela.show();
    j.janela.layout()->activate();
    const QWidget* abaixo = j.janela.findChild<QWidget*>(QStringLiteral("abaixo"));
    EXPECT_GT(abaixo->geometry().top(), j.botoes.back()->geometry().bottom());
    EXPECT_LE(j.janela.minimumSizeHint().width(), 130);
}
