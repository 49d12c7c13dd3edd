#pragma once
// "Curativo": the attendance's latest wound-care record, read only. Its
// wounds are painted on the two body drawings (the region of each wound
// marked, the current wound's region highlighted), the header names the
// current wound's region and the pages below it describe that wound. The
// current wound is the last of the newest-first list: the record's oldest.
// The wound-care record window writes what this page shows.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

namespace db {
class Query;
class Transaction;
}
class QLabel;
class QTabWidget;
class QTextEdit;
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
    QTabWidget* PageControl9 = nullptr;
    QTextEdit* TextoLesao = nullptr;
    QTextEdit* TextoCaracteristica = nullptr;
    QTextEdit* TextoPrescricao = nullptr;
    QTextEdit* Observacao = nullptr;

    // Reads the attendance's newest record and paints it; closes it otherwise.
    void abre();
    void fecha();
    // The map cleared, every wound of the record marked and the current one highlighted.
    void AtualizaMapaCorporal();
    // The region code of the current wound; 0 without one.
    int regiaoAtual() const;

private:
    void mostraAtual();

    std::function<QString()> m_atendimento;
};
