#pragma once
// The main window of a test that opens the program's windows: every window
// of the registry reachable, a user logged in, the window at the size of
// the smallest screen, its menu profile applied.
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <memory>

#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/xPrincipal.h"
#include "tests/support/WindowChecks.h"

namespace tav::test {

// Made and shown; the caller has created the data modules, and installs the
// message responder it wants before calling.
inline std::unique_ptr<TPrincipal> principalLogado(const ui::WindowRegistry& registro, int usuario)
{
    auto principal = std::make_unique<TPrincipal>();
    setPrincipal(principal.get());
    principal->setWindowRegistry(&registro);
    principal->MostraAlteraSenha = [](TPrincipal&) {};
    principal->MostraAtualizarDados = [](TPrincipal&) {};
    principal->ExecutaLogin = [usuario](TPrincipal&) {
        db::DataSet& v = *DadosUsuarios()->Vendedor;
        v.close();
        v.setSql(QStringLiteral("SELECT * FROM USUARIOS ORDER BY A_NOME"));
        v.open();
        return v.locate(QStringLiteral("CODIGO"), {usuario});
    };
    principal->setGeometry(0, 0, kTelaLargura, kTelaAltura - kBarraDeTitulo);
    principal->show();
    QApplication::setActiveWindow(principal.get());
    principal->FormActivate();
    principal->FormPaint();
    principal->AguardaPerfilMenu();
    QApplication::processEvents();
    return principal;
}

}  // namespace tav::test
