/*
 * Runs the tab through which an exam order asks the pharmacy for materials, medicines and kits.
 * The exam order is linked to one stock request, whose number is kept in m_numero; zero means
 * there is none and leaves the tab's grids disabled. Reabre looks the number up again and reloads
 * the header, the product lines and the kit lines, and the other actions end in it or in
 * mostraCabecalho. Lines are checked as their code is entered and committed as soon as they are
 * posted. Printing posts pending lines, prints as text or as a report, and marks the request as
 * printed.
 */
#include "exams/MatMedNotaExame.h"

#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <optional>
#include <stdexcept>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "exams/SaidasNotaExame.h"
#include "inpatient/RegistroInternacao.h"
#include "lookups/ConsultaAlmoxa.h"
#include "lookups/ConsultaKits.h"
#include "lookups/ConsultaMatMed.h"
#include "pharmacy/PedidoProdutos.h"
#include "pharmacy/RelPV.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SaveOnEntering.h"

namespace {

QVariant matMedUsuario() { return registro::usuario(); }

// The audit columns of a new line (`insercao`) or of a changed one.
void matMedAudita(db::DataSet& ds, bool insercao)
{
    regra::poe(&ds, insercao ? "USER1" : "USER2", matMedUsuario());
    regra::poe(&ds, insercao ? "DATAUSER1" : "DATAUSER2", QDateTime::currentDateTime());
    // Address and version are cut to 16 and 20 characters before they go into their columns. The
    // insertion's columns are not touched by a later change, so both authors stay on the line.
    regra::poe(&ds, insercao ? "IP" : "IP1", Arquivos::IPEstacao.left(16));
    regra::poe(&ds, insercao ? "VERSAO" : "VERSAO1", Arquivos::VersaoSistema.left(20));
}

// A column that is absent or null reads as an empty text, so callers can compare or print the
// result without testing for null.
QString matMedTx(db::Query& q, const char* c)
{
    const db::Field* f = q.findField(QLatin1String(c));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// The stored line again after its post or delete: committed, reopened, on the same line.
void matMedGrava(db::DataSet& ds)
{
    // The commit is retaining, so the transaction goes on being usable by the other data sets that
    // share it.
    ds.transaction()->commitRetaining();
    // The key must be read before the close, which loses the current line. After a delete it
    // belongs to whichever line the cursor now stands on; if none is left the key stays invalid
    // and no search is made.
    const QVariant chave = registro::temLinha(&ds) ? ds.fieldByName(QStringLiteral("SEQUENCIA"))->value() : QVariant();
    ds.close();
    ds.open();
    if (chave.isValid()) ds.locate(QStringLiteral("SEQUENCIA"), {chave});
}

}  // namespace

namespace matmedexame {

// Composes the request as plain lines for a text printer: heading, products, kits when there are
// some, and the signature line. It reads the stored tables through its own queries, so a line
// still being edited on screen is not included. An unknown number gives an empty list.
QStringList linhasTexto(qint64 numero)
{
    TSGBD& s = *SGBD();
    QStringList l;
    db::Query c(s.Almoxa, s.TransAlmoxa);
    c.setSql(QStringLiteral("SELECT PV1.NUMERO, PV1.DATA1, PV1.CODIGOINT, PV1.CCUSTO, E.A_NOME AS NOMEESTOQUE FROM PV1 "
                            "LEFT JOIN ESTOQUE E ON (E.ESTOQUE = PV1.ESTOQUE) WHERE PV1.NUMERO = :N"));
    c.setParam(QStringLiteral("N"), numero);
    c.open();
    if (c.isEmpty()) return l;
    const QString traco = core::RepeteTexto(QStringLiteral("-"), 78);
    const QDateTime data = c.fieldByName(QStringLiteral("DATA1"))->asDateTime();
    l << QStringLiteral("Solicitação de Produtos") << traco
      << QStringLiteral("Solicitação: %1   Data: %2").arg(QString::number(numero), data.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
      << QStringLiteral("Atendimento: %1   C.Custo: %2   Estoque: %3")
             .arg(QString::number(c.fieldByName(QStringLiteral("CODIGOINT"))->asLargeInt()), matMedTx(c, "CCUSTO"), matMedTx(c, "NOMEESTOQUE"))
      << traco;
    db::Query p(s.Almoxa, s.TransAlmoxa);
    // Lines of the same product are merged: one of 2 and another of 3 print as a single 5.00. The
    // sum has no alias, which is why it is read by its position, the third column.
    p.setSql(QStringLiteral("SELECT PV2.CODIGO, P.A_NOME, SUM(PV2.QUANTIDADE) FROM PV2 LEFT JOIN PRODUTOS P ON (P.NUMERO = PV2.CODIGO) "
                            "WHERE PV2.NUMERO = :N GROUP BY PV2.CODIGO, P.A_NOME ORDER BY P.A_NOME"));
    p.setParam(QStringLiteral("N"), numero);
    // The code is padded to 8 and the name to 55, each followed by a space, so the quantity starts
    // after 65 characters and has 13 left within the 78 of the dashed line.
    for (p.open(); !p.eof(); p.next())
        l << core::CompletaEspacos(matMedTx(p, "CODIGO"), 8) + QLatin1Char(' ') + core::CompletaEspacos(matMedTx(p, "A_NOME"), 55) + QLatin1Char(' ') +
                 QString::number(p.field(2)->asFloat(), 'f', 2);
    db::Query k(s.Almoxa, s.TransAlmoxa);
    k.setSql(QStringLiteral("SELECT KIT, NOMEKIT, SUM(QUANTIDADE) FROM PV3 WHERE NUMERO = :N GROUP BY KIT, NOMEKIT ORDER BY NOMEKIT"));
    k.setParam(QStringLiteral("N"), numero);
    k.open();
    // The heading depends on the query having rows, so a request of products alone goes straight
    // to the closing line.
    if (!k.isEmpty()) l << traco << QStringLiteral("Kits");
    for (; !k.eof(); k.next())
        l << core::CompletaEspacos(matMedTx(k, "KIT"), 8) + QLatin1Char(' ') + core::CompletaEspacos(matMedTx(k, "NOMEKIT"), 55) + QLatin1Char(' ') +
                 QString::number(k.field(2)->asInteger());
    l << traco << QString() << QStringLiteral("Solicitante: ________________________   Farmácia: ________________________");
    return l;
}

}  // namespace matmedexame

// The order matters: the hooks are set first, then criaDados creates the data sources, and
// montaTela last because its grids and connections use them. Nothing is loaded here; the queries
// stay closed until Reabre runs.
TMatMedNotaExame::TMatMedNotaExame(const Ordem& ordem, QWidget* parent) : QWidget(parent), m_ordem(ordem)
{
    setObjectName(QStringLiteral("TabMatMed"));
    escolheCentroCusto = [this] {
        // The dialog is a child of this tab, so it is created at the first use, found again at the
        // next ones and destroyed with the tab. Any result other than 1 becomes 0, which
        // SpeedButton2Click takes as no choice.
        auto* c = findChild<TConsultaAlmoxa*>();
        if (!c) c = new TConsultaAlmoxa(this);
        c->Label3->setText(QStringLiteral("CCUSTO"));
        return c->ShowModalParts() == 1 ? c->CCUSTO() : 0;
    };
    // Works like the cost centre hook, with the typed letter handed over as the start of the
    // search; 0 tells produtoEscolhido to leave the lines alone.
    escolheProduto = [this](const QString& inicial) {
        auto* c = findChild<TConsultaMatMed*>();
        if (!c) c = new TConsultaMatMed(this);
        c->TeclaInicial = inicial;
        return c->ShowModalParts() == 1 ? c->CodigoMM() : 0;
    };
    escolheKit = [this](const QString& inicial) {
        auto* c = findChild<TConsultaKits*>();
        if (!c) c = new TConsultaKits(this);
        c->Label3->setText(QStringLiteral("Kits"));
        c->TeclaInicial = inicial;
        return c->ShowModalParts() == 1 ? c->Pacote() : 0;
    };
    // With direto false the document opens in the preview; otherwise it goes to the printer and a
    // failure is shown with the reason that print gave.
    mostraPedido = [](const report::Document& doc, bool direto) {
        if (!direto) return report::preview(doc);
        QString erro;
        if (!report::print(doc, report::PrintOptions(), &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
    };
    imprimeTexto = [](const QStringList& linhas) {
        // The workstation's text printer: user.ini [impressao] porta, LPT1 by
        // default, mapped to its device by config.ini [portas].
        const QString porta = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("impressao"), QStringLiteral("porta"), QStringLiteral("LPT1"))
                                                   : QStringLiteral("LPT1");
        // The resolver belongs to the printer class and not to this tab, so one already installed
        // is kept. The lambda captures nothing and can therefore outlive the tab; it reads the
        // settings at each call.
        if (!os::RawPrinter::hasResolver())
            os::RawPrinter::setResolver([](const QString& p) {
                return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("portas"), p) : QString();
            });
        // Each line ends with a carriage return and a line feed, and the closing form feed makes
        // the printer eject the sheet.
        QByteArray bytes;
        for (const QString& l : linhas) bytes += os::RawPrinter::ansi(os::RawPrinter::dataText(l)) + "\r\n";
        bytes += '\f';
        // A printer failure arrives as an exception and is turned into a message here, so it does
        // not reach the caller.
        try {
            os::RawPrinter::send(porta.trimmed().toUpper(), bytes);
        } catch (const std::runtime_error& e) {
            ui::error(QString::fromUtf8(e.what()));
        }
    };
    direto = [] { return false; };
    criaDados();
    montaTela();
}

TMatMedNotaExame::~TMatMedNotaExame()
{
    // The sources are children of this widget and are destroyed only after this destructor has
    // run. Without the disconnect, a signal sent during that teardown would run a lambda on
    // members that no longer exist.
    for (db::DataSource* s : {xPV2, xPV3, xPV31})
        if (s) s->disconnect(this);
}

// Creates the data sets and their rules, all as children of the tab. The request's tables live in
// the Almoxa database, while the contents of the kits come from Fatura under a different
// transaction.
void TMatMedNotaExame::criaDados()
{
    TSGBD& s = *SGBD();
    PV1 = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    PV1->setObjectName(QStringLiteral("PV1"));
    PV1->setSql(QStringLiteral("SELECT PV1.*, E.A_NOME AS NOMEESTOQUE FROM PV1 LEFT JOIN ESTOQUE E ON (E.ESTOQUE = PV1.ESTOQUE) WHERE PV1.NUMERO = :NUMERO"));

    PV2 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    pedido::defineItens(*PV2);
    // A new line is tied to the request by the value m_numero has at that moment, and starts with
    // quantity 1 so that choosing a product is enough to complete it.
    PV2->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "NUMERO", m_numero);
        regra::poe(&ds, "QUANTIDADE", 1);
        matMedAudita(ds, true);
    };
    PV2->afterEdit = [](db::DataSet& ds) { matMedAudita(ds, false); };
    // The check hangs on the field, so it covers a typed code as well as one chosen in a lookup,
    // and it also fills in the product's name.
    PV2->addField(QStringLiteral("CODIGO"))->onValidate = [this](db::Field& f) { validaProduto(f); };
    // Each posted or deleted line is committed at once; there is no later step that would save the
    // request as a whole.
    PV2->afterPost = [](db::DataSet& ds) { matMedGrava(ds); };
    PV2->afterDelete = [](db::DataSet& ds) { matMedGrava(ds); };
    xPV2 = new db::DataSource(PV2, this);

    PV3 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    pedido::defineKits(*PV3);
    // The check runs before the line exists, so a refusal leaves no half-made kit line behind.
    PV3->beforeInsert = [this](db::DataSet&) {
        // As stored: another station may have printed it meanwhile.
        if (pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, m_numero).impresso == QLatin1String("S"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Pedido já Impresso. Se necessário realizar outro pedido"));
    };
    PV3->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "NUMERO", m_numero);
        regra::poe(&ds, "QUANTIDADE", 1);
        matMedAudita(ds, true);
    };
    PV3->afterEdit = [](db::DataSet& ds) { matMedAudita(ds, false); };
    PV3->addField(QStringLiteral("KIT"))->onValidate = [this](db::Field& f) { validaKit(f); };
    PV3->afterPost = [](db::DataSet& ds) { matMedGrava(ds); };
    PV3->afterDelete = [](db::DataSet& ds) { matMedGrava(ds); };
    xPV3 = new db::DataSource(PV3, this);

    PV31 = new db::Query(s.Fatura, s.TransFatura, this);
    PV31->setObjectName(QStringLiteral("PV31"));
    // TOTAL is null in every row; it is there to give the grid's column of that name a field to
    // show.
    PV31->setSql(QStringLiteral("SELECT P2.CODIGO, P2.QUANTIDADE, M.A_NOME, P2.DISPENSAR, CAST(NULL AS VARCHAR(10)) AS TOTAL FROM PACOTE2 P2 "
                                "LEFT JOIN MATMED M ON (M.CODIGOMM = P2.CODIGO) WHERE P2.PACOTE = :KIT ORDER BY M.A_NOME"));
    xPV31 = new db::DataSource(PV31, this);
    // Keeps the lower grid on the contents of the kit under the cursor. The query must be closed
    // and opened again for the new parameter to take effect, and with no kit line it asks for kit
    // 0.
    connect(xPV3, &db::DataSource::recordChanged, this, [this] {
        ui::runGuarded([this] {
            PV31->close();
            PV31->setParam(QStringLiteral("KIT"), registro::temLinha(PV3) ? PV3->fieldByName(QStringLiteral("KIT"))->asInteger() : 0);
            PV31->open();
        });
    });

    Estoque = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    Estoque->setObjectName(QStringLiteral("Estoque"));
    // Only active stocks are offered. A request may still point to an inactive one, and then the
    // list shows no selection while the number box shows its number.
    Estoque->setSql(QStringLiteral("SELECT ESTOQUE, A_NOME FROM ESTOQUE WHERE ATIVO = 'S' ORDER BY A_NOME"));
}

// Builds the widgets and wires them to the data sets. The object names are set by hand so that the
// widgets can be found by name.
void TMatMedNotaExame::montaTela()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    auto* topo = new QHBoxLayout;
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("+"));
    SpeedButton2->setToolTip(QStringLiteral("Inserir Novo Pedido"));
    topo->addWidget(SpeedButton2);
    w_Solicitacao = new QLabel(this);
    w_Solicitacao->setObjectName(QStringLiteral("w_Solicitacao"));
    topo->addWidget(w_Solicitacao);
    w_Estoque = new QLabel(this);
    w_Estoque->setObjectName(QStringLiteral("w_Estoque"));
    topo->addWidget(w_Estoque);
    topo->addSpacing(12);
    topo->addWidget(new QLabel(QStringLiteral("Estoque"), this));
    DBEstoque = new QLineEdit(this);
    DBEstoque->setObjectName(QStringLiteral("DBEstoque"));
    DBEstoque->setMaximumWidth(60);
    topo->addWidget(DBEstoque);
    DBLEstoque = new QComboBox(this);
    DBLEstoque->setObjectName(QStringLiteral("DBLEstoque"));
    DBLEstoque->setMaxVisibleItems(14);
    DBLEstoque->setMinimumWidth(220);
    topo->addWidget(DBLEstoque);
    BitBtn3 = new QPushButton(QStringLiteral("Imprimir Solicitação"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    topo->addWidget(BitBtn3);
    CheckBox2 = new QCheckBox(QStringLiteral("Condensar Itens"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // The summed print follows the workstation's tipoprint alone.
    CheckBox2->hide();
    topo->addStretch(1);
    v->addLayout(topo);

    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("PageControlMatMed"));
    auto* individuais = new QWidget(abas);
    auto* vi = new QVBoxLayout(individuais);
    vi->setContentsMargins(2, 2, 2, 2);
    // Each panel's audit button shows who wrote its grid's current line.
    const auto painel = [this](QWidget* pai, QBoxLayout* caixa, const QString& titulo, const char* nome) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(new QLabel(titulo, pai));
        linha->addStretch(1);
        auto* auditoria = new QToolButton(pai);
        auditoria->setObjectName(QLatin1String(nome));
        auditoria->setText(QStringLiteral("Auditoria"));
        auditoria->setToolTip(QStringLiteral("Auditoria do item"));
        linha->addWidget(auditoria);
        caixa->addLayout(linha);
        return auditoria;
    };
    SpeedButton4 = painel(individuais, vi, QStringLiteral("       Solicitação de Itens Individuais"), "SpeedButton4");
    DbGrid1 = new ui::DBGrid(individuais);
    DbGrid1->setObjectName(QStringLiteral("DbGrid1"));
    DbGrid1->setDataSource(xPV2);
    DbGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Cod. Prod."), 90},
                         {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Produto"), 420},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90}});
    DbGrid1->setEditable(true);
    // The name is written by validaProduto from the product's record, so it is closed to typing;
    // the kit's name is treated the same way.
    DbGrid1->setFieldReadOnly(QStringLiteral("A_NOME"), true);
    // One editor setting serves the code column of both grids; the lookup each opens comes from
    // its own onLookup.
    ui::GridEditor busca;
    busca.lookup = true;
    DbGrid1->setFieldEditor(QStringLiteral("CODIGO"), busca);
    DbGrid1->onLookup = [this](db::Field*, int tecla, const QString& inicial) { lookupProduto(tecla, inicial); };
    // teclaVazia goes first and handles a grid with no current cell; only a key it leaves alone
    // reaches teclaProdutos, which looks for F4.
    DbGrid1->onKeyDown = [this](QKeyEvent* e) { return teclaVazia(DbGrid1, e) || teclaProdutos(e->key()); };
    vi->addWidget(DbGrid1);
    abas->addTab(individuais, QStringLiteral("Itens Individuais"));

    auto* kits = new QWidget(abas);
    auto* vk = new QVBoxLayout(kits);
    vk->setContentsMargins(2, 2, 2, 2);
    SpeedButton5 = painel(kits, vk, QStringLiteral("Solicitação de Kits"), "SpeedButton5");
    DBGrid2 = new ui::DBGrid(kits);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(xPV3);
    DBGrid2->setColumns({{QStringLiteral("KIT"), QStringLiteral("Kit"), 80},
                         {QStringLiteral("NOMEKIT"), QStringLiteral("Descrição"), 420},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 70}});
    DBGrid2->setEditable(true);
    DBGrid2->setFieldReadOnly(QStringLiteral("NOMEKIT"), true);
    DBGrid2->setFieldEditor(QStringLiteral("KIT"), busca);
    DBGrid2->onLookup = [this](db::Field*, int tecla, const QString& inicial) { lookupKit(tecla, inicial); };
    DBGrid2->onKeyDown = [this](QKeyEvent* e) { return teclaVazia(DBGrid2, e); };
    vk->addWidget(DBGrid2, 2);
    DBGrid6 = new ui::DBGrid(kits);
    DBGrid6->setObjectName(QStringLiteral("DBGrid6"));
    DBGrid6->setDataSource(xPV31);
    DBGrid6->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Cod."), 70},
                         {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Produto"), 360},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 60},
                         {QStringLiteral("TOTAL"), QStringLiteral("Total"), 60},
                         {QStringLiteral("DISPENSAR"), QStringLiteral("Dispensar?"), 80}});
    vk->addWidget(DBGrid6, 1);
    abas->addTab(kits, QStringLiteral("Kits"));
    v->addWidget(abas, 1);

    connect(SpeedButton2, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guarded([this] { auditoriaLinha(PV2); }));
    connect(SpeedButton5, &QToolButton::clicked, this, ui::guarded([this] { auditoriaLinha(PV3); }));
    // Entering either grid stores the order being written first, so its lines hang on a stored order.
    if (m_ordem.grava && m_ordem.editando) ui::saveHeaderOnEntering({DbGrid1, DBGrid2}, m_ordem.cabecalho, m_ordem.editando, m_ordem.grava);
    // This signal comes both with Enter and when the focus leaves, even if nothing was typed, so
    // the slot itself has to compare the number with the stored one.
    connect(DBEstoque, &QLineEdit::editingFinished, this, ui::guarded([this] { DBEstoqueExit(); }));
    // The signal activated is sent for a choice made by the user and not for setCurrentIndex, so
    // showing the header does not write the stock back.
    connect(DBLEstoque, &QComboBox::activated, this, [this](int i) { ui::runGuarded([this, i] { DBLEstoqueClick(i); }); });
}

void TMatMedNotaExame::auditoriaLinha(db::DataSet* ds)
{
    if (!registro::temLinha(ds)) return;
    const auto t = [ds](const char* c) { return ds->fieldByName(QLatin1String(c))->asString(); };
    // The eight values are the insertion and change pairs written by matMedAudita: USER1,
    // DATAUSER1, IP and VERSAO for the insertion, the others for the last change.
    MostraAuditoria(t("USER1"), t("USER2"), t("DATAUSER1"), t("DATAUSER2"), t("IP"), t("VERSAO"), t("IP1"), t("VERSAO1"));
}

// Loads everything again from the database, starting with the link between exam order and request.
// An order not yet stored has no number, so m_numero becomes 0 and the data sets are opened
// without a request.
void TMatMedNotaExame::Reabre()
{
    m_numero = m_ordem.nota() > 0 ? notaexame::pedidoDaNota(*SGBD()->Fatura, m_ordem.nota()) : 0;
    PV1->close();
    PV1->setParam(QStringLiteral("NUMERO"), m_numero);
    PV1->open();
    for (db::DataSet* d : {PV2, PV3}) {
        // A line still being edited is given up here, since a data set cannot be reopened on
        // another request with it pending. Whoever needs such a line must post it before calling
        // Reabre.
        if (registro::editando(d)) d->cancel();
        d->close();
        d->setParam(QStringLiteral("NUMERO"), m_numero);
        d->open();
    }
    Estoque->close();
    Estoque->open();
    {
        // Clearing and refilling the list changes its current index, so its signals are held back
        // until the block ends; mostraCabecalho then selects the right entry.
        const QSignalBlocker b(DBLEstoque);
        DBLEstoque->clear();
        // The stock's number travels with each name as item data; DBLEstoqueClick reads it to
        // store the choice and mostraCabecalho searches by it.
        for (Estoque->first(); !Estoque->eof(); Estoque->next())
            DBLEstoque->addItem(matMedTx(*Estoque, "A_NOME"), Estoque->field(0)->asInteger());
    }
    mostraCabecalho();
}

// Shows the request as PV1 holds it and enables the controls that need one. A number whose header
// row is not found counts as no request.
void TMatMedNotaExame::mostraCabecalho()
{
    const bool tem = m_numero > 0 && !PV1->isEmpty();
    w_Solicitacao->setText(tem ? QStringLiteral("Solicitação: ") + QString::number(m_numero) : QStringLiteral("Solicitação: "));
    w_Estoque->setText(QStringLiteral("Estoque: ") + (tem ? matMedTx(*PV1, "NOMEESTOQUE") : QString()));
    const int estoque = tem ? PV1->fieldByName(QStringLiteral("ESTOQUE"))->asInteger() : 0;
    {
        const QSignalBlocker b(DBEstoque);
        DBEstoque->setText(tem ? QString::number(estoque) : QString());
    }
    const QSignalBlocker b(DBLEstoque);
    // findData gives -1 for a stock that is not in the list, which clears the selection instead of
    // leaving the previous request's stock on view.
    DBLEstoque->setCurrentIndex(tem ? DBLEstoque->findData(estoque) : -1);
    // Without a request the stock fields, the print button and both grids are disabled, so no line
    // can be started with number 0; the button that creates a request stays enabled.
    for (QWidget* w : {static_cast<QWidget*>(DBEstoque), static_cast<QWidget*>(DBLEstoque), static_cast<QWidget*>(BitBtn3),
                       static_cast<QWidget*>(DbGrid1), static_cast<QWidget*>(DBGrid2)})
        w->setEnabled(tem);
}

// Creates the stock request of an exam order, at most one for each order as seen here. The right,
// the confirmation, the locks and the cost centre all come before the first write, so giving up at
// any of them leaves nothing to undo.
void TMatMedNotaExame::SpeedButton2Click()
{
    const qint64 nota = m_ordem.nota();
    // The link is read from the database and not from m_numero, so a request made at another
    // station since the last load is found and shown, and no second one is created.
    if (nota <= 0 || notaexame::pedidoDaNota(*SGBD()->Fatura, nota) > 0) {
        Reabre();
        return;
    }
    // A stock order is created and linked to the exam order.
    ExigeDireito(this, "INCLUIR");
    if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja criar uma solicitação de Mat/Med para a farmácia?"), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    // The order's locks (printed, collected, imported) refuse the link.
    m_ordem.travas();
    const int ccusto = escolheCentroCusto();
    if (ccusto <= 0) {
        ui::warning(QStringLiteral("Informe o centro de custo da solicitação.\rNenhuma solicitação foi criada."));
        return;
    }
    // Collects the order's data for criaPedidoEstoque, which receives both databases because the
    // order is in one and the request in the other.
    notaexame::NovoPedidoEstoque n;
    n.nota = nota;
    n.ccusto = ccusto;
    n.usuario = matMedUsuario().toInt();
    n.atendimento = m_ordem.atendimento();
    n.tratamento = m_ordem.tratamento();
    notaexame::criaPedidoEstoque(*SGBD()->Fatura, *SGBD()->Almoxa, n);
    // The new number is not returned here; Reabre finds it through the link to the exam order.
    Reabre();
}

// Stores the stock at once, with no save step. PV1 is opened again because its row also carries
// the stock's name and because validaProduto reads the stock from it. The product and kit lines
// are not reloaded, so an edit in progress there is kept.
void TMatMedNotaExame::gravaEstoque(int estoque)
{
    if (m_numero <= 0) return;
    db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    q.setSql(QStringLiteral("UPDATE PV1 SET ESTOQUE = :E WHERE NUMERO = :N"));
    q.setParam(QStringLiteral("E"), estoque);
    q.setParam(QStringLiteral("N"), m_numero);
    q.execSQL();
    SGBD()->TransAlmoxa->commitRetaining();
    PV1->close();
    PV1->open();
    mostraCabecalho();
}

void TMatMedNotaExame::DBEstoqueExit()
{
    if (m_numero <= 0) return;
    const QString t = DBEstoque->text().trimmed();
    // An empty box is accepted and means stock 0. For other texts toInt decides: "12" gives 12,
    // while "12a" sets ok to false and the stored number is shown again.
    bool ok = t.isEmpty();
    const int estoque = t.isEmpty() ? 0 : t.toInt(&ok);
    if (!ok) {
        ui::warning(QStringLiteral("Estoque inválido: informe o número do estoque."));
        mostraCabecalho();
        return;
    }
    // Leaving the box with its number unchanged ends here, which spares a write and a commit each
    // time the focus passes through.
    if (estoque == PV1->fieldByName(QStringLiteral("ESTOQUE"))->asInteger()) return;
    gravaEstoque(estoque);
}

void TMatMedNotaExame::DBLEstoqueClick(int indice)
{
    // An index of -1 means that no entry is selected, and there is no item data to read.
    if (indice < 0) return;
    gravaEstoque(DBLEstoque->itemData(indice).toInt());
}

// Checks a product code against the product's record and the request's stock. The refusals run
// from the broadest to the most specific, and each must end the validation, because the following
// lines rely on the product having been found and accepted.
void TMatMedNotaExame::validaProduto(db::Field& f)
{
    // A blank code is let through without a lookup, so clearing the cell is not refused here.
    if (f.isNull() || f.asString().trimmed().isEmpty()) return;
    const int estoque = PV1->active() && !PV1->isEmpty() ? PV1->fieldByName(QStringLiteral("ESTOQUE"))->asInteger() : 0;
    const pedido::Produto p = pedido::leProduto(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, f.asInteger(), estoque);
    const QString setor = QStringLiteral("Dúvidas, entre em contato com o setor\rdo Estoque");
    if (!p.achado) regra::recusa(ui::MsgKind::Information, QStringLiteral("Produto não Cadastrado!"));
    // The two flags are read differently: the product itself must say "S", whereas in the stock
    // only an explicit "N" refuses, so a product with no mark for that stock passes.
    if (p.ativo != QLatin1String("S")) regra::recusa(ui::MsgKind::Information, QStringLiteral("Produto encontra-se desativado.\r") + setor);
    if (p.ativoEstoque == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Produto encontra-se desativado.\rPara o Estoque ") + QString::number(estoque));
    // Every request made here belongs to an attendance.
    const bool paciente = m_ordem.atendimento() != 0;
    if (paciente && p.podePaciente == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Produto não pode ser solicitado para Paciente\r") + setor);
    // An interval between dispensings only warns; the code is accepted and the name still filled
    // in.
    if (paciente && p.tempo != 0)
        ui::warning(QStringLiteral("Atenção esse produto só pode ser dispensados a cada ") + QString::number(p.tempo) + QStringLiteral(" dias"));
    regra::poe(f.dataSet(), "A_NOME", p.nome);
}

// Kits are looked up in Fatura, not in the stock database. Only "N" makes a kit inactive; a null
// ATIVO reads as empty text and passes. The name is copied to the line, where linhasTexto later
// reads it.
void TMatMedNotaExame::validaKit(db::Field& f)
{
    if (f.isNull() || f.asString().trimmed().isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT PACOTE, NOME, ATIVO FROM PACOTE1 WHERE PACOTE = :P"));
    q.setParam(QStringLiteral("P"), f.asInteger());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Kit não Cadastrado!"));
    if (matMedTx(q, "ATIVO") == QLatin1String("N")) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Kit Inativo!"));
    regra::poe(f.dataSet(), "NOMEKIT", matMedTx(q, "NOME"));
}

// Puts a chosen product on the line and sets its quantity back to 1, even when the line already
// existed with another amount. Zero or less means the lookup was cancelled.
void TMatMedNotaExame::produtoEscolhido(int codigo)
{
    if (codigo <= 0) return;
    registro::poeNaLinha(PV2, "CODIGO", codigo);
    PV2->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(1);
}

void TMatMedNotaExame::lookupProduto(int tecla, const QString& inicial)
{
    if (m_numero <= 0) return;
    // F1 and key 0 open the lookup with an empty search; with any other key the typed text starts
    // it.
    produtoEscolhido(escolheProduto(tecla == Qt::Key_F1 || tecla == 0 ? QString() : inicial));
}

// Returns true when the key was used here. With a current cell it returns false at once and the
// grid's usual handling goes on.
bool TMatMedNotaExame::teclaVazia(ui::DBGrid* grade, QKeyEvent* e)
{
    // A grid without lines has no cell to take F1 or a letter: the request's first line starts from its lookup.
    if (grade->currentIndex().isValid()) return false;
    const int tecla = e->key();
    // Letters with Ctrl or Alt are left out so that shortcuts keep working; Shift is allowed, and
    // the text is put in capitals either way.
    const bool letra = tecla >= Qt::Key_A && tecla <= Qt::Key_Z && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (tecla != Qt::Key_F1 && !letra) return false;
    const QString inicial = letra ? e->text().toUpper() : QString();
    if (grade == DbGrid1)
        lookupProduto(tecla, inicial);
    else
        lookupKit(tecla, inicial);
    return true;
}

// F4 asks for a product by its public code and puts the product found on the line. From there on
// it returns true even if the box was cancelled or the code is unknown, since the key has already
// been dealt with.
bool TMatMedNotaExame::teclaProdutos(int tecla)
{
    if (tecla != Qt::Key_F4 || m_numero <= 0) return false;
    const std::optional<QString> codigo = ui::inputBox(QStringLiteral("Cód Público"), QStringLiteral("Código"), QString());
    if (!codigo || codigo->trimmed().isEmpty()) return true;
    const int produto = pedido::produtoPorCodigoPublico(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, codigo->trimmed());
    if (produto <= 0) return true;
    // Unlike produtoEscolhido, this leaves the quantity alone: a new line has 1 from afterInsert
    // and an existing one keeps its amount.
    registro::poeNaLinha(PV2, "CODIGO", produto);
    return true;
}

void TMatMedNotaExame::lookupKit(int tecla, const QString& inicial)
{
    if (m_numero <= 0) return;
    const int kit = escolheKit(tecla == Qt::Key_F1 || tecla == 0 ? QString() : inicial);
    if (kit <= 0) return;
    // The quantity of a new kit line comes from PV3's afterInsert, so only the code is set here.
    registro::poeNaLinha(PV3, "KIT", kit);
}

void TMatMedNotaExame::BitBtn3Click()
{
    if (m_numero <= 0) return;
    // Pending lines are posted first because the count and both kinds of print read the stored
    // tables. A new product line without a code yet is not posted.
    if (PV2->state() == db::State::Insert && !PV2->fieldByName(QStringLiteral("CODIGO"))->isNull()) PV2->post();
    if (registro::editando(PV3)) PV3->post();
    TSGBD& s = *SGBD();
    // Products and kits are counted together in the database, so an empty request is neither
    // printed nor marked.
    if (pedido::linhasDoPedido(*s.Almoxa, *s.TransAlmoxa, m_numero) == 0) {
        ui::warning(QStringLiteral("Pedido sem nenhum Item de Material/Medicamento ou \rKit de Mat/Med. Impossivel Imprimir"));
        return;
    }
    // Only the value "dos", in capitals or not, chooses the text printer; a missing setting or
    // settings file leads to the report with its preview.
    const QString tipo =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("impressao"), QStringLiteral("tipoprint")).trimmed() : QString();
    if (tipo.compare(QLatin1String("dos"), Qt::CaseInsensitive) == 0) {
        imprimeTexto(matmedexame::linhasTexto(m_numero));
    } else {
        // The report object is created at the first print and kept for the next ones, so Prepara
        // has to load the current request each time before Documento is asked for.
        if (!m_rel) m_rel = new TRelPV(this);
        m_rel->w_Titulo = QStringLiteral("Solicitação de Produtos");
        m_rel->Prepara(m_numero, true);
        mostraPedido(m_rel->Documento(), false);
    }
    // The commit follows only when marcaImpresso reports true. Once the mark is stored, PV3's
    // beforeInsert refuses further kits on this request.
    if (pedido::marcaImpresso(*s.Almoxa, *s.TransAlmoxa, m_numero)) s.TransAlmoxa->commitRetaining();
    // Comes last, when the pending lines have been posted and the mark is stored, so the tab shows
    // the request as it now stands in the database.
    Reabre();
}
