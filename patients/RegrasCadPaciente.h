#pragma once
// Checks of what the receptionist types in the patient form that need no
// database: the name rules, the phone number normalisation, the sex guessed
// from the first name.
#include <QtCore/QString>
#include <optional>

namespace pacregras {

// The refusal text of a name, or empty when the name passes. The first
// rule (a single word) always blocks; the caller decides about the others.
struct RecusaNome {
    QString texto;
    bool primeira = false;
};
std::optional<RecusaNome> recusaNome(const QString& nome);

// The phone as stored (the digits of an 11-position mask, blanks where
// nothing was typed): a leading trunk zero goes, an eight-digit number moves
// one position to the right behind the area code. Empty when the result is
// not 11 characters long ("Número do telefone deve ter 11 digitos").
std::optional<QString> normalizaFone(const QString& fone);

// "F" when the first name ends in A or I, else "M".
QString sexoDoNome(const QString& nome);

}  // namespace pacregras
