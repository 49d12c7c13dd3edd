#include <gtest/gtest.h>

#include "patients/BuscaPaciente.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// The statements of the name search: limit line, condition line and the
// bound text (typed text never reaches the statement itself).
struct BuscaCaso {
    const char* texto;
    bool parcial, fonetica, militar;
    const char* matricula;
    const char* limite;
    const char* condicao;
    const char* busca;
};

const BuscaCaso kBuscaCasos[] = {
    {"MARIA", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA)", "MARIA"},
    {"JOSE DA SILVA  ", true, false, false, "", "SELECT FIRST 200", "WHERE (P.A_NOME LIKE :BUSCA ESCAPE '\\')", "%JOSE%%DA%%SILVA%"},
    {"JOSE DA SILVA", true, true, false, "", "SELECT FIRST 200", "WHERE P.NOMEFONETICO LIKE :BUSCA", "%josedasiuva%"},
    {"JOSE DA SILVA", false, true, false, "", "SELECT FIRST 100", "WHERE P.NOMEFONETICO LIKE :BUSCA", "%josasiuva%"},
    {"52998224725", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_CPF = :BUSCA)", "52998224725"},
    // A CPF typed with its points and dash is searched by its digits.
    {"529.982.247-25", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_CPF = :BUSCA)", "52998224725"},
    {" 529 982 247 25 ", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_CPF = :BUSCA)", "52998224725"},
    {"529.982", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA)", "529.982"},
    {"%SILVA", false, false, false, "", "SELECT", "WHERE P.A_NOME LIKE :BUSCA", "%SILVA"},
    {"O'BRIEN", false, false, false, "", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA)", "O BRIEN"},
    {"100%_A B C D E", true, false, false, "", "SELECT FIRST 200", "WHERE (P.A_NOME LIKE :BUSCA ESCAPE '\\')", "%100\\%\\_A%%B%%C%%D E%"},
    {"MARIA", false, false, true, "123", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA) AND P.MATRICULA >= :MATRICULA", "MARIA"},
    {"%SOUZA", false, true, true, "", "SELECT FIRST 100", "WHERE P.NOMEFONETICO LIKE :BUSCA", "%sousa%"},
    {"123", false, false, true, "", "SELECT FIRST 100", "WHERE (P.A_NOME >= :BUSCA)", "123"},
};

TEST(BuscaPaciente, CondicoesDaBuscaPorNome)
{
    for (const auto& c : kBuscaCasos) {
        const auto r = pacbusca::porNome(QString::fromUtf8(c.texto), c.parcial, c.fonetica, c.militar, QString::fromUtf8(c.matricula));
        EXPECT_EQ(s(r.limite), c.limite) << c.texto;
        EXPECT_EQ(s(r.condicao), c.condicao) << c.texto;
        EXPECT_EQ(s(r.parametros.value("BUSCA").toString()), c.busca) << c.texto;
    }
}

TEST(BuscaPaciente, BotoesComparamOTextoSemBrancosFinais)
{
    EXPECT_EQ(s(pacbusca::porIdentidade("MG 1 ").parametros.value("BUSCA").toString()), "MG 1");
    EXPECT_EQ(s(pacbusca::porMatricula("ab1").parametros.value("BUSCA").toString()), "AB1");
    EXPECT_EQ(s(pacbusca::porMae("rita ").condicao), "WHERE (UPPER(P.MAE) = :BUSCA)");
    // One document: its rows are sorted, not read along the name index.
    EXPECT_EQ(s(pacbusca::porMae("rita").ordem), "ORDER BY P.A_NOME || ''");
    EXPECT_EQ(s(pacbusca::porNome("52998224725", false, false, false).ordem), "ORDER BY P.A_NOME || ''");
    EXPECT_EQ(s(pacbusca::porNome("MARIA", false, false, false).ordem), "ORDER BY P.A_NOME");
}

}  // namespace
