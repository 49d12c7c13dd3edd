#pragma once
// The patient notice: the note professionals keep on a patient (allergies,
// warnings), shown the first time a record window opens that patient.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTextEdit;
namespace Ui {
class Aviso;
}

class TAviso : public QDialog {
    Q_OBJECT
public:
    explicit TAviso(QWidget* parent = nullptr);
    ~TAviso() override;

    QLabel* w_Nome;
    QTextEdit* DBRichEdit1;
    QPushButton* BitBtn1;   // "Ciente"
    // Code of the patient whose note was shown last; empty at first.
    QString Hint;

    // Shows the note of the patient the shared dataset Paciente stands on,
    // modally, unless it is empty or it is the note shown last (Hint). True when it was shown.
    bool MostraAviso();

    // How the window is shown; tests replace it to answer it.
    static std::function<void(TAviso&)>& exibe();

private:
    std::unique_ptr<Ui::Aviso> m_ui;
};

// The notice of the calling window: created on first use with the caller as
// owner and kept for the rest of the run; shows the note of the current
// patient of Paciente (see TAviso::MostraAviso).
bool MostraAvisoPaciente(QWidget* chamador);
