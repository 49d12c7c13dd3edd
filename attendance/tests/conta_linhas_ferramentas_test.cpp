// Line tools of the accounts: moves between treatments,
// treatment kind of outpatient items and the drain of requested exams.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/ConverteTabela.h"
#include "attendance/DrenarExames.h"
#include "attendance/TransfTrat.h"
#include "attendance/TransfereItens.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::quandoModal;
using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 (outpatient, insurer 10 on fee table 1) with two priced
// procedures; the window opens on it.
class LinhasFerramentas : public CadCpsJanelaFixture {
protected:
    // The order matters: rows go in first, then the preparaAtendimento hook runs, and only then
    // does the window open, so it loads data that is already complete. A subclass that inserts its
    // rows after calling this method has to reopen the datasets itself.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("linhas_ferramentas"), [this] {
            // Service 7001 is type H in group 04 and 7002 is type E in group 02. The tests below
            // refer to them by these codes and by 31000010 and 40301010.
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) VALUES "
                    "(7001, '31000010', '04', 1, 'H', 10, 2, 0, 'S', 'CIRURGIA COM UM NOME MUITO COMPRIDO QUE PASSA DOS QUARENTA')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) VALUES "
                    "(7002, '40301010', '02', 1, 'E', 10, 0, 0, 'S', 'HEMOGRAMA')");
            // UPDATE OR INSERT with MATCHING works whether or not the base data already holds the
            // treatment. Codes 10 and 20 are the pair used in the tests below.
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, ATIVO) VALUES (10, 'CLINICO', 'S') MATCHING (TRATAMENTO)");
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, ATIVO) VALUES (20, 'CIRURGICO', 'S') MATCHING (TRATAMENTO)");
        });
        // Called from SetUp and not from a constructor, so the call reaches the override in the
        // derived fixture.
        preparaAtendimento();
        sessao(1);
        DadosAtendimento()->CPS1->close();
        // Answers Yes to whatever is asked while the window opens. A test that scripts its own
        // messages resets geral first, so that its own script receives them; a test that keeps
        // geral can print its transcript.
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
        abre();
        QApplication::processEvents();
        // The tests call close, open and last on CPS2 directly, so it has to be open whether or
        // not opening the window did that.
        if (!DadosConta()->CPS2->active()) DadosConta()->CPS2->open();
    }
    virtual void preparaAtendimento() {}
    // Reads a single value as an integer. NULL or text that is not a number becomes 0, so an
    // expected 0 does not by itself prove that a row was found.
    int conta(const char* sql, const QVariantList& p = {}) { return valor(QString::fromUtf8(sql), p).toInt(); }
    // A SUM over no rows is NULL in SQL and comes back here as 0.0.
    double soma(const char* sql) { return valor(QString::fromUtf8(sql)).toDouble(); }
};

}  // namespace

// ---------------------------------------------------------------- treatment of outpatient items

TEST_F(LinhasFerramentas, TreatmentKindGoesOnlyToItemsWithoutOneInThePeriod)
{
    const char* linhas[] = {"1, '2026-03-10', NULL", "2, '2026-03-12 18:00', NULL", "3, '2026-03-12', 20", "4, '2026-03-20', NULL"};
    // The text before the first comma fills %1 and all the rest, date and treatment together,
    // fills %2.
    for (const char* l : linhas)
        executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, QUANTIDADE, VALOR, COBRAR, DATA, "
                               "TRATAMENTO) VALUES (%1, 1, '31000010', 7001, 1, 10, 'S', %2)")
                    .arg(QString::fromLatin1(l).section(QLatin1Char(','), 0, 0), QString::fromLatin1(l).section(QLatin1Char(','), 1)));
    // The rows were written by direct SQL, so the open dataset shows them only after it is
    // reopened.
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    DadosConta()->CPS2->last();   // every item counts, not only those from the current one on
    auto* botao = c<QPushButton>("MudaTratamento");
    geral.reset();
    {
        ScriptedMessages msgs;
        // The two refusals match the two inputs in order: "10 OR 1=1" is not a number, and 99 is a
        // number that belongs to no treatment.
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Informe o número do tratamento para continuar"))
            .expect(ui::MsgKind::Warning, QStringLiteral("Não foi possivel encontrar o tratamento."));
        for (const char* t : {"10 OR 1=1", "99"}) {
            bool visto = false;
            // The callback has to be registered before the click, because the click does not
            // return while the dialog is modal. The flag visto shows that the dialog really
            // appeared; without it the checks inside could be skipped unnoticed.
            quandoModal<Talteracaodetratamento>(visto, [&](Talteracaodetratamento* d) {
                d->w_Tratamento->setText(QString::fromUtf8(t));
                d->Button1->click();
                // A refused input may leave the dialog open, and then botao->click() would never
                // return; reject ends the modal loop.
                d->reject();
            });
            botao->click();
            EXPECT_TRUE(visto);
        }
        msgs.verifyDone();
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND TRATAMENTO IS NOT NULL"), 1);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Processo concluido"));
        bool visto = false;
        // Nothing calls reject here: a successful change has to close the dialog by itself, or the
        // click below would not return.
        quandoModal<Talteracaodetratamento>(visto, [&](Talteracaodetratamento* d) {
            d->DateTimePicker1->setDate(QDate(2026, 3, 10));
            d->DateTimePicker2->setDate(QDate(2026, 3, 12));
            d->w_Tratamento->setText(QStringLiteral("10"));
            d->Button1->click();
        });
        botao->click();
        EXPECT_TRUE(visto);
        msgs.verifyDone();
    }
    EXPECT_EQ(s(valor("SELECT LIST(INDICE || ':' || COALESCE(TRATAMENTO, 0), ',') FROM (SELECT INDICE, TRATAMENTO FROM CPS2 "
                      "WHERE CODIGOCPS2 = 1 ORDER BY INDICE)")
                    .toString()),
              "1:10,2:10,3:20,4:0");
}

// ---------------------------------------------------------------- moves between treatments

namespace {

// Attendance 1 as an admission: a clinical (10) and a surgical (20)
// treatment, with procedure and mat/med lines.
class TransfereTratamentos : public LinhasFerramentas {
protected:
    // Runs before the window opens, so the attendance is already an admission when it is loaded.
    void preparaAtendimento() override
    {
        executa("UPDATE CPS1 SET CODIGOPLA = 3, TIPOATEND1 = '1' WHERE CODIGOCPS = 1");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (501, 'SERINGA')");
        // Part 501 belongs to treatment 10 and part 502 to treatment 20. Their totals are not
        // filled in here; the tests read them after a move.
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, FATURA, A_DATA) VALUES (501, 1, 10, 10, '1', '2026-03-10')");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, FATURA, A_DATA) VALUES (502, 1, 20, 10, '5', '2026-03-11')");
        // Treatment 10 starts with 10.00 + 20.50 + 7.25 = 37.75 and treatment 20 with 100.00. Each
        // string supplies the first five columns, so its order must follow the column list.
        for (const char* l : {"1001, 10, '2026-03-10', '09:00', 10.00", "1002, 10, '2026-03-11', '08:00', 20.50",
                              "1003, 10, '2026-03-11', '23:30', 7.25", "1004, 20, '2026-03-11', '10:00', 100.00"})
            executa(QStringLiteral("INSERT INTO INTER3 (INTER3NO, TRATAMENTO, A_DATA, A_HORA, VALOR, CODIGOINT, CODIGOAMB, QUANTIDADE) "
                                   "VALUES (%1, 1, '31000010', 1)")
                        .arg(QLatin1String(l)));
        // Quantity times price gives 2 x 3.10 = 6.20 and 1 x 4.00 = 4.00 for treatment 10, and 5 x
        // 1.00 = 5.00 for treatment 20, 15.20 in all.
        for (const char* l : {"2001, 10, '2026-03-10', '09:00', 2, 3.10", "2002, 10, '2026-03-11', '08:00', 1, 4.00",
                              "2003, 20, '2026-03-11', '10:00', 5, 1.00"})
            executa(QStringLiteral("INSERT INTO INTER32 (INTER3NO, TRATAMENTO, A_DATA, A_HORA, QUANTIDADE, VALOR, CODIGOINT, CODIGOMM, "
                                   "COBRAR) VALUES (%1, 1, 501, 'S')")
                        .arg(QLatin1String(l)));
    }
    // The base SetUp has to come first because it creates the window searched here. Inter2 is
    // reopened after going to attendance 1, so that it lists that attendance's treatments.
    void SetUp() override
    {
        LinhasFerramentas::SetUp();
        vaiPara(1);
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        transfere = janela->findChild<TTransfereItens*>(QStringLiteral("TransfereItens"));
        ASSERT_NE(transfere, nullptr);
    }
    // Gives one id:treatment:origin entry per line, ordered by id, with 0 where no origin is
    // recorded. The table name goes in through arg because SQL parameters can stand only for
    // values.
    QString linhasDe(const char* tabela)
    {
        return valor(QStringLiteral("SELECT LIST(INTER3NO || ':' || TRATAMENTO || ':' || COALESCE(TRATANTERIOR, 0), ',') FROM (SELECT "
                                    "INTER3NO, TRATAMENTO, TRATANTERIOR FROM %1 WHERE CODIGOINT = 1 ORDER BY INTER3NO)")
                         .arg(QLatin1String(tabela)))
            .toString();
    }
    // Looks up the action by object name inside the given menu. The menu has to exist; an unknown
    // action name gives null, which callers can assert on.
    QAction* acao(const char* menu, const char* nome)
    {
        return janela->findChild<QMenu*>(QLatin1String(menu))->findChild<QAction*>(QLatin1String(nome));
    }

    // Not owned: it is a child found in the window, so it must not be used after the window is
    // gone.
    TTransfereItens* transfere = nullptr;
};

}  // namespace

// One dialog session makes two attempts: the empty period has to leave the dialog open for a
// second try, and the valid one has to close it. Of the lines dated 11 March only 2002 belongs to
// treatment 10; 2003 has the same date but is already in treatment 20.
TEST_F(TransfereTratamentos, MatMedOfAPeriodMoveKeepingPricesAndTotals)
{
    const double total = soma("SELECT SUM(TOTAL) FROM INTER32 WHERE CODIGOINT = 1");
    auto* botao = c<QPushButton>("SpeedButton44");
    ASSERT_NE(botao, nullptr);
    geral.reset();
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Não há Mat/Med no período"))
        .expect(ui::MsgKind::Information, QStringLiteral("Mat/Med Transferidos com sucesso"));
    bool visto = false;
    bool ficouAberto = false;
    // Starts at -1 so that a callback that never ran cannot be mistaken for an empty list.
    int listadas = -1;
    quandoModal<TTransfTrat>(visto, [&](TTransfTrat* d) {
        EXPECT_FALSE(d->GrupoData->isVisibleTo(d));   // MudarDataMM is not "S"
        // Picks the entries by treatment code and not by position, so the order of the combo box
        // does not matter.
        d->w_Tratamento1->setCurrentIndex(d->w_Tratamento1->findData(10));
        d->w_Tratamento2->setCurrentIndex(d->w_Tratamento2->findData(20));
        // An empty period is said, not reported as a transfer.
        d->w_dataInicio->setDate(QDate(2026, 3, 1));
        d->w_dataFim->setDate(QDate(2026, 3, 2));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        // Has to be read here, before the second attempt closes the dialog.
        ficouAberto = d->isVisible();
        d->w_dataInicio->setDate(QDate(2026, 3, 11));
        d->w_dataFim->setDate(QDate(2026, 3, 11));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        listadas = d->DBGrid1->rowCount();
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    botao->click();
    ASSERT_TRUE(visto);
    msgs.verifyDone();
    EXPECT_TRUE(ficouAberto);
    EXPECT_EQ(listadas, 1);
    // Only 2002 changes treatment, and its origin stays 0: a move by period does not record where
    // the line came from, unlike the move of selected lines.
    EXPECT_EQ(s(linhasDe("INTER32")), "2001:10:0,2002:20:0,2003:20:0");
    EXPECT_DOUBLE_EQ(soma("SELECT SUM(TOTAL) FROM INTER32 WHERE CODIGOINT = 1"), total);
    EXPECT_DOUBLE_EQ(soma("SELECT VALOR FROM INTER32 WHERE INTER3NO = 2002"), 4.00);
    // The parts' mat/med totals follow their lines.
    EXPECT_DOUBLE_EQ(soma("SELECT A_VALOR1 FROM INTER2 WHERE INTER2NO = 501"), 6.20);
    EXPECT_DOUBLE_EQ(soma("SELECT A_VALOR1 FROM INTER2 WHERE INTER2NO = 502"), 9.00);
}

TEST_F(TransfereTratamentos, SelectedLinesMoveInTwoStepsAndRememberTheirOrigin)
{
    const double total = soma("SELECT SUM(VALOR) FROM INTER3 WHERE CODIGOINT = 1");
    // Inter3 shows the lines of the current Inter2 record, so treatment 10 has to be current
    // before rows are selected in the grid.
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {501}));
    if (!DadosInternacao()->Inter3->active()) DadosInternacao()->Inter3->open();
    auto* grade = c<ui::DBGrid>("DBGridInter3");
    QAction* passo2 = acao("Menu4", "TransfereProcedTrata");
    ASSERT_NE(passo2, nullptr);
    EXPECT_FALSE(passo2->isVisible());
    // Rows 3 and 1 of the clinical treatment, in that order.
    grade->selectionModel()->clearSelection();
    for (int r : {2, 0})
        grade->selectionModel()->select(grade->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("1 - Selecione o tratamento que será lançado o(s) procedimento(s)"));
        acao("Menu3", "TransfereProcedimentos1")->trigger();
        msgs.verifyDone();
    }
    EXPECT_EQ(s(transfere->NumeroTransfere), "1003, 1001");
    // Transfere is 3 while a copy of procedures waits for its destination and returns to 0 once
    // the move is done. The second action is visible only in between.
    EXPECT_EQ(transfere->Transfere, 3);
    EXPECT_TRUE(passo2->isVisible());

    // A treatment of another invoice refuses and keeps the copy pending.
    executa("UPDATE INTER2 SET FATURANO = 77 WHERE INTER2NO = 502");
    // Reopening picks up the invoice number written by SQL but loses the current record, so the
    // destination has to be located again. The second step moves the lines to whichever treatment
    // is current.
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {502}));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Impossível transferir itens de outros fechamentos."));
        passo2->trigger();
        msgs.verifyDone();
    }
    // The refusal changes neither the pending state nor any line, so the user can choose another
    // treatment without copying again.
    EXPECT_EQ(transfere->Transfere, 3);
    EXPECT_EQ(s(linhasDe("INTER3")), "1001:10:0,1002:10:0,1003:10:0,1004:20:0");

    executa("UPDATE INTER2 SET FATURANO = NULL WHERE INTER2NO = 502");
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {502}));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Transferência foi realizada com sucesso"));
        passo2->trigger();
        msgs.verifyDone();
    }
    EXPECT_EQ(transfere->Transfere, 0);
    EXPECT_FALSE(passo2->isVisible());
    EXPECT_EQ(s(linhasDe("INTER3")), "1001:20:10,1002:10:0,1003:20:10,1004:20:0");
    EXPECT_DOUBLE_EQ(soma("SELECT SUM(VALOR) FROM INTER3 WHERE CODIGOINT = 1"), total);
    // The moved lines are worth 10.00 + 7.25 = 17.25, so the parts go from 37.75 to 20.50 and from
    // 100.00 to 117.25.
    EXPECT_DOUBLE_EQ(soma("SELECT A_VALOR FROM INTER2 WHERE INTER2NO = 501"), 20.50);
    EXPECT_DOUBLE_EQ(soma("SELECT A_VALOR FROM INTER2 WHERE INTER2NO = 502"), 117.25);

    // "Ir Para Tratamento de Origem" only on a moved line, and it goes back.
    QMenu* menu = janela->findChild<QMenu*>(QStringLiteral("Menu3"));
    ASSERT_TRUE(DadosInternacao()->Inter3->locate(QStringLiteral("INTER3NO"), {1004}));
    // The menu is never shown in the test, so its signal is emitted by hand to make it update the
    // visible actions for the current line. It has to be repeated after each change of line.
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(acao("Menu3", "TratOrigem")->isVisible());
    ASSERT_TRUE(DadosInternacao()->Inter3->locate(QStringLiteral("INTER3NO"), {1001}));
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(acao("Menu3", "TratOrigem")->isVisible());
    acao("Menu3", "TratOrigem")->trigger();
    // What is checked is the current treatment record, 501, which the action selects; the line's
    // own treatment is not checked here.
    EXPECT_EQ(DadosInternacao()->Inter2->fieldByName(QStringLiteral("INTER2NO"))->asInteger(), 501);
}

// ---------------------------------------------------------------- drain of requested exams

namespace {

// Prescription 300 of attendance 1 asks two items, prescription 301 one of
// attendance 2; intercurrence order 400 asks one exam on the 10th and one on the 11th.
class DrenaExames : public LinhasFerramentas {
protected:
    // Item 1 carries a collection time on 9 March, which differs from the fixed clock, so a line
    // dated by collection would be noticed. The two exams hang from separate orders, 400 on the
    // 10th and 401 on the 11th, and so can be told apart by day.
    void preparaAtendimento() override
    {
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA) VALUES (300, 1, '2026-03-10 08:00')");
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA) VALUES (301, 2, '2026-03-10 08:00')");
        executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB, CODIGOSERV, DATACOLETA) VALUES "
                "(1, 300, 1, '31000010', 7001, '2026-03-09 07:15')");
        executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB, CODIGOSERV) VALUES (2, 300, 1, '40301010', 7002)");
        executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, CODIGOAMB, CODIGOSERV) VALUES (3, 301, 2, '40301010', 7002)");
        executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO) VALUES (400, 1, 1, '2026-03-10 09:00', 1)");
        executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO) VALUES (401, 1, 1, '2026-03-11 09:00', 1)");
        executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, GRUPOSUS, CODIGOAMB, CODIGOSERV, QTD) VALUES (11, 400, '02', '40301010', 7002, 1)");
        executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, GRUPOSUS, CODIGOAMB, CODIGOSERV, QTD) VALUES (12, 401, '02', '40301010', 7002, 1)");
    }
    // The window is the Qt parent of dreno and would delete it as a child, after which the
    // unique_ptr would delete it a second time.
    void TearDown() override
    {
        dreno.reset();   // before the window that owns it
        LinhasFerramentas::TearDown();
    }
    // The clock is replaced before FormActivate, so the form starts at 10 March 2026, 14:30 on any
    // machine. FormActivate is called directly because the form is not shown. The fixture keeps
    // ownership; callers get a plain pointer.
    TDrenarExames* abreDreno()
    {
        dreno = std::make_unique<TDrenarExames>(janela.get());
        dreno->agora = [] { return QDateTime(QDate(2026, 3, 10), QTime(14, 30)); };
        dreno->FormActivate();
        dreno->w_Profissional->setText(QStringLiteral("1"));
        return dreno.get();
    }
    std::unique_ptr<TDrenarExames> dreno;
};

}  // namespace

TEST_F(DrenaExames, PrescriptionOfAnOutpatientIsChargedOnceHoweverOftenItIsDrained)
{
    TDrenarExames* d = abreDreno();
    EXPECT_EQ(d->DBGrid2->rowCount(), 2);   // attendance 2's prescription is not listed
    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Favor Informar o código da Prescrição Medica"));
        // No prescription code has been entered yet, so the call warns and returns 0. The return
        // value is the number of lines charged.
        EXPECT_EQ(d->BitBtn1Click(), 0);
        // Another attendance's prescription drains nothing and asks nothing.
        d->StrCod->setText(QStringLiteral("301"));
        EXPECT_EQ(d->BitBtn1Click(), 0);
        // The confirmation is scripted only after prescription 301 has been tried, so a question
        // asked for 301 would find no answer waiting.
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("O procedimento irá importar dados do Exame.\rTem Certeza?"), ui::Answer::Yes);
        d->StrCod->setText(QStringLiteral("300"));
        EXPECT_EQ(d->BitBtn1Click(), 2);
        // The second time there is nothing left: no question, no line.
        d->StrCod->setText(QStringLiteral("300"));
        EXPECT_EQ(d->BitBtn1Click(), 0);
        msgs.verifyDone();
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1"), 2);
    // Each item is marked with its line; the line has the chosen date, hour and professional.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 N JOIN CPS2 C ON (C.INDICE = N.CPSIMPOR) WHERE N.A_NOTAMED = 300 AND "
                    "C.CODIGOAMB = N.CODIGOAMB AND C.A_MEDICOS = 1 AND CAST(C.HORA AS TIME) = '14:30' AND C.DATA = '2026-03-10'"),
              2);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NOTAMED3 WHERE SEQUENCIA = 3 AND CPSIMPOR IS NULL"), 1);

    // A double click on a drained item charges nothing again.
    {
        // No message is expected, so a double click on a drained item has to do nothing silently.
        ScriptedMessages msgs;
        for (int r = 0; r < d->DBGrid2->rowCount(); ++r) d->DBGrid2DblClick(r);
        d->DBGrid2DblClick(0);
        msgs.verifyDone();
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1"), 2);
}

TEST_F(DrenaExames, ProfessionalMustBeKnownAndActive)
{
    // ATIVO 'N' refuses the professional, while NULL counts as active: 2 is refused and 3 is
    // accepted.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. INATIVO', 'N')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (3, 'DR. SEM MARCA', NULL)");
    TDrenarExames* d = abreDreno();
    geral.reset();
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Profissional não Cadastrado"))
        .expect(ui::MsgKind::Error, QStringLiteral("Profissional nº 2-DR. INATIVO\rencontra-se Inativo"))
        .expect(ui::MsgKind::Warning, QStringLiteral("Favor Informar o código do Profissinal"));
    // The text is not a valid code and has to end as an unknown professional, not find
    // professional 1.
    d->w_Profissional->setText(QStringLiteral("1' OR '1'='1"));
    EXPECT_FALSE(d->w_ProfissionalExit());
    d->w_Profissional->setText(QStringLiteral("2"));
    EXPECT_FALSE(d->w_ProfissionalExit());
    d->w_Profissional->setText(QStringLiteral("3"));
    EXPECT_TRUE(d->w_ProfissionalExit());
    EXPECT_EQ(s(d->Profissional->text()), "DR. SEM MARCA");
    // The prescription code is valid this time, so the missing professional alone stops the drain,
    // before any line is written.
    d->w_Profissional->clear();
    d->StrCod->setText(QStringLiteral("300"));
    EXPECT_EQ(d->BitBtn1Click(), 0);
    msgs.verifyDone();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1"), 0);
}

TEST_F(DrenaExames, AdmissionDrainsTheExamsOfTheChosenDayIntoTheTreatment)
{
    executa("UPDATE CPS1 SET CODIGOPLA = 3, TIPOATEND1 = '1' WHERE CODIGOCPS = 1");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, FATURA, A_DATA) VALUES (501, 1, 10, 10, '1', '2026-03-10')");
    // The window is already open at this point, so the attendance has to be loaded again to be
    // seen as an admission. Inter2 is then reopened to make part 501 the treatment that receives
    // the exams.
    vaiPara(1);
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    TDrenarExames* d = abreDreno();
    // The current tab decides what BitBtn1Click drains. The grid lists the exams of both days, but
    // only the one of the chosen day, 10 March, is drained.
    d->PageControl1->setCurrentIndex(TDrenarExames::Intercorrencia);
    EXPECT_EQ(d->DBGrid3->rowCount(), 2);
    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Foram adicionados 1 Exames"))
            .expect(ui::MsgKind::Information, QStringLiteral("Não foram adicionados Novos Exames"));
        EXPECT_EQ(d->BitBtn1Click(), 1);
        EXPECT_EQ(d->BitBtn1Click(), 0);
        msgs.verifyDone();
    }
    // EXAME1 keeps the sequence of the requested exam: 11 went into treatment 10 on 10 March. The
    // two extra queries are printed only if the comparison fails.
    EXPECT_EQ(s(valor("SELECT LIST(EXAME1 || ':' || TRATAMENTO || ':' || A_DATA, ',') FROM INTER3 WHERE CODIGOINT = 1").toString()),
              "11:10:2026-03-10")
        << s(valor("SELECT LIST(COALESCE(CODIGOINT, -1) || ':' || COALESCE(TRATAMENTO, -1) || ':' || COALESCE(EXAME1, -1), ',') FROM INTER3").toString())
        << s(valor("SELECT LIST(SEQUENCIA || ':' || COALESCE(CPSIMPOR, -1), ',') FROM EXAMES2").toString());
    // The link also goes the other way: CPSIMPOR of the exam points to the new INTER3 line. Exam
    // 12, of the 11th, stays unmarked.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EXAMES2 E JOIN INTER3 I ON (I.INTER3NO = E.CPSIMPOR) WHERE E.SEQUENCIA = 11"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM EXAMES2 WHERE SEQUENCIA = 12 AND CPSIMPOR IS NULL"), 1);
    // A double click on the drained exam adds nothing.
    d->DBGrid3DblClick(1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1"), 1);
}

TEST_F(DrenaExames, ReportSearchIsAValueAndTheViewerGetsAWebAddress)
{
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, A_MEDICOS, QUANTIDADE, VALOR, DATA) VALUES "
            "(90, 1, '40301010', 7002, 1, 1, 5, '2026-03-10')");
    TDrenarExames* d = abreDreno();
    QList<QUrl> abertos;
    // Collects the addresses instead of opening a browser.
    d->abreEndereco = [&](const QUrl& u) { abertos << u; };
    d->PageControl1->setCurrentIndex(TDrenarExames::Laudos);
    EXPECT_EQ(d->DBGrid4->rowCount(), 1);
    // Setting the text is enough to filter the grid again. The whole text is one search value,
    // quotes and percent sign included, so it matches no exam name.
    d->wPesqExame->setText(QStringLiteral("%' OR 1=1 --"));
    EXPECT_EQ(d->DBGrid4->rowCount(), 0);
    // Matches inside the name: GRAMA finds HEMOGRAMA.
    d->wPesqExame->setText(QStringLiteral("GRAMA"));
    ASSERT_EQ(d->DBGrid4->rowCount(), 1);
    d->DBGrid4->setCurrentCell(0, 0);
    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        // Without the parameter there is only a warning. The later check for exactly one collected
        // address also proves that this first click opened nothing.
        d->SpeedButton1Click();
        msgs.verifyDone();
    }
    parametro(QStringLiteral("enderecoweblaudos"), QStringLiteral("https://laudos.exemplo"));
    d->SpeedButton1Click();
    ASSERT_EQ(abertos.size(), 1);
    // The address joins the configured base with a fixed path. Its indice is 1, not the line's own
    // INDICE of 90, and the date is that of the line.
    EXPECT_EQ(s(abertos[0].toString()), "https://laudos.exemplo/laudos/laudo.asp?indice=1&TIPO=E&LOG=N&DATA=2026-03-10");
}

// ---------------------------------------------------------------- codes of another table edition

TEST(ConverteTabelaPadrao, FirstCharacterNamesTheStandard)
{
    // Only the first character counts, so "2X" gives the same as "2". Characters outside the table
    // and empty text must give an empty string, not null, because EXPECT_STREQ treats the two as
    // different.
    const struct {
        const char* texto;
        const char* nome;
    } casos[] = {{"1", "AMB90"}, {"2X", "AMB92"}, {"5", "CBHPM03"}, {"6", "CBHPM04"}, {"7", "SUS"}, {"0", ""}, {"8", ""}, {"", ""}};
    for (const auto& c : casos) EXPECT_STREQ(convertetabela::padrao(QLatin1String(c.texto)), c.nome) << c.texto;
}

TEST_F(LinhasFerramentas, CodesMissingFromTheInsurersTablesTakeTheirEquivalent)
{
    // Table 4 is an AMB 92 edition; the insurer's fee table 1 is AMB 90.
    executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (4, 'AMB92', '2')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, CH, ATIVO, A_NOME) VALUES (7010, '30000001', 4, 'H', 10, 'S', 'ANTIGO')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, CH, ATIVO, A_NOME) VALUES (7011, '30000002', 4, 'H', 10, 'S', 'SEM PAR')");
    executa("INSERT INTO TABHONREL (CODIGO, AMB92, AMB90) VALUES (1, '30000001', '31000010')");
    executa("INSERT INTO TABHONREL (CODIGO, AMB92, AMB90) VALUES (2, '31000010', '40301010')");
    // All lines start with a value of 0, so a value above 0 afterwards shows that the converted
    // line was priced again.
    for (const char* l : {"1, '30000001', 7010", "2, '31000010', 7001", "3, '30000002', 7011"})
        executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOAMB, CODIGOSERV, CODIGOCPS2, QUANTIDADE, VALOR, COBRAR, DATA, HORA, A_MEDICOS) VALUES "
                               "(%1, 1, 1, 0, 'S', '2026-03-10', '2026-03-10 10:00', 1)")
                    .arg(QLatin1String(l)));
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    DadosConta()->CPS2->last();
    auto* botao = janela->findChild<QPushButton*>(QStringLiteral("SpeedButton58"));
    ASSERT_NE(botao, nullptr);
    // geral is still in place here, so whatever the conversion asks is answered with Yes.
    botao->click();
    // Line 2's code is in the insurer's table already; line 3 has no equivalent.
    EXPECT_EQ(s(valor("SELECT LIST(INDICE || ':' || CODIGOAMB, ',') FROM (SELECT INDICE, CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = 1 "
                      "ORDER BY INDICE)")
                    .toString()),
              "1:31000010,2:31000010,3:30000002");
    EXPECT_GT(soma("SELECT VALOR FROM CPS2 WHERE INDICE = 1"), 0.0) << s(geral->transcript());
}
