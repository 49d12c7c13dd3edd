// The record documents panel's nursing and exam-report buttons: "Controle",
// "Evoluções" and "Laudo", their files in the record folder and their place
// in the general record.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <vector>

#include "attendance/PainelProntuario.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/ArquivosValores.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

// Collects what the nursing and exam-report buttons of the panel put out for attendance 1. With
// "chkPDF" clear, each document shown by the window lands in saidas in output order; with it
// ticked, the tests expect files under base/prontuario_1 and an unchanged saidas.
class PainelEnfLaudo : public CadCpsJanelaFixture {
protected:
    // The image bank has to be there because assinatura inserts into it through SGBD()->Imagens.
    QString outrosBancos() const override { return bancosComImagens(); }
    void SetUp() override
    {
        // Calls the grandparent's SetUp directly, so session, message script and window are
        // prepared by the lines below and not by CadCpsJanelaFixture.
        AtendimentoFixture::SetUp();
        sessao(1);
        geral = std::make_unique<tav::test::ScriptedMessages>();
        abre();
        vaiPara(1);
        // The document is copied into saidas, so it can still be read after the click that made it
        // has returned.
        janela->mostraImpressao = [this](const report::Document& doc) { saidas.push_back(doc); };
        base = QDir(pasta.path()).filePath(QStringLiteral("prontuarios"));
        // A fatal failure in SetUp keeps the test body from running, so no test works without the
        // folder.
        ASSERT_TRUE(QDir().mkpath(base));
        parametro(QStringLiteral("pasta_prontuario"), base);
    }
    void geraPdf(bool sim) { painel()->findChild<QCheckBox*>(QStringLiteral("chkPDF"))->setChecked(sim); }
    bool arquivo(const char* nome) const
    {
        // Only the first five bytes are compared: an empty file or one of another format counts as
        // missing, just as an absent one does.
        QFile f(QDir(base).filePath(QStringLiteral("prontuario_1/") + QString::fromUtf8(nome)));
        return f.open(QIODevice::ReadOnly) && f.read(5) == QByteArray("%PDF-");
    }
    // An index past the end gives an empty text instead of a crash. A "does not contain" check
    // would pass on it, so the tests assert the size of saidas first.
    QString texto(size_t i) const { return saidas.size() > i ? report::captureText(saidas[i]).toString() : QString(); }
    void evolucao(int numero, const char* tipo, int hora, const char* conteudo)
    {
        // The values bind in list order: numero to P0, tipo to P1, the full hour on dia to P2 and
        // conteudo to P3.
        executa("INSERT INTO EVOLUCAOENF (CODIGOCPS, EVOLUCAO, TIPO, DATAHORA, CONTEUDO) VALUES (1, :P0, :P1, :P2, :P3)",
                {numero, QString::fromLatin1(tipo), QDateTime(dia, QTime(hora, 0)), QString::fromUtf8(conteudo)});
    }
    void controle(const char* tipo, int hora, double valor)
    {
        executa("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR) VALUES (1, :P0, :P1, :P2)",
                {QDateTime(dia, QTime(hora, 0)), QString::fromLatin1(tipo), valor});
    }
    // Report 10 of the attendance with three exam lines, the second without text.
    void laudos()
    {
        // Report 10 carries NUMEROORIGEM 1 and report 11 carries 2, so "Outro" must stay out of
        // the papers of attendance 1. MEDRESP 1 ties report 10 to the signature stored as
        // "medicos1".
        executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, CONVENIO, A_DATAFAT, LAUDO, NUMEROORIGEM, MEDRESP) "
                "VALUES (10, 1, 10, '2026-03-10', 'Laudo geral', 1, 1)");
        executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, CONVENIO, A_DATAFAT, LAUDO, NUMEROORIGEM) VALUES (11, 1, 10, '2026-03-10', 'Outro', 2)");
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, LAUDO) VALUES (1, 10, 'Exame um')");
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2) VALUES (2, 10)");
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, LAUDO) VALUES (3, 10, 'Exame tres')");
    }
    void assinatura(const QString& tipo, const QString& nome)
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray jpg;
        QBuffer b(&jpg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        // The image bank has its own transaction, so the insert needs its own commit below; until
        // then other transactions cannot see the row.
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, IMAGEM) VALUES (:T, :N, :I)"));
        q.setParam(QStringLiteral("T"), tipo);
        q.setParam(QStringLiteral("N"), nome);
        q.setParam(QStringLiteral("I"), jpg);
        q.execSQL();
        SGBD()->TransImagens->commit();
    }
    std::vector<report::Document> saidas;
    QString base;
};

TEST_F(PainelEnfLaudo, ControleSoComValoresNoControlePdf)
{
    // No control values: no output and no message.
    clicaPainel("BitBtnCtrl");
    EXPECT_TRUE(saidas.empty());
    controle("FREQUENCIA", 8, 90);
    controle("TEMPERATURA AXILAR", 9, 37.5);
    clicaPainel("BitBtnCtrl");
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(texto(0).contains(QStringLiteral("FREQUENCIA")) && texto(0).contains(QStringLiteral("TEMPERATURA AXILAR"))) << s(texto(0));
    // From here the same button writes controle.pdf. The count staying at 1 shows that nothing was
    // displayed as well, and CaminhoPDF must be empty after the click.
    geraPdf(true);
    clicaPainel("BitBtnCtrl");
    EXPECT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(arquivo("controle.pdf"));
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
}

TEST_F(PainelEnfLaudo, EvolucoesSemOsSinaisVitaisNumArquivoProprio)
{
    // No evolutions: no empty sheet.
    clicaPainel("BitBtn26");
    EXPECT_TRUE(saidas.empty());
    // The rows go in at 10, 9 and 8 o'clock, so number order and time order are opposite. "Aceitou
    // a dieta" (number 23, 8:00) standing above "Dor leve no flanco" (number 21, 10:00) therefore
    // proves sorting by time.
    evolucao(21, "2", 10, "Dor leve no flanco");
    evolucao(22, "7", 9, "SINAIS VITAIS");
    evolucao(23, "1", 8, "Aceitou a dieta");
    // Gives row 22 a measured value; it is the row kept out of the evolutions, while the BitBtn27
    // click below must still produce sinaisvitais.pdf.
    executa("UPDATE EVOLUCAOENF SET TEMPERATURA = 37 WHERE EVOLUCAO = 22");
    clicaPainel("BitBtn26");
    ASSERT_EQ(saidas.size(), 1u);
    const report::TextCapture cap = report::captureText(saidas[0]);
    EXPECT_TRUE(cap.contains(QStringLiteral("Evoluções")));
    EXPECT_FALSE(cap.toString().contains(QStringLiteral("SINAIS VITAIS"))) << s(cap.toString());
    ASSERT_TRUE(cap.contains(QStringLiteral("Aceitou a dieta")) && cap.contains(QStringLiteral("Dor leve no flanco")));
    EXPECT_LT(cap.first(QStringLiteral("Aceitou a dieta"))->y, cap.first(QStringLiteral("Dor leve no flanco"))->y);
    // Its own file, beside the prescriptions' and the vital signs' ones.
    geraPdf(true);
    clicaPainel("BitBtn26");
    clicaPainel("BitBtn27");
    EXPECT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(arquivo("evolucoes.pdf"));
    EXPECT_TRUE(arquivo("sinaisvitais.pdf"));
}

TEST_F(PainelEnfLaudo, LaudoPorExameNumeraSoOsExamesComTexto)
{
    laudos();
    assinatura(QStringLiteral("medicos1"), QStringLiteral("ASSINATURA"));
    ASSERT_TRUE(Arquivos::IniConfig);
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("laudoporexame"), QStringLiteral("1"));
    clicaPainel("BitBtn21");
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(texto(0).contains(QStringLiteral("Exame um")) && !texto(0).contains(QStringLiteral("Exame tres"))) << s(texto(0));
    EXPECT_TRUE(texto(1).contains(QStringLiteral("Exame tres")));
    EXPECT_FALSE(texto(0).contains(QStringLiteral("Laudo geral")) || texto(0).contains(QStringLiteral("Outro")));
    // The signature of the report's professional.
    EXPECT_TRUE(texto(0).contains(QStringLiteral("[imagem]"))) << s(texto(0));
    geraPdf(true);
    clicaPainel("BitBtn21");
    EXPECT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(arquivo("laudo 1.pdf"));
    EXPECT_TRUE(arquivo("laudo 2.pdf"));
    EXPECT_FALSE(arquivo("laudo 3.pdf"));
}

TEST_F(PainelEnfLaudo, LaudoDoAtendimentoUmaVezSemAssinaturaQueFalta)
{
    // Without a report of the attendance: nothing.
    clicaPainel("BitBtn21");
    EXPECT_TRUE(saidas.empty());
    laudos();
    // Written out explicitly, since the test above sets the same key to "1". With "0" the general
    // text of report 10 comes out once and the exam lines stay out.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("laudoporexame"), QStringLiteral("0"));
    clicaPainel("BitBtn21");
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(texto(0).contains(QStringLiteral("Laudo geral"))) << s(texto(0));
    EXPECT_FALSE(texto(0).contains(QStringLiteral("Exame um")) || texto(0).contains(QStringLiteral("Outro")));
    // No signature was stored in this test, so the report must come out without a picture instead
    // of failing.
    EXPECT_FALSE(texto(0).contains(QStringLiteral("[imagem]")));
}

TEST_F(PainelEnfLaudo, ProntuarioGeralNaOrdemDosDocumentos)
{
    evolucao(21, "2", 10, "Dor leve no flanco");
    controle("FREQUENCIA", 8, 90);
    laudos();
    geraPdf(true);
    const QStringList marcadas{QStringLiteral("CheckBox19"), QStringLiteral("CheckBox18"), QStringLiteral("CheckBox21")};
    // Leaves exactly the three listed boxes ticked. "chkPDF" does not start with "CheckBox", so it
    // stays ticked and gives the check for written files at the end its meaning.
    for (QCheckBox* caixa : painel()->findChildren<QCheckBox*>())
        if (caixa->objectName().startsWith(QLatin1String("CheckBox"))) caixa->setChecked(marcadas.contains(caixa->objectName()));
    const report::Document doc = painel()->Relatorios();
    const report::TextCapture cap = report::captureText(doc);
    // Gives the first page, counted from 1, that holds the text, or -1. In the chain below only
    // the first page needs the ">= 1" test: a -1 further on would break the rising order by
    // itself.
    const auto pagina = [&](const QString& trecho) {
        for (int i = 1; i <= doc.pageCount(); ++i)
            if (cap.texts(i).join(QLatin1Char('\n')).contains(trecho)) return i;
        return -1;
    };
    const int evolucoes = pagina(QStringLiteral("Dor leve no flanco"));
    const int laudo = pagina(QStringLiteral("Laudo geral"));
    const int controles = pagina(QStringLiteral("Gráfico de controles vitais do paciente"));
    EXPECT_TRUE(evolucoes >= 1 && evolucoes < laudo && laudo < controles) << evolucoes << " " << laudo << " " << controles;
    // Nothing written while the general record is collected.
    EXPECT_FALSE(QDir(QDir(base).filePath(QStringLiteral("prontuario_1"))).exists() &&
                 !QDir(QDir(base).filePath(QStringLiteral("prontuario_1"))).entryList(QDir::Files).isEmpty());
}

}  // namespace
