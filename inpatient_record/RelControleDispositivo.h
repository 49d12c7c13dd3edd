#pragma once
// The device control print of an attendance (A4 portrait) under the company
// of its insurer: the patient (name, social name, mother, insurer, card,
// birth date, age and bed on the first device's day of use) and the devices
// whose change is due now or later, each with its start, name, the moment it
// must be changed (start plus the catalogue's interval in hours) and the
// nursing note under it. Devices whose use has ended are left out.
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
namespace relsql {
struct Empresa;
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
    // The layout under the company of the print.
    void monta(const relsql::Empresa& empresa);

    std::unique_ptr<db::Query> m_ctrlDisp, m_paciente, m_leito;
    std::unique_ptr<report::Report> m_relatorio;
    qint64 m_atendimento = 0;
    QString w_Idade, w_Leito, w_Matricula;
};
