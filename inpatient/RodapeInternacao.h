#pragma once
// The page footer of the admission papers: the system's name, date and time
// of printing, page, the logged-in user and the form's identifier.
#include <QtCore/QString>

namespace report {
class Report;
}

namespace internacao {

void rodape(report::Report& relatorio, const QString& identificador);
// The same footer in the company's report colour (EMPRESAS.CORRELATORIO).
void rodapeColorido(report::Report& relatorio, const QString& identificador);

}  // namespace internacao
