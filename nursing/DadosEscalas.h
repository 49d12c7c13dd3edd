#pragma once
// Data module of the results of the nursing assessment scales: read-only
// queries of one attendance's results, each with the class texts, colours
// and totals the inpatient record's summary shows (newest and oldest row).
#include <QtCore/QObject>
#include <QtCore/QString>

namespace db {
class Query;
}

class TDadosEscalas : public QObject {
    Q_OBJECT
public:
    explicit TDadosEscalas(QObject* parent = nullptr);
    ~TDadosEscalas() override;

    // One parameter each, CODIGOCPS; the newest row first.
    db::Query* Morse = nullptr;     // DESCRICAO
    db::Query* Braden = nullptr;    // DESCRICAO
    db::Query* News = nullptr;      // COR, TOTAL
    db::Query* Bronco = nullptr;    // RISCO
    db::Query* Flebite = nullptr;   // RISCO (phlebitis rows only)
    db::Query* Infeccao = nullptr;  // RISCO
    db::Query* Tev1 = nullptr;      // RESULTADO, DESCRICAO, MENSAGEM (clinical)
    db::Query* Tev2 = nullptr;      // RESULTADO, DESCRICAO, MENSAGEM (surgical)

    // Reads a query for an attendance (closes, sets the attendance, opens).
    static void Abre(db::Query* q, int codigoCps);

    // What the record's summary shows of a result: the newest and the
    // oldest row (empty without rows) and, for thromboembolism, the newest
    // row's contraindication message.
    struct Resultado {
        QString recente, antigo, mensagem;
    };
    // "RESULTADO - DESCRICAO" for Morse and Braden, "TOTAL COR" for NEWS,
    // RISCO for bronchoaspiration, phlebitis and infection, DESCRICAO for
    // the two thromboembolism results.
    Resultado Le(db::Query* q, int codigoCps);
};

// The one instance of the run, created at start-up.
TDadosEscalas* DadosEscalas();
void setDadosEscalas(TDadosEscalas* m);
