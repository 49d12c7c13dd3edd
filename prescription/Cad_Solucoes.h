#pragma once
// "Cadastro de Protocolos de Oncologia": the standard solutions (SOLUCOES)
// with a search by the beginning of the name.
#include <QtWidgets/QWidget>
#include <memory>

namespace Ui {
class TCad_Solucoes;
}
namespace db {
class DataSet;
class DataSource;
}  // namespace db

class TCad_Solucoes : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Solucoes(QWidget* parent = nullptr);
    ~TCad_Solucoes() override;

    db::DataSet* Solucoes = nullptr;

    // Leaving the search field: the first solution whose name begins with the text, any case.
    void w_NomeExit();
    void ExcluirClick();
    // Buttons by the state and the user's rights (INCLUIR, ALTERAR, EXCLUIR; user 1 always).
    void DataSourceStateChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TCad_Solucoes> m_ui;
    db::DataSource* m_fonte = nullptr;
};
