#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ui/KeptPlace.h"

namespace {

// A grid that counts the times it lays its panel out.
struct KeptPlaceGrade : QGridLayout {
    using QGridLayout::QGridLayout;
    int vezes = 0;
    void setGeometry(const QRect& r) override
    {
        ++vezes;
        QGridLayout::setGeometry(r);
    }
};

struct KeptPlacePainel {
    QWidget janela;
    KeptPlaceGrade* grade = new KeptPlaceGrade(&janela);
    QLabel* rotulos[6] = {};
    QLineEdit* campo = new QLineEdit;

    KeptPlacePainel()
    {
        for (int i = 0; i < 6; ++i) {
            rotulos[i] = new QLabel(QStringLiteral("Rótulo %1").arg(i));
            grade->addWidget(rotulos[i], i / 3, i % 3);
        }
        campo->setObjectName(QStringLiteral("w_Campo"));
        grade->addWidget(campo, 2, 1);
        janela.resize(500, 200);
    }
    void mostra()
    {
        janela.show();
        QApplication::processEvents();
    }
    static void eventos()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
};

}  // namespace

TEST(KeptPlace, ShowingOrHidingAHeldControlLaysNothingOutAndMovesNothing)
{
    KeptPlacePainel p;
    ui::KeptPlace* lugar = ui::KeptPlace::hold(p.rotulos[4]);
    ASSERT_NE(lugar, nullptr);
    p.mostra();
    EXPECT_EQ(p.rotulos[4]->geometry(), lugar->rect());
    const QRect vizinho = p.rotulos[5]->geometry(), onde = lugar->geometry();
    const int antes = p.grade->vezes;
    for (int i = 0; i < 3; ++i) {
        p.rotulos[4]->hide();
        KeptPlacePainel::eventos();
        EXPECT_FALSE(p.rotulos[4]->isVisible());
        p.rotulos[4]->show();
        KeptPlacePainel::eventos();
        EXPECT_TRUE(p.rotulos[4]->isVisible());
    }
    EXPECT_EQ(p.grade->vezes, antes);
    EXPECT_EQ(lugar->geometry(), onde);
    EXPECT_EQ(p.rotulos[5]->geometry(), vizinho);
    // A control the panel holds itself makes it lay out on each show and hide.
    p.rotulos[3]->hide();
    KeptPlacePainel::eventos();
    EXPECT_GT(p.grade->vezes, antes);
}

// Each event posted to a widget wakes the event loop once; a row that shows,
// hides and retitles a dozen held controls would post a dozen.
TEST(KeptPlace, AHeldControlsChangesPostNothingToItsPlace)
{
    KeptPlacePainel p;
    ui::KeptPlace* lugar = ui::KeptPlace::hold(p.rotulos[2]);
    ASSERT_NE(lugar, nullptr);
    p.mostra();
    KeptPlacePainel::eventos();
    struct Conta : QObject {
        int pedidos = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::LayoutRequest) ++pedidos;
            return false;
        }
    } conta;
    lugar->installEventFilter(&conta);
    p.rotulos[2]->hide();
    p.rotulos[2]->show();
    p.rotulos[2]->setText(QStringLiteral("Outro texto, mais longo que o de antes"));
    KeptPlacePainel::eventos();
    EXPECT_EQ(conta.pedidos, 0);
    // The longer text still widened the place.
    EXPECT_GE(lugar->width(), p.rotulos[2]->sizeHint().width());
    EXPECT_EQ(p.rotulos[2]->geometry(), lugar->rect());
}

TEST(KeptPlace, TheControlsOwnSizesStillReachThePanelInSightOrNot)
{
    KeptPlacePainel p;
    ui::KeptPlace* lugar = ui::KeptPlace::hold(p.rotulos[1]);
    ASSERT_NE(lugar, nullptr);
    p.mostra();
    const int largura = lugar->width();
    // A longer text: the place widens and the control fills it.
    p.rotulos[1]->setText(QStringLiteral("Um texto bem mais longo que o primeiro, mais largo que a coluna inteira do painel onde ele está"));
    KeptPlacePainel::eventos();
    EXPECT_GT(lugar->width(), largura);
    EXPECT_GE(lugar->width(), p.rotulos[1]->sizeHint().width());
    EXPECT_EQ(p.rotulos[1]->geometry(), lugar->rect());
    const int longo = p.rotulos[1]->sizeHint().width();
    // Changed while the panel is out of sight: taken when it shows again
    // (the panel no longer needs the long text's width).
    p.janela.hide();
    p.rotulos[1]->setText(QStringLiteral("Curto"));
    p.mostra();
    KeptPlacePainel::eventos();
    EXPECT_LT(p.janela.minimumSizeHint().width(), longo);
    EXPECT_EQ(p.rotulos[1]->geometry(), lugar->rect());
    // A limit set on the control holds for its place.
    p.rotulos[1]->setMaximumWidth(20);
    KeptPlacePainel::eventos();
    EXPECT_LE(lugar->width(), 20);
}

TEST(KeptPlace, TheControlKeepsItsCellNameAndVisibility)
{
    KeptPlacePainel p;
    p.rotulos[2]->hide();
    ui::KeptPlace* oculto = ui::KeptPlace::hold(p.rotulos[2]);
    ui::KeptPlace* campo = ui::KeptPlace::hold(p.campo);
    ASSERT_TRUE(oculto && campo);
    // Held twice, it is the same place.
    EXPECT_EQ(ui::KeptPlace::hold(p.campo), campo);
    EXPECT_EQ(ui::KeptPlace::of(p.campo), campo);
    EXPECT_EQ(ui::KeptPlace::of(p.rotulos[0]), nullptr);
    p.mostra();
    int linha = -1, coluna = -1, linhas = 0, colunas = 0;
    p.grade->getItemPosition(p.grade->indexOf(campo), &linha, &coluna, &linhas, &colunas);
    EXPECT_EQ(linha, 2);
    EXPECT_EQ(coluna, 1);
    EXPECT_EQ(p.janela.findChild<QLineEdit*>(QStringLiteral("w_Campo")), p.campo);
    EXPECT_EQ(p.campo->window(), &p.janela);
    EXPECT_TRUE(p.campo->isVisible());
    EXPECT_TRUE(p.rotulos[2]->isHidden());
    EXPECT_TRUE(oculto->isVisible());
    // The hidden one keeps its room: the place is as wide as its text.
    EXPECT_GE(oculto->width(), p.rotulos[2]->sizeHint().width());
    // A control in no layout, or a window, is not held.
    QLabel solto(&p.janela);
    EXPECT_EQ(ui::KeptPlace::hold(&solto), nullptr);
    EXPECT_EQ(solto.parentWidget(), &p.janela);
    EXPECT_EQ(ui::KeptPlace::hold(&p.janela), nullptr);
}

// Texts that follow the record: a change the panel's layout would not use
// lays nothing out; a caption kept at its largest moves nothing when shorter.
TEST(KeptPlace, OnlyASizeTheLayoutUsesReachesThePanel)
{
    KeptPlacePainel p;
    // Its width is the layout's to give (a name beside a code).
    p.rotulos[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::KeptPlace* nome = ui::KeptPlace::hold(p.rotulos[0]);
    ui::KeptPlace* legenda = ui::KeptPlace::hold(p.rotulos[2], ui::KeptPlace::Size::Largest);
    ASSERT_TRUE(nome && legenda);
    p.rotulos[2]->setText(QStringLiteral("Consultório: 12"));
    p.mostra();
    const QRect ondeLegenda = legenda->geometry();
    int antes = p.grade->vezes;
    for (const char* texto : {"JOSE", "MARIA APARECIDA DOS SANTOS", "ANA"}) {
        p.rotulos[0]->setText(QString::fromUtf8(texto));
        KeptPlacePainel::eventos();
    }
    for (const char* texto : {"", "Consultório: 7", "Consultório: 12"}) {
        p.rotulos[2]->setText(QString::fromUtf8(texto));
        KeptPlacePainel::eventos();
    }
    EXPECT_EQ(p.grade->vezes, antes);
    EXPECT_EQ(legenda->geometry(), ondeLegenda);
    // Longer than any before: the caption's place widens once.
    p.rotulos[2]->setText(QStringLiteral("Consultório: 12 - Ala Norte, segundo andar do bloco cirúrgico"));
    KeptPlacePainel::eventos();
    EXPECT_GT(p.grade->vezes, antes);
    EXPECT_GE(legenda->width(), p.rotulos[2]->sizeHint().width());
    antes = p.grade->vezes;
    p.rotulos[2]->setText(QStringLiteral("Consultório: 3"));
    KeptPlacePainel::eventos();
    EXPECT_EQ(p.grade->vezes, antes);
}

// A group box's place keeps what its title measured: its minimum size must
// still be the box's own after every change of title, font, frame or
// contents, whichever of title and contents is the wider or taller.
TEST(KeptPlace, AGroupBoxsPlaceHasTheBoxsOwnMinimumAfterEveryChange)
{
    QWidget janela;
    auto* grade = new QGridLayout(&janela);
    auto* caixa = new QGroupBox(QStringLiteral("Guia"));
    auto* dentro = new QVBoxLayout(caixa);
    auto* largo = new QLabel(QStringLiteral("Um conteúdo bem mais largo que o título da caixa"));
    auto* curto = new QLabel(QStringLiteral("x"));
    dentro->addWidget(largo);
    dentro->addWidget(curto);
    grade->addWidget(caixa, 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Vizinho")), 0, 1);
    ui::KeptPlace* lugar = ui::KeptPlace::hold(caixa);
    ASSERT_NE(lugar, nullptr);
    janela.show();
    QApplication::processEvents();
    struct Passo {
        const char* nome;
        std::function<void()> muda;
    };
    const Passo passos[] = {
        {"conteúdo mais largo que o título", [] {}},
        // The title was no wider than the contents: it must be measured now.
        {"conteúdo mais estreito que o título", [&] { largo->hide(); }},
        {"conteúdo largo de novo", [&] { largo->show(); }},
        {"título mais largo que o conteúdo", [&] { caixa->setTitle(QStringLiteral("Dados da guia da operadora e do atendimento, título longo")); }},
        {"conteúdo estreito sob o título largo", [&] { largo->hide(); }},
        {"conteúdo mais alto", [&] { curto->setText(QStringLiteral("1\n2\n3\n4")); }},
        {"fonte maior", [&] { QFont f = caixa->font(); f.setPointSize(f.pointSize() * 3); caixa->setFont(f); }},
        {"conteúdo baixo", [&] { curto->setText(QStringLiteral("x")); }},
        {"com marcação", [&] { caixa->setCheckable(true); }},
        {"título curto", [&] { caixa->setTitle(QStringLiteral("G")); }},
        {"sem conteúdo à vista", [&] { curto->hide(); }},
    };
    for (const Passo& passo : passos) {
        passo.muda();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(lugar->minimumSizeHint(), caixa->minimumSizeHint()) << passo.nome;
        EXPECT_EQ(lugar->sizeHint(), caixa->sizeHint()) << passo.nome;
    }
}

// A wrapped name beside its code, its width the layout's to give (the
// attendance's procedure and CID): the row takes the lines the name wraps
// on at the width it has, and only a text on another count of lines there
// lays the panel out again.
TEST(KeptPlace, AWrappedNameTakesTheLinesItWrapsOnAndLaysOutOnlyWhenTheirCountChanges)
{
    QWidget janela;
    auto* grade = new KeptPlaceGrade(&janela);
    auto* linha = new QHBoxLayout;
    auto* codigo = new QLineEdit(QStringLiteral("04110920"));
    codigo->setMaximumWidth(80);
    auto* nome = new QLabel;
    nome->setWordWrap(true);
    nome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    linha->addWidget(codigo);
    linha->addWidget(nome, 1);
    grade->addWidget(new QLabel(QStringLiteral("Código")), 0, 0);
    grade->addLayout(linha, 0, 1);
    grade->addWidget(new QLineEdit, 1, 1);
    grade->setRowStretch(2, 1);
    ui::KeptPlace* lugar = ui::KeptPlace::hold(nome);
    ASSERT_NE(lugar, nullptr);
    nome->setText(QStringLiteral("CONSULTA"));
    janela.resize(400, 300);
    janela.show();
    KeptPlacePainel::eventos();
    QApplication::processEvents();
    const int umaLinha = lugar->height();
    const int largura = lugar->width();
    ASSERT_GT(largura, 100);
    const QFontMetrics fm = nome->fontMetrics();
    // The lines the text takes at the label's width, as it paints them.
    const auto linhas = [&] { return fm.boundingRect(QRect(0, 0, nome->contentsRect().width(), 100000), Qt::TextWordWrap, nome->text()).height(); };
    int antes = grade->vezes;
    // Names of one line there, short and long: nothing laid out.
    for (const char* texto : {"JOSE", "MARIA APARECIDA DOS SANTOS", "ANA"}) {
        nome->setText(QString::fromUtf8(texto));
        KeptPlacePainel::eventos();
        ASSERT_LE(fm.horizontalAdvance(nome->text()), largura) << texto;
    }
    EXPECT_EQ(grade->vezes, antes);
    EXPECT_EQ(lugar->height(), umaLinha);
    // A name of three lines and more: the row grows to hold them all, once.
    QString longo;
    while (fm.horizontalAdvance(longo) < 3 * largura) longo += QStringLiteral("ALBUQUERQUE CAVALCANTI WANDERLEY ");
    nome->setText(longo.trimmed());
    KeptPlacePainel::eventos();
    EXPECT_GT(grade->vezes, antes);
    EXPECT_GE(linhas(), 3 * fm.lineSpacing());
    EXPECT_GE(nome->contentsRect().height(), linhas());
    EXPECT_EQ(nome->geometry(), lugar->rect());
    EXPECT_GT(lugar->height(), umaLinha);
    // Another on as many lines: nothing laid out.
    antes = grade->vezes;
    const int alto = lugar->height();
    nome->setText(QString(longo.trimmed()).replace(QLatin1Char('W'), QLatin1Char('V')));
    KeptPlacePainel::eventos();
    ASSERT_EQ(nome->heightForWidth(largura), alto);
    EXPECT_EQ(grade->vezes, antes);
    // Back to one line: the row closes up again.
    nome->setText(QStringLiteral("ANA"));
    KeptPlacePainel::eventos();
    EXPECT_EQ(lugar->height(), umaLinha);
    // Narrower, the long name takes more lines, all of them shown.
    nome->setText(longo.trimmed());
    janela.resize(300, 300);
    KeptPlacePainel::eventos();
    QApplication::processEvents();
    EXPECT_LT(lugar->width(), largura);
    EXPECT_GE(nome->contentsRect().height(), linhas());
}
