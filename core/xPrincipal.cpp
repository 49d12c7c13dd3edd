/*
 * Runs the main window from creation to exit. The constructor builds the form and loads the
 * settings, the first showEvent fills in the company data and queues FormPaint, and FormPaint asks
 * for the login and hands over to ConfiguraSessao, which sets up user, permissions and menu. Most
 * state lives in the shared data module reached through Dados(): the row in Vendedor is the
 * current user, and xxLogUsuario holds the key of the open session row in LogEntrada. Each way out
 * leads to EncerraSessao, which clears that key so the exit time is written once.
 */
#include "core/xPrincipal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

#include "administration/AlteraSenha.h"
#include "administration/AtualizarDados.h"
#include "core/Acessos.h"
#include "core/Senha.h"
#include "core/Splash.h"
#include "core/UtilJanelas.h"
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
#include "platform/ui/Messages.h"
#include "platform/ui/Termination.h"
#include "ui_xPrincipal.h"

namespace {
// A QPointer, so Principal() returns null once the window is deleted instead of a dangling
// address.
QPointer<TPrincipal> instancia;

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto = QString())
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

void fundo(QWidget* w, const QColor& cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setPalette(p);
    // Without this a child widget does not paint the Window colour of its own palette, and the
    // colour set above would not show.
    w->setAutoFillBackground(true);
}

// The current user's row. Before the login it is whatever Vendedor has open; ConfiguraSessao
// reopens it on the one user who logged in.
db::DataSet& principalVendedor() { return *Dados()->Vendedor; }

QString campo(db::Query& ds, const char* nome)
{
    // A closed or empty dataset gives an empty string, so callers can compare with "S" or "N"
    // without testing for a row first. "No row" and "empty field" look the same to them.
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
        os::logSwallowed(onde);
        return false;
    }
}

// Temporarily hooks the dataset's after-post handler.
class GanchoAposGravar {
public:
    GanchoAposGravar(db::DataSet& ds, std::function<void(db::DataSet&)> antes) : m_ds(ds)
    {
        // The lambda keeps a pointer to this object, so the hook must stay in the scope where it
        // was made. The earlier handler is called after the new one, once it has been stored in
        // m_anterior.
        m_anterior = m_ds.afterPost.replace([this, antes = std::move(antes)](db::DataSet& d) {
            antes(d);
            if (m_anterior) m_anterior(d);
        });
    }
    // Puts the earlier handler back on every way out of the scope, exceptions included; otherwise
    // the dataset would later call into a destroyed object.
    ~GanchoAposGravar() { (void)m_ds.afterPost.replace(m_anterior); }

private:
    db::DataSet& m_ds;
    std::function<void(db::DataSet&)> m_anterior;
};

// The login window of the run: a new one for each login.
bool loginPadrao(TPrincipal& principal)
{
    auto* senha = new TSenha(&principal);
    const bool aceito = senha->exec() == QDialog::Accepted;
    // The dialog has the main window as parent and would otherwise live as long as it does, one
    // more for each login.
    senha->deleteLater();
    return aceito;
}

}  // namespace

TPrincipal::TPrincipal(QWidget* parent) : ui::MainFrame(parent), m_ui(std::make_unique<Ui::Principal>())
{
    // The three windows are reached through function members, so a caller can replace them without
    // touching the session code. FormPaint treats an empty ExecutaLogin as a refused login.
    ExecutaLogin = loginPadrao;
    // Both are created on first use and kept, owned by the main window.
    MostraAlteraSenha = [](TPrincipal& p) {
        auto* janela = p.findChild<TAlteraSenha*>(QString(), Qt::FindDirectChildrenOnly);
        if (!janela) janela = new TAlteraSenha(&p);
        // show() returns at once, so the session set-up goes on behind this window; the data
        // update window below uses exec() and holds it until closed.
        janela->show();
    };
    MostraAtualizarDados = [](TPrincipal& p) {
        auto* janela = p.findChild<TAtualizarDados*>(QString(), Qt::FindDirectChildrenOnly);
        if (!janela) janela = new TAtualizarDados(&p);
        janela->exec();
    };
    // Has to come before FormCreate, which uses the widget pointers filled in here.
    criaComponentes();
    FormCreate();
    // However the program ends (a fatal database error, the inactivity end),
    // the session gets its exit time.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { EncerraSessao(); });
}

TPrincipal::~TPrincipal()
{
    // Does nothing if the session was already closed, because the key is then 0.
    EncerraSessao();
    // The cache pointer refers to a member of this window. It is cleared only if it is still ours,
    // so a cache set by someone else stays.
    if (cacheParametros() == &Parametros) setCacheParametros(nullptr);
}

void TPrincipal::criaComponentes()
{
    m_ui->setupUi(this);
    // The form draws the area of the child windows beside the start panel
    // that covers it until the first window opens.
    useMdiArea(m_ui->AreaJanelas);
    // These members are shortcuts to widgets that belong to the form; do not delete them here.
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
    PanelPrincipal = m_ui->PanelPrincipal;
    PanelTopo1 = m_ui->PanelTopo1;
    LabelRodape = m_ui->LabelRodape;
    w_URL = m_ui->w_URL;

    ExiberEsconderBarradeAtalho1->setProperty(PropriedadeTag, -1);
    // Connected to triggered, which setChecked does not emit, so mostraBarraDeAtalho can set the
    // tick without calling itself again.
    connect(ExiberEsconderBarradeAtalho1, &QAction::triggered, this,
            ui::guarded([this] { mostraBarraDeAtalho(ExiberEsconderBarradeAtalho1->isChecked()); }));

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
    m_ui->w_URL->addPermanentWidget(lblStatusSaida);
}

// Shows or hides the shortcut panel and the status bar together and sets the menu tick to match.
// Use it for each change, or the tick and the panels drift apart.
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
    QPalette dica = QToolTip::palette();
    dica.setColor(QPalette::ToolTipBase, ui::colorFromNumber(0xC5E2E2));
    QToolTip::setPalette(dica);
    entrouprontuario = false;

    TraduzDialogos();

    // The version may be missing. The footer is then left as it is, and VersaoSistema ends after
    // its dash; that text is also written into each session row.
    const std::optional<QString> versao = InfoVersao::doPrograma().valor(QStringLiteral("Fileversion"));
    if (versao) LabelRodape->setText(LabelRodape->text() + QStringLiteral(" - Versão: ") + *versao);
    Arquivos::IPEstacao = os::workstationAddress();
    Arquivos::VersaoSistema = QStringLiteral("Quelvard-") + versao.value_or(QString());
    AplicaLocalidade();

    const std::pair<QToolButton*, const char*> figuras[] = {
        {Casa, "casa.bmp"}, {Opcao00x, "cruz.bmp"}, {OpcaoTabx, "Tabela.bmp"}, {Opcao05x, "Pesquisa.bmp"}};
    // A picture that does not exist leaves the button as it is, and each one is loaded under its
    // own guard, so one bad file does not stop the others.
    for (const auto& [b, arquivo] : figuras)
        if (ExisteFigura(QLatin1String(arquivo))) ui::runGuarded([b = b, arquivo = arquivo] { b->setIcon(FiguraBotao(QLatin1String(arquivo))); });

    // The first database read of the run; a failure goes to the global handler.
    setCacheParametros(&Parametros);
    // The cache is registered before it is filled. A failure here is reported but does not stop
    // the window from being built.
    ui::runGuarded([this] { Parametros.CarregaVetorConfig(); });

    if (LeParametro(QStringLiteral("EsconderBarradeAtalho")) == QLatin1String("S")) mostraBarraDeAtalho(false);
}

// ------------------------------------------------------------------ showing

void TPrincipal::showEvent(QShowEvent* event)
{
    ui::MainFrame::showEvent(event);
    // Show events come again when the window is restored or shown again; the start-up steps below
    // must run once.
    if (m_mostrada) return;
    m_mostrada = true;
    ui::runGuarded([this] { FormShow(); });
    // The login runs once the window is on the screen, outside the event
    // that shows it. Later activations do not ask again: the toolkit
    // activates the main window after every dialog closes.
    FormActivate();
    // Runs after FormActivate has set Login, when control is back in the event loop. With this
    // window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { FormPaint(); }); });
}

void TPrincipal::FormShow()
{
    ProducaoPorUnidadeAtiva = LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S");
    TDados* d = Dados();
    // Without the data module the window still opens, only without company name and counts.
    if (!d) return;
    if (!d->Empresas->active()) d->Empresas->open();
    const QString cnpj = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("cnpj"))
                                             : QString();
    // A cnpj in the configuration file selects the company of this workstation; without one the
    // dataset keeps its own query and the first row is used. The value goes in as a parameter, not
    // as part of the SQL text.
    if (!cnpj.isEmpty()) {
        d->Empresas->close();
        d->Empresas->setSql(QStringLiteral("select FIRST 1 * from EMPRESAS WHERE CNPJ = :CNPJ"));
        d->Empresas->setParam(QStringLiteral("CNPJ"), cnpj);
        d->Empresas->open();
    }
    const QString apelido = campo(*d->Empresas, "APELIDO").trimmed();
    LabelTopo->setText(QStringLiteral("Tavrolin - Sistema de Atendimento ") + apelido);
    setWindowTitle(QStringLiteral("Sistema de Controle Hospitalar ") + apelido);
    if (!d->Programa->active()) d->Programa->open();

    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS QUANTIDADE FROM CONVENIO"));
    q.open();
    QuantidadeConvenios = q.fieldByName(QStringLiteral("QUANTIDADE"))->asInteger();
}

// Login asks for one login and is consumed by FormPaint. Loginx stays true until a session is set
// up, and tells a refused first login from a later one.
void TPrincipal::FormActivate()
{
    Login = true;
    Loginx = true;
}

// ------------------------------------------------------------------ login

void TPrincipal::FormPaint()
{
    if (!Login) return;
    // Lowered before the dialog opens, because the dialog runs its own event loop and a second
    // call in that time would ask for the login twice.
    Login = false;
    TDados* d = Dados();
    if (!d) return;
    if (!d->Vendedor->active()) d->Vendedor->open();
    // Both states are removed and then the maximised one is added, so a minimised window also
    // comes back maximised for the login.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    setWindowState(windowState() | Qt::WindowMaximized);

    if (!ExecutaLogin || !ExecutaLogin(*this)) {
        // Refusing the first login ends the program. Once a session has been set up, a refused
        // login only returns and the current session goes on.
        if (Loginx) TerminaAplicacao();
        return;
    }
    ConfiguraSessao();
}

// Turns an accepted login into a working session. The order matters: the user fields are read
// first, then the session row is opened, the user dataset is narrowed to one row, and only then
// are the permissions and the menu applied.
void TPrincipal::ConfiguraSessao()
{
    TDados& d = *Dados();
    db::DataSet& usuario = principalVendedor();
    const QString medico = campo(usuario, "MEDICO").trimmed();
    // "0" stands for a user who is not a physician, so code that turns the text into a number gets
    // a valid one.
    d.medicoatualsistema = medico.isEmpty() ? QStringLiteral("0") : medico;

    if (campo(usuario, "SOLICITASENHA") == QLatin1String("S") && MostraAlteraSenha) MostraAlteraSenha(*this);

    const QString empresaFixa = LeParametroUsuario(QStringLiteral("EmpresaFixa"), QString());
    // Text that is not a number becomes 0 here, and MudaEmpresa is called with it.
    if (!empresaFixa.isEmpty()) d.MudaEmpresa(empresaFixa.trimmed().toInt());

    // Any value other than "N", an empty one included, shows the bar.
    mostraBarraDeAtalho(campo(usuario, "BARRAPROG") != QLatin1String("N"));

    // Copied out before the dataset is closed and reopened further down; the number is what
    // selects the row again.
    UsuarioEmUso = campo(usuario, "CODIGO");
    const int codigo = UsuarioEmUso.toInt();

    // An empty expiry counts as long past.
    const QDate expira = usuario.fieldByName(QStringLiteral("EXPIRA"))->asDate();
    // An expiry date exactly 15 days ahead is not yet reported. With today on 1 March, 16 March
    // passes silently and 15 March brings the warning, as does a date already past.
    if (!expira.isValid() || QDate::currentDate().addDays(15) > expira) {
        ui::information(QStringLiteral("Senha vai Expirar me menos de 15 dias"));
        if (MostraAtualizarDados) MostraAtualizarDados(*this);
    }

    ignorandoFalhas("TPrincipal::ConfiguraSessao", [&] {
        const QDateTime agora = QDateTime::currentDateTime();
        QStringList sql{QStringLiteral("UPDATE USUARIOS SET IPLOCAL = :IPLOCAL, ")};
        // With no workstation address the IP column is left out of the statement and keeps its old
        // value, so the parameter must be left out below under the same condition.
        if (!Arquivos::IPEstacao.isEmpty()) sql << QStringLiteral("IP = :IP, ");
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
        // Commits at once but keeps the transaction context open, so datasets working in it are
        // not closed.
        SGBD()->TransFatura->commitRetaining();
    });

    GuardaLoginUser(UsuarioEmUso);

    // From here on Vendedor holds the logged-in user only. It is read again after the update
    // above, so the session sees the fresh row.
    usuario.close();
    usuario.setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE CODIGO = :CODIGO ORDER BY A_NOME"));
    usuario.setParam(QStringLiteral("CODIGO"), codigo);
    usuario.open();

    // The general parameter outranks the user's own choice, and has to be checked again because
    // the call further up has applied that choice.
    if (LeParametro(QStringLiteral("EsconderBarradeAtalho")) == QLatin1String("S"))
        mostraBarraDeAtalho(false);
    else
        mostraBarraDeAtalho(campo(usuario, "BARRAPROG") != QLatin1String("N"));

    // From now on a refused login no longer ends the program.
    Loginx = false;

    // Comes before the permission check and AplicaPerfilMenu, which depend on the permissions of
    // this user.
    CarregaAcessos(codigo);
    // A named permission (kind "P"): as a window it would claim menu position 0, 0, 0.
    SuperServer = ChecaAcessoPrograma(QStringLiteral("Modificar Contas Fechadas"), 0, 0, 0, QStringLiteral("P"));

    if (campo(usuario, "INFORME2") == QLatin1String("S")) LembreteAniversariantes();
    LembreteFisioterapia();
    AplicaPerfilMenu();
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
    // Starts with an ampersand because it is meant to be appended to an address that already has a
    // query part. The values are percent-encoded.
    d.urlAssinaturaEletronica = QLatin1Char('&') + assinatura.toString(QUrl::FullyEncoded);

    Opcao18->setText(QStringLiteral("Pedidos aos Estoques"));
    AtualizaBanco();
    Opcao18->setEnabled(true);
}

// Opens the session row for a user and remembers its key. A failure leaves the key at 0 and does
// not stop the login; EncerraSessao then has nothing to close.
void TPrincipal::GuardaLoginUser(const QString& usuario)
{
    // A new login closes the session it replaces.
    EncerraSessao();
    db::DataSet& log = *Dados()->LogEntrada;
    ignorandoFalhas("TPrincipal::GuardaLoginUser", [&] {
        qint64 chave = 0;
        // The server gives the key; it is read back from the row written,
        // before the standard handler reopens the dataset.
        GanchoAposGravar gancho(log, [&chave](db::DataSet& ds) {
            chave = ds.fieldByName(QStringLiteral("INDICE"))->asLargeInt();
        });
        try {
            if (!log.active()) log.open();
            log.append();
            const QDateTime agora = QDateTime::currentDateTime();
            log.fieldByName(QStringLiteral("USUARIO"))->setValue(usuario.toInt());
            log.fieldByName(QStringLiteral("SISTEMA"))->setValue(Arquivos::NomeSistema);
            log.fieldByName(QStringLiteral("ENTRADA"))->setValue(agora);
            // Entry and exit start out equal. A run that dies before EncerraSessao leaves a
            // session of zero length, not one without an exit time.
            log.fieldByName(QStringLiteral("SAIDA"))->setValue(agora);
            log.fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao);
            log.fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema);
            log.post();
        } catch (...) {
            os::logSwallowed("TPrincipal::GuardaLoginUser");
            // Leaves the insert state after a failure so that the dataset can be closed. If the
            // row was posted and only the handler after it failed, the key is already in chave and
            // is kept.
            ignorandoFalhas("TPrincipal::GuardaLoginUser", [&] { log.cancel(); });
        }
        xxLogUsuario = chave;
        log.close();
    });
}

// Writes the exit time of the open session. It can be called any number of times and from any way
// out: the exit question, the quit signal, the destructor or a new login.
void TPrincipal::EncerraSessao()
{
    if (xxLogUsuario == 0 || !Dados()) return;
    db::DataSet& log = *Dados()->LogEntrada;
    const bool gravado = ignorandoFalhas("TPrincipal::EncerraSessao", [&] {
        log.close();
        // Replaces one line of the query so that it finds the row by its key alone. This changes
        // the shared LogEntrada dataset, not a copy.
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
    // Second attempt to leave the dataset closed after a failure, with its own guard so that a
    // broken connection cannot throw out of a destructor.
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
    // If the question itself fails, the window closes anyway; otherwise a broken database could
    // keep the user from ever leaving.
    if (!ui::runGuarded([&] { fecha = FormCloseQuery(); })) fecha = true;
    if (!fecha) {
        event->ignore();
        return;
    }
    ui::MainFrame::closeEvent(event);
}

// Returns true if the window may close. After a yes it also ends the session and disconnects the
// databases, so nothing that needs them may run after it.
bool TPrincipal::FormCloseQuery()
{
    // After a fatal database error there is nothing left to ask or to save here.
    if (TSGBD* s = SGBD(); s && s->ErroFinal) return true;
    // Told to end (a cancelled login, a signal, the inactivity end): whoever
    // closes the window now is not asked.
    if (Terminando) return true;
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Sair do Sistema?"))) return false;

    bool fica = false;
    ignorandoFalhas("TPrincipal::FormCloseQuery", [&] {
        TDados* d = Dados();
        TSGBD* s = SGBD();
        const QString medico = campo(*d->Vendedor, "MEDICO").trimmed();
        // The reminder is for physicians who opened a patient record in this run; others leave
        // without the query.
        if (entrouprontuario && !medico.isEmpty()) {
            db::Query q(s->Fatura, s->TransFatura);
            // The IS NULL test is needed because in SQL a null ESTADO compared with <> gives
            // unknown and the row would be dropped. The cast removes the time of day, so the whole
            // of today matches.
            q.setSql(QStringList{QStringLiteral("SELECT CODIGOCPS, ESTADO, GRAVIDADE"), QStringLiteral("FROM CPS1"),
                                 QStringLiteral("WHERE MEDRESP = :MEDRESP AND CAST(A_DATAFAT AS DATE) = :HOJE "
                                                "AND (ESTADO <> 4 OR ESTADO IS NULL)")});
            q.setParam(QStringLiteral("MEDRESP"), medico.toInt());
            q.setParam(QStringLiteral("HOJE"), QDate::currentDate());
            q.open();
            if (!q.isEmpty()
                && !ui::confirm(QStringLiteral("Lembrete! Existem Prontuários sem concluir o atendimento\rDeseja realmente sair?"))) {
                // Only this answer keeps the window open. A failure in any of these steps leaves
                // fica false and the program goes on closing.
                fica = true;
                return;
            }
            // The call-panel connection of the physician's record window.
            if (QWidget* prontuario = child(QStringLiteral("TCad_CPSMed")))
                delete prontuario->findChild<QObject*>(QStringLiteral("ClientSocket1"));
        }
        // Must come before the disconnects, as it still writes to the database.
        EncerraSessao();
        d->Vendedor->close();
        s->Fatura->disconnect();
        if (s->CEP) s->CEP->disconnect();
        if (s->Imagens) s->Imagens->disconnect();
    });
    return !fica;
}

// ------------------------------------------------------------------ child windows

QWidget* TPrincipal::AbrirForm(const QMetaObject& classe, const std::function<QWidget*()>& cria)
{
    PanelPrincipal->hide();
    QMdiSubWindow* ultima = nullptr;
    // Looks for an open child window of this class or one derived from it and reuses it instead of
    // creating a second. If there are several, the last in the list wins.
    for (QMdiSubWindow* sub : mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->metaObject()->inherits(&classe)) ultima = sub;
    if (ultima) {
        ultima->widget()->show();
        ultima->showMaximized();
        mdiArea()->setActiveSubWindow(ultima);
        return ultima->widget();
    }
    QWidget* solta = nullptr;
    // The same window may be open outside the MDI area, as a top-level window; the main window
    // itself is excluded from the search.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->metaObject()->inherits(&classe)) solta = w;
    if (solta) {
        solta->showMaximized();
        return solta;
    }
    return openChild(QString::fromLatin1(classe.className()), cria);
}

QWidget* TPrincipal::AbrirForm(const QString& classe)
{
    QWidget* janela = openRegistered(classe);
    // Here the start panel is hidden only after the window has opened, so an unknown class name
    // leaves the panel in view.
    if (janela) PanelPrincipal->hide();
    return janela;
}

// The way to open a window under access control: the permission is checked first, and without it
// the user is told and gets null. AbrirForm itself checks nothing.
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

// ------------------------------------------------------------------ menu profile

void TPrincipal::AplicaPerfilMenu()
{
    db::DataSet& usuario = principalVendedor();
    w_Usuario->setText(campo(usuario, "CODIGO"));
    w_UsuarioNome->setText(QLatin1Char(' ') + campo(usuario, "A_NOME"));

    // Gives an empty list for an action without a submenu, so the loops below need no test for
    // null.
    const auto itens = [](QMenu* m) { return m ? m->actions() : QList<QAction*>(); };
    QList<QMenu*> menus;
    for (QAction* a : MenuPrincipal->actions())
        if (a->menu()) menus << a->menu();

    // User code 1 gets each menu item enabled and skips the permission list entirely.
    if (UsuarioEmUso == QLatin1String("1")) {
        for (QMenu* m : menus)
            for (QAction* item : itens(m)) {
                item->setEnabled(true);
                for (QAction* sub : itens(item->menu())) sub->setEnabled(true);
            }
        return;
    }

    const bool esconde = LeParametro(QStringLiteral("ExibeItemMenu")) == QLatin1String("N");
    if (esconde)
        for (QMenu* m : menus)
            for (QAction* item : itens(m)) {
                if (item->objectName() == QLatin1String("Opcao130")) continue;
                // An item that has a submenu stays visible and only its entries are hidden. The
                // loop below can then show a single entry without having to show its parent.
                if (!item->menu()) item->setVisible(false);
                for (QAction* sub : itens(item->menu())) sub->setVisible(false);
            }

    TDados& d = *Dados();
    db::DataSet& acesso = *d.Acesso;
    db::DataSet& catalogo = *d.Programa;
    MostraTodosProgramas();
    for (acesso.first(); !acesso.eof(); acesso.next()) {
        const QString programa = campo(acesso, "PROGRAMA").trimmed();
        // Permissions without a catalogue entry are skipped silently, and so are the named ones of
        // kind "P", which belong to no menu item.
        if (!catalogo.locate(QStringLiteral("PROGRAMA"), {programa}) || campo(catalogo, "RELATORIO") == QLatin1String("P"))
            continue;
        const int h = catalogo.fieldByName(QStringLiteral("MENUHORIZONTAL"))->asInteger();
        const int v = catalogo.fieldByName(QStringLiteral("MENUVERTICAL"))->asInteger();
        const int s = catalogo.fieldByName(QStringLiteral("SUBMENU"))->asInteger();
        const QList<QAction*> topo = MenuPrincipal->actions();
        QAction* alvo = nullptr;
        // Positions count from 0 and include separators, as Qt lists those as actions too. With h
        // = 1, v = 2 and s = -1 the target is the third entry of the second menu; with s = 0 it is
        // the first entry of that entry's submenu. Moving or inserting menu items therefore shifts
        // what the catalogue points to.
        if (h >= 0 && h < topo.size()) {
            const QList<QAction*> lista = itens(topo[h]->menu());
            if (v >= 0 && v < lista.size()) {
                alvo = lista[v];
                if (s >= 0) {
                    const QList<QAction*> subs = itens(alvo->menu());
                    alvo = s < subs.size() ? subs[s] : nullptr;
                }
            }
        }
        // The position does not exist in this menu. The user is told and the loop goes on with the
        // next permission.
        if (!alvo) {
            ui::warning(QStringLiteral("O acesso a: '") + programa + QStringLiteral("' está com problema.\r")
                        + QStringLiteral(" Entre em contato com o administrador do sistema"));
            continue;
        }
        if (esconde) alvo->setVisible(true);
        alvo->setEnabled(true);
    }
}

// Checks and reminders of the session set-up that are not written yet.
void TPrincipal::BuscaMensagem() {}
void TPrincipal::LembreteFisioterapia() {}
void TPrincipal::LembreteProrrogacao() {}
void TPrincipal::MedicosDoDia() {}
void TPrincipal::AvisoCCIH() {}
// The schema of this version is complete as created; nothing to upgrade yet.
void TPrincipal::AtualizaBanco() {}

// Shows a message left for the user and then empties the field, so it appears once. It is cleared
// after the box is closed, not before.
void TPrincipal::MensagemAoUsuario()
{
    db::DataSet& usuario = principalVendedor();
    const QString texto = campo(usuario, "OBSERVACAO");
    if (texto.isEmpty()) return;
    ui::warning(QStringLiteral("Mensagem ao Usuário\r\r") + texto);
    // The dataset is put into edit mode only from browse; one that is already being edited keeps
    // its pending changes, and the post below writes them too.
    if (usuario.state() == db::State::Browse) usuario.edit();
    usuario.fieldByName(QStringLiteral("OBSERVACAO"))->setValue(QString());
    usuario.post();
}

void TPrincipal::CapturaSinaisDeEncerramento()
{
    // Repeated calls are harmless: the handler is a direct child of the window, and an existing
    // one is kept.
    if (findChild<ui::TerminationSignals*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new ui::TerminationSignals([](int) { TerminaAplicacao(); }, this);
}

void TerminaAplicacao()
{
    // Raised before anything is closed, because FormCloseQuery reads it to skip the exit question.
    if (TPrincipal* p = Principal()) p->Terminando = true;
    TSGBD* s = SGBD();
    // The data module may supply its own way to end the program; the general one is used if it has
    // none or does not exist.
    if (s && s->encerraAplicacao)
        s->encerraAplicacao();
    else
        ui::terminateApplication();
}

TPrincipal* Principal() { return instancia; }
void setPrincipal(TPrincipal* p) { instancia = p; }

// ------------------------------------------------------------------ locale

namespace {
// The week starts on Monday, in step with QDate::dayOfWeek, where 1 is Monday and 7 is Sunday.
const char* const kDias[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
const char* const kDiasAbrev[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março", "Abril",    "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const kMesesAbrev[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
}  // namespace

void AplicaLocalidade() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

// Takes 1 to 7 and returns an empty string for anything else, so a day of 0 from an invalid QDate
// is harmless. NomeDoDia(6, true) gives "Sab".
QString NomeDoDia(int dia, bool abreviado)
{
    if (dia < 1 || dia > 7) return QString();
    // The names contain accents and are stored as UTF-8; fromLatin1 would garble "Terça".
    return QString::fromUtf8((abreviado ? kDiasAbrev : kDias)[dia - 1]);
}

// Takes 1 to 12, as QDate::month gives it; for example, NomeDoMes(3, false) gives "Março".
QString NomeDoMes(int mes, bool abreviado)
{
    if (mes < 1 || mes > 12) return QString();
    return QString::fromUtf8((abreviado ? kMesesAbrev : kMeses)[mes - 1]);
}

// Puts a two-digit year into the hundred years that begin 90 years before anoAtual. With 2024 the
// window runs from 1934 to 2033: 34 gives 1934, 33 gives 2033 and 24 gives 2024.
int AnoDeDoisDigitos(int ano, int anoAtual)
{
    const int inicio = anoAtual - 90;
    // Takes the century of the window's start and adds the last two digits of ano. For 2024 and 33
    // this is 1900 + 33 = 1933, which lies before 1934, so the next line moves it on to 2033.
    int r = inicio - inicio % 100 + ano % 100;
    if (r < inicio) r += 100;
    return r;
}
