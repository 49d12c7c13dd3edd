#pragma once
// "Balanço Hídrico e Hemoterápico (em ml)": the hourly fluid and blood
// intake and output of an inpatient's nursing day, 06:00 to 06:00 of the
// next day, typed straight into the grid. The day's 24 rows are made the
// first time the day is opened. Every stored row is committed at once.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
}

class TBalanco : public QWidget {
    Q_OBJECT
public:
    explicit TBalanco(QWidget* parent = nullptr);
    ~TBalanco() override;

    // The attendance whose day is shown.
    double Cps = 0;

    QPushButton* Button1 = nullptr;
    QDateEdit* DateTimePicker = nullptr;
    QLabel* Label1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    db::DataSet* BalancoHidr = nullptr;
    db::DataSource* xBalancoHidr = nullptr;

    // "Buscar Paciente": the bed map gives the attendance, then the day picked is shown.
    void Button1Click();
    // Makes the 24 hourly rows of the day picked, once (all in one unit of work).
    void CriaHorasBalanco();
    // Shows the day picked of an attendance.
    void abreDia(double cps);

    // The bed map's choice (tests replace it): the attendance, 0 or less for none.
    std::function<double()> escolheNoMapa;

    // The nursing day of a date: its first hour (06:00) and the next day's 06:00.
    static QDateTime inicioDoDia(const QDate& dia);
    static QDateTime fimDoDia(const QDate& dia);

private:
    bool m_criando = false;
};
