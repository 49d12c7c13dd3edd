// The professional's fee report (TRelHonorarioGeral) of a month of 20,000
// fee rows of one professional (500 attendances of 40 items, four insurers
// with tax rates, some film and denials), laid out page by page, against the
// bare read of the same rows and columns from the fee procedure HONORARIO
// with the same selection text, prepared once on the Firebird OO API and
// every row fetched.
#include <benchmark/benchmark.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <cstdio>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "billing_reports/FiltroProducao.h"
#include "billing_reports/HonorarioForma.h"
#include "billing_reports/xRelHonorarioGeral.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"

namespace {

// Seeds the month and builds the selection text once. Both benchmarks take that text from here, so
// they select the same fee rows.
struct HonorarioBench : bench::Programa {
    int linhas = bench::rows(20000);
    QString consulta;

    HonorarioBench() : Programa(QStringLiteral("honorario.fdb"))
    {
        // MATCHING makes this an update when the code is already in the database, so existing rows
        // cause no duplicate. The other shared tables below are handled alike.
        executa("UPDATE OR INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('CLINICA', '01') MATCHING (CODESP)");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, HONORARIO, ESPECIAL) VALUES (15, 'DRA. BENCH', 'S', 'S', '01')");
        executa("INSERT INTO DEFPROF (A_MEDICOS, PERCENTUAL, FILME) VALUES (15, 70, 50)");
        executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (1, 'AMBULATORIAL') MATCHING (TIPO)");
        executa("UPDATE OR INSERT INTO MOTIVOGLOSA (CODIGO, A_NOME) VALUES (1, 'COBRANCA EM DUPLICIDADE') MATCHING (CODIGO)");
        // Insurers 1 to 4 all get the same rates; the attendances are dealt among them by 1 +
        // MOD(X, 4).
        for (int c = 1; c <= 4; ++c)
            executa(QStringLiteral("UPDATE OR INSERT INTO CONVENIO (CONVENIO, A_NOME, EMPRESA, H_IRRF, H_PIS, H_COFINS, H_CLS, H_ISS) "
                                   "VALUES (%1, 'CONVENIO %1', 1, 1.5, 0.65, 3, 1, 2) MATCHING (CONVENIO)")
                        .arg(c));
        for (int i = 0; i < 50; ++i)
            executa(QStringLiteral("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO) VALUES (%1, '%2', 'B', "
                                   "'PROCEDIMENTO %1', 'S')")
                        .arg(1000 + i)
                        .arg(40000000 + i));
        // Patients and attendances from 100001 up: the demo rows hold the low keys.
        const int atendimentos = qMax(1, linhas / 40);
        // M counts 0 to 999, which stays below Firebird's limit of 1,024 recursion levels, and
        // crossing it with itself reaches a million rows. For a limit of 500 only A.Y = 0 with B.Y
        // below 500 remains. The template itself is not changed by arg, so it serves three
        // inserts.
        const QString gerador = QStringLiteral("WITH RECURSIVE M (Y) AS (SELECT 0 FROM RDB$DATABASE UNION ALL SELECT Y + 1 FROM M "
                                               "WHERE Y < 999), N (X) AS (SELECT A.Y * 1000 + B.Y FROM M A CROSS JOIN M B "
                                               "WHERE A.Y * 1000 + B.Y < %1) ");
        executa(gerador.arg(atendimentos)
                + "SELECT 100001 + X, 'PACIENTE ' || X FROM N", "INSERT INTO PACIENTE (CODIGOPAC, A_NOME) ");
        // MOD(X, 28) keeps each date between 1 and 28 May, inside the month the filter selects. X
        // = 5 makes attendance 100006 of insurer 2 on 6 May.
        executa(gerador.arg(atendimentos)
                    + "SELECT 100001 + X, 100001 + X, 1 + MOD(X, 4), 1, DATEADD(MOD(X, 28) DAY TO DATE '2024-05-01'), "
                      "DATEADD(MOD(X, 28) DAY TO DATE '2024-05-01') + TIME '08:00', DATEADD(MOD(X, 28) DAY TO DATE '2024-05-01'), 1, 0, 1 FROM N",
                "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_HORA, A_DATA, CODIGO, FATURA, EMPRESA) ");
        // With 20,000 rows and 500 attendances each one gets 40 items. Every tenth row has film
        // and every twenty-fifth a denial with its reason: X = 50 has both, with value 100, film
        // 20 and denial 10, on attendance 100051.
        executa(gerador.arg(linhas)
                    + "SELECT 100001 + MOD(X, " + QString::number(atendimentos) + "), 1000 + MOD(X, 50), '4000' || LPAD(CAST(MOD(X, 50) AS "
                      "VARCHAR(4)), 4, '0'), 15, 1, 50 + MOD(X, 97), IIF(MOD(X, 10) = 0, 20, 0), IIF(MOD(X, 25) = 0, 10, 0), "
                      "IIF(MOD(X, 25) = 0, 1, NULL), 'S', DATE '2024-05-01', TIME '09:00' FROM N",
                "INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, A_FILME, GLOSA, GLOSATIPO, COBRAR, "
                "DATA, HORA) ");
        // The fixed date and hour just inserted give way to those of the attendance. There is no
        // WHERE, so this goes over the whole table, and an item whose attendance is not found
        // would end with NULL in both.
        executa("UPDATE CPS2 C SET DATA = (SELECT A_DATAFAT FROM CPS1 WHERE CODIGOCPS = C.CODIGOCPS2), "
                "HORA = (SELECT A_HORA FROM CPS1 WHERE CODIGOCPS = C.CODIGOCPS2)");
        // The same doctor at both ends of the range limits the selection to professional 15, who
        // holds all the seeded items.
        producao::OpcoesFiltro o;
        o.inicio = QDate(2024, 5, 1);
        o.fim = QDate(2024, 5, 31);
        o.tipos = QStringList{QStringLiteral("01-AMBULATORIAL")};
        o.medico1 = o.medico2 = 15;
        consulta = producao::montaFiltro(o).texto;
    }

    // The INSERT part is optional and goes in front of the SELECT; without it the text is run as
    // given.
    void executa(const QString& sql, const char* insercao = nullptr)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(insercao ? QLatin1String(insercao) + sql : sql);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }
};

HonorarioBench* g_honorario = nullptr;

void BM_RelatorioHonorario(benchmark::State& state)
{
    HonorarioBench& b = *g_honorario;
    TRelHonorarioGeral r;
    // These dates are set apart from the filter text and have to name the same month as it.
    r.w_DataInicial = QStringLiteral("01/05/2024 00:00");
    r.w_DataFinal = QStringLiteral("31/05/2024 23:59");
    int paginas = 0;
    for (auto _ : state) {
        // Closed before the parameters are set, so that each iteration reads the rows anew and the
        // report's time includes the reading.
        r.CPS->close();
        r.CPS->setParam(QStringLiteral("CONSULTA"), b.consulta);
        r.CPS->setParam(QStringLiteral("HONGLOSA"), 0);
        // The time covers the laying out of the pages; no PDF is written here.
        paginas = r.gera().pageCount();
    }
    state.counters["linhas"] = b.linhas;
    state.counters["paginas"] = paginas;
}

// The floor: the report's own statement prepared once on the Firebird OO API
// of a bare attachment, its two parameters set, every row fetched.
void BM_LeituraHonorario(benchmark::State& state)
{
    HonorarioBench& b = *g_honorario;
    bench::BareFirebird nua(b.banco);
    QString sql = honorario::sqlRelatorio(false).join(QLatin1Char('\n'));
    // The bare API knows only positional parameters, so the names become question marks. Indexes 0
    // and 1 in the loop rely on CONSULTA standing before HONGLOSA in the statement, each of them
    // once.
    sql.replace(QLatin1String(":CONSULTA"), QLatin1String("?")).replace(QLatin1String(":HONGLOSA"), QLatin1String("?"));
    bench::ComandoNu q(nua, sql.toUtf8());
    int n = 0;
    for (auto _ : state) {
        q.texto(0, b.consulta.toUtf8());
        q.inteiro(1, 0);
        n = q.le();
    }
    // This is the number of rows really fetched, while the report's counter shows the number asked
    // for; comparing them shows whether the selection caught the seeded rows.
    state.counters["linhas"] = n;
}

BENCHMARK(BM_RelatorioHonorario)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeituraHonorario)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        HonorarioBench b;
        g_honorario = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The pointer and the fixture are still alive here, but only the reporter is needed: it
        // holds the times of the finished runs.
        const double r = reporter.median("BM_RelatorioHonorario"), l = reporter.median("BM_LeituraHonorario");
        if (r > 0 && l > 0) std::fprintf(stderr, "fee report/bare read ratio: %.2fx\n", r / l);
        g_honorario = nullptr;
    });
}
