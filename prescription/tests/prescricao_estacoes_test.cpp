// Two stations on one prescription: a window opened before the other
// station saved never writes back its old copy of the header or of an
// item, a save overtaken by the other station's is refused naming what
// changed, and a prescription locked elsewhere is not changed.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtWidgets/QPushButton>
#include <memory>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/ExamesPrescricao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 2 admitted since yesterday; user 7 is physician 1 with every
// right to the window. Prescription 700 of today by user 7, with the
// medicine 1 not suspended, opened in this station's window; the other
// station is a second attachment to the same database.
class PrescricaoEstacoes : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                "EMPRESA, A_CID) VALUES (2, 3, 1, 10, 1, :P0, :P0, :P0, 1, 1, 0, 1, 'J18')",
                {QDateTime::currentDateTime().addDays(-1)});
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
        parametro("ObgProrrogacao", "N");
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, INTERCORRENCIA, REPOUSO, EVOLUCAO) "
                "VALUES (700, 2, :P0, 1, 7, 7, 10, 'N', 'No Leito', 'nota da manhã')",
                {QDateTime::currentDateTime()});
        executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, MEDICAMENT, DESCRICAO, POSOLOGIA, QUANTIDADE) "
                "VALUES (700, 1, 1, 'DIPIRONA 500MG', 'DIPIRONA 500MG', '6/6h', 1)");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        CarregaAcessos(7);
        Dados()->medicoatualsistema = QStringLiteral("1");
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_PrescricaoMed>();
        janela->AplicaDireitos();
        janela->AbrePrescricao(700);
        ligaOutraEstacao(outra);
    }
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        outra.disconnect();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // What the other station saves, committed.
    void outraGrava(const char* sql)
    {
        outra.executeImmediate(QString::fromUtf8(sql));
        outra.defaultTransaction()->commit();
    }
    void clica(const char* botao) { janela->controle<QPushButton>(botao)->click(); }
    QString gravado(const char* sql) { return valorGravado(QString::fromUtf8(sql)).toString().trimmed(); }
    db::DataSet* cabecalho() const { return janela->NotaMed; }
    db::DataSet* itens() const { return janela->NotaMed2; }

    db::Database outra;
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
};

TEST_F(PrescricaoEstacoes, AStaleWindowKeepsTheNotesAndTheSuspensionAnotherStationSaved)
{
    ASSERT_EQ(cabecalho()->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(), 700);
    ASSERT_FALSE(itens()->isEmpty());
    // After this window read the prescription, the other station wrote the
    // notes and suspended the medicine.
    outraGrava("UPDATE NOTAMED SET EVOLUCAO = 'nota da outra estação', USER2 = 7 WHERE A_NOTAMED = 700");
    outraGrava("UPDATE NOTAMED2 SET SUSPENSO = 'S', SUSPENSO_JUSTIF = 'reação alérgica', SUSPENSO_USER = 7 WHERE SEQUENCIA = 1");

    // This window changes the rest in the header...
    clica("Alterar");
    ASSERT_EQ(cabecalho()->state(), db::State::Edit) << s(mensagens->transcript());
    cabecalho()->fieldByName(QStringLiteral("REPOUSO"))->setValue(QStringLiteral("Relativo"));
    clica("Confirmar");
    EXPECT_EQ(cabecalho()->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(s(gravado("SELECT REPOUSO || '/' || EVOLUCAO FROM NOTAMED WHERE A_NOTAMED = 700")), "Relativo/nota da outra estação");

    // ...and the medicine's dosage: it stays suspended, with its reason.
    ASSERT_TRUE(itens()->locate(QStringLiteral("SEQUENCIA"), {1}));
    itens()->edit();
    itens()->fieldByName(QStringLiteral("POSOLOGIA"))->setValue(QStringLiteral("8/8h"));
    itens()->post();
    EXPECT_EQ(s(gravado("SELECT POSOLOGIA || '/' || SUSPENSO || '/' || SUSPENSO_JUSTIF FROM NOTAMED2 WHERE SEQUENCIA = 1")),
              "8/8h/S/reação alérgica");
    mensagens->verifyDone();
}

TEST_F(PrescricaoEstacoes, ASaveOvertakenByAnotherStationIsRefusedAndNothingIsLost)
{
    // Header: this station is typing the rest when the other one saves the
    // notes and the rest too. Its stamps (who, when) are written by every
    // save and are no conflict of their own; the rest is.
    clica("Alterar");
    cabecalho()->fieldByName(QStringLiteral("REPOUSO"))->setValue(QStringLiteral("Relativo"));
    outraGrava("UPDATE NOTAMED SET EVOLUCAO = 'nota da outra estação', REPOUSO = 'Absoluto', USER2 = 8, "
               "DATA2 = DATEADD(-1 HOUR TO CURRENT_TIMESTAMP) WHERE A_NOTAMED = 700");
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("alterado em outra estação depois de aberto nesta janela (Evolução, Repouso)"));
    clica("Confirmar");
    mensagens->verifyDone();
    EXPECT_EQ(cabecalho()->state(), db::State::Edit);
    EXPECT_EQ(s(gravado("SELECT REPOUSO || '/' || EVOLUCAO FROM NOTAMED WHERE A_NOTAMED = 700")), "Absoluto/nota da outra estação");
    EXPECT_EQ(s(cabecalho()->fieldByName(QStringLiteral("EVOLUCAO"))->asString()), "nota da outra estação");
    EXPECT_EQ(s(cabecalho()->fieldByName(QStringLiteral("REPOUSO"))->asString()), "Relativo");
    // Confirmed again: both stations' work is kept.
    clica("Confirmar");
    EXPECT_EQ(cabecalho()->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(s(gravado("SELECT REPOUSO || '/' || EVOLUCAO FROM NOTAMED WHERE A_NOTAMED = 700")), "Relativo/nota da outra estação");

    // Item: this station changes the dosage while the other changes it too
    // and suspends the medicine.
    ASSERT_TRUE(itens()->locate(QStringLiteral("SEQUENCIA"), {1}));
    itens()->edit();
    itens()->fieldByName(QStringLiteral("POSOLOGIA"))->setValue(QStringLiteral("8/8h"));
    outraGrava("UPDATE NOTAMED2 SET POSOLOGIA = '12/12h', SUSPENSO = 'S', SUSPENSO_JUSTIF = 'reação alérgica', USER2 = 8, "
               "DATAUSER2 = DATEADD(-1 HOUR TO CURRENT_TIMESTAMP) WHERE SEQUENCIA = 1");
    try {
        itens()->post();
        FAIL() << "the other station's dosage was overwritten";
    } catch (const db::StaleRowError& e) {
        EXPECT_EQ(e.labels(), QStringList({QStringLiteral("Posologia"), QStringLiteral("Suspenso"), QStringLiteral("Justificativa da suspensão")}));
    }
    EXPECT_EQ(s(gravado("SELECT POSOLOGIA || '/' || SUSPENSO FROM NOTAMED2 WHERE SEQUENCIA = 1")), "12/12h/S");
    EXPECT_EQ(itens()->state(), db::State::Edit);
    EXPECT_EQ(s(itens()->fieldByName(QStringLiteral("SUSPENSO"))->asString()), "S");
    itens()->post();
    EXPECT_EQ(s(gravado("SELECT POSOLOGIA || '/' || SUSPENSO || '/' || SUSPENSO_JUSTIF FROM NOTAMED2 WHERE SEQUENCIA = 1")),
              "8/8h/S/reação alérgica");
    mensagens->verifyDone();
}

TEST_F(PrescricaoEstacoes, APrescriptionLockedElsewhereIsNotChangedFromAWindowOpenedBefore)
{
    outraGrava("UPDATE NOTAMED SET IMPRESSO = 'S', DATAHORATRAVA = CURRENT_TIMESTAMP WHERE A_NOTAMED = 700");
    const char* travada = "Impossível modificar. Prescrição após travamento.";
    // An exam request first, while the header this window shows is the one
    // read before the lock.
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(travada));
    EXPECT_THROW(janela->Exames->NotaMed3->append(), db::Abort);
    EXPECT_EQ(janela->Exames->NotaMed3->state(), db::State::Browse);
    mensagens->verifyDone();
    // An item: the header is still the one read before the lock.
    ASSERT_TRUE(itens()->locate(QStringLiteral("SEQUENCIA"), {1}));
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(travada));
    EXPECT_THROW(itens()->edit(), db::Abort);
    EXPECT_EQ(itens()->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(travada));
    clica("Alterar");
    EXPECT_EQ(cabecalho()->state(), db::State::Browse);
    mensagens->verifyDone();
    EXPECT_FALSE(janela->temReserva());
    EXPECT_EQ(s(gravado("SELECT POSOLOGIA || '/' || EVOLUCAO FROM NOTAMED2 N2 JOIN NOTAMED N ON N.A_NOTAMED = N2.A_NOTAMED "
                        "WHERE SEQUENCIA = 1")),
              "6/6h/nota da manhã");
}

}  // namespace
