// The clean-up of a price table's services: (table kind, code, values) ->
// result worked out by hand, and the walk over a table from the current
// service, undone whole when a service cannot be saved.
#include <gtest/gtest.h>

#include <QtCore/QVariant>

#include "data/tests/DataFixture.h"
#include "sus/LimpezaServicos.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// The first six members are the input and the last four the expected result; padrao is the table
// kind handed to normaliza and is not part of the service.
struct CasoLimpeza {
    const char* padrao;
    const char* grupo;
    const char* codigo;
    const char* tipo;
    const char* grau;
    const char* dhe;
    // expected
    const char* tipoFinal;
    const char* grauFinal;
    const char* dheFinal;
    int ordemSus;   // -1: not set
};

// Flattens the compared fields into one string, so a failure shows them all together: the first
// case gives "0040808033 M//N/-1". An order that is not set prints as -1, so -1 cannot serve as a
// real order.
std::string limpo(const limpeza::Servico& r)
{
    return s(QStringLiteral("%1%2 %3/%4/%5/%6").arg(r.grupo, r.codAmb, r.tipo, r.grau, r.dhe).arg(r.ordemSus ? *r.ordemSus : -1));
}

}  // namespace

TEST(LimpezaServicos, TypeDegreeDheAndSusOrderByTableKind)
{
    // Where two rules could apply, the expected values fix which one wins, so changing the order
    // of rules in normaliza shows up here. The kind 8 cases cover orders 1 to 9 once each; order
    // 10 is checked with the companion's daily stay below.
    const CasoLimpeza casos[] = {
        // Fee classification tables.
        {"T", "00", "40808033", "", "", "", "M", "", "N", -1},
        {"T", "00", "40800000", "", "", "", "R", "", "N", -1},
        {"T", "00", "10101012", "", "", "", "B", "12", "", -1},
        {"5", "00", "20000001", "", "", "", "V", "12", "", -1},     // no degree in the list: the V adjustment gives 12
        {"6", "00", "30101018", "", "", "", "C", "", "S", -1},      // the first row that holds it wins over 30000000-39999999
        {"9", "00", "35000000", "", "05", "", "H", "00", "S", -1},
        {"9", "00", "10104011", "", "", "", "V", "13", "", -1},     // the two V codes keep their 13
        {"T", "00", "50000000", "X", "07", "", "X", "07", "", -1},  // no row: nothing changes
        // Any other kind: only the degree adjustment, then DHE of H.
        {"1", "00", "12345678", "H", "07", "", "H", "00", "S", -1},
        {"1", "00", "10103023", "H", "10", "N", "H", "10", "N", -1},
        {"1", "00", "12345678", "V", "", "", "V", "12", "", -1},
        // SUS tables: ranges from group 02 on, then the 04 and 07 overrides, and the order.
        {"8", "02", "05010016", "", "", "", "U", "", "", 8},
        {"8", "04", "01010012", "", "", "", "C", "", "", 5},
        {"8", "04", "03010012", "", "", "", "C", "", "", 1},
        {"8", "07", "01010013", "", "", "", "T", "", "", 3},
        {"8", "01", "02010015", "", "", "", "", "", "", 9},         // group 01: no range rule
        {"8", "03", "01010072", "H", "", "", "H", "", "S", 6},
        {"8", "03", "03010012", "", "", "", "", "", "", 7},
        {"8", "05", "06010010", "", "", "", "Q", "", "", 2},
        {"8", "06", "04010012", "", "", "", "R", "", "", 4},
    };
    for (const CasoLimpeza& c : casos) {
        limpeza::Servico sv;
        sv.grupo = QLatin1String(c.grupo);
        sv.codAmb = QLatin1String(c.codigo);
        sv.tipo = QLatin1String(c.tipo);
        sv.grau = QLatin1String(c.grau);
        sv.dhe = QLatin1String(c.dhe);
        // The name is not compared here, because limpo leaves it out; its clean-up has its own
        // test.
        sv.nome = QStringLiteral("X");
        // The 2 is the number of decimals for the values, and the empty last argument means that
        // no register lookup is supplied.
        limpeza::normaliza(sv, QLatin1String(c.padrao), 2, {});
        limpeza::Servico esperado;
        // Group and code are copied unchanged, so the comparison also requires normaliza to leave
        // codes of full length as they are.
        esperado.grupo = QLatin1String(c.grupo);
        esperado.codAmb = QLatin1String(c.codigo);
        esperado.tipo = QLatin1String(c.tipoFinal);
        esperado.grau = QLatin1String(c.grauFinal);
        esperado.dhe = QLatin1String(c.dheFinal);
        // For -1 the order stays unset, as it must in the result for tables that are not of kind
        // 8.
        if (c.ordemSus >= 0) esperado.ordemSus = c.ordemSus;
        EXPECT_EQ(limpo(sv), limpo(esperado)) << c.padrao << " " << c.grupo << c.codigo;
    }
}

TEST(LimpezaServicos, CodesNamesValuesAndRegisterKind)
{
    limpeza::Servico a;
    // Short codes are padded with zeros on the left, the group to two digits and the code to
    // eight; the empty codInss is then built from both, giving 0400001234.
    a.grupo = QStringLiteral("4");
    a.codAmb = QStringLiteral("1234");
    a.nome = QStringLiteral("ação  de  teste\n");
    a.ch = 12.5;
    a.co = 13.5;
    a.filme = 1.23456;
    // With 0 decimals 12.5 and 13.5 both go to the even neighbour, 12 and 14. The film quantity
    // ignores that setting and keeps four decimals, 1.23456 becoming 1.2346.
    limpeza::normaliza(a, QStringLiteral("1"), 0, {});
    EXPECT_EQ(s(a.grupo + QLatin1Char('|') + a.codAmb + QLatin1Char('|') + a.codInss), "04|00001234|0400001234");
    EXPECT_EQ(s(a.nome), "ACAO DE  TESTE");   // the first run of two blanks only
    // An empty summary and nickname are filled from the name after its clean-up, not from the text
    // as typed.
    EXPECT_EQ(s(a.resumo), "ACAO DE  TESTE");
    EXPECT_EQ(s(a.apelido), "ACAO DE  TESTE");
    EXPECT_EQ(a.ch, 12.0);   // ties to even
    EXPECT_EQ(a.co, 14.0);
    EXPECT_DOUBLE_EQ(a.filme, 1.2346);

    limpeza::Servico b;
    // Of three blanks two remain, since one pair is replaced by one blank, once. The nickname and
    // codInss already filled in must survive, and the empty group becomes 00.
    b.nome = QStringLiteral("A   B");
    b.apelido = QStringLiteral("JA TEM");
    b.codInss = QStringLiteral("99");
    limpeza::normaliza(b, QStringLiteral("1"), 2, {});
    EXPECT_EQ(s(b.grupo), "00");
    EXPECT_EQ(s(b.nome), "A  B");
    EXPECT_EQ(s(b.apelido), "JA TEM");
    EXPECT_EQ(s(b.codInss), "99");

    // The daily stay of a companion: SP joins SADT.
    limpeza::Servico d;
    d.grupo = QStringLiteral("08");
    d.codAmb = QStringLiteral("02010016");
    d.sadt = 10;
    d.sp = 5;
    // CO is dropped rather than added: SADT becomes 10 + 5 = 15, not 18, and both SP and CO end at
    // 0.
    d.co = 3;
    limpeza::normaliza(d, QStringLiteral("8"), 2, {});
    EXPECT_EQ(s(QStringLiteral("%1|%2|%3|%4|%5").arg(d.sadt).arg(d.sp).arg(d.co).arg(d.tipo).arg(*d.ordemSus)), "15|0|0|D|10");

    // Register kind of a SUS procedure in the competence.
    const std::pair<const char*, const char*> registros[] = {{"01", "C"}, {"02", "I"}, {"06", "P"}, {"07", "P"}, {"03", "A"}, {"", "A"}};
    for (const auto& [tipo, bpa] : registros) {
        limpeza::Servico r;
        r.grupo = QStringLiteral("03");
        r.codAmb = QStringLiteral("01010072");
        QString pedido;
        // The lookup stands in for the database: it records the code it was asked for, so the test
        // can check that group and code arrive joined as ten digits, and returns the type of the
        // case.
        limpeza::normaliza(r, QStringLiteral("8"), 2, [&pedido, t = QString::fromLatin1(tipo)](const QString& c) {
            pedido = c;
            return t;
        });
        EXPECT_EQ(s(r.bpa), bpa) << tipo;
        EXPECT_EQ(s(pedido), "0301010072");
    }

    // One digit from 0 to 4 is accepted: 5 is just past the limit, and 22 fails although each of
    // its digits would pass.
    for (const char* ruim : {"5", "a", "", "22", "-1"}) EXPECT_FALSE(limpeza::casasDecimais(QLatin1String(ruim))) << ruim;
    EXPECT_EQ(limpeza::casasDecimais(QStringLiteral("0")), 0);
    EXPECT_EQ(limpeza::casasDecimais(QStringLiteral("4")), 4);
    // Year first is the form in which the register rows of the walk test store COMPETENCIA.
    EXPECT_EQ(s(limpeza::competenciaAAAAMM(QStringLiteral("03/2026"))), "202603");
    limpeza::Servico x;
    x.grupo = QStringLiteral("X");
    // A group that is not a number throws instead of being padded; the undo test below uses such a
    // group to stop the walk.
    EXPECT_THROW(limpeza::normaliza(x, QStringLiteral("8"), 2, {}), std::invalid_argument);
}

namespace {

class LimpezaTabela : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // PADRAO '8' makes the walk apply the SUS rules to the services of table 90.
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (90, 'SUS LIMPEZA', '8')");
        const char* linhas[] = {
            "9001, '02', '02010015', 'hemograma', 10.5",
            "9002, '03', '01010072', 'consulta', 20.25",
            "9003, '04', '01010012', 'cirurgia  geral', 30",
            "9004, '08', '02010016', 'diária', 0",
        };
        for (const char* l : linhas)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, CH, TABELA) VALUES (%1, 90)").arg(QLatin1String(l)));
        executa("UPDATE SERVICOS SET SADT = 10, SP = 5 WHERE CODIGOSERV = 9004");
        // Type 02 goes in before 01 on purpose: taking the first row inserted would give I, while
        // the lowest type gives C.
        executa("INSERT INTO RL_PROCEDIMENTO_REGISTRO (PROCEDIMENTO, TIPO, COMPETENCIA) VALUES ('0301010072', '02', '202603')");
        executa("INSERT INTO RL_PROCEDIMENTO_REGISTRO (PROCEDIMENTO, TIPO, COMPETENCIA) VALUES ('0301010072', '01', '202603')");
        executa("INSERT INTO RL_PROCEDIMENTO_REGISTRO (PROCEDIMENTO, TIPO, COMPETENCIA) VALUES ('0401010012', '03', '202602')");
    }
    // Joining with a null gives null in SQL, so the nullable columns get a marker, '-' or -1, that
    // also shows they were never set. The cast fixes CH at two decimals.
    std::string linha(int chave)
    {
        return s(valor("SELECT A_NOME || '|' || COALESCE(A_TIPO, '-') || '|' || COALESCE(BPA, '-') || '|' || COALESCE(ORDEMSUS, -1) || '|' || "
                       "CAST(CH AS NUMERIC(15,2)) FROM SERVICOS WHERE CODIGOSERV = :P0",
                       {chave})
                     .toString());
    }
};

}  // namespace

TEST_F(LimpezaTabela, TheWalkStartsAtTheCurrentServiceAndTheLowestRegisterWins)
{
    // The 3 returned counts services 9002, 9003 and 9004. The namespace must be written out,
    // because the fixture has its own executa for SQL statements.
    EXPECT_EQ(limpeza::executa(*sgbd->TransFatura, 90, 9002, 1, QStringLiteral("03/2026")), 3);
    EXPECT_EQ(linha(9001), "hemograma|-|-|-1|10.50");   // above the current one: untouched
    EXPECT_EQ(linha(9002), "CONSULTA|-|C|6|20.20");     // 01 and 02 in March: 01; 20,25 to one decimal, tie to even
    EXPECT_EQ(linha(9003), "CIRURGIA GERAL|C|A|5|30.00");   // its register is of February
    EXPECT_EQ(s(valor("SELECT SADT || '|' || SP || '|' || A_TIPO FROM SERVICOS WHERE CODIGOSERV = 9004").toString()), "15.00|0.00|D");
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT A_CODINSS FROM SERVICOS WHERE CODIGOSERV = 9003")).toString(), QStringLiteral("0401010012"));
}

TEST_F(LimpezaTabela, AServiceThatCannotBeSavedUndoesTheWholeWalk)
{
    // The bad group sits on the third service, so 9001 and 9002 come before it in the walk and
    // their changes must be undone too.
    executa("UPDATE SERVICOS SET GRUPOSUS = 'X4' WHERE CODIGOSERV = 9003");
    EXPECT_ANY_THROW(limpeza::executa(*sgbd->TransFatura, 90, 9001, 2, QStringLiteral("03/2026")));
    // The lower-case names, the missing types and the unrounded 20.25 show that nothing of the
    // walk remains.
    EXPECT_EQ(linha(9001), "hemograma|-|-|-1|10.50");
    EXPECT_EQ(linha(9002), "consulta|-|-|-1|20.25");
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE CODIGOSERV = 9001")).toString(), QStringLiteral("hemograma"));
}
