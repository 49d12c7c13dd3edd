// The print menus of the attendance window, driven by clicks on its buttons
// and menus, and the attendance sheet they print: the layout the parameters
// choose, the plain sheet's fields, the first-print stamp, the header
// company, and the checks and corrections before the account menu opens.
#include <cmath>
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "prints/CamposImpressao.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichasAtendimentoAvulsas.h"
#include "prints/FichasAtendimentoVariantes.h"
#include "prints/FichasMemo.h"
#include "tiss_guides/GuiaConsulta.h"
#include "tiss_guides/GuiaSADT.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// ---------------------------------------------------------------- the rule

TEST(FichaAtendimentoEscolha, OneLayoutPerParameterSet)
{
    using fichaatend::Ficha;
    using P = fichaatend::Parametros;
    // Builds a parameter set with just the named switches on. A name that matches none of these
    // lines changes nothing and raises no error, so a misspelt name in a row below would silently
    // run that row with the switch off.
    const auto p = [](std::initializer_list<const char*> ligados) {
        P r;
        for (const char* n : ligados) {
            const std::string k = n;
            if (k == "FICHAKVTR") r.fichaKVTR = true;
            if (k == "FichaPostoSaude2") r.postoSaude2 = true;
            if (k == "FichaPostoSaude2FV") r.postoSaude2FV = true;
            if (k == "FichaPostoSaude") r.postoSaude = true;
            if (k == "FichaPostoSaude3") r.postoSaude3 = true;
            if (k == "FichaZJT") r.zjt = true;
            if (k == "FichaMedII") r.medII = true;
        }
        return r;
    };
    // One row of the choice: the switches that are on, the attendance type (in the row names 1 is
    // outpatient, 2 emergency and 3 admission), the layout expected and the text shown when the
    // row fails.
    struct Caso {
        P par;
        int tipo;
        Ficha esperada;
        const char* nome;
    };
    // Many rows switch on two or more parameters at once, because what they pin down is
    // precedence: FICHAKVTR wins over the rest, then FichaPostoSaude2, FichaPostoSaude,
    // FichaPostoSaude3 and FichaZJT. FichaPostoSaude2FV is no layout of its own and merely
    // qualifies a health-post one. With FichaPostoSaude and FV both on, type 1 gives Tolv1Tipo1
    // and type 2 gives EmergenciaRisco, while FichaPostoSaude without FV gives Tolv1FrenteVerso.
    const Caso casos[] = {
        {p({}), 1, Ficha::Simples, "nothing on"},
        {p({"FICHAKVTR"}), 1, Ficha::Composta, "FICHAKVTR alone"},
        {p({"FICHAKVTR", "FichaPostoSaude2", "FichaZJT"}), 2, Ficha::Composta, "FICHAKVTR first"},
        {p({"FichaPostoSaude2", "FichaPostoSaude2FV"}), 1, Ficha::DervickFrenteVerso, "health post 2 front and back"},
        {p({"FichaPostoSaude2", "FichaPostoSaude"}), 1, Ficha::Dervick, "health post 2 before health post"},
        {p({"FichaPostoSaude", "FichaPostoSaude2FV"}), 1, Ficha::Tolv1Tipo1, "health post, FV, outpatient"},
        {p({"FichaPostoSaude", "FichaPostoSaude2FV"}), 2, Ficha::EmergenciaRisco, "health post, FV, emergency"},
        {p({"FichaPostoSaude"}), 2, Ficha::Tolv1FrenteVerso, "health post alone"},
        {p({"FichaPostoSaude2FV"}), 1, Ficha::Simples, "FV alone selects nothing"},
        {p({"FichaPostoSaude3", "FichaZJT"}), 1, Ficha::XVD, "layout 3 before ZJT"},
        {p({"FichaZJT", "FichaMedII"}), 2, Ficha::ZJT, "ZJT before FichaMedII"},
        {p({"FichaMedII"}), 2, Ficha::ZARNEL, "FichaMedII emergency"},
        {p({"FichaMedII"}), 1, Ficha::Simples, "FichaMedII outpatient: the plain sheet"},
        {p({"FichaMedII"}), 3, Ficha::Simples, "FichaMedII admission"},
    };
    // EXPECT instead of ASSERT lets the loop finish, so a change in precedence shows all the rows
    // it moved, by name, in a single run.
    for (const Caso& c : casos) EXPECT_EQ(fichaatend::Escolhe(c.par, c.tipo), c.esperada) << c.nome;
}

// These rules are plain functions of their arguments, so they are checked with literal values and
// need neither the window nor the database. The window tests further down check the same results
// on the printed page.
TEST(FichaAtendimentoEscolha, NoticeRegistrationAgeAndBiometrics)
{
    // Without visits the result has no line at all, not even the heading, so a caller can use an
    // empty list as "print no notice".
    EXPECT_TRUE(fichaatend::AvisoEmergencias({}).isEmpty());
    // A visit becomes the first three letters of its speciality, a hyphen and its date, under one
    // fixed heading line: CARDIOLOGIA on 9 March 2026 gives "CAR-09/03/2026". The second visit,
    // whose last value is 0, adds no line.
    const QStringList aviso = fichaatend::AvisoEmergencias(
        {{QStringLiteral("CARDIOLOGIA"), QDate(2026, 3, 9), 2}, {QStringLiteral("PEDIATRIA"), QDate(2026, 3, 1), 0}});
    EXPECT_EQ(aviso, (QStringList{QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias"), QStringLiteral("CAR-09/03/2026")}));
    // The three arguments are tried in order and the first that is not blank wins. Two spaces
    // count as blank, so here the choice falls to M1; the next two lines show A1 winning when it
    // is filled and C1 being reached when the first two are blank.
    EXPECT_EQ(s(fichaatend::Matricula(QStringLiteral("  "), QStringLiteral("M1"), QStringLiteral("C1"))), "M1");
    EXPECT_EQ(s(fichaatend::Matricula(QStringLiteral("A1"), QStringLiteral("M1"), QStringLiteral("C1"))), "A1");
    EXPECT_EQ(s(fichaatend::Matricula(QString(), QStringLiteral(" "), QStringLiteral("C1"))), "C1");
    // Born 14 months before the attendance, printed a year later.
    EXPECT_EQ(s(fichaatend::Idade(QDate(2025, 1, 10), QDate(2026, 3, 10), true)), "1 Ano 2 Meses");
    // From 10/01/2025 to 10/03/2026 is 14 months. The full form spells this as one year and two
    // months, the short form keeps the whole years and drops the remainder, which leaves a bare
    // "1". The age is measured to the date passed in, not to the day of printing.
    EXPECT_EQ(s(fichaatend::Idade(QDate(2025, 1, 10), QDate(2026, 3, 10), false)), "1");
    const QString titulo = QStringLiteral("Ficha de Atendimento");
    // The box needs three things together: the insurer's switch on, the title of the attendance
    // sheet, and a guide number that does not begin with 1 or 2. Numbers 100555 and 200555 fail on
    // their first digit and 300555 passes, until the switch goes off or the title changes in the
    // last two checks.
    EXPECT_FALSE(fichaatend::MostraBiometria(true, titulo, QStringLiteral("100555")));
    EXPECT_FALSE(fichaatend::MostraBiometria(true, titulo, QStringLiteral("200555")));
    EXPECT_TRUE(fichaatend::MostraBiometria(true, titulo, QStringLiteral("300555")));
    EXPECT_FALSE(fichaatend::MostraBiometria(false, titulo, QStringLiteral("300555")));
    EXPECT_FALSE(fichaatend::MostraBiometria(true, QStringLiteral("Ficha de Acompanhamento"), QStringLiteral("300555")));
}

// ---------------------------------------------------------------- the window

// Handlers connected to an item's triggered signal.
struct AcaoEspiada : QAction {
    // QObject::receivers is protected, so it can be called only from a class derived from it. This
    // struct exists for that access and adds no data or behaviour to the action. The signature has
    // to be written as triggered(bool), the full form of the signal, or Qt counts no connections.
    static int n(QAction* a) { return static_cast<AcaoEspiada*>(a)->receivers(SIGNAL(triggered(bool))); }
};
int ligacoes(QAction* a) { return AcaoEspiada::n(a); }

// Attendance 1 (outpatient, 10/03/2026, speciality CARDIOLOGIA, insurer 10
// of group 1) of MARIA, born 14 months before it; printed by user 1.
class MenusImpressao : public CadCpsJanelaFixture {
protected:
    // The order matters. The rows are changed while the database is being prepared, then the
    // company list is read again, user 1 is logged in, the scripted messages are put in place, and
    // only then does the window open and move to attendance 1. The parent's own SetUp is not
    // called: this one runs its steps with extra rows in between.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("menus_impressao"), [this] {
            // Company 1 heads the window in normal use. Company 2, added below, stands for an
            // insurer's own company, and the two have different names so that a printed heading
            // tells which one was current.
            executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL' WHERE CODIGO = 1");
            executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CIDADE) VALUES (2, 'CLINICA DO PLANO', 'FEIRA')");
            // APELIDO is emptied so that the clerk's line on the sheets can come only from A_NOME;
            // the tests look for "Atendente: JOANA RECEPCAO".
            executa("UPDATE USUARIOS SET A_NOME = 'JOANA RECEPCAO', APELIDO = NULL WHERE CODIGO = 1");
            executa("UPDATE PACIENTE SET NASC = '2025-01-10', MAE = 'ANA DA SILVA', MATRICULA = 'PAC-MAT', CARTAO = '898001' WHERE CODIGOPAC = 1");
            // IMPRESSO 'N' means not printed yet, and a successful first print replaces it with
            // the user's code. The guide number begins with 3 so that the biometrics box is
            // possible; a test that wants the box gone changes it to one beginning with 1.
            executa("UPDATE CPS1 SET ESPECIALIDADE = '01', IMPRESSO = 'N', A_GUIA = '300777', AUTORIZA = 'AUT9' WHERE CODIGOCPS = 1");
            executa("UPDATE MEDICOS SET TIPOCONSELHO = 'CRM', A_CREMEB = '4455', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
        });
        // The company names were just changed by SQL, and an open data set goes on showing the
        // rows it fetched earlier. Closing and opening it makes the sheets print the new names.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        sessao(1);
        geral = std::make_unique<tav::test::ScriptedMessages>();
        abre();
        vaiPara(1);
        // Takes the place of the printer and the preview. The current company is noted inside the
        // call because the program puts company 1 back once the print ends, so reading it
        // afterwards would show 1 every time. One print adds one entry to each of the four lists,
        // so the same index in all of them speaks of the same document.
        menusimpcps::setSaida([this](const report::Document& doc, bool direto) {
            empresas.push_back(impressao::texto(DadosEmpresa()->Empresas, "CODIGO"));
            vistos.push_back(report::captureText(doc));
            diretos.push_back(direto);
            duplex.push_back(doc.duplex);
            // The exception comes after the recording, so a failed print still counts in vistos.
            // The failure tests rely on this to tell "the printer refused it" from "nothing was
            // sent".
            if (falha) throw std::runtime_error("impressora");
        });
    }
    void TearDown() override
    {
        // The output function belongs to the menusimpcps namespace and outlives the test, while
        // the lambda holds this fixture's address. It is removed before the window is torn down,
        // so no later print can call into a destroyed fixture.
        menusimpcps::setSaida({});
        CadCpsJanelaFixture::TearDown();
    }
    // Looks up by object name, not by caption, and returns null when the window has no such
    // action. A name that is looked up here can belong to any menu of the window.
    QAction* item(const char* nome) const { return janela->findChild<QAction*>(QLatin1String(nome)); }
    // The user's click on a shown item of a shown menu.
    void clicaMenu(QMenu* menu, const char* nome)
    {
        // A failed ASSERT leaves this helper but not the test that called it, which simply carries
        // on. The callers therefore check the number of prints, or some other result, right after
        // a click.
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible()) << nome;
        QAction* a = item(nome);
        ASSERT_NE(a, nullptr) << nome;
        ASSERT_TRUE(a->isVisible() && a->isEnabled()) << nome;
        // The rectangle is in the menu's own coordinates, as mouseClick needs. An action found by
        // name may sit in a different menu, and then this rectangle is invalid and the click would
        // hit nothing.
        const QRect r = menu->actionGeometry(a);
        ASSERT_TRUE(r.isValid()) << nome << " is not on the menu";
        // A real mouse click goes through the menu's own handling, so the item has to be visible,
        // enabled and connected for anything to print. Events are processed afterwards so that
        // work queued by the click is done before the caller looks at the results.
        QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    // Ficha de Atendimento -> "&1 - Ficha de Atendimento".
    void imprimeFicha()
    {
        // The button runs the checks and sets the items of the menu before it shows it. When a
        // check refuses, the menu stays closed and the helper below fails on its visibility test,
        // so tests of such refusals at the button call clica alone.
        clica("BitBtn1");
        clicaMenu(janela->PopAtendimento, "N1FichadeAtendimento2");
    }
    // A NULL comes back as an empty string, so the tests can ask isEmpty() for "nothing stored".
    // Trimming removes the blanks that pad fixed-length character columns.
    QString lido(const char* sql) { return valor(QString::fromUtf8(sql)).toString().trimmed(); }
    // Stores a parameter for one named system, such as CONVENIO10 for insurer 10, instead of for
    // the installation as a whole. The row's key is one above the highest present, and COALESCE
    // makes it 1 when the table is empty.
    void sistema(const QString& sis, const QString& nome, const QString& v)
    {
        executa("INSERT INTO EMPRESACONFIG (INDICE, PARAMETRO, SISTEMA, VALOR) VALUES ((SELECT COALESCE(MAX(INDICE), 0) + 1 FROM "
                "EMPRESACONFIG), :P0, :P1, :P2)",
                {nome, sis, v});
        // The row was written straight to the table, so the parameters held for the session are
        // dropped; otherwise a value read earlier could still be used by the next print.
        EsqueceParametrosSessao();
    }

    // These four lists grow together, one entry per document, in the order of printing. Some
    // derived fixtures install an output function of their own that fills fewer of them, so an
    // index is valid only for the lists that function feeds.
    std::vector<report::TextCapture> vistos;
    std::vector<QString> empresas;
    std::vector<bool> diretos;
    std::vector<bool> duplex;
    // While this is true the output function throws after it has recorded the document. It stays
    // set until the test clears it.
    bool falha = false;
};

TEST_F(MenusImpressao, ThePlainSheetOfTheAttendanceFieldByField)
{
    // With the full age asked for, the birth date 10/01/2025 and the attendance of 10/03/2026 give
    // "1 Ano 2 Meses", which is among the texts looked for below.
    parametro(QStringLiteral("idadecompleta"), QStringLiteral("S"));
    sistema(QStringLiteral("CONVENIO10"), QStringLiteral("ExibirInfoBiometria"), QStringLiteral("S"));
    // Five emergency attendances of the patient on five days of the last 30.
    const QDate hoje = QDate::currentDate();
    // The visits fall 1, 3, 5, 7 and 9 days before today. They hang on the current date, not on
    // the attendance's fixed one, because the notice speaks of the 30 days before the print. Codes
    // 20 to 24 keep them clear of attendance 1.
    for (int i = 0; i < 5; ++i) {
        insereCPS(20 + i, 1, 10, 2, hoje.addDays(-2 * i - 1));
        executa("UPDATE CPS1 SET ESPECIALIDADE = '02' WHERE CODIGOCPS = :P0", {20 + i});
    }
    imprimeFicha();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    const report::TextCapture& f = vistos[0];
    // The loop checks that the texts are on the sheet, not where they stand. A failure prints the
    // whole captured page, which shows at once whether the text is missing or merely written
    // differently.
    for (const QString& t : {QStringLiteral("Ficha de Atendimento"), QStringLiteral("HOSPITAL CENTRAL"), QStringLiteral("MARIA"),
                             QStringLiteral("1 Ano 2 Meses"), QStringLiteral("ANA DA SILVA"), QStringLiteral("PLANO SAUDE"),
                             QStringLiteral("Sem Biometria"), QStringLiteral("300777"), QStringLiteral("AUT9"), QStringLiteral("PAC-MAT"),
                             QStringLiteral("___/___/___"), QStringLiteral("DR. TESTE"), QStringLiteral("CRM:4455 / BA"),
                             QStringLiteral("Atendente: JOANA RECEPCAO"), QStringLiteral("Ficha_CPS"),
                             QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias"),
                             QStringLiteral("Assinatura do Paciente/Responsável")})
        EXPECT_TRUE(f.contains(t)) << s(t) << "\n" << s(f.toString());
    // Three pairs of the five, the newest first.
    auto* ficha = janela->findChild<TFicha_CPS*>();
    // This sheet stays a child of the window after it prints, so its fields can be read here. The
    // same pointer is used again after the second print, because the sheet is kept and filled
    // anew.
    ASSERT_NE(ficha, nullptr);
    // Four lines are the heading and three visits. Of the five visits those of 1, 3 and 5 days ago
    // are listed, so the loop below compares line i + 1 with the date 2i + 1 days back.
    ASSERT_EQ(ficha->QRMemo1.size(), 4) << s(ficha->QRMemo1.join(QLatin1Char('|')));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s(ficha->QRMemo1[i + 1]), s(QStringLiteral("CLÍ-") + hoje.addDays(-2 * i - 1).toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_FALSE(f.contains(QStringLiteral("Diretor Médico")));
    EXPECT_FALSE(diretos[0]) << "previewed without Enviar para Impressora";

    // A guide of the 100 series: no box; whole years without idadecompleta; straight to the printer.
    executa("UPDATE CPS1 SET A_GUIA = '100777' WHERE CODIGOCPS = 1");
    parametro(QStringLiteral("idadecompleta"), QStringLiteral("N"));
    // The guide number was changed by SQL, so the window has to read the attendance again before
    // the sheet can show it.
    vaiPara(1);
    // CheckBox1 is "Enviar para Impressora". Ticked, it sends the sheet to the printer with no
    // preview, which the output function sees as its second argument.
    c<QCheckBox>("CheckBox1")->setChecked(true);
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_FALSE(vistos[1].contains(QStringLiteral("Sem Biometria")));
    // The value comes from the sheet found after the first print. Had the second print built a new
    // sheet, this one would still hold the full-words age.
    EXPECT_EQ(s(ficha->w_Idade), "1");
    EXPECT_TRUE(diretos[1]);
}

TEST_F(MenusImpressao, TheFirstPrintStampsTheUserAndALaterOneKeepsIt)
{
    // Attendance 1 starts with IMPRESSO 'N', so this print is its first and leaves the code of
    // user 1 in the column.
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
    // Another user prints it again.
    sessao(5);
    // The attendance is not reloaded here. User 5 prints through the same window and the stored
    // code stays 1: the stamp is written over 'N' and not over a user's code.
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
}

// A sheet the printer fails on is not stamped: the stamp says who printed
// it first, and it was not printed. Printed again, it is.
TEST_F(MenusImpressao, ASheetWhosePrintFailsStampsNothing)
{
    falha = true;
    // The failing printer brings up an error message whose words do not matter here, so any
    // message is accepted.
    geral->allowAny();
    imprimeFicha();
    // One document did reach the output function, which shows that the failure came from the
    // printing itself and not from a check made before it.
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "N");
    falha = false;
    // The same window prints again with nothing reloaded, so the failed attempt must not have left
    // the attendance looking stamped in memory either.
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
}

TEST_F(MenusImpressao, NoSpecialtyRefusesAndStampsNothing)
{
    executa("UPDATE CPS1 SET ESPECIALIDADE = NULL WHERE CODIGOCPS = 1");
    vaiPara(1);
    // The "\r" in the text is the line break of the message as it is shown. The refusal has to
    // come before the document is sent, since the test then finds neither a print nor a stamp.
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
    imprimeFicha();
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "N");
}

TEST_F(MenusImpressao, TheInsurersCompanyHeadsTheSheetAndCompanyOneComesBackEvenWhenThePrintFails)
{
    // An insurer with a company of its own makes that company current while the sheet prints. The
    // rest of the window expects company 1, hence the checks after both prints.
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    vaiPara(1);
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 1u);
    // This is the company noted during the print. The data set read two lines below has already
    // been put back.
    EXPECT_EQ(s(empresas[0]), "2");
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("CLINICA DO PLANO")));
    EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1");
    // Now the output function throws. The company must be restored on that path too, or all later
    // sheets of the window would carry the heading of company 2.
    falha = true;
    geral->allowAny();
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1");
}

TEST_F(MenusImpressao, TwoAttendancesNeverMixAndAMissingProfessionalPrintsEmpty)
{
    // This patient has no birth date, registration or card, so anything of MARIA's left behind on
    // the sheet would show as a value where this print should have none.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, MAE) VALUES (2, 'JOSE PEREIRA', 'M', 'RITA PEREIRA')");
    insereCPS(2, 2, 10, 1, dia);
    // Professional 99 does not exist yet at this point. He is added before the window moves to
    // attendance 2 and removed once it is there, so the print has to cope with a code whose row is
    // gone.
    executa("UPDATE CPS1 SET ESPECIALIDADE = '01', MEDRESP = 99, IMPRESSO = 'N' WHERE CODIGOCPS = 2");
    // Attendance 1 is printed first on purpose: the kept sheet is then full of MARIA's data when
    // the second attendance is printed on it.
    imprimeFicha();
    // The professional's row goes while the attendance is on the screen.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (99, 'DR. QUE SAIU', 'S')");
    vaiPara(2);
    ASSERT_EQ(atual(), 2);
    executa("DELETE FROM MEDICOS WHERE A_MEDICOS = 99");
    // Nothing is reloaded after the deletion. The professional has to be looked up at print time,
    // and when he is not found the captions are emptied instead of keeping those of the previous
    // sheet.
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 2u) << s(geral->transcript());
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("DR. TESTE")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("JOSE PEREIRA")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("RITA PEREIRA")));
    // All these texts were on the first sheet, and none belongs to attendance 2. Its guide number
    // is missing too, as only attendance 1 was given one.
    for (const char* t : {"MARIA", "ANA DA SILVA", "DR. TESTE", "CRM:4455", "300777"})
        EXPECT_FALSE(vistos[1].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[1].toString());
}

// ---------------------------------------------------------------- the menus

TEST_F(MenusImpressao, AttendanceMenuItemsByPatientInsurerAndParameter)
{
    // Items whose prints are not built stay hidden, whatever the rules say.
    // The record authorisation's sheet is offered to every attendance.
    ASSERT_NE(item("NFICHAAUTPRONT"), nullptr);
    // Looked at before the button has been clicked even once, so this is the state in which the
    // window itself leaves the items.
    EXPECT_TRUE(item("NFICHAAUTPRONT")->isVisible());
    EXPECT_TRUE(item("Etiquetas1")->isVisible());
    EXPECT_EQ(janela->PopAtendimento->actions().value(0), item("N1FichadeAtendimento2"));
    EXPECT_EQ(s(item("N9ImpressosMdicos1")->text()), "&9 - Impressos do Atendimento Profissional");
    // Every visible item of the menu runs something: a handler or a submenu.
    for (QAction* a : janela->PopAtendimento->actions())
        if (a->isVisible() && !a->isSeparator() && !a->menu())
            EXPECT_GT(ligacoes(a), 0) << s(a->objectName());

    // One combination of the patient's sex, the insurer's group (FROMCONVENIO) and the
    // FichaEmergZOKR parameter, with the items that should then be visible and the captions two of
    // them should take.
    struct Caso {
        const char* sexo;
        int grupo;
        const char* zokr;
        bool obstetrica;
        bool planserv;
        bool tiss;
        const char* evolucao;
        const char* laudos;
    };
    // The obstetric sheet follows the sex alone, so only F offers it. Of the three groups, 1 alone
    // has the JGuiadeEncaminhamentoPlanserv item, and 10, the public health system, alone lacks
    // the TISS request but has the SUS forms. An empty parameter counts as off, like "N".
    const Caso casos[] = {{"F", 1, "S", true, true, true, "I - Ficha de Emergencia", "-"},
                          {"M", 10, "N", false, false, false, "I - Evolução Médica", "&8 - Laudos SUS"},
                          {"X", 13, "", false, false, true, "I - Evolução Médica", "-"}};
    // The rules as they stand once those prints exist.
    for (const char* nome : {"JGuiadeEncaminhamentoPlanserv", "BSolicitacaodeInternaaoTISS1"}) menusimpcps::marcaSemImpressao(item(nome), false);
    // The items are set again at each opening of the menu, from the patient, the insurer and the
    // parameters of that moment. Running the rows in one window therefore also shows that no row
    // inherits an item from the row before it.
    for (const Caso& k : casos) {
        executa("UPDATE PACIENTE SET SEXO = :P0 WHERE CODIGOPAC = 1", {QString::fromLatin1(k.sexo)});
        executa("UPDATE CONVENIO SET FROMCONVENIO = :P0 WHERE CONVENIO = 10", {k.grupo});
        parametro(QStringLiteral("FichaEmergZOKR"), QString::fromLatin1(k.zokr));
        vaiPara(1);
        // The patient list is closed after the window has moved, so the button has to read the
        // patient itself. Left open, it could still hold the sex of the previous row.
        DadosPacientes()->Paciente->close();
        clica("BitBtn1");
        ASSERT_TRUE(janela->PopAtendimento->isVisible()) << k.sexo;
        EXPECT_EQ(item("FichaObsttrica1")->isVisible(), k.obstetrica) << k.sexo;
        EXPECT_EQ(item("JGuiadeEncaminhamentoPlanserv")->isVisible(), k.planserv) << k.grupo;
        EXPECT_EQ(item("BSolicitacaodeInternaaoTISS1")->isVisible(), k.tiss) << k.grupo;
        EXPECT_EQ(s(item("I1")->text()), k.evolucao);
        EXPECT_EQ(s(item("N8LaudoAIH1")->text()), k.laudos);
        // The item remains in the menu for the other groups, with the caption "-" and switched
        // off, so the numbering of the items after it does not move.
        EXPECT_EQ(item("N8LaudoAIH1")->isEnabled(), k.grupo == 10);
        // The menu is closed so that the next row's click opens it anew and goes through the rules
        // again.
        janela->PopAtendimento->close();
    }
}

TEST_F(MenusImpressao, CtrlIOffersTheGeneralPrintMenuAndItsFirstItemTheAttendanceMenu)
{
    // The action's handler is called directly; no key is pressed. No guard is put round it because
    // nothing is expected to refuse here, unlike in the test of the private insurer below.
    janela->ActImprimirExecute();
    ASSERT_TRUE(janela->PopupMenu2->isVisible());
    EXPECT_EQ(janela->PopupMenu2->actions().value(0), item("N1FichadeAtendimento1"));
    // These three are hidden and the two label items after them shown, so the menu offers a part
    // of what it holds.
    for (const char* nome : {"Diversos1", "Etiqueta1Coluna", "N14EtiquetaCompleta1"}) EXPECT_FALSE(item(nome)->isVisible()) << nome;
    for (const char* nome : {"N8Etiqueta1", "N10Etiqueta2"}) EXPECT_TRUE(item(nome)->isVisible()) << nome;
    // The first item does not print: it opens the attendance menu, and that menu's own first item
    // prints the sheet. Two clicks thus give a single document.
    clicaMenu(janela->PopupMenu2, "N1FichadeAtendimento1");
    EXPECT_TRUE(janela->PopAtendimento->isVisible());
    clicaMenu(janela->PopAtendimento, "N1FichadeAtendimento2");
    EXPECT_EQ(vistos.size(), 1u);
}

// A private insurer of a company that demands the financial rows.
TEST_F(MenusImpressao, PrivateAttendancesWithoutFinancialRowsPrintNothing)
{
    executa("UPDATE CONVENIO SET PARTICULAR = 'S' WHERE CONVENIO = 10");
    parametro(QStringLiteral("ObrigPreencherFinanceiro"), QStringLiteral("S"));
    vaiPara(1);
    // The same words are expected twice, once for the button and once for the general print
    // action, because both ways to a menu have to make the check before they show it.
    const QString texto = QStringLiteral(
        "Necessário preencher as informações financeiras para atendimentos particulares.\rAba \"Outras Informações\" >> Financeiro\r"
        "Definido nos Parametros do Sistema \"ObrigPreencherFinanceiro\"");
    geral->expect(ui::MsgKind::Error, texto);
    clica("BitBtn1");
    EXPECT_FALSE(janela->PopAtendimento->isVisible());
    geral->expect(ui::MsgKind::Error, texto);
    // A button click reaches the error handler through the event loop, a direct call does not.
    // runGuarded supplies that handler, so the refusal becomes the expected message instead of an
    // exception in the test.
    ui::runGuarded([this] { janela->ActImprimirExecute(); });
    EXPECT_FALSE(janela->PopupMenu2->isVisible());
    geral->verifyDone();
    // Not private: no check.
    executa("UPDATE CONVENIO SET PARTICULAR = 'N' WHERE CONVENIO = 10");
    // The window has not moved since the insurer was changed back, so the check must read
    // PARTICULAR afresh at each click.
    clica("BitBtn1");
    EXPECT_TRUE(janela->PopAtendimento->isVisible());
}

// ---------------------------------------------------------------- the account menu

class MenuConta : public MenusImpressao {
protected:
    void SetUp() override
    {
        // The attendance, window and output function come from the parent. What follows is added
        // after the window is open, which is why abreConta moves to the attendance again before it
        // clicks.
        MenusImpressao::SetUp();
        // No opinion survey stands before the account menu here.
        executa("DELETE FROM ENQUETE");
        // Item 9001 carries the procedure code 10101012 used throughout the account tests. The
        // main procedure, the authorisation ranges and the company ranges below are all compared
        // with that code.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (9001, '10101012', 'CONSULTA', 1)");
        // A_SITUACAO '0' is an account charged by the hospital, the state the correction moves
        // away from and back to. With AUTORIZA empty the authorisation check has something to
        // refuse.
        executa("UPDATE CPS1 SET A_SITUACAO = '0', AUTORIZA = NULL WHERE CODIGOCPS = 1");
    }
    // Adds one item of service 9001 to attendance 1 with the given charge mark: "S" for the
    // hospital, "N" for the professional himself. The key comes from the generator, so repeated
    // calls add further items.
    void item2(const char* cobrar)
    {
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, COBRAR, QUANTIDADE) VALUES (GEN_ID(GEN_CPS2, 1), 1, 9001, "
                "'10101012', :P0, 1)",
                {QString::fromLatin1(cobrar)});
    }
    QMenu* conta() const { return janela->findChild<QMenu*>(QStringLiteral("PopConta2")); }
    // The reload comes first because the tests change the attendance and its items by SQL between
    // openings. Messages have to be scripted before this call, since the checks and questions come
    // up during the click.
    void abreConta()
    {
        vaiPara(1);
        clica("BitBtn3");
    }
};

TEST_F(MenuConta, OwnChargeQuestionCorrectionAndItsAutomaticForm)
{
    // A single item charged by the professional leaves nothing for the hospital to charge, and
    // that is what brings up the question.
    item2("N");
    geral->expect(ui::MsgKind::Information,
                  QStringLiteral("CPS contem somente cobranças do próprio profissional. Coloca como Cobrança do CREDENCIADO?"), ui::Answer::No);
    abreConta();
    geral->verifyDone();
    EXPECT_TRUE(conta()->isVisible());
    // Answered No, the menu opens all the same and the account stays as it was. The question
    // offers a correction; it is no condition for printing.
    EXPECT_EQ(s(lido("SELECT A_SITUACAO FROM CPS1 WHERE CODIGOCPS = 1")), "0");
    conta()->close();
    // The question is the one above, given here by its last words alone. A scripted text may be a
    // part of the message shown.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Coloca como Cobrança do CREDENCIADO?"), ui::Answer::Yes);
    abreConta();
    geral->verifyDone();
    // Situation '4' is the accredited professional's charge. The change is already stored by the
    // time the menu is open.
    EXPECT_EQ(s(lido("SELECT A_SITUACAO FROM CPS1 WHERE CODIGOCPS = 1")), "4");
    conta()->close();
    // A mat/med line is a hospital charge: back to the hospital, asked.
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, QUANTIDADE) VALUES (GEN_ID(GEN_CPS3, 1), 1, 1)");
    // The correction now runs the other way, from '4' back to '0', and no answer is scripted. If
    // the parameter did not suppress the question, a message nobody expected would come up.
    parametro(QStringLiteral("AlteraTipoCPSAuto"), QStringLiteral("S"));
    abreConta();
    geral->verifyDone();
    EXPECT_EQ(s(lido("SELECT A_SITUACAO FROM CPS1 WHERE CODIGOCPS = 1")), "0") << "AlteraTipoCPSAuto corrects without asking";
}

TEST_F(MenuConta, EdgeCasesOfTheAccountMenu)
{
    // The rules as they stand once the guides' prints exist.
    for (const char* nome : {"GuiaConsulta1", "GuiaProcedimento1", "AGuiaProcedimentoSADTFrenteTISS1", "N7GuiaProcedimentoSADTVersoTISS1",
                             "GuiadeOutrasDespesas1", "GuiadeHonorrioIndividual1", "N9GuiasTISSGeral1", "N12RascunhoAIH1"})
        menusimpcps::marcaSemImpressao(item(nome), false);
    // An authorisation rule of the insurer for the item's code.
    executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA, EMPRESA) VALUES (GEN_ID(GEN_SERVCONVENIO, 1), 10, "
            "'10000000', '19999999', 'O', 1)");
    // The rule just added covers codes 10000000 to 19999999, and 10101012 lies inside it. The mark
    // "N" lets the same item bring up the own-charge question in the rows where the authorisation
    // is not demanded.
    item2("N");
    // One account: the insurer's group and the attendance type, the habfichaconsulta parameter,
    // the message expected, whether the menu opens at all, and which groups of items it then
    // offers.
    struct Caso {
        int grupo, tipo;
        const char* habConsulta;
        const char* mensagem;   // the one message expected, or none
        bool abre;
        bool aih, tiss, consulta, sadt;
    };
    const char* autorizacao = "É obrigatório o preenchimento do campo Autorização na aba \"Outras Informações\"";
    // The type decides the guides and the group decides the family. In the first row the guides
    // would be allowed by type, yet they are expected off, because the SUS group has no TISS
    // items; hence the "tiss &&" in the checks below.
    const Caso casos[] = {
        // SUS: no authorisation walk, no own-charge question; the AIH mirror, no TISS guides.
        {10, 1, "", nullptr, true, true, false, true, true},
        // Group 1: the walk finds the rule and refuses before any correction.
        {1, 1, "", autorizacao, false, false, true, true, true},
        // Group 13: no walk, so the own-charge question (answered No).
        {13, 1, "", "Coloca como Cobrança do CREDENCIADO?", true, false, true, true, true},
        // Emergency without habfichaconsulta: the consultation guide off, the others on.
        {13, 2, "N", "Coloca como Cobrança do CREDENCIADO?", true, false, true, false, true},
        {13, 2, "S", "Coloca como Cobrança do CREDENCIADO?", true, false, true, true, true},
        // Types 3 and 9: no guides.
        {13, 9, "", "Coloca como Cobrança do CREDENCIADO?", true, false, true, false, false},
    };
    // No row needs the one before it to be undone: group, type and parameter are written anew each
    // time, and the charge question is answered No, so the account is still in situation '0' for
    // the next row.
    for (const Caso& k : casos) {
        executa("UPDATE CONVENIO SET FROMCONVENIO = :P0 WHERE CONVENIO = 10", {k.grupo});
        executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 1", {k.tipo});
        parametro(QStringLiteral("habfichaconsulta"), QString::fromLatin1(k.habConsulta));
        // This compares pointers, not texts. It works because the row stores the very pointer
        // autorizacao; a row with its own copy of the words would be taken for a question and not
        // for a refusal.
        if (k.mensagem)
            geral->expect(k.mensagem == autorizacao ? ui::MsgKind::Error : ui::MsgKind::Information, QString::fromUtf8(k.mensagem),
                          ui::Answer::No);
        abreConta();
        geral->verifyDone();
        const std::string caso = std::to_string(k.grupo) + "/" + std::to_string(k.tipo) + "/" + k.habConsulta;
        EXPECT_EQ(conta()->isVisible(), k.abre) << caso;
        // Checked for rows that refuse as well as for those that open: neither the refusal nor the
        // answer No may leave a correction behind.
        EXPECT_EQ(s(lido("SELECT A_SITUACAO FROM CPS1 WHERE CODIGOCPS = 1")), "0") << caso;
        if (k.abre) {
            EXPECT_EQ(item("N12RascunhoAIH1")->isVisible(), k.aih) << caso;
            EXPECT_EQ(item("GuiaProcedimento1")->isVisible(), k.tiss) << caso;
            // A hidden item is a disabled one too.
            EXPECT_EQ(item("GuiaConsulta1")->isEnabled(), k.tiss && k.consulta) << caso;
            EXPECT_EQ(item("GuiaProcedimento1")->isEnabled(), k.tiss && k.sadt) << caso;
            EXPECT_EQ(item("GuiadeOutrasDespesas1")->isEnabled(), k.tiss && k.sadt) << caso;
        }
        // Called even when the menu did not open; closing a hidden menu does nothing.
        conta()->close();
    }
}

// A later check that refuses leaves the account as it was: no question, no correction.
TEST_F(MenuConta, ARefusalAfterTheCorrectionsDecisionPostsNothing)
{
    item2("N");
    // KCANS '1' makes the insurer demand the kind of illness, which the attendance does not have
    // yet.
    executa("UPDATE CONVENIO SET KCANS = '1' WHERE CONVENIO = 10");
    // With the automatic correction on, this account would go from '0' to '4' without a question.
    // That makes a correction stored too early visible: the situation read after the refusal would
    // already be '4'.
    parametro(QStringLiteral("AlteraTipoCPSAuto"), QStringLiteral("S"));
    geral->expect(ui::MsgKind::Error, QStringLiteral("Você tem que preencher o campo Tipo de Doença (Tiss) para esse convênio.\rFoi definido "
                                                     "no Cadastro de Convênio->Aba->Observação->Campo ANS como obrigatório.\rO "
                                                     "Preenchimento desse campo é Obrigatório conf. definição de faturamento."));
    abreConta();
    geral->verifyDone();
    EXPECT_FALSE(conta()->isVisible());
    // The correction is decided first, the remaining checks follow, and it is stored last. Storing
    // it as soon as it is decided would change an account whose menu then does not open.
    EXPECT_EQ(s(lido("SELECT A_SITUACAO FROM CPS1 WHERE CODIGOCPS = 1")), "0");
    // Filled in, the menu opens and the correction is made.
    executa("UPDATE CPS1 SET TIPODOENCA = 'A', TEMPODOENCA = 2, TEMPODOENCAUND = 'D', TIPOATENDIMENTOTISS = '04' WHERE CODIGOCPS = 1");
    // Same item, same parameter, and now the checks pass, so the correction held back before goes
    // through and the account ends in '4'.
    abreConta();
    geral->verifyDone();
    EXPECT_TRUE(conta()->isVisible());
    EXPECT_EQ(s(lido("SELECT A_SITUACAO FROM CPS1 WHERE CODIGOCPS = 1")), "4");
}

TEST_F(MenuConta, AViewOnlyUserPrintsButNoCorrectionIsPosted)
{
    item2("N");
    // The new user gets a row in USUARIOS and nothing else in this test, so he can look but not
    // change.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'VER', 'SO VER', 'S')");
    sessao(7);
    // The item marked "N" would bring the question up for another user. None is scripted here,
    // because someone who may not store the correction is not asked about it either.
    abreConta();
    geral->verifyDone();
    EXPECT_TRUE(conta()->isVisible());
    EXPECT_EQ(s(lido("SELECT A_SITUACAO FROM CPS1 WHERE CODIGOCPS = 1")), "0");
    conta()->close();
    // Printing the sheet is still open to him.
    imprimeFicha();
    EXPECT_EQ(vistos.size(), 1u);
}

// Another window left the user list on another user: the account menu puts
// it back on the user logged in here, so that its prints sign as him.
TEST_F(MenuConta, TheMenuPutsTheUserListBackOnTheLoggedInUser)
{
    // An item charged by the hospital keeps the own-charge question away, so that nothing but the
    // user list is at stake here.
    item2("S");
    // The user list as the program opens it: every active user.
    db::DataSet* v = DadosUsuarios()->Vendedor;
    v->close();
    // The second line of the query is replaced to list all active users, with NULL counted as
    // active. Both user 1 and user 5 must be in the list, or it could not stand on the wrong one
    // to begin with.
    v->setSqlLine(1, QStringLiteral("WHERE ATIVO <> 'N' OR ATIVO IS NULL"));
    v->open();
    // Leaves the list on user 5 while user 1 is the one logged in. The sheets take the clerk from
    // the row this list stands on.
    ASSERT_TRUE(v->locate(QStringLiteral("CODIGO"), {5}));
    ASSERT_EQ(s(impressao::texto(v, "CODIGO")), "5");
    abreConta();
    geral->verifyDone();
    EXPECT_TRUE(conta()->isVisible());
    EXPECT_EQ(s(impressao::texto(v, "CODIGO")), "1");
    conta()->close();
}

TEST_F(MenuConta, TodaysRequestsAreListedAndYesterdaysAttendanceListsNone)
{
    item2("S");
    // A request made today for the patient, with service 9001 on its line. It stays in place for
    // both halves of the test; what changes is the date of the attendance.
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, A_DATA) VALUES (1, 1, CURRENT_DATE)");
    executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOSERV) VALUES (1, 1, 9001)");
    executa("UPDATE CPS1 SET A_DATAFAT = CURRENT_DATE - 1 WHERE CODIGOCPS = 1");
    abreConta();
    // With the attendance dated yesterday no message may appear, although a request of today
    // exists.
    geral->verifyDone();
    EXPECT_TRUE(conta()->isVisible());
    conta()->close();
    executa("UPDATE CPS1 SET A_DATAFAT = CURRENT_DATE WHERE CODIGOCPS = 1");
    // The list shows the service by its name, CONSULTA, under a heading set off by two line
    // breaks. It is a warning, and the menu is not held back by an answer.
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Os seguintes procedimentos foram solicitados para o paciente:\r\rCONSULTA"));
    abreConta();
    geral->verifyDone();
}

}  // namespace

namespace {

// ---------------------------------------------------------------- single-page prints

TEST(FichasAvulsas, DeclarationTextAndPlaceAndDate)
{
    // The day is written without a leading zero and the month in words, unlike the dates inside
    // the declaration, which keep the form 04/03/2026. December is checked as the last of the
    // month names.
    EXPECT_EQ(s(fichasavulsas::LocalEData(QStringLiteral("Feira"), QDate(2026, 3, 5))), "Feira, 5 de Março de 2026");
    EXPECT_EQ(s(fichasavulsas::LocalEData(QStringLiteral("Feira"), QDate(2026, 12, 31))), "Feira, 31 de Dezembro de 2026");
    // The whole text is compared, so a change of wording, spacing or line break shows up. After
    // "Obs.:" comes a rule of 60 underscores for handwriting.
    EXPECT_EQ(s(fichasavulsas::Declaracao(QStringLiteral("MARIA"), QStringLiteral("123"), QStringLiteral("SSP"), QDate(2026, 3, 4),
                                          QStringLiteral("08:00"), QStringLiteral("09:15"), QStringLiteral("1"))),
              s(QStringLiteral("Declaro que Sr(a) MARIA, Portador(a) do documento de identidade sob o nº 123 expedido por SSP compareceu a "
                               "esta unidade de saúde em 04/03/2026, das 08:00 às 09:15 horas, conforme registro de atendimento nº:1\n\nObs.:") +
                QString(60, QLatin1Char('_'))));
    // An empty record number and the number 1 do not print, and blanks around the 1 make no
    // difference. With 12 the row is printed. The sheet test below meets the same rule with GAVETA
    // = 1.
    for (const auto& [numero, imprime] : {std::pair{"", false}, std::pair{"1", false}, std::pair{" 1 ", false}, std::pair{"12", true}})
        EXPECT_EQ(fichasavulsas::ProntuarioImprime(QString::fromLatin1(numero)), imprime) << numero;
}

TEST_F(MenusImpressao, DeclarationAndSutureSheetFromTheMenu)
{
    // GAVETA is the outpatient record number and is set to 1, which prints nothing; GAVETA1 (77)
    // is the inpatient one, and PRONTUARIO (A-12) appears as the old record. The three get
    // different values so that a mix-up shows.
    executa("UPDATE PACIENTE SET RGORGAO = 'SSP', GAVETA = 1, GAVETA1 = 77, PRONTUARIO = 'A-12', COMPLEMENTO = 'AP 2', NUMERO = '10', "
            "BAIRRO = 'CENTRO', CIDADE = 'FEIRA', UF = 'BA' WHERE CODIGOPAC = 1");
    // A_DATAFAT is set to 4 March, while the attendance itself was made for 10 March. The
    // declaration and the suture sheet are both expected to show 04/03/2026.
    executa("UPDATE CPS1 SET A_DATAFAT = '2026-03-04', MATRICULA = 'CART-1' WHERE CODIGOCPS = 1");
    executa("UPDATE EMPRESAS SET CIDADE = 'FEIRA' WHERE CODIGO = 1");
    // Patient and company were changed by SQL, so both lists have to be read again before the
    // window moves and prints.
    DadosPacientes()->Paciente->close();
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    vaiPara(1);
    // Printed on 5 March at 10:40, with no exit time: the stay ends at the print.
    auto* atestado = new TFicha_AtestadoComparecimento(janela.get());
    // The sheet is created beforehand as a child of the window and given a fixed day and hour, so
    // the text does not depend on the clock. The menu then uses this sheet instead of building its
    // own, and the window owns and deletes it.
    atestado->Hoje = QDate(2026, 3, 5);
    atestado->Agora = QTime(10, 40);
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "AtestadodeCompra1");
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_FALSE(diretos[0]);
    // The visit's day comes from the attendance and the closing hour from the print, so the stay
    // reads from 08:00 to 10:40 on 4 March even though the sheet is printed on the 5th.
    EXPECT_TRUE(atestado->Texto.contains(QStringLiteral("compareceu a esta unidade de saúde em 04/03/2026, das 08:00 às 10:40 horas")))
        << s(atestado->Texto);
    EXPECT_TRUE(atestado->Texto.contains(QStringLiteral("sob o nº 123 expedido por SSP")));
    // The place is the company's town and the date is the day of printing, 5 March, not the day of
    // the visit.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("FEIRA, 5 de Março de 2026")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("ATESTADO DE COMPARECIMENTO")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Atendente: JOANA RECEPCAO")));
    // With an exit time, that one.
    executa("UPDATE CPS1 SET HORASAIDA = '2026-03-04 09:30:00' WHERE CODIGOCPS = 1");
    vaiPara(1);
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "AtestadodeCompra1");
    // The sheet created above is filled a second time, and its text now ends at the exit hour. The
    // fixed 10:40 is still set in it and must be ignored.
    EXPECT_TRUE(atestado->Texto.contains(QStringLiteral("das 08:00 às 09:30 horas"))) << s(atestado->Texto);

    // The suture sheet, under "&7 - Requisição de Exames".
    clica("BitBtn1");
    // The item opens a submenu, so it has no print of its own. Its menu is fetched from the action
    // because the click needs the menu that shows the item.
    QMenu* exames = item("N7personalizado1")->menu();
    ASSERT_NE(exames, nullptr);
    janela->PopAtendimento->setActiveAction(item("N7personalizado1"));
    // Shown by code beside its parent, since the click helper insists on a visible menu. Hovering
    // with the mouse would depend on the delay before a submenu opens.
    exames->popup(janela->PopAtendimento->pos());
    clicaMenu(exames, "FichadeSultura1");
    // Two declarations and this sheet. The index 2 below rests on that count.
    ASSERT_EQ(vistos.size(), 3u);
    const report::TextCapture& f = vistos[2];
    for (const char* t : {"Ficha de Sutura/Curativos", "Matricula:", "CART-1", "Pront. Inter:77", "Prontuário Antigo:A-12",
                          "RUA A, 10, CENTRO - FEIRA/BA Complemento:AP 2", "Evolução Médica:", "Assinatura/Carimbo (Médico)", "xFicha_Sutura",
                          "04/03/2026", "08:00"})
        EXPECT_TRUE(f.contains(QString::fromUtf8(t))) << t << "\n" << s(f.toString());
    EXPECT_FALSE(f.contains(QStringLiteral("Pront. Amb:1"))) << "record number 1 prints nothing";
    // Unlike the attendance sheet, this one is not kept between prints, so the test reads the
    // captured page and holds no pointer to the form.
    EXPECT_EQ(janela->findChild<TFicha_Sutura*>(), nullptr) << "released after the print";
    // A public-system insurer: the card is the CNS.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The insurer list is closed so that the new group is read on the next use.
    DadosConvenios()->Convenio->close();
    vaiPara(1);
    // The handler is called directly with the window, because the way through the submenu has been
    // covered above.
    menusimpcps::FichadeSultura1Click(janela.get());
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_TRUE(vistos[3].contains(QStringLiteral("CNS:")));
    EXPECT_FALSE(vistos[3].contains(QStringLiteral("Matricula:")));
}

}  // namespace

namespace {

TEST_F(MenusImpressao, EvolutionSheetsByKindAndTheEmergencySheetsInstead)
{
    // The record number is all blanks, not NULL. A test for emptiness that did not trim it would
    // print a caption with nothing after it.
    executa("UPDATE PACIENTE SET PRONTUARIO = '   ' WHERE CODIGOPAC = 1");
    DadosPacientes()->Paciente->close();
    vaiPara(1);
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "I1");
    ASSERT_EQ(vistos.size(), 1u);
    const report::TextCapture& m = vistos[0];
    // Front and back are two pages of one document, so a single entry is recorded and the footers
    // of both pages, Ficha_CPSZJT3 and Ficha_CPSZJT2, are found in it.
    EXPECT_EQ(m.pageCount, 2);
    for (const char* t : {"Ficha de Evolução Médica", "MEDICAÇÃO - TRATAMENTO - OBSERVAÇÃO", "RÚBRICA", "Ficha_CPSZJT3", "Ficha_CPSZJT2",
                          "ANA DA SILVA", "PAC-MAT"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(t))) << t << "\n" << s(m.toString());
    EXPECT_FALSE(m.contains(QStringLiteral("Prontuário Antigo:"))) << "a record number of spaces prints no row";
    EXPECT_FALSE(diretos[0]);
    // The nursing evolution, from the nursing sheets.
    clica("BitBtn1");
    QMenu* enfermagem = item("LFichasEnfermagem1")->menu();
    ASSERT_NE(enfermagem, nullptr);
    // The nursing submenu is shown by code at the parent menu's place, for the same reason as the
    // examinations submenu in the test before.
    enfermagem->popup(janela->PopAtendimento->pos());
    clicaMenu(enfermagem, "EvolucaodeEnfermagem1");
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("Ficha de Evolução da Enfermagem")));
    EXPECT_FALSE(vistos[1].contains(QStringLiteral("Ficha de Evolução Médica")));
    // The chosen kind is left on the window as a dynamic property. It still says "E" when the
    // emergency sheets are printed next, and they have to come out regardless.
    EXPECT_EQ(s(janela->property("tipoEvolucao").toString()), "E");
    // The installation's emergency sheets take their place, whatever the kind.
    parametro(QStringLiteral("FichaEmergZOKR"), QStringLiteral("S"));
    clica("BitBtn1");
    // The caption changes when the menu opens, so the button has to be clicked after the parameter
    // is set; the item keeps its object name I1 and is still found by it.
    EXPECT_EQ(s(item("I1")->text()), "I - Ficha de Emergencia");
    clicaMenu(janela->PopAtendimento, "I1");
    ASSERT_EQ(vistos.size(), 3u);
    const report::TextCapture& e = vistos[2];
    EXPECT_EQ(e.pageCount, 2);
    for (const char* t : {"Ficha de Emergência", "AVALIAÇÃO POR CLASSIFICAÇÃO DE RISCO", "Médico/CRM", "Ficha_EmergZOKR", "EVOLUÇÃO MÉDICA",
                          "EVOLUÇÃO ENFERMAGEM", "Ficha_EmergZOKR2"})
        EXPECT_TRUE(e.contains(QString::fromUtf8(t))) << t << "\n" << s(e.toString());
    // Neither of the evolution titles may appear: the emergency pair replaces those sheets and is
    // not added to them.
    EXPECT_FALSE(e.contains(QStringLiteral("Ficha de Evolução")));
}

}  // namespace

namespace {

TEST_F(MenusImpressao, DeathNoticeOnlyForADeathAndTheUrgencyAuthorisationTwice)
{
    // A discharge for another reason: the item is there but off.
    clica("BitBtn1");
    // Hidden and disabled are two separate states here. The item stays in its place to show that
    // the form exists, and turns on when the attendance ends in a death.
    EXPECT_TRUE(item("KFichadeObito1")->isVisible());
    EXPECT_FALSE(item("KFichadeObito1")->isEnabled());
    janela->PopAtendimento->close();
    // Reason '2' is the discharge by death. The date and hour of exit serve as those of the death,
    // and both are expected on the notice.
    executa("UPDATE CPS1 SET MOTIVO = '2', DATASAIDA = '2026-03-11', HORASAIDA = '2026-03-11 03:20:00' WHERE CODIGOCPS = 1");
    executa("UPDATE EMPRESAS SET CIDADE = 'FEIRA', UF = 'BA' WHERE CODIGO = 1");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    vaiPara(1);
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "KFichadeObito1");
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* t : {"Informe de Obito", "MARIA", "ANA DA SILVA", "11/03/2026", "03:20", "FEIRA/BA", "Ficha_Obito"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    auto* obito = janela->findChild<TFicha_Obito*>();
    ASSERT_NE(obito, nullptr);
    // The idadecompleta parameter is not set in this test, so the age comes in whole years: 14
    // months give "1".
    EXPECT_EQ(s(obito->w_Idade), "1");
    EXPECT_FALSE(obito->TemFoto) << "no picture in the image bank: no photograph";

    // "Termo" with "Ficha Urg/Emerg 2 páginas": the authorisation, two copies on one page.
    bool visto = false;
    // This print goes through the window's own hook and not through setSaida, so it adds nothing
    // to vistos. The lambda captures the test's locals by reference, which holds because the
    // button is clicked before they go out of scope.
    janela->mostraImpressao = [&](const report::Document& doc) {
        // The expectations inside the lambda run only if it is called. Without this flag, a button
        // that printed nothing would pass.
        visto = true;
        const report::TextCapture t = report::captureText(doc);
        EXPECT_EQ(doc.pageCount(), 1);
        // The heading is found twice on a single page, once per copy, and so is the signature
        // caption below. Two copies made as two pages would fail the page count above.
        EXPECT_EQ(t.find(QStringLiteral("Emergência/Urgência")).size(), 2u) << s(t.toString());
        EXPECT_EQ(t.find(QStringLiteral("1")).size() >= 2u, true);
        EXPECT_EQ(t.find(QStringLiteral("Assinatura do Paciente/Responsável")).size(), 2u);
        EXPECT_TRUE(t.contains(QStringLiteral("médico/hospitalar prestado na unidade de emergência/urgência do Hospital.")));
    };
    // CheckBox2 is "Ficha Urg/Emerg 2 páginas", which picks the authorisation for the "Termo"
    // button.
    c<QCheckBox>("CheckBox2")->setChecked(true);
    c<QPushButton>("BitBtn5")->click();
    EXPECT_TRUE(visto);
}

}  // namespace

namespace {

TEST_F(MenuConta, TheConsultationAndSadtGuidesPrintFromTheAccountMenu)
{
    // The insurer's TISS version chooses the guides' layout.
    executa("UPDATE CONVENIO SET VERSAO_SCHEMA = '4.01.00' WHERE CONVENIO = 10");
    // The account's only item is its main procedure.
    executa("UPDATE CPS1 SET PRINCIPAL = '10101012', MATRICULA = 'CART-1' WHERE CODIGOCPS = 1");
    // The item is charged by the hospital and its code equals the main procedure, so neither the
    // charge question nor the check of a lone item stands in the way.
    item2("S");
    abreConta();
    geral->verifyDone();
    clicaMenu(conta(), "GuiaConsulta1");
    ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("GUIA CONSULTA"))) << s(vistos[0].toString());
    abreConta();
    // The SP/SADT guide of this version asks which charges to print. The answer is scripted after
    // the menu is open and before the click that brings the question up.
    geral->expectInput(QStringLiteral("S/N/T"), QStringLiteral("S"));
    clicaMenu(conta(), "GuiaProcedimento1");
    ASSERT_EQ(vistos.size(), 2u) << s(geral->transcript());
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("DIAGNÓSTICO E TERAPIA - SP/SADT"))) << s(vistos[1].toString());
}

// The consultation and SADT guides the printer fails on stamp nothing; the
// consultation guide printed stamps the user.
TEST_F(MenuConta, AGuideWhosePrintFailsStampsNothing)
{
    executa("UPDATE CONVENIO SET VERSAO_SCHEMA = '4.01.00' WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET PRINCIPAL = '10101012', MATRICULA = 'CART-1' WHERE CODIGOCPS = 1");
    item2("S");
    falha = true;
    abreConta();
    // Allowed from here on, after the menu has opened without a message, so that only the
    // printer's error is waved through.
    geral->allowAny();
    clicaMenu(conta(), "GuiaConsulta1");
    ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
    // The document was recorded, yet the column still says 'N': the stamp comes after the output
    // has succeeded.
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "N");
    // The old script is destroyed before the new one is built. Assigning in one step would build
    // the new one first and leave two alive for a moment. The fresh script also forgets allowAny,
    // so the next opening of the menu is strict again.
    geral.reset();
    geral = std::make_unique<tav::test::ScriptedMessages>();
    abreConta();
    // The guide's own question is scripted by name even though any message is allowed afterwards,
    // because it needs the answer "S" and not merely to be tolerated.
    geral->expectInput(QStringLiteral("S/N/T"), QStringLiteral("S"));
    geral->allowAny();
    clicaMenu(conta(), "GuiaProcedimento1");
    ASSERT_EQ(vistos.size(), 2u) << s(geral->transcript());
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "N");
    falha = false;
    geral.reset();
    geral = std::make_unique<tav::test::ScriptedMessages>();
    abreConta();
    clicaMenu(conta(), "GuiaConsulta1");
    ASSERT_EQ(vistos.size(), 3u) << s(geral->transcript());
    // With the printer working, the same guide on the same attendance leaves the code of user 1.
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
}

// The individual fee guide of an item not charged by the hospital, the
// printer failing: nothing stamped; printed, the user is.
TEST_F(MenuConta, TheFeeGuideWhosePrintFailsStampsNothing)
{
    executa("UPDATE CONVENIO SET VERSAO_SCHEMA = '4.01.00' WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET PRINCIPAL = '10101012', MATRICULA = 'CART-1' WHERE CODIGOCPS = 1");
    item2("N");
    // The fee guide is made out to a professional, so the item is given one; the helper that
    // inserted it leaves that column empty.
    executa("UPDATE CPS2 SET A_MEDICOS = 1 WHERE CODIGOCPS2 = 1");
    falha = true;
    // An item marked "N" brings up the charge question at each opening, and it is answered No so
    // that the item stays the professional's. Other messages are allowed only after the menu is
    // open, which keeps the question itself under check.
    const auto naoCredenciado = [this] {
        geral->expect(ui::MsgKind::Information, QStringLiteral("CPS contem somente cobranças do próprio profissional"), ui::Answer::No);
        abreConta();
        geral->allowAny();
    };
    naoCredenciado();
    clicaMenu(conta(), "GuiadeHonorrioIndividual1");
    ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "N");
    falha = false;
    // A new script again, so that the second round expects the question afresh and no allowance of
    // the first round remains.
    geral.reset();
    geral = std::make_unique<tav::test::ScriptedMessages>();
    naoCredenciado();
    clicaMenu(conta(), "GuiadeHonorrioIndividual1");
    ASSERT_EQ(vistos.size(), 2u) << s(geral->transcript());
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
}

// "11 - Espelho AIH" of a SUS admission: the two answers choose the lines,
// the main procedure is marked even though the sheet is only previewed, and a
// treatment without AIH record still prints after saying so.
TEST_F(MenuConta, TheAIHMirrorAsksPresentationAndTreatmentAndMarksTheMainProcedure)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The main procedure is 03010002 in SUS group 03. It matches the second item below and not the
    // first, which is the one marked at the start.
    executa("UPDATE CPS1 SET GRUPOSUS = '03', PRINCIPAL = '03010002' WHERE CODIGOCPS = 1");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, TABELA) VALUES (9003, '03010002', '03', 'TRATAMENTO CLINICO', 1)");
    // Two items of the same presentation, 03/2026, in different treatments. The first has code
    // 03010001 and carries the mark 'S'; the second has code 03010002 and no mark. Printing has to
    // move the mark.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, COBRAR, QUANTIDADE, VALOR, TRATAMENTO, APRESENTACAO, PRINCIPAL) "
            "VALUES (9701, 1, 9003, '03010001', '03', 'S', 1, 40.50, 1, '032026', 'S')");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, COBRAR, QUANTIDADE, VALOR, TRATAMENTO, APRESENTACAO) "
            "VALUES (9702, 1, 9003, '03010002', '03', 'S', 2, 12.25, 2, '032026')");
    // The AIH record exists for treatment 2 alone, so that treatment 3 can later be asked for
    // without one.
    executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, AIH_APRES, TRATAMENTO) VALUES ('2926100000033', 1, '032026', 2)");
    abreConta();
    geral->verifyDone();
    ASSERT_TRUE(item("N12RascunhoAIH1")->isVisible());
    // The presentation is typed as 03/2026 and stored as 032026, so the slash is taken out before
    // it is compared. Both inputs are scripted ahead of the click, in the order in which they are
    // asked.
    geral->expectInput(QStringLiteral("nº"), QStringLiteral("03/2026"));
    geral->expectInput(QStringLiteral("nº Tratamento (*para todos)"), QStringLiteral("2"));
    clicaMenu(conta(), "N12RascunhoAIH1");
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Espelho de A.I.H.")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("AIH: 2926100000033")));
    // Treatment 2 leaves one line, of 12.25. Its quantity is 2 and the total is still 12,25, so
    // VALOR is taken as the line's amount and not multiplied. The 40.50 of treatment 1 stays out.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Total: 12,25"))) << s(vistos[0].toString());
    // LIST joins the keys of the marked items into one text, so a single comparison shows both
    // that 9702 gained the mark and that 9701 lost it.
    EXPECT_EQ(s(lido("SELECT LIST(INDICE) FROM CPS2 WHERE CODIGOCPS2 = 1 AND PRINCIPAL = 'S'")), "9702");

    // Treatment 3 has no AIH record: said, and the sheet prints all the same.
    abreConta();
    geral->expectInput(QStringLiteral("nº"), QStringLiteral("03/2026"));
    geral->expectInput(QStringLiteral("nº Tratamento (*para todos)"), QStringLiteral("3"));
    // An information message and no refusal: one more document is recorded after it.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Digitação AIH não encontrado, verifique a apresentação ou o tratamento."));
    clicaMenu(conta(), "N12RascunhoAIH1");
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 2u);

    // A treatment typed as text is refused before anything is read or written.
    executa("UPDATE CPS2 SET PRINCIPAL = NULL WHERE CODIGOCPS2 = 1");
    abreConta();
    geral->expectInput(QStringLiteral("nº"), QStringLiteral("03/2026"));
    // The answer has to be a number or an asterisk as a whole. Beginning with a digit is not
    // enough, and this one begins with 2.
    geral->expectInput(QStringLiteral("nº Tratamento (*para todos)"), QStringLiteral("2 OR 1=1"));
    geral->expect(ui::MsgKind::Error, QStringLiteral("Informe o número do tratamento, ou * para todos."));
    clicaMenu(conta(), "N12RascunhoAIH1");
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 2u);
    // The marks were cleared before this try. A count of zero shows that the refusal came ahead of
    // the step that marks the main procedure, which runs even for a preview.
    EXPECT_EQ(s(lido("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND PRINCIPAL = 'S'")), "0");
}

}  // namespace

namespace {

TEST(FichasAvulsas, ColourCaptionsOfTheOutpatientSheet)
{
    // Letters and digits are both codes of the same column, and the digits keep their number in
    // the caption. A code outside the list, like an empty one, gives an empty caption and no
    // error.
    const std::pair<const char*, const char*> casos[] = {{"P", "PARDO"},   {"B", "BRANCO"},   {"N", "NEGRO"},   {"A", "AMARELA"},
                                                         {"I", "INDIGINA"}, {"S", "SEM INFORMACAO"}, {"1", "1-BRANCA"}, {"2", "2-PRETA"},
                                                         {"3", "3-PARDA"}, {"4", "4-AMARELA"}, {"5", "5-INDIGENA"}, {"9", "9-SEM INFORMAÇÃO"},
                                                         {"X", ""},        {"", ""}};
    for (const auto& [cor, texto] : casos) EXPECT_EQ(s(fichasavulsas::CorPaciente(QString::fromLatin1(cor))), texto) << cor;
}

TEST_F(MenusImpressao, OutpatientSheetBlankOrFilled)
{
    executa("UPDATE PACIENTE SET COR = '9', PAI = 'JOAO DA SILVA' WHERE CODIGOPAC = 1");
    DadosPacientes()->Paciente->close();
    vaiPara(1);
    // The answer to the question is the argument, so the same steps give the filled and the blank
    // form. The question is scripted first because it comes up during the click on the item.
    const auto imprime = [&](ui::Answer branco) {
        geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), branco);
        clica("BitBtn1");
        QMenu* outros = item("HOutrosFormulrios1")->menu();
        ASSERT_NE(outros, nullptr);
        outros->popup(janela->PopAtendimento->pos());
        clicaMenu(outros, "FichadeAtendimentoAmbulatrial1");
        geral->verifyDone();
    };
    // No to "blank form?" means filled. The colour code 9 has to arrive as its caption, and the
    // speciality as its name.
    imprime(ui::Answer::No);
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* t : {"FICHA DE ATENDIMENTO AMBULATÓRIAL", "MARIA", "JOAO DA SILVA", "ANA DA SILVA", "9-SEM INFORMAÇÃO", "CARDIOLOGIA",
                          "PRESCRIÇÃO MÉDICA", "ASSINATURA/RESPONSÁVEL"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    // The blank form follows the filled one, so what is looked for is both the printed labels and
    // the absence of the patient's data from the print before.
    imprime(ui::Answer::Yes);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("NOME DA MÃE")));
    for (const char* t : {"MARIA", "JOAO DA SILVA", "9-SEM INFORMAÇÃO"}) EXPECT_FALSE(vistos[1].contains(QString::fromUtf8(t))) << t;
}

}  // namespace

namespace {

// The SUS APAC report under the insurer's company, and the outpatient
// authorisation request of the SUS forms, blank or filled.
TEST_F(MenusImpressao, TheSusApacReportAndTheOutpatientAuthorisation)
{
    // Company 2 and group 10 together: the first decides the heading of the report, the second
    // makes the SUS submenu available for the authorisation.
    executa("UPDATE CONVENIO SET EMPRESA = 2, FROMCONVENIO = 10 WHERE CONVENIO = 10");
    vaiPara(1);
    clica("BitBtn1");
    QMenu* exames = item("N7personalizado1")->menu();
    ASSERT_NE(exames, nullptr);
    exames->popup(janela->PopAtendimento->pos());
    clicaMenu(exames, "FichaApac");
    ASSERT_EQ(vistos.size(), 1u);
    // The company noted during the print is 2, and the list is back on 1 right afterwards, as with
    // the attendance sheet.
    EXPECT_EQ(s(empresas[0]), "2");
    EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1");
    for (const char* t : {"LAUDO MÉDICO/TÉCNICO PARA EMISSÃO DE APAC", "HEMODINÂMICA / RESSONÂNCIA / TOMOGRAFIA", "CLINICA DO PLANO"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    // Same question and same way of asking as for the outpatient sheet, but the item sits in the
    // submenu of the SUS forms, which is enabled for group 10.
    const auto autorizacao = [&](ui::Answer branco) {
        geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), branco);
        clica("BitBtn1");
        QMenu* sus = item("N8LaudoAIH1")->menu();
        ASSERT_NE(sus, nullptr);
        sus->popup(janela->PopAtendimento->pos());
        clicaMenu(sus, "AutorizaodeProcedimentoAmbulatorial1");
        geral->verifyDone();
    };
    // Filled first, then blank, so anything the second print kept from the first would be found by
    // the checks on MARIA and PAC-MAT.
    autorizacao(ui::Answer::No);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("MARIA"))) << s(vistos[1].toString());
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("PAC-MAT")));
    autorizacao(ui::Answer::Yes);
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_FALSE(vistos[2].contains(QStringLiteral("MARIA")));
    EXPECT_FALSE(vistos[2].contains(QStringLiteral("PAC-MAT")));
    // The form's own name in the footer proves that the blank sheet was really printed and is not
    // just an empty page.
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("Ficha_AtendAmbulatorial")));
}

TEST_F(MenusImpressao, ReceptionSheetUnderTheInsurersCompany)
{
    // The group is left as it is, so this sheet shows that the insurer's company heads it outside
    // the public system as well.
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    vaiPara(1);
    clica("BitBtn1");
    QMenu* enfermagem = item("LFichasEnfermagem1")->menu();
    ASSERT_NE(enfermagem, nullptr);
    enfermagem->popup(janela->PopAtendimento->pos());
    clicaMenu(enfermagem, "FichaPrAtendimento1");
    ASSERT_EQ(vistos.size(), 1u);
    // Noted during the print; the next line shows company 1 current again once it is over.
    EXPECT_EQ(s(empresas[0]), "2");
    EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1");
    for (const char* t : {"Pré-Atendimento", "Acolhimento de Enfermagem", "CLINICA DO PLANO", "MARIA", "Situação/ queixa:", "ENCAMINHAMENTO",
                          "( ) Vermelho/Emergência", "Politraumatizado grave", "Febre alta ( 39/40°c )", "Ficha_PreAtendimento"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
}

}  // namespace

namespace {

TEST_F(MenusImpressao, EmergencyUnitSheetPartTwoIsOneJobOfTwoPages)
{
    // The installation that offers the emergency-unit sheets.
    item("FichaPerscrio1")->setVisible(true);
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "FichaPerscrio1");
    ASSERT_EQ(vistos.size(), 1u);
    // The two pages come as one job, so the printer cannot put another document between them; two
    // jobs would give two entries in vistos.
    EXPECT_EQ(vistos[0].pageCount, 2);
    for (const char* t : {"Ficha de Pronto Atendimento ", "Parte 2", "MARIA", "10/03/2026", "Prescrição Médica", "Horário de Medicação",
                          "Evolução Médica", "Evolução Enfermagem", "Evolução do Auxiliar de Enfermagem"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    EXPECT_FALSE(diretos[0]);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the installation's sheets

class FichasVariantes : public MenusImpressao {
protected:
    // Adds the speciality, the illness and the full address the installation's sheets print. The
    // patient list is closed and the attendance read again because all of this is written after
    // the window opened.
    void SetUp() override
    {
        MenusImpressao::SetUp();
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('ORTOPEDIA GERAL', '77')");
        executa("INSERT INTO CID (CID10, DESCR, ATIVO) VALUES ('S52', 'FRATURA DO ANTEBRACO', 'S')");
        executa("UPDATE PACIENTE SET ENDERECO = 'RUA A', NUMERO = '10', BAIRRO = 'CENTRO', COMPLEMENTO = 'AP 2', CIDADE = 'SALVADOR', "
                "UF = 'BA', CEP = '40000000', SEGURADO = 'JOAO SEGURADO', OBSERVACAO = 'DOR NO PEITO' WHERE CODIGOPAC = 1");
        DadosPacientes()->Paciente->close();
        vaiPara(1);
    }
    // Switches the seven layout parameters off and then the named ones on. Without the first loop
    // a row would keep the switches of the one before it, and precedence would decide the layout
    // instead of the row.
    void liga(std::initializer_list<const char*> ligados)
    {
        for (const char* n : {"FICHAKVTR", "FichaPostoSaude2", "FichaPostoSaude2FV", "FichaPostoSaude", "FichaPostoSaude3", "FichaZJT",
                              "FichaMedII"})
            parametro(QLatin1String(n), QStringLiteral("N"));
        for (const char* n : ligados) parametro(QLatin1String(n), QStringLiteral("S"));
    }
    // Changes the attendance type and reads the attendance again, as the choice of layout depends
    // on the type the window holds.
    void tipo(int t)
    {
        executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 1", {t});
        vaiPara(1);
    }
};

// The layout each parameter set prints, through the button and the menu,
// with "Enviar para Impressora" ticked: the front and back pairs of the
// composite are one duplex job previewed all the same.
TEST_F(FichasVariantes, EachParameterSetPrintsItsLayoutThroughTheMenu)
{
    struct Caso {
        std::initializer_list<const char*> ligados;
        int tipo;
        std::vector<const char*> formas;   // the footer name (or the back's text) of each document, in order
        int paginas;                       // of the first document
        bool duplex, direto;
    };
    // A front and back pair is one document of two pages, duplex, and previewed although the
    // printer box is ticked. FichaZJT instead gives two documents of one page, both sent straight
    // on. FICHAKVTR joins what the other switches select, so with none of them it falls back to
    // the plain sheet.
    const Caso casos[] = {
        {{}, 1, {"Ficha_CPS"}, 1, false, true},
        {{"FICHAKVTR"}, 1, {"Ficha_CPS"}, 1, false, true},   // gathers nothing: the plain sheet
        {{"FICHAKVTR", "FichaPostoSaude2"}, 1, {"FichaATDDervick"}, 2, true, false},
        {{"FICHAKVTR", "FichaPostoSaude"}, 2, {"FichaATDTolv1"}, 2, true, false},
        {{"FichaPostoSaude2", "FichaPostoSaude2FV"}, 1, {"FichaATDDervick"}, 2, true, false},
        {{"FichaPostoSaude2"}, 1, {"FichaATDDervick"}, 1, false, true},
        {{"FichaPostoSaude", "FichaPostoSaude2FV"}, 1, {"FichaATDTolv1"}, 1, false, true},
        {{"FichaPostoSaude", "FichaPostoSaude2FV"}, 2, {"Ficha_CPSMed_TUPAa"}, 1, false, true},
        {{"FichaPostoSaude"}, 1, {"FichaATDTolv1"}, 2, true, false},
        {{"FichaPostoSaude3", "FichaZJT"}, 1, {"FichaATDXVD"}, 1, false, true},
        {{"FichaZJT", "FichaMedII"}, 2, {"Ficha_CPSZJT", "Verso da Ficha de Atendimento"}, 1, false, true},
        {{"FichaMedII"}, 2, {"Ficha_CPS_ZARNEL"}, 1, false, true},
        {{"FichaMedII"}, 1, {"Ficha_CPS"}, 1, false, true},
    };
    // Ticked once for all the rows, so that a direct value of false can only come from the rule
    // about pairs.
    c<QCheckBox>("CheckBox1")->setChecked(true);
    // The observation question of the health-post front alone: not now.
    geral->allowAny(ui::Answer::No);
    int n = 0;
    for (const Caso& caso : casos) {
        liga(caso.ligados);
        tipo(caso.tipo);
        // The number of documents before this row. A row may add one or two, so its own are found
        // from this index and not from the row number.
        const size_t antes = vistos.size();
        imprimeFicha();
        const std::string nome = std::to_string(n++);
        // Stops the test at once, because the lines below index the new documents and would read
        // past the end if one were missing.
        ASSERT_EQ(vistos.size(), antes + caso.formas.size()) << "case " << nome;
        for (size_t i = 0; i < caso.formas.size(); ++i)
            EXPECT_TRUE(vistos[antes + i].contains(QString::fromUtf8(caso.formas[i]))) << "case " << nome << " doc " << i << "\n"
                                                                                       << s(vistos[antes + i].toString());
        EXPECT_EQ(vistos[antes].pageCount, caso.paginas) << "case " << nome;
        EXPECT_EQ(duplex[antes], caso.duplex) << "case " << nome;
        EXPECT_EQ(diretos[antes], caso.direto) << "case " << nome;
    }
    // The backs of the pairs, each after its front.
    liga({"FichaPostoSaude2", "FichaPostoSaude2FV"});
    imprimeFicha();
    // This is a reference into vistos. The next print adds an element and may move the others, so
    // it has to be used before then; the checks after the next print go back to vistos.back().
    const report::TextCapture& par = vistos.back();
    EXPECT_TRUE(par.contains(QStringLiteral("Médico Plantonista - Código atividade: 58 Tipo - Grupo 09")));
    EXPECT_TRUE(par.contains(QStringLiteral("Assinatura do Paciente/Responsável"))) << "the front's closing band is on";
    liga({"FichaPostoSaude2"});
    imprimeFicha();
    EXPECT_FALSE(vistos.back().contains(QStringLiteral("Assinatura do Paciente/Responsável"))) << "alone: closing band off";
}

// The health-post front of the third attendance registered on its day,
// printed days later; the provider, the observation asked for and the
// notice of the public health system.
TEST_F(FichasVariantes, HealthPostFrontNumberWithinItsDayProviderObservationAndNotice)
{
    // The registration time decides the attendance's place in its day. Against the others below
    // the order is 07:00, 09:15, 10:30, so attendance 1 is the third. The one at 11:00 came later
    // and the one of 9 March belongs to another day, and neither counts.
    executa("UPDATE CPS1 SET DATA1 = '2026-03-10 10:30:00' WHERE CODIGOCPS = 1");
    for (const auto& [codigo, dia, momento] : {std::tuple{31, "2026-03-10", "2026-03-10 07:00:00"}, std::tuple{32, "2026-03-10", "2026-03-10 09:15:00"},
                                              std::tuple{33, "2026-03-10", "2026-03-10 11:00:00"}, std::tuple{34, "2026-03-09", "2026-03-09 08:00:00"}}) {
        // The day and the moment are set separately: insereCPS gives the attendance its date, and
        // the next line the time of registration that is compared.
        insereCPS(codigo, 1, 10, 1, QDate::fromString(QLatin1String(dia), Qt::ISODate));
        executa("UPDATE CPS1 SET DATA1 = :P0 WHERE CODIGOCPS = :P1", {QDateTime::fromString(QLatin1String(momento), Qt::ISODate), codigo});
    }
    // An emergency visit of the patient a week ago, of another specialty.
    insereCPS(40, 1, 10, 2, QDate::currentDate().addDays(-7));
    // Speciality 77 is ORTOPEDIA GERAL, which the notice shortens to ORT.
    executa("UPDATE CPS1 SET ESPECIALIDADE = '77' WHERE CODIGOCPS = 40");
    vaiPara(1);
    liga({"FichaPostoSaude", "FichaPostoSaude2FV"});
    // The question is answered Yes, so the patient's observation is expected under its caption. It
    // has to be scripted before the print, as it comes up while the sheet is being made.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria de imprimir OBSERVAÇÕES do paciente?"), ui::Answer::Yes);
    imprimeFicha();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    const report::TextCapture& f = vistos[0];
    // On this layout heading and visit stand in one caption, joined by a comma with no space,
    // where the plain sheet writes them on separate lines.
    const QString aviso = QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias,ORT-") +
                          QDate::currentDate().addDays(-7).toString(QStringLiteral("dd/MM/yyyy"));
    // "1/3" is attendance 1 and its place in the day. The address follows this layout's own
    // pattern, with commas, then the town and the postcode.
    for (const QString& t : {QStringLiteral("1/3"), QStringLiteral("DR. TESTE"), QStringLiteral("Queixa do Paciente:"), QStringLiteral("DOR NO PEITO"),
                             QStringLiteral("RUA A, 10, CENTRO AP 2 - SALVADOR/BA - 40000000"), QStringLiteral("JOAO SEGURADO"), aviso,
                             QStringLiteral("FichaATDTolv1")})
        EXPECT_TRUE(f.contains(t)) << s(t) << "\n" << s(f.toString());
    EXPECT_FALSE(f.contains(QStringLiteral("Esta conta deverá ser paga com recursos públicos"))) << "insurer of group 1";
    // The form is released after printing and built again for the next, so values have to be taken
    // from the captured page.
    EXPECT_EQ(janela->findChild<TFichaATDTolv1*>(), nullptr) << "released after the print";

    // No to the question: neither caption nor observation. The public health
    // system's insurer: the notice, on this and on every later print.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    vaiPara(1);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("OBSERVAÇÕES"), ui::Answer::No);
    imprimeFicha();
    // A second expectation for the second print: the question is asked anew each time and the
    // earlier answer is not remembered.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("OBSERVAÇÕES"), ui::Answer::No);
    imprimeFicha();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 3u);
    // Both prints after the change of insurer are checked, since a notice switched on for the
    // first could be lost on the one after it.
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(vistos[i].contains(QStringLiteral("Esta conta deverá ser paga com recursos públicos"))) << i;
        EXPECT_FALSE(vistos[i].contains(QStringLiteral("Queixa do Paciente:"))) << i;
        EXPECT_FALSE(vistos[i].contains(QStringLiteral("DOR NO PEITO"))) << i;
    }
}

TEST_F(FichasVariantes, OtherHealthPostFrontTraumaMarkAndHolderRow)
{
    liga({"FichaPostoSaude2"});
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 1u);
    // INDICAACIDENTE has not been set yet, and an attendance without a code must leave all the
    // boxes open.
    EXPECT_FALSE(vistos[0].contains(QStringLiteral("( X )"))) << "no accident code, no mark";
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Segurado:")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("JOAO SEGURADO")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("RUA A, 10 CENTRO AP 2 - SALVADOR/BA"))) << s(vistos[0].toString());
    struct Caso {
        const char* codigo;
        const char* marca;
    };
    // Code 0 is an accident at work and is a real value, not "none". Code 9 names nothing in the
    // list, so it has no mark, like the missing code above.
    for (const Caso& c : {Caso{"2", "( X ) Outros"}, Caso{"1", "( X ) Acidente Transito"}, Caso{"0", "( X ) Acidente Trabalho"}, Caso{"9", nullptr}}) {
        executa("UPDATE CPS1 SET INDICAACIDENTE = :P0 WHERE CODIGOCPS = 1", {QString::fromLatin1(c.codigo)});
        vaiPara(1);
        imprimeFicha();
        const report::TextCapture& f = vistos.back();
        if (c.marca) EXPECT_TRUE(f.contains(QString::fromUtf8(c.marca))) << c.codigo;
        // Counting the marks shows that the box of the previous code was cleared, which looking
        // for the new one alone would miss.
        EXPECT_EQ(f.toString().count(QStringLiteral("( X )")), c.marca ? 1 : 0) << c.codigo;
    }
    // The row has room for one name. This parameter puts the mother in the place of the insured
    // holder, so his name has to disappear.
    parametro(QStringLiteral("PersofichaAtedNomeMae"), QStringLiteral("S"));
    imprimeFicha();
    EXPECT_TRUE(vistos.back().contains(QStringLiteral("Mãe: ")));
    EXPECT_TRUE(vistos.back().contains(QStringLiteral("ANA DA SILVA")));
    EXPECT_FALSE(vistos.back().contains(QStringLiteral("JOAO SEGURADO")));
}

TEST_F(FichasVariantes, SpecialistLayoutHolderComplaintAndClinicalNote)
{
    // Two different notes are in play: OBSCPS belongs to this attendance, and the OBSERVACAO set
    // up earlier ("DOR NO PEITO") belongs to the patient. The different texts tell which one is
    // printed.
    executa("UPDATE CPS1 SET OBSCPS = 'FEBRE HA TRES DIAS' WHERE CODIGOCPS = 1");
    vaiPara(1);
    liga({"FichaPostoSaude3"});
    imprimeFicha();
    // The reference is used up before the next print, which may move the elements of vistos.
    const report::TextCapture& a = vistos.back();
    for (const char* t : {"Responsável:", "JOAO SEGURADO", "Queixa do Paciente:", "DOR NO PEITO", "Prestador:", "DR. TESTE", "(   ) TP", "FichaATDXVD"})
        EXPECT_TRUE(a.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(a.contains(QStringLiteral("FEBRE HA TRES DIAS")));
    // This parameter changes captions and one name, not the source of the note: the mother stands
    // where the holder stood, and the patient's observation is still printed, under another
    // caption.
    parametro(QStringLiteral("Persofichaatdtolv1"), QStringLiteral("S"));
    imprimeFicha();
    for (const char* t : {"Mãe: ", "ANA DA SILVA", "Observação: ", "DOR NO PEITO"}) EXPECT_TRUE(vistos.back().contains(QString::fromUtf8(t))) << t;
    // Switched off again so that the next print shows the effect of the two parameters after it
    // and nothing else.
    parametro(QStringLiteral("Persofichaatdtolv1"), QStringLiteral("N"));
    parametro(QStringLiteral("ObsAtendSUS"), QStringLiteral("S"));
    parametro(QStringLiteral("fatendEndTel"), QStringLiteral("S"));
    imprimeFicha();
    const report::TextCapture& n = vistos.back();
    EXPECT_TRUE(n.contains(QStringLiteral("FEBRE HA TRES DIAS")));
    // ObsAtendSUS replaces the patient's observation with the attendance's note; the two are not
    // printed together.
    EXPECT_FALSE(n.contains(QStringLiteral("DOR NO PEITO")));
    EXPECT_FALSE(n.contains(QStringLiteral("SALVADOR"))) << "fatendEndTel hides the address";
}

TEST_F(FichasVariantes, PhysicianSheetHidesTheCardRowsTheInsurerHides)
{
    executa("UPDATE CPS1 SET A_VALIDADE = '2026-12-31', A_ULTPAGTO = '2026-02-05' WHERE CODIGOCPS = 1");
    vaiPara(1);
    liga({"FichaZJT"});
    imprimeFicha();
    // Front and back are separate documents here, so each run of the menu adds two. The fronts are
    // 0 and 2 and the backs 1 and 3.
    ASSERT_EQ(vistos.size(), 2u);
    for (const char* t : {"Ficha de Atendimento  Médico", "Guia:", "300777", "Autorização:", "AUT9", "Validade da Carteira:", "31/12/2026",
                          "Ultimo Pagto:", "05/02/2026", "___/___/___", "RUA A, 10, CENTRO AP 2 - SALVADOR/BA"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    EXPECT_FALSE(vistos[0].contains(QStringLiteral("Cod. de Credenciamento:"))) << "no accreditation code";
    for (const char* t : {"EXAMES SOLICITADOS", "OBSERVAÇÕES ENFERMAGEM :", "Assinatura do Paciente ou Responsável"})
        EXPECT_TRUE(vistos[1].contains(QString::fromUtf8(t))) << t;
    // In these three columns '1' hides the row, although their names read as "show". With the
    // columns unset, the first print had all the rows. The accreditation row works the other way
    // and appears once there is a code.
    executa("UPDATE CONVENIO SET MOSTRAGUIA = '1', MOSTRAVALIDADE = '1', MOSTRAULTPAGTO = '1', CODCRED = 'CR-55' WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    vaiPara(1);
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 4u);
    for (const char* t : {"Guia:", "300777", "Autorização:", "AUT9", "Validade da Carteira:", "31/12/2026", "Ultimo Pagto:", "05/02/2026"})
        EXPECT_FALSE(vistos[2].contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("CR-55")));
}

// Four other attendances within the 31 days before this one, one older and
// one after it: the three newest of those from 31 days before on.
TEST_F(FichasVariantes, EmergencySheetListsThreePreviousVisitsAndAMissingProfessionalPrintsEmpty)
{
    const QDate d = QDate(2026, 3, 10);
    // Each pair is an attendance and its distance in days from 10 March 2026. That gives 9 and 5
    // March, 18, 7 and 6 February, and 12 March. The three newest are 12, 9 and 5 March, so the
    // visit after this attendance counts as well.
    const std::pair<int, int> visitas[] = {{51, -1}, {52, -5}, {53, -20}, {54, -31}, {55, -32}, {56, 2}};
    for (const auto& [codigo, dias] : visitas) {
        insereCPS(codigo, 1, 10, 2, d.addDays(dias));
        executa("UPDATE CPS1 SET ESPECIALIDADE = '77', A_CID = 'S52' WHERE CODIGOCPS = :P0", {codigo});
    }
    // A visit without an illness code must keep its line and leave the place after "Cid:" empty,
    // which is what the second expected line shows.
    executa("UPDATE CPS1 SET A_CID = NULL WHERE CODIGOCPS = 51");
    sistema(QStringLiteral("CONVENIO10"), QStringLiteral("ExibirInfoBiometria"), QStringLiteral("S"));
    // The type is changed after the visits are in place, and this call also reads the attendance
    // again, so the print works from the finished data.
    tipo(2);
    liga({"FichaMedII"});
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 1u);
    auto* f = janela->findChild<TFicha_CPS_ZARNEL*>();
    ASSERT_NE(f, nullptr);
    // The whole list is compared, which fixes order, number and wording at once. The comma and
    // space at the end of each line belong to the text.
    EXPECT_EQ(f->QRMemo1, (QStringList{QStringLiteral("Data:12/03/2026-Esp.ORTOPEDIA GERAL-Cid:FRATURA DO ANTEBRACO, "),
                                       QStringLiteral("Data:09/03/2026-Esp.ORTOPEDIA GERAL-Cid:, "),
                                       QStringLiteral("Data:05/03/2026-Esp.ORTOPEDIA GERAL-Cid:FRATURA DO ANTEBRACO, ")}));
    for (const char* t : {"DR. TESTE", "CRM:4455 / BA", "PAC-MAT", "Sem Biometria",
                          "Alergias(s): (   ) SIM   (   ) NÃO _____________________________________________"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t;
    // Another attendance of the patient, its professional gone: empty captions.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (99, 'DR. QUE SAIU', 'S')");
    executa("UPDATE CPS1 SET MEDRESP = 99 WHERE CODIGOCPS = 51");
    // The window moves while professional 99 still exists; his row goes only afterwards, so the
    // lookup fails at print time and not when the attendance is loaded.
    vaiPara(51);
    ASSERT_EQ(atual(), 51);
    executa("DELETE FROM MEDICOS WHERE A_MEDICOS = 99");
    imprimeFicha();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_FALSE(vistos[1].contains(QStringLiteral("DR. TESTE")));
    EXPECT_FALSE(vistos[1].contains(QStringLiteral("CRM:4455")));
    // The sheet is the one from the first print. Three lines again, and not six, show that the
    // list is emptied before it is filled.
    EXPECT_EQ(f->QRMemo1.size(), 3);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- template sheets

TEST(FichasMemo, BandsByKindSignatureAndObservation)
{
    using C = fichasmemo::Bandas::Cabecalho;
    // One template: its kind, its signature and observation values as stored, and the bands that
    // should be on.
    struct Caso {
        const char* tipo;
        const char* assinatura;
        const char* obs;
        C cabecalho;
        bool assina, rodape, internamento, observacao;
    };
    // An unknown kind behaves like "Ficha de Atendimento". An empty signature value leaves the
    // choice to the kind, "S" turns the band on, and another value, "N" or "X", turns it off. The
    // observation stays on unless the value is "N". So "Ficha Atend Resumo" has no signature by
    // default and gets one with "S".
    const Caso casos[] = {
        {"Ficha de Atendimento", "", "", C::Alto, true, true, false, true},
        {"Termo qualquer", "", "", C::Alto, true, true, false, true},
        {"Ficha Atend Resumo", "", "", C::Curto, false, true, false, true},
        {"Ficha Atend Resumo", "S", "N", C::Curto, true, true, false, false},
        {"Ficha Resumo Assin", "", "", C::Curto, true, false, false, true},
        {"Form. Internamento", "", "", C::Recolhido, true, true, true, true},
        {"Form. Internamento", "N", "N", C::Recolhido, false, true, true, false},
        {"Formulário", "S", "", C::Recolhido, true, false, false, true},
        {"Formulário", "X", "", C::Recolhido, false, false, false, true},
    };
    for (const Caso& c : casos) {
        const fichasmemo::Bandas b = fichasmemo::BandasDoTipo(QString::fromUtf8(c.tipo), QLatin1String(c.assinatura), QLatin1String(c.obs));
        const std::string nome = std::string(c.tipo) + "/" + c.assinatura + "/" + c.obs;
        EXPECT_EQ(b.cabecalho, c.cabecalho) << nome;
        EXPECT_EQ(b.assinatura, c.assina) << nome;
        EXPECT_EQ(b.rodape, c.rodape) << nome;
        EXPECT_EQ(b.internamento, c.internamento) << nome;
        EXPECT_EQ(b.observacao, c.observacao) << nome;
    }
    // This kind keeps its signature band but gives it no height, which the other columns of the
    // table cannot express.
    EXPECT_TRUE(fichasmemo::BandasDoTipo(QStringLiteral("Ficha Resumo Assin"), {}, {}).assinaturaSemAltura);
}

class FichasModelo : public MenusImpressao {
protected:
    // The two templates get different texts so that a print shows which one was used. The
    // patient's observation and holder are there to be looked for, or found missing, according to
    // the kind.
    void SetUp() override
    {
        MenusImpressao::SetUp();
        executa("UPDATE PACIENTE SET OBSERVACAO = 'ALERGICA A DIPIRONA', SEGURADO = 'JOAO SEGURADO' WHERE CODIGOPAC = 1");
        executa("UPDATE MEMORANDO SET TEXTO = 'TEXTO DO MODELO UM' WHERE INDICE = 1");
        executa("UPDATE MEMORANDO SET TEXTO = 'TEXTO DO MODELO DOIS' WHERE INDICE = 2");
        DadosPacientes()->Paciente->close();
        vaiPara(1);
    }
    // "&6 - Personalizado" -> the template's item, as the user reaches it.
    void imprimeModelo(int indice)
    {
        // The templates' submenu hangs from the attendance menu, so that menu has to be opened
        // first; the button's click also decides whether the submenu is offered.
        clica("BitBtn1");
        QMenu* sub = item("N6Personalizado1")->menu();
        ASSERT_NE(sub, nullptr);
        QAction* alvo = nullptr;
        // The items are built from the table, so their captions depend on the data. Each carries
        // its template's INDICE as the tooltip, and that is what identifies it here.
        for (QAction* a : sub->actions())
            if (a->toolTip() == QString::number(indice)) alvo = a;
        ASSERT_NE(alvo, nullptr) << indice;
        // The click helper finds actions by object name, so the item is given one. The number
        // keeps the names of two templates apart.
        alvo->setObjectName(QStringLiteral("modelo%1").arg(indice));
        sub->popup(janela->PopAtendimento->pos());
        clicaMenu(sub, qPrintable(alvo->objectName()));
        janela->PopAtendimento->close();
    }
    // Sets what decides the template's form: the kind, the signature and observation values, and
    // the layout, where "H" is landscape.
    void modelo(int indice, const char* tipo, const char* assinatura, const char* obs, const char* layout)
    {
        executa("UPDATE MEMORANDO SET TIPO = :P0, ASSINATURA = :P1, OBSPAC = :P2, LAYOUT = :P3 WHERE INDICE = :P4",
                {QString::fromUtf8(tipo), QString::fromUtf8(assinatura), QString::fromUtf8(obs), QString::fromUtf8(layout), indice});
    }
};

TEST_F(FichasModelo, TheAttendanceSheetOfATemplateFromThePersonalisedMenu)
{
    ASSERT_TRUE(item("N6Personalizado1")->isVisible());
    imprimeModelo(1);
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    const report::TextCapture& f = vistos[0];
    for (const char* t : {"Ficha de Consulta Resumida", "HOSPITAL CENTRAL", "MARIA", "Responsável:", "JOAO SEGURADO", "ANA DA SILVA", "Mat/CNS:",
                          "PAC-MAT", "300777", "AUT9", "DR. TESTE", "CRM: 4455 / BA", "Atendente: JOANA RECEPCAO", "Ficha_Memo2"})
        EXPECT_TRUE(f.contains(QString::fromUtf8(t))) << t << "\n" << s(f.toString());
    // A copy of the text, not a reference. The second print may move the elements of vistos, and
    // with them f, while this text is still compared at the end of the test.
    const QString tudo = f.toString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("ALERGICA A DIPIRONA"))) << "the patient's observation under the tall header";
    EXPECT_TRUE(tudo.contains(QStringLiteral("TEXTO DO MODELO UM")));
    // The template's text may be carried by more than one band, so it is counted: it must be
    // printed once, not merely be there.
    EXPECT_EQ(tudo.count(QStringLiteral("TEXTO DO MODELO UM")), 1);
    // Full words whatever idadecompleta says.
    EXPECT_TRUE(f.contains(QStringLiteral("1 Ano 2 Meses"))) << s(tudo);
    EXPECT_FALSE(diretos[0]);

    // The observation left out, and company type 4 leaves the card rows out.
    modelo(1, "Ficha de Atendimento", "", "N", "");
    // The company's type is changed by SQL, so the company list is read again below before
    // anything prints.
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '4' WHERE CODIGO = 1");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    parametro(QStringLiteral("FichaPersoAssinaturaPac"), QStringLiteral("S"));
    c<QCheckBox>("CheckBox1")->setChecked(true);
    imprimeModelo(1);
    ASSERT_EQ(vistos.size(), 2u);
    const QString t2 = vistos[1].toString();
    EXPECT_FALSE(t2.contains(QStringLiteral("ALERGICA A DIPIRONA")));
    for (const char* t : {"Autorização:", "AUT9", "Validade da Carteira:", "Ultimo Pagto:", "Trabalho:"})
        EXPECT_FALSE(vistos[1].contains(QString::fromUtf8(t))) << t;
    // The patient signs under her name.
    EXPECT_EQ(tudo.count(QStringLiteral(") MARIA\n")), 1) << s(tudo);
    // In the captured text an item ends in ") " and its words, one to a line, so this counts the
    // lines that are just the name. The first sheet has it once, in the header; with the parameter
    // on, it stands under the signature line too.
    EXPECT_EQ(t2.count(QStringLiteral(") MARIA\n")), 2) << s(t2);
    EXPECT_TRUE(diretos[1]);
}

TEST_F(FichasModelo, KindsChooseHeaderSignatureAndFooter)
{
    // A form with its signature: the text and the signature band only.
    modelo(1, "Formulário", "S", "", "");
    imprimeModelo(1);
    ASSERT_EQ(vistos.size(), 1u);
    // The template's text is looked for in the whole captured text and not as an item of its own.
    EXPECT_TRUE(vistos[0].toString().contains(QStringLiteral("TEXTO DO MODELO UM")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("DR. TESTE")));
    for (const char* t : {"Nome:", "HOSPITAL CENTRAL", "Ficha_Memo2", "Ficha de Consulta Resumida"})
        EXPECT_FALSE(vistos[0].contains(QString::fromUtf8(t))) << t;
    // A summary without signature value: short header, no signature, footer.
    modelo(1, "Ficha Atend Resumo", "", "", "");
    imprimeModelo(1);
    // The kind's default is used, since the signature value is empty: short header and footer, and
    // no signature, so the professional's name is missing.
    ASSERT_EQ(vistos.size(), 2u);
    for (const char* t : {"Nome:", "Ficha_Memo2", "Atendente: JOANA RECEPCAO"}) EXPECT_TRUE(vistos[1].contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(vistos[1].contains(QStringLiteral("DR. TESTE")));
    EXPECT_FALSE(vistos[1].contains(QStringLiteral("Mat/CNS:"))) << "the short header ends above";
    EXPECT_FALSE(vistos[1].toString().contains(QStringLiteral("ALERGICA A DIPIRONA")));
    // The internment form: the bed period's ward and bed, the professional, the text once.
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (7001, 10, 'LEITO 7001', 'S')");
    // The bed comes from the admission's bed period, so both a bed and a period on attendance 1
    // are needed for the ward and the bed to be printed.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, LEITO, A_ALA) VALUES (1, 1, '2026-03-10', 7001, 10)");
    executa("UPDATE CPS1 SET A_CID = 'J18' WHERE CODIGOCPS = 1");
    vaiPara(1);
    modelo(1, "Form. Internamento", "", "", "");
    imprimeModelo(1);
    ASSERT_EQ(vistos.size(), 3u);
    const report::TextCapture& i = vistos[2];
    for (const char* t : {"Ala:", "ALA A - CLÍNICA", "Leito:", "LEITO 7001", "CID:", "J18", "CREMEB:", "4455", "DR. TESTE", "Ficha_Memo2"})
        EXPECT_TRUE(i.contains(QString::fromUtf8(t))) << t << "\n" << s(i.toString());
    // The internment form has its own band for the text. The count shows that the ordinary one
    // does not repeat it.
    EXPECT_EQ(i.toString().count(QStringLiteral("TEXTO DO MODELO UM")), 1);
    EXPECT_FALSE(i.contains(QStringLiteral("HOSPITAL CENTRAL"))) << "collapsed header";
}

TEST_F(FichasModelo, LandscapeSheetForThePublicSystemAndTheInsurersCompany)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10, EMPRESA = 2 WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    vaiPara(1);
    // The second template is used, with "H", so the landscape form is chosen by the template and
    // not by a parameter.
    modelo(2, "Ficha de Atendimento", "", "", "H");
    imprimeModelo(2);
    ASSERT_EQ(vistos.size(), 1u);
    const report::TextCapture& f = vistos[0];
    for (const char* t : {"Evolução em Paisagem", "CLINICA DO PLANO", "Mãe:", "ANA DA SILVA", "CNS:", "PAC-MAT", "CRM: 4455 / BA", "Ficha_Memo3"})
        EXPECT_TRUE(f.contains(QString::fromUtf8(t))) << t << "\n" << s(f.toString());
    // For the public system the mother takes the holder's place and the card number goes by CNS,
    // and the guide rows are left out although attendance 1 has a guide number.
    for (const char* t : {"Guia:", "300777", "Tipo de Atendimento:", "JOAO SEGURADO"}) EXPECT_FALSE(f.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(f.toString().contains(QStringLiteral("TEXTO DO MODELO DOIS")));
    // The landscape form stays with the window and is used again below. That the portrait one was
    // not created shows that a single form is made for a print.
    EXPECT_NE(janela->findChild<TFicha_Memo3*>(), nullptr) << "the landscape layout";
    EXPECT_EQ(janela->findChild<TFicha_Memo2*>(), nullptr);
    EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1") << "company 1 heads the window again";
    // Another insurer group: the insured holder, the registration and the card rows.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 1, EMPRESA = NULL WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    vaiPara(1);
    // The kept form still has the rows of the public system hidden, so this print has to show them
    // again, and company 1 is back in the heading.
    imprimeModelo(2);
    ASSERT_EQ(vistos.size(), 2u);
    for (const char* t : {"Segurado:", "JOAO SEGURADO", "Matricula:", "Guia:", "300777", "HOSPITAL CENTRAL"})
        EXPECT_TRUE(vistos[1].contains(QString::fromUtf8(t))) << t;
}

}  // namespace

namespace {

TEST_F(MenusImpressao, EmergencyUnitSheetPartOneWithItsSecondHeaderPictureOnlyWhenAsked)
{
    // The installation that offers the emergency-unit sheets.
    item("FichadeProntoAtendimentoParte11")->setVisible(true);
    // The company's logo, the installation's second header picture.
    QImage logo(8, 8, QImage::Format_RGB32);
    // A small picture made in memory and saved as PNG bytes, the form in which it goes into the
    // company's LOGO column. The test then needs no file.
    logo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    executa("UPDATE EMPRESAS SET LOGO = :P0 WHERE CODIGO = 1", {png});
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // A picture appears in the captured text as "[imagem]", so the number of those items is the
    // number of pictures on the sheet just printed.
    const auto figuras = [this] { return vistos.back().find(QStringLiteral("[imagem]")).size(); };
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "FichadeProntoAtendimentoParte11");
    ASSERT_EQ(vistos.size(), 1u);
    // The sheet may have other pictures, so the count without the parameter is the starting point
    // and the test looks for one more than that.
    const size_t sem = figuras();
    parametro(QStringLiteral("FichaProntoAtendimentoLogoAdicional"), QStringLiteral("S"));
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "FichadeProntoAtendimentoParte11");
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(figuras(), sem + 1);
    // Switched off again, the kept sheet leaves it out again.
    parametro(QStringLiteral("FichaProntoAtendimentoLogoAdicional"), QStringLiteral("N"));
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "FichadeProntoAtendimentoParte11");
    ASSERT_EQ(vistos.size(), 3u);
    // The form is kept between prints, so the second picture has to be hidden actively when the
    // parameter goes off.
    EXPECT_EQ(figuras(), sem);
}

}  // namespace

namespace {

// Whether the sheet's n-th option `opcao` has an "X" in its box, just left of it.
bool upaMarcado(const report::TextCapture& c, const char* opcao, size_t n = 0)
{
    const std::vector<report::CapturedItem> os = c.find(QString::fromUtf8(opcao));
    // An option that is not on the sheet counts as not marked. A false result therefore does not
    // prove that the option was printed; the captions have to be checked on their own.
    if (n >= os.size()) return false;
    const report::CapturedItem& o = os[n];
    // The mark must be on the same page and line, within half a unit in height, and start less
    // than 6 units to the left of the option. For an option at 50 that means an X between 44 and
    // 50, so the mark of a neighbouring option further off is not taken for this one.
    for (const report::CapturedItem& x : c.find(QStringLiteral("X")))
        if (x.page == o.page && std::abs(x.y - o.y) < 0.5 && x.x < o.x && x.x > o.x - 6) return true;
    return false;
}

// The antecedents row of the emergency-unit sheet: HAS marked by "1" or "S",
// DM and the others only by "S".
TEST_F(MenusImpressao, EmergencyUnitSheetPartOneMarksHypertensionByOneOrS)
{
    item("FichadeProntoAtendimentoParte11")->setVisible(true);
    struct Caso {
        const char *antec, *antec1;
        bool has, dm;
    };
    // ANTEC decides HAS and ANTEC1 decides DM. In the first row both are "1", and one is marked
    // and the other is not; this is the difference the test is about. In the last row "1" in
    // ANTEC1 must not mark HAS either.
    for (const Caso& c : {Caso{"1", "1", true, false}, Caso{"S", "S", true, true}, Caso{"N", "1", false, false}}) {
        executa("UPDATE CPS1 SET ANTEC = :P0, ANTEC1 = :P1 WHERE CODIGOCPS = 1", {QString::fromLatin1(c.antec), QString::fromLatin1(c.antec1)});
        vaiPara(1);
        clica("BitBtn1");
        clicaMenu(janela->PopAtendimento, "FichadeProntoAtendimentoParte11");
        // Stops before vistos.back() is used, which would be invalid on an empty list.
        ASSERT_FALSE(vistos.empty());
        EXPECT_TRUE(vistos.back().contains(QStringLiteral("Antecedentes: ")));
        EXPECT_EQ(upaMarcado(vistos.back(), "HAS"), c.has) << c.antec << c.antec1 << "\n" << s(vistos.back().toString());
        EXPECT_EQ(upaMarcado(vistos.back(), "DM"), c.dm) << c.antec << c.antec1;
        EXPECT_FALSE(upaMarcado(vistos.back(), "Outros:"));
    }
}

// Every coded row puts its "X" before the option its code names; a code
// outside the list marks nothing; the age box turns ADULTO at 13 whole years.
TEST_F(MenusImpressao, EmergencyUnitSheetPartOneMarksEachCodeAndTheAgeGroup)
{
    item("FichadeProntoAtendimentoParte11")->setVisible(true);
    // The physician printed is the one tied to the logged-in user, so the user is given
    // professional 1 and logged in again for the change to take effect.
    executa("UPDATE USUARIOS SET MEDICO = 1 WHERE CODIGO = 1");
    sessao(1);
    executa("UPDATE PACIENTE SET IDENTIDADE = '0998877', A_CPF = '11122233344', ENDERECO = '  RUA DAS FLORES  ', BAIRRO = 'CENTRO' WHERE CODIGOPAC = 1");
    struct Caso {
        const char* nasc;   // attendance of 10/03/2026
        const char *beg, *eupneico, *corado, *hidratado, *cp, *cv, *alergia, *gravidade, *conduta, *destino;
        // Rows with fewer than eight entries leave the rest as null pointers, and the loops skip
        // those. The third case has no marked option at all.
        const char* marcados[8];
        const char* livres[8];
        const char* idadeX;   // the age box marked
    };
    // The two first rows stand on either side of the age limit: born on 10/03/2013 the patient
    // turns 13 on the day of the attendance and is ADULTO, born a day later she is still 12. They
    // also use opposite codes, so an option marked in one is free in the other.
    const Caso casos[] = {
        {"2013-03-10", "1", "2", "1", "2", "2", "1", "1", "O", "3", "5",
         {"BEG", "DISPNÉICO", "CORADO", "DESIDRATADO", "NÃO", "VERMELHO", "Sala Vermelha", "por evasão"},
         {"REG", "EUPNEICO", "DESCORADO", "HIDRATADO", "SIM", "LARANJA", "Alta", "Domicílio"},
         "ADULTO"},
        {"2013-03-11", "2", "1", "2", "1", "1", "2", "2", "Z", "1", "1",
         {"REG", "EUPNEICO", "DESCORADO", "HIDRATADO", "SIM", "AZUL", "Plano Diagnóstico", "Domicílio"},
         {"BEG", "DISPNÉICO", "CORADO", "DESIDRATADO", "NÃO", "VERDE", "Observação", "Óbito"},
         "PEDIATRIA"},
        // Codes outside the lists: no mark in those rows.
        {"2025-01-10", "9", "", "0", "3", "7", "", "X", "Q", "9", "0",
         {},
         {"BEG", "REG", "EUPNEICO", "DISPNÉICO", "CORADO", "DESCORADO", "NÃO", "SIM"},
         "PEDIATRIA"},
    };
    for (const Caso& c : casos) {
        executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {QString::fromLatin1(c.nasc)});
        // Changed behind the shared patient row: read it again.
        DadosPacientes()->Paciente->close();
        executa("UPDATE CPS1 SET BEG = :P0, EUPNEICO = :P1, CORADO = :P2, HIDRATADO = :P3, CP = :P4, CV = :P5, ALERGIA = :P6, GRAVIDADE = :P7, "
                "CONDUTA = :P8, DESTINOALTA = :P9 WHERE CODIGOCPS = 1",
                {QString::fromUtf8(c.beg), QString::fromUtf8(c.eupneico), QString::fromUtf8(c.corado), QString::fromUtf8(c.hidratado),
                 QString::fromUtf8(c.cp), QString::fromUtf8(c.cv), QString::fromUtf8(c.alergia), QString::fromUtf8(c.gravidade),
                 QString::fromUtf8(c.conduta), QString::fromUtf8(c.destino)});
        // Needed after the codes are changed by SQL, so that the window and the sheet see this
        // row's values.
        vaiPara(1);
        clica("BitBtn1");
        clicaMenu(janela->PopAtendimento, "FichadeProntoAtendimentoParte11");
        ASSERT_FALSE(vistos.empty());
        const report::TextCapture& t = vistos.back();
        for (const char* m : c.marcados)
            if (m) EXPECT_TRUE(upaMarcado(t, m)) << c.nasc << " " << m << "\n" << s(t.toString());
        for (const char* m : c.livres)
            if (m) EXPECT_FALSE(upaMarcado(t, m)) << c.nasc << " " << m;
        // Head and neck (first row) and the cardiovascular row (third).
        const bool cpSem = QLatin1String(c.cp) == QLatin1String("2"), cvSem = QLatin1String(c.cv) == QLatin1String("2");
        // Code 1 is "altered" and 2 "no alteration". Both flags are false for another code such as
        // 7, so the row must then have neither box marked.
        const bool cpAlt = QLatin1String(c.cp) == QLatin1String("1"), cvAlt = QLatin1String(c.cv) == QLatin1String("1");
        // The examination rows share the same two captions, so the box is chosen by its position
        // on the sheet: 0 is head and neck, 1 breathing and 2 cardiovascular.
        EXPECT_EQ(upaMarcado(t, "SEM ALTERAÇÃO", 0), cpSem) << c.nasc;
        EXPECT_EQ(upaMarcado(t, "ALTERADO", 0), cpAlt) << c.nasc;
        EXPECT_EQ(upaMarcado(t, "SEM ALTERAÇÃO", 2), cvSem) << c.nasc;
        EXPECT_EQ(upaMarcado(t, "ALTERADO", 2), cvAlt) << c.nasc;
        EXPECT_FALSE(upaMarcado(t, "SEM ALTERAÇÃO", 1)) << "the breathing row has no code";
        const bool adulto = QLatin1String(c.idadeX) == QLatin1String("ADULTO");
        EXPECT_EQ(upaMarcado(t, "ADULTO"), adulto) << c.nasc;
        EXPECT_EQ(upaMarcado(t, "PEDIATRIA"), !adulto) << c.nasc;
        EXPECT_FALSE(upaMarcado(t, "ORTO"));
        for (const char* f : {"FICHA PRONTO ATENDIMENTO", "DADOS CADASTRAIS", "Número do Atendimento", "Nome da mãe", "ANA DA SILVA", "Raca Cor",
                              "Doc. Identificação (nº)", "RG", "0998877", "11122233344", "Endereço(Rua)", "RUA DAS FLORES", "CENTRO", "Cardio vascular",
                              "Destino,se alta:", "FR(ipm)::", "TA(mmHg):", "EXAME FÍSICO:", "DR. TESTE", "CRM:4455 / BA"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(f))) << f;
    }
    // The full age when the installation asks for it (14 months at the attendance).
    parametro(QStringLiteral("idadecompleta"), QStringLiteral("S"));
    // The last row of the loop left the birth date at 10/01/2025, so the expected age is again one
    // year and two months.
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "FichadeProntoAtendimentoParte11");
    EXPECT_TRUE(vistos.back().contains(QStringLiteral("1 Ano 2 Meses"))) << s(vistos.back().toString());
    // A user with no professional: the block stays empty, no other physician.
    executa("UPDATE USUARIOS SET MEDICO = NULL WHERE CODIGO = 1");
    // Logged in again because the tie to the professional belongs to the session. The kept sheet
    // still has his name from the prints before, which must now be cleared.
    sessao(1);
    clica("BitBtn1");
    clicaMenu(janela->PopAtendimento, "FichadeProntoAtendimentoParte11");
    EXPECT_FALSE(vistos.back().contains(QStringLiteral("DR. TESTE")));
    EXPECT_FALSE(vistos.back().contains(QStringLiteral("CRM:4455 / BA")));
}

}  // namespace

namespace {

// The guides of the account menu: the checks before them, the layout by the
// insurer's TISS version and the guide number from the insurer's range.
class GuiasConta : public MenuConta {
protected:
    void SetUp() override
    {
        MenuConta::SetUp();
        // The attendance starts without a guide number, so that a number found later was drawn by
        // the print. The card number and main procedure are filled because the checks demand them;
        // a test removes what it wants refused.
        executa("UPDATE CPS1 SET A_GUIA = NULL, MATRICULA = 'CART-1', PRINCIPAL = '10101012', A_CID = NULL, MAQUINETA = NULL, "
                "TOTALMATMED = 0 WHERE CODIGOCPS = 1");
        executa("UPDATE CONVENIO SET VERSAO_SCHEMA = '3.03.02', KCA_CID = NULL, PC_IDENTIDADE = NULL, FROMCONVENIO = 4 WHERE CONVENIO = 10");
        // CONSULTA and SADT hold the last number used of each range, and the FIM columns the end
        // of it. With 70 stored, the next SP/SADT guide is 71.
        executa("INSERT INTO NUMERAGUIA (CONVENIO, CONSULTA, FIM_CONSULTA, SADT, FIM_SADT) VALUES (10, 41, 900, 70, 900)");
        // The insurer list as the registry left it.
        DadosConvenios()->Convenio->close();
        DadosConvenios()->Convenio->open();
        item2("S");
        // Replaces the parent's output function. It records the page and the layout but not the
        // company or the printer flag, and it does not look at falha.
        menusimpcps::setSaida([this](const report::Document& doc, bool) {
            vistos.push_back(report::captureText(doc));
            // The guide forms alive in the window are named while the print runs. They are joined
            // by commas, so a form left over from an earlier guide would show as a second name.
            QStringList nomes;
            for (QObject* o : janela->children())
                if (qobject_cast<TFichaTissSADT*>(o) || qobject_cast<TFichaTissConsulta*>(o)) nomes << o->objectName();
            layouts.push_back(nomes.join(QLatin1Char(',')));
        });
    }
    // Conta Médica, then the guide's item.
    void guia(const char* nome)
    {
        // Reading the attendance first means that the SQL changes of a test reach the checks. It
        // also moves the window, so a test about where the window stands cannot use this helper.
        vaiPara(1);
        clica("BitBtn3");
        clicaMenu(conta(), nome);
        // A guide that is refused or done may leave the menu open; it is closed so that the next
        // call starts from the button.
        if (conta()->isVisible()) conta()->close();
    }
    std::vector<QString> layouts;
};

TEST_F(GuiasConta, EachCheckRefusesWithItsTextPrintsNothingAndDrawsNoNumber)
{
    // One refusal: the statements that bring it about, the parameter it depends on if there is
    // one, the kind and text of the message, and which of the two guides make the check.
    struct Caso {
        const char* nome;
        std::vector<const char*> sql;
        const char* parametro;
        ui::MsgKind tipo;
        const char* texto;
        bool sadt, consulta;
    };
    const std::vector<Caso> casos = {
        {"emergency without discharge", {"UPDATE CPS1 SET CODIGOPLA = 2, DATASAIDA = NULL WHERE CODIGOCPS = 1"}, "TravaEmergSemAlta",
         ui::MsgKind::Information, "Não é possivél Imprimir Sem dar Alta ao Paciente!", true, false},
        {"one item other than the main procedure", {"UPDATE CPS1 SET PRINCIPAL = '40301010' WHERE CODIGOCPS = 1"}, nullptr, ui::MsgKind::Error,
         "Impossivel Impressão de CPS\rCodigo Principal diferente de unico codigo cobrado", true, true},
        {"CID mandatory", {"UPDATE CONVENIO SET KCA_CID = '1' WHERE CONVENIO = 10"}, nullptr, ui::MsgKind::Error,
         "Você tem que preencheer o CID-10 para esse convênio\rPreenchimento Obrigatório", true, true},
        {"card machine", {"UPDATE CONVENIO SET FROMCONVENIO = 18 WHERE CONVENIO = 10", "UPDATE CPS1 SET MAQUINETA = '  ' WHERE CODIGOCPS = 1"},
         "BradescoImpMaq", ui::MsgKind::Information, "Não é possivél Imprimir Sem Numero da Maquineta!", true, false},
        {"card machine (consultation)",
         {"UPDATE CONVENIO SET FROMCONVENIO = 2 WHERE CONVENIO = 10", "UPDATE CPS1 SET MAQUINETA = NULL WHERE CODIGOCPS = 1"}, "BradescoImpMaq",
         ui::MsgKind::Error, "Não é possivél Imprimir Sem Numero da Maquineta!", false, true},
        {"identity document", {"UPDATE CONVENIO SET PC_IDENTIDADE = '1' WHERE CONVENIO = 10", "UPDATE PACIENTE SET IDENTIDADE = NULL WHERE CODIGOPAC = 1"},
         nullptr, ui::MsgKind::Error, "Você tem que preencheer o documento de identidade do paciente\rpara esse convênio Preenchimento Obrigatório",
         true, true},
        {"specialty", {"UPDATE CPS1 SET ESPECIALIDADE = NULL WHERE CODIGOCPS = 1"}, nullptr, ui::MsgKind::Error,
         "Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade", true, true},
        {"card number", {"UPDATE CPS1 SET MATRICULA = NULL WHERE CODIGOCPS = 1"}, nullptr, ui::MsgKind::Error,
         "Não é possivel a Impressão sem a Matricula\rFavor Preencher o Campo Matricula", true, true},
    };
    // Each row runs for the guides that make its check. Everything is put back at the end of a
    // turn, so the two guides start from the same state and no row depends on another.
    for (const Caso& k : casos)
        for (const char* item : {"GuiaProcedimento1", "GuiaConsulta1"}) {
            // Inside this loop "item" is the name of the menu entry and hides the fixture's
            // function of the same name.
            const bool sadt = std::string(item) == "GuiaProcedimento1";
            if (!(sadt ? k.sadt : k.consulta)) continue;
            SCOPED_TRACE(std::string(k.nome) + " / " + item);
            for (const char* sql : k.sql) executa(sql);
            // The patient as the window reads it.
            DadosPacientes()->Paciente->close();
            // The identity document is read from the patient list, so the list is opened again
            // after the statements above have run.
            DadosPacientes()->Paciente->open();
            if (k.parametro) parametro(QString::fromLatin1(k.parametro), QStringLiteral("S"));
            geral->expect(k.tipo, QString::fromUtf8(k.texto));
            guia(item);
            geral->verifyDone();
            // The order is what matters here: the checks come before the number is drawn, the
            // print and the stamp. A refusal must leave no guide number, the counters at 41/70 and
            // IMPRESSO at 'N'.
            EXPECT_EQ(vistos.size(), 0u);
            vistos.clear();
            EXPECT_TRUE(lido("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1").isEmpty());
            EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "N");
            EXPECT_EQ(s(lido("SELECT CONSULTA || '/' || SADT FROM NUMERAGUIA WHERE CONVENIO = 10")), "41/70");
            // Put back for the next row.
            executa("UPDATE CPS1 SET CODIGOPLA = 1, PRINCIPAL = '10101012', MAQUINETA = NULL, ESPECIALIDADE = '01', MATRICULA = 'CART-1', "
                    "IMPRESSO = 'N', A_GUIA = NULL WHERE CODIGOCPS = 1");
            executa("UPDATE NUMERAGUIA SET CONSULTA = 41, SADT = 70 WHERE CONVENIO = 10");
            executa("UPDATE CONVENIO SET KCA_CID = NULL, PC_IDENTIDADE = NULL, FROMCONVENIO = 4 WHERE CONVENIO = 10");
            if (k.parametro) parametro(QString::fromLatin1(k.parametro), QStringLiteral("N"));
        }
    // The single-item check is lifted for the SP/SADT guide alone.
    executa("UPDATE CPS1 SET PRINCIPAL = '40301010' WHERE CODIGOCPS = 1");
    parametro(QStringLiteral("LancaAux&PortAMBEMG"), QStringLiteral("S"));
    // The lone item has code 10101012 and the main procedure is 40301010, which was refused in the
    // table above. With the parameter on, the same account prints.
    guia("GuiaProcedimento1");
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 1u) << s(geral->transcript());
}

TEST_F(GuiasConta, TheLayoutComesFromTheInsurersVersionAndTheNumberFromItsRange)
{
    // The version decides both forms. Two versions of the 3 series share one layout, and an
    // insurer without a version gets a layout of its own instead of an error.
    const std::vector<std::tuple<const char*, const char*, const char*>> casos = {
        {"4.01.00", "TFichaTissSADT_04_01_00", "TFichaTissConsulta2"},
        {"3.03.02", "TFichaTissSADT_03_00_01", "TFichaTissConsulta_03_00_01"},
        {"3.04.01", "TFichaTissSADT_03_00_01", "TFichaTissConsulta_03_00_01"},
        {"", "TFicha_Tiss2", "TFichaTissConsulta"},
    };
    for (const auto& [versao, sadt, consulta] : casos) {
        SCOPED_TRACE(versao);
        executa("UPDATE CONVENIO SET VERSAO_SCHEMA = :P0 WHERE CONVENIO = 10", {QString::fromLatin1(versao)});
        const size_t antes = vistos.size();
        // The current layout asks what to charge.
        if (std::string(versao) == "4.01.00")
            geral->expectInput(QStringLiteral("S/N/T"), QStringLiteral("S"));
        // The SP/SADT guide comes first, so the very first print of the test is the one that draws
        // the number; the other seven find it already on the attendance.
        guia("GuiaProcedimento1");
        guia("GuiaConsulta1");
        geral->verifyDone();
        ASSERT_EQ(vistos.size(), antes + 2) << s(geral->transcript());
        // antes is the index of the SP/SADT guide and antes + 1 that of the consultation guide,
        // since each prints one document.
        EXPECT_EQ(s(layouts[antes]), sadt);
        EXPECT_EQ(s(layouts[antes + 1]), consulta);
    }
    // The first SP/SADT print drew the range's next number; every later print
    // (and the consultation guide) reuses the attendance's.
    EXPECT_EQ(s(lido("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1")), "71");
    // The SP/SADT counter moved by one over eight prints, and the consultation counter not at all,
    // because the attendance already had a number when its guide was printed.
    EXPECT_EQ(s(lido("SELECT CONSULTA || '/' || SADT FROM NUMERAGUIA WHERE CONVENIO = 10")), "41/71");
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("71"))) << s(vistos[0].toString());
    EXPECT_EQ(s(lido("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 1")), "1");
}

TEST_F(GuiasConta, TheGeneralEntryPicksTheGuidesTheAccountNeeds)
{
    executa("UPDATE SERVICOS SET A_TIPO = 'B' WHERE CODIGOSERV = 9001");
    // Nothing charged.
    executa("DELETE FROM CPS2 WHERE CODIGOCPS2 = 1");
    // An account without items counts as one with nothing charged by the hospital, so the
    // own-charge question comes up at the button, before the refusal at the item.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Coloca como Cobrança do CREDENCIADO?"), ui::Answer::No);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Nenhum item a ser cobrado lançado na conta"));
    guia("N9GuiasTISSGeral1");
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    // The consultation is all the outpatient account charges.
    item2("S");
    // The charge is given a value, so the entry compares a real amount: 80 for the consultation
    // against 80 for the whole account.
    executa("UPDATE CPS2 SET VALOR = 80 WHERE CODIGOCPS2 = 1");
    guia("N9GuiasTISSGeral1");
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
    EXPECT_TRUE(layouts[0].startsWith(QLatin1String("TFichaTissConsulta")));
    // One cent more charged on materials: the SP/SADT guide, then other expenses.
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, QUANTIDADE, TOTAL, COBRAR) VALUES (GEN_ID(GEN_CPS3, 1), 1, 1, 0.01, 'S')");
    guia("N9GuiasTISSGeral1");
    geral->verifyDone();
    // Two documents are the least needed for index 1 to exist; the exact number is checked after
    // it.
    ASSERT_GE(vistos.size(), 2u) << s(geral->transcript());
    EXPECT_TRUE(layouts[1].startsWith(QLatin1String("TFichaTissSADT"))) << s(layouts[1]);
    EXPECT_EQ(vistos.size(), 3u) << "the other-expenses guide follows";
}

}  // namespace

namespace {

TEST_F(GuiasConta, AGuideWhoseAttendanceAnotherStationHoldsDrawsNoNumber)
{
    // Printed before: only the guide number writes the attendance's row.
    executa("UPDATE CPS1 SET IMPRESSO = '1' WHERE CODIGOCPS = 1");
    db::Database outra;
    // Connects a second database session to stand for the other workstation. It needs its own
    // connection, because a change made on the window's own would not be in the way.
    ligaOutraEstacao(outra);
    {
        // The other workstation holds the attendance's row in its open transaction.
        db::Transaction tr(&outra);
        db::Query u(&outra, &tr);
        u.setSql(QStringLiteral("UPDATE CPS1 SET A_CID = 'J18' WHERE CODIGOCPS = 1"));
        // The update is run but not committed, and until its transaction ends the database lets no
        // other one change that row.
        u.execSQL();
        geral->expect(ui::MsgKind::Error, QStringLiteral("O atendimento está sendo alterado em outra estação e a guia não foi numerada."));
        // The guide needs its number written to the attendance before it prints. As the row is
        // held, the whole step is given up: no print, and the counter still at 70.
        guia("GuiaProcedimento1");
        geral->verifyDone();
        EXPECT_TRUE(vistos.empty());
        EXPECT_EQ(s(lido("SELECT CONSULTA || '/' || SADT FROM NUMERAGUIA WHERE CONVENIO = 10")), "41/70") << "no number spent";
        // Ends the hold and throws the change away, so the attendance keeps no trace of the other
        // station.
        tr.rollback();
    }
    EXPECT_TRUE(lido("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1").isEmpty());
    // Once it lets go, the print takes the range's next number.
    guia("GuiaProcedimento1");
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 1u) << s(geral->transcript());
    // 71 is the number that the refused try would have taken, so no gap was left in the range.
    EXPECT_EQ(s(lido("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1")), "71");
    outra.disconnect();
}

// The window stands on attendance B, the newest when it opened, as it opens
// on the newest; by the time the guide's discharge question is answered
// another station may have saved a newer one (of A, B, C, the C). The
// discharge is saved on B (or declined) and the window stays on B: its
// header, its patient, its items and the item it stood on.
TEST_F(GuiasConta, AfterAGuideTheWindowStandsOnTheAttendanceItStoodOn)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE) VALUES (2, 'BENTO', 'M', 'RUA B', '456')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE) VALUES (3, 'CARLA', 'F', 'RUA C', '789')");
    // Attendance 2 is the B of the note above, and 3 will be the C. The codes rise, as the newest
    // attendance is the one with the highest code.
    insereCPS(2, 2, 10, 1, QDate(2026, 3, 10));
    executa("UPDATE CPS1 SET ESPECIALIDADE = '01', IMPRESSO = 'N', MATRICULA = 'CART-B', PRINCIPAL = '10101012', A_SITUACAO = '0', "
            "SOLCREMEB = '4455' WHERE CODIGOCPS = 2");
    // Two items of 40, matching the total of 80. Two are needed so that "the item it stood on" has
    // another one it could be confused with.
    for (int i = 0; i < 2; ++i)
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, COBRAR, QUANTIDADE, VALOR) VALUES (GEN_ID(GEN_CPS2, 1), 2, 9001, "
                "'10101012', 'S', 1, 40)");
    executa("UPDATE CPS1 SET VALORTOTAL = 80 WHERE CODIGOCPS = 2");
    parametro(QStringLiteral("AutoInclusaoProcedimentoSolicitado"), QStringLiteral("S"));
    const QString primeiroItem = lido("SELECT MIN(INDICE) FROM CPS2 WHERE CODIGOCPS2 = 2");
    // The outer loop also switches the answer to the discharge question: Yes when another station
    // saves meanwhile, No when nothing is saved.
    for (const bool outraEstacao : {true, false}) {
        for (const char* item : {"GuiaProcedimento1", "GuiaConsulta1"}) {
            SCOPED_TRACE(std::string(item) + (outraEstacao ? " / a newer attendance saved meanwhile" : " / nothing saved meanwhile"));
            db::DataSet* cps1 = DadosAtendimento()->CPS1;
            cps1->close();
            // The query now asks for the highest code instead of a fixed one, as when the window
            // opens. Opened again after attendance 3 is saved, the same query would land on CARLA,
            // so the window must find its way back by code.
            cps1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=(SELECT MAX(CODIGOCPS) FROM CPS1)"));
            cps1->open();
            QApplication::processEvents();
            ASSERT_EQ(atual(), 2);
            // The starting item is confirmed here, or the check at the end could pass without
            // showing that the position was kept.
            ASSERT_EQ(s(impressao::texto(DadosConta()->CPS2, "INDICE")), s(primeiroItem));
            // Another station's attendance of another patient, saved meanwhile.
            if (outraEstacao) insereCPS(3, 3, 10, 1, QDate(2026, 3, 10));
            geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
            geral->expect(ui::MsgKind::Information, QStringLiteral("Deseja dar alta ao paciente nesse momento?"), outraEstacao ? ui::Answer::Yes : ui::Answer::No);
            // The button is clicked directly. The guia helper would move the window to attendance
            // 1 first and with it replace the query under test.
            clica("BitBtn3");
            clicaMenu(conta(), item);
            if (conta()->isVisible()) conta()->close();
            geral->verifyDone();
            EXPECT_EQ(vistos.size(), 1u) << s(geral->transcript());
            vistos.clear();
            // A discharge date must be on attendance 2 exactly when the answer was Yes, and the
            // next line makes sure that it did not go to attendance 3.
            EXPECT_EQ(lido("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = 2").isEmpty(), !outraEstacao) << "the discharge is B's";
            EXPECT_TRUE(lido("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = 3").isEmpty());
            EXPECT_EQ(atual(), 2);
            // The screen is checked as well as the data set, since the labels and fields could
            // still show another patient after the data had been put right.
            EXPECT_EQ(s(c<QLabel>("DBText1")->text()), "BENTO");
            EXPECT_EQ(s(c<QLineEdit>("w_Matricula")->text()), "CART-B");
            db::DataSet* itens = DadosConta()->CPS2;
            ASSERT_TRUE(itens->active());
            EXPECT_EQ(itens->recordCount(), 2);
            // The items belong to a data set of their own, which has to follow the attendance
            // back; its owner and its row are checked separately.
            EXPECT_EQ(s(impressao::texto(itens, "CODIGOCPS2")), "2");
            EXPECT_EQ(s(impressao::texto(itens, "INDICE")), s(primeiroItem)) << "the item it stood on";
            // B the newest and without its discharge again, for the next guide.
            executa("DELETE FROM CPS1 WHERE CODIGOCPS = 3");
            executa("UPDATE CPS1 SET DATASAIDA = NULL, HORASAIDA = NULL WHERE CODIGOCPS = 2");
        }
    }
}

}  // namespace

namespace {

// The other-expenses guide's professional, the company that heads it and
// the term that follows an emergency SP/SADT guide of one insurer.
class GuiasContaEmpresa : public GuiasConta {
protected:
    void SetUp() override
    {
        GuiasConta::SetUp();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DRA. DOIS', 'S')");
        // A second item, of professional 2. With it on the account the guides below ask for
        // "Código", and the test that deletes it again gets no such question.
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, COBRAR, QUANTIDADE, A_MEDICOS) VALUES (GEN_ID(GEN_CPS2, 1), 1, "
                "9001, '10101012', 'S', 1, 2)");
        // The insurer's company is a natural person.
        executa("UPDATE EMPRESAS SET CNPJ = '12345678909' WHERE CODIGO = 2");
        executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // The company during the print matters in these tests, so it is noted beside each page.
        // The layouts of the parent are not filled here.
        menusimpcps::setSaida([this](const report::Document& doc, bool) {
            vistos.push_back(report::captureText(doc));
            empresas.push_back(impressao::texto(DadosEmpresa()->Empresas, "CODIGO"));
        });
    }
};

TEST_F(GuiasContaEmpresa, OtherExpensesAskTheProfessionalAndRefuseOneWithoutItems)
{
    // No item belongs to professional 77. The refusal comes after the answer, when the company may
    // already have been changed, which is why company 1 is checked afterwards.
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("77"));
    geral->expect(ui::MsgKind::Error, QStringLiteral("Nenhum dado encontrado. Impossível imprimir"));
    guia("GuiadeOutrasDespesas1");
    geral->verifyDone();
    EXPECT_TRUE(vistos.empty());
    ASSERT_FALSE(geral->inputs().empty());
    EXPECT_EQ(s(geral->inputs().back().caption), "Médico");
    EXPECT_EQ(s(geral->inputs().back().defaultText), "Todos");
    // Company 1 again after the refusal.
    EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1");
    // Professional 2 has an item: the guide prints.
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("2"));
    guia("GuiadeOutrasDespesas1");
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 1u) << s(geral->transcript());
}

TEST_F(GuiasContaEmpresa, OtherExpensesOfANaturalPersonsCompanyByTheParameters)
{
    // The two parameters and the company expected to head the guide while it prints.
    struct Caso {
        const char* empresa2;
        const char* unimedPF;
        const char* esperada;
    };
    // Company 2 is the insurer's and gives way to company 1 in one case only: the first parameter
    // on and the second off. With the second on as well, company 2 stays.
    const Caso casos[] = {{"N", "N", "2"}, {"S", "N", "1"}, {"S", "S", "2"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.empresa2) + k.unimedPF);
        // The parameters are read at each print, so the rows can run in one window without opening
        // it again.
        parametro(QStringLiteral("OutrasDespEmpresa2"), QString::fromLatin1(k.empresa2));
        parametro(QStringLiteral("MudarGuiaUnimedPF"), QString::fromLatin1(k.unimedPF));
        geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
        guia("GuiadeOutrasDespesas1");
        geral->verifyDone();
        ASSERT_FALSE(empresas.empty()) << s(geral->transcript());
        EXPECT_EQ(s(empresas.back()), k.esperada);
        EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1") << "company 1 once the guide is done";
    }
    // A company of 14 digits stays whatever the parameter says.
    executa("UPDATE EMPRESAS SET CNPJ = '11222333000181' WHERE CODIGO = 2");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // The same pair of values that gave company 1 in the loop above. Since company 2 now has a
    // number of 14 digits, the result is company 2, which shows that the length of the number is
    // part of the rule.
    parametro(QStringLiteral("OutrasDespEmpresa2"), QStringLiteral("S"));
    parametro(QStringLiteral("MudarGuiaUnimedPF"), QStringLiteral("N"));
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    guia("GuiadeOutrasDespesas1");
    geral->verifyDone();
    EXPECT_EQ(s(empresas.back()), "2");
}

TEST_F(GuiasContaEmpresa, AnInsurerBelowOneTakesTheCompanyOfItsProcedureRange)
{
    // An insurer whose company is 0 names none, so the company is looked for through the main
    // procedure: 10101012 lies between 10000000 and 19999999, and that range belongs to company 2.
    executa("UPDATE CONVENIO SET EMPRESA = 0 WHERE CONVENIO = 10");
    executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, EMPRESA, CODIGOAMB1, CODIGOAMB2) VALUES (GEN_ID(GEN_SERVCONVENIO, 1), 10, 2, "
            "'10000000', '19999999')");
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    guia("GuiaConsulta1");
    geral->verifyDone();
    ASSERT_EQ(empresas.size(), 1u) << s(geral->transcript());
    EXPECT_EQ(s(empresas.back()), "2");
    // Outside the range: the current company stays.
    executa("UPDATE CPS1 SET PRINCIPAL = '40301010' WHERE CODIGOCPS = 1");
    // The main procedure now differs from the items' code and is still not refused, because that
    // check applies to an account with a single item and this one has two.
    geral->expectInput(QStringLiteral("Código"), QStringLiteral("Todos"));
    guia("GuiaConsulta1");
    geral->verifyDone();
    ASSERT_EQ(empresas.size(), 2u) << s(geral->transcript());
    EXPECT_EQ(s(empresas.back()), "1");
}

TEST_F(GuiasContaEmpresa, TheTermInsurersEmergencyGuideIsFollowedByItsCustomPrint)
{
    // Back to one item, so no professional is asked for and the loop below needs no scripted
    // answers.
    executa("DELETE FROM CPS2 WHERE CODIGOCPS2 = 1 AND A_MEDICOS = 2");
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    executa("UPDATE MEMORANDO SET TEXTO = 'TERMO DE CIENCIA DO CONVENIO' WHERE INDICE = 1");
    parametro(QStringLiteral("querdaralta"), QStringLiteral("N"));
    // The value is the code of the insurer whose guides are followed by the term, here 10.
    parametro(QStringLiteral("ImprimeTermo"), QStringLiteral("10"));
    struct Caso {
        const char* termoConv;
        int tipo;
        size_t impressos;
    };
    // "0" leads to the template stored with INDICE 1. A value that is no number, or that points to
    // no template, adds nothing and does not fail, and an outpatient attendance gets no term even
    // with a good value.
    const Caso casos[] = {{"0", 2, 2}, {"x", 2, 1}, {"9", 2, 1}, {"0", 1, 1}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.termoConv) + "/" + std::to_string(k.tipo));
        executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 1", {k.tipo});
        parametro(QStringLiteral("TermoConv"), QString::fromLatin1(k.termoConv));
        vistos.clear();
        guia("GuiaProcedimento1");
        geral->verifyDone();
        // The exact count matters: one is the guide alone, two the guide and then the term. The
        // line below may index the second only when it is expected.
        ASSERT_EQ(vistos.size(), k.impressos) << s(geral->transcript());
        if (k.impressos == 2) EXPECT_TRUE(vistos[1].contains(QStringLiteral("TERMO DE CIENCIA DO CONVENIO"))) << s(vistos[1].toString());
    }
}

}  // namespace

namespace {

// The charge filter of the current SP/SADT layout, row by row: eight items
// of professional 1, one of each charge mark (S, N, H, none) at 10.00 and at
// 0.00, and the items each row of the rule prints, worked out from its
// SQL text.
class FiltroCobrancaSADT : public GuiasConta {
protected:
    void SetUp() override
    {
        GuiasConta::SetUp();
        // The item from the parent's set-up is removed, so the account has just the eight listed
        // here.
        executa("DELETE FROM CPS2 WHERE CODIGOCPS2 = 1");
        executa("UPDATE CONVENIO SET VERSAO_SCHEMA = '4.01.00' WHERE CONVENIO = 10");
        // All initials differ, so the set of items on a page can be written as a short text such
        // as "AEG". The items go in pairs, one of 10.00 and one of 0.00, for each of the four
        // charge marks.
        const struct {
            const char* nome;
            const char* cobrar;
            double valor;
        } itens[] = {{"ALFA", "S", 10}, {"BRAVO", "S", 0}, {"CHARLIE", "N", 10}, {"DELTA", "N", 0},
                     {"ECHOX", "H", 10}, {"FOXTROT", "H", 0}, {"GOLFX", nullptr, 10}, {"HOTELX", nullptr, 0}};
        int codigo = 9101;
        for (const auto& i : itens) {
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (:P0, :P1, :P2, 1)",
                    {codigo, QString::number(40300000 + codigo), QString::fromLatin1(i.nome)});
            // A missing mark has to be stored as NULL and not as an empty text, because the rule
            // treats the two differently in SQL; an invalid QVariant gives the NULL.
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, COBRAR, QUANTIDADE, VALOR, A_MEDICOS) VALUES "
                    "(GEN_ID(GEN_CPS2, 1), 1, :P0, :P1, :P2, 1, :P3, 1)",
                    {codigo, QString::number(40300000 + codigo), i.cobrar ? QVariant(QString::fromLatin1(i.cobrar)) : QVariant(), i.valor});
            // The names are kept in the order of creation, so the text built from them later comes
            // out in alphabetical order.
            nomes << QString::fromLatin1(i.nome);
            ++codigo;
        }
    }
    QStringList nomes;
};

TEST_F(FiltroCobrancaSADT, EachRowOfTheCurrentLayoutPrintsItsItems)
{
    struct Caso {
        const char* profissional;   // the answer to "Código"
        bool honorarios;            // PerfilGuiasB on (fee items included for types 3 and 27)
        int tipo;                   // FROMCONVENIO
        const char* resposta;       // S, N or T
        const char* impressos;      // initials of the items printed
    };
    const Caso casos[] = {
        {"Todos", true, 3, "S", "ABEFGH"},   {"Todos", true, 3, "N", "CDEFGH"},   {"Todos", true, 3, "T", "ABCDEFGH"},
        {"Todos", true, 27, "S", "AEG"},     {"Todos", true, 27, "N", "CE"},      {"Todos", true, 27, "T", "ACEG"},
        {"Todos", false, 3, "S", "ABGH"},    {"Todos", false, 3, "N", "CD"},      {"Todos", false, 3, "T", "ABCDEFGH"},
        {"Todos", false, 4, "S", "AG"},      {"Todos", false, 4, "N", "CD"},      {"Todos", false, 4, "T", "ABCDEFGH"},
        {"1", true, 3, "S", "AEG"},          {"1", true, 27, "N", "CEG"},         {"1", true, 3, "T", "ACEG"},
        {"1", false, 4, "S", "AG"},          {"1", false, 3, "N", "CG"},          {"1", false, 27, "T", "ABCDEFGH"},
        // Anything but S or N prints everything, as T does.
        {"Todos", false, 4, "x", "ABCDEFGH"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.profissional) + (k.honorarios ? " fees " : " ") + std::to_string(k.tipo) + " " + k.resposta);
        executa("UPDATE CONVENIO SET FROMCONVENIO = :P0 WHERE CONVENIO = 10", {k.tipo});
        parametro(QStringLiteral("PerfilGuiasB"), k.honorarios ? QStringLiteral("S") : QStringLiteral("N"));
        vistos.clear();
        // The professional is asked first and the charges second, and both answers are scripted in
        // that order.
        geral->expectInput(QStringLiteral("Código"), QString::fromLatin1(k.profissional));
        geral->expectInput(QStringLiteral("S/N/T"), QString::fromLatin1(k.resposta));
        guia("GuiaProcedimento1");
        geral->verifyDone();
        ASSERT_EQ(vistos.size(), 1u) << s(geral->transcript());
        QString impressos;
        // A name found on the page adds its first letter. An item that should not be there shows
        // in the comparison as readily as one that is missing.
        for (const QString& n : nomes)
            if (vistos[0].contains(n)) impressos += n.front();
        EXPECT_EQ(s(impressos), k.impressos);
    }
}

// "&8 - Formulários do SUS" -> "Laudo Sol./Aut. Mudança Procedimento.": the
// change-of-procedure request, then its continuation sheet, both under the
// insurer's company; "F - Outros Formulários" -> "Boletim AIH", previewed.
TEST_F(MenusImpressao, TheSUSChangeOfProcedurePairAndTheAIHBulletin)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10, EMPRESA = 2 WHERE CONVENIO = 10");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO) VALUES (9201, '07010012', '04', 'APENDICECTOMIA', 'C')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO) VALUES (9202, '07010020', '04', 'DRENAGEM DE ABSCESSO', 'C')");
    executa("UPDATE CPS1 SET SOLICITADO1 = '0407010012', MUDANCACODIGO = '0407010020', CID1 = 'K35' WHERE CODIGOCPS = 1");
    vaiPara(1);
    std::vector<report::TextCapture> laudos;
    // These two sheets go to the window's own hook, so they are collected in a list of their own
    // and not in vistos.
    janela->mostraImpressao = [&laudos](const report::Document& doc) { laudos.push_back(report::captureText(doc)); };
    clica("BitBtn1");
    QMenu* sus = item("N8LaudoAIH1")->menu();
    ASSERT_NE(sus, nullptr);
    sus->popup(janela->PopAtendimento->pos());
    clicaMenu(sus, "LaudoSolAutMudancaProcedimento1");
    // The order of the two is fixed: the request first and its continuation after it, each a
    // separate document.
    ASSERT_EQ(laudos.size(), 2u);
    for (const char* t : {"Ficha_InterSUSLaudo", "CLINICA DO PLANO", "APENDICECTOMIA", "04.07.01.001-2", "DRENAGEM DE ABSCESSO", "04.07.01.002-0",
                          "K35"})
        EXPECT_TRUE(laudos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(laudos[0].toString());
    EXPECT_TRUE(laudos[1].contains(QStringLiteral("Ficha_InterSUS")));
    EXPECT_TRUE(laudos[1].contains(QStringLiteral("1/2")));
    // The company is back after the pair, so the bulletin below has to switch to company 2 for
    // itself.
    EXPECT_EQ(impressao::texto(DadosEmpresa()->Empresas, "CODIGO"), QStringLiteral("1"));

    clica("BitBtn1");
    QMenu* outros = item("HOutrosFormulrios1")->menu();
    ASSERT_NE(outros, nullptr);
    outros->popup(janela->PopAtendimento->pos());
    clicaMenu(outros, "BoletimAIH1");
    // One entry in all, which also shows that the pair above did not pass through the shared
    // output function.
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* t : {"Ficha de Atendimento", "CLINICA DO PLANO", "MARIA", "PAC-MAT", "Validade da Carteira:", "Tipo Atendimento:",
                          "Tipo de Doença [  ] A - Aguda C = Crônica", "Ficha_CPS"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
    EXPECT_FALSE(diretos[0]) << "the bulletin is always previewed";
    EXPECT_EQ(empresas[0], QStringLiteral("2"));
    EXPECT_EQ(impressao::texto(DadosEmpresa()->Empresas, "CODIGO"), QStringLiteral("1"));
}

}  // namespace
