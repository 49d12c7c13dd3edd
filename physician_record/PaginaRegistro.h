#pragma once
// The shape the specialty pages of the physician's record share: a form over
// one row of a table per attendance (REL_MED_ENDO, REL_MED_NUTRI,
// REL_MED_GINECOLOGIA...), edited only through the page's buttons "Novo",
// "Modificar", "Salvar" and "Cancelar", with who-and-when stamps and "S"/"N"
// check boxes. A page is its .ui (controls named w_<COLUMN>) and its rules;
// this class binds the controls, writes the statements from the table's
// columns and keeps the row's life: the key from the table's generator at
// the save, the attendance's key on a new row, one commit per save.
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QAbstractButton;
namespace db {
class DataSet;
class DataSource;
}

// Binds the controls under `raiz` to the row of `fonte`: line edits, texts
// (plain, or RTF where the control's property "rico" is true), check boxes
// ("S"/"N") and choice lists (the first character of the text chosen). A
// control shows the column its property "campo" names, else the column of
// its name w_<COLUMN>. Boxes and lists change a row being written, or put
// the row into editing where the source lets typing do so (autoEdit).
void LigaControlesRegistro(QWidget* raiz, db::DataSource* fonte);

class TPaginaRegistro : public QWidget {
    Q_OBJECT
public:
    // The table and its stamp columns (empty: the table has none).
    struct Definicao {
        QString tabela;
        QString gerador;
        QString usuarioInclusao, dataInclusao, usuarioAlteracao, dataAlteracao;
        // Check boxes a new row starts unticked ("N").
        QStringList marcasNovas;
    };
    TPaginaRegistro(Definicao definicao, QWidget* parent = nullptr);
    ~TPaginaRegistro() override;

    // The row follows the attendance of `fonte` (its CODIGOCPS).
    void ligaAtendimento(db::DataSource* fonte);
    // The page became the active page: its row is read.
    void abre();
    // The page was left: a pending change is saved, the row closed.
    void fecha();
    // Saves a pending change; true when something was saved.
    bool grava();
    // The attendance the page follows (0 without one).
    double atendimento() const;

    // "Novo": a row for an attendance that has none (at most one each).
    void Novo();
    // "Modificar", "Salvar", "Cancelar".
    void Modificar();
    void Salvar();
    void Cancelar();

    db::DataSet* Registro = nullptr;
    db::DataSource* dsRegistro = nullptr;
    const Definicao& definicao() const { return m_def; }

protected:
    // Called by the page after its setupUi: binds the w_ controls to the
    // row and the four buttons (any may be null) to their actions.
    void montaPagina(QAbstractButton* novo, QAbstractButton* modificar, QAbstractButton* salvar, QAbstractButton* cancelar);
    // The page's own rules on a new row and before a save.
    virtual void novaLinha(db::DataSet&) {}
    virtual void antesGravar(db::DataSet&) {}

private:
    void preparaComandos();
    void estadoMudou();
    void depoisGravar(db::DataSet& ds);

    Definicao m_def;
    db::DataSource* m_atendimento = nullptr;
    QAbstractButton* m_novo = nullptr;
    QAbstractButton* m_modificar = nullptr;
    QAbstractButton* m_salvar = nullptr;
    QAbstractButton* m_cancelar = nullptr;
    bool m_comandosProntos = false;
};
