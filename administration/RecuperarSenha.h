#pragma once
// The password-recovery window, opened from the login window's link.
#include <QtWidgets/QDialog>

class TRecuperarSenha : public QDialog {
    Q_OBJECT
public:
    explicit TRecuperarSenha(QWidget* parent = nullptr);
};
