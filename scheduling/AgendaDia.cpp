/*
 * Builds the SQL condition that selects a day's slots and works out, from a professional's weekly
 * table, the month's working days, the weekday list, the day's title and the panel figures. Each
 * function only turns its arguments into a result and shares no changing state, so calls may come
 * in any order. Weekday indexes run from 0 for Monday to 6 for Sunday, one less than
 * QDate::dayOfWeek gives. The functions that take a date apart test it first and return empty or
 * zero values when it is invalid.
 */
#include "scheduling/AgendaDia.h"

#include <QtCore/QStringList>

namespace agenda {

const std::array<const char*, 7> prefixosDias = {"SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA", "SABADO", "DOMINGO"};

QString colunaIntervaloManha(int diaSemana)
{
    if (diaSemana == 5) return QStringLiteral("SEBADO3");
    // The index is not checked, so diaSemana must be 0 to 6; 0 gives "SEGUNDA3".
    return QLatin1String(prefixosDias[static_cast<size_t>(diaSemana)]) + QStringLiteral("3");
}

CondicaoDia condicaoDia(const FiltroDia& f)
{
    CondicaoDia c;
    c.parametros.append({QStringLiteral("AG_MEDICO"), f.medico});
    c.parametros.append({QStringLiteral("AG_DIA"), f.dia});
    // DATA is a date column: compared as it is, the index on the
    // professional and the day serves the load.
    QString t = QStringLiteral("WHERE M.A_MEDICOS = :AG_MEDICO AND M.DATA = :AG_DIA");
    // The user's own procedure goes first: with either code filled, both are compared and porExame
    // is not looked at.
    if (!f.grupoUsuario.isEmpty() || !f.codigoUsuario.isEmpty()) {
        t += QStringLiteral(" AND M.GRUPOSUS = :AG_GRUPO AND M.CODIGOAMB = :AG_CODIGO");
        c.parametros.append({QStringLiteral("AG_GRUPO"), f.grupoUsuario});
        c.parametros.append({QStringLiteral("AG_CODIGO"), f.codigoUsuario});
    } else if (f.porExame) {
        t += QStringLiteral(" AND ((S.A_TIPO = 'B') OR (S.A_TIPO IS NULL))");
    }
    // Rows from 12:59 up to 13:00 belong to neither shift.
    if (f.turno == Turno::Manha && f.turnoLigado) t += QStringLiteral(" AND M.HORA < CAST('12:59' AS TIME)");
    if (f.turno == Turno::Tarde) t += QStringLiteral(" AND M.HORA > CAST('13:00' AS TIME)");
    if (f.porUnidade) {
        // Each optional clause is added together with its parameter, so the text never names one
        // that is not in the list.
        if (f.unidade.isValid() && !f.unidade.isNull()) {
            t += QStringLiteral(" AND (M.UNIDADENEGOCIO = :AG_UNIDADE)");
            c.parametros.append({QStringLiteral("AG_UNIDADE"), f.unidade});
        }
        if (!f.procedimento.isEmpty()) {
            t += QStringLiteral(" AND (M.CODIGOAMB = :AG_PROC)");
            c.parametros.append({QStringLiteral("AG_PROC"), f.procedimento});
        }
    }
    c.texto = t;
    return c;
}

QVector<int> diasDeAtendimento(const QDate& mes, const Jornada& j, bool comTarde)
{
    // Entry d - 1 holds day d, so days past the month's end stay 0: in a 28-day February the last
    // three entries do.
    QVector<int> dias(31, 0);
    if (!mes.isValid()) return dias;
    const QDate primeiro(mes.year(), mes.month(), 1);
    for (int d = 1; d <= primeiro.daysInMonth(); ++d) {
        const int semana = QDate(mes.year(), mes.month(), d).dayOfWeek() - 1;
        if (j.manha[static_cast<size_t>(semana)] > 0 || (comTarde && j.tarde[static_cast<size_t>(semana)] > 0)) dias[d - 1] = d;
    }
    return dias;
}

QString diasDaSemana(const Jornada& j)
{
    // The separating blank belongs to the name, so a week of Tuesday and Thursday gives " Ter
    // Qui", leading blank included.
    static const char* const nomes[] = {"Seg", " Ter", " Qua", " Qui", " Sex", " Sáb", " Dom"};
    QString r;
    for (size_t i = 0; i < 7; ++i)
        if (j.manha[i] > 0 || j.tarde[i] > 0) r += QString::fromUtf8(nomes[i]);
    return r;
}

QString tituloDia(const QDate& dia)
{
    static const char* const meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    if (!dia.isValid()) return QString();
    return QString(14, QLatin1Char(' ')) + QString::number(dia.day()) + QStringLiteral(" de ") +
           QString::fromUtf8(meses[dia.month() - 1]) + QStringLiteral(" de ") + QString::number(dia.year());
}

PainelDia painelDia(const QDate& dia, const Jornada& j)
{
    PainelDia p;
    if (!dia.isValid()) return p;
    const auto s = static_cast<size_t>(dia.dayOfWeek() - 1);
    p.maximo = j.manha[s] + j.tarde[s];
    // The afternoon interval counts only when the morning one is below 1: 0 and 20 give 20, 15 and
    // 20 give 15.
    p.intervalo = j.intervaloManha[s] >= 1 ? j.intervaloManha[s] : j.intervaloTarde[s];
    p.inicio = j.inicioManha[s].isValid() ? j.inicioManha[s].toString(QStringLiteral("hh:mm")) : QString();
    return p;
}

}  // namespace agenda
