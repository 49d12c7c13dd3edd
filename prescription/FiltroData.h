#pragma once
// "Filtro de Data": the selection of the infection-control committee's
// medication-control report (menu "Controle CCIH"). The company parameter
// CCIH2 chooses the form: TRel_CCIH (by form date and kind of form) or
// TRel_CCIH2 (by treatment start, grouped). Both forms are made on first
// use and kept.
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class TRel_CCIH;
class TRel_CCIH2;

namespace relccih {
struct Filtro;
}
namespace Ui {
class TFiltroData;
}

class TFiltroData : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroData(QWidget* parent = nullptr);
    ~TFiltroData() override;

    void w_IntervaloChange();
    void w_TodosMedicosClick();
    void cbmatmedClick();
    void w_TodosConveniosClick();
    // "&Tela" (tag 0) and "&Impressora" (tag 1).
    void BotaoRelatorioClick(int tag);
    // The choices of the window as the reports take them; false (after the
    // message) when a typed code is not a number.
    bool Filtro(relccih::Filtro& f) const;

    QDateEdit *w_Data1 = nullptr, *w_Data2 = nullptr;
    QComboBox* w_Intervalo = nullptr;
    QCheckBox *w_TodosMedicos = nullptr, *cbmatmed = nullptr, *w_TodosConvenios = nullptr;
    QLineEdit *x_med1 = nullptr, *edmatmed = nullptr, *edConvenio1 = nullptr, *edConvenio2 = nullptr;
    QComboBox *w_Medico1 = nullptr, *w_matmed = nullptr, *w_Convenio1 = nullptr, *w_Convenio2 = nullptr;
    QRadioButton *GrupoPorData = nullptr, *GrupoPorMedico = nullptr, *GrupoPorAntibiotico = nullptr;
    QRadioButton *TipoCCIH = nullptr, *TipoRelatorio = nullptr;
    TRel_CCIH* Rel_CCIH() const { return m_rel.get(); }
    TRel_CCIH2* Rel_CCIH2() const { return m_rel2.get(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void carregaConvenios();
    // The professionals: every user linked to one, or (after F1) only `codigo`.
    void carregaMedicos(int codigo = 0);
    void carregaMatMed();
    // A code field left: its list stands on that code.
    void codigoSaiu(QLineEdit* ed, QComboBox* lista);

    std::unique_ptr<Ui::TFiltroData> m_ui;
    std::unique_ptr<TRel_CCIH> m_rel;
    std::unique_ptr<TRel_CCIH2> m_rel2;
};
