#pragma once
// The special-material (OPM) data of the current procedure line of the
// account: ANVISA registration, serial number, lot, invoice and the tax
// numbers of supplier and maker. OK stores the line; "Cancela" closes and
// leaves the line in editing with what was typed, for the account grid to
// store or cancel.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TOpmSUS;
}
namespace db {
class DataSet;
class DataSource;
}

class TOpmSUS : public QDialog {
    Q_OBJECT
public:
    explicit TOpmSUS(QWidget* parent = nullptr);
    ~TOpmSUS() override;

private:
    std::unique_ptr<Ui::TOpmSUS> m_ui;
};

namespace linhasus {
// Binds every edit of the dialog named "w_" + field to the account line.
void liga(QDialog* dialogo, db::DataSource* fonte);
// Writes the typed texts into the line and stores it; false when a rule refused.
bool grava(QDialog* dialogo, db::DataSet* linhas);
}  // namespace linhasus
