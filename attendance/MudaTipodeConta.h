#pragma once
// "Mudar Tipo de Conta": changes the type of bill (INTER2.FATURA) of one
// treatment. Opened from the treatments grid's popup of the inpatient account.
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QButtonGroup;
class QPushButton;

class TMudaTipodeConta : public QDialog {
public:
    explicit TMudaTipodeConta(QWidget* dono);

    // Reads the treatment's type of bill into the radio group.
    void abre(int inter2no);
    // The chosen value ("1" to "5"), empty when none is checked.
    QString escolhido() const;
    // "Gravar": writes the type, commits and leaves the shared treatments
    // dataset on the same treatment; the dialog closes.
    void BitBtn1Click();

private:
    int m_inter2no = 0;
    QButtonGroup* m_grupo = nullptr;
    QPushButton* m_gravar = nullptr;
};
