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
};
