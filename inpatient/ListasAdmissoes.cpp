/*
 * Turns the choices of a selection form into the SQL and parameters of one of eleven admission,
 * discharge and bed movement lists. listaDe picks the list, and prepara checks the typed values
 * with laValida, which also converts them into Valores, then calls the builder of that list. The
 * builders assemble their WHERE from small helpers that return a piece of text and bind its
 * parameters on the same query. laUsa says which typed values each list reads, and has to agree
 * with what its builder uses. The query is left closed for the caller to open. The last functions
 * compute days and percentages from values already read.
 */
#include "inpatient/ListasAdmissoes.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <algorithm>

#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace listasadm {

namespace {

// Blanks around the number are accepted. An empty text, letters or a number too large for int
// return false, with valor set to 0.
bool laInteiro(const QString& texto, int& valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok);
    return ok;
}

// Text that is not a time in this form, such as "25:00", gives an invalid QTime, which laValida
// tests; nothing is reported here.
QTime laHora(const QString& texto) { return QTime::fromString(texto.trimmed(), QStringLiteral("hh:mm")); }

// Which typed values a list reads.
struct Usa {
    // The order of the members matters: laUsa fills them by position.
    bool convenio = false, permanencia = false, idade = false, hora = false, tiss = false, especialidade = false;
};

// Keeps values a list does not read from blocking it: letters left in the age fields do not matter
// while the age filter is off. A plain true marks a value the list's SQL always names, such as the
// insurer range of the guides lists, which is needed even with all insurers ticked.
Usa laUsa(const Selecao& s, Lista l)
{
    Usa u;
    switch (l) {
    case Lista::Internamentos:
        u = {!s.todosConvenios, s.permanencia, s.faixa, true, true, true};
        break;
    case Lista::LivroRegistro:
        u = {!s.todosConvenios, false, false, true, true, true};
        break;
    case Lista::AdmissaoAla:
        u = {false, false, false, true, false, false};
        break;
    case Lista::AltaAla:
        break;
    case Lista::Altas:
        u = {!s.todosConvenios, s.permanencia, s.faixa, true, true, true};
        break;
    case Lista::AltasGuias:
        u = {true, s.permanencia, s.faixa, false, false, true};
        break;
    case Lista::AltasConvenio:
    case Lista::AltasPorAla:
        u = {true, false, false, false, false, true};
        break;
    case Lista::MovDep:
        u = {!s.todosConvenios, false, false, false, false, false};
        break;
    case Lista::Parciais:
        u = {true, false, false, false, false, false};
        break;
    case Lista::MovDep1:
        u = {!s.todosConvenios, s.permanencia, s.faixa, false, false, false};
        break;
    }
    // The rows above only say that the list can filter by these two; here they stay on only if the
    // form really asks for them.
    u.tiss = u.tiss && (s.motivoTissCps || s.motivoTissTrat);
    u.especialidade = u.especialidade && !s.todasEspecialidades;
    return u;
}

// Stops at the first problem, with one warning, so on false v may be only partly filled. The
// conversions happen inside the tests, and a value the list does not read is left unconverted. A
// period of a single day passes, since only data1 after data2 is refused.
bool laValida(const Selecao& s, Lista l, Valores& v)
{
    const Usa u = laUsa(s, l);
    if (!s.data1.isValid() || !s.data2.isValid() || s.data1 > s.data2) {
        ui::warning(QStringLiteral("Período inválido: a data inicial deve ser anterior ou igual à final."));
        return false;
    }
    v.hora1 = laHora(s.hora1);
    v.hora2 = laHora(s.hora2);
    // 00:00 to 23:59 means whole days. Only other times switch laPeriodo to comparing date and
    // time, and only then must both be readable.
    v.comHora = s.hora1.trimmed() != QLatin1String("00:00") || s.hora2.trimmed() != QLatin1String("23:59");
    if (u.hora && v.comHora && (!v.hora1.isValid() || !v.hora2.isValid())) {
        ui::warning(QStringLiteral("Horário inválido: informe as horas como hh:mm."));
        return false;
    }
    if (u.convenio && (!laInteiro(s.convenio1, v.convenio1) || !laInteiro(s.convenio2, v.convenio2))) {
        ui::warning(QStringLiteral("Código de convênio inválido: informe os códigos De e Até."));
        return false;
    }
    if (u.permanencia && (!laInteiro(s.permanencia1, v.permanencia1) || !laInteiro(s.permanencia2, v.permanencia2))) {
        ui::warning(QStringLiteral("Permanência inválida: informe o número de dias (De e Até)."));
        return false;
    }
    if (u.idade && (!laInteiro(s.idade1, v.idade1) || !laInteiro(s.idade2, v.idade2))) {
        ui::warning(QStringLiteral("Faixa etária inválida: informe as idades (De e Até)."));
        return false;
    }
    if (u.tiss && s.motivoTiss.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Escolha o motivo de alta TISS."));
        return false;
    }
    if (u.especialidade && s.especialidade.trimmed().isEmpty()) {
        ui::warning(QStringLiteral("Escolha a especialidade ou marque Todas."));
        return false;
    }
    return true;
}

// " in(0,3,7) ": the ticked attendance types (codes of the TIPO table, not
// typed); the 0 keeps the list valid when none is ticked.
QString laTipos(const Selecao& s)
{
    QString t = QStringLiteral(" in(0");
    for (int c : s.tipos) t += QLatin1Char(',') + QString::number(c);
    return t + QStringLiteral(") ");
}

// Each ticked kind adds a term ending in "or", and the '0' term closes the chain, so the text is
// valid with no box ticked. With only uti and alias C1 it reads: and ( (C1.A_TIPO='3') or
// C1.A_TIPO='0'). With semTipo a second pair of brackets also lets in rows whose A_TIPO is NULL;
// without it they drop out.
QString laAcomodacao(const Selecao& s, const QString& a, bool semTipo)
{
    QString t = semTipo ? QStringLiteral(" and ((") : QStringLiteral(" and (");
    if (s.uti) t += QStringLiteral(" (%1.A_TIPO='3') or ").arg(a);
    if (s.apartamento) t += QStringLiteral(" (%1.A_TIPO='2') or ").arg(a);
    if (s.enfermaria) t += QStringLiteral(" (%1.A_TIPO='1') or ").arg(a);
    t += QStringLiteral(" %1.A_TIPO='0')").arg(a);
    if (semTipo) t += QStringLiteral(" OR (%1.A_TIPO IS NULL))").arg(a);
    return t;
}

// The period on a date column, or on its date and time when the times were changed.
QString laPeriodo(db::Query* q, const Selecao& s, const Valores& v, bool comHora, const QString& data, const QString& hora)
{
    // The range is one continuous span, not a daily window: 10 March 19:00 to 11 March 07:00 is a
    // single night. A row with a date but no time drops out here, because the sum with NULL is
    // NULL.
    if (comHora && v.comHora) {
        q->setParam(QStringLiteral("momento1"), QDateTime(s.data1, v.hora1));
        q->setParam(QStringLiteral("momento2"), QDateTime(s.data2, v.hora2));
        return QStringLiteral(" (CAST(%1 AS DATE) + CAST(%2 AS TIME) BETWEEN :momento1 AND :momento2)").arg(data, hora);
    }
    // Each branch binds just the parameters its own text names, so the returned text and the
    // parameters must not be separated.
    q->setParam(QStringLiteral("data1"), s.data1);
    q->setParam(QStringLiteral("data2"), s.data2);
    return QStringLiteral(" (CAST(%1 AS DATE) BETWEEN :data1 AND :data2)").arg(data);
}

// Binds the numbers only. The callers write the BETWEEN themselves, as the column's alias and its
// place in the statement differ.
void laConvenios(db::Query* q, const Valores& v)
{
    q->setParam(QStringLiteral("convenio1"), v.convenio1);
    q->setParam(QStringLiteral("convenio2"), v.convenio2);
}

// Counts the difference between the dates, so leaving on the day of admission is 0 and the 10th to
// the 12th is 2. An open stay has no DATASAIDA, its difference is NULL, and it drops out whenever
// this filter is on.
QString laPermanencia(db::Query* q, const Valores& v, const QString& a)
{
    q->setParam(QStringLiteral("perm1"), v.permanencia1);
    q->setParam(QStringLiteral("perm2"), v.permanencia2);
    return QStringLiteral(" and ((CAST(%1.DATASAIDA AS DATE) - CAST(%1.A_DATAFAT AS DATE)) between :perm1 and :perm2 )").arg(a);
}

// The age comes from the database's idade_p, called with the birth and admission dates, so it does
// not depend on the day the list is run. The statement must join the patient table under the alias
// given in p.
QString laIdade(db::Query* q, const Valores& v, const QString& p, const QString& a)
{
    q->setParam(QStringLiteral("idade1"), v.idade1);
    q->setParam(QStringLiteral("idade2"), v.idade2);
    return QStringLiteral(" and ((SELECT idade FROM idade_p(%1.nasc, %2.a_datafat)) between :idade1 and :idade2 )").arg(p, a);
}

// Case and blanks do not matter, so " f" works as F. Another text means both sexes and adds no
// condition.
QString laSexo(db::Query* q, const Selecao& s, const QString& p)
{
    const QString sx = s.sexo.trimmed().toUpper();
    if (sx != QLatin1String("F") && sx != QLatin1String("M")) return {};
    q->setParam(QStringLiteral("sexo"), sx);
    return QStringLiteral(" and %1.sexo = :sexo ").arg(p);
}

// Tells whether the condition will name the patient table, so that a statement can leave out the
// join otherwise. It repeats the tests of laSexo and of the age filter; a new patient filter must
// be added here too, or the statements that rely on it would name a table they do not join.
bool laFiltraPaciente(const Selecao& s)
{
    const QString sx = s.sexo.trimmed().toUpper();
    return s.faixa || sx == QLatin1String("F") || sx == QLatin1String("M");
}

// The TISS reason of the attendance or of its treatment, and the specialty,
// compared with the codes as stored; a value longer than the column finds
// nothing instead of failing.
QString laTiss(db::Query* q, const Selecao& s, const QString& a)
{
    QString t;
    // With both boxes ticked both columns must hold the reason, and one :tiss serves the two. The
    // treatment's column is written as INTER2 and not through the alias, so each statement using
    // this must join the table under that name.
    if (s.motivoTissCps) t += QStringLiteral(" and %1.TIPOALTATISS = CAST(:tiss AS VARCHAR(80)) ").arg(a);
    if (s.motivoTissTrat) t += QStringLiteral(" and INTER2.TIPOALTATISS = CAST(:tiss AS VARCHAR(80)) ");
    if (!t.isEmpty()) q->setParam(QStringLiteral("tiss"), s.motivoTiss.trimmed());
    return t;
}

QString laEspecialidade(db::Query* q, const Selecao& s, const QString& a)
{
    if (s.todasEspecialidades) return {};
    q->setParam(QStringLiteral("especialidade"), s.especialidade.trimmed());
    return QStringLiteral(" and %1.ESPECIALIDADE = CAST(:especialidade AS VARCHAR(80)) ").arg(a);
}

QString laInternacao(db::Query* q, const Selecao& s, const QString& a)
{
    if (s.tipoInternacao.isEmpty()) return {};
    q->setParam(QStringLiteral("tipoint"), s.tipoInternacao);
    return QStringLiteral(" and %1.TIPOATEND1 = :tipoint ").arg(a);
}

// Zero or less stands for no filter. The number is bound as text.
QString laMotivo(db::Query* q, const Selecao& s, const QString& a)
{
    if (s.tipoAlta <= 0) return {};
    q->setParam(QStringLiteral("motivo"), QString::number(s.tipoAlta));
    return QStringLiteral(" and (%1.MOTIVO = :motivo)").arg(a);
}

// sempre applies the range even with all wards ticked. The column is a parameter because the lists
// take the ward from the stay, from the bed period or from the bed.
QString laAlas(db::Query* q, const Selecao& s, const QString& coluna, bool sempre = false)
{
    if (s.todasAlas && !sempre) return {};
    q->setParam(QStringLiteral("ala1"), s.ala1);
    q->setParam(QStringLiteral("ala2"), s.ala2);
    return QStringLiteral(" and (%1 between :ala1 and :ala2)").arg(coluna);
}

// The admissions list's condition (also of its counts).
QString laWhereInternamentos(db::Query* q, const Selecao& s, const Valores& v)
{
    // Shared by the list and its two counts so that they select the same stays. It names CPS1
    // throughout, PACIENTE with an age or sex filter and INTER2 with the treatment's reason; each
    // statement that includes it has to supply those joins.
    QString w = QStringLiteral("WHERE (CPS1.A_SITUACAO='0') AND CPS1.CODIGOPLA") + laTipos(s);
    w += laInternacao(q, s, QStringLiteral("CPS1"));
    if (!s.todosConvenios) {
        laConvenios(q, v);
        w += QStringLiteral(" AND CPS1.CONVENIO between :convenio1 and :convenio2");
    }
    w += QStringLiteral(" AND") + laPeriodo(q, s, v, true, QStringLiteral("CPS1.A_DATAFAT"), QStringLiteral("CPS1.A_HORA"));
    if (s.origem > 0) {
        q->setParam(QStringLiteral("origem"), QString::number(s.origem));
        w += QStringLiteral(" AND CPS1.ORIGEM = :origem");
    }
    w += laAcomodacao(s, QStringLiteral("CPS1"), false);
    if (s.permanencia) w += laPermanencia(q, v, QStringLiteral("CPS1"));
    if (s.faixa) w += laIdade(q, v, QStringLiteral("PACIENTE"), QStringLiteral("CPS1"));
    w += laSexo(q, s, QStringLiteral("PACIENTE"));
    w += laTiss(q, s, QStringLiteral("CPS1"));
    // Applied on top of the ticked types, so ticking 4 or 9 has no effect: types 3 and 4 give
    // in(0,3,4), of which 4 is then removed.
    w += QStringLiteral(" AND ((CPS1.CODIGOPLA<>4) AND (CPS1.CODIGOPLA<>9)) ");
    w += laEspecialidade(q, s, QStringLiteral("CPS1"));
    w += laAlas(q, s, QStringLiteral("CPS1.A_ALA"));
    return w;
}

// The join with INTER2 repeats a stay for each of its treatments, and DISTINCT folds the copies
// together because no INTER2 column is selected. Adding one would bring the repeats back. ORDER BY
// 3 is the admission date without its time.
void laInternamentos(db::Query* q, const Selecao& s, const Valores& v)
{
    q->setSql(QStringList{
        QStringLiteral("SELECT distinct CPS1.CONVENIO, CPS1.CODIGOPLA, CAST(CPS1.A_DATAFAT AS DATE) AS A_DATAFAT, CPS1.A_HORA, "
                       "CPS1.MATRICULA, CPS1.A_TIPO, CPS1.CODIGO, CAST(CPS1.DATASAIDA AS DATE) AS DATASAIDA, CPS1.A_CID, "
                       "CPS1.CODIGOPAC, CPS1.CODIGOCPS, CPS1.MEDRESP, CPS1.TIPOATEND1, Convenio.A_NOME, "
                       "Medicos.A_NOME AS A_NOME1, Usuarios.A_NOME AS A_NOME2, Paciente.A_NOME AS A_NOME3, CPS1.A_LEITO, "
                       "CPS1.AUTORIZA, CPS1.HORASAIDA, CPS1.MOTIVO, Paciente.NASC, Paciente.A_CPF, CPS1.CORONAVIRUS"),
        QStringLiteral("FROM CPS1"),
        QStringLiteral("INNER JOIN CONVENIO Convenio ON (CPS1.CONVENIO = Convenio.CONVENIO)"),
        // An admission without a responsible professional is listed all the same.
        QStringLiteral("LEFT JOIN MEDICOS Medicos ON (CPS1.MEDRESP = Medicos.A_MEDICOS)"),
        QStringLiteral("INNER JOIN PACIENTE Paciente ON (CPS1.CODIGOPAC = Paciente.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN USUARIOS Usuarios ON (CPS1.CODIGO = Usuarios.CODIGO) "
                       "LEFT JOIN INTER2 ON (INTER2.CODIGOINT = CPS1.CODIGOCPS)"),
        laWhereInternamentos(q, s, v), QStringLiteral("ORDER BY 3, CPS1.A_HORA, CPS1.CODIGOCPS")});
}

// The counts repeat the list's condition, with the joins it names; a
// stay with several treatments counts once.
void laContagem(db::Query* q, const Selecao& s, const Valores& v, bool porAla)
{
    // Grouping differs too: wards are grouped by name alone, insurers by code and name, so two
    // insurers of the same name stay apart. The inner join with ALAS leaves a stay without a
    // matching ward out of the count by ward.
    QString joins = porAla ? QStringLiteral("INNER JOIN ALAS ON (CPS1.A_ALA=ALAS.A_ALA)")
                           : QStringLiteral("INNER JOIN CONVENIO Convenio ON (CPS1.CONVENIO=Convenio.CONVENIO)");
    // Joined only when the condition needs them, unlike in the list, which prints patient columns
    // and has both joins at all times.
    if (laFiltraPaciente(s)) joins += QStringLiteral(" INNER JOIN PACIENTE Paciente ON (PACIENTE.CODIGOPAC=CPS1.CODIGOPAC)");
    if (s.motivoTissTrat) joins += QStringLiteral(" LEFT JOIN INTER2 ON (INTER2.CODIGOINT = CPS1.CODIGOCPS)");
    const QString where = laWhereInternamentos(q, s, v);
    if (porAla)
        q->setSql(QStringList{QStringLiteral("SELECT CAST(Count(DISTINCT CPS1.CODIGOCPS) AS INTEGER) AS QUANT, ALAS.A_NOME"),
                              QStringLiteral("FROM CPS1"), joins, where, QStringLiteral("GROUP BY 2 ORDER BY 2")});
    else
        q->setSql(QStringList{
            QStringLiteral("SELECT CPS1.CONVENIO, Convenio.A_NOME, CAST(Count(DISTINCT CPS1.CODIGOCPS) AS INTEGER) AS QUANTIDADE"),
            QStringLiteral("FROM CPS1"), joins, where, QStringLiteral("GROUP BY 1, 2 ORDER BY 2")});
}

// Sex, age, length of stay, origin and ward play no part here, and laUsa accordingly does not ask
// for their values.
void laLivro(db::Query* q, const Selecao& s, const Valores& v)
{
    QString w = QStringLiteral("WHERE (C1.A_SITUACAO='0')");
    // Without a chosen type the list still wants some attendance type above '0', compared as text;
    // a NULL type fails that test as well.
    w += s.tipoInternacao.isEmpty() ? QStringLiteral(" AND C1.TIPOATEND1>'0' ") : laInternacao(q, s, QStringLiteral("C1"));
    w += QStringLiteral(" AND C1.CODIGOPLA") + laTipos(s);
    if (!s.todosConvenios) {
        laConvenios(q, v);
        w += QStringLiteral(" AND C1.CONVENIO between :convenio1 and :convenio2");
    }
    w += QStringLiteral(" AND") + laPeriodo(q, s, v, true, QStringLiteral("C1.A_DATAFAT"), QStringLiteral("C1.A_HORA"));
    w += laAcomodacao(s, QStringLiteral("C1"), false);
    w += laTiss(q, s, QStringLiteral("C1"));
    w += QStringLiteral(" AND ( C1.CODIGOPLA <> 9 )");
    w += laEspecialidade(q, s, QStringLiteral("C1"));
    q->setSql(QStringList{
        QStringLiteral("SELECT distinct C1.CODIGOCPS, C1.CODIGOPAC, C1.A_DATAFAT, C1.A_HORA, C1.MATRICULA, C1.A_TIPO, C1.DATASAIDA, "
                       "C1.HORASAIDA, C1.A_CID, C1.MEDRESP, C1.TIPOATEND1, C1.ESPECIALIDADE, P.ENDERECO, P.BAIRRO, P.CIDADE, "
                       "P.CEP, P.UF, C.A_NOME AS NOMECONVENIO, M.A_NOME AS NOMEPROFISSIONAL, P.A_NOME AS NOMEPACIENTE, "
                       "P.SEGURADO, E.NOME AS NOMEESPECIALIDADE, P.SEXO, P.NASC, P.NUMERO, P.COR, P.NACIONALIDADE, P.CIVIL, "
                       "P.TRABALHO1, P.MAE, P.PAI"),
        QStringLiteral("FROM CPS1 C1"), QStringLiteral("INNER JOIN CONVENIO C ON (C1.CONVENIO = C.CONVENIO)"),
        QStringLiteral("LEFT JOIN MEDICOS M ON (C1.MEDRESP = M.A_MEDICOS)"),
        QStringLiteral("INNER JOIN PACIENTE P ON (C1.CODIGOPAC=P.CODIGOPAC) LEFT JOIN INTER2 ON (INTER2.CODIGOINT = C1.CODIGOCPS)"),
        QStringLiteral("LEFT JOIN ESPECIALIDADE E ON (C1.ESPECIALIDADE = E.CODESP)"), w,
        QStringLiteral("Order by C1.A_DATAFAT, C1.A_HORA, C1.CODIGOCPS")});
}

// Selects bed periods, not stays, and depends on the aliases that laPorAla gives its joins.
const char* const laPrincipal =
    "SELECT Inter4.CODIGOINT, paciente.a_nome AS PACNOME, Inter4.DATA, Inter4.HORA, Inter4.A_ALA, Alas.A_NOME AS ALANOME, "
    "Leitos.A_NOME AS LEITONOME, Inter4.A_MEDICOS, Medicos.A_NOME AS NOMEMEDICO, Inter4.DATAFIM, Inter4.HORAFIM";

// Admissions and discharges by ward differ in the date tested and in the order. The rows are bed
// periods, so a stay that moved between beds in the period can appear more than once. The
// discharge reason is read from the stay and applies in both cases.
void laPorAla(db::Query* q, const Selecao& s, const Valores& v, bool altas)
{
    QString w = QStringLiteral("WHERE (CPS1.A_SITUACAO='0') AND");
    if (altas) {
        // Discharges by ward compare dates only.
        q->setParam(QStringLiteral("data1"), s.data1);
        q->setParam(QStringLiteral("data2"), s.data2);
        w += QStringLiteral(" (Inter4.DATAFIM BETWEEN :data1 AND :data2)");
    } else {
        w += laPeriodo(q, s, v, true, QStringLiteral("Inter4.DATA"), QStringLiteral("Inter4.HORA"));
    }
    w += laAlas(q, s, QStringLiteral("Inter4.A_ALA"));
    w += laMotivo(q, s, QStringLiteral("CPS1"));
    q->setSql(QStringList{
        QLatin1String(laPrincipal), QStringLiteral("FROM INTER4 Inter4"),
        QStringLiteral("INNER JOIN ALAS Alas ON (Inter4.A_ALA = Alas.A_ALA)"),
        QStringLiteral("INNER JOIN LEITOS Leitos ON (Inter4.LEITO = Leitos.LEITO)"),
        QStringLiteral("INNER JOIN CPS1 ON INTER4.CODIGOINT = CPS1.CODIGOCPS"),
        QStringLiteral("INNER JOIN PACIENTE ON CPS1.CODIGOPAC = PACIENTE.CODIGOPAC"),
        QStringLiteral("LEFT JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS = Inter4.A_MEDICOS)"), w,
        altas ? QStringLiteral("ORDER BY Inter4.A_ALA, Inter4.DATAFIM, Inter4.HORA DESC")
              : QStringLiteral("ORDER BY Inter4.A_ALA, Inter4.DATA ASC, Inter4.HORA DESC")});
}

// A stay still open has no DATASAIDA, fails the period test and is left out without a condition of
// its own.
void laAltas(db::Query* q, const Selecao& s, const Valores& v)
{
    QString w = QStringLiteral(" WHERE (CPS1.A_SITUACAO='0') AND") +
                laPeriodo(q, s, v, true, QStringLiteral("CPS1.DATASAIDA"), QStringLiteral("CPS1.HORASAIDA"));
    w += laEspecialidade(q, s, QStringLiteral("CPS1"));
    w += laInternacao(q, s, QStringLiteral("CPS1"));
    w += QStringLiteral(" AND CPS1.CODIGOPLA") + laTipos(s);
    w += laMotivo(q, s, QStringLiteral("CPS1"));
    if (!s.todosConvenios) {
        laConvenios(q, v);
        w += QStringLiteral(" AND CPS1.CONVENIO between :convenio1 and :convenio2");
    }
    if (s.permanencia) w += laPermanencia(q, v, QStringLiteral("CPS1"));
    // Here a stay without an accommodation type is kept, whichever boxes are ticked.
    w += laAcomodacao(s, QStringLiteral("CPS1"), true);
    if (s.faixa) w += laIdade(q, v, QStringLiteral("Paciente"), QStringLiteral("CPS1"));
    w += laSexo(q, s, QStringLiteral("Paciente"));
    w += laTiss(q, s, QStringLiteral("CPS1"));
    // ORDER BY 5 is the discharge date, so a column inserted before it would silently change the
    // order. A join that is not needed leaves an empty line in the statement, which SQL ignores.
    q->setSql(QStringList{
        QStringLiteral("SELECT distinct CPS1.CONVENIO, CPS1.CODIGOPLA, CAST(CPS1.A_DATAFAT AS DATE) AS A_DATAFAT, CPS1.A_HORA, "
                       "CAST(CPS1.DATASAIDA AS DATE) AS DATASAIDA, CPS1.HORASAIDA,"),
        QStringLiteral("CPS1.MATRICULA, CPS1.A_TIPO, CPS1.CODIGO, CPS1.A_CID, CPS1.CODIGOPAC, CPS1.CODIGOCPS,"),
        QStringLiteral("CPS1.TIPOATEND1, Convenio.A_NOME, CPS1.MOTIVO"), QStringLiteral("FROM CPS1"),
        QStringLiteral("INNER JOIN CONVENIO Convenio ON (CPS1.CONVENIO=Convenio.CONVENIO)"),
        laFiltraPaciente(s) ? QStringLiteral("INNER JOIN PACIENTE Paciente ON (CPS1.CODIGOPAC=Paciente.CODIGOPAC)") : QString(),
        s.motivoTissTrat ? QStringLiteral("LEFT JOIN INTER2 ON (CPS1.CODIGOCPS=INTER2.CODIGOINT)") : QString(), w,
        QStringLiteral(" ORDER BY 5, CPS1.HORASAIDA, CPS1.CODIGOCPS")});
}

// The discharged stays of the insurer range and period (the guides lists
// and the ward passed list): the range from the two code edits always.
QString laAltasJuncao(db::Query* q, const Selecao& s, const Valores& v, const QString& p)
{
    laConvenios(q, v);
    q->setParam(QStringLiteral("data1"), s.data1);
    q->setParam(QStringLiteral("data2"), s.data2);
    return QStringLiteral("INNER JOIN PACIENTE %1 ON (C1.CODIGOPAC=%1.CODIGOPAC) AND C1.CONVENIO between :convenio1 and "
                          ":convenio2 AND CAST(C1.DATASAIDA AS DATE) between :data1 and :data2 AND C1.TIPOATEND1>'0' "
                          "AND C1.DATASAIDA IS NOT NULL")
        .arg(p);
}

// One statement for two lists. By insurer, only the specialty filter is added to the shared
// conditions, and rows are sorted by insurer first so that they can be grouped; the attendance
// types, stay, age and sex of the selection apply to the other list only.
void laAltas1(db::Query* q, const Selecao& s, const Valores& v, bool porConvenio)
{
    QString w = QStringLiteral(" WHERE (C1.A_SITUACAO='0')");
    if (!porConvenio) w += QStringLiteral(" AND C1.CODIGOPLA") + laTipos(s);
    w += laEspecialidade(q, s, QStringLiteral("C1"));
    if (!porConvenio) {
        if (s.permanencia) w += laPermanencia(q, v, QStringLiteral("c1"));
        if (s.faixa) w += laIdade(q, v, QStringLiteral("P"), QStringLiteral("C1"));
        w += laSexo(q, s, QStringLiteral("P"));
    }
    q->setSql(QStringList{
        QStringLiteral("SELECT C1.CONVENIO, C1.CODIGOPLA, C1.dayhospital, C1.A_DATAFAT, C1.A_HORA, C1.DATASAIDA, C1.HORASAIDA, "
                       "C1.MATRICULA, C1.A_TIPO, C1.CODIGO, C1.A_CID, C1.CODIGOPAC, C1.CODIGOCPS, C1.TIPOATEND1, C1.PRORROGA, "
                       "C1.DIARIA, C1.DIASSOL, C.A_NOME, C1.MOTIVO, P.A_NOME AS A_NOME1"),
        QStringLiteral("FROM CPS1 C1"), QStringLiteral("INNER JOIN CONVENIO C ON (C.CONVENIO=C1.CONVENIO)"),
        laAltasJuncao(q, s, v, QStringLiteral("P")), w,
        porConvenio ? QStringLiteral("ORDER BY C1.CONVENIO, C1.DATASAIDA, C1.HORASAIDA, C1.CODIGOCPS")
                    : QStringLiteral(" ORDER BY C1.DATASAIDA, C1.HORASAIDA, C1.CODIGOCPS")});
}

// No column is aggregated, so the GROUP BY works as a DISTINCT: one row for each stay and ward. A
// patient who went through wards A, B and A again gives two rows. A column added to the SELECT
// must be added to the GROUP BY as well.
void laAltas2(db::Query* q, const Selecao& s, const Valores& v)
{
    QString w = QStringLiteral(" WHERE (C1.A_SITUACAO='0')") + laEspecialidade(q, s, QStringLiteral("C1"));
    q->setSql(QStringList{
        QStringLiteral("SELECT I4.CODIGOINT, C1.CONVENIO, C1.CODIGOPLA, C1.dayhospital, C1.A_DATAFAT, C1.A_HORA, C1.DATASAIDA, "
                       "C1.HORASAIDA, C1.MATRICULA, C1.A_TIPO, C1.CODIGO, C1.A_CID, C1.CODIGOPAC, C1.CODIGOCPS, C1.TIPOATEND1, "
                       "C1.PRORROGA, C1.DIARIA, C1.DIASSOL, C.A_NOME, C1.MOTIVO, P.A_NOME AS A_NOME1, I4.A_ALA, "
                       "A.A_NOME AS NOMEALA"),
        QStringLiteral("FROM INTER4 I4"), QStringLiteral("INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=I4.CODIGOINT)"),
        QStringLiteral("INNER JOIN CONVENIO C ON (C.CONVENIO=C1.CONVENIO)"), laAltasJuncao(q, s, v, QStringLiteral("P")),
        QStringLiteral("INNER JOIN ALAS A ON (A.A_ALA=I4.A_ALA)"), w,
        QStringLiteral("GROUP BY A.A_NOME, I4.A_ALA, I4.CODIGOINT, C1.CONVENIO, C1.CODIGOPLA, C1.dayhospital, C1.A_DATAFAT, "
                       "C1.A_HORA, C1.DATASAIDA, C1.HORASAIDA, C1.MATRICULA, C1.A_TIPO, C1.CODIGO, C1.A_CID, C1.CODIGOPAC, "
                       "C1.CODIGOCPS, C1.TIPOATEND1, C1.PRORROGA, C1.DIARIA, C1.DIASSOL, C.A_NOME, C1.MOTIVO, P.A_NOME"),
        QStringLiteral("ORDER BY A.A_NOME, C1.DATASAIDA, C1.HORASAIDA, C1.CODIGOCPS")});
}

// Lists bed periods, with selecao choosing how they are matched to the period. The ward range is
// tested on the bed's A_GRUPO, while the sorting uses the ward recorded in the bed period.
void laMovDep(db::Query* q, const Selecao& s, const Valores& v)
{
    QStringList l{QStringLiteral("SELECT Inter4.CODIGOINT, Inter4.DATA, Inter4.HORA, Inter4.DATAFIM, Inter4.HORAFIM, Inter4.A_ALA, "
                                 "CPS1.CONVENIO, CPS1.A_DATAFAT, CPS1.A_HORA, CPS1.DATASAIDA, CPS1.HORASAIDA, CPS1.CODIGOPAC, "
                                 "CPS1.A_CID, Convenio.A_NOME AS NOMECONVENIO, Leitos.A_NOME AS NOMELEITO, Leitos.A_TIPO, "
                                 "Paciente.A_NOME AS NOMEPACIENTE"),
                  QStringLiteral("FROM INTER4 Inter4"),
                  QStringLiteral("INNER JOIN CPS1 ON (CPS1.CODIGOCPS=Inter4.CODIGOINT)"),
                  QStringLiteral("INNER JOIN CONVENIO Convenio ON (Convenio.CONVENIO=CPS1.CONVENIO)"),
                  QStringLiteral("INNER JOIN LEITOS Leitos ON (Leitos.Leito=Inter4.Leito)"),
                  QStringLiteral("INNER JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC=CPS1.CODIGOPAC)")};
    // The ward range applies whether or not "Todos" is ticked.
    QString w = QStringLiteral("WHERE (CPS1.A_SITUACAO='0')") + laAlas(q, s, QStringLiteral("Leitos.A_GRUPO"), true);
    w += QStringLiteral(" AND CPS1.CODIGOPLA") + laTipos(s) + laInternacao(q, s, QStringLiteral("CPS1"));
    if (!s.todosConvenios) {
        laConvenios(q, v);
        w += QStringLiteral(" AND CPS1.CONVENIO between :convenio1 and :convenio2");
    }
    // Bound before the switch, as each of its branches names both dates.
    q->setParam(QStringLiteral("data1"), s.data1);
    q->setParam(QStringLiteral("data2"), s.data2);
    // 1 takes the bed periods begun in the period and 2 those ended in it, each sorted by the date
    // it tests; another value takes the wider condition below.
    switch (s.selecao) {
    case 1:
        w += QStringLiteral(" and (Inter4.DATA between :data1 and :data2)");
        l << w << QStringLiteral("ORDER BY Inter4.A_ALA, Inter4.DATA, Inter4.HORA, Inter4.CODIGOINT");
        break;
    case 2:
        w += QStringLiteral(" and (Inter4.DATAFIM between :data1 and :data2)");
        l << w << QStringLiteral("ORDER BY Inter4.A_ALA, Inter4.DATAFIM, Inter4.HORAFIM, Inter4.CODIGOINT");
        break;
    default:
        // Begun or ended in the period, or begun before it and still open in
        // a stay not discharged before the period.
        w += QStringLiteral(" and ((Inter4.DATA between :data1 and :data2) OR (Inter4.DATAFIM between :data1 and :data2)"
                            " OR (Inter4.DATA < :data1 AND Inter4.DATAFIM IS NULL AND (CAST(CPS1.DATASAIDA AS DATE) >= "
                            ":data1 OR CPS1.DATASAIDA IS NULL)))");
        l << w << QStringLiteral("ORDER BY Inter4.A_ALA, Inter4.DATA, Inter4.HORA, Inter4.CODIGOINT");
    }
    q->setSql(l);
}

// Uses nothing from the selection but the insurer range and the period. Types, wards, ages and the
// other filters have no effect, and open stays are left out.
void laParciais(db::Query* q, const Selecao& s, const Valores& v)
{
    laConvenios(q, v);
    q->setParam(QStringLiteral("data1"), s.data1);
    q->setParam(QStringLiteral("data2"), s.data2);
    q->setSql(QStringList{
        QStringLiteral("SELECT CPS1.CONVENIO, CPS1.CODIGOPLA, CPS1.A_DATAFAT, CPS1.A_HORA, CPS1.DATASAIDA, CPS1.HORASAIDA, "
                       "CPS1.MATRICULA, CPS1.A_TIPO, CPS1.CODIGO, CPS1.A_CID, CPS1.CODIGOPAC, CPS1.CODIGOCPS, CPS1.TIPOATEND1, "
                       "CPS1.PRORROGA, CPS1.DIARIA, CPS1.DIASSOL, Convenio.A_NOME, CPS1.MOTIVO, Paciente.A_NOME AS A_NOME1"),
        QStringLiteral("FROM CPS1"), QStringLiteral("INNER JOIN CONVENIO Convenio ON (CPS1.CONVENIO = Convenio.CONVENIO)"),
        QStringLiteral("INNER JOIN PACIENTE Paciente ON (CPS1.CODIGOPAC = Paciente.CODIGOPAC)"),
        QStringLiteral("WHERE CPS1.CONVENIO between :convenio1 and :convenio2 AND "),
        QStringLiteral("CAST(CPS1.DATASAIDA AS DATE) between :data1 and :data2 AND "),
        QStringLiteral("CPS1.TIPOATEND1 > '0' AND CPS1.DATASAIDA IS NOT NULL"),
        QStringLiteral("Order by CAST(CPS1.DATASAIDA AS DATE), CPS1.HORASAIDA, CPS1.CODIGOCPS")});
}

// Lists whole stays, without their bed periods. For 10 to 20 March, a stay from the 15th to the
// 25th enters by its admission, one from the 5th to the 15th by its discharge, one from the 5th to
// the 25th by spanning the period, and one open since the 5th by the last test.
void laMovDep1(db::Query* q, const Selecao& s, const Valores& v)
{
    q->setParam(QStringLiteral("data1"), s.data1);
    q->setParam(QStringLiteral("data2"), s.data2);
    // Admitted or discharged in the period, spanning it, or open since before it.
    QString w = QStringLiteral(
        "WHERE (C.A_SITUACAO='0') AND ((CAST(C.A_DATAFAT AS DATE) BETWEEN :data1 AND :data2) OR (CAST(C.DATASAIDA AS DATE) "
        "BETWEEN :data1 AND :data2) OR (CAST(C.DATASAIDA AS DATE) >= :data2 AND CAST(C.A_DATAFAT AS DATE) <= :data1) OR "
        "(C.DATASAIDA IS NULL AND CAST(C.A_DATAFAT AS DATE) <= :data1))");
    if (!s.todosConvenios) {
        laConvenios(q, v);
        w += QStringLiteral(" AND C.CONVENIO between :convenio1 and :convenio2");
    }
    w += laInternacao(q, s, QStringLiteral("C"));
    w += QStringLiteral(" AND C.CODIGOPLA") + laTipos(s);
    // With this filter on, the open stays admitted by the condition above drop out again, since
    // their length is NULL.
    if (s.permanencia) w += laPermanencia(q, v, QStringLiteral("c"));
    if (s.faixa) w += laIdade(q, v, QStringLiteral("paciente"), QStringLiteral("c"));
    w += laSexo(q, s, QStringLiteral("paciente"));
    w += laAcomodacao(s, QStringLiteral("C"), false);
    q->setSql(QStringList{
        QStringLiteral("SELECT C.A_DATAFAT, C.CODIGOCPS, C.A_HORA, C.GUIASOL, C.DATASAIDA, C.HORASAIDA, C.CODIGOPAC, C.MATRICULA, "
                       "C.CONVENIO, C.A_CID, Paciente.A_NOME AS NOMEPACIENTE, Convenio.A_NOME AS NOMECONVENIO"),
        QStringLiteral("FROM CPS1 C"), QStringLiteral("INNER JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC=C.CODIGOPAC)"),
        QStringLiteral("INNER JOIN CONVENIO Convenio ON (Convenio.CONVENIO=C.CONVENIO)"), w,
        QStringLiteral(" ORDER BY C.A_DATAFAT, C.CODIGOCPS")});
}

}  // namespace

// Checks the selection for the list that listaDe gives and hands back the converted values,
// without touching a query.
bool valida(const Selecao& s, Valores& v) { return laValida(s, listaDe(s), v); }

// The order of the tests sets the priority: in mode "2" porAla wins over modAltas, so with both
// set the result is AltaAla. A mode other than "2", "5", "10" and "11" is an admissions list,
// where porAla again comes before tipoRel.
Lista listaDe(const Selecao& s)
{
    if (s.modo == QLatin1String("2")) {
        if (s.porAla) return Lista::AltaAla;
        switch (s.modAltas) {
        case 1: return Lista::AltasGuias;
        case 2: return Lista::AltasConvenio;
        case 3: return Lista::AltasPorAla;
        default: return Lista::Altas;
        }
    }
    if (s.modo == QLatin1String("5")) return Lista::MovDep;
    if (s.modo == QLatin1String("10")) return Lista::Parciais;
    if (s.modo == QLatin1String("11")) return Lista::MovDep1;
    if (s.porAla) return Lista::AdmissaoAla;
    return s.tipoRel == 1 ? Lista::LivroRegistro : Lista::Internamentos;
}

// The list is given by the caller and need not be the one listaDe would choose. On false the query
// is untouched and keeps its former SQL, parameters and open state; on true it is closed and ready
// to open.
bool prepara(db::Query* q, const Selecao& s, Lista lista)
{
    Valores v;
    if (!laValida(s, lista, v)) return false;
    q->close();
    // The lists name different parameters, such as momento1 or data1 for the period, so those of
    // the previous list must go before the builder binds its own.
    q->clearParams();
    switch (lista) {
    case Lista::Internamentos: laInternamentos(q, s, v); break;
    case Lista::LivroRegistro: laLivro(q, s, v); break;
    case Lista::AdmissaoAla: laPorAla(q, s, v, false); break;
    case Lista::AltaAla: laPorAla(q, s, v, true); break;
    case Lista::Altas: laAltas(q, s, v); break;
    case Lista::AltasGuias: laAltas1(q, s, v, false); break;
    case Lista::AltasConvenio: laAltas1(q, s, v, true); break;
    case Lista::AltasPorAla: laAltas2(q, s, v); break;
    case Lista::MovDep: laMovDep(q, s, v); break;
    case Lista::Parciais: laParciais(q, s, v); break;
    case Lista::MovDep1: laMovDep1(q, s, v); break;
    }
    return true;
}

// Validates as the admissions list whatever the mode of the selection, because laContagem uses
// that list's condition.
bool preparaContaConvenio(db::Query* q, const Selecao& s)
{
    Valores v;
    if (!laValida(s, Lista::Internamentos, v)) return false;
    q->close();
    q->clearParams();
    laContagem(q, s, v, false);
    return true;
}

// Same rules as preparaContaConvenio, with the counts grouped by ward.
bool preparaContaAla(db::Query* q, const Selecao& s)
{
    Valores v;
    if (!laValida(s, Lista::Internamentos, v)) return false;
    q->close();
    q->clearParams();
    laContagem(q, s, v, true);
    return true;
}

// Counts nights, plus one for an admission after ten in the morning: from the 10th to the 12th is
// 2 when admitted at 09:30 or at exactly 10:00, and 3 when admitted at 11:00. An open stay counts
// up to hoje without that extra day, and a missing admission date gives 0.
int diasLivro(const QDate& admissao, const QTime& horaAdmissao, const QDate& saida, const QDate& hoje)
{
    if (!admissao.isValid()) return 0;
    if (!saida.isValid()) return static_cast<int>(admissao.daysTo(hoje));
    const int dias = static_cast<int>(admissao.daysTo(saida));
    // Compared as a time: "9:30" stored without its leading zero is not after 10:00.
    return horaAdmissao.isValid() && horaAdmissao > QTime(10, 0) ? dias + 1 : dias;
}

// Days of one bed period within di to df. The cases are tried in order: ended after df, ended
// inside after beginning inside, ended inside after beginning before di, then still open.
int diasMovimento(const PeriodoMov& p, const QDate& di, const QDate& df)
{
    // One day more for a bed left after noon.
    auto meioDia = [](const QTime& t) { return t.isValid() && t > QTime(12, 0) ? 1 : 0; };
    const QDate de = p.inicio >= di ? p.inicio : di;
    if (p.fim.isValid()) {
        const int c = meioDia(p.horaFim);
        // The count stops at df, yet the extra day for leaving after noon still applies: for
        // March, the 20th to 2 April gives 11, or 12 with an end time of 14:00.
        if (p.fim > df) return static_cast<int>(de.daysTo(df)) + c;
        if (p.inicio >= di) {
            // From the 10th to the 12th, leaving at 14:00 gives 3 and at 09:00 gives 2. At 08:00
            // or earlier, or with no time recorded, the line below takes a day off and gives 1;
            // its max keeps a bed taken and left on the same day at 0 instead of -1.
            if (p.horaFim.isValid() && p.horaFim > QTime(8, 0)) return static_cast<int>(p.inicio.daysTo(p.fim)) + c;
            return std::max(0, static_cast<int>(p.inicio.daysTo(p.fim)) - 1);
        }
        return static_cast<int>(di.daysTo(p.fim)) + c;
    }
    // An open bed period has no end time: nothing for the afternoon.
    if (p.saida.isValid()) return static_cast<int>(de.daysTo(p.saida >= df ? df : p.saida));
    // Still open with no discharge: begun before di, the bed was held for the whole period and
    // both ends count, 31 days for 1 to 31 March. Begun inside, it counts the days to df, 11 from
    // the 20th.
    return p.inicio >= di ? static_cast<int>(p.inicio.daysTo(df)) : static_cast<int>(di.daysTo(df)) + 1;
}

// Uses the Brazilian format whatever the system's locale: 1 of 3 gives "33,33%". A total of zero
// gives "0,00%" and avoids the division.
QString percentual(int parte, int total)
{
    const double v = total > 0 ? parte * 100.0 / total : 0.0;
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2) + QLatin1Char('%');
}

}  // namespace listasadm
