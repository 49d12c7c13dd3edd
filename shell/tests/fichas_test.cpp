#include <gtest/gtest.h>

#include <QtCore/QString>
#include <memory>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "shell/Fichas1.h"
#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Sheet 900 "Avaliação de Dor Crônica" with two sub-groups: 901 (order 1)
// with a text, a radio group of three answers, a question of an unknown
// type, a list, a check box and a memo; 902 (order 2) with a number. Sheet
// 910 has one text question. Each sheet has its table with a row of
// attendance 0, the one the window shows before it is positioned.
class Fichas : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        dados->Vendedor->close();
        dados->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        dados->Vendedor->open();
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, DESCRICAO, ORDEM, MENU) VALUES (900, 'Avaliação de Dor Crônica', 1, 'S')");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM) VALUES (901, 900, 'Dor', 1)");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM) VALUES (902, 900, 'Sinais', 2)");
        pergunta(9001, 901, 1, "S", "Local da dor", "TOPO, ESQUERDO, LARGURA", "10, 20, 150");
        pergunta(9002, 901, 2, "R", "Intensidade", "TOPO, LARGURA", "40, 0");
        pergunta(9003, 901, 3, "X", "Desconhecida", "TOPO", "200");
        pergunta(9004, 901, 4, "L", "Evolução", "TOPO, ALTURA", "130, 22");
        pergunta(9005, 901, 5, "C", "Contínua", "TOPO", "170");
        pergunta(9006, 901, 6, "T", "Observações", "TOPO, ALTURA, OBRIGATORIO", "210, 60, 'S'");
        pergunta(9010, 902, 1, "N", "Pressão", "TOPO", "5");
        int resposta = 900;
        for (const char* r : {"Leve", "Moderada", "Forte"})
            executa("INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (:P0, 9002, :P1)",
                    {resposta++, QString::fromUtf8(r)});
        for (const char* r : {"Melhorou", "Piorou"})
            executa("INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (:P0, 9004, :P1)",
                    {resposta++, QString::fromUtf8(r)});
        executa(tabela("TAB_AVALIACAODED", "PERG_9001 VARCHAR(100), PERG_9002 INTEGER, PERG_9004 VARCHAR(250), PERG_9005 CHAR(1), "
                                           "PERG_9006 BLOB SUB_TYPE 1, PERG_9010 NUMERIC(18,2)"));
        executa("INSERT INTO TAB_AVALIACAODED (INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, PERG_9001, PERG_9002) "
                "VALUES (1, 0, 1, '2026-03-10 08:00', '10.0.0.1', 'v1', 'JOELHO', 3)");

        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, DESCRICAO, ORDEM) VALUES (910, 'Outra Ficha', 2)");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM) VALUES (911, 910, 'Geral', 1)");
        pergunta(9020, 911, 1, "S", "Queixa", "TOPO", "1");
        executa(tabela("TAB_OUTRAFICHA", "PERG_9020 VARCHAR(100)"));
        janelaPropria = std::make_unique<TFichas1>();
        janela = janelaPropria.get();
    }
    void TearDown() override
    {
        janelaPropria.reset();
        DadosFixture::TearDown();
    }
    void pergunta(int id, int grupo, int ordem, const char* tipo, const char* texto, const char* colunas, const char* valores)
    {
        executa(QStringLiteral("INSERT INTO PRONTUARIO_PERGUNTA (ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_ORDEM, PRONT_PERG_TIPO, "
                               "PRONT_PERG_DESCRICAO, %1) VALUES (%2, %3, %4, '%5', :P0, %6)")
                    .arg(QLatin1String(colunas))
                    .arg(id)
                    .arg(grupo)
                    .arg(ordem)
                    .arg(QLatin1String(tipo), QLatin1String(valores)),
                {QString::fromUtf8(texto)});
    }
    static QString tabela(const char* nome, const char* perguntas)
    {
        return QStringLiteral("CREATE TABLE %1 (INDICE INTEGER NOT NULL PRIMARY KEY, CODIGOCPS INTEGER, USER1 INTEGER, DATAUSER1 "
                              "TIMESTAMP, IP1 VARCHAR(16), VERSAO1 VARCHAR(20), USER2 INTEGER, DATAUSER2 TIMESTAMP, IP2 VARCHAR(16), "
                              "VERSAO2 VARCHAR(20), %2)")
            .arg(QLatin1String(nome), QLatin1String(perguntas));
    }
    template <class T>
    T* controle(const char* nome)
    {
        return janela->findChild<T*>(QLatin1String(nome));
    }
    std::unique_ptr<TFichas1> janelaPropria;
    TFichas1* janela = nullptr;
};

TEST(FichasNome, TheTableNameDropsBlanksAndAccentsAndKeepsTwelveCharacters)
{
    EXPECT_EQ(s(TFichas1::NomeTabelaFicha("Avaliação de Dor Crônica")), "AvaliacaodeD");
    EXPECT_EQ(s(TFichas1::NomeTabelaFicha("Risco")), "Risco");
}

TEST_F(Fichas, EachQuestionBecomesALabelAControlAndAColumn)
{
    janela->AbreGrupo("900");
    EXPECT_EQ(s(janela->windowTitle()), "Avaliação de Dor Crônica");
    EXPECT_EQ(s(janela->NomeTabela), "AvaliacaodeD");
    EXPECT_EQ(s(janela->TabelaBanco->sql().at(0)),
              "SELECT INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, USER2, DATAUSER2, IP2, VERSAO2, PERG_9010, PERG_9001, "
              "PERG_9002, PERG_9004, PERG_9005, PERG_9006");
    EXPECT_EQ(s(janela->TabelaBanco->insertSql().at(2)), ", PERG_9010, PERG_9001, PERG_9002, PERG_9004, PERG_9005, PERG_9006");
    EXPECT_EQ(s(janela->TabelaBanco->insertSql().at(5)), ", :PERG_9010, :PERG_9001, :PERG_9002, :PERG_9004, :PERG_9005, :PERG_9006");
    EXPECT_EQ(s(janela->TabelaBanco->modifySql().last()), "WHERE INDICE = :OLD_INDICE");
    EXPECT_EQ(s(janela->ExecSQL->sql().at(3)), "SELECT 999999999, CODIGOCPS, 1, DATAUSER1, IP1, VERSAO1");
    EXPECT_EQ(s(janela->ExecSQL->sql().at(4)), ", PERG_9010, PERG_9001, PERG_9002, PERG_9004, PERG_9005, PERG_9006");
    ASSERT_TRUE(janela->TabelaBanco->active());

    // A text question: label above, edit 38 pixels below the question's top.
    auto* texto = controle<ui::DBEdit>("Compo_9001");
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->geometry(), QRect(20, 48, 150, 20));
    EXPECT_EQ(controle<QLabel>("Label_9001")->pos(), QPoint(20, 35));
    EXPECT_EQ(s(texto->text()), "JOELHO");
    EXPECT_EQ(s(janela->TabelaBanco->fieldByName("PERG_9001")->label()), "Local da dor");
    EXPECT_TRUE(janela->TabelaBanco->fieldByName("PERG_9006")->required);

    // The unknown type has no column, field, label or control.
    EXPECT_EQ(controle<QWidget>("Compo_9003"), nullptr);
    EXPECT_EQ(controle<QWidget>("Label_9003"), nullptr);
    EXPECT_EQ(janela->TabelaBanco->findField("PERG_9003"), nullptr);

    // A list starts with an empty entry.
    auto* lista = controle<QComboBox>("Compo_9004");
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(s(lista->itemText(0)), "");
    EXPECT_EQ(s(lista->itemText(2)), "Piorou");

    // Three answers store 1, 3 and 5 in a group 60 pixels high.
    auto* opcoes = controle<QGroupBox>("Compo_9002");
    ASSERT_NE(opcoes, nullptr);
    EXPECT_EQ(opcoes->height(), 60);
    EXPECT_EQ(opcoes->width(), 250);
    const QList<QRadioButton*> botoes = opcoes->findChildren<QRadioButton*>();
    ASSERT_EQ(botoes.size(), 3);
    EXPECT_TRUE(botoes[1]->isChecked());   // the stored 3
    botoes[2]->click();
    EXPECT_EQ(janela->TabelaBanco->fieldByName("PERG_9002")->asInteger(), 5);
    controle<QCheckBox>("Compo_9005")->click();
    EXPECT_EQ(s(janela->TabelaBanco->fieldByName("PERG_9005")->asString()), "S");
    lista->setCurrentIndex(1);
    controle<QPlainTextEdit>("Compo_9006")->setPlainText("Sem febre");
    janela->TabelaBanco->post();
    EXPECT_EQ(s(valor("SELECT PERG_9002 || ':' || PERG_9004 || ':' || PERG_9005 FROM TAB_AVALIACAODED").toString()),
              "5:Melhorou:S");
}

TEST_F(Fichas, OnlyTheFirstGroupStartsCollapsedAndItsHeaderOpensIt)
{
    janela->AbreGrupo("900");
    // The groups come by descending order: 902 is the first.
    auto* primeiro = controle<QGroupBox>("Grupo902");
    auto* segundo = controle<QGroupBox>("Grupo901");
    ASSERT_TRUE(primeiro && segundo);
    auto* cabecalho = controle<QPushButton>("iPanel1");
    ASSERT_EQ(cabecalho->parentWidget(), primeiro);
    EXPECT_EQ(s(cabecalho->text()), " + Sinais");
    EXPECT_EQ(primeiro->height(), 25);
    EXPECT_EQ(s(controle<QPushButton>("iPanel2")->text()), " - Dor");
    // The memo at 248 + 60 high is the lowest control of its group.
    EXPECT_EQ(segundo->height(), 210 + 38 + 60 + 25);
    cabecalho->click();
    EXPECT_EQ(s(cabecalho->text()), " - Sinais");
    EXPECT_EQ(primeiro->height(), 105);
    controle<QPushButton>("iPanel2")->click();
    EXPECT_EQ(segundo->height(), 25);
    EXPECT_EQ(s(controle<QPushButton>("iPanel2")->text()), " + Dor");
}

TEST_F(Fichas, ASecondSheetReplacesTheFirstAndKeepsTheDesign)
{
    janela->AbreGrupo("900");
    janela->AbreGrupo("910");
    EXPECT_EQ(s(janela->NomeTabela), "OutraFicha");
    for (const char* nome : {"Grupo901", "Grupo902", "Compo_9001", "Label_9001", "Compo_9002"})
        EXPECT_EQ(controle<QWidget>(nome), nullptr) << nome;
    EXPECT_EQ(janela->TabelaBanco->findField("PERG_9001"), nullptr);
    EXPECT_NE(janela->TabelaBanco->findField("PERG_9020"), nullptr);
    EXPECT_NE(controle<QWidget>("Compo_9020"), nullptr);
    EXPECT_EQ(janela->Label1, controle<QLabel>("Label1"));
    EXPECT_NE(controle<QCheckBox>("ExibirPropriedades"), nullptr);
    EXPECT_NE(controle<QTabWidget>("PageControl1"), nullptr);
    EXPECT_EQ(s(janela->PageControl1->tabText(0)), "Dados");
}

TEST_F(Fichas, ACaptionThatIsNoPlainNameBuildsNothing)
{
    ScriptedMessages msgs;
    executa("UPDATE PRONTUARIO_GRUPO SET DESCRICAO = 'Dor;DROP TABLE X' WHERE ID_PRONT_GRUPO = 910");
    msgs.expect(ui::MsgKind::Error, "Nome inválido para a tabela da ficha: TAB_Dor;DROPTABL");
    janela->AbreGrupo("910");
    EXPECT_EQ(janela->TabelaBanco, nullptr);
    EXPECT_EQ(controle<QWidget>("Compo_9020"), nullptr);
    msgs.verifyDone();
}

}  // namespace
