#pragma once
// The rules of the surgical bulletin that read or write beside its row: the
// attendance's discharge as stored, the bulletin already there for an
// attendance and treatment, the owners of the summaries, the anaesthetic
// discharge of the account parts and the copy of a model. Statements bind
// their values.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Query;
}

namespace boletim {

// EMPRESAS.TIPOEMPRESA of the workstation's company.
QString tipoEmpresa();
// Whether the attendance has an exit date, as stored now.
bool atendimentoDeAlta(qint64 cps);
// A bulletin already stored for the attendance and treatment; 0 when none.
qint64 boletimExistente(qint64 cps, qint64 tratamento);
QString apelidoUsuario(const QString& codigo);
// USUARIOS.MEDICO of the logged-in user; 0 when he is no professional.
int medicoDoUsuario();
// A_NOME of the service.
QString nomeServico(int codigoServ);
// A bulletin's date more than five whole days from today's midnight.
bool dataDistante(const QDateTime& data, const QDate& hoje);

// The answers of the risk question ("Asa I" to "Asa V") and the class stored
// for the answer's position: one scale, 1 to 5, for the question, the radio
// group "Risco Cirurgico" and the prints.
QStringList classesAsa();
int classeAsa(int posicao);

// The summary owned (column `dono`) by another user is refused with the
// owner's message; with `senha` the user identifies again first (cancelled:
// refused silently). The summary keeps its stored text either way.
void validaResumo(db::Query* notaSala, const char* dono, bool senha);

// Every account part of the attendance gets the server's moment as its
// anaesthetic discharge, in the bulletin's transaction.
void altaAnestesica(qint64 cps);

// A new bulletin copied from bulletin `nota` (COPIANOTA) and attached to
// the attendance, with the logged professional as its surgeon when there is
// one: one unit of work, nothing left when any of it fails. The new number.
qint64 copiaModelo(int nota, qint64 cps);

// The attendance a model may be copied to (types 1, 2, 3 and 7): its
// patient's name, empty when there is none.
QString pacienteParaModelo(qint64 cps);

}  // namespace boletim
