#pragma once
// The page footer of the admission papers: the system's name, date and time
// of printing, page, the logged-in user and the form's identifier.
#include <QtCore/QString>

namespace report {
class Report;
}

namespace internacao {

// `completo` false leaves out the system's name, date, time and user (page and identifier stay).
// `atendente`: the user as "Atendente: " and the nickname, else the name.
void rodape(report::Report& relatorio, const QString& identificador, bool completo = true, bool atendente = false);

// The same footer, its texts on the company's report colour (EMPRESAS.CORRELATORIO) when it has one.
void rodapeCorEmpresa(report::Report& relatorio, const QString& identificador);

}  // namespace internacao
