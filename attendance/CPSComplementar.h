#pragma once
// The complementary attendance in another insurer: part of an outpatient or
// emergency account (its first procedure item and the materials marked "B")
// moves into a new attendance of the typed insurer, which copies the
// header and records where it came from. Everything it writes is one unit
// of work: the lines are moved once, or nothing moves.
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace cpscomplementar {

// A procedure of the new insurer for a code its tables lack: code and
// service key, or nothing when the user gives up.
struct Procedimento {
    QString codigo;
    int codigoserv = 0;
};
using EscolheProcedimento = std::function<std::optional<Procedimento>(const QString& codigo)>;

// Creates the complementary attendance of `origem` in `convenio` and stands
// the shared attendance dataset on it; returns its key, 0 when nothing was
// created (an admission, an unknown insurer, a procedure left unmapped).
int Cria(int origem, int convenio, const EscolheProcedimento& escolhe);

}  // namespace cpscomplementar
