/*
 * Checks a right and, where it is missing, shows a refusal worded for the action; control returns
 * to the caller only when the right is held.
 */
#include "administration/DireitosJanela.h"

#include <QtCore/QLatin1String>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "platform/ui/Messages.h"

void ExigeDireitoPrograma(const QString& programa, const char* coluna)
{
    if (DireitoPrograma(programa, coluna)) return;
    const QLatin1String c(coluna);
    // Any other column, ALTERAR included, reads as "editar".
    const QString acao = c == QLatin1String("INCLUIR")   ? QStringLiteral("incluir")
                         : c == QLatin1String("EXCLUIR") ? QStringLiteral("excluir")
                                                         : QStringLiteral("editar");
    regra::recusa(ui::MsgKind::Warning, QStringLiteral("Usuário não tem acesso para %1.").arg(acao));
}
