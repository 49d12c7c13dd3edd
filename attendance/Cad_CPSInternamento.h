#pragma once
// The internment page of the attendance window ("Internamento - F9"): the
// nutrition record of the admission (CPSNUT) and its accompanying
// physicians (ESCALAMEDICA). Rows being typed on these tabs are stored
// with the attendance's save, in its unit of work (TGravaCPS::DetalhesPagina).
class QLineEdit;
class TCad_CPS;
namespace db {
class Field;
}

namespace cadcpsinternamento {

// Called once from the window's creation.
void Liga(TCad_CPS* janela);

// The tab "Nutrição" shown: the attendance's nutrition row, appended (map
// flag "S") when it has none, and the diet list.
void AbreNutricao(TCad_CPS* janela);
// "Altera" (the row made when missing), "Grava", "Cancela".
void AlteraNut(TCad_CPS* janela);
void GravaNut(TCad_CPS* janela);
void CancelaNut(TCad_CPS* janela);
// "Etiqueta": the enteral diet label of the admission (diet, complement,
// newest bed), on the printer the user chooses.
void EtiquetaDieta(TCad_CPS* janela);

// The CID lookup of the attendance's CID list: the chosen CID into the
// list row being edited.
void BuscaCID();

// "Copiar Endereço do Paciente": the shared patient's postal code, state,
// city, district, address and phones into the attendance being edited.
void CopiaEndereco();

// The eraser beside "Executante": asks, then clears the executing unit's
// CNES of the attendance being edited.
void LimpaCnesExecutante();

// The city field's list: the cities (MUNNOMEX) of the attendance's state,
// offered while the attendance is being edited.
void ListaCidades(QLineEdit* campo);

// The physician code of an accompanying-physician row: unknown, inactive
// or restricted for the attendance's insurer and type is refused.
void ValidaMedico(db::Field& campo);

}  // namespace cadcpsinternamento
