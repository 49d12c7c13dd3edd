#pragma once
// The outpatient account of the current attendance as printed statements,
// under the title "Conta de Atendimento":
//  - TFicha_CPSRX: patient, insurer, requester and executing professional,
//    every procedure and material line with its value, and the amounts split
//    into fees, rates, materials and medicines, with discount and net total;
//  - TFicha_CPS5: patient data and the procedure lines with time, code, name
//    and professional, and blank signature places.
// Both read the current rows of the shared datasets (CPS1, CPS2, CPS3) as
// the attendance window leaves them; the logged-in user's row of Vendedor
// is never moved.
#include <QtCore/QObject>
#include <QtCore/QString>

#include "platform/report/Document.h"

namespace report {
class Report;
}

namespace conta {

// The code as a mask of the system prints it: '9' takes the next character,
// a backslash makes the character after it fixed; ";0" at the end is dropped.
QString AplicaMascara(const QString& codigo, const QString& mascara);

// The council type caption of a requester ("01" -> "01-CRM/BA"), empty for
// an unknown one.
QString TipoConselho(const QString& soltipo);

}  // namespace conta

class TFicha_CPSRX : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSRX(QObject* parent = nullptr);
    ~TFicha_CPSRX() override;

    // Lays the statement out from the current attendance.
    report::Document Prepara();

    // The amounts of the last print: fees, rates, materials and medicines.
    double Honorarios = 0, Taxas = 0, Materiais = 0, Medicamentos = 0;
    // Lines printed (procedures and materials, one count).
    int Linhas = 0;

private:
    void somaProcedimento();
    void somaMatMed();
};

class TFicha_CPS5 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPS5(QObject* parent = nullptr);
    ~TFicha_CPS5() override;

    report::Document Prepara();
};
