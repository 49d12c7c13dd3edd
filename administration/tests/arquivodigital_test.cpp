// The company's digital archive: a search lists the archive's documents and
// never an owner's images; include, change and delete ask the user's right
// each time; a PDF is printed page by page and mailed as it is, its
// temporary file gone afterwards.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtCore/QDate>
#include <QtGui/QFocusEvent>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <memory>

#include "administration/BancoIMGeral.h"
#include "administration/Empresa.h"
#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Builds a PDF in memory with one line of text on each page. The writer starts with a page already
// open, so newPage is called only from the second one on: two pages take one call.
QByteArray pdfDePaginas(int paginas)
{
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&saida);
    escritor.setPageSize(QPageSize(QPageSize::A5));
    QPainter p(&escritor);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0) escritor.newPage();
        p.drawText(QPointF(200, 300), QStringLiteral("Contrato página %1").arg(i + 1));
    }
    // Ending the painter completes the PDF; before that the bytes are not yet a whole document.
    p.end();
    return bytes;
}

// Each test starts with four rows in IMAGENS: a patient's photo, whose ARQUIVODIGITAL is null, and
// three archive documents marked 'S'. The totals expected from contaImagens build on that four,
// while the window should list only the three.
class ArquivoDigitalFixture : public DadosFixture {
protected:
    // Adds the financial and image databases to the fixture's configuration, one "name=path" line
    // each, both on fresh files so that no rows carry over between tests.
    QString outrosBancos() const override
    {
        return QStringLiteral("financeiro=") + tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\nimagens=") +
               tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (5, 'ANA', 'ANA', 'S')");
        // User 1 is the default session; tests about rights switch to user 5 or 6.
        sessao(1);
        // A patient's photo of the image bank and three archive documents.
        imagem("paciente1", "FOTO", "Fotografia", nullptr, "JPG", QByteArray("\xff\xd8\xff", 3));
        notaPdf = pdfDePaginas(2);
        imagem("NF01", "NOTA 1", "FISCAL", "S", "PDF", notaPdf);
        imagem("NFX", "NOTA 2", "FISCAL", "S", "DOCX", QByteArray("PK\x03\x04docx", 8));
        imagem("", "FICHA", "RH", "S", "TXT", QByteArray("linha 1\nlinha 2\n"));
    }
    void TearDown() override
    {
        // The window goes first, while the databases its data sets use are still open. The user in
        // use is global state and is cleared for the next test.
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        DadosFixture::TearDown();
    }
    // Inserts a row directly, without the window's checks and stamps, as another program or
    // station would. A null `digital` leaves ARQUIVODIGITAL null, which makes the row an owner's
    // image and not an archive document. The transaction is committed at once so that the window's
    // next search can find it.
    void imagem(const char* tipo, const char* nome, const char* arquivo, const char* digital, const char* extensao, const QByteArray& bytes)
    {
        db::Database& imagens = *SGBD()->Imagens;
        db::Transaction tr(&imagens);
        db::Query q(&imagens, &tr);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, ARQUIVO, ARQUIVODIGITAL, EXTENSAO, IMAGEM, DATA) "
                                "VALUES (:TIPO, :NOME, :ARQUIVO, :DIGITAL, :EXTENSAO, :IMAGEM, CURRENT_TIMESTAMP)"));
        q.setParam(QStringLiteral("TIPO"), QString::fromLatin1(tipo));
        q.setParam(QStringLiteral("NOME"), QString::fromLatin1(nome));
        q.setParam(QStringLiteral("ARQUIVO"), QString::fromLatin1(arquivo));
        q.setParam(QStringLiteral("DIGITAL"), digital ? QVariant(QString::fromLatin1(digital)) : QVariant());
        q.setParam(QStringLiteral("EXTENSAO"), QString::fromLatin1(extensao));
        q.setParam(QStringLiteral("IMAGEM"), bytes);
        q.execSQL();
        tr.commit();
    }
    // Counts all rows, the patient's photo included, so it also shows when something outside the
    // archive was added or removed.
    int contaImagens()
    {
        db::Transaction tr(SGBD()->Imagens);
        db::Query q(SGBD()->Imagens, &tr);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM IMAGENS"));
        q.open();
        const int n = q.field(0)->asInteger();
        q.close();
        tr.commit();
        return n;
    }
    // Switches the user and loads his rights. A test that changes ACESSOSM afterwards calls this
    // again to have the new rights loaded.
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    // Opens the company window and enters its archive frame, which makes the first search. The
    // `programa` property carries the same name as the PROGRAMA column of the ACESSOSM rows in
    // these tests. The reference returned stays valid until TearDown or another call, since either
    // destroys the window.
    TBancoIMGeral& abre()
    {
        janela = std::make_unique<TEmpresa>();
        janela->setProperty("programa", QStringLiteral("Dados da Empresa"));
        janela->resize(1300, 700);
        janela->show();
        janela->ArquivoDigital->FrameEnter();
        return *janela->ArquivoDigital;
    }
    // Walks the whole list and leaves the data set past its last row, so a test that then needs a
    // current document calls first(). The names are sorted to make the comparison independent of
    // the list's order.
    QStringList nomes(TBancoIMGeral& a)
    {
        QStringList r;
        for (a.Imag->first(); !a.Imag->eof(); a.Imag->next()) r << a.Imag->fieldByName(QLatin1String("NOME"))->asString();
        r.sort();
        return r;
    }
    // The names in the list's order.
    QStringList emOrdem(TBancoIMGeral& a)
    {
        QStringList r;
        for (a.Imag->first(); !a.Imag->eof(); a.Imag->next()) r << a.Imag->fieldByName(QLatin1String("NOME"))->asString();
        return r;
    }
    // The first column of the first row, read in a transaction of its own. A null result stands
    // for both a query without rows and a null column.
    QVariant gravado(const QString& sql)
    {
        db::Transaction tr(SGBD()->Imagens);
        db::Query q(SGBD()->Imagens, &tr);
        q.setSql(sql);
        q.open();
        const QVariant v = q.isEmpty() ? QVariant() : q.field(0)->value();
        q.close();
        tr.commit();
        return v;
    }
    std::unique_ptr<TEmpresa> janela;
    QByteArray notaPdf;
};

TEST_F(ArquivoDigitalFixture, SearchesListOnlyTheArchivesDocuments)
{
    TBancoIMGeral& a = abre();
    EXPECT_EQ(nomes(a), (QStringList{"FICHA", "NOTA 1", "NOTA 2"}));
    // "Tipo" is compared with the ARQUIVO column and the subtype box with TIPO. The subtype
    // matches by its beginning: "NF%" finds both NF01 and NFX, and the box afterwards shows "NF"
    // without the percent sign.
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.w_SubTipo->setCurrentText(QStringLiteral("NF%"));
    a.Buscar();
    EXPECT_EQ(nomes(a), (QStringList{"NOTA 1", "NOTA 2"}));
    EXPECT_EQ(s(a.w_SubTipo->currentText()), "NF");
    a.w_Tipo->setCurrentText(QString());
    // "paciente1" exists in the table, but only on the patient's photo, so the archive's search
    // has to come back empty.
    a.w_SubTipo->setCurrentText(QStringLiteral("paciente1"));
    a.Buscar();
    EXPECT_TRUE(nomes(a).isEmpty());
    a.w_SubTipo->setCurrentText(QStringLiteral("NF01"));
    a.Buscar();
    EXPECT_EQ(nomes(a), QStringList{"NOTA 1"});
}

TEST_F(ArquivoDigitalFixture, IncludeChangeAndDeleteAskTheRightEachTimeForAnyUser)
{
    // All three rights are refused by an explicit row for user 5.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Dados da Empresa', 'N', 'N', 'N')");
    sessao(5);
    TBancoIMGeral& a = abre();
    {
        ScriptedMessages respostas;
        respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
        respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Excluir"));
        respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Alterar"));
        a.BotaoIncluir->click();
        a.BotaoExcluir->click();
        a.BotaoAlterar->click();
        respostas.verifyDone();
    }
    // A refused include or change must not leave the data set in an editing state, and the refused
    // delete must leave the four rows alone.
    EXPECT_EQ(a.Imag->state(), db::State::Browse);
    EXPECT_EQ(contaImagens(), 4);
    // With the delete right a user other than 1 deletes, after any number of state changes.
    executa("UPDATE ACESSOSM SET INCLUIR = 'S', ALTERAR = 'S', EXCLUIR = 'S' WHERE OPERADOR = 5");
    sessao(5);
    // Starting and cancelling an inclusion moves the data set out of browsing and back; the delete
    // right has to hold after that too.
    a.IncluirClick();
    a.CancelarClick();
    ScriptedMessages respostas;
    respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    // One of the listed documents is deleted, so the four rows become three.
    EXPECT_TRUE(a.ExcluirClick());
    respostas.verifyDone();
    EXPECT_EQ(contaImagens(), 3);
}

TEST_F(ArquivoDigitalFixture, ANewDocumentOfAnyKindIsFiledWithItsBytesAndKind)
{
    TBancoIMGeral& a = abre();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("contrato.docx"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 conteudo do contrato", 26);
    f.close();
    a.w_Tipo->setCurrentText(QStringLiteral("JURIDICO"));
    a.w_SubTipo->setCurrentText(QStringLiteral("CONTRATOS"));
    a.IncluirClick();
    // This hook stands in for the file dialog and returns the path directly.
    a.escolheArquivo = [&] { return arquivo; };
    {
        ScriptedMessages respostas;
        respostas.expect(ui::MsgKind::Error, QStringLiteral("Descreva Primeiro o documento"));
        // Without a name the document cannot take a file yet: the call returns false after the
        // message and the inclusion stays open for the second attempt.
        EXPECT_FALSE(a.IncluirArquivoClick());
    }
    a.Imag->fieldByName(QLatin1String("NOME"))->setValue(QStringLiteral("contrato de aluguel"));
    ASSERT_TRUE(a.IncluirArquivoClick());
    a.GravarClick();
    ASSERT_EQ(a.Imag->state(), db::State::Browse);
    // The save turns the name into capitals, the kind comes from the file's extension, and the two
    // search boxes supplied ARQUIVO and TIPO when the inclusion began.
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("NOME"))->asString()), "CONTRATO DE ALUGUEL");
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("EXTENSAO"))->asString()), "DOCX");
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("ARQUIVO"))->asString()), "JURIDICO");
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("TIPO"))->asString()), "CONTRATOS");
    // The file was written with 26 bytes and as many must be stored, which shows that the content
    // was not converted.
    EXPECT_EQ(a.Imag->fieldByName(QLatin1String("IMAGEM"))->asBytes().size(), 26);
    EXPECT_EQ(contaImagens(), 5);
}

TEST_F(ArquivoDigitalFixture, APdfIsPrintedPageByPageAndMailedAsItIsItsFileRemoved)
{
    TBancoIMGeral& a = abre();
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.w_SubTipo->setCurrentText(QStringLiteral("NF01"));
    a.Buscar();
    ASSERT_EQ(nomes(a), QStringList{"NOTA 1"});
    // The call to nomes left the data set at its end; printing and mailing work on the current
    // document.
    a.Imag->first();
    QTemporaryDir pasta;
    const QString impresso = pasta.filePath(QStringLiteral("impresso.pdf"));
    {
        // The block ends the writer's life before the file is read back, because the PDF is
        // complete only when its writer is gone.
        QPdfWriter escritor(impresso);
        // The pages are counted, not looked at: at the writer's own 1,200 dpi
        // each page's picture took seconds of CPU.
        escritor.setResolution(96);
        ASSERT_TRUE(a.imprime(escritor));
    }
    QPdfDocument lido;
    lido.load(impresso);
    EXPECT_EQ(lido.pageCount(), 2);

    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    // The certificate is made for the test, so the client has to be told to trust it before it
    // connects over TLS.
    net::setTrustedCaFile(cert.certFile());
    tav::nettest::SmtpServer servidor(tav::nettest::SmtpServer::Mode::ImplicitTls, &cert, "adm", "Segredo-9");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    executa("UPDATE EMPRESAS SET SMTP = '127.0.0.1', USERID = 'adm', SENHASMTP = 'Segredo-9', EMAIL = 'adm@hosp.test', "
            "RAZAOSOCIAL = 'HOSPITAL DEMO'");
    // The server address, login and sender come from the company's row, the port and the TLS
    // choice from the user's. The port is known only once the server runs, so it is passed as a
    // parameter.
    executa("UPDATE USUARIOS SET PORTAEMAIL = :P0, EMAILAUTENTIC = 'S', EMAILSSL = 'S' WHERE CODIGO = 1", {servidor.port()});
    // The message's files go to a temporary folder the test watches.
    QTemporaryDir temporarios;
    const QByteArray antes = qgetenv("TMPDIR");
    // On Unix Qt takes its temporary folder from TMPDIR, so the attachment's file is created where
    // the test can look for it. The block below uses only EXPECT checks, which do not leave the
    // test, so the variable is always put back.
    qputenv("TMPDIR", QFile::encodeName(temporarios.path()));
    {
        ScriptedMessages respostas;
        // The address and the text are asked for in this order, and the confirmation follows the
        // sending.
        respostas.expectInput(QStringLiteral("Endereço do Destinatário"), QStringLiteral("contabil@hosp.test"));
        respostas.expectInput(QStringLiteral("Mensagem"), QStringLiteral("Segue a nota"));
        respostas.expect(ui::MsgKind::Information, QStringLiteral("Email enviado com sucesso!"));
        EXPECT_TRUE(a.EnviarEmailClick());
        respostas.verifyDone();
    }
    qputenv("TMPDIR", antes);
    // An empty folder shows that the file made for the message was removed once it had been sent.
    EXPECT_TRUE(QDir(temporarios.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    const auto recebidos = servidor.received();
    ASSERT_EQ(recebidos.size(), 1);
    EXPECT_EQ(recebidos[0].rcptTos, QStringList{"contabil@hosp.test"});
    const QByteArray conteudo = recebidos[0].content;
    EXPECT_TRUE(conteudo.contains("IMAGEM - NOTA 1 - HOSPITAL DEMO")) << conteudo.left(400).toStdString();
    // The attachment is named after the document. For its content, 48 bytes are enough: as a
    // multiple of 3 they give 64 base64 characters without padding, the same as the start of the
    // whole encoding, and they fit within one 76-character line of the message.
    EXPECT_TRUE(conteudo.contains("NOTA 1.pdf"));
    // The attachment is the stored PDF: its first bytes in base64.
    EXPECT_TRUE(conteudo.contains(notaPdf.left(48).toBase64()));
}

TEST_F(ArquivoDigitalFixture, AKindThatCannotBePrintedIsSaid)
{
    TBancoIMGeral& a = abre();
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.w_SubTipo->setCurrentText(QStringLiteral("NFX"));
    a.Buscar();
    a.Imag->first();
    QTemporaryDir pasta;
    QPdfWriter escritor(pasta.filePath(QStringLiteral("x.pdf")));
    // NFX is stored with the kind DOCX; the refusal is a warning and a false result, with no
    // exception to catch.
    ScriptedMessages respostas;
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("DOCX não podem ser impressos"));
    EXPECT_FALSE(a.imprime(escritor));
}

// Export writes the stored bytes as they are to the path the user chose; the
// name it proposes is a bare file name even when the stored name is a path.
TEST_F(ArquivoDigitalFixture, ExportWritesTheStoredBytesToTheChosenPathOnly)
{
    QByteArray binario;
    // All 256 byte values and then CR, LF, NUL, 0x1A and CR, 261 bytes in total. Any conversion of
    // line ends or a stop at a NUL would change them.
    for (int i = 0; i < 256; ++i) binario.append(char(i));
    binario += QByteArray("\r\n\0\x1a\r", 5);
    // A name written by another program, with path separators in it.
    imagem("X", "../../tmp/LAUDO", "JURIDICO", "S", "ZIP", binario);
    TBancoIMGeral& a = abre();
    a.w_Tipo->setCurrentText(QStringLiteral("JURIDICO"));
    a.Buscar();
    ASSERT_EQ(nomes(a), QStringList{"../../tmp/LAUDO"});
    QTemporaryDir pasta;
    QString proposto;
    int perguntas = 0;
    // An empty path is what a cancelled dialog gives. The export must then return false, and the
    // folder checked below must remain empty.
    a.escolheDestino = [&](const QString& p) {
        ++perguntas;
        proposto = p;
        return QString();
    };
    EXPECT_FALSE(a.ExportarArquivoClick());
    EXPECT_EQ(perguntas, 1);
    EXPECT_FALSE(proposto.contains(u'/') || proposto.contains(u'\\')) << s(proposto);
    // The proposed name ends with the stored kind, so the user need not type the extension.
    EXPECT_TRUE(proposto.endsWith(QStringLiteral(".ZIP"))) << s(proposto);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    const QString destino = pasta.filePath(QStringLiteral("saida.zip"));
    a.escolheDestino = [&](const QString&) { return destino; };
    ASSERT_TRUE(a.ExportarArquivoClick());
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), binario);
    // One file under the chosen name and nothing beside it: the path in the stored name had no
    // effect.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"saida.zip"});

    // Emptied (asked first), a document has nothing to export and no dialog is shown.
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.w_SubTipo->setCurrentText(QStringLiteral("NFX"));
    a.Buscar();
    ASSERT_EQ(nomes(a), QStringList{"NOTA 2"});
    {
        ScriptedMessages respostas;
        respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Limpar o conteúdo"), ui::Answer::Yes);
        ASSERT_TRUE(a.LimparConteudoClick());
    }
    // The row itself stays in the archive and only its content becomes null.
    EXPECT_TRUE(gravado(QStringLiteral("SELECT IMAGEM FROM IMAGENS WHERE NOME = 'NOTA 2'")).isNull());
    perguntas = 0;
    // The hook would give a valid path if asked. The count of 0 shows that the export gave up
    // before reaching the dialog.
    a.escolheDestino = [&](const QString&) {
        ++perguntas;
        return destino;
    };
    EXPECT_FALSE(a.ExportarArquivoClick());
    EXPECT_EQ(perguntas, 0);
}

// The kind menu moves to the listed document of that name, or starts one;
// an owner's image of the same name is never reached, and a user without the
// include right may move but not start one.
TEST_F(ArquivoDigitalFixture, TheKindMenuFindsOnlyTheArchivesDocumentOrStartsOne)
{
    // Two more rows make six: a patient's image called INSS, which the menu must not find, and an
    // archive document called FGTS, which it must.
    imagem("paciente1", "INSS", "Fotografia", nullptr, "JPG", QByteArray("\xff\xd8\xff", 3));
    imagem("FG", "FGTS", "FISCAL", "S", "PDF", notaPdf);
    TBancoIMGeral& a = abre();
    a.Imag->first();
    // The ampersand marks the menu's shortcut letter and is not part of the name looked for.
    a.TipoDocumentoClick(QStringLiteral("&FGTS"));
    EXPECT_EQ(a.Imag->state(), db::State::Browse);
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("NOME"))->asString()), "FGTS");
    EXPECT_EQ(contaImagens(), 6);

    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    // The only INSS so far belongs to a patient, so a new document is started with that name and
    // with FISCAL from the type box. Saving it makes seven rows.
    a.TipoDocumentoClick(QStringLiteral("INSS"));
    ASSERT_EQ(a.Imag->state(), db::State::Insert);
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("NOME"))->asString()), "INSS");
    a.GravarClick();
    EXPECT_EQ(contaImagens(), 7);
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM IMAGENS WHERE NOME = 'INSS' AND ARQUIVODIGITAL = 'S' "
                                     "AND ARQUIVO = 'FISCAL'")).toInt(), 1);
    // The patient's row must still be as it was inserted, with its own TIPO.
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT TIPO FROM IMAGENS WHERE NOME = 'INSS' AND ARQUIVODIGITAL IS NULL")).toString()),
              "paciente1");

    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Dados da Empresa', 'N', 'N', 'N')");
    sessao(5);
    // Clearing the type brings FGTS back into the list, whatever filter the earlier steps left.
    a.w_Tipo->setCurrentText(QString());
    a.Buscar();
    ScriptedMessages respostas;
    respostas.expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
    a.TipoDocumentoClick(QStringLiteral("FGTS"));
    EXPECT_EQ(s(a.Imag->fieldByName(QLatin1String("NOME"))->asString()), "FGTS");
    // GARANTIA is not listed, so the menu would have to start it, which user 5 may not do. The
    // single scripted warning belongs to this call; moving to FGTS just before asked for no right.
    ui::runGuarded([&] { a.TipoDocumentoClick(QStringLiteral("GARANTIA")); });
    respostas.verifyDone();
    EXPECT_EQ(a.Imag->state(), db::State::Browse);
    EXPECT_EQ(contaImagens(), 7);
}

// A title click orders by its column, first descending, each click flipping,
// with the search's type kept.
TEST_F(ArquivoDigitalFixture, ATitleClickOrdersByItsColumnAndFlipsKeepingTheSearch)
{
    TBancoIMGeral& a = abre();
    QHeaderView* titulos = a.DBGrid1->horizontalHeader();
    // The header's signal is emitted directly, which has the effect of a title click without
    // needing the mouse position.
    Q_EMIT titulos->sectionClicked(1);
    EXPECT_EQ(emOrdem(a), (QStringList{"NOTA 2", "NOTA 1", "FICHA"}));
    Q_EMIT titulos->sectionClicked(1);
    EXPECT_EQ(emOrdem(a), (QStringList{"FICHA", "NOTA 1", "NOTA 2"}));
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.Buscar();
    // The first click on column 4 puts NOTA 1 before NOTA 2, the reverse of a descending order by
    // name, so the order does come from the new column. FICHA stays out both times because the
    // type FISCAL still applies.
    Q_EMIT titulos->sectionClicked(4);
    EXPECT_EQ(emOrdem(a), (QStringList{"NOTA 1", "NOTA 2"}));
    Q_EMIT titulos->sectionClicked(4);
    EXPECT_EQ(emOrdem(a), (QStringList{"NOTA 2", "NOTA 1"}));
}

// Entering the frame arms one search for the first entry into "Tipo"; leaving
// a box whose text changed searches again.
TEST_F(ArquivoDigitalFixture, TheFirstEntryIntoTypeSearchesAndLeavingAChangedBoxSearches)
{
    TBancoIMGeral& a = abre();
    EXPECT_TRUE(a.PrimeiraVez);
    ASSERT_EQ(nomes(a).size(), 3);
    // Another station files a document meanwhile.
    imagem("", "CONTRATO", "JURIDICO", "S", "TXT", QByteArray("x"));
    // The focus events are sent straight to the box, so the test does not depend on the window
    // system giving it the focus.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(a.w_Tipo, &entra);
    EXPECT_FALSE(a.PrimeiraVez);
    // The new document appears through the armed search, and its type must also have reached the
    // box's own list.
    EXPECT_EQ(nomes(a).size(), 4);
    EXPECT_GE(a.w_Tipo->findText(QStringLiteral("JURIDICO")), 0);
    imagem("", "PROCURACAO", "JURIDICO", "S", "TXT", QByteArray("y"));
    QApplication::sendEvent(a.w_Tipo, &entra);
    // A fourth document has been added to the three of the start and a fifth is in the table by
    // now, but the list still has four: the second entry into the box does not search.
    EXPECT_EQ(nomes(a).size(), 4);
    a.w_Tipo->setCurrentText(QStringLiteral("JURIDICO"));
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    // Leaving the box after its text changed does search, and finds both JURIDICO documents, the
    // one missed above included.
    QApplication::sendEvent(a.w_Tipo, &sai);
    EXPECT_EQ(nomes(a), (QStringList{"CONTRATO", "PROCURACAO"}));
}

// The authorship box names who filed the document and who changed it last,
// the change stamped by the save.
TEST_F(ArquivoDigitalFixture, TheAuthorshipBoxNamesWhoFiledAndWhoChangedLast)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (6, 'BRUNO', 'BRUNO', 'S')");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Dados da Empresa', 'S', 'S', 'S')");
    // User 6 may change but not include, which is enough for his part of the test.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (6, 'Dados da Empresa', 'N', 'S', 'N')");
    sessao(5);
    TBancoIMGeral& a = abre();
    a.w_Tipo->setCurrentText(QStringLiteral("RH"));
    a.IncluirClick();
    a.Imag->fieldByName(QLatin1String("NOME"))->setValue(QStringLiteral("escala de plantao"));
    a.GravarClick();
    ASSERT_EQ(a.Imag->state(), db::State::Browse);
    ASSERT_EQ(s(a.Imag->fieldByName(QLatin1String("NOME"))->asString()), "ESCALA DE PLANTAO");
    {
        ScriptedMessages respostas;
        respostas.expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão:ANA."));
        a.AuditoriaClick();
        respostas.verifyDone();
        // A document that has not been changed since it was filed names only its author.
        EXPECT_FALSE(respostas.seen().front().text.contains(QStringLiteral("Alteração"))) << s(respostas.transcript());
    }
    // The window stays open while the user changes, so the stamp has to come from the session at
    // the time of the save and not from when the window was opened.
    sessao(6);
    a.AlterarClick();
    a.Imag->fieldByName(QLatin1String("TIPO"))->setValue(QStringLiteral("DEZEMBRO"));
    a.GravarClick();
    ASSERT_EQ(a.Imag->state(), db::State::Browse);
    ScriptedMessages respostas;
    respostas.expect(ui::MsgKind::Information, QStringLiteral("Responsável pela Ultima Alteração:BRUNO."));
    a.AuditoriaClick();
    respostas.verifyDone();
    // After the change the box names both people: the save by BRUNO must not replace ANA as the
    // one who filed it.
    const QString texto = respostas.seen().front().text;
    EXPECT_TRUE(texto.contains(QStringLiteral("Responsável pela inclusão:ANA."))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Data da Alteração:") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
        << s(texto);
}

// A bitmap filed from a file is stored at once, as JPEG, and shown as a picture.
TEST_F(ArquivoDigitalFixture, ABitmapFromAFileIsStoredAtOnceAsJpeg)
{
    QTemporaryDir pasta;
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    const QString arquivo = pasta.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(bitmap.save(arquivo, "BMP"));
    TBancoIMGeral& a = abre();
    a.w_Tipo->setCurrentText(QStringLiteral("FOTOS"));
    a.IncluirClick();
    a.Imag->fieldByName(QLatin1String("NOME"))->setValue(QStringLiteral("logotipo"));
    a.escolheArquivo = [&] { return arquivo; };
    ASSERT_TRUE(a.IncluirArquivoClick());
    // There is no call to GravarClick here, unlike for the word-processor file: taking in the
    // picture has already saved the row, so the data set is back in browsing and the count is
    // five.
    EXPECT_EQ(a.Imag->state(), db::State::Browse);
    EXPECT_EQ(contaImagens(), 5);
    const QByteArray gravada = gravado(QStringLiteral("SELECT IMAGEM FROM IMAGENS WHERE NOME = 'LOGOTIPO'")).toByteArray();
    // JPEG data begins with the bytes FF D8, so the content was converted along with the
    // extension, which is checked next.
    EXPECT_TRUE(gravada.startsWith("\xff\xd8")) << gravada.left(4).toHex().toStdString();
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT EXTENSAO FROM IMAGENS WHERE NOME = 'LOGOTIPO'")).toString()), "JPG");
    EXPECT_EQ(a.Visao->currentWidget(), a.AreaImagem);
}

// Kinds that are neither pictures nor PDFs show their family's icon; an
// unknown kind shows none.
TEST_F(ArquivoDigitalFixture, EachKindShowsItsFamilysIcon)
{
    // The list includes a lower-case spelling and the short forms LSX and OCX, which belong to the
    // same families as XLSX and DOCX. An empty family stands for a kind without an icon.
    const struct {
        const char* extensao;
        const char* familia;
    } casos[] = {{"XLS", "planilha"}, {"xlsx", "planilha"}, {"LSX", "planilha"}, {"MP3", "audio"},   {"PDF", "pdf"},
                 {"PTW", "ptw"},      {"WAV", "som"},       {"DOC", "documento"}, {"DOCX", "documento"}, {"OCX", "documento"},
                 {"ZIP", "compactado"}, {"AVI", "video"},   {"TXT", "texto"},     {"XML", "xml"},       {"PEG", ""},
                 {"EXE", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.extensao);
        EXPECT_EQ(s(TBancoIMGeral::familiaDoTipo(QString::fromLatin1(c.extensao))), c.familia);
        const QPixmap icone = TBancoIMGeral::iconeDoTipo(QString::fromLatin1(c.extensao));
        // An icon is missing exactly when the family is empty; those that exist have one fixed
        // size.
        EXPECT_EQ(icone.isNull(), *c.familia == 0);
        if (!icone.isNull()) {
            EXPECT_EQ(icone.size(), QSize(64, 64));
        }
    }
    // Two families must not share a picture, which the checks on size alone would not notice.
    EXPECT_NE(TBancoIMGeral::iconeDoTipo(QStringLiteral("XLS")).toImage(), TBancoIMGeral::iconeDoTipo(QStringLiteral("DOC")).toImage());
    // The word-processor row shows its icon.
    TBancoIMGeral& a = abre();
    a.w_Tipo->setCurrentText(QStringLiteral("FISCAL"));
    a.w_SubTipo->setCurrentText(QStringLiteral("NFX"));
    a.Buscar();
    a.Imag->first();
    // For such a document the viewer shows the page with the icon and not the picture area used
    // for images.
    EXPECT_EQ(a.Visao->currentWidget(), a.Tipo);
    EXPECT_FALSE(a.Tipo->pixmap().isNull());
}

}  // namespace
