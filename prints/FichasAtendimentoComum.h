#pragma once
// What the attendance sheets and the other single-page prints of an
// attendance share: the attendance's patient and insurer made current, the
// company header of the shared Empresas row, the attendant's name and the
// common page footer.
#include <QtCore/QString>

namespace report {
class Band;
class Report;
}

namespace fichasatend {

// Paciente on the attendance's patient, Convenio (opened when closed) on its insurer.
void posiciona();
// The logged-in user's nickname, or his name when the nickname is blank.
QString atendente();
// The logged-in user's name.
QString nomeUsuario();
// Height of the company block at the top of the page header.
constexpr double kAlturaEmpresa = 22.0;
// A page header of that height with the header company's logo, name,
// address and city; its telephone, e-mail and CNPJ only when filled, or
// always (their captions even when empty) with `sempre`.
report::Band& cabecalho(report::Report& r, double altura, bool sempre = false);
// The print date (in `formatoData`, "'Data: 'dd/MM/yyyy" by default),
// "Horário: ", the page, the attendant (empty: none), the credit line and
// the form's name in small print, on the company's report colour.
void rodape(report::Report& r, const QString& nomeForm, const QString& atendente, const QString& formatoData = QString());
// "Março" for 3.
QString nomeMes(int mes);

}  // namespace fichasatend
