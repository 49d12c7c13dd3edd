/*
 * Drives the main window of a hospital desktop program from start to exit. Construction installs
 * the session hooks, builds the menu and starts the timers; the first showing opens the company
 * data and queues the login. An accepted login runs ConfiguraSessao, which writes the session row,
 * loads the rights and starts a thread that reads the menu profile, applied later on the window
 * thread. Menu items and most shortcut buttons meet in ExecutaItemMenu, which checks the right
 * again before it opens a child window or a dialog. The key in xxLogUsuario ties login to exit:
 * EncerraSessao writes the exit time once, whichever way out comes first.
 */
#include "shell/xPrincipal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QCloseEvent>
#include <QtCore/QEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <algorithm>

#include "administration/AlteraSenha.h"
#include "administration/AtualizarDados.h"
#include "data/Acessos.h"
#include "data/AtualizaBanco.h"
#include "core/Formatacao.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosMatMed.h"
#include "data/DadosPacientes.h"
#include "data/DadosProfissionais.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "shell/MenuPrincipal.h"
#include "shell/Predefinicoes.h"
#include "platform/ui/DialogoProprio.h"
#include "shell/Senha.h"
#include "shell/SenhaPapel.h"
#include "shell/Splash.h"
#include "data/Parametros.h"
#include "data/UtilJanelas.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/os/Workstation.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/LiveControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Termination.h"
#include "platform/ui/WindowRegistry.h"
#include "ui_xPrincipal.h"

namespace {
// Goes back to null by itself when the window is destroyed, so Principal() returns null after that
// and not a stale pointer. It does not own the window.
QPointer<TPrincipal> instancia;

// The parent owns the label. The object name is what findChild and style sheets go by.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto = QString())
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// A child widget does not paint its Window colour unless autoFillBackground is on, so the palette
// alone would change nothing visible.
void fundo(QWidget* w, const QColor& cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Dereferences without a test: callers must run after the data modules exist.
db::DataSet& principalVendedor() { return *DadosUsuarios()->Vendedor; }

// A closed or empty dataset gives an empty string. The comparisons made with the result rely on
// this: without a row, BARRAPROG differs from "N" and the bar shows, while SOLICITASENHA is not
// "S" and no password change is demanded.
QString campo(db::Query& ds, const char* nome)
{
    if (!ds.active() || ds.isEmpty()) return QString();
    return ds.fieldByName(QLatin1String(nome))->asString();
}

// Runs fn; every failure is ignored. For the steps whose failure must not
// stop the session (the user row, the session row, the leaving steps).
template <class F>
bool ignorandoFalhas(const char* onde, F&& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        // The failure leaves a trace in the log under the caller's name. The false result lets a
        // caller tidy up afterwards, as EncerraSessao does with its half-edited dataset.
        os::logSwallowed(onde);
        return false;
    }
}

// Temporarily hooks the dataset's after-post handler.
class GanchoAposGravar {
public:
    GanchoAposGravar(db::DataSet& ds, std::function<void(db::DataSet&)> antes) : m_ds(ds)
    {
        // The lambda reads m_anterior when a post happens, by which time replace has returned and
        // filled it. It holds this, so the object must stay where it was built for as long as the
        // hook is in place.
        m_anterior = m_ds.afterPost.replace([this, antes = std::move(antes)](db::DataSet& d) {
            antes(d);
            if (m_anterior) m_anterior(d);
        });
    }
    // Puts back the handler found at construction. Two hooks on the same dataset must therefore
    // end in the reverse order of their creation, or the older handler would be lost.
    ~GanchoAposGravar() { (void)m_ds.afterPost.replace(m_anterior); }

private:
    db::DataSet& m_ds;
    // The handler that was in place before; it may be empty, hence the test before it is called.
    std::function<void(db::DataSet&)> m_anterior;
};

// The login window of the run: a new one for each login.
bool loginPadrao(TPrincipal& principal)
{
    auto* senha = new TSenha(&principal);
    const bool aceito = senha->exec() == QDialog::Accepted;
    // The main window is the parent, so without this each login would leave one more closed login
    // window alive until the program ends.
    senha->deleteLater();
    return aceito;
}

}  // namespace

TPrincipal::TPrincipal(QWidget* parent) : ui::MainFrame(parent), m_ui(std::make_unique<Ui::Principal>())
{
    // A new main window starts without a session.
    UsuarioEmUso.clear();
    SuperServer = false;
    Terminando = false;
    // What the lower floors ask of the main window.
    Sessao().TituloPrincipal = [this] { return LabelTopo ? LabelTopo->text() : QString(); };
    Sessao().RastroCodigo = [this](const QString& passo) { MostraAuditoriaCodigo(passo); };
    // The logged-in user confirms with his own password: the login window
    // names him and asks nothing else.
    Sessao().Reautentica = [this] {
        TSenha senha;
        // The code is kept as text; toInt gives 0 when nobody is logged in.
        senha.UsuarioFixo = UsuarioEmUso.trimmed().toInt();
        return senha.exec() != QDialog::Rejected;
    };
    // The signature confirmation proposes the logged-in user itself.
    Sessao().ConfirmaAssinatura = [](int) {
        TSenhaPapel confirma(QApplication::activeWindow());
        // The caller gets the code of the user who confirmed, or 0 when the dialog was not
        // accepted.
        return confirma.exec() == QDialog::Accepted ? confirma.UsuarioCODIGO() : 0;
    };
    // The login is a replaceable function. FormPaint treats an empty one like a refused login.
    ExecutaLogin = loginPadrao;
    // Both are created on first use and kept, owned by the main window.
    // The change demanded at login is modal: nothing of the program takes
    // input until it closes.
    MostraAlteraSenha = [](TPrincipal& p) {
        auto* janela = ui::dialogoProprio<TAlteraSenha>(&p);
        janela->exec();
    };
    MostraAtualizarDados = [](TPrincipal& p) {
        auto* janela = ui::dialogoProprio<TAtualizarDados>(&p);
        janela->exec();
    };
    AtualizaBancoDaSessao = [](TPrincipal&) { core::AtualizaBancoDaSessao(); };
    // Record windows ask for the right of the program they were opened under.
    LigaDireitosDasJanelas();
    // FormCreate colours, hides and relabels widgets through the member pointers that
    // criaComponentes fills, so these two calls cannot change places.
    criaComponentes();
    FormCreate();
    // Both watch the session from the window's creation to the end of the run.
    ChecaMensagem = new QTimer(this);
    ChecaMensagem->setObjectName(QStringLiteral("ChecaMensagem"));
    // In milliseconds: the messages are looked up every ten minutes, besides the lookup made at
    // login.
    ChecaMensagem->setInterval(600000);
    connect(ChecaMensagem, &QTimer::timeout, this, ui::guarded([this] { BuscaMensagem(); }));
    ChecaMensagem->start();
    TimerInatividade = new QTimer(this);
    TimerInatividade->setObjectName(QStringLiteral("TimerInatividade"));
    // One tick a second, so that the countdown in the status bar falls second by second.
    TimerInatividade->setInterval(1000);
    connect(TimerInatividade, &QTimer::timeout, this,
            ui::guarded([this] { TimerInatividadeTimer(QDateTime::currentDateTime()); }));
    TimerInatividade->start();
    // Installed on the application and not on this window, so that input in dialogs and other
    // windows also counts as activity.
    qApp->installEventFilter(this);
    // However the program ends (a fatal database error, the inactivity end),
    // the session gets its exit time.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { EncerraSessao(); });
}

TPrincipal::~TPrincipal()
{
    // The thread is a child of this window, and Qt aborts the program when a QThread is destroyed
    // while still running. Waiting here lets it finish first.
    if (m_perfilThread) m_perfilThread->wait();
    m_perfilLido.reset();
    // Does nothing when the exit question or aboutToQuit has already written the exit time,
    // because xxLogUsuario is 0 by then.
    EncerraSessao();
    // Withdraws the cache pointer only if it still points at this window's own member; one that
    // has been set to another object since is left alone.
    if (cacheParametros() == &Parametros) setCacheParametros(nullptr);
    UsuarioEmUso.clear();
    SuperServer = false;
    Terminando = false;
    NomeAplicativo.clear();
    // Some of these hooks captured this window. Left in place, they would be called on a destroyed
    // object.
    Sessao().TituloPrincipal = nullptr;
    Sessao().RastroCodigo = nullptr;
    Sessao().Reautentica = nullptr;
    Sessao().ConfirmaAssinatura = nullptr;
}

void TPrincipal::criaComponentes()
{
    m_ui->setupUi(this);
    // The form draws the area of the child windows beside the start panel
    // that covers it until the first window opens.
    useMdiArea(m_ui->AreaJanelas);
    // With the last window closed, the start panel and the program's own
    // title come back.
    m_tituloInicial = m_ui->LabelTopo->text();
    // The title is read from the member when the last window closes, not when the connection is
    // made, so the text that FormShow puts there later, with the company's name, is the one
    // restored.
    connect(this, &ui::MainFrame::lastChildClosed, this, [this] {
        PanelPrincipal->show();
        LabelTopo->setText(m_tituloInicial);
    });
    connect(m_ui->AreaJanelas, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // QMdiArea also emits this signal with null, when no child window is active any more.
        if (!sub || !sub->widget()) return;
        // ExecutaItemMenu fills this table with the title each child window was opened under. A
        // window without an entry leaves the title as it is.
        const auto rotulo = m_rotulosJanelas.constFind(QString::fromLatin1(sub->widget()->metaObject()->className()));
        if (rotulo != m_rotulosJanelas.cend()) LabelTopo->setText(*rotulo);
    });
    // From here on the members are plain aliases of the form's widgets. The widgets belong to the
    // window through their Qt parents and must not be deleted through these pointers.
    MenuPrincipal = m_ui->MenuPrincipal;
    Menu_Cadastro = m_ui->Menu_Cadastro;
    Lanamentos1 = m_ui->Lanamentos1;
    Relatrios1 = m_ui->Relatrios1;
    Utilitrios1 = m_ui->Utilitrios1;
    Sobre1 = m_ui->Sobre1;
    Opcao18 = m_ui->Opcao18;
    ExiberEsconderBarradeAtalho1 = m_ui->ExiberEsconderBarradeAtalho1;
    PanelAtalho = m_ui->PanelAtalho;
    Casa = m_ui->Casa;
    LabelTopo = m_ui->LabelTopo;
    Opcao00x = m_ui->Opcao00x;
    OpcaoTabx = m_ui->OpcaoTabx;
    Opcao05x = m_ui->Opcao05x;
    Opcao10x = m_ui->Opcao10x;
    Opcao20x = m_ui->Opcao20x;
    SpeedButton6 = m_ui->SpeedButton6;
    BotaoSMS = m_ui->BotaoSMS;
    BotaoMensagens = m_ui->BotaoMensagens;
    Label3 = m_ui->Label3;
    PanelPrincipal = m_ui->PanelPrincipal;
    PanelTopo1 = m_ui->PanelTopo1;
    LabelRodape = m_ui->LabelRodape;
    Panel1 = m_ui->Panel1;
    SpeedButton7 = m_ui->SpeedButton7;
    BotaoAdmissao = m_ui->BotaoAdmissao;
    BotaoPrescricao = m_ui->BotaoPrescricao;
    BotaoAprazamento = m_ui->BotaoAprazamento;
    BotaoEvolucao = m_ui->BotaoEvolucao;
    BotaoRelAlta = m_ui->BotaoRelAlta;
    w_URL = m_ui->w_URL;
    Label3->hide();
    // These stay hidden until AplicaPerfilMenu finds the matching right, or the user with code 1,
    // and shows them again.
    for (QPushButton* b : {BotaoAdmissao, BotaoPrescricao, BotaoAprazamento, BotaoEvolucao, BotaoRelAlta}) b->hide();

    // Indexes the built menu by object name, which is how ItemMenu finds an item. Actions without
    // a name stay out and cannot be looked up.
    for (QAction* a : menu::montaMenu(MenuPrincipal))
        if (!a->objectName().isEmpty()) m_itensMenu.insert(a->objectName(), a);
    // The open windows, last on the bar: the menu positions of the programs'
    // catalogue and of the users' rights count the five menus before it.
    QMenu* janelas = windowMenu();
    MenuPrincipal->addMenu(janelas);
    // Its items are no programs: none goes into the catalogue.
    const auto semCatalogo = [janelas] {
        janelas->menuAction()->setProperty(PropriedadeTag, -1);
        for (QAction* a : janelas->actions()) a->setProperty(PropriedadeTag, -1);
    };
    semCatalogo();
    // The list of open windows changes while the program runs, so actions added since the last
    // time are marked again just before the menu opens.
    connect(janelas, &QMenu::aboutToShow, this, semCatalogo);
    // ligaMenu and EscondeItensSemJanela both find their actions through m_itensMenu, so the index
    // has to be complete by now.
    ligaMenu();
    ligaUtilitarios();
    EscondeItensSemJanela();

    fundo(PanelPrincipal, Qt::white);
    QFont t = PanelTopo1->font();
    t.setBold(true);
    t.setPointSize(t.pointSize() + 6);
    PanelTopo1->setFont(t);

    // The status bar's items are placed by the status bar itself.
    Label10 = rotulo(w_URL, "Label10", QStringLiteral("Usuário:"));
    w_Usuario = rotulo(w_URL, "w_Usuario");
    w_UsuarioNome = rotulo(w_URL, "w_UsuarioNome");
    w_Arquivos = rotulo(w_URL, "w_Arquivos");
    lblStatusSaida = rotulo(w_URL, "lblStatusSaida");
    lblStatusSaida->setStyleSheet(QStringLiteral("color: red"));
    lblStatusSaida->hide();
    w_Arquivos->hide();
    for (QLabel* l : {Label10, w_Usuario, w_UsuarioNome, w_Arquivos}) m_ui->w_URL->addWidget(l);
    // A permanent widget of a status bar is not covered by temporary messages, so the closing
    // countdown stays readable. It remains hidden until the last minute of inactivity.
    m_ui->w_URL->addPermanentWidget(lblStatusSaida);
}

// Moves the shortcut panel, the status bar and the check mark of the menu item together, so that
// the mark always tells what is on the screen after this call.
void TPrincipal::mostraBarraDeAtalho(bool visivel)
{
    PanelAtalho->setVisible(visivel);
    w_URL->setVisible(visivel);
    ExiberEsconderBarradeAtalho1->setChecked(visivel);
}

// ------------------------------------------------------------------ creation

void TPrincipal::FormCreate()
{
    // No online help pages are published: the help buttons open nothing.
    Arquivos::EnderecoAjudaOnline.clear();
    fundo(PanelAtalho, ui::colorFromNumber(0xB0791C));
    corprincipal = ui::colorFromNumber(0x800000);
    corsecundaria = ui::colorFromNumber(0xF0CAA6);
    fundo(PanelTopo1, corsecundaria);
    NomeAplicativo = QStringLiteral("KORVANTELO");
    NomeEmpresa = QStringLiteral("Tavrolin");
    Arquivos::NomeSistema = QStringLiteral("Vantelo");
    // Starts from the current palette so that only the base colour of the tool tips changes.
    QPalette dica = QToolTip::palette();
    dica.setColor(QPalette::ToolTipBase, ui::colorFromNumber(0xC5E2E2));
    QToolTip::setPalette(dica);
    entrouprontuario = false;

    TraduzDialogos();

    const std::optional<QString> versao = InfoVersao::doPrograma().valor(QStringLiteral("Fileversion"));
    if (versao) LabelRodape->setText(LabelRodape->text() + QStringLiteral(" - Versão: ") + *versao);
    Arquivos::IPEstacao = os::workstationAddress();
    // Without version information this is the bare prefix and the footer label keeps its designed
    // text. GuardaLoginUser stores the string in the session row.
    Arquivos::VersaoSistema = QStringLiteral("Quelvard-") + versao.value_or(QString());
    AplicaLocalidade();

    const std::pair<QToolButton*, const char*> figuras[] = {
        {Casa, "casa.bmp"}, {Opcao00x, "cruz.bmp"}, {OpcaoTabx, "Tabela.bmp"}, {Opcao05x, "Pesquisa.bmp"}};
    // A picture that is not there leaves the button as designed, and each load is guarded by
    // itself, so one that fails does not keep the others from loading. The captures copy the
    // pair's parts because structured bindings cannot be captured by name before C++20.
    for (const auto& [b, arquivo] : figuras)
        if (ExisteFigura(QLatin1String(arquivo))) ui::runGuarded([b = b, arquivo = arquivo] { b->setIcon(FiguraBotao(QLatin1String(arquivo))); });

    // The first database read of the run; a failure goes to the global handler.
    setCacheParametros(&Parametros);
    ui::runGuarded([this] { Parametros.CarregaVetorConfig(); });

    // Decides only how the window looks before the login. ConfiguraSessao decides again once the
    // user's own preference is known.
    if (LeParametro(QStringLiteral("EsconderBarradeAtalho")) == QLatin1String("S")) mostraBarraDeAtalho(false);
}

// ------------------------------------------------------------------ showing

void TPrincipal::showEvent(QShowEvent* event)
{
    ui::MainFrame::showEvent(event);
    // Qt sends a show event each time a hidden window is shown again; the flag keeps the start-up
    // steps to the first one.
    if (m_mostrada) return;
    m_mostrada = true;
    // Guarded separately from the login below: if the company data cannot be read, the login is
    // still queued.
    ui::runGuarded([this] { FormShow(); });
    // The login runs once the window is on the screen, outside the event
    // that shows it. Later activations do not ask again: the toolkit
    // activates the main window after every dialog closes.
    FormActivate();
    // FormActivate has just set Login, the flag FormPaint needs to go on. The delay of zero means
    // the next turn of the event loop.
    QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { FormPaint(); }); });
}

void TPrincipal::FormShow()
{
    ProducaoPorUnidadeAtiva = LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S");
    TDados* d = Dados();
    if (!d) return;
    if (!DadosEmpresa()->Empresas->active()) DadosEmpresa()->Empresas->open();
    const QString cnpj = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("cnpj"))
                                             : QString();
    // A CNPJ in the configuration file picks one company. Without it, the dataset stays open with
    // the SQL it came with, and the first row supplies the name. When no row is found the name is
    // empty and the titles simply end after the fixed text.
    if (!cnpj.isEmpty()) {
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->setSql(QStringLiteral("select FIRST 1 * from EMPRESAS WHERE CNPJ = :CNPJ"));
        DadosEmpresa()->Empresas->setParam(QStringLiteral("CNPJ"), cnpj);
        DadosEmpresa()->Empresas->open();
    }
    const QString apelido = campo(*DadosEmpresa()->Empresas, "APELIDO").trimmed();
    // Replaces the title taken from the form, so that closing the last child window brings back
    // the one with the company's name.
    m_tituloInicial = QStringLiteral("Tavrolin - Sistema de Atendimento ") + apelido;
    LabelTopo->setText(m_tituloInicial);
    setWindowTitle(QStringLiteral("Sistema de Controle Hospitalar ") + apelido);
    if (!DadosUsuarios()->Programa->active()) DadosUsuarios()->Programa->open();

    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS QUANTIDADE FROM CONVENIO"));
    q.open();
    // A COUNT without grouping returns exactly one row, also for an empty table, so the field is
    // read without testing for rows.
    QuantidadeConvenios = q.fieldByName(QStringLiteral("QUANTIDADE"))->asInteger();
}

// Login means that a login is due, and FormPaint uses it up. Loginx means that no session has
// begun yet: it lasts until ConfiguraSessao is past the password and expiry steps, and decides
// whether a cancelled login ends the program.
void TPrincipal::FormActivate()
{
    Login = true;
    Loginx = true;
}

// ------------------------------------------------------------------ login

void TPrincipal::FormPaint()
{
    if (!Login) return;
    // Cleared before the login window opens, because that window runs an event loop of its own and
    // another call to FormPaint from there must not open a second login.
    Login = false;
    TDados* d = Dados();
    if (!d) return;
    if (!DadosUsuarios()->Vendedor->active()) DadosUsuarios()->Vendedor->open();
    // The window state is a set of flags. Adding the maximised flag alone would leave a minimised
    // window minimised, so both flags are cleared first.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    setWindowState(windowState() | Qt::WindowMaximized);

    if (!ExecutaLogin || !ExecutaLogin(*this)) {
        // Without a session there is nothing to return to, so a refused login ends the program.
        // Once Loginx is false, the refusal just leaves the running session as it was.
        if (Loginx) TerminaAplicacao();
        return;
    }
    ConfiguraSessao();
}

// Asks the table with a query of its own, because the Vendedor dataset still holds the row as it
// was fetched before the password window opened. A user who is not found counts as no longer
// asked.
bool TPrincipal::SenhaAindaSolicitada(int codigo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT SOLICITASENHA FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    return !q.isEmpty() && q.field(0)->asString().trimmed() == QLatin1String("S");
}

// Expects Vendedor to stand on the row of the user just accepted. The order carries meaning: the
// password change comes before anything is written, UsuarioEmUso is set before the steps that read
// it, and the rights are loaded before the special permission and the menu profile are asked for.
void TPrincipal::ConfiguraSessao()
{
    // The new user's parameters are read anew.
    EsqueceParametrosSessao();
    TDados& d = *Dados();
    db::DataSet& usuario = principalVendedor();
    const QString medico = campo(usuario, "MEDICO").trimmed();
    // A user without a linked physician gets the text "0", not an empty one.
    d.medicoatualsistema = medico.isEmpty() ? QStringLiteral("0") : medico;

    if (campo(usuario, "SOLICITASENHA") == QLatin1String("S") && MostraAlteraSenha) {
        MostraAlteraSenha(*this);
        // The window may have gone some other way than its own button (closed
        // by another program): the demand is read again from the stored row,
        // and without a new password the session does not begin.
        if (SenhaAindaSolicitada(campo(usuario, "CODIGO").toInt())) {
            ui::warning(QStringLiteral("A troca de senha é obrigatória.\rO sistema será encerrado sem uma nova senha."));
            // Leaves before UsuarioEmUso is set and before the session row is written, so nothing
            // of this login has to be undone.
            TerminaAplicacao();
            return;
        }
    }

    const QString empresaFixa = LeParametroUsuario(QStringLiteral("EmpresaFixa"), QString());
    // A value that is not a number becomes company 0, as toInt gives 0 for it.
    if (!empresaFixa.isEmpty()) d.MudaEmpresa(empresaFixa.trimmed().toInt());

    mostraBarraDeAtalho(campo(usuario, "BARRAPROG") != QLatin1String("N"));

    UsuarioEmUso = campo(usuario, "CODIGO");
    const int codigo = UsuarioEmUso.toInt();
    ignorandoFalhas("TPrincipal::ConfiguraSessao usuario", [] { SGBD()->NomeiaUsuario(); });

    // An empty expiry counts as long past.
    const QDate expira = usuario.fieldByName(QStringLiteral("EXPIRA"))->asDate();
    // The comparison is strict. On 10 March the limit is 25 March: an expiry on 24 March gives the
    // notice, one on 25 March does not. The login goes on whatever is done in the window that
    // follows.
    if (!expira.isValid() || QDate::currentDate().addDays(15) > expira) {
        ui::information(QStringLiteral("Senha vai Expirar me menos de 15 dias"));
        if (MostraAtualizarDados) MostraAtualizarDados(*this);
    }

    // Stamps the user's row with the station and the time of entry. The whole step, commit
    // included, may fail without stopping the login.
    ignorandoFalhas("TPrincipal::ConfiguraSessao", [&] {
        const QDateTime agora = QDateTime::currentDateTime();
        QStringList sql{QStringLiteral("UPDATE USUARIOS SET IPLOCAL = :IPLOCAL, ")};
        // The IP column is part of the statement only when the address is known. The same test
        // guards its parameter below, and both must stay alike, or a parameter would be set that
        // the SQL does not have.
        if (!Arquivos::IPEstacao.isEmpty()) sql << QStringLiteral("IP = :IP, ");
        // The exit date and time of the earlier visit are cleared in the same statement that
        // writes the new entry.
        sql << QStringLiteral("DATAENTRADA = :DATAENTRADA, ") << QStringLiteral("HORAENTRADA = :HORAENTRADA, ")
            << QStringLiteral("DATASAIDA = NULL, HORASAIDA = NULL") << QStringLiteral("WHERE CODIGO = :CODIGO");
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(sql);
        q.setParam(QStringLiteral("IPLOCAL"), Arquivos::IPEstacao);
        if (!Arquivos::IPEstacao.isEmpty()) q.setParam(QStringLiteral("IP"), Arquivos::IPEstacao);
        q.setParam(QStringLiteral("DATAENTRADA"), agora.date());
        q.setParam(QStringLiteral("HORAENTRADA"), agora.time());
        q.setParam(QStringLiteral("CODIGO"), codigo);
        q.execSQL();
        // Makes the stamp permanent but keeps the transaction open, so the datasets that work on
        // the same transaction are not closed.
        SGBD()->TransFatura->commitRetaining();
    });

    GuardaLoginUser(UsuarioEmUso);

    // Reads the row again, as the dialogs and the update above may have changed it, and narrows
    // the dataset to this one user. The later steps, down to MensagemAoUsuario, which edits the
    // row, depend on it standing here.
    usuario.close();
    usuario.setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE CODIGO = :CODIGO ORDER BY A_NOME"));
    usuario.setParam(QStringLiteral("CODIGO"), codigo);
    usuario.open();

    // The general parameter wins over the user's own choice. Otherwise any value but "N" shows the
    // bar, an empty one included.
    if (LeParametro(QStringLiteral("EsconderBarradeAtalho")) == QLatin1String("S"))
        mostraBarraDeAtalho(false);
    else
        mostraBarraDeAtalho(campo(usuario, "BARRAPROG") != QLatin1String("N"));

    // From here on a session exists, and a cancelled login no longer ends the program.
    Loginx = false;

    CarregaAcessos(codigo);
    // A named permission (kind "P"): as a window it would claim menu position 0, 0, 0.
    SuperServer = ChecaAcessoPrograma(QStringLiteral("Modificar Contas Fechadas"), 0, 0, 0, QStringLiteral("P"));

    if (campo(usuario, "INFORME2") == QLatin1String("S")) LembreteAniversariantes();
    LembreteFisioterapia();
    // Starts the reading and returns at once. The reminders below may open dialogs with their own
    // event loop, so the finished profile can reach the menu while one of them is still on the
    // screen.
    IniciaPerfilMenu();
    BuscaMensagem();
    MensagemAoUsuario();
    LembreteProrrogacao();
    MedicosDoDia();
    AvisoCCIH();

    // The electronic-signature service takes the client and the user in the
    // address; the client secret is not put there, where the browser, its
    // history and the servers' logs would keep it. It stays in the company
    // parameter SafeID_clientSecret for the requests made by the program.
    QUrlQuery assinatura;
    assinatura.addQueryItem(QStringLiteral("SafeID_client_id"), LeParametro(QStringLiteral("SafeID_client_id")));
    assinatura.addQueryItem(QStringLiteral("usuario"), UsuarioEmUso);
    // The leading ampersand makes this the continuation of a query string. For user 7 it ends in
    // "usuario=7"; full encoding keeps special characters in the values from breaking the address.
    d.urlAssinaturaEletronica = QLatin1Char('&') + assinatura.toString(QUrl::FullyEncoded);

    Opcao18->setText(QStringLiteral("Pedidos aos Estoques"));
    AtualizaBanco();
    Opcao18->setEnabled(true);
}

void TPrincipal::GuardaLoginUser(const QString& usuario)
{
    // A new login closes the session it replaces.
    EncerraSessao();
    db::DataSet& log = *DadosUsuarios()->LogEntrada;
    ignorandoFalhas("TPrincipal::GuardaLoginUser", [&] {
        // Stays 0 until the row has been posted, and 0 is what EncerraSessao takes as having no
        // session to close.
        qint64 chave = 0;
        // The server gives the key; it is read back from the row written,
        // before the standard handler reopens the dataset.
        GanchoAposGravar gancho(log, [&chave](db::DataSet& ds) {
            chave = ds.fieldByName(QStringLiteral("INDICE"))->asLargeInt();
        });
        // Caught here, inside the outer guard, so that a failed insert still reaches the lines
        // below: the pending row is cancelled, the key is stored and the dataset is closed.
        try {
            if (!log.active()) log.open();
            log.append();
            const QDateTime agora = QDateTime::currentDateTime();
            log.fieldByName(QStringLiteral("USUARIO"))->setValue(usuario.toInt());
            log.fieldByName(QStringLiteral("SISTEMA"))->setValue(Arquivos::NomeSistema);
            log.fieldByName(QStringLiteral("ENTRADA"))->setValue(agora);
            // The exit time starts equal to the entry time, so a session cut off before
            // EncerraSessao runs reads as one of no length and not as one without an end.
            log.fieldByName(QStringLiteral("SAIDA"))->setValue(agora);
            log.fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao);
            log.fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema);
            log.post();
        } catch (...) {
            os::logSwallowed("TPrincipal::GuardaLoginUser");
            ignorandoFalhas("TPrincipal::GuardaLoginUser", [&] { log.cancel(); });
        }
        xxLogUsuario = chave;
        log.close();
    });
}

// Called for a new login, the inactivity end, the confirmed exit, the application's end and the
// destructor. The key reset at the end turns every call after the first into nothing until
// GuardaLoginUser sets a new key.
void TPrincipal::EncerraSessao()
{
    if (xxLogUsuario == 0 || !Dados()) return;
    db::DataSet& log = *DadosUsuarios()->LogEntrada;
    const bool gravado = ignorandoFalhas("TPrincipal::EncerraSessao", [&] {
        log.close();
        // Puts a condition on the key into the dataset's SQL, so that the one row of this session
        // is opened for editing. If the row is gone, nothing is written.
        log.setSqlLine(1, QStringLiteral("WHERE INDICE = :INDICE"));
        log.setParam(QStringLiteral("INDICE"), xxLogUsuario);
        log.open();
        if (!log.isEmpty()) {
            log.edit();
            log.fieldByName(QStringLiteral("SAIDA"))->setValue(QDateTime::currentDateTime());
            log.post();
        }
        log.close();
    });
    // A failure may leave the dataset in the middle of an edit. The tidying has a guard of its own
    // because cancelling can fail as well.
    if (!gravado) ignorandoFalhas("TPrincipal::EncerraSessao", [&] {
        log.cancel();
        log.close();
    });
    // Once: the program's end must not write it again after the exit question did.
    xxLogUsuario = 0;
}

// ------------------------------------------------------------------ leaving

void TPrincipal::closeEvent(QCloseEvent* event)
{
    bool fecha = true;
    // When the question itself fails, the window closes: an error must not lock the user inside
    // the program.
    if (!ui::runGuarded([&] { fecha = FormCloseQuery(); })) fecha = true;
    if (!fecha) {
        event->ignore();
        return;
    }
    ui::MainFrame::closeEvent(event);
}

bool TPrincipal::FormCloseQuery()
{
    // After a fatal database error nobody is asked and no query is tried. The structured test also
    // covers the case where the database module does not exist.
    if (TSGBD* s = SGBD(); s && s->ErroFinal) return true;
    // Told to end (a cancelled login, a signal, the inactivity end): whoever
    // closes the window now is not asked.
    if (Terminando) return true;
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Sair do Sistema?"))) return false;

    // Set only when the user chooses to stay. An exception in the steps below leaves it false, so
    // a failing query or a failing disconnect does not prevent the exit.
    bool fica = false;
    ignorandoFalhas("TPrincipal::FormCloseQuery", [&] {
        TSGBD* s = SGBD();
        const QString medico = campo(*DadosUsuarios()->Vendedor, "MEDICO").trimmed();
        // Asked only of a user linked to a physician who opened the record window in this run;
        // ExecutaItemMenu sets the flag for Opcao10.
        if (entrouprontuario && !medico.isEmpty()) {
            db::Query q(s->Fatura, s->TransFatura);
            // The test for NULL is written out because in SQL a NULL state is not "different from
            // 4", and those rows would drop out of the reminder.
            q.setSql(QStringList{QStringLiteral("SELECT CODIGOCPS, ESTADO, GRAVIDADE"), QStringLiteral("FROM CPS1"),
                                 QStringLiteral("WHERE MEDRESP = :MEDRESP AND CAST(A_DATAFAT AS DATE) = :HOJE "
                                                "AND (ESTADO <> 4 OR ESTADO IS NULL)")});
            q.setParam(QStringLiteral("MEDRESP"), medico.toInt());
            q.setParam(QStringLiteral("HOJE"), QDate::currentDate());
            q.open();
            if (!q.isEmpty()
                && !ui::confirm(QStringLiteral("Lembrete! Existem Prontuários sem concluir o atendimento\rDeseja realmente sair?"))) {
                fica = true;
                return;
            }
            // The call-panel connection of the physician's record window.
            if (QWidget* prontuario = child(QStringLiteral("TCad_CPSMed")))
                delete prontuario->findChild<QObject*>(QStringLiteral("ClientSocket1"));
        }
        // The exit time is written through the Fatura connection, so this must come before the
        // disconnects below.
        EncerraSessao();
        DadosUsuarios()->Vendedor->close();
        s->Fatura->disconnect();
        if (s->CEP) s->CEP->disconnect();
        if (s->Imagens) s->Imagens->disconnect();
    });
    return !fica;
}

// ------------------------------------------------------------------ child windows

QWidget* TPrincipal::AbrirForm(const QMetaObject& classe, const std::function<QWidget*()>& cria)
{
    // Keeps one window for each class: it looks first among the child windows, then among the free
    // top-level ones, and creates a new window only when neither search finds it.
    PanelPrincipal->hide();
    QMdiSubWindow* ultima = nullptr;
    // The loop runs to the end on purpose of taking the last match in the list. A window of a
    // derived class counts as a match too.
    for (QMdiSubWindow* sub : mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->metaObject()->inherits(&classe)) ultima = sub;
    if (ultima) {
        showChild(ultima);
        return ultima->widget();
    }
    QWidget* solta = nullptr;
    // This window is left out, or asking for its own class would return the main window itself.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->metaObject()->inherits(&classe)) solta = w;
    if (solta) {
        solta->showMaximized();
        return solta;
    }
    return openChild(QString::fromLatin1(classe.className()), cria);
}

// Opens by registered name. The start panel is hidden only once a window exists, so a failed
// opening does not leave an empty area.
QWidget* TPrincipal::AbrirForm(const QString& classe)
{
    QWidget* janela = openRegistered(classe);
    if (janela) PanelPrincipal->hide();
    return janela;
}

// Checks the rights as they were last loaded, without the fresh reading that principalChecaDireito
// makes. A refusal is told to the user and gives null, so callers must test the result.
QWidget* TPrincipal::AbrirPrograma(const QString& programa, int menuHorizontal, int menuVertical, int subMenu,
                                   const QString& tipo, const QMetaObject& classe, const std::function<QWidget*()>& cria)
{
    if (!ChecaAcessoPrograma(programa, menuHorizontal, menuVertical, subMenu, tipo)) {
        ui::warning(QStringLiteral("Você não tem permissão de acesso a: '") + programa.trimmed()
                    + QStringLiteral("'.\rEntre em contato com o administrador do sistema"));
        return nullptr;
    }
    return AbrirForm(classe, cria);
}

// ------------------------------------------------------------------ menu handlers

namespace {

// The buttons that run the handler of a menu item.
struct PrincipalBotaoDoItem {
    // Both fields are object names: botao is looked up among the window's widgets and item is the
    // name ExecutaItemMenu expects.
    const char* botao;
    const char* item;
};
// The pairs cannot be worked out from the names: Opcao10x runs Opcao12 and Opcao20x runs Opcao18.
const PrincipalBotaoDoItem kPrincipalBotoes[] = {
    {"Opcao00x", "Opcao00"},        {"Opcao10x", "Opcao12"},         {"Opcao20x", "Opcao18"},
    {"BotaoAdmissao", "Opcao119"},  {"BotaoPrescricao", "Opcao11"},  {"BotaoAprazamento", "Opcao118"},
    {"BotaoEvolucao", "Opcao114"},  {"BotaoRelAlta", "Opcao14"},
};

// The buttons that open a dialog of their own, with the program of the
// catalogue whose right they need (null: none). The bed map lists every
// inpatient: only who holds its right sees it.
struct PrincipalBotaoDialogo {
    const char* botao;
    const char* classe;
    const char* programa;
};
// Two of these buttons name the same class. criaDialogo keeps one window per class, so both bring
// up the same one.
const PrincipalBotaoDialogo kPrincipalBotoesDialogo[] = {{"OpcaoTabx", "TConsultaPrecos", nullptr},
                                                         {"Opcao05x", "TOcupLeito", "Mapa de Ocupação"},
                                                         {"SpeedButton7", "TOcupLeito", "Mapa de Ocupação"}};

// Calculators a Linux desktop may have, in order of preference.
QString principalCalculadora()
{
    // The first program found on the search path wins. An empty result hides the menu item in
    // EscondeItensSemJanela and gives a message in abreCalculadora.
    for (const char* programa : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString caminho = QStandardPaths::findExecutable(QLatin1String(programa));
        if (!caminho.isEmpty()) return caminho;
    }
    return QString();
}

// Whether the logged-in user may use the program, by his rights as they are
// now and not as they were at the login; the refusal is told.
bool principalChecaDireito(const QString& usuarioEmUso, const QString& programa, int menuHorizontal, int menuVertical,
                           int subMenu, const QString& tipo)
{
    // The rights are read again only when the access dataset is open and an ordinary user is
    // logged in; for a master user the reading is skipped and the check below decides alone.
    if (Dados() && DadosUsuarios()->Acesso->active() && !usuarioEmUso.isEmpty() && !UsuarioMestre(usuarioEmUso))
        CarregaAcessos(usuarioEmUso.toInt());
    if (ChecaAcessoPrograma(programa, menuHorizontal, menuVertical, subMenu, tipo)) return true;
    ui::warning(QStringLiteral("Você não tem permissão de acesso a: '") + programa.trimmed()
                + QStringLiteral("'.\rEntre em contato com o administrador do sistema"));
    return false;
}

void principalClique(QAbstractButton* b, std::function<void()> fn)
{
    // The button is also the context of the connection, so the handler goes away together with it.
    QObject::connect(b, &QAbstractButton::clicked, b, ui::guarded(std::move(fn)));
}

}  // namespace

// Null for an unknown name, so callers test the result before using it.
QAction* TPrincipal::ItemMenu(const QString& nome) const
{
    return m_itensMenu.value(nome);
}

void TPrincipal::ligaMenu()
{
    for (const menu::Item& i : menu::itens()) {
        // Sub-menus and separators start nothing themselves.
        if (i.estado & (menu::SubMenu | menu::Separador)) continue;
        QAction* acao = ItemMenu(QLatin1String(i.nome));
        // The item that shows or hides the shortcut bar stays outside the common route. It is
        // skipped in the same way where items are hidden and where the menu is reset.
        if (!acao || acao == ExiberEsconderBarradeAtalho1) continue;
        const QString nome = QLatin1String(i.nome);
        connect(acao, &QAction::triggered, this, ui::guarded([this, nome] { ExecutaItemMenu(nome); }));
    }
    for (const auto& b : kPrincipalBotoes) {
        auto* botao = findChild<QAbstractButton*>(QLatin1String(b.botao));
        const QString item = QLatin1String(b.item);
        if (botao) principalClique(botao, [this, item] { ExecutaItemMenu(item); });
    }
    for (const auto& b : kPrincipalBotoesDialogo) {
        auto* botao = findChild<QAbstractButton*>(QLatin1String(b.botao));
        const QString classe = QLatin1String(b.classe);
        const QString programa = b.programa ? QString::fromUtf8(b.programa) : QString();
        if (botao)
            principalClique(botao, [this, classe, programa] {
                // The right is asked for at each click, not when the buttons are connected, so a
                // change of user or of rights takes effect at once.
                if (!programa.isEmpty() && !principalChecaDireito(UsuarioEmUso, programa, 0, 0, 0, QStringLiteral("F"))) return;
                mostraDialogo(classe, true, QString());
            });
    }
}

// Looks up only: null until criaDialogo has made the window.
QWidget* TPrincipal::Dialogo(const QString& classe) const { return m_dialogos.value(classe); }

// Creates the window of a registered class at its first use and returns the same one afterwards,
// so its contents carry over from one showing to the next. Null when the class is not registered
// or the factory gives nothing.
QWidget* TPrincipal::criaDialogo(const QString& classe)
{
    if (QWidget* existente = m_dialogos.value(classe)) return existente;
    const ui::WindowRegistry* registro = registry();
    const ui::WindowRegistry::Factory fabrica = registro ? registro->factory(classe) : ui::WindowRegistry::Factory();
    if (!fabrica) return nullptr;
    QWidget* janela = fabrica();
    if (!janela) return nullptr;
    // A dialog of the main window, kept for the next use; a window without
    // a title bar of its own keeps it that way.
    janela->setParent(this, janela->windowFlags() | Qt::Dialog);
    // Nothing in it pretends to work.
    ui::hideDeadControls(janela);
    m_dialogos.insert(classe, janela);
    return janela;
}

// Only a modal QDialog blocks here until it is closed. A window without a mode, and a modal one
// that is not a QDialog, are shown and the call returns at once. An empty title keeps the window's
// own.
QWidget* TPrincipal::mostraDialogo(const QString& classe, bool modal, const QString& titulo)
{
    QWidget* janela = criaDialogo(classe);
    if (!janela) return nullptr;
    if (!titulo.isEmpty()) janela->setWindowTitle(titulo);
    if (!modal) {
        janela->show();
        // A window that was already open may lie behind others, and show alone would not bring it
        // forward.
        janela->raise();
    } else if (auto* dialogo = qobject_cast<QDialog*>(janela)) {
        dialogo->exec();
    } else {
        janela->setWindowModality(Qt::ApplicationModal);
        janela->show();
    }
    return janela;
}

// The common route of menu items and buttons, by item name. It sets title and start panel, checks
// the right and the registry, then opens the window as the catalogue says. Null means that no
// window came up, which is the normal result for the calculator and the menu rebuild.
QWidget* TPrincipal::ExecutaItemMenu(const QString& nome)
{
    const menu::Item* item = menu::item(nome);
    if (!item) return nullptr;
    if (nome == QLatin1String("Opcao32")) {
        abreCalculadora();
        return nullptr;
    }
    if (nome == QLatin1String("Opcao314")) {
        refazMenu();
        return nullptr;
    }
    if (!item->classe) return nullptr;

    const QString legenda = core::RetiraEComercial(QString::fromUtf8(item->legenda));
    if (item->painel == menu::Painel::Esconde) PanelPrincipal->hide();
    // Three cases: no label in the catalogue gives the item's caption without its ampersand, an
    // empty label leaves the title alone, and any other label is shown as it stands.
    if (!item->rotulo)
        LabelTopo->setText(legenda);
    else if (*item->rotulo)
        LabelTopo->setText(QString::fromUtf8(item->rotulo));

    // The right is checked each time, whatever enabled the item: a shortcut,
    // a button, or a menu shaped before the administrator took the right away.
    QString programa;
    // A missing program name means that the caption is the program's name. An empty one means that
    // the item needs no right, and then programa stays empty and no property is set further down.
    if (!item->programa || *item->programa) {
        programa = item->programa ? QString::fromUtf8(item->programa) : legenda;
        if (!principalChecaDireito(UsuarioEmUso, programa, item->topo, item->item, item->sub, QString(QLatin1Char(item->tipo))))
            return nullptr;
    }

    const QString classe = QLatin1String(item->classe);
    const ui::WindowRegistry* registro = registry();
    if (!registro || !registro->contains(classe)) {
        // Reached only through a button left visible by mistake: the menu hides these.
        ui::warning(QStringLiteral("A janela '") + legenda + QStringLiteral("' ainda não está disponível neste sistema."));
        return nullptr;
    }

    if (item->painel == menu::Painel::Mostra) PanelPrincipal->show();
    QWidget* janela = nullptr;
    switch (item->abertura) {
    case menu::Abertura::Filha: {
        if (nome == QLatin1String("Opcao110")) {
            janela = abreMarcacao();
            break;
        }
        // Has to be read before AbrirForm, since afterwards the window exists in either case.
        const bool existia = child(classe) != nullptr;
        // The bed map is created without being shown, so that it already exists when the window of
        // this item opens.
        if (nome == QLatin1String("Opcao11") && registro->contains(QStringLiteral("TOcupLeito")))
            criaDialogo(QStringLiteral("TOcupLeito"));
        janela = AbrirForm(classe);
        if (!janela) return nullptr;
        // Filed under the class name of the real window, the same key the activation handler uses
        // to bring this title back when the user switches windows.
        m_rotulosJanelas.insert(QString::fromLatin1(janela->metaObject()->className()), LabelTopo->text());
        if (nome == QLatin1String("Opcao10")) {
            // Choosing the item again turns to the second page, index 1, if there is one. The
            // first opening instead prepares the session for the physician's work.
            if (existia) {
                if (auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl5")); paginas && paginas->count() > 1)
                    paginas->setCurrentIndex(1);
            } else {
                // Makes FormCloseQuery look for unfinished attendances before the program ends.
                entrouprontuario = true;
                const QString consultorio = Arquivos::IniUsuario
                    ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("consultorio"))
                    : QString();
                // The consulting room is asked for only while the user's file has none and the
                // call panel is in use, which it is unless the parameter says otherwise, the
                // default being "S".
                if (LeParametroUsuario(QStringLiteral("paineldechamada"), QStringLiteral("S")) == QLatin1String("S")
                    && consultorio.isEmpty())
                    mostraDialogo(QStringLiteral("TInformeConsultorio"), true, QString());
            }
        }
        if (nome == QLatin1String("Opcao11")) predefinicao::Poe(janela, "numeroprontuario", 0);
        if (nome == QLatin1String("Opcao00")) predefinicao::Poe(janela, "w_Voltar", QString());
        break;
    }
    case menu::Abertura::Modal:
    case menu::Abertura::Janela: {
        QWidget* dialogo = criaDialogo(classe);
        if (!dialogo) return nullptr;
        // Set before the showing, because a modal dialog runs entirely inside mostraDialogo and
        // would otherwise work without its program name; the assignment at the end of the method
        // comes too late for it.
        if (!programa.isEmpty()) dialogo->setProperty("programa", programa.trimmed());
        const std::function<void()> depois = predefineDialogo(nome, dialogo);
        janela = mostraDialogo(classe, item->abertura == menu::Abertura::Modal,
                               item->titulo ? QString::fromUtf8(item->titulo) : QString());
        // After a modal QDialog this runs once the user has closed it; after the other windows it
        // runs as soon as they are on the screen.
        if (depois) depois();
        break;
    }
    case menu::Abertura::Nenhuma:
        break;
    }
    // The window's actions ask for the rights of the program it was opened
    // under (ExigeDireito), whatever enabled their controls.
    if (janela && !programa.isEmpty()) janela->setProperty("programa", programa.trimmed());
    return janela;
}

void TPrincipal::abreCalculadora()
{
    const QString calculadora = principalCalculadora();
    // startDetached gives the calculator a life of its own, so it stays open when this program
    // ends. A calculator that is missing and one that will not start give the same message.
    if (calculadora.isEmpty() || !QProcess::startDetached(calculadora, {}))
        ui::warning(QStringLiteral("Não foi possível abrir a calculadora."));
}

void TPrincipal::refazMenu()
{
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Refazer o Menu?"))) return;
    ui::information(MapeiaMenu(MenuPrincipal));
}

// Takes items away and, but for the two message buttons at the end, shows none. Whatever makes
// items visible must therefore call it again afterwards, as IniciaPerfilMenu and every way out of
// AplicaPerfilMenu do.
void TPrincipal::EscondeItensSemJanela()
{
    const ui::WindowRegistry* registro = registry();
    const auto registrada = [registro](const char* classe) {
        return classe && registro && registro->contains(QLatin1String(classe));
    };
    for (const menu::Item& i : menu::itens()) {
        if (i.estado & menu::Separador) continue;
        QAction* acao = ItemMenu(QLatin1String(i.nome));
        if (!acao || acao == ExiberEsconderBarradeAtalho1) continue;
        bool temTrabalho = registrada(i.classe);
        if (i.estado & menu::SubMenu) {
            // A sub-menu stays while one of its items has work to do; the
            // record sheets and the user-defined reports need their windows.
            const QString nome = QLatin1String(i.nome);
            // The entries of these two sub-menus come from the user's profile and not from the
            // catalogue, so the window that serves them decides.
            if (nome == QLatin1String("Opcao130"))
                temTrabalho = registrada("TFichas1");
            else if (nome == QLatin1String("Opcao29"))
                temTrabalho = registrada("TFormSQL");
            else
                temTrabalho = std::any_of(menu::itens().begin(), menu::itens().end(), [&](const menu::Item& s) {
                    return s.topo == i.topo && s.item == i.item && s.sub >= 0 && registrada(s.classe);
                });
        } else if (!i.classe) {
            // Two items work without a window: the menu rebuild, and the calculator when one is
            // installed. Any other item without a class is hidden.
            temTrabalho = QLatin1String(i.nome) == QLatin1String("Opcao314")
                          || (QLatin1String(i.nome) == QLatin1String("Opcao32") && !principalCalculadora().isEmpty());
        }
        if (!temTrabalho) acao->setVisible(false);
    }
    for (const auto& b : kPrincipalBotoes)
        if (auto* botao = findChild<QAbstractButton*>(QLatin1String(b.botao))) {
            const menu::Item* i = menu::item(QLatin1String(b.item));
            if (!i || !registrada(i->classe)) botao->hide();
        }
    for (const auto& b : kPrincipalBotoesDialogo)
        if (auto* botao = findChild<QAbstractButton*>(QLatin1String(b.botao)); botao && !registrada(b.classe)) botao->hide();
    // Their windows belong to other subsystems; the buttons wait for them.
    BotaoSMS->setVisible(registrada("TSMS"));
    BotaoMensagens->setVisible(registrada("TMostraMensagemCarta"));
    // isVisibleTo tells whether the button would show if the main window did. Plain isVisible
    // would be false during construction, before the window is on the screen.
    if (!BotaoMensagens->isVisibleTo(this)) Label3->hide();
}

// ------------------------------------------------------------------ menu profile

void TPrincipal::IniciaPerfilMenu()
{
    // A profile of an earlier login still being read is of no use any more.
    if (m_perfilThread) m_perfilThread->wait();
    // Dropping the result also silences the old thread: its finished handler compares its own
    // result with this member and gives up when they differ.
    m_perfilLido.reset();

    // A new login starts from the menu as designed: nothing of the previous
    // user's profile stays.
    for (const menu::Item& i : menu::itens()) {
        QAction* a = ItemMenu(QLatin1String(i.nome));
        if (!a || a == ExiberEsconderBarradeAtalho1) continue;
        // Both states come from the catalogue's flags, so whatever the last profile enabled or hid
        // is undone.
        a->setEnabled((i.estado & menu::Ativo) != 0);
        a->setVisible(!(i.estado & menu::Oculto));
    }
    for (QToolButton* b : {Opcao10x, Opcao00x, Opcao20x}) b->setEnabled(false);
    for (QAbstractButton* b : PanelAtalho->findChildren<QAbstractButton*>()) b->setVisible(true);
    SpeedButton7->setVisible(true);
    // The loop above has just made visible items that have no window, so they are hidden again.
    EscondeItensSemJanela();

    PerfilMenuPedido pedido;
    PerfilMenuConexao(*SGBD()->Fatura, pedido);
    pedido.codigo = UsuarioEmUso.toInt();
    const ui::WindowRegistry* registro = registry();
    // The sheets and reports are asked for only when the window that would open them is
    // registered.
    pedido.leFichas = registro && registro->contains(QStringLiteral("TFichas1"));
    pedido.leRelatorios = registro && registro->contains(QStringLiteral("TFormSQL"));

    // Shared by the worker, the finished handler and this object, so the result lives until the
    // last of them lets go. The member also serves as the mark of which reading is the current
    // one.
    auto lido = std::make_shared<PerfilMenu>();
    m_perfilLido = lido;
    // The request goes in as a copy. The result needs no lock, because the window thread reads it
    // only after the thread has finished or been waited for.
    QThread* tarefa = QThread::create([pedido, lido] { *lido = LePerfilMenu(pedido); });
    tarefa->setObjectName(QStringLiteral("TConfiguraPerfilThread"));
    tarefa->setParent(this);
    // The result reaches the menu on the window thread.
    connect(tarefa, &QThread::finished, this, [this, tarefa, lido] {
        tarefa->deleteLater();
        // Differs when a newer login has started another reading, or when AguardaPerfilMenu has
        // already taken and applied this result.
        if (m_perfilLido != lido) return;
        m_perfilLido.reset();
        ui::runGuarded([&] { AplicaPerfilMenu(*lido); });
    });
    m_perfilThread = tarefa;
    tarefa->start(QThread::IdlePriority);
}

bool TPrincipal::PerfilMenuPendente() const { return m_perfilLido != nullptr; }

// Applies the profile now instead of waiting for the event loop. It empties the member before
// applying, so the finished signal that arrives later finds nothing and the profile is not applied
// twice. Errors go to the caller here, while the finished handler guards them.
void TPrincipal::AguardaPerfilMenu()
{
    if (m_perfilThread) m_perfilThread->wait();
    const std::shared_ptr<PerfilMenu> lido = std::move(m_perfilLido);
    m_perfilLido.reset();
    if (lido) AplicaPerfilMenu(*lido);
}

namespace {

// Upper case of the letters a to z only, as the program names were always compared.
QString principalMaiusculasAZ(QString texto)
{
    // Accented letters stay as they are: "Prescrição" becomes "PRESCRIçãO". A general upper-casing
    // would change those too and give another comparison.
    for (QChar& c : texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return texto;
}

// An item without a sub-menu gives an empty list, which lets callers loop without a test.
QList<QAction*> principalItensDe(QMenu* m) { return m ? m->actions() : QList<QAction*>(); }

// The item at a menu position (sub -1: the item itself); null when the
// position does not exist.
QAction* principalItemNaPosicao(QMenuBar* barra, int h, int v, int s)
{
    // Positions start at 0 and count every action, separators and hidden items included. So 1, 1,
    // -1 is the second item of the second menu, and adding or removing an entry shifts those after
    // it.
    const QList<QAction*> topo = barra->actions();
    if (h < 0 || h >= topo.size()) return nullptr;
    const QList<QAction*> lista = principalItensDe(topo[h]->menu());
    if (v < 0 || v >= lista.size()) return nullptr;
    if (s < 0) return lista[v];
    const QList<QAction*> subs = principalItensDe(lista[v]->menu());
    return s < subs.size() ? subs[s] : nullptr;
}

// The items that name their program, by that name: a window that registers
// its program from another module's menu position (the attendance record
// does) is still reached through its own item here.
QHash<QString, QAction*> principalItensPorPrograma(QMenuBar* barra)
{
    QHash<QString, QAction*> itens;
    for (QAction* topo : barra->actions())
        for (QAction* item : principalItensDe(topo->menu())) {
            QList<QAction*> lista = principalItensDe(item->menu());
            // The item comes after its sub-items, and the first one filed under a name is kept, so
            // a sub-item wins over its parent when both name the same program.
            lista << item;
            for (QAction* a : lista) {
                const QString programa = a->property(PropriedadePrograma).toString().trimmed();
                if (!programa.isEmpty() && !itens.contains(programa)) itens.insert(programa, a);
            }
        }
    return itens;
}

}  // namespace

void TPrincipal::AplicaPerfilMenu(const PerfilMenu& perfil)
{
    // With "N" the items without a right disappear; otherwise they stay in sight and the profile
    // only enables those that are granted.
    const bool esconde = LeParametro(QStringLiteral("ExibeItemMenu")) == QLatin1String("N");
    db::DataSet& usuario = principalVendedor();
    w_Usuario->setText(campo(usuario, "CODIGO"));
    w_UsuarioNome->setText(QLatin1Char(' ') + campo(usuario, "A_NOME"));

    // The record sheets of this login.
    if (QMenu* fichas = MenuPrincipal->findChild<QMenu*>(QStringLiteral("Opcao130"))) {
        // The actions below belong to this menu, so clearing it deletes those of the previous
        // login.
        fichas->clear();
        for (const PerfilMenuFicha& f : perfil.fichas) {
            QAction* a = fichas->addAction(f.descricao);
            a->setToolTip(f.grupo);
            const QString grupo = f.grupo;
            connect(a, &QAction::triggered, this, ui::guarded([this, grupo] { AbreFicha(grupo); }));
        }
    }

    const QList<QPushButton*> botoes{BotaoAdmissao, BotaoPrescricao, BotaoAprazamento, BotaoEvolucao, BotaoRelAlta};
    for (QPushButton* b : botoes) b->hide();

    // The menus of the programs; the open windows' menu is the main window's own.
    QList<QMenu*> menus;
    for (QAction* a : MenuPrincipal->actions())
        if (a->menu() && a->menu() != windowMenu()) menus << a->menu();

    // The user with code 1 gets every item enabled without a look at the rights read. Visibility
    // is not touched here.
    if (UsuarioEmUso == QLatin1String("1")) {
        for (QPushButton* b : botoes) b->show();
        for (QMenu* m : menus) {
            m->menuAction()->setEnabled(true);
            for (QAction* item : principalItensDe(m)) {
                item->setEnabled(true);
                for (QAction* sub : principalItensDe(item->menu())) sub->setEnabled(true);
            }
        }
        for (QToolButton* b : {Opcao10x, Opcao00x, Opcao20x}) b->setEnabled(true);
    } else {
        if (esconde)
            for (QMenu* m : menus)
                for (QAction* item : principalItensDe(m)) {
                    // The record sheets were filled in above from the profile itself, so they must
                    // not be hidden with the rest.
                    if (item->objectName() == QLatin1String("Opcao130")) continue;
                    // An item with a sub-menu stays visible; its entries are hidden one by one and
                    // come back with each right.
                    if (!item->menu()) item->setVisible(false);
                    for (QAction* sub : principalItensDe(item->menu())) sub->setVisible(false);
                }
        const QString prescri = QStringLiteral("PRESCRI");
        const QHash<QString, QAction*> porPrograma = principalItensPorPrograma(MenuPrincipal);
        for (const PerfilMenuDireito& d : perfil.direitos) {
            const QString& programa = d.programa;
            if (programa == QStringLiteral("Admissão Médica")) BotaoAdmissao->show();
            if (programa == QLatin1String("Aprazamento de Enfermagem")) BotaoAprazamento->show();
            if (programa == QStringLiteral("Evolução do Paciente")) BotaoEvolucao->show();
            if (programa == QStringLiteral("Relatório de Alta")) BotaoRelAlta->show();
            // Only the first seven letters count, in any case: "Prescrição Médica" is cut to
            // "Prescri" and compared as "PRESCRI", so every program beginning that way shows the
            // button.
            if (principalMaiusculasAZ(programa.left(7)) == prescri) {
                BotaoPrescricao->show();
                BotaoPrescricao->setEnabled(true);
                if (QAction* item = principalItemNaPosicao(MenuPrincipal, 1, 1, -1)) item->setVisible(true);
            }
            // Named permissions and programs outside the catalogue have no place in the menu;
            // looking for one would end in the warning below.
            if (!d.catalogado || d.tipo == QLatin1String("P")) continue;
            QAction* alvo = porPrograma.value(programa);
            // The position is the second choice, for programs that no item names. Any negative
            // sub-menu number means the item itself.
            if (!alvo) alvo = principalItemNaPosicao(MenuPrincipal, d.horizontal, d.vertical, d.submenu < 0 ? -1 : d.submenu);
            if (!alvo) {
                ui::warning(QStringLiteral("O acesso a: '") + programa + QStringLiteral("' está com problema.\r")
                            + QStringLiteral(" Entre em contato com o administrador do sistema"));
                continue;
            }
            if (esconde) alvo->setVisible(true);
            alvo->setEnabled(true);
        }
    }

    // The user-defined reports of this login.
    if (QMenu* relatorios = MenuPrincipal->findChild<QMenu*>(QStringLiteral("Opcao29"))) {
        // These actions belong to the main window and not to the menu, so clearing the menu would
        // not delete them. Each is removed and released by hand.
        for (QAction* a : relatorios->actions()) {
            relatorios->removeAction(a);
            a->deleteLater();
        }
        // The numbering starts again at each login, giving the object names OpcaoD290, OpcaoD291
        // and so on.
        m_proximoRelatorio = 290;
        for (const QString& nome : perfil.relatorios) {
            auto* a = new QAction(nome, this);
            a->setObjectName(QStringLiteral("OpcaoD") + QString::number(m_proximoRelatorio++));
            connect(a, &QAction::triggered, this, ui::guarded([this, a] { ExecutaRelatorioDinamico(a->text()); }));
            relatorios->addAction(a);
        }
    }

    // The rights that did arrive have been applied by now. The lookups and the preferred window
    // are left out, but the signal is still sent, so that whoever waits for the profile is not
    // left waiting.
    if (perfil.interrompido) {
        os::logSwallowed("TPrincipal::AplicaPerfilMenu");
        EscondeItensSemJanela();
        Q_EMIT PerfilMenuAplicado();
        return;
    }

    // The lookups every window needs.
    w_Arquivos->show();
    const bool abertos = ui::runGuarded([this] {
        const auto abre = [this](db::Query* ds, const QString& texto, bool textoAntes) {
            // A table still open from an earlier login is not read again.
            if (!ds || ds->active()) return;
            if (textoAntes) w_Arquivos->setText(texto);
            ds->open();
            if (!textoAntes) w_Arquivos->setText(texto);
        };
        abre(DadosProfissionais()->Medicos, QStringLiteral("Profissionais"), false);
        // The patients' query is only prepared here, not opened, and only while closed: an open
        // dataset keeps the condition it is working with.
        if (DadosPacientes()->Paciente && !DadosPacientes()->Paciente->active()) {
            w_Arquivos->setText(QStringLiteral("Paciente"));
            // Its first opening reads only the most recently created patient.
            DadosPacientes()->Paciente->setSqlLine(
                1, SQLUltimoGerado(QStringLiteral("CODIGOPAC"), QStringLiteral("PACIENTE"), QStringLiteral("GEN_CODIGOPAC")));
        }
        abre(DadosConvenios()->Convenio, QStringLiteral("Convênio"), true);
        abre(DadosProfissionais()->Especialidade, QStringLiteral("Especialidade"), true);
        abre(DadosEmpresa()->Feriados, QStringLiteral("Feriados"), true);
        abre(DadosTabelas()->TabelaHon, QStringLiteral("Tabela Honorários"), true);
        abre(DadosMatMed()->MatMed, QStringLiteral("Material / Medicamento"), true);
    });
    w_Arquivos->clear();
    // One table that fails ends the loading of those after it, and the preferred window is not
    // opened either.
    if (!abertos) {
        EscondeItensSemJanela();
        Q_EMIT PerfilMenuAplicado();
        return;
    }

    // The user's preferred window, by the shortcut Ctrl + the letter.
    const QString tela = Arquivos::IniUsuario
        ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("tela")).trimmed()
        : QString();

    w_Arquivos->hide();
    if (QAction* prontuario = ItemMenu(QStringLiteral("Opcao10")))
        prontuario->setText(QStringLiteral("Prontuário Eletivo/Emergência"));
    if (QAction* fichas = ItemMenu(QStringLiteral("Opcao130"))) fichas->setVisible(true);
    Opcao18->setVisible(true);
    // Comes after the two items made visible above, so that they disappear again if their windows
    // are not registered.
    EscondeItensSemJanela();

    if (!tela.isEmpty()) {
        // Only the first letter of the setting counts, in either case, because Qt's letter keys
        // have the codes of the capitals: "p" and "Prontuario" both give Ctrl+P.
        const QKeySequence atalho(QKeyCombination(Qt::ControlModifier, Qt::Key(tela.at(0).toUpper().unicode())));
        for (const menu::Item& i : menu::itens()) {
            QAction* a = ItemMenu(QLatin1String(i.nome));
            // A disabled or hidden item is passed over, so the setting does not open what the
            // profile leaves out. Only the first match is triggered.
            if (a && a->shortcut() == atalho && a->isEnabled() && a->isVisible()) {
                a->trigger();
                break;
            }
        }
    }
    Q_EMIT PerfilMenuAplicado();
}

void TPrincipal::ExecutaRelatorioDinamico(const QString& relatorio)
{
    // The report runner prints the report of that name; running reports is a right of its own.
    const QString programa = QString::fromUtf8(PerfilMenuProgramaRelatorios);
    if (!ChecaAcessoPrograma(programa, 3, 13, -1, QStringLiteral("F"))) {
        ui::warning(QStringLiteral("Você não tem permissão de acesso a: '") + programa
                    + QStringLiteral("'.\rEntre em contato com o administrador do sistema"));
        return;
    }
    QWidget* construtor = AbrirForm(QStringLiteral("TFormSQL"));
    if (!construtor) return;
    if (auto* guia = construtor->findChild<QTabWidget*>(QStringLiteral("pclGuia")))
        if (auto* pagina = construtor->findChild<QWidget*>(QStringLiteral("TabSheet3"))) guia->setCurrentWidget(pagina);
    // The name comes from the text of a menu action, where an ampersand marks the shortcut letter,
    // so it is removed before the report is looked for.
    predefinicao::Chama(construtor, "ImprimeRelatorio", core::RetiraEComercial(relatorio));
}

// Null from AbrirForm means that the window did not open, and then there is no group to load.
void TPrincipal::AbreFicha(const QString& grupo)
{
    QWidget* ficha = AbrirForm(QStringLiteral("TFichas1"));
    if (ficha) predefinicao::Chama(ficha, "AbreGrupo", grupo);
}

// ------------------------------------------------------------------ messages and inactivity

void TPrincipal::BuscaMensagem()
{
    // The timer starts with the window, so this can run before anyone is logged in; the addressee
    // is then 0. One row is enough, as only its existence matters, and a NULL in LIDA counts as
    // unread.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // A message counts only when its sender is a user.
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 C.LIDA FROM CARTA C"),
                         QStringLiteral("INNER JOIN USUARIOS U ON (U.CODIGO=C.DE)"),
                         QStringLiteral("WHERE C.PARA = :PARA AND (C.LIDA<>'S' OR (C.LIDA IS NULL))")});
    q.setParam(QStringLiteral("PARA"), UsuarioEmUso.trimmed().toInt());
    q.open();
    // "Novo" points at the messages button: without it there is nothing to read them with.
    Label3->setVisible(!q.isEmpty() && BotaoMensagens->isVisibleTo(this));
}

bool TPrincipal::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // Only the time is noted. The event is passed on below and is not consumed by this method.
        FUltimaAtividade = QDateTime::currentDateTime();
        break;
    default:
        break;
    }
    return ui::MainFrame::eventFilter(objeto, evento);
}

void TPrincipal::TimerInatividadeTimer(const QDateTime& agora)
{
    // The count begins with the first input, so a program nobody has touched yet is not closed.
    if (FUltimaAtividade.isNull()) return;
    // If the limit were 600 seconds and the last input 570 seconds ago, 30 would remain and the
    // countdown would show. At 0 or less the program ends.
    const qint64 restante = SegundosDeInatividade - FUltimaAtividade.secsTo(agora);
    if (restante <= 0) {
        // Stopped first, so that no further tick starts the ending a second time.
        TimerInatividade->stop();
        lblStatusSaida->hide();
        // The session's exit time is the moment the program ends it.
        EncerraSessao();
        TerminaAplicacao();
        return;
    }
    // Any input during the countdown raises the remaining time again, and the next tick takes the
    // text away here.
    if (restante > 60) {
        lblStatusSaida->hide();
        return;
    }
    lblStatusSaida->setText(QStringLiteral("Inatividade detectada. Fechando em %1 segundos...").arg(restante));
    lblStatusSaida->show();
}

// The schema of this version is complete as created; nothing to upgrade yet.
void TPrincipal::AtualizaBanco()
{
    if (AtualizaBancoDaSessao) AtualizaBancoDaSessao(*this);
}

void TPrincipal::MensagemAoUsuario()
{
    db::DataSet& usuario = principalVendedor();
    const QString texto = campo(usuario, "OBSERVACAO");
    if (texto.isEmpty()) return;
    // Shown before it is cleared, so a message whose display is cut off comes back at the next
    // login. Once confirmed it is emptied in the user's row and appears just once.
    ui::warning(QStringLiteral("Mensagem ao Usuário\r\r") + texto);
    if (usuario.state() == db::State::Browse) usuario.edit();
    usuario.fieldByName(QStringLiteral("OBSERVACAO"))->setValue(QString());
    usuario.post();
}

void TPrincipal::CapturaSinaisDeEncerramento()
{
    // One set of signal handlers is enough for the window; a second call finds the first among its
    // direct children and leaves.
    if (findChild<ui::TerminationSignals*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new ui::TerminationSignals([](int) { TerminaAplicacao(); }, this);
}

TPrincipal* Principal() { return instancia; }
void setPrincipal(TPrincipal* p) { instancia = p; }

// ------------------------------------------------------------------ locale

namespace {
// The week starts on Monday, matching QDate::dayOfWeek, which gives 1 for Monday and 7 for Sunday.
// The accents are stored as UTF-8, so the texts must be read with fromUtf8.
const char* const kDias[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
const char* const kDiasAbrev[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março", "Abril",    "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const kMesesAbrev[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
}  // namespace

// Reaches only the QLocale objects built by default after this call, so FormCreate makes it early.
void AplicaLocalidade() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

// Day 1 is "Segunda" or "Seg" and day 7 is "Domingo" or "Dom". Anything outside 1 to 7 gives an
// empty string instead of reading past the table.
QString NomeDoDia(int dia, bool abreviado)
{
    if (dia < 1 || dia > 7) return QString();
    return QString::fromUtf8((abreviado ? kDiasAbrev : kDias)[dia - 1]);
}

// Months count from 1: 3 gives "Março", or "Mar" when shortened. Anything outside 1 to 12 gives an
// empty string.
QString NomeDoMes(int mes, bool abreviado)
{
    if (mes < 1 || mes > 12) return QString();
    return QString::fromUtf8((abreviado ? kMesesAbrev : kMeses)[mes - 1]);
}

// Places a two-digit year in the hundred years that begin 90 years before anoAtual. For 2024 they
// run from 1934 to 2033: 34 gives 1934, while 33 first gives 1933, falls before the start and
// becomes 2033. Only the last two digits of ano count, so a full year is moved into the same
// range.
int AnoDeDoisDigitos(int ano, int anoAtual)
{
    const int inicio = anoAtual - 90;
    int r = inicio - inicio % 100 + ano % 100;
    if (r < inicio) r += 100;
    return r;
}
