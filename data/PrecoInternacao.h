#pragma once
// Price rule of the inpatient procedure line (dataset Inter3 of the shared
// data module): finds the catalogue row of the code, checks the patient's
// sex and age, fills the line and raises the pending fee lines. It shares
// the urgency, film, CBHPM and currency routines of the outpatient pricing.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class TDados;
namespace db {
class DataSet;
class Field;
}

class TPrecoInternacao : public QObject {
public:
    explicit TPrecoInternacao(TDados& dados);
    ~TPrecoInternacao() override;

    // Hangs the code rule on Inter3.CODIGOAMB.
    void instala();

    // Validation of Inter3.CODIGOAMB: fills and prices the line, or warns and aborts.
    void Inter3CODIGOAMBValidate(db::Field& campo);
    // The line's defaults, the values kept when an edit begins, the quantity,
    // and the save that adds the pending fee lines.
    void Inter3AfterInsert(db::DataSet& ds);
    void Inter3AfterEdit(db::DataSet& ds);
    void Inter3QUANTIDADEValidate(db::Field& campo);
    void Inter3BeforePost(db::DataSet& ds);
    void Inter3AfterPost(db::DataSet& ds);
    // A sent part (send date or daily date filled) keeps its lines; user 1
    // is only warned, and a user who may change closed accounts may edit.
    void Inter3BeforeInsert(db::DataSet& ds);
    void Inter3BeforeEdit(db::DataSet& ds);
    void Inter3BeforeDelete(db::DataSet& ds);
    // Commits the deletion, reads the part again and stands on the line that
    // took the deleted one's place.
    void Inter3AfterDelete(db::DataSet& ds);
    void Inter3A_MEDICOSValidate(db::Field& campo);
    void Inter3PORTEValidate(db::Field& campo);
    void Inter3COBRARValidate(db::Field& campo);
    void Inter3A_DATAValidate(db::Field& campo);
    void Inter3A_HORAValidate(db::Field& campo);
    void Inter3CODESPValidate(db::Field& campo);
    void Inter3UNIDADENEGOCIOValidate(db::Field& campo);

    // Quantity, value and film per unit of the line when its edit began.
    int w_QuantAnt1 = 0;
    double w_ValorAnt1 = 0;
    QString DHEItemPrincipal;
    int rw_State = 0;
    // A line edit under way and the record number of the edited line; the
    // save returns to it.
    int EditandoItem = 0;
    int RegistroItemEditado = 0;
    // A deletion happened and the record number of the deleted line.
    int ReposicionarItem = 0;
    int RegistroItemReposicionar = 0;

    // Values of the line last priced, for quantity 1.
    double ry_Valor = 0;
    double ry_Filme = 0;
    double w_FilmeAnt1 = 0;

    // Correction factor of the insurer's legacy formula for a code of a line
    // dated `dia` on a plan product; 1 when none applies.
    static double FatorFormula(int formula, const QString& produto, const QString& codigo, const QDate& dia);

    // The pending fee lines now waiting were raised by the line being edited
    // (not saved yet): they go if that line is priced again or cancelled.
    bool pendentesDaLinha = false;

private:
    // The mat/med lines of a part share its send lock.
    friend class TRegrasInter32;
    void adicionaLinhasPendentes(const QVariant& data, const QVariant& hora, const QVariant& medico);
    // Reads the part again after its lines changed (its lines reload with
    // it); with `salvaFechada`, a closed private-pay part whose total changed
    // is saved again, which launches it in the financial database.
    void releParte(double totalAntes, bool salvaFechada);
    // Fee lines a new line owes by its catalogue row (left in Servicos by the pricing).
    void marcaLinhasDoCatalogo(db::DataSet& ds);
    // The send lock; `permitido` tells whether this user may go on after the message.
    void travaEnvio(bool permitido);
    // Line date against the attendance's date and discharge; `noDiaDaSaida`
    // also refuses the discharge day itself.
    void confereDataLinha(const QDate& dia, bool noDiaDaSaida);
    TDados& d;
    bool m_lancandoPendentes = false;
};

// The shared data module's pricing of the inpatient procedure lines.
TPrecoInternacao& PrecoInternacao();
