#pragma once
// Data module of the results of the nursing assessment scales.
#include <QtCore/QObject>

class TDadosEscalas : public QObject {
    Q_OBJECT
public:
    explicit TDadosEscalas(QObject* parent = nullptr);
};

// The one instance of the run, created at start-up.
TDadosEscalas* DadosEscalas();
void setDadosEscalas(TDadosEscalas* m);
