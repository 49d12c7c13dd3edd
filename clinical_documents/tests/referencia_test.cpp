/*
 * Drives the referral dialog TForm3 and its two-page document against a test database, from typed
 * fields to stored columns and printed text. The fixture prepares attendance 1 and opens it;
 * dialogo() then builds the dialog and diverts its print into impressoes, so no printer is
 * involved. The cases type into the fields, press the buttons and compare what CPSOBS holds with
 * what the pages show. One case skips the dialog and builds the document directly, and the last
 * one puts a second connection on the same row.
 */
#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xFicha_Referencia.h"
#include "clinical_documents/xTipoTransporteREG.h"
#include "platform/db/Database.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/Messages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Gives the cases attendance 1 with known texts and an observation row. The row matters: Grava()
// does not create one, as the case that deletes it shows.
class Referencia : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        // MATCHING makes this repeatable: an existing row 1 is reused rather than colliding on its
        // key, and its other columns are left alone.
        executa("UPDATE OR INSERT INTO CPSOBS (CODIGOCPS) VALUES (1) MATCHING (CODIGOCPS)");
        executa("UPDATE CPS1 SET DIAGNOSTICO = 'IAM', TRATAMENTO = 'AAS 300mg', ATENDIMENTO = 'Dor toracica ha 2 horas', "
                "EXAME = 'Consciente e orientado' WHERE CODIGOCPS = 1");
        // Comes after the updates so the attendance is opened with the texts just written.
        abreAtendimento(1);
    }

    // The dialog as its opener shows it, with the print caught.
    std::unique_ptr<TForm3> dialogo()
    {
        // The callback captures the fixture, so the dialog must not outlive the test body. The
        // document is copied into impressoes and stays readable after the click.
        auto f = std::make_unique<TForm3>();
        f->mostraImpressao = [this](const report::Document& doc) { impressoes.push_back({doc, false}); };
        // Called by hand because the dialog is never shown here; this is the step that loads the
        // fields from the row.
        f->FormActivate();
        return f;
    }

    // Page numbers start at 0 here but at 1 in pagina(): the second page is imagens(doc, 1) and
    // pagina(cap, 2).
    static int imagens(const report::Document& doc, int p)
    {
        int n = 0;
        for (const report::Element& e : doc.pages[p].elements) n += e.kind == report::ElementKind::Image;
        return n;
    }
    QString pagina(const report::TextCapture& cap, int p) const { return cap.texts(p).join(QLatin1Char('\n')); }
};

// The whole path at once: typed values are saved by the click, read back from the row and then
// looked for on the page that should carry them.
TEST_F(Referencia, TelaGravaOsDadosComAspasEImprimeAsDuasPaginasEmDuplex)
{
    // The exam's date and name come back on page one as "10/03/2026 - HEMOGRAMA COMPLETO".
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, PROCEDIMENTO, DATAUSER1) VALUES (GEN_ID(GEN_CPS6, 1), 1, "
            "'HEMOGRAMA COMPLETO', '2026-03-10 09:00')");
    assinatura(1);
    auto f = dialogo();
    f->campo(QStringLiteral("FPAS"))->setText(QStringLiteral("120"));
    // Typed with a decimal comma, stored as the number 72.5 and printed with a point as "PESO:
    // 72.5".
    f->campo(QStringLiteral("FPESO"))->setText(QStringLiteral("72,5"));
    f->campo(QStringLiteral("FDESTINOREGULACAO"))->setText(QStringLiteral("Hospital Regional"));
    f->e_FTRANSPORTE->setCurrentIndex(0);
    // The apostrophe would end the literal if the text were pasted into the statement. Reading it
    // back unchanged, with CPS1 still holding rows, shows it travels as data.
    f->MemoAntibioticos->setPlainText(QStringLiteral("Ceftriaxona 1g'; DELETE FROM CPS1; --"));
    f->MemoMedicamentos->setPlainText(QStringLiteral("Dipirona d'agua\nOmeprazol"));
    f->BitBtn1->click();

    EXPECT_EQ(valor("SELECT ANTIBIOTICOEMUSO FROM CPSOBS WHERE CODIGOCPS = 1").toString(),
              QStringLiteral("Ceftriaxona 1g'; DELETE FROM CPS1; --"));
    EXPECT_EQ(valor("SELECT MEDICAMENTOEMUSO FROM CPSOBS WHERE CODIGOCPS = 1").toString(),
              QStringLiteral("Dipirona d'agua\nOmeprazol"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS1").toInt() > 0, true);
    EXPECT_EQ(valor("SELECT FTRANSPORTE FROM CPSOBS WHERE CODIGOCPS = 1").toString(), QStringLiteral("1- Suporte Avançado"));
    EXPECT_DOUBLE_EQ(valor("SELECT FPESO FROM CPSOBS WHERE CODIGOCPS = 1").toDouble(), 72.5);

    // ASSERT rather than EXPECT, since the next line indexes the list; the page count below is
    // guarded for the same reason.
    ASSERT_EQ(impressoes.size(), 1u);
    const report::Document& doc = impressoes[0].doc;
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.duplex);
    const report::TextCapture cap = report::captureText(doc);
    const QString p1 = pagina(cap, 1), p2 = pagina(cap, 2);
    for (const char* t : {"Ficha de Referência", "PACIENTE", "  História da Admissão", "Dor toracica ha 2 horas",
                          "Consciente e orientado", "PAS: 120", "PESO: 72.5", "10/03/2026 - HEMOGRAMA COMPLETO",
                          "Ficha_Referencia"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(t))) << t << "\n" << s(p1);
    for (const char* t : {"CONTRA - REFERÊNCIA", "IAM", "AAS 300mg", "Dipirona d'agua", "1- Suporte Avançado",
                          "Hospital Regional", "DR. TESTE", "CRM: 5555 / MG", "Ficha_Referencia2"})
        EXPECT_TRUE(p2.contains(QString::fromUtf8(t))) << t << "\n" << s(p2);

    // Compared with page one rather than with a fixed number, so pictures common to both pages do
    // not matter: with one on the first page, the second must have two.
    EXPECT_EQ(imagens(doc, 1), imagens(doc, 0) + 1) << "a assinatura na página dois";

    // The picture of the job, for a look by eye when TAV_REFERENCIA_PDF names a file.
    const QByteArray pdf = qgetenv("TAV_REFERENCIA_PDF");
    if (!pdf.isEmpty()) {
        EXPECT_TRUE(report::exportPdf(doc, QString::fromLocal8Bit(pdf)));
    }
}

// BotaoImpressora neither stores nor prints, while BitBtn2 stores without printing; BitBtn1 in the
// case above does both.
TEST_F(Referencia, ImpressoraFechaSemGravarENovaAberturaDescartaODigitado)
{
    auto f = dialogo();
    f->campo(QStringLiteral("FPAS"))->setText(QStringLiteral("90"));
    f->MemoAntibioticos->setPlainText(QStringLiteral("Nada"));
    f->BotaoImpressora->click();
    EXPECT_TRUE(valor("SELECT FPAS FROM CPSOBS WHERE CODIGOCPS = 1").isNull());
    EXPECT_TRUE(impressoes.empty());
    // The same object is activated again. The row still has no FPAS, so the typed 90 must give way
    // to an empty field.
    f->FormActivate();
    EXPECT_TRUE(f->campo(QStringLiteral("FPAS"))->text().isEmpty());
    EXPECT_TRUE(f->MemoAntibioticos->toPlainText().isEmpty());

    f->campo(QStringLiteral("FPAS"))->setText(QStringLiteral("90"));
    f->BitBtn2->click();
    EXPECT_EQ(valor("SELECT FPAS FROM CPSOBS WHERE CODIGOCPS = 1").toString(), QStringLiteral("90"));
    EXPECT_TRUE(impressoes.empty());
}

// User 8 is created without a professional, and no exam is inserted. The labels must still print,
// but neither a doctor's name nor a signature.
TEST_F(Referencia, SemExamesNemProfissionalDoUsuarioAsSecoesSaemVaziasEOsRotulosFicam)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'RECEPCAO', 'RECEPÇÃO', 'S')");
    logaUsuario(8);
    TFichaReferencia p1;
    TFichaReferencia2 p2;
    // documento() fills the two page objects as well as returning the document, so p1.MemoExames
    // can be checked afterwards.
    const report::Document doc = referencia::documento(p1, p2);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(p1.MemoExames.isEmpty());
    const report::TextCapture cap = report::captureText(doc);
    const QString pag2 = pagina(cap, 2);
    EXPECT_TRUE(pag2.contains(QStringLiteral("Nome do Medico"))) << s(pag2);
    EXPECT_TRUE(pag2.contains(QStringLiteral("Cremeb/UF")));
    EXPECT_FALSE(pag2.contains(QStringLiteral("DR. TESTE")));
    EXPECT_EQ(imagens(doc, 1), imagens(doc, 0)) << "sem assinatura";
}

TEST_F(Referencia, AtendimentoSemLinhaDeObservacoesNaoGravaNada)
{
    // Deleted before the dialog opens, so the save finds no row to update; it must report false
    // and must not insert one.
    executa("DELETE FROM CPSOBS WHERE CODIGOCPS = 1");
    auto f = dialogo();
    f->campo(QStringLiteral("FPAS"))->setText(QStringLiteral("110"));
    EXPECT_FALSE(f->Grava());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSOBS WHERE CODIGOCPS = 1").toInt(), 0);
}

}  // namespace

// Two stations on the attendance's row: the dialog writes only what was
// changed in it, so another station's newer weight is never overwritten by
// the copy the dialog showed; changing the same column is refused, with
// the row shown as stored now and the typing kept.
TEST_F(Referencia, OutraEstacaoGravouOPesoDepoisDeAbertoODialogoNaoPerdeNada)
{
    // Both columns get a value first, so the dialog opens with a known copy (70 and 110) to
    // compare later changes against.
    executa("UPDATE CPSOBS SET FPESO = 70, FPAS = '110' WHERE CODIGOCPS = 1");
    auto f = dialogo();
    EXPECT_EQ(f->campo(QStringLiteral("FPESO"))->text(), QStringLiteral("70"));
    db::Database outra;
    ligaOutraEstacao(outra);
    outra.executeImmediate("UPDATE CPSOBS SET FPESO = 82.5 WHERE CODIGOCPS = 1");
    // Committed at once, so the change is visible to the dialog's connection and leaves no pending
    // lock on the row.
    outra.defaultTransaction()->commit();

    // Only the pressure changed here: the other station's weight stays.
    f->campo(QStringLiteral("FPAS"))->setText(QStringLiteral("130"));
    // Only FPAS differs from the copy loaded at opening, so only FPAS is written. The field then
    // shows 82.5, which means the save also refreshed the untouched columns.
    EXPECT_TRUE(f->Grava());
    EXPECT_EQ(valorGravado("SELECT FPAS FROM CPSOBS WHERE CODIGOCPS = 1").toString(), QStringLiteral("130"));
    EXPECT_DOUBLE_EQ(valorGravado("SELECT FPESO FROM CPSOBS WHERE CODIGOCPS = 1").toDouble(), 82.5);
    EXPECT_EQ(f->campo(QStringLiteral("FPESO"))->text(), QStringLiteral("82.5"));

    // Both change the weight: refused, nothing written, the typing kept.
    f->campo(QStringLiteral("FPESO"))->setText(QStringLiteral("75"));
    // FPESO clashes with the 75 typed above; FPAD was not touched in the dialog. The two columns
    // must be treated differently in the refusal.
    outra.executeImmediate("UPDATE CPSOBS SET FPESO = 90, FPAD = '80' WHERE CODIGOCPS = 1");
    outra.defaultTransaction()->commit();
    // Expected before the click because the warning is raised while the click is handled.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Este registro foi alterado em outra estação"));
    f->BitBtn2->click();
    mensagens->verifyDone();
    EXPECT_DOUBLE_EQ(valorGravado("SELECT FPESO FROM CPSOBS WHERE CODIGOCPS = 1").toDouble(), 90);
    // After the refusal the typed 75 stays, while the untouched FPAD takes the other station's 80.
    EXPECT_EQ(f->campo(QStringLiteral("FPESO"))->text(), QStringLiteral("75"));
    EXPECT_EQ(f->campo(QStringLiteral("FPAD"))->text(), QStringLiteral("80"));
    EXPECT_EQ(f->result(), 0) << "the dialog stays open";
    // Told, the user saves again: what they typed is what they meant.
    f->BitBtn2->click();
    // The second save passes because the refusal made the stored 90 the new basis for comparison;
    // nobody has changed it since, so 75 goes in.
    EXPECT_DOUBLE_EQ(valorGravado("SELECT FPESO FROM CPSOBS WHERE CODIGOCPS = 1").toDouble(), 75);
    // One string checks both columns: 80 from the other station and 130 from this dialog's first
    // save. A null in either would make the whole result null.
    EXPECT_EQ(valorGravado("SELECT FPAD || '/' || FPAS FROM CPSOBS WHERE CODIGOCPS = 1").toString(), QStringLiteral("80/130"));
}
