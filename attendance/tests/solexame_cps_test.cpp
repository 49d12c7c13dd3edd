// The exam-kind print menu of the attendance window: the request sheet of
// the attendance's items of the kind chosen.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "attendance/Cad_CPSSolExame.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

TEST(SolExameCps, TheProfessionalsAreAListOfNumbersOrEveryone)
{
    EXPECT_TRUE(solexamecps::CodigosMedicos("Todos").isEmpty());
    EXPECT_TRUE(solexamecps::CodigosMedicos("").isEmpty());
    EXPECT_EQ(solexamecps::CodigosMedicos(" 1, 2 "), (QList<int>{1, 2}));
    // Anything else is no filter at all, never text spliced into the statement.
    EXPECT_TRUE(solexamecps::CodigosMedicos("1) OR (1=1").isEmpty());
    EXPECT_TRUE(solexamecps::CodigosMedicos("1,x").isEmpty());
}

class SolExameJanela : public CadCpsJanelaFixture {
protected:
    QString outrosBancos() const override
    {
        return bancosEstoqueFinanceiro();
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. OUTRO', 'S')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, ORDEMSADT) VALUES (9201, '28040481', 'HEMOGRAMA', 'E', 2)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, ORDEMSADT) VALUES (9202, '28010010', 'GLICEMIA', 'E', 1)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, ORDEMSADT) VALUES (9203, '40805018', 'RX TORAX', 'R', 1)");
        int indice = 9201;
        for (const auto& [servico, medico] : std::vector<std::pair<int, int>>{{9201, 1}, {9202, 2}, {9203, 1}})
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, A_MEDICOS, QUANTIDADE, VALOR, DATA, HORA) VALUES (:P0, 1, :P1, :P2, 1, 10, :P3, :P3)",
                    {indice++, servico, medico, QDateTime(dia, QTime(9, 0))});
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
        janela->mostraImpressao = [this](const report::Document& doc) { textos.push_back(s(report::captureText(doc).toString())); };
    }
    std::vector<std::string> textos;
};

TEST_F(SolExameJanela, TheKindAndTheProfessionalsChosenNarrowTheSheet)
{
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("MenuSolExame"));
    ASSERT_NE(menu, nullptr);
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("1"));
    janela->findChild<QAction*>(QStringLiteral("SolExameE"))->trigger();
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_NE(textos[0].find("HEMOGRAMA"), std::string::npos) << textos[0];
    EXPECT_EQ(textos[0].find("GLICEMIA"), std::string::npos) << "another professional's item";
    EXPECT_EQ(textos[0].find("RX TORAX"), std::string::npos) << "another kind";

    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    janela->findChild<QAction*>(QStringLiteral("SolExameT"))->trigger();
    ASSERT_EQ(textos.size(), 2u);
    for (const char* t : {"HEMOGRAMA", "GLICEMIA", "RX TORAX"}) EXPECT_NE(textos[1].find(t), std::string::npos) << t;
}

}  // namespace
