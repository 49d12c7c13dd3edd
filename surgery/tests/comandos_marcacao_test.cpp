// The commands of the surgery booking window on a booking: "Remarcar" and
// "Copiar/Retorno" driven through their panels, clearing with a logged
// reason, the no-show, the start and the marks; a stale second station; and
// the window's prints of the day.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "data/DadosPacientes.h"
#include "patients/Cad_Pacientes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "surgery/FiltroMarcacaoCir.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/MarcaCirurgia.h"
#include "surgery/MarcacCirurgica.h"
#include "surgery/tests/MarcaCirurgiaFixture.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Drives the booking commands in two ways: through the window opened by abre(), with real clicks,
// and directly on the fixture's record object r. Either way, results are mostly checked by reading
// the stored rows back through SQL, so a change that stayed in a dataset or a widget without being
// saved would not pass.
class ComandosMarcacaoTest : public MarcaCirurgiaFixture {
protected:
    // The base set-up has to come first, since the rows are inserted with the fixture's helpers.
    // The tests below name these numbers (98001 to 98003, items 96010 and 96011) literally, so
    // changing a value here changes their expected strings.
    void SetUp() override
    {
        MarcaCirurgiaFixture::SetUp();
        // 08:00 Ana (booked, started 08:10, ended 09:40, with a diagnosis and a
        // second procedure); 10:00 a free slot; 13:00 Carlos, performed.
        executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, HORA1, HORA2, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA, "
                "CODIGOAMB, CODIGOPROC, CODIGOAMB1, CODIGOPROC1, CID, TELEFONE, OBSERVACAO, TIPOACOM) VALUES (98001, 950, '2031-03-10', "
                "'08:00', '08:10', '09:40', 9501, 'ANA CIRURGIA', 950, '0', '61', '31300030', 95003, '31300050', 95005, 'K80', "
                "'71988887777', ' JEJUM 8H ', '2')");
        // No patient, no start time and no room: several tests use this row as the target of a
        // move, and one relies on its missing start time.
        executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, FEITO) VALUES (98002, 950, '2031-03-10', '10:00', '0')");
        // FEITO '8' is what marks the surgery as performed. Ana has a start time too, yet her
        // booking can be cleared, so a filled HORA1 alone does not block that command.
        executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, HORA1, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA) VALUES "
                "(98003, 950, '2031-03-10', '13:00', '13:05', 9504, 'CARLOS SESSENTA', 950, '8', '62')");
        // Two items of the admission request 9601 booked on Ana's surgery.
        executa("UPDATE SOLICITAGUIA2 SET MARCACAO = 98001, DATAMARCACAO = '2031-03-10', STATUS = 3 WHERE INDICE IN (96010, 96011)");
    }
    // The window goes before the base fixture takes down what it works on. The print emitter is
    // global and the tests' lambdas capture local vectors by reference; those locals are gone by
    // now, so a hook left in place would write into dead memory at the next print.
    void TearDown() override
    {
        janela.reset();
        listcir::emissor() = nullptr;
        MarcaCirurgiaFixture::TearDown();
    }
    // The column text is pasted into the SELECT, so callers may pass a whole expression. They wrap
    // nullable columns in COALESCE because one NULL in a || chain makes the entire result NULL.
    // The text must not hold a percent sign followed by a digit, as the second arg() would replace
    // it.
    QString linha(int numero, const char* colunas)
    {
        return valorGravado(QStringLiteral("SELECT %1 FROM MARCACIRURGIA WHERE NUMERO = %2").arg(QLatin1String(colunas)).arg(numero)).toString();
    }
    // Gives booking, date and status of a request item as one string: "98001 2031-03-10 3" while
    // booked, "0 - 0" once freed.
    QString item(int indice)
    {
        return valorGravado(QStringLiteral("SELECT COALESCE(MARCACAO, 0) || ' ' || COALESCE(DATAMARCACAO, '-') || ' ' || STATUS "
                                           "FROM SOLICITAGUIA2 WHERE INDICE = %1").arg(indice))
            .toString();
    }
    // The window on the surgeon's day.
    void abre() { abreJanela(janela); }
    // Needs abre() first, as it goes through the window's own record object. The datasets of r are
    // separate from this one.
    db::DataSet& dia() const { return *janela->registro().MarcaCir; }
    // Clicks the patient's cell of the booking in the bookings grid.
    void clicaLinha(int numero)
    {
        auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGrid1"));
        // Stays at -1 when the booking is not on the loaded day, which the check below turns into
        // a failure. The dataset's row index is then used as the grid's row, so both must list the
        // bookings in the same order.
        int linhaGrade = -1;
        for (int i = 0, n = dia().recordCount(); i < n; ++i)
            if (dia().valueAt(i, dia().fieldByName(QStringLiteral("NUMERO"))->index()).toInt() == numero) linhaGrade = i;
        // ASSERT inside a helper leaves the helper, not the test: after a failure here the calling
        // test still runs on with the previous row current.
        ASSERT_GE(linhaGrade, 0) << numero;
        const QRect r = grade->visualRect(grade->model()->index(linhaGrade, 8));
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
        tav::test::processa();
        // The commands work on the dataset's current record, so the click must really have moved
        // it; a click that missed its cell shows up here instead of as a puzzling failure later.
        ASSERT_EQ(dia().fieldByName(QStringLiteral("NUMERO"))->asInteger(), numero);
    }
    // The waiting state is read from a dynamic property, not from the colour. An unset property
    // also reads as false, so a silver panel and one never pressed look alike.
    bool vermelho(QPushButton* b) const { return b->property("esperando").toBool(); }
    std::unique_ptr<TMarcacCirurgica> janela;
};

TEST_F(ComandosMarcacaoTest, RemarcarMovesTheBookingAndItsRequestItemInOneGo)
{
    abre();
    // The member names are crossed over against the commands: PanelTransferir is "Remarcar", while
    // PanelRemarcar is "Copiar/Retorno".
    QPushButton* remarcar = janela->PanelTransferir;
    // A free slot: nothing is memorised, the panel stays silver.
    clicaLinha(98002);
    tav::test::clica(remarcar);
    EXPECT_FALSE(vermelho(remarcar));

    clicaLinha(98001);
    // First press of two: it memorises the current booking and waits. The second press, made on
    // another row, carries out the move.
    tav::test::clica(remarcar);
    EXPECT_TRUE(vermelho(remarcar));
    EXPECT_EQ(s(remarcar->toolTip()), "ANA CIRURGIA");
    // The memory other windows read: patient and insurer of the source.
    EXPECT_EQ(janela->xy_CodigoPac(), 9501);
    EXPECT_EQ(janela->xy_Convenio().toInt(), 950);
    // Onto a slot with a patient: refused, nothing changes, the panel is silver again.
    clicaLinha(98003);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Horario já preenchido. Impossivel Transferir"));
        tav::test::clica(remarcar);
    }
    EXPECT_FALSE(vermelho(remarcar));
    EXPECT_EQ(s(linha(98003, "PACIENTE")), "CARLOS SESSENTA");
    EXPECT_EQ(s(linha(98001, "PACIENTE")), "ANA CIRURGIA");

    // The refusal also ended the waiting state, so Ana has to be memorised again. Without this
    // press, the one on 98002 would count as a first press on an empty slot and move nothing.
    clicaLinha(98001);
    tav::test::clica(remarcar);
    clicaLinha(98002);
    tav::test::clica(remarcar);
    EXPECT_FALSE(vermelho(remarcar));
    // The new slot holds the booking (name and phone as memorised).
    EXPECT_EQ(s(linha(98002, "CODIGOPAC || ' ' || PACIENTE || ' ' || CONVENIO || ' ' || TRIM(SALA) || ' ' || CODIGOAMB || ' ' || CODIGOPROC "
                             "|| ' ' || TELEFONE || ' ' || HORA")),
              "9501 ANA CIRURGIA 950 61 31300030 95003 71988887777 10:00:00.0000");
    // The old slot lost its patient but keeps status, times, diagnosis and the second procedure.
    EXPECT_EQ(s(linha(98001, "COALESCE(PACIENTE, '-') || COALESCE(CODIGOPAC, 0) || COALESCE(SALA, '-') || COALESCE(CODIGOAMB, '-') || ' ' "
                             "|| FEITO || ' ' || HORA1 || ' ' || HORA2 || ' ' || CID || ' ' || CODIGOAMB1 || ' ' || TIPOACOM")),
              "-0-- 0 08:10:00.0000 09:40:00.0000 K80 31300050 2");
    // Only the first admission item follows the booking.
    EXPECT_EQ(s(item(96010)), "98002 2031-03-10 3");
    // The second item stays on 98001 although that slot has no patient any more, just as the
    // second procedure stays there.
    EXPECT_EQ(s(item(96011)), "98001 2031-03-10 3");

    // Pressed again on the same target: it only memorises the booking there.
    tav::test::clica(remarcar);
    EXPECT_TRUE(vermelho(remarcar));
    // Still one row for patient 9501, so the booking was moved and not duplicated, and the extra
    // press wrote nothing new.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACIRURGIA WHERE CODIGOPAC = 9501").toInt(), 1);
}

TEST_F(ComandosMarcacaoTest, ARefusedTargetSaveLeavesTheOldBookingWhole)
{
    // Another surgeon holds room 61 at 00:00, the start a booking without one takes.
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, HORA1, SALA, PACIENTE, FEITO) VALUES "
            "(98009, 1, '2031-03-10', '00:00', '00:00', '61', 'OUTRO', '0')");
    // Opened after the insert so that the clash is in place before the move. Ana brings room 61 to
    // 98002, which has no HORA1; it therefore counts as 00:00 and meets booking 98009 of surgeon
    // 1. The room check thus reaches across surgeons.
    abre();
    clicaLinha(98001);
    tav::test::clica(janela->PanelTransferir);
    clicaLinha(98002);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, marcacir::salaOcupada(QStringLiteral("OUTRO")));
        tav::test::clica(janela->PanelTransferir);
    }
    // Source, target and request item are checked together, because a move touches them all: a
    // refusal halfway must not leave Ana in both slots or in neither.
    EXPECT_EQ(s(linha(98001, "PACIENTE || ' ' || TRIM(SALA) || ' ' || CODIGOAMB")), "ANA CIRURGIA 61 31300030");
    EXPECT_EQ(s(linha(98002, "COALESCE(PACIENTE, '-')")), "-");
    EXPECT_EQ(s(item(96010)), "98001 2031-03-10 3");
}

TEST_F(ComandosMarcacaoTest, AStaleSecondStationIsToldTheSlotIsTaken)
{
    // Station B shows the same day and memorises Carlos for the free slot.
    db::Database outra;
    ligaOutraEstacao(outra);
    // Declared after the connection and before the record object on purpose: C++ destroys locals
    // in reverse order, so b goes first, then its transaction, then the connection both use.
    db::Transaction trOutra(&outra);
    TMarcaCirurgia b(&outra, &trOutra);
    // B loads its day before A changes anything, so its list keeps showing 98002 as free.
    b.abreDia(950, diaCirurgia);
    ASSERT_TRUE(b.MarcaCir->locate(QStringLiteral("NUMERO"), {98003}));
    // The memory is a value held by the caller, separate from the dataset's position. That is why
    // the cursor can move to the target next, and transfere() then fills whichever record is
    // current.
    const marcacir::Memoria deB = b.memoriza(false);
    ASSERT_TRUE(b.MarcaCir->locate(QStringLiteral("NUMERO"), {98002}));

    // Station A moves Ana there first.
    abreDia();
    ASSERT_TRUE(r->MarcaCir->locate(QStringLiteral("NUMERO"), {98001}));
    const marcacir::Memoria deA = r->memoriza(false);
    ASSERT_TRUE(r->MarcaCir->locate(QStringLiteral("NUMERO"), {98002}));
    EXPECT_TRUE(r->transfere(deA));

    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Horario já preenchido. Impossivel Transferir"));
        // B's rows were loaded before A's move, so this refusal has to come from the stored row
        // and not from what B had on its list.
        EXPECT_FALSE(b.transfere(deB));
    }
    EXPECT_EQ(s(linha(98002, "PACIENTE")), "ANA CIRURGIA");
    EXPECT_EQ(s(linha(98003, "PACIENTE")), "CARLOS SESSENTA");
    // A source another station already moved is not moved twice: B still
    // shows Ana at 08:00 and takes her to another free slot.
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, FEITO) VALUES (98004, 950, '2031-03-10', '15:00', '0')");
    // B loads the day again so that 98004, inserted a moment ago, can be located. What is out of
    // date in this part is the memory deA, taken while Ana was still on 98001.
    b.abreDia(950, diaCirurgia);
    ASSERT_TRUE(b.MarcaCir->locate(QStringLiteral("NUMERO"), {98004}));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("alterada por outra estação"));
        const marcacir::Memoria velho = deA;
        // The two refusals reach the caller differently: a taken target returns false, whereas a
        // source that has changed since it was memorised throws db::Abort. Code calling
        // transfere() must be ready for both.
        EXPECT_THROW(b.transfere(velho), db::Abort);
    }
    // A second move from the old memory would have put Ana on 98004 as well and made this 2.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACIRURGIA WHERE CODIGOPAC = 9501").toInt(), 1);
}

TEST_F(ComandosMarcacaoTest, CopiarRetornoIntoAnEmptyDayAppendsABookingAtTheMemorisedTime)
{
    abre();
    clicaLinha(98001);
    // Despite its name, this panel is the "Copiar/Retorno" command; see the crossed names in the
    // Remarcar test.
    QPushButton* copiar = janela->PanelRemarcar;
    tav::test::clica(copiar);
    EXPECT_TRUE(vermelho(copiar));
    EXPECT_EQ(s(copiar->toolTip()), "ANA CIRURGIA");
    // Starting the other command turns this one back to silver, the memory kept.
    tav::test::clica(janela->PanelTransferir);
    EXPECT_FALSE(vermelho(copiar));
    tav::test::clica(copiar);
    EXPECT_TRUE(vermelho(copiar));
    // The two commands wait in turn, not together: starting either one takes the other out of its
    // waiting state.
    EXPECT_FALSE(vermelho(janela->PanelTransferir));

    janela->findChild<QCalendarWidget*>(QStringLiteral("w_Data"))->setSelectedDate(QDate(2031, 3, 20));
    tav::test::processa();
    // The empty day is the point of the test: there is no slot to fill, so the command has to
    // append a row, taking its time of 08:00 from the memorised booking.
    ASSERT_EQ(dia().recordCount(), 0);
    tav::test::clica(copiar);
    EXPECT_FALSE(vermelho(copiar));
    // The observation was stored as ' JEJUM 8H ' with a blank at each end. The expected text has
    // single blanks around it, so the copy arrives trimmed; untrimmed it would show two on either
    // side.
    EXPECT_EQ(s(valorGravado("SELECT HORA || ' ' || CODIGOPAC || ' ' || PACIENTE || ' ' || OBSERVACAO || ' ' || CODIGOAMB1 || ' ' || A_MEDICOS "
                             "FROM MARCACIRURGIA WHERE DATA = '2031-03-20'")
                    .toString()),
              "08:00:00.0000 9501 ANA CIRURGIA JEJUM 8H 31300050 950");
    // The source and its request items are not touched.
    EXPECT_EQ(s(linha(98001, "PACIENTE")), "ANA CIRURGIA");
    EXPECT_EQ(s(item(96010)), "98001 2031-03-10 3");
}

TEST_F(ComandosMarcacaoTest, ClearingWritesOneLogRowAndFreesTheSlotAndItsItems)
{
    abreDia();
    // Performed: refused.
    ASSERT_TRUE(r->MarcaCir->locate(QStringLiteral("NUMERO"), {98003}));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Cirurgia já iniciada. Não é Possivel Limpar Dados"));
        EXPECT_FALSE(r->limpa(QStringLiteral("PACIENTE DESISTIU")));
    }
    EXPECT_EQ(s(linha(98003, "PACIENTE")), "CARLOS SESSENTA");
    // No reason: nothing.
    ASSERT_TRUE(r->MarcaCir->locate(QStringLiteral("NUMERO"), {98001}));
    // A reason made of blanks counts as no reason.
    EXPECT_FALSE(r->limpa(QStringLiteral("  ")));
    // Neither of the two refusals may leave a trace: the log is written only along with a real
    // clearing.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_REG_LIMPOS").toInt(), 0);

    EXPECT_TRUE(r->limpa(QStringLiteral("PACIENTE DESISTIU")));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACAO_REG_LIMPOS").toInt(), 1);
    // The row keeps the booking as it was before clearing, including the start at 08:10 that the
    // slot then loses. The two blanks before JEJUM are the separator plus the observation's own
    // leading blank, which the log keeps, unlike the copy command; the trailing one is gone before
    // the '|'.
    EXPECT_EQ(s(valorGravado("SELECT CODIGOPAC || ' ' || CODIGO || ' ' || CONVENIO || ' ' || PACIENTE || ' ' || A_MEDICOS || ' ' || "
                             "CODIGOAMB || ' ' || MOTIVOEXC || ' ' || OBSERVACAO || '|' || CAST(DATA AS DATE) || ' ' || "
                             "CAST(HORA AS TIME) || ' ' || CAST(HORA1 AS TIME) FROM MARCACAO_REG_LIMPOS")
                    .toString()),
              "9501 1 950 ANA CIRURGIA 950 31300030 PACIENTE DESISTIU  JEJUM 8H|2031-03-10 08:00:00.0000 08:10:00.0000");
    // The four dashes are patient, room, start and first procedure, now NULL. The slot's own hour
    // and the second procedure stay. A move differs here: it leaves HORA1 on the old slot.
    EXPECT_EQ(s(linha(98001, "COALESCE(PACIENTE, '-') || COALESCE(SALA, '-') || COALESCE(HORA1, '-') || COALESCE(CODIGOAMB, '-') || ' ' "
                             "|| HORA || ' ' || CODIGOAMB1")),
              "---- 08:00:00.0000 31300050");
    // Clearing frees both items and sets their status to 0, whereas a move takes along just the
    // first one.
    EXPECT_EQ(s(item(96010)), "0 - 0");
    EXPECT_EQ(s(item(96011)), "0 - 0");
}

TEST_F(ComandosMarcacaoTest, ClearingAsksForTheReasonFromTheGridMenu)
{
    abre();
    clicaLinha(98001);
    {
        ScriptedMessages m;
        // std::nullopt stands for a prompt that was cancelled, which must leave the booking as it
        // is, like an empty reason.
        m.expectInput(QStringLiteral("Motivo"), std::nullopt);
        janela->LimparDadosdaMarcao1->trigger();
    }
    EXPECT_EQ(s(linha(98001, "PACIENTE")), "ANA CIRURGIA");
    {
        ScriptedMessages m;
        m.expectInput(QStringLiteral("Motivo"), QStringLiteral("REMARCADA PELO MEDICO"));
        janela->LimparDadosdaMarcao1->trigger();
        // Stops the test before inputs()[0] is read from an empty list, should the prompt never
        // have appeared.
        ASSERT_EQ(m.inputs().size(), 1u);
        EXPECT_EQ(s(m.inputs()[0].caption), "Informe o");
    }
    EXPECT_EQ(s(valorGravado("SELECT MOTIVOEXC FROM MARCACAO_REG_LIMPOS").toString()), "REMARCADA PELO MEDICO");
    EXPECT_EQ(s(linha(98001, "COALESCE(PACIENTE, '-')")), "-");
}

TEST_F(ComandosMarcacaoTest, NoShowFreesTheItemsOfABookedSurgeryAndDropsTheReason)
{
    abreDia();
    ASSERT_TRUE(r->MarcaCir->locate(QStringLiteral("NUMERO"), {98001}));
    r->naoCompareceu();
    // Reads as HORA1 '-', HORA2 '-', TIPO 'L', then -1 for a NULL MOTIVOCANCELA. The patient stays
    // on the slot, unlike after a clearing.
    EXPECT_EQ(s(linha(98001, "COALESCE(HORA1, '-') || COALESCE(HORA2, '-') || TIPO || COALESCE(MOTIVOCANCELA, -1) || ' ' || PACIENTE")),
              "--L-1 ANA CIRURGIA");
    // The items lose booking and date as in a clearing, but end in status 2 instead of 0.
    EXPECT_EQ(s(item(96010)), "0 - 2");
    EXPECT_EQ(s(item(96011)), "0 - 2");
    // A performed surgery keeps its reason and touches no request item.
    executa("UPDATE SOLICITAGUIA2 SET MARCACAO = 98003 WHERE INDICE = 96012");
    ASSERT_TRUE(r->MarcaCir->locate(QStringLiteral("NUMERO"), {98003}));
    r->naoCompareceu();
    // TIPO 'L' followed by MOTIVOCANCELA 5. The set-up gives Carlos no reason, so the 5 appears
    // with the no-show itself; for Ana's booked surgery it is NULL in the end.
    EXPECT_EQ(s(linha(98003, "TIPO || MOTIVOCANCELA")), "L5");
    EXPECT_EQ(s(valorGravado("SELECT MARCACAO FROM SOLICITAGUIA2 WHERE INDICE = 96012").toString()), "98003");
}

TEST_F(ComandosMarcacaoTest, StartAndMarks)
{
    abreDia();
    ASSERT_TRUE(r->MarcaCir->locate(QStringLiteral("NUMERO"), {98002}));
    r->registraInicio(QTime(14, 25, 30));
    // Joining an empty string makes the database turn the TIME into text, hence the four decimals.
    // The seconds must survive, so the start is not rounded to the minute.
    EXPECT_EQ(s(linha(98002, "HORA1 || ''")), "14:25:30.0000");
    r->marcaEstado(QString(QChar(207)));
    // Compared as QString on both sides: code 207 lies outside ASCII and has to come back from the
    // database as the very same character.
    EXPECT_EQ(linha(98002, "ESTADO"), QString(QChar(207)));
    r->marcaEstado(QStringLiteral(" "));
    // The brackets make the blank visible and tell it from NULL, which would turn the whole
    // expression into NULL and give an empty string.
    EXPECT_EQ(s(linha(98002, "'[' || ESTADO || ']'")), "[ ]");
}

TEST_F(ComandosMarcacaoTest, AViewOnlyUserMovesNothing)
{
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (77, 'SO OLHA', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (77, 77, :P0, 'N', 'N', 'N')",
            {QString::fromUtf8(marcacir::Programa)});
    // The user is switched before the window is opened, so the window runs under the rights of
    // user 77 from the start.
    sessao(77);
    abre();
    clicaLinha(98001);
    {
        // Refused at the first press already, before a target is chosen.
        ScriptedMessages m;
        // The wording of the refusals is left open here; what counts is that the panel does not
        // wait and the stored rows stay the same.
        m.allowAny();
        tav::test::clica(janela->PanelTransferir);
        EXPECT_FALSE(janela->PanelTransferir->property("esperando").toBool());
        clicaLinha(98002);
        tav::test::clica(janela->PanelTransferir);
        janela->NoCompareceu1->trigger();
    }
    EXPECT_EQ(s(linha(98001, "PACIENTE || ' ' || HORA1")), "ANA CIRURGIA 08:10:00.0000");
    EXPECT_EQ(s(linha(98002, "COALESCE(PACIENTE, '-')")), "-");
}

TEST_F(ComandosMarcacaoTest, TheDayPrintsOfTheWindow)
{
    std::vector<report::TextCapture> saidas;
    // One flag per captured document, pushed together with its text, so both vectors share an
    // index. It is false for the first print and true once CheckBox2 has been toggled.
    std::vector<bool> diretos;
    listcir::emissor() = [&](const report::Document& d, bool direto, QWidget*) {
        saidas.push_back(report::captureText(d));
        diretos.push_back(direto);
    };
    abre();
    tav::test::clica(janela->SpeedButton6);
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_FALSE(diretos[0]);
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("Mapa do Centro Cirurgico")));
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("ANA CIRURGIA")));
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("CARLOS SESSENTA")));
    // The box is toggled by keyboard, as a user would, and the space key needs the focus on it
    // first.
    janela->CheckBox2->setFocus();
    QTest::keyClick(janela->CheckBox2, Qt::Key_Space);
    tav::test::clica(janela->SpeedButton15);
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(diretos[1]);
    EXPECT_TRUE(saidas[1].contains(QStringLiteral("HERNIORRAFIA")));

    // Without a professional: told, nothing printed.
    QLineEdit* codigo = janela->findChild<QLineEdit*>(QStringLiteral("w_Codigo"));
    // An empty code field means no professional is selected. The count of documents must then stay
    // at 2 after the press.
    codigo->clear();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("primeiro selecionar um Profissional"));
        tav::test::clica(janela->SpeedButton6);
    }
    EXPECT_EQ(saidas.size(), 2u);
}

TEST_F(ComandosMarcacaoTest, TheBookedOpmeList)
{
    executa("INSERT INTO MARCACIROPME (INDICE, MARCACAO, CODIGOMM, QTDE, DESCRICAO, VALOR, TIPO) VALUES (1, 98001, 95101, 2, 'PLACA', 10.5, 'H')");
    executa("INSERT INTO MARCACIROPME (INDICE, MARCACAO, CODIGOMM, QTDE, DESCRICAO, TIPO) VALUES (2, 98001, 95102, 6, 'PARAFUSO', 'C')");
    executa("INSERT INTO MARCACIROPME (INDICE, MARCACAO, CODIGOMM, QTDE, DESCRICAO) VALUES (3, 98003, 95102, 1, 'FEITA')");
    // Turns the free slot into a booking with patient and insurer but no rows in MARCACIROPME, to
    // see whether a booking without items still gets its line.
    executa("UPDATE MARCACIRURGIA SET PACIENTE = 'SEM OPME', CONVENIO = 950 WHERE NUMERO = 98002");
    std::vector<report::TextCapture> saidas;
    listcir::emissor() = [&](const report::Document& d, bool, QWidget*) { saidas.push_back(report::captureText(d)); };
    abre();
    // The buttons and dates used below sit on this tab, so its page has to be in front before they
    // can be clicked.
    janela->findChild<QTabWidget*>(QStringLiteral("PageControl2"))->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabSheet4")));
    tav::test::processa();
    // Both ends are set to the same date: the period includes its limits, so one day is enough to
    // find the bookings.
    janela->OpmeData1->setDate(diaCirurgia);
    janela->OpmeData2->setDate(diaCirurgia);
    tav::test::clica(janela->SpeedButton20);
    ASSERT_EQ(saidas.size(), 1u);
    // A reference into the vector, valid as long as nothing more is pushed; a further print in
    // this test could move the elements.
    const report::TextCapture& c = saidas[0];
    EXPECT_TRUE(c.contains(QStringLiteral("LISTA DE OPME DA MARCAÇÃO DE CIRURGIAS")));
    // Ana's two items, the booking without items as one line, Carlos (status 8) left out.
    EXPECT_EQ(c.find(QStringLiteral("ANA CIRURGIA")).size(), 2u) << s(c.toString());
    EXPECT_TRUE(c.contains(QStringLiteral("PLACA")));
    EXPECT_TRUE(c.contains(QStringLiteral("PARAFUSO")));
    EXPECT_FALSE(c.contains(QStringLiteral("FEITA")));
    EXPECT_FALSE(c.contains(QStringLiteral("CARLOS SESSENTA")));
    EXPECT_EQ(c.find(QStringLiteral("SEM OPME")).size(), 1u);
    EXPECT_EQ(c.find(QStringLiteral("10/03/2031")).size(), 5u) << "three lines and the period's two ends";
}

// "Marcações com Procedimentos " in portrait lists every professional's
// bookings of the period by room (the professional's code is a small
// integer: the range's upper end must fit it).
TEST_F(ComandosMarcacaoTest, TheRoomListOfThePeriod)
{
    std::vector<report::TextCapture> saidas;
    listcir::emissor() = [&](const report::Document& d, bool, QWidget*) { saidas.push_back(report::captureText(d)); };
    abre();
    janela->findChild<QTabWidget*>(QStringLiteral("PageControl2"))->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabSheet4")));
    tav::test::processa();
    // A one-day period again, with both ends on the day of the set-up's bookings.
    janela->OpmeData1->setDate(diaCirurgia);
    janela->OpmeData2->setDate(diaCirurgia);
    {
        ScriptedMessages m;   // nothing to say: an error would fail here
        tav::test::clica(janela->SpeedButton21);
    }
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(saidas[0].contains(QStringLiteral("ANA CIRURGIA"))) << s(saidas[0].toString());
}

}  // namespace

namespace {

TEST_F(ComandosMarcacaoTest, TheWindowWithItsCommandsFitsTheScreenAndEveryControlActs)
{
    abre();
    // The helpers return the offending controls as text, so comparing with an empty string makes a
    // failure name them instead of merely saying false.
    EXPECT_EQ(s(tav::test::foraDaTela(janela.get())), "");
    EXPECT_EQ(s(tav::test::controlesSemAcao(janela.get()).join('\n')), "");
    // The filter dialog is checked without being shown or run, so its layout and connections must
    // be complete after construction.
    TFiltroMarcacaoCir filtro;
    EXPECT_EQ(s(tav::test::foraDaTela(&filtro)), "");
    EXPECT_EQ(s(tav::test::controlesSemAcao(&filtro).join('\n')), "");
}

// The patient register from the grid menu: "Alterar Cadastro do Paciente"
// (the default entry) opens the booking's patient in edit and closes the
// booking window; without a patient code it is refused. "Incluir Ficha do
// Paciente" drops what the register was typing and starts a new patient.
TEST_F(ComandosMarcacaoTest, ThePatientRegisterFromTheGridMenu)
{
    abre();
    EXPECT_EQ(janela->MenuGrade->defaultAction(), janela->IrparaoCadastrodoPaciente1);
    clicaLinha(98002);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Error, QStringLiteral("Registro sem Codigo do Paciente"));
        janela->IrparaoCadastrodoPaciente1->trigger();
    }
    // A refused entry must leave the user in the booking window; it closes only when the register
    // really opens.
    EXPECT_TRUE(janela->isVisible());

    clicaLinha(98001);
    // Lives until the end of the test and lets through whatever the register says while it opens,
    // switches to a new patient and is deleted.
    ScriptedMessages geral;
    geral.allowAny();
    janela->IrparaoCadastrodoPaciente1->trigger();
    tav::test::processa();
    TCad_Pacientes* cadastro = Cad_Pacientes();
    ASSERT_NE(cadastro, nullptr);
    db::DataSet* paciente = DadosPacientes()->Paciente;
    EXPECT_EQ(paciente->state(), db::State::Edit);
    EXPECT_EQ(paciente->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), 9501);
    // The text is compared exactly and its case depends on the entry used: mixed case after
    // "Alterar", capitals after "Incluir" below.
    EXPECT_EQ(s(cadastro->w_Voltar->text()), "MarcacCirurgica");
    EXPECT_FALSE(janela->isVisible());

    // A new patient: the pending edit goes, the register appends one.
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    // Typed into the open edit and not posted, so that the next menu entry has something pending
    // to drop.
    paciente->fieldByName(QStringLiteral("A_NOME"))->setValue(QStringLiteral("NOME DIGITADO"));
    janela->IncluirFichadoPaciente1->trigger();
    tav::test::processa();
    EXPECT_EQ(paciente->state(), db::State::Insert);
    EXPECT_EQ(s(cadastro->w_Voltar->text()), "MARCACCIRURGICA");
    // Drops the appended patient before the register is deleted, so no half-filled record is left
    // in the shared dataset.
    paciente->cancel();
    // The stored name is still the old one: the pending edit was cancelled, not posted, when the
    // new patient was started.
    EXPECT_EQ(s(valorGravado("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = 9501").toString()), "ANA CIRURGIA");
    delete cadastro;
}

}  // namespace
