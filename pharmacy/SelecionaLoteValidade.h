#pragma once
// "Escolha o Lote": the batches of one product in the pharmacy stock, each
// with its expiry and the quantity its movements sum to, from which the
// user picks the batch and expiry of a returned item. Made once by the
// return window and kept, with the state of its check box.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

class TSelecionaLoteValidade : public QDialog {
    Q_OBJECT
public:
    explicit TSelecionaLoteValidade(QWidget* parent = nullptr);
    ~TSelecionaLoteValidade() override;

    // The product whose batches are listed, and the stock room they are read in.
    int Produto = 0;
    int Estoque = 0;

    QLabel* PanelTopo = nullptr;      // its text is the caller's
    QCheckBox* LotePositivo = nullptr;  // "Todos": also batches that sum to zero
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "&Ok": result 1
    QPushButton* BitBtn2 = nullptr;   // "&Cancela": result 3
    db::Query* LoteValidade = nullptr;

    // The chosen row's batch and expiry.
    QString LoteValidadeLOTE() const;
    QDate LoteValidadeVALIDADE() const;
    // Shows the list and waits: 1 chosen, 3 cancelled.
    int ShowModal();

    void LotePositivoClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reabre();
    db::DataSource* m_fonte = nullptr;
};
