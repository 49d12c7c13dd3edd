// Compounded products of the record's prescriptions.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <memory>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/Manipulados.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

class Manipulados : public AtendimentoFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        logaUsuario(7);
        abreAtendimento(1);
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QStringLiteral("INSERT INTO MANIPULADO (INDICE, DESCRICAO, OBSERVACAO, ATIVO) VALUES (:I, :D, :O, :A)"));
        const struct {
            int indice;
            const char* descricao;
            const char* ativo;
        } catalogo[] = {{1, "CREME DE UREIA 10%", "S"}, {2, "XAROPE ANTIGO", "N"}, {3, "POMADA DE ZINCO", "S"}};
        for (const auto& c : catalogo) {
            q.setParam(QStringLiteral("I"), c.indice);
            q.setParam(QStringLiteral("D"), QString::fromUtf8(c.descricao));
            q.setParam(QStringLiteral("O"), QStringLiteral("Ureia 10g\nBase creme qsp 100g"));
            q.setParam(QStringLiteral("A"), QString::fromLatin1(c.ativo));
            q.execSQL();
        }
        sgbd->TransAlmoxa->commit();
        receita::setMostrador([this](const report::Document& d, bool direto) { impressoes.push_back({d, direto}); });
        mensagens = std::make_unique<tav::test::ScriptedMessages>();
        frame = std::make_unique<TfrManipulado>();
        frame->resize(900, 600);
        frame->show();
        frame->Load(1);
    }
    void TearDown() override
    {
        frame.reset();
        mensagens.reset();
        receita::setMostrador({});
        AtendimentoFixture::TearDown();
    }
    struct Impressao {
        report::Document doc;
        bool direto;
    };
    std::vector<Impressao> impressoes;
    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
    std::unique_ptr<TfrManipulado> frame;
};

TEST_F(Manipulados, ACatalogueProductIsPrescribedStoredAtOnceAndPrinted)
{
    EXPECT_EQ(frame->Manipulado->recordCount(), 2);  // the active ones
    ASSERT_TRUE(frame->Manipulado->locate(QStringLiteral("INDICE"), {1}));
    frame->CatalogoDblClick();
    EXPECT_EQ(frame->CPSManipulado->state(), db::State::Insert);
    EXPECT_TRUE(frame->BotaoGravar->isEnabled());
    EXPECT_FALSE(frame->BotaoIncluir->isEnabled());
    // A second choice while editing takes the place of the first.
    ASSERT_TRUE(frame->Manipulado->locate(QStringLiteral("INDICE"), {3}));
    frame->CatalogoDblClick();
    frame->GravarClick();
    // Committed: another attachment reads it.
    EXPECT_EQ(valorGravado("SELECT DESCRICAO || '|' || QTDE || '|' || MANIPULADO || '|' || CAST(CODIGOCPS AS INTEGER) FROM CPSMANIPULADO")
                  .toString(),
              QStringLiteral("POMADA DE ZINCO|1|3|1"));

    // Printing saves the product being edited first.
    ASSERT_TRUE(frame->Manipulado->locate(QStringLiteral("INDICE"), {1}));
    frame->CatalogoDblClick();
    frame->ReceitaMedicaClick();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSMANIPULADO").toInt(), 2);
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_TRUE(impressoes[0].direto);
    const QString texto = report::captureText(impressoes[0].doc).texts().join(u'|');
    EXPECT_TRUE(texto.contains(QStringLiteral("1 - POMADA DE ZINCO"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("1 - CREME DE UREIA 10%"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("DR. TESTE"))) << s(texto);

    // Cancelling asks first; deleting asks and is committed.
    frame->IncluirClick();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças no registro?"), ui::Answer::Yes);
    frame->CancelarClick();
    EXPECT_EQ(frame->CPSManipulado->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Deseja apagar o item selecionado?"), ui::Answer::Yes);
    frame->ExcluirClick();
    mensagens->verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPSMANIPULADO").toInt(), 1);
}

}  // namespace
