/*
 * Drives real widgets with synthetic mouse and key events and then lets the work they queued run.
 * Clicks name their target widget, while keys go to whatever holds the application's focus, so a
 * window has to be shown and active, and the focus placed, before typing. Failed checks are
 * reported through gtest with object names and the focus path.
 */
#include "tests/support/Conduz.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "tests/support/WindowChecks.h"

namespace tav::test {

namespace {

// The widget a click lands on: a scroll area takes its clicks in its viewport.
QWidget* conduzAlvo(QWidget* w)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
    return w;
}

}  // namespace

void processa()
{
    // Twice: a handler that ran may queue a zero-time timer of its own.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // qWait also delivers deferred deletes, which processEvents leaves pending when called
        // outside an event loop.
        QTest::qWait(0);
    }
}

bool mostraAtiva(QWidget* janela)
{
    if (!janela->isVisible()) {
        // resize sets the size without the window frame, so the title bar's height is taken off
        // first. A window already visible keeps its size.
        janela->resize(kTelaLargura, kTelaAltura - kBarraDeTitulo);
        janela->show();
    }
    janela->activateWindow();
    janela->raise();
    const bool ativa = QTest::qWaitForWindowActive(janela);
    processa();
    return ativa;
}

void clica(QWidget* w)
{
    QWidget* alvo = conduzAlvo(w);
    // EXPECT only records the failure: the click is still sent.
    EXPECT_TRUE(alvo->isVisible() && alvo->isEnabled()) << w->objectName().toStdString() << " não está visível e ativo";
    QTest::mouseClick(alvo, Qt::LeftButton, Qt::NoModifier, alvo->rect().center());
    processa();
}

void clicaCelula(QAbstractItemView* v, int linha, int coluna, bool duplo)
{
    const QModelIndex i = v->model()->index(linha, coluna);
    ASSERT_TRUE(i.isValid()) << "célula " << linha << "," << coluna << " fora da grade " << v->objectName().toStdString();
    // Scroll before asking for the rectangle: visualRect is in viewport coordinates and changes
    // with the scroll position.
    v->scrollTo(i);
    const QPoint p = v->visualRect(i).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    if (duplo) QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    processa();
}

QWidget* focado() { return QApplication::focusWidget(); }

QString caminhoDoFoco()
{
    QStringList nomes;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        nomes << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        // A dialog can have a parent widget too; without this stop the path would run on into the
        // window that owns it.
        if (w->isWindow()) break;
    }
    return nomes.isEmpty() ? QStringLiteral("(nenhum)") : nomes.join(QStringLiteral(" < "));
}

void digita(QWidget* w, const QString& texto)
{
    QWidget* foco = QApplication::focusWidget();
    // A descendant counts as well, such as a cell editor open inside a grid.
    ASSERT_TRUE(foco && (foco == w || w->isAncestorOf(foco))) << "o foco está em " << caminhoDoFoco().toStdString() << ", não em "
                                                          << w->objectName().toStdString();
    for (const QChar c : texto) {
        // Each key goes where the focus is then: a key may move it.
        QWidget* agora = QApplication::focusWidget();
        // A key that leaves nothing focused ends the typing here, with the remaining letters
        // unsent.
        ASSERT_NE(agora, nullptr);
        // For example 'a' (97) goes as a key click, 'ç' (231) as text.
        if (c.unicode() < 128) {
            QTest::keyClick(agora, c.toLatin1());
        } else {
            // A letter no key of the keyboard names (accented): its text.
            QTest::sendKeyEvent(QTest::Press, agora, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, agora, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    processa();
}

void tecla(Qt::Key k, Qt::KeyboardModifiers m)
{
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr) << "nenhum controle com o foco";
    QTest::keyClick(foco, k, m);
    processa();
}

}  // namespace tav::test
