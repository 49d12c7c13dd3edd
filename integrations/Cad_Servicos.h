#pragma once
// The services catalogue of a price table: the procedures of the table
// chosen at the top, and the page that imports a price table from a
// spreadsheet into it.
#include <QtWidgets/QWidget>

class QComboBox;
class QTabWidget;
class TFrImportExcel;

namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TCad_Servicos : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Servicos(QWidget* parent = nullptr);
    ~TCad_Servicos() override;

    // The price table shown (NUMERO of TABELAHON); null without one.
    QVariant tabelaAtual() const;
    // Shows the price table `numero`.
    void mostraTabela(int numero);
    // What showing the page "Importar Excel" does: the services table as the
    // target, up to 5000 sheet rows.
    void PageControl1Change();

    db::Query* TabelaHon = nullptr;
    db::Query* Servicos = nullptr;
    db::DataSource* DataSource1 = nullptr;
    QComboBox* w_Tabela = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabServicos = nullptr;
    QWidget* TabImportar = nullptr;
    ui::DBGrid* GradeServicos = nullptr;
    TFrImportExcel* FrImportExcel = nullptr;
};
