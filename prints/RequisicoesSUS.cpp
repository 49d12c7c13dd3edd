/*
 * Builds printed health requisition forms as report documents: fronts with unit and patient data,
 * backs and result pages with blank sections, and a landscape list of an attendance's procedures.
 * A form's Documento creates a Report, places labels and boxes at millimetre positions, has the
 * shared section drawer fill in the questions, adds the common footer and returns the laid-out
 * document. The numeric type given by a form's constructor selects its title, footer identifier
 * and sections, so those tables and switches must keep the same numbering. Patient, attendance and
 * company values come from shared data objects, which makes the moment of reading matter. For the
 * front forms, Preenche has to run before Documento, which prints the age, address and colour it
 * left behind.
 */
#include "prints/RequisicoesSUS.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtGui/QColor>
#include <functional>
#include <utility>
#include <vector>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"
#include "prints/FichasAtendimentoAvulsas.h"
#include "prints/FichasAtendimentoComum.h"

namespace requisicoes {

// The order is a contract: index 0 is the free-text entry and 1 to 4 are the fixed levels.
// Escolaridade ticks by these indexes and the cytopathology page rearranges them for printing, so
// a caption moved here must be moved in both places.
QStringList EscolaridadeVazia()
{
    return {QStringLiteral("Outros ______________________"), QStringLiteral("Analfabeto [     ]"), QStringLiteral("1º Grau Completo [     ]"),
            QStringLiteral("2º Grau Completo [     ]"), QStringLiteral("3º Grau Completo [     ]")};
}

// Starts from the empty captions and replaces one of them, so the result has five entries whatever
// the input. The comparison is exact, including case and the ordinal sign; a text that differs in
// any way goes to the free entry.
QStringList Escolaridade(const QString& escolaridade)
{
    // Rows follow entries 1 to 4 of EscolaridadeVazia, one position lower because the free-text
    // entry has no row here.
    static const char* const marcadas[][2] = {{"Analfabeto", "Analfabeto [  X  ]"},
                                              {"1º Grau Completo", "1º Grau Completo [  X  ]"},
                                              {"2º Grau Completo", "2º Grau Completo [  X  ]"},
                                              {"3º Grau Completo", "3º Grau Completo [  X  ]"}};
    QStringList c = EscolaridadeVazia();
    for (int i = 0; i < 4; ++i)
        if (escolaridade == QString::fromUtf8(marcadas[i][0])) {
            // The + 1 skips the free-text entry: "2º Grau Completo" is found at i = 1 and replaces
            // c[2], while c[0] keeps its blank line to write on.
            c[i + 1] = QString::fromUtf8(marcadas[i][1]);
            return c;
        }
    // Reached when no level matched, so the four boxes stay unticked. An empty schooling also ends
    // here and prints "Outro: " with nothing after it.
    c[0] = QStringLiteral("Outro: ") + escolaridade;
    return c;
}

// Joins the parts with fixed separators and does not test for empty ones. Street "Rua A", number
// "10", district "Centro", no complement, city "Recife" and state "PE" give "Rua A, 10, Centro  -
// Recife/PE", with two spaces where the complement would be.
QString EnderecoFrente(const QString& endereco, const QString& numero, const QString& bairro, const QString& complemento,
                       const QString& cidade, const QString& uf)
{
    return endereco + QStringLiteral(", ") + numero + QStringLiteral(", ") + bairro + QLatin1Char(' ') + complemento + QStringLiteral(" - ") + cidade +
           QLatin1Char('/') + uf;
}

}  // namespace requisicoes

namespace {

using namespace report;

// A question of a blank clinical section: the answers to tick, or none for a line to write on.
struct ReqPergunta {
    // Both texts are UTF-8 literals, so readers convert them with QString::fromUtf8 before
    // drawing.
    const char* texto;
    // Answers are separated by '|'. An empty string, not a null pointer, marks a question that
    // gets a ruled line instead of boxes.
    const char* opcoes;
};
struct ReqSecao {
    const char* titulo;
    std::vector<ReqPergunta> perguntas;
};

const char* const reqSimNao = "Sim|Não|Não sabe";

// Shared by two prints: the front form of type 1 and TRequiscaoexameCitopatologico. A question
// added here lengthens both pages. The list is built on the first call and lives until the program
// ends, so the returned reference stays valid.
const std::vector<ReqSecao>& reqAnamneseCito()
{
    static const std::vector<ReqSecao> s{
        {"DADOS DA ANAMNESE",
         {{"Motivo do exame", "Rastreamento|Repetição|Seguimento"},
          {"Fez o exame preventivo (Papanicolaou) alguma vez?", "Sim|Não|Não sabe"},
          {"Ano do último exame", ""},
          {"Usa DIU?", reqSimNao},
          {"Está grávida?", reqSimNao},
          {"Usa pílula anticoncepcional?", reqSimNao},
          {"Usa hormônio/remédio para tratar a menopausa?", reqSimNao},
          {"Já fez tratamento por radioterapia?", reqSimNao},
          {"Data da última menstruação / regra", ""},
          {"Tem ou teve algum sangramento após relações sexuais?", "Sim|Não|Não sabe"},
          {"Tem ou teve algum sangramento após a menopausa?", "Sim|Não|Não sabe|Não está na menopausa"}}},
        {"EXAME CLÍNICO",
         {{"Inspeção do colo", "Normal|Ausente|Alterado|Colo não visualizado"},
          {"Sinais sugestivos de doenças sexualmente transmissíveis?", "Sim|Não"},
          {"Data da coleta", ""},
          {"Responsável pela coleta", ""}}}};
    return s;
}

// Maps a front type to its sections: 0 mammography request, 1 cytopathology, 2 histopathology, 3
// mammography result. The numbers are those the TFicha_RequisicaoSUS subclasses pass, and the rows
// of reqFrentes follow the same order.
const std::vector<ReqSecao>& reqSecoesFrente(int tipo)
{
    static const std::vector<ReqSecao> mamografia{
        {"ANAMNESE",
         {{"Tem nódulo ou caroço na mama?", "Sim, mama direita|Sim, mama esquerda|Não"},
          {"Apresenta risco elevado para câncer de mama?", reqSimNao},
          {"Antes desta consulta, teve as mamas examinadas por um profissional de saúde?", "Sim|Nunca foram examinadas|Não sabe"},
          {"Fez mamografia alguma vez?", "Sim|Não|Não sabe"},
          {"Ano da última mamografia", ""},
          {"Fez radioterapia na mama ou no plastrão?", "Sim, mama direita|Sim, mama esquerda|Não|Não sabe"},
          {"Fez cirurgia de mama?", "Sim|Não"}}},
        {"EXAME CLÍNICO DAS MAMAS",
         {{"Descarga papilar", "Mama direita|Mama esquerda|Não"},
          {"Nódulo", "Mama direita|Mama esquerda|Não"},
          {"Linfonodo palpável", "Axilar|Supraclavicular|Não"}}}};
    static const std::vector<ReqSecao> histopatologico{
        {"INFORMAÇÕES CLÍNICAS",
         {{"Diagnóstico citopatológico anterior", ""},
          {"Data do exame citopatológico", ""},
          {"Achados da colposcopia", ""},
          {"Procedimento cirúrgico", "Biópsia|Exérese da zona de transformação|Conização|Histerectomia"},
          {"Material enviado em frasco(s)", ""}}},
        {"IDENTIFICAÇÃO DO PROFISSIONAL",
         {{"Data da coleta", ""}, {"Responsável pela coleta", ""}}}};
    static const std::vector<ReqSecao> resultadoMamo{
        {"MAMA DIREITA",
         {{"Classificação radiológica (BI-RADS)", "0|1|2|3|4|5|6"}, {"Achados", ""}}},
        {"MAMA ESQUERDA",
         {{"Classificação radiológica (BI-RADS)", "0|1|2|3|4|5|6"}, {"Achados", ""}}},
        {"CONCLUSÃO",
         {{"Recomendações", ""}, {"Data da liberação", ""}, {"Responsável pelo resultado", ""}}}};
    switch (tipo) {
    case 0: return mamografia;
    case 1: return reqAnamneseCito();
    case 2: return histopatologico;
    // Type 3 has no case of its own and arrives here, as would any other number.
    default: return resultadoMamo;
    }
}

// Back-page counterpart of reqSecoesFrente, with types 0 to 2 in the order of reqVersos. Case 1
// also serves TRequiscaoexameCitopatologico2, which passes the number directly.
const std::vector<ReqSecao>& reqSecoesVerso(int tipo)
{
    static const std::vector<ReqSecao> mamografia{
        {"MAMOGRAFIA DIAGNÓSTICA",
         {{"Exame clínico da mama com achado", "Mama direita|Mama esquerda"},
          {"Controle radiológico de lesão provavelmente benigna (BI-RADS 3)", "Mama direita|Mama esquerda"},
          {"Lesão diagnosticada (câncer confirmado)", "Mama direita|Mama esquerda"},
          {"Avaliação da resposta à quimioterapia neoadjuvante", "Mama direita|Mama esquerda"},
          {"Revisão de mamografia de outra instituição", "Mama direita|Mama esquerda"}}},
        {"MAMOGRAFIA DE RASTREAMENTO",
         {{"População-alvo", "Sim|Não"}, {"População de risco elevado", "Sim|Não"}, {"Paciente já tratada de câncer de mama", "Sim|Não"}}},
        {"SOLICITANTE", {{"Data da solicitação", ""}, {"Profissional solicitante", ""}}}};
    static const std::vector<ReqSecao> cito{
        {"IDENTIFICAÇÃO DO LABORATÓRIO",
         {{"CNES do laboratório", ""}, {"Nome do laboratório", ""}, {"Número do exame", ""}, {"Recebido em", ""}}},
        {"AVALIAÇÃO PRÉ-ANALÍTICA", {{"Amostra rejeitada por", "Ausência ou erro de identificação|Lâmina danificada|Causas alheias ao laboratório"}}},
        {"ADEQUABILIDADE DO MATERIAL", {{"Satisfatória / Insatisfatória", "Satisfatória|Insatisfatória"}}},
        {"DIAGNÓSTICO DESCRITIVO", {{"Dentro dos limites da normalidade no material examinado", "Sim|Não"}, {"Alterações celulares benignas", ""}}},
        {"MICROBIOLOGIA", {{"Lactobacillus sp / Cocos / Outros bacilos", ""}}},
        {"CÉLULAS ATÍPICAS", {{"Escamosas / Glandulares / De origem indefinida", ""}}},
        {"LIBERAÇÃO", {{"Data da liberação do resultado", ""}, {"Responsável", ""}}}};
    static const std::vector<ReqSecao> histo{
        {"LAUDO",
         {{"Número do exame", ""},
          {"Tamanho da amostra", ""},
          {"Margens cirúrgicas", "Livres|Comprometidas|Impossível avaliar"},
          {"Diagnóstico histopatológico", ""}}},
        {"LIBERAÇÃO", {{"Data da liberação do resultado", ""}, {"Responsável", ""}}}};
    switch (tipo) {
    case 0: return mamografia;
    case 1: return cito;
    // The histopathology back, type 2, is served by the default.
    default: return histo;
    }
}

// The blank sections from `y` down: a shaded heading per section and a line
// per question, with its answers to tick or a rule to write on.
double reqDesenhaSecoes(Band& b, double L, double y, const std::vector<ReqSecao>& secoes)
{
    const Font titulo(QStringLiteral("Arial"), 8, true);
    const Font texto(QStringLiteral("Arial"), 7.5);
    for (const ReqSecao& s : secoes) {
        b.addShape(0, y, L, 5, ShapeType::Rectangle).background = QColor(225, 225, 225);
        b.addLabel(1, y + 0.6, L - 2, 4, QString::fromUtf8(s.titulo), titulo);
        // The y steps are the layout's measure: 6 for a heading, 5.5 for a question with a ruled
        // line, 9.2 (4.2 + 5) for one with answers and 1.5 after a section. "LIBERAÇÃO" with its
        // two ruled questions therefore takes 6 + 11 + 1.5 = 18.5 mm.
        y += 6;
        for (const ReqPergunta& p : s.perguntas) {
            const QString pergunta = QString::fromUtf8(p.texto);
            // SkipEmptyParts is what makes the ruled-line case work: splitting an empty string
            // without it gives a list holding one empty text, isEmpty() would be false and a lone
            // "(   )" would be printed.
            const QStringList opcoes = QString::fromUtf8(p.opcoes).split(QLatin1Char('|'), Qt::SkipEmptyParts);
            if (opcoes.isEmpty()) {
                b.addLabel(1, y, 90, 4, pergunta + QLatin1Char(':'), texto);
                // The rule starts where the 90 mm question label ends and stops 1 mm short of the
                // right edge. A question without answers must fit in that label width to stay
                // clear of the rule.
                b.addShape(90, y + 3.8, L - 91, 0.2, ShapeType::HorizontalLine);
                y += 5.5;
                continue;
            }
            b.addLabel(1, y, L - 2, 4, pergunta, texto);
            y += 4.2;
            QStringList marcadas;
            // "Sim|Não" becomes "(   ) Sim" and "(   ) Não", joined below into a single text with
            // five spaces between them.
            for (const QString& o : opcoes) marcadas << QStringLiteral("(   ) ") + o;
            b.addMemo(6, y, L - 7, 4, marcadas.join(QStringLiteral("     "))).font = texto;
            // The step is fixed and does not depend on how long the joined answers are, so a
            // longer answer list needs this spacing looked at again.
            y += 5;
        }
        y += 1.5;
    }
    // The y below the last section, which callers assign as the height of the band they passed in.
    // That replaces the provisional 10 the band was created with.
    return y;
}

// These three shorthands read the shared data objects at the moment of the call. The result is
// plain text that does not follow later changes, so the shared data must already be on the wanted
// patient or attendance.
QString reqPac(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
QString reqCps(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString reqEmp(const char* nome) { return impressao::texto(DadosEmpresa()->Empresas, nome); }

// Boxes with a caption above and the value below, on rows of 9 mm. The
// value's box holds two lines at the smallest size, so a long address
// (street, number, district, complement, city) wraps inside its box.
struct ReqCaixas {
    Band& b;
    // Top of the current row. caixa does not move it; the caller adds 9 when a row is complete,
    // which lets several boxes share one row.
    double y = 0;
    // Blank-form switch: frames and captions are still drawn but the values are left out, giving
    // boxes to fill by hand.
    bool vazias = false;
    void caixa(double x, double w, const QString& rotulo, const QString& valor, bool visivel = true)
    {
        // An invisible box draws neither frame nor caption. Its neighbours keep their positions
        // because x and y come from the caller, so the space stays empty.
        if (!visivel) return;
        b.addShape(x, y, w, 9, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.4, w - 2, 3.2, rotulo, Font(QStringLiteral("Arial"), 6, true));
        b.addLabel(x + 1, y + 3.8, w - 2, 5, vazias ? QString() : valor, Font(QStringLiteral("Arial"), 8.5));
    }
};

void reqTitulo(Band& b, double L, double y, const QString& titulo)
{
    b.addLabel(0, y, L, 6, titulo, Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
}

}  // namespace

// ---- the cervical cytopathology pair

TRequiscaoexameCitopatologico::TRequiscaoexameCitopatologico(QObject* parent) : QObject(parent)
{
    // This query is separate from the shared patient that reqPac reads, although both are called
    // Paciente. Values taken through this member follow the patient given to Abre; reqPac values
    // follow the shared data.
    Paciente = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Paciente->setSql(QStringList{
        QStringLiteral("select Paciente.A_Nome, Paciente.MATRICULA, Paciente.Mae, Paciente.codigopac, Paciente.identidade, Paciente.uf, "
                       "Paciente.A_cpf, Paciente.cartao,"),
        QStringLiteral("Paciente.nasc, Paciente.endereco, Paciente.telefone, Paciente.complemento, Paciente.bairro, Paciente.cidade, "
                       "Paciente.numero, Paciente.cep"),
        QStringLiteral("from paciente"), QStringLiteral("where Paciente.codigopac = :codigopac")});
    // Gives the member its five entries from the start, since Documento indexes it from 0 to 4.
    Escolaridade = requisicoes::EscolaridadeVazia();
}

TRequiscaoexameCitopatologico::~TRequiscaoexameCitopatologico() = default;

// The query is closed before the new code is bound, so calling this again switches patient. A code
// that is not a number becomes 0 through toInt and is searched as such.
void TRequiscaoexameCitopatologico::Abre(const QString& codigopac)
{
    Paciente->close();
    Paciente->setParam(QStringLiteral("codigopac"), codigopac.toInt());
    Paciente->open();
}

// Prints either the patient loaded by an earlier Abre or, with the query closed, the one of the
// current attendance. Some boxes read the form's own query during layout, others take fixed text
// from the shared patient, and the steps below keep the two on the same person.
report::Document TRequiscaoexameCitopatologico::Documento()
{
    // Without a patient opened by the caller: the current attendance's.
    if (!Paciente->active()) {
        fichasatend::posiciona();
        Abre(reqPac("CODIGOPAC"));
    }
    // Schooling, issuing body and its state are the shared patient's: made the one printed.
    if (!Paciente->isEmpty()) Dados()->FixaPaciente(impressao::texto(Paciente, "CODIGOPAC"));
    // Has to follow FixaPaciente, because the schooling is read from the shared patient. The
    // qualified name calls the function; the member being assigned bears the same name.
    Escolaridade = requisicoes::Escolaridade(reqPac("ESCOLARIDADE"));
    Report r;
    r.title = QStringLiteral("Requisição de Exame Citopatológico");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    r.setDataSet(Paciente);
    Band& b = r.addBand(BandType::Detail, 10);
    const Font f(QStringLiteral("Arial"), 8);
    b.addLabel(0, 0, L - 40, 5, reqEmp("RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 10, true));
    b.addLabel(0, 5, L - 40, 4, reqEmp("CIDADE") + QLatin1Char('/') + reqEmp("UF"), f);
    b.addLabel(L - 40, 0, 40, 4.5, QStringLiteral("CNES: ") + reqEmp("CNES"), f).setAlign(Align::Right);
    b.addLabel(0, 10, L, 4, QStringLiteral("Viva Mulher - Programa Nacional de Controle do Câncer do Colo do Útero e de Mama"), f)
        .setAlign(Align::Center);
    reqTitulo(b, L, 15, QStringLiteral("REQUISIÇÃO DE EXAME CITOPATOLOGICO - COLO DO ÚTERO"));
    ReqCaixas c{b, 23};
    // Turns a column name into a function that reads the column when it is run. The name is
    // captured as a bare pointer, which is fine for the string literals passed here but would
    // dangle with a temporary buffer.
    const auto q = [this](const char* nome) { return [this, nome] { return impressao::texto(Paciente, nome); }; };
    // The values follow the query's row: expressions, not fixed texts.
    const auto caixaQ = [&](double x, double w, const QString& rotulo, std::function<QString()> valor) {
        b.addShape(x, c.y, w, 9, ShapeType::Rectangle);
        b.addLabel(x + 1, c.y + 0.4, w - 2, 3.2, rotulo, Font(QStringLiteral("Arial"), 6, true));
        b.addExpression(x + 1, c.y + 4, w - 2, 4.5, std::move(valor)).font = Font(QStringLiteral("Arial"), 8.5);
    };
    caixaQ(0, L - 40, QStringLiteral("Nome completo da mulher"), q("A_NOME"));
    caixaQ(L - 40, 40, QStringLiteral("Cód. Paciente"), q("CODIGOPAC"));
    c.y += 9;
    caixaQ(0, L, QStringLiteral("Nome completo da mãe"), q("MAE"));
    c.y += 9;
    caixaQ(0, 40, QStringLiteral("Identidade"), q("IDENTIDADE"));
    // The issuing body and its state are not columns of this form's select, so these two boxes use
    // caixa with the shared patient's values.
    c.caixa(40, 25, QStringLiteral("Órgão emissor"), reqPac("RGORGAO"));
    c.caixa(65, 12, QStringLiteral("UF"), reqPac("RGUF"));
    caixaQ(77, 35, QStringLiteral("CPF"), q("A_CPF"));
    caixaQ(112, L - 112, QStringLiteral("Cartão SUS"), q("CARTAO"));
    c.y += 9;
    caixaQ(0, 32, QStringLiteral("Data de nascimento"), [this] { return impressao::data(Paciente, "NASC"); });
    // Whole years to today, row by row.
    caixaQ(32, 16, QStringLiteral("Idade"), [this] {
        // Guards against a missing column as well as an empty date: either leaves nasc invalid and
        // the age box blank.
        const QDate nasc = Paciente->findField(QStringLiteral("NASC")) ? Paciente->findField(QStringLiteral("NASC"))->asDateTime().date() : QDate();
        return nasc.isValid() ? QString::number(core::CalculaIdade(nasc, QDate::currentDate())) : QString();
    });
    caixaQ(48, 45, QStringLiteral("Matrícula"), q("MATRICULA"));
    caixaQ(93, 40, QStringLiteral("Telefone"), q("TELEFONE"));
    caixaQ(133, L - 133, QStringLiteral("CEP"), q("CEP"));
    c.y += 9;
    caixaQ(0, L - 60, QStringLiteral("Logradouro"), q("ENDERECO"));
    caixaQ(L - 60, 20, QStringLiteral("Número"), q("NUMERO"));
    caixaQ(L - 40, 40, QStringLiteral("Complemento"), q("COMPLEMENTO"));
    c.y += 9;
    caixaQ(0, 80, QStringLiteral("Bairro"), q("BAIRRO"));
    caixaQ(80, L - 80, QStringLiteral("Município"), q("CIDADE"));
    // One millimetre more than a row, to part the schooling line from the boxes. From 23, five
    // rows of 9 and this 10 bring c.y to 78.
    c.y += 10;
    b.addLabel(0, c.y, 30, 4, QStringLiteral("Escolaridade:"), Font(QStringLiteral("Arial"), 8, true));
    // The five captions share what is left beside the 30 mm heading; with a body 190 mm wide that
    // is 160 / 5 = 32 mm for each.
    const double larg = (L - 30) / 5;
    // Prints the four levels first and the free-text entry last, although it is stored at index 0.
    const QStringList ordem{Escolaridade[1], Escolaridade[2], Escolaridade[3], Escolaridade[4], Escolaridade[0]};
    for (int i = 0; i < 5; ++i) b.addLabel(30 + i * larg, c.y, larg, 4, ordem[i], f);
    c.y += 6;
    // The sections start at 84 and measure 101.3 and 36.9 mm, so the band ends up 222.2 mm high.
    b.height = reqDesenhaSecoes(b, L, c.y, reqAnamneseCito());
    fichasatend::rodape(r, QStringLiteral("RequiscaoexameCitopatologico"), fichasatend::atendente());
    // Layout must come before the query is closed below, because the box functions read its row
    // while the page is being laid out.
    report::Document doc = r.layout();
    // The next patient starts from the empty boxes.
    Escolaridade = requisicoes::EscolaridadeVazia();
    // Closing also resets the choice of patient: the next Documento without a new Abre finds the
    // query inactive and goes back to the current attendance.
    Paciente->close();
    return doc;
}

TRequiscaoexameCitopatologico2::TRequiscaoexameCitopatologico2(QObject* parent) : QObject(parent) {}
TRequiscaoexameCitopatologico2::~TRequiscaoexameCitopatologico2() = default;

// Needs no patient and opens no query. The 1 selects the cytopathology back sections, the same
// ones TFicha_ExameCitopatologicoVerso prints under another title and footer identifier.
report::Document TRequiscaoexameCitopatologico2::Documento()
{
    Report r;
    r.title = QStringLiteral("Resultado do Exame Citopatológico");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::Detail, 10);
    reqTitulo(b, L, 0, QStringLiteral("Resultado do Exame Citopatológico - Colo do Útero"));
    b.height = reqDesenhaSecoes(b, L, 9, reqSecoesVerso(1));
    fichasatend::rodape(r, QStringLiteral("RequiscaoexameCitopatologico2"), fichasatend::atendente());
    return r.layout();
}

// ---- front pages and the mammography result

namespace {

// What sets one form apart from another besides its sections: the heading, also used as the report
// title, and the identifier handed to the footer.
struct ReqForma {
    const char* titulo;
    const char* identificador;
};
// Indexed directly by m_tipo without a range check, so a new front type needs its row here at the
// position of its number.
const ReqForma reqFrentes[] = {{"REQUISIÇÂO DE MAMOGRAFIA", "Ficha_ReqMamografia"},
                               {"REQUISIÇÃO DE EXAME CITOPATOLÓGICO", "Ficha_ExameCitopatologico"},
                               {"REQUISIÇÃO DE EXAME HISTOPATOLÓGICO", "Ficha_ExameHistopatologico"},
                               {"RESULTADO DA MAMOGRAFIA", "Ficha_ResultadoMamo"}};
// Same rule as reqFrentes, for back types 0 to 2.
const ReqForma reqVersos[] = {{"INDICAÇÃO CLÍNICA", "Ficha_ReqMamografia_Verso"},
                              {"IDENTIFICAÇÃO DO LABORATÓRIO", "Ficha_ExameCitopatologicoVerso"},
                              {"RESULTADO DO EXAME HISTOPATOLÓGICO - COLO DO ÚTERO", "Ficha_ExameHistopatologicoVerso"}};

// The unit above the form: the ministry's name while the attendance is
// open, the unit's city and CNES once it has a discharge date.
void reqCabecalhoUnidade(Report& r, const QString& titulo)
{
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 24);
    const Font f(QStringLiteral("Arial"), 8);
    // An empty discharge date counts as an attendance still open. The flag swaps parts of the
    // heading; company name, attendance number, unit code and state are printed in both cases at
    // the same positions.
    const bool alta = !reqCps("DATASAIDA").isEmpty();
    if (!alta) cab.addLabel(0, 0, L, 5, QStringLiteral("MINISTÉRIO DA SAÚDE"), Font(QStringLiteral("Arial"), 10, true)).setAlign(Align::Center);
    cab.addLabel(0, 5, L - 50, 5, reqEmp("RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 10, true));
    cab.addLabel(L - 50, 5, 50, 4, QStringLiteral("Atendimento: ") + reqCps("CODIGOCPS"), f).setAlign(Align::Right);
    cab.addLabel(0, 10, 40, 4, QStringLiteral("Unidade: ") + reqEmp("CODIGO"), f);
    cab.addLabel(40, 10, 20, 4, QStringLiteral("UF: ") + reqEmp("UF"), f);
    if (alta) {
        cab.addLabel(60, 10, 70, 4, QStringLiteral("Município: ") + reqEmp("CIDADE"), f);
        cab.addLabel(L - 50, 10, 50, 4, QStringLiteral("CNES: ") + reqEmp("CNES"), f).setAlign(Align::Right);
    }
    reqTitulo(cab, L, 16, titulo);
}

}  // namespace

// The constructor is protected in the header, so a type number comes from one of the subclasses
// below, which add nothing else. Documento uses it as an array index.
TFicha_RequisicaoSUS::TFicha_RequisicaoSUS(int tipo, QObject* parent) : QObject(parent), m_tipo(tipo) {}
TFicha_RequisicaoSUS::~TFicha_RequisicaoSUS() = default;
TFicha_ReqMamografia::TFicha_ReqMamografia(QObject* parent) : TFicha_RequisicaoSUS(0, parent) {}
TFicha_ExameCitopatologico::TFicha_ExameCitopatologico(QObject* parent) : TFicha_RequisicaoSUS(1, parent) {}
TFicha_ExameHistopatologico::TFicha_ExameHistopatologico(QObject* parent) : TFicha_RequisicaoSUS(2, parent) {}
TFicha_ResultadoMamo::TFicha_ResultadoMamo(QObject* parent) : TFicha_RequisicaoSUS(3, parent) {}

// Stores the blank-form answer and works out the three texts that are not plain columns. Documento
// does not call it: without it the form prints as filled, with age, address and colour empty, and
// after a change of patient it must run again or the earlier texts remain.
void TFicha_RequisicaoSUS::Preenche(bool emBranco)
{
    EmBranco = emBranco;
    fichasatend::posiciona();
    // The result form only switches its data; age, address and colour are the requisitions'.
    if (emBranco || m_tipo == 3) {
        w_Idade.clear();
        w_Endereco.clear();
        w_Cor.clear();
        return;
    }
    const QDate nasc = db::columnDateTime(DadosPacientes()->Paciente, "NASC").date();
    // The age is counted to the attendance's A_DATAFAT, not to today, so a reprint gives the same
    // age. A missing or invalid birth date leaves it empty.
    w_Idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, db::columnDateTime(DadosAtendimento()->CPS1, "A_DATAFAT").date())) : QString();
    w_Endereco = requisicoes::EnderecoFrente(reqPac("ENDERECO"), reqPac("NUMERO"), reqPac("BAIRRO"), reqPac("COMPLEMENTO"), reqPac("CIDADE"),
                                             reqPac("UF"));
    // An unknown code prints no colour rather than the previous patient's.
    w_Cor = fichasavulsas::CorPaciente(reqPac("COR"));
}

// Draws the unit heading, six rows of patient boxes and the blank sections of this type. The
// patient's texts are read from the shared data here, while age, address and colour are those
// Preenche stored.
report::Document TFicha_RequisicaoSUS::Documento()
{
    fichasatend::posiciona();
    const ReqForma& forma = reqFrentes[m_tipo];
    Report r;
    r.title = QString::fromUtf8(forma.titulo);
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    reqCabecalhoUnidade(r, QString::fromUtf8(forma.titulo));
    Band& b = r.addBand(BandType::Detail, 10);
    b.addLabel(0, 0, L, 4.5, QStringLiteral("INFORMAÇÕES PESSOAIS"), Font(QStringLiteral("Arial"), 9, true));
    // Rows begin at 5, just under the 4.5 mm caption, and EmBranco goes in as the switch that
    // empties the boxes.
    ReqCaixas c{b, 5, EmBranco};
    // Installations that keep the address to themselves hide the street and number.
    const bool semEndereco = LeParametro(QStringLiteral("fatendEndTel")) == QLatin1String("S");
    c.caixa(0, L - 40, QStringLiteral("Nome"), reqPac("A_NOME"));
    c.caixa(L - 40, 40, QStringLiteral("Cód. Paciente"), reqPac("CODIGOPAC"));
    c.y += 9;
    c.caixa(0, 40, QStringLiteral("Identidade"), reqPac("IDENTIDADE"));
    c.caixa(40, 25, QStringLiteral("Órgão emissor"), reqPac("RGORGAO"));
    c.caixa(65, 12, QStringLiteral("UF"), reqPac("RGUF"));
    c.caixa(77, 35, QStringLiteral("CPF"), reqPac("A_CPF"));
    c.caixa(112, L - 112, QStringLiteral("Cartão SUS"), reqPac("CARTAO"));
    c.y += 9;
    c.caixa(0, 32, QStringLiteral("Data de nascimento"), impressao::data(DadosPacientes()->Paciente, "NASC"));
    c.caixa(32, 16, QStringLiteral("Idade"), w_Idade);
    c.caixa(48, 16, QStringLiteral("Sexo"), reqPac("SEXO"));
    c.caixa(64, 36, QStringLiteral("Raça/Cor"), w_Cor);
    c.caixa(100, 40, QStringLiteral("Telefone"), reqPac("TELEFONE"));
    c.caixa(140, L - 140, QStringLiteral("Celular"), reqPac("CELULAR"));
    c.y += 9;
    c.caixa(0, L, QStringLiteral("Nome da mãe"), reqPac("MAE"));
    c.y += 9;
    // With the parameter set to "S" this box and the number's are skipped, frame included.
    // Complement, district, city and postcode are printed regardless, and the rows below do not
    // move up.
    c.caixa(0, L - 60, QStringLiteral("Endereço"), w_Endereco, !semEndereco);
    c.caixa(L - 60, 20, QStringLiteral("Número"), reqPac("NUMERO"), !semEndereco);
    c.caixa(L - 40, 40, QStringLiteral("Complemento"), reqPac("COMPLEMENTO"));
    c.y += 9;
    c.caixa(0, 70, QStringLiteral("Bairro"), reqPac("BAIRRO"));
    c.caixa(70, 70, QStringLiteral("Município"), reqPac("CIDADE"));
    c.caixa(140, 12, QStringLiteral("UF"), reqPac("UF"));
    c.caixa(152, L - 152, QStringLiteral("CEP"), reqPac("CEP"));
    // The last row is 9 mm high and 2 mm separate it from the sections, which start at 61. For
    // type 1 they measure 138.2 mm, giving a band of 199.2 mm below the page header.
    c.y += 11;
    b.height = reqDesenhaSecoes(b, L, c.y, reqSecoesFrente(m_tipo));
    fichasatend::rodape(r, QString::fromUtf8(forma.identificador), fichasatend::atendente());
    return r.layout();
}

// As on the fronts, the subclasses supply just the number, here 0 to 2, which indexes reqVersos
// and selects the sections.
TFicha_VersoSUS::TFicha_VersoSUS(int tipo, QObject* parent) : QObject(parent), m_tipo(tipo) {}
TFicha_VersoSUS::~TFicha_VersoSUS() = default;
TFicha_ReqMamografia_Verso::TFicha_ReqMamografia_Verso(QObject* parent) : TFicha_VersoSUS(0, parent) {}
TFicha_ExameCitopatologicoVerso::TFicha_ExameCitopatologicoVerso(QObject* parent) : TFicha_VersoSUS(1, parent) {}
TFicha_ExameHistopatologicoVerso::TFicha_ExameHistopatologicoVerso(QObject* parent) : TFicha_VersoSUS(2, parent) {}

// Reads no patient or attendance columns itself, so it needs neither Preenche nor an open query.
// Sections start at 9, below the 6 mm title; for histopathology they add 33.2 and 18.5 mm, making
// the band 60.7 mm high.
report::Document TFicha_VersoSUS::Documento()
{
    const ReqForma& forma = reqVersos[m_tipo];
    Report r;
    r.title = QString::fromUtf8(forma.titulo);
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::Detail, 10);
    reqTitulo(b, L, 0, QString::fromUtf8(forma.titulo));
    b.height = reqDesenhaSecoes(b, L, 9, reqSecoesVerso(m_tipo));
    fichasatend::rodape(r, QString::fromUtf8(forma.identificador), fichasatend::atendente());
    return r.layout();
}

// ---- the diagnosis-authorisation report

TRel_SUS_Lorvesta::TRel_SUS_Lorvesta(QObject* parent) : QObject(parent)
{
    Cps2 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // A service without its public-system group still shows its code.
    Cps2->setSql(QStringList{QStringLiteral("SELECT coalesce(S.GRUPOSUS, '')||S.A_CODAMB AS CODIGO, S.A_NOME"), QStringLiteral("FROM CPS2 C2"),
                             QStringLiteral("INNER JOIN SERVICOS S ON (C2.CODIGOSERV = S.CODIGOSERV)"),
                             QStringLiteral("WHERE C2.CODIGOCPS2 = :codigocps")});
}

TRel_SUS_Lorvesta::~TRel_SUS_Lorvesta() = default;

// Opens the procedure list of the current attendance, prints the patient block once above it and
// the signature lines after it, then closes the list. The query is closed first as well, so that a
// repeated print binds the attendance number afresh.
report::Document TRel_SUS_Lorvesta::Documento()
{
    db::Query* pac = DadosPacientes()->Paciente;
    Cps2->close();
    Cps2->setParam(QStringLiteral("codigocps"), reqCps("CODIGOCPS").toInt());
    Cps2->open();
    fichasatend::posiciona();
    // Unlike EnderecoFrente this leaves out the complement. Separators are likewise printed even
    // around empty parts.
    w_Endereco = reqPac("ENDERECO") + QStringLiteral(", ") + reqPac("NUMERO") + QStringLiteral(", ") + reqPac("BAIRRO") + QStringLiteral(" - ") +
                 reqPac("CIDADE") + QLatin1Char('/') + reqPac("UF");
    const QDate nasc = db::columnDateTime(pac, "NASC").date();
    w_Idade = nasc.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, db::columnDateTime(DadosAtendimento()->CPS1, "A_DATAFAT").date())) : QString();

    Report r;
    r.title = QStringLiteral("Laudo de Autorização p/ Diagnose");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    // The extra 8 mm under the company block hold the report title and the attendance line, both
    // placed from kAlturaEmpresa down.
    Band& cab = fichasatend::cabecalho(r, fichasatend::kAlturaEmpresa + 8);
    const Font f(QStringLiteral("Arial"), 8.5);
    const Font n(QStringLiteral("Arial"), 8.5, true);
    cab.addLabel(0, fichasatend::kAlturaEmpresa, L - 90, 6, QStringLiteral("LAUDO DE AUTORIZAÇÃO P/ DIAGNOSE"), Font(QStringLiteral("Arial"), 12, true));
    cab.addLabel(L - 90, fichasatend::kAlturaEmpresa + 1, 90, 4.5,
                 QStringLiteral("Atendimento: ") + reqCps("CODIGOCPS") + QStringLiteral("   Data: ") + impressao::data(DadosAtendimento()->CPS1, "A_DATAFAT") +
                     QStringLiteral("   Hora: ") + db::columnDateTime(DadosAtendimento()->CPS1, "A_HORA").toString(QStringLiteral("hh:mm")),
                 f)
        .setAlign(Align::Right);

    Band& pacB = r.addBand(BandType::Title, 38);
    double y = 0;
    // y is captured by reference, so raising it between calls moves the following fields to the
    // next line.
    const auto campo = [&](double x, double w, const QString& rotulo, const QString& valor) {
        pacB.addLabel(x, y, w, 4.5, rotulo + QLatin1Char(' ') + valor, f);
    };
    campo(0, 150, QStringLiteral("Paciente:"), reqPac("A_NOME"));
    campo(150, 60, QStringLiteral("Cód.:"), reqPac("CODIGOPAC"));
    campo(210, L - 210, QStringLiteral("Nasc:"), impressao::data(pac, "NASC"));
    y += 5;
    campo(0, 150, QStringLiteral("Responsável:"), reqPac("SEGURADO"));
    campo(150, 60, QStringLiteral("Telefone:"), reqPac("TELEFONE"));
    campo(210, L - 210, QStringLiteral("Celular:"), reqPac("CELULAR"));
    y += 5;
    campo(0, 150, QStringLiteral("Endereço:"), w_Endereco);
    campo(150, 60, QStringLiteral("CEP:"), reqPac("CEP"));
    campo(210, L - 210, QStringLiteral("Idade:"), w_Idade);
    y += 5;
    campo(0, 150, QStringLiteral("Mãe:"), reqPac("MAE"));
    campo(150, 60, QStringLiteral("Doc. Identidade:"), reqPac("IDENTIDADE"));
    campo(210, L - 210, QStringLiteral("Natural:"), reqPac("NATURALIDADE"));
    y += 5;
    campo(0, 150, QStringLiteral("CNS:"), reqPac("MATRICULA"));
    // Five lines from 0 to 20 and this larger step put the shaded heading at 27. It ends at 33,
    // inside the band's 38 mm.
    y += 7;
    pacB.addShape(0, y, L, 6, ShapeType::Rectangle).background = QColor(225, 225, 225);
    pacB.addLabel(1, y + 1, 40, 4, QStringLiteral("CODIGO"), n);
    pacB.addLabel(42, y + 1, 150, 4, QStringLiteral("PROCEDIMENTO"), n);
    pacB.addLabel(195, y + 1, L - 196, 4, QStringLiteral("JUSTIFICATIVA"), n);

    // One line per procedure; the justification is written by hand. A long
    // name wraps and the line grows, its rule staying at the foot.
    Band& linha = r.addSubDetail(7, Cps2);
    linha.autoStretch = true;
    // The columns start at 1, 42 and 195 like the headings in the title band; moving one means
    // moving the other.
    linha.addDbText(1, 1, 40, 4.5, QStringLiteral("CODIGO")).font = f;
    linha.addDbText(42, 1, 150, 4.5, QStringLiteral("A_NOME")).font = f;
    linha.addShape(195, 5.5, L - 196, 0.2, ShapeType::HorizontalLine).followsStretch = true;

    Band& fim = r.addBand(BandType::Summary, 30);
    fim.addLabel(0, 8, 20, 4.5, QStringLiteral("CID"), n);
    fim.addShape(12, 12, 50, 0.2, ShapeType::HorizontalLine);
    fim.addShape(70, 20, 90, 0.2, ShapeType::HorizontalLine);
    fim.addLabel(70, 21, 90, 4.5, QStringLiteral("MEDICO"), n).setAlign(Align::Center);
    fim.addShape(L - 95, 20, 90, 0.2, ShapeType::HorizontalLine);
    fim.addLabel(L - 95, 21, 90, 4.5, QStringLiteral("ASSINATURA DO PACIENTE"), n).setAlign(Align::Center);
    fichasatend::rodape(r, QStringLiteral("Rel_SUS_Lorvesta"), fichasatend::atendente());
    // The procedure lines come from Cps2 during layout, so the query is closed only after the
    // document exists.
    report::Document doc = r.layout();
    Cps2->close();
    return doc;
}
