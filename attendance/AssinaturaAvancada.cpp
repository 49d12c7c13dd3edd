/*
 * Sends a record document to the signing service, has the professional sign it on the service's
 * page and then fetches the resulting hash. The steps depend on each other: the accepted
 * submission supplies both the page to show and the register used in the hash query. The time
 * limit and the page callback are kept for the whole process, so a change applies to later calls
 * too.
 */
#include "attendance/AssinaturaAvancada.h"

#include <QtCore/QVariant>
#include <utility>

#include "data/DadosEmpresa.h"
#include "integrations/AssinaturaCliente.h"
#include "integrations/BrowseAssinatura.h"
#include "data/Parametros.h"
#include "data/Dados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace assinatura {

namespace {

int assinaturaTempoLimite = 30000;

MostraPagina& assinaturaMostraPagina()
{
    // A local static is built on first use, so the callback can be set at any point of startup.
    static MostraPagina mostra;
    return mostra;
}

const QString& assinaturaFalha()
{
    static const QString texto = QStringLiteral(
        "Ocorreu alguma falha na assinatura avançada\rO CAMPO=token esta com conteúdo preenchido");
    return texto;
}


}  // namespace

void setTempoLimite(int ms) { assinaturaTempoLimite = ms; }

void setMostraPagina(MostraPagina mostra) { assinaturaMostraPagina() = std::move(mostra); }

QString LeTokenProntuario()
{
    try {
        TDados* d = Dados();
        if (!d || !DadosEmpresa()->Empresas) return QStringLiteral("Erro");
        if (!DadosEmpresa()->Empresas->active()) DadosEmpresa()->Empresas->open();
        db::Field* f = DadosEmpresa()->Empresas->findField(QStringLiteral("TOKENPRONTUARIO"));
        // A missing column or an empty table gives "Erro", whereas an existing but blank token
        // comes back as an empty string; the sender refuses both.
        if (!f || DadosEmpresa()->Empresas->isEmpty()) return QStringLiteral("Erro");
        return f->asString().trimmed();
    } catch (...) {
        os::logSwallowed("assinatura::LeTokenProntuario");
        return QStringLiteral("Erro");
    }
}

bool EnviaAssinaturaAvancada(const QByteArray& documento, const QString& token, bool semResposta, QString& hash)
{
    // Cleared first, so that each early return leaves the hash empty.
    hash.clear();
    const QString base = LeParametro(QStringLiteral("WEBSERVICEPD")).trimmed();
    if (token.isEmpty() || token == QLatin1String("Erro")) {
        ui::error(assinaturaFalha());
        return false;
    }
    const integracoes::EnvioAssinatura envio =
        integracoes::enviaDocumentoAssinatura(base, token, documento, assinaturaTempoLimite);
    // In this mode the result means only that the submission was accepted: no message, no signing
    // page and no hash.
    if (semResposta) return envio.aceito;
    if (!envio.aceito) {
        // A refusal shows the service's own message alone; other failures put the general text
        // before it.
        ui::error(envio.recusado ? envio.mensagem : assinaturaFalha() + QLatin1Char('\r') + envio.mensagem);
        return false;
    }
    // The professional signs in the service's page; the hash is asked for
    // only after he says he has.
    const bool assinou = assinaturaMostraPagina() ? assinaturaMostraPagina()(envio.pagina)
                                                  : integracoes::MostraPaginaAssinatura(nullptr, envio.pagina);
    if (!assinou) {
        ui::warning(QStringLiteral("Assinatura não concluída: o documento não foi marcado como assinado."));
        return false;
    }
    const integracoes::ConsultaAssinatura consulta =
        integracoes::consultaHashAssinatura(base, token, envio.registro, assinaturaTempoLimite);
    // The professional may have signed by now, but without the hash the call still reports
    // failure.
    if (!consulta.ok) {
        ui::error(assinaturaFalha() + QLatin1Char('\r') + consulta.mensagem);
        return false;
    }
    hash = consulta.hash;
    return true;
}

}  // namespace assinatura
