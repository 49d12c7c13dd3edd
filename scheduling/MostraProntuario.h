#pragma once
// "Descrição do Atendimento Realizado": the patient's past attendances,
// newest first, as one read-only text (complaints, examination, history,
// requested exams, diagnosis and treatment of each).
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QPlainTextEdit;
class QPushButton;

class TMostraProntuario : public QDialog {
    Q_OBJECT
public:
    explicit TMostraProntuario(QWidget* parent = nullptr);
    ~TMostraProntuario() override;

    // The patient code (as text) whose attendances are shown.
    QString Marcacao;
    // Builds the text again (each time the dialog is shown).
    void FormActivate();
    // The text of the attendances of a patient.
    static QString textoAtendimentos(qlonglong codigoPac);

    QPlainTextEdit* w_ObsTotal = nullptr;
    QPushButton* BotaoFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
