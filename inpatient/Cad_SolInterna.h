#pragma once
// "Solicitação de Internação": what the admission or stay-extension request
// guide prints for the current attendance (the shared CPS1): the requesting
// professional, the daily rates, the CID-10, up to three procedures and the
// history. Nothing of it is stored.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TCad_SolInterna;
}
namespace report {
struct Document;
}
class TGuiaAutoriza2;

class TCad_SolInterna : public QDialog {
    Q_OBJECT
public:
    explicit TCad_SolInterna(QWidget* parent = nullptr);
    ~TCad_SolInterna() override;

    // "Busca CID": the chosen CID-10 into the field.
    void BotaoCidClick();
    // Leaving the code field: the list on that professional.
    void Edit1Exit();
    // "Relatório": the guide filled, printed or previewed.
    void BitBtn1Click();

    TGuiaAutoriza2* Guia() const { return m_guia; }
    // Who shows the guide (unset: the printer with "Direto p/ Impressora", else the preview).
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

    std::unique_ptr<Ui::TCad_SolInterna> m_ui;

private:
    TGuiaAutoriza2* m_guia = nullptr;
};
