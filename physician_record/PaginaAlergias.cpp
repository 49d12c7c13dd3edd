/*
 * Shows a patient's allergies in an editable grid and saves each change at once. Opening the list
 * binds the patient's code and reads the rows; the substance's name is not in them and is looked
 * up row by row in the stock database. A substance can be typed in the grid or picked in the
 * lookup, and both end in the PRINCIPIO field of the current row. After a post or a delete the
 * dataset's handlers commit, reopen the list and go back to a row by its key. The reopening reuses
 * the patient bound when the list was opened.
 */
#include "physician_record/PaginaAlergias.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta_Substancia.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// The shared patient's code, 0 when none is open.
int paginaAlergiasPaciente()
{
    // A closed dataset, an empty one and a null code all give 0, so callers have one value to test
    // for "no patient".
    db::DataSet* p = DadosPacientes() ? DadosPacientes()->Paciente : nullptr;
    if (!p || !p->active() || p->isEmpty()) return 0;
    db::Field* f = p->findField(QStringLiteral("CODIGOPAC"));
    return f && !f->isNull() ? f->asInteger() : 0;
}

// The substance's name in the stock database; empty when it is missing.
QString paginaAlergiasSubstancia(db::Field* principio)
{
    // Runs while a row's calculated fields are filled, so a missing connection or a null code
    // simply gives a blank name.
    TSGBD* s = SGBD();
    if (!s || !s->Almoxa || !principio || principio->isNull()) return QString();
    try {
        db::Query q(s->Almoxa, s->TransAlmoxa);
        q.setSql(QStringLiteral("SELECT SUB_DESC FROM SUBSTANCIAS WHERE SUB_CODIX = :SUB_CODIX"));
        q.setParam(QStringLiteral("SUB_CODIX"), principio->asInteger());
        q.open();
        return q.isEmpty() ? QString() : q.field(0)->asString();
    } catch (...) {
        // The error is logged and goes no further: if the stock database fails, the allergy rows
        // still appear, without their names.
        os::logSwallowed("TPaginaAlergias::AlergiasCalcFields");
        return QString();
    }
}

}  // namespace

TPaginaAlergias::TPaginaAlergias(QWidget* parent) : QWidget(parent)
{
    TSGBD* s = SGBD();
    Alergias = new db::DataSet(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    Alergias->setSql(QStringList{QStringLiteral("SELECT PA.INDICE, PA.CODIGOPAC, PA.DESCRICAO, PA.PRINCIPIO"), QStringLiteral("FROM PACIENTEALERGIA PA"),
                                 QStringLiteral("WHERE PA.CODIGOPAC=:CODIGOPAC")});
    Alergias->setInsertSql(QStringLiteral("INSERT INTO PACIENTEALERGIA (INDICE, CODIGOPAC, DESCRICAO, PRINCIPIO) VALUES (:INDICE, :CODIGOPAC, :DESCRICAO, :PRINCIPIO)"));
    // The row is found by the key it was loaded with. CODIGOPAC is not among the updated columns,
    // so an edit cannot move an allergy to another patient.
    Alergias->setModifySql(QStringLiteral("UPDATE PACIENTEALERGIA SET DESCRICAO = :DESCRICAO, PRINCIPIO = :PRINCIPIO WHERE INDICE = :OLD_INDICE"));
    Alergias->setDeleteSql(QStringLiteral("DELETE FROM PACIENTEALERGIA WHERE INDICE = :OLD_INDICE"));
    Alergias->setRefreshSql(QStringLiteral("SELECT PA.INDICE, PA.CODIGOPAC, PA.DESCRICAO, PA.PRINCIPIO FROM PACIENTEALERGIA PA WHERE PA.INDICE = :INDICE"));
    Alergias->keyFields = QStringLiteral("INDICE");
    // Each workstation draws its own key: two saving at once never collide.
    Alergias->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PACIENTEALERGIA"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* principio = Alergias->addField(QStringLiteral("PRINCIPIO"));
    principio->required = true;
    principio->displayLabel = QStringLiteral("Cod. Substância");
    Alergias->addField(QStringLiteral("CODIGOPAC"))->required = true;
    Alergias->addCalculatedField(QStringLiteral("NOMEPRINCIPIO"), db::FieldType::String, 60)->displayLabel = QStringLiteral("Descrição da Substância");
    // The names live in another database (Almoxa) than the allergies (Fatura), so they are
    // calculated here and not joined in the SELECT.
    Alergias->onCalcFields = [](db::Query& q) {
        q.fieldByName(QStringLiteral("NOMEPRINCIPIO"))->setValue(paginaAlergiasSubstancia(q.fieldByName(QStringLiteral("PRINCIPIO"))));
    };
    // CODIGOPAC is required but is not a column of the grid, so a new row gets it here, from the
    // same source abre() uses.
    Alergias->afterInsert = [this](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("CODIGOPAC"))->setValue(paciente ? paciente() : paginaAlergiasPaciente());
    };
    Alergias->afterPost = [this](db::DataSet& ds) { gravado(ds.fieldByName(QStringLiteral("INDICE"))->value()); };
    // After a delete the dataset stands on a neighbouring row, whose key is passed on. With no row
    // left an invalid value goes instead, and gravado() skips the search.
    Alergias->afterDelete = [this](db::DataSet& ds) {
        gravado(ds.active() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("INDICE"))->value() : QVariant());
    };
    xAlergias = new db::DataSource(Alergias, this);

    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Alergias"), this);
    titulo->setObjectName(QStringLiteral("LabelAlergias"));
    layout->addWidget(titulo);
    DBGridAlergias = new ui::DBGrid(this);
    DBGridAlergias->setObjectName(QStringLiteral("DBGridAlergias"));
    DBGridAlergias->setDataSource(xAlergias);
    DBGridAlergias->setColumns({{QStringLiteral("PRINCIPIO"), QStringLiteral("Cod. Substância"), 100},
                                {QStringLiteral("NOMEPRINCIPIO"), QStringLiteral("Descrição da Substância"), 260},
                                {QStringLiteral("DESCRICAO"), QStringLiteral("Observação"), 300}});
    DBGridAlergias->setEditable(true);
    DBGridAlergias->setFieldReadOnly(QStringLiteral("NOMEPRINCIPIO"), true);
    // The code column's ellipsis button and F1 open the substance lookup.
    ui::GridEditor busca;
    busca.lookup = true;
    busca.letters = false;
    DBGridAlergias->setFieldEditor(QStringLiteral("PRINCIPIO"), busca);
    DBGridAlergias->onLookup = [this](db::Field*, int, const QString&) { ui::runGuarded([this] { escolheSubstancia(); }); };
    layout->addWidget(DBGridAlergias, 1);
    auto* botoes = new QHBoxLayout;
    BtIncluir = new QPushButton(QStringLiteral("Incluir"), this);
    BtIncluir->setObjectName(QStringLiteral("BtIncluirAlergia"));
    BtExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    BtExcluir->setObjectName(QStringLiteral("BtExcluirAlergia"));
    for (QPushButton* b : {BtIncluir, BtExcluir}) {
        // Inside a dialog, Qt could otherwise let Enter press one of these buttons while the user
        // is working in the grid.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    layout->addLayout(botoes);
    connect(BtIncluir, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "INCLUIR");
                if (Alergias->active()) Alergias->append();
                DBGridAlergias->setFocus();
            }));
    connect(BtExcluir, &QPushButton::clicked, this, ui::guarded([this] { excluiAtual(); }));
}

void TPaginaAlergias::abre()
{
    // A row still being edited is dealt with before the list closes. Closing comes before the
    // patient is read, so that code 0 leaves no rows of the previous patient on screen.
    if (Alergias->active()) Alergias->checkBrowseMode();
    Alergias->close();
    const int codigo = paciente ? paciente() : paginaAlergiasPaciente();
    if (codigo == 0) return;
    Alergias->setParam(QStringLiteral("CODIGOPAC"), codigo);
    Alergias->open();
}

void TPaginaAlergias::escolheSubstancia()
{
    if (!Alergias->active()) return;
    TConsulta_Substancia* c = Consulta_Substancia();
    if (c->ShowSUBSTANCIAS() != 1) return;
    poeSubstancia(c->SUB_CODIX());
}

void TPaginaAlergias::poeSubstancia(int codigo)
{
    if (!Alergias->active()) return;
    // A row already in edit or insert takes the code directly. When browsing, the right asked for
    // depends on what will happen: an empty list gets a new row (INCLUIR), otherwise the current
    // row is changed (ALTERAR).
    if (Alergias->state() == db::State::Browse) {
        ExigeDireito(this, Alergias->isEmpty() ? "INCLUIR" : "ALTERAR");
        if (Alergias->isEmpty()) Alergias->append();
        else Alergias->edit();
    }
    // The row is left unposted, so the user can still add the remark or cancel.
    Alergias->fieldByName(QStringLiteral("PRINCIPIO"))->setValue(codigo);
}

void TPaginaAlergias::excluiAtual()
{
    ExigeDireito(this, "EXCLUIR");
    if (!Alergias->active() || Alergias->isEmpty()) return;
    // On a row being typed or changed, the button just drops the pending input, without a
    // question; the stored row stays.
    if (Alergias->state() != db::State::Browse) {
        Alergias->cancel();
        return;
    }
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja excluir esta alergia?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    Alergias->remove();
}

void TPaginaAlergias::gravado(const QVariant& indice)
{
    // The commit comes before the reopening, and its retaining form keeps the transaction in use
    // for the queries that follow. Since the reopened list starts again at its first row, the key
    // is needed to return to the right one.
    if (db::Transaction* t = Alergias->transaction()) t->commitRetaining();
    Alergias->close();
    Alergias->open();
    if (indice.isValid() && !indice.isNull()) Alergias->locate(QStringLiteral("INDICE"), {indice});
}
