#pragma once
// "SOLICITAÇÃO DE EXAME OU PROCEDIMENTO": the public health system's request
// listing every procedure line of the attendance on screen (the shared CPS1),
// with the patient, the responsible professional and blank fields for the
// reason, date, authorisation and the patient's signature.
#include <QtCore/QObject>
#include <QtCore/QList>
#include <QtCore/QString>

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

// The public health system's request of the attendance's exams and
// procedures, one page per service type (`A_TIPO`): under the patient's
// header each type lists its requests, code, procedure and justification, and
// ends with its signature footer. Its query `Cps2` (parameter `codigocps`) is
// opened by the opener and kept open between prints; the patient comes from
// the shared patient dataset, which holds the attendance's patient.
class TRel_SolicicExameProced_SUS : public QObject {
    Q_OBJECT
public:
    explicit TRel_SolicicExameProced_SUS(QObject* parent = nullptr);
    ~TRel_SolicicExameProced_SUS() override;
    db::Query* Cps2 = nullptr;
    report::Document Documento();
    // The address and phone texts of the last print.
    QString w_Endereco, w_Telefone;
};

namespace solicitacaosus {
// The patient's address: street, number and district, the complement only
// when there is one, then city/state and postcode.
QString Endereco(const QString& endereco, const QString& numero, const QString& bairro, const QString& complemento, const QString& cidade,
                 const QString& uf, const QString& cep);
// "(" area code ") " five digits "-" four digits of a number; the mobile
// number when there is one, else the landline; empty without either.
QString Telefone(const QString& telefone, const QString& celular);
// A type's list: "code-procedure (justification)" joined by commas.
struct Pedido {
    QString codigo, procedimento, justificativa;
};
QString ListaPedidos(const QList<Pedido>& pedidos);
}  // namespace solicitacaosus
