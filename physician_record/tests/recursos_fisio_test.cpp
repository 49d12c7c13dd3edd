/*
 * Checks the window that keeps physiotherapy resources, a name and a limit for each, through its
 * dataset: a required field, the key given by the server, and a delete that asks first. Rows are
 * added in a known order, because the last checks depend on where the cursor stands after a
 * delete.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>
#include <memory>

#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "physician_record/Cad_Aparelhos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class RecursosFisioTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("1");
        janela = std::make_unique<TCad_Aparelhos>();
        // Opened here, as the tests work on the dataset straight away.
        janela->Aparelhos->open();
    }
    void TearDown() override
    {
        janela.reset();
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    void novo(const char* nome, const QVariant& limite)
    {
        db::DataSet* a = janela->Aparelhos;
        a->append();
        a->fieldByName(QStringLiteral("NOME"))->setValue(QString::fromUtf8(nome));
        a->fieldByName(QStringLiteral("LIMITE"))->setValue(limite);
        a->post();
    }
    std::unique_ptr<TCad_Aparelhos> janela;
};

}  // namespace

TEST_F(RecursosFisioTest, ResourcesAreKeptAndDeletedInPlace)
{
    db::DataSet* a = janela->Aparelhos;
    // A resource without its limit stays in edit.
    a->append();
    a->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("ULTRASSOM"));
    // The required field is checked before the insert is sent, so the row stays open with its name
    // and needs just the limit for the next post.
    EXPECT_THROW(a->post(), db::RequiredFieldError);
    EXPECT_EQ(a->state(), db::State::Insert);
    a->fieldByName(QStringLiteral("LIMITE"))->setValue(4);
    a->post();
    // The row shows the code the server gave it.
    EXPECT_EQ(a->fieldByName(QStringLiteral("INDICE"))->asInteger(),
              valorGravado(QStringLiteral("SELECT INDICE FROM APARELHOFISIO WHERE NOME = 'ULTRASSOM'")).toInt());
    // Rules out that both sides of the check above were 0.
    EXPECT_GT(a->fieldByName(QStringLiteral("INDICE"))->asInteger(), 0);
    novo("TENS", 6);
    novo("LASER", 2);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM APARELHOFISIO")).toInt(), 3);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT LIMITE FROM APARELHOFISIO WHERE NOME = 'TENS'")).toInt(), 6);

    // Deleted at once; the grid stays where it was.
    ASSERT_TRUE(a->locate(QStringLiteral("NOME"), {QStringLiteral("TENS")}));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
        janela->ExcluirClick();
    }
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM APARELHOFISIO")).toInt(), 3);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        janela->ExcluirClick();
    }
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM APARELHOFISIO")).toInt(), 2);
    EXPECT_EQ(a->recordCount(), 2);
    // Rows were added as ULTRASSOM, TENS, LASER, and TENS stood at 1, counting from 0. The delete
    // takes it out without reading the set again, so LASER moves up into place 1 and is current.
    EXPECT_EQ(a->recNo(), 1);
    EXPECT_EQ(s(a->fieldByName(QStringLiteral("NOME"))->asString()), "LASER");
}
