#pragma once
// The surgery booking record: the bookings of MARCACIRURGIA of one surgeon
// and day (dataset MarcaCir), their special materials of MARCACIROPME
// (dataset matmed), the rooms and the cancellation reasons, and every rule
// of a booking: its defaults, the field checks, what a save checks and does,
// deleting, and the OPME items. The booking window only binds controls to
// these datasets; any command that changes a booking runs the same rules.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

namespace db {
class DataSet;
class Database;
class Error;
class Field;
class Query;
class Transaction;
}  // namespace db

namespace marcacir {

// The program the booking window runs under, whose rights the rules read.
extern const char* const Programa;
// The unique index that keeps one booking per room, day and start time
// (schema/main/100_agenda.sql).
extern const char* const IndiceSalaHorario;
// The refusal of a room and start time another booking holds, naming its
// patient and who saved it, when known.
QString salaOcupada(const QString& paciente = QString(), const QString& quem = QString());
// The same from the row of a query reading the booking's patient, the
// name of who saved it and that user's code.
QString salaOcupada(db::Query& ocupante);
// The refusal for a save that met that index (another station saved the
// room and start first).
QString mensagemSalaHorario(const db::Error& e, db::Database* db, db::Transaction* tr);

// The company's insurer for a new booking: with one insurer in the
// installation that one; with more, only for company type "3", the company
// parameter conveniopadrao when it is a whole number above 0; else none.
QVariant convenioPadrao(int quantidadeConvenios, const QVariant& unicoConvenio, const QString& tipoEmpresa,
                        const QString& conveniopadrao);

// The request-item status a booking's progress status sets ("0" 3,
// "1" 5, "2" 2); -1 for a status that changes nothing.
int statusItensSolicitacao(const QString& feito);
// Whether a progress status needs a cancellation reason ("1", "5"), keeps
// whatever reason is there ("8"), or clears it (any other).
enum class Motivo { Exigido, Mantido, Limpo };
Motivo motivoPorStatus(const QString& feito);

// The values the status group stores, in the order of its entries: the
// standard captions, or, with config.ini's cirurgiasemobito "1", the eight
// captions without deaths, each storing its own status.
struct OpcaoStatus {
    QString legenda;
    QString valor;
};
QList<OpcaoStatus> opcoesStatus(bool semObito);

// The booking "Remarcar" and "Copiar/Retorno" carry to another slot, kept
// from their first click to the second.
struct Memoria {
    bool valida = false;
    QVariant numero, hora, codigopac, convenio, paciente, tipo, sala, especialidade, anestesia, observacao, telefone;
    QVariant codigoamb[3], codigoproc[3];
};
// "Horario já preenchido. Impossivel Transferir" (a move) or "... Remarcar" (a copy).
QString horarioPreenchido(bool transferencia);

// The admission request (TIPOGUIA "1") one of whose items is linked to the
// booking; 0 when there is none. With `trava` the booking's row is held first
// until the transaction ends (-1 when it is gone), so that the request a
// station stores while holding it is the only one: another station waits
// for the lock or is refused, and reads the stored request afterwards.
int solicitacaoDaMarcacao(db::Database* db, db::Transaction* tr, qint64 numero, bool trava = false);
// "Solicitação já existente para essa marcação".
QString solicitacaoExistente();

}  // namespace marcacir

class TMarcaCirurgia : public QObject {
public:
    // The datasets work on `banco`/`trans` (the window's own transaction).
    TMarcaCirurgia(db::Database* banco, db::Transaction* trans, QObject* parent = nullptr);
    ~TMarcaCirurgia() override;

    db::DataSet* MarcaCir = nullptr;
    db::DataSet* matmed = nullptr;
    db::Query* Salas = nullptr;
    db::Query* Motivos = nullptr;
    db::Query* MapaSalas = nullptr;

    // Reads the bookings of a surgeon and day (the day list); the OPME items
    // are read when asked for (abreMatMed).
    void abreDia(int medico, const QDate& dia);
    // Reads the room map of a day: every booking with its room, procedure
    // and surgeon, ordered by room and time.
    void abreMapa(const QDate& dia);
    // Reads the OPME items of the current booking (none for a new one).
    void abreMatMed();

    // Saves the booking with everything its save does, in one unit of work:
    // the checks, the row, the request items' status, the link to the
    // consultation agenda. A refused or failed save stores none of it and
    // keeps the booking as typed.
    void grava();
    // "Gravar": the save, then the request's materials taken over as OPME
    // items and the request's items booked (status 3, the booking's date),
    // all in the same unit.
    void ActGravar();

    // The window's part in the rules: the selected column of its bookings
    // grid (the agenda link works only from the patient's columns), the
    // professional shown in its code field, the procedure group edits shown
    // or hidden by the insurer, and the reason list to focus.
    std::function<QString()> colunaGrade;
    std::function<int()> medicoJanela;
    std::function<void(bool)> mostraGruposSus;
    std::function<void()> focaMotivo;
    // Puts the cursor in the booking's time (a booking left blank is filled first).
    std::function<void()> focaHora;

    // The rules, as the record's events.
    void MarcaCirAfterInsert(db::DataSet& ds);
    void MarcaCirAfterEdit(db::DataSet& ds);
    void MarcaCirCODIGOPACValidate(db::Field& f);
    void MarcaCirCONVENIOValidate(db::Field& f);
    void MarcaCirCODIGOAMBValidate(db::Field& f);
    void MarcaCirESPECIALIDADEValidate(db::Field& f);
    void MarcaCirSALAValidate(db::Field& f);
    void MarcaCirCIDValidate(db::Field& f);
    void MarcaCirA_MEDICOSValidate(db::Field& f);
    void MarcaCirSOLICITAGUIAValidate(db::Field& f);
    void MarcaCirBeforePost(db::DataSet& ds);
    void MarcaCirAfterPost(db::DataSet& ds);
    void MarcaCirBeforeDelete(db::DataSet& ds);
    void MarcaCirAfterDelete(db::DataSet& ds);
    void MarcaCirCalcFields(db::Query& q);
    void matmedAfterInsert(db::DataSet& ds);
    void matmedAfterEdit(db::DataSet& ds);
    void matmedCODIGOMMValidate(db::Field& f);
    void matmedBeforeDelete(db::DataSet& ds);
    void matmedAfterPost(db::DataSet& ds);
    void matmedCalcFields(db::Query& q);

    // ---- the commands of the booking window on the current booking

    // The current booking as "Remarcar" (without its time) or "Copiar/Retorno"
    // (with it, name and remarks trimmed) carry it; invalid for a free slot.
    marcacir::Memoria memoriza(bool comHora) const;
    // "Remarcar" into the current booking, which must be free (read again
    // first): the target filled and saved with every check, the old slot
    // freed of its patient (status, times, diagnosis and procedures 2 to 5
    // stay) and the admission request's item moved, in one unit. False after
    // the refusal's message; a refused save stores none of it.
    bool transfere(const marcacir::Memoria& m);
    // "Copiar/Retorno": a day without a booked time gets a new booking at the
    // memorised time; the free booking receives the memorised one and is
    // saved. The source is not touched.
    bool copia(const marcacir::Memoria& m);
    // "Limpar Dados da Marcação": only a booking not yet started (status "0"
    // or none); the log row, the cleared booking and its request items freed,
    // in one unit. False when refused or with no reason.
    bool limpa(const QString& motivo);
    // "Não Compareceu": times cleared, type "L", reason 5 (kept only where the
    // status keeps one); a booking in status "0" frees its request items (status 2).
    void naoCompareceu();
    // "Registrar somente na marcação": the start at `agora`.
    void registraInicio(const QTime& agora);
    // The two marks: ESTADO set to `estado`.
    void marcaEstado(const QString& estado);

    // The patient's sex as stored (empty without a patient or a sex).
    QString sexoPaciente() const;
    // The logged-in user's code (0 without a session).
    static int usuario();

private:
    void montaMarcaCir();
    void montaMatMed();
    void montaListas();
    // The work of a save after the row is written, inside its unit.
    void depoisDeGravar(db::DataSet& ds);
    void ligaAgenda(db::DataSet& ds);
    void materiaisDaSolicitacao();
    // The target of a move or copy is free (after the refusal when not).
    bool alvoLivre(bool transferencia);
    void poeMemoria(const marcacir::Memoria& m, bool transferencia);
    // Runs `trabalho` (which posts the booking) as one unit, then commits.
    template <class F>
    void umaUnidade(F&& trabalho);
    // Commits the window's transaction once the outermost save is done.
    void confirma();

    db::Database* m_banco;
    db::Transaction* m_trans;
    bool m_gravando = false;
    // The request-item status the save being made sets (-1: none).
    int m_statusItens = -1;
    // The config.ini switch of NumAutorizacao, read once.
    bool m_numAutorizacao = false;
};
