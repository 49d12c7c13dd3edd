// Tools over the procedure lines of the outpatient account.
#pragma once

namespace db {
class DataSet;
}

#include <functional>

class QString;
class QVariant;

namespace cadcps {

// Runs `posta`, which posts several lines of an account dataset keyed by
// `chave`, as one unit of the main transaction: all of them are stored or
// none. On a refusal or an error the pending line is cancelled, the lines are
// read again (standing on the line they stood on) and the exception goes on.
void postaJuntas(db::DataSet* linhas, const std::function<void()>& posta, const char* chave = "INDICE");

// Appends copies of the current procedure line (code and professional) until
// the session count is reached with it; each copy is priced by the account's
// code rule as if typed. Returns the lines appended. Does nothing on an empty
// list, a line without code, or a line still being typed.
// Writes one column of the current procedure line by SQL, commits and
// reopens the lines on it. `coluna` is a column name fixed in the code.
void gravaColunaLinha(db::DataSet* linhas, const QString& coluna, const QVariant& valor);
int lancaSessoes(db::DataSet* linhas, int total);
// From the current line to the last, a line with a professional and no
// speciality takes the professional's; all in one transaction. A line that
// fails is reported and the walk goes on. Returns the lines updated.
int corrigeEspecialidades(db::DataSet* linhas);
// Says that the account has no procedure lines, or no mat/med lines, to
// work on (the other kind may be there: the message names the kind).
void avisaSemProcedimentos();
void avisaSemMatMed();
// True when the lines can be walked by a tool: open, not empty and no line
// being typed; otherwise says why (to the user) and gives false.
bool linhasProntas(db::DataSet* linhas);
// Asks the delivery date of the current line's exam result and stores it;
// false when cancelled or the text is no date (said to the user).
bool dataEntregaExame(db::DataSet* linhas);

}  // namespace cadcps
