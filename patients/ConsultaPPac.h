#pragma once
// Attendances of a patient with their prescriptions: the picker of the
// prescription forms. With Internado set only today's bed occupants are
// listed, and the list opens on the patient and attendance of the shared
// attendance row.
//
// A caller sets Internado, may append a condition to line 5 of Consulta,
// shows the dialog modally and reads NotaMedEscolhida (0 when the user
// closed it without choosing) and CodigoCPSno().
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLineEdit;
class QTextEdit;
class QTimer;

namespace Ui {
class TConsultaPPac;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaPPac : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaPPac(QWidget* parent = nullptr);
    ~TConsultaPPac() override;

    // CODIGOCPS of the current attendance; 0 when it is not positive.
    double CodigoCPSno() const;
    void Timer1Timer();

    bool Internado = false;
    int w_Tempo = 0;
    bool w_Stado = false;
    // The prescription the user double-clicked in the last showing.
    double NotaMedEscolhida = 0;

    QLineEdit* w_Busca = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBGrid* DBGrid3 = nullptr;
    QTextEdit* Observacoes = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Query1 = nullptr;
    db::Query* Consulta = nullptr;
    db::Query* Prescricoes = nullptr;

Q_SIGNALS:
    void buscaFeita();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void abrePacientes(const QString& condicao);
    void buscaNome();
    void escolhe();
    void mostraObservacoes();

    std::unique_ptr<Ui::TConsultaPPac> m_ui;
    db::DataSource* m_fontePac = nullptr;
    db::DataSource* m_fonteCPS = nullptr;
    db::DataSource* m_fontePresc = nullptr;
};

// The picker of the run (created by its first caller).
TConsultaPPac* ConsultaPPac();
