// The outside triage's risk classification brought into the attendances:
// the SOAP service that hands out each classified patient once, and the
// REST service asked for each unclassified attendance of the attended list.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "core/RegistrosSoap.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Soap.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

Q_LOGGING_CATEGORY(cadCpsMedTriagemLog, "tav.triagem")

namespace {

const char* const cadCpsMedTriagemFim = "AVISO: NÃO FOI ENCONTRADO NENHUM PACIENTE CLASSIFICADO.";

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
    if (gravidade) sql += QStringLiteral(", GRAVIDADE = :GRAVIDADE");
    if (especialidade) sql += QStringLiteral(", ESPECIALIDADE = :ESPECIALIDADE");
    sql += QStringLiteral(" WHERE CODIGOCPS = :CODIGOCPS AND COALESCE(FATURA, 0) = 0 AND COALESCE(TRAVATUDO, 'N') <> 'S'");
    q.setSql(sql);
    q.setParam(QStringLiteral("TOLIFE"), texto);
    if (gravidade) q.setParam(QStringLiteral("GRAVIDADE"), *gravidade);
    if (especialidade) q.setParam(QStringLiteral("ESPECIALIDADE"), *especialidade);
    q.setParam(QStringLiteral("CODIGOCPS"), codigo);
    q.execSQL();
    const bool gravou = q.rowsAffected() == 1;
    SGBD()->TransFatura->commitRetaining();
    return gravou;
}

// The attendance and its patient's registered name; nothing when there is no such attendance.
std::optional<QString> cadCpsMedTriagemNomePaciente(int codigo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT P.A_NOME FROM CPS1 C INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigo);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return q.field(0)->asString();
}

// The answer's result element: its "msg" and the fields of its "paciente".
struct CadCpsMedTriagemResposta {
    bool lida = false;
    QString msg;
    QMap<QString, QString> paciente;
};

CadCpsMedTriagemResposta cadCpsMedTriagemLe(const QByteArray& resultado)
{
    CadCpsMedTriagemResposta r;
    QXmlStreamReader x(resultado);
    int profundidade = 0;
    bool noPaciente = false;
    bool temMsg = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++profundidade;
            const QString nome = x.name().toString();
            if (profundidade == 2 && nome == QLatin1String("msg")) {
                r.msg = x.readElementText();
                temMsg = true;
                --profundidade;
            } else if (profundidade == 2 && nome == QLatin1String("paciente")) {
                noPaciente = true;
            } else if (profundidade == 3 && noPaciente) {
                r.paciente.insert(nome, x.readElementText(QXmlStreamReader::IncludeChildElements));
                --profundidade;
            }
        } else if (x.isEndElement()) {
            if (profundidade == 2) noPaciente = false;
            --profundidade;
        }
    }
    r.lida = !x.hasError() && (temMsg || !r.paciente.isEmpty());
    return r;
}

}  // namespace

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

std::optional<QString> GravidadeSalus(const QString& cor)
{
    if (cor == QLatin1String("Azul")) return QStringLiteral("Z");
    if (cor == QLatin1String("Amarelo")) return QStringLiteral("A");
    if (cor == QLatin1String("Laranja")) return QStringLiteral("L");
    if (cor == QLatin1String("Vermelho")) return QStringLiteral("O");
    if (cor == QLatin1String("Verde")) return QStringLiteral("E");
    return std::nullopt;
}

std::optional<QString> EspecialidadeSalus(const QString& especializacao)
{
    const QString e = especializacao.trimmed();
    if (e == QLatin1String("Pediatria")) return QStringLiteral("24");
    if (e == QStringLiteral("Clínica Médica")) return QStringLiteral("21");
    if (e == QLatin1String("Ortopedia e Traumatologia")) return QStringLiteral("22");
    if (e == QLatin1String("Odontologia")) return QStringLiteral("11");
    return std::nullopt;
}

QString TextoToLife(const QMap<QString, QString>& p)
{
    const auto v = [&p](const char* chave) { return p.value(QLatin1String(chave)); };
    const auto cheio = [&](const char* chave) { return !v(chave).trimmed().isEmpty(); };
    QStringList linhas;
    linhas << QStringLiteral("Atendimento:") + v("atendimento") + QStringLiteral(" - Nome:") + v("nome").trimmed() +
                  QStringLiteral(", TriagemID:") + v("triagem_id");
    if (cheio("origem")) linhas << QStringLiteral("Origem:") + v("origem");
    if (cheio("alergiasDescricao")) linhas << QStringLiteral("Alergia:") + v("alergiasDescricao");
    linhas << (QStringLiteral("Fluxograma:") + v("fluxogramaId") + QStringLiteral(" - ") + v("fluxograma") + QStringLiteral(", Discriminador:") +
               v("discriminadorId") + QStringLiteral(" - ") + v("discriminador") + QStringLiteral(", Prioridade:") + v("prioridadeId") +
               QStringLiteral(" - ") + v("prioridade"))
                  .trimmed();
    if (cheio("encaminhamentos")) linhas << QStringLiteral("Encaminhamentos:") + v("encaminhamentos");
    if (cheio("queixa")) linhas << QStringLiteral("Queixa:") + v("queixa");
    if (cheio("observacao")) linhas << QStringLiteral("Observação:") + v("observacao");
    const auto juntos = [&](std::initializer_list<std::pair<const char*, const char*>> partes) {
        QString linha;
        for (const auto& [rotulo, chave] : partes)
            if (cheio(chave)) linha += QString::fromUtf8(rotulo) + v(chave);
        linha = linha.trimmed();
        if (!linha.isEmpty()) linhas << linha;
    };
    juntos({{"Pulso:", "pulso"}, {"  Peso:", "peso"}, {"  Freq. Respiratória:", "freqRespiratoria"}});
    juntos({{"Glicemia:", "glicose"}, {"  Temperatura:", "temperatura"}, {"  Saturação:", "oxigenio"}});
    QString dor;
    if (!v("dor").isEmpty()) dor += QStringLiteral("Regua de Dor:") + v("dor");
    if (!v("glasgow").isEmpty()) dor += QStringLiteral("   Escala de Coma de Glasgow:") + v("glasgow");
    dor += QStringLiteral("   Pressão Arterial:") + v("pressaoSistolica") + QStringLiteral(" x ") + v("pressaoDiastolica");
    linhas << dor.trimmed();
    return linhas.join(QStringLiteral("\r\n"));
}

QString ValorJSONSalus(const QJsonObject& objeto, const QString& chave)
{
    // A key the answer lacks reads "Não encontrado"; a null reads as no value.
    if (!objeto.contains(chave)) return QStringLiteral("Não encontrado");
    const QJsonValue v = objeto.value(chave);
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: return QString::number(v.toDouble(), 'g', 15);
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return {};
    default: {
        const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
        return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    }
    }
}

QString TextoSalus(const QString& codigo, const QJsonObject& j)
{
    // A key the answer lacks adds no line.
    const auto v = [&j](const char* chave) {
        const QString k = QString::fromUtf8(chave);
        return j.contains(k) ? ValorJSONSalus(j, k) : QString();
    };
    const auto cheio = [&v](const char* chave) { return !v(chave).trimmed().isEmpty(); };
    QString t = QStringLiteral("Atendimento:") + codigo;
    if (cheio("CorClassificacao")) t += QStringLiteral(", Cor Classificação:") + v("CorClassificacao") + QStringLiteral("\r\n");
    const auto linha = [&](const char* rotulo, const char* chave, const char* fim) {
        if (cheio(chave)) t += QString::fromUtf8(rotulo) + v(chave) + QLatin1String(fim);
    };
    linha("Queixa:", "Relato", "\r\n");
    linha("Protocolo Utilizado:", "ProtocoloUtilizado", "\r\n");
    linha("Temperatura:", "Temperatura", "\r\n");
    linha("Pressão Arterial:", "PressãoArterial", "\r\n");
    linha("Freq Cardíaca:", "FreqCardiaca", "\r\n");
    linha("Freq Respiratória:", "FreqRespiratoria", "\r\n");
    linha("Glicemia:", "Glicemia", "\r\n");
    linha("SpO2:", "SpO2", "\r\n");
    linha(", Peso:", "Peso", "");
    linha(", Altura:", "Altura", "");
    linha("IMC:", "IMC", "\r\n");
    linha("ProtocoloPrioridade:", "ProtocoloPrioridade", "\r\n");
    linha("Alergias:", "Alergias", "\r\n");
    linha("Medicamentos:", "Medicamentos", "\r\n");
    linha("Doencas Anteriores:", "DoencasAnteriores", "\r\n");
    linha("Especializacao Medica:", "EspecializacaoMedica", "\r\n");
    linha("Escala de Dor:", "EscalaDor", "\r\n");
    linha("Superfície Corporal Queimada:", "SuperfícieCorporalQueimada", "\r\n");
    linha("Obstetria:", "Obstetria", "\r\n");
    linha("Escala Glasgow:", "EscalaGlasgowTotal", "\r\n");
    linha("Protocolo NEWS:", "ProtocoloNEWS", "\r\n");
    return t;
}

void TCad_CPSMed::ligaTriagem()
{
    if (enderecoToLife.isEmpty()) {
        // The service's host is the installation's; its port and path are fixed.
        const QString host = cadCpsMedTriagemConfig("tolife");
        if (!host.isEmpty())
            enderecoToLife = host.contains(QLatin1String("://")) ? host : QStringLiteral("http://%1:8080/api/access/connect").arg(host);
    }
    if (enderecoSalus.isEmpty()) enderecoSalus = cadCpsMedTriagemConfig("salus");
    if (!importaToLife) importaToLife = [this] { importaToLifeSoap(); };
    if (!importaSalus) importaSalus = [this](const QString& mostra) { importaSalusRest(mostra); };
}

void TCad_CPSMed::restauraAtendimento(const QString& codigo)
{
    TDados& d = *Dados();
    if (codigo.trimmed().isEmpty() || codigo == QLatin1String("0")) return;
    DadosAtendimento()->CPS1->checkBrowseMode();
    d.FixaCPS(codigo);
    if (DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty()) d.FixaPaciente(regra::tx(DadosAtendimento()->CPS1, "CODIGOPAC"));
}

void TCad_CPSMed::importaToLifeSoap()
{
    const QString guardado = DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty() ? regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS") : QString();
    if (!net::soap::registry().interface(QStringLiteral("IntegracaoWS"))) RegistraIntegracaoWS();
    const net::soap::Interface& ws = *net::soap::registry().interface(QStringLiteral("IntegracaoWS"));
    const QString semComunicacao = QStringLiteral("Sem comunicação com a Classificação de Risco ToLife");
    QSet<QString> vistos;
    try {
        for (;;) {
            if (enderecoToLife.isEmpty()) {
                ui::warning(semComunicacao);
                break;
            }
            const net::soap::Reply r =
                net::soap::call(enderecoToLife, ws, QStringLiteral("obterPacienteClassificado"), {QString(), QString()}, 30000);
            const CadCpsMedTriagemResposta resposta = r.ok() ? cadCpsMedTriagemLe(r.resultXml) : CadCpsMedTriagemResposta{};
            if (!resposta.lida) {
                qCWarning(cadCpsMedTriagemLog) << "triage service:" << int(r.status) << r.httpStatus << r.error;
                ui::warning(semComunicacao);
                break;
            }
            if (resposta.msg == QString::fromUtf8(cadCpsMedTriagemFim)) break;
            const QMap<QString, QString>& p = resposta.paciente;
            // A service that hands the same patient again would keep the loop
            // going for ever: the second time ends the run.
            const QString chave = p.value(QStringLiteral("atendimento")) + QLatin1Char('|') + p.value(QStringLiteral("triagem_id"));
            if (vistos.contains(chave)) break;
            vistos.insert(chave);
            const QString texto = TextoToLife(p);
            // The service hands each patient out once: one that cannot be
            // written here is told to the user, never passed over in silence.
            bool ok = false;
            const int codigo = p.value(QStringLiteral("atendimento")).trimmed().toInt(&ok);
            const std::optional<QString> nome = ok && codigo > 0 ? cadCpsMedTriagemNomePaciente(codigo) : std::nullopt;
            if (!nome) {
                ui::warning(QStringLiteral("Classificação de risco não importada: atendimento não encontrado\r") + texto);
                continue;
            }
            if (nome->trimmed() != p.value(QStringLiteral("nome")).trimmed()) {
                ui::warning(QStringLiteral("Classificação de risco não importada: o nome não confere com o do atendimento (") + nome->trimmed() +
                            QStringLiteral(")\r") + texto);
                continue;
            }
            bool gravou = false;
            try {
                gravou = cadCpsMedTriagemGrava(codigo, GravidadeToLife(p.value(QStringLiteral("prioridadeId"))), texto, std::nullopt);
            } catch (const std::exception& e) {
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

void TCad_CPSMed::importaSalusRest(const QString& mostraMensagem)
{
    QWidget* barra = controle<QWidget>("Panel43");
    const auto pinta = [barra](const QColor& cor) {
        if (!barra) return;
        barra->setStyleSheet(QStringLiteral("#Panel43 { background-color: %1; }").arg(cor.name()));
        barra->repaint();
    };
    if (!ListaPaciente->active() || ListaPaciente->isEmpty()) return;
    // The token is a secret: it travels only over an encrypted connection.
    if (QUrl(enderecoSalus).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        if (!avisouSalusSemTls)
            ui::error(QStringLiteral("Classificação de Risco SALUS: o endereço do serviço deve começar por https://\rO token não é "
                                     "enviado sem criptografia."));
        avisouSalusSemTls = true;
        return;
    }
    if (token.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 TOKEN FROM EMPRESAS"));
        q.open();
        if (!q.isEmpty()) token = q.field(0)->asString().trimmed();
    }
    pinta(Qt::white);
    vemClassificacao = true;
    const QString guardado = DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty() ? regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS") : QString();
    const int linhaGuardada = regra::inteiro(ListaPaciente, "CODIGOCPS");
    // The rows to ask for, read first: the list is not moved under its grid.
    std::vector<int> pedidos;
    {
        const db::Bookmark marca = ListaPaciente->bookmark();
        for (ListaPaciente->first(); !ListaPaciente->eof(); ListaPaciente->next()) {
            if (regra::tx(ListaPaciente, "ESTADO").trimmed() == QLatin1String("4")) continue;
            if (!regra::tx(ListaPaciente, "GRAVIDADE").trimmed().isEmpty()) continue;
            pedidos.push_back(regra::inteiro(ListaPaciente, "CODIGOCPS"));
        }
        ListaPaciente->gotoBookmark(marca);
    }
    const auto fim = [&] {
        vemClassificacao = false;
        restauraAtendimento(guardado);
        pinta(QColor(0xC0, 0xC0, 0xC0));
    };
    try {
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
            QJsonObject j;
            if (resposta.ok()) {
                QJsonParseError erro{};
                const QJsonDocument doc = QJsonDocument::fromJson(resposta.body, &erro);
                if (erro.error == QJsonParseError::NoError && doc.isObject()) j = doc.object();
            }
            if (j.isEmpty())
                qCWarning(cadCpsMedTriagemLog) << "classification of attendance" << codigo << "not read:" << resposta.httpStatus
                                               << int(resposta.status);
            const QString id = ValorJSONSalus(j, QStringLiteral("IdClassificacao")).trimmed();
            if (id.isEmpty() || id == QStringLiteral("Não encontrado")) continue;
            const QJsonValue cor = j.value(QStringLiteral("CorClassificacao"));
            if (cor.isNull()) continue;
            if (ValorJSONSalus(j, QStringLiteral("Reclassificacao")).trimmed() != QStringLiteral("Não")) {
                if (mostraMensagem == QLatin1String("S")) ui::information(QStringLiteral("Classificação de Risco não Encontrada SALUS"));
                continue;
            }
            const QString texto = TextoSalus(QString::number(codigo), j);
            bool gravou = false;
            try {
                std::optional<QString> especialidade = EspecialidadeSalus(ValorJSONSalus(j, QStringLiteral("EspecializacaoMedica")));
                if (especialidade) {
                    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
                    q.setSql(QStringLiteral("SELECT ESPECIALIDADE FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
                    q.setParam(QStringLiteral("CODIGOCPS"), codigo);
                    q.open();
                    if (!q.isEmpty() && q.field(0)->asString().trimmed() == *especialidade) especialidade.reset();
                }
                gravou = cadCpsMedTriagemGrava(codigo, GravidadeSalus(ValorJSONSalus(j, QStringLiteral("CorClassificacao")).trimmed()),
                                               texto, especialidade);
            } catch (const std::exception& e) {
                qCWarning(cadCpsMedTriagemLog) << "classification write:" << e.what();
            }
            if (!gravou) ui::error(QStringLiteral("Erro ao Importar dados para classificação de Risco\r") + texto);
        }
        ListaPaciente->close();
        ListaPaciente->open();
        if (linhaGuardada) ListaPaciente->locate(QStringLiteral("CODIGOCPS"), {linhaGuardada});
    } catch (...) {
        fim();
        throw;
    }
    fim();
}
