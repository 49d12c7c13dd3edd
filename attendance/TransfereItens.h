#pragma once
// Moving account lines between the treatments of an admission: the lines
// selected in a line grid of the inpatient account are copied to a pending
// list and moved onto the treatment the user then picks ("Transferir Itens
// Selecionados"); a moved line remembers where it came from ("Ir Para
// Tratamento de Origem"). Also the openers of the mat/med transfer dialog and
// of "Alteração de Tratamento", which gives the outpatient items of a period
// a treatment kind.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtWidgets/QDialog>

class QAction;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TCad_CPS;
namespace ui {
class DBGrid;
}

// The pending move of the attendance window.
class TTransfereItens : public QObject {
    Q_OBJECT
public:
    explicit TTransfereItens(TCad_CPS* janela);

    // First step: the keys of the rows selected in the grid (procedure lines
    // when `matMed` is false); nothing without a selection.
    void TransfereProcedimentosClick(bool matMed);
    // Second step, on the current treatment of the treatments grid. Returns
    // the lines moved.
    int TransfereProcedTrataClick();
    // Positions the treatments on the current line's treatment of origin.
    void TratOrigemClick(bool matMed);
    // "Transfeir Mat/Med Entre Tratamentos".
    void SpeedButton44Click();
    // "Preencher Tratamento Automático".
    void MudaTratamentoClick();

    QString NumeroTransfere;   // the pending keys, joined by ", "
    int Transfere = 0;         // 3 while a copy is pending
    int TratamentoOrigem = 0;  // the treatment kind they were copied from
    bool TransfereMatMed = false;
    QAction* TransfereProcedTrata = nullptr;
    QAction* TratOrigem = nullptr;
    QAction* TratOrigem2 = nullptr;

private:
    ui::DBGrid* grade(bool matMed) const;
    TCad_CPS* m_janela;
    QVariantList m_chaves;
};

// "Alteração de Tratamento".
class Talteracaodetratamento : public QDialog {
    Q_OBJECT
public:
    explicit Talteracaodetratamento(QWidget* dono);

    // "Processar": the items of the attendance dated in the period that have
    // no treatment kind get the typed one, in one commit. Returns the items
    // changed, or -1 when refused.
    int Button1Click();

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLineEdit* w_Tratamento = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

namespace transfereitens {
// Adds the commands to the inpatient account page and the window's hidden
// "MudaTratamento" button; called once by the window's creation.
TTransfereItens* Liga(TCad_CPS* janela);
}  // namespace transfereitens
