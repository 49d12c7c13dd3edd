#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "platform/ui/ChoiceButtons.h"

namespace {

// The buttons a window shows one stored choice on, built as windows build
// them: three options valued "A", "B", "C" (property "valor") with ids 0,
// 1 and 2.
enum class Forma { GrupoRadios, RadiosSoltos, GrupoCaixas, CaixasSoltas };

struct Opcoes {
    std::unique_ptr<QWidget> pai = std::make_unique<QWidget>();
    QButtonGroup* grupo = nullptr;
    QList<QAbstractButton*> botoes;

    explicit Opcoes(Forma forma)
    {
        const bool radio = forma == Forma::GrupoRadios || forma == Forma::RadiosSoltos;
        if (forma == Forma::GrupoRadios || forma == Forma::GrupoCaixas) grupo = new QButtonGroup(pai.get());
        const char* valores[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            QAbstractButton* b = radio ? static_cast<QAbstractButton*>(new QRadioButton(pai.get()))
                                       : static_cast<QAbstractButton*>(new QCheckBox(pai.get()));
            b->setProperty("valor", QString::fromLatin1(valores[i]));
            if (grupo) grupo->addButton(b, i);
            botoes << b;
        }
    }
    // The index of the only button checked; -1 for none, -2 for more.
    int marcado() const
    {
        int achado = -1;
        for (int i = 0; i < botoes.size(); ++i)
            if (botoes[i]->isChecked()) achado = achado == -1 ? i : -2;
        return achado;
    }
};

}  // namespace

// Rows shown one after the other, as a grid's moves show them: a row with a
// choice, then a null one, one the buttons do not hold, an empty text, and
// back. Each row shows its own choice or none, whatever the row before had.
TEST(ChoiceButtons, EachRowShowsItsOwnChoiceOrNone)
{
    const struct {
        QVariant valor;
        int porValor;   // the button checked by "valor"; -1 none
        int porId;      // the button checked by id; -1 none
    } linhas[] = {
        {QVariant(QStringLiteral("B")), 1, -1},
        {QVariant(), -1, -1},                        // null after a checked row
        {QVariant(QStringLiteral("C")), 2, -1},
        {QVariant(QStringLiteral("Z")), -1, -1},     // a value no button holds
        {QVariant(QStringLiteral("A")), 0, -1},
        {QVariant(QString()), -1, -1},               // an empty text
        {QVariant(1), -1, 1},
        {QVariant(QMetaType::fromType<int>()), -1, -1},   // a null number: not id 0
        {QVariant(2), -1, 2},
        {QVariant(99), -1, -1},                      // an id the group does not hold
        {QVariant(0), -1, 0},
        {QVariant(QStringLiteral(" 2 ")), -1, 2},    // a padded CHAR
        {QVariant(QStringLiteral("x")), -1, -1},     // not a number
        {QVariant(QStringLiteral("B")), 1, -1},
    };
    for (Forma forma : {Forma::GrupoRadios, Forma::RadiosSoltos, Forma::GrupoCaixas, Forma::CaixasSoltas}) {
        SCOPED_TRACE(static_cast<int>(forma));
        Opcoes porValor(forma);
        Opcoes porId(forma);
        // Both start on a checked row.
        porValor.botoes[2]->setChecked(true);
        porId.botoes[2]->setChecked(true);
        for (const auto& l : linhas) {
            SCOPED_TRACE((l.valor.toString() + (l.valor.isNull() ? QStringLiteral("(null)") : QString())).toStdString());
            ui::showChoiceOf(porValor.botoes, l.valor);
            EXPECT_EQ(porValor.marcado(), l.porValor);
            if (porId.grupo) {
                ui::showChoiceById(porId.grupo, l.valor);
                EXPECT_EQ(porId.marcado(), l.porId);
            }
        }
        // The group stays as the window made it.
        if (porValor.grupo) {
            EXPECT_EQ(porValor.grupo->exclusive(), true);
            // The user's click still checks one alone.
            porValor.botoes[0]->click();
            porValor.botoes[1]->click();
            EXPECT_EQ(porValor.marcado(), 1);
        }
        if (forma == Forma::RadiosSoltos) {
            for (QAbstractButton* b : porValor.botoes) EXPECT_TRUE(b->autoExclusive());
            porValor.botoes[0]->click();
            porValor.botoes[2]->click();
            EXPECT_EQ(porValor.marcado(), 2);
        }
    }
}

// Shown quietly, the buttons tell no toggle (a window's toggle handlers write
// the field; showing a row must not), yet the choice is shown all the same.
TEST(ChoiceButtons, AQuietShowTellsNoToggle)
{
    for (Forma forma : {Forma::GrupoRadios, Forma::RadiosSoltos}) {
        SCOPED_TRACE(static_cast<int>(forma));
        Opcoes o(forma);
        int toques = 0;
        for (QAbstractButton* b : o.botoes) QObject::connect(b, &QAbstractButton::toggled, [&toques] { ++toques; });
        ui::showChoiceOf(o.botoes, QStringLiteral("A"), "valor", true);
        ui::showChoiceOf(o.botoes, QStringLiteral("C"), "valor", true);
        EXPECT_EQ(o.marcado(), 2);
        ui::showChoiceOf(o.botoes, QVariant(), "valor", true);
        EXPECT_EQ(o.marcado(), -1);
        EXPECT_EQ(toques, 0);
        // Not quiet, each change is told.
        ui::showChoiceOf(o.botoes, QStringLiteral("B"));
        EXPECT_EQ(toques, 1);
    }
}
