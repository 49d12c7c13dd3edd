/*
 * Checks what the shared data sets do by themselves when a row is opened, added or edited: which
 * phrases a user sees, which owner, author and time fields are filled, and which columns and
 * labels exist. User 905 has no professional and user 906 has professional 907; loga makes one of
 * them current, and the defaults follow from that row. A parent data set must likewise be on the
 * right row before append is called on its child.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include "data/DadosConvenios.h"
#include "data/DadosMatMed.h"
#include "data/DadosProntuario.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"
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
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        DadosUsuarios()->Vendedor->open();
    }
    QStringList frases()
    {
        QStringList r;
        db::DataSet* f = DadosProntuario()->Frases;
        // Reopened on every call, otherwise the rows chosen for the user before would still be
        // there after loga.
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
    // append alone fills the owner from the user's professional (907), the author with the user's
    // code (906) and the time; cancel then drops the row unsaved.
    DadosProntuario()->Frases->append();
    EXPECT_EQ(DadosProntuario()->Frases->fieldByName("PROFISSIONAL")->asInteger(), 907);
    EXPECT_EQ(DadosProntuario()->Frases->fieldByName("USER1")->asInteger(), 906);
    EXPECT_FALSE(DadosProntuario()->Frases->fieldByName("DATA1")->isNull());
    DadosProntuario()->Frases->cancel();

    // A user without a professional writes shared phrases, seen by everyone.
    loga(905);
    EXPECT_EQ(frases(), (QStringList{"TODOS"}));
    DadosProntuario()->Frases->append();
    DadosProntuario()->Frases->fieldByName("NOME")->setValue("NOVA");
    DadosProntuario()->Frases->fieldByName("FRASE")->setValue("SEM ALTERACOES");
    DadosProntuario()->Frases->post();
    EXPECT_EQ(valorGravado("SELECT PROFISSIONAL FROM FRASESPROF WHERE NOME = 'NOVA'").toInt(), 0);
    loga(906);
    EXPECT_EQ(frases(), (QStringList{"TODOS", "MINHA", "NOVA"}));
    // NOVA is the last row in the order expected above. edit fills USER2 and DATA2, apart from the
    // USER1 and DATA1 pair that append fills.
    DadosProntuario()->Frases->last();
    DadosProntuario()->Frases->edit();
    EXPECT_EQ(DadosProntuario()->Frases->fieldByName("USER2")->asInteger(), 906);
    EXPECT_FALSE(DadosProntuario()->Frases->fieldByName("DATA2")->isNull());
}

TEST_F(DataSetsDiversos, NewPriceRowsTakeTheirParentBeforeAnythingIsTyped)
{
    ScriptedMessages msgs;
    loga(905);
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (912, 'DOZE')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (910, 'DIPIRONA 500MG')");
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, INDICE) VALUES (910, 912, 1.5, 1)");
    DadosConvenios()->Convenio->open();
    ASSERT_TRUE(DadosConvenios()->Convenio->locate("CONVENIO", {912}));
    DadosTabelas()->PrecoM->open();
    EXPECT_EQ(s(DadosTabelas()->PrecoM->fieldByName("NomeMatMed")->asString()), "DIPIRONA 500MG");
    DadosTabelas()->PrecoM->append();
    EXPECT_EQ(DadosTabelas()->PrecoM->fieldByName("CONVENIO")->asInteger(), 912);
    DadosTabelas()->PrecoM->cancel();

    DadosMatMed()->MatMed->setParam("W_CODIGOMM", 910);
    DadosMatMed()->MatMed->open();
    DadosMatMed()->MMPreco->setParam("CODIGOMM", 910);
    DadosMatMed()->MMPreco->open();
    DadosMatMed()->MMPreco->append();
    EXPECT_EQ(DadosMatMed()->MMPreco->fieldByName("CODIGOMM")->asInteger(), 910);
    // CODIGO is the logged user's code, 905, and not the item's, which goes to CODIGOMM.
    EXPECT_EQ(DadosMatMed()->MMPreco->fieldByName("CODIGO")->asInteger(), 905);
}

TEST_F(DataSetsDiversos, DiagnosesOfTheAttendanceNameTheirOwnCodeAndTheCatalogues)
{
    ScriptedMessages msgs;
    // The checks are on the columns alone, which exist even when the query finds no rows;
    // CODIGOCPS only has to have a value.
    DadosProntuario()->CPS5->setParam("CODIGOCPS", 0);
    DadosProntuario()->CPS5->open();
    EXPECT_NE(DadosProntuario()->CPS5->findField("CID10"), nullptr);
    EXPECT_NE(DadosProntuario()->CPS5->findField("CID101"), nullptr);
    DadosTabelas()->IBDataSet1IBDataSet->open();
    EXPECT_EQ(s(DadosTabelas()->IBDataSet1IBDataSet->fieldByName("A_CODAMB1")->label()), "Código AMB");
    EXPECT_EQ(s(DadosTabelas()->IBDataSet1IBDataSet->fieldByName("A_CODAMB2")->label()), "Apelido");
}

}  // namespace
