#pragma once
// Answers a modal dialog a test is about to open: `faz` runs on the dialog of
// class T as soon as it is the active modal widget (checked every
// millisecond, for at most five seconds); `visto` tells the test it was.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace tav::test {

template <class T>
void quandoModal(bool& visto, std::function<void(T*)> faz)
{
    auto tenta = std::make_shared<std::function<void()>>();
    auto vezes = std::make_shared<int>(0);
    *tenta = [&visto, faz = std::move(faz), tenta, vezes] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) {
            if (++*vezes < 5000) QTimer::singleShot(1, *tenta);
            return;
        }
        visto = true;
        faz(w);
    };
    QTimer::singleShot(0, *tenta);
}

}  // namespace tav::test
