#pragma once
// What the wound-care record and the skin-lesion prevention record build and
// do alike: their data-bound controls (bound later by registro::ligaControles
// through the property "campo"), their scrolled pages, and the handling of
// the body regions of a record chosen on the body map.
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <initializer_list>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QScrollArea;
class QWidget;
class TJanelaRegistro;
class TMapaCorporal;

namespace db {
class DataSet;
class DataSource;
class Query;
}

namespace ui {
class DBEdit;
}

namespace controles {

// One option of a choice: the value stored and the text shown.
struct Opcao {
    const char* valor;
    const char* texto;
};
// One check box of a group: its column and its text.
using Marca = std::pair<const char*, const char*>;

// A choice stored in `coluna`: one radio button per option, `porLinha` a row.
QGroupBox* escolha(const char* coluna, const char* titulo, std::initializer_list<Opcao> opcoes, int porLinha = 1);
// A group of check boxes, each stored in its own column ("S" / "N").
QGroupBox* marcas(const char* nome, const char* titulo, std::initializer_list<Marca> marcas, int porLinha = 1);
// An edit of `coluna`, at most `largura` wide when given.
ui::DBEdit* edicao(const char* coluna, int largura = 0);
// An edit named `nome` showing `coluna`, at most `largura` wide.
ui::DBEdit* campo(const char* nome, const char* coluna, int largura);
// A label for `buddy`.
QLabel* rotulo(const char* texto, QWidget* buddy);
// A label and its edit side by side, in a box of their own (`depois` after it).
QWidget* rotulado(const char* rotulo, QWidget* e, const char* depois = nullptr);
// A page of groups laid out in columns, scrolled when taller than the window.
QScrollArea* pagina(const char* nome, const std::vector<std::vector<QWidget*>>& colunas);
// The same, with groups of long options below the columns taking the whole width.
QScrollArea* paginaComBase(const char* nome, const std::vector<std::vector<QWidget*>>& colunas, const std::vector<QWidget*>& embaixo = {});

// The attendance chosen on the bed map opened over `dono`; 0 for none.
qint64 escolheNoMapa(QWidget* dono);

// The region rows hang from the record of `fonte` (each new one gets its
// key in PELE) and show their region's name (NomeParteCorpo).
void ligaRegioes(db::DataSet* regioes, db::DataSet* registro, db::DataSource* fonte);
// The body region (PARTEDOCORPO) of the region row shown, the one being
// added included; 0 for none.
int regiaoAtual(db::Query* regioes);
// The map redrawn: the saved regions (rows of `tabela` under the record
// shown), the one being added, and the current one highlighted.
void marcaRegioes(TMapaCorporal* mapa, db::Query* registro, db::Query* regioes, const QString& tabela);
// Whether a click on the map's region `codigo` may open a region of the
// window's record: a record being written is saved first (a region always
// hangs from a saved record), and the region rows are opened.
bool abreRegiaoDoRegistro(TJanelaRegistro* janela, db::DataSet* regioes, int codigo);
// The region `codigo` made current: its row, or a new one (the right to
// insert checked).
void vaiParaRegiao(const QWidget* janela, db::DataSet* regioes, int codigo);
// The region rows read again, back on `voltaPara` when above 0; `redesenhando`
// is set meanwhile so the window ignores the rows passing by.
void releRegioes(db::DataSet* regioes, int voltaPara, bool& redesenhando);
// The region row written in one commit.
void gravaRegiao(db::DataSet* regioes);
// "Excluir" of a region: the right checked, the deletion confirmed and
// committed; false when nothing was deleted.
bool excluiRegiao(const QWidget* janela, db::DataSet* regioes);

// The professional's name; empty when there is none of that code.
QString nomeProfissional(const QString& codigo);
// The ward and bed of the attendance's latest bed period (empty when none).
std::pair<QString, QString> alaELeito(const QString& cps);

}  // namespace controles
