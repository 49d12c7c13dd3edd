#include "lookups/TabFiltro.h"

#include <QtCore/QPointer>

namespace {
QPointer<TTabFiltro> instancia;
}

TTabFiltro::TTabFiltro(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TabFiltro"));
}

TTabFiltro* TabFiltro() { return instancia; }
void setTabFiltro(TTabFiltro* m) { instancia = m; }
