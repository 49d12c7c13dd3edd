#pragma once
// "Definição da Prescrição": the item phrases the prescription offers in
// each of its sections (MODPRESCRICAO, one list per section).
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <memory>

class QListWidget;
namespace Ui {
class TCad_Pres;
}
namespace db {
class DataSet;
class DataSource;
}  // namespace db
namespace ui {
class DBGrid;
}

class TCad_Pres : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Pres(QWidget* parent = nullptr);
    ~TCad_Pres() override;

    // The nineteen sections in the order of TIPO.
    static const QStringList& Secoes();
    // Shows the phrases of the section chosen in the list.
    void ListBox1Click();

    QListWidget* ListBox1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    db::DataSet* Modelo = nullptr;

private:
    std::unique_ptr<Ui::TCad_Pres> m_ui;
    db::DataSource* m_fonte = nullptr;
};
