#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>
#include <QtWidgets/QWidget>

#include "attendance/ContaImpressoes.h"
#include "attendance/FichaGasto.h"
#include "data/DadosConta.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;
using tav::test::ScriptedMessages;

// Kit 77: two gloves (material 501, priced 5.00 for the insurer) and three
// doses of dipyrone (502, no price); kit 78 has no material.
class FichaGastoTeste : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ficha_gasto"), [this] {
            executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (501, 'LUVA', '72140046')");
            executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (502, 'DIPIRONA', '72140011')");
            executa("INSERT INTO MATMEDCONV (INDICE, CODIGOMM, CONVENIO, VALOR, DATA) VALUES (1, 501, 10, 5, '2020-01-01')");
            executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (77, 'KIT EMERGENCIA')");
            executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (78, 'KIT VAZIO')");
            executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (1, 77, 501, 2)");
            executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (2, 77, 502, 3)");
        });
        abreAtendimento(1);
    }
    QString linhasConta()
    {
        return valorGravado("SELECT LIST(CODIGOMM || ':' || QUANTIDADE || ':' || TOTAL, ' ') FROM "
                            "(SELECT CODIGOMM, QUANTIDADE, TOTAL FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY CODIGOMM)")
            .toString();
    }
};

TEST_F(FichaGastoTeste, TheUsedQuantitiesAreStoredAndReachTheAccount)
{
    TFichaGasto janela;
    janela.Abre(1, 77, 1);
    db::DataSet* f = janela.FichaGasto;
    ASSERT_EQ(f->recordCount(), 2);
    // By name: DIPIRONA first.
    EXPECT_EQ(f->fieldByName("CODIGOMM")->asInteger(), 502);
    EXPECT_EQ(f->fieldByName("QTDE")->asInteger(), 0);
    EXPECT_EQ(f->fieldByName("QTDEPADRAO")->asInteger(), 3);
    EXPECT_TRUE(f->fieldByName("A_NOME")->readOnly);

    // A double click on an empty quantity takes the standard one; a second changes nothing.
    janela.DBEdit1DblClick();
    EXPECT_EQ(f->fieldByName("QTDE")->asInteger(), 3);
    f->fieldByName("QTDE")->setValue(1);
    janela.DBEdit1DblClick();
    EXPECT_EQ(f->fieldByName("QTDE")->asInteger(), 1);
    f->next();   // leaving the row posts it
    EXPECT_EQ(s(linhasConta()), "502:1:0.00");

    // Closing the window stores the quantity still being typed.
    janela.DBEdit1DblClick();
    EXPECT_EQ(f->state(), db::State::Edit);
    janela.done(1);
    EXPECT_EQ(s(linhasConta()), "501:2:10.00 502:1:0.00");

    // Opened again: the stored quantities; a quantity of 0 takes the line away.
    janela.Abre(1, 77, 1);
    EXPECT_EQ(f->fieldByName("QTDE")->asInteger(), 1);
    f->next();
    EXPECT_EQ(f->fieldByName("QTDE")->asInteger(), 2);
    f->edit();
    f->fieldByName("QTDE")->setValue(4);
    f->post();
    f->first();
    f->edit();
    f->fieldByName("QTDE")->setValue(0);
    f->post();
    EXPECT_EQ(s(linhasConta()), "501:4:20.00");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM FICHAGASTOITEM WHERE CODIGOCPS = 1").toInt(), 2);

    janela.Abre(1, 78, 1);
    EXPECT_TRUE(f->isEmpty());
}

TEST_F(FichaGastoTeste, TheButtonNeedsAKitAndRecomputesTheAccount)
{
    QWidget cadcps;
    {
        ScriptedMessages msgs;
        parametro("FichaGastoEMG", "7a");
        msgs.expect(ui::MsgKind::Error, "O Parametro FichaGastoEMG, deve ser configurado");
        contaimp::LancaFichaGasto(&cadcps);
        msgs.verifyDone();
    }
    cache.VetorConfigVal[cache.VetorConfig.indexOf(QStringLiteral("FichaGastoEMG"))] = QStringLiteral("77");
    contaimp::setExecutaFichaGasto([](QWidget* dialogo) {
        auto* f = static_cast<TFichaGasto*>(dialogo);
        f->FichaGasto->next();   // LUVA
        f->DBEdit1DblClick();
        f->done(1);
    });
    contaimp::LancaFichaGasto(&cadcps);
    contaimp::setExecutaFichaGasto(nullptr);
    EXPECT_EQ(s(linhasConta()), "501:2:10.00");
    EXPECT_DOUBLE_EQ(valorGravado("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 10);
    EXPECT_EQ(DadosConta()->CPS3->recordCount(), 1);
}

}  // namespace

namespace {

// Two stations on one material of the sheet: the quantity this window read
// goes with its save, and the procedure stores nothing over a quantity
// another station saved meanwhile; the row is read again, what was typed
// stays, and a second save stores it.
TEST_F(FichaGastoTeste, AQuantityAnotherStationSavedIsNeverOverwritten)
{
    TFichaGasto janela;
    janela.Abre(1, 77, 1);
    db::DataSet* f = janela.FichaGasto;
    ASSERT_EQ(f->fieldByName("CODIGOMM")->asInteger(), 502);
    f->edit();
    f->fieldByName("QTDE")->setValue(1);
    db::Database outra;
    ligaOutraEstacao(outra);
    outra.executeImmediate("EXECUTE PROCEDURE FICHAGASTOUPDATE(1, 0, 77, 2, 502, 5)");
    outra.defaultTransaction()->commit();
    try {
        f->post();
        FAIL() << "the other station's quantity was overwritten";
    } catch (const db::StaleRowError& e) {
        EXPECT_EQ(e.fieldNames(), QStringList({"QTDE"}));
    }
    EXPECT_EQ(s(linhasConta()), "502:5:0.00");
    EXPECT_EQ(f->state(), db::State::Edit);
    EXPECT_EQ(f->fieldByName("QTDE")->asInteger(), 1);
    EXPECT_EQ(f->fieldByName("QTDE")->oldValue().toInt(), 5);
    f->post();
    EXPECT_EQ(s(linhasConta()), "502:1:0.00");
}

// "&9 - Laudo de Autor.  p/ Diagnose" prints the sheet with signature
// places; an installation with FichaQuendavil the diagnosis authorisation sheet.
TEST_F(FichaGastoTeste, TheDiagnosisItemPrintsTheAuthorisationSheet)
{
    executa("UPDATE CPS1 SET A_CID = 'J18' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    QStringList vistos;
    contaimp::setVisualizador([&vistos](const report::Document& doc, bool) { vistos << report::captureText(doc).texts().join(QLatin1Char('|')); });
    QWidget janela;
    contaimp::LaudoAutorizacao(&janela);
    parametro("FichaQuendavil", "S");
    contaimp::LaudoAutorizacao(&janela);
    contaimp::setVisualizador(nullptr);
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Ficha_CPS5")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("LAUDO DE AUTORIZAÇÃO PARA DIAGNOSE")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("Ficha_CPS1")));
    // The first print stamped the attendance once; the second left it.
    EXPECT_EQ(valorGravado("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1").toString().trimmed(), QStringLiteral("1"));
    EXPECT_FALSE(valorGravado("SELECT DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = 1").isNull());
}

// A stamp already written is never replaced; two stations printing one
// account together leave exactly one station's stamp.
TEST(CarimboConta, WrittenOnceEvenInARace)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        d.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (97001, 'PACIENTE UM')"));
        d.executeImmediate(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, IMPRESSO) VALUES (97001, 97001, 'N')"));
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    std::vector<int> venceu(2, 0);
    tav::test::race(
        arquivo, 2, 60,
        [&](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("UPDATE CPS1 SET IMPRESSO = 'N', DATAIMPRIMIU = NULL WHERE CODIGOCPS = 97001"));
            q.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            const bool meu = contaimp::CarimbaPrimeiraImpressao(t.db, t.tr, 97001, 51 + t.station);
            // Printing again later changes nothing.
            EXPECT_FALSE(contaimp::CarimbaPrimeiraImpressao(t.db, t.tr, 97001, 90));
            return meu ? QString() : QStringLiteral("carimbado por outra estação");
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT IMPRESSO, DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = 97001"));
            q.open();
            const QString quem = q.field(0)->asString().trimmed();
            int ganhou = 0;
            for (size_t e = 0; e < o.size(); ++e)
                if (o[e].ok) {
                    ++ganhou;
                    ++venceu[e];
                    EXPECT_EQ(quem, QString::number(51 + int(e)));
                }
            EXPECT_EQ(ganhou, 1) << s(quem);
            EXPECT_FALSE(q.field(1)->isNull());
        });
    EXPECT_EQ(venceu[0] + venceu[1], 60);
}

}  // namespace
