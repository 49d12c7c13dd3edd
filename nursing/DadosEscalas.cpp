#include "nursing/DadosEscalas.h"

#include <QtCore/QPointer>

namespace {
QPointer<TDadosEscalas> instancia;
}

TDadosEscalas::TDadosEscalas(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DadosEscalas"));
}

TDadosEscalas* DadosEscalas() { return instancia; }
void setDadosEscalas(TDadosEscalas* m) { instancia = m; }
