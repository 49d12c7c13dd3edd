#pragma once
// Prints of the prescription items of an attendance (CPS7): TReceita, the
// A5 prescription of the shared item list (the "receita manual"), and
// TImpressoReceita, the A4 list of an attendance's items grouped by route.
#include <QtCore/QString>

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TReceita {
public:
    // Set by the opener; kept from one print to the next.
    bool caixaPaciente = true;      // the patient box
    double alturaRodape = 147;      // form units, before the form's own settings
    bool papelA4 = false;           // AjustaPapel to A4
    // Read by the item band.
    QString w_Contar, xRM_2LINAS_MED;

    // Lays the shared item list (Dados()->CPS7) of the shared attendance out.
    report::Document Documento();
};
TReceita& Receita();

// The items' two lines as the item band prints them, for the current row of
// `cps7`: the number (the running count `contador`, advanced as the form
// does) and the first and second line.
struct LinhaReceita {
    QString numero, linha1, linha2;
};
LinhaReceita linhaReceita(db::Query* cps7, const QString& modelo, const QString& contar, const QString& duasLinhas,
                          int& contador);

class TImpressoReceita {
public:
    // The attendance whose items print, read as "select sequencia,
    // codigocps7, tipo_posologia, tipo_adm, tipo_apres, medicamento,
    // quantidade from cps7 where codigocps7 = :cps order by tipo_adm,
    // medicamento".
    int cps = 0;
    report::Document Documento();
};
TImpressoReceita& ImpressoReceita();
