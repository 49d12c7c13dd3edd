#pragma once
// The prints of a physician's admission note (ADMISSAOMEDICA): the A4
// portrait note the admission window previews or writes as PDF
// (TRelAdmissaoMedica) and its landscape twin of the QZ record
// (TRelAdmissaoMedicaQZ), which records the signing page of the note's
// physician while the digital record is on.
//
// The opener sets xCodigoPac, closes `admissao`, sets its parameter INDICE,
// opens it, gives the signature picture when wanted, then takes Documento().
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
}

namespace admissaoprint {

// Captions of the note's codes; empty for an unknown code. The QZ record
// knows destinations "1" to "6" only.
QString Origem(const QString& codigo);
QString Destino(const QString& codigo, bool qz);
// "Name CRM: number / state" of the professional linked to the user, empty
// when the user has none; `cpf` receives the professional's CPF.
QString MedicoDoUsuario(int usuario, QString* cpf = nullptr, int* medico = nullptr);

}  // namespace admissaoprint

class TRelAdmissaoMedica : public QObject {
    Q_OBJECT
public:
    explicit TRelAdmissaoMedica(QObject* parent = nullptr);
    ~TRelAdmissaoMedica() override;

    QString xCodigoPac;
    db::Query* admissao = nullptr;  // the note (parameter INDICE)
    db::Query* PACIENTE = nullptr;  // the patient of xCodigoPac, with the insurer's name
    // The signature picture over the physician's line; printed only when enabled.
    bool AssinaturaAtiva = false;
    QImage Assinatura;
    // Pages of a composite printed before this form (signing pages count the whole document).
    int PaginaInicial = 0;

    report::Document Documento();
    report::Report& QuickRep() { return *m_relatorio; }

    // Computed before each print.
    QString w_origem, w_destino, w_medico;

protected:
    TRelAdmissaoMedica(bool qz, QObject* parent);

private:
    void monta();
    void resumoAntesImprimir();
    bool m_qz = false;
    QString m_cpf;
    std::unique_ptr<report::Report> m_relatorio;
};

class TRelAdmissaoMedicaQZ : public TRelAdmissaoMedica {
    Q_OBJECT
public:
    explicit TRelAdmissaoMedicaQZ(QObject* parent = nullptr) : TRelAdmissaoMedica(true, parent) {}
};
