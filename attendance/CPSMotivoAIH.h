#pragma once
// The additional public-system data of the current procedure line of the
// account: its competence, or the data of a special material (supplier,
// invoice, serial, lot, maker, ANVISA registration; stored in the columns
// the OPM dialog uses). "Gravar" stores the line; "Cancelar" drops its
// changes.
#include <QtWidgets/QDialog>
#include <memory>

class QTabWidget;
class QWidget;

namespace Ui {
class TCPSMotivoAIH;
}

class TCPSMotivoAIH : public QDialog {
    Q_OBJECT
public:
    explicit TCPSMotivoAIH(QWidget* parent = nullptr);
    ~TCPSMotivoAIH() override;

    QTabWidget* PageControlAIH = nullptr;
    QWidget* TabSheetCompetencia = nullptr;
    QWidget* TabSheetDadosOPME = nullptr;

public Q_SLOTS:
    // Cancelling (the button, Esc or closing the window) drops what was typed into the line.
    void reject() override;

private:
    std::unique_ptr<Ui::TCPSMotivoAIH> m_ui;
};
