#pragma once
// "Auditoria de Marcação": who generated the slot, who booked it and who
// changed it last, with the moment, workstation address and program version
// of the booking and of the last change, for the book's current appointment.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TAuditoriaMarcacao;
}
namespace db {
class DataSet;
}

class TAuditoriaMarcacao : public QDialog {
    Q_OBJECT
public:
    explicit TAuditoriaMarcacao(QWidget* owner);
    ~TAuditoriaMarcacao() override;
    // Fills the edits and labels from the appointment's current row.
    void FormShow();
    std::unique_ptr<Ui::TAuditoriaMarcacao> form;

protected:
    void showEvent(QShowEvent* e) override;
};
