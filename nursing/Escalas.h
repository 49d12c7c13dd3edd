#pragma once
// How the inpatient record opens the scale windows: one call per button,
// with the attendance and the current nursing evaluation row.
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace escalas {

// The class names of the scale windows this directory has ("TBRADEN",
// "TNIX", "TMORSE", "THUMPYDUMPY", "TTEVClinico", "TTEVCirurgico").
QStringList janelasEscala();

// Shows a scale window modally for the attendance, made once per owner
// and kept. Without an attendance: "Paciente não informado."; without a
// nursing evaluation row when `exigeAvaliacao`: the evaluation warning.
// False when nothing was shown (a class it does not know, a refusal).
bool AbreEscala(QWidget* dono, const QString& classe, int codigoCps, int avaliacaoEnf, bool exigeAvaliacao = true);

}  // namespace escalas
