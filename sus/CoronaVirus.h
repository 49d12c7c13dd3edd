#pragma once
// "Corona Vírus": the notifications of suspected COVID-19 cases of flu-like
// syndrome, one per case on an attendance, newest first. The patient is shown
// from the notification's own attendance, never typed here; the window records
// the professional flags, the occupation, the clinical data, the test and the
// closing, and prints the notification sheet.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TCoronaVirus;
}
namespace db {
class Database;
class DataSet;
class Transaction;
class DataSource;
class Query;
}
namespace report {
struct Document;
}
namespace ui {
class RecordWindow;
}
class QChartView;
class TFicha_Covid;

class TCoronaVirus : public QWidget {
    Q_OBJECT
public:
    explicit TCoronaVirus(QWidget* parent = nullptr);
    ~TCoronaVirus() override;

    Ui::TCoronaVirus* form() const { return m_ui.get(); }

    // The notifications' dataset with its statements, key, defaults, stamps
    // and the check of the attendance, on any attachment.
    static db::DataSet* criaNotificacoes(db::Database* banco, db::Transaction* tr, QObject* dono);

    db::DataSet* covid = nullptr;
    db::Query* Resumo = nullptr;
    ui::RecordWindow* estado = nullptr;

    // The attendance chosen in the patients' attendances (SB2), on the bed
    // map (SpeedButton8) and the occupation chosen in the CBO list
    // (SpeedButton2); tests replace them. 0 or empty: nothing chosen.
    std::function<qint64()> escolheAtendimento;
    std::function<qint64()> escolheNoMapa;
    std::function<QString()> escolheCBO;
    // Shows the finished sheet (the preview by default).
    std::function<void(const report::Document&)> mostraImpressao;

    // In ascending notification number over the newest-first list.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void ImprimirClick();
    void SB2Click();
    void SpeedButton8Click();
    void SpeedButton2Click();
    void AuditoriaClick();
    // The list's double click: the notification's page.
    void DBGrid1DblClick();
    // The pie chart of the notifications by final classification.
    void AtualizaGrafico();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void montaConjuntos();
    void estadoMudou();
    // The user's rights to include, change and delete, by the window's program.
    void aplicaDireitos();
    // The patient of the notification's attendance in the read-only boxes.
    void mostraPaciente();
    void mostraCBO(const QString& cbo);
    void reabre(const QVariant& chave);

    std::unique_ptr<Ui::TCoronaVirus> m_ui;
    db::DataSource* m_fonte = nullptr;
    QChartView* m_grafico = nullptr;
    TFicha_Covid* m_ficha = nullptr;
    qint64 m_atendimentoMostrado = -1;
    // The occupation code the current row holds (before a value being checked).
    QString m_cboDaLinha;
};
