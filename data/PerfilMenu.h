#pragma once
// What the menu profile of a user is made of, read off the window thread on
// an attachment of its own, so that the main window keeps answering while
// the database is read. The main window applies it on its own thread.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Database;
}

// The program whose right lets a user run the user-defined reports: the
// report builder that runs them.
inline constexpr char PerfilMenuProgramaRelatorios[] = "Construtor de SQL / Relatórios";

struct PerfilMenuDireito {
    QString programa;          // the right's program name, trimmed
    bool catalogado = false;   // the catalogue has a row of that name
    QString tipo;              // its kind
    int horizontal = 0, vertical = 0, submenu = -1;
};

struct PerfilMenuFicha {
    QString descricao;
    QString grupo;   // the group key, as text
};

// What the worker is asked to read.
struct PerfilMenuPedido {
    QString banco, usuario, senha, papel;   // the main database's connection
    int dialeto = 3;
    int codigo = 0;              // the logged-in user
    bool leFichas = false;       // the record-sheet window exists
    bool leRelatorios = false;   // the user-defined report runner exists and the user may run reports
};

struct PerfilMenu {
    QList<PerfilMenuFicha> fichas;
    QList<PerfilMenuDireito> direitos;
    QStringList relatorios;
    // A database failure ended the reading: the parts read before it are kept
    // and applied, the rest stays as it was.
    bool interrompido = false;
    QString erro;
};

// The connection values of a database, for a pedido.
void PerfilMenuConexao(const db::Database& banco, PerfilMenuPedido& pedido);

// Reads the profile. Safe to run on any thread: it opens and closes an
// attachment of its own and touches no shared dataset or widget.
PerfilMenu LePerfilMenu(const PerfilMenuPedido& pedido);
