#pragma once
// The discharge summary of one discharge report (ALTA): "RELATÓRIO DE
// ALTA", "RELATÓRIO DE ÓBITO" or "RELATÓRIO DE TRANSFERÊNCIA" by its reason,
// with the report's texts, the physician's line and signature picture, the
// patient's signature line and the place and date. Made for one print and
// then freed by its opener.
#include <QtCore/QObject>
#include <QtGui/QImage>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TRelAlta : public QObject {
    Q_OBJECT
public:
    explicit TRelAlta(QObject* parent = nullptr);
    ~TRelAlta() override;

    db::Query* Alta = nullptr;  // the report, its attendance and patient (parameter codigo)

    // The physician's scanned signature over the physician's line; a null
    // picture, or Assinatura disabled, prints none.
    QImage Assinatura;
    bool AssinaturaHabilitada = false;
    // The patient's signature line ("Paciente ou Responsável").
    bool QRLabel17 = true;

    // The report ALTA.CODIGO laid out; no pages when there is no such report.
    report::Document Documento(int codigo);
};
