#pragma once
// The surgeon's report of the surgical bulletin ("Boletim Cirúrgico"): team,
// classification, diagnoses, the surgical procedures of the attendance's
// account, the description of the operation and of the materials used, and
// the surgeon's signature. One bulletin, or every bulletin of an attendance
// in number order, each on its own page.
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

class TFicha_RelatorioMedico : public QObject {
    Q_OBJECT
public:
    explicit TFicha_RelatorioMedico(QObject* parent = nullptr);
    ~TFicha_RelatorioMedico() override;

    // The bulletins; its fourth line chooses them (PorBoletim, PorAtendimento).
    db::Query* NotaSala1 = nullptr;
    // The name of the surgeon's picture in the image bank ("RUBRICA",
    // "ASSINATURA"); empty prints no signature pictures.
    QString AssinaturaDig;

    void PorBoletim(int numero);
    void PorAtendimento(int codigocps);
    // Lays the report out over the bulletins chosen; no page without one.
    report::Document Documento();

private:
    void monta();
    std::unique_ptr<report::Report> m_relatorio;
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};
