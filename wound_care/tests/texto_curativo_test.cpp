// The words of a wound row: the printed prescription lines of its region and
// the description of the wound on the sheet, worked out by hand from the
// row's answers.
#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <initializer_list>
#include <utility>

#include "tests/support/StdString.h"
#include "wound_care/TextoCurativo.h"

using tav::test::s;

namespace {

using ValoresTc = std::initializer_list<std::pair<const char*, const char*>>;

// Stands in for a stored row: the returned callable looks a column name up in a private table. A
// column that is not listed reads as an empty string, so each case names just the answers it is
// about.
curativo::Coluna linhaTc(ValoresTc valores)
{
    QHash<QString, QString> v;
    // Column names are plain ASCII, but the answers may carry accents, so they are decoded as
    // UTF-8. A column listed twice would keep its last value.
    for (const auto& [c, t] : valores) v.insert(QLatin1String(c), QString::fromUtf8(t));
    // The table is captured by value because it is local to this function; a reference would
    // dangle as soon as the callable is returned.
    return [v](const char* c) { return v.value(QLatin1String(c)); };
}

// Joins the lines with a bar so that one comparison checks their wording, number and order
// together. An empty list joins to "", which is how the cases below write that nothing is printed.
std::string linhasTc(const QStringList& l) { return s(l.join(QLatin1Char('|'))); }

// Keeps the text of each line and drops its style; the styles have their own test at the end.
std::string descricaoTc(ValoresTc valores)
{
    QStringList l;
    for (const curativo::LinhaDescricao& d : curativo::descricao(linhaTc(valores))) l << d.texto;
    return linhasTc(l);
}

TEST(TextoCurativo, AFullPrescriptionGivesItsLinesInOrder)
{
    // Codes are text and select a wording: TIPOSOLUCAO 2 prints 250ml, and the quantity " 3 " is
    // trimmed to "3 unid.". Some answers are here because of what they do not change:
    // CLOROREXIDINA is ticked yet has no line, and QUANTESPUMA 0 still prints as "Qtde:0".
    const auto linha = linhaTc({{"SLPROTOSAN", "S"},     {"SLSOROFISI", "S"},      {"TIPOSOLUCAO", "2"},    {"QUANTSOLUCAO", " 3 "},
                                {"CLOROREXIDINA", "S"},  {"GAZES", "5"},           {"QUANTGAZE", "2"},      {"PHMBAQUAGEL", "S"},
                                {"PHMBGAZE", "S"},       {"ACIDOGRAXOS", "S"},     {"ALGINATOS", "1"},      {"ALGINATOSTAMANHO", "2"},
                                {"QUANTANGINATO", "1"},  {"HIDROGEL", "1"},        {"FILMES", "2"},         {"QUANTFILME", "4"},
                                {"FILMESTAMANHO", "3"},  {"HIDROCOLOIDES", "1"},   {"HIDROCOLOIDESTAMANHO", "1"}, {"QUANTFILMEH", "2"},
                                {"ESPUMA", "3"},         {"ESPUMATAMANHO", "5"},   {"QUANTESPUMA", "0"},    {"ESPALLECAVITY", "S"},
                                {"TERAPIAPRESSAONEGATIVA", "2"}, {"TAMESPUMA1", "2"}, {"QUANTESPUMA1", "1"}, {"RESESPUMA1", "3"},
                                {"COBERTURA", "1"},      {"COBERTURATAMANHO", "1"}, {"QUANTPRATA", "2"},    {"TERAPIACOMPRESSIVA", "1"},
                                {"ATADURACREPOM", "3"},  {"QUANTGAZE2", "2"},      {"GAZEESTERIL", "10"},   {"ZOLBECMEDIO", "3"},
                                {"TEMPOTROCA", "2"},     {"OCAVALIANUTRI", "S"},   {"OCOUTROS", "N"},       {"OCOUTROSEDIT", "Repouso"},
                                {"OBSERVACAO", "Ferida limpa"}, {"PPERIOSTPASOST", "S"}, {"CLOREX1", "S"}});
    // The row is a hash without an order of its own, so the order checked here comes from
    // textoPrescricao alone. "Repouso" prints although OCOUTROS is "N", and it stands under the
    // heading because OCAVALIANUTRI is ticked. The literals are glued into one string, so each one
    // but the last must end with its bar.
    EXPECT_EQ(linhasTc(curativo::textoPrescricao(linha)),
              "Polihexanida e biguanida (PHMB)|"
              "Solução Fisiológica 0,9%, 250ml, 3 unid.|"
              "Gaze rayon com petrolato 7,6 x 7,6, quant. 2|"
              "PHMB Gel|"
              "AGE Óleo|"
              "Alginato de cálcio placa - Tamanho: 15 x 15-Qtde.:1|"
              "Hidrogel estéril|"
              "Película de poliuretano (estéril), quant. 4, 10x12|"
              "Carboximetilcelulose placa transparente- Tamanho: 9 x 14-Qtde:2|"
              "Espuma com borda adesiva-Tamanho: 12,5 x 12,5-Qtde:0|"
              "Espuma para cavidade|"
              "VAC Espuma com prata média, quant. 1, reservatório 1000ml|"
              "Hidrofibra com prata- Tamanho: 10 x 10 , quant. 2|"
              "Compressão inelástica|"
              "Atadura de Crepom 20x20, quant. 2|"
              "Gaze estéril 7,5 x 7,5 - Qtde.:10|"
              "Gaze algodoada média - Qtde.:3|"
              "Intervalo de Troca: a cada 3 dias|"
              "OUTRAS CONDUTAS|"
              "Solicito avaliação nutricional|"
              "Repouso|"
              "OBSERVAÇÕES|"
              "Ferida limpa");
}

// Each row holds only a few answers, to show which of them a line depends on. Zero counts as an
// answer: GAZES 0 picks a gauze and ZOLBECPEQUENO 0 prints "Qtde.:0". An absent one can shorten
// the line, as FILMES 1 without quantity or size, or remove it, as ALGINATOS 1 without a size.
TEST(TextoCurativo, EdgesOfThePrescription)
{
    const struct {
        // An initializer_list does not own its elements. They live as long as the array here
        // because the braces initialise it directly; cases copied into a container that outlives
        // the array would point at dead storage.
        ValoresTc valores;
        // Compared by content with a std::string, byte for byte, so the accents, blanks and
        // punctuation must match exactly.
        const char* esperado;
    } casos[] = {
        {{{"SLSOROFISI", "S"}, {"TIPOSOLUCAO", "2"}, {"QUANTSOLUCAO", " 3 "}}, "Solução Fisiológica 0,9%, 250ml, 3 unid."},
        {{{"SLSOROFISI", "S"}}, "Solução Fisiológica 0,9%"},
        // "Outros" without its words: no interval line; "A cada 2 dias" (code 6) has its own.
        {{{"TEMPOTROCA", "5"}, {"TEMPOTROCAOUTROS", ""}}, ""},
        {{{"TEMPOTROCA", "5"}, {"TEMPOTROCAOUTROS", "semanal"}}, "Intervalo de Troca: semanal"},
        {{{"TEMPOTROCA", "6"}}, "Intervalo de Troca: a cada 2 dias"},
        {{{"TEMPOTROCA", "1"}}, "Intervalo de Troca: diário"},
        // The other conduct's words print even unticked, without the heading then.
        {{{"OCOUTROS", "N"}, {"OCOUTROSEDIT", "Repouso"}}, "Repouso"},
        {{{"OCOUTROS", "S"}, {"OCOUTROSEDIT", "Repouso"}}, "OUTRAS CONDUTAS|Repouso"},
        {{{"OCOUTROS", "S"}}, ""},
        {{{"OCINDCULTFERIDA", "S"}, {"OCAVACIRURGERAL", "S"}}, "OUTRAS CONDUTAS|Indico cultura da ferida|Sugiro avaliação com Cirurgia Geral"},
        // The third non-adherent gauze is code 5; the strip of alginate has no size.
        {{{"GAZES", "0"}}, "Gaze rayon com AGE, tam. 7,5x7,5"},
        {{{"ALGINATOS", "2"}, {"ALGINATOSTAMANHO", "1"}, {"QUANTANGINATO", "3"}}, "Alginato de cálcio fita - 44cm/2g-Qtde.:3"},
        {{{"ALGINATOS", "1"}}, ""},
        // A quantity without its product says nothing.
        {{{"QUANTFILME", "2"}, {"FILMESTAMANHO", "1"}}, ""},
        {{{"HIDROCOLOIDES", "2"}, {"QUANTFILMEH", "1"}}, ""},
        {{{"COBERTURATAMANHO", "3"}, {"QUANTPRATA", "1"}}, ""},
        {{{"FILMES", "1"}}, "Película de poliuretano (não estéril)"},
        // The foam's line is worded by its size whatever its type.
        {{{"ESPUMA", "2"}, {"ESPUMATAMANHO", "9"}}, "Espuma com borda adesiva-Tamanho: 23x23,2"},
        {{{"TERAPIAPRESSAONEGATIVA", "1"}}, "VAC Espuma simples"},
        {{{"ATADURACREPOM", "1"}}, "Atadura de Crepom 10x10"},
        {{{"ZOLBECPEQUENO", "0"}}, "Gaze algodoada pequena - Qtde.:0"},
        {{{"OBSERVACAO", "Trocar com cuidado"}}, "OBSERVAÇÕES|Trocar com cuidado"},
        // Products without printed words.
        {{{"CLOROREXIDINA", "S"}, {"PHMBESPUMA1", "S"}, {"PPERIOSTSPRAY", "S"}, {"CLOREX2", "S"}}, ""},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every case that fails, each labelled
    // with its expected text.
    for (const auto& c : casos) EXPECT_EQ(linhasTc(curativo::textoPrescricao(linhaTc(c.valores))), c.esperado) << c.esperado;
}

// The lines on the kind of wound come before the heading of its aspect; measures, border, bed and
// exudate follow it. A ticked kind may need a second answer: TLCIRURGICA alone adds nothing, but
// with TIPOLESAO 2 it gives "Cirúrgica - Crônica".
TEST(TextoCurativo, DescriptionOfTheWound)
{
    // Lines follow the order of the description, not that of the answers: ASPOUTRO is listed
    // before ASPSEROSO, yet "Seroso" prints first. Text made only of blanks counts as empty, as
    // REGIAOOUTROS shows.
    const struct {
        ValoresTc valores;
        const char* esperado;
    } casos[] = {
        // The heading of the wound's aspect is written for every region.
        {{}, "CARACTERISTICAS DA LESÃO"},
        {{{"TLCIRURGICA", "S"}}, "CARACTERISTICAS DA LESÃO"},
        {{{"TLCIRURGICA", "S"}, {"TIPOLESAO", "2"}}, "Cirúrgica - Crônica|CARACTERISTICAS DA LESÃO"},
        {{{"TLTRAUMATICA", "S"}, {"TRAUMATICA", "3"}}, "Traumática, Contusa|CARACTERISTICAS DA LESÃO"},
        {{{"TLTRAUMATICA", "S"}, {"TIPOLESAO", "1"}, {"TRAUMATICA", "4"}}, "Traumática - Aguda, Corcontusa|CARACTERISTICAS DA LESÃO"},
        {{{"TLQUEIMADURA", "S"}, {"GRAU_QUEIMADURA", "2"}, {"ETIOLOGIA", "3"}},
         "Queimadura de segundo grau, etiologia química|CARACTERISTICAS DA LESÃO"},
        {{{"TLULCERAP", "S"}, {"TIPOLESAO", "2"}, {"ULCERAPRESSAO", "3"}},
         "Úlcera por pressão - Crônica|Categoria III - Tecido subcutânceo ou gordura|CARACTERISTICAS DA LESÃO"},
        {{{"TLULCERAP", "S"}, {"ULCERAPRESSAO", "5"}}, "Úlcera não estadiável|CARACTERISTICAS DA LESÃO"},
        {{{"REGIAOOUTROS", "  "}}, "CARACTERISTICAS DA LESÃO"},
        {{{"REGIAOOUTROS", "Mordida"}}, "Outros: Mordida|CARACTERISTICAS DA LESÃO"},
        {{{"COMPRIMENTO", "4"}}, "CARACTERISTICAS DA LESÃO|, Comprimento: 4"},
        {{{"LARGURA", "2"}, {"PROFUNDIDADE", "1"}}, "CARACTERISTICAS DA LESÃO|Largura: 2, Profundidade: 1"},
        {{{"TIPOBORDA", "I"}}, "CARACTERISTICAS DA LESÃO|Borda, irregular"},
        {{{"BORDAFIXA", "S"}, {"BORDAERITEMA", "S"}, {"TIPOBORDA", "R"}}, "CARACTERISTICAS DA LESÃO|Borda Aderida Eritema, regular"},
        {{{"COLORNEGRO", "S"}, {"COLORROSA", "S"}, {"HIPERGRANULACAO", "S"}},
         "CARACTERISTICAS DA LESÃO|Coloração do leito: Negro - Tecido necrótico;Tecido - hipergranulação;Tecido - rosa palida;"},
        {{{"ASPOUTRO", "S"}, {"ASPOUTROEDIT", "espesso"}, {"ASPSEROSO", "S"}},
         "CARACTERISTICAS DA LESÃO|Aspecto do exsudato: Seroso|Aspecto do exsudato:espesso"},
        {{{"CARGABAC", "3"}, {"QNTEXSUDATO", "2"}, {"DOR", "5"}, {"ODOR", "1"}},
         "CARACTERISTICAS DA LESÃO|Carga Bacteriana: Infectada|Quantidade do exsudato: Mínima|Dor: Insuportável|Odor: Ausente"},
        {{{"TLOSTOMIA", "S"}, {"TIPOLESAO", "1"}, {"OSTOMIA", "2"}, {"OSTNECRO", "S"}, {"PPERIOSTOUTROS", "S"}, {"PPERIOSTOUTROEDIT", "Cinta"}},
         "Estoma - Aguda|Colostomia|CARACTERÍSTICAS DA ESTOMA |Necrose|PRESCRIÇÃO DA ESTOMA|Outros: Cinta|CARACTERISTICAS DA LESÃO"},
    };
    for (const auto& c : casos) EXPECT_EQ(descricaoTc(c.valores), c.esperado) << c.esperado;
}

TEST(TextoCurativo, HeadingsOfTheDescriptionAreBold)
{
    // The smallest stoma row with both kinds of line: one ticked characteristic under its heading,
    // then the prescription heading, which appears with no product ticked, and the heading of the
    // wound's aspect.
    const auto l = curativo::descricao(linhaTc({{"TLOSTOMIA", "S"}, {"OSTSA", "S"}}));
    // Fatal on purpose, since the checks below index four lines and a shorter list would be read
    // past its end.
    ASSERT_EQ(l.size(), 4u);
    // The heading that opens the stoma's characteristics has a style of its own, apart from the
    // plain bold of the two later headings.
    EXPECT_EQ(l[0].estilo, curativo::LinhaDescricao::Estilo::NegritoAzul);
    EXPECT_EQ(l[1].estilo, curativo::LinhaDescricao::Estilo::Normal);
    EXPECT_EQ(l[2].estilo, curativo::LinhaDescricao::Estilo::Negrito);
    EXPECT_EQ(l[3].estilo, curativo::LinhaDescricao::Estilo::Negrito);
    const QString html = curativo::descricaoHtml(l);
    // The tags are part of the searched text, so the bold must enclose exactly this heading; on
    // failure the whole HTML is printed.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>PRESCRIÇÃO DA ESTOMA</b>"))) << s(html);
    EXPECT_TRUE(html.contains(QStringLiteral("Courier New"))) << s(html);
}

}  // namespace
