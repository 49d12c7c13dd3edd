#pragma once
// "Motivo de Alta a Pedido": the reason of a discharge at the patient's
// request, written as a control row (CPSCONTROLE) of the current attendance.
#include <QtWidgets/QDialog>
#include <memory>

class QButtonGroup;
namespace Ui {
class AltaaPedido;
}

class TAltaaPedido : public QDialog {
    Q_OBJECT
public:
    explicit TAltaaPedido(QWidget* parent = nullptr);
    ~TAltaaPedido() override;

    // The reason's position (0 to 7), -1 when none is chosen.
    int motivo() const;
    void setMotivo(int posicao);

    void FormActivate();
    void RadioGroup1Click();
    void BitBtn1Click();

    std::unique_ptr<Ui::AltaaPedido> ui;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    QButtonGroup* m_grupo = nullptr;
};
