#include "administration/RecuperarSenha.h"

TRecuperarSenha::TRecuperarSenha(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecuperarSenha"));
    setWindowTitle(QStringLiteral("Recuperar Senha"));
}
