#pragma once
// One physician's evolution of an intensive-care patient on portrait A4,
// followed by the admission history and the newest culture, antibiotic,
// continuous drug, ventilation and device rows of the attendance.
// The inpatient record makes it once and prints the evolution in view.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TFicha_EvolucaoOutInf : public QObject {
    Q_OBJECT
public:
    explicit TFicha_EvolucaoOutInf(QObject* parent = nullptr);
    ~TFicha_EvolucaoOutInf() override;

    db::Query* Evolucao = nullptr;   // parameters CODIGOCPS and evolucao
    db::Query* Inter4 = nullptr;
    db::Query* admissao = nullptr;
    db::Query* culturas = nullptr;
    db::Query* antibiotico = nullptr;
    db::Query* drogas = nullptr;
    db::Query* ventilacao = nullptr;
    db::Query* outrasInf = nullptr;
    // The admission history is printed (OcultaAdmissaoNaEvMedica not "S").
    bool ChildBand1 = true;
    QString w_Titulo = QStringLiteral("Evolução Médica");
    QString w_Leito, w_Idade;

    // The physician's evolution `evolucao` of the attendance; false (and
    // nothing laid out) when the attendance has no such physician's evolution.
    bool Abre(qint64 codigocps, qint64 evolucao);
    // Lays the sheet out; every query is closed after.
    report::Document Documento();
};
