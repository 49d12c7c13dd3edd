/*
 * Asks for a free-text reason with an accept and a cancel button. The caller reads the memo after
 * the dialog ends, so cancelling through the button has to empty it before rejecting.
 */
#include "prescription/Justificativa.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "ui_Justificativa.h"

TJustificativa::TJustificativa(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TJustificativa>())
{
    m_ui->setupUi(this);
    Panel2 = m_ui->Panel2;
    Memo1 = m_ui->Memo1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Cancelling gives no justification, whatever was typed.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        Memo1->clear();
        reject();
    });
}

TJustificativa::~TJustificativa() = default;

void TJustificativa::showEvent(QShowEvent* e)
{
    // The memo takes the focus on each show, so typing can start at once.
    QDialog::showEvent(e);
    Memo1->setFocus();
}
