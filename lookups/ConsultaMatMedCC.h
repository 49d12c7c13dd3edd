#pragma once
// The product lookup by cost centre ("Consulta de Produtos por Centro de
// Custos"): up to 15 products by name, each with its balance in every cost
// centre that moves stock. Opened by the order and return windows in place
// of the product lookup where the workstation keeps stock by cost centre
// (config.ini [main] tipof1estoque = CCUSTO).
//
// A caller: optionally sets TeclaInicial, calls ShowModal and, on 1, reads
// Numero (0 when nothing was chosen).
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace Ui {
class TConsultaMatMedCC;
}
namespace db {
class Query;
}
namespace busca {
class Digitacao;
}

class TConsultaMatMedCC : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaMatMedCC(QWidget* parent = nullptr);
    ~TConsultaMatMedCC() override;

    // The product of the selected row; 0 when the grid holds none.
    int Numero() const;
    void setNumero(int) {}

    int ShowModal() { return exec(); }
    int ShowModalParts() { return 0; }

    void Busca();
    // Fills the grid from the product list (when shown and after a search).
    void preenche();

    QString TeclaInicial;
    QLineEdit* w_Busca = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    db::Query* Query1 = nullptr;
    db::Query* Query2 = nullptr;
    db::Query* Saldos = nullptr;
    busca::Digitacao* digitacao() const { return m_digitacao; }

Q_SIGNALS:
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cria();

    std::unique_ptr<Ui::TConsultaMatMedCC> m_ui;
    busca::Digitacao* m_digitacao = nullptr;
    QList<int> m_centros;   // the cost-centre columns, from column 2 on
};

TConsultaMatMedCC* ConsultaMatMedCC(QWidget* opener = nullptr);
