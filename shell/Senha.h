#pragma once
// The login window: the user identifies himself by code (or name), password,
// directory account or fingerprint. On OK the shared user dataset Vendedor
// stands on the user who logged in.
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTemporaryFile;
class QToolButton;
class TRecuperarSenha;
namespace Ui {
class Senha;
}

// An account with no stored password would open with an empty box: it is
// refused, the user told to have one set, the box cleared and focused, and
// the action stops (db::Abort) before any attempt is counted. Returns when
// `guardada` holds a password.
void RecusaContaSemSenha(const QString& guardada, QLineEdit* caixa);

class TSenha : public QDialog {
    Q_OBJECT
public:
    explicit TSenha(QWidget* parent = nullptr);
    ~TSenha() override;

    QFrame* PanelTitulo;
    QLabel* LabelTopo;
    QFrame* Panel1;
    QLineEdit* w_Codigo;
    QComboBox* DBLookupComboBox1;
    QLineEdit* Password;
    QToolButton* SpeedButton1;
    QToolButton* sbDigital;
    QToolButton* SpeedButton2;
    QFrame* PanelLogar;
    QFrame* PanelLimparSenha;
    QFrame* PanelSair;
    QLabel* Label9;

    // Wrong passwords typed in this window.
    int vezes = 0;
    // Asking the logged-in user again (a lock, a signature): set before the
    // window shows, it names that user, whose code and name cannot be
    // changed there; only his password is asked. 0: a login.
    int UsuarioFixo = 0;

    // Leaving the code field: finds the user and runs his account checks.
    void CodigoExit();
    // The Logar button.
    void Image4Click();
    void sbDigitalClick();
    void SpeedButton2Click();
    void Label9Click();
    void LimparSenhaClick();

    QPointer<TRecuperarSenha> RecuperarSenha;

    // The file SpeedButton2 wrote the chosen user's photo into (private to
    // this window, removed with it); empty before.
    QString fotoOrigem() const;

    // The clocks the account checks read: the server's for the expiry, the
    // workstation's for the daily access period. Tests fix them; an empty
    // function goes back to the real clock.
    static void setRelogios(std::function<QDateTime()> servidor, std::function<QDateTime()> estacao);

    void done(int r) override;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void showEvent(QShowEvent* ev) override;
    void changeEvent(QEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;

private:
    enum class Caminho { Codigo, Teclado, TeclaLogar, Botao };

    void FormShow();
    void FormActivate();
    void FormClose();
    // Handles a key before the control that has the focus; true when taken.
    bool FormKeyPress(QKeyEvent* ev);
    void caminhoTeclado();
    void caminhoTeclaLogar();
    void caminhoBotao();
    // Account checks of the current user (not the administrator).
    void checaConta(Caminho caminho);
    // Asks the directory when the user has a directory account; false when
    // it refused. Sets `aceito` when it accepted.
    bool checaDiretorio(bool& aceito);
    // Whether the typed password is the user's (or the directory or a finger
    // accepted him). An account without a stored password, or whose
    // temporary password expired, is refused with its message (db::Abort).
    bool senhaConfere(bool aceitoPeloDiretorio);
    void recusaSenhaTemporariaVencida();
    [[noreturn]] void senhaErrada(Caminho caminho);
    void aplicaEmpresaDoUsuario();
    void aceita();
    void fecha(int resultado);
    [[noreturn]] void encerra();
    void preencheNomes();
    void mostraNaLista(int codigo);
    void escolheNome(int indice);
    bool posiciona(int codigo);
    int codigoAtual() const;
    void pintaPainel(QFrame* painel, bool focado);
    void acaoDoPainel(QFrame* painel);

    bool m_mostrando = false;
    // User whose fingerprint was read in this window; cleared when the user
    // or the password changes.
    int m_digitalDe = 0;
    std::unique_ptr<QTemporaryFile> m_fotoOrigem;
    std::unique_ptr<Ui::Senha> m_ui;
};
