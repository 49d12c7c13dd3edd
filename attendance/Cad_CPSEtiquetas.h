#pragma once
// The labels of the attendance window: the submenu "&E - Etiquetas" of the
// attendance prints, the label items of the general print menu and the
// bottom panel's laboratory print button. The command labels are written
// by prints/EtiquetasAtendimento; the layouts go through the window's print
// output ("Enviar para Impressora" prints without preview where the label
// allows it).
class TCad_CPS;

namespace etiquetascps {

// Makes the items (laid out later by the print menus) and hooks the button.
void Liga(TCad_CPS* janela);

}  // namespace etiquetascps
