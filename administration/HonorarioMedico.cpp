/*
 * Carries out the bulk changes to fee rules, their archives, the group history and the insurer
 * restrictions as SQL on the main database. Small helpers run a statement, fetch one value, or
 * copy rule rows from one A_MEDICOS value to another; copying between professionals, archiving and
 * restoring all rest on that copy. The functions that write open a TransactionUnit in the shared
 * transaction and call store() as their last step, so an exception on the way leaves the unit
 * unstored.
 */
#include "administration/HonorarioMedico.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// One statement in the shared transaction of the main database; `:Pn` take
// the values in order.
int honExecuta(const QString& sql, const QVariantList& valores = {})
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // Numbering starts at P0 and follows the list, so {para, de} binds P0 to para and P1 to de.
    // The result of execSQL() serves the callers as their row count.
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    return q.execSQL();
}

// Returns the first field of the first row. A query without rows gives a null QVariant, which
// ImpedeExclusaoGrupo relies on.
QVariant honValor(const QString& sql, const QVariantList& valores = {})
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.open();
    return q.eof() ? QVariant() : q.field(0)->value();
}

// Copies the rules of `de` to `para` with `colunas` (the key from the
// generator of each inserted row).
void honCopia(const char* tabela, const QString& colunas, int de, int para)
{
    // The same column list stands on both sides, so each value lands in its own column; only
    // A_MEDICOS is replaced. Reading by INDICE inserts the copies in the order of their sources.
    honExecuta(QStringLiteral("INSERT INTO %1 (A_MEDICOS, %2) SELECT :P0, %2 FROM %1 WHERE A_MEDICOS = :P1 ORDER BY INDICE")
                   .arg(QLatin1String(tabela), colunas),
               {para, de});
}

// INDICE and A_MEDICOS must stay out of these lists: honCopia supplies A_MEDICOS itself, and a
// copied INDICE would repeat the key of the source row.
const QString honColunasRegra = QStringLiteral(
    "A_CODAMB1, A_CODAMB2, PERCENTUAL, PERCENTUAL1, CONVENIO, VALORFIXO, PARCEIRO, PARCEIROPERC, FILME, DATA2, CO, FILMEPARCEIRO, "
    "DATASINC, UNIDADENEGOCIO, VENCIMENTO, VALORPARCEIRO");
const QString honColunasMatMed = QStringLiteral(
    "CODIGOMM, PERCENTUAL, DATA2, DATASINC, A_CODAMB1, A_CODAMB2, PERCENTUAL1, CONVENIO, VALORFIXO, PARCEIRO, PARCEIROPERC, "
    "UNIDADENEGOCIO, VENCIMENTO");
// What an archive keeps of each rule.
const QString honColunasArquivo =
    QStringLiteral("A_CODAMB1, A_CODAMB2, PERCENTUAL, PERCENTUAL1, CONVENIO, VALORFIXO, PARCEIRO, PARCEIROPERC, FILME");

// The delete runs before the copy reads, so `de` and `para` must be different keys. It opens no
// unit of its own and has to be called inside one, or a failed copy could leave the destination
// emptied.
void honSubstitui(int de, int para, const QString& regras, const QString& matmed)
{
    honExecuta(QStringLiteral("DELETE FROM DEFPROF WHERE A_MEDICOS = :P0"), {para});
    honCopia("DEFPROF", regras, de, para);
    honExecuta(QStringLiteral("DELETE FROM DEFPROFMM WHERE A_MEDICOS = :P0"), {para});
    honCopia("DEFPROFMM", matmed, de, para);
}

}  // namespace

namespace honorario {

void CopiaEstrutura(int origem, int destino)
{
    db::TransactionUnit unidade(SGBD()->TransFatura);
    honSubstitui(origem, destino, honColunasRegra, honColunasMatMed);
    unidade.store();
}

int CopiaRegraParaTodos(double indice, int medicoAtual)
{
    db::TransactionUnit unidade(SGBD()->TransFatura);
    // Unlike CopiaEstrutura, this copy also carries the user, time, station and version stamps and
    // the GRUPO of the original rule.
    const QString colunas = honColunasRegra +
                            QStringLiteral(", USER1, USER2, DATASINC1, DATASINC2, IP, VERSAO, IP1, VERSAO1, GRUPO");
    // Joining MEDICOS with the single chosen rule gives one row per professional, leaving out the
    // current one. The split turns "PERCENTUAL, CONVENIO" into "D.PERCENTUAL, D.CONVENIO", so the
    // lists must keep the exact ", " separator.
    const int n = honExecuta(QStringLiteral("INSERT INTO DEFPROF (A_MEDICOS, %1) SELECT M.A_MEDICOS, %2 FROM MEDICOS M, DEFPROF D "
                                            "WHERE D.INDICE = :P0 AND M.A_MEDICOS <> :P1")
                                 .arg(colunas, QStringLiteral("D.") + colunas.split(QStringLiteral(", ")).join(QStringLiteral(", D."))),
                             {indice, medicoAtual});
    unidade.store();
    return n;
}

int ExcluiDuplicados(int medico, bool soNaoVencidos)
{
    db::TransactionUnit unidade(SGBD()->TransFatura);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Ordering by INDICE within A_CODAMB1 means that, of equal rules, the one with the lowest
    // INDICE is kept. A rule without VENCIMENTO counts as not expired.
    q.setSql(QStringLiteral("SELECT INDICE, A_CODAMB1, A_CODAMB2, CONVENIO FROM DEFPROF WHERE A_MEDICOS = :MEDICO") +
             (soNaoVencidos ? QStringLiteral(" AND (VENCIMENTO >= 'now' OR VENCIMENTO IS NULL)") : QString()) +
             QStringLiteral(" ORDER BY A_CODAMB1, INDICE"));
    q.setParam(QStringLiteral("MEDICO"), medico);
    q.open();
    QStringList vistos;
    QVariantList repetidos;
    for (; !q.eof(); q.next()) {
        // The separator keeps neighbouring values apart: 1 and 23 give "1|23", while 12 and 3 give
        // "12|3". Percentages are not part of the key, so two rules differing only in them count
        // as repeated.
        const QString chave = q.field(1)->asString().trimmed() + QLatin1Char('|') + q.field(2)->asString().trimmed() + QLatin1Char('|') +
                              q.field(3)->asString().trimmed();
        if (vistos.contains(chave))
            repetidos << q.field(0)->value();
        else
            vistos << chave;
    }
    // The query is closed before the deletes, so no rows are removed under an open cursor.
    q.close();
    for (const QVariant& r : repetidos) honExecuta(QStringLiteral("DELETE FROM DEFPROF WHERE INDICE = :P0"), {r});
    unidade.store();
    return static_cast<int>(repetidos.size());
}

int Arquiva(int medico, const QString& descricao)
{
    db::TransactionUnit unidade(SGBD()->TransFatura);
    // Stepping the generator by -1 makes archive keys negative: from 0 it gives -1, then -2. The
    // archived rows sit in the same tables as the live rules, and the sign of A_MEDICOS tells them
    // apart.
    const int arquivo = honValor(QStringLiteral("SELECT GEN_ID(GEN_DEFPROFMED, -1) FROM RDB$DATABASE")).toInt();
    honExecuta(QStringLiteral("INSERT INTO DEFPROFMED (INDICE, DESCRICAO, A_MEDICOS, DATA) VALUES (:P0, :P1, :P2, CURRENT_DATE)"),
               {arquivo, descricao.left(20), medico});
    honCopia("DEFPROF", honColunasArquivo, medico, arquivo);
    honCopia("DEFPROFMM", QStringLiteral("CODIGOMM, PERCENTUAL"), medico, arquivo);
    unidade.store();
    return arquivo;
}

void Restaura(int arquivo, int medico)
{
    // Only negative keys are archives. Without this test a professional's own number would copy
    // his live rules over those of `medico`.
    if (arquivo >= 0) return;
    db::TransactionUnit unidade(SGBD()->TransFatura);
    // Uses the same short lists as Arquiva, so columns that were not archived, such as VENCIMENTO,
    // are not filled in. The archive's rows stay and can be restored again.
    honSubstitui(arquivo, medico, honColunasArquivo, QStringLiteral("CODIGOMM, PERCENTUAL"));
    unidade.store();
}

int InsereHistoricoGrupo(int grupo)
{
    db::TransactionUnit unidade(SGBD()->TransFatura);
    // The name keeps room for " até dd/mm/yy" within its 40 characters.
    const QString sufixo = QStringLiteral(" até ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
    // The suffix has 13 characters, so the name is cut to 27. It is trimmed first, so trailing
    // blanks do not use up that room.
    const QString nome = honValor(QStringLiteral("SELECT A_NOMEGRUPO FROM GRUPOMED WHERE A_GRUPOM = :P0"), {grupo}).toString().trimmed();
    // The group's A_GRUPOM is selected into A_GRUPOMVINC, which links the history row to it. The
    // result is 0 when the group does not exist.
    const int n = honExecuta(
        QStringLiteral("INSERT INTO GRUPOMED (A_NOMEGRUPO, A_RETI, A_RETE, CODIGO, A_CODIGO1, CONSULTA, VISITA, DATA2, DATASINC, DATA1, "
                       "EMERGENCIA, CONSULTAEMERGENCIA, PROCEDEMERGENCIA, A_GRUPOMVINC, VENCIMENTO) SELECT :P0, A_RETI, A_RETE, CODIGO, "
                       "A_CODIGO1, CONSULTA, VISITA, DATA2, DATASINC, DATA1, EMERGENCIA, CONSULTAEMERGENCIA, PROCEDEMERGENCIA, A_GRUPOM, "
                       "CURRENT_DATE FROM GRUPOMED WHERE A_GRUPOM = :P1"),
        {nome.left(40 - static_cast<int>(sufixo.size())) + sufixo, grupo});
    unidade.store();
    return n;
}

// Only the professional with the lowest number is named in the message, as one is enough to
// refuse.
QString ImpedeExclusaoGrupo(int grupo)
{
    const QVariant medico = honValor(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_GRUPOM = :P0 ORDER BY A_MEDICOS"), {grupo});
    if (medico.isNull()) return {};
    return QStringLiteral("Impossivel Excluir! Existem Profissionais neste Grupo (Profissional: %1)").arg(medico.toString());
}

// Does not test for professionals, so the caller must ask ImpedeExclusaoGrupo first. The A_MEDICOS
// = 0 condition spares rules of professionals that carry this GRUPO, and the group's own row goes
// last, after the rows that refer to it.
void ExcluiGrupo(int grupo)
{
    db::TransactionUnit unidade(SGBD()->TransFatura);
    honExecuta(QStringLiteral("DELETE FROM DEFPROF WHERE A_MEDICOS = 0 AND GRUPO = :P0"), {grupo});
    honExecuta(QStringLiteral("DELETE FROM GRUPOMED WHERE A_GRUPOMVINC = :P0"), {grupo});
    honExecuta(QStringLiteral("DELETE FROM GRUPOMED WHERE A_GRUPOM = :P0"), {grupo});
    unidade.store();
}

int BloqueiaTodosConvenios(int medico)
{
    db::TransactionUnit unidade(SGBD()->TransFatura);
    db::Query livres(SGBD()->Fatura, SGBD()->TransFatura);
    // A single restriction of whatever type takes an insurer out of this list, so its other types
    // are not completed. With 4 insurers, one of them already restricted, 3 remain and 9 rows are
    // added.
    livres.setSql(QStringLiteral("SELECT C.CONVENIO FROM CONVENIO C WHERE NOT EXISTS (SELECT 1 FROM MEDICOREST R WHERE R.A_MEDICOS = :MEDICO "
                                 "AND R.CONVENIO = C.CONVENIO) ORDER BY C.A_NOME"));
    livres.setParam(QStringLiteral("MEDICO"), medico);
    livres.open();
    QVariantList convenios;
    // The insurers are gathered before the first insert, because the inserts change the very table
    // the NOT EXISTS looks at.
    for (; !livres.eof(); livres.next()) convenios << livres.field(0)->value();
    livres.close();
    int n = 0;
    for (const QVariant& c : convenios)
        for (int tipo = 1; tipo <= 3; ++tipo)
            n += honExecuta(QStringLiteral("INSERT INTO MEDICOREST (A_MEDICOS, CONVENIO, TIPO) VALUES (:P0, :P1, :P2)"),
                            {medico, c, QString::number(tipo)});
    unidade.store();
    return n;
}

}  // namespace honorario
