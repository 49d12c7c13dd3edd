#pragma once
// The main window: the frame of every child window, the login at its first
// showing, the session of the logged-in user and the end of the session.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>
#include <memory>

#include "data/Parametros.h"
#include "data/PerfilMenu.h"
#include "data/Sessao.h"
#include "platform/ui/MainFrame.h"

class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QThread;
class QTimer;
class QToolButton;
namespace Ui {
class Principal;
}

class TPrincipal : public ui::MainFrame {
    Q_OBJECT
public:
    explicit TPrincipal(QWidget* parent = nullptr);
    ~TPrincipal() override;

    QMenuBar* MenuPrincipal;
    QMenu* Menu_Cadastro;
    QMenu* Lanamentos1;
    QMenu* Relatrios1;
    QMenu* Utilitrios1;
    QMenu* Sobre1;
    QAction* Opcao18;
    QAction* ExiberEsconderBarradeAtalho1;

    // Shortcut bar and its buttons.
    QFrame* PanelAtalho;
    QToolButton* Casa;
    QLabel* LabelTopo;
    QToolButton* Opcao00x;
    QToolButton* OpcaoTabx;
    QToolButton* Opcao05x;
    QToolButton* Opcao10x;
    QToolButton* Opcao20x;
    QToolButton* SpeedButton6;
    QToolButton* BotaoSMS;
    QToolButton* BotaoMensagens;
    QLabel* Label3;   // "Novo": unread messages wait
    // Start panel over the child windows' area.
    QWidget* PanelPrincipal;
    QLabel* PanelTopo1;
    QLabel* LabelRodape;
    // Large buttons on the right of the start panel.
    QWidget* Panel1;
    QPushButton* SpeedButton7;
    QPushButton* BotaoAdmissao;
    QPushButton* BotaoPrescricao;
    QPushButton* BotaoAprazamento;
    QPushButton* BotaoEvolucao;
    QPushButton* BotaoRelAlta;
    // Status bar.
    QWidget* w_URL;
    QLabel* Label10;
    QLabel* w_Usuario;
    QLabel* w_UsuarioNome;
    QLabel* w_Arquivos;
    QLabel* lblStatusSaida;

    // Company parameters read by LeParametro, loaded once at creation.
    CacheParametros Parametros;

    // Session state.
    bool Login = false;    // the next paint runs the login
    bool Loginx = false;   // cancelling that login ends the program
    bool& Terminando = Sessao().Terminando;   // the program was told to end: closing asks nothing
    // CODIGO of the logged-in user, kept in the session the lower floors read.
    QString& UsuarioEmUso = Sessao().UsuarioEmUso;
    qint64 xxLogUsuario = 0;   // key of this session's LOGUSUARIO row; 0: none open
    bool entrouprontuario = false;
    bool& SuperServer = Sessao().SuperServer;  // may change closed accounts
    int QuantidadeConvenios = 0;
    bool ProducaoPorUnidadeAtiva = false;
    QString& NomeAplicativo = Sessao().NomeAplicativo;
    QColor corprincipal;
    QColor corsecundaria;
    QString NomeEmpresa, sitecoorporativo, emailcoorporativo, telefone, endereco;

    // The window's events, in the order the toolkit's events run them.
    void FormCreate();
    void FormShow();
    void FormActivate();
    // Runs the login when armed, then the session set-up.
    void FormPaint();
    // False keeps the window open.
    bool FormCloseQuery();

    // What follows an accepted login: the session row, the user's rights,
    // preferences and reminders. Dados()->Vendedor stands on the user.
    void ConfiguraSessao();
    // Whether the user's stored row still demands a new password.
    static bool SenhaAindaSolicitada(int codigo);
    // Writes the session row of the user and keeps its key in xxLogUsuario.
    // An open session is closed first. Failures are ignored.
    void GuardaLoginUser(const QString& usuario);
    // Writes the exit time into this session's row. Runs on the exit
    // question's Yes and whenever the program ends (a fatal database error,
    // the inactivity end); once per session. Failures are ignored.
    void EncerraSessao();

    // Opens the child window of the class, or brings the open one (of that
    // class or one derived from it) back maximised. Needs no right: menu
    // items that need one go through AbrirPrograma.
    QWidget* AbrirForm(const QMetaObject& classe, const std::function<QWidget*()>& cria);
    template <class T>
    T* AbrirForm()
    {
        return static_cast<T*>(AbrirForm(T::staticMetaObject, [] { return new T; }));
    }
    // Opens the child window of a class of the window registry, or brings the
    // open one back maximised. Null when no directory registered the class.
    QWidget* AbrirForm(const QString& classe);
    // Registers the program and opens its window only when the logged-in
    // user holds the right to it; otherwise says so and returns null.
    QWidget* AbrirPrograma(const QString& programa, int menuHorizontal, int menuVertical, int subMenu,
                           const QString& tipo, const QMetaObject& classe, const std::function<QWidget*()>& cria);

    // The menu item of that object name (the items of the menu tree), or null.
    QAction* ItemMenu(const QString& nome) const;
    // The handler of a menu item, of its shortcut and of the buttons that
    // share it: sets the top label, registers the program and checks the
    // logged-in user's right to it each time (a right taken away during the
    // session counts at once), then opens its window through the window
    // registry, one instance for the run. Null when nothing was opened.
    QWidget* ExecutaItemMenu(const QString& nome);
    // Hides the items and buttons whose window no subsystem registered, and
    // those that have no work to do: nothing in the menu pretends to work.
    void EscondeItensSemJanela();
    // The menu profile of the logged-in user: started by the session set-up,
    // read off the window thread, applied on it (AplicaPerfilMenu). Rights,
    // record sheets and user-defined reports shape the menu; the shared
    // lookups are opened; the user's preferred window (user.ini [main] tela)
    // is opened by its shortcut.
    void AplicaPerfilMenu(const PerfilMenu& perfil);
    // True while a profile is being read.
    bool PerfilMenuPendente() const;
    // Waits for the profile being read and applies it (the window's event
    // loop is not entered). For the program's end and the tests.
    void AguardaPerfilMenu();
    // Emitted once the profile of a login is applied.
Q_SIGNALS:
    void PerfilMenuAplicado();

public:
    // Unread internal messages to the logged-in user (user 0 before a
    // login): "Novo" shows while there are any and hides when there are
    // none. Runs at the session set-up and every ten minutes.
    void BuscaMensagem();
    // Each second: the end of the program after 30 minutes without keyboard
    // or mouse input, counted down on the status bar in the last minute.
    // Nothing before the first input.
    void TimerInatividadeTimer(const QDateTime& agora);
    // The moment of the last keyboard or mouse input; null before the first.
    QDateTime FUltimaAtividade;
    QTimer* ChecaMensagem = nullptr;
    QTimer* TimerInatividade = nullptr;
    static constexpr int SegundosDeInatividade = 1800;

    // Dialogs opened from the menu, created once and kept (by class name).
    QWidget* Dialogo(const QString& classe) const;

    // Prepares the scheduling window for consultations: the professionals'
    // list of consultations, the patient just registered from it, its
    // columns, controls, colours and status captions.
    void preparamarcacao(QWidget* marcacao);

    // Utilities of the main window.
    // "Tela Inicial": with a child window open, shows or hides the start panel.
    void CasaClick();
    // "Retorna p/ Tela Anterior": brings the back-most child window forward.
    void SpeedButton6Click();
    // Shows or hides the shortcut bar and keeps the choice on the user's row.
    void ExiberEsconderBarradeAtalho1Click();
    // "Informações sobre Registros" (Ctrl+Alt+I): the field, table and
    // requirement of the focused data control of the active child window.
    void Action1Execute();
    QAction* Action1 = nullptr;
    // Starts the help program of config.ini [main] manual on the topic.
    void MostraAjuda(const QString& topico);
    // Shows the text in the status bar while AuditoriaCodigo is on (tracing).
    void MostraAuditoriaCodigo(const QString& texto);
    bool AuditoriaCodigo = false;
    // The SMS window (created once, shown modally at the right of the window).
    void BotaoSMSClick();
    // The received messages, a fresh list at each click.
    void BotaoMensagensClick();

    // The login window: shown modally, true when it accepted a user. Tests
    // and the login window's module may replace it.
    std::function<bool(TPrincipal&)> ExecutaLogin;
    // Administration windows the session set-up opens: the password change
    // (shown without waiting) and the update of personal data (modal; its
    // save moves the expiry on). Tests may replace them.
    std::function<void(TPrincipal&)> MostraAlteraSenha;
    std::function<void(TPrincipal&)> MostraAtualizarDados;
    // The schema's upgrade that ends the session set-up
    // (core::AtualizaBancoDaSessao). Tests whose databases it leaves as
    // they are may replace it.
    std::function<void(TPrincipal&)> AtualizaBancoDaSessao;

    // From now on SIGTERM, SIGINT and SIGHUP end the program through its
    // normal end (TerminaAplicacao). Called after the first connection: the
    // database client library puts handlers of its own on them when it
    // attaches.
    void CapturaSinaisDeEncerramento();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The heading shown while no window is open.
    QString m_tituloInicial;
    void criaComponentes();
    void ligaMenu();
    QWidget* criaDialogo(const QString& classe);
    void ligaUtilitarios();
    // Presets of the dialogs the menu opens; returns what runs after the
    // dialog was shown.
    std::function<void()> predefineDialogo(const QString& item, QWidget* dialogo);
    QWidget* abreMarcacao();
    QWidget* mostraDialogo(const QString& classe, bool modal, const QString& titulo);
    void abreCalculadora();
    void refazMenu();
    void mostraBarraDeAtalho(bool visivel);
    void IniciaPerfilMenu();
    void ExecutaRelatorioDinamico(const QString& relatorio);
    void AbreFicha(const QString& grupo);
    void LembreteFisioterapia();
    void MensagemAoUsuario();
    void LembreteProrrogacao();
    void MedicosDoDia();
    void AvisoCCIH();
    void AtualizaBanco();

    bool m_mostrada = false;
    QHash<QString, QPointer<QWidget>> m_dialogos;
    QHash<QString, QPointer<QAction>> m_itensMenu;
    // The top label each child window was opened with, by class: it follows
    // the window that comes to the front.
    QHash<QString, QString> m_rotulosJanelas;
    // The thread reading the profile and what it read.
    QPointer<QThread> m_perfilThread;
    std::shared_ptr<PerfilMenu> m_perfilLido;
    int m_proximoRelatorio = 290;
    std::unique_ptr<Ui::Principal> m_ui;
};

// The main window of the run; closing it ends the program.
TPrincipal* Principal();
void setPrincipal(TPrincipal* p);

// The program's locale: Brazilian Portuguese (dates dd/MM/yyyy, decimal
// comma, thousands point). Applied by the main window's creation.
void AplicaLocalidade();
// Day (Qt numbering: 1 Monday ... 7 Sunday) and month names as the program
// writes them: "Seg" / "Segunda", "Mar" / "Março".
QString NomeDoDia(int dia, bool abreviado);
QString NomeDoMes(int mes, bool abreviado);
// A two-digit year read into the hundred years that begin 90 years before
// `anoAtual`.
int AnoDeDoisDigitos(int ano, int anoAtual = QDate::currentDate().year());
