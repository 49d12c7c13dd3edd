#pragma once
// The TISS SP/SADT request guide of an authorisation request: the insurer,
// the beneficiary, the requesting contractor and professional, the request
// with its diagnosis, five requested procedures a page (a page holds one
// service type), the executing contractor the request is made for, the
// attendance's data and the blank boxes the executant fills.
// One instance serves every opener for the run: each print takes the
// company, the signature and the first item its opener set and then
// forgets them, so the next print starts from the layout's defaults.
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
// Field 22: "U" (urgency) for an emergency attendance and for an admission
// that came from the emergency (ORIGEM "2"), "E" (elective) otherwise.
QString carater(int codigoPla, const QString& origem);
}  // namespace tiss2sol

class TFicha_Tiss2Sol : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Tiss2Sol(QObject* parent = nullptr);
    ~TFicha_Tiss2Sol() override;

    db::Query* Solicitacao = nullptr;
    // The requested procedures, by service type and then as entered.
    db::Query* CPSAut = nullptr;
    // The guide starts at this item (0: the first; 5, 10, 15 and 20 from the
    // menu of further pages).
    int NumPagina = 0;
    // Another requesting company: RAZAOSOCIAL and w_CNPJSol print it in
    // fields 14 and 13 instead of the workstation's company.
    bool MudarEmpresa = false;
    QString RAZAOSOCIAL;
    QString w_CNPJSol;
    // The professional's initials picture over field 86; null prints none.
    QImage Assinatura;

    report::Document Documento(int numero);
};
