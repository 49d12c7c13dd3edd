// The dialogs the attendance window opens around the attendance shown:
// audit, filter, priority, referral, discharge at request and the newborn's
// account. Each dialog is created once and keeps its state for the run.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/AltaaPedido.h"
#include "attendance/Auditoria.h"
#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/ContaRN.h"
#include "attendance/EscolhaPrioridade.h"
#include "attendance/FiltroCPS.h"
#include "attendance/FormEncaminhamento.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Cad_CPS.h"
#include "ui_FiltroCPS.h"
#include "ui_Auditoria.h"

void TCad_CPS::ligaDialogos()
{
    const auto clique = [this](QAbstractButton* b, void (TCad_CPS::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    clique(m_ui->BotaoAuditoria, &TCad_CPS::BotaoAuditoriaClick);
    clique(m_ui->SpeedButton14, &TCad_CPS::SpeedButton14Click);
    clique(m_ui->SpeedButton65, &TCad_CPS::SpeedButton65Click);
    clique(m_ui->SpeedButton10, &TCad_CPS::SpeedButton10Click);
    clique(m_ui->CriarContaRN, &TCad_CPS::CriarContaRNClick);
    cadcps::aoSair(m_ui->w_Motivo, [this] { w_MotivoExit(); });
}

void TCad_CPS::BotaoAuditoriaClick()
{
    Dados()->FixaPaciente(cps("CODIGOPAC"));
    if (!m_auditoria) m_auditoria = new TAuditoria(this);
    m_auditoria->ui->PageControl1->setCurrentIndex(TAuditoria::PaginaAtendimento);
    m_auditoria->exec();
}

void TCad_CPS::SpeedButton14Click()
{
    if (!m_filtro) m_filtro = new TFiltroCPS(this);
    if (m_filtro->Executa()) {
        m_ui->lbFiltro->setText(QStringLiteral("Filtro Ativado"));
        m_ui->pnListaCPS->setVisible(m_filtro->ui->cbListaCPS->isChecked());
    } else {
        m_ui->lbFiltro->clear();
        m_ui->pnListaCPS->hide();
        Navega(4);
    }
}

bool TCad_CPS::filtroAtivo() const { return m_ui->lbFiltro->text() == QLatin1String("Filtro Ativado"); }

void TCad_CPS::NavegaFiltro(int tipoMovimento)
{
    db::Query* pesquisa = Dados()->CPSPesquisa;
    if (!pesquisa->active() || pesquisa->isEmpty()) return;
    switch (tipoMovimento) {
    case 1: pesquisa->first(); break;
    case 2: pesquisa->prior(); break;
    case 3: pesquisa->next(); break;
    default: pesquisa->last(); break;
    }
    TFiltroCPS::MostraAtendimentoPesquisa();
}

void TCad_CPS::SpeedButton65Click()
{
    if (!m_prioridade) m_prioridade = new TEscolhaPrioridade(this);
    if (cps("PRIORIDADE").isEmpty()) {
        const QDate nasc = regra::data(cps1(), "NASC").date();
        const QDate dia = regra::data(cps1(), "A_DATAFAT").date();
        if (nasc.isValid() && dia.isValid()) m_prioridade->escolhe(TEscolhaPrioridade::grupoPorIdade(cadcps::idade(nasc, dia)));
    }
    m_prioridade->exec();
}

void TCad_CPS::SpeedButton10Click()
{
    if (!m_encaminhamento) m_encaminhamento = new TFormEncaminhamento(this);
    m_encaminhamento->exec();
}

void TCad_CPS::w_MotivoExit()
{
    if (m_ui->w_Motivo->currentIndex() != 5) return;
    if (!m_altaPedido) m_altaPedido = new TAltaaPedido(this);
    m_altaPedido->exec();
}

void TCad_CPS::CriarContaRNClick() { CriarContaRN(); }
