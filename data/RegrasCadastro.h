#pragma once
// Rules of the registry datasets of the shared data module: professionals
// (Medicos), users (Vendedor) and the company (Empresas): defaults of a new
// row, the audit columns, the document and postal-code checks, the warning
// on a council number in use and the delete guard of a professional.
#include <QtCore/QObject>
#include <QtCore/QString>

class TDados;
namespace db {
class DataSet;
class Field;
}

class TRegrasCadastro : public QObject {
public:
    explicit TRegrasCadastro(TDados& dados);

    // Hangs the rules on Medicos, Vendedor and Empresas.
    void instala();

    void MedicosAfterInsert(db::DataSet& ds);
    void MedicosAfterEdit(db::DataSet& ds);
    void MedicosBeforeDelete(db::DataSet& ds);
    void VendedorAfterInsert(db::DataSet& ds);

    // The web address a new user starts with.
    static QString EnderecoPadraoUsuario();

private:
    int usuario() const;
    TDados& d;
};

namespace regrascadastro {
// The code of the logged-in user (the current row of Vendedor), 0 without one.
int usuarioLogado(TDados& d);
// The CPF rule of professionals, users and patients: length, then digits.
void confereCPF(db::Field& f);
// The CEP of a row against that row's UF.
void confereCEP(db::Field& f, const char* campoUF);
}
