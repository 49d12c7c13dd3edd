#pragma once
// The justification asked when a medicine of a prescription is suspended.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TJustificativa;
}
class QLabel;
class QPlainTextEdit;

class TJustificativa : public QDialog {
    Q_OBJECT
public:
    explicit TJustificativa(QWidget* parent = nullptr);
    ~TJustificativa() override;

    QLabel* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

private:
    std::unique_ptr<Ui::TJustificativa> m_ui;
};
