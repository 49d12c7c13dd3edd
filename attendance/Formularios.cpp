/*
 * Ties form names to functions that build the printed document from a map of keys, CODIGOCPS for
 * an attendance or CODIGOPAC for a patient. Most entries first place the shared data modules on
 * that key through Dados(), then construct the form and return its document. That order matters
 * wherever shared rows are read afterwards. The two audit prints and the admission sheet get their
 * key directly instead.
 */
#include "attendance/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <type_traits>

#include "attendance/Cad_APACFichas.h"
#include "attendance/PacSenha.h"
#include "attendance/frAuditoriaImpressao.h"
#include "attendance/xFicha_AdmissaPacAcol.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "platform/report/Report.h"

namespace attendance {

namespace {

// The newest APAC of the attendance; 0 when it has none.
int formulariosApac(const QVariantMap& k)
{
    // Descending INDICE with FIRST 1 picks the highest: an attendance with APACs 12 and 15 gives
    // 15. A map without CODIGOCPS binds 0.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM APAC WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE DESC"));
    q.setParam(QStringLiteral("CODIGOCPS"), k.value(QStringLiteral("CODIGOCPS")).toLongLong());
    q.open();
    return q.eof() ? 0 : q.field(0)->asInteger();
}

// One body serves the four APAC sheets. The attendance is fixed before the sheet is constructed,
// and the sheet's APAC query gets its INDICE before Documento() builds the pages.
template <class Ficha>
report::Document formulariosFolhaApac(const QVariantMap& k)
{
    Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
    Ficha f;
    f.APAC->setParam(QStringLiteral("INDICE"), formulariosApac(k));
    // The discarded branch is not instantiated for the other sheets, so only TFicha_AtendAPAC1
    // needs a W_DATASOLICITACAO member. A plain if would have to compile for all four.
    if constexpr (std::is_same_v<Ficha, TFicha_AtendAPAC1>) f.W_DATASOLICITACAO = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    return f.Documento();
}

}  // namespace

void registerForms(report::FormRegistry& registro)
{
    // The four sheets of the attendance's newest APAC.
    // The triage's admission sheet of the attendance "CODIGOCPS", every triage row of it.
    registro.add(QStringLiteral("Ficha_AdmissaPacAcol"), [](const QVariantMap& k) {
        TFicha_AdmissaPacAcol f;
        f.CPS = k.value(QStringLiteral("CODIGOCPS")).toString();
        return f.layout();
    });
    registro.add(QStringLiteral("Ficha_AtendAPAC1"), &formulariosFolhaApac<TFicha_AtendAPAC1>);
    registro.add(QStringLiteral("Ficha_AtendAPAC2"), &formulariosFolhaApac<TFicha_AtendAPAC2>);
    registro.add(QStringLiteral("Ficha_AtendAPAC3"), &formulariosFolhaApac<TFicha_AtendAPAC3>);
    registro.add(QStringLiteral("Ficha_AtendAPAC4"), &formulariosFolhaApac<TFicha_AtendAPAC4>);
    // The attendance's own: the outpatient authorisation request and the SUS APAC report.
    registro.add(QStringLiteral("Ficha_AtendAmbulatorial"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TFicha_AtendAmbulatorial f;
        return f.Documento();
    });
    // The audit's prints: the newest stored version of the attendance's
    // account with its items, and the history of every stored version.
    registro.add(QStringLiteral("ContaArmazenada"), [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM CPSAUDITORIA WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE DESC"));
        q.setParam(QStringLiteral("CODIGOCPS"), k.value(QStringLiteral("CODIGOCPS")).toLongLong());
        q.open();
        // An attendance without a stored version passes 0 as the index rather than a null value.
        return auditoriaimp::ContaArmazenada(q.eof() ? QVariant(0) : q.field(0)->value());
    });
    // No index is looked up here because the history is asked for by attendance, not by one
    // version.
    registro.add(QStringLiteral("HistoricoConta"), [](const QVariantMap& k) { return auditoriaimp::HistoricoConta(k.value(QStringLiteral("CODIGOCPS"))); });
    // The reception queue ticket of the patient "CODIGOPAC" at the first desk.
    registro.add(QStringLiteral("PacSenha"), [](const QVariantMap& k) {
        // Must come before the reads of the shared Paciente row below, which supply the ticket's
        // code and name.
        Dados()->FixaPaciente(k.value(QStringLiteral("CODIGOPAC")).toString());
        db::Query g(SGBD()->Fatura, SGBD()->TransFatura);
        g.setSql(QStringLiteral("SELECT FIRST 1 NOME FROM GUICHE ORDER BY INDICE"));
        g.open();
        DadosSenha d;
        // The company name is optional: with no company data set, or a closed one, the field keeps
        // its initial value and the ticket is still built.
        if (DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active())
            d.razaoSocial = DadosEmpresa()->Empresas->fieldByName(QStringLiteral("RAZAOSOCIAL"))->asString();
        d.codigoPac = DadosPacientes()->Paciente->fieldByName(QStringLiteral("CODIGOPAC"))->asString();
        d.nomePaciente = DadosPacientes()->Paciente->fieldByName(QStringLiteral("A_NOME"))->asString();
        // With no row in GUICHE the desk name is left empty.
        d.nomeGuiche = g.eof() ? QString() : g.field(0)->asString();
        d.senha = 999;
        d.prioridade = true;
        TPacSenha senha;
        // The ticket data must be handed over before relatorio() is laid out.
        senha.prepara(d);
        return senha.relatorio().layout();
    });
    registro.add(QStringLiteral("Ficha_ApacSus"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TFicha_ApacSus f;
        return f.Documento();
    });
}

}  // namespace attendance
