#include "core/Formatacao.h"

#include "core/Arredonda.h"

#include "platform/text/Rtf.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <cmath>
#include <cstdlib>

namespace core {
namespace {

// Trimming as the record texts expect it: every character up to the blank
// (control characters too), but not other Unicode spaces.
QString Apara(const QString& s)
{
    qsizetype ini = 0;
    qsizetype fim = s.size();
    while (ini < fim && s[ini].unicode() <= ' ')
        ++ini;
    while (fim > ini && s[fim - 1].unicode() <= ' ')
        --fim;
    return s.mid(ini, fim - ini);
}

QString AparaFinal(const QString& s)
{
    qsizetype fim = s.size();
    while (fim > 0 && s[fim - 1].unicode() <= ' ')
        --fim;
    return s.left(fim);
}

QString Primeiros(const QString& s, int n) { return s.left(std::max(0, n)); }

}  // namespace

// ---------------------------------------------------------------- filling

QString PreencheZeros(double valor, int largura)
{
    // One decimal rounds to the tenth; dropping separator and decimal leaves
    // the integer part, so 12.96 becomes 13.
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = local.toString(valor, 'f', 1);
    s.chop(2);
    return s.rightJustified(largura, u'0');
}

QString PreencheZerosInteiro(qint64 valor, int largura)
{
    // Written digit by digit into one string: a list's calculated codes call
    // it for every row read, and the number, the padding and the sign each
    // made a string of their own.
    quint64 modulo = valor < 0 ? 0 - quint64(valor) : quint64(valor);
    char16_t digitos[20];
    int n = 0;
    do {
        digitos[n++] = char16_t(u'0' + modulo % 10);
        modulo /= 10;
    } while (modulo > 0);
    const int zeros = largura > n ? largura - n : 0;
    const int sinal = valor < 0 ? 1 : 0;
    QString s(sinal + zeros + n, Qt::Uninitialized);
    QChar* p = s.data();
    if (sinal) *p++ = u'-';
    for (int i = 0; i < zeros; ++i) *p++ = u'0';
    while (n > 0) *p++ = QChar(digitos[--n]);
    return s;
}

QString PreencheEsquerda(const QString& texto, const QString& preenchimento, int largura)
{
    QString s = texto;
    if (!preenchimento.isEmpty())
        while (s.size() < largura)
            s.prepend(preenchimento);
    return Primeiros(s, largura);
}

QString CompletaEspacos(const QString& texto, int largura)
{
    return Primeiros(texto, largura).leftJustified(largura, u' ');
}

QString AlinhaDireita(const QString& texto, int largura)
{
    return Apara(texto).rightJustified(largura, u' ');
}

QString AlinhaNumero(qint64 valor, int largura)
{
    return QString::number(valor).rightJustified(largura, u' ');
}

QString RepeteTexto(const QString& texto, int vezes)
{
    return vezes > 0 ? texto.repeated(vezes) : QString();
}

// ---------------------------------------------------------------- clean-up

QString RetiraAcentos(const QString& texto)
{
    static const QString de = QStringLiteral("ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäªçèéêëìíîïñòóôõöºùúûü'");
    static const QString para = QStringLiteral("AAAAACEEEEIIIINOOOOOUUUUaaaaaaceeeeiiiinoooooouuuu ");
    QString s = texto;
    for (QChar& c : s)
        if (const qsizetype i = de.indexOf(c); i >= 0)
            c = para[i];
    return s;
}

QString RetiraAspas(const QString& texto)
{
    QString s = texto;
    s.replace(u'"', u' ');
    s.replace(u'\'', u' ');
    return s;
}

QString DuplicaAspas(const QString& texto)
{
    QString s = texto;
    return s.replace(QStringLiteral("'"), QStringLiteral("''"));
}

QString RetiraCaractere(const QString& texto, QChar caractere)
{
    QString s = texto;
    return s.remove(caractere);
}

QString RetiraEspacos(const QString& texto) { return RetiraCaractere(texto, u' '); }

namespace {

QString TrocaPrimeira(const QString& texto, const QString& procurado, const QString& novo, qsizetype retirados)
{
    const qsizetype p = procurado.isEmpty() ? -1 : texto.indexOf(procurado);
    if (p < 0)
        return texto;
    return texto.left(p) + novo + texto.mid(p + retirados);
}

}  // namespace

QString TrocaCaractere(const QString& texto, const QString& procurado, const QString& novo)
{
    return TrocaPrimeira(texto, procurado, novo, 1);
}

QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& novo)
{
    return TrocaPrimeira(texto, procurado, novo, procurado.size());
}

QString RetiraEComercial(const QString& legenda)
{
    const qsizetype p = legenda.lastIndexOf(u'&');
    if (p < 0)
        return legenda;
    const QString sem = legenda.left(p) + legenda.mid(p + 1);
    return sem.isEmpty() ? legenda : sem;
}

QString RetiraTodosEComercial(const QString& legenda) { return RetiraCaractere(legenda, u'&'); }

// ---------------------------------------------------------------- amounts in words

namespace {

const char* const kUnidades[] = {"", "UM ", "DOIS ", "TRES ", "QUATRO ", "CINCO ", "SEIS ", "SETE ", "OITO ", "NOVE "};
const char* const kDezenas[] = {"", "", "VINTE ", "TRINTA ", "QUARENTA ", "CINQUENTA ", "SESSENTA ", "SETENTA ",
                                "OITENTA ", "NOVENTA "};
const char* const kDezADezenove[] = {"DEZ ", "ONZE ", "DOZE ", "TREZE ", "QUATORZE ", "QUINZE ", "DEZESSEIS ",
                                     "DEZESSETE ", "DEZOITO ", "DEZENOVE "};
const char* const kCentenas[] = {"", "CENTO ", "DUZENTOS ", "TREZENTOS ", "QUATROCENTOS ", "QUINHENTOS ",
                                 "SEISCENTOS ", "SETECENTOS ", "OITOCENTOS ", "NOVECENTOS "};

enum class Grupo { Bilhoes, Milhoes, Milhares, Unidades, Centavos };

// The words reach the hundreds of billions; a larger amount is written in
// figures (1.234.567,89), so that it is never silently cut.
constexpr qint64 kExtensoLimiteCentavos = Q_INT64_C(100000000000000);

QString ExtensoEmAlgarismos(qint64 centavos)
{
    QString inteiro = QString::number(centavos / 100);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    return inteiro + u',' + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString ValorExtenso(const QString& singular, const QString& plural, double valor, bool apara)
{
    if (!std::isfinite(valor))
        return QString();
    // Rounded to the cent first, as amounts are rounded everywhere (halves to
    // even); a negative amount is written with its sign.
    const double arredondado = Arredonda(std::fabs(valor), 2);
    const bool negativo = valor < 0 && arredondado > 0;
    if (arredondado * 100.0 >= double(kExtensoLimiteCentavos)) {
        const QString figuras = QString::fromLatin1(negativo ? "-" : "")
                                + ExtensoEmAlgarismos(std::llround(arredondado * 100.0));
        const QString nome = plural.trimmed();
        return nome.isEmpty() ? figuras : figuras + u' ' + nome;
    }
    const qint64 emCentavos = std::llround(arredondado * 100.0);
    const qint64 inteiro = emCentavos / 100;
    const int centavos = int(emCentavos % 100);
    const int bilhoes = int(inteiro / 1000000000);
    const int milhoes = int(inteiro / 1000000 % 1000);
    const int milhares = int(inteiro / 1000 % 1000);
    const int unidades = int(inteiro % 1000);

    QString texto;
    // "E " joins two groups; never at the start, never twice.
    const auto juncao = [&texto] {
        if (!texto.isEmpty() && !texto.endsWith(QLatin1String("E ")))
            texto += QLatin1String("E ");
    };
    const auto escreve = [&](int grupo, Grupo tipo) {
        if (grupo == 0)
            return;
        if (tipo == Grupo::Centavos && inteiro > 0) {
            // A currency name given with its trailing blank gets no second one.
            if (!texto.endsWith(u' '))
                texto += u' ';
            texto += QLatin1String("E ");
        }
        const int c = grupo / 100;
        const int d = grupo / 10 % 10;
        const int u = grupo % 10;
        if (c != 0)
            texto += grupo == 100 ? QLatin1String("CEM ") : QLatin1String(kCentenas[c]);
        if (d == 1) {
            if (c != 0)
                texto += QLatin1String("E ");
            texto += QLatin1String(kDezADezenove[u]);
        } else {
            if (d >= 2) {
                if (c != 0)
                    texto += QLatin1String("E ");
                texto += QLatin1String(kDezenas[d]);
            }
            if (u != 0) {
                if (c != 0 || d != 0)
                    texto += QLatin1String("E ");
                texto += QLatin1String(kUnidades[u]);
            }
        }
        switch (tipo) {
        case Grupo::Bilhoes: texto += QLatin1String(grupo == 1 ? "BILHAO " : "BILHOES "); break;
        case Grupo::Milhoes: texto += QLatin1String(grupo == 1 ? "MILHAO " : "MILHOES "); break;
        case Grupo::Milhares: texto += QLatin1String("MIL "); break;
        case Grupo::Unidades: texto += emCentavos < 200 ? singular : plural; break;
        case Grupo::Centavos: texto += QLatin1String(grupo == 1 ? "CENTAVO" : "CENTAVOS"); break;
        }
    };

    escreve(bilhoes, Grupo::Bilhoes);
    // Billions join the rest as millions join the thousands below.
    if ((milhoes != 0 || milhares != 0 || unidades != 0)
        && (milhoes <= 100 || (milhoes % 100 == 0 && milhares == 0 && unidades == 0)))
        juncao();
    escreve(milhoes, Grupo::Milhoes);
    if ((milhares != 0 || unidades != 0)
        && ((milhoes != 0 && milhares <= 100) || (milhares % 100 == 0 && unidades == 0)))
        juncao();
    escreve(milhares, Grupo::Milhares);
    if (milhares != 0 && unidades != 0)
        juncao();
    escreve(unidades, Grupo::Unidades);
    if (unidades == 0 && milhares == 0 && (milhoes != 0 || bilhoes != 0))
        texto += QLatin1String("DE ") + plural;
    else if (unidades == 0 && (bilhoes != 0 || milhoes != 0 || milhares != 0))
        texto += plural;
    escreve(centavos, Grupo::Centavos);

    if (negativo && !texto.isEmpty())
        texto.prepend(QLatin1String("MENOS "));
    return apara ? Apara(texto) : texto;
}

// ---------------------------------------------------------------- names and texts

QString AbreviaNome(const QString& nomeCompleto)
{
    // Names of more than twenty words are shortened the same way: every word
    // between the first and the last.
    const QString nome = Apara(nomeCompleto);
    QStringList palavras = nome.split(u' ');
    if (palavras.size() <= 2)
        return nome;
    for (qsizetype i = 1; i + 1 < palavras.size(); ++i)
        if (palavras[i].size() > 3)
            palavras[i] = palavras[i].left(1) + u'.';
    return AparaFinal(palavras.join(u' '));
}

QString TextoDoRTF(const QString& texto, bool umaLinha)
{
    QStringList linhas = text::plainTextOf(texto).split(u'\n');
    // A final line break does not start another line.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();

    if (umaLinha) {
        QString s = linhas.join(u' ');
        s.remove(u'"');
        // One pass: a run of four blanks becomes two.
        return s.replace(QStringLiteral("  "), QStringLiteral(" "));
    }

    if (linhas.size() == 1 && linhas.first().isEmpty())
        return QStringLiteral("\"\"");
    for (QString& linha : linhas)
        if (linha.contains(u'"'))
            linha = u'"' + linha.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return linhas.join(u'\r');
}

QString TextoEntreMarcas(const QString& memo, const QString& marcaInicial, const QString& marcaFinal)
{
    if (marcaInicial.isEmpty() || marcaFinal.isEmpty() || marcaInicial == marcaFinal)
        return {};
    const qsizetype ini = memo.indexOf(marcaInicial);
    const qsizetype fim = memo.indexOf(marcaFinal);
    if (ini < 0 || fim < 0)
        return {};
    const qsizetype depois = ini + marcaInicial.size();
    return fim >= depois ? memo.mid(depois, fim - depois) : QString();
}

QString ValorJSON(const QString& json, const QString& chave)
{
    const qsizetype p = chave.isEmpty() ? -1 : json.indexOf(chave);
    if (p < 0)
        return QStringLiteral("Não encontrado");
    // The key's closing quote, the colon and the value's opening quote are
    // skipped; a value that is not quoted loses its first character.
    QString valor = json.mid(p + chave.size() + 3, 600);
    qsizetype corte = valor.indexOf(u',');
    if (corte < 0)
        corte = valor.indexOf(u'}');
    if (corte >= 0)
        valor = valor.left(corte).chopped(corte > 0 ? 1 : 0);
    if (valor.startsWith(u'"'))
        valor = valor.mid(1).chopped(valor.size() > 1 ? 1 : 0);
    return valor;
}

int DosesPorDia(const QString& intervalo)
{
    static const struct
    {
        const char* inicio;
        int doses;
    } kIntervalos[] = {{"1/1", 24}, {"2/2", 12}, {"3/3", 8}, {"4/4", 6}, {"6/6", 4}, {"8/8", 3}, {"12/", 2}};
    // "Se necessário", "A critério médico", "24 horas" and anything else: once.
    const QString inicio = intervalo.left(3);
    for (const auto& i : kIntervalos)
        if (inicio == QLatin1String(i.inicio))
            return i.doses;
    return 1;
}

QString DescricaoRacaCor(const QString& cor)
{
    if (cor == QLatin1String("1") || cor == QLatin1String("B")) return QStringLiteral("BRANCA");
    if (cor == QLatin1String("2") || cor == QLatin1String("N")) return QStringLiteral("PRETA");
    if (cor == QLatin1String("3") || cor == QLatin1String("P")) return QStringLiteral("PARDA");
    if (cor == QLatin1String("4") || cor == QLatin1String("A")) return QStringLiteral("AMARELA");
    if (cor == QLatin1String("5")) return QStringLiteral("INDIGENA");
    return QString();
}

QString MascaraTelefone(const QString& digitos)
{
    // A landline has ten digits; the blank the patient's rules keep after the
    // area code ("31 33334444") is no digit and the mask skips it.
    int n = 0;
    for (const QChar c : digitos) n += c.isDigit();
    return n == 10 ? QStringLiteral("!\\(99\\) 9999-9999;0;_") : QStringLiteral("!\\(99\\) 99999-9999;0;_");
}

namespace {

// `texto` begins with `palavra` (capitals), letters of either case.
bool comecaComAscii(QStringView texto, QLatin1String palavra)
{
    if (texto.size() < palavra.size()) return false;
    for (qsizetype i = 0; i < palavra.size(); ++i) {
        char16_t c = texto[i].unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (c != char16_t(palavra[i].unicode())) return false;
    }
    return true;
}

}  // namespace

bool ColunaDeTelefone(const QString& coluna)
{
    // A column's name is plain ASCII: read in place, as every printed
    // field asks it; other letters go the long way, case rules and all.
    const QStringView nome = QStringView(coluna).trimmed();
    bool ascii = true;
    for (const QChar ch : nome) ascii = ascii && ch.unicode() < 0x80;
    if (ascii) {
        if (comecaComAscii(nome, QLatin1String("DESCRICAO")) || comecaComAscii(nome, QLatin1String("EXIBICAO"))) return false;
        const QStringView ultima = nome.sliced(nome.lastIndexOf(u'_') + 1);
        return comecaComAscii(ultima, QLatin1String("TELEFONE")) || comecaComAscii(ultima, QLatin1String("CELULAR")) ||
               comecaComAscii(ultima, QLatin1String("FAX"));
    }
    const QString c = coluna.trimmed().toUpper();
    // The texts about a phone (its description, how it is shown) are no number.
    if (c.startsWith(QLatin1String("DESCRICAO")) || c.startsWith(QLatin1String("EXIBICAO"))) return false;
    const QString ultima = c.section(QLatin1Char('_'), -1);
    return ultima.startsWith(QLatin1String("TELEFONE")) || ultima.startsWith(QLatin1String("CELULAR")) || ultima.startsWith(QLatin1String("FAX"));
}

QString TextoImpresso(const QString& coluna, const QString& texto)
{
    return ColunaDeTelefone(coluna) ? TelefoneFormatado(texto) : texto;
}

QString TelefoneFormatado(const QString& numero)
{
    // Only a number, bare or already in the mask's marks: a text with a
    // word in it ("3133337777 ramal 2") is no number to put in the mask.
    QString digitos;
    for (const QChar c : numero)
        if (c.isDigit()) digitos += c;
        else if (!c.isSpace() && c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('-')) return numero.trimmed();
    if (digitos.size() != 10 && digitos.size() != 11) return numero.trimmed();
    // The mask's own positions: one routine decides landline or mobile.
    const QString mascara = MascaraTelefone(digitos);
    QString r;
    qsizetype d = 0;
    for (qsizetype i = 0; i < mascara.size() && mascara.at(i) != QLatin1Char(';'); ++i) {
        const QChar m = mascara.at(i);
        if (m == QLatin1Char('!')) continue;
        if (m == QLatin1Char('\\') && i + 1 < mascara.size()) r += mascara.at(++i);
        else if (m == QLatin1Char('9') || m == QLatin1Char('0')) r += d < digitos.size() ? digitos.at(d++) : QLatin1Char(' ');
        else r += m;
    }
    return r;
}

}  // namespace core
