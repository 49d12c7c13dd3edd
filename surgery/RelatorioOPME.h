#pragma once
// The special-implant request ("Solicitação de Ortese, Protese e Materiais
// Especiais"): the OPME text of an authorisation request (SOLICITAGUIA) with
// the patient, the requesting professional, the diagnosis, the signature
// and a box for the insurer's answer.
#include <QtCore/QObject>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TRelatorioOPME : public QObject {
    Q_OBJECT
public:
    explicit TRelatorioOPME(QObject* parent = nullptr);
    ~TRelatorioOPME() override;

    // The request; its fourth line chooses it (parameter NUMERO).
    db::Query* Solicitacao = nullptr;
    // Whether the signature prints. The request's own professional (MEDRESP)
    // signs; only a request without one takes the picture given here.
    bool AssinaturaHabilitada = true;
    QImage Assinatura;

    // Lays the request `numero` out and closes the query; no page when it does not exist.
    report::Document Documento(int numero);

private:
    void monta();
    std::unique_ptr<report::Report> m_relatorio;
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};
