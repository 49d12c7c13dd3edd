#pragma once
// The trend-table file a bedside monitor exports: line 1 the monitor's
// identification, line 3 (from its 7th character, 20 characters) the date,
// line 5 (from its 11th character, 20 characters) the attendance, line 7 the
// column headings separated by tabs (the first is the time; the others are
// the short names, RESUMO, of the types of value), then one line per moment:
// the time of day and the values, "---" where nothing was measured.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace monitor {

// The columns of a line: a tab ends a column; blanks and tabs are never part
// of a column's text. The text after the last tab is the last column (none
// when it is blank).
QStringList colunas(const QString& linha);

// The lines of a file's bytes: UTF-8 or UTF-16 when the file begins with
// the mark of one, else the workstation's ANSI code page (Windows-1252);
// CR LF, LF or CR end a line.
QStringList linhas(const QByteArray& bytes);

struct Arquivo {
    QString identificacao;   // line 1
    QString data;            // line 3, characters 7 to 26, trimmed
    QString atendimento;     // line 5, characters 11 to 30, trimmed
    QStringList titulos;     // line 7's columns
    QList<QStringList> medidas;   // the columns of lines 8 onwards
};
// A monitor file has at least 7 lines; anything shorter is none.
std::optional<Arquivo> le(const QStringList& linhas);

// One measured value: the heading of its column, its moment and its value.
struct Valor {
    QString resumo;
    QDateTime dataHora;
    double valor = 0;
};

// The values of a file, read in the workstation's date, time and number
// formats (`local`). A line of fewer than two columns and a "---" add
// nothing. Every value of the file is read before any is stored: a date,
// time or number that does not read, an empty value and a value under no
// heading give the reason (with the line's number) in `erro` and no values.
QList<Valor> valores(const Arquivo& a, const QLocale& local, QString* erro);

// The attendance of a file as a number; nullopt when it does not read as one.
std::optional<double> numeroAtendimento(const Arquivo& a);

}  // namespace monitor
