// The wound-care record window on attendance 1 of the test database: regions
// chosen on the map, the attendance's checks, the printed lines and the
// sheet, signing, the copy, the charge, deleting, moving over the records and
// a user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>
#include <vector>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/AssinaturaNuvem.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/Programas.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "tests/support/Conduz.h"
#include "tests/support/StdString.h"
#include "wound_care/Curativos.h"
#include "wound_care/FichaCurativo.h"
#include "wound_care/MapaCorporal.h"

using mapacorporal::Estado;
using mapacorporal::Lado;
using tav::test::s;

namespace {

// Runs the window against the database prepared by the base fixture. The helpers work through the
// window's own handlers, so what they create has passed the same checks as a user's entry, while
// executa and the queries go round the window to prepare or verify rows.
class CurativosTest : public ImpressosFixture {
protected:
    // The order matters: the base fixture first, then the user and the rows of attendance 1, and
    // the window last, because its constructor already opens the newest record.
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        // User 7 is the operator whom the later tests give rights to, and whose professional the
        // copy and the charge use.
        Sessao().UsuarioEmUso = QStringLiteral("7");
        // An admission of a public-health insurer, started on the fixture's day.
        executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
        // With this value the charge button is shown; TheAttendanceMustBeAnOpenStay sets it to 1
        // and sees the button hide.
        executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = (SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = 1)");
        w = std::make_unique<TCurativos>();
        // Stands in for opening the signer's page: the name that would be opened is just recorded.
        // The lambda holds this fixture, so the window must not outlive it.
        w->abrePaginaAssinatura = [this](const QString& nome) { paginas << nome; };
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The window goes first, while the database its datasets read
        // from is still there.
        w.reset();
        Sessao().UsuarioEmUso.clear();
        ImpressosFixture::TearDown();
    }
    // A saved record of attendance 1 by professional 1; its key.
    int novoRegistro()
    {
        // The fields are set on the dataset instead of typed. Setting CODIGOCPS runs the
        // attendance checks at once, so with a refused stay this helper would leave with db::Abort
        // before saving. The key is read after confirming, when the record is stored.
        w->IncluirClick();
        regra::poe(w->Registro, "CODIGOCPS", 1);
        regra::poe(w->Registro, "A_MEDICOS", 1);
        w->ConfirmarClick();
        return static_cast<int>(w->chaveAtual());
    }
    // A region clicked, given its answers and saved.
    void regiao(int codigo, std::initializer_list<std::pair<const char*, const char*>> valores, Lado lado = Lado::Frente)
    {
        // Meant for regions the record does not hold yet, where the click begins an insert. On a
        // region already held the click leaves its row in Browse, so tests that change such a row
        // call edit() themselves.
        w->RegiaoClick(codigo, lado);
        for (const auto& [c, v] : valores) regra::poe(w->Pelegrupo, c, QString::fromUtf8(v));
        w->SalvarRegiaoClick();
    }
    // Reads one integer, whether a count or a single column. A null comes back as 0, so tests that
    // must tell the two apart use valorGravado directly.
    int total(const QString& sql) { return valorGravado(sql).toInt(); }
    // Gives the stored prescription lines of one region in their INDICE order, so comparing whole
    // lists also checks the sequence. Rows exist once the record has been printed or copied from a
    // printed one.
    QStringList linhas(int pele, int parte)
    {
        QStringList l;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT TEXTO FROM PELE_ITEM WHERE PELE = :P AND PARTE = :R ORDER BY INDICE"));
        q.setParam(QStringLiteral("P"), pele);
        q.setParam(QStringLiteral("R"), parte);
        q.open();
        for (; !q.eof(); q.next()) l << q.field(0)->asString();
        return l;
    }

    // Released by hand in TearDown, since waiting for the fixture's own destruction would be after
    // the base has been torn down.
    std::unique_ptr<TCurativos> w;
    // Names passed to the signer's page, in order; empty means signing was not reached.
    QStringList paginas;
};

// Follows a region through its three states on the map: free, marked when the record holds it, and
// highlighted when it is the one being worked on. The highlight moves with the current row.
TEST_F(CurativosTest, RegionsChosenOnTheMapGetOneRowEachAndShowTheirState)
{
    const int r = novoRegistro();
    ASSERT_GT(r, 0);
    // The region's page stays disabled while the record has no current region.
    EXPECT_FALSE(w->TabSheet7->isEnabled());
    w->RegiaoClick(34, Lado::Frente);
    // The click alone stores nothing: the row waits in Insert until SalvarRegiaoClick, and the
    // count further down finds it then.
    ASSERT_EQ(w->Pelegrupo->state(), db::State::Insert);
    EXPECT_EQ(regra::inteiro(w->Pelegrupo, "PELE"), r);
    EXPECT_EQ(s(w->Cabecalho->text()), "Região umbilical");
    EXPECT_TRUE(w->TabSheet7->isEnabled());
    // A new row is marked, and turns red at its first change.
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 34), Estado::Marcada);
    regra::poe(w->Pelegrupo, "TLCIRURGICA", QStringLiteral("S"));
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 34), Estado::Destacada);
    w->SalvarRegiaoClick();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO WHERE PELE = %1 AND PARTEDOCORPO = 34").arg(r)), 1);
    // Region 4 from the back: after saving it is marked on both drawings.
    regiao(4, {{"TLFISTULA", "S"}}, Lado::Costas);
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 4), Estado::Destacada);
    EXPECT_EQ(w->Mapa->estado(Lado::Costas, 4), Estado::Destacada);
    // Region 34 falls back to marked as soon as region 4 becomes current: it is still in the
    // record, but no longer the one shown.
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 34), Estado::Marcada);
    // Clicking a region the record holds goes to its row and adds none.
    w->RegiaoClick(34, Lado::Frente);
    EXPECT_EQ(w->Pelegrupo->state(), db::State::Browse);
    EXPECT_EQ(regra::inteiro(w->Pelegrupo, "PARTEDOCORPO"), 34);
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 34), Estado::Destacada);
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 4), Estado::Marcada);
    // A second click on the current region must not act as a toggle: it stays highlighted, and the
    // record still has two rows, 34 and 4.
    w->RegiaoClick(34, Lado::Frente);
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 34), Estado::Destacada);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO WHERE PELE = %1").arg(r)), 2);
    // The choices follow the ticks of the row shown.
    regiao(98, {{"TLQUEIMADURA", "S"}, {"SLSOROFISI", "S"}}, Lado::Costas);
    // The window is not shown in this test, so isVisible() would be false for each control.
    // isHidden() reports whether the control itself was hidden, which is what is being checked.
    EXPECT_FALSE(w->controle<QWidget>("g_ETIOLOGIA")->isHidden());
    EXPECT_FALSE(w->controle<QWidget>("DBRadioGroup7")->isHidden());
    w->RegiaoClick(34, Lado::Frente);
    EXPECT_TRUE(w->controle<QWidget>("g_ETIOLOGIA")->isHidden());
    EXPECT_TRUE(w->controle<QWidget>("DBRadioGroup7")->isHidden());
    // A right click's "Cancelar" empties a choice and saves it at once.
    w->Pelegrupo->edit();
    regra::poe(w->Pelegrupo, "TIPOLESAO", QStringLiteral("1"));
    w->SalvarRegiaoClick();
    w->LimpaEscolha(w->controle<QGroupBox>("g_TIPOLESAO"));
    EXPECT_EQ(w->Pelegrupo->state(), db::State::Browse);
    // Expects a null, not an empty string, in the stored column. The row is read from the database
    // to show that no further save was needed.
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT TIPOLESAO FROM PELEGRUPO WHERE PELE = %1 AND PARTEDOCORPO = 34").arg(r)).isNull());
}

// A record being added shows none of the previous record's regions (their
// list, their marks on the map, the type of the region shown); given up,
// the previous record's come back.
TEST_F(CurativosTest, ANewRecordShowsNoneOfThePreviousRecordsRegions)
{
    novoRegistro();
    // Answer 2 checks the radio button r_TIPOLESAO_2, which gives the later check something that
    // could wrongly remain.
    regiao(34, {{"TIPOLESAO", "2"}});
    ASSERT_EQ(w->Pelegrupo->recordCount(), 1);
    ASSERT_EQ(w->Mapa->estado(Lado::Frente, 34), Estado::Destacada);
    w->IncluirClick();
    ASSERT_EQ(w->Registro->state(), db::State::Insert);
    // A closed dataset and an open one without rows are both accepted, as either shows no region.
    EXPECT_TRUE(!w->Pelegrupo->active() || w->Pelegrupo->isEmpty());
    EXPECT_EQ(w->Mapa->estado(Lado::Frente, 34), Estado::Livre);
    EXPECT_FALSE(w->controle<QRadioButton>("r_TIPOLESAO_2")->isChecked());
    // Cancelling on the dataset itself must be enough to bring the regions back, without going
    // through a button of the window.
    w->Registro->cancel();
    ASSERT_TRUE(w->Pelegrupo->active());
    EXPECT_EQ(w->Pelegrupo->recordCount(), 1);
    EXPECT_EQ(regra::inteiro(w->Pelegrupo, "PARTEDOCORPO"), 34);
}

// The nurse's road by mouse and keyboard: "Incluir", the attendance and the
// professional typed, "Gravar"; a region clicked on the body map, its note
// typed in the box of the page "Observação", the region saved; the region
// chosen again in its list and its note changed and saved.
TEST_F(CurativosTest, IncludeAndChangeARegionAsTheNurseDoes)
{
    using namespace tav::test;
    // The nurse holds the window's rights, so its buttons are enabled for her.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9901, 7, :P0, 'S', 'S', 'S', 'S')",
            {QString::fromUtf8("Tratamento da Lesão de Pele (Curativo)")});
    CarregaAcessos(7);
    // Real clicks and keys depend on focus, which Qt gives to widgets of an active window, so the
    // test stops here if the window cannot be activated.
    ASSERT_TRUE(mostraAtiva(w.get()));
    clica(w->controle<QPushButton>("Incluir"));
    ASSERT_EQ(w->Registro->state(), db::State::Insert) << s(mensagens->transcript());
    auto* atendimento = w->controle<QWidget>("w_CodigoCPS");
    // "Incluir" itself must place the cursor in the attendance box, as the nurse starts typing
    // without a click.
    ASSERT_TRUE(atendimento->hasFocus()) << s(caminhoDoFoco());
    digita(atendimento, QStringLiteral("1"));
    clica(w->controle<QWidget>("w_Medico"));
    digita(w->controle<QWidget>("w_Medico"), QStringLiteral("1"));
    clica(w->controle<QPushButton>("Confirmar"));
    ASSERT_EQ(w->Registro->state(), db::State::Browse) << s(mensagens->transcript());
    const int r = static_cast<int>(w->chaveAtual());
    ASSERT_GT(r, 0);

    // Region 34 clicked on the front drawing.
    TDesenhoCorpo* frente = w->Mapa->Image1;
    // A region is an irregular shape, so the centre of its bounding rectangle may lie outside it.
    // The loops scan the rectangle one unit at a time and keep the first point that regiaoEm
    // assigns to 34.
    const QRectF area = mapacorporal::regiao(Lado::Frente, 34).boundingRect();
    QPointF dentro;
    // The outer loop stops through isNull(), since the break leaves just the inner one. QPointF
    // counts (0, 0) as null, so a hit exactly at the origin would not be recognised.
    for (double y = area.top(); y <= area.bottom() && dentro.isNull(); y += 1)
        for (double x = area.left(); x <= area.right(); x += 1)
            if (mapacorporal::regiaoEm(Lado::Frente, QPointF(x, y)) == 34) {
                dentro = QPointF(x, y);
                break;
            }
    ASSERT_FALSE(dentro.isNull());
    // The point found is in the drawing's coordinates and the click needs the widget's, hence
    // paraWidget; toPoint then rounds to a whole pixel.
    QTest::mouseClick(frente, Qt::LeftButton, Qt::NoModifier, frente->paraWidget(dentro).toPoint());
    processa();
    ASSERT_EQ(w->Pelegrupo->state(), db::State::Insert) << s(mensagens->transcript());
    EXPECT_EQ(regra::inteiro(w->Pelegrupo, "PARTEDOCORPO"), 34);

    // The note typed in the box of its page, then "Salvar".
    auto* paginas = w->controle<QTabWidget>("PageControl2");
    auto* pagina = w->controle<QWidget>("TabObservacao");
    // indexOf gives -1 when the page is not in the tab widget, and the assertion stops before a
    // tab rectangle is asked for with that index. The tab is clicked on the bar, as a user would,
    // not selected by code.
    const int aba = paginas->indexOf(pagina);
    ASSERT_GE(aba, 0);
    QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, Qt::NoModifier, paginas->tabBar()->tabRect(aba).center());
    processa();
    auto* nota = w->controle<QWidget>("w_OBSERVACAO");
    clica(nota);
    digita(nota, QStringLiteral("Ferida limpa, bordas regulares"));
    // Typing changes the row without storing it: it is still in Insert until "Salvar" is pressed.
    EXPECT_EQ(w->Pelegrupo->state(), db::State::Insert);
    clica(w->controle<QPushButton>("BitBtn2"));
    ASSERT_EQ(w->Pelegrupo->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT OBSERVACAO FROM PELEGRUPO WHERE PELE = %1 AND PARTEDOCORPO = 34").arg(r)).toString()),
              "Ferida limpa, bordas regulares");

    // Chosen in the region list, its note shown; changed there and saved.
    clicaCelula(w->controle<QAbstractItemView>("DBGrid1"), 0, 0);
    clica(nota);
    // The control was found as a plain QWidget, and the static_cast is unchecked: it holds while
    // w_OBSERVACAO is a QTextEdit.
    EXPECT_EQ(s(static_cast<QTextEdit*>(nota)->toPlainText()), "Ferida limpa, bordas regulares");
    // The click may leave the cursor anywhere in the text. Ctrl+End moves it to the end, so that
    // what is typed next is appended, as the expected text requires.
    tecla(Qt::Key_End, Qt::ControlModifier);
    digita(nota, QStringLiteral("; sem secreção"));
    clica(w->controle<QPushButton>("BitBtn2"));
    EXPECT_EQ(w->Pelegrupo->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT OBSERVACAO FROM PELEGRUPO WHERE PELE = %1 AND PARTEDOCORPO = 34").arg(r)).toString()),
              "Ferida limpa, bordas regulares; sem secreção");
    // Still one row: the second save updated the region instead of adding it again.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO WHERE PELE = %1").arg(r)), 1);
    mensagens->verifyDone();
}

// "Incluir", the professional typed, "Confirmar" with no attendance: once the
// message is dismissed the cursor is in the attendance's box, and what is
// typed next goes there.
TEST_F(CurativosTest, ARefusedSaveLeavesTheCursorInTheAttendancesBox)
{
    using namespace tav::test;
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9901, 7, :P0, 'S', 'S', 'S', 'S')",
            {QString::fromUtf8("Tratamento da Lesão de Pele (Curativo)")});
    CarregaAcessos(7);
    // The window is opened as a child of the main frame here, as in daily use, because the
    // question is where focus lands after the message. The fixture's own window takes no part.
    ui::MainFrame principal;
    ASSERT_TRUE(mostraAtiva(&principal));
    auto* janela = principal.openChild<TCurativos>();
    processa();
    clica(janela->controle<QPushButton>("Incluir"));
    ASSERT_EQ(janela->Registro->state(), db::State::Insert) << s(mensagens->transcript());
    auto* atendimento = janela->controle<QWidget>("w_CodigoCPS");
    auto* medico = janela->controle<QWidget>("w_Medico");
    clica(medico);
    digita(medico, QStringLiteral("1"));
    // Two rounds save by different roads, the button and then Ctrl+G. The click on the
    // professional's box at the end of a round takes the cursor away, so the second round cannot
    // pass on the focus left by the first.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // The expectation is registered before the action, because the message appears and is
        // answered while the click or key is still being processed.
        mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Campo 'Atendimento' deve ter um valor"));
        if (vez == 0) clica(janela->controle<QPushButton>("Confirmar"));
        else tecla(Qt::Key_G, Qt::ControlModifier);
        processa();
        mensagens->verifyDone();
        // The refusal must leave the record open for completion, not cancel it.
        EXPECT_EQ(janela->Registro->state(), db::State::Insert);
        EXPECT_EQ(focado(), atendimento) << s(caminhoDoFoco());
        clica(medico);
    }
}

TEST_F(CurativosTest, ARegionClickedWhileTheRecordIsNewSavesTheRecordFirst)
{
    w->IncluirClick();
    // The professional is left out on purpose of this setup: the attendance alone is enough for
    // the implicit save.
    regra::poe(w->Registro, "CODIGOCPS", 1);
    w->RegiaoClick(98, Lado::Costas);
    EXPECT_EQ(w->Registro->state(), db::State::Browse);
    const int r = static_cast<int>(w->chaveAtual());
    ASSERT_GT(r, 0);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO WHERE INDICE = %1").arg(r)), 1);
    ASSERT_EQ(w->Pelegrupo->state(), db::State::Insert);
    EXPECT_EQ(regra::inteiro(w->Pelegrupo, "PELE"), r);
    EXPECT_EQ(regra::inteiro(w->Pelegrupo, "PARTEDOCORPO"), 98);
    // The bottom bar hides while the region is written.
    EXPECT_TRUE(w->controle<QWidget>("PainelRodape")->isHidden());
    // Giving up the region leaves its spot free on the map again and brings the bar back. The
    // record saved by the click had been counted in the database before this.
    w->CancelarRegiaoClick();
    EXPECT_FALSE(w->controle<QWidget>("PainelRodape")->isHidden());
    EXPECT_EQ(w->Mapa->estado(Lado::Costas, 98), Estado::Livre);
}

TEST_F(CurativosTest, TheAttendanceMustBeAnOpenStay)
{
    // Each case holds the statement that spoils the stay, and the kind and text of the message it
    // must produce.
    const struct {
        const char* preparo;
        ui::MsgKind tipo;
        const char* mensagem;
    } casos[] = {
        {"UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1", ui::MsgKind::Error, "Prontuário não encontrado"},
        {"UPDATE CPS1 SET DATASAIDA = '2026-03-12' WHERE CODIGOCPS = 1", ui::MsgKind::Warning, "Paciente se Encontra de Alta!"},
    };
    for (const auto& c : casos) {
        // Restores a valid stay before each case, so the second is refused for the discharge date
        // alone and not for the plan changed by the first.
        executa("UPDATE CPS1 SET CODIGOPLA = 3, DATASAIDA = NULL WHERE CODIGOCPS = 1");
        executa(QString::fromUtf8(c.preparo));
        w->IncluirClick();
        mensagens->expect(c.tipo, QString::fromUtf8(c.mensagem));
        // The refusal comes while the field is being set, before any attempt to save, and the next
        // line checks that the refused number is not left in it.
        EXPECT_THROW(regra::poe(w->Registro, "CODIGOCPS", 1), db::Abort);
        EXPECT_TRUE(w->Registro->fieldByName(QStringLiteral("CODIGOCPS"))->isNull());
        mensagens->verifyDone();
        // Ends the pending insert so that the next IncluirClick starts from a record in Browse.
        w->Registro->cancel();
    }
    // Attendance 1 is valid again, which leaves the unknown number 999 as the reason for the same
    // "not found" message.
    executa("UPDATE CPS1 SET CODIGOPLA = 3, DATASAIDA = NULL WHERE CODIGOCPS = 1");
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Prontuário não encontrado"));
    w->IncluirClick();
    EXPECT_THROW(regra::poe(w->Registro, "CODIGOCPS", 999), db::Abort);
    w->Registro->cancel();
    // Without a bed period the patient is in an observation bed.
    novoRegistro();
    EXPECT_TRUE(w->w_paciente->text().endsWith(QString::fromUtf8("-- Leito de Observação"))) << s(w->w_paciente->text());
    EXPECT_FALSE(w->BotaoCobranca1->isHidden());
    executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = (SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = 1)");
    // The record is read again because the button's visibility follows the insurer as loaded, not
    // the row just changed by SQL.
    w->VaiPara(w->chaveAtual());
    EXPECT_TRUE(w->BotaoCobranca1->isHidden());
}

TEST_F(CurativosTest, PrintingRebuildsTheLinesOfEveryRegionAndRendersTheSheet)
{
    const int r = novoRegistro();
    // Answers chosen to trace codes into words: TRAUMATICA 3 prints "Contusa", TIPOSOLUCAO 2 with
    // QUANTSOLUCAO 3 prints "250ml, 3 unid.", and TEMPOTROCA 6 prints "a cada 2 dias".
    regiao(34, {{"TLTRAUMATICA", "S"}, {"TRAUMATICA", "3"}, {"SLSOROFISI", "S"}, {"TIPOSOLUCAO", "2"}, {"QUANTSOLUCAO", "3"}, {"TEMPOTROCA", "6"}});
    regiao(98, {{"HIDROGEL", "2"}, {"OBSERVACAO", "Sem sinais de infecção"}}, Lado::Costas);
    // A region with no answers covers the empty case: it must get no prescription lines.
    regiao(59, {});
    w->Imprimir();
    ASSERT_EQ(impressoes.size(), 1u);
    // Compares the stored lines before looking at the sheet, so a failure tells whether the lines
    // or the layout went wrong. The lesion type is not among them, as it belongs to the
    // description.
    EXPECT_EQ(s(linhas(r, 34).join(QLatin1Char('|'))), "Solução Fisiológica 0,9%, 250ml, 3 unid.|Intervalo de Troca: a cada 2 dias");
    EXPECT_EQ(s(linhas(r, 98).join(QLatin1Char('|'))), "Hidrogel não estéril|OBSERVAÇÕES|Sem sinais de infecção");
    EXPECT_TRUE(linhas(r, 59).isEmpty());
    const QString texto = textoPdf(impressoes.back().doc).join(QLatin1Char('\n'));
    for (const char* t : {"Tratamento da Lesão de Pele", "Região Umbilical (34)", "Região Sacra - coccígea (98)", "Traumática, Contusa",
                          "CARACTERISTICAS DA LESÃO", "PRESCRIÇÃO", "APRAZAMENTO", "DIA 7", "Hidrogel não estéril", "250ml, 3 unid.",
                          "ENFERMEIRO/ COREN", "Ficha_Curativo", "MARIA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << s(texto);
    // The description reaches the sheet in memory: no work file beside the program.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("PC7"))));
    // The drawings show every region marked and none red.
    EXPECT_EQ(QColor(w->ficha()->QRImage1.pixel(172, 189)), QColor(250, 171, 192));
    EXPECT_EQ(QColor(w->ficha()->QRImage2.pixel(107, 206)), QColor(250, 171, 192));
    // A cleared prescription prints no lines the next time, and nothing doubles.
    w->RegiaoClick(98, Lado::Costas);
    w->Pelegrupo->edit();
    regra::poe(w->Pelegrupo, "HIDROGEL", QVariant());
    regra::poe(w->Pelegrupo, "OBSERVACAO", QVariant());
    w->SalvarRegiaoClick();
    // Printing again must replace the stored lines: region 98 drops to none, and region 34 keeps
    // its two where appending would give four.
    w->Imprimir();
    EXPECT_TRUE(linhas(r, 98).isEmpty());
    EXPECT_EQ(linhas(r, 34).size(), 2);
    EXPECT_EQ(w->chaveAtual(), r);
    // The layout without days: no scheduling grid, the social name.
    parametro(QStringLiteral("FICHA_CURATIVO_SEMDIAS"), QStringLiteral("S"));
    // With a client id set the usual sheet asks about signing. Setting it here makes the empty
    // list of pages below meaningful for the layout without days.
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente"));
    w->Imprimir();
    ASSERT_EQ(impressoes.size(), 3u);
    const QString semDias = textoPdf(impressoes.back().doc).join(QLatin1Char('\n'));
    EXPECT_FALSE(semDias.contains(QStringLiteral("APRAZAMENTO")));
    EXPECT_TRUE(semDias.contains(QStringLiteral("Nome Social")));
    // It never offers signing.
    EXPECT_TRUE(paginas.isEmpty());
}

TEST_F(CurativosTest, SigningWritesThePdfIntoTheRecordFolderAndOpensTheSigner)
{
    // Two temporary folders, one for documents awaiting signature and one for signed ones, both
    // removed when the test ends.
    QTemporaryDir base, assinados;
    // This parameter is what makes Imprimir ask about signing; the earlier print with the usual
    // layout ran without it and without the question.
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente"));
    parametro(QStringLiteral("pasta_prontuario"), base.path());
    parametro(QStringLiteral("pasta_prontuario_assinado"), assinados.path());
    const int r = novoRegistro();
    regiao(34, {{"HIDROGEL", "1"}});
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja assinar esse documento?"), ui::Answer::Yes);
    w->Imprimir();
    // The path is built from the attendance and the record: folder prontuario_1, then
    // PELEGRUPO_INFO_ and the key.
    const QString pdf = QDir(base.path()).filePath(QStringLiteral("prontuario_1/PELEGRUPO_INFO_%1.pdf").arg(r));
    EXPECT_TRUE(QFileInfo(pdf).size() > 0) << s(pdf);
    // On the signed side the folder for the attendance must exist before the signer is opened.
    EXPECT_TRUE(QDir(assinados.path()).exists(QStringLiteral("prontuario_1")));
    ASSERT_EQ(paginas.size(), 1);
    // The signer receives a name relative to the base folder, with backslashes and without the
    // .pdf extension.
    EXPECT_EQ(s(paginas[0]), s(QStringLiteral("\\prontuario_1\\PELEGRUPO_INFO_%1").arg(r)));
    // Declined: no file and no page, the preview all the same.
    QFile::remove(pdf);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja assinar esse documento?"), ui::Answer::No);
    w->Imprimir();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(paginas.size(), 1);
    EXPECT_EQ(impressoes.size(), 2u);
    // The signer's address carries the file and the user, never the client secret.
    parametro(QStringLiteral("safeid_enderecoassinador"), QStringLiteral("https://assinador.example"));
    Dados()->urlAssinaturaEletronica = QStringLiteral("&SafeID_clientSecret=segredo&SafeID_client_id=cliente&usuario=7");
    std::vector<QUrl> abertos;
    setAbridorDeDocumentos([&abertos](const QUrl& u) {
        abertos.push_back(u);
        return true;
    });
    // Swaps the recorder for the real function, so that the building of the address is exercised
    // too. The opener set above catches the result, and no browser starts.
    w->abrePaginaAssinatura = [](const QString& nome) { AbrePaginaAssinatura(nome); };
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja assinar esse documento?"), ui::Answer::Yes);
    w->Imprimir();
    // The opener holds a reference to the local vector, so it must be taken out before the test
    // ends. The assertions come after this cleanup, so a failing one cannot skip it.
    setAbridorDeDocumentos({});
    Dados()->urlAssinaturaEletronica.clear();
    ASSERT_EQ(abertos.size(), 1u);
    const std::string url = s(abertos[0].toString());
    EXPECT_NE(url.find("https://assinador.example/qrcode.php?tipofolha=retrato&nomearquivo="), std::string::npos) << url;
    EXPECT_NE(url.find(s(QStringLiteral("PELEGRUPO_INFO_%1").arg(r))), std::string::npos) << url;
    EXPECT_NE(url.find("usuario=7"), std::string::npos) << url;
    EXPECT_EQ(url.find("segredo"), std::string::npos) << url;
}

TEST_F(CurativosTest, ACopyCarriesEveryRegionPrescriptionAndMaterialAndNothingElse)
{
    // Another record of the attendance, whose region must not come along.
    novoRegistro();
    regiao(10, {{"TLFISTULA", "S"}});
    const int r = novoRegistro();
    // The two regions are filled with different groups of columns, to give the column-by-column
    // comparison below real values in several places.
    regiao(34, {{"TLULCERAP", "S"}, {"ULCERAPRESSAO", "2"}, {"GAZES", "5"}, {"QUANTGAZE", "4"}, {"LARGURA", "3"}, {"OBSERVACAO", "Leito limpo"}});
    regiao(98, {{"FILMES", "1"}, {"FILMESTAMANHO", "2"}, {"QUANTFILME", "1"}, {"ZOLBECGRANDE", "2"}}, Lado::Costas);
    // Printing creates the stored lines, which the copy has to carry along with the regions.
    w->Imprimir();
    // Gives the source another professional than the user's, since with equal values the
    // replacement could not be seen. VaiPara then reloads the row changed behind the window.
    executa("UPDATE PELEGRUPO_INFO SET A_MEDICOS = 2 WHERE INDICE = :P0", {r});
    w->VaiPara(r);
    const int antes = total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO"));
    // Both messages are queued before the click, the question first and the success notice second,
    // in the order the copy shows them.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Deseja realmente duplicar"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cópia Realizada com sucesso"));
    w->CopiarClick();
    const int copia = static_cast<int>(w->chaveAtual());
    ASSERT_NE(copia, r);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO")), antes + 1);
    // The user's professional (1) replaces the source's.
    EXPECT_EQ(total(QStringLiteral("SELECT A_MEDICOS FROM PELEGRUPO_INFO WHERE INDICE = %1").arg(copia)), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOCPS FROM PELEGRUPO_INFO WHERE INDICE = %1").arg(copia)), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT A_MEDICOS FROM PELEGRUPO_INFO WHERE INDICE = %1").arg(r)), 2);
    // Every column of every region alike; the source's regions unchanged.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO WHERE PELE = %1").arg(copia)), 2);
    // The column names come from an include file written as array elements, so a column missing
    // from that list is not compared.
    const char* const colunas[] = {
#include "wound_care/ColunasCurativo.inc"
    };
    // Joins source and copy by body region and counts the pairs whose column agrees, which must be
    // 2 for the two regions. IS NOT DISTINCT FROM takes two nulls as equal, where a plain equals
    // sign would drop them and fail for each unanswered column.
    for (const char* c : colunas)
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO A JOIN PELEGRUPO B ON (B.PARTEDOCORPO = A.PARTEDOCORPO) "
                                       "WHERE A.PELE = %1 AND B.PELE = %2 AND A.%3 IS NOT DISTINCT FROM B.%3")
                            .arg(r)
                            .arg(copia)
                            .arg(QLatin1String(c))),
                  2)
            << c;
    // Region 10 belongs to the other record of the same attendance, so finding it here would mean
    // the copy had selected by attendance.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO WHERE PELE = %1 AND PARTEDOCORPO = 10").arg(copia)), 0);
    EXPECT_EQ(linhas(copia, 34), linhas(r, 34));
    EXPECT_EQ(linhas(copia, 98), linhas(r, 98));
    // Two empty lists are equal as well, so this shows that the comparison above had lines to
    // compare.
    EXPECT_FALSE(linhas(copia, 98).isEmpty());
    // A user without a professional leaves the one the copy got.
    executa("UPDATE USUARIOS SET MEDICO = NULL WHERE CODIGO = 7");
    // The window is showing the copy by now, so it must return to the source before copying again.
    w->VaiPara(r);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Deseja realmente duplicar"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cópia Realizada com sucesso"));
    w->CopiarClick();
    EXPECT_EQ(total(QStringLiteral("SELECT A_MEDICOS FROM PELEGRUPO_INFO WHERE INDICE = %1").arg(w->chaveAtual())), 2);
    // Declined: nothing.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Deseja realmente duplicar"), ui::Answer::No);
    w->CopiarClick();
    // Two accepted copies and one declined leave exactly two more records than at the start.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO")), antes + 2);
}

TEST_F(CurativosTest, TheChargeIsPostedOnceAndASecondOneAsks)
{
    // The dressing of the public-health table.
    executa("INSERT INTO SERVICOS (CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO) "
            "VALUES (98401, '04', '01010015', 'CURATIVO GRAU II', 1, 'E', 10, 0, 0, 'S')");
    // Completes the stay with a diagnosis, an attendance type and a bed, which the setup of the
    // other tests does without.
    executa("UPDATE CPS1 SET A_CID = 'L89', TIPOATEND1 = '1', A_ALA = 1, A_LEITO = 1 WHERE CODIGOCPS = 1");
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2000-01-01', '2099-12-31', 1)");
    // A record of the fixture's day, whose prices the tables have.
    const int r = novoRegistro();
    // Changes the date behind the window, so the record is loaded again before the charge reads
    // it.
    executa("UPDATE PELEGRUPO_INFO SET DATA = '2026-03-10 10:30' WHERE INDICE = :P0", {r});
    w->VaiPara(r);
    // Counts the dressing items on the account. The same query is used after each press, so the
    // number may grow by one in the whole test.
    const QString itens = QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND GRUPOSUS = '04' AND CODIGOAMB = '01010015'");
    const int antes = total(itens);
    mensagens->expect(ui::MsgKind::Information, QString::fromUtf8("Cobrança Efetuada com sucesso!"));
    w->CobrancaClick();
    EXPECT_EQ(total(itens), antes + 1);
    EXPECT_EQ(total(QStringLiteral("SELECT MAX(A_MEDICOS) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '01010015'")), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT MAX(CAST(DATA AS DATE)) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '01010015'")).toDate(),
              dia);
    // The stay began before today: the second press asks, with the stay's start.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("O paciente já fez um curativo no dia 10/03/2026"), ui::Answer::No);
    w->CobrancaClick();
    EXPECT_EQ(total(itens), antes + 1);
    // A stay that began today asks too when the day's dressing is charged already.
    executa("UPDATE CPS1 SET A_DATAFAT = CURRENT_DATE WHERE CODIGOCPS = 1");
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("O paciente já fez um curativo no dia 10/03/2026, Por favor"), ui::Answer::No);
    w->CobrancaClick();
    EXPECT_EQ(total(itens), antes + 1);
    // A user without a professional cannot charge.
    dados->medicoatualsistema = QStringLiteral("0");
    // The question is answered with Yes this time, to get past it and reach the refusal for the
    // missing professional. The count afterwards shows that the consent alone posted nothing.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("O paciente já fez um curativo"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QString::fromUtf8("Profissional não encontrado!"));
    w->CobrancaClick();
    EXPECT_EQ(total(itens), antes + 1);
    mensagens->verifyDone();
}

TEST_F(CurativosTest, DeletingLeavesNoOrphanRows)
{
    const int r = novoRegistro();
    regiao(34, {{"HIDROGEL", "1"}});
    regiao(98, {{"HIDROGEL", "2"}}, Lado::Costas);
    w->Imprimir();
    // One line for each region must exist first, or the zero counts after deleting would prove
    // nothing.
    ASSERT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE_ITEM WHERE PELE = %1").arg(r)), 2);
    // A region takes its lines.
    w->RegiaoClick(98, Lado::Costas);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Região?"), ui::Answer::Yes);
    w->ExcluirRegiaoClick();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE_ITEM WHERE PELE = %1 AND PARTE = 98").arg(r)), 0);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE_ITEM WHERE PELE = %1 AND PARTE = 34").arg(r)), 1);
    // The record takes its regions and lines.
    mensagens->allowAny(ui::Answer::Yes);
    w->ExcluirClick();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO WHERE INDICE = %1").arg(r)), 0);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO WHERE PELE = %1").arg(r)), 0);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELE_ITEM WHERE PELE = %1").arg(r)), 0);
}

TEST_F(CurativosTest, MovingOverTheRecordsStepsOverGapsOfAnySize)
{
    // Inserted directly, to choose the keys: the gaps are 690 and 1300, too wide for moving by
    // adding one to the key.
    for (int k : {10, 700, 2000})
        executa("INSERT INTO PELEGRUPO_INFO (INDICE, CODIGOCPS, DATA) VALUES (:P0, 1, CURRENT_TIMESTAMP)", {k});
    executa("INSERT INTO PELEGRUPO (INDICE, PELE, PARTEDOCORPO, TLFISTULA) VALUES (1, 2000, 28, 'S')");
    executa("INSERT INTO PELEGRUPO (INDICE, PELE, PARTEDOCORPO, TLFISTULA) VALUES (2, 2000, 98, 'S')");
    // The generator far ahead of the newest key.
    executa("SET GENERATOR GEN_PELEGRUPO_INFO TO 5000");
    // A second window is needed because the fixture's was built before these rows existed. Opening
    // must land on the highest key actually stored.
    TCurativos outra;
    EXPECT_EQ(outra.chaveAtual(), 2000);
    // Opened on a record, its regions are listed, the newest current and highlighted.
    ASSERT_TRUE(outra.Pelegrupo->active());
    EXPECT_EQ(outra.Pelegrupo->recordCount(), 2);
    // Region 98 has the higher INDICE of the two, 2 against 1, which makes it the newest and the
    // current one.
    EXPECT_EQ(regra::inteiro(outra.Pelegrupo, "PARTEDOCORPO"), 98);
    EXPECT_TRUE(outra.TabSheet7->isEnabled());
    EXPECT_EQ(outra.Mapa->estado(Lado::Costas, 98), Estado::Destacada);
    EXPECT_EQ(outra.Mapa->estado(Lado::Frente, 28), Estado::Marcada);
    outra.PrimeiroClick();
    EXPECT_EQ(outra.chaveAtual(), 10);
    outra.ProximoClick();
    EXPECT_EQ(outra.chaveAtual(), 700);
    outra.ProximoClick();
    EXPECT_EQ(outra.chaveAtual(), 2000);
    outra.AnteriorClick();
    EXPECT_EQ(outra.chaveAtual(), 700);
}

TEST_F(CurativosTest, AUserWhoMayOnlyLookIsRefusedEveryChange)
{
    const int r = novoRegistro();
    regiao(34, {{"TIPOLESAO", "1"}});
    // The record is made first, since the rights are checked once the window carries this program
    // name. User 7 has been given no row in ACESSOSM here, so each change is refused from now on.
    w->setProperty("programa", QString::fromUtf8("Tratamento da Lesão de Pele (Curativo)"));
    const int regioes = total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO"));
    const int registros = total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
    // Clicking region 59 would add a row, so it needs the right to include and must stop before
    // the dataset enters Insert.
    EXPECT_THROW(w->RegiaoClick(59, Lado::Frente), db::Abort);
    EXPECT_NE(w->Pelegrupo->state(), db::State::Insert);
    // Going to a region already in the record changes nothing, so it is allowed without a message.
    // It also makes row 34 current for the two refusals that follow.
    w->RegiaoClick(34, Lado::Frente);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Alterar"));
    EXPECT_THROW(w->LimpaEscolha(w->controle<QGroupBox>("g_TIPOLESAO")), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Excluir"));
    EXPECT_THROW(w->ExcluirRegiaoClick(), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
    EXPECT_THROW(w->CopiarClick(), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
    // Posting the charge falls under the right to include, the same as copying.
    EXPECT_THROW(w->CobrancaClick(), db::Abort);
    mensagens->verifyDone();
    // Row counts and the stored answer are compared with the start, because an exception alone
    // would not show that nothing had been written before it.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO")), regioes);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO")), registros);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TIPOLESAO FROM PELEGRUPO WHERE PELE = %1").arg(r)).toString()), "1");
}

TEST_F(CurativosTest, AuthorshipNamesWhoIncludedAndWhoChanged)
{
    novoRegistro();
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Responsável pela inclusão:DR. TESTE"));
    w->AuditoriaClick();
    // Looks at the last message shown: a record not yet changed must not name somebody as its
    // changer.
    EXPECT_FALSE(mensagens->seen().back().text.contains(QStringLiteral("Ult. Alteração")));
    w->AlterarClick();
    // The professional is set to the value it already has; the confirmed edit must still be
    // recorded as a change.
    regra::poe(w->Registro, "A_MEDICOS", 1);
    w->ConfirmarClick();
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8("Responsável pela Ult. Alteração:DR. TESTE"));
    w->AuditoriaClick();
}

}  // namespace

namespace {

TEST_F(CurativosTest, TheRecordBarsButtonsActOnTheRecord)
{
    // The image bank has buttons of the same names: the bar's must be the record's.
    auto* barra = w->controle<QWidget>("PainelRodape");
    // Searches below the bar alone, so a button of the same name elsewhere in the window cannot be
    // picked. The clicks then go through the real signal connections, not straight to the
    // handlers.
    const auto botao = [barra](const char* nome) { return barra->findChild<QPushButton*>(QLatin1String(nome)); };
    botao("Incluir")->click();
    ASSERT_EQ(w->Registro->state(), db::State::Insert);
    regra::poe(w->Registro, "CODIGOCPS", 1);
    botao("Confirmar")->click();
    EXPECT_EQ(w->Registro->state(), db::State::Browse);
    const int r = static_cast<int>(w->chaveAtual());
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO WHERE INDICE = %1").arg(r)), 1);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    botao("Excluir")->click();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO WHERE INDICE = %1").arg(r)), 0);
}

}  // namespace

namespace {

// Another station changed the region shown here: a change of another column
// keeps both; a change of the same column is refused and the row read again.
TEST_F(CurativosTest, ARegionChangedByAnotherStationIsNotOverwritten)
{
    const int r = novoRegistro();
    regiao(34, {{"DOR", "1"}, {"ODOR", "1"}});
    // A separate connection plays the other station, so its committed changes reach the database
    // without the window's datasets hearing of them.
    db::Database outra;
    ligaOutraEstacao(outra);
    {
        // The block ends the other station's transaction before the window saves; left open, it
        // could hold the row and turn this into a test of locking.
        db::Transaction tr(&outra);
        db::Query up(&outra, &tr);
        up.setSql(QStringLiteral("UPDATE PELEGRUPO SET DOR = '3' WHERE PELE = %1 AND PARTEDOCORPO = 34").arg(r));
        up.execSQL();
        tr.commit();
    }
    // The row in the window still carries DOR 1, read before the other station wrote 3. Saving a
    // changed ODOR must not send that old value back.
    w->Pelegrupo->edit();
    regra::poe(w->Pelegrupo, "ODOR", QStringLiteral("2"));
    w->SalvarRegiaoClick();
    // "32" joins both columns: DOR 3 from the other station and ODOR 2 from this window.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DOR || ODOR FROM PELEGRUPO WHERE PELE = %1").arg(r)).toString()), "32");
    {
        // The second round touches DOR on both sides, which is the case that has to be refused.
        db::Transaction tr(&outra);
        db::Query up(&outra, &tr);
        up.setSql(QStringLiteral("UPDATE PELEGRUPO SET DOR = '4' WHERE PELE = %1 AND PARTEDOCORPO = 34").arg(r));
        up.execSQL();
        tr.commit();
    }
    w->Pelegrupo->edit();
    regra::poe(w->Pelegrupo, "DOR", QStringLiteral("2"));
    // Refused with the system's message (shown by the central handler).
    QString recusa;
    // If nothing is thrown, recusa stays empty and the check on its text fails, so the try block
    // needs no failure call of its own.
    try {
        w->SalvarRegiaoClick();
    } catch (const std::exception& e) {
        recusa = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(recusa.contains(QStringLiteral("alterado em outra estação"))) << s(recusa);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT DOR FROM PELEGRUPO WHERE PELE = %1").arg(r)).toString()), "4");
    outra.disconnect();
}

}  // namespace

namespace {

// "Busca pelo Mapa de Ocupação": the bed's attendance shows its records, or
// a new record is begun for it when it has none.
TEST_F(CurativosTest, TheBedMapChoosesTheAttendanceOfTheRecords)
{
    qint64 escolhido = 0;
    // Replaces the bed map with a value the test sets. The lambda reads the variable by reference,
    // so later assignments take effect, and 0 means that no bed was chosen.
    w->escolheNoMapa = [&escolhido] { return escolhido; };
    const int r = novoRegistro();
    novoRegistro();
    // Nothing chosen: nothing changes.
    w->BuscaMapaClick();
    EXPECT_EQ(w->Registro->state(), db::State::Browse);
    escolhido = 1;
    w->BuscaMapaClick();
    EXPECT_EQ(w->Registro->recordCount(), 2);
    // The list for the attendance starts at the older of its two records, although the newer one
    // was showing before the search.
    EXPECT_EQ(regra::inteiro(w->Registro, "INDICE"), r);
    // An attendance without records: a new one, with the attendance set.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, A_DATAFAT) "
            "SELECT 990, CODIGOPAC, CONVENIO, 3, MEDRESP, CODIGO, A_CODIGO1, A_DATAFAT FROM CPS1 WHERE CODIGOCPS = 1");
    escolhido = 990;
    // The new record is begun but not stored: it waits in Insert with the attendance filled in
    // until ConfirmarClick. The copied row has plan 3, so the attendance passes the checks made
    // when the field is set.
    w->BuscaMapaClick();
    ASSERT_EQ(w->Registro->state(), db::State::Insert);
    EXPECT_EQ(regra::inteiro(w->Registro, "CODIGOCPS"), 990);
    w->ConfirmarClick();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM PELEGRUPO_INFO WHERE CODIGOCPS = 990")), 1);
}

TEST_F(CurativosTest, TheSheetWithoutDaysMayHideThePrintMoment)
{
    novoRegistro();
    regiao(34, {{"HIDROGEL", "1"}});
    parametro(QStringLiteral("FICHA_CURATIVO_SEMDIAS"), QStringLiteral("S"));
    w->Imprimir();
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_TRUE(textoPdf(impressoes.back().doc).join(QLatin1Char('\n')).contains(QString::fromUtf8("Horário")));
    // Set after a first print that did show the time, so the difference between the two sheets
    // comes from this parameter.
    parametro(QStringLiteral("OcultaDataHoraFichaCurativo"), QStringLiteral("S"));
    w->Imprimir();
    ASSERT_EQ(impressoes.size(), 2u);
    const QString texto = textoPdf(impressoes.back().doc).join(QLatin1Char('\n'));
    EXPECT_FALSE(texto.contains(QString::fromUtf8("Horário"))) << s(texto);
    // Confirms that the prescription is still on the second sheet; an empty page would also lack
    // the time and pass the check above.
    EXPECT_TRUE(texto.contains(QStringLiteral("Hidrogel estéril"))) << s(texto);
}

}  // namespace
