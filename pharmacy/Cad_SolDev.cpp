/*
 * Runs the window where returns of products and kits to stock are requested, for a patient's stay
 * or for a cost centre. SOLDEV1 holds the request, SOLDEV2 its products and SOLDEV3 its kits, both
 * following the request as details, while PV31 lists what the current kit contains. The
 * constructor builds these datasets, ligaControles() ties them to the widgets and ligaRegras()
 * hangs the rules on the dataset events, so a value from a key, a button or a lookup meets the
 * same checks. A refused rule shows its message and aborts the operation. The request must be
 * stored before it takes items, and its first print locks it. registroMudou() repaints the header
 * from the current row whenever that row, its state or a field changes.
 */
#include "pharmacy/Cad_SolDev.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPalette>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "lookups/ConsultaAlmoxa.h"
#include "lookups/ConsultaKits.h"
#include "lookups/ConsultaMatMed.h"
#include "lookups/ConsultaMatMedCC.h"
#include "lookups/Generico.h"
#include "pharmacy/PedidoProdutos.h"
#include "pharmacy/RelSOLDEV.h"
#include "pharmacy/SelecionaLoteValidade.h"
#include "pharmacy/SolicitacaoDevolucao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/SaveOnEntering.h"
#include "ui_Cad_SolDev.h"

namespace {

// Runs a query whose one parameter must be named :P and gives the first column of the first row. A
// missing row and a NULL value both come back as an invalid QVariant, so a caller that must tell
// them apart has to select a key column. Callers that convert the result get 0, an empty string or
// an invalid date.
QVariant solDevValor(db::Database* banco, db::Transaction* tr, const QString& sql, const QVariant& p)
{
    db::Query q(banco, tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("P"), p);
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
}

// The same single-value read on the Fatura database, which holds the stays (CPS1), the users and
// the kit tables; products and cost centres are read from Almoxa instead.
QVariant solDevFatura(const QString& sql, const QVariant& p) { return solDevValor(SGBD()->Fatura, SGBD()->TransFatura, sql, p); }

int solDevUsuario() { return registro::usuario().toInt(); }

// Without an ini file the default is returned as given. A value that was read is trimmed, so a key
// holding blanks counts as empty for the callers that test isEmpty().
QString solDevIni(const std::unique_ptr<os::IniFile>& ini, const char* chave, const QString& padrao = QString())
{
    return ini ? ini->readString(QStringLiteral("main"), QLatin1String(chave), padrao).trimmed() : padrao;
}

// Callers put no return after this call and go on to use the row or field just tested, so they
// depend on db::abort() not coming back. Within a dataset event the abort is also what stops the
// insert, edit, post or delete in progress.
void solDevRecusa(const QString& texto, ui::MsgKind tipo = ui::MsgKind::Warning)
{
    ui::showMessage(tipo, texto);
    db::abort();
}

// HORA is a full date-time of which just the hour and minute matter. The null test comes first so
// that a row without an hour shows blank instead of a false 00:00.
QString solDevHora(const db::Field& f, bool)
{
    const QVariant v = f.value();
    return v.isNull() ? QString() : f.asDateTime().toString(QStringLiteral("hh:mm"));
}

// The position matters: index 0 is stored in TIPODEVPROD as "1" and index 1 as "2". A new type
// goes at the end, and registroMudou() needs the matching case to show it.
const char* const kSolDevTipos[] = {"1-Solicitado", "2-Cancelado"};

}  // namespace

// The order of the steps counts. The datasets must exist before ligaControles() binds widgets to
// them, the widget pointers must be copied before either setup method uses them, and the rules are
// in place before the first request is opened. registroMudou() is called by hand at the end so the
// header is painted even when no database is connected and nothing was opened.
TCad_SolDev::TCad_SolDev(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_SolDev>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_SolDev"));
    // The stock room of this workstation is the first command-line argument. Without one the text
    // is empty, which toInt() later turns into stock 0. It takes part in the controlled-drug rule
    // and in the cost-centre balance.
    EstoqueEstacao = QCoreApplication::arguments().value(1).trimmed();
    // These parameters are read once and kept for the life of the window, except checasaida, which
    // showEvent() reads again. A change to the others is noticed when the window is next created.
    m_loteObrigatorio = LeParametro(QStringLiteral("LoteValidadeObrigControlado")).trimmed();
    m_erdc = LeParametro(QStringLiteral("ERDC")).trimmed();
    m_erdc2 = LeParametro(QStringLiteral("ERDC2")).trimmed();
    m_checaSaida = LeParametro(QStringLiteral("checasaida")).trimmed();
    TSGBD& s = *SGBD();
    SOLDEV1 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    devolucao::defineCabecalho(*SOLDEV1);
    SOLDEV1->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    SOLDEV1->addField(QStringLiteral("HORA"))->onGetText = solDevHora;
    xSOLDEV1 = new db::DataSource(SOLDEV1, this);
    SOLDEV2 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    devolucao::defineItens(*SOLDEV2);
    SOLDEV2->addField(QStringLiteral("VALIDADE"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    // SOLDEV2 and SOLDEV3 take their request from the current row of SOLDEV1, and PV31 takes its
    // kit from the current row of SOLDEV3. Moving the header therefore changes what the whole
    // chain shows.
    SOLDEV2->setMasterSource(xSOLDEV1);
    xSOLDEV2 = new db::DataSource(SOLDEV2, this);
    SOLDEV3 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    devolucao::defineKits(*SOLDEV3);
    SOLDEV3->setMasterSource(xSOLDEV1);
    xSOLDEV3 = new db::DataSource(SOLDEV3, this);
    // The contents of the current kit, with what the kit's quantity returns of each.
    PV31 = new db::Query(s.Fatura, s.TransFatura, this);
    PV31->setObjectName(QStringLiteral("PV31"));
    PV31->setSql(QStringList{QStringLiteral("SELECT PACOTE2.CODIGO, MATMED.A_NOME, PACOTE2.QUANTIDADE"),
                             QStringLiteral("FROM PACOTE2 INNER JOIN MATMED ON (MATMED.CODIGOMM = PACOTE2.CODIGO)"),
                             QStringLiteral("WHERE PACOTE2.PACOTE = :KIT"), QStringLiteral("ORDER BY MATMED.A_NOME"), QStringLiteral("ASC")});
    PV31->addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Float);
    // TOTAL is the quantity per kit times the number of kits requested: a product that comes 2 to
    // the kit, in a request for 3 kits, shows 6. With no kit row the factor is 0, so the total is
    // 0 as well.
    PV31->onCalcFields = [this](db::Query& q) {
        const double kits = registro::temLinha(SOLDEV3) ? SOLDEV3->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat() : 0;
        q.fieldByName(QStringLiteral("TOTAL"))->setValue(q.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat() * kits);
    };
    // No code here sets the :KIT parameter; it is filled from the KIT field of the master row, so
    // the name in the SQL and the field name in SOLDEV3 must stay equal.
    PV31->setMasterSource(xSOLDEV3);
    xPV31 = new db::DataSource(PV31, this);

    Ui::TCad_SolDev& u = *m_ui;
    // These members are shortcuts to widgets that the form created and that belong to the window's
    // widget tree; they are not to be deleted here. ligaControles() and ligaRegras() use them, so
    // the copying has to come first.
    EditCodigo = u.EditCodigo;
    w_Data = u.w_Data;
    DBEdit8 = u.DBEdit8;
    DBEdit9 = u.DBEdit9;
    DBEstoque = u.DBEstoque;
    w_Paciente = u.w_Paciente;
    w_CCusto = u.w_CCusto;
    DBLEstoque = u.DBLEstoque;
    w_Tratamento = u.w_Tratamento;
    w_TipoSolDevProd = u.w_TipoSolDevProd;
    w_MotivoDevolucao = u.w_MotivoDevolucao;
    w_NomePaciente = u.w_NomePaciente;
    w_DataAdmissao = u.w_DataAdmissao;
    w_HoraAdmissao = u.w_HoraAdmissao;
    w_Medico = u.w_Medico;
    w_CID = u.w_CID;
    w_Principal = u.w_Principal;
    w_Convenio = u.w_Convenio;
    GroupBox1 = u.GroupBox1;
    DBCheckBox1 = u.DBCheckBox1;
    PageControl1 = u.PageControl1;
    DbGrid1 = u.DbGrid1;
    DBGrid2 = u.DBGrid2;
    DBGrid3 = u.DBGrid3;
    Incluir = u.Incluir;
    Alterar = u.Alterar;
    Excluir = u.Excluir;
    Confirmar = u.Confirmar;
    NaoConfirmar = u.NaoConfirmar;
    Printer = u.Printer;
    Button1 = u.Button1;
    Button2 = u.Button2;
    Button3 = u.Button3;
    Button4 = u.Button4;
    BotaoCodigo = u.BotaoCodigo;
    BotaoAuditoria = u.BotaoAuditoria;
    SB2 = u.SB2;
    SpeedButton1 = u.SpeedButton1;
    SpeedButton23 = u.SpeedButton23;
    CheckBox1 = u.CheckBox1;
    Estado = u.Estado;
    w_Impresso = u.w_Impresso;
    ligaControles();
    ligaRegras();

    estado = new ui::RecordWindow(this, xSOLDEV1);
    estado->setStatusLabel(Estado);
    estado->bind(ui::RecordWindow::Include, Incluir);
    estado->bind(ui::RecordWindow::Change, Alterar);
    estado->bind(ui::RecordWindow::Delete, Excluir);
    estado->bind(ui::RecordWindow::Confirm, Confirmar);
    estado->bind(ui::RecordWindow::Cancel, NaoConfirmar);
    // bind() gives the record window its buttons, but their clicks must not reach it directly.
    // Disconnecting them leaves this window's own handlers as the ones that answer, with their
    // rights, print-lock and treatment checks; ActGravar() then calls estado->confirm() itself.
    // Were the old connections kept, one click would act twice.
    for (QPushButton* b : {Incluir, Alterar, Excluir, Confirmar, NaoConfirmar}) b->disconnect(estado);
    connect(Incluir, &QPushButton::clicked, this, ui::guarded([this] { ActIncluir(); }));
    connect(Alterar, &QPushButton::clicked, this, ui::guarded([this] { ActEditar(); }));
    connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ActGravar(); }));
    connect(NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { ActCancelar(); }));
    LigaDireitos(*estado);
    // A move to another row, a change of state and a change of one field all lead to the same full
    // repaint. Values set from code, such as a patient chosen in a lookup, thus reach the boxes
    // without further calls.
    connect(xSOLDEV1, &db::DataSource::recordChanged, this, [this] { registroMudou(); });
    connect(xSOLDEV1, &db::DataSource::stateChanged, this, [this] { registroMudou(); });
    connect(xSOLDEV1, &db::DataSource::fieldChanged, this, [this] { registroMudou(); });

    // The window opens on the newest request (the generator's), else the highest number.
    if (s.Almoxa) {
        // Zero asks for the request with the highest number. Without a connection to Almoxa the
        // window still comes up, empty, and ActIncluir(), ActGravar() and Navega() return early on
        // the same test.
        MostraSolicitacao(0);
        SOLDEV2->open();
        SOLDEV3->open();
    }
    registroMudou();
    estado->update();
}

TCad_SolDev::~TCad_SolDev()
{
    // The data sources are children of the window and are deleted by the QObject base, after m_ui
    // and the other members are gone. Cutting their signals here keeps a late change of state from
    // calling registroMudou() on a window half destroyed.
    for (db::DataSource* f : {xSOLDEV1, xSOLDEV2, xSOLDEV3, xPV31})
        if (f) f->disconnect(this);
}

// Binds the widgets to the datasets and connects everything the user can do. It sets no business
// rule: those live in ligaRegras(). Handlers go through ui::guarded or ui::runGuarded so that a
// refusal raised by a rule ends there and does not travel on through Qt's event loop.
void TCad_SolDev::ligaControles()
{
    Ui::TCad_SolDev& u = *m_ui;
    // No help address of this installation is known: the help stays hidden.
    u.BotaoAjuda->hide();
    if (TDados* d = Dados()) {
        for (QWidget* p : std::initializer_list<QWidget*>{u.PanelTopo, u.Panel1, u.Panel3}) {
            QPalette pal = p->palette();
            pal.setColor(QPalette::Window, d->CorTitulo);
            // Texts on the title colour read as on a title bar.
            pal.setColor(QPalette::WindowText, Qt::white);
            p->setPalette(pal);
        }
        for (ui::DBGrid* g : {DbGrid1, DBGrid2, DBGrid3}) g->setTitleColor(d->CorDBGridTit);
    }
    QPalette branco = u.Panel2->palette();
    branco.setColor(QPalette::Window, Qt::white);
    u.Panel2->setPalette(branco);
    registro::figurasBotoes(Button1, Button2, Button3, Button4, Incluir, Alterar, Excluir, Confirmar, NaoConfirmar, Printer, QStringLiteral("print1.bmp"));
    Incluir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Alterar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    Confirmar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    NaoConfirmar->setShortcut(QKeySequence(Qt::Key_Escape));
    Printer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // For a company of type "4" the print button reads "Confirmar", in text and tooltip. Its
    // action is still ActImprimir(), so the same click locks and prints the request. The chain of
    // tests lets a company query that is closed, empty or without that column keep the normal
    // label.
    if (db::Query* emp = DadosEmpresa()->Empresas; emp && emp->active() && !emp->isEmpty() && emp->findField(QStringLiteral("TIPOEMPRESA")) &&
                                                   emp->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString().trimmed() == QLatin1String("4")) {
        Printer->setText(QStringLiteral("Confirmar"));
        Printer->setToolTip(QStringLiteral("Confirmar"));
    }
    // The box must go on receiving the mouse, because eventFilter() answers a click on it with the
    // number of the return note and then swallows the click. Without focus it cannot be toggled by
    // the keyboard either.
    DBCheckBox1->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    DBCheckBox1->setFocusPolicy(Qt::NoFocus);
    for (ui::DBEdit* e : {EditCodigo, w_Data, DBEdit8, DBEdit9, DBEstoque, w_Paciente}) e->setDataSource(xSOLDEV1);
    EditCodigo->setDataField(QStringLiteral("NUMERO"));
    w_Data->setDataField(QStringLiteral("DATA"));
    DBEdit8->setDataField(QStringLiteral("HORA"));
    DBEdit9->setDataField(QStringLiteral("CCUSTO"));
    DBEstoque->setDataField(QStringLiteral("ESTOQUE"));
    w_Paciente->setDataField(QStringLiteral("CODIGOINT"));
    for (const char* t : kSolDevTipos) w_TipoSolDevProd->addItem(QString::fromUtf8(t));

    DbGrid1->setDataSource(xSOLDEV2);
    DbGrid1->setEditable(true);
    DbGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Cod. Prod."), 80},
                         {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Produto"), 360},
                         {QStringLiteral("NOME"), QStringLiteral("Unidade"), 90},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90},
                         {QStringLiteral("LOTE"), QStringLiteral("Lote"), 110},
                         {QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 90},
                         {QStringLiteral("ANTIBIOTICO"), QStringLiteral("Antibiotico"), 80},
                         {QStringLiteral("CONTROLADO"), QStringLiteral("Controlado"), 80}});
    // These columns are derived from the product: the rule on CODIGO fills them in. Typing over
    // them would let the row contradict the product it names.
    for (const char* c : {"A_NOME", "NOME", "ANTIBIOTICO", "CONTROLADO"}) DbGrid1->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor busca;
    busca.lookup = true;
    // Letters are taken by the grid's own keys (outside the batch, a letter opens the product lookup).
    busca.letters = false;
    DbGrid1->setFieldEditor(QStringLiteral("CODIGO"), busca);
    // Batch and expiry share the lookup editor of the product column, with typed set as well. What
    // is entered by hand passes the rules on LOTE and VALIDADE, just as a choice from the lookup
    // does.
    ui::GridEditor lote = busca;
    lote.typed = true;
    DbGrid1->setFieldEditor(QStringLiteral("LOTE"), lote);
    DbGrid1->setFieldEditor(QStringLiteral("VALIDADE"), lote);
    // CODIGO leads to the product lookup. The other two lookup columns, LOTE and VALIDADE, both
    // lead to EscolheLote(), since one choice there settles the batch and its expiry together.
    DbGrid1->onLookup = [this](db::Field* f, int tecla, const QString& primeira) {
        ui::runGuarded([&] {
            if (f->fieldName() == QLatin1String("CODIGO"))
                buscaProduto(tecla, primeira);
            else
                EscolheLote();
        });
    };
    DbGrid1->onKeyDown = [this](QKeyEvent* e) {
        bool tomada = false;
        ui::runGuarded([&] { tomada = teclaItens(e); });
        return tomada;
    };
    DBGrid2->setDataSource(xSOLDEV3);
    DBGrid2->setEditable(true);
    DBGrid2->setColumns({{QStringLiteral("KIT"), QStringLiteral("Kit"), 90},
                         {QStringLiteral("NOMEKIT"), QStringLiteral("Descrição"), 420},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 90}});
    DBGrid2->setFieldReadOnly(QStringLiteral("NOMEKIT"), true);
    DBGrid2->setFieldEditor(QStringLiteral("KIT"), busca);
    DBGrid2->onLookup = [this](db::Field*, int tecla, const QString& primeira) { ui::runGuarded([&] { buscaKit(tecla, primeira); }); };
    DBGrid2->onKeyDown = [this](QKeyEvent* e) {
        bool tomada = false;
        ui::runGuarded([&] { tomada = teclaKits(e); });
        return tomada;
    };
    DBGrid3->setDataSource(xPV31);
    DBGrid3->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Cod."), 80},
                         {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Produto"), 380},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 70},
                         {QStringLiteral("TOTAL"), QStringLiteral("Total"), 70}});
    for (ui::DBGrid* g : {DbGrid1, DBGrid2}) g->horizontalHeader()->setSectionsClickable(true);
    // Reaching the items saves the header being written.
    ui::saveHeaderOnEntering({DbGrid1, DBGrid2}, xSOLDEV1, [this] { return registro::editando(SOLDEV1); }, [this] { ActGravar(); });
    connect(DbGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ui::runGuarded([this, c] { ordenaItens(c); }); });
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ui::runGuarded([this, c] { ordenaKits(c); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { abreConteudoKit(); }); });
    // The kit contents must be read again when another kit becomes current, or the third tab would
    // go on listing the previous kit.
    connect(xSOLDEV3, &db::DataSource::recordChanged, this, ui::guarded([this] { abreConteudoKit(); }));
    // The filtered boxes are the header's. eventFilter() gives them F1, Enter and Ctrl+Delete and
    // watches for focus leaving the date and the reason; the two grids are not filtered and handle
    // their keys in onKeyDown.
    for (QWidget* w : std::initializer_list<QWidget*>{w_Data, DBEdit9, w_Paciente, w_CCusto, DBLEstoque, w_Tratamento, w_TipoSolDevProd,
                                                      w_MotivoDevolucao, DBCheckBox1})
        w->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, ui::guarded([this] { Navega(1); }));
    connect(Button2, &QPushButton::clicked, this, ui::guarded([this] { Navega(2); }));
    connect(Button3, &QPushButton::clicked, this, ui::guarded([this] { Navega(3); }));
    connect(Button4, &QPushButton::clicked, this, ui::guarded([this] { Navega(4); }));
    connect(BotaoCodigo, &QPushButton::clicked, this, ui::guarded([this] { BotaoCodigoClick(); }));
    connect(BotaoAuditoria, &QPushButton::clicked, this, ui::guarded([this] { BotaoAuditoriaClick(); }));
    connect(SB2, &QPushButton::clicked, this, ui::guarded([this] { SB2Click(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton23, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton23Click(); }));
    connect(Printer, &QPushButton::clicked, this, ui::guarded([this] { ActImprimir(); }));
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    // A shortcut does not pass through the button, so the button being disabled would not stop it.
    // The browsing test repeats here, and for F12 below, what registroMudou() does to the buttons
    // while a request is being written.
    connect(f6, &QShortcut::activated, this, ui::guarded([this] {
        if (registro::navegando(SOLDEV1)) BotaoCodigoClick();
    }));
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, ui::guarded([this] {
        if (registro::navegando(SOLDEV1)) BotaoAuditoriaClick();
    }));

    // The choices write the row only while it is being written.
    const auto escolha = [this](QComboBox* c, const char* campo) {
        // activated comes from the user's choice and not from setCurrentIndex(), so the repaint in
        // registroMudou() cannot write back into the row. The blank first entry carries no data
        // and stores null. The repaint after the guarded part also runs when a rule refused the
        // value, which puts the box back on what the row really holds.
        connect(c, &QComboBox::activated, this, [this, c, campo](int i) {
            ui::runGuarded([&] {
                if (registro::editando(SOLDEV1) && i >= 0) SOLDEV1->fieldByName(QLatin1String(campo))->setValue(c->itemData(i));
            });
            registroMudou();
        });
    };
    escolha(w_CCusto, "CCUSTO");
    escolha(DBLEstoque, "ESTOQUE");
    escolha(w_Tratamento, "TRATAMENTO");
    escolha(w_MotivoDevolucao, "MOTIVO");
    connect(w_TipoSolDevProd, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([&] {
            // This box has no item data: the stored code is the position plus one, so
            // "2-Cancelado" at index 1 is written as "2".
            if (registro::editando(SOLDEV1) && i >= 0) SOLDEV1->fieldByName(QStringLiteral("TIPODEVPROD"))->setValue(QString::number(i + 1));
        });
        registroMudou();
    });

    // Where the installation or the user keeps no patient records: cost-centre returns only.
    m_semAtendimento = solDevIni(Arquivos::IniConfig, "semprontuario", QStringLiteral("0")) != QLatin1String("0") ||
                       solDevIni(Arquivos::IniUsuario, "semprontuario", QStringLiteral("0")) != QLatin1String("0");
    // One of the two ini files is enough to switch the patient part off, and it counts as on with
    // anything other than "0". The flag also decides where ActIncluir() puts the focus and whether
    // leaving the reason box leads to the items.
    GroupBox1->setVisible(!m_semAtendimento);
    w_Tratamento->setVisible(!m_semAtendimento);
    u.lbTratamento->setVisible(!m_semAtendimento);
}

// Gives the number of a stored request and 0 for everything else: dataset closed, no row, or a row
// being inserted, whose number is still a preview. Callers read 0 as "nothing stored yet" and skip
// the database checks or refuse to go on. While a stored request is being edited, its number is
// returned as usual.
qint64 TCad_SolDev::numeroAtual() const
{
    if (!SOLDEV1->active() || SOLDEV1->isEmpty() || SOLDEV1->state() == db::State::Insert) return 0;
    return SOLDEV1->fieldByName(QStringLiteral("NUMERO"))->asLargeInt();
}

QString TCad_SolDev::checaSaida() const { return m_checaSaida; }

// Chooses the stock in which batches are looked up, for the LOTE rule as for the batch window. The
// result is 0 when no pharmacy is set and there is no request row to ask.
int TCad_SolDev::estoqueFarmacia() const
{
    // The pharmacy stock of the installation; without one, the request's own stock room.
    const int farmacia = Dados() ? Dados()->w_NumFarmacia : 0;
    if (farmacia > 0) return farmacia;
    return SOLDEV1->active() && (!SOLDEV1->isEmpty() || SOLDEV1->state() == db::State::Insert)
               ? SOLDEV1->fieldByName(QStringLiteral("ESTOQUE"))->asInteger()
               : 0;
}

// An invalid date stands for no patient, for a stay not found and for a stay without admission
// date. The date check in eventFilter() tests for it; the balance checks pass it on as it is.
QDate TCad_SolDev::admissao() const
{
    const double cps = SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat();
    if (cps == 0) return QDate();
    return solDevFatura(QStringLiteral("SELECT A_DATAFAT FROM CPS1 WHERE CODIGOCPS = :P"), cps).toDateTime().date();
}

// Returns the CODIGOPLA of the patient's stay, or 0 when the request has no patient or the stay
// has none. ActGravar() demands a treatment just for values above 2, so 0 leaves a cost-centre
// return free of that demand.
int TCad_SolDev::codigoPla() const
{
    const double cps = SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat();
    if (cps == 0) return 0;
    return solDevFatura(QStringLiteral("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = :P"), cps).toInt();
}

// Decides whether the stored request may be changed, deleted or first printed by this user. The
// state is queried from the database instead of taken from the dataset, because another
// workstation may have closed the request since it was shown. A missing or closed request is
// refused; one made by another user needs a "Yes". A request not yet stored passes at once.
void TCad_SolDev::exigeLiberado()
{
    const qint64 numero = numeroAtual();
    if (!numero) return;
    TSGBD& s = *SGBD();
    const devolucao::Situacao sit = devolucao::situacao(*s.Almoxa, *s.TransAlmoxa, numero);
    if (!sit.achado) solDevRecusa(QStringLiteral("Registro não Encontrado!"));
    const QString fechada = devolucao::recusaFechada(sit);
    if (!fechada.isEmpty()) solDevRecusa(fechada);
    // The question is put once per operation. m_perguntou remembers the "Yes" so the further
    // checks of that operation stay silent, and it is cleared when an operation starts, is
    // cancelled, or ends in a post or delete.
    if (sit.autor == solDevUsuario() || m_perguntou) return;
    const QString apelido = solDevFatura(QStringLiteral("SELECT APELIDO FROM USUARIOS WHERE CODIGO = :P"), solDevUsuario()).toString();
    const QString autor = solDevFatura(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :P"), sit.autor).toString();
    if (ui::showMessage(ui::MsgKind::Confirmation, devolucao::perguntaOutroUsuario(apelido, autor), ui::Buttons::YesNo) != ui::Answer::Yes)
        db::abort();
    m_perguntou = true;
}

// Items have no rights of their own. They follow the header: INCLUIR while the header is being
// inserted, ALTERAR afterwards, which also holds for adding a new item to a stored request.
void TCad_SolDev::exigeDireitoItens() { ExigeDireito(this, SOLDEV1->state() == db::State::Insert ? "INCLUIR" : "ALTERAR"); }

// The item-level counterpart of exigeLiberado(): a closed or printed request refuses, but nobody
// is asked about requests of other users. gravacao changes no rule, just the icon of the
// print-lock message. Being called again at post time, it also catches a request printed elsewhere
// while the row was being typed.
void TCad_SolDev::exigeItensLiberados(bool gravacao)
{
    const qint64 numero = numeroAtual();
    if (!numero) return;
    TSGBD& s = *SGBD();
    const devolucao::Situacao sit = devolucao::situacao(*s.Almoxa, *s.TransAlmoxa, numero);
    const QString fechada = devolucao::recusaFechada(sit);
    if (!fechada.isEmpty()) solDevRecusa(fechada);
    // A printed request is locked: its items and kits no longer change.
    if (sit.impresso == QLatin1String("S"))
        solDevRecusa(QStringLiteral("Não é possivel fazer edição com a solicitação travada."), gravacao ? ui::MsgKind::Information : ui::MsgKind::Warning);
}

// Items carry the number of their request, so without a stored header there is nothing to attach
// them to. If no number exists even after the save, the insert is dropped silently.
void TCad_SolDev::salvaCabecalhoPendente()
{
    // An item belongs to a saved request: a header still being written is saved first.
    if (registro::editando(SOLDEV1)) ActGravar();
    if (!numeroAtual()) db::abort();
}

// Puts the rules on the datasets. The before events refuse by aborting, the field rules test a
// value when it is set, and the after events commit. Commits are retaining, so the transaction
// context survives and the open datasets need not be reopened after each row.
void TCad_SolDev::ligaRegras()
{
    SOLDEV1->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    SOLDEV1->onNewRecord = [this](db::DataSet& ds) {
        const int usuario = solDevUsuario();
        const QDateTime agora = QDateTime::currentDateTime();
        // The number put here is a preview. numeroAtual() keeps answering 0 until the row is
        // stored, so nothing is read or written under a number that may yet change.
        devolucao::previaNumero(ds, SGBD()->Almoxa, SGBD()->TransAlmoxa);
        regra::poe(&ds, "NOTADEVOLUCAO", 0);
        regra::poe(&ds, "DATA", QDateTime(agora.date(), QTime(0, 0)));
        // 30/12/1899 is day zero of the date format used here, so the value carries a time and no
        // real date. ActGravar() writes the field in the same form and replaces this first value
        // with the moment of saving.
        regra::poe(&ds, "HORA", QDateTime(QDate(1899, 12, 30), agora.time()));
        regra::poe(&ds, "CODIGO", usuario);
        regra::poe(&ds, "A_CODIGO1", usuario);
        regra::poe(&ds, "DATA1", agora);
        // Three sources set the stock and the last one found wins: the general default, then the
        // workstation's stock if ChecarStokDevolucao is "S", then the user's estoquepadrao. With
        // 1, 5 and 8 in turn the request starts on 8; without the user's setting it starts on 5.
        int estoque = pedido::estoquePadrao();
        if (LeParametro(QStringLiteral("ChecarStokDevolucao")).trimmed() == QLatin1String("S")) estoque = EstoqueEstacao.toInt();
        // The cost centre follows the same pattern: the ini value is put first and the user's own
        // parameter, when present, overwrites it. With neither, the field stays empty and
        // beforePost insists on one.
        const QString cc = solDevIni(Arquivos::IniUsuario, "ccusto");
        if (!cc.isEmpty()) regra::poe(&ds, "CCUSTO", cc.toInt());
        const QString ccUsuario = LeParametroUsuario(QStringLiteral("centroDeCusto"), QString()).trimmed();
        if (!ccUsuario.isEmpty()) regra::poe(&ds, "CCUSTO", ccUsuario.toInt());
        const QString padrao = LeParametroUsuario(QStringLiteral("estoquepadrao"), QString()).trimmed();
        if (!padrao.isEmpty()) estoque = padrao.toInt();
        regra::poe(&ds, "ESTOQUE", estoque);
        regra::poe(&ds, "TIPODEVPROD", QStringLiteral("1"));
    };
    SOLDEV1->beforeEdit = [this](db::DataSet&) {
        ExigeDireito(this, "ALTERAR");
        exigeLiberado();
    };
    // The editor and the time are stamped as soon as editing begins, inside the row being edited.
    // They are stored with the post, and a cancel drops them together with the other changes.
    SOLDEV1->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "A_CODIGO1", solDevUsuario());
        regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    };
    SOLDEV1->beforeDelete = [this](db::DataSet&) {
        ExigeDireito(this, "EXCLUIR");
        exigeLiberado();
        // Its items and kits go with it, in the same transaction.
        for (const char* sql : {"DELETE FROM SOLDEV2 WHERE NUMERO = :N", "DELETE FROM SOLDEV3 WHERE NUMERO = :N"}) {
            // numeroAtual() still names the row here because this runs before the header is
            // deleted. Nothing is committed until afterDelete, so items, kits and header disappear
            // together.
            db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
            q.setSql(QLatin1String(sql));
            q.setParam(QStringLiteral("N"), numeroAtual());
            q.execSQL();
        }
    };
    SOLDEV1->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        // The cost centre is required also for a patient's return. Null reads as 0, so an empty
        // field and a zero are refused alike.
        if (ds.fieldByName(QStringLiteral("CCUSTO"))->asInteger() <= 0) solDevRecusa(QStringLiteral("Informe o Centro de Custos da solicitação."));
        if (ds.fieldByName(QStringLiteral("DATA"))->isNull()) solDevRecusa(QStringLiteral("Informe a Data da solicitação."));
    };
    SOLDEV1->afterPost = [this](db::DataSet& ds) {
        m_perguntou = false;
        ds.transaction()->commitRetaining();
    };
    SOLDEV1->afterDelete = [this](db::DataSet& ds) {
        m_perguntou = false;
        ds.transaction()->commitRetaining();
    };
    // A date far from today gives a warning and is still accepted. The limits are inclusive: on
    // the 20th, the 15th to the 25th pass in silence, and the 14th or the 26th brings the message.
    SOLDEV1->addField(QStringLiteral("DATA"))->onValidate = [](db::Field& f) {
        const QDate d = f.asDateTime().date();
        if (d.isValid() && (d < QDate::currentDate().addDays(-5) || d > QDate::currentDate().addDays(5)))
            ui::warning(QStringLiteral("Atenção observe da Data digitada.\rData c/ diferença significante em\rrelação a data atual"));
    };
    // Null is let through here because beforePost is where a missing cost centre is refused. An
    // ATIVO that is empty counts as active: the value "N" alone refuses, in line with the list
    // offered to new requests.
    SOLDEV1->addField(QStringLiteral("CCUSTO"))->onValidate = [](db::Field& f) {
        if (f.isNull()) return;
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(QStringLiteral("SELECT ATIVO FROM CCUSTO WHERE CCUSTO = :C"));
        q.setParam(QStringLiteral("C"), f.asInteger());
        q.open();
        if (q.isEmpty()) solDevRecusa(QStringLiteral("Centro de custo não encontrado"));
        if (q.field(0)->asString().trimmed() == QLatin1String("N")) solDevRecusa(QStringLiteral("Centro de custo desativado"));
    };
    // Checks the patient's stay when it is set. Zero means a return for the cost centre and needs
    // no check. Otherwise the request must have no lines yet, since those were tested against the
    // balance of the earlier patient; then the stay must exist, and a discharged patient must fall
    // within the days allowed.
    SOLDEV1->addField(QStringLiteral("CODIGOINT"))->onValidate = [this](db::Field& f) {
        const double cps = f.asFloat();
        if (cps == 0) return;
        TSGBD& s = *SGBD();
        const qint64 numero = numeroAtual();
        if (numero && devolucao::linhas(*s.Almoxa, *s.TransAlmoxa, numero) > 0)
            solDevRecusa(QStringLiteral("Não é possivel Modificar Prontuário com itens lançados na Devolução "));
        db::Query q(s.Fatura, s.TransFatura);
        q.setSql(QStringLiteral("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), cps);
        q.open();
        if (q.isEmpty()) {
            w_Tratamento->setEnabled(false);
            solDevRecusa(QStringLiteral("Prontuário não Encontrado"));
        }
        // A discharge date of 30/12/1899 is the zero date and is treated like null: the patient is
        // still in.
        const QDate alta = q.field(0)->isNull() ? QDate() : q.field(0)->asDateTime().date();
        if (alta.isValid() && alta > QDate(1899, 12, 30)) {
            // Without aceitadevolucaodias a discharge always refuses. With it, the last day
            // allowed is the discharge plus that many days: for 3 days and a discharge on the
            // 10th, a return passes on the 13th and is refused on the 14th.
            const QString dias = solDevIni(Arquivos::IniConfig, "aceitadevolucaodias");
            if (dias.isEmpty()) solDevRecusa(QStringLiteral("Paciente se Encontra de Alta!"));
            if (alta < QDate::currentDate().addDays(-dias.toInt()))
                solDevRecusa(QStringLiteral("Paciente se Encontra de Alta a mais de ") + dias + QStringLiteral(" dias"));
        }
        w_Tratamento->setEnabled(true);
        // When the setting is "1" and tratamentoUnico() gives a treatment, it is filled in for the
        // user. A result of 0 leaves the field as it was.
        if (solDevIni(Arquivos::IniConfig, "lancatratamento", QStringLiteral("0")) == QLatin1String("1"))
            if (const int t = pedido::tratamentoUnico(*s.Fatura, *s.TransFatura, cps)) regra::poe(SOLDEV1, "TRATAMENTO", t);
    };

    // Items.
    SOLDEV2->beforeInsert = [this](db::DataSet&) {
        // The order is needed. Rights come first so that a user without them does not cause the
        // header to be saved. The header is saved next, because exigeItensLiberados() looks the
        // request up by number and passes when there is none.
        exigeDireitoItens();
        salvaCabecalhoPendente();
        exigeItensLiberados(false);
    };
    // By this time beforeInsert has stored the header, so numeroAtual() gives a real number. The
    // quantity of 1 arrives before any product is known, which is why the rule on QUANTIDADE lets
    // a row without product pass. Kits use this same handler.
    SOLDEV2->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "NUMERO", numeroAtual());
        regra::poe(&ds, "QUANTIDADE", 1);
    };
    SOLDEV2->beforeEdit = [this](db::DataSet&) {
        exigeDireitoItens();
        exigeItensLiberados(false);
    };
    SOLDEV2->beforeDelete = SOLDEV2->beforeEdit;
    // The last gate before an item is stored. Rights and lock are checked again, since time has
    // passed since the row was opened; then come the quantity, the patient's balance, and batch
    // and expiry where they are compulsory.
    SOLDEV2->beforePost = [this](db::DataSet& ds) {
        exigeDireitoItens();
        // cancel() must come before the abort: it removes the empty row, so that leaving the grid
        // does not bring the user back to a row that cannot be stored.
        if (ds.fieldByName(QStringLiteral("CODIGO"))->asInteger() <= 0) {
            // An item without a product is dropped without a word.
            ds.cancel();
            db::abort();
        }
        exigeItensLiberados(true);
        const double quantidade = ds.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
        if (quantidade <= 0) solDevRecusa(QStringLiteral("Valores validos > 0"));
        if (checaSaida() != QLatin1String("N") && SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat() != 0 && quantidade >= 1)
            checaQuantidade(quantidade, true);
        // An antibiotic counts as controlled here. When LoteValidadeObrigControlado is "S", such a
        // product needs both the batch and the expiry: one of them alone is still refused.
        const bool controlado = ds.fieldByName(QStringLiteral("CONTROLADO"))->asString().trimmed() == QLatin1String("S") ||
                                ds.fieldByName(QStringLiteral("ANTIBIOTICO"))->asString().trimmed() == QLatin1String("S");
        if (m_loteObrigatorio == QLatin1String("S") && controlado &&
            (ds.fieldByName(QStringLiteral("LOTE"))->asString().trimmed().isEmpty() || ds.fieldByName(QStringLiteral("VALIDADE"))->isNull()))
            solDevRecusa(QStringLiteral("Item de antibiotico/controlado sem lote e validade\r") + ds.fieldByName(QStringLiteral("CODIGO"))->asString() +
                             QStringLiteral(" - ") + ds.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed() + QStringLiteral("\r") +
                             QStringLiteral("É obrigatorio informar lote e validade para este produto") + QStringLiteral("\r") +
                             QStringLiteral("conf. parametro empresa \"Lote/ValidadeObrigControlado\""),
                         ui::MsgKind::Information);
    };
    // An item typed is kept by itself; a kit written out as items is kept by its command.
    SOLDEV2->afterPost = [this](db::DataSet& ds) {
        if (!m_emKit) ds.transaction()->commitRetaining();
    };
    SOLDEV2->afterDelete = SOLDEV2->afterPost;
    // Runs when the product of an item is set. It applies the controlled-drug rule, fills the
    // descriptive columns, refuses an inactive product and then compares the quantity with what
    // was dispensed.
    SOLDEV2->addField(QStringLiteral("CODIGO"))->onValidate = [this](db::Field& f) {
        if (f.isNull()) return;
        const int codigo = f.asInteger();
        TSGBD& s = *SGBD();
        // Controlled drugs go back only to the stock rooms named for them.
        const QString& erdc = m_erdc;
        const QString& erdc2 = m_erdc2;
        // With both parameters empty no stock room is restricted. With ERDC "3" and ERDC2 "7", a
        // workstation on stock "5" cannot take back a product marked "S", and one on "7" can. The
        // comparison is between texts, so "07" and "7" are different rooms.
        if (!erdc.isEmpty() || !erdc2.isEmpty()) {
            const QString controlado =
                solDevValor(s.Almoxa, s.TransAlmoxa, QStringLiteral("SELECT CONTROLADO FROM PRODUTOS WHERE NUMERO = :P"), codigo).toString().trimmed();
            if (controlado == QLatin1String("S") && EstoqueEstacao != erdc && EstoqueEstacao != erdc2)
                solDevRecusa(QStringLiteral("Só pode receber devolução de controlado\rno estoque ") + erdc + QStringLiteral(" ou ") + erdc2 +
                             QStringLiteral("\r") + QStringLiteral("Duvidas procure o farmaceutico") + QStringLiteral("\r") +
                             QStringLiteral("Parametro: ERDC e ERDC2"));
        }
        // The unit comes through a left join, so a product without a known packaging unit is still
        // found; its NOME is then null.
        db::Query p(s.Almoxa, s.TransAlmoxa);
        p.setSql(QStringLiteral("SELECT P.A_NOME, P.ATIVO, P.ANTIBIOTICO, P.CONTROLADO, M.NOME FROM PRODUTOS P "
                                "LEFT JOIN MEDIDAS M ON (M.UNIDADE = P.COD_EMBALAGEM) WHERE P.NUMERO = :P"));
        p.setParam(QStringLiteral("P"), codigo);
        p.open();
        if (p.isEmpty()) solDevRecusa(QStringLiteral("Produto não Cadastrado!"));
        const QString nome = p.field(0)->asString().trimmed();
        regra::poe(SOLDEV2, "A_NOME", nome);
        regra::poe(SOLDEV2, "ANTIBIOTICO", p.field(2)->value());
        regra::poe(SOLDEV2, "CONTROLADO", p.field(3)->value());
        regra::poe(SOLDEV2, "NOME", p.field(4)->value());
        // Here "S" must be present: an ATIVO left empty refuses the product, while for a cost
        // centre an empty ATIVO passes.
        if (p.field(1)->asString().trimmed() != QLatin1String("S"))
            solDevRecusa(QStringLiteral("Produto encontra-se desativado.\rDúvidas entre em contato com o setor\rdo Estoque"));
        checaProdutoNaEntrada(codigo, nome);
    };
    // The balance is tested when the quantity is typed and once more in beforePost. It is skipped
    // while there is no product, when checasaida is "N", and for a return without patient, which
    // has no patient balance to compare with.
    SOLDEV2->addField(QStringLiteral("QUANTIDADE"))->onValidate = [this](db::Field& f) {
        if (SOLDEV2->fieldByName(QStringLiteral("CODIGO"))->asInteger() == 0 || checaSaida() == QLatin1String("N") ||
            SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat() == 0)
            return;
        checaQuantidade(f.asFloat(), false);
    };
    // An empty batch is valid at this point; whether one is required depends on the product and is
    // decided in beforePost. A batch that is given must be known for this product in the stock
    // chosen by estoqueFarmacia(), so the product has to be set first.
    SOLDEV2->addField(QStringLiteral("LOTE"))->onValidate = [this](db::Field& f) {
        const QString lote = f.asString().trimmed();
        if (lote.isEmpty()) return;
        if (!devolucao::loteConhecido(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, SOLDEV2->fieldByName(QStringLiteral("CODIGO"))->asInteger(),
                                      estoqueFarmacia(), lote))
            solDevRecusa(QStringLiteral("Não foram encontradas entradas ou ajustes para esse lote"), ui::MsgKind::Information);
    };
    SOLDEV2->addField(QStringLiteral("VALIDADE"))->onValidate = [](db::Field& f) {
        if (f.isNull()) return;
        // The day of expiry already counts as expired: a product valid until today is refused and
        // one valid until tomorrow passes.
        const QDate d = f.asDateTime().date();
        if (d.isValid() && d <= QDate::currentDate()) {
            // Whatever the answer, an expired product is not taken back.
            ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Produto com validade vencida"), ui::Buttons::YesNo);
            db::abort();
        }
    };

    // Kits.
    SOLDEV3->beforeInsert = SOLDEV2->beforeInsert;
    // Kits reuse the item handlers, which act on the dataset they are handed and on the shared
    // header. These lines must stay below the SOLDEV2 ones, because they take the handlers as they
    // stand at this moment.
    SOLDEV3->onNewRecord = SOLDEV2->onNewRecord;
    SOLDEV3->beforeEdit = SOLDEV2->beforeEdit;
    SOLDEV3->beforeDelete = SOLDEV2->beforeEdit;
    // The same sequence as for items: right, empty row dropped, lock, quantity. Balances are not
    // tested again here; the rules on KIT and QUANTIDADE do that when the values are set.
    SOLDEV3->beforePost = [this](db::DataSet& ds) {
        exigeDireitoItens();
        if (ds.fieldByName(QStringLiteral("KIT"))->asInteger() <= 0) {
            ds.cancel();
            db::abort();
        }
        exigeItensLiberados(true);
        if (ds.fieldByName(QStringLiteral("QUANTIDADE"))->asInteger() <= 0) solDevRecusa(QStringLiteral("Valores validos > 0"));
    };
    SOLDEV3->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    SOLDEV3->afterDelete = SOLDEV3->afterPost;
    SOLDEV3->addField(QStringLiteral("KIT"))->onValidate = [this](db::Field& f) {
        if (f.isNull() || f.asInteger() == 0) db::abort();
        // The kit is looked up twice because solDevFatura() answers the same for a missing row and
        // for a null name. The name is fetched for display, and the key column decides whether the
        // kit exists.
        const QString nome = solDevFatura(QStringLiteral("SELECT NOME FROM PACOTE1 WHERE PACOTE = :P"), f.asInteger()).toString();
        if (solDevFatura(QStringLiteral("SELECT PACOTE FROM PACOTE1 WHERE PACOTE = :P"), f.asInteger()).isNull())
            solDevRecusa(QStringLiteral("Kit não Cadastrado!"));
        // At least one kit is tested, since the quantity may still be empty or 0 when the kit is
        // chosen.
        checaKit(f.asInteger(), std::max(1, SOLDEV3->fieldByName(QStringLiteral("QUANTIDADE"))->asInteger()));
        regra::poe(SOLDEV3, "NOMEKIT", nome.trimmed().left(60));
    };
    // A kit's quantity is tested as its components: kit quantity × each one's quantity per kit.
    SOLDEV3->addField(QStringLiteral("QUANTIDADE"))->onValidate = [this](db::Field& f) {
        const int kit = SOLDEV3->fieldByName(QStringLiteral("KIT"))->asInteger();
        if (kit > 0) checaKit(kit, f.asInteger());
    };
}

// Compares the item's quantity with what can still be returned, at the moment the product is
// chosen. With checasaida "S" and a patient, the patient's balance decides and the method ends
// there. Otherwise the cost centre's balance decides, if checasaidacc is "S" and a cost centre is
// set. With neither, nothing is checked. A balance of 2 accepts 2 and refuses 3.
void TCad_SolDev::checaProdutoNaEntrada(int codigo, const QString& nome)
{
    TSGBD& s = *SGBD();
    const double cps = SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat();
    // A new row whose quantity is still null is tested as if for 1, the smallest whole return it
    // can become.
    const double quantidade = SOLDEV2->state() == db::State::Insert && SOLDEV2->fieldByName(QStringLiteral("QUANTIDADE"))->isNull()
                                  ? 1
                                  : SOLDEV2->fieldByName(QStringLiteral("QUANTIDADE"))->asFloat();
    if (checaSaida() == QLatin1String("S") && cps != 0) {
        const double qtde = devolucao::saldoAtendimento(*s.Almoxa, *s.TransAlmoxa, cps, codigo,
                                                        SOLDEV1->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger(), admissao());
        if (qtde == 0)
            solDevRecusa(QStringLiteral("Não é possivel solicitar a devolução. O Saldo \rdas Saidas-Devoluções(Consumo) é no momento = 0"));
        if (qtde < quantidade)
            solDevRecusa(QStringLiteral("Não pode solicitar devolução em quantidade superior a dispensada\rProduto ") + nome + QStringLiteral("\r") +
                         QStringLiteral("para o Paciente."));
        return;
    }
    const int ccusto = SOLDEV1->fieldByName(QStringLiteral("CCUSTO"))->asInteger();
    if (LeParametro(QStringLiteral("checasaidacc")).trimmed() == QLatin1String("S") && ccusto != 0) {
        // The cost centre's balance looks back 7 days from today and concerns the workstation's
        // stock, not the stock written in the request.
        const double qtde =
            devolucao::saldoCentroCusto(*s.Almoxa, *s.TransAlmoxa, codigo, ccusto, QDate::currentDate().addDays(-7), EstoqueEstacao.toInt());
        if (qtde == 0) solDevRecusa(QStringLiteral("Não pode devolver. Saida-Devolução(Consumo) = 0"));
        if (quantidade > qtde)
            solDevRecusa(QStringLiteral("Não pode solicitar devolução em quantidade superior a dispensada\rProduto ") + nome + QStringLiteral("\r") +
                         QStringLiteral("para o centro de custo"));
    }
}

// Checks an item's quantity against the patient's balance, together with what the same request
// already holds of that product, so that several rows cannot each claim the whole balance.
// gravando tells a post from a typed value and matters just when the balance is 0.
void TCad_SolDev::checaQuantidade(double quantidade, bool gravando)
{
    TSGBD& s = *SGBD();
    const int codigo = SOLDEV2->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    // The item being changed is counted once, with its new quantity.
    const qint64 sequencia = SOLDEV2->state() == db::State::Insert ? 0 : SOLDEV2->fieldByName(QStringLiteral("SEQUENCIA"))->asLargeInt();
    // sequencia identifies the stored row to leave out of the sum. A row being inserted is not in
    // the table yet and passes 0.
    const double naSolicitacao = devolucao::quantidadeNaSolicitacao(*s.Almoxa, *s.TransAlmoxa, numeroAtual(), codigo, sequencia);
    const double qtde = devolucao::saldoAtendimento(*s.Almoxa, *s.TransAlmoxa, SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat(), codigo,
                                                    SOLDEV1->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger(), admissao());
    if (qtde == 0) {
        if (!gravando)
            solDevRecusa(QStringLiteral("Não é possivel solicitar a devolução. O Saldo \rdas Saidas-Devoluções(Consumo) é no momento = 0"));
        // At post time the row is cancelled as well as refused: with a balance of 0 no quantity
        // could ever make it valid, and the user would be held on it. While typing, the refusal
        // leaves the row open so another product can be chosen.
        ui::warning(QStringLiteral("Não é possivel solicitar a devolução. O Saldo \rdas Saidas-Devoluções(Consumo) é no momento = 0\r"
                                   "provavelmente esse item não foi dispensado para o paciente, ou o calculo Saidas-Devoluções=0"));
        SOLDEV2->cancel();
        db::abort();
    }
    const QString recusa = devolucao::recusaQuantidade(qtde, quantidade, naSolicitacao);
    if (!recusa.isEmpty()) solDevRecusa(recusa);
}

// Tests a kit through its components, for it is products that were dispensed to the patient. Each
// component must be active and its balance must cover the kits requested; the first that fails
// refuses the whole kit. Nothing is tested with checasaida "N" or without a patient.
void TCad_SolDev::checaKit(int kit, int quantidade)
{
    if (checaSaida() == QLatin1String("N") || SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat() == 0) return;
    TSGBD& s = *SGBD();
    db::Query c(s.Fatura, s.TransFatura);
    c.setSql(QStringLiteral("SELECT Pacote2.CODIGO, Pacote2.QUANTIDADE, MatMed.A_NOME, MatMed.A_ATIVO FROM PACOTE2 "
                            "INNER JOIN MATMED MatMed ON ( MatMed.CODIGOMM = Pacote2.CODIGO ) WHERE Pacote2.PACOTE = :K"));
    c.setParam(QStringLiteral("K"), kit);
    // The admission date belongs to the patient and not to the component, so one query before the
    // loop serves all passes.
    const QDate adm = admissao();
    for (c.open(); !c.eof(); c.next()) {
        const int codigo = c.field(0)->asInteger();
        const QString nome = c.field(2)->asString().trimmed();
        if (c.field(3)->asString().trimmed() != QLatin1String("S"))
            solDevRecusa(QStringLiteral("Produto encontra-se desativado.\rDúvidas entre em contato com o setor\rdo Estoque"));
        const double qtde = devolucao::saldoAtendimento(*s.Almoxa, *s.TransAlmoxa, SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat(), codigo,
                                                        SOLDEV1->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger(), adm);
        const QString produto = QStringLiteral("O produto ") + QString::number(codigo) + QStringLiteral("-") + nome + QStringLiteral(" do KIT");
        if (qtde == 0) solDevRecusa(produto + QStringLiteral("\r") + QStringLiteral("Não pode devolve. O Saldo Saida - Devolucao = 0"));
        // With 2 units per kit and a balance of 5, two kits need 4 and pass; three need 6 and are
        // refused. The message sends the user to the products tab, where a smaller amount can be
        // requested by product.
        if (quantidade * c.field(1)->asFloat() > qtde)
            solDevRecusa(produto + QStringLiteral("\r") + QStringLiteral("Não pode ser devolvido quantidade superior a dispensada ") + QStringLiteral("\r") +
                         QStringLiteral("- a devolução, para o Paciente. Favor utilizar a aba Produtos") + QStringLiteral("\r") +
                         QStringLiteral("para solicitar a devolução de Produtos"));
    }
}

void TCad_SolDev::preencheListas()
{
    // Each list begins with a blank entry without data, so index 0 means "not chosen" in every box
    // filled here. registroMudou() falls back on that entry. Without a database the blank entry is
    // all the list holds.
    const auto enche = [](QComboBox* c, db::Database* banco, db::Transaction* tr, const QString& sql) {
        c->clear();
        c->addItem(QString(), QVariant());
        if (!banco) return;
        db::Query q(banco, tr);
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next()) c->addItem(q.field(1)->asString().trimmed(), q.field(0)->value());
    };
    TSGBD& s = *SGBD();
    // A new request chooses among the active cost centres; a stored one shows its own, active or not.
    m_centrosAtivos = SOLDEV1->state() == db::State::Insert ? 1 : 0;
    // m_centrosAtivos records which of the two lists is loaded, 1 for the active centres and 0 for
    // the full one. registroMudou() compares it with the state of the header and calls this method
    // again when they differ.
    const QString CentroCusto = QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO WHERE (ATIVO='S') OR (ATIVO IS NULL) ORDER BY A_NOME");
    const QString xCCusto = QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO ORDER BY CCUSTO");
    enche(w_CCusto, s.Almoxa, s.TransAlmoxa, m_centrosAtivos ? CentroCusto : xCCusto);
    enche(DBLEstoque, s.Almoxa, s.TransAlmoxa, QStringLiteral("SELECT ESTOQUE, A_NOME FROM ESTOQUE WHERE ATIVO = 'S' ORDER BY A_NOME"));
    enche(w_MotivoDevolucao, s.Almoxa, s.TransAlmoxa, QStringLiteral("SELECT INDICE, NOME FROM MOTIVODEVOLUCAO ORDER BY INDICE"));
}

// Fills the treatment box for one stay. A finished treatment is offered just when the request
// already refers to it; otherwise the box would show blank for a value that is stored. The start
// date in the text tells apart treatments of the same name.
void TCad_SolDev::preencheTratamentos(double cps, int tratamento)
{
    w_Tratamento->clear();
    w_Tratamento->addItem(QString(), QVariant());
    if (cps == 0) return;
    db::Query t(SGBD()->Fatura, SGBD()->TransFatura);
    // The open treatments, and the one the request holds whatever its state.
    t.setSql(QStringLiteral("SELECT I.TRATAMENTO, T.NOME, I.A_DATA FROM INTER2 I INNER JOIN TRATAMENTO T ON (T.TRATAMENTO = I.TRATAMENTO) "
                            "WHERE I.CODIGOINT = :C AND ((I.A_DATAFIM IS NULL) OR I.TRATAMENTO = :T) ORDER BY I.A_DATA, I.TRATAMENTO"));
    t.setParam(QStringLiteral("C"), cps);
    t.setParam(QStringLiteral("T"), tratamento);
    for (t.open(); !t.eof(); t.next())
        w_Tratamento->addItem(t.field(1)->asString().trimmed() + QStringLiteral(" - ") + t.field(2)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")),
                              t.field(0)->asInteger());
}

// Shows the patient's data beside the request. The boxes are cleared before anything is read, so a
// request without patient, or a stay not found, does not keep the data of the one shown before.
// The left joins let the rest appear when the insurer or the doctor is missing.
void TCad_SolDev::mostraAtendimento(double cps)
{
    for (QLineEdit* e : {w_NomePaciente, w_DataAdmissao, w_HoraAdmissao, w_Medico, w_CID, w_Principal, w_Convenio}) e->clear();
    if (cps == 0) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT P.A_NOME, CV.A_NOME AS A_NOME1, M.A_NOME AS A_NOME2, C.A_DATAFAT, C.A_HORA, C.A_CID, C.PRINCIPAL "
                            "FROM CPS1 C LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) "
                            "LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP) WHERE C.CODIGOCPS = :C"));
    q.setParam(QStringLiteral("C"), cps);
    q.open();
    if (q.isEmpty()) return;
    const auto tx = [&q](int i) { return q.field(i)->asString().trimmed(); };
    w_NomePaciente->setText(tx(0));
    w_Convenio->setText(tx(1));
    w_Medico->setText(tx(2));
    w_DataAdmissao->setText(q.field(3)->asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    w_HoraAdmissao->setText(q.field(4)->isNull() ? QString() : q.field(4)->asDateTime().toString(QStringLiteral("hh:mm")));
    w_CID->setText(tx(5));
    const QString p = tx(6);
    // A code of 8 characters is punctuated for reading: 12345678 becomes 12.34.567-8. Another
    // length is shown as it is stored.
    w_Principal->setText(p.size() == 8 ? p.left(2) + QLatin1Char('.') + p.mid(2, 2) + QLatin1Char('.') + p.mid(4, 3) + QLatin1Char('-') + p.right(1) : p);
}

// Paints the header from the current row and decides which controls may be used. It reads the row
// and does not write to it, so it can be called at will, and is called after refused choices to
// restore the boxes.
void TCad_SolDev::registroMudou()
{
    // Filling lists and boxes may cause further change signals. The flag makes those nested calls
    // return at once, and the rollback object clears it even if a query below throws.
    if (m_preenchendo) return;
    const QScopedValueRollback<bool> volta(m_preenchendo, true);
    const bool temLinha = SOLDEV1->active() && (!SOLDEV1->isEmpty() || SOLDEV1->state() == db::State::Insert);
    // Without a row each field reads as an invalid QVariant, which becomes 0 or an empty text, so
    // the code below needs no separate case for an empty dataset.
    const auto campo = [this, temLinha](const char* c) { return temLinha ? SOLDEV1->fieldByName(QLatin1String(c))->value() : QVariant(); };
    const bool escrevendo = registro::editando(SOLDEV1);
    const bool navegando = !escrevendo;
    if (SGBD()->Almoxa && m_centrosAtivos != (SOLDEV1->state() == db::State::Insert ? 1 : 0)) preencheListas();
    // A null, or a code absent from the list, shows the blank entry. This touches the display
    // alone: the field keeps its value, as when the request names a stock room that is no longer
    // active.
    const auto escolhe = [](QComboBox* c, const QVariant& v) {
        const int i = v.isNull() ? 0 : c->findData(v.toInt());
        c->setCurrentIndex(i < 0 ? 0 : i);
    };
    escolhe(w_CCusto, campo("CCUSTO"));
    escolhe(DBLEstoque, campo("ESTOQUE"));
    escolhe(w_MotivoDevolucao, campo("MOTIVO"));
    const QString tipo = campo("TIPODEVPROD").toString().trimmed();
    w_TipoSolDevProd->setCurrentIndex(tipo == QLatin1String("1") ? 0 : tipo == QLatin1String("2") ? 1 : -1);
    const double nota = campo("NOTADEVOLUCAO").toDouble();
    DBCheckBox1->setChecked(nota != 0);
    const bool impresso = campo("IMPRESSO").toString().trimmed() == QLatin1String("S");
    w_Impresso->setText(impresso ? QStringLiteral("Impresso") : QString());
    QPalette pal = w_Impresso->palette();
    pal.setColor(QPalette::Window, impresso ? QColor(255, 128, 128) : palette().color(QPalette::Window));
    w_Impresso->setPalette(pal);
    // Browsing and writing are opposites here. Navigation, go-to, audit and print need a request
    // at rest; the patient lookups and the header's choices need one being written. Printing also
    // needs the INCLUIR right, the same one ActImprimir() demands.
    for (QWidget* w : std::initializer_list<QWidget*>{BotaoCodigo, BotaoAuditoria, Button1, Button2, Button3, Button4, CheckBox1}) w->setEnabled(navegando);
    SB2->setEnabled(escrevendo);
    SpeedButton1->setEnabled(escrevendo);
    Printer->setEnabled(navegando && DireitoNaJanela(this, "INCLUIR"));
    for (QWidget* w : std::initializer_list<QWidget*>{w_CCusto, DBLEstoque, w_TipoSolDevProd, w_MotivoDevolucao}) w->setEnabled(escrevendo);
    const double cps = campo("CODIGOINT").toDouble();
    const int tratamento = campo("TRATAMENTO").toInt();
    // This method runs at each field change, so the queries for patient and treatments are made
    // just when those two values differ from the ones on display. A change of treatment alone
    // refills the treatments and leaves the patient's data in place.
    if (cps != m_atendimentoMostrado || tratamento != m_tratamentoMostrado) {
        if (cps != m_atendimentoMostrado) mostraAtendimento(cps);
        preencheTratamentos(cps, tratamento);
        m_atendimentoMostrado = cps;
        m_tratamentoMostrado = tratamento;
    }
    escolhe(w_Tratamento, tratamento == 0 ? QVariant() : QVariant(tratamento));
    // With no patient there is nothing to choose. In browsing, the box stays enabled if a
    // treatment is stored, but the choice handler writes to the row only while the header is being
    // edited.
    w_Tratamento->setEnabled(cps != 0 && (escrevendo || tratamento != 0));
}

// Runs each time the window is shown, not just the first. Rights, lists and the checasaida
// parameter are refreshed, so a window kept hidden does not go on with old values.
void TCad_SolDev::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        m_checaSaida = LeParametro(QStringLiteral("checasaida")).trimmed();
        if (!SGBD()->Almoxa) return;
        // The lists are read again: another window may have changed them.
        preencheListas();
        estado->setAllowed(DireitoNaJanela(this, "INCLUIR"), DireitoNaJanela(this, "ALTERAR"), DireitoNaJanela(this, "EXCLUIR"));
        estado->update();
        // No stay has the code -1, so the comparison in registroMudou() must fail and the
        // patient's data are read again, even for the same request.
        m_atendimentoMostrado = -1;
        registroMudou();
    });
}

// Makes one request current: the given number, or the highest in the table for 0 or less. It
// returns whether a row was found. When none was, SOLDEV1 is left open and empty, so the caller
// chooses what to show next. The details are opened if they were closed; if open, they follow the
// header.
bool TCad_SolDev::MostraSolicitacao(qint64 numero)
{
    if (!SGBD()->Almoxa) return false;
    const auto abre = [this](const QString& filtro) {
        SOLDEV1->close();
        SOLDEV1->setSqlLine(1, filtro);
        SOLDEV1->open();
        return !SOLDEV1->isEmpty();
    };
    bool achou = false;
    if (numero > 0) {
        // A number of the program's own, never typed text.
        achou = abre(QStringLiteral("WHERE NUMERO = ") + QString::number(numero));
    } else {
        achou = abre(QStringLiteral("WHERE NUMERO = ( SELECT MAX( NUMERO ) FROM SOLDEV1 )"));
    }
    for (db::DataSet* ds : {SOLDEV2, SOLDEV3})
        if (!ds->active()) ds->open();
    return achou;
}

// 1 goes to the first request, 2 to the previous, 3 to the next and 4 to the last. Nothing happens
// while the header is being written, since moving would abandon the changes.
void TCad_SolDev::Navega(int tipo)
{
    if (!SGBD()->Almoxa || registro::editando(SOLDEV1)) return;
    if (tipo == 4) {
        MostraSolicitacao(0);
        return;
    }
    // The neighbour that exists, however many numbers are missing between.
    const qint64 desde = tipo == 1 ? -1 : numeroAtual();
    // With requests 10, 12 and 15 and 12 on display, the previous is the greatest below 12, so 10,
    // and the next is the smallest above it, so 15. The first uses the query for the next one,
    // starting from -1.
    const char* sql = tipo == 2 ? "SELECT MAX(NUMERO) FROM SOLDEV1 WHERE NUMERO < :P" : "SELECT MIN(NUMERO) FROM SOLDEV1 WHERE NUMERO > :P";
    const QVariant n = solDevValor(SGBD()->Almoxa, SGBD()->TransAlmoxa, QLatin1String(sql), desde);
    if (n.isNull()) {
        if (tipo == 2) ui::information(QStringLiteral("Você já esta no Primeiro Registro"));
        if (tipo == 3) ui::information(QStringLiteral("Você já esta no Ultimo Registro"));
        return;
    }
    MostraSolicitacao(n.toLongLong());
}

void TCad_SolDev::BotaoCodigoClick()
{
    if (!SGBD()->Almoxa || registro::editando(SOLDEV1)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto) return;
    bool ok = false;
    // The text must be a positive whole number. Since the filter in MostraSolicitacao() is built
    // from the converted number, what was typed never becomes part of the SQL.
    const qint64 n = texto->trimmed().toLongLong(&ok);
    if (!ok || n <= 0) return;
    if (MostraSolicitacao(n)) return;
    ui::warning(QStringLiteral("Registro não Encontrado!"));
    // The failed search left the header empty, so the highest request is shown in its place.
    MostraSolicitacao(0);
}

// Shows who created and who last changed the request on display, from the values in its row. A
// request still being inserted gives 0 in numeroAtual() and shows nothing.
void TCad_SolDev::BotaoAuditoriaClick()
{
    if (!numeroAtual()) return;
    const auto nome = [](const QVariant& codigo) {
        return solDevFatura(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :P"), codigo).toString().trimmed();
    };
    const auto quando = [this](const char* c) { return SOLDEV1->fieldByName(QLatin1String(c))->asDateTime().toString(QStringLiteral("dd/MM/yyyy")); };
    const int criador = SOLDEV1->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    const int alterou = SOLDEV1->fieldByName(QStringLiteral("A_CODIGO1"))->asInteger();
    if (criador == 0) {
        ui::information(QStringLiteral("Responsável pela inclusão:") + nome(criador) + QStringLiteral("\rData da Inclusão:") + quando("DATA1"));
        return;
    }
    ui::information(QStringLiteral("Responsável pela inclusão:") + nome(criador) + QStringLiteral("\rData da Inclusão.:") + quando("DATA1") +
                    QStringLiteral("\rResponsável pela Ult. Alteração:") + (alterou ? nome(alterou) : QString()) + QStringLiteral("\rData da Alteração:") +
                    quando("DATA2"));
}

// Starts a new request. append() runs beforeInsert and onNewRecord, which check the right again
// and fill in the defaults. The details closed here are opened again by ActGravar() or
// ActCancelar().
void TCad_SolDev::ActIncluir()
{
    ExigeDireito(this, "INCLUIR");
    if (!SGBD()->Almoxa || registro::editando(SOLDEV1)) return;
    m_perguntou = false;
    SOLDEV1->append();
    // A new request has no items yet: the previous request's are not shown.
    SOLDEV2->close();
    SOLDEV3->close();
    // The focus goes to the first thing still missing: the patient where patients are used; the
    // items if the user's ini already gives the cost centre; otherwise the cost centre.
    if (!m_semAtendimento)
        w_Paciente->setFocus();
    else if (!solDevIni(Arquivos::IniUsuario, "ccusto").isEmpty())
        DbGrid1->setFocus();
    else
        DBEdit9->setFocus();
}

// Opens the stored request for changes. A printed one is refused here with its own message; a
// closed one, or one of another user, is dealt with by exigeLiberado(), which beforeEdit calls.
void TCad_SolDev::ActEditar()
{
    ExigeDireito(this, "ALTERAR");
    if (!SGBD()->Almoxa) return;
    const qint64 numero = numeroAtual();
    if (!numero || registro::editando(SOLDEV1)) return;
    // The print mark is queried from the database, since the row on display may have been read
    // before someone printed the request.
    if (devolucao::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numero).impresso == QLatin1String("S")) {
        ui::information(QStringLiteral("impossivel alterar a solicitação já impressa"));
        return;
    }
    // Forgetting the earlier answer makes each new edit of another user's request ask again.
    m_perguntou = false;
    SOLDEV1->edit();
    if (SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat() != 0)
        w_Paciente->setFocus();
    else
        w_Data->setFocus();
}

// Deletes the stored request after a confirmation. remove() sets off beforeDelete, which checks
// again and takes the items and kits, and afterDelete, which commits. The highest remaining
// request is shown afterwards.
void TCad_SolDev::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    if (!SGBD()->Almoxa) return;
    const qint64 numero = numeroAtual();
    if (!numero || registro::editando(SOLDEV1)) return;
    if (devolucao::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, numero).impresso == QLatin1String("S")) {
        ui::information(QStringLiteral("impossivel deletar a solicitação já impressa"));
        return;
    }
    if (!ui::confirm(QStringLiteral("Deseja apagar o Registro?"))) return;
    m_perguntou = false;
    SOLDEV1->remove();
    MostraSolicitacao(0);
}

// Saves the header. It is called by the button, on entering the grids, before the first item is
// inserted and before printing, so it returns quietly when nothing is being written. beforePost
// and afterPost do the final checks and the commit.
void TCad_SolDev::ActGravar()
{
    if (!SGBD()->Almoxa || !registro::editando(SOLDEV1)) return;
    ExigeDireitoDeGravar(this, *SOLDEV1);
    // The focus is moved to the treatment before the abort, which leaves the request in editing so
    // the user can choose one and save again.
    if (pedido::saidaExigeTratamento() && codigoPla() > 2 && SOLDEV1->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger() == 0) {
        ui::error(QStringLiteral("É obrigatório a escolha de um tratamento para paciente internado."));
        w_Tratamento->setFocus();
        db::abort();
    }
    regra::poe(SOLDEV1, "HORA", QDateTime(QDate(1899, 12, 30), QTime::currentTime()));
    // State and number must be taken before confirm(), which ends the insert or edit. Afterwards a
    // new request could no longer be told from a changed one.
    const bool novo = SOLDEV1->state() == db::State::Insert;
    const qint64 numero = numeroAtual();
    estado->confirm();
    // A new request shows the row its insert made; a changed one is read again.
    if (!novo) MostraSolicitacao(numero);
    // The details are reopened so that they read the rows of the request as now stored.
    // ActIncluir() had closed them, and for a new request the number is known just now.
    for (db::DataSet* ds : {SOLDEV2, SOLDEV3}) {
        ds->close();
        ds->open();
    }
}

// Cancels in steps. With the focus in a grid whose row is being written, that row alone is dropped
// and the header stays in editing. Otherwise the detail rows are cancelled first and then the
// header, on which they depend.
void TCad_SolDev::ActCancelar()
{
    if (!SGBD()->Almoxa) return;
    QWidget* foco = focusWidget();
    // While a cell is being edited the focus is on an editor inside the grid, not on the grid
    // itself, hence the test for a descendant.
    const bool naGradeItens = foco && (foco == DbGrid1 || DbGrid1->isAncestorOf(foco));
    const bool naGradeKits = foco && (foco == DBGrid2 || DBGrid2->isAncestorOf(foco));
    if (naGradeItens && registro::editando(SOLDEV2)) {
        SOLDEV2->cancel();
        return;
    }
    if (naGradeKits && registro::editando(SOLDEV3)) {
        SOLDEV3->cancel();
        return;
    }
    for (db::DataSet* ds : {SOLDEV3, SOLDEV2})
        if (registro::editando(ds)) ds->cancel();
    m_perguntou = false;
    if (registro::editando(SOLDEV1)) SOLDEV1->cancel();
    // Cancelling a new request may leave no stored request on display, and the highest one is then
    // shown.
    if (!numeroAtual()) MostraSolicitacao(0);
    for (db::DataSet* ds : {SOLDEV2, SOLDEV3})
        if (!ds->active()) ds->open();
}

// Stores what is pending, locks the request at its first print and prints it. A reprint finds the
// lock already set and goes straight to the report.
void TCad_SolDev::ActImprimir()
{
    ExigeDireito(this, "INCLUIR");
    if (!SGBD()->Almoxa) return;
    // The button stays off while the print runs, and comes back whatever stops it.
    Printer->setEnabled(false);
    // The destructor enables the button on each way out, the early returns and an exception from a
    // rule included.
    struct Volta {
        QPushButton* b;
        ~Volta() { b->setEnabled(true); }
    } volta{Printer};
    TSGBD& s = *SGBD();
    // An item half typed is stored if it has a product and dropped if not, and the kits are
    // treated alike. Without this the report, which gets just the number of the request, could
    // miss a row visible on the screen.
    if (registro::editando(SOLDEV2)) {
        if (SOLDEV2->fieldByName(QStringLiteral("CODIGO"))->asInteger() > 0)
            SOLDEV2->post();
        else
            SOLDEV2->cancel();
    }
    if (registro::editando(SOLDEV3)) SOLDEV3->fieldByName(QStringLiteral("KIT"))->asInteger() > 0 ? SOLDEV3->post() : SOLDEV3->cancel();
    if (registro::editando(SOLDEV1)) ActGravar();
    const qint64 numero = numeroAtual();
    if (!numero) {
        ui::warning(QStringLiteral("Não há solicitação de devolução para imprimir."));
        return;
    }
    if (devolucao::linhas(*s.Almoxa, *s.TransAlmoxa, numero) == 0) {
        ui::warning(QStringLiteral("Pedido sem nenhum Item de Mat/Medicamento ou \rKit de Mat/Med. Impossível Imprimir"));
        return;
    }
    // The first print locks the request, once; the lock of the stored request decides whether it may.
    if (devolucao::situacao(*s.Almoxa, *s.TransAlmoxa, numero).impresso != QLatin1String("S")) {
        // An answer given earlier must not cover the print, so the question about another user's
        // request is put afresh. Clearing the flag again afterwards keeps a "Yes" to printing from
        // covering a later change.
        m_perguntou = false;
        exigeLiberado();
        m_perguntou = false;
        // The mark is committed before the report is made, so other workstations find the request
        // locked as soon as it can be on paper. Reading the request again brings up the "Impresso"
        // label.
        devolucao::marcaImpresso(*s.Almoxa, *s.TransAlmoxa, numero, solDevUsuario());
        s.TransAlmoxa->commitRetaining();
        MostraSolicitacao(numero);
    }
    if (!RelSOLDEV) RelSOLDEV = new TRelSOLDEV(this);
    RelSOLDEV->Filtra(numero);
    mostraImpressao(RelSOLDEV->Documento(), CheckBox1->isChecked());
}

// An empty document prints nothing. When saida is set it receives the document and the usual
// output is skipped; direto is the state of CheckBox1 and is passed on unchanged.
void TCad_SolDev::mostraImpressao(const report::Document& doc, bool direto)
{
    if (doc.pages.empty()) return;
    if (saida) {
        saida(doc, direto);
        return;
    }
    registro::mostraImpressao(doc, direto);
}

// Chooses the patient's stay from the lookup. If the request is at rest, edit() comes first, so
// rights and lock are tested before the user spends time choosing. The value then passes the rule
// on CODIGOINT; closing the lookup without a choice changes nothing.
void TCad_SolDev::SB2Click()
{
    ExigeDireito(this, SOLDEV1->state() == db::State::Insert ? "INCLUIR" : "ALTERAR");
    if (!SGBD()->Almoxa) return;
    if (registro::navegando(SOLDEV1)) SOLDEV1->edit();
    const qint64 cps = registro::escolheAtendimento();
    if (cps > 0) SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->setValue(static_cast<double>(cps));
}

void TCad_SolDev::SpeedButton1Click()
{
    ExigeDireito(this, SOLDEV1->state() == db::State::Insert ? "INCLUIR" : "ALTERAR");
    if (!SGBD()->Almoxa) return;
    if (!m_ocupLeito) m_ocupLeito = new TOcupLeito(this);
    // The window is kept between uses, so the previous choice is cleared. Otherwise closing it
    // without choosing would put the last patient into this request.
    m_ocupLeito->Codigocps = 0;
    m_ocupLeito->exec();
    if (m_ocupLeito->Codigocps > 0 && registro::editando(SOLDEV1))
        SOLDEV1->fieldByName(QStringLiteral("CODIGOINT"))->setValue(static_cast<double>(m_ocupLeito->Codigocps));
}

// Works on the product of the current item and writes nothing to the request, so it needs no right
// and no editing state.
void TCad_SolDev::SpeedButton23Click()
{
    if (!registro::temLinha(SOLDEV2) || SOLDEV2->fieldByName(QStringLiteral("CODIGO"))->asInteger() <= 0) {
        ui::information(QStringLiteral("Escolha na lista o item de que quer ver os genéricos."));
        return;
    }
    if (!m_generico) m_generico = new TGenerico(this);
    m_generico->setProduto(SOLDEV2->fieldByName(QStringLiteral("CODIGO"))->asInteger());
    m_generico->exec();
}

// Opens the product lookup and puts the choice in the current item. tecla is the key that led
// here, 0 when there was none. With tipof1estoque set to CCUSTO and no key, the cost-centre lookup
// is used; a letter or F1 leads to the general one.
void TCad_SolDev::buscaProduto(int tecla, const QString& primeira)
{
    exigeDireitoItens();
    int codigo = 0;
    if (solDevIni(Arquivos::IniConfig, "tipof1estoque").compare(QLatin1String("CCUSTO"), Qt::CaseInsensitive) == 0 && tecla == 0) {
        if (!m_consultaMatMedCC) m_consultaMatMedCC = new TConsultaMatMedCC(this);
        if (m_consultaMatMedCC->ShowModal() == 1) codigo = m_consultaMatMedCC->Numero();
    } else {
        if (!m_consultaMatMed) m_consultaMatMed = new TConsultaMatMed(this);
        // A letter typed in the grid becomes the start of the search. F1 is a command and not
        // text, so it opens the lookup blank, which also clears the letter of the previous use.
        m_consultaMatMed->TeclaInicial = tecla == Qt::Key_F1 || tecla == 0 ? QString() : primeira;
        if (m_consultaMatMed->ShowModalParts() == 1) codigo = m_consultaMatMed->CodigoMM();
    }
    if (codigo > 0) registro::poeNaLinha(SOLDEV2, "CODIGO", codigo);
}

// Lets the user pick batch and expiry from those known for the product. Without a product there is
// nothing to list, and the method returns silently.
void TCad_SolDev::EscolheLote()
{
    // A row just being inserted may not count as a line yet, so an item in editing is accepted
    // too.
    if (!registro::temLinha(SOLDEV2) && !registro::editando(SOLDEV2)) return;
    const int produto = SOLDEV2->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    if (produto <= 0) return;
    if (!SelecionaLoteValidade) SelecionaLoteValidade = new TSelecionaLoteValidade(this);
    SelecionaLoteValidade->Produto = produto;
    SelecionaLoteValidade->Estoque = estoqueFarmacia();
    SelecionaLoteValidade->PanelTopo->setText(SOLDEV2->fieldByName(QStringLiteral("NOME"))->asString().trimmed());
    if (SelecionaLoteValidade->ShowModal() != 1) return;
    const QString lote = SelecionaLoteValidade->LoteValidadeLOTE().trimmed();
    const QDate validade = SelecionaLoteValidade->LoteValidadeVALIDADE();
    // Editing starts after the choice, so closing the window leaves the item untouched. Batch and
    // expiry are set separately, each through its own rule, and one that is missing does not erase
    // the value in the row.
    if (registro::navegando(SOLDEV2)) SOLDEV2->edit();
    if (!lote.isEmpty()) SOLDEV2->fieldByName(QStringLiteral("LOTE"))->setValue(lote);
    if (validade.isValid()) SOLDEV2->fieldByName(QStringLiteral("VALIDADE"))->setValue(QDateTime(validade, QTime(0, 0)));
}

// Returns true when the key was used and the grid must not handle it. The order of the tests
// decides which keys work in the batch column: Insert and F4 come before the batch test and work
// there, F1 and the letters come after it.
bool TCad_SolDev::teclaItens(QKeyEvent* e)
{
    const int k = e->key();
    const QModelIndex atual = DbGrid1->currentIndex();
    db::Field* f = atual.isValid() ? DbGrid1->dataModel()->columnField(atual.column()) : nullptr;
    const bool noLote = f && f->fieldName() == QLatin1String("LOTE");
    if (k == Qt::Key_Insert && e->modifiers() == Qt::NoModifier && !registro::editando(SOLDEV2)) return registro::tomaTecla([this] { KitComoItens(); });
    if (k == Qt::Key_F4) return registro::tomaTecla([this] { codigoPublico(); });
    // Batches may contain letters. Going on from here would open the product lookup in the middle
    // of typing one.
    if (noLote) return false;
    if (k == Qt::Key_F1) return registro::tomaTecla([this] { buscaProduto(Qt::Key_F1, QString()); });
    // Shift is allowed, Ctrl and Alt are not, so shortcuts such as Ctrl+N keep working. The letter
    // is rebuilt from the key code and is a capital with or without Shift: Qt::Key_C gives 'A' +
    // 2, which is "C".
    if (k >= Qt::Key_A && k <= Qt::Key_Z && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return registro::tomaTecla([this, k] { buscaProduto(k, QString(QChar(u'A' + (k - Qt::Key_A)))); });
    return false;
}

// Finds the product by its public code and puts it in the item as the lookup would. A code that
// leads to no product ends without a message and without a change.
void TCad_SolDev::codigoPublico()
{
    exigeDireitoItens();
    const std::optional<QString> codigo = ui::inputBox(QStringLiteral("Cód Público"), QStringLiteral("Código"), QString());
    if (!codigo || codigo->trimmed().isEmpty()) return;
    const int produto = pedido::produtoPorCodigoPublico(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, *codigo);
    if (produto > 0) registro::poeNaLinha(SOLDEV2, "CODIGO", produto);
}

bool TCad_SolDev::teclaKits(QKeyEvent* e)
{
    // Space opens the kit lookup as F1 does (the grid's own key), on the
    // column the grid's keys act on: a grid without kits stands on the kit.
    db::Field* f = DBGrid2->dataModel()->columnField(DBGrid2->keyColumn());
    if (!f || f->fieldName() != QLatin1String("KIT")) return false;
    if (e->key() == Qt::Key_Space) return registro::tomaTecla([this, e] { buscaKit(e->key(), QString()); });
    return false;
}

// Both arguments are ignored: whatever key opened it, the kit search starts blank. The initial
// text is cleared because the window is kept and shared with KitComoItens().
void TCad_SolDev::buscaKit(int, const QString&)
{
    exigeDireitoItens();
    if (!m_consultaKits) m_consultaKits = new TConsultaKits(this);
    m_consultaKits->Label3->setText(QStringLiteral("Kits"));
    m_consultaKits->TeclaInicial.clear();
    if (m_consultaKits->ShowModalParts() == 1 && m_consultaKits->Pacote() > 0) registro::poeNaLinha(SOLDEV3, "KIT", m_consultaKits->Pacote());
}

// Writes a kit out as separate products in SOLDEV2 instead of adding a kit row to SOLDEV3, so that
// each product can then be changed or removed by itself.
void TCad_SolDev::KitComoItens()
{
    exigeDireitoItens();
    if (!SGBD()->Almoxa) return;
    if (!m_consultaKits) m_consultaKits = new TConsultaKits(this);
    m_consultaKits->Label3->setText(QStringLiteral("Kits"));
    if (m_consultaKits->ShowKits() != 1 || m_consultaKits->Pacote() <= 0) return;
    // The quantity of the lookup, as a byte: 256 writes nothing, 257 once.
    const int vezes = m_consultaKits->edKit->value() % 256;
    if (vezes == 0) return;
    db::Query conteudo(SGBD()->Fatura, SGBD()->TransFatura);
    conteudo.setSql(QStringLiteral("SELECT CODIGO, QUANTIDADE FROM PACOTE2 WHERE PACOTE = :PACOTE ORDER BY CODIGO"));
    conteudo.setParam(QStringLiteral("PACOTE"), m_consultaKits->Pacote());
    conteudo.open();
    // Every item passes the item rules; a refusal stops, the items already written stay.
    const db::ControlsHeld libera(*SOLDEV2);
    for (int i = 0; i < vezes; ++i)
        for (conteudo.first(); !conteudo.eof(); conteudo.next()) {
            // The kit is written once for each time asked, without adding up equal products: a kit
            // of 2 products taken 3 times gives 6 rows. The code goes in before the quantity,
            // because the quantity rule tests the balance of the product already in the row.
            SOLDEV2->append();
            SOLDEV2->fieldByName(QStringLiteral("CODIGO"))->setValue(conteudo.field(0)->asInteger());
            SOLDEV2->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(conteudo.field(1)->asFloat());
            SOLDEV2->post();
        }
}

// Sorts the items by the column clicked. It is refused while an item is being written, because the
// dataset must be closed and the row in progress would be lost.
void TCad_SolDev::ordenaItens(int coluna)
{
    if (!SOLDEV2->active() || registro::editando(SOLDEV2)) return;
    db::Field* f = DbGrid1->dataModel()->columnField(coluna);
    if (!f) return;
    const QString c = f->fieldName().toUpper();
    // The columns SOLDEV2 does not hold sort by the table they come from.
    QString ordem;
    if (c == QLatin1String("A_NOME") || c == QLatin1String("SALDO") || c == QLatin1String("ANTIBIOTICO") || c == QLatin1String("CONTROLADO"))
        ordem = QStringLiteral("ORDER BY Produtos.") + c;
    else if (c == QLatin1String("NOME"))
        ordem = QStringLiteral("ORDER BY Medidas.NOME");
    else
        ordem = QStringLiteral("ORDER BY SOLDEV2.") + c;
    m_itensAsc = !m_itensAsc;
    SOLDEV2->close();
    SOLDEV2->setSqlLine(3, ordem);
    SOLDEV2->setSqlLine(4, m_itensAsc ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    SOLDEV2->open();
}

void TCad_SolDev::ordenaKits(int coluna)
{
    if (!SOLDEV3->active() || registro::editando(SOLDEV3)) return;
    db::Field* f = DBGrid2->dataModel()->columnField(coluna);
    if (!f) return;
    m_kitsAsc = !m_kitsAsc;
    SOLDEV3->close();
    SOLDEV3->setSqlLine(2, QStringLiteral("ORDER BY ") + f->fieldName().toUpper());
    SOLDEV3->setSqlLine(3, m_kitsAsc ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    SOLDEV3->open();
}

// Closes the kit contents and opens them again just when their tab is visible and a kit is
// current. Moving through the kits on another tab thus costs no query, and a change of tab brings
// the contents up to date.
void TCad_SolDev::abreConteudoKit()
{
    PV31->close();
    if (PageControl1->currentWidget() == m_ui->Tela3 && registro::temLinha(SOLDEV3) && SGBD()->Fatura) PV31->open();
}

// Handles keys and focus for the header boxes registered in ligaControles(). Returning true
// swallows the event; whatever is not treated goes on to the base class.
bool TCad_SolDev::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && o == w_Data && registro::editando(SOLDEV1)) {
        // A return dated before the admission: said, and back to the date;
        // unless the user is leaving for "Cancelar", which drops the return.
        QTimer::singleShot(0, this, ui::guarded([this] {
            // The check is postponed to the next turn of the event loop because during FocusOut
            // the new focus is not settled yet, and the test for the cancel button depends on it.
            // The request may also have been saved or cancelled in the meantime, hence the second
            // editing test.
            if (QApplication::focusWidget() == NaoConfirmar || !registro::editando(SOLDEV1)) return;
            const QDate data = SOLDEV1->fieldByName(QStringLiteral("DATA"))->asDateTime().date();
            const QDate adm = admissao();
            if (!data.isValid() || !adm.isValid() || adm <= data) return;
            ui::warning(QStringLiteral("Não é possivel solicitar devolução em data inferior a internação"));
            w_Data->setFocus();
        }));
    } else if (e->type() == QEvent::FocusOut && o == w_MotivoDevolucao && m_semAtendimento) {
        // Where patients are not used, the reason is the last box of the header and the items come
        // next. The move waits for the current focus change to finish, or that change would
        // override it.
        QTimer::singleShot(0, DbGrid1, [this] { DbGrid1->setFocus(); });
    } else if (e->type() == QEvent::MouseButtonPress && o == DBCheckBox1) {
        const double nota = registro::temLinha(SOLDEV1) ? SOLDEV1->fieldByName(QStringLiteral("NOTADEVOLUCAO"))->asFloat() : 0;
        // The press puts the number of the return note in the tooltip, or clears it when the
        // request has none, so a note of another request does not linger there.
        DBCheckBox1->setToolTip(nota != 0 ? QStringLiteral("Nota de Devolução: ") + devolucao::numeroCurto(nota) : QString());
        return true;   // the mark is the stock's: a click never changes it
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1 && o == DBEdit9 && registro::editando(SOLDEV1)) {
            ui::runGuarded([this] {
                if (!m_consultaAlmoxa) m_consultaAlmoxa = new TConsultaAlmoxa(this);
                m_consultaAlmoxa->Label3->setText(QStringLiteral("CCUSTO"));
                if (m_consultaAlmoxa->ShowModalParts() == 1 && m_consultaAlmoxa->CCUSTO() > 0)
                    SOLDEV1->fieldByName(QStringLiteral("CCUSTO"))->setValue(m_consultaAlmoxa->CCUSTO());
            });
            return true;
        }
        // F1 on the patient follows the state of the button, so the lookup opens by key under the
        // same conditions as by mouse.
        if (k->key() == Qt::Key_F1 && o == w_Paciente && SB2->isEnabled()) {
            ui::runGuarded([this] { SB2Click(); });
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier) && (o == w_Tratamento || o == w_MotivoDevolucao) &&
            registro::editando(SOLDEV1)) {
            // Ctrl+Delete empties the field itself, and the repaint that follows puts the box on
            // its blank entry.
            ui::runGuarded([this, o] { SOLDEV1->fieldByName(o == w_Tratamento ? QStringLiteral("TRATAMENTO") : QStringLiteral("MOTIVO"))->clear(); });
            registroMudou();
            return true;
        }
        // Enter goes to the next box of the header.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o != DbGrid1 && o != DBGrid2) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
