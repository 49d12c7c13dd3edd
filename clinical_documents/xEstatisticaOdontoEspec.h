#pragma once
// "Estatística por Especialidade da Odontologia": for a period, one line per
// dental speciality with its attendances counted by clientele (MA, MI, CV,
// DEP., PENS., EX./An, Outros) and their total, and the general totals.
// The counts come from the server's procedure ESTATISTICAODONTO.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <array>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TEstatisticaOdontoEspec : public QObject {
    Q_OBJECT
public:
    explicit TEstatisticaOdontoEspec(QObject* parent = nullptr);
    ~TEstatisticaOdontoEspec() override;

    // The counts of each column of the query, in its order.
    static const std::array<const char*, 7>& Colunas();

    // The period's specialities (:data1, :data2): NOME, ESPECIALIDADE and the
    // seven counts.
    db::Query* EstatisticaOdonto = nullptr;
    report::Report& QuickRep() { return *m_relatorio; }

    // The opener: the period, then the print.
    report::Document Documento(const QDate& data1, const QDate& data2);
    // The sum of a row's seven counts (the line's "Total").
    int TotalLinha() const;
    // The column sums of the last print, the grand total last.
    std::array<int, 8> totais{};
    QString w_DataInicial, w_DataFinal;

private:
    void QuickRepBeforePrint();
    std::unique_ptr<report::Report> m_relatorio;
};
