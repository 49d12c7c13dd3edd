// The receipts register's closing: the account's receipts become a
// receivable of the financial database, its instalments one per receipt.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>
#include <exception>
#include <functional>
#include <vector>

#include "billing_reports/ControleRecibos.h"
#include "core/Arredonda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ControleRecibos.h"

namespace {

QString receberTexto(db::Query* q, const char* campo) { return db::columnText(q, campo); }

// Gives a null variant when the query is null, closed or empty, or lacks the column. Callers can
// therefore convert the result directly: a missing number becomes 0 and a missing text becomes
// empty, with no test at each call.
QVariant receberValor(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->value() : QVariant();
}

// Shows the reason and leaves by db::abort, so code after a call may rely on the refused condition
// being false. Inside receberTransacao the abort also undoes what was posted so far.
[[noreturn]] void receberRecusa(const QString& texto)
{
    ui::error(texto);
    db::abort();
}

const QString receberSemCliente = QStringLiteral(
    "Não Existe vinculo entre o Cliente do CPR e Convênio Selecionado\rVá para o Sistema Financeiro->Cadastro de Clientes e atualize c/\r"
    "o número do Convênio ref. ao Cliente. Se não possuir acesso ao\rFinanceiro entre em contato com o Administrador do Sistema");
const QString receberSemNatureza = QStringLiteral(
    "No Cadastro de Clientes não esta definido a Natureza de Operação\rVá para o Sistema Financeiro->Cadastro de Clientes e atualize c/\r"
    "o número da Natureza Correspondente. Se não possuir acesso ao\rFinanceiro entre em contato com o Administrador do Sistema");
// Unlike the texts around it this one is not a refusal: both export methods show it as information
// after the posting has been committed, and the register still closes.
const QString receberJaPago = QStringLiteral(
    "O contas a receber deste atendimento já tem pagamento registrado no financeiro\re não foi alterado. As mudanças dos recibos devem ser "
    "acertadas no financeiro.");
const QString receberSemDepto = QStringLiteral(
    "No Cadastro de Clientes não está definido o Departamento do cliente\rVá para o Sistema Financeiro->Cadastro de Clientes e atualize c/\r"
    "o número do Departamento Correspondente. Se não possuir acesso ao\rFinanceiro entre em contato com o Administrador do Sistema");

}  // namespace

namespace recibos {

// The flags are compared whole, so an empty IMPCODTISS passes while an empty export switch or
// private flag stops the posting. The net value is compared after rounding: 100 is posted, 99 is
// not.
bool LancaReceber(const QString& impCodTiss, const QString& expCpsParticular, double liquido, const QString& particular)
{
    return impCodTiss != QLatin1String("S") && expCpsParticular == QLatin1String("S") && core::Arredonda(liquido, 2) >= 100 &&
           particular == QLatin1String("S");
}

std::vector<QDate> VencimentosParcelas(const QDate& atendimento, const QStringList& formas, bool doisDias)
{
    // The result has one date per entry of formas, in the same order. ExportaContasReceber relies
    // on that when it indexes dates, forms and values with the same number.
    std::vector<QDate> datas;
    int ordem = 0;
    for (const QString& f : formas) {
        if (f == QLatin1String("1 - Dinheiro")) {
            datas.push_back(atendimento);
            continue;
        }
        // Cash entries do not advance the count. For an attendance on 10 March paid by card, cash
        // and card, the dates are 9 April, 10 March and 9 May. With doisDias both cards fall due
        // on 12 March.
        ++ordem;
        datas.push_back(atendimento.addDays(doisDias ? 2 : 30 * ordem));
    }
    return datas;
}

QString HistoricoReceber(const QString& parametro, const QString& codigo, const QString& paciente, const QString& convenio)
{
    // The value "S" is a switch, not a text: insurer "Particular" and patient "Ana" give "VR. REF.
    // PROVISÃO PARTICULAR, PACIENTE: ANA", without the account code. Any other non-empty parameter
    // is used as the history word for word.
    if (parametro == QLatin1String("S"))
        return QStringLiteral("VR. REF. PROVISÃO ") + convenio.toUpper() + QStringLiteral(", PACIENTE: ") + paciente.toUpper();
    if (!parametro.isEmpty()) return parametro;
    return QStringLiteral("Referente a CPS: ") + codigo + QStringLiteral(" do Paciente ") + paciente;
}

}  // namespace recibos

// Reads the open account and its insurer, decides whether the closing posts at all and picks the
// kind of posting. Returning early lets the window close; an exception from the export methods
// keeps it open, because done closes only after a normal return.
void TControleRecibos::PostaAoFechar()
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    if (!cps1 || !cps1->active() || cps1->isEmpty()) return;
    const int tipo = receberValor(cps1, "CODIGOPLA").toInt();
    // An inpatient account is charged to its inpatient part's insurer.
    const QVariant convenio = tipo >= 3 ? receberValor(DadosInternacao()->Inter2, "CONVENIO") : receberValor(cps1, "CONVENIO");
    db::Query* cv = DadosConvenios()->Convenio;
    if (!cv->active()) cv->open();
    // This moves the shared Convenio query to the account's insurer. The flags tested below and
    // the insurer's name read later by historicoReceber come from that current row, so this step
    // has to precede both.
    if (!convenio.isNull() && receberValor(cv, "CONVENIO") != convenio) cv->locate(QStringLiteral("CONVENIO"), {convenio});
    if (!recibos::LancaReceber(receberTexto(cv, "IMPCODTISS"), receberTexto(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR"),
                               receberValor(cps1, "LIQUIDO").toDouble(), receberTexto(cv, "PARTICULAR")))
        return;
    // The posting per form needs no insurer, because it finds each client through the parameter
    // named after the form; the single receivable finds its client by the insurer's number.
    if (LeParametro(QStringLiteral("ContasReceberFormaPagamento")).trimmed() == QLatin1String("S"))
        ExportaContasReceberPorForma();
    else
        ExportaContasReceber(convenio.toInt());
}

namespace {

// What one header of the receivable carries into LANCACPRFIN.
struct ReceberLancamento {
    // Variants let a missing department, user or cost code reach the procedure as NULL instead of
    // 0.
    QVariant fornecedor, depto, custos, usuario, referencia;
    QDate vencimento;
    double valor = 0, desconto = 0, taxa = 0;
    // documento and origem also steer the removal of earlier postings: receberRemoveAntigos looks
    // for the same DOCUMENTO and an ORIGEM that starts with RECIBO. A header launched with another
    // prefix would stay behind when its receipts change.
    QString documento, historico, origem, formap;
};

// Launches the header, or finds the one this register launched before under
// the same origin; that one takes the new amount while nothing was paid on
// it. `aberto` tells whether the header is still open and unpaid.
QVariant receberLanca(TSGBD* s, const ReceberLancamento& l, bool* aberto = nullptr)
{
    // Both statements of this function run in TransFinanceiro without a commit here, so the launch
    // becomes permanent only when receberTransacao commits it.
    db::Query lanca(s->Financeiro, s->TransFinanceiro);
    lanca.setSql(QStringLiteral("EXECUTE PROCEDURE LANCACPRFIN(:FORNECEDOR, :DEPTO, :CUSTOS, 'R', :VENCIMENTO, :VALOR, 0, 0, 0, :DESCONTO, 0, 0, 0, "
                                ":DOCUMENTO, :HISTORICO, :USUARIO, :ORIGEM, :FORMAP, :TAXAADM, :REFERENCIA, NULL)"));
    lanca.setParam(QStringLiteral("FORNECEDOR"), l.fornecedor);
    lanca.setParam(QStringLiteral("DEPTO"), l.depto);
    lanca.setParam(QStringLiteral("CUSTOS"), l.custos);
    lanca.setParam(QStringLiteral("VENCIMENTO"), l.vencimento);
    lanca.setParam(QStringLiteral("VALOR"), core::Arredonda(l.valor, 2));
    lanca.setParam(QStringLiteral("DESCONTO"), core::Arredonda(l.desconto, 2));
    lanca.setParam(QStringLiteral("DOCUMENTO"), l.documento);
    lanca.setParam(QStringLiteral("HISTORICO"), l.historico.left(250));
    lanca.setParam(QStringLiteral("USUARIO"), l.usuario);
    // The cut counts for the posting per form: "RECIBO " takes 7 of the 40 characters, so two
    // forms must differ within their first 33 to keep separate origins.
    lanca.setParam(QStringLiteral("ORIGEM"), l.origem.left(40));
    lanca.setParam(QStringLiteral("FORMAP"), l.formap.isEmpty() ? QVariant() : QVariant(l.formap.left(30)));
    lanca.setParam(QStringLiteral("TAXAADM"), l.taxa);
    lanca.setParam(QStringLiteral("REFERENCIA"), l.referencia);
    lanca.open();
    const QVariant numero = lanca.isEmpty() ? QVariant() : lanca.field(0)->value();
    lanca.close();
    // Without a number there is no header to update. aberto keeps the caller's initial false,
    // which is why callers test the number for null before they conclude that a header was already
    // paid.
    if (numero.isNull()) return numero;
    db::Query acerta(s->Financeiro, s->TransFinanceiro);
    // One statement both refreshes the header and tests its state. NULL in VALORPAGO or SITUACAO
    // counts as unpaid and open; a header with even a partial payment does not match and keeps its
    // values. A header launched a moment ago passes through here too.
    acerta.setSql(QStringLiteral("UPDATE CPR SET VALOR = :VALOR, FORNECEDOR = :FORNECEDOR, FORMAP = :FORMAP, TAXAADM = :TAXAADM "
                                 "WHERE CODIGO = :CODIGO "
                                 "AND COALESCE(VALORPAGO, 0) = 0 AND COALESCE(SITUACAO, 'A') = 'A'"));
    acerta.setParam(QStringLiteral("VALOR"), core::Arredonda(l.valor, 2));
    acerta.setParam(QStringLiteral("FORNECEDOR"), l.fornecedor);
    acerta.setParam(QStringLiteral("FORMAP"), l.formap.isEmpty() ? QVariant() : QVariant(l.formap.left(30)));
    acerta.setParam(QStringLiteral("TAXAADM"), l.taxa);
    acerta.setParam(QStringLiteral("CODIGO"), numero);
    acerta.execSQL();
    // No row touched means that the header exists but is paid or no longer open, so the caller
    // must leave its instalments alone.
    if (aberto) *aberto = acerta.rowsAffected() > 0;
    return numero;
}

// The register's earlier open receivables of the attendance that this
// closing did not launch again (a payment form no longer used, the other
// kind of posting) go away with their instalments: each closing leaves one
// receivable per thing received, never two.
void receberRemoveAntigos(TSGBD* s, const QString& documento, const QVariantList& lancados)
{
    db::Query antigos(s->Financeiro, s->TransFinanceiro);
    // The state conditions repeat those of the update in receberLanca, so paid headers survive
    // here as well. The prefix matches both "RECIBO" and "RECIBO " followed by a form, which lets
    // a change of posting kind clear what the other kind left.
    antigos.setSql(QStringLiteral("SELECT CODIGO FROM CPR WHERE TIPO = 'R' AND DOCUMENTO = :DOCUMENTO AND ORIGEM STARTING WITH 'RECIBO' "
                                  "AND COALESCE(VALORPAGO, 0) = 0 AND COALESCE(SITUACAO, 'A') = 'A'"));
    antigos.setParam(QStringLiteral("DOCUMENTO"), documento);
    antigos.open();
    // The numbers are gathered first and the cursor closed before anything is deleted. With 501
    // and 502 launched now and 498, 501 and 502 open, only 498 lands here. With an empty lancados
    // each open header found is removed, which is what an account without live receipts needs.
    QVariantList sobras;
    for (; !antigos.eof(); antigos.next()) {
        const QVariant c = antigos.field(0)->value();
        bool lancado = false;
        // Compared as integers, because one number comes from the procedure and the other from the
        // table, and their variants need not have the same type.
        for (const QVariant& l : lancados) lancado = lancado || l.toLongLong() == c.toLongLong();
        if (!lancado) sobras << c;
    }
    antigos.close();
    // The rows that name the header go before the header itself, so no allocation or instalment is
    // left pointing to a deleted receivable.
    for (const char* sql : {"DELETE FROM CPR3 WHERE NUMEROCPR = :CODIGO", "DELETE FROM CPR2 WHERE NUMEROCPR = :CODIGO",
                            "DELETE FROM CPR WHERE CODIGO = :CODIGO"}) {
        db::Query apaga(s->Financeiro, s->TransFinanceiro);
        apaga.setSql(QString::fromLatin1(sql));
        for (const QVariant& c : sobras) {
            apaga.setParam(QStringLiteral("CODIGO"), c);
            apaga.execSQL();
        }
    }
}

// The financial department of a department of the main database.
QVariant receberDeptoFin(const QVariant& depto)
{
    db::Query q;
    // Departments and users live in the main database, so this query is tied to it rather than to
    // the financial one. An unknown department gives a null result.
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT DEPTOFIN FROM DEPTO WHERE DEPTO = :DEPTO"));
    q.setParam(QStringLiteral("DEPTO"), depto);
    q.open();
    return receberValor(&q, "DEPTOFIN");
}

QVariant receberUsuario()
{
    // No user in session is stored as NULL rather than as user 0.
    const QString u = Sessao().UsuarioEmUso.trimmed();
    return u.isEmpty() ? QVariant() : QVariant(u.toInt());
}

void receberFalha(TSGBD* s)
{
    try {
        // The retaining rollback undoes the work but keeps the transaction open, so the user can
        // correct the cause and close the register again in the same session.
        s->TransFinanceiro->rollbackRetaining();
    } catch (const std::exception&) {
        // The failure already being reported is the one that matters.
    }
}

// One posting as one change of the financial database: the headers `lanca`
// launched stay, the register's other open headers of the attendance go,
// and any failure undoes the whole posting.
void receberTransacao(TSGBD* s, const QString& documento, const std::function<QVariantList()>& lanca)
{
    try {
        // lanca runs first, as an argument: the headers must be launched before the removal can
        // know which numbers to spare. The commit comes after both, so other stations do not see
        // the old and the new posting side by side.
        receberRemoveAntigos(s, documento, lanca());
        s->TransFinanceiro->commitRetaining();
    } catch (const db::Abort&) {
        // A refusal has already shown its own message, so it is passed on unchanged. This handler
        // stands before the general one to keep the generic export message from following it.
        receberFalha(s);
        throw;
    } catch (const std::exception&) {
        receberFalha(s);
        // A database failure is turned into a message and an abort, so callers meet the same kind
        // of exit as for a refusal.
        receberRecusa(QStringLiteral("Erro na exportação para o Financeiro"));
    }
}

}  // namespace

namespace recibos {

QString HistoricoComPagador(const QString& historico, const QString& pagador, bool recebiDe)
{
    // The payer follows the colon with no space: "Referente a CPS: 12 do Paciente Ana" with payer
    // "Rui" ends in " Recebi de:Rui".
    return recebiDe ? historico + QStringLiteral(" Recebi de:") + pagador : historico;
}

int ClienteDaForma(const QString& parametro)
{
    bool ok = false;
    const int c = parametro.trimmed().toUpper().toInt(&ok);
    // Text that is not wholly a number counts as no link: " 12 " gives 12, while an empty text or
    // "12A" gives 0. ExportaContasReceberPorForma stops the posting on 0.
    return ok ? c : 0;
}

double TaxaAdministracao(const QString& forma, double valor, double taxaAdm, bool tarifaCartao)
{
    // The form is compared whole, and the fixed figure is returned as it stands: neither valor nor
    // taxaAdm enters into it.
    if (tarifaCartao && forma == QStringLiteral("4 - Crédito Visa")) return 0.0269;
    if (tarifaCartao && forma == QStringLiteral("7 - Débito Visa")) return 0.0149;
    // The ordinary fee is an amount, not a percentage: 200 at 2.5 percent gives 5.
    return core::Arredonda(valor * taxaAdm / 100, 2);
}

}  // namespace recibos

QString TControleRecibos::historicoReceber() const
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    // Apostrophes are dropped from the patient's name, so "D'Avila" enters the history as
    // "DAvila".
    const QString paciente = receberTexto(cps1, "A_NOME").remove(QLatin1Char('\''));
    // Expects Convenio to stand on the account's insurer, as PostaAoFechar leaves it. The payer
    // goes last, so when receberLanca cuts the history at 250 characters the payer is the first
    // part lost.
    return recibos::HistoricoComPagador(recibos::HistoricoReceber(LeParametro(QStringLiteral("HistoricoCustomExpFin")).trimmed(),
                                                                   QString::number(receberValor(cps1, "CODIGOCPS").toInt()), paciente,
                                                                   receberTexto(DadosConvenios()->Convenio, "A_NOME")),
                                        ui->w_NomePaciente->text().trimmed(), ChaveInstalacao(QStringLiteral("HistoricoRecebiDe")));
}

// Posts the account as one header with an instalment per live receipt. The client, department and
// amount checks run before the transaction starts, so a refusal among them has written nothing.
// The header's amount, department and reference depend on three cases: business unit, inpatient
// and outpatient.
void TControleRecibos::ExportaContasReceber(int convenio)
{
    TSGBD* s = SGBD();
    db::Query* cps1 = DadosAtendimento()->CPS1;
    // Both databases are needed: the client is looked up through Almoxa, and the receivable is
    // written through Financeiro.
    if (!s || !s->Almoxa || !s->Financeiro) receberRecusa(QStringLiteral("Banco do estoque ou do financeiro não configurado"));
    const int tipo = receberValor(cps1, "CODIGOPLA").toInt();
    const int codigo = receberValor(cps1, "CODIGOCPS").toInt();
    const bool porUnidade = LeParametro(QStringLiteral("ParticularUnidade")).trimmed() == QLatin1String("S");
    // The business unit setting takes precedence over the attendance kind. Only this remaining
    // case takes the header's department from the client, so only it has to insist on one.
    const bool ambulatorial = !porUnidade && tipo < 3;

    db::Query cliente(s->Almoxa, s->TransAlmoxa);
    cliente.setSql(QStringLiteral("SELECT FORNECEDOR, CUSTOS, DEPTO, COALESCE(TAXAADM, 0) AS TAXAADM FROM CADASTRO WHERE CONVENIO = :CONVENIO"));
    cliente.setParam(QStringLiteral("CONVENIO"), convenio);
    cliente.open();
    if (cliente.isEmpty()) receberRecusa(receberSemCliente);
    ReceberLancamento l;
    l.fornecedor = receberValor(&cliente, "FORNECEDOR");
    if (receberTexto(&cliente, "CUSTOS").isEmpty()) receberRecusa(receberSemNatureza);
    l.custos = receberValor(&cliente, "CUSTOS");
    // An outpatient header goes to the client's own department; without one
    // the header would name no department, so the posting stops first.
    if (ambulatorial && receberTexto(&cliente, "DEPTO").isEmpty()) receberRecusa(receberSemDepto);

    // The financial department of the user who registered the account.
    db::Query depto;
    NaPrincipal(depto);
    // The LEFT JOIN keeps the user's row when the department has no match in DEPTO. The refusal
    // below therefore concerns a user without a department; a department without a financial
    // counterpart just yields a null DEPTOFIN.
    depto.setSql(QStringLiteral("SELECT U.DEPTO, D.DEPTOFIN FROM USUARIOS U LEFT JOIN DEPTO D ON (D.DEPTO = U.DEPTO) WHERE U.CODIGO = :CODIGO"));
    depto.setParam(QStringLiteral("CODIGO"), receberValor(cps1, "CODIGO").toInt());
    depto.open();
    if (receberTexto(&depto, "DEPTO").isEmpty()) receberRecusa(QStringLiteral("Necessário definir o departamento do usuario"));
    // The instalments are allocated to the user's department whatever the header's.
    const QVariant deptoFinUsuario = receberValor(&depto, "DEPTOFIN");

    // Outpatient: what the account charges; inpatient: what was received.
    db::Query soma;
    NaPrincipal(soma);
    // The IS NULL test is needed because NOT IN is not true for NULL in SQL: without it, receipts
    // whose EXCLUIDO was never filled would drop out of the sum. COALESCE makes an account without
    // receipts read 0.
    soma.setSql(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM RECIBO WHERE CPS = :CPS AND (EXCLUIDO IS NULL OR EXCLUIDO NOT IN ('S', 'B'))"));
    soma.setParam(QStringLiteral("CPS"), codigo);
    soma.open();
    const double recebido = soma.field(0)->asFloat();
    soma.close();
    l.historico = historicoReceber();
    if (porUnidade) {
        // Business units: the cost centre of the unit of the account's
        // current procedure line, the account's charge and the plain history.
        db::Query unidade;
        NaPrincipal(unidade);
        unidade.setSql(QStringLiteral("SELECT CCUSTOFIN FROM UNIDADENEGOCIO WHERE CODIGO = :CODIGO"));
        unidade.setParam(QStringLiteral("CODIGO"), receberValor(DadosConta()->CPS2, "UNIDADENEGOCIO"));
        unidade.open();
        // A line without a known unit posts to department 0, as the financial side expects.
        const QVariant centro = receberValor(&unidade, "CCUSTOFIN");
        l.depto = centro.isNull() ? QVariant(0) : centro;
        l.valor = receberValor(cps1, "VALORTOTAL").toDouble();
        l.referencia = codigo;
        // The empty parameter forces the standard text here, whatever the company configured, and
        // the payer is not added.
        l.historico = recibos::HistoricoReceber(QString(), QString::number(codigo), receberTexto(cps1, "A_NOME").remove(QLatin1Char('\'')), QString());
    } else if (tipo >= 3) {
        // Rounded first, so a tiny remainder left by floating point sums counts as zero.
        if (core::Arredonda(recebido, 2) <= 0) receberRecusa(QStringLiteral("Não pode exportar com valores do recibo zerado"));
        l.valor = recebido;
        l.depto = deptoFinUsuario;
        l.referencia = 0;
    } else {
        l.valor = receberValor(cps1, "VALORTOTAL").toDouble();
        l.depto = receberValor(&cliente, "DEPTO");
        l.referencia = codigo;
    }
    // The header takes the form of the receipt on which the list stands. Receipts paid in other
    // forms keep their own on their instalments.
    l.formap = receberTexto(Recibo, "FORMAP");
    // The fee is worked out on the header's whole amount. The fixed Visa figures apply to
    // outpatient and business unit postings; an inpatient posting uses the client's percentage for
    // those forms too.
    l.taxa = recibos::TaxaAdministracao(l.formap, l.valor, receberValor(&cliente, "TAXAADM").toDouble(),
                                        tipo < 3 || porUnidade);
    l.desconto = receberValor(cps1, "DESCONTO").toDouble();
    l.vencimento = receberValor(cps1, "A_DATAFAT").toDateTime().date();
    // Both export methods must build this text the same way, because receberRemoveAntigos finds
    // the attendance's earlier headers by it. A different text would leave two receivables after a
    // change of ContasReceberFormaPagamento.
    l.documento = QStringLiteral("CPS") + QString::number(codigo);
    l.usuario = receberUsuario();
    l.origem = QStringLiteral("RECIBO");

    // The live receipts, as the list shows them, become the instalments (a
    // paid promissory note is settled already and is left out).
    db::Query lista;
    NaPrincipal(lista);
    // A fixed order matters twice: it decides which non-cash receipt gets the 30-day date and
    // which the 60-day one, and it lets the stored instalments be compared with the receipts one
    // by one.
    lista.setSql(QStringLiteral("SELECT VALOR, FORMAP FROM RECIBO WHERE CPS = :CPS AND (EXCLUIDO IS NULL OR EXCLUIDO NOT IN ('S', 'B')) ORDER BY FORMAP, INDICE DESC"));
    lista.setParam(QStringLiteral("CPS"), codigo);
    lista.open();
    QStringList formas;
    std::vector<double> valores;
    for (; !lista.eof(); lista.next()) {
        formas << receberTexto(&lista, "FORMAP");
        valores.push_back(lista.fieldByName(QStringLiteral("VALOR"))->asFloat());
    }
    lista.close();
    const std::vector<QDate> vencimentos = recibos::VencimentosParcelas(l.vencimento, formas, ChaveInstalacao(QStringLiteral("VencimentoParcelas2Dias")));

    // The header and its instalments are one change of the financial database.
    bool pago = false;
    receberTransacao(s, l.documento, [&]() -> QVariantList {
        bool aberto = false;
        const QVariant numero = receberLanca(s, l, &aberto);
        // A null number means that nothing was launched, which is not the same as a header already
        // paid.
        pago = !numero.isNull() && !aberto;
        // The instalments of an open header follow the receipts (amounts,
        // forms, due dates); those of a paid one are never rebuilt.
        if (!numero.isNull() && aberto) {
            db::Query conta(s->Financeiro, s->TransFinanceiro);
            // Read in the order of NUMERO, which is the order in which the loop below draws the
            // keys, so row i stands against receipt i.
            conta.setSql(QStringLiteral("SELECT PARCELA, FORMAPAG, VENCIMENTO FROM CPR2 WHERE NUMEROCPR = :N ORDER BY NUMERO"));
            conta.setParam(QStringLiteral("N"), numero);
            int i = 0;
            bool iguais = true;
            for (conta.open(); !conta.eof(); conta.next(), ++i)
                iguais = iguais && i < int(valores.size()) &&
                         core::Arredonda(conta.field(0)->asFloat(), 2) == core::Arredonda(valores[size_t(i)], 2) &&
                         conta.field(1)->asString().trimmed() == formas[i].left(21).trimmed() &&
                         conta.field(2)->asDateTime().date() == vencimentos[size_t(i)];
            conta.close();
            // The count catches what the row comparison cannot: with 2 stored instalments and 3
            // receipts the rows may agree, but i ends at 2 and the instalments are rebuilt. With 3
            // stored and 2 receipts, the size test in the loop fails before any index goes past
            // the end. Matching instalments are left untouched.
            if (!iguais || i != int(valores.size())) {
                // Allocations go first because they refer to the instalments through INDICECPR2.
                for (const char* sql : {"DELETE FROM CPR3 WHERE NUMEROCPR = :N", "DELETE FROM CPR2 WHERE NUMEROCPR = :N"}) {
                    db::Query apaga(s->Financeiro, s->TransFinanceiro);
                    apaga.setSql(QString::fromLatin1(sql));
                    apaga.setParam(QStringLiteral("N"), numero);
                    apaga.execSQL();
                }
                // Each instalment's key is drawn before its insert, so its
                // allocation row names it even while other workstations post.
                db::Query chave(s->Financeiro, s->TransFinanceiro);
                // A Firebird generator works outside transactions: two stations cannot draw the
                // same number, and a rollback merely leaves a gap.
                chave.setSql(QStringLiteral("SELECT GEN_ID(GEN_CPR2, 1) FROM RDB$DATABASE"));
                db::Query parcela(s->Financeiro, s->TransFinanceiro);
                // VENCIMENTO appears twice in the values, so one parameter fills both the due date
                // and PREVISAO.
                parcela.setSql(QStringLiteral("INSERT INTO CPR2 (NUMERO, NUMEROCPR, DOCUMENTO, VENCIMENTO, PREVISAO, USER1, DATAUSER1, PARCELA, "
                                              "FORMAPAG, TIPODOC, NUMERODOC) VALUES (:NUMERO, :N, :DOCUMENTO, :VENCIMENTO, "
                                              ":VENCIMENTO, :USUARIO, CURRENT_TIMESTAMP, :PARCELA, :FORMAPAG, :TIPODOC, :NUMERODOC)"));
                db::Query rateio(s->Financeiro, s->TransFinanceiro);
                rateio.setSql(QStringLiteral("INSERT INTO CPR3 (NUMEROCPR, DEPTO, CUSTOS, VENCIMENTO, VALOR, USER1, DATAUSER1, INDICECPR2) "
                                             "VALUES (:N, :DEPTO, :CUSTOS, :VENCIMENTO, :VALOR, :USUARIO, CURRENT_TIMESTAMP, :INDICECPR2)"));
                for (size_t i = 0; i < valores.size(); ++i) {
                    // Reopened for each instalment, since each execution draws one new key.
                    chave.open();
                    const QVariant indice = chave.field(0)->value();
                    chave.close();
                    parcela.setParam(QStringLiteral("NUMERO"), indice);
                    parcela.setParam(QStringLiteral("N"), numero);
                    parcela.setParam(QStringLiteral("DOCUMENTO"), l.documento);
                    parcela.setParam(QStringLiteral("VENCIMENTO"), vencimentos[i]);
                    parcela.setParam(QStringLiteral("USUARIO"), l.usuario);
                    parcela.setParam(QStringLiteral("PARCELA"), core::Arredonda(valores[i], 2));
                    // The column widths of the instalments keep the form's code in front.
                    parcela.setParam(QStringLiteral("FORMAPAG"), formas[int(i)].left(21));
                    // The comparison above cuts the form at the same 21 characters used for
                    // FORMAPAG. Changing one width without the other would make long forms look
                    // different and rebuild the instalments at each closing.
                    parcela.setParam(QStringLiteral("TIPODOC"), formas[int(i)].left(10));
                    parcela.setParam(QStringLiteral("NUMERODOC"), codigo);
                    parcela.execSQL();
                    // A cash instalment's allocation falls due with it, on the attendance date.
                    rateio.setParam(QStringLiteral("N"), numero);
                    rateio.setParam(QStringLiteral("DEPTO"), deptoFinUsuario);
                    rateio.setParam(QStringLiteral("CUSTOS"), l.custos);
                    rateio.setParam(QStringLiteral("VENCIMENTO"), vencimentos[i]);
                    rateio.setParam(QStringLiteral("VALOR"), core::Arredonda(valores[i], 2));
                    rateio.setParam(QStringLiteral("USUARIO"), l.usuario);
                    // The key drawn above ties this allocation to the instalment just inserted.
                    rateio.setParam(QStringLiteral("INDICECPR2"), indice);
                    rateio.execSQL();
                }
            }
        }
        return {numero};
    });
    // Shown after the commit, so no change of the financial database stays open while the user
    // reads the message.
    if (pago) ui::information(receberJaPago);
}

// Sums the live receipts by payment form and launches one header per sum, all in one transaction.
// The form leads to the client through a company parameter, and that client supplies the cost code
// and the fee percentage. This method writes no instalments itself.
void TControleRecibos::ExportaContasReceberPorForma()
{
    TSGBD* s = SGBD();
    db::Query* cps1 = DadosAtendimento()->CPS1;
    if (!s || !s->Almoxa || !s->Financeiro) receberRecusa(QStringLiteral("Banco do estoque ou do financeiro não configurado"));
    const int codigo = receberValor(cps1, "CODIGOCPS").toInt();

    // One receivable per payment form of the live receipts; a deleted
    // receipt was not received and is not charged, a paid note was settled
    // on its own.
    struct Grupo {
        QString forma;
        double valor;
    };
    std::vector<Grupo> grupos;
    {
        db::Query q;
        NaPrincipal(q);
        // Receipts without a form are gathered under '0', and that text is then looked up as a
        // parameter like any form's name. Card receipts of 100 and 50 and a cash one of 30 give
        // two groups, 150 and 30.
        q.setSql(QStringLiteral("SELECT COALESCE(FORMAP, '0') AS FORMAP, SUM(VALOR) AS VALOR FROM RECIBO "
                                "WHERE CPS = :CPS AND (EXCLUIDO IS NULL OR EXCLUIDO NOT IN ('S', 'B')) GROUP BY 1"));
        q.setParam(QStringLiteral("CPS"), codigo);
        for (q.open(); !q.eof(); q.next())
            grupos.push_back({q.fieldByName(QStringLiteral("FORMAP"))->asString(), q.fieldByName(QStringLiteral("VALOR"))->asFloat()});
    }

    // The department of the user who registered the account (1 when none).
    db::Query usuario;
    NaPrincipal(usuario);
    usuario.setSql(QStringLiteral("SELECT DEPTO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    usuario.setParam(QStringLiteral("CODIGO"), receberValor(cps1, "CODIGO").toInt());
    usuario.open();
    bool ok = false;
    int deptoUsuario = receberTexto(&usuario, "DEPTO").toInt(&ok);
    if (!ok) deptoUsuario = 1;
    const QVariant deptoFin = receberDeptoFin(deptoUsuario);

    // The receipt on which the list stands gives the due date for the whole posting; the account's
    // A_DATAFAT serves when there is no such row or its date is null.
    const QVariant data = Recibo && Recibo->active() && !Recibo->isEmpty() ? Recibo->fieldByName(QStringLiteral("DATA"))->value() : QVariant();
    // Holds what the headers share. Each form copies it and sets its own client, cost code,
    // amount, fee and origin; the discount stays at 0.
    ReceberLancamento base;
    base.vencimento = data.isNull() ? receberValor(cps1, "A_DATAFAT").toDateTime().date() : data.toDateTime().date();
    base.documento = QStringLiteral("CPS") + QString::number(codigo);
    base.historico = historicoReceber();
    base.usuario = receberUsuario();
    base.depto = deptoFin;
    base.referencia = 1;
    base.formap = receberTexto(Recibo, "FORMAP");

    // Every form's receivable, or none: the whole posting is one change.
    bool pago = false;
    // The client checks run inside the transaction, form by form. If the third form has no client,
    // the headers launched for the first two are rolled back with it.
    receberTransacao(s, base.documento, [&]() -> QVariantList {
        QVariantList lancados;
        for (const Grupo& g : grupos) {
            const int cliente = recibos::ClienteDaForma(LeParametro(g.forma));
            if (cliente == 0) {
                ui::warning(QStringLiteral("Não foi identificado o código do cliente nos parâmetros da Empresa no Menu Dados da Empresa, favor vincular "
                                           "para que seja possível gerar o contas a receber.\rParametro: ") +
                            g.forma);
                db::abort();
            }
            db::Query cadastro(s->Almoxa, s->TransAlmoxa);
            // COALESCE lets a missing cost code and a stored 0 be refused by the same test below.
            cadastro.setSql(QStringLiteral("SELECT COALESCE(CUSTOS, 0) AS CUSTOS, NOME, COALESCE(TAXAADM, 0) AS TAXAADM FROM CADASTRO "
                                           "WHERE FORNECEDOR = :FORNECEDOR"));
            cadastro.setParam(QStringLiteral("FORNECEDOR"), cliente);
            cadastro.open();
            if (cadastro.isEmpty()) {
                ui::warning(QStringLiteral("O Cliente não foi localizado, por favor rever o cadastro de cliente/fornecedor no financeiro e alimentar os "
                                           "parâmetros com valores corretos."));
                db::abort();
            }
            if (receberValor(&cadastro, "CUSTOS").toInt() == 0) {
                ui::warning(QStringLiteral("Natureza de operação não definida no cliente ") + receberTexto(&cadastro, "NOME") +
                            QStringLiteral(", favor preencher corretamente."));
                db::abort();
            }
            ReceberLancamento l = base;
            l.fornecedor = cliente;
            l.custos = receberValor(&cadastro, "CUSTOS");
            l.valor = g.valor;
            l.taxa = recibos::TaxaAdministracao(l.formap, g.valor, receberValor(&cadastro, "TAXAADM").toDouble(), false);
            // The form in the origin tells the attendance's headers apart. A later closing
            // launches again under the same origin, while a form no longer used is missing from
            // lancados and its open header is removed.
            l.origem = QStringLiteral("RECIBO ") + g.forma;
            bool aberto = false;
            lancados << receberLanca(s, l, &aberto);
            // Accumulated over the forms, so the user gets one message however many headers were
            // already paid.
            pago = pago || (!lancados.constLast().isNull() && !aberto);
        }
        return lancados;
    });
    if (pago) ui::information(receberJaPago);
}

// Qt's accept, reject and the window's close button all lead here, so the receipts are posted
// whatever the result code. Closing again repeats the posting, which is why the launch has to find
// and refresh its earlier headers.
void TControleRecibos::done(int resultado)
{
    // A refusal of the posting (its message shown) keeps the register open.
    bool postou = false;
    ui::runGuarded([&] {
        PostaAoFechar();
        // Reached only when PostaAoFechar returns normally, which includes the cases where there
        // was nothing to post.
        postou = true;
    });
    if (postou) QDialog::done(resultado);
}
