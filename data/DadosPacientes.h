#pragma once
// Patients, towns, postal codes of the public system, patient
// origins, and the telephony contacts (their own database).
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosPacientes() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Database;
class Query;
class Transaction;
}

class TDadosPacientes {
public:
    db::DataSet* Paciente = nullptr;
    db::DataSource* xPaciente = nullptr;
    db::Query* Paciente2 = nullptr;
    db::Query* Pesquisa = nullptr;
    db::DataSource* xPesquisa = nullptr;
    db::Query* Municipio = nullptr;
    db::DataSource* xMunicipio = nullptr;
    db::DataSet* CEPSUS = nullptr;
    db::DataSource* xCEPSUS = nullptr;
    db::Query* OrigemPac = nullptr;
    db::DataSource* xOrigemPac = nullptr;
    db::DataSet* Contatos = nullptr;
    db::DataSet* Contatos_Fone = nullptr;
    db::Database* Leucotron = nullptr;
    db::Transaction* TransLeucotron = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosPacientes* DadosPacientes();
