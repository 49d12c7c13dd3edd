#pragma once
// The password-recovery window, opened from the login window's link: a user
// who forgot his password gives his CPF and birth date and receives a
// temporary password on his WhatsApp; the next login asks him to change it.
#include <QtCore/QString>

class QDate;
#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;

class TRecuperarSenha : public QDialog {
    Q_OBJECT
public:
    explicit TRecuperarSenha(QWidget* parent = nullptr);

    // The CPF typed, digits only.
    QString cpf() const;
    // "Recuperar": sends a temporary password to the user the CPF and birth
    // date identify, if any, and gives one answer whatever they matched.
    void RecuperarClick();
    // A temporary password: 8 characters drawn from the recovery's alphabet.
    static QString SenhaTemporaria();

    QLineEdit* w_CPF = nullptr;
    QLineEdit* w_Nascimento = nullptr;
    QPushButton* BotaoRecuperar = nullptr;
    QPushButton* BotaoCancelar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The silent part of "Recuperar": the user, his mobile, the message, and
    // the new password with its validity only once the message was taken.
    void enviaSenhaTemporaria(const QDate& nascimento);

    // Attempts left for this window, whatever they matched; the third ends
    // the program.
    int contador = 3;
};
