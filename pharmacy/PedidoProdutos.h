#pragma once
// An order of products to the pharmacy ("Pedido de Produtos") in the stock
// database: the header PV1 with what a new order starts with and what its
// save refuses, and its kits PV3. The header and its kits are written in the
// transaction the caller gives, so that an order is either whole or absent.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace pedido {

// One kit row of an order.
struct Kit {
    int kit = 0;
    int quantidade = 1;
};

// An order header as it is saved.
struct Cabecalho {
    qint64 numero = 0;        // drawn from GEN_PV1 when saved
    QDateTime data;           // due date (a date at midnight)
    QDateTime hora;           // due hour (a time on 30/12/1899, as stored)
    int notaSaida = 0;
    QString impresso = QStringLiteral("N");
    int usuario = 0;          // ordering user (CODIGO, A_CODIGO1)
    double atendimento = 0;   // CODIGOINT
    QDateTime data1;          // when it was written
    QString urgencia = QStringLiteral("N");
    int estoque = 1;
    int tipoSolProd = 1;
    int ccusto = 0;
    int tratamento = 0;
    qint64 pm = 0;            // prescription it came from, 0 none
    QDateTime pmData, pmHora;
    int pmUsuario = 0;
    QString observacao;
};

// The stock of `main`/`estoque` of user.ini (1 when absent or not a number).
int estoquePadrao();

// A new header as the order window starts one: today, now, not printed,
// no attendance, not urgent, the workstation's stock.
Cabecalho novo(int usuario, const QDateTime& agora, int estoque);

// What the save of a header refuses (empty: it may be saved). An inpatient
// attendance without treatment is refused when `exigeTratamento` (the
// parameter "SaidaComTratamento" is "S"); a header without stock always.
QString recusaCabecalho(const Cabecalho& c, bool internacao, bool exigeTratamento);

// Refusal of a kit on a header already marked printed when the pharmacy
// forbids changing printed orders (parameter "NaoModificaPedImpresso").
QString recusaKit(const Cabecalho& c, bool naoModificaImpresso);

// An order as it is stored now: what decides whether it may still change.
struct Situacao {
    bool achado = false;
    int notaSaida = 0;          // the stock's dispensing note; the order was dispensed
    QString impresso;           // "S": printed (confirmed)
    int autor = 0;              // A_CODIGO1, who last changed it
    int assinado = 0;           // ASS_GERENTE, who authorised it
    int estoque = 0;
    double atendimento = 0;
    int tratamento = 0;
};
Situacao situacao(db::Database& estoque, db::Transaction& tr, qint64 numero);

// What refuses changing or deleting an order, or changing its items and
// kits, by `usuario`: a dispensed order for anyone; for its author a missing
// stock, an inpatient without treatment (`exigeTratamento`) or a printed order
// (`naoModificaImpresso`); for anyone else always (`apelido` is the user's,
// `nomeAutor` the author's name). Empty: it may.
QString recusaAlteracao(const Situacao& s, int usuario, const QString& apelido, const QString& nomeAutor, bool internacao,
                        bool exigeTratamento, bool naoModificaImpresso);
// A new product line on an authorised order, or on a printed one.
QString recusaNovoItem(const Situacao& s, bool naoModificaImpresso);
// Saving a product line of a printed order.
QString recusaGravaItem(const Situacao& s);
// A quantity that is not above zero.
QString recusaQuantidade(double quantidade);

// Writes the header (drawing its number) and its kits in `tr`; the number.
qint64 grava(db::Database& estoque, db::Transaction& tr, Cabecalho& c, const QList<Kit>& kits, const QDateTime& agora);

// The open treatment of an attendance (the newest INTER2 row without an
// end date, else the newest), 0 none: what the order window takes for an
// inpatient when no other treatment is named.
int tratamentoInternacao(db::Database& fatura, db::Transaction& tr, qint64 atendimento);

}  // namespace pedido
