#pragma once
// "Imagens do Laudo": the pictures attached to one printed report of the
// attendance (image bank kind "ImagLaudo" + the report's INDICE), the ones
// to print ticked in the grid, and the report printed with them.
#include <QtWidgets/QDialog>
#include <memory>

class TBancoImagens;
namespace Ui {
class TImagensLaudo;
}

class TImagensLaudo : public QDialog {
    Q_OBJECT
public:
    explicit TImagensLaudo(QWidget* parent = nullptr);
    ~TImagensLaudo() override;

    int IndiceLaudo = 0;  // the report (CPSIMPRESSO.INDICE); the opener sets it
    TBancoImagens* BancoImagensLaudo = nullptr;

    // The pictures of IndiceLaudo in the frame.
    void Abre();
    // "Imprimir Laudo": the report with its ticked pictures, previewed.
    void ImprimirLaudoClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TImagensLaudo> m_ui;
};
