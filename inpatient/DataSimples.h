#pragma once
// The date dialog "Data": with the caption "Pactuação" (set by the services
// catalogue) it prints the weekly agreed-quantity report of the public
// health system; with any other caption the patient-day statistics
// "Pacientes Dia" of an interval and an insurer range.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace Ui {
class TDataSimples;
}
namespace report {
struct Document;
}

namespace pacdia {

struct Opcoes {
    QDate data1, data2;
    QString convenio1, convenio2;   // as typed
    bool pacienteDia = true;        // "Pac. Dia"
    bool resumo = false;            // "Resumo"
};

// Care type names of the rows and the clinic figures.
QString nomeTipoAtend(const QString& tipo);

// "Pacientes Dia"; no pages (and a message) when an insurer code is not a
// whole number or the interval is reversed.
struct TListaPacienteDia {
    static report::Document Documento(const Opcoes& o);
};
// "Repactuação de Metas Quantitativas": per procedure the quantities of
// weeks 1 to 5 of the interval beside the weekly goal.
struct TRelPactuacaoSemanal {
    static report::Document Documento(const QDate& data1, const QDate& data2);
};

}  // namespace pacdia

class TDataSimples : public QDialog {
    Q_OBJECT
public:
    explicit TDataSimples(QWidget* parent = nullptr);
    ~TDataSimples() override;

    void FormActivate();
    void w_IntervaloChange();
    void edConvenioExit(int qual);
    // "&Tela" (0) and "&Impressora" (1).
    void BitBtn1Click(int tag);

    // Where the report goes (preview, or printer when `imprimir`).
    std::function<void(const report::Document&, bool imprimir)> saida;

    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QComboBox* w_Intervalo = nullptr;
    QLineEdit* edConvenio1 = nullptr;
    QLineEdit* edConvenio2 = nullptr;
    QComboBox* w_Convenio1 = nullptr;
    QComboBox* w_Convenio2 = nullptr;
    QCheckBox* cbResumo = nullptr;
    QCheckBox* cbPacDia = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    std::unique_ptr<Ui::TDataSimples> m_ui;
};
