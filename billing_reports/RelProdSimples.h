#pragma once
// The fee report of an admission (one line per professional with the sum of
// the fees) and the export of each fee as a payable of the financial
// database, registered once per professional and attendance.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TRelProdSimples : public QObject {
    Q_OBJECT
public:
    explicit TRelProdSimples(QObject* parent = nullptr);
    ~TRelProdSimples() override;

    QString w_DataInicial, w_DataFinal, w_Conta1, w_Conta2, w_Titulo1;
    // One row per professional of the attendance: A_MEDICOS, A_NOME, CNPJ,
    // EMPRESA, VALOR (his share of the procedure and film fees of the fee
    // lines, by the fee procedure HONORARIO), A_CPF; by VALOR.
    db::Query* HonMedicoResumo = nullptr;

    void Prepara(int atendimento);
    report::Report& QuickRep1() { return *m_relatorio; }
    report::Document Documento();
    // "Total Geral" of the last run: each professional's amount rounded to cents.
    double TotalGeral() const { return m_total; }

private:
    std::unique_ptr<report::Report> m_relatorio;
    double m_total = 0;
};

// What an export did, for the caller and the tests.
struct ResultadoExportacao {
    int registrados = 0;
    bool interrompida = false;
};

// Registers the fees of the report's rows (positioned by the caller's
// query) as payables, one transaction of the financial database for all of
// them: a failure leaves those registered before it and stops.
ResultadoExportacao ExportaHonorarios(db::Query& resumo, int atendimento, int convenio, const QString& referencia,
                                      const QDate& hoje = QDate::currentDate());
