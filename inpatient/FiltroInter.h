#pragma once
// "Seleção de Internamentos" of a period: the admissions ("1") and
// discharges ("2") listings of the Reports menu, and the ward movement
// ("5"), discharge control ("10") and occupation by date ("11") lists of
// openers that write their mode into w_Horizontal. Created once; every
// choice survives until the user changes it, also across modes.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

#include "inpatient/ListasAdmissoes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace Ui {
class TFiltroInter;
}
namespace report {
struct Document;
}

class TFiltroInter : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroInter(QWidget* parent = nullptr);
    ~TFiltroInter() override;

    // The layout of the mode in w_Horizontal.
    void FormActivate();
    // "&Tela" (0) and "&Impressora" (1).
    void BitBtn1Click(int tag);
    void w_IntervaloChange();
    void w_TodosConveniosClick();
    void edConvenioExit(int qual);
    void TodasAlasClick();
    void cbPorAlaClick();
    void w_ModAltasClick();

    // The choices as the lists take them.
    listasadm::Selecao selecao() const;

    // Where a finished list goes (preview, or printer when `imprimir`).
    std::function<void(const report::Document&, bool imprimir)> saida;

    QLabel* w_Horizontal = nullptr;
    QComboBox* w_Intervalo = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QLineEdit* w_Hora1 = nullptr;
    QLineEdit* w_Hora2 = nullptr;
    QCheckBox* w_TodosConvenios = nullptr;
    QLineEdit* edConvenio1 = nullptr;
    QLineEdit* edConvenio2 = nullptr;
    QComboBox* w_Convenio1 = nullptr;
    QComboBox* w_Convenio2 = nullptr;
    QCheckBox* TodasAlas = nullptr;
    QComboBox* w_alas1 = nullptr;
    QComboBox* w_alas2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // U.T.I
    QCheckBox* CheckBox2 = nullptr;   // Apartamento
    QCheckBox* CheckBox3 = nullptr;   // Enfermaria
    QCheckBox* CheckBox4 = nullptr;   // Resumo do Relatório
    QCheckBox* CheckBox5 = nullptr;   // Totais por Convenio/Alas
    QCheckBox* CheckBox6 = nullptr;   // Somente as Vencidas
    QCheckBox* CheckBox7 = nullptr;   // Todas (especialidades)
    QComboBox* DBLookupComboBox1 = nullptr;   // specialty
    QComboBox* DBLookupComboBox2 = nullptr;   // TISS discharge reason
    QCheckBox* cbMotivoAltaTiss = nullptr;
    QCheckBox* cbMotivoAltaTissTrat = nullptr;
    QListWidget* clbTipo = nullptr;
    QComboBox* cbTipoInternacao = nullptr;
    QCheckBox* cbPermanencia = nullptr;
    QLineEdit* w_permanencia1 = nullptr;
    QLineEdit* w_permanencia2 = nullptr;
    QCheckBox* cbFaixa = nullptr;
    QLineEdit* w_idade1 = nullptr;
    QLineEdit* w_idade2 = nullptr;
    QComboBox* ComboBox2 = nullptr;   // sex
    QCheckBox* cbPorAla = nullptr;
    QComboBox* ComboBox3 = nullptr;   // extra date column
    QButtonGroup* w_TipoRel = nullptr;
    QButtonGroup* w_TipoAlta = nullptr;
    QButtonGroup* w_ModAltas = nullptr;
    QButtonGroup* w_Selecao = nullptr;
    QButtonGroup* w_Origem = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    QButtonGroup* grupoRadios(QGroupBox* caixa);
    void carregaListas();

    std::unique_ptr<Ui::TFiltroInter> m_ui;
    QList<int> m_tipos;        // TIPO code of each item of clbTipo
    int m_deslocamento = 5;    // added to the internment type's index
};
