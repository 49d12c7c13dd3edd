/*
 * Turns passwords into self-describing PBKDF2-SHA256 strings, checks typed passwords against them,
 * generates random passwords and screens new ones. A stored string carries scheme, iteration
 * count, salt and key separated by '$', so checking needs no other settings. One parser serves
 * both the check and the format test, and the writer must stay in step with it. No state is kept
 * between calls.
 */
#include "core/SenhaHash.h"

#include <stdexcept>

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtNetwork/QPasswordDigestor>

namespace {

const QLatin1String Esquema("pbkdf2-sha256");
constexpr int TamanhoSal = 16;
constexpr int TamanhoChave = 32;
// A stored work factor outside these bounds is refused rather than run: a
// tampered row must not make every login spin for minutes.
constexpr int IteracoesMinimas = 1;
constexpr int IteracoesMaximas = 10000000;

QByteArray deriva(const QString& senha, const QByteArray& sal, int iteracoes, int tamanho)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, senha.toUtf8(), sal, iteracoes,
                                              static_cast<quint64>(tamanho));
}

// n must be a multiple of 4: the buffer starts uninitialized and is filled in 32-bit words, so 16
// bytes take 4 words and a remainder would stay unset.
QByteArray bytesAleatorios(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

bool iguaisEmTempoConstante(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    // Differences accumulate with OR instead of returning at the first mismatch, so the time taken
    // doesn't reveal how many leading bytes agree. For example, 0x41 against 0x43 leaves 0x02 set
    // to the end.
    unsigned char diferenca = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diferenca |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diferenca == 0;
}

struct HashLido {
    int iteracoes = 0;
    QByteArray sal;
    QByteArray chave;
};

// h is meaningful only when this returns true; a refusal can leave iteracoes already overwritten.
bool le(const QString& guardada, HashLido& h)
{
    // Base64 never contains '$', so a well-formed value splits into exactly four parts.
    const QStringList partes = guardada.split(QLatin1Char('$'));
    if (partes.size() != 4 || partes[0] != Esquema) return false;
    bool ok = false;
    h.iteracoes = partes[1].toInt(&ok);
    if (!ok || h.iteracoes < IteracoesMinimas || h.iteracoes > IteracoesMaximas) return false;
    const auto opcoes = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;
    const auto sal = QByteArray::fromBase64Encoding(partes[2].toLatin1(), opcoes);
    const auto chave = QByteArray::fromBase64Encoding(partes[3].toLatin1(), opcoes);
    // The salt may have any non-zero length, but the key must be 32 bytes to match what
    // confereSenha derives.
    if (!sal || !chave || sal.decoded.isEmpty() || chave.decoded.size() != TamanhoChave) return false;
    h.sal = sal.decoded;
    h.chave = chave.decoded;
    return true;
}

}  // namespace

QString geraHashSenha(const QString& senha) { return geraHashSenha(senha, IteracoesSenhaPadrao); }

QString geraHashSenha(const QString& senha, int iteracoes)
{
    // A fresh salt per call makes equal passwords produce different strings, so compare through
    // confereSenha, not by text.
    const QByteArray sal = bytesAleatorios(TamanhoSal);
    const QByteArray chave = deriva(senha, sal, iteracoes, TamanhoChave);
    return Esquema + QLatin1Char('$') + QString::number(iteracoes) + QLatin1Char('$') +
           QString::fromLatin1(sal.toBase64()) + QLatin1Char('$') + QString::fromLatin1(chave.toBase64());
}

bool confereSenha(const QString& digitada, const QString& guardada)
{
    if (guardada.isEmpty()) return digitada.isEmpty();
    HashLido h;
    if (!le(guardada, h)) return false;
    return iguaisEmTempoConstante(deriva(digitada, h.sal, h.iteracoes, TamanhoChave), h.chave);
}

bool ehHashSenha(const QString& guardada)
{
    HashLido h;
    return le(guardada, h);
}

QString geraSenhaAleatoria(int tamanho)
{
    // Leaves out the easily confused I, O, l, 0 and 1.
    static const QLatin1String letras("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString s;
    s.reserve(tamanho);
    for (int i = 0; i < tamanho; ++i)
        s += letras[static_cast<qsizetype>(QRandomGenerator::system()->bounded(static_cast<quint32>(letras.size())))];
    return s;
}

QString GeraSenha(int tamanho, bool maiusculas, bool minusculas, bool digitos, bool simbolos)
{
    QString alfabeto;
    if (maiusculas) alfabeto += QStringLiteral("ABCDEFGHJKLMNOPQRSTUVWXYZ");
    if (minusculas) alfabeto += QStringLiteral("abcdefghijkmnopqrstuvwxyz");
    if (digitos) alfabeto += QStringLiteral("023456789");
    if (simbolos) alfabeto += QStringLiteral("@#$%&*<>?");
    // Without this, the draw below would have no valid index to pick.
    if (alfabeto.isEmpty())
        throw std::invalid_argument(QStringLiteral("Nenhum tipo de caractere foi selecionado para a senha").toStdString());
    QString s;
    s.reserve(tamanho);
    for (int i = 0; i < tamanho; ++i)
        s += alfabeto.at(static_cast<qsizetype>(QRandomGenerator::system()->bounded(static_cast<quint32>(alfabeto.size()))));
    return s;
}

// Returns the message of the first rule broken, or an empty string when the password is accepted:
// "abc" reports the missing digit, not its length.
QString RecusaSenha(const QString& nova, const QString& guardada)
{
    bool digito = false, outro = false;
    for (const QChar c : nova) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digito = true;
        else outro = true;
    }
    if (!digito) return QStringLiteral("Senha deve possuir no mínimo um núumero");
    if (!outro) return QStringLiteral("Senha deve possuir no mínimo uma letra");
    if (nova.size() < 8) return QStringLiteral("Senha deve possuir no mínimo 8 digitos");
    if (!guardada.isEmpty() && confereSenha(nova.trimmed(), guardada)) return QStringLiteral("Senha deve ser diferente da antiga");
    return QString();
}
