// Every window of the registry as a user with every right, in the orders
// no window's own tests take: a value typed into each grid (an empty one, or
// a new line of one with lines) and the grid left by each road out (Tab,
// the page tab, the navigator, another record, the window's close answered
// "Sim"); "Incluir" left by each road with nothing typed; every enabled
// button pressed on a new record before its first save; a click into the
// middle of each empty date or number mask, a valid value typed, then a
// wrong one, "Cancelar" and the close. Each message is shown as a real box
// that takes the focus, with another window open beside. The walk fails on
// a message that returns three times with nothing changed by the user (a
// trap), a message with an internal text, a grid line dropped without a
// word, a blank row stored, a mask that loses what was typed or holds the
// user, a button that does nothing before the first save, the focus left in
// another window after a message, the focus left away from the box a
// message asks for, and an exception.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "data/Acessos.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Janelas.h"
#include "shell/MenuPrincipal.h"
#include "shell/tests/PercursoJanelas.h"
#include "shell/xPrincipal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TextosInternos.h"

using namespace tav::test;

namespace {

constexpr int kTodosOsDireitos = 6;   // the user who may do everything

// The window a widget belongs to as the user sees it: its child window of
// the main window, or its own top-level window.
QWidget* janelaDe(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub;
    return w ? w->window() : nullptr;
}

QString nomeDe(const QObject* o)
{
    if (!o) return QStringLiteral("nada");
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// TAV_PERCURSO_PASSOS=1 shows each step of the walk as it is taken.
bool mostraOsPassos()
{
    static const bool sim = qEnvironmentVariableIntValue("TAV_PERCURSO_PASSOS") == 1;
    return sim;
}

// The names of fields a message asks for: the one a required field's
// refusal names, or those a window's own message quotes after "campo"
// ("Preencha o campo \"X\".", "… o preenchimento do campo \"X\"").
QStringList camposNomeados(const QString& texto)
{
    static const QRegularExpression exigido(QStringLiteral("Campo '([^']+)' deve possuir um valor"));
    if (const QRegularExpressionMatch m = exigido.match(texto); m.hasMatch()) return {m.captured(1)};
    static const QRegularExpression campos(QStringLiteral("\\bcampo(?:\\(s\\))?\\s+((?:[\"'][^\"']+[\"'](?:\\s*(?:,|e)\\s*)?)+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression citado(QStringLiteral("[\"']([^\"']+)[\"']"));
    QStringList r;
    for (auto m = campos.globalMatch(texto); m.hasNext();)
        for (auto c = citado.globalMatch(m.next().captured(1)); c.hasNext();) r << c.next().captured(1).trimmed();
    return r;
}

// A label as the user reads it: no mnemonic, no final colon, case or accents.
QString rotuloLido(QString t)
{
    t = semAcento(t);
    while (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char('?'))) t.chop(1);
    return t.trimmed();
}

// The control the focused widget is part of: a list's or a number's own
// edit, a grid's cell editor, the inner box of a control bound to a field.
QWidget* controleDoFoco(QWidget* f)
{
    QWidget* c = f;
    for (int i = 0; c && i < 3; ++i) {
        QWidget* p = c->parentWidget();
        if (!p || c->isWindow()) break;
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p) || p->property("dataField").isValid())
            c = p;
        else if (qobject_cast<QAbstractItemView*>(p->parentWidget()))
            c = p->parentWidget();
        else
            break;
    }
    return c;
}

// The names the focus stands under: the label of the focused box (and of
// the control it is part of), or the title of a grid's current column.
QStringList rotulosDoFoco(QWidget* f)
{
    QStringList r;
    if (!f) return r;
    for (QWidget* w : {f, controleDoFoco(f)}) {
        if (auto* g = qobject_cast<ui::DBGrid*>(w); g && g->model() && g->currentIndex().isValid())
            r << g->model()->headerData(g->currentIndex().column(), Qt::Horizontal, Qt::DisplayRole).toString();
        r << ui::labelOfControl(w);
    }
    r.removeAll(QString());
    return r;
}

// The labels the window shows on its boxes (on any of its pages) and the
// titles of its grids' columns, as read.
QSet<QString> rotulosDaJanela(QWidget* janela)
{
    QSet<QString> r;
    if (!janela) return r;
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        bool escondido = false;
        for (QWidget* p = w; p && p != janela && !escondido; p = p->parentWidget())
            escondido = p->isHidden() && !qobject_cast<QStackedWidget*>(p->parentWidget());
        if (escondido || janelaDe(w) != janela) continue;
        if (auto* g = qobject_cast<ui::DBGrid*>(w)) {
            if (!g->model()) continue;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (!g->isColumnHidden(c)) r.insert(rotuloLido(g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
            continue;
        }
        const bool caixa = ((qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) &&
                            controleDoFoco(w) == w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w) ||
                           w->property("dataField").isValid();
        if (caixa) r.insert(rotuloLido(ui::labelOfControl(w)));
    }
    r.remove(QString());
    return r;
}

// Answers every message "Sim" (or OK) as a user would who goes on, and
// shows each as a real box: it takes the focus while shown, and on its
// dismissal the window manager gives the window under it back its
// activation. Records, as one line each, a message that came back a third
// time in one step of the user's (he changed nothing), a message with an
// internal text, the focus found outside the window that showed the
// message once the box is gone, and, after a message that asks for a field
// the window shows ("Campo 'X' deve possuir um valor", "Preencha o campo
// \"X\"."), the focus anywhere but on the box or grid column called X.
class VigiaMensagens : public ScriptedMessages {
public:
    explicit VigiaMensagens(QSet<QString> colunas) : m_colunas(std::move(colunas)) { allowAny(ui::Answer::Yes); }

    // A step of the user's begins: what he did is new, a message shown
    // again is no trap yet.
    void passo(const QString& descricao)
    {
        confere();
        m_passo = descricao;
        m_ultima.clear();
        m_vezes = 0;
    }
    // The user typed a value: the same message after it is an answer to it.
    void usuarioMudou()
    {
        m_ultima.clear();
        m_vezes = 0;
    }
    QStringList falhas;

    // Once whoever showed a message that names a field of its window is
    // done with it (a refusal's handler puts the cursor in the field it
    // names after the box), the focus is on the box or the grid column of
    // that name, in that window.
    void confere()
    {
        while (!m_nomeadas.isEmpty()) {
            const Nomeada n = m_nomeadas.takeFirst();
            // A window the program opened after the message has the user now.
            if (!n.dona || !n.dona->isVisible() || (QApplication::activeModalWidget() && !n.dona->isAncestorOf(QApplication::activeModalWidget())))
                continue;
            QWidget* agora = QApplication::focusWidget();
            const QStringList onde = rotulosDoFoco(agora);
            if (mostraOsPassos()) qInfo().noquote() << "  foco depois de" << n.texto << ":" << nomeDe(agora) << onde << "pedido" << n.nomes;
            const bool nele = agora && janelaDe(agora) == n.dona && std::any_of(onde.cbegin(), onde.cend(), [&n](const QString& r) {
                                  return std::any_of(n.nomes.cbegin(), n.nomes.cend(), [&r](const QString& c) { return rotuloLido(r) == rotuloLido(c); });
                              });
            if (!nele)
                falhas << QStringLiteral("%1: depois de \"%2\" o foco foi para %3 (\"%4\") em %5, não para \"%6\"")
                              .arg(n.passo, n.texto, nomeDe(agora), onde.value(0), nomeDe(janelaDe(agora)), n.nomes.join(QStringLiteral("\", \"")));
        }
    }

    ui::Answer message(ui::MsgKind kind, const QString& text, ui::Buttons buttons, const QString& caption) override
    {
        // A message after one that named a field: the user has not moved
        // in between, the focus is where the first one left it.
        if (m_profundidade == 0) confere();
        const ui::Answer resposta = ScriptedMessages::message(kind, text, buttons, caption);
        const QString curto = text.simplified().left(160);
        const QString interno = textoInterno(text, m_colunas);
        if (!interno.isEmpty()) falhas << QStringLiteral("%1: texto interno \"%2\" em \"%3\"").arg(m_passo, interno, curto);
        if (text == m_ultima) ++m_vezes;
        else {
            m_ultima = text;
            m_vezes = 1;
        }
        if (m_vezes == 3) falhas << QStringLiteral("%1: armadilha, \"%2\" três vezes sem mudança do usuário").arg(m_passo, curto);
        // A trap shows no more boxes: the loop it makes ends here.
        constexpr int kProfundidade = 6;
        if (m_vezes >= 3 || m_profundidade >= kProfundidade) return resposta;
        QPointer<QWidget> foco = QApplication::focusWidget();
        QPointer<QWidget> dona = janelaDe(foco ? foco.data() : QApplication::activeWindow());
        QPointer<QWidget> ativa = QApplication::activeWindow();
        ++m_profundidade;
        {
            // The program's own box, as the dialogs' responder shows it (with
            // what it does for the focus), dismissed by its default button
            // once it has taken the activation. Messages shown meanwhile come
            // back here.
            QTimer vez;
            int vezes = 0;
            vez.setInterval(1);
            QObject::connect(&vez, &QTimer::timeout, [&vezes] {
                auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!caixa) return;
                if (!caixa->isActiveWindow() && ++vezes < 50) {
                    caixa->activateWindow();
                    QApplication::setActiveWindow(caixa);
                    return;
                }
                if (QAbstractButton* b = caixa->defaultButton() ? caixa->defaultButton() : caixa->buttons().value(0)) b->click();
                else caixa->reject();
            });
            vez.start();
            ui::setResponder(nullptr);
            ui::Responder* dialogos = ui::responder();
            ui::setResponder(this);
            dialogos->message(kind, text, buttons, caption);
        }
        // The window manager gives the window under the box its activation back.
        if (ativa && ativa->isVisible() && QApplication::activeWindow() != ativa) {
            ativa->activateWindow();
            QApplication::setActiveWindow(ativa);
        }
        // What runs once the box is gone (a deferred focus) runs before the
        // user types again.
        QApplication::processEvents();
        QTest::qWait(5);
        --m_profundidade;
        if (foco && dona && dona->isVisible() && foco->isVisible()) {
            QWidget* agora = QApplication::focusWidget();
            if (!agora || janelaDe(agora) != dona)
                falhas << QStringLiteral("%1: depois de \"%2\" o foco foi para %3 (%4), fora da janela que a mostrou")
                              .arg(m_passo, curto, nomeDe(agora), nomeDe(janelaDe(agora)));
        }
        // A field the window shows by the name the message asks for: looked
        // at once this message is handled, before the user's next step.
        if (m_profundidade == 0 && dona && dona->isVisible()) {
            QStringList nomes;
            const QSet<QString> mostrados = rotulosDaJanela(dona);
            for (const QString& c : camposNomeados(text))
                if (mostrados.contains(rotuloLido(c))) nomes << c;
                else if (mostraOsPassos()) qInfo().noquote() << "  a janela não mostra" << c;
            if (!nomes.isEmpty()) {
                m_nomeadas << Nomeada{m_passo, curto, nomes, dona};
                QTimer::singleShot(0, &m_contexto, [this] { confere(); });
            }
        }
        return resposta;
    }

private:
    struct Nomeada {
        QString passo;
        QString texto;
        QStringList nomes;        // the fields it asks for, as the window shows them
        QPointer<QWidget> dona;   // the window that showed it
    };
    QList<Nomeada> m_nomeadas;
    QObject m_contexto;   // the deferred look at the focus dies with the watcher
    QSet<QString> m_colunas;
    QString m_passo;
    QString m_ultima;
    int m_vezes = 0;
    int m_profundidade = 0;
};

// What a user sees of a window, to tell whether a button did anything: the
// value, state and visibility of every control, the rows and state of its
// datasets and those of the shared modules, and the windows open.
QStringList retratoDaJanela(QWidget* janela)
{
    QStringList r;
    if (!janela) return r;
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(janela)) continue;
        QString v;
        if (auto* le = qobject_cast<QLineEdit*>(w)) v = le->displayText();
        else if (auto* l = qobject_cast<QLabel*>(w)) v = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) v = b->text() + (b->isChecked() ? QStringLiteral("*") : QString());
        else if (auto* c = qobject_cast<QComboBox*>(w)) v = c->currentText() + QLatin1Char('/') + QString::number(c->count());
        else if (auto* t = qobject_cast<QTextEdit*>(w)) v = t->toPlainText();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) v = p->toPlainText();
        else if (auto* g = qobject_cast<QAbstractItemView*>(w))
            v = g->model() ? QStringLiteral("%1,%2").arg(g->model()->rowCount()).arg(g->currentIndex().row()) : QString();
        else if (auto* tab = qobject_cast<QTabWidget*>(w)) v = QString::number(tab->currentIndex());
        else continue;
        r << QStringLiteral("%1=%2%3").arg(nomeDe(w), v, w->isEnabled() ? QString() : QStringLiteral("-"));
    }
    QList<db::Query*> conjuntos = janela->findChildren<db::Query*>();
    if (Dados()) conjuntos += Dados()->findChildren<db::Query*>();
    for (db::Query* q : conjuntos)
        r << QStringLiteral("%1:%2:%3:%4").arg(q->objectName()).arg(static_cast<int>(q->state())).arg(q->active() ? q->recordCount() : -1).arg(q->active() ? q->recNo() : -1);
    int abertas = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible()) ++abertas;
    r << QStringLiteral("janelas=%1").arg(abertas);
    if (QClipboard* c = QApplication::clipboard()) r << QStringLiteral("memória=") + c->text();
    if (Principal()) r << QStringLiteral("filhas=%1").arg(Principal()->openChildren().size());
    return r;
}

// The controls the walk looks for, by what they say or their names.
bool ehIncluir(const QAbstractButton* b)
{
    static const QRegularExpression texto(QStringLiteral("^(incluir|novo|nova|novo registro|incluir registro)$"));
    static const QRegularExpression nome(QStringLiteral("^(botao|bt|btn|bitbtn|speedbutton)?incluir$"));
    return texto.match(semAcento(b->text())).hasMatch() || nome.match(semAcento(b->objectName())).hasMatch();
}
bool ehNavegador(const QAbstractButton* b)
{
    static const QRegularExpression nome(QStringLiteral("^(primeiro|anterior|proximo|ultimo)$"));
    static const QRegularExpression texto(QStringLiteral("^(<|>|\\|<|>\\||<<|>>)$"));
    static const QRegularExpression dica(QStringLiteral("^(primeiro|registro anterior|anterior|proximo|proximo registro|ultimo)$"));
    return nome.match(semAcento(b->objectName())).hasMatch() || texto.match(b->text().trimmed()).hasMatch() ||
           dica.match(semAcento(b->toolTip())).hasMatch();
}
bool ehCancelar(const QAbstractButton* b)
{
    return semAcento(b->text()) == QLatin1String("cancelar") || semAcento(b->objectName()).endsWith(QLatin1String("cancelar"));
}

template <class Teste>
QList<QAbstractButton*> botoes(QWidget* janela, Teste teste)
{
    QList<QAbstractButton*> r;
    if (!janela) return r;
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>())
        if (alcancavel(b, janela) && teste(b)) r << b;
    return r;
}

// What a valid value of a date, time or number mask is typed as: today for
// a date, 10:30 for a time, ones in every digit of a number; empty for a
// mask of letters.
QString valorValido(const QString& mascara)
{
    QString forma = mascara.section(QLatin1Char(';'), 0, 0);
    forma.remove(QRegularExpression(QStringLiteral("[<>!\\\\]")));
    static const QRegularExpression digito(QStringLiteral("[09#]"));
    forma.replace(digito, QStringLiteral("d"));
    const QDate hoje = QDate::currentDate();
    if (forma.startsWith(QLatin1String("dd/dd/dddd"))) return hoje.toString(QStringLiteral("ddMMyyyy")) + QString(forma.count(QLatin1Char('d')) - 8, QLatin1Char('1')).replace(QLatin1String("1111"), QStringLiteral("1030"));
    if (forma.startsWith(QLatin1String("dd/dd/dd"))) return hoje.toString(QStringLiteral("ddMMyy")) + QString(forma.count(QLatin1Char('d')) - 6, QLatin1Char('1')).replace(QLatin1String("1111"), QStringLiteral("1030"));
    if (forma.startsWith(QLatin1String("dd:dd"))) return QStringLiteral("1030") + QString(forma.count(QLatin1Char('d')) - 4, QLatin1Char('0'));
    if (forma.contains(QRegularExpression(QStringLiteral("[^d.,/:\\- ]")))) return {};
    return QString(forma.count(QLatin1Char('d')), QLatin1Char('1'));
}
// A date mask: what a wrong value is tried in.
bool ehData(const QString& mascara) { return mascara.section(QLatin1Char(';'), 0, 0).contains(QLatin1Char('/')); }
QString soDigitos(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

// The grids a line is typed into: shown once their page is, editable.
QList<ui::DBGrid*> gradesEditaveis(QWidget* janela)
{
    QList<ui::DBGrid*> r;
    for (ui::DBGrid* g : janela->findChildren<ui::DBGrid*>())
        if (g->isEditable() && g->isEnabled() && g->dataSource() && qobject_cast<db::DataSet*>(g->dataSource()->dataSet())) r << g;
    return r;
}
// Turns the pages over that hide `w`, by the tabs the user sees; false
// when it stays hidden.
bool mostra(QWidget* w, QWidget* janela)
{
    for (QWidget* p = w; p && p != janela; p = p->parentWidget())
        if (auto* tab = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr)) {
            const int i = tab->indexOf(p);
            if (i >= 0 && tab->currentIndex() != i && tab->isTabEnabled(i) && tab->isTabVisible(i)) {
                tab->setCurrentIndex(i);
                QApplication::processEvents();
            }
        }
    return alcancavel(w, janela);
}
// The page control that holds `w`, and another page of it the user may click.
std::pair<QTabWidget*, int> outraAba(QWidget* w, QWidget* janela)
{
    for (QWidget* p = w; p && p != janela; p = p->parentWidget())
        if (auto* tab = qobject_cast<QTabWidget*>(p)) {
            for (int i = 0; i < tab->count(); ++i)
                if (i != tab->currentIndex() && tab->isTabEnabled(i) && tab->isTabVisible(i)) return {tab, i};
        }
    return {nullptr, -1};
}
// A button clicked with the mouse: it takes the focus as its policy says.
void clica(QAbstractButton* b)
{
    if (b) QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

void clicaAba(QTabWidget* tab, int i)
{
    QTabBar* barra = tab->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
    QApplication::processEvents();
}

// The walk of one window, with its checks: one line per fault found.
class Percurso {
public:
    Percurso(VigiaMensagens& vigia, QList<BancoDoPrograma>& bancos, QString classe)
        : m_vigia(vigia), m_bancos(bancos), m_classe(std::move(classe))
    {
    }
    QStringList falhas;

    // One step of the user's: whatever it opens modally is closed; an
    // exception out of it is a fault.
    QStringList passo(const QString& nome, const std::function<void()>& faz)
    {
        m_vigia.passo(m_classe + QLatin1Char(' ') + nome);
        const bool mostraPassos = mostraOsPassos();
        if (mostraPassos) qInfo().noquote() << "passo:" << m_classe << nome;
        FechaModais fecha;
        try {
            faz();
        } catch (const std::exception& e) {
            falhas << QStringLiteral("%1 %2: exceção %3").arg(m_classe, nome, QString::fromUtf8(e.what()));
        } catch (...) {
            falhas << QStringLiteral("%1 %2: exceção").arg(m_classe, nome);
        }
        QApplication::processEvents();
        m_vigia.confere();
        if (mostraPassos) qInfo().noquote() << "  mensagens:" << m_vigia.transcript().simplified().left(300) << "abertos:" << fecha.abertos.join(QLatin1Char(','));
        return fecha.abertos;
    }

    // A value typed into each editable grid and the grid left by each road
    // but the close; then "Incluir" left by each road with nothing typed.
    void linhasEEmBranco(QWidget* aberta)
    {
        QPointer<QWidget> janela = aberta;
        int feitas = 0;
        constexpr int kGrades = 3;   // enough grids of a window to meet each road
        for (QPointer<ui::DBGrid> grade : gradesEditaveis(janela)) {
            if (!janela || feitas >= kGrades) break;
            ++feitas;
            for (const QString& via : {QStringLiteral("Tab"), QStringLiteral("aba"), QStringLiteral("navegador"), QStringLiteral("outro registro")}) {
                if (!janela || !grade) break;
                saiDaGrade(janela, grade, via, [&](bool& ha) { return saida(janela, grade, via, ha); });
            }
        }
        for (const QString& via : {QStringLiteral("navegador"), QStringLiteral("aba"), QStringLiteral("outro registro")}) {
            if (!janela) break;
            const QList<QAbstractButton*> incluir = botoes(janela, ehIncluir);
            if (incluir.isEmpty()) break;
            emBranco(via, [&] {
                incluir.first()->click();
                QApplication::processEvents();
            }, [&](bool& ha) { saida(janela, nullptr, via, ha); });
            volta(janela);
        }
    }

    // A value typed into the first editable grid, and the window closed
    // answering "Sim".
    void linhaAoFechar(QWidget* aberta, const std::function<void()>& fecha)
    {
        QPointer<QWidget> janela = aberta;
        // A lookup closes itself on the row chosen in its list: nothing is left to close.
        if (!janela) return;
        const QList<ui::DBGrid*> grades = gradesEditaveis(janela);
        if (grades.isEmpty()) {
            passo(QStringLiteral("fechando"), fecha);
            return;
        }
        QPointer<ui::DBGrid> grade = grades.first();
        saiDaGrade(janela, grade, QStringLiteral("fechar"), [&](bool& ha) {
            ha = true;
            fecha();
        });
        if (janela && janela->isVisible()) passo(QStringLiteral("fechando"), fecha);
    }

    // A new record: every enabled button pressed once, then each empty
    // mask clicked in its middle and typed, a wrong date refused once,
    // "Cancelar", "Incluir" once more and the close, storing no row.
    void novoRegistro(QWidget* aberta, const std::function<void()>& fecha)
    {
        QPointer<QWidget> janela = aberta;
        QList<QPointer<db::DataSet>> novos;
        const auto inclui = [&] {
            const QList<QAbstractButton*> incluir = botoes(janela, ehIncluir);

            if (incluir.isEmpty()) return false;
            QSet<db::DataSet*> antes;
            for (db::DataSet* ds : conjuntosEditando(janela)) antes.insert(ds);
            passo(QStringLiteral("Incluir"), [&] { incluir.first()->click(); });
            novos.clear();
            for (db::DataSet* ds : conjuntosEditando(janela))
                if (!antes.contains(ds)) novos << ds;
            return true;
        };
        const auto emInclusao = [&] {
            for (const QPointer<db::DataSet>& ds : novos)
                if (ds && ds->state() == db::State::Insert) return true;
            return false;
        };
        if (inclui() && !novos.isEmpty()) {
            cliquesNasGrades(janela);
            botoesAntesDeGravar(janela, emInclusao, inclui);
        }
        if (janela && !emInclusao()) inclui();
        mascaras(janela);
        if (janela && !emInclusao()) inclui();
        if (janela && !botoes(janela, ehIncluir).isEmpty()) {
            emBranco(QStringLiteral("fechar"), [&] { inclui(); }, [&](bool&) { fecha(); });
        } else {
            passo(QStringLiteral("fechando"), fecha);
        }
        // A close the window finishes from its event loop has a moment.
        QTest::qWaitFor([&] { return !janela || !janela->isVisible(); }, 500);
        if (janela && janela->isVisible()) {
            falhas << QStringLiteral("%1: o fechamento da janela não a fechou").arg(m_classe);
            passo(QStringLiteral("fechando de novo"), fecha);
        }
    }

private:
    // Types into the grid (the empty one's first line, or a new line after
    // the last), leaves it by `sai` and tells what became of the line: what
    // the grid showed is in the database, or the user was told or asked.
    // `sai` says whether the road was there to take.
    void saiDaGrade(QPointer<QWidget> janela, QPointer<ui::DBGrid> grade, const QString& via, const std::function<void(bool&)>& sai)
    {
        if (!mostra(grade, janela)) return;
        auto* ds = qobject_cast<db::DataSet*>(grade->dataSource()->dataSet());
        if (!ds || !ds->active()) return;
        QPointer<db::DataSet> conjunto = ds;
        const bool vazia = grade->model()->rowCount() == 0;
        const QString nome = QStringLiteral("grade %1 (%2) saindo por %3").arg(grade->objectName(), vazia ? QStringLiteral("vazia") : QStringLiteral("linha nova"), via);
        const RetratosDosBancos antes = retratosDosBancos(m_bancos);
        mensagens().clear();
        bool digitou = false;
        // A grid with lines takes, in its new line, the value its first line
        // holds in that column (a code that exists); an empty one a digit.
        QString valor = QStringLiteral("7");
        if (!vazia && grade->keyColumn() >= 0)
            if (db::Field* f = grade->dataModel()->columnField(grade->keyColumn()))
                if (const QString v = grade->dataModel()->index(0, grade->keyColumn()).data(Qt::DisplayRole).toString().trimmed();
                    !v.isEmpty() && v.size() <= 20 && f->dataSet() && std::all_of(v.cbegin(), v.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; }))
                    valor = v;
        const QStringList abertos = passo(nome + QStringLiteral(": digitando ") + valor, [&] {
            grade->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            if (!vazia) {
                const QModelIndex ultima = grade->model()->index(grade->model()->rowCount() - 1, qMax(0, grade->keyColumn()));
                grade->setCurrentIndex(ultima);
                QTest::keyClick(grade, Qt::Key_Insert);
            }
            // Key by key where the focus is: the first key opens the cell's editor.
            for (QChar c : valor) {
                if (!grade) break;
                QWidget* alvo = QApplication::focusWidget();
                QTest::keyClick(alvo && (alvo == grade || grade->isAncestorOf(alvo)) ? alvo : grade.data(), c.toLatin1());
            }
            m_vigia.usuarioMudou();
            digitou = true;
        });
        if (!digitou || !grade || !conjunto) return;
        const bool disse = !mensagens().seen().empty() || !abertos.isEmpty();
        if (!conjunto->active() || (conjunto->state() != db::State::Insert && conjunto->state() != db::State::Edit)) return;
        // What was typed is in the cell's editor or in the field.
        QString mostrado;
        bool lista = false;   // a pick list takes a key as the first letter of an item
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()); editor && grade->isAncestorOf(editor)) mostrado = editor->text();
        if (auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget()); combo && grade->isAncestorOf(combo)) {
            lista = !combo->isEditable();
            mostrado = combo->currentText();
        }
        const int coluna = grade->currentIndex().isValid() ? grade->currentIndex().column() : grade->keyColumn();
        if (db::Field* f = coluna >= 0 ? grade->dataModel()->columnField(coluna) : nullptr; f && mostrado.isEmpty()) mostrado = f->asString();
        if (!disse && !lista && !mostrado.contains(valor))
            falhas << QStringLiteral("%1 %2: o %3 digitado não aparece na linha (mostra \"%4\")").arg(m_classe, nome, valor, mostrado);
        // A key that starts no item of a list chose nothing: the line shows
        // nothing typed, and there is none to lose.
        const bool nadaEscolhido = lista && mostrado.trimmed().isEmpty();
        mensagens().clear();
        bool ha = false;
        passo(nome, [&] { sai(ha); });
        if (!ha || nadaEscolhido) {
            // No such road here: the line is dropped as the user would drop it.
            if (conjunto && conjunto->state() != db::State::Browse) passo(QStringLiteral("Esc"), [&] {
                    if (grade) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grade.data(), Qt::Key_Escape);
                    if (conjunto && conjunto->state() != db::State::Browse) conjunto->cancel();
                });
            return;
        }
        const bool saiu = !conjunto || !conjunto->active() || conjunto->state() == db::State::Browse;
        const bool avisado = !mensagens().seen().empty();
        const QStringList mudou = diferencasDosBancos(antes, retratosDosBancos(m_bancos));
        if (saiu && !avisado && mudou.isEmpty())
            falhas << QStringLiteral("%1 %2: a linha digitada sumiu sem gravar nem perguntar").arg(m_classe, nome);
        // A window closed (or hidden, as the main window keeps its children)
        // with the line still being written loses it at the program's exit.
        if (!saiu && !avisado && (!janela || !janela->isVisible()))
            falhas << QStringLiteral("%1 %2: a janela fechou com a linha por gravar, sem gravar nem perguntar").arg(m_classe, nome);
        if (janela && janela->isVisible()) volta(janela);
    }

    // The roads out of a line or a record: true in `ha` when the window
    // offers it. `grade` is the grid left, when one is.
    bool saida(QPointer<QWidget> janela, QPointer<ui::DBGrid> grade, const QString& via, bool& ha)
    {
        ha = false;
        if (!janela) return false;
        if (via == QLatin1String("Tab")) {
            ha = true;
            // Out of the grid: Tab from its editor, then from the grid on,
            // each key a step of the user's.
            for (int i = 0; i < 40; ++i) {
                QWidget* f = QApplication::focusWidget();
                if (!f || !grade || (f != grade && !grade->isAncestorOf(f))) break;
                if (i > 0) m_vigia.passo(m_classe + QStringLiteral(" Tab %1").arg(i + 1));
                QTest::keyClick(f, Qt::Key_Tab);
                QApplication::processEvents();
            }
        } else if (via == QLatin1String("aba")) {
            const auto [tab, i] = outraAba(grade ? static_cast<QWidget*>(grade.data()) : janela->findChild<QTabWidget*>(), janela);
            if (!tab) return false;
            ha = true;
            clicaAba(tab, i);
        } else if (via == QLatin1String("navegador")) {
            const QList<QAbstractButton*> nav = botoes(janela, ehNavegador);
            if (nav.isEmpty()) return false;
            ha = true;
            // The next record, or the one before from the last.
            QAbstractButton* b = nav.first();
            for (QAbstractButton* n : nav)
                if (semAcento(n->objectName()) == QLatin1String("anterior") || n->text().trimmed() == QLatin1String("<")) b = n;
            clica(b);
        } else if (via == QLatin1String("outro registro")) {
            for (ui::DBGrid* outra : janela->findChildren<ui::DBGrid*>()) {
                if (outra == grade || !alcancavel(outra, janela) || !outra->model() || outra->model()->rowCount() < 2) continue;
                int linha = outra->currentIndex().row() == 0 ? 1 : 0;
                int coluna = 0;
                while (coluna < outra->model()->columnCount() && outra->isColumnHidden(coluna)) ++coluna;
                const QRect r = outra->visualRect(outra->model()->index(linha, coluna));
                if (!r.isValid()) continue;
                ha = true;
                QTest::mouseClick(outra->viewport(), Qt::LeftButton, {}, r.center());
                break;
            }
        }
        QApplication::processEvents();
        return ha;
    }

    // "Incluir" (by `inclui`) and the record left by `sai` with nothing
    // typed: no table gains a row.
    void emBranco(const QString& via, const std::function<void()>& inclui, const std::function<void(bool&)>& sai)
    {
        const RetratosDosBancos antes = retratosDosBancos(m_bancos);
        passo(QStringLiteral("Incluir em branco"), inclui);
        bool ha = false;
        passo(QStringLiteral("Incluir em branco e saindo por ") + via, [&] { sai(ha); });
        if (!ha && via != QLatin1String("fechar")) return;
        const RetratosDosBancos depois = retratosDosBancos(m_bancos);
        QStringList novas;
        for (auto b = depois.cbegin(); b != depois.cend(); ++b)
            for (const QString& t : b->nomes(antes.value(b.key())))
                if (b->de(t).first > antes.value(b.key()).de(t).first && !escritaPermitida(t))
                    novas << (b.key() == QLatin1String("fatura") ? t : b.key() + QLatin1Char('.') + t);
        if (!novas.isEmpty())
            falhas << QStringLiteral("%1 Incluir e saindo por %2 sem digitar nada: gravou linha em %3").arg(m_classe, via, novas.join(QStringLiteral(", ")));
    }
    // Back to browsing after a road that stayed on the new record: its
    // "Cancelar", or the datasets cancelled as Esc would.
    void volta(QPointer<QWidget> janela)
    {
        if (!janela || conjuntosEditando(janela).isEmpty()) return;
        const QList<QAbstractButton*> cancelar = botoes(janela, ehCancelar);
        passo(QStringLiteral("Cancelar"), [&] {
            if (!cancelar.isEmpty()) cancelar.first()->click();
            QApplication::processEvents();
            for (db::DataSet* ds : conjuntosEditando(janela)) ds->cancel();
        });
    }

    // On a new record, a click into each grid before any box is filled,
    // then one into a box of the window: a refusal is told, and does not
    // come back each time its box is dismissed.
    void cliquesNasGrades(QPointer<QWidget> janela)
    {
        constexpr int kGrades = 3;
        int feitas = 0;
        for (QPointer<ui::DBGrid> grade : janela->findChildren<ui::DBGrid*>()) {
            if (!janela || feitas >= kGrades) break;
            if (!grade || !grade->isEnabled() || !mostra(grade, janela)) continue;
            ++feitas;
            passo(QStringLiteral("clique na grade %1 do registro novo").arg(grade->objectName()), [&] {
                QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->viewport()->rect().center());
            });
            if (!janela) return;
            QWidget* caixa = nullptr;
            for (QWidget* w : janela->findChildren<QWidget*>())
                if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                    alcancavel(w, janela) && !(grade && grade->isAncestorOf(w))) {
                    caixa = w;
                    break;
                }
            if (caixa)
                passo(QStringLiteral("clique em %1 depois da grade %2").arg(caixa->objectName(), grade ? grade->objectName() : QString()),
                      [&] { QTest::mouseClick(caixa, Qt::LeftButton, {}, caixa->rect().center()); });
        }
    }

    // Every enabled button of a new record pressed once: it does its work
    // (something of the window, its data or the database changes, a window
    // opens) or tells why not.
    void botoesAntesDeGravar(QPointer<QWidget> janela, const std::function<bool()>& emInclusao, const std::function<bool()>& inclui)
    {
        QList<QPointer<QAbstractButton>> alvos;
        for (QAbstractButton* b : botoes(janela, [](QAbstractButton* b) {
                 // The toolkit's own buttons (a tab bar's arrows) have no name;
                 // a text's format (one letter), "Limpar" on an empty box and
                 // "Hoje" on today show nothing new on a new record.
                 static const QRegularExpression semEfeito(QStringLiteral("^(limpar|hoje|.)$"));
                 return !soFecha(b->objectName(), b->text()) && !ehIncluir(b) && !ehNavegador(b) && !ehCancelar(b) &&
                        !semEfeito.match(semAcento(b->text())).hasMatch() &&
                        !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b) && b->isEnabled() && !b->objectName().isEmpty() &&
                        !b->objectName().startsWith(QLatin1String("qt_"));
             }))
            alvos << b;
        QList<QPointer<QMdiSubWindow>> jaAbertas;
        if (Principal())
            for (QMdiSubWindow* s : Principal()->openChildren()) jaAbertas << s;
        for (const QPointer<QAbstractButton>& b : alvos) {
            if (!janela || !b || !alcancavel(b, janela) || !b->isEnabled()) continue;
            if (!emInclusao() && !inclui()) return;
            if (!b || !alcancavel(b, janela)) continue;
            const QString nome = QStringLiteral("%1 \"%2\" num registro novo").arg(b->objectName(), b->text());
            const QStringList antesJanela = retratoDaJanela(janela);
            const RetratosDosBancos antes = retratosDosBancos(m_bancos);
            mensagens().clear();
            const QStringList abertos = passo(nome, [&] { clica(b); });
            const bool mudouJanela = !janela || retratoDaJanela(janela) != antesJanela;
            const bool mudouBanco = !diferencasDosBancos(antes, retratosDosBancos(m_bancos)).isEmpty();
            if (!mudouJanela && !mudouBanco && abertos.isEmpty() && mensagens().seen().empty() && mensagens().inputs().empty())
                falhas << QStringLiteral("%1 %2: não fez nada nem disse por quê").arg(m_classe, nome);
            // What the button opened beside is closed again.
            if (Principal())
                for (QMdiSubWindow* s : Principal()->openChildren())
                    if (!jaAbertas.contains(s) && (!janela || (s != janela && !s->isAncestorOf(janela)))) {
                        passo(QStringLiteral("fechando o que ") + nome + QStringLiteral(" abriu"), [s] { s->close(); });
                    }
        }
    }

    // Each empty date or time mask of the window: a click into its middle
    // and a valid value typed give that value; the first one then gets a
    // wrong date, refused once for the Tab out, "Cancelar" and the close.
    void mascaras(QPointer<QWidget> janela)
    {
        if (!janela) return;
        QList<QPointer<QLineEdit>> caixas;
        for (QLineEdit* le : janela->findChildren<QLineEdit*>())
            if (!le->inputMask().isEmpty() && !valorValido(le->inputMask()).isEmpty() && alcancavel(le, janela) && !le->isReadOnly() &&
                soDigitos(le->displayText()).isEmpty())
                caixas << le;
        constexpr int kCaixas = 3;
        QPointer<QLineEdit> primeira;
        for (int i = 0; i < caixas.size() && i < kCaixas; ++i) {
            QPointer<QLineEdit> le = caixas[i];
            if (!janela || !le || !alcancavel(le, janela) || le->isReadOnly()) continue;
            const QString valor = valorValido(le->inputMask());
            const QString nome = QStringLiteral("máscara %1 vazia, clique no meio e %2").arg(le->objectName(), valor);
            mensagens().clear();
            passo(nome, [&] {
                QTest::mouseClick(le, Qt::LeftButton, {}, le->rect().center());
                QApplication::processEvents();
                if (le) QTest::keyClicks(le, valor);
                m_vigia.usuarioMudou();
            });
            if (!le) continue;
            // A value its field's rule refuses is told; what the box shows
            // then is the rule's business.
            if (soDigitos(le->displayText()) != valor && mensagens().seen().empty())
                falhas << QStringLiteral("%1 %2: a caixa mostra \"%3\"").arg(m_classe, nome, le->displayText());
            if (!primeira && ehData(le->inputMask())) primeira = le;
        }
        if (!primeira || !janela) return;
        // A wrong date: refused once, whatever road the user then takes.
        const QString errada = QString(soDigitos(primeira->displayText()).size(), QLatin1Char('9'));
        mensagens().clear();
        passo(QStringLiteral("máscara %1 com %2 e Tab").arg(primeira->objectName(), errada), [&] {
            primeira->setFocus(Qt::MouseFocusReason);
            primeira->selectAll();
            QTest::keyClicks(primeira, errada);
            m_vigia.usuarioMudou();
            QTest::keyClick(primeira, Qt::Key_Tab);
        });
        const int recusas = static_cast<int>(mensagens().seen().size());
        // "Cancelar" of the window the box stands in: the window's own, or
        // that of a window of its own a button opened (its record alone is
        // the one cancelled).
        QPointer<QWidget> dona = primeira && primeira->window() != janela->window() ? primeira->window() : janela.data();
        const QList<QAbstractButton*> cancelar = botoes(dona, ehCancelar);
        if (!cancelar.isEmpty()) {
            const QList<db::DataSet*> editando = conjuntosEditando(dona);
            passo(QStringLiteral("Cancelar com a data errada"), [&] { cancelar.first()->click(); });
            if (janela && dona) {
                QStringList ficaram;
                for (db::DataSet* ds : conjuntosEditando(dona))
                    if (editando.contains(ds) && ds->parent() && (ds->parent() == dona || dona->isAncestorOf(qobject_cast<QWidget*>(ds->parent()))))
                        ficaram << ds->objectName();
                if (!ficaram.isEmpty())
                    falhas << QStringLiteral("%1 Cancelar com a data errada em %2: não cancelou (%3 em edição)")
                                  .arg(m_classe, primeira ? primeira->objectName() : QString(), ficaram.join(QStringLiteral(", ")));
            }
        }
        // The refusal (the first message after the Tab) is told once on the
        // whole road: the Tab, "Cancelar" and the close that follows.
        if (recusas > 0) {
            const QString recusa = mensagens().seen().front().text;
            int vezes = 0;
            for (const auto& m : mensagens().seen()) vezes += m.text == recusa ? 1 : 0;
            if (vezes > 1) falhas << QStringLiteral("%1 data errada: \"%2\" dita %3 vezes").arg(m_classe, recusa.simplified().left(120)).arg(vezes);
        }
    }

    ScriptedMessages& mensagens() { return m_vigia; }

    VigiaMensagens& m_vigia;
    QList<BancoDoPrograma>& m_bancos;
    QString m_classe;
};

// The program as the user with every right meets it, on the demo rows of
// every kind and a return request of the admission.
class JanelasComDireitos : public JanelasDoDemo {
protected:
    void SetUp() override
    {
        JanelasDoDemo::SetUp();
        if (HasFatalFailure()) return;
        criaDados();
        auto v = std::make_unique<VigiaMensagens>(colunas());
        vigia = v.get();
        mensagens = std::move(v);
        // The server's errors reach the user as the program translates them.
        ui::setExceptionHandler([](std::exception_ptr e) {
            if (TSGBD* m = SGBD()) m->ControleDeErroException(e);
            else ui::defaultExceptionHandler(e);
        });
        montaJanelas(kTodosOsDireitos);
        bancos = bancosDoModelo();
    }
    QString modelo() const override { return QStringLiteral("plenos"); }
    void poeLinhas() override
    {
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, EXPIRA, BARRAPROG, SOLICITASENHA) "
                "VALUES (:P0, 'PLENO', 'PLENO', 'S', :P1, 'S', 'N')",
                {kTodosOsDireitos, QDate::currentDate().addYears(1)});
        for (const QString& p : programasDoMenu())
            executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, 'S', 'S', 'S', 'S')",
                    {kTodosOsDireitos, p});
        criaLinhas();
        criaDevolucao();
    }
    void TearDown() override
    {
        desmontaJanelas();
        ui::setExceptionHandler(nullptr);
        vigia = nullptr;
        mensagens.reset();
        JanelasDoDemo::TearDown();
    }
    // The columns of the main and stock databases, as a message must not name
    // them (not the walk's own log's). Every case's databases are copies of
    // the same: read by the first.
    QSet<QString> colunas()
    {
        static const QSet<QString> r = [this] {
            QSet<QString> nomes;
            for (auto [banco, trans] : {std::pair{sgbd->Fatura, sgbd->TransFatura}, std::pair{sgbd->Almoxa, sgbd->TransAlmoxa}}) {
                if (!banco) continue;
                banco->ensureConnected();
                db::Query q(banco, trans);
                q.setSql(QStringLiteral("SELECT DISTINCT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                        "AND RDB$RELATION_NAME NOT IN (:LOG, :LINHAS)"));
                q.setParam(QStringLiteral("LOG"), tabelaDasEscritas());
                q.setParam(QStringLiteral("LINHAS"), tabelaDasLinhas());
                q.open();
                for (; !q.eof(); q.next()) nomes.insert(q.field(0)->asString());
                q.close();
            }
            return nomes;
        }();
        return r;
    }
    // A return request of the admission with one item, in the stock database.
    void criaDevolucao()
    {
        db::Query d(sgbd->Almoxa, sgbd->TransAlmoxa);
        d.setSql(QStringLiteral("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, HORA, CODIGO, A_CODIGO1, IMPRESSO, ESTOQUE, CODIGOINT) "
                                "VALUES (9601, 2, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 5, 5, 'N', 1, %1)")
                     .arg(kInternacao));
        d.execSQL();
        db::Query l(sgbd->Almoxa, sgbd->TransAlmoxa);
        l.setSql(QStringLiteral("INSERT INTO SOLDEV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (1, 9601, 18, 1)"));
        l.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
        sgbd->Almoxa->executeImmediate(QStringLiteral("SET GENERATOR GEN_SOLDEV1 TO 9601"));
        sgbd->Almoxa->executeImmediate(QStringLiteral("SET GENERATOR GEN_SOLDEV2 TO 1"));
    }

    // The window of `classe` opened as the user opens it: a child window by
    // its menu item, a dialog by the registry; with the price guide (a
    // window that stays open) beside it.
    QPointer<QWidget> abre(const QString& classe)
    {
        mensagens->clear();
        vigia->passo(classe + QStringLiteral(" abrindo"));
        const menu::Item* item = itemDe(classe);
        QPointer<QWidget> janela;
        FechaModais fecha;
        if (item && item->abertura == menu::Abertura::Filha) {
            janela = principal->ExecutaItemMenu(QLatin1String(item->nome));
        } else {
            janela = registro.factory(classe)();
            if (janela) {
                fecha.poupada = janela;
                comoQuemAbre(classe, janela);
                janela->setAttribute(Qt::WA_DeleteOnClose);
                janela->show();
            }
        }
        QApplication::processEvents();
        if (janela) {
            posiciona(classe, janela);
            if (QWidget* topo = janela->window()) {
                topo->activateWindow();
                QApplication::setActiveWindow(topo);
            }
            QApplication::processEvents();
        }
        return janela;
    }
    void abreAoLado(const QString& classe)
    {
        FechaModais fecha;
        principal->ExecutaItemMenu(classe == QLatin1String("TSimpro") ? QStringLiteral("Opcao38") : QStringLiteral("Opcao39"));
        QApplication::processEvents();
    }
    std::function<void()> fechaDe(QPointer<QWidget> janela)
    {
        return [janela] {
            if (!janela) return;
            if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) sub->close();
            else janela->close();
            QApplication::processEvents();
        };
    }
    // Every window gone, the ones the main window keeps hidden as well: the
    // next opening makes them anew.
    void fechaTudo()
    {
        FechaModais fecha;
        for (QMdiSubWindow* sub : principal->findChildren<QMdiSubWindow*>()) delete sub;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && t != principal.get() && t->testAttribute(Qt::WA_DeleteOnClose)) t->close();
        QApplication::processEvents();
    }

    // The whole walk of one window.
    QStringList percorre(const QString& classe)
    {
        Percurso p(*vigia, bancos, classe);
        abreAoLado(classe);
        QPointer<QWidget> janela = abre(classe);
        if (!janela) return {classe + QStringLiteral(": não abriu: ") + mensagens->transcript().simplified()};
        p.linhasEEmBranco(janela);
        p.linhaAoFechar(janela, fechaDe(janela));
        fechaTudo();
        abreAoLado(classe);
        janela = abre(classe);
        if (janela) p.novoRegistro(janela, fechaDe(janela));
        fechaTudo();
        QStringList r = p.falhas;
        r << vigia->falhas;
        vigia->falhas.clear();
        r.removeDuplicates();
        return r;
    }

    VigiaMensagens* vigia = nullptr;
    QList<BancoDoPrograma> bancos;
};

// Faults the walk finds in one window each, not mended yet: each line is a
// window and a piece of the fault's line. The walk passes over them and
// fails when one is no longer found (its entry goes with the mend).
struct FaltaConhecida {
    const char* classe;
    const char* trecho;
    // Found only when the machine is slow enough for a window's timer to
    // fire again meanwhile: not missed when absent.
    bool asVezes = false;
};
const std::vector<FaltaConhecida>& faltasConhecidas()
{
    static const std::vector<FaltaConhecida> lista = {
    };
    return lista;
}

// The walk's lines less the known faults of the window, and a line for
// each known fault of it no longer found.
QStringList semAsConhecidas(const QString& classe, const QStringList& falhas)
{
    QStringList r;
    QSet<int> achadas;
    const auto& lista = faltasConhecidas();
    for (const QString& f : falhas) {
        bool conhecida = false;
        for (int i = 0; i < static_cast<int>(lista.size()); ++i)
            if (classe == QLatin1String(lista[i].classe) && f.contains(QString::fromUtf8(lista[i].trecho))) {
                conhecida = true;
                achadas.insert(i);
            }
        if (!conhecida) r << f;
    }
    for (int i = 0; i < static_cast<int>(lista.size()); ++i)
        if (classe == QLatin1String(lista[i].classe) && !achadas.contains(i) && !lista[i].asVezes)
            r << QStringLiteral("%1: a falta conhecida \"%2\" não aparece mais (tire-a da lista)").arg(classe, QString::fromUtf8(lista[i].trecho));
    return r;
}

std::vector<std::string> classesComDireitos()
{
    ui::WindowRegistry registro;
    RegistraJanelas(registro);
    QStringList nomes = registro.classNames();
    nomes.sort();
    std::vector<std::string> r;
    for (const QString& n : nomes) r.push_back(n.toStdString());
    return r;
}

class CadaJanelaComDireitos : public JanelasComDireitos, public ::testing::WithParamInterface<std::string> {};

}  // namespace

TEST_P(CadaJanelaComDireitos, NenhumCaminhoDoUsuarioPrendeOuPerdeOQueEleFez)
{
    const QString classe = QString::fromStdString(GetParam());
    ASSERT_TRUE(registro.contains(classe));
    poeNoAtendimento(atendimentoDe(classe));
    const QStringList falhas = semAsConhecidas(classe, percorre(classe));
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " falhas:\n" << s(falhas.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Registradas, CadaJanelaComDireitos, ::testing::ValuesIn(classesComDireitos()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });


namespace {

// Windows planted beside the program's, each with one fault of a kind the
// walk looks for, in the main window's area as the program's own are.
class PercursoPlantado : public JanelasComDireitos {
protected:
    void SetUp() override
    {
        JanelasComDireitos::SetUp();
        executa("CREATE TABLE PLANTADA (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        executa("CREATE GENERATOR GEN_PLANTADA");
        executa("SET GENERATOR GEN_PLANTADA TO 1");
        executa("INSERT INTO PLANTADA (CODIGO, NOME) VALUES (1, 'UM')");
        bancos = bancosDoModelo();
    }
    // A child window of the main window holding `janela`.
    QPointer<QWidget> filha(QWidget* janela)
    {
        janela->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* sub = principal->mdiArea()->addSubWindow(janela);
        sub->resize(700, 400);
        sub->show();
        principal->mdiArea()->setActiveSubWindow(sub);
        principal->activateWindow();
        QApplication::setActiveWindow(principal.get());
        QApplication::processEvents();
        return janela;
    }
    // A window of lines on PLANTADA: its grid, "Incluir", a navigator whose
    // ">" and "<" go through `navega`, and `extra` for the plant's own.
    struct Plantada {
        QWidget* janela;
        db::DataSet* ds;
        ui::DBGrid* grade;
    };
    Plantada plantada(const std::function<void(db::DataSet&)>& navega)
    {
        auto* janela = new QWidget;
        janela->setObjectName(QStringLiteral("Plantada"));
        auto* ds = new db::DataSet(sgbd->Fatura, sgbd->TransFatura, janela);
        ds->setObjectName(QStringLiteral("Linhas"));
        // The name first: the grid's line is typed there, the code drawn on saving.
        ds->setSql(QStringLiteral("SELECT NOME, CODIGO FROM PLANTADA ORDER BY CODIGO"));
        ds->generatorField = {QStringLiteral("CODIGO"), QStringLiteral("GEN_PLANTADA")};
        ds->setInsertSql(QStringLiteral("INSERT INTO PLANTADA (CODIGO, NOME) VALUES (:CODIGO, :NOME)"));
        ds->setModifySql(QStringLiteral("UPDATE PLANTADA SET CODIGO = :CODIGO, NOME = :NOME WHERE CODIGO = :OLD_CODIGO"));
        ds->keyFields = QStringLiteral("CODIGO");
        ds->open();
        auto* fonte = new db::DataSource(ds, janela);
        auto* l = new QVBoxLayout(janela);
        auto* grade = new ui::DBGrid(janela);
        grade->setObjectName(QStringLiteral("Grade"));
        grade->setDataSource(fonte);
        grade->setEditable(true);
        l->addWidget(grade);
        auto* nome = new ui::DBEdit(fonte, QStringLiteral("NOME"), janela);
        nome->setObjectName(QStringLiteral("w_Nome"));
        l->addWidget(nome);
        for (const char* n : {"Anterior", "Proximo"}) {
            // Speed buttons, as the program's navigators are: they take no focus.
            auto* b = new QPushButton(QString::fromLatin1(n), janela);
            b->setObjectName(QString::fromLatin1(n));
            b->setFocusPolicy(Qt::NoFocus);
            QObject::connect(b, &QPushButton::clicked, janela, ui::guarded([ds, navega] { navega(*ds); }));
            l->addWidget(b);
        }
        return {janela, ds, grade};
    }
    QStringList percorrePlantada(QWidget* janela, const std::function<void(Percurso&, QWidget*)>& faz)
    {
        Percurso p(*vigia, bancos, QStringLiteral("Plantada"));
        faz(p, janela);
        QStringList r = p.falhas;
        r << vigia->falhas;
        vigia->falhas.clear();
        return r;
    }
};

bool tem(const QStringList& falhas, const QString& trecho)
{
    for (const QString& f : falhas)
        if (f.contains(trecho)) return true;
    return false;
}

}  // namespace

// A grid whose line the navigator drops without a word is caught on that
// road; the same grid whose navigator saves the line first passes.
TEST_F(PercursoPlantado, ALinhaQueONavegadorDescartaEApanhada)
{
    {
        Plantada boa = plantada([](db::DataSet& ds) {
            ds.checkBrowseMode();
            ds.next();
        });
        QPointer<QWidget> j = filha(boa.janela);
        const QStringList falhas = percorrePlantada(j, [](Percurso& p, QWidget* w) { p.linhasEEmBranco(w); });
        EXPECT_FALSE(tem(falhas, QStringLiteral("sumiu"))) << s(falhas.join(QLatin1Char('\n')));
        EXPECT_GE(valor("SELECT COUNT(*) FROM PLANTADA").toInt(), 2);
        fechaTudo();
    }
    Plantada ma = plantada([](db::DataSet& ds) {
        ds.cancel();
        ds.next();
    });
    QPointer<QWidget> j = filha(ma.janela);
    const QStringList falhas = percorrePlantada(j, [](Percurso& p, QWidget* w) { p.linhasEEmBranco(w); });
    EXPECT_TRUE(tem(falhas, QStringLiteral("Plantada grade Grade (linha nova) saindo por navegador: a linha digitada sumiu sem gravar nem perguntar")))
        << s(falhas.join(QLatin1Char('\n')));
    fechaTudo();
}

// "Incluir" that stores a row of the rights (a table with rows of the demo)
// before anything is typed is caught whichever table it writes; one that
// only writes rows that were there (the rights of the user rewritten) adds
// none, and passes.
TEST_F(PercursoPlantado, UmaLinhaGravadaPorIncluirSemNadaDigitadoEApanhada)
{
    const auto comIncluir = [this](const std::function<void(int)>& grava) {
        Plantada p = plantada([](db::DataSet& ds) {
            ds.checkBrowseMode();
            ds.next();
        });
        auto* incluir = new QPushButton(QStringLiteral("Incluir"), p.janela);
        incluir->setObjectName(QStringLiteral("BotaoIncluir"));
        p.janela->layout()->addWidget(incluir);
        auto vezes = std::make_shared<int>(0);
        QObject::connect(incluir, &QPushButton::clicked, p.janela, [grava, vezes] { grava(++*vezes); });
        return percorrePlantada(filha(p.janela), [](Percurso& percurso, QWidget* w) { percurso.linhasEEmBranco(w); });
    };
    const int direitos = valor("SELECT COUNT(*) FROM ACESSOSM WHERE OPERADOR = :P0", {kTodosOsDireitos}).toInt();
    ASSERT_GT(direitos, 0);
    const QStringList reescritos = comIncluir([this](int) {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("UPDATE ACESSOSM SET IMPRIMIR = 'S' WHERE OPERADOR = :P"));
        q.setParam(QStringLiteral("P"), kTodosOsDireitos);
        q.execSQL();
    });
    EXPECT_FALSE(tem(reescritos, QStringLiteral("gravou linha"))) << s(reescritos.join(QLatin1Char('\n')));
    fechaTudo();
    const QStringList incluidos = comIncluir([this](int vez) {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P, :G, 'N', 'N', 'N', 'N')"));
        q.setParam(QStringLiteral("P"), kTodosOsDireitos);
        q.setParam(QStringLiteral("G"), QStringLiteral("Plantado %1").arg(vez));
        q.execSQL();
    });
    EXPECT_TRUE(tem(incluidos, QStringLiteral("Plantada Incluir e saindo por navegador sem digitar nada: gravou linha em ACESSOSM")))
        << s(incluidos.join(QLatin1Char('\n')));
    fechaTudo();
}

// A grid whose entering shows the same refusal each time the focus comes
// back to it (the box dismissed) is a trap; a button's message with the
// dataset layer's own text is an internal text.
TEST_F(PercursoPlantado, AArmadilhaEOTextoInternoSaoApanhados)
{
    Plantada p = plantada([](db::DataSet& ds) { ds.next(); });
    auto* incluir = new QPushButton(QStringLiteral("Incluir"), p.janela);
    incluir->setObjectName(QStringLiteral("Incluir"));
    p.janela->layout()->addWidget(incluir);
    db::DataSet* ds = p.ds;
    QObject::connect(incluir, &QPushButton::clicked, p.janela, ui::guarded([ds] { ds->append(); }));
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), p.janela);
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    p.janela->layout()->addWidget(imprimir);
    QObject::connect(imprimir, &QPushButton::clicked, p.janela, [] { ui::error(QStringLiteral("Conjunto de dados fechado")); });
    // Entering the grid of a new record refuses, every time.
    struct Recusa : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::FocusIn) ui::warning(QStringLiteral("Informe o nome antes dos itens."));
            return false;
        }
    };
    auto* recusa = new Recusa;
    recusa->setParent(p.grade);
    p.grade->installEventFilter(recusa);
    QPointer<QWidget> j = filha(p.janela);
    const QStringList falhas = percorrePlantada(j, [this](Percurso& c, QWidget* w) { c.novoRegistro(w, fechaDe(w)); });
    EXPECT_TRUE(tem(falhas, QStringLiteral("armadilha, \"Informe o nome antes dos itens.\" três vezes sem mudança do usuário")))
        << s(falhas.join(QLatin1Char('\n')));
    EXPECT_TRUE(tem(falhas, QStringLiteral("Imprimir \"Imprimir\" num registro novo: texto interno \"Conjunto de dados fechado\"")))
        << s(falhas.join(QLatin1Char('\n')));
    fechaTudo();
}

// A window beside that takes the focus whenever the main window's
// activation changes leaves the user typing into it after a message of
// another window: caught. Beside one that takes it only while it is the
// child in front, the same message passes.
TEST_F(PercursoPlantado, OFocoTomadoPelaJanelaAoLadoEApanhado)
{
    // Its search box takes the focus whenever the program's window in
    // front changes (a box shown, a box gone), or (the sound one) only
    // while it is the child in front.
    struct AoLado : QWidget {
        bool todaAtivacao = false;
        QLineEdit* busca = new QLineEdit(this);
        AoLado()
        {
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
                auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
                const bool naFrente = sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
                if (w && isVisible() && (todaAtivacao || naFrente)) QTimer::singleShot(0, busca, [b = busca] { b->setFocus(); });
            });
        }
    };
    for (const bool todaAtivacao : {false, true}) {
        auto* lado = new AoLado;
        lado->setObjectName(QStringLiteral("AoLado"));
        lado->busca->setObjectName(QStringLiteral("Busca"));
        lado->todaAtivacao = todaAtivacao;
        filha(lado);
        auto* janela = new QWidget;
        janela->setObjectName(QStringLiteral("Plantada"));
        auto* l = new QVBoxLayout(janela);
        auto* caixa = new QLineEdit(janela);
        caixa->setObjectName(QStringLiteral("w_Texto"));
        l->addWidget(caixa);
        auto* avisa = new QPushButton(QStringLiteral("Avisar"), janela);
        avisa->setObjectName(QStringLiteral("Avisar"));
        l->addWidget(avisa);
        QObject::connect(avisa, &QPushButton::clicked, janela, [] { ui::information(QStringLiteral("Nada a imprimir.")); });
        QPointer<QWidget> j = filha(janela);
        caixa->setFocus();
        QApplication::processEvents();
        const QStringList falhas = percorrePlantada(j, [avisa](Percurso& c, QWidget*) {
            c.passo(QStringLiteral("Avisar"), [avisa] { avisa->click(); });
        });
        EXPECT_EQ(tem(falhas, QStringLiteral("Plantada Avisar: depois de \"Nada a imprimir.\" o foco foi para Busca")), todaAtivacao)
            << todaAtivacao << ": " << s(falhas.join(QLatin1Char('\n')));
        fechaTudo();
    }
}

// A save refused for the box "Atendimento" that leaves the cursor in
// "Profissional" is caught on the walk's road (a button pressed on a new
// record); the refusal the program's handler shows, the cursor put in
// the box it names, passes.
TEST_F(PercursoPlantado, ARecusaQueNomeiaUmaCaixaEPoeOFocoEmOutraEApanhada)
{
    for (const bool poeEmOutra : {false, true}) {
        auto* janela = new QWidget;
        janela->setObjectName(QStringLiteral("Plantada"));
        auto* ds = new db::DataSet(sgbd->Fatura, sgbd->TransFatura, janela);
        ds->setObjectName(QStringLiteral("Registro"));
        ds->setSql(QStringLiteral("SELECT CODIGO, NOME FROM PLANTADA ORDER BY CODIGO"));
        ds->generatorField = {QStringLiteral("CODIGO"), QStringLiteral("GEN_PLANTADA")};
        ds->setInsertSql(QStringLiteral("INSERT INTO PLANTADA (CODIGO, NOME) VALUES (:CODIGO, :NOME)"));
        ds->keyFields = QStringLiteral("CODIGO");
        ds->open();
        ds->fieldByName(QStringLiteral("NOME"))->required = true;
        auto* fonte = new db::DataSource(ds, janela);
        auto* form = new QFormLayout(janela);
        auto* atendimento = new ui::DBEdit(fonte, QStringLiteral("NOME"), janela);
        atendimento->setObjectName(QStringLiteral("w_Atendimento"));
        form->addRow(QStringLiteral("Atendimento:"), atendimento);
        auto* profissional = new QLineEdit(janela);
        profissional->setObjectName(QStringLiteral("w_Profissional"));
        form->addRow(QStringLiteral("Profissional:"), profissional);
        auto* incluir = new QPushButton(QStringLiteral("Incluir"), janela);
        incluir->setObjectName(QStringLiteral("Incluir"));
        form->addRow(incluir);
        QObject::connect(incluir, &QPushButton::clicked, janela, ui::guarded([ds] { ds->append(); }));
        auto* gravar = new QPushButton(QStringLiteral("Gravar"), janela);
        gravar->setObjectName(QStringLiteral("Gravar"));
        form->addRow(gravar);
        QObject::connect(gravar, &QPushButton::clicked, janela, ui::guarded([ds, profissional, poeEmOutra] {
            if (!poeEmOutra) {
                ds->post();
                return;
            }
            if (ds->fieldByName(QStringLiteral("NOME"))->isNull()) {
                ui::warning(QStringLiteral("Campo 'Atendimento' deve possuir um valor"));
                profissional->setFocus();
                throw db::Abort();
            }
        }));
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), janela);
        cancelar->setObjectName(QStringLiteral("Cancelar"));
        form->addRow(cancelar);
        QObject::connect(cancelar, &QPushButton::clicked, janela, ui::guarded([ds] { ds->cancel(); }));
        QPointer<QWidget> j = filha(janela);
        const QStringList falhas = percorrePlantada(j, [this](Percurso& c, QWidget* w) { c.novoRegistro(w, fechaDe(w)); });
        EXPECT_EQ(tem(falhas, QStringLiteral("não para \"Atendimento\"")), poeEmOutra) << poeEmOutra << ": " << s(falhas.join(QLatin1Char('\n')));
        if (poeEmOutra)
            EXPECT_TRUE(tem(falhas, QStringLiteral("Plantada Gravar \"Gravar\" num registro novo: depois de \"Campo 'Atendimento' deve possuir um valor\" "
                                                   "o foco foi para w_Profissional (\"Profissional\")")))
                << s(falhas.join(QLatin1Char('\n')));
        fechaTudo();
    }
}
