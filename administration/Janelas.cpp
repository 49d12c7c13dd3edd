#include "administration/Janelas.h"

#include "administration/AlteraSenha.h"
#include "administration/AtualizarDados.h"
#include "administration/Cad_Frases2.h"
#include "administration/Cad_Medicos.h"
#include "administration/Cad_Ocorrencia.h"
#include "administration/Cad_SolManutencao.h"
#include "administration/Cad_Usuario.h"
#include "administration/CadastroSimples.h"
#include "administration/ControleAcesso.h"
#include "administration/Empresa.h"
#include "administration/FiltrosUsuario.h"
#include "administration/GrupoMedico.h"
#include "administration/MostraMensagemCarta.h"
#include "administration/MudarDados.h"
#include "administration/Riscos.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>

namespace administration {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TEmpresa>();
    registro.add<TCad_Usuario>();
    registro.add<TControleAcesso>();
    registro.add<TCad_Medicos>();
    registro.add<TGrupoMedico>();
    registro.add<TCad_Frases2>();
    registro.add<TCad_Eventos>();
    registro.add<TCad_Respiradores>();
    registro.add<TCad_ModeloExame>();
    registro.add<TCad_Ocorrencia>();
    registro.add<TCad_SolManutencao>();
    registro.add<TRiscos>();
    registro.add<TMudarDados>();
    registro.add<TMostraMensagemCarta>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString usuarios = QStringLiteral("Cadastro de Usuários");
    registro.add<TFiltroDeptoForm>(usuarios);
    registro.add<TFiltroTelaLog>(usuarios);
    registro.add<TAlteraSenha>();
    registro.add<TAtualizarDados>();
}

}  // namespace administration
