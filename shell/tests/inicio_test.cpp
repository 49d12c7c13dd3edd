/*
 * Runs the application's real start-up in a temporary program folder and checks the state it
 * leaves: module creation order, locale, icon, titles, menus and which windows are visible. The
 * fixture writes the configuration before the test body and shuts the application down after it,
 * so the body only has to call IniciaAplicacao. The splash window is gone by the time that call
 * returns, so its texts are collected by an event filter installed beforehand.
 */
#include "shell/Inicio.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "billing_reports/DadosFinanceiro.h"
#include "clinical_documents/DadosCPSMED.h"
#include "shell/Senha.h"
#include "shell/Splash.h"
#include "shell/xPrincipal.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/TabFiltro.h"
#include "nursing/DadosEscalas.h"
#include "pharmacy/TabFiltroAlmoxa.h"
#include "platform/os/IniFile.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

// Hidden windows are returned too, because topLevelWidgets() lists them whether shown or not; an
// empty result therefore means that no such window exists.
template <class T>
QList<T*> janelas()
{
    QList<T*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w)) r << t;
    return r;
}

// Records the status texts of every splash window as they are painted.
class MensagensDoSplash : public QObject {
public:
    // Filtering on the application object catches events of widgets that do not exist yet, so this
    // object must be built before start-up creates the splash.
    MensagensDoSplash() { qApp->installEventFilter(this); }
    ~MensagensDoSplash() override { qApp->removeEventFilter(this); }
    QStringList textos;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Type and name are tested first because every event of the application passes here. A
        // Label3 on another form fails the cast. Repaints of an unchanged text are dropped by
        // comparing with the last entry: paints of A, A, B leave A, B.
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("Label3"))
            if (auto* f = qobject_cast<TSplashForm*>(static_cast<QWidget*>(o)->window()))
                if (textos.isEmpty() || textos.last() != f->Label3->text()) textos << f->Label3->text();
        // False lets the event continue to the label, which still paints normally.
        return false;
    }
};

// A program folder whose config.ini opens a fresh copy of the demo database.
class Inicio : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(pasta.isValid());
        const QString instalacao = QStringLiteral(TAV_SOURCE_DIR "/instalacao.ini");
        if (QFile::exists(instalacao)) QFile::copy(instalacao, pasta.filePath(QStringLiteral("instalacao.ini")));
        os::IniFile config(pasta.filePath(QStringLiteral("config.ini")));
        config.writeString(QStringLiteral("sgbd"), QStringLiteral("fatura"), tav::test::freshDatabaseFile());
        config.writeString(QStringLiteral("sgbd"), QStringLiteral("usuario"), QStringLiteral("SYSDBA"));
    }
    void TearDown() override
    {
        // Must precede the window checks, and runs while the folder still exists, since pasta is
        // destroyed with the fixture after TearDown.
        FinalizaAplicacao();
        EXPECT_TRUE(janelas<TPrincipal>().isEmpty());
        EXPECT_TRUE(janelas<TSenha>().isEmpty());
    }

    QTemporaryDir pasta{tav::test::tempDir() + QStringLiteral("/programa-XXXXXX")};
};

TEST_F(Inicio, CriaOsModulosNaOrdemEMostraAJanelaPrincipal)
{
    tav::test::ScriptedMessages mensagens;  // start-up against a sound database says nothing
    MensagensDoSplash splash;
    // A machine set up in English: the program's windows are in Portuguese all the same.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    IniciaAplicacao(pasta.path());
    {
        // Parented to the main window so that it inherits that window's locale; the block destroys
        // it before the later checks.
        QCalendarWidget calendario(Principal());
        EXPECT_EQ(s(Principal()->locale().name()), "pt_BR");
        EXPECT_EQ(s(calendario.locale().name()), "pt_BR");
        EXPECT_EQ(s(calendario.locale().standaloneMonthName(12)), "dezembro");
    }

    const QStringList esperada{"TSGBD",           "TDados",      "TDadosCPSMED",     "TPrincipal",
                               "TSplashForm",     "TDadosFinanceiro", "TTabFiltro", "TTabFiltroAlmoxa",
                               "TDadosEscalas",   "TConsulta",   "TSenha"};
    // Comparing joined strings checks order and count together, and a failure prints both full
    // sequences.
    EXPECT_EQ(s(OrdemDeCriacao().join(u',')), s(esperada.join(u',')));
    ASSERT_TRUE(SGBD());
    EXPECT_FALSE(SGBD()->encerramentoPedido());
    EXPECT_EQ(s(QGuiApplication::applicationDisplayName()), "Tavrolin - Sistema de Atendimento Médico");
    // Every window carries the program's own icon, not the toolkit's.
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    // QIcon has no equality operator, so equal cache keys stand for the same icon.
    EXPECT_EQ(Principal()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    // Every module is reachable through its accessor.
    EXPECT_TRUE(Dados() && DadosCPSMED() && DadosFinanceiro() && TabFiltro() && TabFiltroAlmoxa() &&
                DadosEscalas() && Consulta());

    ASSERT_TRUE(Principal());
    EXPECT_TRUE(Principal()->isVisible());
    // Shown: the installation's company in the caption.
    EXPECT_EQ(s(Principal()->windowTitle()), "Sistema de Controle Hospitalar Hospital Demo");
    QStringList menus;
    for (QAction* a : Principal()->menuBar()->actions()) menus << a->menu()->title().remove(u'&');
    // The five menus of the programs, then the open windows.
    EXPECT_EQ(s(menus.join(u',')), "Tabelas,Profissionais,Relatórios,Utilitários,Ajuda,Janela");

    // The splash window showed both messages and is gone.
    EXPECT_EQ(s(splash.textos.join(u'|')), "Carregando Base de Dados...|Inicializando o Sistema...");
    EXPECT_TRUE(janelas<TSplashForm>().isEmpty());

    const QList<TSenha*> senhas = janelas<TSenha>();
    // Fatal, because first() below needs a non-empty list.
    ASSERT_EQ(senhas.size(), 1);
    EXPECT_FALSE(senhas.first()->isVisible());
    EXPECT_EQ(s(senhas.first()->windowTitle()), "Senha de Acesso ao Sistema");
    EXPECT_FALSE(Consulta()->isVisible());
}

}  // namespace
