#pragma once
// "RELATÓRIO DE CIRURGIA": the one-page surgeon's report of one surgery in
// the layout of the installations of the company state "PE" (the bulletin's
// "Relatório Médico" there), also printed blank by the attendance record's
// "Cirurgia". The header shows the attendance the opener names; the blank
// form leaves out the patient's name and the attendance number.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TRelCirurgiaPe : public QObject {
public:
    explicit TRelCirurgiaPe(QObject* parent = nullptr);
    ~TRelCirurgiaPe() override;

    // The surgical record (parameter NUMERO); a number without a row prints
    // the form with the surgical part empty.
    db::Query* NotaSala1 = nullptr;
    // The patient's name and the attendance number (QRDBText1, QRDBText2);
    // off for the blank form.
    bool QRDBText1 = true;

    void PorBoletim(int numero);
    // The report over attendance `codigocps` (its date, time and bed, its patient).
    report::Document Documento(int codigocps);
    // The team line of a professional: name, ", ", the council-type code,
    // ": ", the council number, "/", its state; empty without a council type.
    static QString LinhaEquipe(int medico);
    // The anaesthesia type of its code; empty for any other.
    static QString TipoAnestesia(const QString& codigo);
};
