/*
 * Checks the waiting list of the triage window: its order, labels, colours and state pictures, and
 * what happens when a patient is taken, printed or called to the panel. The rows are written to
 * the database before the window is constructed, because the list is already filled when the
 * constructor returns. Taking a patient leaves CPS1 in edit state, so the cases cancel that edit
 * before they go on. Two further cases check the priority label and letter colour functions on
 * their own.
 */
#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "attendance/ClassificaRisco.h"
#include "attendance/Prioridades.h"
#include "attendance/xFrProntuario.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/IniFile.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Five patients waiting today (attendances 910 to 914) with their stored
// priority and classification letter; 915 gave up.
class ClassificaListaTest : public AtendimentoFixture {
protected:
    // The hours run against the priorities on purpose: 914 came at 6 and 910 at 7, yet both must
    // end up below the patients of 8, 9 and 10, so a list sorted by arrival alone would fail.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        const QDate hoje = QDate::currentDate();
        const struct {
            int cps;
            const char* nome;
            const char* prioridade;  // nullptr: none
            const char* gravidade;
            int hora;
            int status;
        } pacientes[] = {
            {910, "SEM PRIORIDADE ANTIGO", nullptr, "O", 7, 0},
            {911, "CRIANCA", "2", "A", 9, 0},
            {912, "IDOSO 80", "0", "B", 10, 0},
            {913, "IDOSO 80 ANTES", "0", "X", 8, 0},
            {914, "TEA", "15", nullptr, 6, 0},
            {915, "DESISTIU", "0", "E", 5, 9},
        };
        for (const auto& p : pacientes) {
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, NASC) VALUES (:P0, :P1, 'F', 'RUA', '1950-01-01')",
                    {p.cps, QString::fromLatin1(p.nome)});
            // P0 serves as attendance and as patient code, so attendance 911 belongs to patient
            // 911. P1 fills both date columns with today at midnight, and P2 carries the hour that
            // separates two patients of equal priority.
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                    "A_CODIGO1, FATURA, EMPRESA, PRIORIDADE, GRAVIDADE, STATUS) "
                    "VALUES (:P0, :P0, 1, 2, 1, :P1, :P2, :P1, 1, 1, 0, 1, :P3, :P4, :P5)",
                    {p.cps, QDateTime(hoje, QTime(0, 0)), QDateTime(hoje, QTime(p.hora, 0)),
                     p.prioridade ? QVariant(QString::fromLatin1(p.prioridade)) : QVariant(),
                     p.gravidade ? QVariant(QString::fromLatin1(p.gravidade)) : QVariant(),
                     p.status ? QVariant(p.status) : QVariant()});
        }
    }

    // Text of one column from top to bottom, so that a single comparison checks both the content
    // and the order of the rows.
    static QStringList coluna(const TClassificaRisco& j, int c)
    {
        QStringList r;
        for (int i = 0; i < j.ListaPac->rowCount(); ++i) r << j.ListaPac->item(i, c)->text();
        return r;
    }
};

// The attendances of the demo set as ./run.sh lays them: today's waiting
// list and the physician's list, one of them in observation (state 99).
class ClassificaDemoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // Passes its own row loader to the base fixture, so these cases run on the demo rows
        // instead of the five patients above.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("demonstracao"), [this] {
            carregaDemonstracao();
        });
    }
};

TEST_F(ClassificaDemoTest, TheWindowOpensOnTheDemoSetWithEveryWaitingPatient)
{
    ScriptedMessages mensagens;   // no message at all
    TClassificaRisco janela;
    mensagens.verifyDone();
    // The expected count is taken from the table, so it follows the demo set when that changes. IS
    // DISTINCT FROM counts a null STATUS as waiting, where a plain <> 9 would drop those rows.
    const int esperando = valor("SELECT COUNT(*) FROM CPS1 WHERE A_DATAFAT >= CURRENT_DATE - 1 AND DATASAIDA IS NULL "
                                "AND STATUS IS DISTINCT FROM 9").toInt();
    // With no one waiting, the comparison of counts would pass on an empty list and prove nothing.
    ASSERT_GT(esperando, 0);
    EXPECT_EQ(janela.ListaPac->rowCount(), esperando);
    bool observacao = false;
    // The state code is kept under Qt::UserRole, because the cell shows a picture and has no text.
    for (int i = 0; i < janela.ListaPac->rowCount(); ++i) observacao |= janela.ListaPac->item(i, 7)->data(Qt::UserRole).toString() == QLatin1String("99");
    EXPECT_TRUE(observacao);
    // The nurse takes the first patient of the list.
    janela.PegaPaciente(0);
    EXPECT_GT(janela.Cps, 0);
    EXPECT_EQ(s(janela.w_CodigoCPS->text()), s(QString::number(janela.Cps)));
    DadosAtendimento()->CPS1->cancel();
}

TEST(Prioridades, EachStoredValueShowsItsOwnLabel)
{
    // "99" has no label and comes back unchanged, and an empty value stays empty.
    const struct {
        const char* valor;
        const char* rotulo;
    } casos[] = {{"0", "Idoso >= 80 anos"},  {"1", "Idoso >= 60 anos"}, {"2", "Criança <= 12 anos"}, {"7", "Oncológico"},
                 {"14", "SAMU/Ambulância"}, {"15", "TEA"},              {"99", "99"},                  {"", ""}};
    for (const auto& c : casos) EXPECT_EQ(s(RotuloPrioridade(QString::fromUtf8(c.valor))), c.rotulo) << c.valor;
}

TEST(ClassificaRiscoCores, EachLetterHasItsColourAndAnyOtherIsWhite)
{
    const struct {
        const char* letra;
        QRgb cor;
    } casos[] = {{"O", 0xFF0000}, {"L", 0xFF8040}, {"A", 0xFFFF00}, {"Z", 0x0000FF}, {"E", 0x008000},
                 {"B", 0xC0C0C0}, {"X", 0xFFFFFF}, {"", 0xFFFFFF}};
    // rgb() carries the alpha in its top byte; the mask removes it so that only red, green and
    // blue are compared.
    for (const auto& c : casos)
        EXPECT_EQ(TClassificaRisco::CorGravidade(QString::fromLatin1(c.letra)).rgb() & 0xFFFFFF, c.cor) << c.letra;
}

TEST_F(ClassificaListaTest, TheListOrdersByTheStoredPriorityWithItsLabelAndColour)
{
    // Priority must sort as a number: as text "15" would come before "2" and put TEA above the
    // child. The two patients with 0 are separated by their hour, 8 before 10.
    TClassificaRisco janela;
    // Idosos (0) first, the older attendance before; then the child (2), TEA
    // (15), and the patient without priority last; who gave up is not listed.
    EXPECT_EQ(coluna(janela, 3), (QStringList{"IDOSO 80 ANTES", "IDOSO 80", "CRIANCA", "TEA", "SEM PRIORIDADE ANTIGO"}));
    EXPECT_EQ(coluna(janela, 0),
              (QStringList{"Idoso >= 80 anos", "Idoso >= 80 anos", "Criança <= 12 anos", "TEA", ""}));
    // Row 1 is attendance 912 with letter B, row 0 is 913 with X, a letter that has no colour and
    // falls to white, and row 4 is 910 with O.
    EXPECT_EQ(janela.ListaPac->item(1, 1)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(janela.ListaPac->item(0, 1)->background().color(), QColor(Qt::white));
    EXPECT_EQ(janela.ListaPac->item(4, 1)->background().color(), QColor(Qt::red));

    // Only 914 was stored without a GRAVIDADE, so it alone remains; 913 has the colourless letter
    // X but still counts as classified.
    janela.ckNaoClassificados->setChecked(true);
    EXPECT_EQ(coluna(janela, 3), (QStringList{"TEA"}));
}

// The state column shows a picture per state, no digits; an empty state
// shows the picture of state 1.
TEST_F(ClassificaListaTest, TheStateColumnDrawsAPicturePerState)
{
    executa("UPDATE CPS1 SET ESTADO = 1 WHERE CODIGOCPS = 913");
    executa("UPDATE CPS1 SET ESTADO = 4 WHERE CODIGOCPS = 912");
    executa("UPDATE CPS1 SET ESTADO = 3 WHERE CODIGOCPS = 911");
    TClassificaRisco janela;
    ASSERT_EQ(coluna(janela, 3), (QStringList{"IDOSO 80 ANTES", "IDOSO 80", "CRIANCA", "TEA", "SEM PRIORIDADE ANTIGO"}));
    const int est = 7;
    ASSERT_EQ(janela.ListaPac->horizontalHeaderItem(est)->text(), QStringLiteral("EST"));
    EXPECT_EQ(coluna(janela, est), (QStringList{"", "", "", "", ""}));
    // The picture is turned into a QImage because QPixmap has no comparison operator, while images
    // compare by their pixels.
    const auto figura = [&janela](int linha) {
        const QVariant d = janela.ListaPac->item(linha, est)->data(Qt::DecorationRole);
        return d.value<QPixmap>().toImage();
    };
    // Two null images compare equal, so the equalities further down mean something only once every
    // row is known to have a picture.
    for (int linha = 0; linha < 5; ++linha) EXPECT_FALSE(figura(linha).isNull()) << linha;
    QStringList estados;
    for (int linha = 0; linha < 5; ++linha) estados << janela.ListaPac->item(linha, est)->data(Qt::UserRole).toString();
    EXPECT_EQ(estados, (QStringList{"1", "4", "3", "", ""}));
    // Rows: state 1, 4, 3, empty, empty.
    EXPECT_EQ(figura(3), figura(0));
    EXPECT_EQ(figura(4), figura(0));
    EXPECT_NE(figura(1), figura(0));
    EXPECT_NE(figura(2), figura(0));
    EXPECT_NE(figura(2), figura(1));
}

TEST_F(ClassificaListaTest, TakingAPatientLoadsHimAndKeepsTheFirstOpening)
{
    TClassificaRisco janela;
    janela.PegaPaciente(2);
    EXPECT_EQ(s(janela.w_CodigoCPS->text()), "911");
    EXPECT_EQ(janela.Cps, 911);
    const QVariant primeira = valor("SELECT DATAUSER1 FROM CPSOBS WHERE CODIGOCPS = 911");
    ASSERT_FALSE(primeira.isNull());
    // Puts in a date that no opening made today could produce. If taking the patient again wrote
    // the time anew, the last comparison would show it.
    executa("UPDATE CPSOBS SET DATAUSER1 = '2020-01-01 10:00' WHERE CODIGOCPS = 911");
    // Ends the edit that the first PegaPaciente left open, before the same row is taken again.
    DadosAtendimento()->CPS1->cancel();
    janela.PegaPaciente(2);
    EXPECT_EQ(valor("SELECT DATAUSER1 FROM CPSOBS WHERE CODIGOCPS = 911").toDateTime(), QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
}

TEST_F(ClassificaListaTest, PrintingPutsTheBeforeEditCheckBackEvenWhenItFails)
{
    TClassificaRisco janela;
    janela.PegaPaciente(2);
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    ASSERT_EQ(cps1->state(), db::State::Edit);
    int chamadas = 0;
    // replace() hands back the former handler, which is kept so that it can be restored at the
    // end. The counter stands in for the real check and shows whether the handler is in place.
    const auto antesDeEditar = cps1->beforeEdit.replace([&chamadas](db::DataSet&) { ++chamadas; });
    // The save before printing fails: the command stops there.
    const auto antesDeGravar = cps1->beforePost.replace([](db::DataSet&) { throw db::Abort(); });
    janela.FrProntuarios1->Imprimir->click();
    EXPECT_TRUE(janela.FrProntuarios1->Imprimir->isEnabled());
    (void)cps1->beforePost.replace(antesDeGravar);
    // beforeEdit fires when an edit starts, so the edit still pending after the refused save is
    // cancelled first and a new one begun.
    cps1->cancel();
    cps1->edit();
    // The one call comes from the edit() just above. Zero would mean that printing left the
    // handler switched off, and two that it also ran during the command.
    EXPECT_EQ(chamadas, 1);
    cps1->cancel();
    (void)cps1->beforeEdit.replace(antesDeEditar);
}

TEST_F(ClassificaListaTest, TheCallReachesThePanelAsItsBytesAndADownPanelIsReportedOnce)
{
    ScriptedMessages mensagens;
    QTcpServer painel;
    // No port is given, so the system picks a free one, and serverPort() passes it on to the
    // settings below.
    ASSERT_TRUE(painel.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(Arquivos::IniConfig && Arquivos::IniUsuario);
    Arquivos::IniConfig->writeString("chamador", "ip", "127.0.0.1");
    Arquivos::IniConfig->writeString("chamador", "porta", QString::number(painel.serverPort()));
    Arquivos::IniUsuario->writeString("main", "consultorio", "05");
    QByteArray recebido;
    QObject::connect(&painel, &QTcpServer::newConnection, [&] {
        QTcpSocket* c = painel.nextPendingConnection();
        // TCP may deliver the call in several pieces, so they are appended and the check further
        // down waits for the whole.
        QObject::connect(c, &QTcpSocket::readyRead, [c, &recebido] { recebido += c->readAll(); });
    });

    TClassificaRisco janela;
    janela.ListaPac->setCurrentCell(2, 0);
    janela.PegaPaciente(2);
    DadosAtendimento()->CPS1->cancel();
    janela.w_NomePaciente->setText(QString::fromUtf8("CONCEIÇÃO"));
    janela.FrProntuarios1->Paciente->click();
    // The window does not wait for the panel; the button rests for a while.
    EXPECT_FALSE(janela.FrProntuarios1->Paciente->isEnabled());
    // The message is "CR*", the value 05 from the settings and the name, with Ç and Ã as the
    // single bytes C7 and C3; UTF-8 would take two bytes for each. The letter O is no hex digit,
    // so it ends the escape.
    QTRY_COMPARE_WITH_TIMEOUT(recebido, QByteArray("CR*05CONCEI\xC7\xC3O"), 3000);

    // Nobody listening: one warning, and the window goes on.
    Arquivos::IniConfig->writeString("chamador", "porta", QString::number(tav::nettest::freePort()));
    // click() does nothing on a disabled button, so the second call has to wait until the button
    // is back.
    QTRY_VERIFY_WITH_TIMEOUT(janela.FrProntuarios1->Paciente->isEnabled(), 3000);
    mensagens.expect(ui::MsgKind::Warning, "Painel de Chamada Ocupado. tentar\rNovamente em instantes");
    janela.FrProntuarios1->Paciente->click();
    // Keeps the event loop running so that the failed connection is reported, and so that a second
    // warning would have time to appear.
    QTest::qWait(500);
    mensagens.verifyDone();
    // The settings object belongs to Arquivos and not to this case, so the value is not left
    // behind in it.
    Arquivos::IniUsuario->writeString("main", "consultorio", "");
}

}  // namespace
