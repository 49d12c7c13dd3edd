#pragma once
// "Escolha dos Tipos de Evolução": the kind of a new evolution of the
// prescription: a nurse's, or a physician's on duty, attending or specialist.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TEscolhaTipoEvolucao;
}
namespace db {
class DataSet;
class Query;
}
class QPushButton;

class TEscolhaTipoEvolucao : public QDialog {
    Q_OBJECT
public:
    explicit TEscolhaTipoEvolucao(QWidget* parent = nullptr);
    ~TEscolhaTipoEvolucao() override;

    // The evolutions (EVOLUCAOENF) the new row goes into, and the
    // prescription header with its prescriber's PLANTONISTA, DIARISTA and
    // ESPECIALISTA flags.
    db::DataSet* Evolucoes = nullptr;
    db::Query* Prescricao = nullptr;

    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr;

    // The kind buttons follow the prescriber's flags.
    void FormActivate();
    // A new evolution: "0" on duty, "1" attending, "2" specialist.
    void NovaEvolucao(const QString& tipoMed);

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TEscolhaTipoEvolucao> m_ui;
};
