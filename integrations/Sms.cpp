/*
 * Sends short messages to mobile phones from two dialogs, with the text building, checks and HTTP
 * call kept in free functions of namespace sms that touch no window. TSMS sends what the user
 * types: with a WhatsApp token configured it hands the text to Dados()->SendToWhatsapp, otherwise
 * it validates the input, composes the text and calls an SMS gateway with a GET request.
 * TFromWebService2 builds a yes/no poll from the current record of the schedule's Marcacao dataset
 * and sends it by WhatsApp. Both dialogs take the company's details from the first EMPRESAS row.
 */
#include "integrations/Sms.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAgenda.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace sms {

// Returns the first refusal found, or nullopt when the message may go. The flag in Recusa chooses
// the box the window shows: false for a warning about a block or an empty field, true for an error
// about a wrong number.
std::optional<Recusa> valida(bool usuarioBloqueado, const QString& remetente, const QString& digitos, const QString& mensagem)
{
    if (usuarioBloqueado)
        return Recusa{QStringLiteral("Atenção Usuário não pode utilizar o Sistema de SMS\nControle de Acesso do cadastro do usuário o limita"), false};
    if (remetente.trimmed().isEmpty()) return Recusa{QStringLiteral("Atenção favor preencher o nome do emitente"), false};
    const QString numero = digitos.trimmed();
    if (numero.isEmpty()) return Recusa{QStringLiteral("Atenção favor preencher o número de telefone"), false};
    if (mensagem.trimmed().isEmpty()) return Recusa{QStringLiteral("Atenção favor preencher a mensagem a ser enviada"), false};
    // left(11) makes this a minimum, not an exact length: 10 digits are refused, 12 pass, and the
    // window sends only the first 11. It also guarantees that the third digit read next exists.
    if (numero.left(11).size() != 11) return Recusa{QStringLiteral("Quantidade de Digitos devem ser de 11 para telefones celulares"), true};
    // The third digit is the first one after the two-digit area code. 11987654321 has a 9 there
    // and passes; 11387654321 has a 3 and is refused.
    if (numero.at(2) < QLatin1Char('8')) return Recusa{QStringLiteral("Atenção não é número de Celular"), true};
    return std::nullopt;
}

// The user's mobile only selects the wording and is not itself printed. The company's phone is cut
// by position: two digits, one skipped character, then two groups of four. "11 34567890" gives
// "(11) 3456-7890"; a phone stored in another layout shifts the groups.
QString linhaResposta(const QString& celularUsuario, const QString& telefoneEmpresa)
{
    if (celularUsuario.trimmed().isEmpty()) return QStringLiteral("Favor nao retornar mensagem. Telefone da Central");
    return QStringLiteral("Telefone Resposta-(") + telefoneEmpresa.mid(0, 2) + QStringLiteral(") ") + telefoneEmpresa.mid(3, 4) +
           QLatin1Char('-') + telefoneEmpresa.mid(7, 4);
}

// The order is company nickname, sender, message, reply line. An empty part is not skipped, so it
// leaves two blanks in a row. Message and reply keep their own spacing, while the other two are
// trimmed.
QString texto(const QString& apelido, const QString& remetente, const QString& mensagem, const QString& resposta)
{
    return QStringList{apelido.trimmed(), remetente.trimmed(), mensagem, resposta}.join(QLatin1Char(' '));
}

QString endereco(const QString& base, const QString& digitos, const QString& texto)
{
    // The whole text is encoded: blanks, accents and '&' reach the gateway as
    // typed instead of ending or bending the address.
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/'))) b.chop(1);
    return b + QStringLiteral("/send.html?") +
           net::Http::query({{QStringLiteral("smsto"), digitos}, {QStringLiteral("smsbody"), texto}, {QStringLiteral("smstype"), QStringLiteral("sms")}});
}

// Success rests on the HTTP result alone; the page the gateway returns is kept in resposta but not
// examined. The call waits for the answer or for the time limit.
Envio enviaSms(const QString& base, const QString& digitos, const QString& texto, int tempoLimiteMs)
{
    Envio e;
    const net::HttpResponse r =
        net::Http::get(endereco(base, digitos, texto), {{QByteArrayLiteral("Accept"), QByteArrayLiteral("text/html, */*")}}, tempoLimiteMs);
    e.resposta = QString::fromUtf8(r.body);
    e.enviado = r.ok();
    e.mensagem = e.enviado ? QStringLiteral("Mensagem Enviada com Sucesso!") : QStringLiteral("Mensagem não Enviada!");
    return e;
}

// The professional's name goes in untrimmed, unlike the company and the patient. The date reads as
// 09/03/2024 and the time as 14:30; an invalid date or time formats as an empty text, leaving a
// gap in the sentence.
QString perguntaEnquete(const QString& razaoSocial, const QString& paciente, const QString& profissional, const QDate& data, const QTime& hora)
{
    return razaoSocial.trimmed() + QStringLiteral(". Bom dia! ") + QStringLiteral("Sr(a) ") + paciente.trimmed() +
           QStringLiteral(". Podemos confirmar seu agendamento com Dr(a) ") + profissional + QStringLiteral(" em ") +
           data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") + hora.toString(QStringLiteral("hh:mm")) + QLatin1Char('.');
}

// Adds the country code 55 itself, so telefoneAux must come without it. The appointment number
// travels in the custom id: 123 becomes "mar+123".
QJsonObject corpoEnquete(const QString& numeroEnvio, const QString& telefoneAux, const QString& numeroMarcacao, const QString& pergunta)
{
    // Both multiselect and selectableCount limit the patient to one answer, so a change to one
    // needs the same change in the other.
    QJsonObject enquete{{QStringLiteral("name"), pergunta},
                        {QStringLiteral("values"), QJsonArray{QStringLiteral("Sim"), QStringLiteral("Não")}},
                        {QStringLiteral("multiselect"), false},
                        {QStringLiteral("selectableCount"), 1}};
    return QJsonObject{{QStringLiteral("phone_number"), numeroEnvio},
                       {QStringLiteral("contact_phone_number"), QStringLiteral("55") + telefoneAux.trimmed()},
                       {QStringLiteral("message_type"), QStringLiteral("poll")},
                       {QStringLiteral("message_body"), QStringLiteral("x")},
                       {QStringLiteral("message_custom_id"), QStringLiteral("mar+") + numeroMarcacao.trimmed()},
                       {QStringLiteral("poll"), enquete}};
}

}  // namespace sms

namespace {

struct SmsEmpresa {
    QString razao, apelido, telefone;
};

// Takes the company with the lowest CODIGO. With no row the three texts stay empty, and the
// callers compose their messages with them all the same.
SmsEmpresa smsEmpresa()
{
    SmsEmpresa e;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 RAZAOSOCIAL, APELIDO, TELEFONE FROM EMPRESAS ORDER BY CODIGO"));
    q.open();
    if (!q.isEmpty()) {
        e.razao = q.fieldByName(QStringLiteral("RAZAOSOCIAL"))->asString().trimmed();
        e.apelido = q.fieldByName(QStringLiteral("APELIDO"))->asString().trimmed();
        e.telefone = q.fieldByName(QStringLiteral("TELEFONE"))->asString().trimmed();
    }
    return e;
}

// The logged user's name and mobile number.
std::pair<QString, QString> smsUsuario()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, CELULAR FROM USUARIOS WHERE CODIGO = :CODIGO"));
    // The session holds the user code as text; one that is not a number becomes 0. When no user
    // matches, both results are empty.
    q.setParam(QStringLiteral("CODIGO"), Sessao().UsuarioEmUso.trimmed().toInt());
    q.open();
    if (q.isEmpty()) return {};
    return {q.field(0)->asString().trimmed(), q.field(1)->asString().trimmed()};
}

// In a QDialog, buttons are auto-default, so Enter in the phone field could press one of them.
// Turning that off keeps Enter from sending a message by accident.
QPushButton* smsBotao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The layouts and widgets belong to the dialog through Qt's parent links, so nothing is deleted by
// hand.
TSMS::TSMS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SMS"));
    setWindowTitle(QStringLiteral("Envio de SMS"));
    resize(300, 327);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Enviar Whatsapp para Celular"), this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));
    raiz->addWidget(titulo);
    Paginas = new QTabWidget(this);
    auto* pagina = new QWidget(Paginas);
    auto* form = new QFormLayout(pagina);
    enviadopor = new QLineEdit(pagina);
    enviadopor->setObjectName(QStringLiteral("enviadopor"));
    enviadopor->setReadOnly(true);
    form->addRow(QStringLiteral("Enviado por"), enviadopor);
    telefone = new QLineEdit(pagina);
    telefone->setObjectName(QStringLiteral("telefone"));
    // Messages go to mobiles only: the phone mask of an eleven-digit number.
    telefone->setInputMask(ui::EditMask::parse(core::MascaraTelefone(QString())).inputMask);
    form->addRow(QStringLiteral("Telefone"), telefone);
    mensagem = new QPlainTextEdit(pagina);
    mensagem->setObjectName(QStringLiteral("mensagem"));
    form->addRow(QStringLiteral("Mensagem"), mensagem);
    Paginas->addTab(pagina, QStringLiteral("Mensagem"));
    ListBox1 = new QListWidget(Paginas);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems({QStringLiteral("Agendamento de consulta cancelado"), QStringLiteral("Favor entrar em contato"),
                        QStringLiteral("Por favor me ligue")});
    Paginas->addTab(ListBox1, QStringLiteral("Mensagens Padrão"));
    raiz->addWidget(Paginas, 1);
    auto* barra = new QHBoxLayout;
    SpeedButton1 = smsBotao(this, "SpeedButton1", QStringLiteral("Enviar SMS/Whatsapp"));
    SpeedButton2 = smsBotao(this, "SpeedButton2", QStringLiteral("Fechar"));
    barra->addWidget(SpeedButton1);
    barra->addWidget(SpeedButton2);
    raiz->addLayout(barra);

    // Read once, when the window is built, so a change of the parameter reaches only windows
    // opened later. Without the parameter, the gateway is looked for on this same computer.
    const QString enderecoSms = LeParametro(QStringLiteral("enderecosms")).trimmed();
    cgi = enderecoSms.isEmpty() ? QStringLiteral("http://127.0.0.1:8111") : enderecoSms;
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { Envia(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
    // Double-clicking a standard message replaces whatever was typed and goes back to the first
    // tab, where the text can still be edited before sending.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        mensagem->setPlainText(item->text());
        Paginas->setCurrentIndex(0);
    });
}

TSMS::~TSMS() = default;

// The sender is read at each showing rather than at construction, so a window shown again carries
// the name of the user then logged in.
void TSMS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { enviadopor->setText(smsUsuario().first); });
}

// Drops what the input mask adds: "(11) 98765-4321" gives 11987654321. An unfilled field gives an
// empty text.
QString TSMS::digitos() const
{
    QString r;
    for (QChar c : telefone->text())
        if (c.isDigit()) r += c;
    return r;
}

// The WhatsApp token decides the route, and it is read at each click. With a token the method ends
// inside the first block; the rest is the SMS route.
void TSMS::Envia()
{
    const QString chave = LeParametro(QStringLiteral("tokenwhatappgw")).trimmed();
    if (!chave.isEmpty()) {
        // By WhatsApp: the gateway's sender says how it went.
        if (digitos().isEmpty()) return;
        // The company name closes the text here, whereas the SMS route puts the nickname and the
        // sender in front. The digits go whole, with 55 before them.
        const SmsEmpresa empresa = smsEmpresa();
        Dados()->SendToWhatsapp(LeParametro(QStringLiteral("numerowhatappgw")).trimmed(), QStringLiteral("55") + digitos(),
                                QStringLiteral("xbazmehqfedc"), QStringLiteral("text"),
                                mensagem->toPlainText() + QStringLiteral(" - ") + empresa.razao, QStringLiteral("S"));
        return;
    }
    // Only a value of exactly N, in either case and with blanks ignored, blocks the user. "NADA"
    // stands in when nothing is set, and since the whole value is compared, its initial N does not
    // block.
    const bool bloqueado = LeParametroUsuario(QStringLiteral("SMS"), QStringLiteral("NADA")).trimmed().toUpper() == QLatin1String("N");
    if (const auto recusa = sms::valida(bloqueado, enviadopor->text(), digitos(), mensagem->toPlainText())) {
        if (recusa->erro) ui::error(recusa->texto);
        else ui::warning(recusa->texto);
        return;
    }
    // The request runs inside this click, so the button is disabled to keep a second click from
    // sending the message twice. The guard enables it again on every way out, an exception
    // included.
    SpeedButton1->setEnabled(false);
    const auto reabilita = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    const SmsEmpresa empresa = smsEmpresa();
    const QString resposta = sms::linhaResposta(smsUsuario().second, empresa.telefone);
    // Cut to 11 digits to match valida, which accepts longer input. The window stays open whatever
    // the result, so the text can go to another number.
    const sms::Envio e = sms::enviaSms(cgi, digitos().left(11), sms::texto(empresa.apelido, enviadopor->text(), mensagem->toPlainText(), resposta));
    if (e.enviado) ui::information(e.mensagem);
    else ui::error(e.mensagem);
}

// The upper box, Memo2, shows the request as sent and the lower one, Memo1, the answer. Both are
// read-only because the poll comes from the appointment, not from typing.
TFromWebService2::TFromWebService2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FromWebService2"));
    setWindowTitle(QStringLiteral("Whatsapp"));
    resize(520, 380);
    auto* raiz = new QVBoxLayout(this);
    Button1 = smsBotao(this, "Button1", QStringLiteral("Enviar Mensagem"));
    raiz->addWidget(Button1);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    raiz->addWidget(Memo2, 1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    raiz->addWidget(Memo1, 1);
    connect(Button1, &QPushButton::clicked, this, ui::guarded([this] { Envia(); }));
}

TFromWebService2::~TFromWebService2() = default;

// Works on the record where Marcacao stands at the moment of the click, so the caller must have it
// open and placed on the right appointment.
void TFromWebService2::Envia()
{
    Memo1->clear();
    db::DataSet* m = DadosAgenda()->Marcacao;
    if (!m || !m->active() || m->isEmpty()) {
        ui::warning(QStringLiteral("Nenhuma marcação selecionada."));
        return;
    }
    // Gives an empty text for a column the dataset lacks as well as for a null one, so a query
    // with fewer columns does not break the poll.
    const auto campo = [m](const char* c) {
        const db::Field* f = m->findField(QLatin1String(c));
        return f && !f->isNull() ? f->asString().trimmed() : QString();
    };
    const db::Field* data = m->findField(QStringLiteral("DATA"));
    const db::Field* hora = m->findField(QStringLiteral("HORA"));
    // The professional comes from profissional rather than from the record, and nothing in this
    // method fills it. A missing date or time is passed as an invalid one, which the question
    // renders as blank.
    const QString pergunta = sms::perguntaEnquete(smsEmpresa().razao, campo("PACIENTE"), profissional,
                                                  data && !data->isNull() ? data->asDate() : QDate(),
                                                  hora && !hora->isNull() ? hora->value().toTime() : QTime());
    // TELEFONEAUX goes in bare because corpoEnquete prefixes the 55; the sender call below
    // receives the same number with 55 already added. The two must stay the same number.
    const QJsonObject corpo =
        sms::corpoEnquete(LeParametro(QStringLiteral("numerowhatappgw")).trimmed(), campo("TELEFONEAUX"), campo("NUMERO"), pergunta);
    // The texts' sender: https only, the key never shown, the gateway's
    // result read. It tells a missing parameter or a failure itself; the
    // window stays open with the answer then.
    QByteArray enviado;
    const ResultadoWhatsapp r =
        whatsapp::enviaEnquete(corpo, QStringLiteral("55") + campo("TELEFONEAUX"), QStringLiteral("N"), &enviado);
    // Both boxes are filled before the result is tested, so after a failure the user sees the
    // request next to its answer.
    Memo2->setPlainText(QString::fromUtf8(enviado));
    Memo1->setPlainText(r.resposta);
    // Closing with accept lets a caller that ran the dialog modally tell a sent poll from a window
    // that was merely closed.
    if (r.enviado()) accept();
}
