#pragma once
// The anaesthesia sheet of the public health system ("SUS - Sistema Único de
// Saúde"): a blank chart the anaesthetist fills in by hand, with only the
// company, the patient and the attendance printed. The attendance record's
// "Ficha Anestesia" previews it for the attendance it shows.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

class TFichaAnestesiaPE : public QObject {
public:
    explicit TFichaAnestesiaPE(QObject* parent = nullptr);

    // The sheet of attendance `codigocps` (its patient's name and number);
    // an attendance that is not there leaves both empty. Open previews lose
    // their minimise button first, so the sheet's own stays in front.
    report::Document Documento(int codigocps);
    // A heading written down the sheet's side, one letter a line.
    static QString Vertical(const QString& texto);
};
