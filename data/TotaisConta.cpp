// Account totals of an attendance and the positioning of the attendance header.
#include <QtCore/QLatin1String>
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

bool TDados::CalculaTotalCPS()
{
    const int tipo = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    const QVariant numero = DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value();
    // An invoiced account keeps the totals it was invoiced with, whatever its kind.
    if (regra::num(DadosAtendimento()->CPS1, "FATURA") != 0 && !regra::tx(DadosAtendimento()->CPS1, "FATURA").isEmpty()) return false;
    TPrecoMatMed& p = PrecificacaoMatMed();
    ComandoPreparado& grava = p.cmd(QStringLiteral("UPDATE CPS1 SET VALORTOTAL = :VALOR, TOTALMATMED = :MATMED WHERE CODIGOCPS = :CPS"));

    if (tipo >= 3 && tipo != 7) {
        // Billed in parts: the totals are those of the account parts.
        ComandoPreparado& partes = p.cmd(QStringLiteral(
            "SELECT COALESCE(SUM(A_VALOR), 0) AS VALOR, COALESCE(SUM(A_VALOR1), 0) AS MATMED FROM INTER2 WHERE CODIGOINT = :CPS"));
        partes.abre({{"CPS", numero}});
        grava.executa({{"VALOR", core::Arredonda(partes.numero(QStringLiteral("VALOR")))},
                       {"MATMED", core::Arredonda(partes.numero(QStringLiteral("MATMED")))},
                       {"CPS", numero}});
        SGBD()->TransFatura->commitRetaining();
        DadosAtendimento()->CPS1->close();
        DadosAtendimento()->CPS1->open();
        return true;
    }

    // Only the items charged to the insurer count: charge flag "S" or empty.
    // Every line counted is a line the account grids show.
    ComandoPreparado& somas = p.cmd(QStringLiteral(
        "SELECT C.VALORTOTAL, C.TOTALMATMED, "
        "(SELECT COALESCE(SUM(I.VALOR), 0) FROM CPS2 I WHERE I.CODIGOCPS2 = C.CODIGOCPS AND COALESCE(TRIM(I.COBRAR), '') IN ('S', '')) "
        "AS PROCEDIMENTOS, "
        "(SELECT COALESCE(SUM(M.TOTAL), 0) FROM CPS3 M WHERE M.CODIGOCPS = C.CODIGOCPS AND COALESCE(TRIM(M.COBRAR), '') IN ('S', '')) "
        "AS MATMED "
        "FROM CPS1 C WHERE C.CODIGOCPS = :CPS"));
    if (!somas.abre({{"CPS", numero}})) return false;
    const double procedimentos = core::Arredonda(somas.numero(QStringLiteral("PROCEDIMENTOS")));
    const double matmed = core::Arredonda(somas.numero(QStringLiteral("MATMED")));
    const QVariant gravadoValor = somas.valor(QStringLiteral("VALORTOTAL"));
    bool gravou = false;
    // Compared with what is stored, so a second run in a row writes nothing.
    if (core::Arredonda(gravadoValor.toDouble()) != procedimentos ||
        core::Arredonda(somas.numero(QStringLiteral("TOTALMATMED"))) != matmed) {
        grava.executa({{"VALOR", procedimentos}, {"MATMED", matmed}, {"CPS", numero}});
        SGBD()->TransFatura->commitRetaining();
        gravou = true;
    }
    // A header that never had totals gets zeros rather than stay empty.
    if (!gravou && gravadoValor.isNull()) {
        grava.executa({{"VALOR", 0.0}, {"MATMED", 0.0}, {"CPS", numero}});
        SGBD()->TransFatura->commitRetaining();
        gravou = true;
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
