#pragma once
// Rules of the inpatient mat/med line (dataset Inter32 of the shared data
// module, detail of the account part Inter2): the send lock, the defaults
// and stamps, the total and the private-pay denial before a save, the
// commit and repositioning after a save, a delete or a declined repeated
// item, and the checks of the line's date, professional and business unit.
// The item code is priced by TPrecoMatMed.
#include <QtCore/QObject>

class TDados;
namespace db {
class DataSet;
class Field;
}

class TRegrasInter32 : public QObject {
public:
    explicit TRegrasInter32(TDados& dados);
    ~TRegrasInter32() override;

    void instala();

    void Inter32BeforeInsert(db::DataSet& ds);
    void Inter32AfterInsert(db::DataSet& ds);
    void Inter32BeforeEdit(db::DataSet& ds);
    void Inter32AfterEdit(db::DataSet& ds);
    void Inter32BeforePost(db::DataSet& ds);
    void Inter32AfterPost(db::DataSet& ds);
    void Inter32AfterCancel(db::DataSet& ds);
    void Inter32BeforeDelete(db::DataSet& ds);
    void Inter32AfterDelete(db::DataSet& ds);
    void Inter32A_DATAValidate(db::Field& campo);
    void Inter32A_MEDICOSValidate(db::Field& campo);
    void Inter32UNIDADENEGOCIOValidate(db::Field& campo);

    // 1 for a new line at its last save, 0 for a changed one.
    int rw_State = 0;
    // A line was edited or deleted: the cursor goes back to its record number.
    int ReposicionarItem = 0;
    int RegistroItemReposicionar = 0;
    int EditandoItem = 0;
    int RegistroItemEditado = 0;

private:
    void postaParte();
    TDados& d;
};

// The shared data module's rules of the inpatient mat/med lines.
TRegrasInter32& RegrasInter32();
