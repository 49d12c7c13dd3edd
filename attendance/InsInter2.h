#pragma once
// The treatment entry of an admission account: a small window over the
// shared account parts (TDados.Inter2), opened by the attendance save with
// a part already in insert state when the main code has no treatment.
#include <QtWidgets/QWidget>
#include <memory>

class QLabel;
class QPushButton;
namespace ui {
class DBEdit;
}
namespace Ui {
class InsInter2;
}

class TInsInter2 : public QWidget {
    Q_OBJECT
public:
    explicit TInsInter2(QWidget* parent = nullptr);
    ~TInsInter2() override;

    ui::DBEdit* w_Tratamento;
    QLabel* lbNomeTratamento;
    QPushButton* BitBtn1;  // "&Gravar": posts the part
    QPushButton* BitBtn2;  // "&Cancelar": drops it

    void BitBtn1Click();
    void BitBtn2Click();
    // Shows the name of the treatment typed.
    void MostraNome();

private:
    std::unique_ptr<Ui::InsInter2> m_ui;
};
