// The commands of the booking window on the current booking: moving it to
// another slot, copying it to a return slot, clearing it with a logged
// reason, the no-show, the start, the two marks. Each one is one unit of
// work: what it writes is stored together or not at all.
#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "data/CamposRegra.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "surgery/MarcaCirurgia.h"

namespace {

db::Field* acoesCampo(db::Query& q, const char* nome) { return q.fieldByName(QLatin1String(nome)); }
// Trimming makes a field holding nothing but blanks compare as empty, which is how the tests on
// PACIENTE and FEITO below treat it.
QString acoesTexto(db::Query& q, const char* nome) { return acoesCampo(q, nome)->asString().trimmed(); }
// A row being inserted counts as being edited, so callers that test this do not call edit() on a
// new booking and go on with what was typed.
bool acoesEditando(const db::Query& q) { return q.state() == db::State::Edit || q.state() == db::State::Insert; }
// A text as the booking stores it: blanks around it gone, nothing for an empty one.
QVariant acoesLimpo(const QVariant& v)
{
    // A null stays null and a blank text becomes null: "  Ana " gives "Ana", while "   " gives no
    // value instead of an empty string.
    if (v.isNull()) return {};
    const QString t = v.toString().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The position in these two lists is the index into codigoamb and codigoproc of Memoria. memoriza
// reads and poeMemoria writes through the same lists, so a change of order or length must also fit
// the arrays of three and the loops that stop at 3.
const char* const kAcoesProcedimentos[] = {"CODIGOAMB", "CODIGOAMB1", "CODIGOAMB2"};
const char* const kAcoesServicos[] = {"CODIGOPROC", "CODIGOPROC1", "CODIGOPROC2"};

}  // namespace

namespace marcacir {

QString horarioPreenchido(bool transferencia)
{
    return transferencia ? QStringLiteral("Horario já preenchido. Impossivel Transferir")
                         : QStringLiteral("Horario já preenchido. Impossivel Remarcar");
}

int solicitacaoDaMarcacao(db::Database* db, db::Transaction* tr, qint64 numero, bool trava)
{
    if (trava) {
        db::Query m(db, tr);
        // WITH LOCK makes the select hold the booking's row until the transaction of `tr` ends, so
        // the caller must store its request in that same transaction for the lock to cover it.
        m.setSql(QStringLiteral("SELECT NUMERO FROM MARCACIRURGIA WHERE NUMERO = :NUMERO WITH LOCK"));
        m.setParam(QStringLiteral("NUMERO"), numero);
        m.open();
        if (m.isEmpty()) return -1;
    }
    // Read after the lock: a request another station committed before shows here (read committed).
    db::Query s(db, tr);
    // With several requests linked to the booking, the order makes the answer the lowest request
    // number, the same one on each call.
    s.setSql(QStringLiteral("SELECT FIRST 1 S.NUMERO FROM SOLICITAGUIA S JOIN SOLICITAGUIA2 I ON (I.CODIGOCPS2 = S.NUMERO) "
                            "WHERE S.TIPOGUIA = '1' AND I.MARCACAO = :NUMERO ORDER BY S.NUMERO"));
    s.setParam(QStringLiteral("NUMERO"), numero);
    s.open();
    return s.isEmpty() ? 0 : s.field(0)->asInteger();
}

QString solicitacaoExistente() { return QStringLiteral("Solicitação já existente para essa marcação"); }

}  // namespace marcacir

marcacir::Memoria TMarcaCirurgia::memoriza(bool comHora) const
{
    marcacir::Memoria m;
    db::DataSet& ds = *MarcaCir;
    // The early return hands back a Memoria whose valida is still false; transfere and copia test
    // that flag before touching the dataset.
    if (!ds.active() || ds.isEmpty() || acoesTexto(ds, "PACIENTE").isEmpty()) return m;
    m.valida = true;
    const auto v = [&ds](const char* c) { return acoesCampo(ds, c)->value(); };
    m.numero = v("NUMERO");
    // For a move the time stays null, and poeMemoria writes no HORA, so the booking takes the time
    // of the slot it is moved to.
    if (comHora) m.hora = v("HORA");
    // A missing patient code is carried as 0, which poeMemoria turns back into null before writing
    // it.
    m.codigopac = acoesCampo(ds, "CODIGOPAC")->isNull() ? 0 : qRound64(acoesCampo(ds, "CODIGOPAC")->asFloat());
    m.convenio = v("CONVENIO");
    // comHora also tells a copy from a move. A move keeps the name exactly as read, because
    // transfere compares it with the stored PACIENTE to find the old slot; with a leading blank
    // trimmed off, that comparison would miss the row.
    m.paciente = comHora ? acoesLimpo(v("PACIENTE")) : v("PACIENTE");
    m.tipo = v("TIPO");
    m.sala = v("SALA");
    m.especialidade = v("ESPECIALIDADE");
    m.anestesia = v("ANESTESIA");
    m.observacao = comHora ? acoesLimpo(v("OBSERVACAO")) : v("OBSERVACAO");
    m.telefone = v("TELEFONE");
    for (int i = 0; i < 3; ++i) {
        m.codigoamb[i] = v(kAcoesProcedimentos[i]);
        m.codigoproc[i] = v(kAcoesServicos[i]);
    }
    return m;
}

// On true the dataset is left in edit or insert state, ready for poeMemoria to write into. On
// false nothing has been assigned to the booking.
bool TMarcaCirurgia::alvoLivre(bool transferencia)
{
    db::DataSet& ds = *MarcaCir;
    // Remembers whether the edit is opened here. An edit the user had already begun is not
    // cancelled on refusal, so what was typed survives.
    const bool comecou = ds.state() == db::State::Browse;
    if (comecou) {
        // With no current booking the refusal is silent; the message below is kept for a slot that
        // is taken.
        if (!ds.active() || ds.isEmpty()) return false;
        // Read as stored now: another station may have filled it meanwhile.
        ds.edit();
    }
    if (!acoesTexto(ds, "PACIENTE").isEmpty()) {
        if (comecou) ds.cancel();
        ui::warning(marcacir::horarioPreenchido(transferencia));
        return false;
    }
    return true;
}

void TMarcaCirurgia::poeMemoria(const marcacir::Memoria& m, bool transferencia)
{
    db::DataSet& ds = *MarcaCir;
    // Writes one field. Two cases leave the target as it is: null onto null, and a null specialty.
    // Any other null is written and clears what the slot had.
    const auto poe = [&ds](const char* c, const QVariant& v) {
        db::Field* f = acoesCampo(ds, c);
        // Nothing to carry onto nothing: the field's rule has no value to check.
        if (v.isNull() && f->isNull()) return;
        // A booking without a specialty keeps the one the slot has (its surgeon's).
        if (v.isNull() && qstrcmp(c, "ESPECIALIDADE") == 0) return;
        f->setValue(v);
    };
    // The 0 memoriza stores for a booking without a patient code becomes null here, so the slot
    // never receives 0 as a code; 4711 passes unchanged.
    const QVariant codigopac = m.codigopac.toLongLong() > 0 ? m.codigopac : QVariant();
    // Each assignment runs its field rule; the name and phone written after
    // the patient prevail over those the patient's rule fills in.
    if (transferencia) {
        // The two branches write the same fields in a different order. As each assignment runs a
        // rule that may fill other fields, the order decides which value remains, so check the
        // field rules before merging or reordering the lists.
        poe("CODIGOPAC", codigopac);
        poe("CONVENIO", m.convenio);
        poe("PACIENTE", m.paciente);
        poe("TIPO", m.tipo);
        poe("SALA", m.sala);
        poe("ANESTESIA", m.anestesia);
        poe("OBSERVACAO", m.observacao);
        poe("TELEFONE", m.telefone);
        for (int i = 0; i < 3; ++i) poe(kAcoesProcedimentos[i], m.codigoamb[i]);
        for (int i = 0; i < 3; ++i) poe(kAcoesServicos[i], m.codigoproc[i]);
        // In a move the specialty is written after the patient, room and procedures, so the
        // memorised value is the last one assigned.
        poe("ESPECIALIDADE", m.especialidade);
    } else {
        poe("CODIGOPAC", codigopac);
        poe("CONVENIO", m.convenio);
        poe("SALA", m.sala);
        poe("ESPECIALIDADE", m.especialidade);
        poe("ANESTESIA", m.anestesia);
        poe("PACIENTE", m.paciente);
        poe("TIPO", m.tipo);
        poe("OBSERVACAO", m.observacao);
        poe("TELEFONE", m.telefone);
        for (int i = 0; i < 3; ++i) poe(kAcoesProcedimentos[i], m.codigoamb[i]);
        for (int i = 0; i < 3; ++i) poe(kAcoesServicos[i], m.codigoproc[i]);
    }
}

// Runs a save in a fixed order: remember the edit, mark the save as running, do the work inside a
// transaction unit, store it, then commit. The work may throw at any step; the exception reaches
// the caller after the edit is restored.
template <class F>
void TMarcaCirurgia::umaUnidade(F&& trabalho)
{
    db::DataSet& ds = *MarcaCir;
    const bool editando = acoesEditando(ds);
    // Taken before the work starts, because a post that succeeds ends the edit and a later
    // statement of the same unit can still fail.
    const db::DataSet::PendingEdit pendente = ds.pendingEdit();
    // The earlier value is put back instead of false, so a save started inside another one does
    // not end the outer one's mark.
    const bool antes = m_gravando;
    m_gravando = true;
    // Runs on success and on exception alike. Resetting the status to -1 keeps the next save from
    // applying the request-item status this one had set.
    const auto volta = qScopeGuard([&] {
        m_gravando = antes;
        m_statusItens = -1;
    });
    try {
        // Declared inside the try so that, on an exception, the unit is closed without store()
        // before the handler reopens the edit.
        db::TransactionUnit unidade(m_trans);
        trabalho();
        unidade.store();
    } catch (...) {
        // Nothing was stored: the booking stays as it was being typed.
        if (editando && pendente.valid() && ds.state() == db::State::Browse) ds.resumeEdit(pendente);
        throw;
    }
    // Reached when the unit was stored; an exception from the work leaves through the rethrow
    // above and commits nothing here.
    confirma();
}

bool TMarcaCirurgia::transfere(const marcacir::Memoria& m)
{
    // The validity test comes first, so an empty memory does not open an edit on the target.
    if (!m.valida || !alvoLivre(true)) return false;
    db::DataSet& ds = *MarcaCir;
    poeMemoria(m, true);
    umaUnidade([&] {
        // The old slot first, so the booking's own room and time never clash with itself.
        db::Query velho(m_banco, m_trans);
        // IS NOT DISTINCT FROM also matches null with null, where a plain equals would find no
        // row. HORA and DATA are not in the list, so the old row remains as a slot at its own
        // time.
        velho.setSql(QStringLiteral(
            "UPDATE MARCACIRURGIA SET CODIGOPAC = NULL, PACIENTE = NULL, SALA = NULL, ESPECIALIDADE = NULL, ANESTESIA = NULL, "
            "CONVENIO = NULL, TELEFONE = NULL, OBSERVACAO = NULL, TIPO = NULL, CODIGOAMB = NULL, CODIGOPROC = NULL, USER2 = :USUARIO, "
            "DATA2 = CURRENT_TIMESTAMP WHERE NUMERO = :NUMERO AND PACIENTE IS NOT DISTINCT FROM :PACIENTE"));
        velho.setParam(QStringLiteral("USUARIO"), usuario());
        velho.setParam(QStringLiteral("NUMERO"), m.numero);
        velho.setParam(QStringLiteral("PACIENTE"), m.paciente);
        // Moved or cleared by another station since it was chosen: nothing moves.
        if (velho.execSQL() != 1)
            regra::recusa(ui::MsgKind::Warning,
                          QStringLiteral("A marcação de origem foi alterada por outra estação. Nada foi transferido; escolha-a de novo."));
        // Posting inside the unit means that a refusal by the booking's checks also undoes the
        // freeing of the old slot.
        ds.post();
        db::Query item(m_banco, m_trans);
        // Moves a single item, the one with the lowest INDICE among those of an admission request
        // linked to the old booking. Without such an item the subquery gives null, no row matches
        // and the move still succeeds.
        item.setSql(QStringLiteral(
            "UPDATE SOLICITAGUIA2 SET DATAMARCACAO = :DATA, MARCACAO = :NOVO WHERE INDICE = (SELECT FIRST 1 I.INDICE FROM SOLICITAGUIA2 I "
            "JOIN SOLICITAGUIA S ON (S.NUMERO = I.CODIGOCPS2) WHERE S.TIPOGUIA = '1' AND I.MARCACAO = :VELHO ORDER BY I.INDICE)"));
        item.setParam(QStringLiteral("DATA"), acoesCampo(ds, "DATA")->asDate());
        item.setParam(QStringLiteral("NOVO"), acoesCampo(ds, "NUMERO")->value());
        item.setParam(QStringLiteral("VELHO"), m.numero);
        item.execSQL();
    });
    return true;
}

bool TMarcaCirurgia::copia(const marcacir::Memoria& m)
{
    if (!m.valida) return false;
    db::DataSet& ds = *MarcaCir;
    const bool semHora = !ds.active() || ds.isEmpty() || acoesCampo(ds, "HORA")->isNull();
    // The append comes before alvoLivre, which then finds the dataset in insert state and does not
    // open an edit of its own. A row already being inserted is used as it is.
    if (semHora && ds.state() != db::State::Insert) ds.append();
    if (!alvoLivre(false)) return false;
    db::Field* hora = acoesCampo(ds, "HORA");
    // Midnight counts as no time, whether the field yields a time or a date with time. A slot at
    // 09:30 keeps 09:30; one that is null or at 00:00 takes the memorised hour.
    if (hora->isNull() || hora->value().toTime() == QTime(0, 0) || hora->asDateTime().time() == QTime(0, 0)) hora->setValue(m.hora);
    poeMemoria(m, false);
    umaUnidade([&] { ds.post(); });
    return true;
}

bool TMarcaCirurgia::limpa(const QString& motivo)
{
    db::DataSet& ds = *MarcaCir;
    if (motivo.trimmed().isEmpty() || !ds.active() || ds.isEmpty()) return false;
    // A free slot has nothing to clear.
    if (acoesTexto(ds, "PACIENTE").isEmpty() && acoesCampo(ds, "CODIGOPAC")->isNull()) return false;
    // Tells an edit opened here from one already under way, so the refusal below cancels just its
    // own.
    const bool comecou = !acoesEditando(ds);
    if (comecou) ds.edit();
    // A booking without a status has not started either.
    const QString feito = acoesTexto(ds, "FEITO");
    if (!feito.isEmpty() && feito != QLatin1String("0")) {
        if (comecou) ds.cancel();
        ui::warning(QStringLiteral("Cirurgia já iniciada. Não é Possivel Limpar Dados"));
        return false;
    }
    const QVariant numero = acoesCampo(ds, "NUMERO")->value();
    // The log's parameters are filled before the fields are cleared further down; filled
    // afterwards, they would record an empty booking. The insert itself waits for the unit.
    db::Query log(m_banco, m_trans);
    log.setSql(QStringLiteral(
        "INSERT INTO MARCACAO_REG_LIMPOS (CODIGOPAC, CODIGO, CONVENIO, TELEFONE, OBSERVACAO, TIPO, DATA, HORA, HORA1, HORA2, PACIENTE, "
        "CODIGOAMB, CODIGOPROC, MOTIVOEXC, DATAEXC, A_MEDICOS) VALUES (:CODIGOPAC, :CODIGO, :CONVENIO, :TELEFONE, :OBSERVACAO, :TIPO, "
        ":DATA, :HORA, :HORA1, :HORA2, :PACIENTE, :CODIGOAMB, :CODIGOPROC, :MOTIVOEXC, :DATAEXC, :A_MEDICOS)"));
    for (const char* c : {"CODIGOPAC", "CONVENIO", "TELEFONE", "TIPO", "PACIENTE", "CODIGOAMB", "CODIGOPROC", "A_MEDICOS"})
        log.setParam(QLatin1String(c), acoesCampo(ds, c)->value());
    // The day is logged as a timestamp at its start, and an invalid date as null.
    const QDate dia = acoesCampo(ds, "DATA")->asDate();
    log.setParam(QStringLiteral("DATA"), dia.isValid() ? QVariant(dia.startOfDay()) : QVariant());
    // Times of day are kept on the day 30.12.1899.
    for (const char* c : {"HORA", "HORA1", "HORA2"}) {
        db::Field* f = acoesCampo(ds, c);
        // The field may hold a plain time or a date with time; both are reduced to the time of
        // day. 14:30 is logged as 30.12.1899 14:30, and a null stays null.
        const QTime t = f->isNull() ? QTime() : (f->value().typeId() == QMetaType::QTime ? f->value().toTime() : f->asDateTime().time());
        log.setParam(QLatin1String(c), t.isValid() ? QVariant(QDateTime(QDate(1899, 12, 30), t)) : QVariant());
    }
    db::Field* obs = acoesCampo(ds, "OBSERVACAO");
    // The log receives the first 80 characters of the remarks, and below the first 200 of the
    // reason; longer texts are cut.
    log.setParam(QStringLiteral("OBSERVACAO"), obs->isNull() ? QVariant() : QVariant(obs->asString().left(80)));
    log.setParam(QStringLiteral("CODIGO"), usuario());
    log.setParam(QStringLiteral("MOTIVOEXC"), motivo.trimmed().left(200));
    log.setParam(QStringLiteral("DATAEXC"), QDateTime::currentDateTime());
    // DATA, HORA and A_MEDICOS are absent from this list, so the row remains on the surgeon's day
    // as a slot that can be booked again.
    for (const char* c : {"CODIGOPAC", "CONVENIO", "TELEFONE", "OBSERVACAO", "SALA", "ANESTESIA", "TIPO", "HORA1", "HORA2", "PACIENTE",
                          "CODIGOAMB", "CODIGOPROC", "ESPECIALIDADE"})
        acoesCampo(ds, c)->clear();
    umaUnidade([&] {
        log.execSQL();
        ds.post();
        db::Query itens(m_banco, m_trans);
        // Frees every item linked to the booking whose request exists, whatever the request's
        // type, whereas transfere moves one item of an admission request.
        itens.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 I SET I.STATUS = 0, I.DATAMARCACAO = NULL, I.MARCACAO = NULL "
                                    "WHERE I.MARCACAO = :NUMERO AND EXISTS (SELECT 1 FROM SOLICITAGUIA S WHERE S.NUMERO = I.CODIGOCPS2)"));
        itens.setParam(QStringLiteral("NUMERO"), numero);
        itens.execSQL();
    });
    return true;
}

void TMarcaCirurgia::naoCompareceu()
{
    db::DataSet& ds = *MarcaCir;
    if (!ds.active() || ds.isEmpty()) return;
    if (!acoesEditando(ds)) ds.edit();
    acoesCampo(ds, "HORA1")->clear();
    acoesCampo(ds, "HORA2")->clear();
    acoesCampo(ds, "TIPO")->setValue(QStringLiteral("L"));
    acoesCampo(ds, "MOTIVOCANCELA")->setValue(5);
    // The status is read before the post, so the decision to free the items rests on the booking
    // as it stood when the command was given.
    const bool marcado = acoesTexto(ds, "FEITO") == QLatin1String("0");
    const QVariant numero = acoesCampo(ds, "NUMERO")->value();
    umaUnidade([&] {
        ds.post();
        // Leaves the lambda alone: umaUnidade still stores and commits the posted booking, and
        // just the items are left untouched.
        if (!marcado) return;
        db::Query itens(m_banco, m_trans);
        itens.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = 2, MARCACAO = NULL, DATAMARCACAO = NULL WHERE MARCACAO = :NUMERO"));
        itens.setParam(QStringLiteral("NUMERO"), numero);
        itens.execSQL();
    });
}

void TMarcaCirurgia::registraInicio(const QTime& agora)
{
    db::DataSet& ds = *MarcaCir;
    if (!ds.active() || ds.isEmpty()) return;
    if (!acoesEditando(ds)) ds.edit();
    // Rebuilding the time drops the milliseconds: 14:05:09.730 is stored as 14:05:09.
    acoesCampo(ds, "HORA1")->setValue(QTime(agora.hour(), agora.minute(), agora.second()));
    umaUnidade([&] { ds.post(); });
}

void TMarcaCirurgia::marcaEstado(const QString& estado)
{
    db::DataSet& ds = *MarcaCir;
    if (!ds.active() || ds.isEmpty()) return;
    // A booking already being edited is not reopened, so the post below saves the other typed
    // changes along with the mark.
    if (!acoesEditando(ds)) ds.edit();
    acoesCampo(ds, "ESTADO")->setValue(estado);
    umaUnidade([&] { ds.post(); });
}
