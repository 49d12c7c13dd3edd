// The phrases window: what each user sees and may do, the row shown after a
// save, the refusals and the authorship box.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <memory>

#include "administration/Cad_Frases2.h"
#include "data/Acessos.h"
#include "data/DadosProntuario.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_Cad_Frases2.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Prepares two users and three phrases. User 905 has no professional; user 906 is professional
// 907. The phrases belong to 0 (shared), 907 and 908, and the one of 908 must appear to neither
// user.
class FrasesJanela : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (7, 'ENFERMAGEM')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (905, 'SEM PROF', 'ANA SEM PROF', 'S', NULL)");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (906, 'COM PROF', 'BETO COM PROF', 'S', 907)");
        executa("INSERT INTO FRASESPROF (PROFISSIONAL, NOME, FRASE) VALUES (0, 'TODOS', 'BOM DIA')");
        executa("INSERT INTO FRASESPROF (PROFISSIONAL, NOME, FRASE) VALUES (907, 'MINHA', 'RETORNO EM 7 DIAS')");
        executa("INSERT INTO FRASESPROF (PROFISSIONAL, NOME, FRASE) VALUES (908, 'OUTRO', 'NAO ME VEJA')");
        // Both users start with all three rights; the test about missing rights takes some away
        // before logging in.
        for (int u : {905, 906})
            executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P1, 'S', 'S', 'S')",
                    {u, QStringLiteral("Modelo de Evolução")});
    }
    void TearDown() override
    {
        janela.reset();
        // Replaces the whole session with a default one, so no user data reaches the next test.
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // Switches user in a fixed order: the old window is released, the session gets the code,
    // Vendedor is reopened on that user's row and the rights are loaded. Call it before abre, and
    // after any change to ACESSOSM that the test relies on.
    void loga(int codigo)
    {
        janela.reset();
        Sessao().UsuarioEmUso = QString::number(codigo);
        DadosUsuarios()->Vendedor->close();
        // Replaces one line of the query with the filter for this user. The dataset is closed
        // before the change and reopened after it, so it holds the new user's row.
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        DadosUsuarios()->Vendedor->open();
        CarregaAcessos(codigo);
    }
    TCad_Frases2& abre()
    {
        janela = std::make_unique<TCad_Frases2>();
        janela->resize(1000, 640);
        return *janela;
    }
    // Lists the visible phrases in dataset order. It moves the cursor through all the rows, so it
    // remembers INDICE first and goes back to that row for the caller.
    QStringList nomes()
    {
        QStringList r;
        db::DataSet* f = janela->Frases;
        const QVariant atual = f->fieldByName("INDICE")->value();
        for (f->first(); !f->eof(); f->next()) r << f->fieldByName("NOME")->asString();
        f->locate("INDICE", {atual});
        return r;
    }
    QString atual(const char* campo) { return janela->Frases->fieldByName(QLatin1String(campo))->asString(); }
    // Writes straight to the fields, so the dataset must already be inserting or editing.
    void escreve(const QString& nome, const QString& texto)
    {
        janela->Frases->fieldByName("NOME")->setValue(nome);
        janela->Frases->fieldByName("FRASE")->setValue(texto);
    }
    std::unique_ptr<TCad_Frases2> janela;
};

TEST_F(FrasesJanela, AProfessionalSeesHisOwnAndTheSharedPhrasesAndANonProfessionalWritesSharedOnes)
{
    ScriptedMessages msgs;
    loga(905);
    abre();
    EXPECT_EQ(nomes(), (QStringList{"TODOS"}));
    janela->m_ui->BotaoIncluir->click();
    EXPECT_EQ(s(janela->m_ui->LabelEstado->text()), "Incluindo...");
    escreve("NOVA", "SEM QUEIXAS");
    janela->m_ui->BotaoGravar->click();
    msgs.verifyDone();
    // User 905 has no professional, so the phrase is stored under 0 and becomes shared.
    EXPECT_EQ(valorGravado("SELECT PROFISSIONAL FROM FRASESPROF WHERE NOME = 'NOVA'").toInt(), 0);

    loga(906);
    abre();
    // The phrase just written by 905 now reaches 906 as a shared one, next to his own; OUTRO, of
    // professional 908, stays out.
    EXPECT_EQ(nomes(), (QStringList{"TODOS", "MINHA", "NOVA"}));
}

TEST_F(FrasesJanela, TheSavedRowIsShownByItsOwnKeyEvenWhenAnotherStationSavedAfterIt)
{
    ScriptedMessages msgs;
    loga(905);
    abre();
    janela->m_ui->BotaoIncluir->click();
    escreve("PRIMEIRA", "TEXTO UM");
    // Another station saves a shared phrase just after this one: a higher key.
    bool outra = false;
    // The handler runs once the row has been posted but before the click returns, which is just
    // when another station could slip in. The flag limits it to one insert, however often the
    // event fires.
    db::chain(janela->Frases->afterPost, [this, &outra](db::DataSet&) {
        if (outra) return;
        outra = true;
        executa("INSERT INTO FRASESPROF (PROFISSIONAL, NOME, FRASE) VALUES (0, 'DE OUTRA ESTACAO', 'X')");
    });
    janela->m_ui->BotaoGravar->click();
    msgs.verifyDone();
    ASSERT_TRUE(outra);
    // Confirms the condition the test depends on: the other row has the higher key. A window that
    // looked for the highest key after saving would show that row and fail the next check.
    EXPECT_GT(valorGravado("SELECT INDICE FROM FRASESPROF WHERE NOME = 'DE OUTRA ESTACAO'").toInt(),
              valorGravado("SELECT INDICE FROM FRASESPROF WHERE NOME = 'PRIMEIRA'").toInt());
    EXPECT_EQ(s(atual("NOME")), "PRIMEIRA");
    EXPECT_EQ(atual("INDICE").toInt(), valorGravado("SELECT INDICE FROM FRASESPROF WHERE NOME = 'PRIMEIRA'").toInt());
    EXPECT_EQ(s(janela->m_ui->LabelEstado->text()), "Navegando...");
}

TEST_F(FrasesJanela, APhraseWithoutTextIsRefusedAndStaysBeingWritten)
{
    ScriptedMessages msgs;
    loga(905);
    abre();
    janela->m_ui->BotaoIncluir->click();
    janela->Frases->fieldByName("NOME")->setValue(QStringLiteral("VAZIA"));
    msgs.expect(MsgKind::Warning, QStringLiteral("Campo 'Texto' deve ter um valor"));
    janela->m_ui->BotaoGravar->click();
    msgs.verifyDone();
    // The refusal leaves the dataset inserting, so the user can add the text and save again
    // without starting over.
    EXPECT_EQ(janela->Frases->state(), db::State::Insert);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM FRASESPROF WHERE NOME = 'VAZIA'").toInt(), 0);
}

TEST_F(FrasesJanela, DeletingAsksAndNoKeepsTheRow)
{
    ScriptedMessages msgs;
    loga(906);
    abre();
    // The button deletes the current row, so the cursor is placed on the user's own phrase first.
    ASSERT_TRUE(janela->Frases->locate("NOME", {QStringLiteral("MINHA")}));
    msgs.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
    janela->m_ui->BotaoExcluir->click();
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM FRASESPROF WHERE NOME = 'MINHA'").toInt(), 1);
    msgs.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    janela->m_ui->BotaoExcluir->click();
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM FRASESPROF WHERE NOME = 'MINHA'").toInt(), 0);
    EXPECT_EQ(nomes(), (QStringList{"TODOS"}));
}

TEST_F(FrasesJanela, WithoutTheRightsTheButtonsAreOffAndTheActionsRefuse)
{
    ScriptedMessages msgs;
    // Changed before loga, which loads the rights. ALTERAR stays 'S', so the checks below show
    // that each button follows its own right.
    executa("UPDATE ACESSOSM SET INCLUIR = 'N', EXCLUIR = 'N' WHERE OPERADOR = 906");
    loga(906);
    abre();
    EXPECT_FALSE(janela->m_ui->BotaoIncluir->isEnabled());
    EXPECT_TRUE(janela->m_ui->BotaoAlterar->isEnabled());
    EXPECT_FALSE(janela->m_ui->BotaoExcluir->isEnabled());
    // Keys or another caller reach the actions without the buttons.
    msgs.expect(MsgKind::Warning, QStringLiteral("Incluir"));
    // Calls the action without its button, so the action has to check the right itself. The
    // refusal arrives as a warning and no exception leaves the guard.
    ui::runGuarded([this] { janela->Incluir(); });
    msgs.expect(MsgKind::Warning, QStringLiteral("Excluir"));
    ui::runGuarded([this] { janela->Excluir(); });
    msgs.verifyDone();
    EXPECT_EQ(janela->Frases->state(), db::State::Browse);
    // The three phrases from SetUp are all still there: nothing was inserted or deleted.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM FRASESPROF").toInt(), 3);
}

TEST_F(FrasesJanela, GoToACodeAndTheSectorChosenByName)
{
    ScriptedMessages msgs;
    loga(906);
    abre();
    const int minha = valorGravado("SELECT INDICE FROM FRASESPROF WHERE NOME = 'MINHA'").toInt();
    // Read by SQL, because this user's window does not list the phrase.
    const int outro = valorGravado("SELECT INDICE FROM FRASESPROF WHERE NOME = 'OUTRO'").toInt();
    janela->Frases->first();
    msgs.expectInput(QStringLiteral("Codigo..."), QString::number(outro));  // another professional's: not here
    janela->m_ui->BotaoVaiPara->click();
    EXPECT_EQ(s(atual("NOME")), "TODOS");
    msgs.expectInput(QStringLiteral("Codigo..."), QString::number(minha));
    janela->m_ui->BotaoVaiPara->click();
    msgs.verifyDone();
    EXPECT_EQ(s(atual("NOME")), "MINHA");

    janela->m_ui->BotaoAlterar->click();
    const int i = janela->m_ui->ComboSetor->findText(QStringLiteral("ENFERMAGEM"));
    // findText gives -1 when the name is missing; stopping here avoids choosing a sector that does
    // not exist.
    ASSERT_GE(i, 0);
    janela->m_ui->ComboSetor->setCurrentIndex(i);
    // Setting the index from code does not emit activated, so it is emitted here to pass the
    // choice on. The name ENFERMAGEM is then stored as its code, 7.
    Q_EMIT janela->m_ui->ComboSetor->activated(i);
    janela->m_ui->BotaoGravar->click();
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT DEPTO FROM FRASESPROF WHERE NOME = 'MINHA'").toInt(), 7);
    // The save records the changing user by itself; the test never sets USER2.
    EXPECT_EQ(valorGravado("SELECT USER2 FROM FRASESPROF WHERE NOME = 'MINHA'").toInt(), 906);
}

TEST_F(FrasesJanela, TheAuthorshipBoxNamesTheUsersOrSaysThereIsNothing)
{
    ScriptedMessages msgs;
    executa("UPDATE FRASESPROF SET USER1 = 905, DATA1 = '2026-03-04 10:00:00' WHERE NOME = 'TODOS'");
    executa("UPDATE FRASESPROF SET USER1 = 905, DATA1 = '2026-03-04 10:00:00', USER2 = 906, DATA2 = '2026-05-06 11:00:00' WHERE NOME = 'MINHA'");
    loga(906);
    abre();
    const struct {
        const char* nome;
        MsgKind tipo;
        const char* texto;
    } casos[] = {
        {"TODOS", MsgKind::Information, "Responsável pela inclusão:ANA SEM PROF\nData da Inclusão:04/03/2026"},
        {"MINHA", MsgKind::Information,
         "Responsável pela inclusão:ANA SEM PROF\nData da Inclusão:04/03/2026\nResponsável pela Ult. Alteração:BETO COM PROF\nData da Alteração:06/05/2026"},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(janela->Frases->locate("NOME", {QLatin1String(c.nome)}));
        msgs.expect(c.tipo, QString::fromUtf8(c.texto));
        janela->m_ui->BotaoAuditoria->click();
        msgs.verifyDone();
    }
    executa("UPDATE FRASESPROF SET USER1 = NULL WHERE NOME = 'TODOS'");
    janela->Frases->close();
    janela->Frases->open();
    msgs.expect(MsgKind::Warning, QStringLiteral("Nenhuma Informação Disponível"));
    janela->m_ui->BotaoAuditoria->click();
    msgs.verifyDone();
}

}  // namespace
