/*
 * Checks the window that keeps cancer treatment protocols and the products of each one. The
 * protocol is posted first, since a new item takes its number from the current protocol; writing
 * an item's product then looks it up in the catalogue and either brings in its name or refuses it
 * with a message. The tests change data through the window's datasets and compare with what the
 * database holds. The global session names a user before the window is made and is reset
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>
#include <memory>

#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "physician_record/Cad_ProtocoloOncologia.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class ProtocoloOncologiaTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // Three states of the active flag: S is accepted, N is refused and NULL is accepted like
        // S.
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO) VALUES (99001, 'OXALIPLATINA 100MG', 'S')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO) VALUES (99002, 'FLUOROURACIL 2,5G', 'N')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO) VALUES (99003, 'LEUCOVORINA 50MG', NULL)");
        Sessao().UsuarioEmUso = QStringLiteral("1");
        janela = std::make_unique<TCad_ProtocoloOncologia>();
        janela->Reabre();
    }
    void TearDown() override
    {
        janela.reset();
        // The session is global, so it is reset for the next test, once the window is gone.
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // Leaves the new protocol current, which is what the items added next hang from.
    int novoProtocolo()
    {
        db::DataSet* p = janela->Protocolo;
        p->append();
        p->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("FOLFOX"));
        p->fieldByName(QStringLiteral("CICLOS"))->setValue(12);
        p->fieldByName(QStringLiteral("DIAS"))->setValue(14);
        p->fieldByName(QStringLiteral("SIGLA"))->setValue(QStringLiteral("FFX"));
        p->post();
        return p->fieldByName(QStringLiteral("INDICE"))->asInteger();
    }
    QString produtoAtual() const { return janela->Itens->fieldByName(QStringLiteral("PRODUTO"))->asString(); }
    std::unique_ptr<TCad_ProtocoloOncologia> janela;
};

}  // namespace

TEST_F(ProtocoloOncologiaTest, ProtocolWithProductsFromTheCatalogue)
{
    ScriptedMessages msgs;
    const int protocolo = novoProtocolo();
    ASSERT_GT(protocolo, 0);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT NOME FROM PROTOCOLO_ONCOLOGIA WHERE INDICE = %1").arg(protocolo)).toString()),
              "FOLFOX");

    db::DataSet* i = janela->Itens;
    i->append();
    EXPECT_EQ(i->fieldByName(QStringLiteral("PROTOCOLO"))->asInteger(), protocolo);
    i->fieldByName(QStringLiteral("PRODUTO"))->setValue(99001);
    // The name comes with the product code as the field is written, before any post.
    EXPECT_EQ(s(i->fieldByName(QStringLiteral("A_NOME"))->asString()), "OXALIPLATINA 100MG");
    i->fieldByName(QStringLiteral("DOSE"))->setValue(85);
    i->fieldByName(QStringLiteral("MEDIDA"))->setValue(QStringLiteral("MG"));
    i->post();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PROTOCOLO_ONCO_ITEM WHERE PROTOCOLO = %1 AND PRODUTO = 99001 "
                                          "AND DOSE = 85 AND MEDIDA = 'MG'")
                               .arg(protocolo))
                  .toInt(),
              1);
    ASSERT_EQ(i->recordCount(), 1);
    EXPECT_EQ(s(i->fieldByName(QStringLiteral("A_NOME"))->asString()), "OXALIPLATINA 100MG");

    // Refused products keep the previous one: typed, and through the lookup.
    i->edit();
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Produto não esta Ativo"));
    // A throw from the field's validation puts the old value back, so the row in edit still holds
    // 99001.
    EXPECT_ANY_THROW(i->fieldByName(QStringLiteral("PRODUTO"))->setValue(99002));
    EXPECT_EQ(s(produtoAtual()), "99001");
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Item de Mat/Med. não Cadastrado!"));
    EXPECT_ANY_THROW(i->fieldByName(QStringLiteral("PRODUTO"))->setValue(123456));
    EXPECT_EQ(s(produtoAtual()), "99001");
    i->cancel();
    // Stands in for the user's pick in the product search.
    janela->escolheProduto = [] { return 99002; };
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Produto não esta Ativo"));
    // Unlike the typed value, a refused pick shows its message and returns without throwing.
    janela->ProcuraProduto();
    EXPECT_EQ(s(produtoAtual()), "99001");
    // A product with no active flag is taken.
    janela->escolheProduto = [] { return 99003; };
    janela->ProcuraProduto();
    EXPECT_EQ(s(produtoAtual()), "99003");
    EXPECT_EQ(s(i->fieldByName(QStringLiteral("A_NOME"))->asString()), "LEUCOVORINA 50MG");
    // The pick left the row in edit with the new product; this post stores it.
    i->post();
    msgs.verifyDone();

    // Clearing the product runs no check; the post refuses the empty value.
    i->edit();
    i->fieldByName(QStringLiteral("PRODUTO"))->clear();
    // An empty product gives no message of its own. The failed post leaves the row in edit, so it
    // has to be cancelled, and the stored 99003 is untouched.
    EXPECT_THROW(i->post(), db::Error);
    EXPECT_EQ(i->state(), db::State::Edit);
    i->cancel();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT PRODUTO FROM PROTOCOLO_ONCO_ITEM WHERE PROTOCOLO = %1").arg(protocolo)).toInt(),
              99003);
}

TEST_F(ProtocoloOncologiaTest, DeleteAsksFirst)
{
    const int protocolo = novoProtocolo();
    auto* excluir = janela->findChild<QPushButton*>(QStringLiteral("Excluir"));
    ASSERT_TRUE(excluir);
    EXPECT_TRUE(excluir->isEnabled());
    janela->Protocolo->edit();
    // Delete is offered for a row at rest and switched off while one is being edited.
    EXPECT_FALSE(excluir->isEnabled());
    janela->Protocolo->cancel();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
        // Answering No must leave the row stored; the second round differs in the answer alone.
        janela->ExcluirClick();
    }
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PROTOCOLO_ONCOLOGIA WHERE INDICE = %1").arg(protocolo)).toInt(), 1);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        janela->ExcluirClick();
    }
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PROTOCOLO_ONCOLOGIA WHERE INDICE = %1").arg(protocolo)).toInt(), 0);
}
