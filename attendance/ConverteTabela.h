#pragma once
// "Transformar codificação para mudança de tabela de Procedimentos": the
// procedure lines whose code the insurer's fee and tax tables lack take the
// equivalent code of the insurer's table edition (TABHONREL), each priced
// by the account's code rule as if typed.

class QString;
class TCad_CPS;
namespace db {
class DataSet;
}

namespace convertetabela {
// The standard name ("AMB90" ... "SUS") of a price table's PADRAO text, by
// its first character; empty for any other.
const char* padrao(const QString& texto);
// Walks every line of `linhas` (the outpatient items, or the current
// treatment's procedure lines) in one unit of work. Returns the lines changed.
int converte(db::DataSet* linhas);
// The hidden top button beside "Corrigir Especialidades da Conta", shown and
// hidden with it.
void Liga(TCad_CPS* janela);
}  // namespace convertetabela
