// PDFs kept per attendance: stored and read back byte for byte, listed by
// their origin key only, shown from memory, written out to a private
// temporary folder that goes with the frame.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>
#include <memory>

#include "clinical_documents/frleitorpdf.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/ui/DBControls.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

class LeitorPdfTest : public ImpressosFixture {
protected:
    // Writes a real one-page PDF into the fixture's temporary folder, so the frame has something
    // it can load and show, and returns its path.
    QString pdf(const QString& nome, const QString& texto)
    {
        const QString caminho = QDir(pasta.path()).filePath(nome);
        QPdfWriter escritor(caminho);
        escritor.setPageSize(QPageSize(QPageSize::A5));
        QPainter p(&escritor);
        p.drawText(QPointF(100, 200), texto);
        // Ending the painter completes the PDF. It has to happen before the path is handed out, or
        // a reader could find an unfinished file.
        p.end();
        return caminho;
    }
    static QByteArray bytes(const QString& caminho)
    {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(LeitorPdfTest, APdfIsStoredUnderItsAttendanceAndReadBackByteForByte)
{
    const QString laudo = pdf(QStringLiteral("laudo.pdf"), QStringLiteral("Laudo do atendimento 12345"));
    Tfrleitorpdf quadro;
    quadro.defineOrigem(QStringLiteral("CPS112345"));
    // Takes the place of the file dialog: the frame asks this function for a path, and an empty
    // path means that the user cancelled.
    quadro.escolheArquivo = [&] { return laudo; };
    ASSERT_TRUE(quadro.SpeedButton1Click());
    // The same file twice: two rows.
    ASSERT_TRUE(quadro.SpeedButton1Click());

    // A second connection sees just what has been committed, so these checks cannot be satisfied
    // by rows that exist only in the frame's own dataset.
    db::Database outra;
    ligaOutraEstacao(outra);
    // Two different INDICE values prove that the second store added a row and did not overwrite
    // the first. The name is kept without its folder and the extension with its dot.
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT COUNT(DISTINCT INDICE) FROM ARQUIVOS WHERE IND_TAB_ORIGEM = 'CPS112345' "
                                                   "AND NOME = 'laudo.pdf' AND EXTENSAO = '.pdf'")).toInt(), 2);
    // Both rows came from the same file, so one of them is enough for the comparison.
    const QByteArray gravado = valorGravadoEm(outra, QStringLiteral("SELECT FIRST 1 ARQUIVO FROM ARQUIVOS "
                                                                    "WHERE IND_TAB_ORIGEM = 'CPS112345'")).toByteArray();
    EXPECT_EQ(gravado, bytes(laudo));
    EXPECT_EQ(quadro.Documento->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(quadro.Documento->pageCount(), 1);

    // Another attendance lists none of them; coming back lists both.
    quadro.defineOrigem(QStringLiteral("CPS1999"));
    EXPECT_TRUE(quadro.Arquivos->isEmpty());
    // With nothing listed there is no file to write, and an empty path says so.
    EXPECT_TRUE(quadro.abrirpdf().isEmpty());
    quadro.defineOrigem(QStringLiteral("CPS112345"));
    EXPECT_EQ(quadro.Arquivos->recordCount(), 2);

    const QString escrito = quadro.abrirpdf();
    ASSERT_FALSE(escrito.isEmpty());
    // The file name is fixed, so two open frames are kept apart by their folders and not by the
    // name.
    EXPECT_EQ(QFileInfo(escrito).fileName(), QStringLiteral("temp.pdf"));
    EXPECT_EQ(bytes(escrito), bytes(laudo));
    // Masks out the read rights of the group and of others and expects none of them to be set,
    // since the file holds patient data.
    EXPECT_EQ(QFileInfo(escrito).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_FALSE(escrito.startsWith(QDir::currentPath()));
    // Held by a pointer so that the frame can be destroyed in the middle of the test.
    std::unique_ptr<Tfrleitorpdf> outro = std::make_unique<Tfrleitorpdf>();
    outro->defineOrigem(QStringLiteral("CPS112345"));
    const QString doOutro = outro->abrirpdf();
    // The file must exist before the frame goes; otherwise its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(QFile::exists(doOutro));
    outro.reset();
    EXPECT_FALSE(QFile::exists(doOutro));
}

// The file bears the .pdf extension but holds plain text, so the refusal has to come from the
// content.
TEST_F(LeitorPdfTest, AFileThatIsNoPdfIsRefusedAndACancelledChoiceStoresNothing)
{
    const QString texto = QDir(pasta.path()).filePath(QStringLiteral("nota.pdf"));
    {
        // The inner block closes the file, so its text is on disk before the frame reads it.
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("apenas texto");
    }
    Tfrleitorpdf quadro;
    quadro.defineOrigem(QStringLiteral("CPS11"));
    tav::test::ScriptedMessages respostas;
    // The expected message is scripted before the click that raises it. Just one is expected, so
    // the cancelled choice below must end without a message.
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("não é um PDF"));
    quadro.escolheArquivo = [&] { return texto; };
    EXPECT_FALSE(quadro.SpeedButton1Click());
    quadro.escolheArquivo = [] { return QString(); };
    EXPECT_FALSE(quadro.SpeedButton1Click());
    respostas.verifyDone();
    // Counts the whole table and not one origin, so a row stored under a wrong key would be
    // noticed too.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ARQUIVOS")).toInt(), 0);
}

// The list typed in place: the name and the date saved once, with who changed
// them and when, the file's bytes untouched; a user who may only look is
// refused the change and the delete key, and nothing moves in the database.
TEST_F(LeitorPdfTest, TheListTypedInPlaceIsSavedOnceWithItsStampsAndRefusedToAViewer)
{
    const QString laudo = pdf(QStringLiteral("laudo.pdf"), QStringLiteral("Laudo"));
    // The session is shared by the whole test program; the user is put back at the end of the
    // test.
    const QString usuarioAntes = Sessao().UsuarioEmUso;
    // The rights belong to a pair of user and program, so PROGRAMA must equal the property set on
    // the window below. They take effect once CarregaAcessos has loaded them.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (7, 'Prescrição Médica', 'S', 'S', 'S')");
    Sessao().UsuarioEmUso = QStringLiteral("7");
    CarregaAcessos(7);
    QWidget janela;
    janela.setProperty("programa", QStringLiteral("Prescrição Médica"));
    // The frame is a child of the window, where the program name is set, and Qt deletes it
    // together with the window.
    auto* quadro = new Tfrleitorpdf(&janela);
    quadro->defineOrigem(QStringLiteral("CPS11"));
    quadro->escolheArquivo = [&] { return laudo; };
    ASSERT_TRUE(quadro->SpeedButton1Click());
    ASSERT_EQ(quadro->Arquivos->recordCount(), 1);

    // Column 1 is the name; Enter after the last column saves the line.
    const QModelIndex nome = quadro->DBGrid1->model()->index(0, 1);
    ASSERT_TRUE(quadro->DBGrid1->writeCell(nome, QStringLiteral("laudo revisado.pdf")));
    quadro->DBGrid1->setCurrentIndex(nome);
    quadro->DBGrid1->enterKey();
    // Enter has already saved the line, so the dataset is back to browsing and the checkBrowseMode
    // that follows has nothing left to save.
    EXPECT_EQ(quadro->Arquivos->state(), db::State::Browse);
    quadro->Arquivos->checkBrowseMode();

    db::Database outra;
    ligaOutraEstacao(outra);
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT COUNT(*) FROM ARQUIVOS WHERE IND_TAB_ORIGEM = 'CPS11'")).toInt(), 1);
    EXPECT_EQ(s(valorGravadoEm(outra, QStringLiteral("SELECT NOME FROM ARQUIVOS WHERE IND_TAB_ORIGEM = 'CPS11'")).toString()),
              "laudo revisado.pdf");
    // The stamp holds the user in the session, 7, together with a date that must not be empty.
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT USER2 FROM ARQUIVOS WHERE IND_TAB_ORIGEM = 'CPS11'")).toInt(), 7);
    EXPECT_FALSE(valorGravadoEm(outra, QStringLiteral("SELECT DATA2 FROM ARQUIVOS WHERE IND_TAB_ORIGEM = 'CPS11'")).isNull());
    // Changing the name must not touch the stored content, so the bytes are compared with the
    // source file again.
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT ARQUIVO FROM ARQUIVOS WHERE IND_TAB_ORIGEM = 'CPS11'")).toByteArray(),
              bytes(laudo));
    EXPECT_EQ(s(quadro->Arquivos->fieldByName(QStringLiteral("NOME"))->asString()), "laudo revisado.pdf");

    // Only looking: the typed name and the delete key are refused, once each.
    executa("UPDATE ACESSOSM SET INCLUIR = 'N', ALTERAR = 'N', EXCLUIR = 'N' WHERE OPERADOR = 7");
    // The rights are loaded again after the update, so that the frame works with the withdrawn
    // ones.
    CarregaAcessos(7);
    {
        tav::test::ScriptedMessages respostas;
        respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Alterar"));
        respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Excluir"));
        // The refusal comes when the cell is written, before the dataset goes into editing, so
        // there is no half-made change to undo.
        EXPECT_FALSE(quadro->DBGrid1->writeCell(quadro->DBGrid1->model()->index(0, 1), QStringLiteral("outro.pdf")));
        EXPECT_EQ(quadro->Arquivos->state(), db::State::Browse);
        // Ctrl+Delete is the grid's delete key, and the grid is given the focus before the key is
        // sent.
        quadro->DBGrid1->setFocus();
        QTest::keyClick(quadro->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        respostas.verifyDone();
    }
    // Read through the second connection, so the old name and the single row are what the database
    // really holds after both refusals.
    EXPECT_EQ(s(valorGravadoEm(outra, QStringLiteral("SELECT NOME FROM ARQUIVOS WHERE IND_TAB_ORIGEM = 'CPS11'")).toString()),
              "laudo revisado.pdf");
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT COUNT(*) FROM ARQUIVOS")).toInt(), 1);

    // With the delete right the same key asks first, then deletes.
    executa("UPDATE ACESSOSM SET EXCLUIR = 'S' WHERE OPERADOR = 7");
    CarregaAcessos(7);
    {
        tav::test::ScriptedMessages respostas;
        // The Yes is scripted in advance. The earlier refusal showed a warning and no question, so
        // the right is checked before the user is asked.
        respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        QTest::keyClick(quadro->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        respostas.verifyDone();
    }
    EXPECT_EQ(valorGravadoEm(outra, QStringLiteral("SELECT COUNT(*) FROM ARQUIVOS")).toInt(), 0);
    Sessao().UsuarioEmUso = usuarioAntes;
}

}  // namespace
