#pragma once
// The hospitalisation summary guide of the earliest layout: the database's
// procedures TISS_INTERNACAO (header and totals) and TISS_INTERNACAO_ITEM
// (the body, paginated by the procedure) laid out as they come.
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

#include "billing_reports/OpcoesConta.h"

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

namespace guiaresumo {
// "Where codigocps = 12 and tratamento in (1,2,0)".
QString consulta(int atendimento, const QList<int>& tratamentos);
// "S", "N", "H" or "B" by the charge filter; "T" where the insurer prints
// the professional's items at value 0.
QString flag(const QString& cobranca, bool imprimeProcCobrarH, int tipoConvenio);
// The filter over the items (alias cps) and their service (alias Servicos):
// the charge, the unchecked classes and, unless everything prints, the
// period. Built from the program's own letters and the dates it formats.
QString filtro(const OpcoesConta& o);
// Field 59 of a team row: the professional's code at the operator, or, for
// a professional the CPF finds, his cooperative code for insurer types 3
// and 19 (27 only when he has one).
QString codigoEquipe(const QString& cpf, const QString& codigoOperadora, int tipoConvenio, bool achado, const QString& unimed);
}  // namespace guiaresumo

class TGuiaResumoInternacao : public QObject {
    Q_OBJECT
public:
    explicit TGuiaResumoInternacao(QObject* parent = nullptr);
    ~TGuiaResumoInternacao() override;

    db::Query* Tiss_internacao = nullptr;
    db::Query* Tiss_internacao_item = nullptr;

    // Sets the parameters of both procedures.
    void Prepara(const QString& consulta, int empresa, const QString& flag, const QString& filtro, bool condensa, bool profissional);
    report::Report& QuickRep1() { return *m_relatorio; }
    report::Document Documento();

private:
    void monta();
    // Field 2: the guide number by the insurer's rules.
    QString campo02() const;
    // Field 59 of the current team row.
    QString cpfEquipe() const;
    std::unique_ptr<report::Report> m_relatorio;
};
