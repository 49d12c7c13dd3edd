#pragma once
// "Solicitação de Produtos": the printed order a ward or sector hands to the
// pharmacy. One order of PV1 (header), PV2 (products) and PV3 (kits) of the
// stock database: the company header, the number as text and as a Code 128
// barcode, cost centre and stock room, the attendance and bed when the
// order has one, the products with their balances, the kits numbered after
// the products, the observation, the kit contents and the signature lines.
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

class TRelPV : public QObject {
    Q_OBJECT
public:
    explicit TRelPV(QObject* parent = nullptr);
    ~TRelPV() override;

    // The title (callers set "Solicitação de Produtos").
    QString w_Titulo = QStringLiteral("Solicitação de Produtos");
    // The three order queries; their WHERE lines bind :NUMERO (PV1 line 3,
    // PV2 line 3, PV3 line 2); PV2 line 0/4 and PV3 line 0/3 choose the
    // summed or the as-typed form.
    db::Query* PV1 = nullptr;
    db::Query* PV2 = nullptr;
    db::Query* PV3 = nullptr;
    // Company parameter of the same name, read at every print: "S" prints no balance.
    QString NaoExibirSaldoSolicitacao;

    // Sets the lines for order `numero`: products and kits summed
    // ("Condensar Itens") or one row per line as typed.
    void Prepara(qint64 numero, bool condensar);
    // Lays out the order the lines choose and closes the queries; no page
    // when the order does not exist.
    report::Document Documento();
    // Sends it to the printer (`direto`) or shows the preview.
    void Imprime(bool direto);

private:
    void monta();
    struct Estado;
    std::unique_ptr<Estado> m_estado;
    std::unique_ptr<report::Report> m_relatorio;
};
