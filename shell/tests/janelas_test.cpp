// Every window of the registry as the user meets it at 1366x768: nothing
// in it pretends to work, and its layouts fit the screen. And the road from
// the patient register to the attendance window through the menu.
#include <gtest/gtest.h>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <functional>
#include <memory>

#include "attendance/AltaaPedido.h"
#include "attendance/Auditoria.h"
#include "attendance/CPSMotivoAIH.h"
#include "attendance/Cad_APAC.h"
#include "attendance/EscRevisao.h"
#include "attendance/EscolhaPrioridade.h"
#include "attendance/FiltroCPS.h"
#include "attendance/FormEncaminhamento.h"
#include "attendance/InsInter2.h"
#include "attendance/xClasseRisco.h"
#include "attendance/xFrTriagemEnferm.h"
#include "data/DadosPacientes.h"
#include "shell/tests/PrincipalLogado.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Janelas.h"
#include "shell/MenuPrincipal.h"
#include "shell/xPrincipal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// The main window at 1366x768 (less the title bar of the window manager),
// the administrator logged in, every window of the program registered.
class JanelasDoPrograma : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        RegistraJanelas(registro);
        mensagens = std::make_unique<ScriptedMessages>();
        mensagens->allowAny();
        principal = tav::test::principalLogado(registro, 1);
    }
    void TearDown() override
    {
        mensagens.reset();
        principal.reset();
        setPrincipal(nullptr);
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // The menu item that opens the class, or null.
    static const menu::Item* itemDe(const QString& classe)
    {
        for (const menu::Item& i : menu::itens())
            if (i.classe && classe == QLatin1String(i.classe)) return &i;
        return nullptr;
    }

    // What a window shows only to some users, or opens of its own beside
    // the registry, looked at with it.
    using Confere = std::function<void(QWidget*, const char*)>;
    static void confereTambem(const QString& classe, QWidget* janela, const Confere& confere)
    {
        if (classe == QLatin1String("TCad_CPS")) {
            // "APAC": a window of its own over the attendance's.
            TCad_APAC apac(janela);
            apac.show();
            QApplication::processEvents();
            confere(&apac, "APAC");
            // The nursing triage frame, placed in a page of a window.
            TFrTriagemEnferm triagem;
            confere(&triagem, "TFrTriagemEnferm");
            // The dialogs the attendance opens over itself, each at the size it opens at.
            const auto dialogo = [&](QWidget* d, const char* nome) {
                const std::unique_ptr<QWidget> dono(d);
                d->show();
                QApplication::processEvents();
                confere(d, nome);
                d->close();
            };
            dialogo(new TEscRevisao(janela), "TEscRevisao");
            dialogo(new TEscolhaPrioridade(janela), "TEscolhaPrioridade");
            dialogo(new TFiltroCPS(janela), "TFiltroCPS");
            dialogo(new TAuditoria(janela), "TAuditoria");
            dialogo(new TAltaaPedido(janela), "TAltaaPedido");
            dialogo(new TFormEncaminhamento(janela), "TFormEncaminhamento");
            dialogo(new TClasseRisco(janela), "TClasseRisco");
            dialogo(new TInsInter2(janela), "TInsInter2");
            dialogo(new TCPSMotivoAIH(janela), "TCPSMotivoAIH");
        } else if (classe == QLatin1String("TCad_CPSMed")) {
            // An ophthalmologist has the eye examination on the emergency page.
            QWidget* oftalmo = janela->findChild<QWidget*>(QStringLiteral("PanelOftalmologia"));
            ASSERT_NE(oftalmo, nullptr);
            const bool visivel = oftalmo->isVisibleTo(janela);
            oftalmo->setVisible(true);
            auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
            QWidget* emergencia = janela->findChild<QWidget*>(QStringLiteral("Tela3"));
            ASSERT_TRUE(paginas && emergencia);
            QWidget* antes = paginas->currentWidget();
            paginas->setCurrentWidget(emergencia);
            QApplication::processEvents();
            confere(janela, "com oftalmologia");
            // The physician types into the emergency page's editors: each
            // keeps a few lines of room, never squashed by the panel.
            for (const char* nome : {"QueixadoPaciente", "w_ExameFisico", "CampoConclusaoDiagnostico", "DBRichEdit5b"}) {
                auto* editor = janela->findChild<QWidget*>(QLatin1String(nome));
                ASSERT_NE(editor, nullptr) << nome;
                EXPECT_GE(editor->height(), 4 * editor->fontMetrics().lineSpacing()) << nome << " com oftalmologia";
            }
            paginas->setCurrentWidget(antes);
            oftalmo->setVisible(visivel);
        }
    }

    ui::WindowRegistry registro;
    std::unique_ptr<TPrincipal> principal;
    std::unique_ptr<ScriptedMessages> mensagens;
};

}  // namespace

TEST_F(JanelasDoPrograma, NadaNaJanelaPrincipalFingeFuncionar)
{
    const QStringList mortos = tav::test::controlesSemAcao(principal.get());
    EXPECT_TRUE(mortos.isEmpty()) << s(mortos.join(QLatin1Char('\n')));
}

TEST_F(JanelasDoPrograma, CadaJanelaRegistradaTemAcaoEmCadaBotaoEItemECabeNaTela)
{
    ASSERT_FALSE(registro.classNames().isEmpty());
    for (const QString& classe : registro.classNames()) {
        SCOPED_TRACE(s(classe));
        const menu::Item* item = itemDe(classe);
        QStringList mortos;
        QStringList foraDaTela;
        const auto confere = [&](QWidget* janela, const char* quando) {
            if (!janela) return;
            for (const QString& m : tav::test::controlesSemAcao(janela)) mortos << QLatin1String(quando) + QStringLiteral(": ") + m;
            const QString fora = tav::test::foraDaTela(janela);
            if (!fora.isEmpty()) foraDaTela << QLatin1String(quando) + QStringLiteral(": ") + fora;
            // A window of its own as it opened, not only what its layouts ask.
            if (janela->isWindow() && (janela->width() > tav::test::kTelaLargura ||
                                       janela->height() > tav::test::kTelaAltura - tav::test::kBarraDeTitulo))
                foraDaTela << QStringLiteral("%1: aberta com %2x%3").arg(QLatin1String(quando)).arg(janela->width()).arg(janela->height());
        };
        if (item && item->abertura == menu::Abertura::Filha) {
            // A child window, opened by its menu item.
            QWidget* janela = principal->ExecutaItemMenu(QLatin1String(item->nome));
            ASSERT_NE(janela, nullptr);
            QApplication::processEvents();
            confere(janela, "aberta");
            confereTambem(classe, janela, confere);
            // A record window in insertion shows its other buttons.
            if (auto* incluir = janela->findChild<QPushButton*>(QStringLiteral("Incluir")); incluir && incluir->isEnabled()) {
                incluir->click();
                QApplication::processEvents();
                confere(janela, "incluindo");
                if (auto* cancelar = janela->findChild<QPushButton*>(QStringLiteral("NaoConfirmar")); cancelar && cancelar->isEnabled())
                    cancelar->click();
                QApplication::processEvents();
            }
            principal->closeActiveChild();
        } else if (item) {
            // A dialog of the menu: looked at while it is up, then closed.
            bool visto = false;
            QTimer::singleShot(0, [&] {
                QWidget* dialogo = QApplication::activeModalWidget();
                if (!dialogo) dialogo = principal->Dialogo(classe);
                confere(dialogo, "aberta");
                visto = dialogo != nullptr;
                if (auto* d = qobject_cast<QDialog*>(dialogo)) d->reject();
                else if (dialogo) dialogo->close();
            });
            principal->ExecutaItemMenu(QLatin1String(item->nome));
            QApplication::processEvents();
            EXPECT_TRUE(visto);
        } else {
            // Opened by other windows: as it is made.
            std::unique_ptr<QWidget> janela(registro.factory(classe)());
            ASSERT_TRUE(janela);
            janela->show();
            QApplication::processEvents();
            confere(janela.get(), "aberta");
            confereTambem(classe, janela.get(), confere);
        }
        EXPECT_TRUE(mortos.isEmpty()) << s(mortos.join(QLatin1Char('\n')));
        EXPECT_TRUE(foraDaTela.isEmpty()) << s(foraDaTela.join(QLatin1Char('\n')));
    }
}

TEST_F(JanelasDoPrograma, OQueSeDigitaNoAtendimentoAbertoPeloMenuCaiNeleENaoNoPaciente)
{
    db::DataSet* paciente = DadosPacientes()->Paciente;
    QWidget* cadastro = principal->ExecutaItemMenu(QStringLiteral("Opcao00"));
    ASSERT_NE(cadastro, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(paciente->active());
    const QString codigo = paciente->fieldByName(QStringLiteral("CODIGOPAC"))->asString();
    const QString bairro = paciente->fieldByName(QStringLiteral("BAIRRO"))->asString();
    // The user was working in the patient's district.
    auto* campoBairro = cadastro->findChild<QWidget*>(QStringLiteral("w_Bairro"));
    ASSERT_NE(campoBairro, nullptr);
    campoBairro->setFocus();

    QWidget* atendimento = principal->ExecutaItemMenu(QStringLiteral("Opcao137"));
    ASSERT_NE(atendimento, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(principal->mdiArea()->activeSubWindow(), principal->subWindow(QStringLiteral("TCad_CPS")));
    EXPECT_EQ(s(principal->LabelTopo->text()), "Atendimentos Convênios");
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(atendimento->isAncestorOf(QApplication::focusWidget())) << s(QApplication::focusWidget()->objectName());

    // A new attendance; the patient's code typed where the focus is once the
    // patient field was clicked.
    auto* incluir = atendimento->findChild<QPushButton*>(QStringLiteral("Incluir"));
    ASSERT_TRUE(incluir && incluir->isEnabled());
    incluir->click();
    QApplication::processEvents();
    auto* campoPaciente = atendimento->findChild<QLineEdit*>(QStringLiteral("w_Paciente"));
    ASSERT_NE(campoPaciente, nullptr);
    QTest::mouseClick(campoPaciente, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("51"));
    EXPECT_EQ(s(campoPaciente->text()), "51");
    // The patient shown in the register is untouched.
    EXPECT_EQ(paciente->state(), db::State::Browse);
    EXPECT_EQ(paciente->fieldByName(QStringLiteral("CODIGOPAC"))->asString(), codigo);
    EXPECT_EQ(paciente->fieldByName(QStringLiteral("BAIRRO"))->asString(), bairro);

    // Ctrl+Tab goes back to the register, Ctrl+F4 closes it and the attendance comes forward.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(principal->mdiArea()->activeSubWindow(), principal->subWindow(QStringLiteral("TCad_Pacientes")));
    EXPECT_TRUE(cadastro->isAncestorOf(QApplication::focusWidget()));
    // The title strip follows the window in front.
    EXPECT_EQ(s(principal->LabelTopo->text()), "Pacientes");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(principal->subWindow(QStringLiteral("TCad_Pacientes"))->isVisible());
    EXPECT_EQ(principal->mdiArea()->activeSubWindow(), principal->subWindow(QStringLiteral("TCad_CPS")));
    EXPECT_EQ(s(principal->LabelTopo->text()), "Atendimentos Convênios");
    EXPECT_EQ(paciente->state(), db::State::Browse);
}

// The receipts window names itself in the title strip, as every window
// opened from the menu does: the previous window's name does not stay.
TEST_F(JanelasDoPrograma, RegistrarRecebimentosPoeSeuNomeNoTopo)
{
    ASSERT_NE(principal->ExecutaItemMenu(QStringLiteral("Opcao00")), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(s(principal->LabelTopo->text()), "Pacientes");
    QWidget* recebimentos = principal->ExecutaItemMenu(QStringLiteral("Registraremprestimo1"));
    ASSERT_NE(recebimentos, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(s(principal->LabelTopo->text()), "Registrar Recebimentos");
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(s(principal->LabelTopo->text()), "Pacientes");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(principal->mdiArea()->activeSubWindow(), principal->subWindow(QStringLiteral("TReceberSaidas")));
    EXPECT_EQ(s(principal->LabelTopo->text()), "Registrar Recebimentos");
}

// In the main window the attendance window's page keys work from any
// control, the print check box at the bottom too: each key shows its page
// when the page is shown for the attendance, and leaves the page otherwise.
TEST_F(JanelasDoPrograma, AsTeclasDePaginaDoAtendimentoValemDeQualquerControle)
{
    QWidget* atendimento = principal->ExecutaItemMenu(QStringLiteral("Opcao137"));
    ASSERT_NE(atendimento, nullptr);
    QApplication::processEvents();
    auto* paginas = atendimento->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(paginas, nullptr);
    const struct {
        Qt::Key tecla;
        const char* pagina;
    } teclas[] = {{Qt::Key_F8, "Tela2"}, {Qt::Key_F11, "Imagens"}, {Qt::Key_F7, "Tela1"}, {Qt::Key_F9, "TelaInternamento"},
                  {Qt::Key_F8, "Tela2"}, {Qt::Key_F10, "Tela3"}, {Qt::Key_F11, "Imagens"}, {Qt::Key_F8, "Tela2"}};
    for (const char* foco : {"CheckBox1", "w_Paciente", "Button1"}) {
        for (const auto& t : teclas) {
            auto* w = atendimento->findChild<QWidget*>(QLatin1String(foco));
            ASSERT_NE(w, nullptr) << foco;
            w->setFocus();
            QApplication::processEvents();
            QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            QWidget* antes = paginas->currentWidget();
            auto* pagina = atendimento->findChild<QWidget*>(QLatin1String(t.pagina));
            ASSERT_NE(pagina, nullptr) << t.pagina;
            QWidget* espera = paginas->isTabVisible(paginas->indexOf(pagina)) ? pagina : antes;
            QTest::keyClick(alvo, t.tecla);
            QApplication::processEvents();
            EXPECT_EQ(s(paginas->currentWidget()->objectName()), s(espera->objectName()))
                << foco << " " << t.tecla << " " << s(alvo->objectName());
        }
    }
}

// The descriptions beside the attendance's main procedure and CID show whole
// at 1366x768, not cut by the labels of the next column.
TEST_F(JanelasDoPrograma, AsDescricoesDoProcedimentoEDoCidDoAtendimentoAparecemInteiras)
{
    QWidget* atendimento = principal->ExecutaItemMenu(QStringLiteral("Opcao137"));
    ASSERT_NE(atendimento, nullptr);
    principal->setGeometry(0, 0, tav::test::kTelaLargura, tav::test::kTelaAltura - tav::test::kBarraDeTitulo);
    const struct {
        const char* rotulo;
        const char* texto;
    } casos[] = {
        {"w_NomePrincipal", "CONSULTA EM CONSULTORIO (NO HORARIO NORMAL OU PREESTABELECIDO)"},
        {"w_NomeCid", "INFECCAO AGUDA DAS VIAS AEREAS SUPERIORES NAO ESPECIFICADA"},
    };
    for (const auto& caso : casos) {
        auto* rotulo = atendimento->findChild<QLabel*>(QLatin1String(caso.rotulo));
        ASSERT_NE(rotulo, nullptr) << caso.rotulo;
        rotulo->setText(QString::fromUtf8(caso.texto));
    }
    QApplication::processEvents();
    for (const auto& caso : casos) {
        auto* rotulo = atendimento->findChild<QLabel*>(QLatin1String(caso.rotulo));
        EXPECT_GE(rotulo->contentsRect().width(), rotulo->fontMetrics().horizontalAdvance(rotulo->text())) << caso.rotulo;
    }
}

// The outpatient account at 1366x768: its grids show a useful number of
// lines, and the item buttons and the totals below them lie inside the
// page as it is shown, without scrolling it.
TEST_F(JanelasDoPrograma, AContaDoAtendimentoMostraLinhasBotoesETotaisSemRolarAPagina)
{
    QWidget* atendimento = principal->ExecutaItemMenu(QStringLiteral("Opcao137"));
    ASSERT_NE(atendimento, nullptr);
    principal->setGeometry(0, 0, tav::test::kTelaLargura, tav::test::kTelaAltura - tav::test::kBarraDeTitulo);
    auto* paginas = atendimento->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(paginas, nullptr);
    // Other forms placed in the window repeat some of these names: these are the page's own.
    auto* conta = paginas->findChild<QWidget*>(QStringLiteral("Tela1"));
    auto* abas = conta ? conta->findChild<QTabWidget*>(QStringLiteral("PageControl2")) : nullptr;
    ASSERT_TRUE(conta && abas);
    paginas->setCurrentWidget(conta);
    QApplication::processEvents();
    const QRect pagina = conta->rect();
    for (const char* aba : {"TabSheet1", "TabSheet2"}) {
        abas->setCurrentWidget(abas->findChild<QWidget*>(QLatin1String(aba)));
        QApplication::processEvents();
        auto* grade = abas->currentWidget()->findChild<QTableView*>();
        ASSERT_NE(grade, nullptr) << aba;
        const QRect ondeGrade(grade->viewport()->mapTo(conta, QPoint(0, 0)), grade->viewport()->size());
        const int linhas = ondeGrade.intersected(pagina).height() / grade->verticalHeader()->defaultSectionSize();
        EXPECT_GE(linhas, 5) << aba << ": " << ondeGrade.height() << " px de " << pagina.height();
        for (const char* nome : {"PanelAtalhos", "PanelTotais"}) {
            auto* painel = conta->findChild<QWidget*>(QLatin1String(nome));
            ASSERT_NE(painel, nullptr) << nome;
            if (!painel->isVisibleTo(conta)) continue;
            const QRect onde(painel->mapTo(conta, QPoint(0, 0)), painel->size());
            EXPECT_TRUE(pagina.contains(onde)) << aba << " " << nome << ": " << onde.y() << "+" << onde.height() << " em "
                                               << pagina.height() << ", " << onde.x() << "+" << onde.width() << " em " << pagina.width();
        }
    }
}
