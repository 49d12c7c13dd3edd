#pragma once
// "Prescrição Dietética da Terapia Nutricional": the nutrition prescription
// of one nutrition evaluation (NUTRICAO) on a landscape A4 sheet: the
// patient, the diet with its route and infusion, the gastric-residue rule,
// the water flush, the energy needs, the evolution it belongs to, the
// anthropometric data and the notes, with the team's signature lines.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}  // namespace report

class TRelPrescNutri {
public:
    TRelPrescNutri();
    ~TRelPrescNutri();
    TRelPrescNutri(const TRelPrescNutri&) = delete;
    TRelPrescNutri& operator=(const TRelPrescNutri&) = delete;

    // The prescription ("select * from nutricao" by :INDICE); `paciente` and
    // `evolucao` follow its row.
    db::Query* PrescNutri = nullptr;
    db::Query* paciente = nullptr;
    db::Query* evolucao = nullptr;
    // The reference date of the header, as its opener writes it.
    QString w_dataref;

    // Reads the prescription `sequencia` with its patient and evolution; the
    // reference date is today's.
    void Abre(int sequencia, const QDate& hoje = QDate::currentDate());
    // The sheet of the prescription read (headings only without one).
    report::Document Documento();

    // "Risco Nutricional", "DESNUTRIDO", "OBESO" for "E", "D", "O"; empty otherwise.
    static QString EstadoNutricional(const QString& codigo);
    // The bed line of the open bed period of an attendance ("ALA,LEITO"),
    // empty when the patient lies in no bed now.
    static QString LeitoAberto(const QVariant& codigoCps);

private:
    void QRBand1BeforePrint();
    void QRBand2BeforePrint();

    std::unique_ptr<db::Query> m_prescNutri, m_paciente, m_evolucao, m_empresa;
    std::unique_ptr<report::Report> m_relatorio;
    QString QRLabel52;               // the bed line
    QString x_idade;
    QString qrlEstadoNutricional;
};
