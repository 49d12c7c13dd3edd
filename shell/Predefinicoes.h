#pragma once
// Presets the main window puts on a window it opens through the window
// registry, without knowing the window's class: each value goes to the
// window's control of that name or, when it has none, to the window's
// property of that name (a declared property, else a dynamic one the window
// reads when it is shown).
#include <QtCore/QString>
#include <QtCore/QVariant>

class QWidget;

namespace predefinicao {

// Line edit and label: the text; check box and radio button: checked;
// combo box: the item whose data (the lookup's key) is the value; a group
// box that is checkable: checked. Any other control or none: the property.
void Poe(QWidget* janela, const char* nome, const QVariant& valor);
// The value Poe would set: the control's text, check or key; else the property.
QVariant Le(const QWidget* janela, const char* nome);
// Shows or hides the window's control of that name; false when there is none.
bool Mostra(QWidget* janela, const char* nome, bool visivel);
// Calls the window's invokable method of that name with one text argument,
// or with none when `argumento` is null. False when the window has no such method.
bool Chama(QWidget* janela, const char* metodo, const QString& argumento = QString());

}  // namespace predefinicao
