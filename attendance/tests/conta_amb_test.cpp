// The outpatient account grids of the attendance window driven by keys:
// procedures priced as typed, denial reasons, charge flags and totals.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/tests/AtendimentoFixture.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::quandoModal;
using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Attendance 1 of the fixture (outpatient, insurer 10 with fee units at 0.50)
// with a few priced services and two denial reasons; the window opens on it.
class ContaAmbGrade : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
        const char* servicos[] = {
            // code, table, type, CH, CO, film
            "'31000010', 1, 'H', 10, 2, 0",
            "'32010010', 1, 'R', 10, 0, 2",
            "'99000001', 1, 'H', 10, 0, 0",
            "'10101012', 1, 'H', 1, 0, 0",
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) "
                                   "VALUES (%1, 'S', 'SERVICO')").arg(QLatin1String(v)));
        executa("INSERT INTO PRECOS (CONVENIO, A_CODIGOAMB, A_QUANTIDA) VALUES (10, '99000001', 55)");
        executa("INSERT INTO MOTIVOGLOSA (CODIGO, A_NOME, DEPARA_TISS, ATIVO) VALUES (901, 'AAA AUSENCIA DE GUIA', 9705, 'S')");
        executa("INSERT INTO MOTIVOGLOSA (CODIGO, A_NOME, DEPARA_TISS, ATIVO) VALUES (902, 'AAB COBRANCA EM DUPLICIDADE', 9802, 'S')");
        sessao(1);
        dados->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
        abre();
        janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))
            ->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("Tela1")));
        QApplication::processEvents();
        grade = janela->findChild<ui::DBGrid*>(QStringLiteral("GridProcedimento"));
        if (!dados->CPS2->active()) dados->CPS2->open();
        grade->setFocus();
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* alvo = editor() ? editor() : static_cast<QWidget*>(grade);
        QTest::keyClick(alvo, k, m);
        QApplication::processEvents();
    }
    void digita(const QString& texto)
    {
        QTest::keyClicks(grade, texto.left(1));
        QApplication::processEvents();
        if (QWidget* e = editor()) QTest::keyClicks(e, texto.mid(1));
        QApplication::processEvents();
    }
    QWidget* editor() const { return grade->findChild<QWidget*>(QStringLiteral("EditorGrade")); }
    void vaiPara(const char* campo)
    {
        grade->setCurrentIndex(grade->dataModel()->index(dados->CPS2->recNo(), grade->dataModel()->columnOfField(QLatin1String(campo))));
    }
    // A procedure typed by keyboard: Ins, the code, then Enter to the end of the line.
    void lancaPorTeclado(const QString& codigo)
    {
        tecla(Qt::Key_Insert);
        vaiPara("CODIGOAMB");
        digita(codigo);
        tecla(Qt::Key_Return);
        for (int i = 0; i < 20 && dados->CPS2->state() != db::State::Browse; ++i) tecla(Qt::Key_Return);
    }
    double soma(const char* sql) { return valor(QString::fromLatin1(sql)).toDouble(); }

    ui::DBGrid* grade = nullptr;
};

}  // namespace

TEST_F(ContaAmbGrade, ProceduresTypedByCodeArePricedByTheInsurersTable)
{
    const struct {
        const char* codigo;
        double esperado;
    } casos[] = {
        {"31000010", 6.00},    // fee units and operational cost: (10 + 2) x 0.50
        {"32010010", 25.00},   // 10 x 0.50 and two films of 10
        {"99000001", 55.00},   // the insurer's own price
        {"10101012", 80.00},   // outpatient consultation
    };
    for (const auto& c : casos) {
        lancaPorTeclado(QString::fromLatin1(c.codigo));
        ASSERT_EQ(dados->CPS2->state(), db::State::Browse) << c.codigo << s(geral->transcript());
        EXPECT_DOUBLE_EQ(valor("SELECT MAX(VALOR) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = :P0", {QString::fromLatin1(c.codigo)})
                             .toDouble(),
                         c.esperado)
            << c.codigo;
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 4);

    // The totals on demand equal the bare sum of the charged lines.
    janela->DBEdit2DblClick();
    EXPECT_DOUBLE_EQ(soma("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1"),
                     soma("SELECT SUM(VALOR) FROM CPS2 WHERE CODIGOCPS2 = 1 AND COBRAR = 'S'"));
    EXPECT_TRUE(janela->findChild<QLabel*>(QStringLiteral("w_Total"))->text().contains(QStringLiteral("Honorários: 166,00")))
        << s(janela->findChild<QLabel*>(QStringLiteral("w_Total"))->text());

    // A line not charged leaves the total after the next recalculation.
    dados->CPS2->first();
    dados->CPS2->edit();
    dados->CPS2->fieldByName("COBRAR")->setValue(QStringLiteral("N"));
    dados->CPS2->post();
    janela->DBEdit2DblClick();
    EXPECT_DOUBLE_EQ(soma("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1"),
                     soma("SELECT SUM(VALOR) FROM CPS2 WHERE CODIGOCPS2 = 1 AND COBRAR = 'S'"));
}

TEST_F(ContaAmbGrade, DenialReasonIsWrittenOnlyWhenChosen)
{
    lancaPorTeclado(QStringLiteral("31000010"));
    ASSERT_EQ(dados->CPS2->state(), db::State::Browse);
    TConsulta generica;
    setConsulta(&generica);
    const int col = grade->dataModel()->columnOfField(QStringLiteral("GLOSATIPO"));
    grade->setColumnHidden(col, false);
    vaiPara("GLOSATIPO");

    bool visto = false;
    quandoModal<TConsulta>(visto, [](TConsulta* c) { c->reject(); });
    tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    EXPECT_EQ(dados->CPS2->state(), db::State::Browse);   // a cancel puts nothing into editing
    EXPECT_TRUE(dados->CPS2->fieldByName("GLOSATIPO")->isNull() || dados->CPS2->fieldByName("GLOSATIPO")->asInteger() == 0);

    visto = false;
    quandoModal<TConsulta>(visto, [](TConsulta* c) {
        EXPECT_TRUE(c->Query1->locate(QStringLiteral("DEPARA_TISS"), {9705}));
        QTest::mouseClick(c->BitBtn1, Qt::LeftButton);
    });
    tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    ASSERT_EQ(dados->CPS2->state(), db::State::Edit);
    EXPECT_EQ(dados->CPS2->fieldByName("GLOSATIPO")->asInteger(), 9705);
    dados->CPS2->post();
    setConsulta(nullptr);
}

TEST_F(ContaAmbGrade, ChargeFlagsOfAllMatMedLinesKeepTheAlwaysCharged)
{
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM) VALUES (501, 'SERINGA', 'N')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM) VALUES (502, 'SORO', 'S')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM) VALUES (503, 'LUVA', NULL)");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (1, 1, 501, 1, 2, 2, 'S', '2026-03-10', '2026-03-10 10:00')");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (2, 1, 502, 1, 3, 3, 'S', '2026-03-10', '2026-03-10 10:00')");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (3, 1, 503, 2, 2, 4, 'S', '2026-03-10', '2026-03-10 10:00')");
    dados->CPS3->close();
    dados->CPS3->open();
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("PopMatMedAmb"));
    ASSERT_NE(menu, nullptr);

    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("cobrar=Não?"), ui::Answer::No);
        menu->findChild<QAction*>(QStringLiteral("ColocartodosositensparacobrarN1"))->trigger();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1 AND COBRAR = 'N'").toInt(), 0);
        // Each changed line is posted with the data module's repeated-item question.
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("cobrar=Não?"), ui::Answer::Yes)
            .expect(ui::MsgKind::Warning, QStringLiteral("já está na conta"), ui::Answer::Yes)
            .expect(ui::MsgKind::Warning, QStringLiteral("já está na conta"), ui::Answer::Yes);
        menu->findChild<QAction*>(QStringLiteral("ColocartodosositensparacobrarN1"))->trigger();
    }
    EXPECT_EQ(valor("SELECT LIST(INDICE || COBRAR) FROM (SELECT INDICE, COBRAR FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY INDICE)").toString(),
              QStringLiteral("1N,2S,3N"));

    // The mat/med total sums the charged lines, with the header's lock rules put back.
    geral = std::make_unique<ScriptedMessages>();
    geral->allowAny(ui::Answer::Yes);
    const bool tinhaRegra = static_cast<bool>(dados->CPS1->beforePost);
    janela->DBEdit5DblClick();
    EXPECT_DOUBLE_EQ(soma("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1"), 3.0);
    EXPECT_EQ(static_cast<bool>(dados->CPS1->beforePost), tinhaRegra);

    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("cobrar=Sim?"), ui::Answer::Yes)
            .expect(ui::MsgKind::Warning, QStringLiteral("já está na conta"), ui::Answer::Yes)
            .expect(ui::MsgKind::Warning, QStringLiteral("já está na conta"), ui::Answer::Yes);
        menu->findChild<QAction*>(QStringLiteral("ColocartodosositensparacobrarS1"))->trigger();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1 AND COBRAR = 'S'").toInt(), 3);
}

TEST_F(ContaAmbGrade, PercentagesOfTheCurrentLine)
{
    lancaPorTeclado(QStringLiteral("31000010"));
    ASSERT_EQ(dados->CPS2->state(), db::State::Browse);
    const auto poe = [this](double v, double filme, const char* grupo) {
        dados->CPS2->edit();
        dados->CPS2->fieldByName("VALOR")->setValue(v);
        dados->CPS2->fieldByName("A_FILME")->setValue(filme);
        dados->CPS2->fieldByName("GRUPOSUS")->setValue(QString::fromLatin1(grupo));
        dados->CPS2->post();
    };
    const auto aciona = [this](const char* nome) {
        janela->findChild<QMenu*>(QStringLiteral("MenuConta"))->findChild<QAction*>(QLatin1String(nome))->trigger();
    };
    const auto campo = [this](const char* nome) { return dados->CPS2->fieldByName(nome)->asFloat(); };

    poe(100, 20, "00");
    aciona("N20Doppler1");
    EXPECT_DOUBLE_EQ(campo("VALOR"), 16.0);
    EXPECT_DOUBLE_EQ(campo("A_FILME"), 0.0);

    poe(100, 0, "00");
    aciona("RecalcularCirurgiaMultiplas1");
    EXPECT_DOUBLE_EQ(campo("VALOR"), 100.0);   // not a surgery
    poe(100, 0, "04");
    aciona("RecalcularCirurgiaMultiplas1");
    EXPECT_DOUBLE_EQ(campo("VALOR"), 75.0);
    aciona("RecalcularCirurgiaMultiplas4procedimentos601");
    EXPECT_DOUBLE_EQ(campo("VALOR"), 45.0);

    poe(100, 0, "00");
    aciona("Calcularos70doDopplereIncluirnovoProcedimento1");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND VALOR = 70 AND VIA = '1' AND CODIGOAMB = '31000010'").toInt(), 1);
}
