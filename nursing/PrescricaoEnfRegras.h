#pragma once
// The rules of the nursing prescription that hold without its window: the
// hour slots of the nursing day, the rhythm of a care item, the author of a
// prescription, the copy to a new prescription and the insertion of a
// protocol's phrases as items.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace db {
class Database;
class DataSet;
class Query;
class Transaction;
}

namespace prescricaoenf {

// The slot count of the nursing day.
constexpr int kSlots = 24;

// The clock hour the nursing day begins at (the company parameter
// "inicioprescricao"); 0 when it is empty or not a whole hour of 0 to 23.
int inicioDoDia();
// The clock hour of slot `slot` of a day that begins at `inicio`.
int horaDoSlot(int inicio, int slot);
// The slot whose clock hour is `hora` on a day that begins at `inicio`.
int slotDaHora(int inicio, int hora);
// The title of a slot's column: its clock hour with two digits.
QString tituloSlot(int inicio, int slot);
// A column of a slot: "APR" and 5 give "APR05".
QString coluna(const char* prefixo, int slot);

// The intervals the item editor offers, in its order ("1 em 1 horas" ... "12 em 12 horas").
const QList<int>& intervalos();
// The editor's choice for an item's frequency text ("6/6 h" gives 4); -1 for any other text.
int escolhaDaPosologia(const QString& posologia);
// The slots an item is due at when it starts at the clock hour `horaInicial`
// and repeats every `intervalo` hours: every hour of the day in that rhythm,
// the ones before the start too, as slots of a day that begins at `inicio`,
// in slot order.
QList<int> slotsDoRitmo(int inicio, int horaInicial, int intervalo);

// The author rule: the logged-in user's professional is the prescription's.
bool eDoAutor(const QVariant& medicoPrescricao);
// The refusal of a change to another professional's prescription.
[[noreturn]] void recusaNaoAutor();
// Refuses (message, db::Abort) unless the user is the prescription's author.
void exigeAutor(const QVariant& medicoPrescricao);

// Copies the items of prescription `origem` to `destino`: text, group,
// frequency, dose, observation and the scheduled slots with their stamps;
// no slot is marked done. The number of items copied. Runs on the caller's
// transaction, without committing.
int copiaItens(db::Database* banco, db::Transaction* trans, qint64 origem, qint64 destino);

// Appends to `itens` (the items of the current prescription) one item per
// phrase of protocol `protocolo`, with the protocol's name as its group, the
// phrase's text and frequency, and saves each. The number of items added.
int insereProtocolo(db::DataSet* itens, int protocolo);

}  // namespace prescricaoenf
