#pragma once
// "SOLICITAÇÃO DE EXAME OU PROCEDIMENTO": the public health system's request
// listing every procedure line of the attendance on screen (the shared CPS1),
// with the patient, the responsible professional and blank fields for the
// reason, date, authorisation and the patient's signature.
#include <QtCore/QObject>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TRel_SolicicExameProced : public QObject {
    Q_OBJECT
public:
    explicit TRel_SolicicExameProced(QObject* parent = nullptr);
    ~TRel_SolicicExameProced() override;
    db::Query* Cps2 = nullptr;
    // Reopens Cps2 on the current attendance at every run.
    report::Document Documento();
};
