#pragma once
// "Dados da Prescrição Médica": one part of an inpatient prescription as the
// pharmacy dispenses it: the kits prescribed, the products of the selected
// kit and the solutions, with the attendance. The user confirms with
// "&Continuar Dispensando" after choosing the cost centre that receives the
// issue; the caller then turns the prescription into an order. It only reads.
#include <QtGui/QColor>
#include <QtWidgets/QDialog>
#include <memory>

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace Ui {
class TMostraPrescricao;
}

class TMostraPrescricao : public QDialog {
    Q_OBJECT
public:
    explicit TMostraPrescricao(QWidget* parent = nullptr);
    ~TMostraPrescricao() override;

    db::Query* Prescricao = nullptr;   // the prescription (:A_NOTAMED)
    db::Query* NotaMed2 = nullptr;     // its kits of the part shown
    db::Query* Pacote2 = nullptr;      // the products of the selected kit
    db::Query* NotaMed12 = nullptr;    // its solutions
    // Company parameter "SaidaComTratamento", read once per instance.
    QString xSaidaComTratamento;

    // Part `parte` of prescription `prescricao`; then exec().
    void Mostra(int prescricao, int parte);
    // The cost centre chosen (0 none) and the prescription's treatment.
    int CCusto() const;
    int Tratamento() const;
    // "&Continuar Dispensando": closes only with a cost centre.
    void BitBtn1Click();
    // The text colour of row `linha` of the kits: red for a suspended kit.
    QColor corKit(int linha, bool realce);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void abre();
    std::unique_ptr<Ui::TMostraPrescricao> m_ui;
    db::DataSource *m_xNotaMed2 = nullptr, *m_xPacote2 = nullptr, *m_xNotaMed12 = nullptr;
    int m_prescricao = 0, m_parte = 0;
};
