#pragma once
// The infection-control committee's prints over the antimicrobial forms
// (table CCIH) and the stock issues of controlled products:
// - TRel_CCIH: the medication-control list by form date and kind of form;
// - TRel_CCIH2: the same list by treatment start, grouped by date,
//   physician or antimicrobial (company parameter CCIH2 = "S");
// - TListaCCIH: the infection-controlled products issued in a period.
// The selection window rewrites the condition line of each query before
// every run, so conditions never pile up; every typed value is bound.
// Finished prints go through receita::mostra.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
struct Document;
}

namespace relccih {

// What the selection window ("Filtro de Data") passes to a report.
struct Filtro {
    QDate data1, data2;
    bool tipoRelatorio = false;   // "Tipo de Relatório": false "CCIH", true "Relatório"
    bool todosMatMed = true;
    int matmed = 0;
    bool todosMedicos = true;
    int medico = 0;               // the professional's user code (CCIH.MEDICORESP)
    bool todosConvenios = true;
    int convenio1 = 0, convenio2 = 0;
    int grupo = 0;                // "Agrupar por": 0 "Data", 1 "Médicos", 2 "Antibióticos"
};

// The condition line of each report for a filter.
QString CondicaoRelCCIH(const Filtro& f);
QString CondicaoRelCCIH2(const Filtro& f);
// The title of TRel_CCIH for the kind of report.
QString TituloRelCCIH(bool tipoRelatorio);

}  // namespace relccih

class TRel_CCIH {
public:
    TRel_CCIH();
    ~TRel_CCIH();

    // The title (wTitulo) of the run.
    QString wTitulo;
    // Rewrites the condition line (line 4 of the query `ccih`) and sets the
    // title and the parameters of a run.
    void Prepara(const relccih::Filtro& f);
    void Preview();
    void Print();
    bool exportaPdf(const QString& arquivo, QString* erro = nullptr);
    // The list of the run prepared, laid out.
    report::Document Documento();
    db::Query* ccih() const { return m_ccih.get(); }

private:
    std::unique_ptr<report::Report> monta();
    void executa(bool direto);
    relccih::Filtro m_filtro;
    std::unique_ptr<db::Query> m_ccih;
};

class TRel_CCIH2 {
public:
    TRel_CCIH2();
    ~TRel_CCIH2();

    // The group: expression, caption and field ("ccih.DATA", "Data:", DATA).
    QString grupoExpressao, grupoLegenda, grupoCampo;
    void Prepara(const relccih::Filtro& f);
    void Preview();
    void Print();
    bool exportaPdf(const QString& arquivo, QString* erro = nullptr);
    // The list of the run prepared, laid out.
    report::Document Documento();
    db::Query* ccih() const { return m_ccih.get(); }

private:
    std::unique_ptr<report::Report> monta();
    void executa(bool direto);
    relccih::Filtro m_filtro;
    std::unique_ptr<db::Query> m_ccih;
};

class TListaCCIH {
public:
    TListaCCIH();
    ~TListaCCIH();

    // The period as "dd/mm/yyyy" texts.
    QString data1, data2;
    void Preview();
    bool exportaPdf(const QString& arquivo, QString* erro = nullptr);
    // The issues of the period laid out.
    report::Document Documento();
    db::Query* ccih() const { return m_ccih.get(); }

private:
    std::unique_ptr<report::Report> monta();
    std::unique_ptr<db::Query> m_ccih;
};
