#pragma once
// The risks kept in view on the inpatient record: the page "Eventos" lists
// the events recorded in the attendance's record, picked from the event
// catalogue (double click) or typed by code; the page "Riscos" shows above
// its risk scales the patient's allergies, kept for the patient across all
// attendances (the physician's record's allergy list, for the patient of
// the attendance in the header).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class QTabWidget;
class QWidget;
class TCad_Enfermagem;
class TPaginaAlergias;
namespace db {
class DataSet;
class Field;
class Query;
}
namespace ui {
class DBGrid;
}

class TEventosProntuario : public QObject {
    Q_OBJECT
public:
    // Adds "Eventos" to the window's pages and the allergies to `riscos`.
    TEventosProntuario(TCad_Enfermagem* janela, QTabWidget* principal, QWidget* riscos, std::function<int()> paciente);

    QWidget* TabSheet22 = nullptr;
    db::DataSet* EventosProntuario = nullptr;
    db::Query* Eventos = nullptr;
    ui::DBGrid* DBGrid15 = nullptr;
    ui::DBGrid* DBGrid11 = nullptr;
    TPaginaAlergias* Alergias = nullptr;

    // The window's page loader (and a new attendance): what the page shown needs.
    void carrega(QWidget* pagina, const QString& atendimento);
    // Records the catalogue's event under the cursor.
    void DBGrid11DblClick();
    // "Auditoria - F12": authorship of the current event.
    void SpeedButton10Click();

private:
    void validaEvento(db::Field& f);

    TCad_Enfermagem* m_janela;
    QWidget* m_riscos;
    QString m_atendimento;
};
