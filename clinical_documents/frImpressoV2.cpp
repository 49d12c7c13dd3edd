/*
 * Edits the prescription items of one attendance in a grid with a bound rich-text posology box,
 * adds items picked in the medication lookup and opens the prescription for print. Load sets the
 * attendance and reads its rows; the add, delete and print buttons then work on that same dataset.
 * Where a pending row has to be saved, the rich-text box is committed before the post so that its
 * text reaches the row. Posts and deletes are committed to the database by the dataset's own
 * hooks.
 */
#include "clinical_documents/frImpressoV2.h"

#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ConsultaVantelo.h"
#include "clinical_documents/Receita.h"
#include "clinical_documents/Receita1.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_frImpressoV2.h"

namespace {

// What the user saved is committed at once: a post left in the open
// transaction would be lost if the program ended before another save.
void impressoV2Commit(db::DataSet&) { SGBD()->TransFatura->commitRetaining(); }

}  // namespace

TfrImpressoV2::TfrImpressoV2(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfrImpressoV2>())
{
    m_ui->setupUi(this);
    DBGrid1 = m_ui->DBGridItensReceita;
    DBRichEdit1 = m_ui->DBRichPosologia;
    BitBtn1 = m_ui->BotaoReceitaItens;
    BitBtn3 = m_ui->BotaoIncluirItem;
    BitBtn4 = m_ui->BotaoExcluirItem;

    Cps7 = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, this);
    Cps7->setSql(QStringList{QStringLiteral("select sequencia, codigocps7, tipo_posologia, tipo_adm, tipo_apres, medicamento, "
                                            "quantidade from cps7"),
                             QStringLiteral("where codigocps7 = :cps"), QStringLiteral("order by sequencia")});
    // SEQUENCIA is not among the inserted columns: RETURNING brings back the value the database
    // gave it, and the update, delete and refresh statements find the row by it.
    Cps7->setInsertSql(QStringLiteral(
        "INSERT INTO CPS7 (CODIGOCPS7, MEDICAMENTO, QUANTIDADE, TIPO_ADM, TIPO_APRES, TIPO_POSOLOGIA) "
        "VALUES (:CODIGOCPS7, :MEDICAMENTO, :QUANTIDADE, :TIPO_ADM, :TIPO_APRES, :TIPO_POSOLOGIA) RETURNING SEQUENCIA"));
    Cps7->setModifySql(QStringLiteral(
        "UPDATE CPS7 SET CODIGOCPS7 = :CODIGOCPS7, MEDICAMENTO = :MEDICAMENTO, QUANTIDADE = :QUANTIDADE, TIPO_ADM = :TIPO_ADM, "
        "TIPO_APRES = :TIPO_APRES, TIPO_POSOLOGIA = :TIPO_POSOLOGIA WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    Cps7->setDeleteSql(QStringLiteral("DELETE FROM CPS7 WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    Cps7->setRefreshSql(QStringLiteral(
        "select sequencia, codigocps7, tipo_posologia, tipo_adm, tipo_apres, medicamento, quantidade from cps7 "
        "where sequencia = :SEQUENCIA"));
    Cps7->keyFields = QStringLiteral("SEQUENCIA");
    // A new row takes the attendance from Cps when it is begun, so Cps must be set before anything
    // is appended.
    Cps7->onNewRecord = [this](db::DataSet& ds) { ds.fieldByName(QStringLiteral("CODIGOCPS7"))->setValue(Cps); };
    Cps7->afterPost = impressoV2Commit;
    Cps7->afterDelete = impressoV2Commit;
    DataSource1 = new db::DataSource(Cps7, this);

    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setColumns({ui::GridColumn{QStringLiteral("TIPO_ADM"), QStringLiteral("Via de Administração"), 150},
                         ui::GridColumn{QStringLiteral("MEDICAMENTO"), QStringLiteral("Medicamento"), 230},
                         ui::GridColumn{QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 70},
                         ui::GridColumn{QStringLiteral("TIPO_APRES"), QStringLiteral("Apresentação"), 120}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*DBGrid1);
    DBRichEdit1->setDataSource(DataSource1);
    DBRichEdit1->setDataField(QStringLiteral("TIPO_POSOLOGIA"));

    // The handlers run inside runGuarded because an exception must not leave a slot and pass
    // through Qt's event loop.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn4Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
}

// Both objects also have this widget as their parent. Deleting them here takes them off its child
// list, so Qt does not delete them a second time.
TfrImpressoV2::~TfrImpressoV2()
{
    // The datasets go before the controls bound to them.
    delete DataSource1;
    delete Cps7;
}

void TfrImpressoV2::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    ui::runGuarded([this] { abre(); });
}

// Opens the list only when it is closed; a list already open keeps its rows and its position,
// however often the focus comes back.
void TfrImpressoV2::abre()
{
    if (!Cps7->active()) Cps7->open();
}

void TfrImpressoV2::Load(int codigoCps)
{
    if (ExisteFigura(QStringLiteral("fichareceita.bmp"))) BitBtn1->setIcon(FiguraBotao(QStringLiteral("fichareceita.bmp")));
    Cps = codigoCps;
    // A row still being edited belongs to the attendance shown until now and is saved before the
    // list closes. It already carries its own CODIGOCPS7, so the new value of Cps does not move
    // it.
    if (Cps7->state() == db::State::Edit || Cps7->state() == db::State::Insert) {
        DBRichEdit1->commit();
        Cps7->post();
    }
    Cps7->close();
    // The parameter is changed while the dataset is closed; the open that follows runs the select
    // with it.
    Cps7->setParam(QStringLiteral("CPS"), Cps);
    Cps7->open();
}

void TfrImpressoV2::BitBtn3Click()
{
    ExigeDireito(this, "INCLUIR");
    // The lookup is created on the first use and kept for later ones; as a child of this widget it
    // is destroyed with it.
    if (!m_consulta) m_consulta = new TConsultaVantelo(this);
    TConsultaVantelo& c = *m_consulta;
    int r;
    if (mostraConsulta) {
        c.preparaBras();
        r = mostraConsulta(c);
    } else {
        r = c.ShowBras();
    }
    // Only a result of 1 means a medicine was chosen; anything else leaves the list untouched.
    if (r != 1) return;
    abre();
    // An unfinished row is saved first, so the append starts from a dataset with nothing pending.
    if (Cps7->state() == db::State::Edit || Cps7->state() == db::State::Insert) {
        DBRichEdit1->commit();
        Cps7->post();
    }
    Cps7->append();
    // The three short texts are cut to 120 characters; the quantity and the posology model go in
    // whole.
    Cps7->fieldByName(QStringLiteral("TIPO_ADM"))->setValue(c.Administracao().left(120));
    Cps7->fieldByName(QStringLiteral("MEDICAMENTO"))->setValue(c.Medicamento().left(120));
    Cps7->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(c.Quantidade());
    Cps7->fieldByName(QStringLiteral("TIPO_APRES"))->setValue(c.Apresentacao().left(120));
    Cps7->fieldByName(QStringLiteral("TIPO_POSOLOGIA"))->setValue(c.Modelo());
    Cps7->post();
}

void TfrImpressoV2::BitBtn4Click()
{
    ExigeDireito(this, "EXCLUIR");
    abre();
    // With no rows there is nothing to delete, so the question is not asked.
    if (Cps7->isEmpty()) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    if (Cps7->state() == db::State::Insert || Cps7->state() == db::State::Edit) Cps7->cancel();
    Cps7->remove();
}

void TfrImpressoV2::BitBtn1Click()
{
    // Pending changes are saved before the list is read for the print.
    if (Cps7->state() == db::State::Edit || Cps7->state() == db::State::Insert) {
        DBRichEdit1->commit();
        Cps7->post();
    }
    // A4 receipt paper: the A4 prescription, printed straight away when the
    // record's "Direto p/ Impressora" is ticked.
    if (LeParametro(QStringLiteral("PapelReceita")).trimmed() == QLatin1String("A4")) {
        // The box is looked up by object name in the whole window, since it lies outside this
        // widget's own members. A window without it counts as not ticked, and the document is then
        // shown instead of printed directly.
        auto* direto = window()->findChild<QCheckBox*>(QStringLiteral("CheckBox5"));
        receita::mostra(Receita1().Documento(), direto && direto->isChecked());
        return;
    }
    // Any other value of the parameter ends here, even "a4", as the comparison is case-sensitive.
    // This form gets the attendance through cps and is not printed directly.
    TImpressoReceita& f = ImpressoReceita();
    f.cps = Cps;
    receita::mostra(f.Documento(), false);
}
