/*
 * Works the document bank of owner "paciente1" through its buttons, grid and tabs, and compares
 * what it shows and stores with what went in. grava answers the name question and hands over a
 * file; vaiPara then moves the bank to a row by name. Stored rows are read through a second
 * connection, so a change the bank did not commit fails the test. Questions and messages are
 * queued in mensagens before the action that raises them.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtPdfWidgets/QPdfView>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtCore/QList>
#include <memory>
#include <tuple>
#include <utility>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/CheckDBGrid.h"
#include "tests/support/ScriptedMessages.h"

namespace {

// The bank of attendance 1's patient, with files of several kinds on disk.
class BancoArquivosTest : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        banco = std::make_unique<TBancoImagens>();
        banco->resize(900, 600);
        // The window has to be shown: isVisible, which the tests check on its panels, is false for
        // a child of a hidden window.
        banco->show();
        banco->AbreImagens(QStringLiteral("paciente1"));
    }
    void TearDown() override
    {
        // The bank goes before the base fixture, whose databases it has open.
        banco.reset();
        ImpressosFixture::TearDown();
    }
    // WriteOnly empties a file already there, so tests can reuse one name such as f.jpg. The
    // destructor closes the file on return, before the caller can read it.
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = QDir(pasta.path()).filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    // formato is the name of a Qt image writer. A format Qt cannot write leaves the array empty.
    static QByteArray figura(const char* formato)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(QColor(20, 120, 200));
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, formato);
        return b;
    }
    static QByteArray pdf()
    {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        QPainter p(&w);
        p.drawText(100, 100, QStringLiteral("Laudo"));
        // Ending the painter completes the PDF; bytes taken earlier would be an unfinished file.
        p.end();
        return b;
    }
    // Stores a file under the name given to the name question.
    bool grava(const QString& nome, const QString& caminho)
    {
        // The answer must be queued first, because the trigger asks for the name at once;
        // GravaArquivo then stores the file under it.
        mensagens->expectInput(QStringLiteral("Nome do documento"), nome);
        banco->OutroDocumento1->trigger();
        return banco->GravaArquivo(caminho);
    }
    // NOME, EXTENSAO and the bytes of the rows as committed, read through
    // another attachment.
    QList<std::tuple<QString, QString, QByteArray>> gravadas() { return imagensGravadas(QStringLiteral("paciente1")); }
    // ASSERT_TRUE leaves this helper, not the test that called it, so after a failed search the
    // test goes on at the row where the bank stands.
    void vaiPara(const QString& nome) { ASSERT_TRUE(banco->Imag->locate(QStringLiteral("NOME"), {nome})); }

    std::unique_ptr<TBancoImagens> banco;
};

TEST_F(BancoArquivosTest, FilesOfEveryKindAreStoredByteForByteAndShownWithoutRewritingThem)
{
    const QByteArray tif = figura("TIF");
    // A TIFF opens with "II*" or "MM" by byte order. The check shows that Qt really wrote one,
    // before the case relies on it.
    ASSERT_TRUE(tif.startsWith("II*") || tif.startsWith("MM"));
    const QByteArray bmp = figura("BMP");
    const QByteArray documento = pdf();
    const QByteArray docx("PK\x03\x04 documento do Word\x00\xff", 26);
    const QByteArray xml("<?xml version=\"1.0\"?><guia/>");
    // extensao is what the row must hold: the file's suffix in capitals, so laudo.pdf gives PDF
    // and raiox.BMP stays BMP. The long suffix of dados.extensaolonga is not kept and the row's
    // kind is empty.
    const struct {
        const char* nome;
        const char* arquivo;
        QByteArray conteudo;
        const char* extensao;
    } casos[] = {
        {"LAUDO", "laudo.pdf", documento, "PDF"},       {"EXAME", "exame.tif", tif, "TIF"},
        {"RELATORIO", "relatorio.docx", docx, "DOCX"},  {"RAIO X", "raiox.BMP", bmp, "BMP"},
        {"GUIA", "guia.xml", xml, "XML"},               {"OUTRO", "dados.extensaolonga", xml, ""},
    };
    for (const auto& c : casos)
        ASSERT_TRUE(grava(QString::fromLatin1(c.nome), arquivo(QString::fromLatin1(c.arquivo), c.conteudo))) << c.nome;

    // Every file is shown in turn; none is rewritten by being shown.
    vaiPara(QStringLiteral("RAIO X"));
    EXPECT_FALSE(banco->Imagem->pixmap().isNull());
    EXPECT_TRUE(banco->Impressora->isEnabled());
    vaiPara(QStringLiteral("EXAME"));
    EXPECT_FALSE(banco->Imagem->pixmap().isNull());
    vaiPara(QStringLiteral("RELATORIO"));
    EXPECT_FALSE(banco->Imagem->pixmap().isNull());  // the kind's icon
    // A Word file has just an icon to show, so printing is off, while the bitmap above had it on.
    EXPECT_FALSE(banco->Impressora->isEnabled());
    vaiPara(QStringLiteral("LAUDO"));
    EXPECT_TRUE(banco->PanelPDF->isVisible());
    EXPECT_FALSE(banco->Imagem->isVisible());
    // The macro keeps the event loop running until the document is ready, since loading may end
    // after the row is shown.
    QTRY_COMPARE(banco->PanelPDF->document()->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(banco->PanelPDF->document()->pageCount(), 1);
    // Going back from the PDF to a picture must hide the PDF panel again.
    vaiPara(QStringLiteral("RAIO X"));
    EXPECT_FALSE(banco->PanelPDF->isVisible());

    const auto linhas = gravadas();
    // The loop below indexes six rows, so another count has to stop the test here. Rows come
    // ordered by NUMERO, which here is the order of storing, so linhas[i] belongs to casos[i].
    ASSERT_EQ(linhas.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::get<0>(linhas[i]), QString::fromLatin1(casos[i].nome));
        EXPECT_EQ(std::get<1>(linhas[i]), QString::fromLatin1(casos[i].extensao)) << casos[i].nome;
        EXPECT_EQ(std::get<2>(linhas[i]), casos[i].conteudo) << casos[i].nome;
    }
}

TEST_F(BancoArquivosTest, DeletingIsTheAdministratorsAloneWhateverTheButtonShows)
{
    ASSERT_TRUE(grava(QStringLiteral("LAUDO"), arquivo(QStringLiteral("laudo.xml"), "<a/>")));
    EXPECT_FALSE(banco->Excluir->isEnabled());
    // A button enabled by other means does not let user 7 delete.
    banco->Excluir->setEnabled(true);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Somente o administrador pode excluir documentos."));
    // A click on a disabled button does nothing, so enabling it by hand is what lets the click
    // reach the handler's own check of the user.
    QTest::mouseClick(banco->Excluir, Qt::LeftButton);
    EXPECT_EQ(gravadas().size(), 1);

    // MATCHING on the key updates user 1 if the row exists and creates it otherwise.
    executa("UPDATE OR INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (1, 'ADMIN', 'ADMIN', 'S') MATCHING (CODIGO)");
    logaUsuario(1);
    // The bank is opened again after the change of user, and the button is expected to follow the
    // new one.
    banco->AbreImagens(QStringLiteral("paciente1"));
    EXPECT_TRUE(banco->Excluir->isEnabled());
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir a imagem selecionada?"), ui::Answer::Yes);
    QTest::mouseClick(banco->Excluir, Qt::LeftButton);
    EXPECT_TRUE(gravadas().isEmpty());
}

TEST_F(BancoArquivosTest, ClipboardPicturesAreStoredAndTextIsNotOne)
{
    // Text on the clipboard stores nothing, and the user is told why.
    QGuiApplication::clipboard()->setText(QStringLiteral("texto"));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Não há imagem na memória para copiar."));
    QTest::mouseClick(banco->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(gravadas().isEmpty());

    QImage img(50, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(img);
    // The name is typed in small letters and expected in capitals; the picture is expected as a
    // JPG.
    mensagens->expectInput(QStringLiteral("Nome do documento"), QStringLiteral("colada"));
    QTest::mouseClick(banco->BitBtn1, Qt::LeftButton);
    const auto linhas = gravadas();
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(std::get<0>(linhas[0]), QStringLiteral("COLADA"));
    EXPECT_EQ(std::get<1>(linhas[0]), QStringLiteral("JPG"));
    QImage lida;
    ASSERT_TRUE(lida.loadFromData(std::get<2>(linhas[0]), "JPG"));
    // Size is compared and not colour, because JPEG does not keep pixels exactly.
    EXPECT_EQ(lida.size(), QSize(50, 20));

    // Copying puts the stored picture back on the clipboard.
    QGuiApplication::clipboard()->clear();
    // With the clipboard just cleared, a picture found there can only come from this button.
    QTest::mouseClick(banco->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(50, 20));
}

TEST_F(BancoArquivosTest, ThumbnailPageHasOneBoxPerRowAndTheBoxesAreCommitted)
{
    // All five documents come from the one path f.jpg, written afresh for each, so the rows differ
    // by name alone.
    for (const char* nome : {"A", "B", "C", "D", "E"})
        ASSERT_TRUE(grava(QString::fromLatin1(nome), arquivo(QStringLiteral("f.jpg"), figura("JPG"))));
    banco->PageControl1->setCurrentIndex(1);
    const QList<QCheckBox*> caixas = banco->PainelImagens->findChildren<QCheckBox*>();
    ASSERT_EQ(caixas.size(), 5);
    // The panel must hold exactly five labels, one picture for each row, so a label added there
    // for another purpose would break this count.
    const QList<QLabel*> fotos = banco->PainelImagens->findChildren<QLabel*>();
    ASSERT_EQ(fotos.size(), 5);
    for (QLabel* f : fotos) EXPECT_FALSE(f->pixmap().isNull()) << f->objectName().toStdString();

    // The boxes are named "Check_" plus the row's NUMERO; row 12 would have Check_12. The number
    // is that of the bank's current row.
    const int numero = banco->Imag->fieldByName(QStringLiteral("NUMERO"))->asInteger();
    auto* caixa = banco->PainelImagens->findChild<QCheckBox*>(QStringLiteral("Check_") + QString::number(numero));
    ASSERT_NE(caixa, nullptr);
    QTest::mouseClick(caixa, Qt::LeftButton);
    db::Database outro;
    outro.setDatabaseName(sgbd->Imagens->databaseName());
    outro.setUserName(QStringLiteral("SYSDBA"));
    {
        db::Query q(&outro, outro.defaultTransaction());
        q.setSql(QStringLiteral("SELECT NUMERO FROM IMAGENS WHERE SELECIONADO = 'S'"));
        q.open();
        // One row must come back with the right number and then the end, so a second ticked row
        // would fail too.
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(0)->asInteger(), numero);
        q.next();
        EXPECT_TRUE(q.eof());
    }
    outro.defaultTransaction()->commit();
    // Built again when shown again, the box stays checked.
    banco->PageControl1->setCurrentIndex(0);
    banco->PageControl1->setCurrentIndex(1);
    // The box is looked up anew, because the earlier pointer may be dangling once the page has
    // been rebuilt.
    caixa = banco->PainelImagens->findChild<QCheckBox*>(QStringLiteral("Check_") + QString::number(numero));
    ASSERT_NE(caixa, nullptr);
    EXPECT_TRUE(caixa->isChecked());
}

TEST_F(BancoArquivosTest, TheGridTicksTheDocumentsChosenAndTheButtonsCarryTheirCaptions)
{
    for (const char* nome : {"A", "B"}) ASSERT_TRUE(grava(QString::fromLatin1(nome), arquivo(QStringLiteral("f.jpg"), figura("JPG"))));
    auto* grade = qobject_cast<ui::CheckDBGrid*>(banco->DBGrid4);
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Selecionar"));
    ASSERT_TRUE(grade->isCheckColumn(3));
    vaiPara(QStringLiteral("B"));
    const int numero = banco->Imag->fieldByName(QStringLiteral("NUMERO"))->asInteger();
    // toggle works on the current cell, so the selection moves to the tick column without leaving
    // the row of B.
    grade->setCurrentIndex(grade->model()->index(grade->currentIndex().row(), 3));
    grade->toggle();
    // Back in Browse, the data set has posted the tick and holds no open edit.
    EXPECT_EQ(banco->Imag->state(), db::State::Browse);
    db::Database outro;
    outro.setDatabaseName(sgbd->Imagens->databaseName());
    outro.setUserName(QStringLiteral("SYSDBA"));
    {
        db::Query q(&outro, outro.defaultTransaction());
        // LIST joins the numbers with commas: ticks on rows 1 and 2 would give "1,2", so a lone
        // number proves that A was left alone.
        q.setSql(QStringLiteral("SELECT LIST(NUMERO) FROM IMAGENS WHERE SELECIONADO = 'S'"));
        q.open();
        EXPECT_EQ(q.field(0)->asString(), QString::number(numero));
    }
    outro.defaultTransaction()->commit();
    for (const auto& [nome, texto] : {std::pair{"Scanner", "Scannear"}, {"BotaoCamera", "Fotografar"}})
        EXPECT_EQ(banco->findChild<QPushButton*>(QLatin1String(nome))->text(), QString::fromUtf8(texto)) << nome;
    ASSERT_NE(banco->BitBtn3, nullptr);
    EXPECT_EQ(banco->BitBtn3->text(), QStringLiteral("Copiar da Memoria Fax"));
    EXPECT_EQ(banco->BitBtn3->toolTip(), QStringLiteral("Capturar Imagem Médica"));
    // isHidden tells that the button itself was hidden; isVisible would also be false because of a
    // hidden parent.
    EXPECT_TRUE(banco->BitBtn3->isHidden());
}

TEST_F(BancoArquivosTest, DocumentNamesRefuseDotsSlashesAndDoubleBlanks)
{
    // Each name breaks one rule and has its own warning. The third holds a single backslash,
    // doubled here for C++.
    const struct {
        const char* nome;
        const char* aviso;
    } casos[] = {
        {"RX.TORAX", "Não é Permitida a utilização de ponto"},
        {"RX/TORAX", "Não é Permitida a utilização da barra"},
        {"RX\\TORAX", "Não é Permitida a utilização da barra invertida"},
        {"RX  TORAX", "Não é Permitida a utilização de Espaço Duplo"},
    };
    for (const auto& c : casos) {
        mensagens->expectInput(QStringLiteral("Nome do documento"), QString::fromUtf8(c.nome));
        mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8(c.aviso));
        banco->OutroDocumento1->trigger();
        // A refused name leaves no name behind, so a file cannot be stored under it.
        EXPECT_TRUE(banco->nomeDocumento().isEmpty()) << c.nome;
    }
    // A single blank is allowed, and the accepted name is turned to capitals.
    mensagens->expectInput(QStringLiteral("Nome do documento"), QStringLiteral("rx torax"));
    banco->OutroDocumento1->trigger();
    EXPECT_EQ(banco->nomeDocumento(), QStringLiteral("RX TORAX"));
}

}  // namespace
