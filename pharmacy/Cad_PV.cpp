#include "pharmacy/Cad_PV.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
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
#include <initializer_list>
#include <optional>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "data/Sessao.h"
#include "pharmacy/MostraPedido.h"
#include "pharmacy/PedidoProdutos.h"
#include "pharmacy/RelPV.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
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

namespace {

// A value of the first row a statement finds; null when none.
QVariant cadPvValor(db::Database* banco, db::Transaction* tr, const QString& sql, const QVariant& p)
{
    db::Query q(banco, tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("P"), p);
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
}

QVariant cadPvEstoque(const QString& sql, const QVariant& p) { return cadPvValor(SGBD()->Almoxa, SGBD()->TransAlmoxa, sql, p); }
QVariant cadPvFatura(const QString& sql, const QVariant& p) { return cadPvValor(SGBD()->Fatura, SGBD()->TransFatura, sql, p); }

int cadPvUsuario() { return registro::usuario().toInt(); }

// Audit columns of a product or kit line: who wrote or changed it, when and where.
void cadPvAuditaLinha(db::DataSet& ds)
{
    const bool novo = ds.state() == db::State::Insert;
    regra::poe(&ds, novo ? "USER1" : "USER2", registro::usuario());
    regra::poe(&ds, novo ? "DATAUSER1" : "DATAUSER2", QDateTime::currentDateTime());
    regra::poe(&ds, novo ? "IP" : "IP1", registro::ipEstacao());
    regra::poe(&ds, novo ? "VERSAO" : "VERSAO1", registro::versao());
}

// The item grid; the maximum-balance columns only for transfers checked against it.
QList<ui::GridColumn> cadPvColunasItens(bool saldos)
{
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
    for (const pedido::Aviso& a : avisos) {
        ui::showMessage(a.tipo, a.texto);
        if (a.recusa) db::abort();
    }
}

const char* const cadPvTipos[] = {"1-Solicitado", "2-Cancelado", "4-Transferência"};

}  // namespace

TCad_PV::TCad_PV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Cad_PV"));
    setWindowTitle(QStringLiteral("Pedido de Produtos"));
    TSGBD& s = *SGBD();
    PV1 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    pedido::defineCabecalho(*PV1);
    // The hour is kept as a moment of 30/12/1899; only its time is shown.
    PV1->addField(QStringLiteral("HORA"))->onGetText = [](const db::Field& f, bool) {
        return f.isNull() ? QString() : f.asDateTime().time().toString(QStringLiteral("hh:mm"));
    };
    PV1->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    xPV1 = new db::DataSource(PV1, this);
    PV2 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    pedido::defineItens(*PV2);
    PV2->setMasterSource(xPV1);
    xPV2 = new db::DataSource(PV2, this);
    PV3 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    pedido::defineKits(*PV3);
    PV3->setMasterSource(xPV1);
    xPV3 = new db::DataSource(PV3, this);

    Pedidos = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    Pedidos->setObjectName(QStringLiteral("Pedidos"));
    Pedidos->addField(QStringLiteral("HORA"))->onGetText = [](const db::Field& f, bool) {
        return f.isNull() ? QString() : f.asDateTime().time().toString(QStringLiteral("hh:mm"));
    };
    xPedidos = new db::DataSource(Pedidos, this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::South);
    auto* pedido = new QWidget(PageControl2);
    auto* anteriores = new QWidget(PageControl2);
    PageControl2->addTab(pedido, QStringLiteral("Pedido"));
    PageControl2->addTab(anteriores, QStringLiteral("Pedidos Anteriores"));
    raiz->addWidget(PageControl2);
    montaPedido(pedido);
    montaAnteriores(anteriores);
    ligaRegras();

    estado = new ui::RecordWindow(this, xPV1);
    estado->setStatusLabel(findChild<QLabel*>(QStringLiteral("Estado")));
    estado->bind(ui::RecordWindow::Include, Incluir);
    estado->bind(ui::RecordWindow::Change, Alterar);
    estado->bind(ui::RecordWindow::Delete, Excluir);
    estado->bind(ui::RecordWindow::Confirm, Confirmar);
    estado->bind(ui::RecordWindow::Cancel, NaoConfirmar);
    for (QPushButton* b : {Incluir, Alterar, Excluir, Confirmar, NaoConfirmar}) b->disconnect(estado);
    connect(Incluir, &QPushButton::clicked, this, ui::guarded([this] { ActIncluir(); }));
    connect(Alterar, &QPushButton::clicked, this, ui::guarded([this] { ActEditar(); }));
    connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ActExcluir(); }));
    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ActGravar(); }));
    connect(NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { ActCancelar(); }));
    LigaDireitos(*estado);
    connect(xPV1, &db::DataSource::recordChanged, this, [this] { registroMudou(); });
    connect(xPV1, &db::DataSource::stateChanged, this, [this] { registroMudou(); });
    connect(xPV1, &db::DataSource::fieldChanged, this, [this] { registroMudou(); });

    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, ui::guarded([this] { BuscaPorCodigo(); }));
    // A workstation without the stock database shows the window empty.
    if (s.Almoxa) {
        PV1->open();
        PV2->open();
        PV3->open();
    }
    registroMudou();
    estado->update();
}

TCad_PV::~TCad_PV() = default;

void TCad_PV::montaPedido(QWidget* pagina)
{
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);
    const auto botao = [pagina](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, pagina);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        return b;
    };
    const auto edita = [pagina, this](const char* nome, const char* campo, int largura) {
        auto* e = new ui::DBEdit(pagina);
        e->setObjectName(QLatin1String(nome));
        e->setDataSource(xPV1);
        e->setDataField(QLatin1String(campo));
        if (largura) e->setMaximumWidth(largura);
        return e;
    };

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Número"), pagina));
    EditCodigo = edita("EditCodigo", "NUMERO", 110);
    EditCodigo->setReadOnly(true);
    topo->addWidget(EditCodigo);
    BuscaCodigo = botao("BuscaCodigo", QStringLiteral("Busca por Codigo - F6"));
    Auditoria = botao("Auditoria", QStringLiteral("Auditória - F12"));
    topo->addWidget(BuscaCodigo);
    topo->addWidget(Auditoria);
    w_Impresso = new QCheckBox(QStringLiteral("Pedido já Impresso"), pagina);
    w_Impresso->setObjectName(QStringLiteral("w_Impresso"));
    w_Impresso->setEnabled(false);
    topo->addWidget(w_Impresso);
    topo->addStretch();
    l->addLayout(topo);

    auto* dados = new QGroupBox(QStringLiteral(" DADOS DO PEDIDO"), pagina);
    auto* g = new QGridLayout(dados);
    g->addWidget(new QLabel(QStringLiteral("Data"), dados), 0, 0);
    w_Data = edita("w_Data", "DATA", 110);
    g->addWidget(w_Data, 0, 1);
    auto* linha0 = new QHBoxLayout;
    linha0->addWidget(new QLabel(QStringLiteral("Hora"), dados));
    w_Hora = edita("w_Hora", "HORA", 70);
    w_Hora->setReadOnly(true);
    linha0->addWidget(w_Hora);
    linha0->addSpacing(16);
    linha0->addWidget(new QLabel(QStringLiteral("Tipo"), dados));
    w_TipoSolProd = new QComboBox(dados);
    w_TipoSolProd->setObjectName(QStringLiteral("w_TipoSolProd"));
    for (const char* t : cadPvTipos) w_TipoSolProd->addItem(QString::fromUtf8(t));
    linha0->addWidget(w_TipoSolProd);
    linha0->addSpacing(16);
    w_Urgencia = new QCheckBox(QStringLiteral("Urgência"), dados);
    w_Urgencia->setObjectName(QStringLiteral("w_Urgencia"));
    linha0->addWidget(w_Urgencia);
    linha0->addStretch();
    g->addLayout(linha0, 0, 2, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Centro de Custo"), dados), 1, 0);
    DBEdit9 = edita("DBEdit9", "CCUSTO", 110);
    g->addWidget(DBEdit9, 1, 1);
    w_CCusto = new QComboBox(dados);
    w_CCusto->setObjectName(QStringLiteral("w_CCusto"));
    w_CCusto->setMaxVisibleItems(15);
    g->addWidget(w_CCusto, 1, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Pedido para Estoque"), dados), 1, 5);
    DBLEstoque = new QComboBox(dados);
    DBLEstoque->setObjectName(QStringLiteral("DBLEstoque"));
    DBLEstoque->setMaxVisibleItems(14);
    g->addWidget(DBLEstoque, 1, 6);
    w_CCusto->setMinimumWidth(380);
    g->setColumnStretch(7, 1);
    l->addWidget(dados);

    auto* atend = new QGroupBox(QStringLiteral(" ATENDIMENTO"), pagina);
    atend->setObjectName(QStringLiteral("GroupBox1"));
    auto* a = new QGridLayout(atend);
    a->addWidget(new QLabel(QStringLiteral("Número"), atend), 0, 0);
    w_Paciente = edita("w_Paciente", "CODIGOINT", 110);
    a->addWidget(w_Paciente, 0, 1);
    SB2 = botao("SB2", QStringLiteral("Busca pelo nome do Paciente"));
    a->addWidget(SB2, 0, 2);
    SpeedButton3 = botao("SpeedButton3", QStringLiteral("Busca pela Prescrição"));
    a->addWidget(SpeedButton3, 1, 5);
    a->addWidget(new QLabel(QStringLiteral("Tratamento"), atend), 0, 3);
    w_Tratamento = edita("w_Tratamento", "TRATAMENTO", 80);
    a->addWidget(w_Tratamento, 0, 4);
    w_Dispensado = new QCheckBox(QStringLiteral("Pedido Dispensado"), atend);
    w_Dispensado->setObjectName(QStringLiteral("w_Dispensado"));
    w_Dispensado->setEnabled(false);
    a->addWidget(w_Dispensado, 0, 5);
    w_DadosPaciente = new QLabel(atend);
    w_DadosPaciente->setObjectName(QStringLiteral("w_DadosPaciente"));
    a->addWidget(w_DadosPaciente, 1, 0, 1, 5);
    a->setColumnStretch(5, 1);
    l->addWidget(atend);

    PageControl1 = new QTabWidget(pagina);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* itens = new QWidget(PageControl1);
    auto* li = new QVBoxLayout(itens);
    DbGrid1 = new ui::DBGrid(itens);
    DbGrid1->setObjectName(QStringLiteral("DbGrid1"));
    DbGrid1->setDataSource(xPV2);
    DbGrid1->setEditable(true);
    DbGrid1->setColumns(cadPvColunasItens(false));
    for (const char* c : {"A_NOME", "NOME", "CONTROLADO", "ALTAVIGILANCIA", "ANTIBIOTICO", "CONSIGNADO", "SaldoLiberado", "SaldoProdStok", "SaldoMax"})
        DbGrid1->setFieldReadOnly(QLatin1String(c), true);
    li->addWidget(DbGrid1);
    auto* bi = new QHBoxLayout;
    IncluirItem = botao("IncluirItem", QStringLiteral("Incluir Item (INS)"));
    ExcluirItem = botao("ExcluirItem", QStringLiteral("Excluir Item"));
    bi->addWidget(IncluirItem);
    bi->addWidget(ExcluirItem);
    bi->addStretch();
    li->addLayout(bi);
    PageControl1->addTab(itens, QStringLiteral("Itens Individuais"));
    auto* kits = new QWidget(PageControl1);
    auto* lk = new QVBoxLayout(kits);
    DBGrid2 = new ui::DBGrid(kits);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(xPV3);
    DBGrid2->setEditable(true);
    DBGrid2->setColumns({{QStringLiteral("KIT"), QStringLiteral("Kit"), 90},
                         {QStringLiteral("NOMEKIT"), QStringLiteral("Descrição do Kit"), 420},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 100}});
    DBGrid2->setFieldReadOnly(QStringLiteral("NOMEKIT"), true);
    lk->addWidget(DBGrid2);
    auto* bk = new QHBoxLayout;
    IncluirKit = botao("IncluirKit", QStringLiteral("Incluir Kit"));
    ExcluirKit = botao("ExcluirKit", QStringLiteral("Excluir Kit"));
    bk->addWidget(IncluirKit);
    bk->addWidget(ExcluirKit);
    bk->addStretch();
    lk->addLayout(bk);
    PageControl1->addTab(kits, QStringLiteral("Kits"));
    auto* obs = new QWidget(PageControl1);
    auto* lo = new QVBoxLayout(obs);
    lo->addWidget(new QLabel(QStringLiteral("Observações sobre o Pedido"), obs));
    w_Observacao = new QPlainTextEdit(obs);
    w_Observacao->setObjectName(QStringLiteral("w_Observacao"));
    lo->addWidget(w_Observacao);
    PageControl1->addTab(obs, QStringLiteral("Observação"));
    l->addWidget(PageControl1, 1);

    auto* barra = new QHBoxLayout;
    Primeiro = botao("Primeiro", QStringLiteral("|<"));
    Primeiro->setToolTip(QStringLiteral("Primeiro Registro"));
    Anterior = botao("Anterior", QStringLiteral("<"));
    Anterior->setToolTip(QStringLiteral("Registro Anterior"));
    Proximo = botao("Proximo", QStringLiteral(">"));
    Proximo->setToolTip(QStringLiteral("Próximo Registro"));
    Ultimo = botao("Ultimo", QStringLiteral(">|"));
    Ultimo->setToolTip(QStringLiteral("Ultimo Registro"));
    Incluir = botao("Incluir", QStringLiteral("Incluir"));
    Alterar = botao("Alterar", QStringLiteral("Alterar"));
    Excluir = botao("Excluir", QStringLiteral("Excluir"));
    Confirmar = botao("Confirmar", QStringLiteral("Gravar"));
    NaoConfirmar = botao("NaoConfirmar", QStringLiteral("Cancelar"));
    Incluir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Alterar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    Confirmar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (QPushButton* b : {Primeiro, Anterior, Proximo, Ultimo}) {
        b->setMaximumWidth(40);
        barra->addWidget(b);
    }
    barra->addSpacing(12);
    for (QPushButton* b : {Incluir, Alterar, Excluir, Confirmar, NaoConfirmar}) barra->addWidget(b);
    barra->addSpacing(12);
    Printer = botao("Printer", QStringLiteral("Imprimir"));
    Printer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    Printer->setToolTip(QStringLiteral("Imprimir"));
    barra->addWidget(Printer);
    CheckBox1 = new QCheckBox(QStringLiteral("Direto p/ Impressora"), pagina);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    w_Condensar = new QCheckBox(QStringLiteral("Condensar Itens"), pagina);
    w_Condensar->setObjectName(QStringLiteral("w_Condensar"));
    w_Condensar->setChecked(true);
    barra->addWidget(CheckBox1);
    barra->addWidget(w_Condensar);
    barra->addStretch();
    auto* rotulo = new QLabel(QStringLiteral("Navegando..."), pagina);
    rotulo->setObjectName(QStringLiteral("Estado"));
    barra->addWidget(rotulo);
    l->addLayout(barra);

    connect(Primeiro, &QPushButton::clicked, this, ui::guarded([this] { Navega(1); }));
    connect(Anterior, &QPushButton::clicked, this, ui::guarded([this] { Navega(2); }));
    connect(Proximo, &QPushButton::clicked, this, ui::guarded([this] { Navega(3); }));
    connect(Ultimo, &QPushButton::clicked, this, ui::guarded([this] { Navega(4); }));
    connect(Printer, &QPushButton::clicked, this, ui::guarded([this] { ActImprimir(); }));
    connect(BuscaCodigo, &QPushButton::clicked, this, ui::guarded([this] { BuscaPorCodigo(); }));
    connect(Auditoria, &QPushButton::clicked, this, ui::guarded([this] { MostraAuditoria(); }));
    connect(SB2, &QPushButton::clicked, this, ui::guarded([this] { BuscaPaciente(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, ui::guarded([this] { BuscaPrescricao(); }));
    connect(IncluirItem, &QPushButton::clicked, this, ui::guarded([this] { IncluirItemClick(); }));
    connect(IncluirKit, &QPushButton::clicked, this, ui::guarded([this] { IncluirKitClick(); }));
    connect(ExcluirItem, &QPushButton::clicked, this, ui::guarded([this] { ExcluirItemClick(); }));
    connect(ExcluirKit, &QPushButton::clicked, this, ui::guarded([this] { ExcluirKitClick(); }));
    // The choices write the row only while it is being written.
    connect(w_TipoSolProd, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (registro::editando(PV1) && i >= 0)
                PV1->fieldByName(QStringLiteral("TIPOSOLPROD"))->setValue(QString::fromUtf8(cadPvTipos[i]).left(1).toInt());
        });
    });
    connect(w_CCusto, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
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
    connect(w_Urgencia, &QCheckBox::clicked, this, [this](bool on) {
        ui::runGuarded([this, on] {
            if (registro::editando(PV1)) PV1->fieldByName(QStringLiteral("URGENCIA"))->setValue(on ? QStringLiteral("S") : QStringLiteral("N"));
        });
    });
    connect(w_Observacao, &QPlainTextEdit::textChanged, this, ui::guarded([this] {
        if (m_preenchendo || !registro::editando(PV1)) return;
        PV1->fieldByName(QStringLiteral("OBSERVACAO"))->setValue(w_Observacao->toPlainText().left(300));
    }));
}

void TCad_PV::montaAnteriores(QWidget* pagina)
{
    auto* l = new QVBoxLayout(pagina);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("De"), pagina));
    DataInicio = new QDateEdit(QDate::currentDate().addDays(-1), pagina);
    DataInicio->setObjectName(QStringLiteral("DataInicio"));
    DataInicio->setCalendarPopup(true);
    filtros->addWidget(DataInicio);
    filtros->addWidget(new QLabel(QStringLiteral("Ate"), pagina));
    DataFinal = new QDateEdit(QDate::currentDate(), pagina);
    DataFinal->setObjectName(QStringLiteral("DataFinal"));
    DataFinal->setCalendarPopup(true);
    filtros->addWidget(DataFinal);
    filtros->addWidget(new QLabel(QStringLiteral("Atendimento"), pagina));
    w_CodigoCPS = new QLineEdit(pagina);
    w_CodigoCPS->setObjectName(QStringLiteral("w_CodigoCPS"));
    w_CodigoCPS->setMaximumWidth(110);
    filtros->addWidget(w_CodigoCPS);
    filtros->addWidget(new QLabel(QStringLiteral("Status"), pagina));
    w_Status = new QComboBox(pagina);
    w_Status->setObjectName(QStringLiteral("w_Status"));
    w_Status->addItems({QStringLiteral("Autorizado"), QStringLiteral("Não Autorizado"), QStringLiteral("Todos")});
    w_Status->setCurrentIndex(2);
    filtros->addWidget(w_Status);
    filtros->addWidget(new QLabel(QStringLiteral("Confirmado"), pagina));
    w_Confirmado = new QComboBox(pagina);
    w_Confirmado->setObjectName(QStringLiteral("w_Confirmado"));
    w_Confirmado->addItems({QStringLiteral("Confirmado"), QStringLiteral("Não Confirmado"), QStringLiteral("Todos")});
    w_Confirmado->setCurrentIndex(2);
    filtros->addWidget(w_Confirmado);
    cbCCusto = new QCheckBox(QStringLiteral("Centro Custo"), pagina);
    cbCCusto->setObjectName(QStringLiteral("cbCCusto"));
    filtros->addWidget(cbCCusto);
    Edit1 = new QLineEdit(pagina);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(60);
    Edit1->setEnabled(false);
    filtros->addWidget(Edit1);
    DBLCCusto = new QComboBox(pagina);
    DBLCCusto->setObjectName(QStringLiteral("DBLCCusto"));
    DBLCCusto->setMinimumWidth(200);
    DBLCCusto->setEnabled(false);
    filtros->addWidget(DBLCCusto);
    connect(cbCCusto, &QCheckBox::toggled, this, [this](bool on) {
        Edit1->setEnabled(on);
        DBLCCusto->setEnabled(on);
    });
    connect(DBLCCusto, &QComboBox::activated, this, [this](int i) { Edit1->setText(DBLCCusto->itemData(i).toString()); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        const int i = DBLCCusto->findData(Edit1->text().trimmed().toInt());
        if (i >= 0) DBLCCusto->setCurrentIndex(i);
    });
    BitBtn3 = new QPushButton(QStringLiteral("Atualizar"), pagina);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    filtros->addWidget(BitBtn3);
    bitbtnAssinatura = new QPushButton(QStringLiteral("Autorizar Solicitação"), pagina);
    bitbtnAssinatura->setObjectName(QStringLiteral("bitbtnAssinatura"));
    // Only where the user signs orders.
    const bool assina = LeParametroUsuario(QStringLiteral("AssinarSolicitacao"), QStringLiteral("NADA")).trimmed() == QLatin1String("S");
    bitbtnAssinatura->setVisible(assina);
    bitbtnAssinatura->setEnabled(assina);
    if (assina) {
        w_Status->setCurrentIndex(1);
        w_Confirmado->setCurrentIndex(0);
    }
    filtros->addWidget(bitbtnAssinatura);
    connect(bitbtnAssinatura, &QPushButton::clicked, this, ui::guarded([this] { AutorizarSolicitacao(); }));
    filtros->addStretch();
    l->addLayout(filtros);
    l->addWidget(new QLabel(QStringLiteral("Lista de Pedidos"), pagina));
    DBGrid4 = new ui::DBGrid(pagina);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setDataSource(xPedidos);
    DBGrid4->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Código"), 80},
                         {QStringLiteral("DATA"), QStringLiteral("Data"), 90},
                         {QStringLiteral("HORA"), QStringLiteral("Hora"), 60},
                         {QStringLiteral("CODIGOINT"), QStringLiteral("Atendimento"), 90},
                         {QStringLiteral("IMPRESSO"), QStringLiteral("Confirmado"), 80},
                         {QStringLiteral("NOTASAIDA"), QStringLiteral("Número da Saída"), 110},
                         {QStringLiteral("TRATAMENTO"), QStringLiteral("Tratamento"), 80},
                         {QStringLiteral("ESTOQUE"), QStringLiteral("Estoque"), 60},
                         {QStringLiteral("CCUSTO"), QStringLiteral("CCusto"), 60},
                         {QStringLiteral("NOMECCUSTO"), QStringLiteral("Descrição do Centro de Custo"), 260},
                         {QStringLiteral("ASS_GERENTE"), QStringLiteral("Autorizador"), 80}});
    l->addWidget(DBGrid4, 1);
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { Atualizar(); }));
    connect(DBGrid4, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid4DblClick(); }));
}

bool TCad_PV::naoModificaImpresso() const { return LeParametro(QStringLiteral("NaoModificaPedImpresso")).trimmed() == QLatin1String("S"); }

bool TCad_PV::internacao(double atendimento) const
{
    if (atendimento <= 0) return false;
    return cadPvFatura(QStringLiteral("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = :P"), atendimento).toInt() == 3;
}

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

bool TCad_PV::liberaSaldoMax() const { return LeParametro(QStringLiteral("LiberaSaldoMaxporEst")).trimmed() == QLatin1String("S"); }

double TCad_PV::ChecaQuantSaldoMax(int CCusto, int produto, const QString& aviso, double quantidade)
{
    std::optional<pedido::Aviso> recusa;
    const double r = pedido::checaQuantSaldoMax(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, CCusto, produto, aviso == QLatin1String("S"), quantidade, nullptr,
                                                &recusa);
    if (recusa) cadPvMostra({*recusa});
    return r;
}

qint64 TCad_PV::numeroAtual() const
{
    if (!PV1->active() || PV1->isEmpty() || PV1->state() == db::State::Insert) return 0;
    return PV1->fieldByName(QStringLiteral("NUMERO"))->asLargeInt();
}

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
    const QString apelido =
        cadPvFatura(QStringLiteral("SELECT APELIDO FROM USUARIOS WHERE CODIGO = :P"), cadPvUsuario()).toString();
    const QString autor = cadPvFatura(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :P"), sit.autor).toString();
    const QString recusa = pedido::recusaAlteracao(sit, cadPvUsuario(), apelido, autor, internacao(sit.atendimento),
                                                   LeParametro(QStringLiteral("SaidaComTratamento")).trimmed() != QLatin1String("N"),
                                                   naoModificaImpresso(), !novaLinha);
    if (recusa.isEmpty()) return;
    sit.autor == cadPvUsuario() || sit.assinado > 0 ? ui::warning(recusa) : ui::information(recusa);
    db::abort();
}

void TCad_PV::exigeDireitoItens()
{
    const qint64 numero = PV1->state() == db::State::Insert ? 0 : numeroAtual();
    ExigeDireito(this, PV1->state() == db::State::Insert || (numero && numero == m_incluido) ? "INCLUIR" : "ALTERAR");
}

void TCad_PV::salvaCabecalhoPendente()
{
    // A line belongs to a saved order: a header still being written is saved first.
    if (registro::editando(PV1)) ActGravar();
    if (!numeroAtual()) db::abort();
}

void TCad_PV::ligaRegras()
{
    PV1->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    PV1->onNewRecord = [](db::DataSet& ds) {
        const int usuario = cadPvUsuario();
        int estoque = pedido::estoquePadrao();
        const QString padrao = LeParametroUsuario(QStringLiteral("estoquepadrao"), QString()).trimmed();
        if (padrao.toInt() > 0) estoque = padrao.toInt();
        const pedido::Cabecalho c = pedido::novo(usuario, QDateTime::currentDateTime(), estoque);
        regra::poe(&ds, "DATA", c.data);
        regra::poe(&ds, "HORA", c.hora);
        regra::poe(&ds, "NOTASAIDA", 0);
        regra::poe(&ds, "IMPRESSO", c.impresso);
        regra::poe(&ds, "CODIGO", usuario);
        regra::poe(&ds, "A_CODIGO1", usuario);
        regra::poe(&ds, "CODIGOINT", 0);
        regra::poe(&ds, "DATA1", c.data1);
        regra::poe(&ds, "URGENCIA", c.urgencia);
        regra::poe(&ds, "ESTOQUE", c.estoque);
        regra::poe(&ds, "TIPOSOLPROD",
                   LeParametro(QStringLiteral("ChecarTipoSolcitacaoTrans")).trimmed() == QLatin1String("S")
                       ? pedido::tipoPorEstoque(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, c.estoque)
                       : 1);
        QString cc = LeParametroUsuario(QStringLiteral("centroDeCusto"), QString()).trimmed();
        if (cc.isEmpty() && Arquivos::IniUsuario)
            cc = Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("ccusto"), QString()).trimmed();
        if (cc.toInt() > 0) regra::poe(&ds, "CCUSTO", cc.toInt());
    };
    PV1->beforeEdit = [this](db::DataSet&) {
        ExigeDireito(this, "ALTERAR");
        exigeLiberado("ALTERAR");
    };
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
            q.setParam(QStringLiteral("N"), numeroAtual());
            q.execSQL();
        }
    };
    PV1->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        pedido::Cabecalho c;
        c.estoque = ds.fieldByName(QStringLiteral("ESTOQUE"))->asInteger();
        c.tratamento = ds.fieldByName(QStringLiteral("TRATAMENTO"))->asInteger();
        const QString recusa = pedido::recusaCabecalho(c, internacao(ds.fieldByName(QStringLiteral("CODIGOINT"))->asFloat()),
                                                       LeParametro(QStringLiteral("SaidaComTratamento")).trimmed() != QLatin1String("N"));
        if (!recusa.isEmpty()) {
            ui::warning(recusa);
            db::abort();
        }
        if (ds.fieldByName(QStringLiteral("CCUSTO"))->asInteger() <= 0) {
            ui::warning(QStringLiteral("Informe o Centro de Custos do pedido."));
            db::abort();
        }
        const bool novo = ds.state() == db::State::Insert;
        if (novo) regra::poe(&ds, "HORA", QDateTime(QDate(1899, 12, 30), QTime::currentTime()));
        regra::poe(&ds, novo ? "IP" : "IP1", registro::ipEstacao());
        regra::poe(&ds, novo ? "VERSAO" : "VERSAO1", registro::versao());
    };
    PV1->afterPost = [this](db::DataSet& ds) {
        if (!ds.insertedKey().isEmpty()) m_incluido = ds.insertedKey().constFirst().toLongLong();
        ds.transaction()->commitRetaining();
    };
    PV1->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    PV1->addField(QStringLiteral("CODIGOINT"))->onValidate = [this](db::Field& f) {
        const double cps = f.asFloat();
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
    PV1->addField(QStringLiteral("DATA"))->onValidate = [](db::Field& f) {
        const QDate d = f.asDateTime().date();
        if (d.isValid() && qAbs(d.daysTo(QDate::currentDate())) > 5)
            ui::warning(QStringLiteral("Atenção! Observe da Data digitada.\rData c/ diferença significante em\rrelação a data atual"));
    };

    // Product lines.
    const auto antesDeLinha = [this](db::DataSet&) {
        exigeDireitoItens();
        salvaCabecalhoPendente();
        exigeLiberado("NOVALINHA");
    };
    PV2->beforeInsert = [this, antesDeLinha](db::DataSet& ds) {
        antesDeLinha(ds);
        const QString recusa = pedido::recusaNovoItem(pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numeroAtual()), naoModificaImpresso());
        if (!recusa.isEmpty()) {
            ui::warning(recusa);
            db::abort();
        }
    };
    PV2->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "NUMERO", numeroAtual());
        regra::poe(&ds, "QUANTIDADE", 1);
    };
    PV2->beforeEdit = [this](db::DataSet&) {
        exigeDireitoItens();
        exigeLiberado("ALTERAR");
    };
    PV2->beforeDelete = PV2->beforeEdit;
    PV2->beforePost = [this](db::DataSet& ds) {
        exigeDireitoItens();
        if (ds.fieldByName(QStringLiteral("CODIGO"))->asInteger() <= 0) {
            // A line without a product is dropped without a word.
            ds.cancel();
            db::abort();
        }
        const QString recusa = pedido::recusaGravaItem(pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numeroAtual()));
        if (!recusa.isEmpty()) {
            ui::information(recusa);
            db::abort();
        }
        if (LeParametro(QStringLiteral("BloqueiaMedicacaoTecEnfermagem")).trimmed() == QLatin1String("S")) {
            TSGBD& s = *SGBD();
            if (const auto r = pedido::recusaMedicacaoTecnico(*s.Fatura, *s.TransFatura, *s.Almoxa, *s.TransAlmoxa,
                                                              PV1->fieldByName(QStringLiteral("A_CODIGO1"))->asInteger(),
                                                              ds.fieldByName(QStringLiteral("CODIGO"))->asInteger()))
                cadPvMostra({*r});
        }
        cadPvAuditaLinha(ds);
    };
    PV2->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    PV2->afterDelete = PV2->afterPost;
    PV2->addField(QStringLiteral("CODIGO"))->onValidate = [this](db::Field& f) {
        if (f.isNull()) return;
        TSGBD& s = *SGBD();
        const int codigo = f.asInteger();
        const pedido::Contexto c = contexto();
        const pedido::Atendimento a = pedido::leAtendimento(*s.Fatura, *s.TransFatura, c.atendimento);
        const pedido::Produto p = pedido::leProduto(*s.Almoxa, *s.TransAlmoxa, codigo, c.estoque);
        cadPvMostra(pedido::regrasProduto(p, c, a));
        if (c.paciente() && a.achado)
            if (const auto r = pedido::restricaoConvenio(*s.Fatura, *s.TransFatura, codigo, pedido::convenioDoPedido(*s.Fatura, *s.TransFatura, c, a), a))
                cadPvMostra({*r});
        regra::poe(PV2, "A_NOME", p.nome);
        regra::poe(PV2, "NOME", p.unidade);
        const double qtd = PV2->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
        if (liberaSaldoMax() && c.transferencia() && qtd > 0) ChecaQuantSaldoMax(c.ccusto, codigo, QStringLiteral("S"), qtd);
        if (const auto r = pedido::saldoNegativo(LeParametro(QStringLiteral("SaldoNegPedido")).trimmed(),
                                                 pedido::saldoProduto(*s.Almoxa, *s.TransAlmoxa, codigo, c.estoque), codigo, p.nome)) {
            if (r->recusa) regra::poe(PV2, "A_NOME", QVariant());
            cadPvMostra({*r});
        }
    };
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
    PV3->onNewRecord = PV2->onNewRecord;
    PV3->beforeEdit = PV2->beforeEdit;
    PV3->beforeDelete = PV2->beforeEdit;
    PV3->beforePost = [this](db::DataSet& ds) {
        exigeDireitoItens();
        if (ds.fieldByName(QStringLiteral("KIT"))->asInteger() <= 0) {
            ds.cancel();
            db::abort();
        }
        cadPvAuditaLinha(ds);
    };
    PV3->afterPost = PV2->afterPost;
    PV3->afterDelete = PV2->afterPost;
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

void TCad_PV::preencheListas()
{
    const auto enche = [](QComboBox* c, const QString& sql) {
        c->clear();
        c->addItem(QString(), QVariant());
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next()) c->addItem(q.field(1)->asString().trimmed(), q.field(0)->value());
    };
    enche(w_CCusto, QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO WHERE (ATIVO = 'S') OR (ATIVO IS NULL) ORDER BY A_NOME"));
    enche(DBLCCusto, QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO ORDER BY A_NOME"));
    enche(DBLEstoque, QStringLiteral("SELECT ESTOQUE, A_NOME FROM ESTOQUE WHERE ATIVO = 'S' ORDER BY A_NOME"));
}

void TCad_PV::registroMudou()
{
    if (m_preenchendo) return;
    m_preenchendo = true;
    struct Volta {
        bool& b;
        ~Volta() { b = false; }
    } volta{m_preenchendo};
    const bool temLinha = PV1->active() && (!PV1->isEmpty() || PV1->state() == db::State::Insert);
    const auto campo = [this, temLinha](const char* c) { return temLinha ? PV1->fieldByName(QLatin1String(c))->value() : QVariant(); };
    const bool escrevendo = registro::editando(PV1);
    const auto escolhe = [](QComboBox* c, const QVariant& v) {
        int i = v.isNull() ? 0 : c->findData(v.toInt());
        c->setCurrentIndex(i < 0 ? 0 : i);
    };
    escolhe(w_CCusto, campo("CCUSTO"));
    escolhe(DBLEstoque, campo("ESTOQUE"));
    const int tipo = campo("TIPOSOLPROD").toInt();
    const bool saldos = tipo == 4 && liberaSaldoMax();
    if (m_saldosVisiveis != saldos) {
        m_saldosVisiveis = saldos;
        DbGrid1->setColumns(cadPvColunasItens(saldos));
    }
    w_TipoSolProd->setCurrentIndex(tipo == 2 ? 1 : tipo == 4 ? 2 : tipo == 1 ? 0 : -1);
    w_Impresso->setChecked(campo("IMPRESSO").toString() == QLatin1String("S"));
    w_Urgencia->setChecked(campo("URGENCIA").toString() == QLatin1String("S"));
    w_Dispensado->setChecked(campo("NOTASAIDA").toInt() > 0);
    w_Dispensado->setToolTip(QStringLiteral("Nota de Saida: ") + (campo("NOTASAIDA").toInt() > 0 ? campo("NOTASAIDA").toString() : QString()));
    const QString obs = campo("OBSERVACAO").toString();
    if (w_Observacao->toPlainText() != obs) w_Observacao->setPlainText(obs);
    for (QWidget* w : std::initializer_list<QWidget*>{w_CCusto, DBLEstoque, w_TipoSolProd, w_Urgencia, SB2}) w->setEnabled(escrevendo);
    w_Observacao->setReadOnly(!escrevendo);
    for (QWidget* w : std::initializer_list<QWidget*>{BuscaCodigo, Auditoria, SpeedButton3, Primeiro, Anterior, Proximo, Ultimo, Printer, CheckBox1, w_Condensar})
        w->setEnabled(!escrevendo);
    const double cps = campo("CODIGOINT").toDouble();
    QString texto;
    if (cps > 0) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT P.A_NOME, C.CODIGOPLA, C.A_DATAFAT, CV.A_NOME AS CONVENIO FROM CPS1 C "
                                "LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) "
                                "WHERE C.CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), cps);
        q.open();
        if (!q.isEmpty()) {
            const int pla = q.field(1)->asInteger();
            texto = q.field(0)->asString().trimmed() + QStringLiteral("   —   ") +
                    (pla == 1 ? QStringLiteral("Ambulatório") : pla == 2 ? QStringLiteral("Emergência") : QStringLiteral("Internamento")) +
                    QStringLiteral("   Admissão: ") + q.field(2)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("   Convênio: ") +
                    q.field(3)->asString().trimmed();
        }
    } else if (temLinha) {
        texto = QStringLiteral("Pedido do centro de custos (sem atendimento)");
    }
    w_DadosPaciente->setText(texto);
}

void TCad_PV::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        if (!SGBD()->Almoxa) return;
        preencheListas();
        if (!registro::editando(PV1)) {
            const qint64 atual = numeroAtual();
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

void TCad_PV::ActIncluir()
{
    ExigeDireito(this, "INCLUIR");
    if (!SGBD()->Almoxa) return;
    if (registro::editando(PV1)) return;
    PV1->append();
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

void TCad_PV::ActExcluir()
{
    ExigeDireito(this, "EXCLUIR");
    if (!SGBD()->Almoxa) return;
    if (!numeroAtual() || registro::editando(PV1)) return;
    if (!ui::confirm(QStringLiteral("Deseja apagar o Registro?"))) return;
    PV1->remove();
    MostraPedido(0);
}

void TCad_PV::ActGravar()
{
    if (!SGBD()->Almoxa) return;
    if (!registro::editando(PV1)) return;
    estado->confirm();
    PV2->close();
    PV2->open();
    PV3->close();
    PV3->open();
}

void TCad_PV::ActCancelar()
{
    if (!SGBD()->Almoxa) return;
    for (db::DataSet* ds : {PV3, PV2})
        if (registro::editando(ds)) ds->cancel();
    if (registro::editando(PV1)) PV1->cancel();
    if (!numeroAtual()) MostraPedido(0);
}

void TCad_PV::Navega(int tipo)
{
    if (!SGBD()->Almoxa) return;
    if (registro::editando(PV1)) return;
    NavegaRegistro(QStringLiteral("NUMERO"), QStringLiteral("GEN_PV1"), xPV1, tipo, 1, QStringLiteral("Atenção vc Já esta no Inicio do Arquivo"),
                   QStringLiteral("Atenção vc Já esta no Final do Arquivo"));
}

bool TCad_PV::MostraPedido(qint64 numero)
{
    if (!SGBD()->Almoxa) return false;
    PV1->close();
    // 0: the newest order. The number is a whole number written by the program.
    PV1->sql()[1] = numero > 0 ? QStringLiteral("WHERE NUMERO = ") + QString::number(numero)
                               : QStringLiteral("WHERE NUMERO = (SELECT MAX(NUMERO) FROM PV1)");
    PV1->open();
    return !PV1->isEmpty();
}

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
    const QVariant pedido = cadPvEstoque(QStringLiteral("SELECT FIRST 1 NUMERO FROM PV1 WHERE PRESCRICAO = :P ORDER BY NUMERO"), n);
    if (pedido.isNull()) {
        ui::warning(QStringLiteral("Prescrição ainda não Solicitada via Pedido"));
        return;
    }
    if (MostraPedido(pedido.toLongLong())) return;
    ui::warning(QStringLiteral("Registro não Encontrado!"));
    MostraPedido(0);
}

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

void TCad_PV::BuscaPaciente()
{
    ExigeDireito(this, PV1->state() == db::State::Insert ? "INCLUIR" : "ALTERAR");
    if (!SGBD()->Almoxa) return;
    if (!registro::editando(PV1)) return;
    const qint64 cps = registro::escolheAtendimento();
    if (cps > 0) PV1->fieldByName(QStringLiteral("CODIGOINT"))->setValue(static_cast<double>(cps));
}

void TCad_PV::IncluirItemClick()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    PageControl1->setCurrentIndex(0);
    PV2->append();
    DbGrid1->setFocus();
}

void TCad_PV::IncluirKitClick()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    PageControl1->setCurrentIndex(1);
    PV3->append();
    DBGrid2->setFocus();
}

void TCad_PV::ExcluirItemClick()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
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
    Pedidos->close();
    QString filtros;
    if (w_Status->currentIndex() == 0) filtros += QStringLiteral(" AND (PV1.ASS_GERENTE > 0)");
    if (w_Status->currentIndex() == 1) filtros += QStringLiteral(" AND ((PV1.ASS_GERENTE = 0) OR (PV1.ASS_GERENTE IS NULL))");
    if (w_Confirmado->currentIndex() == 0) filtros += QStringLiteral(" AND (PV1.IMPRESSO = 'S')");
    if (w_Confirmado->currentIndex() == 1) filtros += QStringLiteral(" AND (COALESCE(PV1.IMPRESSO, 'N') = 'N')");
    bool ok = false;
    const double cps = w_CodigoCPS->text().trimmed().toDouble(&ok);
    if (ok && cps > 0) filtros += QStringLiteral(" AND PV1.CODIGOINT = :CPS");
    const int cc = Edit1->text().trimmed().toInt();
    const bool porCCusto = cbCCusto->isChecked() && cc > 0;
    Pedidos->setSql(QStringList{
        QStringLiteral("SELECT PV1.A_CODIGO1, PV1.CCUSTO, PV1.CODIGO, PV1.CODIGOINT, PV1.DATA, PV1.DATA1, PV1.DATA2, PV1.DATAENTREGA, PV1.ESTOQUE, "
                       "PV1.HORA, PV1.IMPRESSO, PV1.NOTASAIDA, PV1.NUMERO, PV1.OBSERVACAO, PV1.PM, PV1.PMDATA, PV1.PMHORA, PV1.PMUSUARIO, "
                       "PV1.PRESCRICAO, PV1.TIPOSOLPROD, PV1.TRATAMENTO, PV1.URGENCIA, CCUSTO.A_NOME NOMECCUSTO, PV1.ASS_GERENTE"),
        QStringLiteral("FROM PV1"), QStringLiteral("INNER JOIN CCUSTO ON ( CCUSTO.CCUSTO=PV1.CCUSTO)"),
        QStringLiteral("WHERE PV1.DATA BETWEEN :DE AND :ATE"), filtros, porCCusto ? QStringLiteral(" AND  PV1.CCUSTO = :CC") : QString(),
        QStringLiteral("ORDER BY PV1.NUMERO "), QStringLiteral("DESC")});
    Pedidos->setParam(QStringLiteral("DE"), QDateTime(DataInicio->date(), QTime(0, 0)));
    Pedidos->setParam(QStringLiteral("ATE"), QDateTime(DataFinal->date(), QTime(23, 59, 59)));
    if (ok && cps > 0) Pedidos->setParam(QStringLiteral("CPS"), cps);
    if (porCCusto) Pedidos->setParam(QStringLiteral("CC"), cc);
    Pedidos->open();
}

void TCad_PV::DBGrid4DblClick()
{
    if (!SGBD()->Almoxa) return;
    if (!Pedidos->active() || Pedidos->isEmpty() || registro::editando(PV1)) return;
    if (!MostraPedido(Pedidos->fieldByName(QStringLiteral("NUMERO"))->asLargeInt())) return;
    PageControl2->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
}

void TCad_PV::ActImprimir()
{
    ExigeDireito(this, "INCLUIR");
    if (!SGBD()->Almoxa) return;
    TSGBD& s = *SGBD();
    // A line being typed goes in first (one without a product is dropped).
    for (db::DataSet* ds : {PV2, PV3})
        if (registro::editando(ds)) {
            const char* chave = ds == PV2 ? "CODIGO" : "KIT";
            if (ds->fieldByName(QLatin1String(chave))->asInteger() > 0)
                ds->post();
            else
                ds->cancel();
        }
    if (registro::editando(PV1)) ActGravar();
    const qint64 numero = numeroAtual();
    if (!numero) return;
    const auto conta = [&s, numero](const char* tabela) {
        db::Query q(s.Almoxa, s.TransAlmoxa);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMERO = :N").arg(QLatin1String(tabela)));
        q.setParam(QStringLiteral("N"), numero);
        q.open();
        return q.field(0)->asInteger();
    };
    if (conta("PV2") + conta("PV3") == 0) {
        ui::warning(QStringLiteral("Pedido sem nenhum Item de Material/Medicamento ou \rKit de Mat/Med. Impossível Imprimir"));
        return;
    }
    // The print confirms the order, once; the lock of the order decides whether it may.
    if (pedido::situacao(*s.Almoxa, *s.TransAlmoxa, numero).impresso != QLatin1String("S")) {
        exigeLiberado("ALTERAR");
        pedido::marcaImpresso(*s.Almoxa, *s.TransAlmoxa, numero);
        s.TransAlmoxa->commitRetaining();
        MostraPedido(numero);
    }
    if (!RelPV) RelPV = new TRelPV(this);
    RelPV->w_Titulo = QStringLiteral("Solicitação de Produtos");
    RelPV->Prepara(numero, w_Condensar->isChecked());
    const report::Document doc = RelPV->Documento();
    if (doc.pages.empty()) return;
    const bool direto = CheckBox1->isChecked();
    if (saida)
        saida(doc, direto);
    else if (direto)
        report::print(doc, report::PrintOptions());
    else
        report::preview(doc, this);
}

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
    const qint64 numero = Pedidos->fieldByName(QStringLiteral("NUMERO"))->asLargeInt();
    const pedido::Situacao sit = pedido::situacao(*s.Almoxa, *s.TransAlmoxa, numero);
    if (sit.impresso != QLatin1String("S")) {
        ui::information(QStringLiteral("Solicitação ainda concluída ou impressa em tela!"));
        Atualizar();
        return;
    }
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
    const int assinou = Sessao().ConfirmaAssinatura ? Sessao().ConfirmaAssinatura(cadPvUsuario()) : 0;
    if (assinou <= 0) return;
    // Signed once: another station may have signed it meanwhile.
    const bool assinado = pedido::assina(*s.Almoxa, *s.TransAlmoxa, numero, assinou);
    s.TransAlmoxa->commitRetaining();
    if (!assinado) ui::information(jaAutorizada);
    Atualizar();
    MostraPedido(numero);
}
