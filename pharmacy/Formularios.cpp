/*
 * Registers, under a name each, functions that turn a map of keys into a report::Document. Each
 * one builds its window or report object on the spot, feeds it the key from the map and returns
 * the pages. The audit forms start from formAtendimento, which reads the attendance's header;
 * Ficha_Gastos and RelAuditoria go on to share the text of formTextoGastos and differ only in the
 * form that lays it out. The queries sit inside the registered functions and their helpers, which
 * work through SGBD() and DadosUsuarios().
 */
#include "pharmacy/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtWidgets/QDateEdit>
#include <memory>

#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "pharmacy/AuditoriaConsultas.h"
#include "pharmacy/FichaGastos.h"
#include "pharmacy/FiltroPacienteConsumo.h"
#include "pharmacy/ListaCobradoDev.h"
#include "pharmacy/RelPV.h"
#include "pharmacy/RelSOLDEV.h"
#include "pharmacy/SoliciMedic.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "platform/report/Report.h"

namespace pharmacy {

namespace {

// The attendance "CODIGOCPS" as the audit window's header shows it.
struct FormAtendimento {
    int codigo = 0;
    int convenio = 0;
    QString paciente, mae, medico, nomeConvenio, cid;
    QDate nascimento;
    QDateTime admissao;
};

// Reads the header in one query. The joins to CONVENIO and MEDICOS are outer, so an attendance
// without either is still found, while one whose patient is missing from PACIENTE is not. When
// nothing is found only codigo is filled: convenio stays 0, the texts empty and the dates invalid.
// A map without "CODIGOCPS" looks for attendance 0.
FormAtendimento formAtendimento(const QVariantMap& k)
{
    FormAtendimento a;
    a.codigo = k.value(QStringLiteral("CODIGOCPS")).toInt();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT C.CONVENIO, C.A_DATAFAT, C.A_HORA, C.A_CID, P.A_NOME, P.MAE, P.NASC, V.A_NOME AS NOMECONVENIO, "
                            "M.A_NOME AS NOMEMEDICO FROM CPS1 C JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN CONVENIO V ON "
                            "(V.CONVENIO = C.CONVENIO) LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP) WHERE C.CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), a.codigo);
    q.open();
    if (q.isEmpty()) return a;
    const auto texto = [&q](const char* campo) { return q.fieldByName(QLatin1String(campo))->asString().trimmed(); };
    a.convenio = q.fieldByName(QStringLiteral("CONVENIO"))->asInteger();
    a.paciente = texto("A_NOME");
    a.mae = texto("MAE");
    a.medico = texto("NOMEMEDICO");
    a.nomeConvenio = texto("NOMECONVENIO");
    a.cid = texto("A_CID");
    a.nascimento = q.fieldByName(QStringLiteral("NASC"))->asDateTime().date();
    // The admission is kept in two columns, so the day comes from A_DATAFAT and the time from
    // A_HORA.
    a.admissao = QDateTime(q.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date(),
                           q.fieldByName(QStringLiteral("A_HORA"))->asDateTime().time());
    return a;
}

// The longest cost centre name, as the audit's cost centre boxes may show it.
QString formCentroDeCusto()
{
    db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    // Sorting by length, longest first, makes the first row the answer; an empty CCUSTO gives an
    // empty name.
    q.setSql(QStringLiteral("SELECT FIRST 1 A_NOME FROM CCUSTO ORDER BY CHAR_LENGTH(A_NOME) DESC"));
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

// The name comes from the row Vendedor stands on at the moment of the call; nothing is opened or
// moved here.
QString formUsuario() { return DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed(); }

// The consumption text of the attendance over the month up to "DATA", as
// "Ficha de Gastos" of the audit window writes it.
QString formTextoGastos(const QVariantMap& k)
{
    const FormAtendimento a = formAtendimento(k);
    auditoria::Filtro f;
    f.atendimento = QString::number(a.codigo);
    f.fim = k.value(QStringLiteral("DATA")).toDate();
    // Thirty days back, not a calendar month: a "DATA" of 31 March starts on 1 March, one of 30
    // April on 31 March.
    f.inicio = f.fim.addDays(-30);
    db::Query saidas(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    db::Query devolucoes(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    // Issues and returns go through the same steps with the same filter. The join and WHERE lines
    // are replaced by position, 2 and 6, so a line added to or taken from the base SQL shifts
    // them. The parameters are set last, once the text that names them is complete.
    const auto abre = [&f](db::Query& q, const QStringList& sql, auditoria::Movimento m) {
        const auditoria::Composicao c = auditoria::compoeItens(m, f);
        q.setSql(sql);
        q.setSqlLine(2, c.linhaJuncao);
        q.setSqlLine(6, c.linhaWhere);
        for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it) q.setParam(it.key(), it.value());
        q.open();
    };
    // Both queries stay open until textoFichaGastos has been given them below.
    abre(saidas, auditoria::sqlConsultaSaida(), auditoria::Movimento::Saida);
    abre(devolucoes, auditoria::sqlConsultaDevolucao(), auditoria::Movimento::Devolucao);
    auditoria::CabecalhoFicha cab;
    cab.atendimento = f.atendimento;
    cab.paciente = a.paciente;
    cab.medico = a.medico;
    cab.convenio = a.nomeConvenio;
    cab.cid = a.cid;
    cab.admissao = a.admissao;
    cab.inicio = f.inicio;
    cab.fim = f.fim;
    return auditoria::textoFichaGastos(saidas, devolucoes, cab).join(QLatin1Char('\n'));
}

}  // namespace

void registerForms(report::FormRegistry& registro)
{
    // The product order "PEDIDO", its products summed.
    registro.add(QStringLiteral("RelPV"), [](const QVariantMap& k) {
        TRelPV f;
        f.Prepara(k.value(QStringLiteral("PEDIDO")).toLongLong(), true);
        return f.Documento();
    });
    // The return request "DEVOLUCAO".
    registro.add(QStringLiteral("RelSOLDEV"), [](const QVariantMap& k) {
        TRelSOLDEV f;
        f.Filtra(k.value(QStringLiteral("DEVOLUCAO")).toLongLong());
        return f.Documento();
    });
    // The dispensing audit of the attendance "CODIGOCPS": its consumption
    // sheet, the same text as "Resumo de Consumo", and what was issued and
    // returned against what the account charged.
    registro.add(QStringLiteral("Ficha_Gastos"), [](const QVariantMap& k) {
        return auditoria::formFichaGastos(formTextoGastos(k), formUsuario())->layout();
    });
    registro.add(QStringLiteral("RelAuditoria"), [](const QVariantMap& k) {
        return auditoria::formRelAuditoria(formTextoGastos(k), formUsuario())->layout();
    });
    registro.add(QStringLiteral("Lista_Cobrado_Dev_CPS"), [](const QVariantMap& k) {
        const FormAtendimento a = formAtendimento(k);
        report::Document doc;
        // Two lists make one document: first with folhaGasto off, then on. Each pass has its own
        // window, and its layout is appended while that window still exists. A pass for which
        // prepara returns null adds no pages.
        for (const bool folha : {false, true}) {
            TLista_Cobrado_Dev_CPS lista;
            TLista_Cobrado_Dev_CPS::Selecao s;
            s.atendimento = a.codigo;
            s.convenio = a.convenio;
            s.folhaGasto = folha;
            // Both ends of the range carry the same name: with "FARMACIA" it reads "Centro de
            // Custos:1-FARMACIA até 9999-FARMACIA".
            s.centroCustos = QStringLiteral("Centro de Custos:1-") + formCentroDeCusto() + QStringLiteral(" até 9999-") + formCentroDeCusto();
            s.paciente = a.paciente;
            s.mae = a.mae;
            s.nascimento = a.nascimento;
            s.usuario = formUsuario();
            if (report::Report* r = lista.prepara(s)) doc.append(r->layout());
        }
        return doc;
    });
    // The consumption per patient of the month up to "DATA", every
    // emergency and inpatient attendance admitted in it.
    registro.add(QStringLiteral("FiltroPacienteConsumo"), [](const QVariantMap& k) {
        // The dates are set directly, without the "Intervalo" choice. Lista has to run before
        // Documento, which prints the list as it stands.
        TFiltroPacienteConsumo f;
        const QDate dia = k.value(QStringLiteral("DATA")).toDate();
        f.w_Data1->setDate(dia.addDays(-30));
        f.w_Data2->setDate(dia);
        f.Lista();
        return f.Documento();
    });
    // The non-standard medicine request "PRODNPADRAO".
    registro.add(QStringLiteral("SoliciMedic"), [](const QVariantMap& k) {
        TSoliciMedic f;
        return f.Documento(k.value(QStringLiteral("PRODNPADRAO")).toInt());
    });
}

}  // namespace pharmacy
