#pragma once
// "Atendimento Anual": the quantities produced in each month of a year of
// the services that have an agreed quantity, grouped by speciality, with
// each row's total and average and, at the end, the column totals, the
// grand total, its average and each month's share.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>

namespace report {
struct Document;
}

namespace pactuacao {

// A year's average: total / 12 rounded to a whole number, halves to the even neighbour.
qint64 media(qint64 total);

// The summary of the rows' months.
struct Resumo {
    std::array<qint64, 12> colunas{};
    qint64 total = 0;
    QString totalTexto;      // "0.00" format with the decimal comma
    qint64 media = 0;
    QStringList partes;      // each month's share of the total, "#,##0"; "0" without production
};
Resumo resume(const QList<std::array<qint64, 12>>& linhas);

}  // namespace pactuacao

struct TRelPactuacao {
    // The report of the year; no pages when the year is not one.
    static report::Document Documento(int ano);
};
