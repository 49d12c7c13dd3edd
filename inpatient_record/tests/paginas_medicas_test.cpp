// The record's clinical pages on a real database: the wound map of the
// latest wound-care record, the physicians' grids and antibiotic chart, the
// exam results and their chart, the device and haemodialysis control.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>
#include <QtCore/QUrl>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <memory>
#include <map>
#include <utility>
#include <vector>
#include <set>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/ControleDispositivos.h"
#include "inpatient_record/RelControleDispositivo.h"
#include "inpatient_record/PaginaCurativo.h"
#include "inpatient_record/PaginaMedicos.h"
#include "inpatient_record/ResultadosExames.h"
#include "clinical_documents/xfrlaudo.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "wound_care/MapaCorporal.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Opens the window as user 7 on attendance 1, with a second user, 8, who holds the same rights.
// The tests change user with loga, attendance with escolhe and page with mostra, while the window
// stays open.
class PaginasClinicas : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("PaginasClinicas"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MATRICULA) VALUES (7, 'BIA', 'BEATRIZ', 'S', '1234')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MATRICULA) VALUES (8, 'CAIO', 'CAIO', 'S', '5678')");
            // Raised before use, so the four rows, two users by two programs, take the keys 9201
            // to 9204.
            int acesso = 9200;
            for (int u : {7, 8})
                for (const char* programa : {"Evolucao de Enfermagem", "Evolucao Medica"})
                    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, :P2, 'S', 'S', 'S', 'S')",
                            {++acesso, u, QString::fromUtf8(programa)});
        });
        mensagens = std::make_unique<ScriptedMessages>();
        executa("UPDATE CPS1 SET A_DATAFAT = :P0, CODIGOPLA = 3 WHERE CODIGOCPS = 1", {QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0))});
        // The session and its rights come before the window, which is built for the user logged in
        // at that moment.
        loga(7);
        janela = std::make_unique<TCad_Enfermagem>();
        escolhe(QStringLiteral("1"));
    }
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // The session user and the loaded rights are changed together. Setting only the user would
    // leave the rights of the one before in force.
    void loga(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    // An empty text is valid too: it leaves the header without an attendance, which one test
    // needs.
    void escolhe(const QString& numero)
    {
        janela->w_Paciente()->setText(numero);
        janela->w_PacienteChange();
        janela->w_PacienteExit();
    }
    // Shows a page of the window, and one of its sub-pages, as a click would.
    void mostra(const char* pagina, QWidget* subpagina, const char* paginas)
    {
        {
            // Both tab controls are silenced, so the handler does not run halfway, with the new
            // page but the old sub-page. Once both are in place and the blockers are gone,
            // PageControl1Change runs once.
            const QSignalBlocker topo(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>(pagina));
            const QSignalBlocker sub(janela->pagina(paginas));
            janela->pagina(paginas)->setCurrentWidget(subpagina);
        }
        janela->PageControl1Change();
    }
    // Creates the wound-care record alone; its wounds are added with ferida, which takes the key
    // returned here.
    int registroCurativo(int atendimento, const QDateTime& quando)
    {
        const int chave = valor("SELECT GEN_ID(GEN_PELEGRUPO_INFO, 1) FROM RDB$DATABASE").toInt();
        executa("INSERT INTO PELEGRUPO_INFO (INDICE, CODIGOCPS, DATA) VALUES (:P0, :P1, :P2)", {chave, atendimento, quando});
        return chave;
    }
    // The region is a QVariant so that a wound can be stored without one. Wounds made here are
    // marked as burns, which the map test reads back from its tick box.
    void ferida(int indice, int registro, const QVariant& regiao, const QString& observacao = QString())
    {
        executa("INSERT INTO PELEGRUPO (INDICE, PELE, PARTEDOCORPO, OBSERVACAO, TLQUEIMADURA) VALUES (:P0, :P1, :P2, :P3, 'S')",
                {indice, registro, regiao, observacao});
    }
    // The regions of a drawing in a state.
    std::set<int> regioes(mapacorporal::Lado lado, mapacorporal::Estado estado) const
    {
        // Codes without a name on this side are skipped, since they are not drawn there. Both ends
        // of the range are included.
        std::set<int> r;
        for (int c = mapacorporal::primeiraRegiao; c <= mapacorporal::ultimaRegiao; ++c)
            if (!mapacorporal::regiao(lado, c).isEmpty() && janela->Curativo->Mapa->estado(lado, c) == estado) r.insert(c);
        return r;
    }
    std::set<int> pintadas(mapacorporal::Estado estado) const
    {
        // Front and back are merged into one set, so a region drawn on both sides counts once.
        std::set<int> r = regioes(mapacorporal::Lado::Frente, estado);
        const std::set<int> costas = regioes(mapacorporal::Lado::Costas, estado);
        r.insert(costas.begin(), costas.end());
        return r;
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
};

// ---------------------------------------------------------------- wound map

TEST_F(PaginasClinicas, MapaPintaAsFeridasDoRegistroMaisNovo)
{
    // An older record of the attendance, a record of another attendance and
    // the newest one: only the newest one's regions are painted.
    const int velho = registroCurativo(1, QDateTime(dia, QTime(8, 0)));
    // Region 30 belongs to the older record alone; finding it painted would mean that records are
    // mixed.
    ferida(5, velho, 30);
    const int novo = registroCurativo(1, QDateTime(dia.addDays(1), QTime(8, 0)));
    ferida(10, novo, 5, QStringLiteral("curativo oclusivo"));
    ferida(11, novo, 98);
    ferida(12, novo, 111);  // not a region: no colour, no name
    // A wound without a region is listed but has nothing to paint.
    ferida(13, novo, QVariant());
    mostra("TabEnfermagem", janela->Curativo, "TabEnfermagem2");
    TPaginaCurativo* p = janela->Curativo;
    ASSERT_TRUE(p->Pelegrupo->active());
    // The list keeps the four wounds, including the two that cannot be painted.
    EXPECT_EQ(p->Pelegrupo->recordCount(), 4);
    // The page writes no evolution: the record buttons are hidden.
    EXPECT_FALSE(janela->controle<QWidget>("PanelBottom")->isVisibleTo(janela.get()));
    // The current wound is the last of the newest-first list: INDICE 10 on region 5.
    EXPECT_EQ(regra::inteiro(p->Pelegrupo, "INDICE"), 10);
    EXPECT_EQ(p->regiaoAtual(), 5);
    EXPECT_EQ(s(p->Cabecalho->text()), "Região Temporal Esquerda");
    EXPECT_EQ(s(p->Observacao->toPlainText()), "curativo oclusivo");
    // Each column of the wound in its own control: the burn ticked, the other types not; nothing editable.
    auto* queimadura = p->findChild<QCheckBox*>(QStringLiteral("c_TLQUEIMADURA"));
    // Fatal, because the pointer is used right below.
    ASSERT_NE(queimadura, nullptr);
    EXPECT_TRUE(queimadura->isChecked());
    EXPECT_FALSE(queimadura->isEnabled());
    EXPECT_FALSE(p->findChild<QCheckBox*>(QStringLiteral("c_TLCIRURGICA"))->isChecked());
    EXPECT_TRUE(p->Observacao->isReadOnly());
    // Region 98 alone: the current wound's region 5 is in the other state, and 111 and the null
    // region paint nothing.
    EXPECT_EQ(pintadas(mapacorporal::Estado::Marcada), (std::set<int>{98}));
    EXPECT_EQ(pintadas(mapacorporal::Estado::Destacada), (std::set<int>{5}));
    // Region 5 may be drawn on one side or on both; wherever it is drawn, the highlight must be
    // there.
    for (mapacorporal::Lado lado : {mapacorporal::Lado::Frente, mapacorporal::Lado::Costas}) {
        if (!mapacorporal::regiao(lado, 5).isEmpty()) {
            EXPECT_EQ(p->Mapa->estado(lado, 5), mapacorporal::Estado::Destacada);
        }
    }

    // Another attendance without a record: the map is white and the header empty.
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    // Only the wounds are deleted; the record itself remains the newest. The page therefore shows
    // an empty map and does not fall back to region 30 of the older record.
    executa("DELETE FROM PELEGRUPO WHERE PELE = :P0", {novo});
    // Reads the record again without a change of page.
    p->abre();
    EXPECT_EQ(pintadas(mapacorporal::Estado::Marcada), (std::set<int>{}));
    EXPECT_EQ(pintadas(mapacorporal::Estado::Destacada), (std::set<int>{}));
    EXPECT_TRUE(p->Cabecalho->text().isEmpty());
    EXPECT_TRUE(p->Observacao->toPlainText().isEmpty());
}

TEST_F(PaginasClinicas, MapaDuasFeridasNaMesmaRegiaoENomeLongoCortado)
{
    const int r = registroCurativo(1, QDateTime(dia, QTime(8, 0)));
    // Two wounds on one region: the current one highlights it, and the other must not turn it back
    // to the plain mark, so the set of marked regions stays empty.
    ferida(20, r, 24);
    ferida(21, r, 24);
    mostra("TabEnfermagem", janela->Curativo, "TabEnfermagem2");
    EXPECT_EQ(pintadas(mapacorporal::Estado::Destacada), (std::set<int>{24}));
    EXPECT_EQ(pintadas(mapacorporal::Estado::Marcada), (std::set<int>{}));
    // "Região toráxica anterior superior direita" cut to 30 characters.
    EXPECT_EQ(s(janela->Curativo->Cabecalho->text()), "Região toráxica anterior super");
    // Leaving the page closes the record.
    mostra("TabEnfermagem", janela->controle<QWidget>("TabEvolucaoEnf"), "TabEnfermagem2");
    // Closing on leaving means that the record is read afresh when the page is opened again.
    EXPECT_FALSE(janela->Curativo->Pelegrupo->active());
}

TEST_F(PaginasClinicas, CurativoMostraCadaColunaDaFeridaAtual)
{
    const int r = registroCurativo(1, QDateTime(dia, QTime(8, 0)));
    // The newest-first list ends on the oldest wound (INDICE 30): the current one.
    executa("INSERT INTO PELEGRUPO (INDICE, PELE, PARTEDOCORPO, TIPOLESAO, GAZES, LARGURA, SLSOROFISI, TIPOSOLUCAO, QUANTSOLUCAO, TEMPOTROCAOUTROS) "
            "VALUES (30, :P0, 98, '2', '5', '4,5', 'S', '2', 3, 'a cada 12 horas')",
            {r});
    // Has no saline solution and another type and region, so moving between the two wounds must
    // change the controls in both directions.
    executa("INSERT INTO PELEGRUPO (INDICE, PELE, PARTEDOCORPO, TIPOLESAO, SLSOROFISI) VALUES (31, :P0, 5, '1', 'N')", {r});
    mostra("TabEnfermagem", janela->Curativo, "TabEnfermagem2");
    TPaginaCurativo* p = janela->Curativo;
    // The checks below describe wound 30, so they make sense only if it is the current one.
    ASSERT_EQ(regra::inteiro(p->Pelegrupo, "INDICE"), 30);
    // Finds the control by its object name, made of the column and, for a choice, the stored code.
    // A control that does not exist counts as unticked.
    const auto marcado = [p](const char* nome) {
        auto* b = p->findChild<QAbstractButton*>(QLatin1String(nome));
        return b && b->isChecked();
    };
    // "?" stands for a control that was not found, which keeps it apart from one that is merely
    // empty.
    const auto texto = [p](const char* nome) {
        auto* e = p->findChild<QLineEdit*>(QLatin1String(nome));
        return e ? s(e->text()) : std::string("?");
    };
    // A choice shows its stored option, also where the stored code is not its position ("5" is the third gauze).
    EXPECT_TRUE(marcado("r_TIPOLESAO_2"));
    EXPECT_FALSE(marcado("r_TIPOLESAO_1"));
    EXPECT_TRUE(marcado("r_GAZES_5"));
    EXPECT_TRUE(marcado("r_TIPOSOLUCAO_2"));
    EXPECT_TRUE(marcado("c_SLSOROFISI"));
    EXPECT_EQ(texto("e_LARGURA"), "4,5");
    EXPECT_EQ(texto("e_TEMPOTROCAOUTROS"), "a cada 12 horas");
    // The quantity of solution, QUANTSOLUCAO, stored as 3.
    EXPECT_EQ(texto("DBEdit60"), "3");
    // Saline solution: its volume and quantity show, disabled.
    EXPECT_FALSE(p->DBRadioGroup23->isHidden());
    EXPECT_FALSE(p->Label122->isHidden());
    EXPECT_FALSE(p->DBEdit60->isHidden());
    // Visible but not editable: the page only shows what was recorded elsewhere.
    EXPECT_FALSE(p->DBEdit60->isEnabled());
    // Another wound current, without it: hidden; its own type shown, its region highlighted.
    ASSERT_TRUE(p->Pelegrupo->locate(QStringLiteral("INDICE"), {31}));
    EXPECT_TRUE(marcado("r_TIPOLESAO_1"));
    EXPECT_FALSE(marcado("c_SLSOROFISI"));
    EXPECT_TRUE(p->DBRadioGroup23->isHidden());
    EXPECT_TRUE(p->DBEdit60->isHidden());
    // The highlight follows the dataset's current row. Region 5 takes it over, and 98, highlighted
    // until now, goes back to the plain mark.
    EXPECT_EQ(pintadas(mapacorporal::Estado::Destacada), (std::set<int>{5}));
    EXPECT_EQ(pintadas(mapacorporal::Estado::Marcada), (std::set<int>{98}));
    // No record: every control blank.
    executa("DELETE FROM PELEGRUPO");
    // Opening with nothing to show must also clear what the previous wound left in the controls.
    p->abre();
    EXPECT_FALSE(marcado("r_TIPOLESAO_1"));
    EXPECT_EQ(texto("e_LARGURA"), "");
    EXPECT_TRUE(p->DBRadioGroup23->isHidden());
}

// ---------------------------------------------------------------- physicians' page

TEST_F(PaginasClinicas, VentilacaoSemPeepFicaELinhaVaziaSai)
{
    TPaginaMedicos* m = janela->Medicos;
    mostra("TabMedica", m->TabVentilacao, "PageControl4");
    ASSERT_TRUE(m->Ventilacao->active());
    // Counts what is stored, so a row still being typed in the grid is not included.
    const auto linhas = [this] { return valorGravado(QStringLiteral("SELECT COUNT(*) FROM VENTILACAO WHERE CODIGOCPS = 1")).toInt(); };
    // Typed without PEEP: kept, with its author, when the grid is left.
    m->Ventilacao->append();
    regra::poe(m->Ventilacao, "TIPOVENT", QStringLiteral("Mecânica"));
    regra::poe(m->Ventilacao, "FIO2", QStringLiteral("40"));
    // Does what leaving the grid does with a pending row: it is saved if something was typed and
    // dropped if nothing was.
    m->resolvePendente(m->Ventilacao);
    EXPECT_EQ(m->Ventilacao->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 1);
    // The author is filled in by the page from the session; the test did not write it.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 FROM VENTILACAO WHERE CODIGOCPS = 1")).toInt(), 7);
    // Left as null and not as zero, so a value that was not measured cannot be read as a measured
    // 0.
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT PEP FROM VENTILACAO WHERE CODIGOCPS = 1")).isNull());
    // A new row left untouched is dropped.
    m->Ventilacao->append();
    m->resolvePendente(m->Ventilacao);
    EXPECT_EQ(m->Ventilacao->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 1);
    // Saved untyped (the grid moved to another row): not stored, and dropped.
    m->Ventilacao->append();
    ui::runGuarded([&] { m->Ventilacao->post(); });
    // Lets queued events run before the state is read, so that work put off until after the post
    // is finished.
    QCoreApplication::processEvents();
    EXPECT_EQ(m->Ventilacao->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 1);
    // A row pending when the sub-page changes is kept too.
    m->Ventilacao->append();
    regra::poe(m->Ventilacao, "MODO", QStringLiteral("PCV"));
    // Changing the sub-page goes through the same rule as leaving the grid: MODO alone is enough
    // for the row to be kept, which brings the count from 1 to 2.
    mostra("TabMedica", m->TabOutrasInformacoes, "PageControl4");
    EXPECT_EQ(linhas(), 2);
}

TEST_F(PaginasClinicas, ListasEInclusoesFicamNoAtendimentoDoCabecalho)
{
    // A second attendance of the same patient, so the lists must be tied to the attendance and not
    // to the patient.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 1, 10, 3, 1, :P0, :P0, :P0, 1, 1, 0, 1)",
            {QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0))});
    executa("INSERT INTO DROGASCONTINUAS (INDICE, DROGA, CODIGOCPS, DATA) VALUES (GEN_ID(GEN_DROGASCONTINUAS, 1), 'NORADRENALINA', 1, CURRENT_TIMESTAMP)");
    TPaginaMedicos* m = janela->Medicos;
    mostra("TabMedica", m->TabDrogasContinuas, "PageControl4");
    EXPECT_EQ(m->Drogas->recordCount(), 1);
    // Another attendance in the header: the list follows it and a new row takes it.
    escolhe(QStringLiteral("2"));
    // The drug of attendance 1 has left the list although the sub-page was not changed: choosing
    // another number reads it again.
    EXPECT_TRUE(m->Drogas->isEmpty());
    m->Drogas->append();
    regra::poe(m->Drogas, "DROGA", QStringLiteral("DOBUTAMINA"));
    m->resolvePendente(m->Drogas);
    // The attendance was not typed: the new row takes it from the header as it stands now, 2, and
    // not from the one the page was opened with.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT CODIGOCPS FROM DROGASCONTINUAS WHERE DROGA = 'DOBUTAMINA'")).toInt(), 2);
    EXPECT_EQ(m->Drogas->recordCount(), 1);
}

// "Drogas Contínuas" with no attendance in the header: the user is told,
// and the sub-page falls back to "Evolução Médica" with nothing listed.
TEST_F(PaginasClinicas, DrogasContinuasSemAtendimentoVoltaAEvolucaoMedica)
{
    TPaginaMedicos* m = janela->Medicos;
    // Done before the message is scripted, so the warning expected below can only come from
    // opening the sub-page.
    escolhe(QString());
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Necessário informar o número do prontuário"));
    mostra("TabMedica", m->TabDrogasContinuas, "PageControl4");
    mensagens->verifyDone();
    EXPECT_EQ(janela->pagina("PageControl4")->currentWidget(), janela->controle<QWidget>("TabSheet4"));
    EXPECT_FALSE(m->Drogas->active());
}

TEST_F(PaginasClinicas, MapaDeAntibioticosECulturaComLaudo)
{
    const QDate hoje = QDate::currentDate();
    // The flag on the kit is what makes its prescriptions count as antibiotic days.
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ANTIBIOTICO) VALUES (32, 'VANCOMICINA', 'S')");
    int nota = 700;
    // Day -2 is left out on purpose. The run of -5, -4 and -3 is one course, and the gap makes -1
    // the start of a second one.
    for (int d : {-5, -4, -3, -1}) {
        ++nota;
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO) VALUES (:P0, 1, :P1, 1, 7, 7, 10)",
                {nota, QDateTime(hoje.addDays(d), QTime(9, 0))});
        executa("INSERT INTO NOTAMED2 (A_NOTAMED, A_KITS, MEDICAMENT, POSOLOGIA) VALUES (:P0, 32, 'VANCOMICINA', '12/12 h')", {nota});
    }
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, ATIVO, A_NOME) VALUES (900, '40310019', 1, 'E', 'S', 'HEMOCULTURA')");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, DATA, HORA) VALUES (801, 1, 900, '40310019', :P0, :P0)",
            {QDateTime(hoje, QTime(7, 0))});
    TPaginaMedicos* m = janela->Medicos;
    mostra("TabMedica", m->TabCCIH, "PageControl4");
    EXPECT_FALSE(janela->controle<QWidget>("PanelBottom")->isVisibleTo(janela.get()));
    QTableWidget* t = m->StringGrid1;
    ASSERT_EQ(t->rowCount(), 2);
    // Formats a date as the grid does. Inside this test the name hides the fixture's own dia.
    const auto dia = [](const QDate& d) { return s(d.toString(QStringLiteral("dd/MM/yy"))); };
    EXPECT_EQ(s(t->item(0, 1)->text()), dia(hoje.addDays(-5)));
    EXPECT_EQ(s(t->item(0, 2)->text()), dia(hoje.addDays(-3)));
    EXPECT_EQ(s(t->item(1, 1)->text()), dia(hoje.addDays(-1)));
    // A course of a single day starts and ends on the same date.
    EXPECT_EQ(s(t->item(1, 2)->text()), dia(hoje.addDays(-1)));
    // This list keeps one row per prescription, so it has four where the chart above has two
    // courses.
    EXPECT_EQ(m->TabAntibioticos->recordCount(), 4);
    // The table for the evolution: header 88 wide, rules of 82, rows of 86.
    const QStringList tabela = m->tabelaDoMapa();
    // Fatal, because the lines are then read by index.
    ASSERT_EQ(tabela.size(), 5);
    EXPECT_EQ(tabela.at(0).size(), 88);
    EXPECT_EQ(tabela.at(1), QString(82, QLatin1Char('=')));
    EXPECT_EQ(tabela.at(2).size(), 86);
    EXPECT_TRUE(tabela.at(2).startsWith(QStringLiteral("VANCOMICINA ")));
    // Into an evolution being written only.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Inclua ou altere a evolução antes de inserir a tabela."));
    // No evolution is being written at this moment, so the button refuses and inserts nothing.
    ui::runGuarded([&] { janela->SpeedButton37Click(); });
    mensagens->verifyDone();

    // The culture: not reported yet, then reported, then opened through the configured address only.
    ASSERT_EQ(m->MapaCultura->recordCount(), 1);
    QUrl aberto;
    // Keeps the address instead of opening it. While it stays empty, nothing was opened.
    m->abreEndereco = [&aberto](const QUrl& u) { aberto = u; };
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("EXAME NÃO LAUDADO AINDA!"));
    ui::runGuarded([&] { m->SpeedButton19Click(); });
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, DATA) VALUES (55, 801, CURRENT_TIMESTAMP)");
    // The report was added behind the page's back, so the lists are built again before the button
    // can find it.
    m->MontaMapaAntibioticos();
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
    // The exam now has a report, so the first refusal no longer applies and the next condition is
    // reached: the configured address.
    ui::runGuarded([&] { m->SpeedButton19Click(); });
    mensagens->verifyDone();
    EXPECT_TRUE(aberto.isEmpty());
    parametro(QStringLiteral("enderecoweblaudos"), QStringLiteral("https://laudos.exemplo"));
    ui::runGuarded([&] { m->SpeedButton19Click(); });
    // wcindice is the exam's row, 801, and indice the attendance, 1.
    EXPECT_EQ(s(aberto.toString()), "https://laudos.exemplo/laudos/laudo.asp?wcindice=801&indice=1&TIPO=L&LOG=N&TRAVAR=N");
}

// ---------------------------------------------------------------- exam results

TEST(ResultadosExamesRegras, NumerosIntervalosESeries)
{
    using namespace resultadosexames;
    // Spaces around the number are ignored, and both the point and the comma serve as decimal
    // mark.
    EXPECT_EQ(valorNumerico(QStringLiteral(" 12.5 ")), std::optional<double>(12.5));
    EXPECT_EQ(valorNumerico(QStringLiteral("12,5")), std::optional<double>(12.5));
    EXPECT_FALSE(valorNumerico(QStringLiteral("reagente")));
    EXPECT_FALSE(valorNumerico(QString()));
    // The limits belong to the range, so 10 and 12 are inside and 12.5 is not. A text result is
    // never out of range. With no minimum, 50 is not marked even against a maximum of 12: half a
    // range is not used.
    const struct {
        const char* valor;
        std::optional<double> minimo, maximo;
        bool fora;
    } casos[] = {{"10", 10.0, 12.0, false}, {"12", 10.0, 12.0, false}, {"12.5", 10.0, 12.0, true},
                 {"9,9", 10.0, 12.0, true}, {"positivo", 10.0, 12.0, false}, {"50", std::nullopt, 12.0, false}};
    for (const auto& c : casos) EXPECT_EQ(foraDoIntervalo(QLatin1String(c.valor), c.minimo, c.maximo), c.fora) << c.valor;
    // Results on 01/03 and 04/03: four slots, the middle two empty; a text result is no point.
    const QDate d1(2026, 3, 1);
    // Each series has one slot per day between the two dates, ends included. HB fills slots 0 and
    // 3: 4 March is three days after the 1st.
    const QList<Serie> ss = series({{QStringLiteral("HB"), d1, QStringLiteral("11")},
                                    {QStringLiteral("HB"), d1.addDays(3), QStringLiteral("13,5")},
                                    {QStringLiteral("HIV"), d1.addDays(1), QStringLiteral("não reagente")}},
                                   d1, d1.addDays(3));
    // HIV keeps its series although it has no number to draw, so the exam does not vanish from the
    // list.
    ASSERT_EQ(ss.size(), 2);
    EXPECT_EQ(ss.at(0).valores, (QList<std::optional<double>>{11.0, std::nullopt, std::nullopt, 13.5}));
    EXPECT_EQ(ss.at(1).valores, (QList<std::optional<double>>{std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(rotulosDias(d1, d1.addDays(1)), (QStringList{QStringLiteral(" 01/03/26"), QStringLiteral(" 02/03/26")}));
    // The first flag gives "Concluido" and the second alone "Executado". With neither, the
    // laboratory's code decides, and an empty code means the exam is still in process.
    EXPECT_EQ(nomeStatus(true, true, QString()), QStringLiteral("Concluido"));
    EXPECT_EQ(nomeStatus(false, true, QString()), QStringLiteral("Executado"));
    EXPECT_EQ(nomeStatus(false, false, QStringLiteral("3")), QStringLiteral("Repete nova amostra"));
    EXPECT_EQ(nomeStatus(false, false, QString()), QStringLiteral("Processando"));
    EXPECT_EQ(dependencia(QStringLiteral("7")), QStringLiteral("Internamento"));
    // A code without a name here gives an empty text, not an error.
    EXPECT_EQ(dependencia(QStringLiteral("4")), QString());
}

TEST_F(PaginasClinicas, ListaEGraficoDeExamesComValoresNumericosETexto)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, ATIVO, A_NOME, LAB) VALUES (901, '40304361', 1, 'E', 'S', 'HEMOGRAMA', 'HMG')");
    // Only HB has a reference range, so the HIV result has nothing to be compared with.
    executa("INSERT INTO EXAMES_REFERENCIA (MNM, MINIMO, MAXIMO) VALUES ('HB', 12, 16)");
    // Stores an exam and one of its values. In CPSLAUDOVAR the column CODIGOCPS holds the exam's
    // row in CPS2, while the attendance, 1, goes into CPS.
    const auto exame = [this](int linha, const QDate& dia, const char* mnm, const char* descricao, const char* valorTexto) {
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, DATA, HORA) VALUES (:P0, 1, 901, '40304361', :P1, :P1)",
                {linha, QDateTime(dia, QTime(6, 0))});
        executa("INSERT INTO CPSLAUDOVAR (CPS, CODIGOCPS, MNM, DESCRICAO, VALOR) VALUES (1, :P0, :P1, :P2, :P3)",
                {linha, QLatin1String(mnm), QLatin1String(descricao), QLatin1String(valorTexto)});
    };
    exame(811, dia, "HB", "HEMOGLOBINA", "11.2");
    exame(812, dia.addDays(3), "HB", "HEMOGLOBINA", "13,1");
    exame(813, dia.addDays(1), "HIV", "ANTI HIV", "nao reagente");
    TResultadosExames* r = janela->ResultadosExames;
    mostra("TabMedica", r->TabExames, "PageControl4");
    // One box per exam, not per result: three results give two boxes. They are in alphabetical
    // order, which is why index 1 is the haemoglobin further down.
    ASSERT_EQ(r->caixas.size(), 2);
    EXPECT_EQ(s(r->caixas.at(0)->text()), "ANTI HIV");
    EXPECT_EQ(r->Exames->recordCount(), 3);
    // The list: numbers read with a point or a comma, the low one marked, the text one not.
    std::map<std::string, std::pair<QVariant, QString>> linhas;
    // Rows are collected by their typed value, which is different in the three of them, so the
    // order of the list does not matter here.
    for (r->Exames->first(); !r->Exames->eof(); r->Exames->next())
        linhas[s(regra::tx(r->Exames, "VALOR"))] = {regra::campo(r->Exames, "VALOR1")->value(), regra::tx(r->Exames, "ATENCAO")};
    EXPECT_DOUBLE_EQ(linhas["11.2"].first.toDouble(), 11.2);
    EXPECT_EQ(s(linhas["11.2"].second), "V");
    EXPECT_EQ(s(linhas["13,1"].second), "N");
    // Null and not 0: a zero would look like a measured value and would be drawn on the chart.
    EXPECT_TRUE(linhas["nao reagente"].first.isNull());
    EXPECT_EQ(s(linhas["nao reagente"].second), "N");
    // The chart: one series per exam over the four days; the text result draws no 0.
    const auto pontos = [r](const QString& nome) {
        for (QAbstractSeries* a : r->grafico()->series())
            if (a->name() == nome) return static_cast<QXYSeries*>(a)->points();
        // An impossible point stands for "no such series", so it cannot be confused with a series
        // that exists but is empty.
        return QList<QPointF>{{-1, -1}};
    };
    EXPECT_EQ(r->grafico()->series().size(), 2);
    // The horizontal value is the number of days since the first day shown, so the result of dia +
    // 3 sits at 3. Days without a result are skipped and not drawn at 0.
    EXPECT_EQ(pontos(QStringLiteral("HEMOGLOBINA")), (QList<QPointF>{{0, 11.2}, {3, 13.1}}));
    EXPECT_TRUE(pontos(QStringLiteral("ANTI HIV")).isEmpty());
    // Out of range only: the low haemoglobin alone.
    r->RadioGroup1->button(1)->click();
    EXPECT_EQ(r->Exames->recordCount(), 1);
    // The filter reaches the chart as well: 13.1 lies within 12 to 16 and leaves both the list and
    // the series.
    EXPECT_EQ(pontos(QStringLiteral("HEMOGLOBINA")), (QList<QPointF>{{0, 11.2}}));
    // One box unticked: that exam leaves the chart; all unticked: every exam again.
    r->RadioGroup1->button(0)->click();
    // Unticks the haemoglobin, which leaves the single HIV result.
    r->caixas.at(1)->click();
    EXPECT_EQ(r->Exames->recordCount(), 1);
    r->MarcarTudo(false);
    // No box ticked is taken as no filter, not as an empty selection, so the three results are
    // back.
    EXPECT_EQ(r->Exames->recordCount(), 3);
}

TEST_F(PaginasClinicas, ProcedimentosDoPacienteAbremLaudoPeloEnderecoConfigurado)
{
    // Another attendance of the patient holds a signed CT scan; this one a lab exam and an unsigned X-ray.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 1, 10, 2, 1, :P0, :P0, :P0, 1, 1, 0, 1)",
            {QDateTime(dia.addDays(-30), QTime(8, 0))});
    // The three services differ in A_TIPO, which decides how the report's address is built further
    // down.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, ATIVO, A_NOME) VALUES (910, '41001010', 1, 'Q', 'S', 'TOMOGRAFIA DE CRANIO')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, ATIVO, A_NOME) VALUES (911, '32050038', 1, 'R', 'S', 'RX DE TORAX')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, ATIVO, A_NOME) VALUES (912, '40301630', 1, 'E', 'S', 'GLICOSE')");
    // Day and time are stored apart, the day at midnight. The 09:15 has to come back from HORA in
    // the address.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, DATA, HORA) VALUES (821, 2, 910, '41001010', :P0, :P1)",
            {QDateTime(dia.addDays(-30), QTime(0, 0)), QDateTime(dia.addDays(-30), QTime(9, 15))});
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, DATA, ASSINATURA1) VALUES (61, 821, CURRENT_TIMESTAMP, 'DR. TESTE')");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, DATA, HORA) VALUES (822, 1, 911, '32050038', :P0, :P0)", {QDateTime(dia, QTime(0, 0))});
    executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, DATA) VALUES (62, 822, CURRENT_TIMESTAMP)");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, DATA, HORA, DATA1, STATUS_LAB) VALUES (823, 1, 912, '40301630', :P0, :P0, :P1, '3')",
            {QDateTime(dia.addDays(1), QTime(0, 0)), QDateTime(dia.addDays(1), QTime(6, 30))});
    TResultadosExames* r = janela->ResultadosExames;
    mostra("TabMedica", r->TabSheet15, "PageControl4");
    // The list covers the patient and not only the attendance in the header, so the scan of
    // attendance 2 is in it.
    ASSERT_EQ(r->LAUDOSLAB->recordCount(), 3);
    std::map<int, std::pair<QString, QString>> estados;
    for (r->LAUDOSLAB->first(); !r->LAUDOSLAB->eof(); r->LAUDOSLAB->next())
        estados[regra::inteiro(r->LAUDOSLAB, "INDICE")] = {regra::tx(r->LAUDOSLAB, "NomeStatus"), regra::tx(r->LAUDOSLAB, "DEPENDENCIA")};
    EXPECT_EQ(s(estados[821].first), "Concluido");
    // The origin comes from the attendance the exam belongs to: the scan's has CODIGOPLA 2, the
    // header's has 3.
    EXPECT_EQ(s(estados[821].second), "Emergência");
    EXPECT_EQ(s(estados[822].first), "Executado");
    // There is no report for this exam, so the laboratory's status code '3' gives the text.
    EXPECT_EQ(s(estados[823].first), "Repete nova amostra");
    EXPECT_EQ(s(estados[823].second), "Internamento");
    QUrl aberto;
    r->abreEndereco = [&aberto](const QUrl& u) { aberto = u; };
    // Moves the list to an exam, as the buttons act on the current row. A failed ASSERT leaves
    // only the lambda.
    const auto vaiPara = [r](int indice) { ASSERT_TRUE(r->LAUDOSLAB->locate(QStringLiteral("INDICE"), {indice})); };
    // The unsigned X-ray is not opened.
    parametro(QStringLiteral("enderecoweblaudos"), QStringLiteral("https://laudos.exemplo"));
    vaiPara(822);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Laudo em Edição. Favor aguardar o laudo ser assinado"));
    ui::runGuarded([&] { r->SpeedButton12Click(); });
    mensagens->verifyDone();
    EXPECT_TRUE(aberto.isEmpty());
    // The lab exam by its collection day; the CT by its own attendance, day and time.
    vaiPara(823);
    ui::runGuarded([&] { r->SpeedButton12Click(); });
    // The lab exam uses TIPO=L and carries a day but no time. The date is its own day, dia + 1.
    EXPECT_EQ(s(aberto.toString()), "https://laudos.exemplo/laudos/laudo.asp?indice=1&TIPO=L&LOG=N&TRAVAR=N&DATA=11/03/2026");
    vaiPara(821);
    ui::runGuarded([&] { r->SpeedButton12Click(); });
    // The scan keeps its own type Q, adds the time and names attendance 2. Its day lies 30 days
    // before dia: 10/03/2026 less 30 days is 08/02/2026.
    EXPECT_EQ(s(aberto.toString()), "https://laudos.exemplo/laudos/laudo.asp?indice=2&TIPO=Q&LOG=N&TRAVAR=N&DATA=08/02/2026&XHORA=09:15");
    // The images: of the row's attendance (not the header's), through their own configured address.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Parametro enderecowebimagens não definido para exibição de imagens"));
    ui::runGuarded([&] { r->SpeedButton64Click(); });
    mensagens->verifyDone();
    parametro(QStringLiteral("enderecowebimagens"), QStringLiteral("https://imagens.exemplo/visualizador"));
    ui::runGuarded([&] { r->SpeedButton64Click(); });
    // The list still stands on the scan, so the address ends in its attendance, 2, although the
    // header shows 1.
    EXPECT_EQ(s(aberto.toString()), "https://imagens.exemplo/visualizador/2");
    // The search narrows the list by the procedure's name.
    r->wPesqExame->setText(QStringLiteral("GLIC"));
    EXPECT_EQ(r->LAUDOSLAB->recordCount(), 1);
}

TEST(ResultadosExamesRegras, TabelaPorExameVariavelEDia)
{
    using namespace resultadosexames;
    const QDate d1(2026, 3, 1), d3(2026, 3, 3);
    // Given by day and time, not by name; the later value of a day wins; an empty value is none.
    const Tabela t = tabula({{QStringLiteral("HEMOGRAMA"), QStringLiteral("HEMOGLOBINA"), d3, QStringLiteral("12")},
                             {QStringLiteral("HEMOGRAMA"), QStringLiteral("HEMOGLOBINA"), d3, QStringLiteral("13,1")},
                             {QStringLiteral("GLICOSE"), QStringLiteral("GLICEMIA"), d3, QStringLiteral(" 98 ")},
                             {QStringLiteral("HEMOGRAMA"), QStringLiteral("HEMOGLOBINA"), d1, QStringLiteral("11.2")},
                             {QStringLiteral("HEMOGRAMA"), QStringLiteral("HEMATOCRITO"), d1, QStringLiteral("35")},
                             {QStringLiteral("GLICOSE"), QStringLiteral("GLICEMIA"), d1.addDays(1), QStringLiteral("  ")}});
    // Only days with a value become columns. The blank result of 2 March is dropped, and its day
    // with it.
    EXPECT_EQ(t.datas, (QList<QDate>{d1, d3}));
    // Six results make three lines, one per exam and variable, sorted by exam and then by variable
    // whatever the order they came in.
    ASSERT_EQ(t.linhas.size(), 3);
    const struct {
        const char* exame;
        const char* variavel;
        const char* dia1;
        const char* dia3;
    } esperado[] = {{"GLICOSE", "GLICEMIA", "", "98"}, {"HEMOGRAMA", "HEMATOCRITO", "35", ""}, {"HEMOGRAMA", "HEMOGLOBINA", "11.2", "13,1"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s(t.linhas.at(i).exame), esperado[i].exame);
        EXPECT_EQ(s(t.linhas.at(i).variavel), esperado[i].variavel);
        // A day without a result gives an empty string, so the expected table uses "" for it.
        EXPECT_EQ(s(t.linhas.at(i).valores.value(d1)), esperado[i].dia1) << esperado[i].variavel;
        // For the haemoglobin the last value given for the day wins, "13,1" over "12". The value "
        // 98 " comes out without its spaces.
        EXPECT_EQ(s(t.linhas.at(i).valores.value(d3)), esperado[i].dia3) << esperado[i].variavel;
    }
    EXPECT_TRUE(tabula({}).linhas.isEmpty());
}

TEST_F(PaginasClinicas, ResultadosTabuladosDoAtendimentoELaudosDoPaciente)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, ATIVO, A_NOME, LAB) VALUES (901, '40304361', 1, 'E', 'S', 'HEMOGRAMA', 'HMG')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, TABELA, A_TIPO, ATIVO, A_NOME, LAB) VALUES (902, '40302040', 1, 'E', 'S', 'GLICOSE', 'GLI')");
    // A report per exam and day; its values typed by the laboratory.
    const auto laudo = [this](int item, int servico, int cps, const QDate& quando, const QList<std::pair<const char*, const char*>>& valores) {
        // The procedure code is the same for both services, so the exam's name has to come from
        // CODIGOSERV.
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, DATA, HORA) VALUES (:P0, :P1, :P2, '40304361', :P3, :P3)",
                {item, cps, servico, QDateTime(quando, QTime(6, 0))});
        // The report takes the exam's own number as its key: :P0 fills both INDICE and CODIGOCPS2.
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, CODIGOSERV, DATA, HORA) VALUES (:P0, :P0, :P1, :P2, :P2)",
                {item, servico, QDateTime(quando, QTime(7, 0))});
        for (const auto& [descricao, valor] : valores)
            executa("INSERT INTO CPSLAUDOVAR (CPS, CODIGOCPS, MNM, DESCRICAO, VALOR) VALUES (:P0, :P1, 'X', :P2, :P3)",
                    {cps, item, QLatin1String(descricao), QLatin1String(valor)});
    };
    laudo(811, 901, 1, dia, {{"HEMOGLOBINA", "11.2"}, {"HEMATOCRITO", "35"}});
    laudo(812, 901, 1, dia.addDays(2), {{"HEMOGLOBINA", "13,1"}});
    // OBSERVACAO is empty, so it must not add a line to the table.
    laudo(813, 902, 1, dia.addDays(2), {{"GLICEMIA", "98"}, {"OBSERVACAO", ""}});
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 1, 10, 2, 1, :P0, :P0, :P0, 1, 1, 0, 1)", {QDateTime(dia, QTime(8, 0))});
    // The same patient on a day in between: a table built by patient would gain a third date and
    // the value 300.
    laudo(814, 902, 2, dia.addDays(1), {{"GLICEMIA", "300"}});   // another attendance's
    TResultadosExames* r = janela->ResultadosExames;
    mostra("TabMedica", r->TabSheet15, "PageControl4");
    // The table is not read until its inner page is shown.
    EXPECT_FALSE(r->ExamesTab->active());
    r->PageControl7->setCurrentWidget(r->TabTabulados);
    ASSERT_TRUE(r->ExamesTab->active());
    QTableWidget* g = r->StringGrid2;
    // A QTableWidget returns null for a cell that was never set; such a cell counts as empty.
    const auto celula = [g](int l, int c) { return g->item(l, c) ? s(g->item(l, c)->text()) : std::string(); };
    ASSERT_EQ(g->columnCount(), 4);
    // The headings are written in row 0 of the grid itself, which makes four rows for three lines
    // of results.
    ASSERT_EQ(g->rowCount(), 4);
    const std::string d1 = s(dia.toString(QStringLiteral("dd/MM/yyyy"))), d3 = s(dia.addDays(2).toString(QStringLiteral("dd/MM/yyyy")));
    // The exam's name is written only on the first of its lines, so HEMOGLOBINA has an empty first
    // cell below HEMATOCRITO.
    const std::vector<std::vector<std::string>> esperado = {{"Exame", "Variavel", d1, d3},
                                                            {"GLICOSE", "GLICEMIA", "", "98"},
                                                            {"HEMOGRAMA", "HEMATOCRITO", "35", ""},
                                                            {"", "HEMOGLOBINA", "11.2", "13,1"}};
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(celula(l, c), esperado[l][c]) << l << "," << c;
    // The procedure list is read again on each inner page.
    EXPECT_TRUE(r->LAUDOSLAB->active());
    // "Desktop": the patient's exam reports.
    r->PageControl7->setCurrentWidget(r->TabDesktop);
    // Each inner page keeps only its own data open: leaving the table closes it.
    EXPECT_FALSE(r->ExamesTab->active());
    EXPECT_TRUE(r->Frame1->LCPS1->active());
    // Another sub-page closes them.
    mostra("TabMedica", r->TabExames, "PageControl4");
    EXPECT_FALSE(r->LAUDOSLAB->active());
}

// ---------------------------------------------------------------- devices and haemodialysis

TEST(ControleDispositivosRegras, TrocaPrevista)
{
    const QDateTime inicio(QDate(2024, 3, 10), QTime(8, 0));
    // The interval is a text in hours and counts only below 120: 119 hours are 4 days and 23
    // hours, which lead to 15/03 at 07:00, while 120 gives no date. Spaces around it are accepted,
    // but other text or none gives no date either.
    const struct {
        const char* intervalo;
        std::optional<QDateTime> esperado;
    } casos[] = {{"6", QDateTime(QDate(2024, 3, 10), QTime(14, 0))},
                 {"48", QDateTime(QDate(2024, 3, 12), QTime(8, 0))},
                 {"119", QDateTime(QDate(2024, 3, 15), QTime(7, 0))},
                 {" 24 ", QDateTime(QDate(2024, 3, 11), QTime(8, 0))},
                 {"120", std::nullopt},
                 {"2a", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : casos) EXPECT_EQ(controledispositivos::trocaPrevista(inicio, QLatin1String(c.intervalo)), c.esperado) << c.intervalo;
}

TEST_F(PaginasClinicas, DispositivoComTrocaGuardaHistoricoERegraDoAutor)
{
    executa("INSERT INTO DISPOSITIVOS (INDICE, DISPOSITIVO, TROCA) VALUES (3, 'SONDA VESICAL', '48')");
    TControleDispositivos* c = janela->CtrlDispositivo;
    mostra("TabEnfermagem", c, "TabEnfermagem2");
    ASSERT_TRUE(c->Ctrl_Dispositivo->active());
    // A device not in the catalogue is refused; the catalogue's one sets the change due.
    c->Ctrl_Dispositivo->append();
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Dispositivo não encontrado"));
    ui::runGuarded([&] { regra::poe(c->Ctrl_Dispositivo, "DISPOSITIVO", 99); });
    mensagens->verifyDone();
    // The start is written before the device, because choosing the device works out the change
    // from it: 10/03 08:00 plus 48 hours is 12/03 08:00.
    regra::poe(c->Ctrl_Dispositivo, "DATA", QDateTime(QDate(2024, 3, 10), QTime(8, 0)));
    regra::poe(c->Ctrl_Dispositivo, "DISPOSITIVO", 3);
    EXPECT_EQ(s(regra::tx(c->Ctrl_Dispositivo, "DISPOSITIVO_DESCR")), "SONDA VESICAL");
    EXPECT_EQ(regra::data(c->Ctrl_Dispositivo, "TROCADO"), QDateTime(QDate(2024, 3, 12), QTime(8, 0)));
    // The row carries the name of the user logged in, with nothing typed.
    EXPECT_EQ(s(regra::tx(c->Ctrl_Dispositivo, "A_NOME")), "BEATRIZ");
    c->Ctrl_Dispositivo->post();
    ASSERT_EQ(c->Ctrl_Dispositivo->recordCount(), 1);
    // The council number comes from the user's MATRICULA, '1234', and is stored with the row.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT CRM FROM CTRL_DISPOSITIVOS")).toInt(), 1234);
    // A note typed later does not move the change time.
    c->Ctrl_Dispositivo->edit();
    regra::poe(c->Ctrl_Dispositivo, "OBSERVENF", QStringLiteral("fixada"));
    c->Ctrl_Dispositivo->post();
    // The change is worked out when the device or its start is set, not on each save, so editing a
    // note leaves it alone.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT TROCADO FROM CTRL_DISPOSITIVOS")).toDateTime(), QDateTime(QDate(2024, 3, 12), QTime(8, 0)));

    // Another nurse records the change: allowed, kept in the history with the time it replaced.
    loga(8);
    c->DataTrocaDispositivo1Click();
    // The change is recorded under user 8, while USER1, checked below, still names the author of
    // the row.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COD_TROCOU FROM CTRL_DISPOSITIVOS")).toInt(), 8);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CTRL_DISPOSITIVOS_TROCAS")).toInt(), 1);
    // The history keeps the due time that the change replaced, which is no longer in the row
    // itself.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT ANTERIOR FROM CTRL_DISPOSITIVOS_TROCAS")).toDateTime(), QDateTime(QDate(2024, 3, 12), QTime(8, 0)));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 FROM CTRL_DISPOSITIVOS")).toInt(), 7);
    // But the first nurse's row stays hers to change and to delete.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Impossivel Alterar (4)"));
    ui::runGuarded([&] { c->Ctrl_Dispositivo->edit(); });
    // User 8 holds the right to change, so it is the authorship of the row and not the access
    // table that refuses here.
    EXPECT_EQ(c->Ctrl_Dispositivo->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Esse Registro foi feito pelo usuário BEATRIZ"));
    ui::runGuarded([&] { c->Ctrl_Dispositivo->remove(); });
    mensagens->verifyDone();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CTRL_DISPOSITIVOS")).toInt(), 1);

    // A row whose device left the catalogue and whose nurse is unknown stays listed.
    executa("INSERT INTO CTRL_DISPOSITIVOS (INDICE, DATA, CODIGOCPS, COD_ENF, DISPOSITIVO, USER1) VALUES (50, CURRENT_TIMESTAMP, 1, 999, 77, 999)");
    c->abre();
    // Names from the catalogue and from the users are optional to the list: a row whose references
    // lead nowhere must not drop out of it.
    EXPECT_EQ(c->Ctrl_Dispositivo->recordCount(), 2);
}

TEST_F(PaginasClinicas, HemodialiseCobradaUmaVezEImpressaoDosDispositivos)
{
    // The procedure is stored in two parts: the group '03' and the code '05010010'. Joined they
    // make 0305010010, the code set for the insurer below and shown on the button.
    executa("INSERT INTO SERVICOS (A_CODAMB, GRUPOSUS, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME, INCIDENCIA, CHB) "
            "VALUES ('05010010', '03', 1, 'H', 10, 2, 0, 0, 0, 'S', 'HEMODIALISE', 1, '3A')");
    executa("INSERT INTO HEMODIALISECONV (CONVENIO, CODIGOAMB, USER1, DATAUSER1, IP1, VERSAO1) VALUES (10, '0305010010', 1, CURRENT_TIMESTAMP, '127.0.0.1', 'teste')");
    // Links the user to physician 1 for the charge made further down.
    executa("UPDATE USUARIOS SET MEDICO = 1 WHERE CODIGO = 7");
    executa("UPDATE CPS1 SET A_CID = 'N18', TIPOATEND1 = '1', A_ALA = 1, A_LEITO = 1 WHERE CODIGOCPS = 1");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2020-01-01', '2030-12-31', 1)");
    executa("INSERT INTO DISPOSITIVOS (INDICE, DISPOSITIVO, TROCA) VALUES (4, 'CATETER DE HEMODIALISE', '48')");
    TControleDispositivos* c = janela->CtrlDispositivo;
    mostra("TabEnfermagem", c, "TabEnfermagem2");
    QPushButton* botao = c->Ctrl[0];
    EXPECT_FALSE(botao->isHidden());
    EXPECT_EQ(s(botao->text()), "0305010010");
    // One procedure is set for this insurer, so only the first button appears.
    EXPECT_TRUE(c->Ctrl[1]->isHidden());
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Favor adicionar primeiro um controle!"));
    // There is no control yet, and a charge must belong to one, so nothing is charged.
    botao->click();
    mensagens->verifyDone();
    c->Ctrl_Dispositivo->append();
    regra::poe(c->Ctrl_Dispositivo, "DISPOSITIVO", 4);
    c->Ctrl_Dispositivo->post();
    // Counts the charged items by the short code, without the group, as that is how CPS2 stores
    // it.
    const auto itens = [this] { return valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '05010010'")).toInt(); };
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cobrança Efetuada com sucesso!"));
    botao->click();
    EXPECT_EQ(itens(), 1);
    // The group is split off again and kept in its own column of the item.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT GRUPOSUS FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '05010010'")).toString()), "03");
    // Pressed again for the same control: nothing more is charged.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Procedimento já cobrado para este controle."));
    botao->click();
    mensagens->verifyDone();
    // The second press leaves the count at 1: the charge is tied to the control, which can be
    // charged for this procedure once.
    EXPECT_EQ(itens(), 1);

    // The haemodialysis sheet: the nurse's council number from the start.
    c->Ctrl_Hemodialise->append();
    regra::poe(c->Ctrl_Hemodialise, "ITEM", QStringLiteral("FLUXO DE SANGUE"));
    c->Ctrl_Hemodialise->post();
    // The number comes from the user's MATRICULA, as for the devices, although only the item was
    // typed.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT CONSELHO FROM CTRL_HEMODIALISE")).toInt(), 1234);

    // The print lists the device due for a change.
    report::TextCapture impresso;
    int impressoes = 0;
    // The document is turned into text at once, and the counter shows that one click prints one
    // sheet.
    c->mostraImpressao = [&](const report::Document& d) {
        impresso = report::captureText(d);
        ++impressoes;
    };
    c->BtnControleDispositivosClick();
    ASSERT_EQ(impressoes, 1);
    EXPECT_TRUE(impresso.contains(QStringLiteral("Controle de Dispositivos")));
    EXPECT_TRUE(impresso.contains(QStringLiteral("1 - MARIA")));
    EXPECT_TRUE(impresso.contains(QStringLiteral("CATETER DE HEMODIALISE")));
    EXPECT_TRUE(impresso.contains(QStringLiteral("Deve ser Trocado:")));
}

TEST_F(PaginasClinicas, ImpressaoDosDispositivosATrocar)
{
    // Started on 10/03/2024 08:00; printed at 11/03/2024 10:00.
    const QDateTime inicio(QDate(2024, 3, 10), QTime(8, 0));
    // The print time is passed in, so the result does not depend on the day the test runs.
    const QDateTime agora(QDate(2024, 3, 11), QTime(10, 0));
    executa("UPDATE PACIENTE SET NASC = '1980-03-11', APELIDO = 'MARIAH', MATRICULA = '4455' WHERE CODIGOPAC = 1");
    // One row per reason to list a device or to leave it out. The device number also serves as the
    // number of its control row.
    struct Caso {
        int indice;
        const char* nome;
        const char* troca;
        bool terminado;
        const char* deveTrocar;   // null: not listed
    } casos[] = {
        {901, "SONDA VESICAL", "48", false, "12/03/2024 08:00"},   // due tomorrow
        {902, "ACESSO PERIFERICO", "24", false, nullptr},          // was due at 11/03 08:00, before the print
        {903, "CATETER CENTRAL", "26", false, "11/03/2024 10:00"}, // due right now
        {904, "SONDA GASTRICA", "72", true, nullptr},              // its use ended
        {905, "DRENO", "S/N", false, nullptr},                     // no interval in hours
    };
    for (const Caso& k : casos) {
        executa("INSERT INTO DISPOSITIVOS (INDICE, DISPOSITIVO, TROCA) VALUES (:P0, :P1, :P2)",
                {k.indice, QLatin1String(k.nome), QLatin1String(k.troca)});
        // An ended use has FIMUSO filled; for the others it must be null, which an empty QVariant
        // gives.
        executa("INSERT INTO CTRL_DISPOSITIVOS (INDICE, DATA, CODIGOCPS, COD_ENF, DISPOSITIVO, USER1, OBSERVENF, FIMUSO) "
                "VALUES (:P0, :P1, 1, 7, :P0, 7, :P2, :P3)",
                {k.indice, inicio, QStringLiteral("obs %1").arg(k.indice), k.terminado ? QVariant(agora) : QVariant()});
    }
    // Another attendance's device is not this one's.
    executa("INSERT INTO CTRL_DISPOSITIVOS (INDICE, DATA, CODIGOCPS, COD_ENF, DISPOSITIVO, USER1) VALUES (909, :P0, 99, 7, 901, 7)", {inicio});
    TRelControleDispositivo rel(SGBD()->TransFatura);
    const report::TextCapture t = report::captureText(rel.Documento(1, agora));
    for (const Caso& k : casos) {
        // The name must appear exactly when a change time is expected. The limit is inclusive: 26
        // hours after 10/03 08:00 is 11/03 10:00, the print time itself, and that device is
        // listed.
        EXPECT_EQ(t.contains(QLatin1String(k.nome)), k.deveTrocar != nullptr) << k.nome;
        if (k.deveTrocar) {
            EXPECT_TRUE(t.contains(QLatin1String(k.deveTrocar))) << k.nome;
        }
    }
    EXPECT_TRUE(t.contains(QStringLiteral("obs 901")));
    // The start is printed once per listed device, 901 and 903, so two times and not five.
    EXPECT_EQ(t.find(QStringLiteral("10/03/2024 08:00")).size(), 2u);
    // The header: the patient, her social name, card and birth date; her age on the
    // first device's day of use (the day before her 44th birthday).
    EXPECT_TRUE(t.contains(QStringLiteral("N. Social:")));
    EXPECT_TRUE(t.contains(QStringLiteral("MARIAH")));
    EXPECT_TRUE(t.contains(QStringLiteral("11/03/1980")));
    EXPECT_TRUE(t.contains(QStringLiteral("43")));
    // The number must not appear as an item of its own. The card "MAT/CNS: 4455" contains 44, so
    // this check relies on contains comparing whole items and not parts of them.
    EXPECT_FALSE(t.contains(QStringLiteral("44")));
    EXPECT_TRUE(t.contains(QStringLiteral("MAT/CNS: 4455")));
    EXPECT_TRUE(t.contains(QStringLiteral("PLANO SAUDE")));
    EXPECT_TRUE(t.contains(QStringLiteral("Leito de Observação")));

    // Without a social name the caption is not printed; the header company is the insurer's own.
    executa("UPDATE PACIENTE SET APELIDO = NULL WHERE CODIGOPAC = 1");
    executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL) VALUES (77, 'HOSPITAL DO PLANO')");
    executa("UPDATE CONVENIO SET EMPRESA = 77 WHERE CONVENIO = (SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = 1)");
    // The same report object is asked again, so it has to read the patient and the insurer afresh
    // on each call.
    const report::TextCapture u = report::captureText(rel.Documento(1, agora));
    EXPECT_FALSE(u.contains(QStringLiteral("N. Social:")));
    EXPECT_TRUE(u.contains(QStringLiteral("HOSPITAL DO PLANO")));
}

TEST_F(PaginasClinicas, QuemSoVeNaoIncluiNemAlteraLinhas)
{
    // User 9 has a row for each program but with the four rights denied, so the refusals below
    // come from the rights and not from an unknown user.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'DORA', 'DORA', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9301, 9, 'Evolucao de Enfermagem', 'N', 'N', 'N', 'N')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9302, 9, 'Evolucao Medica', 'N', 'N', 'N', 'N')");
    // The row is user 9's own, which rules out authorship as the reason for the refusals.
    executa("INSERT INTO CTRL_DISPOSITIVOS (INDICE, DATA, CODIGOCPS, COD_ENF, USER1) VALUES (GEN_ID(GEN_CTRL_DISPOSITIVOS, 1), CURRENT_TIMESTAMP, 1, 9, 9)");
    loga(9);
    TControleDispositivos* c = janela->CtrlDispositivo;
    mostra("TabEnfermagem", c, "TabEnfermagem2");
    // Viewing does not need these rights: the list opens and shows the row.
    ASSERT_EQ(c->Ctrl_Dispositivo->recordCount(), 1);
    // Even her own row: without the rights nothing is included, changed or recorded.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    ui::runGuarded([&] { c->Ctrl_Dispositivo->append(); });
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    ui::runGuarded([&] { c->DataTrocaDispositivo1Click(); });
    mensagens->verifyDone();
    EXPECT_EQ(c->Ctrl_Dispositivo->state(), db::State::Browse);
    // The refusal comes before anything is written, so no change is left in the history.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CTRL_DISPOSITIVOS_TROCAS")).toInt(), 0);
    TPaginaMedicos* m = janela->Medicos;
    mostra("TabMedica", m->TabDrogasContinuas, "PageControl4");
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    // The physicians' page applies the same rule through its own program, 'Evolucao Medica'.
    ui::runGuarded([&] { m->Drogas->append(); });
    mensagens->verifyDone();
    EXPECT_EQ(m->Drogas->state(), db::State::Browse);
}

}  // namespace
