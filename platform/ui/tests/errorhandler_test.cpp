#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtGui/QWheelEvent>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <optional>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"

using namespace ui;
using tav::test::ScriptedMessages;

namespace {

enum class Throw { Runtime, DbError, Abort };

void throwIt(Throw what)
{
    switch (what) {
    case Throw::Runtime: throw std::runtime_error("Falha ao ler o arquivo");
    case Throw::DbError: throw db::Error(-803, {335544665}, {"violation of PRIMARY or UNIQUE KEY", "on table PACIENTE"});
    case Throw::Abort: throw db::Abort();
    }
}

// A widget whose handler of a user event throws, as a window's handler may.
class ThrowingWidget : public QWidget {
public:
    Throw what = Throw::Runtime;
    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++handled;
            throwIt(what);
        }
        return QWidget::event(e);
    }
};

// Restores the default handler after each test.
class ErrorHandling : public ::testing::Test {
protected:
    void TearDown() override { setExceptionHandler({}); }
};

struct Case {
    Throw what;
    const char* shown;   // null: silent
};

}  // namespace

class ErrorHandlingDefault : public ErrorHandling, public ::testing::WithParamInterface<Case> {};

TEST_P(ErrorHandlingDefault, GuardedSlotAndEventHandlerShowTheMessageOrStaySilent)
{
    const Case c = GetParam();
    ScriptedMessages msgs;
    auto expectShown = [&] {
        if (c.shown)
            msgs.expect(MsgKind::Warning, QString::fromUtf8(c.shown));
    };

    // A slot connected through guarded.
    expectShown();
    QAction action;
    QObject::connect(&action, &QAction::triggered, &action, guarded([&] { throwIt(c.what); }));
    action.trigger();
    msgs.verifyDone();

    // An event handler reached through the application's notify: sent...
    expectShown();
    ThrowingWidget w;
    w.what = c.what;
    QEvent sent(QEvent::User);
    QCoreApplication::sendEvent(&w, &sent);
    msgs.verifyDone();

    // ...and posted, delivered by the event loop.
    expectShown();
    QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    msgs.verifyDone();
    EXPECT_EQ(w.handled, 2);
}

INSTANTIATE_TEST_SUITE_P(Exceptions, ErrorHandlingDefault,
                         ::testing::Values(Case{Throw::Runtime, "Falha ao ler o arquivo"},
                                           Case{Throw::DbError, "violation of PRIMARY or UNIQUE KEY\r\non table PACIENTE"},
                                           Case{Throw::Abort, nullptr}));

TEST_F(ErrorHandling, InstalledHandlerGetsAllButAbort)
{
    ScriptedMessages msgs;   // nothing may be shown
    std::vector<qint64> statuses;
    setExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const db::Error& err) {
            statuses.push_back(err.status());
        } catch (...) {
            statuses.push_back(-1);
        }
    });
    EXPECT_FALSE(runGuarded([] { throwIt(Throw::DbError); }));
    EXPECT_FALSE(runGuarded([] { throwIt(Throw::Abort); }));
    EXPECT_FALSE(runGuarded([] { throw 42; }));
    EXPECT_TRUE(runGuarded([] {}));
    EXPECT_EQ(statuses, (std::vector<qint64>{335544665, -1}));
}

TEST_F(ErrorHandling, AFailingHandlerFallsBackToTheDefaultMessage)
{
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, QStringLiteral("tradução falhou"));
    setExceptionHandler([](std::exception_ptr) { throw std::runtime_error("tradução falhou"); });
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, &button, guarded([] { throwIt(Throw::DbError); }));
    button.click();
}

namespace {

QStringList* g_errorHandlerLog = nullptr;
void errorHandlerCapture(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    if (g_errorHandlerLog && QLatin1String(ctx.category) == QLatin1String("tav"))
        g_errorHandlerLog->append(QString::number(type) + ' ' + msg);
}

// A message box that cannot be shown (memory exhausted) leaves the handler
// with nothing to show it on; what it keeps is logged as critical, not lost.
TEST(ErrorHandlerLog, WhatTheHandlerCannotShowIsLogged)
{
    struct NoMemory : Responder {
        Answer message(MsgKind, const QString&, Buttons, const QString&) override { throw std::bad_alloc(); }
        std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    } noMemory;
    Responder* previous = responder();
    setResponder(&noMemory);
    QStringList log;
    g_errorHandlerLog = &log;
    const QtMessageHandler previousHandler = qInstallMessageHandler(errorHandlerCapture);
    handleException(std::make_exception_ptr(std::runtime_error("Falha ao ler o arquivo")));
    qInstallMessageHandler(previousHandler);
    g_errorHandlerLog = nullptr;
    setResponder(previous);
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(log[0], QString::number(QtCriticalMsg) + " ui::handleException: out of memory");
}

}  // namespace

// The wheel over a list that does not have the focus leaves its value alone;
// with the focus it moves through the list.
TEST(RodaDoMouse, ChangesAListOnlyWhenItHasTheFocus)
{
    QWidget janela;
    auto* lay = new QVBoxLayout(&janela);
    auto* outro = new QPushButton(QStringLiteral("outro"), &janela);
    auto* lista = new QComboBox(&janela);
    lista->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    lay->addWidget(outro);
    lay->addWidget(lista);
    janela.show();
    QApplication::setActiveWindow(&janela);
    const auto roda = [lista] {
        const QPointF meio(lista->width() / 2.0, lista->height() / 2.0);
        QWheelEvent e(meio, lista->mapToGlobal(meio), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(lista, &e);
    };
    outro->setFocus();
    roda();
    EXPECT_EQ(lista->currentIndex(), 0);
    lista->setFocus();
    ASSERT_TRUE(lista->hasFocus());
    roda();
    EXPECT_EQ(lista->currentIndex(), 1);
}

// A save refused because another station changed the row names the fields
// as the window shows them: by the caption of the control bound to each,
// where the field has no display label of its own.
TEST_F(ErrorHandling, AStaleRowNamesTheFieldsByTheCaptionsOfTheirControls)
{
    db::Query dados;
    db::DataSource fonte(&dados);
    QWidget janela;
    auto* form = new QFormLayout(&janela);
    auto* endereco = new QLineEdit(&janela);
    endereco->setProperty("dataField", QStringLiteral("ENDERECO"));
    endereco->setProperty("dataSource", QVariant::fromValue<QObject*>(&fonte));
    form->addRow(QStringLiteral("&Endereço:"), endereco);
    janela.show();
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, QString::fromUtf8("depois de aberto nesta janela (Endereço, Observação, CEP)."));
    EXPECT_FALSE(runGuarded([&] {
        throw db::StaleRowError(&dados, {QStringLiteral("ENDERECO"), QString::fromUtf8("Observação"), QStringLiteral("CEP")},
                                {QStringLiteral("ENDERECO"), QStringLiteral("OBS"), QStringLiteral("CEP")});
    }));
    msgs.verifyDone();
}

// On a form laid out by positions the fields are named by the label left
// of a box on its line, the label just above a memo, a check box's own text
// and the title of the group a memo stands alone in; the label the window
// shows comes before the caption the column has elsewhere.
TEST_F(ErrorHandling, AStaleRowNamesTheFieldsOfAFormLaidOutByPositions)
{
    db::Query dados;
    db::DataSource fonte(&dados);
    QWidget janela;
    janela.resize(600, 400);
    const auto liga = [&](QWidget* w, const char* campo) {
        w->setProperty("dataField", QLatin1String(campo));
        w->setProperty("dataSource", QVariant::fromValue<QObject*>(&fonte));
    };
    (new QLabel(QStringLiteral("Telefone:"), &janela))->setGeometry(10, 10, 60, 20);
    (new QLabel(QStringLiteral("Longe"), &janela))->setGeometry(10, 60, 60, 20);
    auto* telefone = new QLineEdit(&janela);
    telefone->setGeometry(80, 10, 120, 22);
    liga(telefone, "FONE");
    (new QLabel(QStringLiteral("Notas"), &janela))->setGeometry(10, 100, 60, 16);
    auto* notas = new QTextEdit(&janela);
    notas->setGeometry(10, 118, 300, 60);
    liga(notas, "OBS");
    auto* ativo = new QCheckBox(QStringLiteral("&Ativo"), &janela);
    ativo->setGeometry(220, 10, 80, 22);
    liga(ativo, "ATIVO");
    auto* grupo = new QGroupBox(QStringLiteral("Justificativa"), &janela);
    grupo->setGeometry(10, 200, 300, 100);
    auto* justificativa = new QTextEdit(grupo);
    justificativa->setGeometry(8, 20, 280, 70);
    liga(justificativa, "JUSTIF");
    janela.show();
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, QString::fromUtf8("depois de aberto nesta janela (Telefone, Notas, Ativo, Justificativa)."));
    EXPECT_FALSE(runGuarded([&] {
        throw db::StaleRowError(&dados, {QStringLiteral("FONE"), QString::fromUtf8("Observação"), QStringLiteral("ATIVO"), QStringLiteral("JUSTIF")},
                                {QStringLiteral("FONE"), QStringLiteral("OBS"), QStringLiteral("ATIVO"), QStringLiteral("JUSTIF")});
    }));
    msgs.verifyDone();
}

// The controls a window binds by its own code, marked for the field: a
// check box after the label of its row is named by its own text, a group
// of options by its title, a check box the window hides for now still by
// its text; a memo bound as a rich text is found too, named by the title
// over it in its grid.
TEST_F(ErrorHandling, AStaleRowNamesTheFieldsOfControlsTheWindowBindsItself)
{
    db::Query dados;
    db::DataSource fonte(&dados);
    QWidget janela;
    auto* grade = new QGridLayout(&janela);
    grade->addWidget(new QLabel(QStringLiteral("Ritmo:")), 0, 0);
    auto* linha = new QHBoxLayout;
    auto* sinusal = new QCheckBox(QStringLiteral("Sinusal"));
    linha->addWidget(sinusal);
    grade->addLayout(linha, 0, 1);
    grade->addWidget(new QLabel(QString::fromUtf8("Resultados de Exames")), 1, 0, 1, 2);
    auto* resultados = new DBRichEdit(&fonte, QStringLiteral("RESULTADOS"));
    grade->addWidget(resultados, 2, 0, 1, 2);
    grade->addWidget(new QLabel(QString::fromUtf8("Padrão Respiratório")), 3, 0);
    auto* via = new QGroupBox(QString::fromUtf8(" Via Aérea "));
    (new QVBoxLayout(via))->addWidget(new QRadioButton(QStringLiteral("Entubado")));
    grade->addWidget(via, 3, 1);
    auto* uti = new QCheckBox(QStringLiteral("Reserva de UTI"));
    grade->addWidget(new QLabel(QStringLiteral("Reservas")), 4, 0);
    grade->addWidget(uti, 4, 1);
    markFieldControl(sinusal, &fonte, QStringLiteral("R_SINUSIAL"));
    markFieldControl(via, &fonte, QStringLiteral("VIAAEREA"));
    markFieldControl(uti, &fonte, QStringLiteral("RESERVAUTI"));
    janela.show();
    uti->hide();
    EXPECT_EQ(controlOfField(&dados, QStringLiteral("RESULTADOS")), resultados);
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning,
                QString::fromUtf8("depois de aberto nesta janela (Sinusal, Resultados de Exames, Via Aérea, Reserva de UTI)."));
    EXPECT_FALSE(runGuarded([&] {
        throw db::StaleRowError(&dados, {QStringLiteral("R_SINUSIAL"), QStringLiteral("RESULTADOS"), QStringLiteral("VIAAEREA"), QStringLiteral("RESERVAUTI")},
                                {QStringLiteral("R_SINUSIAL"), QStringLiteral("RESULTADOS"), QStringLiteral("VIAAEREA"), QStringLiteral("RESERVAUTI")});
    }));
    msgs.verifyDone();
}

// A click into the middle of an empty masked box of any kind (not only a
// data-aware one) and a date typed give that date; a click into a box with
// something typed keeps the caret where it fell.
TEST(MascaraClicada, ACliqueNoMeioDaMascaraVaziaOCursorVaiParaOInicio)
{
    QLineEdit caixa;
    caixa.setInputMask(QStringLiteral("99/99/9999;_"));
    caixa.resize(160, 24);
    caixa.show();
    QApplication::setActiveWindow(&caixa);
    QTest::mouseClick(&caixa, Qt::LeftButton, {}, caixa.rect().center());
    EXPECT_EQ(caixa.cursorPosition(), 0);
    QTest::keyClicks(&caixa, QStringLiteral("30122026"));
    EXPECT_EQ(caixa.text(), QStringLiteral("30/12/2026"));
    QTest::mouseClick(&caixa, Qt::LeftButton, {}, caixa.rect().center());
    EXPECT_GT(caixa.cursorPosition(), 0);
}

namespace {

// Each message shown as the program's own box (with what it does for the
// focus), its default button pressed once it is up; the texts kept.
class CaixasDoPrograma {
public:
    CaixasDoPrograma()
    {
        setResponder(nullptr);
        m_vez.setInterval(2);
        QObject::connect(&m_vez, &QTimer::timeout, [this] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa || !caixa->isVisible() || !caixa->defaultButton()) return;
            textos << caixa->text();
            caixa->defaultButton()->click();
        });
        m_vez.start();
    }
    QStringList textos;

private:
    QTimer m_vez;
};

}  // namespace

// The exam order's road: a new order, the physician typed into
// "Profissional", "Gravar" (a button that takes no focus, as the
// program's are) with no attendance: the refusal names "Atendimento" and the
// cursor goes to the box of that name, whether the window binds it to the
// field refused, shows it on another page, fills it by its own code, or
// binds it to the header's attendance while the row refused is another
// dataset's — never left in "Profissional" where the user was.
TEST_F(ErrorHandling, ARefusedSaveSendsTheCursorToTheBoxItNamesNotToWhereTheUserWas)
{
    const std::unique_ptr<db::Database> banco =
        tav::test::scratchDatabase(QStringLiteral("CREATE TABLE PEDIDO (ID INTEGER NOT NULL PRIMARY KEY, CODIGOCPS INTEGER, A_MEDICOS INTEGER);\n"));
    enum class Caixa { Ligada, OutraPagina, DaJanela, OutroConjunto };
    const struct {
        const char* nome;
        Caixa caixa;
    } casos[] = {{"ligada ao campo recusado", Caixa::Ligada},
                 {"ligada, noutra página", Caixa::OutraPagina},
                 {"lista que a janela enche", Caixa::DaJanela},
                 {"ligada ao atendimento do cabeçalho", Caixa::OutroConjunto}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db::DataSet pedido(banco.get(), banco->defaultTransaction());
        pedido.setSql(QStringLiteral("SELECT ID, CODIGOCPS, A_MEDICOS FROM PEDIDO"));
        pedido.setInsertSql(QStringLiteral("INSERT INTO PEDIDO (ID, CODIGOCPS, A_MEDICOS) VALUES (:ID, :CODIGOCPS, :A_MEDICOS)"));
        pedido.keyFields = QStringLiteral("ID");
        db::Field* cps = pedido.addField(QStringLiteral("CODIGOCPS"));
        cps->required = true;
        // A box the field is not bound to: the field says how it is called.
        if (c.caixa == Caixa::DaJanela || c.caixa == Caixa::OutroConjunto) cps->displayLabel = QStringLiteral("Atendimento");
        pedido.open();
        db::DataSource fonte(&pedido);
        db::Query cabecalho(banco.get(), banco->defaultTransaction());
        cabecalho.setSql(QStringLiteral("SELECT CAST(NULL AS INTEGER) CODIGOCPS FROM RDB$DATABASE"));
        cabecalho.open();
        db::DataSource fonteCabecalho(&cabecalho);

        QWidget janela;
        auto* abas = new QTabWidget(&janela);
        (new QVBoxLayout(&janela))->addWidget(abas);
        auto* dados = new QWidget;
        auto* outros = new QWidget;
        abas->addTab(dados, QStringLiteral("Dados"));
        abas->addTab(outros, QStringLiteral("Outros"));
        auto* form = new QFormLayout(dados);
        QWidget* atendimento = nullptr;
        switch (c.caixa) {
        case Caixa::Ligada:
        case Caixa::OutraPagina: atendimento = new DBEdit(&fonte, QStringLiteral("CODIGOCPS")); break;
        case Caixa::DaJanela: atendimento = new QComboBox; break;
        case Caixa::OutroConjunto: atendimento = new DBEdit(&fonteCabecalho, QStringLiteral("CODIGOCPS")); break;
        }
        atendimento->setObjectName(QStringLiteral("w_Atendimento"));
        if (c.caixa == Caixa::OutraPagina) (new QFormLayout(outros))->addRow(QStringLiteral("Atendimento:"), atendimento);
        else form->addRow(QStringLiteral("Atendimento:"), atendimento);
        auto* profissional = new DBEdit(&fonte, QStringLiteral("A_MEDICOS"));
        profissional->setObjectName(QStringLiteral("w_Medico"));
        form->addRow(QStringLiteral("Profissional:"), profissional);
        auto* gravar = new QPushButton(QStringLiteral("Gravar"));
        gravar->setFocusPolicy(Qt::NoFocus);
        form->addRow(gravar);
        QObject::connect(gravar, &QPushButton::clicked, &janela, guarded([&pedido] { pedido.post(); }));
        janela.show();
        QApplication::setActiveWindow(&janela);

        pedido.append();
        pedido.fieldByName(QStringLiteral("ID"))->setValue(1);
        QTest::mouseClick(profissional, Qt::LeftButton, {}, profissional->rect().center());
        QTest::keyClicks(profissional, QStringLiteral("51"));
        ASSERT_EQ(QApplication::focusWidget(), profissional);
        {
            CaixasDoPrograma caixas;
            QTest::mouseClick(gravar, Qt::LeftButton, {}, gravar->rect().center());
            QTest::qWait(20);
            EXPECT_EQ(caixas.textos, QStringList{QStringLiteral("Campo 'Atendimento' deve ter um valor")});
        }
        EXPECT_EQ(pedido.state(), db::State::Insert);
        EXPECT_EQ(abas->currentIndex(), c.caixa == Caixa::OutraPagina ? 1 : 0);
        EXPECT_EQ(QApplication::focusWidget(), atendimento)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("nada"));
        pedido.cancel();
    }
    banco->defaultTransaction()->rollback();
}
