#pragma once
// Rules without a window behind the clinical tabs of the prescription: the
// fluid balance of a vital-signs row and of the whole attendance, who may
// change or delete an evolution and until when, the name of an evolution's
// profession, the antibiotic courses of the attendance and the day points of
// the vital-signs chart.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <array>
#include <optional>

namespace db {
class Query;
}

namespace evolucaoprescricao {

// ---- fluid balance

// The drain columns of a vital-signs row, in the order they are summed.
extern const std::array<const char*, 12> kDrenos;

struct Fluidos {
    qint64 vo = 0, iv = 0, med = 0, sangue = 0;     // gains
    qint64 diurese = 0, gi = 0, hemodialise = 0;    // losses
    std::array<qint64, 12> drenos{};                // drain outputs (kDrenos)
};

// The columns of the current row of `q`, a row or the attendance's sums
// under the same names; an empty or missing one counts 0.
Fluidos LeFluidos(db::Query* q);
qint64 TotalDreno(const Fluidos& f);
// A row: gains less urine, gastro-intestinal, drains and haemodialysis
// (the system's one rule, balancohidrico::Balanco).
qint64 BalancoLinha(const Fluidos& f);
// The attendance's sums, by the same rule.
qint64 BalancoAcumulado(const Fluidos& f);

// ---- evolutions

// The profession of an evolution (EVOLUCAOENF.TIPO); empty for an unknown one.
QString TipoEvolucao(const QString& tipo);

// What the ownership test says before a change (alterar) or a delete.
struct GuardaDono {
    QString aviso;        // information shown first; empty: none
    bool recusa = false;  // the change or delete stops
};
// `autor` the row's USER1 as text, `usuario` the logged user's code as
// text, `nomeAutor` the author's name when the user row exists, `eletro`
// the user's EvolucaoEletro ("S" lets them go on after the notice).
GuardaDono Dono(const QString& autor, const QString& usuario, const QString& nomeUsuario, const std::optional<QString>& nomeAutor,
                bool eletro, bool alterar);
// With TravaEvolucao24h an evolution is changed only on the day it was written.
bool PrazoEsgotado(const QDateTime& escrita, const QDateTime& agora, bool trava24h);

extern const char* const kTextoPrazo;

// ---- antibiotics and vital-signs chart

struct DiaAntibiotico {
    QDate dia;
    QString medicamento;
};
// One course: consecutive days of one medicine.
struct Curso {
    QString medicamento;
    QDate inicio, fim;
    bool emUso = false;  // the course reaches today
    // The three cells of the table: medicine, start and end as dd/mm/yy,
    // the end a single blank while still given.
    QString textoInicio() const;
    QString textoFim() const;
};
// `pares` ordered by medicine and day (distinct); a gap of a day or more,
// or another medicine, starts a new course.
QList<Curso> Cursos(const QList<DiaAntibiotico>& pares, const QDate& hoje);

struct LinhaSinais {
    QDateTime quando;
    double temperatura = 0, fc = 0, fr = 0, pas = 0;
};
struct PontoSinais {
    QString rotulo;  // " dd/mm/yy"
    double temperatura = 0, fc = 0, fr = 0, pas = 0;
};
// One point per calendar day from the first row's day to the last's, at 0
// unless a row of that day gives its values (a later row of the day wins).
QList<PontoSinais> PontosSinais(const QList<LinhaSinais>& linhas);

}  // namespace evolucaoprescricao
