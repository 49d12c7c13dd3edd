// The internment cover of the attendance window: the internment page's
// button, the record documents panel's "Capa Inter." (PDF into the record
// folder, the general record) and what the cover asks and writes.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtCore/QStringList>
#include <vector>

#include "attendance/Cad_CPSCapaInter.h"
#include "attendance/PainelProntuario.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "prints/CamposImpressao.h"
#include "tests/support/Race.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The plan question is scripted for covers outside the public system, whose admissions get the
// question about printing the cover instead. Answering Yes is what leads to the note that
// controles() counts.
const QString capaInterNaoRegulamentado = QStringLiteral("O Plano do paciente é do tipo PLANO NÃO REGULAMENTADO?");
// Scripted only by the test that works from the internment page. The tests that first select
// TabProntuario leave it out, because there the panel's own choice stands in for the question.
const QString capaInterAssinaturaPergunta = QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?");

// Attendance 1 as an admission with specialty and CID; the physician's
// scanned signature in the image bank.
class CapaInter : public CadCpsJanelaFixture {
protected:
    // assinatura() writes through SGBD()->Imagens, so the fixture has to provide the image bank
    // along with its usual databases.
    QString outrosBancos() const override { return bancosComImagens(); }
    // The order matters: attendance 1 gets its specialty, CID and main procedure before abre() and
    // vaiPara(1), so the window loads a row that passes the cover's checks. A test that changes
    // the row later with executa() calls vaiPara(1) again for the window to see it.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE CPS1 SET CODIGOPLA = 3, ESPECIALIDADE = '10', A_CID = 'J18', PRINCIPAL = '31009166' WHERE CODIGOCPS = 1");
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
        // Documents reach the tests by two routes. What the window shows lands in vistos, and what
        // goes out through receita lands in impressos, but only when direto is true. Each is kept
        // as captured text, in which a picture appears as "[imagem]".
        janela->mostraImpressao = [this](const report::Document& doc) { vistos.push_back(report::captureText(doc)); };
        receita::setMostrador([this](const report::Document& doc, bool direto) {
            if (direto) impressos.push_back(report::captureText(doc));
        });
        painel = janela->findChild<TPainelProntuario*>();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // painel without checking it again.
        ASSERT_NE(painel, nullptr);
    }
    // The display function is set through a free function and its lambda holds this fixture's
    // pointer. Clearing it first keeps a later print from calling into a fixture that is gone.
    void TearDown() override
    {
        receita::setMostrador({});
        CadCpsJanelaFixture::TearDown();
    }
    // Stores a plain white 60 x 20 JPEG under number 1, type 'medicos1' and name 'ASSINATURA', the
    // row from which the cover takes the physician's signature. The picture's content does not
    // matter, since the captures only tell whether an image is there. Without this call a missing
    // "[imagem]" would prove nothing about the answer given.
    void assinatura()
    {
        QImage img(60, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        QByteArray bytes;
        QBuffer b(&bytes);
        // QImage::save needs a device open for writing; the buffer then fills bytes, which is
        // bound below as the image parameter.
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (1, 'medicos1', 'ASSINATURA', :IMAGEM)"));
        q.setParam(QStringLiteral("IMAGEM"), bytes);
        q.execSQL();
        // Committed here so that the signature can be read from other transactions too, not just
        // from the one that inserted it.
        SGBD()->TransImagens->commit();
    }
    QPushButton* botao(const char* nome) const { return painel->findChild<QPushButton*>(QLatin1String(nome)); }
    QCheckBox* caixa(const char* nome) const { return painel->findChild<QCheckBox*>(QLatin1String(nome)); }
    // Counts just the notes with this status for attendance 1, so other control rows of the
    // attendance do not disturb the expected 0 or 1.
    int controles() { return valorGravado("SELECT COUNT(*) FROM CPSCONTROLE WHERE CODIGOCPS = 1 AND STATUS = 'Plano não cobre'").toInt(); }

    // Both lists grow through a whole test unless it clears them, so the sizes expected later in a
    // test are running totals.
    std::vector<report::TextCapture> vistos, impressos;
    TPainelProntuario* painel = nullptr;
};

// Four clicks on one attendance, each building on what the former left. The note goes 1, 1, 1 and,
// after the DELETE, 0; vistos stays at 1 once direct printing is on, while impressos goes 1, 2 and
// stays at 2.
TEST_F(CapaInter, InternmentPageButtonNotesANonRegulatedPlanAndAsksForTheSignature)
{
    assinatura();
    auto* botao6 = c<QPushButton>("BitBtn6");
    ASSERT_NE(botao6, nullptr);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TelaInternamento"));
    // Away from the record page the signature is asked for.
    geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::Yes);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Favor imprimir o termo de PLANO NÃO REGULAMENTADO e solicitar a assinatura do paciente"));
    geral->expect(ui::MsgKind::Information, capaInterAssinaturaPergunta, ui::Answer::Yes);
    // Clicking answers the scripted messages in turn; verifyDone() then checks that none of the
    // expected ones is left over.
    botao6->click();
    geral->verifyDone();
    EXPECT_EQ(controles(), 1);
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* t : {"FICHA DE INTERNAMENTO", "PLANO NÃO REGULAMENTADO", "31009166", "[imagem]"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());

    // "Direto p/ Impressora" prints; a plan that is regulated leaves no note; the signature declined.
    c<QCheckBox>("CheckBox5")->setChecked(true);
    geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::No);
    geral->expect(ui::MsgKind::Information, capaInterAssinaturaPergunta, ui::Answer::No);
    botao6->click();
    geral->verifyDone();
    // This is still the note of the first click. Answering No adds none, and it does not take the
    // earlier one away either.
    EXPECT_EQ(controles(), 1);
    EXPECT_EQ(vistos.size(), 1u);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_FALSE(impressos[0].contains(QStringLiteral("PLANO NÃO REGULAMENTADO")));
    EXPECT_FALSE(impressos[0].contains(QStringLiteral("[imagem]")));

    // Declared non-regulated again: the cover says so, the note stays one.
    geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::Yes);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Favor imprimir o termo"));
    geral->expect(ui::MsgKind::Information, capaInterAssinaturaPergunta, ui::Answer::No);
    botao6->click();
    geral->verifyDone();
    // The note is written once per attendance: the second Yes finds the first one and leaves the
    // count at 1, though the printed cover carries the plan's text again.
    EXPECT_EQ(controles(), 1);
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("PLANO NÃO REGULAMENTADO")));

    // Without the CID: refused before anything is written.
    executa("DELETE FROM CPSCONTROLE");
    executa("UPDATE CPS1 SET A_CID = NULL WHERE CODIGOCPS = 1");
    vaiPara(1);
    // Yes is the answer that would write a note, so the count of 0 below shows that the CID check
    // comes before the writing. The message about the consent term is not scripted either, as the
    // refusal comes ahead of it.
    geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::Yes);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Falta Preencher CID. Impossivel Imprimir!"));
    botao6->click();
    geral->verifyDone();
    EXPECT_EQ(controles(), 0);
    EXPECT_EQ(impressos.size(), 2u);
}

// Covers the panel's two ways to the cover: alone as a PDF in the record folder, then as one of
// the documents gathered by BitBtnRel. The second pass relies on the file of the first being
// removed, or the closing check that no file exists would fail.
TEST_F(CapaInter, PanelButtonWritesTheCoverIntoTheRecordFolderAndJoinsTheGeneralRecord)
{
    assinatura();
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // The record folder is pointed at a temporary directory, which is deleted with its PDF when
    // base goes out of scope.
    parametro(QStringLiteral("pasta_prontuario"), base.path());
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TabProntuario"));
    ASSERT_TRUE(botao("BitBtn18")->isVisibleTo(painel));
    ASSERT_TRUE(caixa("CheckBox12")->isVisibleTo(painel));
    caixa("chkPDF")->setChecked(true);
    // On the record page "Ass. Digitali." decides: not clicked, no question and no signature.
    geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::No);
    botao("BitBtn18")->click();
    geral->verifyDone();
    QFile f(QDir(base.path()).filePath(QStringLiteral("prontuario_1/capainternamento.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s(geral->transcript());
    // "%PDF-" opens a PDF file, so these five bytes tell a real document from an empty or wrongly
    // typed file.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // With chkPDF ticked the cover goes to the file alone, and the window's PDF path has to be
    // empty again once the export is over.
    EXPECT_TRUE(vistos.empty());
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());

    // Ticked for the general record: collected (with the signature), nothing written meanwhile.
    ASSERT_TRUE(QFile::remove(f.fileName()));
    // Unticks the other documents so that the general record holds the cover and the counts below
    // stay exact. The null test lets a box be absent from the panel.
    for (const char* outra : {"CheckBox4", "CheckBox28", "CheckBox22", "CheckBox21", "CheckBox8", "CheckBox20"})
        if (QCheckBox* x = caixa(outra)) x->setChecked(false);
    caixa("CheckBox12")->setChecked(true);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Impressão definitiva?"), ui::Answer::No);
    geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::No);
    botao("BitBtnRel")->click();
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    // The cover once in the general record, never printed on its own.
    EXPECT_EQ(vistos[0].find(QStringLiteral("FICHA DE INTERNAMENTO")).size(), 1u) << s(vistos[0].toString());
    // No signature question is scripted in this pass, so the image has to come in without one.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("[imagem]")));
    EXPECT_TRUE(impressos.empty());
    EXPECT_FALSE(QFile::exists(f.fileName()));
}

// Runs one action under changing answers and parameters. The documents shown add up as 1, 3, 5, 6
// and then stay at 6 through two refusals, with the covers among them going 0, 1, 2. A new step in
// the middle shifts the totals after it.
TEST_F(CapaInter, PublicSystemAsksForTheCoverAndPrintsItsAdmissionRequest)
{
    // FROMCONVENIO = 10 is what puts the attendance on the public system's path;
    // ARefusedCheckWritesNothing sets it to 1 to get the other path back.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET SOLCREMEB = '5555' WHERE CODIGOCPS = 1");
    vaiPara(1);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TabProntuario"));
    const QString pergunta = QStringLiteral("Você gostaria gostaria de imprimir a capa de internamento?");
    // Counts documents that contain the cover's title, not occurrences of it, so a cover showing
    // its title twice would still count as one.
    const auto capas = [this] {
        int n = 0;
        for (const report::TextCapture& v : vistos) n += v.contains(QStringLiteral("FICHA DE INTERNAMENTO")) ? 1 : 0;
        return n;
    };
    // No cover: the admission request alone, and no plan question for the public system.
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::No);
    capainter::BitBtn6Click(janela.get());
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(capas(), 0);
    EXPECT_EQ(controles(), 0);
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
    capainter::BitBtn6Click(janela.get());
    geral->verifyDone();
    // Yes brings the cover and the admission request together: 1 + 2 = 3.
    EXPECT_EQ(vistos.size(), 3u);
    EXPECT_EQ(capas(), 1);
    // With this key on, the cover comes out even when the answer is No, so the total goes from 3
    // to 5 and the covers from 1 to 2. The key is switched off right after the click, so that the
    // next step is back to the request alone.
    setChaveInstalacao(QStringLiteral("CapaInternacaoSUSSempre"), true);
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::No);
    capainter::BitBtn6Click(janela.get());
    setChaveInstalacao(QStringLiteral("CapaInternacaoSUSSempre"), false);
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 5u);
    EXPECT_EQ(capas(), 2);
    // The other model asks for its two choices.
    parametro(QStringLiteral("CodigoProcSolAIH"), QStringLiteral("S"));
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::No);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Exibir Procedimento Solicitado"), ui::Answer::Yes);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Preencher Datas/Horas"), ui::Answer::No);
    capainter::BitBtn6Click(janela.get());
    geral->verifyDone();
    // The answer is No and the key is off, so just the request is added: 5 + 1 = 6.
    EXPECT_EQ(vistos.size(), 6u);
    // Without the requester's council number the request is refused.
    executa("UPDATE CPS1 SET SOLCREMEB = NULL WHERE CODIGOCPS = 1");
    vaiPara(1);
    c<QWidget>("GroupBox1")->setVisible(true);
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::No);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem o CRM do Solicitante"));
    capainter::BitBtn6Click(janela.get());
    geral->verifyDone();
    EXPECT_EQ(vistos.size(), 6u);
    // The cover needs the specialty as well; a refusal ends the whole action.
    executa("UPDATE CPS1 SET ESPECIALIDADE = NULL, SOLCREMEB = '5555' WHERE CODIGOCPS = 1");
    vaiPara(1);
    geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
    capainter::BitBtn6Click(janela.get());
    geral->verifyDone();
    // SOLCREMEB is filled again, so the request could have been printed by itself. The total
    // staying at 6 shows that it is held back together with the refused cover.
    EXPECT_EQ(vistos.size(), 6u);
}

// "Laudo AIH" of the attendance window: the state layout for any value of
// Modelo2LaudoAIH but "S" ("A" included), the form-window one for "S"; the
// procedure asked for shows the main procedure and the account's surgical
// acts of the main surgeon, each code laid out 99.99.99.999-9.
TEST_F(CapaInter, TheAttendancesAIHRequestFollowsTheParameter)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET GRUPOSUS = '04', PRINCIPAL = '07010012', AIH20 = 'Dor abdominal', CID1 = 'K359' WHERE CODIGOCPS = 1");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO) VALUES (9201, '07010012', '04', 'APENDICECTOMIA', 'C')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO) VALUES (9202, '07010020', '04', 'DRENAGEM DE ABSCESSO', 'C')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO) VALUES (9203, '07010039', '04', 'CURATIVO', 'B')");
    // Of the three acts, 9901 is the one that qualifies: type 'C' with degree '00'. Act 9902
    // repeats its procedure with degree '01', and 9903 has degree '00' but is a service of type
    // 'B'.
    for (const char* v : {"(9901, 1, 9202, '07010020', '04', '00')", "(9902, 1, 9202, '07010020', '04', '01')", "(9903, 1, 9203, '07010039', '04', '00')"})
        executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, GRAUPARTICIPACAO) VALUES %1").arg(QLatin1String(v)));
    vaiPara(1);
    const struct {
        const char* modelo;
        const char* forma;
    } casos[] = {{"", "Ficha_InterSUSpe"}, {"A", "Ficha_InterSUSpe"}, {"S", "LaudoAIH"}};
    // Each layout is recognised by its form name in the captured text. The list is cleared every
    // round, so index 0 is the document of the current value.
    for (const auto& k : casos) {
        parametro(QStringLiteral("Modelo2LaudoAIH"), QLatin1String(k.modelo));
        vistos.clear();
        capainter::LaudoAIH1Click(janela.get());
        ASSERT_EQ(vistos.size(), 1u) << k.modelo;
        EXPECT_TRUE(vistos[0].contains(QLatin1String(k.forma))) << k.modelo << "\n" << s(vistos[0].toString());
    }
    // Back to the state layout, now with CodigoProcSolAIH set to "S". That parameter brings the
    // two questions below; the loop above ran without it and scripted none.
    parametro(QStringLiteral("Modelo2LaudoAIH"), QString());
    parametro(QStringLiteral("CodigoProcSolAIH"), QStringLiteral("S"));
    vistos.clear();
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Exibir Procedimento Solicitado?"), ui::Answer::Yes);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Preencher Datas/Horas?"), ui::Answer::Yes);
    capainter::LaudoAIH1Click(janela.get());
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    const report::TextCapture& t = vistos[0];
    EXPECT_TRUE(t.contains(QStringLiteral("04.07.01.001-2, 04.07.01.002-0"))) << s(t.toString());
    EXPECT_TRUE(t.contains(QStringLiteral("APENDICECTOMIA, DRENAGEM DE ABSCESSO"))) << s(t.toString());
    EXPECT_TRUE(t.contains(QStringLiteral("Dor abdominal")));
    EXPECT_TRUE(t.contains(QStringLiteral("K359")));
}

// With the cover of the consent (capainternacao "1") the public system's
// admission prints the admission sheet with the consent and the
// responsible person's declaration in place of the request.
TEST_F(CapaInter, PublicSystemWithTheConsentCoverPrintsTheSecondAdmissionSheet)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET SOLCREMEB = '5555', RESPONSAVEL = 'CARLOS RESPONSAVEL' WHERE CODIGOCPS = 1");
    parametro(QStringLiteral("capainternacao"), QStringLiteral("1"));
    vaiPara(1);
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Você gostaria gostaria de imprimir a capa de internamento?"), ui::Answer::No);
    capainter::BitBtn6Click(janela.get());
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* t : {"Folha de Internamento", "AUTORIZAÇÃO DE OPERAÇÃO E TRATAMENTO", "Eu, CARLOS RESPONSAVEL", "Ficha_interSUSPac1"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(t))) << t << "\n" << s(vistos[0].toString());
}

// The bed periods by the ones the admission has: the admission is on
// 10/03/2026 at 08:00 in ward 900, bed 900, physician 1.
TEST_F(CapaInter, TheFirstBedPeriodStartsAtTheAdmission)
{
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (900, 'ALA NORTE', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (900, 900, 'LEITO 900', 'S')");
    executa("UPDATE CPS1 SET A_ALA = 900, A_LEITO = 900 WHERE CODIGOCPS = 1");
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TabProntuario"));
    const struct {
        const char* nome;
        // Each entry becomes one INSERT, so an empty list means an admission with no bed period.
        std::vector<const char*> periodos;   // INSERT values (DATA, HORA, DATAFIM, HORAFIM)
        const char* acrescido;               // the period added, "" for none
    } casos[] = {
        {"no period at all", {}, "2026-03-10 08:00:00 - | 900 900 1"},
        {"the first period a day later", {"'2026-03-11', '14:00', NULL, NULL"}, "2026-03-10 08:00:00 2026-03-11 14:00:00 | 900 900 1"},
        {"the first period on the admission day", {"'2026-03-10', '09:00', NULL, NULL"}, ""},
        {"two periods, the first a day later",
         {"'2026-03-11', '14:00', '2026-03-12', '10:00'", "'2026-03-12', '10:00', NULL, NULL"},
         "2026-03-10 08:00:00 2026-03-11 14:00:00 | 900 900 1"},
    };
    // Seeded periods are inserted with CODIGO 0, so filtering on CODIGO = 1 separates the period
    // added by the cover from those the case started with. Each row reads "start end | ward bed
    // physician". A null end date shows as "-" and a null end time as nothing, which gives
    // "2026-03-10 08:00:00 - | 900 900 1" for an open period.
    const auto acrescidos = [] {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DATA, HORA, DATAFIM, HORAFIM, A_ALA, LEITO, A_MEDICOS FROM INTER4 WHERE CODIGOINT = 1 AND CODIGO = 1"));
        q.open();
        QStringList l;
        for (; !q.eof(); q.next()) {
            const auto d = [&q](int i, const char* f) { return q.field(i)->isNull() ? QStringLiteral("-") : q.field(i)->asDateTime().toString(QLatin1String(f)); };
            l << d(0, "yyyy-MM-dd") + QLatin1Char(' ') + d(1, "HH:mm:ss") + QLatin1Char(' ') + d(2, "yyyy-MM-dd") +
                     (q.field(3)->isNull() ? QString() : QLatin1Char(' ') + d(3, "HH:mm:ss")) + QStringLiteral(" | ") + q.field(4)->asString() +
                     QLatin1Char(' ') + q.field(5)->asString() + QLatin1Char(' ') + q.field(6)->asString();
        }
        return l;
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The cases share attendance 1, so the periods of the former case, both seeded and added,
        // have to go first.
        executa("DELETE FROM INTER4");
        for (const char* p : caso.periodos)
            executa((QStringLiteral("INSERT INTO INTER4 (CODIGOINT, A_ALA, LEITO, CODIGO, DATA, HORA, DATAFIM, HORAFIM) VALUES (1, 900, 900, 0, ") +
                     QLatin1String(p) + QLatin1Char(')')).toUtf8().constData());
        vistos.clear();
        geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::No);
        capainter::BitBtn6Click(janela.get());
        geral->verifyDone();
        EXPECT_EQ(vistos.size(), 1u);
        // An empty string in the table stands for no added row, so it must become an empty list
        // and not a list with one empty text.
        const QStringList esperado = *caso.acrescido ? QStringList{QString::fromLatin1(caso.acrescido)} : QStringList{};
        EXPECT_EQ(acrescidos(), esperado) << s(acrescidos().join(QLatin1Char('\n')));
        // A second cover adds nothing: the periods now start at the admission.
        geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::No);
        capainter::BitBtn6Click(janela.get());
        geral->verifyDone();
        EXPECT_EQ(acrescidos(), esperado);
    }
}

// A check that refuses writes neither the note nor a bed period, and the
// header company is company 1 again.
TEST_F(CapaInter, ARefusedCheckWritesNothing)
{
    executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CIDADE) VALUES (2, 'CLINICA DO PLANO', 'FEIRA')");
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    const QString pergunta = QStringLiteral("Você gostaria gostaria de imprimir a capa de internamento?");
    const struct {
        const char* nome;
        const char* altera;
        bool sus;
        const char* recusa;
    } casos[] = {
        {"no specialty", "UPDATE CPS1 SET ESPECIALIDADE = NULL WHERE CODIGOCPS = 1", false, "Não é possivel a Impressão sem a Especialidade"},
        {"no CID", "UPDATE CPS1 SET A_CID = NULL WHERE CODIGOCPS = 1", false, "Falta Preencher CID. Impossivel Imprimir!"},
        {"public system without the requester's council number", "UPDATE CPS1 SET SOLCREMEB = NULL WHERE CODIGOCPS = 1", true,
         "Não é possivel a Impressão sem o CRM do Solicitante"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts from a row with all three fields filled and then empties one, so that
        // one check refuses at a time and nothing carries over from the case before.
        executa("UPDATE CPS1 SET ESPECIALIDADE = '10', A_CID = 'J18', SOLCREMEB = '5555' WHERE CODIGOCPS = 1");
        executa(caso.sus ? "UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10" : "UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");
        executa(caso.altera);
        vaiPara(1);
        c<QWidget>("GroupBox1")->setVisible(true);
        if (caso.sus)
            geral->expect(ui::MsgKind::Confirmation, pergunta, ui::Answer::Yes);
        else
            geral->expect(ui::MsgKind::Confirmation, capaInterNaoRegulamentado, ui::Answer::Yes);
        geral->expect(ui::MsgKind::Error, QString::fromUtf8(caso.recusa));
        capainter::BitBtn6Click(janela.get());
        geral->verifyDone();
        EXPECT_EQ(controles(), 0);
        // The attendance has no bed period here, so a cover that went through would have added
        // one, as in TheFirstBedPeriodStartsAtTheAdmission.
        EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 1").toInt(), 0);
        EXPECT_TRUE(vistos.empty());
        EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1");
    }
}

// Two stations printing one cover at once write one note and one bed period.
TEST(CapaInterCorrida, TwoStationsWriteOnce)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        // The seed rows are committed and the connection closed before the race starts, so the
        // stations can see attendance 97001 from their own connections.
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        d.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (97001, 'PACIENTE UM')"));
        d.executeImmediate(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_ALA, A_LEITO) "
                                          "VALUES (97001, 97001, 3, 1, '2026-03-10', '2026-03-10 08:00', 900, 900)"));
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    // The first function removes the note and the bed period, so that both stations have something
    // to write; the second is the work they do at once; the third checks what is left.
    tav::test::race(
        arquivo, 2, 100,
        [](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("DELETE FROM CPSCONTROLE WHERE CODIGOCPS = 97001"));
            q.execSQL();
            q.setSql(QStringLiteral("DELETE FROM INTER4 WHERE CODIGOINT = 97001"));
            q.execSQL();
        },
        [](tav::test::RaceTurn& t) {
            capainter::GravaCapa(t.db, t.tr, 97001, true, 51 + t.station);
            return QString();
        },
        [](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            // At least one winner, not exactly one: a station that comes second may also succeed
            // by finding the rows already there. The row counts below are the real test.
            EXPECT_GE(tav::test::raceWinners(o), 1);
            db::Query q(&r.db, &r.tr);
            // RDB$DATABASE is Firebird's one-row system table, so both counts come back as two
            // fields of a single row.
            q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM CPSCONTROLE WHERE CODIGOCPS = 97001 AND STATUS = 'Plano não cobre'), "
                                    "(SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 97001) FROM RDB$DATABASE"));
            q.open();
            EXPECT_EQ(q.field(0)->asInteger(), 1);
            EXPECT_EQ(q.field(1)->asInteger(), 1);
        });
}

}  // namespace

namespace {

// The composite SUS report: the change-of-procedure request of the
// attendance and its continuation as one job of two pages, each on the
// configured paper; built again, the same sheets read the attendance anew.
TEST_F(CapaInter, TheCompositeSUSReportChainsBothSheetsOnTheConfiguredPaper)
{
    // The attendance holds full ten-digit codes while SERVICOS keeps the group apart: '04' and
    // '07010012' match SOLICITADO1 '0407010012'. The names on the sheet show that the codes were
    // looked up.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO) VALUES (9201, '07010012', '04', 'APENDICECTOMIA', 'C')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, A_TIPO) VALUES (9202, '07010020', '04', 'DRENAGEM DE ABSCESSO', 'C')");
    executa("UPDATE CPS1 SET SOLICITADO1 = '0407010012', MUDANCACODIGO = '0407010020', CID1 = 'K35' WHERE CODIGOCPS = 1");
    vaiPara(1);
    ASSERT_TRUE(Arquivos::IniConfig);
    // The paper setting is shared configuration, so it is saved and put back as soon as the
    // document is built. No assertion stands between the two writes, so a failed check cannot
    // leave "CARTA" behind.
    const QString antes = Arquivos::IniConfig->readString(QStringLiteral("relatorios"), QStringLiteral("pagina"));
    Arquivos::IniConfig->writeString(QStringLiteral("relatorios"), QStringLiteral("pagina"), QStringLiteral("CARTA"));
    report::Document doc = capainter::RelatoriosSUS(janela.get());
    Arquivos::IniConfig->writeString(QStringLiteral("relatorios"), QStringLiteral("pagina"), antes);
    ASSERT_EQ(doc.pages.size(), 2u);
    for (const report::Page& p : doc.pages) {
        // Letter paper in millimetres, 8.5 x 11 inches: 215.9 x 279.4.
        EXPECT_NEAR(p.size.width(), 215.9, 0.1);
        EXPECT_NEAR(p.size.height(), 279.4, 0.1);
    }
    report::TextCapture t = report::captureText(doc);
    for (const char* x : {"LAUDO PARA SOLICITAÇÃO/AUTORIZAÇÃO DE MUDANÇA DE PROCEDIMENTO", "1/1", "APENDICECTOMIA", "DRENAGEM DE ABSCESSO", "K35",
                          "Ficha_InterSUSLaudo"})
        EXPECT_TRUE(t.texts(1).contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    for (const char* x : {"JUSTIFICATIVA DA SOLICITAÇÃO (Continuação)", "1/2", "Ficha_InterSUS"})
        EXPECT_TRUE(t.texts(2).contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    executa("UPDATE CPS1 SET MUDANCACODIGO = '0407010012' WHERE CODIGOCPS = 1");
    vaiPara(1);
    t = report::captureText(capainter::RelatoriosSUS(janela.get()));
    EXPECT_FALSE(t.texts(1).contains(QStringLiteral("DRENAGEM DE ABSCESSO"))) << s(t.toString());
    EXPECT_EQ(t.find(QStringLiteral("04.07.01.001-2")).size(), 2u);
}

}  // namespace
