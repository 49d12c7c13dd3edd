// "Criar Tabela" of the services catalogue over a generated procedure
// table: 5,000 procedures with 20 CID-10 links each (100,000 links), and one
// line in each of the other relation files, into a new price table with its
// services, the national procedure register and the links; against the
// bare prepared inserts of the same service, register and link rows on the
// Firebird OO API in one transaction.
//
// Each round starts from the same database: what the round before stored
// (its table, services, procedures and links) is removed, and the removed
// rows' garbage collected, outside the timing.
//
// The program's side runs with the window's progress display (a label of the
// file, one of the record and a bar, painted as the import reports).
//
// TAV_BENCH_ROWS sets the number of procedures (default 5000).
#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/Apoio.h"
#include "bench/Programa.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "sus/Sigtap.h"

namespace {

// Generates a folder of fixed-width text files, times two ways of storing the same rows in one
// Firebird database and prints the ratio of their medians. The fixture SigtapBench writes the
// files and the origin price table once, and its limpa takes the database back between rounds.
// Both benchmark functions reach the fixture through sigtapBench, which main sets before the run
// and clears after it. tabelaAnterior carries the number of the last stored table to the next
// clean-up, across the two benchmarks as well.
constexpr int kSigtapBenchCids = 20;
constexpr int kSigtapBenchOrigem = 5000;
// The bare side picks no number of its own, so its table, services and links use this fixed one,
// by which limpa can remove them.
constexpr int kSigtapBenchTabelaNua = 32000;

// Pads with blanks and, because of the last argument, also cuts: the result is exactly tam
// characters, which keeps the fields after it at their column.
QString sigtapBenchFixo(const QString& t, int tam) { return t.leftJustified(tam, QLatin1Char(' '), true); }

// The code of generated procedure i: group 03 to 04, ten digits.
QString sigtapBenchCodigo(int i) { return QStringLiteral("%1%2").arg(3 + i % 2, 2, 10, QLatin1Char('0')).arg(10000000 + i, 8, 10, QLatin1Char('0')); }
// For k from 0 to 19 gives A10 to T29, all different, padded to the four characters of the link
// file's field; the bare side trims the blank before it stores the code.
QString sigtapBenchCid(int k) { return QStringLiteral("%1%2").arg(QChar(u'A' + k % 26)).arg(10 + k, 2, 10, QLatin1Char('0')).leftJustified(4, QLatin1Char(' ')); }

// Joins the lines with CR LF and puts none after the last. Latin-1 stores one byte per character,
// so widths counted in characters are also the widths in bytes.
void sigtapBenchEscreve(const QString& pasta, const char* nome, const QStringList& linhas)
{
    QFile f(QDir(pasta).filePath(QLatin1String(nome)));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
}

// One line of tb_procedimento.txt of procedure i (the fields in the file's order).
QString sigtapBenchProcedimento(int i)
{
    const QString nome = sigtapBenchFixo(QStringLiteral("PROCEDIMENTO GERADO NUMERO %1 COM NOME LONGO").arg(i), 250);
    // Amounts are whole cents in twelve digits: procedure 0 gives 000000001000, which the bare
    // side binds as 10.00.
    const QString sh = QStringLiteral("%1").arg(1000 + i, 12, 10, QLatin1Char('0'));
    // Repeats every 300 procedures: 2.00 for number 0, 4.99 for 299, 2.00 again for 300.
    const QString sp = QStringLiteral("%1").arg(200 + i % 300, 12, 10, QLatin1Char('0'));
    // The line has no separators, so the order and widths of the pieces are the format: 10
    // characters of code, 250 of name, 336 in all. A piece of another length would shift those
    // after it.
    return sigtapBenchCodigo(i) + nome + QStringLiteral("2") + QStringLiteral("I") + QStringLiteral("0001") + QStringLiteral("0003") +
           QStringLiteral("0000") + QStringLiteral("0006") + QStringLiteral("9999") + sh + QStringLiteral("000000000000") + sp +
           QStringLiteral("06") + QStringLiteral("000000") + QStringLiteral("0000") + QStringLiteral("202603");
}

struct SigtapBench : bench::Programa {
    QTemporaryDir pasta;
    int procedimentos = bench::rows(5000);
    int rodada = 0;
    // Number of the table the last round stored, which the next limpa must remove; 0 means there
    // is none.
    int tabelaAnterior = 0;
    std::unique_ptr<bench::BareFirebird> bare;

    SigtapBench() : Programa(QStringLiteral("sigtap.fdb"))
    {
        QStringList procs, cids;
        for (int i = 0; i < procedimentos; ++i) {
            procs << sigtapBenchProcedimento(i);
            for (int k = 0; k < kSigtapBenchCids; ++k) cids << sigtapBenchCodigo(i) + sigtapBenchCid(k) + QStringLiteral("1202603");
        }
        const QString p = pasta.path();
        sigtapBenchEscreve(p, "tb_procedimento.txt", procs);
        sigtapBenchEscreve(p, "rl_procedimento_cid.txt", cids);
        sigtapBenchEscreve(p, "tb_grupo.txt", {QStringLiteral("03") + sigtapBenchFixo(QStringLiteral("CLINICOS"), 100) + QStringLiteral("202603")});
        sigtapBenchEscreve(p, "tb_sub_grupo.txt", {QStringLiteral("0301") + sigtapBenchFixo(QStringLiteral("CONSULTAS"), 100) + QStringLiteral("202603")});
        sigtapBenchEscreve(p, "tb_forma_organizacao.txt",
                           {QStringLiteral("030101") + sigtapBenchFixo(QStringLiteral("CONSULTA"), 100) + QStringLiteral("202603")});
        sigtapBenchEscreve(p, "tb_ocupacao.txt", {QStringLiteral("225125") + sigtapBenchFixo(QStringLiteral("MEDICO CLINICO"), 156)});
        sigtapBenchEscreve(p, "rl_procedimento_ocupacao.txt", {sigtapBenchCodigo(0) + QStringLiteral("225125202603")});
        sigtapBenchEscreve(p, "tb_servico.txt", {QStringLiteral("125") + sigtapBenchFixo(QStringLiteral("ONCOLOGIA"), 120) + QStringLiteral("202603")});
        sigtapBenchEscreve(p, "tb_servico_classificacao.txt",
                           {QStringLiteral("125001") + sigtapBenchFixo(QStringLiteral("RADIOTERAPIA"), 150) + QStringLiteral("202603")});
        sigtapBenchEscreve(p, "rl_procedimento_servico.txt", {sigtapBenchCodigo(0) + QStringLiteral("125001202603")});
        sigtapBenchEscreve(p, "rl_procedimento_registro.txt", {sigtapBenchCodigo(0) + QStringLiteral("01202603")});
        sigtapBenchEscreve(p, "rl_procedimento_detalhe.txt", {sigtapBenchCodigo(0) + QStringLiteral("012202603")});
        sigtapBenchEscreve(p, "tb_detalhe.txt", {QStringLiteral("012") + sigtapBenchFixo(QStringLiteral("EXIGE CNS"), 100) + QStringLiteral("202603")});
        // Stored through the program's connection and then committed, because Firebird shows other
        // transactions only committed rows.
        executa(QStringLiteral("INSERT INTO TABELAHON (NUMERO, DESCRICAO) VALUES (%1, 'ORIGEM SIGTAP BENCH')").arg(kSigtapBenchOrigem));
        sgbd->TransFatura->commit();
        bare = std::make_unique<bench::BareFirebird>(banco);
    }
    ~SigtapBench() { bare.reset(); }

    void executa(const QString& sql)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        q.execSQL();
    }
    // Back to the database before the round: the table, its services and
    // links, the generated procedures; then a read that collects the
    // removed rows' garbage.
    void limpa(int tabela)
    {
        // 0 stands for no table stored, so the first round skips these deletes. The procedures
        // below carry no table number and go by code prefix instead, 03 and 04 being the two
        // groups sigtapBenchCodigo makes.
        if (tabela != 0) {
            executa(QStringLiteral("DELETE FROM CIDPROC WHERE TABELA = %1").arg(tabela));
            executa(QStringLiteral("DELETE FROM SERVICOS WHERE TABELA = %1").arg(tabela));
            executa(QStringLiteral("DELETE FROM TABELAHON WHERE NUMERO = %1").arg(tabela));
        }
        executa(QStringLiteral("DELETE FROM PROCEDIMENTO WHERE CODPROC STARTING WITH '03' OR CODPROC STARTING WITH '04'"));
        // The deletes are committed before the counts, since the old record versions become
        // garbage that a reader can collect only once the deleting transaction has ended.
        sgbd->TransFatura->commit();
        for (const char* t : {"CIDPROC", "SERVICOS", "PROCEDIMENTO", "TABELAHON"}) {
            db::Query q(sgbd->Fatura, sgbd->TransFatura);
            // COUNT(*) without a condition visits every record of the table, and that visit lets
            // Firebird drop the dead versions; the number itself is not used.
            q.setSql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
            q.open();
        }
        // Ends the reading transaction, so it does not stay open into the timed work.
        sgbd->TransFatura->commit();
    }
};

SigtapBench* sigtapBench = nullptr;

void BM_Sigtap_CriarTabela(benchmark::State& state)
{
    SigtapBench& b = *sigtapBench;
    int servicos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.limpa(b.tabelaAnterior);
        sigtap::Pedido p;
        p.pasta = b.pasta.path();
        // The round number grows over all repetitions, so each import gets a table name of its
        // own.
        p.nome = QStringLiteral("SIGTAP BENCH %1").arg(++b.rodada);
        p.origem = kSigtapBenchOrigem;
        p.usuario = 1;
        // What the window shows while it runs: the file, the record's name
        // and the bar, painted each time the import tells of its progress.
        QLabel arquivo, nome;
        QProgressBar barra;
        sigtap::Acompanha a;
        a.arquivo = [&arquivo](const QString& f) { arquivo.setText(QStringLiteral("Arquivo: ") + f); };
        a.rotulo = [&nome](const QString& r) { nome.setText(r); };
        a.passo = [&barra](int linha, int total) {
            // With minimum and maximum both 0 a QProgressBar turns into a busy indicator, hence a
            // maximum of at least 1.
            barra.setRange(0, std::max(1, total));
            barra.setValue(linha);
            // Lets pending paint events run inside the timed call, while clicks and keys wait.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        state.ResumeTiming();
        // The only call the clock measures. The table number it returns is kept for the count
        // below and for the next limpa.
        b.tabelaAnterior = sigtap::criaTabela(*b.sgbd->TransFatura, p, a);
        state.PauseTiming();
        db::Query q(b.sgbd->Fatura, b.sgbd->TransFatura);
        // Counts the links of the new table as a measure of the work done, reported as cids; the
        // files of 5,000 procedures hold 100,000.
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM CIDPROC WHERE TABELA = %1").arg(b.tabelaAnterior));
        q.open();
        servicos = q.field(0)->asInteger();
        state.ResumeTiming();
    }
    state.counters["cids"] = servicos;
    state.counters["procedimentos"] = b.procedimentos;
}

// The same rows by prepared inserts: the table, a service and a register
// row per procedure, its twenty links; one transaction, committed.
void BM_Bare_Sigtap(benchmark::State& state)
{
    SigtapBench& b = *sigtapBench;
    // Removes what the program's side stored last, since the loop below clears only the bare
    // table's number; the 0 then marks it as gone.
    b.limpa(b.tabelaAnterior);
    b.tabelaAnterior = 0;
    bench::BareFirebird& n = *b.bare;
    bench::ComandoNu tabela(n, "INSERT INTO TABELAHON (NUMERO, DESCRICAO, USER1) VALUES (CAST(? AS INTEGER), CAST(? AS VARCHAR(40)), 1)");
    // The statements are built before the loop, so preparing them is not timed. Each CAST gives
    // its parameter a type; amounts arrive as text and the server turns them into numbers.
    // Parameters count from 0 in the order of the question marks: 4 is SADT, 5 is SP, 6 is CH, 7
    // is TABELA.
    bench::ComandoNu servico(n,
                             "INSERT INTO SERVICOS (GRUPOSUS, A_CODAMB, A_NOME, A_RESUMO, A_SEXO, A_MINIMO, A_MAXIMO, A_VEZES, PERMANENCIA, "
                             "SADT, SA, SP, CH, A_TIPO, CONTABIL, A_AUXILIO, A_PORTE, A_FILME, INCIDENCIA, TABELA, CO, GRUPO, EMPRESA, ATIVO) "
                             "VALUES (CAST(? AS VARCHAR(2)), CAST(? AS VARCHAR(8)), CAST(? AS VARCHAR(200)), CAST(? AS VARCHAR(30)), 'A', 1, 0, "
                             "1, 3, CAST(CAST(? AS VARCHAR(20)) AS NUMERIC(15,2)), 0, CAST(CAST(? AS VARCHAR(20)) AS NUMERIC(15,2)), "
                             "CAST(CAST(? AS VARCHAR(20)) AS DOUBLE PRECISION), 'H', 0, 0, 0, 0, 0, CAST(? AS INTEGER), 0, '0', '1', 'S')");
    bench::ComandoNu procedimento(n,
                                  "INSERT INTO PROCEDIMENTO (ID, CODIGO, CODPROC, NOME, DESCRICAO, COD_GRUPO, COD_SUBGRUPO, COD_FORMA_ORG, "
                                  "COMPLEXIDADE, DIAS_PERMANENCIA, QTDE_MAXIMA, VLR_SH, VLR_SA, VLR_SP, IDADE_MIN, IDADE_MAX, SEXO, "
                                  "USUARIO_INC, USUARIO_ALT, EXIGE_AUTORIZACAO, ADM_TRAT_CONTINUADO, ADM_ANESTESIA, ESPECIAL, CNRAC, SEQUENCIA) "
                                  "VALUES (CAST(? AS INTEGER), CAST(? AS VARCHAR(5)), CAST(? AS VARCHAR(10)), CAST(? AS VARCHAR(40)), "
                                  "CAST(? AS VARCHAR(100)), CAST(? AS VARCHAR(2)), CAST(? AS VARCHAR(2)), CAST(? AS VARCHAR(2)), "
                                  "'Média Complexidade', 3, 1, CAST(CAST(? AS VARCHAR(20)) AS NUMERIC(15,2)), 0, "
                                  "CAST(CAST(? AS VARCHAR(20)) AS NUMERIC(15,2)), 1, 0, 'F/M', 'SIGTAP', 'SIGTAP', 'N', 'N', 'N', 'N', 'N', '1')");
    bench::ComandoNu cid(n, "INSERT INTO CIDPROC (GRUPOSUS, CODIGOAMB, CID10, TABELA) VALUES (CAST(? AS VARCHAR(2)), CAST(? AS VARCHAR(10)), "
                            "CAST(? AS VARCHAR(4)), CAST(? AS INTEGER))");
    // Sends the values now in the command's input buffer, under the caller's transaction. The
    // output arguments are null because these inserts return no row.
    const auto executa = [&n](bench::ComandoNu& c, Firebird::ITransaction* t) {
        c.stmt->execute(&n.w, t, c.in, c.entrada.data(), nullptr, nullptr);
    };
    int linhas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.limpa(kSigtapBenchTabelaNua);
        state.ResumeTiming();
        Firebird::ITransaction* t = n.att->startTransaction(&n.w, 0, nullptr);
        tabela.inteiro(0, kSigtapBenchTabelaNua);
        tabela.texto(1, QByteArray("SIGTAP BENCH NUA"));
        executa(tabela, t);
        linhas = 0;
        for (int i = 0; i < b.procedimentos; ++i) {
            const QByteArray codigo = sigtapBenchCodigo(i).toLatin1();
            const QByteArray nome = QStringLiteral("PROCEDIMENTO GERADO NUMERO %1 COM NOME LONGO").arg(i).toLatin1();
            // The same cents as in the file, divided by 100: procedure 300 gives 13.00 and 2.00,
            // and the sum 15.00 for CH.
            const QByteArray sh = QByteArray::number((1000 + i) / 100.0, 'f', 2), sp = QByteArray::number((200 + i % 300) / 100.0, 'f', 2);
            const QByteArray ch = QByteArray::number((1000 + i + 200 + i % 300) / 100.0, 'f', 2);
            // The code is stored in two parts: 0310000000 becomes 03 and 10000000. The links
            // further down split it the same way.
            servico.texto(0, codigo.left(2));
            servico.texto(1, codigo.mid(2));
            servico.texto(2, nome);
            servico.texto(3, nome.left(30));
            servico.texto(4, sh);
            servico.texto(5, sp);
            servico.texto(6, ch);
            servico.inteiro(7, kSigtapBenchTabelaNua);
            executa(servico, t);
            // IDs follow i from 900000. CODIGO takes five characters, so its numbers fit up to
            // 99999 procedures.
            procedimento.inteiro(0, 900000 + i);
            procedimento.texto(1, QByteArray::number(i + 1));
            procedimento.texto(2, codigo);
            procedimento.texto(3, nome.left(40));
            procedimento.texto(4, nome.left(100));
            procedimento.texto(5, codigo.left(2));
            procedimento.texto(6, codigo.mid(2, 2));
            procedimento.texto(7, codigo.mid(4, 2));
            procedimento.texto(8, sh);
            procedimento.texto(9, sp);
            executa(procedimento, t);
            for (int k = 0; k < kSigtapBenchCids; ++k) {
                cid.texto(0, codigo.left(2));
                cid.texto(1, codigo.mid(2));
                cid.texto(2, sigtapBenchCid(k).trimmed().toLatin1());
                cid.inteiro(3, kSigtapBenchTabelaNua);
                executa(cid, t);
                ++linhas;
            }
        }
        t->commit(&n.w);
        state.PauseTiming();
        // The next round's clean-up sees these rows as the table's.
        b.tabelaAnterior = kSigtapBenchTabelaNua;
        state.ResumeTiming();
    }
    state.counters["cids"] = linhas;
}

// One iteration, because each one reloads the tables in full; three repetitions give the medians
// main reads. Benchmarks run in the order registered, so the program's side goes first.
BENCHMARK(BM_Sigtap_CriarTabela)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Bare_Sigtap)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        SigtapBench s;
        sigtapBench = &s;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double d = reporter.median("BM_Sigtap_CriarTabela");
        const double b = reporter.median("BM_Bare_Sigtap");
        const double dc = reporter.cpuMedian("BM_Sigtap_CriarTabela");
        const double bc = reporter.cpuMedian("BM_Bare_Sigtap");
        // Printed only when both medians are above 0; a bare CPU median of 0 shows as 0.00x
        // instead of being divided by.
        if (d > 0 && b > 0) std::fprintf(stderr, "CriarTabela/Bare ratio: %.2fx real, %.2fx CPU (target <= 2.00x)\n", d / b, bc > 0 ? dc / bc : 0.0);
        // Cleared before s is destroyed, so the pointer does not outlive the fixture.
        sigtapBench = nullptr;
    });
}
