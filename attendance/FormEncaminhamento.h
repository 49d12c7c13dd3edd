#pragma once
// "Destino do Usuário": where the patient of the current attendance is
// referred to (an outside clinic of SOLICITANTE) and when.
#include <QtWidgets/QDialog>
#include <memory>

namespace db {
class DataSet;
}
namespace Ui {
class FormEncaminhamento;
}

class TFormEncaminhamento : public QDialog {
    Q_OBJECT
public:
    explicit TFormEncaminhamento(QWidget* parent = nullptr);
    ~TFormEncaminhamento() override;

    void FormActivate();
    // "&Gravar": stores the referral and shows it in the shared attendance row.
    void BitBtn1Click();

    // The dialog's own row of CPS1 (CODIGOCPS, TIPOSAIDA, ENCAMINHADOEM).
    db::DataSet* Encaminhamento = nullptr;
    std::unique_ptr<Ui::FormEncaminhamento> ui;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void mostraDestino();
};
