/*
 * Tests the INI reader and writer against real files in a temporary folder. Most tests put exact
 * bytes on disk, act through os::IniFile and compare either the values read or the whole file
 * afterwards, so layout, line ends and encoding are checked along with the data. Later tests let
 * several objects, an outside change and two threads meet on one file, where an object must notice
 * that the file is no longer the one it read. The default code page is shared by the whole
 * process, so a test that changes it has to put it back.
 */
#include "platform/os/IniFile.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <stdexcept>
#include <thread>

namespace {

// Each test gets its own empty folder, so the same file name can be used throughout without one
// test seeing another's file.
class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString& name = QStringLiteral("tav.ini")) const { return dir.filePath(name); }

    // Writes the bytes untranslated, without text mode, so CR LF and code page bytes reach the
    // disk as given. The file closes on return, before any IniFile looks at it. A failed ASSERT
    // leaves only this function, not the test that called it.
    void put(const QByteArray& bytes, const QString& name = QStringLiteral("tav.ini")) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A file that cannot be opened gives an empty array, so a missing file and an empty one look
    // alike here; tests that care use QFile::exists.
    QByteArray contents(const QString& name = QStringLiteral("tav.ini")) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Blanks are dropped on both sides of the comparison, in the file's names and in the names asked
// for. The "-" default marks a miss: a key is not looked up in other sections, and "Banc" does not
// match as a prefix of "Banco".
TEST_F(IniFileTest, NamesIgnoreCaseAndSurroundingBlanks)
{
    put("[Banco]\nServidor=srv01\n[ Rede ]\n  Porta  =3050\n");
    const os::IniFile ini(path());
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"Banco", "Servidor", "srv01"},
        {"BANCO", "servidor", "srv01"},
        {"banco", "SeRvIdOr", "srv01"},
        {"rede", "PORTA", "3050"},
        {" Rede ", " porta ", "3050"},
        {"Rede", "Servidor", "-"},
        {"Banc", "Servidor", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("-")), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(IniFileTest, WritingInAnotherCaseReplacesTheExistingEntry)
{
    put("[Banco]\nServidor=srv01\n");
    os::IniFile ini(path());
    ini.writeString(QStringLiteral("BANCO"), QStringLiteral("SERVIDOR"), QStringLiteral("srv02"));
    // Only the value changes; section and key keep the spelling they have in the file.
    EXPECT_EQ(contents(), QByteArray("[Banco]\nServidor=srv02\n"));
}

// Reads fall back to the caller's default, or to an empty string when none is given. Removing a
// key or section that is not there does nothing, and in particular leaves no empty file behind.
TEST_F(IniFileTest, MissingFileReadsAsDefaultsAndIsNotCreated)
{
    os::IniFile ini(path());
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.fileName(), path());
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("b")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("b"), 7), 7);
    EXPECT_TRUE(ini.readBool(QStringLiteral("A"), QStringLiteral("b"), true));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("A")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("A"), QStringLiteral("b")));
    EXPECT_TRUE(ini.readSection(QStringLiteral("A")).isEmpty());
    ini.deleteKey(QStringLiteral("A"), QStringLiteral("b"));
    ini.eraseSection(QStringLiteral("A"));
    EXPECT_FALSE(QFile::exists(path()));
}

// A section counts as existing only once it has a key: Vazia holds just a comment and is reported
// missing. Comment lines are not keys either, and readSection lists the names in file order with
// their own spelling.
TEST_F(IniFileTest, MissingSectionOrKeyAndEmptyValue)
{
    put("; comentario\n[Vazia]\n; so comentario\n[A]\nx=1\nvazio=\n");
    const os::IniFile ini(path());
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.readString(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("d")), QStringLiteral("d"));
    // A key that is present with nothing after '=' reads as empty, not as the default.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("vazio"), QStringLiteral("d")), QString());
    EXPECT_TRUE(ini.valueExists(QStringLiteral("A"), QStringLiteral("VAZIO")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("A"), QStringLiteral("; so comentario")));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("a")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Vazia")));
    EXPECT_EQ(ini.readSection(QStringLiteral("A")), QStringList({QStringLiteral("x"), QStringLiteral("vazio")}));
}

// Only the first '=' separates, so "k=a=b=c" gives "a=b=c". A semicolon after the value belongs to
// it, and a backslash is an ordinary character. One surrounding pair of quotes is removed, which
// is how a value keeps blanks at its ends; a lone quote stays.
TEST_F(IniFileTest, ValuesAreTrimmedAndKeepInnerText)
{
    struct Case { QByteArray line; QString expected; };
    const Case cases[] = {
        {"k=a=b=c", QStringLiteral("a=b=c")},
        {"k = Password=x;Role= ", QStringLiteral("Password=x;Role=")},
        {"k=   valor com espacos \t", QStringLiteral("valor com espacos")},
        {"k=abc ;nao e comentario", QStringLiteral("abc ;nao e comentario")},
        {"k=\"  entre aspas  \"", QStringLiteral("  entre aspas  ")},
        {"k=\"so uma aspa", QStringLiteral("\"so uma aspa")},
        {"k=C:\\Tavrolin\\dados.fdb", QStringLiteral("C:\\Tavrolin\\dados.fdb")},
    };
    for (const Case& c : cases) {
        put("[S]\n" + c.line + "\n");
        const os::IniFile ini(path());
        EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("k")), c.expected) << c.line.constData();
    }
}

// The whole value must be a number: "12abc" and an empty value give the default instead of 12 or
// 0. Flags are read the same way, with zero false and other numbers true, so -7 and 2 are true.
TEST_F(IniFileTest, NumbersAndFlags)
{
    put("[N]\na=42\nb= -7 \nc=12abc\nd=\ne=sim\nf=0\ng=1\nh=2\n");
    const os::IniFile ini(path());
    struct Case { const char* key; int asInteger; bool asBool; };
    // Defaults used below: 99 and true.
    const Case cases[] = {
        {"a", 42, true}, {"b", -7, true}, {"c", 99, true}, {"d", 99, true},
        {"e", 99, true}, {"f", 0, false}, {"g", 1, true}, {"h", 2, true}, {"zz", 99, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.readInteger(QStringLiteral("N"), QString::fromLatin1(c.key), 99), c.asInteger) << c.key;
        EXPECT_EQ(ini.readBool(QStringLiteral("N"), QString::fromLatin1(c.key), true), c.asBool) << c.key;
    }
    // With the opposite default the same key gives false, which shows that the true above came
    // from the default and not from the word "sim".
    EXPECT_FALSE(ini.readBool(QStringLiteral("N"), QStringLiteral("e"), false));
}

// Compares the whole file after a series of edits, so a moved line, a lost comment or a changed
// line end fails the test.
TEST_F(IniFileTest, WritesKeepOtherSectionsOrderAndComments)
{
    // Written by a Windows tool: the file keeps its CR LF line ends.
    put("; Tavrolin\r\n"
        "[Banco]\r\n"
        "Servidor=srv01\r\n"
        "; caminho no servidor\r\n"
        "Caminho=/dados/tav.fdb\r\n"
        "\r\n"
        "; impressoras\r\n"
        "[Impressao]\r\n"
        "Padrao=HP\r\n"
        "[Rede]\r\n"
        "Porta=3050\r\n");
    os::IniFile ini(path());
    ini.writeString(QStringLiteral("banco"), QStringLiteral("servidor"), QStringLiteral("srv02"));
    // A new key goes after the section's last key, ahead of the blank line and the comment that
    // precede the next section. Here Usuario lands right below Caminho.
    ini.writeString(QStringLiteral("Banco"), QStringLiteral("Usuario"), QStringLiteral("TAV"));
    ini.writeInteger(QStringLiteral("Rede"), QStringLiteral("Tempo"), 30);
    // A section that does not exist yet is added at the end of the file, with the file's own line
    // ends.
    ini.writeString(QStringLiteral("Nova"), QStringLiteral("Chave"), QStringLiteral("v"));
    EXPECT_EQ(contents(), QByteArray("; Tavrolin\r\n"
                                     "[Banco]\r\n"
                                     "Servidor=srv02\r\n"
                                     "; caminho no servidor\r\n"
                                     "Caminho=/dados/tav.fdb\r\n"
                                     "Usuario=TAV\r\n"
                                     "\r\n"
                                     "; impressoras\r\n"
                                     "[Impressao]\r\n"
                                     "Padrao=HP\r\n"
                                     "[Rede]\r\n"
                                     "Porta=3050\r\n"
                                     "Tempo=30\r\n"
                                     "[Nova]\r\n"
                                     "Chave=v\r\n"));

    // Deleting a key takes its line only; the comment above it stays.
    ini.deleteKey(QStringLiteral("BANCO"), QStringLiteral("caminho"));
    // Erasing takes the header and its keys up to the next header. The comment above the header,
    // "; impressoras", stands before the section and so remains.
    ini.eraseSection(QStringLiteral("impressao"));
    EXPECT_EQ(contents(), QByteArray("; Tavrolin\r\n"
                                     "[Banco]\r\n"
                                     "Servidor=srv02\r\n"
                                     "; caminho no servidor\r\n"
                                     "Usuario=TAV\r\n"
                                     "\r\n"
                                     "; impressoras\r\n"
                                     "[Rede]\r\n"
                                     "Porta=3050\r\n"
                                     "Tempo=30\r\n"
                                     "[Nova]\r\n"
                                     "Chave=v\r\n"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Impressao")));
    EXPECT_EQ(ini.readString(QStringLiteral("Banco"), QStringLiteral("Caminho"), QStringLiteral("-")), QStringLiteral("-"));
}

// Each case replaces one key and adds another, so both an edited line and a new one must take the
// line end already used in the file.
TEST_F(IniFileTest, WritesKeepTheFilesLineEnds)
{
    // A file written on Windows keeps CR LF; one written here keeps LF.
    const struct {
        const char* antes;
        const char* depois;
    } casos[] = {
        {"; config\r\n[main]\r\nconvenio=1\r\n\r\n[sgbd]\r\nfatura=a.fdb\r\n",
         "; config\r\n[main]\r\nconvenio=2\r\ncnpj=9\r\n\r\n[sgbd]\r\nfatura=a.fdb\r\n"},
        {"[main]\nconvenio=1\n[sgbd]\nfatura=a.fdb\n", "[main]\nconvenio=2\ncnpj=9\n[sgbd]\nfatura=a.fdb\n"},
    };
    for (const auto& c : casos) {
        put(c.antes);
        os::IniFile ini(path());
        ini.writeString(QStringLiteral("main"), QStringLiteral("convenio"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("main"), QStringLiteral("cnpj"), QStringLiteral("9"));
        EXPECT_EQ(contents(), QByteArray(c.depois));
        // Reading from the following section shows that it was not damaged by the line inserted
        // before it.
        EXPECT_EQ(ini.readString(QStringLiteral("sgbd"), QStringLiteral("fatura")), QStringLiteral("a.fdb"));
    }
}

// With no file to take them from, line ends are LF and the text goes out in the default code page:
// the two accented letters of the name become the single bytes E7 and E3.
TEST_F(IniFileTest, WritingCreatesTheFile)
{
    os::IniFile ini(path());
    ini.writeString(QStringLiteral("Geral"), QStringLiteral("Nome"), QStringLiteral("Ação"));
    ini.writeInteger(QStringLiteral("Geral"), QStringLiteral("N"), -3);
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(contents(), QByteArray("[Geral]\nNome=A\xE7\xE3o\nN=-3\n"));
}

// A write creates the file but not the folders above it, and the failure is thrown so that the
// caller does not take the value for saved.
TEST_F(IniFileTest, WritingWhereNoFileCanBeMadeThrows)
{
    os::IniFile ini(dir.filePath(QStringLiteral("nao/existe/tav.ini")));
    EXPECT_THROW(ini.writeString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")), std::runtime_error);
}

// Each case reads a name, adds the key Leito and compares the full result, so text that was only
// read has to come back byte for byte. Without a BOM the bytes are taken as the code page even
// when they would be valid UTF-8; with a BOM the file is UTF-8 and keeps its mark.
TEST_F(IniFileTest, ReadsAndWritesTheWindowsCodePage)
{
    // In these literals \x takes in every hex digit that follows, so a byte followed by a letter
    // from a to f would need the string split in two.
    struct Case { const char* what; QByteArray bytes; QString name; QByteArray rewritten; };
    const Case cases[] = {
        {"windows-1252", "[Paciente]\r\nNome=Jos\xE9 Concei\xE7\xE3o\r\nCidade=S\xE3o Paulo\r\n",
         QStringLiteral("José Conceição"), "[Paciente]\r\nNome=Jos\xE9 Concei\xE7\xE3o\r\nCidade=S\xE3o Paulo\r\nLeito=12\r\n"},
        // Single bytes that happen to form valid UTF-8 are still single bytes.
        {"valid utf-8 bytes", "[Paciente]\nNome=Jos\xC3\xA9\nCidade=S\xC3\xA3o Paulo\n", QStringLiteral("JosÃ©"),
         "[Paciente]\nNome=Jos\xC3\xA9\nCidade=S\xC3\xA3o Paulo\nLeito=12\n"},
        // The bytes 0x80-0x9F are the Windows characters; undefined ones survive.
        {"windows characters", "[Paciente]\nNome=\x80\x85\x8A\x93\x81\x9D\x9F\n", QStringLiteral("€…Š“\u0081\u009DŸ"),
         "[Paciente]\nNome=\x80\x85\x8A\x93\x81\x9D\x9F\nLeito=12\n"},
        {"utf-8 with bom", "\xEF\xBB\xBF[Paciente]\nNome=Jos\xC3\xA9 Concei\xC3\xA7\xC3\xA3o", QStringLiteral("José Conceição"),
         "\xEF\xBB\xBF[Paciente]\nNome=Jos\xC3\xA9 Concei\xC3\xA7\xC3\xA3o\nLeito=12\n"},
    };
    for (const Case& c : cases) {
        put(c.bytes);
        os::IniFile ini(path());
        EXPECT_EQ(ini.readString(QStringLiteral("paciente"), QStringLiteral("nome")), c.name) << c.what;
        // The BOM case ends without a line end, so one has to be added before the new key or it
        // would run into the name's value.
        ini.writeString(QStringLiteral("Paciente"), QStringLiteral("Leito"), QStringLiteral("12"));
        EXPECT_EQ(contents(), c.rewritten) << c.what;
    }

    // Written: the code page's bytes; what it cannot hold becomes '?'.
    put({});
    os::IniFile ini(path());
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("€ ção Ω"));
    EXPECT_EQ(contents(), QByteArray("[S]\nk=\x80 \xE7\xE3o ?\n"));
}

// The value of chave loses the blanks and tabs on both sides and keeps the two A0 bytes between
// them. A general Unicode trim would remove those too and so change the value.
TEST_F(IniFileTest, OnlyBlanksAndTabsAreTrimmed)
{
    // Scrambled values may begin or end with any byte; 0xA0 and 0x85 are
    // spaces to Unicode but characters of the value here.
    put("[sgbd]\nsenha=\xA0x\x85y\x85\nchave= \t\xA0\xA0 \t\nnome\xA0=z\n");
    const os::IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("sgbd"), QStringLiteral("senha")), QStringLiteral("\u00A0x…y…"));
    EXPECT_EQ(ini.readString(QStringLiteral("sgbd"), QStringLiteral("chave")), QStringLiteral("\u00A0\u00A0"));
    // Names follow the same rule: the A0 byte is part of this key, so asking for "nome" without it
    // finds nothing.
    EXPECT_EQ(ini.readString(QStringLiteral("sgbd"), QStringLiteral("nome\u00A0")), QStringLiteral("z"));
    EXPECT_EQ(ini.readString(QStringLiteral("sgbd"), QStringLiteral("nome"), QStringLiteral("-")), QStringLiteral("-"));

    os::IniFile escrito(path(QStringLiteral("novo.ini")));
    escrito.writeString(QStringLiteral("sgbd"), QStringLiteral("senha"), QStringLiteral("\u00A0abc\u00A0"));
    EXPECT_EQ(escrito.readString(QStringLiteral("sgbd"), QStringLiteral("senha")), QStringLiteral("\u00A0abc\u00A0"));
    // A new object has to read the file itself, so this covers the bytes written and not just what
    // the first object may hold.
    EXPECT_EQ(os::IniFile(path(QStringLiteral("novo.ini"))).readString(QStringLiteral("sgbd"), QStringLiteral("senha")),
              QStringLiteral("\u00A0abc\u00A0"));
}

// A code page named in the constructor applies to that object alone, and an unknown name is
// refused there, before anything is read.
TEST_F(IniFileTest, AnotherCodePageMayBeNamed)
{
    put("[S]\nk=Jos\xC3\xA9\n");
    EXPECT_EQ(os::IniFile(path(), "UTF-8").readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("José"));
    EXPECT_THROW(os::IniFile(path(), "nao-existe"), std::invalid_argument);

    // The default is static, so it outlives this test. It is saved here and restored below, since
    // other tests count on it; a failed EXPECT in between does not stop the test, so the restoring
    // still happens.
    const QByteArray anterior = os::IniFile::defaultCodePage();
    os::IniFile::setDefaultCodePage("UTF-8");
    EXPECT_EQ(os::IniFile(path()).readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("José"));
    os::IniFile::setDefaultCodePage(anterior);
    // The misread name is the expected result: C3 and A9 are two characters again, which proves
    // that the old default is back.
    EXPECT_EQ(os::IniFile(path()).readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("JosÃ©"));
}

// The two objects know nothing of each other and meet only through the file, so each has to look
// at it again before it answers or writes.
TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites)
{
    os::IniFile a(path());
    os::IniFile b(path());
    a.writeString(QStringLiteral("Sessao"), QStringLiteral("Usuario"), QStringLiteral("maria"));
    EXPECT_EQ(b.readString(QStringLiteral("sessao"), QStringLiteral("usuario")), QStringLiteral("maria"));

    // b writes on top of what a wrote; a must not lose b's key on its next write.
    b.writeString(QStringLiteral("Sessao"), QStringLiteral("Setor"), QStringLiteral("UTI"));
    // Were a to write from what it held before b's change, Setor would vanish from the file here.
    a.writeString(QStringLiteral("Sessao"), QStringLiteral("Usuario"), QStringLiteral("joao"));
    EXPECT_EQ(a.readString(QStringLiteral("Sessao"), QStringLiteral("Setor")), QStringLiteral("UTI"));
    EXPECT_EQ(b.readString(QStringLiteral("Sessao"), QStringLiteral("Usuario")), QStringLiteral("joao"));

    b.eraseSection(QStringLiteral("Sessao"));
    EXPECT_FALSE(a.sectionExists(QStringLiteral("Sessao")));

    // A change made by another program, and the file going away.
    put("[Sessao]\nUsuario=ana\n");
    EXPECT_EQ(a.readString(QStringLiteral("Sessao"), QStringLiteral("Usuario")), QStringLiteral("ana"));
    ASSERT_TRUE(QFile::remove(path()));
    // Values read earlier must not outlive the file: once it is gone, the object answers as for a
    // missing one.
    EXPECT_FALSE(a.valueExists(QStringLiteral("Sessao"), QStringLiteral("Usuario")));
}

// One object read by two threads at once, as the program's config.ini is by
// the stations of a race: each round the file is replaced by another
// program (a new file in its place, 200 sections before the one read), the
// two threads are released together and both read it, so both find it
// changed and read it again at the same moment. Each must read the round's
// value.
TEST_F(IniFileTest, TwoThreadsReadingAChangedFileAtOnceBothReadTheNewValue)
{
    // A clash between the two threads depends on timing, so a single round could pass by luck;
    // many rounds make a failure likely to show.
    constexpr int kRodadas = 2000;
    // The key that is read comes last, so a thread has to go through all the filler sections to
    // reach it, which widens the time in which the two reads overlap. The round's number is the
    // value, so a stale read can be told from a fresh one.
    const auto conteudo = [](int rodada) {
        QByteArray texto;
        for (int i = 0; i < 200; ++i) texto += "[Secao" + QByteArray::number(i) + "]\nChave=valor " + QByteArray::number(i) + "\n";
        return texto + "[Marcacao]\nAutorizacao=" + QByteArray::number(rodada) + "\n";
    };
    // The new file is complete before it takes the old one's name. The old one is removed first
    // because QFile::rename does not overwrite. The readers are waiting at the barrier meanwhile,
    // so they do not meet the moment without a file.
    const auto substitui = [&](int rodada) {
        put(conteudo(rodada), QStringLiteral("novo.ini"));
        QFile::remove(path());
        ASSERT_TRUE(QFile::rename(path(QStringLiteral("novo.ini")), path()));
    };
    // No round expects -1, so content kept from this first file is noticed in round 0 already.
    substitui(-1);
    // One object serves both threads. Its reads are const to the caller, yet each may have to load
    // the changed file again, and that is what the threads do at the same time.
    const os::IniFile ini(path());
    std::array<QString, 2> lidos;
    // Three take part: the two readers and this thread. Everyone passes twice a round, first when
    // the file is in place and then when both values are stored. Between the second wait and the
    // next first one the readers leave lidos alone, so it can be compared without a lock.
    std::barrier encontro(3);
    int rodada = 0;
    std::array<std::thread, 2> leitores;
    // The index is captured by value because the loop changes it while the threads start. Each
    // thread writes only its own slot of lidos.
    for (size_t t = 0; t < leitores.size(); ++t)
        leitores[t] = std::thread([&, t] {
            // Must run as many rounds as the loop below; with one fewer on either side the other
            // would wait at the barrier for ever.
            for (int r = 0; r < kRodadas; ++r) {
                encontro.arrive_and_wait();   // the file replaced: released together
                lidos[t] = ini.readString(QStringLiteral("Marcacao"), QStringLiteral("Autorizacao"));
                encontro.arrive_and_wait();   // both read
            }
        });
    int erradas = 0;
    for (; rodada < kRodadas; ++rodada) {
        substitui(rodada);
        encontro.arrive_and_wait();
        encontro.arrive_and_wait();
        // Counts each wrong value but describes only the first three, so a broken reader does not
        // flood the output.
        for (const QString& lido : lidos)
            if (lido != QString::number(rodada) && ++erradas <= 3)
                ADD_FAILURE() << "rodada " << rodada << ": leu \"" << lido.toStdString() << '"';
    }
    // Both threads use the barrier, the object and lidos by reference, so they must end before
    // these go out of scope; destroying a thread not yet joined would also end the program.
    for (std::thread& l : leitores) l.join();
    EXPECT_EQ(erradas, 0);
}

} // namespace
