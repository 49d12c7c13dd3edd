#pragma once
// Registering the attendance of a booked appointment: the attendance header
// takes what the appointment and its insurer authorisation hold, and when
// the professional has a single specialty it is stored at once through the
// attendance window's own save (TGravaCPS) with one account item for the
// main procedure and one per further procedure of the appointment. The
// header, its items, the appointment marked ready and its authorisation
// items marked billed are stored by one commit, or none of them.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <functional>

#include "scheduling/OperacoesMarcacao.h"

class TGravaCPS;

namespace regatend {

// The installation's and workstation's switches the registration follows.
struct Opcoes {
    bool urgenciaEmergencia = false;   // user.ini main/atendimento "2"
    bool mantemStatus = false;         // RegistroMantemStatusMarcacao "S"
    bool prontoAtender = false;        // CPSMarcacaoProntoAtender "S"
    bool integracao = false;           // IntegracaoMarcacao "S"
    QString enderecoIntegracao;        // EnderecoIntegracaoMarcacao
    bool reabreParaEdicao = false;     // NaoSalvarRegAtendDireto "S": a stored attendance is left open for editing
    QDateTime agora;                   // the moment stamped on the appointment (invalid: the clock's)
};

struct Resultado {
    int cps = 0;               // the attendance the shared CPS1 dataset now holds (0: none)
    bool reutilizado = false;  // the appointment already had it
    bool gravado = false;      // header and items stored
    QString recusa;            // why nothing was registered; empty otherwise
    QString falhaIntegracao;   // the outside scheduling service's failure, to show
};

// The attendance (other than an admission) registered from the appointment,
// with the shared CPS1 dataset stood on it; 0 when there is none.
int atendimentoDaMarcacao(int numero);

// Registers the attendance of appointment `numero`. `confirmaNovo` is asked
// before a new attendance is made (false ends without anything written);
// `grava` is the attendance window's save. An appointment without a patient
// name gives an empty result without a refusal. `visto` is what the book
// showed of the slot (opmarc::Exibido): a slot another station changed
// since is refused and nothing is written. An appointment that another
// station registered meanwhile (while the question was open, say) is
// refused naming its attendance, which the shared CPS1 dataset then holds.
// A procedure of the appointment that cannot be priced (the main one or a
// further one) stores nothing, the appointment untouched, and the refusal
// names it.
Resultado registra(int numero, const Opcoes& o, TGravaCPS& grava, const std::function<bool()>& confirmaNovo,
                   const opmarc::Exibido& visto = {});

// The refusal of a registration whose procedures could not be priced.
QString semPreco(const QStringList& procedimentos);

// "Registrar somente na Marcação": the arrival stamped (when not yet) and
// the appointment ready, without an attendance; an attended appointment
// stays attended. Committed at once; answers the refusal, empty when done.
QString registraSoNaMarcacao(int numero, bool mantemStatus, const opmarc::Exibido& visto = {}, const QDateTime& agora = {});

// Associates the appointment with attendance `cps` (the book's button
// "Associar Marcação a CPS"). `podeReassociar` is the user's access item
// "Reassociação de Marcação/CPS": it lets another professional's attendance
// take the appointment and moves an attendance from its appointment to
// this one. `texto` gets the message to show (refusal or notice).
struct Reassociacao {
    bool feito = false;
    bool recusa = false;   // `texto` is an error; otherwise information
    QString texto;
};
Reassociacao reassocia(int numero, int cps, bool podeReassociar);
extern const char* const MedicoDiferente;
extern const char* const PacienteDiferente;
extern const char* const AssociadaOutra;

// The appointment of a protocol number (its NUMERO, A_MEDICOS, DATA,
// CODIGOPAC); empty when there is none.
QVariantMap localizaProtocolo(int numero);
// The question before registering an appointment found by its protocol:
// the patient, birth date, card, mother and every procedure.
QString perguntaRegistro(int numero);

// The announcement of a registered appointment to the outside scheduling
// service (IntegracaoMarcacao "S", base address EnderecoIntegracaoMarcacao):
// a GET over https with every value encoded, carrying what the service
// books by (patient's name, birth date and sex, insurer, exam, day and
// time), never the patient's identity documents. Empty when the service
// answered with success; else the text to show. Registering goes on either way.
struct Integracao {
    QString nome, sexo, convenio, exame;
    QDate nascimento, data;
    QTime hora;
};
QString enderecoIntegracao(const QString& base, const Integracao& i);
QString anunciaIntegracao(const QString& base, const Integracao& i, int tempoLimiteMs = 30000);
extern const char* const SemEnderecoIntegracao;
extern const char* const FalhaIntegracao;

// The account item of one further procedure: a ten-character code carries
// the public-system group ahead of the eight-digit procedure code.
struct ItemProcedimento {
    QString grupoSus;   // empty: as the insert rule leaves it
    QString codigo;
};
ItemProcedimento itemDoProcedimento(const QString& procediemnto);

// Texts of the refusals.
extern const char* const SemCodigoPaciente;
extern const char* const PacienteNaoCadastrado;
extern const char* const MarcacaoNaoEncontrada;
extern const char* const RegistrosDiferentes;
QString tamanhoMatricula(int tamanho);

}  // namespace regatend
