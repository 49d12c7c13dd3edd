#pragma once
// "Prescrição Parcial" of the prescription window: a prescription grows
// during the day and each lock makes a part of the medicines added since the
// last one; this prints one part on the ward's landscape form, with the
// professional who wrote it. The items without a part form the newest one
// first.
#include <functional>

namespace db {
class Database;
class Transaction;
}
namespace report {
struct Document;
}
class TCad_PrescricaoMed;
class TFicha_Prescricao;

namespace prescricao {

// The part the next lock gives a prescription's medicines: the greatest
// PARCELA plus one, 1 when none is numbered.
int ProximaParcelaPrescricao(db::Database& banco, db::Transaction& tr, int nota);
// Gives the medicines without a part the next part number, in one
// transaction that holds the prescription's header row, so two workstations
// never give one prescription the same part twice. The number given, 0 when
// every medicine had a part.
int NumeraParteNova(db::Database& banco, db::Transaction& tr, int nota);

}  // namespace prescricao

namespace prescricaoimpressao {

// Puts the button "Prescrição Parcial" (BotaoParcial) into the window's bottom panel.
void Liga(TCad_PrescricaoMed* janela);
// The button's action.
void BotaoParcialClick(TCad_PrescricaoMed* janela);
// Tests look at the form before it goes to the preview.
void setAntesDeMostrar(std::function<void(TFicha_Prescricao&, const report::Document&)> f);

}  // namespace prescricaoimpressao
