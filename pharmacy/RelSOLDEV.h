#pragma once
// "Solicitação de Devolução de Produtos": the printed return request that
// goes with the products to the stock room. One request of SOLDEV1 with its
// products (SOLDEV2) and kits (SOLDEV3): the company header, the number as
// text and as a Code 128 barcode, the stock room, the cost centre and, for a
// patient's return, the attendance, treatment, bed and reason; items and
// kits numbered in one sequence.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}  // namespace report

class TRelSOLDEV : public QObject {
    Q_OBJECT
public:
    explicit TRelSOLDEV(QObject* parent = nullptr);
    ~TRelSOLDEV() override;

    // The request (line 4 is the filter the caller writes), its items and kits.
    db::Query* SOLDEV1 = nullptr;
    db::Query* SOLDEV2 = nullptr;
    db::Query* SOLDEV3 = nullptr;

    // The filter line of request `numero`.
    void Filtra(qint64 numero);
    // Lays out the request of the filter and closes the queries; no page
    // when it does not exist.
    report::Document Documento();

    // The texts the last layout computed (kept for the checks of a print).
    QString w_NomePaciente, w_Leito, NomeEstoque;

private:
    void monta();
    struct Estado;
    std::unique_ptr<Estado> m_estado;
    std::unique_ptr<report::Report> m_relatorio;
};
