#pragma once
// The patient call of the schedule: the message the TCP call panel takes
// (panel 51) with where that panel is, and the form the web call panel takes.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "platform/net/Http.h"

namespace os {
class IniFile;
}

namespace chamada {

// "MD*51" followed by the patient's name, in the Windows ANSI code page.
QByteArray mensagemPainel(const QString& nome);

struct Destino {
    QString ip;
    quint16 porta = 0;   // 0: the setting is not a port
};
// The panel of section `chamador` of user.ini when its `ip` is set, else of
// config.ini; address 127.0.0.1 and port 2411 when absent.
Destino destinoPainel(const os::IniFile* usuario, const os::IniFile* config);

// The form POST of the web call panel `host` (a host, or an address with
// its scheme) at "/integracaodesktop.asp": the fields NOMEPACIENTE, SALA,
// CNPJ and CODIGOCPS in that order, and the panel's login from the settings
// in the headers USUARIO and SENHA.
net::HttpRequest pedidoPainelWeb(const QString& host, const QString& usuario, const QString& senha, const QString& nome, const QString& sala,
                                 const QString& cnpj, qint64 atendimento);

}  // namespace chamada
