#pragma once
// Launch over a time range ("Lançamento por Horário"): one procedure line of
// the current treatment, the pending row of TDados.Inter3, completed from a
// start and an end date-time. Per day it becomes one line for the start day
// and one for each further whole day; otherwise its quantity counts the
// elapsed hours, six-hour, twelve-hour or whole-day periods.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QDateTimeEdit;

namespace containt {

// What a range gives: the days of the lines per day (empty when the range
// has no whole hour), or the quantity of the single line (none when it
// stays as it is). `recusado` when the range passes the 30-day limit.
struct PlanoHorario {
    bool recusado = false;
    QList<QDate> dias;
    std::optional<int> quantidade;
};
// `tipoCob`: 1 hour, 2 six hours, 3 twelve hours, 4 (or any other) daily;
// 0 when no charge type is set.
PlanoHorario PlanejaHorario(const QDateTime& inicio, const QDateTime& fim, bool porDia, int tipoCob);

// Completes and posts the pending line of Inter3 as planned, with `medico`
// as the professional of every line; the further lines of a per-day launch
// are appended and posted with the same code, all in one commit. False
// (after the message) when the range is refused and the line stays in editing.
bool LancaPorHorario(bool porDia, const QVariant& medico);

}  // namespace containt

class TInsInter3 : public QDialog {
    Q_OBJECT
public:
    explicit TInsInter3(QWidget* parent = nullptr);

    QDateTimeEdit* w_DataInicio = nullptr;
    QDateTimeEdit* w_DataFim = nullptr;
    QLineEdit* w_Procedimento = nullptr;
    QLabel* w_NomeProc = nullptr;
    QLabel* w_Valor = nullptr;
    QComboBox* w_TipoCob = nullptr;
    QCheckBox* PorDia = nullptr;
    QLineEdit* w_Profissional = nullptr;
    QLabel* w_NomeProf = nullptr;

    // Shows the pending line of Inter3 and runs the window modally.
    int ShowModalLinha();
    // "&Ok": the line completed and posted; the window closes with OK.
    void BitBtn1Click();
    // "&Cancelar": the line's pending changes go.
    void BitBtn2Click();
    // The professional's name, or the refusal of an unknown or inactive one.
    bool ConfereProfissional();

private:
    void mostraLinha();
    void escreveLinha();
};

// The inpatient account page's "Inserir/Alterar Procedimento por Horário":
// a new line dated now, or the current line, completed in the window.
void LancaProcedimentoPorHorario(QWidget* dono, bool novo);
