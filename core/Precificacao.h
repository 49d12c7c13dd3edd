#pragma once
// Pure routines of the account's pricing and of the attendance header:
// procedure-code masks and ranges, the urgency surcharge by date and time,
// film and fixed values, the access-route percentage, rounding, the
// early-warning score of the triage and the names of the attendance types.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <optional>

#include "core/Arredonda.h"

namespace core {

// Amounts to cents and factors to four places, through the one rounding.
inline double R2(double v) { return Arredonda(v, 2); }
inline double R4(double v) { return Arredonda(v, 4); }

// 8 digits "99.99.999-9", 9 "9.99.99.999-9", 10 "99.99.99.999-9"; any
// other length gives an empty text.
QString MascaraCodAmb(const QString& codigo);
// Code ranges compare as texts, bounds included.
bool CodigoNaFaixa(const QString& codigo, const QString& inicio, const QString& fim);

// The insurer's night windows; an invalid time is an empty column.
struct JanelasUrgencia {
    QTime normal1, normal2, sabado1, sabado2;
};
// Urgency factor (1.3 or 1) of an outpatient item dated `dia` at `hora`.
// `tabela` is 3 for a CBHPM insurer, else its fee table. A Saturday of an
// insurer without a Saturday window takes its weekday night window.
double FatorUrgenciaHorario(const QDate& dia, const QTime& hora, int tabela, bool feriado, bool semAdicionalConsulta,
                            const QString& codigo, const JanelasUrgencia& janelas);
// The same for an inpatient item: no consultation exception, no insurer window.
double FatorUrgenciaInternacaoHorario(const QDate& dia, const QTime& hora, int tabela, bool feriado);

// Value of one film unit of a code: CT/MR codes take `filmeTom` when set.
double ValorFilmeCodigo(const QString& codigo, bool temTabelaCbhpm, double filme, double filmeTom);
double ValorFixoProcedimento(const QString& codigo);

// Percentage of an access route ("", "0" to "4"); nothing for any other value.
std::optional<double> PercentualVia(const QString& via, bool saudePublica, bool calculoViaAcessoCbhpm);

// Early-warning score of the vital signs. A sign left empty, or a text that
// is not a number, leaves the score uncomputed: total 0 and colour "Nada".
struct EscoreAlerta {
    int total = 0;
    QString cor;
};
EscoreAlerta EscoreAlertaPrecoce(const QString& fr, const QString& spo2, const QString& temperatura,
                                 const QString& pressao, const QString& fc);
QString CorDoEscore(int total);

// Body-mass index of a height in metres and a weight in kilograms.
double IndiceMassaCorporal(double alturaMetros, double pesoKg);

QString NomeTipoAtend(const QString& tipo);
QString NomeTipoAtend1(const QString& tipo, bool pediatriaParaNeonatal);
QString NomeATipo(const QString& tipo);

}  // namespace core
