/*
 * Builds printable evolution and emergency sheets as report documents, mixing values of the
 * current attendance, patient and insurer with empty ruled grids to be filled in by hand. Each
 * Documento() makes a fresh Report, places bands and labels at fixed millimetre positions and
 * returns the laid-out result. Sheets that show record data read it through the small field
 * helpers from the rows the shared datasets stand on, so positioning has to come before the first
 * read. The page header and the grid are drawn by common helpers, which take their width from the
 * report's page.
 */
#include "prints/FichasEvolucao.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <utility>

#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichasAtendimentoComum.h"
#include "lookups/ImprimeSQL.h"
#include <QtCore/QDateTime>

namespace fichasevolucao {

// Only the exact upper-case codes match. Any other value gives an empty string, which the callers
// take as "keep the title already set".
QString Titulo(const QString& tipo)
{
    if (tipo == QLatin1String("M")) return QStringLiteral("Ficha de Evolução Médica");
    if (tipo == QLatin1String("E")) return QStringLiteral("Ficha de Evolução da Enfermagem");
    return {};
}

}  // namespace fichasevolucao

namespace {

using namespace report;

// These three shorten field reads: evolC takes the attendance, evolP the patient and evolV the
// insurer. Each reads the row its dataset is on at the moment of the call.
QString evolC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString evolP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
QString evolV(const char* nome) { return impressao::texto(DadosConvenios()->Convenio, nome); }
// A parameter is on only when it holds an upper-case "S", spaces around it ignored: " S " is on,
// while "s", "N" and an empty value are off.
bool evolPar(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); }

// The age is counted up to the attendance's A_DATAFAT, not up to today, so a later reprint shows
// the same age. Without a valid birth date the result is empty and the sheet shows the label
// alone.
QString evolIdade()
{
    const QDate nasc = db::columnDateTime(DadosPacientes()->Paciente, "NASC").date();
    if (!nasc.isValid()) return {};
    return fichaatend::Idade(nasc, db::columnDateTime(DadosAtendimento()->CPS1, "A_DATAFAT").date(), evolPar("idadecompleta"));
}

// The separators are fixed and do not depend on the fields: an empty NUMERO still leaves both
// commas, and an empty COMPLEMENTO leaves its space before the dash.
QString evolEndereco()
{
    return evolP("ENDERECO") + QStringLiteral(", ") + evolP("NUMERO") + QStringLiteral(", ") + evolP("BAIRRO") + QStringLiteral(" ") +
           evolP("COMPLEMENTO") + QStringLiteral(" - ") + evolP("CIDADE") + QStringLiteral("/") + evolP("UF");
}

// The header: the company, the title and the attendance number.
void evolCabecalho(Report& r, const QString& titulo)
{
    // With 10 mm side margins on portrait A4 this is 210 - 20 = 190. The title is centred over the
    // first 140 mm, and the attendance number takes the strip from 142 to 190.
    const double L = r.page().bodyWidth();
    Band& cab = fichasatend::cabecalho(r, 32);
    // Starts the title row below the company block that cabecalho has drawn in the same band.
    const double t = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, t, L - 50, 8, titulo, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    cab.addLabel(L - 48, t + 1, 20, 6, QStringLiteral("Atendimento:"), Font(QStringLiteral("Arial"), 8, true));
    cab.addLabel(L - 28, t, 28, 7, evolC("CODIGOCPS"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Right);
    // Drawn at 31 in a band 32 high, so the rule closes the header just above whatever band
    // follows.
    cab.addShape(0, 31, L, 0.3, ShapeType::HorizontalLine);
}

// The ruled grid of the evolution: its headings and a line every 7 mm.
void evolGrade(Band& b, double topo, double altura, const std::vector<std::pair<QString, double>>& colunas, const QString& titulo = QString())
{
    // The width comes from the band's report, so the band must already belong to one, by addBand
    // or addChild, before it is passed here.
    const double L = b.report()->page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    double y = topo;
    if (!titulo.isEmpty()) {
        b.addLabel(0, y, L, 6, titulo, Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
        // A title takes 7 mm from the grid, not from the space below it: the bottom edge stays at
        // topo + altura. With topo 1 and altura 148 the frame starts at 8, is 141 high and still
        // ends at 149.
        y += 7;
    }
    b.addShape(0, y, L, altura - (y - topo), ShapeType::Rectangle);
    double x = 0;
    for (const auto& [nome, largura] : colunas) {
        // A width of 0 means "the rest of the line", so it belongs on the last column only; a
        // column after it would start at the right edge. With 22 + 16 + 122 = 160 used out of 190,
        // the last column gets 30.
        const double w = largura > 0 ? largura : L - x;
        b.addLabel(x + 0.5, y + 1, w - 1, 5, nome, rot).setAlign(Align::Center);
        // The first column needs no divider, since the frame already draws the left edge.
        if (x > 0) b.addShape(x, y, 0.1, altura - (y - topo), ShapeType::VerticalLine);
        x += w;
    }
    // The first rule closes the heading row, 7 mm below the top of the frame. The limit of 1 mm
    // before the bottom keeps a rule from falling on or beside the frame: with topo 1, altura 148
    // and a title, rules run from 15 to 141, and the one due at 148 is left out because the frame
    // ends at 149.
    for (double l = y + 7; l < topo + altura - 1; l += 7) b.addShape(0, l, L, 0.1, ShapeType::HorizontalLine);
}

// Shared by the evolution sheet and its grid-only companion, so the columns of both line up. The
// list is built on the first call and handed out by reference.
const std::vector<std::pair<QString, double>>& evolColunas()
{
    static const std::vector<std::pair<QString, double>> c{{QStringLiteral("Data"), 22},
                                                           {QStringLiteral("Hora"), 16},
                                                           {QStringLiteral("MEDICAÇÃO - TRATAMENTO - OBSERVAÇÃO"), 122},
                                                           {QStringLiteral("RÚBRICA"), 0}};
    return c;
}

}  // namespace

// ---------------------------------------------------------------- evolution sheet

TFicha_CPSZJT3::TFicha_CPSZJT3(QObject* parent) : QObject(parent) {}
TFicha_CPSZJT3::~TFicha_CPSZJT3() = default;

// Fills the w_ fields from the datasets first and then lays out from them, so every call replaces
// the earlier values. The vertical cursor y moves one 5 mm row at a time, and rows left out take
// no space.
report::Document TFicha_CPSZJT3::Documento()
{
    // A Tipo other than M or E leaves w_Titulo as it was, be it set from outside or left by an
    // earlier call.
    if (const QString t = fichasevolucao::Titulo(Tipo); !t.isEmpty()) w_Titulo = t;
    // Has to run before the field reads below, which take whatever rows the datasets stand on
    // afterwards.
    fichasatend::posiciona();
    w_Endereco = evolEndereco();
    w_Idade = evolIdade();
    // The parameter works in reverse: "S" hides the address and telephone data.
    MostraEndereco = !evolPar("fatendEndTel");
    w_Matricula = fichaatend::Matricula(evolC("MATRICULA"), evolP("MATRICULA"), evolP("CARTAO"));
    w_ProntAntigo = evolP("PRONTUARIO");

    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 8);
    evolCabecalho(r, w_Titulo);
    Band& corpo = r.addBand(BandType::Title, 60);
    corpo.autoStretch = true;
    double y = 1;
    // Draws a label wr wide and gives its value the remaining w - wr: for the name, the label
    // covers 0 to 20 and the value 20 to 150. It takes y by reference and does not move it, so
    // several calls share a row until the caller adds 5.
    const auto linha = [&](double x, double w, const QString& rotulo, double wr, const QString& valor) {
        corpo.addLabel(x, y, wr, 4.5, rotulo, rot);
        corpo.addLabel(x + wr, y, w - wr, 4.5, valor, val);
    };
    linha(0, 150, QStringLiteral("Nome:"), 20, evolC("A_NOME"));
    linha(152, 38, QStringLiteral("Reg.:"), 9, evolC("CODIGOPAC"));
    y += 5;
    linha(0, 150, QStringLiteral("Responsável:"), 20, evolP("SEGURADO"));
    linha(152, 38, QStringLiteral("Nasc:"), 9, impressao::data(DadosPacientes()->Paciente, "NASC"));
    y += 5;
    linha(0, 150, QStringLiteral("Mãe:"), 20, evolP("MAE"));
    y += 5;
    linha(0, 60, QStringLiteral("Idade:"), 20, w_Idade);
    linha(62, 62, QStringLiteral("Doc. Identidade:"), 26, evolP("IDENTIDADE"));
    // Only this item is dropped when hidden; the age and identity document keep the row in place,
    // so y advances either way.
    if (MostraEndereco) linha(126, 64, QStringLiteral("Telefone:"), 16, evolP("TELEFONE"));
    y += 5;
    // Birthplace and address go together, so hiding them pulls everything below up by 10 mm.
    if (MostraEndereco) {
        linha(0, 124, QStringLiteral("Natural:"), 20, evolP("NATURALIDADE"));
        y += 5;
        corpo.addLabel(0, y, 20, 4.5, QStringLiteral("Endereço:"), rot);
        corpo.addMemo(20, y, L - 20, 4.5, w_Endereco).font = val;
        y += 5;
    }
    linha(0, 40, QStringLiteral("Celular:"), 14, evolP("CELULAR"));
    linha(42, 30, QStringLiteral("CEP:"), 9, evolP("CEP"));
    linha(74, 116, QStringLiteral("Trabalho:"), 16, evolP("TRABALHO1"));
    y += 5;
    linha(0, 100, QStringLiteral("Convênio:"), 20, evolV("A_NOME"));
    linha(102, 40, QStringLiteral("Tipo de Atendimento:"), 34, evolC("CODIGOPLA"));
    y += 5;
    linha(0, 74, QStringLiteral("Cod. de Credenciamento:"), 38, evolV("CODCRED"));
    linha(76, 114, QStringLiteral("Mat/CNS:"), 15, w_Matricula);
    y += 5;
    linha(0, 46, QStringLiteral("Guia:"), 10, evolC("A_GUIA"));
    linha(48, 56, QStringLiteral("Autorização:"), 20, evolC("AUTORIZA"));
    linha(106, 48, QStringLiteral("Validade da Carteira:"), 32, impressao::data(DadosAtendimento()->CPS1, "A_VALIDADE"));
    linha(156, 34, QStringLiteral("Ultimo Pagto:"), 20, impressao::data(DadosAtendimento()->CPS1, "A_ULTPAGTO"));
    y += 5;
    if (!w_ProntAntigo.isEmpty()) {
        linha(0, 80, QStringLiteral("Prontuário Antigo:"), 28, w_ProntAntigo);
        y += 5;
    }
    // Replaces the initial 60 with the height really used, so the grid follows right after the
    // last row. With both optional parts y ends at 56 and the band is 57 high; with neither it is
    // 42.
    corpo.height = y + 1;
    // As a child band the grid has its own coordinates starting at 0: it fills 1 to 149 of 150.
    Band& grade = corpo.addChild(150);
    evolGrade(grade, 1, 148, evolColunas(), QStringLiteral("Evolução"));
    fichasatend::rodape(r, QStringLiteral("Ficha_CPSZJT3"), fichasatend::atendente());
    return r.layout();
}

TFicha_CPSZJT4::TFicha_CPSZJT4(QObject* parent) : QObject(parent) {}
TFicha_CPSZJT4::~TFicha_CPSZJT4() = default;

// The header and one full-page grid, with no patient data block. The title follows the same rule
// as on the evolution sheet, from this object's own Tipo and w_Titulo.
report::Document TFicha_CPSZJT4::Documento()
{
    if (const QString t = fichasevolucao::Titulo(Tipo); !t.isEmpty()) w_Titulo = t;
    // Still needed although the body holds no data: the header prints the attendance number.
    fichasatend::posiciona();
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    evolCabecalho(r, w_Titulo);
    // Header and grid take 32 + 230 = 262 mm of the 277 that A4 leaves between the margins.
    // Raising this height eats into the space left for the footer.
    Band& grade = r.addBand(BandType::Title, 230);
    evolGrade(grade, 1, 228, evolColunas());
    fichasatend::rodape(r, QStringLiteral("Ficha_CPSZJT2"), fichasatend::atendente());
    return r.layout();
}

// ---------------------------------------------------------------- emergency sheet

TFicha_EmergZOKR::TFicha_EmergZOKR(QObject* parent) : QObject(parent) {}
TFicha_EmergZOKR::~TFicha_EmergZOKR() = default;

// Three parts follow the header: patient data that shrinks when the address is hidden, a fixed
// assessment form to fill in by hand, and the signature lines. Only the first part and the header
// depend on the datasets.
report::Document TFicha_EmergZOKR::Documento()
{
    fichasatend::posiciona();
    w_Endereco = evolEndereco();
    w_Idade = evolIdade();
    MostraEndereco = !evolPar("fatendEndTel");

    Report r;
    r.title = QStringLiteral("Ficha de Emergência");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 8);
    const Font sec(QStringLiteral("Arial"), 9, true);
    evolCabecalho(r, QStringLiteral("Ficha de Emergência"));
    Band& corpo = r.addBand(BandType::Title, 40);
    corpo.autoStretch = true;
    double y = 1;
    // Works as on the evolution sheet: it reads the current y without moving it, so the caller
    // ends each row.
    const auto linha = [&](double x, double w, const QString& rotulo, double wr, const QString& valor) {
        corpo.addLabel(x, y, wr, 4.5, rotulo, rot);
        corpo.addLabel(x + wr, y, w - wr, 4.5, valor, val);
    };
    linha(0, 150, QStringLiteral("Nome:"), 12, evolP("A_NOME"));
    linha(152, 38, QStringLiteral("Registro:"), 15, evolC("CODIGOPAC"));
    y += 5;
    linha(0, 60, QStringLiteral("CNS:"), 10, evolC("MATRICULA"));
    linha(62, 62, QStringLiteral("Doc. Identidade:"), 26, evolP("IDENTIDADE"));
    linha(126, 64, QStringLiteral("CPF:"), 9, evolP("A_CPF"));
    y += 5;
    linha(0, 60, QStringLiteral("Idade:"), 12, w_Idade);
    linha(62, 40, QStringLiteral("Nasc:"), 10, impressao::data(DadosPacientes()->Paciente, "NASC"));
    if (MostraEndereco) linha(104, 86, QStringLiteral("Natural:"), 14, evolP("NATURALIDADE"));
    y += 5;
    linha(0, 100, QStringLiteral("Profissão:"), 17, evolP("TRABALHO"));
    if (MostraEndereco) linha(102, 60, QStringLiteral("Telefone:"), 16, evolP("TELEFONE"));
    y += 5;
    linha(0, 120, QStringLiteral("Convênio:"), 17, evolV("A_NOME"));
    y += 5;
    if (MostraEndereco) {
        corpo.addLabel(0, y, 17, 4.5, QStringLiteral("Endereço:"), rot);
        corpo.addMemo(17, y, L - 17, 4.5, w_Endereco).font = val;
        y += 5;
    }
    // Five rows bring y to 26, and the address row to 31, so the band is 27 or 32 high and the
    // assessment moves up when the address is hidden.
    corpo.height = y + 1;

    // The fixed emergency assessment.
    Band& av = corpo.addChild(196);
    // A second cursor, since the child band counts from its own top. texto draws at a without
    // moving it; each block adds its own height afterwards.
    double a = 1;
    const auto texto = [&](double x, double w, const QString& t, const Font& f) { av.addLabel(x, a, w, 4.5, t, f); };
    texto(0, 12, QStringLiteral("Cor:"), rot);
    double x = 12;
    for (const char* c : {"( ) Branca", "( ) Preta", "( ) Parda", "( ) Indígena", "( ) Amarela (Asiática)"}) {
        const QString t = QString::fromUtf8(c);
        // Only the longest option needs the wide cell: its 22 characters exceed 14, while the next
        // longest has 12. The count is taken on the converted QString, because in the UTF-8 bytes
        // accented letters would count twice.
        const double w = t.size() > 14 ? 40 : 22;
        texto(x, w, t, val);
        x += w;
    }
    // Starts where the options end: 12 + 4 × 22 + 40 = 140, so the label begins at 142 and has 48
    // mm left.
    texto(x + 2, L - x - 2, QStringLiteral("Escolaridade:"), rot);
    a += 6;
    x = 0;
    for (const char* c : {"( ) Clínico", "( ) Cirurgião", "( ) Pediatrica", "( ) Obstetrica", "( ) Ortopedista", "( ) Outros"}) {
        texto(x, 31, QString::fromUtf8(c), val);
        // Six boxes of 31 mm take 186 of the 190 available; a seventh would need narrower cells.
        x += 31;
    }
    a += 7;
    // Draws a rule and a heading and moves the cursor 6 mm down, so the next item can be placed at
    // a directly.
    const auto secao = [&](const QString& titulo) {
        av.addShape(0, a, L, 0.3, ShapeType::HorizontalLine);
        av.addLabel(0, a + 0.5, L, 5, titulo, sec);
        a += 6;
    };
    secao(QStringLiteral("AVALIAÇÃO DE ENFERMAGEM"));
    texto(0, 80, QStringLiteral("Hora do Atendimento:________:________"), val);
    a += 5;
    texto(0, 40, QStringLiteral("Queixa Principal:"), rot);
    // Leaves about 9 mm blank under the label for the complaint to be written by hand. The 12 mm
    // steps after the neurological and clinical history headings serve the same purpose.
    a += 14;
    secao(QStringLiteral("AVALIAÇÃO POR CLASSIFICAÇÃO DE RISCO"));
    for (const char* c : {"( ) Vermelho - Emergência 0 minutos (Emergência, necessidade de atendimento imediato)",
                          "( ) Laranja - Muito urgente 10 minutos",
                          "( ) Amarelo - Urgente 50 minutos (Urgente, atendimento o mais rápido possível)",
                          "( ) Verde - Prioridade não urgente (120 minutos)",
                          "( ) Azul - Consulta de baixa complexidade - atendimento por horário de chegada (240 minuto)"}) {
        texto(0, L, QString::fromUtf8(c), val);
        a += 4.5;
    }
    a += 1;
    secao(QStringLiteral("SINAIS VITAIS"));
    x = 0;
    for (const char* c : {"PA.:______X______mmhg", "P:_______bpm", "T:_______ºC", "F.R.:_______rm p", "HGT.:_______mg/dL", "Saturação.:______"}) {
        // Six cells at a step of 31.6 end at 5 × 31.6 + 31.5 = 189.5, just inside the 190 mm line.
        texto(x, 31.5, QString::fromUtf8(c), val);
        x += 31.6;
    }
    a += 6;
    secao(QStringLiteral("AVALIAÇÃO NEUROLÓGICA"));
    a += 12;
    secao(QStringLiteral("ANTECEDENTES CLÍNICOS"));
    a += 12;
    secao(QStringLiteral("AVALIAÇÃO MÉDICA"));
    texto(0, 80, QStringLiteral("Anamnese/ Ex. Físico/ Conduta:"), rot);
    // Six writing lines, from a + 9 to a + 44; the next would fall at a + 51, past the limit. The
    // cursor then moves 52, which keeps the discharge options clear of them.
    for (double l = a + 9; l < a + 50; l += 7) av.addShape(0, l, L, 0.1, ShapeType::HorizontalLine);
    a += 52;
    texto(0, 18, QStringLiteral("( ) Alta"), val);
    texto(20, 18, QStringLiteral("( ) Óbito"), val);
    texto(40, 26, QStringLiteral("( ) Transferido"), val);
    texto(68, 60, QStringLiteral("(a) Destino:"), val);
    texto(130, 30, QStringLiteral("Hora:_____:_____"), val);
    a += 5;
    texto(0, 20, QStringLiteral("Motivo:"), rot);
    // Sets the height from the final cursor. Nothing in this part is optional, so a ends at 179.5
    // and the band is 185.5 high instead of the 196 it was created with.
    av.height = a + 6;
    // Two signature lines of 80 mm, each 4 mm from its side: 4 to 84 on the left and 106 to 186 on
    // the right.
    Band& sum = r.addBand(BandType::Summary, 16);
    sum.addShape(4, 9, 80, 0.3, ShapeType::HorizontalLine);
    sum.addLabel(4, 10, 80, 4.5, QStringLiteral("Paciente/Responsavel"), val).setAlign(Align::Center);
    sum.addShape(L - 84, 9, 80, 0.3, ShapeType::HorizontalLine);
    sum.addLabel(L - 84, 10, 80, 4.5, QStringLiteral("Médico/CRM"), val).setAlign(Align::Center);
    fichasatend::rodape(r, QStringLiteral("Ficha_EmergZOKR"), fichasatend::atendente());
    return r.layout();
}

TFicha_EmergZOKR2::TFicha_EmergZOKR2(QObject* parent) : QObject(parent) {}
TFicha_EmergZOKR2::~TFicha_EmergZOKR2() = default;

// Only the header comes from the data, hence the positioning; the rest is an empty grid pairing
// prescription and nursing notes with time columns.
report::Document TFicha_EmergZOKR2::Documento()
{
    fichasatend::posiciona();
    Report r;
    r.title = QStringLiteral("Evolução Médica");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    evolCabecalho(r, QStringLiteral("EVOLUÇÃO MÉDICA"));
    Band& grade = r.addBand(BandType::Title, 230);
    // The first four columns take 18 + 68 + 18 + 68 = 172, so the last one, given as 0, gets 18
    // and matches the other two time columns.
    evolGrade(grade, 1, 228,
              {{QStringLiteral("HORÁRIO"), 18},
               {QStringLiteral("PRESCRIÇÃO MÉDICA"), 68},
               {QStringLiteral("HORÁRIO"), 18},
               {QStringLiteral("EVOLUÇÃO ENFERMAGEM"), 68},
               {QStringLiteral("HORÁRIO"), 0}});
    fichasatend::rodape(r, QStringLiteral("Ficha_EmergZOKR2"), fichasatend::atendente());
    return r.layout();
}

// ---------------------------------------------------------------- emergency-unit sheet, part 2

TFicha_ZJT_UPA_Prescricao_V1::TFicha_ZJT_UPA_Prescricao_V1(QObject* parent) : QObject(parent) {}
TFicha_ZJT_UPA_Prescricao_V1::~TFicha_ZJT_UPA_Prescricao_V1() = default;

// Draws its own heading instead of the common header and adds no footer. It does not position the
// datasets, so the attendance to print must already be the current row of CPS1.
report::Document TFicha_ZJT_UPA_Prescricao_V1::Documento()
{
    // Decides the picture's place below: at 0 when on, else at (190 - 40) / 2 = 75. Without a logo
    // the space stays blank, as the labels under it have fixed positions.
    LogoUnico = evolPar("FichaProntoAtendimentoLogoUnico");
    const relsql::Empresa e = impressao::empresaAtual();
    Report r;
    r.title = QStringLiteral("Ficha de Pronto Atendimento - Parte 2");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 9, true);
    const Font val(QStringLiteral("Arial"), 9);
    Band& cab = r.addBand(BandType::Title, 40);
    // The installation's header picture: its logo, at the left margin alone,
    // else centred over the title.
    if (!e.logo.isNull()) cab.addImage(LogoUnico ? 0 : (L - 40) / 2, 0, 40, 18, e.logo);
    // Centred over the width without the last 30 mm, which are kept for the part number on the
    // same line.
    cab.addLabel(0, 20, L - 30, 7, QStringLiteral("Ficha de Pronto Atendimento "), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    cab.addLabel(L - 30, 20, 30, 7, QStringLiteral("Parte 2"), Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Right);
    cab.addLabel(0, 29, 32, 5, QStringLiteral("Nome do paciente:"), rot);
    cab.addLabel(32, 29, L - 32, 5, evolC("A_NOME"), val);
    cab.addLabel(0, 34.5, 16, 5, QStringLiteral("Registro"), rot);
    cab.addLabel(16, 34.5, 30, 5, evolC("CODIGOPAC"), val);
    cab.addLabel(50, 34.5, 10, 5, QStringLiteral("Data"), rot);
    cab.addLabel(60, 34.5, 24, 5, impressao::data(DadosAtendimento()->CPS1, "A_DATAFAT"), val);
    cab.addLabel(88, 34.5, 10, 5, QStringLiteral("Hora"), rot);
    // An attendance without a valid time prints nothing here, since an invalid QDateTime formats
    // to an empty string.
    cab.addLabel(98, 34.5, 14, 5, db::columnDateTime(DadosAtendimento()->CPS1, "A_HORA").toString(QStringLiteral("hh:mm")), val);
    // 40 + 232 = 272 mm fits the 277 mm of one page with 5 to spare; a taller heading has to be
    // taken off the grid.
    Band& grade = cab.addChild(232);
    evolGrade(grade, 1, 230, {{QStringLiteral("Prescrição Médica"), 120}, {QStringLiteral("Horário de Medicação"), 0}});
    return r.layout();
}

TFicha_ZJT_UPA_Prescricao_V2::TFicha_ZJT_UPA_Prescricao_V2(QObject* parent) : QObject(parent) {}
TFicha_ZJT_UPA_Prescricao_V2::~TFicha_ZJT_UPA_Prescricao_V2() = default;

// Reads no dataset: the page is an empty grid without header or footer, the same for every
// patient.
report::Document TFicha_ZJT_UPA_Prescricao_V2::Documento()
{
    Report r;
    r.title = QStringLiteral("Ficha de Pronto Atendimento - Evolução");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 10, 10, 10});
    // Landscape A4 leaves 210 - 20 = 190 mm of height, so 185 keeps the grid on one page.
    Band& grade = r.addBand(BandType::Title, 185);
    // On the 277 mm wide landscape page the fixed columns take 202, which leaves 75 for the last
    // one, about the same as the other two note columns.
    evolGrade(grade, 1, 183,
              {{QStringLiteral("Horário"), 18},
               {QStringLiteral("Evolução Médica"), 74},
               {QStringLiteral("Horário"), 18},
               {QStringLiteral("Evolução Enfermagem"), 74},
               {QStringLiteral("Horário"), 18},
               {QStringLiteral("Evolução do Auxiliar de Enfermagem"), 0}});
    return r.layout();
}
