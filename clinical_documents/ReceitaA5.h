#pragma once
// The A5 prints of a document of an attendance (a CPSIMPRESSO row): one A5
// sheet (TReceita2), or two identical copies side by side on a landscape
// A4 sheet (TReceitaA5_2), one for the patient and one for the clinic.
#include <QtCore/QString>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

// What both A5 forms take from their opener; kept from one print to the next.
struct OpcoesReceitaA5 {
    double alturaCabecalho = 163;   // form units; 0 prints no header
    double margemEsquerda = 25;     // mm
    double margemSuperior = 10;     // mm
    bool rodapeEmbaixo = false;
    bool linhaPaciente = true;      // the patient line and its band
    double alturaRodape = 147;      // form units; 0 prints no footer
    QString QRLabel5;               // place and date
    bool dataVisivel = true;
    bool w_Logico = false;          // print the next booked appointment
    QString titulo = QStringLiteral("Receita Médica");   // Cabw_Titulo
    bool linhaTitulo = true;        // the rule under the title
    bool controlesEmpresa = true;   // the company block of the header
};

class TReceita2 {
public:
    TReceita2();
    ~TReceita2();
    // The document (CPSIMPRESSO.INDICE), read with its attendance's insurer name.
    int indice = 0;
    OpcoesReceitaA5 opcoes;
    report::Document Documento();
};

class TReceitaA5_2 {
public:
    TReceitaA5_2();
    ~TReceitaA5_2();
    int indice = 0;
    OpcoesReceitaA5 opcoes;
    report::Document Documento();
};

TReceita2& Receita2();
TReceitaA5_2& ReceitaA5_2();

// The opener's steps shared by the A5 forms: header, margins, footer, patient
// line, place and date of the document (CPSIMPRESSO.INDICE). The physician's
// record (prontuario) keeps a blank top space where no header prints and
// titles the sheet with the document's title; perguntaData asks whether the
// date prints when the company's imprimedatareceita is "S".
void PreparaOpcoesA5(OpcoesReceitaA5& o, int indice, bool retorno, bool prontuario, bool perguntaData);

// The opener of the documents component (the single A5 sheet), and the same
// steps for the double sheet.
void ImprimeReceitaA5(int indice, bool retorno, bool direto);
void ImprimeReceitaA5Duplo(int indice, bool retorno, bool direto);
