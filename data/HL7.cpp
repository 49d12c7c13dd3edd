// The worklist message of the shared data module.
#include "data/HL7.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <atomic>
#include <cmath>

#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/TcpClient.h"
#include "platform/ui/Messages.h"

namespace {

// Milliseconds, 30 s at first. WorklistDCM4CHEE passes the same value for both time limits of its
// exchange.
std::atomic<int> hl7TempoLimite{30000};

// A dataset that is null, closed or empty, or a column that is absent, gives an empty field, so
// the message still gets built with its other fields in place. Values leave here escaped: a "|"
// typed in a name would otherwise shift every field after it.
QString hl7Campo(db::Query* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    const db::Field* f = ds->findField(QLatin1String(nome));
    return f ? hl7::escapa(f->asString()) : QString();
}

// Codes in their plain decimal form: no decimals when whole.
QString hl7Numero(db::Query* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    const db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    const double v = f->asFloat();
    // Below 1e15 a double holds whole numbers exactly and fits qint64, so 123.0 prints as "123".
    // Larger or fractional values, such as 12.5, fall back to the field's own text.
    if (std::floor(v) == v && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return hl7::escapa(f->asString());
}

// A null date gives an empty field. The result is not escaped, so formato must not contain HL7
// delimiters.
QString hl7Data(db::Query* ds, const char* nome, const QString& formato)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    const db::Field* f = ds->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asDateTime().toString(formato) : QString();
}

}  // namespace

namespace hl7 {

// Works in a single pass over the input, so the backslashes it adds are not escaped again: "A|B\C"
// becomes "A\F\B\E\C". The delimiters are the ones the MSH segment declares; changing them there
// means changing them here.
QString escapa(const QString& valor)
{
    QString out;
    out.reserve(valor.size());
    for (QChar c : valor) {
        switch (c.unicode()) {
        case '|': out += QLatin1String("\\F\\"); break;
        case '^': out += QLatin1String("\\S\\"); break;
        case '~': out += QLatin1String("\\R\\"); break;
        case '\\': out += QLatin1String("\\E\\"); break;
        case '&': out += QLatin1String("\\T\\"); break;
        // A carriage return ends a segment in HL7, so one inside an address would cut the segment
        // short; line breaks travel as hexadecimal escapes instead.
        case '\r': out += QLatin1String("\\X0D\\"); break;
        case '\n': out += QLatin1String("\\X0A\\"); break;
        default: out += c;
        }
    }
    return out;
}

// The first MSA segment decides. For "MSA|AA|X1|ok" and controle "X1" the result is Ok, with "AA"
// in codigo and "ok" in texto. Both pointers may be null; when given, they are filled even if the
// answer turns out to belong to another message. Without an MSA they stay untouched and the result
// is Malformed.
net::Status leAck(const QByteArray& ack, const QString& controle, QString* codigo, QString* texto)
{
    const QString msg = QString::fromLatin1(ack);
    QChar sep = QLatin1Char('|');
    const QStringList segmentos = msg.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    // An HL7 message announces its field separator in the character right after "MSH"; "|" stands
    // when the reply has no such segment.
    for (const QString& seg : segmentos)
        if (seg.startsWith(QLatin1String("MSH")) && seg.size() > 3) sep = seg.at(3);
    for (const QString& seg : segmentos) {
        // The length test has to come before at(3). Requiring the separator there keeps a longer
        // name that merely starts with "MSA" from being read as the acknowledgement.
        if (!seg.startsWith(QLatin1String("MSA")) || seg.size() < 4 || seg.at(3) != sep) continue;
        // value() returns empty text past the end of the list, so a short segment such as "MSA|AA"
        // is no range error: its empty control id simply fails to match.
        const QStringList campos = seg.split(sep);
        const QString c = campos.value(1).trimmed().toUpper();
        if (codigo) *codigo = c;
        if (texto) *texto = campos.value(3).trimmed();
        // An answer to another message says nothing about this one.
        if (campos.value(2).trimmed() != controle) return net::Status::Malformed;
        // AA and CA are acceptance in HL7's original and enhanced modes; the codes below are the
        // errors and rejections of the same two modes.
        if (c == QLatin1String("AA") || c == QLatin1String("CA")) return net::Status::Ok;
        if (c == QLatin1String("AE") || c == QLatin1String("AR") || c == QLatin1String("CE") || c == QLatin1String("CR"))
            return net::Status::Refused;
        return net::Status::Malformed;
    }
    return net::Status::Malformed;
}

QByteArray emLatin1(const QString& mensagem, QStringList* trocados)
{
    QByteArray bytes;
    bytes.reserve(mensagem.size());
    for (qsizetype i = 0; i < mensagem.size(); ++i) {
        const QChar c = mensagem.at(i);
        // ISO 8859-1 is the first 256 code points of Unicode, so these characters become bytes
        // unchanged.
        if (c.unicode() < 0x100) {
            bytes.append(char(c.unicode()));
            continue;
        }
        QString original(c);
        // A character beyond the 16-bit range is one character, in two halves.
        if (c.isHighSurrogate() && i + 1 < mensagem.size() && mensagem.at(i + 1).isLowSurrogate())
            original += mensagem.at(++i);
        // The nearest letter the code page holds: Ễ decomposes into Ê and a
        // tilde, Ê is ISO 8859-1.
        QChar base = original.size() == 1 ? c : QChar();
        // Follows canonical decompositions only, one step at a time, until the character fits: "ā"
        // becomes "a". A surrogate pair starts with a null base and skips the loop.
        while (!base.isNull() && base.unicode() >= 0x100 &&
               base.decompositionTag() == QChar::Canonical && !base.decomposition().isEmpty())
            base = base.decomposition().at(0);
        // The letter or number test matters for symbols: "≠" decomposes into "=" and a stroke, and
        // sending "=" would reverse its meaning, so it becomes "?".
        const QChar troca = !base.isNull() && base.unicode() < 0x100 && base.isLetterOrNumber() ? base : QChar(u'?');
        bytes.append(char(troca.unicode()));
        // Each distinct replacement is noted once, as in "ā por a", however often the character
        // occurs.
        const QString aviso = original + QStringLiteral(" por ") + troca;
        if (trocados && !trocados->contains(aviso)) trocados->append(aviso);
    }
    return bytes;
}

void defineTempoLimite(int ms) { hl7TempoLimite = ms; }
int tempoLimite() { return hl7TempoLimite; }

}  // namespace hl7

// Builds an order message from the rows on which the shared datasets stand, sends it over MLLP and
// marks the CPS2 row once the server has accepted it. A bad port, a failed exchange or a negative
// answer throws net::SendError before that row is touched.
void TDados::WorklistDCM4CHEE(int)
{
    // The clock is read once, so both timestamps of the ORC segment agree.
    const QDateTime agora = QDateTime::currentDateTime();
    const QString ts = QStringLiteral("yyyyMMddHHmmss");
    const QString agoraTexto = agora.toString(ts);
    db::Query* pac = DadosPacientes()->Paciente;
    // Fields count by position: adding or dropping a "|" in these literals moves everything after
    // it. The control id sent here is the one leAck later expects back.
    const QString msh = QStringLiteral("MSH|^~\\&|KORVANTELO|RADIOLOGIA|BVWORKLIST|BVWORKLIST|") +
                        hl7Data(DadosAtendimento()->CPS1, "A_DATAFAT", ts) + QStringLiteral("||ORM^O01|") + QLatin1String(hl7::ControleMensagem) +
                        QStringLiteral("|P|2.3.1|||||| ||");
    const QString pid = QStringLiteral("PID|||") + hl7Numero(DadosAtendimento()->CPS1, "CODIGOPAC") + QStringLiteral("^^^ADT1|| & ^") +
                        hl7Campo(pac, "A_NOME") + QLatin1Char('|') + hl7Campo(pac, "MAE") + QStringLiteral("& ^ |") +
                        hl7Data(pac, "NASC", QStringLiteral("yyyyMMdd")) + QStringLiteral("000000|") +
                        hl7Campo(pac, "SEXO") + QStringLiteral("||WH|") + hl7Campo(pac, "ENDERECO") +
                        QLatin1Char('^') + hl7Campo(pac, "COMPLEMENTO") + QLatin1Char('^') + hl7Campo(pac, "CIDADE") +
                        QLatin1Char('^') + hl7Campo(pac, "UF") + QLatin1Char('^') + hl7Campo(pac, "CEP") +
                        QStringLiteral("||") + hl7Campo(pac, "TELEFONE") + QLatin1Char('|') +
                        hl7Campo(pac, "TELEFONE3") + QString(25, QLatin1Char('|'));
    const QString orc = QStringLiteral("ORC|NW|A100Z^BV_ORDPLC|B100Z^BV_ORDFIL||SC||1^ once^^^^S||") + agoraTexto +
                        QStringLiteral("|^VDKT^ORVINTO|||||") + agoraTexto + QStringLiteral("||^") +
                        hl7Campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL") + QStringLiteral("||");
    const QString cps = hl7Numero(DadosAtendimento()->CPS1, "CODIGOCPS");
    const QString obr = QStringLiteral("OBR|1|A100Z^BV_ORDPLC|B100Z^BV_ORDFIL|P1^Proce dure 1^ERL_MESA^X1_A1^") +
                        hl7Campo(DadosConta()->CPS2, "NOMEPROCEDIMENTO") +
                        QStringLiteral("^DSS_MESA|||||||||OBS.||Radiology^^^^R|||") + cps + QLatin1Char('|') + cps +
                        QStringLiteral("|||||CR|||1^once^^^^S|||WALK||||||||||||||");
    const QString zds = QStringLiteral("ZDS|1.2.1^100^Korvantelo^DICOM");
    QString mensagem;
    for (const QString& seg : {msh, pid, orc, obr, zds}) mensagem += seg + QStringLiteral("\r\n");

    const QString portaTexto = LeParametro(QStringLiteral("WorklistPorta")).trimmed();
    bool ok = false;
    const int porta = portaTexto.toInt(&ok);
    // The upper bound protects the cast to quint16 below, where 70000 would wrap to 4464. Empty or
    // non-numeric text leaves ok false and is refused here too.
    if (!ok || porta <= 0 || porta > 65535)
        throw net::SendError(net::Status::Unreachable,
                             QStringLiteral("Porta do servidor de imagens inválida (WorklistPorta): \"%1\"").arg(portaTexto));
    const QString host = LeParametro(QStringLiteral("WorklistIP")).trimmed();

    // The message declares no character set (MSH-18), so it goes in the
    // 8-bit default, ISO 8859-1, which holds every Portuguese letter; what
    // it cannot hold is replaced and the user told after the send.
    QStringList trocados;
    const QByteArray bytes = hl7::emLatin1(mensagem, &trocados);
    const net::mllp::Exchange e =
        net::mllp::exchange(host, quint16(porta), bytes, hl7::tempoLimite(), hl7::tempoLimite());
    const QString onde = QStringLiteral(" (%1:%2)").arg(host).arg(porta);
    // This judges the exchange alone. A server's refusal is read from the acknowledgement further
    // down, so Refused at this stage counts as an invalid reply. After NoAnswer the text says "not
    // confirmed" because the message may have arrived.
    switch (e.status) {
    case net::Status::Ok:
        break;
    case net::Status::Unreachable:
        throw net::SendError(e.status, QStringLiteral("Sem comunicação com o servidor de imagens") + onde +
                                           QStringLiteral(". A Worklist não foi enviada."));
    case net::Status::NoAnswer:
        throw net::SendError(e.status, QStringLiteral("O servidor de imagens não respondeu") + onde +
                                           QStringLiteral(". A Worklist não foi confirmada."));
    case net::Status::Refused:
    case net::Status::Malformed:
        throw net::SendError(net::Status::Malformed, QStringLiteral("Resposta inválida do servidor de imagens") + onde +
                                                         QStringLiteral(". A Worklist não foi confirmada."));
    }
    QString codigo, texto;
    // A completed exchange only means that a reply came; whether the order was accepted stands in
    // its MSA segment.
    const net::Status ack = hl7::leAck(e.reply, QLatin1String(hl7::ControleMensagem), &codigo, &texto);
    // Both values go into one arg call, so a "%2" inside the server's code is not taken for a
    // placeholder.
    if (ack == net::Status::Refused)
        throw net::SendError(ack, QStringLiteral("O servidor de imagens recusou a Worklist (%1)%2").arg(codigo,
                                  texto.isEmpty() ? QString() : QStringLiteral(": ") + texto));
    if (ack != net::Status::Ok)
        throw net::SendError(ack, QStringLiteral("Resposta inválida do servidor de imagens") + onde +
                                      QStringLiteral(". A Worklist não foi confirmada."));

    // Comes after the acknowledgement, so DICOM = 1 means an accepted message. CPS2 must still
    // stand on the row that supplied the procedure name, or another one gets the mark.
    DadosConta()->CPS2->edit();
    DadosConta()->CPS2->fieldByName(QStringLiteral("DICOM"))->setValue(1);
    DadosConta()->CPS2->post();
    // Replaced characters do not make the send a failure: the row is already posted when the user
    // is told.
    if (!trocados.isEmpty())
        ui::warning(QStringLiteral("Worklist enviada. Caracteres sem equivalente em ISO 8859-1 foram trocados: ") +
                    trocados.join(QStringLiteral(", ")));
}
