// The schedule window on the prescriptions of the nutrition team (eight
// slots three hours apart, their own list), the validity columns, the print
// on choosing, the order cost centre that keeps the window closed, and how
// often an opening reads the schedule, its users and its kits.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include "prescription/PaginaItensHorario.h"
#include <QtTest/QTest>
#include <QtWidgets/QTableView>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <memory>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "prescription/Cad_Aprasamento.h"
#include "prescription/Janelas.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Statements run while counting, by their text.
std::vector<QString> aprazNutStatements;
// Given to db::setExecuteObserver, it keeps the text of each executed statement and drops the
// parameters. The list is never emptied here: a test clears it, installs the observer just around
// the action it measures, and removes it before running SQL of its own, which would otherwise be
// counted.
void aprazNutObserva(const QString& texto, const std::vector<QVariant>&) { aprazNutStatements.push_back(texto); }

// Attendance 1 (inpatient) of patient 1, allergic to substance 1. Its
// prescriptions: 500 of the physician (a medicine of kit 45, one of kit 46,
// kit 45 again, and a control), 600 marked as nutrition, 700 of a
// nutritionist (professional 9, council CRN) without the mark. Users 7, 8
// and 9 stamped the slots of 500.
class AprazamentoNutricao : public AtendimentoFixture {
protected:
    // Adds the line that points the stock database at a fresh file of its own; estoque() fills it
    // through a separate connection.
    QString outrosBancos() const override { return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n"); }
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("AprazamentoNutricao"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BIA ENFERMEIRA', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'ANA', 'ANA ENFERMEIRA', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'CIDA', 'CIDA TECNICA', 'S')");
            // The council "CRN" is what makes a prescription of this professional count as
            // nutrition even when NUTRICAO is null.
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, TIPOCONSELHO) VALUES (9, 'NUTRI LIA', 'S', 'CRN')");
            // Keeps the attendance out of the single mode; one test sets 1 here to enter it.
            executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
        });
        // Written at 08:00, 09:00 and 07:00 of the attendance's day, valid from 10:00 to 10:00 of the next.
        const struct {
            int numero, hora;
            const char* nutricao;
            bool nutricionista;
        } prescricoes[] = {{500, 8, nullptr, false}, {600, 9, "S", false}, {700, 7, nullptr, true}};
        // The professional is chosen in the SQL text: 9 for the nutritionist's prescription,
        // otherwise the lowest-numbered other one. A null nutricao is bound as SQL NULL, so 700
        // can be recognised as nutrition only by who wrote it.
        for (const auto& p : prescricoes)
            executa(QStringLiteral("INSERT INTO NOTAMED (A_NOTAMED, DATAHORA, NUTRICAO, A_MEDICOS, CODIGOCPS, IMPRESSO, HORAINICIO, "
                                   "DATAHORAVALIDADEINI, DATAHORAVALIDADE) VALUES (:P0, :P1, :P2, %1, 1, 'S', 10, :P3, :P4)")
                        .arg(p.nutricionista ? QStringLiteral("9") : QStringLiteral("(SELECT MIN(A_MEDICOS) FROM MEDICOS WHERE A_MEDICOS <> 9)")),
                    {p.numero, QDateTime(dia, QTime(p.hora, 0)), p.nutricao ? QVariant(QString::fromLatin1(p.nutricao)) : QVariant(),
                     QDateTime(dia, QTime(10, 0)), QDateTime(dia.addDays(1), QTime(10, 0))});
        // Every slot filled: no "N" is written on choosing.
        QString oks;
        // Builds ", OK1 = 'N', OK2 = 'N' ..." for the twelve slots; mid(2) drops the leading comma
        // and blank where the text directly follows SET.
        for (int n = 1; n <= 12; ++n) oks += QStringLiteral(", OK%1 = 'N'").arg(n);
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, A_KITS, MEDICAMENT) VALUES (9001, 500, 1, 45, 'Dipirona com KCl')");
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, A_KITS, MEDICAMENT) VALUES (9002, 500, 2, 46, 'Cefalexina')");
        // Repeats kit 45 on purpose, so that a kit used twice must be looked up once and still
        // mark both rows.
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, A_KITS, MEDICAMENT) VALUES (9003, 500, 3, 45, 'Dipirona de novo')");
        executa("INSERT INTO NOTAMED4 (SEQUENCIA, PRESCRICAO, CONTROLE) VALUES (9004, 500, 'Diurese')");
        // The blanket "N" has to come before the stamped slots below, or it would wipe their
        // marks.
        executa(QStringLiteral("UPDATE NOTAMED2 SET ") + oks.mid(2) + QStringLiteral(" WHERE A_NOTAMED = 500"));
        executa(QStringLiteral("UPDATE NOTAMED4 SET ") + oks.mid(2) + QStringLiteral(" WHERE PRESCRICAO = 500"));
        // One slot of each kind: scheduled by 7, scheduled by 7 and checked by 8, scheduled by 8
        // and circled by 9. The tooltips are checked against these users.
        executa("UPDATE NOTAMED2 SET OK1 = 'H', QX1 = 7, OK2 = 'S', QX2 = 7, QC2 = 8, OK3 = 'C', QX3 = 8, QC3 = 9 WHERE SEQUENCIA = 9001");
        executa("UPDATE NOTAMED2 SET OK1 = 'H', QX1 = 9 WHERE SEQUENCIA = 9002");
        executa("UPDATE NOTAMED4 SET OK4 = 'S', QX4 = 8, QC4 = 7 WHERE SEQUENCIA = 9004");
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, MEDICAMENT) VALUES (9101, 600, 1, 'Suplemento')");
        executa(QStringLiteral("UPDATE NOTAMED2 SET ") + oks.mid(2) + QStringLiteral(" WHERE A_NOTAMED = 600"));
        executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (45, 'KIT DIPIRONA')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (46, 'CEFALEXINA')");
        // Kit 45 holds the two products that matter, 100 with the allergenic substance and 101
        // under high vigilance; kit 46 has only product 102, which is neither.
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (1, 45, 100)");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (2, 45, 101)");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (3, 46, 102)");
        executa("INSERT INTO PACIENTEALERGIA (INDICE, CODIGOPAC, PRINCIPIO) VALUES (1, 1, 1)");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) VALUES (100, 'DIPIRONA 500MG', 'S', 'N')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) VALUES (101, 'CLORETO DE POTASSIO 19,1%', 'S', 'S')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, ALTAVIGILANCIA) VALUES (102, 'CEFALEXINA 500MG', 'S', 'N')");
        estoque("INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (1, 'DIPIRONA SODICA')");
        // Completes the allergy chain: patient 1 is allergic to substance 1, which is in product
        // 100, which is in kit 45.
        estoque("INSERT INTO PRODUTOSUB (INDICE, PRODUTO, SUB_CODIX) VALUES (1, 100, 1)");
        logaUsuario(7);
        Sessao().UsuarioEmUso = QStringLiteral("7");
        mensagens = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        // Removed here as well, so that a test ending while it counts does not leave the observer
        // on for the next one.
        db::setExecuteObserver(nullptr);
        // The window goes first, while the scripted messages and the databases it works with still
        // exist.
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void estoque(const char* sql)
    {
        // The stock tables are reached through their own connection and transaction, not those
        // used by executa.
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
        // Commits and keeps the transaction open, so the next statement can use it without a new
        // start.
        sgbd->TransAlmoxa->commitRetaining();
    }
    // The window made now (the parameters set before are read) on attendance 1.
    TCad_Aprasamento& abre()
    {
        // The new window is built before the assignment destroys an earlier one, so a test may
        // call this again after changing a parameter. References from the previous call are then
        // no longer valid.
        janela = std::make_unique<TCad_Aprasamento>();
        // 13:00 falls inside the validity of the prescriptions, and has to be set before the
        // patient is loaded.
        janela->relogio = [this] { return QDateTime(dia, QTime(13, 0)); };
        janela->w_Paciente->setText(QStringLiteral("1"));
        // Calls the exit handler directly, as if the user had left the field, which loads the
        // attendance.
        janela->w_PacienteExit();
        return *janela;
    }
    QList<qint64> numeros() const
    {
        QList<qint64> r;
        for (const auto& p : janela->prescricoes()) r << p.numero;
        return r;
    }
    // Looked up by object name, and in the current window: after another abre() it is another
    // check box.
    QCheckBox* nutricao() const { return janela->findChild<QCheckBox*>(QStringLiteral("Nutricao")); }
    QStringList titulosVisiveis() const
    {
        QStringList r;
        // The slots start at column 3 of the grid, so slot n is column 2 + n. Slots beyond the
        // eighth are hidden for nutrition, not removed, hence the test on hidden columns.
        for (int c = 3; c < 3 + aprazamento::kSlots; ++c)
            if (!janela->GridControle->isColumnHidden(c)) r << janela->GridControle->horizontalHeaderItem(c)->text();
        return r;
    }
    // Counts executions, not distinct texts: the same statement run twice gives 2.
    int conta(const std::function<bool(const QString&)>& e) const
    {
        int n = 0;
        for (const QString& t : aprazNutStatements) n += e(t) ? 1 : 0;
        return n;
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Aprasamento> janela;
};

// The headings that follow the twelve hours in the caption line. The tests compare the whole line,
// so the blanks count.
const QString kAprazNutFimDoze = QStringLiteral("  OBS Med.                  Observação Enf.");
// Eight hours take less width, so a longer run of blanks stands before the same headings.
const QString kAprazNutFimOito = QStringLiteral("                OBS Med.                  Observação Enf.");

TEST_F(AprazamentoNutricao, NutritionPrescriptionsHaveTheirOwnListAndEightSlotsThreeHoursApart)
{
    TCad_Aprasamento& j = abre();
    // Not "Nutrição": neither the marked one nor the nutritionist's.
    EXPECT_EQ(numeros(), QList<qint64>{500});
    EXPECT_EQ(s(j.Horarios->text()), s(QStringLiteral("10  12  14  16  18  20  22  24  02  04  06  08  ") + kAprazNutFimDoze));
    EXPECT_EQ(titulosVisiveis().size(), 12);

    // Checking the box must reload the list by itself; no other handler is called here.
    nutricao()->setChecked(true);
    // Newest first: the marked one (09:00) and the nutritionist's (07:00).
    EXPECT_EQ(numeros(), (QList<qint64>{600, 700}));
    // The list's first is shown at once: its own row and eight captions, not
    // the rows of 500 under 600's number.
    EXPECT_EQ(j.prescricaoAtual(), 0);
    ASSERT_EQ(j.linhas().size(), 1);
    EXPECT_EQ(s(j.linhas()[0].descricao), "Suplemento");
    EXPECT_EQ(j.GridControle->rowCount(), 1);
    // Ten plus three hours at a time, wrapping at midnight: 22 is followed by 25, written 01.
    EXPECT_EQ(s(j.Horarios->text()), s(QStringLiteral("10  13  16  19  22  01  04  07  ") + kAprazNutFimOito));
    // Choosing the row already shown must leave the captions as they were.
    j.DBGrid1CellClick(0);
    EXPECT_EQ(s(j.Horarios->text()), s(QStringLiteral("10  13  16  19  22  01  04  07  ") + kAprazNutFimOito));
    EXPECT_EQ(titulosVisiveis(), (QStringList{QStringLiteral("10"), QStringLiteral("13"), QStringLiteral("16"), QStringLiteral("19"), QStringLiteral("22"),
                                               QStringLiteral("01"), QStringLiteral("04"), QStringLiteral("07")}));
    ASSERT_EQ(j.linhas().size(), 1);
    // The nutritionist's prescription is not marked: the usual twelve slots.
    j.DBGrid1CellClick(1);
    EXPECT_EQ(titulosVisiveis().size(), 12);
    // Returns to the marked prescription first, so that unchecking has to bring the grid back from
    // eight columns to twelve.
    j.DBGrid1CellClick(0);
    nutricao()->setChecked(false);
    EXPECT_EQ(numeros(), QList<qint64>{500});
    EXPECT_EQ(titulosVisiveis().size(), 12);
    // Three medicines and one control of 500.
    EXPECT_EQ(j.linhas().size(), 4);
    mensagens->verifyDone();
}

// Scheduling one slot of a nutrition item goes on at its interval in
// three-hour slots (10, 13, 16, 19, 22, 01, 04, 07), never past the eighth.
TEST_F(AprazamentoNutricao, ANutritionItemContinuesAtItsIntervalInThreeHourSlots)
{
    const struct {
        const char* posologia;
        int slot;
        const char* esperado;  // OK1..OK8, then OK9..OK12
    } casos[] = {
        {"3/3 h", 2, "NHHHHHHH|NNNN"},  // 13h, 16h ... 07h
        {"6/6 h", 1, "HNHNHNHN|NNNN"},  // 10h, 16h, 22h, 04h
        {"12/12 h", 2, "NHNNNHNN|NNNN"},  // 13h, 01h
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.posologia);
        QString oks;
        for (int n = 1; n <= 12; ++n) oks += QStringLiteral(", OK%1 = 'N'").arg(n);
        // Puts the slots back to "N" because the previous case has left its "H" marks in the
        // table, and does so before the window reads the row.
        executa(QStringLiteral("UPDATE NOTAMED2 SET POSOLOGIA = :P0") + oks + QStringLiteral(" WHERE SEQUENCIA = 9101"), {QString::fromLatin1(c.posologia)});
        TCad_Aprasamento& j = abre();
        nutricao()->setChecked(true);
        j.DBGrid1CellClick(0);
        // Makes sure the click below lands on the nutrition prescription, or the case would test
        // the two-hour slots.
        ASSERT_EQ(j.prescricoes()[j.prescricaoAtual()].numero, 600);
        // Scheduling has to be switched on before the slot is clicked.
        j.sbAprazamentoClick(1);
        ASSERT_EQ(j.linhas().size(), 1);
        // The row counts from 0 and the slot from 1. The step is the interval divided by three:
        // 12/12 h from slot 2 goes four slots on to slot 6, and the next, 10, is past the eighth
        // and is not written.
        j.clicaSlot(0, c.slot);
        mensagens->verifyDone();
        QString lido;
        for (int n = 1; n <= 12; ++n) {
            // The bar separates the eight nutrition slots from the four that must stay untouched.
            if (n == 9) lido += QLatin1Char('|');
            // Read from the table, so it checks what was saved and not what the grid shows.
            lido += valor(QStringLiteral("SELECT OK%1 FROM NOTAMED2 WHERE SEQUENCIA = 9101").arg(n)).toString();
        }
        EXPECT_EQ(s(lido), c.esperado);
    }
}

TEST_F(AprazamentoNutricao, HourlyCaptionsOfANutritionPrescription)
{
    // Set before the window is made, since the window reads its parameters then. One hour here
    // replaces the nutrition spacing of three, but the number of captions stays eight.
    parametro(QStringLiteral("intervaloprescricao"), QStringLiteral("1"));
    TCad_Aprasamento& j = abre();
    nutricao()->setChecked(true);
    j.DBGrid1CellClick(0);
    EXPECT_EQ(s(j.Horarios->text()), s(QStringLiteral("10  11  12  13  14  15  16  17  ") + kAprazNutFimOito));
}

TEST_F(AprazamentoNutricao, ValidityColumnsShownAndWrittenByTheOldKey)
{
    TCad_Aprasamento& j = abre();
    // Columns 5 and 6 are read through pointers below, so they must exist.
    ASSERT_GE(j.DBGrid1->columnCount(), 7);
    EXPECT_EQ(s(j.DBGrid1->horizontalHeaderItem(5)->text()), "Inicio da Validade");
    EXPECT_EQ(s(j.DBGrid1->horizontalHeaderItem(6)->text()), "Validade");
    EXPECT_EQ(s(j.DBGrid1->item(0, 5)->text()), "10/03/2026 10:00");
    EXPECT_EQ(s(j.DBGrid1->item(0, 6)->text()), "11/03/2026 10:00");

    // The second argument picks the column: true writes the end of the validity, false its start.
    // The text is day first, as the grid shows it.
    j.ValidadeChange(0, true, QStringLiteral("11/03/2026 12:30"));
    EXPECT_EQ(valor("SELECT DATAHORAVALIDADE FROM NOTAMED WHERE A_NOTAMED = 500").toDateTime(), QDateTime(dia.addDays(1), QTime(12, 30)));
    // The grid must show the new value without the list being loaded again by the test.
    EXPECT_EQ(s(j.DBGrid1->item(0, 6)->text()), "11/03/2026 12:30");
    j.ValidadeChange(0, false, QStringLiteral("10/03/2026 09:15"));
    EXPECT_EQ(valor("SELECT DATAHORAVALIDADEINI FROM NOTAMED WHERE A_NOTAMED = 500").toDateTime(), QDateTime(dia, QTime(9, 15)));
    // A date that does not exist writes nothing.
    mensagens->expect(ui::MsgKind::Error, "Data e hora inválidas: 31/02/2026 10:00");
    j.ValidadeChange(0, true, QStringLiteral("31/02/2026 10:00"));
    mensagens->verifyDone();
    // Still the 12:30 of the first change: the rejected date has neither replaced nor emptied it.
    EXPECT_EQ(valor("SELECT DATAHORAVALIDADE FROM NOTAMED WHERE A_NOTAMED = 500").toDateTime(), QDateTime(dia.addDays(1), QTime(12, 30)));
    // Emptied, the validity has no end; the other prescriptions are untouched.
    j.ValidadeChange(0, true, QString());
    // An empty text is a valid entry and is stored as null, unlike an impossible date.
    EXPECT_TRUE(valor("SELECT DATAHORAVALIDADE FROM NOTAMED WHERE A_NOTAMED = 500").isNull());
    EXPECT_EQ(valor("SELECT DATAHORAVALIDADE FROM NOTAMED WHERE A_NOTAMED = 600").toDateTime(), QDateTime(dia.addDays(1), QTime(10, 0)));
}

TEST_F(AprazamentoNutricao, ChoosingAPrescriptionPrintsItFirstOnlyWhenAsked)
{
    int impressas = 0;
    // Takes the place of the print display and counts the documents. It holds a reference to a
    // local variable, so it must be taken off before the test returns.
    receita::setMostrador([&impressas](const report::Document&, bool) { ++impressas; });
    abre();
    EXPECT_EQ(impressas, 0);
    // Takes effect with the next window; the one already open was made without it.
    parametro(QStringLiteral("primeiroMostrarPrescrisao"), QStringLiteral("S"));
    TCad_Aprasamento& j = abre();
    // Opening chooses the first prescription of the list, and that counts as choosing.
    EXPECT_EQ(impressas, 1);
    j.DBGrid1CellClick(0);
    // Clicking the row that is already current prints again.
    EXPECT_EQ(impressas, 2);
    receita::setMostrador({});
}

TEST_F(AprazamentoNutricao, APartPrintedFromTheScheduleCarriesThePrescribersStamp)
{
    // The stamp is built from the council, the number and the state, so all three are given here.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, TIPOCONSELHO, A_CREMEB, UFCREMEB) VALUES (10, 'DR. CARIMBO', 'S', 'CRM', '4321', 'BA')");
    executa("UPDATE NOTAMED SET A_MEDICOS = 10 WHERE A_NOTAMED = 500");
    // Puts the medicines of 500 in part 1, the part answered to the question below; a part without
    // items would give nothing to check.
    executa("UPDATE NOTAMED2 SET PARCELA = 1 WHERE A_NOTAMED = 500");
    QStringList impressos;
    receita::setMostrador([&impressos](const report::Document& doc, bool) { impressos << report::captureText(doc).toString(); });
    TCad_Aprasamento& j = abre();
    // The answer is queued before the click, because the handler asks for the part while it runs.
    mensagens->expectInput(QStringLiteral("Parte"), QStringLiteral("1"));
    j.BotaoParcialClick();
    mensagens->verifyDone();
    receita::setMostrador({});
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("DR. CARIMBO"))) << s(impressos[0]);
    // Council "CRM", number 4321 and state BA in the form the stamp prints them.
    EXPECT_TRUE(impressos[0].contains(QStringLiteral("CRM:4321 / BA"))) << s(impressos[0]);
}

// The items by hour list the day the calendar shows, however it got there.
TEST_F(AprazamentoNutricao, TheItemsByHourListTheDayTheCalendarShows)
{
    TCad_Aprasamento& j = abre();
    TPaginaItensHorario* pagina = j.PaginaItensHorario;
    // Ties the page's idea of today to the attendance's day, so the result does not depend on the
    // date of the run.
    pagina->hoje = [this] { return dia; };
    auto* calendario = pagina->findChild<QCalendarWidget*>(QStringLiteral("MonthCalendar1"));
    ASSERT_NE(calendario, nullptr);
    // The distinct days among the listed items, taken from the first ten characters (dd/MM/yyyy).
    // An empty list gives an empty string.
    const auto dias = [pagina] {
        QStringList r;
        for (const auto& i : pagina->itens()) r << i.dataHora.left(10);
        r.removeDuplicates();
        return r.join(QLatin1Char(','));
    };
    // The day before has no items, which gives an empty list to compare with later.
    calendario->setSelectedDate(dia.addDays(-1));
    pagina->BotaoConsultaAprazaClick();
    const QString ontem = dias();
    EXPECT_EQ(s(ontem), "");
    // Moved by the keys: the day shown is listed, not the one before.
    calendario->setFocus();
    // The key goes to the table inside the calendar, the part that handles the arrows; Right moves
    // the selection one day on.
    QTest::keyClick(calendario->findChild<QTableView*>(), Qt::Key_Right);
    EXPECT_EQ(calendario->selectedDate(), dia);
    // No query is asked for between the key and this read: the list has to follow the selection by
    // itself.
    const QString hoje = dias();
    EXPECT_FALSE(hoje.contains(dia.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")))) << s(hoje);
    // This loop also passes on an empty list, so it proves nothing alone. The comparison after it
    // requires at least one item, since the earlier list was empty.
    for (const auto& i : pagina->itens()) EXPECT_EQ(s(i.dataHora.left(10)), s(dia.toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_NE(s(hoje), s(ontem));
}

// "&Itens da Prescrição": the items sheet of the listed row's prescription:
// one numbering through diet and medicines, a medicine outside the
// formulary marked, the kits' products to dispense, the suspension's reason.
TEST_F(AprazamentoNutricao, TheItemsSheetOfTheListedPrescription)
{
    // The diet takes number 1, so the medicines start at 2.
    executa("INSERT INTO NOTAMEDDIETA (CODIGO, PRESCRICAO, DIETA) VALUES (1, 500, 'Dieta Branda')");
    // Set explicitly for the two kit items, whose products are expected on the sheet.
    executa("UPDATE NOTAMED2 SET SENECESSARIO = 'N' WHERE SEQUENCIA IN (9001, 9002)");
    // Second medicine after one diet, so the reason must refer to it as number 3. User 8 is the
    // one named as having suspended it.
    executa("UPDATE NOTAMED2 SET SUSPENSO = 'S', SUSPENSO_USER = 8, SUSPENSO_DATA = :P0, SUSPENSO_JUSTIF = 'Reação alérgica' WHERE SEQUENCIA = 9002",
            {QDateTime(dia, QTime(11, 0))});
    // Without a kit and with a route, the only one given here, so "via Oral (N.P.)" on the sheet
    // can come from this item alone.
    executa("UPDATE NOTAMED2 SET A_KITS = NULL, POSOLOGIA = '8/8 h', VIA = 'Oral', QUANTIDADE = 1 WHERE SEQUENCIA = 9003");
    executa("UPDATE NOTAMED SET USER1 = 7 WHERE A_NOTAMED = 500");
    executa("UPDATE PACOTE2 SET QUANTIDADE = 1");
    // Still listed, but with the note not to dispense it.
    executa("UPDATE PACOTE2 SET DISPENSAR = 'N' WHERE CODIGO = 101");
    // These names differ from those of the same codes in the stock database, so the sheet shows
    // which table it read: "DIPIRONA AMPOLA", not "DIPIRONA 500MG".
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (100, 'DIPIRONA AMPOLA')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (101, 'CLORETO DE POTASSIO AMPOLA')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (102, 'CEFALEXINA CAPSULA')");
    TCad_Aprasamento& j = abre();
    TPaginaItensHorario* pagina = j.PaginaItensHorario;
    pagina->hoje = [this] { return dia; };
    pagina->setDia(dia);
    pagina->HorarioClick(24);
    ASSERT_FALSE(pagina->itens().isEmpty());
    QStringList vistos;
    // Keeps the text of what would be shown, and requires the sheet to come with direto false.
    receita::setMostrador([&vistos](const report::Document& doc, bool direto) {
        EXPECT_FALSE(direto);
        vistos << report::captureText(doc).toString();
    });
    // With no current row the button must do nothing, not fall back to the first row.
    pagina->CheckDBGrid1->setCurrentCell(-1, -1);
    pagina->BitBtn9->click();
    EXPECT_TRUE(vistos.isEmpty());
    // Row 0 exists because the list was found not empty above.
    pagina->CheckDBGrid1->setCurrentCell(0, 0);
    pagina->BitBtn9->click();
    receita::setMostrador({});
    ASSERT_EQ(vistos.size(), 1);
    const QString t = vistos[0];
    // Each fragment is looked for on its own, so a failure names the one that is missing. Their
    // order is not checked.
    for (const char* e : {"Prescrição Médica", "Prescrição 500", "Prontuário 1", "Ala/Leito: Leito de Observação", "Dt/Hr: 10/03/2026 08:00",
                          "Validade: 11/03/2026 10:00", "Dieta", "1 - Dieta Branda", "Medicações", "2 - Dipirona com KCl", "3 - Cefalexina",
                          "4 - Dipirona de novo", "via Oral (N.P.)", "Itens individuais a serem dispensados", "DIPIRONA AMPOLA",
                          "CLORETO DE POTASSIO AMPOLA, (NÃO DISPENSAR)", "CEFALEXINA CAPSULA", "Justificativas Medicações Suspensas:",
                          "Número 3, Suspensa por: ANA ENFERMEIRA 10/03/2026 11:00 : Reação alérgica", "Digitador: BIA ENFERMEIRA",
                          "Impresso: BIA ENFERMEIRA", "Ficha_PrescricaoItens"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << s(t);
    // Numbered once each, the products of a needed-only item left out.
    EXPECT_EQ(t.count(QStringLiteral("Dipirona com KCl")), 1);
}

TEST_F(AprazamentoNutricao, AMissingOrInactiveOrderCostCentreKeepsTheWindowClosed)
{
    // Centre 6 exists but is inactive and 7 is active; 5 is left out of the table for the
    // not-found case.
    estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (6, 'POSTO 2', 'N')");
    estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (7, 'POSTO 3', 'S')");
    ui::WindowRegistry registro;
    prescription::registerWindows(registro);
    // The window is made through the registry and not by abre(), because the refusal shows as a
    // factory that returns null.
    const auto fabrica = registro.factory(QStringLiteral("TCad_Aprasamento"));
    ASSERT_TRUE(fabrica);
    const struct {
        const char* codigo;
        const char* aviso;  // empty: the window opens
    } casos[] = {
        {"", ""},
        {"5", "Centro de custo não encontrado. Cód. 5\rParâmetro: \"CentroCustoPedidoFarmaciaAprazamento\""},
        {"6", "Centro de custo cód. 6 desativado.\rParâmetro: \"CentroCustoPedidoFarmaciaAprazamento\""},
        {"7", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Parameters are cached, names and values apart; without emptying both, a case could still
        // see the code of the one before.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        parametro(QStringLiteral("CentroCustoPedidoFarmaciaAprazamento"), QString::fromLatin1(c.codigo));
        // Nothing is announced for the cases that open, so an unexpected warning there makes the
        // test fail.
        if (*c.aviso) mensagens->expect(ui::MsgKind::Warning, c.aviso);
        // The factory hands over a raw pointer; the smart pointer deletes the window at the end of
        // the case and accepts null.
        std::unique_ptr<QWidget> w(fabrica());
        mensagens->verifyDone();
        // Null exactly when a warning was expected; an empty code counts as no restriction.
        EXPECT_EQ(w == nullptr, *c.aviso != 0);
    }
}

TEST_F(AprazamentoNutricao, AnOpeningReadsTheScheduleItsUsersAndItsKitsOnce)
{
    // Drops what earlier tests recorded, since the list outlives them.
    aprazNutStatements.clear();
    db::setExecuteObserver(aprazNutObserva);
    TCad_Aprasamento& j = abre();
    db::setExecuteObserver(nullptr);
    // The schedule read is the statement that names both the medicine and the other-items tables,
    // that is, one query over several sections. An update of a single section does not match.
    const auto agenda = [](const QString& t) { return t.contains(QLatin1String("NOTAMED2")) && t.contains(QLatin1String("NOTAMED13")); };
    const auto usuarios = [](const QString& t) { return t.contains(QLatin1String("A_NOME FROM USUARIOS WHERE CODIGO")); };
    const auto produtos = [](const QString& t) { return t.contains(QLatin1String("FROM PRODUTOS WHERE")); };
    EXPECT_EQ(conta(agenda), 1);
    EXPECT_EQ(conta(usuarios), 1);
    // One statement must serve the three kit rows, although they name two different kits.
    EXPECT_EQ(conta(produtos), 1);
    ASSERT_EQ(j.linhas().size(), 4);

    // The tooltips name every user, the marks follow each kit.
    const auto dica = [&j](int linha, int slot) { return s(j.GridControle->item(linha, 2 + slot)->toolTip()); };
    EXPECT_EQ(dica(0, 1), "Aprazado por: 7 - BIA ENFERMEIRA");
    EXPECT_EQ(dica(0, 2), "Aprazado por: 7 - BIA ENFERMEIRA\rChecado por: 8 - ANA ENFERMEIRA");
    // A circled slot takes its second user from QC3 as a checked one does; only the wording
    // changes with the mark.
    EXPECT_EQ(dica(0, 3), "Aprazado por: 8 - ANA ENFERMEIRA\rRodelado por: 9 - CIDA TECNICA");
    EXPECT_EQ(dica(1, 1), "Aprazado por: 9 - CIDA TECNICA");
    EXPECT_EQ(dica(3, 4), "Aprazado por: 8 - ANA ENFERMEIRA\rChecado por: 7 - BIA ENFERMEIRA");
    // The two marks come from different products of the kit, 100 and 101, and are joined on the
    // row.
    EXPECT_EQ(s(j.GridControle->item(0, 2)->text()), "Alergia Alta vigilância");
    EXPECT_EQ(s(j.GridControle->item(1, 2)->text()), "");
    // The second row with kit 45 gets the same marks, although the kit was looked up once.
    EXPECT_EQ(s(j.GridControle->item(2, 2)->text()), "Alergia Alta vigilância");

    // Choosing it again reads it once more, and only once.
    aprazNutStatements.clear();
    db::setExecuteObserver(aprazNutObserva);
    j.DBGrid1CellClick(0);
    db::setExecuteObserver(nullptr);
    EXPECT_EQ(conta(agenda), 1);
    EXPECT_EQ(conta(usuarios), 1);

    // An elective attendance works in the single mode, set before the one read.
    executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    aprazNutStatements.clear();
    db::setExecuteObserver(aprazNutObserva);
    // Loads the patient again in the same window. Changing the mode after the read would need a
    // second one, which the count below would show.
    j.w_PacienteExit();
    db::setExecuteObserver(nullptr);
    EXPECT_EQ(conta(agenda), 1);
    EXPECT_TRUE(j.sbHorario->isChecked());
    EXPECT_EQ(s(j.sbHorario->text()), "Checagem");
}

TEST_F(AprazamentoNutricao, EmptySlotsOfARecentLockedPrescriptionAreFilledAndShownFromTheOneRead)
{
    // Two empty slots in an item whose other slots are filled, undoing part of what SetUp wrote.
    executa("UPDATE NOTAMED2 SET OK5 = NULL, OK6 = NULL WHERE SEQUENCIA = 9002");
    aprazNutStatements.clear();
    db::setExecuteObserver(aprazNutObserva);
    TCad_Aprasamento& j = abre();
    db::setExecuteObserver(nullptr);
    // Writing the missing marks must not lead to a second read of the schedule.
    EXPECT_EQ(conta([](const QString& t) { return t.contains(QLatin1String("NOTAMED2")) && t.contains(QLatin1String("NOTAMED13")); }), 1);
    // Joining with null gives null, so if either slot had stayed empty the text would be empty and
    // not "NN".
    EXPECT_EQ(s(valor("SELECT OK5 || OK6 FROM NOTAMED2 WHERE SEQUENCIA = 9002").toString()), "NN");
    // The row shown holds what was written.
    ASSERT_EQ(j.linhas().size(), 4);
    // Row 1 is item 9002 and index 4 is slot 5: the row in memory has to be updated together with
    // the table, since it is not read again.
    EXPECT_EQ(s(j.linhas()[1].slots[4].ok), "N");
    EXPECT_EQ(s(j.linhas()[1].slots[5].ok), "N");
}

}  // namespace
