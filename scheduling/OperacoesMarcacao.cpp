/*
 * Carries out the operations on the slots of the MARCACAO table: clearing, changing the patient,
 * moving, copying, blocking and setting states, plus the lists read from the bookings and the
 * clearing log. An operation on a slot opens a TransactionUnit, compares the slot with what the
 * screen showed, reads it under lock, tests its refusals and only then writes, ending with
 * store(). The returned text is the refusal to show, and an empty one means success. Since
 * refusals return before the first write, a refused operation changes nothing. Connection and
 * transaction come in through Banco, which all the helpers share, so log, slot and authorisation
 * items change together.
 */
#include "scheduling/OperacoesMarcacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "data/U_SGBD.h"
#include "platform/db/ShownRow.h"
#include "scheduling/GradeMarcacao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace opmarc {

// These texts are UTF-8 bytes and are turned into QString with fromUtf8 where they are returned; a
// Latin-1 conversion would spoil the accents. "\r" parts the lines of a message.
const char* const SemMotivo = "Você deve informar um motivo pra modificar/excluir.";
const char* const JaImpressa = "Marcação já foi impressa. Não é Possivel Limpar Dados";
const char* const JaIniciado = "Atendimento já iniciado. Não é Possivel Limpar Dados";
const char* const JaAtendido = "Paciente Já Atendido, não é permitido remarcar com este status!";
const char* const DestinoOcupado = "Horario já preenchido. Impossivel Transferir";
const char* const CopiaOcupada = "Horario já preenchido. Impossivel Remarcar";
const char* const NaoEncontrado = "Registro de marcação não encontrado.";
const char* const SemBloquear = "Atenção\rUsuário sem acesso a bloquear marcação\rdefinido em em parametros do usuario";
const char* const SemDesbloquear = "Atenção\rUsuário sem acesso a desbloquear marcação\rdefinido em em parametros do usuario";
const char* const Concluido =
    "Atenção\rNão é possivel modificar agendamento\ro mesmo encontra-se Concluido!. Necessitando realmente alterar,\rsolicite ao médico "
    "abra novamente o atendimento do paciente";
const char* const JaAtendidoStatus = "Paciente já Atendido";
const char* const SemPaciente = "Horário sem paciente.";
const char* const DataPassada = "Atenção\rNão é possivel modificar agendamento\rcom data inferior a hoje";
// confereExibido puts this text at the start of its refusal and mudouDesdeExibido recognises the
// refusal by it, so no other refusal may begin with the same words.
const char* const MudouDesdeExibido = "Este horário foi alterado em outra estação depois de exibido nesta tela.";

}  // namespace opmarc

namespace opmarc_detalhe {

// The value of ESTADO that marks a blocked slot. The block operations write it and the move, the
// copy and the search for free slots compare with it, so changing it would make blocks already
// stored look open.
const QString Bloqueado = QStringLiteral("Ï");

// The columns of a slot the operations read, under lock.
struct Linha {
    // False when no row has the number; the other members then hold their defaults and must not be
    // taken for a stored slot.
    bool existe = false;
    QVariant codigopac, convenio, paciente, tipo, observacao, telefoneaux, telefone, codigoamb, codigoproc, hora;
    int status = 1;
    int medico = 0;
    QDate data;
    QString estado, impressoEtiqueta;
    // The name decides whether a slot is taken. It is trimmed so that a column holding blanks
    // counts as free, as the SQL conditions with TRIM do.
    QString nome() const { return paciente.toString().trimmed(); }
};

// WITH LOCK keeps the row from being changed by another transaction until this one ends, so what
// the caller tests still holds when it writes. It therefore has to run inside the caller's
// TransactionUnit, on the same transaction as the update.
Linha le(const opmarc::Banco& b, int numero)
{
    db::Query q(b.db, b.tr);
    q.setSql(QStringList{
        QStringLiteral("SELECT CODIGOPAC, CONVENIO, PACIENTE, TIPO, OBSERVACAO, TELEFONEAUX, TELEFONE, CODIGOAMB, CODIGOPROC, HORA,"),
        QStringLiteral("STATUS, A_MEDICOS, DATA, ESTADO, IMPRESSOETIQUETA FROM MARCACAO WHERE NUMERO = :NUMERO WITH LOCK")});
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.open();
    Linha l;
    if (q.isEmpty()) return l;
    l.existe = true;
    // The pointers stand in the order of the first ten columns of the SELECT. A column added or
    // moved there must be moved here too, along with the fixed positions 10 to 14 below.
    QVariant* v[] = {&l.codigopac, &l.convenio, &l.paciente, &l.tipo, &l.observacao, &l.telefoneaux, &l.telefone, &l.codigoamb, &l.codigoproc, &l.hora};
    for (int i = 0; i < 10; ++i) *v[i] = q.field(i)->value();
    // A slot without a state is treated as state 1, so a named slot with a null STATUS can still
    // be cleared or moved.
    l.status = q.field(10)->isNull() ? 1 : q.field(10)->asInteger();
    l.medico = q.field(11)->asInteger();
    l.data = q.field(12)->asDate();
    l.estado = q.field(13)->asString().trimmed();
    l.impressoEtiqueta = q.field(14)->asString().trimmed();
    return l;
}

// A booked slot gives its name and the state in brackets; a slot without a name and with state 1
// or null gives just "horário livre". A null status drops the brackets, which confereExibido uses
// when the state was not compared.
QString descreveExibido(const QVariant& paciente, const QVariant& status)
{
    const QString nome = paciente.toString().trimmed();
    // A free slot keeps the state of a booking (1, "Marcado") without one:
    // it is only free. Another state left on it is told.
    const bool semEstado = status.isNull() || (nome.isEmpty() && status.toInt() == 1);
    const QString estado = semEstado ? QString() : TGradeMarcacao::legendaStatus(status.toInt());
    return (nome.isEmpty() ? QStringLiteral("horário livre") : nome) + (estado.isEmpty() ? QString() : QStringLiteral(" (") + estado + QLatin1Char(')'));
}

}  // namespace opmarc_detalhe

namespace opmarc {

// The slot read again under lock and compared with what the window showed
// (db::checkShownRow); the refusal when it no longer holds it, empty otherwise.
QString confereExibido(const Banco& b, int numero, const Exibido& visto)
{
    // A caller with nothing on screen to compare passes an Exibido with conferir off, and the
    // operation goes on to its own checks.
    if (!visto.conferir) return {};
    // The name is always compared, the state only when comStatus is set. Otherwise a screen that
    // shows no state would be refused for a change its user could not see.
    db::ShownRow mostrada{QStringLiteral("MARCACAO"), QStringLiteral("NUMERO"), numero, {{QStringLiteral("PACIENTE"), visto.paciente}}};
    if (visto.comStatus) mostrada.columns.append({QStringLiteral("STATUS"), visto.status});
    const db::ShownRowCheck c = db::checkShownRow(b.db, b.tr, mostrada);
    // A deleted row is told apart from a changed one, since there are no present values to show
    // for it.
    if (c.gone) return QString::fromUtf8(NaoEncontrado);
    if (c.holds()) return {};
    const QVariant semEstado;
    // The message sets the name and state seen by the user against those stored now, so the user
    // can tell what another workstation did. The state is left out on both sides when it was not
    // compared.
    return QString::fromUtf8(MudouDesdeExibido) + QStringLiteral("\rExibido: ") +
           opmarc_detalhe::descreveExibido(visto.paciente, visto.comStatus ? visto.status : semEstado) + QStringLiteral("\rAgora: ") +
           opmarc_detalhe::descreveExibido(c.storedValue(QStringLiteral("PACIENTE")),
                                           visto.comStatus ? c.storedValue(QStringLiteral("STATUS")) : semEstado) +
           QStringLiteral("\rNada foi alterado; a agenda foi lida novamente.");
}

}  // namespace opmarc

namespace opmarc_detalhe {

// The parameters are bound by name, so their order in the list is free, and one value serves a
// name used twice in the SQL. The result of execSQL is handed back because the day operations
// report it as their number of slots.
int executa(const opmarc::Banco& b, const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    db::Query q(b.db, b.tr);
    q.setSql(sql);
    for (const auto& p : params) q.setParam(p.first, p.second);
    return q.execSQL();
}

// A patient code of 0 is no patient.
QVariant codigoOuNulo(const QVariant& v) { return v.isNull() || v.toDouble() == 0 ? QVariant() : v; }

// The authorisation request items that pointed at a cleared slot wait for a booking again.
void liberaSolicitacoes(const opmarc::Banco& b, int numero)
{
    // The link is emptied together with the date, so the item is no longer found by this slot's
    // number when another patient is booked into it.
    executa(b, QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = 0, DATAMARCACAO = NULL, MARCACAO = NULL WHERE MARCACAO = :NUMERO"),
            {{QStringLiteral("NUMERO"), numero}});
}

// The log row of a cleared or re-patiented slot: the booking as it is stored.
void registraLimpeza(const opmarc::Banco& b, int numero, const QString& motivo, int usuario)
{
    // The row is copied by the database from the slot itself, so this must run before the update
    // that empties it; afterwards the log would hold nulls. DATA + HORA joins day and time into
    // one timestamp, and ENTROUEM goes to the log's HORA1. The telephone is cut to 11 characters,
    // the observation to 80 and the reason to 200 to fit the log. CODIGO receives the user who
    // cleared the slot, not the one who booked it.
    executa(b,
            QStringList{QStringLiteral("INSERT INTO MARCACAO_REG_LIMPOS (CODIGOPAC, PACIENTE, CONVENIO, TELEFONE, TIPO, CONTATO, CODIGOAMB, CODIGOPROC,"),
                        QStringLiteral("A_MEDICOS, DATA, HORA, HORA1, HORA2, OBSERVACAO, CODIGO, MOTIVOEXC, DATAEXC)"),
                        QStringLiteral("SELECT M.CODIGOPAC, M.PACIENTE, M.CONVENIO, SUBSTRING(M.TELEFONE FROM 1 FOR 11), M.TIPO, M.CONTATO, M.CODIGOAMB,"),
                        QStringLiteral("M.CODIGOPROC, M.A_MEDICOS, M.DATA, M.DATA + M.HORA, M.ENTROUEM, M.HORA2,"),
                        QStringLiteral("SUBSTRING(M.OBSERVACAO FROM 1 FOR 80), :USUARIO, :MOTIVO, :AGORA FROM MARCACAO M WHERE M.NUMERO = :NUMERO")}
                .join(QLatin1Char('\n')),
            {{QStringLiteral("USUARIO"), usuario},
             {QStringLiteral("MOTIVO"), motivo.left(200)},
             {QStringLiteral("AGORA"), QDateTime::currentDateTime()},
             {QStringLiteral("NUMERO"), numero}});
}

}  // namespace opmarc_detalhe

namespace opmarc {

using namespace opmarc_detalhe;

// Both members belong to the shared SGBD() object; a Banco just carries them to the operations.
Banco bancoPrincipal() { return {SGBD()->Fatura, SGBD()->TransFatura}; }

// Asks for a comparison of name and state. The name is trimmed here, as the screen may pad it.
Exibido exibido(const QString& paciente, const QVariant& status) { return Exibido{true, paciente.trimmed(), status, true}; }

// Asks for a comparison of the name alone, so a state changed since the slot was shown does not
// refuse the operation.
Exibido exibidoPaciente(const QString& paciente) { return Exibido{true, paciente.trimmed(), QVariant(), false}; }

// Tells the refusal for a changed slot from the others, for a caller that must act differently on
// it, such as by reading the agenda again.
bool mudouDesdeExibido(const QString& recusa) { return recusa.startsWith(QString::fromUtf8(MudouDesdeExibido)); }

// State 1 with a name is the one combination that can be cleared. States 0, 3, 4 or 10 refuse, and
// so does an empty slot in state 1.
bool podeLimpar(int status, const QString& paciente) { return status == 1 && !paciente.trimmed().isEmpty(); }

// A missing reason is refused before the transaction opens, as that needs no look at the database.
// The rest runs on the locked row, with the printed label tested before the state, so a slot
// failing both tests is reported as printed.
QString limpa(const Banco& b, int numero, const QString& motivo, int usuario, const Regras& r, const Exibido& visto)
{
    if (motivo.trimmed().isEmpty()) return QString::fromUtf8(SemMotivo);
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, numero, visto); !mudou.isEmpty()) return mudou;
    const Linha l = le(b, numero);
    if (!l.existe) return QString::fromUtf8(NaoEncontrado);
    // A printed label stops the clearing only where the rule bloqMarcacaoImpressa is on.
    if (l.impressoEtiqueta == QLatin1String("S") && r.bloqMarcacaoImpressa) return QString::fromUtf8(JaImpressa);
    // Only a booking not yet attended is cleared: absent, arrived and later
    // states keep their patient, and an empty slot has nothing to clear.
    if (!podeLimpar(l.status, l.nome())) return QString::fromUtf8(JaIniciado);
    // The log goes first, while the slot still holds the booking.
    registraLimpeza(b, numero, motivo.trimmed(), usuario);
    // The procedure codes, the professional, the day and the hour stay, so the row remains a slot
    // that can be booked. STATUS needs no change because podeLimpar let through state 1 alone. The
    // observation becomes "Desmarcou", or null under producaoPorUnidade.
    executa(b,
            QStringList{QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = NULL, CONTATO = NULL, CONVENIO = NULL, TELEFONE = NULL,"),
                        QStringLiteral("TELEFONEAUX = NULL, TIPO = NULL, ENTROUEM = NULL, HORA2 = NULL, CHEGOUEM = NULL, PACIENTE = NULL,"),
                        QStringLiteral("USERCONFIRMA = NULL, DATACONFIRMA = NULL, SOLCREMEB = NULL, CONTRASTE = NULL, ANESTESIA = NULL,"),
                        QStringLiteral("CONFIRMADO = NULL, DESTAQUE = NULL, EXTRA = NULL, SMS = NULL, USERMARCOU = NULL, DATAMARCOU = NULL,"),
                        QStringLiteral("UNIDADENEGOCIO_SOLICITANTE = NULL, OBSERVACAO = :OBS, USER2 = :USUARIO WHERE NUMERO = :NUMERO")}
                .join(QLatin1Char('\n')),
            {{QStringLiteral("OBS"), r.producaoPorUnidade ? QVariant() : QVariant(QStringLiteral("Desmarcou"))},
             {QStringLiteral("USUARIO"), usuario},
             {QStringLiteral("NUMERO"), numero}});
    liberaSolicitacoes(b, numero);
    unidade.store();
    return {};
}

// Gives the booking to another registered patient without freeing the slot. It has the same
// conditions as limpa and leaves the same kind of log row for the patient who loses the place.
QString mudaPaciente(const Banco& b, int numero, int codigopac, const QString& motivo, int usuario, const Regras& r, const Exibido& visto)
{
    if (motivo.trimmed().isEmpty()) return QString::fromUtf8(SemMotivo);
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, numero, visto); !mudou.isEmpty()) return mudou;
    const Linha l = le(b, numero);
    if (!l.existe) return QString::fromUtf8(NaoEncontrado);
    if (l.impressoEtiqueta == QLatin1String("S") && r.bloqMarcacaoImpressa) return QString::fromUtf8(JaImpressa);
    if (!podeLimpar(l.status, l.nome())) return QString::fromUtf8(JaIniciado);
    // The new patient is looked up before anything is written, so an unknown code ends the
    // operation with the old booking and the log untouched.
    db::Query p(b.db, b.tr);
    p.setSql(QStringLiteral("SELECT A_NOME, TELEFONE, CONVENIO FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    p.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    p.open();
    if (p.isEmpty()) return QStringLiteral("Paciente não Cadastrado!");
    registraLimpeza(b, numero, motivo.trimmed(), usuario);
    // The fragment stands in the middle of the SET list, so it must keep its closing comma; left
    // empty under producaoPorUnidade, it keeps the slot's procedure codes.
    const QString procedimento = r.producaoPorUnidade ? QString() : QStringLiteral(" CODIGOAMB = NULL, CODIGOPROC = NULL,");
    executa(b,
            QStringList{QStringLiteral("UPDATE MARCACAO SET CONTATO = NULL, OBSERVACAO = NULL, TIPO = NULL, ENTROUEM = NULL, HORA2 = NULL,"),
                        QStringLiteral("CHEGOUEM = NULL, SOLCREMEB = NULL, CONTRASTE = NULL, ANESTESIA = NULL,") + procedimento,
                        QStringLiteral("CODIGOPAC = :CODIGOPAC, PACIENTE = :PACIENTE, TELEFONE = :TELEFONE, CONVENIO = :CONVENIO, USER2 = :USUARIO"),
                        QStringLiteral("WHERE NUMERO = :NUMERO")}
                .join(QLatin1Char('\n')),
            {{QStringLiteral("CODIGOPAC"), codigopac},
             {QStringLiteral("PACIENTE"), p.field(0)->value()},
             {QStringLiteral("TELEFONE"), p.field(1)->value()},
             {QStringLiteral("CONVENIO"), p.field(2)->value()},
             {QStringLiteral("USUARIO"), usuario},
             {QStringLiteral("NUMERO"), numero}});
    // The authorisation items were booked for the previous patient, so they are released and do
    // not follow the slot to the new one.
    liberaSolicitacoes(b, numero);
    unidade.store();
    return {};
}

// Moves a booking to another slot: both slots are checked and locked, the source is emptied, the
// target filled, the log written and one authorisation item carried along, all in one transaction.
// A failure midway must not leave the patient in neither slot or in both, which is why store()
// comes after the last write.
QString transfere(const Banco& b, int origem, int destino, const QString& motivo, int usuario, const Exibido& vistoOrigem,
                  const Exibido& vistoDestino)
{
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, origem, vistoOrigem); !mudou.isEmpty()) return mudou;
    // With source and target the same, one comparison is enough; the move itself is refused a few
    // lines below.
    if (origem != destino)
        if (const QString mudou = confereExibido(b, destino, vistoDestino); !mudou.isEmpty()) return mudou;
    // Both rows are held in memory from here on. The later steps take the booking from `o`, since
    // the stored source is emptied before the target is filled.
    const Linha o = le(b, origem);
    const Linha d = le(b, destino);
    if (!o.existe || !d.existe) return QString::fromUtf8(NaoEncontrado);
    // Its own slot is taken by itself.
    if (origem == destino) return QString::fromUtf8(DestinoOcupado);
    // The limit is above 1, so a patient marked absent (state 0) can still be moved, while
    // entered, arrived or concluded ones (3, 10, 4) cannot. The target's state is held to the same
    // limit even when it has no name.
    if (o.status > 1 || d.status > 1) return QString::fromUtf8(JaAtendido);
    // A source without a patient has nothing to move and is answered as a booking not found.
    if (o.nome().isEmpty()) return QString::fromUtf8(NaoEncontrado);
    // The reason is asked for after the slots were tested, so a move that is impossible anyway is
    // refused for that first.
    if (motivo.trimmed().isEmpty()) return QStringLiteral("Favor informar o Motivo. Impossivel Transferir");
    // A blocked slot takes no patient, as a booking there is refused too.
    if (!d.nome().isEmpty() || d.estado == Bloqueado) return QString::fromUtf8(DestinoOcupado);
    const QString obsOrigem = o.observacao.toString();
    // The source is free again (its mobile number stays) before the target
    // takes the patient: a slot holds one booked patient per time, so a move
    // between two rows of one time passes through none held twice.
    executa(b,
            QStringList{QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = NULL, CONVENIO = NULL, TELEFONE = NULL, OBSERVACAO = NULL, TIPO = NULL,"),
                        QStringLiteral("PACIENTE = NULL, CODIGOAMB = NULL, CODIGOPROC = NULL, STATUS = 1, USER2 = :USUARIO WHERE NUMERO = :NUMERO")}
                .join(QLatin1Char('\n')),
            {{QStringLiteral("USUARIO"), usuario}, {QStringLiteral("NUMERO"), origem}});
    // A patient code of 0 arrives as null through codigoOuNulo, and COALESCE then keeps the code
    // the target row has. The state starts again at 1, so an absence in the old slot does not
    // follow. An observation "Retorno" moved for the reason "viagem" becomes "Remarcado-Retorno,
    // motivo da transf. viagem"; the old part is cut to 80 characters and the whole to 500.
    executa(b,
            QStringList{QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = COALESCE(:CODIGOPAC, CODIGOPAC), CONVENIO = :CONVENIO, PACIENTE = :PACIENTE,"),
                        QStringLiteral("TIPO = :TIPO, OBSERVACAO = :OBS, TELEFONEAUX = :TELEFONEAUX, TELEFONE = :TELEFONE, CODIGOAMB = :CODIGOAMB,"),
                        QStringLiteral("CODIGOPROC = :CODIGOPROC, STATUS = 1, USER2 = :USUARIO WHERE NUMERO = :NUMERO")}
                .join(QLatin1Char('\n')),
            {{QStringLiteral("CODIGOPAC"), codigoOuNulo(o.codigopac)},
             {QStringLiteral("CONVENIO"), o.convenio},
             {QStringLiteral("PACIENTE"), o.paciente},
             {QStringLiteral("TIPO"), o.tipo},
             {QStringLiteral("OBS"), (QStringLiteral("Remarcado-") + obsOrigem.left(80) + QStringLiteral(", motivo da transf. ") + motivo.trimmed()).left(500)},
             {QStringLiteral("TELEFONEAUX"), o.telefoneaux},
             {QStringLiteral("TELEFONE"), o.telefone},
             {QStringLiteral("CODIGOAMB"), o.codigoamb},
             {QStringLiteral("CODIGOPROC"), o.codigoproc},
             {QStringLiteral("USUARIO"), usuario},
             {QStringLiteral("NUMERO"), destino}});
    // The log keeps the moved booking; its columns are narrower than the slot's.
    const QString obsLog = (QStringLiteral("Consulta Remarcada p/ :") + d.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", Prof. :") +
                            QString::number(d.medico) + QLatin1Char(' ') + obsOrigem)
                               .left(80);
    // The values are bound from `o` instead of selected as in registraLimpeza, because the source
    // row is already empty. DATA and HORA are the day and time of the move, and the professional
    // is the target's, while STATUS is the one the booking had before. With professional 12 the
    // fixed part of obsLog takes 45 of its 80 characters, leaving 35 for the old observation.
    executa(b,
            QStringList{QStringLiteral("INSERT INTO MARCACAO_REG_LIMPOS (DATA, HORA, MOTIVOEXC, DATAEXC, CODIGOPAC, A_MEDICOS, CONVENIO, PACIENTE, TIPO,"),
                        QStringLiteral("TELEFONEAUX, TELEFONE, CODIGOAMB, CODIGOPROC, STATUS, CODIGO, OBSERVACAO) VALUES (:DATA, :HORA, 'Remarcar',"),
                        QStringLiteral(":DATAEXC, :CODIGOPAC, :MEDICO, :CONVENIO, :PACIENTE, :TIPO, :TELEFONEAUX, :TELEFONE, :CODIGOAMB, :CODIGOPROC,"),
                        QStringLiteral(":STATUS, :USUARIO, :OBS)")}
                .join(QLatin1Char('\n')),
            {{QStringLiteral("DATA"), QDateTime(QDate::currentDate(), QTime(0, 0))},
             {QStringLiteral("HORA"), QDateTime::currentDateTime()},
             {QStringLiteral("DATAEXC"), QDateTime(QDate::currentDate(), QTime(0, 0))},
             {QStringLiteral("CODIGOPAC"), codigoOuNulo(o.codigopac)},
             {QStringLiteral("MEDICO"), d.medico},
             {QStringLiteral("CONVENIO"), o.convenio},
             {QStringLiteral("PACIENTE"), o.paciente},
             {QStringLiteral("TIPO"), o.tipo},
             {QStringLiteral("TELEFONEAUX"), o.telefoneaux.toString().left(11)},
             {QStringLiteral("TELEFONE"), o.telefone.toString().left(11)},
             {QStringLiteral("CODIGOAMB"), o.codigoamb},
             {QStringLiteral("CODIGOPROC"), o.codigoproc},
             {QStringLiteral("STATUS"), o.status},
             {QStringLiteral("USUARIO"), usuario},
             {QStringLiteral("OBS"), obsLog}});
    // The first authorisation item booked into the source follows the
    // appointment; guides of type 1 stay where they are.
    {
        // IS DISTINCT FROM also accepts a guide whose type is null, which a plain <> 1 would drop.
        // The query looks the item up by the source's number, so it must run before the link is
        // changed.
        db::Query s(b.db, b.tr);
        s.setSql(QStringList{QStringLiteral("SELECT FIRST 1 SOLICITAGUIA2.INDICE FROM SOLICITAGUIA2"),
                             QStringLiteral("INNER JOIN SOLICITAGUIA ON (SOLICITAGUIA.NUMERO = SOLICITAGUIA2.CODIGOCPS2)"),
                             QStringLiteral("WHERE SOLICITAGUIA2.MARCACAO = :ORIGEM AND SOLICITAGUIA.TIPOGUIA IS DISTINCT FROM 1")});
        s.setParam(QStringLiteral("ORIGEM"), origem);
        s.open();
        // A booking without an authorisation item is normal, and the move is then complete without
        // this update.
        if (!s.isEmpty())
            executa(b, QStringLiteral("UPDATE SOLICITAGUIA2 SET DATAMARCACAO = :DIA, MARCACAO = :DESTINO WHERE INDICE = :INDICE"),
                    {{QStringLiteral("DIA"), d.data}, {QStringLiteral("DESTINO"), destino}, {QStringLiteral("INDICE"), s.field(0)->value()}});
    }
    // The move is kept from here on, with its log row and its authorisation item.
    unidade.store();
    return {};
}

// Books the same patient into a second slot and leaves the source as it is. Nothing is removed, so
// it asks for no reason, writes no log and leaves the authorisation items with the source; the
// source's state is not tested either.
QString copia(const Banco& b, int origem, int destino, const Exibido& vistoOrigem, const Exibido& vistoDestino)
{
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, origem, vistoOrigem); !mudou.isEmpty()) return mudou;
    if (origem != destino)
        if (const QString mudou = confereExibido(b, destino, vistoDestino); !mudou.isEmpty()) return mudou;
    const Linha o = le(b, origem);
    const Linha d = le(b, destino);
    if (!o.existe || !d.existe || o.nome().isEmpty()) return QString::fromUtf8(NaoEncontrado);
    // The target must be a different slot, without a name and without the block mark, the same
    // conditions a move puts on its target.
    if (origem == destino || !d.nome().isEmpty() || d.estado == Bloqueado) return QString::fromUtf8(CopiaOcupada);
    // The target keeps its own hour and takes the source's only where it has none. STATUS is not
    // among the columns written, so the target keeps its own. A null observation stays null
    // instead of becoming an empty text.
    executa(b,
            QStringList{QStringLiteral("UPDATE MARCACAO SET HORA = COALESCE(HORA, :HORA), CODIGOPAC = COALESCE(:CODIGOPAC, CODIGOPAC),"),
                        QStringLiteral("CONVENIO = :CONVENIO, PACIENTE = :PACIENTE, TIPO = :TIPO, OBSERVACAO = :OBS, TELEFONEAUX = :TELEFONEAUX,"),
                        QStringLiteral("TELEFONE = :TELEFONE, CODIGOAMB = :CODIGOAMB, CODIGOPROC = :CODIGOPROC WHERE NUMERO = :NUMERO")}
                .join(QLatin1Char('\n')),
            {{QStringLiteral("HORA"), o.hora},
             {QStringLiteral("CODIGOPAC"), codigoOuNulo(o.codigopac)},
             {QStringLiteral("CONVENIO"), o.convenio},
             {QStringLiteral("PACIENTE"), o.nome()},
             {QStringLiteral("TIPO"), o.tipo},
             {QStringLiteral("OBS"), o.observacao.isNull() ? QVariant() : QVariant(o.observacao.toString().trimmed())},
             {QStringLiteral("TELEFONEAUX"), o.telefoneaux},
             {QStringLiteral("TELEFONE"), o.telefone},
             {QStringLiteral("CODIGOAMB"), o.codigoamb},
             {QStringLiteral("CODIGOPROC"), o.codigoproc},
             {QStringLiteral("NUMERO"), destino}});
    unidade.store();
    return {};
}

// Blocks one slot. The permission is tested before the transaction opens, the rest on the locked
// row. The patient's name is not tested, so a booked slot can carry the mark as well;
// procuraLivres then counts it as booked.
QString bloqueia(const Banco& b, int numero, int usuario, const Bloqueio& k, const Exibido& visto)
{
    if (!k.podeBloquear) return QString::fromUtf8(SemBloquear);
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, numero, visto); !mudou.isEmpty()) return mudou;
    const Linha l = le(b, numero);
    if (!l.existe) return QString::fromUtf8(NaoEncontrado);
    // State 4 is the concluded attendance; it is refused unless the user may change concluded
    // ones.
    if (l.status == 4 && !k.podeConcluido) return QString::fromUtf8(Concluido);
    // The comparison is strict, so today's slots can still be blocked.
    if (l.data < k.hoje) return QString::fromUtf8(DataPassada);
    // BLOQUEIODIA is emptied to make this a block of its own. If the slot was blocked with its day
    // before, desbloqueiaDia will no longer open it.
    executa(b, QStringLiteral("UPDATE MARCACAO SET ESTADO = :MARCA, BLOQUEIODIA = NULL, USERB1 = :USUARIO, USER2 = :USUARIO WHERE NUMERO = :NUMERO"),
            {{QStringLiteral("MARCA"), Bloqueado}, {QStringLiteral("USUARIO"), usuario}, {QStringLiteral("NUMERO"), numero}});
    unidade.store();
    return {};
}

// Opens one slot whichever way it was blocked, alone or with its day. Unlike bloqueia it tests
// neither the day nor the state, so a block on a past day can still be taken off.
QString desbloqueia(const Banco& b, int numero, int usuario, const Bloqueio& k, const Exibido& visto)
{
    if (!k.podeDesbloquear) return QString::fromUtf8(SemDesbloquear);
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, numero, visto); !mudou.isEmpty()) return mudou;
    const Linha l = le(b, numero);
    if (!l.existe) return QString::fromUtf8(NaoEncontrado);
    executa(b, QStringLiteral("UPDATE MARCACAO SET ESTADO = NULL, BLOQUEIODIA = NULL, USERB2 = :USUARIO WHERE NUMERO = :NUMERO"),
            {{QStringLiteral("USUARIO"), usuario}, {QStringLiteral("NUMERO"), numero}});
    unidade.store();
    return {};
}

// Blocks the free slots of a professional's day in one update; booked slots and those already
// marked stay as they are. Both permissions are required. No screen comparison is made, because
// the condition is evaluated on the rows as the update finds them.
QString bloqueiaDia(const Banco& b, int medico, const QDate& dia, int usuario, const Bloqueio& k, int* bloqueados)
{
    // The counter is zeroed first so that a refusal reports no slots; the real number is given
    // after store().
    if (bloqueados) *bloqueados = 0;
    if (!k.podeDesbloquear) return QString::fromUtf8(SemDesbloquear);
    if (!k.podeBloquear) return QString::fromUtf8(SemBloquear);
    if (dia < k.hoje) return QString::fromUtf8(DataPassada);
    db::TransactionUnit unidade(b.tr);
    // The count of concluded slots and the update share this condition, so the test covers the
    // same kind of rows that would be marked. Null and blank are treated alike in both columns.
    const QString livres = QStringLiteral(
        "A_MEDICOS = :MEDICO AND DATA = :DIA AND COALESCE(TRIM(PACIENTE), '') = '' AND COALESCE(TRIM(ESTADO), '') = ''");
    // One nameless slot left in state 4 refuses the whole day for a user who may not change
    // concluded ones; no part of the day is blocked.
    if (!k.podeConcluido) {
        db::Query c(b.db, b.tr);
        c.setSql(QStringLiteral("SELECT COUNT(*) FROM MARCACAO WHERE ") + livres + QStringLiteral(" AND STATUS = 4"));
        c.setParam(QStringLiteral("MEDICO"), medico);
        c.setParam(QStringLiteral("DIA"), dia);
        c.open();
        if (c.field(0)->asInteger() > 0) return QString::fromUtf8(Concluido);
    }
    // The day's own mark tells its blocks from the slots blocked one by one,
    // which the day's unblock leaves as they are.
    const int n = executa(b,
                          QStringLiteral("UPDATE MARCACAO SET ESTADO = :MARCA, BLOQUEIODIA = 'S', USERB1 = :USUARIO, USER2 = :USUARIO WHERE ") + livres,
                          {{QStringLiteral("MARCA"), Bloqueado},
                           {QStringLiteral("USUARIO"), usuario},
                           {QStringLiteral("MEDICO"), medico},
                           {QStringLiteral("DIA"), dia}});
    unidade.store();
    if (bloqueados) *bloqueados = n;
    return {};
}

// Opens what bloqueiaDia closed. In a day of ten slots with three booked and one blocked alone,
// bloqueiaDia marks the other six, and this opens those six and leaves the single block in place.
QString desbloqueiaDia(const Banco& b, int medico, const QDate& dia, int usuario, const Bloqueio& k, int* abertos)
{
    if (abertos) *abertos = 0;
    if (!k.podeDesbloquear) return QString::fromUtf8(SemDesbloquear);
    db::TransactionUnit unidade(b.tr);
    // The slots are picked by the block mark together with BLOQUEIODIA 'S'. Both are emptied, so a
    // later single block on such a slot is not mistaken for the day's.
    const int n = executa(b,
                          QStringList{QStringLiteral("UPDATE MARCACAO SET ESTADO = NULL, BLOQUEIODIA = NULL, USERB2 = :USUARIO"),
                                      QStringLiteral("WHERE A_MEDICOS = :MEDICO AND DATA = :DIA AND ESTADO = :MARCA AND BLOQUEIODIA = 'S'")}
                              .join(QLatin1Char('\n')),
                          {{QStringLiteral("USUARIO"), usuario},
                           {QStringLiteral("MEDICO"), medico},
                           {QStringLiteral("DIA"), dia},
                           {QStringLiteral("MARCA"), Bloqueado}});
    unidade.store();
    if (abertos) *abertos = n;
    return {};
}

// Writes a step of the visit with the times that belong to it. The moment comes from the caller,
// and the column is only filled where the step has one.
QString acaoStatus(const Banco& b, int numero, AcaoStatus a, const QDateTime& agora, const Exibido& visto)
{
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, numero, visto); !mudou.isEmpty()) return mudou;
    const Linha l = le(b, numero);
    if (!l.existe) return QString::fromUtf8(NaoEncontrado);
    // A state of the visit belongs to a booked patient.
    if (l.nome().isEmpty()) return QString::fromUtf8(SemPaciente);
    QString sql;
    // An absence also erases the times of entry. Entry and arrival keep a time already stored,
    // through COALESCE, so repeating the action does not move it. Confirmado is a switch: 'S'
    // becomes 'N', and 'N' or null becomes 'S'; it leaves STATUS alone.
    switch (a) {
    case AcaoStatus::NaoCompareceu: sql = QStringLiteral("STATUS = 0, ENTROUEM = NULL, HORA2 = NULL"); break;
    case AcaoStatus::EntradaSala: sql = QStringLiteral("STATUS = 3, ENTROUEM = COALESCE(ENTROUEM, :AGORA)"); break;
    case AcaoStatus::Chegou: sql = QStringLiteral("STATUS = 10, CHEGOUEM = COALESCE(CHEGOUEM, :AGORA)"); break;
    case AcaoStatus::Dilatando: sql = QStringLiteral("STATUS = 11"); break;
    case AcaoStatus::Confirmado: sql = QStringLiteral("CONFIRMADO = IIF(CONFIRMADO = 'S', 'N', 'S')"); break;
    }
    QList<QPair<QString, QVariant>> params{{QStringLiteral("NUMERO"), numero}};
    // The parameter is added only where the chosen SQL names it, so the states without a time bind
    // none.
    if (sql.contains(QLatin1String(":AGORA"))) {
        const QTime t = agora.time();
        // The fraction of a second is dropped: 14:05:09.873 is stored as 14:05:09.
        params.append({QStringLiteral("AGORA"), QDateTime(agora.date(), QTime(t.hour(), t.minute(), t.second()))});
    }
    executa(b, QStringLiteral("UPDATE MARCACAO SET ") + sql + QStringLiteral(" WHERE NUMERO = :NUMERO"), params);
    unidade.store();
    return {};
}

// Sets the slot's colour, with or without a patient. Colour 0 means none and is stored as null;
// another value is stored as decimal text, 255 as "255".
QString marcaCor(const Banco& b, int numero, quint32 cor, const Exibido& visto)
{
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, numero, visto); !mudou.isEmpty()) return mudou;
    // The row's contents do not matter here, but reading it locks it and proves that the number
    // exists.
    if (!le(b, numero).existe) return QString::fromUtf8(NaoEncontrado);
    executa(b, QStringLiteral("UPDATE MARCACAO SET COR = :COR WHERE NUMERO = :NUMERO"),
            {{QStringLiteral("COR"), cor ? QVariant(QString::number(cor)) : QVariant()}, {QStringLiteral("NUMERO"), numero}});
    unidade.store();
    return {};
}

// Writes a state directly, without the arrival or entry times that acaoStatus keeps.
QString poeStatus(const Banco& b, int numero, int status, const Exibido& visto)
{
    db::TransactionUnit unidade(b.tr);
    if (const QString mudou = confereExibido(b, numero, visto); !mudou.isEmpty()) return mudou;
    const Linha l = le(b, numero);
    if (!l.existe) return QString::fromUtf8(NaoEncontrado);
    // A concluded attendance is not given another state by this route, whatever state is asked
    // for.
    if (l.status == 4) return QString::fromUtf8(JaAtendidoStatus);
    // States 0 and 1 may be put on an empty slot; from 2 upwards a patient is required.
    if (status >= 2 && l.nome().isEmpty()) return QString::fromUtf8(SemPaciente);
    executa(b, QStringLiteral("UPDATE MARCACAO SET STATUS = :STATUS WHERE NUMERO = :NUMERO"),
            {{QStringLiteral("STATUS"), status}, {QStringLiteral("NUMERO"), numero}});
    unidade.store();
    return {};
}

// Lists the log that registraLimpeza and transfere write, by day of the booking or by day of the
// clearing. For a moved booking the log's DATA is the day of the move, so it is listed under that
// day in both cases.
QVector<Limpo> limpos(const Banco& b, const QDate& de, const QDate& ate, bool porExclusao, int medico1, int medico2, int codigopac)
{
    // Both dates count as whole days: a clearing late on the last day is listed.
    const QString coluna = porExclusao ? QStringLiteral("L.DATAEXC") : QStringLiteral("L.DATA");
    // The left joins keep a log row whose professional or user is no longer registered; its name
    // comes out empty. The fields are read by position below, so the two A_NOME columns do not
    // clash.
    QStringList sql{QStringLiteral("SELECT L.DATA, L.HORA, L.CODIGOPAC, L.PACIENTE, M.A_NOME, L.OBSERVACAO, L.MOTIVOEXC, U.A_NOME, L.DATAEXC"),
                    QStringLiteral("FROM MARCACAO_REG_LIMPOS L"),
                    QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = L.A_MEDICOS)"),
                    QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = L.CODIGO)"),
                    QStringLiteral("WHERE ") + coluna + QStringLiteral(" >= :DE AND ") + coluna + QStringLiteral(" < :ATE"),
                    QStringLiteral("AND L.A_MEDICOS BETWEEN :MEDICO1 AND :MEDICO2")};
    // The condition and its parameter are added under the same test. A code of 0 or less lists all
    // patients.
    if (codigopac > 0) sql << QStringLiteral("AND L.CODIGOPAC = :CODIGOPAC");
    sql << (porExclusao ? QStringLiteral("ORDER BY L.DATAEXC DESC, L.HORA DESC") : QStringLiteral("ORDER BY L.DATA, L.HORA"));
    db::Query q(b.db, b.tr);
    q.setSql(sql.join(QLatin1Char('\n')));
    q.setParam(QStringLiteral("DE"), QDateTime(de, QTime(0, 0)));
    // The upper limit is the next midnight and is not included: with `ate` on 31/05 the condition
    // is < 01/06 00:00, so a clearing at 23:50 on the 31st is in.
    q.setParam(QStringLiteral("ATE"), QDateTime(ate.addDays(1), QTime(0, 0)));
    q.setParam(QStringLiteral("MEDICO1"), medico1);
    q.setParam(QStringLiteral("MEDICO2"), medico2);
    if (codigopac > 0) q.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    q.open();
    QVector<Limpo> r;
    for (; !q.eof(); q.next()) {
        Limpo l;
        l.data = q.field(0)->asDateTime().date();
        l.hora = q.field(1)->asDateTime().time();
        l.codigopac = q.field(2)->asInteger();
        l.paciente = q.field(3)->asString().trimmed();
        l.medico = q.field(4)->asString().trimmed();
        l.observacao = q.field(5)->asString().trimmed();
        l.motivo = q.field(6)->asString().trimmed();
        l.usuario = q.field(7)->asString().trimmed();
        l.quando = q.field(8)->asDateTime();
        r.append(l);
    }
    return r;
}

// Lists booked appointments on either side of `hoje`: today counts among the future ones, so the
// two lists never share a row. Slots without a name are left out, and a patient code of 0 or less
// takes in all patients.
QVector<Consulta> consultas(const Banco& b, const QDate& hoje, bool futuras, int codigopac)
{
    QStringList sql{QStringLiteral("SELECT M.DATA, M.HORA, M.A_MEDICOS, P.A_NOME, M.CODIGOPAC, M.PACIENTE, M.CODIGO, U.A_NOME"),
                    QStringLiteral("FROM MARCACAO M"),
                    QStringLiteral("LEFT JOIN MEDICOS P ON (P.A_MEDICOS = M.A_MEDICOS)"),
                    QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = M.CODIGO)"),
                    futuras ? QStringLiteral("WHERE M.DATA >= :HOJE") : QStringLiteral("WHERE M.DATA < :HOJE")};
    if (codigopac > 0) sql << QStringLiteral("AND M.CODIGOPAC = :CODIGOPAC");
    sql << QStringLiteral("AND COALESCE(TRIM(M.PACIENTE), '') <> ''") << QStringLiteral("ORDER BY M.DATA, M.HORA");
    db::Query q(b.db, b.tr);
    q.setSql(sql.join(QLatin1Char('\n')));
    q.setParam(QStringLiteral("HOJE"), hoje);
    if (codigopac > 0) q.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    q.open();
    QVector<Consulta> r;
    for (; !q.eof(); q.next()) {
        Consulta c;
        c.data = q.field(0)->asDateTime().date();
        // HORA is a time of day in this table, while in the log it is a full timestamp; hence the
        // different conversion from the one in limpos.
        c.hora = q.field(1)->value().toTime();
        c.medico = q.field(2)->asInteger();
        c.nomeMedico = q.field(3)->asString().trimmed();
        c.codigopac = q.field(4)->asInteger();
        c.paciente = q.field(5)->asString().trimmed();
        c.usuario = q.field(6)->asInteger();
        c.nomeUsuario = q.field(7)->asString().trimmed();
        r.append(c);
    }
    return r;
}

// Counts a professional's free, booked and blocked slots per day, or per day and shift, in one
// grouped query. The result columns are read by position, so the SELECT, the ORDER BY and the loop
// must change together.
QVector<DiaLivre> procuraLivres(const Banco& b, const FiltroLivres& f)
{
    // A slot is booked when it holds a name, blocked when it carries the mark
    // without one, free otherwise; the three add up to the day's slots.
    const QString semNome = QStringLiteral("COALESCE(TRIM(M.PACIENTE), '') = ''");
    // The blank given for a null ESTADO is what makes an unmarked slot free: comparing null with
    // the mark would give null, and IIF would count the slot as not free.
    const QString livre = semNome + QStringLiteral(" AND COALESCE(M.ESTADO, ' ') <> :MARCA");
    // The shift is the program's own text: slots before 13:00 are the morning's.
    const QString turno = f.porTurno ? QStringLiteral("IIF(M.HORA < TIME '13:00', 'Manhã', 'Tarde')") : QStringLiteral("''");
    // MAX picks the professional's name because it is not in the GROUP BY. Of ten slots with five
    // names and two nameless blocks, the sums are 3 free, 5 booked and 2 blocked. MIN ignores the
    // nulls of slots that are not free and so gives the first free hour. Both hour limits are
    // included, and a slot without an hour falls out.
    QStringList sql{QStringLiteral("SELECT M.A_MEDICOS, MAX(P.A_NOME), M.DATA,"),
                    QStringLiteral("SUM(IIF(") + livre + QStringLiteral(", 1, 0)),"),
                    QStringLiteral("SUM(IIF(") + semNome + QStringLiteral(", 0, 1)),"),
                    QStringLiteral("SUM(IIF(") + semNome + QStringLiteral(" AND M.ESTADO = :MARCA, 1, 0)),"),
                    QStringLiteral("MIN(IIF(") + livre + QStringLiteral(", M.HORA, NULL)),"),
                    turno,
                    QStringLiteral("FROM MARCACAO M INNER JOIN MEDICOS P ON (P.A_MEDICOS = M.A_MEDICOS)"),
                    QStringLiteral("WHERE M.DATA BETWEEN :INICIO AND :FIM AND M.HORA BETWEEN :HORA1 AND :HORA2")};
    // Each optional filter is tested the same way again when its parameter is bound; the two tests
    // must stay alike.
    if (!f.especialidade.trimmed().isEmpty()) sql << QStringLiteral("AND TRIM(P.ESPECIAL) = :ESPECIALIDADE");
    if (!f.procedimento.trimmed().isEmpty()) sql << QStringLiteral("AND M.CODIGOAMB = :PROCEDIMENTO");
    if (f.medico) sql << QStringLiteral("AND M.A_MEDICOS = :MEDICO");
    // With the shift asked for, a day can give two rows, and the expression has to be repeated
    // here for the grouping to be valid.
    sql << QStringLiteral("GROUP BY M.A_MEDICOS, M.DATA") + (f.porTurno ? QStringLiteral(", ") + turno : QString());
    // A day or shift whose slots are all booked or blocked is dropped after counting, since a
    // WHERE on free slots would make the other two sums zero.
    if (f.soLivres) sql << QStringLiteral("HAVING SUM(IIF(") + livre + QStringLiteral(", 1, 0)) > 0");
    // The numbers are column positions: day, professional's name, shift. "Manhã" sorts before
    // "Tarde", which is also their order in the day.
    sql << QStringLiteral("ORDER BY 3, 2, 8");
    db::Query q(b.db, b.tr);
    q.setSql(sql.join(QLatin1Char('\n')));
    // The mark appears several times in the SQL and is bound once by its name.
    q.setParam(QStringLiteral("MARCA"), Bloqueado);
    q.setParam(QStringLiteral("INICIO"), f.inicio);
    q.setParam(QStringLiteral("FIM"), f.fim);
    q.setParam(QStringLiteral("HORA1"), f.horaInicio);
    q.setParam(QStringLiteral("HORA2"), f.horaFim);
    if (!f.especialidade.trimmed().isEmpty()) q.setParam(QStringLiteral("ESPECIALIDADE"), f.especialidade.trimmed());
    if (!f.procedimento.trimmed().isEmpty()) q.setParam(QStringLiteral("PROCEDIMENTO"), f.procedimento.trimmed());
    if (f.medico) q.setParam(QStringLiteral("MEDICO"), f.medico);
    q.open();
    QVector<DiaLivre> r;
    for (; !q.eof(); q.next()) {
        DiaLivre d;
        d.medico = q.field(0)->asInteger();
        d.nome = q.field(1)->asString().trimmed();
        d.data = q.field(2)->asDate();
        d.livres = q.field(3)->asInteger();
        d.ocupados = q.field(4)->asInteger();
        d.bloqueados = q.field(5)->asInteger();
        // Without a free slot the minimum is null, and `primeiro` keeps its default.
        if (!q.field(6)->isNull()) d.primeiro = q.field(6)->value().toTime();
        d.turno = q.field(7)->asString().trimmed();
        r.append(d);
    }
    return r;
}

// Three free, five booked and two blocked give "Livre: 3 / Ocup.:5 / Bloq:2", held to 50
// characters.
QString textoLivreTotal(const DiaLivre& d)
{
    return (QStringLiteral("Livre: ") + QString::number(d.livres) + QStringLiteral(" / Ocup.:") + QString::number(d.ocupados) +
            QStringLiteral(" / Bloq:") + QString::number(d.bloqueados))
        .left(50);
}

// Free slots over those that are free or booked; blocked ones are left out of the total. Three
// free, five booked and two blocked give "3/8". The text is held to five characters, enough for
// two numbers of two digits.
QString textoLivreMes(const DiaLivre& d)
{
    return (QString::number(d.livres) + QLatin1Char('/') + QString::number(d.livres + d.ocupados)).left(5);
}

// Pads to at least two digits: 7 gives "07", 120 gives "120". The width is a minimum for arg(), so
// a longer code is not cut.
QString codigoEspecialidade(int codigo)
{
    const int digitos = codigo > 999 ? 4 : codigo > 99 ? 3 : 2;
    return QStringLiteral("%1").arg(codigo, digitos, 10, QLatin1Char('0'));
}

}  // namespace opmarc
