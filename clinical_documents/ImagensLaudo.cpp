/*
 * Shows the pictures of the report whose number is in IndiceLaudo and prints that report on
 * request. IndiceLaudo has to be set before the dialog is shown, because the show event loads the
 * picture bank from it through Abre and the print button later uses the same number.
 */
#include "clinical_documents/ImagensLaudo.h"

#include <QtCore/QString>
#include <QtWidgets/QPushButton>

#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/xImpLaudoFoto.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_ImagensLaudo.h"

TImagensLaudo::TImagensLaudo(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TImagensLaudo>())
{
    m_ui->setupUi(this);
    BancoImagensLaudo = new TBancoImagens(this);
    BancoImagensLaudo->setObjectName(QStringLiteral("BancoImagensLaudo"));
    m_ui->layoutBanco->addWidget(BancoImagensLaudo);
    connect(m_ui->ImprimirLaudo, &QPushButton::clicked, this, ui::guarded([this] { ImprimirLaudoClick(); }));
}

TImagensLaudo::~TImagensLaudo() = default;

// Report 12 opens the bank under the key "ImagLaudo12".
void TImagensLaudo::Abre() { BancoImagensLaudo->AbreImagens(QStringLiteral("ImagLaudo") + QString::number(IndiceLaudo)); }

void TImagensLaudo::ImprimirLaudoClick()
{
    // While no report is chosen (0 or less) the click does nothing.
    if (IndiceLaudo > 0) ImprimeLaudoFoto(IndiceLaudo);
}

void TImagensLaudo::showEvent(QShowEvent* e)
{
    // Each showing reads the report's pictures again.
    ui::runGuarded([this] { Abre(); });
    QDialog::showEvent(e);
}
