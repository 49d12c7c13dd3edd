#pragma once
// The internment cover `TFicha_Inter` of the attendance window: the button
// "Capa de Internamento" (BitBtn6) of the internment page, with its box
// "Direto p/ Impressora" (CheckBox5), and "Capa Inter." (BitBtn18) of the
// record documents panel, which sets the cover's PDF target and runs it.
class TCad_CPS;

namespace capainter {

// One line of the window's creation: the box beside the button, the button's handler.
void Liga(TCad_CPS* janela);

// The cover: the non-regulated plan's note, the checks, the signature, then
// the general record, the PDF target, the printer or the preview.
void BitBtn6Click(TCad_CPS* janela);
// "Capa Inter.": "capainternamento.pdf" as the target, then the cover.
void BitBtn18Click(TCad_CPS* janela);
// "Laudo AIH" of "&8 - Formulários do SUS": the AIH request of the
// attendance in the layout Modelo2LaudoAIH chooses ("S" the form-window
// one, any other value the state one), by "Direto p/ Impressora".
void LaudoAIH1Click(TCad_CPS* janela);
// "Laudo Sol./Aut. Mudança Procedimento." of the same menu: the
// change-of-procedure request, then its continuation sheet.
void LaudoMudanca1Click(TCad_CPS* janela);

}  // namespace capainter
