/*
 * Builds the entry windows of two skin scales, along with the column and total helpers that the
 * fall scales also use. Each window hands its base a ConfigEscala, lays out one radio group per
 * OPCAO column and then calls monta(). On the way to the table, calculaResultado sums the answers
 * into RESULTADO; on the way back, calculaCampos turns that stored total into the text of the
 * calculated DESCRICAO. The class is therefore read from RESULTADO and not from the answers, so
 * the total has to be set whenever the answers change.
 */
#include "nursing/EscalasPele.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <optional>

#include "nursing/RegrasEscalas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "ui_JanelaEscala.h"

namespace escalas {

// The number is padded to two digits to match the column names: 1 gives OPCAO01 and 10 would give
// OPCAO10. An n of zero or less gives an empty list.
QStringList opcoes(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QStringLiteral("OPCAO%1").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

// The items go last, after the columns shared by the scales. Passing false for avaliacao drops
// AVALIACAOENF_ID from the list, as NIX does.
QStringList colunasProtocolo(const QStringList& itens, bool avaliacao)
{
    QStringList c{QStringLiteral("PROTOCOLOSMEDICOS_ID"), QStringLiteral("TIPO"), QStringLiteral("CODIGOCPS"), QStringLiteral("CODIGOPAC"),
                  QStringLiteral("DATA"), QStringLiteral("USER1"), QStringLiteral("DATA1"), QStringLiteral("IP"), QStringLiteral("VERSAO"),
                  QStringLiteral("USER2"), QStringLiteral("DATA2"), QStringLiteral("IP1"), QStringLiteral("VERSAO1"), QStringLiteral("RESULTADO")};
    if (avaliacao) c << QStringLiteral("AVALIACAOENF_ID");
    return c + itens;
}

// A column the query lacks counts as an empty answer, so asking for more items than were selected
// gives an empty total, not an error. Answers 3, 2, 4, 3, 3, 2 give 17; with one of them null the
// result is an invalid QVariant, which keeps a half-answered scale from showing a low total.
QVariant somaOpcoes(db::Query& q, int n)
{
    QList<std::optional<int>> itens;
    for (const QString& c : opcoes(n)) {
        db::Field* f = q.findField(c);
        itens << (f && !f->isNull() ? std::optional<int>(f->asInteger()) : std::nullopt);
    }
    const std::optional<int> s = somaNula(itens);
    return s ? QVariant(*s) : QVariant();
}

// Empty and zero come out alike here. A caller that has to tell an unanswered row from a true
// total of 0, which NIX can reach, must look at the field itself.
int totalLinha(db::Query& q)
{
    db::Field* f = q.findField(QStringLiteral("RESULTADO"));
    return f && !f->isNull() ? f->asInteger() : 0;
}

}  // namespace escalas

namespace escalaspele {
namespace {

ConfigEscala configBraden()
{
    ConfigEscala c;
    c.tipo = escalas::Braden;
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(6));
    c.legenda = QStringLiteral("LLP/BRADEN - Risco de desenvolver Lesão por Pressão (LPP)");
    c.cabecalho = QStringLiteral("Escala de Braden");
    c.tituloGrafico = QStringLiteral("Evolução do Braden");
    c.subtituloGrafico = QStringLiteral("Risco de desenvolver Lesão por Pressão (LPP)");
    c.rotuloExportacao = QStringLiteral("Escala de Braden: ");
    c.prefixoArquivo = QStringLiteral("Braden");
    return c;
}

ConfigEscala configNix()
{
    ConfigEscala c;
    c.tipo = escalas::NIX;
    // The false here and gravaAvaliacao below go together: the column list has no AVALIACAOENF_ID,
    // so the two settings must change as a pair.
    c.colunas = escalas::colunasProtocolo(escalas::opcoes(4), false);
    c.gravaAvaliacao = false;
    c.exporta = false;
    c.legenda = QStringLiteral("NIX - Condição da pele na região perineal");
    c.cabecalho = QStringLiteral("Escala de NIX");
    c.tituloGrafico = QStringLiteral("Evolução da Escala NIX");
    c.subtituloGrafico = QStringLiteral("Condição da pele na região perineal");
    return c;
}

}  // namespace
}  // namespace escalaspele

// The base is constructed first because the groups are placed on its form. monta() stays last,
// once the groups and the legend exist.
TBRADEN::TBRADEN(QWidget* parent) : TJanelaEscala(escalaspele::configBraden(), parent)
{
    setObjectName(QStringLiteral("BRADEN"));
    using escalas::grupoOpcoes;
    auto* linha = new QGridLayout;
    int n = 0;
    // Fills a grid three wide, row by row: the third group (n = 2) lands in row 0, column 2 and
    // the fourth (n = 3) in row 1, column 0. The counter is captured by reference, so the order of
    // the calls is the order on screen.
    const auto coloca = [&](QWidget* g) {
        linha->addWidget(g, n / 3, n % 3);
        ++n;
    };
    QWidget* p = form->PainelItens;
    coloca(grupoOpcoes(p, QStringLiteral("DBRadioGroup1"), QStringLiteral("Percepção Sensorial"), "OPCAO01",
                                 {{"4 - Nunhuma Limitação", 4}, {"3 - Ligeiramente Limitada", 3}, {"2 - Muito Limitada", 2},
                                  {"1 - Completamente Limitada", 1}}));
    coloca(grupoOpcoes(p, QStringLiteral("DBRadioGroup2"), QStringLiteral("Umidade da Pele"), "OPCAO02",
                                 {{"4 - Raramente Úmida", 4}, {"3 - Ocasionalmente Úmida", 3}, {"2 - Muito úmida", 2},
                                  {"1 - Constantemente Úmida", 1}}));
    Atividade = grupoOpcoes(p, QStringLiteral("DBRadioGroup3"), QStringLiteral("Atividade"), "OPCAO03",
                            {{"4 - Anda Frequentemente", 4}, {"3 - Anda Ocasionalmente", 3}, {"2 - Restrito a Cadeira", 2}, {"1 - Acamado", 1}});
    coloca(Atividade);
    coloca(grupoOpcoes(p, QStringLiteral("DBRadioGroup4"), QStringLiteral("Mobilidade"), "OPCAO04",
                                 {{"4 - Nenhuma Limitação", 4}, {"3 - Ligeiramente Limitado", 3}, {"2 - Muito Limitado", 2},
                                  {"1 - Completamente Imobilizado", 1}}));
    coloca(grupoOpcoes(p, QStringLiteral("DBRadioGroup5"), QStringLiteral("Nutrição"), "OPCAO05",
                                 {{"4 - Excelente", 4}, {"3 - Adequada", 3}, {"2 - Provavelmente Inadequada", 2}, {"1 - Muito Pobre", 1}}));
    // This item stops at 3 while the other five reach 4, so a complete scale runs from 6 to 23,
    // the upper end of the legend below.
    coloca(grupoOpcoes(p, QStringLiteral("DBRadioGroup6"), QStringLiteral("Fricção e Cisalhamento"), "OPCAO06",
                                 {{"3 - Nenhum Problema", 3}, {"2 - Problema Potencial", 2}, {"1 - Problema", 1}}));
    itens()->addLayout(linha);
    itens()->addStretch(1);
    // The bands are fixed text here, while the class in the list comes from escalas::classeBraden.
    // A change to the limits has to be made in both places.
    auto* legenda = new QLabel(QStringLiteral("Até 9 -> Risco Muito Elevado\n10 a 12 -> Risco Elevado\n13 a 14 -> Risco Moderado\n"
                                              "15 a 18 -> Risco Leve\n19 a 23 -> Sem Risco"),
                               form->PainelListaRodape);
    legenda->setObjectName(QStringLiteral("LegendaBraden"));
    rodapeLista()->addWidget(legenda);
    monta();
}

// DESCRICAO is calculated and is not among the columns of colunasProtocolo, so it is derived for
// display rather than stored.
void TBRADEN::declaraCampos(db::DataSet& ds) { ds.addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 40); }

// One unanswered item leaves RESULTADO empty, since somaOpcoes gives no partial sum.
void TBRADEN::calculaResultado(db::DataSet& ds) { ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(escalas::somaOpcoes(ds, 6)); }

void TBRADEN::calculaCampos(db::Query& q)
{
    q.fieldByName(QStringLiteral("DESCRICAO"))->setValue(escalas::classeBraden(escalas::totalLinha(q)));
}

QWidget* TBRADEN::focoInicial() const { return Atividade; }

TNIX::TNIX(QWidget* parent) : TJanelaEscala(escalaspele::configNix(), parent)
{
    setObjectName(QStringLiteral("NIX"));
    using escalas::grupoOpcoes;
    QWidget* p = form->PainelItens;
    Intensidade = grupoOpcoes(p, QStringLiteral("DBRadioGroup1"), QStringLiteral("Tipo de Intensidade do agente irritante"), "OPCAO01",
                              {{"0 - Fezes formadas e/ou urina", 0}, {"1 - Fezes moles", 1}, {"2 - Fezes líquido com ou sem urina", 2}});
    itens()->addWidget(Intensidade);
    itens()->addWidget(grupoOpcoes(p, QStringLiteral("DBRadioGroup2"), QStringLiteral("Duração do Contrato com o agente irritante"), "OPCAO02",
                                   {{"0 - Troca do absorvente pelo menos a cada 2 horas ou menos", 0},
                                    {"1 - Troca do absorvente pelo menos a cada 4 horas ou menos", 1},
                                    {"2 - Troca do absorvente pelo menos a cada 8 horas ou menos", 2}}));
    itens()->addWidget(grupoOpcoes(p, QStringLiteral("DBRadioGroup3"), QStringLiteral("Condição da pele Perineal"), "OPCAO03",
                                   {{"0 - Pelo clara e intacta", 0},
                                    {"1 - Eritema/dermatite com ou sem candidíase", 1},
                                    {"2 - Pele desnuda/erodita com ou sem dermatite", 2}}));
    // Kept in a variable, unlike the two groups before it, because the note is inserted into its
    // layout afterwards.
    QGroupBox* fatores = grupoOpcoes(p, QStringLiteral("DBRadioGroup4"), QStringLiteral("Fatores contribuidores"), "OPCAO04",
                                     {{"0 - Zero a um fator contribuidor", 0},
                                      {"1 - Um a dois fatores contribuidores", 1},
                                      {"2 - Três ou mais fatores contribuidores", 2}});
    auto* nota = new QLabel(QStringLiteral("(Albumina baixa, antibióticos, alimentação por tubo, Clostridium difficile)."), fatores);
    // Index 0 puts the note above the answers. The cast is unchecked, so it relies on grupoOpcoes
    // giving the group a QVBoxLayout; another layout type there would require a change here.
    static_cast<QVBoxLayout*>(fatores->layout())->insertWidget(0, nota);
    itens()->addWidget(fatores);
    itens()->addStretch(1);
    form->DBGrid1->setOddRowColor(ui::colorFromNumber(15918271));
    monta();
}

void TNIX::declaraCampos(db::DataSet& ds)
{
    ds.addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 200)->displayLabel = QStringLiteral("Descrição");
}

// Four answers of 0 to 2 give a total of 0 to 8, for example 1 + 2 + 0 + 1 = 4. Zero is a real
// answer here, and only a null column empties the total.
void TNIX::calculaResultado(db::DataSet& ds) { ds.fieldByName(QStringLiteral("RESULTADO"))->setValue(escalas::somaOpcoes(ds, 4)); }

void TNIX::calculaCampos(db::Query& q) { q.fieldByName(QStringLiteral("DESCRICAO"))->setValue(escalas::classeNix(escalas::totalLinha(q))); }

QWidget* TNIX::focoInicial() const { return Intensidade; }
