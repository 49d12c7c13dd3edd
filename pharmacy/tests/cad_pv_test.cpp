// The order window "Pedido de Produtos" on a main and a stock database: the
// number a new order gets, what refuses a change of an order and of its
// lines, and the user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "pharmacy/Cad_PV.h"
#include "pharmacy/PedidoProdutos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

constexpr const char* kProgramaPedido = "Pedido da Farmacia";

// Stock: cost centre 2 (a ward), stock room 1, product 1 active and product
// 9 inactive. Main: kit 45. Users 7 (MARIA, who orders) and 8 (JOAO) may
// do everything in the window, 9 (VERA) may only look. Order 500 is
// MARIA's, order 501 JOAO's; the generator stands at 501.
class CadPV : public AtendimentoFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        for (const char* u : {"7, 'MARIA', 'MARIA DAS DORES'", "8, 'JOAO', 'JOAO PAULO'", "9, 'VERA', 'VERA LUCIA'"})
            executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (%1, 'S')").arg(QLatin1String(u)));
        int acesso = 9400;
        for (const char* direitos : {"7, 'S', 'S', 'S'", "8, 'S', 'S', 'S'", "9, 'N', 'N', 'N'"})
            executa(QStringLiteral("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
                                   "VALUES (%1, '%3', %2, 'S')")
                        .arg(++acesso)
                        .arg(QLatin1String(direitos), QLatin1String(kProgramaPedido)));
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (45, 'KIT CURATIVO SIMPLES COM GAZE ESTERIL E ATADURA', 'S')");
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (2, 'POSTO DE ENFERMAGEM 1', 'S')");
        estoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO) VALUES (1, 'FARMACIA', 'S')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO) VALUES (1, 'DIPIRONA 500MG CP', 'S')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO) VALUES (9, 'AGULHA ANTIGA', NULL)");
        estoque("INSERT INTO PV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, CODIGOINT, IMPRESSO, NOTASAIDA, ESTOQUE, TIPOSOLPROD) "
                "VALUES (500, 2, CURRENT_DATE, 7, 7, 0, 'N', 0, 1, 1)");
        estoque("INSERT INTO PV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, CODIGOINT, IMPRESSO, NOTASAIDA, ESTOQUE, TIPOSOLPROD) "
                "VALUES (501, 2, CURRENT_DATE, 8, 8, 0, 'N', 0, 1, 1)");
        estoque("SET GENERATOR GEN_PV1 TO 501");
        loga(7);
        janela = std::make_unique<TCad_PV>();
        janela->setProperty("programa", QString::fromLatin1(kProgramaPedido));
        msgs = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        msgs.reset();
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void loga(int u)
    {
        Sessao().UsuarioEmUso = QString::number(u);
        CarregaAcessos(u);
    }
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    QVariant doEstoque(const QString& sql)
    {
        SGBD()->TransAlmoxa->commitRetaining();
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.open();
        return q.isEmpty() || q.field(0)->isNull() ? QVariant() : q.field(0)->value();
    }
    // Runs an action as a click does: a refusal stops it after its message.
    void faz(const std::function<void()>& acao) { ui::runGuarded(acao); }
    // A company parameter set again takes its new value.
    void poeParametro(const QString& nome, const QString& valor)
    {
        const int i = cache.VetorConfig.indexOf(nome);
        if (i < 0)
            parametro(nome, valor);
        else
            cache.VetorConfigVal[i] = valor;
    }
    void mostra(qint64 n) { ASSERT_TRUE(janela->MostraPedido(n)); }
    db::Field* campo(db::DataSet* ds, const char* nome) { return ds->fieldByName(QLatin1String(nome)); }

    std::unique_ptr<TCad_PV> janela;
    std::unique_ptr<ScriptedMessages> msgs;
};

TEST_F(CadPV, ANewOrderTakesTheNumberItsSaveDrawsAndShowsItself)
{
    faz([&] { janela->ActIncluir(); });
    ASSERT_EQ(janela->PV1->state(), db::State::Insert);
    // Defaults of a new order: the user, not printed, not dispensed, no attendance.
    EXPECT_EQ(s(campo(janela->PV1, "IMPRESSO")->asString() + campo(janela->PV1, "URGENCIA")->asString()), "NN");
    EXPECT_EQ(campo(janela->PV1, "CODIGO")->asInteger(), 7);
    EXPECT_TRUE(campo(janela->PV1, "NUMERO")->isNull());
    campo(janela->PV1, "CCUSTO")->setValue(2);
    // Another station saves its order meanwhile (number 502).
    pedido::Cabecalho outro = pedido::novo(8, QDateTime::currentDateTime(), 1);
    outro.ccusto = 2;
    EXPECT_EQ(pedido::grava(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, outro, {}, QDateTime::currentDateTime()), 502);
    SGBD()->TransAlmoxa->commitRetaining();
    faz([&] { janela->ActGravar(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT LIST(NUMERO || ':' || CODIGO, ',') FROM (SELECT NUMERO, CODIGO FROM PV1 ORDER BY NUMERO)").toString(),
              QStringLiteral("500:7,501:8,502:8,503:7"));
    EXPECT_EQ(campo(janela->PV1, "NUMERO")->asInteger(), 503);
    // The new order's lines go to it.
    faz([&] { janela->IncluirKitClick(); });
    campo(janela->PV3, "KIT")->setValue(45);
    EXPECT_EQ(s(campo(janela->PV3, "NOMEKIT")->asString()), "KIT CURATIVO SIMPLES COM GAZE ");
    faz([&] { janela->PV3->post(); });
    EXPECT_EQ(doEstoque("SELECT NUMERO || '|' || KIT || '|' || QUANTIDADE || '|' || USER1 FROM PV3").toString(), QStringLiteral("503|45|1|7"));
}

TEST_F(CadPV, TheRulesRefuseWithTheirTexts)
{
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA, DATASAIDA) "
            "VALUES (2, 1, 10, 3, 1, CURRENT_DATE - 3, CURRENT_DATE - 3, 1, 1, 0, 1, CURRENT_DATE)");
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    struct Caso {
        const char* nome;
        std::function<void()> acao;
        ui::MsgKind tipo;
        const char* texto;
    };
    const Caso casos[] = {
        {"a discharged attendance", [&] { janela->ActIncluir(); campo(janela->PV1, "CODIGOINT")->setValue(2.0); }, ui::MsgKind::Information,
         "Paciente se Encontra de Alta!"},
        {"an unknown attendance", [&] { campo(janela->PV1, "CODIGOINT")->setValue(77.0); }, ui::MsgKind::Information, "Prontuário não Encontrado"},
        {"an unknown cost centre", [&] { campo(janela->PV1, "CCUSTO")->setValue(33); }, ui::MsgKind::Warning,
         "Centro de custo não encontrado. Cód. 33"},
        {"an inpatient without treatment",
         [&] {
             campo(janela->PV1, "CCUSTO")->setValue(2);
             campo(janela->PV1, "CODIGOINT")->setValue(1.0);
             janela->ActGravar();
         },
         ui::MsgKind::Warning, "É obrigatório a escolha de um tratamento para paciente internado.de acordo como parametro \"SaidaComTratamento\""},
        {"no stock room",
         [&] {
             campo(janela->PV1, "TRATAMENTO")->setValue(10);
             campo(janela->PV1, "ESTOQUE")->setValue(0);
             janela->ActGravar();
         },
         ui::MsgKind::Warning, "Favor informa o Estoque"},
        {"someone else's order",
         [&] {
             janela->ActCancelar();
             mostra(501);
             janela->ActEditar();
         },
         ui::MsgKind::Information,
         "Atenção! Esse pedido não foi feito por você MARIA\rEsse pedido foi feito pelo usuário JOAO PAULOSomente o usuário que fez o pedido pode alterar"},
        {"a line on someone else's order", [&] { janela->IncluirItemClick(); }, ui::MsgKind::Information, "Esse pedido não foi feito por você"},
        {"an unknown product",
         [&] {
             mostra(500);
             janela->IncluirItemClick();
             campo(janela->PV2, "CODIGO")->setValue(4);
         },
         ui::MsgKind::Information, "Produto não Cadastrado!"},
        {"a product without ATIVO", [&] { campo(janela->PV2, "CODIGO")->setValue(9); }, ui::MsgKind::Information,
         "Produto encontra-se desativado.\rDúvidas, entre em contato com o setor\rdo Estoque"},
        {"a quantity of 0.0005", [&] { campo(janela->PV2, "QUANTIDADE")->setValue(0.0005); }, ui::MsgKind::Information, "Valores validos > 0"},
        {"an unknown kit",
         [&] {
             janela->PV2->cancel();
             janela->IncluirKitClick();
             campo(janela->PV3, "KIT")->setValue(46);
         },
         ui::MsgKind::Warning, "Kit não Cadastrado!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        msgs->expect(c.tipo, QString::fromUtf8(c.texto));
        faz(c.acao);
        msgs->verifyDone();
    }
    janela->PV3->cancel();
    // The product that passes is saved on MARIA's order with its name.
    faz([&] { janela->IncluirItemClick(); });
    campo(janela->PV2, "CODIGO")->setValue(1);
    campo(janela->PV2, "QUANTIDADE")->setValue(2.5);
    faz([&] { janela->PV2->post(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT NUMERO || '|' || CODIGO || '|' || CAST(QUANTIDADE * 10 AS INTEGER) FROM PV2").toString(), QStringLiteral("500|1|25"));
    EXPECT_EQ(s(campo(janela->PV2, "A_NOME")->asString()), "DIPIRONA 500MG CP");

    // Dispensed (another station's stock dispensing): no one changes or deletes it,
    // whatever the window showed before.
    estoque("UPDATE PV1 SET NOTASAIDA = 77 WHERE NUMERO = 500");
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja apagar o Registro?"), ui::Answer::Yes);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido já Dispensado conf. nota de Saida do Estoque\rnúmero: 77 . Não pode ser Alterado/Excluido"));
    faz([&] { janela->ActExcluir(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV1 WHERE NUMERO = 500").toInt(), 1);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV2").toInt(), 1);
    // Printed: "Alterar" says so and leaves the order as it was.
    estoque("UPDATE PV1 SET NOTASAIDA = 0, IMPRESSO = 'S' WHERE NUMERO = 500");
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Nenhum usuário do sistema Médico\restá autorizado a alterar um pedido depois de impresso."));
    faz([&] { janela->ActEditar(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->PV1->state(), db::State::Browse);
}

TEST_F(CadPV, AKitOnAPrintedOrderIsRefusedOnlyWhenPrintedOrdersMayNotChange)
{
    estoque("UPDATE PV1 SET IMPRESSO = 'S' WHERE NUMERO = 500");
    mostra(500);
    // Printed orders may change: the kit goes in, a product line never.
    poeParametro(QStringLiteral("NaoModificaPedImpresso"), QStringLiteral("N"));
    faz([&] { janela->IncluirKitClick(); });
    ASSERT_EQ(janela->PV3->state(), db::State::Insert);
    campo(janela->PV3, "KIT")->setValue(45);
    faz([&] { janela->PV3->post(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV3 WHERE NUMERO = 500").toInt(), 1);
    faz([&] { janela->IncluirItemClick(); });
    campo(janela->PV2, "CODIGO")->setValue(1);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Não é possivel fazer edição com a solicitação travada."));
    faz([&] { janela->PV2->post(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV2").toInt(), 0);
    janela->PV2->cancel();
    // They may not: the kit is refused before a row is added.
    poeParametro(QStringLiteral("NaoModificaPedImpresso"), QStringLiteral("S"));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido já Impresso. Se necessário realizar outro pedido"));
    faz([&] { janela->IncluirKitClick(); });
    msgs->verifyDone();
    EXPECT_NE(janela->PV3->state(), db::State::Insert);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV3 WHERE NUMERO = 500").toInt(), 1);
}

TEST_F(CadPV, AUserWhoMayOnlyLookChangesNothing)
{
    loga(9);
    mostra(500);
    const struct {
        void (TCad_PV::*acao)();
        const char* texto;
    } acoes[] = {{&TCad_PV::ActIncluir, "Incluir"},       {&TCad_PV::ActEditar, "Alterar"},        {&TCad_PV::ActExcluir, "Excluir"},
                 {&TCad_PV::IncluirItemClick, "Alterar"}, {&TCad_PV::IncluirKitClick, "Alterar"}, {&TCad_PV::BuscaPaciente, "Alterar"},
                 {&TCad_PV::ExcluirItemClick, "Alterar"}};
    for (const auto& a : acoes) {
        msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para ") + QLatin1String(a.texto));
        faz([&] { (janela.get()->*a.acao)(); });
        msgs->verifyDone();
    }
    // Typing into the order's fields puts nothing into editing either.
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar"));
    faz([&] { janela->PV1->edit(); });
    msgs->verifyDone();
    EXPECT_EQ(janela->PV1->state(), db::State::Browse);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV1").toInt(), 2);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV2").toInt() + doEstoque("SELECT COUNT(*) FROM PV3").toInt(), 0);
}

}  // namespace
