#pragma once
// Descriptions that account prints, TISS guides and the procedure windows
// share: the printed name of a material or medicine, the professional's data
// of a guide footer, a procedure's orientation text and the insurer sheet's
// list of mandatory custom fields.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace report {
class Report;
}

namespace core {

// The name a mat/med item is printed under: the reference list's product
// and presentation when the item is linked to it, else the item's own name;
// with "S" the manufacturer and the TISS code follow. Empty for an item
// that does not exist.
QString DescricaoMatMed(int codigo, const QString& comLaboratorio, const QString& comCodigoTISS);

// Fills `dados` with the seven texts of a guide footer: name, council code,
// council number, UF code, CBO, CPF and contracted code. The CBO comes from
// the specialty when the professional has none: the `especialidade` given,
// else the professional's own. The contracted code depends on the group of
// the insurer on which the shared Convenio stands.
void DadosProfissionalGuia(int medico, const QString& especialidade, const QString& especialidadeAtendimento, QStringList& dados);

// Shows the orientation text of a procedure of table 1, or why there is none.
void MostraOrientacaoProcedimento(const QString& codigo);

// The insurer sheet as the list of mandatory fields fills it; the sheet
// itself is built by the insurer window.
struct FichaConvenio {
    report::Report* relatorio = nullptr;
    QStringList camposObrigatorios;   // the memo of mandatory fields
    QVariant W_CONVENIO;              // the sheet's insurer parameter
};

// Fields of the shared insurer dataset that count as mandatory custom fields
// when the insurer holds "S" in them: 1 attendance fields, 2 patient fields.
// None is marked unless a module marks it.
QHash<QString, int>& MarcasCamposConvenio();

// Lists the insurer's mandatory attendance and patient fields on its sheet,
// sets the sheet's paper and, when `visualizar`, shows it in preview.
void ListaCamposObrigatorios(int convenio, FichaConvenio& ficha, bool visualizar = true);

// The paper of the insurer sheet from config.ini [relatorios] pagina; the
// sheet's title stays as it is, and an empty name leaves the paper alone.
void AjustaPapelListaConvenio(report::Report& relatorio);

}  // namespace core
