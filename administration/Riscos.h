#pragma once
// "Riscos": the risk-management statistics. The events recorded in the
// inpatient records of a period are counted by kind (a grid and a pie) and,
// for the kind chosen, by month (a grid and a bar chart).
#include <QtWidgets/QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;
class QChart;
class QChartView;
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
}

namespace riscos {
// The year's digits followed by the month's without a leading zero:
// March 2026 is 20263, November 2026 is 202611.
int anoMes(int ano, int mes);
}  // namespace riscos

class TRiscos : public QWidget {
    Q_OBJECT
public:
    explicit TRiscos(QWidget* parent = nullptr);
    ~TRiscos() override;

    // The period list's item `indice` sets the two dates.
    void EscolheIntervalo(int indice);
    void Filtrar();

    db::DataSet* PorEvento = nullptr;
    db::DataSet* PorMes = nullptr;
    db::DataSource* xPorEvento = nullptr;
    db::DataSource* xPorMes = nullptr;
    QDateEdit* De = nullptr;
    QDateEdit* Ate = nullptr;
    QComboBox* Intervalo = nullptr;
    QPushButton* BotaoFiltrar = nullptr;
    ui::DBGrid* GradeEventos = nullptr;
    ui::DBGrid* GradeMeses = nullptr;
    QChartView* GraficoEventos = nullptr;
    QChartView* GraficoMeses = nullptr;

private:
    void abreMeses();
    void desenhaEventos();
    void desenhaMeses();
    bool m_filtrado = false;
};
