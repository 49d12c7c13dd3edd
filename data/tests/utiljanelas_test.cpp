/*
 * Tests the window helpers of the data layer: paper choice, PDF export, button glyphs, message
 * boxes, Portuguese texts, audit and birthday boxes, the menu catalogue and grid colours. The
 * tests that need tables derive from DadosFixture and run SQL through sgbd and its transaction;
 * the others build their objects on the spot. Message boxes are met in two ways: ScriptedMessages
 * answers and records the expected ones, while naCaixa clicks a real box. Several helpers work on
 * program-wide state (configuration, glyph folder, texts, responder), which the fixtures put back
 * in TearDown.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>

#include "data/DadosUsuarios.h"
#include "data/UtilJanelas.h"
#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/os/IniFile.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "tests/support/ScriptedMessages.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// ---------------------------------------------------------------- paper

// config.ini of the test, put in place of the program's for the test's run.
class PapelTest : public ::testing::Test {
protected:
    // Moves the program's configuration aside and puts one in its place that reads from the
    // temporary folder. The file itself need not exist yet: config() writes it later, and a test
    // that never calls config() runs without one.
    void SetUp() override
    {
        anterior = std::move(Arquivos::IniConfig);
        Arquivos::IniConfig = std::make_unique<os::IniFile>(pasta.filePath("config.ini"));
    }
    // The assignment destroys the test's IniFile and hands the saved one back. The temporary
    // folder still exists at this moment, because members are destroyed after TearDown.
    void TearDown() override { Arquivos::IniConfig = std::move(anterior); }
    // Replaces the whole text of the file behind the IniFile made in SetUp, which is not built
    // again; the cases depend on the new text being seen through the same object. It has to return
    // void because ASSERT_TRUE leaves the function with a plain return, and after such a failure
    // the calling test still goes on.
    void config(const QString& texto)
    {
        // Closed by its destructor at the end of the function, so the text is on disk before the
        // caller reads the configuration.
        QFile f(pasta.filePath("config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }

    QTemporaryDir pasta;
    // Holds the program's configuration between SetUp and TearDown; while it does,
    // Arquivos::IniConfig points to the test's file.
    std::unique_ptr<os::IniFile> anterior;
};

TEST_F(PapelTest, PaperByNameAndTheCustomSizeOfTheConfiguration)
{
    // Sizes are in millimetres and as the sheet lies, so A4 in landscape is 297 wide and 210 high.
    // The custom rows show the fallbacks side by side: without keys the sheet is 210 x 297, with
    // only paginaaltura=150 it is 210 x 150, and with 100 and "140,5" it is 100 x 140.5, the comma
    // being read as the decimal sign.
    struct Caso {
        const char* papel;
        const char* ini;
        report::Orientation orientacao;
        report::Paper esperado;
        QSizeF tamanho;   // as the sheet lies
    } casos[] = {
        {"A4", "", report::Orientation::Portrait, report::Paper::A4, {210, 297}},
        {"A4", "", report::Orientation::Landscape, report::Paper::A4, {297, 210}},
        {"CARTA", "", report::Orientation::Portrait, report::Paper::Letter, {215.9, 279.4}},
        {"OFICIO", "", report::Orientation::Portrait, report::Paper::Oficio, {215.9, 355.6}},
        // Names are compared exactly: anything else leaves the form's A5.
        {"carta", "", report::Orientation::Portrait, report::Paper::A5, {148, 210}},
        {"Ofício", "", report::Orientation::Portrait, report::Paper::A5, {148, 210}},
        {"PERSONALIZADO", "", report::Orientation::Portrait, report::Paper::Custom, {210, 297}},
        {"PERSONALIZADO", "[relatorios]\npaginaaltura=150\n", report::Orientation::Portrait, report::Paper::Custom,
         {210, 150}},
        {"PERSONALIZADO", "[relatorios]\npaginalargura=100\npaginaaltura=140,5\n", report::Orientation::Portrait,
         report::Paper::Custom, {100, 140.5}},
        // An empty name is the configuration's choice.
        {"", "[relatorios]\npagina=OFICIO\n", report::Orientation::Portrait, report::Paper::Oficio, {215.9, 355.6}},
        {"", "", report::Orientation::Portrait, report::Paper::A5, {148, 210}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QString::fromUtf8(c.papel), QString::fromUtf8(c.ini)).toStdString());
        // Written for rows without text as well: the file is truncated, so the keys of the row
        // before cannot reach this one.
        config(QString::fromUtf8(c.ini));
        report::Report r;
        // The form starts as A5 with four different margins. A name that is not recognised
        // therefore shows as 148 x 210, and a margin that was swapped or reset would be noticed.
        r.setPage(report::Paper::A5, c.orientacao, {15, 12, 10, 8});
        AjustaPapel(r, QString::fromUtf8(c.papel));
        EXPECT_EQ(r.page().paper, c.esperado);
        // Compared with a tolerance of 0.01 mm, since the sizes are floating point values and may
        // have passed through a conversion.
        EXPECT_NEAR(r.page().width(), c.tamanho.width(), 0.01);
        EXPECT_NEAR(r.page().height(), c.tamanho.height(), 0.01);
        // Only the sheet changes.
        EXPECT_EQ(r.page().orientation, c.orientacao);
        EXPECT_EQ(r.page().margins.left, 15);
        EXPECT_EQ(r.page().margins.bottom, 8);
    }
}

TEST_F(PapelTest, AFormWithoutTitleGetsTheDefaultOneAndATitleStays)
{
    // XYZ names no known paper, so this also proves that the default title does not depend on the
    // sheet being changed.
    report::Report semTitulo;
    AjustaPapel(semTitulo, QStringLiteral("XYZ"));
    EXPECT_EQ(semTitulo.title, QStringLiteral("Relatório do Morquin"));

    report::Report comTitulo;
    comTitulo.title = QStringLiteral("Ficha do Paciente");
    AjustaPapel(comTitulo, QStringLiteral("A4"));
    EXPECT_EQ(comTitulo.title, QStringLiteral("Ficha do Paciente"));
}

// ---------------------------------------------------------------- PDF

TEST(ExportaPDFTest, ReportsAFileItCouldNotWriteAndWritesARealPdf)
{
    QTemporaryDir pasta;
    report::Report r;
    // The form begins as A4 and is turned into Letter by AjustaPapel below, which also gives it
    // the default title. Both results are looked for in the finished file.
    r.setPage(report::Paper::A4);
    r.addBand(report::BandType::Title, 30)
        .addLabel(10, 10, 170, 12, QStringLiteral("Relatório de Atendimentos"), report::Font(QStringLiteral("Arial"), 18, true));
    r.addBand(report::BandType::Detail, 8).addLabel(10, 0, 100, 6, QStringLiteral("Paciente: Maria da Silva"));
    AjustaPapel(r, QStringLiteral("CARTA"));

    // A folder that does not exist, and a path that is a folder.
    for (const QString& ruim : {pasta.filePath("nao-existe/relatorio.pdf"), pasta.path()}) {
        SCOPED_TRACE(ruim.toStdString());
        // Starts empty on each pass, so a text found afterwards can only come from the failed
        // export.
        QString erro;
        EXPECT_FALSE(ExportaPDF(r, ruim, &erro));
        EXPECT_FALSE(erro.isEmpty());
    }
    // The export must fail on the missing folder and not create it on the way.
    EXPECT_FALSE(QFile::exists(pasta.filePath("nao-existe/relatorio.pdf")));

    const QString arquivo = pasta.filePath("relatorio.pdf");
    // Filled beforehand on purpose: a successful export has to clear the text, not just leave it
    // alone.
    QString erro = QStringLiteral("sobra");
    ASSERT_TRUE(ExportaPDF(r, arquivo, &erro)) << erro.toStdString();
    EXPECT_TRUE(erro.isEmpty());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is searched as raw bytes, which needs the title and the page box to be stored
    // uncompressed. The title's search text gets an explicit length of 14 because it begins with a
    // zero byte, where a plain C string would end.
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The default title in the document information (UTF-16), on Letter paper (612 x 792 points).
    EXPECT_TRUE(pdf.contains(QByteArray("\0M\0o\0r\0q\0u\0i\0n", 14)));
    // The numbers follow from the sheet: 215.9 mm / 25.4 * 72 = 612 points and 279.4 mm / 25.4 *
    // 72 = 792 points. An A4 page left unchanged would give other values.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 612.000000 792.000000]")) << "page box not Letter";
}

// ---------------------------------------------------------------- glyphs

class FigurasTest : public ::testing::Test {
protected:
    // The glyph folder is shared by the whole program, so it is reset after each of these tests,
    // also when an assertion ended one early.
    void TearDown() override { DefinePastaFiguras(QString()); }
};

TEST_F(FigurasTest, TheNineShippedGlyphsLoadWithATransparentBackground)
{
    DefinePastaFiguras(QStringLiteral(TAV_SOURCE_DIR "/figuras"));
    // The nine buttons are told apart by their position in the call alone. A window that lacks
    // some passes null in their places, as JanelaUsuarios does below for the first four.
    QPushButton botoes[9];
    CarregaFigurasBotoes(&botoes[0], &botoes[1], &botoes[2], &botoes[3], &botoes[4], &botoes[5], &botoes[6],
                         &botoes[7], &botoes[8]);
    for (QPushButton& b : botoes) {
        ASSERT_FALSE(b.icon().isNull());
        // Converted to a format with an alpha channel, so that transparency can be read pixel by
        // pixel whatever format the pixmap came in.
        const QImage img = b.icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        // The lower left corner belongs to the background, so its alpha must be 0 once the glyph
        // is masked.
        EXPECT_EQ(img.pixelColor(0, img.height() - 1).alpha(), 0);
        // Counts the fully opaque pixels. A mask that wiped out the whole picture would pass the
        // corner check above, but it would leave this count at 0.
        int desenho = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                desenho += img.pixelColor(x, y).alpha() == 255;
        EXPECT_GT(desenho, 40) << "glyph has no drawing";
    }
    // The extension counts: the same name as .png is not found, whereas differences between
    // capital and small letters are ignored.
    EXPECT_TRUE(ExisteFigura(QStringLiteral("gravar.bmp")));
    EXPECT_FALSE(ExisteFigura(QStringLiteral("gravar.png")));
    // Names are matched in any case, as the installations write them.
    EXPECT_TRUE(ExisteFigura(QStringLiteral("Gravar.bmp")));
    EXPECT_FALSE(FiguraMascarada(QStringLiteral("CANCELAR.BMP")).isNull());
}

TEST_F(FigurasTest, AMissingGlyphFailsTheWindowWithItsName)
{
    QTemporaryDir pasta;
    QDir origem(QStringLiteral(TAV_SOURCE_DIR "/figuras"));
    // Copies the shipped glyphs except one, so the folder is complete but for a single file and
    // the error can name nothing else.
    for (const QString& nome : origem.entryList({QStringLiteral("*.bmp")}))
        if (nome != QLatin1String("ultimo.bmp")) {
            ASSERT_TRUE(QFile::copy(origem.filePath(nome), pasta.filePath(nome)));
        }
    DefinePastaFiguras(pasta.path());
    EXPECT_FALSE(ExisteFigura(QStringLiteral("ultimo.bmp")));
    EXPECT_TRUE(ExisteFigura(QStringLiteral("primeiro.bmp")));

    QPushButton botoes[9];
    // FAIL() records the failure and returns; it does not throw, so the handler below catches only
    // what the loader itself raised. Any other exception type passes through and fails the test as
    // well.
    try {
        CarregaFigurasBotoes(&botoes[0], &botoes[1], &botoes[2], &botoes[3], &botoes[4], &botoes[5], &botoes[6],
                             &botoes[7], &botoes[8]);
        FAIL() << "a missing glyph must fail";
    } catch (const std::runtime_error& e) {
        const QString texto = QString::fromUtf8(e.what());
        // The start and the end are checked separately, which leaves room for a folder between the
        // fixed words and the file name.
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Figura não encontrada: "))) << e.what();
        EXPECT_TRUE(texto.endsWith(QStringLiteral("ultimo.bmp"))) << e.what();
    }
}

// ---------------------------------------------------------------- messages

TEST(ExibeMensagemTest, KindByNumberWithOneOkButton)
{
    // 1 and 2 have kinds of their own; 0 and 3, on either side of them, both have to give the
    // error box.
    const std::pair<int, MsgKind> casos[] = {
        {1, MsgKind::Information}, {2, MsgKind::Warning}, {0, MsgKind::Error}, {3, MsgKind::Error}};
    for (const auto& [tipo, tipoCaixa] : casos) {
        // A new script for each number, so the count of seen boxes starts from zero and the box at
        // index 0 belongs to this pass.
        ScriptedMessages msgs;
        msgs.expect(tipoCaixa, QStringLiteral("Guia salva"));
        ExibeMensagem(QStringLiteral("Guia salva"), tipo);
        ASSERT_EQ(msgs.seen().size(), 1u);
        EXPECT_EQ(msgs.seen()[0].buttons, ui::Buttons::Ok);
    }
}

// Runs `check` on the modal dialog as soon as it is shown.
void naCaixa(std::function<void(QMessageBox*)> check)
{
    // A modal box blocks its caller inside an event loop of its own, so the check is queued first
    // and the box opened afterwards; the timer fires within that loop. The function object is
    // copied into the timer because this function has long returned by then. The check must close
    // the box, or the call that opened it would not come back.
    QTimer::singleShot(0, [check] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // Without a box there is nothing to click; the failure is recorded here and `check`
            // does not run.
            ADD_FAILURE() << "no message box shown";
            return;
        }
        check(box);
    });
}

// The program's texts are global: the test puts the platform's back.
class TraducaoTest : public DadosFixture {
protected:
    // Puts the texts back before the base class takes its data down. The button texts are switched
    // off and the responder removed as well, so that later tests find neither Portuguese captions
    // nor a reply of this test.
    void TearDown() override
    {
        ui::dialogTexts() = textosUi;
        db::texts() = textosDb;
        ui::setStandardButtonTexts(false);
        ui::setResponder(nullptr);
        DadosFixture::TearDown();
    }
    // Copied while the fixture is constructed, which is before the test body translates anything,
    // so these hold the texts as they were.
    ui::DialogTexts textosUi = ui::dialogTexts();
    db::Texts textosDb = db::texts();
};

TEST_F(TraducaoTest, MessageBoxesButtonBoxesAndDataSetErrorsSpeakPortuguese)
{
    TraduzDialogos();

    // With no responder set, showMessage opens a real QMessageBox, whose title and buttons can be
    // inspected.
    ui::setResponder(nullptr);
    struct Caixa {
        MsgKind tipo;
        ui::Buttons botoes;
        QString titulo;
        QStringList textos;
    } caixas[] = {
        {MsgKind::Information, ui::Buttons::Ok, QStringLiteral("Informação"), {QStringLiteral("&Ok")}},
        {MsgKind::Warning, ui::Buttons::Ok, QStringLiteral("Atenção"), {QStringLiteral("&Ok")}},
        {MsgKind::Error, ui::Buttons::Ok, QStringLiteral("Erro"), {QStringLiteral("&Ok")}},
        {MsgKind::Confirmation, ui::Buttons::YesNoCancel, QStringLiteral("Confirme"),
         {QStringLiteral("&Cancelar"), QStringLiteral("&Não"), QStringLiteral("&Sim")}},
    };
    // Each pass queues the check, opens the box and returns once the check has clicked a button.
    // The lambda may capture by reference because showMessage does not return before it has run.
    for (const Caixa& c : caixas) {
        SCOPED_TRACE(c.titulo.toStdString());
        // Proves that the check really ran; without it, a box that never appeared as a QMessageBox
        // could leave its expectations untested.
        bool vista = false;
        naCaixa([&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), c.titulo);
            QStringList textos;
            for (QAbstractButton* b : box->buttons())
                textos << b->text();
            // QMessageBox arranges its buttons by the habits of the platform. Sorting both sides
            // makes the comparison independent of that, which is why the expected captions stand
            // in alphabetical order.
            textos.sort();
            EXPECT_EQ(textos, c.textos);
            // Which button is clicked does not matter; a click is needed to end the modal loop,
            // and the answer is not looked at.
            box->buttons().first()->click();
            vista = true;
        });
        ui::showMessage(c.tipo, QStringLiteral("texto"), c.botoes);
        EXPECT_TRUE(vista);
    }

    // The toolkit's own button boxes in any window.
    QDialogButtonBox caixa(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                           QDialogButtonBox::No | QDialogButtonBox::Help | QDialogButtonBox::Abort |
                           QDialogButtonBox::Retry | QDialogButtonBox::Ignore | QDialogButtonBox::YesToAll |
                           QDialogButtonBox::NoToAll | QDialogButtonBox::Close);
    // The ampersands are compared too: they mark the access key, so a caption with its key on
    // another letter counts as different.
    const std::pair<QDialogButtonBox::StandardButton, const char*> botoes[] = {
        {QDialogButtonBox::Ok, "&Ok"},         {QDialogButtonBox::Cancel, "&Cancelar"},
        {QDialogButtonBox::Yes, "&Sim"},       {QDialogButtonBox::No, "&Não"},
        {QDialogButtonBox::Help, "&Ajuda"},    {QDialogButtonBox::Abort, "&Abortar"},
        {QDialogButtonBox::Retry, "&Repetir"}, {QDialogButtonBox::Ignore, "&Ignorar"},
        {QDialogButtonBox::YesToAll, "Sim para &Tudo"}, {QDialogButtonBox::NoToAll, "N&ão para Tudo"},
        {QDialogButtonBox::Close, "&Fechar"},
    };
    for (const auto& [botao, texto] : botoes)
        EXPECT_EQ(caixa.button(botao)->text(), QString::fromUtf8(texto));

    // The dataset layer's errors.
    db::DataSet depto(sgbd->Fatura, sgbd->TransFatura);
    depto.setSql(QStringLiteral("SELECT DEPTO, NOME FROM DEPTO ORDER BY DEPTO"));
    depto.setInsertSql(QStringLiteral("INSERT INTO DEPTO (DEPTO, NOME) VALUES (:DEPTO, :NOME)"));
    // Reads the current row again by its key. The last step of the test depends on this statement
    // finding nothing.
    depto.setRefreshSql(QStringLiteral("SELECT DEPTO, NOME FROM DEPTO WHERE DEPTO = :DEPTO"));
    depto.open();
    // Set by hand, so that the dataset itself refuses the empty field at post() and the text comes
    // from its own messages.
    depto.fieldByName(QStringLiteral("NOME"))->required = true;
    depto.append();
    depto.fieldByName(QStringLiteral("DEPTO"))->setValue(40);
    try {
        depto.post();
        FAIL() << "posted without NOME";
    } catch (const db::Error& e) {
        // Named by its column's caption: the department's name is its "Setor".
        EXPECT_EQ(e.message(), QStringLiteral("Campo 'Setor' deve possuir um valor"));
    }
    // The refused post left the new row in editing, so the missing name can be filled in and the
    // same row posted again.
    depto.fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Recepção"));
    depto.post();
    // Deletes the row through a second query in the same transaction. The dataset still shows it
    // from memory, so the refresh that follows finds no such row and raises the error.
    db::Query apaga(sgbd->Fatura, sgbd->TransFatura);
    apaga.setSql(QStringLiteral("DELETE FROM DEPTO WHERE DEPTO = 40"));
    apaga.execSQL();
    try {
        depto.refresh();
        FAIL() << "refreshed a row that is gone";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Registro não encontrado"));
    }
}

// ---------------------------------------------------------------- with the database

class UtilJanelasDados : public DadosFixture {
protected:
    // The two departments are stored first because the users added by the tests refer to them by
    // number.
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (10, 'Faturamento')");
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (20, 'Enfermagem')");
    }
    // Runs one statement, binding the values by position: the first value goes to the first
    // parameter name the query reports, and so on. The loop stops at the shorter of the two lists,
    // so surplus values are ignored.
    void executa(const QString& sql, const QVariantList& valores = {})
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        const QStringList nomes = q.paramNames();
        for (int i = 0; i < nomes.size() && i < valores.size(); ++i)
            q.setParam(nomes[i], valores[i]);
        q.execSQL();
    }
    // Stores one user with the same text in NOME and A_NOME. A date left out is invalid and is
    // stored as NULL, and a null QVariant as department makes a user without one. The values must
    // be listed in the order in which the parameters stand in the statement.
    void usuario(int codigo, const QString& nome, const QVariant& depto, const QDate& nascimento = {},
                 const QString& ativo = QStringLiteral("S"))
    {
        executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, DEPTO, NASCIMENTO, ATIVO) "
                               "VALUES (:C, :N, :A, :D, :NASC, :AT)"),
                {codigo, nome, nome, depto, nascimento.isValid() ? QVariant(nascimento) : QVariant(), ativo});
    }
};

TEST_F(UtilJanelasDados, AuditBoxTextsByWhoCreatedAndChangedTheRecord)
{
    // The first user has a department and the second has none. That is how the texts below show
    // that the department line stays, with nothing after its colon, when there is no name to
    // print.
    usuario(901, QStringLiteral("Ana Souza"), 10);
    usuario(902, QStringLiteral("Bruno Lima"), QVariant());
    // The lines of the expected texts are divided by \r. An empty address or version drops its
    // line; a creator of "0" counts as no author; an unknown creator such as 777 loses the name,
    // department and date lines but keeps the address. With a changer present, the second part
    // begins with an empty line, even when there is no first part.
    struct Caso {
        const char* nome;
        QStringList args;   // creating, changing, created, changed, ip, version, change ip, change version
        QString texto;
    } casos[] = {
        {"creator only",
         {"901", "", "01/02/2024", "", "10.0.0.1", "Quelvard-3.1", "", ""},
         "Responsável pela inclusão: 901 - Ana Souza\rDepartamento do Usuário: Faturamento\r"
         "Data da inclusão: 01/02/2024\rIp da máquina da inclusao:10.0.0.1\rVersão na inclusao:Quelvard-3.1"},
        {"creator only, no address nor version",
         {"901", "", "01/02/2024", "", "", "", "", ""},
         "Responsável pela inclusão: 901 - Ana Souza\rDepartamento do Usuário: Faturamento\r"
         "Data da inclusão: 01/02/2024"},
        {"creator 0", {"0", "", "01/02/2024", "", "10.0.0.1", "", "", ""},
         "Nenhuma Informação Disponível sobre autoria da informação"},
        {"both",
         {"901", "902", "01/02/2024", "05/03/2024", "10.0.0.1", "Quelvard-3.1", "10.0.0.2", "Quelvard-3.2"},
         "Responsável pela inclusão/Geração: 901 - Ana Souza\rDepartamento do Usuário: Faturamento\r"
         "Data da inclusão: 01/02/2024\rIp da máquina de inclusao:10.0.0.1\rVersão na inclusao:Quelvard-3.1\r"
         "\rResponsável pela ultima alteração: 902 - Bruno Lima\rDepartamento do Usuário: \r"
         "Data da alteração: 05/03/2024\rIp da máquina da alteração:10.0.0.2\rVersão na alteração:Quelvard-3.2"},
        {"creator not found",
         {"777", "901", "01/02/2024", "05/03/2024", "10.0.0.1", "", "", ""},
         "Ip da máquina de inclusao:10.0.0.1\r"
         "\rResponsável pela ultima alteração: 901 - Ana Souza\rDepartamento do Usuário: Faturamento\r"
         "Data da alteração: 05/03/2024"},
        {"changer only",
         {"", "902", "", "05/03/2024", "", "", "", ""},
         "\rResponsável pela ultima alteração: 902 - Bruno Lima\rDepartamento do Usuário: \r"
         "Data da alteração: 05/03/2024"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ScriptedMessages msgs;
        // The script fixes the kind of box alone; the whole text is compared afterwards, where a
        // difference is easier to read.
        msgs.expect(MsgKind::Information, QString());
        const QStringList& a = c.args;
        // The eight arguments are all plain strings and are told apart by position, in the order
        // noted at the field `args`.
        MostraAuditoria(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        ASSERT_EQ(msgs.seen().size(), 1u);
        EXPECT_EQ(msgs.seen()[0].text, c.texto);
    }
}

TEST_F(UtilJanelasDados, AuditWithoutUsersSaysSoAndAbandonsTheAction)
{
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Information, QStringLiteral("Sem dados da auditoria do Registro!"));
    // A date and an address are given but neither user, which is enough for the short message. The
    // db::Abort that follows ends the action which asked for the audit, so the caller's remaining
    // steps do not run.
    EXPECT_THROW(MostraAuditoria({}, {}, QStringLiteral("01/02/2024"), {}, QStringLiteral("10.0.0.1"), {}, {}, {}),
                 db::Abort);
    ASSERT_EQ(msgs.seen().size(), 1u);
    EXPECT_EQ(msgs.seen()[0].text, QStringLiteral("Sem dados da auditoria do Registro!"));
}

TEST_F(UtilJanelasDados, BirthdayReminderListsOnlyActiveUsersWithADepartment)
{
    // A fixed day, so the result does not depend on when the test is run.
    const QDate hoje(2024, 3, 15);
    // The first two match by day and month in different years. The other three fail for one reason
    // each: 903 is inactive, 904 was born a day later, and 905 has no department.
    usuario(901, QStringLiteral("Ana Souza"), 10, QDate(1980, 3, 15));
    usuario(902, QStringLiteral("Bruno Lima"), 20, QDate(1995, 3, 15));
    usuario(903, QStringLiteral("Carlos Inativo"), 10, QDate(1970, 3, 15), QStringLiteral("N"));
    usuario(904, QStringLiteral("Dora Outro Dia"), 10, QDate(1970, 3, 16));
    usuario(905, QStringLiteral("Edu Sem Setor"), QVariant(), QDate(1990, 3, 15));

    ScriptedMessages msgs;
    msgs.expect(MsgKind::Information, QStringLiteral("Lembrete!"));
    LembreteAniversariantes(hoje);
    ASSERT_EQ(msgs.seen().size(), 1u);
    const QString texto = msgs.seen()[0].text;
    // Start, people and end are checked apart, which leaves the order of the two names open.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Lembrete! Aniversariantes na data de hoje!\rUsuários do Sistema:\r")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\rAna Souza\rDepartamento: Faturamento\r")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\rBruno Lima\rDepartamento: Enfermagem\r")));
    EXPECT_TRUE(texto.endsWith(QLatin1Char('\r')));
    for (const char* fora : {"Carlos", "Dora", "Edu"})
        EXPECT_FALSE(texto.contains(QLatin1String(fora))) << fora;

    // A day without birthdays shows nothing (an unexpected box fails the test).
    LembreteAniversariantes(QDate(2024, 3, 14));
}

// The catalogue as rows "PROGRAMA|RELATORIO|H|V|S", sorted.
QStringList catalogo(TSGBD& s)
{
    // Reads the catalogue with a query of its own, so neither the filter nor the position of the
    // program's dataset has a say. A NULL becomes an empty string, which is why a permission shows
    // as "...|P|||".
    db::Query q(s.Fatura, s.TransFatura);
    q.setSql(QStringLiteral("SELECT PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU FROM PROGRAMASX"));
    q.open();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next())
        linhas << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(q.field(0)->asString(), q.field(1)->asString(), q.field(2)->asString(),
                           q.field(3)->asString(), q.field(4)->asString());
    // Sorted here because the statement asks for no order and the lists are compared element by
    // element.
    linhas.sort();
    return linhas;
}

TEST_F(UtilJanelasDados, MenuMapRebuildsTheFormEntriesAndKeepsPermissions)
{
    criaDados();
    // The catalogue starts from four known rows: a permission (P), an old form entry (F), a report
    // (R) and a row without a type. Of these the mapping must leave just the permission.
    executa("DELETE FROM PROGRAMASX");
    executa("INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO) VALUES ('Libera Conta Fechada', 'P')");
    executa("INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU) "
            "VALUES ('Tela Antiga', 'F', 3, 1, -1)");
    executa("INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO) VALUES ('Consulta Avulsa', 'R')");
    executa("INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO) VALUES ('Sem Tipo', NULL)");

    QMenuBar barra;
    QMenu* tabelas = barra.addMenu(QStringLiteral("&Tabelas"));
    // Disabled here, like the second menu further down, to show that mapping enables the entries
    // again; the last lines of the test check both.
    tabelas->addAction(QStringLiteral("&Pacientes"))->setEnabled(false);
    tabelas->addSeparator();
    // This entry carries a tag and is missing from the expected catalogue, yet it still takes a
    // place in the count of positions.
    tabelas->addAction(QStringLiteral("Convênios"))->setProperty(PropriedadeTag, 7);
    QMenu* relatorios = tabelas->addMenu(QStringLiteral("&Relatórios"));
    relatorios->addAction(QStringLiteral("Por &Data"));
    relatorios->addSeparator();
    // An action whose text is a dash is left out just as a real separator is, and it also keeps
    // its place in the count.
    relatorios->addAction(QStringLiteral("-"));
    relatorios->addAction(QStringLiteral("Por Nome"));
    tabelas->addAction(QStringLiteral("Cadastro de Procedimentos e Taxas de Sala Cirúrgica"));
    QMenu* util = barra.addMenu(QStringLiteral("&Utilitários"));
    util->menuAction()->setEnabled(false);
    util->addAction(QStringLiteral("Libera Conta &Fechada"));   // a permission of that name already exists
    util->addAction(QStringLiteral("Mapear Menu"));

    // A search filter left on the catalogue by the rights window.
    DadosUsuarios()->Programa->setSqlLine(1, QStringLiteral("WHERE UPPER( PROGRAMA ) LIKE '%TELA%'"));

    // The three numbers are the places of the menu, of its entry and of the submenu entry, counted
    // from 0, with -1 for no submenu. "Por Nome" is in menu 0; its submenu is entry 3, after
    // Pacientes, the separator and Convênios; inside it the entry is number 3, after "Por Data",
    // the separator and the dash. That gives 0|3|3. The long title is stored cut off after "Cirú".
    const QStringList esperado = {
        "Cadastro de Procedimentos e Taxas de Sala Cirú|F|0|4|-1",
        "Libera Conta Fechada|P|||",
        "Mapear Menu|F|1|1|-1",
        "Pacientes|F|0|0|-1",
        "Por Data|F|0|3|0",
        "Por Nome|F|0|3|3",
        "Relatórios|F|0|3|-1",
    };
    // Mapped twice: the second run must give the same rows, so the form entries are rebuilt and do
    // not pile up.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        ScriptedMessages msgs;
        // Once the ampersand is removed, this entry has the name of the existing permission and
        // cannot be stored. The mapping warns, leaves it out and goes on to "Mapear Menu".
        msgs.expect(MsgKind::Warning, QStringLiteral("ao Criar acesso:Libera Conta &Fechada"));
        EXPECT_EQ(MapeiaMenu(&barra), QStringLiteral("Menu Gerado com Sucesso!"));
        msgs.verifyDone();
        EXPECT_TRUE(msgs.seen().at(0).text.startsWith(QStringLiteral("Erro  "))) << msgs.transcript().toStdString();
        EXPECT_EQ(catalogo(*sgbd), esperado);
        // The row that could not be stored must not leave the dataset in the middle of an
        // insertion.
        EXPECT_EQ(DadosUsuarios()->Programa->state(), db::State::Browse);
    }
    // The search filter was replaced by a condition that is true for any row; with the old filter
    // the mapping would have seen just part of the catalogue.
    EXPECT_EQ(DadosUsuarios()->Programa->sql().value(1), QStringLiteral("WHERE (1=1)"));
    EXPECT_TRUE(tabelas->actions().at(0)->isEnabled());
    EXPECT_TRUE(util->menuAction()->isEnabled());
}

// ---------------------------------------------------------------- grid painting

// Colour of the middle of a cell's right end (the text sits at the left).
QColor corDaCelula(ui::DBGrid& grade, const QImage& imagem, int linha, int coluna)
{
    // The rectangle is in viewport coordinates, so the image must be one taken of the viewport and
    // not of the whole grid.
    const QRect r = grade.visualRect(grade.dataModel()->index(linha, coluna));
    return imagem.pixelColor(r.right() - 4, r.center().y());
}

TEST_F(UtilJanelasDados, GridRowsTakeTheCompanyColours)
{
    criaDados();
    Dados()->CorDBGrid = QColor(200, 230, 255);
    Dados()->CorSelecao = QColor(180, 20, 40);

    ui::DBGrid grade;
    QStyleOptionViewItem base;
    base.initFrom(&grade);
    base.state = QStyle::State_Enabled | QStyle::State_Active;   // always there: not a "draw state"
    const QColor realceTexto = grade.palette().color(QPalette::HighlightedText);
    // Rows with an even index take the grid colour and odd ones white: 0 and 4 are coloured, 1 is
    // not. Focus or selection wins over both and gives the selection colour with the palette's
    // highlighted text.
    struct Caso {
        int linha;
        QStyle::State estado;
        QColor fundo;
        QColor letra;
    } casos[] = {
        {0, {}, QColor(200, 230, 255), Qt::black},
        {1, {}, Qt::white, Qt::black},
        {4, {}, QColor(200, 230, 255), Qt::black},
        {1, QStyle::State_HasFocus, QColor(180, 20, 40), realceTexto},
        {0, QStyle::State_Selected, QColor(180, 20, 40), realceTexto},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        // Each case starts from an unchanged copy, so the state and the colours of the case before
        // are not carried over.
        QStyleOptionViewItem o = base;
        o.state |= c.estado;
        const QStyleOptionViewItem pintada = OpcaoPintaLinhasGrade(grade, o, c.linha);
        EXPECT_EQ(pintada.backgroundBrush.color(), c.fundo);
        EXPECT_EQ(pintada.palette.color(QPalette::Text), c.letra);
        // The selected flag has to be gone from the result; otherwise the style would draw its own
        // highlight over the chosen colour.
        EXPECT_FALSE(pintada.state & QStyle::State_Selected);
    }

    // Painted for real: four rows, the third current.
    db::Query linhas(sgbd->Fatura, sgbd->TransFatura);
    // RDB$DATABASE is Firebird's system table with exactly one row, so four selects joined
    // together give four rows without any test data. The cast sets the column's type for the
    // shorter literals after it.
    linhas.setSql(QStringLiteral(
        "SELECT CAST('a' AS VARCHAR(20)) AS T FROM RDB$DATABASE UNION ALL SELECT 'b' FROM RDB$DATABASE "
        "UNION ALL SELECT 'c' FROM RDB$DATABASE UNION ALL SELECT 'd' FROM RDB$DATABASE"));
    db::DataSource fonte(&linhas);
    grade.setDataSource(&fonte);
    grade.setColumns({{QStringLiteral("T"), QStringLiteral("Texto"), 150, true}});
    LigaPintaLinhasGrade(grade);
    grade.resize(300, 200);
    linhas.open();
    // Record numbers count from 0 here. Row 2 would be coloured as an even row, so finding the
    // selection colour there shows that the current row takes precedence.
    linhas.setRecNo(2);
    // grab() paints the viewport into a pixmap, so the window does not have to be shown on a
    // screen.
    const QImage imagem = grade.viewport()->grab().toImage();
    EXPECT_EQ(corDaCelula(grade, imagem, 0, 0), QColor(200, 230, 255));
    EXPECT_EQ(corDaCelula(grade, imagem, 1, 0), QColor(Qt::white));
    EXPECT_EQ(corDaCelula(grade, imagem, 2, 0), QColor(180, 20, 40));
    EXPECT_EQ(corDaCelula(grade, imagem, 3, 0), QColor(Qt::white));
}

// ---------------------------------------------------------------- a record window

// The users' record window in small: name and nickname edits, a grid with
// the shared row colours, the five record buttons with their glyphs, the
// audit button and the status line.
class JanelaUsuarios : public QWidget {
public:
    // Builds the controls on the shared data source and then hands them to a RecordWindow, which
    // runs their state. The buttons must exist before the glyphs are loaded and before setButtons
    // receives them.
    JanelaUsuarios()
    {
        auto* layout = new QVBoxLayout(this);
        Nome = new ui::DBEdit(DadosUsuarios()->xVendedor, QStringLiteral("A_NOME"), this);
        Apelido = new ui::DBEdit(DadosUsuarios()->xVendedor, QStringLiteral("APELIDO"), this);
        Grade = new ui::DBGrid(this);
        Grade->setDataSource(DadosUsuarios()->xVendedor);
        Grade->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Nome"), 200, true},
                           {QStringLiteral("APELIDO"), QStringLiteral("Apelido"), 100, true}});
        LigaPintaLinhasGrade(*Grade);
        // Goes over the addresses of the members, so each button is created straight into its
        // field.
        for (QPushButton** b : {&Incluir, &Alterar, &Excluir, &Gravar, &Cancelar, &Auditoria}) {
            *b = new QPushButton(this);
            layout->addWidget(*b);
        }
        Status = new QLabel(this);
        layout->addWidget(Nome);
        layout->addWidget(Apelido);
        layout->addWidget(Grade);
        layout->addWidget(Status);
        // The four leading places are null because this window has no such buttons; the other five
        // follow in the order of the parameters.
        CarregaFigurasBotoes(nullptr, nullptr, nullptr, nullptr, Incluir, Alterar, Excluir, Gravar, Cancelar);
        Estado = new ui::RecordWindow(this, DadosUsuarios()->xVendedor);
        Estado->setButtons(Incluir, Alterar, Excluir, Gravar, Cancelar);
        Estado->setStatusLabel(Status);
        // The row is read when the button is clicked and not when the window is built, so the
        // audit follows the current record. Just the two users are passed on, hence a row with
        // neither ends in the message about missing audit data.
        Estado->setAuditButton(Auditoria, [] {
            db::DataSet* v = DadosUsuarios()->Vendedor;
            MostraAuditoria(v->fieldByName(QStringLiteral("USER1"))->asString(),
                            v->fieldByName(QStringLiteral("USER2"))->asString(), {}, {}, {}, {}, {}, {});
        });
        resize(500, 400);
    }

    // The controls are children of the window and are deleted with it; these pointers do not own
    // them.
    ui::DBEdit* Nome;
    ui::DBEdit* Apelido;
    ui::DBGrid* Grade;
    QPushButton *Incluir, *Alterar, *Excluir, *Gravar, *Cancelar, *Auditoria;
    QLabel* Status;
    ui::RecordWindow* Estado;
};

// Types a text one character at a time through key events, the way a user would, so that the edit
// starts the dataset's editing itself. Setting the text directly could bypass that path. The key
// code is 0 because the edit takes the character from the event's text.
void digita(QWidget* w, const QString& texto)
{
    w->setFocus();
    for (QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &tecla);
    }
}

TEST_F(UtilJanelasDados, UsersWindowIncludesDeletesAndPaintsItsGrid)
{
    usuario(950, QStringLiteral("Bianca Reis"), 10);
    criaDados();
    Dados()->CorDBGrid = QColor(200, 230, 255);
    Dados()->CorSelecao = QColor(180, 20, 40);
    // The glyphs are read while the window is being constructed, so the folder is needed for that
    // one line and is reset directly after it.
    DefinePastaFiguras(QStringLiteral(TAV_SOURCE_DIR "/figuras"));
    JanelaUsuarios janela;
    DefinePastaFiguras(QString());
    // Opened after the window exists, so the status line and the buttons must follow the opening
    // by themselves.
    DadosUsuarios()->Vendedor->open();
    EXPECT_EQ(janela.Status->text(), QStringLiteral("Navegando..."));
    EXPECT_FALSE(janela.Gravar->isEnabled());

    // Include, type, confirm: the row is stored.
    janela.Incluir->click();
    EXPECT_EQ(janela.Status->text(), QStringLiteral("Incluindo..."));
    EXPECT_FALSE(janela.Incluir->isEnabled());
    digita(janela.Nome, QStringLiteral("Carla Mendes"));
    digita(janela.Apelido, QStringLiteral("Carla"));
    janela.Gravar->click();
    EXPECT_EQ(janela.Status->text(), QStringLiteral("Navegando..."));
    {
        // Looks at the table through a separate query, so the check does not rest on what the
        // window's dataset has in memory. The window has no edit for NOME; finding the name there
        // shows that saving filled it from A_NOME.
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT NOME, APELIDO FROM USUARIOS WHERE A_NOME = 'Carla Mendes'"));
        q.open();
        ASSERT_FALSE(q.isEmpty());
        EXPECT_EQ(q.field(0)->asString(), QStringLiteral("Carla Mendes"));
        EXPECT_EQ(q.field(1)->asString(), QStringLiteral("Carla"));
    }
    // Saving has to leave the new row current, which the colours of the grid and the deletion
    // below depend on.
    EXPECT_EQ(DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString(), QStringLiteral("Carla Mendes"));

    // The grid: ADMINISTRADOR, Bianca, Carla (current).
    const QImage imagem = janela.Grade->viewport()->grab().toImage();
    // The third row has an even index but is the current one, so it shows the selection colour and
    // not the grid colour.
    EXPECT_EQ(corDaCelula(*janela.Grade, imagem, 0, 0), QColor(200, 230, 255));
    EXPECT_EQ(corDaCelula(*janela.Grade, imagem, 1, 0), QColor(Qt::white));
    EXPECT_EQ(corDaCelula(*janela.Grade, imagem, 2, 0), QColor(180, 20, 40));

    // The audit of a row nobody stamped.
    {
        // The audit of this row ends in a db::Abort, which must not escape from click(). The
        // script has a block of its own, so it is gone before the one for the deletion is set up.
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Information, QStringLiteral("Sem dados da auditoria do Registro!"));
        janela.Auditoria->click();
    }

    // Delete: No keeps the row, Yes removes it.
    ScriptedMessages msgs;
    // The two questions are scripted one at a time with a check in between, so an answer cannot be
    // used up by the wrong click.
    msgs.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
    janela.Excluir->click();
    msgs.verifyDone();
    EXPECT_EQ(DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString(), QStringLiteral("Carla Mendes"));
    msgs.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    janela.Excluir->click();
    msgs.verifyDone();
    // The list of seen boxes keeps growing over both expectations: one box for No and one for Yes.
    EXPECT_EQ(msgs.seen().size(), 2u);
    db::Query q(sgbd->Fatura, sgbd->TransFatura);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE A_NOME = 'Carla Mendes'"));
    q.open();
    EXPECT_EQ(q.field(0)->asInteger(), 0);
    // ADMINISTRADOR and Bianca remain; the grid itself has to drop the row, not just the table.
    EXPECT_EQ(janela.Grade->dataModel()->rowCount(), 2);
}

}  // namespace
