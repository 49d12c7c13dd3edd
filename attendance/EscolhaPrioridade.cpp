/*
 * Binds a group of radio buttons to the PRIORIDADE field of the shared CPS1 row. Showing the
 * dialog runs FormShow, which puts the row in edit and checks the stored group under m_lendo, so
 * that reading does not write back. A later click, or escolhe, goes through DBRadioGroup1Change,
 * which writes the field. The extra panel is visible for group "8".
 */
#include "attendance/EscolhaPrioridade.h"

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_EscolhaPrioridade.h"

TEscolhaPrioridade::TEscolhaPrioridade(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::EscolhaPrioridade>())
{
    m_ui->setupUi(this);
    DBRadioGroup1 = m_ui->DBRadioGroup1;
    PanelOutros = m_ui->PanelOutros;
    DBMemo1 = m_ui->DBMemo1;
    BitBtn1 = m_ui->BitBtn1;
    // Qt's own exclusivity works among buttons of one parent; the group keeps a single choice
    // wherever the buttons sit.
    auto* grupo = new QButtonGroup(this);
    for (QRadioButton* b : DBRadioGroup1->findChildren<QRadioButton*>()) {
        grupo->addButton(b);
        connect(b, &QRadioButton::toggled, this, [this](bool marcado) {
            // A change of choice also fires toggled for the button turned off; testing marcado
            // leaves one write per choice.
            if (marcado && !m_lendo) ui::runGuarded([this] { DBRadioGroup1Change(); });
        });
    }
    PanelOutros->setVisible(false);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because the header only forward-declares the Ui class, which unique_ptr must see
// complete to delete.
TEscolhaPrioridade::~TEscolhaPrioridade() = default;

QString TEscolhaPrioridade::grupoPorIdade(int idade)
{
    // The order matters: 85 also passes the test for 60. Ages 13 to 59 fall through to the empty
    // text.
    if (idade >= 80) return QStringLiteral("0");
    if (idade >= 60) return QStringLiteral("1");
    if (idade <= 12) return QStringLiteral("2");
    return QString();
}

QRadioButton* TEscolhaPrioridade::botaoDoValor(const QString& valor) const
{
    if (valor.isEmpty()) return nullptr;
    for (QRadioButton* b : DBRadioGroup1->findChildren<QRadioButton*>())
        if (b->property("valorPrioridade").toString() == valor) return b;
    return nullptr;
}

QString TEscolhaPrioridade::valorEscolhido() const
{
    for (QRadioButton* b : DBRadioGroup1->findChildren<QRadioButton*>())
        if (b->isChecked()) return b->property("valorPrioridade").toString();
    return QString();
}

void TEscolhaPrioridade::escolhe(const QString& valor)
{
    QRadioButton* b = botaoDoValor(valor);
    if (b) {
        b->setChecked(true);  // the toggle writes the field
        // Setting a button that is already checked emits no toggled, so the direct call covers
        // that case; after a real toggle it finds the field equal and writes nothing.
        DBRadioGroup1Change();
    }
}

void TEscolhaPrioridade::FormShow()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active()) return;
    // A row being inserted is already writable, and an empty dataset is left alone.
    if (c->state() == db::State::Browse && !c->isEmpty()) c->edit();
    // Show the stored group without writing it back.
    m_lendo = true;
    const QString atual = regra::tx(c, "PRIORIDADE").trimmed();
    const QList<QRadioButton*> botoes = DBRadioGroup1->findChildren<QRadioButton*>();
    ui::showChoice(QList<QAbstractButton*>(botoes.begin(), botoes.end()), botaoDoValor(atual));
    m_lendo = false;
    PanelOutros->setVisible(atual == QLatin1String("8"));
}

void TEscolhaPrioridade::DBRadioGroup1Change()
{
    const QString valor = valorEscolhido();
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Outside edit or insert the choice changes the panel but not the field.
    if (c->active() && (c->state() == db::State::Edit || c->state() == db::State::Insert) &&
        regra::tx(c, "PRIORIDADE") != valor)
        regra::poe(c, "PRIORIDADE", valor);
    PanelOutros->setVisible(valor == QLatin1String("8"));
}

void TEscolhaPrioridade::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormShow(); });
}
