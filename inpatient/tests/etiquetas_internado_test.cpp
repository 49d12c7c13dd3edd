// Labels of an inpatient from the bed map (plain text, EPL2, ZPL, sheets),
// the enteral diet label and the nutrition service's diet map.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <optional>

#include "data/tests/AtendimentoFixture.h"
#include "inpatient/EtiquetasInternado.h"
#include "inpatient/ListaPacIntNut.h"
#include "inpatient/ListasInternados.h"
#include "inpatient/PeriodosLeito.h"
#include "inpatient/QRApache.h"
#include "inpatient/RodapeInternacao.h"
#include "inpatient/RelEtiqueS4M.h"
#include "data/U_SGBD.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Band.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// One admission built in memory is turned into each printer stream and sheet, and the result is
// compared with bytes or text worked out by hand. The first tests call the text builders directly
// and need no database. The EtiquetasMapa tests add the rows of the attendance fixture, and those
// that print answer the quantity box through ScriptedMessages and read back the file that a
// resolver puts in place of the printer port. Sheets, diet label and diet map are laid out and
// captured as text, and long texts are also checked for being cut or printed over one another.
etiquetainternado::Dados etqTesteDados()
{
    etiquetainternado::Dados d;
    d.nome = QStringLiteral("MARIA DA SILVA");
    d.leito = QStringLiteral("LEITO 101");
    d.convenio = QStringLiteral("SAUDE TOTAL");
    d.codigocps = QStringLiteral("4321");
    d.medico = QStringLiteral("DR JOSE");
    // Accommodation 3 prints as UTI behind the bed name, which gives LEITO 101-UTI in the plain
    // text label.
    d.tipo = QStringLiteral("3");
    d.admissao = QDate(2026, 12, 1);
    d.nasc = QDate(1980, 5, 20);
    d.mae = QStringLiteral("ANA DA SILVA");
    d.cpf = QStringLiteral("12345678909");
    return d;
}

// One Latin-1 byte per character, with CR LF after every line, the last one included, so the
// expected streams end in a line break too.
QByteArray crlf(const QStringList& linhas)
{
    QByteArray r;
    for (const QString& l : linhas) r += l.toLatin1() + "\r\n";
    return r;
}

// Blanks to fill a column.
QString b(int n) { return QString(n, QLatin1Char(' ')); }

TEST(EtiquetasInternado, PlainTextLabelsComeInPairsAndAnOddOneAlone)
{
    const etiquetainternado::Dados d = etqTesteDados();
    // Left column: 6-character caption + 30 (29 for the bed, after a 6-character caption).
    const QString nome = QStringLiteral("Nome.:MARIA DA SILVA") + b(16);
    // The bed text has 13 characters and 16 blanks fill it to 29, one less than the name. The pair
    // below is therefore joined with two blanks instead of one, and the second column still starts
    // at the same place.
    const QString leito = QStringLiteral("Leito:LEITO 101-UTI") + b(16);
    // Caption and values take 27 characters here, so 9 blanks complete the 36 of the left column.
    const QString data = QStringLiteral("Data.:01/12/2026  CPS.:4321") + b(9);
    const QString conv = QStringLiteral("Conv.:SAUDE TOTAL Idade:46") + b(10);
    const QString dr = QStringLiteral("Dr(a):DR JOSE") + b(23);
    // A row of labels is six lines; the last holds a single blank and keeps the rows apart.
    const QStringList par = {nome + QStringLiteral(" ") + nome, leito + QStringLiteral("  ") + leito,
                             data + QStringLiteral(" ") + data, conv + QStringLiteral(" ") + conv, dr + QStringLiteral(" ") + dr,
                             QStringLiteral(" ")};
    const QStringList sozinha = {nome, leito, data, conv, dr, QStringLiteral(" ")};
    // Character 26 closes the stream once, after the last label, however many there are.
    const QString fim = QString(QChar(26));
    EXPECT_EQ(etiquetainternado::textoEtiquetasTexto(d, 2, QStringLiteral("46")), crlf(par + QStringList{fim}));
    // The second column begins at column 37.
    EXPECT_EQ(par.first().indexOf(QStringLiteral(" Nome.:")), 36);
    EXPECT_EQ(etiquetainternado::textoEtiquetasTexto(d, 1, QStringLiteral("46")), crlf(sozinha + QStringList{fim}));
    // Nine labels are four pairs and a single one: 4 x 2 + 1.
    EXPECT_EQ(etiquetainternado::textoEtiquetasTexto(d, 9, QStringLiteral("46")),
              crlf(par + par + par + par + sozinha + QStringList{fim}));
    // A quantity of zero still sends the closing character, so the stream is not empty.
    EXPECT_EQ(etiquetainternado::textoEtiquetasTexto(d, 0, QStringLiteral("46")), crlf({fim}));

    // A 45-character name is cut to 30 in each column; any accommodation but
    // 1-3 leaves the bed name followed by "-".
    etiquetainternado::Dados longo = d;
    // Four times ten letters plus five make 45; the cut at 30 leaves exactly three repeats and
    // nothing of KLMNO.
    longo.nome = QStringLiteral("ABCDEFGHIJ").repeated(4) + QStringLiteral("KLMNO");
    longo.tipo = QStringLiteral("7");
    // Splitting at the line feed leaves the carriage return at the end of each piece, hence the \r
    // in the expected line.
    const QList<QByteArray> linhas = etiquetainternado::textoEtiquetasTexto(longo, 2, QString()).split('\n');
    EXPECT_EQ(linhas.at(0), ("Nome.:" + QStringLiteral("ABCDEFGHIJ").repeated(3) + " Nome.:" +
                             QStringLiteral("ABCDEFGHIJ").repeated(3) + "\r").toLatin1());
    EXPECT_TRUE(linhas.at(1).startsWith("Leito:LEITO 101-  ")) << linhas.at(1).constData();
}

TEST(EtiquetasInternado, Epl2StacksTheLabelsAndZplWritesOneProgramEach)
{
    const etiquetainternado::Dados d = etqTesteDados();
    // Only the vertical position and the text vary between these lines. The INTERNACAO line uses
    // another font and size, so it is written out in full below.
    const auto epl = [](int y, const char* resto) {
        return QStringLiteral("A38,%1,0,1,2,2,N,\"%2\"\r\n").arg(y).arg(QString::fromUtf8(resto));
    };
    QStringList esperado{QStringLiteral("N"), QStringLiteral("I8,A,001")};
    // Each label starts 330 dots below the one before. The third has its bar code at 660 and its
    // patient name at 660 + 115 = 775.
    for (int y : {0, 330, 660})
        esperado << QStringLiteral("B200,%1,0,1,2,8,80,N,\"4321\"\r\n").arg(y) << epl(y + 85, "Prontuario:4321")
                 << epl(y + 115, "Paciente..:MARIA DA SILVA") << epl(y + 145, "Convenio..:SAUDE TOTAL")
                 << epl(y + 175, "Prof. ....:DR JOSE") << epl(y + 205, "Data Nasc.:20/05/1980")
                 << epl(y + 235, "Idade.....:46 Anos ")
                 << QStringLiteral("A38,%1,0,1,3,3,N,\"*** INTERNACAO ***\"\r\n").arg(y + 265);
    // One print command closes the whole stack. The quantity is already in the repeated text
    // commands, so the copy count stays 1.
    esperado << QStringLiteral("P1");
    EXPECT_EQ(etiquetainternado::textoEtiquetaEPL2(d, 3), crlf(esperado));
    // With no labels the header and the print command are still sent.
    EXPECT_EQ(etiquetainternado::textoEtiquetaEPL2(d, 0), crlf({QStringLiteral("N"), QStringLiteral("I8,A,001"), QStringLiteral("P1")}));

    const QStringList zpl = {QStringLiteral("^XA"), QStringLiteral("^CI28"), QStringLiteral("PQ1"), QStringLiteral("^LH40"),
                             QStringLiteral("^FO40,14^BCN,50,Y,N,N^PQ^FD4321^FS"), QStringLiteral("^FO40,94^AD^FDMARIA DA SILVA^FS"),
                             QStringLiteral("^FO40,130^AD^FDInternado:01/12/26 Nasc: 20/05/80^FS"),
                             QStringLiteral("^FO40,150^AD^FDMae:ANA DA SILVA^FS"), QStringLiteral("^FO40,170^AD^FDCPF:12345678909^FS"),
                             QStringLiteral("^LL0"), QStringLiteral("^XZ")};
    // Two labels are the same complete program sent twice, where EPL2 puts the whole stack into
    // one.
    EXPECT_EQ(etiquetainternado::textoEtiquetaZPL(d, 2), crlf(zpl + zpl));
}

TEST(EtiquetasInternado, AccentsGoInTheCodePageAndDataCannotBreakACommand)
{
    etiquetainternado::Dados d = etqTesteDados();
    // One name tries it all at once: accents for the encoding, quotes that delimit EPL2 text, and
    // the command that ends a ZPL program.
    d.nome = QStringLiteral("JOÃO \"ZÉ\" ^XZ");
    // EPL2 gets the quotes with a backslash before them, while the caret passes unchanged because
    // it means nothing special there.
    const QByteArray epl = etiquetainternado::textoEtiquetaEPL2(d, 1);
    // Windows-1252: Ã is C3 and É is C9, one byte each.
    EXPECT_TRUE(epl.contains(QByteArray("Paciente..:JO\xC3O \\\"Z\xC9\\\" ^XZ\""))) << epl.toHex().constData();
    // ZPL says it sends UTF-8 (^CI28): Ã is C3 83 and É is C3 89.
    const QByteArray zpl = etiquetainternado::textoEtiquetaZPL(d, 1);
    EXPECT_TRUE(zpl.startsWith("^XA\r\n^CI28\r\n")) << zpl.constData();
    // In ZPL it is the other way round: quotes pass and the caret becomes a blank. Together with
    // the blank already in the name, that makes the two blanks before XZ.
    EXPECT_TRUE(zpl.contains(QByteArray("^FDJO\xC3\x83O \"Z\xC3\x89\"  XZ^FS"))) << zpl.toHex().constData();
    // The only ^XZ left is the one the program itself writes at the end.
    EXPECT_EQ(zpl.count("^XZ"), 1);
}

// The lines of a stream, split at CR LF; the bytes of a line that are a
// control character of the stream's text (C0 and DEL, and C1 in UTF-8).
QList<QByteArray> etqLinhas(const QByteArray& bytes) { return bytes.split('\n'); }
// Returns the hex codes found, so that a failing check names the characters. The range 80 to 9F
// counts only in UTF-8, where it decodes to controls; in the Windows-1252 streams these bytes are
// mostly printable characters.
QString etqControles(const QByteArray& linha, bool utf8)
{
    QByteArray l = linha;
    // Drops just the one carriage return left over from the split; a second one would be reported.
    if (l.endsWith('\r')) l.chop(1);
    const QString t = utf8 ? QString::fromUtf8(l) : QString::fromLatin1(l);
    QString achados;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (utf8 && u >= 0x80 && u < 0xa0)) achados += QStringLiteral("%1 ").arg(int(u), 2, 16, QLatin1Char('0'));
    }
    return achados;
}

TEST(EtiquetasInternado, NoControlCharacterOfTheDataReachesAnyLabelStream)
{
    // Every C0 control, DEL, the C1 controls, the line and paragraph
    // separators, with a printer command after a line break, in every text.
    QString sujo = QStringLiteral("A");
    // Starts at zero on purpose: a QString carries its length, so the null character does not end
    // the text.
    for (char16_t u = 0; u < 0x20; ++u) sujo += QChar(u);
    sujo += QChar(0x7f);
    for (char16_t u = 0x80; u < 0xa0; ++u) sujo += QChar(u);
    // Placed at the start of a line, P99 would be an EPL2 order for 99 copies, and ^XZ~JA would
    // end a ZPL label and send a control command.
    sujo += QChar(0x2028) + QStringLiteral("P99") + QChar(0x2029) + QStringLiteral("\r\nP99\r\n^XZ~JA");
    const etiquetainternado::Dados limpo = etqTesteDados();
    etiquetainternado::Dados d = limpo;
    // Nine text fields get the dirty text; the dates keep their values, since a QDate cannot carry
    // characters.
    for (QString* t : {&d.nome, &d.leito, &d.convenio, &d.codigocps, &d.medico, &d.tipo, &d.codigopac, &d.mae, &d.cpf}) *t = sujo;

    // Each stream is built twice with the same quantity, from dirty and from clean data, so the
    // clean one gives the number of lines to expect. fim holds the line in which the program
    // itself sends control characters: 1A at the end of the plain text, 1B 0F in the diet sheet.
    const struct {
        const char* fluxo;
        QByteArray sujo, limpo;
        bool utf8;
        QByteArray fim;   // the stream's own control line, if any
    } casos[] = {
        {"EPL2", etiquetainternado::textoEtiquetaEPL2(d, 2), etiquetainternado::textoEtiquetaEPL2(limpo, 2), false, {}},
        {"ZPL", etiquetainternado::textoEtiquetaZPL(d, 2), etiquetainternado::textoEtiquetaZPL(limpo, 2), true, {}},
        {"texto", etiquetainternado::textoEtiquetasTexto(d, 3, QStringLiteral("46")),
         etiquetainternado::textoEtiquetasTexto(limpo, 3, QStringLiteral("46")), false, QByteArray("\x1a\r")},
        {"folha de dietas", *listasint::textoFolhaEtiquetas({{sujo, sujo, QStringLiteral("2")}, {sujo, sujo, QStringLiteral("1")}}),
         *listasint::textoFolhaEtiquetas({{limpo.leito, limpo.nome, QStringLiteral("2")}, {limpo.leito, limpo.nome, QStringLiteral("1")}}),
         false, QByteArray("\x1b\x0f\r")},
    };
    for (const auto& c : casos) {
        const QList<QByteArray> linhas = etqLinhas(c.sujo);
        // As many lines as with clean data: no command was added.
        EXPECT_EQ(linhas.size(), etqLinhas(c.limpo).size()) << c.fluxo;
        for (const QByteArray& l : linhas) {
            // The line is compared whole, so a control line with data stuck to it would still go
            // through the checks below.
            if (!c.fim.isEmpty() && l == c.fim) continue;
            EXPECT_EQ(s(etqControles(l, c.utf8)), "") << c.fluxo << ": " << l.toHex().constData();
            // Every line begins with a command of the program, none with
            // what a data text carried after a line break.
            if (QByteArray(c.fluxo) == "EPL2" && !l.isEmpty() && l != "\r")
                EXPECT_TRUE(l == "N\r" || l == "I8,A,001\r" || l == "P1\r" || l.startsWith("B200,") || l.startsWith("A38,")) << l.constData();
            if (QByteArray(c.fluxo) == "ZPL" && !l.isEmpty()) EXPECT_TRUE(l.startsWith("^") || l == "PQ1\r") << l.constData();
        }
    }
    // ZPL: one label program per label, whatever the data says.
    EXPECT_EQ(casos[1].sujo.count("^XA"), 2);
    EXPECT_EQ(casos[1].sujo.count("^XZ"), 2);
    // The tilde opens ZPL control commands, so the one in the data must not get through either.
    EXPECT_EQ(casos[1].sujo.count("~"), 0);
    // EPL2: the one print command, for one copy, at the end.
    EXPECT_TRUE(casos[0].sujo.endsWith("\r\nP1\r\n"));
    // Counts a P only at the start of a line. The P99 of the data may remain inside a quoted text,
    // where it is just letters.
    EXPECT_EQ(casos[0].sujo.count("\nP"), 1);
}

// Gives the label routines a port whose output can be read back: LPT1 resolves to a file in a
// temporary directory, any other name to an empty path. The directory and the file go away with
// the fixture.
class EtiquetasMapa : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        porta = dir.filePath(QStringLiteral("lpt1"));
        // The file is created empty beforehand, so that a test in which nothing is printed reads
        // no bytes instead of failing to open it.
        QFile f(porta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        os::RawPrinter::setResolver([this](const QString& p) { return p == QLatin1String("LPT1") ? porta : QString(); });
    }
    void TearDown() override
    {
        // The resolver holds a pointer to this fixture, so it is removed before the fixture is
        // destroyed.
        os::RawPrinter::setResolver({});
        AtendimentoFixture::TearDown();
    }
    QByteArray enviado()
    {
        QFile f(porta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir dir;
    QString porta;
};

TEST_F(EtiquetasMapa, QuantityBoxesCancelPrintNothingAndRefuseWhatIsNoNumber)
{
    const etiquetainternado::Dados d = etqTesteDados();
    {
        // An answer of nullopt is the cancelled box. Each answer is queued just before the call
        // that asks for it, and the two routines use different captions, so the order matters.
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Informe a quantidade..."), std::nullopt);
        etiquetainternado::tlp2844(d);
        msgs.expectInput(QStringLiteral("Quantidade"), std::nullopt);
        etiquetainternado::bematech(d);
        msgs.expectInput(QStringLiteral("Informe a quantidade..."), QStringLiteral("dois"));
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("'dois' não é um valor inteiro válido"));
        etiquetainternado::tlp2844(d);
    }
    // Two cancelled boxes and one refused text later, the port file must still be empty.
    EXPECT_TRUE(enviado().isEmpty());
    {
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Informe a quantidade..."), QStringLiteral("1"));
        etiquetainternado::tlp2844(d);
    }
    // What arrives at the port is exactly the text of the builder for the same quantity, with
    // nothing added before or after it.
    EXPECT_EQ(enviado(), etiquetainternado::textoEtiquetaEPL2(d, 1));
}

TEST_F(EtiquetasMapa, ZplLabelReadsTheMotherAndCpfOfThePatient)
{
    executa("UPDATE PACIENTE SET MAE = 'ROSA DE SOUZA', A_CPF = '98765432100' WHERE CODIGOPAC = "
            "(SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)");
    etiquetainternado::Dados d = etqTesteDados();
    // Mother and CPF are emptied so that the values on the label can only have come from the
    // patient's row, reached through codigopac.
    d.mae.clear();
    d.cpf.clear();
    d.codigopac = valor("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1").toString();
    ScriptedMessages msgs;
    msgs.expectInput(QStringLiteral("Quantidade"), QStringLiteral("1"));
    etiquetainternado::bematech(d);
    const QByteArray bytes = enviado();
    EXPECT_TRUE(bytes.contains("^FO40,150^AD^FDMae:ROSA DE SOUZA^FS\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("^FO40,170^AD^FDCPF:98765432100^FS\r\n"));
}

TEST_F(EtiquetasMapa, SheetsCarryTheAdmissionOnEveryLabel)
{
    const etiquetainternado::Dados d = etqTesteDados();
    // The reference date is passed in, so the age does not depend on the day of the run: born
    // 20/05/1980, the patient is 46 on 15/12/2026.
    const report::TextCapture seis = report::captureText(etiquetainternado::documentoEtiqueta3(d, QDate(2026, 12, 15)));
    EXPECT_EQ(seis.find(QStringLiteral("MARIA DA SILVA")).size(), 6u);
    EXPECT_EQ(seis.find(QStringLiteral("46 Anos ")).size(), 6u) << s(seis.toString());
    EXPECT_EQ(seis.find(QStringLiteral("Dr(a):")).size(), 6u);
    // This sheet holds eight labels against six on the other one, so every value is expected eight
    // times.
    const report::TextCapture oito = report::captureText(etiquetainternado::documentoEtiquetaUTI(d));
    EXPECT_EQ(oito.find(QStringLiteral("LEITO 101")).size(), 8u);
    EXPECT_EQ(oito.find(QStringLiteral("4321")).size(), 8u);
}

TEST_F(EtiquetasMapa, TheOutpatientSheetCarriesTheAttendanceOnSixLabels)
{
    // Attendance 1: MARIA, born 10/03/1980, seen 10/03/2026 at 08:00; a day
    // before her birthday in 2027 she is 46, on it 47. Another window's
    // attendance in the shared dataset does not matter.
    executa("UPDATE PACIENTE SET NASC = '1980-03-10', A_NOME = 'MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA LIMA' WHERE CODIGOPAC = 1");
    const etiquetainternado::Ambulatorio a = etiquetainternado::ambulatorioDoAtendimento(1);
    EXPECT_EQ(s(a.nome), "MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA LIMA");
    EXPECT_EQ(a.data, QDate(2026, 3, 10));
    EXPECT_EQ(a.hora, QTime(8, 0));
    EXPECT_EQ(s(a.codigocps), "1");
    EXPECT_FALSE(a.empresa.isEmpty());
    // The first date is the day before the birthday and must still give 46; the second, further
    // down, is the birthday itself.
    const report::Document d = etiquetainternado::documentoEtiqueta3Ambulatorio(a, QDate(2027, 3, 9));
    const report::TextCapture t = report::captureText(d);
    // A long name may be captured in several pieces, one per printed line. Joining them with a
    // blank lets the whole name be found again.
    const QString texto = t.texts().join(QLatin1Char(' '));
    EXPECT_EQ(texto.count(a.nome), 6) << s(t.toString());
    EXPECT_EQ(texto.count(a.empresa), 6);
    // Captions and values are counted as captured pieces, six of each, one per label.
    for (const char* v : {"CPS:", "Nascimento:", "10/03/1980", "Data:", "10/03/2026", "Hora:", "08:00", "Idade:", "46"})
        EXPECT_EQ(t.find(QString::fromLatin1(v)).size(), 6u) << v;
    // The 48-character name has to wrap within its label: nothing may be clipped and nothing may
    // run into the next text.
    EXPECT_TRUE(report::cutTexts(d).empty());
    EXPECT_TRUE(report::overprints(d).empty());
    EXPECT_EQ(report::captureText(etiquetainternado::documentoEtiqueta3Ambulatorio(a, QDate(2027, 3, 10))).find(QStringLiteral("47")).size(), 6u);
    // An attendance that does not exist: nothing of another's.
    EXPECT_TRUE(etiquetainternado::ambulatorioDoAtendimento(999).nome.isEmpty());
}

TEST_F(EtiquetasMapa, LongTextsGoWholeOnTheSheetsAndTheBlankProtocol)
{
    etiquetainternado::Dados d = etqTesteDados();
    // These four texts are made long enough to need more than one line on a label.
    d.nome = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA LIMA");
    d.leito = QStringLiteral("LEITO 9011 ISOLAMENTO RESPIRATORIO");
    d.convenio = QStringLiteral("CAIXA DE ASSISTENCIA DOS SERVIDORES");
    d.medico = QStringLiteral("DR. JOSE CARLOS DE ALBUQUERQUE MARANHAO");
    // The physician is looked for only on the six-label sheet; the flag keeps that check away from
    // the eight-label one.
    const struct {
        const char* papel;
        report::Document doc;
        int etiquetas;
        bool medico;
    } casos[] = {
        {"seis", etiquetainternado::documentoEtiqueta3(d, QDate(2026, 12, 15)), 6, true},
        {"oito", etiquetainternado::documentoEtiquetaUTI(d), 8, false},
    };
    for (const auto& c : casos) {
        // Findings are gathered into one string and compared with an empty one, so a failure lists
        // every affected text at once.
        std::string cortados, sobrepostos;
        for (const report::CutText& t : report::cutTexts(c.doc)) cortados += t.text.toStdString() + "\n";
        for (const report::Overprint& t : report::overprints(c.doc)) sobrepostos += t.first.toStdString() + " | " + t.second.toStdString() + "\n";
        EXPECT_EQ(cortados, "") << c.papel;
        EXPECT_EQ(sobrepostos, "") << c.papel;
        // Every long text whole on every label, in as many lines as it takes.
        const QString texto = report::captureText(c.doc).texts().join(QLatin1Char(' '));
        for (const QString& v : {d.nome, d.leito, d.convenio}) EXPECT_EQ(texto.count(v), c.etiquetas) << c.papel << " " << s(v);
        if (c.medico) EXPECT_EQ(texto.count(d.medico), c.etiquetas) << c.papel;
    }

    // The blank APACHE protocol: no caption cut or printed over another.
    TQRApache apache;
    // The protocol is laid out with no patient data set, so what is checked here is the captions
    // of the form itself.
    const report::Document p = apache.QuickRep1();
    std::string problemas;
    for (const report::CutText& t : report::cutTexts(p)) problemas += "cortado: " + t.text.toStdString() + "\n";
    for (const report::Overprint& t : report::overprints(p)) problemas += "sobre: " + t.first.toStdString() + " | " + t.second.toStdString() + "\n";
    EXPECT_EQ(problemas, "");
}

TEST_F(EtiquetasMapa, TheFooterOfTheInpatientPapersShowsLongIdentifiersWhole)
{
    report::Report r;
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    // One short line of body is enough, because the texts under test are those that rodape adds to
    // the report.
    r.addBand(report::BandType::Title, 10).addLabel(0, 0, 50, 5, QStringLiteral("Corpo"), report::Font(QStringLiteral("Arial"), 9));
    // The identifier has 24 letters, a long one for the footer, and must be neither cut nor
    // printed over its neighbours.
    internacao::rodape(r, QStringLiteral("ListaInternamentoSintese"));
    const report::Document doc = r.layout();
    std::string problemas;
    for (const report::CutText& t : report::cutTexts(doc)) problemas += "cortado: " + t.text.toStdString() + "\n";
    for (const report::Overprint& t : report::overprints(doc)) problemas += "sobre: " + t.first.toStdString() + " | " + t.second.toStdString() + "\n";
    EXPECT_EQ(problemas, "");
    EXPECT_TRUE(report::captureText(doc).contains(QStringLiteral("ListaInternamentoSintese")));
}

TEST_F(EtiquetasMapa, DietLabelPrintsItsFieldsAndCanHideTheBed)
{
    TRelEtiqueS4M etq;
    etq.CPS = QStringLiteral("4321");
    etq.NASC = QStringLiteral("20/05/1980");
    etq.paciente = QStringLiteral("MARIA DA SILVA");
    etq.dieta = QStringLiteral("DIETA ENTERAL - 1500 KCAL");
    const report::TextCapture t = report::captureText(etq.Documento());
    EXPECT_EQ(t.pageCount, 1);
    // The installation date and time are printed as blanks to be filled in by hand.
    for (const char* texto : {"CPS: ", "4321", "NASC:", "20/05/1980", "Paciente: MARIA DA SILVA", "Leito:",
                              "Dieta: DIETA ENTERAL - 1500 KCAL", "Data e Hora da Instalação:", "___/___/___ ___:___"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << s(t.toString());
    // The parameter changes between two prints of the same object, so the second Documento() has
    // to take the new value into account.
    parametro(QStringLiteral("OcultaLeitoEtiquetaDieta"), QStringLiteral("S"));
    const report::TextCapture sem = report::captureText(etq.Documento());
    // An admission without a bed prints the caption alone; hidden, not even that.
    EXPECT_FALSE(sem.contains(QStringLiteral("Leito:")));
    EXPECT_TRUE(sem.contains(QStringLiteral("Dieta: DIETA ENTERAL - 1500 KCAL")));
}

TEST_F(EtiquetasMapa, DietMapListsActiveBedsWithOccupantAndLatestDiet)
{
    // Ward 801: bed 811 occupied, bed 812 empty, bed 813 inactive though occupied.
    // Ward 802: its only bed empty, still on a page of its own.
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (801, 'ALA A NUTRI', 'S')");
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (802, 'ALA B NUTRI', 'S')");
    const struct {
        int leito, ala;
        const char* nome;
        const char* ativo;
    } leitos[] = {{811, 801, "L811", "S"}, {812, 801, "L812", "S"}, {813, 801, "L813", "N"}, {821, 802, "L821", "S"}};
    // Every bed goes in with CODIGOINT 0, so these rows name no occupant; the patients are placed
    // further down.
    for (const auto& l : leitos)
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (:P0, :P1, :P2, :P3, 0, '1')",
                {l.leito, l.ala, QString::fromLatin1(l.nome), QString::fromLatin1(l.ativo)});
    // A fixed day, chosen to be the birthday of PEDRO: born 15/12/1990, he turns 36 and gets the
    // birthday remark.
    const QDate hoje(2026, 12, 15);
    // The last column goes to DAYHOSPITAL: the 1 makes PEDRO a day hospital patient, while the
    // null pointer is stored as a database null.
    const struct {
        int cps, pac;
        const char* nome;
        int leito;
        const char* nasc;
        const char* dia;
    } internados[] = {{880, 8801, "PEDRO NUTRI", 811, "1990-12-15", "1"}, {881, 8802, "LIA INATIVO", 813, "1970-01-01", nullptr}};
    for (const auto& i : internados) {
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (:P0, :P1, 'M', :P2)",
                {i.pac, QString::fromLatin1(i.nome), QDate::fromString(QString::fromLatin1(i.nasc), Qt::ISODate)});
        // P2 is used three times, so all three date columns hold 10/12/2026 07:00. The C in
        // CORONAVIRUS is what brings up that remark for PEDRO later on.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "DAYHOSPITAL, CORONAVIRUS) VALUES (:P0, :P1, 10, 3, 1, :P2, :P2, :P2, 1, 1, :P3, 'C')",
                {i.cps, i.pac, QDateTime(QDate(2026, 12, 10), QTime(7, 0)), i.dia ? QVariant(QString::fromLatin1(i.dia)) : QVariant()});
        // Both patients are placed in ward 801, since beds 811 and 813 belong to it; ward 802 gets
        // nobody.
        periodos::Colocacao c;
        c.atendimento = i.cps;
        c.leito = i.leito;
        c.ala = 801;
        c.data = QDate(2026, 12, 10);
        c.hora = QTime(7, 0);
        c.usuario = 1;
        periodos::coloca(sgbd->TransFatura, c);
    }
    // Two prescriptions: the latest has no diet, so the older one's prints.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA) VALUES (8901, 880, '2026-12-11 08:00')");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA) VALUES (8902, 880, '2026-12-12 08:00')");
    // Only the older prescription, 8901, has a diet row; taking the newest prescription alone
    // would leave the diet blank.
    executa("INSERT INTO NOTAMEDDIETA (CODIGO, PRESCRICAO, DIETA) VALUES (8911, 8901, 'DIETA BRANDA HIPOSSODICA')");

    TListaPacIntNut lista;
    const report::TextCapture t = report::captureText(lista.Documento(hoje));
    const QStringList todos = t.texts();
    EXPECT_TRUE(todos.contains(QStringLiteral("L811")));
    EXPECT_TRUE(todos.contains(QStringLiteral("L812")));
    EXPECT_TRUE(todos.contains(QStringLiteral("L821")));
    EXPECT_FALSE(todos.contains(QStringLiteral("L813")));
    // The inactive bed takes its occupant off the map as well, even though the admission itself is
    // complete.
    EXPECT_FALSE(todos.contains(QStringLiteral("LIA INATIVO")));
    EXPECT_TRUE(todos.contains(QStringLiteral("PEDRO NUTRI")));
    EXPECT_TRUE(todos.contains(QStringLiteral("880")));
    EXPECT_TRUE(todos.contains(QStringLiteral("10/12/2026")));
    EXPECT_TRUE(todos.contains(QStringLiteral("36")));   // age on 15/12/2026, born 15/12/1990
    EXPECT_TRUE(todos.contains(QStringLiteral("DIETA BRANDA HIPOSSODICA")));
    // Follows from the 1 in DAYHOSPITAL.
    EXPECT_TRUE(todos.contains(QStringLiteral("HOSPITAL DIA")));
    // The two remarks share one text with two blanks between them, so this comparison fixes their
    // order and spacing as well.
    EXPECT_TRUE(todos.contains(QStringLiteral("CORONAVÍRUS  ANIVERSÁRIO")));
    for (const char* coluna : {"Dieta", "Desjesum", "Almoço", "Lanche Tarde", "Jantar", "Ceia", "Colação", "Observação"})
        EXPECT_TRUE(todos.contains(QString::fromUtf8(coluna))) << coluna;
    // The demo wards have their pages too; the two wards of the fixture are on pages of their own.
    const auto pagina = [&t](const QString& texto) {
        // A text that was not found gives page 0. Were both ward names missing, the two zeros
        // would be equal and the check for different pages would fail.
        const report::CapturedItem* i = t.first(texto);
        return i ? i->page : 0;
    };
    EXPECT_NE(pagina(QStringLiteral("ALA A NUTRI")), pagina(QStringLiteral("ALA B NUTRI")));
    // Bed and ward name on the same page show that the bed is listed under its own ward.
    EXPECT_EQ(pagina(QStringLiteral("L811")), pagina(QStringLiteral("ALA A NUTRI")));
    EXPECT_EQ(pagina(QStringLiteral("L821")), pagina(QStringLiteral("ALA B NUTRI")));
    // The empty bed prints only its name: no captions on its page.
    EXPECT_FALSE(t.texts(pagina(QStringLiteral("ALA B NUTRI"))).contains(QStringLiteral("Admissão")));
    // The counterpart of the check above: the caption does appear where a bed is occupied, so its
    // absence on the other page means something.
    EXPECT_TRUE(t.texts(pagina(QStringLiteral("ALA A NUTRI"))).contains(QStringLiteral("Admissão")));
    EXPECT_TRUE(t.contains(QStringLiteral("Pacientes Internados (Nutrição)")));
    EXPECT_TRUE(t.contains(QStringLiteral("ListaPacIntNut")));
}

}  // namespace
