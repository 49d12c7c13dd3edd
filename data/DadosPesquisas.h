#pragma once
// Scratch queries on each database and the statement runner.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosPesquisas() and includes
// only the headers of the areas it reads.

namespace db {
class Query;
}

class TDadosPesquisas {
public:
    db::Query* PesquisaGeral = nullptr;
    db::Query* PesquisaGeral2 = nullptr;
    db::Query* PesquisaGeral3 = nullptr;
    db::Query* PesquisaGeral4 = nullptr;
    db::Query* PesquisaGeral5 = nullptr;
    db::Query* PesquisaGeral6 = nullptr;
    db::Query* PesquisaGeralAlmoxa = nullptr;
    db::Query* PesquisaGeralFin = nullptr;
    db::Query* PesquisaGeralFatura = nullptr;
    db::Query* PesquisaGeralContabil = nullptr;
    db::Query* PesquisaPatrim = nullptr;
    db::Query* ExecSQL = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosPesquisas* DadosPesquisas();
