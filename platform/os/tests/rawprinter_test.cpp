/*
 * Compares the bytes that reach a printer target with those expected, for whole jobs sent through
 * RawPrinter and for lines written to a RawPort. The fixture installs a resolver that turns a port
 * name into a file of a temporary directory, and conteudo() reads that file back after the job.
 * The text helpers are checked on their own, without a port, and one test collects the job in
 * memory through a Sink. Resolver and sink factory are static and outlast a test, so each is reset
 * after use.
 */
#include "platform/os/RawPrinter.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class RawPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::RawPrinter::setResolver([this](const QString& porta) -> QString {
            if (porta.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) == 0) return dir.filePath("lpt1");
            if (porta == QLatin1String("FILA")) return QStringLiteral("fila:-x");
            return {};
        });
    }
    // The resolver holds this fixture's `this` and reads `dir`, so it has to be dropped before the
    // fixture is destroyed.
    void TearDown() override { os::RawPrinter::setResolver({}); }
    QByteArray conteudo(const QString& nome) const
    {
        QFile f(dir.filePath(nome));
        // A missing file and an empty one both give an empty array; tests that care about the
        // difference ask QFile::exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(RawPrinterTest, BytesReachTheConfiguredTargetUnchangedAndInOrder)
{
    // The literal is split after \x0f because a hex escape takes every hex digit that follows, and
    // the D and A of DATA are hex digits.
    const QByteArray a("^XA\r\n\x0f" "DATA\x12\r\n", 12);
    os::RawPrinter::send(QStringLiteral("lpt1"), a);
    // The resolver ignores case but not spaces, so this job lands in the file only if the name is
    // trimmed first.
    os::RawPrinter::send(QStringLiteral(" LPT1 "), QByteArray("^XZ\r\n"));
    EXPECT_EQ(conteudo("lpt1"), a + QByteArray("^XZ\r\n"));
}

TEST_F(RawPrinterTest, UnconfiguredPortOrBadQueueIsRefusedAndWritesNothing)
{
    EXPECT_THROW(os::RawPrinter::send(QStringLiteral("LPT2"), "x"), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("LPT2")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("LPT2")));
    // A queue name that would read as an option of lp is not passed on.
    EXPECT_THROW(os::RawPrinter::send(QStringLiteral("FILA"), "x"), std::runtime_error);
}

TEST_F(RawPrinterTest, TextGoesOutInTheWindowsCodePage)
{
    // ã, Ç, € and — have one byte each in code page 1252 (E3, C7, 80, 97); ✓ has none and becomes
    // a question mark.
    EXPECT_EQ(os::RawPrinter::ansi(QStringLiteral("João Ç €—✓")), QByteArray("Jo\xe3o \xc7 \x80\x97?"));
}

TEST_F(RawPrinterTest, DataTextHasNoControlCharacterLeft)
{
    // Every C0 control, DEL and every C1 control becomes a space, one for one.
    QString controles;
    // 32 C0 controls, DEL and 32 C1 controls make the 65 spaces expected below.
    for (char16_t u = 0; u < 0x20; ++u) controles += QChar(u);
    controles += QChar(0x7f);
    for (char16_t u = 0x80; u < 0xa0; ++u) controles += QChar(u);
    EXPECT_EQ(os::RawPrinter::dataText(QStringLiteral("A") + controles + QStringLiteral("B")),
              QStringLiteral("A") + QString(65, QLatin1Char(' ')) + QStringLiteral("B"));
    // The line and paragraph separators too; letters, accents and symbols stay.
    EXPECT_EQ(os::RawPrinter::dataText(QStringLiteral("JOÃO\u2028P99\u2029X")), QStringLiteral("JOÃO P99 X"));
    EXPECT_EQ(os::RawPrinter::dataText(QStringLiteral("Conceição d'Ávila ^~\\\" €")), QStringLiteral("Conceição d'Ávila ^~\\\" €"));
}

TEST_F(RawPrinterTest, FieldTextsCannotStartACommand)
{
    EXPECT_EQ(os::RawPrinter::zplText(QStringLiteral("A^FS~JA\nB")), QStringLiteral("A FS JA B"));
    EXPECT_EQ(os::RawPrinter::eplText(QStringLiteral("D'\"A\\B\r")), QStringLiteral("D'\\\"A\\\\B "));
}

TEST_F(RawPrinterTest, PortWritesItsLinesWithCrLfAndAppendsJobAfterJob)
{
    {
        os::RawPort p(QStringLiteral("LPT1"));
        p.open();
        p.writeLine(QStringLiteral("^XA"));
        p.writeLine(QStringLiteral("Ação"));
        // The character ends with CR LF as a line does: 26 arrives as \x1a\r\n, and the last \r\n
        // expected is the empty line of the second job.
        p.writeChar(26);
        p.close();
        EXPECT_FALSE(p.isOpen());
    }
    {
        // Left open: the port closes when it goes, what was written stays.
        os::RawPort p(QStringLiteral(" lpt1 "));
        p.open();
        p.writeLine(QString());
    }
    EXPECT_EQ(conteudo("lpt1"), QByteArray("^XA\r\nA\xe7\xe3o\r\n\x1a\r\n\r\n"));
}

TEST_F(RawPrinterTest, PortNotConfiguredFailsOnOpenAndAClosedPortTakesNoLine)
{
    os::RawPort p(QStringLiteral("LPT3"));
    EXPECT_THROW(p.open(), std::runtime_error);
    EXPECT_FALSE(p.isOpen());
    EXPECT_THROW(p.writeLine(QStringLiteral("N")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath("LPT3")));
}

TEST_F(RawPrinterTest, SinkOfTheTestsReceivesTheJobAndItsClose)
{
    struct Registro {
        QByteArray bytes;
        int fechados = 0;
    } reg;
    struct Falsa : os::RawPort::Sink {
        explicit Falsa(Registro& r) : r(r) {}
        void write(const QByteArray& b) override { r.bytes += b; }
        void close() override { ++r.fechados; }
        Registro& r;
    };
    // The resolver knows no LPT9, so open() succeeds only through this factory. The sink belongs
    // to the port and dies with it, which is why the bytes and the count live in `reg`.
    os::RawPort::setSinkFactory([&reg](const QString&) { return std::make_unique<Falsa>(reg); });
    {
        os::RawPort p(QStringLiteral("LPT9"));
        p.open();
        p.writeLine(QStringLiteral("P1"));
    }
    os::RawPort::setSinkFactory({});
    EXPECT_EQ(reg.bytes, QByteArray("P1\r\n"));
    EXPECT_EQ(reg.fechados, 1);
}

}  // namespace
