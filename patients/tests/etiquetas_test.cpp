/*
 * Checks the exact text of the patient labels, the envelope form, and the preview offered when a
 * port is not configured. The ports are mapped in config.ini to files in the test folder, so a
 * print can be read back byte by byte. Settings come from the user's ini file and from a parameter
 * cache that the fixture installs, and the tests change them between prints. Text labels print the
 * patient in the shared dataset, while barcode labels ask for a range of codes. Boxes have to be
 * scripted in the order they open.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <vector>

#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/ArquivosValores.h"
#include "data/tests/DataFixture.h"
#include "patients/Envelope.h"
#include "patients/Etiquetas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::ScriptedMessages;
using tav::test::s;

// The demo database with two patients, config.ini mapping the ports to
// files of the program folder, and the first patient in the shared dataset.
class EtiquetasTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // One arg() call fills the three places in order. LPT9 and COM9 are left unmapped, which
        // the preview test relies on.
        abrePrograma(QStringLiteral("[portas]\nLPT1=%1\nLPT2=%2\nCOM7=%3\n")
                         .arg(pasta.filePath("lpt1.prn"), pasta.filePath("lpt2.prn"), pasta.filePath("com7.prn")));
        criaDados();
        // The spaces around the district, city, holder and registration matter: the text labels
        // trim them, while the ZPL label and the envelope print some of them as stored.
        // COMPLEMENTO is blank but not empty, and the envelope must still treat it as missing.
        executa(QStringLiteral(
            "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, UF, CEP, NASC, "
            "IDENTIDADE, PAI, MAE, NATURALIDADE, SEXO, SEGURADO, MATRICULA, DATA1) VALUES (901, 'JOÃO DA SILVA', "
            "'RUA DAS FLORES', '12', '  ', ' SAVASSI ', ' BELO HORIZONTE ', 'MG', '30140071', '1990-05-20', "
            "'MG123', 'JOSÉ', 'ANA', 'CONTAGEM', 'M', ' JOÃO DA SILVA ', ' 898001 ', '2024-03-01 10:00:00')"));
        // The name has 43 characters, more than the barcode label prints.
        executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, MAE, SEXO, MATRICULA, NASC) VALUES "
                               "(902, 'MARIA APARECIDA DOS SANTOS OLIVEIRA PEREIRA', 'LUCIA', 'F', '7000', '2001-12-31')"));
        fixa(901);
        // From here on parameters are looked up in this fixture's cache, so a test can set one
        // through parametro().
        setCacheParametros(&cache);
    }
    void TearDown() override
    {
        // The cache is a member of the fixture. The global pointer is cleared before it dies, or
        // the next test would read destroyed memory.
        setCacheParametros(nullptr);
        DadosFixture::TearDown();
    }
    // Replaces the line of the statement that holds the filter and reopens the dataset, so the new
    // patient takes the place of the earlier one and no second condition is added.
    void fixa(int codigo)
    {
        DadosPacientes()->Paciente->close();
        DadosPacientes()->Paciente->setSqlLine(1, QStringLiteral("WHERE Paciente.CODIGOPAC=") + QString::number(codigo));
        DadosPacientes()->Paciente->open();
    }
    // Gives the bytes sent to a port, or an empty array if its file cannot be opened. An empty
    // result alone does not prove that nothing was printed, so the tests ask QFile::exists for
    // that.
    QByteArray porta(const char* nome)
    {
        QFile f(pasta.filePath(QString::fromLatin1(nome)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Names and values are parallel lists, so both have to grow together; indexa() then takes the
    // new entry into the index.
    void parametro(const QString& nome, const QString& valor)
    {
        cache.VetorConfig << nome;
        cache.VetorConfigVal << valor;
        cache.indexa();
    }
    CacheParametros cache;
};

TEST_F(EtiquetasTest, TextLabelIsShortByDefaultAndDetailedWhenSimple)
{
    const QByteArray hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
    etiquetas::w_EtiquetaClick();
    // The bytes are Latin-1, one for an accented letter: \xe7\xe3 is "çã" and \xc3 is "Ã". With no
    // port set by the user the label goes to LPT1. Counting the blank ones, it has 9 lines.
    EXPECT_EQ(porta("lpt1.prn"), QByteArray("Hospital Demonstra\xe7\xe3o Ltda\r\n \r\nJO\xc3O DA SILVA\r\nData:") + hoje +
                                     QByteArray("\r\n \r\n \r\n \r\n \r\n \r\n"));

    // Two user settings change for the second print: this one picks the detailed text, and
    // portprint moves the output from LPT1 to COM7.
    Arquivos::IniUsuario->writeString(QStringLiteral("relatorios"), QStringLiteral("tipoetiqueta"), QStringLiteral("simples"));
    Arquivos::IniUsuario->writeString(QStringLiteral("impressao"), QStringLiteral("portprint"), QStringLiteral("COM7"));
    etiquetas::w_EtiquetaClick();
    // District and city are trimmed before they are joined. Seven lines of text and two empty ones
    // make 9, as on the short label, so both kinds advance the paper by the same amount.
    EXPECT_EQ(porta("com7.prn"), QByteArray("JO\xc3O DA SILVA - 901\r\nRUA DAS FLORES\r\n"
                                            "SAVASSI, BELO HORIZONTE/MG CEP:30140071\r\n"
                                            "Nasc.:20/05/1990 Doc. Id:MG123\r\nPai:JOS\xc9\r\nMae:ANA\r\n"
                                            "Naturalidade:CONTAGEM\r\n\r\n\r\n"));
}

TEST_F(EtiquetasTest, CondensedLabelAsksFirstAndSendsTwoEscPCopies)
{
    {
        // The inner block ends this script before the next one is set up.
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Answer::No);
        etiquetas::BitBtn5Click(QStringLiteral("2 - SAÚDE VIDA"));
    }
    // The port's file comes into being with the print, so its absence shows that the No stopped
    // the job before that.
    EXPECT_FALSE(QFile::exists(pasta.filePath("lpt2.prn")));

    ScriptedMessages m;
    m.expect(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Answer::Yes);
    etiquetas::BitBtn5Click(QStringLiteral("2 - SAÚDE VIDA"));
    const QDate hoje = QDate::currentDate();
    // The age is the difference in years, less one while the birthday on 20 May is still ahead. In
    // 2026 that gives 35 up to 19 May and 36 from then on.
    const int idade = hoje.year() - 1990 - (hoje < QDate(hoje.year(), 5, 20) ? 1 : 0);
    // The literals are split after \x0f and \xda because a hex escape takes in all hex digits that
    // follow, and the D of DATA and the DE after it would be read as part of the number. The bytes
    // 0F and 12 switch condensed print on and off. The name is filled up to 50 characters: 13
    // letters and spaces of its own, then 37 blanks.
    const QByteArray bloco = QByteArray("\x0f" "DATA:01/03/2024\x12  Cod Pac: 901\x0f\r\n") +
                             QByteArray("JO\xc3O DA SILVA") + QByteArray(37, ' ') + "\r\n" +
                             "ENDERECO:RUA DAS FLORES\r\n"
                             "         SAVASSI, BELO HORIZONTE/MG CEP:30140071\r\n"
                             "SEXO:M IDADE:" + QByteArray::number(idade) + " anos\r\n"
                             "CONVENIO:2 - SA\xda" "DE VIDA\r\n"
                             "Titular:JO\xc3O DA SILVA Matr.:898001\r\n\r\n\r\n";
    EXPECT_EQ(porta("lpt2.prn"), bloco + bloco);
}

TEST_F(EtiquetasTest, BarcodeLabelsCoverTheBoundRangeOnTheConfiguredPort)
{
    // The barcode label takes its port from this parameter, where the text label uses portprint
    // from the user's settings.
    parametro(QStringLiteral("portaPadraoTLP2844"), QStringLiteral("COM7"));
    {
        ScriptedMessages m;
        // The first box asks for the start of the range and the second for its end. Both ends are
        // included, so 901 to 902 gives two labels.
        m.expectInput(QStringLiteral("Codigo:"), QStringLiteral("901"));
        m.expectInput(QStringLiteral("Codigo:"), QStringLiteral("902"));
        m.expect(ui::MsgKind::Information, QStringLiteral("Fim de impressao de etiqueta"));
        etiquetas::w_Etiqueta2Click();
    }
    // This stream is UTF-8, as ^CI28 tells the printer, so "Ã" is the two bytes C3 83 where the
    // text labels send one. A label runs from ^XA to ^XZ. The name is cut at 40 characters, so the
    // 43 of patient 902 end in PERE.
    const QByteArray esperado =
        "^XA\r\n^CI28\r\nPQ1\r\n^LH0,0\r\n^FO130,35^B3N,,48^PQ^FD901^FS\r\n^FO130,110^AD^FDNome: JO\xc3\x83O DA SILVA^FS\r\n"
        "^FO130,130^AD^FDCartao SUS:  898001 ^FS\r\n^FO130,150^AD^FDMae:ANA^FS\r\n"
        "^FO130,170^AD^FDNasc: 20/05/1990    Sexo:M^FS\r\n^LL250\r\n^XZ\r\n"
        "^XA\r\n^CI28\r\nPQ1\r\n^LH0,0\r\n^FO130,35^B3N,,48^PQ^FD902^FS\r\n"
        "^FO130,110^AD^FDNome: MARIA APARECIDA DOS SANTOS OLIVEIRA PERE^FS\r\n"
        "^FO130,130^AD^FDCartao SUS: 7000^FS\r\n^FO130,150^AD^FDMae:LUCIA^FS\r\n"
        "^FO130,170^AD^FDNasc: 31/12/2001    Sexo:F^FS\r\n^LL250\r\n^XZ\r\n";
    EXPECT_EQ(porta("com7.prn"), esperado);

    // A first code above the last prints nothing; a typed text that is not a
    // code never reaches the statement; cancelled boxes keep the patient's code.
    QFile::remove(pasta.filePath("com7.prn"));
    // One script serves the three calls below, so its entries stand in their order: a range from
    // 902 down to 901, a text that is not a code, and two cancelled boxes. The closing message
    // comes in all three, even when nothing was printed.
    ScriptedMessages m;
    m.expectInput(QStringLiteral("Codigo:"), QStringLiteral("902"));
    m.expectInput(QStringLiteral("Codigo:"), QStringLiteral("901"));
    m.expect(ui::MsgKind::Information, QStringLiteral("Fim de impressao de etiqueta"));
    m.expectInput(QStringLiteral("Codigo:"), QStringLiteral("0 OR 1=1"));
    m.expectInput(QStringLiteral("Codigo:"), QStringLiteral("902"));
    m.expect(ui::MsgKind::Warning, QStringLiteral("inválido"));
    m.expect(ui::MsgKind::Information, QStringLiteral("Fim de impressao de etiqueta"));
    // std::nullopt cancels the box. The code of the current patient, 901, then serves as both ends
    // of the range, which gives exactly one label.
    m.expectInput(QStringLiteral("Codigo:"), std::nullopt);
    m.expectInput(QStringLiteral("Codigo:"), std::nullopt);
    m.expect(ui::MsgKind::Information, QStringLiteral("Fim de impressao de etiqueta"));
    etiquetas::w_Etiqueta2Click();
    EXPECT_FALSE(QFile::exists(pasta.filePath("com7.prn")));
    etiquetas::w_Etiqueta2Click();
    EXPECT_FALSE(QFile::exists(pasta.filePath("com7.prn")));
    etiquetas::w_Etiqueta2Click();
    EXPECT_TRUE(porta("com7.prn").startsWith("^XA\r\n^CI28\r\nPQ1\r\n^LH0,0\r\n^FO130,35^B3N,,48^PQ^FD901^FS"));
    EXPECT_EQ(porta("com7.prn").count("^XA"), 1);
}

TEST_F(EtiquetasTest, NoControlCharacterOfThePatientReachesTheLabelStreams)
{
    // Printer commands after a line break, then every C0 control, DEL and
    // the C1 controls, in every text column of patient 903 (as far as each
    // column holds).
    QString sujo = QStringLiteral("A\r\nP99\r\n^XZ~JA\x1b@");
    // Starts at 1, leaving out NUL. The fixed text has 16 characters, this run adds 31 and DEL
    // one, so a column of 50 also takes in the first two C1 controls, while the 15 of IDENTIDADE
    // end at the ESC.
    for (char16_t u = 1; u < 0x20; ++u) sujo += QChar(u);
    sujo += QChar(0x7f);
    for (char16_t u = 0x80; u < 0xa0; ++u) sujo += QChar(u);
    QStringList colunas;
    for (const char* c : {"A_NOME", "ENDERECO", "BAIRRO", "CIDADE", "IDENTIDADE", "PAI", "MAE", "NATURALIDADE", "SEGURADO", "MATRICULA"})
        colunas << QString::fromLatin1(c);
    // The values are bound by position, so they must follow the order of colunas. left() keeps a
    // value within its column, since the database would refuse a longer one.
    executa(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, SEXO, NASC, %1) VALUES (903, 'F', '1990-05-20', :P0, :P1, :P2, :P3, :P4, :P5, "
                           ":P6, :P7, :P8, :P9)").arg(colunas.join(QStringLiteral(", "))),
            {sujo.left(50), sujo.left(50), sujo.left(20), sujo.left(20), sujo.left(15), sujo.left(50), sujo.left(50), sujo.left(25),
             sujo.left(50), sujo.left(30)});
    fixa(903);
    // Makes sure that the line break survived the way through the database; without it the checks
    // below would pass on text that had nothing to remove.
    ASSERT_EQ(DadosPacientes()->Paciente->fieldByName(QStringLiteral("A_NOME"))->asString().left(3), sujo.left(3));
    db::Query* p = DadosPacientes()->Paciente;
    // The builders are called directly, with a fixed date and no port. Those that take a further
    // text get sujo uncut, so the whole run of controls is tried there. The utf8 flag tells the
    // loop how to decode the bytes.
    const struct {
        const char* fluxo;
        QByteArray bytes;
        bool utf8;
    } casos[] = {
        {"simples", etiquetas::textoEtiqueta2(*p, true, sujo, QDate(2026, 1, 2)), false},
        {"curta", etiquetas::textoEtiqueta2(*p, false, sujo, QDate(2026, 1, 2)), false},
        {"condensada", etiquetas::textoEtiquetaCondensada(*p, sujo, QDate(2026, 1, 2)), false},
        {"ZPL", etiquetas::textoEtiquetaZPL(*p), true},
    };
    for (const auto& c : casos) {
        // Splitting at the line feed and dropping the closing CR removes the label's own line
        // ends. A line break let in from the patient's text would be split away here as well,
        // which is why the lines are counted further down.
        for (QByteArray l : c.bytes.split('\n')) {
            if (l.endsWith('\r')) l.chop(1);
            // The ZPL bytes have to be decoded before they are tested: in UTF-8 a byte from 80 to
            // 9F can be the second half of a letter, as in C3 83 for "Ã".
            const QString t = c.utf8 ? QString::fromUtf8(l) : QString::fromLatin1(l);
            for (const QChar ch : t) {
                const char16_t u = ch.unicode();
                // The condensed label's own SI and DC2 are the program's.
                if (QByteArray(c.fluxo) == "condensada" && (u == 0x0f || u == 0x12)) continue;
                // The range from 80 to 9F is tested for the ZPL stream, the one that is UTF-8.
                EXPECT_FALSE(u < 0x20 || u == 0x7f || (c.utf8 && u >= 0x80 && u < 0xa0))
                    << c.fluxo << ": " << int(u) << " in " << l.toHex().constData();
            }
        }
    }
    // The condensed label carries SI and DC2 only where the program puts them.
    EXPECT_EQ(casos[2].bytes.count('\x0f'), 4);
    // One copy has two SI and one DC2, and the text holds both copies, which gives 4 and 2. In the
    // same way 9 lines a copy make the 18 counted below.
    EXPECT_EQ(casos[2].bytes.count('\x12'), 2);
    // The same number of lines as a clean label; one ZPL program, no tilde.
    EXPECT_EQ(casos[0].bytes.count("\r\n"), 9);
    EXPECT_EQ(casos[1].bytes.count("\r\n"), 9);
    EXPECT_EQ(casos[2].bytes.count("\r\n"), 18);
    // Eleven lines from ^XA to ^XZ, as in the barcode test above. The patient's text brings its
    // own ^XZ and tilde, so one ^XZ and no tilde show that neither got through as a command.
    EXPECT_EQ(casos[3].bytes.count("\r\n"), 11);
    EXPECT_EQ(casos[3].bytes.count("^XA"), 1);
    EXPECT_EQ(casos[3].bytes.count("^XZ"), 1);
    EXPECT_EQ(casos[3].bytes.count("~"), 0);
}

TEST_F(EtiquetasTest, UnconfiguredPortOffersTheLabelAsPreviewAndSaysWhereThePortIsSet)
{
    Arquivos::IniUsuario->writeString(QStringLiteral("impressao"), QStringLiteral("portprint"), QStringLiteral("LPT9"));
    std::vector<report::Document> mostrados;
    // Takes the place of the function that shows a preview and stores the document instead, so no
    // window opens. The lambda refers to the local vector, which must therefore outlive its use.
    etiquetas::mostraEtiqueta() = [&mostrados](const report::Document& d) { mostrados.push_back(d); };
    // No: nothing is written anywhere and nothing shown.
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("A porta de impressão \"LPT9\" não está configurada.\r"
                                                           "Ela é definida no arquivo config.ini, seção [portas]"),
                 ui::Answer::No);
        etiquetas::w_EtiquetaClick();
    }
    EXPECT_FALSE(QFile::exists(pasta.filePath("LPT9")));
    EXPECT_TRUE(mostrados.empty());
    // Yes: the label's lines on a page of the label's size, named after the patient.
    {
        ScriptedMessages m;
        // The port's name is enough to recognise the question here; the block above spells out
        // more of its text.
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("LPT9"), ui::Answer::Yes);
        etiquetas::w_EtiquetaClick();
    }
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(s(mostrados[0].title), "Etiqueta - JOÃO DA SILVA");
    EXPECT_EQ(mostrados[0].pageCount(), 1);
    const report::TextCapture texto = report::captureText(mostrados[0]);
    EXPECT_TRUE(texto.first(QStringLiteral("JOÃO DA SILVA")));
    EXPECT_FALSE(QFile::exists(pasta.filePath("LPT9")));

    // The barcode labels of a range: one page each, with the code as a bar code.
    parametro(QStringLiteral("portaPadraoTLP2844"), QStringLiteral("COM9"));
    {
        // The question about the port comes after both codes and once for the whole range, not
        // once for a label. The closing message still follows.
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Codigo:"), QStringLiteral("901"));
        m.expectInput(QStringLiteral("Codigo:"), QStringLiteral("902"));
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("\"COM9\" não está configurada"), ui::Answer::Yes);
        m.expect(ui::MsgKind::Information, QStringLiteral("Fim de impressao de etiqueta"));
        etiquetas::w_Etiqueta2Click();
    }
    // The first document is the text label from before and the second is the range, with a page
    // for 901 and one for 902.
    ASSERT_EQ(mostrados.size(), 2u);
    EXPECT_EQ(mostrados[1].pageCount(), 2);
    EXPECT_TRUE(report::captureText(mostrados[1]).first(QStringLiteral("Nome: MARIA APARECIDA DOS SANTOS OLIVEIRA PERE")));
    // The hook is global and still refers to mostrados, which ends with this test, so it is
    // emptied to keep later prints from calling it.
    etiquetas::mostraEtiqueta() = nullptr;
}

TEST_F(EtiquetasTest, EnvelopeShowsTheAddresseeAndTheHealthPostLinesOnlyWhenAsked)
{
    // One form goes through the three states of this test, so the checks also show whether one
    // state leaves something behind in the next.
    TEnvelope env;
    etiquetas::preencheEnvelope(env);
    report::TextCapture c = report::captureText(env.layout());
    EXPECT_EQ(c.pageCount, 1);
    EXPECT_TRUE(c.contains(QStringLiteral("JOÃO DA SILVA")));
    // No complement: street, number and district only.
    EXPECT_TRUE(c.contains(QStringLiteral("RUA DAS FLORES, 12,  SAVASSI ")));
    // The code is stored as 30140071 and printed with its mask, 30.140-071. The city keeps its
    // stored spaces, so they are part of the expected text.
    EXPECT_TRUE(c.contains(QStringLiteral(" BELO HORIZONTE  / MG   C.E.P.:30.140-071")));
    EXPECT_TRUE(c.contains(QStringLiteral("901")));
    // Filling the form for a patient takes out the sender's block and the picture; both are looked
    // for again after restauraEnvelope() below.
    EXPECT_FALSE(c.contains(QStringLiteral("Hospital Demonstração Ltda")));
    EXPECT_FALSE(c.contains(QStringLiteral("Identidade:")));
    EXPECT_FALSE(c.contains(QStringLiteral("[imagem]")));

    // The parameter takes effect with the next preencheEnvelope(), which then adds the birth date,
    // the identity and the registration.
    parametro(QStringLiteral("FichaPostoSaude"), QStringLiteral("S"));
    etiquetas::preencheEnvelope(env);
    c = report::captureText(env.layout());
    for (const char* t : {"Data Nascimento:", "20/05/1990", "Identidade:", "MG123", "Prontuario:", " 898001 "})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t;
    const QString pdf = pasta.filePath("envelope.pdf");
    ASSERT_TRUE(env.relatorio().exportPdf(pdf));

    // Put back, the form prints the company's block for other users, with
    // the e-mail picture (the demo company has an e-mail but no web address).
    etiquetas::restauraEnvelope(env);
    // A capture is a snapshot, so it has to be taken again after the form has changed.
    c = report::captureText(env.layout());
    EXPECT_TRUE(c.contains(QStringLiteral("Hospital Demonstração Ltda")));
    EXPECT_TRUE(c.contains(QStringLiteral("Rua das Acácias, Centro, 30.110-000")));
    EXPECT_TRUE(c.contains(QStringLiteral("Tel:(313) 200-0000   Fax:")));
    // A picture appears in the captured text as [imagem], so a single hit means that the e-mail
    // picture is printed and the one for the web address is not.
    EXPECT_EQ(c.find(QStringLiteral("[imagem]")).size(), 1u);
}

}  // namespace
