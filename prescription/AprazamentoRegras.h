#pragma once
// Rules of the administration schedule without a window or a database: the
// hour of each of the twelve slots of an item, the slots the standard times
// of a posology give, the continuation at the item's interval, the stamps of
// who scheduled, checked or circled a slot, and the refusals of a change.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>

namespace aprazamento {

constexpr int kSlots = 12;

// One slot of an item: its mark ("N" none, "H" scheduled, "S" given, "C"
// circled, empty not yet defined), who scheduled it (QX), who checked or
// circled it (QC) and the time of its last stamp (QY). 0 is no user.
struct Slot {
    QString ok;
    int qx = 0;
    int qc = 0;
    QDateTime qy;
    bool operator==(const Slot&) const = default;
};
using Slots = std::array<Slot, kSlots>;
using Marcas = std::array<QString, kSlots>;
using Selecao = std::array<bool, kSlots>;

// "H" scheduled; the task the nurse is doing decides what a tick writes.
enum class Modo { Checagem, Aprazamento };

// Hour of slot n (1..12) counted from the start hour, not reduced by 24.
int horaSlot(int inicio, int n);
// The start hour of a prescription: its own, else the company's, else the
// installation's, else 10. Values outside 0..23 do not count.
int horaInicio(const QString& daPrescricao, const QString& parametro, const QString& configuracao);

// Interval in hours a posology text names ("6/6 h" 6, "24 h" 24), 0 none.
int intervaloDaPosologia(const QString& posologia);
// Posology the standard times are looked up by: from the interval, else the
// first of the day words that the item's text holds; empty none.
QString posologia(int intervalo, const QString& descricao);
// Sections the standard times schedule (medicines, monitoring,
// physiotherapy, controls).
bool secaoComPadrao(const QString& tipo);
// The even hour within slot n's two hours that the standard times are read
// at: its first hour, or its second from an odd start hour.
int horaPadraoDoSlot(int inicio, int n);
// Column 1..12 (HORA01..HORA12) of the standard times for an hour; 0 for an
// odd hour, which no column holds.
int colunaPadrao(int hora);
// The slots whose hour the standard row marks with "X".
Selecao slotsPadrao(int inicio, const std::array<QString, kSlots>& horas);
// Warning code of a failed slot of the generation ("Erro Aprazamento: ").
int codigoErroHora(int hora);
// The slots a copy takes from the previous schedule: every one not "N".
Selecao slotsCopia(const Marcas& origem);
// Slots that get "H" from a generation or a copy: a slot already given or
// circled keeps its mark, so that a recorded administration is never lost.
Selecao slotsParaAprazar(const Marcas& atuais, const Selecao& escolhidos);
// Slots the continuation of a new "H" at slot n fills: n + d, n + 2d ...
// (d the interval in slots of `horasPorSlot` hours: two in the usual
// layout, three in the nutrition one) while they hold "N", up to slot
// `slots`. An interval that is no whole number of slots continues nothing.
QList<int> continuacao(const Marcas& ok, int n, int intervalo, int horasPorSlot = 2, int slots = kSlots);

// Refusal of any change of a prescription's schedule; empty when allowed.
// `aviso` is set when the message is shown but the change goes on.
struct Edicao {
    QString mensagem;
    bool recusa = false;
};
Edicao regraEdicao(bool travada, const QDateTime& escrita, const QDate& hoje, bool permite24h);

// What a change of one slot is judged by.
struct Contexto {
    Modo modo = Modo::Checagem;
    int usuario = 0;
    bool suspenso = false;
    QString suspensoPor, suspensoEm, suspensoJustificativa;
    bool temInicio = false;  // the prescription's own start hour is set
    int inicio = 10;
    QString codigoPla;       // attendance type
    QDate dataPrescricao;
    QDateTime agora;
};
// The one rule every path (mouse, keyboard, circling) goes through before a
// slot changes: suspension, an undefined hour, another user's check or
// circle, a given slot in scheduling, and the due hour. Empty: allowed.
QString recusaSlot(const Contexto& c, const Slot& slot, int n);

// Writes v into the slot with its stamps. `atuante` gives the user who
// acted (the logged-in one, or the one the nurse names); 0 cancels. In
// checking, "N" is refused with the message. `unicoModo`: the attendance
// has only the scheduling task.
QString aplica(Slot& slot, const QString& v, Modo modo, bool unicoModo, const std::function<int()>& atuante,
               const QDateTime& agora);

// The audit hint of a slot; `nome` gives a user's name.
QString dicaAuditoria(const Slot& slot, const std::function<QString(int)>& nome);

}  // namespace aprazamento
