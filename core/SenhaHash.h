#pragma once
// Users' passwords are never kept or compared as typed. USUARIOS.SENHA holds
// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>": PBKDF2 with
// HMAC-SHA256 over the UTF-8 bytes of the password and a random 16-byte salt.
#include <QtCore/QString>

inline constexpr int IteracoesSenhaPadrao = 120000;

// A new salted hash of the password (a new salt at every call).
QString geraHashSenha(const QString& senha);
// The same with another work factor; tests use a low one to stay quick.
QString geraHashSenha(const QString& senha, int iteracoes);

// Whether the typed password is the one the stored hash was made of; the
// match is exact (case counts). An empty stored value is matched only by an
// empty password; a stored value that is not a hash of this form matches
// nothing. The keys are compared in constant time.
bool confereSenha(const QString& digitada, const QString& guardada);

// Whether the text has the form geraHashSenha gives.
bool ehHashSenha(const QString& guardada);

// A random password of `tamanho` letters and digits (no look-alike characters).
QString geraSenhaAleatoria(int tamanho = 12);

// A password of `tamanho` characters, each drawn independently from the
// classes chosen, in this order: upper case without I, lower case without l,
// digits without 1, and the symbols @#$%&*<>?. The operating system's
// generator draws them. Throws std::invalid_argument "Nenhum tipo de
// caractere foi selecionado para a senha" when no class is chosen.
QString GeraSenha(int tamanho, bool maiusculas, bool minusculas, bool digitos, bool simbolos);

// The rules every password a user sets must follow (the users registry and
// the user's own change alike): the message of the first rule the new
// password breaks (a digit, something else than digits, 8 characters, not
// the stored one), or an empty text when it passes.
QString RecusaSenha(const QString& nova, const QString& guardada);
