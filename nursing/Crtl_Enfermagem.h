#pragma once
// "Gráfico de controles vitais do paciente": the patient controls of an
// attendance (CPSCONTROLEPAC), one chart per control type with its values
// in time order, under the company's heading.
#include <QtCore/QObject>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
class ImageItem;
}

class TCrtl_Enfermagem : public QObject {
    Q_OBJECT
public:
    explicit TCrtl_Enfermagem(QObject* parent = nullptr);
    ~TCrtl_Enfermagem() override;

    // The control types of the attendance (parameter codigocps), one band each.
    db::Query* CPSCONTROLEPAC = nullptr;
    // The values of the band's type (parameters codigocps and tipo), by moment.
    db::Query* Grafico = nullptr;

    report::Report& QuickRep() { return *m_relatorio; }
    // Lays the print out for the attendance; an empty document when it has no control values.
    report::Document Documento(int codigocps);

private:
    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* m_grafico = nullptr;
};
