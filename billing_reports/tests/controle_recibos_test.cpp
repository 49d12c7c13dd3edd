// The receipts register: its balance rules, the first receipt of an
// account, logical deletion, the discounts and the prints of a row.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtPrintSupport/QPrintDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cmath>
#include <memory>
#include <vector>

#include "billing_reports/ControleRecibos.h"
#include "billing_reports/IncFormaPagamento.h"
#include "billing_reports/RelReciboC.h"
#include "core/Formatacao.h"
#include "data/ChavesUnicas.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "ui_ControleRecibos.h"
#include "platform/db/Error.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The \r is a carriage return between the two lines of the message, and the word after it is
// "está". Tests that expect a part of the message quote the text after the return.
const QString kIgual = QStringLiteral("Valor total da(s) forma(s) de pagamento(s)\restá igual ao total do atendimento");
const QString kMaior = QStringLiteral("Valor total da(s) forma(s) de pagamento(s)\restá maior que o total do atendimento");

TEST(ControleRecibosRegras, ValorDoNovoRecibo)
{
    // A case holds the total already received, the net value of the account and the kind, then
    // what is expected: the value proposed, null when there is none, and the refusal text, empty
    // when the receipt is allowed.
    struct Caso {
        double total, liquido;
        int tipo;
        QVariant valor;
        QString recusa;
    };
    const Caso casos[] = {
        {0, 100.004, 1, 100.0, {}},            // no receipt yet: the net value, rounded
        {60, 100, 1, 40.0, {}},                // the remainder
        {60, 100, 9, {}, {}},                  // kind 9 proposes nothing
        {120, 100, 1, {}, kMaior},
        {100, 100, 1, {}, kIgual},
        {100.001, 100, 1, {}, {}},             // equal only once rounded: left blank
    };
    for (const Caso& c : casos) {
        const recibos::ValorNovo v = recibos::ValorNovoRecibo(c.total, c.liquido, c.tipo);
        SCOPED_TRACE(testing::Message() << c.total << " / " << c.liquido << " / " << c.tipo);
        EXPECT_EQ(v.recusa, c.recusa);
        // Whether there is a value is settled first, because a null QVariant converts to 0 and
        // would pass for a proposal of zero.
        ASSERT_EQ(v.valor.isNull(), c.valor.isNull());
        if (!c.valor.isNull()) EXPECT_NEAR(v.valor.toDouble(), c.valor.toDouble(), 0.005);
    }
}

TEST(ControleRecibosRegras, TotalDasFormasNaoPassaDoAtendimento)
{
    // The arguments are the new value, the sum of the receipts, the value stored in the row being
    // changed, the account's total and the kind. The stored value is taken out before the new one
    // is added: 100 - 100 + 80 = 80, within the 100.
    EXPECT_TRUE(recibos::ValorDentroDoTotal(80, 100, 100, 100, 1));    // 100 changed to 80
    EXPECT_FALSE(recibos::ValorDentroDoTotal(120, 100, 100, 100, 1));  // 100 changed to 120
    EXPECT_TRUE(recibos::ValorDentroDoTotal(100, 0, 0, 100, 1));
    EXPECT_FALSE(recibos::ValorDentroDoTotal(100.01, 0, 0, 100, 1));
    // A new row has no earlier value to take out: 60 + 41 = 101 passes the 100. One cent over, as
    // in the line above, is enough to be refused.
    EXPECT_FALSE(recibos::ValorDentroDoTotal(41, 60, 0, 100, 1));
    EXPECT_TRUE(recibos::ValorDentroDoTotal(500, 60, 0, 100, 9));      // kind 9 has no limit
}

TEST(ControleRecibosRegras, FormasPagamentoExtensoECpf)
{
    // The list and the check must agree: a form offered to the user but not accepted by
    // FormaPagamentoValida would abort the edit of the field.
    for (const QString& f : recibos::FormasPagamento()) EXPECT_TRUE(recibos::FormaPagamentoValida(f)) << s(f);
    EXPECT_EQ(recibos::FormasPagamento().size(), 20);
    // The form is compared as written. A dropped accent, a lower-case letter or an empty text
    // makes it invalid, so code that compares or stores a form must use the exact spelling of the
    // list.
    for (const char* f : {"J - Credito Antecipado ", "3 - Cartão Débito", "1 - dinheiro", ""})
        EXPECT_FALSE(recibos::FormaPagamentoValida(QString::fromUtf8(f))) << f;
    // Of these forms cash alone earns the discount; the cheque is refused although it is not a
    // card.
    EXPECT_TRUE(recibos::DescontoElegivel(QStringLiteral("1 - Dinheiro")));
    EXPECT_FALSE(recibos::DescontoElegivel(QStringLiteral("2 - Cheque")));
    EXPECT_FALSE(recibos::DescontoElegivel(QStringLiteral("4 - Crédito Visa")));

    // The receipt writes the amount one as "HUM", where the general routine writes "UM". Amounts
    // that do not begin with one come out the same from both, as with 25 below.
    EXPECT_TRUE(recibos::ValorExtensoRecibo(1).startsWith(QStringLiteral("HUM "))) << s(recibos::ValorExtensoRecibo(1));
    EXPECT_TRUE(core::ValorExtenso(QStringLiteral("REAL "), QStringLiteral("REAIS "), 1).startsWith(QStringLiteral("UM ")));
    EXPECT_TRUE(recibos::ValorExtensoRecibo(1000).startsWith(QStringLiteral("HUM ")) || recibos::ValorExtensoRecibo(1000).startsWith(QStringLiteral("MIL")))
        << s(recibos::ValorExtensoRecibo(1000));
    EXPECT_EQ(recibos::ValorExtensoRecibo(25), core::ValorExtenso(QStringLiteral("REAL "), QStringLiteral("REAIS "), 25));

    // Eleven digits get the points and dash of a CPF. Fourteen digits are a CNPJ and pass through
    // unchanged.
    EXPECT_EQ(recibos::FormataCpfNota(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(recibos::FormataCpfNota(QStringLiteral("12345678000199")), QStringLiteral("12345678000199"));
    EXPECT_TRUE(recibos::TextoNota(QDate(2026, 4, 4), QStringLiteral("HOSPITAL"), QStringLiteral("1"), 10, QStringLiteral("X"))
                    .startsWith(QStringLiteral("Aos(s) quatro  de Abril de dois mil e vinte e seis, pagarei")))
        << s(recibos::TextoNota(QDate(2026, 4, 4), QStringLiteral("HOSPITAL"), QStringLiteral("1"), 10, QStringLiteral("X")));
}

// ---------------------------------------------------------------- receipt and note texts

TEST(RelReciboCTextos, DocumentoEPagador)
{
    // The length decides the label: fourteen digits give CNPJ and the shorter numbers here, even
    // "123", give CPF. Blank text gives nothing at all, since the leading comma is part of the
    // result and would otherwise be left hanging in the sentence.
    struct Doc {
        const char* documento;
        const char* texto;
    };
    const Doc docs[] = {
        {"52998224725", ", CPF: 52998224725"},
        {"12345678000199", ", CNPJ: 12345678000199"},
        {"", ""},
        {"   ", ""},
        {"123", ", CPF: 123"},
    };
    for (const Doc& d : docs) EXPECT_EQ(recibos::DocumentoRecibo(QString::fromUtf8(d.documento)), QString::fromUtf8(d.texto)) << d.documento;

    const QString cpf = QStringLiteral(", CPF: 52998224725");
    // A case of the receipt sentence. titular puts a comma after the document; total removes the
    // space before ", referente a" and, with no subject given, supplies "material utilizado". The
    // texts are compared exactly, so the trailing space of the fourth case counts.
    struct Caso {
        const char* pagador;
        bool titular, total;
        const char* referente;
        const char* texto;
    };
    const Caso casos[] = {
        {"MARIA", false, false, "CONSULTA", "Recebemos de MARIA, CPF: 52998224725 a importância de R$ 1.234,50 (X) , referente a CONSULTA"},
        {"JOAO", true, false, "CONSULTA", "Recebemos de JOAO, CPF: 52998224725, a importância de R$ 1.234,50 (X) , referente a CONSULTA"},
        {"MARIA", false, true, "", "Recebemos de MARIA, CPF: 52998224725 a importância de R$ 1.234,50 (X), referente a material utilizado"},
        {"JOAO", true, true, "", "Recebemos de JOAO, CPF: 52998224725, a importância de R$ 1.234,50 (X), referente a material utilizado "},
        {"JOAO", true, true, "EXAMES", "Recebemos de JOAO, CPF: 52998224725, a importância de R$ 1.234,50 (X), referente a EXAMES"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(s(recibos::TextoReciboC(QString::fromUtf8(c.pagador), cpf, c.titular, 1234.5, QStringLiteral("X"), QString::fromUtf8(c.referente),
                                          c.total)),
                  c.texto);
}

TEST(RelReciboCTextos, NotaVenceEmTrintaDiasComOAnoPorExtenso)
{
    // The issue date, the due date expected in words and the beginning of the note's text. The
    // cases cross a month end, a year end and the February of 2100, which is not a leap year: 27
    // February plus 30 days is 29 March.
    struct Caso {
        QDate emissao;
        const char* vencimento;
        const char* inicio;
    };
    const Caso casos[] = {
        {QDate(2021, 3, 1), "31 de Março de 2021", "Aos(s) trinta e um  de Março de dois mil e vinte e um, pagarei por esta única via de NOTA PROMISSÓRIA a(o) HOSPITAL"},
        {QDate(2022, 12, 15), "14 de Janeiro de 2023", "Aos(s) quatroze  de Janeiro de dois mil e vinte e três, pagarei"},
        {QDate(2031, 1, 1), "31 de Janeiro de 2031", "Aos(s) trinta e um  de Janeiro de dois mil e trinta e um, pagarei"},
        {QDate(2019, 6, 1), "1 de Julho de 2019", "Aos(s) um  de Julho de dois mil e dezenove, pagarei"},
        {QDate(2100, 2, 27), "29 de Março de 2100", "Aos(s) vinte e nove  de Março de dois mil e cem, pagarei"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(s(c.emissao.toString()));
        // VencimentoNota adds the thirty days itself, whereas TextoNota takes the due date ready
        // made. Passing the issue date to TextoNota would print a note due on the day it was
        // issued.
        EXPECT_EQ(s(recibos::VencimentoNota(c.emissao)), c.vencimento);
        const QString texto = recibos::TextoNota(c.emissao.addDays(30), QStringLiteral("HOSPITAL"), QStringLiteral("11"), 150, QStringLiteral("SALVADOR"));
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.inicio))) << s(texto);
        // The two endings accepted differ by a single space after "reais", which comes from the
        // routine that writes the amount in words.
        EXPECT_TRUE(texto.endsWith(QStringLiteral(", CNPJ 11 ou à sua ordem, a quantia de Cento e cinquenta reais  em moeda corrente deste país, pagável em SALVADOR")) ||
                    texto.endsWith(QStringLiteral(", CNPJ 11 ou à sua ordem, a quantia de Cento e cinquenta reais em moeda corrente deste país, pagável em SALVADOR")))
            << s(texto);
    }
    // The years after 2000 take "dois mil e", while 2000 itself is plain "dois mil" with no
    // dangling "e".
    for (int ano = 2019; ano <= 2023; ++ano) EXPECT_TRUE(recibos::AnoPorExtenso(ano).startsWith(QStringLiteral("dois mil e "))) << ano;
    EXPECT_EQ(s(recibos::AnoPorExtenso(2023)), "dois mil e vinte e três");
    EXPECT_EQ(s(recibos::AnoPorExtenso(2000)), "dois mil");
    // An address without district or city keeps its separators.
    EXPECT_EQ(s(recibos::EnderecoNota(QStringLiteral("RUA A, 10"), QStringLiteral(" "), QString(), QStringLiteral("BA"), QStringLiteral("40000000"))),
              "RUA A, 10, , /BA CEP:40000000");
}

// Fixture for the receipts register on account 1, whose total is 100. Tests put receipts in the
// table with recibo(), open the window with abre() and then call its handlers directly. Prints go
// to a replaced output that keeps their text, so no preview is shown.
class ControleRecibosTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // The total is written before the account is opened, so the account loaded already has the
        // 100 that the balance rules are measured against.
        executa("UPDATE CPS1 SET VALORTOTAL = 100 WHERE CODIGOCPS = 1");
        abreAtendimento(1);
        janela = std::make_unique<TControleRecibos>();
        // Stands in for the preview and the printer: keeps the text of the last document and
        // counts the prints, those sent directly being counted apart in diretas.
        janela->mostraImpressao = [this](const report::Document& d, bool direto) {
            impressa = report::captureText(d);
            diretas += direto ? 1 : 0;
            ++impressas;
        };
    }
    void TearDown() override
    {
        // The window goes first, because its datasets work on the database that the base fixture
        // takes down.
        janela.reset();
        AtendimentoFixture::TearDown();
    }
    // Abre chooses the account and FormActivate lists its receipts. Activation also inserts a cash
    // receipt for the whole total when the account has none, so a test that wants other receipts
    // must insert them before this call.
    void abre()
    {
        janela->Abre(1);
        janela->FormActivate();
    }
    // Inserts by SQL, past the window's rules, so totals above the account's and deleted rows can
    // be set up. excluido is 'N' for a live receipt, 'S' for a deleted one and 'B' for a
    // promissory note already paid.
    void recibo(double valor, const char* forma = "1 - Dinheiro", const char* excluido = "N")
    {
        executa("INSERT INTO RECIBO (CPS, CODIGOPAC, VALOR, FORMAP, EXCLUIDO, A_NOME, DATA) VALUES (1, 1, :P0, :P1, :P2, 'MARIA', :P3)",
                {valor, QString::fromUtf8(forma), QString::fromUtf8(excluido), QDateTime(QDate(2026, 3, 10), QTime(9, 0))});
    }
    // Counts the rows the window lists, which can be fewer than those in the table: logically
    // deleted receipts and rows left out by a search are not among them.
    int linhas() const { return janela->Recibo->recordCount(); }
    double campo(const char* nome) const { return janela->Recibo->fieldByName(QLatin1String(nome))->asFloat(); }

    std::unique_ptr<TControleRecibos> janela;
    report::TextCapture impressa;
    int impressas = 0, diretas = 0;
};

TEST_F(ControleRecibosTest, ContaSemRecibosGanhaUmEmDinheiroDoTotal)
{
    // No receipt was inserted first, so it is the activation that creates one. Browse state
    // afterwards means the row was posted and is not left waiting for a save.
    abre();
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(janela->Recibo->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECIBO WHERE CPS = 1 AND FORMAP = '1 - Dinheiro' AND VALOR = 100 AND EXCLUIDO = 'N' AND USER1 = 1").toInt(), 1);
    // The receipt is dated at the moment it was registered; the key the database drew.
    const QDateTime data = janela->Recibo->fieldByName(QStringLiteral("DATA"))->asDateTime();
    EXPECT_LE(std::abs(data.secsTo(QDateTime::currentDateTime())), 120) << s(data.toString());
    // The key is drawn by the database, so the window must read it back after posting; otherwise
    // the current row would not carry the INDICE stored.
    EXPECT_EQ(janela->Recibo->fieldByName(QStringLiteral("INDICE"))->asInteger(), valor("SELECT MAX(INDICE) FROM RECIBO").toInt());
    EXPECT_EQ(janela->ui->w_NomePaciente->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(janela->ui->LabelEstado->text(), QStringLiteral("Navegando..."));
    // A second activation adds nothing.
    janela->FormActivate();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECIBO").toInt(), 1);
}

TEST_F(ControleRecibosTest, SegundoReciboTomaOSaldoEOTotalCobertoRecusa)
{
    recibo(60);
    abre();
    ASSERT_EQ(linhas(), 1);
    // The new row opens with what is still to be received: 100 - 60 = 40.
    janela->IncluirClick();
    EXPECT_EQ(janela->Recibo->state(), db::State::Insert);
    EXPECT_DOUBLE_EQ(campo("VALOR"), 40);
    // Dated at the moment of its registration, whatever the rows before it.
    EXPECT_LE(std::abs(janela->Recibo->fieldByName(QStringLiteral("DATA"))->asDateTime().secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(janela->ui->LabelEstado->text(), QStringLiteral("Incluindo..."));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Forma de Pagamento Invalida"));
        // The form is checked when the field is set, not at the save: the abort comes at once and
        // the row stays in insertion, ready for a valid form.
        EXPECT_THROW(janela->Recibo->fieldByName(QStringLiteral("FORMAP"))->setValue(QStringLiteral("J - Credito Antecipado ")), db::Abort);
    }
    janela->Recibo->fieldByName(QStringLiteral("FORMAP"))->setValue(QStringLiteral("2 - Cheque"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Gravar Registro?"), ui::Answer::Yes);
        janela->GravarClick();
    }
    EXPECT_EQ(linhas(), 2);
    EXPECT_DOUBLE_EQ(valor("SELECT SUM(VALOR) FROM RECIBO WHERE CPS = 1").toDouble(), 100);
    // Covered exactly: a third one is refused and nothing is left inserting.
    ScriptedMessages msgs;
    // 60 + 40 covers the 100 exactly. The refusal comes before the dataset enters insertion, so
    // there is no half-made row to cancel.
    msgs.expect(ui::MsgKind::Error, QStringLiteral("está igual ao total do atendimento"));
    EXPECT_THROW(janela->IncluirClick(), db::Abort);
    EXPECT_EQ(janela->Recibo->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 2);
}

TEST_F(ControleRecibosTest, AlteracaoPassaOuNaoDoTotal)
{
    recibo(100);
    // This user setting is what lets AlterarClick put the row in edit; without it the click does
    // nothing, as the next test shows.
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (1, 'VANTELO', 'DescontoParticular', 'S')");
    abre();
    janela->AlterarClick();
    ASSERT_EQ(janela->Recibo->state(), db::State::Edit);
    // antigovalor keeps the value the row had when the edit began. The check at the save takes it
    // out of the sum, so 120 is measured as 100 - 100 + 120 and not as 220.
    EXPECT_DOUBLE_EQ(janela->antigovalor, 100);
    janela->Recibo->fieldByName(QStringLiteral("VALOR"))->setValue(120.0);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Gravar Registro?"), ui::Answer::Yes);
        msgs.expect(ui::MsgKind::Error, QStringLiteral("está maior que o Total do CPS"));
        // The question comes first and the limit is checked after the answer. The abort leaves the
        // row in edit, so the user can correct the value and save again.
        EXPECT_THROW(janela->GravarClick(), db::Abort);
    }
    EXPECT_EQ(janela->Recibo->state(), db::State::Edit);
    janela->Recibo->fieldByName(QStringLiteral("VALOR"))->setValue(80.0);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Gravar Registro?"), ui::Answer::Yes);
        janela->GravarClick();
    }
    EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM RECIBO").toDouble(), 80);
    // USER2 records who changed the receipt, while USER1, set at the insertion, records who
    // registered it.
    EXPECT_EQ(valor("SELECT USER2 FROM RECIBO").toInt(), 1);
}

TEST_F(ControleRecibosTest, AlteracaoSemDescontoParticularNaoFazNada)
{
    recibo(100);
    abre();
    // The user has no DescontoParticular setting here. The click gives no message and leaves the
    // dataset in Browse.
    janela->AlterarClick();
    EXPECT_EQ(janela->Recibo->state(), db::State::Browse);
}

TEST_F(ControleRecibosTest, ExclusaoComMotivoTiraOReciboDoSaldo)
{
    recibo(100);
    abre();
    {
        // An empty motive leaves the receipt live.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        // The user confirms the deletion but gives no reason. The deletion depends on both
        // answers, so the receipt is still listed.
        msgs.expectInput(QStringLiteral("Motivo"), QString());
        janela->ExcluirClick();
    }
    EXPECT_EQ(linhas(), 1);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        msgs.expectInput(QStringLiteral("Motivo"), QStringLiteral("lançado em duplicidade"));
        janela->ExcluirClick();
    }
    EXPECT_EQ(linhas(), 0);
    // The row is kept and marked, with its reason and the moment of deletion. Queries that add up
    // receipts must therefore look at EXCLUIDO.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECIBO WHERE EXCLUIDO = 'S' AND MOTIVOEXC = 'lançado em duplicidade' AND EXCLUSAO IS NOT NULL").toInt(), 1);
    // Still listed on the second page, and no longer counted.
    janela->PaginaChange();
    EXPECT_EQ(janela->RecibosTotais->recordCount(), 1);
    janela->IncluirClick();
    // With its one receipt deleted, the account is open for the full 100 again.
    EXPECT_DOUBLE_EQ(campo("VALOR"), 100);
    janela->CancelarClick();
}

TEST_F(ControleRecibosTest, NotaPagaEVaziaNaoContam)
{
    // Three receipts, of which one counts. The paid note is marked 'B' and the cheque of 20 has a
    // null EXCLUIDO; 'N' alone enters the balance, so 100 - 10 = 90 is proposed.
    recibo(30, "Z - Nota Promissória", "B");
    executa("INSERT INTO RECIBO (CPS, CODIGOPAC, VALOR, FORMAP) VALUES (1, 1, 20, '2 - Cheque')");   // EXCLUIDO empty
    recibo(10, "2 - Cheque", "N");
    abre();
    janela->IncluirClick();
    EXPECT_DOUBLE_EQ(campo("VALOR"), 90);
    janela->CancelarClick();
}

TEST_F(ControleRecibosTest, DescontoAVistaTiraDezPorCentoEConfereAConta)
{
    // The account needs a service line, since the discount also lowers what was charged. The
    // account is opened again after the insertion so that the window works with the new line.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, A_MEDICOS, A_CODMOE, DATA, HORA, VALOR, QUANTIDADE, COBRAR) VALUES (900, 1, '10101012', 1, 5, '2026-03-10', '2026-03-10 10:00', 100, 1, 'S')");
    abreAtendimento(1);
    recibo(60);
    recibo(40);
    // The three receipts add up to 100,50, above the total; this is possible because recibo() does
    // not go through the window's check.
    recibo(0.5, "4 - Crédito Visa");   // a card is not discounted
    abre();
    janela->DescontoClick(0);
    // Ten per cent off each cash receipt: 60 becomes 54 and 40 becomes 36. The query returns two
    // rows and the first is read, hence the opposite orders here and in the next line.
    EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM RECIBO WHERE FORMAP = '1 - Dinheiro' ORDER BY VALOR DESC").toDouble(), 54);
    EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM RECIBO WHERE FORMAP = '1 - Dinheiro' ORDER BY VALOR").toDouble(), 36);
    EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM RECIBO WHERE FORMAP = '4 - Crédito Visa'").toDouble(), 0.5);
    // The service line is brought to what the receipts now add up to: 54 + 36 + 0,50 = 90,50.
    EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM CPS2 WHERE INDICE = 900").toDouble(), 90.5);
    // CONFERIDO '1' closes the account. The buttons follow this stored state, so opening the
    // account again does not offer the discount a second time.
    EXPECT_EQ(valor("SELECT CONFERIDO FROM CPS1 WHERE CODIGOCPS = 1").toString(), QStringLiteral("1"));
    EXPECT_FALSE(janela->ui->BotaoDescontoVista->isEnabled());
    EXPECT_FALSE(janela->ui->BotaoDescontoFuncionario->isEnabled());
    // A checked account takes no more receipts nor changes.
    EXPECT_FALSE(janela->ui->BotaoIncluir->isEnabled());
    janela->Abre(1);
    EXPECT_FALSE(janela->ui->BotaoDescontoVista->isEnabled());
}

TEST_F(ControleRecibosTest, ImprimeReciboDaLinha)
{
    recibo(60);
    abre();
    janela->ui->w_CpfCnpj->setText(QStringLiteral("52998224725"));
    // The direct option sends the receipt to the printer without a preview; the replaced output
    // sees it as direto true.
    janela->ui->cb_Direto->setChecked(true);
    janela->ImprimirClick();
    ASSERT_EQ(impressas, 1);
    EXPECT_EQ(diretas, 1);
    const QString texto = impressa.texts().join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("Recebemos de MARIA, CPF: 52998224725 a importância de R$ 60,00 (SESSENTA REAIS")))
        << s(impressa.toString());
    // The title appears three times on one page because the receipt is printed in three copies on
    // the same sheet.
    EXPECT_EQ(impressa.find(QStringLiteral("R  E  C  I  B  O")).size(), 3u);
    EXPECT_EQ(impressa.pageCount, 1);
}

TEST_F(ControleRecibosTest, ReciboArredondaOValorNasTresViasENoTexto)
{
    recibo(100.004);
    abre();
    janela->ui->w_CpfCnpj->clear();
    janela->ImprimirClick();
    ASSERT_EQ(impressas, 1);
    const QString texto = impressa.texts().join(u'\n');
    // Each of the three copies shows the amount, so a copy that skipped the rounding would break
    // the count. The next line rules out a rounding upwards: 100,004 must not become 100,01.
    EXPECT_EQ(impressa.texts().filter(QStringLiteral("Valor R$ 100,00")).size(), 3) << s(impressa.toString());
    EXPECT_EQ(impressa.texts().filter(QStringLiteral("100,01")).size(), 0);
    // No document: no prefix; the amount in words and the standard wording.
    EXPECT_TRUE(texto.contains(QStringLiteral("Recebemos de MARIA a importância de R$ 100,00 (CEM REAIS"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral(") , referente a "))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("CPF:")));
    EXPECT_TRUE(texto.contains(QStringLiteral(", procedimento:"))) << s(texto);
}

// "Valor da parcela" shows the amount with its cents, as the receipt prints
// it: 116,50, not 116,5; a value typed in and left is shown so too, and the
// edit's text (no thousands' points) is read back as the same amount.
TEST_F(ControleRecibosTest, ValorDaParcelaMostraOsCentavos)
{
    // Makes the Brazilian locale the default while the test runs. antes is built before the
    // constructor's body and so holds the earlier default; the destructor puts it back even when
    // an ASSERT leaves the test early, which keeps later tests unaffected.
    struct LocalBrasileiro {
        QLocale antes;
        LocalBrasileiro() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
        ~LocalBrasileiro() { QLocale::setDefault(antes); }
    } local;
    recibo(116.5);
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (1, 'VANTELO', 'DescontoParticular', 'S')");
    executa("UPDATE CPS1 SET VALORTOTAL = 2000 WHERE CODIGOCPS = 1");
    abre();
    // The window is shown and made active because the typed text is taken when the edit loses
    // focus, and focus needs an active window.
    janela->show();
    QApplication::setActiveWindow(janela.get());
    QLineEdit* edit = janela->ui->w_Valor;
    EXPECT_EQ(s(edit->text()), "116,50");
    EXPECT_EQ(s(janela->Recibo->fieldByName(QStringLiteral("VALOR"))->displayText()), "116,50");
    janela->AlterarClick();
    ASSERT_EQ(janela->Recibo->state(), db::State::Edit);
    // The text typed, the amount it must store, the text the edit shows afterwards and the text
    // for the grid. The last two differ from a thousand up: 1234,50 in the edit, so that it can be
    // read back, and 1.234,50 in the grid.
    const struct {
        const char* digitado;
        double valor;
        const char* mostrado;
        const char* grade;
    } casos[] = {{"99,9", 99.9, "99,90", "99,90"}, {"1234,5", 1234.5, "1234,50", "1.234,50"}, {"7", 7, "7,00", "7,00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        edit->setFocus();
        // Everything is selected first so that the keys replace the old amount instead of being
        // added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(c.digitado));
        // Tab moves the focus away, and this is what hands the typed text to the field and formats
        // the edit again.
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(campo("VALOR"), c.valor);
        EXPECT_EQ(s(edit->text()), c.mostrado);
        EXPECT_EQ(s(janela->Recibo->fieldByName(QStringLiteral("VALOR"))->displayText()), c.grade);
    }
    ScriptedMessages msgs;
    // Whatever the cancel shows is accepted; the messages are not under test here.
    msgs.allowAny();
    janela->Recibo->cancel();
}

TEST_F(ControleRecibosTest, SexagesimoPrimeiroReciboEGravado)
{
    // Sixty receipts of 1 leave 40 open, and the next one must be stored like the rest: 61 rows
    // that add up to 100.
    for (int i = 0; i < 60; ++i) recibo(1);
    abre();
    ASSERT_EQ(linhas(), 60);
    janela->IncluirClick();
    EXPECT_DOUBLE_EQ(campo("VALOR"), 40);
    janela->Recibo->fieldByName(QStringLiteral("FORMAP"))->setValue(QStringLiteral("2 - Cheque"));
    // Grava saves without the question that GravarClick asks first, so no answer is scripted.
    janela->Grava();
    EXPECT_EQ(janela->Recibo->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RECIBO WHERE CPS = 1").toInt(), 61);
    EXPECT_DOUBLE_EQ(valor("SELECT SUM(VALOR) FROM RECIBO WHERE CPS = 1").toDouble(), 100);
}

TEST_F(ControleRecibosTest, PagadorRemovidoEReciboParaOTitular)
{
    // With this parameter the receipt is made out to the holder and not to the patient, who is
    // then named in the line about the services.
    parametro(QStringLiteral("ReciboparaTitular"), QStringLiteral("S"));
    recibo(50);
    abre();
    janela->ui->w_Titular->setText(QStringLiteral("JOAO TITULAR"));
    janela->ui->w_CpfCnpj->setText(QStringLiteral("12345678000199"));
    // setChecked does not run a click handler, so RemoverNomeClick is called as well; it is the
    // handler that empties the payer's boxes.
    janela->ui->cb_RemoverNome->setChecked(true);
    janela->RemoverNomeClick();
    // The document edit was cleared with the payer: typed again, it is the company's.
    janela->ui->w_CpfCnpj->setText(QStringLiteral("12345678000199"));
    janela->ImprimirClick();
    ASSERT_EQ(impressas, 1);
    const QString texto = impressa.texts().join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("Recebemos de JOAO TITULAR, CNPJ: 12345678000199, a importância de R$ 50,00 ("))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Prestada ao paciente MARIA, procedimento:"))) << s(texto);
}

// The payer's boxes are filled when the window opens (the patient's insured
// and CPF where the receipt has none); a save of the receipt's name alone
// writes neither of them: a NULL payer stays NULL, and another station's
// payer saved since the window opened is kept, the save not refused. What
// the user typed in a box is saved.
TEST_F(ControleRecibosTest, SoOPagadorDigitadoEGravado)
{
    // These two values are what the window proposes in the payer's boxes when the receipt has
    // none. They are a display default and must not reach the receipt unless the user types in the
    // box.
    executa("UPDATE PACIENTE SET SEGURADO = 'JOSE SEGURADO', A_CPF = '12345678909' WHERE CODIGOPAC = 1");
    const struct {
        const char* caso;
        const char* outraTitular;   // saved by another station after the window opened; null: none
        const char* digitado;       // typed in the payer's box; null: not touched
        const char* titular;        // TITULAR stored after the save; null: NULL
        const char* documento;      // CPFCNPJ stored after the save; null: NULL
    } casos[] = {
        {"uma estação", nullptr, nullptr, nullptr, nullptr},
        {"outra estação gravou o pagador", "PAGADOR DA OUTRA ESTACAO", nullptr, "PAGADOR DA OUTRA ESTACAO", "98765432100"},
        {"pagador digitado", nullptr, " PEDRO", "JOSE SEGURADO PEDRO", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts from one receipt with a null payer; the window is the same one, opened
        // again on the fresh row.
        executa("DELETE FROM RECIBO");
        recibo(100);
        abre();
        ASSERT_EQ(linhas(), 1);
        EXPECT_EQ(janela->ui->w_Titular->text(), QStringLiteral("JOSE SEGURADO"));
        EXPECT_EQ(janela->ui->w_CpfCnpj->text(), QStringLiteral("12345678909"));
        // Saves through a second connection and commits while the window still holds the row as it
        // first read it. The later save must write the changed name alone, or it would put the old
        // null payer over this one.
        if (c.outraTitular) {
            db::Database outra;
            ligaOutraEstacao(outra);
            db::Transaction tr(&outra);
            db::Query q(&outra, &tr);
            q.setSql(QStringLiteral("UPDATE RECIBO SET TITULAR = :T, CPFCNPJ = '98765432100' WHERE CPS = 1"));
            q.setParam(QStringLiteral("T"), QString::fromUtf8(c.outraTitular));
            q.execSQL();
            tr.commit();
        }
        if (c.digitado) {
            janela->ui->w_Titular->setFocus();
            // The cursor goes to the end without selecting, so the keys are appended to the
            // proposed name. The stored payer is therefore the proposal plus the typed word.
            janela->ui->w_Titular->end(false);
            QTest::keyClicks(janela->ui->w_Titular, QString::fromUtf8(c.digitado));
        }
        // The dataset is put in edit directly, since AlterarClick would need the
        // DescontoParticular setting.
        janela->Recibo->edit();
        janela->Recibo->fieldByName(QStringLiteral("A_NOME"))->setValue(QStringLiteral("MARIA DA SILVA"));
        {
            ScriptedMessages msgs;
            msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Gravar Registro?"), ui::Answer::Yes);
            janela->GravarClick();
            msgs.verifyDone();
        }
        EXPECT_EQ(janela->Recibo->state(), db::State::Browse);
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT A_NOME FROM RECIBO WHERE CPS = 1")).toString()), "MARIA DA SILVA");
        const QVariant titular = valorGravado(QStringLiteral("SELECT TITULAR FROM RECIBO WHERE CPS = 1"));
        const QVariant documento = valorGravado(QStringLiteral("SELECT CPFCNPJ FROM RECIBO WHERE CPS = 1"));
        // Once the payer is typed, its box is saved but the document, though shown in its own box,
        // stays null: the boxes are judged one by one.
        if (c.titular) EXPECT_EQ(s(titular.toString()), c.titular);
        else EXPECT_TRUE(titular.isNull()) << s(titular.toString());
        if (c.documento) EXPECT_EQ(s(documento.toString()), c.documento);
        else EXPECT_TRUE(documento.isNull()) << s(documento.toString());
        // A later save of the row does not write the box typed before again.
        EXPECT_FALSE(janela->ui->w_Titular->isModified());
    }
}

TEST_F(ControleRecibosTest, SoAImpressaoTravaOAtendimento)
{
    parametro(QStringLiteral("TravarCPSaposImpRecibo"), QStringLiteral("S"));
    // The account begins unchecked, and it is opened again so that the window does not work with
    // an older CONFERIDO.
    executa("UPDATE CPS1 SET CONFERIDO = '0' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    recibo(60);
    abre();
    janela->ui->cb_Direto->setChecked(false);
    janela->ImprimirClick();
    ASSERT_EQ(impressas, 1);
    // With the direct option off the document goes to the preview, which does not prove that
    // anything was printed, so the account stays unlocked. trimmed() drops padding that the column
    // may carry.
    EXPECT_EQ(valor("SELECT CONFERIDO FROM CPS1 WHERE CODIGOCPS = 1").toString().trimmed(), QStringLiteral("0")) << "a preview only";
    // The real preview: its print button with the printer dialog cancelled is no print.
    janela->mostraImpressao = nullptr;
    bool previa = false, dialogo = false;
    // The handlers are registered before the click, because ImprimirClick does not return until
    // the preview closes. The inner one waits for the printer dialog, which opens from the
    // preview's print button.
    tav::test::quandoModal<report::PreviewDialog>(previa, [&dialogo](report::PreviewDialog* p) {
        tav::test::quandoModal<QPrintDialog>(dialogo, [](QPrintDialog* d) { d->reject(); });
        p->findChild<QPushButton*>(QStringLiteral("print"))->click();
        EXPECT_FALSE(p->printed());
        p->findChild<QPushButton*>(QStringLiteral("close"))->click();
    });
    janela->ImprimirClick();
    // Both flags must be set. If a dialog did not open, its handler did not run and the check
    // after it would prove nothing.
    ASSERT_TRUE(previa && dialogo);
    EXPECT_EQ(valor("SELECT CONFERIDO FROM CPS1 WHERE CODIGOCPS = 1").toString().trimmed(), QStringLiteral("0")) << "the printer dialog cancelled";
    // The replaced output returns for a direct print. This one counts as printed and locks the
    // account: CONFERIDO goes from '0' to '1'.
    janela->mostraImpressao = [this](const report::Document&, bool direto) { diretas += direto ? 1 : 0; ++impressas; };
    janela->ui->cb_Direto->setChecked(true);
    janela->ImprimirClick();
    ASSERT_EQ(impressas, 2);
    EXPECT_EQ(valor("SELECT CONFERIDO FROM CPS1 WHERE CODIGOCPS = 1").toString().trimmed(), QStringLiteral("1"));
}

TEST_F(ControleRecibosTest, NotaPromissoriaFormataCpfEMarcaAConta)
{
    // The receipt's form decides what is printed: for a promissory note the same button prints the
    // note, with the CPF formatted, and sets the account's A_SITUACAO to '2'.
    recibo(100, "Z - Nota Promissória");
    executa("UPDATE RECIBO SET CPFCNPJ = '52998224725'");
    abre();
    EXPECT_TRUE(janela->ui->BotaoPromissoria->isVisibleTo(janela.get()));
    janela->ImprimirClick();
    ASSERT_EQ(impressas, 1);
    EXPECT_TRUE(impressa.contains(QStringLiteral("529.982.247-25"))) << s(impressa.toString());
    EXPECT_TRUE(impressa.contains(QStringLiteral("NOTA PROMISSÓRIA")));
    EXPECT_EQ(valor("SELECT A_SITUACAO FROM CPS1 WHERE CODIGOCPS = 1").toString(), QStringLiteral("2"));
    // The note paid no longer counts.
    janela->PromissoriaClick();
    // A paid note is marked 'B' and dated today. It leaves the balance without being a deletion,
    // which would be 'S'.
    EXPECT_EQ(valor("SELECT EXCLUIDO FROM RECIBO").toString(), QStringLiteral("B"));
    EXPECT_EQ(valor("SELECT RECEBIDOEM FROM RECIBO").toDate(), QDate::currentDate());
}

TEST_F(ControleRecibosTest, BuscaPeloNumeroSoNaConta)
{
    recibo(60);
    // The highest key read right after an insertion is that of the row just inserted, so each
    // number is taken before the next receipt goes in.
    const int meu = valor("SELECT MAX(INDICE) FROM RECIBO").toInt();
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA) VALUES (2, 1, 10, 1)");
    executa("INSERT INTO RECIBO (CPS, CODIGOPAC, VALOR, FORMAP, EXCLUIDO, A_NOME) VALUES (2, 1, 5, '2 - Cheque', 'N', 'OUTRO')");
    const int outro = valor("SELECT MAX(INDICE) FROM RECIBO").toInt();
    abre();
    {
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Código"), QString::number(outro));
        janela->BuscaClick();
    }
    // The number exists but belongs to account 2. The search stays within the open account and
    // lists nothing instead of showing another patient's receipt.
    EXPECT_EQ(linhas(), 0);
    {
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Código"), QString::number(meu));
        janela->BuscaClick();
    }
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(janela->ui->w_NomePaciente->text(), QStringLiteral("MARIA"));
}


// ---------------------------------------------------------------- card instalments

class IncFormaPagtoTest : public ControleRecibosTest {
protected:
    // Fills the dialog as the cashier would and confirms it.
    void confirma(TIncFormaPagto& d, const char* forma, const char* parcelas, const char* cv = "778899")
    {
        // The order matters: activation prepares the dialog, and the form must be chosen before
        // the number, since a debit form sets the number to 1 and disables it. The number is typed
        // just when the form leaves it enabled.
        d.FormActivate();
        d.ComboBox1->setEditText(QString::fromUtf8(forma));
        if (d.w_Numero->isEnabled()) d.w_Numero->setText(QString::fromUtf8(parcelas));
        d.w_CV->setText(QString::fromUtf8(cv));
        d.ConfirmarClick();
    }
    // A stored instalment as the tests compare it, with the due date as a distance in days, so
    // that the expected values do not depend on the day of the run.
    struct Parcela {
        double valor;
        qint64 dias;   // due date after the row's date
        QString forma, cv;
    };
    // The account's card rows, oldest first.
    std::vector<Parcela> parcelas()
    {
        std::vector<Parcela> r;
        db::Query q;
        NaPrincipal(q);
        // Cash is left out because the tests use it to set how much is already paid. INDICE grows
        // with each insertion, so its order is the order of the instalments.
        q.setSql(QStringLiteral("SELECT VALOR, DATA, VENCIMENTO, FORMAP, CODIGOVERIFICACAO FROM RECIBO WHERE CPS = 1 AND FORMAP <> '1 - Dinheiro' ORDER BY INDICE"));
        q.open();
        for (; !q.eof(); q.next())
            r.push_back({q.fieldByName(QStringLiteral("VALOR"))->asFloat(),
                         q.fieldByName(QStringLiteral("DATA"))->asDateTime().date().daysTo(q.fieldByName(QStringLiteral("VENCIMENTO"))->asDateTime().date()),
                         q.fieldByName(QStringLiteral("FORMAP"))->asString().trimmed(), q.fieldByName(QStringLiteral("CODIGOVERIFICACAO"))->asString().trimmed()});
        return r;
    }
};

TEST_F(IncFormaPagtoTest, CreditoParceladoVenceMesAMesNoValorArredondado)
{
    // A case of the dialog: the cash already received, the form, the number typed, and then the
    // values and the due days expected for each instalment.
    struct Caso {
        double pago;           // cash already received of the 100
        const char* forma;
        const char* n;
        std::vector<double> valores;
        std::vector<qint64> dias;
    };
    const Caso casos[] = {
        {10, "4 - Crédito Visa", "3", {30, 30, 30}, {31, 62, 93}},
        {0.01, "4 - Crédito Visa", "1", {99.99}, {2}},
        {0.01, "G - Discover NetWork Credito", "1", {99.99}, {0}},
        {0, "A - Elo Credito", "3", {33.33, 33.33, 33.34}, {31, 62, 93}},   // the last takes the cent left
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma);
        executa("DELETE FROM RECIBO");
        // Inserted even when the amount is 0: with no receipt at all, the activation would add 100
        // in cash and leave nothing open for the instalments.
        recibo(c.pago);
        abre();
        TIncFormaPagto d(janela.get());
        confirma(d, c.forma, c.n);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        const std::vector<Parcela> p = parcelas();
        // The size is asserted before the loop, which indexes the expected values by the position
        // of the stored rows.
        ASSERT_EQ(p.size(), c.valores.size());
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_DOUBLE_EQ(p[i].valor, c.valores[i]);
            // Instalments fall due in steps of 31 days: 31, 62, 93. A single credit instalment has
            // a delay that depends on the form, 2 days in the second case and none in the third.
            EXPECT_EQ(p[i].dias, c.dias[i]);
            EXPECT_EQ(p[i].forma, QString::fromUtf8(c.forma));
            EXPECT_EQ(p[i].cv, QStringLiteral("778899"));
        }
    }
}

TEST(IncFormaPagtoRegras, ParcelasSomamOQueEstaEmAberto)
{
    struct Caso {
        double aberto;
        int n;
        std::vector<double> valores;
    };
    const Caso casos[] = {
        {200, 3, {66.67, 66.67, 66.66}},
        {100, 3, {33.33, 33.33, 33.34}},
        {99.99, 2, {50.00, 49.99}},   // 49.995 rounds half to even
        {90, 3, {30, 30, 30}},
        {0.05, 3, {0.02, 0.02, 0.01}},
        {150, 1, {150}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.aberto << " / " << c.n);
        // Instalments count from 1. Those before the last take the rounded share and the last
        // takes what is left: 200 in three gives 66,67 twice and 200 - 133,34 = 66,66, so the sum
        // is exact to the cent.
        for (int i = 1; i <= c.n; ++i) EXPECT_DOUBLE_EQ(recibos::ValorParcela(c.aberto, c.n, i), c.valores[size_t(i - 1)]) << i;
    }
}

TEST_F(IncFormaPagtoTest, ParcelasCobremOAbertoEOutraERecusada)
{
    // 200 open in three credit instalments: all three are stored and the
    // account is covered to the cent; nothing more can be added.
    executa("UPDATE CPS1 SET VALORTOTAL = 200.01 WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    // One cent in cash keeps the activation from covering the whole account and leaves a round 200
    // open out of the 200,01.
    recibo(0.01);
    abre();
    TIncFormaPagto d(janela.get());
    confirma(d, "5 - Crédito Master", "3");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const std::vector<Parcela> p = parcelas();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p[0].valor, 66.67);
    EXPECT_DOUBLE_EQ(p[1].valor, 66.67);
    EXPECT_DOUBLE_EQ(p[2].valor, 66.66);
    // 0,01 + 66,67 + 66,67 + 66,66 = 200,01. A last instalment rounded like the others would make
    // 200,02 and be refused as above the total.
    EXPECT_DOUBLE_EQ(valor("SELECT SUM(VALOR) FROM RECIBO WHERE EXCLUIDO = 'N'").toDouble(), 200.01);
    EXPECT_EQ(janela->Recibo->state(), db::State::Browse);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, kIgual);
    TIncFormaPagto outra(janela.get());
    // The result is set beforehand so that the check afterwards speaks of ConfirmarClick: a
    // refusal must not accept the dialog.
    outra.setResult(QDialog::Rejected);
    confirma(outra, "4 - Crédito Visa", "1");
    EXPECT_EQ(outra.result(), QDialog::Rejected);
    EXPECT_EQ(parcelas().size(), 3u);
}

TEST_F(IncFormaPagtoTest, DebitoTravaUmaParcelaComOValorEmAberto)
{
    recibo(40);
    abre();
    TIncFormaPagto d(janela.get());
    d.FormActivate();
    d.w_Numero->setText(QStringLiteral("5"));
    // A debit form allows a single instalment: the 5 typed before becomes 1 and the edit is
    // locked. Going back to credit unlocks it but does not bring the 5 back.
    d.ComboBox1->setEditText(QStringLiteral("7 - Débito Visa"));
    EXPECT_EQ(d.w_Numero->text(), QStringLiteral("1"));
    EXPECT_FALSE(d.w_Numero->isEnabled());
    d.ComboBox1->setEditText(QStringLiteral("4 - Crédito Visa"));
    EXPECT_EQ(d.w_Numero->text(), QStringLiteral("1"));
    EXPECT_TRUE(d.w_Numero->isEnabled());

    // Two debit instalments (number not locked): the first takes the open 60,
    // the second is refused as the account is then paid.
    d.ComboBox1->setEditText(QStringLiteral("8 - Débito Master"));
    // Unlocked by hand to reach a state the dialog does not offer by itself and see what happens
    // when a second debit row is asked for.
    d.w_Numero->setEnabled(true);
    d.w_Numero->setText(QStringLiteral("2"));
    d.w_CV->setText(QStringLiteral("55"));
    d.setResult(QDialog::Rejected);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("está igual ao total do atendimento"));
        d.ConfirmarClick();
    }
    EXPECT_EQ(d.result(), QDialog::Rejected);
    const std::vector<Parcela> p = parcelas();
    ASSERT_EQ(p.size(), 1u);
    // Debit is not divided by the number of instalments: the first row takes the whole 100 - 40 =
    // 60, due one day later. The refusal of the second does not undo it, though the dialog stays
    // open.
    EXPECT_DOUBLE_EQ(p[0].valor, 60);
    EXPECT_EQ(p[0].dias, 1);
    EXPECT_EQ(p[0].cv, QStringLiteral("55"));
}

TEST_F(IncFormaPagtoTest, NumeroInvalidoOuFormaDesconhecidaNaoGravam)
{
    recibo(40);
    abre();
    TIncFormaPagto d(janela.get());
    d.setResult(QDialog::Rejected);
    {
        ScriptedMessages msgs;
        // A number that is not a whole one is refused with a message, and the dialog stays open
        // for the user to correct it.
        msgs.expect(ui::MsgKind::Error, QStringLiteral("não é um número inteiro válido"));
        confirma(d, "4 - Crédito Visa", "dois");
    }
    EXPECT_EQ(d.result(), QDialog::Rejected);
    confirma(d, "4 - Credito Visa", "2");   // not an entry: closes, writes nothing
    EXPECT_EQ(d.result(), QDialog::Accepted);
    d.setResult(QDialog::Rejected);
    // Zero is a valid whole number but yields no instalment, so the dialog closes without writing
    // a row.
    confirma(d, "4 - Crédito Visa", "0");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(parcelas().empty());
    // The register's button opens the dialog.
    EXPECT_FALSE(janela->ui->BotaoFormaPagamento->isHidden());
}

// ---------------------------------------------------------------- receivables at closing

TEST(ControleRecibosRegras, LancamentoNoFechamentoEVencimentos)
{
    const QString s_ = QStringLiteral("S"), n_ = QStringLiteral("N");
    // A receivable is posted when the first flag is 'N', the two others are 'S' and the total
    // reaches 100. The lines below change one condition at a time, and each change alone is enough
    // to stop it.
    EXPECT_TRUE(recibos::LancaReceber(n_, s_, 100, s_));
    EXPECT_FALSE(recibos::LancaReceber(n_, s_, 99.99, s_));     // below 100 is not posted
    EXPECT_FALSE(recibos::LancaReceber(s_, s_, 100, s_));       // the insurer bills by TISS
    EXPECT_FALSE(recibos::LancaReceber(n_, n_, 100, s_));
    EXPECT_FALSE(recibos::LancaReceber(n_, s_, 100, n_));
    const QDate d(2026, 3, 10);
    const QStringList formas{QStringLiteral("1 - Dinheiro"), QStringLiteral("4 - Crédito Visa"), QStringLiteral("5 - Crédito Master")};
    // Without the card dates, each receipt falls due thirty days after the one before it in the
    // list. With them, the form decides: cash on the day itself, and both cards two days later
    // whatever their place.
    EXPECT_EQ(recibos::VencimentosParcelas(d, formas, false), (std::vector<QDate>{d, d.addDays(30), d.addDays(60)}));
    EXPECT_EQ(recibos::VencimentosParcelas(d, formas, true), (std::vector<QDate>{d, d.addDays(2), d.addDays(2)}));
    // The first argument chooses the text: empty gives the standard sentence, 'S' gives the
    // provision text with the names in capitals, and other text, such as "CAIXA", is used as it
    // is.
    EXPECT_EQ(recibos::HistoricoReceber(QString(), QStringLiteral("7"), QStringLiteral("ANA D'AVILA"), QStringLiteral("PARTIC")),
              QStringLiteral("Referente a CPS: 7 do Paciente ANA D'AVILA"));
    EXPECT_EQ(recibos::HistoricoReceber(s_, QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("Partic")),
              QStringLiteral("VR. REF. PROVISÃO PARTIC, PACIENTE: ANA"));
    EXPECT_EQ(recibos::HistoricoReceber(QStringLiteral("CAIXA"), QStringLiteral("7"), QStringLiteral("Ana"), QString()), QStringLiteral("CAIXA"));
}

// Adds the stock and financial databases and the settings under which closing the register posts a
// receivable. Closing is done with done(QDialog::Accepted). Three databases take part: receipts in
// the main one, the client in the stock one and the CPR tables in the financial one.
class ReceberTest : public ControleRecibosTest {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\nfinanceiro=") +
               tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        // The base setup comes first, because the updates below need its database and rows.
        ControleRecibosTest::SetUp();
        executa("UPDATE EMPRESAS SET EXPCPSPARTICULAR = 'S'");
        executa("UPDATE CONVENIO SET PARTICULAR = 'S' WHERE CONVENIO = 10");
        // The user belongs to department 900, whose financial department is 33. That 33 is what
        // the allocation rows and the inpatient headers are expected to carry.
        executa("INSERT INTO DEPTO (DEPTO, NOME, DEPTOFIN) VALUES (900, 'RECEPCAO', 33)");
        executa("UPDATE USUARIOS SET DEPTO = 900 WHERE CODIGO = 1");
        // The company row was loaded before the update above. Reopened, the dataset shows the
        // setting that turns the posting on.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
    }
    // Inserts client 900, tied to insurer 10 and with cost nature 7. A null fee or department can
    // be asked for, to test a client with an incomplete record.
    void cliente(const QVariant& taxaAdm = QVariant(), const QVariant& depto = 44)
    {
        db::Query q(sgbd->Almoxa, sgbd->Almoxa->defaultTransaction());
        q.setSql(QStringLiteral("INSERT INTO CADASTRO (FORNECEDOR, NOME, CONVENIO, CUSTOS, TAXAADM, DEPTO) VALUES (900, 'PARTICULAR', 10, 7, :TAXA, :DEPTO)"));
        q.setParam(QStringLiteral("TAXA"), taxaAdm);
        q.setParam(QStringLiteral("DEPTO"), depto);
        q.execSQL();
        // Commits so that other transactions see the client, and keeps the transaction open for
        // further use.
        sgbd->Almoxa->defaultTransaction()->commitRetaining();
    }
    // What another attachment finds committed in the financial database.
    QVariant noFinanceiro(const QString& sql) const { return valorGravadoEm(*sgbd->Financeiro, sql); }
};

// A closing that meets the receivable another station is launching reads
// the refusal as the program words a database error (on the main database):
// the receivable is found in the financial one and its clerk named by the
// users' register.
TEST_F(ReceberTest, OLancamentoDeOutraEstacaoNomeiaQuemLancou)
{
    executa("UPDATE USUARIOS SET NOME = 'CAIXA DA TARDE' WHERE CODIGO = 1");
    // Inserts a receivable for account 1 with origin RECIBO. The pair of document and origin is
    // what the second insertion repeats.
    const auto lanca = [this] {
        db::Query q(sgbd->Financeiro, sgbd->TransFinanceiro);
        q.setSql(QStringLiteral("INSERT INTO CPR (TIPO, VENCIMENTO, VALOR, DOCUMENTO, HISTORICO, USUARIO, ORIGEM) "
                                "VALUES ('R', '2030-01-10', 100, 'CPS1', 'RECEBIDO', 1, 'RECIBO')"));
        q.execSQL();
    };
    lanca();
    // Committed, the first receivable is like one that another station has finished. The second
    // insertion then breaks a unique key and throws.
    sgbd->TransFinanceiro->commitRetaining();
    try {
        lanca();
        FAIL() << "a second receivable of the same origin was stored";
    } catch (const db::Error& e) {
        // The error comes from the financial database, but the main one is passed, as the
        // program's general handler would do. The message must still find the clerk's name, which
        // is in the users' table of the main database.
        EXPECT_EQ(s(chaves::mensagem(e, sgbd->Fatura, sgbd->TransFatura)), s(chaves::lancamentoEmCurso(QStringLiteral("CAIXA DA TARDE"))));
    }
    // Discards the failed insertion, so nothing of it is left pending in the shared transaction.
    sgbd->TransFinanceiro->rollbackRetaining();
}

TEST_F(ReceberTest, FechamentoLancaOReceberComUmaParcelaPorRecibo)
{
    recibo(50);
    recibo(30, "4 - Crédito Visa");
    recibo(20, "5 - Crédito Master");
    abre();
    // No client for the insurer: refused, nothing posted.
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Não Existe vinculo entre o Cliente do CPR e Convênio Selecionado"));
        // Closing with Accepted is what posts the receivable. The insurer has no client yet, so
        // the closing is refused with a message.
        janela->done(QDialog::Accepted);
    }
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 0);
    // A client without a department: an outpatient header would name none, so nothing is posted.
    cliente(2.5, QVariant());
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("No Cadastro de Clientes não está definido o Departamento do cliente"));
        janela->done(QDialog::Accepted);
    }
    // A refused posting must keep the register open: the result would be Accepted if done() had
    // gone through.
    EXPECT_NE(janela->result(), QDialog::Accepted);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 0);
    {
        db::Query q(sgbd->Almoxa, sgbd->Almoxa->defaultTransaction());
        q.setSql(QStringLiteral("UPDATE CADASTRO SET DEPTO = 44 WHERE FORNECEDOR = 900"));
        q.execSQL();
        sgbd->Almoxa->defaultTransaction()->commitRetaining();
    }
    // The header takes the form of the register's current row, so the row is chosen before
    // closing.
    ASSERT_TRUE(janela->Recibo->locate(QStringLiteral("FORMAP"), {QStringLiteral("1 - Dinheiro")}));
    janela->done(QDialog::Accepted);
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    // The register's current form and the client's fee on the charged total.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT FORMAP FROM CPR")).toString(), QStringLiteral("1 - Dinheiro"));
    // The client's fee is a percentage of the total charged: 2,5% of 100 = 2,50.
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT TAXAADM FROM CPR")).toDouble(), 2.5);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR WHERE TIPO = 'R'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR")).toDouble(), 100);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT DOCUMENTO FROM CPR")).toString().trimmed(), QStringLiteral("CPS1"));
    // The outpatient header: the client's department, the attendance code as its reference.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT DEPTO || '/' || CCUSTO || '/' || FORNECEDOR || '/' || REFERENCIA FROM CPR")).toString(),
              QStringLiteral("44/7/900/1"));
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR2")).toInt(), 3);
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT SUM(PARCELA) FROM CPR2")).toDouble(), 100);
    const QDate d = dia;
    // The instalments follow the receipts in order, thirty days apart from the attendance's date:
    // 50 on the day, 30 after thirty days and 20 after sixty.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT VENCIMENTO FROM CPR2 WHERE PARCELA = 50")).toDate(), d);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT VENCIMENTO FROM CPR2 WHERE PARCELA = 30")).toDate(), d.addDays(30));
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT VENCIMENTO FROM CPR2 WHERE PARCELA = 20")).toDate(), d.addDays(60));
    // Each instalment has its allocation row: same receivable, value and due date, the user's
    // financial department and the client's cost nature.
    const QString rateioCasado = QStringLiteral(
        "SELECT COUNT(*) FROM CPR3 R JOIN CPR2 P ON (P.NUMERO = R.INDICECPR2) WHERE R.NUMEROCPR = P.NUMEROCPR "
        "AND R.VALOR = P.PARCELA AND CAST(R.VENCIMENTO AS DATE) = P.VENCIMENTO AND R.DEPTO = 33 AND R.CUSTOS = 7 AND R.USER1 IS NOT DISTINCT FROM P.USER1");
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR3")).toInt(), 3);
    // The count matches CPR3 against CPR2 row by row. Three rows in each table would not be
    // enough: each allocation must agree with its own instalment in value and due date.
    EXPECT_EQ(noFinanceiro(rateioCasado).toInt(), 3);
    // Closing again finds the same receivable and as many instalments: nothing doubles.
    // The current row on a Visa card: the operator's fixed rate replaces the client's fee.
    ASSERT_TRUE(janela->Recibo->locate(QStringLiteral("FORMAP"), {QStringLiteral("4 - Crédito Visa")}));
    janela->done(QDialog::Accepted);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 1);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR2")).toInt(), 3);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR3")).toInt(), 3);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT FORMAP FROM CPR")).toString(), QStringLiteral("4 - Crédito Visa"));
    // For this card form the header receives the operator's rate, 0.0269, as it stands. It is not
    // multiplied by the total as the client's percentage is.
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT TAXAADM FROM CPR")).toDouble(), 0.0269);
    // A receipt deleted: the instalments and their allocations are rebuilt, none left over.
    executa("UPDATE RECIBO SET EXCLUIDO = 'S' WHERE FORMAP = '5 - Crédito Master'");
    // One receipt fewer means a different number of instalments, so they are rebuilt. Allocations
    // must go with the instalments they point to, or rows of CPR3 would be left without a parent.
    janela->done(QDialog::Accepted);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR2")).toInt(), 2);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR3")).toInt(), 2);
    EXPECT_EQ(noFinanceiro(rateioCasado).toInt(), 2);
    // Posting by payment form afterwards replaces that receivable, its allocations included.
    parametro(QStringLiteral("ContasReceberFormaPagamento"), QStringLiteral("S"));
    // The parameter named after each form holds the code of the client that receives it; here the
    // three forms share client 900.
    for (const char* forma : {"1 - Dinheiro", "4 - Crédito Visa", "5 - Crédito Master"}) parametro(QString::fromUtf8(forma), QStringLiteral("900"));
    janela->done(QDialog::Accepted);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR WHERE ORIGEM = 'RECIBO'")).toInt(), 0);
    // Posting by form writes no instalments, so once the earlier receivable is removed both detail
    // tables are empty.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR2")).toInt(), 0);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR3")).toInt(), 0);
}

TEST(ControleRecibosRegras, HistoricoComPagadorEClienteDaForma)
{
    const QString h = QStringLiteral("Referente a CPS: 7 do Paciente ANA");
    // The payer is added to the history only when the flag asks for it; the text before it is not
    // touched.
    EXPECT_EQ(recibos::HistoricoComPagador(h, QStringLiteral("JOSE"), true), h + QStringLiteral(" Recebi de:JOSE"));
    EXPECT_EQ(recibos::HistoricoComPagador(h, QStringLiteral("JOSE"), false), h);
    EXPECT_EQ(recibos::ClienteDaForma(QStringLiteral(" 901 ")), 901);
    // A code that is not wholly a number gives 0, meaning no client. "12A" must not be read as 12,
    // which would post to another client.
    for (const char* p : {"", "X", "12A"}) EXPECT_EQ(recibos::ClienteDaForma(QString::fromLatin1(p)), 0) << p;
}

TEST(ControleRecibosRegras, TaxaAdministracaoPorFormaEPercentual)
{
    // The form, the amount, the client's percentage and whether the card rates apply, followed by
    // the expected fee. With the card rates on, forms 4 and 7 return a fixed rate whatever the
    // amount; form 5 still takes the percentage, 2,5% of 200 = 5.
    struct Caso {
        const char* forma;
        double valor, taxaAdm;
        bool tarifaCartao;
        double esperada;
    } casos[] = {
        {"4 - Crédito Visa", 500, 3, true, 0.0269},
        {"7 - Débito Visa", 500, 3, true, 0.0149},
        {"5 - Crédito Master", 200, 2.5, true, 5},
        {"1 - Dinheiro", 100, 0, true, 0},
        {"4 - Crédito Visa", 500, 3, false, 15},       // inpatient or per form: the client's percentage
        {"2 - Cheque", 33.33, 1.5, false, 0.5},        // rounded to cents
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(recibos::TaxaAdministracao(QString::fromUtf8(c.forma), c.valor, c.taxaAdm, c.tarifaCartao), c.esperada) << c.forma;
}

TEST_F(ReceberTest, PorFormaLancaUmReceberPorFormaTudoOuNada)
{
    parametro(QStringLiteral("ContasReceberFormaPagamento"), QStringLiteral("S"));
    // Cash is tied to client 901, and the cheque is left without a client on purpose for the first
    // closing.
    parametro(QStringLiteral("1 - Dinheiro"), QStringLiteral("901"));
    {
        db::Query q(sgbd->Almoxa, sgbd->Almoxa->defaultTransaction());
        // Client 901 charges 3% and client 902 has no fee, so the two headers can be told apart by
        // their fee as well as by their cost nature.
        q.setSql(QStringLiteral("INSERT INTO CADASTRO (FORNECEDOR, NOME, CUSTOS, TAXAADM) VALUES (901, 'CAIXA', 8, 3)"));
        q.execSQL();
        q.setSql(QStringLiteral("INSERT INTO CADASTRO (FORNECEDOR, NOME, CUSTOS) VALUES (902, 'BANCO', 9)"));
        q.execSQL();
        sgbd->Almoxa->defaultTransaction()->commitRetaining();
    }
    recibo(60);
    recibo(40, "2 - Cheque");
    recibo(10, "4 - Crédito Visa", "S");   // deleted: not received, not charged
    abre();
    // The cheque has no client: nothing is posted, not even the cash, and the register stays open.
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Não foi identificado o código do cliente"));
        janela->done(QDialog::Accepted);
    }
    // The forms are posted all or none. Had the cash been committed before the cheque was found to
    // have no client, one row would be here.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 0);
    parametro(QStringLiteral("2 - Cheque"), QStringLiteral("902"));
    for (int vez = 0; vez < 2; ++vez) {   // closing again posts nothing twice
        janela->done(QDialog::Accepted);
        // The second pass closes the register again over the same receipts; it must find the two
        // headers already posted instead of adding two more.
        EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 2);
        EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR WHERE FORNECEDOR = 901")).toDouble(), 60);
        EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR WHERE FORNECEDOR = 902")).toDouble(), 40);
        // Cost nature 9 comes from the client, while department 33 comes from the user, as client
        // 902 has none. The last figure is the attendance code.
        EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT CCUSTO || '/' || DEPTO || '/' || REFERENCIA FROM CPR WHERE FORNECEDOR = 902")).toString(),
                  QStringLiteral("9/33/1"));
        // Each form's fee is its own client's percentage of its sum (none set: 0), even for a Visa
        // current row; every header carries the register's current form.
        EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT TAXAADM FROM CPR WHERE FORNECEDOR = 901")).toDouble(), 1.8);
        EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT TAXAADM FROM CPR WHERE FORNECEDOR = 902")).toDouble(), 0);
        const QString atual = janela->Recibo->fieldByName(QStringLiteral("FORMAP"))->asString().trimmed();
        // The lowest and the highest form being equal shows that both headers carry the same one,
        // that of the current row.
        EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT MIN(FORMAP) || '/' || MAX(FORMAP) FROM CPR")).toString(), atual + QLatin1Char('/') + atual);
    }
    // The cheque deleted afterwards: its receivable goes, the cash one stays as it was.
    const QVariant caixa = noFinanceiro(QStringLiteral("SELECT CODIGO FROM CPR WHERE FORNECEDOR = 901"));
    executa("UPDATE RECIBO SET EXCLUIDO = 'S' WHERE FORMAP = '2 - Cheque'");
    janela->done(QDialog::Accepted);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 1);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT CODIGO FROM CPR WHERE FORNECEDOR = 901")), caixa);
}

TEST_F(ReceberTest, RecebiDeNoHistoricoEOutroPagadorNaoLancaDeNovo)
{
    // The switch belongs to the installation and outlives the window, so a guard object turns it
    // off when the test ends, however it ends.
    setChaveInstalacao(QStringLiteral("HistoricoRecebiDe"), true);
    struct Desliga {
        ~Desliga() { setChaveInstalacao(QStringLiteral("HistoricoRecebiDe"), false); }
    } desliga;
    cliente();
    recibo(100);
    abre();
    // The name contains an apostrophe on purpose: it has to reach the history intact, which fails
    // if the text is pasted unescaped into the SQL.
    janela->ui->w_NomePaciente->setText(QStringLiteral("JOSE D'ARC"));
    janela->done(QDialog::Accepted);
    const QString historico = noFinanceiro(QStringLiteral("SELECT HISTORICO FROM CPR")).toString();
    EXPECT_TRUE(historico.startsWith(QStringLiteral("Referente a CPS: 1 do Paciente "))) << s(historico);
    EXPECT_TRUE(historico.endsWith(QStringLiteral(" Recebi de:JOSE D'ARC"))) << s(historico);
    // Another payer typed before closing again: the same receivable, not a second one.
    janela->ui->w_NomePaciente->setText(QStringLiteral("JOAO"));
    janela->done(QDialog::Accepted);
    // The receivable is recognised without comparing its history, which now names another payer.
    // Comparing it would have posted the account twice.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 1);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR2")).toInt(), 1);
}

TEST_F(ReceberTest, UnidadeDeNegocioLancaNoCentroDeCustoDaUnidade)
{
    parametro(QStringLiteral("ParticularUnidade"), QStringLiteral("S"));
    parametro(QStringLiteral("HistoricoCustomExpFin"), QStringLiteral("CAIXA DO DIA"));
    // Unit 77 has the financial cost centre 55. The service line inserted next points to the unit,
    // and that is how the account is linked to it.
    executa("INSERT INTO UNIDADENEGOCIO (CODIGO, NOME, ATIVO, CCUSTOFIN) VALUES (77, 'AMBULATORIO CENTRAL', 'S', 55)");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, A_MEDICOS, A_CODMOE, DATA, HORA, VALOR, QUANTIDADE, COBRAR, UNIDADENEGOCIO) "
            "VALUES (900, 1, '10101012', 1, 5, '2026-03-10', '2026-03-10 10:00', 100, 1, 'S', 77)");
    abreAtendimento(1);
    cliente();
    recibo(100);
    abre();
    janela->done(QDialog::Accepted);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 1);
    // Department 55 is the unit's and takes the place of the client's 44; the reference is still
    // the attendance code.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT DEPTO || '/' || REFERENCIA FROM CPR")).toString(), QStringLiteral("55/1"));
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR")).toDouble(), 100);
    // The unit's posting keeps the plain history, whatever the company's own text.
    EXPECT_TRUE(noFinanceiro(QStringLiteral("SELECT HISTORICO FROM CPR")).toString().startsWith(QStringLiteral("Referente a CPS: 1 do Paciente ")));
}

TEST_F(ReceberTest, UnidadeDeNegocioDesconhecidaLancaNoDepartamentoZero)
{
    parametro(QStringLiteral("ParticularUnidade"), QStringLiteral("S"));
    // Unit 78 is on the service line but not in the units' table.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, A_MEDICOS, A_CODMOE, DATA, HORA, VALOR, QUANTIDADE, COBRAR, UNIDADENEGOCIO) "
            "VALUES (900, 1, '10101012', 1, 5, '2026-03-10', '2026-03-10 10:00', 100, 1, 'S', 78)");
    abreAtendimento(1);
    cliente();
    recibo(100);
    abre();
    janela->done(QDialog::Accepted);
    // The unit that is not found does not stop the posting: the header goes in with department 0.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT DEPTO || '/' || REFERENCIA FROM CPR")).toString(), QStringLiteral("0/1"));
}

TEST_F(ReceberTest, InternacaoLancaNoDepartamentoDoUsuarioOQueFoiRecebido)
{
    // Plan 3 makes the attendance an admission, and the row in INTER2 gives it a treatment part.
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (1, 'CLINICO')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, FATURANO, TIPOGUIA) VALUES (1, 1, 1, 10, :P0, :P1, 0, '2')",
            {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0))});
    abreAtendimento(1);
    // Inter2 is closed and opened so that the dataset shows the part just inserted by SQL.
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    cliente(QVariant(), QVariant());   // the client's department does not serve an inpatient header
    recibo(70);
    recibo(30, "2 - Cheque");
    abre();
    janela->done(QDialog::Accepted);
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    // An admission takes the user's department, 33, and reference 0, where an outpatient account
    // takes the client's department and the attendance code.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT DEPTO || '/' || FORNECEDOR || '/' || REFERENCIA FROM CPR")).toString(), QStringLiteral("33/900/0"));
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR")).toDouble(), 100);

    // A deleted receipt and a paid promissory note never reach the receivable nor its instalments.
    recibo(15, "2 - Cheque", "S");
    recibo(25, "Z - Nota Promissória", "B");
    janela->done(QDialog::Accepted);
    // Still 70 + 30. Counted, the deleted receipt and the paid note would have raised the value to
    // 140.
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR")).toDouble(), 100);
    // The subquery sorts the instalments first, so LIST joins them in a known order and one
    // comparison covers both their number and their values.
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT LIST(CAST(PARCELA AS INTEGER), ' ') FROM (SELECT PARCELA FROM CPR2 ORDER BY PARCELA)")).toString(),
              QStringLiteral("30 70"));
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 1);
}

// An admission's receivable is what was received: a receipt changed from
// 30 to 50 makes it 120 and its instalments 70 + 50. Once paid, a later
// closing leaves the receivable and its instalments as they were.
TEST_F(ReceberTest, ParcelasSeguemOsRecibosEParcelaPagaNaoERefeita)
{
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (1, 'CLINICO')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, FATURANO, TIPOGUIA) VALUES (1, 1, 1, 10, :P0, :P1, 0, '2')",
            {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0))});
    abreAtendimento(1);
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    cliente();
    recibo(70);
    recibo(30, "2 - Cheque");
    abre();
    // Lists each instalment with the value of its allocation, sorted by instalment. "30:30 70:70"
    // means the pairs agree; an allocation left behind with an old value would show as "50:30".
    const auto parcelas = [this] {
        return noFinanceiro(QStringLiteral("SELECT LIST(CAST(PARCELA AS INTEGER) || ':' || CAST(R.VALOR AS INTEGER), ' ') FROM "
                                           "(SELECT P.PARCELA, R.VALOR FROM CPR2 P JOIN CPR3 R ON (R.INDICECPR2 = P.NUMERO) ORDER BY P.PARCELA) R"))
            .toString();
    };
    janela->done(QDialog::Accepted);
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR")).toDouble(), 100);
    EXPECT_EQ(s(parcelas()), "30:30 70:70");

    // The receipt is changed by SQL and not in the window, so the closing has to read the receipts
    // again to arrive at 70 + 50 = 120.
    executa("UPDATE RECIBO SET VALOR = 50 WHERE FORMAP = '2 - Cheque'");
    janela->done(QDialog::Accepted);
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR")).toDouble(), 120);
    EXPECT_EQ(s(parcelas()), "50:50 70:70");
    // The keys of the instalments are kept: equal values alone would not tell untouched rows from
    // rows deleted and written again.
    const QVariant chaves = noFinanceiro(QStringLiteral("SELECT LIST(NUMERO) FROM CPR2"));

    {
        db::Query q(sgbd->Financeiro, sgbd->Financeiro->defaultTransaction());
        // Marks the receivable as paid, as the financial side would, and commits so that the
        // closing finds it.
        q.setSql(QStringLiteral("UPDATE CPR SET VALORPAGO = 120, SITUACAO = 'P'"));
        q.execSQL();
        sgbd->Financeiro->defaultTransaction()->commitRetaining();
    }
    executa("UPDATE RECIBO SET EXCLUIDO = 'S' WHERE FORMAP = '2 - Cheque'");
    {
        // The closing tells the receivable was left as paid.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("já tem pagamento registrado no financeiro"));
        janela->done(QDialog::Accepted);
    }
    // Without the cheque the receipts add up to 70, but a paid receivable is not rewritten: the
    // value, the instalments and their keys are the same as before.
    EXPECT_DOUBLE_EQ(noFinanceiro(QStringLiteral("SELECT VALOR FROM CPR")).toDouble(), 120);
    EXPECT_EQ(s(parcelas()), "50:50 70:70");
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT LIST(NUMERO) FROM CPR2")), chaves);
}

TEST_F(ReceberTest, ContaAbaixoDeCemNaoELancada)
{
    // One cent below the limit of 100. The client exists and the receipt covers the account, so
    // the amount alone is what keeps the closing from posting.
    executa("UPDATE CPS1 SET VALORTOTAL = 99.99 WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    cliente();
    recibo(99.99);
    abre();
    janela->done(QDialog::Accepted);
    EXPECT_EQ(noFinanceiro(QStringLiteral("SELECT COUNT(*) FROM CPR")).toInt(), 0);
}

}  // namespace
