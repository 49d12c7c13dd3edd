#pragma once
// The patient's allergy list in the physician's record: one row per active
// substance, edited in place, the patient taken from the shared data module.
#include <QtWidgets/QWidget>
#include <functional>

namespace db {
class DataSet;
class DataSource;
}  // namespace db
namespace ui {
class DBGrid;
}  // namespace ui
class QPushButton;

class TPaginaAlergias : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaAlergias(QWidget* parent = nullptr);

    // Lists the allergies of the shared patient (closed when there is none).
    void abre();
    // Puts a chosen substance on the current row, into edit when browsing.
    void poeSubstancia(int codigo);
    // Asks and deletes the current row.
    void excluiAtual();

    // The patient whose allergies are listed; unset: the shared patient.
    // A window that keeps its own patient (the inpatient record) gives it here.
    std::function<int()> paciente;

    db::DataSet* Alergias = nullptr;
    db::DataSource* xAlergias = nullptr;
    ui::DBGrid* DBGridAlergias = nullptr;
    QPushButton* BtIncluir = nullptr;
    QPushButton* BtExcluir = nullptr;

private:
    void escolheSubstancia();
    // Commits the save, reopens the list and returns to the same row.
    void gravado(const QVariant& indice);
};
