#pragma once
// Rules of the exam requests (CPS6), recipe items (CPS7) and exam values
// (ExamPaciente) of an attendance: locks, defaults, the code check with the
// imaging kind, and the direct charge of a requested exam into the account
// of a public-health attendance.
#include <QtCore/QObject>
#include <QtCore/QString>

class TDados;
namespace db {
class DataSet;
class Field;
}

// Imaging kind of a requested code (1 to 4), 0 for a code of no range.
int TipoProcImagem(const QString& codigo);

class TRegrasExames : public QObject {
public:
    explicit TRegrasExames(TDados& dados);

    // Hangs the rules on CPS6, CPS7, ExamPaciente and the alias dataset.
    void instala();

    void CPS6BeforeInsert(db::DataSet& ds);
    void CPS6AfterInsert(db::DataSet& ds);
    void CPS6BeforeEdit(db::DataSet& ds);
    void CPS6AfterEdit(db::DataSet& ds);
    void CPS6BeforePost(db::DataSet& ds);
    void CPS6BeforeDelete(db::DataSet& ds);
    void IBDataSet1CODIGOAMBValidate(db::Field& f);
    void CPS7AfterInsert(db::DataSet& ds);
    void ExamPacienteAfterInsert(db::DataSet& ds);
    void ExamPacienteCODIGOAMBValidate(db::Field& f);

    // Charges the requested exam the dataset stands on into the account of
    // a public-health attendance, when the company charges exams straight
    // away and the account does not hold it yet. Never reports an error.
    void LancaExameNaConta(db::DataSet& ds);

private:
    int usuario() const;
    void reabreConvenio();
    // The refusals of a request whose attendance is billed or discharged,
    // or whose prescription is printed.
    void travasPedido(db::DataSet& ds, const QString& acao);
    bool prescricaoImpressa(const QVariant& prescricao);

    TDados& d;
};

TRegrasExames& RegrasExames();
