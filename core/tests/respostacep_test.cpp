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
        // Escapes are read as JSON: an accented letter written as \u00e3, a
        // quote inside the street's name, a slash and a backslash.
        {R"(meu_callback({"uf": "SP", "localidade": "S\u00e3o Paulo", "logradouro": "Rua \"Nova\" 2", "bairro": "Vila A\/B \\ C"});)",
         true, "SP", "São Paulo", "Vila A/B \\ C", "Rua \"Nova\" 2"},
        // A "uf" only inside a text, or an answer that is no JSON, knows nothing.
        {R"({"logradouro": "Rua \"uf\" 1"})", false, "", "", "", ""},
        {R"(meu_callback({"uf": "SP", "bairro": );)", false, "", "", "", ""},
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
