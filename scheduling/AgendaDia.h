#pragma once
// The agenda of a professional and day: the condition that loads the day's
// slots into the shared appointment dataset, the working days of the month
// the calendar shows in bold, and the texts of the day's title and of the
// professional's panel. Pure routines: the window hands them what it read.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <array>

namespace agenda {

// The shift choice of the grid's menu.
enum class Turno { Todos, Manha, Tarde };

// What narrows the day. Values go to the dataset as parameters; only the
// program's own pieces become text.
struct FiltroDia {
    int medico = 0;
    QDate dia;
    // The user's own procedure (ProcedimentoMarcacao): group and code; both
    // empty when the user has none.
    QString grupoUsuario;
    QString codigoUsuario;
    bool porExame = false;          // MARCACAOPOREXAME "S": only rows of type "B" or without procedure
    Turno turno = Turno::Todos;
    bool turnoLigado = false;       // ExibirMarcacaoTurno "S": the morning choice counts
    bool porUnidade = false;        // ProducaoPorUnidade "S"
    QVariant unidade;               // chosen unit with its box ticked; null for none
    QString procedimento;           // chosen procedure with its box ticked; empty for none
};

// The condition line ("WHERE ...") and the parameters it names.
struct CondicaoDia {
    QString texto;
    QVector<QPair<QString, QVariant>> parametros;
};
CondicaoDia condicaoDia(const FiltroDia& f);

// A professional's week as the registry holds it: index 0 is Monday.
struct Jornada {
    std::array<int, 7> manha{};             // patients of the morning
    std::array<int, 7> tarde{};             // patients of the afternoon
    std::array<int, 7> intervaloManha{};    // minutes
    std::array<int, 7> intervaloTarde{};
    std::array<QTime, 7> inicioManha{};
};

// The prefixes of the weekday columns of MEDICOS, Monday first.
extern const std::array<const char*, 7> prefixosDias;
// The column of a weekday's morning interval (Saturday's is SEBADO3).
QString colunaIntervaloManha(int diaSemana);

// The day numbers (1..31) of the month of `mes` on which the professional
// works (the morning count above 0, or either count with `comTarde`), the
// other days 0; always 31 entries.
QVector<int> diasDeAtendimento(const QDate& mes, const Jornada& j, bool comTarde);
// "Seg Ter ..." of the weekdays worked, morning or afternoon.
QString diasDaSemana(const Jornada& j);
// "              16 de Dezembro de 2026".
QString tituloDia(const QDate& dia);
// The panel for the day's weekday: maximum of patients, interval and start.
struct PainelDia {
    int maximo = 0;
    int intervalo = 0;
    QString inicio;
};
PainelDia painelDia(const QDate& dia, const Jornada& j);

}  // namespace agenda
