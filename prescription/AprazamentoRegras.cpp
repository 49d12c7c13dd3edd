/*
 * Pure functions on the slots of one schedule row; the schedule itself is passed in by the caller.
 * The start hour fixes the hour of each slot, the standard row is read at that hour to choose
 * slots, and slotsParaAprazar then drops choices that would overwrite a mark. For a change to a
 * single slot, recusaSlot has to come before aplica, because aplica checks neither suspension, nor
 * ownership, nor the due hour.
 */
#include "prescription/AprazamentoRegras.h"

#include <algorithm>

#include <QtCore/QRegularExpression>

namespace aprazamento {

namespace {

// Writes the hour only on success, so horaInicio can try several texts on one variable: with "",
// "25" and "7" the result is 7.
bool aprazHoraValida(const QString& texto, int* hora)
{
    bool ok = false;
    const int h = texto.trimmed().toInt(&ok);
    if (!ok || h < 0 || h > 23) return false;
    *hora = h;
    return true;
}

QString aprazDataHoraAuditoria(const QDateTime& t) { return t.toString(QStringLiteral("dd/MM/yyyy hh:mm")); }

}  // namespace

int horaSlot(int inicio, int n) { return inicio + 2 * n - 2; }

int horaPadraoDoSlot(int inicio, int n)
{
    // A slot covers two hours; from an odd start the standard (even) hour
    // it holds is its second one, so an odd start still gets its doses.
    const int h = horaSlot(inicio, n);
    return h % 2 == 0 ? h : h + 1;
}

int horaInicio(const QString& daPrescricao, const QString& parametro, const QString& configuracao)
{
    int h = 10;
    if (aprazHoraValida(daPrescricao, &h) || aprazHoraValida(parametro, &h) || aprazHoraValida(configuracao, &h)) return h;
    return 10;
}

// The number after the slash is the interval, so "1/6 h" gives 6. A text without a slash, such as
// "24 h", falls to the second pattern. Both need the "h", hence "8/8" alone gives 0.
int intervaloDaPosologia(const QString& posologia)
{
    static const QRegularExpression cada(QStringLiteral("(\\d+)\\s*/\\s*(\\d+)\\s*h"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression horas(QStringLiteral("\\b(\\d+)\\s*h"), QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = cada.match(posologia);
    if (m.hasMatch()) return m.captured(2).toInt();
    m = horas.match(posologia);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString posologia(int intervalo, const QString& descricao)
{
    switch (intervalo) {
    case 2:
    case 4:
    case 6:
    case 8:
    case 12:
        return QStringLiteral("%1/%1 h").arg(intervalo);
    case 24:
        return QStringLiteral("24 h");
    default:
        break;
    }
    // The search is case-sensitive, and the order of this list decides when the text holds several
    // of the words.
    for (const QString& palavra : {QStringLiteral("Em Jejum"), QStringLiteral("Manhã"), QStringLiteral("À noite"), QStringLiteral("Após Almoço")})
        if (descricao.contains(palavra)) return palavra;
    return QString();
}

bool secaoComPadrao(const QString& tipo)
{
    const QString inicio = tipo.toUpper().left(6);
    return inicio == QLatin1String("MEDICA") || inicio == QLatin1String("MONITO") || inicio == QLatin1String("FISIOT") ||
           inicio == QLatin1String("CONTRO");
}

int colunaPadrao(int hora)
{
    // Slot hours run on past midnight: 26 becomes 2, column 1, and 24 becomes 0, column 12.
    if (hora >= 24 && hora <= 46 && hora % 2 == 0) hora -= 24;
    if (hora == 0) return 12;
    if (hora >= 2 && hora <= 22 && hora % 2 == 0) return hora / 2;
    return 0;
}

Selecao slotsPadrao(int inicio, const std::array<QString, kSlots>& horas)
{
    Selecao s{};
    for (int n = 1; n <= kSlots; ++n) {
        // With start hour 7, slot 1 is read at hour 8, column 4.
        const int coluna = colunaPadrao(horaPadraoDoSlot(inicio, n));
        s[n - 1] = coluna > 0 && horas[coluna - 1].trimmed().toUpper() == QLatin1String("X");
    }
    return s;
}

int codigoErroHora(int hora)
{
    if (hora >= 24) hora -= 24;
    // Integer division gives both hours of a pair one code: 10 and 11 give 1586.
    return 1581 + hora / 2;
}

Selecao slotsCopia(const Marcas& origem)
{
    Selecao s{};
    for (int i = 0; i < kSlots; ++i) s[i] = origem[i] != QLatin1String("N");
    return s;
}

// Slots already "H" are left out too, so their stamps need no rewriting; "N" and empty slots pass.
Selecao slotsParaAprazar(const Marcas& atuais, const Selecao& escolhidos)
{
    Selecao s{};
    for (int i = 0; i < kSlots; ++i) {
        const QString& v = atuais[i];
        s[i] = escolhidos[i] && v != QLatin1String("S") && v != QLatin1String("C") && v != QLatin1String("H");
    }
    return s;
}

// An interval of 6 in two-hour slots is a step of 3, so slot 2 continues at 5, 8 and 11. The walk
// ends at the first slot that is not "N", an empty one included, instead of skipping over it. n
// counts from 1.
QList<int> continuacao(const Marcas& ok, int n, int intervalo, int horasPorSlot, int slots)
{
    QList<int> r;
    if (intervalo <= 0 || horasPorSlot <= 0 || intervalo % horasPorSlot != 0) return r;
    const int d = intervalo / horasPorSlot;
    const int ultimo = std::min(slots, kSlots);
    for (int k = n + d; k <= ultimo && ok[k - 1] == QLatin1String("N"); k += d) r << k;
    return r;
}

Edicao regraEdicao(bool travada, const QDateTime& escrita, const QDate& hoje, bool permite24h)
{
    if (!travada) return {QStringLiteral("Somente é permitido fazer o aparazamento das prescrições travadas."), true};
    // Yesterday still passes without a message. With permite24h the message is returned while
    // recusa stays false, so a caller must test recusa and not just the text.
    if (escrita.date() < hoje.addDays(-1))
        return {QStringLiteral("Somente é permitido fazer o aparazamento das prescrições do dia anterior e atual."), !permite24h};
    return {};
}

QString recusaSlot(const Contexto& c, const Slot& slot, int n)
{
    if (c.suspenso)
        return QStringLiteral("Não é possível checar esta medicação pois a mesma foi suspensa por: ") + c.suspensoPor + QStringLiteral("\r") +
               QStringLiteral("Às ") + c.suspensoEm + QStringLiteral(" com a seguinte justificativa: ") + c.suspensoJustificativa;
    // Scheduling is decided here; the ownership and due hour rules below apply to checking only.
    if (c.modo == Modo::Aprazamento)
        return slot.ok == QLatin1String("S") ? QStringLiteral("Horário já aprazado. Impossível reservar horário") : QString();
    if (slot.ok == QLatin1String("N")) return QStringLiteral("Horário não definido para esse aprazamento");
    if (slot.ok == QLatin1String("S") && slot.qc != c.usuario)
        return QStringLiteral("Atenção você não pode alterar a checagem de outro funcionário");
    if (slot.ok == QLatin1String("C") && slot.qc != c.usuario)
        return QStringLiteral("Atenção você não pode alterar o rodelamento de outro funcionário");
    // A scheduled dose waits for its hour, compared in whole hours. On the prescription's date,
    // with start hour 10, slot 9 is hour 26 and stays closed all day; the day after, 24 is taken
    // off and it opens at 2. From the second day on nothing is held back. codigoPla is compared as
    // text, so an empty one skips this rule.
    if (slot.ok == QLatin1String("H") && c.temInicio && c.codigoPla >= QLatin1String("1")) {
        const int h = horaSlot(c.inicio, n);
        const int agora = c.agora.time().hour();
        const QDate hoje = c.agora.date();
        if (hoje <= c.dataPrescricao) {
            if (h > agora) return QStringLiteral("Item não pode ser checada antes do\rhorário definido no aprazamento");
        } else if (c.dataPrescricao.addDays(2) > hoje) {
            if (h - 24 > agora) return QStringLiteral("Item não pode ser checada antes do\rhorário definido no aprazamento.");
        }
    }
    return QString();
}

QString aplica(Slot& slot, const QString& v, Modo modo, bool unicoModo, const std::function<int()>& atuante, const QDateTime& agora)
{
    static const QString semAssinatura = QStringLiteral("Enquanto você não assinar não poderá fazer alterações nesta tela!");
    if (modo == Modo::Checagem && v == QLatin1String("N")) return QStringLiteral("Horário não definido para esse aprazamento");
    // Changes go to a copy, so a cancelled signature leaves the slot untouched.
    Slot novo = slot;
    if (v == QLatin1String("S") || v == QLatin1String("C")) {
        if (v == QLatin1String("C") && novo.qc != 0) {
            // Circling what was checked: the circle is the user's own, without a time.
            const int u = atuante();
            if (u == 0) return semAssinatura;
            novo.qc = u;
            novo.qy = QDateTime();
        } else if (novo.qc == 0) {
            const int u = atuante();
            if (u == 0) return semAssinatura;
            novo.qc = u;
            novo.qy = agora;
        }
    } else if (v == QLatin1String("H")) {
        if (novo.qy.isValid()) {
            if (unicoModo) {
                novo.qx = 0;
                novo.qy = QDateTime();
            }
        } else {
            const int u = atuante();
            if (u == 0) return semAssinatura;
            novo.qx = u;
            novo.qy = agora;
        }
    } else if (v == QLatin1String("N")) {
        novo.qc = 0;
        novo.qy = QDateTime();
    }
    novo.ok = v;
    slot = novo;
    return QString();
}

QString dicaAuditoria(const Slot& slot, const std::function<QString(int)>& nome)
{
    if (slot.qx == 0) return slot.ok.isEmpty() ? QStringLiteral("Horário ") : QStringLiteral("Sem Auditoria");
    QString t = QStringLiteral("Aprazado por: ") + QString::number(slot.qx) + QStringLiteral(" - ") + nome(slot.qx);
    // qy is one time shared by both stamps: it belongs to the scheduling until someone checks,
    // then to the check. A circle placed over a check has no time, so its line ends at the name.
    if (slot.qc == 0 && slot.ok != QLatin1String("C")) {
        if (slot.qy.isValid()) t += QStringLiteral("\ràs ") + aprazDataHoraAuditoria(slot.qy);
    } else {
        t += QStringLiteral("\r") +
             (slot.ok == QLatin1String("C") ? QStringLiteral("Rodelado por: ") : QStringLiteral("Checado por: ")) +
             QString::number(slot.qc) + QStringLiteral(" - ") + nome(slot.qc);
        if (slot.qy.isValid()) t += QStringLiteral(" às ") + aprazDataHoraAuditoria(slot.qy);
    }
    return t;
}

}  // namespace aprazamento
