#pragma once
// The account commands of an admission that work on the shared datasets of
// the data module (Inter2 treatments, Inter3 procedure lines, Inter32
// mat/med lines, CPS1/CPS2/CPS3): the automatic daily rates, the account
// check, the complementary treatment, the price recalculation, the totals
// written into the attendance, the line dates into the period, the
// automatic closing of treatments and the emergency fee. The attendance
// window calls them; they ask and tell through ui::Messages.
#include <QtCore/QDate>
#include <QtCore/QDateTime>

namespace containt {

// Posts the missing daily rate and daily assistance lines of the current
// treatment up to `agora` (its start day is never posted; today only once
// the treatment's hour has come). All lines of one run commit together.
void LancaDiarias(const QDateTime& agora);

// Sums the charged lines of the current treatment and writes its totals
// when they differ; "Checagem Concluida!" at the end.
void ChecaConta();

// A copy of the current treatment as a complement of kind `tratamento`,
// with zero totals and no lines.
void IncluiComplementar(int tratamento);

// Re-prices the lines of the current treatment of an admission (plans 3
// and 9) or the items of an outpatient attendance. `silencioso` asks and
// tells nothing (the attendance list's batch commands). `paginaConta`
// tells whether the inpatient account page is in front. False when the
// user declined the question or there was nothing to re-price.
bool Recalcula(bool silencioso, bool paginaConta);

// Prices the current mat/med line of the treatment again at its date for
// the treatment's insurer and stores the new unit price. An unknown item,
// one that is never charged or one without price is refused with its warning.
void RecalculaPrecoMatMed();

// Writes the sums of the treatments' totals into CPS1 and reads it again.
void TotaisInternamento();

// Moves the procedure dates after the treatment's end onto its end.
void ReorganizaDatas();

// Closes the open treatments of the admission shown whose billing period of
// `dias` days, counted from the admission date, ended before `hoje`.
void FechaTratamentos(int dias, const QDate& hoje);

// Posts the insurer's emergency fee into an emergency attendance once its
// hours have passed, when it has none yet.
void TaxaEmergencia(const QDateTime& agora);

}  // namespace containt
