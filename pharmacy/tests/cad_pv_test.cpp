// The order window "Pedido de Produtos" on a main and a stock database: the
// number a new order gets, what refuses a change of an order and of its
// lines, and the user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "pharmacy/Cad_PV.h"
#include "lookups/ConsultaKits.h"
#include "pharmacy/MostraPedido.h"
#include "pharmacy/MostraPrescricao.h"
#include "pharmacy/PedidoProdutos.h"
#include "pharmacy/RelPV.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/Conduz.h"
#include "tests/support/QuandoModal.h"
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
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("CadPV"), [this] {
            for (const char* u : {"7, 'MARIA', 'MARIA DAS DORES'", "8, 'JOAO', 'JOAO PAULO'", "9, 'VERA', 'VERA LUCIA'"})
                executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (%1, 'S')").arg(QLatin1String(u)));
            int acesso = 9400;
            for (const char* direitos : {"7, 'S', 'S', 'S'", "8, 'S', 'S', 'S'", "9, 'N', 'N', 'N'"})
                executa(QStringLiteral("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
                                       "VALUES (%1, '%3', %2, 'S')")
                            .arg(++acesso)
                            .arg(QLatin1String(direitos), QLatin1String(kProgramaPedido)));
            executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (45, 'KIT CURATIVO SIMPLES COM GAZE ESTERIL E ATADURA', 'S')");
        });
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
        logaUsuario(u);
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
    // The lines' page ("Itens" 0, "Kits" 1) chosen by a click on its tab.
    void paginaDasLinhas(int i)
    {
        QTabBar* abas = janela->PageControl1->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(i).center());
        ASSERT_EQ(janela->PageControl1->currentIndex(), i);
    }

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

// Products for the line rules, the orders they go to: 500 MARIA's
// cost-centre order, 502 her transfer, 503 her order for an emergency
// attendance (3), 504 for the outpatient (1), 505 for an inpatient (4,
// treatment 10).
class CadPVItens : public CadPV {
protected:
    void SetUp() override
    {
        CadPV::SetUp();
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
                "VALUES (3, 1, 10, 2, 1, CURRENT_DATE, CURRENT_DATE, 1, 1, 0, 1)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
                "VALUES (4, 1, 10, 3, 1, CURRENT_DATE, CURRENT_DATE, 1, 1, 0, 1)");
        const char* produtos[] = {
            "10, 'SORO FISIOLOGICO', 'S', NULL, NULL, NULL, 0", "11, 'LUVA ESTERIL', 'S', 'P', NULL, NULL, 0",
            "12, 'ALCOOL 70', 'S', NULL, 'N', NULL, 0",        "13, 'GAZE', 'S', NULL, NULL, NULL, 0",
            "14, 'DETERGENTE', 'S', 'N', NULL, NULL, 0",       "15, 'MORFINA', 'S', NULL, NULL, 'N', 0",
            "16, 'CEFTRIAXONA', 'S', NULL, NULL, NULL, 3",     "17, 'CATETER', 'S', NULL, NULL, NULL, 0",
            "18, 'SONDA', 'S', NULL, NULL, NULL, 0"};
        for (const char* p : produtos)
            estoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, PODEPACIENTE, PODESOLICITAR, EMERGENCIA, TEMPO) VALUES (%1)")
                        .arg(QLatin1String(p)));
        estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO, MOVIMENTO) VALUES (10, 1, 50, 'N')");
        estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO, ATIVO) VALUES (13, 1, 50, 'N')");
        for (const char* pv : {"502, 0, 4, NULL", "503, 3, 1, NULL", "504, 1, 1, NULL", "505, 4, 1, 10"})
            estoque(QStringLiteral("INSERT INTO PV1 (NUMERO, CODIGOINT, TIPOSOLPROD, TRATAMENTO, CCUSTO, DATA, CODIGO, A_CODIGO1, IMPRESSO, NOTASAIDA, "
                                   "ESTOQUE) VALUES (%1, 2, CURRENT_DATE, 7, 7, 'N', 0, 1)")
                        .arg(QLatin1String(pv)));
        estoque("SET GENERATOR GEN_PV1 TO 505");
    }
    // Types product `codigo` into a new line of order `numero`; the line's name after it.
    QString digita(qint64 numero, int codigo)
    {
        mostra(numero);
        faz([&] { janela->IncluirItemClick(); });
        EXPECT_EQ(janela->PV2->state(), db::State::Insert);
        faz([&] { campo(janela->PV2, "CODIGO")->setValue(codigo); });
        const QString nome = campo(janela->PV2, "A_NOME")->asString();
        const bool aceito = campo(janela->PV2, "CODIGO")->asInteger() == codigo;
        janela->PV2->cancel();
        return aceito ? nome : QString();
    }
};

// The list and the header show the hour of an order, kept as a moment of
// 30/12/1899, as hours and minutes; an order without one shows nothing.
TEST_F(CadPV, TheHourOfAnOrderShowsAsHoursAndMinutes)
{
    const struct {
        const char* hora;
        const char* texto;
    } casos[] = {{"'1899-12-30 07:05:00'", "07:05"}, {"'1899-12-30 23:59:59'", "23:59"}, {"'1899-12-30 00:00:00'", "00:00"},
                 {"NULL", ""}};
    janela->PageControl2->setCurrentIndex(1);
    janela->w_Confirmado->setCurrentIndex(2);
    janela->w_Status->setCurrentIndex(2);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hora);
        estoque(QStringLiteral("UPDATE PV1 SET HORA = %1 WHERE NUMERO = 500").arg(QLatin1String(c.hora)));
        faz([&] { janela->Atualizar(); });
        ASSERT_TRUE(janela->Pedidos->locate(QStringLiteral("NUMERO"), {500}));
        EXPECT_EQ(s(janela->Pedidos->fieldByName(QStringLiteral("HORA"))->displayText()), c.texto);
        mostra(500);
        EXPECT_EQ(s(janela->PV1->fieldByName(QStringLiteral("HORA"))->displayText()), c.texto);
    }
}

TEST_F(CadPVItens, TheProductRulesOfALineRefuseOrWarnInTheirOrder)
{
    const QString duvidas = QStringLiteral("\rDúvidas, entre em contato com o setor\rdo Estoque");
    const struct {
        qint64 pedido;
        int produto;
        ui::MsgKind tipo;
        QString texto;  // empty: no message
        const char* nome;  // empty: refused
    } casos[] = {
        {500, 9, ui::MsgKind::Information, QStringLiteral("Produto encontra-se desativado.") + duvidas, ""},
        {500, 10, ui::MsgKind::Information, QStringLiteral("Não é permitida movimentação deste produtos\rSORO FISIOLOGICO\rpara o estoque 1"), ""},
        {502, 10, ui::MsgKind::Information, QString(), "SORO FISIOLOGICO"},
        {500, 11, ui::MsgKind::Information, QStringLiteral("Produto só pode ser dispensado para Paciente") + duvidas, ""},
        {502, 11, ui::MsgKind::Information, QString(), "LUVA ESTERIL"},
        {504, 11, ui::MsgKind::Information, QString(), "LUVA ESTERIL"},
        {500, 12, ui::MsgKind::Information, QStringLiteral("Produto Bloqueado para ser Solicitado.") + duvidas, ""},
        {500, 13, ui::MsgKind::Information, QStringLiteral("Produto encontra-se desativado.\rPara o Estoque 1"), ""},
        {504, 14, ui::MsgKind::Information, QStringLiteral("Produto não pode ser solicitado para Paciente") + duvidas, ""},
        {500, 14, ui::MsgKind::Information, QString(), "DETERGENTE"},
        {503, 15, ui::MsgKind::Information,
         QStringLiteral("Atenção!\rMORFINA\rEsse Item Não Pode ser dispensado para o Setor de Emergência\rImcompátivel com tipo de Atendimento"), ""},
        {504, 15, ui::MsgKind::Information, QString(), "MORFINA"},
        {504, 16, ui::MsgKind::Warning, QStringLiteral("Atenção esse produto só pode ser dispensados a cada 3 dias"), "CEFTRIAXONA"},
        {500, 16, ui::MsgKind::Warning, QString(), "CEFTRIAXONA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("order %1, product %2").arg(c.pedido).arg(c.produto).toStdString());
        if (!c.texto.isEmpty()) msgs->expect(c.tipo, c.texto);
        EXPECT_EQ(s(digita(c.pedido, c.produto)), c.nome);
        msgs->verifyDone();
    }
}

TEST_F(CadPVItens, TheInsurersRestrictionByKindOfAttendance)
{
    for (const char* r : {"1, 'N', 'N', 'N', 'SO COM AUTORIZACAO'", "17, 'M', 'M', 'M', 'VER CONTRATO'", "18, 'X', 'S', 'S', 'PACOTE'"})
        executa(QStringLiteral("INSERT INTO MATMEDCONVREST (CODIGOMM, INTER, AMBUL, EMERG, OBSERVACAO, CONVENIO) VALUES (%1, 10)").arg(QLatin1String(r)));
    const QString naoCobrar = QStringLiteral("Item de Mat/Med. não deve ser cobrado para o Convênio!\r");
    const QString restricao = QStringLiteral("Item de Mat/Med. com restrição para o Convênio!\r");
    const struct {
        qint64 pedido;
        int produto;
        QString texto;
        const char* nome;
    } casos[] = {
        // The outpatient: "N" refuses, "M" warns, any other letter says it is not charged.
        {504, 1, naoCobrar + QStringLiteral("SO COM AUTORIZACAO"), ""},
        {504, 17, restricao + QStringLiteral("VER CONTRATO"), "CATETER"},
        {504, 18, naoCobrar + QStringLiteral("PACOTE"), "SONDA"},
        // The inpatient: "N" refuses, "M" warns, "X" says it is not charged.
        {505, 1, naoCobrar + QStringLiteral("SO COM AUTORIZACAO"), ""},
        {505, 17, restricao + QStringLiteral("VER CONTRATO"), "CATETER"},
        {505, 18, naoCobrar + QStringLiteral("PACOTE"), "SONDA"},
        // A cost-centre order has no insurer.
        {500, 1, QString(), "DIPIRONA 500MG CP"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("order %1, product %2").arg(c.pedido).arg(c.produto).toStdString());
        if (!c.texto.isEmpty()) msgs->expect(ui::MsgKind::Warning, c.texto);
        EXPECT_EQ(s(digita(c.pedido, c.produto)), c.nome);
        msgs->verifyDone();
    }
}

TEST_F(CadPVItens, QuantityLimitsAndTheMaximumBalanceOfATransfer)
{
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO, QTDSOLMAX) VALUES (1, 1, 100, 5)");
    mostra(500);
    faz([&] { janela->IncluirItemClick(); });
    campo(janela->PV2, "CODIGO")->setValue(1);
    const struct {
        double quantidade;
        const char* texto;
    } quantidades[] = {{0.0005, "Valores validos > 0"},
                       {5, nullptr},
                       {6, "Quantidade máxima solicitada permitida p/ este produto neste estoque é de 5"}};
    for (const auto& q : quantidades) {
        SCOPED_TRACE(q.quantidade);
        if (q.texto) msgs->expect(q.texto[0] == 'V' ? ui::MsgKind::Information : ui::MsgKind::Warning, QString::fromUtf8(q.texto));
        faz([&] { campo(janela->PV2, "QUANTIDADE")->setValue(q.quantidade); });
        msgs->verifyDone();
        EXPECT_EQ(campo(janela->PV2, "QUANTIDADE")->asFloat(), 5.0 * (q.quantidade >= 5) + 1.0 * (q.quantidade < 5)) << "kept";
    }
    janela->PV2->cancel();

    // The cost centre 2 owns stock room 3; the transfer 502 tests the default quantity 1 at once.
    poeParametro(QStringLiteral("LiberaSaldoMaxporEst"), QStringLiteral("S"));
    estoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO, CCUSTO) VALUES (3, 'POSTO 1', 'S', 2)");
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO, MAXSALDO) VALUES (17, 3, 9.5, 10)");
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO, MAXSALDO) VALUES (18, 3, 12, 10)");
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Quantidade Solicitada está maior que a permitida.\rSolicitado: 1 Permitida: 0,5"));
    EXPECT_EQ(s(digita(502, 17)), "");
    msgs->verifyDone();
    // Above its maximum already: nothing is held against it.
    EXPECT_EQ(s(digita(502, 18)), "SONDA");
    msgs->verifyDone();
    // Not a transfer: no maximum.
    EXPECT_EQ(s(digita(500, 17)), "CATETER");
    msgs->verifyDone();
    // The columns of a transfer's saved line show the balances.
    estoque("INSERT INTO PV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (1, 502, 18, 2)");
    mostra(502);
    EXPECT_EQ(campo(janela->PV2, "SaldoMax")->asFloat(), 10.0);
    EXPECT_EQ(campo(janela->PV2, "SaldoProdStok")->asFloat(), 12.0);
    EXPECT_EQ(campo(janela->PV2, "SaldoLiberado")->asFloat(), -2.0);
    EXPECT_DOUBLE_EQ(janela->ChecaQuantSaldoMax(2, 17, QStringLiteral("N"), 3), 0.5);
}

TEST_F(CadPVItens, ANegativeBalanceByTheParameter)
{
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (17, 1, 0.5)");
    const QString item = QStringLiteral("O item 17 - CATETER\r");
    const struct {
        const char* valor;
        ui::MsgKind tipo;
        QString texto;
        const char* nome;
    } casos[] = {
        {"A", ui::MsgKind::Warning, item + QStringLiteral("não deve ser solicitado ao estoque, pois deixará o saldo negativo.\rIsto somente é uma Aviso."),
         "CATETER"},
        {"S", ui::MsgKind::Error,
         item + QStringLiteral("não pode ser solicitado ao estoque, pois deixará\ro saldo negativo.\rO sistema no momento está configurado para não\r"
                               "permitir deixar os saldos do estoque negativos.\rParametro = SaldoNegPedido"),
         ""},
        {"N", ui::MsgKind::Warning, QString(), "CATETER"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        poeParametro(QStringLiteral("SaldoNegPedido"), QLatin1String(c.valor));
        if (!c.texto.isEmpty()) msgs->expect(c.tipo, c.texto);
        EXPECT_EQ(s(digita(500, 17)), c.nome);
        msgs->verifyDone();
    }
}

// Insert on the item grid opens the kit lookup: a kit whose content holds
// the inactive product 9 is refused as a whole, and the key stays with the
// window whatever the lookup brought: the grid does not go on to append an
// empty line of its own, on an empty grid or under a stored line.
TEST_F(CadPVItens, InsertOnTheItemsWhoseKitARuleRefusesLeavesNoEmptyLine)
{
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (46, 'KIT COM AGULHA ANTIGA', 'S')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3, 46, 1, 1)");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (4, 46, 9, 1)");
    estoque("INSERT INTO PV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (1, 500, 1, 2)");
    estoque("SET GENERATOR GEN_PV2 TO 100");
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    const struct {
        qint64 pedido;
        int linhas;   // stored lines of the order
    } casos[] = {{504, 0}, {500, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        mostra(c.pedido);
        bool visto = false;
        int primeiro = 0;
        tav::test::quandoModal<TConsultaKits>(visto, [&primeiro](TConsultaKits* k) {
            QSignalSpy feita(k, &TConsultaKits::buscaFeita);
            QTest::keyClicks(k->w_Busca, QStringLiteral("KIT COM"));
            QTest::keyClick(k->w_Busca, Qt::Key_Return);
            if (feita.isEmpty()) feita.wait(3000);
            tav::test::clicaCelula(k->DBGrid1, 0, 1);
            primeiro = k->Pacote();
            QTest::mouseClick(k->BitBtn1, Qt::LeftButton);
        });
        tav::test::clica(janela->DbGrid1);
        msgs->expect(ui::MsgKind::Information, QStringLiteral("Produto encontra-se desativado."));
        tav::test::tecla(Qt::Key_Insert);
        ASSERT_TRUE(visto);
        ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
        msgs->verifyDone();
        EXPECT_EQ(primeiro, 46);
        EXPECT_EQ(janela->PV2->state(), db::State::Browse);
        EXPECT_EQ(janela->DbGrid1->model()->rowCount(), c.linhas);
        EXPECT_EQ(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV2 WHERE NUMERO = %1").arg(c.pedido)).toInt(), c.linhas);
    }
}

// A grid without lines has no current cell: F1 or a letter there counts as
// being on its first column, the product's code or the kit, and opens that
// column's lookup (the letter as the start of its search) instead of doing
// nothing or typing itself into a new line. Closed by "&Fim", the lookup
// leaves the grid as it was; the kit picked on the kit grid is its new row.
// F4 on the lines asks the public code: the product that has it goes into a
// new line, the answer read without its surrounding spaces; a code no
// product has changes nothing.
TEST_F(CadPVItens, F4PutsTheProductOfAPublicCodeIntoANewLine)
{
    estoque("UPDATE PRODUTOS SET CODPUBLICO = '7891' WHERE NUMERO = 11");
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(504);
    tav::test::clica(janela->DbGrid1);
    msgs->expectInput(QStringLiteral("Código"), QStringLiteral(" 7891 "));
    tav::test::tecla(Qt::Key_F4);
    msgs->verifyDone();
    ASSERT_EQ(janela->PV2->state(), db::State::Insert);
    EXPECT_EQ(campo(janela->PV2, "CODIGO")->asInteger(), 11);
    janela->PV2->cancel();
    msgs->expectInput(QStringLiteral("Código"), QStringLiteral("0000"));
    tav::test::tecla(Qt::Key_F4);
    msgs->verifyDone();
    EXPECT_EQ(janela->PV2->state(), db::State::Browse);
    EXPECT_EQ(janela->DbGrid1->model()->rowCount(), 0);
}

TEST_F(CadPVItens, F1OrALetterOnAnEmptyGridOpensTheLookupOfItsFirstColumn)
{
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    mostra(504);
    QTabBar* abas = janela->PageControl1->tabBar();
    const auto pagina = [&](int i) {
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(i).center());
        ASSERT_EQ(janela->PageControl1->currentIndex(), i);
    };
    const struct {
        bool kits;
        Qt::Key tecla;
        const char* busca;   // what the lookup's search starts with
    } casos[] = {{false, Qt::Key_F1, ""}, {false, Qt::Key_D, "D"}, {true, Qt::Key_F1, ""}, {true, Qt::Key_K, "K"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.kits ? "kits, " : "items, ") + c.busca);
        pagina(c.kits ? 1 : 0);
        ui::DBGrid* grade = c.kits ? janela->DBGrid2 : janela->DbGrid1;
        db::DataSet* ds = c.kits ? janela->PV3 : janela->PV2;
        bool visto = false;
        QString qual, busca;
        tav::test::quandoModal<QDialog>(visto, [&](QDialog* d) {
            qual = QString::fromLatin1(d->metaObject()->className());
            if (auto* w = d->findChild<QLineEdit*>(QStringLiteral("w_Busca"))) busca = w->text();
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
        tav::test::clica(grade);
        tav::test::tecla(c.tecla);
        tav::test::processa();
        ASSERT_TRUE(visto);
        ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
        EXPECT_EQ(s(qual), c.kits ? "TConsultaKits" : "TConsultaMatMed");
        EXPECT_EQ(s(busca), c.busca);
        EXPECT_EQ(ds->state(), db::State::Browse);
        EXPECT_EQ(grade->model()->rowCount(), 0);
        auto* editor = grade->findChild<QLineEdit*>(QStringLiteral("EditorGrade"));
        EXPECT_TRUE(!editor || !editor->isVisible()) << s(editor->text());
    }
    msgs->verifyDone();

    // F1 on the empty kit grid, "CURA" searched, 2 kits typed, "&Ok": kit 45 twice, saved by Enter on the quantity.
    bool visto = false;
    tav::test::quandoModal<TConsultaKits>(visto, [](TConsultaKits* k) {
        QSignalSpy feita(k, &TConsultaKits::buscaFeita);
        QTest::keyClicks(k->w_Busca, QStringLiteral("CURA"));
        QTest::keyClick(k->w_Busca, Qt::Key_Return);
        if (feita.isEmpty()) feita.wait(3000);
        tav::test::clicaCelula(k->DBGrid1, 0, 1);
        tav::test::clica(k->edKit);
        QTest::keyClick(k->edKit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(k->edKit, QStringLiteral("2"));
        QTest::mouseClick(k->BitBtn1, Qt::LeftButton);
    });
    tav::test::clica(janela->DBGrid2);
    tav::test::tecla(Qt::Key_F1);
    ASSERT_TRUE(visto);
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    msgs->verifyDone();
    ASSERT_EQ(janela->PV3->state(), db::State::Insert);
    EXPECT_EQ(campo(janela->PV3, "KIT")->asInteger(), 45);
    EXPECT_EQ(s(campo(janela->PV3, "NOMEKIT")->asString()), "KIT CURATIVO SIMPLES COM GAZE ");
    tav::test::tecla(Qt::Key_Return);
    tav::test::tecla(Qt::Key_Return);
    msgs->verifyDone();
    EXPECT_EQ(janela->PV3->state(), db::State::Browse);
    EXPECT_EQ(doEstoque("SELECT LIST(KIT || '|' || QUANTIDADE, ',') FROM PV3 WHERE NUMERO = 504").toString(), QStringLiteral("45|2"));
}

// "Incluir Item (INS)" and "Incluir Kit" on a new order not yet saved save
// the order first, with its checks: refused (no cost centre), the order
// stays being written, no line begins and the focus goes to the box the
// message names; saved, the line begins on the new order.
TEST_F(CadPV, IncludingALineOnANewOrderSavesTheOrderFirst)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    const struct {
        int pagina;
        QPushButton* botao;
        db::DataSet* linhas;
        qint64 numero;   // the new order's, drawn by its save
    } casos[] = {{0, janela->IncluirItem, janela->PV2, 502}, {1, janela->IncluirKit, janela->PV3, 503}};
    for (const auto& c : casos) {
        SCOPED_TRACE(s(c.botao->text()));
        paginaDasLinhas(c.pagina);
        t::clica(janela->Incluir);
        ASSERT_EQ(janela->PV1->state(), db::State::Insert);
        msgs->expect(ui::MsgKind::Warning, QStringLiteral("Informe o Centro de Custos do pedido."));
        t::clica(c.botao);
        msgs->verifyDone();
        EXPECT_EQ(janela->PV1->state(), db::State::Insert);
        EXPECT_NE(c.linhas->state(), db::State::Insert);
        EXPECT_EQ(t::focado(), janela->DBEdit9) << s(t::caminhoDoFoco());
        t::digita(janela->DBEdit9, QStringLiteral("2"));
        t::tecla(Qt::Key_Tab);
        t::clica(c.botao);
        msgs->verifyDone();
        EXPECT_EQ(janela->PV1->state(), db::State::Browse);
        EXPECT_EQ(campo(janela->PV1, "NUMERO")->asInteger(), c.numero);
        EXPECT_EQ(doEstoque(QStringLiteral("SELECT CCUSTO FROM PV1 WHERE NUMERO = %1").arg(c.numero)).toInt(), 2);
        ASSERT_EQ(c.linhas->state(), db::State::Insert);
        EXPECT_EQ(campo(c.linhas, "NUMERO")->asInteger(), c.numero);
        c.linhas->cancel();
    }
}

// A kit typed into a new line of a saved order and left by the navigator
// (">" and then "<") is saved on its order, not dropped; a line begun and
// left untouched goes without a word.
TEST_F(CadPV, AKitLineLeftByTheNavigatorIsSavedOnItsOrder)
{
    namespace t = tav::test;
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    mostra(500);
    paginaDasLinhas(1);
    t::clica(janela->IncluirKit);
    ASSERT_EQ(janela->PV3->state(), db::State::Insert);
    t::digita(janela->DBGrid2, QStringLiteral("45"));
    t::tecla(Qt::Key_Tab);
    EXPECT_EQ(campo(janela->PV3, "KIT")->asInteger(), 45);
    t::clica(janela->Proximo);
    msgs->verifyDone();
    EXPECT_EQ(campo(janela->PV1, "NUMERO")->asInteger(), 501);
    EXPECT_EQ(doEstoque("SELECT LIST(NUMERO || '|' || KIT || '|' || QUANTIDADE, ',') FROM PV3").toString(), QStringLiteral("500|45|1"));
    t::clica(janela->Anterior);
    msgs->verifyDone();
    EXPECT_EQ(campo(janela->PV1, "NUMERO")->asInteger(), 500);
    EXPECT_EQ(janela->DBGrid2->model()->rowCount(), 1);
    // Begun and left untouched: nothing to keep, nothing said.
    t::clica(janela->IncluirKit);
    ASSERT_EQ(janela->PV3->state(), db::State::Insert);
    t::clica(janela->Proximo);
    msgs->verifyDone();
    EXPECT_EQ(campo(janela->PV1, "NUMERO")->asInteger(), 501);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV3").toInt(), 1);
}

// The order print, read back by the text capture. Order 500 holds three
// products, a product whose two lines cancel out and a product typed twice,
// and two kits; 505 is the inpatient's.
class RelPVTeste : public CadPVItens {
protected:
    void SetUp() override
    {
        CadPVItens::SetUp();
        for (const char* l : {"1, 500, 1, 2", "2, 500, 10, 1", "3, 500, 11, 3", "4, 500, 12, 2", "5, 500, 12, -2", "6, 500, 1, 1", "7, 505, 1, 4"})
            estoque(QStringLiteral("INSERT INTO PV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (%1)").arg(QLatin1String(l)));
        for (const char* k : {"1, 500, 45, 1, 'KIT CURATIVO'", "2, 500, 46, 2, 'KIT SONDAGEM'"})
            estoque(QStringLiteral("INSERT INTO PV3 (SEQUENCIA, NUMERO, KIT, QUANTIDADE, NOMEKIT) VALUES (%1)").arg(QLatin1String(k)));
        estoque("SET GENERATOR GEN_PV2 TO 100");
        estoque("SET GENERATOR GEN_PV3 TO 100");
    }
    report::TextCapture imprime(qint64 numero, bool condensar = true)
    {
        TRelPV r;
        r.Prepara(numero, condensar);
        return report::captureText(r.Documento());
    }
    // The texts of the column whose box starts `x` mm from the sheet's left, top to bottom.
    static QStringList coluna(const report::TextCapture& c, double x, double largura)
    {
        QStringList out;
        for (const report::CapturedItem& i : c.items)
            if (std::abs(i.x - x) < 0.3 && std::abs(i.width - largura) < 0.3) out << i.text;
        return out;
    }
};

TEST_F(RelPVTeste, ProductsAndKitsNumberedInOneRunSummedOrAsTyped)
{
    const report::TextCapture somados = imprime(500);
    ASSERT_EQ(somados.pageCount, 1);
    // The lines of product 12 cancel out: no row, no number.
    EXPECT_EQ(s(coluna(somados, 10, 10).join(QLatin1Char('|'))), "Nº|1|2|3|4|5");
    EXPECT_FALSE(somados.contains(QStringLiteral("ALCOOL 70")));
    EXPECT_EQ(s(coluna(somados, 39, 94).join(QLatin1Char('|'))), "DIPIRONA 500MG CP|LUVA ESTERIL|SORO FISIOLOGICO");
    EXPECT_EQ(s(coluna(somados, 191, 15).join(QLatin1Char('|'))), "Solic.|3|3|1|1|2");
    EXPECT_TRUE(somados.contains(QStringLiteral("KIT SONDAGEM")));
    // As typed: every line, the cancelling ones too.
    const report::TextCapture digitados = imprime(500, false);
    EXPECT_EQ(s(coluna(digitados, 10, 10).join(QLatin1Char('|'))), "Nº|1|2|3|4|5|6|7|8");
    QStringList quantidades = coluna(digitados, 191, 15);
    std::sort(quantidades.begin(), quantidades.end());
    EXPECT_EQ(s(quantidades.join(QLatin1Char('|'))), "-2|1|1|1|2|2|2|3|Solic.");
}

TEST_F(RelPVTeste, HeaderBarcodeBalancesAndTheAttendanceBand)
{
    report::TextCapture c = imprime(500);
    // The number as text and in the Code 128 barcode.
    EXPECT_EQ(coluna(c, 10 + 196 - 55, 55), QStringList{QStringLiteral("500")});
    EXPECT_TRUE(c.contains(QStringLiteral("Solicitação de Produtos")));
    EXPECT_TRUE(c.contains(QStringLiteral("1 - FARMACIA")));
    EXPECT_TRUE(c.contains(QStringLiteral("2 - POSTO DE ENFERMAGEM 1")));
    // No attendance: the short band.
    EXPECT_FALSE(c.contains(QStringLiteral("Atendimento........:")));
    EXPECT_FALSE(c.contains(QStringLiteral("Ala/Leito..........:")));
    // The cost centre has no stock room of its own: "-" as origin balance; the stock's balance 0.
    EXPECT_EQ(s(coluna(c, 155, 17).join(QLatin1Char('|'))), "Sd Orig|-|-|-");
    EXPECT_EQ(s(coluna(c, 173, 17).join(QLatin1Char('|'))), "Saldo|0|0|50");
    // With a stock room of its own, its balances.
    estoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO, CCUSTO) VALUES (3, 'POSTO 1', 'S', 2)");
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (1, 3, 7.25)");
    c = imprime(500);
    EXPECT_EQ(s(coluna(c, 155, 17).join(QLatin1Char('|'))), "Sd Orig|7,25|0|0");
    // No balance at all by the parameter.
    poeParametro(QStringLiteral("NaoExibirSaldoSolicitacao"), QStringLiteral("S"));
    c = imprime(500);
    EXPECT_EQ(s(coluna(c, 155, 17).join(QLatin1Char('|'))), "");
    EXPECT_EQ(s(coluna(c, 173, 17).join(QLatin1Char('|'))), "");
    EXPECT_TRUE(c.contains(QStringLiteral("Unidade")));

    // The inpatient's order: patient, treatment and bed lines; no bed period yet.
    c = imprime(505);
    EXPECT_TRUE(c.contains(QStringLiteral("4 - MARIA")));
    EXPECT_TRUE(c.contains(QStringLiteral("Leito de Observação")));
    executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (1, 'ALA A')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (7, '101-A')");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, LEITO, A_ALA) VALUES (1, 4, CURRENT_DATE - 1, 7, 1)");
    c = imprime(505);
    EXPECT_TRUE(c.contains(QStringLiteral("ALA A,101-A")));
    // A number no order has prints nothing.
    EXPECT_EQ(imprime(999).pageCount, 0);
}

TEST_F(RelPVTeste, ANewOrderShowsNoneOfThePreviousOrdersLines)
{
    mostra(500);
    ASSERT_EQ(janela->PV2->recordCount(), 6);
    faz([&] { janela->ActIncluir(); });
    EXPECT_TRUE(!janela->PV2->active() || janela->PV2->isEmpty());
    EXPECT_TRUE(!janela->PV3->active() || janela->PV3->isEmpty());
    // Cancelled, the order shown before comes back with its lines.
    faz([&] { janela->ActCancelar(); });
    EXPECT_EQ(campo(janela->PV1, "NUMERO")->asInteger(), 500);
    ASSERT_TRUE(janela->PV2->active());
    EXPECT_EQ(janela->PV2->recordCount(), 6);
}

TEST_F(RelPVTeste, PrintConfirmsOnceAndPrintsEveryTime)
{
    int impressos = 0;
    janela->saida = [&](const report::Document& d, bool) { impressos += d.pageCount() > 0; };
    mostra(500);
    faz([&] { janela->ActImprimir(); });
    faz([&] { janela->ActImprimir(); });
    msgs->verifyDone();
    EXPECT_EQ(impressos, 2);
    EXPECT_EQ(doEstoque("SELECT IMPRESSO FROM PV1 WHERE NUMERO = 500").toString(), QStringLiteral("S"));
    EXPECT_EQ(s(campo(janela->PV1, "IMPRESSO")->asString()), "S");
    // Another user reprints a printed order; an order not printed stays its author's.
    loga(8);
    faz([&] { janela->ActImprimir(); });
    EXPECT_EQ(impressos, 3);
    mostra(505);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Atenção! Esse pedido não foi feito por você JOAO"));
    faz([&] { janela->ActImprimir(); });
    msgs->verifyDone();
    EXPECT_EQ(impressos, 3);
    EXPECT_EQ(doEstoque("SELECT IMPRESSO FROM PV1 WHERE NUMERO = 505").toString(), QStringLiteral("N"));
    // An order without products or kits does not print.
    loga(7);
    mostra(502);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido sem nenhum Item de Material/Medicamento ou \rKit de Mat/Med. Impossível Imprimir"));
    faz([&] { janela->ActImprimir(); });
    msgs->verifyDone();
    EXPECT_EQ(impressos, 3);
}

// The pharmacy's JOAO signs orders (AssinarSolicitacao "S"); his window
// lists every order of the period.
class AutorizaPV : public RelPVTeste {
protected:
    void SetUp() override
    {
        RelPVTeste::SetUp();
        sistema = Arquivos::NomeSistema;
        Arquivos::NomeSistema = QStringLiteral("Vantelo");
        executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (8, 'VANTELO', 'AssinarSolicitacao', 'S')");
        loga(8);
        janela = std::make_unique<TCad_PV>();
        janela->setProperty("programa", QString::fromLatin1(kProgramaPedido));
        janela->resize(1366, 700);
        janela->show();
    }
    void TearDown() override
    {
        Sessao().ConfirmaAssinatura = nullptr;
        Arquivos::NomeSistema = sistema;
        RelPVTeste::TearDown();
    }
    QString sistema;
    // Presses "Autorizar Solicitação" on order `numero` of the list; the
    // viewer is closed when it shows and the password dialog answers `assina`.
    bool autoriza(qint64 numero, int assina, bool viewer = true)
    {
        janela->PageControl2->setCurrentIndex(1);
        janela->w_Confirmado->setCurrentIndex(2);
        janela->w_Status->setCurrentIndex(2);
        faz([&] { janela->Atualizar(); });
        if (!janela->Pedidos->locate(QStringLiteral("NUMERO"), {numero})) { ADD_FAILURE() << "not listed " << janela->Pedidos->active() << janela->Pedidos->isEmpty(); return false; }
        int pedidos = 0;
        Sessao().ConfirmaAssinatura = [&](int proposto) {
            EXPECT_EQ(proposto, 8);
            ++pedidos;
            return assina;
        };
        bool visto = false;
        if (viewer) tav::test::quandoModal<TMostraPedido>(visto, [](TMostraPedido* w) { w->reject(); });
        QTest::mouseClick(janela->bitbtnAssinatura, Qt::LeftButton);
        EXPECT_EQ(visto, viewer);
        return pedidos > 0;
    }
    QString assinatura(qint64 numero)
    {
        return doEstoque(QStringLiteral("SELECT COALESCE(ASS_GERENTE, 0) || '|' || TRIM(IIF(ASS_DT_GERENTE IS NULL, '-', 'data')) FROM PV1 WHERE NUMERO = %1")
                             .arg(numero))
            .toString();
    }
};

TEST_F(AutorizaPV, OnlyAPrintedOrderIsSignedOnceByTheConfirmedUser)
{
    ASSERT_FALSE(janela->bitbtnAssinatura->isHidden());
    // Not printed: the information, no password asked, unsigned.
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Solicitação ainda concluída ou impressa em tela!"));
    EXPECT_FALSE(autoriza(500, 8, false));
    msgs->verifyDone();
    EXPECT_EQ(s(assinatura(500)), "0|-");
    // Printed; the password dialog cancelled: unsigned.
    estoque("UPDATE PV1 SET IMPRESSO = 'S' WHERE NUMERO IN (500, 502)");
    EXPECT_TRUE(autoriza(500, 0));
    msgs->verifyDone();
    EXPECT_EQ(s(assinatura(500)), "0|-");
    // Confirmed: the signer and the moment are stored.
    EXPECT_TRUE(autoriza(500, 8));
    msgs->verifyDone();
    EXPECT_EQ(s(assinatura(500)), "8|data");
    // Once signed the button is off on its row; pressed anyway (another
    // station's list), it says so and asks nothing.
    EXPECT_FALSE(autoriza(500, 9, false));
    EXPECT_FALSE(janela->bitbtnAssinatura->isEnabled());
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Solicitação de Produtos já autorizada digitalmente. Impossível modificar!"));
    faz([&] { janela->AutorizarSolicitacao(); });
    msgs->verifyDone();
    EXPECT_EQ(s(assinatura(500)), "8|data");
    // An order without products or kits cannot be authorised.
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Solicitação de produtos sem produtos listados. Impossível Autorizar!"));
    EXPECT_FALSE(autoriza(502, 8, false));
    msgs->verifyDone();

    // The signed order refuses every change, to its author too.
    loga(7);
    mostra(500);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido já Autorizado, não é permitido Alterar. Se necessário realizar outro pedido"));
    faz([&] { janela->IncluirItemClick(); });
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido já Autorizado, não é permitido Alterar. Se necessário realizar outro pedido"));
    faz([&] { janela->IncluirKitClick(); });
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja apagar o Registro?"), ui::Answer::Yes);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido já Assinado Digitalmente Impossível Editar. Se necessário realizar outro pedido"));
    faz([&] { janela->ActExcluir(); });
    msgs->verifyDone();
    loga(8);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido já Assinado Digitalmente Impossível Editar. Se necessário realizar outro pedido"));
    faz([&] { janela->IncluirItemClick(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV2 WHERE NUMERO = 500").toInt(), 6);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV3 WHERE NUMERO = 500").toInt(), 2);
}

TEST_F(AutorizaPV, AnotherStationSigningWhileThePasswordIsAskedKeepsItsSignature)
{
    estoque("UPDATE PV1 SET IMPRESSO = 'S' WHERE NUMERO = 500");
    janela->PageControl2->setCurrentIndex(1);
    janela->w_Confirmado->setCurrentIndex(2);
    janela->w_Status->setCurrentIndex(2);
    faz([&] { janela->Atualizar(); });
    ASSERT_TRUE(janela->Pedidos->locate(QStringLiteral("NUMERO"), {500}));
    Sessao().ConfirmaAssinatura = [&](int) {
        // The other station signs first.
        estoque("UPDATE PV1 SET ASS_GERENTE = 9, ASS_DT_GERENTE = CURRENT_TIMESTAMP WHERE NUMERO = 500");
        return 8;
    };
    bool visto = false;
    tav::test::quandoModal<TMostraPedido>(visto, [](TMostraPedido* w) { w->reject(); });
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Solicitação de Produtos já autorizada digitalmente. Impossível modificar!"));
    QTest::mouseClick(janela->bitbtnAssinatura, Qt::LeftButton);
    msgs->verifyDone();
    EXPECT_EQ(s(assinatura(500)), "9|data");
}

TEST_F(AutorizaPV, TheViewerChangesAuthorisedQuantitiesOnlyBeforeTheSignature)
{
    TMostraPedido v(janela.get());
    v.AutorizaSolicitacao();
    v.Mostra(500);
    ASSERT_TRUE(v.PV2->locate(QStringLiteral("SEQUENCIA"), {3}));
    faz([&] { v.PV2->edit(); });
    v.PV2->fieldByName(QStringLiteral("AUTORIZADO"))->setValue(1.5);
    faz([&] { v.PV2->post(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT CAST(AUTORIZADO * 10 AS INTEGER) || '|' || CAST(QUANTIDADE AS INTEGER) FROM PV2 WHERE SEQUENCIA = 3").toString(),
              QStringLiteral("15|3"));
    // Signed meanwhile by another station: refused by the stored order.
    estoque("UPDATE PV1 SET IMPRESSO = 'S', ASS_GERENTE = 9 WHERE NUMERO = 500");
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Pedido já Assinado Digitalmente Impossível Editar."));
    faz([&] { v.PV2->edit(); });
    msgs->verifyDone();
    EXPECT_EQ(v.PV2->state(), db::State::Browse);
    // A user who may only look changes nothing.
    estoque("UPDATE PV1 SET ASS_GERENTE = NULL WHERE NUMERO = 500");
    loga(9);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar"));
    faz([&] { v.PV2->edit(); });
    msgs->verifyDone();
}

TEST_F(AutorizaPV, AUserWhoMayOnlyLookNeitherPrintsNorAuthorises)
{
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (9, 'VANTELO', 'AssinarSolicitacao', 'S')");
    estoque("UPDATE PV1 SET IMPRESSO = 'S' WHERE NUMERO = 500");
    faz([&] { janela->Atualizar(); });
    loga(9);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir"));
    faz([&] { janela->ActImprimir(); });
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar"));
    janela->Pedidos->locate(QStringLiteral("NUMERO"), {500});
    faz([&] { janela->AutorizarSolicitacao(); });
    msgs->verifyDone();
    EXPECT_EQ(s(assinatura(500)), "0|-");
}

// What the stock application writes when it dispenses an order: its issue
// note (SAIDA1) with the items (SAIDA2), and the note's number on the order.
void cadPvDispensa(const std::function<void(const QString&)>& estoque, qint64 pedido, int nota)
{
    estoque(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, STOK, PEDIDO, IMPRESSO, CODIGO) "
                           "SELECT %2, CCUSTO, CURRENT_DATE, CURRENT_TIME, CODIGOINT, ESTOQUE, NUMERO, 'S', 99 FROM PV1 WHERE NUMERO = %1")
                .arg(pedido)
                .arg(nota));
    estoque(QStringLiteral("INSERT INTO SAIDA2 (CODSAIDA, CODIGOMM, DATA, QUANTIDADE, MOVSTOK, USER1) "
                           "SELECT %2, PV2.CODIGO, CURRENT_DATE, PV2.QUANTIDADE, PV1.ESTOQUE, 99 FROM PV2 INNER JOIN PV1 ON (PV1.NUMERO = PV2.NUMERO) "
                           "WHERE PV2.NUMERO = %1")
                .arg(pedido)
                .arg(nota));
    estoque(QStringLiteral("UPDATE PV1 SET NOTASAIDA = %2 WHERE NUMERO = %1").arg(pedido).arg(nota));
}

TEST_F(RelPVTeste, TwoStationsOnOneOrderAndTheStockDispensingMeanwhile)
{
    // A second station shows MARIA's order 500 too, and both change its note.
    TCad_PV outra;
    outra.setProperty("programa", QString::fromLatin1(kProgramaPedido));
    mostra(500);
    ASSERT_TRUE(outra.MostraPedido(500));
    faz([&] { janela->ActEditar(); });
    faz([&] { outra.ActEditar(); });
    ASSERT_EQ(janela->PV1->state(), db::State::Edit);
    ASSERT_EQ(outra.PV1->state(), db::State::Edit);
    campo(janela->PV1, "OBSERVACAO")->setValue(QStringLiteral("URGENTE PARA O POSTO 1"));
    faz([&] { janela->ActGravar(); });
    msgs->verifyDone();
    campo(outra.PV1, "OBSERVACAO")->setValue(QStringLiteral("LEVAR AO FIM DA TARDE"));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("alterado"));
    faz([&] { outra.ActGravar(); });
    msgs->verifyDone();
    // The first change stays; the second station reads the order again.
    EXPECT_EQ(doEstoque("SELECT OBSERVACAO FROM PV1 WHERE NUMERO = 500").toString(), QStringLiteral("URGENTE PARA O POSTO 1"));
    outra.ActCancelar();
    ASSERT_TRUE(outra.MostraPedido(500));
    EXPECT_EQ(s(campo(outra.PV1, "OBSERVACAO")->asString()), "URGENTE PARA O POSTO 1");

    // The stock application dispenses the order while the window shows it.
    cadPvDispensa([&](const QString& sql) { estoque(sql); }, 500, 7001);
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM SAIDA2 WHERE CODSAIDA = 7001").toInt(), 6);
    const QString dispensado = QStringLiteral("Pedido já Dispensado conf. nota de Saida do Estoque\rnúmero: 7001 . Não pode ser Alterado/Excluido");
    msgs->expect(ui::MsgKind::Warning, dispensado);
    faz([&] { janela->IncluirItemClick(); });
    msgs->expect(ui::MsgKind::Warning, dispensado);
    faz([&] { janela->PV2->edit(); });
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV2 WHERE NUMERO = 500").toInt(), 6);
    // Shown again, it says so.
    mostra(500);
    EXPECT_TRUE(janela->w_Dispensado->isChecked());
    EXPECT_EQ(s(janela->w_Dispensado->toolTip()), "Nota de Saida: 7001");
}

TEST_F(RelPVTeste, AKitAsLinesReplenishmentAndTheListSortedByItsTitles)
{
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (1, 'DIPIRONA 500MG CP')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (17, 'CATETER')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (1, 45, 1, 2)");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (2, 45, 17, 1)");
    janela->resize(1366, 700);
    janela->show();
    mostra(504);
    // Insert on the lines: kit 45 three times, each content with its own quantity.
    bool visto = false;
    tav::test::quandoModal<TConsultaKits>(visto, [](TConsultaKits* k) {
        k->w_Busca->setText(QStringLiteral("KIT CURATIVO"));
        k->Busca();
        k->Query1->locate(QStringLiteral("PACOTE"), {45});
        k->edKit->setValue(3);
        k->done(1);
    });
    janela->DbGrid1->setFocus();
    QTest::keyClick(janela->DbGrid1, Qt::Key_Insert);
    EXPECT_TRUE(visto);
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT LIST(CODIGO || 'x' || CAST(QUANTIDADE AS INTEGER), ',') FROM (SELECT CODIGO, QUANTIDADE FROM PV2 WHERE NUMERO = 504 "
                        "ORDER BY SEQUENCIA)")
                  .toString(),
              QStringLiteral("1x2,17x1,1x2,17x1,1x2,17x1"));
    // A kit whose content holds a deactivated product: refused, and none of its lines stays.
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (46, 'KIT COM AGULHA ANTIGA', 'S')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3, 46, 1, 1)");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (4, 46, 9, 1)");
    visto = false;
    tav::test::quandoModal<TConsultaKits>(visto, [](TConsultaKits* k) {
        k->w_Busca->setText(QStringLiteral("KIT COM"));
        k->Busca();
        k->Query1->locate(QStringLiteral("PACOTE"), {46});
        k->edKit->setValue(1);
        k->done(1);
    });
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Produto encontra-se desativado."));
    janela->DbGrid1->setFocus();
    QTest::keyClick(janela->DbGrid1, Qt::Key_Insert);
    EXPECT_TRUE(visto);
    msgs->verifyDone();
    EXPECT_EQ(doEstoque("SELECT COUNT(*) FROM PV2 WHERE NUMERO = 504").toInt(), 6);

    // Replenishment of the transfer 502: what the cost centre's stock room 3 lacks up to its maximum.
    auto* repoe = janela->findChild<QPushButton*>(QStringLiteral("Reposicao"));
    mostra(502);
    ASSERT_TRUE(repoe->isEnabled());
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Incluir Itens para Reposição do Estoque?"), ui::Answer::Yes);
    msgs->expect(ui::MsgKind::Information, QStringLiteral("não tem estoque próprio"));
    QTest::mouseClick(repoe, Qt::LeftButton);
    msgs->verifyDone();
    estoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO, CCUSTO) VALUES (3, 'POSTO 1', 'S', 2)");
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDOANTERIOR, ENTRADA, DEVOLUCAO, SAIDA, MAXSALDO, ATIVO) VALUES (17, 3, 2, 5, 1, 6, 10, 'S')");
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDOANTERIOR, ENTRADA, DEVOLUCAO, SAIDA, MAXSALDO, ATIVO) VALUES (18, 3, 10, 0, 0, 0, 10, 'S')");
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDOANTERIOR, ENTRADA, DEVOLUCAO, SAIDA, MAXSALDO, ATIVO) VALUES (16, 3, 0, 0, 0, 0, 4, 'S')");
    estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDOANTERIOR, ENTRADA, DEVOLUCAO, SAIDA, MAXSALDO, ATIVO) VALUES (14, 3, 0, 0, 0, 0, 4, 'N')");
    estoque("INSERT INTO PV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (99, 502, 16, 1)");
    mostra(502);
    msgs->expect(ui::MsgKind::Confirmation, QStringLiteral("Incluir Itens para Reposição do Estoque?"), ui::Answer::Yes);
    QTest::mouseClick(repoe, Qt::LeftButton);
    msgs->verifyDone();
    // 17 lacks 10 - 2: added; 18 is full; 16 is already ordered; 14 inactive.
    EXPECT_EQ(doEstoque("SELECT LIST(CODIGO || 'x' || CAST(QUANTIDADE AS INTEGER), ',') FROM (SELECT CODIGO, QUANTIDADE FROM PV2 WHERE NUMERO = 502 "
                        "ORDER BY SEQUENCIA)")
                  .toString(),
              QStringLiteral("16x1,17x8"));
    // The product rules are back after the run: product 9 is refused again.
    faz([&] { janela->IncluirItemClick(); });
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Produto encontra-se desativado."));
    faz([&] { campo(janela->PV2, "CODIGO")->setValue(9); });
    msgs->verifyDone();
    janela->PV2->cancel();

    // The previous orders sorted by a title, then the other way.
    janela->PageControl2->setCurrentIndex(1);
    QTest::mouseClick(janela->BitBtn3, Qt::LeftButton);
    const auto numeros = [&] {
        QStringList n;
        for (janela->Pedidos->first(); !janela->Pedidos->eof(); janela->Pedidos->next()) n << janela->Pedidos->fieldByName(QStringLiteral("NUMERO"))->asString();
        return n.join(QLatin1Char(','));
    };
    EXPECT_EQ(s(numeros()), "505,504,503,502,501,500");
    auto* titulos = janela->DBGrid4->horizontalHeader();
    const int atendimento = 3;
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, QPoint(titulos->sectionViewportPosition(atendimento) + 5, 5));
    EXPECT_EQ(s(numeros()).substr(0, 11), "500,501,502");
    EXPECT_EQ(s(janela->Pedidos->sql().at(6) + QLatin1Char(' ') + janela->Pedidos->sql().at(7)), "ORDER BY PV1.CODIGOINT ASC");
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, QPoint(titulos->sectionViewportPosition(atendimento) + 5, 5));
    EXPECT_EQ(s(janela->Pedidos->sql().at(7)), "DESC");
    EXPECT_EQ(s(numeros()).substr(0, 3), "505");
}

// The prescription viewer: prescription 10 of the inpatient (attendance 4,
// bed 7 of cost centre 2) with a suspended kit, prescription 11 of the
// outpatient (attendance 1).
TEST_F(CadPVItens, ThePrescriptionViewerAsksTheCostCentreAndProposesTheBeds)
{
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO, PRESCRICAO) VALUES (47, 'KIT SORO', 'S', 'S')");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, TRATAMENTO) VALUES (10, 4, CURRENT_TIMESTAMP, 0)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, TRATAMENTO) VALUES (11, 1, CURRENT_TIMESTAMP, 0)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, A_KITS, PARCELA, SUSPENSO) VALUES (10, 1, 'CURATIVO DIARIO', 45, 0, 'S')");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, A_KITS, PARCELA, SUSPENSO) VALUES (10, 2, 'SORO 500ML', 47, 0, 'N')");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, A_KITS, PARCELA) VALUES (10, 3, 'SORO DA PARTE 1', 47, 1)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, MEDICAMENT, A_KITS, PARCELA) VALUES (11, 1, 'SORO 500ML', 47, 0)");
    executa("INSERT INTO LEITOS (LEITO, A_NOME, CCUSTO) VALUES (7, '101-A', 2)");
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO) VALUES (1, 4, CURRENT_DATE, '08:00', 7)");
    estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (5, 'AMBULATORIO', 'S')");
    poeParametro(QStringLiteral("SaidaComTratamento"), QStringLiteral("N"));
    TMostraPrescricao v;
    v.resize(1100, 700);
    // The outpatient's prescription proposes nothing; confirming without a cost centre says so and stays.
    v.Mostra(11, 0);
    v.show();
    EXPECT_EQ(v.CCusto(), 0);
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("É necessário definir o centro de custo da saída."));
    QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    msgs->verifyDone();
    EXPECT_TRUE(v.isVisible());
    EXPECT_NE(v.result(), QDialog::Accepted);
    // Neither parameter "S": no treatment.
    EXPECT_TRUE(v.findChild<QComboBox*>(QStringLiteral("w_tratamento1"))->isHidden());
    // The inpatient's: its bed's cost centre, the part's kits only, the suspended one red.
    v.Mostra(10, 0);
    EXPECT_EQ(v.CCusto(), 2);
    ASSERT_EQ(v.NotaMed2->recordCount(), 2);
    EXPECT_EQ(v.corKit(0, false), QColor(Qt::red));
    EXPECT_EQ(v.corKit(1, false), QColor(Qt::black));
    // An outpatient's again keeps that choice; confirmed, the window closes.
    v.Mostra(11, 0);
    EXPECT_EQ(v.CCusto(), 2);
    QTest::mouseClick(v.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    msgs->verifyDone();
    EXPECT_EQ(v.result(), QDialog::Accepted);
}

// The viewer shows the treatment exactly when the order it leads to needs
// one: "SaidaComTratamento" unset or empty reads as its default "S" in both.
TEST_F(CadPVItens, TheViewerShowsTheTreatmentWhenTheOrderNeedsOne)
{
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, TRATAMENTO) VALUES (10, 4, CURRENT_TIMESTAMP, 10)");
    const struct {
        const char* valor;   // null: the company has no such parameter
        bool exige;
    } casos[] = {{nullptr, true}, {"", true}, {" S ", true}, {"S", true}, {"N", false}, {"X", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(unset)");
        const qsizetype i = cache.VetorConfig.indexOf(QStringLiteral("SaidaComTratamento"));
        if (i >= 0) {
            cache.VetorConfig.removeAt(i);
            cache.VetorConfigVal.removeAt(i);
        }
        if (c.valor) poeParametro(QStringLiteral("SaidaComTratamento"), QString::fromLatin1(c.valor));
        EXPECT_EQ(pedido::saidaExigeTratamento(), c.exige);
        TMostraPrescricao v;
        v.Mostra(10, 0);
        EXPECT_EQ(!v.findChild<QComboBox*>(QStringLiteral("w_tratamento1"))->isHidden(), c.exige);
        EXPECT_EQ(!v.findChild<QLabel*>(QStringLiteral("lbTratamento"))->isHidden(), c.exige);
    }
}

TEST_F(CadPVItens, ADateBeforeTheAdmissionAndTheInactiveCostCentres)
{
    estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (8, 'SETOR ANTIGO', 'N')");
    estoque("UPDATE PV1 SET CCUSTO = 8 WHERE NUMERO = 501");
    janela->resize(1366, 700);
    janela->show();
    QApplication::setActiveWindow(janela.get());
    // A stored order shows its cost centre, even one deactivated since; a new one chooses among the active.
    mostra(501);
    EXPECT_EQ(s(janela->w_CCusto->currentText()), "SETOR ANTIGO");
    faz([&] { janela->ActIncluir(); });
    EXPECT_EQ(janela->w_CCusto->findData(8), -1);
    EXPECT_GE(janela->w_CCusto->findData(2), 0);
    // The inpatient admitted today: an order of yesterday is refused on leaving the date.
    campo(janela->PV1, "CCUSTO")->setValue(2);
    campo(janela->PV1, "CODIGOINT")->setValue(4.0);
    campo(janela->PV1, "DATA")->setValue(QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
    janela->w_Data->setFocus();
    QApplication::processEvents();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Não é possivel solicitar produtos em data inferior a admissão do Paciente"));
    janela->DBEdit9->setFocus();
    QApplication::processEvents();
    msgs->verifyDone();
    EXPECT_EQ(QApplication::focusWidget(), janela->w_Data);
    EXPECT_EQ(campo(janela->PV1, "DATA")->asDateTime().date(), QDate::currentDate().addDays(-1));
    janela->ActCancelar();
}

}  // namespace
