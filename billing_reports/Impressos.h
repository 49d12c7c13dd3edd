#pragma once
// The parts every account print and guide shares: the company header, the
// footer with time, date, page, user and form name, and the reading and
// formatting of the values they show.
#include <QtCore/QString>
#include <functional>

namespace db {
class Query;
}
namespace report {
class Band;
class Report;
}

namespace impresso {
// A column of the dataset's current row, trimmed; empty when closed, empty or null.
QString campo(db::Query* ds, const char* nome);
// A moment column as text in the given format.
QString data(db::Query* ds, const char* nome, const char* formato = "dd/MM/yy");
double numero(db::Query* ds, const char* nome);
// 1234.5 -> "1.234,50".
QString moeda(double valor);
// Stands the shared patient on the current attendance's (its name heads the prints).
void fixaPaciente();
// Company name, CNPJ, address, city, phone and e-mail of the current company
// (Dados()->Empresas) with the title beneath, as the page header.
report::Band& cabecalho(report::Report& r, const QString& titulo);
// Time, date, page, the logged-in user's name and the form's name.
// `usuario` names the user (default: "Usuário: " and the user's name).
report::Band& rodape(report::Report& r, const QString& nomeForm, std::function<QString()> usuario = {});
}  // namespace impresso
