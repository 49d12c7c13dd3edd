#pragma once
// An order of products to the pharmacy ("Pedido de Produtos") in the stock
// database: the header PV1 with what a new order starts with and what its
// save refuses, and its kits PV3. The header and its kits are written in the
// transaction the caller gives, so that an order is either whole or absent.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

#include "platform/ui/Messages.h"

namespace db {
class DataSet;
class Database;
class Transaction;
}  // namespace db

namespace pedido {

// The datasets of an order as the order window edits them: the header (its
// number drawn by the save; the window then stands on the row its insert
// made), its products and its kits (details by NUMERO).
void defineCabecalho(db::DataSet& pv1);
void defineItens(db::DataSet& pv2);
void defineKits(db::DataSet& pv3);

// One kit row of an order.
struct Kit {
    int kit = 0;
    int quantidade = 1;
    QString nome;   // NOMEKIT: see nomeKit
};

// The description an order's kit row keeps (NOMEKIT): the first 30
// characters of the kit's name in the main database's PACOTE1, as the kit
// column's check fills it; empty for an unknown kit.
QString nomeKit(db::Database& fatura, db::Transaction& tr, int kit);

// The product a public code names, as F4 in a grid of products finds it:
// its number in the stock database's PRODUTOS, 0 when none has that code.
int produtoPorCodigoPublico(db::Database& estoque, db::Transaction& tr, const QString& codigo);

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

// The company parameter "SaidaComTratamento" as every window reads it:
// trimmed, "S" (its default) when the company has not set it.
QString parametroSaidaComTratamento();
// Whether an order for an inpatient needs its treatment: that value is "S".
bool saidaExigeTratamento();
// The same of a value already read (a caller's own reader of the parameters).
bool saidaExigeTratamento(const QString& valor);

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
// A signed order is refused to its author as well (a new line is refused by
// recusaNovoItem, with its own text, when `assinadoBloqueia` is false).
QString recusaAlteracao(const Situacao& s, int usuario, const QString& apelido, const QString& nomeAutor, bool internacao,
                        bool exigeTratamento, bool naoModificaImpresso, bool assinadoBloqueia = true);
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

// ---------------------------------------------------------------------------
// The rules of a product line and of an order's patient. Each refusal or
// warning is a message; the window shows it and, when `recusa`, stops.
struct Aviso {
    ui::MsgKind tipo = ui::MsgKind::Warning;
    QString texto;
    bool recusa = false;
};

// What the rules of a line know of the order it goes to.
struct Contexto {
    int estoque = 0;           // PV1.ESTOQUE
    int ccusto = 0;            // PV1.CCUSTO
    int tipoSolProd = 1;       // 4: a transfer
    double atendimento = 0;    // 0: a cost-centre order
    int tratamento = 0;
    bool transferencia() const { return tipoSolProd == 4; }
    bool paciente() const { return atendimento != 0; }
};

// A product as an order line reads it, with its record in the order's stock room.
struct Produto {
    bool achado = false;
    int numero = 0;
    QString nome, unidade, ativo, emergencia, podeSolicitar, podePaciente;
    QString movimento, ativoEstoque;   // of PRODSTOK in the order's stock room
    int tempo = 0;
};
Produto leProduto(db::Database& estoque, db::Transaction& tr, int codigo, int estoqueSala);

// The attendance of a patient order: its kind (1 outpatient, 2 emergency,
// other inpatient), insurer, admission and discharge.
struct Atendimento {
    bool achado = false;
    int codigoPla = 0;
    int convenio = 0;
    QDateTime admissao;
    bool alta = false;
    bool emergencia() const { return codigoPla == 2; }
    bool ambulatorio() const { return codigoPla == 1; }
    bool internamento() const { return achado && codigoPla != 1 && codigoPla != 2; }
};
Atendimento leAtendimento(db::Database& fatura, db::Transaction& tr, double atendimento);
// "Ambulatório", "Emergência" or "Internamento".
QString tipoAtendimento(int codigoPla);

// The product checks of a new line, in their order, up to the first refusal.
QList<Aviso> regrasProduto(const Produto& p, const Contexto& c, const Atendimento& a);

// The insurer of a patient order: that of its treatment when it names one
// other than the attendance's, else the attendance's.
int convenioDoPedido(db::Database& fatura, db::Transaction& tr, const Contexto& c, const Atendimento& a);
// The insurer's restriction of a product (MATMEDCONVREST) for the attendance's kind.
std::optional<Aviso> restricaoConvenio(db::Database& fatura, db::Transaction& tr, int codigo, int convenio, const Atendimento& a);

// The balance of a product in a stock room (0 when it has no record there).
double saldoProduto(db::Database& estoque, db::Transaction& tr, int produto, int estoqueSala);
// Parameter SaldoNegPedido: "S" refuses a product whose balance is below 1,
// "A" only warns, anything else says nothing.
std::optional<Aviso> saldoNegativo(const QString& saldoNegPedido, double saldo, int codigo, const QString& nome);

// A quantity not above zero, or above PRODSTOK.QTDSOLMAX of the order's stock room.
std::optional<Aviso> recusaQuantidade(db::Database& estoque, db::Transaction& tr, int produto, int estoqueSala, double quantidade);

// The maximum-balance check of a transfer: the stock rooms of the
// requesting cost centre hold SALDO of the product against MAXSALDO.
struct SaldoMaximo {
    bool lido = false;     // the cost centre's stock rooms have a maximum
    double saldo = 0, maximo = 0, liberado = 0;
};
// The quantity allowed; with `aviso` a quantity above the allowed one is
// refused (`recusa` filled) instead of being cut down.
double checaQuantSaldoMax(db::Database& estoque, db::Transaction& tr, int ccusto, int produto, bool aviso, double quantidade,
                          SaldoMaximo* saldos = nullptr, std::optional<Aviso>* recusa = nullptr);

// Parameter BloqueiaMedicacaoTecEnfermagem: a nursing technician (the order's
// last editor `usuario`) may not order a medicine.
std::optional<Aviso> recusaMedicacaoTecnico(db::Database& fatura, db::Transaction& trFatura, db::Database& estoque,
                                            db::Transaction& trEstoque, int usuario, int produto);

// Choosing the attendance of an order: unknown or discharged refused; on
// an order already saved, its lines that may not go to a patient.
QList<Aviso> regrasAtendimento(db::Database& fatura, db::Transaction& trFatura, db::Database& estoque, db::Transaction& trEstoque,
                               double atendimento, qint64 numeroSalvo);
// Parameter TravaCCustoLeito: the cost centre of the bed the patient
// occupied at the order's date and hour; 0 when there is none.
int ccustoDoLeito(db::Database& fatura, db::Transaction& tr, double atendimento, const QDate& data, const QTime& hora);
// The treatment of an attendance that has exactly one; 0 otherwise.
int tratamentoUnico(db::Database& fatura, db::Transaction& tr, double atendimento);
// The kind of a new order under ChecarTipoSolcitacaoTrans: a transfer (4)
// for a stock room that does not buy and belongs to a cost centre, else 1.
int tipoPorEstoque(db::Database& estoque, db::Transaction& tr, int estoqueSala);

// Product and kit lines of order `numero` as stored (an order without any
// is not printed).
int linhasDoPedido(db::Database& estoque, db::Transaction& tr, qint64 numero);
// Confirms an order by its print: IMPRESSO 'S' once. True when this call
// marked it (false: it was printed already).
bool marcaImpresso(db::Database& estoque, db::Transaction& tr, qint64 numero);
// Signs order `numero` by `usuario`, only while it is printed and still
// unsigned, in `tr`; true when this call signed it.
bool assina(db::Database& estoque, db::Transaction& tr, qint64 numero, int usuario);

}  // namespace pedido
