#pragma once
// Professionals, their specialties, groups and teams, the
// requesting physicians and the professionals' fee definitions.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosProfissionais() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosProfissionais {
public:
    db::DataSet* Medicos = nullptr;
    db::DataSource* xMedicos = nullptr;
    db::DataSet* Especialidade = nullptr;
    db::DataSource* xEspecialidade = nullptr;
    db::DataSource* xxEspecialidade = nullptr;
    db::DataSet* GrupoMed = nullptr;
    db::DataSource* xGrupoMed = nullptr;
    db::Query* PesquisaMed = nullptr;
    db::DataSource* xPesquisaMed = nullptr;
    db::Query* PesquisaMed2 = nullptr;
    db::Query* EspMed = nullptr;
    db::DataSource* xEspMed = nullptr;
    db::Query* MedSolicitante = nullptr;
    db::DataSource* xMedSolicitante = nullptr;
    db::DataSet* EquipMed = nullptr;
    db::Query* DefProf4 = nullptr;
    db::Query* DefProf4Tab = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosProfissionais* DadosProfissionais();
