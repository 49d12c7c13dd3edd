#pragma once
// "Controle de Recibos": what a patient paid for one attendance account,
// one RECIBO row per payment or instalment with its payment form, value,
// date and due date. The first receipt gets the account's net value; the
// live receipts may not exceed it; rows are deleted logically with a motive
// and printed as a receipt or, paid by promissory note, as the note.
// Opened modally from the attendance window on the account of CPS1.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <functional>
#include <vector>
#include <memory>

namespace Ui {
class ControleRecibos;
}
namespace db {
class DataSet;
class DataSource;
class Query;
class Transaction;
}  // namespace db
namespace report {
struct Document;
}

namespace recibos {

// The payment forms the receipts grid offers, in its order.
const QStringList& FormasPagamento();
// A payment form the register takes (compared whole).
bool FormaPagamentoValida(const QString& forma);
// The forms the cash and staff discounts apply to.
bool DescontoElegivel(const QString& forma);
// The amount in words of the register: as ValorExtenso, and a text that
// begins with "UM" gets "H" in front (so 1 and 1,000 read "HUM ...").
QString ValorExtensoRecibo(double valor);

// The value a new receipt proposes from the live receipts' sum `total` and
// the account's net value `liquido` (both as read, unrounded), for the
// attendance kind `tipo`. `recusa` holds the message when the account is
// already covered; an empty `valor` leaves the field blank.
struct ValorNovo {
    QVariant valor;
    QString recusa;
};
ValorNovo ValorNovoRecibo(double total, double liquido, int tipo);
// Whether a receipt of `valor` may be stored while the live receipts sum
// `total` (holding the row's stored value `antigo` when it is being changed).
bool ValorDentroDoTotal(double valor, double total, double antigo, double liquido, int tipo);

// The live receipts' sum of account `cps` of patient `codigopac`, read in
// `tr` under a claim on the account's row (CPS1) that lasts until `tr`
// ends: a receipt another station stores meanwhile is either counted here
// or waits for this one. `emGravacao`: another station kept the account
// for longer than a moment (nothing was read).
struct SomaConta {
    double total = 0;
    bool emGravacao = false;
};
SomaConta SomaRecibosSobTrava(db::Transaction* tr, int cps, int codigopac);
// What the register tells when another station holds the account.
extern const char* const ContaEmGravacao;

// Whether the closing posts the receipts to receivables: the insurer's TISS
// mark and private flag, the company's export switch and the net value.
bool LancaReceber(const QString& impCodTiss, const QString& expCpsParticular, double liquido, const QString& particular);
// Due dates of the instalments of the receipts paid in `formas`, in order:
// cash on the attendance date, every other form 30 days later than the last
// (2 days after the attendance with `doisDias`).
std::vector<QDate> VencimentosParcelas(const QDate& atendimento, const QStringList& formas, bool doisDias);
// The receivable's history by the company's parameter (empty: the standard text).
QString HistoricoReceber(const QString& parametro, const QString& codigo, const QString& paciente, const QString& convenio);
// The history with the payer at its end when the installation asks for it.
QString HistoricoComPagador(const QString& historico, const QString& pagador, bool recebiDe);
// The client code a company parameter links a payment form to (0: none).
int ClienteDaForma(const QString& parametro);
// The administration fee launched with a receivable of `valor` for a client
// charging `taxaAdm` percent; with `tarifaCartao` the Visa card forms carry
// the operator's own fixed rate instead.
double TaxaAdministracao(const QString& forma, double valor, double taxaAdm, bool tarifaCartao);

}  // namespace recibos

class TControleRecibos : public QDialog {
    Q_OBJECT
public:
    explicit TControleRecibos(QWidget* parent = nullptr);
    ~TControleRecibos() override;

    // The opener's steps on the account of CPS1 (discount buttons, the list,
    // payer, holder and document), before the window shows.
    void Abre(double numeroCPS);
    // What each activation does: the first receipt of an empty account, the
    // amount in words, the company lines, the change and delete rights.
    void FormActivate();

    void IncluirClick();
    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void PromissoriaClick();
    void BuscaClick();
    void RemoverNomeClick();
    void AuditoriaClick();
    void DescontoClick(int tag);   // 0 cash (10%), 1 staff (20%)
    void ImprimirClick();
    void ImprimirTodosClick();
    void PaginaChange();
    // Closing: the receipts posted to receivables (ControleRecibosReceber.cpp).
    void PostaAoFechar();
    void ExportaContasReceber(int convenio);
    // One receivable per payment form, each for the client the company
    // parameter named after the form gives.
    void ExportaContasReceberPorForma();
    void done(int resultado) override;
    // Stores the receipt being inserted or changed; a refusal or failure
    // gives back the claim on the account that its checks took.
    void Grava();

    std::unique_ptr<Ui::ControleRecibos> ui;
    db::DataSet* Recibo = nullptr;
    db::Query* RecibosTotais = nullptr;
    db::DataSource* dsRecibo = nullptr;
    int codigopac = 0;
    double NumeroCPS = 0;
    double antigovalor = 0;

    // Tests replace how a print is shown (direct: the printer was chosen).
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

protected:
    bool event(QEvent* e) override;

private:
    void defineRecibo();
    void novoRecibo(db::DataSet& r);
    void antesDeGravar(db::DataSet& r);
    void depoisDeGravar(db::DataSet& r);
    void atualizaEstado();
    void linhaMudou();
    void imprimeLinha(bool direto, bool todos);
    // Prints or previews (the note's preview at the page's width); true when
    // the document went to the printer.
    bool mostra(const report::Document& doc, bool direto, bool larguraPagina = false);
    double somaRecibos() const;
    QString historicoReceber() const;
    void reabreConta(const QString& condicao);

    bool m_ativacaoSuspensa = false;
    bool m_ativando = false;
    bool m_inserindo = false;
    bool m_contaTravada = false;   // a save's claim on the account is open
    void liberaConta(bool guarda);
    bool m_empresaMostrada = false;
    QVariant m_linhaGravada;
};

namespace billing_reports {

// The attendance window's receipt command with the controlled register on:
// the register (one for the run, owned by `dono`) on the account of CPS1.
void AbreControleRecibos(QWidget* dono, double numeroCPS);
// How the register is shown; tests replace it (the default runs it modally).
extern std::function<void(TControleRecibos*)> exibeControleRecibos;

}  // namespace billing_reports
