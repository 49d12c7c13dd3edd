#pragma once
// "Cadastro Apache": the ICU research protocol of a prescription (APACHE),
// several rows per prescription: the admission to the ICU and its
// comorbidities, the APACHE II data of the first 24 hours as the
// intensivist typed them (values, score and estimated mortality are text;
// nothing is computed), the events of the stay, the discharge and the
// follow-up. Opened modally by the prescription window, which sets
// NumeroPrescricao; the print is the blank paper protocol.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TCad_Apache;
}
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class RecordWindow;
}
class TBancoImagens;
class TQRApache;

class TCad_Apache : public QDialog {
    Q_OBJECT
public:
    explicit TCad_Apache(QWidget* parent = nullptr);
    ~TCad_Apache() override;

    // The prescription (NOTAMED.A_NOTAMED) whose protocols the window shows.
    int NumeroPrescricao = 0;

    db::DataSet* Apache = nullptr;
    db::DataSource* xApache = nullptr;
    ui::RecordWindow* estado = nullptr;
    TBancoImagens* BancoImagens1 = nullptr;

    // The prescription's rows again (each time the window is shown).
    void FormActivate();
    void IncluirClick();
    void AlterarClick();
    void ConfirmarClick();
    void CancelarClick();
    void ExcluirClick();
    void ImprimirClick();
    void AplicaDireitos();

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void estadoMudou();
    void reabre();

    std::unique_ptr<Ui::TCad_Apache> m_ui;
    TQRApache* m_relatorio = nullptr;
};

// Opens the protocols of a prescription (the prescription window's button
// "Apache"), the window made once for `dono` and kept.
void AbreApache(QWidget* dono, int prescricao);
