#pragma once
// The page "Prod. Manipulados" of the record's prescriptions: compounded
// products of the pharmacy's catalogue prescribed in the attendance, each
// with its formula, printed as an A5 prescription (TReceitaManipulado).
#include <QtWidgets/QWidget>
#include <memory>

class QCheckBox;
class QPushButton;

namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace report {
class Report;
}
namespace ui {
class DBGrid;
class DBRichEdit;
}

class TfrManipulado : public QWidget {
    Q_OBJECT
public:
    explicit TfrManipulado(QWidget* parent = nullptr);
    ~TfrManipulado() override;

    // Opens the attendance's products and the catalogue.
    void Load(int codigoCps);

    db::DataSet* CPSManipulado = nullptr;
    db::Query* Manipulado = nullptr;
    ui::DBGrid* DBGridManipulados = nullptr;
    ui::DBGrid* DBGridCatalogo = nullptr;
    ui::DBRichEdit* DBRichEditManipulado = nullptr;
    QPushButton* BotaoIncluir = nullptr;
    QPushButton* BotaoExcluir = nullptr;
    QPushButton* BotaoGravar = nullptr;
    QPushButton* BotaoCancelar = nullptr;
    QPushButton* BotaoReceita = nullptr;  // "Receita Médica"
    QCheckBox* CheckBox8 = nullptr;       // "Direto p/ Impressora"

    void CatalogoDblClick();
    void IncluirClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void ReceitaMedicaClick();
    // The prescription of the attendance's products (TReceitaManipulado).
    std::unique_ptr<report::Report> montaReceita();

private:
    void estado();
    int m_cps = 0;
    db::DataSource* m_fonte = nullptr;
    db::DataSource* m_fonteCatalogo = nullptr;
};
