// The admission papers the attendance window opens: the bulletin button, the
// print menu's public-system sheet, record cover, admission request guide and
// template terms; the insurer's company heads them and company 1 is current
// again on every way out.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <stdexcept>
#include <string>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSPapeisInternacao.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "inpatient/Cad_SolInterna.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "prints/CamposImpressao.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Attendance 1 as an admission in ALA NORTE, LEITO 900, on an insurer that a
// second company bills.
class PapeisInternacao : public CadCpsJanelaFixture {
protected:
    // The cases tell the companies apart by the name found in the text: HOSPITAL CENTRAL is
    // company 1, CLINICA DO PLANO is company 2, which insurer 10 now points to. The rows go in
    // before the window reads them.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("papeis_internacao"), [this] {
            executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL' WHERE CODIGO = 1");
            executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CIDADE) VALUES (2, 'CLINICA DO PLANO', 'FEIRA')");
            executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
            executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (900, 'ALA NORTE', 'S')");
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (900, 900, 'LEITO 900', 'S')");
            executa("UPDATE CPS1 SET CODIGOPLA = 3, ESPECIALIDADE = '10', A_CID = 'J18', PRINCIPAL = '31009166', A_ALA = 900, A_LEITO = 900, "
                    "DAYHOSPITAL = 'S' WHERE CODIGOCPS = 1");
        });
        // Reopened to read the company rows written by SQL, before the session and the window are
        // made on top of them.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        sessao(1);
        // No allowAny here, so this script has no general answer: a case must call expect before
        // the step that asks.
        geral = std::make_unique<tav::test::ScriptedMessages>();
        abre();
        vaiPara(1);
        c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TelaInternamento"));
        // Takes the place of the preview. Company and text are noted before the hook may throw, so
        // a print that fails still counts in vistos.
        janela->mostraImpressao = [this](const report::Document& doc) {
            empresasNaImpressao.push_back(empresaAtual());
            vistos.push_back(report::captureText(doc));
            if (falha) throw std::runtime_error("impressora");
        };
    }
    QString empresaAtual() const { return impressao::texto(DadosEmpresa()->Empresas, "CODIGO"); }
    // Null when the menu has no action of that object name, which is why cases assert on it before
    // calling trigger.
    QAction* item(const char* nome) const { return janela->PopAtendimento->findChild<QAction*>(QLatin1String(nome)); }

    // The hook in SetUp fills both lists entry by entry. A case that clears only vistos, or sets a
    // hook of its own, can no longer pair them by index.
    std::vector<report::TextCapture> vistos;
    std::vector<QString> empresasNaImpressao;
    bool falha = false;
};

// Four runs of one handler: plain, with a failing preview, without CID and without specialty. The
// count in vistos goes 1, 2, 3 and stays at 3, since only the last is refused.
TEST_F(PapeisInternacao, BulletinButtonAsksForTheAuthorisationAndRestoresTheCompany)
{
    auto* botao = c<QPushButton>("BotaoBoletimInterna");
    ASSERT_NE(botao, nullptr);
    // The bed page offers them.
    EXPECT_FALSE(botao->isHidden());
    EXPECT_FALSE(c<QPushButton>("BitBtn8")->isHidden());
    // The question is scripted before the call, because the handler waits for the answer and
    // returns only when the paper is done.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Termo de Autorização"), ui::Answer::No);
    papeisinternacao::BotaoBoletimInternaClick(janela.get());
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* t : {"Ficha de Internação", "CLINICA DO PLANO", "ALA NORTE", "LEITO 900", "31009166", "Day Hospital"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    // HOSPITAL CENTRAL must be absent: its presence would mean that company 1 headed the sheet and
    // not the insurer's company.
    for (const char* t : {"Autorização para Internação e Tratamento", "Atendente - Assinatura", "HOSPITAL CENTRAL"})
        EXPECT_FALSE(vistos[0].contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(s(empresasNaImpressao[0]), "2");
    EXPECT_EQ(s(empresaAtual()), "1");

    // With the authorisation; the preview fails: the company is put back all the same.
    falha = true;
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Termo de Autorização"), ui::Answer::Yes);
    // The text thrown by the hook reaches the user as a warning. This run goes through the button
    // itself, so it also covers the button's connection to the handler.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("impressora"));
    botao->click();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 2u);
    for (const char* t : {"Boletim de Internação", "Autorização para Internação e Tratamento", "Atendente - Assinatura"})
        EXPECT_TRUE(vistos[1].contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(s(empresasNaImpressao[1]), "2");
    EXPECT_EQ(s(empresaAtual()), "1");

    // No CID only warns; no specialty refuses.
    falha = false;
    executa("UPDATE CPS1 SET A_CID = NULL WHERE CODIGOCPS = 1");
    // Moves to the attendance again so that the window sees the field cleared by SQL.
    vaiPara(1);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Atenção\rFalta Preencher CID.!"));
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Termo de Autorização"), ui::Answer::No);
    papeisinternacao::BotaoBoletimInternaClick(janela.get());
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 3u);
    executa("UPDATE CPS1 SET ESPECIALIDADE = NULL WHERE CODIGOCPS = 1");
    vaiPara(1);
    // The CID is still missing here, yet only the specialty error is expected: that check comes
    // before the CID warning and the question.
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
    papeisinternacao::BotaoBoletimInternaClick(janela.get());
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 3u);
    EXPECT_EQ(s(empresaAtual()), "1");
}

// Neither paper asks anything, so no message is scripted. The public system's sheet carries
// HOSPITAL CENTRAL, the name of company 1, although the insurer points to company 2.
TEST_F(PapeisInternacao, MenuPrintsThePublicSystemSheetAndTheRecordCover)
{
    ASSERT_NE(item("NFichaAtendimentoSUS1"), nullptr);
    ASSERT_NE(item("LCapadePronturio1"), nullptr);
    item("NFichaAtendimentoSUS1")->trigger();
    item("LCapadePronturio1")->trigger();
    ASSERT_EQ(vistos.size(), 2u);
    for (const char* t : {"Boletim de Internação", "ALA NORTE", "LEITO 900", "31009166", "HOSPITAL CENTRAL"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    for (const char* t : {"PRONTUÁRIO", "ALA NORTE", "LEITO 900", "Ficha_CapaInterna"})
        EXPECT_TRUE(vistos[1].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[1].toString());
}

TEST_F(PapeisInternacao, RequestGuideDialogRunsUnderTheInsurersCompany)
{
    ASSERT_NE(item("N9GuiadeAutorizaoparaInternao1"), nullptr);
    ASSERT_NE(item("N5GuiadeAutorizaodeInternao1"), nullptr);
    bool visto = false;
    QString durante;
    // Armed before trigger, which returns only once the dialog has closed. The company is read
    // from inside the dialog, because it is back to 1 by the time trigger returns.
    tav::test::quandoModal<TCad_SolInterna>(visto, [this, &durante](TCad_SolInterna* d) {
        durante = empresaAtual();
        d->reject();
    });
    item("N9GuiadeAutorizaoparaInternao1")->trigger();
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(durante), "2");
    EXPECT_EQ(s(empresaAtual()), "1");
    // The dialog is made once.
    visto = false;
    // Another menu item opens the same dialog. visto was cleared first, or the earlier true would
    // hide a dialog that did not come.
    tav::test::quandoModal<TCad_SolInterna>(visto, [](TCad_SolInterna* d) { d->reject(); });
    item("N5GuiadeAutorizaodeInternao1")->trigger();
    EXPECT_TRUE(visto);
    EXPECT_EQ(janela->findChildren<TCad_SolInterna*>().size(), 1);
}

TEST_F(PapeisInternacao, TemplateTermsOfThePrintMenu)
{
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO, ASSINATURA) VALUES (920, 'Termo de Ciencia', 'Termo Geral', "
            "'Declaro estar ciente.', 'S')");
    // The terms menu does not pick up the new template in a window already made, so a new one is
    // opened. The old window takes its hook along, and both hook and page have to be set again.
    janela.reset();
    abre();
    vaiPara(1);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TelaInternamento"));
    janela->mostraImpressao = [this](const report::Document& doc) {
        empresasNaImpressao.push_back(empresaAtual());
        vistos.push_back(report::captureText(doc));
    };
    ASSERT_EQ(janela->PopTermo->actions().size(), 1);
    janela->PopTermo->actions().at(0)->trigger();
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* t : {"Termo de Ciencia", "Declaro estar ciente.", "Assinatura do Paciente/Responsável", "CLINICA DO PLANO", "Ficha_Termo"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    EXPECT_EQ(s(empresaAtual()), "1");
}

}  // namespace

namespace {

TEST_F(PapeisInternacao, ResponsibilityTermsOfTheInternmentPage)
{
    // No template terms: "Termo" prints the payer's term, the page control held still meanwhile.
    bool paradoNaImpressao = false;
    // Looks at the page control while the print is under way, since it is enabled again
    // afterwards. The hook holds a local by reference, so it must not run once the test body has
    // ended.
    janela->mostraImpressao = [this, &paradoNaImpressao](const report::Document& doc) {
        paradoNaImpressao = !c<QWidget>("PageControl1")->isEnabled();
        vistos.push_back(report::captureText(doc));
    };
    // Without templates the button has no menu hanging from it, and its click prints directly.
    ASSERT_EQ(c<QPushButton>("BitBtn5")->menu(), nullptr);
    papeisinternacao::BitBtn5Click(janela.get());
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Termo_Resp"))) << s(vistos[0].toString());
    EXPECT_TRUE(paradoNaImpressao);
    EXPECT_TRUE(c<QWidget>("PageControl1")->isEnabled());

    // The last text of the list tells which form was used: Ficha_BoletimInterna2 here,
    // Ficha_BoletimInterna3 for the public system further down.
    papeisinternacao::BotaoInternaClick(janela.get());
    ASSERT_EQ(vistos.size(), 2u);
    for (const char* t : {"TERMO DE RESPONSABILIDADE DE INTERNAMENTO", "LEITO 900", "ALA NORTE", "Ficha_BoletimInterna2"})
        EXPECT_TRUE(vistos[1].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[1].toString());
    papeisinternacao::w_TermoAcomodacaoDifClick(janela.get());
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("Termo de Acomodação Diferenciada")));

    // Without the CID the admission term is refused; the public system's
    // term needs none and takes the page's ward and bed.
    executa("UPDATE CPS1 SET A_CID = NULL WHERE CODIGOCPS = 1");
    vaiPara(1);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Falta Preencher CID. Impossivel Imprimir!"));
    papeisinternacao::BotaoInternaClick(janela.get());
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 3u);
    // FROMCONVENIO 10 marks the insurer as the public system. The window is not moved to the
    // attendance again, so the handler has to pick up the change itself. The CID is still null,
    // and no error is expected.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    papeisinternacao::BotaoInternaClick(janela.get());
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 4u);
    for (const char* t : {"TERMO DE RESPONSABILIDADE DE INTERNAMENTO", "LEITO 900", "ALA NORTE", "Termo de Responsabilidade",
                          "Ficha_BoletimInterna3"})
        EXPECT_TRUE(vistos[3].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[3].toString());
    EXPECT_FALSE(vistos[3].contains(QStringLiteral("Ficha_BoletimInterna2")));
}

}  // namespace

namespace {

TEST_F(PapeisInternacao, VisitorNoticeAndPaediatricsRulesOfTheInternmentPage)
{
    parametro(QStringLiteral("rotinahospitalar"), QStringLiteral("1"));
    c<QPushButton>("BitBtn4")->click();
    c<QPushButton>("BitBtn8")->click();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("AOS VISITANTES"))) << s(vistos[0].toString());
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("AosVisitantes")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("RelPediatria")));
    // "Ficha de Ambulatório Cirurgico" is the internment page's cover sheet,
    // without the plan's question and notice, under the insurer's company.
    geral->expect(ui::MsgKind::Information, QStringLiteral("assinatura digitalizada"), ui::Answer::No);
    item("FichadeAmbulatrioCirurgico1")->trigger();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("FICHA DE INTERNAMENTO")));
    EXPECT_FALSE(vistos[2].contains(QStringLiteral("PLANO NÃO REGULAMENTADO")));
    EXPECT_EQ(s(empresasNaImpressao.back()), "2");
    EXPECT_EQ(s(empresaAtual()), "1");
    // The print must leave no trace, neither in the account's control rows nor in the bed rows of
    // the admission.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSCONTROLE").toInt(), 0);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER4").toInt(), 0);
    // Nothing at all for the public system; the CID is required.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    vaiPara(1);
    // Nothing is scripted and the count stays at 3: for the public system the action ends without
    // paper or message.
    item("FichadeAmbulatrioCirurgico1")->trigger();
    EXPECT_EQ(vistos.size(), 3u);
    // The insurer is made an ordinary one again, so the missing CID is the only reason left for a
    // refusal.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET A_CID = NULL WHERE CODIGOCPS = 1");
    vaiPara(1);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Falta Preencher CID. Impossivel Imprimir!"));
    item("FichadeAmbulatrioCirurgico1")->trigger();
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 3u);
}

// The hand-filled forms of the other forms' menu and the obstetric pair,
// a woman's only; the bedside sheet names the latest bed of an admission.
TEST_F(PapeisInternacao, TheOtherFormsOfTheAttendance)
{
    // INTER4 starts out empty in this fixture, so this row is the latest bed of the admission.
    executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO) VALUES (1, '2026-03-10', '08:00', 900, 900)");
    // item is the action's object name; branco says that the blank-form question comes first; each
    // of textos must be in the first document printed. Another form is covered by adding a row.
    const struct {
        const char* item;
        bool branco;            // asks "Imprimir Formulário em Branco?"
        std::vector<const char*> textos;
        int paginas;
    } casos[] = {
        {"FolhadeInternaoeAltaemObstetriciaVerso1", false, {"EVOLUÇÃO DO TRABALHO DE PARTO", "FlInternacao2"}, 1},
        {"EvoluoMedicaInternao1", true, {"Ficha Para Evolução Médica/ Internação- Modelo 07", "Paciente: MARIA", "Enfermaria: ALA NORTE", "Leito: LEITO 900",
                                         "Evolução do Paciente:", "RPMEE"}, 1},
        {"FichaBerarioFrente1", false, {"FICHA MÉDICA DE BERÇARIO", "UNIDADE DE SAÚDE:"}, 1},
        {"PrNatal1", false, {"Avaliação Obstétrica", "Nome: MARIA", "Prontuário: 1", "CLINICA DO PLANO", "PreNatal1"}, 1},
        {"PrNatalVerso1", false, {"Observações e Conduta", "RegPreNatal2"}, 1},
        {"NFICHAAUTPRONT", false, {"Ficha de Atendimento", "FichaAutPront"}, 1},
        {"MFichaBeiraLeito1", false, {"LEITO 900"}, 1},
    };
    for (const auto& caso : casos) {
        // Adds the menu item to each failure message, as the assertions below are shared by all
        // the forms.
        SCOPED_TRACE(caso.item);
        vistos.clear();
        ASSERT_NE(item(caso.item), nullptr);
        if (caso.branco) geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), ui::Answer::No);
        item(caso.item)->trigger();
        geral->verifyDone();
        // At least one, not exactly one: the nursery sheet prints a second document, its back.
        ASSERT_GE(vistos.size(), 1u);
        for (const char* t : caso.textos) EXPECT_TRUE(vistos[0].toString().contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
        EXPECT_EQ(s(empresaAtual()), "1");
    }
    // The nursery sheet's back follows its front.
    vistos.clear();
    item("FichaBerarioFrente1")->trigger();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("IMPRESSÕES PLANTARES")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("CONDIÇÕES DA ALTA:")));
    // The blank evolution leaves the patient, the ward and the bed out.
    vistos.clear();
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), ui::Answer::Yes);
    item("EvoluoMedicaInternao1")->trigger();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    // The same item answered No in the table above showed MARIA and ALA NORTE, so their absence
    // comes from the Yes.
    EXPECT_FALSE(vistos[0].toString().contains(QStringLiteral("MARIA")));
    EXPECT_FALSE(vistos[0].toString().contains(QStringLiteral("ALA NORTE")));
    // An emergency's bedside sheet reads "Emergência".
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    // CODIGOPLA 2 is an emergency, where SetUp had stored 3 for an admission. The bed row in
    // INTER4 is still there, yet the sheet must read "Emergência".
    vaiPara(1);
    vistos.clear();
    item("MFichaBeiraLeito1")->trigger();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Emergência"))) << s(vistos[0].toString());
    // A man is refused the obstetric assessment and its back.
    executa("UPDATE PACIENTE SET SEXO = 'M' WHERE CODIGOPAC = 1");
    // Closed so that the next vaiPara reads the new SEXO; a record still loaded would keep the old
    // one.
    DadosPacientes()->Paciente->close();
    vaiPara(1);
    vistos.clear();
    for (const char* nome : {"PrNatal1", "PrNatalVerso1"}) {
        geral->expect(ui::MsgKind::Error, QStringLiteral("Ficha só pode ser emitida p/ pacientes do sexo Feminino"));
        // The refusal comes before any output, and company 1 must be current after it just as
        // after a print.
        item(nome)->trigger();
        geral->verifyDone();
        EXPECT_EQ(s(empresaAtual()), "1");
    }
    EXPECT_TRUE(vistos.empty());
}

}  // namespace

namespace {

TEST_F(PapeisInternacao, HandFilledFormsOfThePrintMenu)
{
    // The order here fixes the index of each document in vistos, and marcas below follows it:
    // FichadeInternao1 is entry 0, and Folhade1, the only one that asks, is entry 4.
    for (const char* nome : {"FichadeInternao1", "FichadeInfecoHospitalar1", "SolicitaodeDiria1", "SolicitaodeDiriadeAcompanhante1"}) {
        ASSERT_NE(item(nome), nullptr) << nome;
        item(nome)->trigger();
    }
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), ui::Answer::Yes);
    item("Folhade1")->trigger();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 5u);
    const char* marcas[] = {"FormularioInternacao", "FichaInfeccao", "DE DIÁRIA DE U.T.I.", "DE DIÁRIA DE ACOMPANHANTE", "ASSINATURA"};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(vistos[i].contains(QString::fromUtf8(marcas[i]))) << marcas[i];
    // The admission form went under the insurer's company; company 1 is current again.
    EXPECT_EQ(s(empresasNaImpressao[0]), "1");
    // Company 1 was current when this document reached the hook, yet it carries CLINICA DO PLANO:
    // the name is taken while the form is built, not while it is shown.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("CLINICA DO PLANO")));
    // The blank sheet names nobody.
    EXPECT_FALSE(vistos[4].contains(QStringLiteral("MARIA")));
}

// "&B - Aviso de Alta": the discharge notice under the insurer's company,
// the second one (with the account) when the installation asks for it.
TEST_F(PapeisInternacao, TheDischargeNoticeComesUnderTheInsurersCompanyInTheChosenForm)
{
    QAction* aviso = item("EAvisodeAlta1");
    ASSERT_NE(aviso, nullptr);
    aviso->trigger();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Informe de Alta Hospitalar")) && vistos[0].contains(QStringLiteral("CLINICA DO PLANO")))
        << s(vistos[0].toString());
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("RelAvisoAlta")));
    EXPECT_EQ(s(empresasNaImpressao[0]), "2");
    EXPECT_EQ(s(empresaAtual()), "1");
    // The parameter was read once already: its value replaced.
    const int i = cache.VetorConfig.indexOf(QStringLiteral("SegundoAvisoAlta"));
    if (i >= 0) cache.VetorConfigVal[i] = QStringLiteral("S");
    else parametro(QStringLiteral("SegundoAvisoAlta"), QStringLiteral("S"));
    // The same action in the same window must now print the other form, so the parameter is looked
    // up at each print.
    aviso->trigger();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("Ficha_Alta"))) << s(vistos[1].toString());
    EXPECT_EQ(s(empresaAtual()), "1");
}

}  // namespace
