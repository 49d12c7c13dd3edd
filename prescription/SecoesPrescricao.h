#pragma once
// The sections of a prescription besides its medicines: controls,
// monitoring, physiotherapy, ventilation, oxygen therapy and nebulisation
// (grids with pick lists, quick-add buttons shown while a section has the
// focus, "Suspender" and the grid's popup), the intravenous solutions, the
// diet, the rest and isolation orders and the free-text items. Every row
// passes the prescription window's one edit rule and its claim of the
// prescription; the rows are stored through the window's common save step.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QEvent;
class QFrame;
class QGroupBox;
class QMenu;
class QPoint;
class QPushButton;
class QWidget;
class TCad_PrescricaoMed;
namespace Ui {
class SecoesPrescricao;
}
namespace db {
class DataSet;
class Field;
}
namespace ui {
class DBGrid;
}

class TSecoesPrescricao : public QObject {
    Q_OBJECT
public:
    explicit TSecoesPrescricao(TCad_PrescricaoMed* janela);
    ~TSecoesPrescricao() override;

    // One care section (and the solutions and diet, which share its steps).
    struct Secao {
        db::DataSet* ds = nullptr;
        ui::DBGrid* grade = nullptr;
        QGroupBox* grupo = nullptr;
        QFrame* opcoes = nullptr;        // quick-add buttons, shown while the section has the focus
        QPushButton* suspender = nullptr;
        QString tabela, chave, ordem;    // the order column: a row without it is dropped on leaving
    };
    const Secao* secao(db::DataSet* ds) const;

    // A quick-add button by its caption, within the option box of `ds`.
    QPushButton* botao(db::DataSet* ds, const QString& legenda) const;
    // The oxygen flow menu's entry (the caption as the menu shows it).
    void Oxignio1ltmin1Click(const QString& legenda);
    // The section's "Suspender" button: asks, then marks the row suspended now.
    void BotaoSuspenderClick(db::DataSet* ds);
    // Popup items of a section: "Apagar item" and "Suspender".
    void ApagarItem(db::DataSet* ds);
    void SuspenderItem(db::DataSet* ds);
    // Popup of the solutions: "Suspenso = S" / "Suspenso= N".
    void SuspensoSolucao(bool suspende);
    // "Suspender" of the diet box and of the rest box.
    void SpeedButton9Click();
    void SpeedButton32Click();
    // Entering a section's grid; leaving it (the row saved, or dropped
    // without its order column).
    void DBGrid6Enter();
    void DBGrid1Exit(db::DataSet* ds);
    // The attendances of the inpatients and their prescriptions.
    void SpeedButton26Click();
    // Leaving the rest or isolation combo: the text goes into the header.
    void DBComboBox1Exit(QComboBox* caixa);

    QComboBox* repouso() const;
    QComboBox* isolamento() const;
    QMenu* PopOxigenio = nullptr;
    // Shows a popup menu at a point of the screen and returns the chosen
    // entry (tests replace it).
    std::function<QAction*(QMenu*, const QPoint&)> mostraMenu;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // A quick-add button: its section, the mark its refusal ends in, its effect.
    struct Atalho {
        db::DataSet* ds = nullptr;
        QPushButton* botao = nullptr;
        QString final;
        std::function<void()> efeito;
    };
    void criaSecoes();
    void ligaDataSets();
    void ligaGrades();
    void ligaBotoes();
    void ligaRepouso();
    void mostraRepouso();
    void focoMudou(QWidget* antes, QWidget* agora);
    void atalho(const Atalho& a);
    void novaLinha(db::DataSet* ds, bool soNavegando);
    void suspendeSemRegra(db::DataSet* ds, const QString& valor);
    void reabre(db::DataSet* ds);
    void popup(db::DataSet* ds, const QPoint& onde);
    void NotaMed8AfterPost();

    TCad_PrescricaoMed* m_janela;
    std::unique_ptr<Ui::SecoesPrescricao> m_ui;
    QWidget* m_formulario = nullptr;
    std::vector<Secao> m_secoes;
    std::vector<Atalho> m_atalhos;
};
