#pragma once
// The refusal of an action by the logged user's right on the window's
// program: the windows of this directory call it in every handler that
// includes, changes or deletes, whatever enabled the button.
#include <QtCore/QString>

// Returns when the user holds the right `coluna` (INCLUIR, ALTERAR, EXCLUIR)
// on the program (DireitoPrograma); otherwise shows "Usuário não tem acesso
// para incluir." (editar, excluir) and abandons the action (db::Abort).
void ExigeDireitoPrograma(const QString& programa, const char* coluna);
