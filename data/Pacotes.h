#pragma once
// Packages (kits) launched into an account: a package is a priced set of
// procedures and materials kept in PACOTE1 to PACOTE5 and PACOTEEXTRA. Its
// lines are written through the shared line datasets (CPS2 and CPS3 of the
// outpatient account, Inter3 and Inter32 of a treatment), so each line is
// priced and checked by the rules of its code. Every launch is one unit of
// work on the main transaction: its lines are stored by one commit.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <functional>

namespace pacote {

// The rows of a statement of the main database, values bound by name.
QList<QVariantMap> linhas(const QStringList& sql, const QVariantMap& parametros = {});

// Which edition of the reference table a fee table's standard (`PADRAO`)
// selects. The package dialog and the treatment's kit read one table, the
// outpatient kit launch another ("4" and "5" shifted, no public system).
enum class TabelaPadrao { Pacote, KitAmbulatorio };
// The column of TABHONREL, empty when the standard selects none.
QString colunaReferencia(const QString& padrao, TabelaPadrao tabela);

// The insurer's code of a PACOTE5 reference code: the TABHONREL column of
// the edition of the insurer's fee table. Empty after the warning when the
// reference or the fee table is missing; empty when the edition selects none.
QString CodigoDoConvenio(const QString& referencia, int pacote, int convenio, TabelaPadrao tabela);

// What the package dialog gives one inclusion (the dialog's fields).
struct Inclusao {
    int pacote = 0;
    int quantidade = 1;       // N: number of packages
    QDate data;               // date of the lines
    int medico = 0;           // professional of lines that have none
    bool condensa = true;     // duplicate procedures offered for merging
};

// The package dialog's inclusion into the outpatient account of the
// attendance shown (CPS1, CPS2, CPS3, Convenio on its insurer). Every line
// is posted. Missing data: the warning and nothing written.
void IncluiItensPacote(const Inclusao& inc);

// Sets the main procedure (and the public-system group) of an attendance
// that has none, posting it.
void atualizacps1vazio(const QString& grupo, const QString& codigo);

// A kit launch into the outpatient account or into a treatment.
struct Kit {
    int pacote = 0;
    int vezes = 1;            // K: how many kits
    QDate data;               // launch date
    QString medico;           // the lookup's professional, may be empty
    int unidade = 0;          // business unit, 0 when none was asked
    bool temUnidade = false;
    // The attendance form's save, run when the first procedure gives an
    // attendance being typed its main procedure.
    std::function<void()> grava;
};

// The kit launch into the outpatient account (every item K times).
void LancaKitAmbulatorio(const Kit& kit);

// The kit launch into the treatment INTER2NO of the admission shown (every
// item K times). False when the treatment is not one of the admission's.
bool LancaKitTratamento(double inter2no, const Kit& kit);

// The surgical bulletin's kit launch into the treatment INTER2NO of the
// admission shown: K times the kit's materials (dated on the launch day),
// the procedures of the treatment's insurer and those of every insurer
// (dated as a new line is), each its own line. One unit of work: a material or an every-insurer
// procedure the rules refuse is named ("não incluido") and undoes the whole
// launch (db::Abort); a refused procedure of the insurer is named and left
// out, the launch goes on. False when nothing was launched (no kit, a count
// not above 0, a treatment that is not the admission's).
bool LancaKitBoletim(double inter2no, const Kit& kit);

// The surgical bulletin's kit launch into the account lines of a
// public-system attendance (the shared CPS1, CPS2, CPS3): K times the
// procedures of the attendance's insurer (with their public-system group
// when the insurer is of the public system), those of every insurer and the
// products with the insurer's extras added or taken off (a product left at
// 0 or less is not launched). Each item of each pass is asked ("O" is
// never); every item gets a line of its own. A refused line is named
// ("não incluido") and left out, the launch goes on; the lines are stored
// by one commit. False when nothing was launched.
bool LancaKitBoletimSUS(const Kit& kit);

// When the shared attendance is being typed without a main procedure, the
// code becomes it (true); otherwise nothing (false).
bool DefinePrincipalVazio(const QString& codigo);

// The package that a service carries (SERVICOS.KIT), put into the account of
// a new outpatient or emergency attendance by its save: every item once, no
// questions, the attendance's date and professional; a code already on the
// account is not added again.
void InserePacoteGravacao(int pacote);

}  // namespace pacote
