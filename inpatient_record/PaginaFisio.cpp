#include "inpatient_record/PaginaFisio.h"

#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QWidget>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/CobrancaProcedimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

const char* const kFisioPrograma = "Evolucao de Fisioterapia";

}  // namespace

TFisioProntuario::TFisioProntuario(TCad_Enfermagem* janela, QWidget* pagina, QWidget* painel)
    : QObject(janela), m_janela(janela), m_pagina(pagina)
{
    auto* caixa = new QScrollArea(painel);
    caixa->setObjectName(QStringLiteral("ScrollBoxFisio"));
    caixa->setFixedWidth(150);
    caixa->setWidgetResizable(true);
    auto* dentro = new QWidget;
    auto* coluna = new QVBoxLayout(dentro);
    coluna->setContentsMargins(2, 2, 2, 2);
    coluna->setSpacing(1);
    for (int i = 1; i <= 10; ++i) {
        auto* b = new QPushButton(dentro);
        b->setObjectName(QStringLiteral("BitFisio%1").arg(i));
        b->setFixedSize(124, 25);
        b->setProperty("tag", 0);
        b->hide();
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { BitFisio1Click(b); }));
        coluna->addWidget(b);
        m_botoes << b;
    }
    coluna->addStretch(1);
    caixa->setWidget(dentro);
    // Beside the list and editor of the physiotherapy evolutions.
    QLayout* camada = painel->layout();
    QSplitter* divisor = painel->findChild<QSplitter*>(QStringLiteral("Split_DBAltGrid4"));
    if (camada && divisor) {
        camada->removeWidget(divisor);
        auto* linha = new QWidget(painel);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        divisor->setParent(linha);
        h->addWidget(divisor, 1);
        h->addWidget(caixa);
        camada->addWidget(linha);
    } else if (camada) {
        camada->addWidget(caixa);
    }
}

void TFisioProntuario::carrega(QWidget* pagina, const QString& atendimento)
{
    m_atendimento = atendimento.trimmed();
    if (pagina != m_pagina) return;
    for (QPushButton* b : m_botoes) {
        b->hide();
        b->setToolTip(QString());
        b->setProperty("tag", 0);
    }
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    q.setSql(QStringLiteral("SELECT CONVENIO FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), m_atendimento.toLongLong());
    q.open();
    if (q.isEmpty()) return;
    const QList<cobrancaproc::Botao> lista =
        cobrancaproc::ProcedimentosDoConvenio(q.field(0)->asInteger(), int(m_botoes.size()), cobrancaproc::Lista::Fisioterapia);
    for (int i = 0; i < lista.size() && i < m_botoes.size(); ++i) {
        QPushButton* b = m_botoes[i];
        b->setText(lista[i].codigo);
        b->setProperty("tag", lista[i].codigo.toLongLong());
        b->setToolTip(lista[i].dica);
        b->show();
    }
}

int TFisioProntuario::profissional() const
{
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    q.setSql(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), Sessao().UsuarioEmUso.toInt());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? 0 : q.field(0)->asInteger();
}

void TFisioProntuario::BitFisio1Click(QPushButton* botao)
{
    const qint64 tag = botao->property("tag").toLongLong();
    if (tag == 0) return;
    db::DataSet* ev = m_janela->Evolucao;
    if (!ev->active() || regra::campo(ev, "DATAHORA")->isNull()) {
        ui::information(QStringLiteral("Favor adicionar primeiro uma evolução!"));
        return;
    }
    const int cps = m_atendimento.toInt();
    if (!cobrancaproc::ConvenioCobraPorBotao(cps)) return;
    if (!DireitoPrograma(QString::fromUtf8(kFisioPrograma), "INCLUIR")) ExigeDireito(m_janela, "INCLUIR");
    // A new evolution is saved first, so a refused save leaves no charge behind.
    const bool nova = ev->state() == db::State::Insert;
    const bool escrevendo = nova || ev->state() == db::State::Edit;
    if (nova) {
        m_janela->ActGravarExecute();
        if (ev->state() != db::State::Browse) return;
    }
    const cobrancaproc::Procedimento p = cobrancaproc::DoTag(tag);
    const QString nome = cobrancaproc::Lanca(cps, p, regra::campo(ev, "DATAHORA")->asDateTime(), profissional());
    if (escrevendo) {
        // The evolution being written notes the charge at the end of its text.
        if (nova) ev->edit();
        regra::poe(ev, "CONTEUDO", cobrancaproc::AnotaNoTexto(regra::tx(ev, "CONTEUDO"), QStringLiteral("\r\n") + p.grupoSus + p.codigoAmb +
                                                                                               QStringLiteral(" - ") + nome));
        if (nova) m_janela->ActGravarExecute();
    }
    ui::information(QStringLiteral("Cobrança Efetuada com sucesso!"));
}
