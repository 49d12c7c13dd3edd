#include "data/AtualizaBanco.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ui/Messages.h"

// The scripts compiled in (data/EsquemaBuscaPaciente.cpp.in).
const char* esquemaBuscaFonetica();
const char* esquemaBuscaParcial();
// The bed occupation's script compiled in (data/EsquemaOcupacaoLeitos.cpp.in).
const char* esquemaOcupacaoLeitos();
// The professionals' fee script compiled in (data/EsquemaHonorario.cpp.in).
const char* esquemaHonorario();
// The earliest summary guide's procedures compiled in (data/EsquemaTissInternacao.cpp.in).
const char* esquemaTissInternacao();
// The stock database's scripts compiled in (data/EsquemaEstoque.cpp.in).
const char* esquemaEstoque();

namespace core {

namespace {

// Status codes of the server that say the statement's object is already
// there. A data-definition statement that meets a name already taken fails
// with a unique-key violation in the system tables (a column or trigger), or
// with its own "already exists" code (a table, generator, domain or index).
bool atualizaJaExiste(const db::Error& e)
{
    static const qint64 codigos[] = {
        335544665,   // unique key violation in a system table: the name is taken
        335544349,   // duplicate value in a unique index of the system tables
        336068740,   // table already exists
        336068743,   // procedure already exists
        336068862,   // generator (sequence) already exists
        336068812,   // domain name exists
        336068813,   // column name exists
        336068859,   // index already exists
    };
    for (qint64 c : codigos)
        if (e.hasCode(c)) return true;
    return false;
}

bool atualizaTabelaAusente(const db::Error& e)
{
    return e.hasCode(336068849) || e.hasCode(335544580) || e.hasCode(336397206);
}

// The first line of the server's reason that names the cause, not the
// general "unsuccessful metadata update".
QString atualizaMotivo(const db::Error& e)
{
    const QStringList& l = e.lines();
    for (qsizetype i = l.size() - 1; i >= 0; --i) {
        const QString t = l.at(i).trimmed();
        if (!t.isEmpty()) return t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
    }
    return QString::fromUtf8(e.what());
}

// The scripts of the patient searches' indexes (data/EsquemaBuscaPaciente.cpp.in).
struct AtualizaIndiceBusca {
    // What an earlier form or an unfinished run left: taken away first.
    const char* tabela;
    const char* procedimento;
    const char* gatilho;
    const char* prefixoIndices;   // indexes of PACIENTE named so (or null)
    const char* ultimoIndice;     // the script's last object: the index is complete
    const char* (*script)();
};

const AtualizaIndiceBusca kAtualizaIndicesBusca[] = {
    {"PACIENTE_FONETICO", "PACIENTE_FONETICO_POE", "PACIENTE_FONETICO_AIUD", nullptr, "PACIENTE_FONETICO_TRECHO",
     esquemaBuscaFonetica},
    // The partial search's table of runs, kept by a trigger, gave way to the
    // indexes of the places of the runs in the patient's own row.
    {"PACIENTE_NOME_TRIGRAMA", "PACIENTE_NOME_TRIGRAMA_POE", "PACIENTE_NOME_TRIGRAMA_AIUD", "PACIENTE_NOME_G",
     "PACIENTE_NOME_G48", esquemaBuscaParcial},
};

bool atualizaTemObjeto(db::Database& banco, const char* sql, const char* nome)
{
    db::Transaction tr(&banco);
    db::Query q(&banco, &tr);
    q.setSql(QLatin1String(sql));
    q.setParam(QStringLiteral("NOME"), QLatin1String(nome));
    q.open();
    const bool tem = q.field(0)->asInteger() > 0;
    q.close();
    tr.commit();
    return tem;
}

// Runs statements in order, each in a transaction of its own, and stops at
// the first that fails (the ones after it stand on it), naming it; with
// `jaExisteSegue` one whose object is there already counts as there and the
// next one runs.
void atualizaEmOrdem(db::Database& banco, const QStringList& comandos, ResultadoAtualizacao& r, bool jaExisteSegue = false)
{
    for (const QString& comando : comandos) {
        db::Transaction tr(&banco);
        try {
            banco.executeImmediate(comando, &tr);
            tr.commit();
            ++r.aplicados;
        } catch (const db::Error& e) {
            if (tr.inTransaction()) tr.rollback();
            if (jaExisteSegue && atualizaJaExiste(e)) {
                ++r.existentes;
                continue;
            }
            const QString inicio = comando.simplified();
            r.falhas << QStringLiteral("%1: %2").arg(inicio.size() > 60 ? inicio.left(57) + QStringLiteral("...") : inicio,
                                                     atualizaMotivo(e));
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
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME", indice.ultimoIndice)) return;
    QStringList comandos;
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NOME", indice.gatilho))
        comandos << QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(indice.gatilho));
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NOME", indice.procedimento))
        comandos << QStringLiteral("DROP PROCEDURE %1").arg(QLatin1String(indice.procedimento));
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME", indice.tabela))
        comandos << QStringLiteral("DROP TABLE %1").arg(QLatin1String(indice.tabela));
    if (indice.prefixoIndices) {
        db::Transaction tr(&banco);
        db::Query q(&banco, &tr);
        q.setSql(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'PACIENTE' AND "
                                "RDB$INDEX_NAME STARTING WITH :PREFIXO ORDER BY 1"));
        q.setParam(QStringLiteral("PREFIXO"), QLatin1String(indice.prefixoIndices));
        for (q.open(); !q.eof(); q.next()) comandos << QStringLiteral("DROP INDEX ") + q.field(0)->asString();
        q.close();
        tr.commit();
    }
    comandos << db::Script::split(QString::fromUtf8(indice.script()));
    // The rest of the script stands on what failed.
    atualizaEmOrdem(banco, comandos, r);
}

// The statements of a schema script that an upgrade takes, in the script's
// order: those `novo` matches as they are, and the procedures `alterado`
// matches (their name its first capture) changed in place.
QStringList atualizaDoEsquema(const char* esquema, const QRegularExpression& novo, const QRegularExpression& alterado)
{
    QStringList comandos;
    for (QString comando : db::Script::split(QString::fromUtf8(esquema))) {
        if (novo.match(comando).hasMatch()) {
            comandos << comando;
        } else if (const QRegularExpressionMatch m = alterado.match(comando); m.hasMatch()) {
            comando.replace(m.capturedStart(0), m.capturedLength(0), QStringLiteral("CREATE OR ALTER PROCEDURE ") + m.captured(1));
            comandos << comando;
        }
    }
    return comandos;
}

// The bed occupation of a database made when an admission with no bed
// period counted from the start of its day (so a stay admitted at 14:00
// was listed at 09:00): the function of the moment it came in, and the two
// procedures that use it, taken from the schema's own script. Nothing runs
// once the function is there.
void atualizaOcupacaoLeitos(db::Database& banco, ResultadoAtualizacao& r)
{
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = :NOME", "MOMENTO_ENTRADA")) return;
    static const QRegularExpression procedimento(QStringLiteral("^\\s*CREATE\\s+PROCEDURE\\s+(OCUPLEITO4|OCUPLEITO2025)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression funcao(QStringLiteral("^\\s*CREATE\\s+FUNCTION\\s+MOMENTO_ENTRADA\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList comandos = atualizaDoEsquema(esquemaOcupacaoLeitos(), funcao, procedimento);
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = :NOME", "RELATORIO_LEITURA"))
        comandos << QStringLiteral("GRANT EXECUTE ON FUNCTION MOMENTO_ENTRADA TO ROLE RELATORIO_LEITURA");
    // The procedures stand on the function.
    atualizaEmOrdem(banco, comandos, r);
}

// The fee procedures, the company units and the yearly fee record of a
// database made before them, from the schema's own script, in its order
// (the procedures stand on the columns the session's list adds). What an
// earlier upgrade stopped half-way left there counts as there, so the rest
// still comes; nothing runs once the script's last procedure is there.
void atualizaHonorario(db::Database& banco, ResultadoAtualizacao& r)
{
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NOME", "TVK_INTER3FILME")) return;
    atualizaEmOrdem(banco, db::Script::split(QString::fromUtf8(esquemaHonorario())), r, true);
}

// The fees recorded outside the accounts on a database whose fee objects
// came before them: their table, key and index, and the two procedures
// that read them (changed in place), from the schema's own script. Nothing
// runs once the table is there.
void atualizaHonorarioLancamento(db::Database& banco, ResultadoAtualizacao& r)
{
    if (atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME", "HONORARIOLANCAMENTO")) return;
    static const QRegularExpression objeto(QStringLiteral("^\\s*CREATE\\s+(GENERATOR|TABLE|INDEX|TRIGGER)\\s+HONORARIOLANCAMENTO\\w*\\b|"
                                                          "^\\s*CREATE\\s+GENERATOR\\s+GEN_HONORARIOLANCAMENTO\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression procedimento(QStringLiteral("^\\s*CREATE\\s+PROCEDURE\\s+(CPS|HONORARIO)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    atualizaEmOrdem(banco, atualizaDoEsquema(esquemaHonorario(), objeto, procedimento), r, true);
}

// The earliest summary guide's header procedure of a database made when it
// gave no obstetric, death or further CID fields: changed in place from the
// schema's own script. Nothing runs once it gives them.
void atualizaTissInternacao(db::Database& banco, ResultadoAtualizacao& r)
{
    if (!atualizaTemObjeto(banco, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NOME", "TISS_INTERNACAO")) return;
    if (atualizaTemObjeto(banco,
                          "SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = 'TISS_INTERNACAO' AND "
                          "RDB$PARAMETER_NAME = :NOME",
                          "EMGESTACAO_30A"))
        return;
    static const QRegularExpression nenhum(QStringLiteral("(?!)"));
    static const QRegularExpression procedimento(QStringLiteral("^\\s*CREATE\\s+PROCEDURE\\s+(TISS_INTERNACAO)(?=\\s*\\()"),
                                                 QRegularExpression::CaseInsensitiveOption);
    atualizaEmOrdem(banco, atualizaDoEsquema(esquemaTissInternacao(), nenhum, procedimento), r);
}

}  // namespace

const QStringList& ComandosAtualizacaoCompleta()
{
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
        QStringLiteral(R"(CREATE PROCEDURE AIHPROC (NUMAIH VARCHAR(13), KIND INTEGER)
RETURNS (IDENT VARCHAR(2), APRES VARCHAR(6), PRONTUARIO VARCHAR(15), DT_INT TIMESTAMP, DT_SAI TIMESTAMP,
         LINHA SMALLINT, ATO_PROF VARCHAR(10), PROF_NOME VARCHAR(40), QTD_ATO SMALLINT, CPF VARCHAR(11),
         CNS VARCHAR(15), CBO VARCHAR(7), IND_EQUIPE SMALLINT, CNPJ VARCHAR(14), CNES VARCHAR(7),
         CMPT_UTI_ACOMP VARCHAR(6), TIPO_DOC_CRED VARCHAR(1), DOC_CRED VARCHAR(15), COMPETENCIA VARCHAR(6),
         ORDEMSUS SMALLINT, XPRINCIPAL VARCHAR(1), SUSCNPJ VARCHAR(14), SUSNOTA VARCHAR(12), TRATAMENTO INTEGER,
         INDICE INTEGER)
AS
  DECLARE CPS INTEGER;
  DECLARE REALIZADO VARCHAR(10);
  DECLARE GRUPO VARCHAR(2);
  DECLARE MARCA CHAR(1);
  DECLARE GRAU VARCHAR(2);
  DECLARE TEMMARCA SMALLINT;
  DECLARE ACHOU SMALLINT;
BEGIN
  CPS = NULL;
  SELECT CODIGOCPS, AIH_IDENT, AIH_APRES, AIH_PRONT, AIH_DT_INT, AIH_DT_SAI, AIH_PROC_REA
    FROM CPSSUSAIH WHERE AIH_NUM_AIH = :NUMAIH
    INTO :CPS, :IDENT, :APRES, :PRONTUARIO, :DT_INT, :DT_SAI, :REALIZADO;
  IF (CPS IS NULL) THEN EXIT;
  ORDEMSUS = 0;
  ACHOU = 0;
  TEMMARCA = IIF(EXISTS(SELECT 1 FROM CPS2 WHERE CODIGOCPS2 = :CPS AND PRINCIPAL = 'S'), 1, 0);
  FOR SELECT C.INDICE, C.GRUPOSUS, C.GRUPOSUS || C.CODIGOAMB, COALESCE(C.QUANTIDADE, 1), C.PRINCIPAL,
             C.GRAUPARTICIPACAO, COALESCE(C.APRESENTACAO, C.AIH_APRES), C.SUSCNPJ, C.SUSNOTA, C.TRATAMENTO,
             M.A_NOME, M.A_CPF, M.SUS, LEFT(M.CBOS, 7)
        FROM CPS2 C LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.A_MEDICOS)
       WHERE C.CODIGOCPS2 = :CPS AND C.GRUPOSUS IS NOT NULL AND COALESCE(C.COBRAR, '') <> 'N'
       ORDER BY C.INDICE
        INTO :INDICE, :GRUPO, :ATO_PROF, :QTD_ATO, :MARCA, :GRAU, :COMPETENCIA, :SUSCNPJ, :SUSNOTA, :TRATAMENTO,
             :PROF_NOME, :CPF, :CNS, :CBO
  DO BEGIN
    ORDEMSUS = ORDEMSUS + 1;
    LINHA = IIF(GRUPO = '07', 1, 4);
    IND_EQUIPE = IIF(GRAU SIMILAR TO '[0-9]+', CAST(GRAU AS SMALLINT), 0);
    -- The account's mark; without one, the first line of the realised procedure.
    XPRINCIPAL = NULL;
    IF ((TEMMARCA = 1 AND MARCA = 'S') OR (TEMMARCA = 0 AND ACHOU = 0 AND ATO_PROF = REALIZADO)) THEN
    BEGIN
      XPRINCIPAL = 'S';
      ACHOU = 1;
    END
    SUSPEND;
  END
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
    return lista;
}

const QStringList& ComandosAtualizacaoSessao()
{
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
        // One patient per professional, day and time, held by the database
        // (schema/main/100_agenda.sql). A database that already holds two
        // bookings in one slot reports this statement until they are parted.
        QStringLiteral("CREATE UNIQUE INDEX MARCACAO_HORARIO_MARCADO ON MARCACAO COMPUTED BY (CASE WHEN COALESCE(TRIM(PACIENTE), '') <> '' THEN A_MEDICOS || '|' || DATA || '|' || HORA END)"),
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
        // A database that already holds two bookings of one room and start
        // reports this statement until they are parted.
        QStringLiteral("CREATE UNIQUE INDEX MARCACIRURGIA_SALA_HORARIO ON MARCACIRURGIA COMPUTED BY (CASE WHEN COALESCE(TRIM(SALA), '') <> '' AND HORA1 IS NOT NULL THEN DATA || '|' || TRIM(SALA) || '|' || HORA1 END)"),
        QStringLiteral(R"(CREATE PROCEDURE DIASMARCACIRURGIA (MEDICO INTEGER, MES VARCHAR(2), ANO VARCHAR(4))
RETURNS (DIA SMALLINT)
AS
  DECLARE INICIO DATE;
BEGIN
  INICIO = CAST(TRIM(ANO) || '-' || TRIM(MES) || '-01' AS DATE);
  FOR SELECT DISTINCT EXTRACT(DAY FROM DATA) FROM MARCACIRURGIA
       WHERE A_MEDICOS = :MEDICO AND DATA >= :INICIO AND DATA < DATEADD(1 MONTH TO :INICIO)
         AND COALESCE(TRIM(PACIENTE), '') <> '' AND FEITO IS DISTINCT FROM '7'
        INTO :DIA DO
    SUSPEND;
END)"),
        // The priced material and kit lookups: generics, the package's
        // filter group and a kit's value for an insurer.
        QStringLiteral("ALTER TABLE MATMED ADD GENERICO CHAR(1)"),
        QStringLiteral("ALTER TABLE PACPLAN ADD GRUPO VARCHAR(15)"),
        // What the prescription viewer of the pharmacy shows of a kit and a product.
        QStringLiteral("ALTER TABLE PACOTE1 ADD PRESCRICAO CHAR(1)"),
        QStringLiteral("ALTER TABLE PACOTE1 ADD UNITARIO CHAR(1)"),
        QStringLiteral("ALTER TABLE MATMED ADD MULTIDOSE CHAR(1)"),
        QStringLiteral(R"(CREATE PROCEDURE PACOTECONVENIO (PACOTE INTEGER, CONVENIO INTEGER)
RETURNS (CODIGO VARCHAR(10), QUANTIDADE INTEGER, VALOR NUMERIC(15,2))
AS
  DECLARE CODIGOMM INTEGER;
  DECLARE PRECO DOUBLE PRECISION;
  DECLARE EXTRA INTEGER;
  DECLARE CODIGOSERV INTEGER;
  DECLARE CODIGOAMB VARCHAR(10);
BEGIN
  FOR SELECT P2.CODIGO, COALESCE(P2.QUANTIDADE, 1)
        FROM PACOTE2 P2
       WHERE P2.PACOTE = :PACOTE AND COALESCE(P2.COBRAR, '') <> 'N'
        INTO :CODIGOMM, :QUANTIDADE DO
  BEGIN
    PRECO = NULL;
    SELECT FIRST 1 M.VALOR FROM MATMEDCONV M
     WHERE M.CODIGOMM = :CODIGOMM AND M.CONVENIO = :CONVENIO AND M.VALOR > 0
       AND (M.DATA IS NULL OR M.DATA <= CURRENT_DATE)
     ORDER BY M.DATA DESC NULLS LAST
      INTO :PRECO;
    IF (PRECO IS NULL) THEN
      SELECT FIRST 1 P.PRECO FROM MATMEDP P
       WHERE P.CODIGOMM = :CODIGOMM AND CAST(P.DATA AS DATE) <= CURRENT_DATE
       ORDER BY P.DATA DESC
        INTO :PRECO;
    EXTRA = 0;
    SELECT COALESCE(SUM(IIF(E.TIPO = '-', -E.QUANTIDADE, E.QUANTIDADE)), 0) FROM PACOTEEXTRA E
     WHERE E.PACOTE = :PACOTE AND E.CONVENIO = :CONVENIO AND E.CODIGOMM = :CODIGOMM
      INTO :EXTRA;
    QUANTIDADE = QUANTIDADE + EXTRA;
    CODIGO = CAST(CODIGOMM AS VARCHAR(10));
    VALOR = COALESCE(PRECO, 0) * QUANTIDADE;
    SUSPEND;
  END
  FOR SELECT P3.CODIGOSERV, P3.CODIGOAMB, COALESCE(P3.QUANTIDADE, 1)
        FROM PACOTE3 P3
       WHERE P3.PACOTE = :PACOTE AND P3.CONVENIO = :CONVENIO AND COALESCE(P3.COBRAR, '') <> 'N'
        INTO :CODIGOSERV, :CODIGOAMB, :QUANTIDADE DO
  BEGIN
    PRECO = 0;
    SELECT FIRST 1 V.VALOR FROM VALORAMBEXATO(:CODIGOSERV, :CODIGOAMB, :CONVENIO, 'N', CURRENT_TIMESTAMP, :QUANTIDADE, NULL) V
      INTO :PRECO;
    CODIGO = CODIGOAMB;
    VALOR = COALESCE(PRECO, 0);
    SUSPEND;
  END
END)"),
        // The work-accident report of an inpatient account part, printed on its statement.
        QStringLiteral("ALTER TABLE INTER2 ADD RAT VARCHAR(20)"),
        QStringLiteral("ALTER TABLE INTER2 ADD RAT_COD VARCHAR(20)"),
        // The laboratory's exam benches, their exams and the benches of an
        // attendance's exam reports (the bench labels and the receipt).
        QStringLiteral("CREATE TABLE BANCADA (BANCADA_CODIGO INTEGER NOT NULL, BANCADA_DESCRICAO VARCHAR(60), CONSTRAINT PK_BANCADA PRIMARY KEY (BANCADA_CODIGO))"),
        QStringLiteral("CREATE TABLE BANCADAEXAME (COD_BANCADA INTEGER NOT NULL, CODIGOAMB VARCHAR(10) NOT NULL, LAB VARCHAR(10), CONSTRAINT PK_BANCADAEXAME PRIMARY KEY (COD_BANCADA, CODIGOAMB))"),
        QStringLiteral(R"(CREATE PROCEDURE DIGITABANCADA (CONSULTA VARCHAR(500), BANCADA1 INTEGER, BANCADA2 INTEGER, DATAINICIO TIMESTAMP,
  DATAFIM TIMESTAMP, HORAINICIO TIMESTAMP, HORAFIM TIMESTAMP, USUARIO INTEGER)
RETURNS (CODIGOPAC INTEGER, CODIGOCPS INTEGER, BANCADA INTEGER, BANCADANOME VARCHAR(60), CODLAUDO INTEGER)
AS
  DECLARE C VARCHAR(500);
BEGIN
  C = UPPER(TRIM(CONSULTA));
  IF (C IS NULL OR C NOT SIMILAR TO 'WHERE[ ]+CODIGOCPS[ ]*=[ ]*[0-9]{1,10}') THEN
    EXIT;
  CODIGOCPS = CAST(TRIM(SUBSTRING(C FROM POSITION('=' IN C) + 1)) AS BIGINT);
  FOR SELECT DISTINCT P.CODIGOPAC, B.BANCADA_CODIGO, B.BANCADA_DESCRICAO, L.CODIGOCPS2
        FROM CPSLAUDO2 L
        INNER JOIN CPS1 P ON (P.CODIGOCPS = L.CODIGOCPS2)
        INNER JOIN SERVICOS S ON (S.CODIGOSERV = L.CODIGOSERV)
        INNER JOIN BANCADAEXAME E ON (E.CODIGOAMB = S.A_CODAMB)
        INNER JOIN BANCADA B ON (B.BANCADA_CODIGO = E.COD_BANCADA)
       WHERE L.CODIGOCPS2 = :CODIGOCPS AND B.BANCADA_CODIGO BETWEEN :BANCADA1 AND :BANCADA2
       ORDER BY B.BANCADA_CODIGO
        INTO :CODIGOPAC, :BANCADA, :BANCADANOME, :CODLAUDO
  DO
    SUSPEND;
END)"),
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
        QStringLiteral("CREATE UNIQUE INDEX CIDPROC_TABELA ON CIDPROC (TABELA, GRUPOSUS, CODIGOAMB, CID10)"),
        QStringLiteral("CREATE TABLE RL_PROCEDIMENTO_REGISTRO (PROCEDIMENTO VARCHAR(10) NOT NULL, TIPO VARCHAR(2) NOT NULL, COMPETENCIA VARCHAR(6) NOT NULL, "
                       "CONSTRAINT PK_RL_PROCEDIMENTO_REGISTRO PRIMARY KEY (PROCEDIMENTO, TIPO, COMPETENCIA))"),
        QStringLiteral("CREATE TABLE RL_PROCEDIMENTO_DETALHE (CO_PROCEDIMENTO VARCHAR(10) NOT NULL, CO_DETALHE VARCHAR(3) NOT NULL, "
                       "DT_COMPETENCIA VARCHAR(6) NOT NULL, CONSTRAINT PK_RL_PROCEDIMENTO_DETALHE PRIMARY KEY (CO_PROCEDIMENTO, CO_DETALHE, DT_COMPETENCIA))"),
        QStringLiteral("CREATE TABLE TB_DETALHE (CO_DETALHE VARCHAR(3) NOT NULL, NO_DETALHE VARCHAR(100) NOT NULL, DT_COMPETENCIA VARCHAR(6) NOT NULL, "
                       "CONSTRAINT PK_TB_DETALHE PRIMARY KEY (CO_DETALHE, NO_DETALHE, DT_COMPETENCIA))"),
        QStringLiteral(R"(CREATE PROCEDURE ATUALIZAPROCCBOSUS
AS
BEGIN
  UPDATE PROCEDIMENTO_CBOSUS C
     SET C.COD_PROCEDIMENTO = (SELECT P.CODIGO FROM PROCEDIMENTO P WHERE P.CODPROC = C.PROCEDIMENTO)
   WHERE C.COD_PROCEDIMENTO IS NULL;
END)"),
        // The surgical centre's four statistics (schema/main/9999995_estatistica_cirurgia.sql).
        QStringLiteral(R"(CREATE PROCEDURE RELESTCIRPROF (INICIO DATE, FIM DATE, CONVINICIO INTEGER, CONVFIM INTEGER, MEDINICIO VARCHAR(40), MEDFIM VARCHAR(40))
RETURNS (MEDICOS VARCHAR(40), PRREGIS INTEGER, PRREALI INTEGER, PRSUSPE INTEGER, PROBITO INTEGER, NPREGIS INTEGER, NPREALI INTEGER, NPSUSPE INTEGER, NPOBITO INTEGER, SALA SMALLINT)
AS
BEGIN
  FOR SELECT M.A_NOME, CASE WHEN TRIM(C.SALA) SIMILAR TO '[0-9]{1,4}' THEN CAST(TRIM(C.SALA) AS SMALLINT) END,
         SUM(IIF(C.FEITO IS NULL OR C.FEITO IN ('0', '9', 'A'), 1, 0)),
         SUM(IIF(C.FEITO = '8', 1, 0)),
         SUM(IIF(C.FEITO = '1', 1, 0)),
         SUM(IIF(C.FEITO = '2', 1, 0)),
         SUM(IIF(C.FEITO = '3', 1, 0)),
         SUM(IIF(C.FEITO = '4', 1, 0)),
         SUM(IIF(C.FEITO = '5', 1, 0)),
         SUM(IIF(C.FEITO = '6', 1, 0))
    FROM MARCACIRURGIA C
    JOIN MEDICOS M ON (M.A_MEDICOS = C.A_MEDICOS)
   WHERE C.DATA BETWEEN :INICIO AND :FIM AND C.CONVENIO BETWEEN :CONVINICIO AND :CONVFIM
     AND M.A_NOME BETWEEN :MEDINICIO AND :MEDFIM AND COALESCE(TRIM(C.PACIENTE), '') <> ''
   GROUP BY 1, 2
   ORDER BY 1, 2
    INTO :MEDICOS, :SALA, :PRREGIS, :PRREALI, :PRSUSPE, :PROBITO, :NPREGIS, :NPREALI, :NPSUSPE, :NPOBITO DO
    SUSPEND;
END)"),
        QStringLiteral(R"(CREATE PROCEDURE RELESTCIRESPEC (INICIO DATE, FIM DATE, CONVINICIO INTEGER, CONVFIM INTEGER, MEDINICIO VARCHAR(40), MEDFIM VARCHAR(40))
RETURNS (ESPECIALIDADE VARCHAR(60), PRREGIS INTEGER, PRREALI INTEGER, PRSUSPE INTEGER, PROBITO INTEGER, NPREGIS INTEGER, NPREALI INTEGER, NPSUSPE INTEGER, NPOBITO INTEGER)
AS
BEGIN
  FOR SELECT COALESCE(E.NOME, EM.NOME, 'Sem especialidade'),
         SUM(IIF(C.FEITO IS NULL OR C.FEITO IN ('0', '9', 'A'), 1, 0)),
         SUM(IIF(C.FEITO = '8', 1, 0)),
         SUM(IIF(C.FEITO = '1', 1, 0)),
         SUM(IIF(C.FEITO = '2', 1, 0)),
         SUM(IIF(C.FEITO = '3', 1, 0)),
         SUM(IIF(C.FEITO = '4', 1, 0)),
         SUM(IIF(C.FEITO = '5', 1, 0)),
         SUM(IIF(C.FEITO = '6', 1, 0))
    FROM MARCACIRURGIA C
    JOIN MEDICOS M ON (M.A_MEDICOS = C.A_MEDICOS)
    LEFT JOIN ESPECIALIDADE E ON (E.CODESP = C.ESPECIALIDADE)
    LEFT JOIN ESPECIALIDADE EM ON (EM.CODESP = M.ESPECIAL)
   WHERE C.DATA BETWEEN :INICIO AND :FIM AND C.CONVENIO BETWEEN :CONVINICIO AND :CONVFIM
     AND M.A_NOME BETWEEN :MEDINICIO AND :MEDFIM AND COALESCE(TRIM(C.PACIENTE), '') <> ''
   GROUP BY 1
   ORDER BY 1
    INTO :ESPECIALIDADE, :PRREGIS, :PRREALI, :PRSUSPE, :PROBITO, :NPREGIS, :NPREALI, :NPSUSPE, :NPOBITO DO
    SUSPEND;
END)"),
        QStringLiteral(R"(CREATE PROCEDURE RELESTCIRCONV (INICIO DATE, FIM DATE, CONVINICIO INTEGER, CONVFIM INTEGER, MEDINICIO VARCHAR(40), MEDFIM VARCHAR(40))
RETURNS (CONVENIO VARCHAR(40), PRREGIS INTEGER, PRREALI INTEGER, PRSUSPE INTEGER, PROBITO INTEGER, NPREGIS INTEGER, NPREALI INTEGER, NPSUSPE INTEGER, NPOBITO INTEGER)
AS
BEGIN
  FOR SELECT COALESCE(V.A_NOME, 'Sem convênio'),
         SUM(IIF(C.FEITO IS NULL OR C.FEITO IN ('0', '9', 'A'), 1, 0)),
         SUM(IIF(C.FEITO = '8', 1, 0)),
         SUM(IIF(C.FEITO = '1', 1, 0)),
         SUM(IIF(C.FEITO = '2', 1, 0)),
         SUM(IIF(C.FEITO = '3', 1, 0)),
         SUM(IIF(C.FEITO = '4', 1, 0)),
         SUM(IIF(C.FEITO = '5', 1, 0)),
         SUM(IIF(C.FEITO = '6', 1, 0))
    FROM MARCACIRURGIA C
    JOIN MEDICOS M ON (M.A_MEDICOS = C.A_MEDICOS)
    LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO)
   WHERE C.DATA BETWEEN :INICIO AND :FIM AND C.CONVENIO BETWEEN :CONVINICIO AND :CONVFIM
     AND M.A_NOME BETWEEN :MEDINICIO AND :MEDFIM AND COALESCE(TRIM(C.PACIENTE), '') <> ''
   GROUP BY 1
   ORDER BY 1
    INTO :CONVENIO, :PRREGIS, :PRREALI, :PRSUSPE, :PROBITO, :NPREGIS, :NPREALI, :NPSUSPE, :NPOBITO DO
    SUSPEND;
END)"),
        QStringLiteral(R"(CREATE PROCEDURE RELESTCIRPROC (INICIO DATE, FIM DATE, CONVINICIO INTEGER, CONVFIM INTEGER, MEDINICIO VARCHAR(40), MEDFIM VARCHAR(40))
RETURNS (PROCEDIMENTO VARCHAR(200), PRREGIS INTEGER, PRREALI INTEGER, PRSUSPE INTEGER, PROBITO INTEGER, NPREGIS INTEGER, NPREALI INTEGER, NPSUSPE INTEGER, NPOBITO INTEGER)
AS
BEGIN
  FOR SELECT COALESCE(S.A_NOME, 'Sem procedimento'),
         SUM(IIF(C.FEITO IS NULL OR C.FEITO IN ('0', '9', 'A'), 1, 0)),
         SUM(IIF(C.FEITO = '8', 1, 0)),
         SUM(IIF(C.FEITO = '1', 1, 0)),
         SUM(IIF(C.FEITO = '2', 1, 0)),
         SUM(IIF(C.FEITO = '3', 1, 0)),
         SUM(IIF(C.FEITO = '4', 1, 0)),
         SUM(IIF(C.FEITO = '5', 1, 0)),
         SUM(IIF(C.FEITO = '6', 1, 0))
    FROM MARCACIRURGIA C
    JOIN MEDICOS M ON (M.A_MEDICOS = C.A_MEDICOS)
    LEFT JOIN SERVICOS S ON (S.CODIGOSERV = C.CODIGOPROC)
   WHERE C.DATA BETWEEN :INICIO AND :FIM AND C.CONVENIO BETWEEN :CONVINICIO AND :CONVFIM
     AND M.A_NOME BETWEEN :MEDINICIO AND :MEDFIM AND COALESCE(TRIM(C.PACIENTE), '') <> ''
   GROUP BY 1
   ORDER BY 1
    INTO :PROCEDIMENTO, :PRREGIS, :PRREALI, :PRSUSPE, :PROBITO, :NPREGIS, :NPREALI, :NPSUSPE, :NPOBITO DO
    SUSPEND;
END)"),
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
        QStringLiteral(R"(CREATE PROCEDURE COPIANOTA (NUMERO INTEGER, USUARIO INTEGER)
RETURNS (INDICE INTEGER)
AS
BEGIN
  -- A model no longer there copies nothing and returns no row.
  IF (NOT EXISTS (SELECT 1 FROM NOTASALA1 WHERE NUMERO = :NUMERO)) THEN
    EXIT;
  INDICE = GEN_ID(GEN_NOTASALA1, 1);
  INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT, TRATAMENTO, DESC_TRATAMENTO, SALA, CID, CIRURGIAO, AUXILIAR1, AUXILIAR2,
                         AUXILIAR3, INSTRUMENTADOR, ANESTESISTA, TIPO, ESTADOCIRURG, RISCOCIRURG, TIPOCOBRANCA, RESUMOMEDICO, OPME,
                         DIAGNOSTICOPRE, DIAGNOSTICOPOS, TIPOANEST, TIPOANESTESIA, KIT, RESUMOANEST, USER1, DATA1)
  SELECT :INDICE, CURRENT_TIMESTAMP, CODIGOINT, TRATAMENTO, DESC_TRATAMENTO, SALA, CID, CIRURGIAO, AUXILIAR1, AUXILIAR2,
         AUXILIAR3, INSTRUMENTADOR, ANESTESISTA, TIPO, ESTADOCIRURG, RISCOCIRURG, TIPOCOBRANCA, RESUMOMEDICO, OPME,
         DIAGNOSTICOPRE, DIAGNOSTICOPOS, TIPOANEST, TIPOANESTESIA, KIT, RESUMOANEST, :USUARIO, CURRENT_TIMESTAMP
    FROM NOTASALA1 WHERE NUMERO = :NUMERO;
  INSERT INTO NOTASALAMM (NOTASALA, TIPO, QTDE, OBSERVACAO, DATAHORA)
  SELECT :INDICE, TIPO, QTDE, OBSERVACAO, DATAHORA FROM NOTASALAMM WHERE NOTASALA = :NUMERO;
  SUSPEND;
END)"),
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
        QStringLiteral(R"(CREATE PROCEDURE EST_PACTUACAO (INICIO DATE, FIM DATE)
RETURNS (CODAMB VARCHAR(21), CODSERV INTEGER, ESPECIALIDADE VARCHAR(4),
         JANEIRO BIGINT, FEVEREIRO BIGINT, MARCO BIGINT, ABRIL BIGINT, MAIO BIGINT, JUNHO BIGINT, JULHO BIGINT,
         AGOSTO BIGINT, SETEMBRO BIGINT, OUTUBRO BIGINT, NOVEMBRO BIGINT, DEZEMBRO BIGINT, TOTAL BIGINT)
AS
BEGIN
  FOR SELECT COALESCE(I.GRUPOSUS, '') || COALESCE(I.CODIGOAMB, ''), I.CODIGOSERV, A.ESPECIALIDADE,
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 1, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 2, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 3, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 4, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 5, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 6, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 7, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 8, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 9, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 10, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 11, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(EXTRACT(MONTH FROM A.A_DATAFAT) = 12, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(COALESCE(I.QUANTIDADE, 1))
        FROM CPS2 I INNER JOIN CPS1 A ON (A.CODIGOCPS = I.CODIGOCPS2)
       WHERE A.A_DATAFAT >= :INICIO AND A.A_DATAFAT < DATEADD(1 DAY TO :FIM) AND COALESCE(I.COBRAR, '') <> 'N'
         AND EXISTS (SELECT 1 FROM PACTUACAO P WHERE P.CODIGOSERV = I.CODIGOSERV)
       GROUP BY 1, 2, 3
        INTO :CODAMB, :CODSERV, :ESPECIALIDADE, :JANEIRO, :FEVEREIRO, :MARCO, :ABRIL, :MAIO, :JUNHO, :JULHO,
             :AGOSTO, :SETEMBRO, :OUTUBRO, :NOVEMBRO, :DEZEMBRO, :TOTAL
  DO
    SUSPEND;
END)"),
        QStringLiteral(R"(CREATE PROCEDURE PACTUACAOSEMANA (INICIO DATE, FIM DATE)
RETURNS (CODIGOSERV INTEGER, ESPECIALIDADE VARCHAR(4), SEMANA1 INTEGER, SEMANA2 INTEGER, SEMANA3 INTEGER,
         SEMANA4 INTEGER, SEMANA5 INTEGER)
AS
BEGIN
  FOR SELECT I.CODIGOSERV, A.ESPECIALIDADE,
             SUM(IIF(DATEDIFF(DAY, :INICIO, CAST(A.A_DATAFAT AS DATE)) < 7, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(DATEDIFF(DAY, :INICIO, CAST(A.A_DATAFAT AS DATE)) BETWEEN 7 AND 13, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(DATEDIFF(DAY, :INICIO, CAST(A.A_DATAFAT AS DATE)) BETWEEN 14 AND 20, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(DATEDIFF(DAY, :INICIO, CAST(A.A_DATAFAT AS DATE)) BETWEEN 21 AND 27, COALESCE(I.QUANTIDADE, 1), 0)),
             SUM(IIF(DATEDIFF(DAY, :INICIO, CAST(A.A_DATAFAT AS DATE)) >= 28, COALESCE(I.QUANTIDADE, 1), 0))
        FROM CPS2 I INNER JOIN CPS1 A ON (A.CODIGOCPS = I.CODIGOCPS2)
       WHERE A.A_DATAFAT >= :INICIO AND A.A_DATAFAT < DATEADD(1 DAY TO :FIM) AND COALESCE(I.COBRAR, '') <> 'N'
         AND EXISTS (SELECT 1 FROM PACTUACAO P WHERE P.CODIGOSERV = I.CODIGOSERV)
       GROUP BY 1, 2
        INTO :CODIGOSERV, :ESPECIALIDADE, :SEMANA1, :SEMANA2, :SEMANA3, :SEMANA4, :SEMANA5
  DO
    SUSPEND;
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
    return lista;
}

bool ParametroAtualizacao(const QStringList& argumentos)
{
    return argumentos.size() > 1 && argumentos.at(1).trimmed().compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0;
}

bool PodeAlterarEsquema(db::Database& banco)
{
    banco.ensureConnected();
    db::Transaction tr(&banco);
    db::Query q(&banco, &tr);
    q.setSql(QStringList{QStringLiteral("SELECT CASE WHEN CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'"),
                         QStringLiteral("  OR CURRENT_USER = (SELECT TRIM(MON$OWNER) FROM MON$DATABASE) THEN 1 ELSE 0 END"),
                         QStringLiteral("FROM RDB$DATABASE")});
    q.open();
    const bool pode = q.field(0)->asInteger() == 1;
    q.close();
    tr.rollback();
    return pode;
}

// The procedure statistic of a database made when it held the procedure's
// name in 70 characters (a longer name stopped the statistic): the
// procedure altered in place to the upgrade's own text. Nothing runs once
// the name has its column's width.
void atualizaEstatisticaCirurgia(db::Database& banco, ResultadoAtualizacao& r)
{
    if (!atualizaTemObjeto(banco,
                           "SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                           "WHERE P.RDB$PROCEDURE_NAME = 'RELESTCIRPROC' AND P.RDB$PARAMETER_NAME = :NOME AND F.RDB$CHARACTER_LENGTH < 200",
                           "PROCEDIMENTO"))
        return;
    static const QString inicio = QStringLiteral("CREATE PROCEDURE RELESTCIRPROC ");
    for (const QStringList* lista : {&ComandosAtualizacaoCompleta(), &ComandosAtualizacaoSessao()})
        for (const QString& comando : *lista)
            if (comando.startsWith(inicio)) {
                atualizaEmOrdem(banco, {QStringLiteral("CREATE OR ALTER PROCEDURE RELESTCIRPROC ") + comando.mid(inicio.size())}, r);
                return;
            }
}

ResultadoAtualizacao AtualizaBanco(db::Database& banco, bool completa)
{
    ResultadoAtualizacao r;
    if (!PodeAlterarEsquema(banco)) return r;
    r.executada = true;
    QStringList comandos;
    if (completa) comandos << ComandosAtualizacaoCompleta();
    comandos << ComandosAtualizacaoSessao();
    for (qsizetype i = 0; i < comandos.size(); ++i) {
        const QString& comando = comandos.at(i);
        db::Transaction tr(&banco);
        try {
            banco.executeImmediate(comando, &tr);
            tr.commit();
            ++r.aplicados;
        } catch (const db::Error& e) {
            if (tr.inTransaction()) tr.rollback();
            // The number in the whole list, the statement's head and the reason.
            const qsizetype numero = i + 1 + (completa ? 0 : ComandosAtualizacaoCompleta().size());
            const QString inicio = comando.simplified();
            if (atualizaJaExiste(e))
                ++r.existentes;
            else if (atualizaTabelaAusente(e))
                r.ausentes << inicio;
            else
                r.falhas << QStringLiteral("%1. %2: %3")
                                .arg(numero)
                                .arg(inicio.size() > 60 ? inicio.left(57) + QStringLiteral("...") : inicio, atualizaMotivo(e));
        }
    }
    if (completa)
        for (const AtualizaIndiceBusca& indice : kAtualizaIndicesBusca) atualizaIndiceBusca(banco, indice, r);
    atualizaOcupacaoLeitos(banco, r);
    atualizaHonorario(banco, r);
    atualizaHonorarioLancamento(banco, r);
    atualizaTissInternacao(banco, r);
    atualizaEstatisticaCirurgia(banco, r);
    return r;
}

QString MensagemFalhasAtualizacao(const ResultadoAtualizacao& r, bool comAusentes)
{
    const bool ausentes = comAusentes && !r.ausentes.isEmpty();
    if (r.falhas.isEmpty() && !ausentes) return QString();
    QStringList linhas;
    if (!r.falhas.isEmpty()) {
        linhas << QStringLiteral("A atualização do banco de dados não conseguiu executar %1 comando(s):").arg(r.falhas.size());
        linhas << r.falhas;
    }
    if (ausentes) {
        // One line for the tables, however many statements touch them.
        static const QRegularExpression tabelaDoComando(QStringLiteral("^(?:ALTER TABLE|CREATE TRIGGER \\w+ FOR) (\\w+)"));
        QStringList tabelas;
        for (const QString& c : r.ausentes) {
            const QString t = tabelaDoComando.match(c).captured(1);
            if (!t.isEmpty() && !tabelas.contains(t)) tabelas << t;
        }
        if (!linhas.isEmpty()) linhas << QString();
        linhas << QStringLiteral("%1 comando(s) não se aplicam porque este banco não tem as tabelas:").arg(r.ausentes.size())
               << tabelas.join(QStringLiteral(", "));
    }
    return linhas.join(QLatin1Char('\r'));
}

const QStringList& ComandosAtualizacaoFinanceiro()
{
    static const QStringList lista{
        // Accounts, cost natures and departments the entries name.
        QStringLiteral("CREATE TABLE CONTAS (CONTA INTEGER NOT NULL, A_NOME VARCHAR(40), CONSTRAINT PK_CONTAS PRIMARY KEY (CONTA))"),
        QStringLiteral("CREATE TABLE CUSTOS (CUSTOS INTEGER NOT NULL, A_NOME VARCHAR(40), CONSTRAINT PK_CUSTOS PRIMARY KEY (CUSTOS))"),
        QStringLiteral("CREATE TABLE DEPARTAMENTO (DEPTO INTEGER NOT NULL, A_NOME VARCHAR(40), CONSTRAINT PK_DEPARTAMENTO PRIMARY KEY (DEPTO))"),
        // The financial entries and their cost allocation.
        QStringLiteral("CREATE GENERATOR GEN_MOVIMEN"),
        QStringLiteral("CREATE TABLE MOVIMEN (NUMERO INTEGER NOT NULL, CONTA INTEGER NOT NULL, DATA1 TIMESTAMP NOT NULL, DATA2 TIMESTAMP, "
                       "DATA3 TIMESTAMP, HISTORICO BLOB SUB_TYPE TEXT, TIPO CHAR(1) NOT NULL, VALOR DOUBLE PRECISION NOT NULL, "
                       "VALOR1 DOUBLE PRECISION, PORTADOR VARCHAR(50), DOCUMENTO VARCHAR(20), CHEQUE INTEGER, EMITE CHAR(1), BORDERO INTEGER, "
                       "CODIGO INTEGER, A_CODIGO1 INTEGER, NUMEROLAN INTEGER, SALDO DOUBLE PRECISION, PARCELA DOUBLE PRECISION, CRUZADO CHAR(1), "
                       "USER1 INTEGER, USER2 INTEGER, DATAUSER1 TIMESTAMP, DATAUSER2 TIMESTAMP, CODPORTADOR INTEGER, CONCLUIDO CHAR(1), "
                       "OBSERVACAO BLOB SUB_TYPE TEXT, VERSAO VARCHAR(20), VERSAO1 VARCHAR(20), IP VARCHAR(16), IP1 VARCHAR(16), "
                       "CONSTRAINT PK_MOVIMEN PRIMARY KEY (NUMERO))"),
        QStringLiteral("CREATE INDEX MOVIMEN_CONTA ON MOVIMEN (CONTA)"),
        QStringLiteral("CREATE TRIGGER MOVIMEN_BI FOR MOVIMEN ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                       "IF (NEW.NUMERO IS NULL) THEN NEW.NUMERO = GEN_ID(GEN_MOVIMEN, 1); END"),
        QStringLiteral("CREATE GENERATOR GEN_MOVCUSTO"),
        QStringLiteral("CREATE TABLE MOVCUSTOS (SEQUENCIA INTEGER NOT NULL, NUMERO INTEGER, CUSTOS INTEGER NOT NULL, DEPTO INTEGER NOT NULL, "
                       "VALOR DOUBLE PRECISION NOT NULL, OBSERVACAO VARCHAR(50), CPR INTEGER, CPR3 INTEGER, RATEIO CHAR(1), USER1 INTEGER, "
                       "USER2 INTEGER, DATA1 TIMESTAMP, DATA2 TIMESTAMP, IP VARCHAR(16), IP1 VARCHAR(16), VERSAO VARCHAR(20), VERSAO1 VARCHAR(20), "
                       "CONSTRAINT PK_MOVCUSTOS PRIMARY KEY (SEQUENCIA))"),
        QStringLiteral("CREATE INDEX MOVCUSTOS_NUMERO ON MOVCUSTOS (NUMERO)"),
        QStringLiteral("CREATE TRIGGER MOVCUSTOS_BI FOR MOVCUSTOS ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                       "IF (NEW.SEQUENCIA IS NULL) THEN NEW.SEQUENCIA = GEN_ID(GEN_MOVCUSTO, 1); END"),
        // The settlement, tax and collection columns of the instalments.
        QStringLiteral("ALTER TABLE CPR2 ADD CONTABAIXA INTEGER"),
        QStringLiteral("ALTER TABLE CPR2 ADD DATABAIXA TIMESTAMP"),
        QStringLiteral("ALTER TABLE CPR2 ADD VALORBAIXA NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE CPR2 ADD MARCADO CHAR(1)"),
        QStringLiteral("ALTER TABLE CPR2 ADD LANCAMENTO INTEGER"),
        QStringLiteral("ALTER TABLE CPR2 ADD IMPOSTO NUMERIC(15,2)"),
        QStringLiteral("ALTER TABLE CPR2 ADD BOLETO VARCHAR(44)"),
        QStringLiteral("ALTER TABLE CPR2 ADD CODIGOBARRA VARCHAR(100)"),
        QStringLiteral("ALTER TABLE CPR2 ADD BORDERO INTEGER"),
    };
    return lista;
}

namespace {

// What a database holds, by upper-case name: tables, their columns
// ("TABLE.COLUMN"), generators, indexes, triggers and procedures.
struct AtualizaObjetos {
    QSet<QString> tabelas, colunas, geradores, indices, gatilhos, procedimentos;
};

AtualizaObjetos atualizaObjetosDoBanco(db::Database& banco)
{
    AtualizaObjetos o;
    const struct {
        const char* sql;
        QSet<QString>* nomes;
    } leituras[] = {
        {"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.tabelas},
        {"SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         &o.colunas},
        {"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.geradores},
        {"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.indices},
        {"SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.gatilhos},
        {"SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.procedimentos},
    };
    db::Transaction tr(&banco);
    for (const auto& l : leituras) {
        db::Query q(&banco, &tr);
        q.setSql(QLatin1String(l.sql));
        for (q.open(); !q.eof(); q.next()) l.nomes->insert(q.field(0)->asString());
        q.close();
    }
    tr.commit();
    return o;
}

// The column definitions of a CREATE TABLE statement (comments already
// taken out by the script's split), its constraints left out; a comma in
// parentheses (NUMERIC(15,2)) belongs to its column.
QStringList atualizaColunasDaTabela(const QString& criacao)
{
    const qsizetype inicio = criacao.indexOf(QLatin1Char('('));
    const qsizetype fim = criacao.lastIndexOf(QLatin1Char(')'));
    QStringList colunas;
    if (inicio < 0 || fim <= inicio) return colunas;
    static const QRegularExpression restricao(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|FOREIGN|CHECK)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    int nivel = 0;
    QString atual;
    const auto fecha = [&] {
        const QString c = atual.simplified();
        atual.clear();
        if (!c.isEmpty() && !restricao.match(c).hasMatch()) colunas << c;
    };
    for (qsizetype i = inicio + 1; i < fim; ++i) {
        const QChar ch = criacao.at(i);
        if (ch == QLatin1Char('(')) ++nivel;
        if (ch == QLatin1Char(')')) --nivel;
        if (ch == QLatin1Char(',') && nivel == 0)
            fecha();
        else
            atual += ch;
    }
    fecha();
    return colunas;
}

}  // namespace

QStringList ComandosAtualizacaoEstoque(db::Database& banco)
{
    static const auto opcoes = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression tabela(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"), opcoes);
    static const QRegularExpression coluna(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(\\w+)\\s"), opcoes);
    static const QRegularExpression gerador(QStringLiteral("^CREATE\\s+(?:GENERATOR|SEQUENCE)\\s+(\\w+)"), opcoes);
    static const QRegularExpression indice(QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+(\\w+)"), opcoes);
    static const QRegularExpression gatilho(QStringLiteral("^CREATE\\s+(?:OR\\s+ALTER\\s+)?TRIGGER\\s+(\\w+)"), opcoes);
    static const QRegularExpression procedimento(QStringLiteral("^CREATE\\s+(?:OR\\s+ALTER\\s+)?PROCEDURE\\s+(\\w+)"), opcoes);
    static const QRegularExpression preenche(QStringLiteral("^UPDATE\\s+(\\w+)\\s"), opcoes);

    AtualizaObjetos tem = atualizaObjetosDoBanco(banco);
    QSet<QString> comColunaNova;
    QStringList comandos;
    const auto falta = [](QSet<QString>& conjunto, const QString& nome) {
        const QString n = nome.toUpper();
        if (conjunto.contains(n)) return false;
        conjunto.insert(n);
        return true;
    };
    for (const QString& comando : db::Script::split(QString::fromUtf8(esquemaEstoque()))) {
        if (const QRegularExpressionMatch m = tabela.match(comando); m.hasMatch()) {
            const QString t = m.captured(1).toUpper();
            const bool nova = falta(tem.tabelas, t);
            if (nova) comandos << comando;
            // Columns a later release wrote into the table's own statement.
            for (const QString& def : atualizaColunasDaTabela(comando)) {
                const QString c = def.section(QLatin1Char(' '), 0, 0);
                if (falta(tem.colunas, t + QLatin1Char('.') + c) && !nova) {
                    comandos << QStringLiteral("ALTER TABLE %1 ADD %2").arg(t, def);
                    comColunaNova.insert(t);
                }
            }
        } else if (const QRegularExpressionMatch m = coluna.match(comando); m.hasMatch()) {
            if (m.captured(2).compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0) continue;
            if (falta(tem.colunas, m.captured(1).toUpper() + QLatin1Char('.') + m.captured(2))) {
                comandos << comando;
                comColunaNova.insert(m.captured(1).toUpper());
            }
        } else if (const QRegularExpressionMatch m = gerador.match(comando); m.hasMatch()) {
            if (falta(tem.geradores, m.captured(1))) comandos << comando;
        } else if (const QRegularExpressionMatch m = indice.match(comando); m.hasMatch()) {
            if (falta(tem.indices, m.captured(1))) comandos << comando;
        } else if (const QRegularExpressionMatch m = gatilho.match(comando); m.hasMatch()) {
            if (falta(tem.gatilhos, m.captured(1))) comandos << comando;
        } else if (const QRegularExpressionMatch m = procedimento.match(comando); m.hasMatch()) {
            // A procedure there stays as it is: the scripts change none in place.
            if (falta(tem.procedimentos, m.captured(1))) comandos << comando;
        } else if (const QRegularExpressionMatch m = preenche.match(comando); m.hasMatch()) {
            // The filling of a column, when this upgrade brought one to its table.
            if (comColunaNova.contains(m.captured(1).toUpper())) comandos << comando;
        }
    }
    return comandos;
}

ResultadoAtualizacao AtualizaOutroBanco(db::Database& banco, const QStringList& comandos)
{
    ResultadoAtualizacao r;
    if (!PodeAlterarEsquema(banco)) return r;
    r.executada = true;
    atualizaEmOrdem(banco, comandos, r, true);
    return r;
}

void AtualizaBancoDaSessao()
{
    TSGBD* s = SGBD();
    if (!s || !s->Fatura) return;
    const bool completa = ParametroAtualizacao(QCoreApplication::arguments());
    const ResultadoAtualizacao r = AtualizaBanco(*s->Fatura, completa);
    QString mensagem = MensagemFalhasAtualizacao(r, completa);
    // The stock and financial databases, where the installation has them.
    const struct {
        db::Database* banco;
        const char* nome;
        QStringList (*comandos)(db::Database&);
    } outros[] = {{s->Almoxa, "Estoque", ComandosAtualizacaoEstoque},
                  {s->Financeiro, "Financeiro", [](db::Database&) { return ComandosAtualizacaoFinanceiro(); }}};
    for (const auto& o : outros) {
        if (!o.banco || o.banco->databaseName().isEmpty()) continue;
        try {
            const QString falhas = MensagemFalhasAtualizacao(AtualizaOutroBanco(*o.banco, o.comandos(*o.banco)), false);
            if (!falhas.isEmpty())
                mensagem += (mensagem.isEmpty() ? QString() : QStringLiteral("\r\r")) + QLatin1String(o.nome) + QStringLiteral(":\r") + falhas;
        } catch (const db::Error&) {
            // A database that cannot be reached now is told when it is used.
        }
    }
    if (!mensagem.isEmpty()) ui::warning(mensagem);
}

}  // namespace core
