#pragma once
// The postal-code registry ("Cadastro de C.E.P."): looks one CEP up in the
// postal-code database and adds or corrects its row. Shown modally.
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace Ui {
class TCEP;
}
namespace db {
class Database;
class DataSet;
class DataSource;
class Transaction;
}
namespace ui {
class DBEdit;
}

class TCEP : public QDialog {
    Q_OBJECT
public:
    // The registry works on the postal-code database of SGBD() unless given another.
    explicit TCEP(QWidget* parent = nullptr);
    ~TCEP() override;
    void setBanco(db::Database* banco, db::Transaction* transacao);

    // "Busca pelo Codigo - F6": asks for a CEP and shows its row; offers to
    // register a CEP that is not there.
    void BotaoCodigoClick();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void ConfirmarClick();
    void NaoConfirmarClick();

    db::DataSet* CEP = nullptr;
    db::DataSource* DataSource = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    QComboBox* w_UF = nullptr;
    ui::DBEdit* DBEdit3 = nullptr;
    ui::DBEdit* DBEdit4 = nullptr;
    ui::DBEdit* DBEdit5 = nullptr;
    ui::DBEdit* DBEdit6 = nullptr;
    QToolButton* BotaoCodigo = nullptr;
    QPushButton* Incluir = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* NaoConfirmar = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* Estado = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void atualizaEstado();
    void mostraUF();
    void escolheUF(int indice);
    void preencheUFs();
    void gravado();

    std::unique_ptr<Ui::TCEP> m_ui;
};
