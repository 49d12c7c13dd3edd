// The installation's switches of the prescription window, one case each:
// the buttons they hide, the pick lists they choose at creation and what an
// activation reads again (grid columns, respirators, print options, tab name).
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <memory>

#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "nursing/FiltroSinaisVitaes.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

using Janela = TCad_PrescricaoMed;

// Each test gets user 7 logged in, and a window only when it calls com(). The window, the
// parameter cache and the session are shared state, so com() rebuilds the first two and TearDown
// undoes the rest. The static helpers read a window's state and change nothing.
class OpcoesPrescricao : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The callback adds the user and the access row for 'Prescrição'; both carry code 7, which
        // must match the user put in the session and logged in below.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("OpcoesPrescricao"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
        });
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        mensagens = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        // The window goes first, so its destructor still runs with the messages, the session and
        // the base fixture in place. The session is then replaced whole, so user 7 does not leak
        // into the next test.
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // A window made and activated with only these company parameters set.
    Janela& com(const QList<QPair<const char*, const char*>>& parametros)
    {
        // Destroys the window of the previous call, so any reference or widget pointer taken from
        // it is dead once com() is called again.
        janela.reset();
        // Both cache vectors are emptied together, otherwise a switch from the previous case would
        // still count in this one.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        // Present in every case, so com({}) means no parameter other than this one.
        parametro(QStringLiteral("ObgProrrogacao"), QStringLiteral("N"));
        // Names are converted as Latin-1 and must stay plain ASCII, while values go through UTF-8
        // and may carry accents.
        for (const auto& p : parametros) parametro(QLatin1String(p.first), QString::fromUtf8(p.second));
        // Must come after the parameters are set and before the window is made, because the
        // constructor already chooses pick lists from them.
        EsqueceParametrosSessao();
        janela = std::make_unique<Janela>();
        janela->FormActivate();
        return *janela;
    }
    // Returns the list by value, so a baseline taken from one window can still be compared after
    // com() has destroyed that window.
    static QStringList lista(Janela& j, const char* grade, const char* campo)
    {
        return j.controle<ui::DBGrid>(grade)->fieldEditor(QLatin1String(campo)).pickList;
    }
    // isHidden() reports an explicit hide. isVisible() would be no use here, since com() activates
    // the window without calling show() and children of an unshown window are never visible.
    static bool oculto(Janela& j, const char* botao) { return j.controle<QPushButton>(botao)->isHidden(); }
    // Hiding is asked by column number, unlike read-only which goes by field name, so the field is
    // first looked up in the grid's model.
    static bool diluenteOculto(Janela& j)
    {
        ui::DBGrid* g = j.controle<ui::DBGrid>("DBGrid2");
        return g->isColumnHidden(g->dataModel()->columnOfField(QStringLiteral("DILUENTE")));
    }
    static bool leitura(Janela& j, const char* campo) { return j.controle<ui::DBGrid>("DBGrid2")->isFieldReadOnly(QLatin1String(campo)); }
    // Changes every company row, as there is no WHERE, then reopens the data set so that it
    // fetches the new value. A window already open shows the effect only after another
    // FormActivate.
    void tipoEmpresa(const char* tipo)
    {
        executa("UPDATE EMPRESAS SET TIPOEMPRESA = :P0", {QString::fromLatin1(tipo)});
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
    }

    std::unique_ptr<ScriptedMessages> mensagens;
    // Declared after the messages, so it is also destroyed before them if the members are released
    // without TearDown.
    std::unique_ptr<Janela> janela;
};

// Table-driven: the window's own lists are recorded first with no switch set, then each case gets
// a new window and its own check. The checks capture these lists by reference, which holds because
// the table is used inside the same function.
TEST_F(OpcoesPrescricao, EachSwitchAloneOnANewWindow)
{
    const QStringList dietasDaJanela = lista(com({}), "DBGrid4", "DIETA");
    // An empty baseline would make the later "own list plus extras" comparison prove nothing, so
    // the test stops here.
    ASSERT_FALSE(dietasDaJanela.isEmpty());
    // The fourteen entries expected after the window's own diets under QTN. QStringList equality
    // compares order too, so the sequence matters.
    const QStringList nutrison{QStringLiteral("Nutrison"), QStringLiteral("Nutrison Multi fiber"), QStringLiteral("Nutrison Energy"),
                               QStringLiteral("Nutrison Energy Multi fiber"), QStringLiteral("Nutrison Protein Plus Multi fiber"),
                               QStringLiteral("Nutrison Advanced Cubison"), QStringLiteral("Nutrison Advanced Diason"),
                               QStringLiteral("Nutrison Advanced Peptisorb"), QStringLiteral("Nutrison Advanced Protson"),
                               QStringLiteral("Nutrini Standard"), QStringLiteral("Nutrini Multi fiber"), QStringLiteral("Nutrini Energy Multi fiber"),
                               QStringLiteral("Nutrini Max Multi fiber"), QStringLiteral("Dieta Enteral Via Gastrostomia")};
    // These eleven replace the window's own diets instead of being added to them.
    const QStringList dietasPadrao{QStringLiteral("Dieta Livre"), QStringLiteral("Dieta Branda"), QStringLiteral("Dieta Zero"),
                                   QStringLiteral("Dieta Enteral"), QStringLiteral("Dieta Parenteral"), QStringLiteral("Dieta Líquida de Prova"),
                                   QStringLiteral("Dieta Líquida sem Resíduos"), QStringLiteral("Dieta Líquida"),
                                   QStringLiteral("Dieta Líquida Pastosa"), QStringLiteral("Dieta Pastosa Sem Pedaços"),
                                   QStringLiteral("Dieta Pastosa Com Pedaços")};
    const QStringList solucoesDaJanela = lista(com({}), "DBGrid10", "SOLUCAO");
    // The second entry is in neither the short list nor the QTN list, so it marks the window's own
    // list. value(1) yields an empty string on a shorter list instead of reading out of range.
    ASSERT_EQ(solucoesDaJanela.value(1), QStringLiteral("Fisiológico 0,45%"));

    const struct {
        const char* nome;
        QList<QPair<const char*, const char*>> parametros;
        std::function<void(Janela&)> confere;
    } casos[] = {
        {"none set: every button shown", {}, [](Janela& j) {
             for (const char* b : {"BotaoAssinar", "BotaoFNP", "BotaoParcial", "BotaoApache", "BotaoSV"}) EXPECT_FALSE(oculto(j, b)) << b;
             EXPECT_FALSE(diluenteOculto(j));
             EXPECT_FALSE(leitura(j, "POSOLOGIA"));
             // True when the user has made no choice about the hours; the next test turns it off
             // through the user's own parameter.
             EXPECT_TRUE(j.desativaHoraRetrato);
         }},
        {"Assinar hidden", {{"ExibeBotaoPrescAssinar", "N"}}, [](Janela& j) {
             EXPECT_TRUE(oculto(j, "BotaoAssinar"));
             // The neighbouring button is checked as well, to show that a switch hides its own
             // button and not the next one.
             EXPECT_FALSE(oculto(j, "BotaoFNP"));
         }},
        {"only N hides", {{"ExibeBotaoPrescAssinar", "n"}, {"ExibeBotaoPrescFNP", "S"}}, [](Janela& j) {
             // The comparison is case-sensitive: "n" leaves the button shown, just as "S" does for
             // the other one.
             EXPECT_FALSE(oculto(j, "BotaoAssinar"));
             EXPECT_FALSE(oculto(j, "BotaoFNP"));
         }},
        {"FNP hidden", {{"ExibeBotaoPrescFNP", "N"}}, [](Janela& j) {
             EXPECT_TRUE(oculto(j, "BotaoFNP"));
             EXPECT_FALSE(oculto(j, "BotaoParcial"));
         }},
        {"Parcial hidden", {{"ExibeBotaoPrescParcial", "N"}}, [](Janela& j) { EXPECT_TRUE(oculto(j, "BotaoParcial")); }},
        {"vital signs hidden", {{"ExibeBotaoPrescSV", "N"}}, [](Janela& j) {
             EXPECT_TRUE(oculto(j, "BotaoSV"));
             EXPECT_FALSE(oculto(j, "BotaoParcial"));
         }},
        {"vital signs shown by S", {{"ExibeBotaoPrescSV", "S"}}, [](Janela& j) { EXPECT_FALSE(oculto(j, "BotaoSV")); }},
        {"short solutions", {{"PrescricaoSolucoesPadrao", "S"}}, [](Janela& j) {
             EXPECT_EQ(lista(j, "DBGrid10", "SOLUCAO"), (QStringList{QStringLiteral("Fisiológico 0,9%"), QStringLiteral("Glicosada 5%"),
                                                                     QStringLiteral("Glicosada 10%"), QStringLiteral("Glicofisiológico"),
                                                                     QStringLiteral("Ringer lactato")}));
             EXPECT_EQ(lista(j, "DBGrid10", "APRESENTACAO"),
                       (QStringList{QStringLiteral("10ml"), QStringLiteral("100ml"), QStringLiteral("250ml"), QStringLiteral("500ml")}));
         }},
        {"QTN lists", {{"AjustePrescricao", "QTN"}}, [&](Janela& j) {
             // The three leading spaces are part of the entries, so trimming them in the window's
             // list would fail this comparison.
             EXPECT_EQ(lista(j, "DBGrid10", "SOLUCAO"),
                       (QStringList{QStringLiteral("Glicose 5%"), QStringLiteral("Glicose 10%"), QStringLiteral("Glicofisiológico"),
                                    QStringLiteral("Cloreto de Sódio 0,9%"), QStringLiteral("Ringer com Lactato"), QStringLiteral("Venofundin 6%"),
                                    QStringLiteral("   NaCl"), QStringLiteral("   KCl"), QStringLiteral("   MgSO4"), QStringLiteral("   KH2PO4"),
                                    QStringLiteral("Cateter Hidrolizado")}));
             EXPECT_EQ(lista(j, "DBGrid10", "APRESENTACAO"), (QStringList{QStringLiteral("10ml"), QStringLiteral("100ml"), QStringLiteral("250ml"),
                                                                          QStringLiteral("500ml"), QStringLiteral("1000ml")}));
             // QTN appends to the window's diets, while for the solutions above it replaces the
             // whole list.
             EXPECT_EQ(lista(j, "DBGrid4", "DIETA"), dietasDaJanela + nutrison);
         }},
        {"standard diets", {{"PrescricaoDietasPadrao", "S"}}, [&](Janela& j) {
             EXPECT_EQ(lista(j, "DBGrid4", "DIETA"), dietasPadrao);
             // The diet switch leaves the solutions as they were with no switch set.
             EXPECT_EQ(lista(j, "DBGrid10", "SOLUCAO"), solucoesDaJanela);
         }},
        {"QTN wins over standard diets", {{"AjustePrescricao", "QTN"}, {"PrescricaoDietasPadrao", "S"}}, [&](Janela& j) {
             // With both switches on, the list is the same as with QTN alone, so the window's own
             // diets are not swapped for the eleven standard ones.
             EXPECT_EQ(lista(j, "DBGrid4", "DIETA"), dietasDaJanela + nutrison);
         }},
        {"diluent hidden", {{"escondediluente", "S"}}, [](Janela& j) { EXPECT_TRUE(diluenteOculto(j)); }},
        {"fixed diluent overrides hiding and locks the posology", {{"escondediluente", "S"}, {"PrescricaoDiluenteFixo", "S"}}, [](Janela& j) {
             // The same "escondediluente" hides the column in the case before; adding the fixed
             // diluent shows it again, editable, and makes the posology read-only.
             EXPECT_FALSE(diluenteOculto(j));
             EXPECT_FALSE(leitura(j, "DILUENTE"));
             EXPECT_TRUE(leitura(j, "POSOLOGIA"));
         }},
        {"posology locked", {{"PrescricaoPosologiaBloqueada", "S"}}, [](Janela& j) {
             EXPECT_TRUE(leitura(j, "POSOLOGIA"));
             EXPECT_FALSE(diluenteOculto(j));
         }},
        {"exam tab renamed", {{"nometela4", "Exames e Procedimentos"}}, [](Janela& j) {
             auto* abas = j.controle<QTabWidget>("PageControl1");
             // The tab is found through its page widget, since its text is what changes and its
             // position is not what is being tested.
             EXPECT_EQ(s(abas->tabText(abas->indexOf(j.controle<QWidget>("Tela4")))), "Exames e Procedimentos");
         }},
    };
    for (const auto& c : casos) {
        // Adds the case name to any failure inside the loop; without it the line number alone
        // would not always tell which parameters were set.
        SCOPED_TRACE(c.nome);
        c.confere(com(c.parametros));
    }
}

// Keeps one window and activates it repeatedly after changing the database, unlike the switch
// test, which builds a new window per case.
TEST_F(OpcoesPrescricao, ActivationReadsRespiratorsCompanyTypeAndTheUsersHourChoice)
{
    // No respirator registered: the window's own list stays.
    const QStringList proprios = lista(com({}), "DBGrid7", "MARCA");
    ASSERT_FALSE(proprios.isEmpty());
    executa("INSERT INTO RESPIRADOR (CODIGO, NOME) VALUES (1, 'SERVO I')");
    executa("INSERT INTO RESPIRADOR (CODIGO, NOME) VALUES (2, 'BIRD 8400')");
    // The rows exist but the list is still the old one: respirators are read on activation, not
    // when the list is consulted.
    EXPECT_EQ(lista(*janela, "DBGrid7", "MARCA"), proprios);
    janela->FormActivate();
    EXPECT_EQ(lista(*janela, "DBGrid7", "MARCA"), (QStringList{QStringLiteral("BIRD 8400"), QStringLiteral("SERVO I")}));

    // "Tirar Tópicos da impressão" only for a company of type 4, then ticked.
    auto* coluna = janela->controle<QCheckBox>("cbColuna");
    ASSERT_NE(coluna, nullptr);
    tipoEmpresa("3");
    // Ticked by hand first, so the unticked state found below must come from the activation and
    // not from how the box started.
    coluna->setChecked(true);
    janela->FormActivate();
    EXPECT_TRUE(coluna->isHidden());
    EXPECT_FALSE(coluna->isChecked());
    tipoEmpresa("4");
    janela->FormActivate();
    EXPECT_FALSE(coluna->isHidden());
    EXPECT_TRUE(coluna->isChecked());
    EXPECT_TRUE(janela->desativaHoraRetrato);

    // A user who asks for the hours: the portrait keeps them and the box is not ticked.
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (7, :P0, 'PrescricaoCHora', 'S')",
            {Arquivos::NomeSistema.toUpper()});
    // Without this the next activation could still use the parameters read before the user's row
    // was inserted.
    EsqueceParametrosSessao();
    janela->FormActivate();
    EXPECT_FALSE(janela->desativaHoraRetrato);
    EXPECT_FALSE(coluna->isChecked());
    // The company is still of type 4, so the box stays available; the user's choice only removes
    // the automatic tick.
    EXPECT_FALSE(coluna->isHidden());
}

TEST_F(OpcoesPrescricao, MedicineDescriptionsOfferedByTheInstallationsText)
{
    // TEXTO holds one description per line. The blank lines at its end must not become entries, so
    // two names are expected from this text.
    executa("INSERT INTO EMPRESACONFIG (INDICE, SISTEMA, PARAMETRO, VALOR, TEXTO) VALUES (9901, :P0, 'OpcaoMedicaXX', 'S', :P1)",
            {Arquivos::NomeSistema.toUpper(), QStringLiteral("Soro caseiro\r\nDieta oral\r\n\r\n")});
    Janela& j = com({{"OpcaoMedicaXX", "S"}});
    auto* abas = j.controle<QTabWidget>("PageControl1");
    // Activation alone does not fill the list; going to the Tela5 tab does, which is why the tab
    // is changed before the next check.
    EXPECT_TRUE(lista(j, "DBGrid2", "MEDICAMENT").isEmpty());
    abas->setCurrentWidget(j.controle<QWidget>("Tela5"));
    EXPECT_EQ(lista(j, "DBGrid2", "MEDICAMENT"), (QStringList{QStringLiteral("Soro caseiro"), QStringLiteral("Dieta oral")}));
    EXPECT_FALSE(leitura(j, "MEDICAMENT"));

    // Switched off, the list is emptied on the next visit and the kit names the medicine again.
    Janela& k = com({{"OpcaoMedicaXX", "N"}});
    // The com() call above destroyed the first window, so j and abas can no longer be used and the
    // tab control is fetched again.
    auto* abas2 = k.controle<QTabWidget>("PageControl1");
    abas2->setCurrentWidget(k.controle<QWidget>("Tela5"));
    EXPECT_TRUE(lista(k, "DBGrid2", "MEDICAMENT").isEmpty());
    EXPECT_TRUE(leitura(k, "MEDICAMENT"));
}

// Clicks the button twice, to check what is handed to the dialog and that the second click reuses
// it.
TEST_F(OpcoesPrescricao, VitalSignsButtonAsksThePeriodForTheAttendanceShown)
{
    Janela& j = com({});
    j.controle<QLineEdit>("w_Paciente")->setText(QStringLiteral("1"));
    // The modal filter as the button shows it: the attendance passed, then closed.
    QString passado;
    int vezes = 0;
    // Must be called before each click: the click blocks while the modal dialog is open, and the
    // zero timer fires inside the dialog's own event loop to read it and close it.
    const auto fecha = [&] {
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TFiltroSinaisVitaes*>(QApplication::activeModalWidget());
            // If another modal window, or none, is active, nothing is counted and the check on
            // vezes fails.
            if (!f) return;
            passado = f->codigopac;
            ++vezes;
            f->reject();
        });
    };
    fecha();
    j.controle<QPushButton>("BotaoSV")->click();
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(s(passado), "1");
    // Shown again: the same dialog, keeping its period.
    auto* filtro = j.findChild<TFiltroSinaisVitaes*>();
    // Closing the dialog with reject() leaves it alive as a child of the window, so it can be
    // found and changed between the two clicks.
    ASSERT_NE(filtro, nullptr);
    filtro->w_Hora1->setText(QStringLiteral("07:30"));
    fecha();
    j.controle<QPushButton>("BotaoSV")->click();
    EXPECT_EQ(vezes, 2);
    // One child means the second click created no new dialog; the hour still reading 07:30 means
    // that reopening did not reset the period.
    EXPECT_EQ(j.findChildren<TFiltroSinaisVitaes*>().size(), 1);
    EXPECT_EQ(s(filtro->w_Hora1->text()), "07:30");
}

}  // namespace
