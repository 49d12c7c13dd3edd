#pragma once
// The childbirth data module (TDadosCPSMED): the obstetric record of an
// attendance (CPSPARTO), filled by the record's obstetric page and read by
// the AIH requests. Users set the attendance and reopen; every change is
// committed at once.
#include <QtCore/QObject>

namespace db {
class DataSet;
class DataSource;
}

class TDadosCPSMED : public QObject {
    Q_OBJECT
public:
    explicit TDadosCPSMED(QObject* parent = nullptr);
    ~TDadosCPSMED() override;

    // Reads the rows of the attendance `codigoCps` (a pending change saved first).
    void abre(double codigoCps);
    // The attendance the rows were read for (0 before the first abre).
    double atendimento() const { return m_atendimento; }

    db::DataSet* CPSParto = nullptr;
    db::DataSource* xCPSParto = nullptr;

private:
    double m_atendimento = 0;
};

// The one instance of the run, created at start-up.
TDadosCPSMED* DadosCPSMED();
void setDadosCPSMED(TDadosCPSMED* m);
