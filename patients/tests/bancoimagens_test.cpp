/*
 * Drives the image frame through its own buttons and checks what ends up in the database. A click
 * on a device button asks the installed factory for an image source, and the image it gives is
 * stored under the open owner and the chosen kind. The tests then compare the frame's own list
 * with the rows a second connection can see. Messages are scripted before the click that raises
 * them, because the dialog is answered while the click is still running.
 */
#include <QtGui/QColor>
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

#include "clinical_documents/BancoImagens.h"
#include "data/DadosUsuarios.h"
#include "data/tests/DataFixture.h"
#include "platform/ui/FonteImagem.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::ScriptedMessages;
using tav::test::s;

// The frame on a copy of the image database; the scanner is a picture file.
class BancoImagensTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        abrePrograma(QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")));
        criaDados();
        arquivo = pasta.filePath(QStringLiteral("documento.png"));
        // Half-transparent on purpose: JPEG has no alpha channel, so storing this picture takes a
        // real conversion and not a copy of the file's bytes.
        QImage img(40, 30, QImage::Format_ARGB32);
        img.fill(QColor(200, 30, 30, 128));
        ASSERT_TRUE(img.save(arquivo));
        // The lambda holds this fixture's pointer and reads the path only when a scanner is asked
        // for.
        setFabricaScanner([this] { return std::make_unique<FonteImagemArquivo>(arquivo); });
        banco = std::make_unique<TBancoImagens>();
        banco->show();
    }
    void TearDown() override
    {
        // The frame goes before the base class tears down its data. The factories are cleared
        // because they outlive the frame, and the scanner's would keep a pointer to a destroyed
        // fixture.
        banco.reset();
        setFabricaScanner({});
        setFabricaCamera({});
        DadosFixture::TearDown();
    }
    // Rows of the image database as committed, read through another attachment.
    QStringList gravadas()
    {
        db::Database outro;
        outro.setDatabaseName(sgbd->Imagens->databaseName());
        outro.setUserName(QStringLiteral("SYSDBA"));
        QStringList r;
        {
            db::Query q(&outro, outro.defaultTransaction());
            q.setSql(QStringLiteral("SELECT TIPO, NOME, IMAGEM FROM IMAGENS ORDER BY NUMERO"));
            q.open();
            for (; !q.eof(); q.next()) {
                QImage img;
                const QByteArray b = q.field(2)->value().toByteArray();
                // Checked in order: the two bytes that open a JPEG, a successful decode, then the
                // 40 by 30 size of the source. A failure at any of them ends the entry in "/?", so
                // the list comparison shows which row is bad.
                const bool jpeg = b.startsWith("\xFF\xD8") && img.loadFromData(b, "JPG") && img.size() == QSize(40, 30);
                r << q.field(0)->asString() + QLatin1Char('/') + q.field(1)->asString() + (jpeg ? "/jpeg" : "/?");
            }
        }
        outro.defaultTransaction()->commit();
        return r;
    }

    QString arquivo;
    std::unique_ptr<TBancoImagens> banco;
};

// One continuous story: each part counts on the rows left by the parts before it.
TEST_F(BancoImagensTest, ScannedImagesAreStoredAsJpegUnderTheOwnerKeyListedAndDeleted)
{
    banco->AbreImagens(QStringLiteral("paciente901"));
    ScriptedMessages m;
    // No kind chosen yet: the frame asks for the document's name.
    m.expectInput(QStringLiteral("Nome do documento"), QStringLiteral("rg"));
    QTest::mouseClick(banco->Scanner, Qt::LeftButton);
    banco->FOTO1->trigger();
    EXPECT_TRUE(banco->aguardandoImagem());
    QTest::mouseClick(banco->Scanner, Qt::LeftButton);
    // The scan ends the waiting but the kind stays chosen, so the next click stores a photo again
    // without asking for a name.
    EXPECT_FALSE(banco->aguardandoImagem());
    // A second photo replaces the first.
    QTest::mouseClick(banco->Scanner, Qt::LeftButton);
    // Three scans leave two rows. The typed "rg" is stored as "RG", and the photo counts once.
    EXPECT_EQ(gravadas(), QStringList({"paciente901/RG/jpeg", "paciente901/FOTO/jpeg"}));
    EXPECT_EQ(banco->Imag->recordCount(), 2);
    EXPECT_EQ(s(banco->Imag->fieldByName(QStringLiteral("NOME"))->asString()), "FOTO");
    EXPECT_FALSE(banco->Imagem->pixmap().isNull());
    ASSERT_TRUE(banco->imprimeImagem(pasta.filePath(QStringLiteral("foto.pdf"))));
    EXPECT_GT(QFile(pasta.filePath(QStringLiteral("foto.pdf"))).size(), 0);

    // Another owner sees nothing of this one and keeps its own.
    banco->AbreImagens(QStringLiteral("autpac901"));
    EXPECT_TRUE(banco->Imag->isEmpty());
    EXPECT_FALSE(banco->Excluir->isEnabled());
    banco->FOTO1->trigger();
    QTest::mouseClick(banco->Scanner, Qt::LeftButton);
    banco->AbreImagens(QStringLiteral("paciente901"));
    // The table now holds three rows, but the list shows just the two of this owner.
    EXPECT_EQ(banco->Imag->recordCount(), 2);

    // Deleting is the administrator's; it asks, No keeps the image, Yes removes it for good.
    executa("UPDATE OR INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (1, 'ADMIN', 'ADMIN', 'S') MATCHING (CODIGO)");
    DadosUsuarios()->Vendedor->close();
    DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
    DadosUsuarios()->Vendedor->open();
    banco->AbreImagens(QStringLiteral("paciente901"));
    // Moves to the RG row, the first one stored, so the deletion below has a known target.
    banco->Imag->first();
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir a imagem selecionada?"), ui::Answer::No);
    QTest::mouseClick(banco->Excluir, Qt::LeftButton);
    // The second question also proves the first answer: had No deleted the RG image, this Yes
    // would take the photo too and leave one row in the table where two are expected.
    m.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir a imagem selecionada?"), ui::Answer::Yes);
    QTest::mouseClick(banco->Excluir, Qt::LeftButton);
    EXPECT_EQ(gravadas(), QStringList({"paciente901/FOTO/jpeg", "autpac901/FOTO/jpeg"}));
    EXPECT_EQ(banco->Imag->recordCount(), 1);
}

TEST_F(BancoImagensTest, MissingDevicesOrOwnerAreToldAndStoreNothing)
{
    // An empty pointer means that no device was found. The frame already exists, so this also
    // relies on it asking the factory at each click and not once when built.
    setFabricaScanner([] { return std::unique_ptr<FonteImagem>(); });
    setFabricaCamera([] { return std::unique_ptr<FonteImagem>(); });
    ScriptedMessages m;
    // No owner has been opened yet, and the scanner is missing as well: the owner is the one
    // reported, so it is checked first.
    m.expect(ui::MsgKind::Warning, QStringLiteral("Nenhum registro selecionado para as imagens."));
    QTest::mouseClick(banco->Scanner, Qt::LeftButton);
    banco->AbreImagens(QStringLiteral("paciente901"));
    m.expect(ui::MsgKind::Information, QStringLiteral("Nenhum scanner encontrado."));
    QTest::mouseClick(banco->Scanner, Qt::LeftButton);
    m.expect(ui::MsgKind::Information, QStringLiteral("Nenhuma câmera encontrada."));
    QTest::mouseClick(banco->BotaoCamera, Qt::LeftButton);
    // A device that gives nothing (the user gave up) stores nothing either.
    setFabricaScanner([] { return std::make_unique<FonteImagemArquivo>(QStringLiteral("/nao/existe.png")); });
    // With a kind chosen the frame does not ask for a document name, a question this script has no
    // answer for.
    banco->FOTO1->trigger();
    QTest::mouseClick(banco->Scanner, Qt::LeftButton);
    // Covers every click above at once, since the test began with no images stored.
    EXPECT_TRUE(gravadas().isEmpty());
}

}  // namespace
