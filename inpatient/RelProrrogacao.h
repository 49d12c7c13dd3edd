#pragma once
// The insurer's authorisation guide of one admission or stay-extension
// request (PRORROGACAO): patient, requesting physician, admission code,
// kind, daily rates, requested procedures, diagnosis, history and results,
// and the insurer's box for the technical consultant's signature.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TRelProrrogacao : public QObject {
    Q_OBJECT
public:
    explicit TRelProrrogacao(QObject* parent = nullptr);
    ~TRelProrrogacao() override;

    db::Query* Prorrogacao = nullptr;  // the request with its attendance (parameter numero)

    // The title; empty: by the request's kind ("PRORROGAÇÃO" for TIPO 1, else "INTERNAÇÃO").
    QString QRLabel3;
    // The signature over "Asssinatura"; a null picture, or disabled, prints none.
    QImage Assinatura;
    bool AssinaturaHabilitada = false;

    // The request of that number laid out; no pages when there is none.
    report::Document Documento(int numero);
};

namespace prorrogacao {
// The name of a kind of admission ("0" to "4"); empty for any other value.
QString tipoInternacao(const QString& tipoint);
// A procedure code shown through the mask \.99\.99\.999\-9 (digits in order).
QString codigoInternacao(const QString& principal);
}  // namespace prorrogacao
