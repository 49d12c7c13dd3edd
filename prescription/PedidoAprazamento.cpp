/*
 * Turns the scheduled hours of a prescription into pharmacy orders in the stock database.
 * pedidosPorHorario reads the medicines, groups their kits by slot, checks the order data once and
 * writes one order per used slot, all or none. pedidoSeNecessario shares the medicine read, the
 * header and the checks, but writes a single urgent order. Two databases take part: the
 * prescription is read, and for the hourly orders locked, in fatura, while orders are written in
 * estoque. Refusals come back as texts in ResultadoPedido; database errors other than a lock
 * conflict are thrown.
 */
#include "prescription/PedidoAprazamento.h"

#include <QtCore/QList>
#include <QtCore/QTime>
#include <array>

#include "pharmacy/PedidoProdutos.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "prescription/AprazamentoRegras.h"

namespace aprazamento {

namespace {

// Used both when another station holds the prescription and when its orders already exist, so the
// user sees one message for the two cases.
const QString kPedidoJaAgendado = QStringLiteral("Prescrição já agendada para farmácia");

// Another transaction holds the row (no wait) or changed it meanwhile.
bool pedidoConflito(const db::Error& e) { return e.hasCode(335544345) || e.hasCode(335544336) || e.hasCode(335544451); }

// One medicine row of NOTAMED2. Slot n is stored in aprazado[n - 1], and a kit below 1 means there
// is no kit to order.
struct MedicamentoPedido {
    int kit = 0;
    int quantidade = 0;
    std::array<bool, kSlots> aprazado{};
    bool seNecessario = false;
};

// With indice 0 the whole prescription is read, otherwise the one medicine with that SEQUENCIA.
// The caller supplies the transaction, so the hourly orders read under the lock they hold.
QList<MedicamentoPedido> pedidoMedicamentos(db::Database& fatura, db::Transaction& tr, qint64 prescricao, int indice = 0)
{
    QString oks;
    for (int n = 1; n <= kSlots; ++n) oks += QStringLiteral(", OK%1").arg(n);
    db::Query q(&fatura, &tr);
    q.setSql(QStringLiteral("SELECT A_KITS, QUANTIDADE, SENECESSARIO") + oks + QStringLiteral(" FROM NOTAMED2 WHERE A_NOTAMED = :A_NOTAMED") +
             (indice > 0 ? QStringLiteral(" AND SEQUENCIA = :INDICE") : QString()) + QStringLiteral(" ORDER BY ORDEM, SEQUENCIA"));
    q.setParam(QStringLiteral("A_NOTAMED"), prescricao);
    if (indice > 0) q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    QList<MedicamentoPedido> r;
    for (; !q.eof(); q.next()) {
        MedicamentoPedido m;
        m.kit = q.field(0)->asInteger();
        m.quantidade = q.field(1)->asInteger();
        m.seNecessario = q.field(2)->asString().trimmed() == QLatin1String("S");
        // The OK columns follow the three fixed ones, so field 3 is OK1 and goes to aprazado[0].
        // Only "H" counts as scheduled.
        for (int n = 0; n < kSlots; ++n) m.aprazado[n] = q.field(3 + n)->asString().trimmed() == QLatin1String("H");
        r << m;
    }
    return r;
}

// Date and time are split into two fields: the date at midnight, and the time on 30/12/1899, day
// zero of Delphi dates. Seconds are dropped, so 14:37:52 is stored as 14:37.
pedido::Cabecalho pedidoCabecalho(const DadosPedido& d)
{
    pedido::Cabecalho c = pedido::novo(d.usuario, d.agora, d.estoque);
    c.atendimento = static_cast<double>(d.atendimento);
    c.tratamento = d.tratamento;
    c.pm = d.prescricao;
    c.pmData = QDateTime(d.dataPrescricao.date(), QTime(0, 0));
    c.pmHora = QDateTime(QDate(1899, 12, 30), QTime(d.dataPrescricao.time().hour(), d.dataPrescricao.time().minute()));
    c.pmUsuario = d.prescritor;
    c.ccusto = d.ccusto;
    c.impresso = QStringLiteral("S");
    return c;
}

// What the orders of a prescription are refused for before anything is written.
QString pedidoRecusaPrevia(db::Database& estoque, const DadosPedido& d, QString* aviso)
{
    // The cost centre is checked first, and its refusal hides any refusal of the header. The text
    // is both returned and put in aviso; an empty return means the orders may be written.
    const QString cc = recusaCentroCusto(estoque, d.ccusto);
    if (!cc.isEmpty()) {
        *aviso = cc;
        return cc;
    }
    const QString r = pedido::recusaCabecalho(pedidoCabecalho(d), d.internacao, d.exigeTratamento);
    if (!r.isEmpty()) *aviso = r;
    return r;
}

}  // namespace

std::pair<QDate, QString> horaDoPedido(const QDate& dia, int inicio, int n)
{
    // Slots are two hours apart. With start hour 10, slot 1 is 10:00, slot 8 gives 24 and becomes
    // 00:00 of the next day, and slot 12 gives 32 and becomes 08:00. One day is taken off at most,
    // which is enough for start hours 0 to 23.
    int h = inicio + 2 * n - 2;
    QDate data = dia;
    if (h >= 24) {
        h -= 24;
        data = dia.addDays(1);
    }
    return {data, QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'))};
}

QString recusaCentroCusto(db::Database& estoque, int ccusto)
{
    if (ccusto <= 0) return QString();
    db::Query q(&estoque, estoque.defaultTransaction());
    q.setSql(QStringLiteral("SELECT ATIVO FROM CCUSTO WHERE CCUSTO = :CCUSTO"));
    q.setParam(QStringLiteral("CCUSTO"), ccusto);
    q.open();
    const QString parametro = QStringLiteral("\rParâmetro: \"CentroCustoPedidoFarmaciaAprazamento\"");
    if (q.eof()) return QStringLiteral("Centro de custo não encontrado. Cód. %1").arg(ccusto) + parametro;
    // Only "N" refuses the cost centre; another value in ATIVO lets it pass.
    if (q.field(0)->asString().trimmed() == QLatin1String("N")) return QStringLiteral("Centro de custo cód. %1 desativado.").arg(ccusto) + parametro;
    return QString();
}

ResultadoPedido pedidosPorHorario(db::Database& fatura, db::Database& estoque, const DadosPedido& d)
{
    ResultadoPedido r;
    // The prescription is held while its orders are written: a second
    // station raising them meanwhile is told they are being raised.
    db::Transaction trava(&fatura);
    // Without waiting, a second station gets the conflict error at once instead of hanging until
    // the first has finished.
    trava.setWait(false);
    trava.start();
    try {
        db::Query t(&fatura, &trava);
        t.setSql(QStringLiteral("SELECT A_NOTAMED FROM NOTAMED WHERE A_NOTAMED = :N WITH LOCK"));
        t.setParam(QStringLiteral("N"), d.prescricao);
        t.open();
    } catch (const db::Error& e) {
        trava.rollback();
        // Only lock and update conflicts become a message; another database error goes on to the
        // caller.
        if (!pedidoConflito(e)) throw;
        r.erro = kPedidoJaAgendado;
        return r;
    }

    // Started only after the lock is held, and ended before the lock is released. A station that
    // gets the lock next therefore finds the committed orders in its duplicate search.
    db::Transaction tr(&estoque);
    tr.start();
    try {
        db::Query dup(&estoque, &tr);
        dup.setSql(QStringLiteral("SELECT FIRST 1 NUMERO FROM PV1 WHERE CODIGOINT = :CPS AND PM = :PM AND CAST(PMDATA AS DATE) = :PMDATA"));
        dup.setParam(QStringLiteral("CPS"), static_cast<double>(d.atendimento));
        dup.setParam(QStringLiteral("PM"), d.prescricao);
        dup.setParam(QStringLiteral("PMDATA"), d.dataPrescricao.date());
        dup.open();
        if (!dup.eof()) {
            r.erro = kPedidoJaAgendado;
        } else {
            const QList<MedicamentoPedido> meds = pedidoMedicamentos(fatura, trava, d.prescricao);
            QList<QList<pedido::Kit>> porSlot;
            QList<int> slots;
            for (int n = 1; n <= kSlots; ++n) {
                bool algum = false;
                QList<pedido::Kit> kits;
                for (const MedicamentoPedido& m : meds) {
                    if (!m.aprazado[n - 1]) continue;
                    // The slot counts even when none of its medicines has a kit; its order is then
                    // written with an empty kit list.
                    algum = true;
                    if (m.kit >= 1) kits << pedido::Kit{m.kit, m.quantidade, pedido::nomeKit(fatura, trava, m.kit)};
                }
                if (!algum) continue;
                // slots and porSlot grow together, so entry i of both belongs to the same order.
                slots << n;
                porSlot << kits;
            }
            // The data checked do not depend on the hour, so one check before the loop covers all
            // orders, and a refusal leaves nothing written.
            if (!slots.isEmpty() && pedidoRecusaPrevia(estoque, d, &r.aviso).isEmpty()) {
                for (int i = 0; i < slots.size(); ++i) {
                    pedido::Cabecalho c = pedidoCabecalho(d);
                    const auto [data, hora] = horaDoPedido(d.dataPrescricao.date(), d.inicio, slots[i]);
                    c.data = QDateTime(data, QTime(0, 0));
                    c.hora = QDateTime(QDate(1899, 12, 30), QTime::fromString(hora, QStringLiteral("hh:mm")));
                    pedido::grava(estoque, tr, c, porSlot[i], d.agora);
                    ++r.criados;
                }
            }
        }
        if (r.criados > 0)
            tr.commit();
        else
            tr.rollback();
    } catch (...) {
        tr.rollback();
        trava.rollback();
        throw;
    }
    // This transaction only held and read the prescription; the orders are already committed in
    // the other database, so the rollback loses none of them.
    trava.rollback();
    if (!r.erro.isEmpty() || !r.aviso.isEmpty()) {
        r.criados = 0;
        return r;
    }
    // Reaching this point with no order means that no medicine has a slot marked "H".
    if (r.criados == 0)
        r.aviso = QStringLiteral("Nenhuma medicação definida.");
    else
        r.sucesso = QStringLiteral("Pedido gerado com sucesso\rForam criados %1 pedido para farmácia").arg(r.criados);
    return r;
}

// Takes no lock and looks for no earlier order, so each successful call adds another one. indice
// must be above 0; otherwise the whole prescription is read and its first medicine decides.
ResultadoPedido pedidoSeNecessario(db::Database& fatura, db::Database& estoque, const DadosPedido& d, int indice)
{
    ResultadoPedido r;
    const QList<MedicamentoPedido> meds = pedidoMedicamentos(fatura, *fatura.defaultTransaction(), d.prescricao, indice);
    if (meds.isEmpty() || !meds.first().seNecessario) {
        r.erro = QStringLiteral("Somente permitido pedido para se necessário");
        return r;
    }
    if (!pedidoRecusaPrevia(estoque, d, &r.aviso).isEmpty()) return r;
    // The order keeps the date and time given by pedido::novo, since an as-needed medicine has no
    // slot to take them from.
    pedido::Cabecalho c = pedidoCabecalho(d);
    c.urgencia = QStringLiteral("S");
    c.observacao = QStringLiteral("Pedido gerado a partir da tela de Aprazamento, medicamento se necessário");
    QList<pedido::Kit> kits;
    // One kit is ordered whatever QUANTIDADE says; a medicine without a kit gives an empty list.
    if (meds.first().kit >= 1) kits << pedido::Kit{meds.first().kit, 1, pedido::nomeKit(fatura, *fatura.defaultTransaction(), meds.first().kit)};
    db::Transaction tr(&estoque);
    tr.start();
    try {
        pedido::grava(estoque, tr, c, kits, d.agora);
        tr.commit();
    } catch (...) {
        tr.rollback();
        throw;
    }
    // Set after the commit, so a failed write leaves through the exception and never reports an
    // order.
    r.criados = 1;
    r.sucesso = QStringLiteral("Pedido gerado com sucesso");
    return r;
}

}  // namespace aprazamento
