// Procedure lines added in bulk to the outpatient account from the package
// item picker and the compatible-procedure picker, each choice stored in one
// commit or not at all.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include "attendance/ContaAmbSelecionaveis.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/WindowRegistry.h"
#include "prescription/Janelas.h"
#include "prescription/Pacote_Seleciona.h"
#include "sus/Compatibilidade.h"
#include "sus/Janelas.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::quandoModal;
using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 (outpatient, insurer 10 on fee table 1) on the account page,
// a selectable package of two priced services (one with a public-system
// group) and a main procedure with two compatible ones in 03/2026.
class ContaAmbSelecionaveis : public CadCpsJanelaFixture {
protected:
    // The pickers are registered before the window opens, and a standing Yes answers whatever
    // question comes up, so the cases only have to script the picker itself.
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("conta_amb_selecionaveis"), [this] {
            executa("DELETE FROM PACOTE1 WHERE GRUPO = 'Selecionáveis'");
            // Each string fills the key, group, code and name, and the INSERT below adds the fixed
            // rest. 7202 has no group on purpose, so one line shows how a missing group comes out.
            const char* servicos[] = {
                "7201, '03', '01010072', 'CONSULTA'", "7202, NULL, '40301010', 'HEMOGRAMA'",
                "7203, '02', '40302040', 'GLICOSE'",    "7204, '02', '02020101', 'UREIA'",
            };
            for (const char* v : servicos)
                executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO) "
                                       "VALUES (%1, 1, 'E', 10, 0, 0, 'S')")
                            .arg(QLatin1String(v)));
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DRA. SEGUNDA', 'S')");
            executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (721, 'LABORATORIO', 'Selecionáveis', 'S')");
            // The package holds 7202 and 7203 for insurer 10. 7204 stays out, so the picker lists
            // two rows unless a case adds the third.
            executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOSERV) VALUES (7211, 721, 10, 7202)");
            executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOSERV) VALUES (7212, 721, 10, 7203)");
            // The compatible codes are stored as group and code together: 0240302040 is service
            // 7203, group 02 with 40302040, and 0301010072 is service 7201.
            for (const char* c : {"0240302040", "0202020101"})
                executa("INSERT INTO RL_PROC_COMPATIVEL (CODIGO_PRINCIPAL, CODIGO_COMPATIVEL, QTDE_PERMITIDA, COMPETENCIA) "
                        "VALUES ('0301010072', :P0, 1, '032026')",
                        {QString::fromLatin1(c)});
        });
        // A fatal assertion inside the helper ends only the helper, so SetUp has to look for it
        // and stop before it opens a window on missing rows.
        if (HasFatalFailure()) return;
        ui::windowRegistry().clear();
        prescription::registerWindows(ui::windowRegistry());
        sus::registerWindows(ui::windowRegistry());
        sessao(1);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
        abre();
        c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("Tela1"));
        QApplication::processEvents();
        if (!DadosConta()->CPS2->active()) DadosConta()->CPS2->open();
    }
    void TearDown() override
    {
        // The registry outlives a case, so it is emptied here, after the base teardown, or the
        // next case would start with these pickers still registered.
        CadCpsJanelaFixture::TearDown();
        ui::windowRegistry().clear();
    }
    // Group and code of the account's lines, with the professional when asked.
    QString linhas(bool medico = false)
    {
        // The inner query sorts by INDICE, so the text follows the order of entry. A missing group
        // reads "-", a missing professional 0, and an account without lines gives an empty string.
        return valor(QStringLiteral("SELECT LIST(T, ',') FROM (SELECT COALESCE(GRUPOSUS, '-') || ':' || CODIGOAMB%1 AS T "
                                    "FROM CPS2 WHERE CODIGOCPS2 = 1 ORDER BY INDICE)")
                         .arg(medico ? QStringLiteral(" || ':' || COALESCE(A_MEDICOS, 0)") : QString()))
            .toString();
    }
};

}  // namespace

TEST_F(ContaAmbSelecionaveis, TickedPackageServicesBecomePricedLinesWithTheProfessional)
{
    auto* botao = c<QPushButton>("SpeedButton11");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(s(botao->toolTip()), "Inserir procedimentos de pacotes selecionáveis.");
    // Cancelled: nothing.
    bool visto = false;
    // The handler is armed before the click because the click returns only once the dialog has
    // closed. The flag then proves that the dialog did open.
    quandoModal<TPacote_Seleciona>(visto, [](TPacote_Seleciona* d) {
        EXPECT_EQ(d->Tipo_Pesquisa, 3);
        d->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    botao->click();
    ASSERT_TRUE(visto);
    EXPECT_EQ(s(linhas()), "");

    visto = false;
    quandoModal<TPacote_Seleciona>(visto, [](TPacote_Seleciona* d) {
        ASSERT_EQ(d->DBGrid1->rowCount(), 2);
        // Rows start unticked, as the three-service case shows by ticking its own, so this button
        // is what marks both of them here.
        d->SpeedButton1->click();
        d->edMedico->setText(QStringLiteral("2"));
        d->BitBtn1->click();
    });
    botao->click();
    ASSERT_TRUE(visto);
    // Eight characters give the code alone; ten the group and the code.
    EXPECT_EQ(s(linhas(true)), "-:40301010:2,02:40302040:2") << s(geral->transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND VALOR > 0").toInt(), 2);
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    // The picker was freed after use.
    EXPECT_EQ(janela->findChild<TPacote_Seleciona*>(), nullptr);
}

TEST_F(ContaAmbSelecionaveis, OfThreeServicesTheTwoTickedAreStoredTogetherOrNotAtAll)
{
    // The rows are now 7202, 7203 and 7204. Ticking the first and the third leaves a gap, so a
    // 40302040 among the lines would mean that the ticks were ignored.
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOSERV) VALUES (7213, 721, 10, 7204)");
    const auto escolheAPrimeiraEATerceira = [this] {
        bool visto = false;
        quandoModal<TPacote_Seleciona>(visto, [](TPacote_Seleciona* d) {
            ASSERT_EQ(d->DBGrid1->rowCount(), 3);
            d->DBGrid1->item(0, 0)->setCheckState(Qt::Checked);
            d->DBGrid1->item(2, 0)->setCheckState(Qt::Checked);
            d->BitBtn1->click();
        });
        c<QPushButton>("SpeedButton11")->click();
        EXPECT_TRUE(visto);
    };
    // The second line cannot be stored: the first goes back with it.
    executa("CREATE TRIGGER CPS2_RECUSA_TESTE FOR CPS2 ACTIVE BEFORE INSERT POSITION 99 AS BEGIN "
            "IF (NEW.CODIGOAMB = '02020101') THEN NEW.QUANTIDADE = 1 / 0; END");
    // The trigger divides by zero for 02020101 alone. 40301010 has therefore gone in without
    // trouble when the failure comes, and an empty account proves that it was taken back.
    escolheAPrimeiraEATerceira();
    EXPECT_EQ(s(linhas()), "");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 0);
    executa("DROP TRIGGER CPS2_RECUSA_TESTE");
    // The same choice without the trigger goes through, so the empty account above was due to the
    // refusal and not to the way the rows were ticked.
    escolheAPrimeiraEATerceira();
    EXPECT_EQ(s(linhas()), "-:40301010,02:02020101") << s(geral->transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 2);
}

TEST_F(ContaAmbSelecionaveis, CompatibleCodesOfTheCurrentLineInSelectionOrder)
{
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, GRUPOSUS, QUANTIDADE, VALOR, COBRAR, DATA, HORA, AIH_APRES) "
            "VALUES (1, 1, '01010072', 7201, '03', 1, 5, 'S', '2026-03-10', '2026-03-10 10:00', '032026')");
    // The line above was written with key 1. Lines added by the window must draw higher keys, both
    // to avoid a duplicate and to sort after it in linhas().
    executa("SET GENERATOR GEN_CPS2 TO 1000");
    // The row was inserted behind the dataset, so it is reopened to make that row the current
    // line, from which the picker takes its main code and month.
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    auto* botao = c<QPushButton>("SpeedButtonCodigoCompativel");
    bool visto = false;
    QString principal, competencia;
    quandoModal<TCompatibilidade>(visto, [&](TCompatibilidade* d) {
        principal = d->codigo_principal;
        competencia = d->competencia;
        ASSERT_EQ(d->DBGrid1->rowCount(), 2);
        // The second row is selected first, and the first is then added without clearing the
        // selection. The expected lines follow that order, 02020101 before 40302040, and not the
        // order of the table.
        d->DBGrid1->selectRow(1);
        d->DBGrid1->selectionModel()->select(d->DBGrid1->model()->index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        d->BitBtn1->click();
    });
    botao->click();
    ASSERT_TRUE(visto);
    // The main code is the line's group and code joined, 03 and 01010072, and the month is the
    // line's AIH_APRES.
    EXPECT_EQ(s(principal), "0301010072");
    EXPECT_EQ(s(competencia), "032026");
    EXPECT_EQ(s(linhas()), "03:01010072,02:02020101,02:40302040") << s(geral->transcript());
}

TEST_F(ContaAmbSelecionaveis, ARefusedLineUndoesTheWholeChoice)
{
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    // The second code is in no table of the insurer.
    EXPECT_ANY_THROW(selecionaveis::lanca(DadosConta()->CPS2, {QStringLiteral("40301010"), QStringLiteral("88888888")}, QString()));
    // 40301010 comes first in the list and is accepted alone further down, so a count of zero
    // means that the refusal of the second code undid a line that could be stored.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 0) << s(geral->transcript());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 0);
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    // The open dataset must drop the line as well as the table, or the grid would go on showing a
    // line that no longer exists.
    EXPECT_TRUE(DadosConta()->CPS2->isEmpty());
    // The same choice without it is stored.
    EXPECT_EQ(selecionaveis::lanca(DadosConta()->CPS2, {QStringLiteral("40301010")}, QString()), 1);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1);
}

TEST_F(ContaAmbSelecionaveis, WithoutThePickersTheButtonsDoNothing)
{
    // The window was opened with the pickers registered and loses them only now, so the buttons
    // have to look them up at the moment of the click.
    ui::windowRegistry().clear();
    c<QPushButton>("SpeedButton11")->click();
    // The compatible-code button works from a current line, so one is provided. Without it the
    // click could do nothing simply because the account was empty.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, GRUPOSUS, QUANTIDADE, VALOR, COBRAR, DATA, HORA, AIH_APRES) "
            "VALUES (1, 1, '01010072', 7201, '03', 1, 5, 'S', '2026-03-10', '2026-03-10 10:00', '032026')");
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    c<QPushButton>("SpeedButtonCodigoCompativel")->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1);
}
