/*
 * Checks that a medical record template, typed as a row in a window's grids, gets a database table
 * of its own whose columns follow its questions. Two plain tests cover the rules for table names
 * and column types; the fixture tests drive the window's datasets and then look at the result with
 * SQL on the Firebird catalogue and the stored rows. The grids hang from one another, so a
 * question is added after posting a template, picking it in the list and picking a group. Expected
 * messages are scripted before the step that raises them.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QFrame>
#include <QtWidgets/QTreeWidget>
#include <memory>

#include "attendance/xFrProntuario.h"
#include "data/tests/DataFixture.h"
#include "physician_record/ModeloProntuario.h"
#include "physician_record/ProntuarioPadrao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

// The radical is the description without accents and blanks, cut to 12 characters: "HISTORICO DE
// ENFERMAGEM" closes up to HISTORICODEENFERMAGEM and keeps HISTORICODEE. The table name is TAB_
// and the radical in capitals, or empty when the radical is empty, starts with a digit or holds
// something other than letters, digits and underscores.
TEST(ModeloProntuario, TableNameFromTheDescription)
{
    const struct {
        const char* descricao;
        const char* radical;
        const char* tabela;   // "" when refused
    } casos[] = {
        {"HISTORICO DE ENFERMAGEM", "HISTORICODEE", "TAB_HISTORICODEE"},
        {"Avaliação Inicial", "AvaliacaoIni", "TAB_AVALIACAOINI"},
        {"Ficha", "Ficha", "TAB_FICHA"},
        {"Pré-operatório", "Pre-operator", ""},
        {"D'Ávila", "D Avila", ""},            // the apostrophe turns into a blank that stays
        {"1ª consulta", "1aconsulta", ""},     // a name starts with a letter
        {"A/B", "A/B", ""},
        {"   ", "", ""},
        {"Ficha_2 X", "Ficha_2X", "TAB_FICHA_2X"},
    };
    for (const auto& c : casos) {
        const QString radical = modelo_prontuario::Radical(QString::fromUtf8(c.descricao));
        EXPECT_EQ(s(radical), c.radical) << c.descricao;
        EXPECT_EQ(s(modelo_prontuario::NomeTabela(radical)), c.tabela) << c.descricao;
    }
}

// A width counts for two types here: S needs one above zero and gets no column type without it,
// while L falls back to 250. For "Texto" the 30 is ignored, as a BLOB has no length. An unknown or
// empty type gives an empty string, which stands for no column.
TEST(ModeloProntuario, ColumnTypeOfAQuestion)
{
    const struct {
        const char* tipo;
        QVariant largura;
        const char* coluna;
    } casos[] = {
        {"T", QVariant(), "BLOB"},          {"Texto", 30, "BLOB"},         {"S", 80, "VARCHAR(80)"},
        {"S", QVariant(), ""},              {"S", 0, ""},                  {"D", QVariant(), "DATE"},
        {"N", QVariant(), "NUMERIC(10,2)"}, {"I", QVariant(), "INTEGER"},  {"L", QVariant(), "VARCHAR(250)"},
        {"L", 40, "VARCHAR(40)"},           {"C", QVariant(), "CHAR(1)"},  {"R", QVariant(), "SMALLINT"},
        {"A", QVariant(), "TIMESTAMP"},     {"H", QVariant(), "TIME"},     {"X", 10, ""},
        {"", 10, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(modelo_prontuario::TipoColuna(QString::fromUtf8(c.tipo), c.largura)), c.coluna) << c.tipo;
}

namespace {

// The helpers add rows through the window's own datasets, so its handlers run as they would for
// typed input, and read results with separate queries, so that a check does not rest on what a
// dataset holds in memory.
class ProntuarioPadraoTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        janela = std::make_unique<TProntuarioPadrao>();
        janela->AbreDados();
    }
    void TearDown() override
    {
        // Destroyed while what the base fixture set up still stands, in the reverse order of
        // SetUp.
        janela.reset();
        DadosFixture::TearDown();
    }

    // A template row typed in the groups grid; its number.
    int novoGrupo(const QString& descricao, const QVariant& pai = QVariant())
    {
        db::DataSet* g = janela->Grupos;
        g->append();
        if (pai.isValid()) g->fieldByName(QStringLiteral("ID_PRONT_GRUPO_PAI"))->setValue(pai);
        g->fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->setValue(descricao);
        g->post();
        // post fills insertedKey from the stored row, including a key the server assigned. An
        // empty list would give 0 here, and a refused row does not get this far because post
        // throws.
        return g->insertedKey().value(0).toInt();
    }
    // Shows a template in the list (and so its rows in the groups grid).
    void escolheModelo(int modelo)
    {
        // The list is read again first, so that a template added since through the groups grid or
        // by SQL can be found in it.
        janela->ReabreModelos();
        ASSERT_TRUE(janela->GruposPrincipais->locate(QStringLiteral("ID_GRUPO"), {modelo}));
    }
    // Looks among the rows of the template shown, its own row included, so escolheModelo comes
    // first.
    void escolheGrupo(int grupo) { ASSERT_TRUE(janela->Grupos->locate(QStringLiteral("ID_PRONT_GRUPO"), {grupo})); }
    // Adds a question to the group that is current, so escolheGrupo has to come first. The post
    // also makes the question's column in the template's table where its group, type and width
    // allow one.
    int novaPergunta(const QString& texto, const QString& tipo, const QVariant& largura = QVariant())
    {
        db::DataSet* p = janela->Perguntas;
        p->append();
        p->fieldByName(QStringLiteral("PRONT_PERG_DESCRICAO"))->setValue(texto);
        // Set as text because the window takes the word the user sees and stores its letter:
        // "Número" becomes N.
        p->fieldByName(QStringLiteral("PRONT_PERG_TIPO"))->setAsString(tipo);
        if (largura.isValid()) p->fieldByName(QStringLiteral("LARGURA"))->setValue(largura);
        p->post();
        return p->insertedKey().value(0).toInt();
    }
    modelo_prontuario::Banco banco() const { return {sgbd->Fatura, sgbd->TransFatura}; }
    // The Firebird field type code of the column named PERG_ plus the question number, for
    // instance PERG_12 for question 12; 0 when the table has no such column.
    int tipoColuna(const QString& tabela, int pergunta)
    {
        return modelo_prontuario::TipoDaColuna(banco(), tabela, QStringLiteral("PERG_%1").arg(pergunta));
    }
    int tamanhoColuna(const QString& tabela, int pergunta)
    {
        // A column's length is kept with its field definition, which RDB$FIELD_SOURCE names.
        // RDB$CHARACTER_LENGTH counts characters, not bytes, so it compares directly with the
        // width typed. TRIM is there because catalogue names may come padded with blanks.
        return valor(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                    "ON (F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE) WHERE TRIM(R.RDB$RELATION_NAME) = :P0 "
                                    "AND TRIM(R.RDB$FIELD_NAME) = :P1"),
                     {tabela, QStringLiteral("PERG_%1").arg(pergunta)})
            .toInt();
    }
    QString tabelaGuardada(int modelo)
    {
        return valor(QStringLiteral("SELECT TABELA FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO = :P0"), {modelo}).toString().trimmed();
    }
    bool existe(const char* catalogo, const char* coluna, const QString& nome)
    {
        // Catalogue and column names cannot be SQL parameters, so they are put into the text; the
        // name looked for is bound.
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(%2) = :P0").arg(QLatin1String(catalogo), QLatin1String(coluna)),
                     {nome})
                   .toInt() > 0;
    }

    std::unique_ptr<TProntuarioPadrao> janela;
};

}  // namespace

// A template designed, its table made, questions adding and widening their
// columns, answers stored and read back, then the template renamed: the
// table stays the template's and takes the next columns.
TEST_F(ProntuarioPadraoTest, TemplateTableFollowsItsQuestionsAndSurvivesARename)
{
    ScriptedMessages msgs;
    const int modelo = novoGrupo(QStringLiteral("Avaliação Inicial"));
    ASSERT_GT(modelo, 1000);
    EXPECT_EQ(s(tabelaGuardada(modelo)), "TAB_AVALIACAOINI");
    EXPECT_TRUE(modelo_prontuario::ExisteTabela(banco(), QStringLiteral("TAB_AVALIACAOINI")));
    // The post makes more than the table: a generator and a trigger for its key come with it,
    // named after it with GEN_ and INS_ in front.
    EXPECT_TRUE(existe("RDB$GENERATORS", "RDB$GENERATOR_NAME", QStringLiteral("GEN_TAB_AVALIACAOINI")));
    EXPECT_TRUE(existe("RDB$TRIGGERS", "RDB$TRIGGER_NAME", QStringLiteral("INS_TAB_AVALIACAOINI")));

    escolheModelo(modelo);
    const int sub = novoGrupo(QStringLiteral("Sinais"), modelo);
    escolheGrupo(sub);
    const int queixa = novaPergunta(QStringLiteral("Queixa"), QStringLiteral("String"), 80);
    const int peso = novaPergunta(QStringLiteral("Peso"), QStringLiteral("Número"));
    const int lista = novaPergunta(QStringLiteral("Humor"), QStringLiteral("Lista"));
    EXPECT_EQ(s(valor(QStringLiteral("SELECT PRONT_PERG_TIPO FROM PRONTUARIO_PERGUNTA WHERE ID_PRONT_PERG = :P0"), {peso})
                    .toString()),
              "N");
    EXPECT_EQ(tamanhoColuna(QStringLiteral("TAB_AVALIACAOINI"), queixa), 80);
    EXPECT_EQ(tamanhoColuna(QStringLiteral("TAB_AVALIACAOINI"), lista), 250);
    // Ten digits pass the 9 that Firebird keeps in 32 bits, hence the larger type.
    EXPECT_EQ(tipoColuna(QStringLiteral("TAB_AVALIACAOINI"), peso), 16);   // NUMERIC(10,2): a 64-bit integer

    // Widening a "String" question widens its column.
    ASSERT_TRUE(janela->Perguntas->locate(QStringLiteral("ID_PRONT_PERG"), {queixa}));
    janela->Perguntas->edit();
    janela->Perguntas->fieldByName(QStringLiteral("LARGURA"))->setValue(120);
    janela->Perguntas->post();
    EXPECT_EQ(tamanhoColuna(QStringLiteral("TAB_AVALIACAOINI"), queixa), 120);

    // An answer row: the key from the table's own trigger.
    executa(QStringLiteral("INSERT INTO TAB_AVALIACAOINI (INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, PERG_%1, PERG_%2) "
                           "VALUES (0, 77, 1, CURRENT_TIMESTAMP, '127.0.0.1', '1', :P0, :P1)")
                .arg(queixa)
                .arg(peso),
            {QString(110, QLatin1Char('x')), 72.5});
    EXPECT_GT(valor(QStringLiteral("SELECT INDICE FROM TAB_AVALIACAOINI WHERE CODIGOCPS = 77")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAR_LENGTH(PERG_%1) FROM TAB_AVALIACAOINI WHERE CODIGOCPS = 77").arg(queixa)).toInt(), 110);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT PERG_%1 FROM TAB_AVALIACAOINI WHERE CODIGOCPS = 77").arg(peso)).toDouble(), 72.5);

    // Renamed: the same table, and the next question's column goes there.
    escolheModelo(modelo);
    escolheGrupo(modelo);
    janela->Grupos->edit();
    janela->Grupos->fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->setValue(QStringLiteral("Anamnese Geral"));
    janela->Grupos->post();
    EXPECT_EQ(s(valor(QStringLiteral("SELECT DESCRICAO FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO = :P0"), {modelo}).toString()),
              "Anamnese Geral");
    // By the description alone the name would now be TAB_ANAMNESEGERA. The stored name wins, since
    // the answers already given are in the old table.
    EXPECT_EQ(s(tabelaGuardada(modelo)), "TAB_AVALIACAOINI");
    EXPECT_FALSE(modelo_prontuario::ExisteTabela(banco(), QStringLiteral("TAB_ANAMNESEGERA")));
    escolheGrupo(sub);
    const int nova = novaPergunta(QStringLiteral("Alergias"), QStringLiteral("Check"));
    EXPECT_GT(tipoColuna(QStringLiteral("TAB_AVALIACAOINI"), nova), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TAB_AVALIACAOINI WHERE CODIGOCPS = 77")).toInt(), 1);
    EXPECT_EQ(msgs.seen().size(), 0u) << s(msgs.transcript());
}

// Questions that get no column, or keep the one they have, say so or stay
// silent as due; the question row is stored all the same.
TEST_F(ProntuarioPadraoTest, QuestionsWithoutAColumnChange)
{
    const int modelo = novoGrupo(QStringLiteral("Triagem Pediatrica"));
    escolheModelo(modelo);
    // On the template's own row: no column, no message.
    escolheGrupo(modelo);
    ScriptedMessages msgs;
    const int propria = novaPergunta(QStringLiteral("Observação"), QStringLiteral("String"), 50);
    EXPECT_EQ(tipoColuna(QStringLiteral("TAB_TRIAGEMPEDIA"), propria), 0);

    const int sub = novoGrupo(QStringLiteral("Dados"), modelo);
    escolheGrupo(sub);
    msgs.expect(ui::MsgKind::Error, QStringLiteral("precisa de largura"));
    const int semLargura = novaPergunta(QStringLiteral("Nome"), QStringLiteral("String"));
    // The error is a notice and not a refusal: the post went through, and the question has its
    // number.
    EXPECT_GT(semLargura, 0);
    EXPECT_EQ(tipoColuna(QStringLiteral("TAB_TRIAGEMPEDIA"), semLargura), 0);

    const int texto = novaPergunta(QStringLiteral("Histórico"), QStringLiteral("Texto"));
    EXPECT_EQ(tipoColuna(QStringLiteral("TAB_TRIAGEMPEDIA"), texto), 261);
    ASSERT_TRUE(janela->Perguntas->locate(QStringLiteral("ID_PRONT_PERG"), {texto}));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("continua assim"));
    janela->Perguntas->edit();
    janela->Perguntas->fieldByName(QStringLiteral("PRONT_PERG_TIPO"))->setAsString(QStringLiteral("Inteiro"));
    janela->Perguntas->post();
    EXPECT_EQ(s(valor(QStringLiteral("SELECT PRONT_PERG_TIPO FROM PRONTUARIO_PERGUNTA WHERE ID_PRONT_PERG = :P0"), {texto})
                    .toString()),
              "I");
    EXPECT_EQ(tipoColuna(QStringLiteral("TAB_TRIAGEMPEDIA"), texto), 261);
    msgs.verifyDone();
}

// Descriptions alike in their first 12 characters get tables of their own;
// one that gives no valid name is refused before anything is stored.
TEST_F(ProntuarioPadraoTest, NamesAreUniqueAndSafe)
{
    const int a = novoGrupo(QStringLiteral("HISTORICO DE ENFERMAGEM"));
    // Without accents and blanks, cut to 12 characters and put in capitals, this too gives
    // HISTORICODEE, which the first template holds, so the name gets _2.
    const int b = novoGrupo(QStringLiteral("Histórico de Enfermagem Pediátrica"));
    EXPECT_EQ(s(tabelaGuardada(a)), "TAB_HISTORICODEE");
    EXPECT_EQ(s(tabelaGuardada(b)), "TAB_HISTORICODEE_2");
    EXPECT_TRUE(modelo_prontuario::ExisteTabela(banco(), QStringLiteral("TAB_HISTORICODEE_2")));
    EXPECT_TRUE(existe("RDB$TRIGGERS", "RDB$TRIGGER_NAME", QStringLiteral("INS_TAB_HISTORICODEE_2")));
    // Saving again unchanged keeps the name.
    escolheModelo(b);
    escolheGrupo(b);
    // An edit that leaves the description alone: the template's own name must not count as taken,
    // or the row would move on to another suffix.
    janela->Grupos->edit();
    janela->Grupos->fieldByName(QStringLiteral("GRUPO_ORDEM"))->setValue(5);
    janela->Grupos->post();
    EXPECT_EQ(s(tabelaGuardada(b)), "TAB_HISTORICODEE_2");

    // A table some other way left under the name is not taken over either.
    executa(QStringLiteral("CREATE TABLE TAB_SOBRA (INDICE INTEGER)"));
    // No template row holds TAB_SOBRA, so the search for a free name has to look at the tables in
    // the database too.
    EXPECT_EQ(s(tabelaGuardada(novoGrupo(QStringLiteral("Sobra")))), "TAB_SOBRA_2");

    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM PRONTUARIO_GRUPO")).toInt();
    for (const char* ruim : {"Pré-operatório", "D'Ávila", "1ª Consulta"}) {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("não serve de nome"));
        db::DataSet* g = janela->Grupos;
        g->append();
        g->fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->setValue(QString::fromUtf8(ruim));
        EXPECT_ANY_THROW(g->post()) << ruim;
        EXPECT_EQ(g->state(), db::State::Insert) << ruim;
        // The refused row has to be dropped, because the next append would first try to post it
        // again.
        g->cancel();
        msgs.verifyDone();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRONTUARIO_GRUPO")).toInt(), antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'TAB_PRE'")).toInt(), 0);
}

// A template saved before names were kept: renaming it keeps the table of
// its former description, which is then stored.
TEST_F(ProntuarioPadraoTest, OlderTemplateKeepsItsTableOnRename)
{
    executa(QStringLiteral("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, DESCRICAO, ORDEM, ATIVO) VALUES (900, 'Ficha Antiga', 1, 'S')"));
    // The table is made by hand under the name the description gives, FichaAntiga in capitals, and
    // without generator or trigger.
    executa(QStringLiteral("CREATE TABLE TAB_FICHAANTIGA (INDICE INTEGER NOT NULL PRIMARY KEY, CODIGOCPS INTEGER NOT NULL, "
                           "USER1 INTEGER NOT NULL, USER2 INTEGER, DATAUSER1 TIMESTAMP NOT NULL, DATAUSER2 TIMESTAMP, "
                           "IP1 VARCHAR(16) NOT NULL, IP2 VARCHAR(16), VERSAO1 VARCHAR(20) NOT NULL, VERSAO2 VARCHAR(20))"));
    escolheModelo(900);
    escolheGrupo(900);
    janela->Grupos->edit();
    janela->Grupos->fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->setValue(QStringLiteral("Ficha Nova"));
    janela->Grupos->post();
    // The name has to be worked out from the description as it was before the edit and then
    // stored; the new one would give TAB_FICHANOVA.
    EXPECT_EQ(s(tabelaGuardada(900)), "TAB_FICHAANTIGA");
    EXPECT_FALSE(modelo_prontuario::ExisteTabela(banco(), QStringLiteral("TAB_FICHANOVA")));
    // The table had no generator, so saving the template has supplied the missing one.
    EXPECT_TRUE(existe("RDB$GENERATORS", "RDB$GENERATOR_NAME", QStringLiteral("GEN_TAB_FICHAANTIGA")));
}

TEST_F(ProntuarioPadraoTest, GroupTypeAndNewRowDefaults)
{
    const int modelo = novoGrupo(QStringLiteral("Escalas"));
    escolheModelo(modelo);
    escolheGrupo(modelo);
    EXPECT_EQ(s(janela->Grupos->fieldByName(QStringLiteral("GRUPO_ATIVO"))->asString()), "S");
    janela->Grupos->edit();
    janela->Grupos->fieldByName(QStringLiteral("TIPO"))->setValue(QStringLiteral("P"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Só é Permitido E-Prescrição Enfermagem, P-Prescricao, N-Normal"));
        // The refusal comes when the field is written, not at the post. The dataset puts the
        // previous value back when validation throws, so P is still there afterwards.
        EXPECT_ANY_THROW(janela->Grupos->fieldByName(QStringLiteral("TIPO"))->setValue(QStringLiteral("X")));
    }
    EXPECT_EQ(s(janela->Grupos->fieldByName(QStringLiteral("TIPO"))->asString()), "P");
    janela->Grupos->post();

    const int sub = novoGrupo(QStringLiteral("Braden"), modelo);
    escolheGrupo(sub);
    db::DataSet* p = janela->Perguntas;
    p->append();
    EXPECT_EQ(p->fieldByName(QStringLiteral("PRONT_PERG_GRUPO"))->asInteger(), sub);
    EXPECT_EQ(s(p->fieldByName(QStringLiteral("PRONT_PERG_TIPO"))->asString()), "T");
    EXPECT_EQ(p->fieldByName(QStringLiteral("PRONT_PERG_ORDEM"))->asInteger(), 999);
    EXPECT_EQ(s(p->fieldByName(QStringLiteral("PRONT_PERG_ATIVO"))->asString()), "S");
    EXPECT_FALSE(janela->PanelResposta->isHidden());   // "T" shows the default answer
    // Setting the type changes the panel at once, without a post: hidden for a date, shown again
    // for Radio.
    p->fieldByName(QStringLiteral("PRONT_PERG_TIPO"))->setAsString(QStringLiteral("Data"));
    EXPECT_TRUE(janela->PanelResposta->isHidden());
    p->fieldByName(QStringLiteral("PRONT_PERG_TIPO"))->setAsString(QStringLiteral("Radio"));
    EXPECT_FALSE(janela->PanelResposta->isHidden());
    p->cancel();

    // Answer options belong to the current question.
    const int pergunta = novaPergunta(QStringLiteral("Mobilidade"), QStringLiteral("Radio"));
    // No key is set here: the new option takes the number of the question that novaPergunta left
    // current.
    janela->Respostas->append();
    janela->Respostas->fieldByName(QStringLiteral("PRONT_RESPOSTA"))->setValue(QStringLiteral("Acamado"));
    janela->Respostas->post();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRONTUARIO_RESPOSTA WHERE ID_PRONT_PERG = :P0"), {pergunta}).toInt(), 1);
}

// The preview lays the template out from its questions and writes no answer.
TEST_F(ProntuarioPadraoTest, PreviewWritesNothingAndTreeListsTemplates)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    const int modelo = novoGrupo(QStringLiteral("Admissao"));
    escolheModelo(modelo);
    const int sub = novoGrupo(QStringLiteral("Queixas"), modelo);
    escolheGrupo(sub);
    const int pergunta = novaPergunta(QStringLiteral("Principal"), QStringLiteral("Texto"));
    executa(QStringLiteral("UPDATE PRONTUARIO_PERGUNTA SET PRONT_PERG_ATIVO = 'S' WHERE ID_PRONT_PERG = :P0"), {pergunta});
    const int respostas = valor(QStringLiteral("SELECT COUNT(*) FROM PRONTUARIO")).toInt();
    const int linhas = valor(QStringLiteral("SELECT COUNT(*) FROM TAB_ADMISSAO")).toInt();

    escolheModelo(modelo);
    janela->MostraPrevia();
    EXPECT_TRUE(janela->FrProntuarios->previa());
    EXPECT_EQ(janela->FrProntuarios->grupoPai(), modelo);
    // A control found for the question shows that the preview was really laid out; without it the
    // unchanged counts would prove little.
    EXPECT_NE(janela->FrProntuarios->controleDaPergunta(pergunta), nullptr);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRONTUARIO")).toInt(), respostas);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TAB_ADMISSAO")).toInt(), linhas);

    janela->ConstruirArvore();
    QTreeWidgetItem* achado = nullptr;
    for (int i = 0; i < janela->TreeView1->topLevelItemCount(); ++i)
        if (janela->TreeView1->topLevelItem(i)->text(0) == QLatin1String("Admissao")) achado = janela->TreeView1->topLevelItem(i);
    // Asserted, not merely expected, because the pointer is used on the next lines; the child
    // count likewise guards child(0).
    ASSERT_NE(achado, nullptr);
    ASSERT_EQ(achado->childCount(), 1);
    EXPECT_EQ(s(achado->child(0)->text(0)), "Queixas");
    // Every template of the list is a top node.
    EXPECT_EQ(janela->TreeView1->topLevelItemCount(),
              valor(QStringLiteral("SELECT COUNT(*) FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO_PAI IS NULL")).toInt());
}
