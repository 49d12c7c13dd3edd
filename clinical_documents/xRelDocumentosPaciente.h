#pragma once
// Prints of documents other windows write for a patient and the record later
// links to an attendance: the pre-anaesthetic evaluation
// (`TRel_AvaliacaoPreAnestesica`) and consultation (`TRel_PreAnestesica`).
// Each reads its row by the document's INDICE, the first parameter of its
// query, and prints the company, the patient, the date and its texts.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Query;
}
namespace report {
class Report;
}

class TRelDocumentoPaciente : public QObject {
    Q_OBJECT
public:
    ~TRelDocumentoPaciente() override;
    report::Report& QuickRep() { return *m_relatorio; }
    // The document's row, by its INDICE.
    db::Query* Query = nullptr;
    void Abre(int indice);

protected:
    // A section is its caption and the column (a rich or plain text) printed under it.
    using Secoes = std::vector<std::pair<QString, QString>>;
    TRelDocumentoPaciente(const QString& titulo, const QString& tabela, const QString& colunaPaciente, const Secoes& secoes,
                          const QString& nomeLayout, QObject* parent);

private:
    std::unique_ptr<report::Report> m_relatorio;
};

class TRel_AvaliacaoPreAnestesica : public TRelDocumentoPaciente {
    Q_OBJECT
public:
    explicit TRel_AvaliacaoPreAnestesica(QObject* parent = nullptr);
    db::Query* Rel_PreAnestesica = nullptr;
};

class TRel_PreAnestesica : public TRelDocumentoPaciente {
    Q_OBJECT
public:
    explicit TRel_PreAnestesica(QObject* parent = nullptr);
    db::Query* ConsultaAnestesica = nullptr;
};
