#include "core/RespostaCep.h"

#include <QtCore/QRegularExpression>

namespace core {

EnderecoCep LeRespostaCep(const QByteArray& corpo)
{
    const QString resposta = QString::fromUtf8(corpo);
    const auto valor = [&resposta](const char* chave) {
        const QRegularExpression re(QStringLiteral("\"%1\"\\s*:\\s*\"([^\"]*)\"").arg(QLatin1String(chave)));
        return re.match(resposta).captured(1);
    };
    EnderecoCep e;
    e.achado = resposta.contains(QLatin1String("\"uf\""));
    if (!e.achado) return e;
    e.uf = valor("uf");
    e.localidade = valor("localidade");
    e.bairro = valor("bairro");
    e.logradouro = valor("logradouro");
    return e;
}

}  // namespace core
