#pragma once
// "Consumo e Devolução CPS:" (or "Folha de Gasto CPS:"): every issue and
// return of an attendance by movement type, product class and group, with
// the last entry cost, the billing price for the attendance's insurer, the
// margin between them and the totals of every level (TLista_Cobrado_Dev_CPS).
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TLista_Cobrado_Dev_CPS : public QObject {
    Q_OBJECT
public:
    explicit TLista_Cobrado_Dev_CPS(QObject* parent = nullptr);
    ~TLista_Cobrado_Dev_CPS() override;

    struct Selecao {
        int atendimento = 0;
        int convenio = 0;
        bool porData = false;   // "Deseja Filtrar por data?"
        QDate inicio, fim;
        bool folhaGasto = false;
        QString centroCustos;   // the w_Custo text
        QString paciente, mae;
        QDate nascimento;
        QString usuario;
    };

    // Builds the print over the rows of the attendance; null when it has no
    // movement (nothing is printed then). Lives until the next call.
    report::Report* prepara(const Selecao& s);

    // The rows (stock database), lines by index as the form keeps them.
    db::Query* IBQuery1 = nullptr;

    // Billing price and last entry cost of a product, and the row margin.
    double precoFaturamento(int produto);
    double ultimaCompra(int produto);
    double margem(int produto);

private:
    struct Somas {
        double preco = 0, custo = 0, total = 0, faturado = 0;
    };
    std::unique_ptr<report::Report> m_report;
    db::Query* m_catalogo = nullptr;   // IBQuery2
    db::Query* m_entrada = nullptr;    // IBQuery3
    db::Query* m_convenio = nullptr;   // PrecoMatMedConv
    int m_conv = 0;
    Somas m_niveis[4];   // report, type, class, group
};
