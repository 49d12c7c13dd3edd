#pragma once
// The print of a professional's running record of a patient ("Prontuário
// Médico"): the attendance, patient and insurer of the current attendance
// (Dados()->CPS1) over the anamnesis and the evolution of one CPSAMEV row.
#include <QtCore/QObject>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFicha_CPSMed4 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSMed4(QObject* parent = nullptr);
    ~TFicha_CPSMed4() override;

    // The row's texts: "SELECT ANAMENESE, EVOLUCAO from CPSAMEV WHERE NUMERO =:NUMERO";
    // the opener sets NUMERO.
    db::Query* Query1 = nullptr;
    report::Report& QuickRep1() { return *m_relatorio; }

    // Before the print: stands the shared patient and insurer on the
    // attendance's and opens the query. After it: closes the query.
    void Prepara();
    void Termina();
    // Prepara, the layout, Termina.
    report::Document Documento();

private:
    std::unique_ptr<report::Report> m_relatorio;
};
