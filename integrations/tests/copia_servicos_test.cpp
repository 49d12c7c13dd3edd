// The copy tools and the service's tabs of the services catalogue, driven
// as the biller does: the page "Manutenção" (origin range, names and
// nicknames, the TISS degree), the port copy of the list page, the search
// by name, a summary typed past its size, the kit lookup on F1, the
// orientation copy to the table itself, and the SUS procedure's register
// types on "Outras Informações".
#include <gtest/gtest.h>

#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "integrations/Cad_Servicos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Sets up an origin table 91 and a destination 92 whose services share codes but not names,
// nicknames or ports, so a copied value is easy to tell from one already there. Service 9203
// exists only in the destination and is the one tied to a SUS procedure.
class CopiaServicos : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (91, 'AAA ORIGEM', '1')");
        executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (92, 'AAA DESTINO', '1')");
        // In the order of the INSERT below: key, table, SUS group, code, name, nickname, port and
        // LAB. Code 10101012 pairs 9101 with 9201, and 40301630 pairs 9102 with 9202; the copies
        // are followed through these pairs.
        const char* linhas[] = {
            "9101, 91, '00', '10101012', 'CONSULTA EM CONSULTORIO', 'CONSULTA', 3, 'CON'",
            "9102, 91, '00', '40301630', 'HEMOGRAMA COMPLETO', 'HEMO', 0, 'HMG'",
            "9201, 92, '00', '10101012', 'consulta', NULL, 1, NULL",
            "9202, 92, '00', '40301630', 'hemograma', NULL, 0, NULL",
            "9203, 92, '03', '01010072', 'CONSULTA MEDICA EM ATENCAO BASICA', NULL, 0, NULL",
        };
        for (const char* l : linhas)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, TABELA, GRUPOSUS, A_CODAMB, A_NOME, APELIDO, A_PORTE, LAB) VALUES (%1)")
                        .arg(QLatin1String(l)));
        // Its CODPROC 0301010072 is the group 03 of service 9203 followed by its code 01010072,
        // which is how the two are matched in the last test.
        executa("INSERT INTO PROCEDIMENTO (ID, CODIGO, CODPROC, NOME, DESCRICAO, SEXO) VALUES (9001, '00042', '0301010072', "
                "'CONSULTA MEDICA', 'CONSULTA MEDICA EM ATENCAO BASICA', 'F/M')");
        executa("INSERT INTO PROCEDIMENTO_REGISTRO (COD_PROCEDIMENTO, CODIGO) VALUES ('00042', '01')");
        executa("INSERT INTO PROCEDIMENTO_REGISTRO (COD_PROCEDIMENTO, CODIGO) VALUES ('00042', '08')");
    }
    void TearDown() override
    {
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // Reads from the database and not from the window's data, so an edit not yet saved does not
    // count. NULL comes back as "-", which keeps it apart from an empty text.
    std::string coluna(const char* col, int chave)
    {
        const QVariant v = valorGravado(QStringLiteral("SELECT %1 FROM SERVICOS WHERE CODIGOSERV = %2").arg(QLatin1String(col)).arg(chave));
        return v.isNull() ? std::string("-") : s(v.toString().trimmed());
    }
};

}  // namespace

TEST_F(CopiaServicos, TheBillerCarriesNamesPortsAndDegreesFromAnotherTable)
{
    criaDados();
    Sessao().UsuarioEmUso = QStringLiteral("1");
    executa("UPDATE OR INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (1, 'ADMIN', 'ADMIN', 'S') MATCHING (CODIGO)");
    // The user's data is closed, narrowed to user 1 and opened again, so that its current record
    // is the user named in the session.
    DadosUsuarios()->Vendedor->close();
    DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
    DadosUsuarios()->Vendedor->open();
    TCad_Servicos janela;
    ASSERT_TRUE(tav::test::mostraAtiva(&janela));
    janela.mostraTabela(92);

    // The port of the list page first: from table 91, option 1.
    ScriptedMessages respostas;
    // The two inputs are the origin table and option 1, the port. One update is announced: the
    // consultation goes from 1 to 3, while the blood count has port 0 in both tables.
    respostas.expectInput(QStringLiteral("Numero da Tabela"), QStringLiteral("91"))
        .expectInput(QStringLiteral("1-Porte, 2-Mneumonico"), QStringLiteral("1"))
        .expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Realmente Copiar?"), ui::Answer::Yes)
        .expect(ui::MsgKind::Warning, QStringLiteral("Termino da Cópia. 1 atualizados"));
    tav::test::clica(janela.ImportaPorte);
    EXPECT_EQ(coluna("A_PORTE", 9201), "3");
    EXPECT_EQ(coluna("A_PORTE", 9202), "0");
    janela.PageControl1->setCurrentWidget(janela.TabManutencao);
    janela.TabOrigem->setCurrentIndex(janela.TabOrigem->findData(91));
    janela.TabDestino->setCurrentIndex(janela.TabDestino->findData(92));

    // No degree chosen yet.
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("Você deve Informar se precisa informar o grau de participacao 0/1/2"));
    tav::test::clica(janela.bbGrauPartcTiss);

    tav::test::clica(janela.BotaoAbrir);
    // With no lower code typed, the range holds both services of table 91.
    ASSERT_EQ(janela.ServicoOrigem->recordCount(), 2);
    // The question is shown as a warning but still takes an answer; without "Yes" the copy would
    // not follow.
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja Copiar Apelidos da tabela origem : 91 - AAA ORIGEM para Tabela Destino:92 - AAA DESTINO"),
                     ui::Answer::Yes)
        .expect(ui::MsgKind::Warning, QStringLiteral("Final de Processo de Copia de Apelidos!"));
    tav::test::clica(janela.BotaoCopiaApelido);
    // The longer name and the nickname of 9101 have arrived, and A_CODIGO, which the fixture
    // leaves out, now reads 1.
    EXPECT_EQ(coluna("A_NOME", 9201) + "|" + coluna("APELIDO", 9201) + "|" + coluna("A_CODIGO", 9201), "CONSULTA EM CONSULTORIO|CONSULTA|1");
    EXPECT_EQ(coluna("A_NOME", 9202) + "|" + coluna("LAB", 9202), "HEMOGRAMA COMPLETO|HMG");
    // The copy walks the origin to its last service, and the code box follows it. Opening the
    // range again therefore gives one record and not two.
    EXPECT_EQ(s(janela.w_CodAmb1->text()), "40301630");   // the range starts where the walk ended

    tav::test::clica(janela.BotaoAbrir);
    ASSERT_EQ(janela.ServicoOrigem->recordCount(), 1);

    // The degree, from the current service of the range on, of the list's table.
    janela.TabOrigem->setCurrentIndex(janela.TabOrigem->findData(92));
    // The box still holds 40301630. Unless it is emptied, the range of table 92 would leave out
    // the two lower codes.
    tav::test::clica(janela.w_CodAmb1);
    janela.w_CodAmb1->clear();
    tav::test::clica(janela.BotaoAbrir);
    ASSERT_EQ(janela.ServicoOrigem->recordCount(), 3);   // 01010072, 10101012, 40301630
    // Selects the second row, code 10101012. The degree goes from the current service to the end,
    // so 9203, which sorts before it, stays NULL while 9201 and 9202 take 06.
    tav::test::clicaCelula(janela.GradeOrigem, 1, 1);
    janela.comboGrauPartTiss->setCurrentIndex(janela.comboGrauPartTiss->findText(QStringLiteral("06")));
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("Atualização Processada."));
    tav::test::clica(janela.bbGrauPartcTiss);
    EXPECT_EQ(coluna("GRAUPARTICIPACAO", 9203) + "|" + coluna("GRAUPARTICIPACAO", 9201) + "|" + coluna("GRAUPARTICIPACAO", 9202), "-|06|06");
    respostas.verifyDone();
}

TEST_F(CopiaServicos, SearchSummaryKitOrientationAndRegisterTypes)
{
    criaDados();
    Sessao().UsuarioEmUso = QStringLiteral("1");
    TCad_Servicos janela;
    // Stands in for the kit search window; the 7 it returns is looked for in the KIT column after
    // saving.
    janela.escolheKit = [] { return 7; };
    ASSERT_TRUE(tav::test::mostraAtiva(&janela));
    janela.mostraTabela(92);

    tav::test::clica(janela.LabeledEdit1);
    // The search runs when Tab leaves the box. It stops at "hemograma", service 9202, which stays
    // current and receives the edits that follow.
    tav::test::digita(janela.LabeledEdit1, QStringLiteral("hemo"));
    tav::test::tecla(Qt::Key_Tab);
    EXPECT_EQ(janela.Servicos->fieldByName(QStringLiteral("CODIGOSERV"))->asInteger(), 9202);

    // Forty characters into the 30 of the summary: the first 30 are kept.
    tav::test::clica(janela.DBEditResumo);
    tav::test::digita(janela.DBEditResumo, QString(40, QLatin1Char('R')));
    // F1 in the kit field: the kit chosen.
    tav::test::clica(janela.DBEdit3);
    // F1 acts on the field that has the focus, hence the click on it first.
    tav::test::tecla(Qt::Key_F1);
    // One save writes both the summary and the kit; they are read from the database, so they must
    // not be checked before it.
    tav::test::clica(janela.BotaoGravar);
    EXPECT_EQ(coluna("A_RESUMO", 9202), std::string(30, 'R'));
    EXPECT_EQ(coluna("KIT", 9202), "7");

    // The orientation copy to the table shown: only the closing message.
    executa("UPDATE SERVICOS SET OBSERVACAO = 'JEJUM' WHERE CODIGOSERV = 9202");
    // The text was written straight to the database, so the table is loaded again for the window
    // to see it.
    janela.mostraTabela(92);
    ScriptedMessages respostas;
    // Origin and destination are the same table here, and the copy must still end normally,
    // without an error message.
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("Esse procedimento irá copiar as orientações"))
        .expect(ui::MsgKind::Information, QStringLiteral("Digite o código da Tabela que receberá as informações"))
        .expectInput(QStringLiteral("Digite o Código da tabela"), QStringLiteral("92"))
        .expect(ui::MsgKind::Warning, QStringLiteral("Operação Finalizada"));
    janela.PageControl2->setCurrentIndex(1);
    tav::test::clica(janela.SpeedButton6);
    // To table 91: its service of the same code takes the text.
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("Esse procedimento irá copiar as orientações"))
        .expect(ui::MsgKind::Information, QStringLiteral("Digite o código da Tabela"))
        .expectInput(QStringLiteral("Digite o Código da tabela"), QStringLiteral("91"))
        .expect(ui::MsgKind::Warning, QStringLiteral("Operação Finalizada"));
    tav::test::clica(janela.SpeedButton6);
    // The text travels by code: 9202 and 9102 are both 40301630. Service 9101 pairs with 9201,
    // which has no orientation, so it stays NULL.
    EXPECT_EQ(coluna("OBSERVACAO", 9102), "JEJUM");
    EXPECT_EQ(coluna("OBSERVACAO", 9101), "-");
    respostas.verifyDone();

    // The SUS procedure of the service and its register types; "08" has no name.
    ASSERT_TRUE(janela.Servicos->locate(QStringLiteral("CODIGOSERV"), {9203}));
    janela.PageControl2->setCurrentIndex(2);
    // Group 03 and code 01010072 of service 9203 make 0301010072, the CODPROC of procedure 00042.
    EXPECT_EQ(s(janela.Procedimentos->fieldByName(QStringLiteral("CODIGO"))->asString()), "00042");
    ASSERT_EQ(janela.ProcedimentoRegistro->recordCount(), 2);
    janela.ProcedimentoRegistro->first();
    // The name is worked out from the code, since the fixture stores only codes. A code without a
    // name, such as 08, gives an empty text and not an error.
    EXPECT_EQ(s(janela.ProcedimentoRegistro->fieldByName(QStringLiteral("NOME"))->asString()), "BPA (CONSOLIDADO)");
    janela.ProcedimentoRegistro->next();
    EXPECT_EQ(s(janela.ProcedimentoRegistro->fieldByName(QStringLiteral("NOME"))->asString()), "");
    // A new register type belongs to the procedure shown.
    janela.ProcedimentoRegistro->append();
    // The name follows as soon as the code is set, while the new row is still unsaved.
    janela.ProcedimentoRegistro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("03"));
    EXPECT_EQ(s(janela.ProcedimentoRegistro->fieldByName(QStringLiteral("NOME"))->asString()), "AIH (PROC. PRINCIPAL)");
    tav::test::clica(janela.BotaoGravar);
    // The test never filled COD_PROCEDIMENTO, so finding the row under 00042 shows that it was
    // taken from the procedure on screen, and that the save also wrote the pending row.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PROCEDIMENTO_REGISTRO WHERE COD_PROCEDIMENTO = '00042' AND CODIGO = '03'")).toInt(), 1);
}
