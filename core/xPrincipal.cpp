#include "core/xPrincipal.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "platform/ui/ErrorHandler.h"

namespace {
QPointer<TPrincipal> instancia;

QMenu* menu(QMenuBar* barra, const char* nome, const QString& titulo)
{
    QMenu* m = barra->addMenu(titulo);
    m->setObjectName(QString::fromLatin1(nome));
    return m;
}
}  // namespace

TPrincipal::TPrincipal(QWidget* parent) : ui::MainFrame(parent)
{
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(QStringLiteral("Sistema de Atendimento Profissional"));

    MenuPrincipal = menuBar();
    MenuPrincipal->setObjectName(QStringLiteral("MenuPrincipal"));
    Menu_Cadastro = menu(MenuPrincipal, "Menu_Cadastro", QStringLiteral("&Tabelas"));
    Lanamentos1 = menu(MenuPrincipal, "Lanamentos1", QStringLiteral("&Profissionais"));
    Relatrios1 = menu(MenuPrincipal, "Relatrios1", QStringLiteral("&Relatórios"));
    Utilitrios1 = menu(MenuPrincipal, "Utilitrios1", QStringLiteral("&Utilitários"));
    Sobre1 = menu(MenuPrincipal, "Sobre1", QStringLiteral("&Ajuda"));
    resize(1024, 720);

    // The first database read of the run; a failure goes to the global handler.
    setCacheParametros(&Parametros);
    ui::runGuarded([this] { Parametros.CarregaVetorConfig(); });
}

TPrincipal::~TPrincipal()
{
    if (cacheParametros() == &Parametros) setCacheParametros(nullptr);
}

TPrincipal* Principal() { return instancia; }
void setPrincipal(TPrincipal* p) { instancia = p; }
