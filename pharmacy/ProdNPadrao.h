#pragma once
// "Formulário para Solicitação de Medicamentos Não Padronizados": the
// requests of a prescription to the pharmacy for medicines outside the
// formulary: the medicine's presentation, action, indication, posology and
// probable duration, why it is needed, and the pharmacist's opinion (typed
// elsewhere, printed here). Printed by TSoliciMedic.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TProdNPadrao;
}
namespace db {
class DataSet;
class DataSource;
}
namespace report {
struct Document;
}
class QCheckBox;
class QLabel;
class QPushButton;
class TSoliciMedic;
namespace ui {
class DBEdit;
class DBRichEdit;
class RecordWindow;
}

class TProdNPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TProdNPadrao(QWidget* parent = nullptr);
    ~TProdNPadrao() override;

    // The prescription the requests belong to (new ones take it).
    int NumeroPrescricao = 0;
    // The prescription's requests, newest first (parameter PRESCRICAO).
    db::DataSet* ProdNPadrao = nullptr;
    db::DataSource* xProdNPadrao = nullptr;
    ui::DBEdit* DBEdit2 = nullptr;  // the generic name: the opener may lock it
    ui::DBRichEdit *DBMemo1 = nullptr, *DBMemo2 = nullptr;
    QPushButton *Incluir = nullptr, *Alterar = nullptr, *Excluir = nullptr, *Confirmar = nullptr, *NaoConfirmar = nullptr, *Imprimir = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *BotaoNome = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "Direto p/ Impressora"
    QLabel* Estado = nullptr;
    ui::RecordWindow* estado = nullptr;
    TSoliciMedic* SoliciMedic = nullptr;   // made at the first print
    // Where a print goes (tests capture it); unset: the printer or the preview.
    std::function<void(const report::Document&, bool direto)> saida;

    // The requests of prescription `numero`.
    void abre(int numero);
    // "Busca pelo Nome - F3": a request of the prescription by its number.
    void BotaoNomeClick();
    // Prints the request shown.
    void ImprimirClick();
    // Oldest, older, newer, newest (the list is newest first).
    void Navega(int tipo);

public Q_SLOTS:
    // Closing drops a request not saved.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void botoes();
    void reabre(const std::function<void()>& posiciona);

    std::unique_ptr<Ui::TProdNPadrao> m_ui;
    int m_busca = 0;   // a request number searched, 0 the whole prescription
};
