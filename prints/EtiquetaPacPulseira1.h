#pragma once
// The patient's wristband: the shared patient's name (its nickname when the
// opener asks for it), code and birth date, the bed, and the admission of the
// shared attendance with its date and its code as a barcode. The opener sets
// the bed label and the name's column for one print.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

class TEtiquetaPacPulseira1 : public QObject {
    Q_OBJECT
public:
    explicit TEtiquetaPacPulseira1(QObject* parent = nullptr);
    ~TEtiquetaPacPulseira1() override;

    // The bed label ("LEITO: ..."), empty for none.
    QString w_Leito;
    // The patient column the name comes from: "A_NOME" or "APELIDO".
    QString QRDBText2 = QStringLiteral("A_NOME");

    // The wristband of the shared patient and attendance.
    report::Document Documento();
};
