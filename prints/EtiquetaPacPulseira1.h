#pragma once
// "L - Zebra GT-800 (Pulseira)": the wristband strip 290 x 25 mm of the
// shared patient and attendance: the company's nickname, the attendance
// code as a Code 128 bar code and in digits, the name (the social name when
// the opener asks for it), registration, birth, admission, the mother and
// the bed line the opener gives. PulseiraLModelo2 moves the fields left.
#include <QtCore/QMap>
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

    // The bed line ("LEITO: ..."), empty for none.
    QString w_Leito;
    // The patient column the name comes from: "A_NOME" or "APELIDO".
    QString QRDBText2 = QStringLiteral("A_NOME");

    // The wristband of the shared patient and attendance.
    report::Document Documento();
    // Left of each field of the last print, in layout units (read by tests):
    // "empresa", "barra", "nome", "registro", "nasc", "rotulomae", "mae",
    // "admissao", "codigo".
    QMap<QString, int> Esquerdas;
};
