#pragma once
// What a prescription charges into its attendance's account: the exam
// requests of the prescription into the open inpatient treatment, the
// daily hospital visit (which also locks the prescription), and the exam a
// public-health attendance charges into its outpatient account as soon as
// it is requested. Each charge is one unit of work on the main
// transaction: its lines and the marks that name them are stored together
// or not at all, and a failure is told to the user.
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace contaprescricao {

// The open treatment of an admission (an account part neither billed nor
// closed), first by name; 0 when there is none.
struct Tratamento {
    int tratamento = 0;
    int unidade = 0;
};
Tratamento TratamentoAberto(int cps);

// The text shown when the admission has no open treatment.
QString SemTratamento();

// The exam requests (CPS6) of prescription `nota` not yet charged go into
// the open treatment of its attendance, each with its quantity, dated at
// the prescription; each request keeps the line it became (CPSIMPOR), so a
// later run charges only what was added since. Never throws: a failure is
// shown and nothing of the run is stored. Does nothing when the
// installation switch NaoLancaPrescricaoConta is on.
void LancaExamesContaInter(int nota);

// Charges the hospital visit of the treatment's insurer (company parameter
// VisitaHospitalar of system "CONVENIO" + insurer) for prescription `nota`
// and locks it, once: a prescription already locked charges nothing, and
// neither does a day whose visit is already in the treatment. Never throws.
// Returns true when the prescription was locked by this call.
bool LancaVisitaHospitalar(int nota, const QDateTime& agora = QDateTime::currentDateTime());

// Deleting exam requests of prescription `nota` (the request `sequencia`,
// or every request when it is 0): the charge of a public-health exam leaves
// the account with its request (the database does it with the delete) or
// passes to another request of the same exam. The refusal shown when a
// charge may no longer go (the account is blocked for billing, the
// laboratory has begun, the exam was drained into the account); empty
// when the requests may be deleted.
QString RecusaExclusaoExames(int nota, int sequencia = 0);

}  // namespace contaprescricao
