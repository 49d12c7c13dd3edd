#pragma once
// What the appointment book does to stored slots beyond booking them: moving
// an appointment to another slot, copying it as a return, clearing it with a
// log row in MARCACAO_REG_LIMPOS, and blocking and unblocking slots and
// whole days. Each operation reads the rows it changes under lock and
// stores all its writes by one commit, so a refusal or a failure leaves every
// row as it was and two stations never both claim one slot.
// Every routine answers the refusal's text, empty when the work was done.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVector>

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace opmarc {

// The connection the operations write through (the shared one of the book).
struct Banco {
    db::Database* db = nullptr;
    db::Transaction* tr = nullptr;
};
Banco bancoPrincipal();

// What the book showed of a slot when the user chose an action on it: the
// patient's name and the state. An operation given it reads the slot again
// under lock before writing, and when another station changed either since
// (cleared the patient and booked another, marked the arrival) it writes
// nothing and answers `MudouDesdeExibido`'s refusal, naming what was shown
// and what is there now; the window then reads the slot again. An empty
// one (a caller with no window) compares nothing.
struct Exibido {
    bool conferir = false;
    QString paciente;
    QVariant status;   // as shown; null: none
    bool comStatus = true;   // false: only the patient is compared
};
Exibido exibido(const QString& paciente, const QVariant& status);
// Only the patient: a stamp of something done for that patient (the call
// to the panel, a printed voucher), whose state may move meanwhile.
Exibido exibidoPaciente(const QString& paciente);
extern const char* const MudouDesdeExibido;
// Inside the caller's transaction: the slot read again under lock and
// compared with what was shown; the refusal when it no longer holds it
// (or is gone), empty otherwise and when nothing was shown.
QString confereExibido(const Banco& b, int numero, const Exibido& visto);
// Whether a refusal is the one of a slot changed since shown.
bool mudouDesdeExibido(const QString& recusa);

// The company and user switches the operations follow.
struct Regras {
    bool bloqMarcacaoImpressa = false;   // BloqMarcacaoImpressa "S"
    bool producaoPorUnidade = false;     // ProducaoPorUnidade "S"
};

// Clears a booked slot: the log row (patient, user, reason) first, then the
// patient's columns; the state, procedure and block mark stay.
QString limpa(const Banco& b, int numero, const QString& motivo, int usuario, const Regras& r = {}, const Exibido& visto = {});
// Whether the menu offers clearing for the slot: only what clearing accepts
// (a booked slot at state 1).
bool podeLimpar(int status, const QString& paciente);

// Gives a booked slot to another registered patient ("Mudar de Paciente"):
// the old booking is logged with the reason, the slot takes the new
// patient's name, telephone and insurer; the procedure stays only with
// production by unit.
QString mudaPaciente(const Banco& b, int numero, int codigopac, const QString& motivo, int usuario, const Regras& r = {},
                     const Exibido& visto = {});

// Moves the appointment `origem` into the free slot `destino`: the target
// gets the patient at state 1 with the reason in its observation, the source
// is emptied (its mobile number stays), the move is logged.
// `vistoOrigem` is what the book showed of the source when the move was
// armed, `vistoDestino` what it showed of the target when it was chosen.
QString transfere(const Banco& b, int origem, int destino, const QString& motivo, int usuario, const Exibido& vistoOrigem = {},
                  const Exibido& vistoDestino = {});
// Copies the appointment `origem` into the free slot `destino` as a return;
// the source is untouched and nothing is logged.
QString copia(const Banco& b, int origem, int destino, const Exibido& vistoOrigem = {}, const Exibido& vistoDestino = {});

// The user switches of blocking.
struct Bloqueio {
    bool podeBloquear = true;        // BloquearMarcacao not "N"
    bool podeDesbloquear = true;     // DesbloquearMarcacao not "N"
    bool podeConcluido = false;      // PodeRetirarConcluidoMarcacao "S"
    QDate hoje;
};
// Blocks one slot (the mark "Ï"), booked or not.
QString bloqueia(const Banco& b, int numero, int usuario, const Bloqueio& k, const Exibido& visto = {});
// Clears the block mark of one slot and stamps who opened it.
QString desbloqueia(const Banco& b, int numero, int usuario, const Bloqueio& k, const Exibido& visto = {});
// Blocks every free, unmarked slot of the professional's day; `bloqueados`
// gets how many. The first refusal leaves the whole day as it was.
QString bloqueiaDia(const Banco& b, int medico, const QDate& dia, int usuario, const Bloqueio& k, int* bloqueados = nullptr);
// Opens the slots of the day blocked with the mark "Ï", stamping only those.
QString desbloqueiaDia(const Banco& b, int medico, const QDate& dia, int usuario, const Bloqueio& k, int* abertos = nullptr);

// The status actions of the book's menus, each one statement committed at
// once on a booked slot: "&Não Compareceu" (0, entry and exit cleared),
// "Marcar Entrada na Sala" (3, entry stamped when empty), "Paciente Chegou!"
// (10, arrival stamped when empty), "Dilatando" (11) and the confirmation
// by the patient, which toggles between "S" and "N".
enum class AcaoStatus { NaoCompareceu, EntradaSala, Chegou, Dilatando, Confirmado };
QString acaoStatus(const Banco& b, int numero, AcaoStatus a, const QDateTime& agora, const Exibido& visto = {});
// The state menu's direct choice (0 to 10): refused on an attended slot.
QString poeStatus(const Banco& b, int numero, int status, const Exibido& visto = {});
// The colour mark of a slot (the colour as the grid's number; 0 clears it),
// on any row, blocked or attended too.
QString marcaCor(const Banco& b, int numero, quint32 cor, const Exibido& visto = {});
extern const char* const JaAtendidoStatus;
extern const char* const SemPaciente;

// The log of cleared, re-patiented and moved appointments ("Consultas
// Desmarcadas"), by appointment date or by clearing date, whole days
// inclusive, for a range of professionals and optionally one patient.
struct Limpo {
    QDate data;
    QTime hora;
    int codigopac = 0;
    QString paciente, medico, observacao, motivo, usuario;
    QDateTime quando;
};
QVector<Limpo> limpos(const Banco& b, const QDate& de, const QDate& ate, bool porExclusao, int medico1, int medico2, int codigopac = 0);

// The booked appointments from `hoje` on ("Consultas Futuras e Atuais") or
// before it ("Consultas Passadas"), of one patient or, with none, of
// everyone, in date order.
struct Consulta {
    QDate data;
    QTime hora;
    int medico = 0;
    QString nomeMedico;
    int codigopac = 0;
    QString paciente;
    int usuario = 0;
    QString nomeUsuario;
};
QVector<Consulta> consultas(const Banco& b, const QDate& hoje, bool futuras, int codigopac = 0);

// The free-slot search: per professional and day of a period, the slots
// within the hours, narrowed by speciality and procedure when given.
struct FiltroLivres {
    QString especialidade;   // the professional's speciality code; empty: every speciality
    QString procedimento;    // the slot's procedure code; empty: any
    QDate inicio, fim;
    QTime horaInicio{6, 0}, horaFim{19, 0};
    bool soLivres = false;   // only days with a free slot left
    int medico = 0;          // one professional's agenda; 0: every professional
    bool porTurno = true;    // a row per shift (morning before 13:00, afternoon) or per day
};
struct DiaLivre {
    int medico = 0;
    QString nome;
    QDate data;
    int livres = 0;       // neither booked nor blocked
    int ocupados = 0;     // with a patient
    int bloqueados = 0;   // blocked without a patient
    QTime primeiro;       // the first free slot; null when none
    QString turno;        // "Manhã" or "Tarde"; empty when counted by day
};
QVector<DiaLivre> procuraLivres(const Banco& b, const FiltroLivres& f);
// "Livre: 3 / Ocup.:2 / Bloq:1".
QString textoLivreTotal(const DiaLivre& d);
// The month's occupation of one agenda: the free slots over the day's
// open ones, "3/5" (blocked slots are in neither).
QString textoLivreMes(const DiaLivre& d);
// A speciality code as the professionals' register keeps it: zeros to the
// left up to 2 digits (3 from 100, 4 from 1000).
QString codigoEspecialidade(int codigo);

// Texts of the refusals.
extern const char* const SemMotivo;
extern const char* const JaImpressa;
extern const char* const JaIniciado;
extern const char* const JaAtendido;
extern const char* const DestinoOcupado;
extern const char* const CopiaOcupada;
extern const char* const NaoEncontrado;
extern const char* const SemBloquear;
extern const char* const SemDesbloquear;
extern const char* const Concluido;
extern const char* const DataPassada;

}  // namespace opmarc
