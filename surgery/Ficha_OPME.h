#pragma once
// "SOLICITAÇÃO PARA CIRURGIAS E OPMES": the print of a general OPME request
// (table OPME): the beneficiary and his insurer, the requesting
// professional, the urgency marked in its box, the procedures, the
// physician's report, the materials, the suggested brands and the CID.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>

namespace db {
class Query;
}
namespace report {
class Report;
struct Document;
}

namespace fichaopme {
// The footer both OPME prints share: page, user, day, time and the maker's label.
void rodape(report::Report& r, const QString& nomeLayout);
}  // namespace fichaopme

class Tficha_OPME : public QObject {
    Q_OBJECT
public:
    explicit Tficha_OPME(QObject* parent = nullptr);
    ~Tficha_OPME() override;

    // "select * from opme", "where indice = :indice".
    db::Query* opme = nullptr;
    // The patient's name, member number, telephone and insurer (CONV).
    db::Query* paciente = nullptr;

    // The request of that number, laid out; both queries are closed after.
    report::Document Documento(int indice);
    // Which box carries the "x" for a request's TIPOCIRURGIA (1 elective,
    // 2 emergency, 3 urgency; 0 for none).
    static int caixaMarcada(const QVariant& tipoCirurgia);

private:
    std::unique_ptr<report::Report> m_relatorio;
};
