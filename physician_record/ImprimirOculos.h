#pragma once
// "Impressão de Receita" (TImprimirOculos): the glasses prescription of the
// attendance's eye examination (CPSOFTALMO): the distance refraction of each
// eye, the addition, the pupillary distance and the observations, saved into
// the examination and printed on A5, with or without the title.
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

class TImprimirOculos : public QDialog {
    Q_OBJECT
public:
    TImprimirOculos(db::DataSource* oftalmo, QWidget* parent = nullptr);
    ~TImprimirOculos() override;

    // Puts the examination in edit (started when the attendance has none).
    void prepara();
    void BotaoGravarClick();
    void BotaoCancelarClick();
    void imprime(bool comTitulo);

    // Shows a finished print (the preview by default). Tests replace it.
    std::function<void(const report::Document&)> mostraImpressao;

private:
    std::unique_ptr<Ui::TImprimirOculos> m_ui;
    db::DataSource* m_oftalmo = nullptr;
};
