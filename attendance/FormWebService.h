#pragma once
// The patient-satisfaction survey of an attendance: reports it to the
// installation's outside survey service (company parameter SOLUCX) as soon
// as the window shows, shows what was sent and closes when the service took
// it; a failure is said and the window stays open.
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QShowEvent;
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
    QPushButton* Button1;  // "Executar Consulta"
    QPlainTextEdit* Memo1;

    // Fills the labels from the shared attendance row.
    void FormShow();
    // Sends what the service lacks of the shared attendance; closes on success.
    void Executa();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::FormWebService> m_ui;
};
