#pragma once
// The inpatient account statement "AUTORIZAÇÃO DE PAGAMENTO E CONTA DE
// SERVIÇOS MÉDICO/HOSPITALARES": for each account part (treatment) of the
// admission marked in the account window, its services (condensed, one by
// one or as a package, under category headings) and its materials and
// medicines (at the charged or the cost price), with the insurer's, the
// provider's and the patient's data, the first-page block, the bed stays,
// a total per page carried to the next, the grand total, the summary by
// category and the cooperated professionals' items. TFormConta fills it
// from its options.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <array>
#include <functional>
#include <memory>

#include "billing_reports/OpcoesConta.h"

namespace db {
class DataSource;
class Query;
}
namespace report {
class Band;
struct Document;
class ImageItem;
class Report;
}

class TFicha_Interna2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Interna2(QObject* parent = nullptr);
    ~TFicha_Interna2() override;

    // Set by the opener: the period, the attendance-type text and the marks
    // that choose the modes ("* Normal"/"* Simpl.", "* Itens Condensados",
    // "* Tudo Condensado", "Pacote", "Preço de Custo").
    QString w_Datax1, w_Datax2, w_TipoAtend, w_TpConta, w_Condensa, w_Condensa1, w_TPPacote, w_Custo2;
    bool auditoria = false;      // audit layout: no prices, DHE, headings or subtotals
    bool imprimeData = true;     // the date columns
    bool matMed = true;          // "X - Material e Medicamento" ticked
    bool transferencia = false;  // " Sintese Transferência ?": the bed stays
    bool custo = false;          // cost-price mark

    // The treatments (master), and the statements of a treatment's services
    // and of its materials and medicines, which Prepara writes from the
    // options (details of Inter2). A layout reads each treatment's rows once,
    // by these statements, into datasets of its own: the report start sums
    // them and the lines are laid out from them.
    db::Query* Inter2 = nullptr;
    db::Query* Inter3 = nullptr;
    db::Query* Inter32 = nullptr;
    db::Query* Inter4 = nullptr;
    db::Query* Inter3Cooperado = nullptr;

    // The unit cost of a product on a day; the stock database's by default.
    std::function<double(int produto, const QDate& dia)> custoProduto;

    void Prepara(const OpcoesConta& opcoes);
    report::Report& QuickRep1() { return *m_relatorio; }
    // Lays the statement out (Prepara first).
    report::Document Documento();

    // What the last layout computed.
    double TotalGeral = 0;        // counted items, before the discounts
    double Descontos = 0;
    double TotalMatMed = 0;
    QList<double> TotaisPagina;   // "(97) Total Página" of each page, in order
    QList<double> TotaisAnexos;   // "(98) Total em Anexos" of each page (not printed)
    int Itens = 0;
    // By category: A D E G H N O P R T S V (the summary's order of letters).
    std::array<double, 12> Categorias{};
    double totalProcedimentos() const { return TotalGeral - TotalMatMed; }
    double totalMatMed() const { return TotalMatMed; }

    // Value of a service row by its port in package mode.
    static double ValorPorte(double valor, const QString& porte, const QString& codigoamb);

private:
    struct Corrida;
    void monta();
    void inicio();
    bool linhaServico(report::Band& b);
    bool linhaMatMed(report::Band& b);
    // custoProduto rounded to cents, asked once a layout per product and day.
    double custoDoDia(int produto, const QDate& dia);
    // A line's day, "dd/MM/yy", written once a layout per day.
    QString diaDaLinha(db::Query* q);

    std::unique_ptr<report::Report> m_relatorio;
    std::unique_ptr<Corrida> m_c;
    db::DataSource* m_fonte = nullptr;
    OpcoesConta m_opcoes;
    // The bands of a treatment's service and material lines: each treatment
    // points them at its own rows.
    report::Band* m_bandaServicos = nullptr;
    report::Band* m_bandaMatMed = nullptr;
    report::ImageItem* m_logo = nullptr;
};
