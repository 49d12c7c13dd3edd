#pragma once
// Data module of the datasets of the financial database.
#include <QtCore/QObject>

class TDadosFinanceiro : public QObject {
    Q_OBJECT
public:
    explicit TDadosFinanceiro(QObject* parent = nullptr);
};

// The one instance of the run, created at start-up.
TDadosFinanceiro* DadosFinanceiro();
void setDadosFinanceiro(TDadosFinanceiro* m);
