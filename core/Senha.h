#pragma once
// The login window: asks for the user and password that open a session.
#include <QtWidgets/QDialog>

class TSenha : public QDialog {
    Q_OBJECT
public:
    explicit TSenha(QWidget* parent = nullptr);
};
