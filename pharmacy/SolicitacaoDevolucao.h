#pragma once
// A return request ("Solicitação de Devolução de Produtos") in the stock
// database: the header SOLDEV1, its products SOLDEV2 and kits SOLDEV3. What
// refuses a change is read from the request as stored, never from the row a
// window shows: the stock application closes a request (NOTADEVOLUCAO) and
// another station prints it while a window still shows it open.
#include <QtCore/QDate>
#include <QtCore/QString>

namespace db {
class DataSet;
class Database;
class Transaction;
}  // namespace db

namespace devolucao {

// The datasets of a request as the return window edits them. The header's
// number is drawn from GEN_SOLDEV1 by its save, inside the save's
// transaction; the window then stands on the row its insert made.
void defineCabecalho(db::DataSet& soldev1);
// The next number shown on a new return.
void previaNumero(db::DataSet& soldev1, db::Database* banco, db::Transaction* trans);
void defineItens(db::DataSet& soldev2);
void defineKits(db::DataSet& soldev3);

// The request as it is stored now.
struct Situacao {
    bool achado = false;
    double notaDevolucao = 0;   // the stock's return note: closed
    QString impresso;           // "S": printed, locked
    int autor = 0;              // A_CODIGO1, who changed it last
};
Situacao situacao(db::Database& estoque, db::Transaction& tr, qint64 numero);

// The refusal of a change or delete of a closed request (empty: none).
QString recusaFechada(const Situacao& s);
// The question asked before changing a request another user changed last.
QString perguntaOutroUsuario(const QString& apelido, const QString& nomeAutor);

// What an attendance still holds of a product (issues less returns), from
// its admission date, within the treatment when it is not 0.
double saldoAtendimento(db::Database& estoque, db::Transaction& tr, double atendimento, int produto, int tratamento,
                        const QDate& admissao);
// What a cost centre still holds of a product since `desde`, issued from
// stock room `stok` (0: any).
double saldoCentroCusto(db::Database& estoque, db::Transaction& tr, int produto, int ccusto, const QDate& desde, int stok);

// The quantity of `produto` stored in request `numero`, but for the item
// `excetoSequencia` (the item being changed counts once, with its new value).
double quantidadeNaSolicitacao(db::Database& estoque, db::Transaction& tr, qint64 numero, int produto, qint64 excetoSequencia);

// The refusal of a quantity against the attendance's balance `saldo`
// (empty: accepted); `naSolicitacao` is what the request already holds of it.
QString recusaQuantidade(double saldo, double quantidade, double naSolicitacao);

// A batch typed for a product: refused only when the pharmacy stock has
// both adjustments and entries of it and they sum to 0.
bool loteConhecido(db::Database& estoque, db::Transaction& tr, int produto, int stok, const QString& lote);

// Marks the request printed, once, while it is not closed; true when this
// call marked it.
bool marcaImpresso(db::Database& estoque, db::Transaction& tr, qint64 numero, int usuario);

// Items and kits stored for the request.
int linhas(db::Database& estoque, db::Transaction& tr, qint64 numero);

// A number in its shortest form (2, 2.5).
QString numeroCurto(double v);

}  // namespace devolucao
