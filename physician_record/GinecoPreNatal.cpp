/*
 * Draws the two sides of a blank card to be filled in by hand, each as a document of its own on A4
 * portrait. Both Documento methods work alike: they make a Report, set its page, add one Title
 * band, draw into it from top to bottom and return the laid-out result. A running y in millimetres
 * holds the position. The drawing helpers place shapes and labels at the coordinates they get and
 * do not report the height they used, so the caller adds it; only preNatalSecao returns a new y. A
 * changed height therefore has to be followed up in the offsets after it.
 */
#include "physician_record/GinecoPreNatal.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <algorithm>
#include <utility>
#include <vector>

#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "platform/db/DataSet.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

using namespace report;

// A4 is 210 mm wide and preNatalPagina takes 10 off each side, which leaves 190. Frames, columns
// and rules are measured from this value, so it must change together with the margins.
constexpr double preNatalLargura = 190;

Font preNatalFonte(double tamanho = 8, bool negrito = false) { return Font(QStringLiteral("Arial"), tamanho, negrito); }

// A section title in bold over the section's frame; returns the frame's top.
double preNatalSecao(Band& b, double y, double altura, const QString& titulo)
{
    // The title takes 4 mm above the frame and altura counts the frame alone, so a section uses
    // altura + 4. With y = 0 and altura = 30 the frame runs from 4 to 34 and 4 is returned; the
    // caller then adds 30 and a gap to reach the next section.
    b.addLabel(1, y, preNatalLargura - 2, 4, titulo, preNatalFonte(8, true));
    b.addShape(0, y + 4, preNatalLargura, altura, ShapeType::Rectangle);
    return y + 4;
}

// Captions with the line to write on, side by side from x to x + largura.
void preNatalCampos(Band& b, double x, double y, double largura, const std::vector<std::pair<QString, double>>& campos)
{
    // A weight counts only against the sum of its own row, so a row fills largura whatever its
    // weights are, and fields of different rows need not line up. With NOME 3 and DATA 1 in 190 mm
    // the total is 4 and the cells are 142.5 and 47.5 wide.
    double total = 0;
    for (const auto& c : campos) total += c.second;
    double xi = x;
    for (const auto& [rotulo, peso] : campos) {
        const double w = largura * peso / total;
        // The caption's width is estimated from its length, 1.55 per character plus 4, and stops
        // at w - 4 so that a narrow cell still gets a writing line of 1 mm. "NOME :" has 6
        // characters, hence 13.3; in a cell of 142.5 its line starts at 14.3, is 126.2 long and
        // ends 2 before the next cell.
        const double wr = std::min(w - 4, 4.0 + rotulo.size() * 1.55);
        b.addLabel(xi + 1, y, wr, 4, rotulo, preNatalFonte());
        b.addShape(xi + 1 + wr, y + 3.6, w - wr - 3, 0.1, ShapeType::HorizontalLine, 0.1);
        xi += w;
    }
}

// Numbered tick boxes laid out in columns.
void preNatalCaixas(Band& b, double y, const QStringList& nomes, int colunas)
{
    const double w = preNatalLargura / colunas;
    // Rounds up, so the last column may stay short: 20 names in 4 columns give 23 / 4 = 5 rows, 9
    // names in 3 give 11 / 3 = 3. With no names this is 0, but then the loop that divides by it
    // does not run.
    const int linhas = int((nomes.size() + colunas - 1) / colunas);
    for (int i = 0; i < nomes.size(); ++i) {
        // Fills a column downwards before starting the next. The whole-number quotient is the
        // column and the remainder the row: with 3 rows, index 4 falls in column 1, row 1, right
        // under index 3.
        const double x = (i / linhas) * w + 2;
        const double yi = y + (i % linhas) * 4.5;
        b.addShape(x, yi + 0.6, 3, 3, ShapeType::Rectangle, 0.15);
        b.addLabel(x + 4, yi, w - 6, 4, nomes[i], preNatalFonte(7));
    }
}

// Empty ruled lines to write on.
void preNatalLinhas(Band& b, double y, int quantas)
{
    // The first line falls 5 below y. The callers pass the frame's top less 1, which puts three
    // lines at 4, 9 and 14 in a frame 16 high. The frame for n lines is 5 * n + 1, as in the 11
    // for two lines and the 21 for four.
    for (int i = 0; i < quantas; ++i)
        b.addShape(2, y + 5 + i * 5, preNatalLargura - 4, 0.1, ShapeType::HorizontalLine, 0.1);
}

// A grid with its column titles and empty rows; widths are weights.
void preNatalGrade(Band& b, double y, const std::vector<std::pair<QString, double>>& colunas, int linhas)
{
    // Widths are shared out as in preNatalCampos: the twelve columns on the front add up to 15.2,
    // so NOME with weight 3 gets 37.5 mm.
    double total = 0;
    for (const auto& c : colunas) total += c.second;
    // Heights of the title row and of an empty row. The grid is 45 high with 6 rows and 69 with
    // 10, and this is not returned; TGinecoVersoPreNatal::Documento repeats these numbers to step
    // past its grid, so a change here must be made there too.
    const double cab = 9, alt = 6;
    const double h = cab + linhas * alt;
    b.addShape(0, y, preNatalLargura, h, ShapeType::Rectangle);
    double x = 0;
    for (size_t i = 0; i < colunas.size(); ++i) {
        const double w = preNatalLargura * colunas[i].second / total;
        b.addMemo(x + 0.3, y + 0.3, w - 0.6, cab - 0.6, colunas[i].first).setFont(preNatalFonte(5.5, true)).setAlign(Align::Center);
        // The last column has no rule of its own, since the frame closes it on the right.
        if (i + 1 < colunas.size()) b.addShape(x + w, y, 0.1, h, ShapeType::VerticalLine, 0.15);
        x += w;
    }
    // Each rule is the top of a row, and the first one closes the titles. Six rows give rules from
    // 9 to 39, and the frame's bottom at 45 closes the last row.
    for (int l = 0; l <= linhas - 1; ++l) b.addShape(0, y + cab + l * alt, preNatalLargura, 0.1, ShapeType::HorizontalLine, 0.15);
}

Report& preNatalPagina(Report& r, const QString& titulo)
{
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    return r;
}

}  // namespace

report::Document TGinecoPreNatalFrente::Documento() const
{
    Report r;
    preNatalPagina(r, QStringLiteral("PRÉ - NATAL"));
    // The drawing has to fit in these 250 mm. With the present heights the grid of pregnancies
    // starts at 188.5 and ends at 233.5, so about 16 mm are left for further rows.
    Band& b = r.addBand(BandType::Title, 250);
    const QString apelido = regra::txAberto(DadosEmpresa()->Empresas, "APELIDO");
    b.addShape(0, 0, preNatalLargura, 20, ShapeType::Rectangle, 0.4);
    b.addLabel(2, 2, 90, 6, apelido, preNatalFonte(12, true));
    b.addLabel(0, 4, preNatalLargura, 7, QStringLiteral("GINECOLOGIA E OBSTETRICIA"), preNatalFonte(14, true)).setAlign(Align::Center);
    b.addLabel(0, 12, preNatalLargura, 7, QStringLiteral("PRÉ - NATAL"), preNatalFonte(16, true)).setAlign(Align::Center);

    double y = 23;
    // One inner list is one printed row. The frame's height and the y of the sections below follow
    // from the number of rows, so a row can be added here alone, as long as the band still holds
    // the whole side.
    const std::vector<std::vector<std::pair<QString, double>>> identificacao = {
        {{QStringLiteral("NOME :"), 3}, {QStringLiteral("DATA :"), 1}},
        {{QStringLiteral("ESTADO CIVIL :"), 2}, {QStringLiteral("IDADE :"), 1}, {QStringLiteral("COR :"), 1}},
        {{QStringLiteral("PROFISSÃO :"), 2}, {QStringLiteral("NATURAL :"), 2}},
        {{QStringLiteral("ENDEREÇO :"), 3}, {QStringLiteral("TEL :"), 1}},
        {{QStringLiteral("E - MAIL :"), 2}, {QStringLiteral("GRUPO SANG./FATOR RH :"), 2}},
        {{QStringLiteral("ESPOSO :"), 2}, {QStringLiteral("GRUPO SANG./FATOR RH :"), 2}},
        {{QStringLiteral("INDICAÇÃO DE :"), 1}}};
    // Starts 1 above the first row and is 7 * 5.5 + 1 = 39.5 high, from 22 to 61.5, which is the y
    // the loop leaves behind.
    b.addShape(0, y - 1, preNatalLargura, identificacao.size() * 5.5 + 1, ShapeType::Rectangle);
    for (const auto& linha : identificacao) {
        preNatalCampos(b, 0, y, preNatalLargura, linha);
        y += 5.5;
    }

    // The 26 hold three rows of boxes down to 14.5, then OUTROS at 15 and OBS at 20.5. The next
    // section starts at y + 28, 2 below this frame, so the two numbers change together.
    y = preNatalSecao(b, y + 2, 26, QStringLiteral("ANTECEDENTES FAMILIARES :"));
    preNatalCaixas(b, y + 1,
                   {QStringLiteral("1 - DIABETES"), QStringLiteral("2 - HIPERTENSÃO"), QStringLiteral("3 - CARDIOPATIA"),
                    QStringLiteral("4 - TUBERCULOSE"), QStringLiteral("5 - MALFORMAÇÃO"), QStringLiteral("6 - NEOPLASIA"),
                    QStringLiteral("7 - DOENÇA MENTAL"), QStringLiteral("8 - ALERGIA"), QStringLiteral("9 - GRAVIDEZ MÚLTIPLA")},
                   3);
    preNatalCampos(b, 0, y + 15, preNatalLargura, {{QStringLiteral("OUTROS :"), 1}});
    preNatalCampos(b, 0, y + 20.5, preNatalLargura, {{QStringLiteral("OBS :"), 1}});

    y = preNatalSecao(b, y + 28, 25, QStringLiteral("ANTECEDENTES PESSOAIS ( CLÍNICOS )"));
    // Twenty boxes in four columns take five rows of 4.5, that is 22.5 from y + 1, which fits the
    // frame of 25.
    preNatalCaixas(b, y + 1,
                   {QStringLiteral("1 - ALERGIA "), QStringLiteral("2 - ANEMIA"), QStringLiteral("3 - ASMA"), QStringLiteral("4 - CARDIOPATIA"),
                    QStringLiteral("5 - DIABETES"), QStringLiteral("6 - DOENÇA RENAL"), QStringLiteral("7 - DST"), QStringLiteral("8 - EPILEPSIA"),
                    QStringLiteral("9 - HEPATITE"), QStringLiteral("10 - HIPERTENSÃO"), QStringLiteral("11 - INFECÇÃO URINÁRIA"),
                    QStringLiteral("12 - NEOPLASIA"), QStringLiteral("13 - RUBÉOLA"), QStringLiteral("14 - SÍFILIS"),
                    QStringLiteral("15 - TABAGISMO"), QStringLiteral("16 - TIREOIDOPATIA"), QStringLiteral("17 - TOXOPLASMOSE"),
                    QStringLiteral("18 - TRANSFUSÃO"), QStringLiteral("19 - TUBERCULOSE"), QStringLiteral("20 - VARIZES")},
                   4);

    y = preNatalSecao(b, y + 27, 16, QStringLiteral("ANTECEDENTES CIRURGICOS :"));
    preNatalLinhas(b, y - 1, 3);

    y = preNatalSecao(b, y + 18, 17, QStringLiteral("ANTECEDENTES GINECOLÓGICOS :"));
    preNatalCampos(b, 0, y + 1, preNatalLargura, {{QStringLiteral("MENARCA :"), 1}, {QStringLiteral("SINTOMAS PRÉ E INTRAMENSTRUAIS :"), 3}});
    preNatalCampos(b, 0, y + 6.5, preNatalLargura, {{QStringLiteral("HIST. SEXUAL :"), 2}, {QStringLiteral("ANTICONCEPÇÃO :"), 2}});
    preNatalCampos(b, 0, y + 12, preNatalLargura, {{QStringLiteral("CATAMÊNIOS POST. :"), 1}});

    y = preNatalSecao(b, y + 19, 7, QStringLiteral("ANTECEDENTES OBSTETRÍCOS "));
    preNatalCampos(b, 0, y + 1.5, preNatalLargura,
                   {{QStringLiteral("GESTA :"), 1}, {QStringLiteral("PARA :"), 1}, {QStringLiteral("ABORTO EXPONT. :"), 1.4},
                    {QStringLiteral("ABORTO PROV. :"), 1.4}});

    // This title is drawn directly and not through preNatalSecao, because preNatalGrade draws its
    // own frame.
    b.addLabel(1, y + 9, preNatalLargura - 2, 4, QStringLiteral("CRONOLOGIA  DAS GESTAÇÕES "), preNatalFonte(8, true));
    preNatalGrade(b, y + 13,
                  {{QStringLiteral("Nº"), 0.6}, {QStringLiteral("DATA"), 1.4}, {QStringLiteral("NOME"), 3}, {QStringLiteral("IDADE"), 0.9},
                   {QStringLiteral("SEXO"), 0.8}, {QStringLiteral("DURAÇÃO DA GESTAÇÃO"), 1.3}, {QStringLiteral("TIPO DE PARTO"), 1.2},
                   {QStringLiteral("DURAÇÃO DO TRABALHO"), 1.3}, {QStringLiteral("HEMOR- RAGIA"), 1}, {QStringLiteral("CONDIÇÕES AO NASCER"), 1.3},
                   {QStringLiteral("PESO"), 0.9}, {QStringLiteral("DESENVOLV. NORMAL / ANORMAL"), 1.5}},
                  6);
    return r.layout();
}

report::Document TGinecoVersoPreNatal::Documento() const
{
    Report r;
    preNatalPagina(r, QStringLiteral("PRÉ - NATAL (verso)"));
    // The limit is the same as on the front; here the last frame ends at 232.
    Band& b = r.addBand(BandType::Title, 250);

    double y = preNatalSecao(b, 0, 30, QStringLiteral("GRAVIDEZ ATUAL :"));
    preNatalCampos(b, 0, y + 1, preNatalLargura,
                   {{QStringLiteral("ULT. MENSTRUAÇÃO :"), 1}, {QStringLiteral("DATA PROVÁVEL DO PARTO :"), 1.2},
                    {QStringLiteral("IDADE GESTACIONAL :"), 1}});
    preNatalCampos(b, 0, y + 6.5, preNatalLargura, {{QStringLiteral("TESTE IMUNOL. :"), 1}, {QStringLiteral("ULTRASSONOGRAFIA :"), 2}});
    // Twelve boxes in six columns make two rows, at 12 and 16.5, clear of the OBS line at 24.
    // NÁUSEA stands over VÔMITO, not beside it.
    preNatalCaixas(b, y + 12,
                   {QStringLiteral("NÁUSEA"), QStringLiteral("VÔMITO"), QStringLiteral("CEFALÉIA"), QStringLiteral("SIALORRÉIA"),
                    QStringLiteral("PALPITAÇÃO"), QStringLiteral("PERDAS"), QStringLiteral("CÓLICAS"), QStringLiteral("AZIA"),
                    QStringLiteral("NERVOSISMO"), QStringLiteral("INSÔNIA"), QStringLiteral("TONTURAS"), QStringLiteral("CAIMBRAS")},
                   6);
    preNatalCampos(b, 0, y + 24, preNatalLargura, {{QStringLiteral("OBS :"), 1}});

    y = preNatalSecao(b, y + 32, 16, QStringLiteral("EXAME FISÍCO GERAL :"));
    preNatalLinhas(b, y - 1, 3);

    y = preNatalSecao(b, y + 18, 7, QStringLiteral("EXAME TOCOGINECOLÓGICO :"));
    preNatalCampos(b, 0, y + 1.5, preNatalLargura,
                   {{QStringLiteral("SITUAÇÃO :"), 1}, {QStringLiteral("APRESENTAÇÃO :"), 1.2}, {QStringLiteral("POSIÇÃO :"), 1},
                    {QStringLiteral("BCF :"), 0.8}, {QStringLiteral("MOV. FETAIS :"), 1}});

    y = preNatalSecao(b, y + 9, 7, QStringLiteral("VACINAÇÃO :"));
    preNatalCampos(b, 0, y + 1.5, preNatalLargura,
                   {{QStringLiteral("ANATOXI - TETÂNICA"), 1.2}, {QStringLiteral("1ª DOSE :"), 1}, {QStringLiteral("2ª DOSE :"), 1},
                    {QStringLiteral("3ª DOSE :"), 1}});

    y = preNatalSecao(b, y + 9, 11, QStringLiteral("EXAMES ANTERIORES :"));
    preNatalLinhas(b, y - 1, 2);

    preNatalGrade(b, y + 13,
                  {{QStringLiteral("DATA"), 1.3}, {QStringLiteral("IDADE GESTAC."), 1}, {QStringLiteral("PESO"), 0.9},
                   {QStringLiteral("PRESSÃO ARTERIAL"), 1.2}, {QStringLiteral("EDEMA INF."), 0.9}, {QStringLiteral("EDEMA SUP."), 0.9},
                   {QStringLiteral("VÔMITO"), 0.9}, {QStringLiteral("ALBUMI- NÚRIA"), 1}, {QStringLiteral("ALTURA UTERINA"), 1},
                   {QStringLiteral("APRESEN- TAÇÃO"), 1}, {QStringLiteral("POSIÇÃO"), 0.9}, {QStringLiteral("FOCO"), 0.8},
                   {QStringLiteral("BCF"), 0.8}, {QStringLiteral("RÚBRICA"), 1.3}},
                  10);
    // Moves y to the grid's bottom: 13 is the grid's offset from y, 9 its title row, then 10 rows
    // of 6, which takes y from 88 to 170. This 10 must agree with the row count passed to
    // preNatalGrade.
    y += 13 + 9 + 10 * 6;

    y = preNatalSecao(b, y + 2, 21, QStringLiteral("ORIENTAÇÃO / PRESCRIÇÕES :"));
    preNatalLinhas(b, y - 1, 4);

    y = preNatalSecao(b, y + 23, 29, QStringLiteral("REVISÃO DE PARTO :"));
    const std::vector<std::vector<std::pair<QString, double>>> revisao = {
        {{QStringLiteral("DATA :"), 1}, {QStringLiteral("HORA :"), 0.8}, {QStringLiteral("HOSPITAL :"), 2}, {QStringLiteral("INSTITUIÇÃO :"), 1.5}},
        {{QStringLiteral("TIPO :"), 1}, {QStringLiteral("ANALGESIA :"), 1}, {QStringLiteral("ANESTESIA :"), 1}, {QStringLiteral("ASSISTENTE :"), 1.5}},
        {{QStringLiteral("SEXO :"), 0.8}, {QStringLiteral("PESO :"), 0.8}, {QStringLiteral("APGAR :"), 0.8}, {QStringLiteral("ALTURA :"), 0.8}},
        {{QStringLiteral("LACTAÇÃO :"), 1}, {QStringLiteral("TEMPO DE AMAMENTAÇÃO :"), 1.5}, {QStringLiteral("LÓQUIOS :"), 1}},
        {{QStringLiteral("CONTRACEPÇÃO :"), 1}}};
    // Here y moves with the rows and stops marking the frame's top. Five rows of 5.5 from y + 1
    // use 28.5 of the frame's 29, so a sixth row needs a higher frame.
    for (const auto& linha : revisao) {
        preNatalCampos(b, 0, y + 1, preNatalLargura, linha);
        y += 5.5;
    }
    return r.layout();
}
