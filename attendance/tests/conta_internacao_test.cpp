// The inpatient account page of the attendance window: treatments made in
// the treatment window, daily rates posted from their codes, lines typed in
// the grids and priced, the recalculation, the totals, the automatic
// closing of treatments and the emergency fee.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtGui/QFocusEvent>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/ContaInternacao.h"
#include "attendance/ContaInternacaoRotinas.h"
#include "attendance/DescontoTratamento.h"
#include "attendance/InsInter2.h"
#include "attendance/LancamentoHorario.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaFor.h"
#include "data/Arquivos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 turned into an admission of insurer 10 (fees at 0.50 a unit,
// rates at 1.00) with a clinical and a surgical treatment kind, daily rate
// and assistance codes for an apartment, fee lines of a surgery and two
// priced products.
class ContaInternacaoJanela : public CadCpsJanelaFixture {
protected:
    // Writes the rows, then drops what the data sets may have read before, installs the message
    // script, opens the window and swaps the page's clock. The clock is set before the move to
    // attendance 1 because a change of attendance can close treatments by date, which would
    // otherwise go by the real day.
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("conta_internacao_janela"), [this] {
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
            // One string fills the first eight columns of the INSERT below, in the order of the
            // heading inside the list; the remaining columns are the same for all rows. CH is the
            // number of units: at 0.50 a unit, the 100 of 40301010 give 50.00.
            const char* servicos[] = {
                // code, table, type, CH, aux, porte, anaesthetist, name
                "'31000010', 1, 'H', 10, 0, 0, NULL, 'EXAME'",
                "'40301010', 1, 'H', 100, 2, 4, '3', 'CIRURGIA'",
                "'17120012', 1, 'H', 0, 0, 0, NULL, 'PRIMEIRO AUXILIAR'",
                "'17120020', 1, 'H', 0, 0, 0, NULL, 'SEGUNDO AUXILIAR'",
                "'17120039', 1, 'H', 0, 0, 0, NULL, 'INSTRUMENTADOR'",
                "'17120043', 1, 'H', 60, 0, 0, NULL, 'ANESTESISTA PORTE 3'",
                "'80000010', 2, 'D', 100, 0, 0, NULL, 'DIARIA APARTAMENTO'",
                "'80000020', 2, 'T', 30, 0, 0, NULL, 'TAXA ASSISTENCIA'",
                "'80000030', 2, 'D', 0, 0, 0, NULL, 'DIARIA SEM VALOR'",
            };
            for (const char* v : servicos)
                executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, A_AUXILIO, A_PORTE, ANEST, A_NOME, CO, A_FILME, "
                                       "INCIDENCIA, ATIVO) VALUES (%1, 0, 0, 0, 'S')")
                            .arg(QLatin1String(v)));
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, A_CODAMB, GERARDIARIA, ATIVO) VALUES (10, 'CLINICO', '80000010', 'S', 'S') MATCHING (TRATAMENTO)");
            executa("UPDATE OR INSERT INTO TRATAMENTO (TRATAMENTO, NOME, A_CODAMB, GERARDIARIA, ATIVO) VALUES (20, 'CIRURGICO', '40301010', 'N', 'S') MATCHING (TRATAMENTO)");
            // HORAAUTO holds a time on 30 December 1899, the zero day of Delphi dates, so just the
            // 07:00 matters. With the fixture's clock at 12:00 that hour has passed, and today's
            // daily rate is due as well.
            executa("UPDATE CONVENIO SET HORAAUTO = :P0, DIARIAAPT = '80000010', DIARIAENF2 = '80000010', ASSISTAPT = '80000020', "
                    "ASSISTENF2 = '80000020' WHERE CONVENIO = 10",
                    {QDateTime(QDate(1899, 12, 30), QTime(7, 0))});
            executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_ATIVO) VALUES (901, 'DIPIRONA', '72140011', 'S')");
            // The price is valid from 1 January, before the admission; a later case adds a newer
            // one to see it win.
            executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (901, '2026-01-01', 10.00)");
            executa("UPDATE CPS1 SET CODIGOPLA = 3, TIPOATEND1 = '1' WHERE CODIGOCPS = 1");
        });
        // An ASSERT that fails inside the called set-up returns from that function alone, so its
        // failure is checked here before anything relies on the database.
        if (HasFatalFailure()) return;
        DadosConvenios()->Convenio->close();
        sessao(1);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
        abre();
        conta = janela->findChild<TContaInternacao*>(QStringLiteral("ContaInternacao"));
        // The lambda reads the member at the time of the call, so a case moves the clock by
        // assigning to agora, without setting the function again.
        conta->agora = [this] { return agora; };
        vaiPara(1);
        pagina(true);
    }
    // The inpatient account page in front, its procedure or mat/med tab.
    void pagina(bool honorarios)
    {
        janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentWidget(c<QWidget>("Tela3"));
        // Index 0 is the procedure tab, whose lines are in Inter3; index 1 is the mat/med tab,
        // with Inter32.
        c<QTabWidget>("PageControl4")->setCurrentIndex(honorarios ? 0 : 1);
        QApplication::processEvents();
        // The treatments as stored now.
        DadosInternacao()->Inter2->close();
        // Reopening gives up the position in the treatments. A case that needs a certain treatment
        // must locate it again after calling this.
        DadosInternacao()->Inter2->open();
        db::DataSet* linhas = honorarios ? DadosInternacao()->Inter3 : DadosInternacao()->Inter32;
        if (!linhas->active()) linhas->open();
    }
    // A treatment made in the treatment window: kind, guide type, bill type, start.
    void novoTratamento(int tipo, const char* guia, const char* fatura, const QDateTime& inicio = {})
    {
        janela->IncluiTratamento();
        QApplication::processEvents();
        janela_ = janela->findChild<TInsInter2*>(QStringLiteral("InsInter2"));
        ASSERT_NE(janela_, nullptr);
        janela_->w_Tratamento->setFocus();
        QTest::keyClicks(janela_->w_Tratamento, QString::number(tipo));
        ASSERT_TRUE(janela_->w_Tratamento->commit());
        escolhe("w_TipodeGuia", guia);
        escolhe("w_Grupo4", fatura);
        // Without a start the window keeps the one it proposes. With one, the day goes to A_DATA
        // at midnight and the hour to A_HORA, since the treatment keeps them in two fields.
        if (inicio.isValid()) {
            DadosInternacao()->Inter2->fieldByName("A_DATA")->setValue(QDateTime(inicio.date(), QTime()));
            DadosInternacao()->Inter2->fieldByName("A_HORA")->setValue(inicio);
        }
        // Saving runs under the guard so that a refusal raised as an exception ends up as a
        // message in the script instead of breaking off the case.
        ui::runGuarded([this] { janela_->ActGravarExecute(); });
        QApplication::processEvents();
    }
    // The buttons of a group share the start of their object name and carry the stored code in the
    // property valor. Clicking goes by that code, not by the caption; if nothing matches, no
    // button is clicked and no failure is raised.
    void escolhe(const char* grupo, const char* valor)
    {
        for (QRadioButton* r : janela_->findChildren<QRadioButton*>())
            if (r->objectName().startsWith(QLatin1String(grupo)) && r->property("valor").toString() == QLatin1String(valor)) r->click();
    }
    // A code typed into the line grid: Ins, the code, Enter to the end of the line.
    void digitaLinha(const char* gradeNome, const char* coluna, const QString& codigo)
    {
        auto* grade = c<ui::DBGrid>(gradeNome);
        db::DataSet* ds = qobject_cast<db::DataSet*>(grade->dataSource()->dataSet());
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Insert);
        grade->setCurrentIndex(grade->dataModel()->index(ds->recNo(), grade->dataModel()->columnOfField(QLatin1String(coluna))));
        // The first character goes to the grid, which opens its cell editor with it; the rest must
        // go to that editor. For 901 the grid gets 9 and the editor 01.
        QTest::keyClicks(grade, codigo.left(1));
        QApplication::processEvents();
        if (QWidget* e = grade->findChild<QWidget*>(QStringLiteral("EditorGrade"))) QTest::keyClicks(e, codigo.mid(1));
        if (QWidget* e = grade->findChild<QWidget*>(QStringLiteral("EditorGrade"))) QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
        // The professional of a procedure line.
        if (ds == DadosInternacao()->Inter3 && ds->state() != db::State::Browse) ds->fieldByName("A_MEDICOS")->setValue(1);
        // Enter walks through the remaining cells until the line is posted and the data set is
        // back in Browse. The limit of 25 keeps a line that is refused over and over from hanging
        // the program; the caller then finds a state other than Browse or a missing row.
        for (int i = 0; i < 25 && ds->state() != db::State::Browse; ++i) {
            QWidget* e = grade->findChild<QWidget*>(QStringLiteral("EditorGrade"));
            QTest::keyClick(e ? e : static_cast<QWidget*>(grade), Qt::Key_Return);
            QApplication::processEvents();
        }
    }
    double num(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toDouble(); }
    int linhas(const char* codigo)
    {
        return valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1 AND CODIGOAMB = :P0", {QString::fromLatin1(codigo)}).toInt();
    }

    TContaInternacao* conta = nullptr;
    // Null until a treatment window has been looked up. The main window is its ancestor, so it is
    // not deleted here.
    TInsInter2* janela_ = nullptr;
    // The cases' present moment. The three days after the admission end on this one, which is
    // where the expected three daily rates come from.
    QDateTime agora = QDateTime(QDate(2026, 3, 13), QTime(12, 0));
};

}  // namespace

TEST_F(ContaInternacaoJanela, TwoTreatmentsPricedThroughTheWindow)
{
    // The clinical treatment in a two-bed ward gets the insurer's automatic codes.
    novoTratamento(10, "1", "1");
    ASSERT_EQ(valor("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = 1").toInt(), 1) << s(geral->transcript());
    EXPECT_EQ(s(valor("SELECT DIARIAAUTO FROM INTER2 WHERE TRATAMENTO = 10").toString()), "80000010");
    EXPECT_EQ(s(valor("SELECT ASSISTAUTO FROM INTER2 WHERE TRATAMENTO = 10").toString()), "80000020");
    // The first treatment starts with the admission, whatever was typed.
    EXPECT_EQ(valor("SELECT A_DATA FROM INTER2 WHERE TRATAMENTO = 10").toDate(), dia);
    EXPECT_EQ(valor("SELECT A_HORA FROM INTER2 WHERE TRATAMENTO = 10").toTime(), QTime(8, 0));

    // A click on the treatment posts the days after the start up to today
    // (its hour has come): three daily rates and three assistance charges.
    DadosInternacao()->Inter2->first();
    // Calls the click handler itself. It posts for the current treatment, hence the first() before
    // it.
    conta->DBGridInter2CellClick();
    EXPECT_EQ(linhas("80000010"), 3) << s(geral->transcript());
    EXPECT_EQ(linhas("80000020"), 3);
    // Three lines of 100 units at the rate of 1.00 make 300.00.
    EXPECT_DOUBLE_EQ(num("SELECT SUM(VALOR) FROM INTER3 WHERE CODIGOAMB = '80000010'"), 300.00);
    EXPECT_EQ(valor("SELECT MIN(A_DATA) FROM INTER3 WHERE CODIGOAMB = '80000010'").toDate(), dia.addDays(1));
    // A second click posts nothing again.
    conta->DBGridInter2CellClick();
    EXPECT_EQ(linhas("80000010"), 3);
    EXPECT_EQ(DadosInternacao()->Inter3->state(), db::State::Browse);

    // The surgery typed in the grid brings its assistant, instrumentalist and anaesthetist lines.
    digitaLinha("DBGridInter3", "CODIGOAMB", QStringLiteral("40301010"));
    // 100 units at 0.50 give 50.00 for the surgery. Beside it come 10.00 for the second assistant,
    // a fifth, and 5.00 for the instrumentalist, a tenth. The anaesthetist line is priced by its
    // own 60 units: 60 x 0.50 = 30.00.
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '40301010'"), 50.00) << s(geral->transcript());
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '17120020'"), 10.00);
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '17120039'"), 5.00);
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '17120043'"), 30.00);

    // The surgical treatment: no automatic codes, no daily lines.
    novoTratamento(20, "1", "5", QDateTime(dia.addDays(1), QTime(10, 0)));
    ASSERT_EQ(valor("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = 1").toInt(), 2) << s(geral->transcript());
    // Kind 20 has GERARDIARIA 'N', and its treatment is stored without a daily code, so the click
    // below finds nothing to post.
    EXPECT_TRUE(valor("SELECT DIARIAAUTO FROM INTER2 WHERE TRATAMENTO = 20").isNull());
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("TRATAMENTO"), {20}));
    conta->DBGridInter2CellClick();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE TRATAMENTO = 20").toInt(), 0);
    pagina(false);
    // Located once more, as changing the tab reopened the treatments; otherwise the product could
    // land in treatment 10.
    ASSERT_TRUE(DadosInternacao()->Inter2->locate(QStringLiteral("TRATAMENTO"), {20}));
    digitaLinha("DBGrid32", "CODIGOMM", QStringLiteral("901"));
    EXPECT_EQ(DadosInternacao()->Inter32->state(), db::State::Browse);
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER32 WHERE TRATAMENTO = 20 AND CODIGOMM = 901"), 10.00) << s(geral->transcript());

    // The admission's totals are the bare sums of its charged lines.
    conta->RecalcularInternamento1Click();
    // A line with no COBRAR counts as charged, hence the COALESCE. The procedure total adds VALOR
    // as it is, because that already covers the line's quantity, while the VALOR of a mat/med line
    // is a unit price and has to be multiplied.
    EXPECT_DOUBLE_EQ(num("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1"),
                     num("SELECT SUM(VALOR) FROM INTER3 WHERE CODIGOINT = 1 AND COALESCE(COBRAR, 'S') = 'S'"));
    EXPECT_DOUBLE_EQ(num("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1"),
                     num("SELECT SUM(QUANTIDADE * VALOR) FROM INTER32 WHERE CODIGOINT = 1"));
}

TEST_F(ContaInternacaoJanela, DailyPostingEdges)
{
    // The treatment has its own hour, 14:00. At the fixture's 12:00 today is not yet due, although
    // the insurer's 07:00 has passed, so the treatment's hour is the one that decides.
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, DIARIAAUTO, DIARIAHORA, A_VALOR, A_VALOR1) "
            "VALUES (900, 1, 10, 10, :P0, '08:00', 1, '80000010', :P1, 0, 0)",
            {dia, QDateTime(QDate(1899, 12, 30), QTime(14, 0))});
    pagina(true);
    // Before the hour of the day, today waits: two past days.
    conta->DBGridInter2CellClick();
    EXPECT_EQ(linhas("80000010"), 2);
    // At 15:00 the hour has come, and the next click adds today's line to the two already there
    // instead of posting them again.
    agora = QDateTime(agora.date(), QTime(15, 0));
    conta->DBGridInter2CellClick();
    EXPECT_EQ(linhas("80000010"), 3);

    // A daily rate already posted in another treatment of the admission keeps that day.
    executa("DELETE FROM INTER3");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (901, 1, 20, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    // The other treatment holds the second day after the start. Of the three days due, treatment
    // 10 therefore gets the first and the third, two lines.
    executa("INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, A_DATA, CODIGOAMB, VALOR, QUANTIDADE, COBRAR) "
            "VALUES (1, 20, :P0, '80000010', 100, 1, 'S')",
            {dia.addDays(2)});
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    conta->DBGridInter2CellClick();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE TRATAMENTO = 10").toInt(), 2);

    // A closed treatment, or a sent one, gets nothing.
    executa("DELETE FROM INTER3 WHERE TRATAMENTO = 10");
    // Both marks are cleared before one is set, so each of them is shown to block the posting on
    // its own. The date lies after the fixture's 13 March: the mark counts by being there, not by
    // having been reached.
    for (const char* marca : {"A_DATAFIM", "A_ENVIO"}) {
        executa("UPDATE INTER2 SET A_DATAFIM = NULL, A_ENVIO = NULL WHERE INTER2NO = 900");
        executa(QStringLiteral("UPDATE INTER2 SET %1 = '2026-03-20' WHERE INTER2NO = 900").arg(QLatin1String(marca)));
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        conta->DBGridInter2CellClick();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE TRATAMENTO = 10").toInt(), 0) << marca;
    }

    // A daily code the tables price at nothing is dropped, not left half-typed.
    executa("UPDATE INTER2 SET A_DATAFIM = NULL, A_ENVIO = NULL, DIARIAAUTO = '80000030' WHERE INTER2NO = 900");
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    geral->clear();
    conta->DBGridInter2CellClick();
    // Back in Browse means that the line begun for the code was given up; a half-made one would
    // otherwise get in the way of the next step on the data set.
    EXPECT_EQ(DadosInternacao()->Inter3->state(), db::State::Browse);
    EXPECT_EQ(linhas("80000030"), 0);
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("80000030"))) << s(geral->transcript());
}

// Sets the start of a second treatment against that of treatment 900, which begins two days after
// the admission at 10:00, and then tries to leave the window where a treatment is compulsory.
TEST_F(ContaInternacaoJanela, TreatmentStartRules)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, :P1, 1, 0, 0)",
            {dia.addDays(2), QTime(10, 0)});
    parametro(QStringLiteral("BloqTratMesmaData"), QStringLiteral("S"));
    pagina(true);
    // Days counted from the admission, the start hour, and the text of the refusal; a null text
    // means that the start is accepted.
    const struct {
        int dias;
        QTime hora;
        const char* recusa;
    } casos[] = {
        {2, QTime(10, 0), "Data/Hora a Tratamento Anterior"},   // same date and hour
        {1, QTime(11, 0), "Data menor que tratamento Anterior"},  // earlier date, later hour
        {3, QTime(9, 0), nullptr},                                 // the date decides
        {2, QTime(11, 0), nullptr},                                // same date, later hour
    };
    for (const auto& c : casos) {
        geral->clear();
        novoTratamento(20, "1", "5", QDateTime(dia.addDays(c.dias), c.hora));
        if (c.recusa) {
            // A refusal keeps the new treatment in Insert so that the user can correct it. The
            // case has to cancel it before the next one starts.
            EXPECT_EQ(DadosInternacao()->Inter2->state(), db::State::Insert) << c.dias;
            EXPECT_TRUE(geral->transcript().contains(QString::fromUtf8(c.recusa))) << s(geral->transcript());
            janela_->NaoConfirmarClick();
        } else {
            EXPECT_EQ(DadosInternacao()->Inter2->state(), db::State::Browse) << c.dias << s(geral->transcript());
            // Treatment 900 must again be the sole earlier one. Left in place, the start accepted
            // on day 3 would make the next case, on day 2, an earlier date and have it refused.
            executa("DELETE FROM INTER2 WHERE INTER2NO <> 900");
            DadosInternacao()->Inter2->close();
            DadosInternacao()->Inter2->open();
        }
    }

    // An account that must have a treatment keeps the window open.
    executa("DELETE FROM INTER2");
    parametro(QStringLiteral("TratamentoObrigatorio"), QStringLiteral("S"));
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    janela->IncluiTratamento();
    QApplication::processEvents();
    janela_ = janela->findChild<TInsInter2*>(QStringLiteral("InsInter2"));
    geral->clear();
    janela_->NaoConfirmarClick();
    EXPECT_TRUE(janela_->isVisible());
    EXPECT_EQ(DadosInternacao()->Inter2->state(), db::State::Insert);
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("A conta precisa de um tratamento."))) << s(geral->transcript());
    // Switched back so that the window can be left; otherwise an unsaved treatment would remain
    // open at the end of the case.
    parametro(QStringLiteral("TratamentoObrigatorio"), QStringLiteral("N"));
    janela_->NaoConfirmarClick();
}

// The insurer picked with the treatment's lookup button is the one written.
TEST_F(ContaInternacaoJanela, TheInsurerPickedForATreatmentIsWritten)
{
    pagina(true);
    janela->IncluiTratamento();
    QApplication::processEvents();
    janela_ = janela->findChild<TInsInter2*>(QStringLiteral("InsInter2"));
    ASSERT_NE(janela_, nullptr);
    db::DataSet* inter2 = DadosInternacao()->Inter2;
    // Emptied first, so that the insurer found afterwards must have come from the lookup and not
    // from the window's default.
    inter2->fieldByName("CONVENIO")->clear();
    bool visto = false;
    int escolhido = 0;
    tav::test::quandoModal<TConsultaConvenio>(visto, [&escolhido](TConsultaConvenio* c) {
        escolhido = c->Query1->fieldByName(QStringLiteral("CONVENIO"))->asInteger();
        c->BitBtn1->click();
    });
    janela_->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->click();
    ASSERT_TRUE(visto);
    // An empty lookup would give 0, and a field still empty may read as 0 too. This keeps the
    // comparison below from passing on both.
    ASSERT_GT(escolhido, 0);
    EXPECT_EQ(inter2->fieldByName("CONVENIO")->asInteger(), escolhido);
    janela_->NaoConfirmarClick();
}

// The success is told only once the recalculation is stored: when its last
// write (the recalculation stamp) fails, the user sees the failure alone and
// the line keeps its stored price.
// The add-on percentages of an inpatient procedure line of 100.00 with film
// 20.00: 50 % over the procedure gives 20 + 80 x 0.5 = 60.00 and no film; a
// line without film is left alone; the 20 % Doppler takes code 33010242 and
// (100 - 20) x 0.2 = 16.00. The mat/med lines all become charged.
TEST_F(ContaInternacaoJanela, AddOnPercentagesAndChargeFlagsOfTheTreatment)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    pagina(true);
    digitaLinha("DBGridInter3", "CODIGOAMB", QStringLiteral("31000010"));
    // The same code twice, giving two lines that are told apart by their keys: one will have film,
    // the other none.
    digitaLinha("DBGridInter3", "CODIGOAMB", QStringLiteral("31000010"));
    pagina(false);
    digitaLinha("DBGrid32", "CODIGOMM", QStringLiteral("901"));
    executa("UPDATE INTER32 SET COBRAR = 'N'");
    const int l1 = valor("SELECT MIN(INTER3NO) FROM INTER3").toInt(), l2 = valor("SELECT MAX(INTER3NO) FROM INTER3").toInt();
    ASSERT_NE(l1, l2) << s(geral->transcript());
    // Round figures written past the pricing rules, so the results below can be followed by hand.
    executa("UPDATE INTER3 SET VALOR = 100, A_FILME = 20 WHERE INTER3NO = :P0", {l1});
    executa("UPDATE INTER3 SET VALOR = 100, A_FILME = 0 WHERE INTER3NO = :P0", {l2});
    pagina(true);
    db::DataSet* linhas = DadosInternacao()->Inter3;
    const auto linha = [&](int chave) {
        return valor(QStringLiteral("SELECT CODIGOAMB || '/' || VALOR || '/' || A_FILME FROM INTER3 WHERE INTER3NO = :P0"), {chave}).toString();
    };
    ASSERT_TRUE(linhas->locate(QStringLiteral("INTER3NO"), {l1}));
    // The argument is a fraction, 0.5 for 50 %, and the command works on the current line, hence
    // the locate before it.
    conta->PercentualSobreProcedimento(0.5);
    EXPECT_EQ(s(linha(l1)), "31000010/60.00/0.00");
    ASSERT_TRUE(linhas->locate(QStringLiteral("INTER3NO"), {l2}));
    // Without film the line stays at 100.00; a plain 0.7 would have made it 70.00.
    conta->PercentualSobreProcedimento(0.7);
    EXPECT_EQ(s(linha(l2)), "31000010/100.00/0.00");

    // The first add-on emptied the film, so the line gets its 100.00 and 20.00 back before the
    // next one.
    executa("UPDATE INTER3 SET VALOR = 100, A_FILME = 20 WHERE INTER3NO = :P0", {l1});
    pagina(true);
    ASSERT_TRUE(linhas->locate(QStringLiteral("INTER3NO"), {l1}));
    {
        ScriptedMessages msgs;
        // The warning does not stop the command: the line still takes the add-on's code and value.
        // verifyDone() makes sure that the warning did appear.
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Não foi encontrado código para Acrescimo de 20% na Tabela do convênio"));
        conta->Calcular20Doppler1Click();
        msgs.verifyDone();
    }
    EXPECT_EQ(s(linha(l1)), "33010242/16.00/0.00");
    EXPECT_TRUE(conta->Menu3->findChild<QAction*>(QStringLiteral("Calcular20Doppler1"))->isEnabled());

    pagina(false);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("colocar todos itens para cobrar = S?"), ui::Answer::Yes);
        msgs.allowAny(ui::Answer::Yes);
        conta->ColocaritensdematmedparacobrarS1Click();
    }
    EXPECT_EQ(valor("SELECT LIST(COBRAR) FROM INTER32 WHERE CODIGOINT = 1").toString(), QStringLiteral("S"));
}

// Makes the last write of a recalculation fail inside the database and then checks both sides: no
// word of success on the screen, and the price in the table as it was.
TEST_F(ContaInternacaoJanela, RecalculationToldOnlyAfterItIsStored)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    pagina(true);
    digitaLinha("DBGridInter3", "CODIGOAMB", QStringLiteral("31000010"));
    ASSERT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '31000010'"), 5.00) << s(geral->transcript());
    executa("UPDATE MOEDASTAB SET A_VALOR = 1 WHERE MOEDAS = 5");
    executa("CREATE EXCEPTION E_RECALCULO_TESTE 'carimbo recusado'");
    // The trigger refuses an update that changes the stamp and lets the others through, so the
    // recalculation gets as far as that write. IS DISTINCT FROM is needed because the first stamp
    // replaces a null, where <> would not come out true.
    executa("CREATE TRIGGER INTER2_RECALCULO_TESTE FOR INTER2 BEFORE UPDATE AS BEGIN "
            "IF (NEW.DATAULTIMORECALC IS DISTINCT FROM OLD.DATAULTIMORECALC) THEN EXCEPTION E_RECALCULO_TESTE; END");
    pagina(true);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja recalcular o CPS?"), ui::Answer::Yes);
    msgs.allowAny();
    // The database's exception has to become a message here; without the guard it would leave the
    // case.
    ui::runGuarded([this] { janela->SpeedButton30Click(); });
    const std::string visto = s(msgs.transcript());
    EXPECT_EQ(visto.find("Calculo Realizado com Exito"), std::string::npos) << visto;
    EXPECT_NE(visto.find("carimbo recusado"), std::string::npos) << visto;
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '31000010'"), 5.00);
}

// The stored totals of a saved admission follow each line typed into or
// deleted from its part's grids, with nothing else pressed, and
// "Recalcular" leaves the same. Worked by hand on insurer 10: 31000010 is
// 10 x 0,50 = 5,00 a line, the dipyrone 10,00 a unit; totals left stale at
// 100,00 by another program before the lines.
TEST_F(ContaInternacaoJanela, TheStoredTotalsFollowEveryLineOfTheParts)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    executa("UPDATE CPS1 SET VALORTOTAL = 100, TOTALMATMED = 0 WHERE CODIGOCPS = 1");
    // Reads a header column from the table, so a total shown in the window but not stored would be
    // found out. The name goes in through arg() because a column cannot be a statement parameter.
    const auto gravado = [this](const char* coluna) {
        return num(QStringLiteral("SELECT %1 FROM CPS1 WHERE CODIGOCPS = 1").arg(QLatin1String(coluna)));
    };
    pagina(true);
    digitaLinha("DBGridInter3", "CODIGOAMB", QStringLiteral("31000010"));
    ASSERT_EQ(DadosInternacao()->Inter3->state(), db::State::Browse) << s(geral->transcript());
    // 5.00 and not 105.00: the total is summed anew from the lines, not added to the stale 100.00
    // in the header.
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 5.00);
    digitaLinha("DBGridInter3", "CODIGOAMB", QStringLiteral("31000010"));
    EXPECT_EQ(linhas("31000010"), 2);
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 10.00);
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 0.00);

    pagina(false);
    digitaLinha("DBGrid32", "CODIGOMM", QStringLiteral("901"));
    ASSERT_EQ(DadosInternacao()->Inter32->state(), db::State::Browse) << s(geral->transcript());
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 10.00);
    digitaLinha("DBGrid32", "CODIGOMM", QStringLiteral("901"));
    ASSERT_EQ(valor("SELECT COUNT(*) FROM INTER32 WHERE CODIGOINT = 1 AND CODIGOMM = 901").toInt(), 2) << s(geral->transcript());
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 20.00);
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 10.00);

    // One procedure line deleted by Ctrl+Del in its grid.
    pagina(true);
    {
        auto* grade = c<ui::DBGrid>("DBGridInter3");
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::processEvents();
    }
    ASSERT_EQ(linhas("31000010"), 1) << s(geral->transcript());
    // Two lines of 5.00 less one. Which of the two went does not matter, as they cost the same.
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 5.00);
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 20.00);

    // "Recalcular" prices the lines again at the same table: the same
    // totals, whatever another program left in the header meanwhile.
    executa("UPDATE CPS1 SET VALORTOTAL = 100, TOTALMATMED = 0 WHERE CODIGOCPS = 1");
    {
        ScriptedMessages msgs;
        // The mat/med question is answered No, so the products are not priced again. Their total
        // must be put right all the same: it returns to 20.00 from the 0 left in the header.
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja recalcular o CPS?"), ui::Answer::Yes)
            .expect(ui::MsgKind::Warning, QStringLiteral("Gostaria de recalcular os Mat/Med"), ui::Answer::No)
            .expect(ui::MsgKind::Information, QStringLiteral("Calculo Realizado com Exito"));
        ui::runGuarded([this] { janela->SpeedButton30Click(); });
        msgs.verifyDone();
    }
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 5.00);
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 20.00);
    // The admission's own totals item: the same sums.
    executa("UPDATE CPS1 SET VALORTOTAL = 100, TOTALMATMED = 0 WHERE CODIGOCPS = 1");
    conta->RecalcularInternamento1Click();
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 5.00);
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 20.00);
}

TEST_F(ContaInternacaoJanela, RecalculationTakesTheNewFeeTable)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    pagina(true);
    digitaLinha("DBGridInter3", "CODIGOAMB", QStringLiteral("31000010"));
    // The quantity is changed through the data set, so the line rules run on post: 10 units x 0.50
    // x 2 = 10.00. VALOR is thus the price of the whole line.
    DadosInternacao()->Inter3->edit();
    DadosInternacao()->Inter3->fieldByName("QUANTIDADE")->setValue(2);
    DadosInternacao()->Inter3->post();
    ASSERT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '31000010'"), 10.00) << s(geral->transcript());

    // The fee unit doubles: the recalculation prices the line anew for its quantity.
    executa("UPDATE MOEDASTAB SET A_VALOR = 1 WHERE MOEDAS = 5");
    pagina(true);
    // The button belongs to the attendance window, not to this page, so the case makes sure that
    // the inpatient page is in front before pressing it.
    ASSERT_EQ(c<QTabWidget>("PageControl1")->currentWidget(), c<QWidget>("Tela3"));
    {
        ScriptedMessages msgs;
        // No question about mat/med is expected: the treatment has no such lines.
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja recalcular o CPS?"), ui::Answer::Yes)
            .expect(ui::MsgKind::Information, QStringLiteral("Calculo Realizado com Exito"));
        janela->SpeedButton30Click();
        msgs.verifyDone();
    }
    // 10 units x 1.00 x quantity 2 = 20.00; the quantity itself is left at 2.
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '31000010'"), 20.00);
    EXPECT_EQ(valor("SELECT QUANTIDADE FROM INTER3 WHERE CODIGOAMB = '31000010'").toInt(), 2);
    EXPECT_FALSE(valor("SELECT DATAULTIMORECALC FROM INTER2 WHERE INTER2NO = 900").isNull());
    EXPECT_DOUBLE_EQ(DadosInternacao()->Inter2->fieldByName("A_VALOR")->asFloat(), 20.00);
    EXPECT_FALSE(dados->Recalculo);
    // The line rules came back: a line of the part still reads the part again.
    EXPECT_EQ(DadosInternacao()->Inter3->state(), db::State::Browse);

    conta->RecalcularInternamento1Click();
    EXPECT_DOUBLE_EQ(num("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1"), num("SELECT SUM(VALOR) FROM INTER3 WHERE CODIGOINT = 1"));

    // An invoiced treatment is not recalculated.
    executa("UPDATE INTER2 SET FATURANO = 7 WHERE INTER2NO = 900");
    DadosInternacao()->Inter2->refresh();
    executa("UPDATE MOEDASTAB SET A_VALOR = 2 WHERE MOEDAS = 5");
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Conta já Enviada Impossivel Recalculo"));
        ui::runGuarded([this] { janela->SpeedButton30Click(); });
        msgs.verifyDone();
    }
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER3 WHERE CODIGOAMB = '31000010'"), 20.00);
}

TEST_F(ContaInternacaoJanela, TreatmentsCloseAfterTheBillingPeriod)
{
    // The periods of ten days are counted from this date: 1 March + 10 = 11 March. The treatment's
    // own start on the 5th just tells which period it falls in.
    executa("UPDATE CPS1 SET A_DATAFAT = '2026-03-01' WHERE CODIGOCPS = 1");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) "
            "VALUES (900, 1, 10, 10, '2026-03-05', '08:00', 1, 0, 0)");
    vaiPara(1);
    pagina(true);
    // Ten days from the admission on the 1st: the period of the 5th ends on the 11th.
    containt::FechaTratamentos(10, QDate(2026, 3, 11));
    // On the 11th itself the period is not over yet, so the treatment stays open. It takes the
    // 12th to close it, with the 11th as its end.
    EXPECT_TRUE(valor("SELECT A_DATAFIM FROM INTER2 WHERE INTER2NO = 900").isNull());
    geral->clear();
    containt::FechaTratamentos(10, QDate(2026, 3, 12));
    EXPECT_EQ(valor("SELECT A_DATAFIM FROM INTER2 WHERE INTER2NO = 900").toDate(), QDate(2026, 3, 11));
    EXPECT_EQ(valor("SELECT A_HORAFIM FROM INTER2 WHERE INTER2NO = 900").toTime(), QTime(9, 59));
    // 16 is the type given when the period ends the treatment; after a discharge the type of the
    // attendance is taken instead, as the second half shows.
    EXPECT_EQ(s(valor("SELECT TIPOALTATISS FROM INTER2 WHERE INTER2NO = 900").toString()), "16");
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("O Tratamento CLINICO foi fechado automaticamente por está a mais de 10 dias em aberto.")))
        << s(geral->transcript());

    // Discharged inside the period: closed at the discharge, with its TISS type.
    executa("UPDATE INTER2 SET A_DATAFIM = NULL, A_HORAFIM = NULL, TIPOALTATISS = NULL");
    // The discharge on the 8th at 14:00 lies before the period's end on the 11th, so it supplies
    // day, hour and type of the closing.
    executa("UPDATE CPS1 SET DATASAIDA = '2026-03-08', HORASAIDA = '2026-03-08 14:00', TIPOALTATISS = '12' WHERE CODIGOCPS = 1");
    vaiPara(1);
    // Through the window: the change of attendance closes it.
    parametro(QStringLiteral("TravaTratDias"), QStringLiteral("10"));
    conta->agora = [] { return QDateTime(QDate(2026, 3, 12), QTime(8, 0)); };
    // Away and back: the closing runs on the change of attendance, not on a call made here.
    vaiPara(2);
    vaiPara(1);
    QApplication::processEvents();
    EXPECT_EQ(valor("SELECT A_DATAFIM FROM INTER2 WHERE INTER2NO = 900").toDate(), QDate(2026, 3, 8)) << s(geral->transcript());
    EXPECT_EQ(valor("SELECT A_HORAFIM FROM INTER2 WHERE INTER2NO = 900").toTime(), QTime(14, 0));
    EXPECT_EQ(s(valor("SELECT TIPOALTATISS FROM INTER2 WHERE INTER2NO = 900").toString()), "12");
}

TEST_F(ContaInternacaoJanela, EmergencyFeeIsPostedOnce)
{
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    // The fee is the code 31000010, due six hours after the start: 08:00 + 6 = 14:00.
    executa("UPDATE CONVENIO SET TAXAEMEG = '31000010', HORAAUTOEMEG = 6 WHERE CONVENIO = 10");
    // 13:00 is before the fee is due, so moving to the attendance cannot post it ahead of the
    // calls counted below.
    conta->agora = [this] { return QDateTime(dia, QTime(13, 0)); };
    DadosConvenios()->Convenio->close();
    vaiPara(1);
    QApplication::processEvents();
    if (!DadosConta()->CPS2->active()) DadosConta()->CPS2->open();
    // Counts in CPS2, where the emergency fee goes, not in the treatments' lines of INTER3.
    const auto taxas = [this] { return valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'").toInt(); };
    // Started at 08:00: not before 14:00.
    containt::TaxaEmergencia(QDateTime(dia, QTime(13, 59)));
    EXPECT_EQ(taxas(), 0);
    // One minute past the hour posts the fee; the call at 15:00 finds it there and adds none.
    containt::TaxaEmergencia(QDateTime(dia, QTime(14, 1)));
    EXPECT_EQ(taxas(), 1) << s(geral->transcript());
    containt::TaxaEmergencia(QDateTime(dia, QTime(15, 0)));
    EXPECT_EQ(taxas(), 1);
    // Nor does a recalculation post it again.
    janela->SpeedButton30Click();
    EXPECT_EQ(taxas(), 1);
}

// Ctrl+Ins in either line grid of a treatment opens the kits lookup; leaving
// it writes no line.
TEST_F(ContaInternacaoJanela, CtrlInsInTheLineGridsOpensTheKits)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) "
            "VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    TConsulta kits;
    // The window reaches the kits lookup through this pointer. It has to be withdrawn below before
    // the local object goes out of scope, or the program would keep a dangling pointer.
    setConsulta(&kits);
    for (const bool honorarios : {true, false}) {
        pagina(honorarios);
        auto* grade = janela->findChild<QWidget*>(QLatin1String(honorarios ? "DBGridInter3" : "DBGrid32"));
        ASSERT_NE(grade, nullptr);
        grade->setFocus();
        bool visto = false;
        tav::test::quandoModal<TConsulta>(visto, [](TConsulta* k) { k->reject(); });
        QTest::keyClick(grade, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_TRUE(visto) << honorarios;
    }
    setConsulta(nullptr);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt() +
                  valor("SELECT COUNT(*) FROM INTER32 WHERE CODIGOINT = 1").toInt(),
              0);
}

TEST_F(ContaInternacaoJanela, LaunchOverATimeRangeFromTheButtons)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) "
            "VALUES (900, 1, 20, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    pagina(true);
    // A range of 31 days is refused and the line stays for correction; one
    // over midnight and a month end posts a line for each of its three days.
    auto preenche = [](TInsInter3* w, const QDateTime& fim) {
        w->w_Procedimento->setText(QStringLiteral("80000010"));
        // setText() does not raise editingFinished, so the signal is sent by hand to let the
        // window take the code as if it had been typed.
        Q_EMIT w->w_Procedimento->editingFinished();
        w->w_DataInicio->setDateTime(QDateTime(QDate(2026, 3, 30), QTime(22, 0)));
        w->w_DataFim->setDateTime(fim);
        w->w_Profissional->setText(QStringLiteral("1"));
    };
    bool visto = false;
    tav::test::quandoModal<TInsInter3>(visto, [&](TInsInter3* w) {
        // From 30 March 22:00 to 30 April 22:00 is 31 days, one more than the limit.
        preenche(w, QDateTime(QDate(2026, 4, 30), QTime(22, 0)));
        w->findChild<QPushButton*>(QStringLiteral("HorarioOk"))->click();
        EXPECT_TRUE(w->isVisible());
        // The line is still being edited, so the second attempt corrects it instead of starting
        // another.
        EXPECT_NE(DadosInternacao()->Inter3->state(), db::State::Browse);
        // 30 March 22:00 to 1 April 23:00 touches three dates, though it lasts just two days and
        // one hour: the lines go by calendar day.
        preenche(w, QDateTime(QDate(2026, 4, 1), QTime(23, 0)));
        w->findChild<QPushButton*>(QStringLiteral("HorarioOk"))->click();
    });
    c<QPushButton>("InsereHorario")->click();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Intervalo Máximo é 30 dias"))) << s(geral->transcript());
    EXPECT_EQ(DadosInternacao()->Inter3->state(), db::State::Browse);
    EXPECT_EQ(linhas("80000010"), 3) << s(geral->transcript());
    for (const QDate& d : {QDate(2026, 3, 30), QDate(2026, 3, 31), QDate(2026, 4, 1)})
        EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOAMB = '80000010' AND A_DATA = :P0 AND QUANTIDADE = 1 "
                        "AND A_MEDICOS = 1 AND VALOR = 100",
                        {d}).toInt(),
                  1)
            << s(d.toString());

    // Changing the line by the hour, not per day: twelve-hour periods.
    visto = false;
    tav::test::quandoModal<TInsInter3>(visto, [](TInsInter3* w) {
        w->PorDia->setChecked(false);
        // The range set below lasts 49 hours, which holds four whole periods of twelve, hence the
        // quantity 4 expected afterwards.
        w->w_TipoCob->setCurrentIndex(w->w_TipoCob->findData(3));
        w->w_DataInicio->setDateTime(QDateTime(QDate(2026, 3, 30), QTime(22, 0)));
        w->w_DataFim->setDateTime(QDateTime(QDate(2026, 4, 1), QTime(23, 0)));
        w->w_Profissional->setText(QStringLiteral("1"));
        w->findChild<QPushButton*>(QStringLiteral("HorarioOk"))->click();
    });
    DadosInternacao()->Inter3->last();
    // Kept before the change to find the same line again. The three lines have different dates, so
    // the date is enough.
    const QVariant chave = DadosInternacao()->Inter3->fieldByName(QStringLiteral("A_DATA"))->value();
    c<QPushButton>("AlteraHorario")->click();
    ASSERT_TRUE(visto);
    EXPECT_EQ(valor("SELECT QUANTIDADE FROM INTER3 WHERE CODIGOAMB = '80000010' AND A_DATA = :P0", {chave}).toInt(), 4);
    EXPECT_EQ(linhas("80000010"), 3);
}

TEST_F(ContaInternacaoJanela, TreatmentDiscountByServiceType)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) "
            "VALUES (900, 1, 20, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    pagina(true);
    for (const char* codigo : {"31000010", "80000010"}) {
        // The lines go in through the data set instead of the grid. No value is set here, so the
        // price has to come from the rules that run with the data set.
        DadosInternacao()->Inter3->append();
        DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue(QString::fromLatin1(codigo));
        DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
        DadosInternacao()->Inter3->post();
    }
    if (!DadosInternacao()->Inter32->active()) DadosInternacao()->Inter32->open();
    DadosInternacao()->Inter32->append();
    DadosInternacao()->Inter32->fieldByName("CODIGOMM")->setValue(901);
    DadosInternacao()->Inter32->post();
    auto valorDe = [this](const char* codigo) {
        return num("SELECT VALOR FROM INTER3 WHERE TRATAMENTO = 20 AND CODIGOAMB = :P0", {QString::fromLatin1(codigo)});
    };
    ASSERT_DOUBLE_EQ(valorDe("80000010"), 100.00) << s(geral->transcript());
    ASSERT_DOUBLE_EQ(valorDe("31000010"), 5.00);

    // Built on its own, outside the window. The name hides the fixture's pagina() from here on, so
    // that helper cannot be called in the rest of the case.
    TFrDescontoTratamento pagina;
    // One run with the given percentage. The transcript is emptied first, so the text returned
    // belongs to this run alone.
    auto calcula = [&](const char* p) {
        geral->clear();
        pagina.w_desconto->setText(QString::fromUtf8(p));
        ui::runGuarded([&] { pagina.Button1Click(); });
        return geral->transcript();
    };
    // Nothing, a negative or a non-number: refused, no value changes.
    for (const char* p : {"0", "-10", "abc", "150"}) {
        // 150 is refused as well: a discount above 100 would leave a negative price.
        EXPECT_TRUE(calcula(p).contains(QStringLiteral("maior que 0"))) << p;
        EXPECT_DOUBLE_EQ(valorDe("80000010"), 100.00) << p;
    }
    // Only the daily rates: twice 10 % gives 90 and then 81, the exam keeps its value.
    for (int i = 0; i < pagina.CheckListBoxTipo->count(); ++i)
        pagina.CheckListBoxTipo->item(i)->setCheckState(pagina.CheckListBoxTipo->item(i)->text().startsWith(QLatin1Char('D')) ? Qt::Checked : Qt::Unchecked);
    EXPECT_TRUE(calcula("10").contains(QStringLiteral("Calculo Efetuado com Sucesso")));
    EXPECT_DOUBLE_EQ(valorDe("80000010"), 90.00);
    // The second run takes 10 % from the 90.00 left by the first, 90 x 0.9 = 81.00, not from the
    // original 100.00: running it twice discounts twice.
    calcula("10");
    EXPECT_DOUBLE_EQ(valorDe("80000010"), 81.00);
    EXPECT_DOUBLE_EQ(valorDe("31000010"), 5.00);

    // Only the materials: declining the question finds nothing; accepting discounts them.
    for (int i = 0; i < pagina.CheckListBoxTipo->count(); ++i)
        pagina.CheckListBoxTipo->item(i)->setCheckState(i + 1 == pagina.CheckListBoxTipo->count() ? Qt::Checked : Qt::Unchecked);
    geral->allowAny(ui::Answer::No);
    EXPECT_TRUE(calcula("50").contains(QStringLiteral("Nenhum item encontrado para o filtro do desconto selecionado")));
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER32 WHERE TRATAMENTO = 20"), 10.00);
    geral->allowAny(ui::Answer::Yes);
    EXPECT_TRUE(calcula("50").contains(QStringLiteral("Calculo Efetuado com Sucesso")));
    EXPECT_DOUBLE_EQ(num("SELECT VALOR FROM INTER32 WHERE TRATAMENTO = 20"), 5.00);
    EXPECT_DOUBLE_EQ(valorDe("80000010"), 81.00);
}

TEST_F(ContaInternacaoJanela, AMatMedLineIsPricedAgainAtItsDateAndShowsItsBillingCodes)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    // TUSS and ANVISA belong to the product, so they are written there; NF and TISS are set on the
    // line itself further down. The grid shows both kinds side by side.
    executa("UPDATE MATMED SET TUSS = '90123456', ANVISA = '1000123450019' WHERE CODIGOMM = 901");
    pagina(false);
    db::DataSet* it = DadosInternacao()->Inter32;
    it->append();
    it->fieldByName("CODIGOMM")->setValue(901);
    it->post();
    const auto valorLinha = [this] { return num("SELECT VALOR FROM INTER32 WHERE CODIGOINT = 1"); };
    ASSERT_DOUBLE_EQ(valorLinha(), 10.00) << s(geral->transcript());
    executa("UPDATE INTER32 SET NF = 4711, TISS = '00123' WHERE CODIGOINT = 1");
    pagina(false);

    // The invoice, TISS, health-surveillance and billing-code columns, in that order after the supplier.
    auto* gm = c<ui::DBGrid>("DBGrid32");
    // Positions are compared through field names, which pins the order of the columns without
    // fixing their numbers.
    const auto coluna = [gm](const char* campo) { return gm->dataModel()->columnOfField(QLatin1String(campo)); };
    EXPECT_EQ(coluna("NF"), coluna("FORNECEDOR") + 1);
    EXPECT_LT(coluna("SAIDA"), coluna("TISS"));
    EXPECT_EQ(coluna("ANVISA"), coluna("TISS") + 1);
    EXPECT_EQ(coluna("TUSS"), coluna("ANVISA") + 1);
    EXPECT_EQ(coluna("SIMPRO"), coluna("TUSS") + 1);
    EXPECT_EQ(s(gm->dataModel()->headerData(coluna("TUSS"), Qt::Horizontal).toString()), "TUSS (Padrão)");
    const auto texto = [gm, &coluna](const char* campo) { return s(gm->dataModel()->data(gm->dataModel()->index(0, coluna(campo))).toString()); };
    EXPECT_EQ(texto("NF"), "4711");
    EXPECT_EQ(texto("TISS"), "00123");
    EXPECT_EQ(texto("ANVISA"), "1000123450019");
    EXPECT_EQ(texto("TUSS"), "90123456");
    // The billing code comes from the product and cannot be typed in the line; the invoice number
    // is the line's own.
    EXPECT_TRUE(gm->isFieldReadOnly(QStringLiteral("TUSS")));
    EXPECT_FALSE(gm->isFieldReadOnly(QStringLiteral("NF")));

    // A newer price before the line's date is taken and stored.
    executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (901, '2026-02-01', 12.50)");
    QAction* recalcula = conta->MenuMatMedInt->findChild<QAction*>(QStringLiteral("RecalcularPrecodoItemMatMed1"));
    ASSERT_NE(recalcula, nullptr);
    EXPECT_EQ(s(recalcula->text()), "Recalcular Preço do Item Mat/Med");
    // The price of 1 February is later than the one of 1 January and takes its place: 12.50
    // instead of 10.00.
    recalcula->trigger();
    EXPECT_DOUBLE_EQ(valorLinha(), 12.50) << s(geral->transcript());
    EXPECT_EQ(it->state(), db::State::Browse);

    // An item never charged, or one without price, keeps its value with the warning.
    const struct {
        // preparo changes the product and aviso is the warning expected; a null aviso marks a step
        // that just prepares the next. The second entry puts the code back, so the missing price
        // is the sole reason for the last refusal.
        const char* preparo;
        const char* aviso;
    } recusas[] = {
        {"UPDATE MATMED SET A_CODAMB = '99999999' WHERE CODIGOMM = 901", "Item de Mat/Med. não deve ser cobrando!"},
        {"UPDATE MATMED SET A_CODAMB = '72140011' WHERE CODIGOMM = 901", nullptr},
        {"DELETE FROM MATMEDP WHERE CODIGOMM = 901", "Item de Mat/Med. sem Preço!"},
    };
    for (const auto& r : recusas) {
        executa(QString::fromLatin1(r.preparo));
        if (!r.aviso) continue;
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(r.aviso));
        recalcula->trigger();
        msgs.verifyDone();
        EXPECT_DOUBLE_EQ(valorLinha(), 12.50) << r.aviso;
        EXPECT_EQ(it->state(), db::State::Browse) << r.aviso;
    }
}

// The inpatient account with the stock database, where the suppliers live.
class ContaInternacaoFornecedor : public ContaInternacaoJanela {
protected:
    // Adds a settings line that names the stock database, almoxa= followed by the path of a file
    // obtained for this purpose. The line break ends the entry.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
};

// The supplier of a mat/med line is picked in the clients and suppliers
// lookup by the cell's keys: Space and F1 on the stored line, a letter that
// begins the search; a cancelled lookup writes nothing.
TEST_F(ContaInternacaoFornecedor, TheSupplierOfAMatMedLineComesFromTheLookup)
{
    // The suppliers are in another database with its own connection and transaction, so a query is
    // made on it directly. commitRetaining() commits the row, so other transactions can see it,
    // while this one goes on.
    const auto noEstoque = [this](const char* sql) {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    };
    noEstoque("INSERT INTO CADASTRO (FORNECEDOR, NOME, CGC) VALUES (7, 'ORTO SUL', '12345678000199')");
    noEstoque("INSERT INTO CADASTRO (FORNECEDOR, NOME, CGC) VALUES (8, 'BIO NORTE', '99999999000100')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    pagina(false);
    db::DataSet* it = DadosInternacao()->Inter32;
    it->append();
    it->fieldByName("CODIGOMM")->setValue(901);
    it->post();
    pagina(false);
    auto* gm = c<ui::DBGrid>("DBGrid32");
    gm->setFocus();
    const auto fornecedor = [this] { return valor("SELECT FORNECEDOR FROM INTER32 WHERE CODIGOINT = 1"); };

    struct Caso {
        // The key pressed in the supplier's cell. A letter opens the lookup with that letter
        // already in the search field; Space and F1 open it empty.
        Qt::Key tecla;
        const char* busca;        // typed after the key's own letter
        const char* inicio;       // the search field as the lookup opens
        bool escolhe;
        int esperado;             // 0: nothing stored
    } casos[] = {
        {Qt::Key_Space, "ORTO", "", true, 7},
        {Qt::Key_B, "IO", "B", true, 8},
        {Qt::Key_F1, "ORTO", "", false, 8},
    };
    // The cases build on one another: Space stores 7, the letter B replaces it with 8, and F1
    // followed by Escape leaves that 8 in place.
    for (const Caso& k : casos) {
        bool visto = false;
        tav::test::quandoModal<TConsultaFor>(visto, [&k](TConsultaFor* f) {
            EXPECT_EQ(s(f->Label3->text()), "Fornecedor");
            EXPECT_EQ(s(f->w_Busca->text()), k.inicio);
            // Puts the cursor behind the letter already there, so that IO completes B to BIO
            // rather than landing in front of it or replacing it.
            QTest::keyClick(f->w_Busca, Qt::Key_End);
            QSignalSpy feita(f, &TConsultaFor::buscaFeita);
            QTest::keyClicks(f->w_Busca, QString::fromUtf8(k.busca));
            // The search follows the typing by itself and reports its end with the signal. Without
            // the wait, Enter could pick from the list as it stood before.
            EXPECT_TRUE(feita.wait(3000));
            EXPECT_EQ(f->Query1->recordCount(), 1) << s(f->w_Busca->text());
            QTest::keyClick(f->w_Busca, k.escolhe ? Qt::Key_Return : Qt::Key_Escape);
        });
        // The supplier's cell of the line, as the user clicks it.
        gm->setCurrentIndex(gm->dataModel()->index(0, gm->dataModel()->columnOfField(QStringLiteral("FORNECEDOR"))));
        QTest::keyClick(gm, k.tecla);
        QApplication::processEvents();
        ASSERT_TRUE(visto) << k.busca;
        // Choosing may leave the line in edit; the post stores it so that the table can be read.
        if (it->state() != db::State::Browse) it->post();
        EXPECT_EQ(fornecedor().toInt(), k.esperado) << k.busca << s(geral->transcript());
    }
}

TEST_F(ContaInternacaoJanela, ProcedureDataAndTheBackDatingBoxOfTheFeeLines)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    pagina(true);
    digitaLinha("DBGridInter3", "CODIGOAMB", QStringLiteral("31000010"));
    // The service key is generated by the database, so it is read here and put into the expected
    // message.
    const int servico = valor("SELECT CODIGOSERV FROM SERVICOS WHERE A_CODAMB = '31000010'").toInt();
    ASSERT_EQ(valor("SELECT CODIGOSERV FROM INTER3 WHERE CODIGOAMB = '31000010'").toInt(), servico) << s(geral->transcript());
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Tabela de Procedimentos: 1 - HONORARIOS\rProcedimento: 31000010 - EXAME\rTipo: H\r"
                                                             "Código Chave: ") + QString::number(servico));
        conta->Menu3->findChild<QAction*>(QStringLiteral("irparaCadastrodeProcedimentos1"))->trigger();
        msgs.verifyDone();
    }

    // Entering "Lançar com data Anterior" while the list takes over attendances tells how to take one.
    auto* caixa = c<QCheckBox>("CheckBox29");
    EXPECT_EQ(s(caixa->text()), "Lançar com data Anterior");
    auto* apropriar = c<QCheckBox>("cbApropriar");
    // Sends the focus event straight to the box, so the reason can be chosen and the result does
    // not depend on the window being active. The event is a local object: sendEvent() delivers it
    // at once and does not take it over.
    const auto entra = [caixa](Qt::FocusReason motivo) {
        QFocusEvent e(QEvent::FocusIn, motivo);
        QApplication::sendEvent(caixa, &e);
    };
    for (bool marcado : {false, true}) {
        apropriar->setChecked(marcado);
        // With cbApropriar unticked no message is scripted, so entering the box has to stay
        // silent; ticked, it must warn once for the two focus events.
        ScriptedMessages msgs;
        if (marcado) msgs.expect(ui::MsgKind::Warning, QStringLiteral("Para se apropriar do CPS basta dá um duplo clique na listagem abaixo"));
        entra(Qt::TabFocusReason);
        // The focus coming back from the message is no new entry.
        entra(Qt::ActiveWindowFocusReason);
        msgs.verifyDone();
    }
    apropriar->setChecked(false);
}

TEST_F(ContaInternacaoJanela, ChangingAttendanceShowsItsNoticesExamStateAndGuideLabel)
{
    insereCPS(2, 1, 10, 1, dia);
    // Of the four notes two must show for attendance 2: AVISO 'N' shuts out the common one, and
    // the last belongs to attendance 1.
    executa("INSERT INTO CPSCONTROLE (INDICE, CODIGOCPS, DETALHE, AVISO) VALUES (1, 2, 'PACIENTE ALERGICO A DIPIRONA', 'S')");
    executa("INSERT INTO CPSCONTROLE (INDICE, CODIGOCPS, DETALHE, AVISO) VALUES (2, 2, 'NOTA COMUM', 'N')");
    executa("INSERT INTO CPSCONTROLE (INDICE, CODIGOCPS, DETALHE, AVISO) VALUES (3, 2, 'COBRAR NA OUTRA GUIA', 'S')");
    executa("INSERT INTO CPSCONTROLE (INDICE, CODIGOCPS, DETALHE, AVISO) VALUES (4, 1, 'DE OUTRO ATENDIMENTO', 'S')");
    // The exam record hangs on the attendance by NUMEROORIGEM, not by its own CODIGOCPS of 50. Its
    // STATUS 5 gives the text Ex. Digitados.
    executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, NUMEROORIGEM, STATUS) VALUES (50, 2, 5)");
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '4'");
    // The open data set may hold the old company type, so it is read again before the change of
    // attendance that sets the guide's label.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // Picks the notices out of the messages seen by how their text begins, in the order they came,
    // so other messages on the way do not disturb the comparison.
    const auto avisos = [this] {
        QStringList v;
        for (const auto& m : geral->seen())
            if (m.text.startsWith(QLatin1String("Aviso importante"))) v << m.text;
        return v;
    };
    geral->clear();
    vaiPara(2);
    QApplication::processEvents();
    // Every warning note of the attendance, in the order written, and no other.
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Aviso importante\n\nPACIENTE ALERGICO A DIPIRONA"),
                                     QStringLiteral("Aviso importante\n\nCOBRAR NA OUTRA GUIA")}))
        << s(geral->transcript());
    auto* laudo = c<QLabel>("LBLaudo");
    EXPECT_FALSE(laudo->isHidden());
    EXPECT_EQ(s(laudo->text()), "Ex. Digitados");
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("A_GUIA")->displayLabel), "Número Guia Operadora");
    // Each attendance moved to shows its own notes, back and forth.
    for (const int cps : {1, 2}) {
        geral->clear();
        vaiPara(cps);
        QApplication::processEvents();
        EXPECT_EQ(avisos(), cps == 1 ? QStringList({QStringLiteral("Aviso importante\n\nDE OUTRO ATENDIMENTO")})
                                     : QStringList({QStringLiteral("Aviso importante\n\nPACIENTE ALERGICO A DIPIRONA"),
                                                    QStringLiteral("Aviso importante\n\nCOBRAR NA OUTRA GUIA")}))
            << cps << s(geral->transcript());
    }

    // A patient who has left brings no notices; other states give their texts.
    executa("UPDATE CPS1 SET DATASAIDA = :P0 WHERE CODIGOCPS = 2", {QDateTime(dia, QTime(0, 0))});
    // Status 3 has no text: the label must be emptied and not keep the one of the status before
    // it.
    const struct {
        int status;
        const char* texto;
    } estados[] = {{2, "Exames a realizar"}, {4, "Ex. Assinados"}, {6, "Já Avaliados"}, {8, "Para Avaliação"}, {3, ""}};
    for (const auto& e : estados) {
        executa("UPDATE CPSLAUDO1 SET STATUS = :P0", {e.status});
        // The label and the notices are worked out on the change of attendance, so the case goes
        // to 1 and back after the status is changed by SQL.
        vaiPara(1);
        QApplication::processEvents();
        geral->clear();
        vaiPara(2);
        QApplication::processEvents();
        // The two warning notes of attendance 2 are still stored; the exit date alone silences
        // them.
        EXPECT_TRUE(avisos().isEmpty()) << s(geral->transcript());
        EXPECT_EQ(s(laudo->text()), e.texto) << e.status;
    }
}

TEST_F(ContaInternacaoJanela, GeneralDiscountOfTheTreatmentShowsOnlyForAPrivatePatient)
{
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1) VALUES (900, 1, 10, 10, :P0, '08:00', 1, 0, 0)",
            {dia});
    // S comes first and N second, so the second round also shows that the field is hidden again
    // after having been shown.
    for (const char* particular : {"S", "N"}) {
        executa("UPDATE CONVENIO SET PARTICULAR = :P0 WHERE CONVENIO = 10", {QString::fromLatin1(particular)});
        DadosConvenios()->Convenio->close();
        pagina(true);
        janela->EditaTratamento(QString());
        QApplication::processEvents();
        auto* tratamento = janela->findChild<TInsInter2*>(QStringLiteral("InsInter2"));
        ASSERT_NE(tratamento, nullptr);
        const bool esperado = particular[0] == 'S';
        for (const char* nome : {"DBEdit8", "Label19"})
            EXPECT_EQ(!tratamento->findChild<QWidget*>(QLatin1String(nome))->isHidden(), esperado) << nome << particular;
        if (esperado) {
            auto* desconto = tratamento->findChild<QLineEdit*>(QStringLiteral("DBEdit8"));
            desconto->clear();
            QTest::keyClicks(desconto, QStringLiteral("25"));
            // The cast is needed because the field was looked up as a plain QLineEdit; commit() is
            // what carries the typed 25 into DESCONTO.
            ASSERT_TRUE(static_cast<ui::DBEdit*>(desconto)->commit());
            EXPECT_DOUBLE_EQ(DadosInternacao()->Inter2->fieldByName("DESCONTO")->asFloat(), 25.0);
        }
        // Gives up the pending edit, so the 25 % is not stored and the next round can open the
        // treatment again.
        DadosInternacao()->Inter2->cancel();
        tratamento->close();
    }
}

// At the window's size on a 1366x768 screen (the window area is 1366x668)
// the inpatient account page does not scroll: its line grids take the height
// the header and the treatments leave, enough for three lines at least on
// either tab.
TEST_F(ContaInternacaoJanela, TheLinesTakeThePagesHeightWithoutScrolling)
{
    janela->resize(1366, 668);
    QApplication::processEvents();
    // A resize leaves layout requests in the event queue. They are delivered here explicitly,
    // between two rounds of events, so that the heights measured below are settled ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    EXPECT_EQ(c<QWidget>("Tela3")->findChild<QScrollArea*>(QStringLiteral("RolagemDaPagina")), nullptr);
    for (const auto& [honorarios, nome] : {std::pair{true, "DBGridInter3"}, std::pair{false, "DBGrid32"}}) {
        SCOPED_TRACE(nome);
        pagina(honorarios);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        auto* g = c<ui::DBGrid>(nome);
        // The viewport is measured, which leaves out the heading row, so the three lines are lines
        // of data.
        EXPECT_GE(g->viewport()->height(), 3 * g->verticalHeader()->defaultSectionSize()) << g->viewport()->height();
    }
    // The entry filter and the account print stand beside the treatments.
    for (const char* nome : {"SpeedButton8", "BitBtnContaInternamento"}) {
        auto* b = c<QWidget>("Tela3")->findChild<QWidget*>(QLatin1String(nome));
        ASSERT_NE(b, nullptr) << nome;
        // Both positions are turned into the window's coordinates before they are compared: the
        // left edge of the button has to lie beyond the right edge of the treatments grid.
        EXPECT_GT(b->mapTo(janela.get(), QPoint(0, 0)).x(), c<QWidget>("DBGridInter2")->mapTo(janela.get(), QPoint(0, 0)).x() +
                                                                 c<QWidget>("DBGridInter2")->width())
            << nome;
    }
}

// The header's names of the main procedure and of the CID wrap beside their
// codes: at typical lengths (60 characters, one line there) they cost the
// line grids nothing and both keep three lines at least; at full length
// (200 and 255 characters, several lines each) the grids keep the lines
// the header leaves, each line whole, and the page still does not scroll.
TEST_F(ContaInternacaoJanela, TheLineGridsKeepTheirLinesUnderTheHeadersLongNames)
{
    janela->resize(1366, 668);
    const auto nome = [](int tamanho) {
        QString t;
        while (t.size() < tamanho) t += QStringLiteral("INFECCAO AGUDA DAS VIAS AEREAS SUPERIORES NAO ESPECIFICADA ");
        return t.left(tamanho).trimmed();
    };
    // linhas is the number of data lines that must fit. The first and the last case have the same
    // lengths, so the last shows that the grids win their room back after the long names of the
    // second.
    const struct {
        const char* codigo;
        const char* cid;
        int procedimento, diagnostico, linhas;
    } casos[] = {
        {"40301061", "Z981", 60, 60, 3},
        {"40301062", "Z982", 200, 255, 1},
        {"40301063", "Z983", 60, 60, 3},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_NOME, ATIVO) VALUES (:P0, 1, :P1, 'S')",
                {QLatin1String(caso.codigo), nome(caso.procedimento)});
        executa("INSERT INTO CID (CID10, DESCRICAO) VALUES (:P0, :P1)", {QLatin1String(caso.cid), nome(caso.diagnostico)});
        executa("UPDATE CPS1 SET PRINCIPAL = :P0, A_CID = :P1 WHERE CODIGOCPS = 1", {QLatin1String(caso.codigo), QLatin1String(caso.cid)});
        vaiPara(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        for (const auto& [rotulo, tamanho] : {std::pair{"w_NomePrincipal", caso.procedimento}, std::pair{"w_NomeCid", caso.diagnostico}}) {
            auto* l = c<QLabel>(rotulo);
            // Compared with the generated name's size and not with tamanho, because of the blank
            // that trimming may drop. It is fatal: with another text the measures below would mean
            // nothing.
            ASSERT_EQ(l->text().size(), nome(tamanho).size()) << rotulo;
            // All its lines within the label.
            const QRect precisa = l->fontMetrics().boundingRect(QRect(0, 0, l->contentsRect().width(), 100000), Qt::TextWordWrap, l->text());
            // The room needed is worked out for the label's own width with word wrap and a height
            // of 100000, which in practice sets no bound. If it exceeds the label, the last line
            // would be cut.
            EXPECT_LE(precisa.height(), l->contentsRect().height()) << rotulo;
            EXPECT_LE(precisa.width(), l->contentsRect().width()) << rotulo;
        }
        EXPECT_EQ(c<QWidget>("Tela3")->findChild<QScrollArea*>(QStringLiteral("RolagemDaPagina")), nullptr);
        for (const auto& [honorarios, grade] : {std::pair{true, "DBGridInter3"}, std::pair{false, "DBGrid32"}}) {
            SCOPED_TRACE(grade);
            pagina(honorarios);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
            auto* g = c<ui::DBGrid>(grade);
            // The grid's lines inside the page as it is shown.
            const QRect pagina = c<QWidget>("Tela3")->rect();
            // The rectangle pagina hides the fixture's method in the rest of the loop body. The
            // viewport is moved into the page's coordinates and then cut by the page, so a part of
            // the grid that lies below the page's edge does not count.
            const QRect onde(g->viewport()->mapTo(c<QWidget>("Tela3"), QPoint(0, 0)), g->viewport()->size());
            EXPECT_GE(onde.intersected(pagina).height(), caso.linhas * g->verticalHeader()->defaultSectionSize())
                << g->viewport()->height() << " px, " << onde.intersected(pagina).height() << " na página";
        }
    }
}
