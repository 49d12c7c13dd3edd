#pragma once
// "Variaveis do Impresso": the variables of a template, one row per
// occurrence, where the professional types the value of each before the
// document is made.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace Ui {
class TFormVariaveisRec;
}

class TFormVariaveisRec : public QDialog {
    Q_OBJECT
public:
    explicit TFormVariaveisRec(QWidget* parent = nullptr);
    ~TFormVariaveisRec() override;

    QLabel* PanelTitulo = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // The title and one empty row per name.
    void prepara(const QString& titulo, const QStringList& nomes);
    QStringList valores() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::TFormVariaveisRec> m_ui;
};

// The dialog of the run, created on first use.
TFormVariaveisRec& FormVariaveisRec();

// Fills the variables of a template body: no value when the user cancels,
// else the body with the typed values in place (the body unchanged when it
// has none).
std::optional<QString> PreencheVariaveisModelo(const QString& titulo, const QString& corpo);

// How the dialog is shown (modal by default); tests type into it and answer.
void setMostraVariaveis(std::function<int(TFormVariaveisRec&)> mostra);
