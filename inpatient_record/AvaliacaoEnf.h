#pragma once
// "Avaliação/Evolução": the structured nursing assessments of the record's
// attendance (table AVALIACAOENF). Eight checklist sections and the free
// text stand in a scroll box, the list of the attendance's assessments
// (newest first) on the right and, right of it, the column of scale
// launchers; the page has its own record bar. An assessment is written,
// changed and deleted by its author only; a copy turns the current one into
// a new assessment of now (and keeps the row it came from, ORIGEM); the
// author may re-date it from the list.
//
// The page works on the record window's transaction: each save commits its
// own unit, so nothing other windows hold pending is committed with it.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

namespace db {
class DataSet;
class DataSource;
class Query;
class Transaction;
}
class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

class TAvaliacaoEnf : public QWidget {
    Q_OBJECT
public:
    // `atendimento` gives the number in the record's header (empty: none).
    TAvaliacaoEnf(db::Transaction* transacao, std::function<QString()> atendimento, QWidget* parent = nullptr);
    ~TAvaliacaoEnf() override;

    db::DataSet* AvaliacaoEnf = nullptr;
    db::DataSource* xAvaliacao = nullptr;
    db::Query* CopiaAvaliacaoEnf = nullptr;

    // Reads the attendance's assessments (the page shown); closes them otherwise.
    void abre();
    void fecha();

    // The record bar.
    void BitBtnAvaliaEnf1Click(int tag);
    void BitBtnAvaliaEnfIncluirClick();
    void BitBtnAvaliaEnfEditarClick();
    void BitBtnAvaliaEnfExcluirClick();
    void BitBtnAvaliaEnfConfirmarClick();
    void BitBtnAvaliaEnfCancelarClick();
    // "Copiar Registro".
    void BitBtn2Click();
    // Double click on the list: the author re-dates the assessment.
    void DBGrid3DblClick();
    // The "-"/"+" of a section's title bar.
    void recolheSecao(const QString& rotulo);
    // "Limpar" of an option group (its column), while the row is written.
    void limpaGrupo(const char* coluna);
    // The breath-sound sub-groups and the intestinal elimination's dependants.
    void CheckBox8Click();
    void DBRadioGroup4Change();
    void xAvaliacaoStateChange();

    // The scale launchers of the column (the record fills them) and whether
    // each one is tied to the assessment being browsed.
    void adicionaLancador(QAbstractButton* botao, bool soNavegando, bool riscos);
    // INDICE of the assessment shown; 0 when there is none saved.
    int avaliacaoAtual() const;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

private:
    void criaDataset();
    void criaTela();
    QWidget* criaSecoes();
    void grava();
    void regraDoAutor();
    bool direito(const char* coluna) const;
    void exigeDireito(const char* coluna);

    db::Transaction* m_transacao;
    std::function<QString()> m_atendimento;
    QVBoxLayout* m_lancadores = nullptr;
    QList<QAbstractButton*> m_lancadoresAvaliacao;
    bool m_riscosTitulo = false;
};
