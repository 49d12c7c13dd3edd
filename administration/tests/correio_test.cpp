// Internal mail: a message to a department reaches every member or none,
// the sender changes only what was not read yet, a message is forwarded by
// WhatsApp, and the lists print their period.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "administration/ImprimeEmail.h"
#include "administration/MostraMensagemCarta.h"
#include "administration/MudarDados.h"
#include "core/SenhaHash.h"
#include "data/Acessos.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/WhatsApp.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Script.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/report/Document.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Flattens the printed document into its non-blank texts, trimmed and in page and element order.
// The order matters to the callers: a value is found as the entry that follows its label in the
// list.
QStringList correioTextos(const report::Document& doc)
{
    QStringList t;
    for (const auto& p : doc.pages)
        for (const auto& e : p.elements)
            if (!e.text.trimmed().isEmpty()) t << e.text.trimmed();
    return t;
}

// Department 61 (ENFERMAGEM) holds Ana (801, the sender), Bruno (802),
// Carla (803, mobile with 10 digits) and the inactive Davi (804);
// department 62 holds Eva (805). Ana is logged in.
class Correio : public DadosFixture {
protected:
    // The base fixture and its data come first, then the departments, then the users that refer to
    // them, and the login last, because it loads the rights of user 801 from the database.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (61, 'ENFERMAGEM')");
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (62, 'FARMACIA')");
        const struct {
            int codigo;
            const char* nome;
            const char* ativo;
            int depto;
            const char* celular;
        } usuarios[] = {{801, "ANA", "S", 61, "31999990001"}, {802, "BRUNO", "S", 61, "31999990002"}, {803, "CARLA", "S", 61, "3199999003"},
                        {804, "DAVI", "N", 61, "31999990004"}, {805, "EVA", "S", 62, "31999990005"}};
        for (const auto& u : usuarios)
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, DEPTO, CELULAR, EMAIL) VALUES (:P0, :P1, :P1, :P2, :P3, :P4, :P5)",
                    {u.codigo, QString::fromLatin1(u.nome), QString::fromLatin1(u.ativo), u.depto, QString::fromLatin1(u.celular),
                     QStringLiteral("%1@exemplo.com").arg(QString::fromLatin1(u.nome).toLower())});
        loga(801);
    }
    // The window goes first, while the session and the database it was built on still exist; the
    // base fixture closes last. In between, the process-wide settings are put back: one test
    // lowers the WhatsApp time limit to 2000, registers a certificate and points the parameter
    // cache at a local variable, and none of that may reach the next test.
    void TearDown() override
    {
        janela.reset();
        setCacheParametros(nullptr);
        whatsapp::defineTempoLimite(30000);
        net::setTrustedCaFile({});
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // Sets the session user, as text, and loads that user's rights. A test that changes user calls
    // this before abre(), so that the new window is built for the new user.
    void loga(int codigo)
    {
        Sessao().UsuarioEmUso = QString::number(codigo);
        CarregaAcessos(codigo);
    }
    // Opens a fresh window and lets the pending show events run before the test touches it. A
    // second call destroys the earlier window, so a reference returned before is no longer valid;
    // tests that reopen go through janela or take the new reference.
    TMudarDados& abre()
    {
        janela = std::make_unique<TMudarDados>();
        janela->show();
        QApplication::processEvents();
        return *janela;
    }
    // The group page on a department, with those rows of its grid selected.
    void grupo(int depto, const QList<int>& selecionados)
    {
        TMudarDados& j = *janela;
        j.Paginas->setCurrentWidget(j.PaginaGrupo);
        // Changing the index from code does not emit activated(), which Qt reserves for a choice
        // made by the user. It is emitted by hand so that the window reacts to the department as
        // it would to a click.
        j.w_Depto->setCurrentIndex(j.w_Depto->findData(depto));
        Q_EMIT j.w_Depto->activated(j.w_Depto->currentIndex());
        j.w_AssuntoGrupo->setText(QStringLiteral("REUNIAO"));
        j.w_CorpoGrupo->setPlainText(QStringLiteral("Reunião às 14h."));
        // Starts from no selection, so the rows chosen by an earlier call do not add to this one.
        // Rows are matched by their CODIGO and not by position, which keeps the tests independent
        // of the grid's order; a code that is not in the grid is simply not selected.
        j.GradeDepto->clearSelection();
        for (int r = 0; r < j.GradeDepto->model()->rowCount(); ++r)
            if (selecionados.contains(j.GradeDepto->valueAt(r, QStringLiteral("CODIGO")).toInt()))
                j.GradeDepto->selectionModel()->select(j.GradeDepto->model()->index(r, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Reads the recipients back from the table in ascending order, so they compare directly with a
    // sorted list. There is no DISTINCT: a member who got the message twice would appear twice and
    // fail the comparison.
    QList<int> destinatarios()
    {
        QList<int> r;
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT PARA FROM CARTA ORDER BY PARA"));
        q.open();
        for (; !q.eof(); q.next()) r << q.field(0)->asInteger();
        return r;
    }
    // A message as another workstation stored it.
    void carta(int indice, int de, int para, const char* lida, const QDateTime& data = QDateTime::currentDateTime())
    {
        // P1 fills both DE and USER1, so the sender is also the author. A null lida is stored as
        // NULL, which is how an unread message looks, and "S" marks it read. The subject carries
        // the key, as in ASSUNTO 12, so a test can tell which message it is looking at.
        executa("INSERT INTO CARTA (INDICE, DE, PARA, ASSUNTO, MENSAGEM, LIDA, USER1, DATA1) VALUES (:P0, :P1, :P2, :P3, 'Texto', :P4, :P1, :P5)",
                {indice, de, para, QStringLiteral("ASSUNTO %1").arg(indice), lida ? QVariant(QString::fromLatin1(lida)) : QVariant(), data});
    }
    std::unique_ptr<TMudarDados> janela;
};

}  // namespace

TEST_F(Correio, AGroupMessageGoesToTheSelectionOrTheWholeDepartmentNeverToTheSender)
{
    // A selection counts from two rows upwards. With {802} alone the message still goes to 802 and
    // 803, as with no selection; with {801, 803} the sender is dropped and 803 remains. Davi (804)
    // is inactive and Eva (805) belongs to the other department, so neither may appear in any
    // expected list.
    const struct {
        const char* caso;
        QList<int> selecionados;
        QList<int> esperados;
    } casos[] = {
        {"none selected: the active members but the sender", {}, {802, 803}},
        {"one selected: the whole department", {802}, {802, 803}},
        {"two selected: those two", {801, 803}, {803}},
        {"two others selected", {802, 803}, {802, 803}},
    };
    TMudarDados& j = abre();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The window stays open through all cases, so the table is emptied each time to leave just
        // the rows of the current case.
        executa("DELETE FROM CARTA");
        ScriptedMessages msgs;
        grupo(61, c.selecionados);
        // The answer is scripted before the click because the message box comes up while the click
        // is still being handled.
        msgs.expect(MsgKind::Information, "Mensagens Enviadas com Sucesso!");
        j.BotaoEnviarGrupo->click();
        msgs.verifyDone();
        EXPECT_EQ(destinatarios(), c.esperados);
    }
    // Every row: the sender, the subject, the body closed by the group line; committed.
    const QString corpo = QStringLiteral("Reunião às 14h.\r") + QString(80, QLatin1Char('-')) + QStringLiteral("\rMensagens para Grupo");
    // The rows counted here are those of the last case, {802, 803}, hence 2.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CARTA WHERE DE = 801 AND USER1 = 801 AND ASSUNTO = 'REUNIAO' AND DATA1 IS NOT NULL").toInt(), 2);
    EXPECT_EQ(s(valor("SELECT MENSAGEM FROM CARTA WHERE PARA = 802").toString()), s(corpo));
}

TEST_F(Correio, AGroupMessageThatFailsForOneMemberReachesNoneAndSaysWho)
{
    // The server refuses Carla's row.
    db::Script script(*sgbd->Fatura);
    // SET TERM makes ^ the terminator while the trigger is created, since its body contains
    // semicolons that would otherwise end the statement early. The trigger refuses recipient 803
    // alone, so the sending fails partway through the department and not at its start.
    script.run(QStringLiteral("CREATE EXCEPTION CARTA_RECUSADA 'CAIXA CHEIA';\n"
                              "SET TERM ^ ;\n"
                              "CREATE TRIGGER CARTA_RECUSA FOR CARTA BEFORE INSERT AS BEGIN IF (NEW.PARA = 803) THEN EXCEPTION CARTA_RECUSADA; END^\n"
                              "SET TERM ; ^\n"));
    TMudarDados& j = abre();
    ScriptedMessages msgs;
    // Any message is accepted here and inspected afterwards, because the test fixes the kind and
    // some parts of the text, not its full wording. The count is asserted first, as the checks
    // below index the first entry.
    msgs.allowAny();
    grupo(61, {});
    j.BotaoEnviarGrupo->click();
    ASSERT_EQ(msgs.seen().size(), 1u);
    EXPECT_EQ(msgs.seen()[0].kind, MsgKind::Error);
    EXPECT_TRUE(msgs.seen()[0].text.contains(QStringLiteral("803 - CARLA"))) << s(msgs.seen()[0].text);
    EXPECT_FALSE(msgs.seen()[0].text.contains(QStringLiteral("Sucesso"))) << s(msgs.seen()[0].text);
    // Bruno's row, stored before Carla's failed, is gone with it.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CARTA").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CARTA").toInt(), 0);
}

TEST_F(Correio, ANewMessageIsSavedWithItsAuthorAndShownByItsOwnKey)
{
    // Another station's message under a number above the generator's.
    carta(500, 801, 805, nullptr, QDateTime::currentDateTime().addSecs(60));
    // The next key drawn is 41, while message 500 has both a higher key and a date one minute
    // ahead. A window that looked for the saved message by highest key or latest date would land
    // on 500; finding 41 shows that it went by the key it had just used.
    executa("SET GENERATOR GEN_CARTA TO 40");
    TMudarDados& j = abre();
    j.BotaoNova->click();
    EXPECT_EQ(s(j.LabelEstado->text()), "Incluindo...");
    j.w_Para->setCurrentIndex(j.w_Para->findData(802));
    Q_EMIT j.w_Para->activated(j.w_Para->currentIndex());
    j.w_Assunto->setText(QStringLiteral("PLANTAO"));
    // The fields are set on the dataset directly, so what is saved does not depend on the edit
    // control passing on a text that was set from code.
    j.Carta->fieldByName("ASSUNTO")->setValue(QStringLiteral("PLANTAO"));
    j.Carta->fieldByName("MENSAGEM")->setValue(QStringLiteral("Troca de plantão aceita."));
    j.BotaoGravar->click();
    EXPECT_EQ(s(j.LabelEstado->text()), "Navegando...");
    EXPECT_EQ(j.Carta->fieldByName("INDICE")->asInteger(), 41);
    EXPECT_EQ(s(j.w_Para->currentText()), "BRUNO");
    // The address and the date vary with the machine and the moment, so they are checked for
    // presence only. LIDA must be NULL: a new message starts unread.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CARTA WHERE INDICE = 41 AND DE = 801 AND PARA = 802 AND USER1 = 801 AND DATA1 IS NOT NULL "
                           "AND IP IS NOT NULL AND LIDA IS NULL")
                  .toInt(),
              1);
    // Without a subject the save is refused.
    j.BotaoNova->click();
    j.w_Para->setCurrentIndex(j.w_Para->findData(802));
    Q_EMIT j.w_Para->activated(j.w_Para->currentIndex());
    {
        ScriptedMessages msgs;
        msgs.allowAny();
        j.BotaoGravar->click();
        EXPECT_FALSE(msgs.seen().empty());
    }
    // The refused save leaves the window in insert mode with the entry still open. Cancelling then
    // drops it, so the table holds two messages, 500 and 41.
    EXPECT_EQ(s(j.LabelEstado->text()), "Incluindo...");
    j.BotaoCancelar->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CARTA").toInt(), 2);
}

TEST_F(Correio, AReadMessageCannotBeChangedOrDeletedEvenFromAStaleWindow)
{
    // The dates put the messages in a known order: 11 is the newest, 12 a minute older and 13 two
    // minutes older. The window opens on the newest, so the first attempts below act on 11, the
    // one already read.
    carta(11, 801, 802, "S");
    carta(12, 801, 803, nullptr, QDateTime::currentDateTime().addSecs(-60));
    carta(13, 801, 805, nullptr, QDateTime::currentDateTime().addSecs(-120));
    TMudarDados& j = abre();
    const QString lida = QStringLiteral("Mensagem já Lida pelo Usuário. Não é Possivel a alteração ou Exclusão");
    ASSERT_EQ(j.Carta->fieldByName("INDICE")->asInteger(), 11);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, lida);
        j.BotaoEditar->click();
        msgs.expect(MsgKind::Error, lida);
        j.BotaoExcluir->click();
        msgs.verifyDone();
    }
    EXPECT_EQ(s(j.LabelEstado->text()), "Navegando...");
    // Unread: deleted without a question.
    j.Carta->locate("INDICE", {13});
    {
        // No message is scripted, so a confirmation question would be one the test does not
        // expect.
        ScriptedMessages msgs;
        j.BotaoExcluir->click();
        msgs.verifyDone();
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CARTA WHERE INDICE = 13").toInt(), 0);
    // Editing began while unread; the recipient reads it before the save.
    j.Carta->locate("INDICE", {12});
    j.BotaoEditar->click();
    EXPECT_EQ(s(j.LabelEstado->text()), "Editando...");
    j.Carta->fieldByName("ASSUNTO")->setValue(QStringLiteral("TROCADO"));
    // A second connection with its own transaction plays the recipient's station. It must commit,
    // or the window's connection would not see the change.
    db::Database outra;
    ligaOutraEstacao(outra);
    {
        db::Transaction t(&outra);
        db::Query q(&outra, &t);
        q.setSql(QStringLiteral("UPDATE CARTA SET LIDA = 'S' WHERE INDICE = 12"));
        q.execSQL();
        t.commit();
    }
    {
        // The record in the window was loaded while LIDA was still NULL. The refusal therefore
        // shows that saving looks at the stored row again instead of relying on the state seen
        // when editing began.
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, lida);
        j.BotaoGravar->click();
        msgs.verifyDone();
    }
    j.BotaoCancelar->click();
    // The stored subject is still the original one, so TROCADO never reached the table.
    EXPECT_EQ(s(valorGravado("SELECT ASSUNTO FROM CARTA WHERE INDICE = 12").toString()), "ASSUNTO 12");
}

TEST_F(Correio, WhatsAppForwardingNeedsAnElevenDigitMobile)
{
    // The gateway is a local HTTPS server with a test certificate, and the same certificate is
    // registered as trusted so that the client accepts the connection.
    tav::nettest::Certificate cert;
    tav::nettest::HttpServer gateway{&cert};
    whatsapp::defineTempoLimite(2000);
    net::setTrustedCaFile(cert.certFile());
    // The two lists run in parallel: the name at one position has its value at the same position
    // in the other, so urlwhatappgw gets the address of the test server. The lists must be filled
    // in the same order.
    CacheParametros cache;
    cache.VetorConfig << "tokenwhatappgw" << "urlwhatappgw" << "numerowhatappgw";
    cache.VetorConfigVal << "chave" << gateway.baseUrl() << "553133330000";
    setCacheParametros(&cache);
    gateway.answer({200, R"({"result":"success"})"});
    carta(21, 801, 803, nullptr, QDateTime::currentDateTime().addSecs(-60));
    carta(22, 801, 802, nullptr);
    TMudarDados& j = abre();
    j.Paginas->setCurrentWidget(j.PaginaEnviados);
    // Carla's mobile has 10 digits.
    ASSERT_TRUE(j.Enviadas->locate("INDICE", {21}));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, "Número do Celular do Destinatário não está preenchido\rImpossivel enviar mensagem");
        j.BotaoWhatsAppEnviados->click();
        msgs.verifyDone();
    }
    // The short number is turned down before any request leaves, so the gateway has seen nothing.
    EXPECT_TRUE(gateway.calls().empty());
    ASSERT_TRUE(j.Enviadas->locate("INDICE", {22}));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Information, "Whatsapp enviado com sucesso para nº 5531999990002");
        j.BotaoWhatsAppEnviados->click();
        msgs.verifyDone();
    }
    const auto calls = gateway.calls();
    // Exactly one request, from the second attempt. Bruno's 11 digits, 31999990002, go out with
    // the country code 55 in front: 5531999990002.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].param("phone_number"), "553133330000");
    EXPECT_EQ(calls[0].param("contact_phone_number"), "5531999990002");
    const QString corpo = QString::fromStdString(calls[0].param("message_body"));
    EXPECT_TRUE(corpo.contains(QStringLiteral("De: ANA"))) << s(corpo);
    EXPECT_TRUE(corpo.contains(QStringLiteral("Para: BRUNO"))) << s(corpo);
    EXPECT_TRUE(corpo.contains(QStringLiteral("Assunto: ASSUNTO 22"))) << s(corpo);
    EXPECT_TRUE(corpo.contains(QStringLiteral("Mensagem: Texto"))) << s(corpo);
}

TEST_F(Correio, ListPrintsCoverTheWholeLastDayAndPrintWhenEmpty)
{
    // The date is taken once and used for both the messages and the periods, so they agree even if
    // midnight passes during the test.
    const QDate hoje = QDate::currentDate();
    // With the period ending today, a limit read as midnight would lose this message of 23:59:30.
    // Of the others, 32 lies inside the 30 days, 33 outside, and 34 was sent by 801 and not
    // received, which leaves a total of 2.
    carta(31, 802, 801, nullptr, QDateTime(hoje, QTime(23, 59, 30)));
    carta(32, 805, 801, "S", QDateTime(hoje.addDays(-3), QTime(8, 0)));
    carta(33, 805, 801, nullptr, QDateTime(hoje.addDays(-40), QTime(8, 0)));
    carta(34, 801, 805, nullptr, QDateTime(hoje, QTime(0, 0)));
    const QStringList recebidos = correioTextos(imprimeemail::TLista_recebidos(801, hoje.addDays(-30), hoje));
    EXPECT_TRUE(recebidos.contains(QStringLiteral("Lista E-mails Recebidos")));
    EXPECT_TRUE(recebidos.contains(QStringLiteral("Remetente")));
    // Today's message late in the day and the one of three days ago; not the one of 40 days ago.
    EXPECT_TRUE(recebidos.contains(QStringLiteral("ASSUNTO 31")));
    EXPECT_TRUE(recebidos.contains(QStringLiteral("ASSUNTO 32")));
    EXPECT_FALSE(recebidos.contains(QStringLiteral("ASSUNTO 33")));
    // Despite its label, the total is the number of messages. It is the text right after the
    // label; the label is asserted first because indexOf returns -1 when it is missing, and the
    // next line would then read the first text of the page.
    const int total = recebidos.indexOf(QStringLiteral("Valor Total:"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(s(recebidos.value(total + 1)), "2");
    const QString periodo = QStringLiteral("Data: de %1 até %2").arg(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")),
                                                                     hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(recebidos.contains(periodo)) << s(recebidos.join(QLatin1Char('|')));
    // A period without messages still prints, with 0.
    const report::Document vazio = imprimeemail::TLista_enviados(801, hoje.addDays(-400), hoje.addDays(-300));
    ASSERT_FALSE(vazio.pages.empty());
    const QStringList t = correioTextos(vazio);
    EXPECT_TRUE(t.contains(QStringLiteral("Lista E-mails Enviados")));
    ASSERT_GE(t.indexOf(QStringLiteral("Valor Total:")), 0);
    EXPECT_EQ(s(t.value(t.indexOf(QStringLiteral("Valor Total:")) + 1)), "0");
    // One message: who, to whom, the subject and the body.
    const QStringList um = correioTextos(imprimeemail::TImprimeEmail(31));
    for (const char* esperado : {"EMAIL INTERNO", "De........:", "BRUNO", "Para.....:", "ANA", "Assunto:", "ASSUNTO 31", "Texto", "xImprimeEmail"})
        EXPECT_TRUE(um.contains(QString::fromUtf8(esperado))) << esperado;
    // An unknown key gives a document without pages, unlike an empty list, which still prints its
    // heading and a total of 0.
    EXPECT_TRUE(imprimeemail::TImprimeEmail(999).pages.empty());
}

TEST_F(Correio, OwnDataAreSavedAndThePasswordIsStoredHashed)
{
    TMudarDados& j = abre();
    EXPECT_EQ(s(j.w_Usuario->text()), "ANA");
    EXPECT_EQ(s(j.w_Email->text()), "ana@exemplo.com");
    j.Paginas->setCurrentWidget(j.PaginaDados);
    j.w_Html->setText(QStringLiteral("intranet.local"));
    j.w_DiretoAoSite->setChecked(true);
    j.w_Senha->setText(QStringLiteral("nova1"));
    j.BotaoOk->click();
    EXPECT_EQ(s(valorGravado("SELECT HTML FROM USUARIOS WHERE CODIGO = 801").toString()), "intranet.local");
    EXPECT_EQ(s(valorGravado("SELECT DIRETOAOSITE FROM USUARIOS WHERE CODIGO = 801").toString()), "S");
    // The stored value must differ from what was typed and still be accepted by confereSenha. It
    // is kept for the comparison after the second save.
    const QString senha = valorGravado("SELECT SENHA FROM USUARIOS WHERE CODIGO = 801").toString();
    EXPECT_NE(senha, QStringLiteral("nova1"));
    EXPECT_TRUE(confereSenha(QStringLiteral("nova1"), senha));
    // An empty password field leaves the password as it is.
    abre();
    // Goes through janela because j referred to the window that abre() has just replaced.
    // Comparing the stored value itself would reveal a password overwritten with an empty one or
    // its hash.
    janela->BotaoOk->click();
    EXPECT_EQ(valorGravado("SELECT SENHA FROM USUARIOS WHERE CODIGO = 801").toString(), senha);
}

TEST_F(Correio, TheRightsPageListsOnlyTheUsersOwnRights)
{
    // Each of two users gets one right, so a page that ignored the operator would list two records
    // instead of one.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (801, 'Cadastro de Eventos', 'S', 'N', 'N')");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (802, 'Controle de Acesso', 'S', 'S', 'S')");
    TMudarDados& j = abre();
    ASSERT_EQ(j.Acessos->recordCount(), 1);
    EXPECT_EQ(s(j.Acessos->fieldByName("PROGRAMA")->asString().trimmed()), "Cadastro de Eventos");
    // Without an e-mail the rights are not sent.
    executa("UPDATE USUARIOS SET EMAIL = NULL WHERE CODIGO = 801");
    // The window is reopened after the update so that it is built from a user who no longer has an
    // address.
    abre();
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, "Usuário não possue email cadastrado");
    janela->BotaoEmailAcessos->click();
    msgs.verifyDone();
}

TEST_F(Correio, TheRecipientMarksAMessageReadAndItsSenderCanNoLongerChangeIt)
{
    carta(41, 802, 801, nullptr, QDateTime::currentDateTime().addSecs(-60));
    carta(42, 805, 801, "S", QDateTime::currentDateTime().addSecs(-120));
    carta(43, 801, 802, nullptr);
    TMostraMensagemCarta leitor;
    leitor.show();
    QApplication::processEvents();
    // Only the unread ones of the logged user: not 42 (read), not 43 (his own to Bruno).
    ASSERT_EQ(leitor.Mensagens->recordCount(), 1);
    EXPECT_EQ(leitor.Mensagens->fieldByName("INDICE")->asInteger(), 41);
    EXPECT_EQ(s(leitor.Corpo->toPlainText()), "Texto");
    // Without the filter the read message 42 joins 41, giving 2. Message 43 stays out either way,
    // since its recipient is Bruno.
    leitor.SomenteNaoLidas->setChecked(false);
    EXPECT_EQ(leitor.Mensagens->recordCount(), 2);
    ASSERT_TRUE(leitor.Mensagens->locate("INDICE", {41}));
    // The grid's current row is set to the dataset's record explicitly, so that toggle() marks
    // message 41 and not whichever row was current before.
    leitor.Grade->setCurrentIndex(leitor.Grade->model()->index(leitor.Mensagens->recNo(), 0));
    leitor.Grade->toggle();
    // Committed at once: Bruno, at his station, may no longer change it.
    EXPECT_EQ(s(valorGravado("SELECT LIDA FROM CARTA WHERE INDICE = 41").toString()), "S");
    // Bruno wrote message 41, so it is found among the messages of his own window, which is opened
    // after the login changes. By then the row is already marked read, and editing is refused at
    // the first click.
    loga(802);
    TMudarDados& j = abre();
    ASSERT_TRUE(j.Carta->locate("INDICE", {41}));
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Error, "Mensagem já Lida pelo Usuário. Não é Possivel a alteração ou Exclusão");
    j.BotaoEditar->click();
    msgs.verifyDone();
}
