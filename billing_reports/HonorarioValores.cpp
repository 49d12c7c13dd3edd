/*
 * Works out the money of one report line, from its denial split to its fee, status and taxes.
 * Either calcula or calculaPorData first turns an Item into a Valores; honorarioDaLinha and
 * marcaDaLinha then read that result beside the same Item, so they must run after it. The marker
 * from marcaDaLinha feeds segundaMarca. No running state is kept here: tax sums live in the
 * caller's Impostos, which somaImpostos adds to and total closes.
 */
#include "billing_reports/HonorarioValores.h"

#include <QtCore/QLocale>
#include <cmath>

#include "core/Arredonda.h"

namespace honorario {

namespace {
double honValR(double v) { return core::Arredonda(v, 2); }
}  // namespace

// A share of -30 on a value of 100 with 20 denied retains 50, just as a share of 30 does.
double retencao(double valor, double participacao, double glosa) { return valor - std::fabs(participacao) - glosa; }

// The denial falls on the procedure first and only the excess on the film: 130 denied on a value
// of 100 gives 100 and 30. The film part is not capped at the film's own value.
void divideGlosa(double valor, double glosaTotal, double& glosaProc, double& glosaFilme)
{
    if (valor < glosaTotal) {
        glosaProc = valor;
        glosaFilme = glosaTotal - valor;
    } else {
        glosaProc = glosaTotal;
        glosaFilme = 0;
    }
}

bool precisaFilmeTabela(const Item& i) { return i.filme > 0 && i.filmeMed == 0 && i.glosaTotal > 0; }

// Any mark but "S", an empty one included, counts as not charged, but only while descCobrar is on.
bool naoCobrado(const Item& i, const Contexto& c) { return c.descCobrar && i.cobrar != QLatin1String("S"); }

Valores calcula(const Item& i, const Contexto& c)
{
    Valores v;
    const bool semCobrar = naoCobrado(i, c);
    if (!i.procedimento.isEmpty()) {
        v.nomeServico = i.procedimento;
        if (semCobrar) {
            v.valorHon = 0;
            v.valorBruto = c.zerarBrutoNaoCobrado ? 0 : i.valor + i.filme;
        } else {
            v.valorHon = i.procMed + i.filmeMed;
            v.valorBruto = i.valor + i.filme;
        }
    } else {
        v.nomeServico = i.matmed;
        if (semCobrar) {
            v.valorBruto = 0;
            v.valorHon = 0;
        } else {
            v.valorHon = i.procMed;
            v.valorBruto = i.valor;
        }
    }
    // The table's film share only decides whether film counts in the totals; its amount enters no
    // sum here.
    v.filmePresente = i.filmeMed > 0 || (c.filmeMedTabela && *c.filmeMedTabela > 0);
    if (c.convenioD)
        v.valorTotalVazio = true;
    else
        v.valorTotal = v.filmePresente ? i.valor + i.filme : i.valor;
    divideGlosa(i.valor, i.glosaTotal, v.glosaProc, v.glosaFilme);
    v.retencao = retencao(i.valor, i.procMed, v.glosaProc);
    v.retencaoFilme = retencao(i.filme, i.filmeMed, v.glosaFilme);
    v.retencaoTotal = v.filmePresente ? v.retencaoFilme + v.retencao : v.retencao;
    // Compares text, not numbers: a first character above "4" keeps the line out of the general
    // figures, while an empty type stays in. The line's own values are untouched.
    if (i.tipo.left(1) > QLatin1String("4")) {
        v.honGeral = v.retencaoGeral = v.valorGeral = v.glosaGeral = 0;
    } else {
        v.honGeral = v.valorHon;
        v.retencaoGeral = v.retencaoTotal;
        v.glosaGeral = i.glosaTotal;
        if (!c.convenioD) v.valorGeral = v.valorTotal;
    }
    v.recebido = i.pagoMedico ? v.honGeral : 0;
    v.liquidoFilme = v.valorTotal - v.retencaoFilme;
    v.codigoAmb = !i.codigoAmb1.isEmpty() && i.codigoAmb.startsWith(QLatin1String("1712")) ? i.codigoAmb1 : i.codigoAmb;
    // Narrower than naoCobrado: only an explicit "N" clears the general value, so an empty mark
    // keeps it.
    if (c.descCobrar && i.cobrar == QLatin1String("N")) v.valorGeral = 0;
    v.procMedLinha = i.procMed < 0 && v.glosaProc > 0 ? 0 : i.procMed;
    return v;
}

Valores calculaPorData(const Item& i)
{
    Valores v;
    v.nomeServico = !i.procedimento.isEmpty() ? i.procedimento : i.matmed;
    v.valorHon = i.procMed + i.filmeMed;
    v.valorTotal = i.valor + i.filme;
    v.valorBruto = v.valorTotal;
    divideGlosa(i.valor, i.glosaTotal, v.glosaProc, v.glosaFilme);
    // One retention for both layouts: a negative share retains as a positive one.
    v.retencao = retencao(i.valor, i.procMed, v.glosaProc);
    v.retencaoFilme = retencao(i.filme, i.filmeMed, v.glosaFilme);
    v.retencaoTotal = v.retencaoFilme + v.retencao;
    if (i.tipo.left(1) > QLatin1String("4")) {
        v.honGeral = v.valorGeral = v.glosaGeral = 0;
    } else {
        v.honGeral = v.valorHon;
        v.valorGeral = v.valorTotal;
        v.glosaGeral = i.glosaTotal;
    }
    // Taken as the remainder, after the branch above, so excluded types come out as 0. Value 100,
    // film 20, shares 40 and 5, denial 10: 120 - 45 - 10 = 65.
    v.retencaoGeral = v.valorGeral - v.honGeral - v.glosaGeral;
    v.recebido = i.pagoMedico ? v.honGeral : 0;
    v.liquidoFilme = v.valorTotal - v.retencaoFilme;
    v.codigoAmb = i.codigoAmb;
    v.procMedLinha = i.procMed;
    return v;
}

Honorario honorarioDaLinha(const Item& i, const Valores& v)
{
    Honorario h;
    // Compared in cents, so floating-point residue cannot make a fully denied line look partly
    // payable.
    if (honValR(v.glosaProc) != honValR(i.valor)) {
        const QChar grupo = i.tipo.isEmpty() ? QChar() : i.tipo.at(0);
        if (grupo == QLatin1Char('2') || grupo == QLatin1Char('3'))
            h.valor = -(honValR(i.valor) - honValR(v.retencao) - honValR(i.glosa));
        else
            h.valor = honValR(i.valor) - honValR(v.retencao) - honValR(v.glosaProc);
        h.somaTotais = true;
        h.somaBruto = true;
        h.impostos = h.valor > 0;
    } else if (v.procMedLinha > 0 && honValR(i.valor) == 0) {
        h.valor = v.procMedLinha;
        h.somaTotais = true;
    } else {
        h.valor = 0;
        h.somaBruto = true;
    }
    return h;
}

Marca marcaDaLinha(const Item& i, const Valores& v)
{
    const bool definitiva = i.glosaDefinitiva == QLatin1String("S");
    // Order matters: a denial outranks payment, and payment outranks an invoice. A final denial
    // with no denied amount falls through to the later tests.
    if (!definitiva && v.glosaProc > 0) return Marca::Glosada;
    if (definitiva && i.glosaTotal > 0) return Marca::GlosaDefinitiva;
    if (i.pagoMedico || i.recebido) return Marca::Paga;
    if (i.fatura != 0) return Marca::Enviada;
    return Marca::Nenhuma;
}

Marca segundaMarca(Marca primeira, const Item& i)
{
    const bool negada = primeira == Marca::Glosada || primeira == Marca::GlosaDefinitiva;
    if (negada && i.procMed + i.filmeMed > 0) return i.fatura != 0 ? Marca::Paga : Marca::Enviada;
    return Marca::Nenhuma;
}

void somaImpostos(const Aliquotas& a, double base, Impostos& soma)
{
    // An empty rate adds nothing. Each tax is rounded per line before it is added: 1.5% of 250.25
    // is 3.75375 and adds 3.75.
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k]) soma[k] += honValR(*a[k] * base / 100);
}

double total(const Impostos& i)
{
    double t = 0;
    for (double v : i) t += v;
    return honValR(t);
}

QString moeda(double v)
{
    // Fixed locale, so 1234.5 reads "1.234,50" whatever the workstation's settings.
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    double r = honValR(v);
    if (r == 0) r = 0;   // no "-0,00"
    return brasil.toString(r, 'f', 2);
}

}  // namespace honorario
