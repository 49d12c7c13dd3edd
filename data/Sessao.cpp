/*
 * Creates the one session on first use and raises its ending flag before the program is stopped.
 */
#include "data/Sessao.h"

#include "data/U_SGBD.h"
#include "platform/ui/Termination.h"

TSessao& Sessao()
{
    static TSessao sessao;
    return sessao;
}

void TerminaAplicacao()
{
    Sessao().Terminando = true;
    TSGBD* s = SGBD();
    if (s && s->encerraAplicacao)
        s->encerraAplicacao();
    else
        ui::terminateApplication();
}
