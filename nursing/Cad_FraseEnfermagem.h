#pragma once
// "Protocolo de Prescrição de Enfermagem": the protocols of the nursing
// prescription. A protocol is named after a nursing diagnosis or risk and
// holds the care phrases prescribed for it, each with a frequency and a
// template of hours; each phrase may list the materials it uses. The
// prescription inserts a protocol's phrases as its items.
#include <QtCore/QString>
#include <functional>

#include "inpatient/RegistroInternacao.h"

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

class TCad_FraseEnfermagem : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TCad_FraseEnfermagem(QWidget* parent = nullptr);
    ~TCad_FraseEnfermagem() override;

    // Registro is the protocol.
    db::DataSet* Frases = nullptr;               // the phrases of the protocol shown
    db::DataSource* DataSource1 = nullptr;
    db::DataSet* PROTOCOLOITEM_PEDIDO = nullptr;  // the materials of the current phrase
    db::DataSource* xItens = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;                // the phrases
    ui::DBGrid* DBGrid2 = nullptr;                // the materials
    ui::DBRichEdit* MemoFrase = nullptr;
    ui::RecordWindow* estadoFrases = nullptr;
    QLabel* EstadoFrases = nullptr;
    QPushButton* BitBtn[9] = {};                  // first, previous, next, last, include, change, delete, confirm, cancel

    // The products lookup (tests replace it): the product chosen, 0 for none;
    // `letra` is the first search letter, empty for none.
    std::function<int(const QString& letra)> escolheProduto;
    // Chooses a product for the current material row (put into editing).
    void EscolheProduto(const QString& letra);
    void BitBtnClick(int i);

protected:
    void estadoMudou() override;

private:
    void validaProduto(const QVariant& valor);
    void atualizaEstadoFrases();
};
