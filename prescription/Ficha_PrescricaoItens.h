#pragma once
// "Itens da Prescrição": the sheet from which the pharmacy dispenses an
// inpatient prescription: the patient and bed, the diet, the solutions and
// the medicines as numbered lines, the products of the prescribed kits with
// the quantities to dispense, and the justifications of suspended medicines.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

#include "platform/report/Document.h"

namespace db {
class Query;
}

class TFicha_PrescricaoItens : public QObject {
    Q_OBJECT
public:
    explicit TFicha_PrescricaoItens(QObject* parent = nullptr);
    ~TFicha_PrescricaoItens() override;

    void SelecionaPrescricao(qint64 numero);
    report::Document Documento();

private:
    qint64 m_numero = 0;
};
