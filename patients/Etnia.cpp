/*
 * Lets the user choose or clear the ethnicity of the current patient and writes the choice into
 * the shared patient dataset. The list is read again whenever the dialog is shown, and choosing
 * and clearing both go through one method that puts the row into edit when needed. Nothing is
 * posted here, so saving or cancelling is left to whoever owns the edit.
 */
#include "patients/Etnia.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <memory>

#include "data/Acessos.h"
#include "data/DadosPacientes.h"
#include "data/UtilJanelas.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Etnia.h"

namespace {

// QPointer turns null when the dialog is destroyed, so the next call of Etnia() builds a new one.
QPointer<TEtnia> etniaInstancia;

}  // namespace

TEtnia* Etnia()
{
    if (!etniaInstancia) etniaInstancia = new TEtnia;
    return etniaInstancia;
}

TEtnia::TEtnia(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TEtnia>())
{
    m_ui->setupUi(this);
    DBLookupComboBox1 = m_ui->DBLookupComboBox1;
    DBEdit1 = m_ui->DBEdit1;
    LimpaCampo = m_ui->LimpaCampo;
    BitBtn1 = m_ui->BitBtn1;

    // The picture is optional: a file that fails to load is logged and the button still works.
    if (ExisteFigura(QStringLiteral("lixeira1.bmp"))) {
        try {
            LimpaCampo->setIcon(FiguraBotao(QStringLiteral("lixeira1.bmp")));
        } catch (...) {
            os::logSwallowed("TEtnia");
        }
    }
    DBEdit1->setDataSource(DadosPacientes()->xPaciente);
    DBEdit1->setDataField(QStringLiteral("ETNIA"));
    DBEdit1->setReadOnly(true);

    qEtnia = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    qEtnia->setSql(QStringList{QStringLiteral("select ETNIA_ID, NOME from ETNIA"), QStringLiteral("order by NOME asc")});

    // Qt emits activated for a user's choice only, so selecting an entry in carregaLista does not
    // write to the patient.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this](int i) { ui::runGuarded([this, i] { escolhe(i); }); });
    connect(LimpaCampo, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { limpa(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        qEtnia->close();
        accept();
    });
    ui::runGuarded([this] { carregaLista(); });
}

TEtnia::~TEtnia() = default;

void TEtnia::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { carregaLista(); });
}

void TEtnia::carregaLista()
{
    qEtnia->close();
    qEtnia->open();
    DBLookupComboBox1->clear();
    // Each entry carries its id as text, the form in which the stored value is looked up below; an
    // id not in the list gives -1, no selection.
    for (qEtnia->first(); !qEtnia->eof(); qEtnia->next())
        DBLookupComboBox1->addItem(qEtnia->fieldByName(QStringLiteral("NOME"))->asString(),
                                   qEtnia->fieldByName(QStringLiteral("ETNIA_ID"))->asString());
    // The list shows the stored ethnicity.
    const db::Field* f = DadosPacientes()->Paciente->active() ? DadosPacientes()->Paciente->findField(QStringLiteral("ETNIA")) : nullptr;
    DBLookupComboBox1->setCurrentIndex(f && !f->isNull() ? DBLookupComboBox1->findData(f->asString()) : -1);
}

// A row in browse needs the right to alter and is then put into edit; a row already being edited
// or inserted is written directly.
void TEtnia::poe(const QVariant& valor)
{
    db::DataSet* p = DadosPacientes()->Paciente;
    if (!p->active()) return;
    if (p->state() == db::State::Browse) {
        if (p->isEmpty()) return;
        ExigeDireito(this, "ALTERAR");
        p->edit();
    }
    p->fieldByName(QStringLiteral("ETNIA"))->setValue(valor);
}

void TEtnia::escolhe(int indice)
{
    if (indice < 0) return;
    poe(DBLookupComboBox1->itemData(indice));
}

void TEtnia::limpa()
{
    // A null value, not an empty text, clears the column. The list is reset after the write, so it
    // keeps its entry if the write throws.
    poe(QVariant());
    DBLookupComboBox1->setCurrentIndex(-1);
}
