#pragma once
// "Consulta de Enfermagem": every consultation of an attendance printed
// together, the company at the top, the patient once, each question that
// has an answer followed by its answer (a pair repeated across consultations
// once), and the consultations' observations.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}  // namespace report

class TRelConsultaEnf : public QObject {
    Q_OBJECT
public:
    explicit TRelConsultaEnf(QObject* parent = nullptr);
    ~TRelConsultaEnf() override;

    // The question-answer pairs of the attendance (parameter CODIGOCPS).
    db::Query* Query1 = nullptr;

    // The print of the consultations of attendance `codigocps`; an empty
    // document when it has none.
    report::Document Documento(double codigocps);

private:
    std::unique_ptr<report::Report> m_relatorio;
    QString m_nomePac, m_obs;
};
