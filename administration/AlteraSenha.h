#pragma once
// The logged-in user changes his password.
#include <QtWidgets/QDialog>

class QLineEdit;
class QPushButton;

class TAlteraSenha : public QDialog {
    Q_OBJECT
public:
    explicit TAlteraSenha(QWidget* parent = nullptr);

    QLineEdit* Edit1;   // old password
    QLineEdit* Edit2;   // new password
    QLineEdit* Edit3;   // the new one again
    QPushButton* BitBtnAlterar;
    QPushButton* BitBtnCancela;

    // Checks the three fields and stores the new password (as a hash) in the
    // logged-in user's row (Vendedor).
    void AlterarClick();

    // Whether the user's row demands the change (a first or recovered
    // password): then the window has no "Cancela", stays in front of every
    // other window of the program and closes only by a successful change.
    bool Obrigatoria() const { return m_obrigatoria; }

    void setVisible(bool visible) override;
    void reject() override;

private:
    bool m_obrigatoria = false;
};
