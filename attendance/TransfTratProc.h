#pragma once
// "Transferência de Procedimento/Taxa entre Tratamentos": moves the procedure
// and fee lines of a period from one treatment of an admission to another,
// and, where the installation allows it, sets one date or one hour on the
// listed lines.
#include <QtCore/QDateTime>
#include <QtCore/QVariantList>
#include <QtWidgets/QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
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
    // "Mudar" of " Mudar Data " and of " Mudar Hora": the listed lines take
    // that date or hour, all in one commit.
    void BitBtn4Click();
    void BitBtn5Click();

    QComboBox* w_Tratamento1 = nullptr;
    QComboBox* w_Tratamento2 = nullptr;
    QDateEdit* w_dataInicio = nullptr;
    QDateEdit* w_dataFim = nullptr;
    QLineEdit* w_Hora1 = nullptr;
    QLineEdit* w_Hora2 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    // Shown only when the company parameter MudarDataProc is "S".
    QDateEdit* DataNova = nullptr;
    QLineEdit* HoraNova = nullptr;
    QGroupBox* GrupoData = nullptr;
    QGroupBox* GrupoHora = nullptr;

private:
    QDateTime inicio() const;
    QDateTime fim() const;
    void limpaLista();

    int m_cps = 0;
    QVariantList m_chaves;    // INTER3NO of the listed lines
    QVariantList m_datas;     // their dates
    QVariantList m_horas;     // their hours
};
