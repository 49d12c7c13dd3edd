/*
 * Tests a window that records the requests of an attendance, together with the plain functions
 * that build its texts. Those functions are tested first, without a database; the rest runs
 * through SolicitaInterTest, which opens attendance 1 and builds the window with a message script
 * in place of the user. A test usually queues the expected messages, drives the window through its
 * fields, buttons or handlers, then compares the window's dataset with what a separate read finds
 * stored. SolicitaInterKits adds a kit to that fixture and SolicitaInterCancela adds an image
 * database. Request numbers follow from the generator, which SetUp leaves at 40, so the first
 * request saved in a test is normally 41.
 */
#include <gtest/gtest.h>
#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <memory>

#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "authorizations/SolicitaInter.h"
#include "authorizations/SolicitaInterTextos.h"
#include "surgery/OPME.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "ui_SolicitaInter.h"

using tav::test::s;
using tav::test::ScriptedMessages;

TEST(SolicitaInterTextos, TheHistoryLeavesOutEmptySectionsAndTheBlankEyeTemplate)
{
    // The eye template counts as blank because its headings and boxes are there but nothing is
    // filled in, so the complaints section must not appear although the string is not empty.
    const QString olho = QStringLiteral("HMA:\n\nAMF:( )GLAUCOMA  ( )DIABETES  ( )HIPERTENSÃO  ( )OUTROS");
    // The four arguments are complaints, physical exam, diagnosis and treatment, in that order.
    // Inside a section the line break becomes a space and outer blanks are trimmed, so "PA
    // 12x8\nFC 80" comes out on one line; a line break then always means a new section.
    EXPECT_EQ(s(solicitainter::Historico(olho, QStringLiteral("PA 12x8\nFC 80"), QString(), QStringLiteral("  repouso "))),
              "Exame Físico:PA 12x8 FC 80\nTratamento:repouso");
    EXPECT_EQ(s(solicitainter::Historico(QStringLiteral("dor no peito"), {}, QStringLiteral("angina"), {})),
              "Queixas:dor no peito\nDiagnóstico:angina");
    EXPECT_EQ(s(solicitainter::Historico({}, {}, {}, {})), "");
}

TEST(SolicitaInterTextos, TheExamsAreListedUnderEachOtherAndTheResultsFollow)
{
    // 121 characters, long enough to show the cut at 100 that is checked below.
    const QString longo = QStringLiteral("T") + QString(120, u'X');
    const QString texto = solicitainter::ProvasDiagnosticas({QStringLiteral("RX DE TORAX"), QStringLiteral("HEMOGRAMA "), longo},
                                                            QStringLiteral("normal"));
    const QStringList linhas = texto.split(u'\n');
    // Three exams and one result make four lines. The results follow the last exam directly, with
    // no blank line between them.
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(s(linhas[0]), "Exame Complementar:Rx de torax");
    // "Exame Complementar:" is 19 characters long, so later exams are indented by 19 spaces to
    // stand under the first one. Each name is trimmed and keeps only its first letter in upper
    // case.
    EXPECT_EQ(s(linhas[1]), std::string(19, ' ') + "Hemograma");
    // 19 spaces of indent plus the name cut to 100 characters gives 119; the cut applies to the
    // name, not to the whole line.
    EXPECT_EQ(linhas[2].size(), 19 + 100);
    EXPECT_EQ(s(linhas[3]), "Resultado:normal");
    EXPECT_EQ(s(solicitainter::ProvasDiagnosticas({}, QString())), "");
}

TEST(SolicitaInterTextos, TheKindSetsTheTissAttendanceType)
{
    // The second argument of the function is the type already in the request, here "11". Kinds 1,
    // 3 and 4 replace it with 07, 05 and 03, while kinds 2 and 5 give it back unchanged, which is
    // why "11" appears beside them. Only kinds 1 and 2 count as admissions.
    const struct {
        const char* tipo;
        const char* atend;
        bool internacao;
    } casos[] = {{"1", "07", true}, {"2", "11", true}, {"3", "05", false}, {"4", "03", false}, {"5", "11", false}};
    for (const auto& c : casos) {
        EXPECT_EQ(s(solicitainter::AtendimentoTissDoTipo(QLatin1String(c.tipo), QStringLiteral("11"))), c.atend) << c.tipo;
        EXPECT_EQ(solicitainter::TipoComInternacao(QLatin1String(c.tipo)), c.internacao) << c.tipo;
    }
}

// Base fixture of the window tests. It owns the message script and the window, and its helpers act
// on whatever window janela holds at that moment, so a test may replace the window and go on using
// them.
class SolicitaInterTest : public AtendimentoFixture {
protected:
    // The rows are written before abreAtendimento(1), so the attendance is opened with its
    // diagnosis already set, and the message script exists before the window is built. Keep that
    // order when adding data.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('J180', 'PNEUMONIA', NULL) MATCHING (CID10)");
        // RESTRSEXO '1' limits this diagnosis to men; J180 above has no restriction and serves as
        // the ordinary diagnosis of attendance 1.
        executa("UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('N40', 'HIPERPLASIA DA PROSTATA', '1') MATCHING (CID10)");
        executa("INSERT INTO MEDICOSOLICITANTE (INDICE, CREMEB, NOME, CPF) VALUES (9001, 1234, 'DR SOLICITANTE', '52998224725')");
        // Ties doctor 1 to the requester with CREMEB 1234, the number that new requests are
        // expected to carry in MEDRESP.
        executa("UPDATE MEDICOS SET A_CREMEB = '1234' WHERE A_MEDICOS = 1");
        executa("UPDATE CPS1 SET A_CID = 'J180' WHERE CODIGOCPS = 1");
        // Patient 900 is the man of the tests. Patient 1, MARIA, belongs to the attendance, so the
        // two together cover both sides of the checks by sex.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, CONVENIO, MATRICULA) VALUES (900, 'JOSE', 'M', '1970-05-01', 10, 'M900')");
        // The next number the generator gives is 41; the literal request numbers in the tests
        // depend on this value.
        executa("SET GENERATOR GEN_SOLICITAGUIA TO 40");
        Sessao().UsuarioEmUso = QStringLiteral("1");
        abreAtendimento(1);
        geral = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TSolicitaInter>();
        // These two boxes hold the texts that a new request takes as its HISTORICO and PROVADIAG,
        // so they must be filled before Abre().
        janela->form()->w_Copiar->setPlainText(QStringLiteral("Queixas:tosse"));
        janela->form()->w_Copiar2->setPlainText(QStringLiteral("Exame Complementar:Rx"));
    }
    // Goes backwards through SetUp: the window is destroyed while the message script, the session
    // and the database are still there, the session is put back to its defaults, and the base
    // fixture closes last.
    void TearDown() override
    {
        janela.reset();
        geral.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    db::DataSet* cab() { return janela->Solicitacao; }
    // Trims the value, so a field holding only blanks looks empty here. A test for which the
    // blanks matter has to read the field directly.
    QString campo(const char* nome) { return cab()->fieldByName(QLatin1String(nome))->asString().trimmed(); }
    // A request of the attendance, saved.
    int gravaNova()
    {
        janela->Abre();
        janela->ConfirmarClick();
        return cab()->fieldByName("NUMERO")->asInteger();
    }
    // An admission request saved, its page "OPME" shown; its number.
    int gravaInternacaoNoOpme()
    {
        janela->Abre();
        Ui::TSolicitaInter* u = janela->form();
        escolhe(u->w_TIPOGUIA, "1");
        janela->ConfirmarClick();
        u->PageControl1->setCurrentWidget(u->TabOPME);
        return cab()->fieldByName("NUMERO")->asInteger();
    }
    // Chooses an entry by its stored code, not by its text. QComboBox emits activated only for a
    // user's choice, so setCurrentIndex() alone would move the list without running what hangs on
    // that signal; hence the explicit emit. A code that is not in the list fails the test and
    // leaves this helper, but the calling test goes on.
    void escolhe(QComboBox* combo, const char* codigo)
    {
        const int i = combo->findData(QLatin1String(codigo));
        ASSERT_GE(i, 0) << codigo;
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
    }
    std::unique_ptr<ScriptedMessages> geral;
    std::unique_ptr<TSolicitaInter> janela;
};

TEST_F(SolicitaInterTest, ANewRequestIsFilledFromTheAttendanceAndKeepsTheNumberTheServerGives)
{
    janela->Abre();
    ASSERT_EQ(cab()->state(), db::State::Insert);
    EXPECT_EQ(cab()->fieldByName("NUMERO")->asInteger(), 41);  // the forecast
    EXPECT_EQ(s(campo("CODIGOPAC")), "1");
    EXPECT_EQ(s(campo("A_NOME")), "MARIA");
    EXPECT_EQ(s(campo("CONVENIO")), "10");
    EXPECT_EQ(s(campo("MEDRESP")), "1234");
    EXPECT_EQ(s(campo("A_CID")), "J180");
    EXPECT_EQ(s(campo("HISTORICO")), "Queixas:tosse");
    EXPECT_EQ(s(campo("PROVADIAG")), "Exame Complementar:Rx");
    EXPECT_EQ(s(janela->form()->Estado->text()), "Incluindo...");
    EXPECT_EQ(s(janela->form()->DescricaoCID->text()), "PNEUMONIA");
    // Another workstation takes the forecast number meanwhile.
    executa("SET GENERATOR GEN_SOLICITAGUIA TO 41");
    // With the generator moved to 41 the server gives 42, while the insert was showing 41. The
    // dataset must take over the stored number, otherwise the window would go on pointing at a
    // number that belongs to someone else.
    janela->ConfirmarClick();
    EXPECT_EQ(cab()->state(), db::State::Browse);
    EXPECT_EQ(cab()->fieldByName("NUMERO")->asInteger(), 42);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM SOLICITAGUIA WHERE NUMERO = 42 AND CODIGOCPS = 1 AND MEDRESP = 1234").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT HISTORICO FROM SOLICITAGUIA WHERE NUMERO = 42").toString()), "Queixas:tosse");
    // The attendance takes the requester it lacked.
    EXPECT_EQ(s(valorGravado("SELECT SOLCREMEB FROM CPS1 WHERE CODIGOCPS = 1").toString()), "1234");
    // The value is the CPF of the MEDICOSOLICITANTE row whose CREMEB is 1234, so the requester's
    // document is copied to the attendance along with the CREMEB.
    EXPECT_EQ(s(valorGravado("SELECT SOLCNPJ FROM CPS1 WHERE CODIGOCPS = 1").toString()), "52998224725");
    // Opened again, the window lists the attendance's request instead of starting one.
    janela->Abre();
    EXPECT_EQ(cab()->state(), db::State::Browse);
    EXPECT_EQ(cab()->fieldByName("NUMERO")->asInteger(), 42);
}

TEST_F(SolicitaInterTest, APrescriptionRequestStartsWithABlankHistoryAndRequiredFieldsStopTheSave)
{
    // VemdOnde tells the window where it was called from and has to be set before Abre(), which
    // uses it once and empties it, so the next opening is an ordinary one.
    janela->VemdOnde = QStringLiteral("Prescricao");
    janela->Abre();
    // Read without campo(), which would trim the single space and make it look like an empty
    // history.
    EXPECT_EQ(s(cab()->fieldByName("HISTORICO")->asString()), " ");
    EXPECT_TRUE(janela->VemdOnde.isEmpty());
    cab()->fieldByName("MEDRESP")->clear();
    // The missing requester stops the save before anything is stored, and the dataset stays in
    // Insert, so the user can fill in the field and save again without losing the rest.
    EXPECT_THROW(janela->ConfirmarClick(), db::RequiredFieldError);
    EXPECT_EQ(cab()->state(), db::State::Insert);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM SOLICITAGUIA").toInt(), 0);
}

TEST_F(SolicitaInterTest, PatientAndDiagnosisAreChecked)
{
    janela->Abre();
    db::Field* paciente = cab()->fieldByName("CODIGOPAC");
    db::Field* cid = cab()->fieldByName("A_CID");
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Paciente não Cadastrado!"));
    // A refused value shows the message, throws Abort and leaves the field as it was: after trying
    // 777 the patient is still 1.
    EXPECT_THROW(paciente->setValue(777), db::Abort);
    EXPECT_EQ(paciente->asInteger(), 1);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Atenção. Paciente nulo."));
    // Zero is different from an unknown patient: it brings a warning but no exception, and the
    // value stays in the field.
    paciente->setValue(0);
    EXPECT_EQ(paciente->asInteger(), 0);
    geral->verifyDone();

    // A diagnosis of men only: refused for a woman, taken for a man.
    paciente->setValue(1);
    geral->expect(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Masculino"));
    EXPECT_THROW(cid->setValue(QStringLiteral("N40")), db::Abort);
    EXPECT_EQ(s(cid->asString()), "J180");
    geral->expect(ui::MsgKind::Error, QStringLiteral("Cid-10 não cadastrado."));
    EXPECT_THROW(cid->setValue(QStringLiteral("X999")), db::Abort);
    geral->verifyDone();
    // The patient is changed first and the diagnosis second. The same N40 that was refused above
    // is taken now, and the name and MATRICULA have followed the new patient.
    paciente->setValue(900);
    EXPECT_EQ(s(campo("A_NOME")), "JOSE");
    EXPECT_EQ(s(campo("MATRICULA")), "M900");
    cid->setValue(QStringLiteral("N40"));
    EXPECT_EQ(s(janela->form()->DescricaoCID->text()), "HIPERPLASIA DA PROSTATA");
}

TEST_F(SolicitaInterTest, TheKindOfRequestSetsTheTissTypeAndShowsTheOpmePageForAnAdmission)
{
    janela->Abre();
    Ui::TSolicitaInter* u = janela->form();
    // Looked up once and reused: hiding a tab with setTabVisible() keeps its place in the
    // QTabWidget, so the index stays good whether the page is shown or not.
    const int opme = u->PageControl1->indexOf(u->TabOPME);
    // A value is put in first so that "kept" can be told from "left blank" when kind 2, which has
    // no type of its own, is chosen.
    cab()->fieldByName("TPQUELVARD")->setValue(QStringLiteral("11"));
    escolhe(u->w_TIPOGUIA, "2");
    EXPECT_EQ(s(campo("TPQUELVARD")), "11");
    // Kind 2 counts as an admission too, yet the OPME page belongs to kind 1 alone, so the page
    // cannot be tied to TipoComInternacao().
    EXPECT_FALSE(u->PageControl1->isTabVisible(opme));
    escolhe(u->w_TIPOGUIA, "1");
    EXPECT_EQ(s(campo("TIPOGUIA")), "1");
    EXPECT_EQ(s(campo("TPQUELVARD")), "07");
    EXPECT_TRUE(u->PageControl1->isTabVisible(opme));
    EXPECT_TRUE(u->w_TIPOINTERNACAO->isEnabled());
    escolhe(u->w_TIPOGUIA, "3");
    EXPECT_EQ(s(campo("TPQUELVARD")), "05");
    EXPECT_FALSE(u->w_TIPOINTERNACAO->isEnabled());
    EXPECT_FALSE(u->PageControl1->isTabVisible(opme));
}

TEST_F(SolicitaInterTest, AReportIsAttachedAndDetachedButNotTakenFromAnotherRequest)
{
    const int numero = gravaNova();
    // Report 500 has SOLICITAINTER 0, which means free; 501 is linked to request 77. Both are
    // listed, since both belong to patient 1.
    executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, SOLICITAINTER, LAUDO) VALUES (500, 1, 0, 'LAUDO NORMAL')");
    executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, SOLICITAINTER) VALUES (501, 1, 77)");
    Ui::TSolicitaInter* u = janela->form();
    // Moving to the page is what opens LCPS1; the assertion after it fails if the reports are no
    // longer loaded at that point.
    u->PageControl1->setCurrentWidget(u->TabLaudos);
    ASSERT_TRUE(janela->LCPS1->active());
    EXPECT_EQ(janela->LCPS1->recordCount(), 2);
    ASSERT_TRUE(janela->LCPS1->locate(QStringLiteral("CODIGOCPS"), {500}));
    // The double click is a toggle on the current row: a free report takes the number of the
    // request, and a report already linked to this request goes back to 0. A report with a third
    // number is left alone and the user is told which request has it.
    janela->GridLaudosDblClick();
    EXPECT_EQ(valorGravado("SELECT SOLICITAINTER FROM CPSLAUDO1 WHERE CODIGOCPS = 500").toInt(), numero);
    janela->GridLaudosDblClick();
    EXPECT_EQ(valorGravado("SELECT SOLICITAINTER FROM CPSLAUDO1 WHERE CODIGOCPS = 500").toInt(), 0);
    ASSERT_TRUE(janela->LCPS1->locate(QStringLiteral("CODIGOCPS"), {501}));
    geral->expect(ui::MsgKind::Warning, QStringLiteral("relacionada a solicitação 77"));
    janela->GridLaudosDblClick();
    geral->verifyDone();
    EXPECT_EQ(valorGravado("SELECT SOLICITAINTER FROM CPSLAUDO1 WHERE CODIGOCPS = 501").toInt(), 77);
}

TEST_F(SolicitaInterTest, TheHistoryImportReadsTheAttendanceOfThePatientOnly)
{
    executa("UPDATE CPS1 SET ATENDIMENTO = 'febre', DIAGNOSTICO = 'gripe', RESULTADO = 'leucocitose' WHERE CODIGOCPS = 1");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA) VALUES (77, '40304361', 'HEMOGRAMA COMPLETO', 'E', 1)");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO, QTDE) VALUES (1, 77, '40304361', 'HEMOGRAMA COMPLETO', 1)");
    abreAtendimento(1);
    gravaNova();
    // Stands in for the question that asks for the attendance number; the answer is text, as a
    // user would type it.
    janela->perguntaAtendimento = [] { return QStringLiteral("1"); };
    janela->ImportarHistoricoClick();
    // ATENDIMENTO supplies the complaints and DIAGNOSTICO the diagnosis. The import replaces the
    // "Queixas:tosse" the request was created with instead of adding to it.
    EXPECT_EQ(s(campo("HISTORICO")), "Queixas:febre\nDiagnóstico:gripe");
    // The exam comes from the CPS6 row and the result from RESULTADO, put together in the same
    // layout that ProvasDiagnosticas() gives.
    EXPECT_EQ(s(campo("PROVADIAG")), "Exame Complementar:Hemograma completo\nResultado:leucocitose");
    janela->ConfirmarClick();

    // With the history left to the desk only the results are imported.
    parametro(QStringLiteral("limpaHistorico"), QStringLiteral("S"));
    // The new window is built before the old one is destroyed, because the assignment evaluates
    // make_unique first. For a moment both exist.
    janela = std::make_unique<TSolicitaInter>();
    janela->Abre();
    janela->perguntaAtendimento = [] { return QStringLiteral("1"); };
    // Changed after the first import so that an import of the history would show: it would read
    // "outra" where the test expects "gripe" to have stayed.
    executa("UPDATE CPS1 SET DIAGNOSTICO = 'outra' WHERE CODIGOCPS = 1");
    janela->ImportarHistoricoClick();
    EXPECT_EQ(s(campo("HISTORICO")), "Queixas:febre\nDiagnóstico:gripe");
    EXPECT_TRUE(campo("PROVADIAG").startsWith(QStringLiteral("Exame Complementar:")));
    // An attendance of another patient imports nothing.
    janela->perguntaAtendimento = [] { return QStringLiteral("999"); };
    janela->ImportarHistoricoClick();
    // The field ends up empty, not with the text of the import before it, so exams of one
    // attendance cannot remain under the number of another.
    EXPECT_EQ(s(campo("PROVADIAG")), "");
}

TEST_F(SolicitaInterTest, AnItemIsCheckedAgainstTheCatalogueThePatientAndTheInsurersRanges)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO) VALUES (80, '40805026', ' RX TORAX ', 'R', 1, 10, 'S')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO, A_SEXO) "
            "VALUES (81, '40901300', 'ULTRASSOM PROSTATA', 'U', 1, 10, 'S', 'M')");
    // The insurer's rule covers a range of codes: 40805026 lies between 40800000 and 40899999 and
    // gets both the authorization mark and the note, whereas 40901300 and 17120012 lie outside and
    // bring no note.
    executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA, OBSERVACAO) "
            "VALUES (1, 10, '40800000', '40899999', 'S', 'Enviar laudo')");
    gravaNova();
    db::DataSet* itens = janela->Solicitacao2;
    itens->append();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Mensagem Importante\rEnviar laudo"));
    // Setting the code does the work: it finds the catalogue row, fills PROCEDIMENTO with the
    // trimmed name, sets PRECISAAUT from AUTORIZA and shows the insurer's note. The note informs
    // and does not refuse the code.
    itens->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40805026"));
    itens->post();
    EXPECT_EQ(s(itens->fieldByName("PROCEDIMENTO")->asString()), "RX TORAX");
    EXPECT_EQ(s(itens->fieldByName("PRECISAAUT")->asString()), "S");
    // A woman is refused the men's exam; an unknown code is refused.
    itens->append();
    geral->expect(ui::MsgKind::Error, QStringLiteral("Procedimento indicado apenas p/ o Sexo Masculino"));
    // A refusal leaves the line open in insert, so the next codes are tried on this same line
    // without another append().
    EXPECT_THROW(itens->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40901300")), db::Abort);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
    EXPECT_THROW(itens->fieldByName("CODIGOAMB")->setValue(QStringLiteral("99999999")), db::Abort);
    // A code accepted as it stands needs no catalogue row.
    itens->fieldByName("CODIGOAMB")->setValue(QStringLiteral("17120012"));
    EXPECT_TRUE(itens->fieldByName("CODIGOSERV")->isNull());
    // Drops the second line, so the count below finds only the first item.
    itens->cancel();
    geral->verifyDone();
    // STATUS, DESATIVAR and QUANTIDADE were not set by the test; the count proves that a new item
    // gets 0, '0' and 1 by itself.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE STATUS = 0 AND DESATIVAR = '0' AND QUANTIDADE = 1").toInt(), 1);
}

TEST_F(SolicitaInterTest, PullingTheAttendancesExamsStopsAtTheFirstRefusedCode)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO) VALUES (80, '40805026', 'RX TORAX', 'R', 1, 10, 'S')");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE) VALUES (1, 80, '40805026', 1)");
    // The unknown code stands between two good ones. The first shows what was stored before the
    // stop and the third shows that nothing after it is tried.
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, QTDE) VALUES (1, '99999999', 1)");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE) VALUES (1, 80, '40805026', 1)");
    const int numero = gravaNova();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
    // The handler is called directly so that the Abort reaches the test; Qt does not support
    // exceptions that leave a slot and pass through its signal delivery.
    EXPECT_THROW(janela->PuxarExamesClick(), db::Abort);
    geral->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = %1").arg(numero)).toInt(), 1);
    // The refused line must not be left open: Browse shows that it was dropped, while the item
    // posted before it stays stored.
    EXPECT_EQ(janela->Solicitacao2->state(), db::State::Browse);
}

// "Puxar Exames" on a new request of an attendance with no exam requested
// says so, and adds nothing.
TEST_F(SolicitaInterTest, PullingExamsFromAnAttendanceWithoutAnySaysSo)
{
    janela->Abre();
    // Found by its object name and really clicked, so the test also covers the connection from the
    // button to its handler.
    auto* puxar = janela->findChild<QPushButton*>(QStringLiteral("PuxarExames"));
    ASSERT_TRUE(puxar);
    geral->expect(ui::MsgKind::Information, QStringLiteral("não tem exames solicitados."));
    puxar->click();
    geral->verifyDone();
    EXPECT_EQ(janela->Solicitacao2->recordCount(), 0);
}

TEST_F(SolicitaInterTest, AMaterialMustBeBillableAndPricedUnlessTheCompanyTakesItWithoutPrice)
{
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (501, 'PROTESE DE JOELHO', '00000000')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (502, 'GAZE', '99999999')");
    const int numero = gravaInternacaoNoOpme();
    db::DataSet* mm = janela->SolicitaguiaMM;
    ASSERT_TRUE(mm->active());
    mm->append();
    // One case for each check: 999 is in no MATMED row, 502 has the code 99999999 that marks it as
    // not charged, and 501 is chargeable but has no price. All three are tried on the same open
    // line, as a refusal does not close it.
    const struct {
        int codigo;
        const char* aviso;
    } recusados[] = {{999, "Item de Mat/Med. não Cadastrado!"},
                     {502, "Item de Mat/Med. não deve ser cobrado!\rGAZE"},
                     {501, "Item de Mat/Med. sem Preço!\rPROTESE DE JOELHO"}};
    for (const auto& r : recusados) {
        geral->expect(ui::MsgKind::Warning, QString::fromUtf8(r.aviso));
        EXPECT_THROW(mm->fieldByName("CODIGOMM")->setValue(r.codigo), db::Abort) << r.codigo;
    }
    geral->verifyDone();
    // The line never got a valid material, so it is dropped before the parameter changes and a new
    // one is started.
    mm->cancel();
    parametro(QStringLiteral("Opmeautosempreco"), QStringLiteral("S"));
    executa("INSERT INTO MATMEDCONVREST (CODIGOMM, CONVENIO) VALUES (501, 10)");
    mm->append();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não deve ser cobrado para o Convênio!"));
    // With the parameter on, the missing price no longer refuses 501, and the insurer's
    // restriction in MATMEDCONVREST only warns. The line is then stored with VALOR 0.
    mm->fieldByName("CODIGOMM")->setValue(501);
    mm->post();
    geral->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIAMM WHERE SOLICITAGUIA = %1 AND CODIGOMM = 501 AND VALOR = 0")
                               .arg(numero))
                  .toInt(),
              1);
    EXPECT_EQ(s(mm->fieldByName("A_NOME")->asString()), "PROTESE DE JOELHO");
}

// Kit 7: a reference code (and an optional one), codes for insurer 10 and
// for another, codes for every insurer (one unknown), two materials.
class SolicitaInterKits : public SolicitaInterTest {
protected:
    void SetUp() override
    {
        SolicitaInterTest::SetUp();
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO) VALUES (80, '40805026', 'RX TORAX', 'R', 1, 10, 'S')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO) VALUES (82, '40301010', 'HEMOGRAMA', 'L', 1, 10, 'S')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (7, 'KIT PNEUMONIA', 'EXAMES', 'S')");
        // Reference code 40399991 is translated through this row: the kit names the CBHPM04 code
        // and the request receives the AMB90 one, 40805026.
        executa("INSERT INTO TABHONREL (CODIGO, CBHPM04, AMB90) VALUES (1, '40399991', '40805026')");
        executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB, QUANTIDADE, COBRAR) VALUES (1, 7, '40399991', 1, 'S')");
        // COBRAR 'O' makes the reference optional, so the user is asked about it; 'S' in the rows
        // beside it brings no question.
        executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB, QUANTIDADE, COBRAR) VALUES (2, 7, '40399991', 1, 'O')");
        // This reference has no TABHONREL row to translate it, which brings the warning about the
        // missing reference.
        executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB, QUANTIDADE, COBRAR) VALUES (3, 7, '40300000', 1, 'S')");
        executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB, QUANTIDADE) VALUES (1, 7, 10, '40301010', 3)");
        // Belongs to insurer 11 with quantity 5, so a "40805026x5" among the items would show that
        // the insurer filter failed.
        executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB, QUANTIDADE) VALUES (2, 7, 11, '40805026', 5)");
        executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE) VALUES (1, 7, '40805026', 1)");
        executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE) VALUES (2, 7, '99999999', 1)");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (501, 'PROTESE DE JOELHO', '00000000')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (502, 'GAZE', '99999999')");
        // The kit starts with material 501 alone; a test that needs a refusal adds 502 as a second
        // row.
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (1, 7, 501, 1)");
        parametro(QStringLiteral("Opmeautosempreco"), QStringLiteral("S"));
    }
    // The items stored for the request: code x quantity, in order.
    QStringList itens(int numero)
    {
        const QString lista = valorGravado(QStringLiteral("SELECT LIST(TRIM(CODIGOAMB) || 'x' || QUANTIDADE, ' ') FROM "
                                                          "(SELECT CODIGOAMB, QUANTIDADE FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = %1 ORDER BY INDICE)")
                                               .arg(numero))
                                  .toString();
        return lista.split(u' ', Qt::SkipEmptyParts);
    }
};

TEST_F(SolicitaInterKits, AProcedureKitAddsItsReferencesOnceAndItsCodesPerKitSkippingWhatIsRefused)
{
    const int numero = gravaNova();
    // Replaces the choice in the lookup: kit 7, two kits.
    janela->escolheKit = [] { return TSolicitaInter::KitEscolhido{7, 2}; };
    ASSERT_TRUE(janela->form()->SelecionaKit->isVisibleTo(janela.get()));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Deseja Lançar o item de código 40399991 na conta"), ui::Answer::No);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Não existe Ref. com esse Codigo na Tabela Pacote5.\rFavor comunicar ao CPD. Pacote:7"));
    // The unknown general code 99999999 is refused once per kit, so its pair of messages comes
    // twice. Each refusal is reported and skipped, and the launch goes on.
    for (int vez = 0; vez < 2; ++vez) {
        geral->expect(ui::MsgKind::Warning, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
        geral->expect(ui::MsgKind::Error, QStringLiteral("Codigo 99999999 não incluido\rFavor Verificar"));
    }
    janela->form()->SelecionaKit->click();
    geral->verifyDone();
    // The reference once; the insurer's and the general codes twice; nothing of insurer 11.
    EXPECT_EQ(itens(numero), (QStringList{"40805026x1", "40301010x3", "40301010x3", "40805026x1", "40805026x1"}));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = %1 AND STATUS = 0 AND DESATIVAR = '0' "
                                          "AND PROCEDIMENTO IS NOT NULL")
                               .arg(numero))
                  .toInt(),
              5);
    EXPECT_EQ(janela->Solicitacao2->state(), db::State::Browse);
    EXPECT_EQ(janela->Solicitacao2->recordCount(), 5);
    EXPECT_EQ(s(janela->Solicitacao2->fieldByName("A_NOME")->asString().trimmed()), "RX TORAX");

    // The optional reference taken; a request without insurer takes no kit.
    geral->allowAny(ui::Answer::Yes);
    // Zero kits still bring the references, since these do not depend on the count. With the
    // question answered yes there are two of them, the fixed and the optional one, so the 5 items
    // become 7.
    janela->escolheKit = [] { return TSolicitaInter::KitEscolhido{7, 0}; };
    janela->SelecionaKitClick();
    EXPECT_EQ(itens(numero).size(), 7);
    // The old script is destroyed before the new one is built; a plain assignment would build the
    // new one while the old was still there. The new one also ends the allowAny() above, so the
    // next message is checked strictly again.
    geral.reset();
    geral = std::make_unique<ScriptedMessages>();
    cab()->edit();
    cab()->fieldByName("CONVENIO")->clear();
    // Stays false if the insurer is checked before the kit is asked for, so the user does not
    // choose a kit that could not be used.
    bool pediu = false;
    janela->escolheKit = [&pediu] {
        pediu = true;
        return TSolicitaInter::KitEscolhido{7, 1};
    };
    geral->expect(ui::MsgKind::Error, QStringLiteral("Favor Adicionar primeiro o Convênio"));
    janela->SelecionaKitClick();
    geral->verifyDone();
    EXPECT_FALSE(pediu);
}

TEST_F(SolicitaInterKits, AMaterialKitStopsAtTheFirstRefusedMaterialKeepingThoseBefore)
{
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (2, 7, 502, 1)");
    const int numero = gravaInternacaoNoOpme();
    janela->escolheKit = [] { return TSolicitaInter::KitEscolhido{7, 2}; };
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não deve ser cobrado!\rGAZE"));
    // Unlike the procedure kit, a refused material ends the launch with Abort. Materials are run
    // through kit by kit: 501 is stored, 502 stops the first kit, and the second never begins, so
    // a single 501 remains.
    EXPECT_THROW(janela->SelecionaKitMMClick(), db::Abort);
    geral->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT LIST(CODIGOMM) FROM SOLICITAGUIAMM WHERE SOLICITAGUIA = %1").arg(numero)).toString(),
              QStringLiteral("501"));
    EXPECT_EQ(janela->SolicitaguiaMM->state(), db::State::Browse);
    EXPECT_EQ(janela->SolicitaguiaMM->recordCount(), 1);
}

// The button opens the lookup's "Kits" mode with its launch panel, dated the
// attendance's day; the kit count typed there is the number of kits.
TEST_F(SolicitaInterKits, TheMaterialKitButtonTakesTheKitAndCountFromTheLookup)
{
    const int numero = gravaInternacaoNoOpme();
    Ui::TSolicitaInter* u = janela->form();
    TConsulta kits;
    // Makes this local lookup the one the window uses. It has to be unset before the end of the
    // test, or the registered pointer would outlive the object.
    setConsulta(&kits);
    QString data;
    bool visto = false;
    // Installed before the click, because the click opens a modal window and does not return until
    // that is closed. The flag visto shows afterwards that the handler really ran.
    tav::test::quandoModal<TConsulta>(visto, [&data](TConsulta* k) {
        data = k->meLanca->text();
        ASSERT_TRUE(k->DataSource->dataSet()->locate(QStringLiteral("PACOTE"), {7}));
        k->edKit->setValue(2);
        k->BitBtn1->click();
    });
    ASSERT_TRUE(u->SelecionaKitMM->isVisibleTo(janela.get()));
    u->SelecionaKitMM->click();
    setConsulta(nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(data), s(dia.toString(QStringLiteral("dd/MM/yyyy"))));
    // The launch panel is hidden again when the lookup closes, so the next use of the same lookup
    // object does not start with it.
    EXPECT_TRUE(kits.pnLanca->isHidden());
    // The count typed as 2 gives two lines of quantity 1, in the same way as procedure kits.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIAMM WHERE SOLICITAGUIA = %1 AND CODIGOMM = 501 AND QUANTIDADE = 1")
                               .arg(numero))
                  .toInt(),
              2);
}

// Each kind of request is written with a procedure (an admission with a
// material too), saved, and read again by its number in a new window.
TEST_F(SolicitaInterTest, EachKindIsSavedWithItsItemsAndReadAgainByItsNumber)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO) VALUES (80, '40805026', 'RX TORAX', 'R', 1, 10, 'S')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (501, 'PROTESE DE JOELHO', '00000000')");
    parametro(QStringLiteral("Opmeautosempreco"), QStringLiteral("S"));
    // The types for kinds 2 and 5 are empty here because these kinds keep what the request has,
    // and a new request has none.
    const struct {
        const char* tipo;
        const char* atend;  // "Atend." the kind gives a new request
        bool internacao;
    } casos[] = {{"1", "07", true}, {"2", "", true}, {"3", "05", false}, {"4", "03", false}, {"5", "", false}};
    QList<int> numeros;
    for (const auto& c : casos) {
        janela = std::make_unique<TSolicitaInter>();
        janela->form()->w_Copiar->setPlainText(QStringLiteral("Queixas:tosse"));
        janela->Abre();
        Ui::TSolicitaInter* u = janela->form();
        // From the second round on, the attendance already has requests, so Abre() lists them and
        // a new one has to be asked for with Incluir.
        if (cab()->state() == db::State::Browse) u->Incluir->click();
        ASSERT_EQ(cab()->state(), db::State::Insert) << c.tipo;
        escolhe(u->w_TIPOGUIA, c.tipo);
        if (c.internacao) {
            escolhe(u->w_TIPOINTERNACAO, "2");
            escolhe(u->w_SUBTIPO, "U");
            // isHidden() is used because this window is never shown: isVisible() would be false
            // whatever the field's own state.
            EXPECT_FALSE(u->w_TIPOURGENCIA->isHidden()) << c.tipo;
            escolhe(u->w_TIPOURGENCIA, "X");
            cab()->fieldByName("DIARIAS")->setValue(3);
        }
        // The request is saved before its items, so that they are added to a request that already
        // has its final number.
        janela->ConfirmarClick();
        ASSERT_EQ(cab()->state(), db::State::Browse) << c.tipo;
        const int numero = cab()->fieldByName("NUMERO")->asInteger();
        numeros << numero;
        janela->Solicitacao2->append();
        janela->Solicitacao2->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40805026"));
        janela->Solicitacao2->post();
        if (QLatin1String(c.tipo) == QLatin1String("1")) {
            u->PageControl1->setCurrentWidget(u->TabOPME);
            janela->SolicitaguiaMM->append();
            janela->SolicitaguiaMM->fieldByName("CODIGOMM")->setValue(501);
            janela->SolicitaguiaMM->post();
        }
    }
    ASSERT_EQ(numeros, (QList<int>{41, 42, 43, 44, 45}));
    for (int i = 0; i < 5; ++i) {
        const auto& c = casos[i];
        janela = std::make_unique<TSolicitaInter>();
        // Set before Abre(), it makes the window open that one request; without it the five
        // requests of the attendance would be listed and the count below would fail.
        janela->Solicita = numeros[i];
        janela->Abre();
        Ui::TSolicitaInter* u = janela->form();
        ASSERT_EQ(cab()->recordCount(), 1) << c.tipo;
        EXPECT_EQ(s(campo("TIPOGUIA")), c.tipo);
        EXPECT_EQ(s(campo("TPQUELVARD")), c.atend) << c.tipo;
        EXPECT_EQ(s(campo("A_NOME")), "MARIA") << c.tipo;
        EXPECT_EQ(s(campo("HISTORICO")), "Queixas:tosse") << c.tipo;
        EXPECT_EQ(s(campo("SUBTIPO")), c.internacao ? "U" : "") << c.tipo;
        EXPECT_EQ(s(campo("TIPOURGENCIA")), c.internacao ? "X" : "") << c.tipo;
        EXPECT_EQ(s(campo("DIARIAS")), c.internacao ? "3" : "") << c.tipo;
        // Only the first case, kind 1, shows the page. Kind 2 is an admission as well and still
        // hides it.
        EXPECT_EQ(u->PageControl1->isTabVisible(u->PageControl1->indexOf(u->TabOPME)), i == 0) << c.tipo;
        ASSERT_EQ(janela->Solicitacao2->recordCount(), 1) << c.tipo;
        EXPECT_EQ(s(janela->Solicitacao2->fieldByName("PROCEDIMENTO")->asString()), "RX TORAX");
        if (i == 0) {
            u->PageControl1->setCurrentWidget(u->TabOPME);
            ASSERT_EQ(janela->SolicitaguiaMM->recordCount(), 1);
            EXPECT_EQ(s(janela->SolicitaguiaMM->fieldByName("A_NOME")->asString()), "PROTESE DE JOELHO");
        }
    }
}

// While the attendance takes the requester's data, another workstation
// does not see the request yet: both are stored by the one commit.
TEST_F(SolicitaInterTest, TheRequestAndTheAttendancesRequesterDataAreStoredByOneCommit)
{
    janela->Abre();
    // Starts at -1 so that a hook that never ran is not taken for the expected 0.
    int vistasNoMeio = -1;
    // Runs while the save is writing the attendance. The count reads as another station would, so
    // 0 means that the request, though already written, is not yet committed.
    db::chain(DadosAtendimento()->CPS1->beforePost,
              [this, &vistasNoMeio](db::DataSet&) { vistasNoMeio = valorGravado("SELECT COUNT(*) FROM SOLICITAGUIA").toInt(); });
    janela->ConfirmarClick();
    EXPECT_EQ(vistasNoMeio, 0);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM SOLICITAGUIA").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT SOLCREMEB FROM CPS1 WHERE CODIGOCPS = 1").toString()), "1234");
}

// Another workstation is changing the attendance: the request is stored all
// the same, the refusal told after it, and the attendance keeps its data.
TEST_F(SolicitaInterTest, AnAttendanceHeldByAnotherStationRefusesTheRequesterDataButTheRequestIsStored)
{
    db::Database outra;
    ligaOutraEstacao(outra);
    db::Transaction tr(&outra);
    db::Query trava(&outra, &tr);
    // Writes the value the row already has; what matters is the open transaction, which holds the
    // row of the attendance against the window's update.
    trava.setSql(QStringLiteral("UPDATE CPS1 SET A_CID = 'J180' WHERE CODIGOCPS = 1"));
    trava.execSQL();
    janela->Abre();
    geral->allowAny();
    // The save throws although the request itself gets stored: the exception concerns the
    // attendance. A caller cannot read it as "nothing was saved".
    EXPECT_ANY_THROW(janela->ConfirmarClick());
    tr.rollback();
    EXPECT_EQ(cab()->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM SOLICITAGUIA WHERE NUMERO = 41").toInt(), 1);
    EXPECT_TRUE(valorGravado("SELECT SOLCREMEB FROM CPS1 WHERE CODIGOCPS = 1").isNull());
    // The attendance's dataset must not stay in edit with values that were refused, or a later
    // save could write them.
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
}

// The request with pictures in the image bank.
class SolicitaInterCancela : public SolicitaInterTest {
protected:
    // Supplies an extra configuration line that points "imagens" to a newly made database file.
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    // Stores a picture under the given TIPO and commits at once, as the images have a transaction
    // of their own that the main database's commit does not cover.
    void imagem(const QString& tipo)
    {
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME) VALUES (GEN_ID(GEN_IMAGENS, 1), :TIPO, 'EXAME')"));
        q.setParam(QStringLiteral("TIPO"), tipo);
        q.execSQL();
        SGBD()->TransImagens->commit();
    }
    int imagens(const QString& tipo)
    {
        return valorGravadoEm(*SGBD()->Imagens, QStringLiteral("SELECT COUNT(*) FROM IMAGENS WHERE TIPO = '%1'").arg(tipo)).toInt();
    }
    int conta(const QString& sql, int numero) { return valorGravado(sql.arg(numero)).toInt(); }
};

// Cancelling a request takes its procedures, materials, the reports' link
// and the pictures with it, and nothing of another request.
TEST_F(SolicitaInterCancela, CancellingARequestLeavesNothingOfItBehind)
{
    const int numero = gravaNova();
    // Writes the same rows for the request and for 77, so that a delete with too wide a condition
    // would show in the rows of 77. Only the item and material rows are made; 77 gets no header.
    for (int dono : {numero, 77}) {
        executa("INSERT INTO SOLICITAGUIA2 (CODIGOCPS2, CODIGOAMB, PROCEDIMENTO, QUANTIDADE, STATUS) VALUES (:P0, '40805026', 'RX', 1, 0)",
                {dono});
        executa("INSERT INTO SOLICITAGUIAMM (SOLICITAGUIA, CODIGOMM, QUANTIDADE) VALUES (:P0, 501, 1)", {dono});
    }
    executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, SOLICITAINTER) VALUES (500, 1, :P0)", {numero});
    executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, SOLICITAINTER) VALUES (501, 1, 77)");
    const int meu = valorGravado(QStringLiteral("SELECT INDICE FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = %1").arg(numero)).toInt();
    const int outro = valorGravado("SELECT INDICE FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 77").toInt();
    // A picture is tied to the procedure line, not to the request: its key is "sola" followed by
    // the INDICE of the line. The keys must therefore be known before the lines are deleted.
    imagem(QStringLiteral("sola%1").arg(meu));
    imagem(QStringLiteral("sola%1").arg(outro));
    // The rows were written directly in the database, so the window is opened again before the
    // cancel.
    janela->Abre();

    geral->expect(ui::MsgKind::Warning, QStringLiteral("Confirma o cancelamento da Solicitação?"), ui::Answer::No);
    janela->BitBtn1Click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA WHERE NUMERO = %1"), numero), 1);
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Confirma o cancelamento da Solicitação?"), ui::Answer::Yes);
    janela->BitBtn1Click();
    geral->verifyDone();
    for (const char* sql : {"SELECT COUNT(*) FROM SOLICITAGUIA WHERE NUMERO = %1", "SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = %1",
                            "SELECT COUNT(*) FROM SOLICITAGUIAMM WHERE SOLICITAGUIA = %1",
                            "SELECT COUNT(*) FROM CPSLAUDO1 WHERE SOLICITAINTER = %1"}) {
        EXPECT_EQ(conta(QLatin1String(sql), numero), 0) << sql;
        // Only the header query contains "SOLICITAGUIA WHERE"; in the others the table name goes
        // on with 2 or MM, or is another table. Since 77 has no header, 0 is expected there and 1
        // in the rest.
        EXPECT_EQ(conta(QLatin1String(sql), 77), QLatin1String(sql).contains(QLatin1String("SOLICITAGUIA WHERE")) ? 0 : 1) << sql;
    }
    // toInt() gives 0 for a null as well, so the link may be either zeroed or emptied.
    EXPECT_EQ(valorGravado("SELECT SOLICITAINTER FROM CPSLAUDO1 WHERE CODIGOCPS = 500").toInt(), 0);
    EXPECT_EQ(imagens(QStringLiteral("sola%1").arg(meu)), 0);
    EXPECT_EQ(imagens(QStringLiteral("sola%1").arg(outro)), 1);
    // The window goes on with what is left: a new request of the attendance.
    EXPECT_EQ(janela->Solicitacao2->recordCount(), 0);
}

// Another workstation holds the request's header: the cancel fails and
// its procedures and materials, deleted before the header, are back.
TEST_F(SolicitaInterCancela, ACancelThatFailsLeavesTheWholeRequest)
{
    const int numero = gravaNova();
    executa("INSERT INTO SOLICITAGUIA2 (CODIGOCPS2, CODIGOAMB, PROCEDIMENTO, QUANTIDADE, STATUS) VALUES (:P0, '40805026', 'RX', 1, 0)", {numero});
    executa("INSERT INTO SOLICITAGUIAMM (SOLICITAGUIA, CODIGOMM, QUANTIDADE) VALUES (:P0, 501, 1)", {numero});
    executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, SOLICITAINTER) VALUES (500, 1, :P0)", {numero});
    janela->Abre();
    db::Database outra;
    ligaOutraEstacao(outra);
    db::Transaction tr(&outra);
    db::Query trava(&outra, &tr);
    // The uncommitted change holds the header row. The cancel can delete the lines and fails only
    // when it reaches the header, which is the case where a partial delete would show.
    trava.setSql(QStringLiteral("UPDATE SOLICITAGUIA SET OPME = 'outra' WHERE NUMERO = :N"));
    trava.setParam(QStringLiteral("N"), numero);
    trava.execSQL();
    geral->allowAny(ui::Answer::Yes);
    EXPECT_ANY_THROW(janela->BitBtn1Click());
    tr.rollback();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA WHERE NUMERO = %1"), numero), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = %1"), numero), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIAMM WHERE SOLICITAGUIA = %1"), numero), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CPSLAUDO1 WHERE SOLICITAINTER = %1"), numero), 1);
    // The grid must show the line again too, not only the database, since the window goes on being
    // used after the failure.
    EXPECT_EQ(janela->Solicitacao2->recordCount(), 1);
}

// Two workstations on one request: the second save does not overwrite the
// history the first one stored meanwhile; its edit stays open to be checked.
TEST_F(SolicitaInterTest, AStaleWindowDoesNotOverwriteTheHistoryAnotherStationSaved)
{
    const int numero = gravaNova();
    // A second window plays the other workstation. Both load the request before either one saves,
    // so both start from the same stored history.
    auto outra = std::make_unique<TSolicitaInter>();
    outra->Solicita = numero;
    outra->Abre();
    janela->Solicita = numero;
    janela->Abre();
    cab()->edit();
    cab()->fieldByName("HISTORICO")->setValue(QStringLiteral("febre ha 3 dias"));
    outra->Solicitacao->edit();
    outra->Solicitacao->fieldByName("HISTORICO")->setValue(QStringLiteral("tosse seca"));
    outra->ConfirmarClick();
    // The row no longer matches what this window read, so the save is refused. The state stays
    // Edit and the typed text is not lost.
    EXPECT_THROW(janela->ConfirmarClick(), db::StaleRowError);
    EXPECT_EQ(cab()->state(), db::State::Edit);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT HISTORICO FROM SOLICITAGUIA WHERE NUMERO = %1").arg(numero)).toString()), "tosse seca");
    // Pressed again after the user has seen the other's text, it saves.
    janela->ConfirmarClick();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT HISTORICO FROM SOLICITAGUIA WHERE NUMERO = %1").arg(numero)).toString()),
              "febre ha 3 dias");
    outra.reset();
}

// A new request shows no procedures: those of the request shown before it
// come back with that request, not with the new one.
TEST_F(SolicitaInterTest, ANewRequestStartsWithItsOwnEmptyGrids)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO) VALUES (80, '40805026', 'RX TORAX', 'R', 1, 10, 'S')");
    const int primeira = gravaNova();
    janela->Solicitacao2->append();
    janela->Solicitacao2->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40805026"));
    janela->Solicitacao2->post();
    Ui::TSolicitaInter* u = janela->form();
    u->Incluir->click();
    ASSERT_EQ(cab()->state(), db::State::Insert);
    // Checked on the grid's model as well as on the dataset further down, because what matters
    // here is what the user sees before the new request is saved.
    EXPECT_EQ(u->GridProcedimentos->model()->rowCount(), 0);
    janela->ConfirmarClick();
    ASSERT_TRUE(janela->Solicitacao2->active());
    EXPECT_EQ(janela->Solicitacao2->recordCount(), 0);
    EXPECT_NE(cab()->fieldByName("NUMERO")->asInteger(), primeira);
    // Steps back to the request before, 41, whose procedure has to be loaded again from the
    // database.
    u->MenosUm->click();
    EXPECT_EQ(cab()->fieldByName("NUMERO")->asInteger(), primeira);
    ASSERT_EQ(janela->Solicitacao2->recordCount(), 1);
    EXPECT_EQ(s(janela->Solicitacao2->fieldByName("PROCEDIMENTO")->asString()), "RX TORAX");
}

// A procedure line still being typed is stored with the request when
// "Gravar" saves it, and before the window moves to another request.
TEST_F(SolicitaInterTest, ALineStillBeingTypedIsStoredWithTheRequestNotDropped)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, ATIVO) VALUES (80, '40805026', 'RX TORAX', 'R', 1, 10, 'S')");
    const int numero = gravaNova();
    // Counts what is stored, not what the window holds, so a line that is only typed does not
    // count.
    const auto itens = [this, numero] {
        return valorGravado(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = %1").arg(numero)).toInt();
    };
    // The line has a code but is not posted: saving the request has to post it as well, or it
    // would be lost when the datasets are refreshed.
    janela->Solicitacao2->append();
    janela->Solicitacao2->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40805026"));
    cab()->edit();
    cab()->fieldByName("OPME")->setValue(QStringLiteral("clipes de titanio"));
    janela->ConfirmarClick();
    EXPECT_EQ(itens(), 1);
    EXPECT_EQ(janela->Solicitacao2->recordCount(), 1);
    // A line left untouched goes; a typed one is kept when the window moves on.
    janela->Solicitacao2->append();
    janela->form()->Incluir->click();
    EXPECT_EQ(itens(), 1);
    geral->allowAny(ui::Answer::Yes);
    // Gives up the new request that Incluir started, answering yes to the question, so that the
    // window is back on a stored request for the last step.
    janela->NaoConfirmarClick();
    ASSERT_EQ(cab()->state(), db::State::Browse);
    janela->Solicitacao2->append();
    janela->Solicitacao2->fieldByName("CODIGOAMB")->setValue(QStringLiteral("40805026"));
    // The append above has a code, so moving away posts it and the stored count goes from 1 to 2.
    // The empty line before it left the count at 1.
    janela->form()->MenosUm->click();
    EXPECT_EQ(itens(), 2);
}

// Saving an admission request on its OPME page leaves the user there.
TEST_F(SolicitaInterTest, SavingOnTheOpmePageStaysOnIt)
{
    gravaInternacaoNoOpme();
    // An exam request of the attendance, before it in the list.
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOCPS, CODIGOPAC, CONVENIO, MEDRESP, A_CID, TIPOGUIA, HISTORICO) "
            "VALUES (20, 1, 1, 10, 1234, 'J180', '3', 'tosse')");
    Ui::TSolicitaInter* u = janela->form();
    cab()->edit();
    cab()->fieldByName("OPME")->setValue(QStringLiteral("clipes de titanio"));
    janela->ConfirmarClick();
    EXPECT_EQ(u->PageControl1->currentWidget(), u->TabOPME);
    EXPECT_EQ(s(valorGravado("SELECT OPME FROM SOLICITAGUIA WHERE NUMERO = 41").toString()), "clipes de titanio");
}

namespace {

// "Solicitação de Autorização Externa (Planserv)" on a request: the state
// insurer's material request of the request's patient, a new one with the
// request's insurer when he has none; the newest request (another
// patient's) is never written over, and a second press shows his own.
TEST_F(SolicitaInterTest, TheStateInsurerButtonMakesTheRequestPatientsOwnMaterialRequest)
{
    executa("UPDATE PACIENTE SET CONVENIO = 10 WHERE CODIGOPAC = 1");
    executa("INSERT INTO OPMEP (INDICE, CODIGOPAC, NOMEPAC, MATRICULA) VALUES (7, 900, 'JOSE', 'M900')");
    // The next record made gets 8, so 7 and 8 tell the existing request of patient 900 from the
    // new one.
    executa("SET GENERATOR GEN_OPMEP TO 7");
    gravaInternacaoNoOpme();
    ASSERT_EQ(cab()->state(), db::State::Browse) << s(geral->transcript());
    // The window has to be shown here, since the test requires the button to be visible and sends
    // it a real mouse click.
    janela->show();
    janela->form()->PageControl1->setCurrentWidget(janela->form()->TabOPME);
    QPushButton* botao = janela->form()->BotaoPlanservExterna;
    ASSERT_TRUE(botao->isVisible() && botao->isEnabled());
    QTest::mouseClick(botao, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(janela->OPMEPlanserv, nullptr);
    EXPECT_TRUE(janela->OPMEPlanserv->isVisible());
    EXPECT_EQ(janela->OPMEPlanserv->Registro->state(), db::State::Browse) << s(geral->transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPMEP").toInt(), 2);
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC FROM OPMEP WHERE INDICE = 7").toInt(), 900);
    EXPECT_EQ(s(valorGravado("SELECT NOMEPAC FROM OPMEP WHERE INDICE = 7").toString()), "JOSE");
    EXPECT_EQ(janela->OPMEPlanserv->chaveAtual(), 8);
    EXPECT_EQ(valorGravado("SELECT CODIGOPAC FROM OPMEP WHERE INDICE = 8").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT NOMEPAC FROM OPMEP WHERE INDICE = 8").toString()), "MARIA");
    // This table keeps the insurer's name as text, not the code 10 that the request carries.
    EXPECT_EQ(s(valorGravado("SELECT CONVENIO FROM OPMEP WHERE INDICE = 8").toString()), "PLANO SAUDE");
    // The patient now has a record of his own, so the second press finds 8 and adds nothing: the
    // count stays at 2.
    QTest::mouseClick(botao, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPMEP").toInt(), 2);
    EXPECT_EQ(janela->OPMEPlanserv->chaveAtual(), 8);
}

}  // namespace
