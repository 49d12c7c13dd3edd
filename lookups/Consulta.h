#pragma once
// The generic lookup dialog: shows the rows of a query and hands back the one
// the user picks.
#include <QtWidgets/QDialog>

class TConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TConsulta(QWidget* parent = nullptr);
};

// The one instance of the run, created at start-up.
TConsulta* Consulta();
void setConsulta(TConsulta* c);
