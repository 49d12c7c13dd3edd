#pragma once
// Rules of the patient dataset of the shared data module: defaults of a new
// patient, audit columns, field checks (birth date, sex, CPF, CEP, member
// number), the CPF lock, calculated texts, and the export of the patient's
// phones to the telephony contacts database after the patient is saved.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class TDados;
namespace db {
class DataSet;
class Field;
class Query;
}

// False for an empty number or one not of 15 characters; numbers starting
// with 1 or 2 are definitive cards, the others provisional ones.
bool validaMatricaSUS(const QString& matricula);

class TRegrasPaciente : public QObject {
public:
    explicit TRegrasPaciente(TDados& dados);

    void instala();

    void PacienteAfterInsert(db::DataSet& ds);
    void PacienteAfterEdit(db::DataSet& ds);
    void PacienteBeforePost(db::DataSet& ds);
    void PacienteBeforeDelete(db::DataSet& ds);
    void PacienteCalcFields(db::Query& ds);
    void PacienteNASCValidate(db::Field& f);
    void PacienteA_CPFValidate(db::Field& f);
    void PacienteCEPValidate(db::Field& f);
    void PACIENTEMATRICULAValidate(db::Field& f);

    // What the export needs of a saved patient.
    struct ContatoPaciente {
        QVariant codigo;
        QString nome;
        int gaveta = 1;
        QVariant telefone, celular;
    };
    // Writes the patient's contact and phones into the telephony database and
    // stores the contact's number in GAVETA. Failures show one error box.
    void ExportaContato(const ContatoPaciente& c);

private:
    int usuario() const;
    TDados& d;
};
