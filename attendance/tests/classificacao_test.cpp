/*
 * Follows a triage classification from the answers typed in the protocol frame to the attendance
 * row, the posted procedures, the printed sheets and the signing service. LoadProntuario(group,
 * attendance, ...) builds the controls, each answer is stored in PRONTUARIO when its control loses
 * the focus, and the next load copies the answers to CPS1. Cases that check CPS1 therefore answer
 * first and load again. The signing cases add a local HTTPS server to the same rows, and a few
 * cases test the sheet's line and body mass functions alone.
 */
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <memory>
#include <optional>

#include "attendance/AssinaturaAvancada.h"
#include "attendance/ClassificaRisco.h"
#include "attendance/FichaClassificacao.h"
#include "attendance/xFrProntuario.h"
#include "nursing/EscalaGlasgow.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// A classification protocol (group 900) with its classification group (901)
// and a group of general condition (902), for attendance 900 of a
// public-health insurer; attendance 901 is another patient's.
class ClassificacaoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("classificacao"), [this] { linhasDaClassificacao(); });
        // A fatal failure inside the base set-up only returns from that function, so it is checked
        // here before a frame is built on rows that may not exist.
        if (HasFatalFailure()) return;
        frame = std::make_unique<TFrProntuarios>();
        frame->resize(900, 700);
        frame->show();
    }
    // The public system's insurer, its procedures, patient 900, attendances
    // 900 and 901 and the reception protocol with its questions and answers.
    void linhasDaClassificacao()
    {
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, "
                "MOETABRX, MOEDATABTOM, CONSULTA, CONSULTA1, FROMCONVENIO, ADCAMB, FILME, FORMULA, EMPRESA, AMBULATORIO, "
                "EMERGENCIA) VALUES (900, 'SUS', 1, 2, 0, 5, 6, 5, 5, 5, 0, 0, 10, 'S', 10, 0, 1, 'S', 'S')");
        // The public health system prices in currency 1.
        executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'R$', '2020-01-01', '2099-12-31', 1)");
        // One service for each of the four measurement switches set in afericoes(); these are the
        // codes the posting case expects to find in CPS2.
        for (const char* codigo : {"14010015", "01100039", "01040024", "01100250"})
            executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES (:P0, 1, 'H', 10, 0, 'S', "
                    "'AFERICAO')",
                    {QString::fromLatin1(codigo)});
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, APELIDO, SEXO, MAE, NASC, ENDERECO, NUMERO, BAIRRO, CIDADE) VALUES "
                "(900, 'JOSÉ DA SILVA', NULL, 'M', 'ANA DA SILVA', '1980-05-01', 'RUA B', '10', 'CENTRO', 'NATAL')");
        // Both attendances use insurer 900, but 900 belongs to patient 900 and 901 to patient 1.
        // Answers copied to the wrong attendance would thus land on another person.
        for (int cps : {900, 901})
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                    "A_CODIGO1, FATURA, EMPRESA, A_CID) VALUES (:P0, :P1, 900, 2, 1, :P2, :P3, :P2, 1, 1, 0, 1, 'J11')",
                    {cps, cps == 900 ? 900 : 1, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 0))});
        // The root has no parent. The two groups that follow point to it and become the two panels
        // of the frame.
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM, ATIVO) VALUES "
                "(900, NULL, 'PROTOCOLO DE ACOLHIMENTO', 1, 'S')");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM, ATIVO) VALUES "
                "(901, 900, 'Classificação de Risco', 2, 'S')");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM, ATIVO) VALUES "
                "(902, 900, 'Condição Geral', 3, 'S')");
        // The type decides the control the cases look for: N a line edit, C a check box, L a combo
        // box, R a group of radio buttons. "PACIENTE GESTANTE" begins with the same letters as "PA
        // (mmHg)", which shows whether the blood pressure is recognised by more than its first two
        // letters.
        const struct {
            int id, grupo;
            const char* texto;
            const char* tipo;
        } perguntas[] = {
            {901, 901, "PA (mmHg)", "N"},     {902, 901, "FC (bpm)", "N"},        {903, 901, "Peso", "N"},
            {904, 901, "GLICEMIA", "N"},      {905, 901, "Temperatura", "N"},     {906, 901, "PACIENTE GESTANTE", "C"},
            {907, 901, "Classificação", "L"}, {908, 901, "SUSPEITA DE COVID", "R"}, {909, 901, "SPO2", "N"},
            {910, 901, "FR (ipm)", "N"},      {911, 902, "Sintoma(s)", "N"},
        };
        // Counts on across both groups, so 907 (7) follows the check box 906 (6) directly.
        int ordem = 1;
        for (const auto& p : perguntas)
            executa("INSERT INTO PRONTUARIO_PERGUNTA (ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO, PRONT_PERG_TIPO, "
                    "PRONT_PERG_ATIVO, PRONT_PERG_ORDEM, TOPO, ESQUERDO, LARGURA, ALTURA, OBRIGATORIO) VALUES "
                    "(:P0, :P1, :P2, :P3, 'S', :P4, 0, 0, 0, 0, 'N')",
                    {p.id, p.grupo, QString::fromUtf8(p.texto), QString::fromLatin1(p.tipo), ordem++});
        // The colours get 900 to 904 in this order, so 901 is "Laranja". Later cases write that
        // number straight into PRONTUARIO.
        int resp = 900;
        for (const char* cor : {"Vermelho", "Laranja", "Amarelo", "Verde", "Azul"})
            executa("INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (:P0, 907, :P1)",
                    {resp++, QString::fromLatin1(cor)});
        executa("INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (910, 908, 'SIM')");
        executa("INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (911, 908, 'NÃO')");
    }
    void TearDown() override
    {
        // The viewers set by the cases hold a reference to a local variable of the test body,
        // which is gone by now, so the hook is cleared before anything else happens.
        ficha::setVisualizador(nullptr);
        // The frame goes before the base fixture takes down the data it works on.
        frame.reset();
        AtendimentoFixture::TearDown();
    }
    // Sends the focus loss straight to the control, since the real focus depends on whether the
    // window system activates the window. sendEvent() delivers at once and does not take
    // ownership, so the event can live on the stack.
    static void sai(QWidget* w)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(w, &saida);
    }
    // Finds the control by its question number, in the fixture's own frame. A missing control, or
    // one of another class, records a failure and gives null.
    template <class T>
    T* controle(int pergunta)
    {
        auto* c = qobject_cast<T*>(frame->controleDaPergunta(pergunta));
        EXPECT_NE(c, nullptr) << "pergunta " << pergunta;
        return c;
    }
    // Everything is selected first so that the keys replace an earlier answer instead of adding to
    // it; leaving the field is what stores the text.
    void digita(int pergunta, const QString& texto)
    {
        QLineEdit* e = controle<QLineEdit>(pergunta);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        sai(e);
    }
    // The classification answered through the frame's controls.
    void classifica()
    {
        // Loaded first, because the controls exist only once the protocol has been built for the
        // attendance.
        frame->LoadProntuario(900, 900, false);
        for (TCategoryPanel* p : frame->paineis()) p->titulo()->click();
        digita(901, "120 x 80");
        digita(902, "88");
        digita(903, "72.5");
        digita(904, "400");
        digita(905, "36,5");
        digita(909, "97");
        digita(910, "18");
        digita(911, "Tosse e febre");
        auto* gestante = controle<QCheckBox>(906);
        QTest::mouseClick(gestante, Qt::LeftButton);
        sai(gestante);
        auto* cor = controle<QComboBox>(907);
        // The index is looked up by text, so the case does not depend on the order in which the
        // colours are listed.
        cor->setCurrentIndex(cor->findText("Laranja"));
        sai(cor);
        // findChildren() returns the buttons in the order they were created, so the first is
        // "SIM". The size is asserted before indexing, and a failure there leaves only this
        // method.
        auto radios = controle<QGroupBox>(908)->findChildren<QRadioButton*>();
        ASSERT_EQ(radios.size(), 2);
        radios[0]->click();
    }
    QVariant campo(int cps, const char* nome)
    {
        // A column name cannot be a bound parameter, so it is put into the text; the callers pass
        // literals. The attendance is bound as usual.
        return valor(QStringLiteral("SELECT %1 FROM CPS1 WHERE CODIGOCPS = :P0").arg(QString::fromLatin1(nome)), {cps});
    }
    int procedimentos(int cps)
    {
        return valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = :P0", {cps}).toInt();
    }
    void afericoes()
    {
        // Each switch lets one kind of measurement be posted as a procedure. The cases call this
        // only when they want postings.
        for (const char* p : {"AferricaoGlicemia", "AferricaoPA", "AferricaoPeso", "AferricaoTemp"}) parametro(p, "S");
    }

    std::unique_ptr<TFrProntuarios> frame;
};

TEST_F(ClassificacaoTest, TheAnswersReachTheAttendanceClassifiedAndPostTheMeasurementsOnce)
{
    ScriptedMessages mensagens;
    afericoes();
    parametro("PAfericaoPA", "1");
    dados->medicoatualsistema = QStringLiteral("1");
    abreAtendimento(900);
    classifica();
    // The radio button was only clicked, with no focus loss sent, so this shows that a click
    // stores the answer by itself.
    EXPECT_EQ(s(valor("SELECT PRONT_RESPOSTA FROM PRONTUARIO WHERE PRONT_CPS = 900 AND ID_PRONT_PERG = 908").toString()), "SIM");
    // The question after a check box stands below it, not over it.
    {
        auto* box = controle<QCheckBox>(906);
        for (QLabel* rotulo : box->parentWidget()->findChildren<QLabel*>())
            if (rotulo->text() == QStringLiteral("Classificação")) {
                // Both positions are relative to the same parent. bottom() is the last pixel row
                // of the box, so the label must start below it.
                EXPECT_GT(rotulo->y(), box->geometry().bottom());
            }
    }
    // The build after the answers copies them (the list reloads the patient).
    frame->LoadProntuario(900, 900, false);
    // TA1 keeps the blood pressure as it was typed, while PA holds it without the spaces.
    EXPECT_EQ(s(campo(900, "TA1").toString()), "120 x 80");
    EXPECT_EQ(s(campo(900, "PA").toString()), "120x80");
    EXPECT_EQ(s(campo(900, "FC").toString()), "88");
    EXPECT_DOUBLE_EQ(campo(900, "PESO").toDouble(), 72.5);
    EXPECT_EQ(campo(900, "HGT").toInt(), 400);
    // The temperature stays text with its comma, whereas the weight above is compared as a number.
    EXPECT_EQ(s(campo(900, "TA2").toString()), "36,5");
    EXPECT_EQ(s(campo(900, "SPO2").toString()), "97");
    EXPECT_EQ(s(campo(900, "FR").toString()), "18");
    // The chosen "Laranja" is stored as the letter L, and the "SIM" to the suspicion question as
    // S.
    EXPECT_EQ(s(campo(900, "GRAVIDADE").toString()), "L");
    EXPECT_EQ(s(campo(900, "CORONAVIRUS").toString()), "S");
    // The ticked "PACIENTE GESTANTE" is no blood pressure.
    EXPECT_EQ(s(valor("SELECT LIST(GRUPOSUS || '-' || CODIGOAMB, ' ') FROM (SELECT GRUPOSUS, CODIGOAMB FROM CPS2 "
                      "WHERE CODIGOCPS2 = 900 ORDER BY CODIGOAMB)")
                    .toString()),
              "01-01040024 03-01100039 03-01100250 02-14010015");
    // Loading again posts nothing more.
    frame->LoadProntuario(900, 900, false);
    // Four procedures from eight measurements and signs: glucose, pressure, weight and temperature
    // each have a switch. A second load finds them posted and leaves the count at 4.
    EXPECT_EQ(procedimentos(900), 4);
    EXPECT_EQ(valorGravado("SELECT GRAVIDADE FROM CPS1 WHERE CODIGOCPS = 900").toString().toStdString(), "L");

    // Another attendance standing in CPS1 gets nothing of this one's answers.
    abreAtendimento(901);
    // The frame is loaded for 900 while CPS1 stands on 901, so the copy has to compare the two
    // before it writes.
    frame->LoadProntuario(900, 900, false);
    EXPECT_TRUE(campo(901, "GRAVIDADE").isNull());
    EXPECT_TRUE(campo(901, "TA1").isNull());
    EXPECT_EQ(procedimentos(901), 0);
}

TEST_F(ClassificacaoTest, MeasurementsArePostedOnlyForThePublicHealthSystemWithTheirSwitch)
{
    ScriptedMessages mensagens;
    // Without the switches: the values, no procedure.
    abreAtendimento(900);
    classifica();
    frame->LoadProntuario(900, 900, false);
    // The values are copied whether or not the switches are on; the switches govern the procedures
    // alone.
    EXPECT_EQ(s(campo(900, "PA").toString()), "120x80");
    EXPECT_EQ(procedimentos(900), 0);
    // A private insurer with the switches on: still none.
    afericoes();
    executa("UPDATE CPS1 SET CONVENIO = 10 WHERE CODIGOCPS = 900");
    // The insurer was changed by SQL, so the attendance is opened again for CPS1 to hold the new
    // one.
    abreAtendimento(900);
    frame->LoadProntuario(900, 900, false);
    EXPECT_EQ(procedimentos(900), 0);
}

TEST_F(ClassificacaoTest, ThePatientIsCalledToThePanelByItsSocialName)
{
    using tav::nettest::TcpServer;
    ScriptedMessages mensagens;
    TcpServer painel({"", "", "", false});
    parametro("PainelIP", "127.0.0.1");
    parametro("PainelPorta", QString::number(painel.port()));
    // The social name is set before the attendance is opened and the frame loaded, so both read
    // the changed patient row.
    executa("UPDATE PACIENTE SET APELIDO = 'CONCEIÇÃO' WHERE CODIGOPAC = 900");
    abreAtendimento(900);
    frame->LoadProntuario(900, 900, false);
    frame->Paciente->click();
    // Waits at most 200 x 10 ms = 2 s and ends with the first message received. msleep() runs no
    // Qt events on this thread.
    for (int i = 0; i < 200 && painel.received().isEmpty(); ++i) QThread::msleep(10);
    ASSERT_EQ(painel.received().size(), 1);
    // Windows-1252, as the panel program reads it.
    EXPECT_EQ(painel.received()[0], QByteArray("CR*CONCEI\xC7\xC3O"));

    // Nobody listening.
    cache.VetorConfigVal[cache.VetorConfig.indexOf("PainelPorta")] = QString::number(tav::nettest::freePort());
    mensagens.expect(ui::MsgKind::Warning, "Painel de Chamada Ocupado. tentar Novamente.");
    frame->Paciente->click();
}

TEST_F(ClassificacaoTest, TheWindowFindsTheAttendanceByItsCodeAndLoadsTheProtocol)
{
    ScriptedMessages mensagens;
    parametro("CodigoProtocoloClassifRisco", "900");
    TClassificaRisco janela;
    janela.show();
    EXPECT_EQ(janela.grupoQuestionario(), 900);
    // The answer to the input box is queued beforehand, because the click opens the box and does
    // not return until it is answered.
    mensagens.expectInput("Codigo...", QString("777"));
    mensagens.expect(ui::MsgKind::Warning, "Registro não Encontrado!");
    janela.BuscaCodigo->click();
    mensagens.verifyDone();
    // A code that is not found must leave the frame empty, without a protocol built for no one.
    EXPECT_TRUE(janela.FrProntuarios1->paineis().isEmpty());
    mensagens.expectInput("Codigo...", QString("900"));
    janela.BuscaCodigo->click();
    EXPECT_EQ(s(janela.w_NomePaciente->text()), "JOSÉ DA SILVA");
    EXPECT_EQ(s(janela.FrProntuarios1->Panel1Titulo->text()), "PROTOCOLO DE ACOLHIMENTO");
    EXPECT_EQ(janela.FrProntuarios1->paineis().size(), 2);
    // Loading creates one row per question, eight for sign-like entries and three more, 11 in all,
    // before anything is answered. Other cases rely on this when they use UPDATE on an answer that
    // was not yet given.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRONTUARIO WHERE PRONT_CPS = 900").toInt(), 11);
}

TEST_F(ClassificacaoTest, ThePanelAddressFallsBackToTheDefaults)
{
    abreAtendimento(900);
    frame->LoadProntuario(900, 900, false);
    // No panel parameter is set in this case, so the address and port come from the frame's own
    // defaults.
    EXPECT_EQ(s(frame->Painel_IP), "127.0.0.1");
    EXPECT_EQ(s(frame->Painel_Porta), "2411");
}

TEST_F(ClassificacaoTest, APatientWhoGaveUpIsMarked)
{
    ScriptedMessages mensagens;
    // CPS1 stands on attendance 1 while the frame shows 900. The mark must follow the frame, and
    // the last check on attendance 1 proves that it does.
    abreAtendimento(1);
    frame->LoadProntuario(900, 900, false);
    mensagens.expect(ui::MsgKind::Confirmation, "como desistente?", ui::Answer::No);
    frame->Desistiu->click();
    // Answering No leaves STATUS untouched; only the second click, answered with Yes, stores 9.
    EXPECT_TRUE(campo(900, "STATUS").isNull());
    mensagens.expect(ui::MsgKind::Confirmation, "Gostaria realmente de marcar o paciente JOSÉ DA SILVA como desistente?",
                     ui::Answer::Yes);
    frame->Desistiu->click();
    EXPECT_EQ(campo(900, "STATUS").toInt(), 9);
    EXPECT_TRUE(campo(1, "STATUS").isNull());

    // The Glasgow scale needs an attendance.
    frame->LoadProntuario(900, 0, false);
    mensagens.expect(ui::MsgKind::Warning, "Paciente não informado.\rSelecione um paciente!");
    frame->btGlasGow->click();
}

TEST_F(ClassificacaoTest, TheGlasgowScaleIsStoredForTheAttendance)
{
    ScriptedMessages mensagens;
    Sessao().UsuarioEmUso = QStringLiteral("5");
    abreAtendimento(900);
    frame->LoadProntuario(900, 900, false);
    QString resultado;
    // The click below opens a modal dialog and blocks until it closes, so the steps inside it are
    // queued first. The timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [&resultado] {
        auto* g = qobject_cast<TGLASGOW1*>(QApplication::activeModalWidget());
        // ASSERT returns from the lambda only; the test body goes on and then fails on the empty
        // result.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->CodigoCPS, 900);
        g->findChild<QPushButton*>(QStringLiteral("Incluir"))->click();
        // Spontaneous eyes 4, confused 4, normal flexion 4.
        for (const char* b : {"rgAberturaOcular_1", "rgMelhorRespostaVerbal_2", "rgMelhorRespostaMotora_3"})
            g->findChild<QAbstractButton*>(QLatin1String(b))->click();
        g->findChild<QPushButton*>(QStringLiteral("Confirmar"))->click();
        // Read before the dialog is closed, and kept in a variable of the test body, since the
        // label goes with the dialog.
        resultado = g->findChild<QLabel*>(QStringLiteral("LabelResultado"))->text();
        // Closes whatever happened, so a failure never leaves the dialog waiting.
        g->ProtocolosMedicos->cancel();
        g->reject();
    });
    frame->btGlasGow->click();
    // 4 + 4 + 4 = 12 from the three answers picked above.
    EXPECT_EQ(resultado, QStringLiteral("Resultado: 12"));
    // Kept in the compact window's own table, never among the inpatient record's scales.
    EXPECT_EQ(valorGravado("SELECT RESULTADO FROM PROTOCOLOSMEDICOS1 WHERE CODIGOCPS = 900 AND TIPO = 3").toInt(), 12);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS").toInt(), 0);
    // The session outlives the case, so the user is taken out again for the cases that follow.
    Sessao().UsuarioEmUso.clear();
}

// The signing service on 127.0.0.1 over HTTPS, trusted by the test.
class AssinaturaTest : public ClassificacaoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the parameters, the company row and the frame used below
        // depend on it.
        ClassificacaoTest::SetUp();
        ASSERT_TRUE(cert.valid());
        servidor = std::make_unique<tav::nettest::HttpServer>(&cert);
        // Makes the client accept the test certificate; without it the HTTPS connection would be
        // refused and nothing would reach the server.
        net::setTrustedCaFile(cert.certFile());
        parametro("WEBSERVICEPD", servidor->baseUrl());
        // The professional signs in the service's page and says so.
        assinatura::setMostraPagina([this](const QString& pagina) {
            paginasMostradas << pagina;
            return true;
        });
        executa("UPDATE EMPRESAS SET TOKENPRONTUARIO = 'tok-secreto-1', CNPJ = '11222333000181'");
        // The token and the CNPJ were written by SQL, so the dataset is refreshed to carry them.
        DadosEmpresa()->Empresas->refresh();
        abreAtendimento(900);
        frame->LoadProntuario(900, 900, false);
        // Gives the document at least one answer to carry.
        digita(911, "Tosse");
    }
    // The trusted file, the time limit and the page hook are global settings and would reach into
    // later tests. The hook also holds a pointer to this fixture, so it must not stay set.
    void TearDown() override
    {
        net::setTrustedCaFile({});
        assinatura::setTempoLimite(30000);
        assinatura::setMostraPagina({});
        servidor.reset();
        ClassificacaoTest::TearDown();
    }
    // Files of the document left anywhere it could have been written.
    int arquivosDeixados()
    {
        int n = 0;
        for (const QString& pasta : {QDir::tempPath(), QDir::currentPath(), this->pasta.path(),
                                     this->pasta.filePath(QStringLiteral("PRONTUARIO"))})
            n += static_cast<int>(QDir(pasta).entryList({QStringLiteral("*classificacao_de_risco*")}, QDir::Files).size());
        return n;
    }

    // The server receives a pointer to the certificate, so the certificate is declared first and
    // destroyed last.
    tav::nettest::Certificate cert;
    std::unique_ptr<tav::nettest::HttpServer> servidor;
    QStringList paginasMostradas;   // the signing pages shown, in order
};

TEST_F(AssinaturaTest, TheDocumentGoesWithTheBearerTokenAndLeavesNoFile)
{
    ScriptedMessages mensagens;
    // The URL carries the register in its reg parameter, which the second request has to use.
    servidor->answer({200, R"({"code":"200","url":"https://assina.test/p?reg=REG000000042","hash":"ab12"})"});
    frame->BitBtn108->click();
    const auto chamadas = servidor->calls();
    // The first call sends the document, the second reads the register back.
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].method, "POST");
    EXPECT_EQ(chamadas[0].path, "/envio/store");
    EXPECT_EQ(chamadas[0].header("Authorization"), "Bearer tok-secreto-1");
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(chamadas[0].body)).object();
    EXPECT_EQ(s(doc.value("cnpj").toString()), "11222333000181");
    EXPECT_EQ(s(doc.value("type").toString()), "prontuario900.json");
    EXPECT_EQ(s(doc.value("medicalRecord").toString()), "900");
    // The data field is Base64 over UTF-8 text, so it is decoded in that order before the accented
    // names are compared.
    const QString conteudo = QString::fromUtf8(QByteArray::fromBase64(doc.value("data").toString().toLatin1()));
    EXPECT_TRUE(conteudo.startsWith("->>tabela:=NOTAMED;!->CHAVE:=900;-->PROFISSIONAL:=1;")) << s(conteudo);
    EXPECT_TRUE(conteudo.contains("*->NOME_PACIENTE:=JOSÉ DA SILVA;*->MAE:=ANA DA SILVA,-->CID:=J11;")) << s(conteudo);
    // The register is read back for its hash.
    EXPECT_EQ(chamadas[1].path, "/prontuario/consultRegister/REG000000042");
    EXPECT_EQ(arquivosDeixados(), 0);
}

TEST_F(AssinaturaTest, RefusalsAndSilenceAreShownAndLeaveNoFile)
{
    ScriptedMessages mensagens;
    // The HTTP status is 200 here, so the refusal can only be recognised from the code inside the
    // body.
    servidor->answer({200, R"({"code":"400"})"});
    mensagens.expect(ui::MsgKind::Error, "Profissional não cadastrado para liberação de assinatura avançada");
    frame->BitBtn108->click();
    mensagens.verifyDone();
    servidor->answer({500, R"({"code":"500"})"});
    mensagens.expect(ui::MsgKind::Error, "Erro interno no WebService");
    frame->BitBtn108->click();
    mensagens.verifyDone();
    // A body that is no JSON has no code to look up, and the general message is shown.
    servidor->answer({403, "negado", "text/plain"});
    mensagens.expect(ui::MsgKind::Error, "Ocorreu alguma falha na assinatura avançada");
    frame->BitBtn108->click();
    mensagens.verifyDone();
    // The token never travels in clear: an address without TLS sends nothing.
    tav::nettest::HttpServer claro;
    cache.VetorConfigVal[cache.VetorConfig.indexOf("WEBSERVICEPD")] = claro.baseUrl();
    mensagens.expect(ui::MsgKind::Error, "Ocorreu alguma falha na assinatura avançada");
    frame->BitBtn108->click();
    mensagens.verifyDone();
    // The error alone could come from a failed request; the empty call list proves that nothing
    // was sent.
    EXPECT_TRUE(claro.calls().empty());
    // Puts the HTTPS address back, as the next step needs the server to receive the request.
    cache.VetorConfigVal[cache.VetorConfig.indexOf("WEBSERVICEPD")] = servidor->baseUrl();
    // Shortened to 300 ms so that the silent answer below ends quickly; TearDown restores the
    // normal limit.
    assinatura::setTempoLimite(300);
    servidor->answer({200, "", "text/plain", true});
    mensagens.expect(ui::MsgKind::Error, "Ocorreu alguma falha na assinatura avançada");
    frame->BitBtn108->click();
    // Four requests: the refusals 400, 500 and 403 and the silent one. None of them led to a
    // second call to read a register, and the attempt in clear went to the other server.
    EXPECT_EQ(servidor->calls().size(), 4u);
    EXPECT_EQ(arquivosDeixados(), 0);
}

TEST(FichaClassificacao, ShortAnswersShareALineAndEachGroupHasItsTitle)
{
    const QString tracos(100, QLatin1Char('-'));
    // With its label this makes 8 + 60 = 68 characters, more than the 50 of a column, so it must
    // get a line of its own.
    const QString longa = QString(60, QLatin1Char('x'));
    // Each entry is type, group, question and answer. The set has one case per rule: two short
    // answers, a long one, a check box with and without its tick, a blank answer and a change of
    // group.
    const QStringList linhas = ficha::LinhasRespostas({
        {"N", "SINAIS", "FC", "88"},
        {"N", "SINAIS", "PA", "120x80"},
        {"N", "SINAIS", "Queixa", longa},
        {"C", "SINAIS", "Dispneia", "Não"},
        {"C", "SINAIS", "Febre", "Sim"},
        {"N", "SINAIS", "Vazia", "  "},
        {"N", "OUTRO", "Obs", "ok"},
    });
    // Two short answers share a line as 50 + 2 + 50 characters. A ticked box prints its name
    // alone; the unticked box and the answer made of blanks are left out. A group title stands
    // between two rules, except that the first one is preceded by an empty line.
    const QStringList esperadas{
        "",
        "SINAIS",
        tracos,
        QString("FC: 88").leftJustified(50) + "  " + QString("PA: 120x80").leftJustified(50),
        "Queixa: " + longa,
        QString("Febre").leftJustified(50),
        tracos,
        "OUTRO",
        tracos,
        QString("Obs: ok").leftJustified(50),
    };
    EXPECT_EQ(linhas, esperadas);
}

TEST(FichaClassificacao, BodyMassIndex)
{
    // Height is taken in centimetres or metres: 70 / (1.75 x 1.75) = 22.857 and 90 / (1.60 x 1.60)
    // = 35.156. An empty height gives 0 silently, while a weight that is no number gives 0 with a
    // notice.
    struct Caso {
        const char* peso;
        const char* altura;
        double indice;
        bool aviso;
    } casos[] = {{"70", "175", 22.857, false}, {"90", "1,60", 35.156, false}, {"80", "", 0, false}, {"abc", "170", 0, true}};
    for (const Caso& c : casos) {
        QString aviso;
        EXPECT_NEAR(ficha::IndiceMassaCorporal(c.peso, c.altura, &aviso), c.indice, 0.001) << c.peso << " " << c.altura;
        EXPECT_EQ(!aviso.isEmpty(), c.aviso);
    }
}

// A mandatory question left unanswered holds back the classification: the
// colour is not stored, and no sheet is printed, until it is answered.
TEST_F(ClassificacaoTest, MandatoryAnswersComeBeforeTheClassificationAndItsSheet)
{
    // Stays empty until something is printed, so it also shows that no sheet came out.
    std::optional<report::TextCapture> folha;
    ficha::setVisualizador([&folha](const report::Document& doc) { folha = report::captureText(doc); });
    // Changed before the load, so that the frame is built with the question already mandatory.
    executa("UPDATE PRONTUARIO_PERGUNTA SET OBRIGATORIO = 'S' WHERE ID_PRONT_PERG = 911");
    abreAtendimento(900);
    frame->LoadProntuario(900, 900, false);
    for (TCategoryPanel* p : frame->paineis()) p->titulo()->click();
    ScriptedMessages mensagens;
    mensagens.expect(ui::MsgKind::Warning, "\"Sintoma(s)\" é de resposta obrigatória");
    auto* cor = controle<QComboBox>(907);
    cor->setCurrentIndex(cor->findText("Laranja"));
    sai(cor);
    mensagens.verifyDone();
    // An answer is either free text or the number of a listed option; COALESCE yields null only if
    // neither was stored.
    EXPECT_TRUE(valor("SELECT COALESCE(PRONT_RESPOSTA, ID_PRONT_RESP) FROM PRONTUARIO WHERE PRONT_CPS = 900 AND ID_PRONT_PERG = 907").isNull());

    // Printing a sheet is refused the same way.
    executa("UPDATE PRONTUARIO SET ID_PRONT_RESP = 901 WHERE PRONT_CPS = 900 AND ID_PRONT_PERG = 907");
    // The colour was written by SQL just before, so the refusal can only come from the missing
    // complaint and not from a missing classification.
    mensagens.expect(ui::MsgKind::Warning, "\"Sintoma(s)\" é de resposta obrigatória");
    frame->Imprimir->click();
    mensagens.verifyDone();
    EXPECT_FALSE(folha);

    // Answered, the classification and the sheet go through.
    executa("UPDATE PRONTUARIO SET ID_PRONT_RESP = NULL WHERE PRONT_CPS = 900 AND ID_PRONT_PERG = 907");
    // Reloads so that the controls match the rows, from which the colour has been removed again.
    frame->LoadProntuario(900, 900, false);
    for (TCategoryPanel* p : frame->paineis())
        if (!p->titulo()->isChecked()) p->titulo()->click();
    digita(911, "Tosse");
    // Looked up again, because the load since then has built the controls anew and the earlier
    // pointer may be stale.
    cor = controle<QComboBox>(907);
    cor->setCurrentIndex(cor->findText("Laranja"));
    sai(cor);
    // The colour is stored as an option number, so the join fetches its text; free text is the
    // fallback.
    EXPECT_EQ(s(valor("SELECT COALESCE(R.PRONT_RESPOSTA, A.PRONT_RESPOSTA) FROM PRONTUARIO A LEFT JOIN PRONTUARIO_RESPOSTA R "
                      "ON (R.ID_PRONT_RESP = A.ID_PRONT_RESP) WHERE A.PRONT_CPS = 900 AND A.ID_PRONT_PERG = 907")
                    .toString()),
              "Laranja");
    // This load copies the stored colour to CPS1 before the sheet is printed.
    frame->LoadProntuario(900, 900, false);
    EXPECT_EQ(s(campo(900, "GRAVIDADE").toString()), "L");
    frame->Imprimir->click();
    EXPECT_TRUE(folha);
}

// In the triage window, a colour chosen before the mandatory complaint stays
// chosen through the warnings (as the vital signs do) and is written as soon
// as the complaint is given.
TEST_F(ClassificacaoTest, AColourChosenBeforeTheComplaintStaysChosenUntilItCanBeWritten)
{
    std::optional<report::TextCapture> folha;
    ficha::setVisualizador([&folha](const report::Document& doc) { folha = report::captureText(doc); });
    executa("UPDATE PRONTUARIO_PERGUNTA SET OBRIGATORIO = 'S' WHERE ID_PRONT_PERG = 911");
    parametro("CodigoProtocoloClassifRisco", "900");
    TClassificaRisco janela;
    janela.resize(1366, 700);
    janela.show();
    ASSERT_TRUE(janela.CarregaAtendimento(900));
    TFrProntuarios* f = janela.FrProntuarios1;
    for (TCategoryPanel* p : f->paineis())
        if (!p->titulo()->isChecked()) p->titulo()->click();
    // Does what digita() does, but on the window's frame; the fixture's helper works on its own
    // frame, which is not loaded here.
    const auto escreve = [f](int pergunta, const QString& texto) {
        auto* e = qobject_cast<QLineEdit*>(f->controleDaPergunta(pergunta));
        ASSERT_NE(e, nullptr) << pergunta;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        sai(e);
    };
    const auto texto = [f](int pergunta) { return s(qobject_cast<QLineEdit*>(f->controleDaPergunta(pergunta))->text()); };
    // Fetches the combo box at every use, so no pointer is kept across a rebuild of the controls.
    const auto cor = [f] { return qobject_cast<QComboBox*>(f->controleDaPergunta(907)); };
    const auto corGravada = [this] {
        return valor("SELECT COALESCE(R.PRONT_RESPOSTA, A.PRONT_RESPOSTA) FROM PRONTUARIO A LEFT JOIN PRONTUARIO_RESPOSTA R "
                     "ON (R.ID_PRONT_RESP = A.ID_PRONT_RESP) WHERE A.PRONT_CPS = 900 AND A.ID_PRONT_PERG = 907");
    };
    // An ordinary answer given beforehand, to see that the warnings do not wipe the rest of the
    // screen.
    escreve(901, "130 x 90");
    ASSERT_NE(cor(), nullptr);

    ScriptedMessages mensagens;
    // Expected once: choosing the colour and leaving the box must together give a single warning.
    mensagens.expect(ui::MsgKind::Warning, "\"Sintoma(s)\" é de resposta obrigatória");
    cor()->setCurrentIndex(cor()->findText("Amarelo"));
    sai(cor());
    mensagens.verifyDone();
    EXPECT_EQ(s(cor()->currentText()), "Amarelo");
    EXPECT_EQ(texto(901), "130 x 90");
    // The screen and the table differ at this point: "Amarelo" is shown as chosen, but nothing is
    // stored yet.
    EXPECT_TRUE(corGravada().isNull());

    // Printing names the missing complaint again; the screen keeps both.
    mensagens.expect(ui::MsgKind::Warning, "\"Sintoma(s)\" é de resposta obrigatória");
    QTest::mouseClick(f->Imprimir, Qt::LeftButton);
    mensagens.verifyDone();
    EXPECT_FALSE(folha);
    EXPECT_EQ(s(cor()->currentText()), "Amarelo");
    EXPECT_EQ(texto(901), "130 x 90");
    EXPECT_TRUE(corGravada().isNull());
    EXPECT_TRUE(campo(900, "GRAVIDADE").toString().trimmed().isEmpty());

    // The complaint given, the chosen colour is written and classifies.
    escreve(911, "Cefaleia");
    mensagens.verifyDone();
    EXPECT_EQ(s(corGravada().toString()), "Amarelo");
    QTest::mouseClick(f->Imprimir, Qt::LeftButton);
    mensagens.verifyDone();
    EXPECT_TRUE(folha);
    // After the print the attendance carries A, although the case never called LoadProntuario
    // itself.
    EXPECT_EQ(s(campo(900, "GRAVIDADE").toString()), "A");
    EXPECT_EQ(s(cor()->currentText()), "Amarelo");
}

// The demo set names a classification protocol with a question of every kind
// of answer, so a triage nurse can classify on it.
TEST_F(ClassificacaoTest, TheDemoProtocolClassifies)
{
    ScriptedMessages mensagens;
    // The protocol number is read from the demo rows and handed to the window as its parameter, so
    // the case follows the demo set.
    const QString protocolo =
        valor("SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'CodigoProtocoloClassifRisco' AND UPPER(SISTEMA) = 'VANTELO'")
            .toString()
            .trimmed();
    ASSERT_FALSE(protocolo.isEmpty());
    parametro("CodigoProtocoloClassifRisco", protocolo);
    TClassificaRisco janela;
    janela.show();
    ASSERT_TRUE(janela.CarregaAtendimento(900));
    TFrProntuarios* f = janela.FrProntuarios1;
    EXPECT_EQ(f->paineis().size(), 2);
    QSet<QString> tipos;
    db::Query q(sgbd->Fatura, sgbd->TransFatura);
    q.setSql(QStringLiteral("SELECT P.ID_PRONT_PERG, P.PRONT_PERG_TIPO, P.PRONT_PERG_DESCRICAO, P.OBRIGATORIO FROM PRONTUARIO_PERGUNTA P "
                            "JOIN PRONTUARIO_GRUPO G ON (G.ID_PRONT_GRUPO = P.PRONT_PERG_GRUPO) WHERE G.ID_PRONT_GRUPO_PAI = :P"));
    q.setParam(QStringLiteral("P"), protocolo.toInt());
    int classificacao = 0;
    // Goes through the questions of the groups under the protocol: collects their types, checks
    // that each has a control, and notes the one whose name starts with "Classifica".
    for (q.open(); !q.eof(); q.next()) {
        const int id = q.field(0)->asInteger();
        tipos << q.field(1)->asString().trimmed();
        EXPECT_NE(f->controleDaPergunta(id), nullptr) << s(q.field(2)->asString());
        if (q.field(2)->asString().startsWith(QStringLiteral("Classifica"))) classificacao = id;
    }
    q.close();
    // Checked one by one so that a failure names the type that is absent from the demo set.
    for (const char* t : {"N", "D", "H", "A", "T", "R", "L", "C"}) EXPECT_TRUE(tipos.contains(QLatin1String(t))) << t;
    ASSERT_GT(classificacao, 0);
    // Answered in order (the mandatory complaint first), the colour reaches the attendance.
    for (TCategoryPanel* p : f->paineis())
        if (!p->titulo()->isChecked()) p->titulo()->click();
    q.setSql(QStringLiteral("SELECT ID_PRONT_PERG FROM PRONTUARIO_PERGUNTA WHERE PRONT_PERG_TIPO = 'N' AND OBRIGATORIO = 'S' AND "
                            "PRONT_PERG_GRUPO IN (SELECT ID_PRONT_GRUPO FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO_PAI = :P)"));
    q.setParam(QStringLiteral("P"), protocolo.toInt());
    // Fills in the mandatory text questions before the colour is chosen, since an unanswered one
    // would hold the colour back.
    for (q.open(); !q.eof(); q.next()) {
        auto* e = qobject_cast<QLineEdit*>(f->controleDaPergunta(q.field(0)->asInteger()));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("Dor no peito"));
        sai(e);
    }
    q.close();
    auto* cor = qobject_cast<QComboBox*>(f->controleDaPergunta(classificacao));
    ASSERT_NE(cor, nullptr);
    cor->setCurrentIndex(cor->findText(QStringLiteral("Amarelo")));
    sai(cor);
    // The second load copies the stored colour to the attendance; "Amarelo" becomes A.
    f->LoadProntuario(janela.grupoQuestionario(), 900, false);
    EXPECT_EQ(s(campo(900, "GRAVIDADE").toString()), "A");
}

TEST_F(ClassificacaoTest, TheSheetsPrintTheAnswersAndTheQtnSheetTheLatestDiagnoses)
{
    ScriptedMessages mensagens;
    std::optional<report::TextCapture> folha;
    ficha::setVisualizador([&folha](const report::Document& doc) { folha = report::captureText(doc); });
    abreAtendimento(900);
    classifica();
    // Printing refuses while the classification question is unanswered.
    executa("UPDATE PRONTUARIO SET PRONT_RESPOSTA = NULL, ID_PRONT_RESP = NULL WHERE ID_PRONT_PERG = 907");
    mensagens.expect(ui::MsgKind::Warning, "Favor definir a Classificação de Risco");
    frame->Imprimir->click();
    mensagens.verifyDone();
    EXPECT_FALSE(folha);
    // Option 901 is "Laranja", the text the sheet is expected to show.
    executa("UPDATE PRONTUARIO SET ID_PRONT_RESP = 901 WHERE ID_PRONT_PERG = 907");
    frame->Imprimir->click();
    ASSERT_TRUE(folha);
    const QString texto = folha->texts().join("\n");
    EXPECT_TRUE(folha->contains("SETOR DE ACOLHIMENTO COM CLASSIFICAÇÃO DE RISCO"));
    EXPECT_TRUE(texto.contains("PA (mmHg): 120 x 80")) << s(texto);
    EXPECT_TRUE(texto.contains("Classificação: Laranja")) << s(texto);
    EXPECT_TRUE(texto.contains("PACIENTE GESTANTE")) << s(texto);

    // Asked for one day, the standard sheet prints that day's answers only.
    executa("UPDATE PRONTUARIO SET DATA1 = '2026-01-02 10:00:00' WHERE PRONT_CPS = 900 AND ID_PRONT_PERG = 911");
    // Builds the sheet directly, without the frame, because the day is a field of its input.
    // Question 911 alone was moved to 2 January, so the pressure must be missing from that sheet.
    ficha::DadosFicha doDia;
    doDia.Cps = 900;
    doDia.GrupoPai = 900;
    doDia.Data = QDate(2026, 1, 2);
    const QString dia = report::captureText(ficha::FichaClassifRisco(doDia)).texts().join("\n");
    EXPECT_TRUE(dia.contains("Sintoma(s): Tosse e febre")) << s(dia);
    EXPECT_FALSE(dia.contains("PA (mmHg)")) << s(dia);

    // QTN: the diagnoses of the patient's latest attendances are filled.
    setChaveInstalacao("InstalacaoQTN", true);
    // A second attendance of the same patient with another diagnosis, so the sheet has two to
    // list. Attendance 901 has J11 as well but belongs to patient 1.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
            "A_CODIGO1, FATURA, EMPRESA, A_CID) VALUES (902, 900, 900, 2, 1, '2026-01-05', '2026-01-05 10:00', "
            "'2026-01-05', 1, 1, 0, 1, 'I10')");
    // Emptied before each print, so that a sheet captured earlier cannot pass for the new one.
    folha.reset();
    frame->Imprimir->click();
    // Switched off before the assertion, which would otherwise leave the case with the key still
    // on.
    setChaveInstalacao("InstalacaoQTN", false);
    ASSERT_TRUE(folha);
    const QString qtn = folha->texts().join("\n");
    EXPECT_TRUE(folha->contains("CID dos últimos atendimentos")) << s(qtn);
    EXPECT_TRUE(qtn.contains("J11\nI10")) << s(qtn);
    EXPECT_TRUE(qtn.contains("Tosse e febre")) << s(qtn);
    EXPECT_TRUE(qtn.contains("NOME: JOSÉ DA SILVA")) << s(qtn);
    EXPECT_TRUE(folha->contains("FichaClassifRiscoQTN"));

    // The two-sided sheet: front and back pages.
    parametro("ModeloImpClassRisco", "1");
    folha.reset();
    frame->Imprimir->click();
    ASSERT_TRUE(folha);
    // Front and back are counted as two pages of one document.
    EXPECT_EQ(folha->pageCount, 2);
    EXPECT_TRUE(folha->contains("ASSINATURA DO PACIENTE/RESPONSÁVEL"));
}

}  // namespace
