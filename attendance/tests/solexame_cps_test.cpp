// The exam-kind print menu of the attendance window: the request sheet of
// the attendance's items of the kind chosen.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "attendance/Cad_CPSSolExame.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosConta.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Two results must be kept apart: an empty list means everyone, while no value means that the text
// was refused. " 1, 2 " gives {1, 2} with the spaces dropped. Zero, negative numbers, a missing
// number between commas and other separators refuse the whole text, not just the bad part.
TEST(SolExameCps, TheProfessionalsAreAListOfNumbersOrEveryone)
{
    const struct {
        const char* texto;
        bool aceito;
        QList<int> codigos;
    } casos[] = {{"Todos", true, {}},      {"todos", true, {}},          {"", true, {}},       {" 1, 2 ", true, {1, 2}},
                 {"51", true, {51}},       {"1) OR (1=1", false, {}},    {"1,x", false, {}},   {"1,,2", false, {}},
                 {"-3", false, {}},        {"0", false, {}},             {"1;2", false, {}},   {"Ù£", false, {}}};
    for (const auto& c : casos) {
        const std::optional<QList<int>> r = solexamecps::CodigosMedicos(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.has_value(), c.aceito) << c.texto;
        // The list is compared only where there is one; for refused texts the table's empty list
        // is just a filler.
        if (r) EXPECT_EQ(*r, c.codigos) << c.texto;
    }
}

// Opens the window on attendance 1, which has three items, and collects the text of each sheet it
// would print. Tests trigger a menu item and look for item names in the newest text.
class SolExameJanela : public CadCpsJanelaFixture {
protected:
    QString outrosBancos() const override
    {
        return bancosEstoqueFinanceiro();
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("solexame_cps"), [this] {
            // A second professional, so that two items of the same kind can belong to different
            // people.
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. OUTRO', 'S')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, ORDEMSADT) VALUES (9201, '28040481', 'HEMOGRAMA', 'E', 2)");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, ORDEMSADT) VALUES (9202, '28010010', 'GLICEMIA', 'E', 1)");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, ORDEMSADT) VALUES (9203, '40805018', 'RX TORAX', 'R', 1)");
            // Items are numbered alongside the services: 9201 HEMOGRAMA, 9202 GLICEMIA, 9203 RX
            // TORAX. Later tests pick or change the X-ray line by the number 9203.
            int indice = 9201;
            // HEMOGRAMA and RX TORAX belong to professional 1, GLICEMIA to 2; the first and last
            // differ in kind. Filtering by professional and by kind therefore removes a different
            // item each time.
            for (const auto& [servico, medico] : std::vector<std::pair<int, int>>{{9201, 1}, {9202, 2}, {9203, 1}})
                executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, A_MEDICOS, QUANTIDADE, VALOR, DATA, HORA) VALUES (:P0, 1, :P1, :P2, 1, 10, :P3, :P3)",
                        {indice++, servico, medico, QDateTime(dia, QTime(9, 0))});
        });
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
        // Takes the place of showing the sheet: each document adds one text, so textos.size()
        // counts the documents printed.
        janela->mostraImpressao = [this](const report::Document& doc) { textos.push_back(s(report::captureText(doc).toString())); };
    }
    std::vector<std::string> textos;
};

TEST_F(SolExameJanela, TheKindAndTheProfessionalsChosenNarrowTheSheet)
{
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("TipoProcedimento"));
    ASSERT_NE(menu, nullptr);
    // The answer has to be scripted before the trigger, because the question comes up while the
    // action runs.
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("1"));
    // Kind E and professional 1 together leave just HEMOGRAMA: GLICEMIA falls out by professional,
    // RX TORAX by kind.
    janela->findChild<QAction*>(QStringLiteral("EExameLaboratrio1"))->trigger();
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_NE(textos[0].find("HEMOGRAMA"), std::string::npos) << textos[0];
    EXPECT_EQ(textos[0].find("GLICEMIA"), std::string::npos) << "another professional's item";
    EXPECT_EQ(textos[0].find("RX TORAX"), std::string::npos) << "another kind";

    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    // All kinds and all professionals: none of the three items may be missing.
    janela->findChild<QAction*>(QStringLiteral("odos1"))->trigger();
    ASSERT_EQ(textos.size(), 2u);
    for (const char* t : {"HEMOGRAMA", "GLICEMIA", "RX TORAX"}) EXPECT_NE(textos[1].find(t), std::string::npos) << t;
}

// The installation's own sheet, the selected procedure, the procedure
// request and the screening requisitions, each from its menu item.
TEST_F(SolExameJanela, TheInstallationsSheetsAndThePublicSystemsPapersFromTheMenus)
{
    const QString ini = QDir(SGBD()->pasta()).filePath(QStringLiteral("instalacao.ini"));
    // The value of this key chooses the request layout when the action runs, so the file must be
    // written before the trigger.
    os::IniFile(ini).writeString(QStringLiteral("chaves"), QStringLiteral("SolicitacaoExameModelo"), QStringLiteral("2"));
    // The installation's layout asks nothing: no professional to choose.
    janela->findChild<QAction*>(QStringLiteral("EExameLaboratrio1"))->trigger();
    // Removed before the first ASSERT: a failing one leaves the test at once, and the file would
    // then change the layout for whatever runs next.
    QFile::remove(ini);
    ASSERT_EQ(textos.size(), 1u);
    // No professional is asked for in this layout, so items of both appear. The kind still
    // filters, which keeps the X-ray out below.
    for (const char* t : {"TFicha_SOLEXAME2", "HEMOGRAMA", "GLICEMIA", "procure um médico"}) EXPECT_NE(textos[0].find(t), std::string::npos) << t;
    EXPECT_EQ(textos[0].find("RX TORAX"), std::string::npos);

    // "E&xame Selecionado": the X-ray line chosen in the account (its code as the grid writes it).
    executa("UPDATE CPS2 SET CODIGOAMB = (SELECT A_CODAMB FROM SERVICOS S WHERE S.CODIGOSERV = CPS2.CODIGOSERV) WHERE CODIGOCPS2 = 1");
    // The update went straight to the table, so the dataset is closed and opened to load the new
    // codes.
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    // Makes the X-ray the current line of the account; the next action prints the line the dataset
    // stands on.
    ASSERT_TRUE(DadosConta()->CPS2->locate(QStringLiteral("INDICE"), {9203}));
    janela->findChild<QAction*>(QStringLiteral("ExameSelecionado1"))->trigger();
    ASSERT_EQ(textos.size(), 2u);
    EXPECT_NE(textos[1].find("TFicha_SOLEXAME1"), std::string::npos);
    EXPECT_NE(textos[1].find("RX TORAX"), std::string::npos);
    EXPECT_EQ(textos[1].find("HEMOGRAMA"), std::string::npos);

    // The same menu item is triggered twice, with the setting turned on between: textos[2] has the
    // usual request, textos[3] the municipal one.
    janela->findChild<QAction*>(QStringLiteral("SolExameProcedimento"))->trigger();
    setChaveInstalacao(QStringLiteral("SolicitacaoExameModeloMunicipal"), true);
    janela->findChild<QAction*>(QStringLiteral("SolExameProcedimento"))->trigger();
    // Turned off again before the assertions, so a failure below cannot leave it on.
    setChaveInstalacao(QStringLiteral("SolicitacaoExameModeloMunicipal"), false);
    ASSERT_EQ(textos.size(), 4u);
    EXPECT_NE(textos[2].find("SOLICITAÇÃO DE EXAME OU PROCEDIMENTO"), std::string::npos);
    EXPECT_NE(textos[3].find("LAUDO DE AUTORIZAÇÃO P/ DIAGNOSE"), std::string::npos);

    // The mammography requisition asks for the blank form, then prints front and back.
    auto* requisicao = janela->findChild<QAction*>(QStringLiteral("RequisicaoMamografia"));
    ASSERT_NE(requisicao, nullptr);
    EXPECT_EQ(requisicao->text(), QStringLiteral("Requisição de Mamografia"));
    // No asks for the filled form, so the front in textos[4] names the patient. The back is a
    // document of its own in textos[5].
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), ui::Answer::No);
    requisicao->trigger();
    ASSERT_EQ(textos.size(), 6u);
    EXPECT_NE(textos[4].find("MARIA"), std::string::npos);
    EXPECT_NE(textos[5].find("INDICAÇÃO CLÍNICA"), std::string::npos);
    // Blank, then filled again: the boxes come back with the patient.
    for (const auto resposta : {ui::Answer::Yes, ui::Answer::No}) {
        geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), resposta);
        requisicao->trigger();
        geral->verifyDone();
        ASSERT_GE(textos.size(), 2u);
        // The last two texts are the front and back just printed, so size() - 2 is the front. The
        // patient's name must be there after No and missing after Yes.
        EXPECT_EQ(textos[textos.size() - 2].find("MARIA") != std::string::npos, resposta == ui::Answer::No) << textos[textos.size() - 2];
        // The pair is taken off again so that the count returns to 6 and the fixed positions below
        // stay right.
        textos.pop_back();
        textos.pop_back();
    }

    // The cytopathology pair for a woman; a man is refused with the message.
    janela->findChild<QAction*>(QStringLiteral("RequisicaoCitopatologico"))->trigger();
    // Both sheets of the pair come in a single document, so the count goes from 6 to 7 and the two
    // titles are sought in the same text.
    ASSERT_EQ(textos.size(), 7u);
    EXPECT_NE(textos[6].find("REQUISIÇÃO DE EXAME CITOPATOLOGICO - COLO DO ÚTERO"), std::string::npos);
    EXPECT_NE(textos[6].find("Resultado do Exame Citopatológico"), std::string::npos);
    executa("UPDATE PACIENTE SET SEXO = 'M' WHERE CODIGOPAC = 1");
    // Closed so that the changed sex is read again; an open dataset would still hold the woman's
    // record.
    DadosPacientes()->Paciente->close();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Ficha só pode ser emitida p/ pacientes do sexo Feminino"));
    janela->findChild<QAction*>(QStringLiteral("RequisicaoCitopatologico"))->trigger();
    // Still 7: the refusal printed nothing.
    EXPECT_EQ(textos.size(), 7u);
}

// The receptionist's road: the bottom panel's exam sheet button shows the
// kinds, a kind picked on the menu prints its sheet; the requisitions sit in
// the record menu's "&8 - Formulários do SUS" (the menu layout once left
// them, and the kinds, on no menu at all).
TEST_F(SolExameJanela, TheKindsAndTheRequisitionsAreReachedFromTheWindow)
{
    namespace t = tav::test;
    auto* botao = c<QPushButton>("w_FichaExame");
    ASSERT_NE(botao, nullptr);
    // This test goes by what the user can reach, so the button must be on screen, not merely
    // exist.
    ASSERT_TRUE(botao->isVisible());
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("TipoProcedimento"));
    ASSERT_NE(menu, nullptr);
    t::clica(botao);
    t::processa();
    ASSERT_TRUE(menu->isVisible());
    auto* laboratorio = janela->findChild<QAction*>(QStringLiteral("EExameLaboratrio1"));
    // The action must belong to this menu, or actionGeometry below would give no place to click.
    ASSERT_TRUE(menu->actions().contains(laboratorio));
    // Scripted before the click, since picking the item leads straight to the question about the
    // professional.
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    // Clicks the middle of the item on the open menu instead of triggering the action, so an item
    // that exists but sits on no menu would fail here.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(laboratorio).center());
    t::processa();
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_NE(textos[0].find("GLICEMIA"), std::string::npos) << textos[0];
    EXPECT_EQ(textos[0].find("RX TORAX"), std::string::npos) << textos[0];

    // Looks by object name among the direct entries of the record menu, not deeper. Null means
    // that the entry is missing or has no submenu.
    const auto submenu = [this](const char* nome) -> QMenu* {
        for (QAction* a : janela->PopAtendimento->actions())
            if (a->objectName() == QLatin1String(nome)) return a->menu();
        return nullptr;
    };
    const auto textosDe = [](QMenu* m) {
        QStringList l;
        for (QAction* a : m->actions()) l << a->text();
        return l;
    };
    // The public system's forms, in their order.
    QMenu* sus = submenu("N8LaudoAIH1");
    ASSERT_NE(sus, nullptr);
    // Compares the whole list, so an item added, renamed or moved fails here; the joined captions
    // are printed to show which.
    EXPECT_EQ(textosDe(sus), (QStringList{QStringLiteral("&Ficha Atendimento SUS"), QStringLiteral("Laudo AIH"),
                                          QStringLiteral("Laudo Sol./Aut. Mudança Procedimento."), QStringLiteral("Requisição de Mamografia"),
                                          QStringLiteral("Resultado Mamografia"), QStringLiteral("Autorização de Procedimento Ambulatorial"),
                                          QStringLiteral("Requisição Exame Citopatológico"), QStringLiteral("Requisição Histopatológico"),
                                          QStringLiteral("Guia de Tratamento Ambulatorial (GTA)"), QStringLiteral("Solicitação de Diária de UTI"),
                                          QStringLiteral("Solicitação de Diária de Acompanhante"), QStringLiteral("Solicitação Exame/Procedimento")}))
        << s(textosDe(sus).join(QLatin1Char('|')));
    // The cytopathology pair among the nursing forms.
    QMenu* enfermagem = submenu("LFichasEnfermagem1");
    ASSERT_NE(enfermagem, nullptr);
    EXPECT_TRUE(textosDe(enfermagem).contains(QStringLiteral("Citopatologico"))) << s(textosDe(enfermagem).join(QLatin1Char('|')));
    // The exam-kind menu keeps the kinds, the selected exam; the requisitions have left it.
    EXPECT_EQ(textosDe(menu).value(11), QStringLiteral("@ -Todos"));
    // The requisition now sits in the public system's submenu checked above, and must not appear
    // in both places.
    EXPECT_FALSE(textosDe(menu).contains(QStringLiteral("Requisição de Mamografia")));
}


namespace {
// A Qt message handler is a plain function and cannot capture, so the list being filled is reached
// through this pointer. Null means that nothing is being recorded.
QStringList* solexameCpsExecutados = nullptr;
void solexameCpsGuarda(QtMsgType, const QMessageLogContext& ctx, const QString& texto)
{
    // Keeps only traces of the "tav.sql" category that begin with "execute". While this handler is
    // installed, other messages are dropped.
    if (solexameCpsExecutados && QLatin1String(ctx.category) == QLatin1String("tav.sql") && texto.startsWith(QLatin1String("execute")))
        solexameCpsExecutados->append(texto);
}
// The statements `passo` runs, as the database layer traces them.
QStringList solexameCpsComandos(const std::function<void()>& passo)
{
    QStringList executados;
    // The list is set before the handler and the trace are turned on, so that the first statement
    // already has somewhere to go. After the step everything is undone, the trace first and the
    // pointer last.
    solexameCpsExecutados = &executados;
    // The trace is written at info level in this category and has to be enabled, or the handler
    // would receive nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("tav.sql.info=true"));
    const QtMessageHandler anterior = qInstallMessageHandler(solexameCpsGuarda);
    SGBD()->Fatura->setTrace(true);
    passo();
    SGBD()->Fatura->setTrace(false);
    qInstallMessageHandler(anterior);
    QLoggingCategory::setFilterRules(QString());
    // `executados` is local and about to be returned, so the pointer must not outlast it.
    solexameCpsExecutados = nullptr;
    return executados;
}
}  // namespace

// An admission (type 3) may print one day's exams: the X-ray is of the next day.
TEST_F(SolExameJanela, AnAdmissionChoosesOneDayAndTheInpatientSheetByTheInstallation)
{
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    // Moves item 9203 to the 11th while the other two stay on the 10th, so choosing a day
    // separates the X-ray from the laboratory items.
    executa("UPDATE CPS2 SET DATA = '2026-03-11' WHERE INDICE = 9203");
    // Goes to the attendance again so that the window works with the changed type.
    vaiPara(1);
    // The three answers are scripted in the order of the questions: whether to choose a day, which
    // day, which professionals.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria de Selecionar um dia específico?"), ui::Answer::Yes);
    geral->expectInput(QStringLiteral("dd/MM/YYYY"), QStringLiteral("11/03/2026"));
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    janela->findChild<QAction*>(QStringLiteral("odos1"))->trigger();
    geral->verifyDone();
    // The box offered the attendance's day.
    ASSERT_GE(geral->inputs().size(), 1u);
    // inputs() keeps the boxes in the order they were shown, so index 0 is the date box, before
    // the one for the professional.
    EXPECT_EQ(s(geral->inputs()[0].defaultText), "10/03/2026");
    EXPECT_EQ(s(geral->inputs()[0].caption), "Informe a Data Desejada");
    ASSERT_EQ(textos.size(), 1u);
    // Only the 11th is printed, so the X-ray is there although kind and professional were left
    // open.
    EXPECT_NE(textos[0].find("RX TORAX"), std::string::npos) << textos[0];
    EXPECT_EQ(textos[0].find("HEMOGRAMA"), std::string::npos) << textos[0];

    // A day that is no date prints nothing.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria de Selecionar um dia específico?"), ui::Answer::Yes);
    // Well formed but not in the calendar: February has no 31st. The round ends with the error, so
    // no answer for the professional is scripted.
    geral->expectInput(QStringLiteral("dd/MM/YYYY"), QStringLiteral("31/02/2026"));
    geral->expect(ui::MsgKind::Error, QStringLiteral("não é uma data válida"));
    janela->findChild<QAction*>(QStringLiteral("odos1"))->trigger();
    geral->verifyDone();
    EXPECT_EQ(textos.size(), 1u);

    // The inpatient sheet of the installation, the same day, the laboratory only.
    const QString ini = QDir(SGBD()->pasta()).filePath(QStringLiteral("instalacao.ini"));
    os::IniFile(ini).writeString(QStringLiteral("chaves"), QStringLiteral("SolicitacaoExameModelo"), QStringLiteral("3"));
    // No leaves the day open, so the X-ray's absence below comes from the kind alone. Unlike
    // layout 2, layout 3 does ask for the professional.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria de Selecionar um dia específico?"), ui::Answer::No);
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    janela->findChild<QAction*>(QStringLiteral("EExameLaboratrio1"))->trigger();
    QFile::remove(ini);
    geral->verifyDone();
    ASSERT_EQ(textos.size(), 2u);
    // Day and time come from the fixture's rows, entered at 9:00 on the attendance's day, and the
    // kind is printed by its letter, E.
    for (const char* t : {"TFicha_SOLEXAMEQXV", "10/03/26 09:00 HEMOGRAMA", "10/03/26 09:00 GLICEMIA", "Exame: E"})
        EXPECT_NE(textos[1].find(t), std::string::npos) << t << "\n" << textos[1];
    EXPECT_EQ(textos[1].find("RX TORAX"), std::string::npos);
    EXPECT_EQ(textos[1].find("Filme"), std::string::npos) << "no film column on a laboratory request";
}

// Only "Todos" or a list of codes chooses the professionals; anything else
// is refused and prints nothing. The whole record asks no professional.
TEST_F(SolExameJanela, TheProfessionalAnswerIsACodeListOrRefused)
{
    // Two of these begin with a valid code, which shows that the text is judged as a whole and not
    // cut at the first odd character. A name is refused as well.
    for (const char* resposta : {"1) OR (1=1", "1 OR 1=1", "DR. TESTE"}) {
        geral->expectInput(QStringLiteral("Código"), QString::fromLatin1(resposta));
        geral->expect(ui::MsgKind::Warning, QStringLiteral("Informe \"Todos\" ou os códigos dos profissionais"));
        janela->findChild<QAction*>(QStringLiteral("odos1"))->trigger();
        geral->verifyDone();
    }
    EXPECT_TRUE(textos.empty());
    // Order and spaces do not matter: "2, 1" takes in both professionals, and with them all three
    // items.
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("2, 1"));
    janela->findChild<QAction*>(QStringLiteral("odos1"))->trigger();
    ASSERT_EQ(textos.size(), 1u);
    for (const char* t : {"HEMOGRAMA", "GLICEMIA", "RX TORAX"}) EXPECT_NE(textos[0].find(t), std::string::npos) << t;

    janela->prontuariototal = true;
    // No answer is scripted here, because in this mode the sheet prints without asking for a
    // professional.
    janela->findChild<QAction*>(QStringLiteral("odos1"))->trigger();
    janela->prontuariototal = false;
    // Three refused answers and "2, 1" make four boxes; a fifth would mean that the whole record
    // had asked too.
    EXPECT_TRUE(geral->inputs().size() == 4u) << s(geral->transcript());
    ASSERT_EQ(textos.size(), 2u);
    for (const char* t : {"HEMOGRAMA", "GLICEMIA", "RX TORAX"}) EXPECT_NE(textos[1].find(t), std::string::npos) << t;
    EXPECT_TRUE(c<QPushButton>("w_FichaExame")->isEnabled());
}

// With AtualizaProcLaboratorio the laboratory request prepares the bench
// entries of the attendance's day after the installation's sheet prints, and
// before the default sheet prints; another kind does not.
TEST_F(SolExameJanela, ALaboratoryRequestCallsTheBenchProcedure)
{
    parametro(QStringLiteral("AtualizaProcLaboratorio"), QStringLiteral("S"));
    const QString ini = QDir(SGBD()->pasta()).filePath(QStringLiteral("instalacao.ini"));
    // Counts the recorded statements that name the bench procedure, in upper or lower case.
    const auto bancada = [](const QStringList& l) { return l.filter(QStringLiteral("DIGITABANCADA"), Qt::CaseInsensitive).size(); };
    os::IniFile(ini).writeString(QStringLiteral("chaves"), QStringLiteral("SolicitacaoExameModelo"), QStringLiteral("1"));
    size_t antes = 0;
    QStringList l = solexameCpsComandos([&] {
        // Replaces the fixture's callback and stays in place for the rest of the test. It reads
        // the list while statements are still being recorded, so each later print also has to run
        // inside solexameCpsComandos, where the pointer is set.
        janela->mostraImpressao = [&](const report::Document& doc) {
            // Holds how many bench calls had run when the sheet was printed: 0 means that the
            // print came first, 1 that the call did.
            antes = solexameCpsExecutados->filter(QStringLiteral("DIGITABANCADA"), Qt::CaseInsensitive).size();
            textos.push_back(s(report::captureText(doc).toString()));
        };
        janela->findChild<QAction*>(QStringLiteral("EExameLaboratrio1"))->trigger();
    });
    // One call in the whole step and none at the time of printing: with the installation's layout,
    // the bench entries follow the sheet.
    EXPECT_EQ(bancada(l), 1) << s(l.join(QLatin1Char('\n')));
    EXPECT_EQ(antes, 0u) << "the bench call came before the print";
    // The X-ray kind under the same setting must not touch the bench entries.
    l = solexameCpsComandos([&] { janela->findChild<QAction*>(QStringLiteral("RRaioX1"))->trigger(); });
    EXPECT_EQ(bancada(l), 0);
    // Without the file the default sheet is used, and that one asks for the professional; hence
    // the scripted answers from here on.
    QFile::remove(ini);

    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    l = solexameCpsComandos([&] { janela->findChild<QAction*>(QStringLiteral("EExameLaboratrio1"))->trigger(); });
    EXPECT_EQ(bancada(l), 1);
    EXPECT_EQ(antes, 1u) << "the default sheet prints after the bench call";
    parametro(QStringLiteral("AtualizaProcLaboratorio"), QStringLiteral("N"));
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    l = solexameCpsComandos([&] { janela->findChild<QAction*>(QStringLiteral("EExameLaboratrio1"))->trigger(); });
    // With the parameter at N the same laboratory request prints as before but makes no bench
    // call.
    EXPECT_EQ(bancada(l), 0);
    // Four sheets in all: laboratory and X-ray with the installation's layout, then the default
    // laboratory sheet twice.
    EXPECT_EQ(textos.size(), 4u);
}

}  // namespace
