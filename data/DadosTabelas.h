#pragma once
// Price tables: services, prices, the public table, fee tables,
// currencies and their values, code aliases, TUSS, kits.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosTabelas() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosTabelas {
public:
    db::Query* Servicos = nullptr;
    db::DataSource* xServicos = nullptr;
    db::Query* ServicosConvenio = nullptr;
    db::Query* Serv1 = nullptr;
    db::DataSet* Precos = nullptr;
    db::DataSource* xPrecos = nullptr;
    db::DataSet* PrecoM = nullptr;
    db::DataSource* xPrecoM = nullptr;
    db::DataSet* TabSus = nullptr;
    db::DataSource* xTabSus = nullptr;
    db::Query* TabelaHon = nullptr;
    db::DataSource* xTabelaHon = nullptr;
    db::DataSet* TabHonRel = nullptr;
    db::Query* IBQuery1 = nullptr;
    db::Query* IBQuery2 = nullptr;
    db::DataSet* Moedas = nullptr;
    db::DataSource* xMoedas = nullptr;
    db::Query* MoedasTab = nullptr;
    db::DataSet* MoedasTab2 = nullptr;
    db::DataSource* xMoedasTab2 = nullptr;
    db::DataSet* ApelidoCodAMB = nullptr;
    db::DataSource* xApelidoCodAMB = nullptr;
    db::DataSet* IBDataSet1IBDataSet = nullptr;
    db::Query* SP_TUSSCODNOME = nullptr;
    db::Query* TISS16 = nullptr;
    db::Query* Pacotes1 = nullptr;
    db::DataSource* xPacotes1 = nullptr;
    db::Query* Pacotes2 = nullptr;
    db::Query* Pacotes3 = nullptr;
    db::Query* Pacotes4 = nullptr;
    db::Query* Pacotes5 = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosTabelas* DadosTabelas();
