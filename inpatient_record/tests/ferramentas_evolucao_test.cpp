// The bar above the evolution lists of the inpatient record (the text read
// aloud, the authorship box, the observation panels and the font buttons)
// and the evolution prints of its bottom bar.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <memory>
#include <vector>
#include <optional>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/FerramentasEvolucao.h"
#include "inpatient_record/ImpressaoAvaliacao.h"
#include "inpatient_record/ImpressaoEvolucao.h"
#include "nursing/FiltroLancEvolucao.h"
#include "platform/db/DataSet.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Fixture for the tool bar and the prints. User 7 is logged in with rights on the nursing and the
// medical evolutions, and the window is built in SetUp. Speech, prints, the font dialog and the
// period dialog can each be replaced by a hook, so a test sees what would have been spoken or
// printed. Rows inserted by evolucao appear in the window after digita is called again.
class FerramentasEvolucao : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("FerramentasEvolucao"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            // Counted up before use, so the two rows get 9101 and 9102.
            int acesso = 9100;
            for (const char* programa : {"Evolucao de Enfermagem", "Evolucao Medica"})
                executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, 7, :P1, 'S', 'S', 'S', 'S')",
                        {++acesso, QString::fromUtf8(programa)});
        });
        mensagens = std::make_unique<ScriptedMessages>();
        // The attendance is dated yesterday at 08:00, earlier than the 10:00 that evolucao uses
        // when no time is given.
        executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P1, CODIGOPLA = 3 WHERE CODIGOCPS = 1",
                {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)), QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0))});
        Sessao().UsuarioEmUso = QStringLiteral("7");
        CarregaAcessos(7);
        // Built after the rights are loaded for user 7.
        janela = std::make_unique<TCad_Enfermagem>();
        // Texts to be read are collected here, so no speech engine is needed.
        janela->Ferramentas->fala = [this](const QString& t) { falado << t; };
    }
    void TearDown() override
    {
        // The window goes first: its hooks write to members of this fixture, and the base fixture
        // is still up at this point.
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Does what typing the number and leaving the field would do. Called a second time with the
    // same number, it loads the attendance again, with any rows inserted since.
    void digita(const QString& numero)
    {
        janela->w_Paciente()->setText(numero);
        janela->w_PacienteChange();
        janela->w_PacienteExit();
    }
    void mostraMedica()
    {
        {
            // The tab changes silently, so the page change runs once, by the call after this
            // block.
            const QSignalBlocker b(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabMedica"));
        }
        janela->PageControl1Change();
    }
    // Inserts one evolution for attendance 1 and returns its key. Without further arguments it is
    // unsigned, not yet printed, written by user 7 yesterday at 10:00, and has no TIPOMED.
    int evolucao(const char* tipo, const QString& texto, const char* tipoMed = nullptr, QDateTime quando = QDateTime(), int autor = 7)
    {
        if (!quando.isValid()) quando = QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0));
        // The key is taken from the generator beforehand, so the test knows it and later keys from
        // the same generator do not collide with it.
        const int chave = valor("SELECT GEN_ID(GEN_EVOLUCAO, 1) FROM RDB$DATABASE").toInt();
        // The list follows the parameter numbers, not the columns: the key is P4 although EVOLUCAO
        // is the first column. P2 fills both DATAHORA and DATA1.
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, TIPOMED, DATAHORA, CONTEUDO, USER1, DATA1, IP, IMPRESSO) "
                "VALUES (:P4, 1, :P0, :P1, :P2, :P3, :P5, :P2, '10.1.1.9', 'N')",
                {QString::fromLatin1(tipo), tipoMed ? QVariant(QString::fromLatin1(tipoMed)) : QVariant(), quando, texto, chave, autor});
        return chave;
    }
    // Asks the database and not the window's data set, so it shows what was really stored.
    QString impresso(int chave) { return valorGravado(QStringLiteral("SELECT IMPRESSO FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(chave)).toString(); }
    // The prints go to `impressos` instead of the preview.
    void capturaImpressos()
    {
        // The hook belongs to the current window: a test that builds another one has to install it
        // again. Its answer tells the window whether the print went well, and the mark in IMPRESSO
        // depends on that.
        janela->Impressao->saida = [this](const report::Document& d, bool direto) {
            impressos.push_back(d);
            diretos << direto;
            return imprimeBem;
        };
    }
    // Gives null when the control is not a tool button, which the tests use to check that a button
    // exists.
    QToolButton* botao(const char* nome) { return qobject_cast<QToolButton*>(janela->Ferramentas->controle(nome)); }
    QWidget* ferramenta(const char* nome) { return janela->Ferramentas->controle(nome); }
    QCheckBox* caixa(const char* nome) { return qobject_cast<QCheckBox*>(janela->Ferramentas->controle(nome)); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    QStringList falado;
    // Grows together with diretos: the same index in both is the same print. A test that removes
    // an entry from one must remove it from the other.
    std::vector<report::Document> impressos;
    QList<bool> diretos;
    bool imprimeBem = true;   // what the captured print answers
};

// The same fixture under a second name, which puts the print tests in a suite of their own.
class ImpressaoEvolucaoJanela : public FerramentasEvolucao {};

}  // namespace

TEST(FerramentasEvolucaoTexto, TextoLidoSemFormatacaoComLinhasUnidasPorRetorno)
{
    EXPECT_EQ(s(ferramentasevolucao::TextoParaLer(QStringLiteral("Paciente estável\nSem queixas"))), "Paciente estável\rSem queixas");
    // The font table and the bold marks disappear, the paragraph mark between the two sentences
    // becomes a return, and the one at the very end leaves nothing behind.
    EXPECT_EQ(s(ferramentasevolucao::TextoParaLer(
                  QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Dieta \\b aceita\\b0\\par Deambula\\par}"))),
              "Dieta aceita\rDeambula");
    EXPECT_EQ(s(ferramentasevolucao::TextoParaLer(QString())), "");
}

TEST_F(FerramentasEvolucao, LerTextoDaEvolucaoDaPaginaEVazioSemLista)
{
    // Without a speech engine the buttons are hidden (there is nothing to read with).
    EXPECT_EQ(botao("SpeedButton2")->isHidden(), !ferramentasevolucao::HaVoz());
    // Compared with HaVoz and not with a fixed value, so the test holds on machines with and
    // without a voice.
    EXPECT_EQ(botao("SpeedButton3")->isHidden(), !ferramentasevolucao::HaVoz());
    EXPECT_EQ(botao("SpeedButton22")->isHidden(), !ferramentasevolucao::HaVoz());
    // The annotations page has no reading button; the others each have one.
    EXPECT_EQ(botao("SpeedButton65") != nullptr, true);
    digita(QStringLiteral("1"));
    // An empty list speaks an empty text.
    botao("SpeedButton2")->click();
    // TIPO "1" lands in the nursing list and "2" in the medical one.
    evolucao("1", QStringLiteral("Acordado\nOrientado"));
    evolucao("2", QStringLiteral("Sem febre"), "0");
    digita(QStringLiteral("1"));
    // click() works on a hidden button as long as it is enabled, so the reading is tried even
    // where there is no voice.
    botao("SpeedButton2")->click();
    mostraMedica();
    botao("SpeedButton3")->click();
    // One entry for each click, in order: the empty list, the nursing page, the medical page. A
    // line break reaches the speech as a return.
    EXPECT_EQ(falado, (QStringList{QString(), QStringLiteral("Acordado\rOrientado"), QStringLiteral("Sem febre")}));
}

TEST_F(FerramentasEvolucao, AuditoriaDaEvolucaoAtual)
{
    digita(QStringLiteral("1"));
    // Announced before the click, because the message comes up while the click is still running.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Sem dados da auditoria do Registro!"));
    botao("SpeedButton24")->click();
    mensagens->verifyDone();
    evolucao("1", QStringLiteral("texto"));
    digita(QStringLiteral("1"));
    // The author appears with the code and A_NOME, not with NOME, which is 'BIA'.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão: 7 - BEATRIZ"));
    botao("SpeedButton24")->click();
    mensagens->verifyDone();
    // The message also has to show the IP stored with the row, which is looked for in the whole
    // transcript.
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("10.1.1.9"))) << s(mensagens->transcript());
}

TEST_F(FerramentasEvolucao, CadaCaixaMostraEEscondeSoOPainelDaSuaPagina)
{
    struct Caso {
        const char* caixa;
        const char* painel;
    };
    // Each box with the one panel it governs. The physicians' newborn page is left out because its
    // panel starts open.
    const Caso casos[] = {{"CheckBox12", "PainelObs"}, {"MostraOBSRN", "Panel101"}, {"CheckBox13", "Panel18"},
                          {"CheckBox14", "Panel78"},   {"CheckBox15", "Panel79"}};
    for (const Caso& c : casos) EXPECT_TRUE(ferramenta(c.painel)->isHidden()) << c.painel;
    // The physicians' newborn page shows its observation from the start.
    EXPECT_FALSE(ferramenta("PanelObsRNMed")->isHidden());
    EXPECT_TRUE(caixa("CheckBox18")->isChecked());
    for (const Caso& c : casos) {
        caixa(c.caixa)->click();
        // Comparing addresses finds the entry being tested: its panel must be visible and the
        // other four hidden.
        for (const Caso& outro : casos)
            EXPECT_EQ(ferramenta(outro.painel)->isHidden(), &outro != &c) << c.caixa << " " << outro.painel;
        // The second click hides the panel again, so the next case starts with all five hidden.
        caixa(c.caixa)->click();
        EXPECT_TRUE(ferramenta(c.painel)->isHidden()) << c.caixa;
    }
}

TEST_F(FerramentasEvolucao, FonteNoTextoSelecionadoECancelarNaoMuda)
{
    evolucao("1", QStringLiteral("Curativo limpo"));
    digita(QStringLiteral("1"));
    ui::runGuarded([this] { janela->ActEditarExecute(); });
    // The font goes to the selection in the editor, which is being edited from here on. A failed
    // edit would make the checks below meaningless.
    ASSERT_EQ(janela->Evolucao->state(), db::State::Edit) << s(mensagens->transcript());
    auto* editor = janela->controle<QTextEdit>("TextoEvolucaoEnf");
    ASSERT_EQ(s(editor->toPlainText()), "Curativo limpo");
    QTextCursor c(editor->document());
    c.setPosition(0);
    // Positions 0 to 8 select "Curativo" and leave "limpo", at 9 to 14, untouched.
    c.setPosition(8, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    QFont escolhida(QStringLiteral("Courier New"), 14);
    escolhida.setBold(true);
    QList<QFont> recebidas;
    std::optional<QFont> resposta = escolhida;
    // Stands in for the font dialog: it keeps the font it was opened with and answers with
    // resposta. That is captured by reference, so emptying it later turns the next answer into a
    // cancel.
    janela->Ferramentas->escolheFonte = [&](const QFont& atual) {
        recebidas << atual;
        return resposta;
    };
    botao("SpeedButton52")->click();
    // charFormat describes the character just before the cursor. Position 4 is therefore inside
    // "Curativo" and 12 inside "limpo".
    const auto fonteEm = [&](int pos) {
        QTextCursor k(editor->document());
        k.setPosition(pos);
        return k.charFormat().font();
    };
    EXPECT_EQ(s(fonteEm(4).family()), "Courier New");
    EXPECT_TRUE(fonteEm(4).bold());
    EXPECT_FALSE(fonteEm(12).bold());
    // Cancelled: nothing changes; the dialog opens with the font last chosen.
    resposta.reset();
    // Now "limpo" is selected, and the dialog is cancelled.
    c.setPosition(9);
    c.setPosition(14, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    botao("SpeedButton52")->click();
    EXPECT_FALSE(fonteEm(12).bold());
    ASSERT_EQ(recebidas.size(), 2);
    // "limpo" was not given Courier New, so this font can only come from the previous choice and
    // not from the selection.
    EXPECT_EQ(s(recebidas[1].family()), "Courier New");
    // Every editable page with a font button has its own.
    for (const char* nome : {"SpeedButton53", "Fonts", "SpeedButton50", "SpeedButton51", "SpeedButton57", "SpeedButton58", "SpeedButton47",
                             "SpeedButton59", "SpeedButton60", "SpeedButton61", "SpeedButton62", "SpeedButton68"})
        EXPECT_NE(botao(nome), nullptr) << nome;
}

// ---------------------------------------------------------------- prints

TEST_F(ImpressaoEvolucaoJanela, EvolucaoAtualEmPaisagemOuRetratoMarcaSoAsDoAutorSemAssinatura)
{
    capturaImpressos();
    digita(QStringLiteral("1"));
    // No evolution has been inserted yet, so the button has nothing to print.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Nada a imprimir"));
    janela->Impressao->BitBtn1->click();
    mensagens->verifyDone();
    EXPECT_TRUE(impressos.empty());

    // The three rows are at 10:00, 09:00 and 08:00. The newest becomes the current one after
    // digita, which the ASSERT below relies on.
    const int minha = evolucao("1", QStringLiteral("Ferida limpa e seca"));
    const int assinada = evolucao("1", QStringLiteral("Assinada ontem"), nullptr, QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0)));
    // A HASH makes the evolution a signed one, and a signed one is not marked by a print.
    executa("UPDATE EVOLUCAOENF SET HASH = 'ABC123' WHERE EVOLUCAO = :P0", {assinada});
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CAIO', 'CAIO', 'S')");
    const int deOutro = evolucao("1", QStringLiteral("De outro"), nullptr, QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0)), 8);
    digita(QStringLiteral("1"));
    ASSERT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), minha);
    // The landscape sheet unless the portrait one is ticked.
    janela->Impressao->BitBtn1->click();
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    EXPECT_EQ(impressos[0].pages.at(0).orientation, report::Orientation::Landscape);
    const report::TextCapture texto = report::captureText(impressos[0]);
    EXPECT_TRUE(texto.contains(QStringLiteral("Evolução de Enfermagem")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Ferida limpa e seca")));
    // The button prints the current evolution alone, not the whole list.
    EXPECT_FALSE(texto.contains(QStringLiteral("De outro")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Registro")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Mãe:")));
    // CheckBox1 is not ticked, so the print goes through the preview.
    EXPECT_FALSE(diretos[0]);
    // Marked because it is the user's own and unsigned. The loop further down breaks one of the
    // two conditions at a time.
    EXPECT_EQ(s(impresso(minha)), "S");
    // Still on the printed evolution after the page is read again.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), minha);

    // The company that wants more of the patient gets the mother's and the social name.
    parametro(QStringLiteral("MAISDADOSPAC"), QStringLiteral("S"));
    executa("UPDATE PACIENTE SET MAE = 'MARIA DAS DORES', APELIDO = 'JUJU' WHERE CODIGOPAC = 1");
    // The parameter was changed with the window open and takes effect on the next print.
    janela->Impressao->BitBtn1->click();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(report::captureText(impressos[1]).contains(QStringLiteral("MARIA DAS DORES")));
    EXPECT_TRUE(report::captureText(impressos[1]).contains(QStringLiteral("JUJU")));
    EXPECT_TRUE(report::captureText(impressos[1]).contains(QStringLiteral("Registro")));
    // Takes this extra print out of both lists, so the count at the end is the first print plus
    // the two of the loop.
    impressos.pop_back();
    diretos.pop_back();
    parametro(QStringLiteral("MAISDADOSPAC"), QStringLiteral("N"));

    // CheckBox6 asks for the portrait sheet and CheckBox1, below, for printing without the
    // preview.
    janela->Impressao->CheckBox6->setChecked(true);
    janela->Impressao->CheckBox1->setChecked(true);
    for (int chave : {assinada, deOutro}) {
        ASSERT_TRUE(janela->Evolucao->locate(QStringLiteral("EVOLUCAO"), {chave}));
        janela->Impressao->BitBtn1->click();
        EXPECT_EQ(impressos.back().pages.at(0).orientation, report::Orientation::Portrait);
        EXPECT_TRUE(diretos.back());
        // Printed all the same, but not marked: the first is signed and the second was written by
        // user 8.
        EXPECT_EQ(s(impresso(chave)), "N") << chave;
    }
    EXPECT_EQ(impressos.size(), 3u);
}

TEST_F(ImpressaoEvolucaoJanela, InstalacaoRetratoImprimeSempreEmRetratoComOTituloDaPagina)
{
    // The window is thrown away and built again so that it comes up with the parameter already
    // set.
    janela.reset();
    parametro(QStringLiteral("ImpressoEvoluçãoOrientação"), QStringLiteral("RETRATO"));
    janela = std::make_unique<TCad_Enfermagem>();
    // The new window has no hook yet.
    capturaImpressos();
    // With portrait fixed by the installation there is no choice to offer, so the box is hidden.
    EXPECT_TRUE(janela->Impressao->CheckBox6->isHidden());
    evolucao("2", QStringLiteral("Exame físico sem alterações"), "0");
    digita(QStringLiteral("1"));
    mostraMedica();
    janela->Impressao->BitBtn1->click();
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    EXPECT_EQ(impressos[0].pages.at(0).orientation, report::Orientation::Portrait);
    EXPECT_TRUE(report::captureText(impressos[0]).contains(QStringLiteral("Evolução Médica")));
    // The same pair of tabs has two titles, and the last argument picks between them. A page that
    // prints no evolution, as in the last check, gives an empty title.
    EXPECT_EQ(s(impressaoevolucao::Titulo(QStringLiteral("TabEnfermagem"), QStringLiteral("TabAnotacaoEnf"), true)), "Observação de Enfermagem");
    EXPECT_EQ(s(impressaoevolucao::Titulo(QStringLiteral("TabEnfermagem"), QStringLiteral("TabAnotacaoEnf"), false)), "Anotações de Enfermagem");
    EXPECT_EQ(s(impressaoevolucao::Titulo(QStringLiteral("TabImagens"), QString(), false)), "");
}

TEST_F(ImpressaoEvolucaoJanela, PeriodoTemExatamenteAsEvolucoesDosSeusDiasAtravessandoAMeiaNoite)
{
    capturaImpressos();
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CAIO', 'CAIO', 'S')");
    const QDate d = QDate::currentDate().addDays(-1);
    // The five rows cover one case each: another author, the last half minute of the day, the
    // first instant of the next, an annotation, and a vital-signs row.
    const int manha = evolucao("1", QStringLiteral("MANHA-DE-OUTRO"), nullptr, QDateTime(d, QTime(8, 0)), 8);
    const int fimDoDia = evolucao("1", QStringLiteral("ANTES-DA-MEIA-NOITE"), nullptr, QDateTime(d, QTime(23, 59, 30)));
    const int meiaNoite = evolucao("1", QStringLiteral("DEPOIS-DA-MEIA-NOITE"), nullptr, QDateTime(d.addDays(1), QTime(0, 0)));
    evolucao("7", QStringLiteral("ANOTACAO-DO-DIA"), nullptr, QDateTime(d, QTime(10, 0)));
    // It has the same TIPO as the annotation before it, so its content is what sets it apart.
    evolucao("7", QStringLiteral("SINAIS VITAIS"), nullptr, QDateTime(d, QTime(11, 0)));
    digita(QStringLiteral("1"));
    // First day, last day, and whether to take the user's own evolutions only.
    TImpressaoEvolucao::Periodo escolhido{d, d, false};
    QStringList titulos;
    // Stands in for the period dialog and returns true for a confirmed choice. It reads escolhido
    // at the moment of the call, so a test changes the answer by assigning to it.
    janela->Impressao->escolhePeriodo = [&](const QString& titulo, TImpressaoEvolucao::Periodo& p) {
        titulos << titulo;
        p = escolhido;
        return true;
    };
    // Lists the markers found in the latest print, in the order of this loop. It tells which
    // evolutions are there, not how they are arranged.
    const auto textos = [&] {
        QStringList achados;
        const report::TextCapture t = report::captureText(impressos.back());
        for (const char* x : {"MANHA-DE-OUTRO", "ANTES-DA-MEIA-NOITE", "DEPOIS-DA-MEIA-NOITE", "ANOTACAO-DO-DIA", "SINAIS VITAIS"})
            if (t.toString().contains(QLatin1String(x))) achados << QLatin1String(x);
        return achados;
    };
    // The page's profession, the one day: 23:59:30 is in, 00:00:00 of the next day is not.
    janela->Impressao->TodosdoServico->click();
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    // The annotation falls on the same day but is not of the nursing evolution's TIPO, so this
    // button leaves it out.
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("MANHA-DE-OUTRO"), QStringLiteral("ANTES-DA-MEIA-NOITE")}));
    EXPECT_EQ(s(impresso(fimDoDia)), "S");
    // It was printed, but user 8 wrote it, so the print of user 7 does not mark it. The one after
    // midnight was not printed at all.
    EXPECT_EQ(s(impresso(manha)), "N");
    EXPECT_EQ(s(impresso(meiaNoite)), "N");
    // Two days, the user's own only.
    escolhido = {d, d.addDays(1), true};
    janela->Impressao->TodosdoServico->click();
    // With the user's own only, the morning row of user 8 drops out, and the second day brings in
    // the row of midnight.
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("ANTES-DA-MEIA-NOITE"), QStringLiteral("DEPOIS-DA-MEIA-NOITE")}));
    EXPECT_EQ(s(impresso(meiaNoite)), "S");
    // Every profession together, the vital-signs rows left out.
    escolhido = {d, d, false};
    janela->Impressao->BitBtn3->click();
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("MANHA-DE-OUTRO"), QStringLiteral("ANTES-DA-MEIA-NOITE"), QStringLiteral("ANOTACAO-DO-DIA")}));
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Todos os Serviços"), QStringLiteral("Todos os Serviços"), QStringLiteral("Todos")}));
    // A period without evolutions prints nothing.
    escolhido = {d.addDays(-5), d.addDays(-5), false};
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Nada a imprimir"));
    janela->Impressao->BitBtn3->click();
    mensagens->verifyDone();
    // Still the three prints from before; the empty period did not even produce a blank sheet.
    EXPECT_EQ(impressos.size(), 3u);
}

TEST_F(ImpressaoEvolucaoJanela, MarcaImpressaSoDepoisQueAImpressaoDeuCerto)
{
    capturaImpressos();
    const int minha = evolucao("1", QStringLiteral("Ferida limpa e seca"));
    digita(QStringLiteral("1"));
    janela->Impressao->escolhePeriodo = [&](const QString&, TImpressaoEvolucao::Periodo& p) {
        // Yesterday alone and the user's own only, so the period print holds the same single
        // evolution as the print of the current one.
        p = {QDate::currentDate().addDays(-1), QDate::currentDate().addDays(-1), true};
        return true;
    };
    // The printer refused: nothing is marked, by either button.
    imprimeBem = false;
    janela->Impressao->BitBtn1->click();
    janela->Impressao->TodosdoServico->click();
    // Both prints were handed over, and only then refused. An unmarked row is therefore due to the
    // refusal and not to a print that never started.
    EXPECT_EQ(impressos.size(), 2u) << s(mensagens->transcript());
    EXPECT_EQ(s(impresso(minha)), "N");
    imprimeBem = true;
    janela->Impressao->TodosdoServico->click();
    EXPECT_EQ(s(impresso(minha)), "S");
}

TEST_F(ImpressaoEvolucaoJanela, SelecaoListaSoAsEvolucoesDoAutorEscolhidoNoPeriodoEmMinutos)
{
    capturaImpressos();
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CAIO', 'CAIO', 'S')");
    const QDate d = QDate::currentDate().addDays(-1);
    evolucao("1", QStringLiteral("DA-BIA-MANHA"), nullptr, QDateTime(d, QTime(8, 0)));
    const int doCaio = evolucao("1", QStringLiteral("DO-CAIO-MANHA"), nullptr, QDateTime(d, QTime(9, 0)), 8);
    // The end of the period is given in minutes and the last minute counts whole: up to 15:00
    // still includes 15:00:30, while the next row, at 15:01, is out.
    evolucao("1", QStringLiteral("DO-CAIO-TARDE"), nullptr, QDateTime(d, QTime(15, 0, 30)), 8);
    evolucao("1", QStringLiteral("DO-CAIO-NOITE"), nullptr, QDateTime(d, QTime(15, 1)), 8);
    digita(QStringLiteral("1"));
    // The real dialog: yesterday from 08:30 to 15:00 (the minute whole), the author CAIO, "Imprimir".
    int vezes = 0;
    // Prepares the answer to a dialog that is yet to open, so it is called before the click. The
    // click does not return until the dialog closes; the timer fires inside the dialog's own event
    // loop.
    const auto responde = [&](bool escolheUsuario) {
        // escolheUsuario is copied because responde has already returned when the timer fires. The
        // rest belongs to the test and still exists by then.
        QTimer::singleShot(0, [&, escolheUsuario] {
            auto* f = qobject_cast<TFiltroLancEvolucao*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            // A failed ASSERT in here leaves only this function. The count checked at the end
            // proves that both dialogs were really answered.
            ++vezes;
            EXPECT_EQ(s(f->windowTitle()), "Todos os Serviços");
            EXPECT_TRUE(f->cbusuario->isChecked());
            // The second entry of the list sets both dates to yesterday by itself, as the next two
            // checks show.
            f->w_Intervalo->setCurrentIndex(1);
            EXPECT_EQ(f->w_Data1->date(), d);
            EXPECT_EQ(f->w_Data2->date(), d);
            f->w_Hora1->setText(QStringLiteral("08:30"));
            f->w_Hora2->setText(QStringLiteral("15:00"));
            if (escolheUsuario) {
                // Picked by the user's code and not by position, so the order of the list does not
                // matter.
                f->dblkUsuario->setCurrentIndex(f->dblkUsuario->findData(8));
            } else {
                // Ticked without a user: said, and the dialog stays.
                f->dblkUsuario->setCurrentIndex(-1);
                mensagens->expect(ui::MsgKind::Information, QStringLiteral("Favor Seleciona um usuário"));
                f->BitBtn2->click();
                mensagens->verifyDone();
                EXPECT_TRUE(f->isVisible());
                // Leaves the dialog without printing, so the click returns with nothing in
                // impressos.
                f->BitBtn3->click();
                return;
            }
            f->BitBtn2->click();
        });
    };
    responde(false);
    janela->Impressao->TodosdoServico->click();
    EXPECT_TRUE(impressos.empty());
    // The same dialog again, this time with the author chosen.
    responde(true);
    janela->Impressao->TodosdoServico->click();
    EXPECT_EQ(vezes, 2);
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    const QString t = report::captureText(impressos[0]).toString();
    EXPECT_TRUE(t.contains(QStringLiteral("DO-CAIO-MANHA"))) << s(t);
    EXPECT_TRUE(t.contains(QStringLiteral("DO-CAIO-TARDE"))) << s(t);
    EXPECT_FALSE(t.contains(QStringLiteral("DO-CAIO-NOITE")));
    EXPECT_FALSE(t.contains(QStringLiteral("DA-BIA-MANHA")));
    // "Imprimir" goes straight to the printer; CAIO's rows are his to mark, not the logged-in user's.
    EXPECT_TRUE(diretos.back());
    // CAIO's evolution was printed by user 7, which leaves its mark as it was.
    EXPECT_EQ(s(impresso(doCaio)), "N");
}

TEST_F(ImpressaoEvolucaoJanela, EvolucaoMedicaDeUtiComAdmissaoLeitoERegistrosMaisNovos)
{
    capturaImpressos();
    const QDate d = QDate::currentDate().addDays(-1);
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (771, 'UTI ADULTO', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (772, 771, 'BOX 3', 'S', 0, '1')");
    // Puts the stay in bed 772 of ward 771, from which the sheet gets "UTI ADULTO,BOX 3".
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (7701, 1, :P0, '08:00', 772, 771)", {d.addDays(-1)});
    executa("INSERT INTO ADMISSAOMEDICA (INDICE, CODIGOCPS, HISTORICO) VALUES (1, 1, 'CHEGOU-DO-PRONTO-SOCORRO')");
    executa("INSERT INTO CULTURAADM (INDICE, TIPO, COLETA, AGENTE, CODIGOCPS) VALUES (1, 'URINA', '01/01', 'AGENTE-ANTIGO', 1)");
    // The higher INDICE of the same attendance is the newer culture, and the sheet shows that one
    // alone.
    executa("INSERT INTO CULTURAADM (INDICE, TIPO, COLETA, AGENTE, CODIGOCPS) VALUES (2, 'SANGUE', '02/01', 'AGENTE-NOVO', 1)");
    // Another attendance's newer row never reaches this sheet.
    executa("INSERT INTO CULTURAADM (INDICE, TIPO, COLETA, AGENTE, CODIGOCPS) VALUES (3, 'SANGUE', '03/01', 'AGENTE-DE-OUTRO', 2)");
    executa("INSERT INTO DROGASCONTINUAS (INDICE, DROGA, ML, CONCENTRACAO, CODIGOCPS) VALUES (1, 'NORADRENALINA', '12', '4MG', 1)");
    executa("INSERT INTO VENTILACAO (INDICE, TIPOVENT, MODO, PEP, CODIGOCPS) VALUES (1, 'VM', 'PCV', '8', 1)");
    // One evolution of each profession, so the test can put the button on the wrong kind first and
    // on the right kind afterwards.
    const int enfermagem = evolucao("1", QStringLiteral("DA-ENFERMAGEM"));
    const int medica = evolucao("2", QStringLiteral("EVOLUCAO-DA-UTI"), "0", QDateTime(d, QTime(9, 0)));
    digita(QStringLiteral("1"));
    // A nursing evolution is not for this sheet.
    ASSERT_TRUE(janela->Evolucao->locate(QStringLiteral("EVOLUCAO"), {enfermagem}));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Nada a imprimir"));
    // The current evolution is a nursing one, so this counts as nothing to print although the list
    // is not empty.
    janela->Impressao->BitBtnUci->click();
    mensagens->verifyDone();
    EXPECT_TRUE(impressos.empty());
    mostraMedica();
    ASSERT_TRUE(janela->Evolucao->locate(QStringLiteral("EVOLUCAO"), {medica}));
    janela->Impressao->BitBtnUci->click();
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    QString t = report::captureText(impressos[0]).toString();
    for (const char* esperado : {"Evolução Médica", "EVOLUCAO-DA-UTI", "Historico da", "CHEGOU-DO-PRONTO-SOCORRO", "UTI ADULTO,BOX 3",
                                 "AGENTE-NOVO", "NORADRENALINA", "PCV", "Médico Responsável - CRM", "Data Evolução:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    // The older culture, the culture of attendance 2 and the nursing evolution stay off the sheet.
    for (const char* ausente : {"AGENTE-ANTIGO", "AGENTE-DE-OUTRO", "DA-ENFERMAGEM"}) EXPECT_FALSE(t.contains(QLatin1String(ausente))) << ausente;
    EXPECT_EQ(impressos[0].pages.at(0).orientation, report::Orientation::Portrait);
    // The installation that hides the admission history.
    parametro(QStringLiteral("OcultaAdmissaoNaEvMedica"), QStringLiteral("S"));
    // The same window prints again: the parameter is looked at for each print. The history
    // disappears and the evolution stays.
    janela->Impressao->BitBtnUci->click();
    ASSERT_EQ(impressos.size(), 2u);
    t = report::captureText(impressos[1]).toString();
    EXPECT_FALSE(t.contains(QStringLiteral("CHEGOU-DO-PRONTO-SOCORRO")));
    EXPECT_TRUE(t.contains(QStringLiteral("EVOLUCAO-DA-UTI")));
}

TEST_F(ImpressaoEvolucaoJanela, AvaliacaoFrenteEVersoSoComAsEscalasExigidasDoDia)
{
    const QDate d = QDate::currentDate().addDays(-1);
    // The first of two assessments on the same day. LUCIDO and PUPILAS are filled so that the
    // sheet has marks to look for.
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1, LUCIDO, PUPILAS) VALUES (1, 1, :P0, 7, 'S', '2')", {QDateTime(d, QTime(8, 0))});
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1) VALUES (2, 1, :P0, 7)", {QDateTime(d, QTime(20, 0))});
    digita(QStringLiteral("1"));
    {
        // The assessment page is an inner tab. It is selected without signals, and the page change
        // runs once after the block.
        const QSignalBlocker b(janela->pagina("TabEnfermagem2"));
        janela->pagina("TabEnfermagem2")->setCurrentWidget(janela->Avaliacao);
    }
    janela->PageControl1Change();
    ASSERT_TRUE(janela->Avaliacao->AvaliacaoEnf->active());
    TImpressaoAvaliacao* imp = janela->Impressao->Avaliacao;
    ASSERT_NE(imp, nullptr);
    // The assessment print has an output hook of its own, apart from the one capturaImpressos
    // sets, and this one gives no answer back.
    imp->saida = [this](const report::Document& doc, bool direto) {
        impressos.push_back(doc);
        diretos << direto;
    };
    // The installation requires the Morse scale; the only result is of the day before.
    parametro(QStringLiteral("MORSEBLOQUEIO"), QStringLiteral("S"));
    // TIPO 9 is the Morse scale. This result is at 22:00 of the day before the assessment, so it
    // does not count although it is only ten hours older.
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1) VALUES (1, 9, 1, 1, :P0, 7, :P0)",
            {QDateTime(d.addDays(-1), QTime(22, 0))});
    ASSERT_TRUE(janela->Avaliacao->AvaliacaoEnf->locate(QStringLiteral("INDICE"), {1}));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Não pode Imprimir antes de preencher a escala de MORSE!"));
    imp->BitBtn5->click();
    mensagens->verifyDone();
    EXPECT_TRUE(impressos.empty());
    // Filled on the day: the first assessment prints as the admission, front and back.
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1) VALUES (2, 9, 1, 1, :P0, 7, :P0)",
            {QDateTime(d, QTime(23, 30))});
    // The second result is of 23:30, long after the assessment of 08:00. It is enough that both
    // fall on the same day.
    imp->BitBtn5->click();
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    const report::TextCapture t = report::captureText(impressos[0]);
    // The earliest assessment of the attendance carries the title of an admission; the one of
    // 20:00, printed further down, that of an evolution.
    EXPECT_TRUE(t.contains(QStringLiteral("Admissão de Enfermagem")));
    EXPECT_TRUE(t.contains(QStringLiteral("Avaliação Neurológica")));
    EXPECT_TRUE(t.contains(QStringLiteral("Eliminação Intestinal")));
    EXPECT_TRUE(t.contains(QStringLiteral("( X ) Lucido"))) << s(t.toString());
    // The stored '2' in PUPILAS comes out as the mark on this option.
    EXPECT_TRUE(t.contains(QStringLiteral("( X ) Anisocóricas, "))) << s(t.toString());
    // Front and back, the back with the evolution and its author.
    EXPECT_EQ(impressos[0].pageCount(), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("Ficha_AvaliacaoEnf1")));
    EXPECT_FALSE(diretos[0]);
    // A later one prints as an evolution; with no scale required nothing is checked.
    parametro(QStringLiteral("MORSEBLOQUEIO"), QStringLiteral("N"));
    ASSERT_TRUE(janela->Avaliacao->AvaliacaoEnf->locate(QStringLiteral("INDICE"), {2}));
    // Sends this print straight to the printer, as diretos shows at the end.
    imp->CheckBox16->setChecked(true);
    imp->BitBtn5->click();
    ASSERT_EQ(impressos.size(), 2u) << s(mensagens->transcript());
    EXPECT_TRUE(report::captureText(impressos[1]).contains(QStringLiteral("Evolução de Enfermagem")));
    EXPECT_TRUE(diretos[1]);
}

TEST_F(ImpressaoEvolucaoJanela, FichasDeReferenciaDaEvolucaoAtual)
{
    capturaImpressos();
    digita(QStringLiteral("1"));
    mostraMedica();
    // No evolution: nothing.
    janela->Impressao->odas1Click();
    EXPECT_TRUE(impressos.empty());
    // At 10:00 by default and so newer than the other, at 09:00. The list comes up on it.
    const int escolhida = evolucao("2", QStringLiteral("EVOLUCAO-ENCAMINHADA"), "0");
    evolucao("2", QStringLiteral("OUTRA-EVOLUCAO"), "0", QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0)));
    digita(QStringLiteral("1"));
    mostraMedica();
    ASSERT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), escolhida);
    // The referral holds the current evolution only.
    janela->Impressao->FichadeReferncia1Click();
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    EXPECT_TRUE(report::captureText(impressos[0]).toString().contains(QStringLiteral("EVOLUCAO-ENCAMINHADA")));
    EXPECT_FALSE(report::captureText(impressos[0]).toString().contains(QStringLiteral("OUTRA-EVOLUCAO")));
    // Both sheets together, the list read again on the same evolution.
    janela->Impressao->odas1Click();
    ASSERT_EQ(impressos.size(), 2u) << s(mensagens->transcript());
    // Both sheets go into one document, longer than the referral alone and set to print on both
    // sides.
    EXPECT_GT(impressos[1].pageCount(), impressos[0].pageCount());
    EXPECT_TRUE(impressos[1].duplex);
    // The list is read again by the print and must come back to the evolution the user was on.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "EVOLUCAO"), escolhida);
    janela->Impressao->FichadeContraReferncia1Click();
    EXPECT_EQ(impressos.size(), 3u);
    // The menu offers three prints, and the default one is both sheets together.
    ASSERT_EQ(janela->Impressao->PopupMenu1->actions().size(), 3);
    EXPECT_EQ(s(janela->Impressao->PopupMenu1->defaultAction()->text()), "Todas");
}

TEST_F(ImpressaoEvolucaoJanela, AssinaturaGravaOPdfDaEvolucaoNaPastaDoProntuario)
{
    capturaImpressos();
    parametro(QStringLiteral("pasta_prontuario"), pasta.path());
    // The test does not create this folder. The check for the directory below shows that the
    // window does.
    parametro(QStringLiteral("pasta_prontuario_assinado"), pasta.filePath(QStringLiteral("assinados")));
    const int chave = evolucao("1", QStringLiteral("Para assinar"));
    digita(QStringLiteral("1"));
    // With 7 in this property the same button also writes the PDF for signing. It is put back to 0
    // after the click so that further clicks would print as usual.
    janela->Impressao->BitBtn1->setProperty("tag", 7);
    janela->Impressao->BitBtn1->click();
    janela->Impressao->BitBtn1->setProperty("tag", 0);
    // size() is 0 for a file that does not exist, so this covers both a missing and an empty PDF.
    // The name carries the key of the evolution.
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral("prontuario_1/evolucao_%1.pdf").arg(chave))).size() > 0) << s(mensagens->transcript());
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral("assinados/prontuario_1"))).isDir());
    // The print itself goes on as usual.
    EXPECT_EQ(impressos.size(), 1u);
}
