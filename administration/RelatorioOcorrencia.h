#pragma once
// The print of one occurrence report ("Relatório Ocorrência"): the company,
// the report's number, date, professional and observation, the team grouped
// by department, the occurrences and two signature lines.
namespace report {
struct Document;
}

namespace ocorrencia {

// No page when the report does not exist or its professional has no user row.
report::Document RelatorioOcorrencia(int id);

}  // namespace ocorrencia
