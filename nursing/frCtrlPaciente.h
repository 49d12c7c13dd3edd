#pragma once
// The patient controls frame: the monitored values of an attendance
// (CPSCONTROLEPAC: temperature, pressures, glucose and any type the
// installation registers in CONTROLEPAC), their charts over time, the
// fluid balance chart (procedure BALANCO_HIDRICO) and the import of the
// files a bedside monitor exports into a folder. Host windows put it on a
// page and call LoadCPS each time that page shows.
#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TfrCtrlPaciente : public QWidget {
    Q_OBJECT
public:
    explicit TfrCtrlPaciente(QWidget* parent = nullptr);
    ~TfrCtrlPaciente() override;

    // Opens the frame on an attendance: its values, the types, the type lists.
    void LoadCPS(double codigoCps);
    // The attendance kept while the list is read again with another filter or order.
    double CODCPS = 0;

    db::DataSet* CPSCONTROLEPAC = nullptr;
    db::DataSet* CONTROLEPAC = nullptr;
    db::Query* Grafico = nullptr;
    db::Query* Grafico1 = nullptr;
    db::Query* BalHidrico = nullptr;

    QTabWidget* PageControl1 = nullptr;
    ui::DBGrid* DbGrid2 = nullptr;     // "Dados"
    ui::DBGrid* DbGrid1 = nullptr;     // "Tipos"
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;    // the type filter of "Dados"
    QCheckBox* CheckBox1 = nullptr;    // "Mais um gráfico."
    QLabel* Label2 = nullptr;
    QPushButton* Button2 = nullptr;    // "Balanço Hídrico"
    QMenu* PopupMenu = nullptr;
    QPushButton* BitBtn1 = nullptr;    // "Importar Monitorizações"
    QChartView* DBChart1 = nullptr;
    QChartView* DBChart2 = nullptr;
    QChartView* DBChart3 = nullptr;

    void ComboBox1Click();
    void ComboBox2Click();
    void CheckBox1Click();
    void ltima12horas1Click();
    void otaldoInternamento1Click();
    void ComboBox3Click();
    void DbGrid2TitleClick(int coluna);
    void PageControl1Change();
    void BitBtn1Click();

private:
    void abreGrafico(db::Query* consulta, QComboBox* combo);
    void abreBalanco(const QString& flag);
    void desenha(db::Query* consulta, QChartView* vista, const QString& titulo);
    void listasDeTipos();
    void reabreValores();
    void cores();
    // Stores the values of one monitor file in one unit of work; false
    // (after saying why) when the file cannot be read whole.
    bool importaArquivo(const QString& caminho, const QString& nome, const QStringList& linhas);

    bool m_ordemAsc = false;   // the last title click's direction
    db::DataSource* m_fonteValores = nullptr;
    db::DataSource* m_fonteTipos = nullptr;
};
