// The record documents panel's surgery documents: "OPME", "Rel. Médico" and
// "Rel. Anestesia" of the attendance shown, to the preview, the record
// folder or the general record.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>
#include <vector>

#include "attendance/Cad_CPSProntuarioCirurgia.h"
#include "attendance/PainelProntuario.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "surgery/ProntuarioCirurgia.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class ProntuarioCirurgia : public CadCpsJanelaFixture {
protected:
    QString outrosBancos() const override { return bancosComImagens(); }
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE MEDICOS SET A_NOME = 'DR. CIRURGIAO', A_CREMEB = '5555', UFCREMEB = 'MG' WHERE A_MEDICOS = 1");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB, UFCREMEB) VALUES (3, 'DR. ANESTESISTA', 'S', '7777', 'BA')");
        sessao(1);
        // As at start-up: the surgical records hand their documents in.
        surgery::registraProntuarioCirurgia();
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
        receita::setMostrador([this](const report::Document& doc, bool) { saidas.push_back(doc); });
        janela->mostraImpressao = [this](const report::Document& doc) { saidas.push_back(doc); };
    }
    void TearDown() override
    {
        receita::setMostrador({});
        CadCpsJanelaFixture::TearDown();
    }
    void boletim(int numero, int cps)
    {
        executa("INSERT INTO NOTASALA1 (NUMERO, CODIGOINT, DATA, CIRURGIAO, ANESTESISTA, TIPOANEST, RESUMOMEDICO, RESUMOANEST) "
                "VALUES (:P0, :P1, '2026-03-10 08:00', 1, 3, '5', 'Relato cirurgico ' || :P0, 'Relato anestesico ' || :P0)",
                {numero, cps});
    }
    void assinatura(int numero, const QString& tipo)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(QColor(Qt::darkGreen));
        QByteArray jpg;
        QBuffer b(&jpg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (:N, :T, 'ASSINATURA', :IMG)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("T"), tipo);
        q.setParam(QStringLiteral("IMG"), jpg);
        q.execSQL();
        SGBD()->TransImagens->commit();
    }
    // The record page in front: the "ask" documents ask.
    void naPaginaProntuario()
    {
        auto* paginas = c<QTabWidget>("PageControl1");
        paginas->setCurrentWidget(c<QWidget>("TabProntuario"));
        QApplication::processEvents();
    }
    report::TextCapture saida(size_t i) const { return report::captureText(saidas.at(i)); }
    static int imagens(const report::TextCapture& t) { return static_cast<int>(t.find(QStringLiteral("[imagem]")).size()); }
    QString pastaBase()
    {
        const QString base = QDir(pasta.path()).filePath(QStringLiteral("prontuarios"));
        EXPECT_TRUE(QDir().mkpath(base));
        parametro(QStringLiteral("pasta_prontuario"), base);
        painel()->findChild<QCheckBox*>(QStringLiteral("chkPDF"))->setChecked(true);
        return base;
    }
    static bool ehPdf(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) && f.read(5) == QByteArray("%PDF-");
    }
    // The print button's menu, its submenu "F - Outros Formulários" and a
    // click on one of its shown items, as the user gives them.
    void clicaOutros(const char* nome)
    {
        clica("BitBtn1");
        QMenu* outros = janela->findChild<QAction*>(QStringLiteral("HOutrosFormulrios1"))->menu();
        ASSERT_NE(outros, nullptr);
        outros->popup(janela->PopAtendimento->pos());
        QApplication::processEvents();
        QAction* a = janela->findChild<QAction*>(QLatin1String(nome));
        ASSERT_NE(a, nullptr) << nome;
        ASSERT_TRUE(a->isVisible() && a->isEnabled()) << nome;
        const QRect r = outros->actionGeometry(a);
        ASSERT_TRUE(r.isValid()) << nome << " is not on the menu";
        QTest::mouseClick(outros, Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        if (outros->isVisible()) outros->hide();
        if (janela->PopAtendimento->isVisible()) janela->PopAtendimento->hide();
    }
    std::vector<report::Document> saidas;
};

TEST_F(ProntuarioCirurgia, RelatoriosDoAtendimentoComAssinaturaPerguntada)
{
    // Without a surgery note of this attendance: no output and no message.
    boletim(8, 2);
    clicaPainel("BitBtn23");
    clicaPainel("BitBtn24");
    EXPECT_TRUE(saidas.empty());
    boletim(4, 1);
    boletim(3, 1);
    assinatura(1, QStringLiteral("medicos1"));
    assinatura(2, QStringLiteral("medicos3"));
    naPaginaProntuario();
    const QString pergunta = QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?");
    geral->expect(ui::MsgKind::Information, pergunta, ui::Answer::Yes);
    clicaPainel("BitBtn23");
    geral->expect(ui::MsgKind::Information, pergunta, ui::Answer::No);
    clicaPainel("BitBtn24");
    geral->verifyDone();
    ASSERT_EQ(saidas.size(), 2u);
    // Both bulletins of the attendance, in number order, each signed by its surgeon.
    const report::TextCapture medico = saida(0);
    ASSERT_EQ(medico.pageCount, 2) << s(medico.toString());
    EXPECT_TRUE(medico.texts(1).join(QLatin1Char('\n')).contains(QStringLiteral("Relato cirurgico 3")));
    EXPECT_TRUE(medico.texts(2).join(QLatin1Char('\n')).contains(QStringLiteral("Relato cirurgico 4")));
    EXPECT_FALSE(medico.toString().contains(QStringLiteral("Relato cirurgico 8")));
    EXPECT_EQ(imagens(medico), 2);
    const report::TextCapture anest = saida(1);
    EXPECT_TRUE(anest.toString().contains(QStringLiteral("Relato anestesico 3")) && anest.toString().contains(QStringLiteral("Local")))
        << s(anest.toString());
    EXPECT_EQ(imagens(anest), 0);
    // "Ass. Digitali." clicked ticked: no question, the signature included.
    auto* caixa = painel()->findChild<QCheckBox*>(QStringLiteral("CheckBox25"));
    caixa->setChecked(false);
    caixa->click();
    clicaPainel("BitBtn24");
    geral->verifyDone();
    ASSERT_EQ(saidas.size(), 3u);
    EXPECT_EQ(imagens(saida(2)), 2);
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
}

TEST_F(ProntuarioCirurgia, RelatoriosEmPdfENoProntuarioGeral)
{
    boletim(3, 1);
    const QString base = pastaBase();
    clicaPainel("BitBtn23");
    clicaPainel("BitBtn24");
    EXPECT_TRUE(saidas.empty());
    EXPECT_TRUE(ehPdf(QDir(base).filePath(QStringLiteral("prontuario_1/relmedico.pdf"))));
    EXPECT_TRUE(ehPdf(QDir(base).filePath(QStringLiteral("prontuario_1/relanestesia.pdf"))));
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
    // The general record: OPME (none here) before the surgeon's report, then the anaesthetist's; nothing written.
    QFile::remove(QDir(base).filePath(QStringLiteral("prontuario_1/relmedico.pdf")));
    for (QCheckBox* cx : painel()->findChildren<QCheckBox*>())
        if (cx->objectName().startsWith(QLatin1String("CheckBox")))
            cx->setChecked(cx->objectName() == QLatin1String("CheckBox15") || cx->objectName() == QLatin1String("CheckBox16") ||
                           cx->objectName() == QLatin1String("CheckBox17"));
    const report::Document doc = painel()->Relatorios();
    EXPECT_FALSE(QFile::exists(QDir(base).filePath(QStringLiteral("prontuario_1/relmedico.pdf"))));
    ASSERT_EQ(doc.pageCount(), 2);
    const report::TextCapture t = report::captureText(doc);
    EXPECT_TRUE(t.texts(1).join(QLatin1Char('\n')).contains(QStringLiteral("Boletim Cirúrgico")));
    EXPECT_TRUE(t.texts(2).join(QLatin1Char('\n')).contains(QStringLiteral("Relatório Médico Anestésico")));
}

TEST_F(ProntuarioCirurgia, OpmeDaMarcacaoDoAtendimento)
{
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, A_DATA, OPME) VALUES (40, 1, 10, '2026-03-09', NULL)");
    executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, MARCACAO) VALUES (1, 40, 77)");
    // No appointment, then an appointment whose request has no special implant: nothing.
    clicaPainel("BitBtn22");
    executa("UPDATE CPS1 SET MARCACAO = 77, SOLCREMEB = '5555' WHERE CODIGOCPS = 1");
    vaiPara(1);
    clicaPainel("BitBtn22");
    EXPECT_TRUE(saidas.empty());
    // The special-implant request of the appointment, signed by the attendance's requesting physician.
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, A_DATA, OPME) VALUES (41, 1, 10, '2026-03-09', 'Protese de quadril')");
    executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, MARCACAO) VALUES (2, 41, 77)");
    assinatura(1, QStringLiteral("medicos1"));
    clicaPainel("BitBtn22");
    ASSERT_EQ(saidas.size(), 1u);
    const report::TextCapture t = saida(0);
    EXPECT_TRUE(t.contains(QStringLiteral("Nº 41")) && t.toString().contains(QStringLiteral("Protese de quadril"))) << s(t.toString());
    EXPECT_EQ(imagens(t), 1);
    // Into the record folder.
    const QString base = pastaBase();
    clicaPainel("BitBtn22");
    EXPECT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(ehPdf(QDir(base).filePath(QStringLiteral("prontuario_1/opme.pdf"))));
    EXPECT_TRUE(janela->CaminhoPDF.isEmpty());
}

// The print menu's surgery papers. The public health system's anaesthesia
// sheet carries the company, the patient and the attendance of the window
// over its blank grid. "Cirurgia" asks for the blank form: Yes leaves out
// the patient's name and the attendance number, No prints both; the window
// names no surgery, so the team and the surgery stay empty even where the
// attendance has a bulletin.
TEST_F(ProntuarioCirurgia, FichaAnestesiaECirurgiaDoMenuDeImpressao)
{
    executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL DO TESTE', CNPJ = '11222333000144'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    boletim(3, 1);
    clicaOutros("FichaAnestesia1");
    ASSERT_EQ(saidas.size(), 1u);
    const report::TextCapture ficha = saida(0);
    for (const char* t : {"SUS - Sistema Único de Saúde", "HOSPITAL DO TESTE", "CNPJ: 11222333000144", "MARIA", "Nº Atend.",
                          "CPF Médico Solicitante", "CPF Médico do Anestesista", "CPF Auxiliar", "240", "20"})
        EXPECT_TRUE(ficha.contains(QString::fromUtf8(t))) << t << "\n" << s(ficha.toString());
    // The attendance's number under its heading.
    const std::vector<report::CapturedItem> titulo = ficha.find(QStringLiteral("Nº Atend."));
    ASSERT_EQ(titulo.size(), 1u);
    bool numero = false;
    for (const report::CapturedItem& i : ficha.items)
        numero = numero || (i.text == QLatin1String("1") && i.y > titulo[0].y && qAbs(i.x - titulo[0].x) < 1);
    EXPECT_TRUE(numero) << s(ficha.toString());
    // Nothing of the bulletin: the sheet is filled in by hand.
    EXPECT_FALSE(ficha.toString().contains(QStringLiteral("DR. CIRURGIAO")));

    const auto cirurgia = [this](ui::Answer branco) {
        geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Imprimir Formulário em Branco?"), branco);
        clicaOutros("Cirurgica1");
        geral->verifyDone();
        return saida(saidas.size() - 1).texts(0).join(QLatin1Char('\n'));
    };
    const QString preenchido = cirurgia(ui::Answer::No);
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(preenchido.contains(QStringLiteral("RELATÓRIO DE CIRURGIA"))) << s(preenchido);
    EXPECT_TRUE(preenchido.contains(QStringLiteral("MARIA")));
    const QString branco = cirurgia(ui::Answer::Yes);
    ASSERT_EQ(saidas.size(), 3u);
    EXPECT_FALSE(branco.contains(QStringLiteral("MARIA"))) << s(branco);
    // The attendance number only on the filled form (the page number 1 is the footer's).
    const auto sobAtendimento = [](const QString& texto) {
        const int a = texto.indexOf(QStringLiteral("ATENDIMENTO")), c = texto.indexOf(QStringLiteral("CIRURGIÁO"));
        return a >= 0 && c > a ? texto.mid(a, c - a) : QString();
    };
    EXPECT_TRUE(sobAtendimento(preenchido).contains(QLatin1Char('1'))) << s(preenchido);
    EXPECT_FALSE(sobAtendimento(branco).contains(QLatin1Char('1'))) << s(branco);
    for (const QString& texto : {preenchido, branco}) {
        EXPECT_FALSE(texto.contains(QStringLiteral("DR. CIRURGIAO"))) << s(texto);
        EXPECT_FALSE(texto.contains(QStringLiteral("Relato cirurgico"))) << s(texto);
    }
}

// Without the surgical records in the program the two items are not shown.
TEST_F(ProntuarioCirurgia, PapeisDeCirurgiaSemAsCirurgiasFicamOcultos)
{
    for (const char* nome : {"FichaAnestesia1", "Cirurgica1"}) {
        auto* a = janela->findChild<QAction*>(QLatin1String(nome));
        ASSERT_NE(a, nullptr) << nome;
        EXPECT_TRUE(a->isVisible()) << nome;
    }
    const prontuariocirurgia::Acoes guardadas = prontuariocirurgia::acoes();
    prontuariocirurgia::acoes() = {};
    janela.reset();
    abre();
    for (const char* nome : {"FichaAnestesia1", "Cirurgica1"}) EXPECT_FALSE(janela->findChild<QAction*>(QLatin1String(nome))->isVisible()) << nome;
    prontuariocirurgia::acoes() = guardadas;
}

}  // namespace
