// The product, priced-material, kit and stock lookups on a main and a stock
// database, driven as a user drives them: the window shown, keys typed into
// the search, titles and buttons clicked.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <functional>
#include <memory>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosMatMed.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/MatMedFixture.h"
#include "lookups/BuscaDigitada.h"
#include "lookups/ConsultaAlmoxa.h"
#include "lookups/ConsultaKits.h"
#include "lookups/ConsultaMatMed.h"
#include "lookups/ConsultaMatMed2.h"
#include "lookups/ConsultaMatMedCC.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Stock: rooms 1 FARMACIA (one decimal place), 2 (inactive) and 3 UTI (two
// places, active by an empty flag); units; products of types 1 to 3, one
// inactive, names with an apostrophe and with "%"; product 10 holds 2.5 in
// room 1 and -1 in room 3. Cost centres for the stock lookups.
class ConsultaEstoque : public MatMedFixture {
protected:
    // Gives the settings an almoxa entry with the path of a newly made stock database, so that
    // stock rows live apart from the main database.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        MatMedFixture::SetUp();
        // The windows write numbers by the default locale, and the tests expect a decimal comma,
        // as in "2,5" and "11,00".
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The first room's name has trailing blanks, which must not appear in the column titles,
        // and the third has a null flag, to be treated as active.
        for (const char* e : {"1, 'FARMACIA   ', 'S', 1", "2, 'ALMOXARIFADO', 'N', 1", "3, 'UTI', NULL, 2"})
            estoque(QStringLiteral("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO, CASADECIMAL) VALUES (%1)").arg(QLatin1String(e)));
        estoque("INSERT INTO MEDIDAS (UNIDADE, NOME, FATOR) VALUES (1, 'CAIXA', 1)");
        estoque("INSERT INTO MEDIDAS (UNIDADE, NOME, FATOR) VALUES (2, 'AMPOLA', 1)");
        const char* produtos[] = {
            "10, 'AMOXICILINA 500MG', 1, 'S', 'S'", "11, 'BENZETACIL', 1, 'S', NULL", "12, 'BROMOPRIDA', 2, 'S', 'S'",
            "13, 'CEFALEXINA', 3, 'S', NULL",       "14, 'DIPIRONA', 1, 'N', 'S'",     "15, 'SORO D''ÁGUA', 1, 'S', NULL",
            "16, 'SORO 5% GLICOSE', 1, 'S', NULL",  "17, 'SORO 50 GLICOSE', 1, 'S', NULL",
        };
        // Each text holds number, name, type, active flag and standard flag. The unit is 1 for all
        // of them, so each product shows CAIXA.
        for (const char* p : produtos)
            estoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, TIPO, ATIVO, PADRAO, COD_EMBALAGEM) VALUES (%1, 1)")
                        .arg(QString::fromUtf8(p)));
        estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (10, 1, 2.5)");
        estoque("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (10, 3, -1)");
        // Room 1 is the pharmacy unless a test changes it before opening a window.
        dados->w_NumFarmacia = 1;
        // The function reads topo when it is called, so a test can change the main window's title
        // between two openings without installing it again.
        Sessao().TituloPrincipal = [this] { return topo; };
        userIni = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
        // After the swap the test's own settings are in force and userIni keeps the former ones,
        // so that TearDown can return them with a second swap.
        std::swap(Arquivos::IniUsuario, userIni);
    }
    void TearDown() override
    {
        std::swap(Arquivos::IniUsuario, userIni);
        // The function captured this fixture, so it is removed before the fixture is destroyed.
        Sessao().TituloPrincipal = nullptr;
        QLocale::setDefault(QLocale::c());
        MatMedFixture::TearDown();
    }
    // Runs one statement on the stock database and commits it at once. commitRetaining keeps the
    // transaction's context open, so windows using the same transaction can go on reading.
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    // Writes the list of types into the user's settings and loads them into a new object. The
    // former settings stay untouched in userIni, so it may be called several times in a test,
    // before the window that reads them is opened.
    void tipos(const QString& lista)
    {
        escreve(QStringLiteral("user.ini"), QStringLiteral("[main]\r\ntipo=") + lista + QStringLiteral("\r\n"));
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath(QStringLiteral("user.ini")));
    }
    // Types into a search, key by key (accented letters as the keyboard
    // sends them), and waits for the search the timer starts.
    template <class D>
    bool digita(D& d, const QString& texto)
    {
        // Cleared before the spy exists, so a signal sent during the clearing is not taken for the
        // search of the new text.
        d.w_Busca->clear();
        QSignalSpy feita(&d, &D::buscaFeita);
        for (QChar c : texto) {
            // keyClick with a char covers plain ASCII; other letters are sent as an event that
            // carries the text itself, with no key code.
            if (c.unicode() < 128)
                QTest::keyClick(d.w_Busca, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, d.w_Busca, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        return feita.wait(3000);
    }
    // The names of a list, in order.
    static QStringList nomes(db::Query* q, const char* campo = "A_NOME")
    {
        QStringList r;
        // A window that has not searched yet has a closed query, which counts as an empty list.
        if (!q->active()) return r;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QLatin1String(campo))->asString().trimmed();
        // Going back to the first row matters to the tests that press OK afterwards: the window
        // returns the current row, so they choose the first name listed.
        q->first();
        return r;
    }
    static QStringList titulos(QAbstractItemView* g)
    {
        QStringList r;
        for (int i = 0; i < g->model()->columnCount(); ++i) r << g->model()->headerData(i, Qt::Horizontal).toString();
        return r;
    }
    static QString celula(QAbstractItemView* g, int linha, int coluna)
    {
        return g->model()->data(g->model()->index(linha, coluna)).toString();
    }
    static void clicaTitulo(QTableView* g, int coluna)
    {
        QHeaderView* h = g->horizontalHeader();
        // The click lands five pixels inside the section and at half its height, clear of its left
        // edge, where a press would start resizing the column.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, h->height() / 2));
        QApplication::processEvents();
    }
    // Runs `passos` inside the modal loop of an opening, then closes it.
    static int modal(QDialog& d, const std::function<int()>& abre, const std::function<void()>& passos)
    {
        // Queued before the opening, because abre() blocks until the window closes.
        QTimer::singleShot(0, &d, [&] {
            passos();
            // The steps may have closed the window with OK already. Rejecting it then would
            // replace the result the test wants to check.
            if (d.isVisible()) d.reject();
        });
        return abre();
    }

    QString topo = QStringLiteral("Prescrição Médica");
    std::unique_ptr<os::IniFile> userIni;
};

TEST_F(ConsultaEstoque, TheProductLookupOpensAtTheTypedLetterAndKeepsItsSearch)
{
    ScriptedMessages msgs;
    TConsultaMatMed d;
    d.digitacao()->timer()->setInterval(1);
    // The letter is set before the window is shown, since showing it moves the letter into the
    // search box and empties the property. That is why the second opening below does not type it
    // again.
    d.TeclaInicial = QStringLiteral("B");
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(s(d.w_Busca->text()), "B");
    EXPECT_TRUE(d.TeclaInicial.isEmpty());
    EXPECT_EQ(s(nomes(d.Query1).value(0)), "BENZETACIL");
    // The inactive product never shows while "Somente Ativos" is ticked.
    EXPECT_FALSE(nomes(d.Query1).contains(QStringLiteral("DIPIRONA")));
    d.reject();
    // A later opening without a letter keeps the search.
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(s(d.w_Busca->text()), "B");
    EXPECT_EQ(s(nomes(d.Query1).value(0)), "BENZETACIL");
    d.reject();
}

TEST_F(ConsultaEstoque, ALeadingPercentSearchesByContainmentWithoutBuscaParcial)
{
    ScriptedMessages msgs;
    TConsultaMatMed d;
    d.digitacao()->timer()->setInterval(1);
    d.show();
    QApplication::processEvents();
    {
        QSignalSpy feita(&d, &TConsultaMatMed::buscaFeita);
        // The box starts ticked, so one click turns the partial search off.
        QTest::mouseClick(d.w_BuscaParcial, Qt::LeftButton);
        ASSERT_TRUE(feita.wait(3000));   // the box searches at the next tick
    }
    ASSERT_FALSE(d.w_BuscaParcial->isChecked());
    ASSERT_TRUE(digita(d, QStringLiteral("%ina")));
    // AMOXICILINA 500MG goes on after "INA", so finding it shows a search inside the name and not
    // at its end.
    EXPECT_EQ(nomes(d.Query1), (QStringList{QStringLiteral("AMOXICILINA 500MG"), QStringLiteral("CEFALEXINA")}));
    // Without the "%" the list starts at the text.
    ASSERT_TRUE(digita(d, QStringLiteral("SORO")));
    EXPECT_EQ(s(nomes(d.Query1).value(0)), "SORO 5% GLICOSE");
    d.reject();
}

// The workstation's types 1 and 2 leave CEFALEXINA (type 3) out, except at
// the opening of the order and return windows and in the order window's
// searches.
TEST_F(ConsultaEstoque, TheTypeListFollowsTheMainWindowsTopLabel)
{
    ScriptedMessages msgs;
    // The blank after the comma is part of the test: the list must be read as 1 and 2.
    tipos(QStringLiteral("1, 2"));
    const struct {
        const char* topo;
        bool naAbertura;
        bool naBusca;
    } casos[] = {
        {"Solicitação de Produtos", true, true},
        {"Solicitação de Devolução", true, false},
        {"Prescrição Médica", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.topo);
        // Set before the window opens, as the title decides whether the opening applies the list
        // of types.
        topo = QString::fromUtf8(c.topo);
        TConsultaMatMed d;
        d.digitacao()->timer()->setInterval(1);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(nomes(d.Query1).contains(QStringLiteral("CEFALEXINA")), c.naAbertura);
        QTest::mouseClick(d.w_BuscaParcial, Qt::LeftButton);
        ASSERT_TRUE(digita(d, QStringLiteral("CEF")));
        // Without the partial search the list starts at "CEF" and runs on. When type 3 is left out
        // a later name comes first, so looking at the first row tells the two results apart.
        EXPECT_EQ(nomes(d.Query1).value(0) == QLatin1String("CEFALEXINA"), c.naBusca);
        d.reject();
    }
    // A list that is not whole numbers is refused, never put into the statement.
    tipos(QStringLiteral("1) OR (1=1"));
    // The refused setting is reported to the user, so messages are allowed here and the transcript
    // is searched for the name of the setting.
    msgs.allowAny();
    TConsultaMatMed d;
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(msgs.transcript().contains(QStringLiteral("[main] tipo")));
    EXPECT_FALSE(d.Query1->sql().join(u' ').contains(QStringLiteral("1=1")));
    d.reject();
}

TEST_F(ConsultaEstoque, BalancesShowPerActiveStockPharmacyFirstWithTheirDecimals)
{
    ScriptedMessages msgs;
    TConsultaMatMed d;
    d.show();
    QApplication::processEvents();
    // Three fixed columns come first, then one for each active room. Room 2 is inactive and has no
    // column, while room 3 counts as active with its null flag.
    EXPECT_EQ(titulos(d.DBGrid1), (QStringList{QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Unidade"),
                                               QStringLiteral("FARMACIA"), QStringLiteral("UTI")}));
    // Makes sure that row 0 is product 10, the only one with balances, before its cells are
    // compared.
    ASSERT_EQ(s(celula(d.DBGrid1, 0, 1)), "AMOXICILINA 500MG");
    EXPECT_EQ(s(celula(d.DBGrid1, 0, 2)), "CAIXA");
    EXPECT_EQ(s(celula(d.DBGrid1, 0, 3)), "2,5");
    // The two places of this room are an upper limit: -1 is shown without zeros after it.
    EXPECT_EQ(s(celula(d.DBGrid1, 0, 4)), "-1");
    // A product without a balance row shows empty balances.
    EXPECT_EQ(s(celula(d.DBGrid1, 1, 3)), "");
    d.reject();
    // The pharmacy's room comes first wherever it stands.
    dados->w_NumFarmacia = 3;
    d.show();
    QApplication::processEvents();
    // mid(3) skips the three fixed columns, so only the order of the rooms is compared.
    EXPECT_EQ(s(titulos(d.DBGrid1).mid(3).join(u',')), "UTI,FARMACIA");
    d.reject();
}

TEST_F(ConsultaEstoque, ThePharmacyOrderHidesTheProductGridsBalancesOnly)
{
    ScriptedMessages msgs;
    // The parameter alone is not enough to hide the balances; the main window's title must be that
    // of the pharmacy order as well.
    parametro(QStringLiteral("NaoExibirSaldoSolicitacao"), QStringLiteral("S"));
    topo = QStringLiteral("Pedido da Farmácia");
    TConsultaMatMed d;
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(titulos(d.DBGrid1), (QStringList{QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Unidade")}));
    EXPECT_TRUE(titulos(d.DBGrid2).contains(QStringLiteral("FARMACIA")));
    d.reject();
    topo = QStringLiteral("Prescrição Médica");
    d.show();
    QApplication::processEvents();
    // The columns are built again at each opening: the same window now shows the three fixed ones
    // and the two rooms.
    EXPECT_EQ(titulos(d.DBGrid1).size(), 5);
    d.reject();
}

TEST_F(ConsultaEstoque, TheFirstTitleClickSortsDescendingAndTheNextAscending)
{
    ScriptedMessages msgs;
    TConsultaMatMed d;
    d.show();
    QApplication::processEvents();
    // The list opens in ascending order of the description, so the first click on that title
    // reverses it and brings SORO D'ÁGUA to the top.
    clicaTitulo(d.DBGrid1, 1);
    EXPECT_EQ(s(d.w_TextoBusca->text()), "Buscar por Descrição");
    EXPECT_EQ(s(nomes(d.Query1).value(0)), "SORO D'ÁGUA");
    clicaTitulo(d.DBGrid1, 1);
    EXPECT_EQ(s(nomes(d.Query1).value(0)), "AMOXICILINA 500MG");
    d.reject();
}

TEST_F(ConsultaEstoque, TypedQuotesPercentAndUnderscoreAreFoundAsTyped)
{
    ScriptedMessages msgs;
    TConsultaMatMed d;
    d.digitacao()->timer()->setInterval(1);
    d.show();
    QApplication::processEvents();
    // Kept to compare with the statement after the searches: its first line must be the same, so
    // searching changes only what follows it.
    const QStringList antes = d.Query1->sql();
    const struct {
        const char* digitado;
        QStringList achados;
    } casos[] = {
        {"d'água", {QStringLiteral("SORO D'ÁGUA")}},
        {"5%", {QStringLiteral("SORO 5% GLICOSE")}},
        {"5_", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        ASSERT_TRUE(digita(d, QString::fromUtf8(c.digitado)));
        EXPECT_EQ(nomes(d.Query1), c.achados);
        // The statement must not contain the typed text, which shows that it travels as a bound
        // value.
        EXPECT_FALSE(d.Query1->sql().join(u' ').contains(QString::fromUtf8(c.digitado).toUpper()));
    }
    EXPECT_EQ(d.Query1->sql().value(0), antes.value(0));
    d.reject();
}

TEST_F(ConsultaEstoque, TheBatchesOfAPharmacyThatTracksThemByHand)
{
    ScriptedMessages msgs;
    estoque("UPDATE ESTOQUE SET RASTROMANUAL = 'S' WHERE ESTOQUE = 1");
    estoque("INSERT INTO ENTRA1 (NUMERO, DATA, ESTOQUE) VALUES (1, CURRENT_DATE, 1)");
    // Entries less issues leave 10 of L2, 5 - 2 = 3 of L1 and 3 - 3 = 0 of L0. L2 is entered
    // first, so the order by expiry cannot come from the order of insertion.
    estoque("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, LOTE, VALIDADE) VALUES (1, 10, 10, 'L2', '2028-01-31')");
    estoque("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, LOTE, VALIDADE) VALUES (1, 10, 5, 'L1', '2027-06-30')");
    estoque("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, LOTE, VALIDADE) VALUES (1, 10, 3, 'L0', '2027-01-31')");
    estoque("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, STOK) VALUES (1, 2, CURRENT_DATE, 1)");
    estoque("INSERT INTO SAIDA2 (CODSAIDA, CODIGOMM, QUANTIDADE, LOTE, VALIDADE) VALUES (1, 10, 3, 'L0', '2027-01-31')");
    estoque("INSERT INTO SAIDA2 (CODSAIDA, CODIGOMM, QUANTIDADE, LOTE, VALIDADE) VALUES (1, 10, 2, 'L1', '2027-06-30')");
    // The rooms may have been read before the flag was changed, so the dataset is closed to make
    // the window read them again.
    DadosMatMed()->Estoque->close();
    TConsultaMatMed d;
    d.show();
    QApplication::processEvents();
    ASSERT_TRUE(d.GridProdutos->isVisible());
    // The batch used up is gone; the earliest expiry first.
    EXPECT_EQ(nomes(d.LoteValidade, "LOTE"), (QStringList{QStringLiteral("L1"), QStringLiteral("L2")}));
    // nomes has left the cursor on the first row, so this is the remaining quantity of L1.
    EXPECT_DOUBLE_EQ(d.LoteValidade->fieldByName(QStringLiteral("QTDE"))->asFloat(), 3);
    d.reject();
}

// Prices worked out by hand for insurer 10: its own price; a material
// (72140046) under the Simpro factor of 10 % at the latest history price
// on or before today; nothing priced; a price row of 0.
TEST_F(ConsultaEstoque, CalcMatMedPricesAsTheAccountDoes)
{
    ScriptedMessages msgs;
    const QDate hoje = QDate::currentDate();
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR) VALUES (901, 10, 7.77)");
    // The factor raises the history price by 10 %, so 902 costs 10 x 1.10 = 11.00. The price of 20
    // dated one month ahead must not be used yet.
    executa("UPDATE CONVENIO SET SIMPROX = 'S', SIMPRO = 10 WHERE CONVENIO = 10");
    executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (902, :P0, 10)", {hoje.addMonths(-1)});
    executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (902, :P0, 20)", {hoje.addMonths(1)});
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_ATIVO) VALUES (909, 'GAZE', '72140046', 'S')");
    executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (909, '2026-01-01', 0)");
    // Comes after the inserts and the update, so that the current insurer is read with its new
    // factor.
    posicionaConvenio();
    const struct {
        int codigo;
        double preco;
    } casos[] = {{901, 7.77}, {902, 11.00}, {906, 0.00}, {909, 0.00}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_DOUBLE_EQ(TConsultaMatMed2::CalcMatMed(c.codigo, QDateTime::currentDateTime()), c.preco);
    }

    // The list shows it while "Mostrar Valores" is ticked.
    TConsultaMatMed2 d;
    d.digitacao()->timer()->setInterval(1);
    // The box and the search are worked inside the modal loop, as the opening call returns only
    // when the window is closed.
    modal(d, [&] { return d.ShowMatMed(); }, [&] {
        QTest::mouseClick(d.CheckBox1, Qt::LeftButton);
        ASSERT_TRUE(digita(d, QStringLiteral("seringa")));
        ASSERT_EQ(s(celula(d.DBGrid1, 0, 0)), "SERINGA");
        EXPECT_EQ(s(celula(d.DBGrid1, 0, 4)), "11,00");
        EXPECT_FALSE(d.DBGrid1->isColumnHidden(4));
    });
}

TEST_F(ConsultaEstoque, TheMaterialLookupStartsFromTheLetterAndKeepsToGenerics)
{
    ScriptedMessages msgs;
    // Makes 907 the generic item that the second part of the test expects to be left alone in the
    // list.
    executa("UPDATE MATMED SET GENERICO = 'S' WHERE CODIGOMM = 907");
    TConsultaMatMed2 d;
    d.digitacao()->timer()->setInterval(1);
    d.setCodigoMM(905);   // ignored
    int escolhido = 0;
    d.TeclaInicial = QStringLiteral("S");
    const int r = modal(d, [&] { return d.ShowMatMed(); }, [&] {
        EXPECT_EQ(s(d.w_Busca->text()), "S");
        // The letter is already in the box, but its search is still waiting for the timer, so the
        // spy can be created here and catch it.
        QSignalSpy feita(&d, &TConsultaMatMed2::buscaFeita);
        ASSERT_TRUE(feita.wait(3000));   // the letter searches after the pause
        EXPECT_EQ(s(nomes(d.Query1).value(0)), "SEM PRECO");
        // The inactive and the not-charged items are never listed.
        EXPECT_FALSE(nomes(d.Query1).contains(QStringLiteral("LUVA ANTIGA")));
        // The check above has put the cursor back on the first row, SEM PRECO, and OK takes that
        // row's code, 906.
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        escolhido = d.CodigoMM();
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(escolhido, 906);
    // Generics only, at the opening and in the searches.
    d.TeclaInicial.clear();
    modal(d, [&] { return d.ShowMatMed(); }, [&] {
        QTest::mouseClick(d.cbGenerico, Qt::LeftButton);
        ASSERT_TRUE(digita(d, QStringLiteral("A")));
        EXPECT_EQ(nomes(d.Query1), QStringList{QStringLiteral("ANTIBIOTICO")});
    });
}

class ConsultaKitsTeste : public ConsultaEstoque {
protected:
    // Adds one kit for antibiotics, one for emergencies, one that is neither and one that is
    // inactive. The third has a null active flag and counts as active. Plan 2 is then made
    // current, the emergency plan of the first test.
    void SetUp() override
    {
        ConsultaEstoque::SetUp();
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO, ANTIBIOTICO, EMERGENCIA) VALUES "
                "(901, 'KIT ANTIBIOTICO X', 'Emergência', 'S', 'S', NULL)");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO, ANTIBIOTICO, EMERGENCIA) VALUES "
                "(902, 'KIT EMERGENCIA Y', 'Emergência', 'S', NULL, 'S')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO, ANTIBIOTICO, EMERGENCIA) VALUES "
                "(903, 'KIT EMERG COMUM', 'Emergência', NULL, 'N', NULL)");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (904, 'KIT VELHO', 'Emergência', 'N')");
        plano(2);
    }
    // Replaces the attendance query by a one-row SELECT that gives only the plan's code, so no
    // attendance has to be stored. RDB$DATABASE is Firebird's table with exactly one row, and the
    // query is closed before its text changes.
    void plano(int codigo)
    {
        DadosAtendimento()->CPS1->close();
        DadosAtendimento()->CPS1->setSql(QStringLiteral("SELECT %1 AS CODIGOPLA FROM RDB$DATABASE").arg(codigo));
        DadosAtendimento()->CPS1->open();
    }
    // Keeps the names that begin with "KIT " except one that is not of this fixture, so the tests
    // compare just their own kits.
    static QStringList kits(db::Query* q)
    {
        QStringList r;
        for (const QString& n : nomes(q, "NOME"))
            if (n.startsWith(QLatin1String("KIT ")) && n != QLatin1String("KIT MEDICACAO INJETAVEL")) r << n;
        return r;
    }
};

TEST_F(ConsultaKitsTeste, AnEmergencyPlanLeavesOutAntibioticKitsAndTheFilterEmergencyKits)
{
    ScriptedMessages msgs;
    TConsultaKits d;
    d.digitacao()->timer()->setInterval(1);
    d.Label3->setText(QStringLiteral("Kits"));
    d.setPacote(904);   // ignored
    int pacote = 0;
    const int r = modal(d, [&] { return d.ShowKits(); }, [&] {
        // The plan removes KIT ANTIBIOTICO X, and KIT VELHO is missing because it is inactive.
        EXPECT_EQ(kits(d.Query1), (QStringList{QStringLiteral("KIT EMERG COMUM"), QStringLiteral("KIT EMERGENCIA Y")}));
        QTest::mouseClick(d.findChild<QRadioButton*>(QStringLiteral("w_Filtro2")), Qt::LeftButton);
        ASSERT_TRUE(digita(d, QStringLiteral("kit")));
        // The filter turns the choice round: the antibiotic kit is back and the emergency kit is
        // left out, while the kit that is neither stays in both lists.
        EXPECT_EQ(kits(d.Query1), (QStringList{QStringLiteral("KIT ANTIBIOTICO X"), QStringLiteral("KIT EMERG COMUM")}));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        pacote = d.Pacote();
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(pacote, 901);
}

TEST_F(ConsultaKitsTeste, TheQuantityIsOneAtEveryOpeningAndTheValueIsTheInsurersKitValue)
{
    ScriptedMessages msgs;
    parametro(QStringLiteral("ExibirValorPacoteKit"), QStringLiteral("S"));
    // Two syringes at insurer 0's own price of 3.00, plus one extra for it.
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (9901, 903, 902, 2)");
    // The kit's value is the two syringes of its contents and the one added for the insurer, 2 x
    // 3.00 + 1 x 3.00 = 9.00.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR) VALUES (902, 0, 3.00)");
    executa("INSERT INTO PACOTEEXTRA (INDICE, PACOTE, CONVENIO, CODIGOMM, QUANTIDADE, TIPO) VALUES (9901, 903, 0, 902, 1, '+')");
    TConsultaKits d;
    d.Label3->setText(QStringLiteral("Kits"));
    // The insurer is set before the opening, since the values in the list are worked out for it.
    // Zero is a real insurer here and not a missing one.
    d.CodConvenio = 0;
    modal(d, [&] { return d.ShowKits(); }, [&] {
        EXPECT_EQ(d.edKit->value(), 1);
        EXPECT_TRUE(d.pnKit->isVisible());
        EXPECT_TRUE(titulos(d.DBGrid1).contains(QStringLiteral("Valor")));
        ASSERT_TRUE(d.Query1->locate(QStringLiteral("PACOTE"), {903}));
        EXPECT_DOUBLE_EQ(d.Query1->fieldByName(QStringLiteral("VALOR"))->asFloat(), 9.00);
        // Left at 5 on closing, so that the next opening of the same window proves the quantity
        // goes back to 1.
        d.edKit->setValue(5);
    });
    modal(d, [&] { return d.ShowKits(); }, [&] { EXPECT_EQ(d.edKit->value(), 1); });
}

TEST_F(ConsultaEstoque, CostCentresFromTheTypedNameAndStandardProductsKeepTheirRestriction)
{
    ScriptedMessages msgs;
    // Centre 3 is the only inactive one and centre 4 has a null flag, so the two rules can be told
    // apart.
    for (const char* c : {"1, 'FARMACIA', 'S'", "2, 'UTI ADULTO', 'S'", "3, 'UTI NEONATAL', 'N'", "4, 'UTI PEDIATRICA', NULL",
                          "5, 'ZELADORIA', 'S'"})
        estoque(QStringLiteral("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (%1)").arg(QLatin1String(c)));
    TConsultaAlmoxa d;
    d.digitacao()->timer()->setInterval(1);
    d.Label3->setText(QStringLiteral("CCUSTO"));
    d.setCCUSTO(3);   // ignored
    int escolhido = 0;
    modal(d, [&] { return d.ShowModalParts(); }, [&] {
        EXPECT_EQ(s(d.windowTitle()), "Selecione um Centro de Custo");
        // An empty flag is an active centre at the opening as in a search.
        EXPECT_EQ(nomes(d.Query1).size(), 4);
        ASSERT_TRUE(digita(d, QStringLiteral("UTI")));
        // The search starts the list at "UTI" instead of filtering by it, which is why ZELADORIA
        // follows. UTI NEONATAL is left out as inactive.
        EXPECT_EQ(nomes(d.Query1), (QStringList{QStringLiteral("UTI ADULTO"), QStringLiteral("UTI PEDIATRICA"), QStringLiteral("ZELADORIA")}));
        // The cursor is on UTI ADULTO after the check above. Down moves it to the next row and
        // copies that name into the search box, and OK then returns the row's code, 4.
        QTest::keyClick(d.w_Busca, Qt::Key_Down);
        EXPECT_EQ(s(d.w_Busca->text()), "UTI PEDIATRICA");
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        escolhido = d.CCUSTO();
    });
    EXPECT_EQ(escolhido, 4);

    // The same window is used for a second list, so both its label and the opening method change.
    d.Label3->setText(QStringLiteral("ProdutoPadrao"));
    modal(d, [&] { return d.ShowProdPadrao(); }, [&] {
        // DIPIRONA is a standard product too but inactive, so only two are listed.
        EXPECT_EQ(nomes(d.Query1), (QStringList{QStringLiteral("AMOXICILINA 500MG"), QStringLiteral("BROMOPRIDA")}));
        ASSERT_TRUE(digita(d, QStringLiteral("B")));
        // BENZETACIL also begins with B but is not standard: the search keeps the restriction of
        // the opening.
        EXPECT_EQ(nomes(d.Query1), QStringList{QStringLiteral("BROMOPRIDA")});
    });
}

TEST_F(ConsultaEstoque, TheCostCentreGridHasARowPerProductFoundAndAnEmptyOneChoosesNothing)
{
    ScriptedMessages msgs;
    // A centre gets a column unless MOVIMENTAESTOQUE says 'N', so the null flag of centre 2 keeps
    // its column and ZELADORIA has none.
    for (const char* c : {"1, 'FARMACIA', 'S'", "2, 'UTI ADULTO', NULL", "5, 'ZELADORIA', 'N'"})
        estoque(QStringLiteral("INSERT INTO CCUSTO (CCUSTO, A_NOME, MOVIMENTAESTOQUE) VALUES (%1)").arg(QLatin1String(c)));
    estoque("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, STOK) VALUES (1, 2, CURRENT_DATE, 1)");
    // Seven issued to centre 2 and two returned by it leave the 5 expected in its column.
    estoque("INSERT INTO SAIDA2 (CODSAIDA, CODIGOMM, QUANTIDADE) VALUES (1, 16, 7)");
    estoque("INSERT INTO DEV1 (NUMERO, CCUSTO, DATA, STOK) VALUES (1, 2, CURRENT_DATE, 1)");
    estoque("INSERT INTO DEV2 (INDICE, CODDEV, NUMERO, QUANTIDADE) VALUES (1, 1, 16, 2)");
    TConsultaMatMedCC d;
    d.digitacao()->timer()->setInterval(1);
    // The titles are checked before the window is opened, so the columns are in place once it has
    // been built.
    EXPECT_EQ(titulos(d.Grid), (QStringList{QStringLiteral("Descrição do Produto"), QStringLiteral("Codigo"), QStringLiteral("FARMACIA"),
                                            QStringLiteral("UTI ADULTO")}));
    int numero = -1;
    modal(d, [&] { return d.ShowModal(); }, [&] {
        ASSERT_TRUE(digita(d, QStringLiteral("S")));
        ASSERT_EQ(d.Grid->rowCount(), 3);
        EXPECT_EQ(s(celula(d.Grid, 0, 0)), "SORO 5% GLICOSE");
        // A centre without movements of the product shows an empty cell and not a zero.
        EXPECT_EQ(s(celula(d.Grid, 0, 2)), "");
        EXPECT_EQ(s(celula(d.Grid, 0, 3)), "5");
        // A search that finds nothing must also remove the rows of the one before it.
        ASSERT_TRUE(digita(d, QStringLiteral("ZZZ")));
        EXPECT_EQ(d.Grid->rowCount(), 0);
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        numero = d.Numero();
    });
    // The variable started at -1, so the 0 really comes from the window: OK on an empty grid
    // returns no product.
    EXPECT_EQ(numero, 0);
}

}  // namespace
