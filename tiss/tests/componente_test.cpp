// The component's frame: the writing primitive, the web-service message it
// writes (compared with a file of our own), its hash, the regional formats
// and the validation result window.
#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <memory>

#include "tests/support/QuandoModal.h"
#include "tiss/ResultadoValidacao.h"
#include "tiss/tests/TissTeste.h"
#include "tiss/uFunction.h"

namespace {

using tav::tisstest::Componente;
using tav::tisstest::leArquivo;
using namespace tiss;

// The reader reports elements by namespace, so matching on this address holds whatever prefix the
// message uses.
const QString compNsAns = QStringLiteral("http://www.ans.gov.br/padroes/tiss/schemas");

// The expected files are kept with LF line ends; the component writes CR LF.
QByteArray compEsperado(const char* nome)
{
    // Every LF gains a CR, so the data files must hold none themselves: a stored CR LF would come
    // out as CR CR LF and match nothing.
    QByteArray e = leArquivo(QStringLiteral(TISS_TESTES_DADOS "/") + QLatin1String(nome));
    return e.replace("\n", "\r\n");
}

// Every line break is CR LF.
bool compSoCRLF(const QByteArray& b)
{
    // An LF at the very start or without a CR before it fails at once. The check after the loop
    // catches a doubled CR, which is what a second conversion of CR LF would leave and which the
    // loop alone would accept.
    for (qsizetype i = 0; i < b.size(); ++i)
        if (b.at(i) == '\n' && (i == 0 || b.at(i - 1) != '\r')) return false;
    return !b.contains("\r\r");
}

// A new fixture is built for each test, so header changes made in one test do not reach the next.
// Tests change the header through the component and then write with escreveCabecalho.
class TissComponente : public ::testing::Test {
protected:
    // Declared before the component, hence destroyed after it: the folder and its files outlast
    // the component that writes them.
    QTemporaryDir pasta;
    Componente c;
    void SetUp() override { c.preencheCabecalho(tiss::TversionXSD::v3_05_00); }
    QString arquivo(const char* nome) const { return pasta.filePath(QLatin1String(nome)); }

    // The header and hash of an eligibility request, without its body.
    QByteArray escreveCabecalho(TversionXSD versao, const QString& nome)
    {
        // Version and file name must be set before WSabre, which starts the file. The version
        // replaces the one given in SetUp, and the file is read back only after WSfecha has
        // written the closing tags.
        c.XMLConfig().setVersionXSD(versao);
        c.XMLConfig().setFileName(nome);
        c.WSabre();
        c.xmlAbre(2, QStringLiteral("pedidoElegibilidadeWS"));
        c.xmlDescarrega();
        c.WSgeraCabecalho();
        c.WSgeraHash();
        c.xmlFecha();
        c.xmlDescarrega();
        c.WSfecha();
        return leArquivo(nome);
    }
};

TEST_F(TissComponente, MensagemDoWebserviceIgualAoArquivoEsperado)
{
    // The number in the expected hash text is 42, without the blanks the header was filled with.
    const QByteArray escrito = escreveCabecalho(TversionXSD::v3_02_01, arquivo("eleg.xml"));
    // Indentation, CR LF, the prefix, the password on its tag's line,
    // versaoPadrao for 3.02.01, 000123 for the bare ANS code, no final line
    // end; the hash is the MD5 of
    // "VERIFICA_ELEGIBILIDADE422020-04-1509:30:05123450001233.02.01prestadors3nh@".
    EXPECT_EQ(escrito, compEsperado("elegibilidade_3_02_01.xml"));
    EXPECT_TRUE(compSoCRLF(escrito));
    EXPECT_EQ(c.getHash(), QStringLiteral("fd78ccfb31d7ca15426e8d71f49bf80c"));

    // Read back by a parser: well-formed, the elements in the TISS namespace.
    QXmlStreamReader r(escrito);
    QStringList valores;
    // readElementText leaves the reader at the element's end tag, so the loop goes on from there.
    // The values are gathered in document order, which is why the ANS code comes before the
    // password and the hash last.
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.namespaceUri() == compNsAns) {
            if (r.name() == u"senhaPrestador" || r.name() == u"registroANS" || r.name() == u"hash")
                valores << r.readElementText();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(valores, QStringList({QStringLiteral("000123"), QStringLiteral("s3nh@"),
                                    QStringLiteral("fd78ccfb31d7ca15426e8d71f49bf80c")}));
}

TEST_F(TissComponente, VersaoDoPadraoPelaVersaoDoEsquema)
{
    // One component writes the three messages in turn, so this also shows that a version's tag
    // name does not stick: 3.03.03 and 3.02.02 use Padrao, and 3.02.00 between them uses
    // versaoPadrao.
    const QByteArray v33 = escreveCabecalho(TversionXSD::v3_03_03, arquivo("a.xml"));
    EXPECT_TRUE(v33.contains("\r\n        <ans:Padrao>3.03.03</ans:Padrao>\r\n"));
    EXPECT_FALSE(v33.contains("versaoPadrao"));
    const QByteArray v30 = escreveCabecalho(TversionXSD::v3_02_00, arquivo("b.xml"));
    EXPECT_TRUE(v30.contains("<ans:versaoPadrao>3.02.00</ans:versaoPadrao>"));
    const QByteArray v32 = escreveCabecalho(TversionXSD::v3_02_02, arquivo("c.xml"));
    EXPECT_TRUE(v32.contains("<ans:Padrao>3.02.02</ans:Padrao>"));
}

TEST_F(TissComponente, ValorComMarcacaoEscapadoEHashDoTextoLido)
{
    auto& cab = c.webserviceTISS().cabecalho;
    c.preencheCabecalho(TversionXSD::v3_05_00);
    // The values hold every kind of character that could break the markup, and the password even
    // imitates its own closing tag. Written raw, it would end the element early.
    cab.identificacaoTransacao.sequencialTransacao = QStringLiteral("A&B<\"C>");
    cab.loginSenhaPrestador.senhaPrestador = QStringLiteral("x</ans:senhaPrestador>y");
    const QString nome = arquivo("esc.xml");
    c.XMLConfig().setFileName(nome);
    c.WSabre();
    c.xmlAbre(2, QStringLiteral("pedidoElegibilidadeWS"));
    // No xmlFecha comes before WSfecha here, unlike in escreveCabecalho, so the element opened
    // above is still open when the message is closed.
    c.WSgeraCabecalho();
    c.WSgeraHash();
    c.WSfecha();
    const QByteArray escrito = leArquivo(nome);
    EXPECT_TRUE(escrito.contains("<ans:sequencialTransacao>A&amp;B&lt;&quot;C&gt;</ans:sequencialTransacao>"));
    EXPECT_TRUE(escrito.contains("<ans:senhaPrestador>x&lt;/ans:senhaPrestador&gt;y</ans:senhaPrestador>"));
    // The closing left the request element open: WSfecha closed it at its level.
    EXPECT_TRUE(escrito.endsWith("    </ans:pedidoElegibilidadeWS>\r\n  </soapenv:Body>\r\n</soapenv:Envelope>"));

    // Reading with an independent parser proves that escaping loses nothing: the values come back
    // exactly as they were assigned.
    QXmlStreamReader r(escrito);
    QString seq, senha;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement) {
            if (r.name() == u"sequencialTransacao") seq = r.readElementText();
            else if (r.name() == u"senhaPrestador") senha = r.readElementText();
        }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(seq, QStringLiteral("A&B<\"C>"));
    EXPECT_EQ(senha, QStringLiteral("x</ans:senhaPrestador>y"));
    // MD5 of the values as a reader gets them back, worked by hand:
    // printf '%s' 'VERIFICA_ELEGIBILIDADEA&B<"C>2020-04-1509:30:05123450001233.05.00prestadorx</ans:senhaPrestador>y' | md5sum
    EXPECT_EQ(c.getHash(), QStringLiteral("9c2bf38f9d2abb556014ee239d841447"));
}

TEST_F(TissComponente, CabecalhoOrigemFalhaELogin)
{
    auto& cab = c.webserviceTISS().cabecalho;
    c.preencheCabecalho(TversionXSD::v3_05_00);
    // Both filled: only the identification; falhaNegocio blank: no line.
    cab.origem.registroANS = QStringLiteral("999999");
    cab.falhaNegocio = QStringLiteral("  ");
    // With login and password both empty the whole login block is left out. Further down a login
    // alone is enough to bring the block back, with an empty password element.
    cab.loginSenhaPrestador.loginPrestador = QString();
    cab.loginSenhaPrestador.senhaPrestador = QString();
    QByteArray a = escreveCabecalho(TversionXSD::v3_05_00, arquivo("a.xml"));
    EXPECT_TRUE(a.contains("            <ans:codigoPrestadorNaOperadora>12345</ans:codigoPrestadorNaOperadora>\r\n"));
    EXPECT_FALSE(a.contains("999999"));
    EXPECT_FALSE(a.contains("falhaNegocio"));
    EXPECT_FALSE(a.contains("loginSenhaPrestador"));

    // A denial code of the schema's table (four characters), trimmed.
    cab.falhaNegocio = QStringLiteral(" 1001 ");
    cab.loginSenhaPrestador.loginPrestador = QStringLiteral("usuario");
    // The code is checked together with the next line of the file, which fixes both the trimming
    // and its place right before the origin.
    a = escreveCabecalho(TversionXSD::v3_05_00, arquivo("b.xml"));
    EXPECT_TRUE(a.contains("\r\n        <ans:falhaNegocio>1001</ans:falhaNegocio>\r\n        <ans:origem>"));
    EXPECT_TRUE(a.contains("        <ans:loginSenhaPrestador>\r\n          <ans:loginPrestador>usuario</ans:loginPrestador>\r\n"
                           "          <ans:senhaPrestador></ans:senhaPrestador>\r\n        </ans:loginSenhaPrestador>\r\n"));
}

TEST_F(TissComponente, SenhaEmMD5)
{
    auto& cab = c.webserviceTISS().cabecalho;
    // The digest replaces the password in the file, so the second check makes sure the plain text
    // appears nowhere else in it.
    c.XMLConfig().setSenhaPrestadorMD5(true);
    QByteArray a = escreveCabecalho(TversionXSD::v3_05_00, arquivo("a.xml"));
    // printf '%s' 's3nh@' | md5sum
    EXPECT_TRUE(a.contains("<ans:senhaPrestador>3d3be52677dec456a1272f4c1c4b8cf7</ans:senhaPrestador>"));
    EXPECT_FALSE(a.contains("s3nh@"));

    // A blank password: the plain header leaves it empty, the SP/SADT
    // request's header sends the MD5 of the empty text.
    cab.loginSenhaPrestador.senhaPrestador = QStringLiteral("   ");
    a = escreveCabecalho(TversionXSD::v3_05_00, arquivo("b.xml"));
    EXPECT_TRUE(a.contains("<ans:senhaPrestador></ans:senhaPrestador>"));
    c.XMLConfig().setFileName(arquivo("c.xml"));
    c.WSabre();
    // This header is called straight after WSabre and the file is read without closing the
    // message, since only the password element matters here. The digest expected is the MD5 of no
    // bytes at all, so the three blanks were trimmed before hashing.
    c.WSgeraCabecalhoSolProcedimentoSADT();
    EXPECT_TRUE(leArquivo(arquivo("c.xml")).contains("<ans:senhaPrestador>d41d8cd98f00b204e9800998ecf8427e</ans:senhaPrestador>"));
}

TEST_F(TissComponente, HashMudaComOValorENaoComORecuo)
{
    escreveCabecalho(TversionXSD::v3_05_00, arquivo("a.xml"));
    const QString h1 = c.getHash();
    const QString texto = QString::fromUtf8(leArquivo(arquivo("a.xml")));
    QString semRecuo = texto;
    // Removes the indentation and the CRs that go with it. No header value holds two blanks in a
    // row, so the second replacement touches only the indentation.
    semRecuo.replace(QStringLiteral("\r\n    "), QStringLiteral("\n")).replace(QStringLiteral("  "), QString());
    // This is where the hash element starts. The message's hash covers what stands before it, so
    // both texts are cut there before being hashed again.
    const qsizetype fimHash = texto.indexOf(QStringLiteral("<ans:hash>"));
    EXPECT_EQ(calculaHash(texto.left(fimHash)), h1);
    EXPECT_EQ(calculaHash(semRecuo.left(semRecuo.indexOf(QStringLiteral("<ans:hash>")))), h1);
    // Going from 42 to 43 is the only change between the two messages, so a different hash can
    // come only from that value.
    c.webserviceTISS().cabecalho.identificacaoTransacao.sequencialTransacao = QStringLiteral("43");
    escreveCabecalho(TversionXSD::v3_05_00, arquivo("b.xml"));
    EXPECT_NE(c.getHash(), h1);
}

TEST_F(TissComponente, GravaXMLTextoEmBrancoNaoTocaOArquivo)
{
    const QString nome = arquivo("g.xml");
    c.XMLConfig().setFileName(nome);
    // Blank text is ignored even in create mode, so no empty file appears.
    c.gravaXML(QStringLiteral("  \r\n "), Componente::ModoGravacao::Cria, true);
    EXPECT_FALSE(QFileInfo::exists(nome));
    // The last argument asks for a line end after the text. The first two calls pass false, so the
    // three pieces share one line, and the leading blanks of the first are kept.
    c.gravaXML(QStringLiteral("  <a>"), Componente::ModoGravacao::Cria, false);
    c.gravaXML(QStringLiteral("x"), Componente::ModoGravacao::Acrescenta, false);   // same line
    c.gravaXML(QStringLiteral("</a>"), Componente::ModoGravacao::Acrescenta, true);
    c.gravaXML(QStringLiteral("   "), Componente::ModoGravacao::Acrescenta, true);
    // A null text in create mode must not empty the file already written; the comparison below
    // would then find nothing.
    c.gravaXML(QString(), Componente::ModoGravacao::Cria, true);
    EXPECT_EQ(leArquivo(nome), QByteArray("  <a>x</a>\r\n"));
}

TEST_F(TissComponente, FalhaDeGravacao)
{
    // Opening in a missing folder: an ordinary error that the user sees.
    c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("nao/existe.xml")));
    EXPECT_THROW(c.WSabre(), std::runtime_error);
    // A writer appending to a file never opened: the silent abort, with the
    // system's text kept.
    c.XMLConfig().setFileName(arquivo("nunca.xml"));
    try {
        // WSabre was not called for this name, so the file does not exist and appending must not
        // create it. The next line is reached only when nothing was thrown.
        c.WSgeraCabecalho();
        ADD_FAILURE() << "the header was written to a missing file";
    } catch (const AbortGravacao& e) {
        EXPECT_TRUE(e.mensagem().contains(arquivo("nunca.xml")));
    }
    EXPECT_FALSE(QFileInfo::exists(arquivo("nunca.xml")));
}

TEST_F(TissComponente, ArquivoEmISO88591ComOsSinaisQueNaoCabemTrocados)
{
    // Batch and SIB files: ISO-8859-1. The euro sign, an em dash and curly
    // quotes typed on a workstation have no byte there: they go as their
    // plain stand-ins, so the insurer reads in the file the very text the
    // hash was computed over.
    c.XMLConfig().setFileName(arquivo("lote.xml"));
    // A batch file has no SOAP envelope: iniciaMensagem sets the encoding and prefix, and the
    // first flush creates the file in place of WSabre.
    c.iniciaMensagem(Componente::Codificacao::Latin1, QStringLiteral("ans:"));
    c.xmlAbre(0, QStringLiteral("mensagemTISS"));
    c.xmlDescarrega(Componente::ModoGravacao::Cria);
    c.xmlElemento(1, QStringLiteral("nome"), QStringLiteral("São € — “x”"));
    // False leaves out the line end after the closing tag, so the expected bytes stop right at it.
    c.xmlFecha(false);
    c.xmlDescarrega();
    const QByteArray bytes = leArquivo(arquivo("lote.xml"));
    // The ã is the single byte E3, the euro sign becomes EUR, the dash a hyphen, and each curly
    // quote a straight one, which is then escaped as &quot;.
    EXPECT_EQ(bytes, QByteArray("<ans:mensagemTISS>\r\n  <ans:nome>S\xE3o EUR - &quot;x&quot;</ans:nome>\r\n</ans:mensagemTISS>")) << bytes.toStdString();
    // printf 'S\xe3o EUR - "x"' | md5sum, and the text an XML reader takes
    // from the file, hashed apart from the component.
    EXPECT_EQ(calculaHash(QString::fromLatin1(bytes)), QStringLiteral("f0dbbba050e66e29f4b987cb8cc91f99"));
    QXmlStreamReader leitor(QString::fromLatin1(bytes));
    // The fragment never declares the ans prefix, so a reader that processes namespaces would stop
    // with an error.
    leitor.setNamespaceProcessing(false);
    QString lido;
    // Indentation arrives as whitespace-only text and is skipped. The text is appended rather than
    // assigned because a reader may hand over one value in several pieces.
    while (!leitor.atEnd())
        if (leitor.readNext() == QXmlStreamReader::Characters && !leitor.isWhitespace()) lido += leitor.text();
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(lido.toLatin1(), QCryptographicHash::Md5).toHex()),
              QStringLiteral("f0dbbba050e66e29f4b987cb8cc91f99"));
}

TEST(TissComponenteNome, NomeEmBrancoVaiParaAPastaPrivadaESaiComOComponente)
{
    // Kept outside the inner scope so that the path can still be checked after the component is
    // destroyed.
    QString nome;
    {
        Componente c;
        // The flag is about a name the component made up, not about a blank one: it is false while
        // the name is still blank and turns true once WSabre has chosen one.
        EXPECT_FALSE(c.emptyFileName());
        c.preencheCabecalho(TversionXSD::v3_05_00);
        c.WSabre();
        nome = c.XMLConfig().fileName();
        EXPECT_TRUE(c.emptyFileName());
        const QFileInfo info(nome);
        EXPECT_TRUE(info.isFile());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^~[0-9A-F]{4}\\.xml$")).match(info.fileName()).hasMatch());
        EXPECT_NE(info.absolutePath(), QDir::currentPath());
        // The message carries a login and a password, so other users must not be able to read the
        // folder.
        EXPECT_FALSE(QFileInfo(info.absolutePath()).permissions() & QFileDevice::ReadOther);
        // Kept for later messages of the same component, and the flag stays.
        c.WSfecha();
        c.WSabre();
        EXPECT_EQ(c.XMLConfig().fileName(), nome);
        EXPECT_TRUE(c.emptyFileName());
    }
    // Both the file and its folder must go with the component, or each unnamed message would leave
    // a folder behind.
    EXPECT_FALSE(QFileInfo::exists(nome));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(nome).absolutePath()));
}

TEST(TissComponenteFormatos, ConfiguracaoRegionalSoDuranteAMensagem)
{
    // The default locale belongs to the whole process, so it is saved here and put back at the
    // end. The checks are EXPECTs, which do not leave the test when they fail, so the restoring
    // line is still reached.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir pasta;
    for (const bool reset : {true, false}) {
        Componente c;
        // With true, the message's formats apply from WSabre on; with false, the locale's stay
        // throughout, so the same calls give two sets of expected results.
        c.ResetCFGRegional = reset;
        c.XMLConfig().setFileName(pasta.filePath(QStringLiteral("f.xml")));
        EXPECT_EQ(c.formataDecimal(1234.5, 2), QStringLiteral("1.234,50"));
        c.WSabre();
        EXPECT_EQ(c.formataDecimal(1234.5, 2), reset ? QStringLiteral("1234.50") : QStringLiteral("1.234,50"));
        // Day 5 and month 4 differ, so a swapped order would show as 04/05/2020.
        EXPECT_EQ(c.formataDataCurta(QDate(2020, 4, 5)), reset ? QStringLiteral("05/04/2020")
                                                                 : QLocale().toString(QDate(2020, 4, 5), QLocale::ShortFormat));
        c.WSgeraCabecalho();
        c.WSgeraHash();
        // The formats are back once the hash is written, before any WSfecha: 1234.50 is 1.234,50
        // again.
        EXPECT_EQ(c.formataDecimal(1234.5, 2), QStringLiteral("1.234,50"));
        // The process's own settings never moved.
        EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    }
    QLocale::setDefault(antes);
}

// ---------------------------------------------------------------- result window

TEST(TissResultadoValidacao, InvalidoMostraOTextoComRotulosEmNegrito)
{
    Componente c;
    c.Versao = QStringLiteral("3.05.00.01");
    // The text uses the LF CR pairs the window has to convert. It holds both labels searched for
    // and a sentence that must stay in normal weight.
    const QString resultado = QStringLiteral(
        "DESCRIÇÃO DO ERRO:\n\rElement 'nomeBeneficiario': This element is not expected.\n\rTAG INVALIDA:\n\r"
        "<ans:nomeBeneficiario>MARIA</ans:nomeBeneficiario>\n\rNÚMERO DA LINHA: \n\r32");
    bool visto = false;
    QString titulo, rotulo, botao, janela;
    // Each flag starts at the opposite of the value expected, so a handler that never ran cannot
    // pass for a correct window.
    bool memoVisivel = false, negritoTag = false, negritoTexto = true;
    // The handler is registered before mostraValidacao is called, because it has to read the
    // widgets and press the button while the window is up.
    tav::test::quandoModal<TResultadoValidacao>(visto, [&](TResultadoValidacao* d) {
        janela = d->windowTitle();
        rotulo = d->findChild<QLabel*>(QStringLiteral("LabelResultado"))->text();
        titulo = d->findChild<QLabel*>(QStringLiteral("LabelTitulo"))->text();
        auto* memo = d->findChild<QTextEdit*>(QStringLiteral("MemoResultado"));
        memoVisivel = memo->isVisible();
        QTextCursor cur(memo->document());
        const QString texto = memo->toPlainText();
        // A cursor's charFormat describes the character before it, so one past the label's start
        // reads the label's first letter. At the start itself it would read the line break.
        cur.setPosition(int(texto.indexOf(QStringLiteral("TAG INVALIDA:"))) + 1);
        negritoTag = cur.charFormat().fontWeight() == QFont::Bold;
        cur.setPosition(int(texto.indexOf(QStringLiteral("not expected"))) + 1);
        negritoTexto = cur.charFormat().fontWeight() == QFont::Bold;
        auto* b = d->findChild<QPushButton*>(QStringLiteral("BotaoFechar"));
        botao = b->text();
        QTest::mouseClick(b, Qt::LeftButton);
    });
    c.mostraValidacao(QStringLiteral("TISS"), resultado);
    EXPECT_TRUE(visto);
    // The window was dismissed with its button, and the indicator still says invalid: it follows
    // the text, not the way the window was closed.
    EXPECT_FALSE(c.XMLisValid());
    EXPECT_EQ(janela, QStringLiteral("ZAruvEDE 3.05.00.01 - Resultado da validação"));
    EXPECT_EQ(rotulo, QStringLiteral("XML INVÁLIDO"));
    EXPECT_EQ(titulo, QStringLiteral("TISS"));
    EXPECT_EQ(botao, QStringLiteral("Fechar"));
    EXPECT_TRUE(memoVisivel);
    EXPECT_TRUE(negritoTag);
    EXPECT_FALSE(negritoTexto);
}

TEST(TissResultadoValidacao, OkEmQualquerCaixaEValido)
{
    Componente c;
    bool visto = false;
    QString rotulo, botao;
    // Starts true, so the final check passes only if the handler ran and found the memo hidden.
    bool memoVisivel = true;
    tav::test::quandoModal<TResultadoValidacao>(visto, [&](TResultadoValidacao* d) {
        rotulo = d->findChild<QLabel*>(QStringLiteral("LabelResultado"))->text();
        memoVisivel = d->findChild<QTextEdit*>(QStringLiteral("MemoResultado"))->isVisible();
        auto* b = d->findChild<QPushButton*>(QStringLiteral("BotaoFechar"));
        botao = b->text();
        QTest::mouseClick(b, Qt::LeftButton);
    });
    // The blanks around OK are ignored here, and the lower-case form is accepted in the last test
    // of this file.
    c.mostraValidacao(QStringLiteral("SIB"), QStringLiteral("  OK  "));
    EXPECT_TRUE(visto);
    EXPECT_TRUE(c.XMLisValid());
    EXPECT_EQ(rotulo, QStringLiteral("XML VÁLIDO"));
    EXPECT_EQ(botao, QStringLiteral("OK"));
    EXPECT_FALSE(memoVisivel);
}

// Counts the result windows shown while it lives.
class CompJanelasMostradas : public QObject {
public:
    // A filter on the application object sees the events of its objects before they do, so a
    // window is noticed without the test having a pointer to it.
    CompJanelasMostradas() { qApp->installEventFilter(this); }
    ~CompJanelasMostradas() override { qApp->removeEventFilter(this); }
    int vezes = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Filters see a Show event for other widgets too; the cast lets only result windows count.
        if (e->type() == QEvent::Show && qobject_cast<TResultadoValidacao*>(o)) {
            ++vezes;
            static_cast<QDialog*>(o)->reject();
        }
        // False lets the event go on to its own object, so watching changes nothing for other
        // widgets.
        return false;
    }
};

TEST(TissResultadoValidacao, SemValidateShowFormSoOIndicador)
{
    Componente c;
    c.XMLConfig().setValidateShowForm(false);
    // Must exist before the first call and live past the second, since it counts only while
    // installed.
    CompJanelasMostradas mostradas;
    c.mostraValidacao(QStringLiteral("TISS"), QStringLiteral("ok"));
    EXPECT_TRUE(c.XMLisValid());
    // An invalid text after a valid one proves that the indicator is set anew on each call, even
    // with the window turned off.
    c.mostraValidacao(QStringLiteral("TISS"), QStringLiteral("DESCRIÇÃO DO ERRO:"));
    EXPECT_FALSE(c.XMLisValid());
    EXPECT_EQ(mostradas.vezes, 0);
}

}  // namespace
