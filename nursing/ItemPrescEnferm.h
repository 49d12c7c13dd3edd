#pragma once
// "Item da Prescrição de Enfermagem": spreads one care item of a nursing
// prescription over the hour slots of the day from a start hour and an
// interval; the flags set are added to what the item held.
#include <QtWidgets/QDialog>

class QButtonGroup;
class QPushButton;
class QSpinBox;

namespace db {
class DataSet;
}

class TItemPrescEnferm : public QDialog {
    Q_OBJECT
public:
    explicit TItemPrescEnferm(QWidget* parent = nullptr);
    ~TItemPrescEnferm() override;

    // The item's own query (PRESCRICAOENF1 by INDICE); the caller sets its
    // parameter INDICE before showing the dialog.
    db::DataSet* Frases = nullptr;
    // "Horário Inicial": the clock hour the rhythm passes through.
    QSpinBox* HoraInicial = nullptr;
    // " Posologia ": 0 "1 em 1 horas" ... 6 "12 em 12 horas"; -1 none chosen.
    QButtonGroup* Vezes = nullptr;
    QPushButton* Confirmar1 = nullptr;
    QPushButton* NaoConfirmar1 = nullptr;

    void setEscolha(int indice);
    int escolha() const;
    // Builds the schedule, saves the item and closes; refuses without an interval.
    void Confirmar1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
};
