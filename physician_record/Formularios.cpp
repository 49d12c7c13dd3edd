/*
 * Registers the builders of the printable forms under the names by which they are requested.
 * Nothing is read at registration: each entry is a function that runs when its form is requested,
 * takes its keys from the map it receives, loads the rows it needs and returns the finished
 * document. Most entries are keyed by the attendance, "CODIGOCPS"; the dental term uses the
 * patient and the physiotherapy report a day. The queries share the connection and transaction of
 * SGBD(), which must be available by the time a form is built.
 */
#include "physician_record/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/U_SGBD.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/FichasPlanserv.h"
#include "physician_record/GinecoPreNatal.h"
#include "physician_record/Manipulados.h"
#include "physician_record/RegrasEspecialidades.h"
#include "physician_record/RelAtendimentoGinecologia.h"
#include "physician_record/RelPrescricaoQuimio.h"
#include "physician_record/RelSolMudanca.h"
#include "physician_record/TermoOdonto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "platform/report/Report.h"

namespace physician_record {

namespace {

// A map without this key yields 0, so the lookups then search for attendance 0 instead of failing.
double formAtendimento(const QVariantMap& k) { return k.value(QStringLiteral("CODIGOCPS")).toDouble(); }

// The specialty record `tabela` of the attendance, open on its first row.
void formAbreRegistro(db::Query& q, const char* tabela, double cps)
{
    // A table name cannot be a bound parameter, so it is inserted into the text. It must come from
    // constants in the code, as it does in the table of forms below; the attendance is bound.
    // Ordering by INDICE makes the lowest one the current row that the forms print.
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE").arg(QLatin1String(tabela)));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.open();
}

// The first key of `sql` over the attendance; 0 when it has none.
int formChave(const QString& sql, double cps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.open();
    // The key must be the first column of the select. The 0 for an empty result is passed on to
    // the report as its key.
    return q.eof() ? 0 : q.field(0)->asInteger();
}

}  // namespace

void registerForms(report::FormRegistry& registro)
{
    // The blank prenatal card, front and back.
    registro.add(QStringLiteral("GinecoPreNatalFrente"), [](const QVariantMap&) { return TGinecoPreNatalFrente().Documento(); });
    registro.add(QStringLiteral("GinecoVersoPreNatal"), [](const QVariantMap&) { return TGinecoVersoPreNatal().Documento(); });
    // The compounded prescription of the attendance "CODIGOCPS": its products on A5.
    registro.add(QStringLiteral("ReceitaManipulado"), [](const QVariantMap& k) {
        // Fixes the attendance on the shared Dados() object before the frame is created and
        // loaded, so the order of these steps matters. The call also leaves that shared state
        // changed after the form is built.
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TfrManipulado quadro;
        quadro.Load(k.value(QStringLiteral("CODIGOCPS")).toInt());
        // The layout is made while quadro still exists, as the frame is destroyed when the
        // function returns.
        return quadro.montaReceita()->layout();
    });
    // The change of provider of the attendance "CODIGOCPS"'s patient.
    registro.add(QStringLiteral("RelSolMudanca"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        // The report takes no argument, so the attendance has to be fixed on Dados() beforehand.
        return fichasesp::RelSolMudanca();
    });
    // The endocrinology and nutrition reports over the attendance's records.
    using Ficha = report::Document (*)(db::Query*, const fichasesp::Atendimento&, const QImage&);
    // One row per form: its registered name, the table it reads and its builder. The builders
    // share one signature, so a further form of this kind needs only another row.
    const struct {
        const char* nome;
        const char* tabela;
        Ficha ficha;
    } registros[] = {{"RelPlAnexoIII", "REL_MED_ENDO", &fichasesp::RelPlAnexoIII},
                     {"Ficha_Endoc_Inicial", "REL_MED_ENDO", &fichasesp::FichaEndocInicial},
                     {"RelConsultaIniNutri", "REL_MED_NUTRI", &fichasesp::RelConsultaIniNutri},
                     {"Ficha_Nutri_Sub", "REL_MED_NUTRI", &fichasesp::FichaNutriSub}};
    for (const auto& r : registros) {
        // The row is captured by value because the array is local to registerForms and is gone by
        // the time a form is requested. A captured reference would dangle; the name and table
        // pointers stay valid because they point to string literals.
        registro.add(QLatin1String(r.nome), [r](const QVariantMap& k) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            formAbreRegistro(q, r.tabela, formAtendimento(k));
            // The query stays open until the builder returns, as the builder reads from its
            // current row. The null image leaves the signature space empty.
            return r.ficha(&q, fichasesp::leAtendimento(formAtendimento(k)), QImage());
        });
    }
    // The physiotherapy sheet with the attendance's sessions.
    registro.add(QStringLiteral("FichaCPSFisio"), [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The left join keeps sessions whose modality is missing from MODALIDADE. INDICE comes
        // last in the ordering so that sessions with equal day and hour keep a steady order.
        q.setSql(QStringLiteral("SELECT C.DATA, C.HORAENTRADA, C.HORASAIDA, M.NOME, C.INTENSIDADE FROM CPSFISIO C LEFT JOIN MODALIDADE M ON "
                                "M.INDICE = C.MODALIDADE WHERE C.CODIGOCPS = :CODIGOCPS ORDER BY C.DATA, C.HORAENTRADA, C.INDICE"));
        q.setParam(QStringLiteral("CODIGOCPS"), formAtendimento(k));
        q.open();
        QList<especialidades::SessaoFisio> sessoes;
        // Fields are read by position, 0 to 4, in the order of the select above, so the two must
        // be changed together.
        for (; !q.eof(); q.next())
            sessoes << especialidades::SessaoFisio{q.field(0)->asDateTime(), q.field(1)->asDateTime(), q.field(2)->asDateTime(),
                                                   q.field(3)->asString(), q.field(4)->asString()};
        const fichasesp::Atendimento a = fichasesp::leAtendimento(formAtendimento(k));
        // The professional responsible for the attendance is passed as the one who signs the
        // sheet.
        return fichasesp::FichaCPSFisio(a, especialidades::LinhasSessoesFisio(sessoes), a.responsavel, QImage());
    });
    // The sessions of the fortnight around the day.
    registro.add(QStringLiteral("RelMarcacaoFisio"), [](const QVariantMap& k) {
        const QDate dia = k.value(QStringLiteral("DATA")).toDate();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // The inner joins leave out sessions without a matching attendance, patient or modality,
        // unlike the sheet above. The cast drops the time of day, so sessions at any hour of the
        // last day still fall within the period.
        q.setSql(QStringLiteral("SELECT MODALIDADE.NOME, CPSFISIO.HORAENTRADA, CPSFISIO.HORASAIDA, CPSFISIO.INTENSIDADE, CPSFISIO.DATA, "
                                "PACIENTE.CODIGOPAC, PACIENTE.A_NOME, PACIENTE.TELEFONE FROM CPSFISIO INNER JOIN CPS1 ON CPS1.CODIGOCPS = "
                                "CPSFISIO.CODIGOCPS INNER JOIN PACIENTE ON PACIENTE.CODIGOPAC = CPS1.CODIGOPAC INNER JOIN MODALIDADE ON "
                                "MODALIDADE.INDICE = CPSFISIO.MODALIDADE WHERE CAST(DATA AS DATE) BETWEEN :INICIO AND :FIM ORDER BY DATA, "
                                "HORAENTRADA"));
        q.setParam(QStringLiteral("INICIO"), dia.addDays(-7));
        // Both ends are included, which makes 15 days: for the 15th of a month, the 8th to the
        // 22nd. The same two dates are given to the report, so its printed period matches the rows
        // selected.
        q.setParam(QStringLiteral("FIM"), dia.addDays(7));
        return fichasesp::RelMarcacaoFisio(&q, dia.addDays(-7), dia.addDays(7));
    });
    registro.add(QStringLiteral("RelAtendimentoGinecologia"), [](const QVariantMap& k) {
        // The report is given the key of the specialty record, not the attendance. FIRST 1 with
        // the ordering picks the lowest INDICE.
        return fichasesp::RelAtendimentoGinecologia(
            formChave(QStringLiteral("SELECT FIRST 1 INDICE FROM REL_MED_GINECOLOGIA WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE"), formAtendimento(k)));
    });
    // The informed-consent term of the patient's first dental plan.
    registro.add(QStringLiteral("TermoOdonto"), [](const QVariantMap& k) {
        TTermoOdonto termo;
        // The plan has to be opened for the patient before the document is asked for.
        termo.abre(k.value(QStringLiteral("CODIGOPAC")).toInt());
        return termo.Documento();
    });
    registro.add(QStringLiteral("RelPrescricaoQuimio"), [](const QVariantMap& k) {
        TRelPrescricaoQuimio r;
        // As with the gynaecology report, the attendance is first turned into the lowest INDICE of
        // its records, here in CPSONCO.
        return r.Documento(formChave(QStringLiteral("SELECT FIRST 1 INDICE FROM CPSONCO WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE"), formAtendimento(k)));
    });
}

}  // namespace physician_record
