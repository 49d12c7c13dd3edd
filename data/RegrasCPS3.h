#pragma once
// Rules of the outpatient mat/med line (dataset CPS3 of the shared data
// module): the locks before a line is inserted or edited, its defaults and
// stamps, the total, the repeated-item question and the private-pay denial
// before a save, and the checks of its date, time, denial and re-presented
// amount. The item code is priced by TPrecoMatMed.
#include <QtCore/QObject>

class TDados;
namespace db {
class DataSet;
class Field;
}

class TRegrasCPS3 : public QObject {
public:
    explicit TRegrasCPS3(TDados& dados);
    ~TRegrasCPS3() override;

    // Hangs the rules on CPS3 (its delete rule and its step after a save or
    // a delete are those of the procedure items).
    void instala();

    void CPS3BeforeEdit(db::DataSet& ds);
    void CPS3AfterInsert(db::DataSet& ds);
    void CPS3AfterEdit(db::DataSet& ds);
    void CPS3BeforePost(db::DataSet& ds);
    void CPS3DATAValidate(db::Field& campo);
    void CPS3HORAValidate(db::Field& campo);
    void CPS3GLOSAValidate(db::Field& campo);
    void CPS3REPRESENTAValidate(db::Field& campo);
};
