// Entry point of every test program: the program's own application object
// (offscreen), so exceptions from event handlers take the program's path.
// Every dialog a test shows must fit the smallest screen of the program
// (1366x768): one whose layouts want more fails the test showing it. (The
// windows of the registry are measured in the main window by their own
// test; frames shown alone by a test live inside a window in the program.)
#include <gtest/gtest.h>

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QDialog>

#include "platform/ui/ErrorHandler.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowChecks.h"

namespace {

class TestMainCabeNaTela : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            auto* w = qobject_cast<QDialog*>(o);
            if (w && w->isWindow()) {
                const QString fora = tav::test::foraDaTela(w);
                if (!fora.isEmpty())
                    ADD_FAILURE() << "Não cabe em 1366x768: " << w->metaObject()->className() << " " << fora.toStdString();
            }
        }
        return QObject::eventFilter(o, e);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    tav::test::useTestEngineSettings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    TestMainCabeNaTela cabe;
    app.installEventFilter(&cabe);
    ::testing::InitGoogleTest(&argc, argv);
    tav::test::removeCaseCopiesAtCaseEnd();
    return RUN_ALL_TESTS();
}
