#pragma once
// What the paper forms filled by hand share: the footer (maker's credit
// line, date, time, attendant, page, layout name) and the blank sections,
// a heading in a box over labelled lines.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace report {
class Band;
class Report;
}

namespace formulariopapel {

// The logged-in user's nickname, else the name.
QString atendente();
void rodape(report::Report& r, const QString& nomeLayout, bool comAtendente = true);
// Adds the section at `y` and moves `y` below it.
void secao(report::Band& b, double& y, double largura, const QString& titulo, const QStringList& linhas);

}  // namespace formulariopapel
