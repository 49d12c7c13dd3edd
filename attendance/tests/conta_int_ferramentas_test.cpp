// Tools over the treatments of the inpatient account: the type of bill.
#include <gtest/gtest.h>

#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QGroupBox>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/ContaInternacao.h"
#include "attendance/MudaTipodeConta.h"
#include "attendance/TransfTratProc.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 as an admission with a clinical (bill 1) and a surgical
// (bill 5) treatment.
class ContaIntFerramentas : public CadCpsJanelaFixture {
protected:
    // Order matters here. The rows go in by SQL before the session and the window exist, and the
    // message script is in place before the window opens, so that a message raised on the way
    // finds an answer. The treatments are read again last.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("conta_int_ferramentas"), [this] {
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, ATIVO) VALUES (10, 'CLINICO', 'S') MATCHING (TRATAMENTO)");
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, ATIVO) VALUES (20, 'CIRURGICO', 'S') MATCHING (TRATAMENTO)");
            executa("UPDATE CPS1 SET TIPOATEND1 = '1' WHERE CODIGOCPS = 1");
            // Fixed keys 501 and 502 let the cases locate a treatment and read its bill type back
            // by key.
            executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, FATURA, A_DATA) VALUES (501, 1, 10, 10, '1', '2026-03-10')");
            executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, FATURA, A_DATA) VALUES (502, 1, 20, 10, '5', '2026-03-11')");
            // Clinical lines on the 10th and 11th (one at 23:30), one surgical line.
            executa("INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, A_DATA, A_HORA, CODIGOAMB, QUANTIDADE, VALOR) VALUES (1, 10, '2026-03-10', '09:00', '31000010', 1, 10.00)");
            executa("INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, A_DATA, A_HORA, CODIGOAMB, QUANTIDADE, VALOR) VALUES (1, 10, '2026-03-11', '08:00', '31000010', 1, 20.50)");
            // With this row and the next the four lines add up to 10.00 + 20.50 + 7.25 + 100.00 =
            // 137.75. Its hour of 23:30 is what an end limit of 23:00 must leave out.
            executa("INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, A_DATA, A_HORA, CODIGOAMB, QUANTIDADE, VALOR) VALUES (1, 10, '2026-03-11', '23:30', '31000010', 2, 7.25)");
            executa("INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, A_DATA, A_HORA, CODIGOAMB, QUANTIDADE, VALOR) VALUES (1, 20, '2026-03-11', '10:00', '31000010', 1, 100.00)");
        });
        sessao(1);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
        abre();
        conta = janela->findChild<TContaInternacao*>(QStringLiteral("ContaInternacao"));
        vaiPara(1);
        // Closing before opening forces a new read, so the treatments inserted by SQL show even if
        // the data set was open already.
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
    }
    // Reads the stored row, not the data set, so a change held only in memory would not pass.
    // Trimming drops the blanks that a fixed-width column would add.
    QString fatura(int chave) { return valor("SELECT FATURA FROM INTER2 WHERE INTER2NO = :P0", {chave}).toString().trimmed(); }

    // Found by name among the window's children, so the window owns it and it must not be deleted
    // here.
    TContaInternacao* conta = nullptr;
};

}  // namespace

TEST_F(ContaIntFerramentas, TypeOfBillChangesOnlyTheChosenTreatmentAndKeepsThePosition)
{
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {502}));
    QAction* item = conta->Menu4->findChild<QAction*>(QStringLiteral("AlteraoTipodeFatura1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(s(item->text()), "Altera o Tipo de Fatura");

    bool visto = false;
    QString marcado;
    // The handler is set before the trigger because a modal dialog keeps the trigger from
    // returning until it closes. An ASSERT inside the lambda leaves just the lambda, which is why
    // the flag is checked again outside.
    tav::test::quandoModal<QDialog>(visto, [&marcado](QDialog* janelaModal) {
        auto* d = dynamic_cast<TMudaTipodeConta*>(janelaModal);
        ASSERT_NE(d, nullptr);
        // The dialog shows the treatment's present type.
        marcado = d->escolhido();
        // The button is picked by its caption, and the case later expects type 4 in the table, so
        // caption and stored value are pinned together.
        for (QRadioButton* r : d->findChildren<QRadioButton*>())
            if (r->text() == QStringLiteral("UTI-Neuro")) r->click();
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    item->trigger();
    ASSERT_TRUE(visto);
    EXPECT_EQ(s(marcado), "5");
    EXPECT_EQ(s(fatura(502)), "4") << s(geral->transcript());
    EXPECT_EQ(s(fatura(501)), "1");
    // The treatments grid stays on the same treatment, now showing the new type.
    EXPECT_EQ(DadosInternacao()->Inter2->fieldByName(QStringLiteral("INTER2NO"))->asInteger(), 502);
    // Read from the data set without reopening it here: the command itself has to bring the new
    // type into the current row.
    EXPECT_EQ(s(DadosInternacao()->Inter2->fieldByName(QStringLiteral("FATURA"))->asString().trimmed()), "4");

    // Opened again on the other treatment, it reads that one's type.
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {501}));
    // Reset, or the check after the second trigger would pass on the first dialog's result.
    visto = false;
    tav::test::quandoModal<QDialog>(visto, [&marcado](QDialog* janelaModal) {
        auto* d = dynamic_cast<TMudaTipodeConta*>(janelaModal);
        ASSERT_NE(d, nullptr);
        marcado = d->escolhido();
        d->reject();
    });
    item->trigger();
    ASSERT_TRUE(visto);
    EXPECT_EQ(s(marcado), "1");
    EXPECT_EQ(s(fatura(501)), "1");
}

TEST_F(ContaIntFerramentas, ProcedureLinesOfAPeriodMoveWithTheirPrices)
{
    // Taken before the move as the yardstick: moving lines between treatments must leave the
    // admission's sum unchanged.
    const double total = valor("SELECT SUM(VALOR) FROM INTER3 WHERE CODIGOINT = 1").toDouble();
    auto* botao = janela->findChild<QPushButton*>(QStringLiteral("SpeedButton45"));
    ASSERT_NE(botao, nullptr);
    bool visto = false;
    // Starts at -1 so that a handler that stops early cannot be taken for an empty list.
    int listadas = -1;
    bool ficouAberto = false;
    tav::test::quandoModal<QDialog>(visto, [&](QDialog* janelaModal) {
        auto* d = dynamic_cast<TTransfTratProc*>(janelaModal);
        ASSERT_NE(d, nullptr);
        // The entry is found by the treatment code stored with it, not by its place in the list.
        // An unknown code gives -1, which leaves the box without a choice.
        d->w_Tratamento1->setCurrentIndex(d->w_Tratamento1->findData(10));
        d->w_Tratamento2->setCurrentIndex(d->w_Tratamento2->findData(20));
        // A period without lines lists nothing and "Transferir" does nothing.
        d->w_dataInicio->setDate(QDate(2026, 3, 1));
        d->w_dataFim->setDate(QDate(2026, 3, 2));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        EXPECT_EQ(d->DBGrid1->rowCount(), 0);
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        ficouAberto = d->isVisible();
        // The 11th up to 23:00: one line, not the one at 23:30.
        d->w_dataInicio->setDate(QDate(2026, 3, 11));
        d->w_dataFim->setDate(QDate(2026, 3, 11));
        d->w_Hora2->setText(QStringLiteral("23:00"));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        listadas = d->DBGrid1->rowCount();
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    botao->click();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(ficouAberto);
    EXPECT_EQ(listadas, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE TRATAMENTO = 20").toInt(), 2) << s(geral->transcript());
    EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM INTER3 WHERE TRATAMENTO = 20 AND A_HORA = '08:00'").toDouble(), 20.50);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE TRATAMENTO = 10").toInt(), 2);
    EXPECT_DOUBLE_EQ(valor("SELECT SUM(VALOR) FROM INTER3 WHERE CODIGOINT = 1").toDouble(), total);
}

TEST_F(ContaIntFerramentas, ProcedureDialogSetsTheDateOrHourOfTheListedLinesOnlyWhereAllowed)
{
    auto* botao = janela->findChild<QPushButton*>(QStringLiteral("SpeedButton45"));
    ASSERT_NE(botao, nullptr);
    // Turns the lines into one string in key order, such as 10:2026-03-10 09:00 for a clinical
    // line, so a single comparison covers treatment, date and hour of the whole account. Taking
    // the first five characters of the time drops its seconds.
    const auto linhas = [this] {
        return valor("SELECT LIST(T, ',') FROM (SELECT TRATAMENTO || ':' || A_DATA || ' ' || SUBSTRING(CAST(A_HORA AS VARCHAR(13)) FROM 1 FOR 5) AS T "
                     "FROM INTER3 WHERE CODIGOINT = 1 ORDER BY INTER3NO)")
            .toString();
    };
    const QString antes = linhas();

    // Without the parameter the groups stay hidden.
    bool visto = false;
    tav::test::quandoModal<QDialog>(visto, [](QDialog* janelaModal) {
        auto* d = dynamic_cast<TTransfTratProc*>(janelaModal);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->GrupoData->isVisibleTo(d));
        EXPECT_FALSE(d->GrupoHora->isVisibleTo(d));
        d->reject();
    });
    botao->click();
    ASSERT_TRUE(visto);

    // A dialog made where the parameter is "S" shows them; each acts on the listed lines only.
    delete janela->findChild<TTransfTratProc*>(QStringLiteral("TransfTratProc"));
    parametro(QStringLiteral("MudarDataProc"), QStringLiteral("S"));
    // Lists one day of treatment 10. The hours are left as the dialog sets them, and the count of
    // two expected for the 11th means that they include 23:30.
    const auto lista = [](TTransfTratProc* d, const QDate& dia) {
        d->w_Tratamento1->setCurrentIndex(d->w_Tratamento1->findData(10));
        d->w_dataInicio->setDate(dia);
        d->w_dataFim->setDate(dia);
        d->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
    };
    visto = false;
    tav::test::quandoModal<QDialog>(visto, [&](QDialog* janelaModal) {
        auto* d = dynamic_cast<TTransfTratProc*>(janelaModal);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->GrupoData->isVisibleTo(d));
        EXPECT_TRUE(d->GrupoHora->isVisibleTo(d));
        lista(d, QDate(2026, 3, 11));   // the clinical lines of the 11th: two
        EXPECT_EQ(d->DBGrid1->rowCount(), 2);
        d->DataNova->setDate(QDate(2026, 3, 12));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        EXPECT_FALSE(d->isVisible());
    });
    botao->click();
    ASSERT_TRUE(visto);
    // The surgical line of the 11th keeps its date although the day matches, because it was not in
    // the list.
    EXPECT_EQ(s(linhas()), "10:2026-03-10 09:00,10:2026-03-12 08:00,10:2026-03-12 23:30,20:2026-03-11 10:00") << s(antes);

    visto = false;
    tav::test::quandoModal<QDialog>(visto, [&](QDialog* janelaModal) {
        auto* d = dynamic_cast<TTransfTratProc*>(janelaModal);
        ASSERT_NE(d, nullptr);
        lista(d, QDate(2026, 3, 12));
        // Text that is no hour is refused and changes nothing.
        {
            // A script of its own for this block: the warning is named here, while the catch-all
            // answer of the outer script would let its absence pass unnoticed.
            ScriptedMessages msgs;
            msgs.expect(ui::MsgKind::Warning, QStringLiteral("Informe uma hora válida."));
            d->HoraNova->setText(QStringLiteral("99:99"));
            d->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();
            msgs.verifyDone();
        }
        // The refusal left the dialog open with its list, so a valid hour can follow at once. It
        // reaches both listed lines: 08:00 and 23:30 become 07:15.
        d->HoraNova->setText(QStringLiteral("07:15"));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();
    });
    botao->click();
    ASSERT_TRUE(visto);
    EXPECT_EQ(s(linhas()), "10:2026-03-10 09:00,10:2026-03-12 07:15,10:2026-03-12 07:15,20:2026-03-11 10:00");
}
