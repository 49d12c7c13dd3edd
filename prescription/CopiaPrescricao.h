#pragma once
// A new prescription made from another one: the next day's copy of the
// prescription on screen and a prescription generated from a model. The
// database procedure COPIANOTAMED copies the header and the item sections;
// the copy is then unlocked, moved to its attendance, given its prescriber
// and dated, all in one transaction of its own: a failure at any step
// leaves no part of the new prescription behind.
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace db {
class Database;
}

namespace prescricao {

// The dates of a copy. `dataHora` is the copy's DATAHORA, `h` the day's start
// hour (inicioprescricao), `outras` the attendance's other prescriptions of
// that date (intercurrences not counted), `validadeOutra` the end of validity
// of the other one when there is exactly one, `agora` the workstation's clock.
struct DatasCopia {
    QDateTime dataHora, inicio, fim;
};
DatasCopia DatasDaCopia(const QDateTime& dataHora, int h, int outras, const QDateTime& validadeOutra, const QDateTime& agora);

struct PedidoCopia {
    int nota = 0;           // the prescription (or model) copied
    int usuario = 0;        // the logged-in user
    int atendimento = 0;    // > 0: the copy belongs to this attendance
    int medico = 0;         // > 0: the copy's prescriber
    QString inicioPrescricao;  // company parameter: the day's start hour; empty keeps the procedure's dates
    QString ip, versao;
    QDateTime agora;
};
// Makes the copy and returns its key; throws (having stored nothing) when
// any step fails.
int CopiaPrescricao(db::Database& banco, const PedidoCopia& p);

}  // namespace prescricao
