/*
 * Turns prescription items and scheduled doses from the `fatura` database into a pharmacy order in
 * the `estoque` database. Both entry functions drive one writer object that owns a transaction on
 * each database: the header goes in first to get the order number, the items are claimed with that
 * number, and the claimed ones supply the kit and product rows. Solutions become stock products
 * through company parameters. Nothing persists until the writer's final commit; an earlier return
 * or an exception makes its destructor roll back both transactions, so claims and rows vanish
 * together.
 */
#include "pharmacy/PedidoPrescricao.h"
#include "pharmacy/ImpressoesPrescricao.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

#include "pharmacy/PedidoProdutos.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"

namespace farmacia {

namespace {

// One row of a dose table: a text that starts with `texto` (UTF-8) means `doses` a day.
struct PedPrescPrefixo {
    const char* texto;
    int doses;
};

// Walks the table from the top and takes the first prefix the trimmed text starts with,
// case-sensitively. Matching at the start keeps the intervals apart: "12/12 h" contains "2/2 h"
// but does not start with it, so it goes on to the "12/12" row and gives 2, not 12.
int pedidoPrescDoses(const QString& texto, std::initializer_list<PedPrescPrefixo> tabela)
{
    const QString t = texto.trimmed();
    for (const PedPrescPrefixo& p : tabela)
        if (t.startsWith(QString::fromUtf8(p.texto))) return p.doses;
    // An unknown or empty text counts as one dose, so the item still gets its rows.
    return 1;
}

// A solution is found by name and presentation together; `parametro` names the company parameter
// whose value is the stock product's number. Rows with `soPrescricao` are skipped for the schedule
// list.
struct PedPrescSolucao {
    const char* solucao;
    const char* apresentacao;
    const char* parametro;
    bool soPrescricao;
};

// Tried top to bottom; the first that matches names the product.
const PedPrescSolucao kPedPrescSolucoes[] = {
    {"Fisiológico 0,9%", "10ml", "Venoclise3", false},   {"Fisiológico 0,9%", "250ml", "Venoclise4", false},
    {"Fisiológico 0,9%", "1000ml", "Venoclise11", true}, {"Venofundin 6%", "500ml", "Venoclise12", true},
    {"Fisiológico 0,9%", "100ml", "Venoclise2", false},  {"Fisiológico 0,9%", "500ml", "Venoclise5", false},
    {"Ringer lactato", "500ml", "Venoclise1", false},    {"Glicofisiológico", "500ml", "Venoclise6", false},
    {"Glicosada 10%", "500ml", "Venoclise7", false},     {"Glicosada 5%", "250ml", "Venoclise8", false},
    {"Glicosada 5%", "500ml", "Venoclise9", false},      {"Glicosada 5%", "100ml", "Venoclise10", false},
};

using PedPrescParams = std::initializer_list<std::pair<const char*, QVariant>>;

// Sets the SQL, binds the parameters by name and opens `q`. It returns that same query so a caller
// can chain `.eof()` and still read the fields afterwards from its own variable.
db::Query& pedidoPrescAbre(db::Query& q, const QString& sql, PedPrescParams p)
{
    q.setSql(sql);
    for (const auto& [nome, valor] : p) q.setParam(QLatin1String(nome), valor);
    q.open();
    return q;
}

// Runs one statement in `tr` without committing. `reclama` compares the result with 1 as the
// number of rows changed.
int pedidoPrescExecuta(db::Database& banco, db::Transaction& tr, const QString& sql, PedPrescParams p)
{
    db::Query q(&banco, &tr);
    q.setSql(sql);
    for (const auto& [nome, valor] : p) q.setParam(QLatin1String(nome), valor);
    return q.execSQL();
}

// Another station holds the row (no wait) or changed it meanwhile.
bool pedidoPrescConflito(const db::Error& e) { return e.hasCode(335544345) || e.hasCode(335544336) || e.hasCode(335544451); }

// The order as it is being written: the header's number and its product rows.
struct PedPrescLinha {
    int codigo = 0;
    // Kit contents come as many rows of 1; solutions and glycaemia supplies come as one row with
    // the full quantity.
    double quantidade = 1;
};

// Writes one order across both databases. The order of calls matters: `recusaCabecalho`, then
// `cabecalho`, which sets the number and treatment that `reclama`, `linha` and `kit` use, and
// `grava` at the end. It keeps a reference to the DadosPedido, which must outlive it.
class PedPrescEscrita {
public:
    PedPrescEscrita(db::Database& fatura, db::Database& estoque, const DadosPedido& d)
        : m_fatura(fatura), m_estoque(estoque), m_trF(&fatura), m_trE(&estoque), m_d(d)
    {
        m_trF.start();
        m_trE.start();
    }
    ~PedPrescEscrita()
    {
        // The flag stays set until `grava` has dealt with both transactions; leaving the scope
        // before that undoes header, rows and claims.
        if (m_aberta) {
            m_trE.rollback();
            m_trF.rollback();
        }
    }

    // The header as it is saved: the treatment given, else the prescription's.
    pedido::Cabecalho montaCabecalho(int horaDose)
    {
        pedido::Cabecalho c = pedido::novo(m_d.usuario, m_d.agora, m_d.estoque);
        c.atendimento = m_d.atendimento;
        c.ccusto = m_d.ccusto;
        c.tratamento = m_d.tratamento;
        // Zero or less means no treatment was given. The prescription's own is then read; a
        // missing row or a NULL ends as 0.
        if (c.tratamento <= 0) {
            db::Query q(&m_fatura, &m_trF);
            c.tratamento = pedidoPrescAbre(q, QStringLiteral("SELECT COALESCE(TRATAMENTO, 0) FROM NOTAMED WHERE A_NOTAMED = :N"),
                                           {{"N", m_d.prescricao}})
                               .eof()
                               ? 0
                               : q.field(0)->asInteger();
        }
        // An order for doses is stamped 00:00, on the same base day `pedido::novo` uses for times.
        // The dose's real hour goes to PEDIDO in `cabecalho`.
        if (horaDose >= 0) c.hora = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        return c;
    }

    // What the header's save refuses (an inpatient without a treatment under
    // "SaidaComTratamento", no stock room): then nothing is written.
    QString recusaCabecalho()
    {
        const pedido::Atendimento a = atendimento();
        // Without a parameter source the value is empty, which `saidaExigeTratamento` reads as
        // "S", so an inpatient then needs a treatment. The -1 below leaves the hour alone, as no
        // header check looks at it.
        const QString valor = m_d.parametro ? m_d.parametro(QStringLiteral("SaidaComTratamento")) : QString();
        return pedido::recusaCabecalho(montaCabecalho(-1), a.achado && a.codigoPla == 3, pedido::saidaExigeTratamento(valor));
    }

    // The header with its kits; PRESCRICAO and the dose's hour besides.
    qint64 cabecalho(const QList<pedido::Kit>& kits, int horaDose)
    {
        pedido::Cabecalho c = montaCabecalho(horaDose);
        // Kept for `linha`, whose product rules need the treatment actually saved, which may be
        // the prescription's and not the caller's.
        m_tratamento = c.tratamento;
        m_numero = pedido::grava(m_estoque, m_trE, c, kits, m_d.agora);
        // `pedido::grava` does not write these two columns. Hour 0 is a real hour, so -1 stands
        // for none and becomes NULL.
        pedidoPrescExecuta(m_estoque, m_trE, QStringLiteral("UPDATE PV1 SET PRESCRICAO = :P, PEDIDO = :H WHERE NUMERO = :N"),
                           {{"P", m_d.prescricao}, {"H", horaDose >= 0 ? QVariant(horaDose) : QVariant()}, {"N", m_numero}});
        return m_numero;
    }

    // Claims a prescription item for this order; false when another station has it.
    bool reclama(const QString& sql, int sequencia)
    {
        // The WHERE in `sql` does the claiming: it matches the row while its mark is still empty,
        // so one row changed means this order has the item and none means it was taken before. A
        // lock or update conflict counts as taken too; other errors go up and end the order.
        try {
            return pedidoPrescExecuta(m_fatura, m_trF, sql, {{"N", QString::number(m_numero)}, {"S", sequencia}}) == 1;
        } catch (const db::Error& e) {
            if (!pedidoPrescConflito(e)) throw;
            return false;
        }
    }

    // Read on first use and then kept, so an order of many rows asks the database once, even when
    // the attendance was not found.
    const pedido::Atendimento& atendimento()
    {
        if (!m_atendimentoLido) {
            m_atendimento = pedido::leAtendimento(m_fatura, m_trF, m_d.atendimento);
            m_atendimentoLido = true;
        }
        return m_atendimento;
    }

    // A product row; the order's rules first: a refusal is the answer.
    QString linha(const PedPrescLinha& l)
    {
        // Fills `m_atendimento`, which the rules below read directly.
        atendimento();
        pedido::Contexto ctx;
        ctx.estoque = m_d.estoque;
        ctx.ccusto = m_d.ccusto;
        ctx.atendimento = m_d.atendimento;
        ctx.tratamento = m_tratamento;
        const pedido::Produto p = pedido::leProduto(m_estoque, m_trE, l.codigo, m_d.estoque);
        // Plain warnings are passed over here. A refusal comes back as "code - text" with no row
        // inserted; the caller must then leave without `grava`, because earlier rows and claims
        // are already in the transactions.
        for (const pedido::Aviso& a : pedido::regrasProduto(p, ctx, m_atendimento))
            if (a.recusa) return QString::number(l.codigo) + QStringLiteral(" - ") + a.texto;
        pedidoPrescExecuta(m_estoque, m_trE,
                           QStringLiteral("INSERT INTO PV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE, USER1, DATAUSER1) "
                                          "VALUES (GEN_ID(GEN_PV2, 1), :N, :C, :Q, :U, :D)"),
                           {{"N", m_numero}, {"C", l.codigo}, {"Q", l.quantidade}, {"U", m_d.usuario}, {"D", m_d.agora}});
        return QString();
    }

    // Both stores, the order first: marks never point at an order that is not there.
    void grava()
    {
        m_trE.commit();
        try {
            m_trF.commit();
        } catch (...) {
            // Cleared before the rollback, so the destructor does not touch the two finished
            // transactions when the exception passes through.
            m_aberta = false;
            m_trF.rollback();
            // The marks did not hold: the order goes too, or it would be ordered twice.
            db::Transaction desfaz(&m_estoque);
            desfaz.start();
            // The rows go before the header they refer to by NUMERO.
            for (const char* t : {"PV2", "PV3", "PV1"})
                pedidoPrescExecuta(m_estoque, desfaz, QStringLiteral("DELETE FROM %1 WHERE NUMERO = :N").arg(QLatin1String(t)), {{"N", m_numero}});
            desfaz.commit();
            throw;
        }
        m_aberta = false;
    }

    // Adds a PV3 row under the number set by `cabecalho`. The description is looked up here;
    // `k.nome` is not used.
    void kit(const pedido::Kit& k)
    {
        pedidoPrescExecuta(m_estoque, m_trE,
                           QStringLiteral("INSERT INTO PV3 (SEQUENCIA, NUMERO, KIT, QUANTIDADE, NOMEKIT, USER1, DATAUSER1) "
                                          "VALUES (GEN_ID(GEN_PV3, 1), :N, :K, :Q, :NOME, :U, :D)"),
                           {{"N", m_numero},
                            {"K", k.kit},
                            {"Q", k.quantidade},
                            {"NOME", pedidoPrescNomeKit(k.kit)},
                            {"U", m_d.usuario},
                            {"D", m_d.agora}});
    }

    // The number is set as soon as the header is inserted and stays after a rollback, so it means
    // a written order only once `grava` has returned.
    qint64 numero() const { return m_numero; }

private:
    // Each kit's description once per order (a kit is often a row per dose).
    QVariant pedidoPrescNomeKit(int kit)
    {
        // Tested with `contains`, so a kit without a name is also looked up just once. The empty
        // text goes to the table as NULL.
        if (!m_nomesKit.contains(kit)) m_nomesKit.insert(kit, pedido::nomeKit(m_fatura, m_trF, kit));
        const QString n = m_nomesKit.value(kit);
        return n.isEmpty() ? QVariant() : QVariant(n);
    }

public:
    db::Database& fatura() { return m_fatura; }
    db::Database& estoque() { return m_estoque; }
    db::Transaction& trF() { return m_trF; }
    db::Transaction& trE() { return m_trE; }

private:
    db::Database& m_fatura;
    db::Database& m_estoque;
    db::Transaction m_trF, m_trE;
    const DadosPedido& m_d;
    qint64 m_numero = 0;
    int m_tratamento = 0;
    bool m_aberta = true;
    bool m_atendimentoLido = false;
    pedido::Atendimento m_atendimento;
    QHash<int, QString> m_nomesKit;
};

// True when the product exists with MULTIDOSE 'S'; an unknown product counts as an ordinary one.
bool pedidoPrescMultidose(PedPrescEscrita& e, int produto)
{
    db::Query q(&e.estoque(), &e.trE());
    return !pedidoPrescAbre(q, QStringLiteral("SELECT NUMERO FROM PRODUTOS WHERE NUMERO = :P AND MULTIDOSE = 'S'"), {{"P", produto}}).eof();
}

// Issued to the attendance before today.
bool pedidoPrescJaSaiu(PedPrescEscrita& e, double atendimento, const QDate& hoje, int produto)
{
    // The issue date must be strictly earlier than `hoje`, so an issue made today does not keep
    // the product out of another order today.
    db::Query q(&e.estoque(), &e.trE());
    return !pedidoPrescAbre(q,
                            QStringLiteral("SELECT FIRST 1 S2.CODIGOMM FROM SAIDA2 S2 INNER JOIN SAIDA1 S ON (S.CODSAIDA = S2.CODSAIDA) "
                                           "WHERE S.CODIGOINT = :A AND S.DATA < :HOJE AND S2.CODIGOMM = :P"),
                            {{"A", atendimento}, {"HOJE", hoje}, {"P", produto}})
                .eof();
}

struct PedPrescConteudo {
    int codigo = 0;
    int quantidade = 0;
};

// The dispensable contents of a kit, in the viewer's order (by name).
QList<PedPrescConteudo> pedidoPrescConteudo(PedPrescEscrita& e, int kit)
{
    // The LEFT JOIN serves the ordering by name: a product absent from MATMED stays in the list. A
    // NULL quantity becomes 1 and a NULL DISPENSAR counts as dispensable.
    db::Query q(&e.fatura(), &e.trF());
    pedidoPrescAbre(q,
                    QStringLiteral("SELECT P2.CODIGO, COALESCE(P2.QUANTIDADE, 1) FROM PACOTE2 P2 LEFT JOIN MATMED M ON (M.CODIGOMM = P2.CODIGO) "
                                   "WHERE P2.PACOTE = :K AND (P2.DISPENSAR IS NULL OR P2.DISPENSAR = 'S') ORDER BY M.A_NOME, P2.INDICE"),
                    {{"K", kit}});
    QList<PedPrescConteudo> r;
    for (; !q.eof(); q.next()) r << PedPrescConteudo{q.field(0)->asInteger(), q.field(1)->asInteger()};
    return r;
}

// The product rows of the prescription's solutions.
QList<PedPrescLinha> pedidoPrescSolucoes(PedPrescEscrita& e, const DadosPedido& d, bool listaPrescricao)
{
    db::Query q(&e.fatura(), &e.trF());
    pedidoPrescAbre(q, QStringLiteral("SELECT SOLUCAO, APRESENTACAO, COALESCE(QUANTIDADE, 1) FROM NOTAMED12 WHERE PRESCRICAO = :P ORDER BY SEQUENCIA"),
                    {{"P", d.prescricao}});
    QList<PedPrescLinha> r;
    for (; !q.eof(); q.next()) {
        const QString parametro = parametroSolucao(q.field(0)->asString(), q.field(1)->asString(), listaPrescricao);
        // A solution with no matching row in the table is left out without a message. So is one
        // whose parameter is not a positive number, since `toInt` gives 0 for other text.
        if (parametro.isEmpty() || !d.parametro) continue;
        const int codigo = d.parametro(parametro).trimmed().toInt();
        if (codigo > 0) r << PedPrescLinha{codigo, static_cast<double>(q.field(2)->asInteger())};
    }
    return r;
}

}  // namespace

// The entries are prefixes, so "8/8 hs" also matches "8/8 h" and gives 3. A result of 0 leaves an
// ordinary kit without rows.
int dosesPorDia(const QString& posologia)
{
    return pedidoPrescDoses(posologia, {{"Diário", 1},
                                        {"Se necessário", 0},
                                        {"A critério", 1},
                                        {"1/1 h", 24},
                                        {"2/2 h", 12},
                                        {"3/3 h", 8},
                                        {"4/4 h", 6},
                                        {"6/6 h", 4},
                                        {"8/8 h", 3},
                                        {"12/12", 2},
                                        {"24 h", 1}});
}

// This table needs the "hs" spelling: "6/6 hs" gives 4, while "6/6 h" matches no entry and falls
// to 1. The two tables are therefore not interchangeable.
int dosesPorDiaControle(const QString& intervalo)
{
    return pedidoPrescDoses(intervalo, {{"Diário", 1},
                                        {"Se necessário", 0},
                                        {"A critério", 1},
                                        {"1/1 hs", 24},
                                        {"2/2 hs", 12},
                                        {"3/3 hs", 8},
                                        {"4/4 hs", 6},
                                        {"6/6 hs", 4},
                                        {"8/8 hs", 3},
                                        {"12/12 hs", 2},
                                        {"24 h", 1}});
}

QString parametroSolucao(const QString& solucao, const QString& apresentacao, bool listaPrescricao)
{
    const QString s = solucao.trimmed();
    const QString a = apresentacao.trimmed();
    for (const PedPrescSolucao& x : kPedPrescSolucoes) {
        // "Venofundin 6%" in "500ml" gives Venoclise12 for the prescription list and an empty text
        // for the schedule list.
        if (x.soPrescricao && !listaPrescricao) continue;
        const QString nome = QString::fromUtf8(x.solucao);
        // "Fisiológico 0,9%" is exactly 16 characters long, so on the prescription list a longer
        // name that begins with it still matches; with "250ml" it gives Venoclise4. Other names,
        // and the schedule list, need the whole name to be equal.
        const bool mesmo = listaPrescricao && nome == QStringLiteral("Fisiológico 0,9%") ? s.left(16) == nome : s == nome;
        if (mesmo && a == QLatin1String(x.apresentacao)) return QLatin1String(x.parametro);
    }
    return QString();
}

// `linha` looks these up as product numbers in PRODUTOS, so one that is missing or deactivated
// there refuses the whole order.
QList<int> suprimentosGlicemia() { return {30014, 1380, 80721, 80175, 80741}; }

Resultado convertePrescricao(db::Database& fatura, db::Database& estoque, const DadosPedido& d, int parte)
{
    Resultado r;
    PedPrescEscrita e(fatura, estoque, d);
    // One station converts a prescription at a time (the nursing schedule's
    // orders hold the same row): the other is told it is taken.
    try {
        // The row stays locked until the transaction ends, in `grava` or in the writer's
        // destructor, not just while `trava` exists.
        db::Query trava(&fatura, &e.trF());
        pedidoPrescAbre(trava, QStringLiteral("SELECT A_NOTAMED FROM NOTAMED WHERE A_NOTAMED = :N WITH LOCK"), {{"N", d.prescricao}});
    } catch (const db::Error& erro) {
        if (!pedidoPrescConflito(erro)) throw;
        r.recusa = QStringLiteral("Já dispensado");
        return r;
    }
    // `doses` comes from the posology. `kitComoProdutos` is set when the kit's PRESCRICAO is 'S':
    // its contents are then ordered as product rows instead of a kit row.
    struct Item {
        int sequencia = 0, kit = 0, quantidade = 1, doses = 1;
        bool kitComoProdutos = false;
    };
    QList<Item> itens;
    {
        db::Query q(&fatura, &e.trF());
        // Items marked SENECESSARIO 'S' are neither listed nor claimed. The list is read to its
        // end before the first claim updates the same table.
        pedidoPrescAbre(q,
                        QStringLiteral("SELECT N2.SEQUENCIA, COALESCE(N2.A_KITS, 0), COALESCE(N2.QUANTIDADE, 1), N2.POSOLOGIA, P1.PRESCRICAO "
                                       "FROM NOTAMED2 N2 LEFT JOIN PACOTE1 P1 ON (P1.PACOTE = N2.A_KITS) "
                                       "WHERE N2.A_NOTAMED = :N AND N2.PARCELA = :P AND COALESCE(N2.SENECESSARIO, 'N') <> 'S' "
                                       "ORDER BY N2.SEQUENCIA"),
                        {{"N", d.prescricao}, {"P", parte}});
        for (; !q.eof(); q.next())
            itens << Item{q.field(0)->asInteger(), q.field(1)->asInteger(), q.field(2)->asInteger(), dosesPorDia(q.field(3)->asString()),
                          q.field(4)->asString().trimmed() == QLatin1String("S")};
    }

    // The kits and product rows of the items, worked out before the header.
    QList<pedido::Kit> kits;
    QList<PedPrescLinha> linhas;
    const QDate hoje = d.agora.date();
    // Runs for an item once it has been claimed and only collects rows in `kits` or `linhas`. An
    // item without a kit adds nothing but stays claimed.
    const auto compoe = [&](const Item& it) {
        if (it.kit <= 0) return;
        const QList<PedPrescConteudo> conteudo = pedidoPrescConteudo(e, it.kit);
        if (!it.kitComoProdutos) {
            int multidose = 0;
            for (const PedPrescConteudo& c : conteudo)
                if (pedidoPrescMultidose(e, c.codigo)) multidose = c.codigo;
            // A multi-dose product issued before today leaves the whole kit out. Otherwise such a
            // kit goes in `quantidade` times, while an ordinary one is multiplied by its doses:
            // quantity 2 at "8/8 h" gives 3 * 2 = 6 rows of one kit.
            if (multidose > 0 && pedidoPrescJaSaiu(e, d.atendimento, hoje, multidose)) return;
            const int n = multidose > 0 ? it.quantidade : it.doses * it.quantidade;
            for (int i = 0; i < n; ++i) kits << pedido::Kit{it.kit, 1, {}};
            return;
        }
        for (const PedPrescConteudo& c : conteudo) {
            const bool multi = pedidoPrescMultidose(e, c.codigo);
            // Here just the product is left out; the rest of the kit's contents still goes in.
            if (multi && pedidoPrescJaSaiu(e, d.atendimento, hoje, c.codigo)) continue;
            // A content of 2, item quantity 1 and "6/6 h" give 2 * 1 * 4 = 8 rows of one unit. A
            // multi-dose product takes the kit's own quantity once, whatever the item's quantity
            // and doses.
            const int n = multi ? c.quantidade : c.quantidade * it.quantidade * it.doses;
            for (int i = 0; i < n; ++i) linhas << PedPrescLinha{c.codigo, 1};
        }
    };

    if (const QString recusa = e.recusaCabecalho(); !recusa.isEmpty()) {
        r.recusa = recusa;
        r.tipo = ui::MsgKind::Warning;
        return r;
    }
    // The claims store the order's number, so the header must come first. Its kit list is empty
    // because the kits depend on which items get claimed.
    e.cabecalho({}, -1);
    for (const Item& it : itens) {
        // An item already tied to an order is passed over, including one tied by `pedidoDoses`,
        // which sets NUMEROREF too.
        if (!e.reclama(QStringLiteral("UPDATE NOTAMED2 SET NUMEROREF = :N WHERE SEQUENCIA = :S AND NUMEROREF IS NULL"), it.sequencia)) continue;
        ++r.marcados;
        compoe(it);
    }
    // Returning without `grava` rolls the new header back. A part that has no items to list ends
    // here as well.
    if (r.marcados == 0) {
        r.recusa = QStringLiteral("Já dispensado");
        return r;
    }
    linhas << pedidoPrescSolucoes(e, d, true);
    if (d.parametro && d.parametro(QStringLiteral("KitGlicemiaCapilar")).trimmed() == QLatin1String("S")) {
        db::Query q(&fatura, &e.trF());
        pedidoPrescAbre(q,
                        QStringLiteral("SELECT FIRST 1 INTERVALO FROM NOTAMED4 WHERE PRESCRICAO = :P AND "
                                       "((CONTROLE = 'Glicemia Capilar') OR (UPPER(CONTROLE) = 'HGT')) ORDER BY SEQUENCIA"),
                        {{"P", d.prescricao}});
        if (!q.eof()) {
            const int c = dosesPorDiaControle(q.field(0)->asString());
            // The day's count is the quantity of a single row per supply: "6/6 hs" gives five rows
            // of 4.
            for (int produto : suprimentosGlicemia()) linhas << PedPrescLinha{produto, static_cast<double>(c)};
        }
    }
    for (const PedPrescLinha& l : linhas) {
        const QString recusa = e.linha(l);
        if (!recusa.isEmpty()) {
            r.recusa = recusa;
            // The rollback frees the items again, so none may be reported as claimed.
            r.marcados = 0;
            return r;
        }
    }
    for (const pedido::Kit& k : kits) e.kit(k);
    e.grava();
    r.numero = e.numero();
    return r;
}

Resultado pedidoDoses(db::Database& fatura, db::Database& estoque, const DadosPedido& d, const QList<Dose>& doses, bool solucoes)
{
    Resultado r;
    // No doses gives number 0 with an empty refusal: neither an order nor a message.
    if (doses.isEmpty()) return r;
    PedPrescEscrita e(fatura, estoque, d);
    if (const QString recusa = e.recusaCabecalho(); !recusa.isEmpty()) {
        r.recusa = recusa;
        r.tipo = ui::MsgKind::Warning;
        return r;
    }
    // The hour is that of the first dose in the list, even if another station turns out to have
    // taken that dose.
    e.cabecalho({}, doses.first().dataHora.time().hour());
    for (const Dose& dose : doses) {
        // The hour comes from the dose's moment (0 to 23), never from typing.
        const int hora = dose.dataHora.time().hour();
        // `arg` fills each %1, so a dose due at 14:00 tests and sets HD14. The test is on the
        // hour's column and not on NUMEROREF, so one item can be claimed for several hours;
        // NUMEROREF then keeps the number of the last order.
        if (!e.reclama(QStringLiteral("UPDATE NOTAMED2 SET NUMEROREF = :N, HD%1 = 1 WHERE SEQUENCIA = :S AND HD%1 IS NULL").arg(hora), dose.indice))
            continue;
        ++r.marcados;
        if (dose.pacote > 0) e.kit(pedido::Kit{dose.pacote, dose.quantidade, {}});
    }
    if (r.marcados == 0) {
        r.recusa = QStringLiteral("Já dispensado");
        return r;
    }
    if (solucoes) {
        for (const PedPrescLinha& l : pedidoPrescSolucoes(e, d, false)) {
            // A refused solution cancels the whole order, kits and claims included, through the
            // rollback.
            const QString recusa = e.linha(l);
            if (!recusa.isEmpty()) {
                r.recusa = recusa;
                r.marcados = 0;
                return r;
            }
        }
    }
    e.grava();
    r.numero = e.numero();
    return r;
}

// One slot for the whole program, empty until something is assigned through the returned
// reference. Calling an empty std::function throws, so it must be tested or set first.
std::function<report::Document(int n)>& fichaItensPrescricao()
{
    static std::function<report::Document(int)> f;
    return f;
}

}  // namespace farmacia
