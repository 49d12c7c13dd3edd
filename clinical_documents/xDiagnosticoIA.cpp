/*
 * Sends questions to a chat-completion service and keeps the conversation of the dialog. A
 * question typed by the user and the fixed test question take the same path: read the parameters,
 * check them, build the JSON body, post it. The parameters are read again for each request, so a
 * change in them counts from the next question on. Only the dialog has a history: m_mensagens goes
 * out whole with each question, and m_textoConversado marks how much of the answer area is already
 * in it.
 */
#include "clinical_documents/xDiagnosticoIA.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>
#include <QtCore/QUrl>
#include <QtGui/QFont>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <atomic>

#include "data/Parametros.h"
#include "platform/net/Http.h"
#include "platform/ui/Messages.h"

namespace {

// Milliseconds, so two minutes by default. One value serves the whole process, and being atomic it
// may be set from another thread; a request already built keeps the limit it was given.
std::atomic<int> diagnosticoIATempoLimite{120000};

// The request goes with the key: only over an encrypted connection.
bool diagnosticoIAEnderecoSeguro(const QString& endereco)
{
    const QUrl url(endereco);
    // The host is tested as well, because an address made of the scheme alone would pass the other
    // checks.
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

QByteArray diagnosticoIAPedido(const QString& modelo, const QList<diagnosticoia::MensagemIA>& mensagens)
{
    // List order is conversation order, oldest first. The service knows of earlier turns only what
    // the request carries, so the list must hold them all.
    QJsonArray lista;
    for (const diagnosticoia::MensagemIA& m : mensagens)
        lista.append(QJsonObject{{QStringLiteral("role"), m.role}, {QStringLiteral("content"), m.content}});
    // A low temperature makes the answers vary less from one call to the next, and max_tokens
    // limits the length of the answer, not of the question.
    const QJsonObject pedido{{QStringLiteral("model"), modelo},
                             {QStringLiteral("temperature"), 0.2},
                             {QStringLiteral("max_tokens"), 2048},
                             {QStringLiteral("messages"), lista}};
    return QJsonDocument(pedido).toJson(QJsonDocument::Compact);
}

// Tells the user what is missing; true when a request may go.
bool diagnosticoIAPronto(const diagnosticoia::ConfiguracaoIA& cfg)
{
    // Completeness comes before the address check, so an empty address is reported as missing
    // configuration and not as a wrong scheme.
    if (!cfg.completa()) {
        ui::warning(QStringLiteral("O serviço de IA não está configurado.\rPreencha os parâmetros \"%1\", \"%2\" e \"%3\".")
                        .arg(QLatin1String(diagnosticoia::ParametroEndereco), QLatin1String(diagnosticoia::ParametroModelo),
                             QLatin1String(diagnosticoia::ParametroChave)));
        return false;
    }
    if (!diagnosticoIAEnderecoSeguro(cfg.endereco)) {
        ui::warning(QStringLiteral("O endereço do serviço de IA (parâmetro \"%1\") precisa começar com https://.\r"
                                   "A pergunta leva a chave do serviço e só é enviada por conexão segura.")
                        .arg(QLatin1String(diagnosticoia::ParametroEndereco)));
        return false;
    }
    return true;
}

// One post of a request; a failure is shown and gives false.
bool diagnosticoIAEnvia(const diagnosticoia::ConfiguracaoIA& cfg, const QByteArray& corpo, net::HttpResponse* resp)
{
    net::HttpRequest req;
    req.method = "POST";
    req.url = cfg.endereco;
    req.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + cfg.chave.toUtf8()}};
    req.body = corpo;
    req.timeoutMs = diagnosticoIATempoLimite;
    *resp = net::Http::perform(req);
    if (resp->ok()) return true;
    // A status of 0 is taken to mean that no HTTP answer came at all; another value is shown to
    // the user as the service's code. The message carries neither the key nor the body of the
    // answer.
    const QString motivo = resp->httpStatus != 0 ? QStringLiteral("o serviço respondeu com o código %1").arg(resp->httpStatus)
                                                 : QStringLiteral("não foi possível falar com o serviço");
    ui::error(QStringLiteral("Falha ao consultar o serviço de IA: %1.").arg(motivo));
    return false;
}

}  // namespace

namespace diagnosticoia {

ConfiguracaoIA LeConfiguracaoIA()
{
    ConfiguracaoIA c;
    // Trimming makes a parameter of blanks count as empty in completa(), and keeps a stray space
    // at the end of the key out of the Authorization header.
    c.endereco = LeParametro(QLatin1String(ParametroEndereco)).trimmed();
    c.modelo = LeParametro(QLatin1String(ParametroModelo)).trimmed();
    c.chave = LeParametro(QLatin1String(ParametroChave)).trimmed();
    return c;
}

void setTempoLimite(int ms) { diagnosticoIATempoLimite = ms; }

// The message list is built on the spot with a single entry, so the test neither uses nor changes
// the conversation of a dialog. The body comes back as the service sent it, still JSON. resposta
// may be null, and it is left untouched on failure.
bool PedidoTeste(QString* resposta)
{
    const ConfiguracaoIA cfg = LeConfiguracaoIA();
    if (!diagnosticoIAPronto(cfg)) return false;
    net::HttpResponse resp;
    if (!diagnosticoIAEnvia(cfg, diagnosticoIAPedido(cfg.modelo, {{QStringLiteral("user"), QString::fromUtf8(PerguntaTeste)}}), &resp))
        return false;
    if (resposta) *resposta = QString::fromUtf8(resp.body);
    return true;
}

}  // namespace diagnosticoia

TDiagnosticoIA::TDiagnosticoIA(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DiagnosticoIA"));
    setWindowTitle(QStringLiteral("DiagnosticoIA"));
    auto* layout = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Interação"), this));
    Pergunta = new QLineEdit(this);
    Pergunta->setObjectName(QStringLiteral("Pergunta"));
    Pergunta->setPlaceholderText(QStringLiteral("Qual a capital do Brasil"));
    linha->addWidget(Pergunta, 1);
    btnEnviar = new QPushButton(QStringLiteral("Enviar"), this);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    linha->addWidget(btnEnviar);
    layout->addLayout(linha);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::Monospace);
    Memo1->setFont(fonte);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    layout->addWidget(btnFechar);
    resize(640, 480);
    // The result is dropped here because EnviarClick has already shown the user what went wrong;
    // it serves callers that run the method from code.
    connect(btnEnviar, &QPushButton::clicked, this, [this] { EnviarClick(); });
    // Closing hides: a later question goes on with the same conversation.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::hide);
}

bool TDiagnosticoIA::EnviarClick()
{
    const diagnosticoia::ConfiguracaoIA cfg = diagnosticoia::LeConfiguracaoIA();
    // The check stands before the append, so a question that cannot be sent for lack of
    // configuration does not enter the conversation.
    if (!diagnosticoIAPronto(cfg)) return false;
    // The question must be in the list before the body is built, since the body is made from the
    // list alone.
    m_mensagens.append({QStringLiteral("user"), Pergunta->text()});
    net::HttpResponse resp;
    if (!diagnosticoIAEnvia(cfg, diagnosticoIAPedido(cfg.modelo, m_mensagens), &resp)) return false;
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(resp.body, &erro);
    // Reading before the error check does no harm: a document that failed to parse gives an empty
    // object, and a key that is absent gives a value that is not an array, which the next test
    // rejects.
    const QJsonValue choices = doc.object().value(QStringLiteral("choices"));
    if (erro.error != QJsonParseError::NoError || !doc.isObject() || !choices.isArray()) {
        ui::error(QStringLiteral("Falha ao consultar o serviço de IA: a resposta do serviço não pôde ser lida."));
        return false;
    }
    const QJsonArray lista = choices.toArray();
    // An answer without choices still counts as answered. The area and its mark are cleared
    // together, so that the next answer is measured from an empty area.
    if (lista.isEmpty()) {
        Memo1->clear();
        m_textoConversado.clear();
        return true;
    }
    // Only the first choice is used. A missing member on the way down gives an empty object or
    // string, not an error.
    const QString conteudo = lista.at(0).toObject().value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toString();
    Memo1->appendPlainText(conteudo);
    const QString texto = Memo1->toPlainText();
    // What a caller wrote since the last answer goes along with the new
    // answer; a caller that emptied the area starts the count anew.
    const QString novo = texto.startsWith(m_textoConversado) ? texto.mid(m_textoConversado.size()) : texto;
    // appendPlainText starts a new line when the area already has text, and that line break is not
    // part of the message. With "A" already counted and "B" as answer, the area is "A\nB", novo is
    // "\nB" and the message is "B". If another window wrote "X" in between, the message is "X\nB".
    m_mensagens.append({QStringLiteral("assistant"), novo.startsWith(QLatin1Char('\n')) ? novo.mid(1) : novo});
    // Moving the mark to the end of the whole area is what keeps this answer out of the next
    // "assistant" message.
    m_textoConversado = texto;
    return true;
}
