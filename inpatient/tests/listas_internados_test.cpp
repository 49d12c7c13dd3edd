// The inpatient lists of a reference moment on a small house: two wards,
// four inpatients today and one discharged yesterday. Which admissions each
// filter selects, the census figures and the nutrition map's rows.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableWidget>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <memory>
#include <vector>

#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/FiltroInterDep.h"
#include "inpatient/ImpEtiquetaNut.h"
#include "inpatient/ListasInternados.h"
#include "inpatient/PeriodosLeito.h"
#include "inpatient/RelEtiqueS4M.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"

using tav::test::ScriptedMessages;

namespace {

// Shared house for the tests: SetUp builds wards, beds, patients, admissions and bed periods,
// filtroBase gives a filter that lets the four present inpatients through, and linhas turns a
// prepared query into a list of admission codes. A test changes one field of the filter or a few
// rows and compares the result. Insurer 10 is not inserted here; it comes, with the demo's own
// wards, from the base fixture. The expected lists and figures depend on this data, so a new bed
// or patient in SetUp shifts the census numbers too.
class ListasInternados : public AtendimentoFixture {
protected:
    // Read once when the fixture object is built, so admissions, birth dates and reference days of
    // one test are counted from the same day even if midnight passes while it runs.
    const QDate hoje = QDate::currentDate();

    void SetUp() override
    {
        // Comes first because the inserts below add to the data the base fixture prepares, and use
        // its connection.
        AtendimentoFixture::SetUp();
        // Code order and name order of the wards differ.
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (801, 'POSTO B', 'S')");
        // Code 802 sorts after 801 but APARTAMENTOS sorts before POSTO B, so a list in the wrong
        // order cannot pass by chance.
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (802, 'APARTAMENTOS', 'S')");
        // A second insurer beside 10, so that a filter by insurer and the census split have
        // something to tell apart. BRUNO is the one who gets it.
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (20, 'SUS')");
        // Ward 801: six counted beds, 815 under works, 816 reserved; ward 802: two.
        const struct {
            // The state is kept as text because the insert binds it as a string. All eight beds go
            // in with CONTAR 'S', so 815 and 816 stay in the divisor of the occupancy rate despite
            // their state.
            int leito, ala;
            const char* estado;
        } leitos[] = {{811, 801, "1"}, {812, 801, "1"}, {813, 801, "1"}, {814, 801, "1"},
                      {815, 801, "3"}, {816, 801, "5"}, {821, 802, "1"}, {822, 802, "1"}};
        for (const auto& l : leitos)
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO, CONTAR) "
                    "VALUES (:P0, :P1, :P2, 'S', 0, :P3, 'S')",
                    {l.leito, l.ala, QStringLiteral("LEITO %1").arg(l.leito), QString::fromLatin1(l.estado)});
        // ANA 10 years, BRUNO 18, CARLA 59, D'AVILA 40, EVA (discharged yesterday).
        const struct {
            // A null tipo or corona is stored as SQL NULL, which is how CARLA comes without an
            // attendance type. diasAtras also sets the length of stay the filters measure: 5 for
            // ANA, 1 for BRUNO, 0 for CARLA, 30 for D'AVILA.
            int cps, pac;
            const char* nome;
            const char* sexo;
            int idade, convenio, leito, diasAtras;
            QTime hora;
            const char* tipo;
            const char* corona;
        } internados[] = {
            {960, 9601, "ANA", "F", 10, 10, 811, 5, QTime(7, 0), "7", "C"},
            {961, 9602, "BRUNO", "M", 18, 20, 812, 1, QTime(10, 0), "8", nullptr},
            {962, 9603, "CARLA", "F", 59, 10, 821, 0, QTime(6, 0), nullptr, "S"},
            {963, 9604, "D'AVILA", "M", 40, 10, 822, 30, QTime(9, 0), "6", nullptr},
            {964, 9605, "EVA", "F", 30, 10, 813, 3, QTime(8, 0), "6", nullptr},
        };
        for (const auto& i : internados) {
            // The birthday falls one day before today, so the age is already complete on the
            // reference day: BRUNO turned 18 yesterday and counts as 18, not 17.
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (:P0, :P1, :P2, :P3)",
                    {i.pac, QString::fromLatin1(i.nome), QString::fromLatin1(i.sexo),
                     hoje.addYears(-i.idade).addDays(-1)});
            const QDateTime admissao(hoje.addDays(-i.diasAtras), i.hora);
            // The parameter :P3 is reused, so billing date, hour and admission date hold the same
            // moment. DIARIA 2 and PRORROGA 1 give the three authorised days that the overdue list
            // compares with the stay.
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, "
                    "CODIGO, A_CODIGO1, TIPOATEND1, CORONAVIRUS, DIARIA, PRORROGA) "
                    "VALUES (:P0, :P1, :P2, 3, 1, :P3, :P3, :P3, 1, 1, :P4, :P5, 2, 1)",
                    {i.cps, i.pac, i.convenio, admissao, i.tipo ? QVariant(QString::fromLatin1(i.tipo)) : QVariant(),
                     i.corona ? QVariant(QString::fromLatin1(i.corona)) : QVariant()});
            // The admission's header gets no bed here; the bed is known only through the period
            // that coloca records. Tests of the emergency-bed map rely on that and fill A_LEITO
            // themselves.
            periodos::Colocacao c;
            c.atendimento = i.cps;
            c.leito = i.leito;
            // The ward follows from the bed number by integer division: 813 / 10 is 81, so ward
            // 801, while 821 / 10 is 82, so ward 802. A bed such as 817 fits the rule too, but 831
            // would land in 802.
            c.ala = i.leito / 10 == 81 ? 801 : 802;
            c.data = admissao.date();
            c.hora = i.hora;
            c.usuario = 1;
            periodos::coloca(sgbd->TransFatura, c);
        }
        // EVA leaves only after her bed period exists, with the hour inside DATASAIDA and no
        // HORASAIDA. She is therefore absent from today's lists but still present for a reference
        // day before yesterday.
        executa("UPDATE CPS1 SET DATASAIDA = :P0 WHERE CODIGOCPS = 964", {QDateTime(hoje.addDays(-1), QTime(12, 0))});
    }

    // The widest filter of today. The hour is the last second of the day, so CARLA's 06:00
    // admission counts whatever time the tests run, and the range 0 to 999 covers insurers 10 and
    // 20. The wards are left unset, which means no ward restriction and is not the same as an
    // empty list.
    listasint::Filtro filtroBase() const
    {
        listasint::Filtro f;
        f.referencia = hoje;
        f.hoje = hoje;
        f.hora = QTime(23, 59, 59);
        f.convenio1 = 0;
        f.convenio2 = 999;
        return f;
    }

    // Runs one of the prepare functions and returns the admission codes in row order, so comparing
    // the lists checks the sorting as well as the selection. A refused filter gives the single
    // value -1, which keeps it apart from a valid query that finds nobody and gives an empty list.
    QList<int> linhas(bool (*prepara)(db::Query*, const listasint::Filtro&), const listasint::Filtro& f)
    {
        // Reads in the same transaction that the bed periods were written in, so those rows are
        // visible to the query.
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        QList<int> r;
        if (!prepara(&q, f)) return {-1};
        q.open();
        for (; !q.eof(); q.next()) r << q.fieldByName(QStringLiteral("CODIGOCPS"))->value().toInt();
        return r;
    }
};

TEST_F(ListasInternados, CadaFiltroEscolheOsInternadosCertos)
{
    // Each case starts from filtroBase and changes one thing. With permanencia2 at 10, D'AVILA's
    // 30 days fall out; with permanencia1 at 1, CARLA's 0 days do. With the reference two days
    // back, BRUNO and CARLA had not come yet and EVA had not left, and she sorts by bed 813
    // between ANA's 811 and D'AVILA's 822.
    const struct {
        const char* caso;
        std::function<void(listasint::Filtro&)> muda;
        QList<int> esperado;
    } casos[] = {
        {"todos, por código de ala", [](listasint::Filtro&) {}, {960, 961, 962, 963}},
        {"por nome de ala", [](listasint::Filtro& f) { f.porNomeAla = true; }, {962, 963, 960, 961}},
        {"um convênio", [](listasint::Filtro& f) { f.convenio1 = f.convenio2 = 20; }, {961}},
        {"permanência até 10 dias", [](listasint::Filtro& f) { f.permanencia2 = QStringLiteral("10"); }, {960, 961, 962}},
        {"internado hoje tem 0 dias", [](listasint::Filtro& f) { f.permanencia1 = QStringLiteral("1"); }, {960, 961, 963}},
        {"uma ala marcada", [](listasint::Filtro& f) { f.alas = QList<int>{802}; }, {962, 963}},
        {"nenhuma ala marcada", [](listasint::Filtro& f) { f.alas = QList<int>{}; }, {}},
        {"anteontem: a alta de ontem ainda internada", [this](listasint::Filtro& f) { f.referencia = hoje.addDays(-2); },
         {960, 964, 963}},
    };
    for (const auto& c : casos) {
        // A fresh copy per case, so that one change does not leak into the next.
        listasint::Filtro f = filtroBase();
        c.muda(f);
        EXPECT_EQ(linhas(listasint::preparaLista, f), c.esperado) << c.caso;
        // The map query is built separately from the list query but must pick the same admissions
        // in the same order.
        EXPECT_EQ(linhas(listasint::preparaMapa, f), c.esperado) << c.caso << " (mapa)";
    }
}

TEST_F(ListasInternados, MapaComLeitosDeEmergenciaLeOsMesmosInternados)
{
    listasint::Filtro f = filtroBase();
    // With this flag the map stops reading bed periods, so an admission appears only if its header
    // names a bed.
    f.leitoEmergencia = true;
    // OCUPLEITO4 reads the bed of the admission's header.
    executa("UPDATE CPS1 SET A_LEITO = 811 WHERE CODIGOCPS = 960");
    // BRUNO and D'AVILA keep a header without a bed and must be missing from the result, although
    // both have a bed period and are inpatients today.
    executa("UPDATE CPS1 SET A_LEITO = 821 WHERE CODIGOCPS = 962");
    EXPECT_EQ(linhas(listasint::preparaMapa, f), (QList<int>{960, 962}));
}

// Typed text must be checked before it reaches the SQL. For the length of stay that means a
// warning and a refused query; for the insurer code it means the selection stays as it was.
TEST_F(ListasInternados, ValorDigitadoComAspaNaoAchaNadaENaoQuebra)
{
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Permanência inválida"));
    listasint::Filtro f = filtroBase();
    // The text starts with a digit but is not a number as a whole, so reading only its leading 0
    // would let it through. The refusal shows up as the -1 of linhas.
    f.permanencia1 = QStringLiteral("0' OR '1'='1");
    EXPECT_EQ(linhas(listasint::preparaLista, f), QList<int>{-1});
    msgs.verifyDone();

    // An insurer code typed with a quote picks no insurer: the range stays.
    TFiltroInterDep janela;
    janela.w_TodosConvenios->setChecked(false);
    // setChecked does not emit clicked in Qt, so the handler is called by hand, as in the other
    // window tests.
    janela.w_TodosConveniosClick();
    // The index is remembered rather than assumed, because the combo's content comes from the
    // database and its order is not fixed here.
    const int antes = janela.w_Convenio1->currentIndex();
    janela.edConvenio1->setText(QStringLiteral("20'"));
    janela.edConvenioExit(1);
    EXPECT_EQ(janela.w_Convenio1->currentIndex(), antes);
    janela.edConvenio1->setText(QStringLiteral("20"));
    janela.edConvenioExit(1);
    // Compares the item's data, the insurer code, and not its position or text. A plain 20 must
    // find SUS and so proves that the exit handler does work when the text is good.
    EXPECT_EQ(janela.w_Convenio1->currentData().toInt(), 20);
}

TEST_F(ListasInternados, NoDiaDaAltaOPacienteContaAteAHoraEmQueSaiu)
{
    // Ten days ago only D'AVILA (963, ward 802) was in. On that day D:
    // 965 in bed 814 since D-2 07:00, discharged D at 11:00 (day and hour
    // apart, as the discharge writes them); 966 in bed 817 from D 08:00 to
    // D 12:30 (in and out the same day); 967 in bed 818 by its header only
    // (no bed period), since D-1 10:00, discharged D 09:30 written in the
    // day itself; 968 in bed 819 by its header only, from D 14:00 to D 15:00
    // (not in before the hour it came). Wards ordered by code, beds by number.
    const QDate d = hoje.addDays(-10);
    // These beds exist only for this test, all in ward 801, so together with 814 they sort before
    // D'AVILA's 822 in the expected lists.
    for (int leito : {817, 818, 819})
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO, CONTAR) VALUES (:P0, 801, :P1, 'S', 0, '1', 'S')",
                {leito, QStringLiteral("LEITO %1").arg(leito)});
    const struct {
        // periodo says whether the stay also gets a bed period; without one the list has to find
        // the bed through A_ALA and A_LEITO of the header.
        int cps, leito;
        QDateTime admissao;
        bool periodo;
    } estadas[] = {{965, 814, QDateTime(d.addDays(-2), QTime(7, 0)), true},
                   {966, 817, QDateTime(d, QTime(8, 0)), true},
                   {967, 818, QDateTime(d.addDays(-1), QTime(10, 0)), false},
                   {968, 819, QDateTime(d, QTime(14, 0)), false}};
    for (const auto& e : estadas) {
        // The admission code serves as patient code as well, which gives one distinct patient for
        // each stay.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (:P0, 'ESTADA', 'F', '1970-01-01')", {e.cps});
        // The header names the bed for all four stays, also those with a period. This lets the
        // emergency-bed map, which reads only headers, return the same stays, and the list must
        // still show 965 and 966 once each.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "A_ALA, A_LEITO) VALUES (:P0, :P0, 10, 3, 1, :P1, :P1, :P1, 1, 1, 801, :P2)",
                {e.cps, e.admissao, e.leito});
        // Stays 967 and 968 stop here and remain known by their header alone.
        if (!e.periodo) continue;
        periodos::Colocacao c;
        c.atendimento = e.cps;
        c.leito = e.leito;
        c.ala = 801;
        c.data = e.admissao.date();
        c.hora = e.admissao.time();
        c.usuario = 1;
        periodos::coloca(sgbd->TransFatura, c);
    }
    // Discharges come in two shapes. Three stays keep DATASAIDA at midnight and the hour in
    // HORASAIDA; 967 has the hour inside DATASAIDA and HORASAIDA empty. Taking the midnight as the
    // hour of leaving would drop 965 for the whole of day D.
    executa("UPDATE CPS1 SET DATASAIDA = :P0, HORASAIDA = :P1 WHERE CODIGOCPS = 965", {QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(11, 0))});
    executa("UPDATE CPS1 SET DATASAIDA = :P0, HORASAIDA = :P1 WHERE CODIGOCPS = 966", {QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(12, 30))});
    executa("UPDATE CPS1 SET DATASAIDA = :P0 WHERE CODIGOCPS = 967", {QDateTime(d, QTime(9, 30))});
    executa("UPDATE CPS1 SET DATASAIDA = :P0, HORASAIDA = :P1 WHERE CODIGOCPS = 968", {QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(15, 0))});

    // The hours sit on both sides of each limit. A patient counts from the minute of admission and
    // no longer counts at the minute of discharge: 966 is in at 08:00 and at 12:29 but out at
    // 12:30. At 09:30 only 967 leaves, and at 14:00 only 968 enters. D'AVILA stays in throughout.
    const struct {
        QTime hora;
        QList<int> esperado;
    } casos[] = {
        {QTime(7, 0), {965, 967, 963}},
        {QTime(8, 0), {965, 966, 967, 963}},
        {QTime(9, 29), {965, 966, 967, 963}},
        {QTime(9, 30), {965, 966, 963}},
        {QTime(10, 59), {965, 966, 963}},
        {QTime(11, 0), {966, 963}},
        {QTime(12, 29), {966, 963}},
        {QTime(12, 30), {963}},
        {QTime(13, 59), {963}},
        {QTime(14, 0), {968, 963}},
        {QTime(14, 59), {968, 963}},
        {QTime(15, 0), {963}},
        {QTime(23, 59, 59), {963}},
    };
    for (const auto& c : casos) {
        listasint::Filtro f = filtroBase();
        f.referencia = d;
        f.hora = c.hora;
        EXPECT_EQ(linhas(listasint::preparaLista, f), c.esperado) << c.hora.toString().toStdString();
        // The map of emergency beds reads every stay by its header's bed
        // (D'AVILA has none there): the same stays, each from its hour.
        f.leitoEmergencia = true;
        // Only 963 has to be taken out, since the four stays of this test all carry a header bed.
        // For 08:00 the list {965, 966, 967, 963} becomes {965, 966, 967}.
        QList<int> semCabecalho = c.esperado;
        semCabecalho.removeAll(963);
        EXPECT_EQ(linhas(listasint::preparaMapa, f), semCabecalho) << c.hora.toString().toStdString() << " (leitos de emergência)";
    }
    // The day after, none of the three.
    listasint::Filtro f = filtroBase();
    f.referencia = d.addDays(1);
    // Midnight is earlier than any of the discharge hours, so a check that compared the hour
    // without the day would wrongly bring the stays back.
    f.hora = QTime(0, 0);
    EXPECT_EQ(linhas(listasint::preparaLista, f), QList<int>{963});
}

// Checks the hour rule on its own, without a query: an admission is left out only when it is on
// the reference day and at a later minute.
TEST_F(ListasInternados, AdmissaoDepoisDaHoraDeReferenciaFicaFora)
{
    // A fixed day is enough, since the function receives all its dates as arguments.
    const QDate d(2026, 5, 4);
    // Seconds are dropped before comparing, so 10:30:59 is not later than 10:30, though a full
    // comparison would say so. The last case has 23:00 against 01:00, but on the previous day, and
    // must stay in.
    const struct {
        QDateTime admissao;
        QTime hora;
        bool fora;
    } casos[] = {
        {QDateTime(d, QTime(10, 30)), QTime(10, 29), true},
        {QDateTime(d, QTime(10, 30, 59)), QTime(10, 30), false},   // minutes only
        {QDateTime(d, QTime(9, 0)), QTime(10, 0), false},
        {QDateTime(d.addDays(-1), QTime(23, 0)), QTime(1, 0), false},   // another day
    };
    for (const auto& c : casos)
        EXPECT_EQ(listasint::depoisDaHora(c.admissao, d, c.hora), c.fora) << c.admissao.toString().toStdString();
}

// Follows the census from the ward figures up to the house totals, then with no bed to count.
TEST_F(ListasInternados, CensoPorAlaEDaCasa)
{
    // The wards come out by name although the filter does not ask for that order, so at(0) is ward
    // 802 and at(1) is 801.
    const listasint::Censo c = listasint::calculaCenso(filtroBase(), 1);
    ASSERT_EQ(c.alas.size(), 2);
    // By ward name: APARTAMENTOS (2 of 2 beds), POSTO B (2 of 6).
    const listasint::CensoAla& ap = c.alas.at(0);
    EXPECT_EQ(ap.nome, QStringLiteral("APARTAMENTOS"));
    EXPECT_EQ(ap.total, 2);
    EXPECT_EQ(ap.ativos, 2);
    // The rate is text with a leading blank and a decimal comma. Two occupied of two active beds
    // give 100,00.
    EXPECT_EQ(ap.taxa, QStringLiteral(" 100,00%"));
    // CARLA carries the mark S; the C of ANA goes to the covid count of the other ward, so the two
    // marks must not be added together.
    EXPECT_EQ(ap.sintomaticos, 1);
    EXPECT_EQ(ap.criancas, 0);
    const listasint::CensoAla& pb = c.alas.at(1);
    EXPECT_EQ(pb.nome, QStringLiteral("POSTO B"));
    EXPECT_EQ(pb.convenios, (QList<QPair<QString, int>>{{QStringLiteral("PLANO SAUDE"), 1}, {QStringLiteral("SUS"), 1}}));
    EXPECT_EQ(pb.ativos, 6);
    // 2 of 6 is 33,33. The bed under works and the reserved one are counted apart just below but
    // remain among the six, otherwise the rate would be 2 of 4.
    EXPECT_EQ(pb.taxa, QStringLiteral(" 33,33%"));
    EXPECT_EQ(pb.restricoes, 1);
    EXPECT_EQ(pb.reservados, 1);
    EXPECT_EQ(pb.covid, 1);
    // ANA, aged 10, is the child; BRUNO, at 18 in the same ward, is not.
    EXPECT_EQ(pb.criancas, 1);
    // The house: 4 of 8 beds; ages 10, 18, 59 and 40.
    EXPECT_EQ(c.ocupados, 4);
    EXPECT_EQ(c.ativos, 8);
    EXPECT_EQ(c.taxa, QStringLiteral(" 50,00%"));
    EXPECT_EQ(c.restricoes, 1);
    EXPECT_EQ(c.feminino, 2);
    EXPECT_EQ(c.masculino, 2);
    // Age 10 falls in band 0, 18 in band 1, 40 in band 6 and 59 in band 10, the last one. The four
    // ones add up to the four inpatients.
    const int faixas[11] = {1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(c.faixas[i], faixas[i]) << i;
    EXPECT_EQ(c.convenios, (QList<QPair<QString, int>>{{QStringLiteral("PLANO SAUDE"), 3}, {QStringLiteral("SUS"), 1}}));

    // Emergency wards only: none here, no active bed.
    const listasint::Censo e = listasint::calculaCenso(filtroBase(), 2);
    // With no active bed there is nothing to divide by, so a fixed text stands in for the rate: 0%
    // for the house and a bare 0 for the ward. The ward list still has an entry, which at(0) below
    // needs.
    EXPECT_EQ(e.ativos, 0);
    EXPECT_EQ(e.taxa, QStringLiteral("0%"));
    EXPECT_EQ(e.alas.at(0).taxa, QStringLiteral("0"));
}

TEST_F(ListasInternados, FaixasEtariasEClassesNasBordas)
{
    // The pairs 14 and 15, 18 and 19, 58 and 59 lie on the two sides of a band's limit. From 59 on
    // everything goes to band 10, so 90 does not run past the eleven counters of the census.
    const struct {
        int idade, faixa;
    } casos[] = {{0, 0}, {14, 0}, {15, 1}, {18, 1}, {19, 2}, {58, 9}, {59, 10}, {60, 10}, {90, 10}};
    for (const auto& c : casos) EXPECT_EQ(listasint::faixaEtaria(c.idade), c.faixa) << c.idade;
    EXPECT_EQ(listasint::taxaOcupacao(15, 20, QStringLiteral("0")), QStringLiteral(" 75,00%"));
    // The score arrives as text. 17 and 18, then 34 and 35, are neighbours in different classes,
    // so a limit moved by one point shows up here. An empty score gives an empty text and not the
    // lowest class.
    EXPECT_EQ(listasint::classeFugulin(QStringLiteral("17")), QStringLiteral("Fugulin: Cuidado mínimo"));
    EXPECT_EQ(listasint::classeFugulin(QStringLiteral("18")), QStringLiteral("Fugulin: Cuidado intermediário"));
    EXPECT_EQ(listasint::classeFugulin(QStringLiteral("27")), QStringLiteral("Fugulin: Cuidado alta dependência"));
    EXPECT_EQ(listasint::classeFugulin(QStringLiteral("34")), QStringLiteral("Fugulin: Cuidado semi-intensivo"));
    EXPECT_EQ(listasint::classeFugulin(QStringLiteral("35")), QStringLiteral("Fugulin: Cuidado intensivo"));
    EXPECT_EQ(listasint::classeFugulin(QString()), QString());
}

// Two separate conditions act in turn: the query keeps admissions with some meal filled in, and
// the printed map then keeps those with MAPA 'S'.
TEST_F(ListasInternados, MapaDeNutricaoSoQuemEstaMarcadoParaOMapa)
{
    executa("INSERT INTO DIETA (CODIGO, DESCRICAO) VALUES (1, 'LIVRE')");
    executa("INSERT INTO CPSNUT (CODIGOCPS, DIETA, COMPLEMENTO, LANCHE, MAPA) VALUES (960, 1, 'SEM SAL', 'PAO', 'S')");
    // BRUNO has a meal but MAPA 'N', so the query returns him and the document must not print him.
    // His meal is a word nobody else has, which makes his absence easy to test.
    executa("INSERT INTO CPSNUT (CODIGOCPS, DIETA, COMPLEMENTO, ALMOCO, MAPA) VALUES (961, 1, 'PASTOSA', 'ARROZ', 'N')");
    executa("INSERT INTO CPSNUT (CODIGOCPS, DIETA, COMPLEMENTO, MAPA) VALUES (963, 1, 'ZERO', 'S')");
    // Rows with at least one meal: 960 and 961 (963 has none).
    EXPECT_EQ(linhas(listasint::preparaNutricao, filtroBase()), (QList<int>{960, 961}));
    // A snapshot of the text before REFEICAO changes; the checks on t further down still speak of
    // this state.
    const report::TextCapture t = report::captureText(listasint::TListaPacNut::Documento(filtroBase(), QStringLiteral("Todas")));
    EXPECT_TRUE(t.contains(QStringLiteral("PAO"))) << t.toString().toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("ARROZ")));
    EXPECT_FALSE(t.toString().contains(QStringLiteral("Refeição p/ Acomp.")));
    executa("UPDATE CPS1 SET REFEICAO = 'S' WHERE CODIGOCPS = 960");
    // The document is built again because the companion's meal was set after the first capture.
    EXPECT_TRUE(report::captureText(listasint::TListaPacNut::Documento(filtroBase(), QStringLiteral("Todas")))
                    .toString()
                    .contains(QStringLiteral("Refeição p/ Acomp.")));
    // The totals count the printed patients, not the rows read: one and not two. ANA's type 7 is
    // the one counted as surgical.
    EXPECT_TRUE(t.contains(QStringLiteral(
        "Totais de Pacientes Internados: 1    Clinicos: 0    Cirurgicos: 1    Obstetricos: 0")));
    // A label is six lines: ward and bed, patient, diet with complement, meal, and two blanks that
    // fill up the height. No nickname is recorded for ANA in this test, so her name is used.
    EXPECT_EQ(listasint::etiquetasRefeicao(filtroBase(), QStringLiteral("Lanche")),
              (QStringList{QStringLiteral("POSTO B - LEITO 811"), QStringLiteral("ANA"), QStringLiteral("LIVRE SEM SAL"),
                           QStringLiteral("Lanche:PAO"), QString(), QString()}));
}

// Drives the window as a user would and checks which document each combination of options sends to
// the output.
TEST_F(ListasInternados, JanelaEscolheALista)
{
    TFiltroInterDep janela;
    std::vector<report::TextCapture> saidas;
    // Replaces the real output, so that printing ends in memory as captured text and the number of
    // documents can be counted.
    janela.saida = [&saidas](const report::Document& d, bool) { saidas.push_back(report::captureText(d)); };
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Hora de referência inválida"));
        // Neither 25 nor 70 is a valid hour or minute. The window has to warn and stop before it
        // builds a document, which the empty list confirms.
        janela.w_Hora1->setText(QStringLiteral("25:70"));
        janela.BitBtn1Click(0);
        EXPECT_TRUE(saidas.empty());
    }
    // The end of the day again, so that CARLA is among the four whatever the clock says.
    janela.w_Hora1->setText(QStringLiteral("23:59"));
    // The demo's wards and the fixture's, every one checked.
    QStringList alas;
    for (int i = 0; i < janela.clbTipo1->count(); ++i) {
        alas << janela.clbTipo1->item(i)->text();
        EXPECT_EQ(janela.clbTipo1->item(i)->checkState(), Qt::Checked);
    }
    // Only the presence of the two wards is checked, because the demo brings others whose names
    // this test does not fix.
    EXPECT_TRUE(alas.contains(QStringLiteral("POSTO B")) && alas.contains(QStringLiteral("APARTAMENTOS"))) << alas.join(',').toStdString();
    janela.BitBtn1Click(0);
    janela.Qtde->setChecked(true);
    // The option changes the next print from the full list to the summary; the handler is called
    // by hand after setChecked.
    janela.QtdeClick();
    janela.BitBtn1Click(0);
    // Stops the test if a document is missing, since the indexes below would otherwise read past
    // the end.
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("Pacientes Internados por Dependência")));
    // The classes add up to the total, 2 + 1 + 1 + 0 = 4, so CARLA, who has no attendance type,
    // still falls into one of them.
    EXPECT_TRUE(saidas[0].contains(QStringLiteral(
        "Totais de Pacientes Internados: 4    Clinicos: 2    Cirurgicos: 1    Obstetricos: 1    Pediatrico: 0")))
        << saidas[0].toString().toStdString();
    EXPECT_TRUE(saidas[1].contains(QStringLiteral("Pacientes Internados por Dependência Resumo")));
    // The nutrition mode prints the meal map whatever the options.
    janela.setWindowTitle(QStringLiteral("Mapa de Nutrição"));
    janela.FormActivate();
    // The window is never shown, so isVisible would be false for all controls. isVisibleTo asks
    // whether the control would be seen once the window is.
    EXPECT_FALSE(janela.CheckBox3->isVisibleTo(&janela));
    EXPECT_TRUE(janela.bbEtiqueta->isVisibleTo(&janela));
    janela.BitBtn1Click(0);
    ASSERT_EQ(saidas.size(), 3u);
    EXPECT_TRUE(saidas[2].contains(QStringLiteral("Mapa de Nutrição")));
}

// The same meal goes out as plain text, as a laser sheet and on the label printer. The three forms
// differ in whom they include and in how they write name and diet, so the rules of one cannot be
// assumed for another.
TEST_F(ListasInternados, EtiquetasDeRefeicaoNasTresFormas)
{
    executa("INSERT INTO DIETA (CODIGO, DESCRICAO) VALUES (1, 'LIVRE')");
    executa("INSERT INTO CPSNUT (CODIGOCPS, DIETA, COMPLEMENTO, LANCHE, MAPA, TERAPIANUTRI) "
            "VALUES (960, 1, 'SEM SAL', 'PAO', 'S', 'S')");
    // BRUNO is neither marked for the map nor in nutritional therapy. The first mark decides the
    // first two forms, the second decides the label printer.
    executa("INSERT INTO CPSNUT (CODIGOCPS, DIETA, COMPLEMENTO, LANCHE, MAPA) VALUES (961, 1, 'PASTOSA', 'SOPA', 'N')");
    TFiltroInterDep janela;
    janela.setWindowTitle(QStringLiteral("Mapa de Nutrição"));
    std::vector<report::TextCapture> saidas;
    janela.saida = [&saidas](const report::Document& d, bool) { saidas.push_back(report::captureText(d)); };
    // The handler takes the position of the meal in the list, so it is looked up by its text
    // instead of being written as a number.
    const int lanche = janela.bbEtiqueta->findText(QStringLiteral("Lanche"));

    // The map's labels give the nickname; the laser sheet the name.
    executa("UPDATE PACIENTE SET APELIDO = 'ANINHA' WHERE CODIGOPAC = 9601");
    // Plain text: only the admission marked for the map, six lines.
    QByteArray texto;
    // Plain text leaves by its own output and not through saida, which is why saidas is still
    // empty when the laser sheet is made.
    janela.saidaEtiquetas = [&texto](const QByteArray& b) { texto = b; };
    janela.bbEtiquetaClick(lanche);
    EXPECT_EQ(texto, QByteArray("POSTO B - LEITO 811\r\nANINHA\r\nLIVRE SEM SAL\r\nLanche:PAO\r\n\r\n\r\n"));

    // Laser sheet: both labels; the one not marked for the map without diet and meal.
    janela.cbEtiquetaLaser->setChecked(true);
    janela.bbEtiquetaClick(lanche);
    ASSERT_EQ(saidas.size(), 1u);
    // ANINHA does not contain ANA, so this match can only come from the full name.
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("ANA")) && saidas[0].contains(QStringLiteral("BRUNO")));
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("PAO")));
    // BRUNO's label is there to identify him, but his diet and meal stay off it because he is not
    // marked for the map.
    EXPECT_FALSE(saidas[0].contains(QStringLiteral("SOPA")));
    EXPECT_FALSE(saidas[0].contains(QStringLiteral("PASTOSA")));

    // Label printer: "only nutritional therapy" Yes labels ANA, No labels BRUNO.
    janela.cbEtiquetaLaser->setChecked(false);
    janela.cbImpZebraS4M->setChecked(true);
    QTemporaryDir dir;
    // escolha returns a reference to a function shared by all reports of this type, so the
    // previous one is kept here and put back at the end for the tests that follow.
    const auto antes = TRelEtiqueS4M::escolha();
    // Stands in for the dialog: it names a file in the temporary folder, leaves the other text as
    // it is and accepts by returning true.
    TRelEtiqueS4M::escolha() = [&dir](QWidget*, QString&, QString& arquivo) {
        arquivo = dir.filePath(QStringLiteral("etiqueta.pdf"));
        return true;
    };
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Imprimir só a Terapia Nutricional?"), ui::Answer::Yes);
    janela.bbEtiquetaClick(lanche);
    // The window owns the report as a child and keeps it between prints: the same pointer shows
    // ANA after the first click and BRUNO after the second.
    auto* s4m = janela.findChild<TRelEtiqueS4M*>();
    ASSERT_NE(s4m, nullptr);
    EXPECT_EQ(s4m->paciente, QStringLiteral("ANINHA"));
    EXPECT_EQ(s4m->leito, QStringLiteral("POSTO B - LEITO 811"));
    // This form joins diet and complement with a dash, separates the meal by a carriage return and
    // writes it without the colon of the plain text.
    EXPECT_EQ(s4m->dieta, QStringLiteral("LIVRE - SEM SAL") + QChar(13) + QStringLiteral("Lanche PAO"));
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Terapia Nutricional"), ui::Answer::No);
    janela.bbEtiquetaClick(lanche);
    // BRUNO gets a label although MAPA is 'N', since here the answer about therapy decides and not
    // the map mark.
    EXPECT_EQ(s4m->paciente, QStringLiteral("BRUNO"));
    msgs.verifyDone();
    TRelEtiqueS4M::escolha() = antes;
}

// Options that contradict each other must be cleared by the one chosen last, and the ward list
// must match what the filter receives.
TEST_F(ListasInternados, OpcoesDaJanelaSeExcluem)
{
    TFiltroInterDep janela;
    janela.FormActivate();
    EXPECT_TRUE(janela.Diagnostico->isChecked());
    EXPECT_TRUE(janela.CheckBox1->isChecked());
    janela.CheckBox6->setChecked(true);
    janela.CheckBox6Click();
    EXPECT_FALSE(janela.Diagnostico->isChecked());
    EXPECT_FALSE(janela.CheckBox1->isChecked());
    // Options are checked again first, otherwise the next handler would have nothing to clear and
    // the checks would pass without proving anything.
    janela.Diagnostico->setChecked(true);
    janela.CheckBox2->setChecked(true);
    janela.Qtde->setChecked(true);
    janela.ListagemResumidaSUS->setChecked(true);
    janela.ListagemResumidaSUSClick();
    EXPECT_FALSE(janela.Diagnostico->isChecked());
    EXPECT_FALSE(janela.CheckBox2->isChecked());
    EXPECT_FALSE(janela.Qtde->isChecked());
    EXPECT_EQ(janela.listaEscolhida(), 2);
    // "Todos" wards keeps the list closed; a double click inverts it.
    EXPECT_FALSE(janela.clbTipo1->isEnabled());
    janela.TodasAlas->setChecked(false);
    janela.TodasAlasClick();
    EXPECT_TRUE(janela.clbTipo1->isEnabled());
    janela.clbTipo1DblClick();
    // All wards start checked, so inverting them leaves none. The filter then holds an empty list,
    // which selects nobody, and not an unset one, which would select the whole house.
    EXPECT_EQ(janela.filtro().alas, QList<int>{});
    // A 0 follows the chosen codes in the clause. An unset selection gives no clause at all, so
    // the query is not restricted by ward.
    EXPECT_EQ(listasint::clausulaAlas(QList<int>{3, 5}), QStringLiteral(" AND ALAS.A_ALA in( 3,5,0) "));
    EXPECT_EQ(listasint::clausulaAlas(std::nullopt), QString());
}

TEST_F(ListasInternados, CensoImpressoSegueOsParametros)
{
    // The two switches vary while the rest of the call stays fixed, so a difference between the
    // texts comes from them alone.
    const auto censo = [this](bool reservado, bool ocultaCriancas) {
        return report::captureText(listasint::TListaPacIntQtde::Documento(filtroBase(), 1, true, reservado, ocultaCriancas))
            .toString();
    };
    const QString padrao = censo(false, false);
    EXPECT_FALSE(padrao.contains(QStringLiteral("Total de Leitos Reservados:")));
    EXPECT_TRUE(padrao.contains(QStringLiteral("Crianças Internadas: 1")));
    // The two blanks before 33,33 are the caption's own and the one the rate text begins with.
    EXPECT_TRUE(padrao.contains(QStringLiteral("Taxa de Ocup. da Ala:  33,33%")));
    EXPECT_TRUE(padrao.contains(QStringLiteral("0 - 14: 1")));
    const QString outro = censo(true, true);
    EXPECT_TRUE(outro.contains(QStringLiteral("Total de Leitos Reservados: 1")));
    EXPECT_FALSE(outro.contains(QStringLiteral("Crianças Internadas")));
}

TEST_F(ListasInternados, SomenteAsVencidasEscondeMasConta)
{
    // Authorised 2 + 1 extended = 3 days: ANA (5 days) and D'AVILA (30) are
    // overdue, but D'AVILA is a day-hospital stay.
    executa("UPDATE CPS1 SET DAYHOSPITAL = '1' WHERE CODIGOCPS = 963");
    listasint::OpcoesLista o;
    o.soVencidas = true;
    const report::TextCapture t = report::captureText(listasint::TListaPacInt::Documento(filtroBase(), o));
    EXPECT_TRUE(t.contains(QStringLiteral("ANA")));
    for (const char* nome : {"BRUNO", "CARLA", "D'AVILA"}) EXPECT_FALSE(t.contains(QString::fromLatin1(nome))) << nome;
    // Hiding a row must not change the totals: only ANA is printed, yet all four inpatients are
    // counted.
    EXPECT_TRUE(t.contains(QStringLiteral(
        "Totais de Pacientes Internados: 4    Clinicos: 2    Cirurgicos: 1    Obstetricos: 1    Pediatrico: 0")))
        << t.toString().toStdString();
    // The ward table counts each occupied bed once.
    const QString texto = t.toString();
    // The name takes a column of 60, here 12 letters and 48 blanks, followed by the figure
    // right-aligned in 10.
    EXPECT_TRUE(texto.contains(QStringLiteral("APARTAMENTOS") + QString(48, QLatin1Char(' ')) + QStringLiteral("      2,00")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total:") + QStringLiteral("      4,00")));
}

TEST_F(ListasInternados, EmpresaDoTipo4ImprimeOVinculoDoBeneficiario)
{
    executa("INSERT INTO PARENTESCO (CODIGO, NOME) VALUES (93, 'FILHO(A)')");
    // The post prints by its name in the register of posts; BRUNO's post has none there.
    executa("INSERT INTO POSTO (COD, DESCR) VALUES ('CB', 'CABO')");
    executa("UPDATE PACIENTE SET PARENTE = 93, NIPTITULAR = '12.3456.78', POSTO = 'CB', SITUACAO = 'AT' WHERE CODIGOPAC = 9601");
    // SD is not in the register of posts, so BRUNO's row has to show the caption with nothing
    // after it and not the raw code.
    executa("UPDATE PACIENTE SET POSTO = 'SD' WHERE CODIGOPAC = 9602");
    const QString linha = QStringLiteral("Parentesco: FILHO(A)    Nip Titular: 12.3456.78    Posto: CABO    Situação: AT");
    // The line needs both conditions, company type 4 and the diagnosis option. The other cases
    // drop one of them at a time.
    const struct {
        const char* tipo;
        bool diagnostico;
        bool impresso;
    } casos[] = {{"4", true, true}, {"4", false, false}, {"3", true, false}, {"1", true, false}};
    for (const auto& c : casos) {
        executa("UPDATE EMPRESAS SET TIPOEMPRESA = :P0", {QString::fromLatin1(c.tipo)});
        // The company's data set was opened earlier and holds the old row; closing and opening it
        // makes the new type visible to the document.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        listasint::OpcoesLista o;
        o.diagnostico = c.diagnostico;
        const report::TextCapture t = report::captureText(listasint::TListaPacInt::Documento(filtroBase(), o));
        EXPECT_EQ(t.toString().contains(linha), c.impresso) << c.tipo << " " << c.diagnostico << "\n" << t.toString().toStdString();
        // Only ANA's row carries the values; the others print the captions alone.
        EXPECT_EQ(t.toString().count(QStringLiteral("Nip Titular:")), c.impresso ? 4 : 0) << c.tipo;
        EXPECT_EQ(t.toString().count(QStringLiteral("Posto:     Situação:")), c.impresso ? 3 : 0) << c.tipo;
    }
}

// The form's coronavirus picture (CORONAVIRUS "C") and lungs picture ("S",
// respiratory symptoms) print as words, those of the admissions list, on
// the patient's own row: ANA is a coronavirus case, CARLA has the
// symptoms, BRUNO and D'AVILA neither.
TEST_F(ListasInternados, ListaDaAlaMarcaOsCasosDeCoronavirus)
{
    const report::TextCapture t = report::captureText(listasint::TListaPacInt::Documento(filtroBase(), listasint::OpcoesLista{}));
    const struct {
        const char* marca;
        const char* paciente;
    } casos[] = {{"COVID", "ANA"}, {"SINTOMÁTICO", "CARLA"}};
    for (const auto& c : casos) {
        // The marks carry an accented letter and need UTF-8, while the patients' names are plain
        // ASCII and read the same as Latin-1.
        const std::vector<report::CapturedItem> marcas = t.find(QString::fromUtf8(c.marca));
        // Exactly one item per mark, which also makes front() below valid.
        ASSERT_EQ(marcas.size(), 1u) << c.marca << "\n" << t.toString().toStdString();
        const report::CapturedItem* nome = t.first(QString::fromLatin1(c.paciente));
        ASSERT_TRUE(nome) << c.paciente;
        // Two lines under the name, on its page.
        EXPECT_EQ(marcas.front().page, nome->page) << c.marca;
        // The distance ties the mark to its patient: a mark printed on a neighbour's row would be
        // found by the search but fail here.
        EXPECT_NEAR(marcas.front().y - nome->y, 9, 0.5) << c.marca;
    }
    // Searching the stem SINTOM also catches any other spelling of the word, so the sum of 2 shows
    // that BRUNO and D'AVILA carry no mark.
    EXPECT_EQ(t.toString().count(QStringLiteral("COVID")) + t.toString().count(QStringLiteral("SINTOM")), 2);
}

TEST_F(ListasInternados, FolhaDeEtiquetasCincoPorLinha)
{
    // RESUMO differs from DESCRICAO so that the check below shows which one is printed: the sheet
    // uses the short texts for both diet and bed.
    executa("INSERT INTO DIETA (CODIGO, DESCRICAO, RESUMO) VALUES (1, 'LIVRE', 'LIV')");
    executa("INSERT INTO CPSNUT (CODIGOCPS, DIETA, COMPLEMENTO) VALUES (960, 1, 'SEM SAL')");
    executa("UPDATE LEITOS SET RESUMO = 'L811' WHERE LEITO = 811");
    const QList<listasint::LinhaFolha> linhas = listasint::linhasFolhaEtiquetas(filtroBase());
    ASSERT_EQ(linhas.size(), 4);   // the four beds occupied now
    EXPECT_EQ(linhas.at(0).leito, QStringLiteral("L811"));
    // The diet begins with a blank and joins short name and complement with a dash. BRUNO has no
    // nutrition row and so gets an empty text and not a lone dash.
    EXPECT_EQ(linhas.at(0).dieta, QStringLiteral(" LIV-SEM SAL"));
    EXPECT_EQ(linhas.at(0).quantidade, QStringLiteral("1"));
    EXPECT_EQ(linhas.at(1).dieta, QString());

    // Two labels of A and four of B: a row of five and a row of one; the
    // first three columns are 17 wide, the last two 18, each and three blanks.
    const auto p = [](const char* t, int w) { return QString::fromLatin1(t).leftJustified(w) + QStringLiteral("   "); };
    // Each row of labels is three lines, bed, diet and an empty one, closed by a line with a
    // single blank. The last row holds one label and ends there, without padding for the four
    // unused columns.
    const QByteArray esperado =
        "\x1b\x0f\r\n" +
        (p("Leito:A", 17) + p("Leito:A", 17) + p("Leito:B", 17) + p("Leito:B", 18) + p("Leito:B", 18)).toLatin1() + "\r\n" +
        (p("d1", 17) + p("d1", 17) + p("d2", 17) + p("d2", 18) + p("d2", 18)).toLatin1() + "\r\n" +
        (p("", 17) + p("", 17) + p("", 17) + p("", 18) + p("", 18)).toLatin1() + "\r\n" + " \r\n" +
        p("Leito:B", 17).toLatin1() + "\r\n" + p("d2", 17).toLatin1() + "\r\n" + p("", 17).toLatin1() + "\r\n" + " \r\n";
    // The empty quantity of C counts as no labels: it neither appears in the text nor makes the
    // sheet invalid, unlike a quantity that cannot be read.
    const auto texto = listasint::textoFolhaEtiquetas({{"A", "d1", "2"}, {"B", "d2", "4"}, {"C", "d3", ""}});
    ASSERT_TRUE(texto.has_value());
    EXPECT_EQ(*texto, esperado);

    // A quantity that is not a whole number prints nothing and says where.
    TImpEtiquetaNut folha;
    folha.Preenche(linhas);
    // Column 3 holds the quantity, and the number in the warning is the grid's own row index, here
    // 2.
    folha.StringGrid1->item(2, 3)->setText(QStringLiteral("1'"));
    QByteArray enviado;
    folha.saida = [&enviado](const QByteArray& b) { enviado = b; };
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Quantidade inválida na linha 2"));
    folha.PrinterClick();
    // One bad quantity stops the whole sheet, so the good rows before it are not sent either.
    EXPECT_TRUE(enviado.isEmpty());
    // Zero is a valid quantity: the sheet prints and only this row is left out.
    folha.StringGrid1->item(2, 3)->setText(QStringLiteral("0"));
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Termino de Impressão"));
    folha.PrinterClick();
    EXPECT_TRUE(enviado.startsWith("\x1b\x0f\r\nLeito:L811"));
    msgs.verifyDone();
}

// Beds are counted by occupation and people by patient, so someone in two beds raises the first
// kind of figure and not the second.
TEST_F(ListasInternados, CensoContaOPacienteDeDoisLeitosUmaVez)
{
    // ANA holds a second bed (813, SUS) through another admission.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1) "
            "VALUES (965, 9601, 20, 3, 1, :P0, :P0, :P0, 1, 1)",
            {QDateTime(hoje.addDays(-2), QTime(8, 0))});
    periodos::Colocacao c;
    c.atendimento = 965;
    // Bed 813 is free on the reference day because EVA left it yesterday.
    c.leito = 813;
    c.ala = 801;
    c.data = hoje.addDays(-2);
    c.hora = QTime(8, 0);
    c.usuario = 1;
    periodos::coloca(sgbd->TransFatura, c);
    const listasint::Censo censo = listasint::calculaCenso(filtroBase(), 1);
    ASSERT_EQ(censo.alas.size(), 2);
    const listasint::CensoAla& pb = censo.alas.at(1);
    EXPECT_EQ(pb.total, 3);   // beds
    // Insurers follow the admissions and not the person: ANA counts under PLANO SAUDE for one bed
    // and under SUS for the other.
    EXPECT_EQ(pb.convenios, (QList<QPair<QString, int>>{{QStringLiteral("PLANO SAUDE"), 1}, {QStringLiteral("SUS"), 2}}));
    // 3 of 6 beds here, and 5 of 8 for the house, which is 62,50.
    EXPECT_EQ(pb.taxa, QStringLiteral(" 50,00%"));
    EXPECT_EQ(pb.covid, 1);
    EXPECT_EQ(pb.criancas, 1);
    EXPECT_EQ(censo.ocupados, 5);
    EXPECT_EQ(censo.taxa, QStringLiteral(" 62,50%"));
    // Patients once: ANA, CARLA women; BRUNO, D'AVILA men.
    EXPECT_EQ(censo.feminino, 2);
    EXPECT_EQ(censo.masculino, 2);
    EXPECT_EQ(censo.faixas[0], 1);
    // The insurers add up to the five occupied beds, 3 + 2, while women and men above add up to
    // four patients.
    EXPECT_EQ(censo.convenios, (QList<QPair<QString, int>>{{QStringLiteral("PLANO SAUDE"), 3}, {QStringLiteral("SUS"), 2}}));
}

}  // namespace
