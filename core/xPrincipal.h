#pragma once
// The main window: the frame of every child window and the main menu.
#include "core/Parametros.h"
#include "platform/ui/MainFrame.h"

class QMenu;
class QMenuBar;

class TPrincipal : public ui::MainFrame {
    Q_OBJECT
public:
    explicit TPrincipal(QWidget* parent = nullptr);
    ~TPrincipal() override;

    QMenuBar* MenuPrincipal;
    QMenu* Menu_Cadastro;
    QMenu* Lanamentos1;
    QMenu* Relatrios1;
    QMenu* Utilitrios1;
    QMenu* Sobre1;

    // Company parameters read by LeParametro, loaded once at creation.
    CacheParametros Parametros;
};

// The main window of the run; closing it ends the program.
TPrincipal* Principal();
void setPrincipal(TPrincipal* p);
