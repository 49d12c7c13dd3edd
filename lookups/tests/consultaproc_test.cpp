/*
 * Drives the procedure and fee lookup for one insurer, checking which services it lists, how the
 * typed text is read and when prices are worked out. The fixture points insurer 2 at its two price
 * tables, inserts five services and fakes the current attendance, from which the dialog takes its
 * context. Each test calls abre, which prepares and shows the dialog, then digita, which types and
 * waits for buscaFeita, then codigos, which reads Query1. Changing the plan or the insurer has to
 * be followed by a new abre, as prepara is what the tests rely on to pick the change up.
 */
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/tests/DataFixture.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Insurer 2 prices procedures from table 11 and fees from table 12; table 13
// is another insurer's. Its currency is worth 0.5 per CH.
class ConsultaProcTest : public DadosFixture {
protected:
    // The insurer's price tables are written first and its dataset is reopened afterwards, because
    // an open dataset would still show the old columns. It must stand on insurer 2, and an
    // attendance must exist, before the dialog is prepared.
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa(QStringLiteral("UPDATE CONVENIO SET TABHON = 11, TABTAXA = 12, MOETABHON = 901, MOETABTAXA = 901 "
                               "WHERE CONVENIO = 2"));
        executa(QStringLiteral("INSERT INTO MOEDASTAB (A_CODMOE, MOEDAS, A_INICIO, A_FIM, A_VALOR) VALUES "
                               "(901, 901, '2000-01-01', '2100-01-01', 0.5)"));
        servico(901, "10101012", "CONSULTA EM CONSULTORIO", "CONSULTA", "CON", 11, "B", nullptr, "S", 100, 0);
        servico(902, "40304361", "HEMOGRAMA COMPLETO", "HEMOGRAMA", "HMG", 11, "E", "E", "S", 20, 1);
        servico(903, "40302040", "GLICEMIA", "GLICOSE", "GLI", 11, "E", nullptr, "N", 10, 0);
        servico(904, "60000007", "TAXA DE SALA", "SALA", "TXS", 12, "T", "E", "S", 40, 0);
        servico(905, "10101039", "CONSULTA PRONTO SOCORRO", "PS", "CPS", 13, "B", nullptr, "S", 100, 0);
        criaDados();
        DadosConvenios()->Convenio->close();
        DadosConvenios()->Convenio->open();
        DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {2});
        plano(1);
        // With no message expected, a box raised by the dialog counts as unplanned and cannot pass
        // as normal behaviour.
        mensagens = std::make_unique<tav::test::ScriptedMessages>();   // none expected
        dlg = std::make_unique<TConsultaProc>();
        dlg->Timer1->setInterval(1);
    }
    // The dialog goes first, while the scripted messages and the datasets it works with are still
    // there.
    void TearDown() override
    {
        dlg.reset();
        mensagens.reset();
        DadosFixture::TearDown();
    }
    // Inserts one service; a null tipoproc is stored as NULL, not as an empty text. The value E
    // there marks the services that plan 2 must not list.
    void servico(int codigo, const char* amb, const char* nome, const char* apelido, const char* lab, int tabela,
                 const char* tipo, const char* tipoproc, const char* ativo, double ch, int auxilios)
    {
        executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, APELIDO, LAB, TABELA, A_TIPO, "
                               "TIPOPROC, ATIVO, CH, A_AUXILIO) VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, "
                               ":P9, :P10)"),
                {codigo, amb, nome, apelido, lab, tabela, tipo, tipoproc ? QVariant(tipoproc) : QVariant(), ativo, ch,
                 auxilios});
    }
    // Replaces the attendance query by one constant row, so that a test picks the plan without
    // creating an attendance. The tests use plan 2 for emergency and compare it with plans 1 and
    // 3.
    void plano(int codigopla)
    {
        DadosAtendimento()->CPS1->close();
        DadosAtendimento()->CPS1->setSql(QStringLiteral("SELECT 2 AS CONVENIO, %1 AS CODIGOPLA FROM RDB$DATABASE").arg(codigopla));
        DadosAtendimento()->CPS1->open();
    }
    void abre()
    {
        dlg->prepara();
        dlg->show();
        QApplication::processEvents();
    }
    // Returns true when a search ends within three seconds. The spy is made after the clearing, so
    // a signal sent directly by it is not taken for the typed search.
    bool digita(const QString& texto)
    {
        dlg->w_Busca->clear();
        QSignalSpy busca(dlg.get(), &TConsultaProc::buscaFeita);
        QTest::keyClicks(dlg->w_Busca, texto);
        return busca.wait(3000);
    }
    // Joins the codes in list order and leaves the dialog's cursor on the first row, which is the
    // one a later Enter accepts.
    QString codigos()
    {
        QStringList r;
        db::Query* q = dlg->Query1;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QStringLiteral("A_CODAMB"))->asString();
        q->first();
        return r.join(',');
    }
    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
    std::unique_ptr<TConsultaProc> dlg;
};

TEST_F(ConsultaProcTest, SearchesFollowTheTypedTextTheTableTypeAndTheService)
{
    abre();
    EXPECT_EQ(s(dlg->windowTitle()), "Consulta de Procedimentos/Taxas");
    EXPECT_TRUE(dlg->PanelConsulta->text() == QStringLiteral("CBHPM 5A EDICAO + AMB 92") ||
                dlg->PanelConsulta->text() == QStringLiteral("AMB 92 + CBHPM 5A EDICAO"))
        << s(dlg->PanelConsulta->text());
    // Before a search the list already holds tables 11 and 12 in code order; 10101039 is in table
    // 13 and stays out.
    EXPECT_EQ(s(codigos()), "10101012,40302040,40304361,60000007");

    struct Caso {
        QRadioButton* tabela;
        const char* texto;
        const char* esperado;
    };
    const Caso casos[] = {
        {dlg->w_TabelaAmbas, "consul", "10101012"},               // name anywhere
        {dlg->w_TabelaAmbas, "GLI", "40302040"},                  // mnemonic anywhere
        {dlg->w_TabelaAmbas, "4030", "40302040,40304361"},        // digits: codes that begin with them
        {dlg->w_TabelaHonorarios, "H", "40304361"},               // from the name on, procedures only
        {dlg->w_TabelaTaxas, "A", "60000007"},                    // fees only
        {dlg->w_TabelaTaxas, "6000", "60000007"},                 // codes search both tables
        {dlg->w_TabelaHonorarios, "%SALA", ""},                   // anywhere, procedures only
        {dlg->w_TabelaAmbas, "' OR 1=1 --", ""},                  // only text
    };
    // The table button is clicked before typing, so the search that follows already uses it. An
    // empty expected text means that no row may be left.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        QTest::mouseClick(c.tabela, Qt::LeftButton);
        ASSERT_TRUE(digita(QString::fromUtf8(c.texto)));
        EXPECT_EQ(s(codigos()), c.esperado);
    }
    QTest::mouseClick(dlg->w_TabelaAmbas, Qt::LeftButton);
    dlg->w_Tipo->setCurrentIndex(dlg->w_Tipo->findText(QStringLiteral("E- Exame Laboratório")));
    ASSERT_TRUE(digita(QStringLiteral("%E")));
    // CONSULTA EM CONSULTORIO also contains an E, but its type is B, so the type filter removes
    // it.
    EXPECT_EQ(s(codigos()), "40302040,40304361");

    // After a search, Enter in the edit accepts the current row.
    QTest::keyClick(dlg->w_Busca, Qt::Key_Return);
    EXPECT_EQ(dlg->result(), 1);
    // The cursor stands on the first row after codigos, which is GLICEMIA: 40302040 sorts before
    // 40304361.
    EXPECT_EQ(dlg->CodigoServ(), 903);
    EXPECT_EQ(s(dlg->CodigoAMB()), "40302040");
    EXPECT_FALSE(dlg->Timer1->isActive());
}

// Four services of the insurer contain an A. Under plan 2 the two with TIPOPROC E, 40304361 and
// 60000007, disappear; under plan 3 the same search brings them back.
TEST_F(ConsultaProcTest, EmergencyAttendancesNeverListInpatientOnlyServices)
{
    plano(2);
    abre();
    ASSERT_TRUE(digita(QStringLiteral("%A")));
    EXPECT_EQ(s(codigos()), "10101012,40302040");
    // Closes with a result other than 1, so nothing counts as picked, and the same dialog can be
    // prepared again.
    dlg->done(2);
    plano(3);
    abre();
    ASSERT_TRUE(digita(QStringLiteral("%A")));
    EXPECT_EQ(s(codigos()), "10101012,40302040,40304361,60000007");
}

TEST_F(ConsultaProcTest, PricesShowOnDemandAndMixedTablesHideInactiveServices)
{
    abre();
    // The total stays null until the box is ticked and a search has run with it.
    EXPECT_TRUE(dlg->Query1->fieldByName(QStringLiteral("TOTALGERAL"))->isNull());
    QTest::mouseClick(dlg->CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(digita(QStringLiteral("HEMO")));
    // 20 CH at 0.5, plus the first assistant's 30%.
    EXPECT_DOUBLE_EQ(dlg->Query1->fieldByName(QStringLiteral("TOTALGERAL"))->asFloat(), 13.0);
    dlg->done(2);

    // The insurer is reopened and located again so that the dataset carries the new TABELAMISTA
    // when the dialog is prepared.
    executa(QStringLiteral("UPDATE CONVENIO SET TABELAMISTA = 'S' WHERE CONVENIO = 2"));
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {2});
    abre();
    // GLICEMIA is the one service inserted with ATIVO N, so 40302040 is what the mixed table
    // removes.
    EXPECT_EQ(s(codigos()), "10101012,40304361,60000007");
    QTest::mouseClick(dlg->w_TabelaTaxas, Qt::LeftButton);
    // Here the fees button alone does not narrow the list: both procedures are still in it after
    // the click.
    EXPECT_EQ(s(codigos()), "10101012,40304361,60000007");
}

}  // namespace
