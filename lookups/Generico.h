#pragma once
// The generic equivalents of a product of the stock catalogue: the active
// products that share its active substance, with the package insert of the
// one selected and the product's photo. Reads the stock database only.
//
// A caller: sets the product (setProduto, the parameter W_NUMERO of MatMed)
// and calls exec(); nothing is read back. The label Tipo reading "ALMOXA"
// shows the last purchase price.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace Ui {
class TGenerico;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TGenerico : public QDialog {
    Q_OBJECT
public:
    explicit TGenerico(QWidget* parent = nullptr);
    ~TGenerico() override;

    void setProduto(int numero);

    QLabel* Tipo = nullptr;
    QLabel* w_Produto = nullptr;
    QLabel* w_Grupo = nullptr;
    QLabel* w_Marca = nullptr;
    QLabel* w_NomeBula = nullptr;
    QLabel* w_Foto = nullptr;
    QTextEdit* w_Bula = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    db::Query* MatMed = nullptr;
    db::Query* ListaGenerico = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void abre();
    void mostraBula();

    std::unique_ptr<Ui::TGenerico> m_ui;
    db::DataSource* m_fonte = nullptr;
};

// The dialog of the run, made on first use.
TGenerico* Generico();
