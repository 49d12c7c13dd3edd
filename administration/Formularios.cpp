/*
 * Each print gets a name in the registry, tied to a function that builds its document from a map
 * of keys. Registering runs no query and builds no form; data, dates and connections are looked up
 * when the function is called. The only key read here is MEDICO, for the prints about one
 * professional. The others choose their own data: everything, the last thirty days, the latest row
 * or the most held program.
 */
#include "administration/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include "administration/FichaSolManutencao.h"
#include "administration/FichasMedico.h"
#include "administration/FiltrosUsuario.h"
#include "administration/ImprimeEmail.h"
#include "administration/ListasAcesso.h"
#include "administration/RelatorioOcorrencia.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace {

// The first column of the first row of `sql` on the main database; empty without rows.
QVariant formAdmValor(const QString& sql)
{
    // MAX over an empty table still returns one row, holding NULL, so the eof test catches only
    // queries that truly bring no row, such as a grouped one over an empty table.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0)->value();
}

}  // namespace

namespace administration {

void registerForms(report::FormRegistry& registro)
{
    // A missing or non-numeric MEDICO becomes 0. The functions below capture this helper by copy
    // because they outlive registerForms.
    const auto medico = [](const QVariantMap& k) { return k.value(QStringLiteral("MEDICO")).toInt(); };
    registro.add(QStringLiteral("ListaUserNascMedicos"),
                 [](const QVariantMap&) { return fichasmedico::ListaUserNasc(fichasmedico::SQLAniversariantesMedicos()); });
    registro.add(QStringLiteral("RelMedObs"), [](const QVariantMap&) { return fichasmedico::RelMedObs(); });
    registro.add(QStringLiteral("Ficha_MedicoCompleta"), [medico](const QVariantMap& k) { return fichasmedico::Ficha_MedicoCompleta(medico(k)); });
    registro.add(QStringLiteral("Ficha_MedicoVazia"), [](const QVariantMap&) { return fichasmedico::FichaMedicoVazia(); });
    // The choice is fixed on a single professional, so the specialty stays an empty QVariant. The
    // labels start 10 mm from the top with a label height of 25.
    registro.add(QStringLiteral("EtiquetaMedicos"), [medico](const QVariantMap& k) {
        return fichasmedico::EtiquetaMedicos(QStringLiteral("Médico"), QVariant(), medico(k), 10, 25);
    });
    registro.add(QStringLiteral("RelDefHon"), [medico](const QVariantMap& k) { return fichasmedico::RelDefHon(medico(k), true); });
    // The access lists over every user, profile and department.
    registro.add(QStringLiteral("ListaAcesso"), [](const QVariantMap&) { return TListaAcesso().layout(0); });
    registro.add(QStringLiteral("ListaUserDepto"), [](const QVariantMap&) { return TListaUserDepto().layout(-1); });
    registro.add(QStringLiteral("ListaUserNasc"), [](const QVariantMap&) { return TListaUserNasc().layout(TListaUserNasc::ConsultaUsuarios()); });
    registro.add(QStringLiteral("Ficha_FCNES"), [](const QVariantMap&) { return fichasmedico::Ficha_FCNES(); });
    registro.add(QStringLiteral("ListaPerfil"), [](const QVariantMap&) { return TListaPerfil().layout(); });
    // The logged user's logins of the last thirty days, of every application.
    registro.add(QStringLiteral("ListaLogUser"), [](const QVariantMap&) {
        // Today is taken inside the function, so a program left open overnight still counts from
        // the current day. The period runs from midnight thirty days back to the last second of
        // today.
        const QDate hoje = QDate::currentDate();
        return TListaLogUser().layout(1, QDateTime(hoje.addDays(-30), QTime(0, 0)), QDateTime(hoje, QTime(23, 59, 59)), QString());
    });
    registro.add(QStringLiteral("FiltroTelaLog"), [](const QVariantMap&) {
        TFiltroTelaLog f;
        f.codUsuario = 1;
        f.EscolheIntervalo(5);
        return f.Tela();
    });
    registro.add(QStringLiteral("FiltroDeptoForm"), [](const QVariantMap&) { return TFiltroDeptoForm().Tela(); });
    // The users holding the program most users hold.
    registro.add(QStringLiteral("ListaAcesso2"), [](const QVariantMap&) {
        // The second sort key settles ties: if two programs are held by twelve users each, the one
        // first in PROGRAMA order is taken, so repeated prints agree.
        const QString programa =
            formAdmValor(QStringLiteral("SELECT FIRST 1 PROGRAMA FROM ACESSOSM GROUP BY PROGRAMA ORDER BY COUNT(*) DESC, PROGRAMA")).toString();
        return TListaAcesso2().layout(programa);
    });
    // The internal mail: the latest message, and the messages the logged user
    // received and sent over the last thirty days.
    registro.add(QStringLiteral("ImprimeEmail"), [](const QVariantMap&) {
        // Without messages there is no highest INDICE, and the conversion turns an empty value
        // into 0.
        return imprimeemail::TImprimeEmail(formAdmValor(QStringLiteral("SELECT MAX(INDICE) FROM CARTA")).toInt());
    });
    registro.add(QStringLiteral("Lista_recebidos"), [](const QVariantMap&) {
        const QDate hoje = QDate::currentDate();
        return imprimeemail::TLista_recebidos(1, hoje.addDays(-30), hoje);
    });
    registro.add(QStringLiteral("Lista_enviados"), [](const QVariantMap&) {
        const QDate hoje = QDate::currentDate();
        return imprimeemail::TLista_enviados(1, hoje.addDays(-30), hoje);
    });
    // The latest occurrence report.
    registro.add(QStringLiteral("RelatorioOcorrencia"), [](const QVariantMap&) {
        return ocorrencia::RelatorioOcorrencia(formAdmValor(QStringLiteral("SELECT MAX(ID) FROM OCORRENCIA")).toInt());
    });
    // The latest maintenance request with its description as the window shows it.
    registro.add(QStringLiteral("Ficha_SolManutencao"), [](const QVariantMap&) {
        TSGBD* s = SGBD();
        // This print reads its own connection, Patrim, which can be null; the test must come
        // before the query is built on it. Without the connection or without any request the
        // result is a document with no content.
        if (!s->Patrim) return report::Document();
        db::Query q(s->Patrim, s->TransPatrim);
        // Sorting downward and taking one row brings the number and the description from the same
        // request in a single read, which MAX(INDICE) alone would not.
        q.setSql(QStringLiteral("SELECT FIRST 1 INDICE, DESCRICAO FROM AGENDA ORDER BY INDICE DESC"));
        q.open();
        if (q.eof()) return report::Document();
        return manutencao::FichaSolManutencao(q.field(0)->asInteger(), q.field(1)->asString());
    });
}

}  // namespace administration
