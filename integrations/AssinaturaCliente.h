#pragma once
// Client of the advanced electronic signature service: the document goes as
// JSON to <base>/envio/store with the bearer token; the service answers with
// its signing page (holding the register number); after signing, the hash of
// the stored document is read from <base>/prontuario/consultRegister/<reg>.
// Answers are read as JSON, so members may come in any order or spacing.
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace integracoes {

struct EnvioAssinatura {
    bool aceito = false;   // the service stored the document
    QString mensagem;      // what to tell the user when not accepted
    bool recusado = false; // the service answered with one of its refusal codes
    QString pagina;        // the signing page to show
    QString registro;      // register number of the stored document
};

struct ConsultaAssinatura {
    bool ok = false;
    QString mensagem;      // when not ok
    QString hash;          // the document's hash, when the service has it
};

// Settings: the base address must be https (the token travels with it).
EnvioAssinatura enviaDocumentoAssinatura(const QString& base, const QString& token, const QByteArray& corpo,
                                         int tempoLimiteMs);
ConsultaAssinatura consultaHashAssinatura(const QString& base, const QString& token, const QString& registro,
                                          int tempoLimiteMs);

// The register number of a signing page address ("...?reg=000000000123").
QString registroDaPagina(const QString& pagina);

}  // namespace integracoes
