#pragma once
// The routines every TISS writer and the object model share: the CPF and
// CNPJ checks that choose how a provider is named, the date formats of the
// schemas, accent removal, zero padding, the message hash (of a whole
// message, or worked out as one is written) and the schema validation of a
// message file.
#include <string>

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "tiss/uType.h"

namespace tiss {

// Exactly 11 (14) digits, not all alike, both check digits right; nothing is
// trimmed, so dots, dashes and blanks make the number invalid.
bool validaCPF(const QString& texto);
bool validaCNPJ(const QString& texto);

// A date-time that is not after the zero date (30/12/1899 00:00, or an
// invalid value) is no date: the formats give the empty text for it.
bool dataVazia(const QDateTime& valor);
// "yyyy-MM-dd", "HH:mm:ss", "yyyy-MM-dd HH:mm:ss.z" (z: milliseconds without
// leading zeros); fixed formats whatever the workstation's settings.
QString formataData(const QDateTime& valor);
QString formataHora(const QDateTime& valor);
QString formataDataHora(const QDateTime& valor);

// Accented letters and the ordinal signs replaced by their plain letters
// (the 49 characters of the TISS table; a lower-case ñ stays); a blank text
// comes back unchanged.
QString tiraAcentos(const QString& texto);
// "0" in front up to n characters; a longer text is left alone.
QString zerosEsquerda(const QString& texto, int n);
// "~", four hexadecimal digits and the extension: a name, without folder,
// that no file of `pasta` (when given) holds yet. Creates nothing.
QString nomeArquivoTemporario(const QString& extensao, const QString& pasta = QString());

template <class T>
T escolheValor(bool condicao, const T& a, const T& b)
{
    return condicao ? a : b;
}
inline QString escolheValor(bool condicao, const QString& a, const QString& b)
{
    return condicao ? a : b;
}

// A value as a message carries it: every character the ISO-8859-1 message
// files can hold stays; the typographic ones a workstation types beyond it
// (dashes, curly quotes, the euro sign, the ellipsis...) become their plain
// stand-ins and anything else "?". Writing a value through it keeps the
// file's text and its hash the same text, whatever the file's encoding.
QString textoMensagem(const QString& valor);

// The text the message hash covers: the contents of all elements in order,
// without markup, line ends, indentation or the hash element's content;
// character references and the five named entities count as the characters
// they stand for.
QString textoHash(const QString& mensagem);
// MD5 of textoHash's result in ISO-8859-1, 32 lower-case hexadecimal digits.
QString calculaHash(const QString& mensagem);
// The same over a message held as its ISO-8859-1 bytes.
QString calculaHashLatin1(QByteArrayView mensagem);
// MD5 of the bytes, 32 lower-case hexadecimal digits.
QString md5Hex(const QByteArray& bytes);

// calculaHashLatin1 worked out as an ISO-8859-1 message's bytes are written,
// in pieces of any size: the pieces given in order hash as all of them would
// at once. A copy is the hash as it stands (a point to go back to).
class HashLatin1EmCurso {
public:
    HashLatin1EmCurso();
    ~HashLatin1EmCurso();
    HashLatin1EmCurso(const HashLatin1EmCurso& outro);
    HashLatin1EmCurso& operator=(const HashLatin1EmCurso& outro);

    void acrescenta(QByteArrayView bytes);
    // A line of one element whose bytes are known: `linha` is blanks, the
    // opening tag "<nome>" (or the closing one alone), then, for an element,
    // its value as it is (bytes [inicioValor, fimValor): no reference,
    // markup character, line break or NUL) and its closing tag, then line
    // breaks. `abreElemento`: the line opens an element and closes none. The
    // same as acrescenta(linha), without reading the line byte by byte when
    // nothing before it is left unfinished.
    void acrescentaLinha(QByteArrayView linha, qsizetype inicioValor, qsizetype fimValor, bool abreElemento);
    // Of everything given so far.
    QString resultado() const;

private:
    void processa(bool fim, qsizetype ate = -1);
    void apara();
    bool limpo() const;
    void entrega(QStringView texto);
    void descarregaMd5();

    struct Md5;
    Md5* m_md5;
    std::string m_buffer;       // the last bytes read (up to 4) and those not read yet
    qsizetype m_lidos = 0;      // how many of m_buffer are the ones read
    bool m_comeco = true;       // nothing but blanks given yet
    bool m_dentroTag = false;
    bool m_tagAbertura = false;
    qint64 m_entregues = 0;     // characters of the hash's text that can no longer change
    QString m_valor;            // those collected after them, which a tag may still trim
    std::string m_saida;        // delivered, not yet through the MD5
};

// Validates a message file against "tiss" + versao + ".xsd" of `pasta` (the
// name matched without regard to case; its sub-schemas beside it). "ok", or
// the labelled description of the first error; "Arquivo não localizado: "
// when the schema is missing. A failure of the validation itself (an
// unreadable schema) is also shown to the user. No network, no DTD.
QString validaXMLTISS(const QString& arquivo, const QString& pasta, const QString& versao,
                      const QString& nameSpace);
// The same against one schema file, with upper-case labels; shows nothing.
QString validaXMLSchema(const QString& arquivo, const QString& arquivoXsd);

// IBGE code of a state ("35" for SP, "98" for EX, a foreign address); any
// other text comes back trimmed, upper-cased and without accents.
QString codigoUFIBGE(const QString& uf);
// "", "true" or "false".
QString logicoTexto(Tst_logico valor);

}  // namespace tiss
