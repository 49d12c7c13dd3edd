/*
 * Runs the editing window for oncology protocols and the products each one lists, as a master data
 * set and a detail data set on one shared transaction. The constructor sets up the SQL, field
 * rules and button handlers; rows are read only when the window is shown. Moving through the
 * protocols drives the item grid, whose query takes the current protocol's INDICE as parameter.
 * Each successful post or delete in either set commits at once and rereads that set. The state of
 * the protocol set alone decides which buttons are enabled.
 */
#include "physician_record/Cad_ProtocoloOncologia.h"

#include <QtCore/QStringList>
#include <QtGui/QPalette>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/ui/RecordWindow.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/ConsultaMatMed2.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Reopen.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_ProtocoloOncologia.h"

namespace {

// Commits and reads the list again on the row it was on.
void protOncoReabre(db::DataSet& ds)
{
    // Both data sets work on TransFatura, so this commits everything pending in that transaction,
    // not just the row of `ds`. The commit is a retaining one, so the transaction stays usable for
    // the reread that follows.
    ds.transaction()->commitRetaining();
    db::reopenOnSameRow(ds);
}

// Shared by the list and the single-row refresh of the items, so that both return the same
// columns. A_NOME comes from the joined MATMED row, not from the item table.
const char* const protOncoColunasItem = "P.INDICE, P.PROTOCOLO, P.PRODUTO, P.DOSE, P.MEDIDA, PD.A_NOME";

}  // namespace

TCad_ProtocoloOncologia::TCad_ProtocoloOncologia(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TCad_ProtocoloOncologia>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_ProtocoloOncologia"));
    TSGBD& s = *SGBD();

    Protocolo = new db::DataSet(s.Fatura, s.TransFatura, this);
    Protocolo->setObjectName(QStringLiteral("Protocolo"));
    Protocolo->keyFields = QStringLiteral("INDICE");
    Protocolo->setSql(QStringList{QStringLiteral("SELECT * FROM PROTOCOLO_ONCOLOGIA"), QStringLiteral("ORDER BY INDICE")});
    // INDICE is left out of the insert, and out of the SET list of the update below, so saving
    // never writes a key from the window.
    Protocolo->setInsertSql(QStringLiteral(
        "INSERT INTO PROTOCOLO_ONCOLOGIA (NOME, CICLOS, DIAS, SIGLA) VALUES (:NOME, :CICLOS, :DIAS, :SIGLA)"));
    Protocolo->setModifySql(QStringLiteral(
        "UPDATE PROTOCOLO_ONCOLOGIA SET NOME = :NOME, CICLOS = :CICLOS, DIAS = :DIAS, SIGLA = :SIGLA WHERE INDICE = :OLD_INDICE"));
    Protocolo->setDeleteSql(QStringLiteral("DELETE FROM PROTOCOLO_ONCOLOGIA WHERE INDICE = :OLD_INDICE"));
    Protocolo->setRefreshSql(QStringLiteral("SELECT * FROM PROTOCOLO_ONCOLOGIA WHERE INDICE = :INDICE"));
    Protocolo->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PROTOCOLO_ONCOLOGIA"), 1,
                                 db::DataSet::GeneratorField::Apply::OnServer};
    Protocolo->addField(QStringLiteral("NOME"))->required = true;
    Protocolo->afterPost = [](db::DataSet& ds) { protOncoReabre(ds); };
    Protocolo->afterDelete = [](db::DataSet& ds) { protOncoReabre(ds); };
    m_fonte = new db::DataSource(Protocolo, this);
    const struct {
        ui::DBEdit* edit;
        const char* campo;
    } edits[] = {{m_ui->w_Codigo, "INDICE"}, {m_ui->w_Sigla, "SIGLA"}, {m_ui->w_Nome, "NOME"},
                 {m_ui->w_Ciclos, "CICLOS"}, {m_ui->w_Dias, "DIAS"}};
    for (const auto& e : edits) {
        e.edit->setDataSource(m_fonte);
        e.edit->setDataField(QLatin1String(e.campo));
    }

    Itens = new db::DataSet(s.Fatura, s.TransFatura, this);
    Itens->setObjectName(QStringLiteral("Itens"));
    Itens->keyFields = QStringLiteral("INDICE");
    // Being an inner join, it shows an item only while its product exists in MATMED. :INDICE is
    // the protocol's key, supplied through the master source set below, and not the item's own
    // INDICE.
    Itens->setSql(QStringList{QStringLiteral("SELECT %1").arg(QLatin1String(protOncoColunasItem)),
                              QStringLiteral("FROM PROTOCOLO_ONCO_ITEM P"),
                              QStringLiteral("INNER JOIN MATMED PD ON (PD.CODIGOMM=P.PRODUTO)"),
                              QStringLiteral("WHERE P.PROTOCOLO = :INDICE")});
    Itens->setInsertSql(QStringLiteral(
        "INSERT INTO PROTOCOLO_ONCO_ITEM (PROTOCOLO, PRODUTO, DOSE, MEDIDA) VALUES (:PROTOCOLO, :PRODUTO, :DOSE, :MEDIDA)"));
    Itens->setModifySql(QStringLiteral(
        "UPDATE PROTOCOLO_ONCO_ITEM SET PRODUTO = :PRODUTO, DOSE = :DOSE, MEDIDA = :MEDIDA WHERE INDICE = :OLD_INDICE"));
    Itens->setDeleteSql(QStringLiteral("DELETE FROM PROTOCOLO_ONCO_ITEM WHERE INDICE = :OLD_INDICE"));
    Itens->setRefreshSql(QStringLiteral("SELECT %1 FROM PROTOCOLO_ONCO_ITEM P INNER JOIN MATMED PD ON (PD.CODIGOMM=P.PRODUTO) "
                                        "WHERE P.INDICE = :INDICE")
                             .arg(QLatin1String(protOncoColunasItem)));
    Itens->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_PROTOCOLO_ONCO_ITEM"), 1,
                             db::DataSet::GeneratorField::Apply::OnServer};
    Itens->setMasterSource(m_fonte);
    for (const char* campo : {"PROTOCOLO", "PRODUTO", "DOSE"}) Itens->addField(QLatin1String(campo))->required = true;
    // Ties a new item to the protocol on screen. With no protocol loaded PROTOCOLO stays empty,
    // and as a required field it then stands in the way of posting.
    Itens->onNewRecord = [this](db::DataSet& ds) {
        if (Protocolo->active() && !Protocolo->isEmpty())
            ds.fieldByName(QStringLiteral("PROTOCOLO"))->setValue(Protocolo->fieldByName(QStringLiteral("INDICE"))->value());
    };
    // A product must be in the catalogue and active; its name comes along.
    Itens->addField(QStringLiteral("PRODUTO"))->onValidate = [](db::Field& f) {
        // An empty product passes here because the required flag already covers it at post time.
        if (f.isNull() || f.asString().trimmed().isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT CODIGOMM, A_NOME, A_ATIVO FROM MATMED"), QStringLiteral("WHERE CODIGOMM = :CODIGO")});
        // Text that is not a number becomes 0 and is looked up as code 0, while " 123 " is looked
        // up as 123.
        q.setParam(QStringLiteral("CODIGO"), f.asString().trimmed().toInt());
        q.open();
        if (q.isEmpty()) {
            ui::error(QStringLiteral("Item de Mat/Med. não Cadastrado!"));
            // Aborting after the message keeps the refused code from being accepted;
            // ProcuraProduto catches this same abort.
            db::abort();
        }
        // Only "N" refuses the product; any other content of A_ATIVO lets it through.
        if (q.fieldByName(QStringLiteral("A_ATIVO"))->asString().trimmed() == QLatin1String("N")) {
            ui::error(QStringLiteral("Produto não esta Ativo"));
            db::abort();
        }
        // For display only: neither the insert nor the update of the items stores A_NOME.
        f.dataSet()->fieldByName(QStringLiteral("A_NOME"))->setValue(q.fieldByName(QStringLiteral("A_NOME"))->value());
    };
    Itens->afterPost = [](db::DataSet& ds) { protOncoReabre(ds); };
    Itens->afterDelete = [](db::DataSet& ds) { protOncoReabre(ds); };
    m_fonteItens = new db::DataSource(Itens, this);
    m_ui->DBGrid1->setDataSource(m_fonteItens);
    m_ui->DBGrid1->setColumns({{QStringLiteral("PRODUTO"), QStringLiteral("Produto"), 80},
                               {QStringLiteral("A_NOME"), QStringLiteral("Nome do Produto"), 360},
                               {QStringLiteral("DOSE"), QStringLiteral("Dose"), 70},
                               {QStringLiteral("MEDIDA"), QStringLiteral("Medida"), 70}});
    m_ui->DBGrid1->setEditable(true);
    m_ui->DBGrid1->setFieldReadOnly(QStringLiteral("A_NOME"), true);
    m_ui->DBGrid1->setFieldEditor(QStringLiteral("PRODUTO"), {true, {}, false, false});
    m_ui->DBGrid1->setFieldEditor(QStringLiteral("MEDIDA"), {false, {QStringLiteral("MG"), QStringLiteral("ML")}});
    // Only the PRODUTO column opens the product search; a lookup request from another column does
    // nothing.
    m_ui->DBGrid1->onLookup = [this](db::Field* f, int, const QString&) {
        if (f && f->fieldName() == QLatin1String("PRODUTO")) ui::runGuarded([this] { ProcuraProduto(); });
    };
    LigaPintaLinhasGrade(*m_ui->DBGrid1);

    if (TDados* d = Dados()) {
        if (d->CorTitulo.isValid())
            for (QWidget* w : {static_cast<QWidget*>(m_ui->PanelTopo), static_cast<QWidget*>(m_ui->PanelItens)}) {
                QPalette p = w->palette();
                p.setColor(QPalette::Window, d->CorTitulo);
                w->setPalette(p);
            }
        if (d->CorDBGridTit.isValid()) m_ui->DBGrid1->setTitleColor(d->CorDBGridTit);
    }

    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { DataSourceStateChange(); });
    connect(m_ui->Button1, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->first(); }));
    connect(m_ui->Button2, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->prior(); }));
    connect(m_ui->Button3, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->next(); }));
    connect(m_ui->Button4, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->last(); }));
    connect(m_ui->Incluir, &QPushButton::clicked, this, ui::guarded([this] {
                // No result is tested here, so a missing right can stop the insert only by an
                // exception that leaves the handler before append().
                ExigeDireito(this, "INCLUIR");
                Protocolo->append();
                m_ui->w_Nome->setFocus();
            }));
    connect(m_ui->Alterar, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireito(this, "ALTERAR");
                if (!Protocolo->isEmpty()) Protocolo->edit();
            }));
    connect(m_ui->Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(m_ui->Confirmar, &QPushButton::clicked, this, ui::guarded([this] {
                ExigeDireitoDeGravar(this, *Protocolo);
                Protocolo->post();
            }));
    connect(m_ui->NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { Protocolo->cancel(); }));
    // No state change has been signalled yet, so the buttons and the status text get their first
    // values here.
    DataSourceStateChange();
}

TCad_ProtocoloOncologia::~TCad_ProtocoloOncologia()
{
    // m_ui is destroyed before the QWidget base deletes its child objects. A state change
    // signalled by the data source in between would reach DataSourceStateChange with the controls
    // already gone.
    if (m_fonte) m_fonte->disconnect(this);
}

// The protocols open first because the items take their parameter from the current one. The items
// are opened explicitly only when not yet active; after that they rely on the master link. Runs at
// every show event, so the protocol list is read afresh each time.
void TCad_ProtocoloOncologia::Reabre()
{
    Protocolo->close();
    Protocolo->open();
    if (!Itens->active()) Itens->open();
    DataSourceStateChange();
}

void TCad_ProtocoloOncologia::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] { Reabre(); });
}

// The right is checked before the question is asked, and an empty list ends silently. A confirmed
// removal runs afterDelete, which commits, so NaoConfirmar cannot bring the protocol back.
void TCad_ProtocoloOncologia::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!Protocolo->active() || Protocolo->isEmpty()) return;
    if (ui::confirm(QStringLiteral("Excluir Registro?"))) Protocolo->remove();
}

// Puts a chosen product into the current item. The code comes from escolheProduto when that is
// set, otherwise from the search window, and stays 0 when nothing was chosen, which ends the
// method. For code 123 a browsed item is put into edit, then setting PRODUTO runs the validation
// that also fills A_NOME. Nothing is posted here.
void TCad_ProtocoloOncologia::ProcuraProduto()
{
    int codigo = 0;
    if (escolheProduto) {
        codigo = escolheProduto();
    } else if (TConsultaMatMed2* c = ConsultaMatMed2(this); c->ShowMatMed() == 1) {
        codigo = c->CodigoMM();
    }
    if (codigo <= 0 || !Itens->active()) return;
    // An item already being inserted or edited keeps its state, so what was typed in its other
    // columns is not disturbed.
    if (Itens->state() == db::State::Browse) Itens->edit();
    try {
        // Only the validation's abort is swallowed below; other errors go on to the guard around
        // the grid's lookup.
        Itens->fieldByName(QStringLiteral("PRODUTO"))->setValue(codigo);
    } catch (const db::Abort&) {
        // Refused with its message; the item keeps its product.
    }
}

// Edit and Insert count as editing; every other state, a closed set included, counts as
// navigation. In Insert, for example, only Confirmar and NaoConfirmar are enabled; in Browse those
// two are off, the four movement buttons are on, and Incluir, Alterar and Excluir each also need
// their own right. Editing an item in the grid changes none of this, since only the protocol
// source is connected.
void TCad_ProtocoloOncologia::DataSourceStateChange()
{
    const db::State st = Protocolo->state();
    const bool editando = st == db::State::Edit || st == db::State::Insert;
    const bool nav = !editando;
    m_ui->Estado->setText(ui::RecordWindow::statusText(st));
    const auto direito = [](const char* coluna) { return DireitoAcessoAtual(coluna); };
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) b->setEnabled(nav);
    m_ui->Incluir->setEnabled(nav && direito("INCLUIR"));
    m_ui->Alterar->setEnabled(nav && direito("ALTERAR"));
    m_ui->Excluir->setEnabled(nav && direito("EXCLUIR"));
    m_ui->Confirmar->setEnabled(editando);
    m_ui->NaoConfirmar->setEnabled(editando);
}
