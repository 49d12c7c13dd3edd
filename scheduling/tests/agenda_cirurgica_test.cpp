/*
 * Tests the surgery schedule frame against a real database: what it lists, how filters and title
 * clicks change the SQL and the rows, and what its labels and edits show. The fixture inserts six
 * bookings, three of which the default filter lists, and builds the frame on one fixed day and two
 * surgeons. Tests set the widgets and then call the frame's handlers directly, as a click would.
 * Results are compared as short row texts, and several tests also read single lines of the query's
 * SQL. The expected rows all follow from the bookings in SetUp, so a change there reaches most
 * tests.
 */
#include <gtest/gtest.h>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "scheduling/AgendaCirurgica.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class AgendaCirurgicaTest : public DadosFixture {
protected:
    // The rows go in before the frame is built, and the frame's dates and surgeon codes are set
    // last, so each test starts from the range 61 to 62 on one day with nothing opened yet.
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (61, 'CIRURGIAO UM')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (62, 'CIRURGIAO DOIS')");
        // Names run against codes on purpose of the sorting: room 61 is "SALA B" and room 62 is
        // "SALA A", so an order by name and an order by code give different first rows.
        executa("INSERT INTO SALA (SALA, NOME) VALUES (61, 'SALA B')");
        executa("INSERT INTO SALA (SALA, NOME) VALUES (62, 'SALA A')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME) VALUES (9601, '30101010', 'APENDICECTOMIA')");
        // Inserts one booking. The ten values bind to :P0 to :P9 by position, so the braces below
        // have to follow the column list. The procedure is fixed at 9601, which gives all bookings
        // the same procedure name.
        const auto marca = [this](int numero, int medico, const QDate& data, const char* hora, const QVariant& convenio,
                                  const char* sala, const char* feito, const char* tipo, int codigoPac, const char* paciente) {
            executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CONVENIO, SALA, FEITO, TIPOCIRURGIA, CODIGOPAC, "
                    "PACIENTE, CODIGOPROC) VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, 9601)",
                    {numero, medico, data, QLatin1String(hora), convenio, QLatin1String(sala), QLatin1String(feito),
                     QLatin1String(tipo), codigoPac, QLatin1String(paciente)});
        };
        // The three listed bookings are entered out of time order (10:00, 08:00, 09:00), so a list
        // sorted by time cannot come from insertion order. Each has its own status, which lets a
        // status filter single one out.
        marca(1, 61, dia, "10:00", 1, "61", "0", "1", 501, "PACIENTE DEZ");
        marca(2, 61, dia, "08:00", 2, "62", "A", "2", 502, "PACIENTE OITO");
        marca(3, 62, dia, "09:00", 1, "61", "8", "1", 503, "PACIENTE NOVE");
        // Within the surgeon range but one day later, so only the date filter keeps it out.
        marca(4, 61, dia.addDays(1), "07:00", 1, "61", "0", "1", 504, "OUTRO DIA");
        // No insurer, or a surgeon without a row: never listed.
        marca(5, 61, dia, "11:00", QVariant(), "61", "0", "1", 505, "SEM CONVENIO");
        marca(6, 63, dia, "12:00", 1, "61", "0", "1", 506, "SEM CIRURGIAO");
        criaDados();
        quadro = std::make_unique<TAgendaCirurgica>();
        quadro->w_Data1->setDate(dia);
        quadro->w_Data2->setDate(dia);
        quadro->w_Medico1->setText(QStringLiteral("61"));
        quadro->w_Medico2->setText(QStringLiteral("62"));
    }
    void TearDown() override
    {
        // The frame goes first, because its queries work on the database that the base class then
        // tears down.
        quadro.reset();
        DadosFixture::TearDown();
    }

    // The listed rows, one text per row: time, patient and room.
    std::vector<std::string> linhas()
    {
        std::vector<std::string> r;
        db::Query* q = quadro->TodasCirurgias;
        // A query that was never opened gives an empty list, just as one without rows does. Where
        // that difference matters, the tests check the counter text as well.
        if (!q->active()) return r;
        for (q->first(); !q->eof(); q->next())
            r.push_back(s(q->fieldByName(QStringLiteral("HORA"))->displayText() + QLatin1Char(' ') +
                          q->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed() + QLatin1Char(' ') +
                          q->fieldByName(QStringLiteral("SALA"))->asString().trimmed()));
        // Puts the cursor back on the first row, since the walk leaves it at the end. The checks
        // on the current row that follow a call to linhas() depend on this.
        q->first();
        return r;
    }
    // Checks the button by its id in the group. The tests still call BitBtn1Click afterwards to
    // have the list read with the new choice.
    void status(int item) { quadro->BotoesStatus->button(item)->setChecked(true); }
    void tipo(int item) { quadro->BotoesTipo->button(item)->setChecked(true); }

    // A fixed day keeps expected texts such as "10/03/2026" stable. As a member initialiser it is
    // set before SetUp uses it.
    const QDate dia = QDate(2026, 3, 10);
    std::unique_ptr<TAgendaCirurgica> quadro;
};

TEST_F(AgendaCirurgicaTest, ListsTheBookingsOfTheDayByTimeWithTheirNamesAndCount)
{
    // Opens with the radio buttons as the frame sets them, which is why the filter line has to
    // equal the default one.
    quadro->BitBtn1Click();
    EXPECT_EQ(s(quadro->TodasCirurgias->sql().value(TAgendaCirurgica::LinhaFiltro)), s(TAgendaCirurgica::FiltroPadrao()))
        << "T-Todas and Todas add nothing to the filter line";
    EXPECT_EQ(linhas(), (std::vector<std::string>{"08:00 PACIENTE OITO SALA A", "09:00 PACIENTE NOVE SALA B",
                                                  "10:00 PACIENTE DEZ SALA B"}));
    EXPECT_EQ(s(quadro->wTotal->text()), "Totais de Cirurgias:3");
    EXPECT_EQ(s(quadro->NomePaciente->text()), "PACIENTE OITO") << "the label shows the current row's patient";
    db::Query* q = quadro->TodasCirurgias;
    // The booking row holds only codes; these names come from SERVICOS 9601 and MEDICOS 61, read
    // on the 08:00 row where linhas() left the cursor.
    EXPECT_EQ(s(q->fieldByName(QStringLiteral("PROCEDIMENTO"))->asString().trimmed()), "APENDICECTOMIA");
    EXPECT_EQ(s(q->fieldByName(QStringLiteral("MEDICO"))->asString().trimmed()), "CIRURGIAO UM");
    EXPECT_EQ(s(q->fieldByName(QStringLiteral("DATA"))->displayText()), "10/03/2026");
    // Column 6 is the one that the last test hides, so this title ties that index to the insurer's
    // name.
    EXPECT_EQ(s(quadro->DbGrid1->dataModel()->headerData(6, Qt::Horizontal).toString()), "Nome do Convênio");
}

TEST_F(AgendaCirurgicaTest, StatusTypePatientAndProfessionalsNarrowTheList)
{
    // One row of the table: the inputs to set, the rows expected and the text the filter line has
    // to end with.
    struct Caso {
        const char* nome;
        int status;   // item of rgStatus (11: T-Todas)
        int tipo;     // 0 Todas, 1 Centro Cirúrgico, 2 Ambulatorio
        const char* paciente;
        const char* medico2;
        std::vector<std::string> esperado;
        const char* fimDoFiltro;
    };
    // The item's position is not the stored code: item 2 filters on 'A', item 3 on '8' and item 5
    // on '2'. With both filters set, the type comes before the status. A patient or a narrower
    // surgeon range leaves the line ending in ":MEDICO2)", so neither appends a clause there.
    const std::vector<Caso> casos = {
        {"pronto para atender", 2, 0, "", "62", {"08:00 PACIENTE OITO SALA A"}, " and FEITO='A'"},
        {"realizadas", 3, 0, "", "62", {"09:00 PACIENTE NOVE SALA B"}, " and FEITO='8'"},
        {"centro cirúrgico", 11, 1, "", "62", {"09:00 PACIENTE NOVE SALA B", "10:00 PACIENTE DEZ SALA B"}, " and tipocirurgia = 1"},
        {"ambulatório", 11, 2, "", "62", {"08:00 PACIENTE OITO SALA A"}, " and tipocirurgia = 2"},
        {"tipo e status", 0, 1, "", "62", {"10:00 PACIENTE DEZ SALA B"}, " and tipocirurgia = 1 and FEITO='0'"},
        {"paciente", 11, 0, "501", "62", {"10:00 PACIENTE DEZ SALA B"}, ":MEDICO2)"},
        {"um profissional", 11, 0, "", "61", {"08:00 PACIENTE OITO SALA A", "10:00 PACIENTE DEZ SALA B"}, ":MEDICO2)"},
        {"nada", 5, 0, "", "62", {}, " and FEITO='2'"},
    };
    // One frame serves all cases, so each case sets all four inputs; otherwise the choice of the
    // case before would still apply.
    for (const Caso& c : casos) {
        status(c.status);
        tipo(c.tipo);
        quadro->edBuscaPac->setText(QLatin1String(c.paciente));
        quadro->w_Medico2->setText(QLatin1String(c.medico2));
        quadro->BitBtn1Click();
        EXPECT_EQ(linhas(), c.esperado) << c.nome;
        EXPECT_TRUE(quadro->TodasCirurgias->sql().value(TAgendaCirurgica::LinhaFiltro).endsWith(QLatin1String(c.fimDoFiltro)))
            << c.nome << ": " << s(quadro->TodasCirurgias->sql().value(TAgendaCirurgica::LinhaFiltro));
        EXPECT_EQ(s(quadro->wTotal->text()), "Totais de Cirurgias:" + std::to_string(c.esperado.size())) << c.nome;
    }
}

TEST_F(AgendaCirurgicaTest, TitleClicksSortAscendingThenReverseAndANewFilterKeepsTheOrder)
{
    quadro->BitBtn1Click();
    // The first click sorts ascending. By room name the 08:00 booking in "SALA A" leads, while by
    // room code 61 the two bookings in "SALA B" would come first.
    quadro->DbGrid1TitleClick(9);   // "Sala"
    EXPECT_EQ(s(quadro->TodasCirurgias->sql().value(TAgendaCirurgica::LinhaOrdem)), "ORDER BY Sala.Nome");
    EXPECT_EQ(s(quadro->TodasCirurgias->sql().value(TAgendaCirurgica::LinhaDirecao)), "ASC");
    EXPECT_EQ(linhas().front(), "08:00 PACIENTE OITO SALA A");
    quadro->DbGrid1TitleClick(1);   // "Hora": the second click reverses, whatever the column
    EXPECT_EQ(s(quadro->TodasCirurgias->sql().value(TAgendaCirurgica::LinhaDirecao)), "DESC");
    EXPECT_EQ(linhas(), (std::vector<std::string>{"10:00 PACIENTE DEZ SALA B", "09:00 PACIENTE NOVE SALA B",
                                                  "08:00 PACIENTE OITO SALA A"}));
    // The direction is kept in the query's SQL lines and outlives a new filter. The three title
    // clicks in this test therefore give ASC, DESC and ASC again.
    quadro->BitBtn1Click();
    EXPECT_EQ(linhas().front(), "10:00 PACIENTE DEZ SALA B") << "a new filter keeps the order chosen";
    quadro->DbGrid1TitleClick(1);
    EXPECT_EQ(linhas().front(), "08:00 PACIENTE OITO SALA A");
}

TEST_F(AgendaCirurgicaTest, EnteringTheFrameResetsDatesRangeAndTitleColour)
{
    Dados()->CorDBGridTit = QColor(12, 34, 56);
    // Moves the start date away from today first, so the check below shows that FrameEnter resets
    // it.
    quadro->w_Data1->setDate(dia);
    quadro->FrameEnter();
    EXPECT_EQ(quadro->DbGrid1->titleColor(), QColor(12, 34, 56));
    EXPECT_EQ(quadro->w_Data1->date(), QDate::currentDate());
    EXPECT_EQ(quadro->w_Data2->date(), QDate::currentDate());
    // The limits are read from the table instead of being written as 61 and 62, so other
    // professionals in the test database do not break the test.
    const QString primeiro = valor("SELECT MIN(A_MEDICOS) FROM MEDICOS").toString();
    const QString ultimo = valor("SELECT MAX(A_MEDICOS) FROM MEDICOS").toString();
    EXPECT_EQ(s(quadro->w_Medico1->text()), s(primeiro));
    EXPECT_EQ(s(quadro->w_Medico2->text()), s(ultimo));
    EXPECT_EQ(quadro->w_MedicoFim->currentData().toString(), ultimo);

    // The lists and the code edits follow each other.
    quadro->w_MedicoInicio->setCurrentIndex(quadro->w_MedicoInicio->findData(61));
    quadro->w_MedicoInicioClick();
    EXPECT_EQ(s(quadro->w_Medico1->text()), "61");
    quadro->w_Medico2->setText(QStringLiteral("62"));
    quadro->w_Medico2Exit();
    EXPECT_EQ(quadro->w_MedicoFim->currentData().toInt(), 62);

    // "Todos" widens the narrowed range again; unticking narrows nothing.
    quadro->cbTodosMedicos->setChecked(true);
    quadro->cbTodosMedicosClick();
    EXPECT_EQ(s(quadro->w_Medico1->text()), s(primeiro));
    EXPECT_EQ(s(quadro->w_Medico2->text()), s(ultimo));
    quadro->cbTodosMedicos->setChecked(false);
    quadro->cbTodosMedicosClick();
    EXPECT_EQ(s(quadro->w_Medico2->text()), s(ultimo));

    // Both ends are included: if today is the 10th, the range runs from the 3rd to the 10th.
    quadro->w_Intervalo->setCurrentIndex(2);   // "Ultimos 7 dias"
    quadro->w_IntervaloChange();
    EXPECT_EQ(quadro->w_Data1->date(), QDate::currentDate().addDays(-7));
    EXPECT_EQ(quadro->w_Data2->date(), QDate::currentDate());
}

TEST_F(AgendaCirurgicaTest, APatientSearchFiltersAndAMissingProfessionalCodeIsTold)
{
    // Replaces the patient search with a fixed answer, so no dialog opens. SB2Click puts the code
    // into the edit and reads the list itself, without a call to BitBtn1Click.
    quadro->escolhePaciente = [] { return QStringLiteral("502"); };
    quadro->SB2Click();
    EXPECT_EQ(s(quadro->edBuscaPac->text()), "502");
    EXPECT_EQ(linhas(), std::vector<std::string>{"08:00 PACIENTE OITO SALA A"});
    // Nothing chosen: the restriction already typed stays and the list is read again.
    quadro->escolhePaciente = [] { return QString(); };
    quadro->SB2Click();
    EXPECT_EQ(linhas(), std::vector<std::string>{"08:00 PACIENTE OITO SALA A"});

    // The expected warning is scripted before the click that raises it, and verifyDone confirms at
    // the end that it was shown.
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("códigos dos profissionais"));
    quadro->w_Medico2->clear();
    quadro->BitBtn1Click();
    // The 1 is left from the search for patient 502. An unchanged counter shows that the missing
    // code stopped the click before a new count was written.
    EXPECT_EQ(s(quadro->wTotal->text()), "Totais de Cirurgias:1") << "the counter keeps its last text";
    msgs.verifyDone();
}

TEST_F(AgendaCirurgicaTest, ThePrintsAndTheirOrderAreOfferedAndTheInsurerColumnMayBeHidden)
{
    // isHidden() tells whether a widget was hidden explicitly; isVisible() would be false here
    // anyway, because the frame is never shown. The casts give the braces one common pointer type
    // to loop over.
    for (QWidget* w : {static_cast<QWidget*>(quadro->ImprimirSala), static_cast<QWidget*>(quadro->BitBtn2),
                       static_cast<QWidget*>(quadro->BitBtn3), static_cast<QWidget*>(quadro->rgOrdenaImpresso)})
        EXPECT_FALSE(w->isHidden()) << s(w->objectName());
    EXPECT_EQ(s(quadro->BotoesStatus->checkedButton()->text()), "T-Todas");
    // Items 0 to 11, the last being "T-Todas", which the filter cases select as 11.
    EXPECT_EQ(quadro->BotoesStatus->buttons().size(), 12);
    // The column is hidden before the query opens, so the check below covers the setting surviving
    // the opening. Column 5 is checked as the neighbour that has to stay.
    quadro->mostraColunaConvenio(false);
    quadro->BitBtn1Click();
    EXPECT_TRUE(quadro->DbGrid1->isColumnHidden(6)) << "hidden after an opening too";
    EXPECT_FALSE(quadro->DbGrid1->isColumnHidden(5));
}

}  // namespace
