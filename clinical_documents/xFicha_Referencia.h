#pragma once
// The referral sheet of a patient sent to another unit through regulation
// ("Ficha de Referência"): page one (`TFichaReferencia`) with the patient,
// the admission history, an evolution, the examination, the vital signs and
// the exams requested; page two (`TFichaReferencia2`) with the diagnosis,
// the treatment, what is in use, transport, regulation, the signature and
// the counter-referral. Both read the current attendance (Dados()->CPS1).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

class TFichaReferencia : public QObject {
    Q_OBJECT
public:
    explicit TFichaReferencia(QObject* parent = nullptr);
    ~TFichaReferencia() override;

    // The attendance's referral row joined to the attendance (:CODIGOCPS).
    db::Query* CPSOBS = nullptr;
    // The evolutions of the attendance (:CODIGOCPS, :TIPO); the inpatient
    // record narrows it to one evolution by replacing its condition line.
    db::Query* Evolucao = nullptr;
    static constexpr int kLinhaCondicaoEvolucao = 3;
    // One evolution of the attendance printed in the section (the inpatient
    // record's lists); key 0: the section prints empty.
    int chaveEvolucao = 0;
    QString tipoEvolucao;
    report::Report& QuickRep() { return *m_relatorio; }

    // QuickRepBeforePrint / QuickRepAfterPrint.
    void Prepara();
    void Termina();
    report::Document Documento();

    // The exams requested of the attendance, one "dd/mm/yyyy - procedure" a line.
    QString MemoExames;
    int w_Idade = 0;

private:
    std::unique_ptr<report::Report> m_relatorio;
};

class TFichaReferencia2 : public QObject {
    Q_OBJECT
public:
    explicit TFichaReferencia2(QObject* parent = nullptr);
    ~TFichaReferencia2() override;

    db::Query* CPSOBS = nullptr;
    report::Report& QuickRep() { return *m_relatorio; }

    void Prepara();
    void Termina();
    report::Document Documento();

    // The signature block (ChildBand3BeforePrint): the professional linked to
    // the logged-in user, or the captions when there is none.
    QString w_Medico, w_Cremeb;

private:
    std::unique_ptr<report::Report> m_relatorio;
};

namespace referencia {

// Both pages of the current attendance's referral, page one then page two,
// as one job meant for duplex printing.
report::Document documento(TFichaReferencia& pagina1, TFichaReferencia2& pagina2);

}  // namespace referencia
