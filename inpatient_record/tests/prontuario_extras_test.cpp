// What the inpatient record adds around its pages, on a real database: the
// patient's notice once per patient, the list of the user's own evolutions,
// the vital-signs sheet buttons, the therapeutic project page and the
// physiotherapy procedure buttons.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "clinical_documents/frImpresso.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/ProntuarioExtras.h"
#include "nursing/FiltroSinaisVitaes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_AvisoProntuario.h"
#include "ui_PlanoTerapeutico.h"
#include "ui_TodasMinhasEvolucoes.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Each test starts with two patients and three attendances: 1 and 3 belong to patient 1, MARIA,
// and 2 belongs to JOAO. User 7 may write and user 9 may only look. abre builds the window once
// with a hook that records dialogs in place of showing them, digita changes the attendance in the
// header and mostraPagina changes the page. The tests combine these steps and then read the
// dialogs, data sets and stored rows that result.
class ProntuarioExtras : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ProntuarioExtras"), [this] {
            // A nurse who may write, one who may only look.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'DORA', 'DORA', 'S')");
            int acesso = 9000;
            // Gives four rows, 9001 and 9002 for user 7, 9003 and 9004 for user 9. One parameter,
            // :P3, fills the three writing rights, S for 7 and N for 9, while printing is allowed
            // to both.
            for (int u : {7, 9})
                for (const char* programa : {"Evolucao de Enfermagem", "Evolucao de Fisioterapia"})
                    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, :P2, :P3, :P3, :P3, 'S')",
                            {++acesso, u, QString::fromUtf8(programa), u == 9 ? QStringLiteral("N") : QStringLiteral("S")});
        });
        mensagens = std::make_unique<ScriptedMessages>();
        // Attendance 1 comes from the base fixture and is moved to yesterday at 08:00, the same
        // admission the two attendances added below receive. A_DATAFAT holds the day at midnight
        // and A_HORA the day with the hour.
        executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P1, CODIGOPLA = 3 WHERE CODIGOCPS = 1",
                {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)), QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0))});
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'JOAO', 'M')");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                "EMPRESA) VALUES (2, 2, 10, 3, 1, :P0, :P1, :P0, 1, 1, 0, 1)",
                {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)), QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0))});
        // A second attendance of patient 1, needed to tell what is remembered by patient from what
        // is remembered by attendance.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                "EMPRESA) VALUES (3, 1, 10, 3, 1, :P0, :P1, :P0, 1, 1, 0, 1)",
                {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)), QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0))});
        loga(7);
    }
    void TearDown() override
    {
        // The window is destroyed while the message script and the database still exist, and
        // before mostrados and nomesAviso, which its hook writes to.
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void loga(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    // Only builds the window and types no number, so a test can look at the state before any
    // attendance is chosen. Later calls return the same window with its hook already in place.
    TCad_Enfermagem& abre()
    {
        if (!janela) {
            janela = std::make_unique<TCad_Enfermagem>();
            // As the main menu opens it.
            janela->setProperty("programa", QStringLiteral("Evolucao de Enfermagem"));
            // Stands in for showing a dialog, which would otherwise wait for a user. It keeps the
            // object name of each one, in order, so a test can tell both which dialog was asked
            // for and how often.
            janela->Extras->mostra = [this](QDialog& d) {
                mostrados << d.objectName();
                // The cast gives null for the other dialogs, so a name is added for the notice
                // alone. It is read at this moment because the form may be filled for another
                // patient later.
                if (auto* aviso = qobject_cast<TAvisoProntuario*>(&d)) nomesAviso << aviso->form->w_Nome->text();
            };
        }
        return *janela;
    }
    // Sets the number and runs the change and exit handlers in that order, as typing it and
    // leaving the field would. Calling it again with the window open moves the whole record to
    // another attendance.
    void digita(const QString& numero)
    {
        janela->w_Paciente()->setText(numero);
        janela->w_PacienteChange();
        janela->w_PacienteExit();
    }
    // Makes a page current and runs the window's change handler exactly once. The handler is
    // called by hand, so it also runs when the page was already the current one and Qt would send
    // no signal.
    void mostraPagina(QWidget* pagina)
    {
        {
            // Without the blocker setCurrentWidget could run the handler a first time through its
            // signal. The inner block ends its life before the handler is called, so signals
            // raised by the handler itself get through.
            const QSignalBlocker b(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(pagina);
        }
        janela->PageControl1Change();
    }
    // Inserts an evolution directly, with any author and time, past the page's own rules. The key
    // comes from the generator GEN_EVOLUCAO, so it cannot clash with one the program takes from
    // there.
    void evolucao(int cps, const char* tipo, int autor, const QDateTime& quando, const QString& texto)
    {
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1, IMPRESSO) "
                "VALUES (GEN_ID(GEN_EVOLUCAO, 1), :P0, :P1, :P2, :P3, :P4, 'N')",
                {cps, QString::fromLatin1(tipo), quando, texto, autor});
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    // The object names of the dialogs asked for, in order and with repeats; it grows through the
    // whole test, so a size that stays the same means that no dialog was asked for.
    QStringList mostrados;
    QStringList nomesAviso;  // the name the notice showed, each time it was shown
};

// The notice is remembered by patient for as long as the window lives, and only once it has been
// shown.
TEST_F(ProntuarioExtras, AvisoDoPacienteUmaVezPorPaciente)
{
    executa("UPDATE PACIENTE SET OBSERVACAOMED = 'Alérgico a dipirona' WHERE CODIGOPAC = 1");
    abre();
    digita(QStringLiteral("1"));
    ASSERT_EQ(mostrados, QStringList{QStringLiteral("Aviso")});
    EXPECT_EQ(s(janela->Extras->Aviso->form->MemoAviso->toPlainText()), "Alérgico a dipirona");
    EXPECT_TRUE(janela->Extras->Aviso->form->MemoAviso->isReadOnly());
    EXPECT_EQ(s(janela->Extras->Aviso->windowTitle()), "Aviso Importante");
    // The same patient again, by this or another of his attendances: not again.
    digita(QStringLiteral("1"));
    // Attendance 3 is another number but the same patient 1, so his notice stays silent.
    digita(QStringLiteral("3"));
    // A patient without a notice shows none and is not remembered.
    digita(QStringLiteral("2"));
    // Going back to patient 1 after patient 2 is still silent: the memory holds the patients
    // already shown, not just the last one.
    digita(QStringLiteral("1"));
    EXPECT_EQ(mostrados.size(), 1);
    // A number that is no attendance shows nothing.
    mensagens->allowAny();
    // What the window says about an unknown number is not under test here, hence allowAny; what
    // counts is that no dialog follows.
    digita(QStringLiteral("99"));
    EXPECT_EQ(mostrados.size(), 1);
    EXPECT_EQ(nomesAviso, QStringList{QStringLiteral("MARIA")});
    // Another patient's notice names him, not the one shown before.
    executa("UPDATE PACIENTE SET OBSERVACAOMED = 'Risco de queda' WHERE CODIGOPAC = 2");
    // JOAO was typed earlier while he had no notice and so was not marked as shown. That is why
    // the text added since then appears now.
    digita(QStringLiteral("2"));
    EXPECT_EQ(nomesAviso, (QStringList{QStringLiteral("MARIA"), QStringLiteral("JOAO")}));
    EXPECT_EQ(s(janela->Extras->Aviso->form->MemoAviso->toPlainText()), "Risco de queda");
}

// The list depends on who is logged in, not on the attendance in the header, and is read again
// each time the button is pressed.
TEST_F(ProntuarioExtras, TodasAsMinhasEvolucoesDoUsuarioEmQualquerAtendimento)
{
    const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(10, 0));
    evolucao(1, "1", 7, ontem, QStringLiteral("primeira da Bia"));
    evolucao(2, "4", 7, ontem.addSecs(3600), QStringLiteral("fisio da Bia"));
    // Dated 12:00, later than both notes of user 7. If the filter by author failed, the count
    // would be 3.
    evolucao(1, "1", 9, ontem.addSecs(7200), QStringLiteral("da Dora"));
    abre();
    auto* botao = janela->controle<QToolButton>("SpeedButton69");
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(s(botao->toolTip()), "Todas as Minhas Evoluções");
    // No attendance is needed to see one's own evolutions.
    botao->click();
    ASSERT_EQ(mostrados, QStringList{QStringLiteral("TodasMinhasEvolucoes")});
    db::Query* q = janela->Extras->TodasMinhasEvolucoes->Evolucoes;
    // The two notes of user 7 belong to different attendances, 1 and 2, so a count of 2 shows that
    // the list crosses attendances.
    ASSERT_EQ(q->recordCount(), 2);
    q->first();
    // The newest comes first: JOAO's note is of 11:00 and the other of 10:00. Its TIPO 4 is shown
    // as the word Fisioterapia.
    EXPECT_EQ(s(regra::tx(q, "PACIENTE")), "JOAO");
    EXPECT_EQ(s(regra::tx(q, "PROFISSAO")), "Fisioterapia");
    q->next();
    EXPECT_EQ(s(regra::tx(q, "CONTEUDO")), "primeira da Bia");
    // "Auditoria - F12": the authorship of the evolution chosen.
    auto* dialogo = janela->Extras->TodasMinhasEvolucoes;
    EXPECT_EQ(s(dialogo->form->LabelTitulo->text()), "Todas Evoluções feitas por meu usuário");
    EXPECT_EQ(s(dialogo->form->BtnAuditoria->toolTip()), "Auditoria - F12");
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão: 7"));
    // The cursor was left on the second row by next above, and the message names the author of
    // that row.
    dialogo->form->BtnAuditoria->click();
    // Another user logged in: his own, from the same dialog.
    loga(9);
    botao->click();
    EXPECT_EQ(mostrados.size(), 2);
    // User 9 gets just his own note, so the user is taken when the list opens and not when the
    // dialog was built.
    ASSERT_EQ(janela->Extras->TodasMinhasEvolucoes->Evolucoes->recordCount(), 1);
    EXPECT_EQ(s(regra::tx(janela->Extras->TodasMinhasEvolucoes->Evolucoes, "CONTEUDO")), "da Dora");
    mensagens->verifyDone();
}

// Two buttons in different places lead to one dialog, which takes its attendance from the header
// at each click.
TEST_F(ProntuarioExtras, SinaisVitaisDoAtendimentoDoCabecalho)
{
    abre();
    // Both buttons are looked up by object name, and findChild gives null when there is none; the
    // assertions below stop the test before a null pointer is used.
    auto* comum = janela->controle<QFrame>("PanelBottom")->findChild<QPushButton*>(QStringLiteral("BtnSinais"));
    auto* avaliacao = janela->Avaliacao->findChild<QPushButton*>(QStringLiteral("BtnSinaisAvaliacao"));
    ASSERT_NE(comum, nullptr);
    ASSERT_NE(avaliacao, nullptr);
    EXPECT_EQ(s(comum->toolTip()), "Imprimir ficha de sinais vitais");
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Primeiro Selecione um Paciente"));
    // With no number typed the handler must stop at the message, so the list of dialogs stays
    // empty.
    janela->Extras->BtnSinaisClick();
    mensagens->verifyDone();
    EXPECT_TRUE(mostrados.isEmpty());
    digita(QStringLiteral("2"));
    avaliacao->click();
    ASSERT_EQ(mostrados, QStringList{QStringLiteral("FiltroSinaisVitaes")});
    // Kept to compare later: the second click has to give this same pointer with a new codigopac,
    // 2 at first and then 1, or the sheet would be for the previous attendance.
    TFiltroSinaisVitaes* filtro = janela->Extras->FiltroSinaisVitaes;
    EXPECT_EQ(s(filtro->codigopac), "2");
    // One dialog for the window's life, on the attendance shown each time.
    digita(QStringLiteral("1"));
    comum->click();
    EXPECT_EQ(janela->Extras->FiltroSinaisVitaes, filtro);
    EXPECT_EQ(s(filtro->codigopac), "1");
}

// The parameters are written before abre so that they are in place when the window is built.
// isHidden is used because it reports the button's own state even though the window is not on
// screen.
TEST_F(ProntuarioExtras, BotaoDeSinaisVitaisEPaginaDoProjetoSomemPeloParametro)
{
    parametro(QStringLiteral("ExibeBotaoEvolSV"), QStringLiteral("N"));
    parametro(QStringLiteral("ExibeTabProjTeraupeutico"), QStringLiteral("N"));
    abre();
    EXPECT_TRUE(janela->controle<QFrame>("PanelBottom")->findChild<QPushButton*>(QStringLiteral("BtnSinais"))->isHidden());
    EXPECT_TRUE(janela->Avaliacao->findChild<QPushButton*>(QStringLiteral("BtnSinaisAvaliacao"))->isHidden());
    QTabWidget* paginas = janela->pagina("PageControl1");
    EXPECT_FALSE(paginas->isTabVisible(paginas->indexOf(janela->Extras->PlanoTerapeutico)));
}

TEST_F(ProntuarioExtras, PaginasSomemSoComNMaiusculo)
{
    // "N" hides; an absent key and any other value (a lower-case "n" too) show.
    parametro(QStringLiteral("TABEVENTOS"), QStringLiteral("N"));
    parametro(QStringLiteral("ExibeTabSV"), QStringLiteral("N"));
    parametro(QStringLiteral("ExibeTabRN"), QStringLiteral("n"));
    abre();
    QTabWidget* paginas = janela->pagina("PageControl1");
    QTabWidget* enfermagem = janela->pagina("TabEnfermagem2");
    // TABEVENTOS governs TabSheet22 and ExibeTabSV governs TabSV; ExibeTabRN governs a page of the
    // inner tab widget, TabEnfermagem2. No parameter is set for TabSheet1, which stays visible.
    EXPECT_FALSE(paginas->isTabVisible(paginas->indexOf(janela->controle<QWidget>("TabSheet22"))));
    EXPECT_FALSE(paginas->isTabVisible(paginas->indexOf(janela->controle<QWidget>("TabSV"))));
    EXPECT_TRUE(enfermagem->isTabVisible(enfermagem->indexOf(janela->controle<QWidget>("TabEvolucaoRN"))));
    EXPECT_TRUE(paginas->isTabVisible(paginas->indexOf(janela->controle<QWidget>("TabSheet1"))));
}

// The page joins two sources: diagnosis and therapy come from the medical admission and can only
// be read, while the other plans are columns of the attendance and are edited through Planos.
TEST_F(ProntuarioExtras, ProjetoTerapeuticoMostraAAdmissaoEGravaOsPlanosDoAtendimento)
{
    executa("INSERT INTO ADMISSAOMEDICA (INDICE, CODIGOCPS, DATA, PLANODIAG, PLANOTERAP) VALUES (1, 1, CURRENT_TIMESTAMP, "
            "'Pneumonia comunitaria', 'Antibioticoterapia')");
    executa("UPDATE CPS1 SET PLANOFISIO = 'Fisio respiratoria' WHERE CODIGOCPS = 1");
    abre();
    digita(QStringLiteral("1"));
    TPlanoTerapeutico* plano = janela->Extras->PlanoTerapeutico;
    mostraPagina(plano);
    EXPECT_EQ(s(plano->form->PlanoDiag->toPlainText()), "Pneumonia comunitaria");
    EXPECT_EQ(s(plano->form->PlanoTerap->toPlainText()), "Antibioticoterapia");
    EXPECT_TRUE(plano->form->PlanoDiag->isReadOnlyByControl());
    EXPECT_EQ(s(plano->form->PlanoFisio->toPlainText()), "Fisio respiratoria");
    // Nothing is being edited yet, so there is nothing to save; the button becomes available once
    // Planos enters the edit state.
    EXPECT_FALSE(plano->form->BtnGravarPlanos->isEnabled());

    // Written and saved: one unit, committed for the other stations.
    ui::runGuarded([&] {
        // The data set must be in the edit state before a field is written. runGuarded is there
        // for the case in which either step is refused.
        plano->Planos->edit();
        regra::poe(plano->Planos, "PLANOENFERMAGEM", QStringLiteral("Mudanca de decubito 2/2h"));
    });
    ASSERT_EQ(plano->Planos->state(), db::State::Edit) << s(mensagens->transcript());
    EXPECT_TRUE(plano->form->BtnGravarPlanos->isEnabled());
    plano->form->BtnGravarPlanos->click();
    mensagens->verifyDone();
    EXPECT_EQ(plano->Planos->state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT PLANOENFERMAGEM FROM CPS1 WHERE CODIGOCPS = 1")).toString()), "Mudanca de decubito 2/2h");
    // Saving the nursing plan must leave the columns nobody touched as they were.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT PLANOFISIO FROM CPS1 WHERE CODIGOCPS = 1")).toString()), "Fisio respiratoria");

    // A plan being written when another attendance is typed is saved to its own attendance first.
    ui::runGuarded([&] {
        plano->Planos->edit();
        regra::poe(plano->Planos, "PLANONUTRICAO", QStringLiteral("Dieta branda"));
    });
    // The plan is still in edit here. It has to be posted before Planos moves on, or the text
    // would be lost or land in attendance 2; the checks below look at both rows.
    digita(QStringLiteral("2"));
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT PLANONUTRICAO FROM CPS1 WHERE CODIGOCPS = 1")).toString()), "Dieta branda");
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT PLANONUTRICAO FROM CPS1 WHERE CODIGOCPS = 2")).isNull());
    EXPECT_EQ(regra::inteiro(plano->Planos, "CODIGOCPS"), 2);
    // Attendance 2 has no medical admission, so the diagnosis of attendance 1 must be cleared
    // rather than left on the page.
    EXPECT_EQ(s(plano->form->PlanoDiag->toPlainText()), "");
    // A number that is no attendance leaves nothing of the previous one on the page.
    mensagens->allowAny();
    digita(QStringLiteral("99"));
    // Both data sets are closed, not merely empty, so there is no row into which a plan could be
    // typed.
    EXPECT_FALSE(plano->Planos->active());
    EXPECT_FALSE(plano->Admissao->active());
}

// The right is enforced twice: the control is read-only, and the data set itself refuses edit,
// which also covers code that never goes through the control.
TEST_F(ProntuarioExtras, ProjetoTerapeuticoRecusaQuemSoPodeVer)
{
    // Logged in before the window is built, so the page takes the rights of user 9 from the start.
    loga(9);
    abre();
    digita(QStringLiteral("1"));
    TPlanoTerapeutico* plano = janela->Extras->PlanoTerapeutico;
    mostraPagina(plano);
    EXPECT_TRUE(plano->form->PlanoEnfermagem->isReadOnlyByControl());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    ui::runGuarded([&] { plano->Planos->edit(); });
    mensagens->verifyDone();
    EXPECT_EQ(plano->Planos->state(), db::State::Browse);
}

// The documents and the recipe items must follow the attendance in the header, and the items are
// held open only while the page shows.
TEST_F(ProntuarioExtras, ImpressosDoAtendimentoDoCabecalho)
{
    executa("INSERT INTO CPSIMPRESSO (INDICE, CODIGOCPS, CODIGOPAC, TITULO, TEXTO, USER1, DATAUSER1) "
            "VALUES (1, 1, 1, 'ATESTADO DE MARIA', 'texto', 7, CURRENT_TIMESTAMP)");
    executa("INSERT INTO CPSIMPRESSO (INDICE, CODIGOCPS, CODIGOPAC, TITULO, TEXTO, USER1, DATAUSER1) "
            "VALUES (2, 2, 2, 'RECEITA DE JOAO', 'texto', 7, CURRENT_TIMESTAMP)");
    abre();
    TfrImpresso* impressos = janela->Extras->Impressos;
    // The component's controls share names with the window's: the window still finds its own.
    auto* grade = janela->controle<QWidget>("DBGrid4");
    ASSERT_NE(grade, nullptr);
    QStringList cadeia;
    // Collects the grid's parents up to the window, just to make a failure readable: it then tells
    // which grid was found.
    for (QObject* o = grade; o; o = o->parent()) cadeia << o->objectName() + QStringLiteral(":") + QString::fromLatin1(o->metaObject()->className());
    EXPECT_TRUE(janela->controle<QWidget>("TabFonoaudiologia")->isAncestorOf(grade)) << s(cadeia.join(QStringLiteral(" < ")));
    EXPECT_FALSE(impressos->isAncestorOf(grade));
    // The component has a DBGrid4 of its own, told from the window's by its first column heading.
    EXPECT_EQ(s(impressos->DBGrid4->model()->headerData(0, Qt::Horizontal).toString()), "Titulo");
    QTabWidget* sub = impressos->PageControl1;
    // Templates and documents; the manual medication list is not the record's.
    EXPECT_EQ(sub->indexOf(impressos->TabManual), -1);
    EXPECT_GE(sub->indexOf(impressos->TabModelo), 0);
    EXPECT_GE(sub->indexOf(impressos->TabCadastro), 0);
    executa("INSERT INTO CPS7 (SEQUENCIA, CODIGOCPS7, NOME) VALUES (1, 1, 'DIPIRONA GOTAS')");
    executa("INSERT INTO CPS7 (SEQUENCIA, CODIGOCPS7, NOME) VALUES (2, 2, 'AMOXICILINA')");
    db::DataSet* itens = DadosConta()->CPS7;
    // This data set belongs to DadosConta and not to the page, so it could already be open.
    // Closing it first means that finding it active later is the work of the page.
    itens->close();
    digita(QStringLiteral("1"));
    mostraPagina(janela->Extras->AbaImpressos);
    // The recipe items read while the page shows, of the attendance in the header.
    ASSERT_TRUE(itens->active());
    // CPS7 now holds one item for each of two attendances, so a count of 1 shows that the filter
    // by attendance is applied.
    ASSERT_EQ(itens->recordCount(), 1);
    EXPECT_EQ(s(regra::tx(itens, "NOME")), "DIPIRONA GOTAS");
    ASSERT_TRUE(impressos->CPSImpresso->active());
    ASSERT_EQ(impressos->CPSImpresso->recordCount(), 1);
    EXPECT_EQ(s(regra::tx(impressos->CPSImpresso, "TITULO")), "ATESTADO DE MARIA");
    // The number changes while the page is showing, and both lists have to move to attendance 2
    // without the page being opened again.
    digita(QStringLiteral("2"));
    ASSERT_EQ(impressos->CPSImpresso->recordCount(), 1);
    EXPECT_EQ(s(regra::tx(impressos->CPSImpresso, "TITULO")), "RECEITA DE JOAO");
    ASSERT_TRUE(itens->active());
    EXPECT_EQ(s(regra::tx(itens, "NOME")), "AMOXICILINA");
    // Hidden: closed again.
    mostraPagina(janela->controle<QWidget>("TabEnfermagem"));
    EXPECT_FALSE(itens->active());
    mostraPagina(janela->Extras->AbaImpressos);
    // Coming back opens the items again, though no number was typed in between.
    EXPECT_TRUE(itens->active());
    // A number that is no attendance leaves no document of the previous one shown.
    mensagens->allowAny();
    digita(QStringLiteral("99"));
    // Both data sets end closed, so JOAO's document and his item cannot be taken for those of the
    // number typed.
    EXPECT_FALSE(impressos->CPSImpresso->active());
    EXPECT_FALSE(itens->active());
}

}  // namespace
