// The interconsultation tab of the bed map: the filter by state, discharge,
// speciality and period, the conclusion (result as typed, the request
// marked once, the specialist's evolution), the sheet and the message to
// the speciality through the gateway.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>
#include <memory>

#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/PeriodosLeito.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using namespace tav::nettest;

namespace {

// Prepares one patient in a bed, one discharged and four requests, then opens the bed map on its
// interconsultation tab. The tests set the widgets by name, call the button handlers directly and
// read the result from the Interconsulta dataset, the database or the test gateway. The dates are
// counted from today because the filter works by period.
class Interconsulta : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // The session outlives the test, so TearDown clears it again. This user 1 is the one
        // expected later as the author of the conclusion and of the evolution.
        Sessao().UsuarioEmUso = QStringLiteral("1");
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'ALA NORTE', 'S')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (911, 901, 'L11', 'S', 0, '1')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (9501, 'ANA LEITO', 'F')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (9502, 'BRUNO ALTA', 'M')");
        // 950 in bed 911; 951 discharged yesterday.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1) "
                "VALUES (950, 9501, 10, 3, 1, :P0, :P0, :P0, 1, 1)",
                {QDateTime(hoje.addDays(-5), QTime(7, 0))});
        // The discharged attendance is given no bed period, which is why the ward filter leaves it
        // out further on.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "DATASAIDA, HORASAIDA) VALUES (951, 9502, 10, 3, 1, :P0, :P0, :P0, 1, 1, :P1, :P1)",
                {QDateTime(hoje.addDays(-5), QTime(7, 0)), QDateTime(hoje.addDays(-1), QTime(12, 0))});
        periodos::Colocacao c;
        c.atendimento = 950;
        c.leito = 911;
        c.ala = 901;
        // The bed period starts at the same day and hour as admission 950, so the stay has no gap
        // before it.
        c.data = hoje.addDays(-5);
        c.hora = QTime(7, 0);
        c.usuario = 1;
        {
            // Lives only inside this block, so it is gone before a test creates its own script of
            // messages.
            ScriptedMessages semMensagens;
            periodos::coloca(sgbd->TransFatura, c);
        }
        // Cardiology has a WhatsApp number and neurology, below, has none; the message test needs
        // one of each.
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, INTERCONSULTA, WHATSAPP) VALUES ('CARDIO INTERNA', 'CIT', 'S', '71999990000')");
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, INTERCONSULTA) VALUES ('NEURO INTERNA', 'NIT', 'S')");
        // Requests: 500 today for 950 (cardiology), 501 today for the
        // discharged 951 (neurology), 502 three days ago for 950, 503 today
        // for 950 but an ordinary exam.
        const struct {
            // Request 503 differs from 500 only in its item code, so when it is missing from the
            // list the code alone is the cause. Both 10102019 and 00020010 count as
            // interconsultations.
            int pedido, cps;
            const char* esp;
            int diasAtras;
            const char* codigo;
        } pedidos[] = {{500, 950, "CIT", 0, "10102019"}, {501, 951, "NIT", 0, "00020010"}, {502, 950, "CIT", 3, "10102019"},
                       {503, 950, "CIT", 0, "40301010"}};
        for (const auto& p : pedidos) {
            const QDateTime quando(hoje.addDays(-p.diasAtras), QTime(10, 0));
            executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, ESPECIALIDADE, JUSTIFICATIVA) "
                    "VALUES (:P0, :P1, 1, :P2, 1, :P3, 'DOR TORACICA')",
                    {p.pedido, p.cps, quando, QString::fromLatin1(p.esp)});
            // P0 is used twice, so the item's SEQUENCIA equals the request's number and the tests
            // can find an item by that number.
            executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB, ESPECIALIDADE, A_DATA1) VALUES (:P0, :P0, :P1, :P2, :P3)",
                    {p.pedido, QString::fromLatin1(p.codigo), QString::fromLatin1(p.esp), quando});
        }
        // Created once the rows exist, so whatever it loads when built already finds the wards and
        // specialities.
        mapa = std::make_unique<TOcupLeito>(&dono);
        mapa->PageControl1->setCurrentIndex(TOcupLeito::Interconsultas);
    }
    // The map goes first, while the session and the base fixture it was built on are still up;
    // then these are undone in reverse order.
    void TearDown() override
    {
        mapa.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Finds a widget by object name and type. It returns null when either does not match, and the
    // tests use the result at once, so renaming a widget in the map breaks them here.
    template <class T>
    T* w(const char* nome) { return mapa->findChild<T*>(QLatin1String(nome)); }
    // Walks the whole dataset and leaves it at the end, so a test must locate a row again before
    // acting on it. The numbers are sorted as text, which is right while they all have three
    // digits; an empty list gives an empty string.
    QString listados()
    {
        QStringList l;
        for (mapa->Interconsulta->first(); !mapa->Interconsulta->eof(); mapa->Interconsulta->next())
            l << mapa->Interconsulta->fieldByName(QStringLiteral("A_NOTAMED"))->asString();
        l.sort();
        return l.join(QLatin1Char(','));
    }
    // Taken once per test, so the rows inserted and the period asked for are counted from the same
    // day.
    const QDate hoje = QDate::currentDate();
    QWidget dono;
    // Declared after dono so that it is destroyed before it: a Qt parent deletes the children it
    // still has, and this pointer would then delete the map a second time.
    std::unique_ptr<TOcupLeito> mapa;
};

TEST_F(Interconsulta, TheFilterTakesStateDischargesSpecialityAndPeriod)
{
    ScriptedMessages msgs;
    // In the first row 501 drops out as discharged, 502 as older than today and 503 by its code,
    // leaving 500. Starting three days back brings 502 in. No request has a result yet, so the
    // evaluated state lists nothing.
    const struct {
        const char* estado;
        bool altas;
        const char* especialidade;
        int diasAntes;
        const char* esperado;
    } casos[] = {{"RadioPendentes", false, "", 0, "500"},
                 {"RadioPendentes", true, "", 0, "500,501"},
                 {"RadioTodos", true, "NIT", 0, "501"},
                 {"RadioPendentes", false, "", 3, "500,502"},
                 {"RadioAvaliados", true, "", 3, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        // Each row sets all four filters, because the widgets keep what the previous row left in
        // them.
        w<QRadioButton>(c.estado)->setChecked(true);
        w<QCheckBox>("CheckBox3")->setChecked(c.altas);
        auto* esp = w<QComboBox>("w_Especialidade");
        // Chosen by the item's data, the speciality code, and not by its visible name; the empty
        // code asks for no particular speciality.
        esp->setCurrentIndex(esp->findData(QString::fromLatin1(c.especialidade)));
        w<QDateEdit>("data1")->setDate(hoje.addDays(-c.diasAntes));
        mapa->Button2Click();
        EXPECT_EQ(s(listados()), c.esperado);
    }
    // The ward of the open period: 950 is in ward 901.
    auto* setor = w<QComboBox>("w_setor");
    // The last row left discharges included and the period at three days, so all states would give
    // 500, 501 and 502. Only the ward removes 501, which never had a bed.
    setor->setCurrentIndex(setor->findData(901));
    w<QRadioButton>("RadioTodos")->setChecked(true);
    mapa->Button2Click();
    EXPECT_EQ(s(listados()), "500,502");
}

// The result is stored exactly as typed (an apostrophe included), the
// request is concluded once, and the specialist's evolution is written.
TEST_F(Interconsulta, ConcludingStoresTheResultAsTypedAndTheSpecialistsEvolutionOnce)
{
    ScriptedMessages msgs;
    mapa->Button2Click();
    // The handlers below act on the current row, so the test stops if 500 is not listed.
    ASSERT_TRUE(mapa->Interconsulta->locate(QStringLiteral("A_NOTAMED"), {500}));
    // Moving to the row is enough to show its justification; no button is pressed in between.
    EXPECT_EQ(s(w<QPlainTextEdit>("MemoJustificativa")->toPlainText()), "DOR TORACICA");
    const QString resultado = QStringLiteral("Sem sinais de SCA; rever em 24h' OR '1'='1");
    w<QPlainTextEdit>("MemoResultado")->setPlainText(resultado);
    // The question has to be scripted before the click, since the handler asks it while running.
    // The evolution checked below is the one accepted by this Yes.
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja efetuar a evolução do especialista?"), ui::Answer::Yes);
    mapa->Button4Click();
    msgs.verifyDone();
    EXPECT_EQ(s(valorGravado("SELECT RESULTADO FROM EXAMES1 WHERE A_NOTAMED = 500").toString()), s(resultado));
    // Of the four requests only one may have a result, so the update must have reached 500 alone.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EXAMES1 WHERE RESULTADO IS NOT NULL").toInt(), 1);
    // The conclusion also marks the request's item, with the user in use and the moment.
    EXPECT_EQ(valorGravado("SELECT USERCOLETA FROM EXAMES2 WHERE SEQUENCIA = 500").toInt(), 1);
    EXPECT_FALSE(valorGravado("SELECT DATACOLETA FROM EXAMES2 WHERE SEQUENCIA = 500").isNull());
    // The three codes run together as 221, the last being user 1, followed by a colon and the
    // text. The cast to 200 characters lets the content be joined as text, so the result typed
    // above has to stay short.
    EXPECT_EQ(s(valorGravado("SELECT TIPO || TIPOMED || USER1 || ':' || CAST(CONTEUDO AS VARCHAR(200)) FROM EVOLUCAOENF "
                             "WHERE CODIGOCPS = 950 AND EVOLUCAO IS NOT NULL")
                    .toString()),
              s(QStringLiteral("221:Avaliação: ") + resultado));
    // Not a public-system insurer: nothing charged.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 950").toInt(), 0);

    // The second click must stop at this notice and not ask about the evolution again.
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Interconsulta já confirmada"));
    mapa->Button4Click();
    msgs.verifyDone();
    // Counts all evolutions of the attendance, so a second one would show even if it were written
    // differently.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EVOLUCAOENF WHERE CODIGOCPS = 950").toInt(), 1);
}

// The sheet has the headers and one row per listed request.
TEST_F(Interconsulta, TheSheetListsTheRequestsUnderTheirHeaders)
{
    ScriptedMessages msgs;
    // Discharged attendances are included so that both patients appear in the sheet.
    w<QCheckBox>("CheckBox3")->setChecked(true);
    // With this ticked, the same button that filters also writes the sheet.
    w<QCheckBox>("CheckExcel")->setChecked(true);
    const QString arquivo = pasta.filePath(QStringLiteral("interconsultas.xlsx"));
    // These two functions stand in for choosing the file and opening it, so the test needs no
    // dialog or spreadsheet program. They refer to local variables, so they may run only while the
    // test does.
    mapa->arquivoPlanilha = [&] { return arquivo; };
    QString aberto;
    mapa->abreEndereco = [&](const QString& a) { aberto = a; };
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Excel gerado com sucesso."));
    mapa->Button2Click();
    msgs.verifyDone();
    EXPECT_EQ(s(aberto), s(arquivo));
    QProcess p;
    // An xlsx file is a zip, and the texts of its cells are kept in sharedStrings.xml. If unzip is
    // not installed the output is empty and every check below fails.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, QStringLiteral("xl/sharedStrings.xml")});
    p.waitForFinished();
    const QString textos = QString::fromUtf8(p.readAllStandardOutput());
    // The place is shown as ward and bed joined by a dash, ALA NORTE-L11.
    for (const char* t : {"ID", "ATENDIMENTO", "NOME PACIENTE", "URGENTEE", "AVALIADO POR", "ANA LEITO", "BRUNO ALTA", "ALA NORTE-L11"})
        EXPECT_TRUE(textos.contains(QLatin1String(t))) << t;
}

// The message names the request and goes to "55" + the speciality's
// number; a speciality without one gets nothing.
TEST_F(Interconsulta, TheMessageGoesToTheSpecialitysNumber)
{
    Certificate cert;
    HttpServer gateway{&cert};
    // Half a second, so that a gateway that does not answer does not hold the test for long.
    whatsapp::defineTempoLimite(500);
    // The local server uses a certificate made for the test, which the HTTPS client accepts only
    // once its CA file is trusted.
    net::setTrustedCaFile(cert.certFile());
    parametro("tokenwhatappgw", "chave");
    parametro("urlwhatappgw", gateway.baseUrl() + "/");
    parametro("numerowhatappgw", "5571888880000");
    gateway.answer({200, R"({"result":"success","message_id":"1"})"});
    ScriptedMessages msgs;
    w<QCheckBox>("CheckBox3")->setChecked(true);
    mapa->Button2Click();
    // 501 is of neurology, without a number: the user is told so and the gateway must receive no
    // call.
    ASSERT_TRUE(mapa->Interconsulta->locate(QStringLiteral("A_NOTAMED"), {501}));
    msgs.expect(ui::MsgKind::Information, QStringLiteral("O sistema só pode enviar mensagens para Especialidades com Whatsapp preenchidos"));
    mapa->Button3Click();
    msgs.verifyDone();
    EXPECT_TRUE(gateway.calls().empty());
    ASSERT_TRUE(mapa->Interconsulta->locate(QStringLiteral("A_NOTAMED"), {500}));
    // The messages shown after sending are not what is tested here, so whatever comes is accepted.
    msgs.allowAny();
    mapa->Button3Click();
    // The limit and the CA file are settings of the whole process. They are put back before the
    // ASSERT below, which leaves the test at once when it fails and would leave them changed for
    // the next tests.
    whatsapp::defineTempoLimite(30000);
    net::setTrustedCaFile({});
    const auto calls = gateway.calls();
    // Exactly one call, counting both clicks; the checks on calls[0] need it to exist.
    ASSERT_EQ(calls.size(), 1u);
    // The speciality's 71999990000 gets 55 in front and becomes 5571999990000. The sender's number
    // already has it in the parameter and goes unchanged.
    EXPECT_EQ(calls[0].param("contact_phone_number"), "5571999990000");
    EXPECT_EQ(calls[0].param("phone_number"), "5571888880000");
    const QString corpo = QString::fromStdString(calls[0].param("message_body"));
    for (const char* t : {"interconsulta na especialidade CARDIO INTERNA para o paciente ANA LEITO", "Atend.:950", "Leito: ALA NORTE-L11",
                          "Solicitante: DR. TESTE"})
        EXPECT_TRUE(corpo.contains(QString::fromUtf8(t))) << t << " in " << s(corpo);
}

}  // namespace
