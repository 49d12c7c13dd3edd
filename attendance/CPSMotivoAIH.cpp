/*
 * Edits the current row of the shared CPS2 dataset in place, through controls bound to its data
 * source xCPS2. Saving goes through linhasus::grava, while every way of cancelling ends in
 * reject().
 */
#include "attendance/CPSMotivoAIH.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/OpmSUS.h"
#include "data/DadosConta.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_CPSMotivoAIH.h"

TCPSMotivoAIH::TCPSMotivoAIH(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TCPSMotivoAIH>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("CPSMotivoAIH"));
    PageControlAIH = m_ui->PageControlAIH;
    TabSheetCompetencia = m_ui->TabSheetCompetencia;
    TabSheetDadosOPME = m_ui->TabSheetDadosOPME;
    linhasus::liga(this, DadosConta()->xCPS2);
    // The competence is month and year, six digits.
    m_ui->w_AIH_APRES->setEditMask(QStringLiteral("!99/9999;0;_"));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // The dialog closes only when grava returns true; otherwise it stays open with the
            // line still being edited.
            if (linhasus::grava(this, DadosConta()->CPS2)) accept();
        });
    });
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &TCPSMotivoAIH::reject);
}

TCPSMotivoAIH::~TCPSMotivoAIH() = default;

void TCPSMotivoAIH::reject()
{
    ui::runGuarded([] {
        db::DataSet* linhas = DadosConta()->CPS2;
        // A line not being edited has nothing to drop, so cancel() runs just in Edit or Insert.
        if (linhas->state() == db::State::Edit || linhas->state() == db::State::Insert) linhas->cancel();
    });
    QDialog::reject();
}
