#pragma once
// The discharge report of the current attendance (Dados()->CPS1) in the QZ
// record layout, titled by the discharge reason. Every print records the
// discharging physician's signing page in ASSINATURAS.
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

class TRelAltaQZ : public QObject {
    Q_OBJECT
public:
    explicit TRelAltaQZ(QObject* parent = nullptr);
    ~TRelAltaQZ() override;

    db::Query* Alta = nullptr;  // the ALTA row of the attendance (parameter codigo)
    QString QRLabel5;           // the public-funding line, set by the opener
    // Pages of a composite printed before this form: signing pages are pages of the whole document.
    int PaginaInicial = 0;

    report::Report& QuickRep() { return *m_relatorio; }
    report::Document Documento();

    QString QRLabel3, w_Motivo, w_TipoAltaTiss, w_medico, QRLabel6;

private:
    void w_RodapeBeforePrint();
    std::unique_ptr<report::Report> m_relatorio;
    bool m_recursoPublico = false;
};
