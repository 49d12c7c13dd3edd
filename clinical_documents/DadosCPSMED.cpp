#include "clinical_documents/DadosCPSMED.h"

#include <QtCore/QPointer>

namespace {
QPointer<TDadosCPSMED> instancia;
}

TDadosCPSMED::TDadosCPSMED(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DadosCPSMED"));
}

TDadosCPSMED* DadosCPSMED() { return instancia; }
void setDadosCPSMED(TDadosCPSMED* m) { instancia = m; }
