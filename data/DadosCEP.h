#pragma once
// The data module of the postal-code database: the street, district, city
// and state of a CEP. Made on demand by its first caller, owned by it.
#include <QtCore/QObject>

namespace db {
class Query;
}

class TDadosCEP : public QObject {
public:
    explicit TDadosCEP(QObject* dono);
    // "SELECT * FROM BUSCAENDERECOPORCEP(:CEP)" on the postal-code database:
    // one row (UF, CIDADE, BAIRRO, ENDERECO) or none for an unknown CEP.
    db::Query* Logradouro = nullptr;
};

// The module of the run; made with `dono` as owner when there is none (or
// when the previous owner has gone).
TDadosCEP* DadosCEP(QObject* dono);
