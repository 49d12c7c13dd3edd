// The insurer's monthly budget in the book's top bar.
#include <QtCore/QDate>
#include <QtGui/QFont>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/OrcamentoConvenio.h"
#include "scheduling/RegMarcacao.h"
#include "ui_RegMarcacao.h"

void TRegMarcacao::montaOrcamento()
{
    LabelUtilizado = new QLabel(QStringLiteral("Utilizado/Saldo:"), this);
    LabelUtilizado->setObjectName(QStringLiteral("LabelUtilizado"));
    w_Utilizado = new QLabel(this);
    w_Utilizado->setObjectName(QStringLiteral("w_Utilizado"));
    w_Utilizado->setToolTip(QStringLiteral("Valor marcado para o convênio neste mês / saldo da remessa"));
    QFont negrito = w_Utilizado->font();
    negrito.setBold(true);
    w_Utilizado->setFont(negrito);
    // At the left of the day's title bar above the grid: the button bar has
    // no room left at 1366 pixels. Clicks fall through to the title.
    auto* faixa = new QHBoxLayout(PanelTopo);
    faixa->setContentsMargins(6, 0, 6, 0);
    faixa->addWidget(LabelUtilizado);
    faixa->addWidget(w_Utilizado);
    faixa->addStretch();
    for (QLabel* l : {LabelUtilizado, w_Utilizado}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelUtilizado->hide();
    w_Utilizado->hide();
    // Another row, a reread day or a post: read again; a field typed into the
    // row: only when its insurer or procedure changed.
    connect(DataSource, &db::DataSource::recordChanged, this, ui::guarded([this] { atualizaOrcamento(true); }));
    connect(DataSource, &db::DataSource::stateChanged, this, ui::guarded([this] { atualizaOrcamento(true); }));
    connect(DataSource, &db::DataSource::fieldChanged, this,
            [this](db::Field*) { ui::runGuarded([this] { atualizaOrcamento(false); }); });
}

void TRegMarcacao::atualizaOrcamento(bool forcar)
{
    if (!w_Utilizado) return;
    const bool comLinha = Marcacao && Marcacao->active() && !Marcacao->isEmpty();
    const QVariant convenio = comLinha ? Marcacao->fieldByName(QStringLiteral("CONVENIO"))->value() : QVariant();
    const QVariant proc = comLinha ? Marcacao->fieldByName(QStringLiteral("CODIGOPROC"))->value() : QVariant();
    const QVariant numero = comLinha ? Marcacao->fieldByName(QStringLiteral("NUMERO"))->value() : QVariant();
    const QDate hoje = QDate::currentDate();
    const QString chave = numero.toString() + QLatin1Char('|') + convenio.toString() + QLatin1Char('|') + proc.toString()
                          + QLatin1Char('|') + hoje.toString(QStringLiteral("yyyyMM"));
    if (!forcar && chave == m_chaveOrcamento) return;
    m_chaveOrcamento = chave;
    const orcamento::Orcamento o = orcamento::doConvenio(convenio, hoje);
    if (o.grupoSus != orcamento::Orcamento::Grupo::Mantem) w_grupoSUS->setVisible(o.grupoSus == orcamento::Orcamento::Grupo::Mostra);
    LabelUtilizado->setVisible(o.visivel);
    w_Utilizado->setVisible(o.visivel);
    w_Utilizado->setText(o.texto);
}
