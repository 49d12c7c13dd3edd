#pragma once
// "Tipo de Anestesia": the kinds of anaesthesia (TIPO_ANESTESIA) the
// surgical bulletin offers, kept in a grid with the grid's own keys, newest
// first. Each row records who made it and who changed it last, when, from
// which workstation and with which version of the program.
#include <QtWidgets/QWidget>
#include <memory>

namespace Ui {
class TCad_TipoAnestesia;
}
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
}

class TCad_TipoAnestesia : public QWidget {
    Q_OBJECT
public:
    explicit TCad_TipoAnestesia(QWidget* parent = nullptr);
    ~TCad_TipoAnestesia() override;

    db::DataSet* TipoAnestesia = nullptr;
    db::DataSource* xTipoAnestesia = nullptr;
    ui::DBGrid* grade() const;

    // Reads the list again, newest first, back on the row it stood on.
    void Rele();

protected:
    bool event(QEvent* e) override;

private:
    std::unique_ptr<Ui::TCad_TipoAnestesia> m_ui;
};
