#pragma once
// The billing list of a patient ("Faturamento por Paciente"): every charged
// item of the patient's attendances, newest attendance first, with its
// status, its invoice and the totals billed, not sent, disallowed and sent.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <memory>

class QWidget;

namespace db {
class Query;
}
namespace report {
class Item;
class Report;
struct Document;
}

class TListaPacServicosFin {
public:
    TListaPacServicosFin();
    ~TListaPacServicosFin();
    // The patient whose items are listed (bound as :CODIGOPAC).
    void setPaciente(int codigopac);
    // Narrows the items to the attendances billed from `de` to `ate` (both
    // whole days), of the insurers and professionals in the ranges given
    // (an empty range: all); the values are bound.
    void setFiltro(const QDate& de, const QDate& ate, int convenio1, int convenio2, int medico1, int medico2);
    // The period the opener shows in the header ("data até data2").
    void setPeriodo(const QString& inicio, const QString& fim);
    report::Report& relatorio() { return *m_relatorio; }
    // Opens the list and lays the pages out; the list is closed afterwards.
    report::Document layout();
    // Prints the list to the printer when `direto`, else in a preview; with
    // `arquivoPdf` to that PDF file. The list is closed afterwards.
    void imprime(bool direto, QWidget* parent, const QString& arquivoPdf = {});

    // "Status" of an item's A_SITUACAO ("0" "Normal" ... "6" "perda");
    // blank for any other code.
    static QString status(const QString& situacao);

    db::Query* pacfin = nullptr;
    report::Item* data = nullptr;
    report::Item* data2 = nullptr;
    report::Item* w_valorn = nullptr;
    report::Item* x_valore1 = nullptr;

private:
    std::unique_ptr<db::Query> m_consulta;
    std::unique_ptr<report::Report> m_relatorio;
    double m_enviado = 0;
    double m_naoEnviado = 0;
    double m_total = 0;
    double m_glosa = 0;
};
