#pragma once
// Data module of the report filters over the stock database: from-to pairs
// of lists of cost centres, product classes, groups and sub-groups. A
// filter form binds two combo boxes to a pair and reads the keys of their
// current rows; untouched, a pair covers every code from the lowest to the
// highest.
#include <QtCore/QObject>

namespace db {
class Database;
class DataSource;
class Query;
class Transaction;
}

class TTabFiltroAlmoxa : public QObject {
    Q_OBJECT
public:
    // The lists read the stock database of SGBD() unless given another.
    explicit TTabFiltroAlmoxa(QObject* parent = nullptr);
    TTabFiltroAlmoxa(db::Database* banco, db::Transaction* transacao, QObject* parent = nullptr);

    // Reopen a pair: the "1" list on its first row (its first rows fetched),
    // the "2" list on its last.
    void AbreTabelaCustos();
    void AbreTabelaClasse();
    // Groups, then sub-groups.
    void AbreTabelaGrupo1();

    db::Query* Custos1 = nullptr;
    db::Query* Custos2 = nullptr;
    db::Query* Classe1 = nullptr;
    db::Query* Classe2 = nullptr;
    db::Query* Grupo1 = nullptr;
    db::Query* Grupo2 = nullptr;
    db::Query* SubGrupo1 = nullptr;
    db::Query* SubGrupo2 = nullptr;
    db::DataSource* xCustos1 = nullptr;
    db::DataSource* xCustos2 = nullptr;
    db::DataSource* xClasse1 = nullptr;
    db::DataSource* xClasse2 = nullptr;
    db::DataSource* xGrupo1 = nullptr;
    db::DataSource* xGrupo2 = nullptr;
    db::DataSource* xSubGrupo1 = nullptr;
    db::DataSource* xSubGrupo2 = nullptr;

private:
    void cria(db::Database* banco, db::Transaction* transacao);
    static void abrePar(db::Query* de, db::Query* ate);
};

// The one instance of the run, created at start-up.
TTabFiltroAlmoxa* TabFiltroAlmoxa();
void setTabFiltroAlmoxa(TTabFiltroAlmoxa* m);
