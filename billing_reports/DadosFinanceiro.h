#pragma once
// Data module of the financial database: its entries (MOVIMEN, `Lanca`),
// their cost allocation (MOVCUSTOS, `MovCusto`), the instalments of
// receivables and payables (CPR2) and their cost allocation (CPR3). New rows
// are stamped with who made them, when, where and with which version; every
// change is committed at once. The datasets stay closed until a caller sets
// their parameter (NUMERO of MovCusto, NUMEROCPR of CPR2 and CPR3) and opens
// them.
#include <QtCore/QObject>

namespace db {
class DataSet;
class Field;
}  // namespace db

class TDadosFinanceiro : public QObject {
    Q_OBJECT
public:
    explicit TDadosFinanceiro(QObject* parent = nullptr);

    db::DataSet* Lanca = nullptr;
    db::DataSet* MovCusto = nullptr;
    db::DataSet* CPR2 = nullptr;
    db::DataSet* CPR3 = nullptr;

private:
    void defineLanca();
    void defineMovCusto();
    void defineCPR2();
    void defineCPR3();
};

namespace financeiro {
// A money field of the module: shown "#,##0.00", refused outside 0.01 to
// 999,999,999 when `faixa` (an empty value stays allowed unless required).
void CampoValor(db::Field* f, bool faixa);
}  // namespace financeiro

// The one instance of the run, created at start-up.
TDadosFinanceiro* DadosFinanceiro();
void setDadosFinanceiro(TDadosFinanceiro* m);
