#pragma once
// The exam sub-pages of the record's "Médica" page. "Exames" charts the
// numeric results of the attendance by day, one series per exam ticked in
// the boxes above it, and lists them marking those outside their reference
// interval; "Resultado Exames" lists the exam and imaging procedures of all
// the patient's attendances with their state and opens their web reports.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <functional>
#include <optional>

namespace db {
class Query;
class Transaction;
}
namespace ui {
class DBGrid;
}
class QButtonGroup;
class QCheckBox;
class QChart;
class QChartView;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class Tframe1;
class QToolButton;
class QWidget;

namespace resultadosexames {

// A result typed as text read as a number: "12.5" and "12,5" alike; none for a text.
std::optional<double> valorNumerico(const QString& texto);
// Outside the interval: below the minimum or above the maximum (the limits
// are in range); a text result or a missing limit is never outside.
bool foraDoIntervalo(const QString& valor, const std::optional<double>& minimo, const std::optional<double>& maximo);

struct Resultado {
    QString exame;
    QDate data;
    QString valor;
};
// One series: a slot per day from the first day to the last; a day without
// a numeric result of the exam has no point (a text result is not a 0).
struct Serie {
    QString exame;
    QList<std::optional<double>> valores;
};
// `linhas` ordered by exam, date and time: a later result of the day wins.
QList<Serie> series(const QList<Resultado>& linhas, const QDate& primeiro, const QDate& ultimo);
// The slots' labels: " dd/mm/yy".
QStringList rotulosDias(const QDate& primeiro, const QDate& ultimo);

// The state of a procedure and its place.
QString nomeStatus(bool assinado, bool laudado, const QString& statusLab);
QString dependencia(const QString& codigoPla);
// The attendance's lab values tabulated: one row per exam and variable (in
// name order), one column per report day (in date order), the value of
// that day in the cell (the later of the day when there are several).
struct ValorTabulado {
    QString exame, variavel;
    QDate data;
    QString valor;
};
struct LinhaTabela {
    QString exame, variavel;
    QMap<QDate, QString> valores;
};
struct Tabela {
    QList<QDate> datas;
    QList<LinhaTabela> linhas;
};
// `valores` in the order of their day and time.
Tabela tabula(const QList<ValorTabulado>& valores);

// The web report of a procedure: the configured base address, the
// procedure's attendance, its kind and its day (and time), nothing of the patient.
QUrl enderecoLaudo(const QString& base, qint64 atendimento, const QString& tipo, const QDate& data, const QString& hora);

}  // namespace resultadosexames

class TResultadosExames : public QObject {
    Q_OBJECT
public:
    // The two sub-pages are added to `paginas` (the "Médica" page control).
    TResultadosExames(db::Transaction* transacao, std::function<QString()> atendimento, std::function<QString()> paciente,
                      QTabWidget* paginas);
    ~TResultadosExames() override;

    QWidget* TabExames = nullptr;
    QWidget* TabSheet15 = nullptr;
    // The inner pages of "Resultado Exames": the procedures, "Resultados
    // Tabulados" and "Desktop" (the patient's exam reports).
    QTabWidget* PageControl7 = nullptr;
    QWidget* TabProcedimentos = nullptr;
    QWidget* TabTabulados = nullptr;
    QWidget* TabDesktop = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    db::Query* ExamesTab = nullptr;
    Tframe1* Frame1 = nullptr;
    db::Query* Exames = nullptr;
    db::Query* LAUDOSLAB = nullptr;
    QScrollArea* ScrollExames = nullptr;
    QToolButton* BotaoMarcartudo = nullptr;
    QToolButton* SpeedButton36 = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
    QButtonGroup* TipodeGrafico1 = nullptr;
    QChartView* GraficoExames = nullptr;
    ui::DBGrid* DBGrid18 = nullptr;
    ui::DBGrid* DBGridExamesSolicitados = nullptr;
    QLineEdit* wPesqExame = nullptr;
    QList<QCheckBox*> caixas;

    // The lists of the sub-page shown; the others closed.
    void abre(QWidget* pagina);
    bool ehPagina(QWidget* pagina) const { return pagina && (pagina == TabExames || pagina == TabSheet15); }
    // One box per exam of the attendance, then the chart.
    void MontaCaixas();
    void MontaGraficoExames();
    void MarcarTudo(bool marcar);
    void wPesqExameChange();
    void PageControl7Change();
    // "Resultados Tabulados": the attendance's lab values by day.
    void MontaTabela();
    // "Exibir laudo" and "Exibir Imagens" of the procedure list.
    void SpeedButton12Click();
    void SpeedButton64Click();
    QChart* grafico() const;
    std::function<void(const QUrl&)> abreEndereco;

private:
    qint64 numero() const;

    std::function<QString()> m_atendimento;
    std::function<QString()> m_paciente;
    bool m_marcando = false;
};
