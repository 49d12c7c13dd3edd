/*
 * Prepares the queries behind the inpatient lists and computes the occupation census of a day. The
 * prepara functions bind the parameters of an occupation source and hand its FROM text to
 * liPrepara, which builds one statement around it; the query is left unopened, and may be opened
 * only after a true result. Every source carries the alias OcupLeito2021, so one column list
 * serves them all. calculaCenso instead opens its own queries and aggregates their rows in memory,
 * with faixaEtaria and taxaOcupacao giving age groups and rates.
 */
#include "inpatient/RelatorioInternacao.h"
#include "inpatient/ListasInternados.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <algorithm>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Messages.h"

namespace listasint {

namespace {

QString liCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }
int liInteiro(db::Query* q, const char* nome) { return receita::campoInteiro(q, nome); }

// Two decimals with the Brazilian separators, as " #,##0.00%" prints.
QString liPorcento(double v, int casas)
{
    // The Brazilian locale groups thousands with a point and uses a decimal comma: 1234.5 with
    // casas 2 gives "1.234,50".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', casas);
}

// The columns every list reads: the occupation procedure's row completed by
// the admission itself (CX), so that the lists read alike whichever
// procedure gives the occupation.
const char* const liColunasLista =
    "SELECT OcupLeito2021.CODLEITO, OcupLeito2021.LEITO, OcupLeito2021.CODIGOCPS, OcupLeito2021.A_ALA, "
    "OcupLeito2021.CODCONVENIO, CX.PLANO AS CODPLANO, OcupLeito2021.CODMEDICO, OcupLeito2021.CODIGOPAC, "
    "OcupLeito2021.PRINCIPAL, OcupLeito2021.A_CID, OcupLeito2021.DATA, CX.A_HORA AS HORA, CX.DIARIA, "
    "OcupLeito2021.PRORROGA, OcupLeito2021.DIASSOL, CX.DIAGNOSTICO, CX.AUTORIZA, OcupLeito2021.TIPOATEND1, "
    "OcupLeito2021.MATRICULA, CX.DAYHOSPITAL AS HOSPITALDIA, OcupLeito2021.CORONAVIRUS, OcupLeito2021.GRUPOSUS, "
    "convenio.a_nome convenio, medicos.a_nome medico, Alas.A_NOME, ConvPlano.descricao, CID.DESCR, "
    "PACIENTE.A_NOME AS PACIENTE, PACIENTE.NASC, PACIENTE.SEXO, CX.REFEICAO, "
    "COALESCE(PACIENTE.APELIDO, PACIENTE.A_NOME) AS APELIDO_NOME, PACIENTE.NIPTITULAR, POSTO.DESCR AS POSTO, "
    "PACIENTE.SITUACAO, PARENTESCO.NOME AS PARENTESCO";

// Whole days since admission, counted from the current date as the lists
// always did; compared as days so that a patient admitted this morning has 0.
const char* const liPermanenciaDias =
    "( (CURRENT_DATE - CAST(OcupLeito2021.DATA AS DATE)) between :perminicio and :permfim )";

// Binds the names used by the where text of liPrepara and by liPermanenciaDias. SQL between
// includes both ends, so 0 to 0 keeps only those admitted today.
void liParametros(db::Query* q, const Filtro& f, int de, int ate)
{
    q->setParam(QStringLiteral("convenioinicio"), f.convenio1);
    q->setParam(QStringLiteral("conveniofim"), f.convenio2);
    q->setParam(QStringLiteral("perminicio"), de);
    q->setParam(QStringLiteral("permfim"), ate);
}

// The bed always comes last, so beds stay in order inside each ward, or inside each insurer of a
// ward when agrupar is set.
QString liOrdem(const Filtro& f, bool agrupar)
{
    QString s = f.porNomeAla ? QStringLiteral("ORDER BY Alas.A_NOME, ") : QStringLiteral("ORDER BY OcupLeito2021.A_ALA, ");
    if (agrupar) s += QStringLiteral("convenio.convenio, ");
    return s + QStringLiteral("OcupLeito2021.LEITO");
}

// The from text must expose the alias OcupLeito2021 with every column liColunasLista takes from
// it, and its own parameters must already be bound on q.
bool liPrepara(db::Query* q, const Filtro& f, const QString& from, bool agrupar)
{
    int de = 0, ate = 0;
    // Checked before the query is touched: with an invalid stay the previous SQL remains in q.
    if (!permanencia(f, de, ate)) return false;
    q->close();
    // The pieces are joined by position. The ward clause extends the where, and the order must
    // stay last, at index 8, because preparaNutricao replaces that entry.
    q->setSql(QStringList{
        QLatin1String(liColunasLista), from,
        QStringLiteral("INNER JOIN Alas ON (Alas.A_ALA=OcupLeito2021.A_ALA) "
                       "INNER JOIN CPS1 CX ON (CX.CODIGOCPS=OcupLeito2021.CODIGOCPS) "
                       "INNER JOIN PACIENTE ON (PACIENTE.CODIGOPAC=OcupLeito2021.CODIGOPAC) "
                       "LEFT JOIN PARENTESCO ON (PARENTESCO.CODIGO=PACIENTE.PARENTE) "
                       "LEFT JOIN POSTO ON (POSTO.COD=PACIENTE.POSTO)"),
        QStringLiteral("INNER JOIN convenio ON (convenio.convenio=OcupLeito2021.codconvenio) "
                       "LEFT JOIN CID ON (CID.CID10=OcupLeito2021.A_CID)"),
        QStringLiteral("LEFT JOIN medicos ON (medicos.a_medicos=OcupLeito2021.codmedico) "
                       "LEFT JOIN CONVPLANO ON (CONVPLANO.CODIGO=CX.PLANO)"),
        QStringLiteral("where (OcupLeito2021.codconvenio between :convenioinicio and :conveniofim) and "),
        QLatin1String(liPermanenciaDias), clausulaAlas(f.alas), liOrdem(f, agrupar)});
    liParametros(q, f, de, ate);
    return true;
}

}  // namespace

// No value means no ward filter, while an empty list gives "in( 0)", which keeps only ward 0. The
// closing 0 follows the last comma: wards 3 and 7 give "in( 3,7,0)". The statement must join the
// wards under the name Alas.
QString clausulaAlas(const std::optional<QList<int>>& alas)
{
    if (!alas) return {};
    QString s = QStringLiteral(" AND ALAS.A_ALA in( ");
    for (int a : *alas) s += QString::number(a) + QLatin1Char(',');
    return s + QStringLiteral("0) ");
}

// Both ends must be whole numbers; blank text fails the conversion and raises the warning. The
// order of the ends is not checked, so 10 to 5 passes and the between matches no row.
bool permanencia(const Filtro& f, int& de, int& ate)
{
    bool ok1 = false, ok2 = false;
    de = f.permanencia1.trimmed().toInt(&ok1);
    ate = f.permanencia2.trimmed().toInt(&ok2);
    if (ok1 && ok2) return true;
    ui::warning(QStringLiteral("Permanência inválida: informe o número de dias (De e Até)."));
    return false;
}

// Binds the parameters and returns the text that names them, so both must go to the same query.
// The alias differs from the procedure's name to fit the shared columns.
QString fromOcupacaoHora(db::Query* q, const Filtro& f)
{
    q->setParam(QStringLiteral("refdia"), f.referencia);
    q->setParam(QStringLiteral("refatual"), f.referencia == f.hoje ? QStringLiteral("S") : QStringLiteral("N"));
    q->setParam(QStringLiteral("refhora"), f.hora.toString(QStringLiteral("hh:mm:ss")));
    return QStringLiteral("FROM OcupLeito2025(:refdia, :refatual, :refhora) OcupLeito2021 ");
}

// Same contract as fromOcupacaoHora, for the procedure that takes no time of day.
QString fromOcupacaoDia(db::Query* q, const QDate& dia, const QDate& hoje)
{
    q->setParam(QStringLiteral("refdia"), dia);
    q->setParam(QStringLiteral("refatual"), dia == hoje ? QStringLiteral("S") : QStringLiteral("N"));
    return QStringLiteral("FROM OcupLeito2021(:refdia, :refatual) OcupLeito2021 ");
}

// Parameters are cleared first, since the source binds its own while the arguments of liPrepara
// are being evaluated; clearing later would lose them.
bool preparaLista(db::Query* q, const Filtro& f)
{
    q->clearParams();
    return liPrepara(q, f, fromOcupacaoHora(q, f), f.agruparConvenio);
}

// The map is never grouped by insurer, whatever the filter says. With leitoEmergencia set, a
// derived table replaces the occupation procedure.
bool preparaMapa(db::Query* q, const Filtro& f)
{
    q->clearParams();
    if (!f.leitoEmergencia) return liPrepara(q, f, fromOcupacaoHora(q, f), false);
    // OCUPLEITO4 gives the bed and the attendance only; the admission's
    // columns come from its header.
    q->setParam(QStringLiteral("refdia"), f.referencia);
    q->setParam(QStringLiteral("refatual"), f.referencia == f.hoje ? QStringLiteral("S") : QStringLiteral("N"));
    q->setParam(QStringLiteral("refhora"), f.hora.toString(QStringLiteral("hh:mm:ss")));
    // The inner select renames its columns to those the shared list expects, such as A_GRUPO to
    // A_ALA. Beds without an attendance are dropped here.
    const QString from = QStringLiteral(
        "FROM (SELECT O4.CODLEITO, L4.A_NOME AS LEITO, L4.A_GRUPO AS A_ALA, O4.CODIGOCPS, C4.CODIGOPAC, "
        "C4.CONVENIO AS CODCONVENIO, C4.A_DATAFAT AS DATA, C4.MEDRESP AS CODMEDICO, C4.PRINCIPAL, C4.A_CID, "
        "C4.PRORROGA, C4.DIASSOL, C4.MATRICULA, C4.TIPOATEND1, C4.GRUPOSUS, C4.CORONAVIRUS "
        "FROM OcupLeito4(:refdia, :refatual, :refhora) O4 INNER JOIN LEITOS L4 ON (L4.LEITO=O4.CODLEITO) "
        "INNER JOIN CPS1 C4 ON (C4.CODIGOCPS=O4.CODIGOCPS) WHERE O4.CODIGOCPS IS NOT NULL) OcupLeito2021 ");
    return liPrepara(q, f, from, false);
}

// Keeps the admissions with at least one of the six meals filled in cpsnut. FIRST 1 holds each
// subselect to a single row, and an admission without a row there yields null for all six.
bool preparaNutricao(db::Query* q, const Filtro& f)
{
    q->clearParams();
    if (!liPrepara(q, f, fromOcupacaoDia(q, f.referencia, f.hoje), false)) return false;
    QStringList& sql = q->sql();
    // Blanks the ORDER BY, because the meal condition still has to be appended to the where; a new
    // order by ward code closes the statement.
    sql[8] = QString();
    QStringList refeicoes;
    for (const char* r : {"DESJEJUM", "COLACAO", "ALMOCO", "LANCHE", "JANTAR", "CEIA"})
        refeicoes << QStringLiteral("(SELECT FIRST 1 %1 FROM cpsnut where codigocps = OcupLeito2021.CODIGOCPS) IS NOT NULL")
                         .arg(QLatin1String(r));
    sql << QStringLiteral("and") << QStringLiteral("(") << refeicoes.join(QStringLiteral(" OR ")) << QStringLiteral(")")
        << QStringLiteral("ORDER BY Alas.A_ALA, OcupLeito2021.LEITO");
    return true;
}

// True only for an admission on the reference day itself. Seconds are ignored: with hora 14:30, an
// admission at 14:30:59 is not after it, one at 14:31 is.
bool depoisDaHora(const QDateTime& admissao, const QDate& referencia, const QTime& hora)
{
    if (!admissao.isValid() || admissao.date() != referencia) return false;
    const QTime a = admissao.time();
    return a.hour() * 60 + a.minute() > hora.hour() * 60 + hora.minute();
}

// Each limit belongs to the class above it: 17 is minimal, 18 intermediate, 35 intensive. Blank or
// non-integer text gives an empty string.
QString classeFugulin(const QString& resultado)
{
    const QString r = resultado.trimmed();
    if (r.isEmpty()) return {};
    // The scale's totals have two digits: compared as numbers, so that a
    // total written "9" is not read as above "18".
    bool ok = false;
    const int v = r.toInt(&ok);
    if (!ok) return {};
    if (v < 18) return QStringLiteral("Fugulin: Cuidado mínimo");
    if (v < 23) return QStringLiteral("Fugulin: Cuidado intermediário");
    if (v < 28) return QStringLiteral("Fugulin: Cuidado alta dependência");
    if (v < 35) return QStringLiteral("Fugulin: Cuidado semi-intensivo");
    return QStringLiteral("Fugulin: Cuidado intensivo");
}

// Returns an index from 0 to 10, each limit being the last age of its group: 14 gives 0, 15 gives
// 1, 59 gives 10. A negative age, used for an unknown one, also falls in group 10.
int faixaEtaria(int idade)
{
    static const int limites[] = {14, 18, 23, 28, 33, 38, 43, 48, 53, 58};
    if (idade < 0) return 10;
    for (int i = 0; i < 10; ++i)
        if (idade <= limites[i]) return i;
    return 10;
}

// 18 of 24 beds gives " 75,00%", with the leading space. Without active beds the caller's own text
// is returned, which also avoids a division by zero.
QString taxaOcupacao(int ocupados, int ativos, const QString& semLeitos)
{
    if (ativos <= 0) return semLeitos;
    return QLatin1Char(' ') + liPorcento(ocupados * 100.0 / ativos, 2) + QLatin1Char('%');
}

namespace {

// One occupied bed of the census: its ward, insurer and occupant.
struct LiOcupante {
    int ala = 0;
    // Kept as the raw codes that calculaCenso compares: "F" for sexo, "1" for hospitalDia, "C" or
    // "S" for corona.
    QString nomeAla, convenio, sexo, hospitalDia, corona;
    int paciente = 0;
    QDate nasc;
};

// The occupation of a day read once, ordered by ward name, insurer name
// and patient: the census takes all its figures from it.
QList<LiOcupante> liOcupacao(const Filtro& f, const QDate& dia)
{
    // Neither the wards chosen nor the length of stay is applied here; only the insurer range
    // narrows the rows.
    auto q = internacao::consulta();
    q->setSql(QStringList{
        QStringLiteral("SELECT A.A_ALA, A.A_NOME, C.A_NOME AS CONVENIO, OcupLeito2021.CODIGOPAC, P.SEXO, P.NASC, "
                       "OcupLeito2021.HOSPITALDIA, OcupLeito2021.CORONAVIRUS"),
        fromOcupacaoDia(q.get(), dia, f.hoje), QStringLiteral("INNER JOIN Alas A ON (A.A_ALA=OcupLeito2021.A_ALA)"),
        QStringLiteral("INNER JOIN convenio C ON (C.convenio=OcupLeito2021.codconvenio)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=OcupLeito2021.CODIGOPAC)"),
        QStringLiteral("where (OcupLeito2021.codconvenio between :convenioinicio and :conveniofim)"),
        QStringLiteral("ORDER BY A.A_NOME, A.A_ALA, C.A_NOME, OcupLeito2021.CODIGOPAC")});
    q->setParam(QStringLiteral("convenioinicio"), f.convenio1);
    q->setParam(QStringLiteral("conveniofim"), f.convenio2);
    q->open();
    QList<LiOcupante> r;
    for (; !q->eof(); q->next()) {
        LiOcupante o;
        o.ala = liInteiro(q.get(), "A_ALA");
        o.nomeAla = liCampo(q.get(), "A_NOME");
        o.convenio = liCampo(q.get(), "CONVENIO");
        o.paciente = liInteiro(q.get(), "CODIGOPAC");
        o.sexo = liCampo(q.get(), "SEXO");
        o.nasc = internacao::dataDe(q.get(), "NASC").date();
        o.hospitalDia = liCampo(q.get(), "HOSPITALDIA");
        o.corona = liCampo(q.get(), "CORONAVIRUS");
        r << o;
    }
    return r;
}

}  // namespace

// The ward list and the occupied and active totals ignore f.alas; only the figures by patient and
// the insurer table follow it.
Censo calculaCenso(const Filtro& f, int tipoLeito)
{
    Censo c;
    const QList<LiOcupante> ocupacao = liOcupacao(f, f.referencia);
    // Per ward and insurer, every ward with inpatients of the insurers chosen.
    for (const LiOcupante& o : ocupacao) {
        // Only the last ward is compared, which works because the rows arrive sorted. The ward
        // code in that sort keeps two wards of equal name from interleaving and being opened
        // twice.
        if (c.alas.isEmpty() || c.alas.last().ala != o.ala) {
            CensoAla a;
            a.ala = o.ala;
            a.nome = o.nomeAla;
            c.alas << a;
        }
        // Taken after the append, which may move the list's elements and would invalidate an
        // earlier reference.
        CensoAla& a = c.alas.last();
        if (a.convenios.isEmpty() || a.convenios.last().first != o.convenio) a.convenios << qMakePair(o.convenio, 0);
        // Counts rows, so a patient holding two beds adds two here, unlike in the figures by
        // patient below.
        ++a.convenios.last().second;
        ++a.total;
    }

    // Bed figures of every ward in two grouped reads.
    static const char* const condicoes[] = {
        "WHERE (LEITOS.A_ATIVO='S') AND (LEITOS.CONTAR='S' )",
        "WHERE (LEITOS.A_ATIVO='S') AND (LEITOS.CONTAR='S') AND ((ALAS.TIPO IS NULL) OR ALAS.TIPO<>'S')",
        "WHERE (LEITOS.A_ATIVO='S') AND (LEITOS.CONTAR='S') AND (ALAS.TIPO='S')"};
    QHash<int, int> ativos, restricoes, reservados;
    {
        auto q = internacao::consulta();
        // A tipoLeito outside 0 to 2 takes the nearest condition: 7 reads as 2. Condition 1 tests
        // for null explicitly, since in SQL a null type compared with <> is not true and those
        // wards would drop out.
        q->setSql(QStringList{QStringLiteral("SELECT LEITOS.A_GRUPO, CAST(COUNT( LEITO ) AS INTEGER) AS LEITOSATIVOS"),
                              QStringLiteral("FROM LEITOS"), QStringLiteral("INNER JOIN ALAS ON (ALAS.A_ALA=LEITOS.A_GRUPO)"),
                              QLatin1String(condicoes[std::clamp(tipoLeito, 0, 2)]), QStringLiteral("GROUP BY LEITOS.A_GRUPO")});
        q->open();
        for (; !q->eof(); q->next()) ativos[liInteiro(q.get(), "A_GRUPO")] = liInteiro(q.get(), "LEITOSATIVOS");
        // Beds under works or deactivated (states 3 and 4), and reserved (5).
        q->close();
        // Covers every active bed, whatever CONTAR or tipoLeito say, so these figures may include
        // beds absent from ativos.
        q->setSql(QStringLiteral("SELECT A_GRUPO, CAST(SUM(IIF(ESTADO BETWEEN '3' AND '4', 1, 0)) AS INTEGER) AS RESTRICOES, "
                                 "CAST(SUM(IIF(ESTADO = '5', 1, 0)) AS INTEGER) AS RESERVADOS FROM LEITOS "
                                 "WHERE A_ATIVO = 'S' GROUP BY A_GRUPO"));
        q->open();
        for (; !q->eof(); q->next()) {
            restricoes[liInteiro(q.get(), "A_GRUPO")] = liInteiro(q.get(), "RESTRICOES");
            reservados[liInteiro(q.get(), "A_GRUPO")] = liInteiro(q.get(), "RESERVADOS");
        }
    }
    // The covid, symptomatic and children counts read who lies there now.
    const QList<LiOcupante> agora = f.referencia == f.hoje ? ocupacao : liOcupacao(f, f.hoje);
    // value gives 0 for a ward missing from a hash. Only wards occupied on the reference day are
    // visited, so the restriction, covid and symptomatic totals cover just those.
    for (CensoAla& a : c.alas) {
        a.ativos = ativos.value(a.ala);
        a.restricoes = restricoes.value(a.ala);
        a.reservados = reservados.value(a.ala);
        a.taxa = taxaOcupacao(a.total, a.ativos, QStringLiteral("0"));
        c.restricoes += a.restricoes;
        c.ocupados += a.total;
        // Starts empty for each ward: a patient with two beds in one ward counts once, but one
        // present in two wards counts in both.
        QSet<int> vistos;
        for (const LiOcupante& o : agora) {
            if (o.ala != a.ala || vistos.contains(o.paciente)) continue;
            vistos.insert(o.paciente);
            if (o.corona == QLatin1String("C")) ++a.covid;
            if (o.corona == QLatin1String("S")) ++a.sintomaticos;
            // Under 14 here, while the first group of faixaEtaria still includes 14. Without a
            // valid birth date the patient is not counted as a child.
            if (o.nasc.isValid() && core::CalculaIdadeAnos(o.nasc, f.hoje) < 14) ++a.criancas;
        }
        c.covid += a.covid;
        c.sintomaticos += a.sintomaticos;
    }

    // The house, on the wards chosen: each patient once, each bed in the
    // insurer table.
    QSet<int> pacientes;
    QHash<QString, int> porConvenio;
    for (const LiOcupante& o : ocupacao) {
        if (f.alas && !f.alas->contains(o.ala)) continue;
        // Counted before the patient check, so the insurer table adds up beds and not people.
        ++porConvenio[o.convenio];
        if (pacientes.contains(o.paciente)) continue;
        pacientes.insert(o.paciente);
        if (o.hospitalDia == QLatin1String("1")) ++c.hospitalDia;
        // Any value other than "F", an empty one included, counts as male.
        if (o.sexo == QLatin1String("F"))
            ++c.feminino;
        else
            ++c.masculino;
        // The age is taken at f.hoje even when the census is of an earlier day. The index can
        // reach 10, so faixas needs eleven places.
        ++c.faixas[faixaEtaria(o.nasc.isValid() ? core::CalculaIdadeAnos(o.nasc, f.hoje) : -1)];
    }
    // Adds the beds of every ward in this code range, including those with no inpatient, which
    // never reach c.alas.
    for (auto it = ativos.cbegin(); it != ativos.cend(); ++it)
        if (it.key() >= 1 && it.key() <= 9999) c.ativos += it.value();
    c.taxa = taxaOcupacao(c.ocupados, c.ativos, QStringLiteral("0%"));
    // The hash yields its entries in no fixed order, so the sort below is what makes the table
    // repeatable.
    for (auto it = porConvenio.cbegin(); it != porConvenio.cend(); ++it) c.convenios << qMakePair(it.key(), it.value());
    // Most patients first; equal counts by name.
    std::sort(c.convenios.begin(), c.convenios.end(), [](const auto& x, const auto& y) {
        // Names are unique here, being hash keys, so no two entries tie completely: counts of 5
        // for B, 5 for A and 9 for C come out as C, A, B.
        return x.second != y.second ? x.second > y.second : x.first < y.first;
    });
    return c;
}

}  // namespace listasint
