#pragma once
// The TISS SP/SADT request guide of an authorisation request: the insurer,
// the beneficiary, the requesting company and professional, the clinical
// indication and five requested procedures a page, from the item NumPagina
// on (0 for the first page; 5, 10, 15 and 20 for the further pages).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace tiss2sol {
// The items a page holds.
constexpr int kItensPorPagina = 5;
}  // namespace tiss2sol

class TFicha_Tiss2Sol : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Tiss2Sol(QObject* parent = nullptr);
    ~TFicha_Tiss2Sol() override;

    db::Query* Solicitacao = nullptr;
    db::Query* Solicitacao2 = nullptr;
    int NumPagina = 0;
    // Another requesting company: RAZAOSOCIAL and w_CNPJSol print it instead
    // of the workstation's company.
    bool MudarEmpresa = false;
    QString RAZAOSOCIAL;
    QString w_CNPJSol;
    // The professional's initials picture; null prints none.
    QImage Assinatura;

    report::Document Documento(int numero);
};
