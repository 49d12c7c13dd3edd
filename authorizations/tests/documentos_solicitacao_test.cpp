/*
 * Checks the documents and e-mails of authorisation requests: the guides printed for a stored
 * request, the texts and file name of its mail, and the sending and printing commands of the
 * request window and the authorisation desk. The first fixture stores request 500 with three
 * items; the second adds a certificate, mail settings and an insurer contact. A typical test
 * changes rows with executa, prints through Documento, and looks into the captured text for
 * values, positions and pages, while dialogs are answered from a script queued before the call.
 * The session, the company dataset, the mail port and the print receiver are shared by the whole
 * process, so what a test sets there has to be put back, and company data changed by SQL has to be
 * reopened before it is read.
 */
#include <gtest/gtest.h>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>
#include <QtCore/QDateTime>
#include <QtWidgets/QPushButton>

#include "authorizations/ControleAutoriza.h"
#include "authorizations/EnvioSolicitacao.h"
#include "authorizations/Ficha_PlanservEEx1.h"
#include "authorizations/Ficha_Tiss2Sol.h"
#include "authorizations/GuiaAutoriza5.h"
#include "authorizations/SolicitaInter.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/U_SGBD.h"
#include "platform/db/Query.h"
#include "ui_SolicitaInter.h"
#include "data/Acessos.h"
#include "data/DadosEmpresa.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "data/Email.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;
using namespace tav::nettest;

// These rules are plain functions of the kind, clinic and character codes, so they are tested
// without the database fixture.
TEST(GuiaAutorizacaoRegras, KindClinicAndCharacter)
{
    // The first two kinds count as admission and the other three do not. The marks are whole
    // numbers, so comparing the doubles for equality is exact.
    const struct {
        const char* tipo;
        const char* titulo;
        double marca;
        bool internacao;
    } tipos[] = {{"1", "GUIA DE AUTORIZAÇÃO PARA INTERNAMENTO", 126, true},
                 {"2", "GUIA DE SOLICITAÇÃO DE PRORROGAÇÃO", 219, true},
                 {"3", "GUIA DE AUTORIZACAO P/ EXAME DIAGNÓSTICO", 322, false},
                 {"4", "GUIA DE AUTORIZACAO P/ TERAPIAS", 463, false},
                 {"5", "GUIA DE AUTORIZACAO P/ CONSULTA ESPECIALISTA", 546, false}};
    for (const auto& t : tipos) {
        const auto r = guiaautoriza5::tituloDoTipo(QString::fromUtf8(t.tipo));
        EXPECT_EQ(s(r.titulo), t.titulo) << t.tipo;
        EXPECT_EQ(r.marca, t.marca) << t.tipo;
        EXPECT_EQ(guiaautoriza5::comInternacao(QString::fromUtf8(t.tipo)), t.internacao) << t.tipo;
    }
    // A kind outside '1' to '5' gives a negative mark, the same sign for "draw no mark" that
    // marcaClinica uses for a clinic without a box.
    EXPECT_LT(guiaautoriza5::tituloDoTipo(QStringLiteral("9")).marca, 0);
    EXPECT_EQ(guiaautoriza5::marcaClinica(1), 224);
    EXPECT_EQ(guiaautoriza5::marcaClinica(4), 447);
    // A psychiatric admission has no box: no mark at all, not the previous one.
    EXPECT_LT(guiaautoriza5::marcaClinica(5), 0);
    // Urgency is the fallback: an empty character prints as "Urgência" just as 'U' does, and only
    // 'E' among the values tried here gives "Eletivo".
    EXPECT_EQ(s(guiaautoriza5::carater(QStringLiteral("E"))), "Eletivo");
    EXPECT_EQ(s(guiaautoriza5::carater(QString())), "Urgência");
    EXPECT_EQ(s(guiaautoriza5::carater(QStringLiteral("U"))), "Urgência");
}

TEST(EnvioSolicitacaoTexto, TheMessageAndTheAttachmentName)
{
    const QStringList c = enviosol::corpo(QStringLiteral("ANA"), QStringLiteral("M-1"), QStringLiteral("BEATRIZ"),
                                          QStringLiteral("HOSPITAL DEMO"), false);
    // The size is asserted before any line is read, because the checks below index up to 13 and an
    // index past the end of the list must not be reached.
    ASSERT_EQ(c.size(), 15);
    EXPECT_EQ(s(c[0]), "Ao Setor de Autorização");
    EXPECT_EQ(s(c[4]), "Segue em anexo, pedido de autorização do paciente ANA, matricula nº M-1");
    EXPECT_EQ(s(c[9]), "BEATRIZ");
    EXPECT_EQ(s(c[10]), "Setor de Autorização - HOSPITAL DEMO");
    // The separator is compared whole, so both its length of 73 and its character are fixed.
    EXPECT_EQ(c[12], QString(73, u'-'));
    EXPECT_EQ(s(c[13]), "Gerado por: KORVANTELO");
    EXPECT_EQ(s(enviosol::corpo(QStringLiteral("ANA"), QStringLiteral("M-1"), {}, {}, true)[4]),
              "Segue em anexo, documento para pedido de autorização do paciente ANA, matricula nº M-1");
    EXPECT_EQ(s(enviosol::assunto(QStringLiteral("HOSPITAL DEMO"))), "SOLICITAÇÃO DE AUTORIZAÇÃO - HOSPITAL DEMO");
    // A name is never a path.
    EXPECT_EQ(s(enviosol::nomeArquivo(QStringLiteral("JOÃO/../SILVA"), QStringLiteral("7"))), "JOÃO_.._SILVA_7.pdf");
    // A slash becomes an underscore, while dots inside a name stay, since without a separator they
    // lead nowhere. A name that is nothing but dots gets "solicitacao" in front, so ".." with
    // number 7 gives "solicitacao.._7.pdf".
    EXPECT_EQ(s(enviosol::nomeArquivo(QStringLiteral(".."), QStringLiteral("7"))), "solicitacao.._7.pdf");
    // With no patient name the prefix stands alone. The number is passed as text and may already
    // carry an option suffix, as "7_2" does here.
    EXPECT_EQ(s(enviosol::nomeArquivo(QString(), QStringLiteral("7_2"))), "solicitacao_7_2.pdf");
}

// Holds request 500 of attendance 1 for insurer 10, with three items that differ in two ways the
// tests rely on: 7001 and 7003 need the insurer's authorisation and share one service type, while
// 7002 needs none and belongs to another type.
class DocumentosSolicitacaoTest : public AtendimentoFixture {
protected:
    // The base fixture runs first, because the statements below go through its executa and lean on
    // rows it stores: the update of insurer 10, for one, would change nothing if that insurer were
    // not there yet.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Written as update-or-insert so that it works whether or not the diagnosis code is
        // already in the table.
        executa("UPDATE OR INSERT INTO CID (CID10, DESCR) VALUES ('J180', 'PNEUMONIA') MATCHING (CID10)");
        // The requests name this professional by 4321 in MEDRESP, and the guides print the council
        // number with its state as "4321 / BA". Later tests change the row by its INDICE, 9101.
        executa("INSERT INTO MEDICOSOLICITANTE (INDICE, CREMEB, NOME, CRM, UF) VALUES (9101, 4321, 'DRA AUTORIZA', '4321', 'BA')");
        // FROMCONVENIO selects the insurer's layout. The value 1 brings the joined procedures and
        // the history; tests that want the general layout set it to 0, and the cooperative case
        // sets it to 3.
        executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");
        // The insurer's ranges: 40... must be authorised, 10... need not, 30... are blocked.
        executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (9201, 10, '40000000', '40999999', 'S')");
        executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (9202, 10, '10000000', '10999999', 'N')");
        executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (9203, 10, '30000000', '30999999', 'B')");
        // A_TIPO is what splits a guide into pages: 9901 and 9902 have different types, so their
        // items do not share a page in the guides that group by type.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_TIPO) VALUES (9901, 'HEMOGRAMA', 'E')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_TIPO) VALUES (9902, 'FISIOTERAPIA', 'T')");
        // Kind '2' is the extension request and admission type 3 the obstetric clinic, which
        // decide the two boxes marked on the insurer's guide. CODIGOCPS 1 ties the request to the
        // attendance whose plan and origin the tests change.
        executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, MATRICULA, A_DATA, MEDRESP, A_CID, TIPOGUIA, TIPOINTERNACAO, "
                "DIARIAS, HISTORICO, PROVADIAG, CODIGOCPS) VALUES (500, 1, 10, 'MAT-77', '2026-03-10', 4321, 'J180', '2', 3, 4, "
                "'tosse ha tres dias', 'RX alterado', 1)");
        // Code 40301010 lies between 40000000 and 40999999, so it must be authorised; 10101012
        // below lies between 10000000 and 10999999 and is exempt. The exempt item is stored
        // between the other two, so grouping by type has to reorder them.
        item(7001, 500, "40301010", "HEMOGRAMA", 9901);
        item(7002, 500, "10101012", "CONSULTA EM CONSULTORIO", 9902);
        item(7003, 500, "40302020", "GLICEMIA", 9901);
        // User 1 is the one the tests work as; the permission tests switch to user 5 and then come
        // back to it.
        Sessao().UsuarioEmUso = QStringLiteral("1");
        geral = std::make_unique<ScriptedMessages>();
    }
    // The port and the session are global and outlive the fixture object. Without this reset the
    // next test would inherit a port whose server is gone, or another test's user.
    void TearDown() override
    {
        geral.reset();
        enviosol::definePorta(0);
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Stores an item as not yet sent (STATUS 0) and not deactivated. The values are pasted into
    // the SQL between quotes, so a name passed here must contain no apostrophe and no marker such
    // as %6, which a later arg would fill in.
    void item(int indice, int numero, const char* codigo, const char* nome, int servico, int quantidade = 1)
    {
        executa(QStringLiteral("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, PROCEDIMENTO, QUANTIDADE, STATUS, "
                               "DESATIVAR) VALUES (%1, %2, '%3', %4, '%5', %6, 0, '0')")
                    .arg(indice)
                    .arg(numero)
                    .arg(QLatin1String(codigo))
                    .arg(servico)
                    .arg(QString::fromUtf8(nome))
                    .arg(quantidade));
    }
    // Reads the stored row and not a dataset of the window, so it shows what was really written: 0
    // as inserted, 1 once the item has been sent.
    int status(int indice) { return valorGravado(QStringLiteral("SELECT STATUS FROM SOLICITAGUIA2 WHERE INDICE = %1").arg(indice)).toInt(); }
    // The script of expected dialogs and their answers. It exists only between SetUp and TearDown,
    // and a test queues its expectations before the action that shows the message.
    std::unique_ptr<ScriptedMessages> geral;
};

// Runs under the layout chosen by FROMCONVENIO 1 in SetUp, then switches the same insurer to 0 and
// prints again with the same guide object, which shows that the rows are read anew for each print.
TEST_F(DocumentosSolicitacaoTest, TheInsurerGuideMarksTheKindAndPrintsTheHistoryByTheInsurersLayout)
{
    TGuiaAutoriza5 guia;
    report::TextCapture t = report::captureText(guia.Documento(500));
    EXPECT_TRUE(t.contains(QStringLiteral("GUIA DE SOLICITAÇÃO DE PRORROGAÇÃO"))) << s(t.toString());
    // The values are those seeded in SetUp as they appear on paper: 2026-03-10 becomes 10/03/2026,
    // the number of days is the "4", and the professional is shown with number and state.
    for (const char* v : {"MARIA", "MAT-77", "DRA AUTORIZA", "4321 / BA", "PNEUMONIA", "10/03/2026", "4", "Urgência",
                          "Histórico Patológico Atual", "tosse ha tres dias", "RX alterado"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(v))) << v;
    // The procedures joined in one paragraph for this insurer.
    EXPECT_TRUE(t.contains(QStringLiteral("HEMOGRAMA, CONSULTA EM CONSULTORIO, GLICEMIA")));
    // The "X" stands in the box "Prorrogação", the clinic's "x" in "Obstetricia".
    const report::CapturedItem* x = t.first(QStringLiteral("X"));
    // Marks are found by their exact text, so case tells them apart: the capital "X" is the kind
    // of guide and the small "x" the clinic.
    const report::CapturedItem* prorrogacao = t.first(QStringLiteral("Prorrogação"));
    // Both items must have been found before their positions are read, since a missing text comes
    // back as a null pointer.
    ASSERT_TRUE(x && prorrogacao);
    // A box lies 4 units to the left of its caption, so comparing horizontal positions proves
    // which box holds the mark, not merely that a mark was printed.
    EXPECT_NEAR(x->x, prorrogacao->x - 4, 0.01);
    const report::CapturedItem* xc = t.first(QStringLiteral("x"));
    const report::CapturedItem* obst = t.first(QStringLiteral("Obstetricia"));
    ASSERT_TRUE(xc && obst);
    EXPECT_NEAR(xc->x, obst->x - 4, 0.01);

    // Another insurer: "Solicito;", one procedure a line, no history, no admission band for an exam request.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 0 WHERE CONVENIO = 10");
    // An exam request on an attendance that is not an admission is the case in which the admission
    // band disappears; the same kind '3' keeps the band for an inpatient.
    executa("UPDATE SOLICITAGUIA SET TIPOGUIA = '3' WHERE NUMERO = 500");
    t = report::captureText(guia.Documento(500));
    EXPECT_TRUE(t.contains(QStringLiteral("GUIA DE AUTORIZACAO P/ EXAME DIAGNÓSTICO")));
    EXPECT_TRUE(t.contains(QStringLiteral("Solicito;")));
    EXPECT_FALSE(t.contains(QStringLiteral("Histórico Patológico Atual")));
    EXPECT_FALSE(t.contains(QStringLiteral("Diaria(s) prevista(s)")));
    for (const char* v : {"HEMOGRAMA", "CONSULTA EM CONSULTORIO", "GLICEMIA"}) EXPECT_TRUE(t.contains(QString::fromUtf8(v))) << v;
    // A request that does not exist prints nothing.
    EXPECT_TRUE(guia.Documento(999).pages.empty());
}

TEST_F(DocumentosSolicitacaoTest, TheAuthorisationGuidePrintsEachKindsTitleAndTheInsurersAnswers)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 0 WHERE CONVENIO = 10");
    // Only item 7003 receives the insurer's answers, so the password can stand beside one
    // procedure alone and the comparison of heights further down has a single right result.
    executa("UPDATE SOLICITAGUIA2 SET SENHA = 'S-77', PRESENHA = 'P-12', AUTORIZADOR = 'JOANA' WHERE INDICE = 7003");
    TGuiaAutoriza3 guia;
    const struct {
        const char* tipo;
        const char* titulo;
    } tipos[] = {{"1", "GUIA DE AUTORIZAÇÃO PARA INTERNAMENTO"},
                 {"2", "GUIA DE SOLICITAÇÃO DE PRORROGAÇÃO"},
                 {"3", "GUIA DE AUTORIZACAO P/ EXAME DIAGNÓSTICO"},
                 {"4", "GUIA DE AUTORIZACAO P/ TERAPIAS"},
                 {"5", "GUIA DE AUTORIZACAO P/ CONSULTA ESPECIALISTA"}};
    // One guide object prints all five kinds in turn, so a title left over from the previous pass
    // would make the next one fail.
    for (const auto& t : tipos) {
        executa(QStringLiteral("UPDATE SOLICITAGUIA SET TIPOGUIA = '%1' WHERE NUMERO = 500").arg(QLatin1String(t.tipo)));
        const report::TextCapture c = report::captureText(guia.Documento(500));
        EXPECT_TRUE(c.contains(QString::fromUtf8(t.titulo))) << t.tipo;
    }
    // Each procedure with its code, quantity and the insurer's password, pre-password and authoriser.
    const report::TextCapture c = report::captureText(guia.Documento(500));
    // The last pass of the loop left the request with kind '5', so these columns are checked on
    // the consultation guide.
    for (const char* v : {"Codigo dos Procedimento(s)", "Quant.", "Senha", "Pré-Senha", "Autorizador", "40302020", "S-77", "P-12", "JOANA"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(v))) << v;
    const report::CapturedItem* glicemia = c.first(QStringLiteral("GLICEMIA"));
    const report::CapturedItem* senha = c.first(QStringLiteral("S-77"));
    ASSERT_TRUE(glicemia && senha);
    // Equal height, within half a unit, shows that the password is printed on the line of its own
    // procedure.
    EXPECT_NEAR(glicemia->y, senha->y, 0.5);
}

// One guide object serves two requests. The company override and the signature flag are meant for
// a single print, and the second print must show no trace of them.
TEST_F(DocumentosSolicitacaoTest, AKeptAuthorisationGuideForgetsThePreviousCompanyAndSignature)
{
    executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL DEMO', CNPJ = '99888777000166'");
    // The company dataset keeps the row it has already read, so it is closed and reopened to see
    // the update made by SQL.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // The second request differs in registration, date and kind, so data left from request 500
    // would be visible on its guide.
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, MATRICULA, A_DATA, MEDRESP, A_CID, TIPOGUIA, CODIGOCPS) "
            "VALUES (501, 1, 10, 'MAT-88', '2026-03-11', 4321, 'J180', '4', 1)");
    item(7101, 501, "40301010", "SESSAO DE FISIOTERAPIA", 9901);
    TGuiaAutoriza3 guia;
    // MudarEmpresa makes the guide print the two labels below in place of the workstation's
    // company name and registration.
    guia.MudarEmpresa = true;
    guia.QRLabel44 = QStringLiteral("OUTRA CLINICA");
    guia.QRLabel49 = QStringLiteral("55.444.333/0001-22");
    guia.w_Assinatura = true;
    report::TextCapture t = report::captureText(guia.Documento(500));
    EXPECT_TRUE(t.contains(QStringLiteral("OUTRA CLINICA")));
    // Documento itself clears both flags after using them; a caller that wants the override again
    // has to set it again before the next print.
    EXPECT_FALSE(guia.MudarEmpresa);
    EXPECT_FALSE(guia.w_Assinatura);
    // The next opener sets nothing: the second request under the workstation's company.
    t = report::captureText(guia.Documento(501));
    EXPECT_TRUE(t.contains(QStringLiteral("GUIA DE AUTORIZACAO P/ TERAPIAS")));
    EXPECT_TRUE(t.contains(QStringLiteral("MAT-88")));
    // Checked along with the new registration, because a guide that kept the old dataset open
    // could still print the right title.
    EXPECT_FALSE(t.contains(QStringLiteral("MAT-77")));
    EXPECT_FALSE(t.contains(QStringLiteral("OUTRA CLINICA")));
    EXPECT_FALSE(t.contains(QStringLiteral("55.444.333/0001-22")));
    EXPECT_TRUE(t.contains(QStringLiteral("HOSPITAL DEMO")));
}

TEST_F(DocumentosSolicitacaoTest, AnInpatientsRequestPrintsTheBedHeldAtTheRequestsMinute)
{
    // Plan 3 makes attendance 1 an inpatient's, which is what gives an exam request its admission
    // band and bed.
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    // The time matters for choosing the bed: the request is made at 09:00, an hour before the move
    // stored further down. Admission type 7 has no box of its own.
    executa("UPDATE SOLICITAGUIA SET TIPOGUIA = '3', A_HORA = '09:00:00', TIPOINTERNACAO = 7 WHERE NUMERO = 500");
    TGuiaAutoriza3 guia;
    // No bed period yet.
    report::TextCapture t = report::captureText(guia.Documento(500));
    // With no row in INTER4 there is no bed to name, and the band prints the observation bed
    // instead of an empty place.
    EXPECT_TRUE(t.contains(QStringLiteral("Diaria(s) prevista(s)")));
    EXPECT_TRUE(t.contains(QStringLiteral("Leito de Observação")));
    // A clinic without a box of its own is marked as "Clinica".
    const report::CapturedItem* xc = t.first(QStringLiteral("x"));
    const report::CapturedItem* clinica = t.first(QStringLiteral("Clinica"));
    ASSERT_TRUE(xc && clinica);
    EXPECT_NEAR(xc->x, clinica->x - 4, 0.01);

    executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (1, 'ALA NORTE')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (11, 'LEITO 11')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (12, 'LEITO 12')");
    // The periods hold only their start. For the request of 2026-03-10 at 09:00 the latest start
    // not after it is this one, 2026-03-09 at 20:00, so the guide names bed 11.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (1, 1, '2026-03-09', '20:00:00', 11, 1)");
    // Moved on the request's day after the request's time: the bed at the request's time.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (2, 1, '2026-03-10', '10:00:00', 12, 1)");
    t = report::captureText(guia.Documento(500));
    EXPECT_TRUE(t.contains(QStringLiteral("ALA NORTE,LEITO 11"))) << s(t.toString());
    // Exactly the minute of the move: a start equal to the request's time already counts, so the
    // guide now names bed 12.
    executa("UPDATE SOLICITAGUIA SET A_HORA = '10:00:00' WHERE NUMERO = 500");
    EXPECT_TRUE(report::captureText(guia.Documento(500)).contains(QStringLiteral("ALA NORTE,LEITO 12")));

    // An outpatient's exam request has no admission band.
    executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    t = report::captureText(guia.Documento(500));
    EXPECT_FALSE(t.contains(QStringLiteral("Diaria(s) prevista(s)")));
    // The bed rows are still stored, so the bed is missing because the whole band is left out for
    // this plan, not because no bed was found.
    EXPECT_FALSE(t.contains(QStringLiteral("ALA NORTE,LEITO 12")));
}

TEST_F(DocumentosSolicitacaoTest, OneInstallationSendsInsurers3And15WithoutItsLetterhead)
{
    executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL DEMO'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // Of the two insurers the rule covers, 15 is the one exercised here, with insurer 10 as the
    // contrast that keeps its letterhead.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, FROMCONVENIO) VALUES (15, 'CAIXA SAUDE', 1, 2, 0)");
    executa("UPDATE SOLICITAGUIA SET CONVENIO = 15, TIPOGUIA = '3' WHERE NUMERO = 500");
    TGuiaAutoriza3 guia;
    // Printed once before the parameter is set, which proves that insurer 15 alone does not hide
    // the company and that the later absence comes from the switch.
    EXPECT_TRUE(report::captureText(guia.Documento(500)).contains(QStringLiteral("HOSPITAL DEMO")));
    parametro(QStringLiteral("AutorizacaoOcultaEmpresa"), QStringLiteral("S"));
    report::TextCapture t = report::captureText(guia.Documento(500));
    EXPECT_FALSE(t.contains(QStringLiteral("HOSPITAL DEMO")));
    // Only the letterhead goes; the guide itself still prints, so the absence above cannot come
    // from an empty document.
    EXPECT_TRUE(t.contains(QStringLiteral("GUIA DE AUTORIZACAO P/ EXAME DIAGNÓSTICO")));
    // Another insurer keeps it.
    executa("UPDATE SOLICITAGUIA SET CONVENIO = 10 WHERE NUMERO = 500");
    EXPECT_TRUE(report::captureText(guia.Documento(500)).contains(QStringLiteral("HOSPITAL DEMO")));
}

TEST_F(DocumentosSolicitacaoTest, TheReferralGuideStartsAPageForEachServiceType)
{
    TFicha_PlanservEEx1 guia;
    const report::TextCapture t = report::captureText(guia.Documento(500));
    // Three items make two pages because of their types: 7001 and 7003 share the first, and 7002,
    // though stored between them, gets the second.
    ASSERT_EQ(t.pageCount, 2) << s(t.toString());
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("GLICEMIA")));
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("CONSULTA EM CONSULTORIO")));
    EXPECT_FALSE(t.texts(2).contains(QStringLiteral("HEMOGRAMA")));
    // The professional signs every page; the date waits for the company's switch.
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("DRA AUTORIZA")));
    EXPECT_FALSE(t.contains(QStringLiteral("10/03/2026")));
    // The same request is printed again after the parameter is set, so the switch alone accounts
    // for the date appearing.
    parametro(QStringLiteral("FichaAtendimentoSimples"), QStringLiteral("S"));
    EXPECT_TRUE(report::captureText(guia.Documento(500)).contains(QStringLiteral("10/03/2026")));
}

// The text printed under a caption of a page (the guide's values stand beneath their captions).
QString tiss2SolAbaixo(const report::TextCapture& t, const QString& rotulo, int pagina = 1)
{
    // The caption has to match whole, spaces included. The search does not stop at a match, so if
    // a caption occurs twice on the page the last one counts.
    const report::CapturedItem* r = nullptr;
    for (const report::CapturedItem& i : t.items)
        if (i.text == rotulo && i.page == pagina) r = &i;
    // A missing caption returns a marker text and not an empty string, so a test that expects an
    // empty box cannot pass because the caption was misspelt.
    if (!r) return QStringLiteral("<sem ") + rotulo + QLatin1Char('>');
    // Takes the first item more than 0.5 and less than 5 units lower, within 1 unit sideways. For
    // a caption at height 20 that means between 20.5 and 25, which keeps out the caption itself
    // and whatever stands further down.
    for (const report::CapturedItem& i : t.items)
        if (i.page == pagina && i.y > r->y + 0.5 && i.y < r->y + 5 && qAbs(i.x - r->x) < 1) return i.text;
    return QString();
}

TEST(Tiss2SolCarater, UrgencyByTheAttendanceKindAndOrigin)
{
    // Plan 2 is urgent with either origin tried, plan 3 only with origin "2". The pair of 7 and
    // "2" shows that the origin does not make other plans urgent, and unlisted or zero plans fall
    // back to elective.
    const struct {
        int codigoPla;
        const char* origem;
        const char* carater;
    } casos[] = {{1, "", "E"}, {2, "", "U"}, {2, "1", "U"}, {3, "2", "U"}, {3, "1", "E"}, {3, "", "E"}, {7, "2", "E"}, {0, "", "E"}};
    for (const auto& c : casos) EXPECT_EQ(s(tiss2sol::carater(c.codigoPla, QLatin1String(c.origem))), c.carater) << c.codigoPla << c.origem;
}

// Fills the boxes from six sources (request, item, attendance, patient, professional and company),
// then repeats the print with one setting changed at a time, each change staying in force for the
// prints that follow.
TEST_F(DocumentosSolicitacaoTest, TheTissRequestGuideFillsItsBoxesAndPrintsFiveProceduresAPage)
{
    // Adds items 7010 to 7013 named "EXAME 4" to "EXAME 7", which brings the request to seven. The
    // temporary byte array lives until the call ends, so the pointer passed to item stays valid.
    for (int i = 0; i < 4; ++i) item(7010 + i, 500, "40303030", QStringLiteral("EXAME %1").arg(i + 4).toUtf8().constData(), 9901);
    // Seven procedures of one service type: five on the first page, two on the second.
    executa("UPDATE SOLICITAGUIA2 SET CODIGOSERV = 9901 WHERE INDICE = 7002");
    // Only the first item gets a password, its validity and a value, so the boxes of page two show
    // whether they are filled from that page's own first item.
    executa("UPDATE SOLICITAGUIA2 SET SENHA = 'SEN-1', VALIDADE = '2026-04-09', VALOR = 1234.5 WHERE INDICE = 7001");
    // The registration number stored in the request is the key to the executing contractor
    // inserted next, whose name and CNES go into boxes 31 and 40.
    executa("UPDATE SOLICITAGUIA SET CNPJ = '11222333000144', TPQUELVARD = '05', A_HORA = '14:30:00' WHERE NUMERO = 500");
    executa("INSERT INTO SOLICITANTE (INDICE, CNPJ, NOME, CNES) VALUES (9301, '11222333000144', 'CLINICA IMAGEM', '7654321')");
    // The council prints as code and description joined by a hyphen, here "06-CRM", so the
    // description has to be known whatever the table already holds.
    executa("UPDATE OR INSERT INTO TISS12 (CODIGO, DESCRICAO) VALUES ('06', 'CRM') MATCHING (CODIGO)");
    executa("UPDATE MEDICOSOLICITANTE SET TIPOCONSELHO = '06', UNIMED = 'COOP-9' WHERE INDICE = 9101");
    executa("UPDATE CONVENIO SET ANS = '345678' WHERE CONVENIO = 10");
    executa("UPDATE PACIENTE SET CARTAO = '898001', VALIDADE = '2027-01-31' WHERE CODIGOPAC = 1");
    // Plan 3 with origin '2' is the combination that gives "U" in box 22. The duration 3 and its
    // unit 'D' are printed together as "3/D".
    executa("UPDATE CPS1 SET A_GUIA = 'G-55', CODIGOPLA = 3, ORIGEM = '2', INDICAACIDENTE = '2', TIPODOENCA = 'A', TEMPODOENCA = 3, "
            "TEMPODOENCAUND = 'D' WHERE CODIGOCPS = 1");
    executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL DEMO', CNPJ = '99888777000166', CNES = '1234567'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();

    TFicha_Tiss2Sol guia;
    report::TextCapture t = report::captureText(guia.Documento(500));
    ASSERT_EQ(t.pageCount, 2) << s(t.toString());
    // The captions repeat the printed ones character for character, uneven spacing included,
    // because tiss2SolAbaixo compares the whole text.
    const struct {
        const char* rotulo;
        const char* valor;
    } campos[] = {{"1- Registro ANS", "345678"},
                  {"2- Nº", "500"},
                  {"3-Nº Guia Principal", "G-55"},
                  {"4 -Data Autorização", "10/03/2026"},
                  {"5 -Senha", "SEN-1"},
                  {"6 -Data de Validade da Senha", "09/04/2026"},
                  {"8 -Número da Carteira", "MAT-77"},
                  {"10 -Validade da Carteira", "31/01/2027"},
                  {"11 -Nome", "MARIA"},
                  {"12 -Nº do Cartão Nacional de Saúde", "898001"},
                  {"13 -Código na Operadora / CNPJ / CPF", "99888777000166"},
                  {"14 -Nome do Contratado", "HOSPITAL DEMO"},
                  {"15 - Código CNES", "1234567"},
                  {"16 - Nome do Profissional Solicitante", "DRA AUTORIZA"},
                  {"17 - Conselho Profissional", "06-CRM"},
                  {"18 - Número no Conselho", "4321"},
                  {"21 -Data/Hora da Solicitação", "10/03/2026 14:30"},
                  {"22 -Carácter da Solicitação", "U"},
                  {"23 - Cid 10", "J180"},
                  {"30 - Código na Operadora / CNPJ / CPF", "11222333000144"},
                  {"31 - Nome do Contratado", "CLINICA IMAGEM"},
                  {"40- Código CNES", "7654321"},
                  {"46-Tipo Atendimento", "05"},
                  {"47-Indicação de Acidente", "2"},
                  {"48-Tipo de Saída", "2"},
                  {"49 -Tipo de Doença", "A"},
                  {"50 -Tempo de Doença", "3/D"}};
    for (const auto& c : campos) EXPECT_EQ(s(tiss2SolAbaixo(t, QString::fromUtf8(c.rotulo))), c.valor) << c.rotulo;
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("PNEUMONIA")));
    // Order of entry within the type; the code under the mask.
    const QStringList p1 = t.texts(1), p2 = t.texts(2);
    // The items print in order of entry: 7001, 7002, 7003, 7010 and 7011 fill the first page,
    // leaving 7012 and 7013 for the second. The mask turns 40301010 into 40.30.101-0.
    for (const char* v : {"HEMOGRAMA", "CONSULTA EM CONSULTORIO", "GLICEMIA", "EXAME 4", "EXAME 5", "40.30.101-0"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(v))) << v;
    for (const char* v : {"EXAME 6", "EXAME 7"}) {
        EXPECT_TRUE(p2.contains(QString::fromUtf8(v))) << v;
        EXPECT_FALSE(p1.contains(QString::fromUtf8(v))) << v;
    }
    EXPECT_FALSE(p2.contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Pág: 1")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Pág: 2")));
    // The second page's password is its first procedure's: none.
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("5 -Senha"), 2)), "");
    // Column 29 by the company's parameter: the requested value, or nothing.
    EXPECT_TRUE(p1.contains(QStringLiteral("29 -Quant Autoriz")));
    // The value is already stored with item 7001 at this point, so its absence is due to the
    // parameter and not to missing data.
    EXPECT_FALSE(p1.contains(QStringLiteral("1.234,50")));
    parametro(QStringLiteral("SolicitaParaExecutante"), QStringLiteral("S"));
    t = report::captureText(guia.Documento(500));
    // The parameter changes the column's caption as well as its content, so both are checked;
    // 1234.5 prints with a thousands point and two decimals.
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("29 - Valor")));
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("1.234,50")));

    // A cooperative's guide names the requesting professional's code there.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 3 WHERE CONVENIO = 10");
    t = report::captureText(guia.Documento(500));
    // Under FROMCONVENIO 3 box 13 takes the UNIMED code of the professional, where the first print
    // had the company's registration.
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("13 -Código na Operadora / CNPJ / CPF"))), "COOP-9");

    // From the menu of further pages: the guide starts at the sixth item.
    guia.NumPagina = 5;
    // NumPagina counts items to skip, not pages: seven items less five leaves "EXAME 6" and "EXAME
    // 7", which fit on one page.
    t = report::captureText(guia.Documento(500));
    EXPECT_EQ(t.pageCount, 1);
    EXPECT_TRUE(t.contains(QStringLiteral("EXAME 6")));
    EXPECT_TRUE(t.contains(QStringLiteral("EXAME 7")));
    EXPECT_FALSE(t.contains(QStringLiteral("HEMOGRAMA")));
}

TEST_F(DocumentosSolicitacaoTest, TheTissRequestGuideStartsAPageForEachServiceType)
{
    // Without this number no contractor can be found, which is the case the empty boxes 30 and 31
    // below stand for.
    executa("UPDATE SOLICITAGUIA SET CNPJ = NULL WHERE NUMERO = 500");
    TFicha_Tiss2Sol guia;
    const report::TextCapture t = report::captureText(guia.Documento(500));
    // Three items are fewer than the five a page holds, so the second page can only come from the
    // change of service type.
    ASSERT_EQ(t.pageCount, 2) << s(t.toString());
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("GLICEMIA")));
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("CONSULTA EM CONSULTORIO")));
    EXPECT_FALSE(t.texts(2).contains(QStringLiteral("HEMOGRAMA")));
    // No executing contractor: its boxes stay empty; no council type: the physicians' council.
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("30 - Código na Operadora / CNPJ / CPF"))), "");
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("31 - Nome do Contratado"))), "");
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("17 - Conselho Profissional"))), "CRM-Conselho Regional de Medicina");
    // An outpatient attendance asks electively.
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("22 -Carácter da Solicitação"))), "E");
}

TEST_F(DocumentosSolicitacaoTest, AKeptTissRequestGuideForgetsThePreviousPrintsCompanyAndSignature)
{
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, MATRICULA, A_DATA, MEDRESP, A_CID, TIPOGUIA, CODIGOCPS) "
            "VALUES (501, 1, 10, 'MAT-88', '2026-03-11', 4321, 'J180', '3', 1)");
    item(7101, 501, "40301010", "UREIA", 9901);
    executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL DEMO', CNPJ = '99888777000166'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // Captured text says nothing of pictures, so the signature is looked for in the document
    // itself by counting image elements over its pages.
    const auto imagens = [](const report::Document& d) {
        int n = 0;
        for (const report::Page& p : d.pages)
            for (const report::Element& e : p.elements) n += e.kind == report::ElementKind::Image ? 1 : 0;
        return n;
    };
    TFicha_Tiss2Sol guia;
    // The override works as on the other guide, but here the name and registration are fields of
    // their own and the signature is an image instead of a flag.
    guia.MudarEmpresa = true;
    guia.RAZAOSOCIAL = QStringLiteral("OUTRA CLINICA");
    guia.w_CNPJSol = QStringLiteral("55.444.333/0001-22");
    QImage rubrica(20, 10, QImage::Format_RGB32);
    rubrica.fill(Qt::black);
    guia.Assinatura = rubrica;
    const report::Document primeira = guia.Documento(500);
    report::TextCapture t = report::captureText(primeira);
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("14 -Nome do Contratado"))), "OUTRA CLINICA");
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("13 -Código na Operadora / CNPJ / CPF"))), "55.444.333/0001-22");
    // One image a page: the signature is repeated on each page the guide takes.
    EXPECT_EQ(imagens(primeira), t.pageCount);

    // The next opener sets nothing: the second request with the company's own data and no signature.
    const report::Document segunda = guia.Documento(501);
    t = report::captureText(segunda);
    EXPECT_TRUE(t.contains(QStringLiteral("UREIA")));
    EXPECT_FALSE(t.contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("14 -Nome do Contratado"))), "HOSPITAL DEMO");
    EXPECT_EQ(s(tiss2SolAbaixo(t, QStringLiteral("13 -Código na Operadora / CNPJ / CPF"))), "99888777000166");
    // Zero also shows that this guide draws no other picture here, so the count in the first print
    // was made up of signatures alone.
    EXPECT_EQ(imagens(segunda), 0);
}

// Adds what mailing needs to request 500: a certificate the client trusts, the company's server
// and sender, and an authorisation contact of insurer 10. The tests start their own server and
// tell the sender its port, since that differs from run to run.
class EnvioSolicitacaoTest : public DocumentosSolicitacaoTest {
protected:
    void SetUp() override
    {
        DocumentosSolicitacaoTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to a TLS
        // connection without a usable certificate.
        ASSERT_TRUE(cert.valid());
        // The test server presents this very certificate, so it has to be trusted or the secured
        // connection would be refused.
        net::setTrustedCaFile(cert.certFile());
        // Shorter than the 60000 that TearDown puts back, so a server that does not answer fails
        // the test sooner.
        email::defineTempoLimite(5000);
        // The login stored here has to match the one the tests give to SmtpServer. The sender's
        // address is a separate column and differs from the login.
        executa("UPDATE EMPRESAS SET SMTP = '127.0.0.1', USERID = 'autoriza', SENHASMTP = 's3nh@', "
                "EMAILAUTORIZA = 'autorizacao@hosp.test'");
        executa("INSERT INTO CONTATOS (CONVENIO, NOME, FUNCAO, EMAIL) VALUES (10, 'CENTRAL', 'Autorização', 'guias@operadora.test')");
        // Reopened after the update, since the mail settings are taken from this dataset and it
        // would still hold the old row.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        abreAtendimento(1);
    }
    void TearDown() override
    {
        // The trusted certificate and the time limit are settings of the whole process and are
        // undone here. The window is destroyed before the base fixture goes on to clear the
        // session and the database it works with.
        net::setTrustedCaFile({});
        email::defineTempoLimite(60000);
        janela.reset();
        DocumentosSolicitacaoTest::TearDown();
    }
    // Builds a new window on request 500; the number must be set before Abre, which loads by it. A
    // second call destroys the first window, so a reference from an earlier call must no longer be
    // used.
    TSolicitaInter& solicitacao()
    {
        janela = std::make_unique<TSolicitaInter>();
        janela->Solicita = 500;
        janela->Abre();
        return *janela;
    }
    // The servers are handed the address of this certificate; as a member it outlives them, since
    // they are local to the tests.
    Certificate cert;
    std::unique_ptr<TSolicitaInter> janela;
};

TEST_F(EnvioSolicitacaoTest, TheRequestGoesAsItsOwnPdfAndOnlyASentMessageMarksItsItems)
{
    SmtpServer servidor(SmtpServer::Mode::StartTls, &cert, "autoriza", "s3nh@");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    TSolicitaInter& j = solicitacao();

    // Nothing listens: the failure is said and every item stays "Solicitado".
    enviosol::definePorta(freePort());
    // Caught by hand and not with a throw macro, because the beginning of the message is checked
    // too, up to the carriage return that ends its first line.
    try {
        j.BotaoFaxClick();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro no Envio do Email\r"))) << e.what();
    }
    geral->verifyDone();
    // The marking has to come after the sending: had the items been marked first, this failure
    // would leave them as sent.
    for (int i : {7001, 7002, 7003}) EXPECT_EQ(status(i), 0) << i;

    enviosol::definePorta(servidor.port());
    geral->expect(MsgKind::Information, QStringLiteral("Email enviado com sucesso!"));
    j.BotaoFaxClick();
    geral->verifyDone();
    const auto recebidas = servidor.received();
    // Exactly one message: the failed attempt neither reached this server nor was kept to be sent
    // later.
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(s(recebidas[0].login), "autoriza");
    // The envelope sender is the company's authorisation address, not the login checked just
    // above.
    EXPECT_EQ(s(recebidas[0].mailFrom), "autorizacao@hosp.test");
    EXPECT_EQ(s(recebidas[0].rcptTos.join(u',')), "guias@operadora.test");
    // The file is named after the patient and the request, the form enviosol::nomeArquivo gives
    // for "MARIA" and "500".
    EXPECT_NE(recebidas[0].content.indexOf("MARIA_500.pdf"), -1);
    EXPECT_NE(recebidas[0].content.indexOf("JVBERi"), -1);   // "%PDF" in Base64
    // The items the insurer must authorise are sent; the consultation needs no authorisation.
    EXPECT_EQ(status(7001), 1);
    // Code 10101012 lies in the range marked 'N', so the item stays at 0 although the request it
    // belongs to was mailed.
    EXPECT_EQ(status(7002), 0);
    EXPECT_EQ(status(7003), 1);
}

// The server is running and the port is set, so an empty mailbox at the end can only mean that the
// refusal came before the sending.
TEST_F(EnvioSolicitacaoTest, AUserWhoMayOnlyLookSendsNothingAndMarksNothing)
{
    SmtpServer servidor(SmtpServer::Mode::StartTls, &cert, "autoriza", "s3nh@");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    enviosol::definePorta(servidor.port());
    // The operator may print but not include, change or delete. PROGRAMA is the name under which
    // the rights are looked up for a window.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
            "VALUES (5, 'Solicitação de Autorização', 'N', 'N', 'N', 'S')");
    Sessao().UsuarioEmUso = QStringLiteral("5");
    // The rights are read from the table here, so the row must be stored first; changing the
    // session's user alone does not load them.
    CarregaAcessos(5);
    TSolicitaInter& j = solicitacao();
    // Must equal PROGRAMA in the row above, or the window would be checked against another entry.
    // It is set after the window is built and before the click.
    j.setProperty("programa", QStringLiteral("Solicitação de Autorização"));
    geral->expect(MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    // The refusal shows its warning and then throws, which abandons the rest of the handler:
    // neither the mail nor the marking is reached.
    EXPECT_ANY_THROW(j.BotaoFaxClick());
    geral->verifyDone();
    EXPECT_TRUE(servidor.received().isEmpty());
    for (int i : {7001, 7002, 7003}) EXPECT_EQ(status(i), 0) << i;
    // The loaded rights are not part of the session that TearDown renews, so user 1's are loaded
    // again for the tests that follow.
    Sessao().UsuarioEmUso = QStringLiteral("1");
    CarregaAcessos(1);
}

// The cases run on one window and build on each other's rows, and their order shows which check
// comes first. No mail server is started, since none of them gets as far as sending.
TEST_F(EnvioSolicitacaoTest, RequestsThatAreNotMailed)
{
    TSolicitaInter& j = solicitacao();
    // Nothing to authorise for the insurer: the internal sector takes it.
    executa("UPDATE SOLICITAGUIA2 SET CODIGOAMB = '10101013' WHERE CODIGOCPS2 = 500");
    geral->expect(MsgKind::Information, QStringLiteral("Solicitação encaminhada com sucesso para setor de autorização interno"));
    j.BotaoFaxClick();
    geral->verifyDone();
    // An insurer without authorisation contact.
    executa("DELETE FROM CONTATOS WHERE CONVENIO = 10");
    // The items still have the exempt code from the first case, yet the answer is a different one:
    // the lack of a contact is decided before the items' ranges are looked at.
    geral->expect(MsgKind::Information, QStringLiteral("Solicitação encaminhada."));
    j.BotaoFaxClick();
    geral->verifyDone();
    // A contact with a fax only.
    executa("INSERT INTO CONTATOS (CONVENIO, FUNCAO, TELEFONE2) VALUES (10, 'Autorização', '7130000000')");
    // The contact exists but has no address. This is reported as an error, again ahead of the fact
    // that no item needs authorisation.
    geral->expect(MsgKind::Error, QStringLiteral("Impossível enviar sem email destino"));
    j.BotaoFaxClick();
    geral->verifyDone();
    // A special-implant request goes through the authorisation desk.
    executa("UPDATE SOLICITAGUIA SET OPME = 'PLACA DE TITANIO' WHERE NUMERO = 500");
    // The contact still has no address, so this message shows that the implant check precedes the
    // contact check.
    geral->expect(MsgKind::Warning, QStringLiteral("Solicitação de OPME enviado para Controle de Autorização."));
    j.BotaoFaxClick();
    geral->verifyDone();
    // Being forwarded internally is not being sent: none of the four outcomes marks an item.
    for (int i : {7001, 7002, 7003}) EXPECT_EQ(status(i), 0) << i;
}

// A company that prints the attendance's SP/SADT guide from an exam
// request (FichaTiss2NaSolicitacao): the TISS button puts the request's
// exams among the attendance's authorisation items once (not the visit
// 10101012, not a consultation, not a code it already holds) and prints
// the attendance's guide in the older layout.
TEST_F(EnvioSolicitacaoTest, AnExamRequestCanPrintTheAttendancesSadtGuide)
{
    // Printed documents are collected here instead of being shown. The receiver keeps a reference
    // to this local vector, so it has to be removed before the test ends.
    std::vector<report::Document> impressos;
    receita::setMostrador([&impressos](const report::Document& d, bool) { impressos.push_back(d); });
    executa("UPDATE SOLICITAGUIA SET TIPOGUIA = '3' WHERE NUMERO = 500");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_TIPO) VALUES (9903, 'CONSULTA', 'B')");
    // Its code lies in the range to be authorised, so it can be left out only because of its
    // service type 'B', the consultation.
    item(7004, 500, "40303030", "CONSULTA DE RETORNO", 9903);
    // The quantity of 2 shows that the import carries over the item's own quantity and not a fixed
    // 1.
    item(7005, 500, "40304040", "UREIA", 9901, 2);
    // The attendance already holds this code with 3, while the request asks for 1, so an import
    // that replaced or added to it would be visible in the quantities.
    executa("INSERT INTO CPSAUTSOL (CODIGOCPS, CODIGOAMB, CODIGOSERV, QUANTSOL, QUANTAUT) VALUES (1, '40302020', 9901, 3, 3)");
    parametro(QStringLiteral("FichaTiss2NaSolicitacao"), QStringLiteral("S"));
    // Writes the attendance's authorisation items as one line, ordered by code, in the form "code
    // service requested/authorised", so that a missing, extra or doubled row changes the text.
    const auto pedidos = [this] {
        QStringList l;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGOAMB, CODIGOSERV, QUANTSOL, QUANTAUT FROM CPSAUTSOL WHERE CODIGOCPS = 1 ORDER BY CODIGOAMB"));
        q.open();
        for (; !q.eof(); q.next())
            l << QStringLiteral("%1 %2 %3/%4").arg(q.field(0)->asString(), q.field(1)->asString(), q.field(2)->asString(), q.field(3)->asString());
        return l.join(QLatin1Char(';'));
    };
    TSolicitaInter& j = solicitacao();
    // The messages are queued in the order they appear: the notice of the import, then the
    // question about a medical report. Answering No keeps a second document out of the list of
    // prints.
    geral->expect(MsgKind::Warning, QStringLiteral("Procedimentos/Serviços importado para solicitação"));
    geral->expect(MsgKind::Information, QStringLiteral("Deseja Imprimir também um relatório médico?"), ui::Answer::No);
    j.form()->BitBtn3->click();
    geral->verifyDone();
    // 40301010 and 40304040 come in with requested equal to authorised (1/1 and 2/2), and 40302020
    // keeps its 3/3. The visit 10101012 and the consultation 40303030 are absent.
    EXPECT_EQ(s(pedidos()), "40301010 9901 1/1;40302020 9901 3/3;40304040 9901 2/2");
    ASSERT_EQ(impressos.size(), 1u);
    const report::TextCapture t = report::captureText(impressos[0]);
    // The attendance's guide, not the request's: its requested lines are the attendance's items.
    EXPECT_TRUE(t.contains(QStringLiteral("C.P.S. 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("51-Data")));
    for (const char* codigo : {"40.30.101-0", "40.30.202-0", "40.30.404-0"}) EXPECT_TRUE(t.contains(QLatin1String(codigo))) << codigo;
    EXPECT_FALSE(t.contains(QStringLiteral("40.30.303-0")));

    // A second print adds nothing and says nothing of it; an item charged
    // "N" asks whether it goes on the guide, and the company that hides the
    // executed lines keeps it off.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, DATA, HORA, COBRAR) "
            "VALUES (GEN_ID(GEN_CPS2, 1), 1, 9901, '40301010', 1, 1, 25, :P0, :P1, 'N')",
            {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 30))});
    geral->expect(MsgKind::Warning, QStringLiteral("Deseja imprimir também os itens marcados para nao cobrar?"), ui::Answer::Yes);
    geral->expect(MsgKind::Information, QStringLiteral("Deseja Imprimir também um relatório médico?"), ui::Answer::No);
    j.form()->BitBtn3->click();
    geral->verifyDone();
    EXPECT_EQ(s(pedidos()), "40301010 9901 1/1;40302020 9901 3/3;40304040 9901 2/2");
    // The requested lines carry the name of the service, not the text typed in the request: the
    // three codes all belong to service 9901, so "HEMOGRAMA" is counted once for each of them.
    ASSERT_EQ(impressos.size(), 2u);
    // Three requested lines and the executed one.
    EXPECT_EQ(report::captureText(impressos[1]).find(QStringLiteral("HEMOGRAMA")).size(), 4u);
    // Hiding the executed lines does not stop the question about uncharged items, so both messages
    // are still expected.
    parametro(QStringLiteral("FichaTissSolAutorizacao"), QStringLiteral("S"));
    geral->expect(MsgKind::Warning, QStringLiteral("Deseja imprimir também os itens marcados para nao cobrar?"), ui::Answer::Yes);
    geral->expect(MsgKind::Information, QStringLiteral("Deseja Imprimir também um relatório médico?"), ui::Answer::No);
    j.form()->BitBtn3->click();
    geral->verifyDone();
    ASSERT_EQ(impressos.size(), 3u);
    const report::TextCapture oculto = report::captureText(impressos[2]);
    EXPECT_TRUE(oculto.contains(QStringLiteral("40.30.101-0")));
    // Three requested lines remain and the executed one is gone, though its amount still prints,
    // as the next check shows.
    EXPECT_EQ(oculto.find(QStringLiteral("HEMOGRAMA")).size(), 3u);
    EXPECT_TRUE(oculto.contains(QStringLiteral("25,00")));

    // Without the switch the request's own guide prints, and nothing is added.
    executa("DELETE FROM CPSAUTSOL WHERE CODIGOCPS = 1");
    parametro(QStringLiteral("FichaTiss2NaSolicitacao"), QStringLiteral("N"));
    // The question about uncharged items is not expected now: it belongs to the attendance's
    // guide, and this print is the request's own.
    geral->expect(MsgKind::Information, QStringLiteral("Deseja Imprimir também um relatório médico?"), ui::Answer::No);
    j.form()->BitBtn3->click();
    geral->verifyDone();
    // The table was emptied just before, so an import made in spite of the switch would show up
    // here.
    EXPECT_EQ(s(pedidos()), "");
    ASSERT_EQ(impressos.size(), 4u);
    const report::TextCapture pedido = report::captureText(impressos[3]);
    EXPECT_TRUE(pedido.contains(QStringLiteral("500")));
    EXPECT_FALSE(pedido.contains(QStringLiteral("C.P.S. 1")));
    // Removes the receiver while the vector it refers to still exists; a later print would
    // otherwise write into a destroyed object.
    receita::setMostrador({});
}

// A procedure line still being typed while the request is at rest is
// stored before the guide reads the request, and prints on it.
TEST_F(EnvioSolicitacaoTest, TheGuidePrintsTheLineStillBeingTyped)
{
    std::vector<report::Document> impressos;
    receita::setMostrador([&impressos](const report::Document& d, bool) { impressos.push_back(d); });
    executa("UPDATE SOLICITAGUIA SET TIPOGUIA = '3' WHERE NUMERO = 500");
    // A_CODAMB links the typed code to this service, so the name "RX TORAX" can be found although
    // the test fills in nothing but the code.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO) VALUES (9904, '40805026', 'RX TORAX', 'E', 1, 10, 'S')");
    TSolicitaInter& j = solicitacao();
    // The request itself is not being edited, only its item line is. A check of the request's
    // state alone would therefore miss the unsaved line.
    ASSERT_EQ(j.Solicitacao->state(), db::State::Browse);
    j.Solicitacao2->append();
    // The line is deliberately not posted here; storing it is left to the print command.
    j.Solicitacao2->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40805026"));
    geral->expect(MsgKind::Information, QStringLiteral("Deseja Imprimir também um relatório médico?"), ui::Answer::No);
    j.form()->BitBtn3->click();
    geral->verifyDone();
    receita::setMostrador({});
    // Exactly one row: the line is neither lost nor stored twice by the print.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 500 AND CODIGOAMB = '40805026'")).toInt(), 1);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(report::captureText(impressos[0]).contains(QStringLiteral("RX TORAX")));
}

// A user who may only look prints no guide that would add items to the attendance.
TEST_F(EnvioSolicitacaoTest, AUserWhoMayOnlyLookAddsNoItemToTheAttendance)
{
    executa("UPDATE SOLICITAGUIA SET TIPOGUIA = '3' WHERE NUMERO = 500");
    parametro(QStringLiteral("FichaTiss2NaSolicitacao"), QStringLiteral("S"));
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
            "VALUES (5, 'Solicitação de Autorização', 'N', 'N', 'N', 'S')");
    Sessao().UsuarioEmUso = QStringLiteral("5");
    CarregaAcessos(5);
    int impressos = 0;
    // Only the number of prints matters here, so the receiver counts and ignores the document.
    receita::setMostrador([&impressos](const report::Document&, bool) { ++impressos; });
    TSolicitaInter& j = solicitacao();
    j.setProperty("programa", QStringLiteral("Solicitação de Autorização"));
    // The right asked for is to include, not to change as in mailing, because this print would
    // insert rows into the attendance's items.
    geral->expect(MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    // The handler is called directly and not through a click, because it throws and an exception
    // must not pass through Qt's signal delivery.
    EXPECT_ANY_THROW(j.BitBtn3Click());
    geral->verifyDone();
    receita::setMostrador({});
    // The refusal comes before both effects: no guide was printed and no item was added.
    EXPECT_EQ(impressos, 0);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPSAUTSOL WHERE CODIGOCPS = 1")).toInt(), 0);
    Sessao().UsuarioEmUso = QStringLiteral("1");
    CarregaAcessos(1);
}

TEST_F(EnvioSolicitacaoTest, PrintsAreCheckedFirst)
{
    TSolicitaInter& j = solicitacao();
    executa("DELETE FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 500");
    // The window had already read the items when they were deleted, so it is loaded again to see
    // the empty request.
    j.Abre();
    geral->expect(MsgKind::Error, QStringLiteral("Impossível imprimir sem nenhum procedimento solicitado"));
    j.Button1Click();
    geral->verifyDone();
    geral->expect(MsgKind::Error, QStringLiteral("Impossível enviar E-MAIL sem nenhum procedimento solicitado"));
    // Mailing has its own check and its own message. It stops there, so no server is needed.
    j.BotaoFaxClick();
    geral->verifyDone();
}

// The desk works on one chosen item and decides by that item's range alone, unlike the request
// window, which looks at the whole request. The three seeded items are arranged to give the three
// answers: send, refuse and ask.
TEST_F(EnvioSolicitacaoTest, TheDeskMailsTheChosenDocumentByTheInsurersRuleAndChangesNoStatus)
{
    SmtpServer servidor(SmtpServer::Mode::StartTls, &cert, "autoriza", "s3nh@");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    enviosol::definePorta(servidor.port());
    // Dated today so that the request is in the desk's list, which is filled below without setting
    // a filter first.
    executa("UPDATE SOLICITAGUIA SET A_DATA = CURRENT_DATE WHERE NUMERO = 500");
    // 30100000 lies between 30000000 and 30999999, the blocked range, so item 7003 becomes the
    // refused case.
    executa("UPDATE SOLICITAGUIA2 SET CODIGOAMB = '30100000' WHERE INDICE = 7003");
    TControleAutoriza mesa;
    mesa.Filtrar();
    // EnviaEmail acts on the current row of the desk's list, so the row is chosen first. The
    // assertion leaves only this lambda, so a row not found is reported but the test goes on.
    const auto naLinha = [&mesa](int indice) {
        ASSERT_TRUE(mesa.Solicitacao->locate(QStringLiteral("INDICE"), {indice})) << indice;
    };

    // An item the insurer must authorise: the TISS admission guide goes, named after the patient, the request and the option.
    naLinha(7001);
    // This option asks for a contractor's name before the guide is made, so the input is queued
    // ahead of the message about the sending.
    geral->expectInput(QStringLiteral("Nome"), QStringLiteral("HOSPITAL CONTRATADO"));
    geral->expect(MsgKind::Information, QStringLiteral("Email enviado com sucesso!"));
    mesa.EnviaEmail(2);
    geral->verifyDone();
    auto recebidas = servidor.received();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_NE(recebidas[0].content.indexOf("MARIA_500_2.pdf"), -1);
    // This is the wording that the flag of enviosol::corpo selects. The search stops before the
    // accented letters, whose bytes depend on the encoding of the message.
    EXPECT_NE(recebidas[0].content.indexOf("documento para pedido de autoriza"), -1);

    // A blocked procedure is never sent.
    naLinha(7003);
    geral->expect(MsgKind::Warning, QStringLiteral("Procedimento não autorizado para esse convênio"));
    mesa.EnviaEmail(1);
    geral->verifyDone();
    // One that needs no authorisation asks first; No sends nothing.
    naLinha(7002);
    // Two messages in a row: the question, and after the answer No the notice that nothing needs
    // to be sent.
    geral->expect(MsgKind::Confirmation, QStringLiteral("Deseja enviar solicitação mesmo assim"), ui::Answer::No);
    geral->expect(MsgKind::Warning, QStringLiteral("Procedimentos não necessitam de enviar E-mail"));
    mesa.EnviaEmail(1);
    geral->verifyDone();
    // Still the one message from the first option, so neither the blocked nor the declined item
    // reached the server.
    EXPECT_EQ(servidor.received().size(), 1);
    // Sending from the desk changes no item.
    for (int i : {7001, 7002, 7003}) EXPECT_EQ(status(i), 0) << i;
}
