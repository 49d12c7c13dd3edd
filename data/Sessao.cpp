#include "data/Sessao.h"

TSessao& Sessao()
{
    static TSessao sessao;
    return sessao;
}
