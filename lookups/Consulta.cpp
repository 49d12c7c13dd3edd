#include "lookups/Consulta.h"

#include <QtCore/QPointer>

namespace {
QPointer<TConsulta> consultaInstancia;
}

TConsulta::TConsulta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Consulta"));
}

TConsulta* Consulta() { return consultaInstancia; }
void setConsulta(TConsulta* c) { consultaInstancia = c; }
