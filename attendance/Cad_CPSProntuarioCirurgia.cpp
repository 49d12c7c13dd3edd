/*
 * Passes surgery clicks on to actions held in one process-wide set, created at the first call of
 * acoes(). The action is looked up at each click, so it may be set after the window is built; an
 * empty one makes the click do nothing, where calling an empty std::function would throw.
 */
#include "attendance/Cad_CPSProntuarioCirurgia.h"

namespace prontuariocirurgia {

Acoes& acoes()
{
    static Acoes a;
    return a;
}

void BitBtn22Click(TCad_CPS* janela)
{
    if (acoes().opme) acoes().opme(janela);
}

void BitBtn23Click(TCad_CPS* janela)
{
    if (acoes().relMedico) acoes().relMedico(janela);
}

void BitBtn24Click(TCad_CPS* janela)
{
    if (acoes().relAnestesia) acoes().relAnestesia(janela);
}

void FichaAnestesia1Click(TCad_CPS* janela)
{
    if (acoes().fichaAnestesia) acoes().fichaAnestesia(janela);
}

void Cirurgica1Click(TCad_CPS* janela)
{
    if (acoes().cirurgia) acoes().cirurgia(janela);
}

}  // namespace prontuariocirurgia
