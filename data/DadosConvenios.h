#pragma once
// Insurers and their plans.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosConvenios() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosConvenios {
public:
    db::Query* Convenio = nullptr;
    db::DataSource* xConvenio = nullptr;
    db::Query* ConvPlano = nullptr;
    db::DataSource* xConvPlano = nullptr;
    db::DataSet* DiscoConvRemessa = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosConvenios* DadosConvenios();
