#include "prescription/Justificativa.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include "ui_Justificativa.h"

TJustificativa::TJustificativa(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TJustificativa>())
{
    m_ui->setupUi(this);
    Panel2 = m_ui->Panel2;
    Memo1 = m_ui->Memo1;
}

TJustificativa::~TJustificativa() = default;
