#pragma once
// The individual fee guide of an attendance ("GUIA DE HONORÁRIO
// INDIVIDUAL"): the fee items of one professional (charge mark "H", or
// "N" when the account does not charge them), in the body the admission's
// fee guide prints with. The opener writes the contractor's boxes, chooses
// the professional and prints; every choice replaces the last one's items.
#include <QtCore/QString>

#include "billing_reports/GuiaHonorarioIndividual.h"

class TFicha_TISS_HonoIndividual : public TFichaHonorarioTiss {
    Q_OBJECT
public:
    explicit TFicha_TISS_HonoIndividual(QObject* parent = nullptr);
    ~TFicha_TISS_HonoIndividual() override;

    // Boxes 10 to 12: the company's CNPJ, name and CNES as the opener read them.
    void Contratado(const QString& cnpj, const QString& razaoSocial, const QString& cnes);
    // The fee items of the attendance of the professional answered (a code
    // of digits); any other answer selects nothing. False when no item came.
    bool Prepara(int atendimento, const QString& profissional);

    db::Query* CPS2 = nullptr;
};
