/*
 * Reads the saved results of the assessment scales for one attendance and turns them into short
 * texts. Each query gets calculated fields in the constructor, and their handlers pass the row's
 * columns to the rules in escalas and write back the class, colour, total or message. Abre reopens
 * a query for an attendance; Le does the same and then takes the text of the first and last rows.
 * Since each query sorts by date descending, those are the newest and the oldest result.
 */
#include "nursing/DadosEscalas.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <cmath>
#include <functional>
#include <optional>

#include "core/Datas.h"
#include "data/U_SGBD.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace dadosescalas {
namespace {

// A QPointer becomes null when the module is destroyed, so DadosEscalas() then returns null and
// not a dangling pointer. It does not own the module.
QPointer<TDadosEscalas> instancia;

db::Field* campo(db::Query& q, const char* nome) { return q.findField(QLatin1String(nome)); }

// A missing or null column counts as 0, so a Morse or Braden row without a result is classed as 0
// points.
int inteiro(db::Query& q, const char* nome)
{
    db::Field* f = campo(q, nome);
    return f && !f->isNull() ? f->asInteger() : 0;
}

// Keeps "not measured" apart from a measured 0, which inteiro would merge.
std::optional<int> opcional(db::Query& q, const char* nome)
{
    db::Field* f = campo(q, nome);
    return f && !f->isNull() ? std::optional<int>(f->asInteger()) : std::nullopt;
}

// Only an upper-case "S" counts as marked, with surrounding blanks ignored; null, a missing column
// or any other text is unmarked.
bool marcado(db::Query& q, const char* nome)
{
    db::Field* f = campo(q, nome);
    return f && f->asString().trimmed() == QLatin1String("S");
}

void poe(db::Query& q, const char* nome, const QVariant& v) { q.fieldByName(QLatin1String(nome))->setValue(v); }

// The age, today, of the attendance's own patient (read with the row).
int idadeLinha(db::Query& q)
{
    // NASC_PACIENTE comes from the join in sqlTev. Without a birth date the age is 0, and the
    // points are worked out with that age.
    db::Field* f = campo(q, "NASC_PACIENTE");
    if (!f || f->isNull()) return 0;
    return core::CalculaIdade(f->asDateTime().date(), QDate::currentDate());
}

// The query is made a child of `dono`, which deletes it.
db::Query* consulta(QObject* dono, const char* nome, const QStringList& sql)
{
    auto* q = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, dono);
    q->setObjectName(QLatin1String(nome));
    q->setSql(sql);
    return q;
}

// `condicao` must bring its own WHERE, because the attendance filter is appended with AND. The
// descending order is what Le relies on to find the newest row first.
QStringList sqlProtocolo(const QString& condicao)
{
    return {QStringLiteral("SELECT * FROM PROTOCOLOSMEDICOS"), condicao, QStringLiteral("AND (CODIGOCPS = :CODIGOCPS)"),
            QStringLiteral("ORDER BY DATA DESC")};
}

// The left joins keep a result whose attendance or patient row is absent, only with a null birth
// date. The table name is put into the text because a bound parameter cannot stand for one;
// callers pass fixed names.
QStringList sqlTev(const char* tabela)
{
    return {QStringLiteral("SELECT T.*, P.NASC AS NASC_PACIENTE FROM %1 T LEFT JOIN CPS1 C ON (C.CODIGOCPS = T.CODIGOCPS) "
                           "LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)")
                .arg(QLatin1String(tabela)),
            QStringLiteral("WHERE (1=1) "), QStringLiteral("AND (T.CODIGOCPS = :CODIGOCPS)"), QStringLiteral("ORDER BY T.DATAHORA DESC")};
}

// A null or missing result is handed on as an empty text, which keeps it distinct from a result of
// "0".
void risco(db::Query& q)
{
    db::Field* r = campo(q, "RESULTADO");
    poe(q, "RISCO", escalas::riscoSimNao(r && !r->isNull() ? r->asString().trimmed() : QString()));
}

// Shared by both thromboembolism queries, which differ only in the `pontos` and `classe` passed
// in. The rules ask for columns by name through marcado, so they need no knowledge of the query.
// The points are computed first because the class depends on them.
void tev(db::Query& q, const std::function<int(int, const escalas::Marcado&)>& pontos, const std::function<QString(int)>& classe)
{
    const int p = pontos(idadeLinha(q), [&q](const char* c) { return marcado(q, c); });
    poe(q, "RESULTADO", p);
    poe(q, "DESCRICAO", classe(p));
    poe(q, "MENSAGEM", escalas::temContraIndicacao([&q](const char* c) { return marcado(q, c); }) ? escalas::avisoContraIndicacao() : QString());
}

}  // namespace
}  // namespace dadosescalas

TDadosEscalas::TDadosEscalas(QObject* parent) : QObject(parent)
{
    using namespace dadosescalas;
    setObjectName(QStringLiteral("DadosEscalas"));
    Morse = consulta(this, "Morse", sqlProtocolo(QStringLiteral("WHERE (TIPO = 9) ")));
    Morse->addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 15);
    Morse->onCalcFields = [](db::Query& q) { poe(q, "DESCRICAO", escalas::classeMorse(inteiro(q, "RESULTADO"))); };
    Braden = consulta(this, "Braden", sqlProtocolo(QStringLiteral("WHERE (TIPO=8) ")));
    Braden->addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 20);
    Braden->onCalcFields = [](db::Query& q) { poe(q, "DESCRICAO", escalas::classeBraden(inteiro(q, "RESULTADO"))); };
    News = consulta(this, "News", sqlProtocolo(QStringLiteral("WHERE (TIPO=12) ")));
    News->addCalculatedField(QStringLiteral("COR"), db::FieldType::String, 8);
    News->addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Integer);
    // Measures are passed as optionals so that a missing one reaches the rules as missing. The
    // temperature goes in tenths of a degree: 36.7 becomes 367, and rounding keeps a product a
    // hair below 367 from being cut to 366. The colour is chosen from the total just computed.
    News->onCalcFields = [](db::Query& q) {
        escalas::MedidasNews m;
        m.frequenciaRespiratoria = opcional(q, "OPCAO01");
        m.saturacao = opcional(q, "OPCAO02");
        m.oxigenio = opcional(q, "OPCAO03");
        m.sistolica = opcional(q, "OPCAO05");
        m.frequenciaCardiaca = opcional(q, "OPCAO06");
        m.consciencia = opcional(q, "OPCAO07");
        if (db::Field* t = campo(q, "XOPCAO01"); t && !t->isNull()) m.temperaturaDecimos = int(std::lround(t->asFloat() * 10));
        const int total = escalas::totalNews(m);
        poe(q, "TOTAL", total);
        poe(q, "COR", escalas::corNews(total));
    };
    Bronco = consulta(this, "Bronco", sqlProtocolo(QStringLiteral("WHERE (TIPO=22) ")));
    // Only phlebitis rows: the paediatric early-warning rows once saved under
    // the same code are left out.
    Flebite = consulta(this, "Flebite", sqlProtocolo(escalas::condicaoFlebite()));
    Infeccao = consulta(this, "Infeccao", sqlProtocolo(QStringLiteral("WHERE (TIPO=21) ")));
    for (db::Query* q : {Bronco, Flebite, Infeccao}) {
        q->addCalculatedField(QStringLiteral("RISCO"), db::FieldType::String, 20);
        q->onCalcFields = [](db::Query& x) { risco(x); };
    }
    Tev1 = consulta(this, "Tev1", sqlTev("TEV_CLINICO"));
    Tev2 = consulta(this, "Tev2", sqlTev("TEV_CIRURGICO"));
    for (db::Query* q : {Tev1, Tev2}) {
        q->addCalculatedField(QStringLiteral("RESULTADO"), db::FieldType::Integer);
        q->addCalculatedField(QStringLiteral("DESCRICAO"), db::FieldType::String, 350);
        q->addCalculatedField(QStringLiteral("MENSAGEM"), db::FieldType::String, 100);
    }
    Tev1->onCalcFields = [](db::Query& q) { tev(q, escalas::pontosTevClinico, escalas::classeTevClinico); };
    Tev2->onCalcFields = [](db::Query& q) { tev(q, escalas::pontosTevCirurgico, escalas::classeTevCirurgico); };
}

TDadosEscalas::~TDadosEscalas() = default;

// The query is left open on the attendance's rows, and the caller may go on reading it.
void TDadosEscalas::Abre(db::Query* q, int codigoCps)
{
    q->close();
    q->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    q->open();
}

// `q` has to be one of this module's queries, since the text is chosen by comparing pointers and
// whatever is not recognised is read as RISCO. With a single row the newest and oldest texts are
// equal; a Morse result of 45 reads "45 - " followed by its class.
TDadosEscalas::Resultado TDadosEscalas::Le(db::Query* q, int codigoCps)
{
    Abre(q, codigoCps);
    Resultado r;
    if (q->isEmpty()) return r;
    // Reads whichever row is current, so it is called once after first() and again after last().
    const auto texto = [this, q] {
        const auto t = [q](const char* nome) {
            db::Field* f = q->findField(QLatin1String(nome));
            return f ? f->asString().trimmed() : QString();
        };
        if (q == Morse || q == Braden) return t("RESULTADO") + QStringLiteral(" - ") + t("DESCRICAO");
        if (q == News) return t("TOTAL") + QStringLiteral(" ") + t("COR");
        if (q == Tev1 || q == Tev2) return t("DESCRICAO");
        return t("RISCO");
    };
    q->first();
    r.recente = texto();
    // Taken before last() moves away, so that the message belongs to the newest row.
    if (db::Field* m = q->findField(QStringLiteral("MENSAGEM"))) r.mensagem = m->asString().trimmed();
    q->last();
    r.antigo = texto();
    // Leaves the query on the newest row for whoever reads it next.
    q->first();
    return r;
}

// Null until setDadosEscalas has been called.
TDadosEscalas* DadosEscalas() { return dadosescalas::instancia; }
void setDadosEscalas(TDadosEscalas* m) { dadosescalas::instancia = m; }
