// Account totals of an attendance and the positioning of the attendance header.
#include <QtCore/QLatin1String>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "core/Arredonda.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/ComandoPreparado.h"
#include "data/DadosAtendimento.h"
#include "data/Pacotes.h"
#include "data/PrecoMatMed.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"

void TDados::TravaTotaisConta(const QVariant& codigocps)
{
    // Another station adding to the same account waits here, so the sums
    // read next count its lines once it stored them.
    ComandoPreparado& trava = PrecificacaoMatMed().cmd(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOCPS = :CPS WITH LOCK"));
    trava.abre({{"CPS", codigocps}});
}

bool TDados::GravaTotaisConta(const QVariant& codigocps)
{
    TPrecoMatMed& p = PrecificacaoMatMed();
    // One statement under the header's lock: the stored totals and both kinds
    // of sums. Only the items charged to the insurer count (charge flag "S" or
    // empty): every line counted is a line the account grids show. An
    // inpatient account billed in parts sums its parts.
    ComandoPreparado& somas = p.cmd(QStringLiteral(
        "SELECT C.CODIGOPLA, C.FATURA, C.VALORTOTAL, C.TOTALMATMED, "
        "(SELECT COALESCE(SUM(I.VALOR), 0) FROM CPS2 I WHERE I.CODIGOCPS2 = C.CODIGOCPS AND COALESCE(TRIM(I.COBRAR), '') IN ('S', '')) "
        "AS PROCEDIMENTOS, "
        "(SELECT COALESCE(SUM(M.TOTAL), 0) FROM CPS3 M WHERE M.CODIGOCPS = C.CODIGOCPS AND COALESCE(TRIM(M.COBRAR), '') IN ('S', '')) "
        "AS MATMED, "
        "(SELECT COALESCE(SUM(P.A_VALOR), 0) FROM INTER2 P WHERE P.CODIGOINT = C.CODIGOCPS) AS PARTES, "
        "(SELECT COALESCE(SUM(P.A_VALOR1), 0) FROM INTER2 P WHERE P.CODIGOINT = C.CODIGOCPS) AS PARTESMATMED "
        "FROM CPS1 C WHERE C.CODIGOCPS = :CPS WITH LOCK"));
    if (!somas.abre({{"CPS", codigocps}})) return false;
    // An invoiced account keeps the totals it was invoiced with, whatever its kind.
    if (somas.numero(QStringLiteral("FATURA")) != 0) return false;
    const int tipo = somas.valor(QStringLiteral("CODIGOPLA")).toInt();
    const bool partes = tipo >= 3 && tipo != 7;
    const double valor = core::Arredonda(somas.numero(partes ? QStringLiteral("PARTES") : QStringLiteral("PROCEDIMENTOS")));
    const double matmed = core::Arredonda(somas.numero(partes ? QStringLiteral("PARTESMATMED") : QStringLiteral("MATMED")));
    const QVariant gravadoValor = somas.valor(QStringLiteral("VALORTOTAL"));
    const QVariant gravadoMatMed = somas.valor(QStringLiteral("TOTALMATMED"));
    // Compared with what is stored, so a second run in a row writes nothing;
    // a header that never had totals gets them (zeros included).
    if (!gravadoValor.isNull() && !gravadoMatMed.isNull() && core::Arredonda(gravadoValor.toDouble()) == valor &&
        core::Arredonda(gravadoMatMed.toDouble()) == matmed)
        return false;
    ComandoPreparado& grava = p.cmd(QStringLiteral("UPDATE CPS1 SET VALORTOTAL = :VALOR, TOTALMATMED = :MATMED WHERE CODIGOCPS = :CPS"));
    grava.executa({{"VALOR", valor}, {"MATMED", matmed}, {"CPS", codigocps}});
    return true;
}

bool TDados::CalculaTotalCPS()
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!cab->active() || cab->isEmpty()) return false;
    const int tipo = regra::inteiro(cab, "CODIGOPLA");
    const bool gravou = GravaTotaisConta(cab->fieldByName(QStringLiteral("CODIGOCPS"))->value());
    if (gravou) SGBD()->TransFatura->commitRetaining();
    if (tipo >= 3 && tipo != 7) {
        if (gravou) {
            cab->close();
            cab->open();
        } else if (cab->state() == db::State::Browse) {
            // The lines' saves stored them: the header shows what is stored.
            cab->refresh();
        }
        return gravou;
    }
    DadosAtendimento()->CPSTOTAL->close();
    DadosAtendimento()->CPSTOTAL->open();
    return gravou;
}

void TDados::FixaCPS(const QString& codigocps)
{
    const QString texto = codigocps.trimmed();
    if (DadosAtendimento()->CPS1->active() && !DadosAtendimento()->CPS1->isEmpty() && regra::tx(DadosAtendimento()->CPS1, "CODIGOCPS") == texto) return;
    // The number enters the select line as a number: anything else reads no attendance.
    bool ok = false;
    qlonglong numero = texto.toLongLong(&ok);
    if (!ok || numero < 0) numero = 0;
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(numero));
    DadosAtendimento()->CPS1->open();
}

void TDados::InserirPacoteAmb(int pacote) { pacote::InserePacoteGravacao(pacote); }
