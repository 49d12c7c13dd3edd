#pragma once
// "Filtro Estatísticas Odonto" (TFiltroOdonto): a period and the dental
// statistics to produce from it, previewed ("&Tela") or printed
// ("&Impressora"). It offers the oral-health programme statistics.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TFiltroOdonto;
}
class QDateEdit;
class TEstatisticaPelvora;

class TFiltroOdonto : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroOdonto(QWidget* parent = nullptr);
    ~TFiltroOdonto() override;

    void Imprime(bool impressora);

    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;

private:
    std::unique_ptr<Ui::TFiltroOdonto> m_ui;
    TEstatisticaPelvora* m_estatistica = nullptr;
};
