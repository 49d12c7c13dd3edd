#pragma once
// "Filtro Estatísticas Odonto" (TFiltroOdonto): a period and the dental
// statistics to produce from it, previewed ("&Tela") or printed
// ("&Impressora"): the oral-health programme statistics or the counts by
// dental speciality.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TFiltroOdonto;
}
class QDateEdit;
class QRadioButton;
class TEstatisticaOdontoEspec;
class TEstatisticaPelvora;

class TFiltroOdonto : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroOdonto(QWidget* parent = nullptr);
    ~TFiltroOdonto() override;

    void Imprime(bool impressora);

    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QRadioButton* OpcaoSaudeBucal = nullptr;
    QRadioButton* OpcaoEspecialidade = nullptr;
    // The prints, made on first use.
    TEstatisticaPelvora* estatisticaSaudeBucal() const { return m_estatistica; }
    TEstatisticaOdontoEspec* estatisticaEspecialidade() const { return m_especialidade; }

private:
    std::unique_ptr<Ui::TFiltroOdonto> m_ui;
    TEstatisticaPelvora* m_estatistica = nullptr;
    TEstatisticaOdontoEspec* m_especialidade = nullptr;
};
