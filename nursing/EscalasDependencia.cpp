/*
 * Three dependency scales built from tables of items, where the item at position k belongs to
 * column OPCAO(k+1). The first two windows have a radio group made per item and total the columns
 * of the row with soma. The third keeps its own QButtonGroups, whose ids are the points: clicks
 * refresh its two labels, calculaResultado moves the answers into the row, and CarregarDadosEdicao
 * brings them back for editing. In the constructors the groups and labels come before monta(), and
 * the third window uses its dataset after it.
 */
#include "nursing/EscalasDependencia.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QAbstractItemView>
#include <QtGui/QPalette>

#include "data/CamposRegra.h"
#include "nursing/EscalasPele.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/RecordWindow.h"
#include "ui_JanelaEscala.h"

namespace escalasdependencia {
namespace {

// One question with its answers. The number beside each answer is what the row stores and what the
// total adds, so it is data and not a display order.
struct Item {
    const char* titulo;
    QList<escalas::Opcao> opcoes;
};

// Twelve items, each answered from 4 down to 1, so a complete assessment totals between 12 and 48.
// An item's place in the list decides its column: the first is OPCAO01 and the last OPCAO12.
// Inserting one in the middle would shift the answers of existing rows, and a new one at the end
// also needs the count of 12 raised in configFugulin and SomaPontuacao.
const QList<Item>& itensFugulin()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<Item> i = {
        {"Estado Mental", {{"Inconciente", 4}, {"Períodos de Inconsciência", 3}, {"Período de desorientação no tempo e no espaço", 2},
                           {"Orientação no tempo e no espaço", 1}}},
        {"Oxigenação", {{"Ventilação Mecanica", 4}, {"Uso continuo de Mascára ou carater de O2", 3}, {"Uso intermitente de máscara ou O2", 2},
                        {"Não dependente de O2", 1}}},
        {"Sinais Vitais (Controle)", {{"em intervalos menos ou igual às 2h", 4}, {"de 4 em 4 horas", 3}, {"de 6 em 6 horas", 2}, {"de 8 em 8 horas", 1}}},
        {"Mobilidade", {{"Incapaz de movimentar qualquer segmento corporal", 4},
                        {"Dificuldade para movimentar segmento corporai. Mudança de decúbito e movimentação passiva auxliada pela enfermagem", 3},
                        {"Limitação de movimentos", 2}, {"Movimenta todos os segmentos corporais", 1}}},
        {"Deambulação", {{"Restrito ao leito", 4}, {"Locomoção através de cadeira de rodas", 3}, {"Necessita de auxilio para deambular", 2},
                         {"Ambulante", 1}}},
        {"Alimentação", {{"Através de cateter central", 4}, {"Através de sonda", 3}, {"por boca com auxilio", 2}, {"Autosuficiente", 1}}},
        {"Cuidado corporal", {{"Banho no leito, higiene oral realizada pela enfermagem", 4},
                              {"Banho de chuveiro, higiene oral realizada pela enfermagem", 3},
                              {"Auxilio no banho de chuveiro e ou na higiene oral", 2}, {"Autosuficiência", 1}}},
        {"Eliminação", {{"Evacuação no leito e uso de sonda vesical para controle de diúrese", 4},
                        {"Uso de aparadeiras ou eliminação no leito", 3}, {"Uso de vaso sanitário com auxilio", 2}, {"Autosuficiencia", 1}}},
        {"Terapeuta", {{"Uso de drogas vasoativas para manutenção da pressão arterial", 4}, {"Endovenossa continua ou atravez de sonda", 3},
                       {"Endovenossa intermitente", 2}, {"IM ou VO", 1}}},
        {"Integridade Cutánea/Comprometimento tecidual",
         {{"Presença de solução de continuidade da pele com destruição da derme, epiderme, musculo e compromentimento das demais "
           "estruturas de suporte. Como tendões e cápsulas. Eviscerações",
           4},
          {"Presença de solução de continuidade da pele envolvendo tecido subcutâneo e musculo. Incisão cirúrgica. Ostomias, drenos", 3},
          {"Presença de alterações da cor da pele (equimosse, hiperemia) e ou presença de solução de continuida da pele envolvendo a "
           "derme, epiderme ou ambas",
           2},
          {"Pele integra", 1}}},
        {"Curativo", {{"possuir curativo realizado 3 vezes ou mais pela equipe de enfermagem", 4},
                      {"possuir curativo realizado 2 vezes ou mais pela equipe de enfermagem", 3},
                      {"possuir curativo realizado 1 vezes ou mais pela equipe de enfermagem", 2}, {"não possuir curativo", 1}}},
        {"Tempo de Curativo", {{"Curativo realizado em tempo > 30 minutos", 4}, {"Curativo realizado entre 15-30 minutos", 3},
                               {"Curativo realizado entre 5-15 minutos", 2}, {"Não possuir curativo", 1}}},
    };
    return i;
}

// Ten items in steps of 5 whose highest answers differ: two stop at 5, six at 10 and two at 15,
// which makes 100 for full independence. The first answer of each item is 0, so a total of 0 can
// come from a fully dependent patient as well as from a row with nothing answered.
const QList<Item>& itensBarthel()
{
    static const QList<Item> i = {
        {"ALIMENTAÇÃO", {{"incapacitado", 0}, {"precisa de ajuda para cortar, passar manteiga, etc, ou dieta modificada", 5}, {"independente", 10}}},
        {"BANHO", {{"dependente", 0}, {"independente(ou no chuveiro)", 5}}},
        {"ATIVIDADES ROTINEIRAS", {{"precisa de ajuda com a higiene pessoal", 0}, {"independente rosto/cabelo/dentes/barbear", 5}}},
        {"VESTIR-SE", {{"dependente", 0}, {"precisa de ajuda mas consegue fazer uma parte sozinho", 5},
                       {"independente (incluindo botões, zipers, laços, etc.)", 10}}},
        {"INTESTINO", {{"incontinente(necessidade deenemas)", 0}, {"acidente ocasional", 5}, {"continente", 10}}},
        {"SISTEMA URINÁRIO", {{"incontinente, ou cateterizado e incapaz de manejo", 0}, {"acidente ocasional", 5}, {"continente", 10}}},
        {"USO DO TOILET", {{"dependente", 0}, {"precisa de alguma ajudaparcial", 5}, {"independente(pentear-se, limpar-se)", 10}}},
        {"TRANSFERÊNCIA  (DA CAMA PARA A CADEIRA E VICE VERSA)",
         {{"incapacitado, sem equilíbrio para ficar sentado", 0}, {"muita ajuda (uma ou duas pessoas, física), pode sentar", 5},
          {"pouca ajuda (verbal ou física)", 10}, {"independente", 15}}},
        {"MOBILIDADE (EMSUPERFICIESPLANAS)",
         {{"imóvel ou< 50 metros", 0}, {"cadeira de rodasindependente, incluindo esquinas,> 50 metros", 5},
          {"caminha com a ajuda de uma pessoa(verbal ou física) > 50 metros", 10},
          {"independente (maspode precisar de alguma ajuda; como exemplo, bengala) > 50 metros", 15}}},
        {"ESCADAS", {{"incapacitado", 0}, {"precisa de ajuda (verbal, física, ou ser carregado)", 5}, {"independente", 10}}},
    };
    return i;
}

// The items in a grid inside a scroll area, so long option texts never push the window past the screen.
QList<QGroupBox*> poeItens(QVBoxLayout* destino, QWidget* painel, const QList<Item>& itens, int colunas, int linhas)
{
    auto* area = new QScrollArea(painel);
    area->setObjectName(QStringLiteral("AreaItens"));
    // Lets the content follow the width of the area, so that the groups use the room there is and
    // scrolling takes care of the rest.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget(area);
    auto* grade = new QGridLayout(conteudo);
    QList<QGroupBox*> caixas;
    for (int k = 0; k < itens.size(); ++k) {
        // Group and column are both numbered k + 1, so k = 0 gives DBRadioGroup1 on OPCAO01. The
        // buffer behind qPrintable lives until this statement ends, so the column name must not be
        // held on to as a bare pointer.
        QGroupBox* g = escalas::grupoOpcoes(conteudo, QStringLiteral("DBRadioGroup%1").arg(k + 1), QString::fromUtf8(itens[k].titulo),
                                            qPrintable(QStringLiteral("OPCAO%1").arg(k + 1, 2, 10, QLatin1Char('0'))), itens[k].opcoes);
        // With two columns the items run downwards: of ten items in five rows, k = 6 lands in row
        // 1 of the second column. Otherwise they run across and `linhas` plays no part: in three
        // columns, k = 5 lands in row 1 of the third column.
        grade->addWidget(g, colunas == 2 ? k % linhas : k / colunas, colunas == 2 ? k / linhas : k % colunas);
        caixas << g;
    }
    // The scroll area takes ownership of the content, and it is handed over once the grid is
    // filled.
    area->setWidget(conteudo);
    destino->addWidget(area, 1);
    // The list is in item order, which lets the callers pick the first or the last group as the
    // one to receive the focus.
    return caixas;
}

// Totals OPCAO01 to the n-th option column of the current row. A column the query lacks and a null
// both add nothing, so a partly answered row still gives a number: ten answers of 2 and two blanks
// make 20.
int soma(db::Query& q, int n)
{
    int t = 0;
    for (const QString& c : escalas::opcoes(n)) {
        db::Field* f = q.findField(c);
        if (f && !f->isNull()) t += f->asInteger();
    }
    return t;
}

ConfigEscala configFugulin()
{
    ConfigEscala c;
    c.tipo = escalas::Fugulin;
    // The count must equal the number of items in itensFugulin, since each group is tied to one of
    // these columns.
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(12));
    c.legenda = QStringLiteral("FUGULIN - Carga de trabalho necessária para a equipe de enfermagem");
    c.cabecalho = QStringLiteral("Escala de FUGULIN");
    c.tituloGrafico = QStringLiteral("Evolução do FUGULIN");
    c.rotuloExportacao = QStringLiteral("Escala de Fugulin: ");
    c.prefixoArquivo = QStringLiteral("fugulin");
    return c;
}

ConfigEscala configBarthel()
{
    ConfigEscala c;
    c.tipo = escalas::Barthel;
    // Ten columns, one for each entry of itensBarthel.
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(10));
    c.legenda = QStringLiteral("BARTHEL - Independência Funcional");
    c.cabecalho = QStringLiteral("Escala de Bathel");
    c.tituloGrafico = QStringLiteral("Evolução do Barthel");
    c.subtituloGrafico = QStringLiteral("Independência Funcional");
    c.rotuloExportacao = QStringLiteral("Escala de Barthel: ");
    c.prefixoArquivo = QStringLiteral("Barthel");
    return c;
}

struct ItemDinni {
    const char* grupo;   // the group box; its buttons are RB_<name without "GroupBox">1 to 4
    const char* titulo;
    const char* coluna;  // the list column's title
    // The answer at index 0 is worth 1 point and the one at index 3 is worth 4; the points written
    // in the texts have to agree with that position.
    const char* opcoes[4];
};

// Eleven items of 1 to 4 points, so a complete assessment totals 11 to 44. The list drives the
// groups, the field labels and the list columns, while the column names come from
// escalas::opcoes(11) in several methods. A twelfth item would index past those names unless each
// of these counts is raised with it.
const QList<ItemDinni>& itensDinni()
{
    static const QList<ItemDinni> i = {
        {"GroupBoxIndependente", "1. Atividade", "Independente",
         {"Independente (1 ponto)", "Sonolento (2 pontos)", "Alteração de desenvolvimento (3 pontos)", "Inconsciente/sedado (4 pontos)"}},
        {"GroupBoxAfericao", "2. Intervalo de Aferição de Controles", "Aferição",
         {"6/6 horas (1 ponto)", "4/4 horas (2 pontos)", "2/2 horas (3 pontos)", "< 2 horas (4 pontos)"}},
        {"GroupBoxOxigenacao", "3. Oxigenação", "Oxigenação",
         {"Respiração espontânea (1 ponto)", "Respiração espontânea por inalatória de soro (2 pontos)",
          "Respiração espontânea com O2/aspiração (3 pontos)", "Ventilação mecânica (4 pontos)"}},
        {"GroupBoxTerapeutica", "4. Terapêutica Medicamentosa", "Terapêutica",
         {"Não necessita de medicamentos (1 ponto)", "Necessidade de medicamentos por via tópica, inalatória, ocular/ou oral (2 pontos)",
          "Necessidade de medicamentos por sondas ou via parenteral (3 pontos)",
          "Uso de vasoativos e/ou hemoderivados e/ou quimioterápicos (4 pontos)"}},
        {"GroupBoxIntegridade", "5. Integridade Cutâneo Mucosa", "Integridade",
         {"Íntegra (1 ponto)", "Curativo pequeno (2 pontos)", "Curativo médio (3 pontos)", "Curativo grande porte (4 pontos)"}},
        {"GroupBoxAlimentacao", "6. Alimentação e Hidratação", "Alimentação",
         {"Não necessita de medicamentos (1 ponto)", "Necessidade por via tópica, inalatória, ocular/ou oral (2 pontos)",
          "Necessidade de medicamentos por sondas ou via parenteral (3 pontos)",
          "Uso de fármacos vasoativos e/ou hemoderivados e/ou quimioterápicos (4 pontos)"}},
        {"GroupBoxEliminacoes", "7. Eliminações", "Eliminações",
         {"Vaso sanitário sem auxílio (1 ponto)", "Vaso sanitário com auxílio (2 pontos)", "Fraldas/ sonda vesical de demora (3 pontos)",
          "Sonda vesical de alívio ou estomas ou uso de comadre ou urinol ou fraldas (4 pontos)"}},
        {"GroupBoxHigiene", "8. Higiene Corporal", "Higiene",
         {"Banho de aspersão sem auxílio (1 ponto)", "Banho de aspersão com auxílio (2 pontos)",
          "Banho de imersão ou banho em cadeira (3 pontos)", "Banho no leito ou na incubadora (4 pontos)"}},
        {"GroupBoxMobilidade", "9. Mobilidade e Deambulação", "Mobilidade",
         {"Deambulação sem auxílio (1 ponto)", "Repouso no leito, mobiliza-se sem auxílio (2 pontos)",
          "Repouso no leito, mobiliza-se com auxílio ou deambula com auxílio (3 pontos)",
          "Restrito no leito, totalmente dependente para mudança de decúbito (4 pontos)"}},
        {"GroupBoxAcompanhante", "10. Participação do Acompanhante", "Acompanhante",
         {"Adequada (1 ponto)", "Busca apoio (2 pontos)", "Resistente (3 pontos)", "Ausente (4 pontos)"}},
        {"GroupBoxRedeApoio", "11. Rede de Apoio e Suporte", "Rede Apoio",
         {"Integral (1 ponto)", "> 12h (2 pontos)", "< 12h (3 pontos)", "Desacompanhado (4 pontos)"}},
    };
    return i;
}

ConfigEscala configDinni()
{
    ConfigEscala c;
    c.tipo = escalas::Dinni;
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(11));
    c.legenda = QStringLiteral("Escala Dinni - Avaliação de Enfermagem");
    c.cabecalho = QStringLiteral("Escala Dinni - Avaliação de Dependência em Enfermagem");
    c.tituloGrafico = QStringLiteral("Evolução da Pontuação - Escala Dinni");
    c.rotuloExportacao = QStringLiteral("Escala Dinni - ");
    c.prefixoArquivo = QStringLiteral("Dinni_");
    c.textoExportacao = QStringLiteral("Exportar Gráfico");
    // Any user may change an assessment; only its author deletes it.
    c.mensagemAutorExclusao = QStringLiteral("Apenas o avaliador que criou o registro pode exclui-lo.");
    c.perguntaExclusao = QStringLiteral("Deseja realmente excluir esta avaliacao?");
    c.mensagemSemPaciente = QStringLiteral("Escala Dinni nao pode ser exibida. Selecione um paciente primeiro!");
    c.cadastroSempreVisivel = true;
    c.estadoMostraLista = false;
    c.larguraLinha = 3;
    return c;
}

}  // namespace
}  // namespace escalasdependencia

TFUGULIN::TFUGULIN(QWidget* parent) : TJanelaEscala(escalasdependencia::configFugulin(), parent)
{
    setObjectName(QStringLiteral("FUGULIN"));
    const QList<QGroupBox*> caixas = escalasdependencia::poeItens(itens(), form->PainelItens, escalasdependencia::itensFugulin(), 3, 4);
    // Kept for focoInicial, which offers the last group of the form as the first focus.
    UltimoItem = caixas.last();
    form->PageControl1->setTabText(form->PageControl1->indexOf(form->TabSheet3), QStringLiteral("Evolução do Fugulin"));
    monta();
}

// Adds the row on which ProtocolosMedicos stands, so the answers have to be in the dataset
// already; buttons not yet written to it do not count.
int TFUGULIN::SomaPontuacao() const { return escalasdependencia::soma(*ProtocolosMedicos, 12); }

void TFUGULIN::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("TEXTO"), db::FieldType::String, 30)->displayLabel = QStringLiteral("Descrição da Pontuação");
}

QList<ui::GridColumn> TFUGULIN::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Pontuação"), 80},
            {QStringLiteral("TEXTO"), QStringLiteral("Descrição da Pontuação"), 220}};
}

// Unanswered items count 0, so an incomplete row is classed as minimal care.
void TFUGULIN::calculaResultado(db::DataSet& ds) { ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(SomaPontuacao()); }

void TFUGULIN::calculaCampos(db::Query& q)
{
    db::Field* r = q.fieldByName(QStringLiteral("RESULTADO"));
    // A row without a result gets an empty description, so that a missing total is not classed as
    // if it were a total of 0.
    q.fieldByName(QStringLiteral("TEXTO"))->setValue(r->isNull() ? QString() : escalas::classeFugulin(r->asInteger()));
}

QWidget* TFUGULIN::focoInicial() const { return UltimoItem; }

QString TFUGULIN::textoResultado() const
{
    db::Query* q = ProtocolosMedicos;
    // The fields can be read when there is a row to read. The test of editando() matters for the
    // first assessment, when the list may still count as empty while a row is being entered.
    if (!q || !q->active() || (q->isEmpty() && !editando())) return QStringLiteral("Resultado: ");
    return QStringLiteral("Resultado: ") + q->fieldByName(QStringLiteral("RESULTADO"))->asString() + QStringLiteral("  ") +
           q->fieldByName(QStringLiteral("TEXTO"))->asString();
}

TBARTHEL::TBARTHEL(QWidget* parent) : TJanelaEscala(escalasdependencia::configBarthel(), parent)
{
    setObjectName(QStringLiteral("BARTHEL"));
    PrimeiroItem = escalasdependencia::poeItens(itens(), form->PainelItens, escalasdependencia::itensBarthel(), 2, 5).first();
    auto* memo = new QPlainTextEdit(form->PainelListaRodape);
    memo->setObjectName(QStringLiteral("MemoOrientacoes"));
    memo->setReadOnly(true);
    memo->setMaximumHeight(110);
    // Plain text with its own line breaks; in a read-only memo of limited height the longer
    // guidance scrolls instead of squeezing the list.
    memo->setPlainText(QStringLiteral(
        "Orientações:\n\n"
        "1. A pontuaçãona  Escala  Barthel  refere-se  ao  que  os  sujeitos  fazem  e  não  ao  que eles recordam ter feito um dia.\n"
        "2. Seu principal objetivo é saber sobre o grau de independência em relação a qualquer tipo de ajuda (física ou verbal).\n"
        "3.  Se  o  sujeito  não  consegue  ler  o  questionário,  alguém  pode ler  o  mesmo  para  ele.  É permito que algum amigo ou "
        "parente responda pelo \nsujeito \n(caso este esteja impossibilitado de responder).\n"
        "4.  Preferencialmente procure  obter  respostas  relativas  às últimas  48  horas,  dependendo  do caso, pode ser por períodos maiores."));
    rodapeLista()->addWidget(memo);
    monta();
}

void TBARTHEL::declaraCampos(db::DataSet& ds)
{
    // TOTAL is worked out for the list from the answers, beside the stored RESULTADO.
    ds.addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Integer)->displayLabel = QStringLiteral("Resultado");
}

QList<ui::GridColumn> TBARTHEL::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130}, {QStringLiteral("TOTAL"), QStringLiteral("Resultado"), 80}};
}

// The total is also stored, so the chart and every other reader see the same number.
void TBARTHEL::calculaResultado(db::DataSet& ds) { ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(escalasdependencia::soma(ds, 10)); }

// Adds the options of each listed row again instead of copying RESULTADO, so the list agrees with
// the answers even where the stored total is blank.
void TBARTHEL::calculaCampos(db::Query& q) { q.fieldByName(QStringLiteral("TOTAL"))->setValue(escalasdependencia::soma(q, 10)); }

QWidget* TBARTHEL::focoInicial() const { return PrimeiroItem; }

QString TBARTHEL::textoResultado() const
{
    db::Query* q = ProtocolosMedicos;
    if (!q || !q->active() || (q->isEmpty() && !editando())) return QStringLiteral("Resultado: ");
    // Shows the calculated TOTAL, the same number as in the list column.
    return QStringLiteral("Resultado: ") + q->fieldByName(QStringLiteral("TOTAL"))->asString();
}

TDinni::TDinni(QWidget* parent) : TJanelaEscala(escalasdependencia::configDinni(), parent)
{
    setObjectName(QStringLiteral("Dinni"));
    form->PageControl1->setTabText(form->PageControl1->indexOf(form->TabSheet2), QStringLiteral("Histórico de Avaliações"));
    form->PageControl1->setTabText(form->PageControl1->indexOf(form->TabSheet1), QStringLiteral("Avaliação do Paciente"));
    form->PageControl1->setTabText(form->PageControl1->indexOf(form->TabSheet3), QStringLiteral("Gráfico Evolutivo"));
    form->TituloLista->setText(QStringLiteral("Histórico de Avaliações - Escala Dinni de Enfermagem"));
    // The object name follows the text "Exportar Gráfico" that the configuration gives this
    // button; code that looks it up by name in this window must use the new one.
    form->BtnControleDispositivos->setObjectName(QStringLiteral("BtnExportarGrafico"));
    // The total and its class are shown in PainelResultado, built further down, so the common
    // result label would repeat them.
    form->LabelResultado->hide();

    auto* area = new QScrollArea(form->PainelItens);
    area->setObjectName(QStringLiteral("AreaItensDinni"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget(area);
    auto* grade = new QGridLayout(conteudo);
    const QList<escalasdependencia::ItemDinni>& itensDinni = escalasdependencia::itensDinni();
    for (int k = 0; k < itensDinni.size(); ++k) {
        const auto& item = itensDinni[k];
        auto* caixa = new QGroupBox(QString::fromUtf8(item.titulo), conteudo);
        const QString nome = QString::fromLatin1(item.grupo);
        caixa->setObjectName(nome);
        auto* l = new QVBoxLayout(caixa);
        auto* grupo = new QButtonGroup(caixa);
        for (int n = 1; n <= 4; ++n) {
            auto* r = new QRadioButton(QString::fromUtf8(item.opcoes[n - 1]), caixa);
            // Drops the eight letters of "GroupBox" from the name: GroupBoxAfericao gives
            // RB_Afericao1 to RB_Afericao4. A group name without that prefix would lose its own
            // first letters.
            r->setObjectName(QStringLiteral("RB_") + nome.mid(8) + QString::number(n));
            // The id is the score of the answer, so checkedId() can be used directly as points and
            // its -1 for no choice cannot be mistaken for one.
            grupo->addButton(r, n);
            l->addWidget(r);
            // Listens to clicked and not to toggled, so filling the buttons from a row does not
            // recalculate once per group; CarregarDadosEdicao refreshes the labels itself when it
            // is done.
            connect(r, &QRadioButton::clicked, this, ui::guarded([this] { CalcularPontuacao(); }));
        }
        // Appended in item order: grupos[i] belongs to the column at index i of
        // escalas::opcoes(11), and the loading and saving loops rely on it.
        grupos << grupo;
        // Two columns: the first six groups on the left, the other five on the right.
        grade->addWidget(caixa, k % 6, k / 6);
    }
    area->setWidget(conteudo);
    itens()->addWidget(area, 1);

    auto* painel = new QWidget(form->PainelItens);
    painel->setObjectName(QStringLiteral("PainelResultado"));
    auto* lr = new QHBoxLayout(painel);
    // AtualizarResultado and LimparRadios write to both labels without a null check, so the labels
    // must exist before either method can run.
    LabelTotal = new QLabel(painel);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    LabelClassificacao = new QLabel(painel);
    LabelClassificacao->setObjectName(QStringLiteral("LabelClassificacao"));
    LabelClassificacao->setAutoFillBackground(true);
    LabelClassificacao->setMargin(4);
    LabelClassificacao->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    lr->addWidget(LabelTotal);
    lr->addWidget(LabelClassificacao, 1);
    itens()->addWidget(painel);
    monta();
    // Each item's field is called as its group is titled.
    for (int k = 0; k < itensDinni.size(); ++k)
        ProtocolosMedicos->addField(QStringLiteral("OPCAO%1").arg(k + 1, 2, 10, QLatin1Char('0')))->displayLabel = QString::fromUtf8(itensDinni[k].titulo);
    form->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The state label carries the assessment's own words.
    estado->setStatusLabel(nullptr);
    // Passing `this` as the context ties the connection to this window, which is what lets the
    // destructor cut it by receiver.
    connect(estado, &ui::RecordWindow::statusChanged, this, [this] { mostraEstado(); });
    // The signal reports later changes, so the text and the enabled state of the groups are set
    // once by hand for the state the window starts in.
    mostraEstado();
    LimparRadios();
}

// Qt would drop the connection in QObject's own destructor, which runs after this class's part and
// the base's. A status change in between would call mostraEstado on an object already partly
// destroyed, so the link is cut first.
TDinni::~TDinni()
{
    // The base's dataset still moves while it is destroyed; this part is gone by then.
    if (estado) estado->disconnect(this);
}

// The one place in this window that turns a total into a class; the label and the list both go
// through it and cannot disagree on the limits.
QString TDinni::ClassificacaoDinni(int total) { return escalas::classeDinni(total); }

// Gives 1 to 4 for an answered group and 0 otherwise. QList::value returns null for an index out
// of range, so that case gives 0 as well.
int TDinni::pontos(int grupo) const
{
    const int id = grupos.value(grupo) ? grupos[grupo]->checkedId() : -1;
    return id > 0 ? id : 0;
}

void TDinni::CalcularPontuacao() { AtualizarResultado(); }

void TDinni::AtualizarResultado()
{
    int total = 0;
    // Adds what is checked on screen, saved or not. Nine groups at 2 points and two unanswered
    // show 18.
    for (int i = 0; i < grupos.size(); ++i) total += pontos(i);
    LabelTotal->setText(QStringLiteral("Pontuacao Total: %1 pontos").arg(total));
    LabelClassificacao->setText(QStringLiteral("Classificacao: ") + ClassificacaoDinni(total));
    QPalette pal = LabelClassificacao->palette();
    const int cor = escalas::corDinni(total);
    // A negative colour means that the total has none of its own, and the label falls back to the
    // ordinary button colour. The sign has to be tested before the cast to an unsigned number,
    // which would turn it into a large value.
    pal.setColor(QPalette::Window, cor < 0 ? QPalette().color(QPalette::Button) : ui::colorFromNumber(quint32(cor)));
    LabelClassificacao->setPalette(pal);
}

void TDinni::LimparRadios()
{
    // In an exclusive QButtonGroup, setChecked(false) on the checked button has no effect, so the
    // choice is cleared through ui::showChoice with no button.
    for (QButtonGroup* g : grupos) ui::showChoice(g, nullptr);
    LabelTotal->setText(QStringLiteral("Pontuacao Total: 0 pontos"));
    // Written directly instead of through AtualizarResultado, which would put a class on a total
    // of 0 before anything was answered.
    LabelClassificacao->setText(QStringLiteral("Aguardando avaliacao..."));
    QPalette pal = LabelClassificacao->palette();
    pal.setColor(QPalette::Window, QPalette().color(QPalette::Button));
    LabelClassificacao->setPalette(pal);
}

void TDinni::CarregarDadosEdicao()
{
    if (!editando()) return;
    // Cleared first, so that a group with no answer in this row does not go on showing the answer
    // of the row edited before.
    LimparRadios();
    const QStringList colunas = escalas::opcoes(11);
    for (int i = 0; i < grupos.size(); ++i) {
        // The stored number is matched against the button ids: a 3 in OPCAO02 checks "2/2 horas (3
        // pontos)" in the second group.
        ui::showChoiceById(grupos[i], ProtocolosMedicos->fieldByName(colunas[i])->value());
    }
    // Needed because checking buttons from code emits no clicked signal; without it the labels
    // would keep the waiting text that LimparRadios has just set.
    AtualizarResultado();
}

void TDinni::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("classificacao"), db::FieldType::String, 40)->displayLabel = QStringLiteral("Classificação");
}

QList<ui::GridColumn> TDinni::colunasGrade() const
{
    QList<ui::GridColumn> c = {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 120},
                               {QStringLiteral("RESULTADO"), QStringLiteral("Pontuação Total"), 95},
                               {QStringLiteral("classificacao"), QStringLiteral("Classificação"), 190}};
    const QStringList colunas = escalas::opcoes(11);
    const QList<escalasdependencia::ItemDinni>& itensDinni = escalasdependencia::itensDinni();
    // Pairs each column name with the short title of the item at the same index, so the answers
    // appear in the order of the form, between the class and the assessor.
    for (int k = 0; k < itensDinni.size(); ++k) c.append({colunas[k], QString::fromUtf8(itensDinni[k].coluna), 80});
    c.append({QStringLiteral("USER1"), QStringLiteral("Avaliador"), 70});
    return c;
}

void TDinni::novaLinha(db::DataSet& ds)
{
    // Since the lowest answer is worth 1, a 0 marks an item as unanswered and adds nothing to the
    // total.
    for (const QString& c : escalas::opcoes(11)) ds.fieldByName(c)->setValue(0);
}

void TDinni::calculaResultado(db::DataSet& ds)
{
    const QStringList colunas = escalas::opcoes(11);
    // A group left unanswered keeps what the row held (0 for a new row).
    for (int i = 0; i < grupos.size(); ++i)
        if (pontos(i) > 0) ds.fieldByName(colunas[i])->setValue(pontos(i));
    // The total is taken from the row after the answers are copied in, not from the buttons, so
    // values kept from before count too. A row with 2 in each of the eleven columns totals 22;
    // raising one group to 4 stores 24.
    int soma = 0;
    for (const QString& c : colunas) soma += regra::inteiro(&ds, c.toLatin1().constData());
    ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(soma);
}

void TDinni::calculaCampos(db::Query& q)
{
    // Works on the listed row itself, because the buttons show the row being edited and say
    // nothing about the others.
    q.fieldByName(QStringLiteral("classificacao"))->setValue(ClassificacaoDinni(escalas::totalLinha(q)));
}

void TDinni::entrouEmEdicao()
{
    // A new row already holds zeros from novaLinha. Clearing the form shows it as waiting for an
    // assessment, whereas loading it would show a total of 0 with a class.
    if (ProtocolosMedicos->state() == db::State::Insert) LimparRadios();
    else CarregarDadosEdicao();
}

// Each QButtonGroup was created with its group box as parent, so the box is reached through
// parent(), and disabling it disables its four buttons together.
void TDinni::linhaMudou()
{
    // The answers are taken only while a row is being written.
    for (QButtonGroup* g : grupos)
        if (auto* caixa = qobject_cast<QWidget*>(g->parent())) caixa->setEnabled(editando());
}

void TDinni::mostraEstado()
{
    // Guards the state lookup below for a call that comes while there is no dataset.
    if (!ProtocolosMedicos) return;
    switch (ProtocolosMedicos->state()) {
    case db::State::Insert: form->Estado->setText(QStringLiteral("Incluindo avaliacao...")); break;
    case db::State::Edit: form->Estado->setText(QStringLiteral("Editando avaliacao...")); break;
    case db::State::Browse: form->Estado->setText(QStringLiteral("Navegando...")); break;
    // A closed dataset leaves the last text in place.
    case db::State::Inactive: break;
    }
    // Ends with the groups, so that they open and close in step with the state just shown, even
    // when the change of state came without a change of row.
    linhaMudou();
}
