#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

#include "data/AtualizaBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

QVariant atualizaValor(db::Database& banco, const QString& sql)
{
    db::Transaction tr(&banco);
    db::Query q(&banco, &tr);
    q.setSql(sql);
    q.open();
    const QVariant v = q.field(0)->value();
    q.close();
    tr.commit();
    return v;
}

// The upgrade runs as the program starts, on an attachment of its own.
void atualizaReabre(std::unique_ptr<db::Database>& banco)
{
    const QString arquivo = banco->databaseName();
    banco->disconnect();
    banco = std::make_unique<db::Database>();
    banco->setDatabaseName(arquivo);
    banco->setUserName(QStringLiteral("SYSDBA"));
}

TEST(AtualizaBanco, TheParameterIsTheFirstArgumentInAnyCase)
{
    EXPECT_TRUE(core::ParametroAtualizacao({"tavrolin", "update"}));
    EXPECT_TRUE(core::ParametroAtualizacao({"tavrolin", "UPDATE", "outro"}));
    EXPECT_FALSE(core::ParametroAtualizacao({"tavrolin"}));
    EXPECT_FALSE(core::ParametroAtualizacao({"tavrolin", "outro", "UPDATE"}));
    EXPECT_EQ(core::ComandosAtualizacaoCompleta().size(), 498);
    EXPECT_EQ(core::ComandosAtualizacaoSessao().size(), 282);
    // The haemodialysis table comes after its generator and before its trigger.
    const QStringList& c = core::ComandosAtualizacaoCompleta();
    const auto pos = [&c](const char* inicio) {
        for (qsizetype i = 0; i < c.size(); ++i)
            if (c.at(i).startsWith(QLatin1String(inicio))) return i;
        return qsizetype(-1);
    };
    EXPECT_LT(pos("CREATE GENERATOR GEN_HEMODIALISECONV"), pos("CREATE TABLE HEMODIALISECONV"));
    EXPECT_LT(pos("CREATE TABLE HEMODIALISECONV"), pos("CREATE TRIGGER INS_HEMODIALISECONV"));
    // And so does the physiotherapy buttons' table.
    EXPECT_LT(pos("CREATE GENERATOR GEN_FISIOTERAPIACONV"), pos("CREATE TABLE FISIOTERAPIACONV"));
    EXPECT_LT(pos("CREATE TABLE FISIOTERAPIACONV"), pos("CREATE TRIGGER INS_FISIOTERAPIACONV"));
}

// The demo database twice through the whole upgrade: the first run creates
// what is missing, the second changes nothing and fails on nothing new.
TEST(AtualizaBanco, RunsTwiceOnTheDemoDatabaseWithoutHarm)
{
    std::unique_ptr<db::Database> banco = tav::test::freshDatabase();
    ASSERT_TRUE(core::PodeAlterarEsquema(*banco));
    // A database of before the pharmacy's dose marks and the request's opinion.
    for (const char* c : {"ALTER TABLE NOTAMED2 DROP HD23", "ALTER TABLE PRODNPADRAO DROP PARECER"}) {
        banco->executeImmediate(QString::fromLatin1(c));
        banco->defaultTransaction()->commit();
    }
    const core::ResultadoAtualizacao primeira = core::AtualizaBanco(*banco, true);
    EXPECT_TRUE(primeira.executada);
    EXPECT_TRUE(primeira.falhas.isEmpty()) << s(primeira.falhas.join('\n'));
    // What the database lacks is added: the columns dropped above.
    EXPECT_GE(primeira.aplicados, 2) << s(primeira.ausentes.join('\n'));
    EXPECT_GT(primeira.existentes, 10);

    banco->executeImmediate(
        "INSERT INTO HEMODIALISECONV (CONVENIO, CODIGOAMB, USER1, DATAUSER1, IP1, VERSAO1) VALUES (1, '30909023', 1, "
        "CURRENT_TIMESTAMP, '10.0.0.1', 'v1')");
    banco->defaultTransaction()->commit();
    const core::ResultadoAtualizacao segunda = core::AtualizaBanco(*banco, true);
    EXPECT_EQ(segunda.aplicados, 0);
    EXPECT_TRUE(segunda.falhas.isEmpty()) << s(segunda.falhas.join('\n'));
    EXPECT_EQ(segunda.ausentes, primeira.ausentes);
    // The schema's scripts brought the two columns back before the list ran.
    EXPECT_EQ(segunda.existentes, primeira.existentes);
    EXPECT_EQ(atualizaValor(*banco, "SELECT ID || ':' || CODIGOAMB FROM HEMODIALISECONV").toString(), QStringLiteral("1:30909023"));

    // Without the parameter only the session's tail runs. On a database
    // that has it all, what each statement would make is looked up at once:
    // not each of them tried in a transaction of its own, at every login.
    const qint64 antes = atualizaValor(*banco, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE").toLongLong();
    const core::ResultadoAtualizacao sessao = core::AtualizaBanco(*banco, false);
    const qint64 transacoes = atualizaValor(*banco, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE").toLongLong() - antes - 1;
    EXPECT_EQ(sessao.aplicados + sessao.existentes + sessao.ausentes.size() + sessao.falhas.size(), core::ComandosAtualizacaoSessao().size());
    EXPECT_EQ(sessao.aplicados, 0);
    EXPECT_TRUE(core::MensagemFalhasAtualizacao(sessao, false).isEmpty());
    EXPECT_LT(transacoes, 20) << "of " << core::ComandosAtualizacaoSessao().size() << " statements";
}

// A database whose procedure statistic held the procedure's name in 70
// characters gets it at the name's width (a longer name stopped the
// statistic); run again, the upgrade changes nothing.
TEST(AtualizaBanco, TheProcedureStatisticTakesTheWholeProcedureName)
{
    std::unique_ptr<db::Database> banco = tav::test::freshDatabase();
    const auto largura = [&banco] {
        return atualizaValor(*banco, "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON "
                                     "F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = 'RELESTCIRPROC' "
                                     "AND P.RDB$PARAMETER_NAME = 'PROCEDIMENTO'")
            .toInt();
    };
    ASSERT_EQ(largura(), 200);
    // The procedure as the schema's script writes it, with the name as
    // narrow as the databases made before held it.
    QFile script(QStringLiteral(TAV_SOURCE_DIR "/schema/main/9999995_estatistica_cirurgia.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(script.readAll());
    const qsizetype de = texto.indexOf(QStringLiteral("CREATE PROCEDURE RELESTCIRPROC "));
    ASSERT_GE(de, 0);
    const qsizetype ate = texto.indexOf(QStringLiteral("END^"), de);
    ASSERT_GT(ate, de);
    QString antiga = texto.mid(de, ate + 3 - de);
    antiga.replace(QStringLiteral("CREATE PROCEDURE"), QStringLiteral("CREATE OR ALTER PROCEDURE"))
        .replace(QStringLiteral("PROCEDIMENTO VARCHAR(200)"), QStringLiteral("PROCEDIMENTO VARCHAR(70)"));
    banco->executeImmediate(antiga);
    banco->defaultTransaction()->commit();
    ASSERT_EQ(largura(), 70);

    const core::ResultadoAtualizacao primeira = core::AtualizaBanco(*banco, true);
    EXPECT_TRUE(primeira.falhas.isEmpty()) << s(primeira.falhas.join('\n'));
    EXPECT_EQ(largura(), 200);
    const core::ResultadoAtualizacao segunda = core::AtualizaBanco(*banco, true);
    EXPECT_EQ(segunda.aplicados, 0);
}

// A financial database made before its entries and the instalments' new
// columns gets them from the upgrade; run again, the upgrade changes nothing.
TEST(AtualizaBanco, FinancialDatabaseGetsItsEntriesAndTheInstalmentsColumns)
{
    auto banco = std::make_unique<db::Database>();
    banco->setDatabaseName(tav::test::freshDatabaseFile(QStringLiteral("financial")));
    banco->setUserName(QStringLiteral("SYSDBA"));
    for (const char* sql : {"DROP TRIGGER MOVCUSTOS_BI", "DROP TABLE MOVCUSTOS", "DROP GENERATOR GEN_MOVCUSTO", "DROP TRIGGER MOVIMEN_BI",
                            "DROP TABLE MOVIMEN", "DROP GENERATOR GEN_MOVIMEN", "DROP TABLE CONTAS", "DROP TABLE CUSTOS", "DROP TABLE DEPARTAMENTO",
                            "ALTER TABLE CPR2 DROP CONTABAIXA, DROP DATABAIXA, DROP VALORBAIXA, DROP MARCADO, DROP LANCAMENTO, DROP IMPOSTO, "
                            "DROP BOLETO, DROP CODIGOBARRA, DROP BORDERO"}) {
        banco->executeImmediate(QString::fromLatin1(sql));
        banco->defaultTransaction()->commit();
    }
    atualizaReabre(banco);
    // The nine tables, generators, indexes and triggers dropped, and the nine columns.
    const QStringList comandos = core::ComandosAtualizacaoFinanceiro(*banco);
    EXPECT_EQ(comandos.size(), 20) << s(comandos.join('\n'));
    const core::ResultadoAtualizacao primeira = core::AtualizaOutroBanco(*banco, comandos);
    EXPECT_TRUE(primeira.executada);
    EXPECT_TRUE(primeira.falhas.isEmpty()) << s(primeira.falhas.join('\n'));
    EXPECT_EQ(primeira.aplicados, 20);
    atualizaReabre(banco);
    EXPECT_TRUE(core::ComandosAtualizacaoFinanceiro(*banco).isEmpty()) << s(core::ComandosAtualizacaoFinanceiro(*banco).join('\n'));
    banco->executeImmediate("INSERT INTO MOVIMEN (CONTA, DATA1, TIPO, VALOR) VALUES (1, CURRENT_DATE, 'C', 10)");
    banco->executeImmediate("INSERT INTO MOVCUSTOS (NUMERO, CUSTOS, DEPTO, VALOR) VALUES (1, 1, 1, 10)");
    banco->executeImmediate("INSERT INTO CPR2 (NUMERO, NUMEROCPR, PARCELA, VENCIMENTO, PREVISAO, BOLETO) VALUES (1, 1, 10, CURRENT_DATE, CURRENT_DATE, '123')");
    banco->defaultTransaction()->commit();
    EXPECT_EQ(atualizaValor(*banco, "SELECT NUMERO FROM MOVIMEN").toInt(), 1);
    EXPECT_EQ(atualizaValor(*banco, "SELECT SEQUENCIA FROM MOVCUSTOS").toInt(), 1);
    EXPECT_EQ(atualizaValor(*banco, "SELECT BOLETO FROM CPR2").toString(), QStringLiteral("123"));
}

// The schema of a database as one sorted list: each column with its type,
// length, scale and sub-type, the generators, indexes, triggers and
// procedures with their parameters.
QStringList atualizaEsquemaDe(db::Database& banco)
{
    QStringList r;
    db::Transaction tr(&banco);
    for (const char* sql :
         {"SELECT 'C ' || TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE || '/' || "
          "COALESCE(F.RDB$FIELD_LENGTH, 0) || '/' || COALESCE(F.RDB$FIELD_SCALE, 0) || '/' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) "
          "FROM RDB$RELATION_FIELDS RF INNER JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE) "
          "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0",
          "SELECT 'G ' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
          "SELECT 'I ' || TRIM(RDB$INDEX_NAME) || ' ' || COALESCE(RDB$UNIQUE_FLAG, 0) FROM RDB$INDICES "
          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_NAME NOT STARTING WITH 'RDB$'",
          "SELECT 'T ' || TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
          "SELECT 'P ' || TRIM(RDB$PROCEDURE_NAME) || '.' || TRIM(RDB$PARAMETER_NAME) || ' ' || RDB$PARAMETER_TYPE "
          "FROM RDB$PROCEDURE_PARAMETERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"}) {
        db::Query q(&banco, &tr);
        q.setSql(QLatin1String(sql));
        for (q.open(); !q.eof(); q.next()) r << q.field(0)->asString();
    }
    tr.commit();
    r.sort();
    return r;
}

// A stock database made by the program's first release (before the
// orders, issues and returns, the order's dose hour PV1.PEDIDO, the
// columns later releases wrote into the tables' own statements and the
// purchase suggestion): the upgrade brings it to what a new stock database
// is, the stock lines already there get their keys, and run again it has
// nothing to do.
TEST(AtualizaBanco, AStockDatabaseOfTheFirstReleaseBecomesWhatANewOneIs)
{
    QFile f(QStringLiteral(TAV_SOURCE_DIR "/data/tests/estoque_primeira_versao.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::unique_ptr<db::Database> banco = tav::test::scratchDatabase(QString::fromUtf8(f.readAll()));
    for (const char* sql : {"INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (1, 1, 5)", "INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (2, 1, 7)"})
        banco->executeImmediate(QString::fromLatin1(sql));
    banco->defaultTransaction()->commit();
    atualizaReabre(banco);

    const QStringList comandos = core::ComandosAtualizacaoEstoque(*banco);
    // A column a later release wrote into the suppliers' own statement.
    EXPECT_TRUE(comandos.contains(QStringLiteral("ALTER TABLE CADASTRO ADD FANTASIA VARCHAR(40)"))) << s(comandos.join('\n'));
    const core::ResultadoAtualizacao primeira = core::AtualizaOutroBanco(*banco, comandos);
    EXPECT_TRUE(primeira.falhas.isEmpty()) << s(primeira.falhas.join('\n'));
    EXPECT_EQ(primeira.aplicados, comandos.size());
    atualizaReabre(banco);

    auto novo = std::make_unique<db::Database>();
    novo->setDatabaseName(tav::test::freshDatabaseFile(QStringLiteral("stock")));
    novo->setUserName(QStringLiteral("SYSDBA"));
    const QStringList esperado = atualizaEsquemaDe(*novo);
    const QStringList obtido = atualizaEsquemaDe(*banco);
    QStringList faltam, sobram;
    for (const QString& e : esperado)
        if (!obtido.contains(e)) faltam << e;
    for (const QString& e : obtido)
        if (!esperado.contains(e)) sobram << e;
    EXPECT_TRUE(faltam.isEmpty()) << s(faltam.join('\n'));
    EXPECT_TRUE(sobram.isEmpty()) << s(sobram.join('\n'));
    EXPECT_GT(esperado.size(), 300);

    // The stock lines there before got distinct keys; a new one takes the next.
    EXPECT_EQ(atualizaValor(*banco, "SELECT COUNT(DISTINCT INDICE) FROM PRODSTOK WHERE INDICE IS NOT NULL").toInt(), 2);
    banco->executeImmediate("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (3, 1, 1)");
    banco->executeImmediate("INSERT INTO PV1 (NUMERO, CODIGOINT, PEDIDO) VALUES (1, 71, 10)");
    banco->defaultTransaction()->commit();
    EXPECT_EQ(atualizaValor(*banco, "SELECT INDICE FROM PRODSTOK WHERE PRODUTO = 3").toInt(), 3);
    EXPECT_EQ(atualizaValor(*banco, "SELECT PEDIDO FROM PV1 WHERE NUMERO = 1").toInt(), 10);

    EXPECT_TRUE(core::ComandosAtualizacaoEstoque(*banco).isEmpty()) << s(core::ComandosAtualizacaoEstoque(*banco).join('\n'));
    EXPECT_TRUE(core::ComandosAtualizacaoEstoque(*novo).isEmpty()) << s(core::ComandosAtualizacaoEstoque(*novo).join('\n'));
}

// The patient searches' indexes on a database made before them (the
// partial search's, kept then in a table of its own, and a few of its
// indexes left by an upgrade stopped half-way) and on one whose earlier
// upgrade stopped before the phonetic index was built (rows of one patient
// missing): the upgrade builds both from the patients there, takes the old
// table away, and the indexes follow the patients after.
TEST(AtualizaBanco, BuildsTheSearchIndexesOfAnOlderDatabase)
{
    std::unique_ptr<db::Database> banco = tav::test::freshDatabase();
    const auto executa = [&banco](const char* sql) {
        banco->executeImmediate(QString::fromUtf8(sql));
        banco->defaultTransaction()->commit();
    };
    // The partial search as an earlier program kept it (a table of runs
    // filled by a trigger through a procedure), with a few of today's
    // indexes left by an upgrade stopped half-way; they go before any
    // statement uses them.
    for (int k = 6; k <= 48; ++k) executa(QStringLiteral("DROP INDEX PACIENTE_NOME_G%1").arg(k, 2, 10, QLatin1Char('0')).toUtf8().constData());
    executa("CREATE TABLE PACIENTE_NOME_TRIGRAMA (CODIGOPAC INTEGER NOT NULL, TRIGRAMA VARCHAR(3) NOT NULL, NOME VARCHAR(50) NOT NULL)");
    executa("CREATE PROCEDURE PACIENTE_NOME_TRIGRAMA_POE (CODIGOPAC INTEGER, NOME VARCHAR(50)) AS BEGIN "
            "INSERT INTO PACIENTE_NOME_TRIGRAMA VALUES (:CODIGOPAC, SUBSTRING(:NOME FROM 1 FOR 3), :NOME); END");
    executa("CREATE TRIGGER PACIENTE_NOME_TRIGRAMA_AIUD FOR PACIENTE ACTIVE AFTER INSERT POSITION 11 AS BEGIN "
            "EXECUTE PROCEDURE PACIENTE_NOME_TRIGRAMA_POE NEW.CODIGOPAC, NEW.A_NOME; END");
    executa("DROP INDEX PACIENTE_FONETICO_TRECHO");
    executa("DELETE FROM PACIENTE");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NOMEFONETICO) VALUES (1, 'ANA CLARA', 'anaklara')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NOMEFONETICO) VALUES (2, 'JOSE', 'jose')");
    executa("DELETE FROM PACIENTE_FONETICO WHERE CODIGOPAC = 2");
    atualizaReabre(banco);
    // The patients whose name holds `run` at `place`, through that place's index.
    const auto noLugar = [&banco](const char* run, int lugar) {
        return atualizaValor(*banco, QStringLiteral("SELECT LIST(CODIGOPAC, ' ') FROM (SELECT P.CODIGOPAC FROM PACIENTE P WHERE "
                                                    "SUBSTRING(P.A_NOME FROM %1 FOR 3) = '%2' PLAN (P INDEX (PACIENTE_NOME_G%3)) "
                                                    "ORDER BY 1)")
                                         .arg(lugar)
                                         .arg(QLatin1String(run))
                                         .arg(lugar, 2, 10, QLatin1Char('0')))
            .toString();
    };
    const auto indices = [&banco] {
        return atualizaValor(*banco, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN "
                                                    "('PACIENTE_FONETICO_TRECHO', 'PACIENTE_NOME_G48')"))
            .toInt();
    };
    const auto antigos = [&banco] {
        return atualizaValor(*banco, "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PACIENTE_NOME_TRIGRAMA') + "
                                     "(SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PACIENTE_NOME_TRIGRAMA_POE') + "
                                     "(SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'PACIENTE_NOME_TRIGRAMA_AIUD') "
                                     "FROM RDB$DATABASE")
            .toInt();
    };
    const auto lugares = [&banco] {
        return atualizaValor(*banco, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'PACIENTE' AND "
                                     "RDB$INDEX_NAME STARTING WITH 'PACIENTE_NOME_G'")
            .toInt();
    };
    ASSERT_EQ(indices(), 0);
    ASSERT_EQ(antigos(), 3);
    ASSERT_EQ(lugares(), 5);

    const core::ResultadoAtualizacao r = core::AtualizaBanco(*banco, true);
    EXPECT_TRUE(r.falhas.isEmpty()) << s(r.falhas.join('\n'));
    EXPECT_EQ(indices(), 2);
    EXPECT_EQ(antigos(), 0);
    EXPECT_EQ(lugares(), 48);
    // "ANA CLARA": CLA at the fifth place, LAR at the sixth; "JOSE": OSE at the second.
    EXPECT_EQ(s(noLugar("CLA", 5)), "1");
    EXPECT_EQ(s(noLugar("LAR", 6)), "1");
    EXPECT_EQ(s(noLugar("OSE", 2)), "2");
    // One row per place of the key: "anaklara" 8, "jose" 4.
    EXPECT_EQ(atualizaValor(*banco, "SELECT COUNT(*) FROM PACIENTE_FONETICO WHERE CODIGOPAC = 1").toInt(), 8);
    EXPECT_EQ(atualizaValor(*banco, "SELECT TRECHO FROM PACIENTE_FONETICO WHERE CODIGOPAC = 1 AND POSICAO = 4").toString(),
              QStringLiteral("klara"));
    EXPECT_EQ(atualizaValor(*banco, "SELECT COUNT(*) FROM PACIENTE_FONETICO WHERE CODIGOPAC = 2").toInt(), 4);

    executa("UPDATE PACIENTE SET A_NOME = 'ANA SOUZA', NOMEFONETICO = 'anasousa' WHERE CODIGOPAC = 2");
    EXPECT_EQ(s(noLugar("SOU", 5)), "2");
    EXPECT_EQ(s(noLugar("OSE", 2)), "");
    EXPECT_EQ(atualizaValor(*banco, "SELECT COUNT(*) FROM PACIENTE_FONETICO WHERE CODIGOPAC = 2").toInt(), 8);

    // Complete indexes are left as they are.
    const core::ResultadoAtualizacao outra = core::AtualizaBanco(*banco, true);
    EXPECT_EQ(outra.aplicados, 0);
    EXPECT_TRUE(outra.falhas.isEmpty()) << s(outra.falhas.join('\n'));
    EXPECT_EQ(lugares(), 48);
    EXPECT_EQ(s(noLugar("CLA", 5)), "1");
}

// A database whose bed occupation took a stay without a bed period in from
// the start of its admission day (listed at 09:00 though admitted at 14:00):
// the upgrade brings the procedures of the schema's script, once.
TEST(AtualizaBanco, BedOccupationOfAnOlderDatabaseCountsFromTheAdmissionHour)
{
    std::unique_ptr<db::Database> banco = tav::test::freshDatabase();
    const auto executa = [&banco](const QString& sql) {
        banco->executeImmediate(sql);
        banco->defaultTransaction()->commit();
    };
    // The procedure as it was: the admission's day only.
    executa(QStringLiteral(
        "CREATE OR ALTER PROCEDURE OCUPLEITO4 (DATA DATE, SOOCUPADOS CHAR(1), HORA VARCHAR(8) = '23:59:59') "
        "RETURNS (CODLEITO INTEGER, CODIGOCPS INTEGER) AS DECLARE VARIABLE MOMENTO TIMESTAMP; BEGIN "
        "MOMENTO = DATA + CAST(COALESCE(NULLIF(TRIM(HORA), ''), '23:59:59') AS TIME); "
        "FOR SELECT L.LEITO, (SELECT FIRST 1 C.CODIGOCPS FROM CPS1 C WHERE C.A_LEITO = L.LEITO AND C.A_DATAFAT < :DATA + 1 "
        "AND (C.DATASAIDA IS NULL OR MOMENTO_ALTA(C.DATASAIDA, C.HORASAIDA) > :MOMENTO) ORDER BY C.CODIGOCPS DESC) FROM LEITOS L "
        "INTO :CODLEITO, :CODIGOCPS DO IF (CODIGOCPS IS NOT NULL OR SOOCUPADOS IS DISTINCT FROM 'S') THEN SUSPEND; END"));
    executa(QStringLiteral("CREATE OR ALTER PROCEDURE OCUPLEITO2025 (DIA DATE, SOOCUPADOS CHAR(1), HORA VARCHAR(8)) "
                           "RETURNS (CODLEITO INTEGER, LEITO VARCHAR(40), A_ALA INTEGER, CODIGOCPS INTEGER, CODIGOPAC INTEGER, "
                           "CORONAVIRUS CHAR(1), CODCONVENIO INTEGER, DATA TIMESTAMP, CODMEDICO INTEGER, A_TIPO VARCHAR(2), "
                           "GRUPOSUS VARCHAR(2), PRINCIPAL VARCHAR(8), A_CID VARCHAR(4), PRORROGA SMALLINT, DIASSOL SMALLINT, "
                           "MATRICULA VARCHAR(30), TIPOATEND1 CHAR(1)) AS BEGIN END"));
    executa(QStringLiteral("REVOKE EXECUTE ON FUNCTION MOMENTO_ENTRADA FROM ROLE RELATORIO_LEITURA"));
    executa(QStringLiteral("DROP FUNCTION MOMENTO_ENTRADA"));
    executa(QStringLiteral("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO) VALUES (901, 'LEITO 901', 'S')"));
    executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, A_DATAFAT, A_HORA, A_LEITO) VALUES (9001, '2026-05-04 00:00', '2026-05-04 14:00', 901)"));
    const auto ocupa = [&banco](const char* hora) {
        return atualizaValor(*banco, QStringLiteral("SELECT COUNT(*) FROM OCUPLEITO4('2026-05-04', 'S', '%1') WHERE CODIGOCPS = 9001")
                                         .arg(QLatin1String(hora)))
            .toInt();
    };
    ASSERT_EQ(ocupa("09:00"), 1);   // the fault the upgrade mends

    atualizaReabre(banco);
    const core::ResultadoAtualizacao r = core::AtualizaBanco(*banco, false);
    EXPECT_TRUE(r.falhas.isEmpty()) << s(r.falhas.join('\n'));
    EXPECT_EQ(ocupa("09:00"), 0);
    EXPECT_EQ(ocupa("13:59"), 0);
    EXPECT_EQ(ocupa("14:00"), 1);
    EXPECT_EQ(ocupa("23:00"), 1);
    EXPECT_EQ(atualizaValor(*banco, "SELECT COUNT(*) FROM OCUPLEITO2025('2026-05-04', 'N', '15:00') WHERE CODIGOCPS = 9001").toInt(), 1);
    EXPECT_EQ(atualizaValor(*banco, "SELECT COUNT(*) FROM OCUPLEITO2025('2026-05-04', 'N', '10:00') WHERE CODIGOCPS = 9001").toInt(), 0);
    // Once there, nothing of it runs again.
    const core::ResultadoAtualizacao outra = core::AtualizaBanco(*banco, false);
    EXPECT_EQ(outra.aplicados, 0);
    EXPECT_TRUE(outra.falhas.isEmpty()) << s(outra.falhas.join('\n'));
}

TEST(AtualizaBanco, EarliestSummaryHeaderOfAnOlderDatabaseGivesTheObstetricAndDeathFields)
{
    std::unique_ptr<db::Database> banco = tav::test::freshDatabase();
    const auto executa = [&banco](const QString& sql) {
        banco->executeImmediate(sql);
        banco->defaultTransaction()->commit();
    };
    // The header procedure as it was: no obstetric, death or further CID fields.
    executa(QStringLiteral("CREATE OR ALTER PROCEDURE TISS_INTERNACAO (CONSULTA VARCHAR(2000), EMPRESA VARCHAR(20), FLAG CHAR(1), "
                           "FILTRO VARCHAR(2000)) RETURNS (REGANS_01 VARCHAR(6), CIDPRIN_37 VARCHAR(10)) AS BEGIN SUSPEND; END"));
    executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, A_DATAFAT, TIPOINTERNAOBSTR, CIDOBITO) VALUES (9001, '2026-05-04', '8', 'R99')"));
    executa(QStringLiteral("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, A_DATA, FATURANO) VALUES (9001, 9001, 1, '2026-05-04', 0)"));
    const QString parametro =
        QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = 'TISS_INTERNACAO' AND RDB$PARAMETER_NAME = "
                       "'EMGESTACAO_30A'");
    ASSERT_EQ(atualizaValor(*banco, parametro).toInt(), 0);

    atualizaReabre(banco);
    const core::ResultadoAtualizacao r = core::AtualizaBanco(*banco, false);
    EXPECT_TRUE(r.falhas.isEmpty()) << s(r.falhas.join('\n'));
    EXPECT_EQ(atualizaValor(*banco, parametro).toInt(), 1);
    const QString guia = QStringLiteral("FROM TISS_INTERNACAO('Where codigocps = 9001 and tratamento in (1,0)', '1', 'S', 'where cps.valor > 0')");
    EXPECT_EQ(s(atualizaValor(*banco, QStringLiteral("SELECT CESARIO_30H ") + guia).toString()), "X");
    EXPECT_TRUE(atualizaValor(*banco, QStringLiteral("SELECT NORMAL_30I ") + guia).isNull());
    EXPECT_EQ(s(atualizaValor(*banco, QStringLiteral("SELECT CIDOBITO_43 ") + guia).toString()), "R99");
    // Once there, nothing of it runs again.
    const core::ResultadoAtualizacao outra = core::AtualizaBanco(*banco, false);
    EXPECT_EQ(outra.aplicados, 0);
    EXPECT_TRUE(outra.falhas.isEmpty()) << s(outra.falhas.join('\n'));
}

TEST(AtualizaBanco, OtherFailuresAreToldInOneMessage)
{
    core::ResultadoAtualizacao r;
    r.falhas << "66. ALTER TABLE SOLICITAGUIA2 ADD OPMEAUT CHAR(1): lock conflict on no wait transaction";
    r.ausentes << "ALTER TABLE NOTAMED2 ADD HD0 SMALLINT" << "ALTER TABLE NOTAMED2 ADD HD1 SMALLINT"
               << "CREATE TRIGGER INS_PROTOCOLOITEM_PEDIDO FOR PROTOCOLOITEM_PEDIDO BEFORE INSERT AS BEGIN END";
    const QString sem = core::MensagemFalhasAtualizacao(r, false);
    EXPECT_EQ(s(sem), "A atualização do banco de dados não conseguiu executar 1 comando(s):\r"
                      "66. ALTER TABLE SOLICITAGUIA2 ADD OPMEAUT CHAR(1): lock conflict on no wait transaction");
    const QString com = core::MensagemFalhasAtualizacao(r, true);
    EXPECT_TRUE(com.startsWith(sem)) << s(com);
    EXPECT_TRUE(com.endsWith("3 comando(s) não se aplicam porque este banco não tem as tabelas:\rNOTAMED2, PROTOCOLOITEM_PEDIDO"))
        << s(com);
    r.falhas.clear();
    EXPECT_TRUE(core::MensagemFalhasAtualizacao(r, false).isEmpty());
}

// A user who is neither the administrator, the owner nor in the admin role
// gets no upgrade at all.
TEST(AtualizaBanco, OnlyAUserWhoMayChangeTheSchemaRunsIt)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    db::Database banco;
    banco.setDatabaseName(arquivo);
    banco.setUserName(QStringLiteral("OPERADOR"));
    ASSERT_FALSE(core::PodeAlterarEsquema(banco));
    const core::ResultadoAtualizacao r = core::AtualizaBanco(banco, true);
    EXPECT_FALSE(r.executada);
    EXPECT_EQ(r.aplicados + r.existentes + r.falhas.size() + r.ausentes.size(), 0);
}

// The professionals' fee objects on a database made before them, and on one
// whose earlier upgrade stopped half-way (the units and the yearly record
// there, the procedures not): the upgrade brings the columns, the units, the
// yearly record with its key from the generator and its one row per
// professional and month, and the procedures, which give an item's share
// by the professional's fee rule; run again it changes nothing.
TEST(AtualizaBanco, FeeProceduresAndYearlyRecordOfAnOlderDatabase)
{
    for (const bool metade : {false, true}) {
        SCOPED_TRACE(metade ? "half-way" : "before them");
        std::unique_ptr<db::Database> banco = tav::test::freshDatabase();
        const auto executa = [&banco](const QString& sql) {
            banco->executeImmediate(sql);
            banco->defaultTransaction()->commit();
        };
        for (const char* sql : {"DROP PROCEDURE HONORARIO", "DROP PROCEDURE TVK_INTER3FILME", "DROP PROCEDURE TVK_CPS2FILME",
                                "DROP PROCEDURE HONMEDICO", "DROP PROCEDURE CPS"})
            executa(QLatin1String(sql));
        if (!metade)
            for (const char* sql : {"DROP TRIGGER HONORARIOANO_BI", "DROP TABLE HONORARIOANO", "DROP GENERATOR GEN_HONORARIO", "DROP TABLE UNIDADE",
                                    "ALTER TABLE CPS2 DROP GLOSADATA", "ALTER TABLE FECHAMENTO DROP OBSERVACAO",
                                    "ALTER TABLE FECHAMENTO DROP DATARECEBIMENTO"})
                executa(QLatin1String(sql));
        const auto procedimentos = [&banco] {
            return atualizaValor(*banco, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN ('CPS', 'HONMEDICO', 'HONORARIO', "
                                         "'TVK_CPS2FILME', 'TVK_INTER3FILME')")
                .toInt();
        };
        ASSERT_EQ(procedimentos(), 0);

        atualizaReabre(banco);
        const core::ResultadoAtualizacao r = core::AtualizaBanco(*banco, false);
        EXPECT_TRUE(r.falhas.isEmpty()) << s(r.falhas.join('\n'));
        EXPECT_EQ(procedimentos(), 5);

        // An item of 200,00 of professional 15, whose rule pays 70 %.
        executa(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (15, 'CARLA MENDES')"));
        executa(QStringLiteral("INSERT INTO DEFPROF (A_MEDICOS, PERCENTUAL) VALUES (15, 70)"));
        executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_HORA) VALUES "
                               "(9101, 1, 1, 1, '2024-05-10 00:00', '2024-05-10 09:00')"));
        executa(QStringLiteral("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, GLOSA, GLOSADATA, COBRAR) VALUES "
                               "(9101, '10101012', 15, 1, 200, 50, '2024-06-01', 'S')"));
        EXPECT_EQ(atualizaValor(*banco, "SELECT TIPO || ':' || CAST(PROCMED AS NUMERIC(15,2)) || ':' || CAST(GLOSAMED AS NUMERIC(15,2)) "
                                        "FROM HONORARIO('(''WHERE CODIGOCPS = 9101'') CPS', 0)")
                      .toString(),
                  QStringLiteral("1 - Honor. Cobrado pela Instituição:140.00:35.00"));
        // The yearly record: the key from the generator, one row per professional and month.
        executa(QStringLiteral("INSERT INTO HONORARIOANO (PROFISSIONAL, ANO, MES, VALOR) VALUES (15, 2024, 5, 741.54)"));
        EXPECT_GT(atualizaValor(*banco, "SELECT INDICE FROM HONORARIOANO").toInt(), 0);
        EXPECT_THROW(executa(QStringLiteral("INSERT INTO HONORARIOANO (PROFISSIONAL, ANO, MES, VALOR) VALUES (15, 2024, 5, 1)")), db::Error);
        executa(QStringLiteral("INSERT INTO UNIDADE (CODIGO, NOME) VALUES (1, 'MATRIZ')"));

        const core::ResultadoAtualizacao outra = core::AtualizaBanco(*banco, false);
        EXPECT_EQ(outra.aplicados, 0);
        EXPECT_TRUE(outra.falhas.isEmpty()) << s(outra.falhas.join('\n'));
    }
}

// The fees recorded outside the accounts on a database whose fee objects
// came before them: the upgrade brings their table with its key and the
// procedures that list them with their own type and share; run again it
// changes nothing.
TEST(AtualizaBanco, FeesRecordedOutsideTheAccountsOnAnOlderDatabase)
{
    std::unique_ptr<db::Database> banco = tav::test::freshDatabase();
    const auto executa = [&banco](const QString& sql) {
        banco->executeImmediate(sql);
        banco->defaultTransaction()->commit();
    };
    for (const char* sql : {"DROP PROCEDURE HONORARIO", "DROP PROCEDURE CPS", "DROP TRIGGER HONORARIOLANCAMENTO_BI",
                            "DROP TABLE HONORARIOLANCAMENTO", "DROP GENERATOR GEN_HONORARIOLANCAMENTO"})
        executa(QLatin1String(sql));
    atualizaReabre(banco);
    const core::ResultadoAtualizacao r = core::AtualizaBanco(*banco, false);
    EXPECT_TRUE(r.falhas.isEmpty()) << s(r.falhas.join('\n'));

    executa(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (15, 'CARLA MENDES')"));
    executa(QStringLiteral("INSERT INTO DEFPROF (A_MEDICOS, PERCENTUAL) VALUES (15, 70)"));
    executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_HORA) VALUES "
                           "(9101, 1, 1, 2, '2024-05-10 00:00', '2024-05-10 09:00')"));
    executa(QStringLiteral("INSERT INTO HONORARIOLANCAMENTO (TIPO, CODIGOCPS, A_MEDICOS, DATA, VALOR, PARTICIPACAO) VALUES "
                           "('6', 9101, 15, '2024-05-10 09:00', 350, 300)"));
    EXPECT_GT(atualizaValor(*banco, "SELECT INDICE FROM HONORARIOLANCAMENTO").toInt(), 0);
    // The share is the one recorded, not the fee rule's 70 %.
    EXPECT_EQ(atualizaValor(*banco, "SELECT TIPO || ':' || CAST(VALOR AS NUMERIC(15,2)) || ':' || CAST(PROCMED AS NUMERIC(15,2)) "
                                    "FROM HONORARIO('(''WHERE CODIGOCPS = 9101'') CPS', 0)")
                  .toString(),
              QStringLiteral("6 - Honor. Plantão:350.00:300.00"));

    const core::ResultadoAtualizacao outra = core::AtualizaBanco(*banco, false);
    EXPECT_EQ(outra.aplicados, 0);
    EXPECT_TRUE(outra.falhas.isEmpty()) << s(outra.falhas.join('\n'));
}

}  // namespace

namespace {

// The procedures (with their parameters and text), triggers (with their
// table, kind, state and text) and indexes (with their table, columns or
// expression and uniqueness) of a database, as one sorted list.
QStringList atualizaRotinasDe(db::Database& banco)
{
    QStringList r;
    db::Transaction tr(&banco);
    for (const char* sql :
         {"SELECT 'P ' || TRIM(RDB$PROCEDURE_NAME) || ' ' || REPLACE(REPLACE(REPLACE(TRIM(RDB$PROCEDURE_SOURCE), ASCII_CHAR(13), ' '), "
          "ASCII_CHAR(10), ' '), ASCII_CHAR(9), ' ') FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
          "SELECT 'A ' || TRIM(RDB$PROCEDURE_NAME) || '.' || TRIM(RDB$PARAMETER_NAME) || ' ' || RDB$PARAMETER_TYPE || ' ' || "
          "RDB$PARAMETER_NUMBER FROM RDB$PROCEDURE_PARAMETERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
          "SELECT 'F ' || TRIM(RDB$FUNCTION_NAME) || ' ' || REPLACE(REPLACE(REPLACE(TRIM(RDB$FUNCTION_SOURCE), ASCII_CHAR(13), ' '), "
          "ASCII_CHAR(10), ' '), ASCII_CHAR(9), ' ') FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
          "SELECT 'T ' || TRIM(RDB$TRIGGER_NAME) || ' ' || COALESCE(TRIM(RDB$RELATION_NAME), '') || ' ' || RDB$TRIGGER_TYPE || ' ' || "
          "COALESCE(RDB$TRIGGER_INACTIVE, 0) || ' ' || REPLACE(REPLACE(REPLACE(TRIM(RDB$TRIGGER_SOURCE), ASCII_CHAR(13), ' '), "
          "ASCII_CHAR(10), ' '), ASCII_CHAR(9), ' ') FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
          "SELECT 'I ' || TRIM(I.RDB$INDEX_NAME) || ' ' || TRIM(I.RDB$RELATION_NAME) || ' ' || COALESCE(I.RDB$UNIQUE_FLAG, 0) || ' ' || "
          "COALESCE(I.RDB$INDEX_TYPE, 0) || ' ' || COALESCE((SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM RDB$INDEX_SEGMENTS S "
          "WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME), '') || ' ' || COALESCE(TRIM(I.RDB$EXPRESSION_SOURCE), '') "
          "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$'"}) {
        db::Query q(&banco, &tr);
        q.setSql(QLatin1String(sql));
        for (q.open(); !q.eof(); q.next()) r << q.field(0)->asString().simplified();
    }
    tr.commit();
    r.sort();
    return r;
}

void atualizaComparaRotinas(db::Database& obtido, db::Database& novo, const QStringList& chavesMudadas = {})
{
    // A table whose primary key a later release set on other columns keeps
    // its key: the upgrade does not rekey the rows there.
    const auto semChaves = [&chavesMudadas](QStringList l) {
        l.removeIf([&chavesMudadas](const QString& e) {
            for (const QString& c : chavesMudadas)
                if (e.startsWith(QStringLiteral("I ") + c + QLatin1Char(' '))) return true;
            return false;
        });
        return l;
    };
    const QStringList esperado = semChaves(atualizaRotinasDe(novo));
    const QStringList tem = semChaves(atualizaRotinasDe(obtido));
    QStringList faltam, sobram;
    for (const QString& e : esperado)
        if (!tem.contains(e)) faltam << e.left(160);
    for (const QString& e : tem)
        if (!esperado.contains(e)) sobram << e.left(160);
    EXPECT_TRUE(faltam.isEmpty()) << faltam.size() << " faltam:\n" << s(faltam.mid(0, 40).join('\n'));
    EXPECT_TRUE(sobram.isEmpty()) << sobram.size() << " sobram:\n" << s(sobram.mid(0, 40).join('\n'));
}

std::unique_ptr<db::Database> atualizaNovoDe(const QString& pasta)
{
    const QString arquivo = tav::test::tempDir() + QStringLiteral("/novo_") + pasta + QStringLiteral(".fdb");
    // The build's template of those scripts, copied: not made again.
    if (!QFile::exists(arquivo)) QFile::copy(tav::test::bareTemplateDatabase(pasta), arquivo);
    auto banco = std::make_unique<db::Database>();
    banco->setDatabaseName(arquivo);
    banco->setUserName(QStringLiteral("SYSDBA"));
    return banco;
}

}  // namespace

// A main database made by the program's first release, with two patients
// booked by two stations into one slot before the book held one: the
// upgrade brings every procedure, trigger and index of today's scripts, the
// ones the first release had changed to today's text; the slot's unique
// index waits, the two bookings told once in words, and is made by the
// first upgrade after one of them is moved. Run again it has nothing to do.
TEST(AtualizaBanco, AMainDatabaseOfTheFirstReleaseGetsTodaysProceduresTriggersAndIndexes)
{
    QFile f(QStringLiteral(TAV_SOURCE_DIR "/data/tests/principal_primeira_versao.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::unique_ptr<db::Database> banco = tav::test::scratchDatabase(QString::fromUtf8(f.readAll()));
    for (const char* sql : {"INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE) VALUES (41, 7, '2026-12-10', '08:00', 'ANA')",
                            "INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE) VALUES (42, 7, '2026-12-10', '08:00', 'BIA')",
                            "INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE) VALUES (43, 7, '2026-12-10', '08:20', 'CAIO')",
                            // An emptied slot holds nobody.
                            "INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE) VALUES (44, 7, '2026-12-10', '08:20', '')"})
        banco->executeImmediate(QString::fromLatin1(sql));
    banco->defaultTransaction()->commit();
    atualizaReabre(banco);

    const core::ResultadoAtualizacao primeira = core::AtualizaBanco(*banco, false);
    EXPECT_TRUE(primeira.falhas.isEmpty()) << s(primeira.falhas.join('\n'));
    EXPECT_EQ(s(primeira.repetidas.join('\n')), "MARCACAO (índice único MARCACAO_HORARIO_MARCADO):\n   NUMERO 41 e 42 repetem 7|2026-12-10|08:00:00.0000");
    const QString mensagem = core::MensagemFalhasAtualizacao(primeira, true);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("NUMERO 41 e 42"))) << s(mensagem);
    // At a login without UPDATE the waiting index is not told again.
    EXPECT_TRUE(core::MensagemFalhasAtualizacao(primeira, false).isEmpty()) << s(core::MensagemFalhasAtualizacao(primeira, false));
    EXPECT_EQ(atualizaValor(*banco, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'MARCACAO_HORARIO_MARCADO'").toInt(), 0);
    atualizaReabre(banco);
    const core::ResultadoAtualizacao outra = core::AtualizaBanco(*banco, false);
    EXPECT_EQ(outra.repetidas, primeira.repetidas);
    EXPECT_TRUE(outra.falhas.isEmpty()) << s(outra.falhas.join('\n'));

    // The administrator moves the second booking; the next login makes the index.
    banco->executeImmediate("UPDATE MARCACAO SET HORA = '08:40' WHERE NUMERO = 42");
    banco->defaultTransaction()->commit();
    atualizaReabre(banco);
    const core::ResultadoAtualizacao separadas = core::AtualizaBanco(*banco, false);
    EXPECT_TRUE(separadas.repetidas.isEmpty()) << s(separadas.repetidas.join('\n'));
    EXPECT_TRUE(separadas.falhas.isEmpty()) << s(separadas.falhas.join('\n'));
    atualizaReabre(banco);

    std::unique_ptr<db::Database> novo = atualizaNovoDe(QStringLiteral("main"));
    atualizaComparaRotinas(*banco, *novo, {QStringLiteral("PK_BRASINDICE1")});
    // The slot is held now.
    EXPECT_THROW(banco->executeImmediate("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE) VALUES (45, 7, '2026-12-10', "
                                         "'08:40', 'DORA')"),
                 db::Error);
    banco->defaultTransaction()->rollback();
    atualizaReabre(banco);
    const core::ResultadoAtualizacao depois = core::AtualizaBanco(*banco, false);
    EXPECT_TRUE(depois.falhas.isEmpty()) << s(depois.falhas.join('\n'));
    EXPECT_TRUE(depois.repetidas.isEmpty());
    EXPECT_EQ(depois.aplicados, 0);
}

// A main database of the first release holds the visits' times of day
// only: the upgrade brings their instants, each time on its slot's day. From
// then on each instant and its time of day say the same, whichever of the
// two a program writes. Run again it changes nothing.
TEST(AtualizaBanco, TheVisitTimesOfAFirstReleaseDatabaseBecomeInstantsOnTheirSlotsDay)
{
    QFile f(QStringLiteral(TAV_SOURCE_DIR "/data/tests/principal_primeira_versao.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::unique_ptr<db::Database> banco = tav::test::scratchDatabase(QString::fromUtf8(f.readAll()));
    for (const char* sql : {"INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE, HORA3, HORA1, HORAFATURA) "
                            "VALUES (51, 7, '2026-12-10', '23:40', 'ANA', '23:31', '23:50', '23:36')",
                            "INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE) VALUES (52, 7, '2026-12-10', '08:00', 'BIA')",
                            "INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE, HORA3) VALUES (53, 7, '2026-12-11', '08:20', 'CAIO', '07:10')"})
        banco->executeImmediate(QString::fromLatin1(sql));
    banco->defaultTransaction()->commit();
    atualizaReabre(banco);

    const core::ResultadoAtualizacao r = core::AtualizaBanco(*banco, false);
    EXPECT_TRUE(r.falhas.isEmpty()) << s(r.falhas.join('\n'));
    atualizaReabre(banco);
    const auto instantes = [&](int numero) {
        return s(atualizaValor(*banco, QStringLiteral("SELECT COALESCE(CAST(CHEGOUEM AS VARCHAR(24)), '-') || ' ' || "
                                                      "COALESCE(CAST(ENTROUEM AS VARCHAR(24)), '-') || ' ' || "
                                                      "COALESCE(CAST(FATURADOEM AS VARCHAR(24)), '-') FROM MARCACAO WHERE NUMERO = %1")
                                              .arg(numero))
                     .toString());
    };
    EXPECT_EQ(instantes(51), "2026-12-10 23:31:00.0000 2026-12-10 23:50:00.0000 2026-12-10 23:36:00.0000");
    EXPECT_EQ(instantes(52), "- - -");
    EXPECT_EQ(instantes(53), "2026-12-11 07:10:00.0000 - -");
    // The filling changed no appointment: the change stamp the upgrade also
    // brings (it tells the day's calls of a professional) marks none of them
    // as changed today.
    EXPECT_TRUE(atualizaValor(*banco, "SELECT DATASINC FROM MARCACAO WHERE NUMERO = 51").isNull());

    // An instant written gives its time of day; a time written alone (by a
    // program that knows only the time) its instant on the slot's day; an
    // instant cleared clears its time.
    banco->executeImmediate("UPDATE MARCACAO SET ENTROUEM = '2026-12-11 00:15' WHERE NUMERO = 52");
    banco->executeImmediate("UPDATE MARCACAO SET HORA3 = '08:05' WHERE NUMERO = 52");
    banco->executeImmediate("UPDATE MARCACAO SET CHEGOUEM = NULL WHERE NUMERO = 53");
    banco->executeImmediate("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, PACIENTE, FATURADOEM) "
                            "VALUES (54, 7, '2026-12-10', '23:45', 'DORA', '2026-12-11 00:20')");
    banco->defaultTransaction()->commit();
    EXPECT_EQ(instantes(52), "2026-12-10 08:05:00.0000 2026-12-11 00:15:00.0000 -");
    EXPECT_EQ(s(atualizaValor(*banco, "SELECT HORA1 || ' ' || HORA3 FROM MARCACAO WHERE NUMERO = 52").toString()), "00:15:00.0000 08:05:00.0000");
    EXPECT_TRUE(atualizaValor(*banco, "SELECT HORA3 FROM MARCACAO WHERE NUMERO = 53").isNull());
    EXPECT_EQ(s(atualizaValor(*banco, "SELECT HORAFATURA || '' FROM MARCACAO WHERE NUMERO = 54").toString()), "00:20:00.0000");

    atualizaReabre(banco);
    const core::ResultadoAtualizacao outra = core::AtualizaBanco(*banco, false);
    EXPECT_TRUE(outra.falhas.isEmpty()) << s(outra.falhas.join('\n'));
    EXPECT_EQ(instantes(51), "2026-12-10 23:31:00.0000 2026-12-10 23:50:00.0000 2026-12-10 23:36:00.0000");
    EXPECT_EQ(instantes(52), "2026-12-10 08:05:00.0000 2026-12-11 00:15:00.0000 -");
}

// A financial database made before the receipt postings' unique origin,
// holding two postings of one document and origin: the index waits, the
// two told in words; a cancelled one no longer counts, and the index comes.
// Procedures, triggers and indexes end as a new financial database's.
TEST(AtualizaBanco, AFinancialDatabaseWithTwoPostingsOfOneOriginGetsTheUniqueOriginOnceTheyAreParted)
{
    auto banco = std::make_unique<db::Database>();
    banco->setDatabaseName(tav::test::freshDatabaseFile(QStringLiteral("financial")));
    banco->setUserName(QStringLiteral("SYSDBA"));
    banco->executeImmediate("DROP INDEX CPR_LANCAMENTO_ORIGEM");
    banco->defaultTransaction()->commit();
    for (const char* sql : {"INSERT INTO CPR (CODIGO, TIPO, DOCUMENTO, ORIGEM, VENCIMENTO, VALOR) VALUES (501, 'R', 'REC-9', 'RECIBO:77', '2026-12-01', 50)",
                            "INSERT INTO CPR (CODIGO, TIPO, DOCUMENTO, ORIGEM, VENCIMENTO, VALOR) VALUES (502, 'R', 'REC-9', 'RECIBO:77', '2026-12-01', 50)"})
        banco->executeImmediate(QString::fromLatin1(sql));
    banco->defaultTransaction()->commit();
    atualizaReabre(banco);
    const core::ResultadoAtualizacao primeira = core::AtualizaOutroBanco(*banco, core::ComandosAtualizacaoFinanceiro(*banco));
    EXPECT_TRUE(primeira.falhas.isEmpty()) << s(primeira.falhas.join('\n'));
    EXPECT_EQ(s(primeira.repetidas.join('\n')), "CPR (índice único CPR_LANCAMENTO_ORIGEM):\n   CODIGO 501 e 502 repetem R|=REC-9|RECIBO:77");
    banco->executeImmediate("UPDATE CPR SET SITUACAO = 'C' WHERE CODIGO = 502");
    banco->defaultTransaction()->commit();
    atualizaReabre(banco);
    const core::ResultadoAtualizacao segunda = core::AtualizaOutroBanco(*banco, core::ComandosAtualizacaoFinanceiro(*banco));
    EXPECT_TRUE(segunda.repetidas.isEmpty()) << s(segunda.repetidas.join('\n'));
    EXPECT_EQ(segunda.aplicados, 1);
    atualizaReabre(banco);
    std::unique_ptr<db::Database> novo = atualizaNovoDe(QStringLiteral("financial"));
    atualizaComparaRotinas(*banco, *novo);
    EXPECT_TRUE(core::ComandosAtualizacaoFinanceiro(*banco).isEmpty()) << s(core::ComandosAtualizacaoFinanceiro(*banco).join('\n'));
}

// The databases scripts make (the first release's above) are made once for
// every test program of the build, named by the script's text: a script
// that differs in anything gets a database of its own, and every request
// gets a fresh copy of it.
TEST(ModelosDeRascunho, EachScriptGetsTheDatabaseItMakesAndEachRequestAFreshCopy)
{
    const struct {
        const char* script;
        const char* tabela;
        int tipo;   // RDB$FIELD_TYPE of its column: 8 INTEGER, 16 BIGINT
    } casos[] = {
        {"CREATE TABLE RASCUNHO_A (N INTEGER);", "RASCUNHO_A", 8},
        {"CREATE TABLE RASCUNHO_B (N INTEGER);", "RASCUNHO_B", 8},
        {"CREATE TABLE RASCUNHO_A (N BIGINT);", "RASCUNHO_A", 16},
    };
    for (int vez = 0; vez < 2; ++vez)
        for (const auto& c : casos) {
            SCOPED_TRACE(c.script);
            std::unique_ptr<db::Database> banco = tav::test::scratchDatabase(QString::fromLatin1(c.script));
            EXPECT_EQ(s(atualizaValor(*banco, "SELECT LIST(TRIM(RDB$RELATION_NAME)) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                            .toString()),
                      c.tabela);
            EXPECT_EQ(atualizaValor(*banco, QStringLiteral("SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                                                           "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = '%1'")
                                               .arg(QLatin1String(c.tabela)))
                          .toInt(),
                      c.tipo);
            // What the request before wrote is not there.
            EXPECT_EQ(atualizaValor(*banco, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.tabela))).toInt(), 0);
            banco->executeImmediate(QStringLiteral("INSERT INTO %1 (N) VALUES (1)").arg(QLatin1String(c.tabela)));
            banco->defaultTransaction()->commit();
        }
}
