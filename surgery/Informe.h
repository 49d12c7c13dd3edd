#pragma once
// "Informe:": one question with its answers as a radio group; a click on an
// answer closes the dialog and leaves its position (0 for the first) in
// Result. Closed without a click, Result keeps its last value.
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <memory>

class QGroupBox;

namespace Ui {
class TInforme;
}

class TInforme : public QDialog {
    Q_OBJECT
public:
    explicit TInforme(QWidget* parent = nullptr);
    ~TInforme() override;

    int Result = 0;
    QGroupBox* RadioGroup1 = nullptr;

    // Clears the answers, puts the question and the answers and shows the
    // dialog modally; Result after it.
    int Pergunta(const QString& pergunta, const QStringList& respostas);

private:
    std::unique_ptr<Ui::TInforme> m_ui;
};
