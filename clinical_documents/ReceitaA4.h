#pragma once
// The A4 print of a document of an attendance (a CPSIMPRESSO row): the
// company header, the patient box, the document's rich text and, after it,
// the place and date, the next booked appointment and the professional's
// signature block.
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TReceitaA4 {
public:
    TReceitaA4();
    ~TReceitaA4();

    // The document (CPSIMPRESSO.INDICE); read by the print as "select
    // CODIGOCPS, DATA, INDICE, TEXTO, TITULO, A_MEDICOS from CPSIMPRESSO
    // Where INDICE = :INDICE".
    int indice = 0;

    // Set by the opener; kept from one print to the next.
    bool cabecalho = true;          // the company header band
    double alturaCabecalho = 80;    // form units
    double margemEsquerda = 25;     // mm
    double margemSuperior = 10;     // mm
    bool caixaPaciente = true;      // the patient box band
    double alturaRodape = 160;      // form units; 0 prints no footer
    bool rodapeEmbaixo = false;     // footer at the page's bottom
    QString w_data2, w_Data;        // place and date, box and footer
    bool w_dataVisivel = false;
    bool w_Logico = false;          // print the next booked appointment

    // Lays the current options out over the document of ReceitaImp (its
    // parameter set): the form's steps before printing included.
    report::Document Documento();

private:
    void monta(report::Report& r, db::Query* ReceitaImp);
};

// The one instance every opener shares.
TReceitaA4& ReceitaA4();

// The opener of the documents component: the document of that INDICE with
// the workstation's and company's options; `retorno` prints the next booked
// appointment, `direto` prints instead of previewing.
void ImprimeReceitaA4(int indice, bool retorno, bool direto);
// The physician's record's opener: the same with the header 103 units high,
// the top margin from RM_MARGEM_SUP, the footer's height from RM_MARGEM_RDPE
// and its place from RM_RDEP_BAIXO ("S": after the text) when they are set.
void ImprimeReceitaA4Prontuario(int indice, bool retorno, bool direto);
