// The nursing consultation frame: the questionnaire's questions made once
// per attendance in its order, each consultation's answers kept against
// their own consultation when two are made at once, and the standard
// answers of a question.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <memory>

#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "clinical_documents/ReceitaComum.h"
#include "nursing/ConsultaEnf.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Drives the nursing consultation frame against the test database: an attendance is opened through
// abreAtendimento or the map callback, and the tests then compare what the frame's datasets show
// with what CONSULTAENF and CONSULTAENF2 hold. The frame's publico chooses the questionnaire, so
// it has to be set before an attendance is opened. User 5 is put in the shared session for each
// test and cleared again afterwards. The print tests catch the sheet through
// receita::setMostrador, a hook they must empty before their local variables go.
class ConsultaEnfTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("5");
    }
    void TearDown() override
    {
        // The session outlives the test, so a user left in it would still be in use when the next
        // test starts.
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Sets publico before the caller can open an attendance, because the questions are made at
    // that moment. The default questionnaire has three questions, "CONSULTA PRE-ANESTESICA" has
    // one.
    static std::unique_ptr<TConsultaEnf> frame(const char* publico = "CONSULTA ENFERMAGEM")
    {
        auto f = std::make_unique<TConsultaEnf>();
        f->publico = QLatin1String(publico);
        return f;
    }
    // Reads the stored questions with a query of its own rather than from the frame's dataset, so
    // a test sees what was written for exactly that consultation. INDICE2 gives the
    // questionnaire's order, and a consultation without questions gives an empty list.
    QStringList perguntas(const QVariant& consulta)
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT PERGUNTA FROM CONSULTAENF2 WHERE IND_CONSENF = :C ORDER BY INDICE2"));
        q.setParam(QStringLiteral("C"), consulta);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) r << q.field(0)->asString().trimmed();
        return r;
    }
};

TEST_F(ConsultaEnfTest, AnAttendanceWithoutConsultationGetsOneWithTheQuestionsInOrder)
{
    auto f = frame();
    double pac = 1;
    // Takes the place of the bed map: the attendance is the returned number, the patient comes
    // back through the reference.
    f->escolheNoMapa = [&pac](double& p) {
        p = pac;
        return 1.0;
    };
    f->SpeedButton1Click();
    ASSERT_EQ(f->ConsultaEnf->recordCount(), 1);
    const QVariant consulta = f->ConsultaEnf->fieldByName("INDICE")->value();
    EXPECT_EQ(perguntas(consulta), (QStringList{"QUEIXA PRINCIPAL", "ALERGIAS", "ESTADO GERAL"}));
    EXPECT_EQ(f->ConsultaEnf2->recordCount(), 3);
    // The 5 is the user SetUp put in the session.
    EXPECT_EQ(valorGravado("SELECT USER1 FROM CONSULTAENF").toInt(), 5);
    EXPECT_EQ(valorGravado("SELECT COD_PAC FROM CONSULTAENF").toInt(), 1);
    EXPECT_FALSE(f->NomePaciente->text().isEmpty());
    // Chosen again: shown, nothing made.
    f->SpeedButton1Click();
    // The counts carry no filter, so a second consultation made for any attendance would show here
    // too.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CONSULTAENF").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CONSULTAENF2").toInt(), 3);
    // A questionnaire without rows gives a consultation without questions.
    auto vazio = frame("NENHUM QUESTIONARIO");
    // Opens attendance 2 of patient 1 directly, without the map callback. The consultation is
    // still made when publico matches no questionnaire.
    vazio->abreAtendimento(2, 1);
    EXPECT_EQ(vazio->ConsultaEnf->recordCount(), 1);
    EXPECT_EQ(vazio->ConsultaEnf2->recordCount(), 0);
}

TEST_F(ConsultaEnfTest, TwoConsultationsMadeAtOnceKeepTheirOwnAnswers)
{
    auto a = frame();
    // The second frame uses another questionnaire, so questions hung on the wrong consultation
    // would show both in number (3 against 1) and in name.
    auto b = frame("CONSULTA PRE-ANESTESICA");
    a->abreAtendimento(1, 1);
    b->abreAtendimento(2, 1);
    const QVariant ca = a->ConsultaEnf->fieldByName("INDICE")->value();
    const QVariant cb = b->ConsultaEnf->fieldByName("INDICE")->value();
    EXPECT_NE(ca, cb);
    EXPECT_EQ(perguntas(ca).size(), 3);
    EXPECT_EQ(perguntas(cb), QStringList{"JEJUM"});
    // An answer typed into each frame.
    a->ConsultaEnf2->first();
    a->ConsultaEnf2->edit();
    a->ConsultaEnf2->fieldByName("RESPOSTA")->setValue(QStringLiteral("FEBRE"));
    b->ConsultaEnf2->first();
    b->ConsultaEnf2->edit();
    b->ConsultaEnf2->fieldByName("RESPOSTA")->setValue(QStringLiteral("SIM"));
    // The posts come in the opposite order to the edits, with both edits open at once. An answer
    // tied to the latest consultation instead of the frame's own would end up under the wrong key.
    b->ConsultaEnf2->post();
    a->ConsultaEnf2->post();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT RESPOSTA FROM CONSULTAENF2 WHERE IND_CONSENF = %1 AND PERGUNTA = 'QUEIXA PRINCIPAL'")
                                 .arg(ca.toInt()))
                    .toString()),
              "FEBRE");
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT RESPOSTA FROM CONSULTAENF2 WHERE IND_CONSENF = %1").arg(cb.toInt())).toString()), "SIM");
    // Another workstation's consultation drawn meanwhile does not take their questions.
    executa("INSERT INTO CONSULTAENF (COD_CPS, COD_PAC, DATA) VALUES (3, 1, CURRENT_TIMESTAMP)");
    // The row just inserted for attendance 3 has moved INDICE on, so this frame must use the key
    // of the consultation it made itself and not one reckoned from its earlier neighbours.
    auto c = frame();
    c->abreAtendimento(4, 1);
    const QVariant cc = c->ConsultaEnf->fieldByName("INDICE")->value();
    EXPECT_EQ(perguntas(cc).size(), 3);
    // Counts questions whose consultation does not exist; none may be left hanging.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CONSULTAENF2 WHERE IND_CONSENF NOT IN (SELECT INDICE FROM CONSULTAENF)").toInt(), 0);
}

TEST_F(ConsultaEnfTest, StandardAnswersComeFromTheNursingQuestionnaire)
{
    EXPECT_EQ(TConsultaEnf::CarregaRespostasPadrao(QStringLiteral("ESTADO GERAL")),
              (QStringList{"BOM", "REGULAR", "GRAVE", "MUITO GRAVE"}));
    // The other questionnaire's questions have no standard answers here; a quote is no trouble.
    EXPECT_TRUE(TConsultaEnf::CarregaRespostasPadrao(QStringLiteral("JEJUM")).isEmpty());
    // Were the question pasted into the SQL text, its quote would end the literal early and the
    // call would fail instead of giving an empty list.
    EXPECT_TRUE(TConsultaEnf::CarregaRespostasPadrao(QStringLiteral("D'AGUA")).isEmpty());
}

TEST_F(ConsultaEnfTest, DeletingAConsultationAsksFirstAndTakesItsQuestions)
{
    ScriptedMessages msgs;
    auto f = frame();
    f->abreAtendimento(1, 1);
    // The question and its answer are scripted before the click, since the click does not return
    // until it has been answered.
    msgs.expect(ui::MsgKind::Confirmation, "Gostaria realmente de excluir o registro?", ui::Answer::No);
    f->ExcluirClick();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CONSULTAENF2").toInt(), 3);
    msgs.expect(ui::MsgKind::Confirmation, "Gostaria realmente de excluir o registro?", ui::Answer::Yes);
    f->ExcluirClick();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CONSULTAENF").toInt(), 0);
    // The three questions must go with their consultation, or they would stay behind under a key
    // that no longer exists.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CONSULTAENF2").toInt(), 0);
}

TEST_F(ConsultaEnfTest, ThePrintListsTheAnsweredQuestionsOfEveryConsultationOnceAndTheirObservations)
{
    report::TextCapture folha;
    int mostradas = 0;
    // The hook keeps references to folha and mostradas. Each print replaces folha, so the checks
    // see the latest sheet only.
    receita::setMostrador([&](const report::Document& d, bool) {
        folha = report::captureText(d);
        ++mostradas;
    });
    auto f = frame();
    f->abreAtendimento(1, 1);
    const QVariant primeira = f->ConsultaEnf->fieldByName("INDICE")->value();
    // Unlike opening the attendance again, this makes a further consultation for it, and the
    // dataset then stands on the new one.
    f->IncluirClick();
    const QVariant segunda = f->ConsultaEnf->fieldByName("INDICE")->value();
    ASSERT_NE(primeira, segunda);
    const QString responde = QStringLiteral("UPDATE CONSULTAENF2 SET RESPOSTA = :P0 WHERE IND_CONSENF = :P1 AND PERGUNTA = :P2");
    // The answers go straight to the table while the frame's datasets are already open, so the
    // sheet can show them only if printing reads the stored rows.
    executa(responde, {QStringLiteral("Dor abdominal"), primeira, QStringLiteral("QUEIXA PRINCIPAL")});
    executa(responde, {QStringLiteral("Bom"), primeira, QStringLiteral("ESTADO GERAL")});
    // The same answer in the second consultation prints once.
    executa(responde, {QStringLiteral("Dor abdominal"), segunda, QStringLiteral("QUEIXA PRINCIPAL")});
    executa("UPDATE CONSULTAENF SET OBS = 'Paciente ansioso' WHERE INDICE = :P0", {primeira});
    f->Imprimir3Click();
    ASSERT_EQ(mostradas, 1);
    for (const char* t : {"Consulta de Enfermagem", "Cód. CPS", "Cód. Paciente", "Paciente", "QUEIXA PRINCIPAL", "Dor abdominal",
                          "ESTADO GERAL", "Bom", "Observações:", "Paciente ansioso", "RelConsultaEnf"})
        EXPECT_TRUE(folha.contains(QString::fromUtf8(t))) << t << "\n" << s(folha.toString());
    // Two stored rows hold this question and answer, one in each consultation, yet each text is
    // found once.
    EXPECT_EQ(folha.find(QStringLiteral("Dor abdominal")).size(), 1u);
    EXPECT_EQ(folha.find(QStringLiteral("QUEIXA PRINCIPAL")).size(), 1u);
    // A question left unanswered prints neither question nor answer.
    EXPECT_FALSE(folha.contains(QStringLiteral("ALERGIAS")));
    // The question comes before its answer.
    EXPECT_LT(folha.first(QStringLiteral("QUEIXA PRINCIPAL"))->y, folha.first(QStringLiteral("Dor abdominal"))->y);
    // Without observations, no observation band.
    executa("UPDATE CONSULTAENF SET OBS = NULL");
    f->Imprimir3Click();
    ASSERT_EQ(mostradas, 2);
    EXPECT_FALSE(folha.contains(QStringLiteral("Observações:")));
    EXPECT_TRUE(folha.contains(QStringLiteral("Bom")));
    // Emptied here because the hook refers to local variables that end with the test.
    receita::setMostrador({});
}

// An answer typed into the grid's cell and "Imprimir" clicked while the
// cell is still being typed, for two answers in turn: each answer is stored
// first and the sheet shows it.
TEST_F(ConsultaEnfTest, APrintTakesTheAnswerStillBeingTyped)
{
    namespace t = tav::test;
    Sessao().UsuarioEmUso = QStringLiteral("1");
    report::TextCapture folha;
    int mostradas = 0;
    receita::setMostrador([&](const report::Document& d, bool) {
        folha = report::captureText(d);
        ++mostradas;
    });
    auto f = frame();
    // The frame must be visible and active: this test works by clicks and keys on the widgets, not
    // by calling the handlers.
    ASSERT_TRUE(t::mostraAtiva(f.get()));
    f->abreAtendimento(1, 1);
    t::processa();
    auto* grade = f->findChild<ui::DBGrid*>(QStringLiteral("GradePerguntas"));
    ASSERT_NE(grade, nullptr);
    // The cases below use rows 0 and 1, so at least two questions are needed.
    ASSERT_GE(grade->model()->rowCount(), 2);
    const QVariant consulta = f->ConsultaEnf->fieldByName("INDICE")->value();
    const struct {
        int linha;
        const char* resposta;
    } casos[] = {{0, "Dor abdominal"}, {1, "Regular"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        const int coluna = grade->dataModel()->columnOfField(QStringLiteral("RESPOSTA"));
        t::clicaCelula(grade, c.linha, coluna, true);
        // Read after the click has moved the dataset to the clicked row; the stored answer is
        // looked up by this question further down.
        const QString pergunta = f->ConsultaEnf2->fieldByName("PERGUNTA")->asString().trimmed();
        t::digita(grade, QString::fromUtf8(c.resposta));
        const int antes = mostradas;
        // The real button is clicked while the cell is still open. Nothing in the test posts the
        // answer, so storing it is left to the frame.
        t::clica(f->findChild<QAbstractButton*>(QStringLiteral("Imprimir3")));
        // One click, one sheet: mostradas goes from 0 to 1 and then to 2.
        ASSERT_EQ(mostradas, antes + 1);
        EXPECT_TRUE(folha.contains(QString::fromUtf8(c.resposta))) << s(folha.toString());
        EXPECT_EQ(s(valor("SELECT RESPOSTA FROM CONSULTAENF2 WHERE IND_CONSENF = :P0 AND PERGUNTA = :P1", {consulta, pergunta}).toString()),
                  c.resposta);
    }
    receita::setMostrador({});
}

}  // namespace
