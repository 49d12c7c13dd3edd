/*
 * Turns the bytes of a web service answer into a flat table of element name to text, or into a
 * message for the user. The input passes the size checks, then a single streaming pass fills the
 * table, and the parser's error and a SOAP fault are judged after it. ok is set to true only once
 * all of these have passed.
 */
#include "tiss/RespostaWS.h"

#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

namespace tiss {

RespostaWS LeRespostaWS(const QByteArray& texto, qsizetype maximo)
{
    RespostaWS r;
    if (texto.trimmed().isEmpty()) {
        r.erro = QStringLiteral("O convênio não enviou resposta.");
        return r;
    }
    if (texto.size() > maximo) {
        r.erro = QStringLiteral("A resposta do convênio excede o tamanho aceito (%1 bytes).").arg(maximo);
        return r;
    }
    QXmlStreamReader x(texto);
    // Entity declarations are not expanded: an answer cannot grow itself.
    x.setEntityExpansionLimit(0);
    QStringList pilha;
    QString atual;
    bool falha = false;
    int profundidade = 0;
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::DTD) {
            r.erro = QStringLiteral("A resposta do convênio não é uma resposta TISS válida.");
            return r;
        }
        if (t == QXmlStreamReader::StartElement) {
            // 64 nested levels pass; the 65th open element ends the reading.
            if (++profundidade > 64) {
                r.erro = QStringLiteral("A resposta do convênio não é uma resposta TISS válida.");
                return r;
            }
            pilha << x.name().toString();
            if (x.name() == u"Fault") falha = true;
            // Text before a child is dropped, so <a>x<b>1</b>y</a> gives b = "1" and a = "y".
            atual.clear();
        } else if (t == QXmlStreamReader::Characters) {
            atual += x.text();
        } else if (t == QXmlStreamReader::EndElement) {
            --profundidade;
            const QString nome = pilha.isEmpty() ? QString() : pilha.takeLast();
            // The first element to close under a name wins; later repeats are ignored, whatever
            // their parent.
            if (!r.valores.contains(nome)) r.valores.insert(nome, atual.trimmed());
            atual.clear();
        }
    }
    if (x.hasError()) {
        // Values read before the XML broke are discarded, so no partial answer gets out.
        r.valores.clear();
        r.erro = QStringLiteral("A resposta do convênio não é um XML válido: %1").arg(x.errorString());
        return r;
    }
    if (falha) {
        // Taken before the table is cleared, which would lose it.
        const QString motivo = r.valor(QStringLiteral("faultstring"));
        r.valores.clear();
        r.erro = QStringLiteral("O convênio recusou a mensagem: %1").arg(motivo.isEmpty() ? QStringLiteral("(sem descrição)") : motivo);
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace tiss
