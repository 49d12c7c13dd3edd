#pragma once
// "Prescrição Modelo": the prescriptions each professional keeps as models
// (PRESCRICAOMODELO), listed by professional, sortable by any column.
#include <QtWidgets/QWidget>
#include <memory>

namespace Ui {
class TCad_PrescricaoPadrao;
}
namespace db {
class DataSet;
class DataSource;
}  // namespace db

class TCad_PrescricaoPadrao : public QWidget {
    Q_OBJECT
public:
    explicit TCad_PrescricaoPadrao(QWidget* parent = nullptr);
    ~TCad_PrescricaoPadrao() override;

    db::DataSet* Modelo = nullptr;

    // Leaving the professional's field: his models, or all with it empty.
    void w_MedicoExit();
    // A column title clicked: ordered by it, ascending and descending in turn.
    void TitleClick(const QString& campo);
    void DataSourceStateChange();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::TCad_PrescricaoPadrao> m_ui;
    db::DataSource* m_fonte = nullptr;
};
