#pragma once
// "Transferência de Mat/Med entre Tratamentos": moves the materials and
// medicines lines of a period from one treatment of an admission to another,
// and can set one date or one hour on the listed lines.
#include <QtCore/QDateTime>
#include <QtCore/QVariantList>
#include <QtWidgets/QDialog>

class QComboBox;
class QPushButton;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QTableWidget;

class TTransfTrat : public QDialog {
    Q_OBJECT
public:
    explicit TTransfTrat(QWidget* dono);

    // The admission; reloads the source and target treatments and empties the list.
    void setCPS(int cps, const QDate& admissao, const QDateTime& agora);
    // "Atualizar": lists the lines of the source treatment in the period.
    void BitBtn3Click();
    // "&Transferir": moves the period's lines; with nothing listed it says so
    // and moves nothing.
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
    QDateEdit* DataNova = nullptr;
    QLineEdit* HoraNova = nullptr;
    QGroupBox* GrupoData = nullptr;
    QGroupBox* GrupoHora = nullptr;
    QTableWidget* DBGrid1 = nullptr;

private:
    QDateTime inicio() const;
    QDateTime fim() const;

    int m_cps = 0;
    bool m_mudaData = false;
    QVariantList m_chaves;    // INTER3NO of the listed lines
    QVariantList m_datas;     // their dates
    QVariantList m_horas;     // their hours
};

namespace transftrat {
// What both transfer dialogs show on top: the period and the treatments "De"
// and "Para", with the object names the dialogs' callers look for.
struct Cabecalho {
    QGroupBox* periodo = nullptr;
    QGroupBox* item = nullptr;
    QDateEdit* inicio = nullptr;
    QDateEdit* fim = nullptr;
    QLineEdit* hora1 = nullptr;
    QLineEdit* hora2 = nullptr;
    QComboBox* de = nullptr;
    QComboBox* para = nullptr;
};
Cabecalho montaCabecalho(QWidget* dono);
// The treatment kinds of the admission (only those not billed yet when `soAbertos`).
void preencheTratamentos(QComboBox* combo, int cps, bool soAbertos);

// The groups " Mudar Data " and " Mudar Hora" with their "Mudar" buttons.
struct Mudancas {
    QGroupBox* grupoData = nullptr;
    QDateEdit* dataNova = nullptr;
    QPushButton* mudaData = nullptr;
    QGroupBox* grupoHora = nullptr;
    QLineEdit* horaNova = nullptr;
    QPushButton* mudaHora = nullptr;
};
Mudancas montaMudancas(QWidget* dono);
// The hour typed in a "hh:mm" edit; invalid when the text is no hour.
QTime hora(const QLineEdit* edit);
// Writes one column (A_DATA or A_HORA) of the listed lines of `tabela`
// (INTER3 or INTER32) whose present value differs, all in one commit, and
// reopens the shared lines of that table. Table and column are the
// program's own names; the value and the keys are bound.
void gravaListadas(const char* tabela, const char* coluna, const QVariantList& chaves, const QVariantList& atuais,
                   const QVariant& valor);
// The hour typed in `horaNova` on the listed lines (gravaListadas); false,
// with a warning and nothing written, when the text is no hour.
bool gravaHoraListadas(const char* tabela, const QLineEdit* horaNova, const QVariantList& chaves, const QVariantList& horas);
}  // namespace transftrat

