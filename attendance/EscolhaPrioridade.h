#pragma once
// "Determinação de Prioridade": the priority group of the patient of the
// shared attendance row (CPS1.PRIORIDADE). Showing it puts a browsed row in
// edit; the opener saves the attendance.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QFrame;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace Ui {
class EscolhaPrioridade;
}

class TEscolhaPrioridade : public QDialog {
    Q_OBJECT
public:
    explicit TEscolhaPrioridade(QWidget* parent = nullptr);
    ~TEscolhaPrioridade() override;

    QGroupBox* DBRadioGroup1;
    QFrame* PanelOutros;
    QPlainTextEdit* DBMemo1;
    QPushButton* BitBtn1;  // "&OK"

    // The group checked now ("0" to "15"); empty when none is.
    QString valorEscolhido() const;
    // Checks the group of that value (none for an unknown or empty value)
    // and writes it into PRIORIDADE.
    void escolhe(const QString& valor);
    // The group of the patient's age at the attendance date: "0" at 80 or
    // more, "1" from 60 to 79, "2" at 12 or less, otherwise empty.
    static QString grupoPorIdade(int idade);

    void FormShow();
    void DBRadioGroup1Change();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QRadioButton* botaoDoValor(const QString& valor) const;
    std::unique_ptr<Ui::EscolhaPrioridade> m_ui;
    bool m_lendo = false;
};
