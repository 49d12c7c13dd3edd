#pragma once
// The QZ record composite of the current attendance (Dados()->CPS1) as one
// document, pages numbered across it so that each signing page recorded
// names its page in the whole record: the attendance sheet (outpatient) or
// the internment sheet and admission note (internment), the risk sheet, the
// printed prescriptions, the evolutions, the vital signs and the discharge
// report. Sheets of other subsystems come through the hooks the attendance
// window sets; an unset hook adds nothing.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

namespace report {
struct Document;
}
class TFicha_EvolucaoR2_QZ;
class TFicha_InterQZ;
class TRelAltaQZ;

class TRelatorioQZ : public QObject {
    Q_OBJECT
public:
    explicit TRelatorioQZ(QObject* parent = nullptr);

    // Set by the attendance window: ward and bed texts, the "Day Hospital" box,
    // whole-record mode (the signature picture is the physician's "ASSINATURA").
    QString Ala;
    QString Leito;
    bool DayHospital = false;
    bool prontuariototal = false;

    // A sheet of another subsystem; the argument is the number of pages
    // before it in the composite (its signing pages follow them).
    using Folha = std::function<report::Document(int paginaInicial)>;
    Folha FichaAtendimento;  // outpatient and emergency attendances
    Folha FichaAdmissao;     // internment: the admission note, when there is one
    Folha FichaRisco;        // the risk-classification sheet, when answered
    Folha Prescricoes;       // the printed prescriptions
    Folha SinaisVitais;      // the vital-signs sheets

    report::Document Documento();

    // The evolutions of the attendance, all kinds (one group per kind), or
    // only `tipo`; an empty document when there is none.
    report::Document Evolucoes(int paginaInicial, const QString& tipo = QString());

    TFicha_InterQZ* FichaInter() const { return m_inter; }
    TRelAltaQZ* RelAlta() const { return m_alta; }
    TFicha_EvolucaoR2_QZ* FichaEvolucao();

private:
    TFicha_InterQZ* m_inter = nullptr;
    TRelAltaQZ* m_alta = nullptr;
    TFicha_EvolucaoR2_QZ* m_evolucao = nullptr;
};
