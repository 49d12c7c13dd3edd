// The nursing history of the record built from a configured form: the form
// designer makes the answers table and its columns, the page makes one
// control per question and stores a filling as one row; a question added
// later gets its column without losing what was answered; other users'
// fillings are theirs alone, and a copy becomes the copier's.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <stdexcept>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/HistoricoEnfermagem.h"
#include "physician_record/ModeloProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace he = historicoenf;

TEST(HistoricoEnfermagemSql, NamesAreCheckedAndQuotedAndUnknownKindsLeaveNoTrace)
{
    // The fixture's helpers spell this same name out in their own queries, so a change of the
    // table name has to be made there too.
    EXPECT_EQ(s(he::NomeTabela()), "TAB_HISTORICODEE");
    QList<he::Pergunta> perguntas;
    // The unknown kind X sits between two known ones on purpose: leaving out 12 must not leave an
    // empty place or a doubled comma between PERG_11 and PERG_13 in the lists below.
    for (const auto& [id, tipo] : std::initializer_list<std::pair<int, const char*>>{{11, "S"}, {12, "X"}, {13, "R"}})
        perguntas.append({id, QLatin1String(tipo), QString(), 180, 120, 1, 1, false, false, {}});
    // The descending order is part of the contract: the highest INDICE becomes the first row,
    // which is how a fresh copy turns into the current row in the last test.
    EXPECT_EQ(s(he::SqlSelect(QStringLiteral("TAB_HISTORICODEE"), perguntas)),
              "SELECT INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, USER2, DATAUSER2, IP2, VERSAO2, \"PERG_11\", \"PERG_13\" "
              "FROM \"TAB_HISTORICODEE\" WHERE CODIGOCPS = :CODIGOCPS ORDER BY INDICE DESC");
    // Only the second set of stamps is written, so the user and date of the first filling survive
    // a change. The row is found by its key as it was read, bound as OLD_INDICE.
    EXPECT_EQ(s(he::SqlUpdate(QStringLiteral("TAB_HISTORICODEE"), perguntas)),
              "UPDATE \"TAB_HISTORICODEE\" SET USER2 = :USER2, DATAUSER2 = :DATAUSER2, IP2 = :IP2, VERSAO2 = :VERSAO2, "
              "\"PERG_11\" = :PERG_11, \"PERG_13\" = :PERG_13 WHERE INDICE = :OLD_INDICE");
    // The copy is made inside the database, answers included. USER1 is the one stamp replaced, by
    // the bound USUARIO, while DATAUSER1, IP1 and VERSAO1 come from the source row. USER2 and its
    // companions are not listed and so start out null.
    EXPECT_EQ(s(he::SqlCopia(QStringLiteral("TAB_HISTORICODEE"), perguntas)),
              "INSERT INTO \"TAB_HISTORICODEE\" (INDICE, CODIGOCPS, USER1, DATAUSER1, IP1, VERSAO1, \"PERG_11\", \"PERG_13\") "
              "SELECT 999999999, CODIGOCPS, :USUARIO, DATAUSER1, IP1, VERSAO1, \"PERG_11\", \"PERG_13\" FROM \"TAB_HISTORICODEE\" "
              "WHERE INDICE = :INDICE");
    // A configured name that is not a plain identifier never reaches a statement.
    for (const char* ruim : {"TAB_X\" ; DROP TABLE CPS1", "tab_minusculo", "1TAB", "", "TAB_UM_NOME_COM_MAIS_DE_TRINTA_E_UM"})
        EXPECT_THROW(he::SqlSelect(QLatin1String(ruim), perguntas), std::invalid_argument) << ruim;
    // Options are stored as 1, 3, 5...
    EXPECT_EQ(he::ValorOpcao(1), 1);
    // The value of option n is 2n - 1, so the third is 2 * 3 - 1 = 5.
    EXPECT_EQ(he::ValorOpcao(3), 5);
    // The way back is (value + 1) / 2: (5 + 1) / 2 = 3.
    EXPECT_EQ(he::OpcaoDoValor(5), 3);
    // An even number belongs to no option. Positions start at 1, so 0 can mean "none" without
    // clashing with a real one.
    EXPECT_EQ(he::OpcaoDoValor(4), 0);
    // A null column, a question not answered, also gives 0 and not the first option.
    EXPECT_EQ(he::OpcaoDoValor(QVariant()), 0);
}

namespace {

// The form "HISTORICO DE ENFERMAGEM" (52) with two groups: 60 (shown
// first, higher order) with the typed answers, 61 with the choices and a
// question of a kind no control exists for.
class HistoricoEnfermagemPagina : public AtendimentoFixture {
protected:
    // The order matters: form rows first, then the answer columns made from them, then the login,
    // and only then the window, because the page builds its controls from the form and the table
    // when the tab comes into view.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("HistoricoEnfermagemPagina"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CAIO', 'CAIO', 'S')");
            // Incremented before use, so user 7 gets access row 9201 and user 8 gets 9202. Both
            // have every right on the program, so the refusals in the last test come from who made
            // the filling and not from missing rights.
            int acesso = 9200;
            for (int u : {7, 8})
                executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, "
                        "'Evolucao de Enfermagem', 'S', 'S', 'S', 'S')",
                        {++acesso, u});
        });
        mensagens = std::make_unique<ScriptedMessages>();
        parametro(QStringLiteral("ExibeHistoricoEnf"), QStringLiteral("S"));
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, TIPO, ORDEM, ATIVO) "
                "VALUES (52, NULL, 'HISTORICO DE ENFERMAGEM', 'H', 1, 'S')");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, TIPO, ORDEM, ATIVO) "
                "VALUES (60, 52, 'Identificação', 'H', 2, 'S')");
        executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, TIPO, ORDEM, ATIVO) "
                "VALUES (61, 52, 'Hábitos', 'H', 1, 'S')");
        // Question numbers start with their group's number: 601 to 607 belong to 60, 611 to 614 to
        // 61. Group 60 has one question for each typed kind, so a new kind needs a row here, a
        // column in the loop below and an answer in preenche().
        pergunta(601, 60, "S", "Queixa", 1, 300);
        pergunta(602, 60, "N", "Peso", 2, 80);
        pergunta(603, 60, "I", "Filhos", 3, 60);
        pergunta(604, 60, "D", "Última internação", 4, 100);
        pergunta(605, 60, "H", "Hora da última refeição", 5, 60);
        pergunta(606, 60, "A", "Início dos sintomas", 6, 150);
        pergunta(607, 60, "T", "Observações", 7, 400, 60);
        pergunta(611, 61, "R", "Sono", 1, 200);
        pergunta(612, 61, "L", "Dieta", 2, 120);
        pergunta(613, 61, "C", "Fumante", 3, 100);
        // This question is left out of the column loop below, so the table never has a PERG_614.
        pergunta(614, 61, "X", "Desenho", 4, 100);
        opcoes(611, {"Bom", "Regular", "Ruim"});
        opcoes(612, {"Livre", "Branda", "Zero"});
        // The designer makes the table and a column per question, as it does when the form is saved.
        for (int id : {601, 602, 603, 604, 605, 606, 607, 611, 612, 613})
            ASSERT_EQ(s(modelo_prontuario::AtualizaColunaPergunta({SGBD()->Fatura, SGBD()->TransFatura}, id)), "") << id;
        // User 7 makes the fillings, and the tests compare USER1 with this number. The rights are
        // loaded before the window is created.
        loga(7);
        janela = std::make_unique<TCad_Enfermagem>();
        // The attendance number is typed and the two handlers are called by hand, change before
        // exit, as when a user types and leaves the field. Saved rows must then carry 1 in
        // CODIGOCPS.
        janela->w_Paciente()->setText(QStringLiteral("1"));
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        visita();
        // A borrowed pointer to the window's own page: it is good only while janela lives.
        pagina = janela->Historico;
    }
    void TearDown() override
    {
        // The window goes first, while the message script and the base fixture's database are
        // still there for anything it does on closing.
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Inserts one active, optional question. The vertical place follows from the order, 45 pixels
    // a step, so order 3 lands at 135; the left edge is always 10.
    void pergunta(int id, int grupo, const char* tipo, const char* texto, int ordem, int largura, int altura = 20)
    {
        executa("INSERT INTO PRONTUARIO_PERGUNTA (ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO, PRONT_PERG_TIPO, PRONT_PERG_ATIVO, "
                "PRONT_PERG_ORDEM, TOPO, ESQUERDO, LARGURA, ALTURA, OBRIGATORIO) VALUES (:P0, :P1, :P2, :P3, 'S', :P4, :P5, 10, :P6, :P7, 'N')",
                {id, grupo, QString::fromUtf8(texto), QLatin1String(tipo), ordem, ordem * 45, largura, altura});
    }
    void opcoes(int id, std::initializer_list<const char*> textos)
    {
        // Answer keys are built from the question: 611 gives 6111, 6112, 6113. With more than ten
        // options the keys would run into those of the next question, as 6121 already belongs to
        // 612.
        int n = id * 10;
        for (const char* t : textos)
            executa("INSERT INTO PRONTUARIO_RESPOSTA (ID_PRONT_RESP, ID_PRONT_PERG, PRONT_RESPOSTA) VALUES (:P0, :P1, :P2)",
                    {++n, id, QString::fromUtf8(t)});
    }
    // May also be called with the window open, which is how the last test changes user while the
    // page still shows the row of user 7.
    void loga(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    // The "Histórico" tab of the nursing page comes into view.
    void visita()
    {
        // With signals held back, choosing the tab does not run the change handler by itself; the
        // explicit call at the end does, once both tab controls already stand on the right page.
        const QSignalBlocker topo(janela->pagina("PageControl1"));
        janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabEnfermagem"));
        {
            // Held back only inside this block, so the inner tab control signals normally again
            // when PageControl1Change runs.
            const QSignalBlocker sub(janela->pagina("TabEnfermagem2"));
            janela->pagina("TabEnfermagem2")->setCurrentWidget(janela->Historico);
        }
        janela->PageControl1Change();
    }
    template <class T>
    T* compo(int id)
    {
        // A missing control and one of the wrong class both give null here, and the failure names
        // the question.
        auto* c = qobject_cast<T*>(pagina->controleDaPergunta(id));
        EXPECT_TRUE(c) << id;
        return c;
    }
    // Runs a button's handler through the guard instead of calling it bare. The page is looked up
    // at the moment of the call.
    void faz(void (THistoricoEnf::*acao)()) { ui::runGuarded([this, acao] { (pagina->*acao)(); }); }
    QVariant gravado(const char* coluna, int indice)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; callers pass
        // only literals.
        return valorGravado(QStringLiteral("SELECT %1 FROM TAB_HISTORICODEE WHERE INDICE = %2").arg(QLatin1String(coluna)).arg(indice));
    }
    int linhas() { return valorGravado(QStringLiteral("SELECT COUNT(*) FROM TAB_HISTORICODEE")).toInt(); }
    // Stands for "the row just saved", which holds as long as each new row takes a higher INDICE
    // than those before it.
    int ultima() { return valorGravado(QStringLiteral("SELECT MAX(INDICE) FROM TAB_HISTORICODEE")).toInt(); }
    // A filling with every kind answered, saved.
    int preenche()
    {
        faz(&THistoricoEnf::Incluir1Click);
        EXPECT_EQ(pagina->TabelaBanco->state(), db::State::Insert);
        // Quotes, a semicolon and a comment mark in the answer: they must come back unchanged,
        // which shows that the text is stored as data and not read as SQL.
        compo<QLineEdit>(601)->setText(QStringLiteral("Dor \"lombar\"; '--"));
        // Typed with a decimal comma, stored as the number 72.5 and later shown with two decimals,
        // as 72,50.
        compo<QLineEdit>(602)->setText(QStringLiteral("72,5"));
        compo<QLineEdit>(603)->setText(QStringLiteral("2"));
        compo<QLineEdit>(604)->setText(QStringLiteral("10/03/2025"));
        compo<QLineEdit>(605)->setText(QStringLiteral("07:45"));
        compo<QLineEdit>(606)->setText(QStringLiteral("01/02/2026 08:30:00"));
        compo<QPlainTextEdit>(607)->setPlainText(QStringLiteral("linha 1\nlinha 2"));
        // The button's id is the stored value and not the position: the third option is 5, and
        // button(3) would be "Regular".
        compo<QGroupBox>(611)->findChild<QButtonGroup*>()->button(5)->setChecked(true);   // "Ruim", the third
        compo<QComboBox>(612)->setCurrentText(QStringLiteral("Zero"));
        compo<QCheckBox>(613)->setChecked(true);
        faz(&THistoricoEnf::Confirmar1Click);
        EXPECT_EQ(pagina->TabelaBanco->state(), db::State::Browse);
        return ultima();
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    // Declared after mensagens, so it would also be destroyed before it, the same order TearDown
    // keeps.
    std::unique_ptr<TCad_Enfermagem> janela;
    THistoricoEnf* pagina = nullptr;
};

}  // namespace

TEST_F(HistoricoEnfermagemPagina, EachKindBecomesAControlWhoseAnswerIsStoredInItsColumnAndReadBack)
{
    ASSERT_EQ(pagina->tabela(), QStringLiteral("TAB_HISTORICODEE"));
    // Ten questions, the unknown kind left out everywhere.
    ASSERT_EQ(pagina->perguntas().size(), 10);
    EXPECT_EQ(pagina->controleDaPergunta(614), nullptr);
    EXPECT_EQ(pagina->TabelaBanco->findField(QStringLiteral("PERG_614")), nullptr);
    EXPECT_FALSE(pagina->TabelaBanco->sql().join(QLatin1Char(' ')).contains(QStringLiteral("PERG_614")));
    // The box titled by the first group, collapsed; the list twice the width; three options 60 pixels high.
    ASSERT_TRUE(pagina->caixa());
    // The sign before the title tells the state: plus while collapsed, minus once opened by the
    // click below.
    EXPECT_EQ(s(pagina->barraTitulo()->text()), " + Identificação");
    EXPECT_EQ(pagina->caixa()->height(), 25);
    // The form gives 120 for question 612, and the list is drawn at 120 * 2 = 240.
    EXPECT_EQ(compo<QComboBox>(612)->width(), 240);
    // One entry more than the three configured options.
    EXPECT_EQ(compo<QComboBox>(612)->count(), 4);
    // The row asks for a height of 20, but the box follows its options: 60 for three of them, plus
    // 12.
    EXPECT_EQ(compo<QGroupBox>(611)->height(), 60 + 12);
    faz(&THistoricoEnf::tituloClick);
    EXPECT_EQ(s(pagina->barraTitulo()->text()), " - Identificação");
    EXPECT_GT(pagina->caixa()->height(), 25);

    const int indice = preenche();
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(gravado("PERG_601", indice).toString(), QStringLiteral("Dor \"lombar\"; '--"));
    EXPECT_DOUBLE_EQ(gravado("PERG_602", indice).toDouble(), 72.5);
    EXPECT_EQ(gravado("PERG_603", indice).toInt(), 2);
    EXPECT_EQ(gravado("PERG_604", indice).toDate(), QDate(2025, 3, 10));
    EXPECT_EQ(gravado("PERG_605", indice).toTime(), QTime(7, 45));
    EXPECT_EQ(gravado("PERG_606", indice).toDateTime(), QDateTime(QDate(2026, 2, 1), QTime(8, 30)));
    EXPECT_EQ(gravado("PERG_607", indice).toString(), QStringLiteral("linha 1\nlinha 2"));
    EXPECT_EQ(gravado("PERG_611", indice).toInt(), 5);   // the third option
    // Trimmed because the column may give the text back padded with blanks.
    EXPECT_EQ(gravado("PERG_612", indice).toString().trimmed(), QStringLiteral("Zero"));
    EXPECT_EQ(gravado("PERG_613", indice).toString(), QStringLiteral("S"));
    EXPECT_EQ(gravado("USER1", indice).toInt(), 7);
    EXPECT_EQ(gravado("CODIGOCPS", indice).toInt(), 1);

    // Another visit builds the page anew, once, and shows the stored answers.
    visita();
    // The search goes through all descendants, so controls of the earlier visit that were merely
    // hidden, or still waiting to be deleted, would be counted too and give 2.
    int caixas = 0;
    for (QGroupBox* g : pagina->findChildren<QGroupBox*>())
        if (g->objectName() == QLatin1String("Compo_611")) ++caixas;
    EXPECT_EQ(caixas, 1);
    EXPECT_EQ(pagina->findChildren<QPushButton*>(QStringLiteral("TituloGrupo")).size(), 1);
    EXPECT_EQ(s(compo<QLineEdit>(601)->text()), "Dor \"lombar\"; '--");
    EXPECT_EQ(s(compo<QLineEdit>(602)->text()), "72,50");
    EXPECT_EQ(s(compo<QLineEdit>(604)->text()), "10/03/2025");
    EXPECT_EQ(s(compo<QLineEdit>(605)->text()), "07:45");
    EXPECT_TRUE(compo<QGroupBox>(611)->findChild<QButtonGroup*>()->button(5)->isChecked());
    EXPECT_EQ(s(compo<QComboBox>(612)->currentText()), "Zero");
    EXPECT_TRUE(compo<QCheckBox>(613)->isChecked());
    // Browsing: the answers cannot be typed into.
    EXPECT_FALSE(compo<QLineEdit>(601)->isEnabled());

    // A change keeps what was not touched and stamps the change.
    faz(&THistoricoEnf::Alterar1Click);
    compo<QCheckBox>(613)->setChecked(false);
    faz(&THistoricoEnf::Confirmar1Click);
    // An unticked box is stored as an explicit N, not as null.
    EXPECT_EQ(gravado("PERG_613", indice).toString(), QStringLiteral("N"));
    // The update statement sets every question's column, so the untouched answers must be sent
    // again with their old values rather than blank.
    EXPECT_EQ(gravado("PERG_601", indice).toString(), QStringLiteral("Dor \"lombar\"; '--"));
    EXPECT_EQ(gravado("USER2", indice).toInt(), 7);

    // The sheet prints the row.
    bool mostrou = false;
    // The hook takes the place of showing the sheet and only notes that a document arrived. It
    // holds a local by reference, so the click has to happen within this test.
    pagina->mostraFicha = [&mostrou](const report::Document&) { mostrou = true; };
    faz(&THistoricoEnf::ImprimirClick);
    EXPECT_TRUE(mostrou);
    mensagens->verifyDone();
}

TEST_F(HistoricoEnfermagemPagina, AQuestionAddedToTheFormGetsItsColumnAndTheEarlierAnswersStay)
{
    // Filled before question 615 exists, so the column is added to a table that already holds a
    // row.
    const int indice = preenche();
    pergunta(615, 61, "S", "Alergias", 5, 200);
    ASSERT_EQ(s(modelo_prontuario::AtualizaColunaPergunta({SGBD()->Fatura, SGBD()->TransFatura}, 615)), "");
    visita();
    // The ten from the setup plus 615; the page sees it only because visita() reads the form
    // again.
    ASSERT_EQ(pagina->perguntas().size(), 11);
    EXPECT_EQ(s(compo<QLineEdit>(601)->text()), "Dor \"lombar\"; '--");
    // The old row has null in the new column, which shows as an empty field.
    EXPECT_TRUE(compo<QLineEdit>(615)->text().isEmpty());
    faz(&THistoricoEnf::Alterar1Click);
    compo<QLineEdit>(615)->setText(QStringLiteral("Dipirona"));
    faz(&THistoricoEnf::Confirmar1Click);
    EXPECT_EQ(gravado("PERG_615", indice).toString(), QStringLiteral("Dipirona"));
    EXPECT_EQ(gravado("PERG_611", indice).toInt(), 5);

    // A question saved without its column yet is named and left out; the rest works.
    pergunta(616, 61, "S", "Sem coluna", 6, 200);
    // Question 616 is inserted without the designer's step, so it has no column. The warning must
    // be scripted before the visit that raises it.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("As perguntas 616 do histórico ainda não têm coluna"));
    visita();
    EXPECT_EQ(pagina->controleDaPergunta(616), nullptr);
    EXPECT_EQ(s(compo<QLineEdit>(615)->text()), "Dipirona");
    mensagens->verifyDone();
}

TEST_F(HistoricoEnfermagemPagina, OtherUsersFillingsAreTheirsAndACopyBecomesTheCopiers)
{
    const int indice = preenche();
    loga(8);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Usuário não pode alterar ficha feito por outro usuário"));
    faz(&THistoricoEnf::Alterar1Click);
    EXPECT_EQ(pagina->TabelaBanco->state(), db::State::Browse);
    // The question comes before the check of ownership, so even someone who may not delete is
    // asked first. The two messages are scripted in that order.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Você gostaria realmente de Excluir a Ficha?"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Usuário não pode excluir ficha feito por outro usuário"));
    faz(&THistoricoEnf::Excluir1Click);
    EXPECT_EQ(linhas(), 1);

    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Você gostaria realmente de Duplicar a Ficha?"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cópia Realizada com Exito"));
    faz(&THistoricoEnf::BitBtn18Click);
    const int copia = ultima();
    // Fatal on purpose: if no row was added, the checks below would read the original and compare
    // it with itself.
    ASSERT_NE(copia, indice);
    EXPECT_EQ(gravado("USER1", copia).toInt(), 8);
    EXPECT_EQ(gravado("PERG_601", copia).toString(), gravado("PERG_601", indice).toString());
    EXPECT_EQ(gravado("PERG_607", copia).toString(), QStringLiteral("linha 1\nlinha 2"));
    // The copy starts with no record of a change, whatever happened to its source.
    EXPECT_TRUE(gravado("USER2", copia).isNull());
    // The newest first: the copy is the current row, and its copier may change it.
    EXPECT_EQ(pagina->TabelaBanco->fieldByName(QStringLiteral("INDICE"))->asInteger(), copia);
    faz(&THistoricoEnf::Alterar1Click);
    EXPECT_EQ(pagina->TabelaBanco->state(), db::State::Edit);
    faz(&THistoricoEnf::Confirmar1Click);

    // Without the answers open (no attendance read) the bar refuses.
    pagina->fecha();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Favor selecionar primeiro um paciente"));
    faz(&THistoricoEnf::Incluir1Click);
    mensagens->verifyDone();
}
