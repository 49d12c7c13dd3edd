#pragma once
// Data module of the datasets that feed the report filters.
#include <QtCore/QObject>

class TTabFiltro : public QObject {
    Q_OBJECT
public:
    explicit TTabFiltro(QObject* parent = nullptr);
};

// The one instance of the run, created at start-up.
TTabFiltro* TabFiltro();
void setTabFiltro(TTabFiltro* m);
