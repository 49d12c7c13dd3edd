#pragma once
// "Registro de APAC": the APACs of one attendance (procedures with their
// quantities, diagnoses, requesting professional, validity, the data of the
// back sheet) and the list of every APAC of the patient. Opened, a new
// window each time, from the attendance window's button "APAC".
#include <QtWidgets/QWidget>
#include <functional>

#include "platform/report/Document.h"

class QBoxLayout;
class QPushButton;
class QTabWidget;
class TCad_CPS;

namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class RecordWindow;
}  // namespace ui

class TCad_APAC : public QWidget {
public:
    explicit TCad_APAC(QWidget* dono);
    ~TCad_APAC() override;

    // The APACs of the attendance, on the last one.
    void abre(int cps);

    db::DataSet* APAC = nullptr;
    db::Query* Lista = nullptr;
    ui::RecordWindow* estado = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    // How a sheet is shown; tests replace it (the default previews it).
    std::function<void(const report::Document&)> mostraFicha;

    // "Cancelar": asks before the pending changes are dropped.
    void NaoConfirmarClick();

    // Jump by number ("Busca pelo Codigo   F6").
    void BotaoCodigoClick();

private:
    // Lookups, checks, names and sheets (Cad_APACConsultas.cpp).
    void ligaConsultas(QBoxLayout* botoes, QBoxLayout* folhas);
    void editaApac();
    void consultaCid(const QString& campo);
    void novaApac(db::DataSet& a);
    void reabreLista();
};

namespace apac {

// Connects the attendance window's button "APAC" (one line in the window's
// creation): each click opens a new window on the attendance shown.
void Liga(TCad_CPS* janela);

}  // namespace apac
