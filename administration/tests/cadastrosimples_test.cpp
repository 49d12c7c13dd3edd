// The small catalogues by name (events, ventilators, exam buttons): include,
// change and delete with their rights, the refusals, and the row shown after
// a save.
#include <gtest/gtest.h>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "administration/CadastroSimples.h"
#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_CadastroSimples.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Drives the small catalogue windows through their buttons and their Lista dataset, then compares
// what the window shows with the rows stored in the tables. SetUp seeds the database first and
// logs user 905 in last, because a window works with the rights loaded at login. A test opens a
// window with abre, which keeps it in janela, and queues the messages it expects before the click
// that raises them. TearDown releases the window while its session and database still exist.
class CadastroSimplesJanela : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (905, 'ANA', 'ANA', 'S')");
        for (const char* p : {"Cadastro de Eventos", "Cadastro de Respiradores", "Exames Padrões Prescrição"})
            executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (905, :P0, 'S', 'S', 'S')", {QString::fromUtf8(p)});
        // Emptying the table first lets the tests compare the full list of names and the exact
        // count of 2.
        executa("DELETE FROM EVENTOS");
        executa("INSERT INTO EVENTOS (INDICE, NOME) VALUES (1, 'QUEDA DO LEITO')");
        executa("INSERT INTO EVENTOS (INDICE, NOME) VALUES (2, 'FLEBITE')");
        // The two rows above carry explicit codes, so the generator has to be moved past them. The
        // next saved event then gets 3, which the first test checks.
        executa("SET GENERATOR GEN_EVENTOS TO 2");
        executa("INSERT INTO RESPIRADOR (NOME) VALUES ('MODELO A')");
        executa("INSERT INTO BOTAOEXAME (CODIGO, NOME) VALUES ('5', 'ROTINA')");
        loga(905);
    }
    void TearDown() override
    {
        janela.reset();
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    void loga(int codigo)
    {
        Sessao().UsuarioEmUso = QString::number(codigo);
        CarregaAcessos(codigo);
    }
    template <class T>
    T& abre()
    {
        // The new window is built before reset destroys the previous one, so for a moment both
        // exist. References and widget pointers taken from the earlier window are invalid after a
        // second call.
        auto* j = new T;
        janela.reset(j);
        janela->resize(700, 520);
        return *j;
    }
    QStringList nomes()
    {
        // Walking the list moves the current row, so the name that was current is remembered and
        // located again at the end. The names come in the dataset's own order, which lets callers
        // check the sorting too.
        QStringList r;
        db::DataSet* l = janela->Lista;
        const QVariant atual = l->fieldByName("NOME")->value();
        for (l->first(); !l->eof(); l->next()) r << l->fieldByName("NOME")->asString();
        l->locate("NOME", {atual});
        return r;
    }
    std::unique_ptr<TCadastroSimples> janela;
};

TEST_F(CadastroSimplesJanela, AnEventIsIncludedChangedAndDeletedAtOnce)
{
    ScriptedMessages msgs;
    abre<TCad_Eventos>();
    // The rows were inserted as QUEDA DO LEITO, FLEBITE, so this also proves that the list is
    // sorted by name and not by code.
    EXPECT_EQ(nomes(), (QStringList{"FLEBITE", "QUEDA DO LEITO"}));
    janela->m_ui->BotaoIncluir->click();
    EXPECT_EQ(s(janela->m_ui->LabelEstado->text()), "Incluindo...");
    janela->Lista->fieldByName("NOME")->setValue(QStringLiteral("BRONCOASPIRACAO"));
    janela->m_ui->BotaoGravar->click();
    msgs.verifyDone();
    // Saved with the generator's next code and shown on its own row.
    EXPECT_EQ(valorGravado("SELECT INDICE FROM EVENTOS WHERE NOME = 'BRONCOASPIRACAO'").toInt(), 3);
    EXPECT_EQ(s(janela->m_ui->EditCodigo->text()), "3");
    EXPECT_EQ(nomes(), (QStringList{"BRONCOASPIRACAO", "FLEBITE", "QUEDA DO LEITO"}));

    // The current row is still the new event, code 3. Without this move the change and the
    // deletion below would hit that row instead of code 2.
    ASSERT_TRUE(janela->Lista->locate("INDICE", {2}));
    janela->m_ui->BotaoAlterar->click();
    janela->Lista->fieldByName("NOME")->setValue(QStringLiteral("FLEBITE QUIMICA"));
    janela->m_ui->BotaoGravar->click();
    EXPECT_EQ(s(valorGravado("SELECT NOME FROM EVENTOS WHERE INDICE = 2").toString()), "FLEBITE QUIMICA");
    EXPECT_EQ(janela->Lista->fieldByName("INDICE")->asInteger(), 2);

    // The bar deletes without a question.
    janela->m_ui->BotaoExcluir->click();
    // No confirmation was queued, so a question from the delete button would make the script fail
    // here.
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EVENTOS WHERE INDICE = 2").toInt(), 0);
}

TEST_F(CadastroSimplesJanela, SavingWithoutTheRequiredValueIsRefused)
{
    ScriptedMessages msgs;
    // The label is the text looked for in the warning, and the query counts the table that must
    // not grow.
    const struct {
        bool exame;
        const char* rotulo;
        const char* conta;
    } casos[] = {{false, "Nome", "SELECT COUNT(*) FROM EVENTOS"}, {true, "Codigo", "SELECT COUNT(*) FROM BOTAOEXAME"}};
    for (const auto& c : casos) {
        if (c.exame) abre<TCad_ModeloExame>();
        else abre<TCad_Eventos>();
        const int antes = valorGravado(QLatin1String(c.conta)).toInt();
        janela->m_ui->BotaoIncluir->click();
        // The event gets three spaces, which must count as no name. The exam button gets a real
        // name but no CODIGO, so its warning has to be about the code.
        janela->Lista->fieldByName("NOME")->setValue(c.exame ? QStringLiteral("SEM PACOTE") : QStringLiteral("   "));
        msgs.expect(MsgKind::Warning, QLatin1String(c.rotulo));
        janela->m_ui->BotaoGravar->click();
        msgs.verifyDone();
        // A refused save keeps the insert open with what was typed, so the user can correct it.
        // The cancel below ends it before the next case replaces the window.
        EXPECT_EQ(janela->Lista->state(), db::State::Insert) << c.rotulo;
        EXPECT_EQ(valorGravado(QLatin1String(c.conta)).toInt(), antes) << c.rotulo;
        janela->m_ui->BotaoCancelar->click();
    }
}

TEST_F(CadastroSimplesJanela, VentilatorsAndExamButtonsTakeTheEdgeValuesTheirTablesAllow)
{
    ScriptedMessages msgs;
    abre<TCad_Respiradores>();
    // The window is never shown in this test, so isVisible would be false in both cases.
    // isVisibleTo tells whether the caption would appear once its window does.
    EXPECT_TRUE(janela->m_ui->LegendaLista->isVisibleTo(janela.get()));
    // Longer than the prescription's 15 characters, and a nameless one: both kept.
    for (const QVariant& nome : {QVariant(QStringLiteral("VENTILADOR DE TRANSPORTE 30CH")), QVariant()}) {
        janela->m_ui->BotaoIncluir->click();
        janela->Lista->fieldByName("NOME")->setValue(nome);
        janela->m_ui->BotaoGravar->click();
    }
    msgs.verifyDone();
    // One seeded ventilator plus the two saved here, the nameless one included.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM RESPIRADOR").toInt(), 3);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM RESPIRADOR WHERE NOME = 'VENTILADOR DE TRANSPORTE 30CH'").toInt(), 1);

    abre<TCad_ModeloExame>();
    EXPECT_FALSE(janela->m_ui->LegendaLista->isVisibleTo(janela.get()));
    janela->m_ui->BotaoIncluir->click();
    janela->Lista->fieldByName("CODIGO")->setValue(QStringLiteral("A1"));
    janela->m_ui->BotaoGravar->click();
    msgs.verifyDone();
    // NOME was never filled in, and the row must hold NULL there, not an empty text.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM BOTAOEXAME WHERE CODIGO = 'A1' AND NOME IS NULL").toInt(), 1);
    EXPECT_EQ(s(janela->m_ui->EditCodigo->text()), "A1");
}

TEST_F(CadastroSimplesJanela, AUserWithViewRightsOnlyFindsTheButtonsOffAndTheActionsRefused)
{
    ScriptedMessages msgs;
    executa("UPDATE ACESSOSM SET INCLUIR = 'N', ALTERAR = 'N', EXCLUIR = 'N' WHERE OPERADOR = 905");
    // SetUp logged in while the flags were still S, so the rights have to be loaded again before
    // the window opens.
    loga(905);
    abre<TCad_Eventos>();
    for (QPushButton* b : {janela->m_ui->BotaoIncluir, janela->m_ui->BotaoAlterar, janela->m_ui->BotaoExcluir}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(janela->m_ui->BotaoProximo->isEnabled());
    // The grid reaches the dataset without the buttons.
    msgs.expect(MsgKind::Warning, QStringLiteral("Excluir"));
    // Calling the dataset directly passes by the disabled buttons, so the refusal has to come from
    // the dataset itself. It reaches the script as the warning queued just before.
    ui::runGuarded([this] { janela->Lista->remove(); });
    msgs.expect(MsgKind::Warning, QStringLiteral("Alterar"));
    ui::runGuarded([this] { janela->Lista->edit(); });
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EVENTOS").toInt(), 2);
}

}  // namespace
