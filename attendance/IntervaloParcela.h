#pragma once
// "Alterar Intervalo de Parcela": the period and number of one part of an
// admission's account, changed by a user with the right to it. It writes
// through a dataset of its own, outside the rules of the treatment's save,
// stamping who changed it.
#include <QtWidgets/QDialog>
#include <memory>

class QPushButton;
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBEdit;
}
namespace Ui {
class IntervaloParcela;
}

class TIntervaloParcela : public QDialog {
    Q_OBJECT
public:
    explicit TIntervaloParcela(QWidget* parent = nullptr);
    ~TIntervaloParcela() override;

    // The parts of the admission `codigoint` of the treatment kind `tratamento`,
    // standing on the part `inter2no`.
    void Abre(int codigoint, int tratamento, int inter2no);
    // "Gravar": the part is stamped, stored and read again; the dialog closes.
    void Button1Click();

    db::DataSet* Parcela = nullptr;
    db::DataSource* DataSource = nullptr;
    ui::DBEdit* w_Data = nullptr;
    ui::DBEdit* w_Hora = nullptr;
    ui::DBEdit* w_DataFim = nullptr;
    ui::DBEdit* w_HoraFim = nullptr;
    ui::DBEdit* w_Parcela = nullptr;
    QPushButton* Button1 = nullptr;

private:
    std::unique_ptr<Ui::IntervaloParcela> m_ui;
};
