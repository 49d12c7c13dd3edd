#pragma once
// "PRONTUÁRIO", the record cover of the current attendance (the shared
// CPS1 and its patient): the company at the top, the ward and bed the
// opener gives, the patient, the admission and the discharge.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

class TFicha_CapaInterna : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CapaInterna(QObject* parent = nullptr);
    ~TFicha_CapaInterna() override;

    // The opener's values for one print.
    QString w_Ala;
    QString w_Leito;
    // The cover of the attendance CPS1 stands on.
    report::Document Documento();
};
