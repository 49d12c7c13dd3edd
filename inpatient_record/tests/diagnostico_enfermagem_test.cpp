// The nursing diagnoses of the record: written with their stamps and the
// generator's next key shown, named by their top-level group of type "E",
// answered in their questionnaire under the row's key, printed with the
// answers, changed only by their author (grid typing included), and the
// current one's PDF written for the cloud signer.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <cmath>
#include <memory>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/DiagnosticoEnfermagem.h"
#include "prints/FichaProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Opens the nursing window on its diagnosis page as user 7 and drives it through the page's own
// handlers. Two callbacks on the page stand in for dialogs: `escolhe` answers the diagnosis lookup
// and `mostraFicha` receives the printed sheet, so no test waits for a person.
class DiagnosticoEnfermagemPagina : public AtendimentoFixture {
protected:
    // The order matters: rows first, then the scripted messages, then the login, and the window
    // last, so that it opens with its user, rights and data already in place.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("DiagnosticoEnfermagemPagina"), [this] {
            // Users 7 and 8 share professional 1 on purpose. When user 8 is refused a diagnosis of
            // user 7, the refusal can only come from the user who recorded it, not from the
            // professional.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (7, 'BIA', 'BEATRIZ', 'S', 1)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (8, 'CAIO', 'CAIO', 'S', 1)");
            // No MEDICO here: user 9 has every right on the program but no professional, the case
            // in which saving a diagnosis must be refused.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'DORA', 'DORA', 'S')");
            // Incremented before use, so the three users get keys 9301, 9302 and 9303.
            int acesso = 9300;
            for (int u : {7, 8, 9})
                executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, "
                        "'Evolucao de Enfermagem', 'S', 'S', 'S', 'S')",
                        {++acesso, u});
            // Two diagnoses (top-level, type E) with a question each; 32 is a sub-group, no diagnosis.
            executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, TIPO, ORDEM, ATIVO) VALUES (30, NULL, 'RISCO DE QUEDA', 'E', 1, 'S')");
            // Question 311 hangs directly from this group, while question 301 hangs from a
            // sub-group of 30, so the two diagnoses cover both depths at which questions can be
            // found.
            executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, TIPO, ORDEM, ATIVO) VALUES (31, NULL, 'DOR AGUDA', 'E', 2, 'S')");
            // Same type "E" as the diagnoses; only its parent sets it apart, so a lookup by type
            // alone would wrongly give it a name.
            executa("INSERT INTO PRONTUARIO_GRUPO (ID_PRONT_GRUPO, ID_PRONT_GRUPO_PAI, DESCRICAO, TIPO, ORDEM, ATIVO) VALUES (32, 30, 'FATORES', 'E', 1, 'S')");
            executa("INSERT INTO PRONTUARIO_PERGUNTA (ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO, PRONT_PERG_TIPO, PRONT_PERG_ATIVO, "
                    "PRONT_PERG_ORDEM, TOPO, ESQUERDO, LARGURA, ALTURA) VALUES (301, 32, 'Quedas anteriores', 'S', 'S', 1, 0, 10, 200, 20)");
            executa("INSERT INTO PRONTUARIO_PERGUNTA (ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO, PRONT_PERG_TIPO, PRONT_PERG_ATIVO, "
                    "PRONT_PERG_ORDEM, TOPO, ESQUERDO, LARGURA, ALTURA) VALUES (311, 31, 'Intensidade', 'S', 'S', 1, 0, 10, 200, 20)");
        });
        mensagens = std::make_unique<ScriptedMessages>();
        loga(7);
        janela = std::make_unique<TCad_Enfermagem>();
        // Setting the text does not stand for the whole entry: the change and exit handlers are
        // called by hand, in the order in which typing and leaving the field would run them.
        janela->w_Paciente()->setText(QStringLiteral("1"));
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        {
            // Both tab controls are blocked while their pages are chosen, so no change handler
            // runs with only the outer tab in place. The single call to PageControl1Change
            // afterwards sees the final pair of tabs.
            const QSignalBlocker topo(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabEnfermagem"));
            const QSignalBlocker sub(janela->pagina("TabEnfermagem2"));
            janela->pagina("TabEnfermagem2")->setCurrentWidget(janela->Diagnostico);
        }
        janela->PageControl1Change();
        pagina = janela->Diagnostico;
        // Keeps the text of each sheet instead of showing it. The vector grows by one per print,
        // so its size tells how many sheets were made and its last element is the latest.
        pagina->mostraFicha = [this](const report::Document& d) { fichas.push_back(report::captureText(d)); };
    }
    void TearDown() override
    {
        // The window goes before the scripted messages, so anything it says while closing still
        // meets them. `pagina` points into the window and must not be used from here on.
        janela.reset();
        mensagens.reset();
        // The session outlives the fixture; a user left in it would be carried into the next test.
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Changes the session's user and loads that user's rights together. Tests also call it with
    // the window open, to go on as somebody else over rows already on the page.
    void loga(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    // The tests judge an action by the scripted messages and by the state it leaves in the
    // dataset, not by an exception reaching the test body.
    void faz(const std::function<void()>& acao) { ui::runGuarded(acao); }
    // A diagnosis of group `grupo` written through the page; its key.
    int novo(int grupo)
    {
        // Insert, choose, save: the choice needs a row already being inserted, and `escolhe` must
        // be set before the lookup asks for it.
        faz([this] { pagina->Btn1DClick(); });
        pagina->escolhe = [grupo] { return grupo; };
        faz([this] { pagina->escolheDiagnostico(); });
        faz([this] { pagina->Btn4DClick(); });
        // An EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns the key.
        EXPECT_EQ(pagina->DiagnosticoEnf->state(), db::State::Browse);
        return pagina->DiagnosticoEnf->fieldByName(QStringLiteral("INDICE"))->asInteger();
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    TDiagnosticoEnf* pagina = nullptr;
    std::vector<report::TextCapture> fichas;
};

}  // namespace

TEST_F(DiagnosticoEnfermagemPagina, ADiagnosisIsWrittenNamedAnsweredAndPrinted)
{
    // GEN_ID with a step of 0 reads the generator without advancing it, so the next key is that
    // value plus one: at 41 the new row must show 42. It has to be read before the insert, which
    // takes the key.
    const int proximo = valor("SELECT GEN_ID(GEN_PRESC_ENF_NOVA, 0) FROM RDB$DATABASE").toInt() + 1;
    faz([this] { pagina->Btn1DClick(); });
    ASSERT_EQ(pagina->DiagnosticoEnf->state(), db::State::Insert);
    // The key is compared while the row is still in Insert, so it is shown before anything is
    // saved.
    EXPECT_EQ(pagina->DiagnosticoEnf->fieldByName(QStringLiteral("INDICE"))->asInteger(), proximo);
    // Professional 1 comes from user 7's MEDICO; the test never types it.
    EXPECT_EQ(pagina->DiagnosticoEnf->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger(), 1);
    // F1 in the grid chooses the diagnosis; a lookup closed without a choice changes nothing.
    pagina->escolhe = [] { return 0; };
    faz([this] { pagina->escolheDiagnostico(); });
    EXPECT_TRUE(pagina->DiagnosticoEnf->fieldByName(QStringLiteral("DIAGNOSTICO"))->isNull());
    pagina->escolhe = [] { return 30; };
    faz([this] { pagina->escolheDiagnostico(); });
    faz([this] { pagina->Btn4DClick(); });
    const int indice = pagina->DiagnosticoEnf->fieldByName(QStringLiteral("INDICE"))->asInteger();
    // Asked of the database rather than of the page's dataset, so it proves that the row was
    // stored and not merely shown.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DIAGNOSTICO FROM PRESC_ENF_NOVA WHERE INDICE = %1").arg(indice)).toInt(), 30);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 FROM PRESC_ENF_NOVA WHERE INDICE = %1").arg(indice)).toInt(), 7);
    EXPECT_EQ(s(pagina->DiagnosticoEnf->fieldByName(QStringLiteral("NOMEDIAGNOSTICO"))->asString()), "RISCO DE QUEDA");
    EXPECT_EQ(s(pagina->controle<QLabel>("DBText4")->text()), "RISCO DE QUEDA");

    // A sub-group is no diagnosis: no name.
    EXPECT_EQ(s(TDiagnosticoEnf::NomeDiagnostico(32)), "");

    // The first double click makes the empty answers under the row's key; an answer given there stays.
    faz([this] { pagina->DBGrid17DblClick(); });
    // Diagnosis 30 has no question of its own; the one row comes from question 301 in sub-group
    // 32. PRONT_CPS holds the diagnosis's key here, not the attendance's number.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PRONTUARIO WHERE PRONT_CPS = %1").arg(indice)).toInt(), 1);
    executa("UPDATE PRONTUARIO SET PRONT_RESPOSTA = 'Duas no último mês' WHERE PRONT_CPS = :P0", {indice});
    faz([this] { pagina->DBGrid17DblClick(); });
    // Still one row: the second opening finds the existing answer and adds no other. That its text
    // was kept is shown by the sheet printed below.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PRONTUARIO WHERE PRONT_CPS = %1").arg(indice)).toInt(), 1);

    const int segundo = novo(31);
    ASSERT_NE(segundo, indice);
    // "Todos": both, with the answer; unticked and nothing selected: the current row alone.
    faz([this] { pagina->BitBtn12Click(); });
    // Must stop the test when it fails, since back() on an empty vector is undefined.
    ASSERT_EQ(fichas.size(), 1u);
    // One captured text per line, so a search for two texts with a line break between them matches
    // only when the second directly follows the first on the sheet.
    const QString todas = fichas.back().texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(todas.contains(QStringLiteral("RISCO DE QUEDA"))) << s(todas);
    EXPECT_TRUE(todas.contains(QStringLiteral("DOR AGUDA"))) << s(todas);
    // The question, and under it its answer.
    EXPECT_TRUE(todas.contains(QStringLiteral("Quedas anteriores\nDuas no último mês"))) << s(todas);
    // With the box unticked the sheet depends on the selection and the current row, so both are
    // set explicitly: the second diagnosis is made current and the selection emptied.
    pagina->controle<QCheckBox>("CheckBox9")->setChecked(false);
    pagina->DiagnosticoEnf->locate(QStringLiteral("INDICE"), {segundo});
    pagina->DBGrid17->clearSelection();
    faz([this] { pagina->BitBtn12Click(); });
    ASSERT_EQ(fichas.size(), 2u);
    const QString uma = fichas.back().texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(uma.contains(QStringLiteral("DOR AGUDA")));
    EXPECT_FALSE(uma.contains(QStringLiteral("RISCO DE QUEDA")));
    mensagens->verifyDone();
}

TEST_F(DiagnosticoEnfermagemPagina, EachRecordPrintsItsOwnAnswersWhateverTheOrderOfTimeAndKey)
{
    // The later key was written first: its time comes before the other's.
    executa("INSERT INTO PRESC_ENF_NOVA (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS, DIAGNOSTICO, USER1) VALUES (900, 1, '2026-03-10 08:00', 1, 31, 7)");
    // Key 800 is two hours later than key 900, so sorting by key and sorting by time give opposite
    // orders. Pairing records and answers by position would put FORTE under the wrong diagnosis.
    executa("INSERT INTO PRESC_ENF_NOVA (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS, DIAGNOSTICO, USER1) VALUES (800, 1, '2026-03-10 10:00', 1, 30, 7)");
    // The answer's time, 08:05, differs from its record's 08:00, so finding 08:05 on the sheet
    // proves that the answer's own moment is printed.
    executa("INSERT INTO PRONTUARIO (ID_PRONT, PRONT_CPS, ID_PRONT_PERG, PRONT_RESPOSTA, DATA1) VALUES (9001, 900, 311, 'FORTE', '2026-03-10 08:05')");
    executa("INSERT INTO PRONTUARIO (ID_PRONT, PRONT_CPS, ID_PRONT_PERG, PRONT_RESPOSTA, DATA1) VALUES (8001, 800, 301, 'UMA QUEDA', '2026-03-10 10:05')");
    executa("UPDATE PACIENTE SET NUMERO = NULL, COMPLEMENTO = NULL, BAIRRO = 'Centro', CIDADE = 'SALVADOR' WHERE CODIGOPAC = 1");
    // Each pair is a record's key and its diagnosis group. Both orders are printed, so the result
    // cannot depend on which record the caller passes first.
    for (const QList<QPair<int, int>>& ordem : {QList<QPair<int, int>>{{900, 31}, {800, 30}}, QList<QPair<int, int>>{{800, 30}, {900, 31}}}) {
        report::Report r;
        TDiagnosticoEnf::MontaFicha(r, QStringLiteral("1"), ordem);
        const QStringList t = report::captureText(r.layout()).texts();
        // What follows each diagnosis's heading up to the next one.
        const auto sob = [&t](const char* diagnostico) {
            // Finds the first text equal to the heading. A missing heading gives an empty list,
            // which makes the check for the expected answer fail.
            const qsizetype i = t.indexOf(QLatin1String(diagnostico));
            if (i < 0) return QStringList();
            // "Identificação:" opens the next record's block; the last record runs to the end of
            // the list. With the heading at 5 and the next block at 12, mid(6, 6) returns texts 6
            // to 11.
            qsizetype fim = i + 1;
            while (fim < t.size() && t[fim] != QStringLiteral("Identificação:")) ++fim;
            return t.mid(i + 1, fim - i - 1);
        };
        EXPECT_TRUE(sob("DOR AGUDA").contains(QStringLiteral("FORTE"))) << s(t.join(QLatin1Char('|')));
        EXPECT_FALSE(sob("DOR AGUDA").contains(QStringLiteral("UMA QUEDA")));
        EXPECT_TRUE(sob("RISCO DE QUEDA").contains(QStringLiteral("UMA QUEDA"))) << s(t.join(QLatin1Char('|')));
        EXPECT_FALSE(sob("RISCO DE QUEDA").contains(QStringLiteral("FORTE")));
        // The answer's own moment beside its record.
        EXPECT_TRUE(sob("DOR AGUDA").contains(QStringLiteral("10/03/2026 08:05")));
        // Street, district and city; no number or complement.
        EXPECT_TRUE(t.contains(QStringLiteral("RUA A, Centro - SALVADOR"))) << s(t.join(QLatin1Char('|')));
        EXPECT_TRUE(t.contains(QStringLiteral("FichaDiagnostico")));
    }
}

// The patient block prints whole names: the responsible person's name of
// thirty characters needs about 50 mm at 8 points, and the birthplace keeps
// its own place instead of printing over it.
TEST_F(DiagnosticoEnfermagemPagina, TheResponsiblePersonsNamePrintsWholeBesideTheBirthplace)
{
    executa("INSERT INTO PRESC_ENF_NOVA (INDICE, CODIGOCPS, DATAHORA, A_MEDICOS, DIAGNOSTICO, USER1) VALUES (900, 1, '2026-03-10 08:00', 1, 31, 7)");
    executa("UPDATE PACIENTE SET SEGURADO = 'CARLOS EDUARDO ROCHA DOS SANTOS', NATURALIDADE = 'BELO HORIZONTE' WHERE CODIGOPAC = 1");
    report::Report r;
    TDiagnosticoEnf::MontaFicha(r, QStringLiteral("1"), {{900, 31}});
    const report::TextCapture cap = report::captureText(r.layout());
    const report::CapturedItem* nome = cap.first(QStringLiteral("CARLOS EDUARDO ROCHA DOS SANTOS"));
    const report::CapturedItem* natural = cap.first(QStringLiteral("Natural:"));
    const report::CapturedItem* cidade = cap.first(QStringLiteral("BELO HORIZONTE"));
    // A text not found gives a null pointer, so all three are checked before any is dereferenced.
    ASSERT_TRUE(nome && natural && cidade) << s(cap.toString());
    // Width first, then position: a name starting at 20 and 60 wide ends at 80, so a text less
    // than 4 away vertically must start at 80 or beyond.
    EXPECT_GE(nome->width, 50);
    // Label and birthplace are not on the name's line, or lie wholly past it.
    for (const report::CapturedItem* outro : {natural, cidade})
        EXPECT_TRUE(std::abs(outro->y - nome->y) >= 4 || outro->x >= nome->x + nome->width) << s(outro->text);
}

// The demo inpatient's filled nursing history form and nursing diagnoses
// print whole: nothing cut or printed over, each diagnosis with its own
// answers although the later one has the lower key.
class FichasDemonstracaoProntuario : public AtendimentoFixture {};

TEST_F(FichasDemonstracaoProntuario, TheDemoInpatientsTemplateAndDiagnosisSheetsPrintWhole)
{
    carregaDemonstracao();
    TFichaProntuario ficha;
    ficha.w_Titulo = QStringLiteral("HISTORICO DE ENFERMAGEM");
    // Group, table and record key tell the form what to print and must be set before Prepara,
    // which returns the document without showing it.
    ficha.GrupoPai = 52;
    ficha.NomeTabela = QStringLiteral("HISTORICODEE");
    ficha.iindice = 1;
    const report::Document historico = ficha.Prepara();
    report::Report r;
    TDiagnosticoEnf::MontaFicha(r, QStringLiteral("72"), {{9901, 2}, {9902, 1}});
    const report::Document diagnosticos = r.layout();
    for (const report::Document* doc : {&historico, &diagnosticos}) {
        // ADD_FAILURE does not stop the test, so one run lists every cut or overprinted text of
        // both documents.
        for (const auto& c : report::cutTexts(*doc)) ADD_FAILURE() << doc->title.toStdString() << " cut: " << s(c.text);
        for (const auto& o : report::overprints(*doc)) ADD_FAILURE() << doc->title.toStdString() << " overprint: " << s(o.first) << " / " << s(o.second);
    }
    const report::TextCapture h = report::captureText(historico);
    EXPECT_TRUE(h.contains(QStringLiteral("Sono: Regular"))) << s(h.toString());
    EXPECT_TRUE(h.contains(QStringLiteral("Hora da última refeição: 07:30"))) << s(h.toString());
    const QStringList t = report::captureText(diagnosticos).texts();
    // indexOf gives -1 for a missing text, and the comparisons below fail on it too. Each answer
    // must lie after its own heading, and the first one also before the second heading.
    const qsizetype dor = t.indexOf(QStringLiteral("DOR AGUDA")), queda = t.indexOf(QStringLiteral("RISCO DE QUEDA"));
    const qsizetype continua = t.indexOf(QStringLiteral("Contínua")), bengala = t.indexOf(QStringLiteral("Com bengala ou andador"));
    ASSERT_TRUE(dor >= 0 && queda > dor) << s(t.join(QLatin1Char('|')));
    EXPECT_TRUE(continua > dor && continua < queda) << s(t.join(QLatin1Char('|')));
    EXPECT_GT(bengala, queda);
}

// Covers each way into a row: the buttons, typing in the grid and the lookup. The buttons stay
// silent, while the other two must give the reason.
TEST_F(DiagnosticoEnfermagemPagina, AnotherUsersDiagnosisStaysTheirsInTheGridToo)
{
    const int indice = novo(30);
    loga(8);
    // The buttons do nothing and say nothing.
    faz([this] { pagina->Btn2DClick(); });
    EXPECT_EQ(pagina->DiagnosticoEnf->state(), db::State::Browse);
    faz([this] { pagina->Btn3DClick(); });
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PRESC_ENF_NOVA WHERE INDICE = %1").arg(indice)).toInt(), 1);
    mensagens->verifyDone();
    // Typing in a cell (the grid's edit) and the lookup are refused with the reason.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Só quem registrou o diagnóstico pode alterá-lo"));
    const QModelIndex celula = pagina->DBGrid17->model()->index(pagina->DiagnosticoEnf->recNo(), 1);
    // The refusal comes back as false and the dataset never enters Edit, so nothing is left
    // pending for a later save.
    EXPECT_FALSE(pagina->DBGrid17->writeCell(celula, QDateTime::currentDateTime().addDays(-1)));
    EXPECT_EQ(pagina->DiagnosticoEnf->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Só quem registrou o diagnóstico pode alterá-lo"));
    // The lookup is ready to answer 31, so finding 30 still stored shows that the choice was
    // refused and not merely empty.
    pagina->escolhe = [] { return 31; };
    faz([this] { pagina->escolheDiagnostico(); });
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DIAGNOSTICO FROM PRESC_ENF_NOVA WHERE INDICE = %1").arg(indice)).toInt(), 30);
    // A user without a professional cannot save one.
    loga(9);
    // User 9 may start an entry; only saving is refused, and the row stays in Insert so what was
    // typed is not lost.
    faz([this] { pagina->Btn1DClick(); });
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Profissional"));
    faz([this] { pagina->Btn4DClick(); });
    EXPECT_EQ(pagina->DiagnosticoEnf->state(), db::State::Insert);
    faz([this] { pagina->Btn5DClick(); });
    mensagens->verifyDone();
}

TEST_F(DiagnosticoEnfermagemPagina, SigningWritesTheCurrentDiagnosisPdfAndOpensTheSignerOnIt)
{
    QTemporaryDir pasta;
    // The folder is removed with `pasta` at the end of the test, and the setting must name it
    // before the signing writes there.
    parametro(QStringLiteral("pasta_prontuario"), pasta.path());
    const int indice = novo(31);
    QString aberto;
    // Holds a reference to a local variable, so the signer must not be opened once the test body
    // has ended.
    pagina->abreAssinador = [&aberto](const QString& nome) { aberto = nome; };
    // No cloud signer configured: nothing happens.
    faz([this] { pagina->assinarClick(); });
    EXPECT_TRUE(aberto.isEmpty());
    EXPECT_TRUE(fichas.empty());
    // Set with the window already open: the next click must see it without the page being
    // reopened.
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente-1"));
    faz([this] { pagina->assinarClick(); });
    // Once the C++ escapes are read, key 12 gives \prontuario_1\\diagnostico_12: one backslash in
    // front, two in the middle and no extension. The file itself is
    // prontuario_1/diagnostico_12.pdf under the folder.
    EXPECT_EQ(aberto, QStringLiteral("\\prontuario_1\\\\diagnostico_%1").arg(indice));
    EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("prontuario_1/diagnostico_%1.pdf").arg(indice))));
    ASSERT_EQ(fichas.size(), 1u);
    EXPECT_TRUE(pagina->controle<QCheckBox>("CheckBox9")->isChecked());
    mensagens->verifyDone();
}
