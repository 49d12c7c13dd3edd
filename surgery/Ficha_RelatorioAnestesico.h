#pragma once
// The anaesthetist's report of the surgical bulletin ("Relatório Médico
// Anestésico"): anaesthesia summary, kind and duration, the materials and
// medicines of the surgery's inpatient account, and the anaesthetist's
// signature. One bulletin, or every bulletin of an attendance.
#include <QtCore/QObject>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFicha_RelatorioAnestesico : public QObject {
    Q_OBJECT
public:
    explicit TFicha_RelatorioAnestesico(QObject* parent = nullptr);
    ~TFicha_RelatorioAnestesico() override;

    // The bulletins; its fourth line chooses them (PorBoletim, PorAtendimento).
    db::Query* NotaSala1 = nullptr;
    // The materials and medicines of the bulletin's attendance and treatment.
    db::Query* MM = nullptr;
    // Each bulletin carries its anaesthetist's scanned signature ("ASSINATURA").
    bool Assinatura = false;

    void PorBoletim(int numero);
    void PorAtendimento(int codigocps);
    // Lays the report out over the bulletins chosen and closes them; no page without one.
    report::Document Documento();

private:
    void monta();
    std::unique_ptr<report::Report> m_relatorio;
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};
