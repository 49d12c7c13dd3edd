// "Lista de Saidas" on a stock database as the stock application leaves it:
// the filter's boxes clicked and typed, an issue double-clicked to sign its
// receipt, and two stations signing one issue at once.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <vector>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "pharmacy/ReceberSaidas.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/Race.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The first two lines of the text shown for a signed issue. The tests append a third line,
// "\nAssinada por NAME em dd/MM/yyyy hh:mm.", and compare the whole. It holds accented UTF-8, so
// it is read through QString::fromUtf8.
const char* const kRecJaAssinada = "Saida já foi assinada digitalmente. impossível modificar,\nTecle F12 e Veja quem assinou digitalmente";
const char* const kRecNaoConcluida = "Atenção antes de assinar é necessário que a farmácia conclua a digitação";

// The period 10/03/2026 to 12/03/2026. Issues (SAIDA1), as the stock
// application writes them:
//   101 kind 1, 10/03 (first day), ward 2, finished, order 700 of MARIA (7), two items
//   102 kind 5, 12/03 (last day), ICU 3, finished
//   103 kind 8, 11/03, ward 2, not finished
//   104 kind 2, 11/03, ward 2, finished      (a kind never listed)
//   105 kind 1, 09/03; 106 kind 1, 13/03     (outside the period)
//   107 kind 1, 11/03, ward 2, dispensed by JOAO (8), received by MARIA on 11/03 15:20
//   108 no kind, 11/03                       (never listed)
// Users: 7 MARIA and 8 JOAO may sign, 9 VERA may only look.
class ReceberSaidas : public AtendimentoFixture {
protected:
    // Adds an almoxa= line naming a newly made stock database file. Issues, cost centres and
    // products are written there by estoque(), while users and rights go through executa() in the
    // callback of SetUp().
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    // The order matters: rows first, then the login, then the window, whose cost-centre list is
    // expected to hold those rows. The scripted messages come last, so they record what the tests
    // provoke.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ReceberSaidas"), [this] {
            // Each string supplies the first three columns, CODIGO, APELIDO and A_NOME. The grid
            // and the messages show A_NOME ('MARIA DAS DORES'), not the short APELIDO.
            for (const char* u : {"7, 'MARIA', 'MARIA DAS DORES'", "8, 'JOAO', 'JOAO PAULO'", "9, 'VERA', 'VERA LUCIA'"})
                executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (%1, 'S')").arg(QLatin1String(u)));
            int acesso = 9600;
            // Each string fills OPERADOR and ALTERAR together. With acesso at 9600, the first row
            // becomes (9601, 'Registrar Recebimentos', 7, 'S', 'N', 'N', 'N'). ALTERAR is the only
            // right that differs between the three users, so it alone separates those who may sign
            // from VERA.
            for (const char* direitos : {"7, 'S'", "8, 'S'", "9, 'N'"})
                executa(QStringLiteral("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, ALTERAR, INCLUIR, EXCLUIR, IMPRIMIR) "
                                       "VALUES (%1, 'Registrar Recebimentos', %2, 'N', 'N', 'N')")
                            .arg(++acesso)
                            .arg(QLatin1String(direitos)));
        });
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (2, 'POSTO DE ENFERMAGEM 1', 'S')");
        // ATIVO is left out here, yet the list is expected to offer this centre. Only centre 4,
        // with an explicit 'N', stays out.
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME) VALUES (3, 'UTI ADULTO')");
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (4, 'ALMOXARIFADO ANTIGO', 'N')");
        estoque("INSERT INTO MEDIDAS (UNIDADE, NOME) VALUES (1, 'COMPRIMIDO')");
        // COD_EMBALAGEM 1 leads to the unit COMPRIMIDO. Product 4 below has no package, and its
        // item must still be listed under issue 101.
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, COD_EMBALAGEM) VALUES (1, 'DIPIRONA 500MG CP', 'S', 1)");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO) VALUES (4, 'SERINGA 10ML', 'S')");
        // Order 700 and issue 101 point at each other, by NOTASAIDA here and PEDIDO in SAIDA1. Its
        // user 7 is the one the signature dialog is expected to propose for 101.
        estoque("INSERT INTO PV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, CODIGOINT, IMPRESSO, NOTASAIDA, ESTOQUE, TIPOSOLPROD) "
                "VALUES (700, 2, '2026-03-10', 7, 7, 0, 'S', 101, 1, 1)");
        // Nine values per issue, in the column order of the INSERT below: number, kind, date,
        // centre, IMPRESSO ('S' is finished), order, dispenser, receiver and moment of receipt.
        // HORA is the same 09:45 for every row.
        const char* saidas[] = {
            "101, '1', '2026-03-10', 2, 'S', 700, 8, NULL, NULL", "102, '5', '2026-03-12', 3, 'S', NULL, 8, NULL, NULL",
            "103, '8', '2026-03-11', 2, 'N', NULL, 8, NULL, NULL", "104, '2', '2026-03-11', 2, 'S', NULL, 8, NULL, NULL",
            "105, '1', '2026-03-09', 2, 'S', NULL, 8, NULL, NULL", "106, '1', '2026-03-13', 2, 'S', NULL, 8, NULL, NULL",
            "107, '1', '2026-03-11', 2, 'S', NULL, 8, 7, '2026-03-11 15:20:00'", "108, NULL, '2026-03-11', 2, 'S', NULL, 8, NULL, NULL",
        };
        for (const char* v : saidas)
            estoque(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, TIPOSAIDA, DATA, CCUSTO, IMPRESSO, PEDIDO, CODIGO, ASSINATURA1, DATA3, HORA) "
                                   "VALUES (%1, '09:45')")
                        .arg(QLatin1String(v)));
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, QUANTIDADE, LOTE, VALIDADE) VALUES (1, 101, 1, 8, 'DP2201', '2028-06-30')");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, QUANTIDADE, LOTE, VALIDADE) VALUES (2, 101, 4, 10, 'SR5540', NULL)");
        // The login comes before the window is built, so the window never exists without a current
        // user and loaded rights.
        loga(7);
        janela = std::make_unique<TReceberSaidas>();
        janela->resize(1300, 660);
        janela->show();
        // Stands in for the signature dialog: it records the user proposed and answers with
        // quemAssina. The member is read at each call, so a test can change the answer while the
        // window is open, and propostos.size() tells how often the dialog was asked for.
        janela->assinatura = [this](int proposto) {
            propostos.push_back(proposto);
            return quemAssina;
        };
        // Both ends of the period count: 101 on the 10th and 102 on the 12th are listed, 105 on
        // the 9th and 106 on the 13th are not.
        janela->w_DataFiltro->setDate(QDate(2026, 3, 10));
        janela->w_DataFiltro1->setDate(QDate(2026, 3, 12));
        msgs = std::make_unique<ScriptedMessages>();
        msgs->allowAny();
    }
    // The texts of the messages shown, in order.
    QString vistas() const
    {
        QStringList t;
        for (const auto& m : msgs->seen()) t << m.text;
        return t.join(QLatin1Char('|'));
    }
    // The window goes before the base fixture is torn down, because its queries work on the
    // database connections. UsuarioEmUso is cleared since the session object outlives the window
    // and would carry the user into the next test.
    void TearDown() override
    {
        msgs.reset();
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Sets the user in three places: the fixture's login, the session's UsuarioEmUso and the
    // loaded rights. It is also called with the window already open, and the window must then
    // follow the new user's rights.
    void loga(int u)
    {
        logaUsuario(u);
        Sessao().UsuarioEmUso = QString::number(u);
        CarregaAcessos(u);
    }
    // Runs one statement on the stock database and commits it at once. Without the commit,
    // gravado(), which reads through another attachment, would not see the row.
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    // The row as committed, read through an attachment of its own.
    QVariant gravado(const QString& sql) { return valorGravadoEm(*SGBD()->Almoxa, sql); }

    void filtra() { QTest::mouseClick(janela->BitBtn1, Qt::LeftButton); }
    // Reads the issue numbers straight from the query in list order, then puts the cursor back on
    // the first record, which is therefore current afterwards. A query that was never opened gives
    // an empty list, the same as a filter that found nothing.
    QStringList listadas()
    {
        QStringList r;
        db::Query* q = janela->ListaSaidas;
        if (!q->active()) return r;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QStringLiteral("CODSAIDA"))->asString();
        q->first();
        return r;
    }
    // Finds the column by its heading, so moving columns does not break the tests. A missing
    // heading returns a marker text instead of an empty one, so a check that expects "" cannot
    // pass on a column that is not there.
    QString celula(ui::DBGrid* g, int linha, const QString& titulo)
    {
        QAbstractItemModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titulo) return m->data(m->index(linha, c)).toString();
        return QStringLiteral("<sem coluna %1>").arg(titulo);
    }
    // Returns the grid row showing this issue, or -1 when the list does not hold it.
    int linhaDe(const QString& saida)
    {
        for (int r = 0; r < janela->GridSaidas->model()->rowCount(); ++r)
            if (celula(janela->GridSaidas, r, QStringLiteral("Saida")) == saida) return r;
        return -1;
    }
    // A double click on the issue's row, as the user gives it.
    void clicaDuas(const QString& saida)
    {
        const int r = linhaDe(saida);
        // A failed ASSERT leaves only this helper, and the calling test goes on. It stops the
        // clicks from being aimed at the invalid index that row -1 would give.
        ASSERT_GE(r, 0) << s(saida);
        ui::DBGrid* g = janela->GridSaidas;
        const QRect celulaRect = g->visualRect(g->model()->index(r, 1));
        // The single click makes the row current before the double click reaches it. Both go to
        // the viewport, because visualRect() gives viewport coordinates.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celulaRect.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celulaRect.center());
    }
    // Gives the stored signature as "who|when". An unsigned issue reads "0|", and issue 107 reads
    // "7|2026-03-11 15:20:00.0000", with the four decimals of Firebird's timestamp text.
    QString assinaturaDe(int saida)
    {
        return gravado(QStringLiteral("SELECT COALESCE(ASSINATURA1, 0) || '|' || COALESCE(CAST(DATA3 AS VARCHAR(30)), '') FROM SAIDA1 "
                                      "WHERE CODSAIDA = %1")
                           .arg(saida))
            .toString();
    }

    std::unique_ptr<TReceberSaidas> janela;
    std::unique_ptr<ScriptedMessages> msgs;
    std::vector<int> propostos;
    // The user the replaced dialog answers with. 0 means the dialog was cancelled.
    int quemAssina = 7;
};

// One window runs through all the cases, so each case first brings both boxes, the centre and the
// number to its own values. Case "the ward only, unsigned": index 0 is centre 2, which leaves 101,
// 103, 104 and 107 in the period; 104 falls out by its kind and 107 by its signature, giving 103,
// 101.
TEST_F(ReceberSaidas, FilterByPeriodKindCostCentreNumberAndSignature)
{
    struct Caso {
        const char* nome;
        bool todos;
        int centro;             // index in the cost-centre list (-1: none chosen)
        bool somenteNaoAssinados;
        const char* saida;
        // The order follows the issue number, not the date: 102, dated 12/03, comes after 103,
        // dated 11/03.
        QStringList esperadas;  // newest first
    };
    // The list holds the active centres by code: 2 and 3 (4 is inactive).
    const std::vector<Caso> casos = {
        {"Todos ignores the centre chosen", true, 1, true, "", {"103", "102", "101"}},
        {"signed ones too", true, -1, false, "", {"107", "103", "102", "101"}},
        {"the ward only, unsigned", false, 0, true, "", {"103", "101"}},
        {"the ICU, signed or not", false, 1, false, "", {"102"}},
        {"no centre chosen restricts nothing", false, -1, true, "", {"103", "102", "101"}},
        {"one issue by its number", true, -1, false, "101", {"101"}},
        {"a number of a kind never listed", true, -1, false, "104", {}},
        {"a signed issue's number, unsigned only", true, -1, true, "107", {}},
    };
    ASSERT_EQ(janela->w_CentrodeCustos->count(), 2);
    EXPECT_EQ(s(janela->w_CentrodeCustos->itemText(0)), "POSTO DE ENFERMAGEM 1");
    EXPECT_EQ(s(janela->w_CentrodeCustos->itemText(1)), "UTI ADULTO");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clicks only when the box differs from what the case wants. The point (5, 5) hits the box
        // itself, while the default, the widget's centre, can miss when the widget is wider than
        // its caption.
        if (janela->CheckBox10->isChecked() != c.todos) QTest::mouseClick(janela->CheckBox10, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(janela->w_CentrodeCustos->isEnabled(), !c.todos);
        if (!c.todos) {
            janela->w_CentrodeCustos->setFocus();
            // With -1 wanted, the first centre is chosen first, so that Ctrl+Del has a choice to
            // empty and the check below proves the key worked.
            janela->w_CentrodeCustos->setCurrentIndex(c.centro < 0 ? 0 : c.centro);
            // Ctrl+Del empties the centre.
            if (c.centro < 0) QTest::keyClick(janela->w_CentrodeCustos, Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(janela->w_CentrodeCustos->currentIndex(), c.centro);
        } else {
            janela->w_CentrodeCustos->setCurrentIndex(c.centro);
        }
        if (janela->CheckBox1->isChecked() != c.somenteNaoAssinados)
            QTest::mouseClick(janela->CheckBox1, Qt::LeftButton, {}, QPoint(5, 5));
        // The number typed for the case before must go first, since keyClicks adds to what the
        // field holds. An empty text types nothing and leaves the number filter unused.
        janela->wfiltrosaida->clear();
        QTest::keyClicks(janela->wfiltrosaida, QString::fromLatin1(c.saida));
        filtra();
        EXPECT_EQ(listadas(), c.esperadas);
        EXPECT_TRUE(msgs->seen().empty()) << s(vistas());
    }
}

TEST_F(ReceberSaidas, ListShowsNamesAndTheItemsFollowTheIssue)
{
    QTest::mouseClick(janela->CheckBox1, Qt::LeftButton, {}, QPoint(5, 5));   // signed ones too
    filtra();
    ASSERT_EQ(listadas(), (QStringList{"107", "103", "102", "101"}));
    ui::DBGrid* g = janela->GridSaidas;
    EXPECT_EQ(s(celula(g, 0, QStringLiteral("Quem dispensou"))), "JOAO PAULO");
    EXPECT_EQ(s(celula(g, 0, QStringLiteral("Quem Recebeu"))), "MARIA DAS DORES");
    EXPECT_EQ(s(celula(g, 0, QStringLiteral("Recebeu em"))), "11/03/2026 15:20");
    EXPECT_EQ(s(celula(g, 0, QStringLiteral("Data"))), "11/03/2026");
    EXPECT_EQ(s(celula(g, 0, QStringLiteral("Hora"))), "09:45");
    EXPECT_EQ(s(celula(g, 0, QStringLiteral("Descrição do C.C."))), "POSTO DE ENFERMAGEM 1");
    // Row 3 is issue 101, not yet received, so the receiver is empty.
    EXPECT_EQ(s(celula(g, 3, QStringLiteral("Quem Recebeu"))), "");
    // The list stands on its first row, issue 107, which has no rows in SAIDA2.
    EXPECT_EQ(janela->GridProdutos->model()->rowCount(), 0);
    // Issue 101: its two items, with the unit of the product's package.
    const QRect r = g->visualRect(g->model()->index(3, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(janela->GridProdutos->model()->rowCount(), 2);
    EXPECT_EQ(s(celula(janela->GridProdutos, 0, QStringLiteral("Codigo"))), "1");
    EXPECT_EQ(s(celula(janela->GridProdutos, 0, QStringLiteral("Descrição do Item"))), "DIPIRONA 500MG CP");
    EXPECT_EQ(s(celula(janela->GridProdutos, 0, QStringLiteral("Unidade"))), "COMPRIMIDO");
    EXPECT_EQ(s(celula(janela->GridProdutos, 0, QStringLiteral("Lote"))), "DP2201");
    EXPECT_EQ(s(celula(janela->GridProdutos, 0, QStringLiteral("Validade"))), "30/06/2028");
    EXPECT_EQ(s(celula(janela->GridProdutos, 1, QStringLiteral("Descrição do Item"))), "SERINGA 10ML");
    // Filtered again from issue 101: the list stands on the newest, its
    // items follow it, and the columns keep their widths.
    const int largura = g->columnWidth(8);
    g->setColumnWidth(8, largura + 40);
    filtra();
    ASSERT_EQ(listadas(), (QStringList{"107", "103", "102", "101"}));
    EXPECT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(janela->GridProdutos->model()->rowCount(), 0);
    EXPECT_EQ(g->columnWidth(8), largura + 40);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 1)).center());
    ASSERT_EQ(janela->GridProdutos->model()->rowCount(), 2);
    // The first item pale blue, the second white (the focus elsewhere, nothing selected in it).
    g->setFocus();
    // A selected or current row is painted in the highlight colour, which would hide the row
    // colours being tested.
    janela->GridProdutos->clearSelection();
    janela->GridProdutos->selectionModel()->clearCurrentIndex();
    const QImage imagem = janela->GridProdutos->viewport()->grab().toImage();
    // Reads one pixel just inside the right edge of column 5, at mid-height, because text or a
    // grid line there would give another colour. The grabbed image and visualRect() share the
    // viewport's origin, so the coordinates need no conversion.
    const auto fundo = [&](int linha) {
        const QRect c = janela->GridProdutos->visualRect(janela->GridProdutos->model()->index(linha, 5));
        return imagem.pixelColor(c.right() - 2, c.center().y());
    };
    EXPECT_EQ(fundo(0), QColor(216, 230, 250));
    EXPECT_EQ(fundo(1), QColor(Qt::white));
}

TEST_F(ReceberSaidas, SigningStoresWhoAndWhenAndTheIssueLeavesTheUnsignedList)
{
    filtra();
    ASSERT_EQ(listadas(), (QStringList{"103", "102", "101"}));
    // One second of slack on each side of the click absorbs any rounding between the clock and the
    // stored moment.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    clicaDuas(QStringLiteral("101"));
    const QDateTime depois = QDateTime::currentDateTime().addSecs(1);
    // The order's author is proposed; JOAO signs instead.
    ASSERT_EQ(propostos, std::vector<int>{7});
    EXPECT_TRUE(msgs->seen().empty()) << s(vistas());
    // Nothing filters again here, so the window itself must have read the list anew after signing.
    EXPECT_EQ(listadas(), (QStringList{"103", "102"}));
    // Committed: another attachment reads it.
    EXPECT_EQ(gravado("SELECT ASSINATURA1 FROM SAIDA1 WHERE CODSAIDA = 101").toInt(), 7);
    const QDateTime momento = gravado("SELECT DATA3 FROM SAIDA1 WHERE CODSAIDA = 101").toDateTime();
    EXPECT_TRUE(momento >= antes && momento <= depois) << s(momento.toString(Qt::ISODate));
    // Without "Somente não assinados" it stays, with the receiver and the moment.
    QTest::mouseClick(janela->CheckBox1, Qt::LeftButton, {}, QPoint(5, 5));
    filtra();
    const int r = linhaDe(QStringLiteral("101"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(s(celula(janela->GridSaidas, r, QStringLiteral("Quem Recebeu"))), "MARIA DAS DORES");
    // The grid shows the moment to the minute, so the stored value is formatted the same way
    // before comparing.
    EXPECT_EQ(s(celula(janela->GridSaidas, r, QStringLiteral("Recebeu em"))), s(momento.toString(QStringLiteral("dd/MM/yyyy hh:mm"))));
    // Signing 101 must not touch its neighbour in the list.
    EXPECT_EQ(assinaturaDe(102), "0|");
}

// Each case has one obstacle of its own. VERA is given 101, finished and unsigned, so only her
// missing right can stop her. For 107 the dialog would answer 8, so a wrongly allowed signature
// would change the stored 7. The cancelled dialog is the only case that opens it, and it ends
// without a message.
TEST_F(ReceberSaidas, WhatNeverOpensTheDialogOrWritesNothing)
{
    struct Caso {
        const char* nome;
        int usuario;
        const char* saida;
        bool comAssinados;
        int quemAssina;
        int dialogos;            // how many times the dialog opened
        QString mensagem;
    };
    const std::vector<Caso> casos = {
        {"an issue the pharmacy has not finished", 7, "103", false, 7, 0, QString::fromUtf8(kRecNaoConcluida)},
        // Named by the user who signed it (7) and when, as the fixture stored them.
        {"an issue already signed", 7, "107", true, 8, 0,
         QString::fromUtf8(kRecJaAssinada) + QStringLiteral("\nAssinada por MARIA DAS DORES em 11/03/2026 15:20.")},
        {"a user who may only look", 9, "101", false, 9, 0, QStringLiteral("Você não tem permissão para Alterar!")},
        {"the dialog cancelled", 8, "101", false, 0, 1, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        loga(c.usuario);
        propostos.clear();
        msgs->clear();
        msgs->allowAny();
        quemAssina = c.quemAssina;
        // A ticked CheckBox1 means unsigned only, the opposite of comAssinados, so equal values
        // mean the box is wrong for this case. For 107 the box is ticked and comAssinados is true:
        // one click unticks it and the signed issue appears.
        if (janela->CheckBox1->isChecked() == c.comAssinados) QTest::mouseClick(janela->CheckBox1, Qt::LeftButton, {}, QPoint(5, 5));
        filtra();
        clicaDuas(QString::fromLatin1(c.saida));
        EXPECT_EQ(static_cast<int>(propostos.size()), c.dialogos);
        EXPECT_EQ(s(vistas()), s(c.mensagem));
        // Checked after every case, whichever issue was clicked: 101 and 103 stay unsigned, and
        // 107 keeps its first receiver and moment.
        for (int saida : {101, 103}) EXPECT_EQ(assinaturaDe(saida), "0|") << saida;
        EXPECT_EQ(assinaturaDe(107), "7|2026-03-11 15:20:00.0000");
    }
}

TEST_F(ReceberSaidas, AnIssueNumberThatIsNotANumberIsToldAndListsNothing)
{
    // A good list is read first, so there is something to compare with once the bad number is
    // refused.
    filtra();
    ASSERT_EQ(listadas().size(), 3);
    QTest::keyClicks(janela->wfiltrosaida, QStringLiteral("10a"));
    filtra();
    EXPECT_EQ(s(vistas()), "'10a' não é um valor inteiro válido");
    // The list is the one before: nothing reached the server.
    EXPECT_EQ(listadas(), (QStringList{"103", "102", "101"}));
}

// The window trusts the list it read; another station signed in between:
// the stored row decides, that signature stands and this user is told.
TEST_F(ReceberSaidas, AnotherStationSignedSinceTheListWasRead)
{
    filtra();
    ASSERT_EQ(listadas(), (QStringList{"103", "102", "101"}));
    {
        // The other station: an attachment of its own to the stock database.
        db::Database outra;
        outra.setDatabaseName(SGBD()->Almoxa->databaseName());
        outra.setUserName(QStringLiteral("SYSDBA"));
        db::Transaction* tr = outra.defaultTransaction();
        // The other station signs as JOAO (8) at a fixed time. The dialog would answer 7, so the
        // value stored at the end shows whose signature stood.
        ASSERT_EQ(recebimento::assina(outra, *tr, 101, 8, QDateTime(QDate(2026, 3, 10), QTime(11, 0))), recebimento::Assinatura::Assinada);
        // The commit has to come before the double click, or the window's connection could not see
        // this signature.
        tr->commit();
    }
    clicaDuas(QStringLiteral("101"));
    // The dialog did open, because the window's list still showed 101 as unsigned. The refusal
    // comes afterwards, from the stored row.
    EXPECT_EQ(propostos.size(), 1u);
    EXPECT_EQ(s(vistas()), s(QString::fromUtf8(kRecJaAssinada) + QStringLiteral("\nAssinada por JOAO PAULO em 10/03/2026 11:00.")));
    EXPECT_EQ(assinaturaDe(101), "8|2026-03-10 11:00:00.0000");
    // The list read again: it is gone from the unsigned ones.
    EXPECT_EQ(listadas(), (QStringList{"103", "102"}));
}

TEST_F(ReceberSaidas, TodosDisablesTheCostCentreAndUntickingFocusesIt)
{
    EXPECT_TRUE(janela->CheckBox10->isChecked());
    EXPECT_FALSE(janela->w_CentrodeCustos->isEnabled());
    janela->activateWindow();
    // Keyboard focus needs an active window, which not every platform grants in a test. The check
    // below therefore also accepts the window's own focusWidget(), which remembers the child even
    // while the window is inactive.
    QTest::mouseClick(janela->CheckBox10, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(janela->w_CentrodeCustos->isEnabled());
    EXPECT_TRUE(janela->w_CentrodeCustos->hasFocus() || QApplication::focusWidget() == janela->w_CentrodeCustos ||
                janela->focusWidget() == janela->w_CentrodeCustos);
    QTest::mouseClick(janela->CheckBox10, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(janela->w_CentrodeCustos->isEnabled());
    // Today's period at the start.
    TReceberSaidas nova;
    EXPECT_EQ(nova.w_DataFiltro->date(), QDate::currentDate());
    EXPECT_EQ(nova.w_DataFiltro1->date(), QDate::currentDate());
    EXPECT_FALSE(nova.ListaSaidas->active());
}

// Stations signing one finished issue at the same moment: one signature
// stands, every other station is told it was signed.
TEST(CorridaRecebimento, DuasEstacoesAssinamUmaSaida)
{
    const QString arquivo = tav::test::freshDatabaseFile(QStringLiteral("stock"));
    constexpr int estacoes = 3;
    // One slot per station, sized before the race, so each station writes only its own element and
    // the vector never grows meanwhile.
    std::vector<recebimento::Assinatura> vistos(estacoes);
    tav::test::race(
        arquivo, estacoes, 100,
        [&](tav::test::RaceTurn& r) {
            // Every round gets an issue of its own, numbered round + 1, so no round meets a row
            // signed in an earlier one.
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, TIPOSAIDA, DATA, CCUSTO, IMPRESSO) VALUES (%1, '1', CURRENT_DATE, 2, 'S')")
                         .arg(r.round + 1));
            q.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            // Both the user and the minute carry the station's number: station 2 signs as 12 at
            // 09:02. The stored row then tells which station wrote each column.
            const recebimento::Assinatura a =
                recebimento::assina(t.db, t.tr, t.round + 1, 10 + t.station, QDateTime(QDate(2026, 3, 10), QTime(9, t.station)));
            vistos[static_cast<size_t>(t.station)] = a;
            // An empty text counts as a win for the station, and any other text as a loss.
            return a == recebimento::Assinatura::Assinada ? QString() : QStringLiteral("já assinada");
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), 1);
            // Exactly one winner is already assured, so the loop below always replaces the -1.
            int vencedor = -1;
            for (int e = 0; e < estacoes; ++e) {
                if (o[static_cast<size_t>(e)].ok) vencedor = e;
                // A loser saw the winner's row or met its lock: told it is signed, never a database error.
                else
                    EXPECT_EQ(vistos[static_cast<size_t>(e)], recebimento::Assinatura::JaAssinada) << s(o[static_cast<size_t>(e)].text);
            }
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT ASSINATURA1, DATA3 FROM SAIDA1 WHERE CODSAIDA = :S"));
            q.setParam(QStringLiteral("S"), r.round + 1);
            q.open();
            // Both columns must come from the same winner, so a later station overwriting even one
            // of them fails here.
            EXPECT_EQ(q.field(0)->asInteger(), 10 + vencedor);
            EXPECT_EQ(q.field(1)->asDateTime(), QDateTime(QDate(2026, 3, 10), QTime(9, vencedor)));
        });
}

// Two stations on a Firebird server sign one finished issue at the same
// moment: the second waits for the first signature to be stored and is
// told who signed it and when, every round.
TEST(CorridaRecebimento, NoServidorQuemPerdeSabeQuemAssinou)
{
    tav::test::TestServer servidor;
    // Where no server can be started, the test is skipped and gives the server's own reason.
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    const QString arquivo = tav::test::freshDatabaseFile(QStringLiteral("stock"));
    constexpr int estacoes = 2;
    std::vector<recebimento::Assinatura> vistos(estacoes);
    std::vector<int> assinantes(estacoes);
    std::vector<QDateTime> quando(estacoes);
    // Used both to sign and to check, so the moment expected of the winner is the very one it
    // passed.
    const auto momento = [](int estacao) { return QDateTime(QDate(2026, 3, 10), QTime(9, estacao)); };
    tav::test::race(
        tav::test::RaceDatabase{servidor.place(arquivo), servidor.password()}, estacoes, 200,
        [&](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, TIPOSAIDA, DATA, CCUSTO, IMPRESSO) VALUES (%1, '1', CURRENT_DATE, 2, 'S')")
                         .arg(r.round + 1));
            q.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            const auto e = static_cast<size_t>(t.station);
            // The last two arguments receive the user and moment of the signature that stands. A
            // losing station learns from them who was first.
            vistos[e] = recebimento::assina(t.db, t.tr, t.round + 1, 10 + t.station, momento(t.station), &assinantes[e], &quando[e]);
            return vistos[e] == recebimento::Assinatura::Assinada ? QString() : QStringLiteral("já assinada");
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), 1);
            // With two stations the loser is 1 - vencedor, so if station 1 wins, station 0 must
            // have been told user 11 and 09:01.
            const int vencedor = o[0].ok ? 0 : 1;
            const auto perdeu = static_cast<size_t>(1 - vencedor);
            EXPECT_EQ(vistos[perdeu], recebimento::Assinatura::JaAssinada) << s(o[perdeu].text);
            EXPECT_EQ(assinantes[perdeu], 10 + vencedor);
            EXPECT_EQ(quando[perdeu], momento(vencedor));
        });
    // The window's words for it.
    EXPECT_EQ(s(recebimento::jaAssinada(QStringLiteral("ANA FARMACIA"), momento(1))),
              s(QString::fromUtf8(kRecJaAssinada) + QStringLiteral("\nAssinada por ANA FARMACIA em 10/03/2026 09:01.")));
}

}  // namespace
