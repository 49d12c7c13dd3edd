// The printed surgery lists and maps, read from their text capture: the
// room and date groups, the accommodation and surgery-type words, the
// current bed, the reserved bed, the status squares and the short map; and
// the agenda frame's three "Imprimir" buttons driving them.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtGui/QColor>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTimeEdit>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lookups/Consulta.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "scheduling/AgendaCirurgica.h"
#include "surgery/FiltroMarcacaoCir.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/tests/MarcaCirurgiaFixture.h"
#include "tests/support/Conduz.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// The text printed right of `rotulo` on its line (the nearest item to its right).
QString aoLado(const report::TextCapture& c, const QString& rotulo, int ocorrencia = 0)
{
    const std::vector<report::CapturedItem> achados = c.find(rotulo);
    if (static_cast<int>(achados.size()) <= ocorrencia) return QStringLiteral("<sem rótulo>");
    const report::CapturedItem& r = achados[ocorrencia];
    // The value's box starts where the label's ends, or a millimetre or two on.
    for (const report::CapturedItem& i : c.items)
        if (i.page == r.page && std::abs(i.y - r.y) < 0.6 && i.x >= r.x + r.width - 0.1 && i.x <= r.x + r.width + 2.5) return i.text;
    return QString();
}

// The status squares of a map, in printing order: their fill colours.
std::vector<QColor> quadrados(const report::Document& doc)
{
    std::vector<QColor> cores;
    for (const report::Page& p : doc.pages)
        for (const report::Element& e : p.elements)
            if (e.kind == report::ElementKind::Shape && e.shape == report::ShapeType::Rectangle && std::abs(e.rect.width() - 3.5) < 0.01)
                cores.push_back(e.background);
    return cores;
}

class ListasCirurgiaTest : public MarcaCirurgiaFixture {
protected:
    void SetUp() override
    {
        MarcaCirurgiaFixture::SetUp();
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (971, 'ALA CIRURGICA', 'S')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (972, 971, 'LEITO 7', 'S', 0, '1')");
        // Room 1 on two days, room 2 on the first; statuses 0, 8, 1; types 1, 3, 2.
        marca(97001, 9501, "2031-03-10", "08:00", "61", "0", "2", "1", 95003);
        marca(97002, 9502, "2031-03-11", "09:00", "61", "8", "1", "3", 95005);
        marca(97003, 9504, "2031-03-10", "10:00", "62", "1", "7", "2", 0);
        executa("UPDATE MARCACIRURGIA SET A_ALA = 971, A_LEITO = 972, RESERVASANGUE = 'S' WHERE NUMERO = 97001");
        // Ana has a bed (ward and bed of INTER4); Sem Sexo is an inpatient with no bed history yet.
        // (The bed is looked up as of now: its history lies in the past.)
        inpatient(9701, 9501, "2025-03-09");
        executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (9701, 9701, '2025-03-09', '08:00', 972, 971)");
        inpatient(9702, 9502, "2025-03-09");
    }

    void marca(int numero, int pac, const char* dia, const char* hora, const char* sala, const char* feito, const char* acom,
               const char* tipoCir, int proc)
    {
        executa(QStringLiteral("INSERT INTO MARCACIRURGIA (NUMERO, PACIENTE, CODIGOPAC, DATA, HORA, A_MEDICOS, CONVENIO, SALA, FEITO, "
                               "TIPOACOM, TIPOCIRURGIA, CODIGOPROC, TELEFONE, CADASTRADOEM) "
                               "SELECT :P0, A_NOME, CODIGOPAC, :P1, :P2, 950, 950, :P3, :P4, :P5, :P6, :P7, '71999990000', '2031-02-01' "
                               "FROM PACIENTE WHERE CODIGOPAC = :P8"),
                {numero, QDate::fromString(QString::fromLatin1(dia), Qt::ISODate), QTime::fromString(QString::fromLatin1(hora), QStringLiteral("hh:mm")),
                 QString::fromLatin1(sala), QString::fromLatin1(feito),
                 QString::fromLatin1(acom), QString::fromLatin1(tipoCir), proc ? QVariant(proc) : QVariant(), pac});
    }

    void inpatient(int cps, int pac, const char* dia)
    {
        const QDate d = QDate::fromString(QString::fromLatin1(dia), Qt::ISODate);
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA, TIPOATEND1, PRINCIPAL, VALORTOTAL) "
                "VALUES (:P0, :P1, 950, 3, 950, :P2, :P3, 1, 1, 0, 1, '1', '31300030', 1)",
                {cps, pac, d, d});
    }

    template <class F>
    void periodo(F& f)
    {
        f.TodasCirurgias->setSqlLine(f.TodasCirurgias->sql().indexOf(listcir::filtroPeriodo()), listcir::filtroPeriodo());
        f.TodasCirurgias->setParam(QStringLiteral("data1"), QDate(2031, 3, 1));
        f.TodasCirurgias->setParam(QStringLiteral("data2"), QDate(2031, 3, 31));
        f.TodasCirurgias->setParam(QStringLiteral("MEDICO1"), 1);
        f.TodasCirurgias->setParam(QStringLiteral("MEDICO2"), 9999);
    }
};

TEST_F(ListasCirurgiaTest, PortraitListGroupsOneRoomOnTwoDaysUnderOneRoomHeader)
{
    TListaCirurgiaSalas f;
    periodo(f);
    f.w_DataInicial = QStringLiteral("01/03/2031");
    const report::TextCapture c = report::captureText(f.Documento());
    // Room 1 (two days) then room 2: two room headers, three date headers.
    EXPECT_EQ(c.find(QStringLiteral("Sala :")).size(), 2u) << s(c.toString());
    EXPECT_EQ(c.find(QStringLiteral("Data :")).size(), 3u);
    EXPECT_EQ(aoLado(c, QStringLiteral("Sala :"), 0), QStringLiteral("SALA CIRURGICA 1"));
    EXPECT_EQ(aoLado(c, QStringLiteral("Data :"), 0), QStringLiteral("10/03/2031"));
    EXPECT_EQ(aoLado(c, QStringLiteral("Data :"), 1), QStringLiteral("11/03/2031"));
    EXPECT_EQ(aoLado(c, QStringLiteral("Sala :"), 1), QStringLiteral("SALA CIRURGICA 2"));
    EXPECT_TRUE(c.contains(QStringLiteral("Status da Marcação:")));
    EXPECT_TRUE(c.contains(QStringLiteral("ListaCirurgiaSalas")));
    // Ana's inpatient attendance began before the surgery: the portrait list looks from the day on.
    EXPECT_EQ(aoLado(c, QStringLiteral("Ord")), QStringLiteral("CPS"));
    EXPECT_FALSE(c.contains(QStringLiteral("9701")));
    // The queries are closed after the print.
    EXPECT_FALSE(f.TodasCirurgias->active());
}

TEST_F(ListasCirurgiaTest, LandscapeListWordsAndCurrentBed)
{
    TListaCirurgiaSalasPaisagem f;
    periodo(f);
    f.W_TIPOS = QStringLiteral("Todas as Cirurgias");
    const report::TextCapture c = report::captureText(f.Documento());
    // Order: room 1 on the 10th (Ana), room 1 on the 11th (Sem Sexo), room 2 (Carlos).
    struct Caso {
        const char* rotulo;
        int linha;
        const char* esperado;
    };
    const Caso casos[] = {
        {"Leito :", 0, "Apartamento"},   {"Leito :", 1, "Enfermaria"},     {"Leito :", 2, ""},
        {"Leito Atual:", 0, "ALA CIRURGICA, LEITO 7"},
        // An inpatient without a bed history: empty, never the bed of the booking before.
        {"Leito Atual:", 1, ""},
        // No open inpatient attendance: still in the emergency.
        {"Leito Atual:", 2, "Emergência"},
        {"Proced. 1 :", 0, "31300030"},  {"Proced. 1 :", 1, "31300050"},   {"Proced. 1 :", 2, ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(aoLado(c, QString::fromUtf8(k.rotulo), k.linha), QString::fromUtf8(k.esperado)) << k.rotulo << " " << k.linha;
    // Surgery type under "Acomodação": 1, then neither 1 nor 2 after it, then 2.
    EXPECT_EQ(c.find(QStringLiteral("Centro Cirúrgio")).size(), 1u);
    EXPECT_EQ(c.find(QStringLiteral("Sem Definição")).size(), 1u);
    EXPECT_EQ(c.find(QStringLiteral("Ambulatório")).size(), 1u);
    EXPECT_EQ(c.find(QStringLiteral("X")).size(), 1u) << "one blood reservation";
    EXPECT_TRUE(c.contains(QStringLiteral("Todas as Cirurgias")));
    EXPECT_FALSE(c.contains(QStringLiteral("Reserva:")));
}

TEST_F(ListasCirurgiaTest, LandscapeListWithPersonalReservationPrintsTheReservedBed)
{
    parametro(QStringLiteral("LISTACIRURGSALAPERS"), QStringLiteral("S"));
    TListaCirurgiaSalasPaisagem f;
    periodo(f);
    const report::TextCapture c = report::captureText(f.Documento());
    EXPECT_EQ(aoLado(c, QStringLiteral("Reserva:"), 0), QStringLiteral("LEITO 7"));
    EXPECT_FALSE(c.contains(QStringLiteral("Leito :")));
    EXPECT_FALSE(c.contains(QStringLiteral("Centro Cirúrgio"))) << "the type label is hidden";
}

TEST_F(ListasCirurgiaTest, MapByProfessionalAccommodationSquaresAndShortForm)
{
    TRelMarcacaoCir f;
    f.Query1->setSqlLine(6, QStringLiteral("WHERE MarcaCirurgia.A_Medicos = :MEDICO"));
    f.Query1->setParam(QStringLiteral("MEDICO"), 950);
    report::Document doc = f.Documento();
    report::TextCapture c = report::captureText(doc);
    EXPECT_TRUE(c.contains(QStringLiteral("Apto"))) << s(c.toString());
    EXPECT_FALSE(c.contains(QStringLiteral("Apartamento")));
    EXPECT_EQ(c.find(QStringLiteral("DR. CIRURGIAO")).size(), 1u);
    EXPECT_TRUE(c.contains(QStringLiteral("CIRURGIA GERAL")));
    // Ordered by room, date and time within the professional.
    ASSERT_TRUE(c.contains(QStringLiteral("CARLOS SESSENTA")));
    EXPECT_LT(c.first(QStringLiteral("ANA CIRURGIA"))->y, c.first(QStringLiteral("SEM SEXO"))->y);
    EXPECT_LT(c.first(QStringLiteral("SEM SEXO"))->y, c.first(QStringLiteral("CARLOS SESSENTA"))->y);
    EXPECT_TRUE(c.contains(QStringLiteral("Sangue:")));
    EXPECT_FALSE(c.contains(QStringLiteral("UTI:")));
    // Status 0 red, 8 white, 1 white (room 1 on the 10th and 11th, then room 2).
    const std::vector<QColor> cores = quadrados(doc);
    ASSERT_EQ(cores.size(), 3u);
    EXPECT_EQ(cores[0], QColor(Qt::red));
    EXPECT_EQ(cores[1], QColor(Qt::white));
    EXPECT_EQ(cores[2], QColor(Qt::white));
    EXPECT_TRUE(c.contains(QStringLiteral("Telefone")));
    EXPECT_TRUE(c.contains(QStringLiteral("(71) 99999-0000")));

    parametro(QStringLiteral("MapaCirurgicoSimplificado"), QStringLiteral("S"));
    f.Query1->setParam(QStringLiteral("MEDICO"), 950);
    c = report::captureText(f.Documento());
    EXPECT_FALSE(c.contains(QStringLiteral("Telefone")));
    EXPECT_FALSE(c.contains(QStringLiteral("Cod. Pac.")));
    EXPECT_FALSE(c.contains(QStringLiteral("71999990000")));
    EXPECT_FALSE(c.contains(QStringLiteral("9501")));
    EXPECT_TRUE(c.contains(QStringLiteral("ANA CIRURGIA")));
}

TEST_F(ListasCirurgiaTest, MapByProcedureGroupsAndSquares)
{
    TRelMarcacaoCir2 f;
    f.Query1->setSqlLine(5, QStringLiteral("WHERE MarcaCirurgia.A_Medicos = :MEDICO"));
    f.Query1->setParam(QStringLiteral("MEDICO"), 950);
    const report::Document doc = f.Documento();
    const report::TextCapture c = report::captureText(doc);
    // Carlos without a procedure first (null sorts first), then the two named ones.
    EXPECT_EQ(c.find(QStringLiteral("Procedimento:")).size(), 3u) << s(c.toString());
    EXPECT_EQ(c.find(QStringLiteral("CIRURGIA GERAL")).size(), 3u);
    const std::vector<QColor> cores = quadrados(doc);
    ASSERT_EQ(cores.size(), 3u);
    EXPECT_EQ(std::count(cores.begin(), cores.end(), QColor(Qt::red)), 1);
}

TEST_F(ListasCirurgiaTest, FormsPrintNothingForAnEmptySelection)
{
    TRelMarcacaoCir f;   // the default line: professional 0
    EXPECT_EQ(f.Documento().pageCount(), 0);
    TRelMarcacaoCir3 g;
    EXPECT_EQ(g.Documento().pageCount(), 0);
}

class AgendaImpressosTest : public ListasCirurgiaTest {
protected:
    void SetUp() override
    {
        ListasCirurgiaTest::SetUp();
        listcir::emissor() = [this](const report::Document& d, bool direto, QWidget*) {
            emitidos.push_back(report::captureText(d));
            diretos.push_back(direto);
        };
        quadro = std::make_unique<TAgendaCirurgica>();
        quadro->w_Data1->setDate(QDate(2031, 3, 10));
        quadro->w_Data2->setDate(QDate(2031, 3, 10));
        quadro->w_Medico1->setText(QStringLiteral("950"));
        quadro->w_Medico2->setText(QStringLiteral("950"));
    }
    void TearDown() override
    {
        quadro.reset();
        listcir::emissor() = nullptr;
        ListasCirurgiaTest::TearDown();
    }
    std::unique_ptr<TAgendaCirurgica> quadro;
    std::vector<report::TextCapture> emitidos;
    std::vector<bool> diretos;
};

TEST_F(AgendaImpressosTest, TheThreePrintButtonsPreviewTheirListsOfTheChoice)
{
    // Status "1-Suspensas", type "Ambulatorio": only Carlos's booking of room 2.
    quadro->BotoesStatus->button(4)->setChecked(true);
    quadro->BotoesTipo->button(2)->setChecked(true);
    QTest::mouseClick(quadro->ImprimirSala, Qt::LeftButton);
    ASSERT_EQ(emitidos.size(), 1u);
    EXPECT_FALSE(diretos[0]);
    EXPECT_TRUE(emitidos[0].contains(QStringLiteral("CARLOS SESSENTA")));
    EXPECT_FALSE(emitidos[0].contains(QStringLiteral("ANA CIRURGIA")));
    EXPECT_TRUE(emitidos[0].contains(QStringLiteral("Ambulatório")));
    EXPECT_EQ(s(quadro->ListaPaisagem->TodasCirurgias->sql().value(5)),
              s(listcir::filtroPeriodo() + QStringLiteral(" and  MarcaCirurgia.tipocirurgia = 2 and FEITO='1'")));

    // The portrait list takes no type: status 1 alone.
    QTest::mouseClick(quadro->BitBtn2, Qt::LeftButton);
    ASSERT_EQ(emitidos.size(), 2u);
    EXPECT_TRUE(emitidos[1].contains(QStringLiteral("CARLOS SESSENTA")));
    EXPECT_EQ(s(quadro->ListaRetrato->TodasCirurgias->sql().value(8)), s(listcir::filtroPeriodo() + QStringLiteral(" and FEITO='1'")));

    // Type "Centro Cirúrgico", every status: Ana on the room map.
    quadro->BotoesStatus->button(11)->setChecked(true);
    quadro->BotoesTipo->button(1)->setChecked(true);
    QTest::mouseClick(quadro->BitBtn3, Qt::LeftButton);
    ASSERT_EQ(emitidos.size(), 3u);
    EXPECT_TRUE(emitidos[2].contains(QStringLiteral("ANA CIRURGIA")));
    EXPECT_FALSE(emitidos[2].contains(QStringLiteral("CARLOS SESSENTA")));
    EXPECT_TRUE(emitidos[2].contains(QStringLiteral("Centro Cirúrgico")));
    EXPECT_EQ(aoLado(emitidos[2], QStringLiteral("Proced. 1:")), QString()) << "no stored code";

    // Without a professional code nothing goes out.
    quadro->w_Medico2->clear();
    {
        tav::test::ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("códigos dos profissionais"));
        QTest::mouseClick(quadro->BitBtn3, Qt::LeftButton);
    }
    EXPECT_EQ(emitidos.size(), 3u);
}

}  // namespace

namespace {

class FiltroMapaTest : public ListasCirurgiaTest {
protected:
    void SetUp() override
    {
        ListasCirurgiaTest::SetUp();
        // 01/03 to 03/03: 08:00 and 14:00 on the 2nd, one without a status at 09:00 on the 3rd.
        marca(97011, 9501, "2031-03-02", "08:00", "61", "8", "1", "1", 0);
        marca(97012, 9502, "2031-03-02", "14:00", "61", "0", "1", "1", 0);
        marca(97013, 9504, "2031-03-03", "09:00", "62", "0", "1", "1", 0);
        executa("UPDATE MARCACIRURGIA SET FEITO = NULL WHERE NUMERO = 97013");
        listcir::emissor() = [this](const report::Document& d, bool direto, QWidget*) {
            saidas.push_back(report::captureText(d));
            diretos.push_back(direto);
        };
        filtro = std::make_unique<TFiltroMarcacaoCir>();
        filtro->w_Data1->setDate(QDate(2031, 3, 1));
        filtro->w_Data2->setDate(QDate(2031, 3, 3));
        filtro->w_Hora1->setTime(QTime(8, 0));
        filtro->w_Hora2->setTime(QTime(12, 0));
        filtro->edMedico1->setText(QStringLiteral("950"));
        filtro->edMedico2->setText(QStringLiteral("950"));
    }
    void TearDown() override
    {
        filtro.reset();
        listcir::emissor() = nullptr;
        ListasCirurgiaTest::TearDown();
    }
    std::unique_ptr<TFiltroMarcacaoCir> filtro;
    std::vector<report::TextCapture> saidas;
    std::vector<bool> diretos;
};

TEST_F(FiltroMapaTest, TheTimeWindowHoldsOnEveryDayAndMarcadoTakesBookingsWithoutStatus)
{
    QTest::mouseClick(filtro->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_FALSE(diretos[0]);
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("ANA CIRURGIA")));
    EXPECT_FALSE(saidas[0].contains(QStringLiteral("SEM SEXO"))) << "14:00 lies outside 08:00 to 12:00";
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("CARLOS SESSENTA")));

    // "Marcado": status 0 or none; to the printer.
    filtro->Status->button(1)->setChecked(true);
    QTest::mouseClick(filtro->BitBtn2, Qt::LeftButton);
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(diretos[1]);
    EXPECT_TRUE(saidas[1].contains(QStringLiteral("CARLOS SESSENTA")));
    EXPECT_FALSE(saidas[1].contains(QStringLiteral("ANA CIRURGIA")));

    // "Realizadas": status 8 only.
    filtro->Status->button(2)->setChecked(true);
    QTest::mouseClick(filtro->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(saidas.size(), 3u);
    EXPECT_TRUE(saidas[2].contains(QStringLiteral("ANA CIRURGIA")));
    EXPECT_FALSE(saidas[2].contains(QStringLiteral("CARLOS SESSENTA")));

    // A range whose "De" lies above its "Ate" prints nothing.
    filtro->edMedico1->setText(QStringLiteral("951"));
    QTest::mouseClick(filtro->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(saidas.size(), 4u);
    EXPECT_EQ(saidas[3].pageCount, 0);
}

// F1 in a professional code edit opens the general lookup of professionals:
// the choice goes into the edit and its list follows; a cancelled lookup
// changes nothing. The map then selects the range chosen.
TEST_F(FiltroMapaTest, F1InAProfessionalEditPicksFromTheGeneralLookup)
{
    TConsulta consulta;
    setConsulta(&consulta);
    ASSERT_TRUE(tav::test::mostraAtiva(filtro.get()));
    bool visto = false;
    tav::test::quandoModal<TConsulta>(visto, [](TConsulta* g) {
        EXPECT_TRUE(g->Query1->locate(QStringLiteral("A_MEDICOS"), {1}));
        QTest::mouseClick(g->BitBtn1, Qt::LeftButton);
    });
    tav::test::clica(filtro->edMedico1);
    tav::test::tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(filtro->edMedico1->text()), "1");
    EXPECT_EQ(filtro->w_Medico1->currentData().toInt(), 1);

    // The lookup closed: the dialog is the active window again.
    ASSERT_TRUE(tav::test::mostraAtiva(filtro.get()));
    visto = false;
    tav::test::quandoModal<TConsulta>(visto, [](TConsulta* g) { g->reject(); });
    tav::test::clica(filtro->edMedico2);
    tav::test::tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(filtro->edMedico2->text()), "950");
    setConsulta(nullptr);

    QTest::mouseClick(filtro->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("ANA CIRURGIA")));
}

}  // namespace
