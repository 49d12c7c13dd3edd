#include "billing_reports/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include "billing_reports/Ficha_CPS1.h"
#include "billing_reports/Ficha_CPS3.h"
#include "billing_reports/Ficha_Interna2.h"
#include "billing_reports/Ficha_TissSolInternacao.h"
#include "billing_reports/FiltroProducao.h"
#include "billing_reports/GuiaHonorarioIndividual.h"
#include "billing_reports/GuiaResumoInternacao.h"
#include "billing_reports/GuiasTissInternacao.h"
#include "billing_reports/OpcoesConta.h"
#include "billing_reports/RelProdSimples.h"
#include "billing_reports/RelReciboC.h"
#include "billing_reports/xFichaContaGeral.h"
#include "billing_reports/xListaConvenio3.h"
#include "billing_reports/xRelHonorarioGeral.h"
#include "billing_reports/xRelHonorarioGeral1.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DescricoesGuia.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace {

// Every part of the inpatient account as the account window hands them to
// its prints when all are marked; the account's attendance made the current
// one and its insurer the current insurer.
OpcoesConta formBrOpcoes(const QVariantMap& k)
{
    OpcoesConta o;
    o.atendimento = k.value(QStringLiteral("CONTA")).toInt();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT INTER2NO, TRATAMENTO FROM INTER2 WHERE CODIGOINT = :C ORDER BY A_DATA, A_HORA"));
    q.setParam(QStringLiteral("C"), o.atendimento);
    q.open();
    for (; !q.eof(); q.next()) {
        o.partes << q.field(0)->asInteger();
        o.tratamentos << q.field(1)->asInteger();
    }
    Dados()->FixaCPS(QString::number(o.atendimento));
    const int convenio = db::columnText(DadosAtendimento()->CPS1, "CONVENIO").toInt();
    db::Query* c = DadosConvenios()->Convenio;
    if (!c->active()) c->open();
    c->locate(QStringLiteral("CONVENIO"), {convenio});
    return o;
}

// A TISS guide of the account in one of its layouts, for the insurer's TISS version.
report::Document formBrGuia(const QVariantMap& k, GuiaTiss tipo, const QString& layout, const QString& versao)
{
    const OpcoesConta o = formBrOpcoes(k);
    TGuiaTissInternacao guia(tipo, layout);
    guia.Prepara(o);
    guia.versao = versao;
    guia.w_TpConta = QStringLiteral("* Normal");
    return guia.Documento();
}

// The latest receipt (RECIBO) of the attendance "CODIGOCPS", made the
// current attendance as the receipts register leaves it.
db::Query* formBrRecibo(db::Query& q, const QVariantMap& k)
{
    Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
    q.setSql(QStringLiteral("SELECT FIRST 1 * FROM RECIBO WHERE CPS = :C ORDER BY INDICE DESC"));
    q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
    q.open();
    return &q;
}

// The production of the professional "MEDICO" in every attendance type,
// from 2000 to a year ahead, as the production dialog asks for it.
QString formBrProducao(const QVariantMap& k)
{
    producao::OpcoesFiltro o;
    o.inicio = QDate(2000, 1, 1);
    o.fim = QDate::currentDate().addYears(1);
    o.medico1 = o.medico2 = k.value(QStringLiteral("MEDICO")).toInt();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT TIPO, DESCRICAO FROM TIPO WHERE TIPO <= 7 ORDER BY TIPO"));
    for (q.open(); !q.eof(); q.next())
        o.tipos << QStringLiteral("%1-%2").arg(q.field(0)->asInteger(), 2, 10, QLatin1Char('0')).arg(q.field(1)->asString());
    return producao::montaFiltro(o).texto;
}

}  // namespace

namespace billing_reports {

void registerForms(report::FormRegistry& registro)
{
    // The earliest layout of the stay's summary guide, every treatment of the
    // inpatient account "CONTA" charged, as the account window prepares it.
    registro.add(QStringLiteral("GuiaResumoInternacao"), [](const QVariantMap& k) {
        const int conta = k.value(QStringLiteral("CONTA")).toInt();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT TRATAMENTO FROM INTER2 WHERE CODIGOINT = :C ORDER BY A_DATA, A_HORA"));
        q.setParam(QStringLiteral("C"), conta);
        q.open();
        QList<int> tratamentos;
        for (; !q.eof(); q.next()) tratamentos << q.field(0)->asInteger();
        const OpcoesConta o;
        TGuiaResumoInternacao guia;
        guia.Prepara(guiaresumo::consulta(conta, tratamentos), 1, guiaresumo::flag(o.cobranca, false, 0), guiaresumo::filtro(o), false, true);
        return guia.Documento();
    });
    // The stay's summary guide in the later layouts, its back page with the
    // special materials, and the other-expenses guide in both of its layouts.
    const struct {
        const char* nome;
        GuiaTiss tipo;
        const char* versao;
    } guias[] = {{"TFicha_InternaTISS", GuiaTiss::Resumo, "3.03.00"},
                 {"TFichaTissResumoInternacao_3_00_01", GuiaTiss::Resumo, "3.02.00"},
                 {"TFicha_InternaTISS4", GuiaTiss::Resumo, "4.01.00"},
                 {"TFicha_InternaTiss_Verso3", GuiaTiss::Verso, "4.01.00"},
                 {"TFicha_TISS_Despesas1", GuiaTiss::OutrasDespesas, "4.01.00"},
                 {"TFicha_TISS_Despesas1_3_02_00", GuiaTiss::OutrasDespesas, "3.02.00"}};
    for (const auto& g : guias) {
        const QString nome = QLatin1String(g.nome), versao = QLatin1String(g.versao);
        const GuiaTiss tipo = g.tipo;
        registro.add(nome, [nome, tipo, versao](const QVariantMap& k) { return formBrGuia(k, tipo, nome, versao); });
    }
    // The individual fee guide of the professional "MEDICO" over the account.
    registro.add(QStringLiteral("TFicha_TISS_HonoIndividualInt"), [](const QVariantMap& k) {
        const OpcoesConta o = formBrOpcoes(k);
        TFicha_TISS_HonoIndividualInt guia;
        guia.Prepara(o.atendimento, o.tratamentos, k.value(QStringLiteral("MEDICO")).toInt(), QString());
        if (!o.tratamentos.isEmpty()) guia.Acomodacao(o.atendimento, o.tratamentos.back());
        return guia.Documento();
    });
    // The account itself, with its bed periods, and the audit account.
    registro.add(QStringLiteral("Ficha_Interna2"), [](const QVariantMap& k) {
        TFicha_Interna2 f;
        f.transferencia = true;
        f.Prepara(formBrOpcoes(k));
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_ContaGeral"), [](const QVariantMap& k) {
        const OpcoesConta o = formBrOpcoes(k);
        TFicha_ContaGeral f;
        f.Prepara(o.atendimento, o.tratamentos, QDate(2000, 1, 1), QDate::currentDate().addYears(1));
        return f.Documento();
    });
    // The professionals' fees of the account.
    registro.add(QStringLiteral("RelProdSimples"), [](const QVariantMap& k) {
        const OpcoesConta o = formBrOpcoes(k);
        TRelProdSimples r;
        r.w_DataInicial = QStringLiteral("01/01/2000");
        r.w_DataFinal = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        r.w_Conta1 = QStringLiteral("1");
        r.w_Conta2 = QStringLiteral("999999999");
        r.w_Titulo1 = QStringLiteral("Fachamento Enviadas");
        r.Prepara(o.atendimento);
        return r.Documento();
    });
    // The TISS admission request of the request "SOLICITACAO", the contracted party's data printed.
    registro.add(QStringLiteral("Ficha_TissSolInternacao"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TFicha_TissSolInternacao g;
        g.nomecontratadosol = db::columnText(DadosEmpresa()->Empresas, "RAZAOSOCIAL");
        g.w_CNPJ = db::columnText(DadosEmpresa()->Empresas, "CNPJ");
        return g.Documento(k.value(QStringLiteral("SOLICITACAO")).toInt());
    });
    // The standard account of the attendance "CODIGOCPS", every line and product.
    registro.add(QStringLiteral("Ficha_CPS3"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TFicha_CPS3 f;
        return f.Prepara();
    });
    // The receipt of the attendance in three copies and its promissory note,
    // filled as the receipts register fills them.
    registro.add(QStringLiteral("RelReciboC"), [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        formBrRecibo(q, k);
        TRelReciboC r;
        r.CpfCnpj = db::columnText(&q, "CPFCNPJ");
        r.Indice = db::columnText(&q, "INDICE").toInt();
        r.wNomePaciente = r.NomePaciente = db::columnText(&q, "A_NOME");
        r.Titular = db::columnText(&q, "TITULAR");
        r.Importancia = QStringLiteral("123.456,78");
        r.Referente = db::columnText(&q, "REFERENTE");
        r.SegundaVia = true;
        return r.Prepara();
    });
    registro.add(QStringLiteral("NotaPromissoria"), [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        formBrRecibo(q, k);
        TNotaPromissoria n;
        n.wNomePaciente = n.W_EMITENTE = db::columnText(&q, "A_NOME");
        n.Val = q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("VALOR"))->asFloat();
        n.Data = q.isEmpty() ? QDateTime() : q.fieldByName(QStringLiteral("DATA"))->asDateTime();
        n.w_CPF = recibos::FormataCpfNota(db::columnText(&q, "CPFCNPJ"));
        n.Titular = db::columnText(&q, "TITULAR");
        n.w_CPS = k.value(QStringLiteral("CODIGOCPS")).toString();
        return n.Prepara();
    });
    // The billing summary of the attendance's insurer with its mandatory fields.
    registro.add(QStringLiteral("ListaConvenio3"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TListaConvenio3 f;
        core::ListaCamposObrigatorios(db::columnText(DadosAtendimento()->CPS1, "CONVENIO").toInt(), f.ficha, false);
        return f.Documento();
    });
    // The fee report of the professional "MEDICO", by professional and by date.
    registro.add(QStringLiteral("TRelHonorarioGeral"), [](const QVariantMap& k) {
        TRelHonorarioGeral r;
        r.CPS->setParam(QStringLiteral("CONSULTA"), formBrProducao(k));
        r.CPS->setParam(QStringLiteral("HONGLOSA"), 0);
        r.w_DataInicial = QStringLiteral("01/01/2000 00:00");
        r.w_DataFinal = QDate::currentDate().addYears(1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59");
        r.w_Conta1 = QStringLiteral("1");
        r.w_Conta2 = QStringLiteral("999999999");
        r.w_TipoData = QStringLiteral("Emitido pelo Atendimento");
        r.w_Usuario = QStringLiteral("Usuário:") + db::columnText(DadosUsuarios()->Vendedor, "A_NOME");
        r.w_Titulo1 = QStringList{QStringLiteral(",01-AMBULATORIAL,02-EMERGÊNCIA,03-INTERNAMENTO")};
        return r.gera();
    });
    registro.add(QStringLiteral("TRelHonorarioGeral1"), [](const QVariantMap& k) {
        TRelHonorarioGeral1 r;
        r.CPS->setParam(QStringLiteral("CONSULTA"), formBrProducao(k));
        r.CPS->setParam(QStringLiteral("HONGLOSA"), 0);
        r.w_DataInicial = QStringLiteral("01/01/2000 00:00");
        r.w_DataFinal = QDate::currentDate().addYears(1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59");
        r.w_Conta1 = QStringLiteral("1");
        r.w_Conta2 = QStringLiteral("999999999");
        r.w_Titulo1 = QStringList{QStringLiteral(",01-AMBULATORIAL,02-EMERGÊNCIA,03-INTERNAMENTO")};
        return r.gera();
    });
    // The diagnosis authorisation sheet of the attendance "CODIGOCPS".
    registro.add(QStringLiteral("Ficha_CPS1"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TFicha_CPS1 f;
        return f.Prepara();
    });
}

}  // namespace billing_reports
