// More of the outpatient account pages: procedures read by their barcodes
// (Scroll Lock in the procedure grid), the double click on a procedure line
// (the public-system data of the line, the private patient's discount), the
// highlight of the account's tabs, the "paid at the act" column, the
// mat/med tab's buttons (TISS codes, generic equivalents) and the supplier
// and invoice lookups of a special material's line.
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <optional>

#include "attendance/CPSMotivoAIH.h"
#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/ContaAmbLinhas.h"
#include "attendance/FormBarraCodigoAmb.h"
#include "attendance/OpmSUS.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/DescricoesGuia.h"
#include "data/Parametros.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "lookups/ConsultaFor.h"
#include "lookups/Generico.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "ui_Cad_CPS.h"

namespace {

// config.ini [atendimento] transfprocedimento "1": the shortcut bar offers the
// copy of the lines into the requests.
bool contaAmbExtrasCopiaNaBarra()
{
    return Arquivos::IniConfig &&
           Arquivos::IniConfig->readString(QStringLiteral("atendimento"), QStringLiteral("transfprocedimento"), QStringLiteral("0")).trimmed() ==
               QLatin1String("1");
}

}  // namespace

void TCad_CPS::ligaContaAmbExtras()
{
    ui::DBGrid* gp = m_ui->GridProcedimento;
    gp->onKeyDown = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_ScrollLock) return false;
        GridProcedimentoBarras();
        return true;
    };
    connect(gp, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { GridProcedimentoDblClick(); }); });

    // The supplier by its ellipsis, F1 and letters; the invoice's dialog by its ellipsis.
    gp->setFieldEditor(QStringLiteral("SUSCNPJ"), {true, {}, false});
    gp->setFieldEditor(QStringLiteral("SUSNOTA"), {true, {}, false, false});
    auto buscaAnterior = gp->onLookup;
    gp->onLookup = [this, buscaAnterior](db::Field* f, int tecla, const QString& primeira) {
        if (!ContaAmbBuscaFornecedor(f->fieldName().toUpper(), tecla, primeira) && buscaAnterior) buscaAnterior(f, tecla, primeira);
    };

    // The tabs' buttons on the shortcut bar; PageControl2Destaque shows each
    // with its tab.
    auto* barra = qobject_cast<QBoxLayout*>(m_ui->PanelAtalhos->layout());
    const auto botao = [this, barra](const char* nome, const QString& texto, bool visivel, std::function<void()> acao) {
        auto* b = new QPushButton(texto, m_ui->PanelAtalhos);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(texto);
        b->setVisible(visivel);
        if (barra) barra->insertWidget(barra->count() - 1, b);
        connect(b, &QPushButton::clicked, this, [acao = std::move(acao)] { ui::runGuarded(acao); });
    };
    botao("sbCodTiss", QStringLiteral("Exibir Código TISS"), false, [this] { sbCodTissClick(); });
    botao("SpeedButton23", QStringLiteral("Lista de Genericos"), false, [this] { SpeedButton23Click(); });
    // The guidance of the current line's code.
    botao("SpeedButton21", QStringLiteral("Orientação do Procedimento"), true, [] {
        const QString codigo = regra::tx(DadosConta()->CPS2, "CODIGOAMB").trimmed();
        if (codigo.isEmpty())
            ui::information(QStringLiteral("Selecione na conta o procedimento cuja orientação deseja ver."));
        else
            core::MostraOrientacaoProcedimento(codigo);
    });
    // The copy of the lines into the requests, where the installation asks for it.
    botao("sp_TransferProcedimento", QStringLiteral("Copiar os Procedimentos Solicitados para Tela de Solicitados/Autorizados "),
          contaAmbExtrasCopiaNaBarra(), [this] { sp_TransferProcedimentoClick(); });

    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { PageControl2Destaque(); }); });
    cadcps::aoEvento(m_ui->TabSheet1, QEvent::Show, [this](QEvent*) {
        ui::runGuarded([this] { TabSheet1Show(); });
        return false;
    });
    ligaContaAmbDetalhes();
}

// ---------------------------------------------------------------- tabs

void TCad_CPS::PageControl2Destaque()
{
    QWidget* atual = m_ui->PageControl2->currentWidget();
    // The amounts' tabs are highlighted only for a user who may see the amounts.
    const bool semValor = DireitoCPS(Direito::Restricao, QStringLiteral("Não mostrar Coluna Valor no Amb/Emerg."));
    QTabBar* abas = m_ui->PageControl2->tabBar();
    for (int i = 0; i < abas->count(); ++i) {
        QWidget* aba = m_ui->PageControl2->widget(i);
        const bool destaca = aba == atual && (aba == m_ui->tsAIH || !semValor);
        abas->setTabTextColor(i, destaca ? QColor(Qt::blue) : QColor(Qt::black));
        aba->setProperty("destacada", destaca);
    }
    const bool matMed = atual == m_ui->TabSheet2;
    for (const char* nome : {"sbCodTiss", "SpeedButton23"})
        if (auto* b = m_ui->PanelAtalhos->findChild<QPushButton*>(QLatin1String(nome))) b->setVisible(matMed);
    for (const char* nome : {"SpeedButton21", "SpeedButton57"})
        if (auto* b = m_ui->PanelAtalhos->findChild<QPushButton*>(QLatin1String(nome))) b->setVisible(!matMed);
    if (auto* b = m_ui->PanelAtalhos->findChild<QPushButton*>(QStringLiteral("sp_TransferProcedimento")))
        b->setVisible(!matMed && contaAmbExtrasCopiaNaBarra());
}

void TCad_CPS::TabSheet1Show()
{
    if (Coluna24.isEmpty()) {
        // Paid at the act: for a user given the right, never the master user.
        const bool pagoNoAto = !UsuarioMestre(regrascadastro::usuarioLogado(*Dados())) &&
                               DireitoCPS(Direito::Permissao, QStringLiteral("Informar pagamento do médico no ato"));
        Coluna24 = pagoNoAto ? QStringLiteral("S") : QStringLiteral("N");
    }
    mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("A_SITUACAO"), Coluna24 == QLatin1String("S"));
}

void TCad_CPS::sbCodTissClick()
{
    ui::DBGrid* g = m_ui->GridMatMed;
    const int tiss = g->dataModel()->columnOfField(QStringLiteral("TISSBRAS"));
    if (tiss < 0) return;
    const bool mostra = g->isColumnHidden(tiss);
    mostraColunaGrade(g, QStringLiteral("TISSBRAS"), mostra);
    mostraColunaGrade(g, QStringLiteral("SIMPRO"), mostra);
}

void TCad_CPS::SpeedButton23Click()
{
    db::DataSet* linhas = DadosConta()->CPS3;
    if (!linhas->active() || linhas->isEmpty()) return;
    const int produto = regra::inteiro(linhas, "CODIGOMM");
    if (produto == 0) return;
    TGenerico* g = Generico();
    g->setProduto(produto);
    g->exec();
}

// ---------------------------------------------------------------- barcodes

void TCad_CPS::GridProcedimentoBarras()
{
    if (!cps1()->active() || cps1()->isEmpty()) return;
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active()) linhas->open();
    // The codes are looked up in the attendance's insurer's tables.
    posicionaConvenio();
    auto* dialogo = ui::dialogoProprio<TFormBarraCodigoAmb>(this);
    if (dialogo->ShowModalParts() != 1) return;
    // A refused line stops the entry and takes back the lines before it.
    cadcps::postaJuntas(linhas, [&] {
        for (const QString& linha : dialogo->linhas()) {
            const TFormBarraCodigoAmb::Item item = TFormBarraCodigoAmb::item(linha);
            if (linhas->state() == db::State::Browse) linhas->append();
            regra::poe(linhas, "CODIGOSERV", item.codigoServ);
            regra::poe(linhas, "GRUPOSUS", item.grupo);
            regra::poe(linhas, "CODIGOAMB", item.codigo);
            linhas->post();
        }
    });
}

// ---------------------------------------------------------------- double click on a line

void TCad_CPS::GridProcedimentoDblClick()
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!cps1()->active() || cps1()->isEmpty() || !linhas->active() || linhas->isEmpty()) return;
    const int t = tipo();
    posicionaConvenio();
    // The public system's data of the line, for the attendance types billed by AIH.
    if (tipoConvenio() == 10 && (t == 3 || t == 7 || t == 9)) {
        if (linhas->state() == db::State::Browse) linhas->edit();
        auto* dialogo = ui::dialogoProprio<TCPSMotivoAIH>(this);
        // A special material (group 07) opens on its data, any other line on its competence.
        const bool opme = regra::tx(linhas, "GRUPOSUS").trimmed() == QLatin1String("07");
        dialogo->PageControlAIH->setCurrentWidget(opme ? dialogo->TabSheetDadosOPME : dialogo->TabSheetCompetencia);
        dialogo->exec();
        posicionaConvenio();
    }
    // The private patient's discount on the line.
    if (tipoConvenio() != 13 || LeParametroUsuario(QStringLiteral("DescontoParticular"), QString()) != QLatin1String("S")) return;
    mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("GLOSA"), true);
    QString texto = ui::inputBox(QStringLiteral("Informe o valor do desconto"), QStringLiteral("Digitar no formato: Ex:2,32"),
                                 QStringLiteral("0,00"))
                        .value_or(QStringLiteral("0,00"))
                        .trimmed();
    if (texto.isEmpty()) texto = QStringLiteral("0");
    bool ok = false;
    const double desconto = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto, &ok);
    if (!ok) {
        ui::error(QStringLiteral("'%1' não é um valor válido.").arg(texto));
        throw db::Abort();
    }
    const bool editou = linhas->state() == db::State::Browse;
    if (editou) linhas->edit();
    try {
        regra::poe(linhas, "GLOSA", desconto);
        linhas->post();
    } catch (...) {
        // A discount the line's rule refuses leaves the line as it was.
        if (editou && linhas->state() == db::State::Edit) linhas->cancel();
        throw;
    }
    // The attendance's discount is the sum of its lines' discounts.
    db::Query soma(SGBD()->Fatura, SGBD()->TransFatura);
    soma.setSql({QStringLiteral("SELECT (SELECT COALESCE(SUM(GLOSA), 0) FROM CPS2 WHERE CODIGOCPS2 = :CPS) +"),
                 QStringLiteral("(SELECT COALESCE(SUM(GLOSA), 0) FROM CPS3 WHERE CODIGOCPS = :CPS3) AS GLOSA FROM RDB$DATABASE")});
    const int atendimento = regra::inteiro(cps1(), "CODIGOCPS");
    soma.setParam(QStringLiteral("CPS"), atendimento);
    soma.setParam(QStringLiteral("CPS3"), atendimento);
    soma.open();
    const double total = soma.field(0)->asFloat();
    soma.close();
    db::DataSet* cab = cps1();
    if (cab->state() == db::State::Browse) cab->edit();
    regra::poe(cab, ChaveInstalacao(QStringLiteral("DescontoParticularNaGlosa")) ? "GLOSA" : "DESCONTO", total);
    cab->post();
    cab->refresh();
    mostraTotais();
}

// ---------------------------------------------------------------- supplier and invoice of a special material

bool TCad_CPS::ContaAmbBuscaFornecedor(const QString& campo, int tecla, const QString& primeira)
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (campo == QLatin1String("SUSCNPJ")) {
        const std::optional<QString> cgc = ConsultaForCnpjSus((tecla >= Qt::Key_A && tecla <= Qt::Key_Z) ? primeira : QString());
        if (!cgc) return true;
        cadcps::editaLinhaConta(linhas);
        regra::poe(linhas, "SUSCNPJ", *cgc);
        return true;
    }
    if (campo == QLatin1String("SUSNOTA")) {
        // By the ellipsis, on a stored line with a code; the dialog edits the line itself.
        if (tecla != 0) return true;
        if (linhas->state() != db::State::Browse || linhas->isEmpty() || regra::tx(linhas, "CODIGOAMB").trimmed().isEmpty()) return true;
        linhas->edit();
        ui::dialogoProprio<TOpmSUS>(this)->exec();
        return true;
    }
    return false;
}
