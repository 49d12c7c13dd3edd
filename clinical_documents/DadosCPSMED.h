#pragma once
// Data module of the childbirth data of an attendance.
#include <QtCore/QObject>

class TDadosCPSMED : public QObject {
    Q_OBJECT
public:
    explicit TDadosCPSMED(QObject* parent = nullptr);
};

// The one instance of the run, created at start-up.
TDadosCPSMED* DadosCPSMED();
void setDadosCPSMED(TDadosCPSMED* m);
