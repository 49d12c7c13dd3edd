#pragma once
// The main menu's tree as one table: every item with its caption, shortcut,
// design state and what its handler opens. The main window builds its menu
// from it and runs one handler for every row.
#include <QtCore/QList>
#include <QtCore/QString>

class QAction;
class QMenu;
class QMenuBar;

namespace menu {

// How the handler shows the window of the item.
enum class Abertura {
    Nenhuma,    // no window: the main window's own action, or nothing yet
    Filha,      // child window of the main window, one instance, maximised when opened again
    Modal,      // dialog created once and kept, shown modally
    Janela,     // dialog created once and kept, shown without waiting
};

// What happens to the start panel.
enum class Painel { Esconde, Mostra, Mantem };

// Design states of an item.
enum Estado : unsigned {
    Ativo = 1u << 0,        // enabled at design time
    Oculto = 1u << 1,       // hidden at design time
    SemCatalogo = 1u << 2,  // tag -1: not catalogued, needs no right
    Marcado = 1u << 3,      // checkable and checked
    SubMenu = 1u << 4,      // has sub-items (the rows that follow with sub >= 0)
    Separador = 1u << 5,
};

struct Item {
    const char* nome;      // object name of the QAction (and of the QMenu of a sub-menu)
    const char* legenda;   // caption as designed, with its '&'
    int topo, item, sub;   // position; sub -1 for an item of a top-level menu
    const char* atalho;    // key sequence in portable text, or null
    unsigned estado;
    const char* classe;    // window class opened through the registry, or null
    Abertura abertura;
    Painel painel;
    // Program registered in the catalogue: null is the caption without '&',
    // "" registers nothing.
    const char* programa;
    char tipo;             // kind registered: 'F' window, 'T' report
    // Text of the top label: null is the caption without '&', "" leaves it.
    const char* rotulo;
    // Window title the handler presets on the dialog, or null.
    const char* titulo;
};

// Every row of the tree, top-level menu by top-level menu, in menu order.
const QList<Item>& itens();
// The row of the item of that name; null when there is none.
const Item* item(const QString& nome);

// Fills the five top-level menus of the bar with the rows of the table.
// Returns the actions created, in table order (separators included).
QList<QAction*> montaMenu(QMenuBar* barra);

}  // namespace menu
