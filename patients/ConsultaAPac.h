#pragma once
// Attendances of a patient: the picker of an attendance. The user finds the
// patient by name as he types (or by identity / registration number) and
// double-clicks one of the attendances listed below the patients.
//
// A caller sets Resultado to "0", may set TeclaInicial, shows the dialog
// modally and, when Resultado is no longer "0", reads CodigoCPSno().
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ui {
class TConsultaAPac;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaAPac : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaAPac(QWidget* parent = nullptr);
    ~TConsultaAPac() override;

    // CODIGOCPS of the current attendance; 0 without one.
    double CodigoCPSno() const;

    // The timer's tick: searches the typed name once the typing has paused.
    void Timer1Timer();
    // Registration (or else identity) search of BitBtn3.
    void BitBtn3Click();

    QString TeclaInicial;
    int w_Tempo = 0;
    bool w_Stado = false;

    QLabel* Resultado = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* w_Busca = nullptr;
    QLineEdit* w_Busca1 = nullptr;
    QLineEdit* w_Busca2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Query1 = nullptr;
    db::Query* Consulta = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::DataSource* DataSource2 = nullptr;

Q_SIGNALS:
    // A search ran.
    void buscaFeita();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buscaNome();
    void escolhe();

    std::unique_ptr<Ui::TConsultaAPac> m_ui;
};

// The picker of the run (created by its first caller).
TConsultaAPac* ConsultaAPac();
