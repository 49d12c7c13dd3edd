#pragma once
// The texts a user must never read in a message: the dataset layer's, the
// server's and the toolkit's own, English words and raw column names. One
// list, read by every check that looks at what the program tells the user.
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tav::test {

// Texts of the dataset layer and of the server, as they come out of them.
const QStringList& textosInternos();

// Words of English a message of the program never holds (compared whole,
// in any case).
const QStringList& palavrasInglesas();

// Empty when the message reads as the program's own; otherwise what in it
// is internal: a text of the list, an English word, or a column of the
// database named raw — in capitals, and quoted or with the underscore or
// digits no word has (`colunas` are the column names).
QString textoInterno(const QString& mensagem, const QSet<QString>& colunas = {});

}  // namespace tav::test
