#pragma once
// "Mostra Bula de Medicação": the package insert of the medicine behind a
// prescribed kit: the kit's first product, read in the stock catalogue with
// its brand, group, the controlled-drug flag and the insert text.
#include <QtWidgets/QDialog>

class QRadioButton;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBRichEdit;
}  // namespace ui

class TMostraBula : public QDialog {
    Q_OBJECT
public:
    explicit TMostraBula(QWidget* parent = nullptr);
    ~TMostraBula() override;

    // The kit's first product (parameter PACOTE, set by the caller; main database).
    db::Query* Pacote = nullptr;
    // The product of the stock catalogue (parameter Numero).
    db::Query* Produtos = nullptr;
    ui::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr;
    QRadioButton *Sim = nullptr, *Nao = nullptr;   // "Med. Controlada?"
    ui::DBRichEdit* DBRichEdit1 = nullptr;         // the insert

    // Reads the kit's first product again (the window's activation).
    void abre();

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::DataSource* m_xProdutos = nullptr;
};
