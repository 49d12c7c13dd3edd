#pragma once
// "Ficha de Encaminhamento Referência": the regulation requests, transport,
// what is in use and the vital signs of a referral, kept in the attendance's
// CPSOBS row, and the two-page referral sheet printed from them.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFichaReferencia;
class TFichaReferencia2;

namespace report {
struct Document;
}
namespace Ui {
class TForm3;
}

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    // FormActivate: reads the current attendance's (Dados()->CPS1) row again,
    // dropping what was typed and not stored.
    void FormActivate();
    // "Tela": stores, previews both pages (duplex), closes.
    void BitBtn1Click();
    // "Fechar": stores and closes.
    void BitBtn2Click();
    // Stores the typed values in the attendance's row in one commit; false
    // (nothing stored) when the attendance has no CPSOBS row.
    bool Grava();

    QPlainTextEdit* MemoAntibioticos = nullptr;
    QPlainTextEdit* MemoMedicamentos = nullptr;
    QComboBox* e_FTRANSPORTE = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BotaoImpressora = nullptr;
    QLineEdit* campo(const QString& coluna) const;

    // Shows the finished sheet; tests replace it.
    std::function<void(const report::Document&)> mostraImpressao;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TForm3> m_ui;
    int m_cps = 0;
    TFichaReferencia* m_pagina1 = nullptr;
    TFichaReferencia2* m_pagina2 = nullptr;
};
