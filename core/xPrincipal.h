#pragma once
// The main window: the frame of every child window, the login at its first
// showing, the session of the logged-in user and the end of the session.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>
#include <memory>

#include "core/Parametros.h"
#include "platform/ui/MainFrame.h"

class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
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
    // Start panel over the child windows' area.
    QWidget* PanelPrincipal;
    QLabel* PanelTopo1;
    QLabel* LabelRodape;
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
    bool Terminando = false;   // the program was told to end: closing asks nothing
    QString UsuarioEmUso;  // CODIGO of the logged-in user
    qint64 xxLogUsuario = 0;   // key of this session's LOGUSUARIO row; 0: none open
    bool entrouprontuario = false;
    bool SuperServer = false;  // may change closed accounts
    int QuantidadeConvenios = 0;
    bool ProducaoPorUnidadeAtiva = false;
    QString NomeAplicativo;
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

    // The login window: shown modally, true when it accepted a user. Tests
    // and the login window's module may replace it.
    std::function<bool(TPrincipal&)> ExecutaLogin;
    // Administration windows the session set-up opens: the password change
    // (shown without waiting) and the update of personal data (modal; its
    // save moves the expiry on). Tests may replace them.
    std::function<void(TPrincipal&)> MostraAlteraSenha;
    std::function<void(TPrincipal&)> MostraAtualizarDados;

    // From now on SIGTERM, SIGINT and SIGHUP end the program through its
    // normal end (TerminaAplicacao). Called after the first connection: the
    // database client library puts handlers of its own on them when it
    // attaches.
    void CapturaSinaisDeEncerramento();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void criaComponentes();
    void mostraBarraDeAtalho(bool visivel);
    void AplicaPerfilMenu();
    void BuscaMensagem();
    void LembreteFisioterapia();
    void MensagemAoUsuario();
    void LembreteProrrogacao();
    void MedicosDoDia();
    void AvisoCCIH();
    void AtualizaBanco();

    bool m_mostrada = false;
    std::unique_ptr<Ui::Principal> m_ui;
};

// Ends the program at once, without the exit question: the event loops
// return and the program's normal end follows (the session's exit time, the
// disconnections). Goes through the connection module's hook when it has one.
void TerminaAplicacao();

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
