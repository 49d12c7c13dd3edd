/*
 * Sends an insurer three web-service requests for the open attendance: eligibility, authorisation
 * of a procedure and cancellation of a guide. Each click handler reads the insurer's row, passes
 * the checks, fills the component the window owns, calls its building methods in a fixed order and
 * hands it to wsPosta, which posts, saves the answer as a file and reads it as XML. The handler
 * then reports the outcome; authorisation also writes the attendance, and it and eligibility store
 * the answer in the image bank. Liga must run first, to create the widgets and connect the
 * buttons.
 */
#include "attendance/Cad_CPSWebServices.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <optional>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "core/Documentos.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/PrecoProcedimento.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "tiss/RespostaWS.h"
#include "tiss/uTPersistent.h"
#include "tiss/uType.h"
#include "tiss/uZAruvEDE.h"

namespace wscps {

namespace {

// The folder set by setPastaRespostas, shared by the whole process. Empty means none was set, and
// pastaRespostas() then falls back to the application's local data folder.
QString& wsPasta()
{
    static QString p;
    return p;
}

// The time limit in milliseconds, shared by the whole process. wsConfigura reads it for every
// request, so a change takes effect from the next request on.
int& wsTempo()
{
    static int t = 12000;
    return t;
}

// Reads the current row of the attendance dataset each time it is called, so the value follows the
// cursor and any edit. Surrounding spaces are cut, which lets the callers test for a blank field
// with isEmpty() alone.
QString wsC(const char* nome) { return regra::txAberto(DadosAtendimento()->CPS1, nome).trimmed(); }
QString wsEmpresa(const char* nome) { return regra::txAberto(DadosEmpresa()->Empresas, nome).trimmed(); }

// What the requests read of the attendance's insurer, from the database.
struct WsConvenio {
    // These stay empty, and the table numbers 0, when the insurer has no row. codigo is the
    // exception: it comes from the attendance and is filled in either way.
    QString codigo, login, senha, codcred, ans, html1, htmlaut, htmlcancela, codemerg;
    int tabhon = 0, tabtaxa = 0;
};

WsConvenio wsConvenio()
{
    WsConvenio c;
    c.codigo = wsC("CONVENIO");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT USUARIOPRESTADOR, SENHAPRESTADOR, CODCRED, ANS, HTML1, HTMLAUT, HTMLCANCELA, CODEMERG, TABHON, TABTAXA "
                            "FROM CONVENIO WHERE CONVENIO = :C"));
    // A blank or non-numeric insurer code becomes 0 here, so the query simply looks for insurer 0.
    q.setParam(QStringLiteral("C"), c.codigo.toInt());
    q.open();
    // With no row the login stays empty, so the first check of wsChecagem refuses the request. No
    // separate "insurer not found" case is needed.
    if (q.isEmpty()) return c;
    c.login = regra::tx(&q, "USUARIOPRESTADOR").trimmed();
    c.senha = regra::tx(&q, "SENHAPRESTADOR").trimmed();
    c.codcred = regra::tx(&q, "CODCRED").trimmed();
    c.ans = regra::tx(&q, "ANS").trimmed();
    c.html1 = regra::tx(&q, "HTML1").trimmed();
    c.htmlaut = regra::tx(&q, "HTMLAUT").trimmed();
    c.htmlcancela = regra::tx(&q, "HTMLCANCELA").trimmed();
    c.codemerg = regra::tx(&q, "CODEMERG").trimmed();
    c.tabhon = regra::inteiro(&q, "TABHON");
    c.tabtaxa = regra::inteiro(&q, "TABTAXA");
    return c;
}

// Chooses which address wsChecagem demands and returns: html1 for Elegibilidade, htmlaut for
// Autorizacao, htmlcancela for Cancelamento.
enum class WsPedido { Elegibilidade, Autorizacao, Cancelamento };

// Shows the reason and leaves through db::abort(). The callers have no return after it and go on
// as if the check had passed, so they depend on the abort never coming back.
void wsRecusa(const QString& texto)
{
    ui::information(texto);
    db::abort();
}

// The checks of the three requests, in their order; the address of the
// request's service is returned. Only a web address of the insurer is
// taken as the peer: the request carries the provider's password.
QString wsChecagem(const WsConvenio& cv, WsPedido pedido)
{
    // The user sees one refusal at a time: the first failing check ends the request. The handlers
    // call this before they show the panel or touch the component, so a refusal leaves nothing to
    // undo.
    if (cv.login.isEmpty()) wsRecusa(QStringLiteral("Favor preencher o codigo \"Login Prestador\", no cadastro do convênio"));
    if (cv.senha.isEmpty()) wsRecusa(QStringLiteral("Favor preencher o codigo \"Senha Prestador\", no cadastro do convênio"));
    if (cv.codcred.isEmpty()) wsRecusa(QStringLiteral("Favor preencher \"Cod. de Credenciado\", no cadastro de convênio"));
    if (wsEmpresa("CNES").isEmpty()) wsRecusa(QStringLiteral("Favor preencher \"Código CNES\", no cadastro de empresas"));
    QString endereco;
    switch (pedido) {
    case WsPedido::Elegibilidade:
        // Only the address of the request at hand is demanded. An insurer with no cancellation
        // address can still be asked about eligibility.
        endereco = cv.html1;
        if (endereco.isEmpty())
            wsRecusa(QStringLiteral("Favor preencher \"HTML p/ Consulta de Elegibilidade do Paciente\", no cadastro de convênios"));
        break;
    case WsPedido::Autorizacao:
        endereco = cv.htmlaut;
        if (endereco.isEmpty()) wsRecusa(QStringLiteral("Favor preencher \"HTML p/ Solicitação de Procedimento\", no cadastro de convênios"));
        break;
    case WsPedido::Cancelamento:
        endereco = cv.htmlcancela;
        if (endereco.isEmpty())
            wsRecusa(QStringLiteral("Favor preencher \"HTML p/ Solicitação de Cancelamento de Guia\", no cadastro de convênios"));
        break;
    }
    // StrictMode makes QUrl reject malformed text instead of repairing it. An address typed
    // without "http" or "https" in front has no accepted scheme and is refused, as is one that has
    // no host.
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        wsRecusa(QStringLiteral("O endereço do webservice no cadastro do convênio não é um endereço da internet válido:\r") + endereco);
    // This applies to all three requests, although the text speaks of eligibility: authorisation
    // and cancellation are refused without a MATRICULA too.
    if (wsC("MATRICULA").isEmpty())
        wsRecusa(QStringLiteral("Impossivel consultar elegibilidade do Paciente sem definição da matricula no atendimento"));
    return endereco;
}

// The hidden panel of the window that tells the request is under way.
class WsPainel {
public:
    // Finds the label Liga creates, by its object name. If there is none the pointer is null, and
    // showing and hiding do nothing.
    explicit WsPainel(TCad_CPS* j) : m_painel(j->findChild<QLabel*>(QStringLiteral("PanelMensagem"))) {}
    // Hides the panel however the handler ends, including an exception thrown while the request is
    // being built or posted.
    ~WsPainel() { esconde(); }
    void mostra(const QString& texto)
    {
        if (!m_painel) return;
        m_painel->setText(texto);
        // The label must take the size of the new text before it is centred, because the position
        // is worked out from its width: a parent 800 wide and a label 200 wide give x = 300.
        m_painel->adjustSize();
        if (auto* pai = m_painel->parentWidget())
            m_painel->move((pai->width() - m_painel->width()) / 2, (pai->height() - m_painel->height()) / 2);
        m_painel->show();
        m_painel->raise();
        // repaint() draws at once instead of waiting for the event loop, so the text is on screen
        // before the handler goes on to build and post the request.
        m_painel->repaint();
    }
    void esconde()
    {
        if (m_painel) m_painel->hide();
    }

private:
    QLabel* m_painel;
};

// Returns the window's single component, creating it on first use as a child of the window, which
// then owns and deletes it. Since every request reuses it, wsConfigura, wsCabecalho and the
// handlers must reset what an earlier request left behind.
tiss::ZAruvEDE& wsComponente(TCad_CPS* j)
{
    auto* c = j->findChild<tiss::ZAruvEDE*>(QStringLiteral("TissANS"));
    if (!c) {
        c = new tiss::ZAruvEDE(j);
        c->setObjectName(QStringLiteral("TissANS"));
    }
    return *c;
}

// May return null when the window has no such memo, so the callers test it before use.
QPlainTextEdit* wsMemo(TCad_CPS* j) { return j->findChild<QPlainTextEdit*>(QStringLiteral("w_Campo1")); }

// The component's settings of a request. The request file is left blank:
// the component writes it in its private folder and removes it once posted.
void wsConfigura(tiss::ZAruvEDE& c, const QString& url, const QString& codificacao, bool utf8, const QString& xsd)
{
    // The caller chooses the address, encoding, UTF-8 flag and schema folder. Eligibility and
    // cancellation pass the same last three; authorisation has its own. Everything else is the
    // same for all requests.
    tiss::TXMLConfig& x = c.XMLConfig();
    x.setEncoding(codificacao);
    x.setVersionXML(QStringLiteral("1.0"));
    x.setSenhaPrestadorMD5(false);
    x.setVersionXSD(tiss::TversionXSD::v3_03_02);
    x.setValidate(false);
    x.setValidateShowForm(false);
    x.setFileName(QString());
    // The schemas are looked for in an XSD folder beside the executable, so the path doesn't
    // depend on the current directory.
    x.setXsdLocation(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("XSD/") + xsd));
    tiss::TwebserviceConfig& w = c.webserviceConfig();
    // Proxy, user and password are cleared because the component is shared and could still hold
    // earlier values. The provider's login travels in the message header, filled by wsCabecalho.
    w.proxy.clear();
    w.usuario.clear();
    w.senha.clear();
    w.urlConsumo = url;
    // With this check on, the component can answer with a "Sem conexão" line instead of posting;
    // wsPosta recognises that line and rewords it.
    w.checaInternet = true;
    w.timeOut = wsTempo();
    w.SOAPVersion = tiss::TversionSOAP::v1_1;
    w.SOAPAction.clear();
    w.SOAPAgent = QStringLiteral("Mozilla");
    w.SOAPUTF8 = utf8;
    w.SOAPGZIP = true;
}

void wsCabecalho(tiss::ZAruvEDE& c, tiss::Tdm_tipoTransacao tipo, const WsConvenio& cv)
{
    tiss::TcabecalhoTransacao& cab = c.webserviceTISS().cabecalho;
    // The clock is read once so that the sequence number, the date and the time of the transaction
    // agree, even when a second passes while they are filled in.
    const QDateTime agora = QDateTime::currentDateTime();
    cab.identificacaoTransacao.tipoTransacao = tipo;
    // Twelve digits, day first and down to the second. Two requests within the same second would
    // carry the same number.
    cab.identificacaoTransacao.sequencialTransacao = agora.toString(QStringLiteral("ddMMyyhhmmss"));
    cab.identificacaoTransacao.dataRegistroTransacao = agora;
    cab.identificacaoTransacao.horaRegistroTransacao = agora;
    cab.falhaNegocio.clear();
    // The provider is identified by its credential code with this insurer. The sender's
    // registroANS takes the CNES of the company record, and the receiver's takes the insurer's
    // ANS, which is why wsChecagem demands the first two.
    cab.origem.identificacaoPrestador = cv.codcred;
    cab.origem.registroANS = wsEmpresa("CNES");
    cab.destino.registroANS = cv.ans;
    cab.destino.identificacaoPrestador.clear();
    cab.loginSenhaPrestador.loginPrestador = cv.login;
    cab.loginSenhaPrestador.senhaPrestador = cv.senha;
}

// The answer of one request: its lines in the memo, kept as a file of its
// own, and read as XML. `falha` holds why nothing can be read of it; an
// empty `falha` with `calado` means the component already told the user.
struct WsResposta {
    // The answer as UTF-8 bytes, the same ones for the file, the image bank and the XML reader. It
    // stays empty when the component returned no answer.
    QByteArray texto;
    QString arquivo;   // the file kept; empty when it could not be written
    // Filled only when an answer came back. Callers must look at `falha` and `calado` before they
    // trust a missing value in it.
    tiss::RespostaWS lida;
    QString falha;
    bool calado = false;
};

WsResposta wsPosta(TCad_CPS* j, tiss::ZAruvEDE& c, const char* pasta, const QString& prefixo)
{
    // The step all three handlers share. It ends in one of three ways: `calado` set, `falha`
    // holding a reason, or both clear and `lida` filled. Trouble in writing the file is reported
    // here and does not count as a failure of the request.
    WsResposta r;
    // wsConfigura left this name blank, so it can be read only after the building calls have run
    // and the component has chosen its file.
    const QString pedido = c.XMLConfig().fileName();
    const QStringList linhas = c.WSConsomeWebservice(pedido, tiss::TversionSOAP::v1_1);
    // The request holds the provider's password: gone whatever the post did.
    QFile::remove(pedido);
    if (linhas.isEmpty()) {
        // The component said why ("Erro de consumo: ...").
        r.calado = true;
        return r;
    }
    // A single line starting with "ERRO: " is the component's own error, not the insurer's answer.
    // It is not put in the memo, saved or parsed; the text goes to the user through wsFalha.
    if (linhas.size() == 1 && linhas.front().startsWith(QLatin1String("ERRO: "))) {
        r.falha = linhas.front();
        // The component's connection check knocks at the insurer's own
        // address: when nothing answers there it is the insurer's service
        // that is out, not the workstation's Internet.
        if (r.falha == u"ERRO: Sem conexão com a Internet para consumir webservice!") {
            const QString host = QUrl(c.webserviceConfig().urlConsumo.trimmed()).host();
            r.falha = QStringLiteral("O serviço do convênio não respondeu%1. Tente novamente mais tarde ou confira o endereço do "
                                     "serviço no cadastro do convênio.")
                          .arg(host.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(host));
        }
        return r;
    }
    const QString texto = linhas.join(QStringLiteral("\r\n"));
    if (QPlainTextEdit* memo = wsMemo(j)) memo->setPlainText(texto);
    r.texto = texto.toUtf8();
    // One file per request: the attendance (or patient) and the moment.
    const QString dir = QDir(pastaRespostas()).filePath(QStringLiteral("XML/") + QLatin1String(pasta));
    // The prefix comes first and the moment, down to the millisecond, comes last. Eligibility of
    // patient 7 in attendance 31 gives a name starting "PACIENTE_7_CPS31_", so repeated requests
    // do not overwrite each other's files.
    const QString nome = QDir(dir).filePath(prefixo + QLatin1Char('_') +
                                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".XML"));
    QFile f(nome);
    // The tests run left to right and stop at the first failure. The flush matters because a full
    // disk may show up only when the buffered bytes are really written.
    if (!QDir().mkpath(dir) || !f.open(QIODevice::WriteOnly) || f.write(r.texto) != r.texto.size() || !f.flush()) {
        ui::error(QStringLiteral("ERRO: não foi possível gravar a resposta do convênio em ") + nome + QStringLiteral(": ") + f.errorString());
        // The file is closed and removed so that a half-written answer does not stay behind
        // looking complete. `arquivo` stays empty, and the answer still goes on to be read from
        // memory.
        f.close();
        QFile::remove(nome);
    } else {
        f.close();
        r.arquivo = nome;
    }
    r.lida = tiss::LeRespostaWS(r.texto);
    if (!r.lida.ok) r.falha = r.lida.erro;
    return r;
}

// A failure of a request: one message, with its reason.
void wsFalha(const WsResposta& r, const QString& texto)
{
    // When the component has already shown its own message, a second one here would only repeat
    // it.
    if (r.calado) return;
    // `falha` can be empty when the XML was read but lacks the expected field; the general text
    // then stands alone.
    ui::warning(r.falha.isEmpty() ? texto : texto + QStringLiteral("\r") + r.falha);
}

// The answer kept in the attendance's image bank, in one statement.
void wsGuardaImagem(TCad_CPS* j, const WsResposta& r, const QString& nome, const QString& descricao)
{
    TSGBD* s = SGBD();
    // The image bank is optional: with no database configured the answer is kept only as a file,
    // and no error is raised.
    if (!s->Imagens || s->Imagens->databaseName().trimmed().isEmpty()) return;
    db::Database* banco = s->Imagens;
    db::Transaction* tr = s->TransImagens;
    try {
        // The number comes from a database generator, so two stations storing at the same time get
        // different ones. A failed insert leaves a gap, which does no harm.
        const int numero = static_cast<int>(banco->nextValue(QStringLiteral("GEN_IMAGENS")));
        db::Query q(banco, tr);
        // USUARIO and DATA each appear twice among the values, so USUARIO and USER1 hold the same
        // user and DATA and DATA1 the same moment.
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, DESCRICAO, ARQUIVO, EXTENSAO, IMAGEM, DATA, USUARIO, USER1, DATA1) "
                                "VALUES (:NUMERO, :TIPO, :NOME, :DESCRICAO, :ARQUIVO, 'XML', :IMAGEM, :DATA, :USUARIO, :USUARIO, :DATA)"));
        q.setParam(QStringLiteral("NUMERO"), numero);
        // The link to the attendance is this text key: attendance 31 is stored under "cps31".
        q.setParam(QStringLiteral("TIPO"), QStringLiteral("cps") + wsC("CODIGOCPS"));
        q.setParam(QStringLiteral("NOME"), nome.left(60));
        q.setParam(QStringLiteral("DESCRICAO"), descricao);
        // The column holds a file name, not a path.
        q.setParam(QStringLiteral("ARQUIVO"), r.arquivo.isEmpty() ? QVariant() : QVariant(QFileInfo(r.arquivo).fileName().right(40)));
        q.setParam(QStringLiteral("IMAGEM"), r.texto);
        q.setParam(QStringLiteral("DATA"), QDateTime::currentDateTime());
        q.setParam(QStringLiteral("USUARIO"), regrascadastro::usuarioLogado(*Dados()));
        q.execSQL();
        // The retaining commit makes the row permanent but keeps the transaction context open for
        // whatever else uses TransImagens.
        tr->commitRetaining();
    } catch (...) {
        // Undoes the failed work, then passes the error on to the handler, which skips its
        // remaining steps.
        tr->rollbackRetaining();
        throw;
    }
    // Reached only after the commit, since a failed insert has already left by exception.
    prontuariodocs::AbreImagensAtendimento(j);
}

// The attendance must be stored: its answers go to its image bank.
void wsExigeGravado(TCad_CPS* j) { prontuariodocs::AbreImagensAtendimento(j); }

QString wsNomePaciente() { return regra::txAberto(DadosPacientes()->Paciente, "A_NOME").trimmed(); }

}  // namespace

void setPastaRespostas(const QString& pasta) { wsPasta() = pasta; }

QString pastaRespostas()
{
    // The folder is returned as it was set, without checking that it exists; wsPosta creates the
    // path when it saves an answer.
    if (!wsPasta().isEmpty()) return wsPasta();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Zero and negative values bring back the default of 12000 instead of switching the limit off.
void setTempoLimite(int milissegundos) { wsTempo() = milissegundos > 0 ? milissegundos : 12000; }

QDate ValidadeSenha(const QString& texto)
{
    const QString t = texto.trimmed();
    // Only the bare ten-character form is taken. A date followed by a time is longer and gives an
    // invalid date, and so does a day that does not exist, such as 30 February. Callers test
    // isValid().
    if (t.size() != 10) return {};
    return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
}

// ---------------------------------------------------------------- eligibility

void SB4Click(TCad_CPS* j)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Without an open attendance the click does nothing, not even a message.
    if (!cps->active() || cps->isEmpty()) return;
    const WsConvenio cv = wsConvenio();
    const QString url = wsChecagem(cv, WsPedido::Elegibilidade);
    wsExigeGravado(j);
    // Comes before any call to wsNomePaciente(), which reads the patient dataset for the name sent
    // and the name shown in the messages.
    Dados()->FixaPaciente(wsC("CODIGOPAC"));
    WsPainel painel(j);
    painel.mostra(QStringLiteral("Processando..."));
    if (QPlainTextEdit* memo = wsMemo(j)) memo->clear();
    tiss::ZAruvEDE& c = wsComponente(j);
    wsConfigura(c, url, QStringLiteral("ISO-8859-1"), true, QStringLiteral("3.04.00"));
    wsCabecalho(c, tiss::Tdm_tipoTransacao::VERIFICA_ELEGIBILIDADE, cv);
    tiss::TelegibilidadeVerifica& p = c.webserviceTISS().pedidoElegibilidade;
    // Starts from an empty request: the component is reused, so a card validity from the previous
    // patient would otherwise remain when this one has none.
    p = tiss::TelegibilidadeVerifica();
    p.dadosPrestador.identificacaoContratado = wsEmpresa("CNPJ");
    p.dadosPrestador.nomeContratado = wsEmpresa("RAZAOSOCIAL");
    p.numeroCarteira = wsC("MATRICULA");
    p.nomeBeneficiario = wsNomePaciente();
    p.numeroCNS.clear();
    // The card's validity the attendance holds; without one the element is left out.
    const QDateTime validade = regra::data(DadosAtendimento()->CPS1, "A_VALIDADE");
    if (validade.isValid()) p.validadeCarteira = validade;
    p.identificadorBeneficiario = wsNomePaciente();
    // The order of these calls is the order of the message: the envelope opens, the request opens
    // inside it, header and body follow, and both close in reverse. Data must be in place before
    // the call that writes it.
    c.WSabre();
    c.WSabrePedidoElegibilidadeWS();
    c.WSgeraCabecalho();
    c.WSgeraPedidoElegibilidade();
    c.WSfechaPedidoElegibilidadeWS();
    c.WSfecha();
    const WsResposta r = wsPosta(j, c, "ELEGIBILIDADE", QStringLiteral("PACIENTE_") + wsC("CODIGOPAC") + QStringLiteral("_CPS") + wsC("CODIGOCPS"));
    if (!r.calado) painel.mostra(QStringLiteral("Transmissão da Solicitação realizada!"));
    painel.esconde();
    const QString nome = wsNomePaciente();
    const QString resposta = r.lida.valor(QStringLiteral("respostaSolicitacao"));
    // Only "S" and "N" count as answers. Any other value, or none, is treated as a failed query,
    // so nothing unclear is reported as approval or refusal.
    if (!r.falha.isEmpty() || r.calado || (resposta != QLatin1String("S") && resposta != QLatin1String("N"))) {
        wsFalha(r, QStringLiteral("não foi possivel consultar elegibilidade"));
        return;
    }
    if (resposta == QLatin1String("S")) {
        ui::information(QStringLiteral("Liberado atendimento pelo convênio para o paciente \r") + nome);
    } else {
        ui::error(QStringLiteral("ATENCÃO!\rConvênio não liberou atendimento para o paciente\r") + nome + QStringLiteral("\r") +
                  QStringLiteral("Motivo: ") + r.lida.valor(QStringLiteral("codigoGlosa")) + QStringLiteral("\r") + QStringLiteral("Descrição: ") +
                  r.lida.valor(QStringLiteral("descricaoGlosa")) + QStringLiteral("\r") +
                  QStringLiteral("O atendimento vai ser colocado como pendente!"));
    }
    // Approvals and refusals are both stored as evidence of what the insurer answered. Failed
    // queries returned earlier and store nothing.
    wsGuardaImagem(j, r, QStringLiteral("ELEGIBILIDADE"), QStringLiteral("Arquivo Retorno de Elegibilidade"));
}

// ---------------------------------------------------------------- authorisation

namespace {

// What the authorisation request reads before anything is written; a
// refusal (no CBO) stops it before the request exists.
struct WsSolicitacao {
    QString especialidade, cbo;
    QString medico, conselho, numeroConselho, uf;
    QString indicacao;
    QString codigoTabela, codigoProcedimento, servico;
    quint16 quantidade = 0;
};

WsSolicitacao wsLeSolicitacao(TCad_CPS* j, const WsConvenio& cv)
{
    WsSolicitacao s;
    // The requested procedure is the current row of the item dataset, opened here if needed. With
    // no items, the code stays empty and the quantity 0.
    db::DataSet* itens = DadosConta()->CPS2;
    if (!itens->active()) itens->open();
    const bool temItem = !itens->isEmpty();
    const QString espItem = temItem ? regra::tx(itens, "ESPECIALIDADE").trimmed() : QString();
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The item's own specialty wins; without one, the specialty registered for the responsible
        // doctor is used. Either way the CBO comes from the specialty's row, not the doctor's.
        if (!espItem.isEmpty()) {
            q.setSql(QStringLiteral("SELECT CODESP, NOME, CBO FROM ESPECIALIDADE WHERE CODESP = :E"));
            q.setParam(QStringLiteral("E"), espItem);
        } else {
            q.setSql(QStringLiteral("SELECT E.CODESP, E.NOME, E.CBO FROM MEDICOS M INNER JOIN ESPECIALIDADE E ON (E.CODESP = M.ESPECIAL) "
                                    "WHERE M.A_MEDICOS = :M"));
            q.setParam(QStringLiteral("M"), wsC("MEDRESP").toLongLong());
        }
        q.open();
        if (!q.isEmpty()) {
            s.especialidade = regra::tx(&q, "NOME").trimmed();
            s.cbo = regra::tx(&q, "CBO").trimmed();
        }
    }
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT MEDICOS.A_NOME, MEDICOS.CREMEB2 A_CREMEB, MEDICOS.TIPOCONSELHO, MEDICOS.UFCREMEB FROM MEDICOS "
                                "WHERE MEDICOS.A_MEDICOS = :M"));
        q.setParam(QStringLiteral("M"), wsC("MEDRESP").toLongLong());
        q.open();
        if (!q.isEmpty()) {
            s.medico = regra::tx(&q, "A_NOME").trimmed();
            // The council is sent as its TISS code, written with two digits, and the state two
            // lines below as its IBGE code. Neither goes out as the letters stored in the doctor's
            // record.
            s.conselho = core::PreencheZeros(core::CodigoConselhoTISS(regra::tx(&q, "TIPOCONSELHO").trimmed()).toDouble(), 2);
            s.numeroConselho = regra::tx(&q, "A_CREMEB").trimmed();
            s.uf = core::CodigoIBGEUF(regra::tx(&q, "UFCREMEB").trimmed().toUpper());
        }
    }
    // Also catches a specialty that was not found, since `cbo` then stays empty. It comes before
    // the question about the clinical indication, so the user isn't asked to type for a request
    // that cannot go out.
    if (s.cbo.isEmpty()) wsRecusa(QStringLiteral("Profissional do atendimento não esta com CBO preenchido"));
    // The clinical indication: the CID's description, or what the user types.
    const auto* cid = j->findChild<QLineEdit*>(QStringLiteral("w_Cid10"));
    // The CID field on the window comes first, so a code typed but not yet saved is the one used.
    // The stored A_CID serves only when the window has no such field.
    const QString codigoCid = cid ? cid->text().trimmed() : wsC("A_CID");
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :C"));
        q.setParam(QStringLiteral("C"), codigoCid);
        q.open();
        if (!q.isEmpty()) {
            s.indicacao = regra::tx(&q, "DESCR").trimmed();
        } else {
            const std::optional<QString> r = ui::inputBox(QStringLiteral("Indicação Clinica"), QStringLiteral("Descrição"), QString());
            // Cancelling the box gives up the whole request. Confirming it blank is accepted and
            // sends an empty indication.
            if (!r) db::abort();
            s.indicacao = r->trimmed();
        }
    }
    const QString codigo = temItem ? regra::tx(itens, "CODIGOAMB").trimmed() : QString();
    // The limits come before the cast because quint16 would wrap: 70000 would turn into 4464 and
    // -1 into 65535. Here they become 65535 and 0.
    s.quantidade = temItem ? static_cast<quint16>(qBound(0, regra::inteiro(itens, "QUANTIDADE"), 65535)) : 0;
    QString tabelaTiss;
    if (!codigo.isEmpty()) {
        // The fee table is tried first and the other only if the code is missing there. The first
        // row found supplies both the description and the TISS table; with none, the description
        // stays empty and the table defaults to "22".
        for (const int tabela : {cv.tabhon, cv.tabtaxa}) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT A_CODAMB, A_NOME, TABELA, TABPADRAOTISS FROM SERVICOS WHERE A_CODAMB = :C AND TABELA = :T"));
            q.setParam(QStringLiteral("C"), codigo);
            q.setParam(QStringLiteral("T"), tabela);
            q.open();
            if (q.isEmpty()) continue;
            s.servico = regra::tx(&q, "A_NOME").trimmed();
            tabelaTiss = regra::tx(&q, "TABPADRAOTISS").trimmed();
            break;
        }
    }
    s.codigoTabela = tabelaTiss.isEmpty() ? QStringLiteral("22") : tabelaTiss;
    static const QStringList consultas{QStringLiteral("01010014"), QStringLiteral("00010014"), QStringLiteral("10101012"),
                                       QStringLiteral("10101020"), QStringLiteral("10101039")};
    // A consultation under plan "2" goes out with the insurer's emergency code, if it has one.
    // Only the code is swapped; the table and description still come from the item itself. Other
    // codes pass through ApelidoProc.
    if (consultas.contains(codigo) && wsC("CODIGOPLA") == QLatin1String("2") && !cv.codemerg.isEmpty())
        s.codigoProcedimento = cv.codemerg;
    else
        s.codigoProcedimento = codigo.isEmpty() ? QString() : PrecoProcedimento().ApelidoProc(codigo);
    return s;
}

QString wsStatus(const QString& status)
{
    static const char* const textos[] = {" - Autorizado",
                                         " - Em análise",
                                         " - Negado",
                                         " - Aguardando justificativa técnica do solicitante",
                                         " - Aguardando documentação do prestador",
                                         " - Solicitação cancelada",
                                         " - Autorizado parcialmente"};
    bool ok = false;
    const int n = status.toInt(&ok);
    // Comparing with the number written back rejects forms such as "03" or "+3", which toInt()
    // accepts. "3" becomes "3 - Negado", while "03", "8" and plain text are returned unchanged.
    if (!ok || n < 1 || n > 7 || status != QString::number(n)) return status;
    return status + QString::fromUtf8(textos[n - 1]);
}

// Writes the insurer's answer into the attendance through its dataset: an
// edit reads the row again first and the save writes only these columns,
// so what another station saved meanwhile stays. A failure leaves the row
// as it was.
void wsGravaAtendimento(const std::function<void(db::DataSet*)>& poe)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Remembers whether the edit is begun here. If the user was already editing, the values join
    // that edit and its pending changes are posted with them.
    const bool navegando = c->state() == db::State::Browse;
    if (navegando) c->edit();
    try {
        poe(c);
        c->post();
    } catch (...) {
        // Cancels only an edit begun here. One the user had open is left open, so a failed save
        // does not throw away what was typed.
        if (navegando && c->state() != db::State::Browse) c->cancel();
        throw;
    }
}

}  // namespace

void webServiceAutorizacaoClick(TCad_CPS* j)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    // Checked before the insurer's data is read, since an approved request changes the attendance.
    j->ExigeDireito(TCad_CPS::Direito::Alterar);
    const WsConvenio cv = wsConvenio();
    const QString url = wsChecagem(cv, WsPedido::Autorizacao);
    wsExigeGravado(j);
    Dados()->FixaPaciente(wsC("CODIGOPAC"));
    // Reads everything, and may ask the user a question, before the panel is shown and the
    // component is filled.
    const WsSolicitacao dados = wsLeSolicitacao(j, cv);
    WsPainel painel(j);
    painel.mostra(QStringLiteral("Transmissão da Solicitação de Procedimento!"));
    if (QPlainTextEdit* memo = wsMemo(j)) memo->clear();
    tiss::ZAruvEDE& c = wsComponente(j);
    wsConfigura(c, url, QStringLiteral("utf-8"), false, QStringLiteral("3.02.00"));
    wsCabecalho(c, tiss::Tdm_tipoTransacao::SOLICITACAO_PROCEDIMENTOS, cv);
    tiss::TsolicitacaoSP_SADT& s = c.webserviceTISS().solicitacaoProcedimento.solicitacaoSP_SADT;
    // Clears what an earlier authorisation left in the shared component, so no optional field
    // carries over to this patient.
    s = tiss::TsolicitacaoSP_SADT();
    s.cabecalhoSolicitacao.registroANS = cv.ans;
    // The provider's guide number is the current year followed by the attendance code: attendance
    // 31 in 2024 gives "202431".
    s.cabecalhoSolicitacao.numeroGuiaPrestador = QString::number(QDate::currentDate().year()) + wsC("CODIGOCPS");
    s.numeroGuiaPrincipal.clear();
    s.ausenciaCodValidacao = QStringLiteral("01");
    // The insurer's own validation code, when it gives one; none leaves the element out.
    s.codValidacao = LeParametroSistema(QStringLiteral("CONVENIO") + cv.codigo, QStringLiteral("codValidacao")).trimmed();
    s.tipoEtapaAutorizacao = QStringLiteral("2");
    s.dadosBeneficiario.numeroCarteira = wsC("MATRICULA");
    s.dadosBeneficiario.atendimentoRN = QStringLiteral("N");
    s.dadosBeneficiario.nomeBeneficiario = wsNomePaciente();
    s.dadosSolicitante.contratadoSolicitante.identificacaoContratado = wsEmpresa("CNPJ");
    s.dadosSolicitante.contratadoSolicitante.nomeContratado = wsEmpresa("RAZAOSOCIAL");
    tiss::TcontratadoProfissionalDados& prof = s.dadosSolicitante.profissionalSolicitante;
    prof.nomeProfissional = dados.medico;
    prof.conselhoProfissional = dados.conselho;
    prof.numeroConselhoProfissional = dados.numeroConselho;
    prof.UF = dados.uf;
    prof.CBOS = dados.cbo;
    // Plan "1" is sent as "1"; any other plan, including a blank one, is sent as "2".
    s.caraterAtendimento = wsC("CODIGOPLA") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    s.dataSolicitacao = QDateTime(QDate::currentDate(), QTime(0, 0));
    s.indicacaoClinica = dados.indicacao;
    s.procedimentosSolicitados.procedimento.codigoTabela = dados.codigoTabela;
    s.procedimentosSolicitados.procedimento.codigoProcedimento = dados.codigoProcedimento;
    s.procedimentosSolicitados.procedimento.descricaoProcedimento = dados.servico + QStringLiteral(" - ") + dados.especialidade;
    s.procedimentosSolicitados.quantidadeSolicitada = dados.quantidade;
    s.dadosExecutante.identificadorContratado = wsEmpresa("CNPJ");
    s.dadosExecutante.nomeContratado = wsEmpresa("RAZAOSOCIAL");
    s.dadosExecutante.CNES = wsEmpresa("CNES");
    // Five levels are opened and closed in strict reverse: envelope, request, solicitation, SADT
    // guide and procedure list. The executing provider is written after the list closes but while
    // the guide is still open. Moving a call changes the structure of the XML.
    c.WSabre();
    c.WSabreSolicitacaoProcedimentoWS();
    c.WSgeraCabecalho();
    c.WSabreSolicitacaoProcedimento();
    c.WSabreSolicitacaoSADT();
    c.WSgeraCabecalhoSADT();
    c.WSgeraBeneficiarioSADT();
    c.WSgeraSolicitanteSADT();
    c.WSgeraDadosSolicitacaoSADT();
    c.WSabreProcedimentosSolicitadosSADT();
    c.WSgeraProcedimentoSADT();
    c.WSfechaProcedimentosSolicitadosSADT();
    c.WSgeraDadosExecutanteSADT();
    c.WSfechaSolicitacaoSADT();
    c.WSfechaSolicitacaoProcedimento();
    c.WSfechaSolicitacaoProcedimentoWS();
    c.WSfecha();
    const WsResposta r = wsPosta(j, c, "SOLICITAPROCEDIMENTO", QStringLiteral("CPS1_") + wsC("CODIGOCPS"));
    painel.esconde();
    const QString guia = r.lida.valor(QStringLiteral("numeroGuiaOperadora"));
    if (!r.falha.isEmpty() || r.calado) {
        wsFalha(r, QStringLiteral("não foi possivel solicitar procedimento"));
        return;
    }
    // The guide number is required before the answer is looked at further. A denial that carries
    // no number therefore ends here too, with nothing written to the attendance or the image bank.
    if (guia.isEmpty()) {
        ui::warning(QStringLiteral("não foi possivel solicitar procedimento - COD|001"));
        return;
    }
    const QString nome = wsNomePaciente();
    const QString status = wsStatus(r.lida.valor(QStringLiteral("statusSolicitacao")));
    const QString observacao = r.lida.valor(QStringLiteral("observacao"));
    // The presence of a denial code, not the status text, decides between denied and approved.
    if (r.lida.tem(QStringLiteral("codigoGlosa"))) {
        const QString codigo = r.lida.valor(QStringLiteral("codigoGlosa"));
        const QString descricao = r.lida.valor(QStringLiteral("descricaoGlosa"));
        // A denial stores only the guide number; the authorisation date, password and validity
        // columns are left alone. The attendance is saved before the image, so an error in the
        // image bank comes after the number is posted.
        wsGravaAtendimento([&](db::DataSet* d) { regra::poe(d, "A_GUIA", guia); });
        wsGuardaImagem(j, r, QStringLiteral("SOLICITAÇÃO DE PROCEIMENTO NEGADA"),
                       QStringLiteral("Solicitação de Procedimento Negada pelo WebService. Convênio não liberou Solicitação de Procedimento "
                                      "para o paciente ") +
                           nome + QStringLiteral(", nº da Guia do Convênio: ") + guia + QStringLiteral(", Status da Solicitação: ") + status +
                           QStringLiteral(", Codigo de Glosa: ") + codigo + QStringLiteral(", Descrição: ") + descricao +
                           QStringLiteral(", Observação: ") + observacao);
        ui::error(QStringLiteral("ATENCÃO!\rConvênio não liberou Solicitação de Procedimento para o paciente\r") + nome + QStringLiteral("\r") +
                  QStringLiteral("nº da Guia do Convênio: ") + guia + QStringLiteral("\r") + QStringLiteral("Status da Solicitação: ") + status +
                  QStringLiteral("\r") + QStringLiteral("Codigo de Glosa: ") + codigo + QStringLiteral("\r") + QStringLiteral("Descrição: ") +
                  descricao + QStringLiteral("\r") + QStringLiteral("Observação: ") + observacao);
        return;
    }
    const QString textoValidade = r.lida.valor(QStringLiteral("dataValidadeSenha"));
    // The raw text is kept beside the parsed date so that the final message can show what the
    // insurer sent, even when it cannot be stored.
    const QDate validade = ValidadeSenha(textoValidade);
    const QString senha = r.lida.valor(QStringLiteral("senha"));
    // The four columns in one save; a validity that is no date is stored empty.
    wsGravaAtendimento([&](db::DataSet* d) {
        regra::poe(d, "A_GUIA", guia);
        regra::poe(d, "DATAAUTORIZA", QDateTime(QDate::currentDate(), QTime(0, 0)));
        regra::poe(d, "AUTORIZA", senha);
        regra::poe(d, "VALIDGUIA", validade.isValid() ? QVariant(QDateTime(validade, QTime(0, 0))) : QVariant());
    });
    wsGuardaImagem(j, r, QStringLiteral("SOLICITAÇÃO DE PROCEIMENTO LIBERADA"), QStringLiteral("Solicitação de Procedimento Liberada pelo WebService"));
    QString textoData = textoValidade;
    // Tells the user that VALIDGUIA was left empty and why: either the insurer sent no validity,
    // or the text it sent is not a date.
    if (!validade.isValid())
        textoData = textoValidade.isEmpty() ? QStringLiteral(" não informada pelo convênio (não gravada)")
                                            : textoValidade + QStringLiteral(" (data inválida, não gravada)");
    ui::information(QStringLiteral("Liberado atendimento pelo convênio para o paciente \r") + nome + QStringLiteral("\r") +
                    QStringLiteral("Status da Solicitação: ") + status + QStringLiteral("\r") + QStringLiteral("nº da Guia do Convênio: ") + guia +
                    QStringLiteral("\r") + QStringLiteral("Senha: ") + senha + QStringLiteral("\r") + QStringLiteral("Validade da Senha:") +
                    textoData + QStringLiteral("\r") + QStringLiteral("Observação: ") + observacao);
}

// ---------------------------------------------------------------- cancellation

void webserviceCancelaClick(TCad_CPS* j)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    j->ExigeDireito(TCad_CPS::Direito::Excluir);
    const WsConvenio cv = wsConvenio();
    const QString url = wsChecagem(cv, WsPedido::Cancelamento);
    // Unlike the other two handlers, this one does not call wsExigeGravado, because it stores
    // nothing in the image bank. The attendance isn't changed either: the result is the message
    // and the file wsPosta keeps.
    Dados()->FixaPaciente(wsC("CODIGOPAC"));
    WsPainel painel(j);
    painel.mostra(QStringLiteral("Processando cancelamento de Guia"));
    if (QPlainTextEdit* memo = wsMemo(j)) memo->clear();
    tiss::ZAruvEDE& c = wsComponente(j);
    wsConfigura(c, url, QStringLiteral("ISO-8859-1"), true, QStringLiteral("3.04.00"));
    wsCabecalho(c, tiss::Tdm_tipoTransacao::CANCELA_GUIA, cv);
    tiss::TguiaCancelamento& g = c.webserviceTISS().cancelaGuia.guiaCancelamento;
    // Reset for the same reason as the other requests: the component is shared between clicks.
    g = tiss::TguiaCancelamento();
    g.tipoGuia = QStringLiteral("2");
    g.dadosPrestador.identificacaoContratado = wsEmpresa("CNPJ");
    g.dadosPrestador.nomeContratado = wsEmpresa("RAZAOSOCIAL");
    g.numeroProtocolo = QString::number(QDate::currentDate().year()) + wsC("CODIGOCPS");
    g.guiasCancelamento.numeroGuiaPrestador = wsC("CODIGOCPS");
    // Sends the insurer's guide number as the attendance holds it, normally the one the
    // authorisation stored in A_GUIA.
    g.guiasCancelamento.numeroGuiaOperadora = wsC("A_GUIA");
    // Same nesting as the other requests, with the provider's data before the guide to cancel and
    // each opening closed in reverse.
    c.WSabre();
    c.WSabreCancelaGuiaWS();
    c.WSgeraCabecalho();
    c.WSabreCancelaGuia();
    c.WSgeraDadosPrestadorCancelaGuia();
    c.WSgeraGuiasCancelamentoCancelaGuia();
    c.WSfechaCancelaGuia();
    c.WSfechaCancelaGuiaWS();
    c.WSfecha();
    const WsResposta r = wsPosta(j, c, "CANCELAGUIA", QStringLiteral("CPS1_") + wsC("CODIGOCPS"));
    painel.esconde();
    const QString nome = wsNomePaciente();
    // An answer without statusCancelamento counts as a failure. One that has the element goes on,
    // and a status not listed below is shown to the user as it came.
    if (!r.falha.isEmpty() || r.calado || !r.lida.tem(QStringLiteral("statusCancelamento"))) {
        wsFalha(r, QStringLiteral("não foi possivel solicitar cancelamento de guia"));
        return;
    }
    // The status compared whole: "10" is not "1".
    const QString status = r.lida.valor(QStringLiteral("statusCancelamento"));
    if (status == QLatin1String("1"))
        ui::information(QStringLiteral("Cancelamento de Guia para o atendimento,  paciente \r") + nome + QStringLiteral(" com sucesso"));
    else if (status == QLatin1String("2"))
        ui::information(QStringLiteral("Não cancelado, paciente \r") + nome);
    else if (status == QLatin1String("3"))
        ui::information(QStringLiteral("Guia inexistente para paciente \r") + nome);
    else if (status == QLatin1String("4"))
        ui::information(QStringLiteral("Em analise atendimento, paciente \r") + nome);
    else
        ui::error(QStringLiteral("ATENCÃO!\rConvênio não executou Solicitação de cancelamento de guia para o paciente\r") + nome +
                  QStringLiteral("\r") + QStringLiteral("Descrição: ") + status);
}

// ---------------------------------------------------------------- the window

void Liga(TCad_CPS* j)
{
    // Call this once per window, after its own buttons and layouts exist, since they are looked up
    // only here. A second call would add another memo, panel and button and connect the clicks
    // again, sending each request twice.
    wsComponente(j);
    auto* memo = new QPlainTextEdit(j);
    // wsMemo finds the memo by this name, and WsPainel finds the label by "PanelMensagem";
    // renaming one here without the other silently turns that display off.
    memo->setObjectName(QStringLiteral("w_Campo1"));
    memo->setReadOnly(true);
    memo->hide();
    auto* painel = new QLabel(QStringLiteral("Processando..."), j);
    painel->setObjectName(QStringLiteral("PanelMensagem"));
    painel->setAlignment(Qt::AlignCenter);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Raised);
    painel->setAutoFillBackground(true);
    painel->setMargin(18);
    painel->hide();
    auto* sb4 = new QPushButton(QStringLiteral("Eleg."), j);
    sb4->setObjectName(QStringLiteral("SB4"));
    sb4->setToolTip(QStringLiteral("Verificar a Elegibilidade do Paciente"));
    sb4->setMaximumWidth(48);
    // Without this layout the button still exists as a child of the window, but no layout places
    // it.
    if (auto* linha = j->findChild<QHBoxLayout*>(QStringLiteral("lay_TopMatricula"))) linha->addWidget(sb4);
    // Offered where the insurer's web-service buttons are.
    if (auto* aut = j->findChild<QPushButton*>(QStringLiteral("webServiceAutorizacao"))) {
        // isHidden() tells whether the button itself was hidden. isVisible() would be false here
        // whenever the window is not on screen yet, and would hide "Eleg." wrongly.
        sb4->setVisible(!aut->isHidden());
        // Keeps the "Eleg." button in step with the authorisation button after this point, so code
        // that shows or hides the latter need not know about the former.
        struct Segue : QObject {
            QPushButton* b;
            Segue(QObject* pai, QPushButton* botao) : QObject(pai), b(botao) {}
            bool eventFilter(QObject* o, QEvent* e) override
            {
                // These two events arrive when the button itself is shown or hidden, even while
                // its window is not visible, so the two stay matched before the window opens.
                if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
                    b->setVisible(!static_cast<QWidget*>(o)->isHidden());
                // False lets the event go on to the button; the filter only watches.
                return false;
            }
        };
        // The filter belongs to the button it controls, so it is destroyed with it and Qt then
        // drops it from the authorisation button.
        aut->installEventFilter(new Segue(sb4, sb4));
        QObject::connect(aut, &QPushButton::clicked, j, ui::guarded([j] { webServiceAutorizacaoClick(j); }));
    }
    // The window is the context object, so the connection ends when it is destroyed. ui::guarded
    // wraps the handler because aborts and database errors leave it as exceptions, which must not
    // travel through Qt's signal code.
    QObject::connect(sb4, &QPushButton::clicked, j, ui::guarded([j] { SB4Click(j); }));
    if (auto* cancela = j->findChild<QPushButton*>(QStringLiteral("webserviceCancela")))
        QObject::connect(cancela, &QPushButton::clicked, j, ui::guarded([j] { webserviceCancelaClick(j); }));
}

}  // namespace wscps
