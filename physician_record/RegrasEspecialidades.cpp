/*
 * Calculations that work only on their arguments and return their result, sharing no state.
 * Unusable input gives an empty result instead of an error: no value, an invalid date, 0 or an
 * empty list.
 */
#include "physician_record/RegrasEspecialidades.h"

#include "core/Formatacao.h"

namespace especialidades {

std::optional<double> IndiceMassaCorporal(double peso, double altura)
{
    // Written as a negated comparison so that a NaN height is refused too.
    if (!(altura > 0)) return std::nullopt;
    return peso / (altura * altura);
}

QDate DataProvavelParto(const QDate& dum)
{
    // The days go first: 25/05/2023 becomes 01/06/2023 and then 01/03/2024.
    if (!dum.isValid()) return {};
    // QDate::addMonths keeps the day when the month has it, else the month's last day.
    return dum.addDays(7).addMonths(9);
}

int SemanasGestacao(const QDate& dum, const QDateTime& agora)
{
    if (!dum.isValid() || !agora.isValid()) return 0;
    // The time of day never completes a week on its own: whole days decide.
    const qint64 dias = dum.daysTo(agora.date());
    return dias <= 0 ? 0 : static_cast<int>(dias / 7);
}

QList<int> DeslocamentosSessoes(const QDate& base, int intervalo, int quantidade, const std::function<bool(const QDate&)>& feriado)
{
    QList<int> deslocamentos;
    if (!base.isValid() || intervalo <= 0 || quantidade <= 0) return deslocamentos;
    // k counts the days tried, not the days kept. From a Friday, interval 1 and two repeats:
    // offsets 1 and 2 fall on the weekend, so the result is 3 and 4.
    for (int k = 1; deslocamentos.size() < quantidade; ++k) {
        const int d = k * intervalo;
        const QDate dia = base.addDays(d);
        // Qt numbers Saturday 6 and Sunday 7; without a holiday function only weekends are
        // skipped.
        if (dia.dayOfWeek() >= 6 || (feriado && feriado(dia))) continue;
        deslocamentos << d;
    }
    return deslocamentos;
}

QStringList LinhasSessoesFisio(const QList<SessaoFisio>& sessoes)
{
    QStringList linhas{QStringLiteral("Ord Data       Entrada Saída Tratamento                      Intensidade"), QString()};
    int ordem = 0;
    for (const SessaoFisio& s : sessoes)
        linhas << core::PreencheZerosInteiro(++ordem, 3) + u' ' + s.data.toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
                      s.entrada.toString(QStringLiteral("hh:mm")) + QStringLiteral("   ") + s.saida.toString(QStringLiteral("hh:mm")) + u' ' +
                      core::CompletaEspacos(s.modalidade, 30) + u' ' + core::CompletaEspacos(s.intensidade, 15);
    return linhas;
}

}  // namespace especialidades
