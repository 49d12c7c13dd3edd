#include "attendance/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QVariantMap>
#include <type_traits>

#include "attendance/Cad_APACFichas.h"
#include "attendance/xFicha_AdmissaPacAcol.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace attendance {

namespace {

// The newest APAC of the attendance; 0 when it has none.
int formulariosApac(const QVariantMap& k)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM APAC WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE DESC"));
    q.setParam(QStringLiteral("CODIGOCPS"), k.value(QStringLiteral("CODIGOCPS")).toLongLong());
    q.open();
    return q.eof() ? 0 : q.field(0)->asInteger();
}

template <class Ficha>
report::Document formulariosFolhaApac(const QVariantMap& k)
{
    Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
    Ficha f;
    f.APAC->setParam(QStringLiteral("INDICE"), formulariosApac(k));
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
    registro.add(QStringLiteral("Ficha_ApacSus"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TFicha_ApacSus f;
        return f.Documento();
    });
}

}  // namespace attendance
