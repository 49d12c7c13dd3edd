#pragma once
// Materials and medicines, their prices, stock, product groups,
// suppliers and the reasons of purchases and returns.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosMatMed() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosMatMed {
public:
    db::DataSet* MatMed = nullptr;
    db::DataSource* xMatMed = nullptr;
    db::DataSet* MMPreco = nullptr;
    db::DataSource* xMMPreco = nullptr;
    db::DataSet* BrasIndice = nullptr;
    db::Query* ProdutoCMU = nullptr;
    db::Query* Estoque = nullptr;
    db::DataSource* xEstoque = nullptr;
    db::Query* Grupo1 = nullptr;
    db::DataSource* xGrupo1 = nullptr;
    db::DataSet* Fornec = nullptr;
    db::DataSource* xFornec = nullptr;
    db::DataSet* MotivoCompra = nullptr;
    db::DataSource* xMotivoCompra = nullptr;
    db::DataSet* MotivoDevolucao = nullptr;
    db::DataSource* xMotivoDevolucao = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosMatMed* DadosMatMed();
