#pragma once
// "Lista de Exames Solicitados": the exams requested in an attendance (its
// CPS6 rows), read only, as the attendance window's w_Exames shows them.
#include <QtWidgets/QDialog>
#include <memory>

class QTableWidget;
namespace Ui {
class ListaExamesCPS;
}

class TListaExamesCPS : public QDialog {
    Q_OBJECT
public:
    explicit TListaExamesCPS(QWidget* parent = nullptr);
    ~TListaExamesCPS() override;

    // Reads the requested exams of the attendance; the count of rows.
    int Carrega(int codigoCPS);
    QTableWidget* GridExames;

private:
    std::unique_ptr<Ui::ListaExamesCPS> m_ui;
};
