#include "lookups/TabFiltro.h"

#include <QtCore/QPointer>

namespace {
QPointer<TTabFiltro> tabFiltroInstancia;
}

TTabFiltro::TTabFiltro(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TabFiltro"));
}

TTabFiltro* TabFiltro() { return tabFiltroInstancia; }
void setTabFiltro(TTabFiltro* m) { tabFiltroInstancia = m; }
