// "Criar Solicitação de Internamento" of the surgery booking window, driven
// from its grid menu: the admission request the request window stores for
// the booking (header and first item by one commit), only one per booking,
// the refusals, and the booking's own attendance rather than the one
// another window has open.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <memory>

#include "authorizations/Janelas.h"
#include "authorizations/SolicitaInter.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/WindowRegistry.h"
#include "surgery/MarcaCirurgia.h"
#include "surgery/MarcacCirurgica.h"
#include "surgery/tests/MarcaCirurgiaFixture.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class SolicitacaoMarcacaoTest : public MarcaCirurgiaFixture {
protected:
    void SetUp() override
    {
        MarcaCirurgiaFixture::SetUp();
        executa("UPDATE MEDICOS SET A_CREMEB = '5544' WHERE A_MEDICOS = 950");
        // Ana at 08:00 with procedure and diagnosis; Bruno at 10:00 without a procedure.
        executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA, CODIGOAMB, "
                "CODIGOPROC, CID) VALUES (98101, 950, '2031-03-10', '08:00', 9501, 'ANA CIRURGIA', 950, '0', '61', '31300030', 95003, 'K80')");
        executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, CID) VALUES "
                "(98102, 950, '2031-03-10', '10:00', 9503, 'BRUNO DEZOITO', 950, '0', 'K80')");
        executa("SET GENERATOR GEN_SOLICITAGUIA TO 9700");
        // Another window has Maria's attendance open.
        abreAtendimento(1);
        registro.clear();
        authorizations::registerWindows(registro);
    }
    void TearDown() override
    {
        janela.reset();
        delete &SolicitaInter();
        marcacir::abreSolicitacaoInternamento() = nullptr;
        MarcaCirurgiaFixture::TearDown();
    }
    void abre() { abreJanela(janela); }
    // A right click on the booking's patient cell and "Criar Solicitação de Internamento" in the menu.
    void criaPeloMenu(int numero)
    {
        db::DataSet& dia = *janela->registro().MarcaCir;
        auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGrid1"));
        int linha = -1;
        for (int i = 0, n = dia.recordCount(); i < n; ++i)
            if (dia.valueAt(i, dia.fieldByName(QStringLiteral("NUMERO"))->index()).toInt() == numero) linha = i;
        ASSERT_GE(linha, 0) << numero;
        const QPoint ponto = grade->visualRect(grade->model()->index(linha, 8)).center();
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, ponto);
        // The right button's context menu event, as the window system sends it.
        QContextMenuEvent pedidoMenu(QContextMenuEvent::Mouse, ponto, grade->viewport()->mapToGlobal(ponto));
        QApplication::sendEvent(grade->viewport(), &pedidoMenu);
        tav::test::processa();
        ASSERT_EQ(dia.fieldByName(QStringLiteral("NUMERO"))->asInteger(), numero);
        QMenu* menu = janela->MenuGrade;
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->defaultAction(), janela->IrparaoCadastrodoPaciente1);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(janela->w_solicita).center());
        tav::test::processa();
    }
    int pedidos() { return valorGravado("SELECT COUNT(*) FROM SOLICITAGUIA").toInt(); }
    ui::WindowRegistry registro;
    std::unique_ptr<TMarcacCirurgica> janela;
};

TEST_F(SolicitacaoMarcacaoTest, TheBookingGetsOneAdmissionRequestWithItsItem)
{
    const int antes = pedidos();
    abre();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja realmente criar uma solicitação de Internamento para esse paciente"),
                 ui::Answer::Yes);
        criaPeloMenu(98101);
    }
    ASSERT_EQ(pedidos(), antes + 1);
    EXPECT_EQ(s(valorGravado("SELECT CONVENIO || ' ' || CODIGOPAC || ' ' || MEDRESP || ' ' || A_CID || ' ' || TIPOGUIA || ' ' || "
                             "COALESCE(CODIGOCPS, 0) || ' ' || HISTORICO FROM SOLICITAGUIA WHERE NUMERO > 9700")
                    .toString()),
              "950 9501 5544 K80 1 0 Favor Preencher o histórico");
    EXPECT_EQ(s(valorGravado("SELECT COUNT(*) || ' ' || MAX(I.CODIGOAMB) || ' ' || MAX(I.MARCACAO) || ' ' || MAX(I.DATAMARCACAO) || ' ' || "
                             "MAX(I.QUANTIDADE) FROM SOLICITAGUIA2 I JOIN SOLICITAGUIA S ON (S.NUMERO = I.CODIGOCPS2) WHERE S.NUMERO > 9700")
                    .toString()),
              "1 31300030 98101 2031-03-10 1");
    // The request window stays open on it for the user to complete.
    TSolicitaInter& pedido = SolicitaInter();
    EXPECT_TRUE(pedido.isVisible());
    EXPECT_EQ(pedido.Solicitacao->state(), db::State::Browse);
    EXPECT_GT(pedido.Solicitacao->fieldByName(QStringLiteral("NUMERO"))->asInteger(), 9700);
    EXPECT_EQ(s(pedido.Solicitacao2->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed()), "31300030");

    // Asked again for the same booking: refused before the question.
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, marcacir::solicitacaoExistente());
        criaPeloMenu(98101);
    }
    EXPECT_EQ(pedidos(), antes + 1);
}

TEST_F(SolicitacaoMarcacaoTest, RefusalsStoreNothing)
{
    const int antes = pedidos();
    abre();
    {
        // "No" to the question.
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja realmente"), ui::Answer::No);
        criaPeloMenu(98101);
    }
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja realmente"), ui::Answer::Yes);
        m.expect(ui::MsgKind::Error, QStringLiteral("Impossível Criar Solicitação sem Procedimento selecionado na marcação"));
        criaPeloMenu(98102);
    }
    // A procedure the insurer's tables do not hold: the item is refused, and the header goes with it.
    executa("UPDATE MARCACIRURGIA SET CODIGOAMB = '31399999' WHERE NUMERO = 98102");
    janela->registro().abreDia(950, diaCirurgia);
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja realmente"), ui::Answer::Yes);
        m.expect(ui::MsgKind::Warning, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
        criaPeloMenu(98102);
    }
    EXPECT_EQ(pedidos(), antes);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE MARCACAO IN (98101, 98102)").toInt(), 0);
    // A surgeon without a council number: told before the window opens.
    executa("UPDATE MEDICOS SET A_CREMEB = NULL WHERE A_MEDICOS = 950");
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja realmente"), ui::Answer::Yes);
        m.expect(ui::MsgKind::Error, QStringLiteral("Nº do Conselho"));
        criaPeloMenu(98101);
    }
    EXPECT_EQ(pedidos(), antes);
}

}  // namespace
