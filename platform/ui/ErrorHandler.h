#pragma once
#include <QtWidgets/QApplication>
#include <exception>
#include <functional>

class QWidget;
class QString;
namespace db {
class DataSource;
class Query;
}

namespace ui {

class DBGrid;

// The program's application object: no exception leaves an event handler
// through Qt's event loop; each one goes to handleException.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// db::Abort is swallowed (the rule that threw it has already spoken);
// anything else goes to the installed exception handler.
void handleException(std::exception_ptr e);

// Replaces the handler; an empty function restores the default, which shows
// db::Error by its message and other exceptions by what() as a warning.
void setExceptionHandler(std::function<void(std::exception_ptr)> handler);
void defaultExceptionHandler(std::exception_ptr e);

// A db::RequiredFieldError is shown naming the field by the label of the
// control bound to it (its buddy label, else the label before it in its
// layout, or the title of the grid column that shows it) when the field has
// no display label of its own, and the cursor goes to that control or cell
// afterwards (its page and its window brought forward), or, with neither,
// to the box the window shows under the name the message gives the field.

// The visible control bound to the field of the dataset (a DBEdit, or a
// widget carrying the properties "dataField" and "dataSource"), preferring
// the window that has the focus and a control shown or on a page not shown
// over one the window hides; null when none.
QWidget* controlOfField(const db::Query* dataSet, const QString& fieldName);
// Marks a control the window binds by its own code (a check box, a list, a
// group of options) as the one that shows the field of the source: a
// message that names the field calls it by the control's label, and the
// cursor goes there.
void markFieldControl(QWidget* control, db::DataSource* source, const QString& fieldName);
// The grid that shows the field of the dataset as a visible column, and
// that column; null when none.
DBGrid* gridOfField(const db::Query* dataSet, const QString& fieldName, int* column);
// The name the windows show a column by, in any of their datasets: the
// label of a box bound to a field of that name, else the title of a grid
// column of it; empty when none shows it.
QString labelOfColumn(const QString& fieldName);
// The text of the label that names the control (its buddy label, the label
// before it in its layouts, a check box's own text, the title of a group
// that holds it without labels, else on a form laid out by positions the
// nearest label left of it on its line or just above it), without '&' and
// a final ':'; empty when none. A check box's own text and a group's own
// title come before the labels around them: those name the whole row.
QString labelOfControl(const QWidget* control);
// Shows the control (its tab pages, its child window) and puts the focus in it;
// nothing for a control the window hides.
void focusControl(QWidget* control);
// Puts the focus where a message that names the field sends the user: the
// control bound to the field of the dataset, else the cell of the current
// row in a grid column that shows it, else the box the window in front
// shows under `label` (the name the message gives the field). A refusal
// the window tells by its own message calls it once the message is shown;
// a db::RequiredFieldError goes there by itself.
void focusField(const db::Query* dataSet, const QString& fieldName, const QString& label);

// Runs fn; an exception it throws goes to handleException. True when fn
// ran to its end.
bool runGuarded(const std::function<void()>& fn);
// Wraps a slot so that its exceptions go to handleException. Every
// connection of a signal to a handler of the system uses it.
std::function<void()> guarded(std::function<void()> fn);

}  // namespace ui
