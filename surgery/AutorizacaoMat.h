#pragma once
// "AUTORIZAÇÃO PARA USO DE MATERIAL": the print of a request in the state
// insurer's layout (table OPMEP): the insured, the surgery and its
// password, the ten priced material lines with their ANVISA codes, the
// general total and the total with the commercial margin.
#include <QtCore/QObject>
#include <array>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
struct Document;
}

class TAutorizacaoMat : public QObject {
    Q_OBJECT
public:
    explicit TAutorizacaoMat(QObject* parent = nullptr);
    ~TAutorizacaoMat() override;

    // "select * from opmep", "where indice = :indice".
    db::Query* opmep = nullptr;

    // The request of that number, laid out; the query is closed after.
    report::Document Documento(int indice);

    // Each line's quantity times its unit price (an empty value counts 0),
    // their sum, and the sum with the margin in percent added.
    struct Totais {
        std::array<double, 10> linha{};
        double totalgeral = 0;
        double totalMargem = 0;
    };
    static Totais calcula(const std::array<double, 10>& quantidades, const std::array<double, 10>& unitarios, double margem);
    // The money as printed: "1.100,00".
    static QString moeda(double valor);

private:
    std::unique_ptr<report::Report> m_relatorio;
    Totais m_totais;
};
