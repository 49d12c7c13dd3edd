#pragma once
// "FICHA DE ANESTESIA": the blank anaesthesia chart the anaesthetist fills in
// by hand during the surgery, with the bulletin's date, surgeon, patient,
// insurer and attendance printed and the medicines of the bulletin's kit
// listed on its nineteen medication lines. Its opener frees it after use.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace report {
struct Document;
}

class TBoletimAnestQXV : public QObject {
public:
    explicit TBoletimAnestQXV(QObject* parent = nullptr);

    // The captions the opener sets.
    QString wData;        // "Data:" + the bulletin's date as dd/MM/yy
    QString w_Cirurgiao;  // the surgeon as his list shows him
    QString w_Paciente;   // the patient's name
    QString QRLabel62;    // "Convênio:" + the insurer's name
    QString w_Codigo;     // the attendance
    // The kit (PACOTE2.PACOTE) whose items are listed.
    int Kit = 0;

    // The captions of bulletin `numero`, as the bulletin window sets them.
    void DoBoletim(int numero);
    // The nineteen medication lines of the kit: "1." to "19.", the first
    // nineteen items after their numbers, further items left out.
    QStringList LinhasMedicacao() const;
    report::Document Documento() const;
};
