#pragma once
// The logged-in user brings his address and contacts up to date; saving
// extends his account by 180 days.
#include <QtWidgets/QDialog>

class QPushButton;
namespace ui {
class DBEdit;
}

class TAtualizarDados : public QDialog {
    Q_OBJECT
public:
    explicit TAtualizarDados(QWidget* parent = nullptr);

    ui::DBEdit* DBEditEndereco;
    ui::DBEdit* DBEditBairro;
    ui::DBEdit* DBEditCidade;
    ui::DBEdit* DBEditCEP;
    ui::DBEdit* DBEditUF;
    ui::DBEdit* DBEditTelefone;
    ui::DBEdit* DBEditCelular;
    ui::DBEdit* DBEditEmail;
    QPushButton* BitBtnGravar;

    void GravarClick();

protected:
    void reject() override;
};
