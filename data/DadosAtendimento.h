#pragma once
// The attendance (CPS1) and what hangs on it: notes, control,
// authorisations, totals, the attendance search, types, desks, triage, reports.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosAtendimento() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosAtendimento {
public:
    db::DataSet* CPS1 = nullptr;
    db::DataSource* xCPS1 = nullptr;
    db::DataSet* CPSOBS = nullptr;
    db::DataSource* xCPSOBS = nullptr;
    db::DataSet* CPSControle = nullptr;
    db::DataSource* xCPSControle = nullptr;
    db::DataSet* CPSAutSol = nullptr;
    db::DataSource* xCPSAutSol = nullptr;
    db::Query* CPSTOTAL = nullptr;
    db::Query* CPSPesquisa = nullptr;
    db::DataSource* xCPSPesquisa = nullptr;
    db::Query* TipoAtend = nullptr;
    db::DataSource* xTipoAtend = nullptr;
    db::DataSet* ATENDIMENTOOBS = nullptr;
    db::DataSet* GUICHE = nullptr;
    db::DataSource* xGUICHE = nullptr;
    db::Query* Triagem = nullptr;
    db::DataSet* LCPS1 = nullptr;
    db::DataSource* xlCPS1 = nullptr;
    db::DataSet* LCPS2 = nullptr;
    db::DataSource* xlCPS2 = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosAtendimento* DadosAtendimento();
