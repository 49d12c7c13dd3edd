#include "core/Senha.h"

TSenha::TSenha(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Senha"));
    setWindowTitle(QStringLiteral("Senha"));
}
