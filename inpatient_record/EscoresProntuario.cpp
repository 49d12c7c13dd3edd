/*
 * Turns the stored answers into totals and bands; no function keeps state, so a result depends on
 * its arguments alone. The point tables are not here: early-warning points come from
 * evolucaoenf::EscoreNews, thromboembolism points from the escalas functions. What this code
 * decides is how empty answers count, how oxygen enters the total and where the colour bands end.
 */
#include "inpatient_record/EscoresProntuario.h"

#include "core/Datas.h"
#include "inpatient_record/RegrasEvolucao.h"
#include "nursing/RegrasEscalas.h"

namespace escoresprontuario {

int TotalNews(const RespostasNews& r)
{
    // The record's bands for the five measurements; an empty one counts as 0 (and so scores 3).
    evolucaoenf::SinaisVitais s;
    s.fr = r.fr.value_or(0);
    s.so2 = r.saturacao.value_or(0);
    s.temperatura = r.temperatura.value_or(0.0);
    s.pas = r.sistolica.value_or(0);
    s.fc = r.fc.value_or(0);
    // Oxygen is reported as absent because its stored points are added to the total below; passing
    // it here too could count it twice.
    s.oxigenio = false;
    // Answers 1, 2 and 3 all become "1", so voice, pain and unresponsive score alike.
    s.consciencia = r.consciencia.value_or(0) != 0 ? QStringLiteral("1") : QStringLiteral("0");
    int total = evolucaoenf::EscoreNews(s).value_or(0);
    if (r.oxigenio) total += *r.oxigenio;
    return total;
}

FaixaNews FaixaDoNews(int total)
{
    // The tests run upwards, so each needs only its upper limit: 5 fails the test for 4 and passes
    // the one for 6, giving orange; 7 and above fall through to red.
    if (total <= 0)
        return {QStringLiteral("Azul"), QStringLiteral("Manter monitorização a cada 06 horas e seguir plano de cuidados"),
                QColor(100, 205, 255), QColor(Qt::black)};
    if (total <= 4) return {QStringLiteral("Verde"), QStringLiteral("Avaliação do Enfermeiro"), QColor(150, 233, 95), QColor(Qt::black)};
    if (total <= 6)
        return {QStringLiteral("Laranja"),
                QStringLiteral("Avaliação do médico emergencista em até 15 minutos. Revisar plano de cuidados."), QColor(255, 164, 72),
                QColor(Qt::black)};
    return {QStringLiteral("Vermelho"), QStringLiteral("Acionar em caráter de Urgência o médico emergencista (Resposta imediata)"),
            QColor(255, 0, 0), QColor(Qt::white)};
}

int TotalBarthel(const QList<std::optional<int>>& itens)
{
    int total = 0;
    // Entries past the tenth are ignored, and a shorter list sums what it has.
    for (int i = 0; i < itens.size() && i < 10; ++i) total += itens[i].value_or(0);
    return total;
}

int IdadeNaData(const QDate& nascimento, const QDate& data)
{
    if (!nascimento.isValid() || !data.isValid()) return 0;
    return core::CalculaIdade(nascimento, data);
}

int TevClinico(int idade, const Marcado& marcado) { return escalas::pontosTevClinico(idade, marcado); }

int TevCirurgico(int idade, const Marcado& marcado) { return escalas::pontosTevCirurgico(idade, marcado); }

}  // namespace escoresprontuario
