/*
 * Builds the entry windows of two fall-risk scales, which reach their totals in different ways.
 * TMORSE uses groups tied to OPCAO columns and sums those columns at each click and again in
 * calculaResultado. THUMPYDUMPY keeps its own button groups: clicks only refresh the labels, and
 * calculaResultado copies the checked buttons into the row before summing it. When editing starts,
 * its buttons are cleared for a new row or loaded from the stored answers. In both, the class
 * shown in the list is calculated from the stored RESULTADO.
 */
#include "nursing/EscalasQueda.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "data/CamposRegra.h"
#include "nursing/EscalasPele.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_JanelaEscala.h"

namespace escalasqueda {
namespace {

ConfigEscala configMorse()
{
    ConfigEscala c;
    c.tipo = escalas::Morse;
    c.prefixo = QStringLiteral("P.");
    // The join supplies A_NOME, which colunasGrade shows as the user's name. Being an inner join,
    // it returns only rows whose USER1 matches a CODIGO in USUARIOS.
    c.selecao = QStringLiteral("SELECT P.*, U.A_NOME FROM PROTOCOLOSMEDICOS  P INNER JOIN USUARIOS U ON (U.CODIGO=P.USER1)");
    // The code is written out in this text while tipo carries the constant, so both must stand for
    // the same scale. The alias p matches the P of the selection because unquoted SQL names ignore
    // case.
    c.condicao = QStringLiteral("WHERE (p.TIPO = 9) ");
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(6));
    c.legenda = QStringLiteral("MORSE - Avaliação de risco de queda");
    c.cabecalho = QStringLiteral("Escala de MORSE");
    c.tituloGrafico = QStringLiteral("Evolução da Escala de Morse");
    c.subtituloGrafico = QStringLiteral("Risco de queda");
    c.rotuloExportacao = QStringLiteral("Escala de Morse: ");
    c.prefixoArquivo = QStringLiteral("Morse");
    c.cadastroSempreVisivel = true;
    return c;
}

ConfigEscala configHumpty()
{
    ConfigEscala c;
    c.tipo = escalas::HumptyDumpty;
    // The count 7 has to match the entries of criteriosHumpty. It recurs in CarregarDadosEdicao,
    // novaLinha and calculaResultado, so a new criterion means changing them all.
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(7));
    c.legenda = QStringLiteral("Escala de Risco de Queda - Humpy-Dumpy");
    c.cabecalho = QStringLiteral("Escala de Risco de Queda - Humpy-Dumpy");
    c.tituloGrafico = QStringLiteral("Evolução da Escala de Risco de Queda");
    c.subtituloGrafico = QStringLiteral("Humpy-Dumpy");
    c.rotuloExportacao = QStringLiteral("Escala de Risco de Queda: ");
    c.prefixoArquivo = QStringLiteral("RiscoQueda_");
    c.textoExportacao = QStringLiteral("Exportar Gráfico");
    c.mensagemAutorExclusao = QStringLiteral("Só é possível excluir o registro que você mesmo criou");
    c.estadoMostraLista = false;
    return c;
}

// One criterion: its title, the stem of its object names and its answers. The points of an answer
// are its position in botoes, starting at 1, and not the number written in its text.
struct Criterio {
    const char* titulo;
    const char* prefixo;
    QList<const char*> botoes;
};

// The list is built on the first call and kept, so the returned reference stays valid. Its order
// is part of the stored data: entry k belongs to column OPCAO(k+1), and moving an answer changes
// its points. "2 - Masculino", second in the second entry, is stored as 2 in OPCAO02. A complete
// answer totals from 7 to 23.
const QList<Criterio>& criteriosHumpty()
{
    static const QList<Criterio> c = {
        {"1. Idade", "RB_Idade", {"1 - 13 anos", "2 - Entre 7 e 12 anos", "3 - Entre 3 e 6 anos", "4 - Menos de 3 anos"}},
        {"2. Sexo", "RB_Sexo", {"1 - Feminino", "2 - Masculino"}},
        {"3. Diagnóstico",
         "RB_Diag",
         {"1 - Outros diagnósticos", "2 - Transtornos psíquicos",
          "3 - Alteração na oxigenação (respiratório/desidratação/anorexia/anemia/sincope/tonturas)", "4 - Neurológico"}},
        {"4. Fatores Ambientais",
         "RB_Fator",
         {"1 - Criança que deambula", "2 - Criança acamada",
          "3 - Criança faz uso de aparelho auxiliar de marcha, berço ou cama com muitos equipamentos, quarto com pouca iluminação",
          "4 - História de queda anterior"}},
        {"5. Medicação Usada",
         "RB_Med",
         {"1 - Faz uso de outros medicamentos ou não usa",
          "2 - Faz uso de 1 dos seguintes medicamentos: sedativos, hipnóticos, barbitúricos, antidepressivos, laxantes, diuréticos ou "
          "narcóticos",
          "3 - Faz uso de 2 ou mais dos medicamentos listados"}},
        {"6. Deficiências Cognitivas",
         "RB_Cog",
         {"1 - Orientado de acordo com suas capacidades", "2 - Esquece suas limitações", "3 - Não consciente de suas limitações"}},
        {"7. Cirurgia/Sedação/Anestesia", "RB_Cir", {"1 - Há mais de 48 horas ou nenhum", "2 - Há 48 horas", "3 - Há 24 horas"}},
    };
    return c;
}

}  // namespace
}  // namespace escalasqueda

// The values stored are the weights themselves, not positions, so the six columns can be added
// directly, up to 25 + 15 + 30 + 20 + 20 + 15 = 125.
TMORSE::TMORSE(QWidget* parent) : TJanelaEscala(escalasqueda::configMorse(), parent)
{
    setObjectName(QStringLiteral("MORSE"));
    using escalas::grupoOpcoes;
    QWidget* p = form->PainelItens;
    itens()->addWidget(grupoOpcoes(p, QStringLiteral("DBRadioGroup1"), QStringLiteral("Historia de Queda"), "OPCAO01",
                                   {{"0 - Não", 0}, {"25 - Sim", 25}}));
    itens()->addWidget(grupoOpcoes(p, QStringLiteral("DBRadioGroup2"), QStringLiteral("Diagnóstico Secundário"), "OPCAO02",
                                   {{"0 - Não", 0}, {"15 - Sim", 15}}));
    Deambulacao = grupoOpcoes(p, QStringLiteral("DBRadioGroup3"), QStringLiteral("Auxilio na Deambulação"), "OPCAO03",
                              {{"0 -Nenhum/Acamado/Auxilio por profissional", 0}, {"15 - Muletas/bengalas/Andador", 15}, {"30-Mobiliário/Parede", 30}});
    itens()->addWidget(Deambulacao);
    itens()->addWidget(grupoOpcoes(p, QStringLiteral("DBRadioGroup4"),
                                   QStringLiteral("Terapia Endovenossa/Dispositivo Sinalizado ou Heparizado"), "OPCAO04",
                                   {{"0 - Não", 0}, {"20 - Sim", 20}}));
    itens()->addWidget(grupoOpcoes(p, QStringLiteral("DBRadioGroup5"), QStringLiteral("Marcha"), "OPCAO05",
                                   {{"0 - Nomal / Acamado / Cadeira de rodas", 0}, {"10 - Fraca", 10}, {"20 - Comprometida", 20}}));
    itens()->addWidget(grupoOpcoes(p, QStringLiteral("DBRadioGroup6"), QStringLiteral("Estado Mental"), "OPCAO06",
                                   {{"0 - Orientado/Capaz", 0}, {"15 - Esquece as Limitações", 15}}));
    itens()->addStretch(1);
    form->DBGrid1->setOddRowColor(ui::colorFromNumber(15918271));
    // Must come before the connections below. Qt runs the slots of a signal in the order they were
    // connected, so a recalculation connected earlier would add up the answers as they stood
    // before the click.
    monta();
    // Every item's click recomputes the total (after the window's binding wrote it).
    for (QGroupBox* g : form->PainelItens->findChildren<QGroupBox*>())
        for (QRadioButton* r : g->findChildren<QRadioButton*>())
            connect(r, &QRadioButton::clicked, this, ui::guarded([this] { DBRadioGroup1Click(); }));
}

void TMORSE::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 200)->displayLabel = QStringLiteral("Descrição");
}

// A_NOME is available only because configMorse replaces the selection with one that joins
// USUARIOS.
QList<ui::GridColumn> TMORSE::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 130},
            {QStringLiteral("RESULTADO"), QStringLiteral("Resultado"), 80},
            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 160},
            {QStringLiteral("USER1"), QStringLiteral("Usuário"), 70},
            {QStringLiteral("A_NOME"), QStringLiteral("Nome do usuário"), 260}};
}

// Serves the buttons of all six groups, not just the first. It leaves the row alone unless it is
// being edited. The sum is taken from the columns, not the buttons: 25, 0, 15, 20, 10, 0 give 70.
void TMORSE::DBRadioGroup1Click()
{
    if (!editando()) return;
    int soma = 0;
    for (const QString& c : escalas::opcoes(6)) soma += regra::inteiro(ProtocolosMedicos, c.toLatin1().constData());
    regra::poe(ProtocolosMedicos, "RESULTADO", soma);
}

// Sums the row once more instead of relying on the last click, so the total also fits answers that
// were set without one. Unlike somaOpcoes, it has no empty result: RESULTADO always receives a
// number.
void TMORSE::calculaResultado(db::DataSet& ds)
{
    int soma = 0;
    for (const QString& c : escalas::opcoes(6)) soma += regra::inteiro(&ds, c.toLatin1().constData());
    regra::poe(&ds, "RESULTADO", soma);
}

void TMORSE::calculaCampos(db::Query& q) { q.fieldByName(QStringLiteral("DESCRICAO"))->setValue(escalas::classeMorse(escalas::totalLinha(q))); }

QWidget* TMORSE::focoInicial() const { return Deambulacao; }

// The groups are made by hand from criteriosHumpty, because the points come from button ids.
// LimparRadios comes last since it writes to both labels and walks the filled criterios list.
THUMPYDUMPY::THUMPYDUMPY(QWidget* parent) : TJanelaEscala(escalasqueda::configHumpty(), parent)
{
    setObjectName(QStringLiteral("HUMPYDUMPY"));
    QWidget* p = form->PainelItens;
    for (const auto& c : escalasqueda::criteriosHumpty()) {
        auto* caixa = new QGroupBox(QString::fromUtf8(c.titulo), p);
        // Drops the three characters "RB_", so the box of RB_Idade is named Idade while its
        // buttons become RB_Idade1, RB_Idade2 and so on.
        caixa->setObjectName(QString::fromLatin1(c.prefixo).mid(3));
        auto* l = new QVBoxLayout(caixa);
        auto* grupo = new QButtonGroup(caixa);
        int n = 0;
        for (const char* texto : c.botoes) {
            auto* r = new QRadioButton(QString::fromUtf8(texto), caixa);
            r->setObjectName(QString::fromLatin1(c.prefixo) + QString::number(++n));
            // The id doubles as the points, starting at 1. That leaves 0 free to mean unanswered,
            // in the row as well as in pontos().
            grupo->addButton(r, n);
            l->addWidget(r);
            connect(r, &QRadioButton::clicked, this, ui::guarded([this] { CalcularPontuacao(); }));
        }
        // Appended in the order of criteriosHumpty; the other methods pair index i of this list
        // with the column OPCAO(i+1).
        criterios << grupo;
        itens()->addWidget(caixa);
    }
    LabelTotal = new QLabel(p);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    LabelTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    LabelClassificacao = new QLabel(p);
    LabelClassificacao->setObjectName(QStringLiteral("LabelClassificacao"));
    // A label does not normally paint its own background; with this set, the palette colour chosen
    // in AtualizarResultado can show.
    LabelClassificacao->setAutoFillBackground(true);
    LabelClassificacao->setMargin(4);
    LabelClassificacao->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    itens()->addWidget(LabelTotal);
    itens()->addWidget(LabelClassificacao);
    form->LabelResultado->hide();
    form->TituloLista->setText(QStringLiteral("Avaliações Realizadas - Escala de Risco de Queda Humpy-Dumpy"));
    monta();
    // Each criterion's field is called as its group is titled.
    for (int k = 0; k < escalasqueda::criteriosHumpty().size(); ++k)
        ProtocolosMedicos->addField(QStringLiteral("OPCAO%1").arg(k + 1, 2, 10, QLatin1Char('0')))->displayLabel = QString::fromUtf8(escalasqueda::criteriosHumpty()[k].titulo);
    LimparRadios();
}

// QButtonGroup reports -1 when nothing is checked, and value() gives a null pointer for an index
// out of range; both end up as 0 points.
int THUMPYDUMPY::pontos(int criterio) const
{
    const int id = criterios.value(criterio) ? criterios[criterio]->checkedId() : -1;
    return id > 0 ? id : 0;
}

// Shared by the live label and the calculated column, so the same total reads the same in both.
QString THUMPYDUMPY::ClassificacaoQueda(int total) { return escalas::classeQuedaPediatrica(total); }

// Works from the buttons alone and writes nothing to the row. Unanswered criteria count 0, so the
// total and class shown are provisional until all seven are answered: with only 3 for age and 2
// for sex checked, it reads 5.
void THUMPYDUMPY::AtualizarResultado()
{
    int total = 0;
    for (int i = 0; i < criterios.size(); ++i) total += pontos(i);
    LabelTotal->setText(QStringLiteral("Total: %1 pontos").arg(total));
    LabelClassificacao->setText(ClassificacaoQueda(total));
    QPalette pal = LabelClassificacao->palette();
    pal.setColor(QPalette::Window, ui::colorFromNumber(escalas::corQuedaPediatrica(total)));
    LabelClassificacao->setPalette(pal);
}

void THUMPYDUMPY::CalcularPontuacao() { AtualizarResultado(); }

// Also puts back the prompt and the default palette, because the colour of the previous total
// would otherwise remain behind the prompt.
void THUMPYDUMPY::LimparRadios()
{
    for (QButtonGroup* g : criterios) ui::showChoice(g, nullptr);
    LabelTotal->setText(QStringLiteral("Total: 0 pontos"));
    LabelClassificacao->setText(QStringLiteral("Selecione todos os critérios"));
    LabelClassificacao->setPalette(QPalette());
}

// Clears first, so that a criterion without a stored answer does not keep the button of the row
// shown before.
void THUMPYDUMPY::CarregarDadosEdicao()
{
    if (!editando()) return;
    LimparRadios();
    const QStringList colunas = escalas::opcoes(7);
    for (int i = 0; i < criterios.size(); ++i) {
        // The stored points are the button ids, so a 3 in OPCAO01 selects the third age answer.
        // The 0 that novaLinha writes matches no button.
        ui::showChoiceById(criterios[i], ProtocolosMedicos->fieldByName(colunas[i])->value());
    }
    // Needed because Qt emits clicked for user clicks and not for setChecked; the labels would
    // otherwise stay at the cleared text.
    AtualizarResultado();
}

void THUMPYDUMPY::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("classificacao"), db::FieldType::String, 25)->displayLabel = QStringLiteral("Classificação");
}

QList<ui::GridColumn> THUMPYDUMPY::colunasGrade() const
{
    return {{QStringLiteral("DATA"), QStringLiteral("Data/Hora"), 120},     {QStringLiteral("RESULTADO"), QStringLiteral("Pontos"), 55},
            {QStringLiteral("classificacao"), QStringLiteral("Classificação"), 190}, {QStringLiteral("OPCAO01"), QStringLiteral("Idade"), 50},
            {QStringLiteral("OPCAO02"), QStringLiteral("Sexo"), 50},        {QStringLiteral("OPCAO03"), QStringLiteral("Diagnóstico"), 80},
            {QStringLiteral("OPCAO04"), QStringLiteral("Fatores"), 60},     {QStringLiteral("OPCAO05"), QStringLiteral("Medicação"), 75},
            {QStringLiteral("OPCAO06"), QStringLiteral("Cognitivas"), 75},  {QStringLiteral("OPCAO07"), QStringLiteral("Cirurgia"), 65},
            {QStringLiteral("USER1"), QStringLiteral("Usuário"), 60}};
}

// Starts the answers at 0, which is no button's id, so an unanswered criterion holds a number that
// adds nothing to the sum.
void THUMPYDUMPY::novaLinha(db::DataSet& ds)
{
    for (const QString& c : escalas::opcoes(7)) ds.fieldByName(c)->setValue(0);
}

// Copies the checked buttons into the row first and then sums the columns; the other order would
// total the old answers. A criterion with no button checked keeps what its column already holds,
// and that value still counts. Answers 3, 2, 1, 1, 1, 1, 1 give 10.
void THUMPYDUMPY::calculaResultado(db::DataSet& ds)
{
    const QStringList colunas = escalas::opcoes(7);
    for (int i = 0; i < criterios.size(); ++i)
        if (pontos(i) > 0) ds.fieldByName(colunas[i])->setValue(pontos(i));
    int soma = 0;
    for (const QString& c : colunas) soma += regra::inteiro(&ds, c.toLatin1().constData());
    ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(soma);
}

void THUMPYDUMPY::calculaCampos(db::Query& q)
{
    q.fieldByName(QStringLiteral("classificacao"))->setValue(ClassificacaoQueda(escalas::totalLinha(q)));
}

// A new row has no answers to show, so only the clearing is needed; an existing one has its
// buttons set from the columns.
void THUMPYDUMPY::entrouEmEdicao()
{
    if (ProtocolosMedicos->state() == db::State::Insert) LimparRadios();
    else CarregarDadosEdicao();
}

// Each button group was created with its box as parent, so the box is reached through parent(),
// and disabling it disables the buttons inside.
void THUMPYDUMPY::linhaMudou()
{
    // The criteria are answered only while a row is being written.
    for (QButtonGroup* g : criterios)
        if (auto* caixa = qobject_cast<QWidget*>(g->parent())) caixa->setEnabled(editando());
}
