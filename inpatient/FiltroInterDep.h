#pragma once
// "Seleção de Internamentos": the choice of the inpatient lists of a
// reference date and time, ward by ward (the detailed ward list, the census
// by ward and insurer, the occupation map). Shown with the caption "Mapa de
// Nutrição" it prints the nutrition service's meal map and its meal labels.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

#include "inpatient/ListasInternados.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class TRelEtiqueS4M;
class TImpEtiquetaNut;

namespace Ui {
class TFiltroInterDep;
}
namespace report {
struct Document;
}

class TFiltroInterDep : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroInterDep(QWidget* parent = nullptr);
    ~TFiltroInterDep() override;

    void FormActivate();
    // "&Tela" (0) and "&Impressora" (1).
    void BitBtn1Click(int tag);
    void w_TodosConveniosClick();
    void edConvenioExit(int qual);
    void TodasAlasClick();
    void QtdeClick();
    void ListagemResumidaSUSClick();
    void CheckBox6Click();
    void clbTipo1DblClick();
    // A meal chosen for the labels.
    void bbEtiquetaClick(int indice);
    // "Etiqueta": fills and shows the label sheet.
    void bbEtiqueta2Click();
    TImpEtiquetaNut* folhaEtiquetas() const { return m_folha; }

    // The filters of the controls as the lists take them.
    listasint::Filtro filtro() const;
    // Which list the options choose: 0 detailed, 1 census, 2 occupation map.
    int listaEscolhida() const;

    // Where a finished list goes (preview, or printer when `imprimir`);
    // tests look at the document instead.
    std::function<void(const report::Document&, bool imprimir)> saida;
    // Where the plain text meal labels go (user.ini [impressao] portprint).
    std::function<void(const QByteArray&)> saidaEtiquetas;

    QDateEdit* w_data1 = nullptr;
    QLineEdit* w_Hora1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* w_TodosConvenios = nullptr;
    QLineEdit* edConvenio1 = nullptr;
    QLineEdit* edConvenio2 = nullptr;
    QComboBox* w_Convenio1 = nullptr;
    QComboBox* w_Convenio2 = nullptr;
    QCheckBox* cbGrupoConvenio = nullptr;
    QCheckBox* Qtde = nullptr;
    QCheckBox* Diagnostico = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* TodasAlas = nullptr;
    QCheckBox* cbGrupoALA = nullptr;
    QListWidget* clbTipo1 = nullptr;
    QLineEdit* w_permanencia1 = nullptr;
    QLineEdit* w_permanencia2 = nullptr;
    QCheckBox* ListagemResumidaSUS = nullptr;
    QComboBox* bbEtiqueta = nullptr;
    QCheckBox* cbEtiquetaLaser = nullptr;
    QCheckBox* cbImpZebraS4M = nullptr;
    QPushButton* bbEtiqueta2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void carregaConvenios();
    void carregaAlas();
    int tipoLeito() const;
    bool modoNutricao() const;

    std::unique_ptr<Ui::TFiltroInterDep> m_ui;
    QString xleitoemergencia;
    QList<int> m_alas;   // ward code of each item of clbTipo1
    TRelEtiqueS4M* m_s4m = nullptr;
    TImpEtiquetaNut* m_folha = nullptr;   // the label sheet, made on first use   // the label printer's form, made on first use
};
