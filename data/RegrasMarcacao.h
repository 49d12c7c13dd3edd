#pragma once
// Rules of the appointment dataset (Marcacao) of the shared data module:
// opening a slot, booking and changing it, status changes, the same-time
// check and deleting.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class TDados;
namespace db {
class DataSet;
class Database;
class Error;
class Field;
class Query;
class Transaction;
}

namespace regrasmarcacao {

// The unique index that keeps one patient per professional, day and time
// (schema/main/100_agenda.sql): the key of a booked row.
extern const char* const IndiceHorarioMarcado;
// The refusal of a slot another booking holds, naming the patient and, when
// known, the user who booked it.
QString horarioMarcado(const QString& paciente, const QString& quem);
// The refusal for a save that met that index (another station booked the
// slot first), naming the booking that holds it as read on `db`/`tr`. A
// holder whose save is still being stored is waited for a moment; one that
// never shows is named "outro paciente".
QString mensagemHorarioMarcado(const db::Error& e, db::Database* db, db::Transaction* tr);
// The refusal for a booking's save that lost to another station's booking
// of the same slot (the dataset's explainConflict): the slot's key, or the
// slot row itself stored with a patient while this save waited for it,
// read again and named with who booked it. Empty for any other conflict.
QString conflitoMarcacao(db::DataSet& ds, const db::Error& e);

}  // namespace regrasmarcacao

class TRegrasMarcacao : public QObject {
public:
    explicit TRegrasMarcacao(TDados& dados);

    void instala();

    void MarcacaoBeforeInsert(db::DataSet& ds);
    void MarcacaoAfterInsert(db::DataSet& ds);
    void MarcacaoBeforeEdit(db::DataSet& ds);
    void MarcacaoAfterEdit(db::DataSet& ds);
    void MarcacaoBeforePost(db::DataSet& ds);
    void MarcacaoBeforeDelete(db::DataSet& ds);
    void MarcacaoCODIGOPACValidate(db::Field& f);
    void MarcacaoSTATUSChange(db::Field& f);
    void MarcacaoCONVENIOValidate(db::Field& f);
    void MarcacaoCODIGOAMBValidate(db::Field& f);
    void MarcacaoCalcFields(db::Query& ds);

    // Books the current emergency attendance (CPS1 of type 2) into the
    // professional's list through the database procedure INCLUIR_MARCACAO.
    QString IncluirMarcacaoEmerg(int codigocps, int medico);

    // Surgery bookings.
    void MarcaCirAfterInsert(db::DataSet& ds);
    void MarcaCirCONVENIOValidate(db::Field& f);
    void MarcaCirCODIGOAMBValidate(db::Field& f);
    void MarcaCirESPECIALIDADEValidate(db::Field& f);

private:
    int usuario() const;
    // A user other than 1 who holds the right "Não Marca para Outro Médico"
    // and whose own professional is not `medico`. The rights row the agenda
    // reads (Acesso) stays where it was.
    bool outroProfissional(const QVariant& medico) const;
    // The procedure-code check both agendas share; `livres` are the fee-line
    // codes the agenda leaves unchecked.
    void confereProcedimento(db::Field& f, const QStringList& livres);
    // A patient posted into a slot that another booking holds (the same row
    // booked by another station since the edit began, or another row of the
    // professional at the same day and time) is refused, naming the holder.
    void confereHorarioLivre(db::DataSet& ds);
    QString nomeUsuario(const QVariant& codigo) const;
    bool marcandoPrimeiraVez = false;
    // The company parameter ExibirIdadeCompletaMarc, read once per run.
    QString xExibirIdadeCompletaMarc;
    bool idadeCompletaLida = false;
    TDados& d;
};
