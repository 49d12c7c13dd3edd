#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

class DataSetsDiversos : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (905, 'SEM PROF', 'SEM PROF', 'S', NULL)");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (906, 'COM PROF', 'COM PROF', 'S', 907)");
        executa("INSERT INTO FRASESPROF (PROFISSIONAL, NOME, FRASE) VALUES (0, 'TODOS', 'BOM DIA')");
        executa("INSERT INTO FRASESPROF (PROFISSIONAL, NOME, FRASE) VALUES (907, 'MINHA', 'RETORNO EM 7 DIAS')");
        executa("INSERT INTO FRASESPROF (PROFISSIONAL, NOME, FRASE) VALUES (908, 'OUTRO', 'NAO ME VEJA')");
    }
    void loga(int codigo)
    {
        dados->Vendedor->close();
        dados->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        dados->Vendedor->open();
    }
    QStringList frases()
    {
        QStringList r;
        db::DataSet* f = dados->Frases;
        f->close();
        f->open();
        for (f->first(); !f->eof(); f->next()) r << f->fieldByName("NOME")->asString();
        return r;
    }
};

TEST_F(DataSetsDiversos, PhrasesAreTheProfessionalsOwnAndTheSharedOnes)
{
    ScriptedMessages msgs;
    loga(906);
    EXPECT_EQ(frases(), (QStringList{"TODOS", "MINHA"}));
    dados->Frases->append();
    EXPECT_EQ(dados->Frases->fieldByName("PROFISSIONAL")->asInteger(), 907);
    EXPECT_EQ(dados->Frases->fieldByName("USER1")->asInteger(), 906);
    EXPECT_FALSE(dados->Frases->fieldByName("DATA1")->isNull());
    dados->Frases->cancel();

    // A user without a professional writes shared phrases, seen by everyone.
    loga(905);
    EXPECT_EQ(frases(), (QStringList{"TODOS"}));
    dados->Frases->append();
    dados->Frases->fieldByName("NOME")->setValue("NOVA");
    dados->Frases->fieldByName("FRASE")->setValue("SEM ALTERACOES");
    dados->Frases->post();
    EXPECT_EQ(valorGravado("SELECT PROFISSIONAL FROM FRASESPROF WHERE NOME = 'NOVA'").toInt(), 0);
    loga(906);
    EXPECT_EQ(frases(), (QStringList{"TODOS", "MINHA", "NOVA"}));
    dados->Frases->last();
    dados->Frases->edit();
    EXPECT_EQ(dados->Frases->fieldByName("USER2")->asInteger(), 906);
    EXPECT_FALSE(dados->Frases->fieldByName("DATA2")->isNull());
}

TEST_F(DataSetsDiversos, NewPriceRowsTakeTheirParentBeforeAnythingIsTyped)
{
    ScriptedMessages msgs;
    loga(905);
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (912, 'DOZE')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (910, 'DIPIRONA 500MG')");
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, INDICE) VALUES (910, 912, 1.5, 1)");
    dados->Convenio->open();
    ASSERT_TRUE(dados->Convenio->locate("CONVENIO", {912}));
    dados->PrecoM->open();
    EXPECT_EQ(s(dados->PrecoM->fieldByName("NomeMatMed")->asString()), "DIPIRONA 500MG");
    dados->PrecoM->append();
    EXPECT_EQ(dados->PrecoM->fieldByName("CONVENIO")->asInteger(), 912);
    dados->PrecoM->cancel();

    dados->MatMed->setParam("W_CODIGOMM", 910);
    dados->MatMed->open();
    dados->MMPreco->setParam("CODIGOMM", 910);
    dados->MMPreco->open();
    dados->MMPreco->append();
    EXPECT_EQ(dados->MMPreco->fieldByName("CODIGOMM")->asInteger(), 910);
    EXPECT_EQ(dados->MMPreco->fieldByName("CODIGO")->asInteger(), 905);
}

TEST_F(DataSetsDiversos, DiagnosesOfTheAttendanceNameTheirOwnCodeAndTheCatalogues)
{
    ScriptedMessages msgs;
    dados->CPS5->setParam("CODIGOCPS", 0);
    dados->CPS5->open();
    EXPECT_NE(dados->CPS5->findField("CID10"), nullptr);
    EXPECT_NE(dados->CPS5->findField("CID101"), nullptr);
    dados->IBDataSet1IBDataSet->open();
    EXPECT_EQ(s(dados->IBDataSet1IBDataSet->fieldByName("A_CODAMB1")->label()), "Código AMB");
    EXPECT_EQ(s(dados->IBDataSet1IBDataSet->fieldByName("A_CODAMB2")->label()), "Apelido");
}

}  // namespace
