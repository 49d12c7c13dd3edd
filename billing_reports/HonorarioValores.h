#pragma once
// The values of one fee line of the production reports, worked out from a
// row of the fee procedure HONORARIO: what was billed, the denial split
// between procedure and film, what the institution retains, the general
// columns, the fee the line pays and the taxes on the professional's share.
// Both layouts of the report (by professional and by date) take their
// retention from retencao(): a negative share retains as a positive one.
#include <QtCore/QString>
#include <array>
#include <optional>

namespace honorario {

// A row of HONORARIO with the columns the reports join to it.
struct Item {
    QString tipo;              // "1 - ...": the first character is the group
    QString procedimento;      // service name (empty for materials)
    QString matmed;            // product name
    QString cobrar;            // "S", "N", "H"
    QString codigoAmb;
    QString codigoAmb1;
    QString glosaDefinitiva;   // "S": the denial is final
    QString observacao;        // of the invoice batch ("Glosa")
    double valor = 0;          // VALOR: billed value of the procedure part
    double filme = 0;          // A_FILME: billed value of the film part
    double procMed = 0;        // the professional's share of the procedure part
    double filmeMed = 0;       // ... of the film part
    double glosa = 0;          // GLOSA
    double glosaTotal = 0;     // GLOSATOTAL
    double glosaMed = 0;       // GLOSAMED
    double quantidade = 0;
    double custoOperacional = 0;
    double fatura = 0;         // invoice batch, 0 when none
    bool pagoMedico = false;   // DATAPAGMEDICO set
    bool recebido = false;     // DATARECEBIMENTO set
};

// What the values depend on besides the row.
struct Contexto {
    bool descCobrar = false;            // "Desconsiderar cobrar não"
    bool zerarBrutoNaoCobrado = false;  // installation switch
    bool convenioD = false;             // insurer kind "D": the fee only
    // The film share the fee table gives (HONMEDICO), when it was asked
    // for (precisaFilmeTabela); empty otherwise.
    std::optional<double> filmeMedTabela;
};

struct Valores {
    QString nomeServico;
    double valorHon = 0, valorBruto = 0, valorTotal = 0;
    bool valorTotalVazio = false;   // insurers of kind "D"
    double glosaProc = 0, glosaFilme = 0;
    double retencao = 0, retencaoFilme = 0, retencaoTotal = 0;
    double honGeral = 0, retencaoGeral = 0, valorGeral = 0, glosaGeral = 0;
    double recebido = 0, liquidoFilme = 0;
    QString codigoAmb;              // CalcCodigoAMB
    bool filmePresente = false;
    double procMedLinha = 0;        // PROCMED as the detail line reads it
};

// VALOR − |share| − denial: what the institution keeps of a part.
double retencao(double valor, double participacao, double glosa);

// The denial of the procedure part and the excess on the film part.
void divideGlosa(double valor, double glosaTotal, double& glosaProc, double& glosaFilme);

// Whether the line asks the fee table for the film share (HONMEDICO).
bool precisaFilmeTabela(const Item& i);

// The not-charged rule of "Desconsiderar cobrar não": COBRAR other than "S".
bool naoCobrado(const Item& i, const Contexto& c);

// The calculated values of the fee report (by professional).
Valores calcula(const Item& i, const Contexto& c);

// The calculated values of the report by date (no film query, no insurer
// kind, no charge rule, no code substitution).
Valores calculaPorData(const Item& i);

// The fee the detail line shows (column "Honor.") and how it counts.
struct Honorario {
    double valor = 0;
    bool somaTotais = false;       // fee into the insurer, unit and professional totals
    bool somaBruto = false;        // round(VALOR) into the insurer's billed total
    bool impostos = false;         // the line's share pays taxes
};
Honorario honorarioDaLinha(const Item& i, const Valores& v);

// The state a line's markers show: denied (not final), finally denied,
// paid, sent in a batch, nothing yet. Both layouts read it one way: a
// denial first; then paid to the professional or by the insurer; then in a
// batch.
enum class Marca { Nenhuma, Glosada, GlosaDefinitiva, Paga, Enviada };
Marca marcaDaLinha(const Item& i, const Valores& v);
// The second marker of a denied line that carries a share: paid once it is
// in a batch, else sent; nothing for the other lines.
Marca segundaMarca(Marca primeira, const Item& i);

// Insurer tax rates in percent, in the order IRRF, PIS, ISS, COFINS, CSL;
// an empty rate adds nothing.
using Aliquotas = std::array<std::optional<double>, 5>;
using Impostos = std::array<double, 5>;
// Adds round(rate × base / 100) of each rate into `soma`.
void somaImpostos(const Aliquotas& a, double base, Impostos& soma);
double total(const Impostos& i);

// "#,##0.00" in the Brazilian number settings: 1.234,50; -150,00.
QString moeda(double v);

}  // namespace honorario
