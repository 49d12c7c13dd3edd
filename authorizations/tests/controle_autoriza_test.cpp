/*
 * Checks the authorisation desk at three levels: pure rules called directly, rules run on seeded
 * rows, and the window driven through its own methods. The row tests change an item and read it
 * back with valorGravado, so they see what was stored rather than what the window holds. Tests of
 * held rows open a second connection that keeps an uncommitted update on the item. In the window
 * tests each message or input answer is scripted before the action that raises it, and verifyDone
 * follows the action.
 */
#include <gtest/gtest.h>
#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtCore/QTimer>
#include <memory>

#include "authorizations/ControleAutoriza.h"
#include "authorizations/ControleAutorizaRegras.h"
#include "data/Sessao.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "tests/support/ScriptedMessages.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "data/ArquivosValores.h"
#include "platform/db/DataSet.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
namespace ca = controleautoriza;

TEST(ControleAutorizaRegras, StatusTextsAndFilterOptions)
{
    EXPECT_EQ(s(ca::TextoStatus(0)), "Solicitado");
    EXPECT_EQ(s(ca::TextoStatus(1)), "Enviado email");
    EXPECT_EQ(s(ca::TextoStatus(7)), "XML");
    // A code past the last known status gives an empty text, not an error.
    EXPECT_EQ(s(ca::TextoStatus(8)), "");
    // The option order is not the code order.
    const int esperado[] = {-1, 0, 1, 4, 2, 3, 5, 6, 7};
    // Option 0 gives -1, which stands for no status condition; option 3 gives 4 and option 6 gives
    // 5. A list position must therefore go through this call before it is compared with STATUS.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ca::StatusDaOpcao(i), esperado[i]) << i;
}

TEST(ControleAutorizaRegras, OpposedWithTheRequestDateIsRefused)
{
    ca::Filtro f;
    // Everything else keeps its default, so the date field is still the request date, which is
    // never empty and has no opposite to list. The refusal comes back in erro with an empty texto;
    // a caller must look at erro before it runs the clause.
    f.oposto = true;
    const ca::Condicao c = ca::CondicaoFiltro(f);
    EXPECT_TRUE(c.texto.isEmpty());
    EXPECT_EQ(s(c.erro), "Opção não válida pois campo é obrigatório prenchimento.");
}

TEST(ControleAutorizaRegras, AComputedColumnGivesNoOrdering)
{
    // The flag chooses the direction, true for DESC, and the column name comes back in upper case
    // whatever its spelling in the grid.
    EXPECT_EQ(s(ca::OrdemDaColuna(QStringLiteral("SolicitaGuia2.Status"), true)), "ORDER BY SOLICITAGUIA2.STATUS DESC");
    EXPECT_EQ(s(ca::OrdemDaColuna(QStringLiteral("SOLICITAGUIA.NUMERO"), false)), "ORDER BY SOLICITAGUIA.NUMERO ASC");
    EXPECT_EQ(s(ca::OrdemDaColuna(QString(), true)), "");                       // "Iten(s)", "OPME", "Marcado em"
    // The name becomes part of the SQL text and cannot be a parameter, so a value with anything
    // after the column gives no ordering at all.
    EXPECT_EQ(s(ca::OrdemDaColuna(QStringLiteral("SOLICITAGUIA.NUMERO; DELETE"), true)), "");
}

TEST(ControleAutorizaRegras, UtilisationIsBilledOverTheBaseInThreeBands)
{
    const struct {
        int base, faturados;
        const char* texto;
        // The cases sit on the edges of the bands: 29% is band 0, 30% and 50% are band 1, 51% is
        // band 2. One billed of three is rounded to two decimals, 33.33%.
        int faixa;
    } casos[] = {{100, 50, "50.00%", 1}, {100, 51, "51.00%", 2}, {100, 29, "29.00%", 0}, {100, 30, "30.00%", 1}, {3, 1, "33.33%", 1}};
    for (const auto& c : casos) {
        // Starts at a value that is no band, so a call that forgot to set it would fail the check
        // below.
        int faixa = -1;
        EXPECT_EQ(s(ca::Aproveitamento(c.base, c.faturados, &faixa)), c.texto);
        EXPECT_EQ(faixa, c.faixa) << c.texto;
    }
    int faixa = -1;
    // With a base of zero there is no percentage: the text is empty and the band is still -1, so a
    // caller must be ready for no band.
    EXPECT_EQ(s(ca::Aproveitamento(0, 0, &faixa)), "");
    EXPECT_EQ(faixa, -1);
}

// Gives each test the same two patients, two requests, four items and two appointments, with
// helpers that read back single columns. Tests rely on the exact starting status, date and patient
// of these rows, so a change here can alter what several of them prove.
class ControleAutorizaTest : public DadosFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the inserts below need the database it prepares.
        DadosFixture::SetUp();
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, CONVENIO) VALUES (9101, 'ANA AUTORIZA', 'F', '1980-01-01', 10)");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, CONVENIO) VALUES (9102, 'BRUNO OUTRO', 'M', '1975-01-01', 10)");
        // Request 7001, an exam of Ana dated today with three items; 7002 an admission 20 days ago.
        executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, TIPOGUIA, MEDRESP) VALUES (7001, 10, 9101, CURRENT_DATE, '3', 1)");
        executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, TIPOGUIA, MEDRESP) "
                "VALUES (7002, 11, 9101, CURRENT_DATE - 20, '1', 1)");
        // CODIGOCPS2 carries the NUMERO of the request. 8001 starts as sent by e-mail (1) without
        // an authorisation date, while 8002 is billed (5) and has one; the date and filter tests
        // depend on that difference.
        executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS, DESATIVAR) VALUES (8001, 7001, '40301010', 1, '0')");
        executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS, DESATIVAR, DATA) "
                "VALUES (8002, 7001, '40301020', 5, '0', CURRENT_DATE)");
        // Active in everything but DESATIVAR, so its absence from a list can only come from that
        // flag.
        executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS, DESATIVAR) VALUES (8003, 7001, '40301030', 0, '1')");
        // The only item of 7002, whose plan is 11 and whose date lies 20 days back: a period that
        // starts today misses it, and a plan or kind filter can single it out.
        executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS, DESATIVAR) VALUES (8004, 7002, '31000010', 1, '0')");
        // Appointments: 9501 of Ana in ten days, 9502 of Bruno.
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, CODIGOPAC, CONVENIO, CODIGOAMB) VALUES (9501, 1, CURRENT_DATE + 10, 9101, 10, '40301010')");
        // Same doctor, plan and exam as 9501 but another patient, which is what the linking tests
        // need in order to see a booking refused.
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, CODIGOPAC, CONVENIO, CODIGOAMB) VALUES (9502, 1, CURRENT_DATE + 3, 9102, 10, '40301010')");
    }
    db::Database& banco() { return *SGBD()->Fatura; }
    // A null reads as 0, the same number as "Solicitado"; use coluna() where the two must be told
    // apart.
    int status(int indice) { return valorGravado(QStringLiteral("SELECT STATUS FROM SOLICITAGUIA2 WHERE INDICE = %1").arg(indice)).toInt(); }
    // Returns the variant itself so that a test can check for null. The column name is placed in
    // the SQL text, so it must be a plain column of SOLICITAGUIA2.
    QVariant coluna(const char* col, int indice)
    {
        return valorGravado(QStringLiteral("SELECT %1 FROM SOLICITAGUIA2 WHERE INDICE = %2").arg(QLatin1String(col)).arg(indice));
    }
    // The items the work list shows for a filter, as "8001,8002".
    QString lista(const ca::Filtro& f)
    {
        // Only the clause and its values are used; erro is not looked at, so the filter passed in
        // must be one that CondicaoFiltro accepts.
        const ca::Condicao c = ca::CondicaoFiltro(f);
        db::Query q(&banco(), banco().defaultTransaction());
        // The derived table sorts the items before LIST joins them, which keeps the expected
        // strings in a fixed order. It takes the alias SOLICITAGUIA2 so that the outer column name
        // still resolves. The clause may name only the two tables joined here.
        q.setSql(QStringLiteral("SELECT LIST(SOLICITAGUIA2.INDICE) FROM (SELECT SOLICITAGUIA2.INDICE FROM SOLICITAGUIA2 "
                                "INNER JOIN SOLICITAGUIA ON SOLICITAGUIA.NUMERO = SOLICITAGUIA2.CODIGOCPS2 ")
                 + c.texto + QStringLiteral(" ORDER BY SOLICITAGUIA2.INDICE) SOLICITAGUIA2"));
        // The clause numbers its parameters CA_P0, CA_P1 and so on in the order of valores, so
        // position and name must stay in step.
        for (int i = 0; i < c.valores.size(); ++i) q.setParam(QStringLiteral("CA_P%1").arg(i), c.valores[i]);
        q.open();
        return q.field(0)->asString();
    }
};

TEST_F(ControleAutorizaTest, TheFilterListsTheActiveItemsOfItsOptions)
{
    ca::Filtro f;
    f.inicio = QDate::currentDate();
    f.fim = QDate::currentDate().addDays(15);
    // A new window: today to today + 15, "Não Autorizado" ticked; the deactivated item never shows.
    EXPECT_EQ(s(lista(f)), "8001");
    // Without the tick the billed 8002 joins the list; 8003 stays out because it is deactivated,
    // not because of its status.
    f.naoAutorizado = false;
    EXPECT_EQ(s(lista(f)), "8001,8002");
    // Option 6 maps to status 5, which only 8002 has.
    f.opcaoStatus = 6;  // "Faturado"
    EXPECT_EQ(s(lista(f)), "8002");
    f.opcaoStatus = 0;
    // Thirty days back takes in request 7002, dated 20 days ago, which the earlier period left
    // out.
    f.inicio = QDate::currentDate().addDays(-30);
    f.tipo = 1;  // "Internação"
    EXPECT_EQ(s(lista(f)), "8004");
    // The kind is cleared first, so that 8004 is now found by its plan alone.
    f.tipo = 0;
    f.convenio = 11;
    EXPECT_EQ(s(lista(f)), "8004");
    f.convenio = 0;
    // "Oposto" with "Autorização": requests of the period whose item has no authorisation date.
    f.oposto = true;
    // The period still applies to the request date. 8002 has an authorisation date and drops out;
    // 8001 and 8004 have none and stay.
    f.dataDe = 3;
    EXPECT_EQ(s(lista(f)), "8001,8004");
}

// The menu sets any status whatever the item had before, except that "Autorizado" needs an
// authorisation date on the row.
TEST_F(ControleAutorizaTest, EachStatusOfTheMenuAndTheAuthorisationDateRule)
{
    // 8001 has no DATA yet, so the change is refused by a result code and the status stays at 1.
    EXPECT_EQ(ca::MudaStatus(banco(), 8001, ca::Autorizado), ca::Resultado::SemDataAutorizacao);
    EXPECT_EQ(status(8001), 1);
    const struct {
        // "Autorizado" is left out because it needs the date. The item passes through "Negado" and
        // "Faturado" on its way to "Cancelado", which shows that none of them blocks a later
        // change.
        int status;
    } casos[] = {{ca::Solicitado}, {ca::EnviadoEmail}, {ca::Xml}, {ca::Negado}, {ca::Marcado}, {ca::Faturado}, {ca::Cancelado}};
    for (const auto& c : casos) {
        EXPECT_EQ(ca::MudaStatus(banco(), 8001, c.status), ca::Resultado::Feito);
        EXPECT_EQ(status(8001), c.status) << c.status;  // committed: read by another attachment
    }
    executa("UPDATE SOLICITAGUIA2 SET DATA = CURRENT_DATE WHERE INDICE = 8001");
    // The item is cancelled at this point, yet the date alone is enough to authorise it.
    EXPECT_EQ(ca::MudaStatus(banco(), 8001, ca::Autorizado), ca::Resultado::Feito);
    EXPECT_EQ(status(8001), 2);
    // The menu writes no who-and-when column.
    EXPECT_TRUE(coluna("USERMARCADO", 8001).isNull());
    // An unknown item is told apart by its own result, without an exception.
    EXPECT_EQ(ca::MudaStatus(banco(), 9999, ca::Negado), ca::Resultado::ItemInexistente);
}

// A date or a password raises a status of 0 or 1 to 2, while a refused (4) or billed (5) item
// keeps its own. Only the date brings the stamps of user and day.
TEST_F(ControleAutorizaTest, TheAuthorisationDateOrPasswordLiftAnItemBelowAuthorised)
{
    // A fixed day, so that the typed date in DATA and today's stamp in DATAAUTORIZADO cannot be
    // mistaken for each other.
    const QDate dia(2026, 3, 9);
    // 8001 at "Enviado email": the password alone authorises it, no date stamp.
    EXPECT_EQ(ca::RegistraAutorizacao(banco(), 8001, QVariant(), QStringLiteral(" S123 "), 7), ca::Resultado::Feito);
    EXPECT_EQ(status(8001), 2);
    // The blanks around the typed password are dropped before it is stored.
    EXPECT_EQ(s(coluna("SENHA", 8001).toString()), "S123");
    EXPECT_TRUE(coluna("USERAUTORIZACAO", 8001).isNull());
    // A refused item keeps its status; the date is stamped with user and day.
    executa("UPDATE SOLICITAGUIA2 SET STATUS = 4 WHERE INDICE = 8004");
    EXPECT_EQ(ca::RegistraAutorizacao(banco(), 8004, dia, QString(), 7), ca::Resultado::Feito);
    EXPECT_EQ(status(8004), 4);
    EXPECT_EQ(coluna("DATA", 8004).toDate(), dia);
    EXPECT_EQ(coluna("USERAUTORIZACAO", 8004).toInt(), 7);
    EXPECT_EQ(coluna("DATAAUTORIZADO", 8004).toDate(), QDate::currentDate());
    // A billed item stays billed; nothing typed changes nothing.
    EXPECT_EQ(ca::RegistraAutorizacao(banco(), 8002, QVariant(), QString(), 7), ca::Resultado::Feito);
    EXPECT_EQ(status(8002), 5);
    // The row already holds this same date from the call above; entering it again still lifts the
    // item from 0 to 2.
    executa("UPDATE SOLICITAGUIA2 SET STATUS = 0 WHERE INDICE = 8004");
    EXPECT_EQ(ca::RegistraAutorizacao(banco(), 8004, dia, QString(), 7), ca::Resultado::Feito);
    EXPECT_EQ(status(8004), 2);
}

// Deactivating needs a reason and only sets the flag, the reason and the user; the status is left
// as it was, so the item's progress can still be read.
TEST_F(ControleAutorizaTest, ADeactivatedItemKeepsItsStatusAndLeavesTheList)
{
    // A reason of blanks counts as none: the call returns false and the row is not touched.
    EXPECT_FALSE(ca::Desativa(banco(), 8001, QStringLiteral("   "), 7));
    EXPECT_EQ(s(coluna("DESATIVAR", 8001).toString()), "0");
    EXPECT_TRUE(ca::Desativa(banco(), 8001, QStringLiteral("duplicado "), 7));
    EXPECT_EQ(s(coluna("DESATIVAR", 8001).toString()), "1");
    // The trailing blank survives: trimming serves the check for an empty reason, not the stored
    // text.
    EXPECT_EQ(s(coluna("DESATIVARMOTIVO", 8001).toString()), "duplicado ");
    EXPECT_EQ(coluna("USERDESATIVAR", 8001).toInt(), 7);
    EXPECT_EQ(status(8001), 1);
    ca::Filtro f;
    f.inicio = QDate::currentDate();
    f.fim = QDate::currentDate().addDays(15);
    f.naoAutorizado = false;
    // The status filter is off, so 8001 can be missing only because of its flag.
    EXPECT_EQ(s(lista(f)), "8002");
}

// A held row must end the call with a lock conflict instead of a wait or a silent loss, and the
// same call must work once the row is free.
TEST_F(ControleAutorizaTest, AStatusChangeOnARowAnotherStationHoldsGivesUpWithTheLockConflict)
{
    db::Database outra;
    ligaOutraEstacao(outra);
    outra.connect();
    // Declared after the connection and before the query, so that leaving the test destroys them
    // in the reverse order: query, transaction, connection.
    db::Transaction trOutra(&outra);
    db::Query q(&outra, &trOutra);
    q.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET MOTIVO = 'EM USO' WHERE INDICE = 8001"));
    // The update is left uncommitted on purpose: from here the other transaction holds row 8001.
    q.execSQL();
    try {
        ca::MudaStatus(banco(), 8001, ca::Negado);
        // A call that returned normally would otherwise let the test pass without checking
        // anything.
        ADD_FAILURE() << "the change went through a held row";
    } catch (const db::Error& e) {
        // ErroDeTrava separates a lock conflict from other database errors, so a failure of
        // another kind still fails here.
        EXPECT_TRUE(ca::ErroDeTrava(e)) << s(e.message());
    }
    EXPECT_EQ(status(8001), 1);
    // Committed rather than rolled back, so the other station's MOTIVO is now on the row. The
    // retry must change STATUS and leave that text alone, which the last check confirms. It also
    // shows that the failed call left the connection usable.
    trOutra.commit();
    EXPECT_EQ(ca::MudaStatus(banco(), 8001, ca::Negado), ca::Resultado::Feito);
    EXPECT_EQ(status(8001), 4);
    EXPECT_EQ(s(coluna("MOTIVO", 8001).toString()), "EM USO");
}

// A surgery booking saved for the watched request (its number handed back by
// the surgery booking window) is read from the surgical bookings.
TEST_F(ControleAutorizaTest, ASurgeryBookingLinksTheWatchedItem)
{
    // Brings the admission item to the authorised state, the point at which a booking is made.
    executa("UPDATE SOLICITAGUIA2 SET DATA = CURRENT_DATE, STATUS = 2 WHERE INDICE = 8004");
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE) VALUES (9601, 1, CURRENT_DATE + 4, '08:00', 9101, 'ANA')");
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE) VALUES (9602, 1, CURRENT_DATE + 4, '09:00', 9102, 'BRUNO')");
    // The last argument makes the call look in MARCACIRURGIA instead of MARCACAO. 9602 is Bruno's
    // and the request is Ana's, so nothing is linked.
    EXPECT_FALSE(ca::VinculaMarcacao(banco(), 8004, 9602, 7, QString(), true));
    EXPECT_TRUE(coluna("MARCACAO", 8004).isNull());
    EXPECT_TRUE(ca::VinculaMarcacao(banco(), 8004, 9601, 7, QStringLiteral("jejum"), true));
    EXPECT_EQ(status(8004), 3);
    EXPECT_EQ(coluna("MARCACAO", 8004).toInt(), 9601);
    // The date is taken from the booking, four days ahead, and not from the day of linking.
    EXPECT_EQ(coluna("DATAMARCACAO", 8004).toDate(), QDate::currentDate().addDays(4));
    // The observation goes to the table the booking was read from.
    EXPECT_EQ(s(valorGravado("SELECT OBSERVACAO FROM MARCACIRURGIA WHERE NUMERO = 9601").toString()), "jejum");
}

// Linking writes to both sides, the item and the appointment, and ConfereMarcacao later tests
// whether the link still holds. Both compare the appointment's patient with the request's.
TEST_F(ControleAutorizaTest, ABookingLinksBothWaysOnlyForTheRequestsPatient)
{
    executa("UPDATE SOLICITAGUIA2 SET DATA = CURRENT_DATE, STATUS = 2 WHERE INDICE = 8001");
    // Bruno's booking caught by the watch is not linked.
    EXPECT_FALSE(ca::VinculaMarcacao(banco(), 8001, 9502, 7, QStringLiteral("nada")));
    EXPECT_EQ(status(8001), 2);
    EXPECT_TRUE(coluna("MARCACAO", 8001).isNull());
    // The refusal covers the appointment side too: the observation given with the call must not
    // reach another patient's booking.
    EXPECT_TRUE(valorGravado("SELECT OBSERVACAO FROM MARCACAO WHERE NUMERO = 9502").isNull());
    // Ana's is, with the booked date, the stamps and the observation with its apostrophe.
    EXPECT_TRUE(ca::VinculaMarcacao(banco(), 8001, 9501, 7, QStringLiteral("jejum d'água")));
    EXPECT_EQ(status(8001), 3);
    EXPECT_EQ(coluna("MARCACAO", 8001).toInt(), 9501);
    // Two dates are kept: DATAMARCACAO is the booked day, ten days ahead, and DATAMARC is the day
    // the link was made.
    EXPECT_EQ(coluna("DATAMARCACAO", 8001).toDate(), QDate::currentDate().addDays(10));
    EXPECT_EQ(coluna("USERMARCADO", 8001).toInt(), 7);
    EXPECT_EQ(coluna("DATAMARC", 8001).toDate(), QDate::currentDate());
    EXPECT_EQ(s(valorGravado("SELECT OBSERVACAO FROM MARCACAO WHERE NUMERO = 9501").toString()), "jejum d'água");
    // From the appointment back to its item.
    EXPECT_EQ(valorGravado("SELECT INDICE FROM SOLICITAGUIA2 WHERE MARCACAO = 9501").toInt(), 8001);
    // Still Ana's: the save rule keeps the link.
    EXPECT_TRUE(ca::ConfereMarcacao(banco(), 8001, 7));
    EXPECT_EQ(status(8001), 3);
    // Given to Bruno meanwhile: the link goes and the item is authorised again.
    executa("UPDATE MARCACAO SET CODIGOPAC = 9102 WHERE NUMERO = 9501");
    // False says that the link was dropped. The item goes from 3 back to 2, so that it can be
    // booked again.
    EXPECT_FALSE(ca::ConfereMarcacao(banco(), 8001, 7));
    EXPECT_EQ(status(8001), 2);
    EXPECT_TRUE(coluna("MARCACAO", 8001).isNull());
}

TEST_F(ControleAutorizaTest, TheOtherItemsWithoutBookingTakeTheLink)
{
    // An active item of the same request that already has a booking, to show that it is not moved
    // to another.
    executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS, DESATIVAR, MARCACAO) VALUES (8005, 7001, '40301040', 3, '0', 9502)");
    executa("UPDATE SOLICITAGUIA2 SET DATA = CURRENT_DATE, STATUS = 2 WHERE INDICE = 8001");
    // The next call copies the booking of 8001, so without this link the rest would mean nothing.
    ASSERT_TRUE(ca::VinculaMarcacao(banco(), 8001, 9501, 7, QString()));
    EXPECT_EQ(ca::AssociaOutrosItens(banco(), 8001), 2);  // 8002 and the deactivated 8003
    EXPECT_EQ(coluna("MARCACAO", 8002).toInt(), 9501);
    // 8002 was billed (5); taking the booking puts it at 3 like the item it follows.
    EXPECT_EQ(status(8002), 3);
    EXPECT_EQ(coluna("DATAMARCACAO", 8002).toDate(), QDate::currentDate().addDays(10));
    EXPECT_EQ(coluna("MARCACAO", 8005).toInt(), 9502);  // booked elsewhere: left alone
    EXPECT_TRUE(coluna("MARCACAO", 8004).isNull());     // another request
}

// Adds the window to the seeded rows, with a user logged in and the messages scripted. Each test
// starts with the list open on 8001, the only item the window's starting filter shows.
class ControleAutorizaJanelaTest : public ControleAutorizaTest {
protected:
    void SetUp() override
    {
        ControleAutorizaTest::SetUp();
        // Stamps written by the window carry this user, which is why the tests below look for 1
        // where the direct calls passed 7.
        Sessao().UsuarioEmUso = QStringLiteral("1");
        // In place before the window exists, so that a message raised while it opens is caught as
        // well.
        msgs = std::make_unique<ScriptedMessages>();
        // A stand-in for the appointment book: the fields the desk hands over.
        if (!ui::windowRegistry().contains(QStringLiteral("TRegMarcacao")))
            ui::windowRegistry().add(QStringLiteral("TRegMarcacao"), [] {
                // The registry outlives a single test, so the entry is added once and builds a new
                // widget each time it is asked for.
                auto* w = new QWidget;
                (new QLineEdit(w))->setObjectName(QStringLiteral("w_Codigo"));
                (new QLineEdit(w))->setObjectName(QStringLiteral("edBuscaPac"));
                // The property is the channel between desk and book: -1 when nobody waits, 0 while
                // the desk waits for a booking, and the booking's number once one is saved.
                w->setProperty("Autorizacao", -1);
                return w;
            });
        janela = std::make_unique<TControleAutoriza>();
        janela->Filtrar();
    }
    void TearDown() override
    {
        // The window goes before the scripted messages and the session, since it may use both
        // while it closes.
        janela.reset();
        msgs.reset();
        // The session is global; left as it is, user 1 would remain logged in for later tests.
        Sessao() = TSessao();
        ControleAutorizaTest::TearDown();
    }
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<TControleAutoriza> janela;
};

// Clearing the date and marking for XML meet a held row as the status menu
// does: one message, nothing written, the list on the same row; once the
// other station lets go the same actions go through.
TEST_F(ControleAutorizaJanelaTest, ClearingTheDateAndMarkingForXmlOnAHeldRowSayWhichAndWriteNothing)
{
    // The window's actions work on the current row, so the test is pointless if the list opened
    // elsewhere.
    ASSERT_EQ(janela->indiceAtual(), 8001);
    // Gives the item a date, so that a clearing that failed can be told from one that had nothing
    // to clear.
    executa("UPDATE SOLICITAGUIA2 SET DATA = CURRENT_DATE WHERE INDICE = 8001");
    db::Database outra;
    ligaOutraEstacao(outra);
    outra.connect();
    db::Transaction trOutra(&outra);
    db::Query q(&outra, &trOutra);
    q.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET MOTIVO = 'EM USO' WHERE INDICE = 8001"));
    q.execSQL();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("O item está sendo alterado em outra estação"));
    janela->LimparDataAutorizacao();
    msgs->verifyDone();
    // The date is still stored: the failed clearing wrote nothing.
    EXPECT_EQ(coluna("DATA", 8001).toDate(), QDate::currentDate());
    msgs->expect(ui::MsgKind::Error, QStringLiteral("nenhum foi marcado"));
    janela->MarcarTodosXml();
    msgs->verifyDone();
    EXPECT_EQ(status(8001), 1);
    EXPECT_EQ(janela->indiceAtual(), 8001);
    // The other update is undone and the row is free, so the same two actions can now succeed.
    trOutra.rollback();
    janela->LimparDataAutorizacao();
    EXPECT_TRUE(coluna("DATA", 8001).isNull());
    EXPECT_EQ(janela->indiceAtual(), 8001);
    janela->MarcarTodosXml();
    // 7 is the "XML" status.
    EXPECT_EQ(status(8001), 7);
}

TEST_F(ControleAutorizaJanelaTest, TheStatusMenuOnAHeldRowSaysSoAndTheListStaysOpen)
{
    ASSERT_EQ(janela->indiceAtual(), 8001);
    // The default filter shows items not yet authorised from today on, which leaves 8001 alone.
    EXPECT_EQ(s(janela->TotalReg->text()), "Total de Reg: 1");
    db::Database outra;
    ligaOutraEstacao(outra);
    outra.connect();
    db::Transaction trOutra(&outra);
    db::Query q(&outra, &trOutra);
    q.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET MOTIVO = 'EM USO' WHERE INDICE = 8001"));
    q.execSQL();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("outra estação"));
    janela->ColocaComo(ca::Negado);
    msgs->verifyDone();
    EXPECT_EQ(status(8001), 1);
    // Releases the row, so the next refusal comes from the missing date and not from the lock.
    trOutra.rollback();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("É necessário colocar a data de autorização"));
    janela->ColocaComo(ca::Autorizado);
    msgs->verifyDone();
    // Refusing needs no date, so the same item that could not be authorised now goes to 4.
    janela->ColocaComo(ca::Negado);
    EXPECT_EQ(status(8001), 4);
    // The refused attempts and the successful change must all leave the list open for further
    // work.
    EXPECT_TRUE(janela->Solicitacao->active());
    // Sorting: the first click descends, the second ascends; the list stays open.
    janela->OrdenaColuna(1);
    EXPECT_TRUE(janela->Solicitacao->active());
    EXPECT_TRUE(janela->Solicitacao->sql().join(u' ').contains(QLatin1String("ORDER BY SOLICITAGUIA.NUMERO DESC")));
    // A second click on the same column turns the direction round, so the window has to remember
    // the last column and direction.
    janela->OrdenaColuna(1);
    EXPECT_TRUE(janela->Solicitacao->sql().join(u' ').contains(QLatin1String("ORDER BY SOLICITAGUIA.NUMERO ASC")));
    // Utilisation over the period: 8001 and 8002 listed, 8002 billed.
    janela->cbNotAutorizado->setChecked(false);
    janela->AproveitamentoClick();
    // One billed item of two listed is 50.00%. 8001 counts in the base although it was refused
    // above.
    EXPECT_EQ(s(janela->LabelAproveitamento->text()), "Aproveitamento 50.00%");
    EXPECT_EQ(s(janela->TotalReg->text()), "Total de Reg: 1");   // left on "Faturado"
}

// Follows a booking from start to end: the desk opens the book with patient and exam filled in, a
// timer watches the book's property, and the link is made only when a booking of the right patient
// turns up.
TEST_F(ControleAutorizaJanelaTest, BookingAnAuthorisedItemWaitsForTheRequestsPatientsBooking)
{
    // 8001 is still at 1, so the desk refuses before it opens the book.
    msgs->expect(ui::MsgKind::Information, QStringLiteral("Só permitido após o procedimento for autorizado"));
    janela->RealizarMarcacao();
    msgs->verifyDone();
    // Once authorised, the item would drop out of a list limited to items not authorised, and the
    // later steps need to find it there.
    janela->cbNotAutorizado->setChecked(false);
    janela->Filtrar();
    // 8002 is listed too now, so the row has to be chosen by its index.
    ASSERT_TRUE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8001}));
    // The date is asked first and the password second; the answers are scripted in that order.
    msgs->expectInput(QStringLiteral("Autorizado em"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    msgs->expectInput(QStringLiteral("Senha"), QStringLiteral("X9"));
    janela->InformaAutorizacao();
    msgs->verifyDone();
    EXPECT_EQ(status(8001), 2);
    EXPECT_EQ(coluna("USERAUTORIZACAO", 8001).toInt(), 1);
    janela->Filtrar();
    ASSERT_TRUE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8001}));
    janela->RealizarMarcacao();
    // The book that the desk opened, here the plain widget registered by the fixture.
    QWidget* livro = janela->Marcacao;
    ASSERT_TRUE(livro);
    // Set to 0 by the desk: the book now owes it a booking number.
    EXPECT_EQ(livro->property("Autorizacao").toInt(), 0);
    EXPECT_EQ(s(livro->findChild<QLineEdit*>(QStringLiteral("edBuscaPac"))->text()), "9101");
    EXPECT_EQ(s(livro->property("x_Codamb").toString()), "40301010");
    EXPECT_TRUE(janela->Vigia->isActive());
    // Called directly in place of the timer. With the property still at 0 the watch does nothing
    // and keeps running.
    janela->VigiaMarcacao();   // nothing booked yet
    EXPECT_TRUE(janela->Vigia->isActive());
    // Bruno's booking comes first: not linked, the watch goes on.
    livro->setProperty("Autorizacao", 9502);
    // The observation is asked before the patient is compared, so even a booking that ends up
    // refused brings up this question.
    msgs->expectInput(QStringLiteral("Observação"), QString());
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("não é do paciente da solicitação"));
    janela->VigiaMarcacao();
    msgs->verifyDone();
    EXPECT_TRUE(coluna("MARCACAO", 8001).isNull());
    // Put back to 0 after the refusal; if 9502 stayed there, the next round would take the same
    // booking again.
    EXPECT_EQ(livro->property("Autorizacao").toInt(), 0);
    EXPECT_TRUE(janela->Vigia->isActive());
    livro->setProperty("Autorizacao", 9501);
    msgs->expectInput(QStringLiteral("Observação"), QStringLiteral("trazer exames"));
    janela->VigiaMarcacao();
    msgs->verifyDone();
    EXPECT_FALSE(janela->Vigia->isActive());
    // -1 tells the book that nobody waits any longer, and the timer has stopped with it.
    EXPECT_EQ(livro->property("Autorizacao").toInt(), -1);
    EXPECT_EQ(coluna("MARCACAO", 8001).toInt(), 9501);
    EXPECT_EQ(status(8001), 3);
    EXPECT_EQ(s(valorGravado("SELECT OBSERVACAO FROM MARCACAO WHERE NUMERO = 9501").toString()), "trazer exames");
    // The request's other items take the same booking.
    ASSERT_TRUE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8001}));
    // The menu sets its items up just before it opens, so the signal is sent by hand. 8002 has no
    // booking yet, which makes the item for the others visible.
    Q_EMIT janela->MenuStatus->aboutToShow();
    EXPECT_TRUE(janela->Associar->isVisible());
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("As demais solicitações foram registradas para a marcação"));
    janela->AssociarOutros();
    msgs->verifyDone();
    EXPECT_EQ(coluna("MARCACAO", 8002).toInt(), 9501);
    Q_EMIT janela->MenuStatus->aboutToShow();   // no item of the request is left without booking
    EXPECT_FALSE(janela->Associar->isVisible());
    // Booking it again: the appointment still is Ana's, so the desk says where and does nothing.
    ASSERT_TRUE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8001}));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("Exame marcado para:"));
    janela->RealizarMarcacao();
    msgs->verifyDone();
    // No watch was started, so the existing link cannot be replaced by a second booking.
    EXPECT_FALSE(janela->Vigia->isActive());
}

// The whole text must be a number once its outer blanks are gone; a number followed by anything
// else is refused, not cut short. The search condition that follows uses that number alone.
TEST(ControleAutorizaRegras, TheSearchesTakeAWholeNumberAndIgnoreTheFilter)
{
    const struct {
        const char* texto;
        bool aceito;
        qint64 valor;
    } casos[] = {{"9101", true, 9101}, {" 42 ", true, 42}, {"12a", false, 0}, {"1.5", false, 0}, {"9101; DELETE", false, 0}};
    for (const auto& c : casos) {
        // The value is compared only for accepted texts; for the others the error text is what
        // counts.
        qint64 v = -1;
        QString erro;
        EXPECT_EQ(ca::NumeroDigitado(QString::fromUtf8(c.texto), v, erro), c.aceito) << c.texto;
        if (c.aceito) EXPECT_EQ(v, c.valor) << c.texto;
        else EXPECT_TRUE(erro.contains(QStringLiteral("não é um valor inteiro válido"))) << c.texto;
    }
    const ca::Condicao c = ca::CondicaoBusca(ca::Busca::Solicitacao, 7001);
    // No period, status or plan appears here. The one condition added to the number is that the
    // item is active.
    EXPECT_EQ(s(c.texto), "WHERE (SOLICITAGUIA.NUMERO = :CA_P0) AND (SOLICITAGUIA2.DESATIVAR = '0')");
    ASSERT_EQ(c.valores.size(), 1);
    EXPECT_EQ(c.valores[0].toLongLong(), 7001);
}

TEST_F(ControleAutorizaTest, ClearingTheAuthorisationDateKeepsTheStatusAndXmlMarksOnlyTheListedItems)
{
    // 8002 is billed and stays at 5: clearing the date does not take an item back to an earlier
    // status.
    EXPECT_EQ(ca::LimpaDataAutorizacao(banco(), 8002), ca::Resultado::Feito);
    EXPECT_TRUE(coluna("DATA", 8002).isNull());
    EXPECT_EQ(status(8002), 5);
    // 9999 does not exist and is left out of the count, so three numbers give 2. The result is the
    // number of rows changed, not of rows asked for.
    EXPECT_EQ(ca::MarcaTodosXml(banco(), {8001, 8004, 9999}), 2);
    EXPECT_EQ(status(8001), 7);
    EXPECT_EQ(status(8004), 7);
    // 8002 belongs to the same request as 8001 but was not passed in, so it is not marked.
    EXPECT_EQ(status(8002), 5);
}

// The text is built from the user and date columns of the request and of the item. A step without
// a user, or with user 0, is left out whole.
TEST_F(ControleAutorizaTest, TheAuditTextNamesEachStepDone)
{
    // NOME and A_NOME differ, which shows that the full name in A_NOME is the one printed.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME) VALUES (31, 'CARLA', 'CARLA DIAS')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME) VALUES (32, 'DANI', 'DANIEL LIMA')");
    executa("UPDATE SOLICITAGUIA SET USER1 = 31, DATA1 = '2026-03-02 08:15:00', USER2 = 0 WHERE NUMERO = 7001");
    executa("UPDATE SOLICITAGUIA2 SET USERENVIADO = 32, DATAENVIO = '2026-03-03', USERMOTIVO = 0, "
            "USERAUTORIZACAO = 31, DATAAUTORIZADO = '2026-03-05' WHERE INDICE = 8001");
    // Inclusion always; no change (USER2 0), nor patient informed, reason or booking.
    EXPECT_EQ(s(ca::TextoAuditoria(banco(), 8001)),
              "Responsável pela inclusão:CARLA DIAS\nData da Inclusão:02/03/2026 08:15:00\n"
              "\nResponsável pelo Envio  :DANIEL LIMA\nNo dia   : 03/03/2026"
              "\nResponsável pela Autorização  :CARLA DIAS\nNo dia   : 05/03/2026");
    // With a real user in USER2 the section on the last change appears, and its date carries the
    // time as the inclusion's does.
    executa("UPDATE SOLICITAGUIA SET USER2 = 32, DATA2 = '2026-03-04 10:00:00' WHERE NUMERO = 7001");
    EXPECT_TRUE(ca::TextoAuditoria(banco(), 8001)
                    .contains(QStringLiteral("Responsável pela Ult. Alteração:DANIEL LIMA\nData da Alteração:04/03/2026 10:00:00\n")));
}

// Values typed in the list pass through the rules of their fields when set and through the save
// rules when posted. Refused values differ: a bad status raises an abort, a bad "Pac. Avisado?"
// only warns.
TEST_F(ControleAutorizaJanelaTest, TypingInTheListFollowsTheFieldRulesAndCommits)
{
    janela->cbNotAutorizado->setChecked(false);
    janela->Filtrar();
    db::DataSet* l = janela->Solicitacao;
    // ASSERT_TRUE inside a lambda leaves only the lambda: a failed search is reported, but the
    // test goes on with the row it was on.
    const auto vaiPara = [&](int indice) { ASSERT_TRUE(l->locate(QStringLiteral("INDICE"), {indice})); };
    // The authorisation date on an item sent by e-mail: authorised, stamped, stored for the other stations.
    vaiPara(8001);
    l->edit();
    // The date rule runs on this assignment, before the post; the checks below read what the post
    // committed.
    l->fieldByName(QStringLiteral("DATA"))->setValue(QDate(2026, 3, 9));
    l->post();
    EXPECT_EQ(status(8001), 2);
    EXPECT_EQ(coluna("DATA", 8001).toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(coluna("USERAUTORIZACAO", 8001).toInt(), 1);
    EXPECT_EQ(coluna("DATAAUTORIZADO", 8001).toDate(), QDate::currentDate());
    // A typed status outside 0 to 5 is refused and the row keeps its value.
    vaiPara(8001);
    l->edit();
    msgs->expect(ui::MsgKind::Error, QStringLiteral("fora do intervalo"));
    // The message appears first and the abort then stops the assignment. 7 is a real status, but
    // it is set from the menu and cannot be typed.
    EXPECT_THROW(l->fieldByName(QStringLiteral("STATUS"))->setValue(7), db::Abort);
    msgs->verifyDone();
    // The row is still being edited after the abort, so the next fields are set without another
    // edit() and saved by one post.
    EXPECT_EQ(l->fieldByName(QStringLiteral("STATUS"))->asInteger(), 2);
    // "Pac. Avisado?": only S or N; S stamps who informed.
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Valores Premitidos apenas"));
    l->fieldByName(QStringLiteral("AVISOU"))->setValue(QStringLiteral("X"));
    msgs->verifyDone();
    // The refused letter must not stamp who informed the patient.
    EXPECT_TRUE(l->fieldByName(QStringLiteral("USERAVISADO"))->isNull());
    l->fieldByName(QStringLiteral("AVISOU"))->setValue(QStringLiteral("S"));
    l->fieldByName(QStringLiteral("MOTIVO"))->setValue(QStringLiteral("paciente ciente"));
    l->post();
    EXPECT_EQ(coluna("USERAVISADO", 8001).toInt(), 1);
    // The reason has a stamp of its own, set by typing MOTIVO and separate from the one for "Pac.
    // Avisado?".
    EXPECT_EQ(coluna("USERMOTIVO", 8001).toInt(), 1);
    EXPECT_EQ(s(coluna("AVISOU", 8001).toString()), "S");
    // A password on a refused item leaves it refused.
    executa("UPDATE SOLICITAGUIA2 SET STATUS = 4 WHERE INDICE = 8004");
    janela->cbNotAutorizado->setChecked(false);
    // Request 7002 is 20 days old, so the period has to begin earlier for 8004 to be listed.
    janela->data1->setDate(QDate::currentDate().addDays(-30));
    janela->Filtrar();
    vaiPara(8004);
    l->edit();
    l->fieldByName(QStringLiteral("SENHA"))->setValue(QStringLiteral("P1"));
    l->post();
    // The password is stored, yet the status stays at 4: only items below "Autorizado" are lifted.
    EXPECT_EQ(status(8004), 4);
    EXPECT_EQ(s(coluna("SENHA", 8004).toString()), "P1");
}

TEST_F(ControleAutorizaJanelaTest, SavingABookedItemChecksItsBookingAsItIsNow)
{
    // The item is marked as booked but has neither booked date nor user stamp, so whatever appears
    // in those columns later was written by the save.
    executa("UPDATE SOLICITAGUIA2 SET DATA = CURRENT_DATE, STATUS = 3, MARCACAO = 9501 WHERE INDICE = 8001");
    janela->cbNotAutorizado->setChecked(false);
    janela->Filtrar();
    db::DataSet* l = janela->Solicitacao;
    ASSERT_TRUE(l->locate(QStringLiteral("INDICE"), {8001}));
    // Still Ana's: the booked date comes from the appointment.
    l->edit();
    // Any field would do: it is the post that checks the booking, whichever column was typed.
    l->fieldByName(QStringLiteral("AUTORIZADOR"))->setValue(QStringLiteral("JOANA"));
    l->post();
    EXPECT_EQ(coluna("DATAMARCACAO", 8001).toDate(), QDate::currentDate().addDays(10));
    EXPECT_EQ(coluna("USERMARCADO", 8001).toInt(), 1);
    EXPECT_EQ(status(8001), 3);
    // Given to Bruno by another station meanwhile: the link goes, back to "Autorizado".
    executa("UPDATE MARCACAO SET CODIGOPAC = 9102 WHERE NUMERO = 9501");
    // The row is found again before the second edit, so that the change surely falls on 8001.
    ASSERT_TRUE(l->locate(QStringLiteral("INDICE"), {8001}));
    l->edit();
    l->fieldByName(QStringLiteral("AUTORIZADOR"))->setValue(QStringLiteral("PEDRO"));
    l->post();
    EXPECT_EQ(status(8001), 2);
    EXPECT_TRUE(coluna("MARCACAO", 8001).isNull());
    // Dropping the link does not cancel the save: the text typed in the same edit is stored with
    // it.
    EXPECT_EQ(s(coluna("AUTORIZADOR", 8001).toString()), "PEDRO");
}

// The searches replace the filter's list with the rows of one patient or request, and later
// actions work on whatever list is open. The counts follow from the seeded rows.
TEST_F(ControleAutorizaJanelaTest, SearchesMenuItemsAndAComputedColumnTitle)
{
    // F6 with a text that is no number: the list stays as it was.
    msgs->expectInput(QStringLiteral("Codigo Paciente..."), QStringLiteral("91x"));
    msgs->expect(ui::MsgKind::Error, QStringLiteral("não é um valor inteiro válido"));
    janela->LocalizaCodigoPaciente();
    msgs->verifyDone();
    EXPECT_EQ(s(janela->TotalReg->text()), "Total de Reg: 1");
    // F6 ignores the filter: Ana's active items of both requests, authorised or not; never the deactivated 8003.
    msgs->expectInput(QStringLiteral("Codigo Paciente..."), QStringLiteral("9101"));
    janela->LocalizaCodigoPaciente();
    msgs->verifyDone();
    // 8001 and 8002 of request 7001 and 8004 of 7002; the period and the "Não Autorizado" tick
    // would have hidden two of them.
    EXPECT_EQ(s(janela->TotalReg->text()), "Total de Reg: 3");
    EXPECT_FALSE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8003}));
    // F7 by request number.
    msgs->expectInput(QStringLiteral("Codigo Solicitação/Autorização..."), QStringLiteral("7002"));
    janela->LocalizaSolicitacao();
    msgs->verifyDone();
    EXPECT_EQ(s(janela->TotalReg->text()), "Total de Reg: 1");
    EXPECT_EQ(janela->indiceAtual(), 8004);
    // F3: the patient chosen in the list.
    janela->escolhePaciente = [] { return qint64(9102); };
    // Bruno has an appointment but no request, so the list is empty and not in error.
    janela->LocalizaPaciente();
    EXPECT_EQ(s(janela->TotalReg->text()), "Total de Reg: 0");
    // An empty answer does nothing.
    msgs->expectInput(QStringLiteral("Codigo Solicitação/Autorização..."), QString());
    janela->LocalizaSolicitacao();
    msgs->verifyDone();
    EXPECT_EQ(s(janela->TotalReg->text()), "Total de Reg: 0");

    // "Marcar todos para Envio de XML" marks the listed items only.
    msgs->expectInput(QStringLiteral("Codigo Solicitação/Autorização..."), QStringLiteral("7001"));
    janela->LocalizaSolicitacao();
    msgs->verifyDone();
    janela->MarcarTodosXml();
    EXPECT_EQ(status(8001), 7);
    // The billed 8002 is marked too: being listed is enough, whatever the status was.
    EXPECT_EQ(status(8002), 7);
    EXPECT_EQ(status(8004), 1);
    EXPECT_EQ(status(8003), 0);   // deactivated: not listed

    // The title of a computed column ("Iten(s)", "OPME", "Marcado em") keeps the list open and its ordering.
    const QString antes = janela->Solicitacao->sql().join(u' ');
    // These columns have no field to order by. The SQL must stay exactly the same, since an empty
    // or broken ordering would close the list. Inside the loop the variable hides the helper of
    // the same name.
    for (int coluna : {0, 3, 24}) {
        janela->OrdenaColuna(coluna);
        EXPECT_TRUE(janela->Solicitacao->active()) << coluna;
        EXPECT_EQ(s(janela->Solicitacao->sql().join(u' ')), s(antes)) << coluna;
    }
    janela->OrdenaColuna(2);   // "Status"
    EXPECT_TRUE(janela->Solicitacao->sql().join(u' ').contains(QLatin1String("ORDER BY SOLICITAGUIA2.STATUS DESC")));
    EXPECT_TRUE(janela->Solicitacao->active());

    // "Registrar Internamento" only for an authorised or booked admission, and it changes nothing.
    ASSERT_TRUE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8001}));
    Q_EMIT janela->MenuStatus->aboutToShow();
    // 8001 belongs to an exam request, so admission is not offered.
    EXPECT_FALSE(janela->Internamento->isEnabled());
    // 8004 belongs to an admission request; with status 2 it meets both conditions. The search
    // that follows reads the row again with its new status.
    executa("UPDATE SOLICITAGUIA2 SET STATUS = 2 WHERE INDICE = 8004");
    msgs->expectInput(QStringLiteral("Codigo Solicitação/Autorização..."), QStringLiteral("7002"));
    janela->LocalizaSolicitacao();
    msgs->verifyDone();
    Q_EMIT janela->MenuStatus->aboutToShow();
    EXPECT_TRUE(janela->Internamento->isEnabled());
}

// An evaluation visit is booked with the same book and the same patient and exam, but it is not
// the authorised procedure, so the item must stay free for the real booking.
TEST_F(ControleAutorizaJanelaTest, TheEvaluationBookingOpensTheBookAndLinksNothing)
{
    executa("UPDATE SOLICITAGUIA2 SET DATA = CURRENT_DATE, STATUS = 2 WHERE INDICE = 8001");
    janela->cbNotAutorizado->setChecked(false);
    janela->Filtrar();
    ASSERT_TRUE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8001}));
    janela->MarcacaoAvaliacao();
    QWidget* livro = janela->Marcacao;
    ASSERT_TRUE(livro);
    EXPECT_EQ(s(livro->findChild<QLineEdit*>(QStringLiteral("edBuscaPac"))->text()), "9101");
    EXPECT_EQ(s(livro->property("x_Codamb").toString()), "40301010");
    // Still -1, unlike in the authorised booking: the book is not asked to hand a number back.
    EXPECT_EQ(livro->property("Autorizacao").toInt(), -1);
    EXPECT_FALSE(janela->Vigia->isActive());
    EXPECT_TRUE(coluna("MARCACAO", 8001).isNull());
    EXPECT_EQ(status(8001), 2);
}

// The reports page lists all of the patient's reports, whichever request they came from, and a
// setting decides between one page for each exam text and a single page with the general text.
TEST_F(ControleAutorizaJanelaTest, TheReportsPageShowsThePatientsReportsAndPrintsOneCopyPerExamText)
{
    criaDados();   // the report print reads the company
    executa("INSERT INTO SOLICITAGUIA (NUMERO, CONVENIO, CODIGOPAC, A_DATA, TIPOGUIA, MEDRESP) VALUES (7003, 10, 9102, CURRENT_DATE, '3', 1)");
    // A request of Bruno, who has no reports, for the e-mail check at the end.
    executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, STATUS, DESATIVAR) VALUES (8006, 7003, '40301010', 0, '0')");
    // Ana: 6002 the earliest, of no request; 6001 of request 7001 with three exam texts and one exam without.
    executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, A_DATAFAT, MEDRESP, NOMEMEDICO, SOLICITAINTER, LAUDO) "
            "VALUES (6001, 9101, '2026-01-10 09:00:00', 1, 'DRA SOLICITANTE', 7001, 'Laudo geral')");
    executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, A_DATAFAT, MEDRESP, NOMEMEDICO, LAUDO) "
            "VALUES (6002, 9101, '2025-12-01 09:00:00', 1, 'DR ANTIGO', 'Laudo antigo')");
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, LAUDO) VALUES (6101, 6001, 'Exame um')");
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, LAUDO) VALUES (6102, 6001, 'Exame dois')");
    // An exam without text, which must not print an empty page.
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2) VALUES (6103, 6001)");
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, LAUDO) VALUES (6104, 6001, 'Exame tres')");
    janela->cbNotAutorizado->setChecked(false);
    janela->Filtrar();
    ASSERT_TRUE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8001}));
    // Selecting the page is what opens its lists; until then they stay closed.
    janela->PageControl1->setCurrentIndex(2);
    ASSERT_TRUE(janela->LCPS1->active());
    EXPECT_EQ(janela->LCPS1->recordCount(), 2);
    // Reports run from the oldest to the newest, so 6002 of December comes before 6001 of January
    // although its number is higher.
    EXPECT_EQ(janela->LCPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 6002);
    EXPECT_EQ(s(janela->LaudoSolicitante->text()), "DR ANTIGO");
    janela->MoveLaudo(3);
    EXPECT_EQ(janela->LCPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 6001);
    QTemporaryDir pasta;
    // The settings object is global, so the test puts its own in place, kept in a temporary folder
    // that lasts as long as the test.
    Arquivos::IniConfig = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("config.ini")));
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("laudoporexame"), QStringLiteral("1"));
    const report::Document doc = janela->DocumentoLaudo();
    // Four exams, one of them without text, give three pages. The loop below reads these pages, so
    // a wrong count has to stop the test here.
    ASSERT_EQ(doc.pageCount(), 3);
    const char* const textos[] = {"Exame um", "Exame dois", "Exame tres"};
    for (int p = 0; p < 3; ++p) {
        // Pages are counted from 1 in the captured text.
        const QString pagina = report::captureText(doc).texts(p + 1).join(u' ');
        EXPECT_TRUE(pagina.contains(QLatin1String(textos[p]))) << p << s(pagina);
    }
    // The report's own text once.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("laudoporexame"), QStringLiteral("0"));
    const report::Document geral = janela->DocumentoLaudo();
    // With the setting at 0 the exam texts are not used and the report's own text fills one page.
    ASSERT_EQ(geral.pageCount(), 1);
    EXPECT_TRUE(report::captureText(geral).contains(QStringLiteral("Laudo geral")));
    // Removes the test's settings, so that no later test reads them from a folder that is gone.
    Arquivos::IniConfig.reset();
    // Leaving the page closes the lists.
    janela->PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(janela->LCPS1->active());
    // E-mailing the report of a patient without reports says so and sends nothing.
    janela->Filtrar();
    ASSERT_TRUE(janela->Solicitacao->locate(QStringLiteral("INDICE"), {8006}));
    msgs->expect(ui::MsgKind::Warning, QStringLiteral("Nenhum laudo digitado para essa solicitação"));
    janela->EnviaEmail(5);
    msgs->verifyDone();
    // The action moves to the reports page to look for a report and stays there after the warning.
    EXPECT_EQ(janela->PageControl1->currentIndex(), 2);
}

// Three lists of exams from different tables share one period and one tick filter, so each table
// gets the same four cases and one expected count serves all three.
TEST_F(ControleAutorizaJanelaTest, TheOutsideExamListsFilterByTickAndPeriodAndStoreATick)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (77, 'DR PRESCRITOR')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, MEDRESP) VALUES (5001, 9101, 77)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, A_MEDICOS) VALUES (4001, 5001, 77)");
    executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO) VALUES (4101, 5001, 77, CURRENT_TIMESTAMP, 1)");
    // In each list: ticked today, not ticked today, no tick today, ticked 40 days ago.
    const char* const marcas[] = {"'S'", "'N'", "NULL", "'S'"};
    // The sequences run in step: case 1, the one not ticked, is 4202, 4302 and 4402 in the three
    // tables.
    for (int i = 0; i < 4; ++i) {
        // Only the last case is old; being ticked, it would make the count for ticked rows 2 if
        // the period were ignored.
        const QString quando = i == 3 ? QStringLiteral("CURRENT_DATE - 40") : QStringLiteral("CURRENT_TIMESTAMP");
        executa(QStringLiteral("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOAMB, A_DATA1, AUTORIZADO) VALUES (%1, 4001, '40301010', %2, %3)")
                    .arg(4201 + i).arg(quando, QLatin1String(marcas[i])));
        executa(QStringLiteral("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB, A_DATA1, AUTORIZADO) VALUES (%1, 4101, '40301010', %2, %3)")
                    .arg(4301 + i).arg(quando, QLatin1String(marcas[i])));
        executa(QStringLiteral("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOAMB, QTDE, DATA2, AUTORIZADO) VALUES (%1, 5001, '40301010', 1, %2, %3)")
                    .arg(4401 + i).arg(quando, QLatin1String(marcas[i])));
    }
    // The lists stay closed until "Filtrar".
    EXPECT_FALSE(janela->Prescricoes->active());
    const struct {
        int status;
        int linhas;
    } casos[] = {{0, 3}, {1, 1}, {2, 1}};   // "Todos" counts the row without tick
    for (const auto& c : casos) {
        janela->StatusExames->setCurrentIndex(c.status);
        janela->FiltrarExames();
        // The casts give the list a single element type, which the loop needs to deduce it.
        for (db::Query* q : {janela->Prescricoes, static_cast<db::Query*>(janela->Intercorrencias), static_cast<db::Query*>(janela->Ambulatorio)})
            EXPECT_EQ(q->recordCount(), c.linhas) << c.status << " " << s(q->sql().join(u' '));
    }
    janela->StatusExames->setCurrentIndex(2);
    janela->FiltrarExames();
    EXPECT_EQ(s(janela->Prescricoes->fieldByName(QStringLiteral("PACIENTE"))->asString()), "ANA AUTORIZA");
    EXPECT_EQ(s(janela->Ambulatorio->fieldByName(QStringLiteral("PROFISSIONAL"))->asString()), "DR PRESCRITOR");
    // A period choice moves the dates only; the lists change on "Filtrar".
    janela->w_IntervaloExames->setCurrentIndex(5);
    janela->mudaPeriodoExames();
    // Thirty days counted with today as the last one, hence 29 days back.
    EXPECT_EQ(janela->w_Data1->date(), QDate::currentDate().addDays(-29));
    EXPECT_EQ(janela->Intercorrencias->recordCount(), 1);
    // A tick of an intercurrence exam is stored for the other stations at once.
    janela->StatusExames->setCurrentIndex(1);
    janela->FiltrarExames();
    ASSERT_EQ(janela->Intercorrencias->recordCount(), 1);
    // The one row listed under status 1 is 4302, stored as 'N'.
    janela->Intercorrencias->edit();
    janela->Intercorrencias->fieldByName(QStringLiteral("AUTORIZADO"))->setValue(QStringLiteral("S"));
    janela->Intercorrencias->post();
    // Read back from the table, not from the list, so the tick was committed by the post itself.
    EXPECT_EQ(s(valorGravado("SELECT AUTORIZADO FROM EXAMES2 WHERE SEQUENCIA = 4302").toString()), "S");
}
