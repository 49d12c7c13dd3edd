#pragma once
// "Inclusão de Pacote" into the exam requests (CPS6) of the attendance
// shown: each procedure of a package becomes one request, its code taken
// into the insurer's fee table; the dialog stays open for the next package
// until "Fim" or package 0. The opener fills the professional, the date
// and the professional's name and hides them.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TIncluirPacoteCPS6;
}

class TIncluirPacoteCPS6 : public QDialog {
    Q_OBJECT
public:
    explicit TIncluirPacoteCPS6(QWidget* parent = nullptr);
    ~TIncluirPacoteCPS6() override;

    // What the physician's record does before showing it: the attendance's
    // responsible professional, date and name in the hidden fields.
    void preparaDoAtendimento();

    void BitBtn1Click();
    void BitBtn2Click();
    void w_PacoteExit();
    // The package's procedures into the requests; false when data are missing.
    bool IncluiPacote(int pacote, int quantidade);

    std::unique_ptr<Ui::TIncluirPacoteCPS6> ui;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pedido(const QString& codigo);
};
