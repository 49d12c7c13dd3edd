#pragma once
// The clinical record: record texts, diagnoses (CPS5, CID-10),
// phrases, signatures and charts.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosProntuario() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosProntuario {
public:
    db::DataSet* CPSProntuario = nullptr;
    db::DataSource* xCPSProntuario = nullptr;
    db::DataSet* CPS5 = nullptr;
    db::DataSource* xCPS5 = nullptr;
    db::DataSet* Frases = nullptr;
    db::DataSource* xFrases = nullptr;
    db::Query* Cid10 = nullptr;
    db::DataSource* xCid10 = nullptr;
    db::DataSet* Assinaturas = nullptr;
    db::DataSet* Grafico = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosProntuario* DadosProntuario();
