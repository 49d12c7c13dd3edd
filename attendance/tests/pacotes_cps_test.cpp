// The attendance window's packages and kits, account situation, discharge
// and the complementary attendance in another insurer.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "attendance/CPSComplementar.h"
#include "attendance/Cad_CPS.h"
#include "attendance/IncluirPacote.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_IncluirPacote.h"

using tav::test::quandoModal;
using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 (outpatient, insurer 10) in the window, with three priced
// procedures of which the first is worth 6.00, and insurer 11 set up as 10.
class PacotesCPSTest : public CadCpsJanelaFixture {
protected:
    // Calls the loader in AtendimentoFixture directly, so the main frame, the session and the
    // message script are made here once the rows are in. The window is left to abreEm, because
    // several cases change rows before it opens.
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("pacotes_cps"), [this] {
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
            const char* servicos[] = {"'31000010', 1, 'H', 10, 2, 'EXAME'", "'10101012', 1, 'H', 20, 0, 'CONSULTA'",
                                      "'32010010', 1, 'H', 30, 0, 'RAIO X'"};
            for (const char* v : servicos)
                executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_NOME, ATIVO) VALUES (%1, 'S')")
                            .arg(QLatin1String(v)));
            // Insurer 11 is the row of insurer 10 under another number and name, so both price a
            // procedure by the same tables and currencies. The moved lines keep their value, and
            // the two accounts can be summed against the old total.
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, MOETABRX, "
                    "MOEDATABTOM, CONSULTA, CONSULTA1, FROMCONVENIO, ADCAMB, FILME, FORMULA, EMPRESA, AMBULATORIO, EMERGENCIA) "
                    "SELECT 11, 'OUTRO PLANO', TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, MOETABRX, MOEDATABTOM, "
                    "CONSULTA, CONSULTA1, FROMCONVENIO, ADCAMB, FILME, FORMULA, EMPRESA, AMBULATORIO, EMERGENCIA FROM CONVENIO WHERE CONVENIO = 10");
        });
        // A fatal assertion inside the loader returns only from the function it stands in; without
        // this check the set-up would go on.
        if (HasFatalFailure()) return;
        principal = std::make_unique<ui::MainFrame>();
        sessao(1);
        // Closed so that no record read earlier is kept: cases change CPS1 by SQL and expect the
        // next vaiPara to bring the new values.
        DadosAtendimento()->CPS1->close();
        // The script for steps that a case does not check: whatever is asked gets Yes. A case that
        // cares about a message makes its own ScriptedMessages, in a block when more steps follow.
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
    }
    void abreEm(int cps)
    {
        abre();
        vaiPara(cps);
    }
    // Picks by the item's data, the code alone such as "7", not by the text shown. An unknown code
    // fails the assertion, but that ends only this helper and not the calling case.
    void escolheSituacao(const char* codigo)
    {
        auto* combo = c<QComboBox>("w_Situacao");
        const int i = combo->findData(QLatin1String(codigo));
        ASSERT_GE(i, 0) << codigo;
        combo->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand.
        Q_EMIT combo->activated(i);
        QApplication::processEvents();
    }
    int controles(const char* status) { return valor("SELECT COUNT(*) FROM CPSCONTROLE WHERE CODIGOCPS = 1 AND STATUS = :P0", {QString::fromUtf8(status)}).toInt(); }
};

// "1-Pendente", "6-Perda" and "7-Cancelado" ask a motive for the first
// control row and log the condition chosen; a missing motive puts the
// account back on "0-Normal"; a second pending asks nothing.
TEST_F(PacotesCPSTest, PendingLossAndCancelledAreLogged)
{
    abreEm(1);
    DadosAtendimento()->CPS1->edit();
    janela->SituacaoAnterior = QStringLiteral("0");
    {
        ScriptedMessages m;
        // std::nullopt is an input box closed without an answer. The error must follow it, and the
        // field must read "0" again although the combo was set to "1".
        m.expectInput(QStringLiteral("Motivo"), std::nullopt);
        m.expect(ui::MsgKind::Error, QStringLiteral("sem colocar um motivo"));
        escolheSituacao("1");
        m.verifyDone();
    }
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("A_SITUACAO")->asString()), "0");
    {
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Motivo"), QStringLiteral("CONTA NAO AUTORIZADA"));
        // The refused attempt counted for nothing, so the motive is asked again. The row is logged
        // under the condition chosen: one "Cancelado", none "Perda", with the motive in DETALHE.
        escolheSituacao("7");
        m.verifyDone();
    }
    EXPECT_EQ(controles("Cancelado"), 1);
    EXPECT_EQ(controles("Perda"), 0);
    EXPECT_EQ(s(valor("SELECT DETALHE FROM CPSCONTROLE WHERE CODIGOCPS = 1").toString()), "CONTA NAO AUTORIZADA");
    {
        // A control row now exists, so "1" goes in without a question. Messages and input requests
        // are recorded apart, hence the two lists checked.
        ScriptedMessages m;
        escolheSituacao("1");
        EXPECT_TRUE(m.seen().empty() && m.inputs().empty()) << s(m.transcript());
    }
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("A_SITUACAO")->asString()), "1");
    DadosAtendimento()->CPS1->cancel();
}

// Back to "0-Normal" only with the right, and only for an attendance whose
// situation was not "0" when the change began.
TEST_F(PacotesCPSTest, TheReturnToNormalNeedsTheRight)
{
    executa("UPDATE CPS1 SET A_SITUACAO = '2' WHERE CODIGOCPS = 1");
    abreEm(1);
    DadosAtendimento()->CPS1->edit();
    janela->SituacaoAnterior = QStringLiteral("2");
    janela->PodeNormalizarGuiaPendente = false;
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Error, QStringLiteral("Atenção você não pode modificar situação"));
        escolheSituacao("0");
        m.verifyDone();
    }
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("A_SITUACAO")->asString()), "2");
    // The helper had already moved the combo to "0", so the refusal must do more than keep "2" in
    // the field: it has to turn the combo back as well.
    EXPECT_EQ(s(c<QComboBox>("w_Situacao")->currentData().toString()), "2");
    janela->PodeNormalizarGuiaPendente = true;
    escolheSituacao("0");
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("A_SITUACAO")->asString()), "0");
    DadosAtendimento()->CPS1->cancel();
}

// "Limpar a Alta": within the day limit (60 by default, else the
// parameter's) the discharge goes; past it, or for a user denied the
// removal, it stays.
TEST_F(PacotesCPSTest, RemovingTheDischargeKeepsItsLimitsAndRight)
{
    abreEm(1);
    // One try: stores a discharge dias days old, reloads the attendance, presses the button and
    // compares. mensagem is looked at only when the discharge must stay.
    const auto tenta = [this](int dias, bool sai, const char* mensagem) {
        // :P0 stands in two places but takes one value, today less dias at midnight, so the age is
        // a whole number of days and the limit can be tried to the day.
        executa("UPDATE CPS1 SET DATASAIDA = :P0, HORASAIDA = :P0, MOTIVO = '1', PRAVEL = 'E' WHERE CODIGOCPS = 1",
                {QDateTime(QDate::currentDate().addDays(-dias), QTime(0, 0))});
        DadosAtendimento()->CPS1->close();
        vaiPara(1);
        ScriptedMessages m;
        // The first letter picks the kind of message: "Impossivel..." is an Error for the day
        // limit, "CPS já está..." a Warning for the denied right.
        if (!sai) m.expect(mensagem[0] == 'I' ? ui::MsgKind::Error : ui::MsgKind::Warning, QString::fromUtf8(mensagem));
        ui::runGuarded([this] { janela->SpeedButton2Click(); });
        m.verifyDone();
        EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("DATASAIDA")->isNull(), sai) << dias;
        if (sai) {
            EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("PRAVEL")->asString()), "E");
        }
        // A removal may leave the record in edit; it is cancelled so that the next try starts
        // without a pending change.
        if (DadosAtendimento()->CPS1->state() != db::State::Browse) DadosAtendimento()->CPS1->cancel();
    };
    // The limit itself still passes: 60 days goes, 61 stays. With the parameter at 5 the edge
    // moves to 5 and 6.
    tenta(60, true, "");
    tenta(61, false, "Impossivel Retirar Alta!\rNão é possivel por alta já existia a + de 60 dias!");
    parametro(QStringLiteral("limitediasalta"), QStringLiteral("5"));
    tenta(5, true, "");
    tenta(6, false, "Impossivel Retirar Alta!\rNão é possivel por alta já existia a + de 5 dias!");
    // A row with this program name denies the operator instead of allowing him. One day is well
    // inside the limit of 5 still in force, so only the denied right can hold the discharge back.
    executa("INSERT INTO ACESSOSX (PROGRAMA, OPERADOR) VALUES ('Não pode Retirar data de Alta de Atendimento', 1)");
    tenta(1, false, "CPS já está com data de alta impossível alteração.");
}

// After a print the discharge is offered for an account with a value; "Sim"
// stores it with the reason "1". Nothing is asked for an account without
// value or when the parameter says "N".
TEST_F(PacotesCPSTest, TheDischargeIsOfferedAfterAPrint)
{
    abreEm(1);
    {
        ScriptedMessages m;
        janela->PerguntaAltaPaciente();
        EXPECT_TRUE(m.seen().empty());   // no value yet
    }
    executa("UPDATE CPS1 SET VALORTOTAL = 50 WHERE CODIGOCPS = 1");
    DadosAtendimento()->CPS1->close();
    vaiPara(1);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja dar alta ao paciente nesse momento?"), ui::Answer::Yes);
        janela->PerguntaAltaPaciente();
        m.verifyDone();
    }
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado("SELECT MOTIVO FROM CPS1 WHERE CODIGOCPS = 1").toString()), "1");
    EXPECT_EQ(valorGravado("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = 1").toDateTime().date(), dia);
    // The discharge is taken out again while the value of 50 stays, so the question would be due;
    // only the "N" set below explains the silence.
    executa("UPDATE CPS1 SET DATASAIDA = NULL WHERE CODIGOCPS = 1");
    DadosAtendimento()->CPS1->close();
    vaiPara(1);
    janela->xquerdaralta = QStringLiteral("N");
    ScriptedMessages m;
    janela->PerguntaAltaPaciente();
    EXPECT_TRUE(m.seen().empty());
}

// With the company's package option on, Ctrl+Ins in the procedure grid opens
// "Inclusão de Pacote" with the attendance's professional; the code "0"
// closes it after posting the package's last line.
TEST_F(PacotesCPSTest, CtrlInsOpensThePackageDialog)
{
    executa("UPDATE EMPRESAS SET PACOTEATIVO = 'S'");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (60, 'CONSULTA E EXAME', 'S')");
    executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE, COBRAR) VALUES (1, 60, '10101012', 1, 'O')");
    executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE, COBRAR) VALUES (2, 60, '31000010', 2, 'O')");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    abreEm(1);
    // A widget on a hidden page cannot take the keyboard focus, so the page is brought to the
    // front before the grid gets it.
    janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(c<QWidget>("Tela1"));
    QApplication::processEvents();
    auto* grade = c<QWidget>("GridProcedimento");
    grade->setFocus();
    bool visto = false;
    // Has to be armed before the key press, because keyClick does not return until the modal
    // dialog has closed. visto proves that the dialog came and the checks inside were run.
    quandoModal<TIncluirPacote>(visto, [](TIncluirPacote* d) {
        EXPECT_EQ(s(d->ui->w_Medico->text()), "1");
        EXPECT_FALSE(d->ui->w_Data->isVisible());
        d->ui->w_Pacote->setText(QStringLiteral("60"));
        d->ui->BitBtn1->click();
        d->ui->w_Pacote->setText(QStringLiteral("0"));
        d->ui->BitBtn1->click();
    });
    QTest::keyClick(grade, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(visto);
    // Package 60 has two lines, so two rows are expected, 31000010 with its quantity of 2. The
    // principal procedure is that of the line with INDICE 1.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 2);
    EXPECT_EQ(valorGravado("SELECT QUANTIDADE FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'").toInt(), 2);
    EXPECT_EQ(s(valorGravado("SELECT PRINCIPAL FROM CPS1 WHERE CODIGOCPS = 1").toString()), "10101012");
}

// The dialog's fields refuse an unknown or inactive package or professional
// (the name cleared), a quantity below 1 and an inclusion without data.
TEST_F(PacotesCPSTest, ThePackageDialogChecksItsFields)
{
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (61, 'ATIVO', 'S')");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (62, 'INATIVO', 'N')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (7, 'DR. INATIVO', 'N')");
    abreEm(1);
    TIncluirPacote d(janela.get());
    // pacote selects the package field or the professional field; a null mensagem means the code
    // is accepted; nome is the name shown afterwards, empty after a refusal.
    const struct {
        bool pacote;
        const char* codigo;
        const char* mensagem;
        const char* nome;
    } casos[] = {{true, "99", "Pacote não Cadastrado", ""},
                 {true, "62", "Pacote Inativo!", ""},
                 {true, "61", nullptr, "ATIVO"},
                 {false, "98", "Profissional não Cadastrado", ""},
                 {false, "7", "Profissional encontra-se Inativo", ""},
                 {false, "1", nullptr, "DR. TESTE"}};
    for (const auto& c : casos) {
        ScriptedMessages m;
        if (c.mensagem) m.expect(ui::MsgKind::Warning, QString::fromUtf8(c.mensagem));
        (c.pacote ? d.ui->w_Pacote : d.ui->w_Medico)->setText(QLatin1String(c.codigo));
        c.pacote ? d.w_PacoteExit() : d.w_MedicoExit();
        m.verifyDone();
        EXPECT_EQ(s((c.pacote ? d.ui->w_NomePacote : d.ui->w_NomeMedico)->text()), c.nome) << c.codigo;
    }
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Não pode ser inferior a 1"));
        // The spin box must allow 0 for this to work: with a minimum of 1, Qt would hold the value
        // at 1 and the warning would not come.
        d.ui->w_Quantidade->setValue(0);
        m.verifyDone();
        EXPECT_EQ(d.ui->w_Quantidade->value(), 1);
    }
    ScriptedMessages m;
    m.expect(ui::MsgKind::Warning, QStringLiteral("Pacote não incluido\rFavor Completar os Dados"));
    d.ui->w_Medico->clear();
    // The package is a valid one and only the professional was emptied: one missing field is
    // enough to refuse the inclusion.
    d.ui->w_Pacote->setText(QStringLiteral("61"));
    d.BitBtn1Click();
    m.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 0);
}

// ---------------------------------------------------------------- complementary attendance

class ComplementarTest : public PacotesCPSTest {
protected:
    // Builds account 1 with three procedures and three materials, takes its total, and only then
    // marks two materials "B". Taken after the marking, the total might not stand for the whole
    // account.
    void SetUp() override
    {
        PacotesCPSTest::SetUp();
        const char* itens[] = {"901, 'DIPIRONA', '72140011', 'S'", "902, 'SERINGA', '72140046', 'S'",
                               "905, 'LUVA ANTIGA', '72140046', 'N'"};
        for (const char* v : itens)
            executa(QStringLiteral("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_ATIVO) VALUES (%1)").arg(QLatin1String(v)));
        executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (901, '2026-01-01', 10.00)");
        executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (902, '2026-01-01', 5.00)");
        executa("UPDATE CPS1 SET PRINCIPAL = '31000010' WHERE CODIGOCPS = 1");
        abreAtendimento();
        // Reopened to read insurer 11, added by SQL, then set on insurer 10 before the lines of
        // attendance 1 are launched.
        DadosConvenios()->Convenio->close();
        DadosConvenios()->Convenio->open();
        DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {10});
        for (const char* codigo : {"31000010", "10101012", "32010010"}) {
            lancaItem(QLatin1String(codigo));
            DadosConta()->CPS2->post();
        }
        DadosConta()->CPS3->close();
        DadosConta()->CPS3->open();
        // 901 comes twice, so a line is told apart by its INDICE and not by its material. Marking
        // the first two by INDICE takes 901 and 902 and leaves the second 901.
        for (const int codigo : {901, 902, 901}) {
            DadosConta()->CPS3->append();
            DadosConta()->CPS3->fieldByName("CODIGOMM")->setValue(codigo);
            DadosConta()->CPS3->fieldByName("QUANTIDADE")->setValue(2);
            DadosConta()->CPS3->post();
        }
        // The account as a whole, before two materials are marked for the other insurer.
        dados->CalculaTotalCPS();
        sgbd->TransFatura->commitRetaining();
        total = valorGravado("SELECT VALORTOTAL + TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble();
        executa("UPDATE CPS3 SET COBRAR = 'B' WHERE INDICE IN (SELECT FIRST 2 INDICE FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY INDICE)");
    }
    int conta(const char* sql) { return valorGravado(QLatin1String(sql)).toInt(); }
    double total = 0;
};

// The new attendance of insurer 11 takes the first procedure (with its
// value) and the "B" materials, notes where it came from, and the two
// accounts add up to the one there was.
TEST_F(ComplementarTest, TakesExactlyTheChosenLines)
{
    // With a total of 0 the final sum would match even if no line had a price.
    ASSERT_GT(total, 0);
    // No callback is passed, because insurer 11 shares the tables of 10 and each procedure is
    // found without asking.
    const int novo = cpscomplementar::Cria(1, 11, nullptr);
    ASSERT_GT(novo, 1);
    EXPECT_EQ(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"), novo);
    // Of three procedures one moves and two stay; of three materials the two marked "B" move and
    // one with COBRAR 'S' stays.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1"), 2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'"), 0);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = %1").arg(novo)).toString().trimmed().toStdString(),
              "31000010");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1 AND COBRAR = 'S'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1"), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = %1").arg(novo)).toInt(), 2);
    // In SQL a null makes the whole concatenation null, so this one comparison also shows that
    // insurer, patient and principal are filled.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CONVENIO || '/' || CODIGOPAC || '/' || PRINCIPAL FROM CPS1 WHERE CODIGOCPS = %1").arg(novo))
                    .toString()),
              "11/1/31000010");
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DETALHE FROM CPSCONTROLE WHERE CODIGOCPS = %1").arg(novo)).toString()),
              "CPS complementar da CPS:1");
    const double soma = valorGravado(QStringLiteral("SELECT SUM(VALORTOTAL + TOTALMATMED) FROM CPS1 WHERE CODIGOCPS IN (1, %1)").arg(novo)).toDouble();
    EXPECT_NEAR(soma, total, 0.005);
}

// A line refused half-way (an inactive material) moves nothing: no new
// attendance, every line still on the source account.
TEST_F(ComplementarTest, AFailureHalfWayMovesNothing)
{
    // A third "B" line, for the inactive 905. It brings the account to four materials, and all
    // four must still be there afterwards.
    executa("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, COBRAR) VALUES (1, 905, 1, 'B')");
    const int antes = conta("SELECT COUNT(*) FROM CPS1");
    // This failure leaves by an exception, unlike the refusals of the next case, which return 0.
    EXPECT_ANY_THROW(cpscomplementar::Cria(1, 11, nullptr));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1"), antes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1"), 3);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1"), 4);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPSCONTROLE"), 0);
    EXPECT_EQ(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"), 1);
}

// An admission is not split; a procedure the new insurer lacks and the user
// does not map leaves nothing behind.
TEST_F(ComplementarTest, NothingForAnAdmissionOrAnUnmappedProcedure)
{
    const int antes = conta("SELECT COUNT(*) FROM CPS1");
    // CODIGOPLA 3 makes it an admission. It is put back to 1 below, so that the second refusal
    // comes only from the procedure.
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    EXPECT_EQ(cpscomplementar::Cria(1, 11, nullptr), 0);
    executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    // The procedures were entered under TABELA 1; with TABHON 3 insurer 11 no longer finds
    // 31000010, and the callback is asked for a substitute.
    executa("UPDATE CONVENIO SET TABHON = 3 WHERE CONVENIO = 11");
    ScriptedMessages m;
    m.expect(ui::MsgKind::Error, QStringLiteral("O código do procedimento: 31000010 não existe no novo convênio"));
    m.expect(ui::MsgKind::Error, QStringLiteral("CPS complementar incompleta"));
    bool perguntou = false;
    // std::nullopt is the user naming no substitute: the two errors follow, the result is 0 and
    // nothing has moved.
    EXPECT_EQ(cpscomplementar::Cria(1, 11, [&](const QString&) -> std::optional<cpscomplementar::Procedimento> {
                  perguntou = true;
                  return std::nullopt;
              }),
              0);
    m.verifyDone();
    EXPECT_TRUE(perguntou);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1"), antes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1"), 3);
}

}  // namespace
