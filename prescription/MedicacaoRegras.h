#pragma once
// Rules of the medicine items of a prescription (NOTAMED2) that need no
// window: the kit of the pharmacy's catalogue with its routes, diluent and
// blocks, the stock and allergy checks of its products, the row's marks
// (high alert, allergy) and the checks of a row before it is stored. Every
// value typed or chosen by the user reaches the SQL as a parameter.
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Database;
class Query;
class Transaction;
}

namespace prescricao {

// One route of the kit catalogue: its column, the text written into VIA when
// it is the kit's only route, and the caption of its button.
struct RotaKit {
    const char* coluna;
    const char* via;
    const char* botao;
};
// The seventeen routes in the catalogue's order.
const QList<RotaKit>& RotasKit();

// A kit of the pharmacy's catalogue (PACOTE1) as choosing it needs it.
struct Kit {
    bool existe = false;
    int pacote = 0;
    QString nome, posologia, emergencia, antibiotico, observacao, sms;
    QStringList viasMarcadas;   // VIA texts of the routes marked "S"
    QStringList botoesOcultos;  // captions of the routes marked exactly "N"
    QStringList colunasNao;     // route columns marked exactly "N"
    // The VIA text when exactly one route is marked, else empty.
    QString viaUnica() const { return viasMarcadas.size() == 1 ? viasMarcadas.first() : QString(); }
};
Kit LeKit(db::Database& fatura, db::Transaction& t, int pacote);
// The stock products of a kit (PACOTE2.CODIGO), in the database's order.
QList<int> ProdutosDoKit(db::Database& fatura, db::Transaction& t, int pacote);

// The routes the medicine item dialog offers: before a kit is known, and
// for a kit (every route whose flag is not "N"; none for a kit that is not
// in the catalogue).
QStringList ViasDialogoPadrao();
QStringList ViasDialogo(const Kit& k);
// The dialog's text of a route stored as VIA (the kit's single route or a
// route button's); the text itself when the dialog has no such route.
QString ViaNoDialogo(const QString& via);

// The refusal of choosing `k`: an antibiotic on an intercurrence prescription
// where ANTIBIOTICOPRESCINTER is "N", or a kit the pharmacy blocks in
// emergency attendances. Empty when it may be chosen.
QString RecusaKit(const Kit& k, bool intercorrencia, const QString& antibioticoPrescInter, bool emergencia);

// The text the diluent column takes from the kit's first diluent row:
// the description (with its quantity in front from 2 on), else the
// material's name; empty when the kit has no diluent.
QString DiluenteDoKit(db::Database& fatura, db::Transaction& t, int pacote);
QString TextoDiluente(const QString& descricao, int quantidade, const QString& nomeMaterial);

// The kit's name as the lookup writes it: a leading "KIT " (any case) goes,
// then a leading "KIT DE " of what is left.
QString LimpaNomeKit(const QString& nome);

// "Produto <code> - <name> sem Saldo" for the first active product of the
// list whose stock balance is below 1; empty when all may be dispensed.
QString RecusaSaldo(db::Database& estoque, db::Transaction& t, const QList<int>& produtos);

// A product's stock as choosing a kit reads it: whether an active product
// has stock rows, its name, antibiotic flag and balance.
struct EstoqueProduto {
    bool temLinha = false;
    QString nome;
    bool antibiotico = false;
    double saldo = 0;
};
EstoqueProduto LeEstoque(db::Database& estoque, db::Transaction& t, int produto);
// "Produto <code> - <name> sem Saldo" when the product's balance is below
// 1; empty when it may be dispensed (or has no stock row).
QString TextoSemSaldo(int produto, const EstoqueProduto& e);

// The warning about the attendance's antimicrobial form for an antibiotic
// product of a chosen kit: no form yet, or the latest form's period for the
// product ended more than a day before the prescription. Empty when valid.
QString AvisoFichaAntibiotico(db::Database& fatura, db::Transaction& t, int atendimento, int produto, const QDateTime& dataPrescricao);

// Whether a saved medicine of kit `pacote` needs the infection-control
// committee's assessment: the first product of the kit the committee
// follows (PRODUTOS.CCIH "S") has no authorisation for the attendance, or
// its latest one has no end or ended before `hoje`. 0 when none is needed,
// else that product.
int ProdutoParaCCIH(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te, int pacote, int atendimento,
                    const QDate& hoje);


// The names of the substances of the kit's products that the patient is
// allergic to (PACIENTEALERGIA.PRINCIPIO), once each, in the products' order.
QStringList AlergiasDoKit(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te, int pacote,
                          int paciente);
// The warning shown for one of them.
QString TextoAlergia(const QString& substancia);

// The marks of a row: a product of the kit is high-alert, the patient is
// allergic to a substance of it. Both may hold and both are shown.
struct Marcas {
    bool altaVigilancia = false;
    bool alergia = false;
    QString sms;
    // "V", "A", "VA" or empty: the calculated ESTADO of the row.
    QString estado() const;
};
// The badges a row's ESTADO draws, high alert first: both when both hold.
QStringList IconesDoItem(const QString& estado);
Marcas MarcasDoKit(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te, int pacote, int paciente);
// Codes bound as the parameters :K0, :K1 ... of an "IN (...)" list, at most
// 512 a statement; the list has one of a few lengths (8, 32, 128, 512; the
// first code fills the rest), so that its statement's text, and the
// statement prepared for it, repeat from one call to the next.
struct ListaCodigos {
    QString marcas;
    QList<int> valores;
};
QList<ListaCodigos> ListasDeCodigos(const QList<int>& codigos);
void PoeLista(db::Query& q, const ListaCodigos& lista);

// The marks of several kits in a few statements, whatever their number.
QHash<int, Marcas> MarcasDosKits(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te,
                                 const QList<int>& pacotes, int paciente);

// The marks of the kits of a prescription's medicine rows, read by its key
// alone: its kits, their products and its patient's allergies in one
// statement, the products' flags and substances in another (of the stock).
QHash<int, Marcas> MarcasDaPrescricao(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te, qint64 prescricao);
// The statements it runs: the kits' (its parameter :PRESCRICAO; rows of 1 a
// kit and its SMS, 2 a kit and a product, 3 an allergy) and the products' of
// a list of codes when the patient has allergies.
QString sqlKitsDaPrescricao();
QString sqlProdutosDosKits(const ListaCodigos& lista);

// A new row for a prescription dated before yesterday is refused with this
// text (empty when it may be added); `hoje` is the workstation's date.
QString RecusaNovoItem(const QDateTime& dataHoraPrescricao, const QDate& hoje);

// The refusal of storing a row without posology or route where the
// installation asks for them; empty when it may be stored.
QString RecusaGravacaoItem(bool obrigatorioPos, bool obrigatorioVia, const QString& posologia, const QString& via);

// The key of an active (not suspended) row of kit `pacote` in prescription
// `nota`, other than `exceto`; 0 when there is none.
int LinhaAtivaDoKit(db::Database& fatura, db::Transaction& t, int nota, int pacote, int exceto = 0);

}  // namespace prescricao
