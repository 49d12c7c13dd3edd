#pragma once
// "CONTA DE SERVIÇOS MÉDICOS / HOSPITALARES - AUDITORIA": the charged items of
// the marked treatments of an admission within a period, summed by item and
// day, grouped by treatment and service class, with a blank box on every
// line for the auditor's mark.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class DataSource;
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFicha_ContaGeral : public QObject {
    Q_OBJECT
public:
    explicit TFicha_ContaGeral(QObject* parent = nullptr);
    ~TFicha_ContaGeral() override;

    db::Query* CPS = nullptr;      // the lines
    db::Query* Inter2 = nullptr;   // the treatment of the current line
    QDate inicio, fim;

    void Prepara(int atendimento, const QList<int>& tratamentos, const QDate& de, const QDate& ate);
    report::Report& QuickRep1() { return *m_relatorio; }
    report::Document Documento();
    double totalGeral() const { return m_geral; }

    // The class caption of a service type or, after it, of a material class code.
    static QString Classe(const QString& tipoServico, const QString& classeMatMed);

private:
    void monta();
    std::unique_ptr<report::Report> m_relatorio;
    db::DataSource* m_fonte = nullptr;
    double m_classe = 0, m_classeQtd = 0, m_trat = 0, m_tratQtd = 0, m_geral = 0, m_geralQtd = 0;
};
