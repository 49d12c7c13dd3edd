#pragma once
// The TISS internment request guide ("GUIA DE SOLICITAÇÃO DE INTERNAÇÃO") of
// an authorisation request (SOLICITAGUIA): insurer, patient, requesting
// professional, the clinical indication and the professional's signature.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFicha_TissSolInternacao : public QObject {
    Q_OBJECT
public:
    explicit TFicha_TissSolInternacao(QObject* parent = nullptr);
    ~TFicha_TissSolInternacao() override;

    // The request; line 3 selects it (parameter NUMERO).
    db::Query* Solicitacao = nullptr;
    // The requesting professional's signature picture; null prints none.
    QImage Assinatura;
    // The contracted party: left blank (emBranco), or the name and CNPJ typed
    // for it (nomecontratadosol, w_CNPJ), or another requesting company
    // chosen for it (MudarEmpresa: nomeprestador and cnpj).
    bool emBranco = false;
    bool MudarEmpresa = false;
    QString nomecontratadosol, w_CNPJ, nomeprestador, cnpj;

    report::Report& QuickRep() { return *m_relatorio; }
    // Lays the guide out for the request `numero` and the current attendance (Dados()->CPS1).
    report::Document Documento(int numero);

private:
    std::unique_ptr<report::Report> m_relatorio;
};
