// The sections of a prescription besides its medicines, driven from the
// prescription window: one item of each saved and read back with what its
// rules filled in, every quick-add button, the refusals of the quick-adds,
// the suspensions, the rest box, and no section written while another
// workstation holds the prescription.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <memory>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/CuidadosRegras.h"
#include "prescription/PrescricaoRegras.h"
#include "prescription/SecoesPrescricao.h"
#include "patients/ConsultaPPac.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// An inpatient attendance (2) of MARIA; user 7 is physician 1 with every
// right to the window, user 8 another physician.
class SecoesPresc : public AtendimentoFixture {
protected:
    // The rows given to SetUpComLinhas are the same for every case, so they go in there. The
    // attendance is dated from the clock, one day before the moment of the run, so it is inserted
    // anew by each case afterwards. Then come the parameter, the login and the rights, and the
    // window last of all, because it is built for the user already logged in.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("SecoesPresc"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (8, 'DRA OUTRA', 'DRA. OUTRA', 'OUTRA', 'S', 2)");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DRA. OUTRA', 'S')");
        });
        // :P0 is bound once and used for the three date columns, so they agree to the instant.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
                "EMPRESA, A_CID) VALUES (2, 3, 1, 10, 1, :P0, :P0, :P0, 1, 1, 0, 1, 'J18')",
                {QDateTime::currentDateTime().addDays(-1)});
        // Must be stored before CarregaAcessos(7), so that the right is there when the rights of
        // user 7 are loaded and AplicaDireitos then applies them to the window.
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
        parametro("ObgProrrogacao", "N");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        CarregaAcessos(7);
        Dados()->medicoatualsistema = QStringLiteral("1");
        // The script is in place before the window exists, so a message raised while the window is
        // being built is captured as well.
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_PrescricaoMed>();
        janela->AplicaDireitos();
        secoes = janela->Secoes;
        // Stands in for showing a popup menu, which would wait for a mouse. It returns the action
        // whose text equals escolha exactly, the & of a shortcut included, or nullptr when no
        // entry matches, as when a menu is closed without choosing.
        secoes->mostraMenu = [this](QMenu* menu, const QPoint&) {
            for (QAction* a : menu->actions())
                if (a->text() == escolha) return a;
            return static_cast<QAction*>(nullptr);
        };
    }
    // The window goes first, while the message script, the session and the database it was built
    // on still exist. The session is then put back to a default one, since it is shared by the
    // whole program and would leak user 7 into the next case.
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // A prescription of today for attendance 2, stored as another workstation stores it.
    int prescricao(int numero = 900, const QDateTime& quando = QDateTime::currentDateTime(), int usuario = 7, const char* impresso = "")
    {
        // USER1 and CODIGO both take :P2, so the author is the same in the two columns. An empty
        // IMPRESSO is an unlocked prescription and 'S' a locked one. The rest order 'Relativo' is
        // the value the rest box case expects to find.
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, IMPRESSO, INTERCORRENCIA, REPOUSO) "
                "VALUES (:P0, 2, :P1, 1, :P2, :P2, 10, :P3, 'N', 'Relativo')",
                {numero, quando, usuario, QString::fromLatin1(impresso)});
        // Opening comes after the insert, so the window reads the stored row. The number is handed
        // back for the queries of the case.
        janela->AbrePrescricao(numero);
        return numero;
    }
    // Reads the current row in the window's dataset, posted or not; gravado asks the database.
    // Cases use the first for what a rule filled in and the second for what was really stored.
    QString tx(db::DataSet* ds, const char* campo) const { return ds->fieldByName(QLatin1String(campo))->asString(); }
    // A button is looked up by its section and its legend together; a legend that is not found
    // fails the case with its text in the report.
    QPushButton* botao(db::DataSet* ds, const char* legenda) const
    {
        QPushButton* b = secoes->botao(ds, QString::fromUtf8(legenda));
        EXPECT_NE(b, nullptr) << legenda;
        return b;
    }
    QVariant gravado(const QString& sql) { return valorGravado(sql); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
    // Borrowed from the window: valid only as long as janela is.
    TSecoesPrescricao* secoes = nullptr;
    // The menu entry the next popup will choose, read by the mostraMenu hook when the menu opens.
    // It has to be set before the action that opens the menu.
    QString escolha;
};

// Each value is written field by field, as a grid would do it, so the rules that hang on the field
// and on the post both run. What they filled in is then read from the table itself, not from the
// dataset.
TEST_F(SecoesPresc, OneItemOfEachSectionStoredAndReadBackWithWhatItsRulesFilledIn)
{
    // With this switch on, choosing Ringer lactato fills in 500ml and quantity 1, and a solution
    // outside the standard five is refused further down.
    parametro("PrescricaoSolucoesPadrao", "S");
    // Replaces the interval of the motor physiotherapy: 12/12 hs here, against the 8/8 hs that the
    // quick-add case gets without the parameter. The respiratory one stays at 6/6 hs in both.
    parametro("horaMotora", "12/12 hs");
    const int n = prescricao();
    TCad_PrescricaoMed& j = *janela;
    const struct {
        db::DataSet* ds;
        const char* campo;
        const char* valor;
        const char* tabela;
        // A null operand makes a whole SQL concatenation null, so columns that may be unset are
        // wrapped in COALESCE or IIF. The brackets in the nebulisation row make visible that gas
        // and interval hold one blank each and not null.
        const char* lido;   // columns read back, joined by '|'
        const char* esperado;
    } casos[] = {
        {j.NotaMed4, "CONTROLE", "Balanço Hidrico", "NOTAMED4", "CONTROLE || '|' || INTERVALO", "Balanço Hidrico|Diário"},
        {j.NotaMed4, "CONTROLE", "Glicemia Capilar", "NOTAMED4", "CONTROLE || '|' || INTERVALO", "Glicemia Capilar|A.C.M."},
        {j.NotaMed5, "MONITORIZACAO", "Pressão arterial não invasiva", "NOTAMED5", "INTERVALO", "2/2 hs"},
        {j.NotaMed5, "MONITORIZACAO", "Oximetro de pulso", "NOTAMED5", "INTERVALO", "Continua"},
        {j.NotaMed5, "MONITORIZACAO", "Temperatura", "NOTAMED5", "COALESCE(INTERVALO, '-')", "-"},
        {j.NotaMed6, "FISIOTERAPIA", "Motora", "NOTAMED6", "INTERVALO", "12/12 hs"},
        {j.NotaMed6, "FISIOTERAPIA", "Respiratória", "NOTAMED6", "INTERVALO", "6/6 hs"},
        {j.NotaMed8, "TIPO", "Espontânea", "NOTAMED8", "TIPO || '|' || COALESCE(ASSISTIDA, '-')", "Espontânea|-"},
        {j.NotaMed9, "QUANTIDADE", "Oxigênio 1 lt/min", "NOTAMED9", "TIPO", "Cateter Nasal"},
        {j.NotaMed10, "TIPO", "Nebulização simples c/ sol. fisiologica 0,9% 10 mL", "NOTAMED10", "'[' || GAS || '][' || INTERVALO || ']'", "[ ][ ]"},
        {j.NotaMed12, "SOLUCAO", "Ringer lactato", "NOTAMED12", "APRESENTACAO || '|' || QUANTIDADE || '|' || USER1 || '|' || IIF(DATAUSER1 IS NULL, 'N', 'S')",
         "500ml|1|7|S"},
        {j.NotaMedDieta, "DIETA", "Branda", "NOTAMEDDIETA", "DIETA", "Branda"},
        {j.NotaMed13, "DESCRICAO", "Cabeceira elevada", "NOTAMED13", "DESCRICAO", "Cabeceira elevada"},
    };
    // A refusal would leave the dataset out of Browse, so the state is checked after the post,
    // with the messages shown so far in the failure text.
    for (const auto& c : casos) {
        c.ds->append();
        c.ds->fieldByName(QLatin1String(c.campo))->setValue(QString::fromUtf8(c.valor));
        c.ds->post();
        EXPECT_EQ(c.ds->state(), db::State::Browse) << c.valor << s(mensagens->transcript());
        // For Temperatura this becomes SELECT FIRST 1 COALESCE(INTERVALO, '-') FROM NOTAMED5 WHERE
        // PRESCRICAO = 900 AND MONITORIZACAO = 'Temperatura' ORDER BY 1. The value is put in by
        // the last arg() call, so the percent sign of a text such as "0,9% 10 mL" is not scanned
        // for place markers again.
        const QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE PRESCRICAO = %3 AND %4 = '%5' ORDER BY 1")
                                .arg(QString::fromUtf8(c.lido), QLatin1String(c.tabela))
                                .arg(n)
                                .arg(QLatin1String(c.campo), QString::fromUtf8(c.valor));
        EXPECT_EQ(s(gravado(sql).toString()), c.esperado) << c.valor;
    }
    // Read back with the prescription.
    janela->AbrePrescricao(n);
    // Balanço Hidrico and Glicemia Capilar: two different controls live side by side in one
    // prescription.
    EXPECT_EQ(janela->NotaMed4->recordCount(), 2);
    // Only the oxygen row: the ventilation 'Espontânea' stored just before it brought no gas row,
    // as 'Invasiva' would.
    EXPECT_EQ(janela->NotaMed9->recordCount(), 1);
    EXPECT_EQ(s(tx(janela->NotaMedDieta, "DIETA")), "Branda");
    EXPECT_EQ(s(tx(janela->NotaMed13, "DESCRICAO")), "Cabeceira elevada");
    // A solution outside the installation's five is refused and the row keeps the one it had.
    janela->NotaMed12->edit();
    mensagens->expect(ui::MsgKind::Warning, QString::fromUtf8("Valor não disponivel para escolha"));
    // The refusal comes at the moment the field is set, not at the post: the rule warns and throws
    // db::Abort, and the row is still in edit with its former solution.
    EXPECT_THROW(janela->NotaMed12->fieldByName(QStringLiteral("SOLUCAO"))->setValue(QString::fromUtf8("Glicosada 25%")), db::Abort);
    EXPECT_EQ(s(tx(janela->NotaMed12, "SOLUCAO")), "Ringer lactato");
    // The row has to leave edit before the last check, which wants no reservation of the
    // prescription left behind by the window.
    janela->NotaMed12->cancel();
    mensagens->verifyDone();
    // The reservation lasts only while something is being edited; after the posts and the cancel
    // the prescription is free for other workstations.
    EXPECT_FALSE(janela->temReserva());
}

TEST_F(SecoesPresc, InvasiveVentilationAddsCompressedAirOnce)
{
    const int n = prescricao();
    // The ventilation itself may be entered twice. The second pass finds the compressed air row of
    // the first and must not add another.
    for (int vez = 0; vez < 2; ++vez) {
        janela->NotaMed8->append();
        janela->NotaMed8->fieldByName(QStringLiteral("TIPO"))->setValue(QStringLiteral("Invasiva"));
        janela->NotaMed8->post();
    }
    // LIST joins all the rows of the prescription, so a second gas row would show up as "Ar
    // Comprimido/sob VM,Ar Comprimido/sob VM".
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT LIST(QUANTIDADE || '/' || TIPO) FROM NOTAMED9 WHERE PRESCRICAO = %1").arg(n)).toString()),
              "Ar Comprimido/sob VM");
    // The row added by the rule is also in the window's own dataset, without the prescription
    // being opened again.
    EXPECT_EQ(janela->NotaMed9->recordCount(), 1);
}

// One table drives all the sections: click, compare the pending row, cancel. Nothing is stored
// until the nebulisation and oxygen parts at the end, which build on rows left pending on purpose.
TEST_F(SecoesPresc, EachQuickAddButtonWritesItsRow)
{
    prescricao();
    TCad_PrescricaoMed& j = *janela;
    const struct {
        db::DataSet* ds;
        const char* legenda;
        // Names separated by commas; the loop reads them in this order and joins the values with
        // '|', so "CONTROLE,INTERVALO" gives "Balanço Hidrico|Diário". A value ending in '|' means
        // that the last field is empty.
        const char* campos;     // columns read from the row being written
        const char* esperado;
    } casos[] = {
        {j.NotaMed4, "Balanço Hidrico", "CONTROLE,INTERVALO", "Balanço Hidrico|Diário"},
        {j.NotaMed4, "Controle de Diurese", "CONTROLE,INTERVALO", "Controle de Diurese|A.C.M."},
        {j.NotaMed4, "Controle de Dejeções", "CONTROLE", "Controle de Dejeções"},
        {j.NotaMed4, "Glicemia Capilar", "CONTROLE", "Glicemia Capilar"},
        {j.NotaMed4, "Hemog. Arterial", "CONTROLE", "Hemog. Arterial"},
        {j.NotaMed4, "Hemog. Venosa Mista", "CONTROLE", "Hemog. Venosa Mista"},
        {j.NotaMed4, "Lactato Arterial", "CONTROLE", "Lactato Arterial"},
        {j.NotaMed4, "P.V.C.", "CONTROLE", "P.V.C."},
        {j.NotaMed4, "Sinais Vitais", "CONTROLE,INTERVALO", "Sinais Vitais|A.C.M."},
        {j.NotaMed5, "Pressão arterial invasiva", "MONITORIZACAO,INTERVALO", "Pressão arterial invasiva|Continua"},
        {j.NotaMed5, "Pressão arterial não invasiva", "INTERVALO", "2/2 hs"},
        {j.NotaMed5, "Capnografia", "MONITORIZACAO,INTERVALO", "Capnografia|"},
        {j.NotaMed5, "Monitorização Cardiaca", "INTERVALO", "Continua"},
        {j.NotaMed5, "Monitorização Invasiva", "MONITORIZACAO", "Monitorização Invasiva"},
        {j.NotaMed5, "Pressão intracraniana", "MONITORIZACAO", "Pressão intracraniana"},
        {j.NotaMed5, "Temperatura", "MONITORIZACAO", "Temperatura"},
        {j.NotaMed5, "Debito Cardíaco", "MONITORIZACAO", "Debito Cardíaco"},
        {j.NotaMed5, "Oximetro de pulso", "INTERVALO", "Continua"},
        {j.NotaMed6, "Motora", "FISIOTERAPIA,INTERVALO", "Motora|8/8 hs"},
        {j.NotaMed6, "Respiratória", "FISIOTERAPIA,INTERVALO", "Respiratória|6/6 hs"},
        {j.NotaMed6, "Motora/Respiratória", "FISIOTERAPIA,INTERVALO", "Motora/Respiratória|Diária"},
        {j.NotaMed8, "Invasiva", "TIPO", "Invasiva"},
        {j.NotaMed8, "Não Invasiva", "TIPO", "Não Invasiva"},
        {j.NotaMed8, "Espontânea", "TIPO", "Espontânea"},
        {j.NotaMed10, "Nebulização simples", "TIPO,GAS", "Nebulização simples c/ sol. fisiologica 0,9% 10 ml| "},
        {j.NotaMed10, "Nebulização Composta", "TIPO", "Nebulização composto c/ sol. fisiologica 0,9% 10 ml"},
        {j.NotaMed10, "Oxigênio", "GAS", "Oxigênio"},
        {j.NotaMed10, "Ar Comprimido", "GAS", "Ar Comprimido"},
    };
    for (const auto& c : casos) {
        botao(c.ds, c.legenda)->click();
        // A button leaves its row in Insert for the user to complete. The case stops here if the
        // click was refused, since the fields read below would then belong to no new row.
        ASSERT_EQ(c.ds->state(), db::State::Insert) << c.legenda << s(mensagens->transcript());
        QStringList valores;
        for (const QString& campo : QString::fromLatin1(c.campos).split(QLatin1Char(',')))
            valores << c.ds->fieldByName(campo)->asString();
        EXPECT_EQ(s(valores.join(QLatin1Char('|'))), c.esperado) << c.legenda;
        // Cancelling keeps the table empty for the next button, so no case can be refused as a
        // duplicate of an earlier one or trigger what a post would add.
        c.ds->cancel();
    }
    // The nebulisation's gas goes into the row being written.
    botao(j.NotaMed10, "Nebulização simples")->click();
    // With a row already pending, this button only fills in its gas. In the loop above, where
    // nothing was pending, the same button opened a row of its own.
    botao(j.NotaMed10, "Oxigênio")->click();
    EXPECT_EQ(j.NotaMed10->recordCount(), 1);
    EXPECT_EQ(s(tx(j.NotaMed10, "GAS")), "Oxigênio");
    // Called by hand, as the grid would on losing the focus; it posts the pending row because its
    // order is filled in.
    secoes->DBGrid1Exit(j.NotaMed10);
    EXPECT_EQ(j.NotaMed10->state(), db::State::Browse);
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED10 WHERE GAS = 'Oxigênio'")).toInt(), 1);

    // Oxygen: the flow menu writes the flow (only the listed ones bring the
    // nasal catheter); the form buttons change the current row.
    const struct {
        const char* item;
        const char* esperado;
    } fluxos[] = {{"Oxigênio &1 lt/min", "Oxigênio 1 lt/min|Cateter Nasal"}, {"Oxigênio &5 L/min", "Oxigênio 5 L/min|"}};
    // The entries carry the & of their shortcut, which the stored text must not have: "Oxigênio &1
    // lt/min" is written as "Oxigênio 1 lt/min". The second flow is written too but leaves TIPO
    // empty.
    for (const auto& f : fluxos) {
        escolha = QString::fromUtf8(f.item);
        botao(j.NotaMed9, "Oxigênio em L/min")->click();
        ASSERT_EQ(j.NotaMed9->state(), db::State::Insert) << f.item;
        EXPECT_EQ(s(tx(j.NotaMed9, "QUANTIDADE") + QLatin1Char('|') + tx(j.NotaMed9, "TIPO")), f.esperado);
        // Leaves the 5 L/min row pending for the form buttons below; the 1 lt/min row holds no '5'
        // and is cancelled instead.
        if (QString::fromUtf8(f.item).contains(QLatin1Char('5'))) break;
        j.NotaMed9->cancel();
    }
    // Each button overwrites TIPO in the same pending row, so after the five clicks the last form,
    // "Em traqueostomia", is the one that stays.
    for (const char* forma : {"Cateter Nasal", "Óculos", "Mascara de Venturi", "Mascara c/ Reservatório", "Em traqueostomia"}) {
        botao(j.NotaMed9, forma)->click();
        EXPECT_EQ(s(tx(j.NotaMed9, "TIPO")), forma);
    }
    secoes->DBGrid1Exit(j.NotaMed9);
    // No WHERE is needed: every earlier oxygen or ventilation row was cancelled, so this is the
    // only row of the table.
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT QUANTIDADE || '|' || TIPO FROM NOTAMED9")).toString()), "Oxigênio 5 L/min|Em traqueostomia");
    mensagens->verifyDone();
}

TEST_F(SecoesPresc, LeavingAGridDropsARowWithoutItsOrderAndSavesTheOthers)
{
    prescricao();
    // A row opened but never given its CONTROLE: leaving the grid cancels it silently instead of
    // posting an empty control.
    janela->NotaMed4->append();
    secoes->DBGrid1Exit(janela->NotaMed4);
    EXPECT_EQ(janela->NotaMed4->state(), db::State::Browse);
    EXPECT_TRUE(janela->NotaMed4->isEmpty());
    botao(janela->NotaMed4, "P.V.C.")->click();
    secoes->DBGrid1Exit(janela->NotaMed4);
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED4 WHERE CONTROLE = 'P.V.C.'")).toInt(), 1);
    // Neither the dropped row nor the stored one may leave the prescription reserved.
    EXPECT_FALSE(janela->temReserva());
}

// A diet typed in the diet grid of a new line keeps what was typed, the key
// that opened the cell first, though it is none of the listed diets.
TEST_F(SecoesPresc, ADietTypedInItsGridIsKeptAsTyped)
{
    const int n = prescricao();
    ui::DBGrid* grade = nullptr;
    // The grids are told apart by the dataset behind their model, not by a widget name.
    for (ui::DBGrid* g : janela->findChildren<ui::DBGrid*>())
        if (g->dataModel()->query() == janela->NotaMedDieta) grade = g;
    ASSERT_NE(grade, nullptr);
    janela->NotaMedDieta->append();
    // Lets the grid take in the appended row before one of its cells is made current.
    QApplication::processEvents();
    const int coluna = grade->dataModel()->columnOfField(QStringLiteral("DIETA"));
    ASSERT_GE(coluna, 0);
    grade->setCurrentIndex(grade->dataModel()->index(janela->NotaMedDieta->recNo(), coluna));
    // This key goes to the grid, not to an editor: it opens the cell's editor and must also become
    // its first letter. The editor then receives only "astosa sem lactose", so a lost first key
    // would leave the diet without its P.
    QTest::keyClicks(grade, QStringLiteral("P"));
    QApplication::processEvents();
    // Can only be looked up now, since the first key is what opens it.
    QWidget* editor = grade->findChild<QWidget*>(QStringLiteral("EditorGrade"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("astosa sem lactose"));
    // Return hands the text from the editor to the field; the row itself is stored only when the
    // grid is left.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s(tx(janela->NotaMedDieta, "DIETA")), "Pastosa sem lactose");
    secoes->DBGrid1Exit(janela->NotaMedDieta);
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMEDDIETA WHERE PRESCRICAO = %1 AND DIETA = 'Pastosa sem lactose'").arg(n)).toInt(), 1)
        << s(mensagens->transcript());
}

TEST_F(SecoesPresc, DuplicateActiveControlRefusedUntilTheFirstIsSuspended)
{
    const int n = prescricao();
    botao(janela->NotaMed4, "Balanço Hidrico")->click();
    janela->NotaMed4->post();
    // The expectation goes in before the click, because the message is answered while the click is
    // still running.
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Existe este item de controle na prescrição\rlançamento duplicado"));
    botao(janela->NotaMed4, "Balanço Hidrico")->click();
    // The refused click leaves no half-made row: the dataset is back in Browse with the single
    // first item.
    EXPECT_EQ(janela->NotaMed4->state(), db::State::Browse);
    EXPECT_EQ(janela->NotaMed4->recordCount(), 1);

    // The "Suspender" button asks, then marks the row with the moment.
    mensagens->expect(ui::MsgKind::Confirmation, "Deseja realmente Suspender", ui::Answer::Yes);
    janela->controle<QPushButton>("SpeedButton25")->click();
    EXPECT_EQ(s(tx(janela->NotaMed4, "SUSPENSO")), "S");
    // Subtracting 1 from a timestamp takes off one day. A null SUSPENSO_DATA fails the comparison
    // as well, so a row is returned only if the moment was written, and written recently.
    EXPECT_TRUE(gravado(QStringLiteral("SELECT 1 FROM NOTAMED4 WHERE PRESCRICAO = %1 AND SUSPENSO = 'S' AND "
                                       "SUSPENSO_DATA > CURRENT_TIMESTAMP - 1")
                            .arg(n))
                    .isValid());
    // The duplicate rule looks at active items only. With the first one suspended the same control
    // is accepted, and the table ends with two rows, one suspended and one active.
    botao(janela->NotaMed4, "Balanço Hidrico")->click();
    janela->NotaMed4->post();
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED4 WHERE PRESCRICAO = %1").arg(n)).toInt(), 2);
    mensagens->verifyDone();
    EXPECT_FALSE(janela->temReserva());
}

TEST_F(SecoesPresc, QuickAddRefusals)
{
    // Written by another user: refused with the button's own mark; accepted during a copy.
    prescricao(901, QDateTime::currentDateTime(), 8);
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Impossivel alterar Prescrição feita por outro usuário.\rPor favor realize uma cópia(10b)"));
    botao(janela->NotaMed10, "Nebulização simples")->click();
    // The mark in brackets tells which button refused: 10b for the simple nebulisation, 6a for the
    // motor physiotherapy.
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Por favor realize uma cópia(6a)"));
    botao(janela->NotaMed6, "Motora")->click();
    // The rule is checked before a row is appended, so neither section has anything to cancel.
    EXPECT_TRUE(janela->NotaMed10->isEmpty());
    EXPECT_TRUE(janela->NotaMed6->isEmpty());
    // While a copy is being made the author's rule is lifted, so the click refused a moment ago
    // now opens its row.
    janela->TaNaCopiaPrescricao = true;
    botao(janela->NotaMed6, "Motora")->click();
    EXPECT_EQ(janela->NotaMed6->state(), db::State::Insert);
    // Cancelled while the flag is still up, so that the flag is lowered with no row pending.
    janela->NotaMed6->cancel();
    janela->TaNaCopiaPrescricao = false;

    // Locked today: refused; yesterday's: refused for its day.
    prescricao(902, QDateTime::currentDateTime(), 7, "S");
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Impossível modificar. Prescrição após travamento."));
    botao(janela->NotaMed4, "P.V.C.")->click();
    // Unlocked and written by the logged user, so its day is the only thing left to refuse it.
    prescricao(903, QDateTime::currentDateTime().addDays(-1));
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Impossivel alterar Prescrição c/ data\ranterior a de hoje."));
    botao(janela->NotaMed8, "Invasiva")->click();
    EXPECT_TRUE(janela->NotaMed8->isEmpty());
    mensagens->verifyDone();
}

TEST_F(SecoesPresc, PopupSuspensionPassesTheLockButNotTheDayOfSolutions)
{
    // A locked prescription: the popup suspends without the edit rule and writes no moment.
    const int n = prescricao(904, QDateTime::currentDateTime(), 7);
    // The item is stored while the prescription is still open to changes; afterwards it could no
    // longer be added.
    botao(janela->NotaMed5, "Temperatura")->click();
    janela->NotaMed5->post();
    executa("UPDATE NOTAMED SET IMPRESSO = 'S' WHERE A_NOTAMED = 904");
    // The lock was written straight into the table, so the prescription is opened again for the
    // window to know of it.
    janela->AbrePrescricao(n);
    escolha = QStringLiteral("Suspender");
    secoes->SuspenderItem(janela->NotaMed5);
    // Gives "S-" for a suspended row without a moment and "SD" for one with it. The section button
    // of the controls writes the moment; this popup path does not.
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT SUSPENSO || IIF(SUSPENSO_DATA IS NULL, '-', 'D') FROM NOTAMED5 WHERE PRESCRICAO = %1").arg(n)).toString()),
              "S-");
    // The flag must be down again once the popup is done; the refused edit just below checks the
    // same thing from the outside.
    EXPECT_FALSE(janela->deixa);
    // The rule is back: editing the locked row is refused.
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Prescrição após travamento"));
    EXPECT_THROW(janela->NotaMed5->edit(), db::Abort);

    // Solutions: the day before yesterday may not be suspended or resumed, yesterday's may.
    const QDateTime anteontem(QDate::currentDate().addDays(-2), QTime(12, 0)), ontem(QDate::currentDate().addDays(-1), QTime(0, 30));
    int numero = 905;
    // The limit counts calendar days, not hours. Run at 15:00, the prescription of yesterday 00:30
    // is 38.5 hours old and its solution may still be suspended, while anything dated the day
    // before yesterday is refused.
    for (const QDateTime& quando : {anteontem, ontem}) {
        prescricao(numero, quando);
        // SEQUENCIA and PRESCRICAO take the same number, so the final query finds the solution by
        // the number of its prescription.
        executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, SUSPENSO) VALUES (:P0, :P0, 'Glicosada 5%', 'N')", {numero});
        janela->AbrePrescricao(numero);
        if (quando == anteontem)
            mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Impossivel alterar Prescrição c/ data\ranterior a de ontem."));
        // The lambda turns the exception into a value, so that one comparison covers both days:
        // true, refused, for the day before yesterday and false for yesterday.
        EXPECT_EQ(quando == anteontem, [&] {
            try {
                secoes->SuspensoSolucao(true);
            } catch (const db::Abort&) {
                return true;
            }
            return false;
        }());
        EXPECT_EQ(s(gravado(QStringLiteral("SELECT SUSPENSO FROM NOTAMED12 WHERE SEQUENCIA = %1").arg(numero)).toString()),
                  quando == anteontem ? "N" : "S");
        ++numero;
    }
    mensagens->verifyDone();
}

TEST_F(SecoesPresc, DietSuspendedAndIsolationEndedKeepingTheRest)
{
    const int n = prescricao();
    // Written behind the window's back, hence the second opening before the boxes are read.
    executa("UPDATE NOTAMED SET ISOLAMENTO = 'Contato' WHERE A_NOTAMED = :P0", {n});
    janela->AbrePrescricao(n);
    EXPECT_EQ(s(secoes->repouso()->currentText()), "Relativo");
    EXPECT_EQ(s(secoes->isolamento()->currentText()), "Contato");
    janela->NotaMedDieta->append();
    janela->NotaMedDieta->fieldByName(QStringLiteral("DIETA"))->setValue(QStringLiteral("Livre"));
    janela->NotaMedDieta->post();
    mensagens->expect(ui::MsgKind::Confirmation, "Deseja realmente Suspender", ui::Answer::Yes);
    // Asks first, like the suspend button of the controls, and marks the current diet row.
    janela->controle<QPushButton>("SpeedButton9")->click();
    EXPECT_EQ(s(tx(janela->NotaMedDieta, "SUSPENSO")), "S");

    // Ending the isolation writes to the database at once, without Confirmar. Only ISOLAMENTO
    // becomes null; REPOUSO, in the same header row, keeps its value, and the box on screen is
    // emptied too.
    janela->controle<QPushButton>("SpeedButton32")->click();
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT REPOUSO || '|' || COALESCE(ISOLAMENTO, '-') FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).toString()),
              "Relativo|-");
    EXPECT_EQ(s(secoes->isolamento()->currentText()), "");

    // A rest order chosen goes into the header, saved with it.
    secoes->repouso()->setEditText(QStringLiteral("Absoluto"));
    // Setting the text from code does not move the focus, so the exit handler that carries the box
    // into the header is called by hand.
    secoes->DBComboBox1Exit(secoes->repouso());
    // The choice is only pending in the header so far; it reaches the table with the Confirmar
    // below.
    EXPECT_EQ(janela->NotaMed->state(), db::State::Edit);
    janela->controle<QPushButton>("Confirmar")->click();
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT REPOUSO FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).toString()), "Absoluto");
    mensagens->verifyDone();
}

TEST_F(SecoesPresc, NoSectionWrittenWhileAnotherWorkstationHoldsThePrescription)
{
    const int n = prescricao();
    // Stored directly, so that there are rows to try to edit and suspend once the prescription is
    // held by the other user.
    executa("INSERT INTO NOTAMED4 (PRESCRICAO, CONTROLE) VALUES (:P0, 'P.V.C.')", {n});
    executa("INSERT INTO NOTAMED13 (PRESCRICAO, DESCRICAO) VALUES (:P0, 'Outro')", {n});
    janela->AbrePrescricao(n);
    // A connection of its own to the same database file, since the hold has to belong to someone
    // other than the window's connection.
    db::Database outra;
    outra.setDatabaseName(SGBD()->Fatura->databaseName());
    outra.setUserName(QStringLiteral("SYSDBA"));
    // Everything below depends on this hold, so the case stops if it could not be taken.
    ASSERT_TRUE(prescricao::ReservaEdicao(outra, n, 8, QStringLiteral("10.0.0.8")));
    // The refusal names the A_NOME of user 8 and the station text given to ReservaEdicao.
    const QString emEdicao = QStringLiteral("Prescrição em edição por DRA. OUTRA na estação 10.0.0.8");
    TCad_PrescricaoMed& j = *janela;
    // The medicines (NotaMed2) are held as well as the sections. Each append must throw, show the
    // holder and leave its dataset in Browse, so no section is left with a pending row.
    for (db::DataSet* ds : {j.NotaMed2, j.NotaMed4, j.NotaMed5, j.NotaMed6, j.NotaMed8, j.NotaMed9, j.NotaMed10, j.NotaMed12, j.NotaMed13,
                            j.NotaMedDieta}) {
        mensagens->expect(ui::MsgKind::Error, emEdicao);
        EXPECT_THROW(ds->append(), db::Abort) << s(ds->objectName());
        EXPECT_EQ(ds->state(), db::State::Browse) << s(ds->objectName());
    }
    // The two sections with a stored row show that changing one is refused just like adding one.
    for (db::DataSet* ds : {j.NotaMed4, j.NotaMed13}) {
        mensagens->expect(ui::MsgKind::Error, emEdicao);
        EXPECT_THROW(ds->edit(), db::Abort);
    }
    // Through a button the refusal ends in the message alone: no exception comes out of the click.
    mensagens->expect(ui::MsgKind::Error, emEdicao);
    botao(j.NotaMed4, "Sinais Vitais")->click();
    // The question comes first and the hold is met only when the confirmed suspension tries to
    // edit the row, hence two expectations in this order.
    mensagens->expect(ui::MsgKind::Confirmation, "Deseja realmente Suspender", ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Error, emEdicao);
    janela->controle<QPushButton>("SpeedButton25")->click();
    escolha = QStringLiteral("Suspender");
    // The popup gets past a locked prescription, but not past another workstation's hold, and here
    // the exception reaches the caller.
    mensagens->expect(ui::MsgKind::Error, emEdicao);
    EXPECT_THROW(secoes->SuspenderItem(j.NotaMed4), db::Abort);
    EXPECT_FALSE(gravado(QStringLiteral("SELECT 1 FROM NOTAMED4 WHERE SUSPENSO = 'S'")).isValid());
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED4")).toInt(), 1);
    mensagens->verifyDone();

    // Once the other lets go, the sections are this one's again.
    outra.disconnect();
    // Disconnecting was enough: the hold does not outlive the connection that took it, and no
    // release call is needed.
    botao(j.NotaMed4, "Sinais Vitais")->click();
    j.NotaMed4->post();
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED4")).toInt(), 2);
    EXPECT_FALSE(janela->temReserva());
}

TEST_F(SecoesPresc, InpatientsSearchNarrowsTheKindsForThisShowingOnly)
{
    const int n = prescricao();
    janela->controle<QTabWidget>("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabListaPrescricao"));
    // The sixth line of the picker's SQL, counted from 0, is the one the button extends. It is
    // copied beforehand to compare it during the showing and after it.
    const QString antes = ConsultaPPac()->Consulta->sql().value(5);
    bool visto = false;
    QString durante;
    bool internado = false;
    // Set up before the click, which does not return until the picker closes. The callback notes
    // the line and the flag while the dialog is open, then rejects it.
    tav::test::quandoModal<TConsultaPPac>(visto, [&](TConsultaPPac* d) {
        durante = d->Consulta->sql().value(5);
        internado = d->Internado;
        d->reject();
    });
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1) VALUES (950, 2, CURRENT_TIMESTAMP, 1, 7)");
    janela->controle<QPushButton>("SpeedButton26")->click();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(internado);
    // The condition is appended to the untouched line, so what the line held before still applies.
    EXPECT_EQ(s(durante), s(antes) + " and ((cps1.codigopla=2) or (cps1.codigopla=3) or (cps1.codigopla=7))");
    // The picker object lives on after the showing; without the line put back, its next use would
    // still be limited to these kinds.
    EXPECT_EQ(s(ConsultaPPac()->Consulta->sql().value(5)), s(antes));
    // The attendance's list is read again: the prescription stored meanwhile is in it.
    EXPECT_EQ(janela->ListaPrescricao->recordCount(), 2);
    // Reading the list again does not move the window off the prescription that was open.
    EXPECT_EQ(janela->NotaMed->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(), n);
    // The picker of the run reads this test's database: it goes with it.
    delete ConsultaPPac();
}

TEST(SecoesRegras, SolutionVolumesUnderTheInstallationsSwitches)
{
    using prescricao::VolumesDaSolucao;
    const auto u = [](const char* t) { return QString::fromUtf8(t); };
    // The two flags are the installation's switches: the standard five solutions first, the list
    // by solution second. With both off, the volume list is left as it is.
    EXPECT_FALSE(VolumesDaSolucao(u("Glicosada 25%"), false, false).mudaLista);
    EXPECT_TRUE(VolumesDaSolucao(u("Glicosada 25%"), true, false).recusada);
    const prescricao::VolumesSolucao cloreto = VolumesDaSolucao(u("Cloreto de Sódio 0,9%"), false, true);
    EXPECT_EQ(cloreto.volumes.size(), 5);
    // volume is an optional: comparing equal to an empty text means it holds a value, namely
    // blank. So five volumes are offered and the field is cleared for the user to choose.
    EXPECT_EQ(cloreto.volume, QString());
    const prescricao::VolumesSolucao outra = VolumesDaSolucao(u("Venofundim"), false, true);
    EXPECT_TRUE(outra.mudaLista);
    EXPECT_TRUE(outra.volumes.isEmpty());
    // A solution the list does not know empties the choices but gives no volume at all, unlike the
    // blank one above: mudaLista is true while the field's own value is not touched by the result.
    EXPECT_FALSE(outra.volume.has_value());
    // Both switches: the standard five first, then the list by solution.
    const prescricao::VolumesSolucao ambos = VolumesDaSolucao(u("Glicofisiológico"), true, true);
    // A single volume is offered and chosen straight away.
    EXPECT_EQ(s(ambos.volumes.join(',')), "500ml");
    EXPECT_EQ(ambos.volume, QStringLiteral("500ml"));
    const prescricao::VolumesSolucao fisiologico = VolumesDaSolucao(u("Fisiológico 0,9%"), true, true);
    // Here the second rule has the last word for this solution: no choices, and a volume that is
    // present but blank.
    EXPECT_TRUE(fisiologico.volumes.isEmpty());
    EXPECT_EQ(fisiologico.volume, QString());
}

}  // namespace
