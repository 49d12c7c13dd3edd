#pragma once
// The rules of an evolution of the inpatient record that need no window nor
// database: the early-warning score and its colour, the sepsis count, the
// fluid balance of a control row, the edit time lock with its messages, the
// one-line preview and the admission note copied into the first daily
// physician's evolution.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <optional>

namespace db {
class Query;
}

namespace evolucaoenf {

// ---- early-warning score (NEWS, 2012 chart)

struct SinaisVitais {
    std::optional<double> fr, so2, temperatura, pas, fc;
    bool oxigenio = false;     // NECESSITAO2 "S": supplemental oxygen given
    QString consciencia;       // CONCIENCIA: "0" alert; any other non-empty value is not
};
// The aggregate score; none while respiration, saturation, temperature,
// systolic pressure or heart rate is missing.
std::optional<int> EscoreNews(const SinaisVitais& s);
// "Azul" 0, "Verde" 1 to 4, "Laranja" 5 or 6, "Vermelho" 7 or more, "Nada" without a score.
QString CorNews(std::optional<int> escore);

// ---- sepsis indicator (SEPSE1): 2 or more is the alert

struct SinaisSepse {
    std::optional<double> temperatura, fc, fr, so2, pas;
    // SONOLENCIA, CONFUSAOMENTAL, AGITACAO, COMA, DISPNEIA, NECESSITAO2: any "S"
    bool algumAchado = false;
};
int IndicadorSepse(const SinaisSepse& s);

// ---- fluid balance of a control row (empty columns count 0)

struct Fluidos {
    double vo = 0, iv = 0, med = 0, sangue = 0;   // intake
    double diurese = 0, gi = 0, hemodialise = 0;  // losses
    double drenos = 0;                            // the twelve drains summed
};
// The twelve drain columns, in the order the control page shows them.
extern const char* const kColunasDreno[12];
// The record's balance of a control row or of the stay's sums: gains (VO,
// IV, MED, SANGUE) less losses (DIURESE, GI, HEMODIALISE and the drains), by
// the system's one rule (balancohidrico::Balanco).
double Balanco(const Fluidos& f);
// The columns of the current row of `q` (a control row, or sums under the
// same names); an empty or missing column counts 0.
Fluidos LeFluidos(db::Query* q);

// ---- level of consciousness

// "Alerta", "Resp. estímulo Verbal", "Resp. estímulo doloroso",
// "Inconsciente" for "0" to "3"; empty otherwise.
QString NomeConsciencia(const QString& codigo);
// Stools: empty or one to four "+".
bool DejecaoValida(const QString& valor);

// ---- time lock (company parameter DiasTravaEvolucao)

// The parameter as a number of days (12 means twelve hours): empty, or a
// text that is not a whole number, counts as 1.
int DiasTrava(const QString& parametro);
// Whether an entry dated `dataHora` may still be included, changed or deleted at `agora`.
bool DentroDaTrava(const QDateTime& dataHora, const QDateTime& agora, int dias);

enum class Acao { Incluir, Editar, Excluir };
// The message of a failed lock; empty where the installation shows none.
QString MensagemTrava(int dias, Acao acao);

// ---- texts

// The one-line preview of an evolution (61 characters at most).
QString PreviaTexto(const QString& conteudo);

// The admission note's sections in order (MOTIVO, HISTORICO, USOMEDICACAO,
// SUSPEITADIAG, PLANODIAG, PLANOTERAP) as the text of a first evolution;
// empty when every section is blank.
QString TextoAdmissao(const QString (&secoes)[6]);

// The warning of a physician's evolution written past the authorised days of an internment.
QString AvisoDiasAutorizados(int iniciais, int prorrogados, int internados);

}  // namespace evolucaoenf
