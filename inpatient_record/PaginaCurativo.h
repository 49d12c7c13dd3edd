#pragma once
// "Curativo": the attendance's latest wound-care record, read only. Its
// wounds are painted on the two body drawings (the region of each wound
// marked, the current wound's region highlighted), the header names the
// current wound's region and the pages below it show that wound's columns
// (its type, characteristics, prescription and observation). The current
// wound is the last of the newest-first list: the record's oldest.
// The wound-care record window writes what this page shows.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

namespace db {
class DataSource;
class Query;
class Transaction;
}
namespace ui {
class DBEdit;
class DBRichEdit;
}
class QGroupBox;
class QLabel;
class QTabWidget;
class TMapaCorporal;

class TPaginaCurativo : public QWidget {
    Q_OBJECT
public:
    // `atendimento` gives the number in the record's header (empty: none).
    TPaginaCurativo(db::Transaction* transacao, std::function<QString()> atendimento, QWidget* parent = nullptr);
    ~TPaginaCurativo() override;

    db::Query* PELEGRUPO_INFO = nullptr;
    db::Query* Pelegrupo = nullptr;
    TMapaCorporal* Mapa = nullptr;
    QLabel* Cabecalho = nullptr;
    db::DataSource* xPeleGrupo = nullptr;
    // "Tipo de Lesão", "Caracteristica da Lesão", "Prescrição" and
    // "Observação": one control per column of the current wound.
    QTabWidget* PageControl9 = nullptr;
    QGroupBox* DBRadioGroup23 = nullptr;   // the cleaning solution's volume
    QLabel* Label122 = nullptr;
    ui::DBEdit* DBEdit60 = nullptr;        // and its quantity
    ui::DBRichEdit* Observacao = nullptr;

    // Reads the attendance's newest record and paints it; closes it otherwise.
    void abre();
    void fecha();
    // The map cleared, every wound of the record marked and the current one highlighted.
    void AtualizaMapaCorporal();
    // The region code of the current wound; 0 without one.
    int regiaoAtual() const;

private:
    void montaDetalhe();
    void mostraAtual();

    std::function<QString()> m_atendimento;
    bool m_pintando = false;
};
