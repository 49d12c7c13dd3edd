#pragma once
// The phonetic key of a patient's name, stored in PACIENTE.NOMEFONETICO at
// every save and matched by the phonetic patient search: both sides must
// compute it the same way, so it lives in one place.
#include <QtCore/QString>

// Phonetic key: letters of like sound folded together, connectors and
// blanks dropped, lower case. A text of two characters or fewer is its own key.
QString Fonetiza(const QString& texto);

// A name literal of the searches: the apostrophe becomes a blank and the
// Latin-1 accented letters their plain letters (other characters stay).
QString SemAcentoPac(const QString& texto);
