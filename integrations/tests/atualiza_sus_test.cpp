// The page "Atualiza SUS" of the services catalogue, driven as its user
// does: the file chosen, the preview, the origin and the name typed,
// "Criar Tabela", the same name again, and the compatibility file in two
// steps, twice.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabBar>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "integrations/Cad_Servicos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "sus/tests/PastaSigtap.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_Cad_Servicos.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Gives each test a session, a database and its own temporary folder of SUS files for 202603. A
// compatibility line is cut by position: the first one reads as principal 0301010072, register 01,
// compatible 0202010015, register 02, quantity 00001 and competence 202603.
class AtualizaSUS : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        ASSERT_TRUE(pastaSus.isValid());
        escrevePastaSigtap(pastaSus.path(), QStringLiteral("202603"), QStringLiteral("CLINICOS"));
        escreveArquivoSigtap(pastaSus.path(), QStringLiteral("rl_procedimento_compativel.txt"),
                             {QStringLiteral("03010100720102020100150200001202603"), QStringLiteral("03010100720104010100150100002202603")});
    }
    // The session is global to the process, so the user set by a test is cleared before the next
    // one begins.
    void TearDown() override
    {
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // Created anew with each test's fixture object and deleted with it, so a test may overwrite
    // the files without touching another's.
    QTemporaryDir pastaSus;
};

}  // namespace

TEST_F(AtualizaSUS, TheAdministratorCreatesATableFromTheFolderAndLoadsTheCompatibilities)
{
    criaDados();
    Sessao().UsuarioEmUso = QStringLiteral("1");   // the administrator
    TCad_Servicos janela;
    ASSERT_TRUE(tav::test::mostraAtiva(&janela));
    Ui::TCad_Servicos& u = *janela.m_ui;
    janela.PageControl1->setCurrentWidget(janela.tbAtualizaSUS);
    const QString arquivo = pastaSus.path() + QStringLiteral("/tb_grupo.txt");
    // Stands in for the file dialog, so that the button gets a path at once and no window waits
    // for a user.
    janela.escolheArquivo = [arquivo] { return arquivo; };
    tav::test::clica(u.SpeedButton5);
    EXPECT_EQ(s(u.edArquivo->text()), s(arquivo));
    // Choosing a file is not enough: the table can be created only after a preview.
    EXPECT_FALSE(u.btnCriaTabela->isEnabled());

    ScriptedMessages respostas;
    // Each message is queued before the click that raises it, because the click returns only after
    // the handler has run and its messages have been answered.
    respostas.expect(ui::MsgKind::Information, QStringLiteral("Importação realizada com sucesso"));
    tav::test::clica(u.btnImportar);
    // The file chosen was tb_grupo.txt, yet the rows are procedures, with a ten-digit code in the
    // first column: the choice serves to find the folder.
    ASSERT_EQ(u.sgTabela->rowCount(), 4);   // every line, the last one without a break included
    EXPECT_EQ(s(u.sgTabela->item(0, 8)->text()), "833");
    EXPECT_EQ(s(u.sgTabela->item(3, 0)->text()), "0802010016");
    ASSERT_TRUE(u.btnCriaTabela->isEnabled());

    // The origin is picked by the value stored with the entry, not by its place. An absent value
    // gives index -1, which would clear the choice.
    u.DBLookupComboBox3->setCurrentIndex(u.DBLookupComboBox3->findData(12));
    tav::test::clica(u.edTabela);
    tav::test::digita(u.edTabela, QStringLiteral("sus abril"));
    EXPECT_EQ(s(u.edTabela->text()), "SUS ABRIL");
    // The order is part of the check: the question first, the closing message only after "Yes".
    respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente criar a tabela SUS ABRIL?"), ui::Answer::Yes)
        .expect(ui::MsgKind::Information, QStringLiteral("Processo de importação concluido"));
    tav::test::clica(u.btnCriaTabela);
    // The number is given when the table is created, so it is looked up by name. A missing row
    // would turn into 0 and stop the test at the next line.
    const int nova = valor("SELECT NUMERO FROM TABELAHON WHERE DESCRICAO = 'SUS ABRIL'").toInt();
    ASSERT_GT(nova, 0);
    EXPECT_EQ(janela.TabelaServIns, nova);
    EXPECT_EQ(janela.tabelaAtual().toInt(), nova);   // the list shows the new table
    EXPECT_EQ(janela.Servicos->recordCount(), 4);
    // One preview serves for one table. The button goes off after the creation, which is why the
    // second attempt below starts with another preview.
    EXPECT_FALSE(u.btnCriaTabela->isEnabled());
    EXPECT_FALSE(u.lbStatusImport->isVisible());
    EXPECT_EQ(s(u.w_LabelNome->text()), "Detalhe - TB_DETALHE");

    // The same name after a new preview: refused, nothing more written.
    const int servicos = valor("SELECT COUNT(*) FROM SERVICOS").toInt();
    respostas.expect(ui::MsgKind::Information, QStringLiteral("Importação realizada com sucesso"));
    tav::test::clica(u.btnImportar);
    // The name typed before is still in the box. The user is asked first, and the duplicate is
    // refused only after "Yes", so both messages are expected, in this order.
    respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente criar a tabela SUS ABRIL?"), ui::Answer::Yes)
        .expect(ui::MsgKind::Error, QStringLiteral("A tabela SUS ABRIL já existe"));
    tav::test::clica(u.btnCriaTabela);
    // Compared with the count taken before the attempt: a refusal that came after some services
    // had been written would show here.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM SERVICOS").toInt(), servicos);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELAHON WHERE DESCRICAO = 'SUS ABRIL'").toInt(), 1);

    // The compatibility file, step 1 and step 2, twice: one row per compatibility.
    QTest::mouseClick(u.PageControlArquivo->tabBar(), Qt::LeftButton, {}, u.PageControlArquivo->tabBar()->tabRect(1).center());
    ASSERT_EQ(u.PageControlArquivo->currentWidget(), u.tabCompatibilidade);
    janela.escolheArquivo = [this] { return pastaSus.path() + QStringLiteral("/rl_procedimento_compativel.txt"); };
    tav::test::clica(u.SpeedButton8);
    EXPECT_FALSE(u.edArquivoCompatibilidade->text().isEmpty());
    // The second round imports the same file again. It must complete like the first and leave the
    // stored rows as they were.
    for (int vez = 0; vez < 2; ++vez) {
        respostas.expect(ui::MsgKind::Information, QStringLiteral("Processamento realizada com sucesso"));
        tav::test::clica(u.SpeedButton9);
        ASSERT_EQ(u.sgTabela->rowCount(), 2);
        // The heading shows that the grid was laid out again for the compatibility file, whose
        // seventh column is the competence, and no longer for the procedures.
        EXPECT_EQ(s(u.sgTabela->horizontalHeaderItem(6)->text()), "COMPETENCIA");
        respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Tem certeza que deseja importar o arquivo selecionado?"), ui::Answer::Yes)
            .expect(ui::MsgKind::Information, QStringLiteral("Importação realizada com sucesso."));
        tav::test::clica(u.SpeedButton10);
        EXPECT_EQ(s(u.SpeedButton10->text()), "2º Passo -  Importar Arquivo");
    }
    // The inner query sorts the rows so that LIST joins them in a known order. Competence 202603
    // of the file is stored month first, as 032026, and quantity 00001 as 1. Two entries after two
    // imports mean that the second added none.
    EXPECT_EQ(s(valor("SELECT LIST(CODIGO_COMPATIVEL || ':' || QTDE_PERMITIDA || ':' || COMPETENCIA, ',') FROM (SELECT * FROM "
                      "RL_PROC_COMPATIVEL WHERE CODIGO_PRINCIPAL = '0301010072' AND COMPETENCIA = '032026' ORDER BY CODIGO_COMPATIVEL)")
                    .toString()),
              "0202010015:1:032026,0401010015:2:032026");
    // Fails if a queued message was never shown, which the checks on the data alone would not
    // reveal.
    respostas.verifyDone();
}

// Other orders than the page's: "2º Passo" before "1º Passo" (with no file
// chosen, then with the procedures' preview in the grid) says to run the
// first step and imports nothing; another path put in the box after the
// preview keeps "Criar Tabela" off until that path is previewed, and the
// table is made from the folder previewed.
TEST_F(AtualizaSUS, EachStepWaitsForItsPreviewAndTheTableIsMadeFromTheFolderPreviewed)
{
    // A second folder with another competence, 202604, so that the data stored later tells which
    // of the two folders it was read from.
    QTemporaryDir outra;
    ASSERT_TRUE(outra.isValid());
    escrevePastaSigtap(outra.path(), QStringLiteral("202604"), QStringLiteral("CIRURGICOS"));
    criaDados();
    Sessao().UsuarioEmUso = QStringLiteral("1");
    TCad_Servicos janela;
    ASSERT_TRUE(tav::test::mostraAtiva(&janela));
    Ui::TCad_Servicos& u = *janela.m_ui;
    janela.PageControl1->setCurrentWidget(janela.tbAtualizaSUS);
    const auto aba = [&](int i) {
        QTest::mouseClick(u.PageControlArquivo->tabBar(), Qt::LeftButton, {}, u.PageControlArquivo->tabBar()->tabRect(i).center());
    };
    // Both wrong orders must give this same text, whether the grid is empty or filled by the other
    // page.
    const QString primeiro = QStringLiteral("Primeiro processe o arquivo de compatibilidade em \"1º Passo - Processar Arquivo\".");
    ScriptedMessages respostas;
    aba(1);
    respostas.expect(ui::MsgKind::Information, primeiro);
    tav::test::clica(u.SpeedButton10);
    respostas.verifyDone();

    aba(0);
    const QString arquivo = pastaSus.path() + QStringLiteral("/tb_grupo.txt");
    janela.escolheArquivo = [arquivo] { return arquivo; };
    tav::test::clica(u.SpeedButton5);
    respostas.expect(ui::MsgKind::Information, QStringLiteral("Importação realizada com sucesso"));
    tav::test::clica(u.btnImportar);
    // The grid now has four rows, but of procedures. The step 2 button must tell what was
    // previewed: a test for a filled grid alone would let these rows in as compatibilities.
    ASSERT_EQ(u.sgTabela->rowCount(), 4);
    aba(1);
    respostas.expect(ui::MsgKind::Information, primeiro);
    tav::test::clica(u.SpeedButton10);
    respostas.verifyDone();
    // Counts the whole table, so a row built from a misread procedure line would be found whatever
    // its codes.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RL_PROC_COMPATIVEL").toInt(), 0);

    aba(0);
    ASSERT_TRUE(u.btnCriaTabela->isEnabled());
    // Ctrl+A selects the old path so that the typing replaces it instead of adding to it.
    tav::test::clica(u.edArquivo);
    QTest::keyClick(u.edArquivo, Qt::Key_A, Qt::ControlModifier);
    tav::test::digita(u.edArquivo, outra.path() + QStringLiteral("/tb_grupo.txt"));
    // Typing alone turns the button off, before any new reading: the preview in the grid no longer
    // belongs to the path in the box.
    EXPECT_FALSE(u.btnCriaTabela->isEnabled());
    respostas.expect(ui::MsgKind::Information, QStringLiteral("Importação realizada com sucesso"));
    tav::test::clica(u.btnImportar);
    ASSERT_TRUE(u.btnCriaTabela->isEnabled());
    tav::test::clica(u.edTabela);
    tav::test::digita(u.edTabela, QStringLiteral("SUS MAIO"));
    respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente criar a tabela SUS MAIO?"), ui::Answer::Yes)
        .expect(ui::MsgKind::Information, QStringLiteral("Processo de importação concluido"));
    tav::test::clica(u.btnCriaTabela);
    respostas.verifyDone();
    // DISTINCT leaves a single value only if all the groups came from the second folder. Data
    // taken from the first would bring 202603 into the list.
    EXPECT_EQ(s(valor("SELECT LIST(DISTINCT COMPETENCIA) FROM GRUPOSUS").toString()), "202604");
}

// "Pactuação Anual" of the year chosen in the list previews the annual report.
// The preview of the procedure file at 1366x768: each column as wide as
// its widest text, the 230-character description and the codes and values
// whole, and its title whole.
TEST_F(AtualizaSUS, ThePreviewShowsEveryTextWhole)
{
    criaDados();
    Sessao().UsuarioEmUso = QStringLiteral("1");
    TCad_Servicos janela;
    // Sized before it is shown, so the columns are measured in a window of the width the test is
    // about.
    janela.resize(1366, 668);
    ASSERT_TRUE(tav::test::mostraAtiva(&janela));
    Ui::TCad_Servicos& u = *janela.m_ui;
    janela.PageControl1->setCurrentWidget(janela.tbAtualizaSUS);
    const QString arquivo = pastaSus.path() + QStringLiteral("/tb_procedimento.txt");
    janela.escolheArquivo = [arquivo] { return arquivo; };
    tav::test::clica(u.SpeedButton5);
    ScriptedMessages respostas;
    // The messages are not the subject here, so they are accepted without being checked.
    respostas.allowAny();
    tav::test::clica(u.btnImportar);
    ASSERT_EQ(u.sgTabela->rowCount(), 4);
    // The headings and the cells may use different fonts, so each text is measured with the
    // metrics of its own.
    const QFontMetrics fm = u.sgTabela->fontMetrics();
    const QFontMetrics fh = u.sgTabela->horizontalHeader()->fontMetrics();
    // The widest text of a column starts as its heading and grows with each cell; positions
    // without an item are skipped.
    for (int c = 0; c < u.sgTabela->columnCount(); ++c) {
        int maior = fh.horizontalAdvance(u.sgTabela->horizontalHeaderItem(c)->text());
        for (int l = 0; l < u.sgTabela->rowCount(); ++l)
            if (QTableWidgetItem* i = u.sgTabela->item(l, c)) maior = std::max(maior, fm.horizontalAdvance(i->text()));
        // Six pixels are asked for beyond the text: if the widest text takes 200, the column must
        // be at least 206 wide.
        EXPECT_GE(u.sgTabela->columnWidth(c), maior + 6) << s(u.sgTabela->horizontalHeaderItem(c)->text());
    }
}

TEST_F(AtualizaSUS, TheAnnualAgreedQuantityReportOfTheChosenYear)
{
    criaDados();
    Sessao().UsuarioEmUso = QStringLiteral("1");
    TCad_Servicos janela;
    int paginas = 0;
    // Takes the place of the preview window and keeps only the number of pages. It starts at 0, so
    // the 1 expected below also proves that the report was produced.
    janela.mostraRelatorio = [&paginas](const report::Document& d) { paginas = static_cast<int>(d.pages.size()); };
    // In a list that cannot be typed in, this selects the entry with that text and changes nothing
    // if there is none.
    janela.ListaAno->setCurrentText(QStringLiteral("2026"));
    const QList<QAction*> itens = janela.BotaoPactuacao->menu()->actions();
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(s(itens[0]->text()), "Pactuação Anual");
    EXPECT_EQ(s(itens[1]->text()), "Pactuação Semanal");
    itens[0]->trigger();
    EXPECT_EQ(paginas, 1);
}

// A compatibility file with the same pair under twenty register
// combinations: all twenty stored, the same file again adds none and says
// so. "Procedimento Registro" answered "Não" warns that the stored
// registers go, and they go.
TEST_F(AtualizaSUS, EveryRegisterCombinationOfACompatibilityIsStoredAndTheRegistersQuestionWarns)
{
    criaDados();
    Sessao().UsuarioEmUso = QStringLiteral("1");
    QStringList arquivo;
    // Five registers by four give twenty lines that differ only in the two registers. For
    // principal 2 and compatible 3 the line is 0301010072, 02, 0202010015, 03, 00003, 202603.
    for (int principal = 1; principal <= 5; ++principal)
        for (int compativel = 1; compativel <= 4; ++compativel)
            arquivo << QStringLiteral("03010100720") + QString::number(principal) + QStringLiteral("02020100150") +
                           QString::number(compativel) + QStringLiteral("00003202603");
    // Replaces the two-line file written by the fixture, under the same name.
    escreveArquivoSigtap(pastaSus.path(), QStringLiteral("rl_procedimento_compativel.txt"), arquivo);
    TCad_Servicos janela;
    ASSERT_TRUE(tav::test::mostraAtiva(&janela));
    Ui::TCad_Servicos& u = *janela.m_ui;
    janela.PageControl1->setCurrentWidget(janela.tbAtualizaSUS);
    QTest::mouseClick(u.PageControlArquivo->tabBar(), Qt::LeftButton, {}, u.PageControlArquivo->tabBar()->tabRect(1).center());
    janela.escolheArquivo = [this] { return pastaSus.path() + QStringLiteral("/rl_procedimento_compativel.txt"); };
    tav::test::clica(u.SpeedButton8);
    ScriptedMessages respostas;
    // What the import says at the end of the first round and of the second, when the twenty lines
    // are already stored.
    const char* avisos[] = {"Importação realizada com sucesso.", "20 linha(s) já gravada(s) antes, deixada(s) de fora."};
    for (const char* aviso : avisos) {
        respostas.expect(ui::MsgKind::Information, QStringLiteral("Processamento realizada com sucesso"));
        tav::test::clica(u.SpeedButton9);
        // The preview shows all the lines of the file in both rounds; those already stored are
        // left out only at the import.
        ASSERT_EQ(u.sgTabela->rowCount(), 20);
        respostas.expect(ui::MsgKind::Confirmation, QStringLiteral("Tem certeza que deseja importar o arquivo selecionado?"), ui::Answer::Yes)
            .expect(ui::MsgKind::Information, QString::fromUtf8(aviso));
        tav::test::clica(u.SpeedButton10);
        respostas.verifyDone();
        // Twenty after each round. A key without the registers would have kept one row, and a
        // second import without a check would have given forty.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM RL_PROC_COMPATIVEL WHERE CODIGO_PRINCIPAL = '0301010072' AND "
                        "CODIGO_COMPATIVEL = '0202010015' AND COMPETENCIA = '032026' AND QTDE_PERMITIDA = 3")
                      .toInt(),
                  20);
    }

    // Registers: one stored before of another procedure; "Sim" keeps it, "Não" removes it.
    executa("INSERT INTO RL_PROCEDIMENTO_REGISTRO (PROCEDIMENTO, TIPO, COMPETENCIA) VALUES ('0309999999', '03', '202602')");
    QTest::mouseClick(u.PageControlArquivo->tabBar(), Qt::LeftButton, {}, u.PageControlArquivo->tabBar()->tabRect(0).center());
    const QString registro = pastaSus.path() + QStringLiteral("/rl_procedimento_registro.txt");
    janela.escolheArquivo = [registro] { return registro; };
    tav::test::clica(u.SpeedButton5);
    QAction* item = nullptr;
    // The menu entry is found by its text, so its position may change; if the text changes, the
    // check below stops the test before the pointer is used.
    for (QAction* a : janela.PopupMenu1->actions())
        if (a->text() == QStringLiteral("Procedimento Registro")) item = a;
    ASSERT_NE(item, nullptr);
    // "Sim" has to come first: "Não" deletes the old register, and nothing in the test puts it
    // back for another round.
    const struct {
        ui::Answer resposta;
        int antigos;
    } casos[] = {{ui::Answer::Yes, 1}, {ui::Answer::No, 0}};
    for (const auto& c : casos) {
        // The text is checked in full because it is the only warning before the stored registers
        // are deleted.
        respostas.expect(ui::MsgKind::Confirmation,
                         QStringLiteral("Deseja Manter Registro anteriores?\r\rRespondendo Não, os registros de procedimento já importados "
                                        "(RL_PROCEDIMENTO_REGISTRO) são apagados antes da leitura."),
                         c.resposta);
        item->trigger();
        respostas.verifyDone();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM RL_PROCEDIMENTO_REGISTRO WHERE PROCEDIMENTO = '0309999999'").toInt(), c.antigos);
        // The procedure of the file has two rows after either answer: after "Não" the table is
        // emptied and the file read into it again.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM RL_PROCEDIMENTO_REGISTRO WHERE PROCEDIMENTO = '0301010072'").toInt(), 2);
    }
}
