// The nutrition prescription of the inpatient record: the estimated height,
// body-mass index and target weight in metres and kilograms, the
// prescription filed under the evolution chosen, one per evolution, and the
// copy of the evolution before it landing on the chosen one; its printed
// sheet, and the nutrition plan of the attendance.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTemporaryDir>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <cmath>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/PaginaNutricao.h"
#include "inpatient_record/ProntuarioExtras.h"
#include "nursing/RelPrescNutri.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_PlanoTerapeutico.h"

using tav::test::ScriptedMessages;
using tav::test::s;

// Expected heights are written as sums of their terms, so a wrong result can be traced to the
// base, the age part or the knee part. A woman of 65 has the age term 0.24 × 65 = 15.6, which
// gives 84.88 - 15.6 + 91.5 = 160.78. The same knee height of 50 runs through the rows, so sex and
// age alone choose the line.
TEST(RegrasNutricao, AlturaEstimadaPelaAlturaDoJoelho)
{
    const struct {
        const char* sexo;
        int idade;
        double kh;
        // Empty when no height can be worked out. The function has to answer "none" here and not
        // 0, since 0 would pass as a height in the body-mass formula.
        std::optional<double> altura;
    } casos[] = {
        {"F", 70, 50, 84.88 - 16.8 + 91.5},   // 159.58
        {"M", 40, 50, 109.2 + 51.875},        // 161.075
        {"F", 40, 50, 91.5 + 72.803},         // 164.303
        {"M", 70, 50, 64.19 - 2.8 + 104.0},   // 165.39
        {"F", 65, 50, 84.88 - 15.6 + 91.5},   // 65 takes the elderly line
        {"F", 0, 50, std::nullopt},           // no birth date
        {"", 40, 50, std::nullopt},           // no sex
    };
    for (const auto& c : casos) {
        const std::optional<double> a = nutricao::AlturaEstimada(QLatin1String(c.sexo), c.idade, c.kh);
        // Fatal on purpose: the next step dereferences both optionals, and reading an empty one is
        // undefined behaviour.
        ASSERT_EQ(a.has_value(), c.altura.has_value()) << c.sexo << c.idade;
        if (a) {
            // The sums of decimal fractions are not exact in binary, so the heights are compared
            // within a tiny margin.
            EXPECT_NEAR(*a, *c.altura, 1e-9) << c.sexo << c.idade;
        }
    }
}

TEST(RegrasNutricao, FatoresImcEPesoEmMetrosEQuilos)
{
    // The rows for "E" pin the age limit: 65 still takes 22 and 66 takes 24. This differs from the
    // height formula above, where 65 already counts as elderly. For "D" and "O" the rows only pin
    // one age on each side, not the year in which the factor changes.
    const struct {
        const char* estado;
        int idade;
        std::optional<double> fator;
    } fatores[] = {{"E", 65, 22}, {"E", 66, 24}, {"D", 40, 18.5}, {"D", 70, 22}, {"O", 30, 25}, {"O", 80, 27}, {"X", 40, std::nullopt}};
    // Whole optionals are compared, so the unknown state "X" must give an empty factor, not a
    // default number.
    for (const auto& f : fatores) EXPECT_EQ(nutricao::FatorPeso(QLatin1String(f.estado), f.idade), f.fator) << f.estado << f.idade;
    // 70 kg at 175 cm: 70 / 1.75² = 22.857; 80 kg at 160 cm: 80 / 2.56 = 31.25.
    EXPECT_NEAR(nutricao::Imc(70, 175), 22.857142857, 1e-6);
    EXPECT_DOUBLE_EQ(nutricao::Imc(80, 160), 31.25);
    // A height of zero gives an index of 0, where a plain division would give infinity.
    EXPECT_DOUBLE_EQ(nutricao::Imc(80, 0), 0);
    // Factor 22 at 150 cm: 22 × 2.25 = 49.5 kg (not 22 × 22500).
    EXPECT_DOUBLE_EQ(nutricao::PesoAlvo(22, 150), 49.5);
    // The height goes in as centimetres and is turned into metres before squaring: 159.58 cm is
    // 1.5958 m, its square 2.54658, and 24 times that is about 61.118 kg.
    EXPECT_NEAR(nutricao::PesoAlvo(24, 159.58), 24 * 1.5958 * 1.5958, 1e-9);
}

namespace {

// Opens the inpatient window as user 7 on attendance 1, showing the nutrition page, with two
// evolutions already stored. Tests choose one with escolhe, act through faz, and then compare the
// page's dataset with what prescricoes and valorGravado read from the tables.
class PaginaNutricao : public AtendimentoFixture {
protected:
    // The order matters: the user and access rows come first, because CarregaAcessos reads the
    // rights of user 7, and the session and rights must be in place before the window is built and
    // the page opened.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("PaginaNutricao"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES "
                    "(9001, 7, 'Evolucao de Nutricao', 'S', 'S', 'S', 'S')");
            // One bound moment fills both columns, since :P0 is used twice. It lies before both
            // evolutions created below.
            executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P0 WHERE CODIGOCPS = 1", {QDateTime(QDate(2026, 3, 9), QTime(10, 0))});
        });
        // Created before the window and released after it in TearDown, so messages raised while
        // the window is built or destroyed still meet the script.
        mensagens = std::make_unique<ScriptedMessages>();
        // A woman of 70.
        executa("UPDATE PACIENTE SET SEXO = 'F', NASC = :P0 WHERE CODIGOPAC = (SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)",
                {QDateTime(QDate::currentDate().addYears(-70).addDays(-10), QTime(0, 0))});
        // The two evolutions are a day apart and their keys come from a rising generator, so key
        // order and time order agree. Two are needed to tell "the one chosen" from "the newest"
        // and to have one before the other for the copy.
        antiga = evolucao(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        nova = evolucao(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
        Sessao().UsuarioEmUso = QStringLiteral("7");
        CarregaAcessos(7);
        janela = std::make_unique<TCad_Enfermagem>();
        // The field's handlers are called by hand, in the order that typing a number and then
        // leaving the field would reach them.
        janela->w_Paciente()->setText(QStringLiteral("1"));
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        {
            // Keeps the tab control silent while the page is switched, so the explicit
            // PageControl1Change call below is the one that opens the page. The inner scope ends
            // the blocking before that call.
            const QSignalBlocker b(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabNutricao"));
        }
        janela->PageControl1Change();
        // Borrowed from the window; TearDown destroys the window, so nothing may use n after that.
        n = janela->Nutricao;
        n->PageControl3->setCurrentWidget(n->TabSheet11);
    }
    // Undoes SetUp backwards. The window goes before the scripted messages and before the base
    // fixture's own tear-down, and the session user is cleared so that the next test does not
    // start logged in as 7.
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    int evolucao(const QDateTime& quando)
    {
        // The key is drawn before the insert, so it can be returned without searching for the row.
        // RDB$DATABASE holds exactly one row, which makes the SELECT yield one value.
        const int chave = valor("SELECT GEN_ID(GEN_EVOLUCAO, 1) FROM RDB$DATABASE").toInt();
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1, IMPRESSO) VALUES (:P0, 1, '3', :P1, 'dieta', 7, 'N')",
                {chave, quando});
        return chave;
    }
    // A failed ASSERT in a helper leaves only the helper: the test is marked as failed but carries
    // on with the row that was current before.
    void escolhe(int chave) { ASSERT_TRUE(janela->Evolucao->locate(QStringLiteral("EVOLUCAO"), {chave})); }
    // Runs the action under the application's guard, so that a refusal reaches the scripted
    // messages instead of ending the test as an exception.
    template <class F>
    void faz(F acao) { ui::runGuarded(acao); }
    // Counts rows in the table itself, not in the page's dataset, so a record still being edited
    // is not taken for a saved one.
    int prescricoes(int evolucao) { return valorGravado(QStringLiteral("SELECT COUNT(*) FROM NUTRICAO WHERE EVOLUCAO = %1").arg(evolucao)).toInt(); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    TNutricaoProntuario* n = nullptr;
    int antiga = 0, nova = 0;
};

}  // namespace

TEST_F(PaginaNutricao, IncluidaNaEvolucaoEscolhidaComFormulaEUmaPorEvolucao)
{
    // The older evolution is chosen: the prescription is filed under it, not under the newest.
    escolhe(antiga);
    faz([&] { n->incluir3Click(); });
    // Fatal, because the values written below need a record in insertion. The transcript is
    // printed to show which message stopped it.
    ASSERT_EQ(n->Pnutricao->state(), db::State::Insert) << s(mensagens->transcript());
    // Age and sex are filled from the patient without being typed. The birth date lies 70 years
    // and 10 days back from today, so the age is 70 on whatever day the test runs.
    EXPECT_EQ(regra::inteiro(n->Pnutricao, "Idade"), 70);
    EXPECT_EQ(s(regra::tx(n->Pnutricao, "Sexo")), "F");
    // Without a nutritional state the formula refuses.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Favor informar o Estado Nutricional do Paciente."));
    faz([&] { n->spCalcFormulaPacienteClick(); });
    mensagens->verifyDone();
    // With the state "E" and an age of 70, above the limit of 65, the weight factor is 24.
    regra::poe(n->Pnutricao, "ESTADO_NUTRICIONAL", QStringLiteral("E"));
    regra::poe(n->Pnutricao, "KH", 50);
    regra::poe(n->Pnutricao, "PESO", 60);
    // 84.88 - 0.24 × 70 + 1.83 × 50 = 159.58 cm; 60 kg / 1.5958² = 23.56; target 24 × 1.5958² = 61.118 kg,
    // shown beside the weight measured, which stays. Run again: the same.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        faz([&] { n->spCalcFormulaPacienteClick(); });
        EXPECT_NEAR(regra::num(n->Pnutricao, "ALTURA_EST"), 159.58, 1e-9);
        // The quotient is 23.56103, so a margin of 1e-9 around 23.56 also shows that the index is
        // rounded to two decimals.
        EXPECT_NEAR(regra::num(n->Pnutricao, "IMC"), 23.56, 1e-9);
        // If the target weight were written over the measured one, the second round would start
        // from 61.118 kg and the index would move to 24.
        EXPECT_NEAR(regra::num(n->Pnutricao, "PESO"), 60, 1e-9);
        EXPECT_EQ(s(n->PesoAlvo->text()), "61,118");
    }
    faz([&] { n->Gravar3Click(); });
    ASSERT_EQ(n->Pnutricao->state(), db::State::Browse) << s(mensagens->transcript());
    // Both evolutions are counted, as a prescription filed under the newest instead of the chosen
    // one would still give a total of one.
    EXPECT_EQ(prescricoes(antiga), 1);
    EXPECT_DOUBLE_EQ(valorGravado(QStringLiteral("SELECT PESO FROM NUTRICAO WHERE EVOLUCAO = %1").arg(antiga)).toDouble(), 60.0);
    EXPECT_EQ(prescricoes(nova), 0);
    // A second one on the same evolution is refused.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Já existe prescrição para esta evolução"));
    faz([&] { n->incluir3Click(); });
    mensagens->verifyDone();
    EXPECT_EQ(prescricoes(antiga), 1);
}

TEST_F(PaginaNutricao, CopiaDaEvolucaoAnteriorCaiNaEscolhida)
{
    // The source row is written by SQL, not through the page. The notes are filled only to prove
    // further down that they stay behind.
    executa("INSERT INTO NUTRICAO (SEQUENCIA, CODIGOCPS, DATA, EVOLUCAO, ESTADO_NUTRICIONAL, KH, ALTURA_EST, PESO, VIA, VET, OBS) "
            "VALUES (GEN_ID(GEN_NUTRICAO, 1), 1, CURRENT_TIMESTAMP, :P0, 'D', 50, 159.58, 47.1, 'SNE', '1800', 'só da anterior')",
            {antiga});
    escolhe(nova);
    faz([&] { n->CopiarPrescNutriClick(); });
    // The copy saves itself: the dataset is back in browse without Gravar3Click, and the row is
    // already in the table.
    ASSERT_EQ(n->Pnutricao->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(prescricoes(nova), 1);
    // The source keeps its row, so this is a copy and not a move.
    EXPECT_EQ(prescricoes(antiga), 1);
    EXPECT_EQ(regra::inteiro(n->Pnutricao, "EVOLUCAO"), nova);
    EXPECT_EQ(s(regra::tx(n->Pnutricao, "ESTADO_NUTRICIONAL")), "D");
    EXPECT_EQ(s(regra::tx(n->Pnutricao, "VIA")), "SNE");
    EXPECT_EQ(s(regra::tx(n->Pnutricao, "VET")), "1800");
    EXPECT_DOUBLE_EQ(regra::num(n->Pnutricao, "PESO"), 47.1);
    // The notes are not carried.
    EXPECT_TRUE(regra::tx(n->Pnutricao, "OBS").isEmpty());
    // The oldest evolution has none before it: nothing is copied anywhere.
    escolhe(antiga);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Não há evolução anterior para copiar."));
    faz([&] { n->CopiarPrescNutriClick(); });
    mensagens->verifyDone();
    EXPECT_EQ(prescricoes(antiga), 1);
    EXPECT_EQ(prescricoes(nova), 1);
}

// The sheet prints a label for the three known codes. An empty or unknown code prints nothing, so
// a stray code never shows up as text.
TEST(RegrasNutricao, EstadoNutricionalImpresso)
{
    const struct {
        const char *codigo, *texto;
    } casos[] = {{"E", "Risco Nutricional"}, {"D", "DESNUTRIDO"}, {"O", "OBESO"}, {"", ""}, {"X", ""}};
    for (const auto& c : casos) EXPECT_EQ(s(TRelPrescNutri::EstadoNutricional(QLatin1String(c.codigo))), c.texto) << c.codigo;
}

namespace {

// Whether some item of the sheet holds the text.
bool nutriImpresso(const report::TextCapture& c, const QString& texto)
{
    // The text may be part of an item, but it must lie within one item: a phrase split over two
    // items is not found.
    for (const report::CapturedItem& i : c.items)
        if (i.text.contains(texto)) return true;
    return false;
}

}  // namespace

TEST_F(PaginaNutricao, ImprimeAPrescricaoDaEvolucaoComOLeitoAbertoEAIdadeNaData)
{
    // Default-constructed, so it holds the locale in force, which is put back once the PDF is
    // written. The expected measures, such as "47,100", need the Brazilian decimal comma.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Born on 12/03/1956: 69 on the prescription's day (11/03/2026), though 70 today.
    executa("UPDATE PACIENTE SET NASC = '1956-03-12' WHERE CODIGOPAC = 1");
    // Two wards with one bed each, so that printing the wrong stay would show other names than
    // "UTI ADULTO,BOX 3".
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (771, 'UTI ADULTO', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (772, 771, 'BOX 3', 'S', 0, '1')");
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (773, 'ENFERMARIA', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (774, 773, 'LEITO 9', 'S', 0, '1')");
    // The ward bed the patient left, then the bed she lies in now.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, DATAFIM, LEITO, A_ALA) VALUES (7700, 1, '2026-03-09', '10:00', '2026-03-10', 774, 773)");
    // No DATAFIM: this open stay is the one the sheet must print, while the stay above ended on
    // 10/03.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7701, 1, '2026-03-10', '08:00', 772, 771)");
    executa("INSERT INTO NUTRICAO (SEQUENCIA, CODIGOCPS, DATA, EVOLUCAO, ESTADO_NUTRICIONAL, KH, ALTURA_EST, PESO, IMC, PA, DIETAPRESCR, VIA, "
            "INFUSAO, VTOTAL, VAZAO, ASPIRADO, ML_AGUA, VET, KCAL, OBS) VALUES (GEN_ID(GEN_NUTRICAO, 1), 1, '2026-03-11 09:30', :P0, 'D', 50, "
            "159.58, 47.1, 18.5, 31.25, 'DIETA PASTOSA HIPOSSODICA', 'SNE', 'CONTINUA', '1200', '50', '200', '20', '1800', '25', "
            "'AVALIAR ACEITACAO')",
            {antiga});
    executa("UPDATE EVOLUCAOENF SET CONTEUDO = 'ACEITACAO PARCIAL, SEM DISTENSAO' WHERE EVOLUCAO = :P0", {antiga});
    escolhe(antiga);
    // Choosing the evolution must already have brought its prescription into the page's dataset,
    // because printing starts from there.
    ASSERT_FALSE(n->Pnutricao->isEmpty());
    report::Document impresso;
    // Takes the document instead of showing it. The lambda writes to a local variable, so printing
    // has to happen within this test.
    n->mostra = [&](const report::Document& d) { impresso = d; };
    faz([&] { n->BitBtn9Click(); });
    mensagens->verifyDone();
    const report::TextCapture c = report::captureText(impresso);
    // The sheet renders (TAV_GUARDA_JANELAS keeps a copy to look at).
    QTemporaryDir pasta;
    const QString pdf = qEnvironmentVariableIsSet("TAV_GUARDA_JANELAS")
                            ? qEnvironmentVariable("TAV_GUARDA_JANELAS") + QStringLiteral("/prescricao_nutricao.pdf")
                            : pasta.filePath(QStringLiteral("prescricao_nutricao.pdf"));
    EXPECT_TRUE(report::exportPdf(impresso, pdf));
    // Overlapping or cut text is reported item by item, so one run lists the layout problems
    // together with the words they hit.
    for (const report::Overprint& o : report::overprints(impresso)) ADD_FAILURE() << "sobrepostos: " << s(o.first) << " / " << s(o.second);
    for (const report::CutText& t : report::cutTexts(impresso)) ADD_FAILURE() << "cortado: " << s(t.text);
    QLocale::setDefault(anterior);
    ASSERT_EQ(c.pageCount, 1) << s(c.toString());
    for (const char* t : {"Prescrição Dietética da Terapia Nutricional", "MARIA", "PLANO SAUDE", "UTI ADULTO,BOX 3", "DESNUTRIDO",
                          "DIETA PASTOSA HIPOSSODICA", "SNE", "CONTINUA", "1200 ml", "50 ml", "AVALIAR ACEITACAO", "SEM DISTENSAO", "RelPrescNutri",
                          // The measures in their formats.
                          "47,100", "159,580", "50,000", "18,500", "31,25",
                          "Se o volume aspirado > 200 ml  ( 75% do volume da útima etapa), suspender administração da dieta e manter sonda sob aspiração.",
                          "5. Lavar a sonda com 20 ml de água filtrada e fervida ao final de cada etapa."})
        EXPECT_TRUE(nutriImpresso(c, QString::fromUtf8(t))) << t << "\n" << s(c.toString());
    EXPECT_TRUE(c.contains(QStringLiteral("69"))) << s(c.toString());
    EXPECT_FALSE(nutriImpresso(c, QStringLiteral("LEITO 9")));
    EXPECT_TRUE(c.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))) << s(c.toString());

    // Discharged from the bed: the bed line is empty.
    executa("UPDATE INTER4 SET DATAFIM = '2026-03-12' WHERE INTER4NO = 7701");
    // Both stays now have an end date, so no bed is open and the text is empty, not the last bed
    // used.
    EXPECT_EQ(s(TRelPrescNutri::LeitoAberto(1)), "");
}

TEST_F(PaginaNutricao, PlanoTerapeuticoMostraAAdmissaoEGravaOPlanoDeNutricao)
{
    // The diagnostic plan is filled as well, so its group is hidden by choice and not for lack of
    // text.
    executa("INSERT INTO ADMISSAOMEDICA (INDICE, CODIGOCPS, DATA, PLANODIAG, PLANOTERAP) VALUES (1, 1, CURRENT_TIMESTAMP, "
            "'Pneumonia comunitaria', 'Suporte nutricional enteral')");
    // Stored beforehand to check that saving the nutrition plan leaves this neighbouring column of
    // the same row as it was.
    executa("UPDATE CPS1 SET PLANOFISIO = 'Fisio respiratoria' WHERE CODIGOCPS = 1");
    // Signals are not blocked here: the tab change itself has to open the plan's dataset, which
    // the ASSERT below relies on.
    n->PageControl3->setCurrentWidget(n->TabSheet23);
    TPlanoTerapeutico* plano = n->PlanoNutricao;
    ASSERT_TRUE(plano->Planos->active()) << s(mensagens->transcript());
    EXPECT_EQ(s(plano->form->PlanoTerap->toPlainText()), "Suporte nutricional enteral");
    EXPECT_TRUE(plano->form->PlanoTerap->isReadOnlyByControl());
    // Only the nutritionist's plan beside the admission's therapeutic plan.
    EXPECT_TRUE(plano->form->GroupPlanoFisio->isHidden());
    EXPECT_TRUE(plano->form->GroupPlanoDiag->isHidden());
    // isHidden tells whether the widget itself was hidden, so it can be checked although the test
    // never puts the window on screen.
    EXPECT_FALSE(plano->form->GroupPlanoNutricao->isHidden());
    EXPECT_FALSE(plano->form->PlanoNutricao->isReadOnlyByControl());
    faz([&] {
        plano->Planos->edit();
        regra::poe(plano->Planos, "PLANONUTRICAO", QStringLiteral("Dieta enteral 1200 ml/dia"));
    });
    // Still in edit: the text is not saved yet, so the value found later can only come from
    // leaving the sub-page.
    ASSERT_EQ(plano->Planos->state(), db::State::Edit) << s(mensagens->transcript());
    // Leaving the sub-page saves what was written, and only that column.
    n->PageControl3->setCurrentWidget(n->TabSheet10);
    mensagens->verifyDone();
    EXPECT_FALSE(plano->Planos->active());
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT PLANONUTRICAO FROM CPS1 WHERE CODIGOCPS = 1")).toString()), "Dieta enteral 1200 ml/dia");
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT PLANOFISIO FROM CPS1 WHERE CODIGOCPS = 1")).toString()), "Fisio respiratoria");
}

TEST_F(PaginaNutricao, PlanoTerapeuticoRecusaQuemNaoPodeAlterarNutricao)
{
    // SetUp has already loaded the rights, so changing the table is not enough: they are loaded
    // again, and the sub-page is opened only afterwards.
    executa("UPDATE ACESSOSM SET ALTERAR = 'N' WHERE OPERADOR = 7");
    CarregaAcessos(7);
    n->PageControl3->setCurrentWidget(n->TabSheet23);
    TPlanoTerapeutico* plano = n->PlanoNutricao;
    EXPECT_TRUE(plano->form->PlanoNutricao->isReadOnlyByControl());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    // The refusal works at two levels: the control is read-only, and the dataset itself rejects
    // the edit when it is asked for directly.
    faz([&] { plano->Planos->edit(); });
    mensagens->verifyDone();
    EXPECT_EQ(plano->Planos->state(), db::State::Browse);
}
