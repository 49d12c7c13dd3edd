#include "lookups/Consulta.h"

#include <QtCore/QPointer>

namespace {
QPointer<TConsulta> instancia;
}

TConsulta::TConsulta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Consulta"));
}

TConsulta* Consulta() { return instancia; }
void setConsulta(TConsulta* c) { instancia = c; }
