#pragma once
// "Nota Medica Modelo": the logged professional's bulletin models, each a
// title pointing at a finished bulletin; a new model points at w_Prescricao.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TNotaModelo;
}
namespace db {
class DataSet;
class DataSource;
}

class TNotaModelo : public QDialog {
    Q_OBJECT
public:
    explicit TNotaModelo(QWidget* parent = nullptr);
    ~TNotaModelo() override;

    // The bulletin a new model points at.
    int w_Prescricao = 0;
    db::DataSet* Modelos = nullptr;
    db::DataSource* xModelos = nullptr;

    // Reads the logged professional's models again.
    void abre();
    void BitBtn1Click();
    void ConfirmarClick();
    void SpeedButton20Click();

public Q_SLOTS:
    // Closing drops a model not confirmed.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void botoes();
    std::unique_ptr<Ui::TNotaModelo> m_ui;
};
