/*
 * Brings an existing Firebird database up to the schema the program needs, at login or in a fuller
 * run asked for on the command line. AtualizaBancoDaSessao is the entry: it upgrades the main
 * database through AtualizaBanco, then the stock and financial ones through AtualizaOutroBanco,
 * and shows a single warning. Statements come from compiled-in scripts and from the two lists
 * here, and those run here each have a transaction of their own, because later ones build on
 * objects already committed. A ResultadoAtualizacao passed by reference gathers counts and texts
 * on the way, and MensagemFalhasAtualizacao turns it into the message.
 */
#include "data/AtualizaBanco.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include "data/AtualizaEsquema.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ui/Messages.h"

// The scripts compiled in (data/EsquemaBuscaPaciente.cpp.in).
const char* esquemaBuscaFonetica();
// Reached through the function pointers of kAtualizaIndicesBusca, and its text is read as UTF-8
// before it is split. The declarations stand outside namespace core: moved inside, they would name
// other functions and the link would fail.
const char* esquemaBuscaParcial();
// The main, stock and financial databases' scripts compiled in (data/Esquema.cpp.in).
const char* esquemaPrincipal();
// Its text goes through ComandosAtualizacaoEstoque, which AtualizaBancoDaSessao calls only where
// the installation has a stock database.
const char* esquemaEstoque();
// Its text goes through ComandosAtualizacaoFinanceiro, under the same condition for the financial
// database.
const char* esquemaFinanceiro();

namespace core {

namespace {

// Tells a statement that failed because this database has no such table from one that truly
// failed. AtualizaBanco asks it only after AtualizacaoJaExiste has said no, and then files the
// statement under ausentes instead of falhas. The difference reaches the user: failures are told
// in every run, absent tables only when MensagemFalhasAtualizacao is called with comAusentes.
bool atualizaTabelaAusente(const db::Error& e)
{
    // One matching code is enough. A code taken out of this line would move its statements to the
    // numbered failures, and the warning would then come back at each login for as long as the
    // table is absent.
    return e.hasCode(336068849) || e.hasCode(335544580) || e.hasCode(336397206);
}

// The scripts of the patient searches' indexes (data/EsquemaBuscaPaciente.cpp.in).
struct AtualizaIndiceBusca {
    // What an earlier form or an unfinished run left: taken away first.
    const char* tabela;
    // Dropped after the trigger and before the table. The names in this structure are both
    // compared with the system tables and pasted unquoted into DROP statements, so they must be in
    // capitals, the form in which Firebird stores unquoted names.
    const char* procedimento;
    // The first object dropped, so that nothing fires on a patient's row while the rest is being
    // taken apart, and nothing of it still depends on the procedure or the table.
    const char* gatilho;
    // Null skips the catalogue query and no DROP INDEX is built. Otherwise each index of PACIENTE
    // whose name begins with this text is dropped before the script runs, so no unrelated index of
    // that table may be given a name with the same beginning.
    const char* prefixoIndices;   // indexes of PACIENTE named so (or null)
    // Statements run in order and stop at the first failure, so finding this index proves that
    // what comes before it in the script was committed. If a script gains an object after it, this
    // field must name the new last index; otherwise databases that have the old one would pass for
    // complete and never receive the addition.
    const char* ultimoIndice;     // the script's last object: the index is complete
    const char* (*script)();
};

// AtualizaBanco walks this table only in the full run, one row per search, in this order. The rows
// are independent: atualizaEmOrdem stops inside the row that failed, records it, and the next row
// is still tried. In the second row the last index, PACIENTE_NOME_G48, itself begins with the
// prefix PACIENTE_NOME_G, but it is never among the dropped ones, since its presence ends the work
// before the drops are collected.
const AtualizaIndiceBusca kAtualizaIndicesBusca[] = {
    {"PACIENTE_FONETICO", "PACIENTE_FONETICO_POE", "PACIENTE_FONETICO_AIUD", nullptr, "PACIENTE_FONETICO_TRECHO",
     esquemaBuscaFonetica},
    // The partial search's table of runs, kept by a trigger, gave way to the
    // indexes of the places of the runs in the patient's own row.
    {"PACIENTE_NOME_TRIGRAMA", "PACIENTE_NOME_TRIGRAMA_POE", "PACIENTE_NOME_TRIGRAMA_AIUD", "PACIENTE_NOME_G",
     "PACIENTE_NOME_G48", esquemaBuscaParcial},
};

// Answers whether a system table has a row with the given name. The statement must have one
// parameter called NOME and return a number in its first column, as the SELECT COUNT(*) texts of
// atualizaIndiceBusca do. Database errors are not caught here and go up to the caller.
bool atualizaTemObjeto(db::Database& banco, const char* sql, const char* nome)
{
    // A transaction just for this question, finished before the function returns, so that the
    // catalogue reading is not left open while the DROP and CREATE statements run.
    db::Transaction tr(&banco);
    db::Query q(&banco, &tr);
    // The texts given here are plain ASCII literals, which is what QLatin1String needs; a
    // statement with accented letters in a UTF-8 source would arrive altered.
    q.setSql(QLatin1String(sql));
    // The system tables keep names in fixed-length columns padded with blanks. SQL comparison with
    // = ignores trailing blanks, so the bare name is enough and no TRIM is needed in the
    // statement.
    q.setParam(QStringLiteral("NOME"), QLatin1String(nome));
    q.open();
    // COUNT(*) returns one row even when nothing matches, so the field can be read without testing
    // for the end of the result: no such object gives 0 and false, one gives 1 and true.
    const bool tem = q.field(0)->asInteger() > 0;
    q.close();
    // Nothing was written; the commit only ends the reading. It comes after the query is closed,
    // as a result set should not outlive its transaction.
    tr.commit();
    return tem;
}

// Runs statements in order, each in a transaction of its own, and stops at
// the first that fails (the ones after it stand on it), naming it.
void atualizaEmOrdem(db::Database& banco, const QStringList& comandos, ResultadoAtualizacao& r)
{
    // An empty list does nothing and leaves the result as it was. The counters are added to, not
    // reset, since the same result gathers what the other steps of AtualizaBanco did.
    for (const QString& comando : comandos) {
        // Declared inside the loop, so each statement gets a new one. In Firebird the effect of a
        // schema statement is ready for others to build on once it is committed: a table must be
        // committed before the statement that fills it, and the filling before an index that
        // follows.
        db::Transaction tr(&banco);
        try {
            banco.executeImmediate(comando, &tr);
            tr.commit();
            // Counted only after the commit, so a statement whose commit fails is reported as a
            // failure and not also as applied. Statements that drop leftovers count as well: three
            // drops and a script of ten statements, all successful, add 13.
            ++r.aplicados;
        } catch (const db::Error& e) {
            // The error may come from the statement or from the commit, and the transaction may
            // already be over by then, so it is asked before the rollback.
            if (tr.inTransaction()) tr.rollback();
            // Scripts spread a statement over several lines; simplified() turns each run of blanks
            // and line breaks into one space, so that the head fits on one line of the message.
            const QString inicio = comando.simplified();
            // At most 60 characters of the statement are shown: one of 60 stays whole, one of 75
            // becomes its first 57 plus three dots. Both texts go to a single arg() call, which
            // fills the two places in one pass; with two calls, a "%2" inside the statement's own
            // text would be taken for a place to fill.
            r.falhas << QStringLiteral("%1: %2").arg(inicio.size() > 60 ? inicio.left(57) + QStringLiteral("...") : inicio,
                                                     MotivoAtualizacao(e));
            // The failure is reported once. Going on would only add errors caused by this one, and
            // could create the last index over an incomplete base, which would make the next run
            // believe the work was complete.
            return;
        }
    }
}

// The index of a patient search on a database made before it, or whose
// earlier upgrade stopped half-way: what is there of it is taken away
// (it only repeats the patients' names), then the script runs statement by
// statement, the filling of the patients already there included, each in a
// transaction of its own. A database whose index is complete is left alone,
// so the upgrade run again changes nothing.
void atualizaIndiceBusca(db::Database& banco, const AtualizaIndiceBusca& indice, ResultadoAtualizacao& r)
{
    // The only test for completeness, and it comes before anything is dropped. A run that was cut
    // short never created this index, so the next full run passes this line, collects the
    // leftovers and starts the whole script again. An index already complete leaves the counters
    // of the result untouched, existentes included.
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME", indice.ultimoIndice)) return;
    // Drops and script go into one list, run by a single call at the end. Nothing is changed in
    // the database while the catalogue is still being questioned, and a drop that fails keeps the
    // script from running over what is left.
    QStringList comandos;
    // The drops go from the user to the used: trigger, then procedure, then table. Firebird
    // refuses to drop an object while another one still depends on it, so the opposite order could
    // fail on the first statement. Each is asked for first, because an interrupted run may have
    // left any part of them, and a DROP of something absent would be an error that stops the list.
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NOME", indice.gatilho))
        comandos << QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(indice.gatilho));
    // Procedures have a system table of their own, with its own name column; hence a different
    // query for each kind of object and not one query for all of them.
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NOME", indice.procedimento))
        comandos << QStringLiteral("DROP PROCEDURE %1").arg(QLatin1String(indice.procedimento));
    // Dropping a table takes its own indexes with it, so only indexes on PACIENTE, a table that
    // stays, need a DROP INDEX each.
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME", indice.tabela))
        comandos << QStringLiteral("DROP TABLE %1").arg(QLatin1String(indice.tabela));
    // The indexes on PACIENTE are not known here by name, only by how the name begins, so the
    // catalogue is asked which exist. This also covers a run that stopped half-way with only some
    // of them created.
    if (indice.prefixoIndices) {
        // Lives only inside this block: it is committed before atualizaEmOrdem starts, so the
        // reading of RDB$INDICES is over when the indexes it lists are dropped.
        db::Transaction tr(&banco);
        db::Query q(&banco, &tr);
        // The condition on RDB$RELATION_NAME keeps indexes of other tables out even if their names
        // begin the same way. TRIM takes away the padding of the catalogue's fixed-length names,
        // which would otherwise end up in the DROP INDEX text; ORDER BY makes the sequence of the
        // drops the same in each run.
        q.setSql(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'PACIENTE' AND "
                                "RDB$INDEX_NAME STARTING WITH :PREFIXO ORDER BY 1"));
        // STARTING WITH compares the text literally, so the underscores of the prefix are ordinary
        // characters; with LIKE each of them would match any character and could catch other
        // indexes.
        q.setParam(QStringLiteral("PREFIXO"), QLatin1String(indice.prefixoIndices));
        // With no index left the loop body never runs and the list keeps only the drops collected
        // above. Names read from the catalogue are joined unquoted, which suits names made of
        // capitals, digits and underscores.
        for (q.open(); !q.eof(); q.next()) comandos << QStringLiteral("DROP INDEX ") + q.field(0)->asString();
        q.close();
        tr.commit();
    }
    // The script comes after all the drops, so it always meets a database without the objects
    // collected above and can use plain CREATE statements. It is split first because each entry of
    // the list is executed alone; the semicolons inside a trigger or procedure body belong to one
    // statement.
    comandos << db::Script::split(QString::fromUtf8(indice.script()));
    // The rest of the script stands on what failed.
    atualizaEmOrdem(banco, comandos, r);
}

}  // namespace

// The statements of the full run only; AtualizaBanco puts them before those of
// ComandosAtualizacaoSessao. Each entry is one statement with no terminator, since it goes to
// executeImmediate as it stands. The order inside the list matters: a generator and a table come
// before the trigger that uses them, and a table before its index. A column added to a table after
// the first form of its CREATE goes in an ALTER TABLE of its own further down, as TIPOATEND1 of
// AIH_EDITAVEL, because databases that already have the table skip the CREATE.
const QStringList& ComandosAtualizacaoCompleta()
{
    // Built at the first call and kept for the life of the program, so AtualizaBanco can also call
    // this function just for the size when it numbers a failure. Two kinds of numbering trigger
    // are in use: those that test for NULL keep a number sent by the program, while
    // INS_PROTOCOLOITEM_PEDIDO, INS_HEMODIALISECONV and INS_FISIOTERAPIACONV replace whatever was
    // sent with the generator's next one. Code that inserts into those three tables cannot choose
    // the key.
    static const QStringList lista{
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD0 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD1 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD2 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD3 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD4 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD5 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD6 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD7 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD8 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD9 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD10 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD11 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD12 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD13 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD14 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD15 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD16 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD17 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD18 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD19 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD20 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD21 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD22 SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HD23 SMALLINT"),
        QStringLiteral("ALTER TABLE PRESCRICAOENF1 ADD OBSERVACAO VARCHAR(60)"),
        QStringLiteral("CREATE TABLE PROTOCOLOITEM_PEDIDO (INDICE INTEGER NOT NULL PRIMARY KEY, FRASESPRESCRICAOENF INTEGER NOT NULL, PRODUTO INTEGER NOT NULL, QUANTIDADE INTEGER NOT NULL, USER1 INTEGER NOT NULL, DATA1 TIMESTAMP NOT NULL, IP VARCHAR(16), VERSAO VARCHAR(20), USER2 INTEGER, DATA2 TIMESTAMP, IP1 VARCHAR(16), VERSAO1 VARCHAR(20))"),
        QStringLiteral("CREATE GENERATOR GEN_PROTOCOLOITEM_PEDIDO"),
        QStringLiteral("CREATE TRIGGER INS_PROTOCOLOITEM_PEDIDO FOR PROTOCOLOITEM_PEDIDO BEFORE INSERT AS BEGIN     NEW.INDICE = GEN_ID(GEN_PROTOCOLOITEM_PEDIDO,1); END "),
        QStringLiteral("ALTER TABLE NOTAMED ADD DATAHORATRAVA TIMESTAMP"),
        QStringLiteral("ALTER TABLE SOLICITAGUIA ADD TIPOURGENCIA CHAR(1)"),
        QStringLiteral("ALTER TABLE PELEGRUPO ADD CLOROREXIDINA CHAR(1)"),
        QStringLiteral("ALTER TABLE CPS1 ADD SUICIDIO VARCHAR(1)"),
        QStringLiteral("ALTER TABLE EXAMES2 ADD MNM VARCHAR(10)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD MNM VARCHAR(10)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD COMPACIENTE CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD NAOPADRAO CHAR(1)"),
        QStringLiteral("ALTER TABLE LEITOS ADD CODESP VARCHAR(4)"),
        QStringLiteral("ALTER TABLE CTRL_DISPOSITIVOS ADD FIMUSO TIMESTAMP"),
        QStringLiteral("ALTER TABLE AVALIACAOENF ADD VOMITO CHAR(1)"),
        QStringLiteral("ALTER TABLE AVALIACAOENF ADD ESCAVADO CHAR(1)"),
        QStringLiteral("ALTER TABLE LAUDOPADRX ADD PADRAO CHAR(1)"),
        QStringLiteral("ALTER TABLE CPS1 ADD AUTISMO CHAR(1)"),
        // The complementary AIH requests of an attendance, keyed on the server.
        QStringLiteral("CREATE GENERATOR GEN_AIH_EDITAVEL"),
        QStringLiteral("CREATE TABLE AIH_EDITAVEL (INDICE INTEGER NOT NULL, QUEIXA BLOB SUB_TYPE 1, CONDICOES BLOB SUB_TYPE 1, "
                       "DIAGNOSTICO BLOB SUB_TYPE 1, DATAUSER1 TIMESTAMP, DATAUSER2 TIMESTAMP, IP VARCHAR(16), IP1 VARCHAR(16), "
                       "VERSAO VARCHAR(20), VERSAO1 VARCHAR(20), USER1 INTEGER, CODIGOCPS INTEGER, USER2 INTEGER, MEDICO INTEGER, "
                       "CID VARCHAR(4), PROCEDIMENTO VARCHAR(10), SOLICITADO DATE, NOVOTIPOATEND CHAR(1), GESTACAOALTORISCO SMALLINT, "
                       "MUDANCAPROCEDIMENTO VARCHAR(800), MUDANCACODIGO VARCHAR(10), CIDMUDANCA VARCHAR(4), "
                       "CONSTRAINT PK_AIH_EDITAVEL PRIMARY KEY (INDICE))"),
        QStringLiteral("CREATE INDEX AIH_EDITAVEL_CODIGOCPS ON AIH_EDITAVEL (CODIGOCPS)"),
        QStringLiteral("CREATE TRIGGER AIH_EDITAVEL_BI FOR AIH_EDITAVEL ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                       "IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(GEN_AIH_EDITAVEL, 1); END"),
        QStringLiteral("ALTER TABLE AIH_EDITAVEL ADD TIPOATEND1 CHAR(1)"),
        QStringLiteral("ALTER TABLE AIH_EDITAVEL ADD DATASOL DATE"),
        QStringLiteral("ALTER TABLE NOTASALA1 ADD CID VARCHAR(4)"),
        QStringLiteral("ALTER TABLE PELEGRUPO ADD CLOREX1 VARCHAR(1)"),
        QStringLiteral("ALTER TABLE PELEGRUPO ADD CLOREX2 VARCHAR(1)"),
        QStringLiteral("ALTER TABLE PELEGRUPO ADD PHMBESPUMA1 VARCHAR(1)"),
        QStringLiteral("ALTER TABLE PELEGRUPO ADD PHMBESPUMA2 VARCHAR(1)"),
        QStringLiteral("ALTER TABLE PELEGRUPO ADD PHMBGAZE VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPS1 ADD PLANONUTRICAO BLOB"),
        QStringLiteral("ALTER TABLE CPS1 ADD PLANOFISIO BLOB"),
        QStringLiteral("ALTER TABLE CPS1 ADD PLANOFONO BLOB"),
        QStringLiteral("ALTER TABLE CPS1 ADD PLANOENFERMAGEM BLOB"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD OBSERVACAO VARCHAR(80)"),
        QStringLiteral("CREATE GENERATOR GEN_HEMODIALISECONV"),
        QStringLiteral("CREATE TABLE HEMODIALISECONV (ID INTEGER NOT NULL PRIMARY KEY, CONVENIO INTEGER NOT NULL, CODIGOAMB VARCHAR(10) NOT NULL, USER1 INTEGER NOT NULL, DATAUSER1 TIMESTAMP NOT NULL, IP1 VARCHAR(16) NOT NULL, VERSAO1 VARCHAR(20) NOT NULL, USER2 INTEGER, DATAUSER2 TIMESTAMP, IP2 VARCHAR(16), VERSAO2 VARCHAR(20))"),
        QStringLiteral("CREATE TRIGGER INS_HEMODIALISECONV FOR HEMODIALISECONV BEFORE INSERT AS BEGIN     NEW.ID = GEN_ID(GEN_HEMODIALISECONV,1); END "),
        // The physiotherapy page's procedure buttons, per insurer, as the nursing ones.
        QStringLiteral("CREATE GENERATOR GEN_FISIOTERAPIACONV"),
        QStringLiteral("CREATE TABLE FISIOTERAPIACONV (ID INTEGER NOT NULL PRIMARY KEY, CONVENIO INTEGER NOT NULL, CODIGOAMB VARCHAR(10) NOT NULL, USER1 INTEGER NOT NULL, DATAUSER1 TIMESTAMP NOT NULL, IP1 VARCHAR(16) NOT NULL, VERSAO1 VARCHAR(20) NOT NULL, USER2 INTEGER, DATAUSER2 TIMESTAMP, IP2 VARCHAR(16), VERSAO2 VARCHAR(20))"),
        QStringLiteral("CREATE TRIGGER INS_FISIOTERAPIACONV FOR FISIOTERAPIACONV BEFORE INSERT AS BEGIN     NEW.ID = GEN_ID(GEN_FISIOTERAPIACONV,1); END "),
        QStringLiteral("ALTER TABLE CPSOBS ADD FPESO DOUBLE PRECISION"),
        QStringLiteral("ALTER TABLE CPS1 ADD SUTURA VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPS1 ADD MUDANCAPROCEDIMENTO VARCHAR(800)"),
        QStringLiteral("ALTER TABLE CPS1 ADD MUDANCACODIGO VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CPS1 ADD CIDMUDANCA VARCHAR(4)"),
        QStringLiteral("ALTER TABLE PACIENTE ADD DNV VARCHAR(11)"),
        QStringLiteral("ALTER TABLE MEDICOS ADD UTI VARCHAR(1)"),
        // What the prescription prints read: schedule marks, parts and notes
        // of the items (many columns: only with the UPDATE run, not at each login).
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK1 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC1 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK2 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC2 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK3 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC3 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK4 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC4 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK5 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC5 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK6 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC6 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK7 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC7 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK8 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC8 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK9 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC9 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK10 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC10 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK11 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC11 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OK12 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QC12 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX1 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK1 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC1 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX2 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK2 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC2 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX3 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK3 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC3 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX4 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK4 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC4 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX5 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK5 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC5 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX6 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK6 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC6 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX7 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK7 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC7 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX8 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK8 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC8 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX9 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK9 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC9 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX10 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK10 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC10 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX11 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK11 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC11 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QX12 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OK12 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QC12 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX1 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK1 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC1 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX2 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK2 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC2 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX3 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK3 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC3 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX4 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK4 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC4 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX5 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK5 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC5 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX6 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK6 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC6 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX7 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK7 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC7 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX8 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK8 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC8 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX9 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK9 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC9 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX10 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK10 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC10 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX11 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK11 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC11 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QX12 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OK12 CHAR(1)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QC12 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD PARCELA SMALLINT"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OBS VARCHAR(60)"),
        QStringLiteral("ALTER TABLE NOTAMEDDIETA ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD OBS1 VARCHAR(200)"),
        // The time stamp of each schedule slot (many columns: only with the UPDATE run).
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED4 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED5 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED6 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED8 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED9 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED10 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY3 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY4 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY5 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY6 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY7 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY8 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY9 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY10 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY11 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD QY12 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD OBS1 VARCHAR(200)"),
        QStringLiteral("ALTER TABLE NOTAMED13 ADD OBS1 VARCHAR(200)"),
        // The item phrases of each prescription section.
        QStringLiteral("CREATE GENERATOR GEN_MODPRESCRICAO"),
        QStringLiteral("CREATE TABLE MODPRESCRICAO (INDICE INTEGER NOT NULL PRIMARY KEY, TIPO SMALLINT NOT NULL, DESCRICAO VARCHAR(100) NOT NULL)"),
        QStringLiteral("CREATE TRIGGER MODPRESCRICAO_BI FOR MODPRESCRICAO ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(GEN_MODPRESCRICAO, 1); END"),
        QStringLiteral("CREATE GENERATOR GEN_SOLUCOES"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD DATA1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD IP VARCHAR(16)"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD VERSAO VARCHAR(20)"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD DATA2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD IP1 VARCHAR(16)"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD VERSAO1 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD DATAUSER1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD DATAUSER2 TIMESTAMP"),
        // The discharge report's follow-up, signature and authorship.
        QStringLiteral("ALTER TABLE ALTA ADD PRXCONSULTA TIMESTAMP"),
        QStringLiteral("ALTER TABLE ALTA ADD HASH VARCHAR(64)"),
        QStringLiteral("ALTER TABLE ALTA ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE ALTA ADD DATAUSER1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE ALTA ADD IP1 VARCHAR(16)"),
        QStringLiteral("ALTER TABLE ALTA ADD VERSAO1 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE ALTA ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE ALTA ADD DATAUSER2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE ALTA ADD IP2 VARCHAR(16)"),
        QStringLiteral("ALTER TABLE ALTA ADD VERSAO2 VARCHAR(20)"),
        // The antimicrobial request form.
        QStringLiteral("ALTER TABLE CCIH ADD DATA TIMESTAMP"),
        QStringLiteral("ALTER TABLE CCIH ADD MEDICORESP VARCHAR(50)"),
        QStringLiteral("ALTER TABLE CCIH ADD MEDICOCCIH VARCHAR(40)"),
        QStringLiteral("ALTER TABLE CCIH ADD CRMCCIH VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CCIH ADD ANTIMICROBIANO1 VARCHAR(60)"),
        QStringLiteral("ALTER TABLE CCIH ADD ANTIMICROBIANO2 VARCHAR(60)"),
        QStringLiteral("ALTER TABLE CCIH ADD ANTIMICROBIANO3 VARCHAR(60)"),
        QStringLiteral("ALTER TABLE CCIH ADD ANTIMICROBIANO4 VARCHAR(60)"),
        QStringLiteral("ALTER TABLE CCIH ADD DOSEDIARIA VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CCIH ADD DOSEDIARIA1 VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CCIH ADD DOSEDIARIA2 VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CCIH ADD DOSEDIARIA3 VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CCIH ADD DOSEDIARIA4 VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CCIH ADD VIA VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CCIH ADD VIA1 VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CCIH ADD VIA2 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CCIH ADD VIA3 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CCIH ADD VIA4 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CCIH ADD TEMPO1 VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CCIH ADD TEMPO2 INTEGER"),
        QStringLiteral("ALTER TABLE CCIH ADD TEMPO3 INTEGER"),
        QStringLiteral("ALTER TABLE CCIH ADD TEMPO4 INTEGER"),
        QStringLiteral("ALTER TABLE CCIH ADD TEMPO5 INTEGER"),
        QStringLiteral("ALTER TABLE CCIH ADD USOTERAPEUTICO CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD USOPROFILATICO CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD TIPOINFECCAO CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD DM CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD IRENAL CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD HAS CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD CORTICOIDE CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD QUIMOTERAPIA CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD OUTRA CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD NENHUMA CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD URINA CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD SANGUE CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD FERIDACIRURGICA CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD LIQUOR CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD SECRETRAQUEAL CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD LAVADOBRONCOALVEOLAR CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD OUTROS CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD PONTACATETER CHAR(1)"),
        QStringLiteral("ALTER TABLE CCIH ADD PATOGENO1 VARCHAR(250)"),
        QStringLiteral("ALTER TABLE CCIH ADD PROCEDIMENTO VARCHAR(250)"),
        QStringLiteral("ALTER TABLE CCIH ADD DIAGNOSTICO VARCHAR(300)"),
        QStringLiteral("ALTER TABLE CCIH ADD PESO INTEGER"),
        QStringLiteral("ALTER TABLE CCIH ADD CREATININA1 NUMERIC(9,1)"),
        QStringLiteral("ALTER TABLE CCIH ADD TEMPO VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CCIH ADD PARECER2 BLOB SUB_TYPE 1"),
        QStringLiteral("ALTER TABLE CCIH ADD VALIDADE DATE"),
        QStringLiteral("ALTER TABLE CCIH ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE CCIH ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE CCIH ADD TIPO CHAR(1)"),
        // Evolutions written from the prescription and their fluid balance;
        // the antibiotic mark of a billing product.
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD IP VARCHAR(16)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD VERSAO VARCHAR(20)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD IP1 VARCHAR(16)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD VERSAO1 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD HEMODIALISE NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DEJECAO VARCHAR(10)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOTORAXD NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOTORAXE NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOBLAKED NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOBLAKEE NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOPENROSED NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOPENROSEE NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DVE NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD VAC NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOTUBULARD NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOTUBULARE NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOPORTOVACD NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE EVOLUCAOENF ADD DRENOPORTOVACE NUMERIC(9,2)"),
        QStringLiteral("ALTER TABLE MATMED ADD ANTIBIOTICO CHAR(1)"),
        // The AIH record of a public-system admission: its columns, the newborns'
        // civil registration and the procedure lines as the AIH bills them.
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_ORG_EMISSOR VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PRONT VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_DT_INT DATE"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_DT_SAI DATE"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD LOTE INTEGER"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_SEQ_AIH5 VARCHAR(2)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_SIT VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_DCIH VARCHAR(8)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_NOME_RESP VARCHAR(70)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_DOC_MED_SOLIC VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PROC_SOLIC VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CAR_INT VARCHAR(2)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_DT_EMISS DATE"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_DOC_MED_RESP VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_DOC_DIR_CLINICO VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PROC_REA VARCHAR(10)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CID_PRI VARCHAR(5)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CID_SEC VARCHAR(5)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CID_C_ASS VARCHAR(5)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CID_MOR VARCHAR(5)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_MOT_COB VARCHAR(2)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_N_VIVOS VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_N_MORTOS VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_QT_SAI_ALTA VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_QT_SAI_TRANSF VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_QT_SAI_OBITO VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CNPJ_EMPR VARCHAR(14)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_AIH_ANT VARCHAR(13)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_AIH_POS VARCHAR(13)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_COD_AUT VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_COD_AUT2 VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_COD_AUT3 VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_COD_AUT4 VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_COD_AUT5 VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_COD_AUT6 VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_COD_AUT7 VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_DOC_MED_AUTORIZADOR VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PRE_NATAL VARCHAR(11)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_VINC_PREV VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_NOME VARCHAR(70)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_COD_LOGR VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_LOGR VARCHAR(50)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_NUMERO VARCHAR(7)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_COMPL VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_BAIRRO VARCHAR(30)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_MUNICIPIO VARCHAR(6)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_MUNICIPIO_ORIG VARCHAR(6)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_UF VARCHAR(2)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_CEP VARCHAR(8)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_DT_NASC DATE"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_SEXO VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_NACIO VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_DOC VARCHAR(32)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_CNS VARCHAR(15)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_NOME_MAE VARCHAR(70)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_TELEFONE VARCHAR(30)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_RACA_COR VARCHAR(2)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_MUDANCA_PROC VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CLINICA VARCHAR(2)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_MODALIDADE VARCHAR(2)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CNAER VARCHAR(3)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_CBOR VARCHAR(6)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_LOTE INTEGER"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_VERSAO_CONSIST VARCHAR(4)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_NEO_MESES VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_NEO_PESO INTEGER"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_NEO_SAIDA VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_LQ_QT_FILHOS SMALLINT"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_LQ_CID_IND VARCHAR(5)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_LQ_INSTR SMALLINT"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_LQ_METODO1 SMALLINT"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_LQ_METODO2 SMALLINT"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_LQ_GESTANTE_ALTO_RISCO VARCHAR(1)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD AIH_PAC_TIPO_DOC SMALLINT"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD IP1 VARCHAR(16)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD VERSAO1 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD DATA2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD IP2 VARCHAR(16)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD VERSAO2 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD JUSTIFICATIVA VARCHAR(50)"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD MED1 INTEGER"),
        QStringLiteral("ALTER TABLE CPSSUSAIH ADD MED2 INTEGER"),
        QStringLiteral("CREATE GENERATOR GEN_CPSSUSAIH_REGCIVIL"),
        QStringLiteral("CREATE TABLE CPSSUSAIH_REGCIVIL ( INDICE      INTEGER NOT NULL, CODIGOCPS   INTEGER NOT NULL, NUM_DN      VARCHAR(11), NOME_RN     VARCHAR(70), RS_CART     VARCHAR(70), LIVRO_RN    VARCHAR(8), FOLHA_RN    VARCHAR(4), TERMO_RN    VARCHAR(8), DT_EMIS_RN  DATE, LINHA       VARCHAR(3), MATRICULA   VARCHAR(32), CONSTRAINT PK_CPSSUSAIH_REGCIVIL PRIMARY KEY (INDICE) )"),
        QStringLiteral("CREATE INDEX CPSSUSAIH_REGCIVIL_CPS ON CPSSUSAIH_REGCIVIL (CODIGOCPS)"),
        QStringLiteral(R"(CREATE TRIGGER CPSSUSAIH_REGCIVIL_BI FOR CPSSUSAIH_REGCIVIL ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL) THEN
    NEW.INDICE = GEN_ID(GEN_CPSSUSAIH_REGCIVIL, 1);
END)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD LOGO BLOB SUB_TYPE 0"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE0 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE1 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE2 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE3 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE4 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE5 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE6 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE7 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD PORTE8 NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE TABELAHON ADD STATUS CHAR(1)"),
        QStringLiteral("CREATE GENERATOR GEN_COVID"),
        QStringLiteral("CREATE TABLE COVID (ID INTEGER NOT NULL, CODIGOCPS INTEGER NOT NULL, PROFSAUDE CHAR(1), PROFSEGURANCA CHAR(1), CBO VARCHAR(6), PAISORIGEM VARCHAR(40), PASSAPORTE VARCHAR(20), ASSITOMATICO CHAR(1), DORCABECA CHAR(1), FEBRE CHAR(1), DORGARGANTA CHAR(1), DISTURBIOGUSTA CHAR(1), DISTURBIOOLFA CHAR(1), DISPNEIA CHAR(1), TOSSE CHAR(1), CORIZA CHAR(1), OUTROS CHAR(1), OUTROSSINTOMAS VARCHAR(40), CONDICAO1 CHAR(1), CONDICAO2 CHAR(1), CONDICAO3 CHAR(1), CONDICAO4 CHAR(1), CONDICAO5 CHAR(1), CONDICAO6 CHAR(1), CONDICAO7 CHAR(1), CONDICAO8 CHAR(1), CONDICAO9 CHAR(1), NOTIFICACAO DATE, INICIOSINTOMA DATE, ESTADOTESTE CHAR(1), DATACOLETA DATE, TIPOTESTE CHAR(1), RESULTADO CHAR(1), CLASSIFICACAO CHAR(1), EVOLUCAO CHAR(1), ENCERRAMENTO DATE, OBSERVACAO BLOB SUB_TYPE 1, USER1 INTEGER NOT NULL, DATAUSER1 TIMESTAMP NOT NULL, VERSAO1 VARCHAR(20) NOT NULL, IP1 VARCHAR(16) NOT NULL, USER2 INTEGER, DATAUSER2 TIMESTAMP, IP2 VARCHAR(16), VERSAO2 VARCHAR(20), CONSTRAINT PK_COVID PRIMARY KEY (ID))"),
        QStringLiteral("CREATE INDEX COVID_CODIGOCPS ON COVID (CODIGOCPS)"),
        QStringLiteral("CREATE TRIGGER COVID_BI FOR COVID ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                       "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_COVID, 1); END"),
    };
    // Returned by reference to the static list, so no copy is made here and the reference stays
    // good. An entry added to this list raises by one the number that failure messages give to
    // each session statement, as those are counted after it.
    return lista;
}

// The statements run in both kinds of upgrade: alone at an ordinary login, after the full list
// when UPDATE was asked for. They must not count on the full list having run, since most logins go
// without it; a column needed by one of them has to come from the schema scripts or from this
// list. The cost of a long list is held down by ComandosJaFeitos, which lets AtualizaBanco skip
// what is already there.
const QStringList& ComandosAtualizacaoSessao()
{
    // Order counts here too: TIPO_ANESTESIA is created and, well below, receives its authorship
    // columns. A single ALTER TABLE with many ADD clauses, as for AVALIA_ANEST, is one statement
    // and takes effect whole or not at all. The trigger EXAMES1_AD makes the deletion of an order
    // delete its items, so code that deletes from EXAMES1 removes rows of EXAMES2 as well. Here
    // the numbering triggers fill the key only when it is NULL; RESULTEXAMES gets a generator and
    // no trigger, so the insert itself must bring INDICE.
    static const QStringList lista{
        QStringLiteral("ALTER TABLE LEITOS_ESTADO ADD OBSERVACAO VARCHAR(100)"),
        QStringLiteral("ALTER TABLE CPS2 ADD GLOSADATA TIMESTAMP"),
        QStringLiteral("ALTER TABLE FECHAMENTO ADD OBSERVACAO VARCHAR(100)"),
        QStringLiteral("ALTER TABLE FECHAMENTO ADD DATARECEBIMENTO DATE"),
        QStringLiteral("ALTER TABLE CONVENIO ADD IMPOSTOMEDICO CHAR(1)"),
        QStringLiteral("ALTER TABLE SOLICITAGUIA2 ADD OPMEAUT CHAR(1)"),
        QStringLiteral("ALTER TABLE PRESCRICAOMODELO ADD INTERCORRENCIA CHAR(1)"),
        QStringLiteral("ALTER TABLE CPSOBS ADD RISCOSUICIDIO INTEGER"),
        QStringLiteral("ALTER TABLE CPSOBS ADD NEGACORMOBIDADES varchar(1)"),
        QStringLiteral("ALTER TABLE CPSOBS ADD OUTRASCORMOBIDADES varchar(1)"),
        QStringLiteral("ALTER TABLE ESPECIALIDADE ADD INTERCONSULTA CHAR(1)"),
        // Interconsultations: the speciality asked, who concluded it, the
        // speciality's WhatsApp number.
        QStringLiteral("ALTER TABLE EXAMES2 ADD ESPECIALIDADE VARCHAR(4)"),
        QStringLiteral("ALTER TABLE EXAMES2 ADD USERCOLETA INTEGER"),
        // Intercurrence exam orders: the item columns the order window
        // carries, the newest-first index of its list, and the items that go
        // with a deleted order.
        QStringLiteral("ALTER TABLE EXAMES2 ADD A_DRENO CHAR(1)"),
        QStringLiteral("ALTER TABLE EXAMES2 ADD RESULTADO CHAR(1)"),
        QStringLiteral("ALTER TABLE EXAMES2 ADD CODIGOUSU INTEGER"),
        QStringLiteral("ALTER TABLE EXAMES2 ADD SOLICITA INTEGER"),
        QStringLiteral("CREATE DESCENDING INDEX EXAMES1_A_NOTAMED_DESC ON EXAMES1 (A_NOTAMED)"),
        QStringLiteral("CREATE TRIGGER EXAMES1_AD FOR EXAMES1 ACTIVE AFTER DELETE POSITION 0 AS BEGIN DELETE FROM EXAMES2 WHERE A_NOTAMED = OLD.A_NOTAMED; END"),
        QStringLiteral("ALTER TABLE ESPECIALIDADE ADD WHATSAPP VARCHAR(11)"),
        // The CBO the oldest TISS layouts print.
        QStringLiteral("ALTER TABLE ESPECIALIDADE ADD CBONOVO VARCHAR(6)"),
        // Authorship of a prescription's intravenous solutions.
        QStringLiteral("ALTER TABLE NOTAMED12 ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD DATAUSER1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD IP VARCHAR(16)"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD VERSAO VARCHAR(20)"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD DATAUSER2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD IP1 VARCHAR(16)"),
        QStringLiteral("ALTER TABLE NOTAMED12 ADD VERSAO1 VARCHAR(20)"),
        // Exam requests of a prescription: the mnemonic a standard report
        // demands, the reports' calculated variable and their values.
        QStringLiteral("ALTER TABLE LAUDOPADRX ADD INDICE INTEGER"),
        QStringLiteral("ALTER TABLE LAUDOPADRX ADD OBRIGATORIO_MNM CHAR(1)"),
        QStringLiteral("ALTER TABLE VINCULORX ADD A_CODAMB2 VARCHAR(10)"),
        QStringLiteral("ALTER TABLE VINCULORX ADD NUMEROLAUDO INTEGER"),
        QStringLiteral("ALTER TABLE CPSLAUDO2 ADD VARIAVELCALC VARCHAR(40)"),
        QStringLiteral("CREATE TABLE CPSLAUDOVAR (INDICE INTEGER NOT NULL PRIMARY KEY, CPS INTEGER, CODIGOCPS INTEGER, MNM VARCHAR(10), DESCRICAO VARCHAR(25), VALOR VARCHAR(60))"),
        QStringLiteral("CREATE GENERATOR GEN_CPSLAUDOVAR"),
        QStringLiteral("CREATE TRIGGER CPSLAUDOVAR_BI FOR CPSLAUDOVAR ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(GEN_CPSLAUDOVAR, 1); END"),
        // Nutrition map: the companion's meals and the diet's short name of the label sheet.
        QStringLiteral("ALTER TABLE CPS1 ADD REFEICAO CHAR(1)"),
        QStringLiteral("ALTER TABLE DIETA ADD RESUMO VARCHAR(8)"),
        // Glasses prescription: the second pupillary distance and the observations.
        QStringLiteral("ALTER TABLE CPSOFTALMO ADD DNP1 VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CPSOFTALMO ADD OBS2 BLOB SUB_TYPE TEXT"),
        // CID-10 registry: who associated a protocol with a diagnosis, and when; its numbers.
        QStringLiteral("ALTER TABLE CIDPROTAMARRA ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE CIDPROTAMARRA ADD DATA1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE CIDPROTAMARRA ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE CIDPROTAMARRA ADD DATA2 TIMESTAMP"),
        QStringLiteral("CREATE GENERATOR GEN_CIDPROTAMARRA"),
        // The emergency and inpatient prescription numbers kept with a diagnosis.
        QStringLiteral("ALTER TABLE CID ADD PRESCRICAO1 INTEGER"),
        QStringLiteral("ALTER TABLE CID ADD PRESCRICAO2 INTEGER"),
        // Treatment protocols: free text, drug rows and who wrote them; their numbers.
        QStringLiteral("ALTER TABLE CIDPROT1 ADD PROTOCOLO BLOB SUB_TYPE TEXT"),
        QStringLiteral("ALTER TABLE CIDPROT1 ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE CIDPROT1 ADD DATA1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE CIDPROT1 ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE CIDPROT1 ADD DATA2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD DROGA VARCHAR(400)"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD TIPODROGA CHAR(1)"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD DOSEPROTOCOLO DOUBLE PRECISION"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD MEDIDA CHAR(5)"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD TIPOINFUSAO VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD CICLO VARCHAR(50)"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD VIA VARCHAR(20)"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD OBSERVACAO VARCHAR(1000)"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD DOSEDIARIA DOUBLE PRECISION"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD DATA1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE CIDPROT2 ADD DATA2 TIMESTAMP"),
        QStringLiteral("CREATE GENERATOR GEN_CIDPROT1"),
        QStringLiteral("CREATE GENERATOR GEN_CIDPROT2"),
        // Terms printed from a template: signature line, landscape, picture.
        QStringLiteral("ALTER TABLE MEMORANDO ADD ASSINATURA CHAR(1)"),
        QStringLiteral("ALTER TABLE MEMORANDO ADD LAYOUT CHAR(1)"),
        QStringLiteral("ALTER TABLE MEMORANDO ADD LOGO BLOB SUB_TYPE 0"),
        // Attendance sheets from a template: "N" leaves the patient's observation off.
        QStringLiteral("ALTER TABLE MEMORANDO ADD OBSPAC CHAR(1)"),
        // Signed nursing schedules and checks: the signing service's identifiers.
        QStringLiteral("ALTER TABLE NOTAMED ADD HASH2 VARCHAR(100)"),
        QStringLiteral("ALTER TABLE NOTAMED2 ADD HASH3 VARCHAR(100)"),
        QStringLiteral("ALTER TABLE NOTAMED3 ADD HASH3 VARCHAR(100)"),
        // Record templates: group numbers, and the table each template keeps.
        QStringLiteral("CREATE GENERATOR GEN_PRONTUARIO_GRUPO_ID"),
        QStringLiteral("ALTER TABLE PRONTUARIO_GRUPO ADD TABELA VARCHAR(31)"),
        QStringLiteral("CREATE TRIGGER PRONTUARIO_GRUPO_BI FOR PRONTUARIO_GRUPO ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.ID_PRONT_GRUPO IS NULL) THEN NEW.ID_PRONT_GRUPO = GEN_ID(GEN_PRONTUARIO_GRUPO_ID, 1); END"),
        // The attendance's patient origin (a row of ORIGEMPAC), chosen in its header.
        QStringLiteral("ALTER TABLE CPS1 ADD ORIGEMPAC INTEGER"),
        // Skin-lesion prevention: the columns of earlier versions of the
        // record that every region row carries.
        QStringLiteral("ALTER TABLE PELE ADD PERCEPCAOSENSORIAL INTEGER"),
        QStringLiteral("ALTER TABLE PELE ADD UMIDADEPELE INTEGER"),
        QStringLiteral("ALTER TABLE PELE ADD ATIVIDADEFISICA INTEGER"),
        QStringLiteral("ALTER TABLE PELE ADD MOBILIDADE INTEGER"),
        QStringLiteral("ALTER TABLE PELE ADD NUTRICAO INTEGER"),
        QStringLiteral("ALTER TABLE PELE ADD FRICCAO INTEGER"),
        QStringLiteral("ALTER TABLE PELE ADD TOTALESCBRADEM INTEGER"),
        QStringLiteral("ALTER TABLE PELE ADD ICPIRAMIDAL CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD ICPNEUMATICO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD POFILMETRANS CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD POPCALCANEO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD REPOCABECEIRA CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD REPOCABEGRAU CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD REPOPC CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD REPOALIVIOD CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD REPOMOVIMENTACAO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD REPOTUBOS CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD HIDRATACAOT CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD HIDRATACAOINT CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD HIDRATACAOTROCAFRALDA CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD PAOXIDOZINCO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD PACREMEBAR CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD PABEPANTOL CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD DISPURINARIOC CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD IDPTURGORMANTIDOS CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD IDPTURGORDIMINUIDO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD IDPPELEINTEGRA CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD IDPDERMATITEC CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD IDPLESAOPELE CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD IDPOUTRAS CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD EDEMA CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD PELESECADESCAMA CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD AEORTOPEDICO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD AEBANDAGEM CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD CDRENOOUTRO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD OSTSALT CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD ADMTLESAO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD PEDIABETICO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD ELESAO CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD AVAGRUPOPELE CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD REACURATIVOS CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD TLOUTROS CHAR(1)"),
        QStringLiteral("ALTER TABLE PELE ADD ICPIRAMIDALDATA TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD ICPENEUMATICO TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD POFTINSTALACAO TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD POFTTROCA TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD POPCINSTALACAO TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD POPCTROCA TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD DISPURINARIO TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD DISPURINARIOHORA TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD AEORTOPEDICODATA TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD AEBANDAGEMDATA TIMESTAMP"),
        QStringLiteral("ALTER TABLE PELE ADD HIDRATOPICA VARCHAR(40)"),
        QStringLiteral("ALTER TABLE PELE ADD PPOSSEAEDIT VARCHAR(40)"),
        QStringLiteral("ALTER TABLE PELE ADD IDPOUTRASEDIT VARCHAR(20)"),
        QStringLiteral("ALTER TABLE PELE ADD REPOTUBOSOUTROS VARCHAR(100)"),
        QStringLiteral("ALTER TABLE PELE ADD OUTRASDERMATITES VARCHAR(100)"),
        QStringLiteral("ALTER TABLE PELE ADD HIPEREMIAFIXA VARCHAR(100)"),
        QStringLiteral("ALTER TABLE PELE ADD OOBSERVACAO VARCHAR(100)"),
        // The surgery booking: its procedures, diagnosis, reservations and
        // state, its special materials, the reasons of a cancellation, the
        // surgeons' weekly surgical hours and one booking per room and start.
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CID VARCHAR(4)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD ANOTACOES BLOB SUB_TYPE TEXT"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD RESERVAUTI CHAR(1)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD RESERVASANGUE CHAR(1)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD BIOPSIACONG CHAR(1)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD GRUPOSUS VARCHAR(2)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD GRUPOSUS1 VARCHAR(2)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD GRUPOSUS2 VARCHAR(2)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD GRUPOSUS3 VARCHAR(2)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD GRUPOSUS4 VARCHAR(2)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOAMB1 VARCHAR(8)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOAMB2 VARCHAR(8)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOAMB3 VARCHAR(8)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOAMB4 VARCHAR(8)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOPROC1 INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOPROC2 INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOPROC3 INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOPROC4 INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD TIPOACOM CHAR(1)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD PREVISAOFIM TIME"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD A_ALA INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD A_LEITO INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CODIGOCPS INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD ORTESE CHAR(1)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD PROTESE CHAR(1)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD ARCOC CHAR(1)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD ESTADOCIR CHAR(1)"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD MOTIVOCANCELA SMALLINT"),
        QStringLiteral("ALTER TABLE MARCACIRURGIA ADD CIRURGIA VARCHAR(30)"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD DATA1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD DATA2 TIMESTAMP"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD DESCRICAO VARCHAR(50)"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD VALOR NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD TRATAMENTO SMALLINT"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD FORNECEDOR INTEGER"),
        QStringLiteral("ALTER TABLE MARCACIROPME ADD TIPO CHAR(1)"),
        QStringLiteral("ALTER TABLE MEDICOS ADD SEGUNDA5 TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD TERCA5 TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD QUARTA5 TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD QUINTA5 TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD SEXTA5 TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD SABADO5 TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD DOMINGO5 TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD SEGUNDA5T TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD TERCA5T TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD QUARTA5T TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD QUINTA5T TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD SEXTA5T TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD SABADO5T TIME"),
        QStringLiteral("ALTER TABLE MEDICOS ADD DOMINGO5T TIME"),
        QStringLiteral("CREATE GENERATOR GEN_MOTIVOCANCELACIR"),
        QStringLiteral("CREATE TABLE MOTIVOCANCELACIR (INDICE SMALLINT NOT NULL, NOME VARCHAR(60), CONSTRAINT PK_MOTIVOCANCELACIR PRIMARY KEY (INDICE))"),
        QStringLiteral(R"(CREATE TRIGGER MOTIVOCANCELACIR_BI FOR MOTIVOCANCELACIR ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL) THEN
    NEW.INDICE = GEN_ID(GEN_MOTIVOCANCELACIR, 1);
END)"),
        QStringLiteral("CREATE INDEX MARCACIRURGIA_DATA ON MARCACIRURGIA (DATA)"),
        // The priced material and kit lookups: generics, the package's
        // filter group and a kit's value for an insurer.
        QStringLiteral("ALTER TABLE MATMED ADD GENERICO CHAR(1)"),
        QStringLiteral("ALTER TABLE PACPLAN ADD GRUPO VARCHAR(15)"),
        // What the prescription viewer of the pharmacy shows of a kit and a product.
        QStringLiteral("ALTER TABLE PACOTE1 ADD PRESCRICAO CHAR(1)"),
        QStringLiteral("ALTER TABLE PACOTE1 ADD UNITARIO CHAR(1)"),
        QStringLiteral("ALTER TABLE MATMED ADD MULTIDOSE CHAR(1)"),
        // The work-accident report of an inpatient account part, printed on its statement.
        QStringLiteral("ALTER TABLE INTER2 ADD RAT VARCHAR(20)"),
        QStringLiteral("ALTER TABLE INTER2 ADD RAT_COD VARCHAR(20)"),
        // The laboratory's exam benches, their exams and the benches of an
        // attendance's exam reports (the bench labels and the receipt).
        QStringLiteral("CREATE TABLE BANCADA (BANCADA_CODIGO INTEGER NOT NULL, BANCADA_DESCRICAO VARCHAR(60), CONSTRAINT PK_BANCADA PRIMARY KEY (BANCADA_CODIGO))"),
        QStringLiteral("CREATE TABLE BANCADAEXAME (COD_BANCADA INTEGER NOT NULL, CODIGOAMB VARCHAR(10) NOT NULL, LAB VARCHAR(10), CONSTRAINT PK_BANCADAEXAME PRIMARY KEY (COD_BANCADA, CODIGOAMB))"),
        // The non-standard medicine request in full, and the prescription
        // items the pharmacy's orders claim by their number.
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD NOMECOM VARCHAR(40)"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD FFARM VARCHAR(40)"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD DOSAGEM VARCHAR(40)"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD ACAO VARCHAR(40)"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD INDICACAO VARCHAR(40)"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD DURACAOTRAT VARCHAR(40)"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD JUSTIFICATICA VARCHAR(400)"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD PARECER VARCHAR(100)"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD USER2 INTEGER"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD DATA1 TIMESTAMP"),
        QStringLiteral("ALTER TABLE PRODNPADRAO ADD DATA2 TIMESTAMP"),
        QStringLiteral("CREATE INDEX NOTAMED2_SEQUENCIA ON NOTAMED2 (SEQUENCIA)"),
        // The monthly procedure tables of the public system: the new price
        // table's generator, the outpatient value, the groups' competence,
        // organisation forms, occupations, registers and details of each
        // procedure, and the CID-10 codes filed per price table.
        QStringLiteral("CREATE GENERATOR GEN_TABELAHON"),
        QStringLiteral("ALTER TABLE TABELAHON ADD USER1 INTEGER"),
        QStringLiteral("ALTER TABLE SERVICOS ADD SA NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE SERVICOS ADD ORDEMSUS SMALLINT"),
        QStringLiteral("ALTER TABLE SERVICOS ADD BPA CHAR(1)"),
        QStringLiteral("ALTER TABLE GRUPOSUS ADD COMPETENCIA VARCHAR(6)"),
        QStringLiteral("ALTER TABLE SUBGRUPOSUS ADD COMPETENCIA VARCHAR(6)"),
        QStringLiteral("CREATE TABLE FORMA_ORG (COD_GRUPO VARCHAR(2) NOT NULL, COD_SUBGRUPO VARCHAR(2) NOT NULL, CODIGO VARCHAR(2) NOT NULL, "
                       "DESCRICAO VARCHAR(100), COMPETENCIA VARCHAR(6), CONSTRAINT PK_FORMA_ORG PRIMARY KEY (COD_GRUPO, COD_SUBGRUPO, CODIGO))"),
        QStringLiteral("CREATE GENERATOR GEN_CBOSUS"),
        QStringLiteral("ALTER TABLE CBOSUS ADD ID INTEGER"),
        QStringLiteral("CREATE TABLE PROCEDIMENTO_CBOSUS (PROCEDIMENTO VARCHAR(10) NOT NULL, COD_CBO VARCHAR(6) NOT NULL, COMPETENCIA VARCHAR(6) NOT NULL, "
                       "COD_PROCEDIMENTO VARCHAR(5), USUARIO_INC VARCHAR(20), "
                       "CONSTRAINT PK_PROCEDIMENTO_CBOSUS PRIMARY KEY (PROCEDIMENTO, COD_CBO, COMPETENCIA))"),
        QStringLiteral("ALTER TABLE CIDPROC ADD GRUPOSUS VARCHAR(2)"),
        QStringLiteral("CREATE TABLE RL_PROCEDIMENTO_REGISTRO (PROCEDIMENTO VARCHAR(10) NOT NULL, TIPO VARCHAR(2) NOT NULL, COMPETENCIA VARCHAR(6) NOT NULL, "
                       "CONSTRAINT PK_RL_PROCEDIMENTO_REGISTRO PRIMARY KEY (PROCEDIMENTO, TIPO, COMPETENCIA))"),
        QStringLiteral("CREATE TABLE RL_PROCEDIMENTO_DETALHE (CO_PROCEDIMENTO VARCHAR(10) NOT NULL, CO_DETALHE VARCHAR(3) NOT NULL, "
                       "DT_COMPETENCIA VARCHAR(6) NOT NULL, CONSTRAINT PK_RL_PROCEDIMENTO_DETALHE PRIMARY KEY (CO_PROCEDIMENTO, CO_DETALHE, DT_COMPETENCIA))"),
        QStringLiteral("CREATE TABLE TB_DETALHE (CO_DETALHE VARCHAR(3) NOT NULL, NO_DETALHE VARCHAR(100) NOT NULL, DT_COMPETENCIA VARCHAR(6) NOT NULL, "
                       "CONSTRAINT PK_TB_DETALHE PRIMARY KEY (CO_DETALHE, NO_DETALHE, DT_COMPETENCIA))"),
        // The patients' results notebook.
        QStringLiteral("CREATE GENERATOR GEN_RESULTEXAMES"),
        QStringLiteral("CREATE TABLE RESULTEXAMES (INDICE INTEGER NOT NULL, CODIGOPAC INTEGER, DATA TIMESTAMP, TITULO VARCHAR(100), "
                       "RESULTADO BLOB SUB_TYPE TEXT, USER1 INTEGER, USER2 INTEGER, DATA2 TIMESTAMP, CONSTRAINT PK_RESULTEXAMES PRIMARY KEY (INDICE))"),
        QStringLiteral("CREATE INDEX RESULTEXAMES_PACIENTE ON RESULTEXAMES (CODIGOPAC)"),
        // The surgical bulletin's chart values, anaesthesia kinds, models and
        // the copy of a bulletin from a model.
        QStringLiteral("CREATE GENERATOR GEN_NOTASALAMM"),
        QStringLiteral("CREATE TABLE NOTASALAMM (INDICE INTEGER NOT NULL, NOTASALA INTEGER NOT NULL, TIPO VARCHAR(15), QTDE DOUBLE PRECISION, OBSERVACAO VARCHAR(100), DATAHORA TIMESTAMP, CONSTRAINT PK_NOTASALAMM PRIMARY KEY (INDICE, NOTASALA))"),
        QStringLiteral("CREATE INDEX NOTASALAMM_NOTASALA ON NOTASALAMM (NOTASALA)"),
        QStringLiteral("CREATE TRIGGER NOTASALAMM_BI FOR NOTASALAMM ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(GEN_NOTASALAMM, 1); END"),
        QStringLiteral("CREATE GENERATOR GEN_TIPO_ANESTESIA"),
        QStringLiteral("CREATE TABLE TIPO_ANESTESIA (INDICE INTEGER NOT NULL, NOME VARCHAR(60), CONSTRAINT PK_TIPO_ANESTESIA PRIMARY KEY (INDICE))"),
        QStringLiteral("CREATE TRIGGER TIPO_ANESTESIA_BI FOR TIPO_ANESTESIA ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(GEN_TIPO_ANESTESIA, 1); END"),
        QStringLiteral("CREATE GENERATOR GEN_NOTAMODELO"),
        QStringLiteral("CREATE TABLE NOTAMODELO (INDICE INTEGER NOT NULL, NOTA INTEGER NOT NULL, A_MEDICOS INTEGER NOT NULL, TITULO VARCHAR(40) NOT NULL, USER1 INTEGER, DATA1 DATE, IP VARCHAR(16), VERSAO VARCHAR(20), USER2 INTEGER, DATA2 DATE, IP1 VARCHAR(16), VERSAO1 VARCHAR(20), CONSTRAINT PK_NOTAMODELO PRIMARY KEY (INDICE))"),
        QStringLiteral("CREATE INDEX NOTAMODELO_A_MEDICOS ON NOTAMODELO (A_MEDICOS)"),
        QStringLiteral("CREATE TRIGGER NOTAMODELO_BI FOR NOTAMODELO ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(GEN_NOTAMODELO, 1); END"),
        // The agreed quantities and what the agreed-quantity reports count.
        QStringLiteral("CREATE GENERATOR GEN_PACTUACAO"),
        QStringLiteral("CREATE TABLE PACTUACAO (ID INTEGER NOT NULL, CODIGOSERV INTEGER NOT NULL, CODIGOAMB VARCHAR(10), QUANTIDADE INTEGER, "
                       "CONSTRAINT PK_PACTUACAO PRIMARY KEY (ID))"),
        QStringLiteral("CREATE INDEX PACTUACAO_CODIGOSERV ON PACTUACAO (CODIGOSERV)"),
        QStringLiteral(R"(CREATE TRIGGER PACTUACAO_BI FOR PACTUACAO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = GEN_ID(GEN_PACTUACAO, 1);
END)"),
        QStringLiteral("ALTER TABLE SERVICOS ADD COTA INTEGER"),
        QStringLiteral("ALTER TABLE SERVICOS ADD FPO INTEGER"),
        QStringLiteral("CREATE TABLE PROCEDIMENTO_REGISTRO (COD_PROCEDIMENTO CHAR(5) NOT NULL, CODIGO CHAR(2) NOT NULL, "
                       "CONSTRAINT PK_PROCEDIMENTO_REGISTRO PRIMARY KEY (COD_PROCEDIMENTO, CODIGO))"),
        // The price guides' columns their query windows show, and the page of
        // a material the pharmacy notes in its printed guide.
        QStringLiteral("ALTER TABLE BRASINDICE ADD ID INTEGER"),
        QStringLiteral("ALTER TABLE BRASINDICE ADD DATA DATE"),
        QStringLiteral("ALTER TABLE BRASINDICE ADD PRECO NUMERIC(15,4)"),
        QStringLiteral("ALTER TABLE BRASINDICE ADD QTDE_FRACIONAMENTO INTEGER"),
        QStringLiteral("ALTER TABLE BRASINDICE ADD PMC_PFB VARCHAR(3)"),
        QStringLiteral("ALTER TABLE BRASINDICE ADD EDICAO VARCHAR(10)"),
        QStringLiteral("ALTER TABLE BRASINDICE ADD PORTARIA_PIS_COFINS CHAR(1)"),
        QStringLiteral("ALTER TABLE BRASINDICE ADD EAN VARCHAR(15)"),
        QStringLiteral("ALTER TABLE BRASINDICE ADD IPI NUMERIC(15,4)"),
        QStringLiteral("ALTER TABLE SIMPRO ADD FABRICA VARCHAR(10)"),
        QStringLiteral("ALTER TABLE SIMPRO ADD TP_FRACAO CHAR(4)"),
        QStringLiteral("ALTER TABLE SIMPRO ADD ANVISA VARCHAR(20)"),
        QStringLiteral("ALTER TABLE SIMPRO ADD VIGENCIA DATE"),
        QStringLiteral("ALTER TABLE SIMPRO ADD CD_MERCACAO SMALLINT"),
        QStringLiteral("ALTER TABLE SIMPRO ADD PAGINA INTEGER"),
        QStringLiteral("ALTER TABLE SIMPRO ADD SEQUENCIA INTEGER"),
        QStringLiteral("ALTER TABLE SIMPRO ADD PC_FR_VEND NUMERIC(15,4)"),
        // The Simpro search lists from the typed name on, in name order.
        QStringLiteral("CREATE INDEX SIMPRO_DESCRICAO ON SIMPRO (DESCRICAO)"),
        // The anaesthetist's pre-anaesthetic questionnaire, the older consultation
        // as its print reads it, who keeps the anaesthesia types, and the OPME
        // requests (schema/main/975_documentos_prontuario.sql, 976_boletim_cirurgico.sql,
        // 9999996_opme.sql).
        QStringLiteral("ALTER TABLE AVALIA_ANEST ADD PESO VARCHAR(5), ADD ALTURA NUMERIC(4,3), ADD PA VARCHAR(5), ADD MMHG VARCHAR(5), ADD FC VARCHAR(5), "
                       "ADD PROCPROPOSTO VARCHAR(150), ADD ANGINA CHAR(1), ADD CORONARIOPATIA CHAR(1), ADD HIPERTEARTERIAL CHAR(1), ADD ICC CHAR(1), ADD INFARTO CHAR(1), "
                       "ADD INFARTO_QUANDO VARCHAR(60), ADD ARRETIMIA CHAR(1), ADD ARRETIMIA2 VARCHAR(20), ADD DPOC CHAR(1), ADD TUBERCULOSE CHAR(1), ADD TOSSE CHAR(1), "
                       "ADD ENFISEMA CHAR(1), ADD BRONQCRONICA CHAR(1), ADD BRONQUIECTASIA CHAR(1), ADD APNEIASONO CHAR(1), ADD IVAS CHAR(1), ADD ASMA CHAR(1), "
                       "ADD REFLUXO CHAR(1), ADD ULCPEPTICA CHAR(1), ADD VOMITOS CHAR(1), ADD DIARREIAS CHAR(1), ADD HEPATITE CHAR(1), ADD TIPO VARCHAR(10), "
                       "ADD HA VARCHAR(10), ADD CIRROSE CHAR(1), ADD HERNIAHIATO CHAR(1), ADD GASTRITE CHAR(1), ADD CONVULSOES CHAR(1), ADD CEFALEIAS CHAR(1), "
                       "ADD PARALISIAS VARCHAR(100), ADD DNEUROLOGICAS VARCHAR(100), ADD DNEUROLOGICAS2 VARCHAR(50), ADD DRENAIS CHAR(1), ADD DRENAIS2 VARCHAR(50), "
                       "ADD INSURENAL CHAR(1), ADD DIALISE CHAR(1), ADD TRANSFUSAO CHAR(1), ADD PLAQUETOPATIA CHAR(1), ADD ANEMIA CHAR(1), ADD COAGULOPATIA CHAR(1), "
                       "ADD DOR_LOMBAR CHAR(1), ADD MUSCULODISTROFIA CHAR(1), ADD ARTRITE CHAR(1), ADD DIABETES CHAR(1), ADD DIABETES_DESDE VARCHAR(20), "
                       "ADD DOENTIREOIDE CHAR(1), ADD DOENTIREOIDE2 VARCHAR(20), ADD QUIMIOTERAPIA CHAR(1), ADD RADIOTERAPIA CHAR(1), ADD HIV CHAR(1), ADD TABAGISMO CHAR(1), "
                       "ADD CIGARROSDIA VARCHAR(5), ADD DROGILICITAS CHAR(1), ADD DROGILICITAS2 VARCHAR(30), ADD ALCOOLISMO CHAR(1), ADD CIRUGANT VARCHAR(250), "
                       "ADD ANESTANT VARCHAR(250), ADD COMPLICACOES VARCHAR(300), ADD PROFISSAO VARCHAR(80), ADD ALERGIAS VARCHAR(200), ADD SEDENTARISMO CHAR(1), "
                       "ADD EMBOLIA CHAR(1), ADD TROMBOSE CHAR(1), ADD MMII CHAR(1), ADD PANCREATITE CHAR(1), ADD COLITE CHAR(1), ADD AZIA CHAR(1), ADD MEGESOFAGO CHAR(1), "
                       "ADD MIASTENIA CHAR(1), ADD FALCEMIA CHAR(1), ADD HEMOFLIA CHAR(1), ADD COMA CHAR(1), ADD LABIRINTITE CHAR(1), ADD ESQUITOSSOMOSE CHAR(1), "
                       "ADD VARESOFAGICAS CHAR(1), ADD OTITE CHAR(1), ADD DEFAUDITIVO CHAR(1), ADD SINUSITE CHAR(1), ADD RENITE CHAR(1), ADD DEFVISUAL CHAR(1), "
                       "ADD CHAGAS CHAR(1), ADD HEMATEMESES CHAR(1), ADD INSHEPATICA CHAR(1), ADD GLAUCOMA CHAR(1), ADD LUPUS CHAR(1), ADD OSTEOPOROSE CHAR(1), "
                       "ADD ARTRALGIAS CHAR(1), ADD FEBREREUMA CHAR(1), ADD ESPONDILOARTROSE CHAR(1), ADD LIMMOVPESCOCO CHAR(1), ADD MACROGLOSSIA CHAR(1), "
                       "ADD TONTURAS CHAR(1), ADD PRODENT CHAR(1), ADD GRAVIDEZ CHAR(1), ADD SEMANAS VARCHAR(10), ADD DUROLOGICAS CHAR(1), ADD DUROLOGICAS2 VARCHAR(50), "
                       "ADD DOENBILIARES CHAR(1), ADD DOENBILIARES2 VARCHAR(45), ADD PERCONSIENCIA CHAR(1), ADD PERCONSCIENCIA2 VARCHAR(50), ADD DPSIQUIATRICAS VARCHAR(100), "
                       "ADD DPSIQUIATRICAS2 VARCHAR(50), ADD PARESTESIAS VARCHAR(100), ADD PARESTESIAS2 VARCHAR(50), ADD PARESIAS VARCHAR(100), ADD PARESIAS2 VARCHAR(50), "
                       "ADD DGINECOLOGICAS VARCHAR(50), ADD DGINECOLOGICAS2 VARCHAR(50), ADD HERDISCO CHAR(1), ADD HERDISCO2 VARCHAR(20), ADD DOENVULVARES CHAR(1), "
                       "ADD DOENVULVARES2 VARCHAR(30), ADD MEDICAMENTOS VARCHAR(200), ADD MEDICAMENTOS1 VARCHAR(50), ADD CARDIOPATIAS CHAR(1), ADD DIABETES2 CHAR(1), "
                       "ADD HIPERARTERIAL CHAR(1), ADD HIPERMALIGNA CHAR(1), ADD ANTOBST VARCHAR(300), ADD OUTDOENCA2 VARCHAR(100), ADD EXLABORATORIO VARCHAR(300), "
                       "ADD CABPESCOCO VARCHAR(250), ADD APRESP VARCHAR(300), ADD APCIRCU VARCHAR(250), ADD OUTDADOS VARCHAR(300), ADD MALLAMPATI VARCHAR(10), "
                       "ADD USER1 INTEGER, ADD DATASINC1 TIMESTAMP, ADD USER2 INTEGER, ADD DATASINC2 TIMESTAMP, ADD USER_CRIADOR INTEGER, ADD DIABETICO VARCHAR(20), "
                       "ADD QUANDO CHAR(1), ADD DESDE VARCHAR(20), ADD OUTDOENCA1 CHAR(1), ADD OUTDOENCAS VARCHAR(300), ADD BPM VARCHAR(5)"),
        QStringLiteral("ALTER TABLE CONSULTA_ANES ADD PESO VARCHAR(20), ADD PROFISSAO VARCHAR(100), ADD CIRUPROPOSTA VARCHAR(50), ADD DOENCATUAL VARCHAR(80), "
                       "ADD ETILISMO CHAR(1), ADD TABAGISMO CHAR(1), ADD DROGAS CHAR(1), ADD PRATESPORTE CHAR(1), ADD LAZER CHAR(1), ADD ASMA CHAR(1), ADD ALERGIA CHAR(1), "
                       "ADD DIABETES CHAR(1), ADD DTIREOIDIANAS CHAR(1), ADD ICC CHAR(1), ADD ANGINA CHAR(1), ADD HARTERIAL CHAR(1), ADD IAM CHAR(1), ADD HEPATITE CHAR(1), "
                       "ADD OUTDOENCAS VARCHAR(300), ADD VIROSINFANCIA VARCHAR(100), ADD HEREDOFAMILIAR VARCHAR(100), ADD ANTFAMILIARES VARCHAR(100), "
                       "ADD ANTOBSTETRICOS VARCHAR(100), ADD CIRUANTERIORES VARCHAR(100), ADD MEDICACAOUSO VARCHAR(200), ADD ALERGMEDICACAO VARCHAR(200), "
                       "ADD ANESANT VARCHAR(150), ADD CABECA VARCHAR(150), ADD PESCOCO VARCHAR(150), ADD TRONCO VARCHAR(150), ADD ABDOMEN VARCHAR(150), "
                       "ADD VIASURINARIAS VARCHAR(150), ADD EXTREMIDADES VARCHAR(150), ADD FC DOUBLE PRECISION, ADD FR DOUBLE PRECISION, ADD PA VARCHAR(15), "
                       "ADD APRESPIRATORIO VARCHAR(150), ADD APCARVASCULAR VARCHAR(150), ADD APGASINTESTINAL VARCHAR(150), ADD APGENITURINARIO VARCHAR(150), "
                       "ADD SISNERVOSO VARCHAR(150), ADD MMSS_MMII VARCHAR(100), ADD HT DOUBLE PRECISION, ADD HG DOUBLE PRECISION, ADD LEUCOGRAMA DOUBLE PRECISION, "
                       "ADD GLICEMIA DOUBLE PRECISION, ADD COAGULOGRAMA DOUBLE PRECISION, ADD OUTROS VARCHAR(150), ADD OBSERVACAO VARCHAR(300), ADD ANESPROP VARCHAR(100), "
                       "ADD ASA VARCHAR(20)"),
        QStringLiteral("ALTER TABLE TIPO_ANESTESIA ADD USER1 INTEGER, ADD DATA1 TIMESTAMP, ADD IP VARCHAR(16), ADD VERSAO VARCHAR(20), ADD USER2 INTEGER, "
                       "ADD DATA2 TIMESTAMP, ADD IP1 VARCHAR(16), ADD VERSAO1 VARCHAR(20)"),
        QStringLiteral("CREATE GENERATOR OPME"),
        QStringLiteral("CREATE TABLE OPME (INDICE INTEGER NOT NULL, CODIGOPAC INTEGER NOT NULL, NOMEPAC CHAR(100), MEDICO VARCHAR(100), CREMEB INTEGER, "
                       "ESPECIALIDADE VARCHAR(100), TIPOCIRURGIA INTEGER, PREVISAO TIMESTAMP, CID VARCHAR(5), CODIGOPROC1 VARCHAR(10), QTDPROC1 INTEGER, "
                       "PROCDESCR1 VARCHAR(100), CODIGOPROC2 VARCHAR(10), QTDPROC2 INTEGER, PROCDESCR2 VARCHAR(100), CODIGOPROC3 VARCHAR(10), QTDPROC3 INTEGER, "
                       "PROCDESCR3 VARCHAR(100), CODIGOPROC4 VARCHAR(10), QTDPROC4 INTEGER, PROCDESCR4 VARCHAR(100), CODIGOPROC5 VARCHAR(10), QTDPROC5 INTEGER, "
                       "PROCDESCR5 VARCHAR(100), CODIGOPROC6 VARCHAR(10), QTDPROC6 INTEGER, PROCDESCR6 VARCHAR(100), CODIGOPROC7 VARCHAR(10), QTDPROC7 INTEGER, "
                       "PROCDESCR7 VARCHAR(100), CODIGOPROC8 VARCHAR(10), QTDPROC8 INTEGER, PROCDESCR8 VARCHAR(100), CODIGOPROC9 VARCHAR(10), QTDPROC9 INTEGER, "
                       "PROCDESCR9 VARCHAR(100), QTDMAT1 INTEGER, DESCRMAT1 VARCHAR(150), QTDMAT2 INTEGER, DESCRMAT2 VARCHAR(150), QTDMAT3 INTEGER, DESCRMAT3 VARCHAR(150), "
                       "QTDMAT4 INTEGER, DESCRMAT4 VARCHAR(150), QTDMAT5 INTEGER, DESCRMAT5 VARCHAR(150), QTDMAT6 INTEGER, DESCRMAT6 VARCHAR(150), QTDMAT7 INTEGER, "
                       "DESCRMAT7 VARCHAR(150), QTDMAT8 INTEGER, DESCRMAT8 VARCHAR(150), MARCA VARCHAR(250), RELATORIO VARCHAR(500), USER1 INTEGER, DATASINC1 TIMESTAMP, "
                       "USER2 INTEGER, DATASINC2 TIMESTAMP, CONSTRAINT PK_OPME PRIMARY KEY (INDICE))"),
        QStringLiteral("CREATE INDEX OPME_CODIGOPAC ON OPME (CODIGOPAC)"),
        QStringLiteral("CREATE TRIGGER OPME_BI FOR OPME ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(OPME, 1); END"),
        QStringLiteral("CREATE GENERATOR GEN_OPMEP"),
        QStringLiteral("CREATE TABLE OPMEP (INDICE INTEGER NOT NULL, CODIGOPAC INTEGER, NOMEPAC VARCHAR(100), MATRICULA VARCHAR(30), CONVENIO VARCHAR(50), CODAMB VARCHAR(8), "
                       "PROCEDIMENTO VARCHAR(40), DATACIRURGIA TIMESTAMP, CID VARCHAR(5), SENHA VARCHAR(20), CONTATO VARCHAR(30), TELEFONE VARCHAR(11), "
                       "FORNECEDOR VARCHAR(100), TELEFONEFORNEC VARCHAR(11), MARGEMCOMERCIAL DOUBLE PRECISION, QTD INTEGER, DESCRICAO VARCHAR(100), MARCA VARCHAR(50), "
                       "ANVISA VARCHAR(50), UNITARIO DOUBLE PRECISION, QTD1 INTEGER, DESCRICAO1 VARCHAR(100), MARCA1 VARCHAR(50), ANVISA1 VARCHAR(50), "
                       "UNITARIO1 DOUBLE PRECISION, QTD2 INTEGER, DESCRICAO2 VARCHAR(100), MARCA2 VARCHAR(50), ANVISA2 VARCHAR(50), UNITARIO2 DOUBLE PRECISION, QTD3 INTEGER, "
                       "DESCRICAO3 VARCHAR(100), MARCA3 VARCHAR(50), ANVISA3 VARCHAR(50), UNITARIO3 DOUBLE PRECISION, QTD4 INTEGER, DESCRICAO4 VARCHAR(100), "
                       "MARCA4 VARCHAR(50), ANVISA4 VARCHAR(50), UNITARIO4 DOUBLE PRECISION, QTD5 INTEGER, DESCRICAO5 VARCHAR(100), MARCA5 VARCHAR(50), ANVISA5 VARCHAR(50), "
                       "UNITARIO5 DOUBLE PRECISION, QTD6 INTEGER, DESCRICAO6 VARCHAR(100), MARCA6 VARCHAR(50), ANVISA6 VARCHAR(50), UNITARIO6 DOUBLE PRECISION, QTD7 INTEGER, "
                       "DESCRICAO7 VARCHAR(100), MARCA7 VARCHAR(50), ANVISA7 VARCHAR(50), UNITARIO7 DOUBLE PRECISION, QTD8 INTEGER, DESCRICAO8 VARCHAR(100), "
                       "MARCA8 VARCHAR(50), ANVISA8 VARCHAR(50), UNITARIO8 DOUBLE PRECISION, QTD9 INTEGER, DESCRICAO9 VARCHAR(100), MARCA9 VARCHAR(50), ANVIS9 VARCHAR(50), "
                       "UNITARIO9 DOUBLE PRECISION, MEDICO VARCHAR(80), CREMEB VARCHAR(20), ESPECIALIDADE VARCHAR(50), USER1 INTEGER, DATASINC1 TIMESTAMP, USER2 INTEGER, "
                       "DATASINC2 TIMESTAMP, CONSTRAINT PK_OPMEP PRIMARY KEY (INDICE))"),
        QStringLiteral("CREATE INDEX OPMEP_CODIGOPAC ON OPMEP (CODIGOPAC)"),
        QStringLiteral("CREATE TRIGGER OPMEP_BI FOR OPMEP ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(GEN_OPMEP, 1); END"),
        // The AIH request prints the patient's town code with its check digit.
        QStringLiteral("ALTER TABLE CADMUN ADD MUNCODDV VARCHAR(7)"),
    };
    // An entry added at the end leaves the numbers of the others as they were in the failure
    // messages; one put in the middle moves those after it. Either way it must come after whatever
    // creates the table it touches.
    return lista;
}

// Decides between the login upgrade and the full one from the program's arguments. Only the first
// argument after the program's own name is looked at; what follows it is ignored.
bool ParametroAtualizacao(const QStringList& argumentos)
{
    // The size is tested first, because at(1) on a list with only the program's name would be out
    // of range. Blanks around the word and its case do not matter: "update" and " Update " both
    // ask for the full run, while "/UPDATE" or "UPDATE" as the second argument do not.
    return argumentos.size() > 1 && argumentos.at(1).trimmed().compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0;
}

// Asks the server whether the connected user may change the schema. AtualizaBanco and
// AtualizaOutroBanco call it before they execute anything, so that for an ordinary user the
// upgrade is silently left out, instead of each statement failing for want of rights and filling
// the warning.
bool PodeAlterarEsquema(db::Database& banco)
{
    // The question needs a live connection, and this may be the first use of the database. A
    // connection failure is not turned into "no": it goes up to the caller, and
    // AtualizaBancoDaSessao catches it for the stock and financial databases.
    banco.ensureConnected();
    // A transaction only for this reading, closed before the upgrade opens its own.
    db::Transaction tr(&banco);
    db::Query q(&banco, &tr);
    // Three ways to a yes: the user is SYSDBA, the connection has the role RDB$ADMIN, or the user
    // owns the database. RDB$DATABASE holds exactly one row, so the query returns one row, 1 or 0.
    // The owner is trimmed because the system column is padded. If the owner could not be read,
    // the comparison would be unknown and the CASE would fall to 0, which means no upgrade.
    q.setSql(QStringList{QStringLiteral("SELECT CASE WHEN CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'"),
                         QStringLiteral("  OR CURRENT_USER = (SELECT TRIM(MON$OWNER) FROM MON$DATABASE) THEN 1 ELSE 0 END"),
                         QStringLiteral("FROM RDB$DATABASE")});
    q.open();
    // Compared with 1 and not merely tested for non-zero, matching the two values the CASE can
    // give. The answer is copied before the query closes, as the field belongs to the open result.
    const bool pode = q.field(0)->asInteger() == 1;
    q.close();
    // Nothing was changed, so there is nothing to commit; the rollback just ends the reading.
    tr.rollback();
    return pode;
}

// Upgrades the main database, in steps that must keep their order: the search indexes left
// half-made or in an older form are redone (full run only), the main script brings what is
// missing, then the program's own lists run one statement at a time. Statement errors are recorded
// in the result and do not stop the lists; errors while asking the server, as in
// PodeAlterarEsquema, are not caught here. Running it again on an upgraded database adds to
// existentes and leaves the schema alone.
ResultadoAtualizacao AtualizaBanco(db::Database& banco, bool completa)
{
    ResultadoAtualizacao r;
    // The result goes back with executada not set and its lists empty, so
    // MensagemFalhasAtualizacao gives an empty text and a user without the rights sees nothing.
    // Only executada tells this case from an upgrade that had nothing to do.
    if (!PodeAlterarEsquema(banco)) return r;
    // Set before the first statement: it says that the upgrade was allowed and begun, not that it
    // succeeded. Success has to be judged from falhas.
    r.executada = true;
    // An earlier form of a patient search's index is taken away before the
    // scripts bring today's.
    if (completa)
        for (const AtualizaIndiceBusca& indice : kAtualizaIndicesBusca) atualizaIndiceBusca(banco, indice, r);
    // What the schema's scripts make of a new database, then the program's
    // own list (it adds to tables the scripts may have brought just now).
    ExecutaDoEsquema(banco, ComandosDoEsquema(banco, QString::fromUtf8(esquemaPrincipal())), r);
    // Put together only after the main script has run. ComandosJaFeitos compares this list with
    // the database as it is at that moment, so a column the script has just brought is already
    // counted as present and its ALTER TABLE is skipped.
    QStringList comandos;
    // The full list goes first, and the numbering of failures below relies on it: it takes the
    // size of this list as the place where the session's statements begin.
    if (completa) comandos << ComandosAtualizacaoCompleta();
    // Appended in both kinds of run, so this function never ends up with an empty list while the
    // session list has entries.
    comandos << ComandosAtualizacaoSessao();
    // What is there already would only fail saying so, in a transaction of
    // its own: hundreds of statements at every login.
    const QList<bool> feitos = ComandosJaFeitos(banco, comandos);
    // An index is used instead of a plain walk over the list because the same position serves
    // three purposes: the statement, its flag in feitos, and the number shown on failure. It
    // relies on ComandosJaFeitos returning one flag for each statement, in the same order. Unlike
    // atualizaEmOrdem, this loop goes on after a failure, since most statements here are
    // independent of each other.
    for (qsizetype i = 0; i < comandos.size(); ++i) {
        const QString& comando = comandos.at(i);
        // The flags were taken once, before the loop. A statement whose table is created earlier
        // in this same loop therefore has its flag from before that creation and is executed
        // normally; nothing needs to be asked again between statements.
        if (feitos.at(i)) {
            ++r.existentes;
            continue;
        }
        // One transaction per statement: a failure undoes only its own statement, and a table
        // created in one turn is committed and ready for the index or trigger of a later turn.
        db::Transaction tr(&banco);
        try {
            // Sent as it stands in the list, with no splitting, so a trigger's body with its inner
            // semicolons arrives in one piece. This is also why an entry must not hold two
            // statements.
            banco.executeImmediate(comando, &tr);
            tr.commit();
            // Reached only when the commit went through; a statement refused at commit goes to the
            // catch below and is sorted there with the others.
            ++r.aplicados;
        } catch (const db::Error& e) {
            // Needed before the next turn, whatever the kind of error: even a statement that
            // failed only because its object exists leaves its transaction open if the commit was
            // never reached. The test covers the case in which it is already over.
            if (tr.inTransaction()) tr.rollback();
            // The number in the whole list, the statement's head and the reason.
            const qsizetype numero = i + 1 + (completa ? 0 : ComandosAtualizacaoCompleta().size());
            // The number above is the same in both kinds of run. With a full list of 500
            // statements, the first session statement is 501 at an ordinary login (0 + 1 + 500)
            // and also in the full run (500 + 1 + 0), so a reported number points to one
            // statement. The text is put on one line here because triggers written over several
            // lines would break the message, and because the pattern in MensagemFalhasAtualizacao
            // expects single spaces between words.
            const QString inicio = comando.simplified();
            // The order of the questions sets the outcome: already there is success and is only
            // counted; an absent table is kept with its whole statement, from which the table's
            // name is taken later; anything else is a failure with number, head and reason. In
            // that last text the number fills its place first, then a single arg() call fills the
            // other two together, so a percent sign in the statement cannot be taken for a place
            // to fill.
            if (AtualizacaoJaExiste(e))
                ++r.existentes;
            else if (atualizaTabelaAusente(e))
                r.ausentes << inicio;
            else
                r.falhas << QStringLiteral("%1. %2: %3")
                                .arg(numero)
                                .arg(inicio.size() > 60 ? inicio.left(57) + QStringLiteral("...") : inicio, MotivoAtualizacao(e));
        }
    }
    // Handed back even when there were failures: the caller decides what to tell, by passing it to
    // MensagemFalhasAtualizacao.
    return r;
}

// Builds the text for the user from up to three parts: failed statements, tables this database
// lacks, and repeated rows that stand in the way of a rule of uniqueness. The first is told
// whenever there is one; the other two only when comAusentes is true, which AtualizaBancoDaSessao
// makes true for the full run. An empty string means there is nothing to show.
QString MensagemFalhasAtualizacao(const ResultadoAtualizacao& r, bool comAusentes)
{
    // At an ordinary login a database that lacks some optional tables would otherwise bring the
    // same warning each time, so this part needs both the request and something to tell.
    const bool ausentes = comAusentes && !r.ausentes.isEmpty();
    // Held back at an ordinary login in the same way, even though the rule concerned is not in
    // force until the rows are dealt with; the full run is where it is told.
    const bool repetidas = comAusentes && !r.repetidas.isEmpty();
    // Callers test the result with isEmpty(), so the early return must give a truly empty text and
    // not a heading without lines. Counts of applied and existing statements never lead to a
    // message by themselves.
    if (r.falhas.isEmpty() && !ausentes && !repetidas) return QString();
    QStringList linhas;
    // This part comes first because it is the one that asks for action. Its entries were formatted
    // when they failed and are copied as they are, one line each.
    if (!r.falhas.isEmpty()) {
        // The count is the size of the list, not of the statements tried: a search index that
        // stopped at its third statement adds one line here, though the rest of its script was not
        // run either.
        linhas << QStringLiteral("A atualização do banco de dados não conseguiu executar %1 comando(s):").arg(r.falhas.size());
        linhas << r.falhas;
    }
    if (ausentes) {
        // One line for the tables, however many statements touch them.
        static const QRegularExpression tabelaDoComando(QStringLiteral("^(?:ALTER TABLE|CREATE TRIGGER \\w+ FOR) (\\w+)"));
        // Keeps the names in the order in which they are first met, which follows the order of the
        // statements that failed, so the message is the same for the same database.
        QStringList tabelas;
        // For example, two ALTER TABLE PELE statements and one ALTER TABLE MARCACIROPME give the
        // count 3 and the line "PELE, MARCACIROPME".
        for (const QString& c : r.ausentes) {
            // The pattern knows two forms: "ALTER TABLE X" and "CREATE TRIGGER T FOR X", both
            // giving X. It is anchored at the start and has single spaces, which the one-line form
            // stored by AtualizaBanco satisfies. For another form, such as CREATE INDEX, nothing
            // matches and captured(1) is empty.
            const QString t = tabelaDoComando.match(c).captured(1);
            // A statement of another form is still in the count above the names but adds no name.
            // The second test is what turns dozens of columns of one table into a single name.
            if (!t.isEmpty() && !tabelas.contains(t)) tabelas << t;
        }
        // A blank line only between parts, never at the top: with no failures the text begins
        // directly with this heading.
        if (!linhas.isEmpty()) linhas << QString();
        // The number counts statements while the line below names tables, so the two normally
        // differ. Both are added as separate lines and get their line break from the final join.
        linhas << QStringLiteral("%1 comando(s) não se aplicam porque este banco não tem as tabelas:").arg(r.ausentes.size())
               << tabelas.join(QStringLiteral(", "));
    }
    if (repetidas) {
        // Either of the parts above may have been left out, so what matters is whether anything
        // was written, not which part it was.
        if (!linhas.isEmpty()) linhas << QString();
        // This part is an instruction and not only a notice: the user separates the rows, and the
        // rule is tried again in a later upgrade. The rows themselves follow, one per line, as
        // they were stored in the result.
        linhas << QStringLiteral("Estas linhas repetem o que só pode existir uma vez. Separe-as (altere ou exclua as que sobram): "
                                 "a regra passa a valer na primeira atualização depois disso.")
               << r.repetidas;
    }
    // Lines are parted by a carriage return alone, the same mark AtualizaBancoDaSessao uses when
    // it joins the texts of several databases; changing one means changing the other. There is
    // none at the end, so a following text must bring its own.
    return linhas.join(QLatin1Char('\r'));
}

// The statements for the financial database. It takes the database because ComandosDoEsquema works
// from both the script and the database it is meant for. Its signature must stay equal to that of
// ComandosAtualizacaoEstoque, as both are stored in the same table of function pointers in
// AtualizaBancoDaSessao.
QStringList ComandosAtualizacaoFinanceiro(db::Database& banco)
{
    // The compiled-in text is UTF-8 and is decoded as such; read as Latin-1, accented letters in
    // the script would reach the database altered.
    return ComandosDoEsquema(banco, QString::fromUtf8(esquemaFinanceiro()));
}

// The counterpart for the stock database, working from its own script. Nothing is executed here:
// the list is run by AtualizaOutroBanco.
QStringList ComandosAtualizacaoEstoque(db::Database& banco)
{
    return ComandosDoEsquema(banco, QString::fromUtf8(esquemaEstoque()));
}

// The shorter upgrade for a database other than the main one: the caller brings the statements,
// and neither the patient search indexes nor the two lists of this module take part, since those
// name tables of the main database. There is no full form either; the same statements are run at
// each login and with UPDATE.
ResultadoAtualizacao AtualizaOutroBanco(db::Database& banco, const QStringList& comandos)
{
    ResultadoAtualizacao r;
    // Rights are asked of this database and not taken from the main one: each has its own owner,
    // so the same user may be allowed in one and not in the other. Without them the result stays
    // empty and nothing is told.
    if (!PodeAlterarEsquema(banco)) return r;
    r.executada = true;
    // Adds its counts and texts to the result by reference, just as it does for the main script in
    // AtualizaBanco, so the same message function serves both.
    ExecutaDoEsquema(banco, comandos, r);
    return r;
}

// The upgrade of a whole session, meant to run once the data module exists. It treats the
// databases differently: an error that leaves AtualizaBanco goes on to the caller, as the program
// cannot work without the main database, while an error from one of the others is absorbed and the
// next one is still tried. All that is to be told is gathered first and shown in one warning at
// the end.
void AtualizaBancoDaSessao()
{
    TSGBD* s = SGBD();
    // Without the data module or its main database there is nothing to upgrade, and the others are
    // not tried either. The order of the two tests matters, since the second reads through the
    // pointer checked by the first.
    if (!s || !s->Fatura) return;
    // Read once and used in two ways: for the main database it chooses which statements run, and
    // for all of them it decides whether absent tables and repeated rows are told.
    const bool completa = ParametroAtualizacao(QCoreApplication::arguments());
    // The main database comes first, so its part opens the message. It is not guarded by a try
    // here, unlike the loop below.
    const ResultadoAtualizacao r = AtualizaBanco(*s->Fatura, completa);
    // May be empty, and the joining below depends on that. The main database's part carries no
    // name in front; only the others are introduced by theirs.
    QString mensagem = MensagemFalhasAtualizacao(r, completa);
    // The stock and financial databases, where the installation has them.
    const struct {
        // Null, or with an empty database name, where the installation does not have this
        // database; the loop tests both before using it.
        db::Database* banco;
        // Shown to the user as the heading of this database's part. It is converted with
        // QLatin1String, so it should be plain ASCII.
        const char* nome;
        // Makes the statement list for this row's database. Keeping a function here and not a
        // finished list puts off the work until the loop knows that the database exists, and lets
        // its errors fall inside the try.
        QStringList (*comandos)(db::Database&);
    } outros[] = {{s->Almoxa, "Estoque", ComandosAtualizacaoEstoque},
                  {s->Financeiro, "Financeiro", ComandosAtualizacaoFinanceiro}};
    // A further database needs only a row in the table above and a function that makes its list;
    // the loop treats the rows alike and in their order.
    for (const auto& o : outros) {
        // The pointer is tested before its name is read. A missing database is an ordinary
        // situation for some installations, so it is passed over without a message.
        if (!o.banco || o.banco->databaseName().isEmpty()) continue;
        try {
            // The list is an argument, so it is made before AtualizaOutroBanco asks for the user's
            // rights; both happen inside the try. If either throws, the message gathered so far
            // stays as it was, because it is added to only after the whole line has succeeded.
            const QString falhas = MensagemFalhasAtualizacao(AtualizaOutroBanco(*o.banco, o.comandos(*o.banco)), completa);
            // Parts are separated by a blank line, but only when something stands before. With
            // failures in the stock database alone the text starts with "Estoque:" and its lines;
            // if the main database had failures too, theirs come first, then two carriage returns,
            // then "Estoque:".
            if (!falhas.isEmpty())
                mensagem += (mensagem.isEmpty() ? QString() : QStringLiteral("\r\r")) + QLatin1String(o.nome) + QStringLiteral(":\r") + falhas;
        } catch (const db::Error&) {
            // A database that cannot be reached now is told when it is used.
        }
    }
    // Shown once, after all the databases were tried. An upgrade that went well, or one the user
    // had no right to make, leaves the text empty and the login goes on without a window.
    if (!mensagem.isEmpty()) ui::warning(mensagem);
}

}  // namespace core
