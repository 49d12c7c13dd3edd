#pragma once
// The justification asked when a medicine of a prescription is suspended
// (and by the print and lock for exam requests): the caller writes the
// subject into Panel2 and, after "Ok", reads the memo.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TJustificativa;
}
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TJustificativa : public QDialog {
    Q_OBJECT
public:
    explicit TJustificativa(QWidget* parent = nullptr);
    ~TJustificativa() override;

    QLabel* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Ok"
    QPushButton* BitBtn2 = nullptr;  // "Cancela": hidden by a caller that takes no refusal

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TJustificativa> m_ui;
};
