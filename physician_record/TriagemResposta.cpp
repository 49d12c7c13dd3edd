// The outside triage services' answers read into the system's terms.
#include "physician_record/TriagemResposta.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>
#include <initializer_list>
#include <utility>

// Walks the XML once, counting depth: the root is 1, "msg" and "paciente" are 2, the patient's
// fields are 3. The root's own name is not checked, and elements elsewhere are passed over.
RespostaToLife LeRespostaToLife(const QByteArray& resultado)
{
    RespostaToLife r;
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
                // readElementText also consumes the closing tag, so the loop gets no end event for
                // this element and the depth is taken back by hand. Without that, a "paciente"
                // after "msg" would count as depth 3 and be missed. A child element inside "msg"
                // is a reading error.
                r.msg = x.readElementText();
                temMsg = true;
                --profundidade;
            } else if (profundidade == 2 && nome == QLatin1String("paciente")) {
                noPaciente = true;
            } else if (profundidade == 3 && noPaciente) {
                // Text of nested elements is joined into the field's value instead of raising an
                // error. A field that comes twice keeps the last value.
                r.paciente.insert(nome, x.readElementText(QXmlStreamReader::IncludeChildElements));
                --profundidade;
            }
        } else if (x.isEndElement()) {
            // Leaving a depth 2 element ends the patient's part, so depth 3 elements of a later
            // sibling are not taken as fields.
            if (profundidade == 2) noPaciente = false;
            --profundidade;
        }
    }
    // An empty "msg" still counts as an answer. XML that breaks off halfway leaves lida false,
    // though the fields read before the break stay in the result; callers must look at lida first.
    r.lida = !x.hasError() && (temMsg || !r.paciente.isEmpty());
    return r;
}

QJsonObject LeRespostaSalus(const QByteArray& corpo)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    // Malformed bytes and a top-level array both give the empty object, which looks the same as an
    // answer of "{}".
    return erro.error == QJsonParseError::NoError && doc.isObject() ? doc.object() : QJsonObject();
}

// The lines for the attendance, the flowchart and the blood pressure are written even when their
// values are missing; the others appear when they have something to say.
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
    // Joins several measures on one line. The later labels begin with two blanks as separators,
    // and trimming removes them when the first measure is missing: no pulse and a weight of 70
    // give "Peso:70". With no measure there is no line.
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
    // The pressure has no condition, so with no values at all the line still reads "Pressão
    // Arterial: x".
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
    // Fifteen significant digits without padding zeros: 36.5 reads "36.5" and 80.0 reads "80".
    case QJsonValue::Double: return QString::number(v.toDouble(), 'g', 15);
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return {};
    default: {
        // Arrays and objects are kept as compact JSON text, so a nested value is not lost.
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
        // The key is tested here because ValorJSONSalus answers an absent one with "Não
        // encontrado", which would count as filled and add a line.
        return j.contains(k) ? ValorJSONSalus(j, k) : QString();
    };
    const auto cheio = [&v](const char* chave) { return !v(chave).trimmed().isEmpty(); };
    QString t = QStringLiteral("Atendimento:") + codigo;
    if (cheio("CorClassificacao")) t += QStringLiteral(", Cor Classificação:") + v("CorClassificacao") + QStringLiteral("\r\n");
    const auto linha = [&](const char* rotulo, const char* chave, const char* fim) {
        // The label is decoded as UTF-8 because some carry accents; the line ends are plain ASCII.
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
    // Weight and height bring no line end, so they and the IMC after them share a line.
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
