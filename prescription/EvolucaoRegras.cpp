/*
 * Prepares what the evolution screens show and decide: fluid totals, type names, ownership and
 * deadline checks, antibiotic courses and points for the vital signs chart. LeFluidos turns a
 * query row into a Fluidos, which TotalDreno and BalancoLinha then add up. The course and chart
 * functions work on lists that must arrive in order, because they look only at neighbouring or
 * outermost entries.
 */
#include "prescription/EvolucaoRegras.h"

#include <cmath>

#include "data/CamposRegra.h"
#include "nursing/BalancoFluidos.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace evolucaoprescricao {

// The position in this array is also the index in Fluidos::drenos, so the order and size of the
// two must agree.
const std::array<const char*, 12> kDrenos = {"DRENOTORAXD",   "DRENOTORAXE",   "DRENOBLAKED", "DRENOBLAKEE",
                                             "DRENOPENROSED", "DRENOPENROSEE", "DVE",         "VAC",
                                             "DRENOTUBULARD", "DRENOTUBULARE", "DRENOPORTOVACD", "DRENOPORTOVACE"};

const char* const kTextoPrazo = "Atenção\rNão é possivel modificar a evolução\rprazo de alteração esgotado!";

namespace {

// A missing or NULL column counts as 0, so it adds nothing to the totals. Fractions round to the
// nearest whole number, halves away from zero: 2.5 becomes 3.
qint64 evolRegrasValor(db::Query* q, const char* nome)
{
    db::Field* f = regra::campo(q, nome);
    if (!f || f->isNull()) return 0;
    return static_cast<qint64>(std::llround(f->asFloat()));
}

}  // namespace

Fluidos LeFluidos(db::Query* q)
{
    Fluidos f;
    f.vo = evolRegrasValor(q, "VO");
    f.iv = evolRegrasValor(q, "IV");
    f.med = evolRegrasValor(q, "MED");
    f.sangue = evolRegrasValor(q, "SANGUE");
    f.diurese = evolRegrasValor(q, "DIURESE");
    f.gi = evolRegrasValor(q, "GI");
    f.hemodialise = evolRegrasValor(q, "HEMODIALISE");
    for (size_t i = 0; i < kDrenos.size(); ++i) f.drenos[i] = evolRegrasValor(q, kDrenos[i]);
    return f;
}

qint64 TotalDreno(const Fluidos& f)
{
    qint64 t = 0;
    for (qint64 d : f.drenos) t += d;
    return t;
}

qint64 BalancoLinha(const Fluidos& f)
{
    return static_cast<qint64>(balancohidrico::Balanco({double(f.vo), double(f.iv), double(f.med), double(f.sangue)},
                                                       {double(f.diurese), double(f.gi), double(f.hemodialise), double(TotalDreno(f))}));
}

qint64 BalancoAcumulado(const Fluidos& f) { return BalancoLinha(f); }

QString TipoEvolucao(const QString& tipo)
{
    static const struct {
        const char* tipo;
        const char* nome;
    } nomes[] = {{"1", "Enfermagem"},     {"2", "Medica"},        {"3", "Nutrição"},
                 {"4", "Fisioterapia"},   {"5", "Serviço Social"}, {"6", "Psicologia"},
                 {"7", "Observação de Enfermagem"}, {"8", "Fonoaudiologia"}, {"9", "Farmácia"},
                 {"O", "Odontologia"},    {"N", "Recem-Nascido"}};
    const QString t = tipo.trimmed();
    for (const auto& n : nomes)
        if (t == QLatin1String(n.tipo)) return QString::fromUtf8(n.nome);
    return {};
}

// The author may always proceed. For anyone else the refusal depends on eletro alone, while the
// message needs the author's name; without one, a refusal comes with no text from here.
GuardaDono Dono(const QString& autor, const QString& usuario, const QString& nomeUsuario, const std::optional<QString>& nomeAutor,
                bool eletro, bool alterar)
{
    GuardaDono g;
    if (autor.trimmed() == usuario.trimmed()) return g;
    if (nomeAutor)
        g.aviso = QStringLiteral("Atenção! Esse Registro não foi feito por você ") + nomeUsuario + QStringLiteral("\rEsse Registro foi feito pelo usuário ") +
                  *nomeAutor + QStringLiteral("\r") + (alterar ? QStringLiteral("Impossivel Alterar") : QStringLiteral("Impossivel Excluir"));
    g.recusa = !eletro;
    return g;
}

// The deadline is midnight and not a span of hours: an entry written at 23:50 is closed at 00:10,
// twenty minutes later. An invalid date never expires.
bool PrazoEsgotado(const QDateTime& escrita, const QDateTime& agora, bool trava24h)
{
    return trava24h && escrita.isValid() && escrita < QDateTime(agora.date(), QTime(0, 0));
}

QString Curso::textoInicio() const { return inicio.toString(QStringLiteral("dd/MM/yy")); }

QString Curso::textoFim() const { return emUso ? QStringLiteral(" ") : fim.toString(QStringLiteral("dd/MM/yy")); }

// Expects the pairs grouped by medicine and sorted by day, as each is compared only with the last
// course. Days 1, 2, 2 and 4 of one medicine give two courses, 1 to 2 and 4 to 4, because the
// missing day 3 breaks the run.
QList<Curso> Cursos(const QList<DiaAntibiotico>& pares, const QDate& hoje)
{
    QList<Curso> cursos;
    for (const DiaAntibiotico& p : pares) {
        if (!p.dia.isValid()) continue;
        if (!cursos.isEmpty() && cursos.last().medicamento == p.medicamento && cursos.last().fim.daysTo(p.dia) == 1) {
            cursos.last().fim = p.dia;
            continue;
        }
        // The same day twice (two lines of one prescription) adds nothing.
        if (!cursos.isEmpty() && cursos.last().medicamento == p.medicamento && cursos.last().fim == p.dia) continue;
        cursos << Curso{p.medicamento, p.dia, p.dia, false};
    }
    // Done once all courses have their final end; only one that reaches today counts as in use, so
    // yesterday's last dose leaves it closed.
    for (Curso& c : cursos) c.emUso = c.fim == hoje;
    return cursos;
}

// Makes one point for each calendar day between the first and last rows, so days without readings
// keep their place on the axis. The rows must be in time order. Several readings on one day share
// a point, and the last one overwrites the earlier ones.
QList<PontoSinais> PontosSinais(const QList<LinhaSinais>& linhas)
{
    QList<PontoSinais> pontos;
    if (linhas.isEmpty()) return pontos;
    const QDate primeiro = linhas.first().quando.date();
    const QDate ultimo = linhas.last().quando.date();
    for (QDate d = primeiro; d <= ultimo; d = d.addDays(1)) pontos << PontoSinais{QLatin1Char(' ') + d.toString(QStringLiteral("dd/MM/yy"))};
    for (const LinhaSinais& l : linhas) {
        const QString rotulo = QLatin1Char(' ') + l.quando.date().toString(QStringLiteral("dd/MM/yy"));
        for (PontoSinais& p : pontos)
            if (p.rotulo == rotulo) {
                p.temperatura = l.temperatura;
                p.fc = l.fc;
                p.fr = l.fr;
                p.pas = l.pas;
                break;
            }
    }
    return pontos;
}

}  // namespace evolucaoprescricao
