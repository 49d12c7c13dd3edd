#include "attendance/AssinaturaAvancada.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Dados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Http.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace assinatura {

namespace {

int assinaturaTempoLimite = 30000;

const QString& assinaturaFalha()
{
    static const QString texto = QStringLiteral(
        "Ocorreu alguma falha na assinatura avançada\rO CAMPO=token esta com conteúdo preenchido");
    return texto;
}

// The text after `chave` in the answer, at most `tamanho` characters.
QString assinaturaTrecho(const QByteArray& resposta, const QByteArray& chave, int tamanho)
{
    const qsizetype i = resposta.indexOf(chave);
    if (i < 0) return {};
    return QString::fromUtf8(resposta.mid(i + chave.size(), tamanho));
}

}  // namespace

void setTempoLimite(int ms) { assinaturaTempoLimite = ms; }

QString LeTokenProntuario()
{
    try {
        TDados* d = Dados();
        if (!d || !DadosEmpresa()->Empresas) return QStringLiteral("Erro");
        if (!DadosEmpresa()->Empresas->active()) DadosEmpresa()->Empresas->open();
        db::Field* f = DadosEmpresa()->Empresas->findField(QStringLiteral("TOKENPRONTUARIO"));
        if (!f || DadosEmpresa()->Empresas->isEmpty()) return QStringLiteral("Erro");
        return f->asString().trimmed();
    } catch (...) {
        os::logSwallowed("assinatura::LeTokenProntuario");
        return QStringLiteral("Erro");
    }
}

bool EnviaAssinaturaAvancada(const QByteArray& documento, const QString& token, bool semResposta, QString& hash)
{
    hash.clear();
    const QString base = LeParametro(QStringLiteral("WEBSERVICEPD")).trimmed();
    // The token is a secret: it only travels over an encrypted connection.
    if (base.isEmpty() || !base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) || token.isEmpty() ||
        token == QLatin1String("Erro")) {
        ui::error(assinaturaFalha());
        return false;
    }
    const net::HttpHeaders cabecalhos{{"Authorization", "Bearer " + token.toUtf8()},
                                      {"Content-Type", "application/json; charset=utf-8"}};
    const net::HttpResponse envio =
        net::Http::post(base + QStringLiteral("/envio/store"), documento, cabecalhos, assinaturaTempoLimite);
    if (envio.status == net::Status::Unreachable || envio.status == net::Status::NoAnswer ||
        envio.status == net::Status::Malformed) {
        ui::error(assinaturaFalha());
        return false;
    }
    if (semResposta) return envio.ok();
    const QString codigo = assinaturaTrecho(envio.body, "\"code\":", 5).remove(QLatin1Char('"')).left(3);
    if (codigo == QLatin1String("202")) {
        ui::error(QStringLiteral("FALHA! Prontuário já foi assinado anteriormente"));
        return false;
    }
    if (codigo == QLatin1String("500")) {
        ui::error(QStringLiteral("Erro interno no WebService"));
        return false;
    }
    if (codigo == QLatin1String("404")) {
        ui::error(QStringLiteral("end point não encontrado"));
        return false;
    }
    if (codigo == QLatin1String("400")) {
        ui::error(QStringLiteral("Profissional não cadastrado para liberação de assinatura avançada"));
        return false;
    }
    // An error status without one of the codes above is no acceptance.
    if (!envio.ok()) {
        ui::error(assinaturaFalha());
        return false;
    }
    const QString registro = assinaturaTrecho(envio.body, "reg=", 12);
    if (!registro.isEmpty()) {
        const net::HttpResponse consulta =
            net::Http::get(base + QStringLiteral("/prontuario/consultRegister/") + QString::fromUtf8(QUrl::toPercentEncoding(registro)),
                           {{"Authorization", "Bearer " + token.toUtf8()}}, assinaturaTempoLimite);
        if (consulta.ok()) {
            const QJsonObject o = QJsonDocument::fromJson(consulta.body).object();
            hash = o.value(QStringLiteral("hash")).toString().left(64);
        }
    }
    return true;
}

}  // namespace assinatura
