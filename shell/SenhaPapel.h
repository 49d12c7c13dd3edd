#pragma once
// The signature confirmation: a user confirms an operation with his own
// password or fingerprint before the calling window records him as its
// signer. The logged-in user is proposed; another active user may sign in
// his place, but only with his own password or finger.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TNBioBSP;
namespace db {
class Query;
}
namespace Ui {
class SenhaPapel;
}

class TSenhaPapel : public QDialog {
    Q_OBJECT
public:
    explicit TSenhaPapel(QWidget* parent = nullptr);
    ~TSenhaPapel() override;

    QLineEdit* w_Codigo;
    QComboBox* DBLookupComboBox1;   // active users by name (data: CODIGO)
    QLineEdit* Password;
    QToolButton* SpeedButton1;      // shows the password while pressed
    QToolButton* sbDigital;
    QPushButton* BitBtn1;           // "&Ok"
    QPushButton* BitBtn3;           // "&Limpar"
    QPushButton* BitBtn2;           // "&Cancelar"

    // The active users: "SELECT A_NOME, SENHA, ATIVO, CODIGO, MEDICO FROM USUARIOS ...".
    db::Query* Usuario;
    // Set by callers to the user they expect; the window does not read it.
    QString x_Usuario;

    // The user who confirmed (after the OK result): the one of w_Codigo,
    // whose password or finger was checked. 0 before a confirmation.
    int UsuarioCODIGO() const { return m_confirmado; }

    // Each showing: the logged-in user is proposed.
    void FormActivate();
    // Leaving the code field: the name list and Usuario go to that user.
    void CodigoExit();
    // A name chosen in the list.
    void NomeEscolhido(int indice);
    // "&Ok".
    void BitBtn1Click();
    // "Impressão Digital".
    void sbDigitalClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Usuario stands on the user of that code; false when he is not among
    // the active users (Usuario is then left on no one of use).
    bool posiciona(int codigo);
    void senhaInvalida(bool comMensagem);

    int m_selecionado = 0;   // user of w_Codigo found among the active users
    int m_digitalDe = 0;     // user whose finger was read, until the code or password changes
    int m_confirmado = 0;
    // The fingerprint component with the active users' templates, loaded at
    // the first use and kept with the window.
    std::unique_ptr<TNBioBSP> m_bsp;
    bool m_digitaisPendentes = true;
    std::unique_ptr<Ui::SenhaPapel> m_ui;
};
