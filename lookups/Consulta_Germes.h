#pragma once
// Picker of a germ of the laboratory's germ table; the list keeps the last
// search of the run.
#include "lookups/ConsultaNome.h"

class TConsulta_Germes : public TConsultaNome {
    Q_OBJECT
public:
    explicit TConsulta_Germes(QWidget* parent = nullptr);

    int ShowModalParts();
    int ShowBACTERIA() { return ShowModalParts(); }
    // Key of the chosen germ.
    int INDICE() const { return chave(); }

protected:
    void ativaLista() override;
    void ligaBanco() override;
};

TConsulta_Germes* Consulta_Germes();
