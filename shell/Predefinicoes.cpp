/*
 * Finds a control by its object name at run time and picks the operation from its real type with
 * qobject_cast. Poe and Le try the types in the same order, so what one writes the other reads
 * back from the same place; a new control type has to go into both. A button or group box that is
 * not checkable falls through to the property. Nothing is kept between calls, so each call
 * searches the window's child tree again.
 */
#include "shell/Predefinicoes.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaMethod>
#include <QtCore/QMetaObject>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

namespace predefinicao {

namespace {

QWidget* predefinicaoControle(const QWidget* janela, const char* nome)
{
    return janela ? janela->findChild<QWidget*>(QLatin1String(nome)) : nullptr;
}

}  // namespace

void Poe(QWidget* janela, const char* nome, const QVariant& valor)
{
    if (!janela) return;
    QWidget* controle = predefinicaoControle(janela, nome);
    if (auto* e = qobject_cast<QLineEdit*>(controle)) {
        e->setText(valor.toString());
    } else if (auto* l = qobject_cast<QLabel*>(controle)) {
        l->setText(valor.toString());
    } else if (auto* b = qobject_cast<QAbstractButton*>(controle); b && b->isCheckable()) {
        b->setChecked(valor.toBool());
    } else if (auto* c = qobject_cast<QComboBox*>(controle)) {
        // A key that is not in the list makes findData return -1, which leaves the combo box with
        // no selection.
        c->setCurrentIndex(c->findData(valor));
    } else if (auto* g = qobject_cast<QGroupBox*>(controle); g && g->isCheckable()) {
        g->setChecked(valor.toBool());
    } else {
        janela->setProperty(nome, valor);
    }
}

QVariant Le(const QWidget* janela, const char* nome)
{
    if (!janela) return {};
    const QWidget* controle = predefinicaoControle(janela, nome);
    if (auto* e = qobject_cast<const QLineEdit*>(controle)) return e->text();
    if (auto* l = qobject_cast<const QLabel*>(controle)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(controle); b && b->isCheckable()) return b->isChecked();
    if (auto* c = qobject_cast<const QComboBox*>(controle)) return c->currentData();
    if (auto* g = qobject_cast<const QGroupBox*>(controle); g && g->isCheckable()) return g->isChecked();
    return janela->property(nome);
}

bool Mostra(QWidget* janela, const char* nome, bool visivel)
{
    QWidget* controle = predefinicaoControle(janela, nome);
    if (!controle) return false;
    controle->setVisible(visivel);
    return true;
}

bool Chama(QWidget* janela, const char* metodo, const QString& argumento)
{
    if (!janela) return false;
    const QMetaObject* meta = janela->metaObject();
    // The test is for null, not empty: Chama(w, "X") looks for X(), while an empty but non-null
    // text looks for X(QString). A method declared with const QString& matches too, because Qt
    // normalises signatures.
    const QByteArray assinatura = QByteArray(metodo) + (argumento.isNull() ? "()" : "(QString)");
    if (meta->indexOfMethod(assinatura.constData()) < 0) return false;
    if (argumento.isNull()) return QMetaObject::invokeMethod(janela, metodo);
    return QMetaObject::invokeMethod(janela, metodo, Q_ARG(QString, argumento));
}

}  // namespace predefinicao
