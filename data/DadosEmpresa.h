#pragma once
// The company and what it sets up: its parameters, business units,
// clinics, departments, cost centres, holidays, mail server, SMS, the
// server's clock and the last key drawn.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosEmpresa() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosEmpresa {
public:
    db::DataSet* Empresas = nullptr;
    db::DataSource* xEmpresas = nullptr;
    db::Query* Parametros = nullptr;
    db::Query* UnidadeNegocio = nullptr;
    db::DataSource* xUnidadeNegocio = nullptr;
    db::Query* Clinicas = nullptr;
    db::DataSource* xClinicas = nullptr;
    db::Query* Depto = nullptr;
    db::DataSource* xDepto = nullptr;
    db::DataSet* Custo = nullptr;
    db::DataSource* xCCusto = nullptr;
    db::DataSet* Feriados = nullptr;
    db::DataSource* xFeriados = nullptr;
    db::DataSet* ServidorEmail = nullptr;
    db::DataSet* SMS = nullptr;
    db::DataSource* xSMS = nullptr;
    db::Query* HoraServer = nullptr;
    db::Query* UltimoRegistro = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosEmpresa* DadosEmpresa();
