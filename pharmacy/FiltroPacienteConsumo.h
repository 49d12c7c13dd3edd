#pragma once
// "Filtro de Consumo por Paciente": the emergency and inpatient attendances
// admitted in a period, each with the value of what the patient consumed
// from the stock (issued or charged minus returned, at the product's latest
// entry cost), the mechanical ventilation of the latest nursing assessment
// and the attendance's Covid mark; on screen or printed.
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TFiltroPacienteConsumo;
}
namespace db {
class Database;
class DataSource;
class Query;
class Transaction;
}  // namespace db
namespace report {
struct Document;
}
namespace ui {
class DBGrid;
}

namespace consumo {

// The value of an attendance's consumption: every movement of
// COBRADO_DEVOLVIDO at the unit cost of the product's latest entry item (0
// for a product never entered), returns ('D') subtracted. The costs are
// kept per product for the life of the object.
class Valor {
public:
    Valor(db::Database& estoque, db::Transaction& tr);
    ~Valor();
    double doAtendimento(qint64 atendimento);
    double custo(int produto);
    void esquece() { m_custos.clear(); }

private:
    std::unique_ptr<db::Query> m_movimentos;   // IBQuery1
    std::unique_ptr<db::Query> m_entrada;      // IBQuery3
    QHash<int, double> m_custos;
};

}  // namespace consumo

class TFiltroPacienteConsumo : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroPacienteConsumo(QWidget* parent = nullptr);
    ~TFiltroPacienteConsumo() override;

    // "&Tela" (false) lists in the grid; "&Impressora" (true) lists and
    // prints the list.
    void BitBtn1Click(bool imprimir);
    // The list of the dates and types the window shows, in the grid.
    void Lista();
    // "Intervalo": the period of the choice into the two dates.
    void w_IntervaloChange();
    // The print of the list as it stands.
    report::Document Documento();

    QComboBox* w_Custo1 = nullptr;
    QComboBox* w_Custo2 = nullptr;
    QLineEdit* w_CC1 = nullptr;
    QLineEdit* w_CC2 = nullptr;
    QGroupBox* GroupCustos = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QComboBox* w_Intervalo = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "Emergência"
    QCheckBox* CheckBox2 = nullptr;   // "Internamento"
    QPushButton* BitBtn1 = nullptr;   // "&Tela"
    QPushButton* BitBtn2 = nullptr;   // "&Impressora"
    QPushButton* BitBtn3 = nullptr;   // "&Fechar"
    ui::DBGrid* DBGrid1 = nullptr;
    db::Query* Pacientes = nullptr;

    // Where a print goes: the printer unless a caller sets another.
    std::function<void(const report::Document&)> imprime;

private:
    void calcula(db::Query& q);

    std::unique_ptr<Ui::TFiltroPacienteConsumo> m_ui;
    db::DataSource* m_fonte = nullptr;
    std::unique_ptr<consumo::Valor> m_valor;
    std::unique_ptr<db::Query> m_ventilacao;
    QDate m_de, m_ate;   // the period of the list shown
};
