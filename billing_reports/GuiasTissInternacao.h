#pragma once
// The TISS guides of an admission's account: the hospitalisation summary
// (in the layout of the insurer's TISS version), its back page with the
// special materials, the other-expenses guide and the individual fee guide.
// The inpatient account print window prepares them from its options.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

#include "billing_reports/OpcoesConta.h"

namespace db {
class DataSource;
class Query;
}
namespace report {
struct Document;
class Report;
}

enum class GuiaTiss { Resumo, Verso, OutrasDespesas, HonorarioIndividual };

// The form of each guide by the insurer's TISS version.
QString LayoutResumoInternacao(const QString& versao, bool guiaResumoIntNova);
QString LayoutOutrasDespesas(const QString& versao);

class TGuiaTissInternacao : public QObject {
    Q_OBJECT
public:
    TGuiaTissInternacao(GuiaTiss tipo, const QString& layout, QObject* parent = nullptr);
    ~TGuiaTissInternacao() override;

    GuiaTiss tipo() const { return m_tipo; }
    const QString& layout() const { return m_layout; }
    QString versao;
    QString w_TpConta, w_Condensa, w_TPPacote, w_Tabela;
    QString condensado = QStringLiteral("N");

    db::Query* Inter2 = nullptr;       // the marked account parts
    db::Query* Inter3 = nullptr;       // procedures
    db::Query* Inter32 = nullptr;      // materials and medicines
    db::Query* Inter32OPM = nullptr;   // special materials (OPM)

    // Writes the statements of the guide from the options. The individual
    // fee guide takes the professional (0: all) and its charge condition.
    void Prepara(const OpcoesConta& o, bool retiraPacote = false);
    void PreparaHonorario(const OpcoesConta& o, int profissional, const QString& condicaoCobranca);
    report::Report& QuickRep1() { return *m_relatorio; }
    report::Document Documento();

    double totalProcedimentos() const { return m_totalProc; }
    double totalMatMed() const { return m_totalMat; }
    double totalOPM() const { return m_totalOpm; }

private:
    void monta();

    GuiaTiss m_tipo;
    QString m_layout;
    std::unique_ptr<report::Report> m_relatorio;
    db::DataSource* m_fonte = nullptr;
    double m_totalProc = 0, m_totalMat = 0, m_totalOpm = 0;
    double m_parteProc = 0, m_parteMat = 0;
};
