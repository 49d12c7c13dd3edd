// The receipts register's closing: the account's receipts become a
// receivable of the financial database, its instalments one per receipt.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <exception>
#include <vector>

#include "billing_reports/ControleRecibos.h"
#include "core/Arredonda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

QString receberTexto(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

QVariant receberValor(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->value() : QVariant();
}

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

}  // namespace

namespace recibos {

bool LancaReceber(const QString& impCodTiss, const QString& expCpsParticular, double liquido, const QString& particular)
{
    return impCodTiss != QLatin1String("S") && expCpsParticular == QLatin1String("S") && core::Arredonda(liquido, 2) >= 100 &&
           particular == QLatin1String("S");
}

std::vector<QDate> VencimentosParcelas(const QDate& atendimento, const QStringList& formas, bool doisDias)
{
    std::vector<QDate> datas;
    int ordem = 0;
    for (const QString& f : formas) {
        if (f == QLatin1String("1 - Dinheiro")) {
            datas.push_back(atendimento);
            continue;
        }
        ++ordem;
        datas.push_back(atendimento.addDays(doisDias ? 2 : 30 * ordem));
    }
    return datas;
}

QString HistoricoReceber(const QString& parametro, const QString& codigo, const QString& paciente, const QString& convenio)
{
    if (parametro == QLatin1String("S"))
        return QStringLiteral("VR. REF. PROVISÃO ") + convenio.toUpper() + QStringLiteral(", PACIENTE: ") + paciente.toUpper();
    if (!parametro.isEmpty()) return parametro;
    return QStringLiteral("Referente a CPS: ") + codigo + QStringLiteral(" do Paciente ") + paciente;
}

}  // namespace recibos

void TControleRecibos::PostaAoFechar()
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    if (!cps1 || !cps1->active() || cps1->isEmpty()) return;
    const int tipo = receberValor(cps1, "CODIGOPLA").toInt();
    // An inpatient account is charged to its inpatient part's insurer.
    const QVariant convenio = tipo >= 3 ? receberValor(DadosInternacao()->Inter2, "CONVENIO") : receberValor(cps1, "CONVENIO");
    db::Query* cv = DadosConvenios()->Convenio;
    if (!cv->active()) cv->open();
    if (!convenio.isNull() && receberValor(cv, "CONVENIO") != convenio) cv->locate(QStringLiteral("CONVENIO"), {convenio});
    if (!recibos::LancaReceber(receberTexto(cv, "IMPCODTISS"), receberTexto(DadosEmpresa()->Empresas, "EXPCPSPARTICULAR"),
                               receberValor(cps1, "LIQUIDO").toDouble(), receberTexto(cv, "PARTICULAR")))
        return;
    ExportaContasReceber(convenio.toInt());
}

void TControleRecibos::ExportaContasReceber(int convenio)
{
    TSGBD* s = SGBD();
    db::Query* cps1 = DadosAtendimento()->CPS1;
    if (!s || !s->Almoxa || !s->Financeiro) receberRecusa(QStringLiteral("Banco do estoque ou do financeiro não configurado"));
    const int tipo = receberValor(cps1, "CODIGOPLA").toInt();
    const int codigo = receberValor(cps1, "CODIGOCPS").toInt();

    db::Query cliente(s->Almoxa, s->TransAlmoxa);
    cliente.setSql(QStringLiteral("SELECT FORNECEDOR, CUSTOS FROM CADASTRO WHERE CONVENIO = :CONVENIO"));
    cliente.setParam(QStringLiteral("CONVENIO"), convenio);
    cliente.open();
    if (cliente.isEmpty()) receberRecusa(receberSemCliente);
    const QVariant fornecedor = receberValor(&cliente, "FORNECEDOR");
    if (receberTexto(&cliente, "CUSTOS").isEmpty()) receberRecusa(receberSemNatureza);
    const QVariant custos = receberValor(&cliente, "CUSTOS");

    // The financial department of the user who registered the account.
    db::Query depto;
    NaPrincipal(depto);
    depto.setSql(QStringLiteral("SELECT U.DEPTO, D.DEPTOFIN FROM USUARIOS U LEFT JOIN DEPTO D ON (D.DEPTO = U.DEPTO) WHERE U.CODIGO = :CODIGO"));
    depto.setParam(QStringLiteral("CODIGO"), receberValor(cps1, "CODIGO").toInt());
    depto.open();
    if (receberTexto(&depto, "DEPTO").isEmpty()) receberRecusa(QStringLiteral("Necessário definir o departamento do usuario"));
    const QVariant deptoFin = receberValor(&depto, "DEPTOFIN");

    // Outpatient: what the account charges; inpatient: what was received.
    db::Query soma;
    NaPrincipal(soma);
    soma.setSql(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM RECIBO WHERE CPS = :CPS AND (EXCLUIDO <> 'S' OR EXCLUIDO IS NULL)"));
    soma.setParam(QStringLiteral("CPS"), codigo);
    soma.open();
    const double recebido = soma.field(0)->asFloat();
    soma.close();
    const double valor = tipo >= 3 ? recebido : receberValor(cps1, "VALORTOTAL").toDouble();
    if (tipo >= 3 && core::Arredonda(recebido, 2) <= 0) receberRecusa(QStringLiteral("Não pode exportar com valores do recibo zerado"));

    const QString paciente = receberTexto(cps1, "A_NOME");
    const QString historico = recibos::HistoricoReceber(LeParametro(QStringLiteral("HistoricoCustomExpFin")).trimmed(), QString::number(codigo),
                                                        paciente, receberTexto(DadosConvenios()->Convenio, "A_NOME"))
                                  .left(250);
    const QDate atendimento = receberValor(cps1, "A_DATAFAT").toDateTime().date();
    const QString documento = QStringLiteral("CPS") + QString::number(codigo);
    const QVariant usuario = Sessao().UsuarioEmUso.trimmed().isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.trimmed().toInt());

    // The live receipts, as the list shows them, become the instalments.
    db::Query lista;
    NaPrincipal(lista);
    lista.setSql(QStringLiteral("SELECT VALOR, FORMAP FROM RECIBO WHERE CPS = :CPS AND (EXCLUIDO <> 'S' OR EXCLUIDO IS NULL) ORDER BY FORMAP, INDICE DESC"));
    lista.setParam(QStringLiteral("CPS"), codigo);
    lista.open();
    QStringList formas;
    std::vector<double> valores;
    for (; !lista.eof(); lista.next()) {
        formas << receberTexto(&lista, "FORMAP");
        valores.push_back(lista.fieldByName(QStringLiteral("VALOR"))->asFloat());
    }
    lista.close();
    const std::vector<QDate> vencimentos = recibos::VencimentosParcelas(atendimento, formas, ChaveInstalacao(QStringLiteral("VencimentoParcelas2Dias")));

    // The header and its instalments are one change of the financial database.
    try {
        db::Query lanca(s->Financeiro, s->TransFinanceiro);
        lanca.setSql(QStringLiteral("EXECUTE PROCEDURE LANCACPRFIN(:FORNECEDOR, :DEPTO, :CUSTOS, 'R', :VENCIMENTO, :VALOR, 0, 0, 0, :DESCONTO, 0, 0, 0, "
                                    ":DOCUMENTO, :HISTORICO, :USUARIO)"));
        lanca.setParam(QStringLiteral("FORNECEDOR"), fornecedor);
        lanca.setParam(QStringLiteral("DEPTO"), deptoFin);
        lanca.setParam(QStringLiteral("CUSTOS"), custos);
        lanca.setParam(QStringLiteral("VENCIMENTO"), atendimento);
        lanca.setParam(QStringLiteral("VALOR"), core::Arredonda(valor, 2));
        lanca.setParam(QStringLiteral("DESCONTO"), core::Arredonda(receberValor(cps1, "DESCONTO").toDouble(), 2));
        lanca.setParam(QStringLiteral("DOCUMENTO"), documento);
        lanca.setParam(QStringLiteral("HISTORICO"), historico);
        lanca.setParam(QStringLiteral("USUARIO"), usuario);
        lanca.open();
        const QVariant numero = lanca.isEmpty() ? QVariant() : lanca.field(0)->value();
        lanca.close();
        if (!numero.isNull()) {
            db::Query conta(s->Financeiro, s->TransFinanceiro);
            conta.setSql(QStringLiteral("SELECT COUNT(*) FROM CPR2 WHERE NUMEROCPR = :N"));
            conta.setParam(QStringLiteral("N"), numero);
            conta.open();
            const int parcelas = conta.field(0)->asInteger();
            conta.close();
            if (parcelas != int(valores.size())) {
                db::Query apaga(s->Financeiro, s->TransFinanceiro);
                apaga.setSql(QStringLiteral("DELETE FROM CPR2 WHERE NUMEROCPR = :N"));
                apaga.setParam(QStringLiteral("N"), numero);
                apaga.execSQL();
                db::Query parcela(s->Financeiro, s->TransFinanceiro);
                parcela.setSql(QStringLiteral("INSERT INTO CPR2 (NUMERO, NUMEROCPR, DOCUMENTO, VENCIMENTO, PREVISAO, USER1, DATAUSER1, PARCELA, "
                                              "FORMAPAG, TIPODOC, NUMERODOC) VALUES (GEN_ID(GEN_CPR2, 1), :N, :DOCUMENTO, :VENCIMENTO, "
                                              ":VENCIMENTO, :USUARIO, CURRENT_TIMESTAMP, :PARCELA, :FORMAPAG, :TIPODOC, :NUMERODOC)"));
                for (size_t i = 0; i < valores.size(); ++i) {
                    parcela.setParam(QStringLiteral("N"), numero);
                    parcela.setParam(QStringLiteral("DOCUMENTO"), documento);
                    parcela.setParam(QStringLiteral("VENCIMENTO"), vencimentos[i]);
                    parcela.setParam(QStringLiteral("USUARIO"), usuario);
                    parcela.setParam(QStringLiteral("PARCELA"), core::Arredonda(valores[i], 2));
                    // The column widths of the instalments keep the form's code in front.
                    parcela.setParam(QStringLiteral("FORMAPAG"), formas[int(i)].left(21));
                    parcela.setParam(QStringLiteral("TIPODOC"), formas[int(i)].left(10));
                    parcela.setParam(QStringLiteral("NUMERODOC"), codigo);
                    parcela.execSQL();
                }
            }
        }
        s->TransFinanceiro->commitRetaining();
    } catch (const db::Abort&) {
        s->TransFinanceiro->rollbackRetaining();
        throw;
    } catch (const std::exception&) {
        s->TransFinanceiro->rollbackRetaining();
        receberRecusa(QStringLiteral("Erro na exportação para o Financeiro"));
    }
}

void TControleRecibos::done(int resultado)
{
    // A refusal of the posting (its message shown) keeps the register open.
    bool postou = false;
    ui::runGuarded([&] {
        PostaAoFechar();
        postou = true;
    });
    if (postou) QDialog::done(resultado);
}
