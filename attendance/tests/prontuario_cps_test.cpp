// The record of the attendance window: the print menu's record print and the
// record documents panel with the record folder.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "attendance/Cad_CPSProntuario.h"
#include "clinical_documents/RelatorioQZ.h"
#include "attendance/Cad_CPSProntuarioProf.h"
#include "attendance/PainelProntuario.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "data/DadosProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Drives the attendance window through its print menu and record documents panel, and checks what
// is previewed, written to the record folder or stored. SetUp opens the window on attendance 1 and
// hooks its preview, so every document shown through that hook lands in vistos as captured text,
// in the order shown. Tests put rows in by SQL, press the real buttons or menu actions, and
// compare vistos, files, stored values and the messages scripted in geral. Where a test changes
// the attendance row and the window must notice, it calls vaiPara(1) again before the next click.
class ProntuarioCps : public CadCpsJanelaFixture {
protected:
    QString outrosBancos() const override
    {
        return bancosEstoqueFinanceiro();
    }
    void SetUp() override
    {
        // The qualified call goes straight to AtendimentoFixture, bypassing whatever SetUp
        // CadCpsJanelaFixture has, so session, message script and window are prepared here, in
        // this order.
        AtendimentoFixture::SetUp();
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
        // The hook belongs to this window object, as does painel below. After janela.reset() and
        // abre(), painel dangles and the new window lacks this hook, so such a test must not use
        // botao, caixa or vistos without setting them up again.
        janela->mostraImpressao = [this](const report::Document& doc) { vistos.push_back(report::captureText(doc)); };
        painel = janela->findChild<TPainelProntuario*>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use painel
        // without checking it.
        ASSERT_NE(painel, nullptr);
    }
    // n serves as both the evolution number and the minute: evolucao(3, ...) is number 3 at 10:03
    // on dia. A higher n is therefore later, and n must stay within 0 to 59 for the time to be
    // valid.
    void evolucao(int n, const char* tipo, const char* texto)
    {
        executa("INSERT INTO EVOLUCAOENF (CODIGOCPS, EVOLUCAO, TIPO, DATAHORA, CONTEUDO) VALUES (1, :P0, :P1, :P2, :P3)",
                {n, QString::fromLatin1(tipo), QDateTime(dia, QTime(10, n)), QString::fromUtf8(texto)});
    }
    // Builds the whole chain an answer needs: group 901, question 907 inside it, and the answer
    // given for attendance 1. The ids are fixed, so a second call in one test would insert the
    // same rows again.
    void classificacao(const char* resposta)
    {
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM, ATIVO) VALUES (901, NULL, 'Risco', 1, 'S')");
        executa("INSERT INTO PRONTUARIO_PERGUNTA (ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO, PRONT_PERG_TIPO, PRONT_PERG_ATIVO, "
                "PRONT_PERG_ORDEM) VALUES (907, 901, 'Classificação', 'L', 'S', 1)");
        executa("INSERT INTO PRONTUARIO (ID_PRONT, PRONT_CPS, ID_PRONT_PERG, PRONT_RESPOSTA, USER1, DATA1) VALUES (1, 1, 907, :P0, 5, :P1)",
                {QString::fromUtf8(resposta), QDateTime(dia, QTime(9, 15))});
    }
    // Like the two lookups below, this gives null for a name that does not exist, and most callers
    // use the result at once, so a renamed widget shows up as a crash and not as a failed check.
    QPushButton* botao(const char* nome) const { return painel->findChild<QPushButton*>(QLatin1String(nome)); }
    QCheckBox* caixa(const char* nome) const { return painel->findChild<QCheckBox*>(QLatin1String(nome)); }
    QAction* item(const char* nome) const { return janela->PopAtendimento->findChild<QAction*>(QLatin1String(nome)); }

    std::vector<report::TextCapture> vistos;
    TPainelProntuario* painel = nullptr;
};

TEST_F(ProntuarioCps, RecordPrintPreviewsTheRiskSheetThenEachKindOfEvolution)
{
    ASSERT_NE(item("Pronturio1"), nullptr);
    ASSERT_NE(item("PronturioPravel1"), nullptr);
    // The upload to the digital-record service is never offered in the menu.
    EXPECT_FALSE(item("PronturioPravel1")->isVisible());

    // The kinds are mixed on purpose: "2" is medical, "1" nursing and "7" vital signs. The nursing
    // sheet must still come before the medical one, which proves the order goes by kind and not by
    // time or number.
    evolucao(1, "2", "Paciente lúcido");
    evolucao(2, "1", "Banho no leito");
    evolucao(3, "2", "Segue bem");
    evolucao(4, "7", "SINAIS VITAIS");
    // evolucao writes only the text, so the measured values and the author are added to row 4
    // afterwards.
    executa("UPDATE EVOLUCAOENF SET TEMPERATURA = 37.5, FC = 90, USER1 = 5 WHERE EVOLUCAO = 4");
    classificacao("Verde");
    item("Pronturio1")->trigger();
    // Four evolutions give three sheets, since the two medical ones do not get a preview each.
    // With the attendance sheet and the risk sheet in front, that makes five.
    ASSERT_EQ(vistos.size(), 5u);
    // First the professional's attendance sheet, previewed in the record.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Ficha_CPSMed2"))) << s(vistos[0].toString());
    EXPECT_GT(vistos[1].pageCount, 0);
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("Evolução de Enfermagem"))) << s(vistos[2].toString());
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("Banho no leito")));
    EXPECT_FALSE(vistos[2].contains(QStringLiteral("Paciente lúcido")));
    EXPECT_TRUE(vistos[3].contains(QStringLiteral("Evolução Médica")));
    EXPECT_TRUE(vistos[3].contains(QStringLiteral("Segue bem")));
    // Then the vital signs, on a sheet of their own (the author signs by picture, not by name).
    for (const char* texto : {"CONTROLE DOS DADOS VITAIS", "SINAIS VITAIS", "37.5", "90", "MARIA"})
        EXPECT_TRUE(vistos[4].contains(QString::fromUtf8(texto))) << texto << s(vistos[4].toString());
    // The flag must not stay raised once the record print is over.
    EXPECT_FALSE(janela->prontuariototal);
    // The panel's "SV" shows the same sheet.
    botao("BitBtn27")->click();
    ASSERT_EQ(vistos.size(), 6u);
    EXPECT_TRUE(vistos[5].contains(QStringLiteral("SINAIS VITAIS")));

    // A blank answer gives no risk sheet.
    executa("UPDATE PRONTUARIO SET PRONT_RESPOSTA = '  '");
    // The answer is now two spaces, not NULL, and must still count as unanswered: the result is a
    // document with no pages.
    EXPECT_EQ(prontuariocps::FichaRisco(1).pageCount(), 0);
}

// The record print ends with the attendance's first nursing assessment, front then back.
TEST_F(ProntuarioCps, RecordPrintEndsWithTheFirstNursingAssessment)
{
    // The later assessment is inserted first, so taking rows as they were inserted would print
    // REAVALIADA. Date and number both point to 9100 as the first, so the test does not tell which
    // of the two decides.
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, CONTEUDO, USER1) VALUES (9101, 1, '2024-05-02 10:00', 'REAVALIADA', 1)");
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, CONTEUDO, USER1) VALUES (9100, 1, '2024-05-01 08:00', 'ADMITIDA', 1)");
    item("Pronturio1")->trigger();
    ASSERT_FALSE(vistos.empty());
    // This refers into vistos and is valid only until the clear() further down.
    const report::TextCapture& ultima = vistos.back();
    EXPECT_TRUE(ultima.contains(QStringLiteral("Ficha_AvaliacaoEnf"))) << s(ultima.toString());
    EXPECT_TRUE(ultima.contains(QStringLiteral("Ficha_AvaliacaoEnf1")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("ADMITIDA")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("REAVALIADA")));
    // Without an assessment nothing more is shown.
    executa("DELETE FROM AVALIACAOENF");
    vistos.clear();
    item("Pronturio1")->trigger();
    // Other sheets are still previewed, so each one is searched instead of expecting vistos to be
    // empty.
    for (const report::TextCapture& v : vistos) EXPECT_FALSE(v.contains(QStringLiteral("Ficha_AvaliacaoEnf")));
}

// The ward's printed prescriptions: one preview each in the record print,
// one after the other in the record composite; one not printed stays out.
TEST_F(ProntuarioCps, RecordPrintAndCompositeCarryThePrintedPrescriptions)
{
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, IMPRESSO) VALUES (880, 1, '2026-03-10 09:00', 1, 'S')");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, IMPRESSO) VALUES (881, 1, '2026-03-11 09:00', 1, 'N')");
    executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO, DIETA) VALUES (880, 'Branda')");
    item("Pronturio1")->trigger();
    // One preview is the sheet that opens the record print, the other is prescription 880. With no
    // evolutions, risk answer or assessment entered, nothing else is due, and 881 must not add a
    // third.
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("Prescrição 880"))) << s(vistos[1].toString());
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("1 - Branda")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("xFicha_Prescricao")));
    // The composite is built directly from the window, without the panel, and yields a single
    // document, so both prescriptions are looked for in one text.
    const QString composto = report::captureText(prontuariocps::Composto(janela.get()).Documento()).toString();
    EXPECT_TRUE(composto.contains(QStringLiteral("Prescrição 880"))) << s(composto);
    EXPECT_FALSE(composto.contains(QStringLiteral("Prescrição 881")));
}

TEST_F(ProntuarioCps, AccountIsWrittenIntoTheRecordFolderAndReadBack)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    parametro(QStringLiteral("pasta_prontuario"), base.path());
    // isVisibleTo tells whether the button would show if the panel did, so the check holds even
    // while the panel's page is not in front.
    EXPECT_TRUE(botao("BitBtn14")->isVisibleTo(painel));
    EXPECT_TRUE(botao("BitBtn25")->isVisibleTo(painel));
    caixa("chkPDF")->setChecked(true);
    botao("BitBtn14")->click();
    // Only the base folder exists beforehand, so the click must also create prontuario_1.
    const QString arquivo = QDir(base.path()).filePath(QStringLiteral("prontuario_1/conta.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s(arquivo) << s(geral->transcript());
    EXPECT_TRUE(f.read(5) == "%PDF-");
    f.close();
    EXPECT_TRUE(vistos.empty());

    // A base folder that is not there: told, and nothing is written or shown.
    const QString sumida = base.filePath(QStringLiteral("nao-existe"));
    // Names and values are kept in two parallel lists, so the index found in one addresses the
    // other. The name must already be there, as parametro above sees to, because a missing one
    // gives -1, which is no valid index.
    const qsizetype i = cache.VetorConfig.indexOf(QStringLiteral("pasta_prontuario"));
    cache.VetorConfigVal[i] = sumida;
    geral->expect(ui::MsgKind::Error, QStringLiteral("A pasta não foi encontrada Impossivel continuar.\rpasta: ") + sumida);
    botao("BitBtn14")->click();
    geral->verifyDone();
    EXPECT_FALSE(QDir(sumida).exists());
    EXPECT_TRUE(vistos.empty());

    // Without "Gerar PDF" the account is previewed.
    caixa("chkPDF")->setChecked(false);
    // The setting still points to the missing folder and no second error is scripted: a plain
    // preview does not depend on the record folder.
    botao("BitBtn14")->click();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_GT(vistos[0].pageCount, 0);
}

TEST_F(ProntuarioCps, GeneralRecordCollectsTheTickedDocumentsAndMarksTheDefinitivePrint)
{
    QTemporaryDir base;
    parametro(QStringLiteral("pasta_prontuario"), base.path());
    // While collecting, "Gerar PDF" writes nothing.
    caixa("chkPDF")->setChecked(true);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Impressão definitiva?"), ui::Answer::Yes);
    botao("BitBtnRel")->click();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_GT(vistos[0].pageCount, 0);
    EXPECT_FALSE(QDir(base.path()).exists(QStringLiteral("prontuario_1/conta.pdf")));
    EXPECT_FALSE(janela->UnirRelatorio);
    // In SQL, joining with NULL gives NULL, so "1S" appears only if the Yes answer set both
    // columns: CONFERIDO to 1 and TRAVATUDO to S.
    EXPECT_EQ(valorGravado("SELECT CONFERIDO || TRAVATUDO FROM CPS1 WHERE CODIGOCPS = 1").toString(), QStringLiteral("1S"));

    // Marked: no question the next time; an unticked document stays out.
    caixa("CheckBox4")->setChecked(false);
    botao("BitBtnRel")->click();
    geral->verifyDone();
    // The count stays at 1 because, with CheckBox4 off, nothing is left to collect and no empty
    // preview is opened.
    ASSERT_EQ(vistos.size(), 1u);
}

TEST_F(ProntuarioCps, MovesOfThePhysicalRecordAreReadWhileTheirPageShows)
{
    auto* abas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl7"));
    ASSERT_NE(abas, nullptr);
    db::DataSet* mov = DadosProntuario()->CPSProntuario;
    // The data set is shared through DadosProntuario() and follows the page: open while page 1
    // shows, closed on leaving it.
    abas->setCurrentIndex(1);
    ASSERT_TRUE(mov->active());
    // The attendance number is not set here, yet the row is later found by CODIGOCPS = 1, so it
    // has to be filled in along the way.
    mov->append();
    mov->fieldByName(QStringLiteral("PORTADOR"))->setValue(QStringLiteral("JOAO ARQUIVO"));
    mov->fieldByName(QStringLiteral("STATUS"))->setValue(QStringLiteral("Pendente"));
    mov->post();
    abas->setCurrentIndex(0);
    EXPECT_FALSE(mov->active());
    EXPECT_EQ(valorGravado("SELECT PORTADOR FROM CPSPRONTUARIO WHERE CODIGOCPS = 1").toString(), QStringLiteral("JOAO ARQUIVO"));
}

TEST_F(ProntuarioCps, AuthorisationPrintsTheRequestOfTheAppointmentWithTheAskedSignature)
{
    // No request for the appointment: nothing.
    botao("BitBtn19")->click();
    EXPECT_TRUE(vistos.empty());

    // The request is reached through the appointment: MARCACAO 500 in CPS1 matches SOLICITAGUIA2,
    // whose CODIGOCPS2 77 is the NUMERO of the request.
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, DATA, HISTORICO) VALUES (77, 1, 10, '2026-03-10', 'Dor abdominal')");
    executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, MARCACAO) VALUES (1, 77, 500)");
    executa("UPDATE CPS1 SET MARCACAO = 500 WHERE CODIGOCPS = 1");
    vaiPara(1);
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // The signature question is expected with the record page in front, so its tab is made visible
    // before it is selected.
    paginas->setTabVisible(paginas->indexOf(janela->findChild<QWidget*>(QStringLiteral("TabProntuario"))), true);
    paginas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabProntuario")));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                  ui::Answer::No);
    botao("BitBtn19")->click();
    geral->verifyDone();
    // No declines only the signature; the request is still previewed.
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* texto : {"GUIA DE SOLICITAÇAO", "DE INTERNAÇÃO", "77", "MARIA", "Dor abdominal"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(texto))) << texto << s(vistos[0].toString());

    // "Ass. Digitali." clicked ticked: never asked; in the general record too.
    caixa("CheckBox25")->click();
    caixa("CheckBox25")->click();
    EXPECT_TRUE(janela->Assinatura);
    botao("BitBtn19")->click();
    EXPECT_EQ(vistos.size(), 2u);
    caixa("CheckBox13")->setChecked(true);
    // Already marked as definitive, the general record asks nothing, so no answer is scripted for
    // the click below.
    executa("UPDATE CPS1 SET CONFERIDO = '1' WHERE CODIGOCPS = 1");
    vaiPara(1);
    botao("BitBtnRel")->click();
    ASSERT_EQ(vistos.size(), 3u);
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("GUIA DE SOLICITAÇAO")));
    geral->verifyDone();
}

TEST_F(ProntuarioCps, UploadStaysHiddenWhereTheServiceIsSetAndReportsItsFailure)
{
    parametro(QStringLiteral("WEBSERVICEPD"), QStringLiteral("https://127.0.0.1:9/prontuario"));
    // The window is built anew so that its menu is set up with the service already configured.
    janela.reset();
    abre();
    vaiPara(1);
    ASSERT_FALSE(item("PronturioPravel1")->isVisible());
    // The company has no record token: told, nothing sent.
    geral->expect(ui::MsgKind::Error, QStringLiteral("Atenção ocorreu um na consulta - Pravel"));
    // The hidden item is triggered from code, so its handler runs although a user could not reach
    // it.
    item("PronturioPravel1")->trigger();
    geral->verifyDone();
    EXPECT_FALSE(janela->prontuariototal);
}

TEST_F(ProntuarioCps, ProfessionalRecordItemPreviewsTheSheetOrTheEmergencyUnitsOne)
{
    std::vector<report::TextCapture> impressos;
    // This is a different hook from the window's mostraImpressao. It holds a reference to the
    // local impressos, so it must be cleared before the test returns.
    receita::setMostrador([&impressos](const report::Document& doc, bool direto) {
        EXPECT_FALSE(direto);
        impressos.push_back(report::captureText(doc));
    });
    ASSERT_NE(item("N3PronturioMdico1"), nullptr);
    prontprofcps::N3PronturioMdico1Click(janela.get());
    setChaveInstalacao(QStringLiteral("ProntuarioProfissionalUPA"), true);
    prontprofcps::N3PronturioMdico1Click(janela.get());
    setChaveInstalacao(QStringLiteral("ProntuarioProfissionalUPA"), false);
    // Switch and hook are both undone before the ASSERT below, which would leave the test at once
    // on failure and skip any cleanup placed after it.
    receita::setMostrador({});
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("Ficha_CPSMed2"))) << s(impressos[0].toString());
    EXPECT_TRUE(impressos[0].toString().contains(QStringLiteral("MARIA"))) << s(impressos[0].toString());
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("Ficha_CPSMed_TUPAa"))) << s(impressos[1].toString());
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("CLASSIFICAÇÃO DE RISCO")));
    EXPECT_TRUE(vistos.empty());
}

}  // namespace
