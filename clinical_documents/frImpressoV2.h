#pragma once
// The prescription items of an attendance (CPS7), one row per medicine with
// route, medicine, quantity, presentation and posology as separate texts;
// items are picked in the medication lookup and printed as a list grouped
// by route.
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QPushButton;
class TConsultaVantelo;

namespace Ui {
class TfrImpressoV2;
}
namespace db {
class DataSet;
class DataSource;
}
namespace report {
struct Document;
}
namespace ui {
class DBGrid;
class DBRichEdit;
}

class TfrImpressoV2 : public QWidget {
    Q_OBJECT
public:
    explicit TfrImpressoV2(QWidget* parent = nullptr);
    ~TfrImpressoV2() override;

    // The attendance whose items are shown.
    int Cps = 0;
    void Load(int codigoCps);
    // "Incluir Medicação", "Excluir Medicação", "Receita Médica".
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn1Click();

    db::DataSet* Cps7 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBRichEdit* DBRichEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;

    // Shows the lookup modally (ShowBras by default); tests choose in it.
    std::function<int(TConsultaVantelo&)> mostraConsulta;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    void abre();
    std::unique_ptr<Ui::TfrImpressoV2> m_ui;
    TConsultaVantelo* m_consulta = nullptr;
};
