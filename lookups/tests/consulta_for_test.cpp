// The client and supplier lookup on a stock database: the search by name,
// trade name or document as typed, the active and kind filters, the first
// 25 by name, the CNPJ/CPF and client-type columns, the keys of the search
// field, and a confirmation with nothing listed.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>
#include <vector>

#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "lookups/ConsultaFor.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Clients and suppliers: 1 a client with a CNPJ, 2 a supplier with both
// documents (active by an empty flag), 3 a name with an apostrophe of kind
// "Ambos", 4 an inactive client, 5 a name that begins with digits, 6 found
// by its trade name, of another kind; 101 to 126 more names, of no kind.
class ConsultaForTest : public DadosFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        DadosFixture::SetUp();
        const char* linhas[] = {
            "1, 'ACME COMERCIO', 'ACME', '12345678000199', NULL, 'Cliente', 'S', 1",
            "2, 'BETA LTDA', NULL, '98765432000110', '52998224725', 'Fornecedor', NULL, 2",
            "3, 'D''AVILA MATERIAIS', NULL, NULL, '11122233344', 'Ambos', 'S', NULL",
            "4, 'INATIVA SA', NULL, '55555555000155', NULL, 'Cliente', 'N', 4",
            "5, '12 DE OUTUBRO LTDA', NULL, NULL, NULL, NULL, 'S', 9",
            "6, 'GAMA', 'SUPER GAMA', NULL, NULL, 'Outro', 'S', 3",
        };
        for (const char* l : linhas)
            estoque(QStringLiteral("INSERT INTO CADASTRO (FORNECEDOR, NOME, FANTASIA, CGC, CPF, TIPO, ATIVO, TIPOCLIENTE) VALUES (%1)").arg(QString::fromUtf8(l)));
        for (int i = 101; i <= 126; ++i) estoque(QStringLiteral("INSERT INTO CADASTRO (FORNECEDOR, NOME) VALUES (%1, 'ZETA %1')").arg(i));
        janela = std::make_unique<TConsultaFor>();
        // A message nobody expects fails the test instead of waiting for a user.
        geral = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        janela.reset();
        geral.reset();
        DadosFixture::TearDown();
    }
    void estoque(const QString& sql)
    {
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    std::vector<int> codigos()
    {
        std::vector<int> r;
        db::Query* q = janela->Query1;
        for (q->first(); !q->eof(); q->next()) r.push_back(q->fieldByName(QStringLiteral("FORNECEDOR"))->asInteger());
        q->first();
        return r;
    }
    std::unique_ptr<TConsultaFor> janela;
    std::unique_ptr<ScriptedMessages> geral;
};

TEST(ConsultaForRegras, DocumentoOuNome)
{
    struct Caso {
        const char* digitado;
        bool documento;
        const char* padrao;
    };
    const Caso casos[] = {
        {"12 DE OUTUBRO", true, "%12 DE OUTUBRO%"},   // two digits first: a document, words and all
        {"12.345.678/0001-99", true, "%12345678000199%"},
        {" 5", true, "%5%"},                           // a blank and a digit: a document
        {"5A", false, "%5A%"},                         // a digit and a letter: a name
        {"5", true, "%5%"},
        {"ACME  ", false, "%ACME%"},                   // trailing blanks go
        {"   ", false, "%%"},                          // blanks only: every name
        {"D'AVILA", false, "%D'AVILA%"},
        {"50%_", true, "%50\\%\\_%"},               // typed % and _ are matched as typed
        {"A%B", false, "%A\\%B%"},
    };
    for (const Caso& c : casos) {
        const consultafor::Filtro f = consultafor::filtro(QString::fromUtf8(c.digitado));
        EXPECT_EQ(f.documento, c.documento) << c.digitado;
        EXPECT_EQ(s(f.padrao), c.padrao) << c.digitado;
    }

    EXPECT_EQ(s(consultafor::CnpjCpf(QStringLiteral("12345678000199 "), QStringLiteral("52998224725"))), "12.345.678/0001-99|529.982.247-25");
    EXPECT_EQ(s(consultafor::CnpjCpf(QStringLiteral("12345678000199"), QStringLiteral("   "))), "12.345.678/0001-99");
    EXPECT_EQ(s(consultafor::CnpjCpf(QString(), QStringLiteral("52998224725"))), "529.982.247-25");
    EXPECT_EQ(s(consultafor::CnpjCpf(QStringLiteral(" "), QString())), "");
    const char* tipos[] = {"", "1-DESKTOP", "2-DESKTOP E ASP (WEB)", "3-ASP (WEB)", "4-PHP (WEB)", ""};
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(s(consultafor::TipoCliente(i)), tipos[i]) << i;
    EXPECT_EQ(s(consultafor::TipoCliente(QVariant())), "");
}

TEST_F(ConsultaForTest, TabelaDeBuscas)
{
    struct Caso {
        const char* digitado;
        bool ativos;
        int tipo;   // 0 Ambos, 1 Cliente, 2 Fornecedor
        std::vector<int> codigos;   // by name
    };
    const Caso casos[] = {
        {"ACME", true, 0, {1}},
        {"SUPER", true, 0, {6}},                      // the trade name
        {"12 DE OUTUBRO", true, 0, {}},               // a document: no name matches
        {"12.345.678/0001-99", true, 0, {1}},
        {"12345678000199", true, 0, {1}},
        {" 5", true, 0, {1, 2}},                      // the documents holding a 5 (the inactive one left out)
        {" 5", false, 0, {1, 2, 4}},
        {"5A", true, 0, {}},
        {"D'AVILA", true, 0, {3}},
        {"INATIVA", true, 0, {}},
        {"INATIVA", false, 0, {4}},
        {"A", true, 1, {1, 3}},                       // clients and "Ambos"
        {"A", true, 2, {2, 3}},                       // suppliers and "Ambos"
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.digitado << " / " << c.ativos << " / " << c.tipo);
        janela->SomenteAtivos->setChecked(c.ativos);
        (c.tipo == 0 ? janela->w_filtroAmbos : c.tipo == 1 ? janela->w_filtroCliente : janela->w_filtroFornecedor)->setChecked(true);
        janela->w_Busca->setText(QString::fromUtf8(c.digitado));
        janela->Busca();
        EXPECT_EQ(codigos(), c.codigos);
    }
    // Blanks only: the first 25 names.
    janela->w_filtroAmbos->setChecked(true);
    janela->SomenteAtivos->setChecked(true);
    janela->w_Busca->setText(QStringLiteral("   "));
    janela->Busca();
    const std::vector<int> todos = codigos();
    ASSERT_EQ(todos.size(), 25u);
    EXPECT_EQ(todos.front(), 5);   // "12 DE OUTUBRO LTDA" sorts first
    EXPECT_EQ(janela->Query1->fieldByName(QStringLiteral("CNPJCPF"))->asString(), QString());
    janela->Query1->locate(QStringLiteral("FORNECEDOR"), {2});
    EXPECT_EQ(s(janela->Query1->fieldByName(QStringLiteral("CNPJCPF"))->asString()), "98.765.432/0001-10|529.982.247-25");
    EXPECT_EQ(s(janela->Query1->fieldByName(QStringLiteral("TP"))->asString()), "2-DESKTOP E ASP (WEB)");
}

TEST_F(ConsultaForTest, DigitaEsperaEscolheComEnter)
{
    bool visto = false;
    int linhasVistas = -1;
    tav::test::quandoModal<TConsultaFor>(visto, [&](TConsultaFor* f) {
        EXPECT_TRUE(f->w_Busca->text().isEmpty());
        EXPECT_TRUE(f->SomenteAtivos->isChecked());
        QSignalSpy feita(f, &TConsultaFor::buscaFeita);
        QTest::keyClicks(f->w_Busca, QStringLiteral("beta"));
        EXPECT_EQ(feita.count(), 0);   // no search while typing
        EXPECT_EQ(s(f->w_Busca->text()), "BETA");
        EXPECT_TRUE(feita.wait(3000));
        EXPECT_EQ(feita.count(), 1);
        linhasVistas = f->Query1->recordCount();
        QTest::keyClick(f->w_Busca, Qt::Key_Return);
    });
    EXPECT_EQ(janela->ShowFornecedor(), 1);
    ASSERT_TRUE(visto);
    EXPECT_EQ(linhasVistas, 1);
    EXPECT_EQ(janela->Query1FORNECEDOR(), 2);
    EXPECT_EQ(s(janela->Query1CGC()), "98765432000110");
    // The list stays on the chosen row for the caller.
    EXPECT_TRUE(janela->Query1->active());
    EXPECT_EQ(janela->Query1->fieldByName(QStringLiteral("FORNECEDOR"))->asInteger(), 2);

    // A second use opens with an empty field and the last search's rows; Down
    // moves the list and puts the row's name into the field; an emptied field
    // does not search.
    visto = false;
    tav::test::quandoModal<TConsultaFor>(visto, [&](TConsultaFor* f) {
        EXPECT_TRUE(f->w_Busca->text().isEmpty());
        EXPECT_EQ(f->Query1->recordCount(), 1);
        QTest::keyClick(f->w_Busca, Qt::Key_Down);   // the last row stays
        EXPECT_EQ(s(f->w_Busca->text()), "BETA LTDA");
        QTest::keyClick(f->w_Busca, Qt::Key_Escape);
    });
    EXPECT_NE(janela->ShowFornecedor(), 1);
    ASSERT_TRUE(visto);
    EXPECT_EQ(janela->Query1FORNECEDOR(), 0);
}

TEST_F(ConsultaForTest, OkSemLinhaNaoEntregaCodigoVazio)
{
    bool visto = false;
    tav::test::quandoModal<TConsultaFor>(visto, [&](TConsultaFor* f) {
        f->w_Busca->setText(QStringLiteral("NINGUEM"));
        f->Busca();
        EXPECT_EQ(f->Query1->recordCount(), 0);
        {
            ScriptedMessages msgs;
            msgs.expect(ui::MsgKind::Warning, QStringLiteral("Nenhum cliente/fornecedor selecionado"));
            f->BitBtn1->click();
        }
        // Still open: the user searches again or cancels.
        EXPECT_TRUE(f->isVisible());
        f->BitBtn2->click();
    });
    EXPECT_NE(janela->ShowFornecedor(), 1);
    ASSERT_TRUE(visto);
    EXPECT_EQ(janela->Query1FORNECEDOR(), 0);
    EXPECT_TRUE(janela->Query1CGC().isEmpty());
}

}  // namespace
