#pragma once
// Variables of a document template: gaps written in the template's body as
// "<%" name "%>", filled in when a document is made from the template.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace modelo {

// One occurrence of a variable: its name and where the whole variable,
// marks included, stands in the body.
struct Variavel {
    QString nome;
    qsizetype inicio = 0;
    qsizetype tamanho = 0;
};

// The occurrences, in the order of the text: each "<%" is paired with the
// first "%>" after it and the search goes on after that "%>". An opening
// mark with no closing one after it is text, not a variable.
QList<Variavel> procuraVariaveis(const QString& corpo);

// The body with each occurrence replaced by its value (values[i] for
// variaveis[i]); an empty value keeps its variable as written. When the body
// is rich text (RTF) the values are put in as text: backslashes, braces,
// line breaks and characters beyond ASCII are written as RTF escapes, so a
// value can never change the document's formatting or structure.
QString preencheVariaveis(const QString& corpo, const QList<Variavel>& variaveis, const QStringList& valores);

// A plain text as RTF text (the escapes above).
QString textoParaRtf(const QString& texto);

}  // namespace modelo
