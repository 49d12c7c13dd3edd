/*
 * Prepares what a patient call needs and sends nothing itself: a message and a destination for the
 * TCP panel, or a complete HTTP request for the web panel. The functions share no state.
 */
#include "prescription/ChamadaPainel.h"

#include <QtCore/QList>
#include <QtCore/QPair>

#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"

namespace chamada {

QByteArray mensagemPainel(const QString& nome) { return os::RawPrinter::ansi(QStringLiteral("MD*51") + nome); }

Destino destinoPainel(const os::IniFile* usuario, const os::IniFile* config)
{
    // The file is chosen once, by its ip, and the port is then read from that same file. A user
    // file with an ip but no porta gives 2411, even when the other file names a port.
    const os::IniFile* ini = usuario && !usuario->readString(QStringLiteral("chamador"), QStringLiteral("ip")).trimmed().isEmpty() ? usuario : config;
    Destino d;
    d.ip = ini ? ini->readString(QStringLiteral("chamador"), QStringLiteral("ip")).trimmed() : QString();
    if (d.ip.isEmpty()) d.ip = QStringLiteral("127.0.0.1");
    const QString porta = ini ? ini->readString(QStringLiteral("chamador"), QStringLiteral("porta")).trimmed() : QString();
    bool ok = false;
    const uint p = (porta.isEmpty() ? QStringLiteral("2411") : porta).toUInt(&ok);
    // A blank port has already become 2411 here; "24a" fails the conversion and "70000" is out of
    // range, so both give 0.
    d.porta = ok && p > 0 && p <= 65535 ? static_cast<quint16>(p) : 0;
    return d;
}

net::HttpRequest pedidoPainelWeb(const QString& host, const QString& usuario, const QString& senha, const QString& nome, const QString& sala,
                                 const QString& cnpj, qint64 atendimento)
{
    net::HttpRequest r;
    r.method = "POST";
    QString base = host.trimmed();
    if (!base.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) && !base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        base = QStringLiteral("http://") + base;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    r.url = base + QStringLiteral("/integracaodesktop.asp");
    r.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")) << qMakePair(QByteArray("USUARIO"), usuario.toUtf8())
              << qMakePair(QByteArray("SENHA"), senha.toUtf8());
    r.body = net::Http::query({{QStringLiteral("NOMEPACIENTE"), nome},
                               {QStringLiteral("SALA"), sala},
                               {QStringLiteral("CNPJ"), cnpj},
                               {QStringLiteral("CODIGOCPS"), QString::number(atendimento)}})
                 .toUtf8();
    r.connectTimeoutMs = 5000;
    r.timeoutMs = 10000;
    return r;
}

}  // namespace chamada
