#pragma once
// "Cadastro de Protocolos de Oncologia": named oncology protocols (cycles,
// days, abbreviation) and the catalogue products that make up each one, with
// dose and unit, edited in place. A product must exist in the catalogue and
// be active; it is looked up by code, bound as a value.
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TCad_ProtocoloOncologia;
}
namespace db {
class DataSet;
class DataSource;
}  // namespace db

class TCad_ProtocoloOncologia : public QWidget {
    Q_OBJECT
public:
    explicit TCad_ProtocoloOncologia(QWidget* parent = nullptr);
    ~TCad_ProtocoloOncologia() override;

    db::DataSet* Protocolo = nullptr;
    db::DataSet* Itens = nullptr;

    // Reopens the protocol list and the items (activation does it).
    void Reabre();
    // "Excluir": asks "Excluir Registro?" and deletes the protocol unless the answer is No.
    void ExcluirClick();
    // Buttons and state label by the state and the user's rights (INCLUIR, ALTERAR, EXCLUIR; user 1 always).
    void DataSourceStateChange();
    // The product lookup of the item's "Produto" column; the chosen code
    // goes through the product check. The lookup itself can be replaced
    // (tests): it returns the chosen code, 0 for none.
    void ProcuraProduto();
    std::function<int()> escolheProduto;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TCad_ProtocoloOncologia> m_ui;
    db::DataSource* m_fonte = nullptr;
    db::DataSource* m_fonteItens = nullptr;
};
