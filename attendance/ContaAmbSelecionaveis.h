#pragma once
// Procedure lines added in bulk to the outpatient account from two pickers
// of other subsystems, opened through the window registry: the services of
// the selectable packages ("Inserir procedimentos de pacotes
// selecionáveis.", TPacote_Seleciona) and the public-system procedures
// compatible with the current line ("Inserir códigos compativeis",
// TCompatibilidade). Each line is priced by the account's code rule as if
// typed; all the lines of one choice are stored by one commit, or none.
#include <QtCore/QString>
#include <QtCore/QStringList>

class TCad_CPS;
namespace db {
class DataSet;
}

namespace selecionaveis {

// Appends one procedure line per code: a code of ten characters gives the
// group (first two) and the procedure (the other eight); any other code is
// the procedure alone. With `medico` not empty every line takes that
// professional. One unit of work: a line refused by the account's rules
// undoes the lines before it and reads the lines again. Returns the lines
// added.
int lanca(db::DataSet* linhas, const QStringList& codigos, const QString& medico);

// The two buttons: the package button on the account's shortcut bar (with
// the procedures tab) and the compatible-codes button of the public-system
// actions.
void SpeedButton11Click(TCad_CPS* janela);
void SpeedButtonCodigoCompativelClick(TCad_CPS* janela);
void Liga(TCad_CPS* janela);

}  // namespace selecionaveis
