#pragma once
// The texts an authorisation request takes from an attendance: the clinical
// history (complaint, examination, diagnosis, treatment) and the diagnostic
// evidence (the exams requested and the results), and the rules of the
// request's kind. Pure routines: the callers read the rows.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace solicitainter {

// One line per non-empty section, each text reduced to plain single-line
// text and trimmed: "Queixas:", "Exame Físico:", "Diagnóstico:",
// "Tratamento:". The complaint is left out while it is still the blank
// ophthalmology template.
QString Historico(const QString& atendimento, const QString& exame, const QString& diagnostico, const QString& tratamento);

// "Exame Complementar:" with the first request, each further one on its own
// line after 19 blanks (the first character as stored, the next 99 in lower
// case, trimmed); then "Resultado:" with the results when there are any.
QString ProvasDiagnosticas(const QStringList& exames, const QString& resultado);

// The TISS attendance type ("Atend.") a kind of request sets: "07" for an
// admission, "05" for exams, "03" for therapies, `atual` for the others.
QString AtendimentoTissDoTipo(const QString& tipoGuia, const QString& atual);

// Kinds whose admission data (clinic, daily rates, kind of admission) apply.
bool TipoComInternacao(const QString& tipoGuia);

}  // namespace solicitainter
