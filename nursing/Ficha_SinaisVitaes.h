#pragma once
// The vital-signs sheet of an attendance: the nursing entries recorded as
// "SINAIS VITAIS", one line each with its moment, the signs and who took them.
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

class TFicha_SinaisVitaes : public QObject {
    Q_OBJECT
public:
    explicit TFicha_SinaisVitaes(QObject* parent = nullptr);
    ~TFicha_SinaisVitaes() override;

    // The entries: line 4 selects them (parameter CODIGOCPS), line 5 may
    // bound their moment (parameter DATAFINAL) and is empty by default.
    db::Query* Evolucao = nullptr;
    // The period shown in the heading.
    QString w_DataInicial, w_DataFinal;

    report::Report& QuickRep() { return *m_relatorio; }
    // Lays the sheet out for the attendance; an empty document when it has no entries.
    report::Document Documento(int codigocps);

private:
    std::unique_ptr<report::Report> m_relatorio;
};
