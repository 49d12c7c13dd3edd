/*
 * Reads an address from a postal-code answer: it cuts out the text from the first brace to the
 * last, parses it as JSON and copies four keys, returning an empty result with achado false when a
 * step fails.
 */
#include "core/RespostaCep.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>
#include <QtCore/QVariant>

namespace core {

EnderecoCep LeRespostaCep(const QByteArray& corpo)
{
    // The object inside the callback's parentheses ("meu_callback({...});"),
    // or the whole answer when it comes bare.
    const qsizetype inicio = corpo.indexOf('{');
    const qsizetype fim = corpo.lastIndexOf('}');
    EnderecoCep e;
    if (inicio < 0 || fim < inicio) return e;
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo.mid(inicio, fim - inicio + 1), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) return e;
    const QJsonObject o = doc.object();
    // A number is turned into text through QVariant, because QJsonValue::toString() gives an empty
    // text for it; null, booleans and nested values read empty.
    const auto valor = [&o](const char* chave) {
        const QJsonValue v = o.value(QLatin1String(chave));
        return v.isString() ? v.toString() : v.isDouble() ? v.toVariant().toString() : QString();
    };
    e.achado = o.contains(QLatin1String("uf"));
    if (!e.achado) return e;
    e.uf = valor("uf");
    e.localidade = valor("localidade");
    e.bairro = valor("bairro");
    e.logradouro = valor("logradouro");
    return e;
}

}  // namespace core
