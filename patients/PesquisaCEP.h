#pragma once
// Search of a postal code in the postal-code database by state, town,
// district and street, as the user types (a timer runs the search after a
// pause). The opener reads the chosen row after the result Accepted.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ui {
class TPesquisaCEP;
}
namespace db {
class Database;
class DataSource;
class Query;
class Transaction;
}
namespace ui {
class DBGrid;
}

class TPesquisaCEP : public QDialog {
    Q_OBJECT
public:
    // The lists read the postal-code database of SGBD() unless given another.
    explicit TPesquisaCEP(QWidget* parent = nullptr);
    ~TPesquisaCEP() override;
    void setBanco(db::Database* banco, db::Transaction* transacao);

    // Runs the search now: with `sempre` also with both texts empty (every
    // postal code of the state and town), as the "Buscar" button does.
    void Busca(bool sempre = false);

    // The chosen row (empty without one).
    QString qPesquisaCEP() const;
    QString qPesquisaLogradouro() const;
    QString qPesquisaBairro() const;
    QString qPesquisaCidade() const;
    QString qPesquisaUF() const;

    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* w_Endereco = nullptr;
    QLineEdit* w_Bairro = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTimer* Tempo = nullptr;
    db::Query* UF = nullptr;
    db::Query* Cidade = nullptr;
    db::Query* qPesquisa = nullptr;
    db::DataSource* DataSource = nullptr;

Q_SIGNALS:
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tique();
    void mudou();
    void preencheCidades();
    QString campo(const char* nome) const;

    std::unique_ptr<Ui::TPesquisaCEP> m_ui;
    db::Database* m_banco = nullptr;
    db::Transaction* m_transacao = nullptr;
    int w_Tempo = 0;
    bool w_Stado = false;
};
