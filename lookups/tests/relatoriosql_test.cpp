/*
 * Checks the report window from the script text to the printed page, the spreadsheet and the
 * chart, and above all which scripts it agrees to run. A script passes text checks in relsql, then
 * goes to a separate attachment with a reading role, where the server decides on the prepared
 * statement; a refusal becomes a warning and leaves Consulta closed. Most window tests store a
 * script in report 900, call AtualizarClick and look at Consulta or at the generators. Modal
 * windows are answered by polls that have to be queued before the call that opens them.
 */
#include <gtest/gtest.h>

#include <QtCharts/QAbstractSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCore/QMap>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>
#include <functional>
#include <iterator>
#include <memory>

#include "data/tests/DataFixture.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/FormSQL.h"
#include "lookups/ImprimeSQL.h"
#include "lookups/ParametrosSQL.h"
#include "lookups/RelatorioSQL.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_FormSQL.h"

namespace {

using tav::test::s;
using tav::test::ScriptedMessages;

// A generator call counts in any letter case and with blanks or line breaks between its parts,
// even with step 0. Comments, plain literals and quoted names are skipped, yet the literal that
// EXECUTE STATEMENT runs is read as code. The name must be a whole word: codigogen_id and
// my_gen_id( do not count.
TEST(RelatorioSQLGeradores, ChamadasDeGeradorAchadasForaDeComentariosETextos)
{
    const struct {
        const char* script;
        bool recusa;
    } casos[] = {
        {"SELECT GEN_ID(GEN_CPS1, 1000) FROM RDB$DATABASE", true},
        {"select gen_id ( gen_cps1 , -5 ) from rdb$database", true},
        {"select\n  Gen_Id(\n GEN_CPS1, 1) from rdb$database", true},
        {"SELECT NEXT VALUE FOR GEN_CPS1 FROM RDB$DATABASE", true},
        {"select next\n value   for gen_cps1 from rdb$database", true},
        {"select 1 from rdb$database where 1 = (select gen_id(gen_cps1, 0) from rdb$database)", true},
        {"execute block returns (n bigint) as begin execute statement 'select gen_id(gen_cps1, 9) from rdb$database' into n; "
         "suspend; end",
         true},
        {"select 'GEN_ID(GEN_CPS1, 1)' as texto from rdb$database", false},
        {"select 'it''s NEXT VALUE FOR x' from rdb$database", false},
        {"-- select gen_id(gen_cps1, 1)\nselect 1 from rdb$database", false},
        {"/* next value for gen_cps1 */ select 1 from rdb$database", false},
        {"select my_gen_id(1), \"GEN_ID(\" from t", false},
        {"select codigogen_id from t", false},
    };
    for (const auto& c : casos) EXPECT_EQ(relsql::chamaGerador(QString::fromUtf8(c.script)), c.recusa) << c.script;
}

// Names come back in lower case without the colon. The search is a plain one over the text, so a
// name inside a comment counts, and :data12 is reported as data1.
TEST(RelatorioSQLParametros, AchadosSemLevarEmContaMaiusculas)
{
    const struct {
        const char* script;
        QStringList esperados;
    } casos[] = {
        {"select 1 from rdb$database", {}},
        {"where a = :Medico1 and b = :MEDICO2", {"medico1", "medico2"}},
        {"-- :data1 só no comentário\nselect 1", {"data1"}},
        {"where x = :data12", {"data1"}},                  // a longer name still counts
        {"where t = :TipoAtend", {"tipoatend"}},
        {"where c between :convenio1 and :Convenio2 and :alas2", {"convenio1", "convenio2", "alas2"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(relsql::parametrosDoScript(QString::fromUtf8(c.script)), c.esperados) << c.script;
    EXPECT_EQ(relsql::nomesParametros().size(), 24);
}

// A known mask name gives its pattern whatever its letter case, and an unknown one such as BOLEANO
// is handed back as typed.
TEST(RelatorioSQLFormata, MascarasPorNomeOuComoDigitadas)
{
    const struct {
        const char* mascara;
        const char* formato;
    } casos[] = {{"inteiro", "#,##0"}, {"MOEDA", "R$ #,##0.00"}, {"Data", "dd/mm/yyyy"}, {"HORA", "hh:nn"},
                 {"DATAHORA", "dd/mm/yyyy hh:nn"}, {"NUMERO", "#,##0.00"}, {"BOLEANO", "BOLEANO"}, {"", ""}};
    for (const auto& c : casos) EXPECT_EQ(s(relsql::Formata(QString::fromUtf8(c.mascara))), c.formato) << c.mascara;

    using T = db::FieldType;
    // In the pattern the comma marks thousands and the point decimals, while the output uses the
    // Brazilian signs, so 1234567.891 becomes 1.234.567,89 after rounding to two places. Without a
    // pattern, as in the last check, the number keeps its point: 12.5.
    EXPECT_EQ(s(relsql::formataValor(1234567.891, T::Float, QStringLiteral("R$ #,##0.00"))), "R$ 1.234.567,89");
    EXPECT_EQ(s(relsql::formataValor(1234, T::Integer, QStringLiteral("#,##0"))), "1.234");
    EXPECT_EQ(s(relsql::formataValor(QDateTime(QDate(2026, 3, 4), QTime(7, 5)), T::DateTime,
                                     QStringLiteral("dd/mm/yyyy hh:nn"))),
              "04/03/2026 07:05");
    EXPECT_EQ(s(relsql::formataValor(12.5, T::Float, QString())), "12.5");
}

// A report of plans by insurer with an insurer range and the attendance
// types, written with parameter names in mixed case, and a layout in which
// the last result column (TIPOS) has no row.
class RelatorioSQLTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa(QStringLiteral("INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (901, 'AMBULATORIO TESTE')"));
        executa(QStringLiteral("INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (902, 'EMERGENCIA TESTE')"));
        // The script covers the cases the tests need: a range whose two names differ in letter
        // case, a computed money column, and TIPOS, which echoes the bound attendance types so
        // that a test can read them back.
        executa(QStringLiteral("INSERT INTO RELATORIOS (INDICE, RELATORIO, SCRIPT, COLUNAS, ORIENTACAO, ZEBRA, ORDEM, "
                               "LINHA, ATIVO) VALUES (900, 'Planos de Teste', :P0, 1, '0', '1', '1', '1', 'S')"),
                {QStringLiteral("SELECT C.A_NOME AS CONVENIO, P.DESCRICAO AS PLANO, P.CODIGO,\n"
                                "  CAST(P.CODIGO * 10.5 AS NUMERIC(15,2)) AS VALOR, CAST(:tipoatend AS VARCHAR(30)) AS TIPOS\n"
                                "FROM CONVPLANO P JOIN RELATORIO_CONVENIO C ON C.CONVENIO = P.CONVENIO\n"
                                "WHERE P.CONVENIO BETWEEN :Convenio1 AND :CONVENIO2\n"
                                "ORDER BY C.A_NOME, P.CODIGO")});
        // The last four values of each row are total, group, group subtotal and chart kind. So
        // CONVENIO heads the groups, CODIGO and VALOR are totalled, CODIGO alone has a subtotal,
        // and the chart kinds are 0, 1, 2 and 5.
        const QString layout = QStringLiteral(
            "INSERT INTO RELATORIOS1 (SEQUENCIA, INDICE, ORDEM, CAMPO, TITULO, TAMANHO, ALINHAMENTO, MASCARA, "
            "TOTALIZA, GRUPO, TOTALGRUPO, GRAFICO) VALUES (:P0, 900, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, :P10)");
        executa(layout, {901, 1, "CONVENIO", QStringLiteral("Convênio"), 20, "E", QVariant(), "N", "1", "N", 0});
        // The field name is in lower case on purpose: the layout row must still find the result
        // column PLANO.
        executa(layout, {902, 2, "plano", "Plano", 12, "E", QVariant(), "N", "0", "N", 1});
        executa(layout, {903, 3, "CODIGO", QStringLiteral("Cód"), 4, "D", "INTEIRO", "S", "0", "S", 2});
        executa(layout, {904, 4, "VALOR", "Valor", 12, "D", "MOEDA", "S", "0", "N", 5});
        // Built after the rows above, so its lists can find report 900 when they open. The tests
        // then work on that current row.
        form = std::make_unique<TFormSQL>(sgbd->Fatura, sgbd->TransFatura);
        ASSERT_TRUE(form->Relatorios->locate(QStringLiteral("INDICE"), {900}));
    }
    // The form works on the database and transaction of sgbd, so it is destroyed before the base
    // fixture takes them down.
    void TearDown() override
    {
        form.reset();
        DadosFixture::TearDown();
    }

    // Answers the parameter form when it shows: insurers 2 to 4, type 902 ticked.
    // Runs `faz` on the modal window of class T as soon as it is up.
    template <class T>
    static void quandoModal(std::function<void(T*)> faz)
    {
        // The function returns at once while the poll goes on. The closure therefore keeps shared
        // pointers to itself and to its counter, which stay valid between two timer shots.
        auto tenta = std::make_shared<std::function<void()>>();
        auto vezes = std::make_shared<int>(0);
        *tenta = [faz = std::move(faz), tenta, vezes] {
            // A blocking dialog runs its own event loop, so the timer still fires and finds it
            // here. A modal window of another class fails the cast and is left alone, which lets
            // polls for two windows wait side by side.
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!w) {
                // Looks up to 5000 times, about one millisecond apart, and then gives up without a
                // message; the test fails on what it checks next.
                if (++*vezes < 5000) QTimer::singleShot(1, *tenta);
                return;
            }
            faz(w);
        };
        // The first look is queued too, so quandoModal has to be called before the blocking call
        // that opens the window.
        QTimer::singleShot(0, *tenta);
    }

    // Queues the answer to the next parameter form, so it comes before the action that runs the
    // report. With ok false the form is closed by BitBtn3 and the run is given up.
    void respondeFiltro(bool ok = true)
    {
        quandoModal<TFiltroDinamico>([this, ok](TFiltroDinamico* f) {
            // Notes which of the four groups the form shows, with an empty text for a hidden one,
            // so that the positions stay fixed when a test compares the list.
            filtroVisivel.clear();
            for (QWidget* g : {static_cast<QWidget*>(f->w_Convenio), static_cast<QWidget*>(f->w_TipoAtend),
                               static_cast<QWidget*>(f->w_Datas), static_cast<QWidget*>(f->w_Medicos)})
                filtroVisivel << (g->isVisible() ? g->objectName() : QString());
            // Choices are made by the stored code, not by position, so the order of the insurers
            // in the list does not matter.
            f->w_Convenio1->setCurrentIndex(f->w_Convenio1->findData(2));
            f->w_Convenio2->setCurrentIndex(f->w_Convenio2->findData(4));
            for (int i = 0; i < f->clbTipo->count(); ++i)
                f->clbTipo->item(i)->setCheckState(f->clbTipo->item(i)->data(Qt::UserRole).toInt() == 902 ? Qt::Checked
                                                                                                      : Qt::Unchecked);
            f->findChild<QPushButton*>(ok ? QStringLiteral("BitBtn1") : QStringLiteral("BitBtn3"))->click();
        });
    }
    // Closes the print preview when it shows.
    void fechaPreview()
    {
        quandoModal<report::PreviewDialog>([](report::PreviewDialog* p) { p->reject(); });
    }

    std::unique_ptr<TFormSQL> form;
    QStringList filtroVisivel;
};

TEST_F(RelatorioSQLTest, RodaNaGradeComOsParametrosDoFormulario)
{
    respondeFiltro();
    ASSERT_TRUE(form->AtualizarClick());
    // The script names insurers and attendance types, so these two groups show; dates and
    // professionals are not asked for and leave empty entries.
    EXPECT_EQ(filtroVisivel, (QStringList{"w_Convenio", "w_TipoAtend", "", ""}));
    EXPECT_EQ(form->ui->pclGuia->currentWidget(), form->ui->TabSheet1);
    db::Query& q = *form->Consulta;
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), 3);   // the plans of insurers 2 and 4, none of insurer 1
    EXPECT_EQ(form->ui->DBGrid5->model()->rowCount(), 3);
    // The ticked types are bound as one text with a comma at both ends, so each code in it stands
    // between two commas.
    EXPECT_EQ(s(q.fieldByName(QStringLiteral("TIPOS"))->asString()), ",902,");
    EXPECT_EQ(form->filtro()->ListaParametro, (QStringList{QStringLiteral("Convênio: 2 até 4"),
                                                           QStringLiteral("Tipo de Atendimento: EMERGENCIA TESTE")}));
    EXPECT_EQ(s(form->ui->MemoSQL->toPlainText().left(6)), "SELECT");

    // Closed without OK: the run is abandoned, silently.
    respondeFiltro(false);
    EXPECT_FALSE(form->AtualizarClick());
    // The rows of the first run must be gone, or the grid would show old data for parameters that
    // were never confirmed.
    EXPECT_FALSE(form->Consulta->active());
}

// The script asks the monitoring tables about the transaction it runs in, so the answer comes from
// the server. It names no parameter, so no form has to be answered.
TEST_F(RelatorioSQLTest, RodaNumaTransacaoSoDeLeitura)
{
    executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"),
            {QStringLiteral("SELECT MON$READ_ONLY FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION")});
    ASSERT_TRUE(form->AtualizarClick());
    EXPECT_EQ(form->Consulta->field(0)->asInteger(), 1);
}

// A generator stands outside transactions: a step taken by a report would remain after a rollback.
// The refusal therefore has to come before the script runs, and the counter is compared
// afterwards.
TEST_F(RelatorioSQLTest, UmRelatorioQueMoveGeradorEhRecusadoSemTocarNoContador)
{
    executa(QStringLiteral("SET GENERATOR GEN_CPS1 TO 500"));
    executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"),
            {QStringLiteral("SELECT GEN_ID(GEN_CPS1, 1000) AS N FROM RDB$DATABASE")});
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, "o texto usa geradores (GEN_ID ou NEXT VALUE FOR)");
    EXPECT_FALSE(form->AtualizarClick());
    EXPECT_FALSE(form->Consulta->active());
    // Step 0 reads the counter without moving it, so the check does not disturb what it measures.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_CPS1, 0) FROM RDB$DATABASE")).toLongLong(), 500);
}

// EXECUTE STATEMENT is accepted with one plain literal, with or without parentheses. It is refused
// when the text is joined from pieces or held in a variable, and when ON EXTERNAL sends it
// elsewhere. The same words inside an ordinary literal or a comment do not count.
TEST(RelatorioSQLGeradores, ComandoMontadoOuEmOutroBancoAchadoNoTexto)
{
    const struct {
        const char* script;
        bool recusa;
    } casos[] = {
        {"select * from convenio", false},
        {"execute block returns (n int) as begin execute statement 'select 1 from rdb$database' into n; suspend; end", false},
        {"execute block returns (n int) as begin execute statement ('select 1 from rdb$database') into n; suspend; end", false},
        {"execute block returns (n bigint) as begin execute statement 'select gen_' || 'id(g, 1) from rdb$database' into n; "
         "suspend; end",
         true},
        {"execute block returns (n bigint) as declare s varchar(99) = 'x'; begin execute statement s into n; suspend; end", true},
        {"execute block returns (n bigint) as begin execute statement 'select 1 from rdb$database' on external 'outro.fdb' "
         "as user 'SYSDBA' into n; suspend; end",
         true},
        // The text an EXECUTE STATEMENT runs is held to the same rule.
        {"execute block returns (n bigint) as begin execute statement 'execute block returns (m bigint) as begin "
         "execute statement ''select 1 from rdb$database'' || '''' into m; suspend; end' into n; suspend; end",
         true},
        {"execute block returns (n bigint) as begin execute statement 'execute block returns (m bigint) as begin "
         "execute statement ''select 1 from rdb$database'' on external ''x.fdb'' into m; suspend; end' into n; suspend; end",
         true},
        {"select 'ON EXTERNAL' as texto, 'a' || 'b' from rdb$database", false},
        {"-- execute statement x on external\nselect 1 from rdb$database", false},
    };
    for (const auto& c : casos) EXPECT_EQ(relsql::montaComando(QString::fromUtf8(c.script)), c.recusa) << c.script;
}

// Routes that reach a generator past the generator check: a call built
// inside EXECUTE STATEMENT, a procedure that runs the SQL text it is given,
// a selectable procedure that draws a number. The server holds the reports
// attachment to reading: each one is refused there, and no counter moves.
const char* const kRelsqlRotas[] = {
    ("EXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN\n"
     "  EXECUTE STATEMENT 'SELECT GEN_' || 'ID(GEN_CPS1, 1000) FROM RDB$DATABASE' INTO :N;\n"
     "  SUSPEND;\nEND"),
    ("SELECT CODIGOCPS FROM TISS_INTERNACAO('WHERE 1 = 0 UNION ALL SELECT GEN_ID(GEN_CPS1, 1000), "
     "CAST(NULL AS VARCHAR(15)), CAST(NULL AS SMALLINT), CAST(NULL AS CHAR(1)) FROM RDB$DATABASE --', '1', 'S', '')"),
    "SELECT RESPOSTA FROM INCLUIR_MARCACAO(1, 1)",
    "SELECT 1 AS N FROM RDB$DATABASE WHERE EXISTS (SELECT RESPOSTA FROM INCLUIR_MARCACAO(1, 1))",
};

// Skips the window and its text checks and opens each route straight on the reports attachment, so
// a refusal here is the server's own.
TEST_F(RelatorioSQLTest, ConexaoDosRelatoriosRecusaGeradoresEProcedimentosQueGravam)
{
    executa(QStringLiteral("SET GENERATOR GEN_CPS1 TO 500"));
    executa(QStringLiteral("SET GENERATOR GEN_MARCACAO TO 700"));
    const std::unique_ptr<db::Database> leitura = relsql::conexaoLeitura(*sgbd->Fatura);
    for (const char* rota : kRelsqlRotas) {
        SCOPED_TRACE(rota);
        // A fresh transaction for each route keeps a failed statement from affecting the next one.
        db::Transaction tr(leitura.get());
        tr.setReadOnly(true);
        db::Query q(leitura.get(), &tr);
        q.setSql(QString::fromUtf8(rota));
        try {
            q.open();
            // Reached when the open did not throw, which means the server let the route run.
            ADD_FAILURE() << "o banco não recusou";
        } catch (const db::Error& e) {
            // The error must be recognised as a refusal; a syntax error or a missing table would
            // also throw, but would prove nothing about rights.
            EXPECT_TRUE(relsql::recusadoPeloServidor(e)) << s(e.message());
        }
        // The rollback would not bring a moved generator back, so the two comparisons below still
        // show a step taken by the route.
        if (tr.inTransaction()) tr.rollback();
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_CPS1, 0) FROM RDB$DATABASE")).toLongLong(), 500);
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_MARCACAO, 0) FROM RDB$DATABASE")).toLongLong(), 700);
    }
}

TEST_F(RelatorioSQLTest, RotasEscondidasDeGeradorRecusadasNaJanelaSemMoverContadores)
{
    // Goes by position with kRelsqlRotas, so a route added there needs its message here. The first
    // is stopped by the text check, the other three by the server.
    const char* const mensagens[] = {
        "o texto monta um comando em tempo de execução",
        "o texto tenta alterar dados, mover um gerador ou executar um procedimento que grava",
        "o texto tenta alterar dados, mover um gerador ou executar um procedimento que grava",
        "o texto tenta alterar dados, mover um gerador ou executar um procedimento que grava",
    };
    executa(QStringLiteral("SET GENERATOR GEN_CPS1 TO 500"));
    executa(QStringLiteral("SET GENERATOR GEN_MARCACAO TO 700"));
    for (size_t i = 0; i < std::size(kRelsqlRotas); ++i) {
        SCOPED_TRACE(kRelsqlRotas[i]);
        // The script is changed in the table while the form stays open on the same report; the
        // next run has to take the stored text.
        executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"), {QString::fromUtf8(kRelsqlRotas[i])});
        // Made anew for each route, so one expected warning belongs to exactly one click.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, mensagens[i]);
        EXPECT_FALSE(form->AtualizarClick());
        EXPECT_FALSE(form->Consulta->active());
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_CPS1, 0) FROM RDB$DATABASE")).toLongLong(), 500);
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_MARCACAO, 0) FROM RDB$DATABASE")).toLongLong(), 700);
    }
}

// Gives the first word in capitals, after skipping blanks and comments. The result is empty when
// the text does not begin with a whole word: after an unclosed comment, before a parenthesis, or
// for select1 and select_x, which are names and not the keyword.
TEST(RelatorioSQLTipo, PrimeiraPalavraComoOServidorLe)
{
    const struct {
        const char* script;
        const char* palavra;
    } casos[] = {
        {"select 1 from rdb$database", "SELECT"},
        {" \t\r\n With x AS (SELECT 1 AS N FROM RDB$DATABASE) SELECT N FROM x", "WITH"},
        // The server ends a line comment at a bare CR: what follows is code.
        {"-- nota\rEXECUTE BLOCK RETURNS (N INT) AS BEGIN N = 1; SUSPEND; END\nselect 1 from rdb$database", "EXECUTE"},
        {"-- nota\r\nselect 1 from rdb$database", "SELECT"},
        {"-- EXECUTE BLOCK\nselect 1 from rdb$database", "SELECT"},
        {"/* a */ /* b\n */select 1 from rdb$database", "SELECT"},
        {"/* sem fim select 1 from rdb$database", ""},
        {"select1 from t", ""},
        {"select_x from t", ""},
        {"(select 1 from rdb$database)", ""},
        {"\xC2\xA0select 1 from rdb$database", ""},   // a blank the server does not skip
        {"", ""},
        {"execute\tblock as begin end", "EXECUTE"},
    };
    for (const auto& c : casos) EXPECT_EQ(s(relsql::primeiraPalavra(QString::fromUtf8(c.script))), c.palavra) << c.script;
}

// Routes past the window's text check to a statement that is not a plain
// query, each running EXECUTE STATEMENT ... ON EXTERNAL as SYSDBA, whose
// password an embedded attachment does not check: an EXECUTE BLOCK after a
// line comment ended by a bare CR (the text check reads the comment to the
// LF) moving GEN_CPS1 by +7 or -100, and one whose q'{...}' literal holds a
// quote (the text check takes code for literals and literals for code)
// reading the administrator's password hash. Decided on the statement as
// the server prepared it, each is refused and no counter moves.
TEST_F(RelatorioSQLTest, SoUmaConsultaSimplesRodaDecididoPeloServidor)
{
    const QString banco = sgbd->Fatura->databaseName();
    // The database connects to itself through this clause. The q'{...}' literals let the path and
    // the name stand without ordinary quotes, which the text check would pair up.
    const QString externo = QStringLiteral(" ON EXTERNAL q'{%1}' AS USER q'{SYSDBA}' PASSWORD q'{qualquer}' ").arg(banco);
    // The fourth route reads nothing reserved and moves no counter, but the server prepares a
    // SELECT ... FOR UPDATE as another kind of statement than a plain query, and so it is refused
    // with the same message.
    const QString rotas[] = {
        QStringLiteral("-- contagem\rEXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN EXECUTE STATEMENT 'SELECT GEN_ID(GEN_CPS1, 7) FROM RDB$DATABASE'") +
            externo + QStringLiteral("INTO :N; SUSPEND; END\n"),
        QStringLiteral("EXECUTE BLOCK RETURNS (S VARCHAR(128)) AS DECLARE T VARCHAR(5) = q'{'}'; BEGIN\n"
                       "  EXECUTE STATEMENT q'{SELECT FIRST 1 SENHA FROM USUARIOS}'") +
            externo + QStringLiteral("INTO :S;\n  SUSPEND;\nEND --'"),
        QStringLiteral("-- contagem\rEXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN EXECUTE STATEMENT 'SELECT GEN_ID(GEN_CPS1, -100) FROM RDB$DATABASE'") +
            externo + QStringLiteral("INTO :N; SUSPEND; END\n"),
        QStringLiteral("SELECT DESCRICAO FROM CONVPLANO FOR UPDATE"),
    };
    executa(QStringLiteral("SET GENERATOR GEN_CPS1 TO 500"));
    executa(QStringLiteral("SET GENERATOR GEN_CODIGOPAC TO 300"));
    for (const QString& rota : rotas) {
        SCOPED_TRACE(s(rota));
        // The text check does not see them.
        EXPECT_FALSE(relsql::chamaGerador(rota));
        EXPECT_FALSE(relsql::montaComando(rota));
        executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"), {rota});
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "o texto não é uma consulta simples (SELECT)");
        EXPECT_FALSE(form->AtualizarClick());
        // Confirms that the warning was shown; without it, a run that failed silently would pass
        // the check above.
        msgs.verifyDone();
        EXPECT_FALSE(form->Consulta->active());
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_CPS1, 0) FROM RDB$DATABASE")).toLongLong(), 500);
        EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_CODIGOPAC, 0) FROM RDB$DATABASE")).toLongLong(), 300);
    }
    // A query still runs, also one that starts with WITH or a comment ended by a CR.
    executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"),
            {QStringLiteral("-- planos\rWITH P AS (SELECT CODIGO FROM CONVPLANO) SELECT COUNT(*) AS N FROM P")});
    ASSERT_TRUE(form->AtualizarClick());
    // The bare CR ends the comment for the server, so WITH is the first word and the count of
    // plans comes back.
    EXPECT_GT(form->Consulta->fieldByName(QStringLiteral("N"))->asInteger(), 0);
}

// A selectable procedure that runs EXECUTE STATEMENT ... ON EXTERNAL is a
// plain SELECT to the server: the reports role may not execute it.
TEST_F(RelatorioSQLTest, ProcedimentoQueExecutaComandoNoutroBancoRecusadoPeloServidor)
{
    const QString banco = sgbd->Fatura->databaseName();
    // A new procedure belongs to its creator, and nobody grants it to the reports role here. That
    // missing right is what the server refuses, since SELECT N FROM a procedure is otherwise a
    // plain query.
    executa(QStringLiteral("CREATE PROCEDURE RELSQL_EXTERNO RETURNS (N BIGINT) AS BEGIN "
                           "EXECUTE STATEMENT 'SELECT GEN_ID(GEN_CPS1, 7) FROM RDB$DATABASE' ON EXTERNAL '%1' "
                           "AS USER 'SYSDBA' PASSWORD 'qualquer' INTO :N; SUSPEND; END")
                .arg(banco));
    executa(QStringLiteral("SET GENERATOR GEN_CPS1 TO 500"));
    executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"), {QStringLiteral("SELECT N FROM RELSQL_EXTERNO")});
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, "o banco de dados recusou");
    EXPECT_FALSE(form->AtualizarClick());
    msgs.verifyDone();
    // The external statement would have added 7, so 507 here would mean that the procedure had
    // run.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT GEN_ID(GEN_CPS1, 0) FROM RDB$DATABASE")).toLongLong(), 500);
}

// Password hashes, mail passwords, the company's tokens and the secret
// parameters (the WhatsApp gateway's key) are not the reports role's to
// read; the rest of those tables is, through their views.
TEST_F(RelatorioSQLTest, DadosReservadosRecusadosEVisoesSemEles)
{
    // Values are put in place first, so that a refusal or an empty answer further down is not just
    // the sign of an empty column.
    executa(QStringLiteral("UPDATE EMPRESAS SET SENHASMTP = 'smtp-secreta', TOKEN = 'token-secreto'"));
    executa(QStringLiteral("INSERT INTO EMPRESACONFIG (PARAMETRO, VALOR, SISTEMA) VALUES ('tokenwhatappgw', 'chave-whats', 'Diversos')"));
    executa(QStringLiteral("INSERT INTO EMPRESACONFIG (PARAMETRO, VALOR, SISTEMA) VALUES ('correlatorio', 'azul', 'Diversos')"));
    // The withheld tables are refused as a whole: A_NOME of USUARIOS is no secret but is read
    // through the view instead. The last entry shows no reserved value, yet reads the column in a
    // subquery, and is refused as well.
    const char* const recusados[] = {
        "SELECT SENHA FROM USUARIOS",
        "SELECT SMTPSENHA FROM USUARIOS",
        "SELECT A_NOME FROM USUARIOS",
        "SELECT SENHASMTP FROM EMPRESAS",
        "SELECT TOKEN FROM EMPRESAS",
        "SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'tokenwhatappgw'",
        "SELECT SENHA FROM SERVIDOREMAIL",
        "SELECT TEXTENCODEFIR FROM USUARIOS_DIGITAL",
        "SELECT SENHA FROM RELATORIO_ACESSO",
        "SELECT 1 AS N FROM RDB$DATABASE WHERE EXISTS (SELECT SENHA FROM USUARIOS WHERE SENHA STARTING WITH '$')",
    };
    for (const char* texto : recusados) {
        SCOPED_TRACE(texto);
        executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"), {QString::fromUtf8(texto)});
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "lê dados reservados (senhas e chaves de acesso)");
        EXPECT_FALSE(form->AtualizarClick());
        msgs.verifyDone();
        EXPECT_FALSE(form->Consulta->active());
    }
    // Stores a script, runs it and returns the first field of the first row. The value is taken
    // from Consulta, so it has to be used before the next run replaces it.
    const auto roda = [this](const char* texto) {
        executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"), {QString::fromUtf8(texto)});
        EXPECT_TRUE(form->AtualizarClick()) << texto;
        return form->Consulta->field(0)->value();
    };
    EXPECT_EQ(s(roda("SELECT A_NOME FROM RELATORIO_USUARIOS WHERE CODIGO = 1").toString().trimmed()), "ADMINISTRADOR");
    // The view gives no value for a secret parameter, while an ordinary one, in the next check,
    // comes through unchanged.
    EXPECT_TRUE(roda("SELECT VALOR FROM RELATORIO_EMPRESACONFIG WHERE PARAMETRO = 'tokenwhatappgw'").isNull());
    EXPECT_EQ(s(roda("SELECT VALOR FROM RELATORIO_EMPRESACONFIG WHERE PARAMETRO = 'correlatorio'").toString()), "azul");
    EXPECT_GT(roda("SELECT COUNT(*) FROM RELATORIO_EMPRESAS").toInt(), 0);
    // The views have no secret column to name.
    for (const char* texto : {"SELECT SENHA FROM RELATORIO_USUARIOS", "SELECT TOKEN FROM RELATORIO_EMPRESAS",
                              "SELECT SENHASMTP FROM RELATORIO_EMPRESAS", "SELECT SENHA FROM RELATORIO_SERVIDOREMAIL"}) {
        executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"), {QString::fromUtf8(texto)});
        // A column that the view lacks is a mistake in the script and not a refusal, so the
        // server's error passes on as an exception instead of a warning.
        EXPECT_THROW(form->AtualizarClick(), db::Error) << texto;
    }
}

// The reports user's password is the database's own, made with it: none
// ships in the installation's settings.
TEST_F(RelatorioSQLTest, SenhaDoUsuarioDosRelatoriosFeitaComOBanco)
{
    const QString senha = relsql::senhaRelatorios(*sgbd->Fatura);
    EXPECT_EQ(senha, valorGravado(QStringLiteral("SELECT SENHA FROM RELATORIO_ACESSO")).toString().trimmed());
    // The password is 32 hexadecimal digits in capitals, and both the table and the reading
    // attachment must hold that same text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(senha).hasMatch()) << s(senha);
    const std::unique_ptr<db::Database> leitura = relsql::conexaoLeitura(*sgbd->Fatura);
    EXPECT_EQ(leitura->password(), senha);
    EXPECT_EQ(s(leitura->userName()), "TAV_RELATORIO");
    // The settings file in the source tree names the user and has no password entry, or an empty
    // one; readString gives an empty text in both cases.
    const os::IniFile instalacao(QStringLiteral(TAV_SOURCE_DIR "/instalacao.ini"));
    EXPECT_EQ(s(instalacao.readString(QStringLiteral("relatorios"), QStringLiteral("usuario"))), "TAV_RELATORIO");
    EXPECT_TRUE(instalacao.readString(QStringLiteral("relatorios"), QStringLiteral("senha")).isEmpty());
}

// What reports do read still runs on that attachment: tables, the
// procedures and functions that only read.
TEST_F(RelatorioSQLTest, ConexaoDosRelatoriosLeTabelasEFuncoesDeLeitura)
{
    // User and role are asked of the server from inside the report, which shows that the script
    // really ran on the reading attachment and not on the main one.
    executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"),
            {QStringLiteral("SELECT CURRENT_USER AS USUARIO, CURRENT_ROLE AS PAPEL, IDADE(DATE '2000-03-10', DATE '2026-03-09') AS ANOS,\n"
                            "  (SELECT COUNT(*) FROM CONVPLANO) AS PLANOS FROM RDB$DATABASE")});
    ASSERT_TRUE(form->AtualizarClick());
    db::Query& q = *form->Consulta;
    EXPECT_EQ(s(q.fieldByName(QStringLiteral("USUARIO"))->asString().trimmed()), "TAV_RELATORIO");
    EXPECT_EQ(s(q.fieldByName(QStringLiteral("PAPEL"))->asString().trimmed()), "RELATORIO_LEITURA");
    // The second date is one day before the 26th birthday, so the age is still 25.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ANOS"))->asInteger(), 25);
    EXPECT_GT(q.fieldByName(QStringLiteral("PLANOS"))->asInteger(), 0);
}

TEST_F(RelatorioSQLTest, GraficoUmaSeriePorLinhaDoLayoutAlemDaPrimeira)
{
    // The answer is queued before the chart page is shown: the report runs for the chart, without
    // a call to AtualizarClick, and asks for its parameters on the way.
    respondeFiltro();
    form->ui->pclGuia->setCurrentWidget(form->ui->TabSheet5);
    QChart* g = form->grafico();
    EXPECT_EQ(s(g->title()), "Planos de Teste");
    const QList<QAbstractSeries*> series = g->series();
    // Of the four layout rows the first, CONVENIO, gives the categories; the other three give one
    // series each, drawn as line, bars and pie by their chart kinds 1, 2 and 5.
    ASSERT_EQ(series.size(), 3);
    EXPECT_EQ(series[0]->type(), QAbstractSeries::SeriesTypeLine);
    EXPECT_EQ(s(series[0]->name()), "PLANO");
    auto* barras = qobject_cast<QBarSeries*>(series[1]);
    ASSERT_NE(barras, nullptr);
    ASSERT_EQ(barras->barSets().size(), 1);
    EXPECT_EQ(s(barras->barSets()[0]->label()), "CODIGO");
    EXPECT_EQ(barras->barSets()[0]->at(0), 3.0);   // BLOQUEADO SAÚDE comes first
    // Every row keeps its own category, also when two share a label.
    ASSERT_EQ(barras->attachedAxes().size(), 2);
    auto* categorias = qobject_cast<QBarCategoryAxis*>(barras->attachedAxes()[0]);
    ASSERT_NE(categorias, nullptr);
    // A bar category axis does not take the same label twice. The second SAÚDE VIDA therefore gets
    // its row number, 3, and its bar stays apart from row 2.
    EXPECT_EQ(categorias->categories(), (QStringList{QStringLiteral("BLOQUEADO SAÚDE"), QStringLiteral("SAÚDE VIDA"),
                                                     QStringLiteral("SAÚDE VIDA (3)")}));
    auto* pizza = qobject_cast<QPieSeries*>(series[2]);
    ASSERT_NE(pizza, nullptr);
    EXPECT_EQ(pizza->count(), 3);
    EXPECT_DOUBLE_EQ(pizza->sum(), 63.0);   // 10.5 + 21 + 31.5
}

// The cells of the first sheet of an .xlsx, read back through unzip.
QMap<QString, QString> relatorioSqlCelulas(const QString& arquivo)
{
    // Reads one part of the file, as unzip writes it to standard output; an .xlsx is a zip archive
    // of XML parts.
    const auto le = [&arquivo](const char* parte) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, QLatin1String(parte)});
        p.waitForFinished();
        return p.readAllStandardOutput();
    };
    // Texts are stored once in this list and cells refer to them by position. Counting t elements
    // gives the right position as long as each shared string has a single one.
    QStringList compartilhados;
    QXmlStreamReader ss(le("xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            compartilhados << ss.readElementText();
    QMap<QString, QString> celulas;
    QXmlStreamReader folha(le("xl/worksheets/sheet1.xml"));
    QString ref, tipo;
    while (!folha.atEnd()) {
        if (folha.readNext() != QXmlStreamReader::StartElement) continue;
        if (folha.name() == QLatin1String("c")) {
            // The cell's reference and type come before its value in the stream, so they are kept
            // until the v element is reached.
            ref = folha.attributes().value(QLatin1String("r")).toString();
            tipo = folha.attributes().value(QLatin1String("t")).toString();
        } else if (folha.name() == QLatin1String("v")) {
            // A cell of type s holds an index: with 0 it takes the first shared text. Other types
            // hold the value itself. A cell without v gets no entry in the map.
            const QString v = folha.readElementText();
            celulas[ref] = tipo == QLatin1String("s") ? compartilhados.value(v.toInt()) : v;
        }
    }
    return celulas;
}

TEST_F(RelatorioSQLTest, PlanilhaLidaDeVoltaCelulaPorCelula)
{
    QTemporaryDir pasta;
    // The subfolder does not exist yet, so saving the spreadsheet has to create it.
    form->pastaPlanilha = pasta.filePath(QStringLiteral("planilhas"));
    respondeFiltro();
    ASSERT_TRUE(form->AtualizarClick());
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Planilha gravada"));
    form->ExcelClick();
    EXPECT_EQ(s(form->ultimaPlanilha), s(pasta.filePath(QStringLiteral("planilhas/Planos de Teste.xlsx"))));

    // The expected cells are built from the open query. Row 1 is already the first record, as the
    // sheet has no title row, and the letter is counted from A, which is enough for the five
    // columns here.
    QMap<QString, QString> esperado;
    db::Query& q = *form->Consulta;
    int linha = 1;
    for (q.first(); !q.eof(); q.next(), ++linha)
        for (int c = 0; c < q.fieldCount(); ++c)
            esperado[QString(QChar('A' + c)) + QString::number(linha)] = q.field(c)->asString();
    // Three plans by five columns. The size is checked first, since two empty maps would also be
    // equal.
    EXPECT_EQ(esperado.size(), 15);
    EXPECT_EQ(esperado.value(QStringLiteral("A1")), QStringLiteral("BLOQUEADO SAÚDE"));
    // Comparing the whole maps also catches a cell too many, which looking up the expected ones
    // would miss.
    EXPECT_EQ(relatorioSqlCelulas(form->ultimaPlanilha), esperado);
}

TEST_F(RelatorioSQLTest, ImpressaoComGruposTotaisELayoutPadrao)
{
    respondeFiltro();
    // Both polls are queued together. The one for the preview ignores the parameter form, which is
    // of another class, and acts once the preview is up.
    fechaPreview();
    form->ImprimeRelatorio(QStringLiteral("Planos de Teste"));
    const report::TextCapture t = report::captureText(form->UltimaImpressao);
    ASSERT_EQ(t.pageCount, 1) << s(t.toString());
    // The group column leaves the lines and heads each group; TIPOS has no
    // layout row and prints with a default one, its name as its title.
    EXPECT_TRUE(t.contains(QStringLiteral("  Ord  Plano         Cód        Valor TIPOS                          ")))
        << s(t.toString());
    EXPECT_TRUE(t.contains(QStringLiteral("Convênio: BLOQUEADO SAÚDE")));
    EXPECT_TRUE(t.contains(QStringLiteral("Convênio: SAÚDE VIDA")));
    // The plan name is cut to the 12 characters of its layout row: BÁSICO BLOQU. The number in
    // front counts lines through the whole report and does not start again with a new group.
    EXPECT_TRUE(t.contains(QStringLiteral("    1  BÁSICO BLOQU    3     R$ 31,50 ,902,                          ")))
        << s(t.toString());
    EXPECT_TRUE(t.contains(QStringLiteral("    2  BÁSICO          1     R$ 10,50 ,902,                          ")));
    EXPECT_TRUE(t.contains(QStringLiteral("Convênio: 2 até 4")));
    // A subtotal of CODIGO per insurer (3, and 1 + 2); totals of CODIGO and VALOR.
    EXPECT_EQ(t.find(QStringLiteral("Total")).size(), 2u);
    EXPECT_EQ(t.find(QStringLiteral("3,00")).size(), 2u);
    // The last line adds up the whole report: codes 3 + 1 + 2 make 6, and values 31,50 + 10,50 +
    // 21,00 make 63,00.
    EXPECT_TRUE(t.contains(QString(23, QLatin1Char(' ')) + QStringLiteral("6     R$ 63,00 "))) << s(t.toString());

    // The PDF, looked at as pictures.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("rel.pdf"));
    ASSERT_TRUE(report::exportPdf(form->UltimaImpressao, pdf));
    QProcess p;
    // Draws the pages at 60 dots per inch; a one-page report gives the file pag-1.png read below.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf,
                                         pasta.filePath(QStringLiteral("pag"))});
    ASSERT_TRUE(p.waitForFinished());
    QImage pagina(pasta.filePath(QStringLiteral("pag-1.png")));
    ASSERT_FALSE(pagina.isNull());
    // When set, the variable is the path under which the drawn page is kept for a look by eye.
    if (qEnvironmentVariableIsSet("TAV_GUARDA_PDF")) pagina.save(qEnvironmentVariable("TAV_GUARDA_PDF"));
    // Ink in the top band (title) and in the detail area; zebra grey somewhere.
    int escuros = 0, cinzas = 0;
    // Counts dark pixels for text and the exact grey 230 for the striped lines. The limits checked
    // below are low, as they tell a drawn page from a blank one and do not measure the layout.
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor c = pagina.pixelColor(x, y);
            if (c.lightness() < 100) ++escuros;
            if (c.red() == 230 && c.green() == 230 && c.blue() == 230) ++cinzas;
        }
    EXPECT_GT(escuros, 200);
    EXPECT_GT(cinzas, 100);
}

// A column the layout leaves out is as wide as what it shows: a date is not
// cut to the bytes it takes stored ("14/12/202").
TEST_F(RelatorioSQLTest, LarguraPadraoDaColunaEhADoTextoExibido)
{
    db::Query q(sgbd->Fatura, sgbd->TransFatura);
    // Each column has a text longer than its stored bytes would suggest, or just as long as its
    // declared size: -2000000000 takes 11 characters but 4 bytes.
    q.setSql(QStringLiteral("SELECT CAST('2026-12-14' AS DATE) AS D, CAST('2026-12-14 10:30:15' AS TIMESTAMP) AS T, "
                            "CAST(-32000 AS SMALLINT) AS S, CAST(-2000000000 AS INTEGER) AS I, CAST(123456.78 AS NUMERIC(15,2)) AS N, "
                            "CAST('ABCDEFGHIJ' AS VARCHAR(10)) AS V FROM RDB$DATABASE"));
    q.open();
    for (int c = 0; c < q.fieldCount(); ++c) {
        // The empty first argument stands for a report without layout rows, so the default of each
        // column is what comes back.
        const relsql::LayoutColuna l = relsql::layoutDaColuna({}, q, c);
        const QString texto = relsql::formataValor(q.field(c)->value(), q.field(c)->dataType(), QString());
        EXPECT_GE(l.tamanho, texto.size()) << s(q.field(c)->fieldName()) << " " << s(texto);
    }
    // The date 14/12/2026 needs ten characters, and the text column takes the ten it was declared
    // with.
    EXPECT_EQ(relsql::layoutDaColuna({}, q, 0).tamanho, 10);
    EXPECT_EQ(relsql::layoutDaColuna({}, q, 5).tamanho, 10);
}

TEST_F(RelatorioSQLTest, IncluiAlteraEExcluiRelatorioPelosBotoes)
{
    form->ui->Incluir->click();
    EXPECT_EQ(s(form->ui->Estado->text()), "Incluindo...");
    // While a row is being inserted the button is off, so a second insert cannot start before the
    // first is saved or given up.
    EXPECT_FALSE(form->ui->Incluir->isEnabled());
    form->ui->w_Relatorio->setText(QStringLiteral("Novo Relatório"));
    form->ui->DBMemo1->setPlainText(QStringLiteral("SELECT 1 AS UM FROM RDB$DATABASE"));
    form->ui->cbPaisagem->setChecked(true);
    form->ui->Confirmar->click();
    EXPECT_EQ(s(form->ui->Estado->text()), "Navegando...");
    const QVariant indice = valorGravado(QStringLiteral("SELECT INDICE FROM RELATORIOS WHERE RELATORIO = 'Novo Relatório'"));
    ASSERT_FALSE(indice.isNull());
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT ORIENTACAO || COLUNAS || ATIVO FROM RELATORIOS WHERE INDICE = ")
                           + indice.toString()).toString(),
              QStringLiteral("11S"));   // landscape, one column, active
    // After saving, the list stands on the new report, so the edit and the deletion below act on
    // that row.
    EXPECT_EQ(form->Relatorios->fieldByName(QStringLiteral("INDICE"))->asInteger(), indice.toInt());

    // An empty name is refused and the row stays as it was.
    form->ui->Alterar->click();
    form->ui->w_Relatorio->clear();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Descrição do Relatório"));
        form->ui->Confirmar->click();
    }
    // The refused save leaves the form in editing, and NaoConfirmar then puts the stored name back
    // into the control.
    EXPECT_EQ(s(form->ui->Estado->text()), "Editando...");
    form->ui->NaoConfirmar->click();
    EXPECT_EQ(s(form->ui->w_Relatorio->text()), "Novo Relatório");

    {
        ScriptedMessages msgs;
        // The answer Yes is scripted, because the deletion goes on only after this question.
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        form->ui->Excluir->click();
    }
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT COUNT(*) FROM RELATORIOS WHERE INDICE = ") + indice.toString())
                    .toInt() == 0);
}

TEST_F(RelatorioSQLTest, TituloDaListaOrdenaAlternandoADirecao)
{
    executa(QStringLiteral("INSERT INTO RELATORIOS (INDICE, RELATORIO) VALUES (901, 'AAA Primeiro')"));
    // The row was inserted behind the form's back, so the list is read again before its order is
    // checked.
    form->Relatorios->close();
    form->Relatorios->open();
    const auto primeiro = [this] {
        form->Relatorios->first();
        return s(form->Relatorios->fieldByName(QStringLiteral("RELATORIO"))->asString());
    };
    EXPECT_EQ(primeiro(), "AAA Primeiro");
    // The signal is sent directly, without a mouse position. The list opens ordered by name, so
    // the first click turns it round and the second turns it back.
    form->ui->DBGrid4->horizontalHeader()->sectionClicked(1);   // RELATORIO, descending
    EXPECT_EQ(s(form->Relatorios->sql().value(1)), "ORDER BY Relatorios.RELATORIO");
    // Planos por Convênio comes after Planos de Teste because p sorts after d, so it heads the
    // descending list.
    EXPECT_EQ(primeiro(), "Planos por Convênio");
    form->ui->DBGrid4->horizontalHeader()->sectionClicked(1);   // ascending again
    EXPECT_EQ(primeiro(), "AAA Primeiro");
}

// The code boxes beside the professional and insurer lists: F1 opens their
// lookups and the pick lands in box and list; a typed code moves the list.
TEST_F(RelatorioSQLTest, CodigosDoFormularioComF1EDigitados)
{
    // The name begins with AAA so that it is the first row of the lookup, the one taken when Ok is
    // clicked without a search.
    executa(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (900, 'AAA PROFISSIONAL TESTE', 'S')"));
    // The generic lookup is made at start-up; here the test makes it.
    auto consulta = std::make_unique<TConsulta>();
    // Registers the lookup that F1 opens. The registration is cleared at the end, while the object
    // is still alive, so that no pointer to it is left behind.
    setConsulta(consulta.get());
    TFiltroDinamico f(sgbd->Fatura, sgbd->TransFatura);
    // The groups shown depend on the parameters named in this text; both pairs are named so that
    // the code boxes can receive keys.
    f.prepara(QStringLiteral("where m between :medico1 and :medico2 and c between :convenio1 and :convenio2"));
    f.show();
    EXPECT_TRUE(f.x_med1->isVisible());

    quandoModal<TConsulta>([](TConsulta* c) { c->BitBtn1->click(); });
    QTest::keyClick(f.x_med1, Qt::Key_F1);
    EXPECT_EQ(s(f.x_med1->text()), "900");
    EXPECT_EQ(f.w_Medico1->currentData().toInt(), 900);

    quandoModal<TConsultaConvenio>([](TConsultaConvenio* c) { c->BitBtn1->click(); });
    QTest::keyClick(f.edConvenio2, Qt::Key_F1);
    EXPECT_NE(s(f.edConvenio2->text()), "");
    // Box and list must agree on the code, whichever insurer the lookup had on its first row.
    EXPECT_EQ(f.w_Convenio2->currentData().toInt(), f.edConvenio2->text().toInt());

    f.edConvenio1->setText(QStringLiteral("3"));
    // Setting the text by code does not emit editingFinished, which a user causes by leaving the
    // box, so it is sent by hand. The same holds for activated on the list below.
    Q_EMIT f.edConvenio1->editingFinished();
    EXPECT_EQ(f.w_Convenio1->currentData().toInt(), 3);
    f.w_Medico2->setCurrentIndex(f.w_Medico2->findData(900));
    Q_EMIT f.w_Medico2->activated(f.w_Medico2->currentIndex());
    EXPECT_EQ(s(f.x_Med2->text()), "900");
    setConsulta(nullptr);
}

}  // namespace

TEST_F(RelatorioSQLTest, LinhaDoLayoutEditadaNaJanelaValeNaImpressao)
{
    // CODIGO (row 903) gets a new title and leaves the subtotal; a new row
    // gives TIPOS a title and width of its own, picked texts keeping their first character.
    ASSERT_TRUE(form->Relatorios1->locate(QStringLiteral("SEQUENCIA"), {903}));
    // Moving to a layout row is enough to fill the controls, while the group stays disabled until
    // AlterarCampo is clicked.
    EXPECT_EQ(s(form->ui->w_Campo->text()), "CODIGO");
    EXPECT_FALSE(form->ui->gbCampo->isEnabled());
    form->ui->AlterarCampo->click();
    form->ui->w_Titulo->setText(QStringLiteral("Código"));
    form->ui->w_TotalGrupo->setCurrentText(QStringLiteral("Não"));
    form->ui->GravarCampo->click();
    // Of the picked text Não just the N is stored, next to the new title.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TITULO || TOTALGRUPO FROM RELATORIOS1 WHERE SEQUENCIA = 903")).toString()),
              "CódigoN");

    form->ui->IncluirCampo->click();
    // The new row is offered the order after the last one: there are four rows, so it gets 5.
    EXPECT_EQ(form->ui->w_Ordem->value(), 5);
    form->ui->w_Campo->setText(QStringLiteral("tipos"));
    form->ui->w_Titulo->setText(QStringLiteral("Tipos"));
    form->ui->w_Tamanho->setValue(6);
    form->ui->w_Grupo->setCurrentText(QStringLiteral("0 - Sem Grupo"));
    form->ui->w_Totaliza->setCurrentText(QStringLiteral("NÃO"));
    form->ui->GravarCampo->click();
    // Read in pieces: order 5, field tipos, width 6, group 0, no total N, and alignment E, which
    // the test never sets and which is the default for a new row.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT ORDEM || CAMPO || TAMANHO || GRUPO || TOTALIZA || ALINHAMENTO FROM "
                                            "RELATORIOS1 WHERE INDICE = 900 AND TITULO = 'Tipos'"))
                    .toString()),
              "5tipos60NE");
    EXPECT_EQ(s(form->ui->w_Campo->text()), "tipos");

    // A row without a field name is refused and nothing is written.
    form->ui->IncluirCampo->click();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Nome do Campo"));
        form->ui->GravarCampo->click();
    }
    form->ui->CancelarCampo->click();
    // Four rows from the fixture and the one added above; the refused row must not be among them.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM RELATORIOS1 WHERE INDICE = 900")).toInt(), 5);

    respondeFiltro();
    fechaPreview();
    form->ImprimeRelatorio(QStringLiteral("Planos de Teste"));
    const report::TextCapture t = report::captureText(form->UltimaImpressao);
    EXPECT_TRUE(t.contains(QStringLiteral("  Ord  Plano        Código        Valor Tipos  "))) << s(t.toString());
    EXPECT_TRUE(t.contains(QStringLiteral("    3  EXECUTIVO       2     R$ 21,00 ,902,  "))) << s(t.toString());
    // The word Total stands on the subtotal lines, and with CODIGO out of the subtotal no column
    // asks for one.
    EXPECT_FALSE(t.contains(QStringLiteral("Total")));
    // The company heads the first page, under it the report's title.
    EXPECT_TRUE(t.contains(QStringLiteral("Hospital Demonstração Ltda")));
    EXPECT_TRUE(t.contains(QStringLiteral("11.222.333/0001-81")));
    EXPECT_TRUE(t.contains(QStringLiteral("E-mail..:")));
    EXPECT_TRUE(t.contains(QStringLiteral("contato@hospitaldemo.example")));
    const report::CapturedItem* empresa = t.first(QStringLiteral("Hospital Demonstração Ltda"));
    const report::CapturedItem* titulo = t.first(QStringLiteral("Planos de Teste"));
    ASSERT_TRUE(empresa && titulo);
    // A smaller y is higher on the page, so the company's name comes before the title.
    EXPECT_LT(empresa->y, titulo->y);

    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        form->ui->ExcluirCampo->click();
    }
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM RELATORIOS1 WHERE INDICE = 900 AND TITULO = 'Tipos'")).toInt(), 0);
}

TEST_F(RelatorioSQLTest, TextoDoAtendimentoSobCadaLinhaQuandoPedido)
{
    // The placeholder is replaced by a rich text literal before the script is stored, so no
    // parameter remains and no parameter form has to be answered when it prints.
    executa(QStringLiteral("INSERT INTO RELATORIOS (INDICE, RELATORIO, SCRIPT, COLUNAS, ORIENTACAO, ATIVO) "
                           "VALUES (901, 'Evoluções', :P0, 1, '0', 'S')"),
            {QStringLiteral("SELECT 'Maria' AS NOME, CAST(:P AS VARCHAR(200)) AS ATENDIMENTO FROM RDB$DATABASE")
                 .replace(QStringLiteral(":P"), QStringLiteral("'{\\rtf1\\ansi Paciente {\\b estável} hoje}'"))});
    executa(QStringLiteral("INSERT INTO RELATORIOS1 (SEQUENCIA, INDICE, ORDEM, CAMPO, TITULO, TAMANHO, ALINHAMENTO, "
                           "TOTALIZA, GRUPO) VALUES (905, 901, 1, 'NOME', 'Nome', 10, 'E', 'N', '0')"));
    form->Relatorios->close();
    form->Relatorios->open();
    ASSERT_TRUE(form->Relatorios->locate(QStringLiteral("INDICE"), {901}));
    // Queues the closing of the preview before the button opens it; otherwise the click would not
    // return. The text is captured from the print kept in UltimaImpressao.
    const auto imprime = [this] {
        fechaPreview();
        form->ui->BitBtn3->click();
        return report::captureText(form->UltimaImpressao);
    };
    report::TextCapture t = imprime();
    EXPECT_TRUE(t.contains(QStringLiteral("Maria      "))) << s(t.toString());
    // ATENDIMENTO has no layout row, and until the report asks for it the column is left out
    // altogether.
    EXPECT_FALSE(t.toString().contains(QStringLiteral("estável")));

    // Asked for in the window: the rich text prints under the line, as text.
    form->ui->Alterar->click();
    form->ui->w_ComponenteForm->setText(QStringLiteral("ATENDIMENTO"));
    form->ui->Confirmar->click();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT COMPONENTEFORM FROM RELATORIOS WHERE INDICE = 901")).toString()),
              "ATENDIMENTO");
    t = imprime();
    // The formatting codes are taken out: the word in bold joins its neighbours in one plain line.
    EXPECT_TRUE(t.toString().contains(QStringLiteral("Paciente estável hoje"))) << s(t.toString());
    EXPECT_FALSE(t.toString().contains(QStringLiteral("rtf1")));
}

namespace {

// A Firebird server of the test's own (the package's server binary, as the
// workstation runs do): a private folder with its configuration, security
// database and lock files, a free port on 127.0.0.1, a random SYSDBA
// password, and a copy of the test database. Skipped where no server is
// installed.
class RelatorioSQLServidorTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        const QString servidor = QStringLiteral("/usr/sbin/firebird");
        const QString fb = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
        // A skip leaves SetUp at this point, but TearDown still runs, so it has to cope with a
        // database and a process that were never started.
        if (!QFile::exists(servidor) || !QFile::exists(fb + QStringLiteral("/firebird.msg")) ||
            QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
            GTEST_SKIP() << "no Firebird server installed";
        ASSERT_TRUE(pasta.isValid());
        const QDir d(pasta.path());
        for (const char* sub : {"raiz", "trava", "tmp"}) ASSERT_TRUE(d.mkpath(QLatin1String(sub)));
        // The installed parts are linked into the private root, while plugins.conf is copied there
        // and the two other settings files are written below.
        for (const char* x : {"UDF", "firebird.msg", "intl", "lib", "plugins", "include"})
            QFile::link(fb + QLatin1Char('/') + QLatin1String(x), d.filePath(QStringLiteral("raiz/") + QLatin1String(x)));
        QFile::copy(fb + QStringLiteral("/plugins.conf"), d.filePath(QStringLiteral("raiz/plugins.conf")));
        {
            // Port 0 lets the system choose a free one. The listener closes at the end of this
            // block, since the server could not bind the port while it is held.
            QTcpServer livre;
            ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
            porta = livre.serverPort();
        }
        const QString seguranca = d.filePath(QStringLiteral("security3.fdb"));
        // Keeps the server to this machine, to its own security database and to databases inside
        // the private folder. Only Srp is offered for logins, so the user below is created with
        // that plugin.
        escreve(d.filePath(QStringLiteral("raiz/firebird.conf")),
                QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\nSecurityDatabase = %2\n"
                               "AuthServer = Srp\nAuthClient = Srp\nUserManager = Srp\nDatabaseAccess = Restrict %3\n")
                    .arg(porta)
                    .arg(seguranca, pasta.path()));
        escreve(d.filePath(QStringLiteral("raiz/databases.conf")), QStringLiteral("security.db = %1\n").arg(seguranca));
        // The same environment goes to isql and to the server, so both use the private root, lock
        // and temporary folders instead of the installed ones.
        ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("FIREBIRD"), d.filePath(QStringLiteral("raiz")));
        ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), d.filePath(QStringLiteral("trava")));
        ambiente.insert(QStringLiteral("FIREBIRD_TMP"), d.filePath(QStringLiteral("tmp")));
        senhaSysdba = QString::fromLatin1(QByteArray::number(QRandomGenerator::global()->generate64(), 36));
        QProcess isql;
        isql.setProcessEnvironment(ambiente);
        // Creates the security database and its administrator before the server starts; the later
        // login needs that user to exist.
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
        ASSERT_TRUE(isql.waitForStarted());
        isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\nCREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\n")
                       .arg(seguranca, senhaSysdba)
                       .toUtf8());
        // Closing the input ends the script, so that isql finishes and the wait below can return.
        isql.closeWriteChannel();
        ASSERT_TRUE(isql.waitForFinished(30000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
        arquivo = d.filePath(QStringLiteral("banco.fdb"));
        // The server gets a copy inside the folder it may open, so changes made through it never
        // reach the fixture's own database.
        ASSERT_TRUE(QFile::copy(sgbd->Fatura->databaseName(), arquivo));
        processo.setProcessEnvironment(ambiente);
        processo.start(servidor, {});
        ASSERT_TRUE(processo.waitForStarted());
        bool pronto = false;
        // A started process does not listen yet. Up to 300 tries, each with at most 100 ms to
        // connect and 50 ms of pause, give it about 45 seconds.
        for (int i = 0; i < 300 && !pronto; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, porta);
            pronto = s.waitForConnected(100);
            if (!pronto) QThread::msleep(50);
        }
        ASSERT_TRUE(pronto) << "o servidor não iniciou";
        banco = std::make_unique<db::Database>();
        banco->setDatabaseName(QStringLiteral("127.0.0.1/%1:%2").arg(porta).arg(arquivo));
        banco->setUserName(QStringLiteral("SYSDBA"));
        banco->setPassword(senhaSysdba);
        tr = banco->defaultTransaction();
    }
    void TearDown() override
    {
        // Taken down from the user inwards: the form, the open transaction, the connection, and
        // last the server process, so that no client is attached when it ends.
        form.reset();
        if (banco) {
            if (tr && tr->inTransaction()) tr->commit();
            banco->disconnect();
        }
        banco.reset();
        if (processo.state() != QProcess::NotRunning) {
            processo.terminate();
            // Asks the server to stop and gives it 15 seconds; after that it is killed, so that no
            // process outlives the test.
            if (!processo.waitForFinished(15000)) {
                processo.kill();
                processo.waitForFinished();
            }
        }
        DadosFixture::TearDown();
    }
    // A failed ASSERT leaves just this function and not its caller, so SetUp goes on after it with
    // the failure recorded.
    static void escreve(const QString& caminho, const QString& texto)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    // Uses a transaction of its own, ended at once, and so leaves the form's transaction as it
    // was. Step 0 reads without moving the counter.
    qint64 gerador(const char* nome)
    {
        db::Transaction t(banco.get());
        db::Query q(banco.get(), &t);
        q.setSql(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(nome)));
        q.open();
        const qint64 v = q.field(0)->asLargeInt();
        q.close();
        t.commit();
        return v;
    }
    // Needs the form and report 900 to exist. The commit publishes the text, and the list is then
    // reopened and put back on the report so that the next run uses it.
    void roteiro(const QString& texto)
    {
        db::Query q(banco.get(), tr);
        q.setSql(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :S WHERE INDICE = 900"));
        q.setParam(QStringLiteral("S"), texto);
        q.execSQL();
        tr->commitRetaining();
        form->Relatorios->close();
        form->Relatorios->open();
        ASSERT_TRUE(form->Relatorios->locate(QStringLiteral("INDICE"), {900}));
    }

    // A folder in memory is preferred when the system has one. Being declared first, it is
    // destroyed last, after the process and the connection that use its files.
    QTemporaryDir pasta{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tav-relsql-XXXXXX")
                                                                  : QDir::tempPath() + QStringLiteral("/tav-relsql-XXXXXX")};
    QProcessEnvironment ambiente;
    QProcess processo;
    quint16 porta = 0;
    QString senhaSysdba, arquivo;
    std::unique_ptr<db::Database> banco;
    // Points to the default transaction of banco, which owns it, so it is not deleted here and is
    // of no use once banco is gone.
    db::Transaction* tr = nullptr;
    std::unique_ptr<TFormSQL> form;
};

// On a server the reports user exists only once the installation made it,
// with the database's own password; then the routes that are not a plain
// query are refused through the report window as in embedded use, the
// secret columns too, and no counter moves.
TEST_F(RelatorioSQLServidorTest, NoServidorOUsuarioDosRelatoriosTemASenhaDoBancoESoConsultaSimplesRoda)
{
    // Before the installation's step the reports user cannot attach.
    {
        // Building the reading connection does not attach it; ensureConnected does, and fails
        // while the server does not know the user.
        const std::unique_ptr<db::Database> leitura = relsql::conexaoLeitura(*banco);
        EXPECT_THROW(leitura->ensureConnected(), db::Error);
    }
    relsql::criaUsuarioRelatorios(*banco);
    {
        const std::unique_ptr<db::Database> errada = relsql::conexaoLeitura(*banco);
        // One character more in the password must fail. This shows that the server really checks
        // it, so a later success comes from the right password.
        errada->setPassword(errada->password() + QStringLiteral("x"));
        EXPECT_THROW(errada->ensureConnected(), db::Error);
    }
    {
        // The report has to be stored and committed before the form is built, since the form is
        // asked for row 900 straight away.
        db::Query q(banco.get(), tr);
        q.setSql(QStringLiteral("INSERT INTO RELATORIOS (INDICE, RELATORIO, SCRIPT, ATIVO) VALUES (900, 'Servidor', 'SELECT 1 FROM RDB$DATABASE', 'S')"));
        q.execSQL();
        tr->commitRetaining();
    }
    form = std::make_unique<TFormSQL>(banco.get(), tr);
    ASSERT_TRUE(form->Relatorios->locate(QStringLiteral("INDICE"), {900}));
    roteiro(QStringLiteral("SELECT CURRENT_USER AS U, CURRENT_ROLE AS R, (SELECT COUNT(*) FROM CONVPLANO) AS N FROM RDB$DATABASE"));
    ASSERT_TRUE(form->AtualizarClick());
    EXPECT_EQ(s(form->Consulta->fieldByName(QStringLiteral("U"))->asString().trimmed()), "TAV_RELATORIO");
    EXPECT_EQ(s(form->Consulta->fieldByName(QStringLiteral("R"))->asString().trimmed()), "RELATORIO_LEITURA");
    EXPECT_GT(form->Consulta->fieldByName(QStringLiteral("N"))->asInteger(), 0);

    // The copy brings its counters along with values not set by this test, so they are read first
    // and compared after each route.
    const qint64 cps = gerador("GEN_CPS1"), pac = gerador("GEN_CODIGOPAC");
    // The administrator's real password is used here, so a refusal cannot come from a failed
    // external login.
    const QString externo = QStringLiteral(" ON EXTERNAL q'{%1}' AS USER q'{SYSDBA}' PASSWORD q'{%2}' ").arg(arquivo, senhaSysdba);
    const struct {
        QString texto;
        const char* mensagem;
    } rotas[] = {
        {QStringLiteral("-- contagem\rEXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN EXECUTE STATEMENT 'SELECT GEN_ID(GEN_CPS1, 7) FROM RDB$DATABASE'") +
             externo + QStringLiteral("INTO :N; SUSPEND; END\n"),
         "o texto não é uma consulta simples (SELECT)"},
        {QStringLiteral("EXECUTE BLOCK RETURNS (S VARCHAR(128)) AS DECLARE T VARCHAR(5) = q'{'}'; BEGIN\n"
                        "  EXECUTE STATEMENT q'{SELECT FIRST 1 SENHA FROM USUARIOS}'") +
             externo + QStringLiteral("INTO :S;\n  SUSPEND;\nEND --'"),
         "o texto não é uma consulta simples (SELECT)"},
        {QStringLiteral("SELECT GEN_ID(GEN_CPS1, -100) FROM RDB$DATABASE"), "o texto usa geradores"},
        {QStringLiteral("SELECT SENHA FROM USUARIOS"), "lê dados reservados (senhas e chaves de acesso)"},
        {QStringLiteral("SELECT SENHA FROM RELATORIO_ACESSO"), "lê dados reservados (senhas e chaves de acesso)"},
    };
    for (const auto& r : rotas) {
        SCOPED_TRACE(s(r.texto));
        roteiro(r.texto);
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(r.mensagem));
        EXPECT_FALSE(form->AtualizarClick());
        msgs.verifyDone();
        EXPECT_EQ(gerador("GEN_CPS1"), cps);
        EXPECT_EQ(gerador("GEN_CODIGOPAC"), pac);
    }
}

}  // namespace

// Two statements in one report's text, the second one after a ';' hidden
// from the eye in a q'{...}' literal or after a bare CR: the server reads
// neither as one query, and the window says so in its own words, never
// with the server's parse error.
TEST_F(RelatorioSQLTest, DoisComandosNumTextoRecusadosComATextoDaJanela)
{
    // The literal in the first text holds a semicolon between braces, so the semicolon that
    // separates the two statements is the second one. The other text has no semicolon at all.
    const char* const textos[] = {
        "SELECT q'{;}' AS X FROM RDB$DATABASE; SELECT A_NOME FROM CONVENIO",
        "SELECT 1 AS X FROM RDB$DATABASE\rSELECT A_NOME FROM CONVENIO",
    };
    for (const char* texto : textos) {
        SCOPED_TRACE(texto);
        executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"), {QString::fromUtf8(texto)});
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "Este relatório não pode ser executado: o texto não é uma consulta simples (SELECT).");
        // Starts as true so that an exception, which would leave it unchanged, also fails the
        // check that nothing ran.
        bool rodou = true;
        EXPECT_NO_THROW(rodou = form->AtualizarClick());
        EXPECT_FALSE(rodou);
        msgs.verifyDone();
        EXPECT_FALSE(form->Consulta->active());
    }
}

// Every column whose name says password, hash, token or secret is either
// out of the reports role's reach or listed here as none of those, with
// why: a secret column added later fails this until it is hidden too.
TEST_F(RelatorioSQLTest, NenhumaColunaDeSenhaOuChaveAoAlcanceDosRelatorios)
{
    // Written as table and column, the form in which the query below builds its names. An entry
    // that matches no existing column fails the test too, so the list cannot keep names of columns
    // that were dropped.
    const QSet<QString> naoSecretas = {
        // The insurer's authorisation number of a guide or stay, printed on it.
        QStringLiteral("CPS2.SENHA"), QStringLiteral("CPS2.PRESENHA"), QStringLiteral("INTER3.SENHA"), QStringLiteral("X_INTER3.SENHA"),
        QStringLiteral("SOLICITAGUIA2.SENHA"), QStringLiteral("SOLICITAGUIA2.PRESENHA"),
        // The ticket number a desk calls.
        QStringLiteral("GUICHELISTA.SENHA"),
        // Whether a user must choose a password, and until when a temporary one holds.
        QStringLiteral("USUARIOS.SOLICITASENHA"), QStringLiteral("USUARIOS.SENHAVALIDADE"),
        // Digests that seal a signed record: they prove, they open nothing.
        QStringLiteral("CPS1.HASH"), QStringLiteral("NOTAMED.HASH"), QStringLiteral("NOTAMED.HASH2"), QStringLiteral("NOTAMED2.HASH3"),
        QStringLiteral("NOTAMED3.HASH3"), QStringLiteral("EVOLUCAOENF.HASH"), QStringLiteral("ALTA.HASH"),
        // Tracheal secretion, a clinical finding; a stock date.
        QStringLiteral("CCIH.SECRETRAQUEAL"), QStringLiteral("EMPRESAS.DATASTOKENTRADA"),
    };
    db::Query colunas(sgbd->Fatura, sgbd->TransFatura);
    // Looks at ordinary tables: system relations are left out, and so are views, which are the
    // ones with a stored RDB$VIEW_BLR.
    colunas.setSql(QStringLiteral(
        "SELECT TRIM(F.RDB$RELATION_NAME) AS TABELA, TRIM(F.RDB$FIELD_NAME) AS COLUNA FROM RDB$RELATION_FIELDS F "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND (F.RDB$FIELD_NAME CONTAINING 'SENHA' "
        "OR F.RDB$FIELD_NAME CONTAINING 'PASSWORD' OR F.RDB$FIELD_NAME CONTAINING 'HASH' OR F.RDB$FIELD_NAME CONTAINING 'TOKEN' "
        "OR F.RDB$FIELD_NAME CONTAINING 'SECRET' OR F.RDB$FIELD_NAME CONTAINING 'APIKEY') ORDER BY 1, 2"));
    colunas.open();
    QStringList secretas;
    QSet<QString> vistas;
    for (; !colunas.eof(); colunas.next()) {
        const QString nome = colunas.field(0)->asString() + QLatin1Char('.') + colunas.field(1)->asString();
        // The first set keeps each name found, to check the list of exceptions against it; the
        // second keeps those that must be out of reach.
        vistas.insert(nome);
        if (!naoSecretas.contains(nome)) secretas << nome;
    }
    colunas.close();
    // The list above names columns that are there.
    for (const QString& n : naoSecretas) EXPECT_TRUE(vistas.contains(n)) << s(n);
    // The temporary recovery password, the patients' web password and the
    // image archive password are among those hidden.
    for (const char* n : {"USUARIOS.SENHATEMPORARIA", "PACIENTE.SENHA", "MEDICOS.SENHADICOM"})
        EXPECT_TRUE(secretas.contains(QString::fromLatin1(n))) << n;
    for (const QString& nome : secretas) {
        SCOPED_TRACE(s(nome));
        const QStringList partes = nome.split(QLatin1Char('.'));
        // Table and column go in double quotes, so a name that is also a reserved word still makes
        // a valid query and the refusal is about rights.
        executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"),
                {QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(partes[1], partes[0])});
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "lê dados reservados (senhas e chaves de acesso)");
        EXPECT_FALSE(form->AtualizarClick());
        msgs.verifyDone();
        EXPECT_FALSE(form->Consulta->active());
        // Nor through the view that stands for the table.
        const QString visao = QStringLiteral("RELATORIO_") + partes[0];
        // Some of these tables have no view named after them; there is nothing more to try for
        // those.
        if (valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :P0"), {visao}).toInt() == 0) continue;
        executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"),
                {QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(partes[1], visao)});
        // The view exists but lacks the column, so the server reports an error in the query, which
        // passes on as an exception and not as the warning above.
        EXPECT_THROW(form->AtualizarClick(), db::Error);
        EXPECT_FALSE(form->Consulta->active());
    }
    // The rest of those tables is read through their views.
    executa(QStringLiteral("UPDATE RELATORIOS SET SCRIPT = :P0 WHERE INDICE = 900"),
            {QStringLiteral("SELECT COUNT(*) AS N FROM RELATORIO_PACIENTE P JOIN RELATORIO_MEDICOS M ON M.A_MEDICOS = P.A_MEDICOS "
                            "JOIN RELATORIO_CONVENIO C ON C.CONVENIO = P.CONVENIO")});
    EXPECT_TRUE(form->AtualizarClick());
}

// Two stations on one report: the form writes its controls back only
// while the rows still hold what it showed. Another station's change of
// the text or of a layout line is never overwritten by the copy in the
// controls: refused and named, the control the user left as shown takes
// the stored value, what he typed stays and a second save writes it.
TEST_F(RelatorioSQLTest, OutraEstacaoAlterouORelatorioDepoisDeAbertoNaoPerdeNada)
{
    db::Database outra;
    ligaOutraEstacao(outra);
    // Commits at once, so the other station's change is already stored when the form tries to
    // save.
    const auto outraGrava = [&outra](const char* sql) {
        outra.executeImmediate(QString::fromUtf8(sql));
        outra.defaultTransaction()->commit();
    };
    form->ui->Alterar->click();
    form->ui->w_Relatorio->setText(QStringLiteral("Planos revistos"));
    // Comes after Alterar and the typing: the form now shows a script that is no longer the stored
    // one, while the name is the user's own change.
    outraGrava("UPDATE RELATORIOS SET SCRIPT = 'SELECT 2 AS DOIS FROM RDB$DATABASE' WHERE INDICE = 900");
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Este registro foi alterado em outra estação depois de aberto nesta janela"));
        form->ui->Confirmar->click();
        msgs.verifyDone();
    }
    EXPECT_EQ(s(form->ui->Estado->text()), "Editando...");
    // Neither half of the edit was written: the old name is still there beside the other station's
    // script.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT RELATORIO || '/' || SCRIPT FROM RELATORIOS WHERE INDICE = 900")).toString()),
              "Planos de Teste/SELECT 2 AS DOIS FROM RDB$DATABASE");
    // The user had not touched the script, so its control takes the stored text; the name he typed
    // stays in its own.
    EXPECT_EQ(s(form->ui->DBMemo1->toPlainText()), "SELECT 2 AS DOIS FROM RDB$DATABASE");
    EXPECT_EQ(s(form->ui->w_Relatorio->text()), "Planos revistos");
    // The form now shows what is stored, so the same click goes through and both changes end up in
    // the row.
    form->ui->Confirmar->click();
    EXPECT_EQ(s(form->ui->Estado->text()), "Navegando...");
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT RELATORIO || '/' || SCRIPT FROM RELATORIOS WHERE INDICE = 900")).toString()),
              "Planos revistos/SELECT 2 AS DOIS FROM RDB$DATABASE");

    // A layout line: its title changed elsewhere while this form changes its size.
    ASSERT_TRUE(form->Relatorios1->locate(QStringLiteral("SEQUENCIA"), {902}));
    form->ui->AlterarCampo->click();
    // This change touches the width and the other station's the title, yet the save is still
    // refused: the row is compared as a whole.
    form->ui->w_Tamanho->setValue(30);
    outraGrava("UPDATE RELATORIOS1 SET TITULO = 'Plano do convênio' WHERE SEQUENCIA = 902");
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Este registro foi alterado em outra estação depois de aberto nesta janela"));
        form->ui->GravarCampo->click();
        msgs.verifyDone();
    }
    // The width is still 12 after the refusal; the second save makes it 30 and keeps the other
    // station's title.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TITULO || '/' || TAMANHO FROM RELATORIOS1 WHERE SEQUENCIA = 902")).toString()),
              "Plano do convênio/12");
    EXPECT_EQ(s(form->ui->w_Titulo->text()), "Plano do convênio");
    form->ui->GravarCampo->click();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TITULO || '/' || TAMANHO FROM RELATORIOS1 WHERE SEQUENCIA = 902")).toString()),
              "Plano do convênio/30");
}
