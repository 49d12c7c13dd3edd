#include "authorizations/ControleAutoriza.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <iterator>
#include <optional>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowRegistry.h"

namespace ca = controleautoriza;

namespace ca_janela_local {

const char* const Selecao =
    "SELECT DISTINCT SOLICITAGUIA2.INDICE, SOLICITAGUIA.NUMERO, SOLICITAGUIA2.STATUS, "
    "CASE SOLICITAGUIA2.STATUS WHEN 0 THEN 'Solicitado' WHEN 1 THEN 'Enviado email' WHEN 2 THEN 'Autorizado' "
    "WHEN 3 THEN 'Marcado' WHEN 4 THEN 'Negado' WHEN 5 THEN 'Faturado' WHEN 6 THEN 'Cancelado' WHEN 7 THEN 'XML' END AS SITUACAO, "
    "SOLICITAGUIA.A_DATA, SOLICITAGUIA.CODIGOPAC, PACIENTE.A_NOME, SOLICITAGUIA2.CODIGOAMB, "
    "SERVICOS.A_NOME AS NOMEPROCEDIMENTO, SOLICITAGUIA2.QUANTIDADE, SOLICITAGUIA.CONVENIO, CONVENIO.A_NOME AS NOMECONVENIO, "
    "SOLICITAGUIA.A_CID, SOLICITAGUIA2.DATA, SOLICITAGUIA2.VALIDADE, SOLICITAGUIA2.SENHA, SOLICITAGUIA2.AUTORIZADOR, "
    "SOLICITAGUIA2.MOTIVO, SOLICITAGUIA2.DATAENVIO, SOLICITAGUIA2.MARCACAO, SOLICITAGUIA2.DATAMARCACAO, "
    "SOLICITAGUIA.TIPOGUIA, SOLICITAGUIA.MEDRESP, SOLICITAGUIA.MATRICULA, "
    "IIF(SOLICITAGUIA.OPME IS NULL, 'N', 'S') AS TEMOPME "
    "FROM SOLICITAGUIA2 INNER JOIN SOLICITAGUIA ON SOLICITAGUIA.NUMERO = SOLICITAGUIA2.CODIGOCPS2 "
    "INNER JOIN PACIENTE ON PACIENTE.CODIGOPAC = SOLICITAGUIA.CODIGOPAC "
    "LEFT JOIN SERVICOS ON SERVICOS.CODIGOSERV = SOLICITAGUIA2.CODIGOSERV "
    "LEFT JOIN CONVENIO ON CONVENIO.CONVENIO = SOLICITAGUIA.CONVENIO";

struct Coluna {
    const char* campo;
    const char* titulo;
    const char* origem;   // empty: computed, not sortable
};
const Coluna Colunas[] = {
    {"NUMERO", "Núm.", "SOLICITAGUIA.NUMERO"},
    {"SITUACAO", "Status", "SOLICITAGUIA2.STATUS"},
    {"A_DATA", "Data", "SOLICITAGUIA.A_DATA"},
    {"CODIGOPAC", "Codigo Pac.", "SOLICITAGUIA.CODIGOPAC"},
    {"A_NOME", "Nome do Paciente", "PACIENTE.A_NOME"},
    {"CODIGOAMB", "Codigo AMB", "SOLICITAGUIA2.CODIGOAMB"},
    {"NOMEPROCEDIMENTO", "Procedimento", "SERVICOS.A_NOME"},
    {"QUANTIDADE", "Quant.", "SOLICITAGUIA2.QUANTIDADE"},
    {"CONVENIO", "Conv.", "SOLICITAGUIA.CONVENIO"},
    {"NOMECONVENIO", "Nome Convênio", "CONVENIO.A_NOME"},
    {"A_CID", "Cid", "SOLICITAGUIA.A_CID"},
    {"DATA", "Autorizado em", "SOLICITAGUIA2.DATA"},
    {"VALIDADE", "Validade", "SOLICITAGUIA2.VALIDADE"},
    {"SENHA", "Senha", "SOLICITAGUIA2.SENHA"},
    {"AUTORIZADOR", "Autorizador", "SOLICITAGUIA2.AUTORIZADOR"},
    {"MOTIVO", "Motivo", "SOLICITAGUIA2.MOTIVO"},
    {"DATAENVIO", "Envio p/ Convênio", "SOLICITAGUIA2.DATAENVIO"},
    {"MARCACAO", "Marcação", "SOLICITAGUIA2.MARCACAO"},
    {"DATAMARCACAO", "Marcado p/", "SOLICITAGUIA2.DATAMARCACAO"},
};

QComboBox* caixa(QWidget* dono, const char* nome, std::initializer_list<const char*> itens)
{
    auto* c = new QComboBox(dono);
    c->setObjectName(QLatin1String(nome));
    for (const char* t : itens) c->addItem(QString::fromUtf8(t));
    return c;
}

int usuarioAtual() { return Sessao().UsuarioEmUso.toInt(); }

}  // namespace ca_janela_local

using namespace ca_janela_local;

TControleAutoriza::TControleAutoriza(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ControleAutoriza"));
    setWindowTitle(QStringLiteral("Controle de Autorizações/Solicitações Médicas"));
    auto* geral = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    w_Intervalo = caixa(this, "w_Intervalo", {"Hoje", "Ontem", "Ultimos 7 dias", "Mês atual", "Ultimo Mês", "Ultimos 30 dias"});
    data1 = new QDateEdit(QDate::currentDate(), this);
    data2 = new QDateEdit(QDate::currentDate().addDays(15), this);
    for (QDateEdit* d : {data1, data2}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    RadioGroup1 = caixa(this, "RadioGroup1", {"Data", "Marcação", "Envio de email", "Autorização", "Validade"});
    cbOposto = new QCheckBox(QStringLiteral("Oposto"), this);
    Filtro = caixa(this, "Filtro", {"Todos", "Solicitados", "Env. Email", "Negado", "Autorizado", "Marcado", "Faturado", "Cancelado", "XML"});
    cbTipo = caixa(this, "cbTipo", {"Todos", "Internação", "Prorrogação", "Ex. Especializado", "Terapias", "Con. c/ Especialista", "OPME"});
    cbConvenio = new QCheckBox(QStringLiteral("Convênio"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaximumWidth(60);
    Edit1->setEnabled(false);
    cbNotAutorizado = new QCheckBox(QStringLiteral("Não Autorizado"), this);
    cbNotAutorizado->setChecked(true);
    cbNotAutorizado->setStyleSheet(QStringLiteral("color: red"));
    w_OPMEF = caixa(this, "w_OPMEF", {"Todos", "Sim", "Não"});
    barra->addWidget(w_Intervalo);
    barra->addWidget(new QLabel(QStringLiteral("Início"), this));
    barra->addWidget(data1);
    barra->addWidget(new QLabel(QStringLiteral("Final"), this));
    barra->addWidget(data2);
    barra->addWidget(RadioGroup1);
    barra->addWidget(cbOposto);
    barra->addWidget(new QLabel(QStringLiteral("Status"), this));
    barra->addWidget(Filtro);
    barra->addWidget(new QLabel(QStringLiteral("Tipo"), this));
    barra->addWidget(cbTipo);
    barra->addWidget(cbConvenio);
    barra->addWidget(Edit1);
    barra->addWidget(cbNotAutorizado);
    barra->addWidget(new QLabel(QStringLiteral("OPME Aut."), this));
    barra->addWidget(w_OPMEF);
    barra->addStretch();
    geral->addLayout(barra);

    Solicitacao = new db::Query(this);
    NaPrincipal(*Solicitacao);
    auto* fonte = new db::DataSource(Solicitacao, this);
    Grade = new ui::DBGrid(this);
    Grade->setDataSource(fonte);
    QList<ui::GridColumn> colunas;
    const QHash<QString, int> larguras = {{QStringLiteral("A_NOME"), 230}, {QStringLiteral("NOMEPROCEDIMENTO"), 220},
                                          {QStringLiteral("NOMECONVENIO"), 160}, {QStringLiteral("MOTIVO"), 220}};
    for (const Coluna& c : Colunas)
        colunas.append({QLatin1String(c.campo), QString::fromUtf8(c.titulo), larguras.value(QLatin1String(c.campo)), true});
    Grade->setColumns(colunas);
    Grade->setContextMenuPolicy(Qt::CustomContextMenu);
    geral->addWidget(Grade, 1);

    auto* rodape = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Realizar Marcação"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    TotalReg = new QLabel(this);
    Excluir = new QPushButton(QStringLiteral("Excluir"), this);
    BotaoAproveitamento = new QPushButton(QStringLiteral("Aproveitamento"), this);
    LabelAproveitamento = new QLabel(this);
    rodape->addWidget(Excluir);
    rodape->addWidget(BitBtn1);
    rodape->addWidget(BotaoAproveitamento);
    rodape->addWidget(LabelAproveitamento);
    rodape->addStretch();
    rodape->addWidget(TotalReg);
    geral->addLayout(rodape);
    auto* documentos = new QHBoxLayout;
    ligaDocumentos(documentos);
    geral->addLayout(documentos);

    MenuStatus = new QMenu(this);
    QAction* titulo = MenuStatus->addAction(QStringLiteral("Colocar Como"));
    titulo->setEnabled(false);
    for (int st : {ca::Solicitado, ca::EnviadoEmail, ca::Xml, ca::Negado, ca::Autorizado, ca::Marcado, ca::Faturado, ca::Cancelado}) {
        QAction* a = MenuStatus->addAction(ca::TextoStatus(st));
        connect(a, &QAction::triggered, this, ui::guarded([this, st] { ColocaComo(st); }));
    }
    MenuStatus->addSeparator();
    QAction* autoriza = MenuStatus->addAction(QStringLiteral("Informar Autorização (Data/Senha)"));
    connect(autoriza, &QAction::triggered, this, ui::guarded([this] { InformaAutorizacao(); }));
    QAction* marcar = MenuStatus->addAction(QStringLiteral("Marcar Consulta/Cirurgias"));
    connect(marcar, &QAction::triggered, this, ui::guarded([this] { RealizarMarcacao(); }));
    Associar = MenuStatus->addAction(QStringLiteral("Associar os outros itens à marcação"));
    connect(Associar, &QAction::triggered, this, ui::guarded([this] { AssociarOutros(); }));
    // Shown only for a booked item whose request has items without booking.
    connect(MenuStatus, &QMenu::aboutToShow, this, [this] {
        bool mostra = false;
        if (indiceAtual() && !Solicitacao->fieldByName(QStringLiteral("MARCACAO"))->isNull()) {
            db::Query q;
            NaPrincipal(q);
            q.setSql(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = :N AND MARCACAO IS NULL"));
            q.setParam(QStringLiteral("N"), Solicitacao->fieldByName(QStringLiteral("NUMERO"))->value());
            q.open();
            mostra = q.field(0)->asInteger() > 0;
        }
        Associar->setVisible(mostra);
    });
    connect(Grade, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuStatus->popup(Grade->viewport()->mapToGlobal(p)); });

    Vigia = new QTimer(this);
    Vigia->setInterval(1000);
    connect(Vigia, &QTimer::timeout, this, ui::guarded([this] { VigiaMarcacao(); }));

    connect(w_Intervalo, &QComboBox::activated, this, ui::guarded([this] { mudaPeriodo(); }));
    for (QComboBox* c : {RadioGroup1, Filtro, cbTipo, w_OPMEF}) connect(c, &QComboBox::activated, this, ui::guarded([this] { Filtrar(); }));
    for (QCheckBox* c : {cbOposto, cbNotAutorizado}) connect(c, &QCheckBox::clicked, this, ui::guarded([this] { Filtrar(); }));
    for (QDateEdit* d : {data1, data2}) connect(d, &QDateEdit::editingFinished, this, ui::guarded([this] { Filtrar(); }));
    connect(Edit1, &QLineEdit::editingFinished, this, ui::guarded([this] { Filtrar(); }));
    connect(cbConvenio, &QCheckBox::toggled, Edit1, &QWidget::setEnabled);
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) { ui::guarded([this, coluna] { OrdenaColuna(coluna); })(); });
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { RealizarMarcacao(); }));
    connect(Excluir, &QPushButton::clicked, this, ui::guarded([this] { ExcluirClick(); }));
    connect(BotaoAproveitamento, &QPushButton::clicked, this, ui::guarded([this] { AproveitamentoClick(); }));
}

TControleAutoriza::~TControleAutoriza() = default;

void TControleAutoriza::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!Solicitacao->active()) Filtrar();
}

ca::Filtro TControleAutoriza::filtroAtual() const
{
    ca::Filtro f;
    f.inicio = data1->date();
    f.fim = data2->date();
    f.dataDe = RadioGroup1->currentIndex();
    f.oposto = cbOposto->isChecked();
    f.opcaoStatus = Filtro->currentIndex();
    f.tipo = cbTipo->currentIndex();
    f.convenio = cbConvenio->isChecked() ? Edit1->text().trimmed().toInt() : 0;
    f.naoAutorizado = cbNotAutorizado->isChecked();
    f.opme = w_OPMEF->currentIndex();
    return f;
}

void TControleAutoriza::mudaPeriodo()
{
    const QDate hoje = QDate::currentDate();
    QDate ini = hoje, fim = hoje;
    switch (w_Intervalo->currentIndex()) {
    case 1: ini = fim = hoje.addDays(-1); break;
    case 2: ini = hoje.addDays(-6); break;
    case 3: ini = QDate(hoje.year(), hoje.month(), 1); fim = ini.addMonths(1).addDays(-1); break;
    case 4: ini = QDate(hoje.year(), hoje.month(), 1).addMonths(-1); fim = ini.addMonths(1).addDays(-1); break;
    case 5: ini = hoje.addDays(-29); break;
    default: break;
    }
    data1->setDate(ini);
    data2->setDate(fim);
    Filtrar();
}

void TControleAutoriza::Filtrar()
{
    Solicitacao->close();
    const ca::Condicao c = ca::CondicaoFiltro(filtroAtual());
    if (!c.erro.isEmpty()) {
        ui::error(c.erro);
        conta();
        return;
    }
    m_condicao = c;
    leLista();
}

void TControleAutoriza::leLista()
{
    Solicitacao->close();
    Solicitacao->setSql(QStringList{QString::fromUtf8(Selecao), m_condicao.texto, m_ordem});
    Solicitacao->clearParams();
    for (int i = 0; i < m_condicao.valores.size(); ++i) Solicitacao->setParam(QStringLiteral("CA_P%1").arg(i), m_condicao.valores[i]);
    Solicitacao->open();
    conta();
}

void TControleAutoriza::conta()
{
    const int n = Solicitacao->active() ? Solicitacao->recordCount() : 0;
    TotalReg->setText(QStringLiteral("Total de Reg: %1").arg(n));
    BitBtn1->setEnabled(n > 0);
}

void TControleAutoriza::OrdenaColuna(int coluna)
{
    const int n = int(std::size(Colunas));
    if (coluna < 0 || coluna >= n) return;
    // A computed column has no origin: the list keeps its ordering and stays open.
    const QString ordem = ca::OrdemDaColuna(QLatin1String(Colunas[coluna].origem), !m_descendente);
    if (ordem.isEmpty()) return;
    m_descendente = !m_descendente;
    m_ordem = ordem;
    if (!m_condicao.texto.isEmpty()) leLista();
}

int TControleAutoriza::indiceAtual() const
{
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return 0;
    return Solicitacao->fieldByName(QStringLiteral("INDICE"))->asInteger();
}

void TControleAutoriza::ColocaComo(int status)
{
    ExigeDireito(this, "ALTERAR");
    const int indice = indiceAtual();
    if (!indice) return;
    try {
        if (ca::MudaStatus(*SGBD()->Fatura, indice, status) == ca::Resultado::SemDataAutorizacao) {
            ui::error(QStringLiteral("É necessário colocar a data de autorização antes de colocar como autorizado"));
            return;
        }
    } catch (const db::Error& e) {
        if (!ca::ErroDeTrava(e)) throw;
        ui::error(QStringLiteral("O item está sendo alterado em outra estação. Tente novamente em instantes."));
        return;
    }
    const int linha = Solicitacao->recNo();
    leLista();
    Solicitacao->moveBy(linha - Solicitacao->recNo());
}

void TControleAutoriza::InformaAutorizacao()
{
    ExigeDireito(this, "ALTERAR");
    const int indice = indiceAtual();
    if (!indice) return;
    const std::optional<QString> data = ui::inputBox(QStringLiteral("Autorização"), QStringLiteral("Autorizado em (dd/mm/aaaa)"),
                                                     QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (!data) return;
    QVariant dia;
    if (!data->trimmed().isEmpty()) {
        const QDate d = QDate::fromString(data->trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            ui::error(QStringLiteral("Data inválida"));
            return;
        }
        dia = d;
    }
    const std::optional<QString> senha = ui::inputBox(QStringLiteral("Autorização"), QStringLiteral("Senha"));
    if (!senha) return;
    try {
        ca::RegistraAutorizacao(*SGBD()->Fatura, indice, dia, *senha, usuarioAtual());
    } catch (const db::Error& e) {
        if (!ca::ErroDeTrava(e)) throw;
        ui::error(QStringLiteral("O item está sendo alterado em outra estação. Tente novamente em instantes."));
        return;
    }
    leLista();
    Solicitacao->locate(QStringLiteral("INDICE"), {indice});
}

void TControleAutoriza::ExcluirClick()
{
    ExigeDireito(this, "EXCLUIR");
    const int indice = indiceAtual();
    if (!indice) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    const std::optional<QString> motivo = ui::inputBox(QStringLiteral("Exclusão Autorização/Solicitação"), QStringLiteral("Motivo"));
    if (!motivo) return;
    if (!ca::Desativa(*SGBD()->Fatura, indice, *motivo, usuarioAtual())) {
        ui::error(QStringLiteral("Não é possível excluir a 'Autorização/Solicitação' sem um motivo"));
        return;
    }
    leLista();
}

void TControleAutoriza::AproveitamentoClick()
{
    cbTipo->setCurrentIndex(0);
    Filtro->setCurrentIndex(0);
    Filtrar();
    const int base = Solicitacao->active() ? Solicitacao->recordCount() : 0;
    Filtro->setCurrentIndex(6);   // "Faturado"
    Filtrar();
    const int faturados = Solicitacao->active() ? Solicitacao->recordCount() : 0;
    int faixa = 0;
    const QString texto = ca::Aproveitamento(base, faturados, &faixa);
    if (texto.isEmpty()) return;
    LabelAproveitamento->setText(QStringLiteral("Aproveitamento ") + texto);
    LabelAproveitamento->setStyleSheet(faixa == 2 ? QStringLiteral("color: lime") : faixa == 1 ? QString() : QStringLiteral("color: red"));
}

void TControleAutoriza::AssociarOutros()
{
    ExigeDireito(this, "ALTERAR");
    const int indice = indiceAtual();
    if (!indice) return;
    ca::AssociaOutrosItens(*SGBD()->Fatura, indice);
    ui::warning(QStringLiteral("As demais solicitações foram registradas para a marcação"));
}

void TControleAutoriza::RealizarMarcacao()
{
    ExigeDireito(this, "ALTERAR");
    const int indice = indiceAtual();
    if (!indice) return;
    if (Solicitacao->fieldByName(QStringLiteral("DATA"))->isNull()) {
        ui::information(QStringLiteral("Só permitido após o procedimento for autorizado"));
        return;
    }
    Vigia->stop();
    const QString tipo = Solicitacao->fieldByName(QStringLiteral("TIPOGUIA"))->asString().trimmed();
    const bool cirurgia = tipo.isEmpty() || tipo < QLatin1String("2");
    if (!Solicitacao->fieldByName(QStringLiteral("MARCACAO"))->isNull()) {
        const int numero = Solicitacao->fieldByName(QStringLiteral("MARCACAO"))->asInteger();
        if (ca::ConfereMarcacao(*SGBD()->Fatura, indice, usuarioAtual())) {
            db::Query q;
            NaPrincipal(q);
            q.setSql(cirurgia ? QStringLiteral("SELECT M.DATA, M.HORA, MEDICOS.A_NOME FROM MARCACIRURGIA M "
                                               "LEFT JOIN MEDICOS ON MEDICOS.A_MEDICOS = M.A_MEDICOS WHERE M.NUMERO = :N")
                              : QStringLiteral("SELECT M.DATA, M.HORA, MEDICOS.A_NOME FROM MARCACAO M "
                                               "LEFT JOIN MEDICOS ON MEDICOS.A_MEDICOS = M.A_MEDICOS WHERE M.NUMERO = :N"));
            q.setParam(QStringLiteral("N"), numero);
            q.open();
            ui::error((cirurgia ? QStringLiteral("Cirurgia marcada para:\rData.: ") : QStringLiteral("Exame marcado para:\rData.: "))
                      + q.fieldByName(QStringLiteral("DATA"))->asDate().toString(QStringLiteral("dd/MM/yy"))
                      + QStringLiteral("\rHora..: ") + q.fieldByName(QStringLiteral("HORA"))->value().toTime().toString(QStringLiteral("HH:mm"))
                      + QStringLiteral("\rMédico: ") + q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed());
            return;
        }
        leLista();
        Solicitacao->locate(QStringLiteral("INDICE"), {indice});
    }
    const QString classe = cirurgia ? QStringLiteral("TMarcacCirurgica") : QStringLiteral("TRegMarcacao");
    if (!Marcacao || m_classeMarcacao != classe) {
        const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(classe);
        if (!fabrica) {
            ui::information(QStringLiteral("A agenda desta solicitação não está disponível nesta instalação."));
            return;
        }
        delete Marcacao.data();
        Marcacao = fabrica();
        m_classeMarcacao = classe;
        Marcacao->setParent(this, Qt::Window);
        Marcacao->resize(1300, 700);
    }
    Marcacao->show();
    Marcacao->raise();
    if (cirurgia) return;   // the surgical schedule records the request itself
    const QVariant medresp = Solicitacao->fieldByName(QStringLiteral("MEDRESP"))->value();
    if (auto* codigo = Marcacao->findChild<QLineEdit*>(QStringLiteral("w_Codigo"))) {
        // MEDRESP is the requester's council number: the book takes the professional holding it.
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = :C"));
        q.setParam(QStringLiteral("C"), medresp.toString().trimmed());
        q.open();
        codigo->setText(q.isEmpty() ? medresp.toString() : q.field(0)->asString());
        Q_EMIT codigo->editingFinished();
    }
    if (auto* paciente = Marcacao->findChild<QLineEdit*>(QStringLiteral("edBuscaPac")))
        paciente->setText(Solicitacao->fieldByName(QStringLiteral("CODIGOPAC"))->asString());
    Marcacao->setProperty("x_Codamb", Solicitacao->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed());
    // "Marcar" toggles: armed already (an earlier booking not made), it stays armed.
    if (!Marcacao->property("marcarArmado").toBool()) QMetaObject::invokeMethod(Marcacao, "PanelMarcarClick");
    Marcacao->setProperty("Autorizacao", 0);
    m_indiceVigiado = indice;
    Vigia->start();
}

void TControleAutoriza::VigiaMarcacao()
{
    if (!Marcacao) {
        Vigia->stop();
        return;
    }
    const int numero = Marcacao->property("Autorizacao").toInt();
    if (numero <= 0) return;
    Vigia->stop();
    const QString obs = ui::inputBox(QStringLiteral("Informar observação da Marcação"), QStringLiteral("Observação")).value_or(QString());
    if (!ca::VinculaMarcacao(*SGBD()->Fatura, m_indiceVigiado, numero, usuarioAtual(), obs)) {
        // Another patient's booking: not this item's; keep waiting for the right one.
        ui::warning(QStringLiteral("A marcação feita não é do paciente da solicitação e não foi associada ao item."));
        Marcacao->setProperty("Autorizacao", 0);
        Vigia->start();
        return;
    }
    Marcacao->setProperty("Autorizacao", -1);
    m_indiceVigiado = 0;
    Filtrar();
}
