#pragma once
// The internment cover `TFicha_Inter` of the attendance window: the button
// "Capa de Internamento" (BitBtn6) of the internment page, with its box
// "Direto p/ Impressora" (CheckBox5), and "Capa Inter." (BitBtn18) of the
// record documents panel, which sets the cover's PDF target and runs it.
class TCad_CPS;
namespace report {
struct Document;
}

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace capainter {

// What the cover wrote.
struct GravacaoCapa {
    bool controle = false;   // the non-regulated plan's note "Plano não cobre"
    bool periodo = false;    // a bed period from the admission
};
// The cover's writes, in one unit after every check: the non-regulated
// plan's note (one per attendance) and, when the bed periods start on
// another day than the admission (or there is none), a period from the
// admission to the start of the first one. The attendance's row is claimed
// first, so that two stations printing at once write once.
GravacaoCapa GravaCapa(db::Database& d, db::Transaction& t, int cps, bool naoRegulamentado, int usuario);

// One line of the window's creation: the box beside the button, the button's handler.
void Liga(TCad_CPS* janela);

// The cover: the non-regulated plan's note, the checks, the signature, then
// the general record, the PDF target, the printer or the preview.
void BitBtn6Click(TCad_CPS* janela);
// "Capa Inter.": "capainternamento.pdf" as the target, then the cover.
void BitBtn18Click(TCad_CPS* janela);
// "Ficha de Ambulatório Cirurgico": the cover's sheet without the plan's
// notice, after the specialty and CID checks; nothing for the public system.
void FichaAmbulatorioCirurgico(TCad_CPS* janela);
// "Laudo AIH" of "&8 - Formulários do SUS": the AIH request of the
// attendance in the layout Modelo2LaudoAIH chooses ("S" the form-window
// one, any other value the state one), by "Direto p/ Impressora".
void LaudoAIH1Click(TCad_CPS* janela);
// "Laudo Sol./Aut. Mudança Procedimento." of the same menu: the
// change-of-procedure request, then its continuation sheet.
void LaudoMudanca1Click(TCad_CPS* janela);
// The window's composite SUS report: the change-of-procedure request of the
// attendance and its continuation sheet as one job, each on the configured
// paper (the same kept sheets the menu item prints).
report::Document RelatoriosSUS(TCad_CPS* janela);

}  // namespace capainter
