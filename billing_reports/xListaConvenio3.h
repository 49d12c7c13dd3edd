#pragma once
// "Resumo Geral para Cobrança / Atendimento": one insurer on an A4 sheet for
// reception and billing: its fee and tax tables with their currencies,
// consultation values, billing codes of materials and medicines, invoicing
// rules, contract dates, denial appeals, the fields it requires in an
// attendance and in the patient record, its observations, and the
// specialties and services it authorises. One instance for the run, made by
// its first opener; the opener fills the mandatory fields and the insurer
// (core::ListaCamposObrigatorios) and previews the document.
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <memory>

#include "data/DescricoesGuia.h"

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}  // namespace report

class TListaConvenio3 : public QObject {
    Q_OBJECT
public:
    explicit TListaConvenio3(QObject* owner = nullptr);
    ~TListaConvenio3() override;

    // The insurer row with its tables and currencies (parameter W_CONVENIO),
    // its authorised services and its specialties by name.
    db::Query* Convenio = nullptr;
    db::Query* Servicos = nullptr;
    db::Query* Especialidade = nullptr;
    // The memo of mandatory fields and the insurer, as the list routine fills them.
    core::FichaConvenio ficha;
    // The two footer lines; an opener may replace them for the rest of the run.
    QString w_Rodape1, w_Rodape2;

    report::Report& QuickRep1() { return *m_relatorio; }
    // Opens the queries on the insurer of `ficha`, lays the sheet out and
    // closes them again. No pages when the insurer does not exist.
    report::Document Documento();

    // The two columns of "Especialidades Autorizadas" and "Serviços": each
    // specialty cut or padded to 50 characters, the j-th service (cut or
    // padded to 40, a blank and its authorisation mark) beside the j-th
    // specialty, further services under 50 blanks.
    static QStringList colunasEspServ(const QStringList& especialidades, const QVector<QPair<QString, QString>>& servicos);

private:
    QString w_EspServ() const;
    std::unique_ptr<report::Report> m_relatorio;
};
