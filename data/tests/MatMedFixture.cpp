/*
 * Fills the attendance database with a small mat/med catalogue and its price history, then asks
 * the program's own pricing code for a unit price at a date. The rows are plain statements handed
 * to SetUpComLinhas, while the steps that depend on the shared data module follow for each case. A
 * price depends on the row the insurer dataset stands on, so preco positions it before every
 * calculation.
 */
#include "data/tests/MatMedFixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include "data/Arquivos.h"
#include "data/DadosConvenios.h"
#include "data/Parametros.h"
#include "data/PrecoMatMed.h"
#include "platform/db/Query.h"

void MatMedFixture::SetUp()
{
    AtendimentoFixture::SetUpComLinhas(QStringLiteral("matmed"), [this] {
        const char* itens[] = {
            // code, name, category, active, restricted, restricted (generic), factory-price flag, unit
            "901, 'DIPIRONA', '72140011', 'S', NULL, NULL, NULL, NULL",
            "902, 'SERINGA', '72140046', 'S', NULL, NULL, NULL, 7",
            "903, 'PROTESE', '72000008', 'S', NULL, NULL, NULL, NULL",
            "904, 'CORTESIA', '99999999', 'S', NULL, NULL, NULL, NULL",
            "905, 'LUVA ANTIGA', '72140046', 'N', NULL, NULL, NULL, NULL",
            "906, 'SEM PRECO', '72140046', 'S', NULL, NULL, NULL, NULL",
            "907, 'ANTIBIOTICO', '72140011', 'S', 'S', 'S', NULL, NULL",
            "908, 'OMEPRAZOL', '72000002', 'S', NULL, NULL, NULL, NULL",
        };
        for (const char* v : itens)
            executa(QStringLiteral("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_ATIVO, USORESTRITO, USORESTRITO1, SOMENTEPF, UN) "
                                   "VALUES (%1)")
                        .arg(QLatin1String(v)));
        // Against the attendance's day, 2026-03-10, item 901 has two earlier prices and a later
        // one; 904, 905 and 906 have none at all.
        const char* precos[] = {
            // item, date, PMC, PF, edition
            "901, '2025-06-01', 9.00, 7.00, '0900'",
            "901, '2026-01-01', 10.00, 8.00, '0990'",
            "901, '2026-05-01', 99.00, 99.00, '1100'",   // after the attendance
            "902, '2026-02-01', 5.00, NULL, NULL",
            "903, '2026-01-01', 1000.00, NULL, '0990'",
            "907, '2026-01-01', 20.00, NULL, '0990'",
            "908, '2026-01-01', 10.00, 6.00, '0990'",
        };
        for (const char* v : precos)
            executa(QStringLiteral("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO, PRECOPFB, BRASINDICE) VALUES (%1)").arg(QLatin1String(v)));
    });
    // This lives in the data module's memory, not in the copied database, so it is emptied outside
    // the lambda.
    dados->CustoMatMedSUS.clear();
    posicionaConvenio();
}

void MatMedFixture::posicionaConvenio(int convenio)
{
    // Reopening reads rows changed since the last open and loses the position, hence the locate
    // afterwards.
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

double MatMedFixture::preco(int codigomm, const QDate& data)
{
    posicionaConvenio();
    // Without a date, preco(901) asks for 2026-03-10 at midnight.
    return PrecificacaoMatMed().PrecoMatMed(codigomm, QDateTime(data.isValid() ? data : dia, QTime(0, 0)));
}

void MatMedFixture::parametroConvenio(const QString& nome, const QString& valor)
{
    // The next free key: an empty table gives 901, a highest key of 950 gives 951.
    executa("INSERT INTO EMPRESACONFIG (INDICE, SISTEMA, PARAMETRO, VALOR) VALUES "
            "((SELECT COALESCE(MAX(INDICE), 900) + 1 FROM EMPRESACONFIG), 'CONVENIO10', :P0, :P1)",
            {nome, valor});
    // Parameters are read once per session: the next one reads it.
    EsqueceParametrosSessao();
}
