#include "inpatient/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QVariantMap>
#include <tuple>
#include <utility>

#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "inpatient/AvisoAlta.h"
#include "inpatient/Cad_Visita.h"
#include "inpatient/FormulariosInternacao.h"
#include "inpatient/ListasInternados.h"
#include "inpatient/RelEtiqueS4M.h"
#include "inpatient/TermosResponsabilidade.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace inpatient {

void registerForms(report::FormRegistry& registro)
{
    // The inpatients of the day "DATA", every ward.
    const auto filtro = [](const QVariantMap& k) {
        listasint::Filtro f;
        f.referencia = f.hoje = k.value(QStringLiteral("DATA")).toDate();
        return f;
    };
    registro.add(QStringLiteral("ListaPacInt"), [filtro](const QVariantMap& k) {
        listasint::OpcoesLista o;
        o.transfLeitos = true;
        return listasint::TListaPacInt::Documento(filtro(k), o);
    });
    registro.add(QStringLiteral("ListaPacIntQtde"), [filtro](const QVariantMap& k) {
        return listasint::TListaPacIntQtde::Documento(filtro(k), 0, true, true, false);
    });
    registro.add(QStringLiteral("ListaPacDepIntSUS"), [filtro](const QVariantMap& k) {
        return listasint::TListaPacDepIntSUS::Documento(filtro(k), true, false);
    });
    // The enteral diet label of the attendance "CODIGOCPS", as the nutrition page fills it.
    registro.add(QStringLiteral("RelEtiqueS4M"), [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT C.CODIGOCPS, P.A_NOME, P.NASC, AL.A_NOME AS ALA, LE.A_NOME AS LEITO FROM CPS1 C "
                                "JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN ALAS AL ON (AL.A_ALA = C.A_ALA) "
                                "LEFT JOIN LEITOS LE ON (LE.LEITO = C.A_LEITO) WHERE C.CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        q.open();
        TRelEtiqueS4M e;
        e.CPS = db::columnText(&q, "CODIGOCPS");
        e.paciente = db::columnText(&q, "A_NOME");
        e.leito = db::columnText(&q, "ALA") + QLatin1Char(' ') + db::columnText(&q, "LEITO");
        e.NASC = db::columnDateTime(&q, "NASC").toString(QStringLiteral("dd/MM/yyyy"));
        e.dieta = QStringLiteral("DIETA ENTERAL HIPERCALORICA HIPERPROTEICA - SEM LACTOSE E SEM SACAROSE, FRACIONADA EM SEIS HORARIOS");
        return e.Documento();
    });
    // The admission terms, over the attendance "CODIGOCPS" made the current one.
    const auto atual = [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        Dados()->FixaPaciente(db::columnText(DadosAtendimento()->CPS1, "CODIGOPAC"));
    };
    // The ward and bed names the opener hands the admission terms.
    const auto leito = [](const QVariantMap& k) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT AL.A_NOME AS ALA, LE.A_NOME AS LEITO FROM CPS1 C LEFT JOIN ALAS AL ON (AL.A_ALA = C.A_ALA) "
                                "LEFT JOIN LEITOS LE ON (LE.LEITO = C.A_LEITO) WHERE C.CODIGOCPS = :C"));
        q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
        q.open();
        return std::make_pair(db::columnText(&q, "ALA"), db::columnText(&q, "LEITO"));
    };
    registro.add(QStringLiteral("Termo_Resp"), [atual](const QVariantMap& k) {
        atual(k);
        TTermo_Resp t;
        return t.Documento();
    });
    registro.add(QStringLiteral("Ficha_BoletimInterna2"), [atual, leito](const QVariantMap& k) {
        atual(k);
        TFicha_BoletimInterna2 t;
        std::tie(t.w_Ala, t.w_Leito) = leito(k);
        return t.Documento();
    });
    registro.add(QStringLiteral("Ficha_BoletimInterna3"), [atual, leito](const QVariantMap& k) {
        atual(k);
        TFicha_BoletimInterna3 t;
        std::tie(t.w_Ala, t.w_Leito) = leito(k);
        return t.Documento();
    });
    // The discharge notice and sheet of the inpatient attendance "CODIGOCPS".
    registro.add(QStringLiteral("RelAvisoAlta"), [atual](const QVariantMap& k) {
        atual(k);
        TRelAvisoAlta f;
        f.w_CodPrincipal = db::columnText(DadosAtendimento()->CPS1, "PRINCIPAL");
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong());
    });
    registro.add(QStringLiteral("Ficha_Alta"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_Alta f;
        f.w_CodPrincipal = db::columnText(DadosAtendimento()->CPS1, "PRINCIPAL");
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong());
    });
    // The admission's forms of the current attendance: the infection notice,
    // the FIAO, the daily-rate requests of the patient and of the companion.
    registro.add(QStringLiteral("FichaInfeccao"), [atual](const QVariantMap& k) {
        atual(k);
        TFichaInfeccao f;
        return f.Documento();
    });
    registro.add(QStringLiteral("FIAO"), [atual](const QVariantMap& k) {
        atual(k);
        TFIAO f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_SolicDiaria"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_SolicDiaria f;
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_SolicDiariaAcompanhante"), [atual](const QVariantMap& k) {
        atual(k);
        TFicha_SolicDiariaAcompanhante f;
        return f.Documento();
    });
    // The intensivist's visit "VISITA".
    registro.add(QStringLiteral("Ficha_VisitaIntensiva"), [](const QVariantMap& k) {
        TFicha_VisitaIntensiva f;
        return f.Documento(k.value(QStringLiteral("VISITA")).toInt());
    });
    registro.add(QStringLiteral("Termo_AcomDiferenciada"), [atual](const QVariantMap& k) {
        atual(k);
        TTermo_AcomDiferenciada t;
        return t.Documento();
    });
}

}  // namespace inpatient
