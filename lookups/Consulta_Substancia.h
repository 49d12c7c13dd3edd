#pragma once
// Picker of an active substance of the stock database (allergies).
#include "lookups/ConsultaNome.h"

class TConsulta_Substancia : public TConsultaNome {
    Q_OBJECT
public:
    explicit TConsulta_Substancia(QWidget* parent = nullptr);

    // Lists from "A" on and shows the dialog modally.
    int ShowModalParts();
    int ShowSUBSTANCIAS();
    // Key of the chosen substance.
    int SUB_CODIX() const { return chave(); }

protected:
    void ativaLista() override;
    void ligaBanco() override;
};

// The one instance of the run, created by its first caller.
TConsulta_Substancia* Consulta_Substancia();
