#include "billing_reports/DadosFinanceiro.h"

#include <QtCore/QPointer>

namespace {
QPointer<TDadosFinanceiro> instancia;
}

TDadosFinanceiro::TDadosFinanceiro(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DadosFinanceiro"));
}

TDadosFinanceiro* DadosFinanceiro() { return instancia; }
void setDadosFinanceiro(TDadosFinanceiro* m) { instancia = m; }
