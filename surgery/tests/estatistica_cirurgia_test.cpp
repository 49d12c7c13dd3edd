// The surgical centre's statistics: the counts of the database procedures
// for a fixture of bookings worked out by hand, the totals, the surgery
// times (hours beyond a day kept), the suspended bookings, the headings of
// an installation without deaths, and the dialog that runs them.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/ArquivosValores.h"
#include "lookups/Consulta.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "surgery/EstatisticaCirurgia.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/tests/MarcaCirurgiaFixture.h"
#include "tests/support/Conduz.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Checks the two time helpers on their own, without a database: one formats a number of seconds,
// the other gives the seconds between two clock times.
TEST(EstatisticaTempos, HoursBeyondADayAreKept)
{
    struct Caso {
        qint64 segundos;
        const char* esperado;
    };
    // The hours must not wrap at 24 as a clock time would: 26 * 3600 + 30 * 60 is 95400 seconds
    // and has to read 26:30, not 02:30. From 100 hours on the field simply grows to three digits.
    const Caso casos[] = {{0, "00:00"}, {5400 + 1800, "02:00"}, {3600, "01:00"}, {26 * 3600 + 30 * 60, "26:30"}, {100 * 3600, "100:00"}};
    for (const Caso& c : casos) EXPECT_EQ(s(estcir::horas(c.segundos)), c.esperado) << c.segundos;
    EXPECT_EQ(estcir::duracao(QTime(8, 0), QTime(9, 30)), 5400);
    // An end earlier than its start belongs to the next day: 00:30 minus 23:30 is -82800 seconds,
    // and adding a day of 86400 gives 3600.
    EXPECT_EQ(estcir::duracao(QTime(23, 30), QTime(0, 30)), 3600) << "past midnight";
}

// Each test finds the eight bookings stored, the filter dialog set to 10/03/2031 and the report
// output diverted into saidas. It adjusts the dialog, prints through roda and compares whole rows
// read back with linha.
class EstatisticaCirurgiaTest : public MarcaCirurgiaFixture {
protected:
    void SetUp() override
    {
        MarcaCirurgiaFixture::SetUp();
        // Room 61 on 10/03/2031: two performed (90 and 30 minutes), one
        // suspended that started and never ended, one booked, one performed
        // not programmed, one cancelled; a free slot; another day.
        const char* linhas[] = {
            "98201, 9501, 'ANA CIRURGIA', '2031-03-10', '08:00', '08:00', '09:30', '8', 95003, NULL",
            "98202, 9502, 'SEM SEXO', '2031-03-10', '10:00', '10:00', '10:30', '8', 95003, NULL",
            "98203, 9504, 'CARLOS SESSENTA', '2031-03-10', '11:00', '11:00', NULL, '1', 95005, NULL",
            "98204, 9503, 'BRUNO DEZOITO', '2031-03-10', '12:00', NULL, NULL, '0', 95005, 'AGUARDA LAUDO'",
            "98205, 9505, 'DAVI DEZESSETE', '2031-03-10', '13:00', NULL, NULL, '4', 95003, NULL",
            "98206, 9501, 'ANA CIRURGIA', '2031-03-10', '14:00', NULL, NULL, '7', 95003, NULL",
            "98207, NULL, NULL, '2031-03-10', '15:00', NULL, NULL, '0', NULL, NULL",
            "98208, 9501, 'ANA CIRURGIA', '2031-03-12', '08:00', '08:00', '20:00', '8', 95003, NULL",
        };
        // Each text fills the first ten columns, NUMERO to OBSERVACAO. Professional 950, insurer
        // 950 and room 61 are the same for all eight, so grouping by professional or by insurer
        // gives one row holding everything.
        for (const char* l : linhas)
            executa(QStringLiteral("INSERT INTO MARCACIRURGIA (NUMERO, CODIGOPAC, PACIENTE, DATA, HORA, HORA1, HORA2, FEITO, CODIGOPROC, "
                                   "OBSERVACAO, A_MEDICOS, CONVENIO, SALA) VALUES (%1, 950, 950, '61')")
                        .arg(QLatin1String(l)));
        // The report ends up here as captured text. The lambda holds this, so TearDown has to
        // clear the emitter before the fixture object is destroyed.
        listcir::emissor() = [this](const report::Document& d, bool, QWidget*) { saidas.push_back(report::captureText(d)); };
        filtro = std::make_unique<TFiltroEstatCir>();
        // Both ends on the same day keep booking 98208 of 12/03 out until a test widens the
        // period.
        filtro->w_Data1->setDate(QDate(2031, 3, 10));
        filtro->w_Data2->setDate(QDate(2031, 3, 10));
    }
    void TearDown() override
    {
        filtro.reset();
        listcir::emissor() = nullptr;
        // The test on deaths writes 1 and 2 to this key. Putting 0 back keeps its headings out of
        // tests that expect the usual ones.
        if (Arquivos::IniConfig) Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("cirurgiasemobito"), QStringLiteral("0"));
        MarcaCirurgiaFixture::TearDown();
    }
    // The window title chooses the grouping, so one dialog serves all four statistics and only the
    // title changes between runs. The result refers to the last element of saidas: stop using it
    // before the next call, because that call's push_back may move the elements.
    const report::TextCapture& roda(const char* titulo)
    {
        filtro->setWindowTitle(QString::fromUtf8(titulo));
        QTest::mouseClick(filtro->BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(saidas.empty());
        return saidas.back();
    }
    // The texts of the line that starts with `primeiro`, left to right.
    QStringList linha(const report::TextCapture& c, const QString& primeiro)
    {
        const report::CapturedItem* a = c.first(primeiro);
        // A label that was not printed gives this marker, so the comparison fails with a readable
        // text instead of following a null pointer.
        if (!a) return {QStringLiteral("<sem linha>")};
        std::vector<report::CapturedItem> l;
        // Cells count as one line when they share the page and their heights differ by less than
        // 0.5. Without the page test, a row at the same height on another page would be mixed in.
        for (const auto& i : c.items)
            if (i.page == a->page && std::abs(i.y - a->y) < 0.5) l.push_back(i);
        std::sort(l.begin(), l.end(), [](const auto& x, const auto& y) { return x.x < y.x; });
        QStringList t;
        for (const auto& i : l) t << i.text;
        return t;
    }
    std::unique_ptr<TFiltroEstatCir> filtro;
    // One capture per printed report, in printing order; roda adds to it and does not clear it.
    std::vector<report::TextCapture> saidas;
};

TEST_F(EstatisticaCirurgiaTest, PerProfessionalCountsTotalsTimesAndTheSuspended)
{
    const report::TextCapture& c = roda("Estatistica de Marcação Cirurgica-Profissional");
    // Marcadas = programmed only (1 booked + 2 performed + 1 suspended); the
    // not-programmed performed one; the cancelled and the free slot nowhere.
    EXPECT_EQ(s(linha(c, QStringLiteral("DR. CIRURGIAO - SALA CIRURGICA 1")).join('|')), "DR. CIRURGIAO - SALA CIRURGICA 1|4|1|2|1|0|0|1|0|0")
        << s(c.toString());
    // With a single professional in the period, the totals row has to repeat that professional's
    // row exactly.
    EXPECT_EQ(s(linha(c, QStringLiteral("Total")).join('|')), "Total|4|1|2|1|0|0|1|0|0");
    // Three are the two programmed surgeries of status 8 plus the not-programmed one of status 4.
    EXPECT_EQ(s(linha(c, QStringLiteral("Total de Cirurgias Realizadas")).join('|')), "Total de Cirurgias Realizadas|3");
    // 90 and 30 minutes: two hours, one on average; the suspended one without an end adds no time.
    EXPECT_EQ(s(linha(c, QStringLiteral("Tempo Total de Utilização")).join('|')), "Tempo Total de Utilização|02:00");
    // The divisor is the number of surgeries with both times, not the three performed: 7200 / 2
    // seconds gives 01:00, while 7200 / 3 would give 00:40.
    EXPECT_EQ(s(linha(c, QStringLiteral("Tempo Médio da Realiz. ")).join('|')), "Tempo Médio da Realiz. |01:00");
    EXPECT_TRUE(c.contains(QStringLiteral("Marcações Suspensas")));
    // The name is padded to 30 characters, here 13 letters and 17 spaces, and two more spaces
    // precede the professional. A change of column width in the report has to be repeated here.
    const QString suspensa = QStringLiteral("10/03/31  ") + QStringLiteral("BRUNO DEZOITO").leftJustified(30) + QStringLiteral("  DR. CIRURGIAO");
    EXPECT_TRUE(c.texts().filter(suspensa).size() == 1) << s(c.texts().join('\n'));
    EXPECT_TRUE(c.contains(QStringLiteral("AGUARDA LAUDO")));
    EXPECT_TRUE(c.contains(QStringLiteral("Todos os Convênios")));
    EXPECT_TRUE(c.contains(QStringLiteral("s/ Clas.")));
    EXPECT_FALSE(c.contains(QStringLiteral("Agendado")));
}

TEST_F(EstatisticaCirurgiaTest, TheOtherThreeGroupsAndALongPeriod)
{
    EXPECT_EQ(s(linha(roda("Estatistica de Marcação Cirurgica-Convênio"), QStringLiteral("CONVENIO CIRURGICO")).join('|')),
              "CONVENIO CIRURGICO|4|1|2|1|0|0|1|0|0");
    EXPECT_EQ(s(linha(roda("Estatistica de Marcação Cirurgica-Especialidade"), QStringLiteral("CIRURGIA GERAL")).join('|')),
              "CIRURGIA GERAL|4|1|2|1|0|0|1|0|0");
    const report::TextCapture& p = roda("Estatistica de Marcação Cirurgica-Procedimento");
    // Procedure 95003 has the two performed bookings and the not-programmed one; its cancelled
    // booking 98206 is left out. Procedure 95005 has the suspended and the booked one, so the two
    // rows add up to the totals above.
    EXPECT_EQ(s(linha(p, QStringLiteral("HERNIORRAFIA")).join('|')), "HERNIORRAFIA|2|0|2|0|0|0|1|0|0");
    EXPECT_EQ(s(linha(p, QStringLiteral("COLECISTECTOMIA")).join('|')), "COLECISTECTOMIA|2|1|0|1|0|0|0|0|0");
    // Three days: 2 hours and 12 hours; a total beyond a day keeps its hours.
    executa("UPDATE MARCACIRURGIA SET HORA1 = '00:00', HORA2 = '23:50' WHERE NUMERO = 98203");
    filtro->w_Data2->setDate(QDate(2031, 3, 12));
    const report::TextCapture& t = roda("Estatistica de Marcação Cirurgica-Profissional");
    // 98201 and 98202 give 2:00, 98208 gives 12:00 and 98203, which now has an end, gives 23:50:
    // together 37:50. A suspended booking therefore adds its time once both times are stored.
    EXPECT_EQ(s(linha(t, QStringLiteral("Tempo Total de Utilização")).join('|')), "Tempo Total de Utilização|37:50");
    // 37:50 is 2270 minutes; divided by four surgeries that is 567.5, and the half minute is cut
    // off, not rounded up.
    EXPECT_EQ(s(linha(t, QStringLiteral("Tempo Médio da Realiz. ")).join('|')), "Tempo Médio da Realiz. |09:27");
}

TEST_F(EstatisticaCirurgiaTest, WithoutDeathsTheHeadingsReadAgendadoAndReagen)
{
    ASSERT_TRUE(Arquivos::IniConfig);
    // The dialog already exists at this point, so the key has to take effect when the report is
    // printed, not when the dialog is built.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("cirurgiasemobito"), QStringLiteral("1"));
    const report::TextCapture& c = roda("Estatistica de Marcação Cirurgica-Convênio");
    EXPECT_EQ(c.find(QStringLiteral("Agendado")).size(), 2u);
    EXPECT_EQ(c.find(QStringLiteral("Reagen")).size(), 2u);
    EXPECT_FALSE(c.contains(QStringLiteral("Obito")));
    // Only the value 1 changes the headings: with 2 they read Obito again, so a test for "not
    // zero" would be wrong.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("cirurgiasemobito"), QStringLiteral("2"));
    const report::TextCapture& d = roda("Estatistica de Marcação Cirurgica-Convênio");
    EXPECT_EQ(d.find(QStringLiteral("Obito")).size(), 2u);
}

TEST_F(EstatisticaCirurgiaTest, ANarrowedProfessionalRangeIsNamedAndAnEmptyPeriodPrintsZeros)
{
    filtro->w_TodosMedicos->setChecked(false);
    filtro->edMedico1->setText(QStringLiteral("950"));
    filtro->edMedico2->setText(QStringLiteral("950"));
    // Ticking the box again does not discard the codes typed before: the expected heading still
    // names the range 950 to 950.
    filtro->w_TodosMedicos->setChecked(true);
    const report::TextCapture& c = roda("Estatistica de Marcação Cirurgica-Convênio");
    EXPECT_TRUE(c.contains(QStringLiteral("de 950-DR. CIRURGIAO até 950-DR. CIRURGIAO"))) << s(c.toString());
    filtro->w_Data1->setDate(QDate(2031, 4, 1));
    filtro->w_Data2->setDate(QDate(2031, 4, 1));
    const report::TextCapture& v = roda("Estatistica de Marcação Cirurgica-Convênio");
    EXPECT_EQ(s(linha(v, QStringLiteral("Total de Cirurgias Realizadas")).join('|')), "Total de Cirurgias Realizadas|0");
    // No surgery has times in this period, so the average has no divisor and must come out as
    // 00:00.
    EXPECT_EQ(s(linha(v, QStringLiteral("Tempo Médio da Realiz. ")).join('|')), "Tempo Médio da Realiz. |00:00");
    EXPECT_FALSE(v.contains(QStringLiteral("Marcações Suspensas")));
}

// F1 in an insurer edit opens the general lookup's insurers, in a
// professional edit its professionals; the choice goes into the edit, its
// list follows, and the report names the narrowed ranges. A cancelled
// lookup changes nothing.
TEST_F(EstatisticaCirurgiaTest, F1InTheCodeEditsPicksInsurerAndProfessionalFromTheGeneralLookup)
{
    TConsulta consulta;
    setConsulta(&consulta);
    ASSERT_TRUE(tav::test::mostraAtiva(filtro.get()));
    // "Todos" unticked by a click on its box.
    for (QCheckBox* todos : {filtro->w_TodosConvenios, filtro->w_TodosMedicos})
        QTest::mouseClick(todos, Qt::LeftButton, {}, QPoint(6, todos->height() / 2));
    ASSERT_TRUE(filtro->edConvenio1->isEnabled());
    struct Caso {
        QLineEdit* edit;
        QComboBox* lista;
        const char* coluna;
        int codigo;
    } casos[] = {{filtro->edConvenio1, filtro->w_Convenio1, "CONVENIO", 950}, {filtro->edMedico2, filtro->w_Medico2, "A_MEDICOS", 950}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        // The lookup of the previous round took the activation, and the keys below need the dialog
        // to be the active window again.
        ASSERT_TRUE(tav::test::mostraAtiva(filtro.get()));
        bool visto = false;
        // The handler has to be in place before F1, because the modal lookup holds up the test
        // until it closes. visto then proves that the lookup really opened.
        tav::test::quandoModal<TConsulta>(visto, [&c](TConsulta* g) {
            EXPECT_TRUE(g->Query1->locate(QLatin1String(c.coluna), {c.codigo}));
            QTest::mouseClick(g->BitBtn1, Qt::LeftButton);
        });
        tav::test::clica(c.edit);
        tav::test::tecla(Qt::Key_F1);
        EXPECT_TRUE(visto);
        EXPECT_EQ(s(c.edit->text()), std::to_string(c.codigo));
        EXPECT_EQ(c.lista->currentData().toInt(), c.codigo);
    }
    ASSERT_TRUE(tav::test::mostraAtiva(filtro.get()));
    bool visto = false;
    tav::test::quandoModal<TConsulta>(visto, [](TConsulta* g) { g->reject(); });
    tav::test::clica(filtro->edConvenio2);
    tav::test::tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    // The test never filled this edit, so 950 is the value it held before the lookup was
    // cancelled.
    EXPECT_EQ(s(filtro->edConvenio2->text()), "950");
    // consulta is a local object, so the registered pointer must be withdrawn before it goes out
    // of scope.
    setConsulta(nullptr);

    const report::TextCapture& c = roda("Estatistica de Marcação Cirurgica-Profissional");
    EXPECT_TRUE(c.contains(QStringLiteral("de 950-CONVENIO CIRURGICO até 950-CONVENIO CIRURGICO"))) << s(c.toString());
    EXPECT_TRUE(c.contains(QStringLiteral("de 950-DR. CIRURGIAO até 950-DR. CIRURGIAO")));
    // All bookings belong to 950, so narrowing both ranges to that code leaves the counts as they
    // were.
    EXPECT_EQ(s(linha(c, QStringLiteral("Total")).join('|')), "Total|4|1|2|1|0|0|1|0|0");
}

}  // namespace
