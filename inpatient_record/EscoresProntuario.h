#pragma once
// The scores the inpatient record computes from the answers the scale
// windows stored, row by row, for its charts and its risk summary: the
// early-warning total (NEWS) with its band, the Barthel index and the two
// thromboembolism scores. No window nor database here.
//
// NEWS follows the record's own table, the same as an evolution's score
// (RegrasEvolucao): 39.0 degrees scores 1, above 39.0 scores 2.
// The thromboembolism scores take the patient's age at the row's date, so an
// old row keeps the score it had when it was filled.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>
#include <optional>

namespace escoresprontuario {

// PROTOCOLOSMEDICOS of an adult early-warning row (TIPO 12); an empty answer counts as 0.
struct RespostasNews {
    std::optional<int> fr;            // OPCAO01 breaths per minute
    std::optional<int> saturacao;     // OPCAO02 per cent
    std::optional<int> oxigenio;      // OPCAO03: 2 "SIM", 0 "NÃO"; its value is added
    std::optional<double> temperatura;  // XOPCAO01 degrees
    std::optional<int> sistolica;     // OPCAO05 mmHg
    std::optional<int> fc;            // OPCAO06 beats per minute
    std::optional<int> consciencia;   // OPCAO07: 0 alert, 1 voice, 2 pain, 3 unresponsive
};
int TotalNews(const RespostasNews& r);

// The band of a total: colour name, conduct, and the memo's colours.
struct FaixaNews {
    QString cor;
    QString conduta;
    QColor fundo;
    QColor texto;
};
FaixaNews FaixaDoNews(int total);

// Sum of the ten items (OPCAO01..OPCAO10); an empty item counts as 0.
int TotalBarthel(const QList<std::optional<int>>& itens);

// Whole years between the birth date and the row's date; 0 without a birth date.
int IdadeNaData(const QDate& nascimento, const QDate& data);

// `marcado(coluna)`: the flag holds "S".
using Marcado = std::function<bool(const char* coluna)>;
int TevClinico(int idade, const Marcado& marcado);
int TevCirurgico(int idade, const Marcado& marcado);

}  // namespace escoresprontuario
