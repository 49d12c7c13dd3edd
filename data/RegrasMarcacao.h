#pragma once
// Rules of the appointment dataset (Marcacao) of the shared data module:
// opening a slot, booking and changing it, status changes, the same-time
// check and deleting.
#include <QtCore/QObject>
#include <QtCore/QString>

class TDados;
namespace db {
class DataSet;
class Field;
}

class TRegrasMarcacao : public QObject {
public:
    explicit TRegrasMarcacao(TDados& dados);

    void instala();

    void MarcacaoAfterInsert(db::DataSet& ds);
    void MarcacaoBeforeEdit(db::DataSet& ds);
    void MarcacaoAfterEdit(db::DataSet& ds);
    void MarcacaoBeforePost(db::DataSet& ds);
    void MarcacaoBeforeDelete(db::DataSet& ds);
    void MarcacaoCODIGOPACValidate(db::Field& f);
    void MarcacaoSTATUSChange(db::Field& f);
    void MarcacaoCONVENIOValidate(db::Field& f);

    // Books the current emergency attendance (CPS1 of type 2) into the
    // professional's list through the database procedure INCLUIR_MARCACAO.
    QString IncluirMarcacaoEmerg(int codigocps, int medico);

    // Surgery bookings.
    void MarcaCirAfterInsert(db::DataSet& ds);

private:
    int usuario() const;
    bool marcandoPrimeiraVez = false;
    TDados& d;
};
