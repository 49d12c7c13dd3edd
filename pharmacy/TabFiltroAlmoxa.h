#pragma once
// Data module of the datasets that filter the stock database.
#include <QtCore/QObject>

class TTabFiltroAlmoxa : public QObject {
    Q_OBJECT
public:
    explicit TTabFiltroAlmoxa(QObject* parent = nullptr);
};

// The one instance of the run, created at start-up.
TTabFiltroAlmoxa* TabFiltroAlmoxa();
void setTabFiltroAlmoxa(TTabFiltroAlmoxa* m);
