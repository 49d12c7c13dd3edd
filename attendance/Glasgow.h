#pragma once
// The Glasgow coma scale of an attendance: eye opening, verbal and motor
// answers add up to the score, kept in the attendance's clinical notes
// (CPSOBS.GLASGOW).
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
namespace Ui {
class GLASGOW1;
}

class TGLASGOW1 : public QDialog {
    Q_OBJECT
public:
    explicit TGLASGOW1(QWidget* parent = nullptr);
    ~TGLASGOW1() override;

    int CodigoCPS = 0;
    int AvaliacaoEnf = 0;   // 0: not tied to a nursing evaluation row

    QComboBox* AberturaOcular;
    QComboBox* RespostaVerbal;
    QComboBox* RespostaMotora;
    QLabel* Total;
    QPushButton* BotaoGravar;

    int pontos() const;
    // Stores the score for CodigoCPS and closes the dialog.
    void GravarClick();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void atualizaTotal();
    std::unique_ptr<Ui::GLASGOW1> m_ui;
};
