/*
 * Drives a real attendance window for tests, through the widgets as a user would and through the
 * database where a test needs data in place. A test sets the session user, opens the window with
 * abre() and only then uses the helpers that click, type or look up controls, since they all go
 * through janela. The helpers process pending events after acting, so a test sees the result of an
 * action before its next check. TearDown takes everything apart before the base fixture ends.
 */
#include "attendance/tests/CadCpsJanelaFixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <memory>

#include "attendance/PainelProntuario.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaFor.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "lookups/Consulta_Germes.h"
#include "lookups/Consulta_Substancia.h"
#include "lookups/Generico.h"
#include "lookups/Pesquisa.h"
#include "platform/ui/DBControls.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "tests/support/TestDatabase.h"

void CadCpsJanelaFixture::TearDown()
{
    janela.reset();
    // The lookup lists the program makes once for its run and no window owns
    // hold datasets of this test's connection: they go before it, and the
    // next test that asks for one gets one on its own connection.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<TConsultaMedicos*>(w) || dynamic_cast<TConsultaConvenio*>(w) || dynamic_cast<TConsultaCID*>(w) ||
            dynamic_cast<TConsultaFor*>(w) || dynamic_cast<TConsultaProc*>(w) || dynamic_cast<TConsulta_Germes*>(w) ||
            dynamic_cast<TConsulta_Substancia*>(w) || dynamic_cast<TGenerico*>(w) || dynamic_cast<TPesquisa*>(w))
            delete w;
    geral.reset();
    principal.reset();
    // The session is global to the process; without this reset the next test would start with this
    // test's user.
    Sessao() = TSessao();
    AtendimentoFixture::TearDown();
}

// Gives one name=file entry per line. The closing line break lets bancosComImagens append its own
// entry directly.
QString CadCpsJanelaFixture::bancosEstoqueFinanceiro()
{
    return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\nfinanceiro=") +
           tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\n");
}

QString CadCpsJanelaFixture::bancosComImagens()
{
    return bancosEstoqueFinanceiro() + QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) +
           QStringLiteral("\n");
}

TPainelProntuario* CadCpsJanelaFixture::painel() const
{
    return janela->findChild<TPainelProntuario*>();
}

// A failed ASSERT leaves only this helper, and the calling test goes on. isHidden() is true only
// for a button hidden itself, so one on a page out of sight still passes.
void CadCpsJanelaFixture::clicaPainel(const char* nome)
{
    auto* b = painel()->findChild<QAbstractButton*>(QLatin1String(nome));
    ASSERT_NE(b, nullptr) << nome;
    ASSERT_FALSE(b->isHidden()) << nome;
    b->click();
    QApplication::processEvents();
}

// P4 is bound once and used for both A_DATAFAT and A_DATA, at midnight; A_HORA gets the same day
// at 09:00.
void CadCpsJanelaFixture::insereCPS(int codigo, int paciente, int convenio, int tipo, const QDate& dia)
{
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (:P0, :P1, :P2, :P3, 1, :P4, :P5, :P4, 1, 1, 0, 1)",
            {codigo, paciente, convenio, tipo, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 0))});
}

void CadCpsJanelaFixture::sessao(int usuario)
{
    Sessao().UsuarioEmUso = QString::number(usuario);
    logaUsuario(usuario);
    CarregaAcessos(usuario);
}

// The hooks are set before show(), so they are already in place for whatever showing the window
// triggers. The window is made active because focus changes in the later helpers depend on it.
TCad_CPS& CadCpsJanelaFixture::abre()
{
    janela = std::make_unique<TCad_CPS>();
    antesDeMostrar(*janela);
    janela->show();
    QApplication::setActiveWindow(janela.get());
    QApplication::processEvents();
    return *janela;
}

void CadCpsJanelaFixture::vaiPara(int codigo)
{
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CODIGOCPS = %1").arg(codigo));
    DadosAtendimento()->CPS1->open();
    QApplication::processEvents();
}

int CadCpsJanelaFixture::atual() const { return DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(); }

bool CadCpsJanelaFixture::paginaVisivel(const char* nome) const
{
    // The tabs of a tab widget out of sight are set when it comes into
    // sight: the window says what they will be.
    return janela->mostrado(janela->findChild<QWidget*>(QLatin1String(nome)));
}

// Sends a real mouse click, unlike clicaPainel, which calls click() on the button.
void CadCpsJanelaFixture::clica(const char* nome)
{
    auto* b = c<QPushButton>(nome);
    ASSERT_TRUE(b->isEnabled()) << nome;
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

// Selecting all makes the typed text replace the old one, and Tab then moves the focus away, which
// runs the exit rules. With an empty texto nothing is typed, so the old text stays.
void CadCpsJanelaFixture::sai(const char* nome, const QString& texto)
{
    auto* e = c<ui::DBEdit>(nome);
    QApplication::setActiveWindow(janela.get());
    e->setFocus();
    QApplication::processEvents();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
    QApplication::processEvents();
}
