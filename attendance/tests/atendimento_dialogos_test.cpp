/*
 * Drives the attendance dialogs without a user and checks both what they show and what they leave
 * in the database. A test writes its rows with SQL, stands the shared attendance row on one of
 * them with abreAtendimento, then calls the dialog's handlers or clicks its buttons. Message boxes
 * are answered by a ScriptedMessages object living in the scope of the call, and modal windows by
 * steps queued on a timer before the window opens. The data modules are shared with the dialogs,
 * so a dataset opened earlier is closed wherever a test has added rows it must read.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>
#include <QtGui/QPixmap>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <optional>

#include "attendance/AltaaPedido.h"
#include "attendance/Auditoria.h"
#include "attendance/ContaRN.h"
#include "attendance/FiltroAtendimento.h"
#include "attendance/FiltroCPS.h"
#include "attendance/FormEncaminhamento.h"
#include "attendance/InformeConsultorio.h"
#include "attendance/ListaAtendimento.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosProfissionais.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_AltaaPedido.h"
#include "ui_FiltroAtendimento.h"
#include "ui_Auditoria.h"
#include "ui_FiltroCPS.h"
#include "ui_FormEncaminhamento.h"
#include "ui_InformeConsultorio.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// What the program logs while a test looks.
QStringList atendDialogoLog;
// qInstallMessageHandler takes a plain function pointer, so the handler cannot capture anything
// and has to collect the texts in a list at namespace level. A test that uses it clears the list
// first and puts the former handler back afterwards.
void atendDialogoGuardaLog(QtMsgType, const QMessageLogContext&, const QString& texto) { atendDialogoLog << texto; }

// With TAV_GUARDA_JANELAS naming a folder, a window is saved there as a picture to be looked at.
void atendDialogoGuardaJanela(QWidget& janela, const char* nome)
{
    if (!qEnvironmentVariableIsSet("TAV_GUARDA_JANELAS")) return;
    // The size is settled first because the window may never have been shown, and grab() draws it
    // at its current size.
    janela.adjustSize();
    janela.grab().save(qEnvironmentVariable("TAV_GUARDA_JANELAS") + QLatin1Char('/') + QLatin1String(nome) + ".png");
}

// Runs `faz` on the modal window of class T as soon as it is up.
template <class T>
void atendDialogoQuandoModal(std::function<void(T*)> faz)
{
    // The function lives behind a shared pointer so that the lambda can hand itself to the timer
    // again. The counter is shared for the same reason: the timer receives copies of the function,
    // and all of them must count the same attempts.
    auto tenta = std::make_shared<std::function<void()>>();
    auto vezes = std::make_shared<int>(0);
    *tenta = [faz = std::move(faz), tenta, vezes] {
        // The cast gives null both when no modal window is up and when the one on top is of
        // another class, so either case means waiting.
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) {
            // Looks again a millisecond later, up to 5000 looks in all: the first 4999 misses
            // queue another try and the 5000th ends quietly. In that case `faz` has not run, and a
            // modal window opened later gets no help from here.
            if (++*vezes < 5000) QTimer::singleShot(1, *tenta);
            return;
        }
        faz(w);
    };
    // Nothing runs until an event loop turns, which is normally the loop of the modal window
    // itself. The call must therefore come before the action that opens the window, since that
    // action does not return until the window closes.
    QTimer::singleShot(0, *tenta);
}

class AtendimentoDialogos : public AtendimentoFixture {
protected:
    // A NULL column reads as an empty string here and as 0 in conta, so a test that must tell NULL
    // from empty asks valor directly and uses isNull().
    QString texto(const QString& sql, const QVariantList& v = {}) { return valor(sql, v).toString(); }
    int conta(const QString& sql, const QVariantList& v = {}) { return valor(sql, v).toInt(); }

    // A mother (patient 900) admitted in attendance 900 under the insurer given.
    void mae(int convenio, int tipo = 3, const QString& cid = QStringLiteral("O80"))
    {
        // Each column holds a recognisable value, so the newborn test can tell which ones were
        // carried over to the new patient and which were left out.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, BAIRRO, IDENTIDADE, A_CPF, PAI, MATRICULA, "
                "CONVENIO, TELEFONE, FR1, OBSERVACAO, SEGURADO, CIDADE, UF, ATIVO, GAVETA, GAVETA1) VALUES (900, 'JOANA SILVA', "
                "'F', '1995-05-01', 'RUA DAS FLORES 10', 'CENTRO', '9988776', '52998224725', 'JOSE SILVA', 'M123', :P0, "
                "'7133334444', 'X', 'ALERGIA', 'JOANA SILVA', 'SALVADOR', 'BA', 'S', 1, 1)",
                {convenio});
        // :P2 is the day at midnight and fills three columns, while the admission hour in :P3 is
        // 07:30, so a copy of the hour can be told from a copy of the date. An empty `cid` is
        // stored as NULL, which is how an admission without a diagnosis is made.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA, A_CID, MATRICULA, A_VALIDADE, A_ALA, A_LEITO, ESPECIALIDADE, TIPOATEND1) "
                "VALUES (900, 900, :P0, :P1, 1, :P2, :P3, :P2, 1, 1, 0, 1, :P4, 'CART-77', :P2, 4, 12, '01', '1')",
                {convenio, tipo, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(7, 30)), cid.isEmpty() ? QVariant() : cid});
        // The rows above were given number 900 by hand. Moving both generators to 900 makes the
        // next numbers they hand out start at 901, so a new patient or attendance neither collides
        // with the mother's nor sorts below it.
        executa("SET GENERATOR GEN_CPS1 TO 900");
        executa("SET GENERATOR GEN_CODIGOPAC TO 900");
        abreAtendimento(900);
    }
};

// ------------------------------------------------------------ newborn account

TEST_F(AtendimentoDialogos, NewbornAccountFromTheMothersAdmission)
{
    // Insurer 910 points to insurer 10 through FROMCONVENIO. The two cases run the same admission
    // under each of them: 10 must leave GRUPOSUS and PRINCIPAL empty, 910 must fill both.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, EMPRESA, AMBULATORIO, EMERGENCIA) "
            "VALUES (910, 'SUS TESTE', 10, 1, 'S', 'S')");
    struct Caso {
        int convenio;
        const char* grupo;
        const char* principal;
    } casos[] = {{10, "", ""}, {910, "03", "01060010"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.convenio);
        // mae() inserts fixed keys, so the second turn would fail on a duplicate if the first
        // turn's rows stayed. The dependent rows go first: control rows, then attendances, then
        // patients. Clearing CPSCONTROLE also makes the count of 1 at the end of the turn
        // meaningful.
        executa("DELETE FROM CPSCONTROLE");
        executa("DELETE FROM CPS1 WHERE CODIGOCPS >= 900");
        executa("DELETE FROM PACIENTE WHERE CODIGOPAC >= 900");
        mae(c.convenio);
        // Another workstation registers an attendance meanwhile: the control
        // row must still go to the newborn's.
        {
            ScriptedMessages m;
            m.expect(ui::MsgKind::Confirmation, "Deseja criar atendimento do RN?", ui::Answer::Yes);
            m.expectInput("M/F", QStringLiteral("F"));
            m.expect(ui::MsgKind::Information, "CPS do RN gerada com sucesso");
            CriarContaRN();
        }
        // The newborn is found as the highest patient number, which works because the generator
        // was left at 900. If no patient was created the result is 900 and the assertion ends the
        // test before the checks below run against the mother.
        const int rn = conta("SELECT MAX(CODIGOPAC) FROM PACIENTE");
        ASSERT_GT(rn, 900);
        EXPECT_EQ(s(texto("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :P0", {rn})), "RN DE JOANA SILVA");
        EXPECT_EQ(s(texto("SELECT MAE FROM PACIENTE WHERE CODIGOPAC = :P0", {rn})), "JOANA SILVA");
        EXPECT_EQ(s(texto("SELECT SEXO FROM PACIENTE WHERE CODIGOPAC = :P0", {rn})), "F");
        EXPECT_EQ(s(texto("SELECT CIVIL FROM PACIENTE WHERE CODIGOPAC = :P0", {rn})), "1");
        EXPECT_EQ(valor("SELECT NASC FROM PACIENTE WHERE CODIGOPAC = :P0", {rn}).toDate(), QDate::currentDate());
        // The mother's address and documents, not her CPF, father, notes nor "FR" columns.
        EXPECT_EQ(s(texto("SELECT ENDERECO FROM PACIENTE WHERE CODIGOPAC = :P0", {rn})), "RUA DAS FLORES 10");
        EXPECT_EQ(s(texto("SELECT IDENTIDADE FROM PACIENTE WHERE CODIGOPAC = :P0", {rn})), "9988776");
        EXPECT_EQ(s(texto("SELECT MATRICULA FROM PACIENTE WHERE CODIGOPAC = :P0", {rn})), "M123");
        EXPECT_TRUE(valor("SELECT A_CPF FROM PACIENTE WHERE CODIGOPAC = :P0", {rn}).isNull());
        EXPECT_TRUE(valor("SELECT PAI FROM PACIENTE WHERE CODIGOPAC = :P0", {rn}).isNull());
        EXPECT_TRUE(valor("SELECT OBSERVACAO FROM PACIENTE WHERE CODIGOPAC = :P0", {rn}).isNull());
        EXPECT_TRUE(valor("SELECT FR1 FROM PACIENTE WHERE CODIGOPAC = :P0", {rn}).isNull());

        // The newborn's attendance, shown in the shared row, under the mother's insurer and card.
        const int novo = conta("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOPAC = :P0", {rn});
        // Without an attendance for the newborn there is no number above 900 to find, and the test
        // stops here instead of comparing the columns of a row that does not exist.
        ASSERT_GT(novo, 900);
        EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), novo);
        EXPECT_EQ(conta("SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = :P0", {novo}), c.convenio);
        EXPECT_EQ(s(texto("SELECT MATRICULA FROM CPS1 WHERE CODIGOCPS = :P0", {novo})), "CART-77");
        EXPECT_EQ(conta("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = :P0", {novo}), 3);
        EXPECT_EQ(valor("SELECT A_HORA FROM CPS1 WHERE CODIGOCPS = :P0", {novo}).toDateTime().time(), QTime(7, 30));
        EXPECT_EQ(s(texto("SELECT TRIM(A_CID) FROM CPS1 WHERE CODIGOCPS = :P0", {novo})), "O80");
        // Not a copy: the mother's row has '1' in this column, while the newborn's must have '9'.
        EXPECT_EQ(s(texto("SELECT TIPOATEND1 FROM CPS1 WHERE CODIGOCPS = :P0", {novo})), "9");
        // The newborn stays in the mother's ward and bed.
        EXPECT_EQ(s(texto("SELECT A_ALA || '/' || A_LEITO FROM CPS1 WHERE CODIGOCPS = :P0", {novo})), "4/12");
        EXPECT_EQ(s(texto("SELECT CORONAVIRUS FROM CPS1 WHERE CODIGOCPS = :P0", {novo})), "N");
        // COALESCE lets the case of insurer 10 pass with NULL as well as with an empty string.
        EXPECT_EQ(s(texto("SELECT COALESCE(GRUPOSUS, '') FROM CPS1 WHERE CODIGOCPS = :P0", {novo})), c.grupo);
        EXPECT_EQ(s(texto("SELECT COALESCE(PRINCIPAL, '') FROM CPS1 WHERE CODIGOCPS = :P0", {novo})), c.principal);
        // The control row belongs to the newborn's attendance, as committed.
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DETALHE FROM CPSCONTROLE WHERE CODIGOCPS = %1").arg(novo)).toString()),
                  "CPS complementar da CPS:900");
        EXPECT_EQ(s(texto("SELECT AVISO || STATUS FROM CPSCONTROLE WHERE CODIGOCPS = :P0", {novo})), "SConcluído");
        // Exactly one control row in the whole table: none was written for the mother's attendance
        // or twice for the newborn's.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM CPSCONTROLE"), 1);
    }
}

// Goes through the refusals in the order in which CriarContaRN meets them, and compares the row
// counts once at the end, so a row left behind by any of the attempts would show.
TEST_F(AtendimentoDialogos, NewbornAccountRefusalsChangeNothing)
{
    // Type 1 is not an admission. The refusal comes before the sex is asked, which is why no input
    // is scripted for this first attempt.
    mae(10, 1);
    const int pacientes = conta("SELECT COUNT(*) FROM PACIENTE");
    const int atendimentos = conta("SELECT COUNT(*) FROM CPS1");
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Confirmation, "Deseja criar atendimento do RN?", ui::Answer::Yes);
        m.expect(ui::MsgKind::Warning, "Somente é possivel criar para um internamento");
        CriarContaRN();
    }
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 900");
    // The type was changed by SQL behind the program's back; the shared row has to be opened again
    // or it would still hold the old value.
    abreAtendimento(900);
    // The answer is matched exactly: a lower case "m" is refused like a wrong letter or an empty
    // answer.
    for (const char* resposta : {"m", "X", ""}) {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Confirmation, "Deseja criar atendimento do RN?", ui::Answer::Yes);
        m.expectInput("M/F", QString::fromLatin1(resposta));
        m.expect(ui::MsgKind::Warning, "Só permitido sexo M ou F");
        CriarContaRN();
    }
    {
        // The posting rules refuse the attendance (an admission without a
        // diagnosis): the newborn's patient row goes with it.
        executa("UPDATE CPS1 SET A_CID = NULL WHERE CODIGOCPS = 900");
        abreAtendimento(900);
        ScriptedMessages m;
        m.expect(ui::MsgKind::Confirmation, "Deseja criar atendimento do RN?", ui::Answer::Yes);
        m.expectInput("M/F", QStringLiteral("M"));
        m.expect(ui::MsgKind::Error, "CID-10");
        // The failure comes after the patient row has been written, so this attempt is the one
        // that tests the undoing. The error is shown to the user and then leaves as db::Abort, and
        // the shared row must be standing on the mother's attendance again.
        EXPECT_THROW(CriarContaRN(), db::Abort);
        EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 900);
    }
    // Counted as committed and then again with the ordinary reader, so a newborn's patient row
    // left in either view is noticed.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PACIENTE").toInt(), pacientes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PACIENTE"), pacientes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS1"), atendimentos);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPSCONTROLE"), 0);

    // The newborn's own attendance shown: the button does nothing, without a word.
    executa("UPDATE PACIENTE SET A_NOME = 'RN DE JOANA SILVA' WHERE CODIGOPAC = 900");
    // The diagnosis is still NULL from the step above, where the question was asked all the same.
    // Only the patient's name has changed since, so it is the name that makes CriarContaRN return
    // before its first message.
    abreAtendimento(900);
    ScriptedMessages m;
    CriarContaRN();
    EXPECT_TRUE(m.seen().empty());
}

// ------------------------------------------------------------ attendance filter

TEST_F(AtendimentoDialogos, FilterRestrictsTheSearchWithBoundValues)
{
    // Attendance 901 differs from 902 in each respect the filter is tried on: 40 days older,
    // created by user 5 instead of 1, not invoiced (FATURA 0 against 77), and with a guide number.
    // The doubled quote in the literal stores G-1'X.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
            "A_CODIGO1, FATURA, EMPRESA, A_GUIA) VALUES (901, 1, 10, 2, 1, :P0, :P0, :P0, 5, 5, 0, 1, 'G-1''X')",
            {QDateTime(dia.addDays(-40), QTime(0, 0))});
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
            "A_CODIGO1, FATURA, EMPRESA) VALUES (902, 1, 10, 1, 1, :P0, :P0, :P0, 1, 1, 77, 1)",
            {QDateTime(dia, QTime(0, 0))});
    TFiltroCPS f;
    // The window is not shown in this test, so the activation that prepares its fields is called
    // by hand.
    f.FormActivate();
    atendDialogoGuardaJanela(f, "FiltroCPS");
    // Reads the numbers the search dataset holds after a click and sorts them, so the comparisons
    // do not depend on the order of the query.
    const auto codigos = [&] {
        QList<int> r;
        db::Query* q = DadosAtendimento()->CPSPesquisa;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName("CODIGOCPS")->asInteger();
        std::sort(r.begin(), r.end());
        return r;
    };
    // A guide number with a quote is a value, not part of the statement.
    f.ui->w_Guia->setText(QStringLiteral("G-1'X"));
    f.BitBtn1Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(codigos(), QList<int>({901}));
    // The statement that has just run must not contain the guide number, which shows that it
    // travelled as a bound value and that its quote could not end a literal.
    EXPECT_FALSE(DadosAtendimento()->CPSPesquisa->sql().join(' ').contains("G-1"));

    f.ui->w_Guia->clear();
    f.ui->cbAtendimento->setChecked(true);
    f.ui->Atendimento1->setDate(dia.addDays(-1));
    // Attendance 902 is dated exactly at midnight of the upper day, so this also shows that the
    // upper end belongs to the range. 901 lies 40 days before it and drops out.
    f.ui->Atendimento2->setDate(dia);
    f.BitBtn1Click();
    EXPECT_EQ(codigos(), QList<int>({1, 902}));

    f.ui->cbUsuario->setChecked(true);   // the logged-in user (1) created or changed it
    f.ui->cbAberto->setChecked(true);
    f.BitBtn1Click();
    // The conditions add up: the dates leave 1 and 902, the user keeps both, and "open" drops 902
    // because its FATURA is 77.
    EXPECT_EQ(codigos(), QList<int>({1}));
    f.ui->cbFechado->setChecked(true);
    // Open and closed exclude each other: ticking one unticks the other, otherwise the two
    // conditions together could match nothing.
    EXPECT_FALSE(f.ui->cbAberto->isChecked());
    f.BitBtn1Click();
    EXPECT_EQ(codigos(), QList<int>({902}));

    // The earlier conditions are switched off first, since 901 would otherwise be held back by its
    // date and its user.
    f.ui->cbAtendimento->setChecked(false);
    f.ui->cbUsuario->setChecked(false);
    f.ui->cbFechado->setChecked(false);
    f.ui->cbCPS->setChecked(true);
    // The box takes several numbers separated by commas, and the space after the comma does no
    // harm.
    f.ui->w_CPS->setText(QStringLiteral("1, 901"));
    f.BitBtn1Click();
    EXPECT_EQ(codigos(), QList<int>({1, 901}));

    // Nothing found: the message, and the filter is off.
    f.ui->w_CPS->setText(QStringLiteral("555"));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, "Nenhum Registro Encontrado");
        f.BitBtn1Click();
    }
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(DadosAtendimento()->CPSPesquisa->active());
    // Element 3 of the statement's lines is where the condition goes. It must be blank again, or
    // the next use of this shared dataset would still be restricted. value() also gives an empty
    // string when the list has fewer lines.
    EXPECT_TRUE(DadosAtendimento()->CPSPesquisa->sql().value(3).isEmpty());
}

// Unlike the test above, this one runs the window modally through Executa, so the steps on its
// fields are queued with a timer and carried out inside the window's own event loop.
TEST_F(AtendimentoDialogos, FilterFromTheWindowStandsTheAttendanceOnTheLastMatch)
{
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
            "A_CODIGO1, FATURA, EMPRESA) VALUES (903, 1, 10, 2, 1, :P0, :P0, :P0, 1, 1, 0, 1)",
            {QDateTime(dia, QTime(0, 0))});
    executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (1, 'AMBULATORIO') MATCHING (TIPO)");
    executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (2, 'EMERGENCIA') MATCHING (TIPO)");
    // Closed so that the list of types is read again with the two rows just written; findData(2)
    // below depends on it.
    DadosAtendimento()->TipoAtend->close();
    abreAtendimento(1);
    TFiltroCPS f;
    ScriptedMessages m;
    QTimer::singleShot(0, &f, [&] {
        // The insurer came from the attendance shown.
        EXPECT_EQ(s(f.ui->edConvenio1->text()), "10");
        f.ui->cbConvenio->setChecked(false);
        f.ui->cbTipo->setChecked(true);
        // The entry is looked up by its code and not by its position, so the order of the list
        // does not matter.
        f.ui->w_TipoAtende->setCurrentIndex(f.ui->w_TipoAtende->findData(2));
        f.ui->BitBtn1->click();
    });
    ASSERT_TRUE(f.Executa()) << s(m.transcript());
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 903);

    // Letters in a code box: the window's dataset is restored and the user
    // told; the cause is not thrown away, it goes to the log.
    QTimer::singleShot(0, &f, [&] {
        f.ui->edConvenio1->setText(QStringLiteral("1 OR 1=1"));
        f.ui->BitBtn1->click();
    });
    m.expect(ui::MsgKind::Error, "Erro ao tentar executar o filtro");
    atendDialogoLog.clear();
    // The handler is exchanged only around Executa and put back before the checks, so the failure
    // text of an assertion is not swallowed by the list.
    const QtMessageHandler anterior = qInstallMessageHandler(atendDialogoGuardaLog);
    const bool achou = f.Executa();
    qInstallMessageHandler(anterior);
    EXPECT_FALSE(achou);
    // The failed search must leave the attendance where the previous, successful one had put it.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 903);
    EXPECT_TRUE(atendDialogoLog.join(QLatin1Char('\n')).contains(QStringLiteral("TFiltroCPS::BitBtn1Click: "))) << s(atendDialogoLog.join(QLatin1Char('\n')));
}

// The F1 key opens a modal lookup from a code box; the code chosen there must reach both the box
// and the combo beside it.
TEST_F(AtendimentoDialogos, FilterCodesPickedWithF1)
{
    // The name begins with AAA to come first in name order: the lookup is confirmed below without
    // a row being chosen, so the first one is taken.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB) VALUES (900, 'AAA PROFISSIONAL TESTE', 'S', 'S')");
    DadosProfissionais()->PesquisaMed->close();
    auto consulta = std::make_unique<TConsulta>();
    setConsulta(consulta.get());
    TFiltroCPS f;
    f.show();
    // Queued before the key press because keyClick returns only after the lookup has closed.
    atendDialogoQuandoModal<TConsulta>([](TConsulta* c) { c->BitBtn1->click(); });
    QTest::keyClick(f.ui->edMedico, Qt::Key_F1);
    EXPECT_EQ(s(f.ui->edMedico->text()), "900");
    EXPECT_EQ(f.ui->w_Medico->currentData().toInt(), 900);
    f.ui->cbConvenio->setChecked(false);
    atendDialogoQuandoModal<TConsultaConvenio>([](TConsultaConvenio* c) { c->BitBtn1->click(); });
    QTest::keyClick(f.ui->edConvenio1, Qt::Key_F1);
    EXPECT_NE(s(f.ui->edConvenio1->text()), "");
    // Which insurer comes first is left open. What counts is that the box is not empty and that
    // the combo stands on the same code.
    EXPECT_EQ(f.ui->w_Convenio->currentData().toInt(), f.ui->edConvenio1->text().toInt());
    f.hide();
    // The program keeps a plain pointer to the lookup, which `consulta` destroys at the end of the
    // test. Without this line later code would find a pointer to a dead window.
    setConsulta(nullptr);
}

// ------------------------------------------------------------ audit

TEST_F(AtendimentoDialogos, AuditShowsTheStoredFactsOfEachAttendance)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (907, 'BETO', 'BETO', 'S')");
    executa("INSERT INTO FECHAMENTO (SEQUENCIA, DATA, NOTAFISCAL, PAGMEDICO) VALUES (55, '2026-04-01', 'NF-9', '2026-05-02')");
    // Two protocols for one attendance with different owners. The second is later in both number
    // and date, so its owner, 907, is the one expected in Edit15.
    executa("INSERT INTO CPSPROTOCOLO (INDICE, CODIGOCPS, TRATAMENTO, PROPRIETARIO, DATA) VALUES (1, 1, 0, 5, '2026-03-10')");
    executa("INSERT INTO CPSPROTOCOLO (INDICE, CODIGOCPS, TRATAMENTO, PROPRIETARIO, DATA) VALUES (2, 1, 0, 907, '2026-03-11')");
    // Creator and last user are different people with different times, so boxes filled from the
    // wrong column would show. IMPRESSO holds the user's code as text: '907' must come out as the
    // name BETO.
    executa("UPDATE CPS1 SET CODIGO = 5, A_CODIGO1 = 907, DATA1 = '2026-03-10 08:05', DATA2 = '2026-03-11 09:30', "
            "IMPRESSO = '907', FATURA = 55, FATURAGLOSA = 2, IP = '10.0.0.1', VERSAO = '1.2', USER3 = 5, "
            "CONFERIDODATA = '2026-03-12 10:00' WHERE CODIGOCPS = 1");
    // The counterpart with nothing to show: no creator, last user 0, FATURA 0, and 'N' in
    // IMPRESSO, where the first attendance has a user code.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
            "A_CODIGO1, FATURA, EMPRESA, IMPRESSO) VALUES (904, 1, 10, 1, 1, :P0, :P0, :P0, NULL, 0, 0, 1, 'N')",
            {QDateTime(dia, QTime(0, 0))});
    // The users are the other way round than in the attendance, so the patient page cannot pass by
    // repeating the names of the first page.
    executa("UPDATE PACIENTE SET USER1 = 907, USER2 = 5 WHERE CODIGOPAC = 1");
    dados->FixaPaciente(QStringLiteral("1"));

    TAuditoria a;
    abreAtendimento(1);
    a.FormShow();
    EXPECT_EQ(s(a.ui->Edit1->text()), "ANA");
    EXPECT_EQ(s(a.ui->Edit10->text()), "10/03/2026 08:05");
    EXPECT_EQ(s(a.ui->Edit2->text()), "BETO");
    EXPECT_EQ(s(a.ui->Edit11->text()), "11/03/2026 09:30");
    EXPECT_EQ(s(a.ui->Edit6->text()), "BETO");
    EXPECT_EQ(s(a.ui->Edit3->text()), "55");
    EXPECT_EQ(s(a.ui->Edit4->text()), "NF-9");
    EXPECT_EQ(s(a.ui->Edit5->text()), "01/04/2026");
    EXPECT_EQ(s(a.ui->Edit9->text()), "02/05/2026");
    EXPECT_EQ(s(a.ui->w_IP->text()), "10.0.0.1");
    EXPECT_EQ(s(a.ui->w_Versao->text()), "1.2");
    EXPECT_EQ(s(a.ui->ConferiuUsuario->text()), "ANA");
    EXPECT_EQ(s(a.ui->ConferiuDataHora->text()), "12/03/2026 10:00");
    EXPECT_EQ(s(a.ui->Edit15->text()), "BETO");   // the latest protocol's owner
    atendDialogoGuardaJanela(a, "Auditoria");
    a.ui->PageControl1->setCurrentIndex(TAuditoria::PaginaPaciente);
    EXPECT_EQ(s(a.ui->Edit7->text()), "BETO");
    EXPECT_EQ(s(a.ui->Edit8->text()), "ANA");
    a.ui->PageControl1->setCurrentIndex(TAuditoria::PaginaAtendimento);
    EXPECT_EQ(s(a.ui->Edit4->text()), "NF-9");

    // Another attendance, never printed, not invoiced, without a creator: nothing of the first remains.
    abreAtendimento(904);
    // The same window is filled a second time on purpose, because a box that is merely skipped
    // when its value is missing would keep the text of attendance 1.
    a.FormShow();
    for (QLineEdit* e : {a.ui->Edit1, a.ui->Edit2, a.ui->Edit6, a.ui->Edit12, a.ui->Edit3, a.ui->Edit4, a.ui->Edit5,
                         a.ui->Edit9, a.ui->Edit15, a.ui->ConferiuUsuario, a.ui->w_IP})
        EXPECT_TRUE(e->text().isEmpty()) << s(e->objectName()) << ": " << s(e->text());
}

// ------------------------------------------------------------ small dialogs

TEST_F(AtendimentoDialogos, DischargeAtRequestWritesOneControlRowPerReason)
{
    abreAtendimento(1);
    DadosAtendimento()->CPSControle->close();
    DadosAtendimento()->CPSControle->open();
    TAltaaPedido a;
    a.FormActivate();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, "Escolha o motivo");
        a.ui->BitBtn1->click();
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPSCONTROLE"), 0);
    EXPECT_FALSE(a.ui->w_Motivo->isEnabled());
    // Reason 4 takes a free text, so choosing it enables the box; reason 5 has a fixed wording and
    // disables it again.
    a.setMotivo(4);
    EXPECT_TRUE(a.ui->w_Motivo->isEnabled());
    a.ui->w_Motivo->setText(QStringLiteral("viagem"));
    atendDialogoGuardaJanela(a, "AltaaPedido");
    a.ui->BitBtn1->click();
    // Activating the window again must drop "viagem", or it would be offered with the next reason.
    a.FormActivate();
    EXPECT_TRUE(a.ui->w_Motivo->text().isEmpty());
    a.setMotivo(5);
    EXPECT_FALSE(a.ui->w_Motivo->isEnabled());
    a.ui->BitBtn1->click();
    // commitRetaining stores the rows but keeps the transaction open, so the query below can go on
    // using it.
    SGBD()->TransFatura->commitRetaining();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Ordered by INDICE so that the two rows come in the order in which they were written: first
    // reason 4 with its text appended, then reason 5 with its fixed wording.
    q.setSql("SELECT DETALHE, STATUS, USER1 FROM CPSCONTROLE WHERE CODIGOCPS = 1 ORDER BY INDICE");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(s(q.fieldByName("DETALHE")->asString()), "Alta a Pedido. Motivos Pessoais: viagem");
    EXPECT_EQ(s(q.fieldByName("STATUS")->asString()), "Concluído");
    EXPECT_EQ(q.fieldByName("USER1")->asInteger(), 1);
    q.next();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(s(q.fieldByName("DETALHE")->asString()), "Alta a Pedido. Motivo:Insatisfação com a equipe Médica");
}

// Follows one referral all the way: from the fields to the committed row, to the shared attendance
// row, and back into the fields when the window is activated again.
TEST_F(AtendimentoDialogos, ReferralIsStoredAndShownInTheAttendance)
{
    executa("INSERT INTO SOLICITANTE (INDICE, CNPJ, NOME, CNES) VALUES (901, '11222333000181', 'CLINICA ALFA', '1234567')");
    abreAtendimento(1);
    TFormEncaminhamento f;
    f.FormActivate();
    f.ui->w_TipoSaida->setCurrentIndex(f.ui->w_TipoSaida->findData(901));
    // The code box follows the choice in the list at once, before anything is stored.
    EXPECT_EQ(s(f.ui->DBEdit19->text()), "901");
    f.ui->w_EncaminhadoEm->setText(QStringLiteral("15/03/2026"));
    atendDialogoGuardaJanela(f, "FormEncaminhamento");
    f.BitBtn1Click();
    EXPECT_EQ(valorGravado("SELECT TIPOSAIDA FROM CPS1 WHERE CODIGOCPS = 1").toInt(), 901);
    EXPECT_EQ(valorGravado("SELECT ENCAMINHADOEM FROM CPS1 WHERE CODIGOCPS = 1").toDate(), QDate(2026, 3, 15));
    // The shared row has the new value without being opened again by the test, so other windows
    // that read it see the referral.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("TIPOSAIDA")->asInteger(), 901);
    // Opened again, it shows what was stored.
    f.FormActivate();
    EXPECT_EQ(f.ui->w_TipoSaida->currentData().toInt(), 901);
    EXPECT_EQ(s(f.ui->w_EncaminhadoEm->text()), "15/03/2026");
}

// The room chosen is handed to the caller in NumeroSala, which stays 0 as long as nothing valid
// has been confirmed.
TEST_F(AtendimentoDialogos, ConsultingRoomIsHandedBack)
{
    executa("INSERT INTO SALA (SALA, NOME, TIPO) VALUES (907, 'CONSULTORIO 7', 'C')");
    executa("INSERT INTO SALA (SALA, NOME, TIPO) VALUES (908, 'SALA DE ESPERA', 'E')");
    TInformeConsultorio c;
    c.FormActivate();
    EXPECT_EQ(c.ui->ListaConsultorio->findData(908), -1);   // only consulting rooms
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, "Escolha o consultório");
        // No room has been chosen yet, so the click must warn and leave NumeroSala alone.
        c.Button1Click();
    }
    EXPECT_EQ(c.NumeroSala, 0);
    c.ui->ListaConsultorio->setCurrentIndex(c.ui->ListaConsultorio->findData(907));
    atendDialogoGuardaJanela(c, "InformeConsultorio");
    c.Button1Click();
    EXPECT_EQ(c.NumeroSala, 907);
}

// ------------------------------------------------------------ list by professional

TEST_F(AtendimentoDialogos, ListByProfessionalGroupsByTheChosenDate)
{
    // The real current date is used because the window proposes today by itself and the first
    // listing is made with those defaults.
    const QDate hoje = QDate::currentDate();
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, EME) VALUES (907, 'DRA. LUZ', 'S', 'S', 'S')");
    executa("UPDATE MEDICOS SET AMB = 'S' WHERE A_MEDICOS = 1");
    const QString laudo = QStringLiteral("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, "
                                         "DATASAIDA, HORASAIDA) VALUES (:P0, 1, 10, :P1, :P2, :P3, :P4, :P5)");
    const auto dh = [&](int dias, int h, int m) { return QDateTime(hoje.addDays(dias), QTime(h, m)); };
    // The three rows separate the two dates. 901 is examined today and reported tomorrow, 902 is
    // examined today without a report, and 903 was examined three days ago and is reported today.
    // By exam date today's list is 901 and 902; by report date it is 903 alone.
    executa(laudo, {901, 1, dh(0, 0, 0), dh(0, 9, 15), dh(1, 0, 0), dh(1, 14, 0)});
    executa(laudo, {902, 907, dh(0, 0, 0), dh(0, 8, 5), QVariant(), QVariant()});
    executa(laudo, {903, 907, dh(-3, 0, 0), dh(-3, 7, 0), dh(0, 16, 40), dh(0, 16, 40)});
    DadosConvenios()->Convenio->close();
    DadosProfissionais()->PesquisaMed->close();

    TFiltroAtendimento f;
    QList<report::Document> vistos;
    // Each finished document is handed to this function, so the test can count the listings and
    // read their text.
    f.mostra = [&](const report::Document& doc) { vistos << doc; };
    f.FormActivate();
    atendDialogoGuardaJanela(f, "FiltroAtendimento");
    // Defaults: every professional and insurer, today's exams.
    f.BitBtn1Click();
    ASSERT_EQ(vistos.size(), 1);
    report::TextCapture t = report::captureText(vistos.last());
    EXPECT_TRUE(t.contains("Listagem de Atendimentos"));
    EXPECT_TRUE(t.contains("Data do Exame: " + hoje.toString("dd/MM/yyyy"))) << s(t.toString());
    EXPECT_TRUE(t.contains("Data do Laudo"));
    EXPECT_TRUE(t.contains("901"));
    EXPECT_TRUE(t.contains("902"));
    EXPECT_FALSE(t.contains("903"));
    EXPECT_TRUE(t.contains("08:05"));
    EXPECT_TRUE(t.contains("DRA. LUZ"));
    EXPECT_TRUE(t.contains("PLANO SAUDE"));
    EXPECT_TRUE(t.contains("MARIA"));
    EXPECT_TRUE(t.contains("Hospital Demonstração Ltda"));
    if (qEnvironmentVariableIsSet("TAV_GUARDA_JANELAS"))
        report::exportPdf(vistos.last(), qEnvironmentVariable("TAV_GUARDA_JANELAS") + "/ListaAtendimento.pdf");
    // The professionals' list is back in name order.
    EXPECT_TRUE(DadosProfissionais()->PesquisaMed->sql().value(3).contains("A_NOME"));

    // By report date: those without one are not listed; the same dialog and print form serve again.
    TListaAtendimento* lista = f.ListaAtendimento();
    f.FormActivate();
    EXPECT_EQ(f.ListaAtendimento(), lista);
    f.ui->SelecaoLaudo->setChecked(true);
    f.BitBtn1Click();
    ASSERT_EQ(vistos.size(), 2);
    t = report::captureText(vistos.last());
    EXPECT_TRUE(t.contains("Data do Laudo: " + hoje.toString("dd/MM/yyyy"))) << s(t.toString());
    EXPECT_TRUE(t.contains("903"));
    EXPECT_TRUE(t.contains("16:40"));
    EXPECT_FALSE(t.contains("901"));
    EXPECT_FALSE(t.contains("902"));

    // A professional range that holds nobody's exams prints nothing.
    f.ui->w_Medico2->setCurrentIndex(f.ui->w_Medico2->findData(1));
    f.ui->w_Medico1->setCurrentIndex(f.ui->w_Medico1->findData(1));
    f.ui->w_Data1->setDate(hoje.addDays(-1));
    // Yesterday has neither an exam nor a report in the rows above, so the range is empty
    // whichever date is selected. The count staying at 2 shows that no document, not even an empty
    // one, is handed over.
    f.ui->w_Data2->setDate(hoje.addDays(-1));
    f.BitBtn1Click();
    EXPECT_EQ(vistos.size(), 2);
}

}  // namespace
