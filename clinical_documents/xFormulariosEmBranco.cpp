/*
 * Draws clinical paper forms whose headings, boxes and ruled lines are completed by hand. A form's
 * constructor calls monta for the page, the header and the body band, places its items in that
 * band by fixed coordinates and closes with the foot from formulariopapel::rodape. Patient and
 * attendance values are expressions read from the shared queries when Documento lays the report
 * out, so the right rows must be current by then. EmBranco decides, also at layout, whether the
 * values passed through emBrancoDado are printed or left empty.
 */
#include "clinical_documents/xFormulariosEmBranco.h"

#include <QtCore/QStringList>
#include <functional>

#include "clinical_documents/FormularioPapel.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "data/U_SGBD.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

using receita::campo;

report::Font emBrancoFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

// The company block, then the title centred under it.
void emBrancoCabecalho(report::Report& r, const QString& titulo)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 31);
    // The company block is given the top of the band; the title starts at 24 and ends at 30,
    // inside the 31 of the header. The width comes from the page, so the page must be set before
    // this runs.
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, titulo, emBrancoFonte(12, true)).align = Align::Center;
}

// A patient value, or nothing on a blank form.
std::function<QString()> emBrancoDado(const bool& emBranco, const QString& rotulo, std::function<QString()> valor)
{
    // The flag is held by reference and read when the text is asked for, so it can still be
    // switched after the constructor has built the form. This requires an argument that outlives
    // the report's expressions: the callers pass their own EmBranco member, and a local variable
    // or a temporary would dangle. The label stays in both cases, and valor is not called at all
    // on a blank form.
    return [&emBranco, rotulo, valor] { return rotulo + (emBranco ? QString() : valor()); };
}

}  // namespace

// Leaves an empty report; the derived constructor fills it, starting with monta.
TFormularioEmBranco::TFormularioEmBranco(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>()) {}

TFormularioEmBranco::~TFormularioEmBranco() = default;

// Does no preparation of its own: the queries keep the rows they are on, and members such as w_Ala
// must have been set by the caller.
report::Document TFormularioEmBranco::Documento() { return m_relatorio->layout(); }

report::Band& TFormularioEmBranco::monta(const QString& titulo, bool paisagem, double alturaCorpo, bool carta)
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = titulo;
    // The page is set before the header is added, because emBrancoCabecalho measures the body
    // width. For the same reason the constructors take their L after calling monta. Landscape
    // sheets have 8 on each side; carta replaces A4 by Letter.
    r.setPage(carta ? Paper::Letter : Paper::A4, paisagem ? Orientation::Landscape : Orientation::Portrait, paisagem ? Margins{8, 8, 8, 8} : Margins{10, 8, 10, 8});
    emBrancoCabecalho(r, titulo);
    return r.addBand(BandType::Title, alturaCorpo);
}

// Front of the obstetric sheet. Two lines come from the patient's record, the rest is captions and
// blanks written as text.
TFichaObstetrica1::TFichaObstetrica1(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Ficha de Obstetrica"), false, 235);
    const double L = r.page().bodyWidth();
    db::Query* pac = DadosPacientes()->Paciente;
    corpo.addExpression(0, 0, 130, 5, emBrancoDado(EmBranco, QStringLiteral("NOME DA MÃE "), [pac] { return campo(pac, "A_NOME"); }))
        .font = emBrancoFonte(9, true);
    corpo.addExpression(132, 0, L - 132, 5, emBrancoDado(EmBranco, QStringLiteral("GRUPO SANGUINEO "), [pac] { return campo(pac, "SANGUE"); }))
        .font = emBrancoFonte(9, true);
    // Below the two 5-high data lines at the top. The sections are stacked through this one y, so
    // inserting a section moves those after it, and the sum has to stay within the 235 of the
    // band.
    double y = 7;
    formulariopapel::secao(corpo, y, L, QStringLiteral("DADOS MATERNOS"),
                  {QStringLiteral("Idade: ______  Altura: ______  Ganho de peso: ______  Gestações: ______  Paridade: ______"),
                   QStringLiteral("Grupo sanguíneo e Rh: ______  Fumo: (  ) Sim (  ) Não  Sensibilização: (  ) Sim (  ) Não"),
                   QStringLiteral("Pré-natal: (  ) Sim (  ) Não  Nº de consultas: ______  Alergias: ______________________"),
                   QStringLiteral("Antecedentes obstétricos: ____________________________________________"),
                   QStringLiteral("Sorologias: ____________________________  Observações: ____________________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("DADOS DO PARTO"),
                  {QStringLiteral("1-PARTO ASSISTIDO POR: ______________  2-EPISIOTOMIA: (  ) Sim (  ) Não  3-ANESTESIA: __________"),
                   QStringLiteral("4-LACERAÇÃO: __________  5-D.U.M.: ____/____/______  6-IDADE GESTACIONAL: ______ semanas"),
                   QStringLiteral("7-ROTURA DAS MEMBRANAS: ____:____  8-DURAÇÃO DO TRABALHO DE PARTO: ______"),
                   QStringLiteral("9-TIPO DE PARTO E APRESENTAÇÃO: ______________  10-LÍQUIDO AMNIÓTICO: ______________"),
                   QStringLiteral("11-PATOLOGIA: ______________  12-PLACENTA E MEMBRANAS: ______________"),
                   QStringLiteral("13-CORDÃO UMBILICAL: ______________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("IDENTIFICAÇÃO DO RECÉM-NASCIDO"),
                  {QStringLiteral("Data de nascimento: ____/____/______  Hora: ____:____  Sexo: (  ) M (  ) F"),
                   QStringLiteral("Enfermeiro(a): ______________________  Téc/ Aux. de Enfermagem: ______________________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("II-Antecedentes"), {QString(), QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("III-DADOS DO PARTO"), {QString(), QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("DADOS OBRIGÁTORIOS"),
                  {QStringLiteral("Condições ao nascer: ______________________________"),
                   QStringLiteral("Exames maternos: VDRL (  )  HIV (  )  Hepatite B (  )  Toxoplasmose (  )")});
    formulariopapel::rodape(r, QStringLiteral("FichaObstetricia1"), true);
}

// Back of the obstetric sheet. It prints no patient data in its body, so EmBranco makes no
// difference there.
TFichaObstetrica2::TFichaObstetrica2(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Ficha Obstetrica Verso"), false, 235);
    const double L = r.page().bodyWidth();
    double y = 0;
    formulariopapel::secao(corpo, y, L, QStringLiteral("RECÉM-NASCIDO"),
                  {QStringLiteral("Peso: ________ g  Perímetro cefálico: ______ cm  Perímetro torácico: ______ cm  Comprimento: ______ cm"),
                   QStringLiteral("14- AMAMENTAÇÃO: RN COLOCADO NO PEITO AO NASCER?  (  ) Sim  (  ) Não")});
    // The APGAR table: five signs scored at the 1st and 5th minute.
    corpo.addLabel(0, y, L, 5, QStringLiteral("GRAUS DE APGAR"), emBrancoFonte(9, true));
    y += 5.5;
    const QStringList cabecalho{QStringLiteral("Sinal"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1º min"),
                                QStringLiteral("5º min")};
    const QStringList sinais{QStringLiteral("Batimentos cardíacos"), QStringLiteral("Respiração"), QStringLiteral("Tônus muscular"),
                             QStringLiteral("Irritabilidade reflexa"), QStringLiteral("Cor"), QStringLiteral("TOTAL ")};
    // One width per caption in cabecalho; the loop bound of 6 must change with both lists. They
    // add up to 185, which fits a body 190 wide.
    const double larguras[] = {60, 25, 25, 25, 25, 25};
    // Row 0 is the caption row, so the loop runs to sinais.size() inclusive and reads sinais[linha
    // - 1]. Six names give seven rows of 5, a table 35 high. Cells right of the name stay empty
    // for the scores.
    for (int linha = 0; linha <= sinais.size(); ++linha) {
        double x = 0;
        for (int col = 0; col < 6; ++col) {
            const QString t = linha == 0 ? cabecalho[col] : (col == 0 ? sinais[linha - 1] : QString());
            Item& c = corpo.addLabel(x, y, larguras[col], 5, t, emBrancoFonte(8, linha == 0));
            // The frame belongs to the cell itself, so the grid needs no separate lines and
            // follows any change of width.
            c.frame = Frame::box(0.2);
            x += larguras[col];
        }
        y += 5;
    }
    y += 2;
    formulariopapel::secao(corpo, y, L, QStringLiteral("IV- CUIDADOS REALIZADOS:"), {QString(), QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("V- EXAME NEUROLOGICO (Reflexos)"), {QString(), QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("DESTINO"),
                  {QStringLiteral("Reanimação: (  ) Sim (  ) Não   (  ) Alojamento Conjunto  (  ) Berçario  (  ) UTI  (  ) Transferência  (  ) Necrotério"),
                   QStringLiteral("Eliminações: ______________  Malformações: ______________  Sinais vitais: ______________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("Exame Fisico Imediato"),
                  {QStringLiteral("Cabeça: ______________  Tórax: ______________  Abdome: ______________"),
                   QStringLiteral("Membros: ______________  Genitália: ______________  Capurro: ______")});
    y += 8;
    // Three signatures with two gaps of 5 between them. With L at 190, w is 60 and the lines start
    // at 0, 65 and 130, the last one ending at the edge.
    const double w = (L - 10) / 3;
    const QStringList assinaturas{QStringLiteral("Enfermeiro(a)"), QStringLiteral("Téc/ Aux. de Enfermagem"), QStringLiteral("Médico(a)")};
    for (int i = 0; i < 3; ++i) {
        corpo.addShape(i * (w + 5), y, w, 0.3, ShapeType::HorizontalLine);
        corpo.addLabel(i * (w + 5), y + 1, w, 4.5, assinaturas[i], emBrancoFonte(8)).align = Align::Center;
    }
    formulariopapel::rodape(r, QStringLiteral("FichaObstetricia2"), true);
}

// Landscape sheet for the prescription and the nursing notes: one data line, then four captioned
// columns ruled across.
TRPME::TRPME(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    // A4 on its side is 210 high, 194 without the margins. Header and body take 31 + 150 = 181 of
    // that, so 13 remain for the foot; a taller body would eat into it.
    Band& corpo = monta(QStringLiteral("Prescrição Médica e Relatório de Enfermagem"), true, 150);
    const double L = r.page().bodyWidth();
    corpo.addLabel(0, 0, L, 5, QStringLiteral("SERVIÇO DE ENFERMAGEM"), emBrancoFonte(10, true)).align = Align::Center;
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* cps = DadosAtendimento()->CPS1;
    corpo.addExpression(0, 6, 130, 5, emBrancoDado(EmBranco, QStringLiteral("NOME: "), [pac] { return campo(pac, "A_NOME"); })).font =
        emBrancoFonte(9);
    // Ward and bed come straight from w_Ala and w_Leito and do not pass through emBrancoDado: they
    // print whenever the strings are filled, even with EmBranco set. For an empty place, leave the
    // strings empty.
    corpo.addExpression(132, 6, 45, 5, [this] { return QStringLiteral("ENF: ") + w_Ala; }).font = emBrancoFonte(9);
    corpo.addExpression(178, 6, 40, 5, [this] { return QStringLiteral("LEITO ") + w_Leito; }).font = emBrancoFonte(9);
    corpo.addExpression(220, 6, L - 220, 5,
                        emBrancoDado(EmBranco, QStringLiteral("Nº PRONTUÁRIO "), [cps] { return campo(cps, "CODIGOCPS"); }))
        .font = emBrancoFonte(9);
    // A width of 0 marks the column that takes what is left, so one column at the most may have
    // it. The captions are narrow literals with accents, hence the fromUtf8 below.
    const struct {
        double w;
        const char* titulo;
    } colunas[] = {{25, "DATA"}, {120, "PRESCRIÇÃO MÉDICA"}, {0, "APRAZAMENTO DE ENFERMAGEM"}, {25, "RUBRICA ENFERM."}};
    double x = 0;
    // The fixed widths are repeated here and must follow the table above. On A4 landscape L is 297
    // - 16 = 281, so the remaining column gets 111 and the columns start at 0, 25, 145 and 256.
    const double resto = L - 25 - 120 - 25;
    for (const auto& c : colunas) {
        const double w = c.w > 0 ? c.w : resto;
        Item& t = corpo.addLabel(x, 12, w, 6, QString::fromUtf8(c.titulo), emBrancoFonte(8, true));
        t.align = Align::Center;
        t.frame = Frame::box(0.2);
        corpo.addShape(x, 18, w, 125, ShapeType::Rectangle);
        x += w;
    }
    // Writing lines inside the boxes, which go from 18 to 143. The first is at 26 and the last at
    // 138, fifteen in all; the strict comparison keeps a line from falling on the lower border.
    for (double yy = 26; yy < 143; yy += 8) corpo.addShape(0, yy, L, 0.1, ShapeType::HorizontalLine, 0.1);
    // Starts at 25 with a width of 120, the place of the prescription column, so it has to move if
    // the first two widths change.
    corpo.addLabel(25, 137, 120, 5, QStringLiteral("Assinatura"), emBrancoFonte(7)).align = Align::Right;
    formulariopapel::rodape(r, QStringLiteral("RPME"), false);
}

// Occupational hearing test: the identification on top, two empty audiograms side by side, and
// three sections below them.
TFormAudiometria::TFormAudiometria(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Audiometria Ocupacional"), false, 230);
    const double L = r.page().bodyWidth();
    db::Query* pac = DadosPacientes()->Paciente;
    // EmBranco here is the member reached through this, so the reference that emBrancoDado keeps
    // stays valid after the lambda is gone. A local copy of the flag would not.
    const auto dado = [&corpo, this](double x, double y, double w, const QString& rotulo, std::function<QString()> valor) {
        corpo.addExpression(x, y, w, 5, emBrancoDado(EmBranco, rotulo, std::move(valor))).font = emBrancoFonte(9);
    };
    dado(0, 0, 120, QStringLiteral("NOME: "), [pac] { return campo(pac, "A_NOME"); });
    corpo.addLabel(122, 0, L - 122, 5, QStringLiteral("IDADE:______________ANOS"), emBrancoFonte(9));
    dado(0, 6, 80, QStringLiteral("IDENTIDADE: "), [pac] { return campo(pac, "IDENTIDADE"); });
    corpo.addLabel(82, 6, 60, 5, QStringLiteral("D.N:______/______/________"), emBrancoFonte(9));
    dado(0, 12, 80, QStringLiteral("FUNÇÃO: "), [pac] { return campo(pac, "TRABALHO"); });
    corpo.addLabel(82, 12, L - 82, 5, QStringLiteral("EMPRESA:"), emBrancoFonte(9));
    corpo.addLabel(0, 18, 60, 5, QStringLiteral("DATA:______/______/______"), emBrancoFonte(9));
    corpo.addLabel(62, 18, 60, 5, QStringLiteral("AUDIÔMETRO: AVS 500"), emBrancoFonte(9));
    corpo.addLabel(0, 24, L, 5,
                   QStringLiteral("(   ) Admissional   (   ) Demissional   (   ) Periódico   (   ) Retorno ao Trabalho   (   ) Mudança de Função"),
                   emBrancoFonte(9));
    // Two audiograms: frequencies across, -10 to 120 dB down.
    const QStringList frequencias{"250", "500", "1000", "1500", "2000", "3000", "4000", "6000", "8000"};
    // Two charts with a gap of 10 share the width, and the first 10 of a chart hold the dB
    // figures. With L at 190 a chart is 90 wide and its nine frequency columns get 80 / 9, about
    // 8.9 apiece. A frequency added to the list narrows the columns by itself.
    const double largura = (L - 10) / 2, esquerda = 10, passoX = (largura - esquerda) / frequencias.size(), passoY = 5;
    const QStringList titulos{QStringLiteral("AUDIOGRAMA ORELHA DIREITA"), QStringLiteral("AUDIOGRAMA ORELHA ESQUERDA")};
    for (int lado = 0; lado < 2; ++lado) {
        // The right ear is drawn at 0 and the left ear at largura + 10, which is 100 on a body 190
        // wide.
        const double x0 = lado * (largura + 10), y0 = 32;
        corpo.addLabel(x0, y0, largura, 5, titulos[lado], emBrancoFonte(9, true)).align = Align::Center;
        for (int i = 0; i < frequencias.size(); ++i)
            corpo.addLabel(x0 + esquerda + i * passoX, y0 + 5, passoX, 4, frequencias[i], emBrancoFonte(6)).align = Align::Center;
        // db gives the figure and linha the position. From -10 to 120 in steps of 10 there are 14
        // lines, at 42, 47 and so on down to 107.
        for (int db = -10, linha = 0; db <= 120; db += 10, ++linha) {
            const double yy = y0 + 10 + linha * passoY;
            // The label is 4 high and starts 2 above the line, so the figure is centred on it.
            corpo.addLabel(x0, yy - 2, esquerda - 1, 4, QString::number(db), emBrancoFonte(6)).align = Align::Right;
            corpo.addShape(x0 + esquerda, yy, largura - esquerda, 0.1, ShapeType::HorizontalLine, 0.1);
        }
        // One vertical line more than there are columns, to close the right side. The height is 13
        // steps because 14 horizontal lines enclose 13 spaces; with 14 the verticals would stick
        // out below the last line.
        for (int i = 0; i <= frequencias.size(); ++i)
            corpo.addShape(x0 + esquerda + i * passoX, y0 + 10, 0.1, 13 * passoY, ShapeType::VerticalLine, 0.1);
    }
    // Repeats the chart's geometry: top at 32, 10 for the captions, 14 steps of 5 and a gap of 4
    // make 116. The last chart line is at 107. If y0, passoY or the dB range changes, this sum
    // must change too.
    double y = 32 + 10 + 14 * passoY + 4;
    formulariopapel::secao(corpo, y, L, QStringLiteral("MASCARAMENTO"), {QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("RECONHECIMENTO FALA"), {QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("LEGENDA"),
                  {QStringLiteral("Via aérea: O orelha direita   X orelha esquerda      Via óssea: < orelha direita   > orelha esquerda")});
    formulariopapel::rodape(r, QStringLiteral("FormularioAudiometria"), true);
}

namespace {

// Lines to be written on by hand, from `y` to `ate`, every `passo` mm.
void emBrancoLinhas(report::Band& b, double y, double ate, double largura, double passo = 7)
{
    // The end is included: from 34 to 90 with the default step there are nine lines, the last
    // exactly at 90. If the range is no multiple of the step, the ruling stops short of the end,
    // as from 49 to 148, where the last line is at 147. A start beyond the end draws nothing.
    // passo must be above zero, or the loop would not finish.
    for (double yy = y; yy <= ate; yy += passo) b.addShape(0, yy, largura, 0.1, report::ShapeType::HorizontalLine, 0.1);
}

// A caption with its blank line after it.
void emBrancoCampo(report::Band& b, double x, double y, double w, const QString& rotulo)
{
    b.addLabel(x, y, w, 5, rotulo, emBrancoFonte(9, true));
    // The line is 2 shorter than the box, so neighbours such as the two halves of a row do not run
    // into each other.
    b.addShape(x, y + 5, w - 2, 0.1, report::ShapeType::HorizontalLine, 0.1);
}

}  // namespace

// Front of the nursery sheet, on Letter landscape. It holds no expressions of its own, so it looks
// the same for whichever patient is current.
TFichaBercarioFrente::TFichaBercarioFrente(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("FICHA MÉDICA DE BERÇARIO"), true, 150, true);
    const double L = r.page().bodyWidth();
    emBrancoCampo(corpo, 0, 0, L, QStringLiteral("UNIDADE DE SAÚDE:"));
    // A row of two halves: the second field starts at L / 2, where the first box ends. Rows are 9
    // apart while a field takes 5, which leaves space to write.
    emBrancoCampo(corpo, 0, 9, L / 2, QStringLiteral("ENFERMARIA DO RECÉM-NASCIDO:"));
    emBrancoCampo(corpo, L / 2, 9, L / 2, QStringLiteral("LEITO:"));
    emBrancoCampo(corpo, 0, 18, L / 2, QStringLiteral("NOME DA MÃE:"));
    emBrancoCampo(corpo, L / 2, 18, L / 2, QStringLiteral("NOME DO PAI:"));
    emBrancoCampo(corpo, 0, 27, L, QStringLiteral("RESIDÊNCIA:"));
    corpo.addLabel(0, 37, L, 5, QStringLiteral("EXAME DO RECÉM-NASCIDO"), emBrancoFonte(10, true)).align = Align::Center;
    // Fifteen lines, the last at 147, just inside the band of 150.
    emBrancoLinhas(corpo, 49, 148, L);
    formulariopapel::rodape(r, QStringLiteral("FichaBercarioFrente"), false);
}

// Back of the nursery sheet, with the same paper and band height as the front so that the two can
// share a leaf.
TFichaBercarioVerso::TFichaBercarioVerso(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("IMPRESSÕES PLANTARES"), true, 150, true);
    const double L = r.page().bodyWidth();
    // Room for the two footprints.
    for (int i = 0; i < 2; ++i) {
        // One half of the width per foot, with 20 free on both sides of the box. Changing the 20
        // means changing the 40 taken from the width as well, or the box goes off centre.
        const double x = i * (L / 2);
        corpo.addShape(x + 20, 0, L / 2 - 40, 55, ShapeType::Rectangle);
        corpo.addLabel(x + 20, 56, L / 2 - 40, 5, i == 0 ? QStringLiteral("PÉ DIREITO") : QStringLiteral("PÉ ESQUERDO"), emBrancoFonte(9, true)).align =
            Align::Center;
    }
    corpo.addLabel(0, 64, L, 5, QStringLiteral("SINTOMAS, MEDICAMENTOS, ERAÇÃO ETC."), emBrancoFonte(9, true));
    // The rulings are fitted between the captions: five lines from 76 to 104 before the caption at
    // 108, then two from 120 to 127 before the one at 130. A caption cannot move without its
    // ranges.
    emBrancoLinhas(corpo, 76, 104, L);
    emBrancoCampo(corpo, 0, 108, L, QStringLiteral("CONDIÇÕES DA ALTA:"));
    emBrancoLinhas(corpo, 120, 127, L);
    emBrancoCampo(corpo, 0, 130, L, QStringLiteral("TRATAMENTO A SEGUIR:"));
    emBrancoLinhas(corpo, 142, 149, L);
    formulariopapel::rodape(r, QStringLiteral("FichaBercarioVerso"), false);
}

// First page of the prenatal record: personal data from the patient's row, then sections to be
// filled in by hand.
TPreNatal1::TPreNatal1(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Avaliação Obstétrica"), false, 240);
    const double L = r.page().bodyWidth();
    db::Query* pac = DadosPacientes()->Paciente;
    // Capturing by reference is enough for the outer lambda, which is called within this
    // constructor. The inner one outlives it and so copies pac and the column pointer; pass
    // literals as coluna.
    const auto dado = [&](double x, double y, double w, const QString& rotulo, const char* coluna) {
        corpo.addExpression(x, y, w, 5, emBrancoDado(EmBranco, rotulo, [pac, coluna] { return campo(pac, coluna); })).font = emBrancoFonte(9);
    };
    dado(0, 0, 130, QStringLiteral("Nome: "), "A_NOME");
    dado(132, 0, L - 132, QStringLiteral("Prontuário: "), "CODIGOPAC");
    // The birth date has its own expression because it needs a format: it is read as a date and
    // written day first. The test on the text comes before, so an empty NASC gives an empty place
    // and no conversion is tried.
    corpo.addExpression(0, 6, 60, 5, emBrancoDado(EmBranco, QStringLiteral("Nascimento: "), [pac] {
                           const QString n = campo(pac, "NASC");
                           return n.isEmpty() ? QString() : pac->findField(QStringLiteral("NASC"))->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
                       }))
        .font = emBrancoFonte(9);
    dado(62, 6, 60, QStringLiteral("Identidade: "), "IDENTIDADE");
    dado(124, 6, L - 124, QStringLiteral("Estado civil: "), "ESTCIVIL");
    dado(0, 12, 60, QStringLiteral("Cor: "), "COR");
    dado(62, 12, L - 62, QStringLiteral("Naturalidade: "), "NATURALIDADE");
    dado(0, 18, L, QStringLiteral("Endereço: "), "ENDERECO");
    dado(0, 24, 90, QStringLiteral("Bairro: "), "BAIRRO");
    dado(92, 24, L - 92, QStringLiteral("Cidade: "), "CIDADE");
    dado(0, 30, 90, QStringLiteral("Telefone: "), "TELEFONE");
    dado(92, 30, L - 92, QStringLiteral("Trabalho: "), "TRABALHO");
    // Starts below the last data row, which is at 30 and 5 high. Another data row of 6 would need
    // this value raised first.
    double y = 38;
    formulariopapel::secao(corpo, y, L, QStringLiteral("RENDA FAMILIAR"),
                           {QStringLiteral("Renda: (  ) até 1 salário  (  ) 1 a 3 salários  (  ) mais de 3 salários   Pessoas na casa: ______")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("ANTECEDENTES OBSTÉTRICOS"),
                           {QStringLiteral("Gestações: ____  Partos: ____  Cesáreas: ____  Abortos: ____  Nascidos vivos: ____"),
                            QStringLiteral("DUM: ___/___/_____  DPP: ___/___/_____  Idade gestacional: ______ semanas")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("ANTECEDENTES GINECOLÓGICOS"),
                           {QStringLiteral("Menarca: ______  Ciclos: ______  Métodos anticoncepcionais: ____________________"),
                            QStringLiteral("Cirurgias ginecológicas: ____________________________________________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("ANTECEDENTES PESSOAIS"),
                           {QStringLiteral("Hipertensão (  )  Diabetes (  )  Cardiopatia (  )  Alergias (  ) ______________"),
                            QStringLiteral("Medicamentos em uso: ________________________________________________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("EXAME FÍSICO GERAL"),
                           {QStringLiteral("Peso: ______  Altura: ______  PA: ______  Pulso: ______  Temperatura: ______"),
                            QStringLiteral("Altura uterina: ______  BCF: ______  Apresentação: ______________"),
                            QStringLiteral("Observações: _______________________________________________________")});
    formulariopapel::rodape(r, QStringLiteral("PreNatal1"), false);
}

// Continuation page with nothing but lines: 32 of them, from 6 to 223.
TRegPreNatal2::TRegPreNatal2(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Observações e Conduta"), false, 230);
    emBrancoLinhas(corpo, 6, 228, r.page().bodyWidth());
    formulariopapel::rodape(r, QStringLiteral("RegPreNatal2"), false);
}

// Record of the labour: a ruled table of seven columns and a section on the birth under it.
TFlInternacao2::TFlInternacao2(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("EVOLUÇÃO DO TRABALHO DE PARTO"), false, 230);
    const double L = r.page().bodyWidth();
    const struct {
        double w;
        const char* titulo;
    } colunas[] = {{22, "DATA"}, {16, "HORA"}, {20, "PA"}, {18, "BCF"}, {22, "DINÂMICA"}, {22, "DILATAÇÃO"}, {0, "OBSERVAÇÕES"}};
    double x = 0;
    // Must list the same widths as the table above. They add up to 120, so with L at 190 the last
    // column gets 70.
    const double resto = L - 22 - 16 - 20 - 18 - 22 - 22;
    for (const auto& c : colunas) {
        const double w = c.w > 0 ? c.w : resto;
        Item& t = corpo.addLabel(x, 0, w, 6, QString::fromUtf8(c.titulo), emBrancoFonte(8, true));
        t.align = Align::Center;
        t.frame = Frame::box(0.2);
        corpo.addShape(x, 6, w, 150, ShapeType::Rectangle);
        x += w;
    }
    // Uses a step of 8 instead of the default 7: eighteen lines from 14 to 150, inside the boxes
    // that end at 156.
    emBrancoLinhas(corpo, 14, 156, L, 8);
    double y = 162;
    formulariopapel::secao(corpo, y, L, QStringLiteral("PARTO"),
                           {QStringLiteral("Data: ___/___/_____  Hora: ___:___  Tipo: (  ) Normal  (  ) Cesárea  (  ) Fórceps"),
                            QStringLiteral("Recém-nascido: Sexo ______  Peso ______  Apgar ______ / ______"),
                            QStringLiteral("Responsável: ____________________________________________")});
    formulariopapel::rodape(r, QStringLiteral("FlInternacao2"), false);
}

// Sheet for the medical notes of an inpatient. LeLeito fills the ward and the bed and has to be
// called before Documento, which does not do it.
TRPMEE::TRPMEE(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Ficha Para Evolução Médica/ Internação- Modelo 07"), false, 240);
    const double L = r.page().bodyWidth();
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* cps = DadosAtendimento()->CPS1;
    corpo.addExpression(0, 0, 120, 5, emBrancoDado(EmBranco, QStringLiteral("Paciente: "), [pac] { return campo(pac, "A_NOME"); })).font =
        emBrancoFonte(9);
    corpo.addExpression(122, 0, 35, 5, emBrancoDado(EmBranco, QStringLiteral("Atend.: "), [cps] { return campo(cps, "CODIGOCPS"); })).font =
        emBrancoFonte(9);
    corpo.addExpression(158, 0, L - 158, 5, emBrancoDado(EmBranco, QStringLiteral("Data: "), [cps] {
                           // Same pattern as a birth date: nothing for an empty A_DATAFAT,
                           // otherwise the day without its hour.
                           return campo(cps, "A_DATAFAT").isEmpty()
                                      ? QString()
                                      : cps->findField(QStringLiteral("A_DATAFAT"))->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
                       }))
        .font = emBrancoFonte(9);
    // Unlike in TRPME, ward and bed go through emBrancoDado here, so a blank form hides them even
    // when LeLeito has filled them.
    corpo.addExpression(0, 6, 95, 5, emBrancoDado(EmBranco, QStringLiteral("Enfermaria: "), [this] { return w_Ala; })).font = emBrancoFonte(9);
    corpo.addExpression(97, 6, L - 97, 5, emBrancoDado(EmBranco, QStringLiteral("Leito: "), [this] { return w_Leito; })).font = emBrancoFonte(9);
    // The doctor is the shared Vendedor row at the time of layout. This line does not look at
    // EmBranco, so the name appears on a blank form too.
    corpo.addExpression(0, 12, L, 5, [] { return QStringLiteral("Médico: ") + campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = emBrancoFonte(9);
    corpo.addLabel(0, 20, L, 5, QStringLiteral("Evolução do Paciente:"), emBrancoFonte(9, true));
    corpo.addShape(0, 26, L, 210, ShapeType::Rectangle);
    // Begins 7 below the top of the box at 26; the last of the 29 lines falls at 229, above the
    // lower border at 236.
    emBrancoLinhas(corpo, 33, 234, L);
    formulariopapel::rodape(r, QStringLiteral("RPMEE"), false);
}

void TRPMEE::LeLeito()
{
    // Cleared before anything else, so that a call without an attendance leaves empty strings and
    // not the bed of the previous patient.
    w_Ala.clear();
    w_Leito.clear();
    const QString cps = campo(DadosAtendimento()->CPS1, "CODIGOCPS");
    if (cps.isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Sorted by date and hour, newest first, and cut to one row: of two entries on the same day,
    // at 08:00 and 14:00, the second is taken. The left joins keep that row even when its ward or
    // bed has no match, so an older entry is not shown in its place.
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 A.A_NOME AS ALA, L.A_NOME AS LEITO FROM INTER4 I4"),
                         QStringLiteral("LEFT JOIN ALAS A ON (A.A_ALA = I4.A_ALA) LEFT JOIN LEITOS L ON (L.LEITO = I4.LEITO)"),
                         QStringLiteral("WHERE I4.CODIGOINT = :C ORDER BY I4.DATA DESC, I4.HORA DESC")});
    q.setParam(QStringLiteral("C"), cps.toLongLong());
    q.open();
    w_Ala = campo(&q, "ALA");
    w_Leito = campo(&q, "LEITO");
}

// Form on which a patient names the people who may consult and copy the record. Its body holds no
// data expressions; the fields are all written by hand.
TFichaAutPront::TFichaAutPront(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Ficha de Atendimento"), false, 230);
    const double L = r.page().bodyWidth();
    emBrancoCampo(corpo, 0, 0, 130, QStringLiteral("Paciente:"));
    emBrancoCampo(corpo, 132, 0, L - 132, QStringLiteral("Prontuário:"));
    emBrancoCampo(corpo, 0, 10, 90, QStringLiteral("Data:"));
    emBrancoCampo(corpo, 92, 10, L - 92, QStringLiteral("Convênio:"));
    corpo.addLabel(0, 22, L, 5, QStringLiteral("Autorizo a consulta e a cópia do meu prontuário pelas pessoas abaixo:"), emBrancoFonte(9));
    // Nine lines for the names, the last at 90, well above the signature at 120.
    emBrancoLinhas(corpo, 34, 90, L);
    // The signature is placed from the right edge, 88 wide and ending 2 before it, so it follows
    // the page width. The label below repeats both values to stay centred under the line.
    corpo.addShape(L - 90, 120, 88, 0.2, ShapeType::HorizontalLine);
    corpo.addLabel(L - 90, 121, 88, 5, QStringLiteral("Assinatura do Paciente/Responsável"), emBrancoFonte(8)).align = Align::Center;
    formulariopapel::rodape(r, QStringLiteral("FichaAutPront"), false);
}
