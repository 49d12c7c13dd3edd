/*
 * Follows documents into and out of the bank of owner "exdigitais1": folder import, scanner, drop
 * folder and camera on one side; export, opening, mail and print on the other. Devices, dialogs
 * and the program that opens files are replaced by callbacks, and folders of small pictures play
 * the scanner and the camera. linha puts a row into the database past the bank and reopens the
 * list, while nomes and gravadas read what was committed. The factories and the opener are global,
 * so TearDown puts them back after the bank is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <QtCore/QCoreApplication>
#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/Fotografar.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/ArquivosValores.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/FonteImagem.h"
#include "platform/ui/FonteVideo.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// The bank of attendance 1's digital exams, with a folder of files beside it.
class BancoTrocaTest : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("paginas")));
        paginas = QDir(pasta.path()).filePath(QStringLiteral("paginas"));
        // The scanner and camera tests write their folders into this file, and the camera window
        // keeps its JPEG quality here.
        Arquivos::IniConfig = std::make_unique<os::IniFile>(QDir(pasta.path()).filePath(QStringLiteral("config.ini")));
        banco = std::make_unique<TBancoImagens>();
        banco->resize(900, 600);
        banco->show();
        banco->AbreImagens(QStringLiteral("exdigitais1"));
    }
    void TearDown() override
    {
        banco.reset();
        setFabricaScanner({});
        setFabricaVideo({});
        // The opener set by a test refers to that test's local variables, so it must not outlive
        // the test; the same call with nothing removes it.
        setAbridorDeDocumentos({});
        Arquivos::IniConfig.reset();
        ImpressosFixture::TearDown();
    }
    // Encoding the same picture twice gives the same bytes, and the tests count on that: they call
    // figura again to get the expected content.
    static QByteArray figura(const char* formato, QSize tamanho = {40, 30}, QColor cor = QColor(20, 120, 200))
    {
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(cor);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, formato);
        return b;
    }
    QString arquivo(const QString& pastaDestino, const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = QDir(pastaDestino).filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    // A row committed straight into the image database.
    int linha(const QString& nome, const QByteArray& conteudo, const QVariant& extensao, const QString& descricao = {})
    {
        // The bank's own connection and transaction are used, so the reopened list sees the row.
        // No NUMERO is given; the database has to supply it.
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, IMAGEM, EXTENSAO, DESCRICAO) VALUES ('exdigitais1', :N, :I, :E, :D)"));
        q.setParam(QStringLiteral("N"), nome);
        q.setParam(QStringLiteral("I"), conteudo);
        q.setParam(QStringLiteral("E"), extensao);
        // An empty description becomes NULL; extensao may be NULL as well, which stands for a row
        // with no kind.
        q.setParam(QStringLiteral("D"), descricao.isEmpty() ? QVariant() : QVariant(descricao));
        q.execSQL();
        // commitRetaining makes the row visible to other connections while the transaction stays
        // open for the bank.
        sgbd->TransImagens->commitRetaining();
        banco->AbreImagens(QStringLiteral("exdigitais1"));
        // The new row is expected at the end of the list, so its number is read there and the bank
        // is left standing on it.
        banco->Imag->last();
        return banco->Imag->fieldByName(QStringLiteral("NUMERO"))->asInteger();
    }
    // NOME, EXTENSAO and the bytes of the committed rows, read through another attachment.
    QList<std::tuple<QString, QString, QByteArray>> gravadas() { return imagensGravadas(QStringLiteral("exdigitais1")); }
    // Each row as name, slash, kind. A row with no kind ends in the slash, as "RX/".
    QStringList nomes()
    {
        QStringList r;
        for (const auto& [nome, ext, bytes] : gravadas()) r << nome + u'/' + ext;
        return r;
    }
    // Sorted by name, so whole lists can be compared; subfolders are left out.
    QStringList naPasta(const QString& p) const { return QDir(p).entryList(QDir::Files, QDir::Name); }

    QString paginas;
    std::unique_ptr<TBancoImagens> banco;
};

TEST_F(BancoTrocaTest, FolderImportTakesEveryPageOnceAndAFailureKeepsTheFilesAndStoresNothing)
{
    Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("path"), paginas);
    // Five rows already there make the imported pages start at number 6.
    for (int i = 0; i < 5; ++i) linha(QStringLiteral("L") + QString::number(i), figura("JPG"), QVariant());
    arquivo(paginas, QStringLiteral("b.tif"), figura("TIFF"));
    // The capital suffix checks that files are matched whatever their case, and leia.txt that
    // other kinds are left in the folder.
    arquivo(paginas, QStringLiteral("a.TIF"), figura("TIFF"));
    arquivo(paginas, QStringLiteral("c.jpg"), figura("JPG"));
    arquivo(paginas, QStringLiteral("leia.txt"), "texto");

    // A refusal of the database on the third page: nothing stored, nothing removed, no success told.
    const auto ddl = [this](const QString& sql) {
        // The change is committed at once, so the trigger is in force, or gone, before the next
        // import.
        db::Query q(sgbd->Imagens, sgbd->TransImagens);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransImagens->commitRetaining();
    };
    ddl(QStringLiteral("CREATE EXCEPTION RECUSA_TESTE 'recusada'"));
    // With five rows stored, the third page is number 8, so the refusal comes after two pages have
    // already gone in and those must be undone.
    ddl(QStringLiteral("CREATE TRIGGER RECUSA_TESTE FOR IMAGENS BEFORE INSERT AS BEGIN "
                       "IF (NEW.NOME = 'PAGINA NÚMERO 8') THEN EXCEPTION RECUSA_TESTE; END"));
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Nenhuma imagem foi importada"));
    // -1 means that the import failed, unlike 0, which means that there was nothing to import.
    EXPECT_EQ(banco->ImportarImagens1Click(), -1);
    EXPECT_EQ(nomes().size(), 5);
    EXPECT_EQ(naPasta(paginas), QStringList({"a.TIF", "b.tif", "c.jpg", "leia.txt"}));
    // The bank's own list is checked besides the committed rows, so pages left in it after the
    // failure would show.
    EXPECT_EQ(banco->Imag->recordCount(), 5);

    // Without the refusal: the TIFF pages first, then the JPEG, numbered after the rows there.
    ddl(QStringLiteral("DROP TRIGGER RECUSA_TESTE"));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Imagens Importadas com Sucesso"));
    EXPECT_EQ(banco->ImportarImagens1Click(), 3);
    // mid(5) skips the first rows. a.TIF and b.tif become 6 and 7; c.jpg becomes 8 and has no
    // kind.
    EXPECT_EQ(nomes().mid(5), QStringList({"PAGINA NÚMERO 6/TIF", "PAGINA NÚMERO 7/TIF", "PAGINA NÚMERO 8/"}));
    EXPECT_EQ(std::get<2>(gravadas().at(7)), figura("JPG"));
    // Files are removed from the folder once they are stored; the text file stays.
    EXPECT_EQ(naPasta(paginas), QStringList({"leia.txt"}));

    // An empty folder says so.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("esta Vazio"));
    // leia.txt is still there, yet the folder counts as empty because no picture is left in it.
    EXPECT_EQ(banco->ImportarImagens1Click(), 0);
    EXPECT_EQ(nomes().size(), 8);
}

TEST_F(BancoTrocaTest, FolderImportWithoutAFolderSetUsesAndRecordsTheDefault)
{
    // No path was written to user.ini, so the message must name the default drive, and the same
    // value must be found in the settings afterwards. The test needs a machine where that path
    // holds no pictures.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Unidade F:\\ esta Vazio"));
    EXPECT_EQ(banco->ImportarImagens1Click(), 0);
    EXPECT_EQ(s(Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("path"))), "F:\\");
}

TEST_F(BancoTrocaTest, ExportsWriteTheStoredBytesUnderTheirNamesAndKinds)
{
    const QByteArray pdf("%PDF-1.4 laudo");
    // The kind is stored as a MIME type here and must come out as the suffix PDF.
    linha(QStringLiteral("LAUDO"), pdf, QStringLiteral("application/pdf"));
    linha(QStringLiteral("RX"), figura("JPG"), QVariant());
    // Same name as the row before but another size, so the bytes tell which of the two was
    // written.
    linha(QStringLiteral("RX"), figura("JPG", {10, 10}), QVariant());
    linha(QStringLiteral("VAZIO"), QByteArray(), QStringLiteral("PDF"));

    QString proposto;
    // Stands in for the save dialog: it keeps the name proposed and answers with the same file
    // each time.
    banco->escolheArquivo = [&](const QString& nome) {
        proposto = nome;
        return QDir(pasta.path()).filePath(QStringLiteral("escolhido.bin"));
    };
    banco->Imag->locate(QStringLiteral("NOME"), {QStringLiteral("RX")});
    banco->ExportarArquivo1Click();
    // A row with no kind is offered as Jpg. The export of all rows below writes the suffix as jpg,
    // and file names are compared exactly.
    EXPECT_EQ(s(proposto), "RX.Jpg");
    banco->Imag->first();
    banco->ExportarArquivo1Click();
    EXPECT_EQ(s(proposto), "LAUDO.PDF");
    QFile escolhido(QDir(pasta.path()).filePath(QStringLiteral("escolhido.bin")));
    ASSERT_TRUE(escolhido.open(QIODevice::ReadOnly));
    // The picture exported first went to the same path, so equal bytes also show that the old
    // content was replaced entirely.
    EXPECT_EQ(escolhido.readAll(), pdf);

    // All at once, into the folder chosen: one file per name and kind, the later row winning.
    const QString destino = QDir(pasta.path()).filePath(QStringLiteral("exportados"));
    QDir().mkpath(destino);
    banco->escolhePasta = [&] { return destino; };
    // Of four rows the empty one is skipped, which leaves three written. Both RX rows go to
    // RX.jpg, so the folder ends with two files.
    EXPECT_EQ(banco->Exportartudo1Click(), 3);
    EXPECT_EQ(naPasta(destino), QStringList({"LAUDO.PDF", "RX.jpg"}));
    QFile rx(QDir(destino).filePath(QStringLiteral("RX.jpg")));
    ASSERT_TRUE(rx.open(QIODevice::ReadOnly));
    EXPECT_EQ(rx.readAll(), figura("JPG", {10, 10}));

    // A stored name never leaves the folder chosen.
    EXPECT_EQ(s(NomeArquivoDocumento(QStringLiteral("../../etc/x"), QStringLiteral("PDF"), QStringLiteral("jpg"))), "_.._etc_x.PDF");
}

TEST_F(BancoTrocaTest, OpeningWritesIntoAPrivateFolderGoneWithTheBankAndEmptyingClearsTheRow)
{
    linha(QStringLiteral("LAUDO"), QByteArray("%PDF-1.4 x"), QStringLiteral("application/pdf"));
    QString aberto;
    // Takes the place of the workstation's program: it notes the path and returns true, as if the
    // file had opened.
    setAbridorDeDocumentos([&](const QUrl& u) {
        aberto = u.toLocalFile();
        return true;
    });
    banco->AbrirArquivo1Click();
    ASSERT_FALSE(aberto.isEmpty());
    EXPECT_EQ(s(QFileInfo(aberto).fileName()), "LAUDO.PDF");
    // The copy must not be written beside the program.
    EXPECT_FALSE(aberto.startsWith(QCoreApplication::applicationDirPath()));
    EXPECT_TRUE(QFile::exists(aberto));

    banco->LimparConteudodoObjeto1Click();
    // Emptying keeps the row and its name but clears both the kind and the content.
    EXPECT_EQ(nomes(), QStringList({"LAUDO/"}));
    EXPECT_TRUE(std::get<2>(gravadas().at(0)).isEmpty());
    // The folder lives as long as the bank, so a file opened from it is gone once the bank is
    // destroyed. The file was seen to exist above, which gives the last check its meaning.
    banco.reset();
    EXPECT_FALSE(QFile::exists(aberto));
}

TEST_F(BancoTrocaTest, MailIsAQueuedRowWithoutThePasswordAndWithTheNotesEscaped)
{
    // The sender's settings, password included, are on user 7, the one logged in, so the test can
    // see which of them reach the queue.
    executa("UPDATE USUARIOS SET SMTP = 'smtp.exemplo', SMTPUSERID = 'teste', SMTPSENHA = 'segredo', EMAIL = 'dr@exemplo', "
            "PORTAEMAIL = 587, EMAILAUTENTIC = 'S', EMAILSSL = 'S' WHERE CODIGO = 7");
    linha(QStringLiteral("RX"), figura("JPG"), QVariant(), QStringLiteral("<b>dor</b> & febre"));
    banco->pastaAnexos = QDir(pasta.path()).filePath(QStringLiteral("anexos"));

    // No recipient: told, nothing queued.
    mensagens->expectInput(QStringLiteral("email..."), QStringLiteral("   "));
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Cliente não possui email cadastrado."));
    EXPECT_FALSE(banco->EnviarporEmail1Click());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SERVIDOREMAIL").toInt(), 0);

    mensagens->expectInput(QStringLiteral("email..."), QStringLiteral("paciente@exemplo  "));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("fila de envio"));
    EXPECT_TRUE(banco->EnviarporEmail1Click());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SERVIDOREMAIL").toInt(), 1);
    // The address is queued as it was typed, with its two blanks at the end.
    EXPECT_EQ(s(valor("SELECT EMAILDESTINO FROM SERVIDOREMAIL").toString()), "paciente@exemplo  ");
    EXPECT_TRUE(valor("SELECT SENHA FROM SERVIDOREMAIL").isNull());
    // In SQL a NULL in any part makes the whole joined text NULL, so this one comparison also
    // proves that all three columns are filled.
    EXPECT_EQ(s(valor("SELECT SMTP || '/' || USUARIO || '/' || PORTA FROM SERVIDOREMAIL").toString()), "smtp.exemplo/teste/587");
    const QString corpo = valor("SELECT MENSAGEM FROM SERVIDOREMAIL").toString();
    // The notes hold markup characters, which must reach the message as entities and so be read as
    // text, not as bold type.
    EXPECT_TRUE(corpo.contains(QStringLiteral("&lt;b&gt;dor&lt;/b&gt; &amp; febre")));
    EXPECT_FALSE(corpo.contains(QStringLiteral("<b>dor")));
    // The row holds the path of the attachment, not its bytes, so the file has to be on disk when
    // the row is queued.
    const QString anexo = valor("SELECT ANEXO FROM SERVIDOREMAIL").toString();
    EXPECT_EQ(s(QFileInfo(anexo).fileName()), "RX.jpg");
    QFile f(anexo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), figura("JPG"));

    // The notice carries the company's name twice, as text.
    const QString m = MensagemEmailDocumento(QString(), QStringLiteral("A & B"));
    EXPECT_EQ(m.count(QStringLiteral("A &amp; B")), 2);
}

TEST_F(BancoTrocaTest, PrintFitsThePictureIntoTheFrameOrClipsItAtItsOwnSize)
{
    // The smaller of the two ratios rules. 2000 x 1000 is scaled by 698/2000 to 698 x 349; 1000 x
    // 2000 by 915/2000, and 457.5 is cut to 457. The 10 x 10 case shows that small pictures are
    // enlarged, to 698 x 698.
    const struct {
        QSize imagem;
        QSize esperado;
    } casos[] = {{{2000, 1000}, {698, 349}}, {{1000, 2000}, {457, 915}}, {{698, 915}, {698, 915}}, {{10, 10}, {698, 698}}};
    for (const auto& c : casos) EXPECT_EQ(AjustaQuadroImagem(c.imagem, {698, 915}), c.esperado) << c.imagem.width();

    // Turns units of 1/96 inch into the millimetres of the layout: 698 units are about 184.7 mm.
    const auto mm = [](int u) { return u * 25.4 / 96.0; };
    // The first picture of the first page. Without one an empty element is returned and the size
    // checks fail.
    const auto figuraDe = [](const report::Document& d) {
        for (const auto& e : d.pages.at(0).elements)
            if (e.kind == report::ElementKind::Image) return e;
        return report::Element();
    };
    const auto textos = [](const report::Document& d) {
        QStringList t;
        for (const auto& e : d.pages.at(0).elements)
            if (e.kind == report::ElementKind::Text) t << e.text;
        return t;
    };
    linha(QStringLiteral("RX TORAX"), figura("JPG", {2000, 1000}), QVariant());
    // layout gives the pages without printing them, so positions can be measured directly.
    report::Document doc = banco->relatorioImagem()->layout();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_NEAR(figuraDe(doc).rect.width(), mm(698), 0.01);
    EXPECT_NEAR(figuraDe(doc).rect.height(), mm(349), 0.01);
    EXPECT_TRUE(textos(doc).contains(QStringLiteral("RX TORAX")));
    EXPECT_TRUE(textos(doc).contains(QStringLiteral("exdigitais1")));

    // Without fitting: the picture at its own size, what passes the frame cut off; no header.
    banco->CheckBox3->setChecked(false);
    banco->CheckBox4->setChecked(false);
    doc = banco->relatorioImagem()->layout();
    EXPECT_NEAR(figuraDe(doc).rect.width(), mm(698), 0.01);
    EXPECT_NEAR(figuraDe(doc).rect.height(), mm(915), 0.01);
    // The stored picture is 2000 x 1000. At one pixel per unit, both sides pass the frame, and the
    // image itself is cut to 698 x 915.
    EXPECT_EQ(figuraDe(doc).image.size(), QSize(698, 915));
    EXPECT_FALSE(textos(doc).contains(QStringLiteral("RX TORAX")));
    // Given a path, the print goes to that file as a PDF.
    ASSERT_TRUE(banco->imprimeImagem(QDir(pasta.path()).filePath(QStringLiteral("imagem.pdf"))));
    EXPECT_GT(QFileInfo(QDir(pasta.path()).filePath(QStringLiteral("imagem.pdf"))).size(), 0);

    // Landscape keeps the frame within the sheet.
    banco->CheckBox2->setChecked(true);
    doc = banco->relatorioImagem()->layout();
    ASSERT_EQ(doc.pages.size(), 1u);
    // An A4 sheet on its side is 210 mm high; less a margin of 12.7 mm, the picture may reach down
    // to 197.3 mm.
    EXPECT_LE(figuraDe(doc).rect.bottom(), 210 - 12.7 + 0.01);
}

// A description longer than its box prints every line under the heading;
// the picture follows it, still on the sheet.
TEST_F(BancoTrocaTest, ALongDescriptionPrintsWhole)
{
    QStringList palavras;
    // Numbered words let the checks look for the first and the last one of the text.
    for (int i = 1; i <= 70; ++i) palavras << QStringLiteral("achado%1").arg(i);
    const QString descricao = palavras.join(u' ');
    linha(QStringLiteral("RX TORAX"), figura("JPG", {2000, 1000}), QVariant(), descricao);
    const report::Document doc = banco->relatorioImagem()->layout();
    QString impresso;
    // -1 marks that no picture was met yet. fimTexto keeps the lowest edge among the text elements
    // that begin with a word of the description.
    double fimTexto = 0, topoFigura = -1;
    for (const report::Page& p : doc.pages)
        for (const report::Element& e : p.elements) {
            // The blank added after each element lets "achado70 " be found even at the end of a
            // line. In "achado1 " it keeps achado10 from passing for the first word.
            if (e.kind == report::ElementKind::Text) impresso += e.text + u' ';
            if (e.kind == report::ElementKind::Text && e.text.startsWith(QStringLiteral("achado"))) fimTexto = std::max(fimTexto, e.rect.bottom());
            if (e.kind == report::ElementKind::Image && topoFigura < 0) topoFigura = e.rect.top();
        }
    EXPECT_TRUE(impresso.contains(QStringLiteral("achado1 "))) << s(impresso);
    EXPECT_TRUE(impresso.contains(QStringLiteral("achado70 "))) << s(impresso);
    ASSERT_GE(topoFigura, 0);
    // An overlap of 0.2 mm is tolerated.
    EXPECT_GE(topoFigura, fimTexto - 0.2);
}

TEST_F(BancoTrocaTest, AScanOfThreePagesStoresThreeRowsAndAFolderStandsInForAMissingScanner)
{
    const QString folhas = QDir(pasta.path()).filePath(QStringLiteral("folhas"));
    QDir().mkpath(folhas);
    // One colour for each page, so a stored row can be traced to its sheet.
    arquivo(folhas, QStringLiteral("1.png"), figura("PNG", {30, 40}, Qt::red));
    arquivo(folhas, QStringLiteral("2.png"), figura("PNG", {30, 40}, Qt::green));
    arquivo(folhas, QStringLiteral("3.jpg"), figura("JPG", {30, 40}, Qt::blue));
    // A factory that returns no source stands for a workstation without a scanner. With no folder
    // set either, the click ends in the message.
    setFabricaScanner([] { return std::unique_ptr<FonteImagem>(); });
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Nenhum scanner encontrado."));
    banco->ScannerClick();
    EXPECT_TRUE(gravadas().isEmpty());

    // The factory still finds no scanner; the folder named in the settings now supplies the pages.
    Arquivos::IniConfig->writeString(QStringLiteral("scanner"), QStringLiteral("pasta"), folhas);
    // The name is asked once for the whole scan, and the later pages get theirs from it.
    mensagens->expectInput(QStringLiteral("Nome do documento"), QStringLiteral("contrato"));
    banco->ScannerClick();
    // The PNG sheets are stored as JPG like the third. The first page takes the bare name, and the
    // count shows from page 2 on.
    EXPECT_EQ(nomes(), QStringList({"CONTRATO/JPG", "CONTRATO - PAGINA 2/JPG", "CONTRATO - PAGINA 3/JPG"}));
    QImage segunda;
    ASSERT_TRUE(segunda.loadFromData(std::get<2>(gravadas().at(1))));
    // The second sheet was green. JPEG may shift the value a little, so a threshold is used in
    // place of 255.
    EXPECT_GT(qGreen(segunda.pixel(5, 5)), 200);
    EXPECT_TRUE(banco->Scanner->isEnabled());
}

TEST_F(BancoTrocaTest, DropFolderCaptureTakesEachMatchingFileOnce)
{
    // The default mask is the date as eight digits followed by anything, once for each JPEG
    // suffix.
    EXPECT_EQ(s(MascaraCapturaPadrao(QDate(2024, 1, 5))), "20240105*.jpg;20240105*.jpeg");
    const QString mascara = MascaraCapturaPadrao(QDate(2024, 1, 5));
    arquivo(paginas, QStringLiteral("20240105a.jpg"), figura("JPG"));
    arquivo(paginas, QStringLiteral("20240105b.JPEG"), figura("JPG", {12, 12}));
    arquivo(paginas, QStringLiteral("20240104c.jpg"), figura("JPG"));
    // The last argument is the age in milliseconds a file must have before it is taken; 0 takes
    // files just written. 20240105b.JPEG matches despite its capitals, and the file of the 4th
    // does not.
    EXPECT_EQ(banco->CapturaPasta(paginas, mascara, 0), 2);
    EXPECT_EQ(nomes(), QStringList({"1 - Imagem Médica /", "2 - Imagem Médica /"}));
    // A file taken stays in the folder with "bv_" before its name, so it no longer begins with the
    // date and the second pass finds nothing.
    EXPECT_EQ(naPasta(paginas), QStringList({"20240104c.jpg", "bv_20240105a.jpg", "bv_20240105b.JPEG"}));
    EXPECT_EQ(banco->CapturaPasta(paginas, mascara, 0), 0);

    // A file arriving while the capture runs: left while it may still be written, then taken once.
    const QString novo = arquivo(paginas, QStringLiteral("20240105c.jpg"), figura("JPG", {8, 8}));
    // The file was written a moment ago, less than the 60000 ms asked for, so it is left alone.
    EXPECT_EQ(banco->CapturaPasta(paginas, mascara, 60000), 0);
    QFile f(novo);
    // ReadWrite opens the file without emptying it; setFileTime needs it open. Set back 120
    // seconds, it is older than the 60 asked for.
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_EQ(banco->CapturaPasta(paginas, mascara, 60000), 1);
    EXPECT_EQ(nomes().size(), 3);
    EXPECT_EQ(s(nomes().last()), "3 - Imagem Médica /");
    EXPECT_EQ(std::get<2>(gravadas().at(2)), figura("JPG", {8, 8}));
    // Another mask takes the file of the day before, and never a file already taken.
    EXPECT_EQ(banco->CapturaPasta(paginas, QStringLiteral("*.jpg"), 0), 1);
    EXPECT_EQ(s(nomes().last()), "4 - Imagem Médica /");
    EXPECT_EQ(banco->Imag->recordCount(), 4);
}

TEST_F(BancoTrocaTest, CameraWindowPreviewsCapturesOneRowAndKeepsItsSettings)
{
    const QString fotos = QDir(pasta.path()).filePath(QStringLiteral("fotos"));
    QDir().mkpath(fotos);
    arquivo(fotos, QStringLiteral("quadro.png"), figura("PNG", {64, 48}, Qt::yellow));
    Arquivos::IniConfig->writeString(QStringLiteral("Config"), QStringLiteral("JPGQuality"), QStringLiteral("55"));
    Arquivos::IniConfig->writeString(QStringLiteral("WEBCAM"), QStringLiteral("pasta"), fotos);
    // The saved device is written as "Arquivos: " plus the folder, and the window is expected to
    // be switched on with it when it appears.
    Arquivos::IniConfig->writeString(QStringLiteral("WEBCAM"), QStringLiteral("Device"), QStringLiteral("Arquivos: ") + fotos);
    setFabricaVideo([](const QString& p) { return std::make_unique<FonteVideoPasta>(p); });

    int vezes = 0;
    // Called in place of running the dialog, once for each time the window would be shown. The
    // checks within act as the user and return the dialog's result.
    banco->mostraFotografar = [&](TFotografar& j) {
        ++vezes;
        j.show();
        EXPECT_TRUE(j.ligada());
        EXPECT_EQ(s(j.lbl_camstatus->text()), "Ligada");
        // The saved quality of 55 is looked for at the first showing alone, since this callback
        // changes it to 80 before the second.
        if (vezes == 1) {
            EXPECT_EQ(j.trckbr1->value(), 55);
            EXPECT_EQ(s(j.edt2->text()), "55");
        }
        // The timer's step is called by hand, so the test does not wait for it.
        j.Timer1Timer();
        if (vezes == 1) {
            EXPECT_TRUE(j.img1->pixmap().isNull());  // no preview until started
        }
        j.btn2->click();
        EXPECT_FALSE(j.img1->pixmap().isNull());
        // Slider and field follow each other: 70 set on the slider must show in the field, and 80
        // typed must move the slider.
        j.trckbr1->setValue(70);
        EXPECT_EQ(s(j.edt2->text()), "70");
        j.edt2->setText(QStringLiteral("80"));
        // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is emitted here.
        Q_EMIT j.edt2->textEdited(QStringLiteral("80"));
        EXPECT_EQ(j.trckbr1->value(), 80);
        // "Manter a tela aberta" brings the window back after the first picture.
        j.CheckBoxTelaAberta->setChecked(vezes == 1);
        j.btn3->click();
        return j.result();
    };
    banco->BotaoCameraClick();
    // The box was ticked the first time and cleared the second, so the window comes up twice and
    // one picture is stored at each.
    EXPECT_EQ(vezes, 2);
    // Camera pictures may share a name; the second does not replace the first.
    EXPECT_EQ(nomes(), QStringList({"FOTOEXAME/JPG", "FOTOEXAME/JPG"}));
    // The quality last chosen is written back to the settings in place of 55.
    EXPECT_EQ(s(Arquivos::IniConfig->readString(QStringLiteral("Config"), QStringLiteral("JPGQuality"))), "80");
    EXPECT_EQ(s(banco->Imag->fieldByName(QStringLiteral("NOME"))->asString()), "FOTOEXAME");
    EXPECT_EQ(s(banco->Imag->fieldByName(QStringLiteral("ARQUIVO"))->asString()), "Fotografia");

    // Switched off, the capture stores nothing and says why; the patient's photo is "FOTO".
    TFotografar* j = banco->fotografar();
    // With "S" here the picture is stored as FOTO and not as FOTOEXAME.
    j->xtipopaciente = QStringLiteral("S");
    j->primeiraVez = true;
    j->btndesligar->click();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("A Webcam precisa estar ligada!"));
    j->btn3->click();
    // Still the two rows from before, so the refused capture added nothing.
    EXPECT_EQ(nomes().size(), 2);
    j->btnligar->click();
    j->btn3->click();
    EXPECT_EQ(s(nomes().last()), "FOTO/JPG");
    QImage foto;
    ASSERT_TRUE(foto.loadFromData(std::get<2>(gravadas().last())));
    // The frame keeps the 64 x 48 size of the source picture.
    EXPECT_EQ(foto.size(), QSize(64, 48));
}

}  // namespace
