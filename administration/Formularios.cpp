#include "administration/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include "administration/FichasMedico.h"
#include "administration/FiltrosUsuario.h"
#include "administration/ListasAcesso.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace administration {

void registerForms(report::FormRegistry& registro)
{
    const auto medico = [](const QVariantMap& k) { return k.value(QStringLiteral("MEDICO")).toInt(); };
    registro.add(QStringLiteral("ListaUserNascMedicos"),
                 [](const QVariantMap&) { return fichasmedico::ListaUserNasc(fichasmedico::SQLAniversariantesMedicos()); });
    registro.add(QStringLiteral("RelMedObs"), [](const QVariantMap&) { return fichasmedico::RelMedObs(); });
    registro.add(QStringLiteral("Ficha_MedicoCompleta"), [medico](const QVariantMap& k) { return fichasmedico::Ficha_MedicoCompleta(medico(k)); });
    registro.add(QStringLiteral("Ficha_MedicoVazia"), [](const QVariantMap&) { return fichasmedico::FichaMedicoVazia(); });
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
}

}  // namespace administration
