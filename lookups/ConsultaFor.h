#pragma once
// The clients and suppliers lookup of the stock database's register
// (CADASTRO): the rows whose name begins with the typed text, or whose tax
// number (CNPJ or CPF) holds the typed digits. Hands back the chosen
// supplier's code and tax number.
//
// A caller: writes the kind into Label3 ("Fornecedor"), may choose the
// filter (w_filtro, the name by default), calls ShowFornecedor(); on 1 reads
// Query1FORNECEDOR() and Query1CGC().
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class TConsultaFor;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaFor : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaFor(QWidget* parent = nullptr);
    ~TConsultaFor() override;

    // Reopens the list for the typed text and shows the dialog modally;
    // 1 when a row was chosen.
    int ShowFornecedor();
    // Reads the list again for the typed text and the filter chosen.
    void Busca();
    // The chosen row; 0 and empty without one.
    int Query1FORNECEDOR() const { return m_fornecedor; }
    QString Query1CGC() const { return m_cgc; }
    // The first filter option (the name).
    void primeiroFiltro();

    QLabel* Label3 = nullptr;
    QLineEdit* w_Busca = nullptr;
    QGroupBox* w_filtro = nullptr;
    QRadioButton* w_filtroNome = nullptr;
    QRadioButton* w_filtroCGC = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    db::Query* Query1 = nullptr;

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TConsultaFor> m_ui;
    db::DataSource* m_fonte = nullptr;
    int m_fornecedor = 0;
    QString m_cgc;
};

TConsultaFor* ConsultaFor();
