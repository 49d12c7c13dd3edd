/*
 * Checks that cloud signing is configured and builds the address of the signing page for one
 * document. The address joins the https base, the file name and the user's own parameters, leaving
 * out those whose name begins with SafeID_clientSecret in either letter case.
 */
#include "clinical_documents/AssinaturaNuvem.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include "data/Arquivos.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "platform/ui/Messages.h"

bool AssinaturaNuvemConfigurada()
{
    if (!LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) return true;
    ui::information(QStringLiteral("A assinatura avançada não está configurada nesta instalação (parâmetro SafeID_client_id)."));
    return false;
}

QString EnderecoAssinador()
{
    const QString base = LeParametro(QStringLiteral("safeid_enderecoassinador")).trimmed();
    // The signing page receives the client's identity: only over an encrypted connection.
    if (base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) return base;
    ui::error(QStringLiteral("O endereço do assinador (safeid_enderecoassinador) deve usar conexão segura (https)."));
    return QString();
}

void AbrePaginaAssinatura(const QString& nome)
{
    const QString base = EnderecoAssinador();
    if (base.isEmpty()) return;
    // Encoding keeps the name a single parameter: "laudo 1&2.pdf" becomes "laudo%201%262.pdf",
    // whose & no longer starts a new one.
    QString texto = base + QStringLiteral("/qrcode.php?tipofolha=retrato&nomearquivo=") + QString::fromLatin1(QUrl::toPercentEncoding(nome));
    // The user's part of the address (client id and user, already encoded).
    for (const QString& item : Dados()->urlAssinaturaEletronica.split(u'&', Qt::SkipEmptyParts))
        if (!item.section(u'=', 0, 0).trimmed().startsWith(QLatin1String("SafeID_clientSecret"), Qt::CaseInsensitive))
            texto += u'&' + item;
    // The text is already percent-encoded, so it is parsed as such; a %26 in the name stays
    // encoded.
    const QUrl endereco = QUrl::fromEncoded(texto.toUtf8(), QUrl::TolerantMode);
    if (!AbreEndereco(endereco)) ui::warning(QStringLiteral("Não foi possível abrir a página de assinatura:\r") + endereco.toString());
}
