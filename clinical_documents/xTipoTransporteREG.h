#pragma once
// "Ficha de Encaminhamento Referência": the regulation requests, transport,
// what is in use and the vital signs of a referral, kept in the attendance's
// CPSOBS row, and the two-page referral sheet printed from them.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFichaReferencia;
class TFichaReferencia2;

namespace db {
class DataSet;
}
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
    // Stores the values changed in the dialog in the attendance's row in one
    // commit; false (nothing stored) when the attendance has no CPSOBS row.
    // When another station changed one of those columns after the dialog
    // showed it, nothing is stored: db::StaleRowError, the row as stored
    // now shown with what was typed kept over it.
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
    // The text the stored value of a column shows as.
    QString textoGravado(const QString& coluna) const;
    QHash<QString, QString> textosDaTela() const;
    // Shows the row as read, but for the texts in `digitados`.
    void mostraLinha(const QHash<QString, QString>& digitados);

    std::unique_ptr<Ui::TForm3> m_ui;
    int m_cps = 0;
    std::unique_ptr<db::DataSet> m_linha;
    // What each column showed when read: a text left as it is was not changed here.
    QHash<QString, QString> m_mostrado;
    TFichaReferencia* m_pagina1 = nullptr;
    TFichaReferencia2* m_pagina2 = nullptr;
};
