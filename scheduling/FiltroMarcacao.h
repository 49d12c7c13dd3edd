#pragma once
// "Seleção de Consultas": a period, a range of professionals, insurers and
// units, and the list to print: the appointment list with its totals, the
// protocol list, the scratch sheets or the appointments not carried out.
// Opened modally by the main menu's "Relatório de Marcação".
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

#include "scheduling/RelatoriosMarcacao.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace report {
struct Document;
}

class TFiltroMarcacao : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroMarcacao(QWidget* parent = nullptr);
    ~TFiltroMarcacao() override;

    // The professional and insurer ranges and the group and unit lists, read anew.
    void FormActivate();
    // "&Tela" (preview) and "&Impressora" (print at once).
    void BitBtn1Click(bool direto);
    // Leaving a professional code: the list follows it, or the code is unknown.
    bool w_med1Exit(QLineEdit* edit, QComboBox* lista);

    // The selection as the controls hold it.
    relmarc::Selecao selecao() const;

    QLineEdit* w_med1 = nullptr;
    QComboBox* w_Medico = nullptr;
    QLineEdit* w_Med2 = nullptr;
    QComboBox* w_Medico1 = nullptr;
    QCheckBox* cbSoProfissional = nullptr;
    QCheckBox* CheckBox2 = nullptr;   // group "Ativado"
    QComboBox* x_Grupo = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QTimeEdit* w_Hora1 = nullptr;
    QTimeEdit* w_Hora2 = nullptr;
    QCheckBox* cbRascunho = nullptr;
    QCheckBox* cbMarcacaoCancelada = nullptr;
    QCheckBox* CheckBox3 = nullptr;   // "Protocolo"
    QCheckBox* w_Sintetico = nullptr;
    QGroupBox* GrupoUnidade = nullptr;
    QCheckBox* CheckBox4 = nullptr;   // units "Todos"
    QComboBox* w_UndNegocio = nullptr;
    QLineEdit* edConvenio1 = nullptr;
    QComboBox* w_Convenio1 = nullptr;
    QLineEdit* edConvenio2 = nullptr;
    QComboBox* w_Convenio2 = nullptr;
    QCheckBox* CheckBox5 = nullptr;   // insurers "Todos"
    QComboBox* cb_horariovago = nullptr;
    QComboBox* cbOrdena = nullptr;
    QCheckBox* Observacao = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "Pular Pagina"
    QCheckBox* BoxTelefone = nullptr;
    QCheckBox* BoxVazias = nullptr;
    QCheckBox* w_checklistaespera = nullptr;
    QComboBox* ComboBox1 = nullptr;   // "Titularidade"
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // Where the lists go; tests catch them here (the preview or printer by default).
    std::function<void(const report::Document& doc, bool direto)> saida;

    std::unique_ptr<relmarc::TRelMarcacao> RelMarcacao;
    std::unique_ptr<relmarc::TRelMarcacao3> RelMarcacao3;
    std::unique_ptr<relmarc::TRelMarcacaoRascunho> RelMarcacaoRascunho;
    std::unique_ptr<relmarc::TEstMarcacaoSUSCanc> EstMarcacaoSUSCanc;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void envia(const report::Document& doc, bool direto);
    QString tipoEmpresa() const;
};
