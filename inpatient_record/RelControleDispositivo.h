#pragma once
// The device control print of an attendance (A4 portrait): the patient's
// header (name, social name, age, birth date, insurer, ward and bed) and the
// devices whose change is due now or later, each with its start, name,
// observations and the moment it must be changed (start plus the
// catalogue's interval in hours). Devices whose use has ended are left out.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
class Transaction;
}
namespace report {
struct Document;
class Report;
}

class TRelControleDispositivo {
public:
    explicit TRelControleDispositivo(db::Transaction* transacao);
    ~TRelControleDispositivo();

    // The devices of the attendance; parameter CODIGOCPS and AGORA (the
    // moment the changes are compared with).
    db::Query* CtrlDisp() const { return m_ctrlDisp.get(); }
    // Laid out for attendance `codigoCps` at `agora`.
    report::Document Documento(qint64 codigoCps, const QDateTime& agora = QDateTime::currentDateTime());

private:
    void leCabecalho(qint64 codigoCps, const QDateTime& agora);

    std::unique_ptr<db::Query> m_ctrlDisp, m_paciente, m_leito;
    std::unique_ptr<report::Report> m_relatorio;
    QString m_idade;
    int m_total = 0;
};
