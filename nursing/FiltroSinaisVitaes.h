#pragma once
// "Seleção de Lançamentos": the period of the vital-signs sheet of an
// attendance, shown on the screen, printed, or written as the record's PDF
// and opened on the cloud signer's page.
#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QKeyEvent;
class TFicha_SinaisVitaes;

namespace Ui {
class TFiltroSinaisVitaes;
}

class TFiltroSinaisVitaes : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroSinaisVitaes(QWidget* parent = nullptr);
    ~TFiltroSinaisVitaes() override;

    // The attendance number (the name is the callers').
    QString codigopac;

    // An interval chosen: both dates by the shared period routines; the times stay.
    void w_IntervaloChange();
    // "&Tela" (tag 0) previews, "&Imprimir" (tag 1) prints; `pdf` also
    // writes the record's PDF first (false, nothing shown, when it fails).
    bool BitBtn1Click(int tag, bool pdf = false);
    // "Assinatura Avançada": the PDF, the preview, then the signer's page.
    void BitBtn4Click();
    // "Usuário": the user list enabled and filled.
    void cbusuarioClick();

    // The moments of the period as typed: from hh:mm:00 to hh:mm:59.
    QDateTime inicio() const;
    QDateTime fim() const;
    // The sheet, made on first use.
    TFicha_SinaisVitaes& Ficha();

    QComboBox* w_Intervalo = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QLineEdit* w_Hora1 = nullptr;
    QLineEdit* w_Hora2 = nullptr;
    QCheckBox* cbusuario = nullptr;
    QComboBox* dblkUsuario = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<Ui::TFiltroSinaisVitaes> m_ui;
    TFicha_SinaisVitaes* m_ficha = nullptr;
};
