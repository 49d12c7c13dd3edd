#include "pharmacy/TabFiltroAlmoxa.h"

#include <QtCore/QPointer>

namespace {
QPointer<TTabFiltroAlmoxa> instancia;
}

TTabFiltroAlmoxa::TTabFiltroAlmoxa(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TabFiltroAlmoxa"));
}

TTabFiltroAlmoxa* TabFiltroAlmoxa() { return instancia; }
void setTabFiltroAlmoxa(TTabFiltroAlmoxa* m) { instancia = m; }
