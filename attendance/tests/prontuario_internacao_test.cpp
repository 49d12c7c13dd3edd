// The record documents panel's admission papers: the discharge summary
// ("Rel. Alta") and the guides of the admission and stay-extension requests
// ("Prorrogação"), shown, written into the record folder, printed and
// collected into the general record.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "attendance/Cad_CPSProntuarioInternacao.h"
#include "attendance/PainelProntuario.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/NomesControles.h"
#include "tests/support/ImagemTeste.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Separates the two ways out of the panel: vistos gets what the window shows and impressos what
// goes to the printer, both as captured text in output order. Files in the record folder are the
// third way and are checked on disk.
class ProntuarioInternacao : public CadCpsJanelaFixture {
protected:
    QString outrosBancos() const override { return bancosComImagens(); }
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // The council number serves twice: it is printed in the summary's "CRM: 5555 / MG" line,
        // and the extension test finds the requesting physician by it through SOLCREMEB.
        executa("UPDATE MEDICOS SET A_CREMEB = '5555', UFCREMEB = 'MG' WHERE A_MEDICOS = 1");
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
        janela->mostraImpressao = [this](const report::Document& doc) { vistos.push_back(report::captureText(doc)); };
        // The printer hook is set through a namespace function and not on the window, so it does
        // not go away with the window and TearDown has to clear it.
        prontuariointernacao::setImpressora([this](const report::Document& doc) { impressos.push_back(report::captureText(doc)); });
        // Points into the window's own child tree, so it is valid only while janela lives and must
        // not be deleted here. In this class the name hides the inherited painel().
        painel = janela->findChild<TPainelProntuario*>();
        ASSERT_NE(painel, nullptr);
    }
    void TearDown() override
    {
        // The hook captures this fixture. Left in place it would point to a destroyed object in
        // the next test, so it goes before the base tears down the rest.
        prontuariointernacao::setImpressora({});
        CadCpsJanelaFixture::TearDown();
    }
    QCheckBox* caixa(const char* nome) const { return painel->findChild<QCheckBox*>(QLatin1String(nome)); }
    // The physician's initials in the image bank, as a JPEG picture.
    void rubrica(int medico)
    {
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (:N, :T, 'RUBRICA', :I)"));
        // Number and type both follow from the physician: for physician 1 the row is 801 with type
        // "medicos1", so the initials of two physicians do not collide.
        q.setParam(QStringLiteral("N"), 800 + medico);
        q.setParam(QStringLiteral("T"), QStringLiteral("medicos") + QString::number(medico));
        q.setParam(QStringLiteral("I"), tav::test::imagemCodificada(120, 40));
        q.execSQL();
        SGBD()->TransImagens->commit();
    }
    void alta() { executa("INSERT INTO ALTA (CODIGOCPS, MOTIVO, DATA, HISTORICO, A_MEDICO) VALUES (1, '2', '2026-03-14 15:30', 'Sepse', 1)"); }
    void pedidos()
    {
        // The tests expect request 41, of type '0', as the admission guide and request 42, of type
        // '1', as the extension guide, in that order.
        for (const char* sql : {"INSERT INTO PRORROGACAO (NUMERO, CODIGOCPS, A_MEDICOS, DATA, TIPO, DIARIAS, DESCPROCEDIMENTO) "
                                "VALUES (41, 1, 1, '2026-03-11 10:00', '0', 3, 'Internação clínica')",
                                "INSERT INTO PRORROGACAO (NUMERO, CODIGOCPS, A_MEDICOS, DATA, TIPO, DIARIAS, DESCPROCEDIMENTO) "
                                "VALUES (42, 1, 1, '2026-03-13 10:00', '1', 4, 'Mais quatro diárias')"})
            executa(QString::fromLatin1(sql));
    }
    // The caller has to keep base alive until the files have been checked, because QTemporaryDir
    // deletes the folder when it is destroyed.
    void pastaProntuario(const QTemporaryDir& base)
    {
        parametro(QStringLiteral("pasta_prontuario"), base.path());
        caixa("chkPDF")->setChecked(true);
    }
    static bool pdf(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
    }
    std::vector<report::TextCapture> vistos, impressos;
    TPainelProntuario* painel = nullptr;
};

TEST_F(ProntuarioInternacao, DischargeSummaryWithTheInitialsAndThePatientsLineByTheSetting)
{
    // isVisibleTo asks whether the button would show if the panel did, so the check holds even
    // when the panel's tab is not the current one.
    ASSERT_TRUE(painel->findChild<QPushButton*>(QStringLiteral("BitBtn25"))->isVisibleTo(painel));
    ASSERT_TRUE(caixa("CheckBox20")->isVisibleTo(painel));
    // No summary: nothing, and no message.
    clicaPainel("BitBtn25");
    EXPECT_TRUE(vistos.empty());

    alta();
    clicaPainel("BitBtn25");
    ASSERT_EQ(vistos.size(), 1u);
    for (const char* texto : {"RELATÓRIO DE ÓBITO", "Sepse", "DR. TESTE CRM: 5555 / MG", "Paciente ou Responsável"})
        EXPECT_TRUE(vistos[0].contains(QString::fromUtf8(texto))) << texto << "\n" << s(vistos[0].toString());
    // Without the physician's initials in the bank there is no picture.
    EXPECT_FALSE(vistos[0].contains(QStringLiteral("[imagem]")));

    rubrica(1);
    // Two things change before the second click: the initials are now in the bank, so the picture
    // appears, and the setting "N" takes the patient's line away.
    parametro(QStringLiteral("assinapacalta"), QStringLiteral("N"));
    clicaPainel("BitBtn25");
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("[imagem]")));
    EXPECT_FALSE(vistos[1].contains(QStringLiteral("Paciente ou Responsável")));
    geral->verifyDone();

    // Into the record folder as alta.pdf, nothing shown.
    QTemporaryDir base;
    pastaProntuario(base);
    clicaPainel("BitBtn25");
    EXPECT_TRUE(pdf(QDir(base.path()).filePath(QStringLiteral("prontuario_1/alta.pdf"))));
    // The count is still 2 from the earlier clicks, so the file took the place of the display.
    EXPECT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
}

TEST_F(ProntuarioInternacao, EachStayExtensionRequestIsADocumentOfItsOwn)
{
    ASSERT_TRUE(painel->findChild<QPushButton*>(QStringLiteral("BitBtn20"))->isVisibleTo(painel));
    // None: a beep and no output.
    clicaPainel("BitBtn20");
    EXPECT_TRUE(vistos.empty());

    pedidos();
    // The requesting physician by the attendance's council number; off the record page the initials go without a question.
    executa("UPDATE CPS1 SET SOLCREMEB = '5555' WHERE CODIGOCPS = 1");
    // The UPDATE goes round the window, which has been on attendance 1 since SetUp, so the
    // attendance is visited again before the click.
    vaiPara(1);
    rubrica(1);
    clicaPainel("BitBtn20");
    // One click gives one document per request. That 42 is absent from the first document shows
    // the two are not merged.
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("41")) && vistos[0].contains(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO")))
        << s(vistos[0].toString());
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("42")) && vistos[1].contains(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO")))
        << s(vistos[1].toString());
    EXPECT_FALSE(vistos[0].contains(QStringLiteral("42")));
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("[imagem]")) && vistos[1].contains(QStringLiteral("[imagem]")));

    // On the record page the user is asked once.
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* pagina = janela->findChild<QWidget*>(QStringLiteral("TabProntuario"));
    // The page is made visible and then current. Being the current page is what brings up the
    // question: the click before this one scripted no message.
    paginas->setTabVisible(paginas->indexOf(pagina), true);
    paginas->setCurrentWidget(pagina);
    // One expected message covers both requests, and the answer No leaves the picture out of both
    // documents.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                  ui::Answer::No);
    clicaPainel("BitBtn20");
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_FALSE(vistos[2].contains(QStringLiteral("[imagem]")) || vistos[3].contains(QStringLiteral("[imagem]")));

    // "Enviar para Impressora" of the window prints them instead of showing them.
    auto* direto = qobject_cast<QCheckBox*>(
        ui::controlePorNome(janela.get(), QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    ASSERT_TRUE(direto);
    direto->setChecked(true);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                  ui::Answer::Yes);
    clicaPainel("BitBtn20");
    EXPECT_EQ(vistos.size(), 4u);
    ASSERT_EQ(impressos.size(), 2u);
    // The printed documents keep the order of the requests, with 42 second.
    EXPECT_TRUE(impressos[1].contains(QStringLiteral("42")));

    // Into the record folder, numbered from 1 in their order; the folder wins over the printer.
    QTemporaryDir base;
    // The printer box is still ticked, so both destinations are on at once. The unchanged counts,
    // 4 shown and 2 printed, prove that the folder takes precedence.
    pastaProntuario(base);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"),
                  ui::Answer::Yes);
    clicaPainel("BitBtn20");
    geral->verifyDone();
    EXPECT_TRUE(pdf(QDir(base.path()).filePath(QStringLiteral("prontuario_1/prorrogacao 1.pdf"))));
    EXPECT_TRUE(pdf(QDir(base.path()).filePath(QStringLiteral("prontuario_1/prorrogacao 2.pdf"))));
    // There are two requests, so a third file would mean one had been written twice.
    EXPECT_FALSE(QDir(base.path()).exists(QStringLiteral("prontuario_1/prorrogacao 3.pdf")));
    EXPECT_EQ(vistos.size(), 4u);
    EXPECT_EQ(impressos.size(), 2u);
}

TEST_F(ProntuarioInternacao, GeneralRecordTakesTheExtensionsBeforeTheDischargeSummaryAtItsEnd)
{
    // The summary is inserted before the requests, the reverse of the order expected in the
    // general record, so insertion order cannot make the test pass.
    alta();
    pedidos();
    QTemporaryDir base;
    pastaProntuario(base);
    // Only the ticked ones: the extensions are not ticked at first.
    EXPECT_FALSE(caixa("CheckBox14")->isChecked());
    EXPECT_TRUE(caixa("CheckBox20")->isChecked());
    // "chkPDF" is ticked during both collections, which is what makes the check for absent files
    // at the end worth having.
    report::TextCapture t = report::captureText(painel->Relatorios());
    EXPECT_FALSE(t.contains(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO")));
    ASSERT_FALSE(t.find(QStringLiteral("RELATÓRIO DE ÓBITO")).empty());

    caixa("CheckBox14")->setChecked(true);
    t = report::captureText(painel->Relatorios());
    const auto internacao = t.find(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO"));
    const auto prorrogacao = t.find(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO"));
    const auto obito = t.find(QStringLiteral("RELATÓRIO DE ÓBITO"));
    // Each guide title must occur exactly once, so the page comparisons below have a single page
    // to work with.
    ASSERT_EQ(internacao.size(), 1u);
    ASSERT_EQ(prorrogacao.size(), 1u);
    ASSERT_FALSE(obito.empty());
    // The account first, then the requests in their order, the summary last.
    EXPECT_GT(internacao[0].page, 1);
    // The extension guide starts on the very next page, so the admission guide fills one page
    // only.
    EXPECT_EQ(prorrogacao[0].page, internacao[0].page + 1);
    EXPECT_GT(obito[0].page, prorrogacao[0].page);
    // The title may occur on more than one page of the summary: the first occurrence must come
    // after the guides, the last on the final page of the record.
    EXPECT_EQ(obito.back().page, t.pageCount);
    // Collected, nothing goes into the folder nor is shown on its own.
    for (const char* arquivo : {"prontuario_1/alta.pdf", "prontuario_1/prorrogacao 1.pdf"})
        EXPECT_FALSE(QFile::exists(QDir(base.path()).filePath(QLatin1String(arquivo)))) << arquivo;
    EXPECT_TRUE(vistos.empty());
}

}  // namespace
