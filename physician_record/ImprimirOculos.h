#pragma once
// "Impressão de Receita" (TImprimirOculos): the glasses prescription of the
// attendance's eye examination (CPSOFTALMO): the distance refraction of each
// eye, the near addition, the pupillary distances, the return and the
// observations, saved into the attendance's row and printed on the A5
// glasses prescription, on pre-printed paper or with the company header.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TImprimirOculos;
}
namespace db {
class DataSet;
class DataSource;
}
namespace report {
struct Document;
}
struct ValoresReceitaOculos;

class TImprimirOculos : public QDialog {
    Q_OBJECT
public:
    TImprimirOculos(db::DataSource* oftalmo, QWidget* parent = nullptr);
    ~TImprimirOculos() override;

    // Opens the attendance's prescription in edit (a new row when it has none).
    void prepara();
    void BotaoGravarClick();
    void BotaoCancelarClick();
    // "Imprimir" (pre-printed paper) and "Imprimir c/ Titulo": what is on
    // the window, saved or not.
    void imprime(bool comTitulo);
    // The texts of the print form from the row being edited.
    ValoresReceitaOculos valores() const;

    // Shows a finished print (the preview by default). Tests replace it.
    std::function<void(const report::Document&)> mostraImpressao;

private:
    // The editors' and the return list's text written into the row.
    void escreveNaLinha();
    void mostraRetorno();
    std::unique_ptr<Ui::TImprimirOculos> m_ui;
    db::DataSource* m_oftalmo = nullptr;
};
