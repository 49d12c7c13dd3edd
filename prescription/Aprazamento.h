#pragma once
// The administration schedule of a prescription in the database: every item
// section of the prescription (medicines, solutions, controls, monitoring,
// physiotherapy, ventilation, gases, nebulisation, exams, other items) read
// as one list of rows with their twelve slots, a row's changed slots written
// back under a lock, and the generation from the standard times and the copy
// of the previous schedule.
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <optional>

#include "prescription/AprazamentoRegras.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace aprazamento {

// One item of the schedule (INDICE its key in the table its TIPO names).
struct Linha {
    int indice = 0;
    QString tipo;
    QString descricao;
    Slots slots;
    int intervalo = 0;
    bool seNecessario = false;
    bool suspenso = false;
    int suspensoUsuario = 0;
    QDateTime suspensoData;
    QString suspensoJustificativa;
    QString obs, obs1;
    int pacote = 0;
    Marcas marcas() const;
};

// Table of the item section a TIPO names; empty for an unknown one.
QString tabelaDaSecao(const QString& tipo);

// The rows of a prescription, section after section in the order of the
// prescription form; `tipo` and `indice` restrict it to one row.
// `tr`: the reading transaction (the database's default one when null).
QList<Linha> le(db::Database& banco, qint64 prescricao, const QString& tipo = QString(), int indice = 0, db::Transaction* tr = nullptr);

// The statement `le` runs for a whole prescription (parameter :PRESCRICAO).
QString sqlLeitura();

// Writes the slots and the nursing note of `nova` that differ from `lida`,
// in one transaction, each slot only while it still holds what `lida` read.
// False, nothing written, when another workstation changed one of those
// slots first or is saving the row right now.
bool grava(db::Database& banco, const Linha& lida, const Linha& nova);

// What the generation and the copy ask of their window.
struct Acoes {
    Modo modo = Modo::Aprazamento;
    bool unicoModo = false;
    // Refusal of a change of the row's slot n ("H" about to be written): the
    // same rule a tick goes through; empty allows it.
    std::function<QString(const Linha&, int)> recusa;
    std::function<int()> atuante;
    std::function<QDateTime()> agora;
    // The layout's slots: two hours each and twelve, or three and eight
    // (nutrition); an interval continues in steps of these.
    int horasPorSlot = 2;
    int slots = kSlots;
};

// Result of writing several slots of a schedule.
struct Resultado {
    int gravadas = 0;        // rows saved
    QStringList falhas;      // messages of the rows or slots that failed
};

// The standard row of TIPO and posology in HORARIOSPRESC: the twelve hour
// marks, or nothing.
std::optional<std::array<QString, kSlots>> padrao(db::Database& banco, const QString& tipo, const QString& posologia);

// Generation from the standard times: every row of a section with standard
// times whose posology has a standard row gets "H" in the slots it marks
// (never over a given or circled dose), continued at the row's interval.
// A slot refused or not saved gives "Erro Aprazamento: " and its hour code.
Resultado gera(db::Database& banco, qint64 prescricao, int inicio, const Acoes& acoes);

// Copy of `origem`'s schedule into `prescricao`: each row takes "H" where
// the row of the same text in the source holds anything but "N" (never over a
// given or circled dose). A row that fails is named in the result.
Resultado copia(db::Database& banco, qint64 prescricao, qint64 origem, const Acoes& acoes);

}  // namespace aprazamento
