/*
 * Builds questionnaire sheets from template rows in a test database, drives the TFichas1 window
 * over them and checks the controls, the generated SQL, the stored rows and the printed text. The
 * Fichas fixture writes the templates, their answer tables and the logged user before it creates
 * the window; FichasAtendimento adds a patient with two attendances and opens sheet 900. Tests
 * reach controls by object name, so names such as Compo_9001 or iPanel1 are part of what is
 * checked. Dialogs are answered from a script that has to be filled before the click that opens
 * them. Results are then read back by SQL, and prints are read as captured text.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <memory>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "prints/FichaProntuario.h"
#include "shell/Fichas1.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Sheet 900 "Avaliação de Dor Crônica" with two sub-groups: 901 (order 1)
// with a text, a radio group of three answers, a question of an unknown
// type, a list, a check box and a memo; 902 (order 2) with a number. Sheet
// 910 has one text question. Each sheet has its table with a row of
// attendance 0, the one the window shows before it is positioned.
class Fichas : public DadosFixture {
protected:
    // Order matters here: the logged user and the template rows are in place before the window is
    // made, and no sheet is opened yet, so a test can still alter a template before calling
    // AbreGrupo.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        DadosUsuarios()->Vendedor->close();
        // Points the user query at user 1, who becomes the logged user. The tests rely on that
        // number: USER1 and USER2 are expected to be 1 in saved rows, and a sheet written by user
        // 7 counts as somebody else's.
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, DESCRICAO, ORDEM, MENU) VALUES (900, 'Avaliação de Dor Crônica', 1, 'S')");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM) VALUES (901, 900, 'Dor', 1)");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM) VALUES (902, 900, 'Sinais', 2)");
        // The last two arguments are a column list and its values, paired by position: here TOPO
        // 10, ESQUERDO 20 and LARGURA 150. Columns left out keep the table's default, so the
        // questions below also exercise the window's handling of missing positions and sizes.
        pergunta(9001, 901, 1, "S", "Local da dor", "TOPO, ESQUERDO, LARGURA", "10, 20, 150");
        pergunta(9002, 901, 2, "R", "Intensidade", "TOPO, LARGURA", "40, 0");
        pergunta(9003, 901, 3, "X", "Desconhecida", "TOPO", "200");
        pergunta(9004, 901, 4, "L", "Evolução", "TOPO, ALTURA", "130, 22");
        pergunta(9005, 901, 5, "C", "Contínua", "TOPO", "170");
        pergunta(9006, 901, 6, "T", "Observações", "TOPO, ALTURA, OBRIGATORIO", "210, 60, 'S'");
        pergunta(9010, 902, 1, "N", "Pressão", "TOPO", "5");
        // One counter runs through both loops so the answer keys stay distinct: 900 to 902 go to
        // question 9002 and 903 to 904 to question 9004.
        int resposta = 900;
        for (const char* r : {"Leve", "Moderada", "Forte"})
            executa("INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (:P0, 9002, :P1)",
                    {resposta++, QString::fromUtf8(r)});
        for (const char* r : {"Melhorou", "Piorou"})
            executa("INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (:P0, 9004, :P1)",
                    {resposta++, QString::fromUtf8(r)});
        // There is no PERG_9003 column, because the question of unknown type stores nothing. If
        // the window put it in its SELECT, opening the table would fail.
        executa(tabela("TAB_AVALIACAODED", "PERG_9001 VARCHAR(100), PERG_9002 INTEGER, PERG_9004 VARCHAR(250), PERG_9005 CHAR(1), "
                                           "PERG_9006 BLOB SUB_TYPE 1, PERG_9010 NUMERIC(18,2)"));
        // The table's generator and insert trigger, as the template editor makes them.
        executa("CREATE GENERATOR GEN_TAB_AVALIACAODED");
        // Starting at 10 keeps generated keys clear of the rows the tests insert with explicit
        // keys 1, 3, 4 and 5; the first sheet saved through the window therefore gets 11 and its
        // copy 12.
        executa("SET GENERATOR GEN_TAB_AVALIACAODED TO 10");
        // The trigger treats 999999999 like a missing key. The window's copy statement selects
        // that number as INDICE, so without this condition the copy would be stored under
        // 999999999 instead of the next generated key.
        executa("CREATE TRIGGER TAB_AVALIACAODED_BI FOR TAB_AVALIACAODED ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
                "IF (NEW.INDICE IS NULL OR NEW.INDICE = 999999999) THEN NEW.INDICE = GEN_ID(GEN_TAB_AVALIACAODED, 1); END");
        // This row belongs to attendance 0. Its PERG_9002 of 3 stands for the second of the three
        // radio answers, which are stored as 1, 3 and 5.
        executa("INSERT INTO TAB_AVALIACAODED (INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, PERG_9001, PERG_9002) "
                "VALUES (1, 0, 1, '2026-03-10 08:00', '10.0.0.1', 'v1', 'JOELHO', 3)");

        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, DESCRICAO, ORDEM) VALUES (910, 'Outra Ficha', 2)");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, ORDEM) VALUES (911, 910, 'Geral', 1)");
        pergunta(9020, 911, 1, "S", "Queixa", "TOPO", "1");
        // This table gets no generator or trigger, as the tests open sheet 910 but do not save
        // one.
        executa(tabela("TAB_OUTRAFICHA", "PERG_9020 VARCHAR(100)"));
        janelaPropria = std::make_unique<TFichas1>();
        janela = janelaPropria.get();
    }
    void TearDown() override
    {
        // The window holds an open dataset on the fixture's tables, so it is destroyed before the
        // base class takes its own data down.
        janelaPropria.reset();
        DadosFixture::TearDown();
    }
    // Inserts one question. The type, column list and values are spliced into the SQL as text, so
    // both lists need the same length and a string value must carry its own quotes, as 'S' does
    // for OBRIGATORIO. The caption is bound as a parameter, so accents or quotes in it need no
    // escaping.
    void pergunta(int id, int grupo, int ordem, const char* tipo, const char* texto, const char* colunas, const char* valores)
    {
        executa(QStringLiteral("INSERT INTO PRONTUARIO_PERGUNTA (ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_ORDEM, PRONT_PERG_TIPO, "
                               "PRONT_PERG_DESCRICAO, %1) VALUES (%2, %3, %4, '%5', :P0, %6)")
                    .arg(QLatin1String(colunas))
                    .arg(id)
                    .arg(grupo)
                    .arg(ordem)
                    .arg(QLatin1String(tipo), QLatin1String(valores)),
                {QString::fromUtf8(texto)});
    }
    // Returns the CREATE TABLE statement for a sheet: the fixed columns that the window's SELECT
    // names first, followed by the question columns passed in. INDICE is a plain key, so a row
    // needs either an explicit value or a trigger that supplies one.
    static QString tabela(const char* nome, const char* perguntas)
    {
        return QStringLiteral("CREATE TABLE %1 (INDICE INTEGER NOT NULL PRIMARY KEY, CODIGOCPS INTEGER, USER1 INTEGER, DATAUSER1 "
                              "TIMESTAMP, IP1 VARCHAR(16), VERSAO1 VARCHAR(20), USER2 INTEGER, DATAUSER2 TIMESTAMP, IP2 VARCHAR(16), "
                              "VERSAO2 VARCHAR(20), %2)")
            .arg(QLatin1String(nome), QLatin1String(perguntas));
    }
    // Searches the window's whole widget tree for an object name and a type. It returns null when
    // the name is missing and also when the widget is of another type, so checks for absence ask
    // for QWidget, which matches whatever kind of control might have been left.
    template <class T>
    T* controle(const char* nome)
    {
        return janela->findChild<T*>(QLatin1String(nome));
    }
    // Owns the window; janela below is a plain pointer to the same object and is valid until
    // TearDown resets this one.
    std::unique_ptr<TFichas1> janelaPropria;
    TFichas1* janela = nullptr;
};

TEST(FichasNome, TheTableNameDropsBlanksAndAccentsAndKeepsTwelveCharacters)
{
    // Without accents and blanks the caption reads AvaliacaodeDorCronica, and its first twelve
    // characters are AvaliacaodeD. Letter case is kept; it still finds TAB_AVALIACAODED because
    // unquoted names in SQL ignore case.
    EXPECT_EQ(s(TFichas1::NomeTabelaFicha("Avaliação de Dor Crônica")), "AvaliacaodeD");
    // A name shorter than twelve characters comes back whole, with no padding.
    EXPECT_EQ(s(TFichas1::NomeTabelaFicha("Risco")), "Risco");
}

// A renamed template keeps the table the designer gave it: the sheet reads
// the stored name, not one made from the new description.
TEST_F(Fichas, ARenamedTemplateKeepsItsStoredTable)
{
    // The new caption alone would give QueixasGerai, for which no table exists, so opening the
    // sheet succeeds only if the TABELA column is used.
    executa("UPDATE PRONTUARIO_GRUPO SET DESCRICAO = 'Queixas Gerais', TABELA = 'TAB_OUTRAFICHA' WHERE ID_PRONT_GRUPO = 910");
    janela->AbreGrupo("910");
    EXPECT_EQ(s(janela->windowTitle()), "Queixas Gerais");
    // NomeTabela carries the stored name without its TAB_ prefix, the same form as a name derived
    // from the caption.
    EXPECT_EQ(s(janela->NomeTabela), "OUTRAFICHA");
    ASSERT_TRUE(janela->TabelaBanco);
    EXPECT_TRUE(janela->TabelaBanco->active());
}

TEST_F(Fichas, EachQuestionBecomesALabelAControlAndAColumn)
{
    janela->AbreGrupo("900");
    EXPECT_EQ(s(janela->windowTitle()), "Avaliação de Dor Crônica");
    EXPECT_EQ(s(janela->NomeTabela), "AvaliacaodeD");
    // Groups come in descending order and questions in ascending order within a group, so
    // PERG_9010 of group 902 stands before those of 901. PERG_9003 is missing because its type is
    // unknown.
    EXPECT_EQ(s(janela->TabelaBanco->sql().at(0)),
              "SELECT INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, USER2, DATAUSER2, IP2, VERSAO2, PERG_9010, PERG_9001, "
              "PERG_9002, PERG_9004, PERG_9005, PERG_9006");
    EXPECT_EQ(s(janela->TabelaBanco->insertSql().at(2)), ", PERG_9010, PERG_9001, PERG_9002, PERG_9004, PERG_9005, PERG_9006");
    EXPECT_EQ(s(janela->TabelaBanco->insertSql().at(5)), ", :PERG_9010, :PERG_9001, :PERG_9002, :PERG_9004, :PERG_9005, :PERG_9006");
    EXPECT_EQ(s(janela->TabelaBanco->modifySql().last()), "WHERE INDICE = :OLD_INDICE");
    // The copy takes its columns from the source row except for two constants: 999999999, which
    // the trigger replaces with a new key, and 1, the logged user, in place of USER1.
    EXPECT_EQ(s(janela->ExecSQL->sql().at(3)), "SELECT 999999999, CODIGOCPS, 1, DATAUSER1, IP1, VERSAO1");
    EXPECT_EQ(s(janela->ExecSQL->sql().at(4)), ", PERG_9010, PERG_9001, PERG_9002, PERG_9004, PERG_9005, PERG_9006");
    ASSERT_TRUE(janela->TabelaBanco->active());

    // A text question: label above, edit 38 pixels below the question's top.
    auto* texto = controle<ui::DBEdit>("Compo_9001");
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->geometry(), QRect(20, 48, 150, 20));
    // The label stands 25 pixels below the question's TOPO, 10 + 25 = 35, which leaves it 13
    // pixels above the edit; both take ESQUERDO 20 as their left side.
    EXPECT_EQ(controle<QLabel>("Label_9001")->pos(), QPoint(20, 35));
    EXPECT_EQ(s(texto->text()), "JOELHO");
    EXPECT_EQ(s(janela->TabelaBanco->fieldByName("PERG_9001")->label()), "Local da dor");
    // OBRIGATORIO 'S' on question 9006 ends up as the required flag of its field, which is why the
    // tests that save a sheet give the memo a text.
    EXPECT_TRUE(janela->TabelaBanco->fieldByName("PERG_9006")->required);

    // The unknown type has no column, field, label or control.
    EXPECT_EQ(controle<QWidget>("Compo_9003"), nullptr);
    EXPECT_EQ(controle<QWidget>("Label_9003"), nullptr);
    EXPECT_EQ(janela->TabelaBanco->findField("PERG_9003"), nullptr);

    // A list starts with an empty entry.
    auto* lista = controle<QComboBox>("Compo_9004");
    ASSERT_NE(lista, nullptr);
    // Two stored answers plus the empty entry make three, so an answer's position in the list is
    // one more than its position in the table.
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(s(lista->itemText(0)), "");
    EXPECT_EQ(s(lista->itemText(2)), "Piorou");

    // Three answers store 1, 3 and 5 in a group 60 pixels high.
    auto* opcoes = controle<QGroupBox>("Compo_9002");
    ASSERT_NE(opcoes, nullptr);
    EXPECT_EQ(opcoes->height(), 60);
    // The question was stored with LARGURA 0, which stands for no width given; the group falls
    // back to 250 pixels.
    EXPECT_EQ(opcoes->width(), 250);
    const QList<QRadioButton*> botoes = opcoes->findChildren<QRadioButton*>();
    ASSERT_EQ(botoes.size(), 3);
    EXPECT_TRUE(botoes[1]->isChecked());   // the stored 3
    // The button at position i stores 2 * i + 1, so the third one gives 5. The field is checked
    // before the post, which shows that the click alone carries the value into the dataset.
    botoes[2]->click();
    EXPECT_EQ(janela->TabelaBanco->fieldByName("PERG_9002")->asInteger(), 5);
    controle<QCheckBox>("Compo_9005")->click();
    EXPECT_EQ(s(janela->TabelaBanco->fieldByName("PERG_9005")->asString()), "S");
    lista->setCurrentIndex(1);
    controle<QPlainTextEdit>("Compo_9006")->setPlainText("Sem febre");
    janela->TabelaBanco->post();
    // In SQL a concatenation with a NULL part is NULL, so one unsaved answer would empty the whole
    // string. No WHERE is needed because the table holds a single row.
    EXPECT_EQ(s(valor("SELECT PERG_9002 || ':' || PERG_9004 || ':' || PERG_9005 FROM TAB_AVALIACAODED").toString()),
              "5:Melhorou:S");
}

TEST_F(Fichas, OnlyTheFirstGroupStartsCollapsedAndItsHeaderOpensIt)
{
    janela->AbreGrupo("900");
    // The groups come by descending order: 902 is the first.
    auto* primeiro = controle<QGroupBox>("Grupo902");
    auto* segundo = controle<QGroupBox>("Grupo901");
    ASSERT_TRUE(primeiro && segundo);
    // Header names are numbered in build order, so iPanel1 belongs to group 902 and iPanel2 to
    // 901. The sign in the caption shows the state: plus for collapsed, minus for open.
    auto* cabecalho = controle<QPushButton>("iPanel1");
    ASSERT_EQ(cabecalho->parentWidget(), primeiro);
    EXPECT_EQ(s(cabecalho->text()), " + Sinais");
    // A collapsed group shrinks to 25 pixels, the same 25 that is added to the lowest control's
    // bottom edge in the height of an open group.
    EXPECT_EQ(primeiro->height(), 25);
    EXPECT_EQ(s(controle<QPushButton>("iPanel2")->text()), " - Dor");
    // The memo at 248 + 60 high is the lowest control of its group.
    EXPECT_EQ(segundo->height(), 210 + 38 + 60 + 25);
    cabecalho->click();
    EXPECT_EQ(s(cabecalho->text()), " - Sinais");
    EXPECT_EQ(primeiro->height(), 105);
    controle<QPushButton>("iPanel2")->click();
    EXPECT_EQ(segundo->height(), 25);
    EXPECT_EQ(s(controle<QPushButton>("iPanel2")->text()), " + Dor");
}

TEST_F(Fichas, ASecondSheetReplacesTheFirstAndKeepsTheDesign)
{
    janela->AbreGrupo("900");
    janela->AbreGrupo("910");
    EXPECT_EQ(s(janela->NomeTabela), "OutraFicha");
    // No event loop runs between the two AbreGrupo calls and this check, so the old controls must
    // already be out of the window when the second call returns; a deletion left for later would
    // still be found here.
    for (const char* nome : {"Grupo901", "Grupo902", "Compo_9001", "Label_9001", "Compo_9002"})
        EXPECT_EQ(controle<QWidget>(nome), nullptr) << nome;
    EXPECT_EQ(janela->TabelaBanco->findField("PERG_9001"), nullptr);
    EXPECT_NE(janela->TabelaBanco->findField("PERG_9020"), nullptr);
    EXPECT_NE(controle<QWidget>("Compo_9020"), nullptr);
    // The designed Label1 and the questions' Label_ widgets have similar names, so clearing a
    // sheet must tell them apart. Comparing the member with the lookup shows that it still points
    // to the live widget.
    EXPECT_EQ(janela->Label1, controle<QLabel>("Label1"));
    EXPECT_NE(controle<QCheckBox>("ExibirPropriedades"), nullptr);
    EXPECT_NE(controle<QTabWidget>("PageControl1"), nullptr);
    EXPECT_EQ(s(janela->PageControl1->tabText(0)), "Dados");
}

TEST_F(Fichas, ACaptionThatIsNoPlainNameBuildsNothing)
{
    ScriptedMessages msgs;
    executa("UPDATE PRONTUARIO_GRUPO SET DESCRICAO = 'Dor;DROP TABLE X' WHERE ID_PRONT_GRUPO = 910");
    // Removing blanks and cutting to twelve characters leaves Dor;DROPTABL, and the semicolon
    // survives. A table name goes into the SQL text and cannot be bound as a parameter, so such a
    // name is refused before a dataset is created, and TabelaBanco stays null.
    msgs.expect(ui::MsgKind::Error, "Nome inválido para a tabela da ficha: TAB_Dor;DROPTABL");
    janela->AbreGrupo("910");
    EXPECT_EQ(janela->TabelaBanco, nullptr);
    EXPECT_EQ(controle<QWidget>("Compo_9020"), nullptr);
    msgs.verifyDone();
}

// Attendances 70 and 71 of patient JOAO, and the sheet window on sheet 900.
class FichasAtendimento : public Fichas {
protected:
    // Adds the patient, professional and plan whose codes the CPS1 rows carry, then opens sheet
    // 900. No attendance is chosen yet, so a test that needs a patient has to call escolhe first.
    void SetUp() override
    {
        Fichas::SetUp();
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (50, 'JOAO', 'M')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (1, 'DR. TESTE', 'S')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (10, 'PLANO')");
        // Both attendances start with CODIGOPLA 2, the emergency type; the inpatient test changes
        // it on attendance 70.
        for (int cps : {70, 71})
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                    "A_CODIGO1, FATURA, EMPRESA) VALUES (:P0, 50, 10, 2, 1, '2026-03-10', '2026-03-10 08:00', '2026-03-10', 1, 1, 0, 1)",
                    {cps});
        janela->AbreGrupo("900");
    }
    // Chooses an attendance the way a user does, by answering the code prompt. The script lives
    // only for this call, so it fits selections that show nothing but the prompt; a test that
    // expects a further message has to script both itself.
    void escolhe(const char* codigo)
    {
        ScriptedMessages msgs;
        msgs.expectInput("Codigo...", QString::fromLatin1(codigo));
        janela->BuscaCodigoClick();
        msgs.verifyDone();
    }
    QPushButton* botao(const char* nome) { return controle<QPushButton>(nome); }
    // Typing into an edit of a question.
    void digita(const char* nome, const QString& texto)
    {
        auto* e = controle<ui::DBEdit>(nome);
        e->setText(texto);
        // Qt emits textEdited for typing but not for setText, so the signal is sent by hand;
        // otherwise a control that listens to it would not learn of the new text and the field
        // would keep its old value.
        Q_EMIT e->textEdited(texto);
    }
    QString estado() { return controle<QLabel>("LabelEstado")->text(); }
};

TEST_F(FichasAtendimento, ASheetIsFilledSavedReopenedCopiedAndPrinted)
{
    escolhe("70");
    EXPECT_EQ(s(janela->Label1->text()), "JOAO");
    EXPECT_EQ(janela->Cps, 70);
    // The seeded row belongs to attendance 0, so choosing 70 must leave the dataset without a row.
    EXPECT_TRUE(janela->TabelaBanco->isEmpty());

    botao("Incluir")->click();
    EXPECT_EQ(s(estado()), "Incluindo...");
    // While a sheet is being filled the print button is off and the confirm button is on; saving
    // returns the window to browsing.
    EXPECT_FALSE(botao("Imprimir")->isEnabled());
    EXPECT_TRUE(botao("Confirmar")->isEnabled());
    digita("Compo_9001", "OMBRO");
    controle<QGroupBox>("Compo_9002")->findChildren<QRadioButton*>().at(1)->click();
    controle<QComboBox>("Compo_9004")->setCurrentIndex(2);
    controle<QCheckBox>("Compo_9005")->click();
    controle<QPlainTextEdit>("Compo_9006")->setPlainText("Dor ao elevar o braço");
    botao("Confirmar")->click();
    EXPECT_EQ(s(estado()), "Navegando...");

    // The trigger's key, read back by the insert; the creation columns.
    EXPECT_EQ(janela->TabelaBanco->fieldByName("INDICE")->asInteger(), 11);
    EXPECT_EQ(s(valorGravado("SELECT PERG_9001 || ':' || PERG_9002 || ':' || PERG_9004 || ':' || PERG_9005 || ':' || USER1 || ':' "
                             "|| CODIGOCPS FROM TAB_AVALIACAODED WHERE INDICE = 11")
                    .toString()),
              "OMBRO:3:Piorou:S:1:70");

    // Another attendance and back: the same answers in the controls.
    escolhe("71");
    // An attendance without sheets must also clear the controls, or the answers of the previous
    // patient would stay on screen.
    EXPECT_TRUE(janela->TabelaBanco->isEmpty());
    EXPECT_EQ(s(controle<ui::DBEdit>("Compo_9001")->text()), "");
    escolhe("70");
    EXPECT_EQ(s(controle<ui::DBEdit>("Compo_9001")->text()), "OMBRO");
    EXPECT_TRUE(controle<QGroupBox>("Compo_9002")->findChildren<QRadioButton*>().at(1)->isChecked());
    EXPECT_EQ(s(controle<QComboBox>("Compo_9004")->currentText()), "Piorou");
    EXPECT_TRUE(controle<QCheckBox>("Compo_9005")->isChecked());
    EXPECT_EQ(s(controle<QPlainTextEdit>("Compo_9006")->toPlainText()), "Dor ao elevar o braço");

    // The copy: same answers, workstation and version, the logged user and the copy's moment.
    executa("UPDATE TAB_AVALIACAODED SET USER1 = 1, DATAUSER1 = '2020-01-01 10:00', IP1 = '10.0.0.9', VERSAO1 = 'v7' WHERE INDICE = 11");
    // The update went past the window, so the sheets are loaded again before copying.
    janela->CarregaFichas(70);
    // Two seconds of slack allow for clocks or stored times of coarser precision. The source row
    // is dated 2020, so a date merely copied would still fail the comparison.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, "Duplicar a Ficha", ui::Answer::Yes);
        msgs.expect(ui::MsgKind::Information, "Cópia Realizada com Exito");
        botao("Copiar")->click();
        msgs.verifyDone();
    }
    EXPECT_EQ(janela->TabelaBanco->fieldByName("INDICE")->asInteger(), 12);
    EXPECT_EQ(s(valorGravado("SELECT PERG_9001 || ':' || PERG_9002 || ':' || PERG_9005 || ':' || USER1 || ':' || IP1 || ':' || VERSAO1 "
                             "|| ':' || CODIGOCPS FROM TAB_AVALIACAODED WHERE INDICE = 12")
                    .toString()),
              "OMBRO:3:S:1:10.0.0.9:v7:70");
    EXPECT_GE(valorGravado("SELECT DATAUSER1 FROM TAB_AVALIACAODED WHERE INDICE = 12").toDateTime(), antes);

    // The print: the sheet's questions with the answers of the current sheet.
    std::vector<report::Document> impressos;
    // This hook receives the finished document, so the test can keep a copy of it instead of
    // having it shown.
    janela->mostraImpressao = [&impressos](const report::Document& doc, bool) { impressos.push_back(doc); };
    botao("Imprimir")->click();
    ASSERT_EQ(impressos.size(), 1u);
    const report::TextCapture cap = report::captureText(impressos[0]);
    const QString texto = cap.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("Local da dor: OMBRO"))) << s(texto);
    // The field stores 3, so the print has to translate the number back into the text of the
    // second answer.
    EXPECT_TRUE(texto.contains(QStringLiteral("Intensidade: Moderada"))) << s(texto);
    // A ticked box prints its caption; an unticked one is left out.
    EXPECT_TRUE(cap.contains(QStringLiteral("Contínua"))) << s(texto);
    EXPECT_TRUE(cap.contains(QStringLiteral("Nome:")) && cap.contains(QStringLiteral("JOAO"))) << s(texto);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("ficha.pdf");
    ASSERT_TRUE(report::exportPdf(impressos[0], pdf));
    // The size check only rules out an empty or nearly empty file; the content was already checked
    // through the captured text.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// The sheet's foot names the author of the filling: the professional of
// the user who wrote it, with the council from the catalogue when its code
// is there and as stored otherwise (older rows keep the abbreviation);
// "Não Encontrado!" only when the user has no professional.
TEST_F(FichasAtendimento, TheFootNamesTheAuthorWhateverFormItsCouncilIsKeptIn)
{
    // Updates or inserts by CODIGO, so it works whether or not the catalogue already has a code 6.
    executa("UPDATE OR INSERT INTO TISS12 (CODIGO, DESCRICAO) VALUES ('6', 'COREN') MATCHING (CODIGO)");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, A_CREMEB, ATIVO) VALUES (53, 'RAFAELA LIMA', '530053', 'S')");
    // Moves the seeded sheet, written by user 1, to attendance 70, so that the print finds patient
    // JOAO.
    executa("UPDATE TAB_AVALIACAODED SET CODIGOCPS = 70 WHERE INDICE = 1");
    const struct {
        const char* medico;     // the user's professional
        const char* conselho;   // as the professional's row keeps it
        // Null pointers become NULL in the database. The second and third cases expect the same
        // line by different routes: '6' is found in the catalogue and becomes COREN, while 'COREN'
        // is not a code there and prints as it is.
        const char* nome, *linha;
    } casos[] = {{nullptr, nullptr, "Não Encontrado!", "Profissional->"},
                 {"53", "6", "RAFAELA LIMA", "COREN - 530053"},
                 {"53", "COREN", "RAFAELA LIMA", "COREN - 530053"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        // The professional is spliced in as text because the value is either a number or the
        // keyword NULL; the council below is bound, with an empty QVariant for NULL.
        executa(QStringLiteral("UPDATE USUARIOS SET MEDICO = %1 WHERE CODIGO = 1").arg(QLatin1String(c.medico ? c.medico : "NULL")));
        executa("UPDATE MEDICOS SET TIPOCONSELHO = :P0 WHERE A_MEDICOS = 53", {c.conselho ? QVariant(QString::fromLatin1(c.conselho)) : QVariant()});
        // The print is used without the window. It needs the parent group for the questions, the
        // table name without its TAB_ prefix and the INDICE of the row to print.
        TFichaProntuario ficha;
        ficha.w_Titulo = QStringLiteral("Avaliação de Dor Crônica");
        ficha.GrupoPai = 900;
        ficha.NomeTabela = QStringLiteral("AVALIACAODED");
        ficha.iindice = 1;
        const report::TextCapture cap = report::captureText(ficha.Prepara());
        EXPECT_TRUE(cap.contains(QString::fromUtf8(c.nome))) << s(cap.toString());
        EXPECT_TRUE(cap.contains(QString::fromUtf8(c.linha))) << s(cap.toString());
        // The filling's own answers, under the patient of its attendance.
        EXPECT_TRUE(cap.contains(QStringLiteral("Local da dor: JOELHO"))) << s(cap.toString());
        EXPECT_TRUE(cap.contains(QStringLiteral("JOAO"))) << s(cap.toString());
    }
}

// Date and time questions are stored in DATE and TIME columns: the sheet
// prints them as the window shows them, not in the database's own form; the
// ward and bed print whole on their own line.
TEST_F(FichasAtendimento, DateAndTimeAnswersPrintAsDayMonthYearAndHoursMinutes)
{
    // The window opened sheet 900 before these two questions existed and is not opened again; the
    // print finds them because it reads the template rows itself.
    pergunta(9011, 902, 2, "D", "Última internação", "TOPO", "30");
    pergunta(9012, 902, 3, "H", "Última refeição", "TOPO", "60");
    executa("ALTER TABLE TAB_AVALIACAODED ADD PERG_9011 DATE, ADD PERG_9012 TIME");
    executa("UPDATE TAB_AVALIACAODED SET CODIGOCPS = 70, PERG_9011 = '2020-05-22', PERG_9012 = '07:30:00' WHERE INDICE = 1");
    TFichaProntuario ficha;
    ficha.GrupoPai = 900;
    ficha.NomeTabela = QStringLiteral("AVALIACAODED");
    ficha.iindice = 1;
    const report::TextCapture cap = report::captureText(ficha.Prepara());
    EXPECT_TRUE(cap.contains(QStringLiteral("Última internação: 22/05/2020"))) << s(cap.toString());
    EXPECT_TRUE(cap.contains(QStringLiteral("Última refeição: 07:30"))) << s(cap.toString());
    const report::CapturedItem* leito = cap.first(QStringLiteral("Leito de Observação"));
    ASSERT_NE(leito, nullptr) << s(cap.toString());
    EXPECT_GE(leito->width, 150);
}

// A reference sheet kept for inpatients: the attendance type is a number, so
// type 10 (before "3" as text) is an inpatient type like 3 and its sheet is
// let in, while an emergency (2) is refused.
TEST_F(FichasAtendimento, AReferenceSheetForInpatientsOnlyTakesTheTypeAsANumber)
{
    CacheParametros cache;
    cache.VetorConfig << QStringLiteral("FichaReferenciaSoInternados");
    // Names and values are parallel lists, so each setting needs its entry at the same position in
    // both.
    cache.VetorConfigVal << QStringLiteral("S");
    setCacheParametros(&cache);
    // The cache is a local object while the pointer to it is global. This guard clears the pointer
    // even when the test leaves early, and since it is declared after the cache it is destroyed
    // before it.
    struct Devolve {
        ~Devolve() { setCacheParametros(nullptr); }
    } devolve;
    // The rule is tied to the title of the sheet. Sheet 900 has another caption, so the title is
    // set by hand after AbreGrupo.
    janela->setWindowTitle(QStringLiteral("FICHA DE REFERENCIA / EVOLUÇÃO"));
    const struct {
        int tipo;
        bool aceita;
    } casos[] = {{2, false}, {3, true}, {10, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 70", {c.tipo});
        // Choosing the attendance again in each round makes the window read the type just written.
        escolhe("70");
        ScriptedMessages msgs;
        if (!c.aceita) msgs.expect(ui::MsgKind::Error, QStringLiteral("somente fichas para pacientes internados"));
        botao("Incluir")->click();
        msgs.verifyDone();
        EXPECT_EQ(s(estado()), c.aceita ? "Incluindo..." : "Navegando...");
        // An accepted round leaves the dataset inserting; cancelling returns it to browsing so the
        // next round starts from the same state.
        if (c.aceita) janela->TabelaBanco->cancel();
    }
}

TEST_F(FichasAtendimento, WithoutAPatientTheCommandsAskForOne)
{
    ScriptedMessages msgs;
    for (const char* nome : {"Incluir", "Alterar", "Excluir", "Copiar", "Imprimir"}) {
        msgs.expect(ui::MsgKind::Information, "Favor selecionar primeiro um paciente");
        botao(nome)->click();
    }
    // The confirm button is off while browsing and a disabled button ignores click, so it is
    // switched on by hand to reach its handler.
    botao("Confirmar")->setEnabled(true);
    botao("Confirmar")->click();   // does nothing
    msgs.verifyDone();
    EXPECT_EQ(s(estado()), "Navegando...");
}

TEST_F(FichasAtendimento, AnUnknownAttendanceKeepsThePreviousOne)
{
    escolhe("70");
    ScriptedMessages msgs;
    // The prompt and the warning come from the same call, so they are scripted together here
    // instead of through escolhe.
    msgs.expectInput("Codigo...", QStringLiteral("999"));
    msgs.expect(ui::MsgKind::Warning, "Registro de Atendimento não Encontrado!");
    janela->BuscaCodigoClick();
    msgs.verifyDone();
    EXPECT_EQ(janela->Cps, 70);
    // The attendance dataset is checked besides Cps, because a failed search that left it on no
    // row would make the two disagree.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 70);
}

TEST_F(FichasAtendimento, ASheetOfAnotherUserCannotBeChangedOrDeleted)
{
    executa("INSERT INTO TAB_AVALIACAODED (INDICE, CODIGOCPS, USER1, DATAUSER1, PERG_9001) VALUES (5, 70, 7, '2026-03-10 08:00', 'X')");
    escolhe("70");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, "Usuário não pode alterar ficha feito por outro usuário");
    botao("Alterar")->click();
    EXPECT_EQ(s(estado()), "Navegando...");
    // Deleting asks for confirmation before it looks at the author, so a Yes is scripted ahead of
    // the refusal; changing a sheet refuses at once.
    msgs.expect(ui::MsgKind::Confirmation, "Excluir a Ficha", ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Error, "Usuário não pode excluir ficha feito por outro usuário");
    botao("Excluir")->click();
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM TAB_AVALIACAODED WHERE INDICE = 5").toInt(), 1);
}

TEST_F(FichasAtendimento, ASavedSheetIsReadBackItselfAndNavigationRunsNewestFirst)
{
    ScriptedMessages msgs;
    // The memo PERG_9006 is filled because its question is required and this row is changed and
    // saved further down.
    executa("INSERT INTO TAB_AVALIACAODED (INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, PERG_9001, PERG_9006) VALUES (3, 70, 1, '2026-03-10 08:00', '10.0.0.1', 'v1', 'A', 'x')");
    escolhe("70");
    botao("Primeiro")->click();   // a single sheet: stays on it
    EXPECT_EQ(janela->TabelaBanco->fieldByName("INDICE")->asInteger(), 3);
    executa("INSERT INTO TAB_AVALIACAODED (INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, PERG_9001, PERG_9006) VALUES (4, 70, 1, '2026-03-10 09:00', '10.0.0.1', 'v1', 'B', 'y')");
    janela->CarregaFichas(70);
    EXPECT_EQ(janela->TabelaBanco->fieldByName("INDICE")->asInteger(), 4);   // the newest
    // The rows are loaded newest first while the buttons follow time: Anterior goes to the older
    // sheet and Ultimo to the newest.
    botao("Anterior")->click();
    EXPECT_EQ(janela->TabelaBanco->fieldByName("INDICE")->asInteger(), 3);
    botao("Alterar")->click();
    digita("Compo_9001", "C");
    botao("Confirmar")->click();
    // The older sheet stays in front with its own values, not the newest one's.
    EXPECT_EQ(janela->TabelaBanco->fieldByName("INDICE")->asInteger(), 3);
    EXPECT_EQ(s(janela->TabelaBanco->fieldByName("PERG_9001")->asString()), "C");
    // Saving a change records the logged user in USER2, the column kept for the last change.
    EXPECT_EQ(s(valorGravado("SELECT PERG_9001 || ':' || USER2 FROM TAB_AVALIACAODED WHERE INDICE = 3").toString()), "C:1");
    EXPECT_EQ(s(valorGravado("SELECT PERG_9001 FROM TAB_AVALIACAODED WHERE INDICE = 4").toString()), "B");
    botao("Ultimo")->click();
    EXPECT_EQ(janela->TabelaBanco->fieldByName("INDICE")->asInteger(), 4);
    // Group 902 is collapsed from the start, so the open group 901 is the one that shows the
    // effect.
    botao("Colapsar")->click();
    EXPECT_EQ(s(controle<QPushButton>("iPanel2")->text()), " + Dor");
    EXPECT_EQ(controle<QGroupBox>("Grupo901")->height(), 25);
}

// Sends one mouse event straight to a widget, and its handler has run when the call returns. The
// position is relative to the widget as it stands at that moment, so after a drag the same local
// point lies elsewhere on the screen. The last argument is the set of buttons still held: left for
// press and move, none for release.
void fichasMouse(QWidget* w, QEvent::Type tipo, const QPoint& local, Qt::MouseButtons botoes)
{
    QMouseEvent e(tipo, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton, botoes, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(FichasAtendimento, TheAdministratorDragsAFieldAndTheMoveIsStored)
{
    janela->resize(1100, 700);
    janela->show();
    controle<QPushButton>("iPanel1")->click();   // open every group
    auto* edit = controle<ui::DBEdit>("Compo_9001");
    ASSERT_EQ(edit->geometry(), QRect(20, 48, 150, 20));
    fichasMouse(edit, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    // From (5, 5) to (35, 15) is a move of 30 right and 10 down, so the edit goes from (20, 48) to
    // (50, 58) and its label follows by the same amount.
    fichasMouse(edit, QEvent::MouseMove, QPoint(35, 15), Qt::LeftButton);
    fichasMouse(edit, QEvent::MouseButtonRelease, QPoint(35, 15), Qt::NoButton);
    EXPECT_EQ(edit->pos(), QPoint(50, 58));
    EXPECT_EQ(controle<QLabel>("Label_9001")->pos(), QPoint(50, 45));
    // The database keeps the question's top, not the edit's: 58 - 38 = 20. The properties panel
    // shows the edit's own 58.
    EXPECT_EQ(s(valorGravado("SELECT TOPO || ':' || ESQUERDO FROM PRONTUARIO_PERGUNTA WHERE ID_PRONT_PERG = 9001").toString()), "20:50");
    EXPECT_EQ(s(janela->componente), "Compo_9001");
    EXPECT_EQ(s(controle<QLineEdit>("Topo")->text()), "58");

    // The properties panel: width and top of the control entered.
    controle<QLineEdit>("Largura")->setText("200");
    // Setting the text by code does not emit editingFinished, so the signal is sent by hand to
    // make the panel apply the value.
    Q_EMIT controle<QLineEdit>("Largura")->editingFinished();
    controle<QLineEdit>("Topo")->setText("100");
    Q_EMIT controle<QLineEdit>("Topo")->editingFinished();
    EXPECT_EQ(edit->geometry(), QRect(50, 100, 200, 20));
    // The typed top of 100 is stored as 100 - 38 = 62, and opening the sheet again adds the 38
    // back.
    EXPECT_EQ(s(valorGravado("SELECT TOPO || ':' || LARGURA FROM PRONTUARIO_PERGUNTA WHERE ID_PRONT_PERG = 9001").toString()), "62:200");
    // Built again, the control stands where it was left.
    janela->AbreGrupo("900");
    EXPECT_EQ(controle<ui::DBEdit>("Compo_9001")->geometry(), QRect(50, 100, 200, 20));
}

TEST_F(FichasAtendimento, OtherUsersMoveNothing)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (5, 'ANA', 'ANA', 'S')");
    // Changes the logged user to 5. The sheet was already opened for user 1 in SetUp, so AbreGrupo
    // runs again and the controls are built under the new user.
    DadosUsuarios()->Vendedor->close();
    DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 5"));
    DadosUsuarios()->Vendedor->open();
    janela->AbreGrupo("900");
    janela->show();
    controle<QPushButton>("iPanel1")->click();
    auto* edit = controle<ui::DBEdit>("Compo_9001");
    fichasMouse(edit, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    fichasMouse(edit, QEvent::MouseMove, QPoint(35, 15), Qt::LeftButton);
    fichasMouse(edit, QEvent::MouseButtonRelease, QPoint(35, 15), Qt::NoButton);
    EXPECT_EQ(edit->pos(), QPoint(20, 48));
    // An empty componente means no control was picked up by the press, and it is also what keeps
    // the properties panel from acting below.
    EXPECT_TRUE(janela->componente.isEmpty());
    // With no control entered, the panel's fields change nothing.
    controle<QLineEdit>("Esquerda")->setText("300");
    Q_EMIT controle<QLineEdit>("Esquerda")->editingFinished();
    EXPECT_EQ(edit->pos(), QPoint(20, 48));
    EXPECT_EQ(s(valorGravado("SELECT ESQUERDO FROM PRONTUARIO_PERGUNTA WHERE ID_PRONT_PERG = 9001").toString()), "20");
}

}  // namespace
