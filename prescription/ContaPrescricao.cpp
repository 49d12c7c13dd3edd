/*
 * Turns a prescription into lines of the inpatient account, and decides whether its exam requests
 * may be deleted. Both charging functions read the prescription and its open treatment first, then
 * open a unit on TransFatura, position the shared Inter2 dataset on the treatment and append lines
 * through Inter3. The unit is kept only if store() is reached. Inter2 and Inter3 belong to
 * DadosInternacao and are used elsewhere through it, so after a failure they are read again once
 * the unit has been undone. The deletion check only reads and answers with a text.
 */
#include "prescription/ContaPrescricao.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <exception>
#include <optional>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/Arquivos.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// The first row of a statement of the main database, values bound by name.
QVariantMap contaPrescLinha(const QString& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (q.isEmpty()) return r;
    // Keys are put in capitals, so callers must look columns up in capitals. An empty map means no
    // row was found; a row with null columns still has its keys.
    for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return r;
}

// The cause of a failure (a rule that refused has shown its own message),
// then what was not done.
void contaPrescFalhou(std::exception_ptr causa, const QString& texto)
{
    // Rethrown only to tell the types apart. Whatever the cause, the text saying what was not done
    // is shown afterwards.
    try {
        std::rethrow_exception(causa);
    } catch (const db::Abort&) {
    } catch (...) {
        ui::handleException(std::current_exception());
    }
    ui::error(texto);
}

// The shared account part on the treatment of the admission `cps`: the
// attendance positioned, the parts read again and the treatment located.
bool contaPrescPosicionaParte(int cps, int tratamento)
{
    // The attendance has to be fixed before the parts are looked at, since the treatment is
    // searched among the rows Inter2 holds.
    Dados()->FixaCPS(QString::number(cps));
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active()) parte->open();
    // When the current row is already the wanted treatment no search is made. A false result means
    // the treatment is not among the parts, and each caller decides what follows.
    if (!parte->isEmpty() && regra::inteiro(parte, "TRATAMENTO") == tratamento) return true;
    return parte->locate(QStringLiteral("TRATAMENTO"), {tratamento});
}

// A line of the treatment: the code prices it; a line left half-typed by a
// refusal is dropped.
int contaPrescLinhaTratamento(const QDateTime& quando, int medico, const QString& codigo, int quantidade, int unidade, bool visita)
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active()) linhas->open();
    linhas->append();
    try {
        // These fields are written only for the visit; exam lines leave them to whatever the
        // dataset itself supplies. A unit of 0 means none is known and is not written.
        if (visita) {
            regra::poe(linhas, "COBRAR", QStringLiteral("S"));
            if (unidade > 0) regra::poe(linhas, "UNIDADENEGOCIO", unidade);
            regra::poe(linhas, "DATAINICIO", quando);
            regra::poe(linhas, "A_HORA", quando);
        }
        regra::poe(linhas, "A_DATA", quando);
        if (medico > 0) regra::poe(linhas, "A_MEDICOS", medico);
        // The date, and the professional when there is one, are already in the record when the
        // code is set, so rules that run on the code can see them. Keep this order.
        regra::poe(linhas, "CODIGOAMB", codigo);
        regra::poe(linhas, "QUANTIDADE", quantidade);
        linhas->post();
    } catch (...) {
        // Cancelling leaves the shared dataset out of Insert, and the exception goes on so that
        // the caller undoes its unit.
        if (linhas->state() == db::State::Insert) linhas->cancel();
        throw;
    }
    // The number of the new line, read after post; the exam run stores it in CPSIMPOR. It is 0
    // when the dataset reports no key.
    return linhas->insertedKey().isEmpty() ? 0 : linhas->insertedKey().first().toInt();
}

// The shared account datasets show what is stored after a run that was undone.
void contaPrescRele()
{
    for (db::DataSet* ds : {DadosInternacao()->Inter2, DadosInternacao()->Inter3}) {
        if (!ds->active()) continue;
        // A pending edit is cancelled before closing, so it is not carried into the reread.
        // Datasets that were closed stay closed.
        if (ds->state() != db::State::Browse) ds->cancel();
        ds->close();
        ds->open();
    }
}

}  // namespace

namespace contaprescricao {

QString SemTratamento()
{
    return QStringLiteral("Não existe tratamento na conta de internamento favor entrar em contato com o faturamento!");
}

Tratamento TratamentoAberto(int cps)
{
    // A null FATURANO counts as 0, that is, not billed. With no row the map is empty and both
    // numbers convert to 0, which is the "none" the callers test for.
    const QVariantMap t = contaPrescLinha(QStringLiteral("SELECT FIRST 1 T.TRATAMENTO, T.UNIDADENEGOCIO FROM TRATAMENTO T "
                                                         "INNER JOIN INTER2 I ON (I.TRATAMENTO = T.TRATAMENTO) "
                                                         "WHERE I.CODIGOINT = :CPS AND COALESCE(I.FATURANO, 0) = 0 AND I.A_DATAFIM IS NULL "
                                                         "ORDER BY T.NOME ASC"),
                                          {{QStringLiteral("CPS"), cps}});
    Tratamento r;
    r.tratamento = t.value(QStringLiteral("TRATAMENTO")).toInt();
    r.unidade = t.value(QStringLiteral("UNIDADENEGOCIO")).toInt();
    return r;
}

void LancaExamesContaInter(int nota)
{
    if (LeParametro(QStringLiteral("NaoLancaPrescricaoConta")).trimmed() == QLatin1String("S")) return;
    db::Transaction* t = SGBD()->TransFatura;
    try {
        const QVariantMap cab = contaPrescLinha(QStringLiteral("SELECT CODIGOCPS, DATAHORA, A_MEDICOS FROM NOTAMED WHERE A_NOTAMED = :N"),
                                                {{QStringLiteral("N"), nota}});
        if (cab.isEmpty()) return;
        const int cps = cab.value(QStringLiteral("CODIGOCPS")).toInt();
        const Tratamento trat = TratamentoAberto(cps);
        if (trat.tratamento == 0) {
            ui::error(SemTratamento());
            return;
        }
        db::Query pedidos(SGBD()->Fatura, t);
        pedidos.setSql(QStringLiteral("SELECT SEQUENCIA, CODIGOAMB, QTDE FROM CPS6 WHERE CODIGOCPS6 = :CPS AND PRESCRICAO = :N "
                                      "AND CPSIMPOR IS NULL ORDER BY SEQUENCIA"));
        pedidos.setParam(QStringLiteral("CPS"), cps);
        pedidos.setParam(QStringLiteral("N"), nota);
        pedidos.open();
        struct Pedido {
            int sequencia;
            QString codigo;
            int quantidade;
        };
        // The requests are copied out and the query closed before any is charged, because the loop
        // below updates CPSIMPOR, the very column this query filters on.
        QList<Pedido> lista;
        for (; !pedidos.eof(); pedidos.next())
            lista.append({pedidos.field(0)->asInteger(), pedidos.field(1)->asString().trimmed(), pedidos.field(2)->asInteger()});
        pedidos.close();
        if (lista.isEmpty()) return;
        // Held in an optional so that the catch block can end the unit at a chosen moment, before
        // the datasets are read again, and not at the end of the scope.
        std::optional<db::TransactionUnit> unidade(std::in_place, t);
        try {
            // Throwing sends a missing part down the same path as any other failure: undo, reread,
            // then tell the user.
            if (!contaPrescPosicionaParte(cps, trat.tratamento)) throw db::Error(SemTratamento());
            for (const Pedido& p : lista) {
                // A quantity of 3 is charged as 3, while 0 or a negative one is charged as 1. The
                // final 0 and false make it a plain line, without the visit's fields.
                const int linha = contaPrescLinhaTratamento(cab.value(QStringLiteral("DATAHORA")).toDateTime(),
                                                            cab.value(QStringLiteral("A_MEDICOS")).toInt(), p.codigo,
                                                            p.quantidade > 0 ? p.quantidade : 1, 0, false);
                // The mark shares the unit with its line. If the second of two requests fails, the
                // first one's line and mark are undone too, and the next run finds both still
                // waiting.
                db::Query marca(SGBD()->Fatura, t);
                marca.setSql(QStringLiteral("UPDATE CPS6 SET CPSIMPOR = :LINHA WHERE SEQUENCIA = :SEQ"));
                marca.setParam(QStringLiteral("LINHA"), linha);
                marca.setParam(QStringLiteral("SEQ"), p.sequencia);
                marca.execSQL();
            }
            unidade->store();
        } catch (...) {
            const std::exception_ptr causa = std::current_exception();
            // The unit is undone before the datasets are read again.
            unidade.reset();
            contaPrescRele();
            contaPrescFalhou(causa, QStringLiteral("Os exames da prescrição não foram lançados na conta de internamento."));
        }
    } catch (...) {
        // A failure in the reads that precede the unit arrives here; no line has been written by
        // then, so only the message is needed.
        contaPrescFalhou(std::current_exception(), QStringLiteral("Os exames da prescrição não foram lançados na conta de internamento."));
    }
}

QString RecusaExclusaoExames(int nota, int sequencia)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The charge at the request names it (CPS2.EXAME); OUTRO is the request
    // that would take the charge over, as the delete trigger of NOTAMED3 chooses it.
    q.setSql(QStringLiteral(
        "SELECT N.CODIGOAMB, C.INDICE, C.STATUS_LAB, A.FATURA, "
        "(SELECT FIRST 1 1 FROM CPSLAUDO2 L WHERE L.CODIGOCPS2 = C.INDICE) AS LAUDO, "
        "(SELECT FIRST 1 O.SEQUENCIA FROM NOTAMED3 O WHERE O.CODIGOCPS = N.CODIGOCPS AND O.CODIGOAMB = N.CODIGOAMB "
        "AND O.CPSIMPOR IS NULL AND O.SEQUENCIA <> N.SEQUENCIA) AS OUTRO, "
        "(SELECT FIRST 1 1 FROM CPS2 D WHERE D.INDICE = N.CPSIMPOR AND D.CODIGOCPS2 = N.CODIGOCPS) AS EM_CPS2, "
        "(SELECT FIRST 1 1 FROM INTER3 I WHERE I.INTER3NO = N.CPSIMPOR AND I.CODIGOINT = N.CODIGOCPS) AS EM_INTER3 "
        "FROM NOTAMED3 N "
        "LEFT JOIN CPS2 C ON (C.INDICE = N.CPSIMPOR AND C.EXAME = N.SEQUENCIA AND C.CODIGOCPS2 = N.CODIGOCPS) "
        "LEFT JOIN CPS1 A ON (A.CODIGOCPS = N.CODIGOCPS) "
        "WHERE N.A_NOTAMED = :N AND N.CPSIMPOR IS NOT NULL AND (N.SEQUENCIA = :S OR :S = 0) ORDER BY N.SEQUENCIA"));
    q.setParam(QStringLiteral("N"), nota);
    // With 0 the condition ":S = 0" holds for each row, so the whole prescription is examined;
    // otherwise only the one request is.
    q.setParam(QStringLiteral("S"), sequencia);
    q.open();
    const QString naoExclui = QStringLiteral("\rA solicitação não pode ser excluída.");
    // Requests are examined in SEQUENCIA order and the first one that may not go decides the
    // answer, so the message names a single exam.
    for (; !q.eof(); q.next()) {
        const QString codigo = q.fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed();
        if (q.fieldByName(QStringLiteral("INDICE"))->isNull()) {
            // A line the item was drained into stays in the account: the
            // request that explains it stays too. A line no longer there holds nothing.
            if (!q.fieldByName(QStringLiteral("EM_CPS2"))->isNull() || !q.fieldByName(QStringLiteral("EM_INTER3"))->isNull())
                return QStringLiteral("O exame ") + codigo + QStringLiteral(" já foi lançado na conta do atendimento.") + naoExclui;
            continue;
        }
        // The charge would pass to the other request and stay in the account, so the billing and
        // laboratory checks do not apply.
        if (!q.fieldByName(QStringLiteral("OUTRO"))->isNull()) continue;
        if (q.fieldByName(QStringLiteral("FATURA"))->asFloat() != 0)
            return QStringLiteral("O exame ") + codigo + QStringLiteral(" está lançado na conta do atendimento, que está bloqueada para o faturamento.") +
                   naoExclui;
        // Either sign is enough: a laboratory status on the charge, or at least one CPSLAUDO2 row
        // pointing to it.
        if (!q.fieldByName(QStringLiteral("STATUS_LAB"))->isNull() || !q.fieldByName(QStringLiteral("LAUDO"))->isNull())
            return QStringLiteral("O exame ") + codigo + QStringLiteral(" já está em andamento no laboratório.") + naoExclui;
    }
    return QString();
}

bool LancaVisitaHospitalar(int nota, const QDateTime& agora)
{
    db::Transaction* t = SGBD()->TransFatura;
    const QString falhou = QStringLiteral("A visita hospitalar não foi lançada na conta de internamento.");
    try {
        const QVariantMap cab = contaPrescLinha(QStringLiteral("SELECT CODIGOCPS, DATAHORA, A_MEDICOS FROM NOTAMED WHERE A_NOTAMED = :N"),
                                                {{QStringLiteral("N"), nota}});
        if (cab.isEmpty()) return false;
        const int cps = cab.value(QStringLiteral("CODIGOCPS")).toInt();
        const Tratamento trat = TratamentoAberto(cps);
        if (trat.tratamento == 0) {
            ui::error(SemTratamento());
            return false;
        }
        // The visit belongs to the day of the prescription, while agora only goes into the lock.
        // One dated the 10th and printed on the 11th is charged on the 10th.
        const QDateTime quando = cab.value(QStringLiteral("DATAHORA")).toDateTime();
        // Declared outside the block so that the result is returned after the unit has ended.
        bool travou = false;
        {
            std::optional<db::TransactionUnit> unidade(std::in_place, t);
            try {
                // The lock is claimed first, in the same unit: of two
                // workstations printing at once only one charges the visit.
                db::Query trava(SGBD()->Fatura, t);
                // COALESCE lets a null IMPRESSO count as not locked; a bare comparison with null
                // would never match the row.
                trava.setSql(QStringLiteral("UPDATE NOTAMED SET IMPRESSO = 'S', DATAHORATRAVA = :AGORA WHERE A_NOTAMED = :N "
                                            "AND COALESCE(IMPRESSO, '') <> 'S'"));
                trava.setParam(QStringLiteral("AGORA"), agora);
                trava.setParam(QStringLiteral("N"), nota);
                // One row changed means this call took the lock. A prescription already marked 'S'
                // matches no row, gives 0 and skips the charge.
                travou = trava.execSQL() == 1;
                if (travou && contaPrescPosicionaParte(cps, trat.tratamento)) {
                    db::DataSet* parte = DadosInternacao()->Inter2;
                    // The insurer is read from the part just positioned: CONVENIO 12 looks up
                    // VisitaHospitalar under "CONVENIO12".
                    const QString codigo =
                        LeParametroSistema(QStringLiteral("CONVENIO") + regra::tx(parte, "CONVENIO").trimmed(), QStringLiteral("VisitaHospitalar"))
                            .trimmed();
                    // One visit a day: another prescription of the same day
                    // (an intercurrence) finds it already charged.
                    const QVariantMap ja = codigo.isEmpty()
                                               ? QVariantMap{{QStringLiteral("X"), 1}}
                                               : contaPrescLinha(QStringLiteral("SELECT FIRST 1 INTER3NO FROM INTER3 WHERE CODIGOINT = :CPS "
                                                                                "AND CODIGOAMB = :COD AND CAST(A_DATA AS DATE) = :DIA"),
                                                                 {{QStringLiteral("CPS"), cps},
                                                                  {QStringLiteral("COD"), codigo},
                                                                  {QStringLiteral("DIA"), quando.date()}});
                    // When the insurer has no visit code, ja was given a dummy entry, so a blank
                    // code and a visit already charged that day both end here without a new line.
                    if (ja.isEmpty())
                        contaPrescLinhaTratamento(quando, cab.value(QStringLiteral("A_MEDICOS")).toInt(), codigo, 1, trat.unidade, true);
                }
                // Reached with or without a charge, so the lock is kept even when there was no
                // visit to add.
                unidade->store();
            } catch (...) {
                const std::exception_ptr causa = std::current_exception();
                // Undoing the unit releases the lock together with the line, so a later call can
                // claim the prescription again. It comes before the reread, which would otherwise
                // show the abandoned line.
                unidade.reset();
                contaPrescRele();
                contaPrescFalhou(causa, falhou);
                return false;
            }
        }
        return travou;
    } catch (...) {
        contaPrescFalhou(std::current_exception(), falhou);
        return false;
    }
}

}  // namespace contaprescricao
