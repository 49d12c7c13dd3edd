// The bulletin's page "Consumo" driven as the surgical team drives it: the
// kit launch through its lookup with the prices the account rules give, one
// unit of work per launch, a second press while one runs, the shared
// attendance moved by another window, a part sent meanwhile, a user who may
// only look, the delete question and the title sort.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtTest/QTest>
#include <QtCore/QBuffer>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/tests/MatMedFixture.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "data/U_SGBD.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "surgery/BoletimCirurgico.h"
#include "surgery/BoletimConsumo.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/RelCirurgiaPe.h"
#include "physician_record/ListaProntuario.h"
#include "physician_record/ProntuarioBoletim.h"
#include <QtWidgets/QPlainTextEdit>
#include "data/DadosEmpresa.h"
#include "sus/Janelas.h"
#include "prescription/Janelas.h"
#include <QtWidgets/QApplication>
#include "sus/xAihpROC.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/Conduz.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

const char* const kProgramaConsumo = "Boletim de Cirurgia e Anestesia";

// Bulletin 20 of attendance 1 (an admission of insurer 10: fees in currency
// 5 at 0.50, rates at 1.00) on its surgical part 900 (treatment 61, from
// 10/03/2026 10:00). Kit 70: DIPIRONA x2 (10,00 each) and SERINGA x1
// (5,00); EXAME x2 for insurer 10 ((10 CH + 2 CO) x 0,50 = 6,00 each, 12,00
// the line), a room rate for insurer 11 only, and PACOTE x1 for every
// insurer (55,00 on the insurer's price list).
class BoletimConsumoTest : public MatMedFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        MatMedFixture::SetUp();
        const char* servicos[] = {
            "'31000010', 1, 'H', 10, 2, 'S', 'EXAME'",
            "'99000001', 1, 'H', 10, 0, 'S', 'PACOTE'",
            "'80000001', 2, 'T', 20, 0, 'S', 'TAXA DE SALA'",
            "'50000001', 1, 'H', 10, 0, 'N', 'INATIVO'",
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES (%1)").arg(QLatin1String(v)));
        executa("INSERT INTO PRECOS (CONVENIO, A_CODIGOAMB, A_QUANTIDA) VALUES (10, '99000001', 55)");
        executa("UPDATE CPS1 SET CODIGOPLA = 3");
        executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, TIPO) VALUES (61, 'HERNIORRAFIA', '6')");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO) VALUES (900, 1, 61, 10, :P0, '10:00', 1)",
                {dia});
        // Another admission, the one another window stands on.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (2, 'JOSE')");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                "EMPRESA) VALUES (6, 2, 10, 3, 1, :P0, :P1, :P0, 1, 1, 0, 1)",
                {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0))});
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO) VALUES (600, 6, 61, 10, :P0, '10:00', 1)",
                {dia});
        executa("INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT, TRATAMENTO, CIRURGIAO, TIPOCOBRANCA, USER1, DATA1) "
                "VALUES (20, CURRENT_TIMESTAMP, 1, 61, 1, 'H', 1, CURRENT_TIMESTAMP)");
        executa("SET GENERATOR GEN_NOTASALA1 TO 20");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (70, 'KIT HERNIA', 'S')");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE, COBRAR) VALUES (1, 70, 901, 2, 'S')");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE, COBRAR) VALUES (2, 70, 902, 1, 'S')");
        executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB, QUANTIDADE, COBRAR, CODIGOSERV) "
                "VALUES (1, 70, 10, '31000010', 2, 'S', (SELECT CODIGOSERV FROM SERVICOS WHERE A_CODAMB = '31000010'))");
        executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB, QUANTIDADE, COBRAR) VALUES (2, 70, 11, '80000001', 1, 'S')");
        executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE, COBRAR) VALUES (1, 70, '99000001', 1, 'S')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'VISITA', 'VISITA', 'S')");
        const struct {
            int usuario;
            const char* direito;
        } acessos[] = {{5, "S"}, {8, "N"}};
        for (const auto& a : acessos)
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P1, :P2, :P3, :P3, :P3)",
                    {100 + a.usuario, a.usuario, QString::fromUtf8(kProgramaConsumo), QLatin1String(a.direito)});
        parametro(QStringLiteral("Anestesistarequired"), QStringLiteral("S"));
        sessao(1);
        setConsulta(&kits);
    }
    void TearDown() override
    {
        setConsulta(nullptr);
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        MatMedFixture::TearDown();
    }
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        logaUsuario(usuario);
        CarregaAcessos(usuario);
        EsqueceParametrosSessao();
    }
    // The window on bulletin 20, its page "Consumo" chosen by its tab.
    TBoletimConsumo& abre()
    {
        janela = std::make_unique<TBoletimCirurgico>();
        janela->setProperty("programa", QString::fromUtf8(kProgramaConsumo));
        janela->mostraAviso = [](const QString&, const QString&) {};
        EXPECT_TRUE(tav::test::mostraAtiva(janela.get()));
        auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QTabBar* abas = paginas->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, Qt::NoModifier, abas->tabRect(TBoletimCirurgico::PgConsumo).center());
        tav::test::processa();
        EXPECT_EQ(paginas->currentIndex(), TBoletimCirurgico::PgConsumo);
        return *janela->Consumo;
    }
    void subPagina(bool matMed)
    {
        QTabBar* abas = janela->Consumo->PageControlConsumo->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, Qt::NoModifier, abas->tabRect(matMed ? 1 : 0).center());
        tav::test::processa();
    }
    void clica(const char* nome)
    {
        auto* b = janela->Consumo->findChild<QAbstractButton*>(QLatin1String(nome));
        ASSERT_NE(b, nullptr) << nome;
        tav::test::clica(b);
    }
    // Answers the kit lookup: kit 70, `vezes` kits, the launch date typed.
    void respondeKit(int vezes, const QString& data, const QString& medico = QString())
    {
        tav::test::quandoModal<TConsulta>(kitVisto, [this, vezes, data, medico](TConsulta* k) {
            ++lookups;
            ASSERT_TRUE(k->DataSource->dataSet()->locate(QStringLiteral("PACOTE"), {70}));
            k->edKit->setValue(vezes);
            k->meLanca->setText(data);
            k->edMedico->setText(medico);
            if (durante) durante();
            k->BitBtn1->click();
        });
    }
    // "code:quantity:value" of the stored lines of the part, in key order.
    QString procedimentosGravados(int parte = 900)
    {
        return valorGravado(QStringLiteral("SELECT LIST(L, ' ') FROM (SELECT TRIM(I.CODIGOAMB) || ':' || CAST(I.QUANTIDADE AS INTEGER) || ':' || "
                                           "CAST(I.VALOR AS NUMERIC(15,2)) AS L FROM INTER3 I JOIN INTER2 P ON (P.CODIGOINT = I.CODIGOINT AND "
                                           "P.TRATAMENTO = I.TRATAMENTO) WHERE P.INTER2NO = %1 ORDER BY I.INTER3NO)")
                                .arg(parte))
            .toString();
    }
    QString materiaisGravados(int parte = 900)
    {
        return valorGravado(QStringLiteral("SELECT LIST(L, ' ') FROM (SELECT I.CODIGOMM || ':' || CAST(I.QUANTIDADE AS INTEGER) || ':' || "
                                           "CAST(I.VALOR AS NUMERIC(15,2)) AS L FROM INTER32 I JOIN INTER2 P ON (P.CODIGOINT = I.CODIGOINT "
                                           "AND P.TRATAMENTO = I.TRATAMENTO) WHERE P.INTER2NO = %1 ORDER BY I.INTER3NO)")
                                .arg(parte))
            .toString();
    }
    int linhasGravadas(const char* tabela)
    {
        return valorGravado(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
    }

    std::unique_ptr<TBoletimCirurgico> janela;
    TConsulta kits;
    bool kitVisto = false;
    int lookups = 0;
    std::function<void()> durante;
};

// A kit count of 3: every product and procedure three times, each its own
// line at the price the account rules give; insurer 11's procedure is not
// launched, the every-insurer one is; the products carry the typed launch
// date, the procedures the part's date a new line gets; the lines take the
// attendance's professional when the lookup gives none.
TEST_F(BoletimConsumoTest, AKitOfThreePostsEveryLineThreeTimesAtItsPrices)
{
    ScriptedMessages msgs;
    // The account's own question for a product already on the part, from the second kit on.
    for (int i = 0; i < 4; ++i)
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("O item já Existe na Conta. Lançar Novamente?"), ui::Answer::Yes);
    abre();
    respondeKit(3, QStringLiteral("11/03/2026"));
    clica("SpeedButton38");
    ASSERT_TRUE(kitVisto);
    msgs.verifyDone();
    EXPECT_EQ(s(materiaisGravados()), "901:2:10.00 902:1:5.00 901:2:10.00 902:1:5.00 901:2:10.00 902:1:5.00");
    EXPECT_EQ(s(procedimentosGravados()),
              "31000010:2:12.00 31000010:2:12.00 31000010:2:12.00 99000001:1:55.00 99000001:1:55.00 99000001:1:55.00");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER32 WHERE A_DATA = '2026-03-11'").toInt(), 6);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER3 WHERE A_DATA = '2026-03-10' AND A_MEDICOS = 1").toInt(), 6);
    EXPECT_EQ(linhasGravadas("INTER3 WHERE CODIGOAMB = '80000001'"), 0);
    // The grids show the part's lines as stored.
    EXPECT_EQ(janela->Consumo->DBGridInter3->model()->rowCount(), 6);
    EXPECT_EQ(janela->Consumo->DBGrid32->model()->rowCount(), 6);
    EXPECT_TRUE(kits.pnLanca->isHidden());
}

// One launch, one unit of work: a product the rules refuse names its code
// and leaves nothing of that launch; a refused procedure of the insurer is
// named and left out while the rest is posted.
TEST_F(BoletimConsumoTest, AKitLaunchIsOneUnitOfWork)
{
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE, COBRAR) VALUES (3, 70, 905, 1, 'S')");
    {
        ScriptedMessages msgs;
        msgs.allowAny();
        abre();
        respondeKit(2, QStringLiteral("10/03/2026"));
        clica("SpeedButton38");
        ASSERT_TRUE(kitVisto);
        EXPECT_TRUE(msgs.transcript().contains(QStringLiteral("Codigo Mat/Med: 905 não incluido\rFavor Verificar"))) << s(msgs.transcript());
        EXPECT_EQ(linhasGravadas("INTER32"), 0);
        EXPECT_EQ(linhasGravadas("INTER3"), 0);
        EXPECT_EQ(DadosInternacao()->Inter32->recordCount(), 0);
        EXPECT_EQ(DadosInternacao()->Inter32->state(), db::State::Browse);
    }
    executa("DELETE FROM PACOTE2 WHERE CODIGO = 905");
    executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB, QUANTIDADE, COBRAR) VALUES (3, 70, 10, '50000001', 1, 'S')");
    ScriptedMessages msgs;
    msgs.allowAny();
    kitVisto = false;
    respondeKit(1, QStringLiteral("10/03/2026"));
    clica("SpeedButton38");
    ASSERT_TRUE(kitVisto);
    int naoIncluido = 0;
    for (const auto& m : msgs.seen()) naoIncluido += m.text == QStringLiteral("Codigo 50000001 não incluido\rFavor Verificar") ? 1 : 0;
    EXPECT_EQ(naoIncluido, 1) << s(msgs.transcript());
    EXPECT_EQ(s(materiaisGravados()), "901:2:10.00 902:1:5.00");
    EXPECT_EQ(s(procedimentosGravados()), "31000010:2:12.00 99000001:1:55.00");
}

// The kit button pressed again while a launch runs (the lookup is open)
// starts nothing more; the one launch posts its lines once.
TEST_F(BoletimConsumoTest, TheKitButtonPressedAgainWhileALaunchRunsPostsNothingMore)
{
    ScriptedMessages msgs;
    abre();
    subPagina(true);
    durante = [this] {
        janela->Consumo->findChild<QAbstractButton*>(QStringLiteral("SpeedButton42"))->click();
        janela->Consumo->LancaKit();
    };
    respondeKit(1, QStringLiteral("10/03/2026"));
    clica("SpeedButton42");
    ASSERT_TRUE(kitVisto);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(s(materiaisGravados()), "901:2:10.00 902:1:5.00");
    EXPECT_EQ(s(procedimentosGravados()), "31000010:2:12.00 99000001:1:55.00");
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// Another window stands the shared attendance on JOSE's admission: what the
// bulletin posts still goes to its own attendance and part, by the kit and
// by a material typed into the grid.
TEST_F(BoletimConsumoTest, LinesGoToTheBulletinsOwnPartWhenAnotherWindowMovedTheSharedAttendance)
{
    ScriptedMessages msgs;
    abre();
    abreAtendimento(6);
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    respondeKit(1, QStringLiteral("10/03/2026"));
    clica("SpeedButton38");
    ASSERT_TRUE(kitVisto);
    EXPECT_EQ(s(procedimentosGravados()), "31000010:2:12.00 99000001:1:55.00");
    EXPECT_TRUE(procedimentosGravados(600).isEmpty());

    abreAtendimento(6);
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));   // back from the lookup
    subPagina(true);
    clica("SpeedButton43");
    ui::DBGrid* g = janela->Consumo->DBGrid32;
    ASSERT_EQ(DadosInternacao()->Inter32->state(), db::State::Insert);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 1);
    // The code typed into its cell (the first key opens the cell's editor), Enter to the end of the line.
    g->setCurrentIndex(g->dataModel()->index(DadosInternacao()->Inter32->recNo(), g->dataModel()->columnOfField(QStringLiteral("CODIGOMM"))));
    QTest::keyClicks(g, QStringLiteral("9"));
    tav::test::processa();
    QWidget* editor = g->findChild<QWidget*>(QStringLiteral("EditorGrade"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("08"));
    for (int i = 0; i < 12 && DadosInternacao()->Inter32->state() != db::State::Browse; ++i) {
        QWidget* e = g->findChild<QWidget*>(QStringLiteral("EditorGrade"));
        QTest::keyClick(e ? e : static_cast<QWidget*>(g), Qt::Key_Return);
        tav::test::processa();
    }
    EXPECT_EQ(DadosInternacao()->Inter32->state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(s(materiaisGravados()), "901:2:10.00 902:1:5.00 908:1:10.00");
    EXPECT_TRUE(materiaisGravados(600).isEmpty());
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// A part sent to the insurer after the page opened refuses new lines: the
// part is read as stored before each post, not as the page first read it.
TEST_F(BoletimConsumoTest, APartSentMeanwhileRefusesLinesByItsStoredRow)
{
    sessao(5);
    abre();
    executa("UPDATE INTER2 SET A_ENVIO = :P0 WHERE INTER2NO = 900", {dia});
    EXPECT_TRUE(DadosInternacao()->Inter2->fieldByName("A_ENVIO")->isNull()) << "as the page read it";
    ScriptedMessages msgs;
    msgs.allowAny();
    respondeKit(1, QStringLiteral("10/03/2026"));
    clica("SpeedButton38");
    EXPECT_TRUE(msgs.transcript().contains(QStringLiteral("Conta com data de Envio\rImpossivel Modificar Item"))) << s(msgs.transcript());
    EXPECT_EQ(linhasGravadas("INTER32"), 0);
    EXPECT_EQ(linhasGravadas("INTER3"), 0);
    msgs.clear();
    clica("SpeedButton39");
    EXPECT_TRUE(msgs.transcript().contains(QStringLiteral("Conta com data de Envio"))) << s(msgs.transcript());
    EXPECT_NE(DadosInternacao()->Inter3->state(), db::State::Insert);
}

// A user who may only look: include, delete and the kit are refused with
// the rights message, and nothing is posted or deleted.
TEST_F(BoletimConsumoTest, AUserWhoMayOnlyLookCannotPostDeleteOrLaunch)
{
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, A_DATA, QUANTIDADE, VALOR, CODIGO) VALUES (1, 1, 61, 901, :P0, 1, 10, 1)",
            {dia});
    sessao(8);
    ScriptedMessages msgs;
    abre();
    const struct {
        bool matMed;
        const char* botao;
        const char* mensagem;
    } casos[] = {{false, "SpeedButton39", "Você não tem permissão para Incluir!"},
                 {false, "SpeedButton38", "Você não tem permissão para Incluir!"},
                 {true, "SpeedButton43", "Você não tem permissão para Incluir!"},
                 {true, "SpeedButton42", "Você não tem permissão para Incluir!"},
                 {true, "SpeedButton41", "Você não tem permissão para Excluir!"},
                 {true, "SpeedButton44", "Você não tem permissão para Alterar!"}};
    for (const auto& c : casos) {
        subPagina(c.matMed);
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.mensagem));
        clica(c.botao);
        msgs.verifyDone();
    }
    EXPECT_FALSE(kitVisto);
    EXPECT_EQ(linhasGravadas("INTER32"), 1);
    EXPECT_EQ(linhasGravadas("INTER3"), 0);
    EXPECT_EQ(DadosInternacao()->Inter32->state(), db::State::Browse);
}

// Deleting asks first (No keeps the line); a title click sorts by its
// column, descending first since the lines open ascending, then ascending.
TEST_F(BoletimConsumoTest, DeletesAskAndTitleClicksFlipTheOrder)
{
    {
        ScriptedMessages msgs;
        abre();
        respondeKit(1, QStringLiteral("10/03/2026"));
        clica("SpeedButton38");
    }
    db::DataSet* linhas = DadosInternacao()->Inter3;
    QHeaderView* titulos = janela->Consumo->DBGridInter3->horizontalHeader();
    const int valor = 7;   // VALOR
    for (const char* direcao : {"DESC", "ASC"}) {
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(titulos->sectionViewportPosition(valor) + titulos->sectionSize(valor) / 2, titulos->height() / 2));
        tav::test::processa();
        EXPECT_EQ(s(linhas->sql().value(5).trimmed()), "ORDER BY Inter3.VALOR");
        EXPECT_EQ(s(linhas->sql().value(6).trimmed()), direcao);
        linhas->first();
        EXPECT_EQ(s(regra::tx(linhas, "CODIGOAMB")), QLatin1String(direcao) == QLatin1String("DESC") ? "99000001" : "31000010");
    }
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Procedimento?"), ui::Answer::No);
    clica("SpeedButton37");
    EXPECT_EQ(linhasGravadas("INTER3"), 2);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Procedimento?"), ui::Answer::Yes);
    clica("SpeedButton37");
    msgs.verifyDone();
    EXPECT_EQ(s(procedimentosGravados()), "99000001:1:55.00");
}

// ---------------------------------------------------------------- "Consumo SUS"

// The same bulletin when attendance 1's insurer is of the public health
// system: its page "Consumo SUS" posts into the attendance's own lines.
// Kit 80: EXAME (group 04) for insurer 10, asked; PACOTE for every insurer,
// launched without asking ("O"); DIPIRONA x2 with the insurer's extra "-" 2,
// SERINGA x2 with "+" 1, OMEPRAZOL x1 without asking.
class BoletimConsumoSUSTest : public BoletimConsumoTest {
protected:
    QString outrosBancos() const override
    {
        return BoletimConsumoTest::outrosBancos() + QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) +
               QStringLiteral("\n");
    }
    void SetUp() override
    {
        BoletimConsumoTest::SetUp();
        executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
        // An outpatient surgery; the public system prices in currency 1.
        executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'SUS', '2020-01-01', '2030-12-31', 1)");
        executa("UPDATE CPS1 SET CODIGOPLA = 1, A_CID = 'K40' WHERE CODIGOCPS = 1");
        executa("UPDATE SERVICOS SET GRUPOSUS = '04' WHERE A_CODAMB = '31000010'");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (80, 'KIT SUS', 'S')");
        executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB, QUANTIDADE, COBRAR, CODIGOSERV) "
                "VALUES (11, 80, 10, '31000010', 1, 'S', (SELECT CODIGOSERV FROM SERVICOS WHERE A_CODAMB = '31000010'))");
        executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE, COBRAR) VALUES (11, 80, '99000001', 1, 'O')");
        const char* produtos[] = {"11, 80, 901, 2, 'S'", "12, 80, 902, 2, 'S'", "13, 80, 908, 1, 'O'"};
        for (const char* p : produtos)
            executa(QStringLiteral("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE, COBRAR) VALUES (%1)").arg(QLatin1String(p)));
        executa("INSERT INTO PACOTEEXTRA (INDICE, PACOTE, CONVENIO, CODIGOMM, QUANTIDADE, TIPO) VALUES (11, 80, 10, 901, 2, '-')");
        executa("INSERT INTO PACOTEEXTRA (INDICE, PACOTE, CONVENIO, CODIGOMM, QUANTIDADE, TIPO) VALUES (12, 80, 10, 902, 1, '+')");
    }
    ui::DBGrid* abreSUS()
    {
        janela = std::make_unique<TBoletimCirurgico>();
        janela->setProperty("programa", QString::fromUtf8(kProgramaConsumo));
        janela->mostraAviso = [](const QString&, const QString&) {};
        EXPECT_TRUE(tav::test::mostraAtiva(janela.get()));
        auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        EXPECT_FALSE(paginas->isTabVisible(TBoletimCirurgico::PgConsumo));
        EXPECT_TRUE(paginas->isTabVisible(TBoletimCirurgico::PgConsumoSUS));
        QTabBar* abas = paginas->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, Qt::NoModifier, abas->tabRect(TBoletimCirurgico::PgConsumoSUS).center());
        tav::test::processa();
        EXPECT_EQ(paginas->currentIndex(), TBoletimCirurgico::PgConsumoSUS);
        return janela->ConsumoSUS->GridProcedimento;
    }
    void subPaginaSUS(bool matMed)
    {
        QTabBar* abas = janela->ConsumoSUS->PageControlSUS->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, Qt::NoModifier, abas->tabRect(matMed ? 1 : 0).center());
        tav::test::processa();
    }
    void clicaSUS(const char* nome)
    {
        auto* b = janela->ConsumoSUS->findChild<QAbstractButton*>(QLatin1String(nome));
        ASSERT_NE(b, nullptr) << nome;
        tav::test::clica(b);
    }
    void respondeKitSUS(int vezes)
    {
        tav::test::quandoModal<TConsulta>(kitVisto, [vezes](TConsulta* k) {
            ASSERT_TRUE(k->DataSource->dataSet()->locate(QStringLiteral("PACOTE"), {80}));
            k->edKit->setValue(vezes);
            k->BitBtn1->click();
        });
    }
    QString gravados(const char* sql) { return valorGravado(QString::fromLatin1(sql)).toString(); }
    void noEstoque(const char* sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QString::fromLatin1(sql));
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    }
};

// Two kits: each asked item is asked on each pass and No skips only that
// item; "O" items are never asked; DIPIRONA (2 - 2) is never launched,
// SERINGA goes with 3; the procedure takes its public-system group; every
// item gets its own line of the attendance.
TEST_F(BoletimConsumoSUSTest, AKitOfTwoAsksEachItemTwiceAndTheExtrasChangeTheQuantities)
{
    ScriptedMessages msgs;
    const auto pergunta = [](const char* codigo) { return QStringLiteral("Deseja Lançar o item de código %1 na conta").arg(QLatin1String(codigo)); };
    msgs.expect(ui::MsgKind::Information, pergunta("31000010"), ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Information, pergunta("31000010"), ui::Answer::No);
    msgs.expect(ui::MsgKind::Information, pergunta("901"), ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Information, pergunta("902"), ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Information, pergunta("901"), ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Information, pergunta("902"), ui::Answer::No);
    // The account's own question for the second OMEPRAZOL.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Material/Medicamento OMEPRAZOL já está na conta?"), ui::Answer::Yes);
    abreSUS();
    respondeKitSUS(2);
    clicaSUS("SpeedButton28");
    ASSERT_TRUE(kitVisto);
    msgs.verifyDone();
    EXPECT_EQ(s(gravados("SELECT LIST(L, ' ') FROM (SELECT COALESCE(TRIM(GRUPOSUS), '') || TRIM(CODIGOAMB) || ':' || CAST(QUANTIDADE AS INTEGER) "
                         "AS L FROM CPS2 WHERE CODIGOCPS2 = 1 ORDER BY INDICE)")),
              "0431000010:1 99000001:1 99000001:1");
    EXPECT_EQ(s(gravados("SELECT LIST(L, ' ') FROM (SELECT CODIGOMM || ':' || CAST(QUANTIDADE AS INTEGER) AS L FROM CPS3 WHERE CODIGOCPS = 1 "
                         "ORDER BY INDICE)")),
              "902:3 908:1 908:1");
    EXPECT_EQ(linhasGravadas("INTER3"), 0);
    EXPECT_EQ(linhasGravadas("INTER32"), 0);
}

// The group column: "04" typed into a new line moves the cursor on to the
// code column; "4" alone leaves it in the group.
TEST_F(BoletimConsumoSUSTest, TwoDigitsTypedInTheGroupMoveToTheCode)
{
    ScriptedMessages msgs;
    ui::DBGrid* g = abreSUS();
    const int grupo = g->dataModel()->columnOfField(QStringLiteral("GRUPOSUS"));
    const int codigo = g->dataModel()->columnOfField(QStringLiteral("CODIGOAMB"));
    for (const char* digitos : {"4", "04"}) {
        clicaSUS("SpeedButton29");
        ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Insert);
        g->setCurrentIndex(g->dataModel()->index(DadosConta()->CPS2->recNo(), grupo));
        tav::test::processa();
        const QString texto = QLatin1String(digitos);
        QTest::keyClicks(g, texto.left(1));
        tav::test::processa();
        if (texto.size() > 1) {
            QWidget* editor = g->findChild<QWidget*>(QStringLiteral("EditorGrade"));
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, texto.mid(1));
            tav::test::processa();
        }
        EXPECT_EQ(g->currentIndex().column(), texto.size() == 2 ? codigo : grupo) << digitos;
        DadosConta()->CPS2->cancel();
    }
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// The authorship of a material line: without an issue item only who made
// it; issued without a bar code, the issue and the stock without the
// traceability block.
TEST_F(BoletimConsumoSUSTest, TheMaterialAuditShowsTheStockIssueWhenThereIsOne)
{
    executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (900, 'CENTRO CIRURGICO')");
    executa("UPDATE USUARIOS SET DEPTO = 900 WHERE CODIGO = 5");
    noEstoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, MOVSTOK, USER1, CODIGOBARRA) VALUES (9, 404, 3, 5, NULL)");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, DATA, QUANTIDADE, UNITARIO, TOTAL, USER1, DATA1, SAIDA) "
            "VALUES (1, 1, 901, '2026-03-10', 1, 10, 10, 5, '2026-03-10 10:00', NULL)");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, DATA, QUANTIDADE, UNITARIO, TOTAL, USER1, DATA1, SAIDA) "
            "VALUES (2, 1, 902, '2026-03-10', 1, 5, 5, 5, '2026-03-10 10:00', 9)");
    ScriptedMessages msgs;
    msgs.allowAny();
    abreSUS();
    subPaginaSUS(true);
    db::DataSet* mm = DadosConta()->CPS3;
    ASSERT_EQ(mm->recordCount(), 2);
    mm->first();
    clicaSUS("SpeedButton20");
    ASSERT_EQ(msgs.seen().size(), 1u) << s(msgs.transcript());
    EXPECT_EQ(s(msgs.seen()[0].text), "Responsável pela inclusão: 5 - ANA\rDepartamento do Usuário: CENTRO CIRURGICO\r"
                                      "Data da inclusão: 10/03/2026 10:00:00");
    msgs.clear();
    mm->last();
    clicaSUS("SpeedButton20");
    ASSERT_EQ(msgs.seen().size(), 1u) << s(msgs.transcript());
    const QString texto = msgs.seen()[0].text;
    EXPECT_TRUE(texto.contains(QStringLiteral("\rCodigo da Saida do Estoque:404\rRealizado pelo Estoque:3"))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("RASTREABILIDADE"))) << s(texto);
}

// A user who may only look: include, kit and delete refused with the rights
// message on this page too.
TEST_F(BoletimConsumoSUSTest, AUserWhoMayOnlyLookCannotPostDeleteOrLaunch)
{
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, DATA, QUANTIDADE, UNITARIO, TOTAL, USER1) VALUES (1, 1, 901, '2026-03-10', 1, 10, 10, 5)");
    sessao(8);
    ScriptedMessages msgs;
    abreSUS();
    subPaginaSUS(true);
    const struct {
        const char* botao;
        const char* mensagem;
    } casos[] = {{"SpeedButton29", "Você não tem permissão para Incluir!"},
                 {"SpeedButton28", "Você não tem permissão para Incluir!"},
                 {"SpeedButton27", "Você não tem permissão para Excluir!"}};
    for (const auto& c : casos) {
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.mensagem));
        clicaSUS(c.botao);
        msgs.verifyDone();
    }
    EXPECT_FALSE(kitVisto);
    EXPECT_EQ(linhasGravadas("CPS3"), 1);
    EXPECT_EQ(DadosConta()->CPS3->state(), db::State::Browse);
}

// ---------------------------------------------------------------- the print bar

class BoletimBarraTest : public BoletimConsumoTest {
protected:
    void SetUp() override
    {
        BoletimConsumoTest::SetUp();
        // The program's windows the bar opens.
        if (!ui::windowRegistry().contains(QStringLiteral("TAihpROC"))) sus::registerWindows(ui::windowRegistry());
        // As at start-up: the physician's record hands in its record history.
        physician_record::registraProntuarioBoletim();
        listcir::emissor() = [this](const report::Document& doc, bool direto, QWidget*) {
            impressos << report::captureText(doc).texts(0).join(QLatin1Char('\n'));
            diretos << direto;
        };
    }
    void TearDown() override
    {
        listcir::emissor() = nullptr;
        BoletimConsumoTest::TearDown();
    }
    void imagem(int numero, const QString& tipo, const QString& nome)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(QColor(Qt::blue));
        QByteArray jpg;
        QBuffer b(&jpg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
        q.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM) VALUES (:N, :T, :NOME, :IMG)"));
        q.setParam(QStringLiteral("N"), numero);
        q.setParam(QStringLiteral("T"), tipo);
        q.setParam(QStringLiteral("NOME"), nome);
        q.setParam(QStringLiteral("IMG"), jpg);
        q.execSQL();
        SGBD()->TransImagens->commit();
    }
    void clicaBarra(const char* nome)
    {
        auto* b = janela->findChild<QWidget*>(QStringLiteral("PainelImpressao"))->findChild<QAbstractButton*>(QLatin1String(nome));
        ASSERT_NE(b, nullptr) << nome;
        tav::test::clica(b);
    }
    QStringList impressos;
    QList<bool> diretos;
};

// The surgeon without his initials' picture: no question, previewed. With
// it: asked, No prints without; "Imprime Direto" ticked prints at once.
TEST_F(BoletimBarraTest, TheSurgeonsReportAsksForTheInitialsOnlyWhenThereArePicturesAndPrintsDirectWhenTicked)
{
    {
        ScriptedMessages msgs;
        abre();
        clicaBarra("w_Cartao");
        EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
    }
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_FALSE(diretos.value(0));
    imagem(1, QStringLiteral("medicos1"), QStringLiteral("RUBRICA"));
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?"), ui::Answer::No);
    tav::test::clica(janela->findChild<QWidget*>(QStringLiteral("PainelImpressao"))->findChild<QCheckBox*>(QStringLiteral("CheckBox1")));
    clicaBarra("w_Cartao");
    msgs.verifyDone();
    ASSERT_EQ(impressos.size(), 2);
    EXPECT_TRUE(diretos.value(1));
    EXPECT_EQ(impressos[0], impressos[1]);   // No: the same report, no picture
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Deseja adicionar a assinatura digitalizada"), ui::Answer::Yes);
    clicaBarra("w_Cartao");
    msgs.verifyDone();
    ASSERT_EQ(impressos.size(), 3);
    EXPECT_TRUE(impressos[2].contains(QStringLiteral("[imagem]"))) << s(impressos[2]);
    EXPECT_FALSE(impressos[1].contains(QStringLiteral("[imagem]")));
}

// "AIH" opens the AIH request data of the bulletin's attendance, as the bulletin's caller.
TEST_F(BoletimBarraTest, TheAIHButtonOpensTheRequestDataOfTheBulletinsAttendance)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    abre();
    abreAtendimento(6);   // another window stands elsewhere
    bool visto = false;
    QString origem, atendimento;
    tav::test::quandoModal<TAihpROC>(visto, [&](TAihpROC* d) {
        origem = d->veiodeonde;
        atendimento = d->codigocps;
        d->reject();
    });
    clicaBarra("BotaoAIH");
    ASSERT_TRUE(visto);
    EXPECT_EQ(s(origem), "C");
    EXPECT_EQ(s(atendimento), "1");
}

// "Gerar" twice: the first press creates the attendance's prescription and
// says so, the second opens that one; the window shows its medications page.
TEST_F(BoletimBarraTest, GerarTwiceMakesOnePrescriptionAndOpensIt)
{
    if (!ui::windowRegistry().contains(QStringLiteral("TCad_PrescricaoMed"))) prescription::registerWindows(ui::windowRegistry());
    // The physician who writes it.
    executa("UPDATE USUARIOS SET MEDICO = 1 WHERE CODIGO = 1");
    sessao(1);
    Dados()->medicoatualsistema = QStringLiteral("1");
    ScriptedMessages msgs;
    msgs.allowAny(ui::Answer::Yes);
    abre();
    clicaBarra("Button5");
    EXPECT_TRUE(msgs.transcript().contains(QStringLiteral("Prescrição criada com sucesso.\rNecessário completar a prescrição")))
        << s(msgs.transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM NOTAMED WHERE CODIGOCPS = 1").toInt(), 1);
    const int nota = valorGravado("SELECT MIN(A_NOTAMED) FROM NOTAMED WHERE CODIGOCPS = 1").toInt();
    msgs.clear();
    ASSERT_TRUE(tav::test::mostraAtiva(janela.get()));
    clicaBarra("Button5");
    EXPECT_FALSE(msgs.transcript().contains(QStringLiteral("Prescrição criada"))) << s(msgs.transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM NOTAMED WHERE CODIGOCPS = 1").toInt(), 1);
    auto* prescricao = janela->findChild<QWidget*>(QStringLiteral("Cad_PrescricaoMed"));
    if (!prescricao)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("TCad_PrescricaoMed")) prescricao = w;
    ASSERT_NE(prescricao, nullptr);
    auto* ds = prescricao->findChild<db::DataSet*>(QStringLiteral("NotaMed"));
    if (ds) EXPECT_EQ(ds->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(), nota);
    auto* paginas = prescricao->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(paginas, nullptr);
    EXPECT_EQ(s(paginas->currentWidget()->objectName()), "Tela5");
}

// "Boletim de Anestesia": the chart's nineteen medication lines take the
// first nineteen of a kit of 25 items; an empty kit leaves "1." to "19.".
// The bulletin's date, surgeon, patient and insurer are printed.
TEST_F(BoletimBarraTest, TheAnaesthesiaChartListsNineteenKitItems)
{
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (90, 'KIT GRANDE', 'S')");
    for (int i = 1; i <= 25; ++i) {
        executa(QStringLiteral("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_ATIVO) VALUES (%1, 'ITEM %2', '72140011', 'S')").arg(1000 + i).arg(i, 2, 10, QLatin1Char('0')));
        executa(QStringLiteral("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (%1, 90, %2, 1)").arg(100 + i).arg(1000 + i));
    }
    executa("UPDATE NOTASALA1 SET KIT = 90, DATA = '2026-03-10 11:00' WHERE NUMERO = 20");
    ScriptedMessages msgs;
    abre();
    clicaBarra("BitBtn3");
    ASSERT_EQ(impressos.size(), 1);
    const QString texto = impressos[0];
    int itens = 0, linhas = 0;
    for (int i = 1; i <= 25; ++i) itens += texto.contains(QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0'))) ? 1 : 0;
    for (int i = 1; i <= 19; ++i) linhas += texto.contains(QRegularExpression(QStringLiteral("(^|\\n)%1\\. ITEM \\d\\d").arg(i))) ? 1 : 0;
    EXPECT_EQ(itens, 19) << s(texto);
    EXPECT_EQ(linhas, 19) << s(texto);
    EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("(^|\\n)20\\."))));
    for (const char* esperado : {"FICHA DE ANESTESIA", "Data:10/03/26", "MARIA", "DR. TESTE", "Convênio:PLANO SAUDE"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;

    executa("UPDATE NOTASALA1 SET KIT = NULL WHERE NUMERO = 20");
    clicaBarra("BitBtn3");
    ASSERT_EQ(impressos.size(), 2);
    for (int i = 1; i <= 19; ++i)
        EXPECT_TRUE(impressos[1].contains(QRegularExpression(QStringLiteral("(^|\\n)%1\\.(\\n|$)").arg(i)))) << i << s(impressos[1]);
    EXPECT_FALSE(impressos[1].contains(QStringLiteral("ITEM")));
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// The other layout of the state "PE": the bulletin's "Relatório Médico"
// prints it without the signature question; the anaesthesia type by its
// code ("3" a word, "7" nothing); each team line is name, council-type code,
// number and state, a professional without a known council type left out;
// the blank form keeps the attendance's date, time and bed but not the
// patient's name nor the attendance number.
TEST_F(BoletimBarraTest, TheStatePELayoutOfTheSurgeonsReport)
{
    EXPECT_EQ(s(TRelCirurgiaPe::TipoAnestesia(QStringLiteral("3"))), "Bloqueio c/Sedação");
    EXPECT_EQ(s(TRelCirurgiaPe::TipoAnestesia(QStringLiteral("7"))), "");
    EXPECT_EQ(s(TRelCirurgiaPe::TipoAnestesia(QString())), "");
    executa("INSERT INTO TISS12 (CODIGO, DESCRICAO) VALUES ('06', 'CRM')");
    executa("UPDATE MEDICOS SET TIPOCONSELHO = '06', A_CREMEB = '1234', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB) VALUES (2, 'DR. SEM CONSELHO', 'S', '999')");
    executa("UPDATE NOTASALA1 SET AUXILIAR1 = 2, TIPOANEST = '3', INICIOCIR = '2026-03-10 23:30', FINALCIR = '2026-03-11 00:30', "
            "DIAGNOSTICOPRE = 'HERNIA INGUINAL' WHERE NUMERO = 20");
    executa("UPDATE CPS1 SET A_LEITO = 12 WHERE CODIGOCPS = 1");
    executa("UPDATE EMPRESAS SET UF = 'PE'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    imagem(1, QStringLiteral("medicos1"), QStringLiteral("RUBRICA"));
    ScriptedMessages msgs;
    abre();
    clicaBarra("w_Cartao");
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
    ASSERT_EQ(impressos.size(), 1);
    const QString texto = impressos[0];
    for (const char* esperado : {"RELATÓRIO DE CIRURGIA", "DR. TESTE, 06: 1234/BA", "Bloqueio c/Sedação", "10/03/2026 23:30", "11/03/2026 00:30",
                                 "HERNIA INGUINAL", "MARIA", "QUATOL/LEITO", "12", "RelCirurgiaPe", "Página: 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("DR. SEM CONSELHO")));

    // The blank form of the attendance record.
    TRelCirurgiaPe branco;
    branco.QRDBText1 = false;
    const QString vazio = report::captureText(branco.Documento(1)).texts(0).join(QLatin1Char('\n'));
    EXPECT_FALSE(vazio.contains(QStringLiteral("MARIA"))) << s(vazio);
    EXPECT_TRUE(vazio.contains(QStringLiteral("DATA: 10/03/2026 às 08:00"))) << s(vazio);
    EXPECT_TRUE(vazio.contains(QStringLiteral("\n12\n")) || vazio.endsWith(QStringLiteral("\n12"))) << s(vazio);
    // Nothing under "ATENDIMENTO" (the page number 1 is the footer's).
    const int atendimento = vazio.indexOf(QStringLiteral("ATENDIMENTO")), cirurgiao = vazio.indexOf(QStringLiteral("CIRURGIÁO"));
    ASSERT_GT(cirurgiao, atendimento);
    EXPECT_FALSE(vazio.mid(atendimento, cirurgiao - atendimento).contains(QLatin1Char('1'))) << s(vazio);
}

// The page "Prontuário": the patient's record history, loaded when its tab
// is clicked, of the bulletin's own patient (attendance 1, MARIA), even
// while the shared attendance stands on another patient's (6, JOSE).
// Without the physician's record in the program the page is not shown.
TEST_F(BoletimBarraTest, TheRecordPageShowsTheBulletinPatientsHistory)
{
    executa("UPDATE CPS1 SET ATENDIMENTO = 'DOR NA VIRILHA' WHERE CODIGOCPS = 1");
    executa("UPDATE CPS1 SET ATENDIMENTO = 'FEBRE ALTA' WHERE CODIGOCPS = 6");
    abre();
    abreAtendimento(6);   // another window stands elsewhere
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(paginas->isTabVisible(TBoletimCirurgico::PgProntuario));
    auto* historico = janela->findChild<TfrProntuario*>(QStringLiteral("frProntuario1"));
    ASSERT_NE(historico, nullptr);
    EXPECT_TRUE(historico->w_ObsTotal()->toPlainText().isEmpty());
    QTabBar* abas = paginas->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, Qt::NoModifier, abas->tabRect(TBoletimCirurgico::PgProntuario).center());
    tav::test::processa();
    ASSERT_EQ(paginas->currentIndex(), TBoletimCirurgico::PgProntuario);
    const QString texto = historico->w_ObsTotal()->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Atendimento nº 1"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("DOR NA VIRILHA"))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("FEBRE ALTA"))) << s(texto);
    EXPECT_TRUE(historico->isVisible());

    const boletimprontuario::Quadro guardado = boletimprontuario::quadro();
    boletimprontuario::quadro() = {};
    abre();
    paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    EXPECT_FALSE(paginas->isTabVisible(TBoletimCirurgico::PgProntuario));
    EXPECT_EQ(janela->Prontuario, nullptr);
    boletimprontuario::quadro() = guardado;
}

}  // namespace
