#pragma once
// "Listagem de Atendimentos": the exam attendances (CPSLAUDO1) of a range of
// professionals and insurers within a date range, by exam date or by report
// date, grouped by that date, on Letter paper under the company's heading.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <memory>

#include "platform/report/Document.h"

namespace db {
class Query;
}
namespace report {
class Report;
}

class TListaAtendimento : public QObject {
    Q_OBJECT
public:
    explicit TListaAtendimento(QObject* parent = nullptr);
    ~TListaAtendimento() override;

    struct Selecao {
        QVariant medico1, medico2, convenio1, convenio2;
        QDate data1, data2;
        bool porLaudo = false;   // by report date (DATASAIDA) instead of exam date
    };

    // Reads the attendances and lays the list out; false (nothing printed)
    // when none is found. The query is closed again afterwards.
    bool prepara(const Selecao& selecao);
    // The list as laid out by the last prepara.
    report::Document UltimaImpressao;

    db::Query* CPSLAUDO1 = nullptr;

private:
    std::unique_ptr<report::Report> m_report;
    int m_linha = 0;
};
