#pragma once
// "Recursos Fisioterápicos": the physiotherapy resources (APARELHOFISIO),
// each with a description and the uses per hour it allows, edited in place.
#include <QtWidgets/QWidget>
#include <memory>

namespace Ui {
class TCad_Aparelhos;
}
namespace db {
class DataSet;
class DataSource;
}  // namespace db

class TCad_Aparelhos : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Aparelhos(QWidget* parent = nullptr);
    ~TCad_Aparelhos() override;

    db::DataSet* Aparelhos = nullptr;

    void ExcluirClick();
    // Buttons by the state and the user's rights (INCLUIR, ALTERAR, EXCLUIR; user 1 always).
    void DataSourceStateChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TCad_Aparelhos> m_ui;
    db::DataSource* m_fonte = nullptr;
};
