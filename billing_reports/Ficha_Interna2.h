#pragma once
// The inpatient account print ("Conta Hospitalar"): the marked account parts
// of an admission, each with its procedure lines, its material and medicine
// lines and, on request, the bed periods, with totals per part and for the
// whole account. The window TFormConta fills it from its options.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

#include "billing_reports/OpcoesConta.h"

namespace db {
class DataSource;
class Query;
}
namespace report {
class Band;
struct Document;
class Report;
}

class TFicha_Interna2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Interna2(QObject* parent = nullptr);
    ~TFicha_Interna2() override;

    // Header texts the caller sets.
    QString w_Datax1, w_Datax2, w_TipoAtend, w_TpConta, w_Condensa, w_Condensa1, w_TPPacote, w_Custo2;
    bool auditoria = false;      // audit layout: no prices, DHE or fee summary
    bool imprimeData = true;     // item dates and their column title
    bool matMed = true;          // material/medicine title, lines and summary
    bool transferencia = false;  // bed periods under each part
    bool custo = false;          // cost frame

    // Account parts (its seventh line is the key line), procedures and
    // materials/medicines; Prepara writes their statements from the options.
    db::Query* Inter2 = nullptr;
    db::Query* Inter3 = nullptr;
    db::Query* Inter32 = nullptr;
    db::Query* Inter4 = nullptr;

    void Prepara(const OpcoesConta& opcoes);
    report::Report& QuickRep1() { return *m_relatorio; }
    // Lays the print out (Prepara first).
    report::Document Documento();

    // Totals of the last layout.
    double totalProcedimentos() const { return m_totalGeralProc; }
    double totalMatMed() const { return m_totalGeralMat; }

private:
    void monta();

    std::unique_ptr<report::Report> m_relatorio;
    db::DataSource* m_fonte = nullptr;
    OpcoesConta m_opcoes;
    double m_totalProc = 0, m_totalMat = 0, m_totalHon = 0, m_custo = 0;
    double m_totalGeralProc = 0, m_totalGeralMat = 0, m_custoGeral = 0;
};
