// The COVID-19 case notifications: a notification written, reopened,
// changed and deleted through the window's buttons; the refusals (an
// occupation the table lacks, an attendance without patient); the sheet's
// marks for a new and a filled notification; the numbers of two stations
// saving at once; a user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "sus/CoronaVirus.h"
#include "sus/FichaCovid.h"
#include "tests/support/Conduz.h"
#include "tests/support/Race.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "ui_CoronaVirus.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 of MARIA (the fixture's), user 7, and attendance 5 whose
// patient is missing.
class Corona : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S')");
        executa("UPDATE PACIENTE SET A_CPF = '12345678909', NACIONALIDADE = '010', COR = '3', MAE = 'JOANA', CIDADE = 'RECIFE' WHERE CODIGOPAC = 1");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA) VALUES (5, 999, 10, 3)");
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9903, 7, :P0, 'S', 'S', 'S', 'S')",
                {QStringLiteral("Ficha de Notificação Corona Vírus")});
        logaUsuario(7);
        Sessao().UsuarioEmUso = QStringLiteral("7");
        CarregaAcessos(7);
        mensagens = std::make_unique<ScriptedMessages>();
        w = std::make_unique<TCoronaVirus>();
        w->mostraImpressao = [this](const report::Document& doc) { impressos << report::captureText(doc).toString(); };
        ASSERT_TRUE(tav::test::mostraAtiva(w.get()));
    }
    void TearDown() override
    {
        w.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    Ui::TCoronaVirus& f() { return *w->form(); }
    QString gravado(const QString& sql) { return valorGravado(sql).toString().trimmed(); }
    void digitaEm(QWidget* e, const QString& texto)
    {
        tav::test::clica(e);
        tav::test::tecla(Qt::Key_End);
        for (int i = 0; i < 12; ++i) tav::test::tecla(Qt::Key_Backspace);
        tav::test::digita(e, texto);
    }
    void marca(QCheckBox* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        tav::test::processa();
    }
    // A new notification of attendance 1 with the occupation typed, saved by "Confirmar".
    void novaNotificacao()
    {
        tav::test::clica(f().Incluir);
        ASSERT_EQ(w->covid->state(), db::State::Insert);
        digitaEm(f().w_CodigoCPS, QStringLiteral("1"));
        digitaEm(f().w_CBO, QStringLiteral("225125"));
        tav::test::clica(f().Confirmar);
        ASSERT_EQ(w->covid->state(), db::State::Browse) << s(mensagens->transcript());
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCoronaVirus> w;
    QStringList impressos;
};

TEST_F(Corona, ANotificationIsWrittenChangedAndDeletedThroughTheButtons)
{
    novaNotificacao();
    const QString id = gravado(QStringLiteral("SELECT MAX(ID) FROM COVID"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(s(regra::tx(w->covid, "ID").trimmed()), s(id));
    EXPECT_EQ(s(f().w_Ficha->text()), s(id));
    // The patient of the attendance, shown, never typed.
    EXPECT_EQ(s(f().w_NomePaciente->text()), "MARIA");
    EXPECT_EQ(s(f().w_Pais->text()), "010-BRASIL");
    EXPECT_EQ(s(f().w_DescrCBO->text()), "MÉDICO CLÍNICO");
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT CODIGOCPS || '/' || CBO || '/' || FEBRE || CONDICAO9 || OUTROS || '/' || USER1 || '/' || "
                                       "COALESCE(PROFSAUDE, '-') || COALESCE(TIPOTESTE, '-') || COALESCE(CAST(USER2 AS VARCHAR(5)), '-') "
                                       "FROM COVID WHERE ID = ") + id)),
              "1/225125/NNN/7/---");

    // Changed: a symptom ticked and the health professional flag.
    f().PageControl2->setCurrentWidget(f().TabClinicos);
    tav::test::clica(f().Alterar);
    ASSERT_EQ(w->covid->state(), db::State::Edit);
    marca(f().w_FEBRE);
    f().PageControl2->setCurrentWidget(f().TabIdentificacao);
    QTest::mouseClick(f().w_ProfSaude_1, Qt::LeftButton, {}, QPoint(8, f().w_ProfSaude_1->height() / 2));
    tav::test::clica(f().Confirmar);
    EXPECT_EQ(w->covid->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT COALESCE(FEBRE, '-') || COALESCE(PROFSAUDE, '-') || '/' || COALESCE(CAST(USER2 AS VARCHAR(5)), '-') "
                                       "FROM COVID WHERE ID = ") + id)),
              "SS/7");

    // The audit box names both users by their codes.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela ultima alteração: 7 - DR. TESTE"));
    tav::test::clica(f().BotaoAuditoria);

    // The delete asks first; "Não" keeps it.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir"), ui::Answer::No);
    tav::test::clica(f().Excluir);
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM COVID")), QStringLiteral("1"));
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir"), ui::Answer::Yes);
    tav::test::clica(f().Excluir);
    mensagens->verifyDone();
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM COVID")), QStringLiteral("0"));
}

// The navigation runs in ascending number although the list shows the newest first.
TEST_F(Corona, TheButtonsWalkInAscendingNumber)
{
    for (int i = 0; i < 3; ++i) novaNotificacao();
    const int primeiro = gravado(QStringLiteral("SELECT MIN(ID) FROM COVID")).toInt();
    tav::test::clica(f().Button1);
    EXPECT_EQ(regra::inteiro(w->covid, "ID"), primeiro);
    tav::test::clica(f().Button3);
    EXPECT_EQ(regra::inteiro(w->covid, "ID"), primeiro + 1);
    tav::test::clica(f().Button4);
    EXPECT_EQ(regra::inteiro(w->covid, "ID"), primeiro + 2);
    tav::test::clica(f().Button2);
    EXPECT_EQ(regra::inteiro(w->covid, "ID"), primeiro + 1);
}

TEST_F(Corona, RefusalsLeaveNothingStored)
{
    tav::test::clica(f().Incluir);
    digitaEm(f().w_CodigoCPS, QStringLiteral("1"));
    // An occupation the table lacks, and a cleared one, keep the value before.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("CBO 999999 não encontrado"));
    digitaEm(f().w_CBO, QStringLiteral("999999"));
    tav::test::clica(f().w_Passaporte);
    EXPECT_TRUE(regra::tx(w->covid, "CBO").trimmed().isEmpty());
    digitaEm(f().w_CBO, QStringLiteral("225125"));
    tav::test::clica(f().w_Passaporte);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("CBO  não encontrado"));
    digitaEm(f().w_CBO, QString());
    tav::test::clica(f().w_Passaporte);
    EXPECT_EQ(s(regra::tx(w->covid, "CBO").trimmed()), "225125");
    // The box keeps what was refused for correction.
    digitaEm(f().w_CBO, QStringLiteral("223505"));
    tav::test::clica(f().w_Passaporte);
    EXPECT_EQ(s(regra::tx(w->covid, "CBO").trimmed()), "223505");

    // An attendance without its patient, and one that does not exist: never
    // stored (the list could not show them).
    const struct {
        const char* atendimento;
        const char* mensagem;
    } casos[] = {{"5", "O atendimento 5 não tem paciente cadastrado."}, {"777", "Atendimento 777 não encontrado."}};
    for (const auto& k : casos) {
        digitaEm(f().w_CodigoCPS, QLatin1String(k.atendimento));
        mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8(k.mensagem));
        tav::test::clica(f().Confirmar);
        EXPECT_EQ(w->covid->state(), db::State::Insert) << k.atendimento;
    }
    mensagens->verifyDone();
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM COVID")), QStringLiteral("0"));
}

// The bed map while browsing changes nothing; the attendance lookup puts a
// browsed notification into editing.
TEST_F(Corona, TheLookupsOfTheAttendance)
{
    novaNotificacao();
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA) VALUES (6, 1, 10, 3)");
    w->escolheNoMapa = [] { return qint64(6); };
    tav::test::clica(f().SpeedButton8);
    EXPECT_EQ(w->covid->state(), db::State::Browse);
    w->escolheAtendimento = [] { return qint64(6); };
    tav::test::clica(f().SB2);
    EXPECT_EQ(w->covid->state(), db::State::Edit);
    EXPECT_EQ(s(regra::tx(w->covid, "CODIGOCPS").trimmed()), "6");
    tav::test::clica(f().Confirmar);
    EXPECT_EQ(gravado(QStringLiteral("SELECT CODIGOCPS FROM COVID")), QStringLiteral("6"));
}

TEST(CoronaMarcas, EachCodedAnswerMarksItsOptionAndAnyOtherTheCatchAll)
{
    using namespace covid;
    const struct {
        int (*regra)(const QString&);
        const char* valor;
        int opcao;
    } casos[] = {
        {MarcaRaca, "B", 0},          {MarcaRaca, "1", 0},        {MarcaRaca, "N", 1},        {MarcaRaca, "2", 1},
        {MarcaRaca, "P", 2},          {MarcaRaca, "3", 2},        {MarcaRaca, "A", 3},        {MarcaRaca, "4", 3},
        {MarcaRaca, "I", 4},          {MarcaRaca, "5", 4},        {MarcaRaca, "9", 5},        {MarcaRaca, "", 5},
        {MarcaEstadoTeste, "1", 0},   {MarcaEstadoTeste, "3", 2}, {MarcaEstadoTeste, "4", 3}, {MarcaEstadoTeste, "", 3},
        {MarcaTipoTeste, "1", 0},     {MarcaTipoTeste, "5", 4},   {MarcaTipoTeste, "6", 5},   {MarcaTipoTeste, "", 5},
        {MarcaResultado, "N", 0},     {MarcaResultado, "P", 1},   {MarcaResultado, "I", 2},   {MarcaResultado, "", 2},
        {MarcaClassificacao, "1", 0}, {MarcaClassificacao, "5", 4}, {MarcaClassificacao, "6", 5}, {MarcaClassificacao, "", 5},
        {MarcaEvolucao, "1", 0},      {MarcaEvolucao, "6", 5},    {MarcaEvolucao, "7", 6},    {MarcaEvolucao, "", 6},
    };
    for (const auto& k : casos) EXPECT_EQ(k.regra(QString::fromLatin1(k.valor)), k.opcao) << k.valor << " " << k.opcao;
}

// The sheet of a new notification shows no symptom or condition, "Não" for
// both professional flags and the catch-all of every coded answer; a filled
// one its own marks.
TEST_F(Corona, TheSheetMarksNewAndFilledNotifications)
{
    novaNotificacao();
    tav::test::clica(f().Imprimir);
    ASSERT_EQ(impressos.size(), 1);
    const QString nova = impressos[0];
    for (const char* t : {"[X] Não", "[X] Exame não solicitado", "[X] Inconclusivo ou indeterminado", "[X] Quimioluninescência  - CLIA",
                          "[X] Confirmado por critério clínico", "[X] Cura", "[X] Feminino", "[X] Parda", "e-SUS Notifica - Modelo 25/08/2020",
                          "225125 MÉDICO CLÍNICO", "Ficha_Covid", "MARIA", "JOANA"})
        EXPECT_TRUE(nova.contains(QString::fromUtf8(t))) << t << "\n" << s(nova);
    for (const char* t : {"[X] Febre", "[X] Tosse", "[X] Diabetes", "[X] Positivo"}) EXPECT_FALSE(nova.contains(QString::fromUtf8(t))) << t;
    // The patient has a CPF and is Brazilian: "Tem CPF?" yes, "Estrangeiro" no.
    EXPECT_EQ(nova.count(QStringLiteral("[X] Sim")), 1) << s(nova);

    executa("UPDATE COVID SET FEBRE = 'S', TOSSE = 'S', CONDICAO5 = 'S', PROFSAUDE = 'S', ESTADOTESTE = '2', TIPOTESTE = '1', RESULTADO = 'P', "
            "CLASSIFICACAO = '3', EVOLUCAO = '6', OBSERVACAO = 'Contato domiciliar positivo', DATACOLETA = '2026-03-11'");
    executa("UPDATE PACIENTE SET NACIONALIDADE = NULL, A_CPF = NULL WHERE CODIGOPAC = 1");
    tav::test::clica(f().Imprimir);
    ASSERT_EQ(impressos.size(), 2);
    const QString cheia = impressos[1];
    for (const char* t : {"[X] Febre", "[X] Tosse", "[X] Diabetes", "[X] Coletado", "[X] RT - PCR", "[X] Positivo", "[X] Confirmado laboratórial",
                          "[X] Óbito", "11/03/2026", "Contato domiciliar positivo"})
        EXPECT_TRUE(cheia.contains(QString::fromUtf8(t))) << t << "\n" << s(cheia);
    for (const char* t : {"[X] Cura", "[X] Exame não solicitado", "[X] Dor de Cabeça"}) EXPECT_FALSE(cheia.contains(QString::fromUtf8(t))) << t;
    // No CPF ("Não"), a foreigner ("Sim"), a health professional ("Sim"), not of security ("Não").
    EXPECT_EQ(cheia.count(QStringLiteral("[X] Sim")), 2) << s(cheia);
    EXPECT_EQ(cheia.count(QStringLiteral("[X] Não")), 2) << s(cheia);
}

TEST_F(Corona, AUserWhoMayOnlyLookCannotIncludeChangeOrDelete)
{
    novaNotificacao();
    executa("UPDATE ACESSOSM SET INCLUIR = 'N', ALTERAR = 'N', EXCLUIR = 'N' WHERE ACESSO = 9903");
    CarregaAcessos(7);
    // The program's guard of the datasets a window opens, as at start-up.
    LigaDireitosDasJanelas();
    w = std::make_unique<TCoronaVirus>();
    ASSERT_TRUE(tav::test::mostraAtiva(w.get()));
    for (QPushButton* b : {f().Incluir, f().Alterar, f().Excluir}) EXPECT_FALSE(b->isEnabled()) << s(b->objectName());
    // Typing changes nothing; whatever enabled a control, the action asks for the right.
    digitaEm(f().w_Passaporte, QStringLiteral("AB123"));
    EXPECT_EQ(w->covid->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
    Q_EMIT f().Incluir->clicked();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Excluir"));
    Q_EMIT f().Excluir->clicked();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Alterar"));
    w->escolheAtendimento = [] { return qint64(1); };
    tav::test::clica(f().SB2);
    mensagens->verifyDone();
    EXPECT_EQ(w->covid->state(), db::State::Browse);
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(MAX(PASSAPORTE), '-') FROM COVID")), QStringLiteral("1/-"));
}

// Two stations saving notifications at once get numbers of their own.
TEST(CoronaCorrida, TwoStationsSavingGetDistinctNumbers)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        d.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (99901, 'CASO')"));
        d.executeImmediate(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA) VALUES (99901, 99901, 3)"));
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    constexpr int estacoes = 2;
    std::vector<int> numeros(estacoes);
    int total = 0;
    tav::test::race(
        arquivo, estacoes, 100, nullptr,
        [&](tav::test::RaceTurn& t) {
            std::unique_ptr<db::DataSet> ds(TCoronaVirus::criaNotificacoes(&t.db, &t.tr, nullptr));
            ds->open();
            ds->append();
            regra::poe(ds.get(), "CODIGOCPS", 99901);
            regra::poe(ds.get(), "USER1", 1);
            ds->post();
            numeros[static_cast<size_t>(t.station)] = regra::inteiro(ds.get(), "ID");
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            EXPECT_EQ(tav::test::raceWinners(o), estacoes) << s(o[0].text) << s(o[1].text);
            EXPECT_NE(numeros[0], numeros[1]);
            total += estacoes;
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM COVID"));
            q.open();
            EXPECT_EQ(q.field(0)->asInteger(), total);
        });
}

}  // namespace

// The remarks of the sheet: a short one in the box at the foot of the one
// page; a long one whole in a box that grows and goes to a second page,
// never cut at the box's edge.
TEST_F(Corona, TheSheetsRemarksAreNeverCut)
{
    novaNotificacao();
    const qint64 id = gravado(QStringLiteral("SELECT MAX(ID) FROM COVID")).toLongLong();
    QStringList palavras;
    for (int i = 0; i < 300; ++i) palavras << QStringLiteral("OBS%1").arg(i);
    const struct {
        QString observacao;
        int paginas;
    } casos[] = {{QStringLiteral("Contato domiciliar positivo"), 1}, {palavras.join(QLatin1Char(' ')), 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.paginas);
        executa("UPDATE COVID SET OBSERVACAO = :P0", {c.observacao});
        TFicha_Covid ficha;
        const report::Document doc = ficha.Documento(id);
        EXPECT_EQ(doc.pageCount(), c.paginas);
        EXPECT_TRUE(report::cutTexts(doc).empty());
        const report::TextCapture captura = report::captureText(doc);
        // Every word of the remarks, in its order, on the last page.
        const QString ultima = captura.texts(c.paginas).join(QLatin1Char(' '));
        EXPECT_TRUE(ultima.contains(c.observacao)) << s(ultima.left(300));
        EXPECT_TRUE(captura.texts(1).join(QLatin1Char(' ')).contains(QStringLiteral("Informações complementares e observações")));
    }
}
