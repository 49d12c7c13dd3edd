/*
 * Drives a dialog that picks a period: choosing an interval recalculates both dates through the
 * shared period routines, and both output buttons end in the same message, whatever their tag.
 */
#include "inpatient/FiltroRotaSepse.h"

#include <QtCore/QDate>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>

#include "core/Datas.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroRotaSepse.h"

TFiltroRotaSepse::TFiltroRotaSepse(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroRotaSepse>())
{
    m_ui->setupUi(this);
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Intervalo = m_ui->w_Intervalo;
    w_Intervalo->setCurrentIndex(0);
    // Setting the index in code does not emit activated, which answers only to the user's choice,
    // so the dates for interval 0 are filled by this direct call. Without it they would keep the
    // form's own values until an interval was chosen.
    w_IntervaloChange();
    connect(w_Intervalo, &QComboBox::activated, this, [this](int) { w_IntervaloChange(); });
    connect(m_ui->BotaoTela, &QPushButton::clicked, this, ui::guarded([this] { BotaoRelatorioClick(0); }));
    connect(m_ui->BotaoImpressora, &QPushButton::clicked, this, ui::guarded([this] { BotaoRelatorioClick(1); }));
    connect(m_ui->BotaoFechar, &QPushButton::clicked, this, &QDialog::close);
}

TFiltroRotaSepse::~TFiltroRotaSepse() = default;

void TFiltroRotaSepse::w_IntervaloChange()
{
    w_Data1->setDate(core::DataInicialPeriodo(w_Intervalo->currentIndex()));
    w_Data2->setDate(core::DataFinalPeriodo(w_Intervalo->currentIndex()));
}

void TFiltroRotaSepse::BotaoRelatorioClick(int) { ui::information(QStringLiteral("Em Desenvoltimento")); }
