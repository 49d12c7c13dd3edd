#include "platform/ui/ErrorHandler.h"

#include <QtCore/QEvent>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>

#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SettleLines.h"

namespace ui {

namespace {

std::function<void(std::exception_ptr)>& installedHandler()
{
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        // The wheel changes a list or a number only while it has the focus:
        // over a form it scrolls what holds the control instead.
        if (event->type() == QEvent::Wheel && receiver->isWidgetType()) {
            auto* controle = static_cast<QWidget*>(receiver);
            const auto giratorio = [](QObject* o) { return qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o); };
            // An editable list's own edit passes the wheel to the list.
            if (!giratorio(controle) && controle->parentWidget() && giratorio(controle->parentWidget())) controle = controle->parentWidget();
            if (giratorio(controle) && !controle->hasFocus()) {
                QWidget* pai = controle->parentWidget();
                return pai ? notify(pai, event) : false;
            }
        }
        // A window (or an MDI child) closing saves the lines it leaves, or
        // stays open when a save of them was refused.
        if (event->type() == QEvent::Close && receiver->isWidgetType()) {
            auto* janela = static_cast<QWidget*>(receiver);
            if ((janela->isWindow() && !qobject_cast<QMainWindow*>(janela)) || qobject_cast<QMdiSubWindow*>(janela->parentWidget()))
                if (!settleWindowLines(janela)) {
                    event->ignore();
                    return true;
                }
        }
        // A print reads what is stored: the lines its window leaves are
        // settled before the click, key or shortcut that starts it.
        if (!settleLinesBeforePrint(receiver, event)) return true;
        // A click into a mask with nothing typed puts the caret at its first
        // position, in every masked box: typing fills it from the start,
        // wherever the click fell.
        if (event->type() == QEvent::MouseButtonPress)
            if (auto* caixa = qobject_cast<QLineEdit*>(receiver); caixa && !caixa->inputMask().isEmpty()) {
                const auto* m = static_cast<QMouseEvent*>(event);
                const QString texto = caixa->text();
                const bool vazia = std::none_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetterOrNumber(); });
                const bool tratado = QApplication::notify(receiver, event);
                if (vazia && m->button() == Qt::LeftButton && !(m->modifiers() & Qt::ShiftModifier)) caixa->setCursorPosition(0);
                return tratado;
            }
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
    }
    return false;
}

void defaultExceptionHandler(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const db::Abort&) {
    } catch (const db::Error& err) {
        warning(err.message());
    } catch (const std::exception& err) {
        warning(QString::fromUtf8(err.what()));
    } catch (...) {
        os::logSwallowed("ui::defaultExceptionHandler");
        warning(QStringLiteral("Erro desconhecido."));
    }
}

namespace {

bool errorHandlerLigado(const QWidget* w, const db::Query* ds, const QString& campo)
{
    if (auto* e = qobject_cast<const DBEdit*>(w))
        return e->dataSource() && e->dataSource()->dataSet() == ds && e->dataField().compare(campo, Qt::CaseInsensitive) == 0;
    if (auto* e = qobject_cast<const DBRichEdit*>(w))
        return e->dataSource() && e->dataSource()->dataSet() == ds && e->dataField().compare(campo, Qt::CaseInsensitive) == 0;
    const QVariant nome = w->property("dataField");
    if (!nome.isValid() || nome.toString().compare(campo, Qt::CaseInsensitive) != 0) return false;
    auto* fonte = qobject_cast<db::DataSource*>(w->property("dataSource").value<QObject*>());
    return fonte && fonte->dataSet() == ds;
}

QWidget* errorHandlerProcura(QWidget* raiz, const db::Query* ds, const QString& campo, bool tambemEscondido)
{
    if (!raiz) return nullptr;
    QWidget* oculto = nullptr;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        if (!errorHandlerLigado(w, ds, campo)) continue;
        if (w->isVisible()) return w;
        // On a page not shown: still the control, its page is brought forward.
        // One the window hides for now still names the field.
        if (!oculto && (tambemEscondido || !w->isHidden())) oculto = w;
    }
    return oculto;
}

// Whether the window gave the field a display label of its own: that names
// it; a caption of its column gives way to the label the window shows.
bool errorHandlerProprio(const db::Query* ds, const QString& campo)
{
    const db::Field* f = ds ? ds->findField(campo) : nullptr;
    return f && !f->displayLabel.isEmpty();
}

QString errorHandlerTexto(const QLabel* l)
{
    QString t = l->text();
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    while (t.endsWith(QLatin1Char(':'))) t.chop(1);
    return t.trimmed();
}

// The label before the item in the layout that holds it: a grid cell to
// the left (else, with nothing left of it, the cell above), a form's
// label, the previous item of a row. Null when none.
QLabel* errorHandlerRotuloNoLayout(QLayout* layout, QLayoutItem* alvo)
{
    if (!layout) return nullptr;
    const int i = layout->indexOf(alvo);
    if (i < 0) return nullptr;
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int linha = -1;
        QFormLayout::ItemRole papel;
        form->getItemPosition(i, &linha, &papel);
        if (linha >= 0)
            if (QLayoutItem* r = form->itemAt(linha, QFormLayout::LabelRole))
                if (auto* l = qobject_cast<QLabel*>(r->widget())) return l;
        return nullptr;
    }
    if (auto* grade = qobject_cast<QGridLayout*>(layout)) {
        int linha = 0, coluna = 0, linhas = 0, colunas = 0;
        grade->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
        for (int c = coluna - 1; c >= 0; --c)
            if (QLayoutItem* r = grade->itemAtPosition(linha, c)) {
                if (auto* l = qobject_cast<QLabel*>(r->widget())) return l;
                return nullptr;
            }
        // Nothing to its left: a title over it, in the cell just above (not
        // the label of a box beside that title).
        if (linha > 0)
            if (QLayoutItem* r = grade->itemAtPosition(linha - 1, coluna))
                if (auto* l = qobject_cast<QLabel*>(r->widget()); l && !l->text().trimmed().isEmpty()) {
                    int lr = 0, lc = 0, lrs = 0, lcs = 0;
                    grade->getItemPosition(grade->indexOf(r), &lr, &lc, &lrs, &lcs);
                    QLayoutItem* ao = grade->itemAtPosition(lr, lc + lcs);
                    if (!ao || !ao->widget() || qobject_cast<QLabel*>(ao->widget())) return l;
                }
        return nullptr;
    }
    for (int j = i - 1; j >= 0; --j) {
        QLayoutItem* r = layout->itemAt(j);
        if (!r || r->spacerItem()) continue;
        if (auto* l = qobject_cast<QLabel*>(r->widget()); l && !l->text().trimmed().isEmpty()) return l;
        break;
    }
    return nullptr;
}

// On a form laid out by positions: the nearest label of the same parent
// that ends left of the control on its line, else one just above its left
// edge. Empty when none.
QString errorHandlerRotuloAoLado(const QWidget* controle)
{
    const QWidget* pai = controle->parentWidget();
    if (!pai) return {};
    const QRect g = controle->geometry();
    QString melhor;
    int distancia = 1 << 30;
    for (const QLabel* l : pai->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QString t = errorHandlerTexto(l);
        if (t.isEmpty() || l->isHidden()) continue;
        const QRect r = l->geometry();
        int d = 1 << 30;
        if (r.right() <= g.left() + 4 && g.left() - r.right() < 200 && std::abs(r.center().y() - g.center().y()) <= g.height() / 2 + 4)
            d = g.left() - r.right();
        else if (r.bottom() <= g.top() + 4 && g.top() - r.bottom() < 24 && std::abs(r.left() - g.left()) < 40)
            d = 2 * (g.top() - r.bottom()) + std::abs(r.left() - g.left());
        if (d < distancia) {
            distancia = d;
            melhor = t;
        }
    }
    return melhor;
}


// The windows a control of a dataset is looked for in, nearest first: the
// child window with the focus, its main window, the active window, the rest.
QList<QWidget*> errorHandlerJanelas()
{
    QList<QWidget*> janelas;
    if (QWidget* f = QApplication::focusWidget()) {
        // The child window that has the focus first, then its main window.
        for (QWidget* p = f->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(p)) {
                janelas << p;
                break;
            }
        janelas << f->window();
    }
    if (QWidget* a = QApplication::activeWindow()) janelas << a;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) janelas << w;
    return janelas;
}

// A label as the user reads it, to compare one with another.
QString errorHandlerLido(QString t)
{
    t.remove(QLatin1Char('&'));
    t = t.simplified();
    while (t.endsWith(QLatin1Char(':'))) t = t.chopped(1).trimmed();
    return t.toCaseFolded();
}

// A box the user types or chooses in: not the edit inside a list or a
// number box, which is part of it.
bool errorHandlerCaixa(const QWidget* w)
{
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return true;
    if (!qobject_cast<const QLineEdit*>(w)) return false;
    const QWidget* p = w->parentWidget();
    return !p || (!qobject_cast<const QComboBox*>(p) && !qobject_cast<const QAbstractSpinBox*>(p));
}

// The field a box shows, by its binding or its mark; empty when none.
QString errorHandlerCampoDe(const QWidget* w)
{
    if (auto* e = qobject_cast<const DBEdit*>(w)) return e->dataField();
    if (auto* e = qobject_cast<const DBRichEdit*>(w)) return e->dataField();
    return w->property("dataField").toString();
}

// The box the window in front shows under the label a message names the
// field by, when no box is bound to that field of the dataset (a list the
// window fills by its own code, a box of the header bound to the same
// column of another dataset): shown before one on a page not shown, one
// showing no other field before one that does. Null when none.
QWidget* errorHandlerPorRotulo(const QString& rotulo, const QString& campo)
{
    const QString procurado = errorHandlerLido(rotulo);
    const QList<QWidget*> janelas = errorHandlerJanelas();
    if (procurado.isEmpty() || janelas.isEmpty()) return nullptr;
    QWidget* melhor = nullptr;
    int nota = -1;
    for (QWidget* w : janelas.first()->findChildren<QWidget*>()) {
        if (!errorHandlerCaixa(w) || w->isHidden() || errorHandlerLido(labelOfControl(w)) != procurado) continue;
        const QString outro = errorHandlerCampoDe(w);
        const int n = (w->isVisible() ? 2 : 0) + (outro.isEmpty() || outro.compare(campo, Qt::CaseInsensitive) == 0 ? 1 : 0);
        if (n > nota) {
            nota = n;
            melhor = w;
        }
    }
    return melhor;
}

// Where a message about the field sends the user: the box bound to it, else
// the cell of a grid column that shows it, else the box the window shows
// under the label the message names it by.
struct AlvoDoCampo {
    QPointer<QWidget> controle;
    QPointer<DBGrid> grade;
    int coluna = -1;
};

AlvoDoCampo errorHandlerAlvo(const db::Query* ds, const QString& campo, const QString& rotulo)
{
    AlvoDoCampo a;
    a.controle = controlOfField(ds, campo);
    if (!a.controle) a.grade = gridOfField(ds, campo, &a.coluna);
    if (!a.controle && !a.grade) a.controle = errorHandlerPorRotulo(rotulo, campo);
    return a;
}

// The grid's cell of the dataset's current row: the focus goes there.
QWidget* errorHandlerPoeNaCelula(const AlvoDoCampo& a, const db::Query* ds)
{
    if (!a.grade) return a.controle;
    const int linha = ds ? ds->recNo() : -1;
    if (linha >= 0 && linha < a.grade->dataModel()->rowCount()) a.grade->setCurrentIndex(a.grade->dataModel()->index(linha, a.coluna));
    return a.grade;
}

}  // namespace

QWidget* controlOfField(const db::Query* ds, const QString& campo)
{
    if (!ds || campo.isEmpty()) return nullptr;
    const QList<QWidget*> janelas = errorHandlerJanelas();
    for (const bool escondido : {false, true})
        for (QWidget* j : janelas)
            if (QWidget* c = errorHandlerProcura(j, ds, campo, escondido)) return c;
    return nullptr;
}

void markFieldControl(QWidget* controle, db::DataSource* fonte, const QString& campo)
{
    if (!controle) return;
    controle->setProperty("dataField", campo);
    controle->setProperty("dataSource", QVariant::fromValue<QObject*>(fonte));
}

QString labelOfColumn(const QString& coluna)
{
    if (coluna.isEmpty()) return {};
    for (QWidget* j : errorHandlerJanelas()) {
        for (DBEdit* e : j->findChildren<DBEdit*>())
            if (e->isVisibleTo(j) && e->dataField().compare(coluna, Qt::CaseInsensitive) == 0)
                if (const QString r = labelOfControl(e); !r.isEmpty()) return r;
        for (DBGrid* g : j->findChildren<DBGrid*>()) {
            if (!g->dataModel() || !g->isVisibleTo(j)) continue;
            for (int c = 0; c < g->dataModel()->columnCount(); ++c)
                if (const db::Field* f = g->dataModel()->columnField(c);
                    f && !g->isColumnHidden(c) && f->fieldName().compare(coluna, Qt::CaseInsensitive) == 0)
                    return g->dataModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
        }
    }
    return {};
}

DBGrid* gridOfField(const db::Query* ds, const QString& campo, int* coluna)
{
    if (!ds || campo.isEmpty()) return nullptr;
    for (QWidget* j : errorHandlerJanelas())
        for (DBGrid* g : j->findChildren<DBGrid*>()) {
            if (!g->dataModel() || g->dataModel()->query() != ds) continue;
            for (int c = 0; c < g->dataModel()->columnCount(); ++c) {
                const db::Field* f = g->dataModel()->columnField(c);
                if (!f || g->isColumnHidden(c) || f->fieldName().compare(campo, Qt::CaseInsensitive) != 0) continue;
                if (coluna) *coluna = c;
                return g;
            }
        }
    return nullptr;
}

QString labelOfControl(const QWidget* controle)
{
    if (!controle) return {};
    if (QWidget* janela = controle->window())
        for (QLabel* l : janela->findChildren<QLabel*>())
            if (l->buddy() == controle && !errorHandlerTexto(l).isEmpty()) return errorHandlerTexto(l);
    // A check box says what it is itself, and so does a titled group of
    // options: a label beside them names the row they stand in.
    if (auto* b = qobject_cast<const QCheckBox*>(controle)) {
        QString t = b->text();
        t.remove(QLatin1Char('&'));
        if (!t.trimmed().isEmpty()) return t.trimmed();
    }
    if (auto* g = qobject_cast<const QGroupBox*>(controle)) {
        QString t = g->title();
        t.remove(QLatin1Char('&'));
        while (t.trimmed().endsWith(QLatin1Char(':'))) t = t.trimmed().chopped(1);
        if (!t.trimmed().isEmpty()) return t.trimmed();
    }
    QWidget* pai = controle->parentWidget();
    if (!pai) return {};
    // The layouts that hold the control, from the innermost out, each with
    // the item in it that leads to the control.
    QList<QPair<QLayout*, QLayoutItem*>> cadeia;
    std::function<bool(QLayout*)> desce = [&](QLayout* l) {
        for (int k = 0; k < l->count(); ++k) {
            QLayoutItem* it = l->itemAt(k);
            if (!it) continue;
            if (it->widget() == controle || (it->layout() && desce(it->layout()))) {
                cadeia.append({l, it});
                return true;
            }
        }
        return false;
    };
    if (pai->layout()) desce(pai->layout());
    for (const auto& [layout, item] : cadeia)
        if (QLabel* l = errorHandlerRotuloNoLayout(layout, item)) {
            const QString t = errorHandlerTexto(l);
            if (!t.isEmpty()) return t;
        }
    // A box alone in a titled group without labels of its own: the group's title.
    if (auto* grupo = qobject_cast<const QGroupBox*>(pai); grupo && !grupo->title().trimmed().isEmpty() &&
                                                          grupo->findChildren<QLabel*>().isEmpty()) {
        QString t = grupo->title();
        t.remove(QLatin1Char('&'));
        return t.trimmed();
    }
    return errorHandlerRotuloAoLado(controle);
}

void focusControl(QWidget* controle)
{
    // One the window hides for now is not brought forward.
    if (!controle || controle->isHidden()) return;
    // Its pages come forward, from the outside in.
    QList<QWidget*> cadeia;
    for (QWidget* w = controle; w; w = w->parentWidget()) cadeia.prepend(w);
    for (QWidget* w : cadeia) {
        QWidget* p = w->parentWidget();
        auto* pilha = p ? qobject_cast<QStackedWidget*>(p) : nullptr;
        if (pilha) {
            if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget())) {
                const int i = abas->indexOf(w);
                if (i >= 0 && abas->isTabVisible(i)) abas->setCurrentIndex(i);
            } else {
                pilha->setCurrentWidget(w);
            }
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea() && sub->isVisible())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    if (controle->isVisible() && controle->isEnabled()) controle->setFocus(Qt::OtherFocusReason);
}

void focusField(const db::Query* ds, const QString& campo, const QString& rotulo)
{
    focusControl(errorHandlerPoeNaCelula(errorHandlerAlvo(ds, campo, rotulo), ds));
}

void handleException(std::exception_ptr e)
{
    if (!e)
        return;
    QPointer<QWidget> campo;
    try {
        std::rethrow_exception(e);
    } catch (const db::Abort&) {
        return;
    } catch (const db::RequiredFieldError& r) {
        // The message names the field as the window shows it, by the label of
        // its box or the title of its grid column; the cursor goes there.
        const AlvoDoCampo alvo = errorHandlerAlvo(r.dataSet(), r.fieldName(), r.label());
        if (!errorHandlerProprio(r.dataSet(), r.fieldName())) {
            QString rotulo = alvo.controle ? labelOfControl(alvo.controle) : QString();
            if (alvo.grade) rotulo = alvo.grade->dataModel()->headerData(alvo.coluna, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
            if (!rotulo.isEmpty()) e = std::make_exception_ptr(r.relabelled(rotulo));
        }
        campo = errorHandlerPoeNaCelula(alvo, r.dataSet());
    } catch (const db::StaleRowError& r) {
        // The fields another station changed, named as the window shows them.
        QStringList rotulos = r.labels();
        bool outro = false;
        for (int k = 0; k < rotulos.size() && k < r.fieldNames().size(); ++k) {
            const QString& nome = r.fieldNames()[k];
            if (errorHandlerProprio(r.dataSet(), nome)) continue;
            const QString rotulo = labelOfControl(controlOfField(r.dataSet(), nome));
            if (rotulo.isEmpty() || rotulos.contains(rotulo)) continue;
            rotulos[k] = rotulo;
            outro = true;
        }
        if (outro) e = std::make_exception_ptr(r.relabelled(rotulos));
    } catch (...) {
        // Anything else is handled below.
    }
    struct Foca {
        QPointer<QWidget>& campo;
        ~Foca()
        {
            if (campo) focusControl(campo);
        }
    } foca{campo};
    // The handler itself must not let anything escape either: it runs inside
    // the event loop too.
    try {
        if (installedHandler())
            installedHandler()(e);
        else
            defaultExceptionHandler(e);
    } catch (const db::Abort&) {
    } catch (...) {
        try {
            defaultExceptionHandler(std::current_exception());
        } catch (...) {
            os::logSwallowed("ui::handleException");
        }
    }
}

void setExceptionHandler(std::function<void(std::exception_ptr)> handler)
{
    installedHandler() = std::move(handler);
}

bool runGuarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        handleException(std::current_exception());
    }
    return false;
}

std::function<void()> guarded(std::function<void()> fn)
{
    return [fn = std::move(fn)] { runGuarded(fn); };
}

}  // namespace ui
