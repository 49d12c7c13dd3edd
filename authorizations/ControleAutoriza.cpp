/*
 * Shows authorization request items in a filtered, partly editable grid and moves them through
 * status changes, authorization, booking and removal. The filter controls become a ca::Filtro,
 * ca::CondicaoFiltro turns that into a condition kept in m_condicao, and leLista joins it to the
 * fixed select and the current ordering before opening Solicitacao. Actions on an item first store
 * the pending grid edit, then take the INDICE of the cursor row and write through the ca
 * functions. Booking happens in another window: RealizarMarcacao opens it and starts the Vigia
 * timer, and VigiaMarcacao polls that window's "Autorizacao" property until a booking number
 * appears.
 */
#include "authorizations/ControleAutoriza.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <iterator>
#include <optional>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "surgery/OPME.h"

namespace ca = controleautoriza;

namespace ca_janela_local {

// The text stops after the joins because leLista appends the condition and the ordering. The inner
// joins drop an item whose request or patient row is absent, while the left joins keep an item
// with no service, insurer or doctor and leave those names empty. TIPO = 'Ativo' stands in the
// join and not in a WHERE, so an item of an inactive doctor still appears, without the doctor's
// name.
const char* const Selecao =
    "SELECT DISTINCT SOLICITAGUIA2.INDICE, 0 AS ORDEM, SOLICITAGUIA.NUMERO, SOLICITAGUIA2.STATUS, "
    "(SELECT IIF(COUNT(*) > 0, 'S', 'N') FROM SOLICITAGUIAMM WHERE SOLICITAGUIAMM.SOLICITAGUIA = SOLICITAGUIA.NUMERO) AS OPME2, "
    "SOLICITAGUIA2.OPMEAUT, SOLICITAGUIA.A_DATA, SOLICITAGUIA.CODIGOPAC, SOLICITAGUIA2.AVISOU, PACIENTE.A_NOME, SOLICITAGUIA2.CODIGOAMB, "
    "SERVICOS.A_NOME AS NOMEPROCEDIMENTO, SOLICITAGUIA2.QUANTIDADE, SOLICITAGUIA.CONVENIO, CONVENIO.A_NOME AS NOMECONVENIO, "
    "SOLICITAGUIA.A_CID, SOLICITAGUIA2.DATA, SOLICITAGUIA2.VALIDADE, SOLICITAGUIA2.SENHA, SOLICITAGUIA2.PRESENHA, "
    "SOLICITAGUIA2.AUTORIZADOR, SOLICITAGUIA.DIARIAS, MEDICOSOLICITANTE.NOME AS NOMEMEDICO, MEDICOSOLICITANTE.CREMEB, "
    "SOLICITAGUIA2.MOTIVO, SOLICITAGUIA2.DATAENVIO, "
    "(SELECT FIRST 1 MARCACIRURGIA.DATA FROM MARCACIRURGIA WHERE MARCACIRURGIA.SOLICITAGUIA = SOLICITAGUIA.NUMERO) AS MARCACAOREAL, "
    "SOLICITAGUIA2.MARCACAO, SOLICITAGUIA2.DATAMARCACAO, "
    "SOLICITAGUIA.TIPOGUIA, SOLICITAGUIA.MEDRESP, SOLICITAGUIA.MATRICULA, "
    "IIF(SOLICITAGUIA.OPME IS NULL, 'N', 'S') AS TEMOPME, SOLICITAGUIA2.DESATIVAR, "
    "SOLICITAGUIA2.USERAUTORIZACAO, SOLICITAGUIA2.DATAAUTORIZADO, SOLICITAGUIA2.USERAVISADO, SOLICITAGUIA2.DATAAVISADO, "
    "SOLICITAGUIA2.USERENVIADO, SOLICITAGUIA2.DATAENVIADO, SOLICITAGUIA2.USERMOTIVO, SOLICITAGUIA2.DATAMOTIVO, "
    "SOLICITAGUIA2.USERMARCADO, SOLICITAGUIA2.DATAMARC "
    "FROM SOLICITAGUIA2 INNER JOIN SOLICITAGUIA ON SOLICITAGUIA.NUMERO = SOLICITAGUIA2.CODIGOCPS2 "
    "INNER JOIN PACIENTE ON PACIENTE.CODIGOPAC = SOLICITAGUIA.CODIGOPAC "
    "LEFT JOIN SERVICOS ON SERVICOS.CODIGOSERV = SOLICITAGUIA2.CODIGOSERV "
    "LEFT JOIN CONVENIO ON CONVENIO.CONVENIO = SOLICITAGUIA.CONVENIO "
    "LEFT JOIN MEDICOSOLICITANTE ON MEDICOSOLICITANTE.CREMEB = SOLICITAGUIA.MEDRESP AND MEDICOSOLICITANTE.TIPO = 'Ativo'";

// The item columns the list stores, by the item's key; header and joined
// columns are shown only.
const char* const caJanelaGravacao =
    "UPDATE SOLICITAGUIA2 SET DATA = :DATA, STATUS = :STATUS, SENHA = :SENHA, MARCACAO = :MARCACAO, VALIDADE = :VALIDADE, "
    "MOTIVO = :MOTIVO, AUTORIZADOR = :AUTORIZADOR, PRESENHA = :PRESENHA, DATAENVIO = :DATAENVIO, AVISOU = :AVISOU, "
    "DATAMARCACAO = :DATAMARCACAO, USERAUTORIZACAO = :USERAUTORIZACAO, DATAAUTORIZADO = :DATAAUTORIZADO, "
    "USERAVISADO = :USERAVISADO, DATAAVISADO = :DATAAVISADO, USERENVIADO = :USERENVIADO, DATAENVIADO = :DATAENVIADO, "
    "USERMOTIVO = :USERMOTIVO, DATAMOTIVO = :DATAMOTIVO, USERMARCADO = :USERMARCADO, DATAMARC = :DATAMARC, "
    "DESATIVAR = :DESATIVAR, OPMEAUT = :OPMEAUT WHERE INDICE = :OLD_INDICE";

// The columns typed in the list.
const char* const caJanelaEditaveis[] = {"STATUS", "OPMEAUT", "AVISOU", "DATA", "VALIDADE", "SENHA", "PRESENHA", "AUTORIZADOR", "MOTIVO"};

// Ties one grid column to the select: campo must be a column name or alias that Selecao returns,
// and titulo is the UTF-8 heading shown to the user.
struct Coluna {
    const char* campo;
    const char* titulo;
    // The name carries its table because several joined tables share column names; A_NOME, for
    // one, exists in PACIENTE, SERVICOS and CONVENIO.
    const char* origem;   // empty: computed, not sortable
};
// The order matters: OrdenaColuna uses the clicked section number as an index into this array, so
// the grid must receive its columns in the same sequence.
const Coluna Colunas[] = {
    {"ORDEM", "Iten(s)", ""},
    {"NUMERO", "Núm.", "SOLICITAGUIA.NUMERO"},
    {"STATUS", "Status", "SOLICITAGUIA2.STATUS"},
    {"OPME2", "OPME", ""},
    {"OPMEAUT", "OPME Autorizdo?", "SOLICITAGUIA2.OPMEAUT"},
    {"A_DATA", "Data", "SOLICITAGUIA.A_DATA"},
    {"CODIGOPAC", "Codigo Pac.", "SOLICITAGUIA.CODIGOPAC"},
    {"AVISOU", "Pac. Avisado?", "SOLICITAGUIA2.AVISOU"},
    {"A_NOME", "Nome do Paciente", "PACIENTE.A_NOME"},
    {"CODIGOAMB", "Codigo AMB", "SOLICITAGUIA2.CODIGOAMB"},
    {"NOMEPROCEDIMENTO", "Procedimento", "SERVICOS.A_NOME"},
    {"QUANTIDADE", "Quant.", "SOLICITAGUIA2.QUANTIDADE"},
    {"CONVENIO", "Conv.", "SOLICITAGUIA.CONVENIO"},
    {"NOMECONVENIO", "Nome Convênio", "CONVENIO.A_NOME"},
    {"A_CID", "Cid", "SOLICITAGUIA.A_CID"},
    {"DATA", "Autorizado em", "SOLICITAGUIA2.DATA"},
    {"VALIDADE", "Validade", "SOLICITAGUIA2.VALIDADE"},
    {"SENHA", "Senha", "SOLICITAGUIA2.SENHA"},
    {"PRESENHA", "Pré-senha", "SOLICITAGUIA2.PRESENHA"},
    {"AUTORIZADOR", "Autorizador", "SOLICITAGUIA2.AUTORIZADOR"},
    {"DIARIAS", "Diarias", "SOLICITAGUIA.DIARIAS"},
    {"NOMEMEDICO", "Profissional", "MEDICOSOLICITANTE.NOME"},
    {"MOTIVO", "Motivo", "SOLICITAGUIA2.MOTIVO"},
    {"DATAENVIO", "Envio p/ Convênio", "SOLICITAGUIA2.DATAENVIO"},
    {"MARCACAOREAL", "Marcado em", ""},
    {"MARCACAO", "Marcação", "SOLICITAGUIA2.MARCACAO"},
    {"DATAMARCACAO", "Marcado p/", "SOLICITAGUIA2.DATAMARCACAO"},
};

// Entries are known later by position alone, since filtroAtual and mudaPeriodo read currentIndex.
// Inserting or reordering a text therefore changes what the following indexes mean. The box
// belongs to dono, which deletes it.
QComboBox* caixa(QWidget* dono, const char* nome, std::initializer_list<const char*> itens)
{
    auto* c = new QComboBox(dono);
    c->setObjectName(QLatin1String(nome));
    for (const char* t : itens) c->addItem(QString::fromUtf8(t));
    return c;
}

// The session keeps the user as text; toInt gives 0 when that text is empty or not a number.
int usuarioAtual() { return Sessao().UsuarioEmUso.toInt(); }

}  // namespace ca_janela_local

using namespace ca_janela_local;

// Builds the window in dependency order: filters, dataset and grid, footer, status menu, timer,
// and the connections last, when the widgets they name exist. No query for the list is run here;
// the first showEvent does that.
TControleAutoriza::TControleAutoriza(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ControleAutoriza"));
    setWindowTitle(QStringLiteral("Controle de Autorizações/Solicitações Médicas"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    raiz->addWidget(PageControl1);
    auto* paginaLista = new QWidget(PageControl1);
    PageControl1->addTab(paginaLista, QStringLiteral("Solicitações"));
    auto* geral = new QVBoxLayout(paginaLista);
    geral->setContentsMargins(2, 2, 2, 2);

    auto* barra = new QHBoxLayout;
    // The filters share one row at 1366 pixels.
    barra->setSpacing(3);
    // Positions 1 to 5 match the cases of mudaPeriodo, and "Hoje" at 0 falls to its default
    // branch.
    w_Intervalo = caixa(this, "w_Intervalo", {"Hoje", "Ontem", "Ultimos 7 dias", "Mês atual", "Ultimo Mês", "Ultimos 30 dias"});
    data1 = new QDateEdit(QDate::currentDate(), this);
    // The starting range runs from today to fifteen days ahead. It stands until the user edits a
    // date or picks an entry in w_Intervalo, which overwrites both dates.
    data2 = new QDateEdit(QDate::currentDate().addDays(15), this);
    for (QDateEdit* d : {data1, data2}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    RadioGroup1 = caixa(this, "RadioGroup1", {"Data", "Marcação", "Envio de email", "Autorização", "Validade"});
    cbOposto = new QCheckBox(QStringLiteral("Oposto"), this);
    Filtro = caixa(this, "Filtro", {"Todos", "Solicitados", "Env. Email", "Negado", "Autorizado", "Marcado", "Faturado", "Cancelado", "XML"});
    cbTipo = caixa(this, "cbTipo", {"Todos", "Internação", "Prorrogação", "Ex. Especializado", "Terapias", "Con. c/ Especialista", "OPME"});
    cbConvenio = new QCheckBox(QStringLiteral("Convênio"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaximumWidth(50);
    // Starts disabled to match the unticked cbConvenio; the toggled connection below keeps the two
    // in step.
    Edit1->setEnabled(false);
    cbNotAutorizado = new QCheckBox(QStringLiteral("Não Autorizado"), this);
    cbNotAutorizado->setChecked(true);
    cbNotAutorizado->setStyleSheet(QStringLiteral("color: red"));
    w_OPMEF = caixa(this, "w_OPMEF", {"Todos", "Sim", "Não"});
    BotaoF12Filtro = new QPushButton(QStringLiteral("F12"), this);
    BotaoF12Filtro->setToolTip(QStringLiteral("Auditória - F12"));
    BotaoF12Filtro->setMaximumWidth(40);
    barra->addWidget(w_Intervalo);
    barra->addWidget(new QLabel(QStringLiteral("Início"), this));
    barra->addWidget(data1);
    barra->addWidget(new QLabel(QStringLiteral("Final"), this));
    barra->addWidget(data2);
    barra->addWidget(RadioGroup1);
    barra->addWidget(cbOposto);
    barra->addWidget(new QLabel(QStringLiteral("Status"), this));
    barra->addWidget(Filtro);
    barra->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    barra->addWidget(cbTipo);
    barra->addWidget(cbConvenio);
    barra->addWidget(Edit1);
    barra->addWidget(cbNotAutorizado);
    barra->addWidget(new QLabel(QStringLiteral("OPME Aut."), this));
    barra->addWidget(w_OPMEF);
    barra->addStretch();
    barra->addWidget(BotaoF12Filtro);
    geral->addLayout(barra);

    Solicitacao = new db::DataSet(this);
    NaPrincipal(*Solicitacao);
    // The select joins several tables, so the dataset is given its own update, which writes
    // SOLICITAGUIA2 alone and finds the row by the INDICE it had when read.
    Solicitacao->setModifySql(QString::fromUtf8(caJanelaGravacao));
    Solicitacao->keyFields = QStringLiteral("INDICE");
    ligaRegrasDaLista();
    auto* fonte = new db::DataSource(Solicitacao, this);
    Grade = new ui::DBGrid(this);
    Grade->setDataSource(fonte);
    QList<ui::GridColumn> colunas;
    const QHash<QString, int> larguras = {{QStringLiteral("ORDEM"), 45},         {QStringLiteral("STATUS"), 95},
                                          {QStringLiteral("OPME2"), 45},         {QStringLiteral("A_NOME"), 220},
                                          {QStringLiteral("NOMEPROCEDIMENTO"), 200}, {QStringLiteral("NOMECONVENIO"), 150},
                                          {QStringLiteral("MOTIVO"), 220},       {QStringLiteral("NOMEMEDICO"), 160}};
    // Installations without daily rates keep no pre-password either.
    const bool semDiarias = LeParametro(QStringLiteral("CtrlAutorizacaoSemDiarias")) == QLatin1String("S");
    // A column missing from larguras gets width 0 from value(). The last element is false just for
    // PRESENHA when the parameter is "S"; that column is still appended, so the positions
    // OrdenaColuna relies on do not shift.
    for (const Coluna& c : Colunas)
        colunas.append({QLatin1String(c.campo), QString::fromUtf8(c.titulo), larguras.value(QLatin1String(c.campo)),
                        !(semDiarias && qstrcmp(c.campo, "PRESENHA") == 0)});
    Grade->setColumns(colunas);
    Grade->setEditable(true);
    // Editing is granted by list: a column absent from caJanelaEditaveis is read-only, which
    // covers the patient, insurer and other joined columns. A newly editable column has to be in
    // caJanelaGravacao too, or its value would not be written.
    for (const Coluna& c : Colunas) {
        bool editavel = false;
        for (const char* e : caJanelaEditaveis) editavel = editavel || qstrcmp(e, c.campo) == 0;
        Grade->setFieldReadOnly(QLatin1String(c.campo), !editavel);
    }
    Grade->setFieldEditor(QStringLiteral("OPMEAUT"), ui::GridEditor{false, {QStringLiteral("S"), QStringLiteral("N")}});
    Grade->setFieldEditor(QStringLiteral("AVISOU"), ui::GridEditor{false, {QStringLiteral("S"), QStringLiteral("N")}, false, true, true});
    Grade->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        return pintaCelula(p, o, linha, f);
    };
    // The list never gains nor loses a row here.
    Grade->onKeyDown = [](QKeyEvent* e) {
        // Returning true marks the key as handled. Ctrl+Delete is held back, while Delete alone
        // passes on so that it still works inside a cell.
        if (e->key() == Qt::Key_Insert) return true;
        if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return true;
        return false;
    };
    Grade->setContextMenuPolicy(Qt::CustomContextMenu);
    geral->addWidget(Grade, 1);

    PainelOPME = new QWidget(this);
    auto* opme = new QVBoxLayout(PainelOPME);
    opme->setContentsMargins(0, 0, 0, 0);
    opme->addWidget(new QLabel(QStringLiteral("Relatório Médico Complementar (OPME)"), PainelOPME));
    TextoOPME = new QPlainTextEdit(PainelOPME);
    TextoOPME->setReadOnly(true);
    TextoOPME->setMaximumHeight(60);
    opme->addWidget(TextoOPME);
    // Hidden at first; mostraOPME is called whenever the current record changes or the list is
    // counted.
    PainelOPME->setVisible(false);
    geral->addWidget(PainelOPME);

    auto* rodape = new QHBoxLayout;
    Incluir = new QPushButton(QStringLiteral("Incluir Novo"), this);
    Editar = new QPushButton(QStringLiteral("Editar Solicitação"), this);
    BitBtn1 = new QPushButton(QStringLiteral("Realizar Marcação"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    TotalReg = new QLabel(this);
    Excluir = new QPushButton(QStringLiteral("Excluir"), this);
    Listar = new QPushButton(QStringLiteral("Listar..."), this);
    Listar->setToolTip(QStringLiteral("Atendimentos"));
    BotaoAproveitamento = new QPushButton(QStringLiteral("Aproveitamento"), this);
    BotaoPlanservExterna = new QPushButton(QStringLiteral("Solicitação de Autorização Externa (Planserv)"), this);
    BotaoPlanservExterna->setObjectName(QStringLiteral("BotaoPlanservExterna"));
    LabelAproveitamento = new QLabel(this);
    const auto pequeno = [this](const char* texto, const char* dica) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setToolTip(QString::fromUtf8(dica));
        b->setMaximumWidth(40);
        return b;
    };
    BotaoF5 = pequeno("F5", "Informações Básicas do Paciente - F5");
    BotaoF6 = pequeno("F6", "F6-Localizar Pelo Código do Paciente");
    BotaoF3 = pequeno("F3", "F3-Localizar Paciente");
    BotaoF7 = pequeno("F7", "F7-Localizar Solitação pelo Código da Solicitação");
    BotaoF12 = pequeno("F12", "Auditória - F12");
    rodape->addWidget(Incluir);
    rodape->addWidget(Editar);
    rodape->addWidget(Excluir);
    rodape->addWidget(BitBtn1);
    rodape->addWidget(Listar);
    for (QPushButton* b : {BotaoF5, BotaoF6, BotaoF3, BotaoF7, BotaoF12}) rodape->addWidget(b);
    rodape->addWidget(BotaoAproveitamento);
    rodape->addWidget(BotaoPlanservExterna);
    rodape->addWidget(LabelAproveitamento);
    rodape->addStretch();
    rodape->addWidget(TotalReg);
    geral->addLayout(rodape);
    auto* documentos = new QHBoxLayout;
    ligaDocumentos(documentos);
    geral->addLayout(documentos);

    MenuStatus = new QMenu(this);
    // A disabled action serves as the menu's heading: it shows its text but cannot be chosen.
    QAction* titulo = MenuStatus->addAction(QStringLiteral("Colocar Como"));
    titulo->setEnabled(false);
    for (int st : {ca::Solicitado, ca::EnviadoEmail, ca::Xml, ca::Negado, ca::Autorizado, ca::Marcado, ca::Faturado, ca::Cancelado}) {
        QAction* a = MenuStatus->addAction(ca::TextoStatus(st));
        // st is captured by value because the loop variable is gone by the time the action is
        // triggered.
        connect(a, &QAction::triggered, this, ui::guarded([this, st] { ColocaComo(st); }));
    }
    MenuStatus->addSeparator();
    MarcarXml = MenuStatus->addAction(QStringLiteral("Marcar todos para Envio de XML"));
    connect(MarcarXml, &QAction::triggered, this, ui::guarded([this] { MarcarTodosXml(); }));
    LimparData = MenuStatus->addAction(QStringLiteral("Limpar Data da Autorização"));
    connect(LimparData, &QAction::triggered, this, ui::guarded([this] { LimparDataAutorizacao(); }));
    QAction* autoriza = MenuStatus->addAction(QStringLiteral("Informar Autorização (Data/Senha)"));
    connect(autoriza, &QAction::triggered, this, ui::guarded([this] { InformaAutorizacao(); }));
    MenuStatus->addSeparator();
    QAction* marcar = MenuStatus->addAction(QStringLiteral("Marcar Consulta/Cirurgias"));
    connect(marcar, &QAction::triggered, this, ui::guarded([this] { RealizarMarcacao(); }));
    Avaliacao = MenuStatus->addAction(QStringLiteral("Marcação de Avaliação(Anestesista/Cirurgião)"));
    connect(Avaliacao, &QAction::triggered, this, ui::guarded([this] { MarcacaoAvaliacao(); }));
    Associar = MenuStatus->addAction(QStringLiteral("Associar os outros itens à marcação"));
    connect(Associar, &QAction::triggered, this, ui::guarded([this] { AssociarOutros(); }));
    Internamento = MenuStatus->addAction(QStringLiteral("Registrar Internamento"));
    connect(Internamento, &QAction::triggered, this, ui::guarded([this] { RegistrarInternamento(); }));
    connect(MenuStatus, &QMenu::aboutToShow, this, ui::guarded([this] { preparaMenu(); }));
    // The grid is a scroll area, so the click position is mapped from its viewport. Opening the
    // menu emits aboutToShow, which runs preparaMenu before the entries are seen.
    connect(Grade, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuStatus->popup(Grade->viewport()->mapToGlobal(p)); });

    Vigia = new QTimer(this);
    // Once a second is the polling rate for a booking. The timer stays stopped until
    // RealizarMarcacao has opened a schedule.
    Vigia->setInterval(1000);
    connect(Vigia, &QTimer::timeout, this, ui::guarded([this] { VigiaMarcacao(); }));

    // activated fires for a choice by the user and not for setCurrentIndex. That lets
    // AproveitamentoClick change the boxes in code and decide itself when Filtrar runs, without an
    // extra query for each change.
    connect(w_Intervalo, &QComboBox::activated, this, ui::guarded([this] { mudaPeriodo(); }));
    for (QComboBox* c : {RadioGroup1, Filtro, cbTipo, w_OPMEF}) connect(c, &QComboBox::activated, this, ui::guarded([this] { Filtrar(); }));
    for (QCheckBox* c : {cbOposto, cbNotAutorizado}) connect(c, &QCheckBox::clicked, this, ui::guarded([this] { Filtrar(); }));
    // editingFinished waits for Enter or loss of focus, so a half-typed date does not run a query.
    // It is not emitted by setDate either, and so mudaPeriodo can set both dates and filter once.
    for (QDateEdit* d : {data1, data2}) connect(d, &QDateEdit::editingFinished, this, ui::guarded([this] { Filtrar(); }));
    connect(Edit1, &QLineEdit::editingFinished, this, ui::guarded([this] { Filtrar(); }));
    connect(cbConvenio, &QCheckBox::toggled, Edit1, &QWidget::setEnabled);
    // sectionClicked carries the column number, so the guarded call is built and run inside the
    // lambda, where that number can be captured.
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) { ui::guarded([this, coluna] { OrdenaColuna(coluna); })(); });
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { RealizarMarcacao(); }));
    connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(BotaoAproveitamento, &QPushButton::clicked, this, ui::guarded([this] { AproveitamentoClick(); }));
    connect(BotaoPlanservExterna, &QPushButton::clicked, this, ui::guarded([this] { PlanservExternaClick(); }));
    connect(Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirNovoClick(); }));
    connect(Editar, &QPushButton::clicked, this, ui::guarded([this] { EditarSolicitacaoClick(); }));
    connect(Listar, &QPushButton::clicked, this, ui::guarded([this] { ListarClick(); }));
    connect(BotaoF3, &QPushButton::clicked, this, ui::guarded([this] { LocalizaPaciente(); }));
    connect(BotaoF5, &QPushButton::clicked, this, ui::guarded([this] { InformacoesPaciente(); }));
    connect(BotaoF6, &QPushButton::clicked, this, ui::guarded([this] { LocalizaCodigoPaciente(); }));
    connect(BotaoF7, &QPushButton::clicked, this, ui::guarded([this] { LocalizaSolicitacao(); }));
    for (QPushButton* b : {BotaoF12, BotaoF12Filtro}) connect(b, &QPushButton::clicked, this, ui::guarded([this] { AuditoriaClick(); }));
    // F3, F6 and F7 search only while no row is being typed.
    const struct {
        Qt::Key tecla;
        void (TControleAutoriza::*acao)();
    } teclas[] = {{Qt::Key_F3, &TControleAutoriza::LocalizaPaciente},
                  {Qt::Key_F6, &TControleAutoriza::LocalizaCodigoPaciente},
                  {Qt::Key_F7, &TControleAutoriza::LocalizaSolicitacao}};
    for (const auto& t : teclas) {
        // The shortcut acts only while the focus is in this widget or one of its children, so the
        // same keys stay free in other windows.
        auto* atalho = new QShortcut(QKeySequence(t.tecla), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // Copied out of the array entry so that the lambda owns the member pointer; teclas itself
        // ends with the constructor.
        const auto acao = t.acao;
        connect(atalho, &QShortcut::activated, this, ui::guarded([this, acao] {
                    if (Solicitacao->state() == db::State::Browse || Solicitacao->state() == db::State::Inactive) (this->*acao)();
                }));
    }
    connect(fonte, &db::DataSource::recordChanged, this, [this] { mostraOPME(); });
    ligaPaginas();
}

TControleAutoriza::~TControleAutoriza()
{
    // The datasets go after the controls: their last signals must not reach the window.
    Vigia->stop();
    // QWidget deletes the children after this destructor has run, when the members of this class
    // no longer exist. Cutting the data sources off here keeps recordChanged from calling
    // mostraOPME at that point.
    for (db::DataSource* d : findChildren<db::DataSource*>()) d->disconnect(this);
}

// The first showing finds the dataset inactive and runs the whole filter. Later ones repeat the
// stored condition through leLista. If a rejected filter left the list closed, the next showing
// tries the filter again.
void TControleAutoriza::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Other stations move the requests: each showing reads the list again.
    if (!Solicitacao->active()) Filtrar();
    else if (!m_condicao.texto.isEmpty()) leLista();
    // The administrator keeps the three; the others by their rights to the program.
    Incluir->setEnabled(DireitoNaJanela(this, "INCLUIR"));
    Editar->setEnabled(DireitoNaJanela(this, "ALTERAR"));
    Excluir->setEnabled(DireitoNaJanela(this, "EXCLUIR"));
}

// Combo boxes are passed as positions, so ca::CondicaoFiltro depends on the order in which the
// constructor listed their entries.
ca::Filtro TControleAutoriza::filtroAtual() const
{
    ca::Filtro f;
    f.inicio = data1->date();
    f.fim = data2->date();
    f.dataDe = RadioGroup1->currentIndex();
    f.oposto = cbOposto->isChecked();
    f.opcaoStatus = Filtro->currentIndex();
    f.tipo = cbTipo->currentIndex();
    // An unticked box gives 0, and so does a code that is not a number.
    f.convenio = cbConvenio->isChecked() ? Edit1->text().trimmed().toInt() : 0;
    f.naoAutorizado = cbNotAutorizado->isChecked();
    f.opme = w_OPMEF->currentIndex();
    return f;
}

// Both ends are part of the period. With today at 15/03/2024, the last 7 days give 09/03 to 15/03,
// the current month 01/03 to 31/03, the last month 01/02 to 29/02 and the last 30 days 15/02 to
// 15/03.
void TControleAutoriza::mudaPeriodo()
{
    const QDate hoje = QDate::currentDate();
    QDate ini = hoje, fim = hoje;
    switch (w_Intervalo->currentIndex()) {
    case 1: ini = fim = hoje.addDays(-1); break;
    case 2: ini = hoje.addDays(-6); break;
    // The last day of the month is found as the first day of the next month minus one, which
    // handles months of different length and leap years. Case 4 does the same from the previous
    // month and also crosses January correctly.
    case 3: ini = QDate(hoje.year(), hoje.month(), 1); fim = ini.addMonths(1).addDays(-1); break;
    case 4: ini = QDate(hoje.year(), hoje.month(), 1).addMonths(-1); fim = ini.addMonths(1).addDays(-1); break;
    case 5: ini = hoje.addDays(-29); break;
    default: break;
    }
    data1->setDate(ini);
    data2->setDate(fim);
    Filtrar();
}

// The pending edit is stored before the close, while its row is still there. A filter that
// ca::CondicaoFiltro rejects shows its message and leaves the list closed with a total of 0;
// m_condicao is replaced only by a valid condition.
void TControleAutoriza::Filtrar()
{
    gravaEdicao();
    Solicitacao->close();
    const ca::Condicao c = ca::CondicaoFiltro(filtroAtual());
    if (!c.erro.isEmpty()) {
        ui::error(c.erro);
        conta();
        return;
    }
    m_condicao = c;
    leLista();
}

// Rereads with the condition already in m_condicao and ignores what the filter controls show now.
// Sorting and rereading after a write come here, while a change of filter must go through Filtrar.
void TControleAutoriza::leLista()
{
    gravaEdicao();
    Solicitacao->close();
    Solicitacao->setSql(QStringList{QString::fromUtf8(Selecao), m_condicao.texto, m_ordem});
    // The number of parameters varies with the filter, so those of the previous condition are
    // removed first. Value i is bound to CA_P followed by i: three values fill CA_P0, CA_P1 and
    // CA_P2, the names the condition text has to use.
    Solicitacao->clearParams();
    for (int i = 0; i < m_condicao.valores.size(); ++i) Solicitacao->setParam(QStringLiteral("CA_P%1").arg(i), m_condicao.valores[i]);
    Solicitacao->open();
    conta();
}

// Called after an open and also after a rejected filter, so a closed dataset counts as 0. Booking
// needs a row and is disabled without one. The OPME panel is refreshed here as well, since the row
// it described may be gone.
void TControleAutoriza::conta()
{
    const int n = Solicitacao->active() ? Solicitacao->recordCount() : 0;
    TotalReg->setText(QStringLiteral("Total de Reg: %1").arg(n));
    BitBtn1->setEnabled(n > 0);
    mostraOPME();
}

// One direction flag serves the whole grid. If m_descendente is false, a click on NUMERO asks for
// the ordering with true and stores true; a click on STATUS after that asks with false. A click on
// OPME2 gets an empty ordering and returns before the flag changes.
void TControleAutoriza::OrdenaColuna(int coluna)
{
    const int n = int(std::size(Colunas));
    if (coluna < 0 || coluna >= n) return;
    // A computed column has no origin: the list keeps its ordering and stays open.
    const QString ordem = ca::OrdemDaColuna(QLatin1String(Colunas[coluna].origem), !m_descendente);
    if (ordem.isEmpty()) return;
    m_descendente = !m_descendente;
    m_ordem = ordem;
    // Before the first valid filter there is nothing to reread; the ordering is just kept in
    // m_ordem for the next leLista.
    if (!m_condicao.texto.isEmpty()) leLista();
}

// Returns 0 for a closed or empty list. Callers take 0 as "no item" and leave without writing.
int TControleAutoriza::indiceAtual() const
{
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return 0;
    return Solicitacao->fieldByName(QStringLiteral("INDICE"))->asInteger();
}

// The edit in the grid is stored first, so the status rule sees a date that was just typed and the
// later reread does not lose it.
void TControleAutoriza::ColocaComo(int status)
{
    ExigeDireito(this, "ALTERAR");
    gravaEdicao();
    const int indice = indiceAtual();
    if (!indice) return;
    bool semData = false;
    // The lambda hands its outcome out through semData because gravaSemTrava's own result tells
    // only whether a lock got in the way. The two refusals have different messages.
    if (!gravaSemTrava([&] { semData = ca::MudaStatus(*SGBD()->Fatura, indice, status) == ca::Resultado::SemDataAutorizacao; })) return;
    if (semData) {
        ui::error(QStringLiteral("É necessário colocar a data de autorização antes de colocar como autorizado"));
        return;
    }
    releMesmaLinha();
}

// Runs grava once and does not retry. A lock held by another station becomes a message and false,
// on which the caller must stop. Other database errors are thrown again for the caller's
// ui::guarded wrapper to handle.
bool TControleAutoriza::gravaSemTrava(const std::function<void()>& grava, const QString& aviso)
{
    try {
        grava();
    } catch (const db::Error& e) {
        if (!ca::ErroDeTrava(e)) throw;
        ui::error(aviso.isEmpty() ? QStringLiteral("O item está sendo alterado em outra estação. Tente novamente em instantes.") : aviso);
        return false;
    }
    return true;
}

// Returns to the same position, not to the same item, because an item may leave the filter with
// its new status. From row 7, if the reread list opens at row 1, the cursor moves 6 forward and
// lands on whatever now stands there.
void TControleAutoriza::releMesmaLinha()
{
    const int linha = Solicitacao->recNo();
    leLista();
    Solicitacao->moveBy(linha - Solicitacao->recNo());
}

// Asks for both answers before writing, so cancelling either dialog leaves the item untouched.
// Cancelling differs from an empty answer: a blank date goes on as a null value, and a blank
// password as an empty text.
void TControleAutoriza::InformaAutorizacao()
{
    ExigeDireito(this, "ALTERAR");
    gravaEdicao();
    const int indice = indiceAtual();
    if (!indice) return;
    const std::optional<QString> data = ui::inputBox(QStringLiteral("Autorização"), QStringLiteral("Autorizado em (dd/mm/aaaa)"),
                                                     QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (!data) return;
    QVariant dia;
    if (!data->trimmed().isEmpty()) {
        // The text must match dd/MM/yyyy in full. 31/02/2024 or 5/3/24 gives an invalid date and
        // ends the action before the password is asked.
        const QDate d = QDate::fromString(data->trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            ui::error(QStringLiteral("Data inválida"));
            return;
        }
        dia = d;
    }
    const std::optional<QString> senha = ui::inputBox(QStringLiteral("Autorização"), QStringLiteral("Senha"));
    if (!senha) return;
    if (!gravaSemTrava([&] { ca::RegistraAutorizacao(*SGBD()->Fatura, indice, dia, *senha, usuarioAtual()); })) return;
    leLista();
    // Here the cursor follows the item by its key, as the reread may have put it on another line.
    Solicitacao->locate(QStringLiteral("INDICE"), {indice});
}

void TControleAutoriza::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    gravaEdicao();
    const int indice = indiceAtual();
    if (!indice) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    const std::optional<QString> motivo = ui::inputBox(QStringLiteral("Exclusão Autorização/Solicitação"), QStringLiteral("Motivo"));
    // Cancel leaves silently. An empty reason does continue to ca::Desativa, whose false result
    // brings up the message that a reason is required.
    if (!motivo) return;
    if (!ca::Desativa(*SGBD()->Fatura, indice, *motivo, usuarioAtual())) {
        ui::error(QStringLiteral("Não é possível excluir a 'Autorização/Solicitação' sem um motivo"));
        return;
    }
    leLista();
}

// Runs the list twice over the same dates and other filters, first with all statuses and then with
// the billed ones. With 40 items and 10 of them billed, ca::Aproveitamento receives 40 and 10. The
// type and status boxes stay changed, so the list ends on the billed items.
void TControleAutoriza::AproveitamentoClick()
{
    cbTipo->setCurrentIndex(0);
    Filtro->setCurrentIndex(0);
    Filtrar();
    const int base = Solicitacao->active() ? Solicitacao->recordCount() : 0;
    Filtro->setCurrentIndex(6);   // "Faturado"
    Filtrar();
    const int faturados = Solicitacao->active() ? Solicitacao->recordCount() : 0;
    int faixa = 0;
    const QString texto = ca::Aproveitamento(base, faturados, &faixa);
    // An empty text leaves the label as it was. Otherwise faixa, filled in by the call, picks the
    // colour: 2 is lime, 1 the default colour and other values red.
    if (texto.isEmpty()) return;
    LabelAproveitamento->setText(QStringLiteral("Aproveitamento ") + texto);
    LabelAproveitamento->setStyleSheet(faixa == 2 ? QStringLiteral("color: lime") : faixa == 1 ? QString() : QStringLiteral("color: red"));
}

// The item under the cursor is the one handed to ca::AssociaOutrosItens. With an empty list
// nothing is written and no message appears.
void TControleAutoriza::AssociarOutros()
{
    ExigeDireito(this, "ALTERAR");
    gravaEdicao();
    const int indice = indiceAtual();
    if (!indice) return;
    ca::AssociaOutrosItens(*SGBD()->Fatura, indice);
    ui::warning(QStringLiteral("As demais solicitações foram registradas para a marcação"));
}

// Checks come first and the watch last: the item must have an authorization date, must not hold a
// booking that still stands, and must have a schedule available. Vigia starts only once that
// schedule is open, with m_indiceVigiado naming the item the booking will go to.
void TControleAutoriza::RealizarMarcacao()
{
    ExigeDireito(this, "ALTERAR");
    gravaEdicao();
    const int indice = indiceAtual();
    if (!indice) return;
    if (Solicitacao->fieldByName(QStringLiteral("DATA"))->isNull()) {
        ui::information(QStringLiteral("Só permitido após o procedimento for autorizado"));
        return;
    }
    // An earlier wait ends here; otherwise a tick during the dialogs below could still attach a
    // booking to the item watched before.
    Vigia->stop();
    const QString tipo = Solicitacao->fieldByName(QStringLiteral("TIPOGUIA"))->asString().trimmed();
    // The comparison is between texts: an empty type and "1" count as surgery, while "2", "4" and
    // "5" go to the other schedule.
    const bool cirurgia = tipo.isEmpty() || tipo < QLatin1String("2");
    if (!Solicitacao->fieldByName(QStringLiteral("MARCACAO"))->isNull()) {
        const int numero = Solicitacao->fieldByName(QStringLiteral("MARCACAO"))->asInteger();
        // True means the recorded booking stands, so its date, time and professional are shown and
        // no second one is made. On false the item may have been changed by the check; it is read
        // again and found by key, since the code below takes fields from the current row.
        if (ca::ConfereMarcacao(*SGBD()->Fatura, indice, usuarioAtual())) {
            db::Query q;
            NaPrincipal(q);
            q.setSql(cirurgia ? QStringLiteral("SELECT M.DATA, M.HORA, MEDICOS.A_NOME FROM MARCACIRURGIA M "
                                               "LEFT JOIN MEDICOS ON MEDICOS.A_MEDICOS = M.A_MEDICOS WHERE M.NUMERO = :N")
                              : QStringLiteral("SELECT M.DATA, M.HORA, MEDICOS.A_NOME FROM MARCACAO M "
                                               "LEFT JOIN MEDICOS ON MEDICOS.A_MEDICOS = M.A_MEDICOS WHERE M.NUMERO = :N"));
            q.setParam(QStringLiteral("N"), numero);
            q.open();
            ui::error((cirurgia ? QStringLiteral("Cirurgia marcada para:\rData.: ") : QStringLiteral("Exame marcado para:\rData.: "))
                      + q.fieldByName(QStringLiteral("DATA"))->asDate().toString(QStringLiteral("dd/MM/yy"))
                      + QStringLiteral("\rHora..: ") + q.fieldByName(QStringLiteral("HORA"))->value().toTime().toString(QStringLiteral("HH:mm"))
                      + QStringLiteral("\rMédico: ") + q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed());
            return;
        }
        leLista();
        Solicitacao->locate(QStringLiteral("INDICE"), {indice});
    }
    // Therapies and consultations with a specialist are booked by those who reach the patient record.
    if (tipo == QLatin1String("4") || tipo == QLatin1String("5")) {
        ui::MainFrame* principal = ui::MainFrame::find();
        QAction* prontuario = principal ? principal->findChild<QAction*>(QStringLiteral("Opcao10")) : nullptr;
        // The menu action's enabled state serves as the access right; types other than 4 and 5
        // skip this test.
        if (prontuario && !prontuario->isEnabled()) {
            ui::error(QStringLiteral("Você não tem acesso para marcar consultas"));
            return;
        }
    }
    if (cirurgia) {
        // The surgical schedule records the request on its booking itself.
        const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(QStringLiteral("TMarcacCirurgica"));
        if (!fabrica) {
            ui::information(QStringLiteral("A agenda desta solicitação não está disponível nesta instalação."));
            return;
        }
        // One slot holds whichever schedule was opened last. A window of the same class is reused
        // with its state, and one of the other class is deleted and replaced.
        if (!Marcacao || m_classeMarcacao != QLatin1String("TMarcacCirurgica")) {
            delete Marcacao.data();
            Marcacao = fabrica();
            m_classeMarcacao = QStringLiteral("TMarcacCirurgica");
            // Qt::Window keeps it a separate window although this form owns it. setParent also
            // hides a widget, so show must come after it.
            Marcacao->setParent(this, Qt::Window);
            Marcacao->resize(1300, 700);
        }
        Marcacao->show();
        Marcacao->raise();
        // The booking saved there for this request hands its number back.
        Marcacao->setProperty("Autorizacao", 0);
        m_indiceVigiado = indice;
        m_vigiaCirurgia = true;
        Vigia->start();
        return;
    }
    if (!abreLivro()) return;
    Marcacao->setProperty("Autorizacao", 0);
    m_indiceVigiado = indice;
    m_vigiaCirurgia = false;
    Vigia->start();
}

// Opens or reuses the appointment book and fills it from the current row, so the cursor must be on
// the item to book. On false no window was opened and the caller must not start the watch.
bool TControleAutoriza::abreLivro()
{
    const QString classe = QStringLiteral("TRegMarcacao");
    if (!Marcacao || m_classeMarcacao != classe) {
        const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(classe);
        if (!fabrica) {
            ui::information(QStringLiteral("A agenda desta solicitação não está disponível nesta instalação."));
            return false;
        }
        // The old window goes only after the factory is known to exist, so a missing schedule
        // leaves the one already open in place.
        delete Marcacao.data();
        Marcacao = fabrica();
        m_classeMarcacao = classe;
        Marcacao->setParent(this, Qt::Window);
        Marcacao->resize(1300, 700);
    }
    Marcacao->show();
    Marcacao->raise();
    const QVariant medresp = Solicitacao->fieldByName(QStringLiteral("MEDRESP"))->value();
    if (auto* codigo = Marcacao->findChild<QLineEdit*>(QStringLiteral("w_Codigo"))) {
        // MEDRESP is the requester's council number: the book takes the professional holding it.
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = :C"));
        q.setParam(QStringLiteral("C"), medresp.toString().trimmed());
        q.open();
        // When no professional has that council number, the number itself is put in the field.
        codigo->setText(q.isEmpty() ? medresp.toString() : q.field(0)->asString());
        // setText does not emit editingFinished, so it is emitted by hand to make the book react
        // as if the code had been typed.
        Q_EMIT codigo->editingFinished();
    }
    if (auto* paciente = Marcacao->findChild<QLineEdit*>(QStringLiteral("edBuscaPac")))
        paciente->setText(Solicitacao->fieldByName(QStringLiteral("CODIGOPAC"))->asString());
    Marcacao->setProperty("x_Codamb", Solicitacao->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed());
    // "Marcar" toggles: armed already (an earlier booking not made), it stays armed.
    if (!Marcacao->property("marcarArmado").toBool()) QMetaObject::invokeMethod(Marcacao, "PanelMarcarClick");
    return true;
}

// Reads "Autorizacao" as a small protocol: 0 means no booking yet, a positive value is the number
// of a saved one, and -1 marks one already taken. A window that has been destroyed ends the watch.
void TControleAutoriza::VigiaMarcacao()
{
    if (!Marcacao) {
        Vigia->stop();
        return;
    }
    const int numero = Marcacao->property("Autorizacao").toInt();
    if (numero <= 0) return;
    // The dialog below runs its own event loop. With the timer still going, the next tick would
    // find the same number and open a second dialog.
    Vigia->stop();
    // Cancelling the note does not cancel the link; the booking is recorded with an empty
    // observation.
    const QString obs = ui::inputBox(QStringLiteral("Informar observação da Marcação"), QStringLiteral("Observação")).value_or(QString());
    if (!ca::VinculaMarcacao(*SGBD()->Fatura, m_indiceVigiado, numero, usuarioAtual(), obs, m_vigiaCirurgia)) {
        // Another patient's booking: not this item's; keep waiting for the right one.
        ui::warning(QStringLiteral("A marcação feita não é do paciente da solicitação e não foi associada ao item."));
        Marcacao->setProperty("Autorizacao", 0);
        Vigia->start();
        return;
    }
    Marcacao->setProperty("Autorizacao", -1);
    m_indiceVigiado = 0;
    // The filter is run again from the controls, so the item shows its new booking, or leaves the
    // list if it no longer meets the filter.
    Filtrar();
}

// The window is created on first use and kept for later calls. The patient is handed over before
// it is shown; with no row, or a null CODIGOPAC, the window keeps the patient it had.
void TControleAutoriza::PlanservExternaClick()
{
    if (!OPMEPlanserv) OPMEPlanserv = new TOPMEPLANSERV(this);
    if (Solicitacao->active() && !Solicitacao->isEmpty())
        if (const db::Field* f = Solicitacao->findField(QStringLiteral("CODIGOPAC")); f && !f->isNull()) OPMEPlanserv->CODIGOPAC = f->asInteger();
    OPMEPlanserv->show();
    OPMEPlanserv->raise();
    OPMEPlanserv->activateWindow();
}
