// "Filtro de Consumo por Paciente" on a main and a stock database: the type
// boxes clicked, "&Tela" and "&Impressora" pressed, the consumption of each
// attendance valued at the latest entry cost of its products.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <memory>
#include <vector>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "pharmacy/FiltroPacienteConsumo.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The period 10/05/2030 to 12/05/2030 (no demo attendance there).
// Attendances (type, admission day):
//   8001 emergency (2), 10/05: 10 of product 1 issued, 2 returned, 7 of
//        product 5 (never entered); assessments N then S
//   8002 inpatient (3), 12/05: only a return of 3 of product 4
//   8003 inpatient (7), 11/05: no movement
//   8004 type 5, 11/05: 5 of product 4 issued
//   8005 type 9, 8006 outpatient (1), both 11/05; 8007 emergency 13/05 (after the period)
// Entries: product 1 at 1,00 then (its latest item) 1,50; product 4 at 0,20.
// Hence 8001: 10 × 1,50 − 2 × 1,50 + 7 × 0 = 12,00; 8002: −3 × 0,20 = −0,60;
// 8003: 0,00; 8004: 5 × 0,20 = 1,00.
class ConsumoPaciente : public AtendimentoFixture {
protected:
    // Gives the key "almoxa" a stock database file of its own, created fresh on each call.
    // estoque() writes its rows there through SGBD()->Almoxa, while executa() fills the main
    // database.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    // The order matters: the base fixture comes first because both databases are used right after
    // it, the rights rows come before loga(7) loads them, and the rows and the login come before
    // the window is built. Each test therefore starts with user 7 logged in, the period already
    // set and no list asked for yet.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Amounts as the program shows them (it sets the locale at start).
        localAntes = QLocale();
        // setDefault affects only QLocale objects made afterwards, so it has to come before the
        // window. The expected texts, such as "12,00" with a decimal comma, depend on it.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        executa("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (7, 'MARIA', 'MARIA DAS DORES', 'S')");
        executa("INSERT INTO USUARIOS (CODIGO, APELIDO, A_NOME, ATIVO) VALUES (9, 'VERA', 'VERA LUCIA', 'S')");
        // Users 7 and 9 both have a row for this program, which is enough to open the list. They
        // differ only in IMPRIMIR, which decides whether the print button works for them.
        executa("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
                "VALUES (9701, 'Consumo por Paciente', 7, 'N', 'N', 'N', 'S')");
        executa("INSERT INTO ACESSOSM (ACESSO, PROGRAMA, OPERADOR, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
                "VALUES (9702, 'Consumo por Paciente', 9, 'N', 'N', 'N', 'N')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC) VALUES (98001, 'ANA TESTE CONSUMO', '1950-04-02')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (98001, 'DR CONSUMO')");
        // 8003 and 8004 on one day, in the order of their hours.
        const char* atendimentos[] = {
            "8001, 2, '2030-05-10', '1899-12-30 08:15:00'", "8002, 3, '2030-05-12', '1899-12-30 08:15:00'",
            "8003, 7, '2030-05-11', '1899-12-30 08:15:00'", "8004, 5, '2030-05-11', '1899-12-30 09:30:00'",
            "8005, 9, '2030-05-11', '1899-12-30 08:15:00'", "8006, 1, '2030-05-11', '1899-12-30 08:15:00'",
            "8007, 2, '2030-05-13', '1899-12-30 08:15:00'"};
        // Each text fills four columns at once through %1: CODIGOCPS, CODIGOPLA, A_DATAFAT and
        // A_HORA. The hour is stored as a timestamp on the base day 1899-12-30, so only its time
        // part means anything.
        for (const char* a : atendimentos)
            executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, A_DATAFAT, A_HORA, CODIGOPAC, MEDRESP, CORONAVIRUS) "
                                   "VALUES (%1, 98001, 98001, 'N')")
                        .arg(QLatin1String(a)));
        // Two assessments with different answers show which one the list takes: 8001 is expected
        // with "S", the later one. The other attendances have none, so their ventilation column
        // stays blank.
        executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, VENTMECANICA, USER1) VALUES (98001, 8001, '2030-05-10 08:00', 'N', 1)");
        executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, VENTMECANICA, USER1) VALUES (98002, 8001, '2030-05-11 08:00', 'S', 1)");
        estoque("INSERT INTO CCUSTO (CCUSTO, A_NOME) VALUES (2, 'POSTO DE ENFERMAGEM 1')");
        for (const char* p : {"1, 'DIPIRONA 500MG CP'", "4, 'SERINGA 10ML'", "5, 'GAZE ESTERIL'"})
            estoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO) VALUES (%1, 'S')").arg(QLatin1String(p)));
        // The two prices of product 1 tell the possible valuations apart. The first price would
        // give 8001 a value of 8,00 and the average of 1,25 would give 10,00; only the latest,
        // 1,50, gives 12,00.
        estoque("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, UNITARIO, SEQUENCIA) VALUES (1, 1, 100, 1.00, 1)");
        estoque("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, UNITARIO, SEQUENCIA) VALUES (2, 1, 100, 1.50, 2)");
        estoque("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, UNITARIO, SEQUENCIA) VALUES (2, 4, 500, 0.20, 3)");
        saida(1, 8001, {{1, 10}, {5, 7}});
        saida(2, 8004, {{4, 5}});
        devolucao(1, 8001, {{1, 2}});
        devolucao(2, 8002, {{4, 3}});
        loga(7);
        janela = std::make_unique<TFiltroPacienteConsumo>();
        janela->resize(1300, 640);
        janela->show();
        // Replaces the printing step with a capture of the document's text, so a test can count
        // the prints and search them. The lambda holds the fixture's pointer, so the window must
        // not outlive the fixture.
        janela->imprime = [this](const report::Document& d) { impressos.push_back(report::captureText(d)); };
        // A new window starts on the year 2020, where none of these attendances lie, so the period
        // has to be set before a list is asked for.
        janela->w_Data1->setDate(QDate(2030, 5, 10));
        janela->w_Data2->setDate(QDate(2030, 5, 12));
        msgs = std::make_unique<ScriptedMessages>();
        msgs->allowAny();
    }
    // Undoes SetUp in reverse: the window goes while the databases of the base fixture are still
    // there. The user in use and the default locale are shared by the whole process, so they are
    // put back for the tests that follow.
    void TearDown() override
    {
        msgs.reset();
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        QLocale::setDefault(localAntes);
        AtendimentoFixture::TearDown();
    }
    // Switches the user in all the places that hold it, then loads that user's rights. It can be
    // called again with the window open, which is how a test changes user between two clicks.
    void loga(int u)
    {
        logaUsuario(u);
        Sessao().UsuarioEmUso = QString::number(u);
        CarregaAcessos(u);
    }
    // Runs one statement on the stock database and commits it at once. commitRetaining keeps the
    // transaction usable, so the next call needs no new start.
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    // Writes one issue: a header in SAIDA1, then its items in SAIDA2 joined by CODSAIDA. CODIGOINT
    // carries the attendance number. The date is fixed at 10/05/2030 whatever the admission day,
    // so 8004, admitted on 11/05, has an issue dated the day before.
    void saida(int n, int cps, const std::vector<std::pair<int, int>>& itens)
    {
        estoque(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, IMPRESSO) VALUES (%1, 2, '2030-05-10', '10:00', %2, 'S')")
                    .arg(n)
                    .arg(cps));
        for (const auto& [produto, qtd] : itens)
            estoque(QStringLiteral("INSERT INTO SAIDA2 (CODSAIDA, CODIGOMM, QUANTIDADE) VALUES (%1, %2, %3)").arg(n).arg(produto).arg(qtd));
    }
    // Writes one return in the same way, but NUMERO changes meaning: in DEV1 it is the number of
    // the return, in DEV2 it is the product, and CODDEV joins the two. Quantities are stored
    // positive; the minus sign appears only in the list, as in −0,60 for 8002.
    void devolucao(int n, int cps, const std::vector<std::pair<int, int>>& itens)
    {
        estoque(QStringLiteral("INSERT INTO DEV1 (NUMERO, CCUSTO, DATA, HORA, CODIGOINT) VALUES (%1, 2, '2030-05-11', '10:00', %2)").arg(n).arg(cps));
        for (const auto& [produto, qtd] : itens)
            estoque(QStringLiteral("INSERT INTO DEV2 (CODDEV, NUMERO, QUANTIDADE) VALUES (%1, %2, %3)").arg(n).arg(produto).arg(qtd));
    }
    // Joins all the messages with a bar, so comparing the result with a single text also proves
    // that no second message came up.
    QString vistas() const
    {
        QStringList t;
        for (const auto& m : msgs->seen()) t << m.text;
        return t.join(QLatin1Char('|'));
    }
    // Finds the column by its title, so moving columns does not disturb the tests. A missing title
    // yields a text naming it, which then shows up in the failed comparison.
    QString celula(int linha, const QString& titulo)
    {
        QAbstractItemModel* m = janela->DBGrid1->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titulo) return m->data(m->index(linha, c)).toString();
        return QStringLiteral("<sem coluna %1>").arg(titulo);
    }
    // Each listed row as "attendance type consumption ventilation".
    QStringList linhas()
    {
        // Without ventilation data the fourth part is empty and leaves a blank at the end;
        // trimmed() removes it, giving "8003 7 0,00".
        QStringList r;
        for (int i = 0; i < janela->DBGrid1->model()->rowCount(); ++i)
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(celula(i, QStringLiteral("Atendimento")), celula(i, QStringLiteral("Tipo")),
                          celula(i, QStringLiteral("R$ Consumo")), celula(i, QStringLiteral("Respirador")))
                     .trimmed();
        return r;
    }
    void marca(QCheckBox* c, bool ligado)
    {
        // A click toggles the box, so it is sent only when the state differs from the one wanted.
        // The point near the left edge hits the box itself, since the middle of a wide control may
        // lie beyond the part that reacts.
        if (c->isChecked() != ligado) QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, 5));
    }

    std::unique_ptr<TFiltroPacienteConsumo> janela;
    std::unique_ptr<ScriptedMessages> msgs;
    std::vector<report::TextCapture> impressos;
    // The default locale found by SetUp, kept so that TearDown can restore it.
    QLocale localAntes;
};

TEST_F(ConsumoPaciente, TypeBoxesAndTheValueOfEachAttendance)
{
    struct Caso {
        const char* nome;
        bool emergencia, internamento;
        QStringList esperadas;   // in admission order
    };
    // The order is by day and then hour: 8001 on 10/05, 8003 at 08:15 and 8004 at 09:30 on 11/05,
    // 8002 on 12/05. 8005, 8006 and 8007 are in no case, being of type 9, of type 1 and after the
    // period.
    const std::vector<Caso> casos = {
        {"both: emergency and inpatient", true, true, {"8001 2 12,00 S", "8003 7 0,00", "8002 3 -0,60"}},
        {"emergency only", true, false, {"8001 2 12,00 S"}},
        {"inpatient only", false, true, {"8003 7 0,00", "8002 3 -0,60"}},
        {"neither: every type above 1 but 9", false, false, {"8001 2 12,00 S", "8003 7 0,00", "8004 5 1,00", "8002 3 -0,60"}},
    };
    // All cases use the same window, so each starts from the boxes the previous one left. marca()
    // sets both every time, which keeps the cases independent of their order.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        marca(janela->CheckBox1, c.emergencia);
        marca(janela->CheckBox2, c.internamento);
        QTest::mouseClick(janela->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(linhas(), c.esperadas);
    }
    EXPECT_TRUE(msgs->seen().empty()) << s(vistas());
    // The row's other columns.
    EXPECT_EQ(s(celula(0, QStringLiteral("Paciente"))), "ANA TESTE CONSUMO");
    // Row 0 is still 8001 here, from the last case's list.
    EXPECT_EQ(s(celula(0, QStringLiteral("Data"))), "10/05/2030");
    EXPECT_EQ(s(celula(0, QStringLiteral("Hora"))), "08:15");
    EXPECT_EQ(s(celula(0, QStringLiteral("Nasc"))), "02/04/1950");
    EXPECT_EQ(s(celula(0, QStringLiteral("Covid?"))), "N");
    EXPECT_EQ(s(celula(0, QStringLiteral("Profissional"))), "DR CONSUMO");
}

TEST_F(ConsumoPaciente, ATodayEntryMovesTheNextListOnly)
{
    QTest::mouseClick(janela->BitBtn1, Qt::LeftButton);
    // value(0) gives an empty text if the list is empty, so the check fails cleanly instead of
    // reading past the end. It stops the test because the second value only means something after
    // the first.
    ASSERT_EQ(linhas().value(0), "8001 2 12,00 S");
    // A newer entry of product 1 at 2,00: 10 × 2 − 2 × 2 = 16,00 from the next list on.
    estoque("INSERT INTO ENTRA2 (ENTRADA, NUMERO, QUANTIDADE, UNITARIO, SEQUENCIA) VALUES (3, 1, 10, 2.00, 4)");
    QTest::mouseClick(janela->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(linhas().value(0), "8001 2 16,00 S");
}

TEST_F(ConsumoPaciente, PrinterPrintsTheListWithItsTotal)
{
    // The list button is not pressed first: printing runs the list itself and fills the grid. No
    // box is touched either, and the three rows without 8004 match the case with both boxes
    // ticked. The total is 12,00 + 0,00 − 0,60 = 11,40.
    QTest::mouseClick(janela->BitBtn2, Qt::LeftButton);
    ASSERT_EQ(impressos.size(), 1u);
    const report::TextCapture& c = impressos[0];
    for (const char* t : {"Consumo por Paciente", "Período: 10/05/2030 a 12/05/2030", "R$ Consumo", "8001", "8002", "8003", "12,00",
                          "-0,60", "ANA TESTE CONSUMO", "Atendimentos: 3", "Total: 11,40", "FiltroPacienteConsumo"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t << "\n" << s(c.toString());
    EXPECT_FALSE(c.contains(QStringLiteral("8004")));
    // The grid shows the same list.
    EXPECT_EQ(linhas().size(), 3);
    EXPECT_TRUE(msgs->seen().empty()) << s(vistas());
}

TEST_F(ConsumoPaciente, RightsAreAskedAtEachButton)
{
    // VERA may open the list but not print it.
    loga(9);
    QTest::mouseClick(janela->BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(s(vistas()), "Você não tem permissão para Imprimir!");
    // Forgets the refusal already checked, so that the next comparison sees only later messages.
    msgs->clear();
    QTest::mouseClick(janela->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(linhas().size(), 3);
    // Her right taken away while the window is open: the next list is refused.
    executa("DELETE FROM ACESSOSM WHERE ACESSO = 9702");
    // Loads the rights again after the row is deleted, so that the session reflects the change.
    CarregaAcessos(9);
    msgs->clear();
    // The allowed list left this dataset open. Closing it first makes the final check meaningful:
    // if it is still closed after the click, the refusal came before the query was opened.
    janela->Pacientes->close();
    QTest::mouseClick(janela->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(s(vistas()), "Você não tem permissão de acesso a: 'Consumo por Paciente'");
    EXPECT_FALSE(janela->Pacientes->active());
}

TEST_F(ConsumoPaciente, IntervaloSetsTheDatesAndTheCostCentresAreHidden)
{
    const QDate hoje = QDate::currentDate();
    // Counting from the first of the month avoids months of different length. On 15/03/2030 this
    // gives 01/03, the month before starts on 01/02, and one day before 01/03 is its end, 28/02.
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    const QDate inicioMesPassado = inicioMes.addMonths(-1);
    struct Caso {
        const char* nome;
        QDate de, ate;
    };
    // In the order of the list, each reached by one key down from the one before.
    const std::vector<Caso> casos = {{"Ontem", hoje.addDays(-1), hoje.addDays(-1)},
                                     {"Ultimos 7 dias", hoje.addDays(-7), hoje},
                                     {"Mês atual", inicioMes, hoje},
                                     {"Ultimo Mês", inicioMesPassado, inicioMes.addDays(-1)},
                                     {"Ultimos 30 dias", hoje.addDays(-30), hoje}};
    EXPECT_EQ(s(janela->w_Intervalo->currentText()), "Hoje");
    janela->w_Intervalo->setFocus();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTest::keyClick(janela->w_Intervalo, Qt::Key_Down);
        EXPECT_EQ(s(janela->w_Intervalo->currentText()), c.nome);
        EXPECT_EQ(janela->w_Data1->date(), c.de);
        EXPECT_EQ(janela->w_Data2->date(), c.ate);
    }
    // "Hoje" was selected from the start, so it could not be tested as a change. Returning to it
    // from the last entry makes the window set both dates, replacing those of the 30 days.
    QTest::keyClick(janela->w_Intervalo, Qt::Key_Home);
    EXPECT_EQ(janela->w_Data1->date(), hoje);
    EXPECT_EQ(janela->w_Data2->date(), hoje);
    // The window is shown in SetUp, so this result comes from the group being hidden and not from
    // an unopened window.
    EXPECT_FALSE(janela->GroupCustos->isVisible());
    // A new window starts on the year its form was laid out for.
    TFiltroPacienteConsumo nova;
    EXPECT_EQ(nova.w_Data1->date(), QDate(2020, 1, 1));
    EXPECT_EQ(nova.w_Data2->date(), QDate(2020, 12, 31));
}

}  // namespace
