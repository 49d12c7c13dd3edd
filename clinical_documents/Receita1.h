#pragma once
// "Receita Médica" on A4 (TReceita1): the prescription items (CPS7) of the
// current attendance, one block each in one of two line models, under the
// company header and the patient box, signed by the prescriber with the
// place and date. The physician's record prints it when the company's
// receipt paper (PapelReceita) is "A4".
#include <QtCore/QString>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace receita1 {
// The two lines of an item for the current row of `cps7`: model "0" the
// name over "Uso: " + quantity, presentation, route and posology; any other
// the name padded with dashes to 60 characters and the quantity and
// presentation at the right, over the posology without its first character.
struct Linhas {
    QString primeira, segunda;
};
Linhas LinhasItem(db::Query* cps7, const QString& modelo);
}  // namespace receita1

class TReceita1 {
public:
    // The RM_CONTADOR of the last print ("S": a dash for every number) and
    // the two-line setting, kept for the item band.
    QString w_Contar, xRM_2LINAS_MED;
    report::Document Documento();
};
TReceita1& Receita1();
