#pragma once
// What the clinical registries of a stay share (stay extension, transfusion
// agency, daily bulletin, ICU visit, APACHE protocol): controls bound by
// name to the row, the write statements of a table, and the record window
// that shows one row of its table at a time and moves over it by key.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;

namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace report {
struct Document;
}
namespace ui {
class RecordWindow;
}

namespace registro {

bool editando(const db::Query* ds);
bool navegando(const db::Query* ds);
bool temLinha(db::Query* ds);

// The attendance chosen in the attendance search; 0 when none.
qint64 escolheAtendimento();
// The professional chosen in the professionals' lookup; 0 when none.
int escolheProfissional();
// A value chosen in a lookup into `coluna` of the row shown (put into
// editing); nothing without a value or without a row.
void poeEscolha(db::DataSet* ds, const char* coluna, qint64 valor);
// A value into `coluna` of the line shown, put into editing, or of a new
// line when the dataset has none (what a grid's lookup or F4 brought).
void poeNaLinha(db::DataSet* ds, const char* coluna, const QVariant& valor);
// Runs what a key of a grid opened (a lookup, a box) and keeps the key
// whatever came of it: a refusal of what the lookup brought has said its
// message, and the key must not go on into the cell. True, the answer of
// the grid's key handler.
bool tomaTecla(const std::function<void()>& acao);

// Binds the controls under `raiz` to the row of `fonte`. A control shows the
// column its property "campo" names:
// - ui::DBEdit and ui::DBRichEdit (plain text unless the property "rico" is true);
// - QCheckBox: stores its properties "sim" / "nao" ("S" / "N" when unset);
// - QGroupBox holding QRadioButtons: each button stores its property "valor";
// - QComboBox: stores the text chosen.
// A box, list or button changes a row being written, or puts the row into
// editing when the source lets typing do so.
void ligaControles(QWidget* raiz, db::DataSource* fonte);

// Writes pending typing of the rich-text controls of `raiz` bound to
// `fonte`; false when a field refused it.
bool gravaDigitacao(QWidget* raiz, db::DataSource* fonte);

// Insert, update, delete and refresh statements of `tabela` by its key
// `chave`, writing `colunas` (the key is written by the insert only when
// it is among them).
void comandos(db::DataSet* ds, const QString& tabela, const QString& chave, const QStringList& colunas);

// The pictures of the record bar's buttons, each from the program's
// "figuras" folder when its file is there.
void figurasBotoes(QAbstractButton* primeiro, QAbstractButton* anterior, QAbstractButton* proximo, QAbstractButton* ultimo,
                   QAbstractButton* incluir, QAbstractButton* alterar, QAbstractButton* excluir, QAbstractButton* gravar,
                   QAbstractButton* cancelar, QAbstractButton* imprimir, const QString& figuraImprimir);

// The logged-in user's code; null without a session.
QVariant usuario();
// The workstation's address and the program's version for the audit columns.
QString ipEstacao();
QString versao();

// The patient's name of an attendance (and its patient's code); empty when
// the attendance does not exist.
struct PacienteAtendimento {
    bool achado = false;
    int codigoPac = 0;
    QString nome, nomeSocial;
};
PacienteAtendimento pacienteDoAtendimento(const QVariant& codigoCps);

// Prints (direto) or previews a finished print (tests replace it through
// receita::setMostrador).
void mostraImpressao(const report::Document& doc, bool direto);

}  // namespace registro

// The record window of a registry: the dataset shows the row its WHERE line
// finds (line `linha` of its select text); the first, previous, next and last
// buttons, "Busca pelo Codigo   F6", include, change, delete, confirm and
// cancel act on it. A subclass builds its form, its dataset (Registro) and
// then calls montaRegistro().
class TJanelaRegistro : public QWidget {
    Q_OBJECT
public:
    struct Definicao {
        QString tabela;     // PRORROGACAO
        QString alias;      // P
        QString chave;      // NUMERO
        QString programa;   // the program of the rights catalogue
        int linha = 3;      // the WHERE line of the select text
        // Said when "Busca pelo Codigo" finds no row.
        QString naoEncontrado = QStringLiteral("Registro não Encontrado!");
        // The name of the "Busca pelo Codigo   F6" button on the form.
        QString botaoCodigo = QStringLiteral("BotaoCodigo");
        // A condition on the table's rows (by its own name) that the
        // select's joins also ask, so that moving and the newest row only
        // land on rows the window can show; empty for every row.
        QString filtroChaves;
    };
    TJanelaRegistro(Definicao definicao, QWidget* parent = nullptr);
    ~TJanelaRegistro() override;

    db::DataSet* Registro = nullptr;
    db::DataSource* xRegistro = nullptr;
    ui::RecordWindow* estado = nullptr;

    void PrimeiroClick();
    void AnteriorClick();
    void ProximoClick();
    void UltimoClick();
    // The row of that key; "Registro não Encontrado!" and the last row when there is none.
    bool VaiPara(qint64 chave);
    // "Busca pelo Codigo   F6": asks "Ir Para" / "Codigo...".
    void BotaoCodigoClick();
    void IncluirClick();
    void AlterarClick();
    void ConfirmarClick();
    void CancelarClick();
    void ExcluirClick();
    // The rights of include, change and delete from the user's access row.
    void AplicaDireitos();
    // The key of the current row; 0 when none.
    qint64 chaveAtual() const;
    const Definicao& definicao() const { return m_def; }

protected:
    // Finds the bar's buttons by name (Primeiro, Anterior, Proximo, Ultimo,
    // Incluir, Alterar, Excluir, Confirmar, Cancelar, BotaoCodigo, Imprimir,
    // Estado), connects them, opens the table on its last row.
    void montaRegistro();
    // Shows the row(s) that WHERE line finds; `chave` binds :NAV_CHAVE.
    void mostra(const QString& where, const QVariant& chave = QVariant());
    void mostraUltimo();
    // The control that takes the focus on include and change.
    virtual QWidget* campoInicial() const { return nullptr; }
    // The print of the current row (the button "Imprimir" and Ctrl+I).
    virtual void imprime() {}
    // After the state changed (buttons of the subclass).
    virtual void estadoMudou() {}
    // After a post and a delete: committed, then reopened on the row (true)
    // or left as it is (false).
    virtual bool reabreDepoisDeGravar() const { return true; }
    bool direto() const;

    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    // Enter in a field moves to the next control.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void atualizaEstado();
    QString whereChave() const;
    QString filtroChaves(bool primeiro) const;

    Definicao m_def;
    QAbstractButton* m_nav[4] = {};
    QAbstractButton* m_codigo = nullptr;
    QAbstractButton* m_imprimir = nullptr;
    QCheckBox* m_direto = nullptr;
};
