/*
 * Gathers the rules of the evolution notes as functions that keep no state: scores from vital
 * signs, fluid totals, the time lock on changes, and the texts shown or stored. Some feed one
 * another: EscoreNews gives what CorNews colours, LeFluidos fills what Balanco works on, and
 * DiasTrava turns the parameter into the number that DentroDaTrava and MensagemTrava take. Missing
 * input has a defined answer in each case, such as no score, 0.0, one day or an empty text.
 */
#include "inpatient_record/RegrasEvolucao.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include "core/Formatacao.h"
#include "nursing/BalancoFluidos.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace evolucaoenf {

std::optional<int> EscoreNews(const SinaisVitais& s)
{
    // One missing measure gives no score at all, since a partial total would look like a better
    // condition.
    if (!s.fr || !s.so2 || !s.temperatura || !s.pas || !s.fc) return std::nullopt;
    // The bands are the scales' own, so the record and the scale windows score alike.
    int total = escalas::pontosNewsFr(*s.fr) + escalas::pontosNewsSo2(*s.so2) + escalas::pontosNewsTemperatura(*s.temperatura) +
                escalas::pontosNewsPas(*s.pas) + escalas::pontosNewsFc(*s.fc);
    if (s.oxigenio) total += 2;
    // "0" is the alert state and a blank is taken as the same; any other code adds 3. With 1 point
    // from the five measures, oxygen in use and code "2", the total is 1 + 2 + 3 = 6, which
    // CorNews paints "Laranja".
    const QString c = s.consciencia.trimmed();
    if (!c.isEmpty() && c != QLatin1String("0")) total += 3;
    return total;
}

QString CorNews(std::optional<int> escore)
{
    // No score has its own name, apart from 0, which is "Azul". The bands are 1 to 4, 5 to 6, and
    // 7 upwards.
    if (!escore) return QStringLiteral("Nada");
    if (*escore <= 0) return QStringLiteral("Azul");
    if (*escore <= 4) return QStringLiteral("Verde");
    if (*escore <= 6) return QStringLiteral("Laranja");
    return QStringLiteral("Vermelho");
}

int IndicadorSepse(const SinaisSepse& s)
{
    int n = 0;
    // A missing measure counts nothing. The temperature limits are outside the count, so 35.0 and
    // 37.8 add nothing; likewise 90 for fc and 20 for fr, whereas an so2 of exactly 90 does count.
    if (s.temperatura && (*s.temperatura < 35.0 || *s.temperatura > 37.8)) ++n;
    if (s.fc && *s.fc > 90) ++n;
    if (s.fr && *s.fr > 20) ++n;
    if (s.so2 && *s.so2 <= 90) ++n;
    // A pas of 90 or less, or a finding, is enough by itself for 2, even with the other measures
    // absent.
    if (s.pas && *s.pas <= 90) n = 2;
    if (s.algumAchado) n = 2;
    return n;
}

// LeFluidos sums these columns by name. One the query doesn't select reads as zero without an
// error, so names here and in the queries must agree.
const char* const kColunasDreno[12] = {"DRENOTORAXD",   "DRENOTORAXE",   "DRENOBLAKED",    "DRENOBLAKEE",
                                        "DRENOPENROSED", "DRENOPENROSEE", "DRENOTUBULARD",  "DRENOTUBULARE",
                                        "DRENOPORTOVACD", "DRENOPORTOVACE", "DVE",          "VAC"};

double Balanco(const Fluidos& f)
{
    // The two lists are not interchangeable: what the patient received goes first, what was lost
    // second. The drains enter as one sum.
    return balancohidrico::Balanco({f.vo, f.iv, f.med, f.sangue}, {f.diurese, f.gi, f.hemodialise, f.drenos});
}

Fluidos LeFluidos(db::Query* q)
{
    // A null query, a column not selected and a null value all read as 0.0. With DVE 50, VAC 30
    // and the other drains null, drenos is 80.
    const auto v = [q](const char* nome) {
        db::Field* f = q ? q->findField(QLatin1String(nome)) : nullptr;
        return f && !f->isNull() ? f->asFloat() : 0.0;
    };
    Fluidos f;
    for (const char* d : kColunasDreno) f.drenos += v(d);
    f.vo = v("VO");
    f.iv = v("IV");
    f.med = v("MED");
    f.sangue = v("SANGUE");
    f.diurese = v("DIURESE");
    f.gi = v("GI");
    f.hemodialise = v("HEMODIALISE");
    return f;
}

QString NomeConsciencia(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c == QLatin1String("0")) return QStringLiteral("Alerta");
    if (c == QLatin1String("1")) return QStringLiteral("Resp. estímulo Verbal");
    if (c == QLatin1String("2")) return QStringLiteral("Resp. estímulo doloroso");
    if (c == QLatin1String("3")) return QStringLiteral("Inconsciente");
    return {};
}

bool DejecaoValida(const QString& valor)
{
    // Accepts nothing or one to four plus signs. The value is not trimmed, so a space makes it
    // invalid.
    if (valor.isEmpty()) return true;
    if (valor.size() > 4) return false;
    for (QChar c : valor)
        if (c != QLatin1Char('+')) return false;
    return true;
}

int DiasTrava(const QString& parametro)
{
    bool ok = false;
    const int n = parametro.trimmed().toInt(&ok);
    // Text that is not a whole number, or is empty, gives 1 day. A readable number passes
    // unchanged, 0 included.
    return ok ? n : 1;
}

bool DentroDaTrava(const QDateTime& dataHora, const QDateTime& agora, int dias)
{
    // 12 means hours, not days, with both ends included: at 10:00 on the 15th it accepts from
    // 22:00 on the 14th up to 10:00.
    if (dias == 12) return dataHora <= agora && dataHora >= agora.addSecs(-12 * 3600);
    // Counted from today's midnight, not from the present hour. With 1 day, at 10:00 on the 15th,
    // a note of 00:00 on the 14th still passes and one of 23:59 on the 13th doesn't.
    return dataHora.addDays(dias) >= QDateTime(agora.date(), QTime(0, 0));
}

QString MensagemTrava(int dias, Acao acao)
{
    const QString verbo = acao == Acao::Incluir ? QStringLiteral("Incluir") : acao == Acao::Editar ? QStringLiteral("Editar")
                                                                                                   : QStringLiteral("Excluir");
    const QString sentido = acao == Acao::Excluir ? QStringLiteral("anterior") : QStringLiteral("posterior");
    if (dias == 12)
        return QStringLiteral("Impossível %1 com data/hora maior que a atual ou %2 a 12 horas.\rParametro: DiasTravaEvolucao = 12")
            .arg(verbo, sentido);
    int n = dias;
    if (acao == Acao::Excluir && dias >= 6) n = 5;   // past five days a delete names five
    QString prazo;
    // Terms not listed give an empty message, for example 7 when including, so a caller can't
    // count on having a text to show.
    switch (n) {
    case 1: prazo = QStringLiteral("24 horas"); break;
    case 2: prazo = QStringLiteral("48 horas"); break;
    case 3: prazo = QStringLiteral("72 horas"); break;
    case 4: prazo = QStringLiteral("4 dias"); break;
    case 5: prazo = QStringLiteral("5 dias"); break;
    case 10: prazo = QStringLiteral("10 dias"); break;
    default: return {};
    }
    return QStringLiteral("Impossivel %1 c/ data\r%2 a %3 \rParametro: DiasTravaEvolucao = %4").arg(verbo, sentido, prazo).arg(n);
}

QString PreviaTexto(const QString& conteudo)
{
    QString t = core::TextoDoRTF(conteudo, false);
    const int p = t.indexOf(QLatin1String("<p>"));
    if (p >= 0) t.remove(p, 3);
    const int fp = t.indexOf(QLatin1String("</p>"));
    if (fp >= 0) t.remove(fp, 4);
    const int a = t.indexOf(QLatin1String("&Aacute;"));
    if (a >= 0) t.replace(a, 8, QStringLiteral("Á"));
    // Cut last, so the marks removed above don't use up any of the 61 characters.
    return t.left(61);
}

QString TextoAdmissao(const QString (&secoes)[6])
{
    // The titles pair with secoes by position, so the caller must fill the six in this order.
    static const char* const titulos[6] = {"Motivo da Admissão", "Histórico", "Medicação em Uso", "Suspeitas Diagnósticas",
                                           "Plano Diagnóstico", "Plano Terapêutico"};
    QString texto;
    for (int i = 0; i < 6; ++i) {
        const QString valor = secoes[i].trimmed();
        if (valor.isEmpty()) continue;
        // Converted before it is measured, so the underline counts letters and not UTF-8 bytes:
        // "Histórico" gets 9 dashes, not 10.
        const QString titulo = QString::fromUtf8(titulos[i]);
        texto += titulo + QLatin1Char('\r') + QString(titulo.size(), QLatin1Char('-')) + QLatin1Char('\r') + valor;
        if (i < 5) texto += QStringLiteral("\r\r");
    }
    return texto;
}

QString AvisoDiasAutorizados(int iniciais, int prorrogados, int internados)
{
    // Only words the notice; whether it is due is for the caller to decide. The total is worked
    // out here: 5 initial and 3 extended days read as 8.
    return QStringLiteral("Atenção!!! O Internamento tem %1 dias autorizados inicialmente\re %2 solicitados de prorrogação, num total de %3 "
                          "dias autorizados\rinicialmente+prorrogados, porém o paciente tem %4 internados. \rFavor preenche a "
                          "solicitação de prorrogação do internamento")
        .arg(iniciais)
        .arg(prorrogados)
        .arg(iniciais + prorrogados)
        .arg(internados);
}

}  // namespace evolucaoenf
