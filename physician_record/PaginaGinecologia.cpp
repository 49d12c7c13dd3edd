/*
 * Fills and prints the gynaecology record that the base page keeps in Registro. Ticking the
 * prenatal box derives DPP and SEMANAS from DUM, and only while the record is being edited.
 * Printing goes the other way: the record is saved first, then the sheet is built from the row's
 * INDICE rather than from what is on the screen.
 */
#include "physician_record/PaginaGinecologia.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "physician_record/RelAtendimentoGinecologia.h"
#include "physician_record/RegrasEspecialidades.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_PaginaGinecologia.h"

TPaginaGinecologia::TPaginaGinecologia(QWidget* parent)
    : TPaginaRegistro({QStringLiteral("REL_MED_GINECOLOGIA"), QStringLiteral("GEN_REL_MED_GINECOLOGIA"), QStringLiteral("USER1"),
                       QStringLiteral("DATAUSER1"), QStringLiteral("USER2"), QStringLiteral("DATAUSER2"), {}},
                      parent),
      m_ui(std::make_unique<Ui::TPaginaGinecologia>())
{
    m_ui->setupUi(this);
    for (const char* c : {"DUM", "DPP"}) {
        db::Field* f = Registro->addField(QString::fromLatin1(c));
        f->displayFormat = QStringLiteral("dd/MM/yyyy");
        f->editMask = QStringLiteral("!99/99/0000;1;_");
    }
    montaPagina(m_ui->bbIncluirGinecologia, m_ui->bbAlterarGinecologia, m_ui->bbSalvarGinecologia, m_ui->bbCancelarGinecologia);
    // The button is still handed to montaPagina and only hidden afterwards, so the binding has all
    // four buttons.
    m_ui->bbCancelarGinecologia->hide();
    // Connected after the page's own binding, so the box's value is written first.
    connect(m_ui->w_PRE_NATAL, &QCheckBox::clicked, this, ui::guarded([this] { DBCheckBox19Click(); }));
    connect(m_ui->bbImprimirGinecologia, &QPushButton::clicked, this, ui::guarded([this] { bbImprimirGinecologiaClick(); }));
}

TPaginaGinecologia::~TPaginaGinecologia() = default;

void TPaginaGinecologia::DBCheckBox19Click()
{
    // Unticking leaves DPP and SEMANAS as they are. QCheckBox::clicked comes from the user and not
    // from setChecked, so showing another record does not set off the calculation.
    if (!m_ui->w_PRE_NATAL->isChecked()) return;
    if (!Registro->active() || Registro->state() == db::State::Browse) return;
    // The last menstruation typed but not yet left is taken as typed.
    m_ui->w_DUM->commit();
    const QDate dum = regra::data(Registro, "DUM").date();
    // Without the last menstruation there is nothing to work out.
    if (!dum.isValid()) return;
    regra::poe(Registro, "DPP", especialidades::DataProvavelParto(dum));
    // The weeks are counted up to the moment of the tick and stored as a number, so this value
    // does not grow by itself on later days.
    regra::poe(Registro, "SEMANAS", especialidades::SemanasGestacao(dum, QDateTime::currentDateTime()));
}

void TPaginaGinecologia::bbImprimirGinecologiaClick()
{
    if (!Registro->active() || Registro->isEmpty()) return;
    // The print reads the stored record: a change being written is saved first.
    grava();
    // Tested again because the save may change what Registro holds; INDICE is the key the sheet is
    // built from.
    if (Registro->isEmpty() || regra::nulo(Registro, "INDICE")) return;
    const report::Document doc = fichasesp::RelAtendimentoGinecologia(regra::inteiro(Registro, "INDICE"));
    if (mostraImpressao) mostraImpressao(doc);
    else receita::mostra(doc, false);
}
