/*
 * Checks how queue tickets are numbered, stored and printed. Issuing a ticket raises the desk's
 * counter in GUICHE and adds a row to GUICHELISTA, and the tests read both tables back to show
 * that the two changes succeed or fail together. valorGravado is used where the result must be
 * committed. One test issues tickets from two threads, each with its own connection. The last goes
 * through the dialog's buttons, with printing replaced by a callback that captures the sheet, and
 * then resets the counters.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "attendance/Guiche.h"
#include "attendance/PacSenha.h"
#include "attendance/Senhas.h"
#include "data/Arquivos.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Demo desks: 1 (desk number 1, active) and 2 (desk number 2, inactive).
class SenhasTest : public AtendimentoFixture {
protected:
    // The counter holds the last number issued, not the next one: after six tickets it reads 6.
    int numero(int indice) { return valor("SELECT NUMERO FROM GUICHE WHERE INDICE = :P0", {indice}).toInt(); }
    int fila() { return valor("SELECT COUNT(*) FROM GUICHELISTA").toInt(); }
};

TEST_F(SenhasTest, EachDeskNumbersItsOwnTicketsNormalAndPriorityAlike)
{
    const QDateTime agora(QDate(2026, 3, 10), QTime(9, 15, 30));
    // After the connection come the desk, the patient and the priority flag. The time is fixed so
    // that the stored text can be compared exactly below.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(senhas::EmiteSenha(*sgbd->Fatura, 1, 1, false, agora).numero, i);
    const senhas::SenhaEmitida prioridade = senhas::EmiteSenha(*sgbd->Fatura, 1, 1, true, agora);
    // Follows the five normal tickets as 6, which shows that priority tickets draw on the same
    // counter.
    EXPECT_EQ(prioridade.numero, 6);
    EXPECT_EQ(prioridade.guiche, 1);
    EXPECT_EQ(senhas::EmiteSenha(*sgbd->Fatura, 2, 1, false, agora).numero, 1);
    EXPECT_EQ(numero(1), 6);
    EXPECT_EQ(numero(2), 1);
    // Five normal and one priority at desk 1 plus one at desk 2 make 7 committed rows.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM GUICHELISTA").toInt(), 7);
    // DATA keeps the day alone, at midnight, while DATAUSER1 keeps the full time of issue.
    EXPECT_EQ(s(valor("SELECT PRIORIDADE || '|' || GUICHE || '|' || CODIGOPAC || '|' || CAST(DATA AS VARCHAR(30)) || '|' || "
                      "CAST(DATAUSER1 AS VARCHAR(30)) FROM GUICHELISTA WHERE INDICE = :P0",
                      {prioridade.indiceFila})
                    .toString()),
              "S|1|1|2026-03-10 00:00:00.0000|2026-03-10 09:15:30.0000");
}

TEST_F(SenhasTest, AFailedTicketWritesNothing)
{
    // 999 is the last number a desk can give: the next request warns, raises db::Abort and leaves
    // the counter as it was.
    executa("UPDATE GUICHE SET NUMERO = 999 WHERE INDICE = 1");
    {
        ScriptedMessages mensagens;
        mensagens.expect(ui::MsgKind::Warning, "chegou à senha 999");
        EXPECT_THROW(senhas::EmiteSenha(*sgbd->Fatura, 1, 1, false), db::Abort);
    }
    EXPECT_EQ(numero(1), 999);
    // A queue row the database refuses (no patient) leaves the counter alone.
    EXPECT_THROW(senhas::EmiteSenha(*sgbd->Fatura, 2, 0, false), db::Error);
    // Still 0 although the failure came from the queue row: a raised counter without its row would
    // leave a gap in the numbers.
    EXPECT_EQ(numero(2), 0);
    EXPECT_EQ(fila(), 0);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM GUICHELISTA").toInt(), 0);
}

TEST_F(SenhasTest, TwoWorkstationsAtOnceNeverShareOrSkipANumber)
{
    constexpr int porEstacao = 25;
    // Read before the threads start, so that they work from copies and do not touch the fixture's
    // connection.
    const QString arquivo = sgbd->Fatura->databaseName();
    const QString usuario = sgbd->Fatura->userName();
    const QString senha = sgbd->Fatura->password();
    std::vector<int> numeros[2];
    QString falhas[2];
    // Each station writes only to its own slot of numeros and falhas, so no lock is needed.
    // Exceptions are caught inside, because one leaving a std::thread ends the program; the texts
    // are checked after both threads are joined.
    auto estacao = [&](int n) {
        try {
            db::Database bd;
            bd.setDatabaseName(arquivo);
            bd.setUserName(usuario);
            bd.setPassword(senha);
            for (int i = 0; i < porEstacao; ++i)
                numeros[n].push_back(senhas::EmiteSenha(bd, 1, 1, n == 1).numero);
            bd.disconnect();
        } catch (const db::Error& e) {
            falhas[n] = e.message();
        } catch (const std::exception& e) {
            falhas[n] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    ASSERT_TRUE(falhas[0].isEmpty()) << s(falhas[0]);
    ASSERT_TRUE(falhas[1].isEmpty()) << s(falhas[1]);
    QSet<int> todos;
    for (const auto& lista : numeros)
        for (int x : lista) todos.insert(x);
    // 50 different numbers with lowest 1 and highest 50 can only be 1 to 50, without repeats or
    // gaps.
    EXPECT_EQ(todos.size(), 2 * porEstacao);
    EXPECT_EQ(*std::min_element(todos.begin(), todos.end()), 1);
    EXPECT_EQ(*std::max_element(todos.begin(), todos.end()), 2 * porEstacao);
    EXPECT_EQ(valorGravado("SELECT NUMERO FROM GUICHE WHERE INDICE = 1").toInt(), 2 * porEstacao);
    EXPECT_EQ(valorGravado("SELECT COUNT(DISTINCT SENHA) FROM GUICHELISTA WHERE GUICHE = 1").toInt(), 2 * porEstacao);
}

TEST_F(SenhasTest, TheDialogIssuesAndPrintsTheTicket)
{
    dados->FixaPaciente(QStringLiteral("1"));
    executa("UPDATE GUICHE SET NUMERO = 41 WHERE INDICE = 1");
    TGuiche janela;
    const QString pdf = tav::test::tempDir() + QStringLiteral("/senha.pdf");
    QString capturado;
    // Stands in for the printer and runs during the click. `capturado` is overwritten by each
    // ticket, so it holds the latest one.
    janela.imprimeSenha = [&](TPacSenha& senha) {
        capturado = report::captureText(senha.relatorio().layout()).toString();
        ASSERT_TRUE(senha.relatorio().exportPdf(pdf));
    };
    janela.show();
    janela.BitBtn3->click();
    // The counter was set to 41, so this ticket is 42 in the counter, on the sheet and in the
    // queue row.
    EXPECT_EQ(numero(1), 42);
    ASSERT_NE(janela.PacSenha(), nullptr);
    EXPECT_TRUE(janela.PacSenha()->w_PrioridadeEnabled());
    EXPECT_TRUE(capturado.contains(QStringLiteral("Senha: 42"))) << s(capturado);
    EXPECT_TRUE(capturado.contains(QStringLiteral("Prontuário: 1")));
    EXPECT_TRUE(capturado.contains(QStringLiteral("MARIA")));
    EXPECT_TRUE(capturado.contains(QStringLiteral("RECEPÇÃO PRINCIPAL")));
    EXPECT_TRUE(capturado.contains(QStringLiteral("PRIORIDADE")));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(s(valor("SELECT PRIORIDADE || SENHA FROM GUICHELISTA").toString()), "S42");
    // The normal ticket: the sheet loses the word PRIORIDADE, but the numbering goes on to 43.
    janela.BitBtn1->click();
    EXPECT_FALSE(janela.PacSenha()->w_PrioridadeEnabled());
    EXPECT_FALSE(capturado.contains(QStringLiteral("PRIORIDADE")));
    EXPECT_TRUE(capturado.contains(QStringLiteral("Senha: 43")));

    // Resetting answered No changes nothing; with only the active desks
    // listed, the inactive desk keeps its counter.
    executa("UPDATE GUICHE SET NUMERO = 7 WHERE INDICE = 2");
    ScriptedMessages mensagens;
    mensagens.expect(ui::MsgKind::Confirmation, "ZERAR as senhas", ui::Answer::No);
    janela.BitBtn2->click();
    EXPECT_EQ(numero(1), 43);
    // Narrows the list to active desks. The reset covers the listed desks, so desk 1 goes to 0
    // while desk 2 keeps its 7.
    janela.CheckBox1->click();
    mensagens.expect(ui::MsgKind::Confirmation, "ZERAR as senhas", ui::Answer::Yes);
    janela.BitBtn2->click();
    EXPECT_EQ(numero(1), 0);
    EXPECT_EQ(numero(2), 7);
    mensagens.verifyDone();
}

}  // namespace
