#pragma once
// "Incluir novo Item": enters new medicine items of a prescription outside
// the grid, one after the other, with the routes the chosen kit offers and
// the kit's diluents at hand. It edits the window's medicine items directly,
// so the section's own rules fill and check every item.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TInsMedPrescricao;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
namespace ui {
class DBEdit;
class DBGrid;
}

class TInsMedPrescricao : public QDialog {
    Q_OBJECT
public:
    explicit TInsMedPrescricao(db::DataSet* itens, QWidget* parent = nullptr);
    ~TInsMedPrescricao() override;

    ui::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr, *DBEdit6 = nullptr;
    QComboBox *DBComboBox1 = nullptr, *DBComboBox2 = nullptr;  // posology, route
    QGroupBox *DBRadioGroup1 = nullptr, *DBRadioGroup2 = nullptr, *DBRadioGroup3 = nullptr;  // if needed, with patient, non-standard
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton *Incluir = nullptr, *Confirmar = nullptr, *Cancelar = nullptr, *BitBtn1 = nullptr;
    // Always there, whatever the state of the others: closes the dialog (a
    // pending item is discarded, as by the title bar's button).
    QPushButton* Fechar = nullptr;
    db::Query* Diluente = nullptr;

    // The kit lookup (tests replace it): the chosen kit, 0 when none.
    std::function<int()> escolheKit;

    // The kit lookup's choice into the item.
    void BuscaKit();
    // The routes and diluents of the item's kit.
    void DBEdit2Exit();
    void DBGrid1DblClick();
    // " Item não padrão " and " Item com paciente " chosen.
    void DBRadioGroup3Change();
    void DBRadioGroup2Change();
    void IncluirClick();
    void ConfirmarClick();
    void CancelarClick();

public Q_SLOTS:
    // Closing in any way drops an item not confirmed.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void botoes(bool pendente);
    void mostraItem();
    void escreve(const char* campo, const QString& valor);
    bool pendente() const;

    std::unique_ptr<Ui::TInsMedPrescricao> m_ui;
    db::DataSet* m_itens;
    db::DataSource* m_fonte = nullptr;
    int m_kitDasVias = -1;
    bool m_mostrando = false;
};
