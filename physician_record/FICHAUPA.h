#pragma once
// "Ficha UPA" (TFICHAUPA): the emergency unit's sheet of the attendance the
// physician's record holds, written straight into the shared attendance
// (CPS1): complaint, examination, vital signs, history, allergies,
// suspicion and CID, risk class, evolution, conduct and discharge
// destination. It confirms the attendance with the record's pending rows,
// prints the emergency sheet, and posts the specialty's public-system
// consultation into the attendance's account once.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TFICHAUPA;
}
class TFicha_ZJT_UPA_V11;
class TConsultaCID;
class TListaCIDPac;
namespace report {
struct Document;
}

class TFICHAUPA : public QWidget {
    Q_OBJECT
public:
    explicit TFICHAUPA(QWidget* parent = nullptr);
    ~TFICHAUPA() override;

    void FormActivate();
    void BotaoConfirmarClick();
    void BotaoCancelarClick();
    void BotaoImprimirClick();
    void BotaoBuscaCIDClick();
    void BotaoBuscaCIDPacienteClick();
    // The CID edit's hint: "CID: " and the code's description.
    void w_A_CIDMouseDown();

    // Shows the sheet; the preview unless set (tests catch the print here).
    std::function<void(const report::Document&)> mostraImpressao;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void estadoMudou();
    void lancaConsulta();

    std::unique_ptr<Ui::TFICHAUPA> m_ui;
    TFicha_ZJT_UPA_V11* m_ficha = nullptr;
    TConsultaCID* m_consultaCid = nullptr;
};
