#pragma once
// The file of AIHs the public system's authorising software writes: plain
// text in the workstation's ANSI code page, one AIH per line, each field at
// fixed positions counted from 1. A line shorter than a field gives the part
// that exists, possibly nothing.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace autorizador {

// The lines of the file's bytes; CR LF or LF ends a line, and the empty
// text after the last end is no line.
QStringList linhas(const QByteArray& bytes);

struct Campo {
    const char* nome;   // the AIH column it goes to
    QString texto;      // as the line carries it (trimmed where the column wants)
    bool data = false;  // eight digits, year month day; blank sets nothing
};

struct Linha {
    QString paciente;     // the hospital's patient code (339, 15), trimmed
    QString numeroAih;    // (415, 13) trimmed; blank sets nothing
    QList<Campo> campos;  // the other columns in the file's order
};

Linha le(const QString& linha);

}  // namespace autorizador
