#pragma once
// Data module of the datasets that feed the report filters: for each kind
// of key the reports filter on, a pair of read-only lists, the first for the
// "from" end of a range and the second for the "to" end, each with a data
// source named after it with the prefix "x". The public-system group and
// subgroup lists are single; the subgroups follow the chosen group.
#include <QtCore/QObject>

namespace db {
class Database;
class DataSource;
class Query;
class Transaction;
}

class TTabFiltro : public QObject {
    Q_OBJECT
public:
    // The lists read the main database of SGBD() unless given another.
    explicit TTabFiltro(QObject* parent = nullptr);
    TTabFiltro(db::Database* banco, db::Transaction* transacao, QObject* parent = nullptr);
    ~TTabFiltro() override;

    // Reopens Medico1 on its lowest code (its first rows fetched) and
    // Medico2 on its highest code, so that by default the range covers
    // every professional.
    void AbreTabelaMedicos();

    db::Query* Convenio1 = nullptr;
    db::Query* Convenio2 = nullptr;
    db::Query* Medico1 = nullptr;
    db::Query* Medico2 = nullptr;
    db::Query* UnidadeNeg1 = nullptr;
    db::Query* UnidadeNeg2 = nullptr;
    db::Query* Depto1 = nullptr;
    db::Query* Depto2 = nullptr;
    db::Query* Ala1 = nullptr;
    db::Query* Ala2 = nullptr;
    db::Query* Especialidade1 = nullptr;
    db::Query* Especialidade2 = nullptr;
    db::Query* GrupoSUS = nullptr;
    db::Query* SubGrupoSUS = nullptr;
    db::Query* Usuarios1 = nullptr;
    db::Query* Usuarios2 = nullptr;

    db::DataSource* xConvenio1 = nullptr;
    db::DataSource* xConvenio2 = nullptr;
    db::DataSource* xMedico1 = nullptr;
    db::DataSource* xMedico2 = nullptr;
    db::DataSource* xUnidadeNeg1 = nullptr;
    db::DataSource* xUnidadeNeg2 = nullptr;
    db::DataSource* xDepto1 = nullptr;
    db::DataSource* xDepto2 = nullptr;
    db::DataSource* xAla1 = nullptr;
    db::DataSource* xAla2 = nullptr;
    db::DataSource* xEspecialidade1 = nullptr;
    db::DataSource* xEspecialidade2 = nullptr;
    db::DataSource* xGrupoSUS = nullptr;
    db::DataSource* xSubGrupoSUS = nullptr;
    db::DataSource* xUsuarios1 = nullptr;
    db::DataSource* xUsuarios2 = nullptr;

private:
    void cria(db::Database* banco, db::Transaction* transacao);
};

// The one instance of the run, created at start-up.
TTabFiltro* TabFiltro();
void setTabFiltro(TTabFiltro* m);
