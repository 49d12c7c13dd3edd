#pragma once
// The monthly statistics of the oral-health programme ("PROGRAMA DE SAÚDE
// BUCAL"): for a period, the patients enrolled, returned for review,
// discharged from primary treatment and discharged by a dental specialty,
// each split by clientele (MA, MI, DEP., PENS., OUTROS).
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <array>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

namespace saudebucal {

// The four procedures of the table, in its order.
extern const std::array<const char*, 4> kProcedimentos;
enum Coluna { MA, MI, DEP, PENS, OUTROS, TOTAL };

// One grouped row of the period.
struct Linha {
    QString matricula, nipTitular, codigoAmb, situacao;
    int convenio = 0;
    int quantidade = 0;
};

// cells[procedure][column]: each row added to the first cell its rules give,
// a row matching none left out; the totals are the sums of their rows.
using Tabela = std::array<std::array<int, 6>, 4>;
Tabela conta(const std::vector<Linha>& linhas);

}  // namespace saudebucal

class TEstatisticaPelvora : public QObject {
    Q_OBJECT
public:
    explicit TEstatisticaPelvora(QObject* parent = nullptr);
    ~TEstatisticaPelvora() override;

    // The period's rows (:data1, :data2), grouped by patient, holder,
    // procedure, situation and insurer.
    db::Query* SaudeBucal = nullptr;
    report::Report& QuickRep() { return *m_relatorio; }

    // The opener: the period, then the print.
    report::Document Documento(const QDate& data1, const QDate& data2);
    saudebucal::Tabela celulas{};
    QString w_DataInicial, w_DataFinal;

private:
    void QuickRepBeforePrint();
    std::unique_ptr<report::Report> m_relatorio;
};
