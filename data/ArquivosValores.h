#pragma once
// Values of the shared data module that every window may read (the
// program's name and version, the workstation's address, the settings
// files), apart from the module's class (data/Arquivos.h).
#include <QtCore/QString>
#include <memory>

namespace os {
class IniFile;
}

namespace Arquivos {
extern std::unique_ptr<os::IniFile> IniConfig;
extern std::unique_ptr<os::IniFile> IniUsuario;
extern std::unique_ptr<os::IniFile> IniMed;
extern QString NomeSistema;
extern QString VersaoSistema;
extern QString IPEstacao;
extern QString RetornoRegistroPaciente;
extern QString OrigemAtendimento;
extern QString EnderecoAjudaOnline;
}
