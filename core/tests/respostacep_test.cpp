#include <gtest/gtest.h>

#include <QtCore/QByteArray>

#include "core/RespostaCep.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

TEST(RespostaCep, OEnderecoDaRespostaDoServicoOuNenhum)
{
    const struct {
        const char* corpo;
        bool achado;
        const char *uf, *localidade, *bairro, *logradouro;
    } casos[] = {
        {R"(meu_callback({"cep": "01001-000", "logradouro": "Praça da Sé", "bairro": "Sé", "localidade": "São Paulo", "uf": "SP"});)", true, "SP",
         "São Paulo", "Sé", "Praça da Sé"},
        // Keys in another order and spacing; a key missing reads empty.
        {"{\"uf\":\"MG\" ,\n \"localidade\" :  \"Belo Horizonte\"}", true, "MG", "Belo Horizonte", "", ""},
        // The service's answer for a code it does not know names no state.
        {R"(meu_callback({"erro": true});)", false, "", "", "", ""},
        {"", false, "", "", "", ""},
        // A state named with no text (null) is known but empty.
        {R"({"uf": null, "bairro": "Centro"})", true, "", "", "Centro", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.corpo);
        const core::EnderecoCep e = core::LeRespostaCep(QByteArray(c.corpo));
        EXPECT_EQ(e.achado, c.achado);
        EXPECT_EQ(s(e.uf), c.uf);
        EXPECT_EQ(s(e.localidade), c.localidade);
        EXPECT_EQ(s(e.bairro), c.bairro);
        EXPECT_EQ(s(e.logradouro), c.logradouro);
    }
}

}  // namespace
