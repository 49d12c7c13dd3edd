#pragma once
// The patient-satisfaction survey of a discharged attendance: shows the
// attendance, its patient and the installation's survey service (company
// parameter SOLUCX) the survey belongs to.
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class FormWebService;
}

class TFormWebService : public QDialog {
    Q_OBJECT
public:
    explicit TFormWebService(QWidget* parent = nullptr);
    ~TFormWebService() override;

    QLabel* lbAtendimento;
    QLabel* lbPaciente;
    QLabel* lbPesquisa;
    QPushButton* BitBtn1;  // "&Fechar"

    // Fills the labels from the shared attendance row.
    void FormShow();

private:
    std::unique_ptr<Ui::FormWebService> m_ui;
};
