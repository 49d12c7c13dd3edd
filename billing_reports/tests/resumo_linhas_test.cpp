// The procedure lines and totals of the hospitalisation summary guide.
#include <gtest/gtest.h>

#include <vector>

#include "billing_reports/ResumoInternacaoLinhas.h"

using resumo::Condensacao;
using resumo::ItemProc;
using resumo::Linha;
using resumo::Regras;

namespace {

// Gives each row the same two specialities and quantity 1 unless told otherwise, so rows of one
// test differ only in what that test sets by hand.
ItemProc resumoItem(const char* codigo, int medico, double valor, double quantidade = 1, const char* tipo = "E")
{
    ItemProc i;
    i.codigo = QLatin1String(codigo);
    i.medico = medico;
    i.valor = valor;
    i.quantidade = quantidade;
    i.tipo = QLatin1String(tipo);
    i.espRegistrada = QStringLiteral("0001");
    i.espCobrada = QStringLiteral("0001");
    return i;
}

// "ultima:quantidade:valor" of each visible line.
std::vector<std::string> resumoLinhas(const std::vector<ItemProc>& itens, const Regras& r)
{
    std::vector<std::string> s;
    // The cents are cut, not rounded, by int(): an expected value has to be one whose product with
    // 100 is exact, as 10 gives 1000, while 0.29 would come out as 28. Hidden lines are left out,
    // so a test that needs them calls resumo::linhas itself.
    for (const Linha& l : resumo::linhas(itens, r))
        if (l.visivel) s.push_back(std::to_string(l.ultima) + ":" + std::to_string(int(l.quantidade)) + ":" + std::to_string(int(l.valor * 100)));
    return s;
}

// Rows are named by their position in the input. With no condensation set, each of the four rows
// stays a line of its own; joined, the first three become "2:3:3000": last row 2, quantity 1+1+1,
// value 10+10+10 in cents.
TEST(ResumoLinhas, CondensationJoinsLikeRowsOnTheirLastRow)
{
    // Three rows of one code and unit value by two professionals.
    const std::vector<ItemProc> tres{resumoItem("40301010", 1, 10), resumoItem("40301010", 2, 10), resumoItem("40301010", 2, 10),
                                     resumoItem("40302020", 2, 5)};
    Regras r;
    EXPECT_EQ(resumoLinhas(tres, r), (std::vector<std::string>{"0:1:1000", "1:1:1000", "2:1:1000", "3:1:500"}));
    r.condensacao = Condensacao::Tudo;
    EXPECT_EQ(resumoLinhas(tres, r), (std::vector<std::string>{"2:3:3000", "3:1:500"}));
    // Item condensation: the professional counts only for fee and visit rows.
    r.condensacao = Condensacao::Itens;
    EXPECT_EQ(resumoLinhas(tres, r), (std::vector<std::string>{"2:3:3000", "3:1:500"}));
    std::vector<ItemProc> honorarios = tres;
    // As fee rows the same data splits by professional: row 0 belongs to professional 1, rows 1
    // and 2 to professional 2, hence one line of 10 and one of 20.
    for (ItemProc& i : honorarios) i.tipo = QStringLiteral("H");
    r.nomeProfissional = true;
    EXPECT_EQ(resumoLinhas(honorarios, r), (std::vector<std::string>{"0:1:1000", "2:2:2000", "3:1:500"}));
    // A row charged by the professional adds its quantity, not its value.
    std::vector<ItemProc> h = tres;
    // The middle row still counts in the quantity of 3, but its unit value is 0, so the line is
    // worth 10+0+10 = 20.
    h[1].cobrar = QStringLiteral("H");
    r.nomeProfissional = false;
    EXPECT_EQ(resumoLinhas(h, r), (std::vector<std::string>{"2:3:2000", "3:1:500"}));
    EXPECT_EQ(resumo::unitarioLinha(h[1], false), 0.0);
}

TEST(ResumoLinhas, KeysThatKeepRowsApart)
{
    // One pair of rows per case: segundo is set beside a plain row of unit value 10.12, and linhas
    // is the count expected, 1 when the two join and 2 when something in the key differs.
    struct Caso {
        const char* nome;
        ItemProc segundo;
        Regras regras;
        size_t linhas;
    };
    // 20.25 / 2 is exactly 10.125 in binary, so this is a true tie. Rounding half up would give
    // 10.13 and split the pair.
    ItemProc meioCentavo = resumoItem("40301010", 1, 20.25, 2);   // 10,125 rounds to 10,12
    ItemProc outroUnitario = resumoItem("40301010", 1, 10.375);   // 10,38
    ItemProc fisio = resumoItem("40301010", 1, 10.12, 1, "S");
    ItemProc dhe = resumoItem("40301010", 1, 10.12);
    dhe.dhe = QStringLiteral("S");
    ItemProc outraEsp = resumoItem("40301010", 1, 10.12);
    outraEsp.espCobrada = QStringLiteral("0002");
    Regras itens;
    itens.condensacao = Condensacao::Itens;
    Regras semFisio = itens;
    // Differs from itens in this flag alone, so the two physiotherapy cases show that the flag is
    // what separates the rows.
    semFisio.naoCondensaFisioterapia = true;
    Regras unimed = itens;
    unimed.tipoConvenio = 3;
    const Caso casos[] = {
        {"a tie rounds to the even cent", meioCentavo, itens, 1},
        {"10,375 is not 10,12", outroUnitario, itens, 2},
        {"special hours", dhe, itens, 2},
        {"another charged speciality", outraEsp, itens, 2},
        {"physiotherapy apart for the insurer", fisio, semFisio, 2},
        {"physiotherapy joins otherwise", fisio, itens, 1},
    };
    for (const Caso& c : casos) {
        ItemProc primeiro = resumoItem("40301010", 1, 10.12);
        // The first row takes the type of the second, otherwise the physiotherapy pair could split
        // on type and prove nothing about the flag.
        primeiro.tipo = c.segundo.tipo;
        EXPECT_EQ(resumoLinhas({primeiro, c.segundo}, c.regras).size(), c.linhas) << c.nome;
    }
    // Tomography and ultrasound of a cooperative insurer print one row per line.
    EXPECT_EQ(resumoLinhas({resumoItem("34010017", 1, 5), resumoItem("34010017", 1, 5)}, unimed).size(), 2u);
    // The same two rows under rules without tipoConvenio 3 do join, so the separation above comes
    // from the insurer type and not from the code alone.
    EXPECT_EQ(resumoLinhas({resumoItem("34010017", 1, 5), resumoItem("34010017", 1, 5)}, itens).size(), 1u);
    // Visits of two professionals with different specialities never share a line.
    ItemProc v1 = resumoItem("10102019", 1, 80, 1, "H"), v2 = resumoItem("10102019", 2, 80, 1, "H");
    // Both speciality fields change, so v1 and v2 differ in professional and in speciality. Even
    // Tudo, the widest condensation, has to keep them on two lines.
    v2.espRegistrada = v2.espCobrada = QStringLiteral("0002");
    Regras tudo;
    tudo.condensacao = Condensacao::Tudo;
    EXPECT_EQ(resumoLinhas({v1, v2}, tudo).size(), 2u);
    EXPECT_EQ(resumoLinhas({v1, v2}, itens).size(), 2u);
}

TEST(ResumoLinhas, ItemCondensationNeedsTheSpeciality)
{
    // Professional 7 sits on the second row, so the number carried by the exception shows which
    // row lacked its speciality.
    ItemProc sem = resumoItem("40301010", 7, 10);
    sem.espCobrada.clear();
    sem.espRegistrada.clear();
    Regras r;
    r.condensacao = Condensacao::Itens;
    try {
        resumo::linhas({resumoItem("40301010", 1, 10), sem}, r);
        FAIL() << "no error";
    } catch (const resumo::SemEspecialidade& e) {
        EXPECT_EQ(e.medico, 7);
    }
    // Tudo accepts the blank speciality: these type "E" rows join into one line although
    // professional and speciality differ.
    r.condensacao = Condensacao::Tudo;
    EXPECT_EQ(resumo::linhas({resumoItem("40301010", 1, 10), sem}, r).size(), 1u);
}

TEST(ResumoLinhas, HiddenLinesAndPackageMode)
{
    // The surviving lines keep their input positions 2 and 3, so hiding a row must not renumber
    // the others.
    std::vector<ItemProc> itens{resumoItem("60000001", 1, 150, 1, "D"), resumoItem("60000002", 1, 40, 1, "T"),
                                resumoItem("10101012", 1, 80, 1, "H"),  resumoItem("00000009", 1, 30, 1, "B"),
                                resumoItem("40301010", 1, 12, 1, "E")};
    itens[4].pacote1 = QStringLiteral("D");
    Regras r;
    // Rates and daily rates never print; a row marked "D" of the package does not either.
    EXPECT_EQ(resumoLinhas(itens, r), (std::vector<std::string>{"2:1:8000", "3:1:3000"}));
    // Unticking "H" also removes the type "B" row, which is why nothing at all is left.
    r.desmarcadas = QStringLiteral("H");
    EXPECT_TRUE(resumoLinhas(itens, r).empty());

    // Package mode: only the package's rows, at their reduced value.
    Regras p;
    p.pacote = true;
    // 100 at a porte of "70%" gives 70, shown as 7000 cents. The second row has no package mark
    // and drops out.
    ItemProc reduzido = resumoItem("31000001", 1, 100, 1, "C");
    reduzido.pacote1 = QStringLiteral("S");
    reduzido.porte = QStringLiteral("70%");
    EXPECT_EQ(resumoLinhas({reduzido, resumoItem("31000002", 1, 50, 1, "C")}, p), (std::vector<std::string>{"0:1:7000"}));
    EXPECT_DOUBLE_EQ(resumo::unitarioLinha(reduzido, true), 70.0);
}

TEST(ResumoLinhas, TotalsByCategory)
{
    std::vector<ItemProc> itens{resumoItem("60000001", 1, 150, 1, "D"), resumoItem("60000002", 1, 40, 1, "T"),
                                resumoItem("10101012", 1, 80, 1, "H"),  resumoItem("10101012", 1, 90, 1, "H"),
                                resumoItem("40301010", 1, 12.5, 1, "E"), resumoItem("50000001", 1, 9, 1, "G"),
                                resumoItem("50000002", 1, 3, 1, "A")};
    // The 90 charged by the professional stays out of the total: procedures are 80 + 12.5 = 92.5.
    // Rates take type "A" along with "T", 40 + 3 = 43.
    itens[3].cobrar = QStringLiteral("H");
    const std::vector<resumo::ItemMat> mats{{QStringLiteral("72140011"), 7.5}, {QStringLiteral("72000008"), 4000}};
    Regras r;
    resumo::Totais t = resumo::totais(itens, mats, r);
    EXPECT_DOUBLE_EQ(t.procedimentos, 92.5);
    EXPECT_DOUBLE_EQ(t.diarias, 150);
    EXPECT_DOUBLE_EQ(t.taxas, 43);
    EXPECT_DOUBLE_EQ(t.gases, 9);
    EXPECT_DOUBLE_EQ(t.medicamentos, 7.5);
    EXPECT_DOUBLE_EQ(t.materiais, 4000);
    // 92.5 + 150 + 43 + 9 + 7.5 + 4000, so each category enters the grand total once.
    EXPECT_DOUBLE_EQ(t.geral(), 4302);
    // An unchecked class counts nothing.
    r.desmarcadas = QStringLiteral("E");
    EXPECT_DOUBLE_EQ(resumo::totais(itens, mats, r).procedimentos, 80);

    // Nebulisation counts among the gases only while its class is ticked,
    // whatever happens to the rates' class.
    const std::vector<ItemProc> neb{resumoItem("50000003", 1, 6, 1, "N"), resumoItem("60000002", 1, 40, 1, "T")};
    // Each pair of expected values belongs to one set of unticked letters. With "T" alone the
    // rates fall to 0 while the gases keep their 6, and "NT" clears both.
    const struct {
        const char* desmarcadas;
        double gases, taxas;
    } casos[] = {{"", 6, 40}, {"T", 6, 0}, {"N", 0, 40}, {"NT", 0, 0}};
    for (const auto& c : casos) {
        r.desmarcadas = QLatin1String(c.desmarcadas);
        const resumo::Totais tn = resumo::totais(neb, {}, r);
        EXPECT_DOUBLE_EQ(tn.gases, c.gases) << c.desmarcadas;
        EXPECT_DOUBLE_EQ(tn.taxas, c.taxas) << c.desmarcadas;
    }
}

}  // namespace
