// The patient list's searches over 1,000,000 generated patients (Brazilian
// names, phonetic keys from Fonetiza): the first screen of each search as the
// window runs it (the list's statement lines, the condition and bound values
// of pacbusca) against the same SELECT run bare on the Firebird OO API. The
// partial searches weigh their runs and their way over the sample of the
// names the window reads (pacbusca::leAmostra, timed once); the window's
// side makes its statement at each search, as the window does.
//
// TAV_BENCH_ROWS sets the row count (default 1000000). TAV_BENCH_PARCIAL=1
// runs the partial searches alone, without filling the phonetic index.
// TAV_BENCH_BANCO names a database file kept between runs: made when it is
// missing, used as it stands when it is there (the load and the indexes take
// minutes over a million patients).
#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "bench/Apoio.h"
#include "patients/BuscaPaciente.h"
#include "core/Fonetiza.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"

using namespace Firebird;

namespace {

// Only the partial searches (TAV_BENCH_PARCIAL=1).
bool pacSoParcial()
{
    const char* v = std::getenv("TAV_BENCH_PARCIAL");
    return v && std::strcmp(v, "1") == 0;
}

const char* const kPacPrimeiros[] = {"MARIA", "JOSE", "ANA", "JOAO", "ANTONIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS",
                                     "LUIZ", "MARCOS", "LUIS", "GABRIEL", "RAFAEL", "FRANCISCA", "DANIEL", "MARCELO", "BRUNO",
                                     "EDUARDO", "FELIPE", "RAIMUNDO", "RODRIGO", "ANTONIA", "ADRIANA", "JULIANA", "MARCIA",
                                     "FERNANDA", "PATRICIA", "ALINE", "SANDRA", "CAMILA", "AMANDA", "BRUNA", "JESSICA", "LETICIA",
                                     "JULIA", "LUCIANA", "VANESSA", "MATEUS"};
const char* const kPacMeios[] = {"", "APARECIDA", "CRISTINA", "HENRIQUE", "AUGUSTO", "DE FATIMA", "EDUARDA", "VITOR", "HELENA",
                                 "GONCALVES", "DAS GRACAS", "CAROLINA", "ROBERTO", "LUIZA", "MIGUEL", "CLARA", "BEATRIZ",
                                 "RICARDO", "TEREZA", "FELIPE", "DOS SANTOS", "ALVES", "SOUZA", "LIMA", "FERREIRA"};
const char* const kPacSobrenomes[] = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA",
                                      "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES",
                                      "FERNANDES", "VIEIRA", "BARBOSA", "ROCHA", "DIAS", "NASCIMENTO", "ANDRADE", "MOREIRA",
                                      "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS", "CARDOSO", "RAMOS", "GONCALVES",
                                      "SANTANA", "TEIXEIRA", "PHILIPPI", "WANDERLEY", "XAVIER", "QUEIROZ", "KLEIN"};

constexpr int kPacNPrim = sizeof kPacPrimeiros / sizeof *kPacPrimeiros;
constexpr int kPacNMeio = sizeof kPacMeios / sizeof *kPacMeios;
constexpr int kPacNSob = sizeof kPacSobrenomes / sizeof *kPacSobrenomes;

// The name of patient i: first, middle, two surnames from the lists, spread
// so that neighbouring codes do not share a name.
QString pacNome(int i)
{
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    QString n = QLatin1String(kPacPrimeiros[h % kPacNPrim]);
    const char* meio = kPacMeios[(h / kPacNPrim) % kPacNMeio];
    if (*meio) n += QLatin1Char(' ') + QLatin1String(meio);
    n += QLatin1Char(' ') + QLatin1String(kPacSobrenomes[(h / (kPacNPrim * kPacNMeio)) % kPacNSob]);
    n += QLatin1Char(' ') + QLatin1String(kPacSobrenomes[(i / 7) % kPacNSob]);
    return n.left(50);
}
QString pacCpf(int i) { return QStringLiteral("%1").arg(10000000000LL + static_cast<qint64>(i) * 7919LL % 89999999999LL, 11, 10, QLatin1Char('0')); }

struct PacSetup {
    QTemporaryDir dir;
    QString path;
    int rows = bench::rows(1000000);
    double segundosCarga = 0, segundosFonetico = 0, segundosTrechos = 0;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<bench::BareFirebird> bare;

    PacSetup()
    {
        path = dir.path() + QStringLiteral("/pacientes.fdb");
        if (const char* guardado = std::getenv("TAV_BENCH_BANCO"); guardado && *guardado) {
            path = QString::fromLocal8Bit(guardado);
            if (QFileInfo::exists(path)) {
                bare = std::make_unique<bench::BareFirebird>(path);
                return;
            }
        }
        database = std::make_unique<db::Database>();
        database->setDatabaseName(path);
        database->setUserName(QStringLiteral("SYSDBA"));
        database->create();
        database->executeImmediate(
            QStringLiteral("CREATE TABLE CONVENIO (CONVENIO INTEGER NOT NULL, A_NOME VARCHAR(40), CONSTRAINT PK_CONVENIO PRIMARY KEY (CONVENIO))"));
        database->executeImmediate(QStringLiteral(
            "CREATE TABLE PACIENTE (CODIGOPAC INTEGER NOT NULL PRIMARY KEY, A_NOME VARCHAR(50), NOMEFONETICO VARCHAR(80), "
            "MAE VARCHAR(50), ATIVO CHAR(1), NASC DATE, IDENTIDADE VARCHAR(15), TELEFONE VARCHAR(11), CELULAR VARCHAR(11), "
            "MATRICULA VARCHAR(30), SEXO CHAR(1), GAVETA INTEGER, GAVETA1 INTEGER, PRONTUARIO VARCHAR(8), CONVENIO INTEGER, "
            "A_CPF VARCHAR(11))"));
        database->defaultTransaction()->commit();
        database->executeImmediate(QStringLiteral("INSERT INTO CONVENIO VALUES (1, 'PARTICULAR')"));
        database->executeImmediate(QStringLiteral("INSERT INTO CONVENIO VALUES (2, 'SAUDE VIDA')"));
        database->defaultTransaction()->commit();
        carrega();
        // The indexes of schema/main/070_pacientes.sql, built after the load.
        for (const char* ddl : {"CREATE INDEX PACIENTE_A_NOME ON PACIENTE (A_NOME)", "CREATE INDEX PACIENTE_A_CPF ON PACIENTE (A_CPF)",
                                "CREATE DESCENDING INDEX PACIENTE_CODIGOPAC_DESC ON PACIENTE (CODIGOPAC)",
                                "CREATE INDEX PACIENTE_IDENTIDADE ON PACIENTE (IDENTIDADE)",
                                "CREATE INDEX PACIENTE_MATRICULA_UP ON PACIENTE COMPUTED BY (UPPER(MATRICULA))",
                                "CREATE INDEX PACIENTE_MAE_UP ON PACIENTE COMPUTED BY (UPPER(MAE))"}) {
            database->executeImmediate(QLatin1String(ddl));
            database->defaultTransaction()->commit();
        }
        // The index of the phonetic search, as the schema makes it and fills
        // it for the patients already there.
        QElapsedTimer t;
        t.start();
        if (!pacSoParcial()) db::Script(*database).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/main/977_paciente_fonetico.sql"));
        segundosFonetico = t.elapsed() / 1000.0;
        // The index of the partial search, likewise. The script writes the
        // rows in the order of the patients, as the trigger writes them when
        // patients are registered one by one: the names lie in no order on
        // the disk, as in a database that grew over years.
        t.start();
        db::Script(*database).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/main/988_paciente_nome_trigrama.sql"));
        segundosTrechos = t.elapsed() / 1000.0;
        database->disconnect();
        bare = std::make_unique<bench::BareFirebird>(path);
    }

    // One prepared INSERT, every value a text the server converts, in a few
    // large transactions.
    void carrega()
    {
        bench::BareFirebird b(path);
        ThrowStatusWrapper& w = b.w;
        b.tra->commit(&w);
        b.tra = b.att->startTransaction(&w, 0, nullptr);
        const char* sql =
            "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NOMEFONETICO, MAE, ATIVO, NASC, IDENTIDADE, TELEFONE, MATRICULA, SEXO, CONVENIO, A_CPF) "
            "VALUES (?, ?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, ?)";
        IStatement* st = b.att->prepare(&w, b.tra, 0, sql, 3, 0);
        IMessageMetadata* in0 = st->getInputMetadata(&w);
        const unsigned n = in0->getCount(&w);
        IMetadataBuilder* mb = in0->getBuilder(&w);
        for (unsigned i = 0; i < n; ++i) {
            mb->setType(&w, i, SQL_VARYING + 1);
            mb->setLength(&w, i, 80);
            mb->setCharSet(&w, i, 4);   // UTF8
        }
        IMessageMetadata* in = mb->getMetadata(&w);
        mb->release();
        in0->release();
        std::vector<unsigned char> buf(in->getMessageLength(&w));
        std::vector<unsigned> off(n), nul(n);
        for (unsigned i = 0; i < n; ++i) {
            off[i] = in->getOffset(&w, i);
            nul[i] = in->getNullOffset(&w, i);
        }
        const auto poe = [&](unsigned i, const QByteArray& v) {
            const short z = 0;
            const unsigned short len = static_cast<unsigned short>(v.size());
            std::memcpy(buf.data() + nul[i], &z, sizeof z);
            std::memcpy(buf.data() + off[i], &len, sizeof len);
            std::memcpy(buf.data() + off[i] + sizeof len, v.constData(), len);
        };
        QElapsedTimer t;
        t.start();
        for (int i = 1; i <= rows; ++i) {
            const QString nome = pacNome(i);
            poe(0, QByteArray::number(i));
            poe(1, nome.toUtf8());
            poe(2, Fonetiza(nome).toUtf8());
            poe(3, pacNome(i * 31 + 7).toUtf8());
            poe(4, QByteArrayLiteral("1970-01-01"));
            poe(5, "MG" + QByteArray::number(i));
            poe(6, "31 3" + QByteArray::number(1000000 + i % 9000000).right(7));
            poe(7, "M" + QByteArray::number(i * 3));
            poe(8, (i % 2) ? QByteArrayLiteral("F") : QByteArrayLiteral("M"));
            poe(9, (i % 3) ? QByteArrayLiteral("2") : QByteArrayLiteral("1"));
            poe(10, pacCpf(i).toLatin1());
            st->execute(&w, b.tra, in, buf.data(), nullptr, nullptr);
            if (i % 200000 == 0) b.tra->commitRetaining(&w);
        }
        b.tra->commitRetaining(&w);
        segundosCarga = t.elapsed() / 1000.0;
        in->release();
        st->free(&w);
    }
};

PacSetup* pacSetup = nullptr;
// The sample of the names the list's partial search takes its runs and its
// way from, read as the window reads it.
const pacbusca::Amostra* pacAmostra = nullptr;

// The scan the partial search made before its index, run bare.
constexpr int kPacLeitura = 100;

pacbusca::Condicao pacParcial(const char* texto)
{
    return pacbusca::porNome(QLatin1String(texto), true, false, false, QString(), true, pacAmostra);
}

// The list's statement as the window keeps it.
QStringList pacLinhas(const pacbusca::Condicao& c)
{
    return QStringList{c.limite + QLatin1Char(' '),
                       QStringLiteral("P.A_NOME, P.MAE, P.ATIVO, P.CODIGOPAC, P.NASC, P.IDENTIDADE, P.TELEFONE,  P.CELULAR, P.MATRICULA, P.SEXO, "
                                      "P.GAVETA, P.GAVETA1, P.PRONTUARIO, P.CONVENIO, P.CONVENIO|| ' - ' || C.A_NOME AS NOMECONVENIO, ' ' AS TEL"),
                       QStringLiteral("FROM PACIENTE P"), QStringLiteral("INNER JOIN CONVENIO C ON (C.CONVENIO=P.CONVENIO)"), c.condicao,
                       c.ordem};
}

pacbusca::Condicao pacCondicao(int tipo)
{
    switch (tipo) {
    case 0: return pacbusca::porNome(QStringLiteral("MARIA CLARA S"), false, false, false);
    case 1: return pacbusca::porNome(QStringLiteral("MARIA CLARA SILVA"), false, true, false);
    case 2: return pacParcial("CLARA SILVA");
    case 7: return pacParcial("ANA");
    // Two common words no name holds in that order: every name holding the
    // run looked up is read.
    case 8: return pacParcial("SILVA CLARA");
    // A first name and a surname, as most searches are typed: the names
    // holding both start far into the name index (MARIA), or many names hold
    // the first word (ANA, inside ADRIANA, JULIANA, SANTANA ...).
    case 9: return pacParcial("MARIA SILVA");
    case 10: return pacParcial("ANA SILVA");
    // A surname and then a first name that many first names hold, at the
    // start of the name (ANA) and inside it (SANTANA): few names hold them
    // in that order.
    case 11: return pacParcial("SILVA ANA");
    case kPacLeitura: {
        // The partial search as every patient's name read in turn.
        pacbusca::Condicao c = pacParcial("CLARA SILVA");
        c.condicao = QStringLiteral("WHERE (P.A_NOME LIKE :BUSCA ESCAPE '\\')");
        c.limite = QStringLiteral("SELECT FIRST 200");
        c.ordem = QStringLiteral("ORDER BY P.A_NOME");
        c.teto = 0;
        c.parametros = {{QStringLiteral("BUSCA"), c.parametros.value(QStringLiteral("BUSCA"))}};
        return c;
    }
    case 3: return pacbusca::porNome(pacCpf(pacSetup->rows / 2), false, false, false);
    case 4: return pacbusca::porIdentidade(QStringLiteral("MG%1").arg(pacSetup->rows / 3));
    case 5: return pacbusca::porMatricula(QStringLiteral("m%1").arg(pacSetup->rows / 4 * 3));
    default: return pacbusca::porMae(pacNome((pacSetup->rows / 5) * 31 + 7));
    }
}

// The window's way: the db layer's query with the list's lines, opened,
// the rows of its first fetch read as the grid reads them.
void pacJanela(benchmark::State& state, int tipo)
{
    pacbusca::Condicao c = pacCondicao(tipo);
    db::Database banco;
    banco.setDatabaseName(pacSetup->path);
    banco.setUserName(QStringLiteral("SYSDBA"));
    db::Query q(&banco, banco.defaultTransaction());
    q.setSql(pacLinhas(c));
    int linhas = 0;
    for (auto _ : state) {
        // The window makes the statement at each search (the runs and the
        // way weighed over the sample).
        c = pacCondicao(tipo);
        pacbusca::abreLista(&q, c);
        linhas = 0;
        for (int i = 0; i < q.fetchedCount(); ++i) {
            QString nome = q.valueAt(i, 0).toString();
            benchmark::DoNotOptimize(nome);
            ++linhas;
        }
    }
    state.counters["linhas"] = linhas;
    state.counters["tabela"] = pacSetup->rows;
}

// A statement of the list, bare: the text with each :NAME as ?, its values
// in the order of the text, prepared once as the window's statement is.
struct PacNu {
    QList<QByteArray> valores;
    std::unique_ptr<bench::ComandoNu> nu;
    unsigned nomeOff = 0;
    int qtdIndice = -1;   // the column QTDBUSCA, when the statement has it

    PacNu(const pacbusca::Condicao& c, const QString& limite, const QString& ordem)
    {
        pacbusca::Condicao d = c;
        d.limite = limite;
        d.ordem = ordem;
        QString sql = pacLinhas(d).join(QLatin1Char('\n'));
        static const QRegularExpression parametro(QStringLiteral(":([A-Z0-9]+)"));
        for (auto m = parametro.globalMatch(sql); m.hasNext();) valores << c.parametros.value(m.next().captured(1)).toString().toUtf8();
        sql.replace(parametro, QStringLiteral("?"));
        nu = std::make_unique<bench::ComandoNu>(*pacSetup->bare, sql.toUtf8());
        ThrowStatusWrapper& w = pacSetup->bare->w;
        nomeOff = nu->out->getOffset(&w, 0);
        if (limite.contains(QLatin1String("QTDBUSCA"))) qtdIndice = static_cast<int>(nu->out->getCount(&w)) - 1;
    }
    // Reads as many rows as the window's first fetch did; the rows counted
    // by QTDBUSCA, or -1.
    int le(int& linhas)
    {
        ThrowStatusWrapper& w = pacSetup->bare->w;
        for (int i = 0; i < valores.size(); ++i) nu->texto(static_cast<unsigned>(i), valores[i]);
        IResultSet* rs = nu->abre();
        const unsigned char* buf = nu->saida.data();
        int qtd = -1;
        linhas = 0;
        while (linhas < 64 && rs->fetchNext(&w, nu->saida.data()) == IStatus::RESULT_OK) {
            unsigned short n;
            std::memcpy(&n, buf + nomeOff, sizeof n);
            QString nome = QString::fromUtf8(reinterpret_cast<const char*>(buf + nomeOff + sizeof n), n);
            benchmark::DoNotOptimize(nome);
            if (linhas == 0 && qtdIndice >= 0) {
                // COUNT(*) is a BIGINT.
                qint64 v = 0;
                std::memcpy(&v, buf + nu->out->getOffset(&w, static_cast<unsigned>(qtdIndice)), sizeof v);
                qtd = static_cast<int>(v);
            }
            ++linhas;
        }
        rs->close(&w);
        return qtd;
    }
};

// The same statements and values, bare, the second one only when the first
// read more names than its ceiling, as the window does. The statement is
// made at each search here too, so that both sides time the same work
// outside the database layer.
void pacBare(benchmark::State& state, int tipo)
{
    const pacbusca::Condicao c = pacCondicao(tipo);
    PacNu primeiro(c, c.limite, c.ordem);
    std::unique_ptr<PacNu> segundo;
    if (c.teto > 0) segundo = std::make_unique<PacNu>(c, c.limiteSeLotada, c.ordemSeLotada);
    int linhas = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pacCondicao(tipo));
        const int qtd = primeiro.le(linhas);
        if (segundo && qtd > c.teto) segundo->le(linhas);
    }
    state.counters["linhas"] = linhas;
}

// A statement as printed: the 48 places of a run OR'd, and the list of
// their indexes, each shown once as a range.
QString pacResumo(QString sql)
{
    static const QRegularExpression lugares(
        QStringLiteral("SUBSTRING\\(P\\.A_NOME FROM 1 FOR 3\\) = (:[A-Z0-9]+)( OR SUBSTRING\\(P\\.A_NOME FROM \\d+ FOR 3\\) = \\1)+"));
    static const QRegularExpression indices(QStringLiteral("PACIENTE_NOME_G01(, PACIENTE_NOME_G\\d\\d)+"));
    sql.replace(lugares, QStringLiteral("SUBSTRING(P.A_NOME FROM 1 FOR 3) = \\1 OR ... OR SUBSTRING(P.A_NOME FROM 48 FOR 3) = \\1"));
    sql.replace(indices, QStringLiteral("PACIENTE_NOME_G01 .. PACIENTE_NOME_G48 (each word's)"));
    return sql;
}

// The patients' rows read and the pages fetched by one attachment so far
// (the engine's MON$ tables, a snapshot per transaction).
std::pair<qint64, qint64> pacLidas(db::Database& banco)
{
    db::Transaction tr(&banco);
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral(
        "SELECT (SELECT COALESCE(SUM(R.MON$RECORD_IDX_READS + R.MON$RECORD_SEQ_READS), 0) FROM MON$TABLE_STATS T "
        "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID WHERE T.MON$STAT_ID = A.MON$STAT_ID AND "
        "T.MON$TABLE_NAME = 'PACIENTE'), I.MON$PAGE_FETCHES FROM MON$ATTACHMENTS A JOIN MON$IO_STATS I ON I.MON$STAT_ID = A.MON$STAT_ID "
        "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    q.open();
    const std::pair<qint64, qint64> r{q.field(0)->asLargeInt(), q.field(1)->asLargeInt()};
    q.close();
    tr.commit();
    return r;
}

// What the window's first screen of a search reads: the patients' rows and
// the pages, the statements prepared beforehand (the second of two runs).
void pacImprimeLidas(int tipo)
{
    const pacbusca::Condicao c = pacCondicao(tipo);
    db::Database banco;
    banco.setDatabaseName(pacSetup->path);
    banco.setUserName(QStringLiteral("SYSDBA"));
    db::Query q(&banco, banco.defaultTransaction());
    q.setSql(pacLinhas(c));
    std::pair<qint64, qint64> antes, depois;
    for (int vez = 0; vez < 2; ++vez) {
        antes = pacLidas(banco);
        pacbusca::abreLista(&q, c);
        depois = pacLidas(banco);
    }
    std::fprintf(stderr, "    first screen: %lld rows of PACIENTE read, %lld pages fetched\n",
                 static_cast<long long>(depois.first - antes.first), static_cast<long long>(depois.second - antes.second));
}

// The statements a search runs, with their values, printed beside its ratio.
void pacImprimeComando(const pacbusca::Condicao& c)
{
    std::fprintf(stderr, "    %s\n", qPrintable(pacResumo(pacLinhas(c).join(QLatin1Char(' ')).simplified())));
    if (c.teto > 0) {
        pacbusca::Condicao d = c;
        d.limite = c.limiteSeLotada;
        d.ordem = c.ordemSeLotada;
        std::fprintf(stderr, "    then, past %d names: %s\n", c.teto, qPrintable(pacResumo(pacLinhas(d).join(QLatin1Char(' ')).simplified())));
    }
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        std::fprintf(stderr, "    :%s = '%s'\n", qPrintable(it.key()), qPrintable(it.value().toString()));
}

const char* const kPacTipos[] = {"Prefixo", "Fonetica", "Parcial", "CPF", "Identidade", "Matricula", "Mae", "ParcialUmaPalavra",
                                 "ParcialNenhum", "ParcialNomeSobrenome", "ParcialPalavraComum", "ParcialInvertido"};
constexpr int kPacNTipos = sizeof kPacTipos / sizeof *kPacTipos;
// The phonetic and partial searches are timed in milliseconds, the rest in
// microseconds.
bool pacEmMilissegundos(int tipo) { return tipo == 1 || tipo == 2 || tipo >= 7; }

}  // namespace

int main(int argc, char** argv)
{
    return bench::principal(argc, argv, true, [&](bench::MedianReporter& reporter) {
        PacSetup s;
        pacSetup = &s;
        std::fprintf(stderr, "Carga de %d pacientes: %.1f s (%.0f linhas/s)\n", s.rows, s.segundosCarga, s.rows / s.segundosCarga);
        std::fprintf(stderr, "Índice fonético dos %d pacientes: %.1f s\n", s.rows, s.segundosFonetico);
        std::fprintf(stderr, "Índice dos trechos dos nomes dos %d pacientes: %.1f s\n", s.rows, s.segundosTrechos);
        pacbusca::Amostra amostra;
        {
            db::Database banco;
            banco.setDatabaseName(s.path);
            banco.setUserName(QStringLiteral("SYSDBA"));
            banco.ensureConnected();
            QElapsedTimer t;
            t.start();
            amostra = pacbusca::leAmostra(&banco);
            std::fprintf(stderr, "Amostra de %lld nomes (%.0f pacientes estimados): %.1f ms\n", static_cast<long long>(amostra.nomes.size()),
                         amostra.total, t.nsecsElapsed() / 1e6);
        }
        pacAmostra = &amostra;
        for (int t = 0; t < kPacNTipos; ++t) {
            if (pacSoParcial() && t != 2 && t < 7) continue;
            const auto unidade = pacEmMilissegundos(t) ? benchmark::kMillisecond : benchmark::kMicrosecond;
            benchmark::RegisterBenchmark((std::string("BM_Janela_") + kPacTipos[t]).c_str(), [t](benchmark::State& st) { pacJanela(st, t); })
                ->Unit(unidade);
            benchmark::RegisterBenchmark((std::string("BM_Bare_") + kPacTipos[t]).c_str(), [t](benchmark::State& st) { pacBare(st, t); })
                ->Unit(unidade);
        }
        benchmark::RegisterBenchmark("BM_Bare_ParcialLeitura", [](benchmark::State& st) { pacBare(st, kPacLeitura); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (int t = 0; t < kPacNTipos; ++t) {
            const char* tipo = kPacTipos[t];
            const double j = reporter.median(std::string("BM_Janela_") + tipo);
            const double b = reporter.median(std::string("BM_Bare_") + tipo);
            if (j <= 0 || b <= 0) continue;
            std::fprintf(stderr, "Janela/Bare %s ratio: %.2fx (target <= 1.50x); janela %.2f %s\n", tipo, j / b, j,
                         pacEmMilissegundos(t) ? "ms" : "us");
            pacImprimeComando(pacCondicao(t));
            if (t == 2 || t >= 7) pacImprimeLidas(t);
        }
        std::fprintf(stderr, "ParcialLeitura (bare):\n");
        pacImprimeComando(pacCondicao(kPacLeitura));
        const double parcial = reporter.median("BM_Janela_Parcial");
        const double leitura = reporter.median("BM_Bare_ParcialLeitura");
        if (parcial > 0 && leitura > 0)
            std::fprintf(stderr, "Busca parcial, primeira tela: %.2f ms (goal < 50 ms); a leitura de todos, bare: %.2f ms\n", parcial, leitura);
        // The same words the other way round, which no name holds.
        if (const double nenhum = reporter.median("BM_Janela_ParcialNenhum"); nenhum > 0)
            std::fprintf(stderr, "Busca parcial fora de ordem, primeira tela: %.2f ms (goal < 50 ms)\n", nenhum);
        pacSetup = nullptr;
        pacAmostra = nullptr;
    });
}
