// The outside triage's risk classification brought into the attendances:
// the SOAP service that hands out each classified patient once, and the
// REST service asked for each unclassified attendance of the attended list.
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "integrations/IntegracaoWS.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/TriagemResposta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Net.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

Q_LOGGING_CATEGORY(cadCpsMedTriagemLog, "tav.triagem")

namespace {

// With no ini object loaded the answer is an empty string, the same as for a blank key, so callers
// test isEmpty() and nothing else.
QString cadCpsMedTriagemConfig(const char* chave)
{
    return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("triagem"), QLatin1String(chave)).trimmed() : QString();
}

// Writes the classification into the attendance unless a lock keeps it: an
// invoice batch or the whole-attendance lock. False when nothing was written.
bool cadCpsMedTriagemGrava(int codigo, const std::optional<QString>& gravidade, const QString& texto,
                           const std::optional<QString>& especialidade)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    QString sql = QStringLiteral("UPDATE CPS1 SET TOLIFE = :TOLIFE");
    // The column enters the SET list only when a value was given; a nullopt leaves the stored one
    // as it is. The two bindings below repeat these conditions, because the parameters must match
    // the text.
    if (gravidade) sql += QStringLiteral(", GRAVIDADE = :GRAVIDADE");
    if (especialidade) sql += QStringLiteral(", ESPECIALIDADE = :ESPECIALIDADE");
    // COALESCE turns a null FATURA into 0 and a null TRAVATUDO into 'N'. Without it the comparison
    // with null would not be true, and unlocked attendances with empty columns would be missed.
    sql += QStringLiteral(" WHERE CODIGOCPS = :CODIGOCPS AND COALESCE(FATURA, 0) = 0 AND COALESCE(TRAVATUDO, 'N') <> 'S'");
    q.setSql(sql);
    q.setParam(QStringLiteral("TOLIFE"), texto);
    if (gravidade) q.setParam(QStringLiteral("GRAVIDADE"), *gravidade);
    if (especialidade) q.setParam(QStringLiteral("ESPECIALIDADE"), *especialidade);
    q.setParam(QStringLiteral("CODIGOCPS"), codigo);
    q.execSQL();
    // Zero rows means that the attendance is locked or does not exist; the caller cannot tell
    // which from the result.
    const bool gravou = q.rowsAffected() == 1;
    // Committed attendance by attendance, so what is already written stays when a later one in the
    // same run fails.
    SGBD()->TransFatura->commitRetaining();
    return gravou;
}

// The attendance and its patient's registered name; nothing when there is no such attendance.
std::optional<QString> cadCpsMedTriagemNomePaciente(int codigo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The inner join also gives no row for an attendance whose patient is missing, so that case
    // ends as nullopt too.
    q.setSql(QStringLiteral("SELECT P.A_NOME FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigo);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return q.field(0)->asString();
}

}  // namespace

// Maps the service's priority to the GRAVIDADE letter: " 3 " is trimmed and gives "A". Anything
// outside 1 to 5, the empty string included, gives "B", so this path writes a letter in each case,
// unlike GravidadeSalus().
QString GravidadeToLife(const QString& prioridadeId)
{
    const QString p = prioridadeId.trimmed();
    if (p == QLatin1String("5")) return QStringLiteral("Z");
    if (p == QLatin1String("4")) return QStringLiteral("E");
    if (p == QLatin1String("3")) return QStringLiteral("A");
    if (p == QLatin1String("2")) return QStringLiteral("L");
    if (p == QLatin1String("1")) return QStringLiteral("O");
    return QStringLiteral("B");
}

// Gives the same letters as GravidadeToLife(), from colour names: "Verde" and priority 4 both
// become "E". The match is exact in case and spaces, so the caller trims first. An unknown colour
// gives nullopt, which keeps GRAVIDADE out of the UPDATE.
std::optional<QString> GravidadeSalus(const QString& cor)
{
    if (cor == QLatin1String("Azul")) return QStringLiteral("Z");
    if (cor == QLatin1String("Amarelo")) return QStringLiteral("A");
    if (cor == QLatin1String("Laranja")) return QStringLiteral("L");
    if (cor == QLatin1String("Vermelho")) return QStringLiteral("O");
    if (cor == QLatin1String("Verde")) return QStringLiteral("E");
    return std::nullopt;
}

// Translates the service's specialty name into the code kept in ESPECIALIDADE. A name not listed
// gives nullopt, and the attendance keeps the specialty it has.
std::optional<QString> EspecialidadeSalus(const QString& especializacao)
{
    const QString e = especializacao.trimmed();
    if (e == QLatin1String("Pediatria")) return QStringLiteral("24");
    // The accents need QStringLiteral: QLatin1String would read the UTF-8 bytes one by one and the
    // comparison would fail.
    if (e == QStringLiteral("Clínica Médica")) return QStringLiteral("21");
    if (e == QLatin1String("Ortopedia e Traumatologia")) return QStringLiteral("22");
    if (e == QLatin1String("Odontologia")) return QStringLiteral("11");
    return std::nullopt;
}

// Fills in only what is still empty, so an address or importer set beforehand is kept and a second
// call does not replace it.
void TCad_CPSMed::ligaTriagem()
{
    if (enderecoToLife.isEmpty()) {
        // The service's host is the installation's; its port and path are fixed.
        const QString host = cadCpsMedTriagemConfig("tolife");
        // A configured value that already has a scheme is taken whole, with its own port and path;
        // a bare host name goes into the template.
        if (!host.isEmpty())
            enderecoToLife = host.contains(QLatin1String("://")) ? host : QStringLiteral("http://%1:8080/api/access/connect").arg(host);
    }
    if (enderecoSalus.isEmpty()) enderecoSalus = cadCpsMedTriagemConfig("salus");
    // The importers are called through these members, so another function can take their place.
    // The lambdas hold this and must not be called after the window is gone.
    if (!importaToLife) importaToLife = [this] { importaToLifeSoap(); };
    if (!importaSalus) importaSalus = [this](const QString& mostra) { importaSalusRest(mostra); };
}

// Brings the attendance data back to the record that was open before an import; both importers
// call it on their way out.
void TCad_CPSMed::restauraAtendimento(const QString& codigo)
{
    TDados& d = *Dados();
    // An empty code or "0" means that no attendance was open, so there is nothing to go back to.
    if (codigo.trimmed().isEmpty() || codigo == QLatin1String("0")) return;
    DadosAtendimento()->CPS1->checkBrowseMode();
    d.FixaCPS(codigo);
    // Must follow FixaCPS(): the patient's code is read from the attendance that call has just
    // brought in.
    if (DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty()) d.FixaPaciente(regra::tx(DadosAtendimento()->CPS1, "CODIGOPAC"));
}

// Asks for one classified patient per turn until the service says there are none left. A
// communication failure ends the run, while a patient that cannot be matched or written is
// reported and the loop goes on with the next.
void TCad_CPSMed::importaToLifeSoap()
{
    // Taken before the service is called, so that each exit below can return to it; empty when no
    // attendance is open.
    const QString guardado = DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty() ? regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS") : QString();
    const QString semComunicacao = QStringLiteral("Sem comunicação com a Classificação de Risco ToLife");
    QSet<QString> vistos;
    try {
        if (enderecoToLife.isEmpty()) {
            ui::warning(semComunicacao);
            restauraAtendimento(guardado);
            return;
        }
        const std::unique_ptr<integracoes::IntegracaoWS> ws = integracoes::ObtemIntegracaoWS(false, enderecoToLife, 30000);
        for (;;) {
            std::unique_ptr<integracoes::integracaoPacienteRetornoDTO> resposta;
            try {
                resposta = ws->obterPacienteClassificado(QString(), QString());
            } catch (const net::SendError& e) {
                qCWarning(cadCpsMedTriagemLog) << "triage service:" << net::statusName(e.status()) << e.what();
                ui::warning(semComunicacao + QLatin1Char('\r') + QString::fromUtf8(e.what()));
                break;
            }
            // Neither a message nor a patient is treated like a failed connection: asking again
            // could repeat the same empty answer.
            if (!resposta || (!resposta->msgEspecificado() && !resposta->paciente())) {
                ui::warning(semComunicacao);
                break;
            }
            if (resposta->msg() == QString::fromUtf8(integracoes::SemPacienteClassificado)) break;
            // A reply with some other message and no patient gives an empty map. Its key is "|"
            // and its code does not convert, so the user is warned once and a second such reply
            // ends the run.
            const QMap<QString, QString> p = resposta->paciente() ? resposta->paciente()->campos() : QMap<QString, QString>();
            // A service that hands the same patient again would keep the loop
            // going for ever: the second time ends the run.
            const QString chave = p.value(QStringLiteral("atendimento")) + QLatin1Char('|') + p.value(QStringLiteral("triagem_id"));
            // The triage id is part of the key, so one attendance classified twice, as "120|7" and
            // "120|8", counts as two entries and both are handled.
            if (vistos.contains(chave)) break;
            vistos.insert(chave);
            // Built before the checks because each failure message below shows it, leaving the
            // user the data to enter by hand.
            const QString texto = TextoToLife(p);
            // The service hands each patient out once: one that cannot be
            // written here is told to the user, never passed over in silence.
            bool ok = false;
            // toInt() gives 0 and clears ok for empty or non-numeric text, so such a code never
            // reaches the query.
            const int codigo = p.value(QStringLiteral("atendimento")).trimmed().toInt(&ok);
            const std::optional<QString> nome = ok && codigo > 0 ? cadCpsMedTriagemNomePaciente(codigo) : std::nullopt;
            if (!nome) {
                ui::warning(QStringLiteral("Classificação de risco não importada: atendimento não encontrado\r") + texto);
                continue;
            }
            // Keeps a classification from landing on another patient's attendance when the code is
            // wrong. Outer spaces are ignored; differences in case or spelling count as a
            // mismatch.
            if (nome->trimmed() != p.value(QStringLiteral("nome")).trimmed()) {
                ui::warning(QStringLiteral("Classificação de risco não importada: o nome não confere com o do atendimento (") + nome->trimmed() +
                            QStringLiteral(")\r") + texto);
                continue;
            }
            bool gravou = false;
            try {
                // The nullopt leaves ESPECIALIDADE out of the UPDATE, as this service's data is
                // used for severity and text alone.
                gravou = cadCpsMedTriagemGrava(codigo, GravidadeToLife(p.value(QStringLiteral("prioridadeId"))), texto, std::nullopt);
            } catch (const std::exception& e) {
                // Caught here so one failed write does not stop the loop; gravou stays false and
                // the user gets the same message as for a locked attendance.
                qCWarning(cadCpsMedTriagemLog) << "triage write:" << e.what();
            }
            if (!gravou) ui::error(QStringLiteral("Erro ao Importar dados para classificação de Risco\r") + texto);
        }
    } catch (...) {
        restauraAtendimento(guardado);
        throw;
    }
    restauraAtendimento(guardado);
}

// Works in three passes: collect the codes of the unclassified rows, ask the service for each and
// write the answer, then reopen the list to show the result.
void TCad_CPSMed::importaSalusRest(const QString& mostraMensagem)
{
    QWidget* barra = controle<QWidget>("Panel43");
    // The bar is white while the import runs and grey afterwards. repaint() draws at once, where
    // update() would wait for the event loop, and the #Panel43 selector keeps the colour off the
    // child widgets.
    const auto pinta = [barra](const QColor& cor) {
        if (!barra) return;
        barra->setStyleSheet(QStringLiteral("#Panel43 { background-color: %1; }").arg(cor.name()));
        barra->repaint();
    };
    if (!ListaPaciente->active() || ListaPaciente->isEmpty()) return;
    // The token is a secret: it travels only over an encrypted connection.
    if (QUrl(enderecoSalus).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        // The flag limits the message to the first call; later calls return quietly. An empty
        // address has no scheme and ends here as well.
        if (!avisouSalusSemTls)
            ui::error(QStringLiteral("Classificação de Risco SALUS: o endereço do serviço deve começar por https://\rO token não é "
                                     "enviado sem criptografia."));
        avisouSalusSemTls = true;
        return;
    }
    // Read once and kept in the member; while it is still empty the table is asked again on the
    // next call.
    if (token.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 TOKEN FROM EMPRESAS"));
        q.open();
        if (!q.isEmpty()) token = q.field(0)->asString().trimmed();
    }
    pinta(Qt::white);
    // Stays raised while the requests run; fim() lowers it on both the normal and the failing way
    // out.
    vemClassificacao = true;
    const QString guardado = DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty() ? regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS") : QString();
    // The code, unlike a position, still finds the row after the list has been closed and
    // reopened.
    const int linhaGuardada = regra::inteiro(ListaPaciente, "CODIGOCPS");
    // The rows to ask for, read first: the list is not moved under its grid.
    std::vector<int> pedidos;
    {
        const db::Bookmark marca = ListaPaciente->bookmark();
        for (ListaPaciente->first(); !ListaPaciente->eof(); ListaPaciente->next()) {
            // Rows in ESTADO 4 and rows that already have a GRAVIDADE are passed over, so a
            // severity once stored is not asked for again.
            if (regra::tx(ListaPaciente, "ESTADO").trimmed() == QLatin1String("4")) continue;
            if (!regra::tx(ListaPaciente, "GRAVIDADE").trimmed().isEmpty()) continue;
            pedidos.push_back(regra::inteiro(ListaPaciente, "CODIGOCPS"));
        }
        ListaPaciente->gotoBookmark(marca);
    }
    // Shared by the normal end and the catch block, so the flag, the open attendance and the bar
    // are put back either way.
    const auto fim = [&] {
        vemClassificacao = false;
        restauraAtendimento(guardado);
        pinta(QColor(0xC0, 0xC0, 0xC0));
    };
    try {
        // Trailing slashes are cut so that the path below, which begins with one, does not make a
        // double slash.
        QString base = enderecoSalus;
        while (base.endsWith(QLatin1Char('/'))) base.chop(1);
        for (const int codigo : pedidos) {
            net::HttpRequest req;
            req.url = base + QStringLiteral("/Salus/api/ClassificacaoRisco/Consulta?idAtendimento=") + QString::number(codigo);
            req.headers << qMakePair(QByteArray("Accept"), QByteArray("application/json"))
                        << qMakePair(QByteArray("Authorization"), "Bearer " + token.toUtf8());
            req.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
            req.followRedirects = true;
            const net::HttpResponse resposta = net::Http::perform(req);
            // A failed request becomes an empty object, so one test covers it and a body that
            // yielded nothing; the two status values in the log help tell them apart.
            const QJsonObject j = resposta.ok() ? LeRespostaSalus(resposta.body) : QJsonObject();
            if (j.isEmpty())
                qCWarning(cadCpsMedTriagemLog) << "classification of attendance" << codigo << "not read:" << resposta.httpStatus
                                               << int(resposta.status);
            const QString id = ValorJSONSalus(j, QStringLiteral("IdClassificacao")).trimmed();
            if (id.isEmpty() || id == QStringLiteral("Não encontrado")) continue;
            const QJsonValue cor = j.value(QStringLiteral("CorClassificacao"));
            if (cor.isNull()) continue;
            // Only an answer that says "Não" here goes on to be stored. The others are skipped,
            // silently unless the caller passed "S".
            if (ValorJSONSalus(j, QStringLiteral("Reclassificacao")).trimmed() != QStringLiteral("Não")) {
                if (mostraMensagem == QLatin1String("S")) ui::information(QStringLiteral("Classificação de Risco não Encontrada SALUS"));
                continue;
            }
            const QString texto = TextoSalus(QString::number(codigo), j);
            bool gravou = false;
            try {
                std::optional<QString> especialidade = EspecialidadeSalus(ValorJSONSalus(j, QStringLiteral("EspecializacaoMedica")));
                // A specialty equal to the stored one is dropped from the update: "Odontologia"
                // gives "11", and if the attendance already has "11" the optional is reset and the
                // column is not written.
                if (especialidade) {
                    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
                    q.setSql(QStringLiteral("SELECT ESPECIALIDADE FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
                    q.setParam(QStringLiteral("CODIGOCPS"), codigo);
                    q.open();
                    if (!q.isEmpty() && q.field(0)->asString().trimmed() == *especialidade) especialidade.reset();
                }
                // An unknown colour still stores the text but leaves GRAVIDADE blank, so the same
                // row is asked for again in the next import.
                gravou = cadCpsMedTriagemGrava(codigo, GravidadeSalus(ValorJSONSalus(j, QStringLiteral("CorClassificacao")).trimmed()),
                                               texto, especialidade);
            } catch (const std::exception& e) {
                qCWarning(cadCpsMedTriagemLog) << "classification write:" << e.what();
            }
            if (!gravou) ui::error(QStringLiteral("Erro ao Importar dados para classificação de Risco\r") + texto);
        }
        // The updates went straight to the table, so the list has to be read again before its grid
        // can show them.
        ListaPaciente->close();
        ListaPaciente->open();
        if (linhaGuardada) ListaPaciente->locate(QStringLiteral("CODIGOCPS"), {linhaGuardada});
    } catch (...) {
        fim();
        throw;
    }
    fim();
}
