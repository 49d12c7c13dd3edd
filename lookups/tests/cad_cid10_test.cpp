/*
 * Runs the CID-10 diagnosis window, and the diagnosis and protocol lookups tied to it, against a
 * test database. The first test checks the tree builder on plain lists; the others share a fixture
 * that stores four rows before the window is built, since its queries read them. A typical test
 * runs a search or picks a page, puts the cursor on one row, calls a window method and then reads
 * the result from the window's query or with a separate SELECT. The window's methods act on the
 * query's current row, so the search and the cursor move must come before the action.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtCore/QAbstractItemModel>
#include <QtWidgets/QDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <memory>

#include "data/tests/DataFixture.h"
#include "lookups/Cad_Cid10.h"
#include "data/Sessao.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaProtocolos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::ScriptedMessages;
using tav::test::s;

// Writes the flat node list as "parent>code" words. A node's pai is the index of its parent in the
// same list, negative for a top node, and the code is the text up to the first blank, so a node
// "A0 - X" under "A - X" gives "A>A0".
QStringList cad_cid10Textos(const QList<Cid10No>& nos)
{
    QStringList r;
    for (const Cid10No& no : nos)
        r << (no.pai < 0 ? QString() : nos.at(no.pai).texto.section(QLatin1Char(' '), 0, 0) + QLatin1Char('>')) +
                 no.texto.section(QLatin1Char(' '), 0, 0);
    return r;
}

// The level comes from the code's length alone and the parent from the rows before it, so the
// order of the input matters. A row that cannot be placed is left out rather than attached to a
// wrong parent.
TEST(Cid10Arvore, NestsByCodeLengthAndDropsRowsThatFitNowhere)
{
    // One case holds the codes in input order and the nodes expected from them; the name is
    // printed when the comparison fails.
    struct Caso {
        const char* nome;
        QStringList codigos;
        QStringList esperado;  // "parent>code" or the top code alone
    };
    // In the fourth case D100 has four characters straight after the two of D1. It is dropped and
    // closes D, so D11 and D110 are dropped too, until E starts a new top node. In the fifth, F
    // already has F00 of three characters below it, so the two of F1 fit nowhere and F01 after it
    // is lost as well.
    const QList<Caso> casos{
        {"four levels", {"A", "A0", "A00", "A000", "A01", "A1", "A10"},
         {"A", "A>A0", "A0>A00", "A00>A000", "A0>A01", "A>A1", "A1>A10"}},
        {"three levels", {"B", "B00", "B000", "B01"}, {"B", "B>B00", "B00>B000", "B>B01"}},
        {"only 3 and 4 characters", {"C00", "C000", "C01"}, {}},
        {"4 straight after 2 ends the top node", {"D", "D1", "D100", "D11", "D110", "E", "E00"},
         {"D", "D>D1", "E", "E>E00"}},
        {"2 under a top node of 3", {"F", "F00", "F1", "F01", "G"}, {"F", "F>F00", "G"}},
        {"rows before the first top node", {"H00", "J", "J00"}, {"J", "J>J00"}},
    };
    for (const Caso& c : casos) {
        QList<QPair<QString, QString>> linhas;
        // Each code gets a trailing blank, so the levels come out right only if blanks are left
        // out of the length: "A " must still count as one character.
        for (const QString& codigo : c.codigos) linhas.append({codigo + QStringLiteral(" "), QStringLiteral("X")});
        EXPECT_EQ(s(cad_cid10Textos(montaArvoreCid10(linhas)).join(QLatin1Char(' '))),
                  s(c.esperado.join(QLatin1Char(' '))))
            << c.nome;
    }
    // The comparison above looks at codes only, so one node is checked for its full text, the code
    // and the description joined by " - ".
    const QList<Cid10No> um = montaArvoreCid10({{QStringLiteral("K"), QStringLiteral("DIGESTIVO")}});
    ASSERT_EQ(um.size(), 1);
    EXPECT_EQ(s(um.first().texto), "K - DIGESTIVO");
}

// Four diagnoses of the test's own (Z-codes), one a category row.
class Cad_Cid10Test : public DadosFixture {
protected:
    // The base fixture comes first because executa needs its database. The rows go in before the
    // window is built, and the events are processed so that what showing the window queues has run
    // before a test starts.
    void SetUp() override
    {
        DadosFixture::SetUp();
        // Z01 is the only one of the four with CAT set to 'S', which the test of the category
        // limit relies on.
        executa(QStringLiteral("INSERT INTO CID (CID10, DESCR, CAT) VALUES ('Z01', 'ZEBRA FEBRE TIFOIDE', 'S')"));
        executa(QStringLiteral("INSERT INTO CID (CID10, DESCR) VALUES ('Z02', 'ZEBRA ASMA AGUDA')"));
        // The doubled apostrophe stores ZEBRA O'BRIEN. This is also the only one of the four rows
        // with a DESCRICAO of its own, which the refresh test expects to find unchanged.
        executa(QStringLiteral("INSERT INTO CID (CID10, DESCR, DESCRICAO) VALUES ('Z03', 'ZEBRA O''BRIEN', 'LOCAL')"));
        executa(QStringLiteral("INSERT INTO CID (CID10, DESCR) VALUES ('Z04', 'ZEBRA TOSSE')"));
        criaDados();
        janela = std::make_unique<TCad_Cid10>();
        janela->show();
        QApplication::processEvents();
    }
    // The window is destroyed before the base fixture is torn down, because its queries work on
    // the fixture's database.
    void TearDown() override
    {
        janela.reset();
        DadosFixture::TearDown();
    }
    // Lists the codes in the query's own order, so it checks sorting as well as content. It walks
    // the real cursor and leaves it on the first row: a position set before the call is lost.
    QStringList codigos()
    {
        QStringList r;
        db::Query* q = janela->CID10;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QStringLiteral("CID10"))->asString().trimmed();
        q->first();
        return r;
    }
    // Sets the box before searching, since the box decides how the text is matched, and calls the
    // search directly, so there is nothing to wait for. setChecked emits no clicked signal, unlike
    // the click() calls in the category test.
    QStringList busca(const QString& texto, bool emToda)
    {
        janela->CheckBox1->setChecked(emToda);
        janela->w_Busca->setText(texto);
        janela->BuscaDescricao();
        return codigos();
    }
    // Moves the cursor within the rows now listed, so the last search must include the code. The
    // result is asserted by the callers, because a failed move would let the next action hit
    // another row.
    bool vaiPara(const QString& codigo)
    {
        return janela->CID10->locate(QStringLiteral("CID10"), {codigo});
    }
    std::unique_ptr<TCad_Cid10> janela;
};

TEST_F(Cad_Cid10Test, DescriptionSearchFollowsTheBoxAndTakesTextAsValue)
{
    // Box checked: the word anywhere.
    QStringList r = busca(QStringLiteral("AGUDA"), true);
    // Membership is checked and not the whole list, because other diagnoses in the database may
    // contain the word too.
    EXPECT_TRUE(r.contains(QStringLiteral("Z02")));
    EXPECT_FALSE(r.contains(QStringLiteral("Z01")));
    // Box unchecked, "%" first: the user's own pattern, descriptions ending in the word.
    r = busca(QStringLiteral("%ASMA AGUDA"), false);
    EXPECT_EQ(s(r.join(QLatin1Char(','))), "Z02");
    // Nothing is added after the user's pattern: ZEBRA ASMA AGUDA contains ASMA but does not end
    // in it, so no row matches.
    EXPECT_TRUE(busca(QStringLiteral("%ASMA"), false).isEmpty());
    // Box unchecked, the word alone: the list from that description on, in order.
    r = busca(QStringLiteral("ZEBRA O"), false);
    // ZEBRA ASMA AGUDA and ZEBRA FEBRE TIFOIDE sort before "ZEBRA O" and are skipped. The list may
    // run on past ZEBRA TOSSE, so only its first two rows are compared.
    EXPECT_EQ(s(r.mid(0, 2).join(QLatin1Char(','))), "Z03,Z04");
    // Accents are dropped, the user's % is literal when the box is checked.
    EXPECT_EQ(s(busca(QStringLiteral("zébra tossé"), true).join(QLatin1Char(','))), "Z04");
    // As a wildcard the % would join ZEBRA and TOSSE and find Z04; taken literally it is in no
    // description.
    EXPECT_TRUE(busca(QStringLiteral("ZEBRA%TOSSE"), true).isEmpty());
    // By code, box checked: the code anywhere.
    janela->w_Busca1->setText(QStringLiteral("Z0"));
    janela->BuscaCodigo();
    // The rows found by code still come in the order of their descriptions: ASMA, FEBRE, O'BRIEN,
    // TOSSE.
    EXPECT_EQ(s(codigos().join(QLatin1Char(','))), "Z02,Z01,Z03,Z04");
    // A quote is part of the value, never of the statement.
    janela->CheckBox1->setChecked(false);
    // Pasted between quotes, this text would become a condition that is true for each row. The
    // empty result shows that it was compared as one plain value.
    janela->w_Busca1->setText(QStringLiteral("%' OR ''='"));
    janela->BuscaCodigo();
    EXPECT_TRUE(codigos().isEmpty());
}

TEST_F(Cad_Cid10Test, TwoClicksOnTheBoxAddThenLiftTheCategoryLimitKeepingTheSearch)
{
    // Checking the box from code brings no category limit: all four rows are listed although only
    // Z01 is a category row. The limit depends on the clicks that follow.
    EXPECT_EQ(s(busca(QStringLiteral("ZEBRA"), true).join(QLatin1Char(','))), "Z02,Z01,Z03,Z04");
    janela->CheckBox1->click();  // now unchecked: no limit
    EXPECT_EQ(s(codigos().join(QLatin1Char(','))), "Z02,Z01,Z03,Z04");
    // The second click adds the limit to the search for ZEBRA instead of replacing it, so only Z01
    // remains, and the next click brings the other three back without a new search.
    janela->CheckBox1->click();  // checked: category rows only, the search still in force
    EXPECT_EQ(s(codigos().join(QLatin1Char(','))), "Z01");
    janela->CheckBox1->click();
    EXPECT_EQ(s(codigos().join(QLatin1Char(','))), "Z02,Z01,Z03,Z04");
}

TEST_F(Cad_Cid10Test, TitleClicksOrderByTheColumnAndTurnTheDirection)
{
    busca(QStringLiteral("ZEBRA"), true);
    // The first call on a column sorts ascending and a second call on the same column reverses it.
    janela->OrdenaPor(QStringLiteral("CID10"));
    EXPECT_EQ(s(codigos().join(QLatin1Char(','))), "Z01,Z02,Z03,Z04");
    janela->OrdenaPor(QStringLiteral("CID10"));
    EXPECT_EQ(s(codigos().join(QLatin1Char(','))), "Z04,Z03,Z02,Z01");
    // The calculated sex column orders too; a name that is no column changes nothing.
    executa(QStringLiteral("UPDATE CID SET RESTRSEXO = '1' WHERE CID10 = 'Z03'"));
    // Z03 is the only one of the four given a sex, and a newly chosen column starts ascending, so
    // it must come last. right(3) cuts the last code out of the joined list.
    janela->OrdenaPor(QStringLiteral("CID10SEXO"));
    EXPECT_EQ(s(codigos().join(QLatin1Char(',')).right(3)), "Z03");
    // The text is no column of the query, so the former order stays in force and Z03 is still
    // last.
    janela->OrdenaPor(QStringLiteral("DESCR; DROP TABLE CID"));
    EXPECT_EQ(s(codigos().join(QLatin1Char(',')).right(3)), "Z03");
}

TEST_F(Cad_Cid10Test, CodeInUseIsNotDeletedAndAFreeOneIs)
{
    // Z01 is used by an attendance and Z02 only by an attendance item. The two tables are checked
    // separately and have their own messages, so each needs a row here.
    executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, A_CID) VALUES (99101, 'Z01')"));
    executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CID) VALUES (99101, 99101, 'Z02')"));
    busca(QStringLiteral("ZEBRA"), true);
    ScriptedMessages msgs;
    // The messages are scripted in the order in which the deletions below raise them, Z01 first
    // and then Z02. For Z04 none is scripted, as its deletion goes through.
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Impossivel Excluir pois já Existem Atendimentos para o CID"));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Impossivel Excluir! já Existe Itens de Atendimento para o CID"));
    ASSERT_TRUE(vaiPara(QStringLiteral("Z01")));
    // ExcluirCid takes no code: it works on the query's current row, which is why a cursor move
    // comes before each call.
    janela->ExcluirCid();
    ASSERT_TRUE(vaiPara(QStringLiteral("Z02")));
    janela->ExcluirCid();
    ASSERT_TRUE(vaiPara(QStringLiteral("Z04")));
    janela->ExcluirCid();
    msgs.verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CID WHERE CID10 IN ('Z01', 'Z02')")).toInt(), 2);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CID WHERE CID10 = 'Z04'")).toInt(), 0);
}

TEST_F(Cad_Cid10Test, AnEditInTheListIsCommitted)
{
    busca(QStringLiteral("ZEBRA TOSSE"), true);
    ASSERT_TRUE(vaiPara(QStringLiteral("Z04")));
    janela->CID10->edit();
    janela->CID10->fieldByName(QStringLiteral("TRATAMENTO"))->setValue(QStringLiteral("XAROPE"));
    janela->CID10->fieldByName(QStringLiteral("RESTRSEXO"))->setValue(QStringLiteral("3"));
    janela->CID10->fieldByName(QStringLiteral("PRESCRICAO2"))->setValue(12);
    janela->CID10->post();
    // The values are read with statements of their own and not from the window's query, so they
    // prove that post stored the row and did not just keep it in memory.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT PRESCRICAO2 FROM CID WHERE CID10 = 'Z04'")).toInt(), 12);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TRATAMENTO FROM CID WHERE CID10 = 'Z04'")).toString()), "XAROPE");
    // CID10SEXO is calculated from RESTRSEXO, so storing '3' is enough to show the word without a
    // new search.
    EXPECT_EQ(s(janela->CID10->fieldByName(QStringLiteral("CID10SEXO"))->asString()), "Feminino");
}

TEST_F(Cad_Cid10Test, FilterOnOneDayListsThatDaysAttendancesWithTheCode)
{
    const QDate hoje = QDate::currentDate();
    // A time in the afternoon is used on purpose: a filter that ended at midnight on the start of
    // the last day would miss this attendance.
    const QDateTime tarde(hoje, QTime(15, 30));
    // Of the three attendances only 99201 fits both conditions. 99202 has the right code but is
    // from the day before, and 99203 is from today but has the code Z04.
    executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, A_CID, A_DATAFAT, A_HORA) VALUES (99201, 'Z03', :P0, :P1)"), {tarde, tarde});
    executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, A_CID, A_DATAFAT, A_HORA) VALUES (99202, 'Z03', :P0, :P1)"),
            {tarde.addDays(-1), tarde.addDays(-1)});
    executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, A_CID, A_DATAFAT, A_HORA) VALUES (99203, 'Z04', :P0, :P1)"), {tarde, tarde});
    // The list starts at ZEBRA O'BRIEN, which makes Z03 the current diagnosis that the patients'
    // page takes over.
    busca(QStringLiteral("ZEBRA O"), false);
    // Turning to the page only writes the diagnosis into the title. The patients' query stays
    // closed until the filter is run with its dates.
    janela->PageControl2->setCurrentIndex(1);
    EXPECT_EQ(s(janela->PainelPacientes->text()), "Todos Pacientes Atendidos com o CID Z03 - ZEBRA O'BRIEN");
    EXPECT_FALSE(janela->Pacientes->active());
    janela->DataInicial->setDate(hoje);
    janela->DataFinal->setDate(hoje);
    janela->FiltrarClick();
    QStringList r;
    // The loop begins where FiltrarClick left the cursor, which must be the first row. CONTAGEM
    // numbers the rows from 1, so the single match reads "1:99201".
    for (db::Query* q = janela->Pacientes; !q->eof(); q->next())
        r << q->fieldByName(QStringLiteral("CONTAGEM"))->asString() + QLatin1Char(':') +
                 q->fieldByName(QStringLiteral("CODIGOCPS"))->asString();
    EXPECT_EQ(s(r.join(QLatin1Char(','))), "1:99201");
}

TEST_F(Cad_Cid10Test, TreeIsBuiltOnceOnThePageChange)
{
    // Both rows must be stored before the first change to the tree page, because that change reads
    // the diagnoses. A one-character code makes the top node, and a three-character code may hang
    // directly below it.
    executa(QStringLiteral("INSERT INTO CID (CID10, DESCR) VALUES ('9', 'NOVE')"));
    executa(QStringLiteral("INSERT INTO CID (CID10, DESCR) VALUES ('900', 'NOVE ZERO')"));
    janela->PageControl1->setCurrentIndex(1);
    const auto achados = janela->TreeView1->findItems(QStringLiteral("9 - NOVE"), Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1);
    // The demo's codes have no 1-character row: those after "9" hang under it.
    ASSERT_GE(achados.first()->childCount(), 1);
    EXPECT_EQ(s(achados.first()->child(0)->text(0)), "900 - NOVE ZERO");
    const int topos = janela->TreeView1->topLevelItemCount();
    // W would be a new top node. The unchanged number of top nodes after leaving the page and
    // coming back shows that the tree was not read again.
    executa(QStringLiteral("INSERT INTO CID (CID10, DESCR) VALUES ('W', 'NOVO')"));
    janela->PageControl1->setCurrentIndex(0);
    janela->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(janela->TreeView1->topLevelItemCount(), topos);
}

TEST_F(Cad_Cid10Test, AProtocolIsAssociatedWithADiagnosisAndFoundByTheLookup)
{
    executa(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO) VALUES (951, 'FOLFOX')"));
    janela->PageControl1->setCurrentIndex(2);
    janela->PageControl3->setCurrentIndex(2);
    db::DataSet* a = janela->Amarra;
    a->append();
    a->fieldByName(QStringLiteral("CID"))->setValue(QStringLiteral("Z04"));
    a->fieldByName(QStringLiteral("PROTOCOLO"))->setValue(951);
    a->post();
    // Stored at once, numbered by its generator, the protocol's title shown.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CID || ':' || PROTOCOLO FROM CIDPROTAMARRA "
                                            "WHERE INDICE = GEN_ID(GEN_CIDPROTAMARRA, 0)")).toString()),
              "Z04:951");
    // DATA1 is filled at the insert, while DATA2 stays null until the row is edited: it is checked
    // as null here and as filled after the edit that moves the association to Z03.
    EXPECT_FALSE(valorGravado(QStringLiteral("SELECT DATA1 FROM CIDPROTAMARRA WHERE CID = 'Z04'")).isNull());
    EXPECT_EQ(s(a->fieldByName(QStringLiteral("DESCR"))->asString()), "FOLFOX");
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT DATA2 FROM CIDPROTAMARRA WHERE CID = 'Z04'")).isNull());
    a->edit();
    a->fieldByName(QStringLiteral("CID"))->setValue(QStringLiteral("Z03"));
    a->post();
    EXPECT_FALSE(valorGravado(QStringLiteral("SELECT DATA2 FROM CIDPROTAMARRA WHERE CID = 'Z03'")).isNull());

    // F1 in the protocol column picks the number from the protocol lookup.
    executa(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO) VALUES (952, 'AAA PRIMEIRO')"));
    // The key acts on the grid's current cell, so the protocol column, index 1, is made current
    // first.
    janela->DBGrid4->setFocus();
    janela->DBGrid4->setCurrentIndex(janela->DBGrid4->model()->index(0, 1));
    // lookupKey opens a modal dialog and does not return until it closes, so the accepting step
    // has to be queued before the call. It takes the row the dialog opens on, AAA PRIMEIRO, the
    // first by title, which is 952.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
    });
    ASSERT_TRUE(janela->DBGrid4->lookupKey(Qt::Key_F1, QString()));
    EXPECT_EQ(a->fieldByName(QStringLiteral("PROTOCOLO"))->asInteger(), 952);
    // Drops the 952 just picked, so the stored association still names 951 and the diagnosis
    // lookup below finds FOLFOX.
    a->cancel();

    // The CID-10 lookup offers the protocol on the diagnosis.
    TConsultaCID consulta;
    consulta.preparaLista();
    // The protocols depend on the diagnosis given as the parameter, so it is set before the query
    // is opened.
    consulta.Protocolos->setParam(QStringLiteral("CID"), QStringLiteral("Z03"));
    consulta.Protocolos->open();
    ASSERT_FALSE(consulta.Protocolos->isEmpty());
    EXPECT_EQ(s(consulta.Protocolos->fieldByName(QStringLiteral("TITULO"))->asString()), "FOLFOX");

    a->remove();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CIDPROTAMARRA WHERE CID = 'Z03'")).toInt(), 0);
}

TEST_F(Cad_Cid10Test, ProtocolEditorFollowsRightsSavesTheProtocolAndItsDrugs)
{
    // The numbers go in as 7, 3, 5, so that the first button reaching 3 and the next one 5 shows
    // an order by number and not by insertion.
    executa(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO) VALUES (7, 'SETE')"));
    executa(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO) VALUES (3, 'TRES')"));
    executa(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO) VALUES (5, 'CINCO')"));
    // The session is shared beyond this test, so the user is remembered here and put back in the
    // last line.
    const QString antes = Sessao().UsuarioEmUso;
    Sessao().UsuarioEmUso = QStringLiteral("5");
    janela->PageControl1->setCurrentIndex(2);
    janela->PageControl3->setCurrentIndex(1);
    EXPECT_FALSE(janela->BotaoIncluir->isEnabled());
    EXPECT_TRUE(janela->BotaoPrimeiro->isEnabled());
    janela->BotaoPrimeiro->click();
    EXPECT_EQ(janela->Protocolo->fieldByName(QStringLiteral("INDICE"))->asInteger(), 3);
    janela->BotaoProximo->click();
    EXPECT_EQ(janela->Protocolo->fieldByName(QStringLiteral("INDICE"))->asInteger(), 5);

    Sessao().UsuarioEmUso = QStringLiteral("1");
    // Assigning the session's user does not tell the window, so the buttons are worked out again
    // by hand before they are checked.
    janela->atualizaBotoes();
    ASSERT_TRUE(janela->BotaoIncluir->isEnabled());
    janela->BotaoIncluir->click();
    EXPECT_EQ(s(janela->LabelEstado->text()), "Incluindo...");
    // While a protocol is being inserted the navigation is closed, so the unsaved record cannot be
    // left by moving to another one.
    EXPECT_FALSE(janela->BotaoPrimeiro->isEnabled());
    janela->Protocolo->fieldByName(QStringLiteral("TITULO"))->setValue(QStringLiteral("FOLFIRI"));
    // The text goes into the editor widget and not into the field, which also proves that saving
    // first takes over what the memo shows.
    janela->findChild<QPlainTextEdit*>(QStringLiteral("MemoProtocolo"))->setPlainText(QStringLiteral("A CADA 14 DIAS"));
    janela->BotaoGravar->click();
    EXPECT_EQ(s(janela->LabelEstado->text()), "Navegando...");
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT PROTOCOLO FROM CIDPROT1 WHERE TITULO = 'FOLFIRI'")).toString()),
              "A CADA 14 DIAS");
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 FROM CIDPROT1 WHERE TITULO = 'FOLFIRI'")).toInt(), 1);
    // The number is given during the save, so it is looked up by title. The locate then makes this
    // protocol the current one, to which the drug rows are tied.
    const int numero = valor(QStringLiteral("SELECT INDICE FROM CIDPROT1 WHERE TITULO = 'FOLFIRI'")).toInt();
    ASSERT_TRUE(janela->Protocolo->locate(QStringLiteral("INDICE"), {numero}));

    // A drug row without its cycle is refused; completed, it belongs to the protocol.
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Preencha Droga"));
    db::DataSet* d = janela->Drogas;
    d->append();
    d->fieldByName(QStringLiteral("DROGA"))->setValue(QStringLiteral("IRINOTECANO"));
    d->fieldByName(QStringLiteral("TIPODROGA"))->setValue(QStringLiteral("Q - QUIMITERAPIA"));
    d->fieldByName(QStringLiteral("DOSEPROTOCOLO"))->setValue(180.0);
    // The refusal leaves post as an Abort exception, after the user has been told. The row stays
    // in insert state with its values, so filling in the cycle and posting again is enough.
    try {
        d->post();
    } catch (const db::Abort&) {
    }
    msgs.verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CIDPROT2 WHERE DROGA = 'IRINOTECANO'")).toInt(), 0);
    d->fieldByName(QStringLiteral("CICLO"))->setValue(QStringLiteral("D1"));
    d->post();
    // Two values are derived at the post: the protocol's number comes from the current protocol,
    // and the kind is cut from "Q - QUIMITERAPIA" to its letter "Q".
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODCIDPROT1 || ':' || TIPODROGA FROM CIDPROT2 "
                                            "WHERE DROGA = 'IRINOTECANO'")).toString()),
              s(QString::number(numero) + QStringLiteral(":Q")));
    Sessao().UsuarioEmUso = antes;
}

TEST_F(Cad_Cid10Test, ADrugLineRefusedOnAPageTurnIsToldOnceAndTheUserIsBroughtBackToIt)
{
    executa(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO) VALUES (7, 'SETE')"));
    const QString antes = Sessao().UsuarioEmUso;
    Sessao().UsuarioEmUso = QStringLiteral("1");
    // The window must really be active, because the test follows the keyboard focus, which an
    // inactive window does not get.
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    janela->PageControl1->setCurrentIndex(2);
    janela->PageControl3->setCurrentIndex(1);
    tav::test::processa();
    auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGrid5"));
    ASSERT_NE(grade, nullptr);
    // With no row in the grid, the typed text can only begin a new one, as the insert state
    // checked below confirms.
    ASSERT_EQ(grade->dataModel()->rowCount(), 0);
    // The page control that holds the drugs' grid, and another page of it.
    QTabWidget* abas = nullptr;
    // Climbs from the grid through its parents to the nearest tab widget, so the test does not
    // depend on that widget's name.
    for (QWidget* p = grade->parentWidget(); p && !abas; p = p->parentWidget()) abas = qobject_cast<QTabWidget*>(p);
    ASSERT_NE(abas, nullptr);
    const int pagina = abas->currentIndex();
    const int outra = pagina == 0 ? 1 : 0;
    // A drug typed into the empty grid, without its kind, dose and cycle.
    tav::test::clica(grade->viewport());
    tav::test::digita(grade, QStringLiteral("IRINOTECANO"));
    ASSERT_EQ(janela->Drogas->state(), db::State::Insert);
    ScriptedMessages msgs;
    // Messages are let through here and counted afterwards: leaving the grid and turning the page
    // could each raise the same refusal, and only one is wanted.
    msgs.allowAny();
    QTabBar* barra = abas->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(outra).center());
    tav::test::processa();
    int vezes = 0;
    for (const auto& m : msgs.seen()) vezes += m.text == QLatin1String("Preencha Droga, Tipo, Dose Protocolo e Ciclo.") ? 1 : 0;
    EXPECT_EQ(vezes, 1) << s(msgs.transcript());
    EXPECT_EQ(abas->currentIndex(), pagina);
    QWidget* foco = tav::test::focado();
    // The focus may be on the grid itself or on the cell editor inside it; both put the user back
    // on the refused row.
    EXPECT_TRUE(foco && (foco == grade || grade->isAncestorOf(foco))) << s(tav::test::caminhoDoFoco());
    EXPECT_EQ(janela->Drogas->state(), db::State::Insert);
    EXPECT_EQ(s(janela->Drogas->fieldByName(QStringLiteral("DROGA"))->asString()), "IRINOTECANO");
    // The row is still incomplete, so it is given up before the window closes and tries to deal
    // with it.
    janela->Drogas->cancel();
    Sessao().UsuarioEmUso = antes;
}

TEST_F(Cad_Cid10Test, ProtocolLookupShowsEighteenTitlesFromTheSearchPosition)
{
    // The numbers run from 901 to 930 with titles ZPROT 01 to ZPROT 30. The zero in front keeps
    // the order of the text equal to the order of the numbers.
    for (int i = 1; i <= 30; ++i)
        executa(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO) VALUES (:P0, :P1)"),
                {900 + i, QStringLiteral("ZPROT %1").arg(i, 2, 10, QLatin1Char('0'))});
    TConsultaProtocolos dlg;
    dlg.preparaLista();
    dlg.w_Busca->setText(QStringLiteral("ZPROT"));
    dlg.Busca();
    QStringList titulos;
    for (db::Query* q = dlg.Protocolos; !q->eof(); q->next()) titulos << q->fieldByName(QStringLiteral("TITULO"))->asString();
    ASSERT_EQ(titulos.size(), 18);
    EXPECT_EQ(s(titulos.first()), "ZPROT 01");
    EXPECT_EQ(s(titulos.last()), "ZPROT 18");
    // Down on the last row copies its title: the next search starts there.
    dlg.Protocolos->last();
    dlg.w_Busca->setText(dlg.Protocolos->fieldByName(QStringLiteral("TITULO"))->asString());
    dlg.Busca();
    dlg.Protocolos->first();
    // The search starts at the title itself, included, so ZPROT 18 is the first row and its number
    // is 900 + 18. From there to ZPROT 30 there are 13 rows, below the limit of 18, so the last
    // title is reached.
    EXPECT_EQ(s(dlg.CID10()), "918");
    dlg.Protocolos->last();
    EXPECT_EQ(s(dlg.Protocolos->fieldByName(QStringLiteral("TITULO"))->asString()), "ZPROT 30");
    // "%" first: the user's pattern; a quote is a letter of the value.
    dlg.w_Busca->setText(QStringLiteral("%T 2_"));
    dlg.Busca();
    // The underscore stands for one character, so ZPROT 20 to ZPROT 29 match.
    EXPECT_EQ(dlg.Protocolos->recordCount(), 10);
    dlg.w_Busca->setText(QStringLiteral("%' OR ''='"));
    dlg.Busca();
    EXPECT_TRUE(dlg.Protocolos->isEmpty());
}

TEST_F(Cad_Cid10Test, RefreshFillsOnlyEmptyDescriptionsOfKnownCodes)
{
    {
        // Without a reference database in the settings the user is told and nothing changes.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Refazer o CID"), ui::Answer::Yes);
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("não está configurado"));
        janela->AtualizarViaWeb();
        msgs.verifyDone();
    }
    db::Database ref;
    ref.setDatabaseName(pasta.filePath(QStringLiteral("referencia.fdb")));
    ref.create();
    ref.executeImmediate(QStringLiteral("CREATE TABLE CID (CID10 VARCHAR(4) NOT NULL, DESCR VARCHAR(50), "
                                        "DESCRICAO VARCHAR(255))"));
    // The table is committed before rows are added, because Firebird does not let a transaction
    // use a table it has just created.
    ref.defaultTransaction()->commit();
    // Each row covers one rule: Z01 has no description here and gets one, Z03 keeps its own, Z04
    // has nothing to offer, and Z99 is unknown here and must not be added. The 'X' in DESCR would
    // show up if the short description were copied too.
    for (const char* linha : {"'Z01', 'X', 'FEBRE TIFOIDE COMPLETA'", "'Z03', 'X', 'DO REFERENCIAL'",
                              "'Z04', 'X', ''", "'Z99', 'SO NA REFERENCIA', 'NOVA'"})
        ref.executeImmediate(QStringLiteral("INSERT INTO CID (CID10, DESCR, DESCRICAO) VALUES (") +
                             QString::fromLatin1(linha) + QLatin1Char(')'));
    ref.defaultTransaction()->commit();
    // Hands the window an open reference database directly, so the one missing from the settings
    // is no longer needed.
    janela->setReferencia(&ref, ref.defaultTransaction());
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Refazer o CID"), ui::Answer::No);
        janela->AtualizarViaWeb();
        msgs.verifyDone();
        EXPECT_TRUE(valorGravado(QStringLiteral("SELECT DESCRICAO FROM CID WHERE CID10 = 'Z01'")).isNull());
    }
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Refazer o CID"), ui::Answer::Yes);
    janela->AtualizarViaWeb();
    msgs.verifyDone();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DESCRICAO FROM CID WHERE CID10 = 'Z01'")).toString()),
              "FEBRE TIFOIDE COMPLETA");
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = 'Z01'")).toString()),
              "ZEBRA FEBRE TIFOIDE");
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DESCRICAO FROM CID WHERE CID10 = 'Z03'")).toString()), "LOCAL");
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT DESCRICAO FROM CID WHERE CID10 = 'Z04'")).isNull());
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CID WHERE CID10 = 'Z99'")).toInt(), 0);
    // The window holds a pointer to the reference database, so it must be gone before that
    // database is dropped.
    janela.reset();
    ref.drop();
}

}  // namespace
