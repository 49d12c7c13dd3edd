#pragma once
// "Dispositivos": the catalogue of the devices used on inpatients, with when
// each is to be changed and the care it asks for. The device control of the
// inpatient record and the devices lookup read it.
#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
class DBRichEdit;
class RecordWindow;
}

class TCad_Dispositivos : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Dispositivos(QWidget* parent = nullptr);
    ~TCad_Dispositivos() override;

    db::DataSet* Dispositivo = nullptr;
    db::DataSource* xDispositivo = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBRichEdit* Recomendacoes = nullptr;
    ui::RecordWindow* estado = nullptr;

    void IncluirClick();
    void ExcluirClick();
    void ConfirmarClick();
    void CancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
};
