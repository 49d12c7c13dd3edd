/*
 * Runs the window in which a product order is written, looked up, printed and signed, together
 * with the list of earlier orders. PV1 holds the order header, PV2 its product lines and PV3 its
 * kits; both follow PV1 through xPV1, while PV31 follows the selected kit. Buttons and keys lead
 * to the Act... and search methods, which drive the datasets; the checks sit in the dataset hooks
 * set by ligaRegras, so typed, looked up and generated values meet the same rules. A refusal is
 * shown and then thrown with db::abort, which stops the step under way. The header must be stored
 * before a line can hang on it, and each change of PV1 ends in registroMudou, which brings the
 * controls in step.
 */
#include "pharmacy/Cad_PV.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <optional>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "data/Sessao.h"
#include "data/DadosEmpresa.h"
#include "core/Datas.h"
#include "data/UtilJanelas.h"
#include "inpatient/OcupLeito.h"
#include "lookups/ConsultaAlmoxa.h"
#include "lookups/ConsultaKits.h"
#include "lookups/ConsultaMatMed.h"
#include "lookups/ConsultaMatMedCC.h"
#include "lookups/Generico.h"
#include "pharmacy/MostraPedido.h"
#include "pharmacy/PedidoProdutos.h"
#include "pharmacy/RelPV.h"
#include "platform/report/Document.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/SaveOnEntering.h"
#include "ui_Cad_PV.h"

namespace {

// A value of the first row a statement finds; null when none.
QVariant cadPvValor(db::Database* banco, db::Transaction* tr, const QString& sql, const QVariant& p)
{
    // The statement must call its parameter :P. A missing row and a null column give the same
    // null, which the callers turn into 0 or an empty text with toInt or toString.
    db::Query q(banco, tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("P"), p);
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
}

// Two shortcuts that differ in the database they read: the stock one for orders, the main one for
// attendances and users. Each reads inside the window's long-lived transaction for that database,
// so it also sees what that transaction wrote and has not yet committed.
QVariant cadPvEstoque(const QString& sql, const QVariant& p) { return cadPvValor(SGBD()->Almoxa, SGBD()->TransAlmoxa, sql, p); }
QVariant cadPvFatura(const QString& sql, const QVariant& p) { return cadPvValor(SGBD()->Fatura, SGBD()->TransFatura, sql, p); }

// The hour of an order, kept as a moment of 30/12/1899: its time as hh:mm.
// The list's grid asks it of every row it shows, so the value is decoded
// once and written digit by digit.
QString cadPvHora(const db::Field& f, bool)
{
    // The stored type decides how the time is taken out: a moment gives its time part, a plain
    // time is used as it is, and another type goes through the field's own conversion.
    const QVariant v = f.value();
    if (v.isNull()) return QString();
    QTime t;
    if (v.typeId() == QMetaType::QDateTime)
        t = v.toDateTime().time();
    else if (v.typeId() == QMetaType::QTime)
        t = v.toTime();
    else
        t = f.asDateTime().time();
    // A value that holds no valid time shows as blank, as a null does; without this test the
    // negative parts of an invalid QTime would give wrong digits.
    if (!t.isValid()) return QString();
    // Tens and units are written apart, so the leading zero is kept: 9:05 gives 0, 9, colon, 0, 5
    // and reads "09:05". Seconds are dropped.
    const QChar texto[5] = {QChar(u'0' + t.hour() / 10), QChar(u'0' + t.hour() % 10), QChar(u':'), QChar(u'0' + t.minute() / 10),
                            QChar(u'0' + t.minute() % 10)};
    // The length is given because the array has no closing zero.
    return QString(texto, 5);
}

// A user code that is not a number reads as 0.
int cadPvUsuario() { return registro::usuario().toInt(); }

// Audit columns of a product or kit line: who wrote or changed it, when and where.
void cadPvAuditaLinha(db::DataSet& ds)
{
    // An insertion fills the first set of columns and a change the second, so the data of who
    // created the line survive later changes. The line must still be in its writing state here,
    // which is why beforePost makes this call.
    const bool novo = ds.state() == db::State::Insert;
    regra::poe(&ds, novo ? "USER1" : "USER2", registro::usuario());
    regra::poe(&ds, novo ? "DATAUSER1" : "DATAUSER2", QDateTime::currentDateTime());
    regra::poe(&ds, novo ? "IP" : "IP1", registro::ipEstacao());
    regra::poe(&ds, novo ? "VERSAO" : "VERSAO1", registro::versao());
}

// The item grid; the maximum-balance columns only for transfers checked against it.
QList<ui::GridColumn> cadPvColunasItens(bool saldos)
{
    // Both cases return the same columns in the same order; just the last flag of the three
    // balance columns follows the argument. Their values come from onCalcFields of PV2, the names
    // and units from the validation of CODIGO.
    return {{QStringLiteral("CODIGO"), QStringLiteral("Cod. Prod."), 80},
            {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Produto"), 350},
            {QStringLiteral("NOME"), QStringLiteral("Unidade"), 90},
            {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90},
            {QStringLiteral("SaldoLiberado"), QStringLiteral("Qtde. Permitido"), 90, saldos},
            {QStringLiteral("SaldoProdStok"), QStringLiteral("Saldo Atual"), 80, saldos},
            {QStringLiteral("SaldoMax"), QStringLiteral("Saldo Max."), 80, saldos},
            {QStringLiteral("CONTROLADO"), QStringLiteral("CT"), 30},
            {QStringLiteral("ALTAVIGILANCIA"), QStringLiteral("AV"), 30},
            {QStringLiteral("ANTIBIOTICO"), QStringLiteral("AT"), 30},
            {QStringLiteral("CONSIGNADO"), QStringLiteral("CG"), 30}};
}

// Shows the rules' messages in their order; a refusal stops the change.
void cadPvMostra(const QList<pedido::Aviso>& avisos)
{
    // The messages are shown one by one until the first refusal. With a notice, a refusal and
    // another notice, the user sees two messages and the third is never reached.
    for (const pedido::Aviso& a : avisos) {
        ui::showMessage(a.tipo, a.texto);
        if (a.recusa) db::abort();
    }
}

// The position is the index of w_TipoSolProd and the leading digit is the value stored in
// TIPOSOLPROD: 0 gives 1, 1 gives 2, 2 gives 4. The way back is written out in registroMudou, so a
// new entry has to be added in both places, and the digit must stay a single character.
const char* const cadPvTipos[] = {"1-Solicitado", "2-Cancelado", "4-Transferência"};

}  // namespace

// Builds the window in a fixed order: datasets and sources, then the pointers to the form's
// controls, then the wiring of controls and rules, and last the opening of the data. The rules
// must be in place before the datasets open, so that no row is handled without them.
TCad_PV::TCad_PV(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_PV>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_PV"));
    TSGBD& s = *SGBD();
    PV1 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    pedido::defineCabecalho(*PV1);
    PV1->addField(QStringLiteral("HORA"))->onGetText = cadPvHora;
    PV1->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    xPV1 = new db::DataSource(PV1, this);
    PV2 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    pedido::defineItens(*PV2);
    // The lines are tied to the header by its source: when PV1 moves to another order, PV2
    // follows. PV3 is tied in the same way, and PV31 to PV3, which makes a chain from order to kit
    // to kit content.
    PV2->setMasterSource(xPV1);
    xPV2 = new db::DataSource(PV2, this);
    PV3 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    pedido::defineKits(*PV3);
    PV3->setMasterSource(xPV1);
    xPV3 = new db::DataSource(PV3, this);
    // The contents of the kit selected (main database), open while the page "Kits" shows.
    PV31 = new db::Query(s.Fatura, s.TransFatura, this);
    PV31->setObjectName(QStringLiteral("PV31"));
    PV31->setSql(QStringList{QStringLiteral("SELECT PACOTE2.CODIGO, MATMED.A_NOME, PACOTE2.QUANTIDADE, PACOTE2.DISPENSAR"),
                             QStringLiteral("FROM PACOTE2 INNER JOIN MATMED ON (MATMED.CODIGOMM = PACOTE2.CODIGO)"),
                             QStringLiteral("WHERE PACOTE2.PACOTE = :KIT"), QStringLiteral("ORDER BY MATMED.A_NOME")});
    PV31->addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Float);
    // The total is the content's quantity times the number of kits on the selected line: 2
    // ampoules in a kit ordered 3 times show 6. With no kit line the factor is 0, which avoids
    // reading a field of an empty PV3.
    PV31->onCalcFields = [this](db::Query& q) {
        const double kits = registro::temLinha(PV3) ? PV3->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat() : 0;
        q.fieldByName(QStringLiteral("TOTAL"))->setValue(q.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat() * kits);
    };
    PV31->setMasterSource(xPV3);
    xPV31 = new db::DataSource(PV31, this);

    Pedidos = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    Pedidos->setObjectName(QStringLiteral("Pedidos"));
    // The list is read a screen at a time: its opening reads the rows its grid
    // shows, scrolling 40 more; the first screen does not wait for the period's orders.
    Pedidos->batchSize = 40;
    Pedidos->addField(QStringLiteral("HORA"))->onGetText = cadPvHora;
    xPedidos = new db::DataSource(Pedidos, this);

    Ui::TCad_PV& u = *m_ui;
    // The members are plain pointers into the form, which owns the controls. They have to be set
    // before ligaControles and ligaRegras, since both use them.
    PageControl2 = u.PageControl2;
    PageControl1 = u.PageControl1;
    EditCodigo = u.EditCodigo;
    w_Data = u.w_Data;
    w_Hora = u.w_Hora;
    DBEdit9 = u.DBEdit9;
    w_Paciente = u.w_Paciente;
    w_Tratamento = u.w_Tratamento;
    w_CCusto = u.w_CCusto;
    DBLEstoque = u.DBLEstoque;
    w_TipoSolProd = u.w_TipoSolProd;
    w_Impresso = u.w_Impresso;
    w_Dispensado = u.w_Dispensado;
    w_Urgencia = u.w_Urgencia;
    w_DadosPaciente = u.w_DadosPaciente;
    w_Observacao = u.w_Observacao;
    DbGrid1 = u.DbGrid1;
    DBGrid2 = u.DBGrid2;
    DBGrid4 = u.DBGrid4;
    Incluir = u.Incluir;
    Alterar = u.Alterar;
    Excluir = u.Excluir;
    Confirmar = u.Confirmar;
    NaoConfirmar = u.NaoConfirmar;
    Primeiro = u.Primeiro;
    Anterior = u.Anterior;
    Proximo = u.Proximo;
    Ultimo = u.Ultimo;
    BuscaCodigo = u.BuscaCodigo;
    Auditoria = u.Auditoria;
    SB2 = u.SB2;
    IncluirItem = u.IncluirItem;
    IncluirKit = u.IncluirKit;
    ExcluirItem = u.ExcluirItem;
    ExcluirKit = u.ExcluirKit;
    SpeedButton3 = u.SpeedButton3;
    cbCCusto = u.cbCCusto;
    Edit1 = u.Edit1;
    DBLCCusto = u.DBLCCusto;
    DataInicio = u.DataInicio;
    DataFinal = u.DataFinal;
    w_CodigoCPS = u.w_CodigoCPS;
    w_Status = u.w_Status;
    w_Confirmado = u.w_Confirmado;
    BitBtn3 = u.BitBtn3;
    Printer = u.Printer;
    CheckBox1 = u.CheckBox1;
    w_Condensar = u.w_Condensar;
    bitbtnAssinatura = u.bitbtnAssinatura;
    ligaControles();
    ligaRegras();
    ligaPrescricao();

    estado = new ui::RecordWindow(this, xPV1);
    estado->setStatusLabel(u.Estado);
    estado->bind(ui::RecordWindow::Include, Incluir);
    estado->bind(ui::RecordWindow::Change, Alterar);
    estado->bind(ui::RecordWindow::Delete, Excluir);
    estado->bind(ui::RecordWindow::Confirm, Confirmar);
    estado->bind(ui::RecordWindow::Cancel, NaoConfirmar);
    // bind also links the buttons to the record window's own handlers. That link is cut here and
    // each button leads to the window's Act... method instead; without the cut one click would run
    // both. The binding itself remains.
    for (QPushButton* b : {Incluir, Alterar, Excluir, Confirmar, NaoConfirmar}) b->disconnect(estado);
    connect(Incluir, &QPushButton::clicked, this, ui::guarded([this] { ActIncluir(); }));
    connect(Alterar, &QPushButton::clicked, this, ui::guarded([this] { ActEditar(); }));
    connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ActExcluir(); }));
    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ActGravar(); }));
    connect(NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { ActCancelar(); }));
    LigaDireitos(*estado);
    // Moving to another row, a change of state and a change of one field all end in the same
    // refresh. It therefore runs very often, which is why registroMudou keeps what it last showed
    // and skips queries that would give the same answer.
    connect(xPV1, &db::DataSource::recordChanged, this, [this] { registroMudou(); });
    connect(xPV1, &db::DataSource::stateChanged, this, [this] { registroMudou(); });
    connect(xPV1, &db::DataSource::fieldChanged, this, [this] { registroMudou(); });

    // F6 and F12 do the same as the buttons BuscaCodigo and Auditoria, with the same guard around
    // them.
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, ui::guarded([this] { BuscaPorCodigo(); }));
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, ui::guarded([this] { MostraAuditoria(); }));
    // A workstation without the stock database shows the window empty.
    if (s.Almoxa) {
        PV1->open();
        PV2->open();
        PV3->open();
    }
    // Called directly as well, because with no stock database nothing was opened and the controls
    // must still be set to the state of "no order".
    registroMudou();
    estado->update();
}

// The members, m_ui among them, are destroyed before the base class deletes the child datasets and
// sources. A signal sent in between would run registroMudou on controls that are gone, so the
// links to this window are cut first. A source that was not created is skipped.
TCad_PV::~TCad_PV()
{
    // The form's controls go before the datasets: nothing may reach them then.
    for (db::DataSource* f : {xPV1, xPV2, xPV3, xPV31, xPedidos, xNotaMed, xIPD})
        if (f) f->disconnect(this);
}

// Ties the controls to the datasets and the buttons to the methods, and sets the starting filters
// of the list. It runs once, before the datasets are open, so nothing here may read a row of the
// order.
void TCad_PV::ligaControles()
{
    Ui::TCad_PV& u = *m_ui;
    // No help address of this installation is known: the help stays hidden.
    u.Ajuda->hide();
    Printer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    Incluir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Alterar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    Confirmar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (QPushButton* b : {Primeiro, Anterior, Proximo, Ultimo}) b->setMaximumWidth(40);
    // With this company type the print button is labelled as a confirmation. Its action stays
    // ActImprimir, which marks the order as confirmed at its first printing.
    if (db::Query* emp = DadosEmpresa()->Empresas; emp && emp->active() && !emp->isEmpty() && emp->findField(QStringLiteral("TIPOEMPRESA")) &&
                                                   emp->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString().trimmed() == QLatin1String("4")) {
        Printer->setText(QStringLiteral("Confirmar"));
        Printer->setToolTip(QStringLiteral("Confirmar"));
    }
    for (ui::DBEdit* e : {EditCodigo, w_Data, w_Hora, DBEdit9, w_Paciente, w_Tratamento, u.DBEditEstoque, u.w_Prescricao}) e->setDataSource(xPV1);
    EditCodigo->setDataField(QStringLiteral("NUMERO"));
    w_Data->setDataField(QStringLiteral("DATA"));
    w_Hora->setDataField(QStringLiteral("HORA"));
    DBEdit9->setDataField(QStringLiteral("CCUSTO"));
    w_Paciente->setDataField(QStringLiteral("CODIGOINT"));
    w_Tratamento->setDataField(QStringLiteral("TRATAMENTO"));
    u.DBEditEstoque->setDataField(QStringLiteral("ESTOQUE"));
    u.w_Prescricao->setDataField(QStringLiteral("PRESCRICAO"));

    DbGrid1->setDataSource(xPV2);
    DbGrid1->setEditable(true);
    DbGrid1->setColumns(cadPvColunasItens(false));
    // Just CODIGO and QUANTIDADE are left to be typed. The other columns are filled by the rules
    // or read with the line, and typing in them would part them from the product.
    for (const char* c : {"A_NOME", "NOME", "CONTROLADO", "ALTAVIGILANCIA", "ANTIBIOTICO", "CONSIGNADO", "SaldoLiberado", "SaldoProdStok", "SaldoMax"})
        DbGrid1->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor busca;
    busca.lookup = true;
    DbGrid1->setFieldEditor(QStringLiteral("CODIGO"), busca);
    // The grid hands over the key that asked for the lookup and the first text typed. A key of 0
    // means the lookup button, and buscaProduto treats that case differently. Errors are caught
    // here so that they do not travel through the grid's own code.
    DbGrid1->onLookup = [this](db::Field*, int tecla, const QString& primeira) { ui::runGuarded([&] { buscaProduto(tecla, primeira); }); };
    // The answer tells the grid whether the key was used. It starts as false, so after an error
    // inside teclaItens the key is left to the grid.
    DbGrid1->onKeyDown = [this](QKeyEvent* e) {
        bool tomada = false;
        ui::runGuarded([&] { tomada = teclaItens(e); });
        return tomada;
    };
    DBGrid2->setDataSource(xPV3);
    DBGrid2->setEditable(true);
    DBGrid2->setColumns({{QStringLiteral("KIT"), QStringLiteral("Kit"), 90},
                         {QStringLiteral("NOMEKIT"), QStringLiteral("Descrição do Kit"), 420},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 100}});
    DBGrid2->setFieldReadOnly(QStringLiteral("NOMEKIT"), true);
    DBGrid2->setFieldEditor(QStringLiteral("KIT"), busca);
    DBGrid2->onLookup = [this](db::Field*, int tecla, const QString& primeira) { ui::runGuarded([&] { buscaKit(tecla, primeira); }); };
    u.DBGrid3->setDataSource(xPV31);
    u.DBGrid3->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 80},
                           {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 380},
                           {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 70},
                           {QStringLiteral("DISPENSAR"), QStringLiteral("Dispensar?"), 80},
                           {QStringLiteral("TOTAL"), QStringLiteral("Total"), 70}});
    // A header being written is saved when its lines are reached.
    ui::saveHeaderOnEntering({DbGrid1, DBGrid2}, xPV1, [this] { return registro::editando(PV1); }, [this] { ActGravar(); });
    // The three boxes share eventFilter: w_Data is watched for losing the focus, DBEdit9 and
    // w_Paciente for the F1 key.
    DBEdit9->installEventFilter(this);
    w_Data->installEventFilter(this);
    w_Paciente->installEventFilter(this);
    // The kit content depends on two things, the page shown and the kit selected, so a change of
    // either one calls abreConteudoKit.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { abreConteudoKit(); }); });
    connect(xPV3, &db::DataSource::recordChanged, this, ui::guarded([this] { abreConteudoKit(); }));

    connect(Primeiro, &QPushButton::clicked, this, ui::guarded([this] { Navega(1); }));
    connect(Anterior, &QPushButton::clicked, this, ui::guarded([this] { Navega(2); }));
    connect(Proximo, &QPushButton::clicked, this, ui::guarded([this] { Navega(3); }));
    connect(Ultimo, &QPushButton::clicked, this, ui::guarded([this] { Navega(4); }));
    connect(Printer, &QPushButton::clicked, this, ui::guarded([this] { ActImprimir(); }));
    connect(BuscaCodigo, &QPushButton::clicked, this, ui::guarded([this] { BuscaPorCodigo(); }));
    connect(Auditoria, &QPushButton::clicked, this, ui::guarded([this] { MostraAuditoria(); }));
    connect(u.AuditoriaItem, &QPushButton::clicked, this, ui::guarded([this] { auditoriaLinha(PV2); }));
    connect(u.AuditoriaKit, &QPushButton::clicked, this, ui::guarded([this] { auditoriaLinha(PV3); }));
    connect(SB2, &QPushButton::clicked, this, ui::guarded([this] { BuscaPaciente(); }));
    connect(u.SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { BuscaMapa(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, ui::guarded([this] { BuscaPrescricao(); }));
    connect(IncluirItem, &QPushButton::clicked, this, ui::guarded([this] { IncluirItemClick(); }));
    connect(IncluirKit, &QPushButton::clicked, this, ui::guarded([this] { IncluirKitClick(); }));
    connect(ExcluirItem, &QPushButton::clicked, this, ui::guarded([this] { ExcluirItemClick(); }));
    connect(ExcluirKit, &QPushButton::clicked, this, ui::guarded([this] { ExcluirKitClick(); }));
    connect(u.Genericos, &QPushButton::clicked, this, ui::guarded([this] { GenericosClick(); }));
    connect(u.Reposicao, &QPushButton::clicked, this, ui::guarded([this] { ReposicaoClick(); }));
    // The choices write the row only while it is being written.
    connect(w_TipoSolProd, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            // The digit is cut out of the text: index 2 gives "4-Transferência", then "4", then
            // the number 4.
            if (registro::editando(PV1) && i >= 0)
                PV1->fieldByName(QStringLiteral("TIPOSOLPROD"))->setValue(QString::fromUtf8(cadPvTipos[i]).left(1).toInt());
        });
        // Runs outside the guard, so also after a refused value or while nothing is being written:
        // the box then goes back to what the row really holds. The handlers of the other boxes end
        // the same way.
        registroMudou();
    });
    connect(w_CCusto, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            // The item data is the code loaded by preencheListas. The blank first item carries a
            // null and so clears the field; the validation lets that pass, and beforePost refuses
            // the order while no cost centre is given.
            if (registro::editando(PV1)) PV1->fieldByName(QStringLiteral("CCUSTO"))->setValue(w_CCusto->itemData(i));
        });
        registroMudou();
    });
    connect(DBLEstoque, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (registro::editando(PV1)) PV1->fieldByName(QStringLiteral("ESTOQUE"))->setValue(DBLEstoque->itemData(i));
        });
        registroMudou();
    });
    connect(u.w_TratamentoLista, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (registro::editando(PV1)) PV1->fieldByName(QStringLiteral("TRATAMENTO"))->setValue(m_ui->w_TratamentoLista->itemData(i));
        });
        registroMudou();
    });
    connect(w_Urgencia, &QCheckBox::clicked, this, [this](bool on) {
        ui::runGuarded([this, on] {
            if (registro::editando(PV1)) PV1->fieldByName(QStringLiteral("URGENCIA"))->setValue(on ? QStringLiteral("S") : QStringLiteral("N"));
        });
        registroMudou();
    });
    connect(w_Observacao, &QPlainTextEdit::textChanged, this, ui::guarded([this] {
        // registroMudou writes into this box too, and that also fires textChanged. Without the
        // m_preenchendo test merely showing an order would write back into its row.
        if (m_preenchendo || !registro::editando(PV1)) return;
        // At most 300 characters of the remark reach the field.
        PV1->fieldByName(QStringLiteral("OBSERVACAO"))->setValue(w_Observacao->toPlainText().left(300));
    }));
    // The note number sits in the tooltip prepared by registroMudou; a click shows it at once,
    // without waiting for the mouse to rest.
    connect(w_Dispensado, &QCheckBox::clicked, this, [this] { QToolTip::showText(QCursor::pos(), w_Dispensado->toolTip(), w_Dispensado); });

    // The previous orders.
    DataInicio->setDate(QDate::currentDate().addDays(-1));
    // The list starts with yesterday and today.
    DataFinal->setDate(QDate::currentDate());
    // Atualizar adds a condition for the indexes 0 and 1 only, so index 2 in these two boxes means
    // no condition at all.
    w_Status->setCurrentIndex(2);
    w_Confirmado->setCurrentIndex(2);
    u.w_Intervalo->setCurrentIndex(-1);
    // activated fires on a choice by the user, not on setCurrentIndex, so clearing the box above
    // leaves the two dates alone. A choice overwrites both dates, which can still be changed by
    // hand afterwards.
    connect(u.w_Intervalo, &QComboBox::activated, this, [this](int i) {
        DataInicio->setDate(core::DataInicialPeriodo(i));
        DataFinal->setDate(core::DataFinalPeriodo(i));
    });
    // The box and the list can be used just while the filter is ticked. Atualizar looks at the
    // tick as well, so a code left in Edit1 has no effect once it is off.
    connect(cbCCusto, &QCheckBox::toggled, this, [this](bool on) {
        Edit1->setEnabled(on);
        DBLCCusto->setEnabled(on);
    });
    // The code box and the list keep each other in step. Neither setText nor setCurrentIndex fires
    // the signal the other side listens to, so the two handlers cannot call each other in a
    // circle.
    connect(DBLCCusto, &QComboBox::activated, this, [this](int i) { Edit1->setText(DBLCCusto->itemData(i).toString()); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        // A code that is not in the list leaves the list as it was. The search takes its code from
        // Edit1, not from the list.
        const int i = DBLCCusto->findData(Edit1->text().trimmed().toInt());
        if (i >= 0) DBLCCusto->setCurrentIndex(i);
    });
    // Only where the user signs orders.
    AssinaSolicitacao = LeParametroUsuario(QStringLiteral("AssinarSolicitacao"), QStringLiteral("NADA")).trimmed() == QLatin1String("S");
    // A copy for the handlers below, read once when the window is built. AutorizarSolicitacao
    // reads the parameter again before it signs.
    const bool assina = AssinaSolicitacao;
    bitbtnAssinatura->setVisible(assina);
    bitbtnAssinatura->setEnabled(assina);
    if (assina) {
        // The one who signs starts with the orders he can act on: not yet authorised, and already
        // confirmed. These are the two conditions AutorizarSolicitacao asks for.
        w_Status->setCurrentIndex(1);
        w_Confirmado->setCurrentIndex(0);
    }
    connect(bitbtnAssinatura, &QPushButton::clicked, this, ui::guarded([this] { AutorizarSolicitacao(); }));
    // Offered on an order not yet authorised.
    connect(xPedidos, &db::DataSource::recordChanged, this, [this, assina] {
        // With the list closed or empty the button stays available, because there is no row whose
        // signature could be read; the tests before fieldByName must stay in front of it. On a
        // signed order it is greyed out.
        bitbtnAssinatura->setEnabled(assina && (!Pedidos->active() || Pedidos->isEmpty() ||
                                                Pedidos->fieldByName(QStringLiteral("ASS_GERENTE"))->asInteger() < 1));
    });
    DBGrid4->setDataSource(xPedidos);
    QList<ui::GridColumn> colunas{{QStringLiteral("NUMERO"), QStringLiteral("Código"), 80},
                         {QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                         {QStringLiteral("DATAENTREGA"), QStringLiteral("Data Entrega"), 90},
                         {QStringLiteral("CODIGOINT"), QStringLiteral("Atendimento"), 90},
                         {QStringLiteral("HORA"), QStringLiteral("Hora"), 60},
                         {QStringLiteral("IMPRESSO"), QStringLiteral("Confirmado"), 80},
                         {QStringLiteral("NOTASAIDA"), QStringLiteral("Número da Saída"), 110},
                         {QStringLiteral("TRATAMENTO"), QStringLiteral("Tratamento"), 80},
                         {QStringLiteral("ESTOQUE"), QStringLiteral("Estoque"), 60},
                         {QStringLiteral("PRESCRICAO"), QStringLiteral("Prescrição"), 80},
                         {QStringLiteral("CCUSTO"), QStringLiteral("CCUSTO"), 60},
                         {QStringLiteral("NOMECCUSTO"), QStringLiteral("Descrição do Centro de Custo"), 260},
                         {QStringLiteral("ASS_GERENTE"), QStringLiteral("Autorizador"), 80}};
    // Where the installation keeps no patient records, no attendance at all.
    const auto semProntuario = [](const std::unique_ptr<os::IniFile>& ini) {
        // Only the value "0", which is also the default, keeps the attendance controls. Without
        // the settings file the answer is no.
        return ini && ini->readString(QStringLiteral("main"), QStringLiteral("semprontuario"), QStringLiteral("0")).trimmed() != QLatin1String("0");
    };
    // Two levels: the general settings take the attendance out of the list and its filter as well
    // as the order page, while the user's own settings hide only the group on the order page.
    const bool semGeral = semProntuario(Arquivos::IniConfig);
    m_semAtendimento = semGeral || semProntuario(Arquivos::IniUsuario);
    u.GroupBox1->setVisible(!m_semAtendimento);
    u.lbAtendimento->setVisible(!semGeral);
    w_CodigoCPS->setVisible(!semGeral);
    // The columns are removed before the names are copied below. ordenaPedidos takes the clicked
    // title's number as an index into m_colunasPedidos, so that list has to match the grid's
    // columns one for one: with the three gone, the title of HORA is number 3 instead of 4.
    for (const char* c : {"CODIGOINT", "TRATAMENTO", "PRESCRICAO"})
        if (semGeral) colunas.removeIf([c](const ui::GridColumn& g) { return g.fieldName == QLatin1String(c); });
    for (const ui::GridColumn& g : colunas) m_colunasPedidos << g.fieldName;
    DBGrid4->setColumns(colunas);
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { Atualizar(); }));
    connect(DBGrid4, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid4DblClick(); }));
    // A click on a title sorts the list by that column, the direction alternating.
    DBGrid4->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid4->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) { ui::runGuarded([this, coluna] { ordenaPedidos(coluna); }); });
    // Page 1 is the list of previous orders. After it is left the list stays closed until
    // Atualizar opens it again, so old rows are not shown as if they were current.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int i) {
        // Leaving the list closes it.
        if (i != 1 && Pedidos->active()) Pedidos->close();
    });
}

// Counts as on just for the value "S"; an absent or different value is off. The pedido rules
// receive it for changes and for new lines. ActEditar does not ask for it and stops on a printed
// order in each case.
bool TCad_PV::naoModificaImpresso() const { return LeParametro(QStringLiteral("NaoModificaPedImpresso")).trimmed() == QLatin1String("S"); }

// Tells whether the attendance is of the plan type with code 3, which the header rules need for
// the treatment. An order without attendance, 0, is answered without a query, and an unknown
// attendance counts as no.
bool TCad_PV::internacao(double atendimento) const
{
    if (atendimento <= 0) return false;
    return cadPvFatura(QStringLiteral("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = :P"), atendimento).toInt() == 3;
}

// Gathers from the header what the product rules need. A row being inserted counts even though the
// dataset is still empty; with no row at all the default values go back. The values are those on
// screen, saved or not.
pedido::Contexto TCad_PV::contexto() const
{
    pedido::Contexto c;
    if (!PV1->active() || (PV1->isEmpty() && PV1->state() != db::State::Insert)) return c;
    c.estoque = PV1->fieldByName(QStringLiteral("ESTOQUE"))->asInteger();
    c.ccusto = PV1->fieldByName(QStringLiteral("CCUSTO"))->asInteger();
    c.tipoSolProd = PV1->fieldByName(QStringLiteral("TIPOSOLPROD"))->asInteger();
    c.atendimento = PV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat();
    c.tratamento = PV1->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger();
    return c;
}

// Switches the maximum-balance check for transfers. It is asked on each call, so a changed
// parameter needs no new window.
bool TCad_PV::liberaSaldoMax() const { return LeParametro(QStringLiteral("LiberaSaldoMaxporEst")).trimmed() == QLatin1String("S"); }

// Runs the shared check and shows its message, if there is one. When that message is a refusal the
// method does not return but throws. The null pointer says that the single balances are not wanted
// here; onCalcFields of PV2 is the caller that wants them.
double TCad_PV::ChecaQuantSaldoMax(int CCusto, int produto, const QString& aviso, double quantidade)
{
    std::optional<pedido::Aviso> recusa;
    const double r = pedido::checaQuantSaldoMax(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, CCusto, produto, aviso == QLatin1String("S"), quantidade, nullptr,
                                                &recusa);
    if (recusa) cadPvMostra({*recusa});
    return r;
}

// The number of the order on screen, or 0 when there is none or when it is still being inserted
// and has not been stored. The callers use 0 as their sign for "nothing to act on".
qint64 TCad_PV::numeroAtual() const
{
    if (!PV1->active() || PV1->isEmpty() || PV1->state() == db::State::Insert) return 0;
    return PV1->fieldByName(QStringLiteral("NUMERO"))->asLargeInt();
}

// Stops the step under way when the order may no longer be changed by this user. The situation is
// read from the database and not from PV1, because another station may have printed or signed the
// order since it was shown. An order not yet stored has nothing to lock and passes.
void TCad_PV::exigeLiberado(const char* coluna)
{
    // A new line leaves a signed order to recusaNovoItem.
    const bool novaLinha = qstrcmp(coluna, "NOVALINHA") == 0;
    const qint64 numero = numeroAtual();
    if (!numero) return;
    const pedido::Situacao sit = pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numero);
    if (!sit.achado) {
        ui::warning(QStringLiteral("Registro não Encontrado!"));
        db::abort();
    }
    // The rules get the nickname of the current user and the name of the order's author.
    const QString apelido =
        cadPvFatura(QStringLiteral("SELECT APELIDO FROM USUARIOS WHERE CODIGO = :P"), cadPvUsuario()).toString();
    const QString autor = cadPvFatura(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :P"), sit.autor).toString();
    const QString recusa = pedido::recusaAlteracao(sit, cadPvUsuario(), apelido, autor, internacao(sit.atendimento),
                                                   pedido::saidaExigeTratamento(),
                                                   naoModificaImpresso(), !novaLinha);
    // An empty text is the permission; any other text is the reason for the refusal.
    if (recusa.isEmpty()) return;
    // A warning when the order is the user's own or is signed, and a plain information when it
    // belongs to someone else. Both stop the change.
    sit.autor == cadPvUsuario() || sit.assinado > 0 ? ui::warning(recusa) : ui::information(recusa);
    db::abort();
}

// Asks for the right to include while the order is new or is the one just stored by this window,
// and for the right to change with any other. After order 1200 is stored here its lines need
// INCLUIR; going to 1199 asks for ALTERAR. Someone who may only include can thus finish the order
// he began.
void TCad_PV::exigeDireitoItens()
{
    // The test on numero below keeps an empty window, where it is 0, from matching an m_incluido
    // that was never set.
    const qint64 numero = PV1->state() == db::State::Insert ? 0 : numeroAtual();
    ExigeDireito(this, PV1->state() == db::State::Insert || (numero && numero == m_incluido) ? "INCLUIR" : "ALTERAR");
}

// Leaves a stored order behind or throws. A refusal while saving already throws; the last test
// covers the case in which there is no order at all.
void TCad_PV::salvaCabecalhoPendente()
{
    // A line belongs to a saved order: a header still being written is saved first.
    if (registro::editando(PV1)) ActGravar();
    if (!numeroAtual()) db::abort();
}

// Puts the rules of the order into the hooks of PV1, PV2 and PV3. The "before" hooks may refuse by
// throwing, onNewRecord gives the starting values, onValidate checks one field, and the "after"
// hooks commit. Several hooks of PV3 are copies of those of PV2, so the latter have to be assigned
// first.
void TCad_PV::ligaRegras()
{
    PV1->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    PV1->onNewRecord = [this](db::DataSet& ds) {
        const int usuario = cadPvUsuario();
        int estoque = pedido::estoquePadrao();
        const QString padrao = LeParametroUsuario(QStringLiteral("estoquepadrao"), QString()).trimmed();
        // The user's own stock room wins over the general one, provided it is a positive number.
        if (padrao.toInt() > 0) estoque = padrao.toInt();
        const pedido::Cabecalho c = pedido::novo(usuario, QDateTime::currentDateTime(), estoque);
        regra::poe(&ds, "DATA", c.data);
        // This hour is just what shows while the order is being written; beforePost puts in the
        // time of the first saving.
        if (!xVemdoAprazamento) regra::poe(&ds, "HORA", c.hora);
        regra::poe(&ds, "NOTASAIDA", 0);
        regra::poe(&ds, "IMPRESSO", c.impresso);
        regra::poe(&ds, "CODIGO", usuario);
        regra::poe(&ds, "A_CODIGO1", usuario);
        // 0 stands for an order of the cost centre itself, without a patient.
        regra::poe(&ds, "CODIGOINT", 0);
        regra::poe(&ds, "DATA1", c.data1);
        regra::poe(&ds, "URGENCIA", c.urgencia);
        regra::poe(&ds, "ESTOQUE", c.estoque);
        regra::poe(&ds, "TIPOSOLPROD",
                   LeParametro(QStringLiteral("ChecarTipoSolcitacaoTrans")).trimmed() == QLatin1String("S")
                       ? pedido::tipoPorEstoque(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, c.estoque)
                       : 1);
        // The cost centre comes from the user's parameter or, if that is empty, from his settings
        // file. A value that is not a positive number is not used: the field stays empty and must
        // be filled before the order can be saved.
        QString cc = LeParametroUsuario(QStringLiteral("centroDeCusto"), QString()).trimmed();
        if (cc.isEmpty() && Arquivos::IniUsuario)
            cc = Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("ccusto"), QString()).trimmed();
        if (cc.toInt() > 0) regra::poe(&ds, "CCUSTO", cc.toInt());
    };
    PV1->beforeEdit = [this](db::DataSet&) {
        // The right of the user is checked first, then the state of the order; the second test
        // needs several queries.
        ExigeDireito(this, "ALTERAR");
        exigeLiberado("ALTERAR");
    };
    // The stamp is set after the row has entered its edit state, since before that it cannot be
    // written.
    PV1->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "A_CODIGO1", cadPvUsuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    PV1->beforeDelete = [this](db::DataSet&) {
        ExigeDireito(this, "EXCLUIR");
        exigeLiberado("EXCLUIR");
        // Its lines go with it, in the same transaction.
        for (const char* sql : {"DELETE FROM PV2 WHERE NUMERO = :N", "DELETE FROM PV3 WHERE NUMERO = :N"}) {
            db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
            q.setSql(QLatin1String(sql));
            // The header is still there, so its number can still be read. Nothing is committed
            // here: the commit comes in afterDelete, after the header has gone too, so lines and
            // header leave together.
            q.setParam(QStringLiteral("N"), numeroAtual());
            q.execSQL();
        }
    };
    // The last check of the header before it is written: stock room and treatment, then the cost
    // centre, then the stamps. They stand at the end so that a refused header is not stamped.
    PV1->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        pedido::Cabecalho c;
        c.estoque = ds.fieldByName(QStringLiteral("ESTOQUE"))->asInteger();
        c.tratamento = ds.fieldByName(QStringLiteral("TRATAMENTO"))->asInteger();
        const bool interno = internacao(ds.fieldByName(QStringLiteral("CODIGOINT"))->asFloat());
        const QString recusa = pedido::recusaCabecalho(c, interno, pedido::saidaExigeTratamento());
        if (!recusa.isEmpty()) {
            // The refusal is a bare text, so the rules are asked once more with both flags off. If
            // that gives a different text, the treatment was the reason and its box gets the
            // focus; if it is the same, the stock room was.
            ui::warning(recusa);
            // The focus goes to the box the message names.
            const bool semTratamento = recusa != pedido::recusaCabecalho(c, false, false);
            (semTratamento ? static_cast<QWidget*>(w_Tratamento) : static_cast<QWidget*>(DBLEstoque))->setFocus();
            db::abort();
        }
        if (ds.fieldByName(QStringLiteral("CCUSTO"))->asInteger() <= 0) {
            ui::warning(QStringLiteral("Informe o Centro de Custos do pedido."));
            DBEdit9->setFocus();
            db::abort();
        }
        const bool novo = ds.state() == db::State::Insert;
        // Stored as a moment of 30/12/1899, the form cadPvHora and the report of the hour expect.
        // A later change keeps the hour of the first saving.
        if (novo) regra::poe(&ds, "HORA", QDateTime(QDate(1899, 12, 30), QTime::currentTime()));
        regra::poe(&ds, novo ? "IP" : "IP1", registro::ipEstacao());
        regra::poe(&ds, novo ? "VERSAO" : "VERSAO1", registro::versao());
    };
    // Only an insertion brings back a key, so m_incluido keeps its value when an order is merely
    // changed. exigeDireitoItens compares with it. The retaining commit makes the header lasting
    // without ending the transaction in which the datasets are open.
    PV1->afterPost = [this](db::DataSet& ds) {
        if (!ds.insertedKey().isEmpty()) m_incluido = ds.insertedKey().constFirst().toLongLong();
        ds.transaction()->commitRetaining();
    };
    PV1->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    // Checks the attendance and then fills what follows from it. The refusals come first, so a
    // refused attendance changes neither the cost centre nor the treatment.
    PV1->addField(QStringLiteral("CODIGOINT"))->onValidate = [this](db::Field& f) {
        const double cps = f.asFloat();
        // Without a patient there is nothing to check or to derive.
        if (cps == 0) return;
        TSGBD& s = *SGBD();
        cadPvMostra(pedido::regrasAtendimento(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa, cps,
                                              PV1->state() == db::State::Edit ? numeroAtual() : 0));
        // The cost centre of the bed the patient is in at the order's moment.
        if (LeParametro(QStringLiteral("TravaCCustoLeito")).trimmed() == QLatin1String("S")) {
            const int cc = pedido::ccustoDoLeito(*s.Fatura, *s.TransFatura, cps, PV1->fieldByName(QStringLiteral("DATA"))->asDateTime().date(),
                                                 PV1->fieldByName(QStringLiteral("HORA"))->asDateTime().time());
            if (cc > 0) regra::poe(PV1, "CCUSTO", cc);
        }
        // With one treatment only, that one.
        const bool lanca = LeParametro(QStringLiteral("lancatratamento")).trimmed() == QLatin1String("S") ||
                           (Arquivos::IniConfig &&
                            Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("lancatratamento"), QString()).trimmed() == QLatin1String("1"));
        if (lanca)
            if (const int t = pedido::tratamentoUnico(*s.Fatura, *s.TransFatura, cps)) regra::poe(PV1, "TRATAMENTO", t);
    };
    // Only "N" makes a cost centre inactive; an empty ATIVO counts as active, the same reading as
    // in the list that preencheListas offers for a new order.
    PV1->addField(QStringLiteral("CCUSTO"))->onValidate = [](db::Field& f) {
        const int cc = f.asInteger();
        if (cc <= 0) return;
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(QStringLiteral("SELECT ATIVO FROM CCUSTO WHERE CCUSTO = :C"));
        q.setParam(QStringLiteral("C"), cc);
        q.open();
        if (q.isEmpty()) {
            ui::warning(QStringLiteral("Centro de custo não encontrado. Cód. ") + QString::number(cc));
            db::abort();
        }
        if (q.field(0)->asString().trimmed() == QLatin1String("N")) {
            ui::warning(QStringLiteral("Centro de custo cód. ") + QString::number(cc) + QStringLiteral(" desativado"));
            db::abort();
        }
    };
    // A date far from today is only pointed out, and the value stays. On the 20th, the 15th is 5
    // days away and passes in silence, the 14th is 6 days away and warns; the same holds for dates
    // ahead.
    PV1->addField(QStringLiteral("DATA"))->onValidate = [](db::Field& f) {
        const QDate d = f.asDateTime().date();
        if (d.isValid() && qAbs(d.daysTo(QDate::currentDate())) > 5)
            ui::warning(QStringLiteral("Atenção! Observe da Data digitada.\rData c/ diferença significante em\rrelação a data atual"));
    };

    // Product lines.
    const auto antesDeLinha = [this](db::DataSet&) {
        // The order matters: the right is judged while the header may still be new, then the
        // header is saved, which gives it a number, and only then can the lock be looked up by
        // that number.
        exigeDireitoItens();
        salvaCabecalhoPendente();
        exigeLiberado("NOVALINHA");
    };
    // Needs the stored number, so it asks about the new line after antesDeLinha. Signed orders,
    // which exigeLiberado was told to leave out for a new line, are judged here.
    PV2->beforeInsert = [this, antesDeLinha](db::DataSet& ds) {
        antesDeLinha(ds);
        const QString recusa = pedido::recusaNovoItem(pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numeroAtual()), naoModificaImpresso());
        if (!recusa.isEmpty()) {
            ui::warning(recusa);
            db::abort();
        }
    };
    PV2->onNewRecord = [this](db::DataSet& ds) {
        // The line gets its order by number; antesDeLinha has seen to it that there is one. The
        // quantity starts at 1, so the product checks already have a quantity to work with.
        regra::poe(&ds, "NUMERO", numeroAtual());
        regra::poe(&ds, "QUANTIDADE", 1);
    };
    PV2->beforeEdit = [this](db::DataSet&) {
        exigeDireitoItens();
        exigeLiberado("ALTERAR");
    };
    // A deletion asks for the same right and the same unlocked order as a change.
    PV2->beforeDelete = PV2->beforeEdit;
    // Checks a product line at the moment it is written. beforeInsert and beforeEdit ran when the
    // typing began; what may have changed since is asked again here.
    PV2->beforePost = [this](db::DataSet& ds) {
        exigeDireitoItens();
        // The line is cancelled before the throw; otherwise it would stay open for writing and
        // each attempt to leave it would end here again.
        if (ds.fieldByName(QStringLiteral("CODIGO"))->asInteger() <= 0) {
            // A line without a product is dropped without a word.
            ds.cancel();
            db::abort();
        }
        // Read again now, because the order can have been signed while the line was being typed.
        const QString recusa = pedido::recusaGravaItem(pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numeroAtual()));
        if (!recusa.isEmpty()) {
            ui::information(recusa);
            db::abort();
        }
        // The user judged is the one in the header's A_CODIGO1, the last to write the order, and
        // not the one at the keyboard.
        if (LeParametro(QStringLiteral("BloqueiaMedicacaoTecEnfermagem")).trimmed() == QLatin1String("S")) {
            TSGBD& s = *SGBD();
            if (const auto r = pedido::recusaMedicacaoTecnico(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa,
                                                              PV1->fieldByName(QStringLiteral("A_CODIGO1"))->asInteger(),
                                                              ds.fieldByName(QStringLiteral("CODIGO"))->asInteger()))
                cadPvMostra({*r});
        }
        cadPvAuditaLinha(ds);
    };
    // A line typed is saved by itself; the lines of one command (a kit's
    // content, the replenishment) are committed together by the command.
    PV2->afterPost = [this](db::DataSet& ds) {
        // Inside emLote this commit is held back. Committing line by line there would leave
        // nothing for its rollback to undo.
        if (!m_emLote) ds.transaction()->commitRetaining();
    };
    PV2->afterDelete = PV2->afterPost;
    // Checks a product against the order's stock room, patient and type, and fills in name and
    // unit. The messages run from the product rules over the insurer's restriction to the
    // balances, and the first refusal ends the run.
    PV2->addField(QStringLiteral("CODIGO"))->onValidate = [this](db::Field& f) {
        // Emptying the field is allowed; beforePost later drops a line left without a product.
        if (f.isNull()) return;
        TSGBD& s = *SGBD();
        const int codigo = f.asInteger();
        const pedido::Contexto c = contexto();
        const pedido::Atendimento a = pedido::leAtendimento(*s.Fatura, *s.TransFatura, c.atendimento);
        const pedido::Produto p = pedido::leProduto(*s.Almoxa, *s.TransAlmoxa, codigo, c.estoque);
        // ReposicaoClick sets m_regraProduto to false for its run. Name and unit are still needed
        // for the line, so they are filled, and the rest is passed over.
        if (!m_regraProduto) {
            // The replenishment's products are the stock room's own.
            regra::poe(PV2, "A_NOME", p.nome);
            regra::poe(PV2, "NOME", p.unidade);
            return;
        }
        cadPvMostra(pedido::regrasProduto(p, c, a));
        // The restriction depends on the insurer, so it is asked only for a patient whose
        // attendance was found.
        if (c.paciente() && a.achado)
            if (const auto r = pedido::restricaoConvenio(*s.Fatura, *s.TransFatura, codigo, pedido::convenioDoPedido(*s.Fatura, *s.TransFatura, c, a), a))
                cadPvMostra({*r});
        regra::poe(PV2, "A_NOME", p.nome);
        regra::poe(PV2, "NOME", p.unidade);
        const double qtd = PV2->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
        // Tests the quantity already on the line against the new product. For a transfer this
        // covers the starting quantity of 1, which the validation of QUANTIDADE passes over.
        if (liberaSaldoMax() && c.transferencia() && qtd > 0) ChecaQuantSaldoMax(c.ccusto, codigo, QStringLiteral("S"), qtd);
        if (const auto r = pedido::saldoNegativo(LeParametro(QStringLiteral("SaldoNegPedido")).trimmed(),
                                                 pedido::saldoProduto(*s.Almoxa, *s.TransAlmoxa, codigo, c.estoque), codigo, p.nome)) {
            // The name goes out before the message, because cadPvMostra throws on a refusal and
            // nothing after it would run. The refused product thus leaves no name on the line.
            if (r->recusa) regra::poe(PV2, "A_NOME", QVariant());
            cadPvMostra({*r});
        }
    };
    // Checks a typed quantity against the product of the line. The maximum balance is asked only
    // from above 1: the 1 of a new line is tested when its product is set. If 5 is typed, 5 is
    // tested here.
    PV2->addField(QStringLiteral("QUANTIDADE"))->onValidate = [this](db::Field& f) {
        TSGBD& s = *SGBD();
        const pedido::Contexto c = contexto();
        const int codigo = PV2->fieldByName(QStringLiteral("CODIGO"))->asInteger();
        if (const auto r = pedido::recusaQuantidade(*s.Almoxa, *s.TransAlmoxa, codigo, c.estoque, f.asFloat())) cadPvMostra({*r});
        if (liberaSaldoMax() && c.transferencia() && codigo > 0 && f.asFloat() > 1)
            ChecaQuantSaldoMax(c.ccusto, codigo, QStringLiteral("S"), f.asFloat());
    };
    // The maximum-balance columns of a transfer, only to be seen.
    PV2->onCalcFields = [this](db::Query& ds) {
        const int codigo = ds.fieldByName(QStringLiteral("CODIGO"))->asInteger();
        const double qtd = ds.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
        pedido::SaldoMaximo m;
        // The cheap tests come first, so that outside transfers no balance is looked up for the
        // rows.
        if (liberaSaldoMax() && PV1->active() && !PV1->isEmpty() && PV1->fieldByName(QStringLiteral("TIPOSOLPROD"))->asInteger() == 4 && codigo > 0 &&
            qtd > 0)
            pedido::checaQuantSaldoMax(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, PV1->fieldByName(QStringLiteral("CCUSTO"))->asInteger(), codigo, false, qtd, &m);
        ds.fieldByName(QStringLiteral("SaldoMax"))->setValue(m.lido ? QVariant(m.maximo) : QVariant());
        ds.fieldByName(QStringLiteral("SaldoProdStok"))->setValue(m.lido ? QVariant(m.saldo) : QVariant());
        ds.fieldByName(QStringLiteral("SaldoLiberado"))->setValue(m.lido ? QVariant(m.liberado) : QVariant());
    };

    // Kits.
    PV3->beforeInsert = [this, antesDeLinha](db::DataSet& ds) {
        antesDeLinha(ds);
        // A signed order takes no kit either: it can no longer change here.
        const QString recusa = pedido::recusaNovoItem(pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numeroAtual()), naoModificaImpresso());
        if (!recusa.isEmpty()) {
            ui::warning(recusa);
            db::abort();
        }
    };
    // The hook works on the dataset it is given, so the same one sets order number and quantity on
    // a kit line.
    PV3->onNewRecord = PV2->onNewRecord;
    PV3->beforeEdit = PV2->beforeEdit;
    PV3->beforeDelete = PV2->beforeEdit;
    // A kit line without a kit is dropped like a product line without a product; the others are
    // stamped.
    PV3->beforePost = [this](db::DataSet& ds) {
        exigeDireitoItens();
        if (ds.fieldByName(QStringLiteral("KIT"))->asInteger() <= 0) {
            ds.cancel();
            db::abort();
        }
        cadPvAuditaLinha(ds);
    };
    // The commit of a kit line follows the m_emLote flag as well.
    PV3->afterPost = PV2->afterPost;
    PV3->afterDelete = PV2->afterPost;
    // Accepts a kit that exists in the main database and is not marked "N", and copies its name,
    // cut to 30 characters, into the line.
    PV3->addField(QStringLiteral("KIT"))->onValidate = [this](db::Field& f) {
        if (f.isNull()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT NOME, ATIVO FROM PACOTE1 WHERE PACOTE = :K"));
        q.setParam(QStringLiteral("K"), f.asInteger());
        q.open();
        if (q.isEmpty()) {
            ui::warning(QStringLiteral("Kit não Cadastrado!"));
            db::abort();
        }
        if (q.field(1)->asString().trimmed() == QLatin1String("N")) {
            ui::warning(QStringLiteral("Kit Inativo!"));
            db::abort();
        }
        regra::poe(PV3, "NOMEKIT", q.field(0)->asString().trimmed().left(30));
    };
}

// Loads the choice lists from the stock database. Clearing a list also loses its selection, so
// registroMudou has to choose the entries again afterwards; showEvent calls it last for that
// reason.
void TCad_PV::preencheListas()
{
    // The statement must give the code first and the name second. The first item is blank and
    // carries a null, so index 0 means "none" in each of these lists.
    const auto enche = [](QComboBox* c, const QString& sql) {
        c->clear();
        c->addItem(QString(), QVariant());
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next()) c->addItem(q.field(1)->asString().trimmed(), q.field(0)->value());
    };
    // A new order chooses among the active cost centres; a stored one shows its own, active or not.
    m_centrosAtivos = PV1->state() == db::State::Insert;
    // m_centrosAtivos records which of the two lists is loaded. registroMudou compares it with the
    // state of PV1 and calls this method again when an insertion begins or ends.
    enche(w_CCusto, m_centrosAtivos ? QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO WHERE (ATIVO = 'S') OR (ATIVO IS NULL) ORDER BY A_NOME")
                                    : QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO ORDER BY A_NOME"));
    enche(DBLCCusto, QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO ORDER BY A_NOME"));
    // Only active stock rooms are offered. For a stored order whose room is no longer active the
    // list shows blank, while the box DBEditEstoque still shows the code.
    enche(DBLEstoque, QStringLiteral("SELECT ESTOQUE, A_NOME FROM ESTOQUE WHERE ATIVO = 'S' ORDER BY A_NOME"));
}

// Brings the controls that are not bound to a field in step with the row of PV1, and sets which of
// them can be used. It only reads the row and never writes to it.
void TCad_PV::registroMudou()
{
    // Setting the controls below can fire signals that lead back here; such a nested call ends at
    // once.
    if (m_preenchendo) return;
    m_preenchendo = true;
    // The flag is put back by a destructor, so it also falls when a query below throws. Left at
    // true, it would stop each later refresh and the saving of the remark.
    struct Volta {
        bool& b;
        ~Volta() { b = false; }
    } volta{m_preenchendo};
    // While inserting, the row counts although the dataset may still be empty. Without a row,
    // campo gives nulls, which end as blank boxes and unticked marks.
    const bool temLinha = PV1->active() && (!PV1->isEmpty() || PV1->state() == db::State::Insert);
    const auto campo = [this, temLinha](const char* c) { return temLinha ? PV1->fieldByName(QLatin1String(c))->value() : QVariant(); };
    const bool escrevendo = registro::editando(PV1);
    // A null, or a code the list does not hold, selects the blank first item.
    const auto escolhe = [](QComboBox* c, const QVariant& v) {
        int i = v.isNull() ? 0 : c->findData(v.toInt());
        c->setCurrentIndex(i < 0 ? 0 : i);
    };
    // Done before the selections below, because loading the lists anew empties them.
    if (SGBD()->Almoxa && m_centrosAtivos != (PV1->state() == db::State::Insert)) preencheListas();
    escolhe(w_CCusto, campo("CCUSTO"));
    escolhe(DBLEstoque, campo("ESTOQUE"));
    const int tipo = campo("TIPOSOLPROD").toInt();
    const bool saldos = tipo == 4 && liberaSaldoMax();
    // The columns are set again only when the answer changes; this method runs at each field
    // change and would otherwise rebuild the grid while the user is typing.
    if (m_saldosVisiveis != saldos) {
        m_saldosVisiveis = saldos;
        DbGrid1->setColumns(cadPvColunasItens(saldos));
    }
    // The reverse of cadPvTipos: 1, 2 and 4 give the indexes 0, 1 and 2. Another value, or no row,
    // selects nothing.
    w_TipoSolProd->setCurrentIndex(tipo == 2 ? 1 : tipo == 4 ? 2 : tipo == 1 ? 0 : -1);
    w_Impresso->setChecked(campo("IMPRESSO").toString() == QLatin1String("S"));
    w_Urgencia->setChecked(campo("URGENCIA").toString() == QLatin1String("S"));
    w_Dispensado->setChecked(campo("NOTASAIDA").toInt() > 0);
    w_Dispensado->setToolTip(QStringLiteral("Nota de Saida: ") + (campo("NOTASAIDA").toInt() > 0 ? campo("NOTASAIDA").toString() : QString()));
    const QString obs = campo("OBSERVACAO").toString();
    // Writing the same text again would send the cursor back to the start while the user is typing
    // in the box.
    if (w_Observacao->toPlainText() != obs) w_Observacao->setPlainText(obs);
    // These can be used only while the header is being written. The next group is the opposite:
    // moving about, searching and printing wait until it has been saved or cancelled.
    for (QWidget* w : std::initializer_list<QWidget*>{w_CCusto, DBLEstoque, w_TipoSolProd, w_Urgencia, SB2}) w->setEnabled(escrevendo);
    w_Observacao->setReadOnly(!escrevendo);
    for (QWidget* w : std::initializer_list<QWidget*>{BuscaCodigo, Auditoria, SpeedButton3, Primeiro, Anterior, Proximo, Ultimo, Printer, CheckBox1, w_Condensar})
        w->setEnabled(!escrevendo);
    // Replenishment belongs to transfers, type 4, and needs a header at rest.
    m_ui->Reposicao->setEnabled(!escrevendo && tipo == 4);
    const double cps = campo("CODIGOINT").toDouble();
    const int tratamento = campo("TRATAMENTO").toInt();
    const bool paciente = cps > 0;
    m_ui->w_TratamentoLista->setEnabled(escrevendo && paciente);
    w_Tratamento->setEnabled(paciente);
    // The patient's data and treatments need two queries, so they are read only when the
    // attendance, the treatment or the presence of a row differs from what was last shown. What
    // comes below this line must depend on these three alone.
    if (cps == m_atendimentoMostrado && tratamento == m_tratamentoMostrado && temLinha == m_linhaMostrada) return;
    m_atendimentoMostrado = cps;
    m_tratamentoMostrado = tratamento;
    m_linhaMostrada = temLinha;
    QString texto;
    QComboBox* lista = m_ui->w_TratamentoLista;
    lista->clear();
    if (paciente) {
        TSGBD& s = *SGBD();
        db::Query q(s.Fatura, s.TransFatura);
        // The outer joins keep the patient's line when insurer, doctor or patient record is
        // missing; the part concerned just stays blank.
        q.setSql(QStringLiteral("SELECT P.A_NOME, C.CODIGOPLA, C.A_DATAFAT, C.A_HORA, CV.A_NOME AS CONVENIO, M.A_NOME AS MEDICO, C.PRINCIPAL, C.A_CID "
                                "FROM CPS1 C LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) "
                                "LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP) WHERE C.CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), cps);
        q.open();
        if (!q.isEmpty()) {
            const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString().trimmed(); };
            texto = tx("A_NOME") + QStringLiteral("   —   ") + pedido::tipoAtendimento(q.fieldByName(QStringLiteral("CODIGOPLA"))->asInteger()) +
                    QStringLiteral("   Admissão: ") + q.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) +
                    QLatin1Char(' ') + q.fieldByName(QStringLiteral("A_HORA"))->asDateTime().toString(QStringLiteral("hh:mm")) +
                    QStringLiteral("   Convênio: ") + tx("CONVENIO") + QStringLiteral("\nProfissional: ") + tx("MEDICO") +
                    QStringLiteral("   Cód. Principal: ") + tx("PRINCIPAL") + QStringLiteral("   CID: ") + tx("A_CID");
        }
        // The open treatments and the one already chosen.
        db::Query t(s.Fatura, s.TransFatura);
        // A treatment that has ended is no longer offered, except the one the order already has,
        // which must still appear as chosen.
        t.setSql(QStringLiteral("SELECT I.TRATAMENTO, T.NOME, I.A_DATA FROM INTER2 I LEFT JOIN TRATAMENTO T ON (T.TRATAMENTO = I.TRATAMENTO) "
                                "WHERE I.CODIGOINT = :C AND ((I.A_DATAFIM IS NULL) OR I.TRATAMENTO = :T) ORDER BY I.A_DATA, I.TRATAMENTO"));
        t.setParam(QStringLiteral("C"), cps);
        t.setParam(QStringLiteral("T"), tratamento);
        lista->addItem(QString(), QVariant());
        for (t.open(); !t.eof(); t.next())
            lista->addItem(t.field(1)->asString().trimmed() + QStringLiteral(" - ") + t.field(2)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")),
                           t.field(0)->asInteger());
        const int i = lista->findData(tratamento);
        lista->setCurrentIndex(i < 0 ? 0 : i);
    } else if (temLinha) {
        texto = QStringLiteral("Pedido do centro de custos (sem atendimento)");
    }
    w_DadosPaciente->setText(texto);
}

// Runs each time the window appears, so lists, order and rights are fresh. An order being written
// is left untouched.
void TCad_PV::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        if (!SGBD()->Almoxa) return;
        preencheListas();
        if (!registro::editando(PV1)) {
            const qint64 atual = numeroAtual();
            // Reads the order on screen again and stays on it. If there is none, or it has been
            // deleted meanwhile, the newest one is shown.
            if (!atual || !MostraPedido(atual)) {
                PV1->close();
                PV1->sql()[1] = QStringLiteral("WHERE NUMERO = (SELECT MAX(NUMERO) FROM PV1)");
                PV1->open();
            }
        }
        estado->setAllowed(DireitoNaJanela(this, "INCLUIR"), DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
        estado->update();
        registroMudou();
    });
}

// Begins a new order. append runs beforeInsert and onNewRecord of PV1. The line datasets closed
// here are opened again by ActGravar or ActCancelar.
void TCad_PV::ActIncluir()
{
    ExigeDireito(this, "INCLUIR");
    if (!SGBD()->Almoxa) return;
    if (registro::editando(PV1)) return;
    PV1->append();
    // A new order has no lines yet: the previous order's are not shown.
    PV2->close();
    PV3->close();
    PageControl2->setCurrentIndex(0);
    DBEdit9->setFocus();
}

void TCad_PV::ActEditar()
{
    ExigeDireito(this, "ALTERAR");
    if (!SGBD()->Almoxa) return;
    const qint64 numero = numeroAtual();
    if (!numero || registro::editando(PV1)) return;
    // A printed order is the pharmacy's from then on.
    if (pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numero).impresso == QLatin1String("S")) {
        ui::warning(QStringLiteral("Nenhum usuário do sistema Médico\restá autorizado a alterar um pedido depois de impresso.\r"
                                   "Somente os usuários da farmácia podem ter esse nível de acesso"));
        return;
    }
    PV1->edit();
}

// Asks before deleting. remove goes through beforeDelete of PV1, which tests the lock and takes
// the lines along; a refusal there throws, and the order stays on screen. Afterwards the newest
// order is shown.
void TCad_PV::ActExcluir()
{
    ExigeDireito(this, "EXCLUIR");
    if (!SGBD()->Almoxa) return;
    if (!numeroAtual() || registro::editando(PV1)) return;
    if (!ui::confirm(QStringLiteral("Deseja apagar o Registro?"))) return;
    PV1->remove();
    MostraPedido(0);
}

// Saves the header and reads the lines again. When nothing is being written it does nothing, so
// callers may use it freely. If the header is refused, confirm throws and the lines are not
// touched.
void TCad_PV::ActGravar()
{
    if (!SGBD()->Almoxa) return;
    if (!registro::editando(PV1)) return;
    estado->confirm();
    // Closed and opened so that the lines belong to the number just stored; after ActIncluir they
    // were closed altogether.
    PV2->close();
    PV2->open();
    PV3->close();
    PV3->open();
}

// Gives up the lines first and then the header they hang on. If that leaves no stored order on
// screen the newest is shown, and the lines closed by ActIncluir are opened again.
void TCad_PV::ActCancelar()
{
    if (!SGBD()->Almoxa) return;
    for (db::DataSet* ds : {PV3, PV2})
        if (registro::editando(ds)) ds->cancel();
    if (registro::editando(PV1)) PV1->cancel();
    if (!numeroAtual()) MostraPedido(0);
    for (db::DataSet* ds : {PV2, PV3})
        if (!ds->active()) ds->open();
}

// The numbers come from the four buttons: 1 first, 2 previous, 3 next, 4 last. During writing the
// call is ignored, so the row cannot be left half typed.
void TCad_PV::Navega(int tipo)
{
    if (!SGBD()->Almoxa) return;
    if (registro::editando(PV1)) return;
    NavegaRegistro(QStringLiteral("NUMERO"), QStringLiteral("GEN_PV1"), xPV1, tipo, 1, QStringLiteral("Atenção vc Já esta no Inicio do Arquivo"),
                   QStringLiteral("Atenção vc Já esta no Final do Arquivo"));
}

// Loads one order, or the newest for 0, by replacing the second line of PV1's statement; that line
// must therefore remain the WHERE line in the definition of the header. False means nothing was
// found, and PV1 is then empty, so callers usually go on to MostraPedido(0).
bool TCad_PV::MostraPedido(qint64 numero)
{
    if (!SGBD()->Almoxa) return false;
    PV1->close();
    // 0: the newest order. The number is a whole number written by the program.
    PV1->sql()[1] = numero > 0 ? QStringLiteral("WHERE NUMERO = ") + QString::number(numero)
                               : QStringLiteral("WHERE NUMERO = (SELECT MAX(NUMERO) FROM PV1)");
    PV1->open();
    // Lines already open follow PV1 by themselves; only closed ones need to be opened.
    for (db::DataSet* ds : {PV2, PV3})
        if (!ds->active()) ds->open();
    return !PV1->isEmpty();
}

// Goes to an order by its number. Text that is not a whole number above 0 is ignored without a
// message. A number not found leaves the window empty, so the newest order is brought back.
void TCad_PV::BuscaPorCodigo()
{
    if (!SGBD()->Almoxa) return;
    if (registro::editando(PV1)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto) return;
    bool ok = false;
    const qint64 n = texto->trimmed().toLongLong(&ok);
    if (!ok || n <= 0) return;
    if (MostraPedido(n)) return;
    ui::information(QStringLiteral("Solicitação não encontrada, ou não disponível pro seu usuário, caso não tenha sido realizada pelo mesmo!"));
    MostraPedido(0);
}

void TCad_PV::BuscaPrescricao()
{
    if (!SGBD()->Almoxa) return;
    if (registro::editando(PV1)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir p/ Prescrição"), QStringLiteral("Codigo..."), QString());
    if (!texto) return;
    bool ok = false;
    const int n = texto->trimmed().toInt(&ok);
    if (!ok || n <= 0) return;
    // A prescription can have several orders; the one with the lowest number is shown.
    const QVariant pedido = cadPvEstoque(QStringLiteral("SELECT FIRST 1 NUMERO FROM PV1 WHERE PRESCRICAO = :P ORDER BY NUMERO"), n);
    if (pedido.isNull()) {
        ui::warning(QStringLiteral("Prescrição ainda não Solicitada via Pedido"));
        return;
    }
    if (MostraPedido(pedido.toLongLong())) return;
    ui::warning(QStringLiteral("Registro não Encontrado!"));
    MostraPedido(0);
}

// Shows who included and who last changed the order. With no creator on record, code 0, the user
// in A_CODIGO1 is given as the one who included it, and the part on the change is left out.
void TCad_PV::MostraAuditoria()
{
    if (!SGBD()->Almoxa) return;
    if (!numeroAtual()) return;
    const auto nome = [](const QVariant& codigo) {
        return cadPvFatura(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :P"), codigo).toString().trimmed();
    };
    const auto quando = [this](const char* c) { return PV1->fieldByName(QLatin1String(c))->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")); };
    const int criador = PV1->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    const int alterou = PV1->fieldByName(QStringLiteral("A_CODIGO1"))->asInteger();
    if (criador == 0) {
        ui::information(QStringLiteral("Responsável pela inclusão:") + nome(alterou) + QStringLiteral("\rData da Inclusão:") + quando("DATA1"));
        return;
    }
    ui::information(QStringLiteral("Responsável pela inclusão:") + nome(criador) + QStringLiteral("\rData da Inclusão.:") + quando("DATA1") +
                    QStringLiteral("\rResponsável pela Ult. Alteração:") + (alterou ? nome(alterou) : QString()) + QStringLiteral("\rData da Alteração:") +
                    quando("DATA2"));
}

// Puts a chosen attendance into the order being written. Setting the field runs its validation,
// which may refuse the attendance or fill in cost centre and treatment. Without a choice nothing
// changes.
void TCad_PV::BuscaPaciente()
{
    ExigeDireito(this, PV1->state() == db::State::Insert ? "INCLUIR" : "ALTERAR");
    if (!SGBD()->Almoxa) return;
    if (!registro::editando(PV1)) return;
    const qint64 cps = registro::escolheAtendimento();
    if (cps > 0) PV1->fieldByName(QStringLiteral("CODIGOINT"))->setValue(static_cast<double>(cps));
}

// Opens a new product line at the end of the stored order. The header is saved first, and the page
// is turned before append so that the grid can take the focus.
void TCad_PV::IncluirItemClick()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    if (!gravaAntesDasLinhas()) return;
    PageControl1->setCurrentIndex(0);
    PV2->append();
    DbGrid1->setFocus();
}

// The same path as for a product, on the second page and with PV3.
void TCad_PV::IncluirKitClick()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    if (!gravaAntesDasLinhas()) return;
    PageControl1->setCurrentIndex(1);
    PV3->append();
    DBGrid2->setFocus();
}

// True means that there is a stored order with its lines open. Unlike salvaCabecalhoPendente it
// explains with a message what is missing, since here the user pressed a button.
bool TCad_PV::gravaAntesDasLinhas()
{
    // Lines hang on a stored order: an order being written is saved first,
    // with its checks and their messages (a refusal throws).
    if (registro::editando(PV1)) ActGravar();
    if (registro::temLinha(PV1) && PV2->active() && PV3->active()) return true;
    ui::information(QStringLiteral("Inclua ou escolha um pedido antes de incluir os seus itens."));
    return false;
}

void TCad_PV::ExcluirItemClick()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    // A line still being typed is not deleted from here; it has to be saved or cancelled first.
    // remove then passes through beforeDelete, which tests right and lock again.
    if (!registro::temLinha(PV2) || registro::editando(PV2)) return;
    if (!ui::confirm(QStringLiteral("Deseja apagar o Registro?"))) return;
    PV2->remove();
}

void TCad_PV::ExcluirKitClick()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    if (!registro::temLinha(PV3) || registro::editando(PV3)) return;
    if (!ui::confirm(QStringLiteral("Deseja apagar o Registro?"))) return;
    PV3->remove();
}

void TCad_PV::Atualizar()
{
    if (!SGBD()->Almoxa) return;
    // Holds the grid still until the method ends, so that it does not follow the closing and
    // reopening.
    const db::ControlsHeld retidos(*Pedidos);
    Pedidos->close();
    QString filtros;
    if (w_Status->currentIndex() == 0) filtros += QStringLiteral(" AND (PV1.ASS_GERENTE > 0)");
    if (w_Status->currentIndex() == 1) filtros += QStringLiteral(" AND ((PV1.ASS_GERENTE = 0) OR (PV1.ASS_GERENTE IS NULL))");
    if (w_Confirmado->currentIndex() == 0) filtros += QStringLiteral(" AND (PV1.IMPRESSO = 'S')");
    if (w_Confirmado->currentIndex() == 1) filtros += QStringLiteral(" AND (COALESCE(PV1.IMPRESSO, 'N') = 'N')");
    bool ok = false;
    const double cps = w_CodigoCPS->text().trimmed().toDouble(&ok);
    // The condition enters the text only when there is a usable number, and the parameter is set
    // further down under the same test. The two tests have to remain alike, or a parameter would
    // lack its place or its value. The same goes for the cost centre.
    if (ok && cps > 0) filtros += QStringLiteral(" AND PV1.CODIGOINT = :CPS");
    const int cc = Edit1->text().trimmed().toInt();
    const bool porCCusto = cbCCusto->isChecked() && cc > 0;
    // Only the filter lines change: the list keeps its statement and columns.
    if (Pedidos->sql().size() != 8)
        Pedidos->setSql(QStringList{
            QStringLiteral("SELECT PV1.A_CODIGO1, PV1.CCUSTO, PV1.CODIGO, PV1.CODIGOINT, PV1.DATA, PV1.DATA1, PV1.DATA2, PV1.DATAENTREGA, PV1.ESTOQUE, "
                           "PV1.HORA, PV1.IMPRESSO, PV1.NOTASAIDA, PV1.NUMERO, PV1.OBSERVACAO, PV1.PM, PV1.PMDATA, PV1.PMHORA, PV1.PMUSUARIO, "
                           "PV1.PRESCRICAO, PV1.TIPOSOLPROD, PV1.TRATAMENTO, PV1.URGENCIA, CCUSTO.A_NOME NOMECCUSTO, PV1.ASS_GERENTE"),
            QStringLiteral("FROM PV1"), QStringLiteral("INNER JOIN CCUSTO ON ( CCUSTO.CCUSTO=PV1.CCUSTO)"), QString(), QString(), QString(),
            QString(), QString()});
    // A line is replaced only if its text differs, which leaves an unchanged statement as it is.
    const auto linha = [this](int n, const QString& texto) {
        if (Pedidos->sql().at(n) != texto) Pedidos->setSqlLine(n, texto);
    };
    linha(3, QStringLiteral("WHERE PV1.DATA BETWEEN :DE AND :ATE"));
    linha(4, filtros);
    linha(5, porCCusto ? QStringLiteral(" AND  PV1.CCUSTO = :CC") : QString());
    // A sort chosen by a click on a title is kept in m_ordemPedidos and m_ordemAsc and so survives
    // a new search.
    linha(6, m_ordemPedidos.isEmpty() ? QStringLiteral("ORDER BY PV1.NUMERO ") : m_ordemPedidos);
    linha(7, m_ordemAsc ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    // Both days count in full: from the 3rd to the 4th runs from the 3rd at 00:00:00 to the 4th at
    // 23:59:59.
    Pedidos->setParam(QStringLiteral("DE"), QDateTime(DataInicio->date(), QTime(0, 0)));
    Pedidos->setParam(QStringLiteral("ATE"), QDateTime(DataFinal->date(), QTime(23, 59, 59)));
    if (ok && cps > 0) Pedidos->setParam(QStringLiteral("CPS"), cps);
    if (porCCusto) Pedidos->setParam(QStringLiteral("CC"), cc);
    Pedidos->open();
}

// Opens the selected order of the list on the order page. Turning to page 0 also closes the list,
// so its number is read before that.
void TCad_PV::DBGrid4DblClick()
{
    if (!SGBD()->Almoxa) return;
    if (!Pedidos->active() || Pedidos->isEmpty() || registro::editando(PV1)) return;
    if (!MostraPedido(Pedidos->fieldByName(QStringLiteral("NUMERO"))->asLargeInt())) return;
    PageControl2->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
}

// Saves what is still being typed, confirms the order at its first printing and shows the report.
// The lines go in before the header, and the check for an empty order comes after both, so that it
// counts the line just typed.
void TCad_PV::ActImprimir()
{
    ExigeDireito(this, "INCLUIR");
    if (!SGBD()->Almoxa) return;
    TSGBD& s = *SGBD();
    // A line being typed goes in first (one without a product is dropped).
    for (db::DataSet* ds : {PV2, PV3})
        if (registro::editando(ds)) {
            const char* chave = ds == PV2 ? "CODIGO" : "KIT";
            // Tested here already because post on a line without a product or kit would throw and
            // end the printing.
            if (ds->fieldByName(QLatin1String(chave))->asInteger() > 0)
                ds->post();
            else
                ds->cancel();
        }
    if (registro::editando(PV1)) ActGravar();
    const qint64 numero = numeroAtual();
    if (!numero) return;
    if (pedido::linhasDoPedido(*s.Almoxa, *s.TransAlmoxa, numero) == 0) {
        ui::warning(QStringLiteral("Pedido sem nenhum Item de Material/Medicamento ou \rKit de Mat/Med. Impossível Imprimir"));
        return;
    }
    // The print confirms the order, once; the lock of the order decides whether it may.
    if (pedido::situacao(*s.Almoxa, *s.TransAlmoxa, numero).impresso != QLatin1String("S")) {
        // Reached just at the first printing: an order already confirmed can be printed again
        // without passing the lock. The mark is committed before the report is prepared, and the
        // order is read again so that its box shows as confirmed.
        exigeLiberado("ALTERAR");
        pedido::marcaImpresso(*s.Almoxa, *s.TransAlmoxa, numero);
        s.TransAlmoxa->commitRetaining();
        MostraPedido(numero);
    }
    // The report window is made once and used again for later orders.
    if (!RelPV) RelPV = new TRelPV(this);
    RelPV->w_Titulo = QStringLiteral("Solicitação de Produtos");
    RelPV->Prepara(numero, w_Condensar->isChecked());
    mostraImpressao(RelPV->Documento(), CheckBox1->isChecked());
}

// Signs the selected order of the list. It must be confirmed, have lines and be unsigned; after
// that it is shown for reading, and the signature is asked for once that window closes.
void TCad_PV::AutorizarSolicitacao()
{
    ExigeDireito(this, "ALTERAR");
    if (!SGBD()->Almoxa) return;
    if (LeParametroUsuario(QStringLiteral("AssinarSolicitacao"), QStringLiteral("NADA")).trimmed() != QLatin1String("S")) {
        ui::warning(QStringLiteral("Você não tem permissão para Autorizar Solicitação"));
        return;
    }
    if (!Pedidos->active() || Pedidos->isEmpty()) return;
    TSGBD& s = *SGBD();
    // Kept in a variable because Atualizar reads the list again, after which another row may be
    // the current one.
    const qint64 numero = Pedidos->fieldByName(QStringLiteral("NUMERO"))->asLargeInt();
    const pedido::Situacao sit = pedido::situacao(*s.Almoxa, *s.TransAlmoxa, numero);
    if (sit.impresso != QLatin1String("S")) {
        ui::information(QStringLiteral("Solicitação ainda concluída ou impressa em tela!"));
        Atualizar();
        return;
    }
    // Loads the order into the window, which also brings its lines and kits for the test that
    // follows.
    if (!MostraPedido(numero)) return;
    if (PV2->isEmpty() && PV3->isEmpty()) {
        ui::warning(QStringLiteral("Solicitação de produtos sem produtos listados. Impossível Autorizar!"));
        return;
    }
    const QString jaAutorizada = QStringLiteral("Solicitação de Produtos já autorizada digitalmente. Impossível modificar!");
    if (sit.assinado > 0) {
        ui::information(jaAutorizada);
        return;
    }
    if (!MostraPedidoJanela) MostraPedidoJanela = new TMostraPedido(this);
    MostraPedidoJanela->AutorizaSolicitacao();
    MostraPedidoJanela->Mostra(numero);
    MostraPedidoJanela->exec();
    // The function that confirms the signature may not be set; the result is then 0, the same as a
    // refused confirmation, and nothing is signed.
    const int assinou = Sessao().ConfirmaAssinatura ? Sessao().ConfirmaAssinatura(cadPvUsuario()) : 0;
    if (assinou <= 0) return;
    // Signed once: another station may have signed it meanwhile.
    const bool assinado = pedido::assina(*s.Almoxa, *s.TransAlmoxa, numero, assinou);
    // Ends the attempt in both cases. False from assina means the order was signed by someone else
    // in the meantime, which the user is then told.
    s.TransAlmoxa->commitRetaining();
    if (!assinado) ui::information(jaAutorizada);
    Atualizar();
    MostraPedido(numero);
}

// Watches the three boxes given to it by ligaControles. F1 counts as used once a search was
// opened; the other events go on to the base class, so the date box loses its focus in the normal
// way.
bool TCad_PV::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && o == w_Data && registro::editando(PV1)) {
        // A patient's order dated before the admission: said, and back to the date.
        ui::runGuarded([this] {
            const double cps = PV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat();
            const QDate data = PV1->fieldByName(QStringLiteral("DATA"))->asDateTime().date();
            if (cps == 0 || !data.isValid()) return;
            const pedido::Atendimento a = pedido::leAtendimento(*SGBD()->Fatura, *SGBD()->TransFatura, cps);
            // Whole days are compared: an order dated on the day of admission passes, even if it
            // is earlier by the hour.
            if (!a.achado || !a.admissao.isValid() || data >= a.admissao.date()) return;
            ui::error(QStringLiteral("Não é possivel solicitar produtos em data inferior a admissão do Paciente"));
            // The focus is still on its way to another control at this moment and would overrule a
            // setFocus made now. The timer of 0 puts it off until the events under way are done.
            QTimer::singleShot(0, w_Data, [this] { w_Data->setFocus(); });
        });
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        if (o == DBEdit9 && registro::editando(PV1)) {
            ui::runGuarded([this] { buscaCentroCusto(); });
            return true;
        }
        // SB2 is enabled only while the header is being written, so its state serves as the test
        // here.
        if (o == w_Paciente && SB2->isEnabled()) {
            ui::runGuarded([this] { BuscaPaciente(); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The search window is made at first use and kept. Only a confirmed choice, result 1 with a
// positive code, reaches the field.
void TCad_PV::buscaCentroCusto()
{
    if (!m_consultaAlmoxa) m_consultaAlmoxa = new TConsultaAlmoxa(this);
    m_consultaAlmoxa->Label3->setText(QStringLiteral("CCUSTO"));
    if (m_consultaAlmoxa->ShowModalParts() == 1 && m_consultaAlmoxa->CCUSTO() > 0)
        PV1->fieldByName(QStringLiteral("CCUSTO"))->setValue(m_consultaAlmoxa->CCUSTO());
}

// Looks up a product and puts it on the line. A setting decides between the search by cost centre
// and the general one. The text typed in the cell becomes the start of the search, except when F1
// or the button opened it.
void TCad_PV::buscaProduto(int tecla, const QString& primeira)
{
    int codigo = 0;
    const QString tipo = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("tipof1estoque"), QString()).trimmed()
                                             : QString();
    if (tipo.compare(QLatin1String("CCUSTO"), Qt::CaseInsensitive) == 0) {
        if (!m_consultaMatMedCC) m_consultaMatMedCC = new TConsultaMatMedCC(this);
        m_consultaMatMedCC->TeclaInicial = tecla == Qt::Key_F1 || tecla == 0 ? QString() : primeira;
        if (m_consultaMatMedCC->ShowModal() == 1) codigo = m_consultaMatMedCC->Numero();
    } else {
        if (!m_consultaMatMed) m_consultaMatMed = new TConsultaMatMed(this);
        m_consultaMatMed->TeclaInicial = tecla == Qt::Key_F1 || tecla == 0 ? QString() : primeira;
        if (m_consultaMatMed->ShowModalParts() == 1) codigo = m_consultaMatMed->CodigoMM();
    }
    if (codigo <= 0) return;
    // A line being typed takes the product as it is. Otherwise the current line is opened for a
    // change, and its product replaced, or a first line is added if there is none.
    if (!registro::editando(PV2)) {
        if (registro::temLinha(PV2))
            PV2->edit();
        else
            PV2->append();
    }
    PV2->fieldByName(QStringLiteral("CODIGO"))->setValue(codigo);
    // From the lookup button the line goes in at once.
    if (tecla == 0) PV2->post();
}

// Takes Insert and F4 for the window and leaves the other keys to the grid. Insert on a line being
// typed is not taken either, since filling in a kit would start new lines on top of it.
bool TCad_PV::teclaItens(QKeyEvent* e)
{
    const int k = e->key();
    // Insert while browsing the lines: a kit's whole content as lines.
    if (k == Qt::Key_Insert && !registro::editando(PV2)) return registro::tomaTecla([this] { KitComoItens(); });
    if (k == Qt::Key_F4) return registro::tomaTecla([this] { codigoPublico(); });
    return false;
}

// Adds a product by its public code. A code that is not found ends without a message.
void TCad_PV::codigoPublico()
{
    const std::optional<QString> codigo = ui::inputBox(QStringLiteral("Cód Público"), QStringLiteral("Código"), QString());
    if (!codigo || codigo->trimmed().isEmpty()) return;
    const int produto = pedido::produtoPorCodigoPublico(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, codigo->trimmed());
    if (produto <= 0) return;
    // Unlike buscaProduto, this begins a new line when none is being typed and does not replace
    // the product of the current one.
    if (!registro::editando(PV2)) PV2->append();
    PV2->fieldByName(QStringLiteral("CODIGO"))->setValue(produto);
}

// Writes each product of a kit as a line of its own, as many times as the kit is wanted. The
// content is read from the main database, the lines go to the stock database.
void TCad_PV::KitComoItens()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    if (!m_consultaKits) m_consultaKits = new TConsultaKits(this);
    m_consultaKits->Label3->setText(QStringLiteral("Kits"));
    if (m_consultaKits->ShowKits() != 1 || m_consultaKits->Pacote() <= 0) return;
    // Kept between 1 and 255: a 0 counts as 1, and 300 as 255.
    const int vezes = std::min(255, std::max(1, m_consultaKits->edKit->value()));
    db::Query conteudo(SGBD()->Fatura, SGBD()->TransFatura);
    conteudo.setSql(QStringLiteral("SELECT CODIGO, QUANTIDADE FROM PACOTE2 WHERE PACOTE = :PACOTE ORDER BY CODIGO"));
    conteudo.setParam(QStringLiteral("PACOTE"), m_consultaKits->Pacote());
    conteudo.open();
    emLote([&] {
        // Lines are not added together: a kit of 3 products taken twice gives 6 lines. A refusal
        // at any of them undoes the whole run through emLote.
        for (int i = 0; i < vezes; ++i)
            for (conteudo.first(); !conteudo.eof(); conteudo.next()) {
                PV2->append();
                // Product first, quantity second: the check of the quantity needs the product of
                // the line.
                PV2->fieldByName(QStringLiteral("CODIGO"))->setValue(conteudo.field(0)->asInteger());
                PV2->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(conteudo.field(1)->asFloat());
                PV2->post();
            }
    });
}

// Runs the given work on PV2 as one unit. While m_emLote is set, the hooks after each post do not
// commit, and the single commit comes at the end.
void TCad_PV::emLote(const std::function<void()>& linhas)
{
    // All the lines or none: one commit at the end, the work undone on a refusal or an error.
    m_emLote = true;
    try {
        linhas();
    } catch (...) {
        // The flag falls first, so that later single lines are committed again. The open line is
        // cancelled before the rollback, PV2 is then read anew because it still holds the lines
        // undone, and the error is passed on to the guard that shows it.
        m_emLote = false;
        if (registro::editando(PV2)) PV2->cancel();
        SGBD()->TransAlmoxa->rollbackRetaining();
        PV2->close();
        PV2->open();
        throw;
    }
    m_emLote = false;
    SGBD()->TransAlmoxa->commitRetaining();
}

// Puts a chosen kit and its count, at least 1, on the kit line. The line stays open for writing
// and is saved when the user leaves it or prints.
void TCad_PV::buscaKit(int tecla, const QString& primeira)
{
    if (!m_consultaKits) m_consultaKits = new TConsultaKits(this);
    m_consultaKits->Label3->setText(QStringLiteral("Kits"));
    m_consultaKits->TeclaInicial = tecla == Qt::Key_F1 || tecla == 0 ? QString() : primeira;
    if (m_consultaKits->ShowModalParts() != 1 || m_consultaKits->Pacote() <= 0) return;
    if (!registro::editando(PV3)) {
        if (registro::temLinha(PV3))
            PV3->edit();
        else
            PV3->append();
    }
    PV3->fieldByName(QStringLiteral("KIT"))->setValue(m_consultaKits->Pacote());
    PV3->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(std::max(1, m_consultaKits->edKit->value()));
}

// Closing comes first in each case, so the content of the previous kit cannot remain when there is
// no kit or another page shows.
void TCad_PV::abreConteudoKit()
{
    // The contents only while the page "Kits" shows.
    PV31->close();
    if (PageControl1->currentWidget() == m_ui->TabKits && registro::temLinha(PV3)) PV31->open();
}

void TCad_PV::auditoriaLinha(db::DataSet* ds)
{
    if (!registro::temLinha(ds)) return;
    // The leading colons in the call below pick the free function; without them the window's own
    // MostraAuditoria, which takes no arguments, would be found.
    const auto t = [ds](const char* c) { return ds->fieldByName(QLatin1String(c))->asString(); };
    ::MostraAuditoria(t("USER1"), t("USER2"), t("DATAUSER1"), t("DATAUSER2"), t("IP"), t("VERSAO"), t("IP1"), t("VERSAO1"));
}

void TCad_PV::BuscaMapa()
{
    ExigeDireito(this, PV1->state() == db::State::Insert ? "INCLUIR" : "ALTERAR");
    if (!SGBD()->Almoxa) return;
    if (!m_ocupLeito) m_ocupLeito = new TOcupLeito(this);
    // Cleared before each use, because the window is kept: a patient chosen last time would
    // otherwise be taken again when the map is closed without a choice.
    m_ocupLeito->Codigocps = 0;
    m_ocupLeito->exec();
    // The map can also be opened just to look; the choice is written only while the header is
    // being written.
    if (m_ocupLeito->Codigocps > 0 && registro::editando(PV1)) PV1->fieldByName(QStringLiteral("CODIGOINT"))->setValue(m_ocupLeito->Codigocps);
}

// Needs a product line to start from, as the search begins with the product of the current line.
void TCad_PV::GenericosClick()
{
    if (!registro::temLinha(PV2)) return;
    if (!m_generico) m_generico = new TGenerico(this);
    m_generico->setProduto(PV2->fieldByName(QStringLiteral("CODIGO"))->asInteger());
    m_generico->exec();
}

// Adds to the order what the stock rooms of its cost centre lack up to their maximum. The header
// is saved first because the lines and the search for the rooms both need it.
void TCad_PV::ReposicaoClick()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    TSGBD& s = *SGBD();
    if (registro::editando(PV1)) ActGravar();
    const qint64 numero = numeroAtual();
    if (!numero) return;
    if (!ui::confirm(QStringLiteral("Incluir Itens para Reposição do Estoque?"))) return;
    // The stock rooms of the order's requesting cost centre are the ones replenished.
    db::Query salas(s.Almoxa, s.TransAlmoxa);
    salas.setSql(QStringLiteral("SELECT ESTOQUE FROM ESTOQUE WHERE CCUSTO = :C ORDER BY ESTOQUE"));
    salas.setParam(QStringLiteral("C"), PV1->fieldByName(QStringLiteral("CCUSTO"))->value());
    salas.open();
    if (salas.isEmpty()) {
        ui::information(QStringLiteral("O centro de custo do pedido não tem estoque próprio para repor."));
        return;
    }
    // The product rule is off for the run and back on whatever happens.
    auto regra = std::exchange(m_regraProduto, false);
    // A destructor restores the rule, so it is also back when repoe throws. It runs after emLote
    // has undone or committed its lines.
    struct Volta {
        bool& r;
        bool v;
        ~Volta() { r = v; }
    } volta{m_regraProduto, regra};
    emLote([&] { repoe(salas, numero); });
}

// Expects salas open on its first row and goes through the rooms in their order. A refused line
// throws and, since the caller runs this inside emLote, none of the lines remain.
void TCad_PV::repoe(db::Query& salas, qint64 numero)
{
    TSGBD& s = *SGBD();
    for (; !salas.eof(); salas.next()) {
        db::Query q(s.Almoxa, s.TransAlmoxa);
        // The balance is the previous one plus entries and returns less issues, with nulls
        // counting as 0: 10 + 5 + 1 - 12 gives 4. Only active products with a maximum above 0 come
        // in.
        q.setSql(QStringLiteral("SELECT PRODUTO, CAST((COALESCE(SALDOANTERIOR, 0) + COALESCE(ENTRADA, 0) + COALESCE(DEVOLUCAO, 0) - COALESCE(SAIDA, 0)) "
                                "AS INTEGER) AS KSALDO, QTDSOLMAX, MAXSALDO FROM PRODSTOK WHERE STOK = :S AND (MAXSALDO > 0) AND (ATIVO = 'S') "
                                "ORDER BY PRODUTO"));
        q.setParam(QStringLiteral("S"), salas.field(0)->value());
        for (q.open(); !q.eof(); q.next()) {
            // What is missing up to the maximum: 20 allowed and 4 present give a line of 16. A
            // full or overfull product is passed over.
            const double falta = q.fieldByName(QStringLiteral("MAXSALDO"))->asFloat() - q.fieldByName(QStringLiteral("KSALDO"))->asFloat();
            if (falta <= 0) continue;
            // A product already in the order is not added again. The search runs in the same
            // transaction as the lines, so it also finds those written a moment ago: a product
            // lacking in two rooms gets one line, with the shortage of the first.
            db::Query ja(s.Almoxa, s.TransAlmoxa);
            ja.setSql(QStringLiteral("SELECT 1 FROM PV2 WHERE NUMERO = :N AND CODIGO = :P"));
            ja.setParam(QStringLiteral("N"), numero);
            ja.setParam(QStringLiteral("P"), q.field(0)->value());
            ja.open();
            if (!ja.isEmpty()) continue;
            PV2->append();
            PV2->fieldByName(QStringLiteral("CODIGO"))->setValue(q.field(0)->asInteger());
            // The product rule is off for this run, but the check of the quantity still applies.
            PV2->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(falta);
            PV2->post();
        }
    }
}

// Sorts the open list by the clicked column and reads it again with the filters it had. The choice
// stays in the members, from which Atualizar takes it at the next search.
void TCad_PV::ordenaPedidos(int coluna)
{
    if (!Pedidos->active()) return;
    // The column names come from the grid's own list, never from typing.
    if (coluna < 0 || coluna >= m_colunasPedidos.size()) return;
    const QString c = m_colunasPedidos.at(coluna);
    // The direction turns at each click, also when the click is on another column than before.
    m_ordemAsc = !m_ordemAsc;
    const db::ControlsHeld retidos(*Pedidos);
    Pedidos->close();
    // The name of the cost centre comes from the joined table; the other columns of the grid
    // belong to PV1.
    m_ordemPedidos = c == QLatin1String("NOMECCUSTO") ? QStringLiteral("ORDER BY CCUSTO.A_NOME") : QStringLiteral("ORDER BY PV1.") + c;
    Pedidos->setSqlLine(6, m_ordemPedidos);
    Pedidos->setSqlLine(7, m_ordemAsc ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    Pedidos->open();
}
