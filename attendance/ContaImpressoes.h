#pragma once
// The account prints and the expense sheet of the attendance window: the
// print-menu items "&3 - Conta Médica RX" and "&9 - Laudo de Autor.  p/
// Diagnose" and the button "Lançar Ficha de Gasto" of the outpatient page.
#include <QtCore/QtGlobal>
#include <functional>

class QWidget;
class TCad_CPS;

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace report {
struct Document;
}

namespace contaimp {

// Adds the items and hooks the button on the window.
void Liga(TCad_CPS* janela);

// Before the account menu of "Conta Médica" opens: the opinion surveys the
// attendance's patient has not answered yet. False when one was cancelled
// (the menu stays closed) or there is no saved attendance.
bool AbreContaMedica(QWidget* janela);
// "&1 - Conta Padrão" (tag 0) and "&2 - Somente Cobrança Própria" (tag 7):
// the checks, the professionals' own billing, the professional filter, the
// first-print stamps and TFicha_CPS3; the account's lines are restored on
// every way out.
void ContaPadrao(TCad_CPS* janela, int tag);
// The account button of a company of type "4": the standard account straight
// away, with the checks that installation keeps.
void ContaDireta(TCad_CPS* janela);
// "&3 - Conta Médica RX": marks the attendance printed and shows TFicha_CPSRX.
void ContaMedicaRX(QWidget* janela);
// "&9 - Laudo de Autor.  p/ Diagnose": the checks, the mark and TFicha_CPS5
// (TFicha_CPS1 where the installation sets FichaQuendavil).
void LaudoAutorizacao(QWidget* janela);
// "Lançar Ficha de Gasto": the kit's expense sheet, then the account again.
void LancaFichaGasto(QWidget* janela);

// The first print's stamps of attendance `cps`: DATAIMPRIMIU the moment
// and IMPRESSO the user, each written once. The database holds "once": two
// stations printing together leave the first one's stamps. True when this
// call wrote the user stamp.
bool CarimbaPrimeiraImpressao(db::Database& banco, db::Transaction& tr, qint64 cps, int usuario);

// What shows a statement (preview, or the printer when `direto`); tests
// put their own; an empty function restores the preview.
void setVisualizador(std::function<void(const report::Document&, bool direto)> visualizador);
// What runs the expense sheet dialog; tests put their own.
void setExecutaFichaGasto(std::function<void(QWidget* dialogo)> executa);

}  // namespace contaimp
