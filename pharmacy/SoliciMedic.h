#pragma once
// "Formulário para Solicitação de Medicamentos Não Padronizados ou de Uso
// Reservado": one request of PRODNPADRAO on a letter page: the medicine's
// presentation, action, indication, posology and duration, the patient and
// the ward and bed, the justification and the pharmacist's opinion with
// their signature places. A page is made even when the request is missing.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

class TSoliciMedic : public QObject {
    Q_OBJECT
public:
    explicit TSoliciMedic(QObject* parent = nullptr);
    ~TSoliciMedic() override;

    // What the last print showed of the patient (the ward and bed, empty without one).
    QString w_leito, Paciente;

    // The pages of request `indice`.
    report::Document Documento(int indice);
};
