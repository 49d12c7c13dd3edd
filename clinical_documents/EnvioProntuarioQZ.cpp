/*
 * Sends one attendance's record as a PDF inside a JSON request. EnviaProntuario checks the address
 * and token, clears the recorded signing positions, has the caller's function lay out the record
 * while a shared flag is on, commits, exports the PDF and posts it. DocumentoEnvio reads the
 * positions back from ASSINATURAS, so it has to run after the layout. A failed check, export or
 * request is shown and returned, while an exception from the layout is passed on after a rollback.
 */
#include "clinical_documents/EnvioProntuarioQZ.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>

#include "data/Arquivos.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/Messages.h"

namespace prontuarioqz {

namespace {

// Milliseconds, so 30 seconds until setTempoLimite changes it for later uploads.
int envioQZTempoLimite = 30000;

const QString& envioQZFalha()
{
    static const QString texto = QStringLiteral("Atenção ocorreu um na consulta - Pravel");
    return texto;
}

// Shows the message and returns the same text, so a failing step can end in a single return and
// erro matches what was on screen.
Envio envioQZErro(const QString& detalhe = QString())
{
    const QString texto = detalhe.isEmpty() ? envioQZFalha() : envioQZFalha() + QLatin1Char('\n') + detalhe;
    ui::error(texto);
    return {false, texto};
}

QString envioQZMomento(const db::Field* f)
{
    if (!f || f->isNull()) return {};
    return QLocale().toString(f->asDateTime(), QLocale::ShortFormat);
}

// The service answers a JSON object and tells a rejection inside a 2xx
// answer by a false "success" or an "error"/"errors" member. Any other body
// (a proxy's or portal's page, nothing at all) is no proof the record
// arrived, so it is not taken for an acceptance.
QString envioQZRecusa(const QByteArray& corpo)
{
    const QJsonDocument doc = QJsonDocument::fromJson(corpo);
    if (!doc.isObject()) return QStringLiteral("Resposta inesperada do serviço.");
    const QJsonObject o = doc.object();
    // Only a boolean false in "success" counts, since any other type falls back to true. An
    // "error" that is null or false is no rejection.
    const bool recusa = (o.contains(QLatin1String("success")) && !o.value(QLatin1String("success")).toBool(true)) ||
                        (o.contains(QLatin1String("error")) && !o.value(QLatin1String("error")).isNull() &&
                         o.value(QLatin1String("error")) != QJsonValue(false)) ||
                        (o.contains(QLatin1String("errors")) && !o.value(QLatin1String("errors")).isNull());
    if (!recusa) return {};
    // The first text that is not blank wins: a "message" of " CPF inválido " is returned as CPF
    // inválido. An "error" that is an object is passed over, which leaves the general sentence.
    for (const char* chave : {"message", "mensagem", "error"}) {
        const QJsonValue v = o.value(QLatin1String(chave));
        if (v.isString() && !v.toString().trimmed().isEmpty()) return v.toString().trimmed();
    }
    return QStringLiteral("O serviço recusou o prontuário.");
}

}  // namespace

void setTempoLimite(int ms) { envioQZTempoLimite = ms; }

QByteArray DocumentoEnvio(int codigocps, const QByteArray& pdf)
{
    const QString n = QString::number(codigocps);
    QJsonObject o;
    o.insert(QStringLiteral("filename"), QStringLiteral("prontuario") + n + QStringLiteral(".pdf"));
    {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT FIRST 1 CNPJ FROM EMPRESAS"));
        q.open();
        o.insert(QStringLiteral("cnpj"), q.isEmpty() ? QString() : q.field(0)->asString().trimmed());
    }
    o.insert(QStringLiteral("status"), QStringLiteral("0"));
    o.insert(QStringLiteral("medicalrelease"), QStringLiteral("0"));
    o.insert(QStringLiteral("type"), QStringLiteral("prontuario"));
    {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT A_DATAFAT, DATASAIDA FROM CPS1 WHERE CODIGOCPS=:CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), codigocps);
        q.open();
        o.insert(QStringLiteral("data_admissao"), q.isEmpty() ? QString() : envioQZMomento(q.field(0)));
        o.insert(QStringLiteral("data_alta"), q.isEmpty() ? QString() : envioQZMomento(q.field(1)));
    }
    o.insert(QStringLiteral("descricao"), QStringLiteral("PRONTUARIO ELETRONICO"));
    o.insert(QStringLiteral("medicalrecord"), n);
    QJsonArray partes;
    {
        db::Query q;
        NaPrincipal(q);
        // Positions go out in page order, with ID settling ties within a page. When none are
        // recorded, "parts" is an empty array.
        q.setSql(QStringLiteral("SELECT CPF, PAGINA FROM ASSINATURAS WHERE PRONTUARIO=:CODIGO ORDER BY PAGINA, ID"));
        q.setParam(QStringLiteral("CODIGO"), codigocps);
        q.open();
        for (; !q.eof(); q.next())
            partes.append(QJsonObject{{QStringLiteral("cpf"), q.field(0)->asString().trimmed()},
                                      {QStringLiteral("page"), q.field(1)->asInteger()}});
    }
    o.insert(QStringLiteral("parts"), partes);
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing. It makes the PDF a third
    // larger, 3 MB becoming 4 MB.
    o.insert(QStringLiteral("data"), QString::fromLatin1(pdf.toBase64()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Envio EnviaProntuario(int codigocps, const Compositor& compor)
{
    TDados& d = *Dados();
    // Address and token are read and checked before the delete below, so an incomplete setup
    // leaves the recorded positions untouched.
    const QString endereco = LeParametro(QStringLiteral("WEBSERVICEPD")).trimmed();
    QString token;
    {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT FIRST 1 TOKENPRONTUARIO FROM EMPRESAS"));
        q.open();
        if (!q.isEmpty()) token = q.field(0)->asString().trimmed();
    }
    // The token is a secret: it only travels over an encrypted connection.
    if (endereco.isEmpty() || !endereco.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return envioQZErro(QStringLiteral("O endereço do serviço (WEBSERVICEPD) deve ser https."));
    if (token.isEmpty()) return envioQZErro(QStringLiteral("O token do prontuário da empresa não está preenchido."));

    // The positions sent must be those of this PDF: what earlier prints
    // recorded for the record is replaced by what this layout records.
    {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("DELETE FROM ASSINATURAS WHERE PRONTUARIO=:CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), codigocps);
        q.execSQL();
    }
    report::Document doc;
    try {
        // The destructor turns the flag off after a normal end and after an exception alike, so it
        // cannot stay on. On an exception this happens before the catch block starts.
        struct Sinal {
            bool& flag;
            ~Sinal() { flag = false; }
        } sinal{d.ProntuarioDigitalQZ};
        d.ProntuarioDigitalQZ = true;
        doc = compor();
    } catch (...) {
        // Takes back the delete together with whatever the failed layout recorded, so the earlier
        // positions remain.
        SGBD()->TransFatura->rollbackRetaining();
        throw;
    }
    // Closes the change before the slow steps: an export or request that fails after this point
    // does not bring the earlier positions back.
    SGBD()->TransFatura->commitRetaining();

    // The folder and the PDF in it are removed when this goes out of scope, whichever return is
    // taken.
    QTemporaryDir pasta;
    if (!pasta.isValid()) return envioQZErro(QStringLiteral("Não foi possível criar a pasta temporária do envio."));
    const QString arquivo = pasta.filePath(QStringLiteral("prontuario_") + QString::number(codigocps) + QStringLiteral(".pdf"));
    QString erro;
    if (!report::exportPdf(doc, arquivo, &erro)) return envioQZErro(erro);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return envioQZErro(f.errorString());
    const QByteArray pdf = f.readAll();
    f.close();

    net::HttpRequest r;
    r.method = "POST";
    r.url = endereco;
    r.body = DocumentoEnvio(codigocps, pdf);
    r.headers = {{"Accept", "application/json"},
                 {"Content-Type", "application/json; charset=utf-8"},
                 {"Authorization", "Bearer " + token.toUtf8()}};
    r.timeoutMs = envioQZTempoLimite;
    const net::HttpResponse resp = net::Http::perform(r);
    // A status such as 500 is named in the message; with 0 there is no status to name and only the
    // general sentence is shown.
    if (!resp.ok()) return envioQZErro(resp.httpStatus ? QStringLiteral("Resposta do serviço: %1").arg(resp.httpStatus) : QString());
    const QString recusa = envioQZRecusa(resp.body);
    if (!recusa.isEmpty()) return envioQZErro(recusa);
    return {true, {}};
}

}  // namespace prontuarioqz
