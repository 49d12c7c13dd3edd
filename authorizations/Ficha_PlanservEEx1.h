#pragma once
// The state insurer's referral and exam request guide ("GUIA DE
// ENCAMINHAMENTO E SOLICITAÇÃO DE EXAMES/TERAPIAS") of a request: the
// insurer's logo, the professional and the beneficiary, the items grouped
// by service type with a new page for each type, the justification and the
// professional's signature in every page's footer.
#include <QtCore/QObject>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TFicha_PlanservEEx1 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_PlanservEEx1(QObject* parent = nullptr);
    ~TFicha_PlanservEEx1() override;

    db::Query* Solicitacao = nullptr;
    db::Query* Solicitacao2 = nullptr;

    // The request `numero`: one attendance can hold several requests, and the
    // one the user stands on is the one he prints.
    report::Document Documento(int numero);

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};
