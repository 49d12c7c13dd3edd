#pragma once
// The haemodialysis prints: the prescription sheet "PRESCRIÇÃO DE
// HEMODIÁLISE" of one prescription (TFicha_Hemo) and the blank
// nursing-history page of its attendance (TFicha_Hemo2).
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace fichahemo {

// The bed line of an attendance: ward "," bed of its last bed period; empty without one.
QString Leito(int codigoCps);

}  // namespace fichahemo

class TFicha_Hemo : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Hemo(QObject* parent = nullptr) : QObject(parent) {}
    // The attendance, and the prescription to print (the window's current row).
    QString varcps;
    int indice = 0;
    report::Document Documento();
};

class TFicha_Hemo2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Hemo2(QObject* parent = nullptr) : QObject(parent) {}
    QString varcps;
    report::Document Documento();
};
