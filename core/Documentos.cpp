/*
 * Checks and derives Brazilian document numbers with weighted digit sums, and looks up state and
 * council codes in fixed tables. The check-digit validators first make sure the text is all digits
 * and long enough, and only then read digits by position, so a number typed with dots or dashes is
 * refused; only the postal code has its punctuation removed here. Most refusals are a plain false
 * or an empty text, but the postal-code check and the Cassi digit can also open a message box.
 */
#include "core/Documentos.h"

#include "platform/ui/Messages.h"

#include <QtCore/QHash>

namespace core {

namespace {

// Digits only and at least `tamanho` of them; what the check-digit routines read.
bool documentosDigitos(const QString& texto, int tamanho)
{
    // A minimum, not an exact length: longer texts pass here.
    if (texto.size() < tamanho) return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Needs a text already accepted by documentosDigitos and an i within it, as neither is checked
// here.
int documentosD(const QString& texto, int i)  // i counted from 1
{
    return texto.at(i - 1).unicode() - '0';
}

// Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
int documentosDigitoMod11(int soma)
{
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

}  // namespace

// The weights run from 10 to 2 for the first digit and from 11 to 3 for the second, which also
// counts the first one times 2. For 123456789 the sums are 210 (remainder 1, digit 0) and 255
// (remainder 2, digit 9), so the number must end in 09.
bool ConfereDigitosCPF(const QString& cpf)
{
    if (!documentosDigitos(cpf, 11)) return false;
    int s1 = 0, s2 = 0;
    for (int i = 1; i <= 9; ++i) {
        s1 += documentosD(cpf, i) * (11 - i);
        s2 += documentosD(cpf, i) * (12 - i);
    }
    const int c1 = documentosDigitoMod11(s1);
    const int c2 = documentosDigitoMod11(s2 + c1 * 2);
    return cpf.mid(9, 2) == QString::number(c1) + QString::number(c2);
}

bool ValidaCPF(const QString& cpf)
{
    // Eleven equal digits satisfy the arithmetic, so they are refused apart. The size test comes
    // first because at(0) needs a character.
    if (cpf.size() == 11 && cpf == QString(11, cpf.at(0))) return false;
    return ConfereDigitosCPF(cpf);
}

bool ValidaCNPJ(const QString& cnpj)
{
    if (!documentosDigitos(cnpj, 14)) return false;
    // The weights climb from 2 to 9 counting from the right and then start again; w2 is shifted
    // one place because the first check digit takes the weight 2.
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s1 = 0, s2 = 0;
    for (int i = 1; i <= 12; ++i) {
        s1 += documentosD(cnpj, i) * w1[i - 1];
        s2 += documentosD(cnpj, i) * w2[i - 1];
    }
    const int c1 = documentosDigitoMod11(s1);
    const int c2 = documentosDigitoMod11(s2 + c1 * 2);
    return cnpj.mid(12, 2) == QString::number(c1) + QString::number(c2);
}

bool ValidaCNS(const QString& cns)
{
    if (!documentosDigitos(cns, 11)) return false;
    const QString base = cns.left(11);
    int s = 0;
    for (int i = 1; i <= 11; ++i) s += documentosD(base, i) * (16 - i);
    const int r = s % 11;
    const int dv = r == 0 ? 0 : 11 - r;
    // A digit of 10 does not fit, so the filler becomes 001: its 1 stands at weight 2, hence s +
    // 2. This happens when s leaves remainder 1, so the last digit is then 11 - 3 = 8. Comparing
    // the whole text also fixes the length at 15.
    const QString esperado = dv == 10 ? base + QStringLiteral("001") + QString::number(11 - ((s + 2) % 11))
                                      : base + QStringLiteral("000") + QString::number(dv);
    return cns == esperado;
}

bool ValidaCNSProvisorio(const QString& cns)
{
    if (!documentosDigitos(cns, 15)) return false;
    int s = 0;
    for (int i = 1; i <= 15; ++i) s += documentosD(cns, i) * (16 - i);
    return s % 11 == 0;
}

bool ValidaCEP(const QString& digitado, const QString& uf)
{
    // A CEP is often typed with its dash (and a dot): "30130-150".
    const QString cep = QString(digitado).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    if (cep.trimmed().isEmpty()) return true;
    bool ok = false;
    const qlonglong numero = cep.trimmed().toLongLong(&ok);
    // 01000-000 reads as 1000000, the limit itself. Text that is not a number gets the same box.
    if (!ok || numero <= 1000000) {
        ui::error(QStringLiteral("C.E.P. tem que ser maior que [01000-000]"));
        return false;
    }
    if (cep.mid(5, 3).remove(QLatin1Char(' ')).size() < 3) return false;
    // toLongLong accepts a leading plus sign, so the prefix is checked for digits again.
    if (!documentosDigitos(cep.left(3), 3)) return false;
    const int p = cep.left(3).toInt();
    struct Faixa {
        const char* uf;
        int de, ate;
    };
    // Ranges of the first three digits: 30130-150 gives 301, which is MG. AM has two rows around
    // RR's 693, and DF and GO share one range, so either is accepted there. A state not in the
    // table, or in lower case, is refused.
    static const Faixa faixas[] = {
        {"SP", 10, 199},  {"RJ", 200, 289}, {"ES", 290, 299}, {"MG", 300, 399}, {"BA", 400, 489},
        {"SE", 490, 499}, {"PE", 500, 569}, {"AL", 570, 579}, {"PB", 580, 589}, {"RN", 590, 599},
        {"CE", 600, 639}, {"PI", 640, 649}, {"MA", 650, 659}, {"PA", 660, 688}, {"AP", 689, 689},
        {"AM", 690, 692}, {"AM", 694, 698}, {"RR", 693, 693}, {"AC", 699, 699}, {"DF", 700, 769},
        {"GO", 700, 769}, {"TO", 770, 779}, {"MT", 780, 788}, {"RO", 789, 789}, {"MS", 790, 799},
        {"PR", 800, 879}, {"SC", 880, 899}, {"RS", 900, 999},
    };
    for (const auto& f : faixas)
        if (uf == QLatin1String(f.uf) && p >= f.de && p <= f.ate) return true;
    return false;
}

// Weights alternate 2, 1 from the right, and taking 9 from a product above 9 equals adding its two
// digits. For 1234 the sum is 8 + 3 + 4 + 1 = 16, so the digit is 4.
QString DigitoMatriculaCassi(const QString& matricula)
{
    int soma = 0;
    int peso = 2;
    for (int i = matricula.size() - 1; i >= 0; --i) {
        const QChar c = matricula.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ui::warning(QStringLiteral("Só pode ser digitados números na matricula da cassi"));
            return {};
        }
        int produto = (c.unicode() - '0') * peso;
        if (produto > 9) produto -= 9;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    const int digito = 10 - soma % 10;
    return QString::number(digito == 10 ? 0 : digito);
}

bool SoNumeros(const QString& texto)
{
    return documentosDigitos(texto, 1);
}

QString FiltraCelular(const QString& telefone, const QString& telefoneEmpresa)
{
    if (telefone.trimmed().isEmpty()) return QStringLiteral("00");
    QString numero = telefone;
    if (numero.size() == 8) numero = telefoneEmpresa.left(3) + numero;
    // Index 3 is the first digit after a three-character area prefix; 8 or 9 there marks a mobile
    // number. With the prefix 031, 99887766 becomes 03199887766 and is kept, while 32221111 gives
    // "00".
    if (numero.size() >= 4 && numero.at(3) > QLatin1Char('7')) return numero;
    return QStringLiteral("00");
}

QString CodigoIBGEUF(const QString& uf)
{
    static const QHash<QString, QString> codigos = {
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
        {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
        {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
        {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"},
    };
    return codigos.value(uf);
}

// The match is exact, capitals included; CRFA and CREFONO are two names for the same code.
QString CodigoConselhoTISS(const QString& conselho)
{
    static const QHash<QString, QString> codigos = {
        {"CRAS", "1"}, {"COREN", "2"}, {"CRF", "3"},   {"CRFA", "4"},   {"CREFONO", "4"},
        {"CREFITO", "5"}, {"CRM", "6"}, {"CRN", "7"},  {"CRO", "8"},    {"CRP", "9"},
        {"OUT", "10"},  {"CRBIO", "11"}, {"CRBM", "12"}, {"CRTR", "15"},
    };
    return codigos.value(conselho);
}

}  // namespace core
