#pragma once
// The ICU discharge sheet: the latest physician's evolution of an
// attendance with its bed, the admission note, the discharge report's
// diagnosis, conditions and orientation, and the newest rows of the ICU
// records (cultures, antibiotics, continuous drugs, ventilation, devices).
// Made once by the discharge report window and kept for later prints.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TFicha_EvolucaoOutInf2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_EvolucaoOutInf2(QObject* parent = nullptr);
    ~TFicha_EvolucaoOutInf2() override;

    db::Query* Evolucao = nullptr;  // the report's dataset (parameter CODIGOCPS)
    db::Query* Inter4 = nullptr;
    db::Query* admissao = nullptr;
    db::Query* culturas = nullptr;
    db::Query* antibiotico = nullptr;
    db::Query* drogas = nullptr;
    db::Query* ventilacao = nullptr;
    db::Query* outrasInf = nullptr;
    db::Query* Alta = nullptr;

    // The sheet of that attendance; printed with its headings also when the
    // attendance has no physician's evolution. Every query is closed after.
    report::Document Documento(qint64 codigocps);
};
