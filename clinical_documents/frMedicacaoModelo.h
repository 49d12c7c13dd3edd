#pragma once
// Where a physician registers a medication model: a medicine with its
// presentation, route, quantity and a ready posology text, kept as a row of
// the drug table (BRASINDICE1, code "00000") that the medication lookup offers.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QLineEdit;
class QTextEdit;
class TConsultaVantelo;

namespace Ui {
class TfrMedicacaoModelo;
}
namespace db {
class DataSet;
}

class TfrMedicacaoModelo : public QWidget {
    Q_OBJECT
public:
    explicit TfrMedicacaoModelo(QWidget* parent = nullptr);
    ~TfrMedicacaoModelo() override;

    void BMIClick();
    void SpeedButton47Click();
    void Button1Click();   // "Salvar"
    void Button2Click();   // "Cancelar"

    QLineEdit* w_Medicamento = nullptr;
    QLineEdit* Edit7 = nullptr;
    QButtonGroup* x_Apres = nullptr;
    QButtonGroup* x_Via = nullptr;
    // The free texts of "Outros" (not shown).
    QString ApresOutros, ViaOutros;
    QTextEdit* RichEdit1 = nullptr;
    db::DataSet* BrasIndice1 = nullptr;

    // Shows the medication lookup (ShowBras by default); tests choose in it.
    std::function<int(TConsultaVantelo&)> mostraConsulta;
    // The lookup of kind "MatMed"; the chosen product's name, or none.
    std::function<std::optional<QString>()> buscaMatMed;

private:
    std::unique_ptr<Ui::TfrMedicacaoModelo> m_ui;
    TConsultaVantelo* m_consulta = nullptr;
};
