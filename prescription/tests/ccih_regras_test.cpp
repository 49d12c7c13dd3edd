// The antimicrobial request form's rules: days and end of a slot, the
// estimated clearance, the checks before storing, who may change or delete
// a request, and the request prepared for a committee product.
#include <gtest/gtest.h>
#include <QtWidgets/QStyle>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include "tests/support/WindowChecks.h"
#include <QtCore/QSize>
#include <QtCore/QDateTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <QtCore/QDate>
#include <QtCore/QVariant>

#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "prescription/CCIHRegras.h"
#include "data/Sessao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "prescription/CCIH.h"
#include "prescription/Ficha_CCIH.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaComum.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"
#include <tuple>
#include "data/Acessos.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Checks the antimicrobial request at three levels: the plain rules in ccih called with bare
// values, the TCCIH window driven through its buttons and fields, and the text that TFicha_CCIH
// prints. The fixtures build on each other: CCIHBanco takes the base rows as they are, CCIHJanela
// adds a user, three requests and a print recorder, and CCIHImagens adds an images database. The
// session user and the loaded rights are shared by the whole program, so a test sets them before
// opening the window and they are reset afterwards. Scripted messages must be announced before the
// click or call that raises them, and verifyDone then confirms that they came.
TEST(CCIHFicha, DaysFromOneToFourteenGiveTheEnd)
{
    const QString recusa = QString::fromUtf8("Campo só pode ser preenchido com valores de 1 a 14 dias");
    // The rule receives the text as typed, so letters and an empty field get the same refusal as a
    // number out of range.
    for (const char* d : {"0", "15", "-1", "x", ""}) EXPECT_EQ(ccih::RecusaDias(QLatin1String(d)), recusa) << d;
    // Both limits are accepted, as are blanks around the number. An empty string is the rule's way
    // of saying yes.
    for (const char* d : {"1", "14", " 7 "}) EXPECT_TRUE(ccih::RecusaDias(QLatin1String(d)).isEmpty()) << d;
    // The first day counts as a day of treatment, so the end is start + days - 1: 1 March with 14
    // days ends on the 14th, and with 1 day on the same 1 March.
    EXPECT_EQ(ccih::FinalDoTratamento(QDate(2026, 3, 1), 14), QDate(2026, 3, 14));
    EXPECT_EQ(ccih::FinalDoTratamento(QDate(2026, 3, 1), 1), QDate(2026, 3, 1));
    // Without a start there is nothing to count from, and the result is an invalid date.
    EXPECT_FALSE(ccih::FinalDoTratamento(QDate(), 5).isValid());
}

TEST(CCIHFicha, ClearanceOfMenAndWomenAndZeroCreatinineRefused)
{
    // (140 - 60) x 70 / (72 x 1.2) = 64.81; x 0.85 = 55.09.
    EXPECT_DOUBLE_EQ(*ccih::ClearanceEstimado(60, 70, 1.2, QStringLiteral("M")).valor, 64.8);
    // The result is rounded to one decimal before it is returned, so 64.81 comes back as 64.8 and
    // 55.09 as 55.1.
    EXPECT_DOUBLE_EQ(*ccih::ClearanceEstimado(60, 70, 1.2, QStringLiteral("F")).valor, 55.1);
    // Creatinine is a divisor: zero has no result and a negative value would give a negative
    // clearance. Both must return no value together with a text to show.
    for (double c : {0.0, -1.0}) {
        const ccih::Clearance r = ccih::ClearanceEstimado(60, 70, c, QStringLiteral("M"));
        EXPECT_FALSE(r.valor.has_value()) << c;
        EXPECT_FALSE(r.recusa.isEmpty()) << c;
    }
}

TEST(CCIHFicha, RouteAlwaysNeededDatesOnlyWhereTheInstallationAsks)
{
    const QDate d(2026, 3, 1);
    // A slot is product code, route, start and end. Here only the route is missing, and the
    // refusal comes even with the dates not demanded.
    const QList<ccih::Slot> semVia{{QStringLiteral("101"), QString(), d, d}};
    EXPECT_EQ(ccih::RecusaConfirmacao(semVia, false), QStringLiteral("Informe a via para Continuar"));
    // The second slot is wholly empty and must not be asked for a route or dates. The first one
    // has a product and a route but no end.
    const QList<ccih::Slot> semFim{{QStringLiteral("101"), QStringLiteral("I.V."), d, QDate()}, {QString(), QString(), QDate(), QDate()}};
    EXPECT_TRUE(ccih::RecusaConfirmacao(semFim, false).isEmpty());
    // The same list passed with false just above, so the flag alone decides whether the missing
    // end matters.
    EXPECT_EQ(ccih::RecusaConfirmacao(semFim, true), QStringLiteral("Por favor informe a data inicio e final do tratamento"));
    // Both dates are filled, 1 to 7 March, and the empty second slot still does not count as
    // incomplete when dates are demanded.
    const QList<ccih::Slot> completo{{QStringLiteral("101"), QStringLiteral("I.V."), d, d.addDays(6)}, {QString(), QString(), QDate(), QDate()}};
    EXPECT_TRUE(ccih::RecusaConfirmacao(completo, true).isEmpty());
}

TEST(CCIHFicha, OthersRequestsOfThisPrescriptionAreGuardedEvenWhenTheirCreatorIsGone)
{
    // The request was created by user 5 under prescription 40. The calls below vary the current
    // user, the tab and the current prescription against these two numbers.
    const ccih::Pedido deAna{5, 40};
    const std::optional<QString> ana = QStringLiteral("ANA");
    // The text names the current user first and the creator second, with carriage returns between
    // the sentences. It is compared whole, so a change of wording or order shows here.
    const QString alterar = QString::fromUtf8("Atenção! Esse Registro não foi feito por você JOSE\rEsse Registro foi feito pelo usuário ANA\rImpossivel Alterar (3+)");
    // Own request, the opinion tab, an older prescription: allowed.
    EXPECT_TRUE(ccih::GuardaAlteracao(deAna, false, 5, QStringLiteral("ANA"), 40, ana, false).permite);
    // User 7 is not the creator and the prescription is the same, so the opinion tab flag is the
    // only thing that permits this change.
    EXPECT_TRUE(ccih::GuardaAlteracao(deAna, true, 7, QStringLiteral("JOSE"), 40, ana, false).permite);
    // The current prescription, 41, differs from the request's 40, which lifts the guard for a
    // user who is not the creator.
    EXPECT_TRUE(ccih::GuardaAlteracao(deAna, false, 7, QStringLiteral("JOSE"), 41, ana, false).permite);
    // None of the three exemptions holds: another user, not on the opinion tab, and the same
    // prescription 40.
    ccih::Guarda g = ccih::GuardaAlteracao(deAna, false, 7, QStringLiteral("JOSE"), 40, ana, false);
    EXPECT_FALSE(g.permite);
    EXPECT_EQ(g.mensagem, alterar);
    // The released user 17 goes on after the message, only under the switch.
    EXPECT_TRUE(ccih::GuardaAlteracao(deAna, false, 17, QStringLiteral("JOSE"), 40, ana, true).permite);
    // Without the switch user 17 is refused like user 7.
    EXPECT_FALSE(ccih::GuardaAlteracao(deAna, false, 17, QStringLiteral("JOSE"), 40, ana, false).permite);
    // A creator no longer registered does not open it to anyone.
    g = ccih::GuardaAlteracao(deAna, false, 7, QStringLiteral("JOSE"), 40, std::nullopt, false);
    EXPECT_FALSE(g.permite);
    // The creator's name cannot be given, but the refusal to change still carries a text.
    EXPECT_FALSE(g.mensagem.isEmpty());
    // Deleting: only the creator or on the opinion tab, whatever the prescription.
    EXPECT_TRUE(ccih::GuardaExclusao(deAna, false, 5, QStringLiteral("ANA"), ana).permite);
    EXPECT_TRUE(ccih::GuardaExclusao(deAna, true, 7, QStringLiteral("JOSE"), ana).permite);
    // The deletion guard takes no prescription, so the exemption that opens changes from a later
    // prescription has no counterpart here.
    g = ccih::GuardaExclusao(deAna, false, 7, QStringLiteral("JOSE"), ana);
    EXPECT_FALSE(g.permite);
    EXPECT_TRUE(g.mensagem.endsWith(QStringLiteral("Impossivel Excluir (13)")));
    g = ccih::GuardaExclusao(deAna, false, 7, QStringLiteral("JOSE"), std::nullopt);
    EXPECT_FALSE(g.permite);
    // With the creator gone, a refused deletion has an empty message, unlike a refused change. A
    // caller must decide by permite and not by whether there is a text.
    EXPECT_TRUE(g.mensagem.isEmpty());
}

// Adds nothing to the base fixture and gives these tests a name of their own. They count on rows
// the base brings, such as user 5 named ANA, attendance 1, patient 1 and physician 1.
class CCIHBanco : public AtendimentoFixture {};

TEST_F(CCIHBanco, ProductAndUserNamesAreReadWithTheCodeBound)
{
    db::Database& banco = *SGBD()->Fatura;
    db::Transaction& t = *SGBD()->TransFatura;
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (101, 'CEFTRIAXONA 1G')");
    // value_or turns a missing name into an empty string, so a failed lookup shows as a plain
    // mismatch and an empty optional is never dereferenced.
    EXPECT_EQ(ccih::NomeProduto(banco, t, QStringLiteral("101")).value_or(QString()), QStringLiteral("CEFTRIAXONA 1G"));
    EXPECT_FALSE(ccih::NomeProduto(banco, t, QStringLiteral("999")).has_value());
    // Typed text is never part of the statement.
    EXPECT_FALSE(ccih::NomeProduto(banco, t, QStringLiteral("101 OR 1=1")).has_value());
    EXPECT_EQ(ccih::NomeUsuario(banco, t, 5).value_or(QString()), QStringLiteral("ANA"));
    EXPECT_FALSE(ccih::NomeUsuario(banco, t, 999).has_value());

}

TEST_F(CCIHBanco, FormGivesTheEndFromTheDaysAndGuardsAnotherUsersRequest)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'JOSE', 'JOSE', 'S')");
    // USER1 = 5 and PRESCRICAO = 40 make this another user's request for the session set up below.
    // INICIO1 is filled because the end of the slot is derived from it.
    executa("INSERT INTO CCIH (INDICE, CPS, PRESCRICAO, ANTIMICROBIANO, USER1, INICIO1) VALUES (1, 1, 40, 'CEFTRIAXONA', 5, '2026-03-01')");
    // Rows inserted with a fixed key do not move the generator, so it is set to the highest key
    // used.
    executa("SET GENERATOR GEN_CCIH TO 1");
    // Every right is granted, so the refusal below comes from the guard on the creator and not
    // from a disabled button.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição Médica', 'S', 'S', 'S')");
    Sessao().UsuarioEmUso = QStringLiteral("7");
    // The rights are loaded from the table, so this must come after the row is inserted and for
    // the same user as the session's.
    CarregaAcessos(7);
    {
        // The inner block ends the life of the window and of the message script before the session
        // is reset below.
        ScriptedMessages mensagens;
        TCCIH ficha;
        ficha.abre(1, 40);
        ASSERT_FALSE(ficha.ccih->isEmpty());
        // Ana's request of this prescription: refused with her name.
        mensagens.expect(ui::MsgKind::Information, QString::fromUtf8("Esse Registro foi feito pelo usuário ANA"));
        ficha.findChild<QPushButton*>(QStringLiteral("Alterar"))->click();
        mensagens.verifyDone();
        // The refused click must not leave the data set in edit state, or the request could still
        // be altered through the fields.
        EXPECT_EQ(ficha.ccih->state(), db::State::Browse);
        // From another prescription it may be changed: 15 days refused, 14 end on 14/03.
        ficha.abre(1, 41);
        ficha.findChild<QPushButton*>(QStringLiteral("Alterar"))->click();
        ASSERT_EQ(ficha.ccih->state(), db::State::Edit);
        auto* dias = ficha.findChild<ui::DBEdit*>(QStringLiteral("w_Tempo1"));
        dias->setText(QStringLiteral("15"));
        mensagens.expect(ui::MsgKind::Warning, QString::fromUtf8("Campo só pode ser preenchido com valores de 1 a 14 dias"));
        // diasSaiu is called directly, as if the field had just been left; its argument is the
        // number of the slot. False reports the refusal.
        EXPECT_FALSE(ficha.diasSaiu(1));
        mensagens.verifyDone();
        dias->setText(QStringLiteral("14"));
        EXPECT_TRUE(ficha.diasSaiu(1));
        // The end is written to the record being edited, not yet stored: 1 March + 14 - 1 = 14
        // March.
        EXPECT_EQ(ficha.ccih->fieldByName(QStringLiteral("FINAL1"))->asDateTime().date(), QDate(2026, 3, 14));
        // Discards the edit so that the window closes with nothing pending.
        ficha.ccih->cancel();
    }
    // The session outlives the test; without this the next one would start with user 7.
    Sessao() = TSessao();
}

TEST(CCIHFicha, FirstStartNotBeforeTheDayOfAdmission)
{
    const QDateTime internado(QDate(2026, 3, 10), QTime(14, 30));
    const QString recusa = QString::fromUtf8("Inicio do tratamento não pode ser menor que inicio da internação!\rPaciente internado em : 10/03/2026");
    // Only the dates are compared, so 10 March passes although its midnight precedes the admission
    // at 14:30. The last two rows show that a missing start or a missing admission is not refused
    // by this rule.
    const struct {
        QDate inicio;
        QDateTime internacao;
        bool recusado;
    } casos[] = {
        {QDate(2026, 3, 9), internado, true},
        {QDate(2026, 3, 10), internado, false},   // the day itself, before the hour
        {QDate(2026, 3, 11), internado, false},
        {QDate(), internado, false},
        {QDate(2026, 3, 9), QDateTime(), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ccih::RecusaInicio(c.inicio, c.internacao), c.recusado ? recusa : QString()) << s(c.inicio.toString());
}

// Serves the window tests. The three requests belong to attendance 1 and prescription 40 and were
// created by user 7, who is also the session's user, so the guard on other people's requests stays
// out of the way.
class CCIHJanela : public AtendimentoFixture {
protected:
    // The rows come first, then the state that lives in the program and not in the database: the
    // print recorder and the session user. These two must be set for each case, since the copied
    // rows do not bring them.
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ccih_janela"), [this] {
            // MEDICO = 1 links the user to the physician whose council number is set next; a new
            // request reaches the number through this link.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (7, 'JOSE', 'JOSE', 'S', 1)");
            executa("UPDATE MEDICOS SET A_CREMEB = '5555' WHERE A_MEDICOS = 1");
            // A new request is expected to start with this diagnosis in CID1.
            executa("UPDATE CPS1 SET A_CID = 'J18' WHERE CODIGOCPS = 1");
            for (int i = 1; i <= 3; ++i)
                executa("INSERT INTO CCIH (INDICE, CPS, PRESCRICAO, ANTIMICROBIANO, DOSEDIARIA, USER1) VALUES (:P0, 1, 40, :P1, '1G', 7)",
                        {i, QStringLiteral("ANTIBIOTICO %1").arg(i)});
            // Keys 1 to 3 are taken, so the next request is offered number 4.
            executa("SET GENERATOR GEN_CCIH TO 3");
        });
        // A fatal failure inside the base setup only returns from that function, so it has to be
        // tested here before going on.
        if (HasFatalFailure()) return;
        // Replaces the output of documents by one letter for each: P when sent straight to the
        // printer, V when previewed. The lambda holds this fixture's address, so it must be
        // removed before the fixture goes.
        receita::setMostrador([this](const report::Document&, bool direto) { impressoes += direto ? 'P' : 'V'; });
        Sessao().UsuarioEmUso = QStringLiteral("7");
    }
    // Undoes the program-wide state set in SetUp before handing over to the base. A recorder left
    // in place would write to a fixture that no longer exists.
    void TearDown() override
    {
        Sessao() = TSessao();
        receita::setMostrador(nullptr);
        AtendimentoFixture::TearDown();
    }
    // Finds a button by its object name. A wrong name gives null, and the callers use the result
    // without testing it.
    static QPushButton* botao(TCCIH& f, const char* nome) { return f.findChild<QPushButton*>(QLatin1String(nome)); }
    // One letter per button in the order add, change, delete: "SNS" means that only changing is
    // disabled.
    static std::string estados(TCCIH& f)
    {
        std::string r;
        for (const char* b : {"Incluir", "Alterar", "Excluir"}) r += botao(f, b)->isEnabled() ? 'S' : 'N';
        return r;
    }
    // The outputs in the order they happened, so a test can check sequence as well as number.
    QString impressoes;
};

TEST_F(CCIHJanela, ButtonsFollowTheRightsRowAndNavigationGoesInTheOrderOfCreation)
{
    TCCIH ficha;
    // No rights row: nothing may be added, changed or deleted.
    ficha.abre(1, 40);
    EXPECT_EQ(estados(ficha), "NNN");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição Médica', 'S', 'N', 'S')");
    // The window works from the loaded rights, so the new row has no effect until they are loaded
    // again.
    CarregaAcessos(7);
    ficha.abre(1, 40);
    EXPECT_EQ(estados(ficha), "SNS");
    // The rights are not reloaded, and those in memory still deny changing. User 1 gets the three
    // buttons regardless of them.
    Sessao().UsuarioEmUso = QStringLiteral("1");
    ficha.abre(1, 40);
    EXPECT_EQ(estados(ficha), "SSS");

    // Newest first on opening; the buttons move oldest, older, newer, newest.
    const auto indice = [&ficha] { return ficha.ccih->fieldByName(QStringLiteral("INDICE"))->asInteger(); };
    EXPECT_EQ(indice(), 3);
    // Each step starts where the one before stopped: from 3 to 1, then 2, 3, 2, 3, 2 and 1.
    // Proximo goes towards the higher key although the newest request is the one shown on opening.
    const struct {
        const char* botao;
        int indice;
    } passos[] = {{"Primeiro", 1}, {"Proximo", 2}, {"Proximo", 3}, {"Anterior", 2}, {"Ultimo", 3}, {"Anterior", 2}, {"Anterior", 1}};
    for (const auto& p : passos) {
        botao(ficha, p.botao)->click();
        EXPECT_EQ(indice(), p.indice) << p.botao;
    }

    // The search by key shows that request alone; the key is bound, never joined.
    ScriptedMessages mensagens;
    mensagens.expectInput(QString::fromUtf8("Código"), QStringLiteral("2"));
    botao(ficha, "BuscaCodigo")->click();
    EXPECT_EQ(ficha.ccih->recordCount(), 1);
    EXPECT_EQ(indice(), 2);
    // As part of the statement this text would list all three requests; as a bound value it
    // matches no key and the result is empty.
    mensagens.expectInput(QString::fromUtf8("Código"), QStringLiteral("2 OR 1=1"));
    botao(ficha, "BuscaCodigo")->click();
    EXPECT_TRUE(ficha.ccih->isEmpty());
    mensagens.verifyDone();
    // Opening for the attendance lists all its requests again.
    ficha.abre(1, 40);
    EXPECT_EQ(ficha.ccih->recordCount(), 3);
}

TEST_F(CCIHJanela, NewRequestTakesTheAttendanceAndCouncilAndItsFirstStartIsChecked)
{
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição Médica', 'S', 'S', 'S')");
    CarregaAcessos(7);
    TCCIH ficha;
    ficha.abre(1, 41);
    ScriptedMessages mensagens;
    botao(ficha, "Incluir")->click();
    ASSERT_EQ(ficha.ccih->state(), db::State::Insert);
    db::DataSet* c = ficha.ccih;
    // The generator's next value is shown; another station takes it meanwhile, and the stored key is the next one.
    EXPECT_EQ(c->fieldByName(QStringLiteral("INDICE"))->asInteger(), 4);
    // Takes number 4 as another station would, so storing draws 5, the key the last check looks
    // for.
    executa("SET GENERATOR GEN_CCIH TO 4");
    EXPECT_EQ(c->fieldByName(QStringLiteral("CID1"))->asString().trimmed(), QStringLiteral("J18"));
    // Comes from user 7 through the linked physician 1.
    EXPECT_EQ(c->fieldByName(QStringLiteral("CRMCCIH"))->asString().trimmed(), QStringLiteral("5555"));
    EXPECT_EQ(c->fieldByName(QStringLiteral("PRESCRICAO"))->asInteger(), 41);
    // The estimated clearance, with a decimal comma: a woman of 60 years,
    // 70 kg, creatinine 1,2 → (140 - 60) × 70 / (72 × 1,2) × 0,85 = 55,09.
    executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {QDate::currentDate().addYears(-60)});
    ficha.findChild<QLineEdit*>(QStringLiteral("w_Peso"))->setText(QStringLiteral("70"));
    ficha.findChild<QLineEdit*>(QStringLiteral("w_Creatinina"))->setText(QStringLiteral("1,2"));
    ficha.calculaClearance();
    // The form shows the rounded value with a decimal comma, while the printed request uses a
    // point.
    EXPECT_EQ(s(ficha.findChild<QLabel*>(QStringLiteral("w_Resultado"))->text()), "55,1");
    // Fills the rest of the request so that the start date is the only thing left to refuse it.
    for (const char* campo : {"ANTIMICROBIANO", "DOSEDIARIA", "PROCEDIMENTO", "DIAGNOSTICO"})
        c->fieldByName(QLatin1String(campo))->setValue(QStringLiteral("X"));
    for (const char* campo : {"USOTERAPEUTICO", "USOPROFILATICO", "TIPOINFECCAO"}) c->fieldByName(QLatin1String(campo))->setValue(QStringLiteral("T"));
    // Admitted on 10/03/2026: a start the day before is refused, the day itself is not.
    c->fieldByName(QStringLiteral("INICIO1"))->setValue(QDate(2026, 3, 9));
    mensagens.expect(ui::MsgKind::Warning, QStringLiteral("Paciente internado em : 10/03/2026"));
    botao(ficha, "Confirmar")->click();
    mensagens.verifyDone();
    // A refused confirmation must keep the record in insert state, otherwise what was typed would
    // be lost.
    ASSERT_EQ(c->state(), db::State::Insert);
    // Typed and left, the refused start gives way to the one before.
    c->fieldByName(QStringLiteral("INICIO1"))->setValue(QDate(2026, 3, 12));
    auto* inicio = ficha.findChild<ui::DBEdit*>(QStringLiteral("w_Inicio1"));
    inicio->setText(QStringLiteral("08/03/2026"));
    // In Qt, setText does not emit textEdited. The signal is sent by hand so that the control
    // takes the text as typed by the user.
    Q_EMIT inicio->textEdited(inicio->text());
    mensagens.expect(ui::MsgKind::Warning, QStringLiteral("Paciente internado em : 10/03/2026"));
    EXPECT_FALSE(ficha.inicioSaiu());
    mensagens.verifyDone();
    // The refused 08/03 must not stay in the record; the field is back at the 12th, the value it
    // had before the typing.
    EXPECT_EQ(c->fieldByName(QStringLiteral("INICIO1"))->asDateTime().date(), QDate(2026, 3, 12));
    c->fieldByName(QStringLiteral("INICIO1"))->setValue(QDate(2026, 3, 10));
    botao(ficha, "Confirmar")->click();
    mensagens.verifyDone();
    // Key 5 and not the 4 shown at first, prescription 41 as given on opening, and the session's
    // user 7 as the creator.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CCIH WHERE INDICE = 5 AND PRESCRICAO = 41 AND CID1 = 'J18' AND USER1 = 7")).toInt(), 1);
}

// At 1366x768 the request's date and a long antimicrobial name show whole
// in their fields, and the labels of the form are not cut.
TEST_F(CCIHJanela, DateAndAntimicrobialNameShowWholeOnTheSmallestScreen)
{
    // Request 3 is the one the window opens on, so its date and name are the ones measured.
    executa("UPDATE CCIH SET DATA = :P0, ANTIMICROBIANO = 'PIPERACILINA SODICA + TAZOBACTAM SODICO 4,5 G PO LIOF' WHERE INDICE = 3",
            {QDateTime(QDate(2026, 12, 28), QTime(23, 58))});
    TCCIH ficha;
    ficha.abre(1, 40);
    // boundedTo only shrinks: a window already smaller than the screen keeps its size. The title
    // bar is taken off the available height.
    ficha.resize(ficha.size().boundedTo(QSize(tav::test::kTelaLargura, tav::test::kTelaAltura - tav::test::kBarraDeTitulo)));
    ficha.show();
    // Lets the layout settle; widths read before this would not be the final ones.
    QApplication::processEvents();
    EXPECT_EQ(s(tav::test::foraDaTela(&ficha)), "");
    // A line edit loses its frame and margins (about 4 px each side) to the text.
    for (const char* nome : {"w_Data", "w_Nome1"}) {
        auto* e = ficha.findChild<QLineEdit*>(QLatin1String(nome));
        ASSERT_NE(e, nullptr) << nome;
        // An empty field would pass the width check below without proving anything.
        ASSERT_FALSE(e->text().trimmed().isEmpty()) << nome;
        EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()) + 8, e->width()) << nome << ": " << s(e->text());
    }
    for (QLabel* l : ficha.findChildren<QLabel*>()) {
        // Labels that are not on display, such as those on a tab not selected, are left out.
        if (!l->isVisible() || l->text().isEmpty()) continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << s(l->objectName()) << ": " << s(l->text());
    }
    // The list of the attendance's requests shows the long name whole too.
    ficha.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    // The grid's page has only just become current and needs its layout done before the columns
    // are measured.
    QApplication::processEvents();
    auto* pedidos = ficha.findChild<QTableView*>(QStringLiteral("GridPedidos"));
    ASSERT_NE(pedidos, nullptr);
    const QString longo = QStringLiteral("PIPERACILINA SODICA + TAZOBACTAM SODICO 4,5 G PO LIOF");
    // Qt's item views keep the focus frame margin plus one pixel on each side of a cell's text,
    // hence twice that sum.
    const int margem = 2 * (pedidos->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pedidos) + 1);
    EXPECT_LE(pedidos->fontMetrics().horizontalAdvance(longo) + margem, pedidos->columnWidth(2));
    // The columns together must fit the visible width, so widening one for the long name cannot
    // push the others out of sight.
    EXPECT_LE(pedidos->horizontalHeader()->length(), pedidos->viewport()->width());
}

TEST_F(CCIHJanela, SignatureWritesTheRequestPdfAndOpensTheSignerOnIt)
{
    ScriptedMessages mensagens;
    QTemporaryDir pasta;
    // The PDF is written below this folder, which disappears with the test.
    parametro(QStringLiteral("pasta_prontuario"), pasta.path());
    abreAtendimento(1);
    TCCIH ficha;
    QStringList abertos;
    // Stands in for the opening of the signing page and records the name it is given.
    ficha.abrePaginaAssinatura = [&abertos](const QString& nome) { abertos << nome; };
    ficha.abre(1, 40);
    // Without a signer configured the button does nothing.
    botao(ficha, "AssinaturaAvancada")->click();
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(impressoes.isEmpty());
    // Set with the window already open and taken up at the next click, so the window need not be
    // opened again.
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente"));
    botao(ficha, "AssinaturaAvancada")->click();
    // The path is built from the attendance and the key: attendance 1 and request 3 give
    // prontuario_1/ccih_3.pdf.
    EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("prontuario_1/ccih_3.pdf"))));
    // Once the C++ escapes are resolved the name has one backslash in front, two before ccih_3,
    // and no extension.
    EXPECT_EQ(abertos, QStringList{QStringLiteral("\\prontuario_1\\\\ccih_3")});
    EXPECT_EQ(impressoes, QStringLiteral("V"));
    // Ticked "direct to printer": printed and previewed, no file of its own.
    ficha.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    botao(ficha, "Imprimir")->click();
    // The first V is left from the signature; the direct printing adds P and then V.
    EXPECT_EQ(impressoes, QStringLiteral("VPV"));
}

// The images tab with the images database: each request keeps its own.
class CCIHImagens : public CCIHJanela {
protected:
    // Gives the base fixture one more configuration line, naming a new images database file. The
    // closing line break keeps it apart from whatever follows.
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
};

TEST_F(CCIHImagens, TheImagesTabFollowsTheRequest)
{
    {
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME) VALUES (:N, :T, :NOME)"));
        // TIPO ties an image to its request as "ccih" followed by the key. Requests 3 and 2 get
        // one each, and request 1 stays without on purpose.
        for (const auto& [n, tipo, nome] : {std::tuple{1, "ccih3", "CULTURA"}, std::tuple{2, "ccih2", "RAIO X"}}) {
            q.setParam(QStringLiteral("N"), n);
            q.setParam(QStringLiteral("T"), QLatin1String(tipo));
            q.setParam(QStringLiteral("NOME"), QLatin1String(nome));
            q.execSQL();
        }
        // Commits so that the rows no longer depend on this transaction when the window reads
        // them.
        SGBD()->TransImagens->commit();
    }
    TCCIH ficha;
    ficha.abre(1, 40);
    auto* abas = ficha.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    abas->setCurrentWidget(ficha.findChild<QWidget*>(QStringLiteral("TabImagens")));
    // The pointer is kept while the window moves between requests, so the test relies on the same
    // data set being filled again and not replaced.
    db::DataSet* imagens = ficha.BancoImagens()->Imag;
    // Reads from the first row on every call, so it shows what the data set holds at that moment,
    // and leaves it positioned at the end.
    const auto nomes = [imagens] {
        QStringList r;
        for (imagens->first(); !imagens->eof(); imagens->next()) r << imagens->fieldByName(QStringLiteral("NOME"))->asString().trimmed();
        return r;
    };
    ASSERT_TRUE(imagens->active());
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("CULTURA")});
    EXPECT_EQ(s(ficha.BancoImagens()->tipo()), "ccih3");
    botao(ficha, "Anterior")->click();
    EXPECT_EQ(nomes(), QStringList{QStringLiteral("RAIO X")});
    botao(ficha, "Anterior")->click();
    // Request 1 has no images, so the list must be emptied and not keep the X-ray of request 2,
    // while the type still moves on to ccih1.
    EXPECT_TRUE(nomes().isEmpty());
    EXPECT_EQ(s(ficha.BancoImagens()->tipo()), "ccih1");
}

TEST(CCIHImpressao, InfectionSiteAndComorbidityTexts)
{
    EXPECT_EQ(fichaccih::Infeccao(QStringLiteral("B")), QStringLiteral("IVAS"));
    EXPECT_EQ(fichaccih::Infeccao(QStringLiteral("3")), QString::fromUtf8("INF. DO SÍTIO CIRRURGICO"));
    // An empty or unknown code gives an empty text and not an error.
    EXPECT_TRUE(fichaccih::Infeccao(QString()).isEmpty());
    EXPECT_TRUE(fichaccih::Infeccao(QStringLiteral("Z")).isEmpty());
    // The flags follow the order of the full list below. Each text brings its own comma and blank
    // except OUTROS, so a list without OUTROS ends in a separator, which the printout also shows.
    EXPECT_EQ(fichaccih::Comorbidades(true, false, false, false, true, false), QStringLiteral("DM, CORTICOIDES, "));
    EXPECT_EQ(fichaccih::Comorbidades(true, true, true, true, true, true), QStringLiteral("DM, HAS, QUIMOTERAPIA, IRENAL, CORTICOIDES, OUTROS"));
}

TEST_F(CCIHBanco, PrintOfARequestWithoutOpinionOrKindOfUse)
{
    // On paper, B in USOPROFILATICO becomes the infection site IVAS, and with S in USOTERAPEUTICO
    // the prophylactic box is the one ticked.
    executa("INSERT INTO CCIH (INDICE, CPS, ANTIMICROBIANO, DOSEDIARIA, USOTERAPEUTICO, USOPROFILATICO, DM, CORTICOIDE, PESO, CREATININA1, "
            "DATA, PROCEDIMENTO) VALUES (9, 1, 'CEFTRIAXONA', '2G', 'S', 'B', 'S', 'S', 70, 1.2, '2026-03-10', 'CIRURGIA')");
    // Exactly 60 years before the request's DATA. The age is counted on that day and not on
    // today's, so the printed clearance stays the same whenever the test runs.
    executa("UPDATE PACIENTE SET NASC = '1966-03-10' WHERE CODIGOPAC = 1");
    TFicha_CCIH ficha;
    // The key and the attendance must be set before Preview, which loads the request they point
    // to.
    ficha.Indice = 9;
    ficha.varcps = QStringLiteral("1");
    QString tudo;
    // Takes the document instead of showing it and joins the text of its elements, each closed by
    // a line break, so a search can also pin the end of an element.
    ficha.mostra = [&tudo](const report::Document& doc, bool) {
        for (const auto& pagina : doc.pages)
            for (const auto& e : pagina.elements) tudo += e.text + QLatin1Char('\n');
    };
    ficha.Preview();
    for (const char* t : {"FICHA DE SOLICITAÇÃO DE ANTIBIÓTICO DE USO RESERVADO", "Infecção: IVAS", "Cormobidades: DM, CORTICOIDES, ",
                          "(X) USO PROFILATICO", "Procedimento Cirurgia", "CEFTRIAXONA", "nº da Guia de Solicitação: 9", "REGISTRO: 1"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(t))) << t << "\n" << s(tudo);
    // MARIA, a woman of 60 on the request's day, 70 kg, creatinine 1.2.
    EXPECT_TRUE(tudo.contains(QStringLiteral("Clereance de Creatina (se houver): 55.1"))) << s(tudo);
}

TEST_F(CCIHBanco, PrintShowsTheCurrentBedTheDiagnosesAndTheRequestingPhysician)
{
    executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (1, 'UTI')");
    // A_GRUPO = 1 puts both beds in the ward UTI, which is printed in front of the bed's name.
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_GRUPO) VALUES (11, 'LEITO 1', 1)");
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_GRUPO) VALUES (12, 'LEITO 2', 1)");
    // A closed period and the open one: the bed the patient is in now prints.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, LEITO, DATAFIM, HORAFIM) VALUES (1, 1, 11, '2026-03-11', '10:00')");
    // No end date or time marks the period as open, so bed 12 prints as "UTI,LEITO 2" and the
    // closed stay in bed 11 is passed over.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, LEITO) VALUES (2, 1, 12)");
    executa("INSERT INTO CID (CID10, DESCR) VALUES ('J18', 'PNEUMONIA')");
    // This value is what makes the printout say "Gestante: Sim".
    executa("UPDATE CPS1 SET TIPOINTERNAOBSTR = '1' WHERE CODIGOCPS = 1");
    // MEDICORESP holds the code of a user, not of a physician: '5' leads to user 5, and from there
    // to physician 1 with his name and council number.
    executa("UPDATE USUARIOS SET MEDICO = 1 WHERE CODIGO = 5");
    executa("UPDATE MEDICOS SET A_CREMEB = '5555', TIPOCONSELHO = 'CRM' WHERE A_MEDICOS = 1");
    executa("INSERT INTO CCIH (INDICE, CPS, ANTIMICROBIANO, USOTERAPEUTICO, CID1, MEDICORESP, DATA) "
            "VALUES (9, 1, 'CEFTRIAXONA', 'T', 'J18', '5', '2026-03-10')");
    TFicha_CCIH ficha;
    ficha.Indice = 9;
    ficha.varcps = QStringLiteral("1");
    QString tudo;
    ficha.mostra = [&tudo](const report::Document& doc, bool) {
        for (const auto& pagina : doc.pages)
            for (const auto& e : pagina.elements) tudo += e.text + QLatin1Char('\n');
    };
    ficha.Preview();
    // The line break inside some texts requires the element to end there: the heading
    // "Justificativa" and the physician's name must stand with nothing after them.
    for (const char* t : {"Leito: UTI,LEITO 2", "CID: J18 - PNEUMONIA", "Gestante: Sim", "(X) USO TERAPÊUTICO", "Justificativa\n",
                          "DR. TESTE\n", "CRM nº 5555"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(t))) << t << "\n" << s(tudo);
}

}  // namespace
