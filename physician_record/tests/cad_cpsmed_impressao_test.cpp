/*
 * Drives the print menu and the consumption and control pages of the physician's record window
 * against a test database. The fixture stores attendance 1 of MARIA, logs in physician 1 and
 * replaces the window's print hook, so that documents land in a vector and are checked by their
 * captured text. Tests change rows by SQL, reopen the attendance or the company table where the
 * window has to see the change, and then trigger menu items by object name. Questions and refusals
 * are scripted before the action that raises them. A derived fixture adds an image bank for the
 * signature tests.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "attendance/Cad_APAC.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "nursing/frCtrlPaciente.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Cad_CPSMedConsumo.h"
#include "physician_record/Cad_CPSMedImpressao.h"
#include "physician_record/RelSolMudanca.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "platform/db/Database.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The report is active from type 3 upwards. Type 10 is in the table because a comparison as text
// would put "10" before "3" and switch the report off for it.
TEST(ImpressaoMedRegras, TheAIHReportIsForAdmissionsComparedAsNumbers)
{
    const struct {
        int tipo;
        bool ativo;
    } casos[] = {{0, false}, {1, false}, {2, false}, {3, true}, {9, true}, {10, true}};
    for (const auto& c : casos) EXPECT_EQ(fichasmed::LaudoAIHAtivo(c.tipo), c.ativo) << c.tipo;
}

// An empty result has two meanings, told apart by valido: "" and "1" ask for no special copy count
// and are valid, while "x" and "0" are refused. Blanks around the number are ignored, so " 2 "
// gives 2. A caller has to look at valido before it treats an empty result as the default.
TEST(ImpressaoMedRegras, CopiesOfTheA4ReportComeFromTheParameter)
{
    const struct {
        const char* parametro;
        std::optional<int> copias;
        bool valido;
    } casos[] = {{"", std::nullopt, true}, {"1", std::nullopt, true}, {" 2 ", 2, true}, {"3", 3, true},
                 {"x", std::nullopt, false}, {"0", std::nullopt, false}};
    for (const auto& c : casos) {
        bool valido = true;
        EXPECT_EQ(fichasmed::CopiasFichaA52(QString::fromUtf8(c.parametro), &valido), c.copias) << c.parametro;
        EXPECT_EQ(valido, c.valido) << c.parametro;
    }
    // An empty council type falls back to "CRM"; a given one, such as "CRO", is printed as it
    // stands.
    EXPECT_EQ(s(fichasmed::LinhaConselho("", "1234", "BA")), "CRM: 1234 / BA");
    EXPECT_EQ(s(fichasmed::LinhaConselho("CRO", "77", "SE")), "CRO: 77 / SE");
}

// Attendance 1 of MARIA (insurer 10, physician 1) with a procedure and a
// material, in the record window of physician 1 (user 7).
class ImpressaoMed : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The procedure line of 85.5 agrees with VALORTOTAL. TOTALMATMED is already 12 although no
        // material line exists yet; the helper material() adds the matching one, so tests can
        // start without materials.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ImpressaoMed"), [this] {
            executa("UPDATE MEDICOS SET TIPOCONSELHO = 'CRM', A_CREMEB = '4321', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO) VALUES (9001, '10101012', 'CONSULTA EM CONSULTORIO', 'B')");
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, DATA, HORA) "
                    "VALUES (9001, 1, 9001, '10101012', 1, 1, 85.5, :P0, :P1)",
                    {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 10))});
            executa("INSERT INTO MATMED (CODIGOMM, A_CODAMB, A_NOME) VALUES (9001, '90000001', 'SORO FISIOLOGICO 500ML')");
            executa("UPDATE CPS1 SET ATENDIMENTO = :P0, DIAGNOSTICO = :P1, A_CID = 'J11', VALORTOTAL = 85.5, TOTALMATMED = 12, "
                    "CID1 = 'R50', PRINCIPAL = '10101012' WHERE CODIGOCPS = 1",
                    {QStringLiteral("Febre há três dias"), QStringLiteral("Gripe")});
        });
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        // If the temporary folder cannot be made, the ASSERT leaves SetUp before the window
        // exists. The test body is then skipped and TearDown runs with null pointers, which
        // reset() accepts.
        ASSERT_TRUE(pasta.isValid());
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
        Arquivos::IniMed = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("med.ini")));
        geral = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_CPSMed>();
        // Takes the place of the preview and the printer. The document is kept whole, not just its
        // text, because tests also look at copies, page size and duplex.
        janela->mostraImpressao = [this](const report::Document& doc, bool direto) {
            impressos.push_back(doc);
            diretos.push_back(direto);
        };
        abreAtendimento();
    }
    void TearDown() override
    {
        // The window is destroyed before the settings files and the session it was made with.
        // These are shared by the whole program, so they are cleared here or the next test would
        // start with user 7 and files in a deleted folder.
        janela.reset();
        geral.reset();
        Arquivos::IniUsuario.reset();
        Arquivos::IniMed.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Adds one material line, 2 units at 6 making 12, with COBRAR left null, and opens the
    // attendance again so that the window sees it.
    void material()
    {
        executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, DATA) VALUES (9001, 1, 9001, 2, 6, 12, :P0)",
                {QDateTime(dia, QTime(0, 0))});
        abreAtendimento();
    }
    // The company table read again, company 1 current.
    void releEmpresa1()
    {
        // Rows changed by SQL reach this dataset when it is opened again. Opening does not promise
        // which row is current, hence the locate: tests that add a second company need company 1
        // current when they start.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1});
    }
    // An index past the end gives an empty text instead of reading outside the vector. A search
    // for expected words then fails with a message, and the test goes on.
    std::string texto(size_t i = 0) const { return i < impressos.size() ? s(report::captureText(impressos[i]).toString()) : std::string(); }
    // Keeps a picture of the first page when TAV_FOTOS names a folder, to look at.
    void foto(const char* nome, size_t impresso = size_t(-1)) const
    {
        // This local name hides the member pasta: pictures go to the folder in TAV_FOTOS, not to
        // the temporary settings folder. Without the variable nothing is drawn.
        const QString pasta = qEnvironmentVariable("TAV_FOTOS");
        if (!pasta.isEmpty() && !impressos.empty())
            report::renderPageImage(impresso < impressos.size() ? impressos[impresso] : impressos.back(), 0, 80)
                .save(pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
    }
    // Finds a menu entry by object name anywhere below the window, and gives null when there is
    // none. Most callers use the result at once, so renaming an action stops the test instead of
    // failing a check.
    QAction* item(const char* nome) const { return janela->findChild<QAction*>(QLatin1String(nome)); }

    QTemporaryDir pasta;
    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<TCad_CPSMed> janela;
    std::vector<report::Document> impressos;
    // Filled by the same hook call as impressos, so equal indexes mean the same print. A test that
    // removes an entry from one and still uses the indexes must remove it from the other as well.
    std::vector<bool> diretos;
};

TEST_F(ImpressaoMed, TheMenuOffersTheAIHReportOnlyForAdmissions)
{
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("MenuImprimeRel"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(janela->findChild<QPushButton*>(QStringLiteral("BitBtn2")), nullptr);
    for (const auto& [tipo, ativo] : std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, true}, {10, true}}) {
        // The type is judged on the attendance the window holds, so each change in the table is
        // followed by opening it again before the menu is prepared.
        executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 1", {tipo});
        abreAtendimento();
        // The handler that prepares the menu is called directly, so the items get their state
        // without a menu being shown.
        impressaomed::MenuImprimeRelPopup(janela.get(), menu);
        EXPECT_EQ(item("N13LaudoAIH1")->isEnabled(), ativo) << tipo;
        EXPECT_TRUE(item("N3FichadeConsumo1")->isEnabled());
    }
    setChaveInstalacao(QStringLiteral("LaudoAIHSempreAtivo"), true);
    executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    abreAtendimento();
    // The item is enabled by hand first. What the next check shows is that, with the switch on,
    // the handler does not disable it for type 1, for which the loop above expects it disabled.
    item("N13LaudoAIH1")->setEnabled(true);
    impressaomed::MenuImprimeRelPopup(janela.get(), menu);
    EXPECT_TRUE(item("N13LaudoAIH1")->isEnabled());
    // Turned off again for the tests that follow. The check above is an EXPECT, which does not
    // leave the test, so this line runs even when it fails.
    setChaveInstalacao(QStringLiteral("LaudoAIHSempreAtivo"), false);
}

TEST_F(ImpressaoMed, TheConsumptionSheetAsksForTheMaterialsOnlyWhenThereAreSome)
{
    // Item 9001 has no COBRAR: printed, not counted. One charged, one not charged.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR, DATA) "
            "VALUES (9002, 1, 9001, '10101012', 1, 1, 20, 'S', :P0)",
            {QDateTime(dia, QTime(0, 0))});
    // This line, marked 'N', is the source of the "0,00" looked for below: the row still prints,
    // but with no value, and adds nothing to the total.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR, DATA) "
            "VALUES (9003, 1, 9001, '10101012', 1, 1, 30, 'N', :P0)",
            {QDateTime(dia, QTime(0, 0))});
    // The main service only under the insurer's charge table (2); council code 13.
    executa("UPDATE SERVICOS SET TABELA = 2 WHERE CODIGOSERV = 9001");
    // SOLTIPO 13 has to come out as "CRM/PE", as in the council table tested further down. The
    // departure date and hour are stored in separate columns and print as "11/03/2026" and
    // "07:45".
    executa("UPDATE CPS1 SET SOLTIPO = '13', DATASAIDA = '2026-03-11', HORASAIDA = '2026-03-11 07:45' WHERE CODIGOCPS = 1");
    abreAtendimento();
    // No materials: no question, only the services.
    item("N3FichadeConsumo1")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(geral->seen().empty());
    for (const char* t : {"COMPROVANTE DE PRESTAÇÃO DE SERVIÇOS (CPS)", "Nº do Documento", "Dados do Atendimento:", "Entrada Dia", "10/03/2026",
                          "Saida Dia", "11/03/2026", "07:45", "Descrição do Serviço / Procedimento", "CONSULTA EM CONSULTORIO", "10101012",
                          "85,50", "20,00", "0,00", "DR. TESTE", "4321 / BA", "CRM/PE", "Total Geral:", "Assinatura do Paciente ou Titular",
                          "Operador: DR. TESTE", "TFicha_CPSPelvora"})
        EXPECT_NE(texto().find(t), std::string::npos) << t << "\n" << texto();
    EXPECT_EQ(texto().find("Material / Medicamento"), std::string::npos);
    auto* ficha = janela->findChild<TFicha_CPSPelvora*>();
    ASSERT_NE(ficha, nullptr);
    // Of the three lines of 85.5, 20 and 30, the one marked 'S' counts, so the total is 20. The
    // first has no COBRAR: it prints as "85,50" and stays out of the sum.
    EXPECT_DOUBLE_EQ(ficha->x_Total, 20);
    EXPECT_EQ(ficha->w_Servicos, QStringLiteral("CONSULTA EM CONSULTORIO"));

    material();
    // With COBRAR 'S' the material enters the total: 20 of services and 12 of materials give the
    // "32,00" expected below. Left null, it would print without being counted.
    executa("UPDATE CPS3 SET COBRAR = 'S' WHERE INDICE = 9001");
    geral->expect(ui::MsgKind::Information, QStringLiteral("Imprime os Materiais e Medicamentos também?"), ui::Answer::Yes);
    item("N3FichadeConsumo1")->trigger();
    ASSERT_EQ(impressos.size(), 2u);
    for (const char* t : {"Material / Medicamento", "SORO FISIOLOGICO 500ML", "12,00", "32,00"})
        EXPECT_NE(texto(1).find(t), std::string::npos) << t << "\n" << texto(1);
    foto("ficha_consumo");

    // Answering No has to drop the whole materials block, heading included, and bring the total
    // back to 20.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Imprime os Materiais e Medicamentos também?"), ui::Answer::No);
    item("N3FichadeConsumo1")->trigger();
    EXPECT_EQ(texto(2).find("SORO FISIOLOGICO"), std::string::npos);
    EXPECT_EQ(texto(2).find("Material / Medicamento"), std::string::npos);
    // The form found after the first print is read again here, so the test relies on the window
    // keeping that same object from print to print.
    EXPECT_DOUBLE_EQ(ficha->x_Total, 20);
    EXPECT_FALSE(diretos[2]);
}

// Codes without a council, such as "06", give an empty text. The value is zeroed for 'N' alone: a
// blank COBRAR still shows its 30. That differs from the sheet's total, where a blank line is not
// counted, so the two rules must not be merged.
TEST(ImpressaoMedRegras, TheServiceReceiptsCouncilAndChargedValues)
{
    const struct {
        const char* codigo;
        const char* conselho;
    } casos[] = {{"01", "CRM/BA"}, {"13", "CRM/PE"}, {"36", "CRN/BA"}, {"06", ""}, {"", ""}};
    for (const auto& c : casos) EXPECT_EQ(s(fichasmed::ConselhoSolTipo(QLatin1String(c.codigo))), c.conselho) << c.codigo;
    EXPECT_EQ(fichasmed::ValorCobrado(QStringLiteral("N"), 30), 0);
    EXPECT_EQ(fichasmed::ValorCobrado(QString(), 30), 30);
    EXPECT_EQ(fichasmed::ValorCobrado(QStringLiteral("S"), 30), 30);
}

TEST_F(ImpressaoMed, ThePhysiciansReportTakesItsCopiesAndItsPaper)
{
    parametro(QStringLiteral("Ficha_CPSMedA52"), QStringLiteral("2"));
    item("N5FichadoAtendimentoA41")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    // Two copies are one document with a copy count of 2, not two prints; that is why the vector
    // still holds a single entry.
    EXPECT_EQ(impressos[0].copies, 2);
    // Page sizes are compared in millimetres with half a millimetre of tolerance: 210 is the width
    // of A4, and 148 further down that of A5.
    EXPECT_NEAR(impressos[0].pages[0].size.width(), 210, 0.5);
    for (const char* t : {"Relatório Médico", "Nome: MARIA", "Queixas do Paciente", "Febre há três dias", "Conclusão Diagnóstica", "Gripe",
                          "CID-10: J11", "Tratamento", "Alta", "CRM: 4321 / BA", "Ficha_CPSMedA52"})
        EXPECT_NE(texto().find(t), std::string::npos) << t << "\n" << texto();
    // An empty text prints its caption over an empty area.
    EXPECT_NE(texto().find("Exame Físico"), std::string::npos);
    // The A4 record sheet hides the complaint and the examination under OcultaQPEF.
    parametro(QStringLiteral("OcultaQPEF"), QStringLiteral("S"));
    // The parameter is set after the first print and the attendance is not opened again, so it has
    // to take effect on the very next print.
    item("N5FichadoAtendimentoA41")->trigger();
    const std::string oculto = texto(impressos.size() - 1);
    EXPECT_EQ(oculto.find("Queixas do Paciente"), std::string::npos) << oculto;
    EXPECT_EQ(oculto.find("Exame Físico"), std::string::npos);
    EXPECT_NE(oculto.find("Conclusão Diagnóstica"), std::string::npos);
    // The print with hidden sections is taken off both vectors, so that the two prints below have
    // indexes 1 and 2.
    impressos.pop_back();
    diretos.pop_back();
    foto("relatorio_medico_a4");
    // The print button has to be usable again once the report is done.
    EXPECT_TRUE(janela->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->isEnabled());

    // A5 under its installation switch, A4 otherwise.
    item("N4FichadoAtendimentoA51")->trigger();
    // With the switch off, the item named for A5 prints the A4 sheet, recognised by
    // "Ficha_CPSMedA4" as well as by its width.
    EXPECT_NEAR(impressos[1].pages[0].size.width(), 210, 0.5);
    EXPECT_NE(texto(1).find("Ficha_CPSMedA4"), std::string::npos);
    setChaveInstalacao(QStringLiteral("FichaAtendimentoEmA5"), true);
    item("N4FichadoAtendimentoA51")->trigger();
    // The switch is turned off right after the print and before the checks, so nothing that
    // follows runs with it on.
    setChaveInstalacao(QStringLiteral("FichaAtendimentoEmA5"), false);
    EXPECT_NEAR(impressos[2].pages[0].size.width(), 148, 0.5);
    EXPECT_NE(texto(2).find("Febre há três dias"), std::string::npos);
    foto("relatorio_medico_a5");
}

TEST_F(ImpressaoMed, ANonNumericCopyCountIsToldAndNothingPrints)
{
    // "duas" is not a number, so the copy count is refused. The message has to name the parameter,
    // nothing reaches the hook, and the print button must be enabled again on this path too, not
    // just after a finished print.
    parametro(QStringLiteral("Ficha_CPSMedA52"), QStringLiteral("duas"));
    geral->expect(ui::MsgKind::Error, QStringLiteral("Ficha_CPSMedA52"));
    item("N5FichadoAtendimentoA41")->trigger();
    EXPECT_TRUE(impressos.empty());
    EXPECT_TRUE(janela->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->isEnabled());
}

TEST_F(ImpressaoMed, TheAIHReportShowsWhatTheUserChose)
{
    // The request's signs as the AIH request window keeps them.
    executa("UPDATE CPS1 SET CODIGOPLA = 3, AIH20 = 'Febre há três dias' WHERE CODIGOCPS = 1");
    abreAtendimento();
    parametro(QStringLiteral("CodigoProcSolAIH"), QStringLiteral("S"));
    // The two questions are scripted in the order in which the report asks them: first the
    // procedure, then the dates and hours.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Exibir Procedimento Solicitado?"), ui::Answer::Yes);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Preencher Datas/Horas?"), ui::Answer::No);
    // The ticked box makes the report go out as a direct print, which the first entry of diretos
    // confirms.
    janela->findChild<QCheckBox*>(QStringLiteral("CheckBox5"))->setChecked(true);
    item("N13LaudoAIH1")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(diretos[0]);
    for (const char* t : {"LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO", "MARIA", "Febre há três dias", "J11", "CID 10 Secundário", "R50", "DR. TESTE",
                          "Ficha_InterSUSpe"})
        EXPECT_NE(texto().find(t), std::string::npos) << t << "\n" << texto();
    // This window empties the procedure's captions: asked for, its boxes still print blank.
    EXPECT_EQ(texto().find("10101012"), std::string::npos);
    EXPECT_EQ(texto().find("CONSULTA EM CONSULTORIO"), std::string::npos);
    // The header's date and hour and the admission day left blank; the authorisation's day stays.
    const std::string t = texto();
    // The first and the last position being equal means that the date occurs at most once. The one
    // place left is the authorisation's day; a second would mean that a date meant to stay blank
    // was filled.
    EXPECT_EQ(t.find("10/03/2026"), t.rfind("10/03/2026")) << "dates left blank\n" << t;
    EXPECT_EQ(t.find("08:00"), std::string::npos) << t;
    foto("laudo_aih");

    // Without the procedure: its boxes stay empty; the dates are filled again.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Exibir Procedimento Solicitado?"), ui::Answer::No);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Preencher Datas/Horas?"), ui::Answer::Yes);
    item("N13LaudoAIH1")->trigger();
    EXPECT_EQ(texto(1).find("CONSULTA EM CONSULTORIO"), std::string::npos);
    EXPECT_NE(texto(1).find("10/03/2026"), std::string::npos);
}

TEST_F(ImpressaoMed, InGoiasTheRequestersCouncilIsNeededAndTheCompanyComesBack)
{
    // Three links matter here: the new company 2 is in GO, insurer 10 points to company 2, and the
    // attendance itself stays with company 1. The report has to follow the insurer to company 2
    // and leave company 1 current afterwards.
    executa("INSERT INTO EMPRESAS (RAZAOSOCIAL, CODIGO, UF) VALUES ('Clinica Goiana', 2, 'GO')");
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET CODIGOPLA = 3, EMPRESA = 1 WHERE CODIGOCPS = 1");
    // The company table was open before company 2 was added, so it is read again; this also makes
    // company 1 current, the row the report must come back to.
    releEmpresa1();
    abreAtendimento();
    geral->expect(ui::MsgKind::Information, QStringLiteral("Favor preencher o Cremeb do solicitante\re o a UF do solicitante"));
    item("N13LaudoAIH1")->trigger();
    EXPECT_TRUE(impressos.empty());
    // The current company has to be restored on the refused path as well. Otherwise the rest of
    // the program would go on with company 2 after a report that never printed.
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 1);

    executa("UPDATE CPS1 SET SOLCREMEB = '5555', UFCREMEBSOL = 'GO' WHERE CODIGOCPS = 1");
    abreAtendimento();
    item("N13LaudoAIH1")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    // The name of company 2 on the paper shows that the report did switch company; the check of
    // CODIGO below shows that it switched back.
    for (const char* t : {"Clinica Goiana", "24 - CID 10 Principal", "TFicha_InterSUSGO"}) EXPECT_NE(texto().find(t), std::string::npos) << t << "\n" << texto();
    EXPECT_EQ(texto().find("CID 10 SECUNDÁRIO"), std::string::npos);
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 1);
    QTemporaryDir saida;
    // The form is also drawn for real, into a PDF in a temporary folder. The size limit just rules
    // out an empty or nearly empty file.
    ASSERT_TRUE(report::exportPdf(impressos[0], saida.filePath("laudo.pdf")));
    EXPECT_GT(QFileInfo(saida.filePath("laudo.pdf")).size(), 1000);
}

TEST_F(ImpressaoMed, TheConsumptionPageShowsTheAccountAndThePreviousProcedures)
{
    material();
    janela->resize(1200, 760);
    janela->show();
    auto* atendimento = janela->findChild<QTabWidget*>(QStringLiteral("PageControl5"));
    // The consumption page lies inside nested tab widgets, so the outer page is selected before
    // the inner one. The window is shown first because the pages react to becoming visible.
    atendimento->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabSheet12")));
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    paginas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabConsumo")));
    QApplication::processEvents();
    auto* procedimentos = janela->findChild<db::Query*>(QStringLiteral("Procedimentos"));
    ASSERT_NE(procedimentos, nullptr);
    EXPECT_TRUE(procedimentos->active());
    // One row, for the single procedure line that SetUp stored; its 85.5 is also the fee in the
    // totals panel, written "85,50".
    EXPECT_EQ(procedimentos->recordCount(), 1);
    EXPECT_NE(s(janela->findChild<QLabel*>(QStringLiteral("PanelTotais"))->text()).find("Honorários: 85,50"), std::string::npos);
    auto* painel = janela->findChild<QFrame*>(QStringLiteral("Panel45"));
    auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("GridProcedimentox"));
    EXPECT_EQ(painel->height(), 175);
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty()) janela->grab().save(fotos + QStringLiteral("/consumo.png"));

    // Cleared: a 20-high strip with the box alone.
    auto* exibe = janela->findChild<QCheckBox*>(QStringLiteral("CheckBox11"));
    exibe->setChecked(false);
    EXPECT_EQ(painel->height(), 20);
    EXPECT_TRUE(grade->isHidden());
    // Hiding the grid also closes its query, and ticking the box opens it again, so visibility and
    // the open dataset have to change together.
    EXPECT_FALSE(procedimentos->active());
    exibe->setChecked(true);
    EXPECT_FALSE(grade->isHidden());
    EXPECT_TRUE(procedimentos->active());

    // The inner pages open their datasets; leaving the page closes them.
    auto* internas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl3"));
    internas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabSheet2")));
    // The materials dataset is opened by showing its page. After the move to another main page, it
    // and the procedures must be closed.
    EXPECT_TRUE(DadosConta()->CPS3->active());
    internas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabSheet10")));
    EXPECT_TRUE(DadosAtendimento()->CPSControle->active());
    paginas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("Tela2")));
    QApplication::processEvents();
    EXPECT_FALSE(DadosConta()->CPS2->active());
    EXPECT_FALSE(DadosConta()->CPS3->active());
    EXPECT_FALSE(procedimentos->active());
}

TEST_F(ImpressaoMed, TheControlPageShowsTheValuesOfTheAttendanceTaken)
{
    executa("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR) VALUES (1, '2026-03-10 09:00', 'TEMPERATURA', 38.2)");
    // This row of attendance 2 is the counter-example: if the frame did not filter by attendance,
    // the count would be 2 instead of 1.
    executa("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR) VALUES (2, '2026-03-10 09:00', 'TEMPERATURA', 36)");
    janela->resize(1200, 760);
    janela->show();
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    paginas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabExames")));
    auto* exames = janela->findChild<QTabWidget*>(QStringLiteral("PageControl4"));
    auto* controle = janela->findChild<QWidget*>(QStringLiteral("TabSheet15"));
    ASSERT_NE(controle, nullptr);
    EXPECT_EQ(s(exames->tabText(exames->indexOf(controle))), "Controle");
    // The frame is made when the page first shows.
    EXPECT_EQ(janela->findChild<TfrCtrlPaciente*>(), nullptr);
    exames->setCurrentWidget(controle);
    // The frame is built in response to the page being shown, so pending events are processed
    // before it is looked for.
    QApplication::processEvents();
    auto* frame = janela->findChild<TfrCtrlPaciente*>(QStringLiteral("frCtrlPaciente1"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->CPSCONTROLEPAC->active());
    EXPECT_EQ(frame->CPSCONTROLEPAC->recordCount(), 1);
    EXPECT_DOUBLE_EQ(frame->CPSCONTROLEPAC->fieldByName(QStringLiteral("VALOR"))->asFloat(), 38.2);
    EXPECT_DOUBLE_EQ(frame->CODCPS, 1);
    EXPECT_EQ(s(frame->ComboBox3->itemText(0)), "Todos");
}

TEST_F(ImpressaoMed, TheAttendanceSheetNeedsItsCidAndComplaint)
{
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("MenuImprimeRel"));
    // Items in the menu's order, "&1" the default one.
    QStringList nomes;
    // Separators are skipped, so the positions below count real entries. indexOf gives -1 for a
    // missing name, which the exact comparisons with 0 and 2 also catch.
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) nomes << a->objectName();
    EXPECT_EQ(nomes.indexOf(QStringLiteral("N0FichadoAtendimentoImpressora1")), 0);
    EXPECT_EQ(nomes.indexOf(QStringLiteral("FichadeTodososAtendimento1")), 2);
    EXPECT_LT(nomes.indexOf(QStringLiteral("N4FichadoAtendimentoA51")), nomes.indexOf(QStringLiteral("N12FichaGinecologica1")));
    EXPECT_EQ(nomes.last(), QStringLiteral("FichadeEncaminhamentoReferncia1"));
    EXPECT_EQ(menu->defaultAction(), item("FichadoAtendimento1"));

    // With both conditions unmet in turn, each refusal is seen alone: first the CID is missing
    // while the complaint is there.
    executa("UPDATE CPS1 SET A_CID = NULL WHERE CODIGOCPS = 1");
    abreAtendimento();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("É necessário o preenchimento do CID\rAntes de imprimir atendimento"));
    item("FichadoAtendimento1")->trigger();
    // The CID stays empty, but the parameter no longer demands it, so the next refusal is the one
    // about the complaint. Without this line the CID warning would come up again and hide it.
    parametro(QStringLiteral("ExigeCIDAtendimentoProf"), QStringLiteral("N"));
    executa("UPDATE CPS1 SET ATENDIMENTO = NULL WHERE CODIGOCPS = 1");
    abreAtendimento();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("É necessário o preenchimento da queixa do paciente"));
    item("FichadoAtendimento1")->trigger();
    EXPECT_TRUE(impressos.empty());

    executa("UPDATE CPS1 SET ATENDIMENTO = 'Dor lombar' WHERE CODIGOCPS = 1");
    abreAtendimento();
    // The two items print the same sheet in different ways: the first goes straight to the
    // printer, so its flag is true, and the second is a preview, so its flag is false.
    item("N0FichadoAtendimentoImpressora1")->trigger();
    item("FichadoAtendimento1")->trigger();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(diretos[0]);
    EXPECT_FALSE(diretos[1]);
    // An outpatient attendance: the outpatient title.
    for (const char* t : {"Ficha Ambulatório", "Queixa Principal", "MARIA", "Dor lombar"})
        EXPECT_NE(texto(1).find(t), std::string::npos) << t << "\n" << texto(1);

    // All the patient's attendances, newest first.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA, DIAGNOSTICO) VALUES (2, 1, 10, 1, 1, '2025-01-05', '2025-01-05 09:00', '2025-01-05', 1, 1, 0, 1, 'Sinusite')");
    item("FichadeTodososAtendimento1")->trigger();
    ASSERT_EQ(impressos.size(), 3u);
    const std::string todos = texto(2);
    EXPECT_NE(todos.find("Sinusite"), std::string::npos) << todos;
    // Order is checked by position in the text: "Dor lombar" belongs to the attendance of 2026 and
    // must come before "Sinusite" of 2025, although attendance 2 was inserted later.
    EXPECT_LT(todos.find("Dor lombar"), todos.find("Sinusite")) << todos;
    foto("ficha_todos_atendimentos");
}

TEST_F(ImpressaoMed, TheMenuShowsTheItemsOfTheAttendance)
{
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("MenuImprimeRel"));
    impressaomed::MenuImprimeRelPopup(janela.get(), menu);
    // MARIA, insurer of kind 1; documents of subsystems the program lacks stay hidden.
    EXPECT_TRUE(item("N12FichaGinecologica1")->isVisible());
    EXPECT_TRUE(item("N7FichaPlanservAnexoII1")->isVisible());
    EXPECT_FALSE(item("LaudoAIHPreenchido1")->isVisible());
    EXPECT_TRUE(item("FichadeInternaoFormInternacao1")->isVisible());
    EXPECT_TRUE(item("FichaAPAC1")->isVisible());
    executa("UPDATE PACIENTE SET SEXO = 'M' WHERE CODIGOPAC = 1");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The patient is loaded again so that the new sex is seen when the menu is prepared. The
    // gynaecology item then goes because of the sex, and the Planserv annex because the insurer is
    // no longer of kind 1.
    Dados()->FixaPaciente(QStringLiteral("1"));
    impressaomed::MenuImprimeRelPopup(janela.get(), menu);
    EXPECT_FALSE(item("N12FichaGinecologica1")->isVisible());
    EXPECT_FALSE(item("N7FichaPlanservAnexoII1")->isVisible());
}

// "Solicitação exames/procedimento SUS" previews the requests a page per
// type; "APAC" keeps one window, on the attendance of the record.
TEST_F(ImpressaoMed, TheSusRequestsPrintByTypeAndTheApacWindowIsKept)
{
    // The printed code joins the group and the service code: "02" and "02020380" give
    // "0202020380", and "02" with "04080100" gives "0204080100". The types 'E' and 'R' differ,
    // which puts the two requests on separate pages.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9101, '02020380', 'HEMOGRAMA', 'E', '02')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, GRUPOSUS) VALUES (9102, '04080100', 'RX', 'R', '02')");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO) VALUES (9101, 1, 9101, '02020380', 'HEMOGRAMA COMPLETO')");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO) VALUES (9102, 1, 9102, '04080100', 'RX DE TORAX')");
    ASSERT_NE(item("SolicitaoexamesprocedimentoSUS1"), nullptr);
    EXPECT_EQ(s(item("SolicitaoexamesprocedimentoSUS1")->text()), "Solicitação exames/procedimento SUS");
    item("SolicitaoexamesprocedimentoSUS1")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_FALSE(diretos[0]);
    const report::TextCapture t = report::captureText(impressos[0]);
    ASSERT_EQ(t.pageCount, 2) << s(t.toString());
    // Pages are counted from 1 in texts(), unlike the vectors of this fixture, which start at 0.
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("0202020380-HEMOGRAMA COMPLETO")));
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("0204080100-RX DE TORAX")));
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("MARIA")));

    auto* apac = janela->findChild<QPushButton*>(QStringLiteral("BitBtn9"));
    ASSERT_NE(apac, nullptr);
    apac->click();
    // The second click has to bring back the window made by the first; the count below would be 2
    // if each click built its own.
    apac->click();
    // The APAC windows among the record's children.
    const auto apacs = [this] {
        QList<TCad_APAC*> r;
        // Goes through the direct children and tests the real type of each, so a window owned by
        // something else would not be counted.
        for (QObject* o : janela->children())
            if (auto* a = dynamic_cast<TCad_APAC*>(o)) r << a;
        return r;
    };
    const QList<TCad_APAC*> janelas = apacs();
    ASSERT_EQ(janelas.size(), 1);
    EXPECT_TRUE(janelas.front()->isVisible());
    // The query's parameter shows that the window was opened on the attendance held by the record.
    EXPECT_EQ(janelas.front()->APAC->param(QStringLiteral("CODIGOCPS")).toInt(), 1);
    // The menu item reaches the same window.
    item("FichaAPAC1")->trigger();
    EXPECT_EQ(apacs().size(), 1);
    janelas.front()->close();
}

// "Ficha de Internação" previews the admission form of the attendance.
TEST_F(ImpressaoMed, AdmissionFormPreviewsTheAttendance)
{
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("MenuImprimeRel"));
    impressaomed::MenuImprimeRelPopup(janela.get(), menu);
    // The one expected document has a false flag: this form is previewed, not sent to the printer.
    item("FichadeInternaoFormInternacao1")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_FALSE(diretos[0]);
    for (const char* t : {"Ficha de Internamento", "MARIA", "FormularioInternacao"})
        EXPECT_NE(texto(0).find(t), std::string::npos) << t << "\n" << texto(0);
}

TEST_F(ImpressaoMed, ItemTwelvePreviewsTheBlankPrenatalCardFrontThenBack)
{
    // MARIA has no gynaecology row: the card is blank and needs none.
    ASSERT_EQ(valor("SELECT COUNT(*) FROM REL_MED_GINECOLOGIA").toInt(), 0);
    // The card's heading takes the company's APELIDO. The table is read again because it was open
    // before this change.
    executa("UPDATE EMPRESAS SET APELIDO = 'CLINICA BOA SAUDE' WHERE CODIGO = 1");
    releEmpresa1();
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("MenuImprimeRel"));
    impressaomed::MenuImprimeRelPopup(janela.get(), menu);
    item("N12FichaGinecologica1")->trigger();
    ASSERT_EQ(impressos.size(), 2u);
    // Front and back are two separate previews, not two pages of one document; each has a single
    // page, as checked below.
    EXPECT_EQ(diretos, (std::vector<bool>{false, false}));
    const std::string frente = texto(0), verso = texto(1);
    for (const char* t : {"CLINICA BOA SAUDE", "GINECOLOGIA E OBSTETRICIA", "PRÉ - NATAL", "NOME :", "GRUPO SANG./FATOR RH :",
                          "INDICAÇÃO DE :", "ANTECEDENTES FAMILIARES :", "1 - DIABETES", "9 - GRAVIDEZ MÚLTIPLA",
                          "ANTECEDENTES PESSOAIS ( CLÍNICOS )", "1 - ALERGIA ", "20 - VARIZES", "ANTECEDENTES CIRURGICOS :",
                          "SINTOMAS PRÉ E INTRAMENSTRUAIS :", "CATAMÊNIOS POST. :", "ANTECEDENTES OBSTETRÍCOS ", "ABORTO PROV. :",
                          "CRONOLOGIA  DAS GESTAÇÕES "})
        EXPECT_NE(frente.find(t), std::string::npos) << t;
    for (const char* t : {"GRAVIDEZ ATUAL :", "DATA PROVÁVEL DO PARTO :", "CAIMBRAS", "EXAME FISÍCO GERAL :", "EXAME TOCOGINECOLÓGICO :",
                          "ANATOXI - TETÂNICA", "EXAMES ANTERIORES :", "RÚBRICA", "ORIENTAÇÃO / PRESCRIÇÕES :", "REVISÃO DE PARTO :",
                          "CONTRACEPÇÃO :"})
        EXPECT_NE(verso.find(t), std::string::npos) << t;
    // A form for writing by hand: nothing of the patient or the attendance.
    for (const std::string& t : {frente, verso}) {
        EXPECT_EQ(t.find("MARIA"), std::string::npos);
        EXPECT_EQ(t.find("Febre"), std::string::npos);
        EXPECT_EQ(report::captureText(impressos[0]).pageCount, 1);
    }
    EXPECT_EQ(report::captureText(impressos[1]).pageCount, 1);
    foto("prenatal_frente", 0);
    foto("prenatal_verso", 1);
}

TEST(ImpressaoMedRegras, TheProviderChangeRequestLeavesTheFormerProviderToBeWritten)
{
    // The former provider is a run of underscores to be filled in by hand. The name passed as the
    // third argument is the new provider, at the end of the sentence.
    EXPECT_EQ(s(fichasesp::PedidoMudanca(QStringLiteral("MARIA"), QStringLiteral("PS123"), QStringLiteral("Clinica Boa Saude"))),
              "Eu, MARIA, cadastro no Planserv  n° PS123, solicito a mudança e atendimento  no  programa  de endocrinopatias da clinica / "
              "Hospital ______________________________ em que fui atendido por endocrinologista anteriormente, para a nova "
              "Clínica/Hospital Clinica Boa Saude");
}

// Items 7 and 11 of the programme: the change request of the patient and the
// endocrinology follow-up annex of the attendance, for insurers of kind 1.
TEST_F(ImpressaoMed, TheProgrammesChangeRequestAndFollowUpAnnexPrintFromTheMenu)
{
    // TELEFONE is null and CELULAR is filled on purpose: the first contact line must print as a
    // blank to write on and the second as "(71) 99999-0000", the eleven digits split into area
    // code and number.
    executa("UPDATE PACIENTE SET MATRICULA = 'PS123', TELEFONE = NULL, CELULAR = '71999990000' WHERE CODIGOPAC = 1");
    executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'Clinica Boa Saude', CIDADE = 'Salvador' WHERE CODIGO = 1");
    // The stored index agrees with the measures, 80 / (1.6 x 1.6) = 31.25. It prints with a point,
    // "31.25", unlike the money values of the consumption sheet, which use a comma.
    executa("INSERT INTO REL_MED_ENDO (INDICE, CODIGOCPS, PESO, ALTURA, IMC, EXAMES_LAB, CONT_PROGR) VALUES (1, 1, 80, 1.6, 31.25, 'HbA1c 7', 'S')");
    releEmpresa1();
    abreAtendimento();
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("MenuImprimeRel"));
    impressaomed::MenuImprimeRelPopup(janela.get(), menu);
    QStringList nomes;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) nomes << a->objectName();
    const QStringList ordem{"N7FichaPlanservAnexoI1", "N7FichaPlanservAnexoII1", "N9FichaPlanservConsultaSubsequenteNutricionista1",
                            "N7FichaPlanservAnexoIV1", "N7FichaPlanservAnexoII2", "N12FichaGinecologica1"};
    // Neighbours are compared in pairs, so the order is checked without fixing exact positions.
    // Other items may stand between them.
    for (int i = 1; i < ordem.size(); ++i) EXPECT_LT(nomes.indexOf(ordem[i - 1]), nomes.indexOf(ordem[i])) << s(ordem[i]);
    EXPECT_EQ(s(item("N7FichaPlanservAnexoI1")->text()), "7 - Solicitação de Mudança de Prestador");
    EXPECT_EQ(s(item("N7FichaPlanservAnexoII2")->text()), "11 - Ficha Planserv Consulta Endocrino Subsequente");
    ASSERT_TRUE(item("N7FichaPlanservAnexoI1")->isVisible());
    ASSERT_TRUE(item("N7FichaPlanservAnexoII2")->isVisible());

    item("N7FichaPlanservAnexoI1")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    for (const char* t : {"SOLICITAÇÃO DE MUDANÇA DE PRESTADOR", "PROGRAMA DE ENDOCRINOPATIAS", "MARIA", "PS123", "Clinica Boa Saude",
                          "Salvador, 10 de Março de 2026", "Assinatura do Beneficiário", "Telefones para contato :", "1 - __________________",
                          "2 - (71) 99999-0000"})
        EXPECT_NE(texto(0).find(t), std::string::npos) << t << "\n" << texto(0);
    EXPECT_FALSE(diretos[0]);
    foto("solicitacao_mudanca_prestador");

    item("N7FichaPlanservAnexoII2")->trigger();
    ASSERT_EQ(impressos.size(), 2u);
    for (const char* t : {"RELATÓRIO MÉDICO ENDOCRINOLOGISTA – CONSULTAS SUBSEQUENTES", "HbA1c 7", "IMC (kg/m2): 31.25",
                          "O paciente deve continuar no Programa? Sim"})
        EXPECT_NE(texto(1).find(t), std::string::npos) << t << "\n" << texto(1);

    // Another kind of insurer: neither is offered.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The menu is prepared again without opening the attendance, so the new kind of insurer has to
    // be picked up by the handler itself.
    impressaomed::MenuImprimeRelPopup(janela.get(), menu);
    EXPECT_FALSE(item("N7FichaPlanservAnexoI1")->isVisible());
    EXPECT_FALSE(item("N7FichaPlanservAnexoII2")->isVisible());
}

TEST_F(ImpressaoMed, PlusThirtyPercentRaisesTheFeesLaunchedWhileTicked)
{
    auto* adicional = janela->findChild<QCheckBox*>(QStringLiteral("w_Adicional"));
    ASSERT_NE(adicional, nullptr);
    adicional->setChecked(true);
    // The tick is kept outside the window's own objects, behind a free function, and applies to
    // the fees launched while it is on.
    EXPECT_TRUE(consumomed::dhe());
    db::DataSet* item = DadosConta()->CPS2;
    // Prices one new line and returns its value and DHE mark. The row is cancelled after reading,
    // so nothing is stored and each case starts from a fresh one.
    const auto caso = [item](double valor, const char* dhe) {
        item->append();
        item->fieldByName(QStringLiteral("VALOR"))->setValue(valor);
        item->fieldByName(QStringLiteral("DHE"))->setValue(QString::fromLatin1(dhe));
        consumomed::AdicionalHonorarios(*item);
        const std::pair<double, std::string> r{item->fieldByName(QStringLiteral("VALOR"))->asFloat(),
                                               s(item->fieldByName(QStringLiteral("DHE"))->asString())};
        item->cancel();
        return r;
    };
    // 85.5 raised by 30 % is 85.5 x 1.3 = 111.15, and the line is marked 'S'. That mark is what
    // keeps a second pass from raising it again, as the next case shows. The pair is compared
    // exactly, with no tolerance, so the rounding of the result matters.
    EXPECT_EQ(caso(85.5, "N"), (std::pair<double, std::string>{111.15, "S"}));
    // Already raised for special hours: left as priced.
    EXPECT_EQ(caso(100, "S"), (std::pair<double, std::string>{100, "S"}));
    adicional->setChecked(false);
    EXPECT_FALSE(consumomed::dhe());
    // With the box cleared the value and the 'N' mark both stay as they were.
    EXPECT_EQ(caso(85.5, "N"), (std::pair<double, std::string>{85.5, "N"}));

    // The page "SUS - AIH" shows the attendance's AIH texts.
    executa("UPDATE CPS1 SET AIH20 = 'Febre alta', AIH22 = 'Leucocitose' WHERE CODIGOCPS = 1");
    abreAtendimento();
    auto* internas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl3"));
    internas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("tsAIH")));
    EXPECT_EQ(s(janela->findChild<QPlainTextEdit*>(QStringLiteral("w_AIH20"))->toPlainText()), "Febre alta");
    EXPECT_EQ(s(janela->findChild<QPlainTextEdit*>(QStringLiteral("w_AIH22"))->toPlainText()), "Leucocitose");
}

TEST_F(ImpressaoMed, AnEmergencyAttendancePrintsItsFrontAndBackAndStoresTheTriageText)
{
    // GRAVIDADE 'O' is the value that has to print as "VERMELHO" on the sheet.
    executa("UPDATE CPS1 SET CODIGOPLA = 2, GRAVIDADE = 'O' WHERE CODIGOCPS = 1");
    executa("INSERT INTO CPSOBS (CODIGOCPS, CG_SINTOMA, PA, FC1, CG_HABITOVIDA) VALUES (1, 'Tosse seca', '13x9', 96, 'S')");
    abreAtendimento();
    // The second pair: no triage text is written.
    item("FichadoAtendimento1")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    // Front and back are two pages of one duplex document here, unlike the prenatal card, which
    // arrives as two documents.
    EXPECT_TRUE(impressos[0].duplex);
    ASSERT_EQ(impressos[0].pageCount(), 2);
    EXPECT_NE(texto().find("Ficha_CPSMed_UPAa"), std::string::npos);
    EXPECT_NE(texto().find("VERMELHO"), std::string::npos);
    EXPECT_TRUE(valor("SELECT TOLIFE FROM CPS1 WHERE CODIGOCPS = 1").isNull());

    // The first pair: the clinical notes' triage text goes into the attendance first.
    parametro(QStringLiteral("ImprimeFichacomClasseR"), QStringLiteral("S"));
    item("FichadoAtendimento1")->trigger();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_NE(texto(1).find("Ficha_CPSMed_UPA2"), std::string::npos);
    // The text is built from the clinical notes: CG_SINTOMA first, then PA and FC1 on one line,
    // and CG_HABITOVIDA 'S' as "Tabagismo:SIM, ". The separator after the last habit stays, so the
    // ending is compared with its comma and blank.
    const QString triagem = valor("SELECT TOLIFE FROM CPS1 WHERE CODIGOCPS = 1").toString();
    EXPECT_TRUE(triagem.startsWith(QStringLiteral("Sintoma: Tosse seca\r\n"))) << s(triagem);
    EXPECT_TRUE(triagem.contains(QStringLiteral("Pressão Arterial: 13x9  Fc(bpm): 96"))) << s(triagem);
    EXPECT_TRUE(triagem.endsWith(QStringLiteral(" Tabagismo:SIM, "))) << s(triagem);
    EXPECT_NE(texto(1).find("Sintoma: Tosse seca"), std::string::npos) << texto(1);

    // An attendance in an invoice batch keeps its text, and the lock says nothing.
    executa("UPDATE CPS1 SET FATURA = 9, TOLIFE = 'guardado' WHERE CODIGOCPS = 1");
    abreAtendimento();
    // The sheet still prints for a billed attendance, but the notes must not overwrite "guardado".
    // No message is scripted, and none may appear.
    item("FichadoAtendimento1")->trigger();
    EXPECT_EQ(valor("SELECT TOLIFE FROM CPS1 WHERE CODIGOCPS = 1").toString(), QStringLiteral("guardado"));
    EXPECT_TRUE(geral->seen().empty());
}

TEST_F(ImpressaoMed, TheEmergencyUnitsSheetReplacesTheAttendanceSheetWhenChosen)
{
    // The type of the attendance is left as it is: the parameter alone swaps the sheet.
    parametro(QStringLiteral("Ficha_CPSMed_TUPAa"), QStringLiteral("S"));
    item("FichadoAtendimento1")->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    for (const char* t : {"Ficha_CPSMed_TUPAa", "CLASSIFICAÇÃO DE RISCO", "Febre há três dias", "Evasão"})
        EXPECT_NE(texto().find(t), std::string::npos) << t << "\n" << texto();
    EXPECT_FALSE(diretos[0]);
}

TEST_F(ImpressaoMed, AnOphthalmologistsSheetCarriesTheEyeExaminationAndTheOutpatientTitle)
{
    // Even an emergency attendance prints the attendance sheet for an ophthalmologist.
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    executa("INSERT INTO CPSOFTALMO (CODIGOCPS, EXAME, LADO, ACUIDADEOD, ACUIDADEOE, REFRACAOOD) VALUES (1, '0', '0', '40', '25', '-1,25')");
    // The setting belongs to user 7 and to this program, whose name is stored in capitals.
    // Parameters already read in this session are dropped next, or the new row could go unnoticed.
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (7, :P0, 'oftalmoUsuario', 'S')",
            {Arquivos::NomeSistema.toUpper()});
    EsqueceParametrosSessao();
    abreAtendimento();
    // Sets the company's kind, reads the company table again with company 1 current, and prints
    // once. Earlier prints are cleared so that texto() with its default index reads the new one.
    // The visual acuity is checked on each call: the stored '40' prints as "20/40".
    const auto titulo = [this](const char* tipoEmpresa) {
        executa("UPDATE EMPRESAS SET TIPOEMPRESA = :P0 WHERE CODIGO = 1", {QString::fromLatin1(tipoEmpresa)});
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        DadosEmpresa()->Empresas->locate(QStringLiteral("CODIGO"), {1});
        impressos.clear();
        item("FichadoAtendimento1")->trigger();
        EXPECT_EQ(impressos.size(), 1u);
        const std::string t = texto();
        EXPECT_NE(t.find("Acuidade visual s/c - (OD) : 20/40"), std::string::npos) << t;
        return t;
    };
    const std::string outro = titulo("1");
    EXPECT_NE(outro.find("Ficha Ambulatório"), std::string::npos) << outro;
    EXPECT_NE(outro.find("Ficha_CPSMedOftalmo"), std::string::npos) << outro;
    // Companies of kind 4 keep the attendance title.
    const std::string tipo4 = titulo("4");
    EXPECT_EQ(tipo4.find("Ficha Ambulatório"), std::string::npos) << tipo4;
    EXPECT_NE(tipo4.find("Ficha de Atendimento"), std::string::npos) << tipo4;
}

// The same with an image bank holding professional 1's initials ("RUBRICA",
// 60x20, first by number) and full signature ("ASSINATURA", 120x40).
class ImpressaoMedAssinatura : public ImpressaoMed {
protected:
    // Adds a second database under the name imagens, with a new file for each run, so pictures
    // from one test are not there in the next.
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        // The base must run first: it opens the databases and the record window that the two
        // inserts and the later prints need.
        ImpressaoMed::SetUp();
        imagem(801, QStringLiteral("RUBRICA"), QSize(60, 20));
        imagem(902, QStringLiteral("ASSINATURA"), QSize(120, 40));
    }
    void imagem(int numero, const QString& nome, const QSize& tamanho)
    {
        // The pictures are plain white, since tests recognise them by size alone. They go through
        // JPEG because the bank stores encoded bytes.
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(Qt::white);
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        // The type joins "medicos" and the professional's number, so 'medicos1' ties both pictures
        // to professional 1 and leaves professional 2 with none.
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (:N, 'medicos1', :NOME, :I)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("NOME"), nome);
        q.setParam(QStringLiteral("I"), jpeg);
        q.execSQL();
        // Committed at once, so that the pictures can be read from other transactions.
        sgbd->TransImagens->commit();
    }
    // Prints the sheet and reads the signature held by its form. With no form the result is
    // QSize(), which is -1 by -1, so it cannot be mistaken for a form without a picture, whose
    // size is 0 by 0.
    QSize assinaturaImpressa()
    {
        item("FichadoAtendimento1")->trigger();
        auto* ficha = janela->findChild<TFicha_CPSMed2*>();
        return ficha ? ficha->Assinatura.size() : QSize();
    }
};

TEST_F(ImpressaoMedAssinatura, AWorkstationThatSignsElectronicallyPrintsTheFullSignature)
{
    // Default "0": the sheet takes the image bank's first picture, the initials.
    EXPECT_EQ(assinaturaImpressa(), QSize(60, 20));
    // Written while the window is open: the setting has to be read again at each print. Picture
    // 902 is then chosen by its name, although 801 has the lower number.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("assinaturaeletronica"), QStringLiteral("1"));
    EXPECT_EQ(assinaturaImpressa(), QSize(120, 40));
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_NE(texto(1).find("DR. TESTE"), std::string::npos) << texto(1);

    // Another responsible professional without pictures: professional 1's signature is not printed for him.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DRA. OUTRA', 'S')");
    executa("UPDATE CPS1 SET MEDRESP = 2 WHERE CODIGOCPS = 1");
    abreAtendimento();
    // Zero by zero means that the form exists and its signature is empty. This also shows that the
    // picture of the previous print was cleared and not carried over to the new professional.
    EXPECT_EQ(assinaturaImpressa(), QSize(0, 0));
    EXPECT_NE(texto(2).find("DRA. OUTRA"), std::string::npos) << texto(2);
    // The fixture does not replace IniConfig as it does the user's files, so the setting is put
    // back by hand.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("assinaturaeletronica"), QStringLiteral("0"));
}

}  // namespace
