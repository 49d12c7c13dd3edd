#pragma once
// "Prescrição de Quimioterapia": one oncology record (CPSONCO) of the
// physician's record with its patient, the attendance's responsible
// physician and one line per drug (CPSONCOITENS), with the day boxes of the
// cycle and the release boxes to be filled in by hand.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace quimio {

// The purpose of the treatment by its stored letter ("N", "A", "P", "C"); the letter itself otherwise.
QString Finalidade(const QString& codigo);

}  // namespace quimio

class TRelPrescricaoQuimio : public QObject {
    Q_OBJECT
public:
    explicit TRelPrescricaoQuimio(QObject* parent = nullptr);
    ~TRelPrescricaoQuimio() override;

    // The record and its drugs, parameter INDICE; the caller sets it and reopens them.
    std::unique_ptr<db::Query> Prescricao;
    std::unique_ptr<db::Query> Itens;

    // Reopens the record `indice` and lays the print out.
    report::Document Documento(int indice);
};
