/*
 * Computes and prints a fee statement per professional, grouped by unit, fee type and insurer,
 * from the rows of CPS. monta() builds the bands once; gera() resets the state with inicio() and
 * runs the layout, whose callbacks do the arithmetic: group headers clear their totals, detalhe()
 * adds each row, and the footers pass taxes and fees outward from insurer to type, unit and
 * professional. The state therefore depends on the bands being called in that order, including
 * those that end up hidden. Net fees noted by the professional footers are stored as yearly
 * records after the layout.
 */
#include "billing_reports/xRelHonorarioGeral.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <cmath>
#include <cstring>

#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "data/DadosConvenios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace honorario {

// Stores the list in one transaction, all lines or none. MATCHING makes professional, year and
// month the key, so a second line with the same three values overwrites the first instead of
// adding to it.
void gravaHonorarioAnual(const QList<LinhaAnual>& linhas)
{
    // Leaves before a transaction is started; this is the usual case when rodapeProfissional()
    // collected nothing.
    if (linhas.isEmpty()) return;
    db::Transaction tr(SGBD()->Fatura);
    // Declared after `tr`, so it is destroyed first and does not outlive the transaction it runs
    // in.
    db::Query q(SGBD()->Fatura, &tr);
    q.setSql(QStringLiteral("UPDATE OR INSERT INTO HONORARIOANO (PROFISSIONAL, ANO, MES, VALOR) VALUES (:PROFISSIONAL, :ANO, :MES, :VALOR) "
                            "MATCHING (PROFISSIONAL, ANO, MES)"));
    try {
        for (const LinhaAnual& l : linhas) {
            q.setParam(QStringLiteral("PROFISSIONAL"), l.profissional);
            q.setParam(QStringLiteral("ANO"), l.ano);
            q.setParam(QStringLiteral("MES"), l.mes);
            q.setParam(QStringLiteral("VALOR"), core::Arredonda(l.valor, 2));
            q.execSQL();
        }
        tr.commit();
    } catch (...) {
        // A failed commit may already have ended the transaction, hence the test before the
        // rollback. The exception goes on to the caller, so gera() does not return a document as
        // if the record had been stored.
        if (tr.inTransaction()) tr.rollback();
        throw;
    }
}

}  // namespace honorario

namespace {

using honorario::moeda;
using honorario::total;

// Columns of the line (x, width), left to right.
constexpr honorario::Coluna kRelHonColunas[] = {
    {"Ord", "Ord", 0, 4, true},           {"Data", "Data", 6, 12, false},      {"Hora", "Hora", 18, 8, false},
    {"CPS", "C.P.S", 26, 12, false},      {"Tipo", "Tipo", 38, 5, false},      {"Paciente", "Paciente", 43, 31, false},
    {"Codigo", "Codigo", 74, 13, false},  {"Procedimento", "Procedimento", 87, 31, false},
    {"Qtde", "Qtde", 118, 7, true},       {"Total", "Total", 125, 15, true},   {"Ret", "Ret.", 140, 14, true},
    {"Glosa", "Glosa", 154, 13, true},    {"Honor", "Honor.", 167, 13, true},
};

// The sum rows: where the sums start (after their caption) and the second
// line's offset.
constexpr double kSomasInicio = 105;
// Besides placing the second line of sums, this is added to the height of each band that has sums
// and to the position of what follows them, so changing it moves all of these together.
constexpr double kSomasLinha = 4;

// Left edge, width and top of one sum, in the units of the column table.
struct CaixaSoma {
    double x, w, y;
};

// A sum's box, ending where its column ends: the total and the denial on
// the first line, the quantity, the retention and the fee on the second,
// each box reaching back to the end of the column before it on its line.
CaixaSoma caixaSoma(const char* coluna)
{
    // Right edge of a column, such as 125 + 15 = 140 for "Total". strcmp compares the characters,
    // since two equal literals need not share one address. An unknown key gives 0.
    const auto fim = [](const char* nome) {
        for (const honorario::Coluna& c : kRelHonColunas)
            if (std::strcmp(c.chave, nome) == 0) return c.x + c.w;
        return 0.0;
    };
    // Worked out from the column table: on the first line Total runs from 105 to 140 and Glosa
    // from 141 to 167; on the second Qtde runs from 105 to 125, Ret from 126 to 154 and Honor from
    // 155 to 180. Neighbours on a line are one unit apart. `antes` must name the previous box of
    // the same line, otherwise two sums overlap.
    static const struct {
        const char* coluna;
        const char* antes;   // ends where this one's box begins; null: the sums' start
        int linha;
    } caixas[] = {{"Total", nullptr, 0}, {"Glosa", "Total", 0}, {"Qtde", nullptr, 1}, {"Ret", "Qtde", 1}, {"Honor", "Ret", 1}};
    for (const auto& c : caixas)
        if (std::strcmp(c.coluna, coluna) == 0) {
            const double x = c.antes ? fim(c.antes) + 1 : kSomasInicio;
            return {x, fim(coluna) - x, 0.5 + c.linha * kSomasLinha};
        }
    // A key that is not in the table gets a box of no width.
    return {kSomasInicio, 0, 0.5};
}

QString relHonTexto(const db::Query& q, const char* campo) { return q.fieldByName(QLatin1String(campo))->asString(); }

// The keys of the five groups, outermost first: an attendance ends where
// the next row differs in any of them.
constexpr const char* kRelHonChavesGrupo[] = {"A_MEDICOS", "EMPRESA", "TIPO", "CONVENIO", "CODIGOCPS"};

}  // namespace

// The bands are built once per object; what varies between runs is set by inicio() and by the
// callbacks, not by a new layout.
TRelHonorarioGeral::TRelHonorarioGeral() : FormaHonorario(false, kRelHonColunas, 190) { monta(); }

TRelHonorarioGeral::~TRelHonorarioGeral() = default;

// Sets x_tipoConvenio to the PACOTE value of the given insurer. The Convenio dataset belongs to
// DadosConvenios() and is shared: this opens it if needed, may move its cursor, and leaves it
// open. detalhe() and the footers compare the result with "D".
void TRelHonorarioGeral::convenioAtual(int convenio)
{
    db::Query* c = DadosConvenios()->Convenio;
    if (!c->active()) c->open();
    // Most rows follow another of the same insurer, so the search runs only when the cursor stands
    // elsewhere.
    if (c->isEmpty() || c->fieldByName(QStringLiteral("CONVENIO"))->asInteger() != convenio)
        c->locate(QStringLiteral("CONVENIO"), {convenio});
    // Checked again because the search may find nothing and leave the cursor on another insurer,
    // whose PACOTE must not be used. The empty result then counts as not "D".
    x_tipoConvenio = c->fieldByName(QStringLiteral("CONVENIO"))->asInteger() == convenio
                         ? c->fieldByName(QStringLiteral("PACOTE"))->asString()
                         : QString();
}

// Lays out the bands and names their items. The names are the link to the rest of the class:
// texto() fills an item and item() shows or hides it by the same key, so a renamed item has to be
// renamed in the callbacks too.
void TRelHonorarioGeral::monta()
{
    report::Report& r = *m_rel;
    const double L = m_largura;

    // Heading: the company, the title and the choices; once per professional.
    report::Band& cab = r.addBand(report::BandType::PageHeader, 36);
    // A one-shot flag: inicio() and rodapeProfissional() raise it, and the first page header after
    // that lowers it. Later pages of the same professional get no company heading.
    cab.beforePrint = [this](report::Band&) {
        if (!m_cabecalho) return false;
        m_cabecalho = false;
        return true;
    };
    montaEmpresa(cab);
    rotulo(cab, {}, QStringLiteral("Data:"), 0, 25, 8, 3.5, true);
    rotulo(cab, {}, QStringLiteral("de"), 8, 25, 4, 3.5);
    valor(cab, QStringLiteral("w_DataInicial"), 12, 25, 22, 3.5, false);
    rotulo(cab, {}, QStringLiteral("até"), 34, 25, 5, 3.5);
    valor(cab, QStringLiteral("w_DataFinal"), 39, 25, 22, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Convênio(s):"), 64, 25, 16, 3.5, true);
    rotulo(cab, {}, QStringLiteral("de"), 80, 25, 4, 3.5);
    valor(cab, QStringLiteral("w_Conta1"), 84, 25, 10, 3.5, false);
    rotulo(cab, {}, QStringLiteral("até"), 94, 25, 5, 3.5);
    valor(cab, QStringLiteral("w_Conta2"), 99, 25, 12, 3.5, false);
    rotulo(cab, {}, QStringLiteral("Tipo de Data:"), 114, 25, 17, 3.5, true);
    valor(cab, QStringLiteral("w_TipoData"), 131, 25, 59, 3.5, false);
    valor(cab, QStringLiteral("w_Usuario"), 0, 28.5, 60, 3.5, false);
    valor(cab, QStringLiteral("w_DescCobrar"), 60, 28.5, 50, 3.5, false);
    valor(cab, QStringLiteral("w_FiltroAvancado"), 110, 28.5, 80, 3.5, false);
    report::Item& filtro = cab.addMemo(0, 32, L, 3.5, [this] { return w_Titulo1.join(QLatin1Char(' ')); });
    filtro.setFont(report::Font(QStringLiteral("Arial"), 6.5));
    cab.autoStretch = true;

    // Column titles, every page.
    report::Band& titulo = r.addBand(report::BandType::ColumnHeader, 4.5);

    // Professional.
    report::Band& g1 = r.addGroupHeader(9, QStringLiteral("A_MEDICOS"));
    // pularPagina is an option of the run while the band is built only once, so it is copied at
    // each printing.
    g1.beforePrint = [this](report::Band& b) {
        b.forceNewPage = pularPagina;
        cabecalhoProfissional();
        return true;
    };
    rotulo(g1, {}, QStringLiteral("Profissional:"), 0, 1, 17, 3.5, true);
    valor(g1, QStringLiteral("w_Medicos"), 17, 1, 80, 3.5, false, true);
    valor(g1, QStringLiteral("NOME"), 100, 1, 50, 3.5, false);
    rotulo(g1, {}, QStringLiteral("Cons. Prof.:"), 0, 5, 15, 3.5);
    valor(g1, QStringLiteral("A_CREMEB"), 15, 5, 25, 3.5, false);
    rotulo(g1, {}, QStringLiteral("UF:"), 42, 5, 5, 3.5);
    valor(g1, QStringLiteral("UFCREMEB"), 47, 5, 10, 3.5, false);
    rotulo(g1, {}, QStringLiteral("PJ:"), 60, 5, 5, 3.5);
    valor(g1, QStringLiteral("EMPRESA1"), 65, 5, 100, 3.5, false);

    // Company unit or business unit.
    report::Band& g2 = r.addGroupHeader(4.5, [this]() -> QVariant {
        return CPS->fieldByName(m_porUnidadeNegocio ? QStringLiteral("UNIDADENEGOCIO") : QStringLiteral("EMPRESA"))->value();
    });
    // cabecalhoUnidade() has to run even when the parameter hides the band, because it also clears
    // the unit's totals.
    g2.beforePrint = [this](report::Band&) {
        cabecalhoUnidade();
        return par("NãoExibirUnidadeRelHono") != QLatin1String("S");
    };
    valor(g2, QStringLiteral("w_Unidade"), 0, 0.5, 120, 3.5, false, true);

    // Fee type.
    report::Band& g3 = r.addGroupHeader(4.5, QStringLiteral("TIPO"));
    // cabecalhoTipo() goes first since it fills QRLabel71. That text starts at 4.5 and is 3.5
    // high, so the band needs 9 with it and 4.5 without.
    g3.beforePrint = [this](report::Band& b) {
        cabecalhoTipo();
        b.height = texto(QStringLiteral("QRLabel71")).isEmpty() ? 4.5 : 9;
        return true;
    };
    valor(g3, QStringLiteral("TIPO"), 0, 0.5, 90, 3.5, false, true);
    valor(g3, QStringLiteral("qrImposto"), 95, 0.5, 95, 3.5, false);
    valor(g3, QStringLiteral("QRLabel71"), 0, 4.5, L, 3.5, false).font.italic = true;

    // Insurer.
    report::Band& g4 = r.addGroupHeader(4.5, QStringLiteral("CONVENIO"));
    // Summary mode hides the heading, but the insurer's totals must be cleared all the same, so
    // the call comes before the test.
    g4.beforePrint = [this](report::Band&) {
        cabecalhoConvenio();
        return !resumido();
    };
    rotulo(g4, {}, QStringLiteral("Convênio:"), 5, 0.5, 13, 3.5, true);
    valor(g4, QStringLiteral("w_Convenio"), 18, 0.5, 120, 3.5, false, true);

    // The line under the column titles.
    report::Band& det = r.addBand(report::BandType::Detail, 4);
    montaColunas(titulo, det, {"Paciente", "Procedimento"});
    // The batch marker, left of the two status markers.
    m_i.insert(QStringLiteral("QRShape13"), &det.addShape(L - 9.2, 0.5, 2.8, 2.8, report::ShapeType::Rectangle));
    // The item's own date on the later lines of an inpatient account, whose
    // items fall on many days (in the date column, where the date of a new
    // day shows).
    valor(det, QStringLiteral("QRDBText32"), col("Data").x, 0.3, col("Data").w, 3.5, false);

    // The line: a hidden line takes no height, so that the bands under it
    // (its film part, the attendance's total) still print.
    det.autoStretch = true;
    // detalhe() goes first: it does the sums and decides what the other lines use. The three flags
    // after mostraItens() come last so that they have the final word over the band-wide switch.
    // The height is 0 for a hidden line, 8 with a denial reason and 4 otherwise.
    det.beforePrint = [this](report::Band& b) {
        m_linhaVisivel = detalhe();
        mostraItens(b, m_linhaVisivel);
        if (m_linhaVisivel) {
            item(QStringLiteral("d_Total")).visible = m_colunas;
            item(QStringLiteral("d_Ret")).visible = m_colunas;
            item(QStringLiteral("l_Glosa")).visible = m_mostraMotivo;
        }
        b.height = !m_linhaVisivel ? 0 : m_mostraMotivo ? 8 : 4;
        return true;
    };

    // The film part of the line.
    report::Band& filme = montaFilme(det);
    // banda_filme() reads flags left by detalhe(), so this relies on the detail band being handled
    // first for the same row.
    filme.beforePrint = [this](report::Band& b) {
        const bool mostra = banda_filme();
        mostraItens(b, mostra);
        if (mostra) {
            item(QStringLiteral("f_Total")).visible = m_colunas;
            item(QStringLiteral("f_Ret")).visible = m_colunas;
        }
        b.height = mostra ? 4 : 0;
        return true;
    };

    // A row of sums under the columns and a row of taxes beneath it. A sum
    // of many lines is wider than its column: the sums take two lines, each
    // ending where its column ends, every other one on the second line, so
    // that each has the room of two columns.
    const auto linhaSomas = [&](report::Band& b, const QString& p, const QString& legenda) {
        rotulo(b, p + QStringLiteral("Legenda"), legenda, col("Codigo").x, 0.5, 31, 3.5, true);
        for (const char* c : {"Qtde", "Total", "Ret", "Glosa", "Honor"}) {
            const CaixaSoma s = caixaSoma(c);
            valor(b, p + QLatin1String(c), s.x, s.y, s.w, 3.5, true, true);
        }
        b.addShape(kSomasInicio, 0.2, L - kSomasInicio, 0.1, report::ShapeType::HorizontalLine);
    };
    // Five caption and value pairs, 24 apart: the third caption stands at 48 and its value at 57.
    // The two totals take the right side, one under the other. The lowest item ends 7.2 below `y`,
    // which the footer heights must leave room for.
    const auto linhaImpostos = [&](report::Band& b, const QString& p, double y, const QString& legendaTotal) {
        // This is the printed order. The values are matched by key, not by position:
        // impostosRodape() lists the same keys in the order of the Impostos array, which differs.
        // "CLS" is the key used in both places for the value captioned CSL.
        const char* nomes[] = {"I.R.R.F.", "PIS", "COFINS", "ISS", "CSL"};
        const char* chaves[] = {"IRRF", "PIS", "Cofins", "ISS", "CLS"};
        for (int k = 0; k < 5; ++k) {
            rotulo(b, p + QStringLiteral("c_") + QLatin1String(chaves[k]), QLatin1String(nomes[k]), k * 24.0, y, 10, 3.5, true);
            valor(b, p + QLatin1String(chaves[k]), k * 24.0 + 9, y, 14, 3.5);
        }
        rotulo(b, p + QStringLiteral("c_TotalImposto"), legendaTotal, 120, y, 27, 3.5, true);
        valor(b, p + QStringLiteral("TotalImposto"), 147, y, 16, 3.5);
        rotulo(b, p + QStringLiteral("c_Liquido"), QStringLiteral("Líquido a Receber:"), 120, y + 3.7, 27, 3.5, true);
        valor(b, p + QStringLiteral("Liquido"), 147, y + 3.7, 20, 3.5, true, true);
    };

    // Attendance footer ("HonorarioSomaTotalCPS"), after the attendance's last line.
    report::Band& atendimento = filme.addChild(5.5 + kSomasLinha);
    atendimento.beforePrint = [this](report::Band&) { return rodapeAtendimento(); };
    linhaSomas(atendimento, QStringLiteral("cps_"), QStringLiteral("Total Conta:"));

    // Insurer footer.
    report::Band& f4 = r.addGroupFooter(g4, 5);
    f4.beforePrint = [this](report::Band& b) { return rodapeConvenio(b); };
    linhaSomas(f4, QStringLiteral("conv_"), QStringLiteral("Total Convênio:"));
    // Stands left of the caption, ending at 74 where the caption begins. inicio() shows one or the
    // other: the name in summary mode, the caption otherwise.
    valor(f4, QStringLiteral("conv_Nome"), 0, 0.5, 74, 3.5, false, true);
    linhaImpostos(f4, QStringLiteral("conv_"), 4.5 + kSomasLinha, QStringLiteral("Total de Imposto(C):"));

    // Type footer.
    report::Band& f3 = r.addGroupFooter(g3, 5);
    f3.beforePrint = [this](report::Band& b) { return rodapeTipo(b); };
    linhaSomas(f3, QStringLiteral("tipo_"), QStringLiteral("Total por Grupo:"));
    linhaImpostos(f3, QStringLiteral("tipo_"), 4.5 + kSomasLinha, QStringLiteral("Total de Imposto(G):"));

    // Unit footer.
    report::Band& f2 = r.addGroupFooter(g2, 5);
    f2.beforePrint = [this](report::Band& b) { return rodapeUnidade(b); };
    linhaSomas(f2, QStringLiteral("und_"), QStringLiteral("Total da Unidade:"));
    linhaImpostos(f2, QStringLiteral("und_"), 4.5 + kSomasLinha, QStringLiteral("Total de Imposto(U):"));

    // Professional footer.
    report::Band& f1 = r.addGroupFooter(g1, 30 + kSomasLinha);
    const double y1 = kSomasLinha;   // what follows the sums
    f1.beforePrint = [this](report::Band& b) { return rodapeProfissional(b); };
    linhaSomas(f1, QStringLiteral("med_"), QStringLiteral("Total do Médico:"));
    rotulo(f1, QStringLiteral("c_FilmeHon"), QStringLiteral("Total Hon. Filme:"), 0, y1 + 4.5, 22, 3.5, true);
    valor(f1, QStringLiteral("QRExpr17"), 22, y1 + 4.5, 16, 3.5);
    rotulo(f1, QStringLiteral("c_FilmeBruto"), QStringLiteral("Total Bruto Filme:"), 40, y1 + 4.5, 23, 3.5, true);
    valor(f1, QStringLiteral("QRExpr37"), 63, y1 + 4.5, 16, 3.5);
    rotulo(f1, QStringLiteral("c_DescontoCC"), QStringLiteral("Desconto Taxa CC:"), 120, y1 + 4.5, 27, 3.5, true);
    valor(f1, QStringLiteral("w_DescontoCC"), 147, y1 + 4.5, 16, 3.5);
    linhaImpostos(f1, QStringLiteral("med_"), y1 + 8.5, QStringLiteral("Total de Imposto(M):"));
    const char* status[] = {"Faturado", "Enviado", "Glosado", "Glosa Definitiva", "Recebido"};
    // The numbers run from 1 to 5 and have to match w_1 to w_5 in rodapeProfissional(); five steps
    // of 38 fill the width of 190.
    for (int k = 0; k < 5; ++k) {
        rotulo(f1, QStringLiteral("c_w_%1").arg(k + 1), QLatin1String(status[k]), k * 38.0, y1 + 16.5, 20, 3.5, true);
        valor(f1, QStringLiteral("w_%1").arg(k + 1), k * 38.0 + 20, y1 + 16.5, 17, 3.5);
    }
    rotulo(f1, {}, QStringLiteral("% Glosado"), 0, y1 + 20.5, 15, 3.5, true);
    valor(f1, QStringLiteral("QRExpr23"), 15, y1 + 20.5, 12, 3.5);
    valor(f1, QStringLiteral("QRLabel70"), 30, y1 + 20.5, 160, 3.5, false);
    report::Item& obs = f1.addMemo(0, y1 + 24.5, L, 3.5, [this] { return w_Obs.join(QLatin1Char('\n')); });
    obs.setFont(report::Font(QStringLiteral("Arial"), 6.5));

    // Summaries and split tables under the professional.
    report::Band& resumo = f1.addChild(4);
    resumo.autoStretch = true;
    // The text is built here and kept, because whether the band prints depends on whether there is
    // any text; the memo then prints the kept copy. The split table below works likewise.
    resumo.beforePrint = [this](report::Band&) {
        m_textoResumos = textoResumos(false);
        return !m_textoResumos.isEmpty();
    };
    report::Item& memoResumo = resumo.addMemo(0, 0, L, 3.5, [this] { return m_textoResumos; });
    memoResumo.setFont(report::Font(QStringLiteral("Courier New"), 7));
    report::Band& rateio = resumo.addChild(4);
    rateio.autoStretch = true;
    // Runs after rodapeProfissional() has cleared its running totals, so rateioTexto() works from
    // m_somas[0], which stays until the next professional's header.
    rateio.beforePrint = [this](report::Band&) {
        m_textoRateio = rateioTexto();
        return !m_textoRateio.isEmpty();
    };
    report::Item& memoRateio = rateio.addMemo(0, 0, L, 3.5, [this] { return m_textoRateio; });
    memoRateio.setFont(report::Font(QStringLiteral("Courier New"), 7));

    // Grand total.
    report::Band& soma = r.addBand(report::BandType::Summary, 6 + kSomasLinha);
    // These come from m_somasGeral and x_TotalGeralHon, which only inicio() clears, so they cover
    // the whole run. The fee is the sum of the professionals' net amounts, after taxes and card
    // discount, not of the gross fee column.
    soma.beforePrint = [this](report::Band&) {
        texto(QStringLiteral("w_TotalGeralHon")) = moeda(x_TotalGeralHon);
        texto(QStringLiteral("ger_Total")) = moeda(m_somasGeral.valorGeral);
        texto(QStringLiteral("ger_Ret")) = moeda(m_somasGeral.retencaoGeral);
        texto(QStringLiteral("ger_Glosa")) = moeda(m_somasGeral.glosaGeral);
        return par("HonMostraTotal") == QLatin1String("S");
    };
    rotulo(soma, {}, QStringLiteral("Total Geral:"), col("Codigo").x, 1, 31, 3.5, true);
    for (const char* c : {"Total", "Ret", "Glosa"}) {
        const CaixaSoma s = caixaSoma(c);
        valor(soma, QStringLiteral("ger_") + QLatin1String(c), s.x, s.y + 0.5, s.w, 3.5, true, true);
    }
    // Placed apart from the loop because its item is not named with the "ger_" prefix.
    const CaixaSoma h = caixaSoma("Honor");
    valor(soma, QStringLiteral("w_TotalGeralHon"), h.x, h.y + 0.5, h.w, 3.5, true, true);

    montaRodape(QStringLiteral("RelHonorarioGeral"));
}

// The order matters: the layout fills m_anual through the professional footers, so the yearly
// record can only be written afterwards. The list is cleared once stored, and CPS is closed when
// nothing reads it any more.
report::Document TRelHonorarioGeral::gera()
{
    inicio();
    report::Document doc = m_rel->layout();
    // The yearly record of this generation replaces that of an earlier one.
    honorario::gravaHonorarioAnual(m_anual);
    m_anual.clear();
    CPS->close();
    return doc;
}

// Prepares a run: parameters, heading texts, column visibility and zeroed totals. The object and
// its bands are reused, so a total left out here could carry over from the previous report.
void TRelHonorarioGeral::inicio()
{
    // The names asked for through par() in the callbacks; a parameter newly read there belongs in
    // this list too.
    inicioComum({"ImpCartaoCredito", "HonMostraTotalCPSSempre", "HonorarioMostraDetalheGrupo", "HonorarioFaturadoTotal",
                 "ValorRecebidoExtenso", "mostrafilmehonmed", "OcultaTotalFilmeSeMedZero", "EscondeTotalConvHonor", "ExibirMotivoGlosa",
                 "HonMostraTotal", "honorarioporunidadenegocio", "NãoExibirUnidadeRelHono", "colunaGlosaMed", "HonorarioSomaTotalCPS"});
    m_porUnidadeNegocio = par("honorarioporunidadenegocio") == QLatin1String("S");
    m_somaTotalCPS = par("HonorarioSomaTotalCPS") == QLatin1String("S");
    m_glosaMed = par("colunaGlosaMed") == QLatin1String("S");
    {
        // The block ends the query as soon as the count is taken. COUNT(*) returns one row even
        // for an empty table, so no end test is needed.
        db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
        n.setSql(QStringLiteral("SELECT COUNT(*) FROM EMPRESAS"));
        n.open();
        m_empresas = n.field(0)->asInteger();
    }
    texto(QStringLiteral("w_TipoData")) = w_TipoData;
    texto(QStringLiteral("w_Usuario")) = w_Usuario;
    // Works as a switch as well as a text: anything but this exact phrase is emptied, and
    // detalhe() takes a non-empty value to mean that the cobrar flag is to be disregarded.
    if (w_DescCobrar != QStringLiteral("Desconsiderar cobrar não")) w_DescCobrar.clear();
    texto(QStringLiteral("w_DescCobrar")) = w_DescCobrar;
    texto(QStringLiteral("w_FiltroAvancado")) = w_FiltroAvancado;
    for (int k = 0; k < 5; ++k) {
        // Only the second key changes, so that the end of an attendance is found with the same
        // unit field the second group breaks on.
        const char* chave = k == 1 && m_porUnidadeNegocio ? "UNIDADENEGOCIO" : kRelHonChavesGrupo[k];
        // Positions are looked up once because ultimaDoAtendimento() compares these fields by
        // index for each row it is asked about.
        m_chaves[k] = CPS->fieldByName(QLatin1String(chave))->index();
    }

    // Summary mode hides the column titles of the line. The value and
    // retention columns show when the company asks for them (TIPORELHON
    // and HONOINT) and the retention is not hidden; the quantities, the
    // insurer's denial, the type's value and the grand totals show unless
    // the retention is hidden.
    const bool res = resumido();
    for (const char* c : {"Ord", "Data", "Hora", "CPS", "Tipo", "Paciente", "Codigo", "Procedimento"})
        item(QStringLiteral("t_") + QLatin1String(c)).visible = !res;
    m_colunas = !ocultarretencao && m_colunasValor;
    const bool sempre = !ocultarretencao;
    for (const char* c : {"t_Ret", "t_Total", "conv_Ret", "tipo_Qtde", "tipo_Ret", "tipo_Legenda", "und_Total", "und_Ret", "med_Ret",
                          "med_Glosa", "c_w_1", "w_1", "cps_Total", "med_Total"})
        item(QLatin1String(c)).visible = m_colunas;
    // rodapeConvenio() and rodapeAtendimento() set some of these again, since there the insurer's
    // type also counts. A change to the rule has to be made in both places.
    for (const char* c : {"conv_Qtde", "conv_Glosa", "tipo_Total", "ger_Total", "ger_Ret", "cps_Ret"}) item(QLatin1String(c)).visible = sempre;
    item(QStringLiteral("conv_c_ISS")).visible = !res;
    item(QStringLiteral("conv_c_PIS")).visible = !res;
    item(QStringLiteral("conv_Legenda")).visible = !res;
    item(QStringLiteral("conv_Nome")).visible = res;
    // The film-simple layout keeps the columns but gives two of them another content; detalhe()
    // chooses d_Ret and d_Glosa by the same flag.
    texto(QStringLiteral("t_Ret")) = m_filmeSimples ? QStringLiteral("R. Filme") : QStringLiteral("Ret.");
    texto(QStringLiteral("t_Glosa")) = m_filmeSimples ? QStringLiteral("Líquido") : QStringLiteral("Glosa");

    // Running values.
    x_TotalGeralHon = t_TotalGrupo = totalHonorarioUnidade = totalGlosaProfissional = xTotallMedico = xTotalMedicoBruto = 0;
    totalImpostoProfissional = ValorAbater1 = ValorAbater2 = ValorAbater3 = 0;
    x_TotalCartao = x_TotalCPSHon = t_Honconvenio = x_HonConvenio = x_GlosaTotalConv = x_TotalGrupo = totalAnterior = 0;
    x_TotalGeralRetencao = totalImpostoUnidade = 0;
    // An invalid date differs from any valid one, so the first dated row shows its date.
    dataAnterior = QDateTime();
    impostosConvenio = impostosTipo = impostosUnidade = honorario::Impostos{};
    rateioPorGrupo = true;
    m_cabecalho = true;
    m_anual.clear();
    for (Somas& s : m_somas) s = Somas();
    m_somasGeral = Somas();
    x_tipoConvenio.clear();
}

// Starts a professional: clears the totals that rodapeProfissional() leaves standing, and notes
// who the professional is for the footer and the split table, which are written after the rows.
void TRelHonorarioGeral::cabecalhoProfissional()
{
    cabecalhoProfissionalComum();
    x_TotalCartao = totalImpostoProfissional = totalGlosaProfissional = x_TotalGeralRetencao = 0;
    // A card receipt is discounted once per professional, so the set of attendances already
    // counted starts afresh here.
    m_cartaoContado.clear();
    rateioPorGrupo = !relHonTexto(*CPS, "GRUPOPERC").isEmpty();
    m_medicoGrupo = CPS->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger();
    m_grupoMedico = relHonTexto(*CPS, "A_GRUPOM");
    // Clears the five levels of the professional but not m_somasGeral, which goes on to the grand
    // total.
    for (Somas& s : m_somas) s = Somas();
}

// Looks up the unit's name in the table that fits the grouping; both statements call their
// parameter EMPRESA, whichever code it carries. A code without a row prints an empty name. The
// unit's fee, tax and m_somas[1] restart here.
void TRelHonorarioGeral::cabecalhoUnidade()
{
    QString nome;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    if (m_porUnidadeNegocio) {
        q.setSql(QStringLiteral("SELECT NOME FROM UNIDADENEGOCIO WHERE CODIGO = :EMPRESA"));
        q.setParam(QStringLiteral("EMPRESA"), CPS->fieldByName(QStringLiteral("UNIDADENEGOCIO"))->value());
    } else {
        q.setSql(QStringLiteral("SELECT NOME FROM UNIDADE WHERE CODIGO = :EMPRESA"));
        q.setParam(QStringLiteral("EMPRESA"), CPS->fieldByName(QStringLiteral("EMPRESA"))->value());
    }
    q.open();
    if (!q.eof()) nome = q.field(0)->asString();
    texto(QStringLiteral("w_Unidade")) = nome;
    totalHonorarioUnidade = totalImpostoUnidade = 0;
    m_somas[1] = Somas();
}

void TRelHonorarioGeral::cabecalhoTipo()
{
    x_TotalGrupo = 0;
    // No attendance is expected to have the code -1, so the next row counts as a first line even
    // if it continues the attendance of the previous group.
    cpsAnterior = -1;
    const QString tipo = relHonTexto(*CPS, "TIPO");
    convenioAtual(CPS->fieldByName(QStringLiteral("CONVENIO"))->asInteger());
    const double fonte = CPS->fieldByName(QStringLiteral("IMPOSTONAFONTE"))->asFloat();
    texto(QStringLiteral("TIPO")) = tipo;
    texto(QStringLiteral("qrImposto")) =
        fonte != 0 ? QStringLiteral("Impostos descontados na fonte: ") + moeda(fonte) + QStringLiteral("%") : QString();
    QString explica;
    // The text for types starting with "5" is shown regardless of the parameter; those for "1",
    // "3" and "6" need it to be "S". Other types leave the text empty, which keeps the band at its
    // low height.
    if (tipo.startsWith(QLatin1String("5")))
        explica = QStringLiteral("Cobranças realizadas pelo próprio Profissional, por cooperativa ou descontos de Honorários já Recebidos "
                                 "antecipadamente");
    if (par("HonorarioMostraDetalheGrupo") == QLatin1String("S")) {
        if (tipo.startsWith(QLatin1String("1")))
            explica = QStringLiteral("Honorário cobrado pelo prestador do serviço (Hospital/Clínica)");
        else if (tipo.startsWith(QLatin1String("3")))
            explica = QStringLiteral("O médico cobra diretamente do convênio");
        else if (tipo.startsWith(QLatin1String("6")))
            explica = QStringLiteral("Médico recebe valor do plantão");
    }
    texto(QStringLiteral("QRLabel71")) = explica;
    m_somas[2] = Somas();
}

// Clears the fee, the gross value and the denials of the insurer. ValorAbater1 and
// impostosConvenio are not touched here; rodapeConvenio() clears them once it has used them.
void TRelHonorarioGeral::cabecalhoConvenio()
{
    cpsAnterior = -1;
    x_HonConvenio = t_Honconvenio = x_GlosaTotalConv = 0;
    texto(QStringLiteral("w_Convenio")) = relHonTexto(*CPS, "CONVENIO") + QStringLiteral(" - ") + relHonTexto(*CPS, "CONVENIO1");
    m_somas[3] = Somas();
}

// Does the arithmetic of one row and tells whether its line prints. The totals are added before
// any of the returns at the end, so a hidden row still counts. It also leaves the flags and values
// that the film band and the attendance footer read next.
bool TRelHonorarioGeral::detalhe()
{
    const db::Query& q = *CPS;
    m_item = honorario::itemDaLinha(q);
    honorario::Contexto ctx;
    ctx.descCobrar = !w_DescCobrar.isEmpty();
    ctx.zerarBrutoNaoCobrado = ChaveInstalacao(QStringLiteral("ZerarBrutoNaoCobrado"));
    const int convenio = q.fieldByName(QStringLiteral("CONVENIO"))->asInteger();
    convenioAtual(convenio);
    ctx.convenioD = x_tipoConvenio == QLatin1String("D");
    // A query per row, so it runs only for the rows that need it. It has to come before calcula(),
    // which receives the share through `ctx`.
    if (honorario::precisaFilmeTabela(m_item)) {
        // The film share the professional's fee table would give.
        db::Query h(SGBD()->Fatura, SGBD()->TransFatura);
        h.setSql(QStringLiteral("SELECT FILMEMED FROM HONMEDICO(:CONVENIO, :MEDICO, :CODIGO, :VALOR, :FILME, 0, 0, 'N', :PLANO, :UNIDADE, "
                                ":QUANTIDADE, :DATA)"));
        h.setParam(QStringLiteral("CONVENIO"), convenio);
        h.setParam(QStringLiteral("MEDICO"), q.fieldByName(QStringLiteral("A_MEDICOS"))->value());
        h.setParam(QStringLiteral("CODIGO"), m_item.codigoAmb);
        h.setParam(QStringLiteral("VALOR"), m_item.valor);
        h.setParam(QStringLiteral("FILME"), m_item.filme);
        h.setParam(QStringLiteral("PLANO"), q.fieldByName(QStringLiteral("CODIGOPLA"))->value());
        h.setParam(QStringLiteral("UNIDADE"), q.fieldByName(QStringLiteral("UNIDADENEGOCIO"))->value());
        h.setParam(QStringLiteral("QUANTIDADE"), q.fieldByName(QStringLiteral("QUANTIDADE"))->value());
        h.setParam(QStringLiteral("DATA"), q.fieldByName(QStringLiteral("A_DATAFAT"))->value());
        h.open();
        // A procedure that returns no row means no film share.
        ctx.filmeMedTabela = h.eof() ? 0.0 : h.field(0)->asFloat();
    }
    m_val = honorario::calcula(m_item, ctx);
    m_hon = honorario::honorarioDaLinha(m_item, m_val);
    m_impostoMedico = relHonTexto(q, "IMPOSTOMEDICO") == QLatin1String("S");
    m_aliquotas = honorario::aliquotasDaLinha(q);
    const bool semCobrar = honorario::naoCobrado(m_item, ctx);
    const double codigocps = q.fieldByName(QStringLiteral("CODIGOCPS"))->asFloat();
    // Compared with the previous row only. The type and insurer headers reset cpsAnterior, so an
    // attendance that spans two insurers starts again under the second.
    m_primeiraDoAtendimento = codigocps != cpsAnterior;
    const QDateTime data = q.fieldByName(QStringLiteral("DATA"))->asDateTime();
    m_mostraData = data != dataAnterior;
    if (m_mostraData) dataAnterior = data;

    // The group sums count every row, shown or not; the attendance's
    // start again at its first line.
    if (m_primeiraDoAtendimento) m_somas[4] = Somas();
    // Each amount is rounded before it is added, so a total agrees with the rounded amounts rather
    // than drifting from them by fractions. The quantity is added as it is.
    const auto soma = [this](Somas& s) {
        s.quantidade += m_item.quantidade;
        s.valorTotal += arred(m_val.valorTotal);
        s.valorBruto += arred(m_val.valorBruto);
        s.valorGeral += arred(m_val.valorGeral);
        s.retencaoTotal += arred(m_val.retencaoTotal);
        s.retencaoGeral += arred(m_val.retencaoGeral);
        s.retencaoFilme += arred(m_val.retencaoFilme);
        s.glosaTotal += arred(m_item.glosaTotal);
        s.glosaGeral += arred(m_val.glosaGeral);
        s.glosaMed += arred(m_item.glosaMed);
        s.filmeMed += arred(m_item.filmeMed);
        s.aFilme += arred(m_item.filme);
        s.honGeral += arred(m_val.honGeral);
    };
    // Each row goes straight into all five levels: 0 professional, 1 unit, 2 type, 3 insurer, 4
    // attendance. The footers read their own level and need not add up the inner ones.
    for (Somas& s : m_somas) soma(s);
    soma(m_somasGeral);
    // Overwritten by each row, so the footer finds the billing date of the group's last row; that
    // one decides the year and month of the yearly record.
    m_dataFatGrupo = q.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime();

    const auto d = [this](const char* c) -> QString& { return texto(QStringLiteral("d_") + QLatin1String(c)); };
    if (m_primeiraDoAtendimento) {
        ++ordemAtendimento;
        x_TotalCPSHon = 0;
        const QString cartao = par("ImpCartaoCredito");
        // The parameter is a percentage; empty or "0" turns the discount off. The set is needed
        // because an attendance can come back under another type or insurer of the same
        // professional, and its receipts must not be discounted twice.
        if (!cartao.isEmpty() && cartao != QLatin1String("0") && !m_cartaoContado.contains(codigocps)) {
            m_cartaoContado.insert(codigocps);
            db::Query rec(SGBD()->Fatura, SGBD()->TransFatura);
            // A receipt without FORMAP is treated as '1' and so left out. SUM over no receipts
            // returns one row holding null, hence the null test below.
            rec.setSql(QStringLiteral("SELECT SUM(VALOR) FROM RECIBO WHERE CPS = :CPS AND (EXCLUIDO IS NULL OR EXCLUIDO <> 'S') AND "
                                      "SUBSTRING(COALESCE(FORMAP, '1') FROM 1 FOR 1) NOT IN ('1', '2', 'I', 'Z')"));
            rec.setParam(QStringLiteral("CPS"), codigocps);
            rec.open();
            if (!rec.eof() && !rec.field(0)->isNull())
                x_TotalCartao += arred(rec.field(0)->asFloat() * QLocale::c().toDouble(cartao.trimmed().replace(QLatin1Char(','), QLatin1Char('.'))) / 100);
        }
    }
    // The attendance's own data prints on its first line only; later lines leave these columns
    // blank.
    d("Ord") = m_primeiraDoAtendimento ? QString::number(ordemAtendimento) : QString();
    d("Paciente") = m_primeiraDoAtendimento ? relHonTexto(q, "PACIENTE") : QString();
    d("CPS") = m_primeiraDoAtendimento ? relHonTexto(q, "CODIGOCPS") : QString();
    d("Tipo") = m_primeiraDoAtendimento ? relHonTexto(q, "CODIGOPLA") : QString();
    d("Data") = m_mostraData ? data.toString(QStringLiteral("dd/MM/yy")) : QString();
    const bool internamento = q.fieldByName(QStringLiteral("CODIGOPLA"))->asInteger() == 3;
    // Shares the date column with d_Data. The two cannot collide: this one needs an unchanged
    // date, d_Data a changed one.
    texto(QStringLiteral("QRDBText32")) =
        !m_primeiraDoAtendimento && internamento && !m_mostraData ? data.toString(QStringLiteral("dd/MM/yy")) : QString();
    d("Hora") = m_primeiraDoAtendimento ? q.fieldByName(QStringLiteral("A_HORA"))->asDateTime().toString(QStringLiteral("HH:mm"))
                : m_mostraData           ? q.fieldByName(QStringLiteral("HORA"))->asDateTime().toString(QStringLiteral("HH:mm"))
                                         : QString();
    d("Codigo") = m_val.codigoAmb;
    d("Procedimento") = m_val.nomeServico;
    d("Qtde") = QString::number(m_item.quantidade, 'f', 0);
    // Under the film-simple layout these three columns carry the gross value, the film retention
    // and the total value, in line with the titles set by inicio().
    d("Total") = m_filmeSimples ? moeda(m_val.valorBruto) : moeda(m_item.valor);
    d("Ret") = m_filmeSimples ? moeda(m_val.retencaoFilme) : moeda(m_val.retencao);
    d("Glosa") = m_filmeSimples ? moeda(m_val.valorTotal)
                 : m_glosaMed     ? moeda(m_item.glosaMed)
                                  : moeda(m_val.glosaProc);
    cpsAnterior = codigocps;

    // Status markers and the professional's status totals.
    const auto [status, status2] = marcaStatus();
    // Compares the first character as text, so types from "5" on stay out of the status totals,
    // while an empty type counts as lower than "4" and is included.
    if (!(m_item.tipo.left(1) > QLatin1String("4"))) {
        const double parte = m_item.procMed + m_item.filmeMed;
        totalFaturado += par("HonorarioFaturadoTotal") == QLatin1String("S") ? parte : m_val.valorGeral;
        somaStatus(status, status2, parte);
    }
    somaResumos(codigocps);

    // The batch: a denial batch green when it carries an operational cost,
    // else red; another batch navy with a cost, else white.
    const bool lote = m_item.observacao == QLatin1String("Glosa");
    // The cast relies on monta() having created QRShape13 with addShape(); the name must not be
    // given to another kind of item.
    static_cast<report::ShapeItem&>(item(QStringLiteral("QRShape13"))).background =
        m_item.custoOperacional > 0 ? (lote ? QColor(Qt::green) : QColor(0, 0, 128)) : (lote ? QColor(Qt::red) : QColor(Qt::white));

    // Value columns and what is not charged.
    if (semCobrar && m_item.cobrar == QLatin1String("N")) {
        const double v = arred(m_item.valor);
        ValorAbater1 += v;
        ValorAbater2 += v;
        ValorAbater3 += v;
        xTotalMedicoBruto += v;
    } else {
        xTotalMedicoBruto += arred(m_item.valor);
    }

    // The line's fee.
    d("Honor") = moeda(m_hon.valor);
    // A row that is not charged adds nothing to the fee or gross totals. For the others,
    // `somaTotais` lets the fee into four running totals at once: attendance, unit, insurer and
    // professional. `somaBruto` governs the gross value separately.
    if (!semCobrar) {
        if (m_hon.somaTotais) {
            x_TotalCPSHon += arred(m_hon.valor);
            totalHonorarioUnidade += arred(m_hon.valor);
            x_HonConvenio += arred(m_hon.valor);
            xTotallMedico += arred(m_hon.valor);
        }
        if (m_hon.somaBruto) t_Honconvenio += arred(m_item.valor);
    }
    x_GlosaTotalConv += arred(m_val.glosaProc);
    // Taxes enter only at the insurer level; the footers carry them outward from there. A row
    // whose IMPOSTOMEDICO is "S" adds none.
    if (!m_impostoMedico && m_hon.impostos) honorario::somaImpostos(m_aliquotas, m_val.procMedLinha, impostosConvenio);
    totalGlosaProfissional += arred(m_val.glosaProc);
    x_TotalGeralRetencao += arred(m_val.retencao);

    // The film part: taxes always, totals when its line shows.
    m_filmeVisivel = !(par("mostrafilmehonmed") == QLatin1String("N") || resumido())
                     && (m_item.filmeMed != 0 || m_val.glosaFilme != 0) && !semCobrar;
    if (!m_impostoMedico) honorario::somaImpostos(m_aliquotas, m_item.filmeMed, impostosConvenio);
    // The visibility test also governs totals: a film part that is not shown stays out of the fee
    // and gross sums. Changing when the line shows therefore changes the amounts in the footers.
    if (m_filmeVisivel) {
        t_Honconvenio += m_item.filme;
        xTotalMedicoBruto += arred(m_item.filme);
        x_HonConvenio += m_item.filmeMed;
        totalHonorarioUnidade += m_item.filmeMed;
        xTotallMedico += m_item.filmeMed;
        x_GlosaTotalConv += arred(m_val.glosaFilme);
    }
    // Outside the test above: the professional's denial total takes the film denial even when the
    // insurer's does not.
    totalGlosaProfissional += arred(m_val.glosaFilme);
    textosFilme();

    // The denial reason on a second row.
    const QString exibe = par("ExibirMotivoGlosa");
    // The reason needs a text and a denial that is still above zero after rounding. An empty
    // parameter counts as "S".
    motivoGlosa((exibe == QLatin1String("S") || exibe.isEmpty()) && !relHonTexto(q, "MOTIVOGLOSA").isEmpty() && arred(m_val.glosaProc) > 0);

    // From here on only the printing is decided. The last test hides a row with neither fee nor
    // denial when its NAOMOSTRAHONZERO is "S"; a zero fee with a denial still shows.
    if (semCobrar) return false;
    if (resumido()) return false;
    if (relHonTexto(q, "NAOMOSTRAHONZERO") == QLatin1String("S") && m_item.procMed == 0 && m_val.glosaProc == 0) return false;
    return true;
}

// Needs the line itself as well, so the film part does not stand without the row it belongs to.
bool TRelHonorarioGeral::banda_filme() { return m_filmeVisivel && m_linhaVisivel; }

// The denial sum of the type, unit and attendance footers: the film-simple
// layout shows the value there; else the share's denials or all denials.
double TRelHonorarioGeral::glosaDasSomas(const Somas& s) const
{
    return m_filmeSimples ? s.valorTotal : m_glosaMed ? s.glosaMed : s.glosaTotal;
}

void TRelHonorarioGeral::impostosRodape(const QString& prefixo, const honorario::Impostos& impostos, bool mostra)
{
    // The position of a key here is its index in the Impostos array, so the order must not be
    // changed to suit the print. The total and net amounts are only shown or hidden here; the
    // calling footer writes them.
    const char* chaves[] = {"IRRF", "PIS", "ISS", "Cofins", "CLS"};
    for (int k = 0; k < 5; ++k) texto(prefixo + QLatin1String(chaves[k])) = moeda(impostos[k]);
    for (const char* c : {"IRRF", "PIS", "ISS", "Cofins", "CLS", "TotalImposto", "Liquido", "c_IRRF", "c_PIS", "c_ISS", "c_Cofins",
                          "c_CLS", "c_TotalImposto", "c_Liquido"})
        item(prefixo + QLatin1String(c)).visible = mostra;
}

// Looks one row ahead without moving the cursor. With attendance codes 10, 10 and 11 in one
// insurer, the second row is the last of its attendance, because the next one differs in
// CODIGOCPS.
bool TRelHonorarioGeral::ultimaDoAtendimento()
{
    const int proxima = CPS->recNo() + 1;
    // A null key alone does not prove the end, since a real row could hold a null there; the
    // position must also lie beyond the rows fetched.
    if (CPS->valueAt(proxima, m_chaves[0]).isNull() && proxima >= CPS->fetchedCount()) return true;
    for (int k : m_chaves)
        if (CPS->valueAt(proxima, k) != CPS->valueAt(proxima - 1, k)) return true;
    return false;
}

bool TRelHonorarioGeral::rodapeAtendimento()
{
    if (!m_somaTotalCPS || !ultimaDoAtendimento()) return false;
    const Somas& s = m_somas[4];
    // Shown when the attendance's total differs from its last line, or always.
    if (arred(m_val.valorGeral) == arred(s.valorGeral) && par("HonMostraTotalCPSSempre") != QLatin1String("S")) {
        x_TotalCPSHon = 0;
        return false;
    }
    // Type "D" hides the amounts but not the band, so the caption and the rule still print.
    const bool tipoD = x_tipoConvenio == QLatin1String("D");
    texto(QStringLiteral("cps_Qtde")) = QString::number(s.quantidade, 'f', 0);
    texto(QStringLiteral("cps_Total")) = moeda(s.valorGeral);
    texto(QStringLiteral("cps_Ret")) = moeda(s.retencaoTotal);
    texto(QStringLiteral("cps_Glosa")) = moeda(glosaDasSomas(s));
    texto(QStringLiteral("cps_Honor")) = moeda(x_TotalCPSHon);
    item(QStringLiteral("cps_Total")).visible = m_colunas && !tipoD;
    item(QStringLiteral("cps_Ret")).visible = !ocultarretencao && !tipoD;
    for (const char* c : {"cps_Qtde", "cps_Glosa", "cps_Honor"}) item(QLatin1String(c)).visible = !tipoD;
    return true;
}

// Closes an insurer: prints its sums, then hands its gross value, fee and taxes to the type level
// and clears what it has handed over.
bool TRelHonorarioGeral::rodapeConvenio(report::Band& b)
{
    const Somas& s = m_somas[3];
    const auto t = [this](const QString& k) -> QString& { return texto(k); };
    // Items not charged were left out of the billed value.
    const double bruto = ValorAbater1 <= 0 ? t_Honconvenio : t_Honconvenio - ValorAbater1;
    t_TotalGrupo += bruto;
    ValorAbater1 = 0;
    const bool tipoD = x_tipoConvenio == QLatin1String("D");
    // Set for each insurer because the "D" type can change from one to the next; this replaces
    // what inicio() chose.
    item(QStringLiteral("conv_Total")).visible = m_colunas && !tipoD && par("EscondeTotalConvHonor") != QLatin1String("S");
    item(QStringLiteral("conv_Ret")).visible = m_colunas && !tipoD;
    item(QStringLiteral("conv_Qtde")).visible = item(QStringLiteral("conv_Glosa")).visible = !ocultarretencao && !tipoD;
    t(QStringLiteral("conv_Qtde")) = QString::number(s.quantidade, 'f', 0);
    t(QStringLiteral("conv_Total")) = moeda(m_filmeSimples ? s.valorBruto : bruto);
    t(QStringLiteral("conv_Ret")) = moeda(m_filmeSimples ? s.retencaoFilme : s.retencaoTotal);
    t(QStringLiteral("conv_Glosa")) = moeda(x_GlosaTotalConv);
    t(QStringLiteral("conv_Honor")) = moeda(x_HonConvenio);
    t(QStringLiteral("conv_Nome")) = relHonTexto(*CPS, "CONVENIO") + QStringLiteral(" - ") + relHonTexto(*CPS, "CONVENIO1");
    const double imposto = total(impostosConvenio);
    const bool comImposto = imposto != 0;
    impostosRodape(QStringLiteral("conv_"), impostosConvenio, comImposto);
    t(QStringLiteral("conv_TotalImposto")) = moeda(imposto);
    t(QStringLiteral("conv_Liquido")) = moeda(x_HonConvenio - imposto);
    // Insurer taxes go to the type's array, while the unit and professional sums take the total
    // directly. The arrays climb footer by footer; these two sums do not wait for that.
    if (comImposto) {
        for (int k = 0; k < 5; ++k) impostosTipo[k] += impostosConvenio[k];
        totalImpostoUnidade += imposto;
        totalImpostoProfissional += imposto;
    }
    // impostosRodape() has just switched these two captions on, so summary mode has to hide them
    // again afterwards.
    if (comImposto) {
        item(QStringLiteral("conv_c_ISS")).visible = !resumido();
        item(QStringLiteral("conv_c_PIS")).visible = !resumido();
    }
    // With taxes 12.5 + 4 = 16.5: they start at 8.5 and their last item ends at 15.7. Without
    // taxes 5 + 4 = 9 holds the two lines of sums.
    b.height = (comImposto ? 12.5 : 5) + kSomasLinha;
    x_TotalGrupo += x_HonConvenio;
    // Kept for rodapeTipo(), which compares it with the type's total to see whether its footer
    // would only repeat this one.
    totalAnterior = x_HonConvenio;
    impostosConvenio = honorario::Impostos{};
    return true;
}

// Closes a fee type. The transfers to the unit are made even when the footer is then suppressed,
// so the return value must stay the last step.
bool TRelHonorarioGeral::rodapeTipo(report::Band& b)
{
    const Somas& s = m_somas[2];
    const auto t = [this](const QString& k) -> QString& { return texto(k); };
    const double imposto = total(impostosTipo);
    const bool comImposto = imposto != 0;
    impostosRodape(QStringLiteral("tipo_"), impostosTipo, comImposto);
    if (comImposto)
        for (int k = 0; k < 5; ++k) impostosUnidade[k] += impostosTipo[k];
    t(QStringLiteral("tipo_TotalImposto")) = moeda(imposto);
    t(QStringLiteral("tipo_Honor")) = moeda(x_TotalGrupo);
    // One insurer with 300 gives 300 against 300, a repeat. Insurers with 300 and 200 give 200
    // against 500, so the footer prints. The comparison uses rounded values because both are
    // running sums of fractions.
    const bool repete = arred(totalAnterior) == arred(x_TotalGrupo);
    totalAnterior = x_TotalGrupo;
    const double bruto = ValorAbater2 <= 0 ? t_TotalGrupo : t_TotalGrupo - ValorAbater2;
    ValorAbater2 = 0;
    t(QStringLiteral("tipo_Total")) = moeda(bruto);
    t(QStringLiteral("tipo_Qtde")) = QString::number(s.quantidade, 'f', 0);
    t(QStringLiteral("tipo_Ret")) = moeda(m_filmeSimples ? s.retencaoFilme : s.retencaoTotal);
    t(QStringLiteral("tipo_Glosa")) = moeda(glosaDasSomas(s));
    t(QStringLiteral("tipo_Liquido")) = moeda(x_TotalGrupo - imposto);
    b.height = (comImposto ? 12.5 : 5) + kSomasLinha;
    // Cleared here for the next type, while x_TotalGrupo is cleared by cabecalhoTipo().
    t_TotalGrupo = 0;
    impostosTipo = honorario::Impostos{};
    // A type of one insurer repeats the insurer's footer.
    return !repete;
}

// Closes a unit and passes its taxes to the professional. The printed total of taxes comes from
// totalImpostoUnidade, filled by the insurer footers; the array supplies the single taxes and
// decides whether the tax rows show.
bool TRelHonorarioGeral::rodapeUnidade(report::Band& b)
{
    const Somas& s = m_somas[1];
    const auto t = [this](const QString& k) -> QString& { return texto(k); };
    const double imposto = total(impostosUnidade);
    const bool comImposto = imposto != 0;
    impostosRodape(QStringLiteral("und_"), impostosUnidade, comImposto);
    if (comImposto)
        for (int k = 0; k < 5; ++k) impostosProfissional[k] += impostosUnidade[k];
    t(QStringLiteral("und_TotalImposto")) = moeda(totalImpostoUnidade);
    t(QStringLiteral("und_Liquido")) = moeda(totalHonorarioUnidade - totalImpostoUnidade);
    b.height = (comImposto ? 12.5 : 5) + kSomasLinha;
    const bool repete = arred(totalAnterior) == arred(totalHonorarioUnidade);
    totalAnterior = 0;
    // The total is hidden for a unit that had items not charged. ValorAbater3 must be read before
    // the next line clears it.
    item(QStringLiteral("und_Total")).visible = ValorAbater3 <= 0 && m_colunas;
    ValorAbater3 = 0;
    t(QStringLiteral("und_Qtde")) = QString::number(s.quantidade, 'f', 0);
    t(QStringLiteral("und_Total")) = moeda(s.valorTotal);
    t(QStringLiteral("und_Ret")) = moeda(m_filmeSimples ? s.retencaoFilme : s.retencaoGeral);
    t(QStringLiteral("und_Glosa")) = moeda(glosaDasSomas(s));
    t(QStringLiteral("und_Honor")) = moeda(totalHonorarioUnidade);
    // Passed on to the professional: counted once.
    impostosUnidade = honorario::Impostos{};
    // Tested only after the taxes were passed on, so hiding the units leaves the professional's
    // taxes complete.
    if (par("NãoExibirUnidadeRelHono") == QLatin1String("S")) return false;
    return !repete;
}

// Closes a professional: prints the totals net of the card discount, notes the yearly line, adds
// to the grand total and then clears for the next one.
bool TRelHonorarioGeral::rodapeProfissional(report::Band& b)
{
    const Somas& s = m_somas[0];
    const auto t = [this](const QString& k) -> QString& { return texto(k); };
    t(QStringLiteral("med_Qtde")) = QString::number(s.quantidade, 'f', 0);
    t(QStringLiteral("med_Total")) = moeda(xTotalMedicoBruto - x_TotalCartao);
    t(QStringLiteral("med_Ret")) = moeda(x_TotalGeralRetencao);
    t(QStringLiteral("med_Glosa")) = moeda(totalGlosaProfissional);
    t(QStringLiteral("med_Honor")) = moeda(xTotallMedico - x_TotalCartao);
    item(QStringLiteral("c_DescontoCC")).visible = x_TotalCartao != 0;
    item(QStringLiteral("w_DescontoCC")).visible = x_TotalCartao != 0;
    t(QStringLiteral("w_DescontoCC")) = moeda(x_TotalCartao);
    item(QStringLiteral("c_FilmeHon")).visible = item(QStringLiteral("QRExpr17")).visible = s.filmeMed > 0;
    item(QStringLiteral("c_FilmeBruto")).visible = item(QStringLiteral("QRExpr37")).visible = s.aFilme > 0;
    t(QStringLiteral("QRExpr17")) = moeda(s.filmeMed);
    t(QStringLiteral("QRExpr37")) = moeda(s.aFilme);
    // Both sums have to exceed 0.01, so leftovers of rounding do not bring up the tax rows. The
    // inner footers only test for a value other than zero.
    const bool comImposto = total(impostosProfissional) > 0.01 && totalImpostoProfissional > 0.01;
    impostosRodape(QStringLiteral("med_"), impostosProfissional, comImposto);
    // With 1000 in fees, 150 in taxes and 20 of card discount the net is 830; the same figure goes
    // to the yearly record and to the grand total.
    const double liquido = xTotallMedico - totalImpostoProfissional - x_TotalCartao;
    t(QStringLiteral("med_TotalImposto")) = moeda(totalImpostoProfissional);
    t(QStringLiteral("med_Liquido")) = moeda(liquido);
    // Collected only when the installation key is set, the user in session is "1" and the group
    // had a valid billing date. Nothing is stored yet: gera() writes the list after the layout.
    if (ChaveInstalacao(QStringLiteral("GravarHonorarioAnual")) && Sessao().UsuarioEmUso == QLatin1String("1") && m_dataFatGrupo.isValid())
        m_anual << honorario::LinhaAnual{m_medicoGrupo, m_dataFatGrupo.date().year(), m_dataFatGrupo.date().month(), arred(liquido)};
    t(QStringLiteral("w_1")) = moeda(totalFaturado);
    t(QStringLiteral("w_2")) = moeda(totalEnviado);
    t(QStringLiteral("w_3")) = moeda(totalGlosado);
    t(QStringLiteral("w_4")) = moeda(totalGlosaDefinitiva);
    t(QStringLiteral("w_5")) = moeda(totalRecebido);
    x_TotalGeralHon += liquido;
    // Denied value over billed value: 25 of 200 prints as "12,5%". With nothing billed the text
    // stays empty, which also avoids dividing by zero.
    t(QStringLiteral("QRExpr23")) = s.valorGeral != 0
                                        ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(s.glosaGeral * 100 / s.valorGeral, 'f', 1)
                                              + QStringLiteral("%")
                                        : QString();
    t(QStringLiteral("QRLabel70")) =
        par("ValorRecebidoExtenso") == QLatin1String("S") && totalRecebido != 0
            ? QStringLiteral("Valor Recebido: ") + core::ValorExtenso(QStringLiteral("REAL"), QStringLiteral("REAIS"), totalRecebido - x_TotalCartao)
            : QString();
    // Up to the end of the notes memo: 4 + 24.5 + 3.5 = 32.
    b.height = 28 + kSomasLinha;
    // After the footer: the next professional starts from nothing and
    // gets the company heading again.
    xTotallMedico = xTotalMedicoBruto = 0;
    impostosConvenio = impostosTipo = impostosUnidade = impostosProfissional = honorario::Impostos{};
    m_cabecalho = true;
    return true;
}

// Builds the table that divides the professional's fee among the members of the group or the
// agreed partners, as monospaced text. An empty result keeps the band from printing.
QString TRelHonorarioGeral::rateioTexto()
{
    using core::AlinhaDireita;
    using core::CompletaEspacos;
    const double valorTotal = m_somas[0].honGeral;
    struct Membro {
        QString codigo, nome;
        double perc, valor;
    };
    QList<Membro> membros;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The group's percentages apply when the professional has a GRUPOPERC and a group; otherwise
    // the partners in defprofrateio do. There an agreement must cover the whole period, starting
    // by periodo1 and ending no earlier than periodo2, so one that covers part of it is not used.
    if (rateioPorGrupo && !m_grupoMedico.isEmpty()) {
        q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME, GRUPOPERC FROM MEDICOS WHERE A_GRUPOM = :GRUPO and Grupoperc > 0 ORDER BY "
                                "MEDICOS.A_NOME"));
        q.setParam(QStringLiteral("GRUPO"), m_grupoMedico.toInt());
    } else {
        q.setSql(QStringLiteral("select defprofrateio.parceiro, medicos.a_nome, defprofrateio.porcentagem from defprofrateio inner join "
                                "medicos on (medicos.a_medicos = defprofrateio.parceiro) where datainicio <= :data1 and datafinal >= "
                                ":data2 and defprofrateio.a_medicos = :a_medicos"));
        q.setParam(QStringLiteral("data1"), periodo1);
        q.setParam(QStringLiteral("data2"), periodo2);
        q.setParam(QStringLiteral("a_medicos"), m_medicoGrupo);
    }
    for (q.open(); !q.eof(); q.next()) {
        const double perc = q.field(2)->asFloat();
        // A partner with 30 percent of 1500 gets 450. The percentages are used as stored and need
        // not add up to 100, so the sum at the foot can differ from the fee.
        membros << Membro{q.field(0)->asString(), q.field(1)->asString(), perc, perc * valorTotal / 100};
    }
    if (membros.isEmpty()) return QString();
    QStringList l{QString(), QString()};
    // The widths 5 + 40 + 5 + 10 make the 60 characters of the rules and of the total line. The
    // rows below reach the same 60 with a code of 4 and a blank, so a changed width has to be
    // changed in all of them.
    l << CompletaEspacos(QStringLiteral("Cód"), 5) + CompletaEspacos(QStringLiteral("Médico"), 40) + AlinhaDireita(QStringLiteral("Perc."), 5)
             + AlinhaDireita(QStringLiteral("Valor"), 10);
    l << QString(60, QLatin1Char('='));
    double soma = 0;
    for (const Membro& m : membros) {
        l << AlinhaDireita(m.codigo, 4) + QStringLiteral(" ") + CompletaEspacos(m.nome, 40)
                 + AlinhaDireita(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.perc, 'g', 4) + QStringLiteral("%"), 5)
                 + AlinhaDireita(moeda(m.valor), 10);
        // Adds the rounded shares, so the total matches the amounts listed above it.
        soma += arred(m.valor);
    }
    l << QString(60, QLatin1Char('='));
    l << AlinhaDireita(moeda(soma), 60);
    return l.join(QLatin1Char('\n'));
}
