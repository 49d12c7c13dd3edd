#pragma once
// The QZ record composite of the current attendance (Dados()->CPS1) as one
// document: for an internment, the internment sheet and the discharge
// report, pages numbered across the document so that each signing page
// recorded names its page in the whole record.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}
class TFicha_InterQZ;
class TRelAltaQZ;

class TRelatorioQZ : public QObject {
    Q_OBJECT
public:
    explicit TRelatorioQZ(QObject* parent = nullptr);

    // Set by the attendance window: ward and bed texts, the "Day Hospital" box,
    // whole-record mode (the signature picture is the physician's "ASSINATURA").
    QString Ala;
    QString Leito;
    bool DayHospital = false;
    bool prontuariototal = false;

    report::Document Documento();

    TFicha_InterQZ* FichaInter() const { return m_inter; }
    TRelAltaQZ* RelAlta() const { return m_alta; }

private:
    TFicha_InterQZ* m_inter = nullptr;
    TRelAltaQZ* m_alta = nullptr;
};
