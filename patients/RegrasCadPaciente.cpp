/*
 * Each function works on its argument alone and keeps no state. recusaNome() tries its rules in a
 * fixed order and returns at the first one broken, so a name that breaks several gets one text
 * only.
 */
#include "patients/RegrasCadPaciente.h"

namespace pacregras {

std::optional<RecusaNome> recusaNome(const QString& nome)
{
    if (!nome.contains(QLatin1Char(' ')))
        return RecusaNome{QStringLiteral("Não é possivel utilizar apenas 1 nome\rNome do paciente deve ter no mínimo 2 nomes"), true};
    if (nome.contains(QLatin1Char('.'))) return RecusaNome{QStringLiteral("Não é Permitida a abreviação do nome"), false};
    if (nome.contains(QLatin1String("  "))) return RecusaNome{QStringLiteral("Não é Permitida a utilização de Espaço Duplo"), false};
    static const char16_t kAcentos[] = u"\u00c1\u00c9\u00cd\u00d3\u00da\u00c3\u00d5\u00c2\u00ca\u00d4\u00db\u00c0";
    for (const char16_t* p = kAcentos; *p; ++p)
        if (nome.contains(QChar(*p)))
            return RecusaNome{QStringLiteral("Não é Permitida a utilização de acentuação no Nome do Paciente"), false};
    // A single letter between two blanks is an abbreviation, except the conjunction E.
    for (qsizetype i = 1; i + 1 < nome.size(); ++i) {
        // In "MARIA A SILVA" the A at index 6 has a blank on both sides and is refused; "MARIA E
        // SILVA" passes. The loop bounds keep i - 1 and i + 1 inside the name.
        const QChar c = nome.at(i);
        if (nome.at(i - 1) != QLatin1Char(' ') || nome.at(i + 1) != QLatin1Char(' ')) continue;
        const bool letra = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (letra && c != QLatin1Char('E') && c != QLatin1Char('e'))
            return RecusaNome{QStringLiteral("Não é Permitida a abreviação do nome"), false};
    }
    return std::nullopt;
}

std::optional<QString> normalizaFone(const QString& fone)
{
    QString t = fone.leftJustified(11, QLatin1Char(' '));
    if (t.startsWith(QLatin1Char('0'))) t = t.mid(1, 11) + QLatin1Char(' ');
    // "01133334444" has lost its zero and gained a blank at index 10, which shows that only eight
    // digits follow the area code, so it becomes "11 33334444". "11987654321" fills index 10 and
    // stays as it is.
    if (t.at(2) != QLatin1Char(' ') && t.size() >= 11 && t.at(10) == QLatin1Char(' ') && t.trimmed().size() > 3)
        t = t.left(2) + QLatin1Char(' ') + t.mid(2, 8);
    if (t.trimmed().size() != 11) return std::nullopt;
    return t.trimmed();
}

QString sexoDoNome(const QString& nome)
{
    // An empty name, or one that starts with a blank, yields no last letter and gives M.
    const qsizetype fim = nome.indexOf(QLatin1Char(' '));
    const QString primeiro = fim < 0 ? nome : nome.left(fim);
    const QChar ultima = primeiro.isEmpty() ? QChar() : primeiro.back().toUpper();
    return ultima == QLatin1Char('A') || ultima == QLatin1Char('I') ? QStringLiteral("F") : QStringLiteral("M");
}

}  // namespace pacregras
