// The labels of the attendance window driven as the receptionist does: the
// button "Ficha de Atendimento", the submenu "&E - Etiquetas" and its items,
// "Enviar para Impressora", the "#" button and the laboratory print button;
// what reaches the label printer's port and which prints are previewed.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <stdexcept>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosEmpresa.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Opens the window on attendance 1 with both ways out of a label diverted: raw bytes for LPT1 land
// in a file of the temporary directory, and report documents arrive at the setSaida hook. The four
// vectors grow together, so one index means the same print in each of them.
class EtiquetasCps : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        // AtendimentoFixture's set-up is called directly and the session, messages and window
        // follow by hand, so that the rows below are stored before abre() opens the window.
        AtendimentoFixture::SetUp();
        executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CIDADE) VALUES (2, 'CLINICA DO PLANO', 'FEIRA')");
        executa("UPDATE PACIENTE SET NASC = '1980-03-11', APELIDO = 'MARIO', MAE = 'JOANA' WHERE CODIGOPAC = 1");
        executa("UPDATE CPS1 SET ESPECIALIDADE = '01' WHERE CODIGOCPS = 1");
        // Reopened so that the dataset also holds company 2, inserted above.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        arquivo = dir.filePath(QStringLiteral("lpt1.prn"));
        // Another port name resolves to an empty string. The hook captures this fixture, so
        // TearDown has to remove it before the fixture goes.
        os::RawPrinter::setResolver([this](const QString& p) { return p == QLatin1String("LPT1") ? arquivo : QString(); });
        sessao(1);
        geral = std::make_unique<tav::test::ScriptedMessages>();
        abre();
        vaiPara(1);
        // The print is recorded before the forced failure is thrown, so a print that fails still
        // takes its place in the vectors.
        menusimpcps::setSaida([this](const report::Document& doc, bool direto) {
            empresas.push_back(db::columnText(DadosEmpresa()->Empresas, "CODIGO"));
            vistos.push_back(report::captureText(doc));
            diretos.push_back(direto);
            copias.push_back(doc.copies);
            if (falha) throw std::runtime_error("impressora");
        });
    }
    void TearDown() override
    {
        menusimpcps::setSaida({});
        os::RawPrinter::setResolver({});
        CadCpsJanelaFixture::TearDown();
    }
    QAction* item(const char* nome) const { return janela->findChild<QAction*>(QLatin1String(nome)); }
    // "Ficha de Atendimento", then "&E - Etiquetas", then the item, by mouse.
    void etiqueta(const char* nome)
    {
        clica("BitBtn1");
        QMenu* pa = janela->PopAtendimento;
        ASSERT_TRUE(pa->isVisible());
        QAction* sub = item("Etiquetas1");
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(sub->isVisible());
        QTest::mouseClick(pa, Qt::LeftButton, {}, pa->actionGeometry(sub).center());
        QApplication::processEvents();
        QMenu* etq = sub->menu();
        // The click may leave the submenu closed; it is popped up by hand then, because the item's
        // rectangle is taken from the menu on screen and the mouse click below needs it.
        if (!etq->isVisible()) etq->popup(pa->pos());
        QApplication::processEvents();
        QAction* a = item(nome);
        ASSERT_NE(a, nullptr) << nome;
        ASSERT_TRUE(a->isVisible()) << nome;
        const QRect r = etq->actionGeometry(a);
        ASSERT_TRUE(r.isValid()) << nome;
        QTest::mouseClick(etq, Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        if (pa->isVisible()) pa->close();
    }
    // A file that cannot be opened, as when nothing was printed, reads as empty bytes, so a
    // missing label fails the comparison instead of stopping the test.
    QByteArray porta() const
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString arquivo;
    std::vector<report::TextCapture> vistos;
    std::vector<QString> empresas;
    std::vector<bool> diretos;
    std::vector<int> copias;
    bool falha = false;
};

TEST_F(EtiquetasCps, TheAttendanceLabelGoesToThePortOfTheWorkstation)
{
    geral->expectInput(QStringLiteral("Quant. de Etiqueta p/ Paciente"), QStringLiteral("1"));
    etiqueta("AEtiquetadeAtendimento1");
    geral->verifyDone();
    const QByteArray b = porta();
    EXPECT_TRUE(b.startsWith("q640\r\nN\r\n\r\nB200,5,0,2,3,9,N,\"1\"\r\n\r\n")) << b.constData();
    EXPECT_TRUE(b.endsWith("P1\r\n\r\n"));
    // This label goes to the port as raw bytes and must not pass through the report hook as well.
    EXPECT_TRUE(vistos.empty());
}

TEST_F(EtiquetasCps, OnlyWristbandKPrintsWithoutPreviewWhenAskedTo)
{
    c<QCheckBox>("CheckBox1")->setChecked(true);
    etiqueta("KTSCTTP244CE1");
    etiqueta("LZebraGT8001");
    etiqueta("HZebraHC1001");
    // Index 0 is K, 1 is L and 2 is H, in the order of the calls above; the ticked box makes only
    // the first one direct.
    ASSERT_EQ(diretos.size(), 3u);
    EXPECT_TRUE(diretos[0]);
    EXPECT_FALSE(diretos[1]);
    EXPECT_FALSE(diretos[2]);
    // The social name on K and L, the legal one on H.
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("MARIO")));
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("MARIO")));
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("MARIA")));
}

TEST_F(EtiquetasCps, AFailingIdentificationLabelPutsCompanyOneAndOneCopyBack)
{
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    falha = true;
    geral->expect(ui::MsgKind::Warning, QStringLiteral("impressora"));
    etiqueta("EEtiquetaCodigoBarraIdentif1");
    // The failed print was recorded with company 2 current; by the time the warning has been
    // shown, company 1 must be the current one again.
    ASSERT_EQ(empresas.size(), 1u);
    EXPECT_EQ(s(empresas[0]), "2");
    EXPECT_EQ(s(db::columnText(DadosEmpresa()->Empresas, "CODIGO")), "1");
    falha = false;
    etiqueta("EEtiquetaCodigoBarraIdentif1");
    // The failed print took index 0, so the repeated one is index 1. Its single copy shows that
    // the failure left no other count behind.
    ASSERT_EQ(copias.size(), 2u);
    EXPECT_EQ(copias[1], 1);
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("000000000001")));
}

TEST_F(EtiquetasCps, TheHashButtonPrintsTheRadiologyLabelWithTheTypedDate)
{
    // The answer is deliberately no date: it must reach the label as typed, after "Data:", with no
    // check or conversion.
    geral->expectInput(QStringLiteral("Data"), QStringLiteral("qualquer coisa"));
    clica("BotaoEtiquetaIdentificacao");
    geral->verifyDone();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("Data:qualquer coisa"))) << s(vistos[0].toString());
    EXPECT_EQ(geral->inputs().back().defaultText, QStringLiteral("10/03/26"));
}

}  // namespace
