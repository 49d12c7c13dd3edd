// The shared routines of the TISS messages, case by case.
#include <gtest/gtest.h>

#include <optional>

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include "tiss/uFunction.h"

namespace {

using namespace tiss;

TEST(TissFuncoes, CPFSemSeparadoresDigitosConferidos)
{
    struct Caso {
        const char* cpf;
        bool valido;
    };
    const Caso casos[] = {
        {"52998224725", true},      // 295 mod 11 = 9 -> 2; 347 mod 11 = 6 -> 5
        {"52998224726", false},     // second digit wrong
        {"11111111111", false},     // one digit eleven times
        {"00000000000", false},
        {"529.982.247-25", false},  // the separators are not taken off
        {"52998224725 ", false},    // nor a trailing blank
        {" 52998224725", false},
        {"5299822472", false},      // ten digits
        {"5299822472X", false},
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(validaCPF(QString::fromLatin1(c.cpf)), c.valido) << c.cpf;
}

TEST(TissFuncoes, CNPJDigitoDezOuOnzeViraZero)
{
    struct Caso {
        const char* cnpj;
        bool valido;
    };
    const Caso casos[] = {
        {"11222333000181", true},
        {"00001000000106", true},   // first sum 11: remainder 0, digit 11 -> 0
        {"00000000000604", true},   // first sum 12: remainder 1, digit 10 -> 0
        {"00000000001830", true},   // second sum 34: remainder 1, digit 10 -> 0
        {"00000000001831", false},
        {"00001000000116", false},  // 11 kept as 1 would be wrong
        {"00000000000000", false},  // one digit fourteen times
        {"11111111111111", false},
        {"11.222.333/0001-81", false},
        {"1122233300018", false},
        {"11222333000181 ", false},
    };
    for (const auto& c : casos) EXPECT_EQ(validaCNPJ(QString::fromLatin1(c.cnpj)), c.valido) << c.cnpj;
}

TEST(TissFuncoes, DatasNoFormatoDoEsquemaEDataVaziaSemTexto)
{
    const QDateTime d(QDate(2019, 12, 31), QTime(14, 5, 9, 7));
    EXPECT_EQ(formataData(d), QStringLiteral("2019-12-31"));
    EXPECT_EQ(formataHora(d), QStringLiteral("14:05:09"));
    EXPECT_EQ(formataDataHora(d), QStringLiteral("2019-12-31 14:05:09.7"));
    EXPECT_EQ(formataDataHora(QDateTime(QDate(2019, 12, 31), QTime(14, 5, 9, 250))), QStringLiteral("2019-12-31 14:05:09.250"));
    for (const QDateTime& vazia : {QDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
                                   QDateTime(QDate(1899, 12, 29), QTime(12, 0))}) {
        EXPECT_EQ(formataData(vazia), QString());
        EXPECT_EQ(formataHora(vazia), QString());
        EXPECT_EQ(formataDataHora(vazia), QString());
    }
    // A time of day alone (on the zero date) is after 0.
    EXPECT_EQ(formataHora(QDateTime(QDate(1899, 12, 30), QTime(8, 0))), QStringLiteral("08:00:00"));
}

TEST(TissFuncoes, AcentosPelaTabelaDoPadrao)
{
    const QPair<QString, QString> casos[] = {
        {QStringLiteral("Ação Médica"), QStringLiteral("Acao Medica")},
        {QStringLiteral("   "), QStringLiteral("   ")},
        {QStringLiteral("ñandu"), QStringLiteral("ñandu")},   // the lower-case ñ is not in the table
        {QStringLiteral("ÑANDU"), QStringLiteral("NANDU")},
        {QStringLiteral("1º andar, 2ª via"), QStringLiteral("1o andar, 2a via")},
        {QStringLiteral("áàâäã éèêë íìîï óòôöõ úùûü ç"), QStringLiteral("aaaaa eeee iiii ooooo uuuu c")},
        {QStringLiteral("ÁÀÂÄÃ ÉÈÊË ÍÌÎÏ ÓÒÔÖÕ ÚÙÛÜ Ç"), QStringLiteral("AAAAA EEEE IIII OOOOO UUUU C")},
        {QStringLiteral(" São "), QStringLiteral(" Sao ")},   // not trimmed
    };
    for (const auto& [de, para] : casos) EXPECT_EQ(tiraAcentos(de), para) << de.toStdString();
}

TEST(TissFuncoes, ZerosAEsquerdaEEscolhaDeValor)
{
    EXPECT_EQ(zerosEsquerda(QStringLiteral("123"), 6), QStringLiteral("000123"));
    EXPECT_EQ(zerosEsquerda(QStringLiteral("1234567"), 6), QStringLiteral("1234567"));
    EXPECT_EQ(zerosEsquerda(QString(), 3), QStringLiteral("000"));
    EXPECT_EQ(zerosEsquerda(QStringLiteral("7"), 12), QStringLiteral("000000000007"));
    EXPECT_EQ(escolheValor(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(escolheValor(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(escolheValor(false, 1, 2), 2);
}

TEST(TissFuncoes, NomeTemporarioSemPastaENadaCriado)
{
    QTemporaryDir pasta;
    const QString nome = nomeArquivoTemporario(QStringLiteral(".xml"), pasta.path());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^~[0-9A-F]{4}\\.xml$")).match(nome).hasMatch()) << nome.toStdString();
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(nomeArquivoTemporario(QStringLiteral("txt")).endsWith(QStringLiteral(".txt")));
}

TEST(TissFuncoes, TextoDoHashSoOConteudoDosElementos)
{
    // Three elements: A, "B C" and "D " -> AB CD; indentation and line ends
    // are gone, the hash element's own content too.
    const QString msg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ans:m xmlns:ans=\"x\">\r\n  <ans:a>A</ans:a>\r\n"
        "  <ans:b>B C</ans:b>\r\n  <ans:c>D </ans:c>\r\n  <ans:vazio></ans:vazio>\r\n"
        "  <ans:hash>0123</ans:hash>\r\n</ans:m>");
    EXPECT_EQ(textoHash(msg), QStringLiteral("AB CD"));
    EXPECT_EQ(textoHash(QStringLiteral("<hash>x</hash><a>E</a>")), QStringLiteral("E"));
    // A blank at the start of a value stays once something was collected.
    EXPECT_EQ(textoHash(QStringLiteral("<a>A</a><b> B</b>")), QStringLiteral("A B"));
    EXPECT_EQ(textoHash(QStringLiteral("<a> A</a>")), QStringLiteral("A"));
    // Escaped characters count as themselves.
    EXPECT_EQ(textoHash(QStringLiteral("<a>x &amp; &lt;y&gt; &quot;z&quot; &#233;&#xE9;</a>")),
              QStringLiteral("x & <y> \"z\" éé"));
}

// The hash text as first written: the collected text trimmed whole at every
// tag. Kept here as the reference the one-pass routine must equal.
static QString textoHashReferencia(const QString& mensagem)
{
    const QString s = mensagem.trimmed();
    QString coletado;
    bool dentroTag = false, tagAbertura = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) continue;
        if (c == QLatin1Char('<')) {
            coletado = coletado.trimmed();
            dentroTag = true;
            tagAbertura = !(i + 1 < s.size() && s.at(i + 1) == QLatin1Char('/'));
            continue;
        }
        if (c == QLatin1Char('>')) {
            if (!(i >= 4 && QStringView(s).mid(i - 4, 5) == u"hash>")) dentroTag = false;
            continue;
        }
        if (dentroTag) continue;
        if (c == QLatin1Char(' ') && !tagAbertura) continue;
        coletado += c;
    }
    return coletado;
}

TEST(TissFuncoes, TextoDoHashAparaComoAntesEmUmaPassada)
{
    // Blanks other than the space (tab, no-break space) are trimmed at a tag
    // but collected between elements; a value of blanks alone adds nothing.
    const QPair<QString, QString> casos[] = {
        {QStringLiteral("<a>\u00A0X\u00A0</a><b>\tY</b>"), QStringLiteral("X\tY")},
        {QStringLiteral("<a>A</a>\t<b>B</b>"), QStringLiteral("AB")},
        {QStringLiteral("<a> \t </a><b> B </b>"), QStringLiteral("B")},
        {QStringLiteral("<a>A \t</a><b>\u00A0</b><c>C</c>"), QStringLiteral("AC")},
    };
    for (const auto& [msg, esperado] : casos) EXPECT_EQ(textoHash(msg), esperado) << msg.toStdString();

    // Generated messages of tags, blanks and letters give what the trimming
    // of the whole text gave.
    const QString alfabeto = QStringLiteral("<>/ \t\u00A0ahs\r\nxy");
    quint32 semente = 12345;
    for (int n = 0; n < 3000; ++n) {
        QString msg;
        const int tamanho = 1 + int(semente % 40);
        for (int k = 0; k < tamanho; ++k) {
            semente = semente * 1103515245u + 12345u;
            msg += alfabeto.at(int((semente >> 16) % quint32(alfabeto.size())));
        }
        ASSERT_EQ(textoHash(msg), textoHashReferencia(msg)) << msg.toStdString();
    }
}

TEST(TissFuncoes, HashDosBytesLatin1IgualAoDoTexto)
{
    // An ISO-8859-1 file hashed from its bytes: the text each case stands
    // for, as a reader gets it back. A reference beyond ISO-8859-1 is its
    // character while collected (an em space is trimmed at the tag) and "?"
    // in the hash's bytes.
    const QPair<QByteArray, QByteArray> casos[] = {
        {"<a>X&#8195;</a><b>&#233;</b>", "X\xE9"},
        {"<a>\xA0Jos\xE9\xA0</a>\r\n  <b>&amp;&#x41;&#937;</b>", "Jos\xE9&A?"},
        {"<hash>x</hash><a>&lt;\x85</a><c>&naoexiste;</c>", "<&naoexiste;"},
    };
    for (const auto& [bytes, texto] : casos) EXPECT_EQ(calculaHashLatin1(bytes), md5Hex(texto)) << bytes.toStdString();

    // Generated files of tags, blanks, references and accented letters: the
    // bytes' hash is the hash of the text they are.
    const QByteArray alfabeto("<>/ \t\xA0\x85" "ahs\r\n&#;x3E9\xE9\xC7" "amp");
    quint32 semente = 54321;
    for (int n = 0; n < 3000; ++n) {
        QByteArray msg;
        const int tamanho = 1 + int(semente % 60);
        for (int k = 0; k < tamanho; ++k) {
            semente = semente * 1103515245u + 12345u;
            msg += alfabeto.at(int((semente >> 16) % quint32(alfabeto.size())));
        }
        ASSERT_EQ(calculaHashLatin1(msg), calculaHash(QString::fromLatin1(msg))) << msg.toStdString();
    }
}

TEST(TissFuncoes, HashEmCursoEmPedacosELinhasIgualAoDoArquivoInteiro)
{
    // A message given as it is written: raw pieces cut anywhere (inside a
    // tag, a reference, the blanks at the end) and element lines given by
    // their parts, from the first byte or after a piece that left a value, a
    // tag or a reference unfinished. The hash is that of the whole file.
    const QByteArray alfabeto("<>/ \t\xA0\x85" "ahs\r\n&#;x3E9\xE9" "amp");
    const QByteArray nomes[] = {"ans:nomeBeneficiario", "ans:a", "ans:codigoProcedimento", "x"};
    const QByteArray valores[] = {"JOS\xC9 DA SILVA", "  12,50 ", "\xA0" "A\t", "", " ", "hash"};
    quint32 semente = 777;
    const auto sorteia = [&](quint32 n) {
        semente = semente * 1103515245u + 12345u;
        return (semente >> 16) % n;
    };
    for (int n = 0; n < 3000; ++n) {
        QByteArray inteiro;
        HashLatin1EmCurso emCurso;
        std::optional<HashLatin1EmCurso> ponto;
        QByteArray depoisDoPonto;
        const int partes = 1 + int(sorteia(12));
        for (int p = 0; p < partes; ++p) {
            if (sorteia(2) == 0) {
                QByteArray pedaco;
                const int tamanho = int(sorteia(25));
                for (int k = 0; k < tamanho; ++k) pedaco += alfabeto.at(int(sorteia(quint32(alfabeto.size()))));
                emCurso.acrescenta(pedaco);
                inteiro += pedaco;
                continue;
            }
            // blanks, "<nome>", then a value and "</nome>" or nothing more; line ends or none
            const QByteArray& nome = nomes[sorteia(4)];
            const int tipo = int(sorteia(3));   // 0 element, 1 opening alone, 2 closing alone
            QByteArray linha(qsizetype(2 * sorteia(4)), ' ');
            qsizetype inicioValor = 0, fimValor = 0;
            if (tipo == 2) {
                linha += "</" + nome + '>';
            } else {
                linha += '<' + nome + '>';
                inicioValor = fimValor = linha.size();
                if (tipo == 0) {
                    linha += valores[sorteia(6)];
                    fimValor = linha.size();
                    linha += "</" + nome + '>';
                }
            }
            if (sorteia(3) != 0) linha += "\r\n";
            emCurso.acrescentaLinha(linha, inicioValor, fimValor, tipo == 1);
            inteiro += linha;
            if (!ponto && sorteia(4) == 0) {
                // A point to go back to: what follows it is given to the copy too.
                ponto = emCurso;
                depoisDoPonto = inteiro;
            }
        }
        const QString esperado = calculaHashLatin1(inteiro);
        ASSERT_EQ(emCurso.resultado(), esperado) << inteiro.toStdString();
        if (ponto) {
            // Given all that came after the point, the copy is the same again.
            ponto->acrescenta(QByteArrayView(inteiro).sliced(depoisDoPonto.size()));
            ASSERT_EQ(ponto->resultado(), esperado) << inteiro.toStdString();
        }
        // Cut into pieces of one to nine bytes.
        HashLatin1EmCurso miudo;
        for (qsizetype i = 0; i < inteiro.size();) {
            const qsizetype k = std::min<qsizetype>(1 + qsizetype(sorteia(9)), inteiro.size() - i);
            miudo.acrescenta(QByteArrayView(inteiro).sliced(i, k));
            i += k;
        }
        ASSERT_EQ(miudo.resultado(), esperado) << inteiro.toStdString();
    }
    // Worked out by hand: the leading blanks of the first value go, a value's
    // trailing ones always; the hash element's content is left out.
    HashLatin1EmCurso h;
    h.acrescenta("<?xml version=\"1.0\"?>\r\n<ans:m>\r\n");
    h.acrescentaLinha("  <ans:a>  JOS\xC9 </ans:a>\r\n", 9, 16, false);
    h.acrescentaLinha("  <ans:b> 1 </ans:b>\r\n", 9, 12, false);
    h.acrescenta("  <ans:hash>abc</ans:hash>\r\n</ans:m>\r\n");
    EXPECT_EQ(h.resultado(), md5Hex("JOS\xC9 1"));
    // Blanks at the end of what was given are the file's own end until more
    // follows: the text's blanks at its ends are no part of it.
    HashLatin1EmCurso aberto;
    aberto.acrescenta("<a>X");
    aberto.acrescenta(QByteArray(20, ' '));
    EXPECT_EQ(aberto.resultado(), md5Hex("X"));
    aberto.acrescenta("Y");
    EXPECT_EQ(aberto.resultado(), md5Hex("X" + QByteArray(20, ' ') + "Y"));
}

TEST(TissFuncoes, HashMD5EmHexadecimalMinusculo)
{
    // RFC 1321's test value of "abc".
    EXPECT_EQ(calculaHash(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(calculaHash(QStringLiteral("<a>a</a>\r\n<b>bc</b>")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(calculaHash(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(md5Hex("s3nh@"), QStringLiteral("3d3be52677dec456a1272f4c1c4b8cf7"));
}

TEST(TissFuncoes, CodigoIBGEDaUF)
{
    const QPair<QString, QString> casos[] = {
        {QStringLiteral(" sp "), QStringLiteral("35")}, {QStringLiteral("EX"), QStringLiteral("98")},
        {QStringLiteral("ex"), QStringLiteral("98")},   {QStringLiteral("RO"), QStringLiteral("11")},
        {QStringLiteral("DF"), QStringLiteral("53")},   {QStringLiteral("zz"), QStringLiteral("ZZ")},
        {QStringLiteral("35"), QStringLiteral("35")},   {QStringLiteral(" pá "), QStringLiteral("15")},
    };
    for (const auto& [uf, codigo] : casos) EXPECT_EQ(codigoUFIBGE(uf), codigo) << uf.toStdString();
}

TEST(TissFuncoes, LogicoDeTresValores)
{
    EXPECT_EQ(logicoTexto(Tst_logico::boNone), QString());
    EXPECT_EQ(logicoTexto(Tst_logico::boTrue), QStringLiteral("true"));
    EXPECT_EQ(logicoTexto(Tst_logico::boFalse), QStringLiteral("false"));
}

}  // namespace
