#pragma once
// The detailed A5 print of a document of an attendance (TReceitaA5_DETALHADA):
// the patient block with registration, birth date, age, insurer and
// diagnosis, the document's text and the signing professional; and the
// physician's record's A5 opener, which chooses between it, the double
// sheet and the single sheet by the company's parameters.
#include "clinical_documents/ReceitaA5.h"

namespace report {
struct Document;
}

class TReceitaA5_DETALHADA {
public:
    TReceitaA5_DETALHADA();
    ~TReceitaA5_DETALHADA();
    // The document (CPSIMPRESSO.INDICE).
    int indice = 0;
    // alturaCabecalho, margemEsquerda, margemSuperior, alturaRodape (the
    // signature band), titulo and linhaTitulo, QRLabel5, linhaPaciente and
    // w_Logico are read; kept from one print to the next.
    OpcoesReceitaA5 opcoes;
    report::Document Documento();
};

TReceitaA5_DETALHADA& ReceitaA5Detalhada();

// The record's A5 print of a document: RECEITAA5DETALHADA "S" the detailed
// form, else ReceitaA5Dupla "S" the double sheet, else the single sheet;
// header, margins, title and place-and-date as the record sets them.
void ImprimeReceitaA5Prontuario(int indice, bool retorno, bool direto);
