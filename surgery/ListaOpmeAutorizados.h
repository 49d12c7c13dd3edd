#pragma once
// "LISTA DE OPME DA MARCAÇÃO DE CIRURGIAS": the special materials (OPME) of
// the surgery bookings of a period and an insurer range, one line per
// booking and item; a booking without items is one line with empty item
// columns, and bookings already performed (status "8") are left out.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TListaOpmeAutorizados : public QObject {
public:
    explicit TListaOpmeAutorizados(QObject* parent = nullptr);
    ~TListaOpmeAutorizados() override;
    // Parameters data1, data2 (dates) and convenio1, convenio2 (insurer codes).
    db::Query* marcaciropme = nullptr;
    QString w_DataInicial, w_DataFinal;
    // Lays the list out and closes the query; no page when nothing is booked.
    report::Document Documento();
};
