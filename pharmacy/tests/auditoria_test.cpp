/*
 * Checks the account audit window and the drain that turns pharmacy issues and returns into
 * charges on an account. Each test starts from the rows listed above the fixture class, so
 * expected figures can be worked out by hand. The window is driven through its public widgets, its
 * print hook captures pages as text, and ScriptedMessages answers its dialogs. Tests that call
 * DrenaItens directly first process the window's lists and then reopen Inter2, because the drain
 * works from both.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_Prescricao.h"
#include "data/DadosInternacao.h"
#include "data/tests/MatMedFixture.h"
#include "pharmacy/AuditConta.h"
#include "pharmacy/AuditoriaConsultas.h"
#include "pharmacy/DrenaItens.h"
#include "pharmacy/GraficoBarras.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 as an admission on insurer 10 with treatment 910 (part 900)
// from 10/03 08:00, and a stock database where the pharmacy issued and took
// back some of the mat/med items of MatMedFixture:
//   note 1, 10/03 09:00: DIPIRONA (901) 6, SERINGA (902) 4
//   note 2, 11/03 14:00: DIPIRONA 4, its item dated 09/03
//   return 1, 12/03 10:00: DIPIRONA 3, SERINGA 1
//   return 2, 12/03 11:00: PROTESE (903) 2, never issued here
//   note 3, 11/03 15:00, attendance 2: DIPIRONA 5
class Auditoria : public MatMedFixture {
protected:
    // Adds an almoxa entry for the stock database, the one estoque() writes to through
    // sgbd->Almoxa.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }

    // The base fixture comes first because the rows added here refer to its attendance, insurer
    // and items. The attendance is opened last, when the treatment and the stock movements are
    // already in place.
    void SetUp() override
    {
        MatMedFixture::SetUp();
        executa("UPDATE CPS1 SET CODIGOPLA = 3");
        executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (910, 'CLINICO')");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR1) "
                "VALUES (900, 1, 910, 10, :P0, '08:00', 1, 0)",
                {dia});
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME) VALUES (1, 'FARMACIA CENTRAL')");
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME) VALUES (2, 'POSTO 2')");
        estoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME) VALUES (1, 'ESTOQUE GERAL')");
        estoque("INSERT INTO CLASSES (CLASSE, NOME, AGRUPAMENTO) VALUES (1, 'MEDICAMENTOS', '72140011 ')");
        estoque("INSERT INTO CLASSES (CLASSE, NOME, AGRUPAMENTO) VALUES (4, 'MATERIAIS', '72140046 ')");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, TIPO, PRECOULTCOMPRA) VALUES (901, 'DIPIRONA', 1, 2.00)");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, TIPO, PRECOULTCOMPRA) VALUES (902, 'SERINGA', 4, 1.50)");
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, TIPO, PRECOULTCOMPRA) VALUES (903, 'PROTESE', 4, 700)");
        estoque("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, STOK, TRATAMENTO, CODIGO) "
                "VALUES (1, 1, '2026-03-10', '09:00', 1, 1, 910, 5)");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE, LOTE) VALUES (11, 1, 901, '2026-03-10', 6, 'L1')");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE, LOTE) VALUES (12, 1, 902, '2026-03-10', 4, 'S9')");
        estoque("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, STOK, TRATAMENTO) "
                "VALUES (2, 1, '2026-03-11', '14:00', 1, 1, 910)");
        // The note lies inside the period while its item is dated a day before it. A filter that
        // compared the item's date would lose sequence 13, so this row tells the two dates apart.
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE, LOTE) VALUES (13, 2, 901, '2026-03-09', 4, 'L2')");
        estoque("INSERT INTO DEV1 (NUMERO, CCUSTO, DATA, HORA, CODIGOINT, STOK, TRATAMENTO) VALUES (1, 1, '2026-03-12', '10:00', 1, 1, 910)");
        estoque("INSERT INTO DEV2 (INDICE, CODDEV, NUMERO, QUANTIDADE) VALUES (1, 1, 901, 3)");
        estoque("INSERT INTO DEV2 (INDICE, CODDEV, NUMERO, QUANTIDADE) VALUES (2, 1, 902, 1)");
        // This return differs from the first in three ways the tests use: cost centre 2, no
        // treatment, and a product never issued to the attendance, which gives a negative net
        // quantity.
        estoque("INSERT INTO DEV1 (NUMERO, CCUSTO, DATA, HORA, CODIGOINT, STOK) VALUES (2, 2, '2026-03-12', '11:00', 1, 1)");
        estoque("INSERT INTO DEV2 (INDICE, CODDEV, NUMERO, QUANTIDADE) VALUES (3, 2, 903, 2)");
        // Belongs to attendance 2, so sequence 14 may appear only when every account is asked for.
        estoque("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, STOK) VALUES (3, 2, '2026-03-11', '15:00', 2, 1)");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE) VALUES (14, 3, 901, '2026-03-11', 5)");
        estoque("INSERT INTO ENTRA2 (INDICE, NUMERO, QUANTIDADE, UNITARIO, SEQUENCIA) VALUES (1, 901, 100, 2.00, 1)");
        estoque("INSERT INTO ENTRA2 (INDICE, NUMERO, QUANTIDADE, UNITARIO, SEQUENCIA) VALUES (2, 902, 100, 1.50, 2)");
        abreAtendimento();
    }

    // Runs one statement on the stock database and commits it, so that the window's own queries
    // find the row. The retaining commit lets the next statement go on in the same transaction.
    void estoque(const QString& sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    }

    // The window on attendance `atendimento` over 10/03 to 12/03.
    std::unique_ptr<TAuditConta> janela(const QString& atendimento = QStringLiteral("1"))
    {
        auto w = std::make_unique<TAuditConta>();
        // Stores the text of each print instead of showing it, so a test can count the prints and
        // search them.
        w->mostraImpressao = [this](report::Report& r) { impressoes.push_back(report::captureText(r.layout())); };
        w->Edit1->setText(atendimento);
        // Setting the text does not move the focus, so the exit handler that looks up the
        // attendance is called by hand. The dates follow it, and so replace whatever the lookup
        // may have put there.
        w->Edit1Exit();
        w->w_Inicio->setDate(QDate(2026, 3, 10));
        w->w_Fim->setDate(QDate(2026, 3, 12));
        return w;
    }

    // Reads one column over all rows and puts the query back on its first row, since the window's
    // own code may go on from the current row.
    static QList<int> coluna(db::Query* q, const char* campo)
    {
        QList<int> v;
        for (q->first(); !q->eof(); q->next()) v << q->fieldByName(QLatin1String(campo))->asInteger();
        q->first();
        return v;
    }

    int linhas() { return valor("SELECT COUNT(*) FROM INTER32").toInt(); }

    std::vector<report::TextCapture> impressoes;
};

// Without a filter the attendance shows issue items 11, 12 and 13 and three return rows. That is
// the base from which each case below takes rows away or adds some.
TEST_F(Auditoria, FiltersOfTheFirstPage)
{
    ScriptedMessages msgs;
    auto w = janela();
    EXPECT_TRUE(w->w_Processa->isEnabled());
    EXPECT_TRUE(w->BitBtn1->isEnabled());   // an admission may be drained
    w->w_ProcessaClick();
    // The item of note 2 dated before the period's start is listed with its note.
    EXPECT_EQ(coluna(w->ConsultaSaida, "SEQUENCIA"), (QList<int>{11, 12, 13}));
    EXPECT_EQ(coluna(w->ConsultaDevolucao, "NUMERO2").size(), 3);
    EXPECT_EQ(coluna(w->RelacaoSaidas, "CODSAIDA"), (QList<int>{1, 2}));
    EXPECT_EQ(coluna(w->RelacaoDevolucoes, "NUMERO"), (QList<int>{1, 2}));

    // A start at 10:00 drops note 1, issued at 09:00 on the first day, and leaves 13. An end on
    // 11/03 drops both returns, made on 12/03. Cost centre 1 drops return 2, which came from
    // centre 2, so two return rows remain.
    const struct {
        const char* caso;
        std::function<void(TAuditConta&)> muda;
        QList<int> saidas;   // SEQUENCIA
        int devolucoes;
    } casos[] = {
        {"start hour", [](TAuditConta& j) { j.w_Hora1->setText("10:00"); }, {13}, 3},
        {"end day", [](TAuditConta& j) { j.w_Fim->setDate(QDate(2026, 3, 11)); }, {11, 12, 13}, 0},
        {"cost centre", [](TAuditConta& j) { j.w_CC2->setText("1"); }, {11, 12, 13}, 2},
        {"product",
         [](TAuditConta& j) {
             j.CheckBox3->setChecked(false);
             j.w_Prod->setText("901");
         },
         {11, 13}, 1},
        {"note (issue and return numbers alike)",
         [](TAuditConta& j) {
             // The number 2 is matched against issues and returns separately: note 2 has the
             // single item 13, and return 2 has the single PROTESE row.
             j.CheckBox2->setChecked(false);
             j.w_NotaSaida->setText("2");
         },
         {13}, 1},
        {"treatment of the note",
         [](TAuditConta& j) {
             // The notes of this attendance carry treatment 910 and so does return 1; return 2 has
             // none and falls out, leaving two return rows.
             j.TodosTratamentos->setChecked(false);
             j.FiltroTratamento->setText("910");
         },
         {11, 12, 13}, 2},
        {"every account", [](TAuditConta& j) { j.w_TodasContas->setChecked(true); }, {11, 12, 13, 14}, 3},
        {"every account, product filter: whole dates for the issues",
         [](TAuditConta& j) {
             // Item 11 stays although its note is from 09:00 and the start is 10:00, because the
             // hour does not count for issues in this combination. Item 12 goes as another
             // product, and 14 joins from attendance 2.
             j.w_TodasContas->setChecked(true);
             j.w_Hora1->setText("10:00");
             j.CheckBox3->setChecked(false);
             j.w_Prod->setText("901");
         },
         {11, 13, 14}, 1},
    };
    for (const auto& c : casos) {
        // A new window for each case, so that no filter carries over from the case before.
        auto j = janela();
        c.muda(*j);
        j->w_ProcessaClick();
        QList<int> seq = coluna(j->ConsultaSaida, "SEQUENCIA");
        // Sorted because the cases state which items are listed, not the order they come in.
        std::sort(seq.begin(), seq.end());
        EXPECT_EQ(seq, c.saidas) << c.caso;
        EXPECT_EQ(j->ConsultaDevolucao->recordCount(), c.devolucoes) << c.caso;
    }

    // "0" or nothing as the product is every product.
    w->CheckBox3->setChecked(false);
    w->w_Prod->setText("0");
    w->w_ProcessaClick();
    // The window has gone back to "every product" by itself: the box is ticked again and the
    // number field is disabled.
    EXPECT_TRUE(w->CheckBox3->isChecked());
    EXPECT_FALSE(w->w_Prod->isEnabled());
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// The two number fields refuse text differently. The note filter warns and ends the click with
// db::Abort, while the attendance field only reports that nothing was found and throws nothing.
TEST_F(Auditoria, TypedNumbersAreBoundAndAnythingElseIsRefused)
{
    ScriptedMessages msgs;
    auto w = janela();
    w->CheckBox2->setChecked(false);
    w->w_NotaSaida->setText("1 OR 1=1");
    msgs.expect(ui::MsgKind::Warning, "Informe um número em \"Nota de Saida\".");
    EXPECT_THROW(w->w_ProcessaClick(), db::Abort);
    // The statement never carries the typed text.
    w->w_NotaSaida->setText("1");
    w->w_ProcessaClick();
    // The note number must reach the query as a parameter; "=1" in the statement would mean it had
    // been joined into the SQL.
    EXPECT_FALSE(w->ConsultaSaida->sql().join(' ').contains("=1"));
    // Note 1 holds exactly items 11 and 12, so the bound value did take effect.
    EXPECT_EQ(coluna(w->ConsultaSaida, "SEQUENCIA"), (QList<int>{11, 12}));

    msgs.expect(ui::MsgKind::Warning, "Prontuário não Encontrado");
    w->Edit1->setText("1;DROP");
    w->Edit1Exit();
}

TEST_F(Auditoria, TitleClicksSortAndToggleTheDirection)
{
    auto w = janela();
    w->w_ProcessaClick();
    w->OrdenaColuna(0, "QUANTIDADE");
    EXPECT_EQ(s(w->ConsultaSaida->sql()[7]), "ORDER BY Saida2.QUANTIDADE");
    EXPECT_EQ(coluna(w->ConsultaSaida, "QUANTIDADE"), (QList<int>{4, 4, 6}));
    w->OrdenaColuna(0, "QUANTIDADE");
    EXPECT_EQ(s(w->ConsultaSaida->sql()[8]), "DESC");
    EXPECT_EQ(coluna(w->ConsultaSaida, "QUANTIDADE").first(), 6);
    w->OrdenaColuna(0, "QUANTIDADE");
    EXPECT_EQ(s(w->ConsultaSaida->sql()[8]), "");
    // Leaves QUANTIDADE descending, so that the click on A_NOME proves a new column starts
    // ascending and does not just toggle the old direction.
    w->OrdenaColuna(0, "QUANTIDADE");
    w->OrdenaColuna(0, "A_NOME");   // another column starts ascending
    EXPECT_EQ(s(w->ConsultaSaida->sql()[8]), "");
    EXPECT_EQ(coluna(w->ConsultaSaida, "NUMERO").first(), 901);
    w->OrdenaColuna(1, "NUMERO2");
    // A returns column may sort by several fields. Here the product type comes first, so 901 (type
    // 1) precedes 902 and 903 (type 4).
    EXPECT_EQ(s(w->ConsultaDevolucao->sql()[7]), "ORDER BY Produtos.TIPO, Produtos.NUMERO, DEV1.DATA, DEV1.HORA");
    EXPECT_EQ(coluna(w->ConsultaDevolucao, "NUMERO2"), (QList<int>{901, 902, 903}));
    // The mapping from column to order line is also checked directly: PEDIDO sorts the issues by
    // itself, while NOMEESTOQUE sorts the returns by stock name, then date and hour.
    EXPECT_EQ(s(auditoria::linhaOrdem(auditoria::Movimento::Saida, "PEDIDO")), "ORDER BY Saida1.PEDIDO");
    EXPECT_EQ(s(auditoria::linhaOrdem(auditoria::Movimento::Devolucao, "NOMEESTOQUE")),
              "ORDER BY E.A_NOME, Dev1.DATA, Dev1.HORA");
}

TEST_F(Auditoria, ConsumptionAgainstWhatTheAccountsCharged)
{
    ScriptedMessages msgs;
    // DIPIRONA: 9 charged on the inpatient account, 7 consumed (overcharged);
    // SERINGA: nothing charged, 3 consumed (uncharged).
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, A_DATA, QUANTIDADE, VALOR, COBRAR) "
            "VALUES (1, 1, 910, 901, '2026-03-11', 9, 10, 'S')");
    auto w = janela();
    w->w_TodasContas->setChecked(true);
    w->CheckBox3->setChecked(false);
    w->w_Prod->setText("901");   // a filter of the list; the report takes every product again below
    w->CheckBox3->setChecked(true);
    w->w_ImprimeClick();
    const QStringList l = w->RichEdit1->toPlainText().split('\n');
    // Finds a product's line by its code padded to six digits. If there is none it returns an
    // empty string, which splits into one part, so the size checks stop the test before a missing
    // column is read.
    auto linha = [&l](const char* codigo) {
        for (const QString& x : l)
            if (x.startsWith(QLatin1String(codigo))) return x;
        return QString();
    };
    // code - name | net unit total| charged quantity, unit, total| profit| percentage
    const QStringList dipirona = linha("000901").split('|');
    ASSERT_EQ(dipirona.size(), 5) << s(l.join('\n'));
    // Every account: 15 issued (5 to attendance 2), 3 returned.
    EXPECT_EQ(dipirona[1].simplified(), "12 2.00 24,00");
    // Nine charged at 10.00 make 90.00. The 12 consumed cost 12 x 2.00 = 24.00, so the profit
    // column shows 90.00 - 24.00 = 66.00.
    EXPECT_EQ(dipirona[2].simplified(), "9 10,00 90,00");
    EXPECT_EQ(dipirona[3].simplified(), "66,00");
    const QStringList seringa = linha("000902").split('|');
    ASSERT_EQ(seringa.size(), 5);
    EXPECT_EQ(seringa[1].simplified(), "3 1.50 4,50");
    EXPECT_EQ(seringa[2].simplified(), "0 0,00 0,00");
    // Net consumption is 4 - 1 = 3 at 1.50, a cost of 4.50 with nothing charged against it, hence
    // a profit of 0 - 4.50.
    EXPECT_EQ(seringa[3].simplified(), "-4,50");
    // A product only returned stands after the issued ones of its section.
    EXPECT_LT(l.indexOf(linha("000902")), l.indexOf(linha("000903")));
    EXPECT_TRUE(l.contains("Medicamento") && l.contains("Material"));
    // The patient's heading is left out because the report covers more than one account; the next
    // test expects it for a single attendance.
    EXPECT_FALSE(l.join('\n').contains("Prontuario........:"));
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_TRUE(impressoes[0].contains("Ficha de Gastos"));
    // The user may drain: the treatments' page comes forward.
    EXPECT_EQ(w->PageControl1->currentWidget()->objectName(), "TelaTratamento");
}

TEST_F(Auditoria, SingleAttendanceReportListsIssuedReturnedAndNet)
{
    auto w = janela();
    w->w_ImprimeClick();
    const QString texto = w->RichEdit1->toPlainText();
    EXPECT_TRUE(texto.contains("Prontuario........:1 MARIA")) << s(texto);
    // The columns are issued, returned, net and batch: 6 + 4 = 10 issued, 3 returned, 7 net, with
    // batch L1 taken from the first of the two issues. The negative width pads the name on the
    // right to 55 characters.
    EXPECT_TRUE(texto.contains(QStringLiteral("000901 - %1        10     3     7 L1         ").arg("DIPIRONA", -55))) << s(texto);
    // A product that was only returned is still listed, with 0 issued and a net of -2.
    EXPECT_TRUE(texto.contains(QStringLiteral("000903 - %1         0     2    -2").arg("PROTESE", -55))) << s(texto);
}

TEST_F(Auditoria, DrainPostsTheNetQuantityOnceAndPriced)
{
    ScriptedMessages msgs;
    // A divisor of 10 makes one stock unit count as ten on the account, at a tenth of the price.
    // The line's total stays the same: 3 x 5.00 equals 30 x 0.50.
    executa("UPDATE MATMED SET DIVISOR = 10 WHERE CODIGOMM = 902");
    // Ties business unit 7 to cost centre 1, which issued both notes; the posted lines are
    // expected to carry that unit.
    executa("INSERT INTO UNIDADENEGOCIO (CODIGO, NOME, CCUSTO, ATIVO) VALUES (7, 'FARMACIA', 1, 'S')");
    auto w = janela();
    w->PageControl1->setCurrentWidget(w->findChild<QWidget*>("TelaTratamento"));
    // The account date matches the end of the period, 12/03, and the posted lines below carry the
    // same date.
    EXPECT_EQ(w->DataConta->date(), QDate(2026, 3, 12));
    // The second round repeats the same selection and must leave the same two lines, with neither
    // more rows nor larger quantities.
    for (int vez = 0; vez < 2; ++vez) {
        msgs.expect(ui::MsgKind::Confirmation, "O procedimento irá importar dados do Estoque. Tem Certeza?", ui::Answer::Yes);
        msgs.expect(ui::MsgKind::Information, "Final da Importação de Itens.\rItens Drenados para o Tratamento:\rCLINICO");
        w->BitBtn1Click();
        msgs.verifyDone();
        // 901: 10 - 3 at 10.00; 902: (4 - 1) x 10 units at 5.00 / 10; 903 only returned.
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql("SELECT CODIGOMM, QUANTIDADE, VALOR, SAIDA, A_DATA, UNIDADENEGOCIO, TRATAMENTO FROM INTER32 ORDER BY CODIGOMM");
        q.open();
        ASSERT_EQ(q.recordCount(), 2) << "drain " << vez;
        q.first();
        EXPECT_EQ(q.field(0)->asInteger(), 901);
        EXPECT_EQ(q.field(1)->asInteger(), 7);
        EXPECT_DOUBLE_EQ(q.field(2)->asFloat(), 10.00);
        // One line stands for both DIPIRONA issues, 11 and 13; its SAIDA holds the first of them.
        EXPECT_EQ(q.field(3)->asInteger(), 11);
        EXPECT_EQ(q.field(4)->asDateTime().date(), QDate(2026, 3, 12));
        EXPECT_EQ(q.field(5)->asInteger(), 7);
        EXPECT_EQ(q.field(6)->asInteger(), 910);
        q.next();
        EXPECT_EQ(q.field(0)->asInteger(), 902);
        EXPECT_EQ(q.field(1)->asInteger(), 30);
        EXPECT_DOUBLE_EQ(q.field(2)->asFloat(), 0.50);
        q.close();
    }
    // The treatment's total follows the lines after both drains: 7 x 10.00 + 30 x 0.50 = 70.00 +
    // 15.00 = 85.00.
    EXPECT_DOUBLE_EQ(valorGravado("SELECT A_VALOR1 FROM INTER2 WHERE INTER2NO = 900").toDouble(), 85.00);
    // Each of the two drains printed one report.
    EXPECT_EQ(impressoes.size(), 2u);

    // A later issue of the same selection is drained alone.
    estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE) VALUES (15, 2, 901, '2026-03-11', 2)");
    msgs.expect(ui::MsgKind::Confirmation, "Tem Certeza?", ui::Answer::Yes);
    // DIPIRONA is already on the account from the earlier drains, so the window asks before
    // posting it again; a No here would test a different path.
    msgs.expect(ui::MsgKind::Confirmation, "O item já Existe na Conta. Lançar Novamente?", ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Information, "Final da Importação de Itens.");
    w->BitBtn1Click();
    // The 7 already charged and the 2 of the new item 15 make 9. They stand on a line of their
    // own, which brings the account to three lines.
    EXPECT_EQ(valor("SELECT SUM(QUANTIDADE) FROM INTER32 WHERE CODIGOMM = 901").toInt(), 9);
    EXPECT_EQ(linhas(), 3);
}

// Drains over overlapping periods, in either order, charge each issued and
// returned item once: DIPIRONA 6 + 4 - 3 = 7, SERINGA (4 - 1) x 10 = 30,
// as one drain of the whole period does. From 11/03 alone the selection
// holds note 2 (DIPIRONA 4) and return 1.
TEST_F(Auditoria, OverlappingDrainsChargeEachDispensedItemOnce)
{
    executa("UPDATE MATMED SET DIVISOR = 10 WHERE CODIGOMM = 902");
    const QDate largo(2026, 3, 10), estreito(2026, 3, 11);
    // The third order repeats the pair, so every period is also drained again after the other one
    // has been charged.
    for (const auto& ordem : {std::vector<QDate>{largo, estreito}, std::vector<QDate>{estreito, largo},
                              std::vector<QDate>{largo, estreito, largo, estreito}}) {
        // Empties the charges so that each order starts from an account with nothing drained.
        executa("DELETE FROM INTER32");
        auto w = janela();
        for (const QDate& inicio : ordem) {
            ScriptedMessages msgs;
            // The number and wording of the dialogs depend on the order of the drains and are not
            // what is checked here, so every one is answered Yes.
            msgs.allowAny(ui::Answer::Yes);
            w->w_Inicio->setDate(inicio);
            w->PageControl1->setCurrentWidget(w->findChild<QWidget*>("TelaTratamento"));
            w->BitBtn1Click();
        }
        QStringList cobrado;
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql("SELECT CODIGOMM, SUM(QUANTIDADE) FROM INTER32 GROUP BY CODIGOMM ORDER BY CODIGOMM");
        q.open();
        for (q.first(); !q.eof(); q.next()) cobrado << q.field(0)->asString() + ':' + q.field(1)->asString();
        // The narrow period alone nets DIPIRONA to 4 - 3 = 1 and holds a SERINGA return without
        // its issue. Whichever period comes first, the quantities together must still reach 7 and
        // 30.
        EXPECT_EQ(s(cobrado.join(' ')), "901:7 902:30") << ordem.size() << " drains from " << s(ordem.front().toString());
    }
}

TEST_F(Auditoria, DrainRefusesClosedTreatmentsAndEarlyDates)
{
    // Each mudanca is an assignment spliced into the UPDATE below. "A_VALOR1 = 0" only fills that
    // place, leaving the hour and date to decide. The treatment starts on 10/03 at 08:00, so 07:59
    // is refused and 08:00 itself is accepted; a null message marks the accepted case.
    const struct {
        const char* mudanca;
        QTime hora;
        QDate data;
        const char* mensagem;
    } casos[] = {
        {"A_DATADIA = '2026-03-20'", QTime(10, 0), QDate(2026, 3, 12), "Conta com data de fechamento. impossível\rdrenar"},
        {"A_ENVIO = '2026-03-20'", QTime(10, 0), QDate(2026, 3, 12), "Conta com data de envio. Impossível\rdrenar"},
        {"FATURANO = 44", QTime(10, 0), QDate(2026, 3, 12), "Conta Fechada Nº 44. impossível\rdrenar itens de mat/med."},
        {"A_DATAFIM = '2026-03-20'", QTime(10, 0), QDate(2026, 3, 12), "Conta com data final de tratamento."},
        {"A_VALOR1 = 0", QTime(7, 59), QDate(2026, 3, 10), "Conta com Hora Inicial de tratamento > que Hora de importação."},
        {"A_VALOR1 = 0", QTime(10, 0), QDate(2026, 3, 9), "Conta com data Inicial de tratamento < que data de importação."},
        {"A_VALOR1 = 0", QTime(8, 0), QDate(2026, 3, 10), nullptr},
    };
    for (const auto& c : casos) {
        ScriptedMessages msgs;
        // Clears the closing columns first, as each of them blocks a drain and would otherwise
        // carry over into the next case.
        executa("UPDATE INTER2 SET A_DATADIA = NULL, A_ENVIO = NULL, FATURANO = NULL, A_DATAFIM = NULL");
        executa(QStringLiteral("UPDATE INTER2 SET %1").arg(QLatin1String(c.mudanca)));
        // Reopened because the dataset still holds the row as it was before the UPDATE.
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        auditoria::ParametrosDreno p;
        p.dataConta = c.data;
        p.fim = QDate(2026, 3, 12);
        p.hora = c.hora.toString("HH:mm");
        if (c.mensagem) msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.mensagem));
        // The drain is allowed exactly when the case has no message; a refusal must both warn and
        // return false.
        EXPECT_EQ(auditoria::PodeDrenar(p), c.mensagem == nullptr) << c.mudanca;
    }

    // An issue dated before the treatment started stops the drain with nothing written.
    ScriptedMessages msgs;
    // With the start moved to 11/03, note 1 of 10/03 is older than the treatment, yet the window
    // still lists it because its period begins on 10/03.
    executa("UPDATE INTER2 SET A_DATA = '2026-03-11'");
    auto w = janela();
    w->w_ProcessaClick();
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    auditoria::ParametrosDreno p;
    p.fim = QDate(2026, 3, 12);
    p.atendimento = 1;
    msgs.expect(ui::MsgKind::Information, "ATENÇÃO! NADA FOI IMPORTADO PARA CONTA");
    // The result -1 reports a drain that was stopped, and the count after it confirms that even
    // the later, valid issues were not posted.
    EXPECT_EQ(auditoria::DrenaItens(*w->ConsultaSaida, *w->ConsultaDevolucao, p), -1);
    EXPECT_EQ(linhas(), 0);
}

TEST_F(Auditoria, AFailedLineStoresNoneOfTheDrain)
{
    ScriptedMessages msgs;
    // SERINGA is blocked for the insurer: the price routine refuses it after DIPIRONA was posted.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, BLOQUEADO) VALUES (902, 10, 1, 'S')");
    auto w = janela();
    w->w_ProcessaClick();
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    auditoria::ParametrosDreno p;
    p.fim = QDate(2026, 3, 12);
    p.atendimento = 1;
    msgs.expect(ui::MsgKind::Error, "Material bloqueado para cobrança para esse convênio");
    // The refusal of the second product leaves the drain as db::Abort, so a caller gets no result
    // to mistake for a partial success.
    EXPECT_THROW(auditoria::DrenaItens(*w->ConsultaSaida, *w->ConsultaDevolucao, p), db::Abort);
    // The DIPIRONA line had been posted before the failure and must be undone with it: a drain is
    // stored whole or not at all.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER32").toInt(), 0);
    // The charges dataset is left closed, so no undone line stays on view.
    EXPECT_EQ(DadosInternacao()->Inter32->active(), false);
}

TEST_F(Auditoria, ConsumptionAndReturnsPrintWithCostsPricesAndMargins)
{
    ScriptedMessages msgs;
    // Gives SERINGA an insurer price of 3.00 against its cost of 1.50, which makes the margin
    // (3.00 - 1.50) / 1.50 = 100 %.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR) VALUES (902, 10, 3)");
    auto w = janela();
    w->w_folhagasto->setChecked(true);
    // Answering No leaves the window's dates out of the print, so both issues and returns appear.
    msgs.expect(ui::MsgKind::Confirmation, "Deseja Filtrar por data?", ui::Answer::No);
    w->BitBtn2Click();
    ASSERT_EQ(impressoes.size(), 1u);
    const report::TextCapture& t = impressoes[0];
    const QStringList textos = t.texts();
    EXPECT_TRUE(t.contains("Folha de Gasto CPS:")) << s(t.toString());
    EXPECT_TRUE(t.contains("Tipo: Saída"));
    EXPECT_TRUE(t.contains("Tipo: Devolução"));
    EXPECT_TRUE(t.contains("CLASSE: MEDICAMENTOS"));
    EXPECT_TRUE(t.contains("Nome:") && t.contains("MARIA"));
    // SERINGA's return: cost total -1.50, billed at the insurer's 3.00 (margin 100 %).
    EXPECT_TRUE(t.contains("-1,50")) << s(t.toString());
    EXPECT_TRUE(t.contains("100,00"));
    EXPECT_TRUE(t.contains("Total:"));
    EXPECT_TRUE(t.contains("Lista_Cobrado_Dev_CPS"));

    // The date question answered Yes keeps the movements of the window's dates only.
    impressoes.clear();
    // Starting on 12/03 leaves the issues of 10/03 and 11/03 outside the period, while both
    // returns of 12/03 stay inside.
    w->w_Inicio->setDate(QDate(2026, 3, 12));
    msgs.expect(ui::MsgKind::Confirmation, "Deseja Filtrar por data?", ui::Answer::Yes);
    w->BitBtn2Click();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_FALSE(impressoes[0].contains("Tipo: Saída"));
    EXPECT_TRUE(impressoes[0].contains("Tipo: Devolução"));
}

TEST_F(Auditoria, PrintsRenderToPdfAndPictures)
{
    ScriptedMessages msgs;
    auto w = janela();
    std::unique_ptr<report::Document> doc;
    QString pdf = tav::test::tempDir() + "/ficha.pdf";
    // A failed ASSERT in a lambda leaves only the lambda. The document is then never set, and the
    // check after the print ends the test. The layout is copied so that it can be drawn once the
    // hook has returned.
    w->mostraImpressao = [&](report::Report& r) {
        ASSERT_TRUE(r.exportPdf(pdf));
        doc = std::make_unique<report::Document>(r.layout());
    };
    w->w_ImprimeClick();
    ASSERT_TRUE(doc);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with this signature, which shows that the export wrote a real document and
    // not an empty file.
    EXPECT_TRUE(f.read(4) == "%PDF");
    const QImage pagina = report::renderPageImage(*doc, 0, 50);
    ASSERT_FALSE(pagina.isNull());
    // Something dark is drawn in the top half (heading and text), the bottom third stays white.
    auto escuros = [&pagina](int y0, int y1) {
        // Counts the pixels darker than mid grey in rows y0 up to, but not including, y1.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < pagina.width(); ++x) n += qGray(pagina.pixel(x, y)) < 128;
        return n;
    };
    // A lower bound and not an exact count, since the drawn letters depend on the fonts of the
    // machine.
    EXPECT_GT(escuros(0, pagina.height() / 2), 200);
    // The last 40 rows of the picture are left out of the check, so only the part above them has
    // to be blank.
    EXPECT_EQ(escuros(pagina.height() * 2 / 3, pagina.height() - 40), 0);
}

TEST_F(Auditoria, ChartsShareOfEachProduct)
{
    auto w = janela();
    w->w_ProcessaClick();
    w->PageControl1->setCurrentWidget(w->findChild<QWidget*>("TabGrafico"));
    // Three issue items give two bars, because the DIPIRONA quantities 6 and 4 are added into one.
    ASSERT_EQ(w->GraficoSaidas->barras().size(), 2);
    EXPECT_EQ(s(w->GraficoSaidas->barras()[0].rotulo), "DIPIRONA");
    EXPECT_EQ(s(w->GraficoSaidas->marca(0)), "71%");   // 10 of 14
    // The returned quantities are DIPIRONA 3, PROTESE 2 and SERINGA 1. The third bar is the
    // smallest, and 1 / 6 = 16.7 % rounds to 17.
    EXPECT_EQ(s(w->GraficoDevolucoes->marca(2)), "17%");   // 1 of 6
}

// "Imprimir Prescrição" of the page "Prescrições": the prescription under the
// cursor on the ward's form without its exams, the form kept for the next print.
TEST_F(Auditoria, PrescriptionUnderTheCursorPrintsWithoutItsExams)
{
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, IMPRESSO) VALUES (950, 1, '2026-03-11 09:00', 1, 'S')");
    executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO, DIETA) VALUES (950, 'Branda')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME) VALUES (9950, '40304361', 'HEMOGRAMA COMPLETO')");
    // The prescription needs a real exam here; without one, the checks that no exam is printed
    // would pass on any form.
    executa("INSERT INTO NOTAMED3 (A_NOTAMED, CODIGOAMB, CODIGOSERV) VALUES (950, '40304361', 9950)");
    std::vector<report::Document> docs;
    // Takes the place of the shared display routine and collects the documents. It holds a
    // reference to a local list, so it has to be removed again before the test ends.
    receita::setMostrador([&docs](const report::Document& d, bool) { docs.push_back(d); });
    auto w = janela();
    w->PageControl1->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("TelaPrescricao")));
    w->PageControl1Change();
    auto* botao = w->findChild<QPushButton*>(QStringLiteral("BitBtn3"));
    ASSERT_NE(botao, nullptr);
    botao->click();
    botao->click();
    receita::setMostrador({});
    ASSERT_EQ(docs.size(), 2u);
    // Reads the second document, so the content checks also cover a print made after the form was
    // already in use.
    const QString t = report::captureText(docs[1]).toString();
    EXPECT_TRUE(t.contains(QStringLiteral("Prescrição 950"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("1 - Branda")));
    EXPECT_FALSE(t.contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_FALSE(t.contains(QStringLiteral("Exames/Consulta")));
    // Two clicks leave a single form under the window: the second print used the one the first had
    // created.
    EXPECT_EQ(w->findChildren<TFicha_Prescricao*>().size(), 1);
}


}  // namespace
