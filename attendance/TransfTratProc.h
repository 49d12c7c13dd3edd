#pragma once
// "Transferência de Procedimento/Taxa entre Tratamentos": moves the procedure
// and fee lines of a period from one treatment of an admission to another.
#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

class TTransfTratProc : public QDialog {
public:
    explicit TTransfTratProc(QWidget* dono);

    // The admission; reloads the source and target treatments and empties the list.
    void setCPS(int cps, const QDate& admissao, const QDateTime& agora);
    // "Atualizar Consulta": lists the lines that would move.
    void BitBtn3Click();
    // "&Transferir": moves the listed period; with nothing listed nothing is
    // called and the dialog stays open.
    void BitBtn1Click();

    QComboBox* w_Tratamento1 = nullptr;
    QComboBox* w_Tratamento2 = nullptr;
    QDateEdit* w_dataInicio = nullptr;
    QDateEdit* w_dataFim = nullptr;
    QLineEdit* w_Hora1 = nullptr;
    QLineEdit* w_Hora2 = nullptr;
    QTableWidget* DBGrid1 = nullptr;

private:
    QDateTime inicio() const;
    QDateTime fim() const;

    int m_cps = 0;
};
