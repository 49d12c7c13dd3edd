#pragma once
// The list of the services a patient received (outpatient and emergency
// items), newest attendance first, with the company and the patient in the
// header.
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
struct Document;
}

class TListaPacServicos {
public:
    TListaPacServicos();
    ~TListaPacServicos();
    // The patient whose services are listed (bound as :CODIGOPAC).
    void setPaciente(int codigopac);
    report::Report& relatorio() { return *m_relatorio; }
    // Opens the list and lays the pages out; the list is closed afterwards.
    report::Document layout();

    db::Query* Paciente = nullptr;

private:
    std::unique_ptr<db::Query> m_consulta;
    std::unique_ptr<db::Query> m_cabecalho;
    std::unique_ptr<report::Report> m_relatorio;
};
