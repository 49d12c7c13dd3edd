/*
 * Works out the factors, values and labels that price an item and name an attendance; apart from
 * constants it keeps no state, so a result depends on the arguments alone. The two urgency
 * functions test their rules in order and return at the first that applies. They share one helper
 * for the hours of tables 3, 15 and 39 and another for windows that cross midnight. The
 * early-warning score parses five texts, adds the points of each band and gets its colour from
 * CorDoEscore(). Input that fits no rule yields an empty text, an empty optional or a default
 * value.
 */
#include "core/Precificacao.h"

#include <QtCore/QStringList>
#include <cmath>

namespace core {

QString MascaraCodAmb(const QString& codigo)
{
    const QString c = codigo;
    // The length alone picks the layout; nothing checks that the characters are digits. For
    // example, "10101012" has 8 characters and becomes "10.10.101-2".
    switch (c.size()) {
    case 8: return QStringLiteral("%1.%2.%3-%4").arg(c.mid(0, 2), c.mid(2, 2), c.mid(4, 3), c.mid(7, 1));
    case 9: return QStringLiteral("%1.%2.%3.%4-%5").arg(c.mid(0, 1), c.mid(1, 2), c.mid(3, 2), c.mid(5, 3), c.mid(8, 1));
    case 10:
        return QStringLiteral("%1.%2.%3.%4-%5").arg(c.mid(0, 2), c.mid(2, 2), c.mid(4, 2), c.mid(6, 3), c.mid(9, 1));
    default: return QString();
    }
}

bool CodigoNaFaixa(const QString& codigo, const QString& inicio, const QString& fim)
{
    // The order is by character, so it follows the numbers only while the three texts have the
    // same length: the nine-digit "410000001" also lies between "41000000" and "41199999".
    return QString::compare(codigo, inicio) >= 0 && QString::compare(codigo, fim) <= 0;
}

namespace {

const QTime precificacaoFimDoDia(23, 59, 0);

// Drops the seconds of a window bound, so 22:00:45 opens the window at 22:00:00. An invalid time
// passes through unchanged.
QTime precificacaoMinuto(const QTime& t) { return t.isValid() ? QTime(t.hour(), t.minute(), 0) : t; }

// Night windows of the CBHPM-like tables 3, 15 and 39.
double precificacaoFatorTabelaCbhpm(int diaSemana, const QTime& hora)
{
    if (diaSemana == 7) return 1.3;
    // Both starts are exclusive: on a weekday 19:00:00 still gives 1.0 and 19:00:01 gives 1.3. The
    // morning side includes 06:59 itself.
    const QTime inicio = diaSemana == 6 ? QTime(12, 0) : QTime(19, 0);
    if ((hora > inicio && hora <= precificacaoFimDoDia) || hora <= QTime(6, 59)) return 1.3;
    return 1.0;
}

bool precificacaoNaJanela(const QTime& hora, const QTime& inicio, const QTime& fim)
{
    // A night window crosses midnight, so it is tested as two halves joined by "or". With 22:00 to
    // 05:00, 23:10 matches the first half and 04:30 the second. An invalid bound shuts only its
    // own half.
    const bool tarde = inicio.isValid() && hora >= precificacaoMinuto(inicio) && hora <= precificacaoFimDoDia;
    const bool madrugada = fim.isValid() && hora <= precificacaoMinuto(fim);
    return tarde || madrugada;
}

bool precificacaoTabelaCbhpm(int tabela) { return tabela == 3 || tabela == 15 || tabela == 39; }

}  // namespace

double FatorUrgenciaHorario(const QDate& dia, const QTime& hora, int tabela, bool feriado, bool semAdicionalConsulta,
                            const QString& codigo, const JanelasUrgencia& janelas)
{
    // The consultation exception must come before the holiday test, or a consultation on a holiday
    // would get 1.3.
    if (semAdicionalConsulta && codigo == QLatin1String("00010014")) return 1.0;
    if (feriado) return 1.3;
    const int diaSemana = dia.dayOfWeek();
    if (precificacaoTabelaCbhpm(tabela)) return precificacaoFatorTabelaCbhpm(diaSemana, hora);
    if (diaSemana == 7) return 1.3;
    // Without a valid normal1 the fixed window 22:00 to 05:00 holds from Monday to Saturday; the
    // Saturday times are then not looked at.
    if (!janelas.normal1.isValid()) return precificacaoNaJanela(hora, QTime(22, 0), QTime(5, 0)) ? 1.3 : 1.0;
    if (diaSemana == 6) {
        // An insurer that gives no Saturday window still pays Saturday nights:
        // its weekday night window holds on Saturday too.
        const bool semSabado = !janelas.sabado1.isValid() && !janelas.sabado2.isValid();
        // The weekday pair replaces the Saturday pair only when both Saturday times are empty.
        // With just one filled in, the other half of the window stays shut.
        return precificacaoNaJanela(hora, semSabado ? janelas.normal1 : janelas.sabado1, semSabado ? janelas.normal2 : janelas.sabado2)
                   ? 1.3
                   : 1.0;
    }
    return precificacaoNaJanela(hora, janelas.normal1, janelas.normal2) ? 1.3 : 1.0;
}

double FatorUrgenciaInternacaoHorario(const QDate& dia, const QTime& hora, int tabela, bool feriado)
{
    if (feriado) return 1.3;
    const int diaSemana = dia.dayOfWeek();
    if (precificacaoTabelaCbhpm(tabela)) return precificacaoFatorTabelaCbhpm(diaSemana, hora);
    if (diaSemana == 7) return 1.3;
    // The morning half ends at 05:59 here, against 05:00 in the outpatient default, so 05:30 gives
    // 1.3 for an inpatient and 1.0 there.
    return precificacaoNaJanela(hora, QTime(22, 0), QTime(5, 59)) ? 1.3 : 1.0;
}

double ValorFilmeCodigo(const QString& codigo, bool temTabelaCbhpm, double filme, double filmeTom)
{
    const bool tomografia = temTabelaCbhpm ? CodigoNaFaixa(codigo, QStringLiteral("41000000"), QStringLiteral("41199999"))
                                           : CodigoNaFaixa(codigo, QStringLiteral("34000000"), QStringLiteral("34999999")) ||
                                                 CodigoNaFaixa(codigo, QStringLiteral("36000000"), QStringLiteral("36999999"));
    // A filmeTom of zero means no special price, so even a code inside the ranges falls back to
    // filme.
    return tomografia && filmeTom != 0.0 ? filmeTom : filme;
}

double ValorFixoProcedimento(const QString& codigo)
{
    static const struct {
        const char* codigo;
        double valor;
    } fixos[] = {{"65620224", 255}, {"65620119", 400}, {"65620127", 577},
                 {"65620135", 699}, {"65620143", 866}, {"65620232", 1020}};
    for (const auto& f : fixos)
        if (codigo == QLatin1String(f.codigo)) return f.valor;
    // A code outside the table, an empty one included, gets this value.
    return 1170;
}

std::optional<double> PercentualVia(const QString& via, bool saudePublica, bool calculoViaAcessoCbhpm)
{
    const QString v = via.trimmed();
    if (v.isEmpty() || v == QLatin1String("0")) return 100.0;
    // The flag swaps the percentages of routes 1 and 2 and leaves 3 and 4 alone; public health
    // ignores it.
    const bool cbhpm = !saudePublica && calculoViaAcessoCbhpm;
    if (v == QLatin1String("1")) return cbhpm ? 50.0 : 70.0;
    if (v == QLatin1String("2")) return cbhpm ? 70.0 : 50.0;
    if (v == QLatin1String("3")) return 85.0;
    if (v == QLatin1String("4")) return 80.0;
    return std::nullopt;
}

namespace {

std::optional<double> precificacaoNumero(const QString& texto, bool inteiro)
{
    QString t = texto.trimmed();
    // A pressure typed as "120/80" is scored by its systolic value.
    if (const qsizetype barra = t.indexOf(QLatin1Char('/')); barra > 0) t = t.left(barra).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // In whole-number mode "18,5" is refused instead of rounded; in the other mode "36,5" reads as
    // 36.5.
    if (inteiro) {
        const int v = t.toInt(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

QString CorDoEscore(int total)
{
    if (total <= 0) return QStringLiteral("Azul");
    if (total <= 4) return QStringLiteral("Verde");
    if (total <= 6) return QStringLiteral("Laranja");
    return QStringLiteral("Vermelho");
}

EscoreAlerta EscoreAlertaPrecoce(const QString& fr, const QString& spo2, const QString& temperatura,
                                 const QString& pressao, const QString& fc)
{
    EscoreAlerta r;
    // Set before the checks, so an early return says "Nada", which differs from "Azul", the colour
    // of a computed score of 0.
    r.cor = QStringLiteral("Nada");
    for (const QString* t : {&fr, &spo2, &temperatura, &pressao, &fc})
        if (t->trimmed().isEmpty()) return r;
    const auto vFr = precificacaoNumero(fr, true);
    const auto vSpo2 = precificacaoNumero(spo2, true);
    const auto vTemp = precificacaoNumero(temperatura, false);
    const auto vPa = precificacaoNumero(pressao, false);
    const auto vFc = precificacaoNumero(fc, false);
    if (!vFr || !vSpo2 || !vTemp || !vPa || !vFc) return r;

    int total = 0;
    const double f = *vFr;
    // Each sign adds 0 to 3 points, 15 at the most. Rate 22, saturation 94, temperature 38.5,
    // pressure 105 and pulse 95 give 2+1+1+1+1 = 6, which is "Laranja".
    total += f <= 8 || f >= 25 ? 3 : f >= 21 ? 2 : f <= 11 ? 1 : 0;
    const double s = *vSpo2;
    total += s <= 91 ? 3 : s <= 93 ? 2 : s <= 95 ? 1 : 0;
    const double t = *vTemp;
    total += t <= 35 ? 3 : t > 39 ? 2 : (t <= 36 || t > 38) ? 1 : 0;
    const double p = *vPa;
    total += p <= 90 || p > 219 ? 3 : p <= 100 ? 2 : p <= 110 ? 1 : 0;
    const double c = *vFc;
    total += c <= 40 || c > 130 ? 3 : c > 110 ? 2 : (c <= 50 || c > 90) ? 1 : 0;
    r.total = total;
    r.cor = CorDoEscore(total);
    return r;
}

double IndiceMassaCorporal(double alturaMetros, double pesoKg)
{
    // Keeps a missing height from dividing by zero; 70 kg at 1.75 m gives about 22.86.
    if (alturaMetros <= 0.0) return 0.0;
    return pesoKg / (alturaMetros * alturaMetros);
}

QString NomeTipoAtend(const QString& tipo)
{
    static const char* const nomes[][2] = {
        {"A", "A-Assistência Domiciliar Gerenciamento"}, {"B", "B-Remoção"}, {"C", "C-Ambulatórial-Saúde Mental"},
        {"D", "D-SADT"}, {"E", "E-Ambulatórial"}, {"H", "H-Internação Clinica"}, {"I", "I-Internação Cirurgica"},
        {"J", "J-Internação Obstetrica"}, {"K", "K-Internação Saúde Mental"}, {"L", "L-Hospital Dia"},
        {"M", "M-Hospital Dia Saúde Mental"}, {"N", "N-Pronto Atendimento-Emergência"}, {"O", "O-Ambulatorial Oconlogia"},
        {"P", "P-Consulta"}, {"Q", "Q-Programa Endocrinopatia"}, {"R", "R-Internação Bariatrica"},
        {"S", "S-Internação Pediatria"}, {"T", "T-Suporte Medicamentoso"}, {"U", "U-Programa de Pediatria"},
        {"W", "W-Terceirizado Internado"}, {"X", "X-Assistência Domiciliar Internação"}, {"Y", "Y-Terceiro Ambulatório"}};
    // The match is exact and case-sensitive; the names go through fromUtf8() because they hold
    // accented letters.
    for (const auto& n : nomes)
        if (tipo == QLatin1String(n[0])) return QString::fromUtf8(n[1]);
    return QString();
}

QString NomeTipoAtend1(const QString& tipo, bool pediatriaParaNeonatal)
{
    static const char* const nomes[][2] = {
        {"0", "0-Nenhum"}, {"6", "6-Clinico"}, {"7", "7-Cirurgico"}, {"8", "8-Obstetrico"}, {"9", "9-Pediátrico"}};
    for (const auto& n : nomes)
        if (tipo == QLatin1String(n[0])) return QString::fromUtf8(n[1]);
    // The flag only lets "5" be named; it does not change what "9" returns.
    if (pediatriaParaNeonatal && tipo == QLatin1String("5")) return QStringLiteral("5-NeoNatal");
    return QString();
}

QString NomeATipo(const QString& tipo)
{
    if (tipo == QLatin1String("1")) return QStringLiteral("1-Enfermaria");
    if (tipo == QLatin1String("2")) return QStringLiteral("2-Apto");
    if (tipo == QLatin1String("3")) return QStringLiteral("3-UTI");
    return QString();
}

}  // namespace core
