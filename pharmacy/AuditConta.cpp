/*
 * Audits the stock issued to and returned from a patient account, then prints it or drains it into
 * the account. Edit1Exit loads the account and its patient; w_ProcessaClick turns the form's
 * filter into SQL for the list and chart queries; PageControl1Change opens the data that only one
 * page needs. Printing always processes again first, and draining goes through printing, so both
 * work on the rows of the current filter. The selected account and its treatments live in the
 * shared data modules, so FixaCPS has to run before Inter2 is reopened.
 */
#include "pharmacy/AuditConta.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/ConsultaAlmoxa.h"
#include "lookups/ConsultaMatMed.h"
#include "patients/ConsultaAPac.h"
#include "pharmacy/AuditContaPrescricao.h"
#include "pharmacy/DrenaItens.h"
#include "pharmacy/FichaGastos.h"
#include "pharmacy/GraficoBarras.h"
#include "pharmacy/ListaCobradoDev.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Event.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_AuditConta.h"

using auditoria::Movimento;

namespace {

const QString kAuditBloqueio = QStringLiteral("Bloquear Drenagem para Conta");

db::Query* auditQuery(db::Database* banco, db::Transaction* tr, QObject* dono)
{
    return new db::Query(banco, tr, dono);
}

// Gives the grid a data source of its own and makes it read-only. The constructor later fetches
// that source through dataSource() to follow the current row.
ui::DBGrid* auditGrade(ui::DBGrid* g, db::Query* q, QObject* dono, const QList<ui::GridColumn>& colunas)
{
    g->setDataSource(new db::DataSource(q, dono));
    g->setColumns(colunas);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

QString auditTexto(db::Query* q, const char* campo) { return db::columnText(q, campo); }

// The same list builds the grids and translates a clicked title into a field name, so its order
// matters to both uses. The product code is NUMERO for issues but NUMERO2 for returns, where
// NUMERO holds the number of the note.
QList<ui::GridColumn> auditColunasMov(bool saida)
{
    return {{QStringLiteral("TRATAMENTO"), QStringLiteral("Tratamento"), 78},
            {QStringLiteral("DATA"), QStringLiteral("Data"), 70},
            {QStringLiteral("HORA"), QStringLiteral("Hora"), 45},
            {saida ? QStringLiteral("NUMERO") : QStringLiteral("NUMERO2"), QStringLiteral("Produto"), 60},
            {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Produto"), 260},
            {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 55},
            {QStringLiteral("STOK"), QStringLiteral("Estoque"), 58},
            {QStringLiteral("NOMEESTOQUE"), QStringLiteral("Nome do Estoque"), 130},
            {QStringLiteral("PEDIDO"), QStringLiteral("Pedido"), 60},
            {QStringLiteral("LOTE"), QStringLiteral("Lote"), 80},
            {QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 82},
            {QStringLiteral("CODIGOBARRA"), QStringLiteral("Rastreabilidade"), 110}};
}

// Works on the fields of an open query, which is why the constructor hangs it on afterOpen instead
// of calling it once. An HORA field that already has a text handler keeps it.
void auditFormatos(db::Query& q)
{
    if (db::Field* f = q.findField(QStringLiteral("DATA"))) f->displayFormat = QStringLiteral("dd/MM/yy");
    // The note's time of day as hours and minutes.
    if (db::Field* f = q.findField(QStringLiteral("HORA")); f && !f->onGetText)
        f->onGetText = [](const db::Field& campo, bool) {
            return campo.isNull() ? QString() : campo.asDateTime().time().toString(QStringLiteral("hh:mm"));
        };
    if (db::Field* f = q.findField(QStringLiteral("VALIDADE"))) f->displayFormat = QStringLiteral("dd/MM/yyyy");
}

// The name of a user of the main database, or empty.
QString auditNomeUsuario(const QVariant& codigo)
{
    // Code 0 counts as no user, just like null, and is answered without asking the database.
    if (codigo.isNull() || codigo.toInt() == 0) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :C"));
    q.setParam(QStringLiteral("C"), codigo.toInt());
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

QString auditCarimbo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

}  // namespace

// Builds in a fixed order: controls, queries with their SQL, grids on those queries, signals, and
// FormCreate last, because it uses the controls and grids set up before it.
TAuditConta::TAuditConta(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::AuditConta>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("TAuditConta"));
    Ui::AuditConta& u = *m_ui;
    Edit1 = u.Edit1;
    SB2 = u.SB2;
    BitBtn2 = u.BitBtn2;
    w_folhagasto = u.w_folhagasto;
    w_Processa = u.w_Processa;
    w_Imprime = u.w_Imprime;
    w_Inicio = u.w_Inicio;
    w_Fim = u.w_Fim;
    w_Hora1 = u.w_Hora1;
    w_Hora2 = u.w_Hora2;
    w_CC1 = u.w_CC1;
    w_CC2 = u.w_CC2;
    w_Custo1 = u.w_Custo1;
    w_Custo2 = u.w_Custo2;
    w_NotaSaida = u.w_NotaSaida;
    CheckBox2 = u.CheckBox2;
    w_Prod = u.w_Prod;
    CheckBox3 = u.CheckBox3;
    w_Produtos = u.w_Produtos;
    w_TodasContas = u.w_TodasContas;
    FiltroTratamento = u.FiltroTratamento;
    TodosTratamentos = u.TodosTratamentos;
    NomeTratamento = u.NomeTratamento;
    PageControl1 = u.PageControl1;
    PageControl2 = u.PageControl2;
    Grid = u.Grid;
    Grid1 = u.Grid1;
    DBGridInter2 = u.DBGridInter2;
    BitBtn1 = u.BitBtn1;
    CheckBox4 = u.CheckBox4;
    DataConta = u.DataConta;
    w_hora = u.w_hora;
    w_Tratamento = u.w_Tratamento;
    BitBtn4 = u.BitBtn4;
    RichEdit1 = u.RichEdit1;
    // A fixed-width font, so that text lined up with spaces stays in columns.
    RichEdit1->setFont(QFont(QStringLiteral("Liberation Mono"), 8));

    // The two charts draw themselves in the places the form keeps for them.
    const auto grafico = [](QWidget* lugar, const QString& titulo, const QString& serie) {
        auto* l = new QVBoxLayout(lugar);
        l->setContentsMargins(0, 0, 0, 0);
        auto* g = new TGraficoBarras(lugar);
        g->titulo = titulo;
        g->serie = serie;
        l->addWidget(g);
        return g;
    };
    GraficoSaidas = grafico(u.GraficoSaidas, QStringLiteral("Distribuição de Saidas por Produto"), QStringLiteral("Saidas por Produto"));
    GraficoDevolucoes =
        grafico(u.GraficoDevolucoes, QStringLiteral("Distribuição de Devoluções por Produto"), QStringLiteral("Devolução por Produto"));

    // Without a database module the handles stay null but the queries are still created, so the
    // widget can be built. FormCreate makes its own check before it opens anything.
    TSGBD* s = SGBD();
    db::Database* fatura = s ? s->Fatura : nullptr;
    db::Transaction* trFatura = s ? s->TransFatura : nullptr;
    db::Database* almoxa = s ? s->Almoxa : nullptr;
    db::Transaction* trAlmoxa = s ? s->TransAlmoxa : nullptr;
    Paciente = auditQuery(fatura, trFatura, this);
    // Outer joins keep an account whose insurer or doctor has no match. With inner joins such an
    // account would return no row and Edit1Exit would report it as not found.
    Paciente->setSql(QStringList{
        QStringLiteral("SELECT Cps1.CONVENIO, Cps1.A_DATAFAT, Cps1.A_HORA, Cps1.MATRICULA, Cps1.A_GUIA,  Cps1.A_TIPO, Cps1.A_CID, "
                       "Cps1.CODIGOPAC, Cps1.CODIGOCPS, Cps1.DATASAIDA, Cps1.HORASAIDA, Cps1.MEDRESP, Cps1.PRINCIPAL, "
                       "Convenio.A_NOME AS NOMECONVENIO, Medicos.A_NOME AS NOMEMEDICO, cps1.codigopla, cps1.especialidade "),
        QStringLiteral("FROM CPS1 Cps1 LEFT OUTER JOIN CONVENIO Convenio ON (Convenio.CONVENIO = Cps1.CONVENIO) LEFT OUTER JOIN "
                       "MEDICOS Medicos ON (Medicos.A_MEDICOS = Cps1.MEDRESP)"),
        QStringLiteral("WHERE CPS1.CODIGOCPS = :CODIGOCPS")});
    Paciente1 = auditQuery(fatura, trFatura, this);
    Paciente1->setSql(QStringList{QStringLiteral("SELECT A_NOME"), QStringLiteral("FROM PACIENTE"),
                                  QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
    ConsultaSaida = auditQuery(almoxa, trAlmoxa, this);
    ConsultaSaida->setSql(auditoria::sqlConsultaSaida());
    ConsultaDevolucao = auditQuery(almoxa, trAlmoxa, this);
    ConsultaDevolucao->setSql(auditoria::sqlConsultaDevolucao());
    RelacaoSaidas = auditQuery(almoxa, trAlmoxa, this);
    RelacaoSaidas->setSql(auditoria::sqlRelacaoSaidas());
    RelacaoDevolucoes = auditQuery(almoxa, trAlmoxa, this);
    RelacaoDevolucoes->setSql(auditoria::sqlRelacaoDevolucoes());
    Saidas = auditQuery(almoxa, trAlmoxa, this);
    Saidas->setSql(auditoria::sqlGraficoSaidas());
    Devolucao = auditQuery(almoxa, trAlmoxa, this);
    Devolucao->setSql(auditoria::sqlGraficoDevolucoes());
    NotaMed = auditQuery(fatura, trFatura, this);
    NotaMed->setSql(QStringLiteral(
        "SELECT NotaMed.A_NOTAMED, NotaMed.CODIGOCPS, NotaMed.DATAHORA, NotaMed.IMPRESSO, Medicos.A_NOME\n"
        "FROM NOTAMED NotaMed LEFT JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS = NotaMed.A_MEDICOS)\n"
        "WHERE NotaMed.CODIGOCPS = :w_NotaMed AND NotaMed.DATAHORA  >= :w_Data1 and NotaMed.DATAHORA  <= :w_Data2\n"
        "ORDER BY NotaMed.A_NOTAMED DESC"));
    Evolucao = auditQuery(fatura, trFatura, this);
    // Besides the vital signs entries, the comparison also leaves out rows whose CONTEUDO is null,
    // since in SQL a comparison with null is never true.
    Evolucao->setSql(QStringLiteral("SELECT EVOLUCAO, DATAHORA, CONTEUDO, IMPRESSO FROM EVOLUCAOENF\n"
                                    "WHERE CODIGOCPS=:CODIGOCPS AND TIPO=:TIPO AND  EVOLUCAOENF.CONTEUDO<>'SINAIS VITAIS'\n"
                                    "ORDER BY DATAHORA DESC"));
    for (db::Query* q : {ConsultaSaida, ConsultaDevolucao})
        db::chain(q->afterOpen, [](db::Query& aberta) { auditFormatos(aberta); });

    auditGrade(Grid, ConsultaSaida, this, auditColunasMov(true));
    auditGrade(Grid1, ConsultaDevolucao, this, auditColunasMov(false));
    auditGrade(u.GridRelacaoSaidas, RelacaoSaidas, this,
               {{QStringLiteral("CODSAIDA"), QStringLiteral("CodSaida"), 80}, {QStringLiteral("IMPRESSO"), QStringLiteral("Impresso"), 60}});
    auditGrade(u.GridRelacaoDevolucoes, RelacaoDevolucoes, this,
               {{QStringLiteral("NUMERO"), QStringLiteral("CodDev"), 80}, {QStringLiteral("IMPRESSO"), QStringLiteral("Impresso"), 60}});
    const QList<ui::GridColumn> colGrafico = {{QStringLiteral("NUMERO"), QStringLiteral("Produto"), 60},
                                              {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 220},
                                              {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 60}};
    auditGrade(u.GridGraficoSaidas, Saidas, this, colGrafico);
    auditGrade(u.GridGraficoDevolucoes, Devolucao, this, colGrafico);
    auditGrade(u.GridPrescricao, NotaMed, this,
               {{QStringLiteral("A_NOTAMED"), QStringLiteral("Nº Presc."), 70},
                {QStringLiteral("DATAHORA"), QStringLiteral("Data e Hora"), 120},
                {QStringLiteral("A_NOME"), QStringLiteral("Médico"), 220},
                {QStringLiteral("IMPRESSO"), QStringLiteral("Foi Impresso?"), 80}});
    auditGrade(u.GridEvolucao, Evolucao, this,
               {{QStringLiteral("EVOLUCAO"), QStringLiteral("Evolução"), 70},
                {QStringLiteral("DATAHORA"), QStringLiteral("Data e Hora"), 120},
                {QStringLiteral("IMPRESSO"), QStringLiteral("Impresso"), 70}});
    // The treatments grid shows the shared dataset of DadosInternacao, not a query owned here, so
    // whatever moves or closes Inter2 elsewhere shows in this grid as well. Without Dados it stays
    // unbound.
    if (Dados()) {
        DBGridInter2->setDataSource(DadosInternacao()->xInter2);
        DBGridInter2->setColumns({{QStringLiteral("TRATAMENTO"), QStringLiteral("Trat."), 50},
                                  {QStringLiteral("NOME"), QStringLiteral("Tratamento"), 200},
                                  {QStringLiteral("A_VIA"), QStringLiteral("Via"), 40},
                                  {QStringLiteral("A_DATA"), QStringLiteral("Início"), 80},
                                  {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 70},
                                  {QStringLiteral("A_DATAFIM"), QStringLiteral("Fim"), 80},
                                  {QStringLiteral("A_ENVIO"), QStringLiteral("Envio"), 80},
                                  {QStringLiteral("A_VALOR"), QStringLiteral("Procedimentos"), 105},
                                  {QStringLiteral("A_VALOR1"), QStringLiteral("Mat/Med"), 90},
                                  {QStringLiteral("TOTAL"), QStringLiteral("Total"), 90}});
        DBGridInter2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Grid is not in this list because it gets its own painter below, built on the same row style;
    // Grid1 takes the shared one after that.
    for (ui::DBGrid* g : {DBGridInter2, u.GridPrescricao, u.GridEvolucao, u.GridRelacaoSaidas, u.GridRelacaoDevolucoes})
        LigaPintaLinhasGrade(*g);
    // Issue rows of anything but medicines are written in blue.
    Grid->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        // Starts from the row style the other grids use and changes only the text colour: blue for
        // another group, or yellow when the row is selected. AGRUPAMENTO is trimmed before the
        // comparison, so padding from a fixed-width column does not turn a medicine blue.
        QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*Grid, opcao, linha);
        if (Grid->valueAt(linha, QStringLiteral("AGRUPAMENTO")).toString().trimmed() != QLatin1String("72140011"))
            o.palette.setColor(QPalette::Text, (opcao.state & QStyle::State_Selected) ? QColor(Qt::yellow) : QColor(Qt::blue));
        p->fillRect(o.rect, o.backgroundBrush);
        p->setPen(o.palette.color(QPalette::Text));
        const QString texto = f ? ConsultaSaida->displayTextAt(linha, f->index()) : QString();
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, texto);
        return true;
    };
    LigaPintaLinhasGrade(*Grid1);

    // Title clicks sort the movement grids.
    for (int grade = 0; grade < 2; ++grade) {
        // The section number is the logical index, which matches the position in auditColunasMov
        // even if the columns are shown in another order. Capturing cols by reference works
        // because the guarded call runs at once, inside this handler.
        connect((grade == 0 ? Grid : Grid1)->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grade](int secao) {
            const auto cols = auditColunasMov(grade == 0);
            if (secao >= 0 && secao < cols.size()) ui::guarded([this, grade, &cols, secao] { OrdenaColuna(grade, cols[secao].fieldName); })();
        });
    }

    // The buttons follow every keystroke, while the account is looked up only when the edit is
    // finished, so half-typed codes do not reach the database.
    connect(Edit1, &QLineEdit::textChanged, this, ui::guarded([this] { Edit1Change(); }));
    connect(Edit1, &QLineEdit::editingFinished, this, ui::guarded([this] { Edit1Exit(); }));
    connect(SB2, &QPushButton::clicked, this, ui::guarded([this] { SB2Click(); }));
    connect(w_TodasContas, &QCheckBox::clicked, this, ui::guarded([this] { w_TodasContasClick(); }));
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { w_NotaSaida->setEnabled(!on); });
    // Listening to toggled rather than clicked matters here: w_ProcessaClick ticks this box from
    // code, and the product edit must be disabled then too.
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { w_Prod->setEnabled(!on); });
    connect(TodosTratamentos, &QCheckBox::toggled, this, [this](bool on) { FiltroTratamento->setEnabled(!on); });
    connect(FiltroTratamento, &QLineEdit::editingFinished, this, ui::guarded([this] { FiltroTratamentoExit(); }));
    connect(w_Prod, &QLineEdit::editingFinished, this, ui::guarded([this] { w_ProdExit(); }));
    // The code edits are what filtro reads; the combos only mirror them. A code that is not in the
    // list makes findData return -1, which leaves the combo with nothing selected, but the typed
    // code still goes to the filter.
    connect(w_CC1, &QLineEdit::editingFinished, this, ui::guarded([this] {
                if (!w_CC1->text().trimmed().isEmpty()) w_Custo1->setCurrentIndex(w_Custo1->findData(w_CC1->text().trimmed().toInt()));
            }));
    connect(w_CC2, &QLineEdit::editingFinished, this, ui::guarded([this] {
                if (!w_CC2->text().trimmed().isEmpty()) w_Custo2->setCurrentIndex(w_Custo2->findData(w_CC2->text().trimmed().toInt()));
            }));
    // activated fires only when the user picks an item, so the setCurrentIndex calls above do not
    // come back and overwrite the typed code.
    connect(w_Custo1, &QComboBox::activated, this, [this] { w_CC1->setText(QString::number(w_Custo1->currentData().toInt())); });
    connect(w_Custo2, &QComboBox::activated, this, [this] { w_CC2->setText(QString::number(w_Custo2->currentData().toInt())); });
    connect(w_Processa, &QPushButton::clicked, this, ui::guarded([this] { w_ProcessaClick(); }));
    connect(w_Imprime, &QPushButton::clicked, this, ui::guarded([this] { w_ImprimeClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    connect(u.BotaoAuditoria, &QPushButton::clicked, this,
            ui::guarded([this] { ui::information(TextoResponsabilidade(true)); }));
    connect(u.SpeedButton1, &QPushButton::clicked, this,
            ui::guarded([this] { ui::information(TextoResponsabilidade(false)); }));
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));
    connect(PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl2Change(); }));
    // The current row's note and cost centre under each movement grid.
    const auto segueLinha = [](db::Query* q, QLineEdit* nota, QLineEdit* custo, const char* campoNota) {
        // Everything is captured by value because the returned slot outlives this constructor; the
        // field name pointer stays valid because the callers pass string literals.
        return [q, nota, custo, campoNota] {
            nota->setText(auditTexto(q, campoNota));
            custo->setText(auditTexto(q, "A_NOME1"));
        };
    };
    connect(Grid->dataSource(), &db::DataSource::recordChanged, this,
            segueLinha(ConsultaSaida, u.w_NotaSaidaAtual, u.w_CCSaida, "CODSAIDA"));
    connect(Grid1->dataSource(), &db::DataSource::recordChanged, this,
            segueLinha(ConsultaDevolucao, u.w_NotaDevAtual, u.w_CCDev, "NUMERO"));
    connect(u.GridEvolucao->dataSource(), &db::DataSource::recordChanged, this, [this] {
        const QString texto = auditTexto(Evolucao, "CONTEUDO");
        // Notes may be stored as RTF or as plain text. Only content that begins with the RTF
        // signature is converted, and the rest is shown as it is.
        m_ui->TextoEvolucao->setPlainText(texto.startsWith(QLatin1String("{\\rtf")) ? text::plainTextOf(texto) : texto);
    });
    // Labels have no double-click signal, and the edits need F1 before their own key handling, so
    // both go through eventFilter.
    u.Label1->installEventFilter(this);
    u.Label4->installEventFilter(this);
    Edit1->installEventFilter(this);
    for (QLineEdit* e : {w_CC1, w_CC2, w_Prod}) e->installEventFilter(this);

    auditconta::LigaImpressaoPrescricao(this);
    // The sheet, the audit report and the charged and returned list are all shown through this
    // hook, so replacing it redirects the three of them together.
    mostraImpressao = [this](report::Report& r) { r.preview(this); };
    ui::guarded([this] { FormCreate(); })();
}

TAuditConta::~TAuditConta()
{
    // The queries go while the controls that follow them are still there.
    for (db::Query* q : {Paciente, Paciente1, ConsultaSaida, ConsultaDevolucao, RelacaoSaidas, RelacaoDevolucoes, Saidas, Devolucao,
                         NotaMed, Evolucao})
        delete q;
}

// Finds the page by its object name, so the tabs can be reordered in the form without touching the
// code. An unknown name gives -1.
int TAuditConta::indicePagina(const char* nome) const
{
    return PageControl1->indexOf(findChild<QWidget*>(QString::fromLatin1(nome)));
}

// The visibility of the tab is the only record of the right to drain: FormCreate sets it and
// w_ImprimeClick asks here. Showing or hiding the tab for another reason would change that answer.
bool TAuditConta::podeDrenarPagina() const
{
    return PageControl1->isTabVisible(indicePagina("TelaTratamento"));
}

void TAuditConta::FormCreate()
{
    TDados* d = Dados();
    if (d) {
        for (ui::DBGrid* g : findChildren<ui::DBGrid*>()) {
            // The chart grids are left out and keep the title colour they have in the form.
            if (g->objectName().startsWith(QLatin1String("GridGrafico"))) continue;
            g->setTitleColor(d->CorDBGridTit);
        }
    }
    w_Inicio->setDate(QDate::currentDate());
    w_Fim->setDate(QDate::currentDate());
    DataConta->setDate(QDate::currentDate());
    PageControl1->setCurrentIndex(0);
    // The right is a restriction: who holds it does not drain, user 1 always may.
    bool bloqueado = false;
    if (d && SGBD()) {
        const bool temDireito = VerificaAcessoPrograma(kAuditBloqueio, 0, 0, 0, QStringLiteral("P"));
        bloqueado = temDireito && !UsuarioMestre(auditTexto(DadosUsuarios()->Vendedor, "CODIGO").toInt());
    }
    PageControl1->setTabVisible(indicePagina("TelaTratamento"), !bloqueado);
    // The cost centres come from the stock database, so the combos stay unfilled when there is
    // none.
    if (SGBD() && SGBD()->Almoxa) abreCustos();
}

void TAuditConta::abreCustos()
{
    db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    // The order matters: the first and last rows become the default range below, so it has to run
    // from the lowest code to the highest.
    q.setSql(QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO ORDER BY CCUSTO"));
    q.open();
    w_Custo1->clear();
    w_Custo2->clear();
    for (; !q.eof(); q.next()) {
        const int c = q.field(0)->asInteger();
        const QString nome = q.field(1)->asString().trimmed();
        w_Custo1->addItem(nome, c);
        w_Custo2->addItem(nome, c);
    }
    // The default range covers all cost centres. With codes 1, 5 and 9, w_CC1 gets "1" and w_CC2
    // gets "9". An empty table leaves both edits as they were, since there is no item to read a
    // code from.
    if (w_Custo1->count() > 0) {
        w_Custo1->setCurrentIndex(0);
        w_Custo2->setCurrentIndex(w_Custo2->count() - 1);
        w_CC1->setText(QString::number(w_Custo1->currentData().toInt()));
        w_CC2->setText(QString::number(w_Custo2->currentData().toInt()));
    }
}

// Takes a snapshot of the form, so that the queries composed from it agree with each other.
// Switched-off filters are passed along with their "all" flag instead of being emptied here. A
// blank or non-numeric cost centre becomes 0.
auditoria::Filtro TAuditConta::filtro() const
{
    auditoria::Filtro f;
    f.todasContas = w_TodasContas->isChecked();
    f.atendimento = Edit1->text().trimmed();
    f.inicio = w_Inicio->date();
    f.fim = w_Fim->date();
    f.hora1 = w_Hora1->text();
    f.hora2 = w_Hora2->text();
    f.custo1 = w_CC1->text().trimmed().toInt();
    f.custo2 = w_CC2->text().trimmed().toInt();
    f.todasNotas = CheckBox2->isChecked();
    f.nota = w_NotaSaida->text();
    f.todosProdutos = CheckBox3->isChecked();
    f.produto = w_Prod->text();
    f.todosTratamentos = TodosTratamentos->isChecked();
    f.tratamento = FiltroTratamento->text();
    return f;
}

void TAuditConta::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next field, as in the rest of the system.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A QLineEdit handles Enter first and then lets it pass to its parent, so the lookups tied
        // to editingFinished have already run when the focus moves on.
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true swallows the event. Each branch does so only for the keys it handles itself, so
// ordinary typing still reaches the edits.
bool TAuditConta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonDblClick && (objeto == m_ui->Label1 || objeto == m_ui->Label4)) {
        db::Query* q = objeto == m_ui->Label1 ? ConsultaSaida : ConsultaDevolucao;
        // The input box serves only to show the SQL with the filter and order now in it, in a form
        // that can be copied. Its result is ignored, so editing the text does not change the
        // query.
        ui::inputBox(QString(), QString(), q->sql().join(QLatin1Char('\n')));
        return true;
    }
    // F1 stands for the search button and therefore obeys its enabled state.
    if (objeto == Edit1 && evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F1 &&
        SB2->isEnabled()) {
        ui::guarded([this] { SB2Click(); })();
        return true;
    }
    if ((objeto == w_CC1 || objeto == w_CC2) && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F1) {
        auto* edit = static_cast<QLineEdit*>(objeto);
        ui::guarded([this, edit] {
            TConsultaAlmoxa* c = ConsultaAlmoxa(this);
            c->Label3->setText(QStringLiteral("CCUSTO"));
            // Any result other than 1 leaves the typed code alone. Setting the text does not fire
            // editingFinished, so the combo beside it catches up when the edit is finished.
            if (c->ShowModalParts() == 1) edit->setText(QString::number(c->CCUSTO()));
        })();
        return true;
    }
    if (objeto == w_Prod && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // A letter cannot be part of a product code, so it opens the search with that letter as
        // its start, in upper case; F1 opens it with no start. Digits fall through to the edit and
        // are typed normally.
        if (tecla == Qt::Key_F1 || (tecla >= Qt::Key_A && tecla <= Qt::Key_Z)) {
            const QString letra = tecla == Qt::Key_F1 ? QString() : static_cast<QKeyEvent*>(evento)->text().toUpper();
            ui::guarded([this, letra] {
                TConsultaMatMed* c = ConsultaMatMed(this);
                c->TeclaInicial = letra;
                if (c->ShowModalParts() != 1) return;
                w_Prod->setText(QString::number(c->CodigoMM()));
                // setText does not fire editingFinished, so the product name has to be looked up
                // by a direct call.
                w_ProdExit();
            })();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Processing and printing need either an account or the "all accounts" box. Both controls lead
// here, so the rule is written once.
void TAuditConta::Edit1Change()
{
    const bool on = !Edit1->text().trimmed().isEmpty() || w_TodasContas->isChecked();
    w_Processa->setEnabled(on);
    w_Imprime->setEnabled(on);
}

void TAuditConta::w_TodasContasClick() { Edit1Change(); }

void TAuditConta::SB2Click()
{
    if (!m_consultaAPac) m_consultaAPac = new TConsultaAPac(this);
    // The search dialog is kept and used again, so its result is reset to "0" first. Otherwise
    // leaving it without a choice would bring back the account picked the time before.
    m_consultaAPac->Resultado->setText(QStringLiteral("0"));
    m_consultaAPac->exec();
    if (m_consultaAPac->Resultado->text() != QLatin1String("0"))
        Edit1->setText(QString::number(static_cast<qint64>(m_consultaAPac->CodigoCPSno())));
}

// Loads the account, then the patient it belongs to, fills the header labels and makes the account
// current in the shared data. An empty edit changes nothing, which lets the user leave it for the
// "all accounts" box.
void TAuditConta::Edit1Exit()
{
    const QString texto = Edit1->text().trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    Paciente->close();
    // Text that is not a number is sent as -1 so the query can still be opened; the test below
    // refuses it through ok whatever comes back.
    Paciente->setParam(QStringLiteral("CODIGOCPS"), ok ? codigo : -1);
    Paciente->open();
    if (!ok || Paciente->isEmpty()) {
        ui::warning(QStringLiteral("Prontuário não Encontrado"));
        return;
    }
    // Second step of the lookup: the name is in PACIENTE, reached through the CODIGOPAC of the
    // account row just read. It must come after the emptiness test, since without a row there is
    // no code.
    Paciente1->close();
    Paciente1->setParam(QStringLiteral("CODIGOPAC"), Paciente->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    Paciente1->open();
    Ui::AuditConta& u = *m_ui;
    u.w_Nome->setText(auditTexto(Paciente1, "A_NOME"));
    const QDateTime admissao = Paciente->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime();
    u.w_Admissao->setText(admissao.date().toString(QStringLiteral("dd/MM/yyyy")));
    u.w_HoraAdm->setText(Paciente->fieldByName(QStringLiteral("A_HORA"))->asDateTime().time().toString(QStringLiteral("hh:mm")));
    u.w_Cid->setText(auditTexto(Paciente, "A_CID"));
    u.w_Medico->setText(auditTexto(Paciente, "NOMEMEDICO"));
    u.w_Principal->setText(auditTexto(Paciente, "PRINCIPAL"));
    u.w_Convenio->setText(auditTexto(Paciente, "NOMECONVENIO"));
    const db::Field* saida = Paciente->fieldByName(QStringLiteral("DATASAIDA"));
    // The discharge date and hour can be null, and they are shown blank instead of as an invalid
    // date.
    u.w_Alta->setText(saida->isNull() ? QString() : saida->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    const db::Field* horaSaida = Paciente->fieldByName(QStringLiteral("HORASAIDA"));
    u.w_HoraAlta->setText(horaSaida->isNull() ? QString() : horaSaida->asDateTime().time().toString(QStringLiteral("hh:mm")));
    // The period starts at the admission, so with the end date left at today it covers the whole
    // stay. An invalid admission date leaves the start as it was.
    if (admissao.isValid()) w_Inicio->setDate(admissao.date());
    if (Dados()) Dados()->FixaCPS(QString::number(codigo));
    // Leaving another page fires PageControl1Change, which closes NotaMed and Evolucao, so rows of
    // the previous account do not stay open.
    if (PageControl1->currentIndex() != 0) {
        PageControl1->setCurrentIndex(0);
        w_Inicio->setFocus();
    }
    BitBtn2->setEnabled(true);
    // Only accounts with CODIGOPLA 3 or 7 enable the drain button; a 5, for instance, disables it.
    // The value is set again with each account that is loaded.
    m_codigoPla = Paciente->fieldByName(QStringLiteral("CODIGOPLA"))->asInteger();
    BitBtn1->setEnabled(m_codigoPla == 3 || m_codigoPla == 7);
}

// Looks for the treatment within the account of Edit1, so a code that exists only in another
// account is reported as not found. Only the description label is set here; the typed code stays
// and is what filtro reads.
void TAuditConta::FiltroTratamentoExit()
{
    const QString texto = FiltroTratamento->text().trimmed();
    if (texto.isEmpty()) {
        NomeTratamento->clear();
        return;
    }
    bool ok1 = false, ok2 = false;
    const int tratamento = texto.toInt(&ok1);
    const int atendimento = Edit1->text().trimmed().toInt(&ok2);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT I2.A_DATA, I2.A_HORA, I2.A_DATAFIM, I2.A_HORAFIM, T.NOME \nFROM INTER2 I2\n"
                            "INNER JOIN TRATAMENTO T on (T.TRATAMENTO=I2.TRATAMENTO)\n"
                            "INNER JOIN CPS1 C on (C.CODIGOCPS=I2.CODIGOINT)\n"
                            "WHERE I2.CODIGOINT = :CPS AND I2.TRATAMENTO = :TRAT"));
    // An unreadable code is sent as -1, which turns bad input into an ordinary "not found" instead
    // of a conversion error.
    q.setParam(QStringLiteral("CPS"), ok2 ? atendimento : -1);
    q.setParam(QStringLiteral("TRAT"), ok1 ? tratamento : -1);
    q.open();
    if (q.isEmpty()) {
        NomeTratamento->clear();
        ui::warning(QStringLiteral("Não Encontrado"));
        return;
    }
    QString t = q.fieldByName(QStringLiteral("NOME"))->asString().trimmed() + QStringLiteral(" - ") +
                q.fieldByName(QStringLiteral("A_DATA"))->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(" às ") + q.fieldByName(QStringLiteral("A_HORA"))->asDateTime().time().toString(QStringLiteral("hh:mm"));
    // A treatment still running has no end date, so the text stops after the start; otherwise the
    // end is added after "até".
    if (!q.fieldByName(QStringLiteral("A_DATAFIM"))->isNull())
        t += QStringLiteral(" até ") + q.fieldByName(QStringLiteral("A_DATAFIM"))->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) +
             QStringLiteral(" às ") +
             q.fieldByName(QStringLiteral("A_HORAFIM"))->asDateTime().time().toString(QStringLiteral("hh:mm"));
    NomeTratamento->setText(t);
}

// Only refreshes the name beside the product code. An unknown code gives a blank name without a
// warning, and an empty edit skips the query.
void TAuditConta::w_ProdExit()
{
    const QString texto = w_Prod->text().trimmed();
    if (texto.isEmpty()) {
        w_Produtos->clear();
        return;
    }
    bool ok = false;
    const int codigo = texto.toInt(&ok);
    db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
    q.setSql(QStringLiteral("SELECT A_NOME FROM PRODUTOS WHERE NUMERO = :N"));
    q.setParam(QStringLiteral("N"), ok ? codigo : -1);
    q.open();
    w_Produtos->setText(q.isEmpty() ? QString() : q.field(0)->asString().trimmed());
}

// Despite the name it leaves the query closed: it puts in the filter and its parameters, and the
// caller decides when to open. Line numbers start at 0, as the test on sql().value(6) in
// PageControl1Change shows. Changing the SQL needs the query closed first.
void TAuditConta::abreComFiltro(db::Query* q, const auditoria::Composicao& c)
{
    q->close();
    q->setSqlLine(2, c.linhaJuncao);
    q->setSqlLine(6, c.linhaWhere);
    // Parameters of the previous filter go first, because the new WHERE may no longer name them.
    q->clearParams();
    for (auto it = c.parametros.begin(); it != c.parametros.end(); ++it) q->setParam(it.key(), it.value());
}

void TAuditConta::w_ProcessaClick()
{
    // A blank product or a "0" means all products. The box is ticked before filtro reads it, so
    // the flag and the edit agree.
    if (w_Prod->text().trimmed().isEmpty() || w_Prod->text().trimmed() == QLatin1String("0")) CheckBox3->setChecked(true);
    // All compositions come from this one snapshot. The item filter serves both the list and its
    // chart, and the notes list has its own, so the three views of a movement cover the same
    // selection.
    const auditoria::Filtro f = filtro();
    const auditoria::Composicao saidas = auditoria::compoeItens(Movimento::Saida, f);
    const auditoria::Composicao notasSaida = auditoria::compoeNotas(Movimento::Saida, f);
    const auditoria::Composicao devolucoes = auditoria::compoeItens(Movimento::Devolucao, f);
    const auditoria::Composicao notasDev = auditoria::compoeNotas(Movimento::Devolucao, f);
    abreComFiltro(ConsultaSaida, saidas);
    ConsultaSaida->open();
    // The chart queries are only prepared here; PageControl1Change opens them when the chart page
    // is shown, which spares two queries while nobody looks at it.
    abreComFiltro(Saidas, saidas);
    abreComFiltro(RelacaoSaidas, notasSaida);
    RelacaoSaidas->open();
    abreComFiltro(ConsultaDevolucao, devolucoes);
    ConsultaDevolucao->open();
    abreComFiltro(Devolucao, devolucoes);
    abreComFiltro(RelacaoDevolucoes, notasDev);
    RelacaoDevolucoes->open();
    // With the chart page already in front no page change will fire, so the charts are refreshed
    // by a direct call.
    if (PageControl1->currentWidget() == m_ui->TabGrafico) PageControl1Change();
}

// Orders a movement grid by a field and turns the direction round on repeated clicks. A first
// click on QUANTIDADE sorts ascending, a second sets "DESC", a third clears it again, and a click
// on another column starts over with ascending. Issues and returns remember their order
// separately.
void TAuditConta::OrdenaColuna(int grade, const QString& campo)
{
    const int i = grade == 0 ? 0 : 1;
    if (campo == m_ordemCampo[i]) {
        m_ordemDirecao[i] = m_ordemDirecao[i].isEmpty() ? QStringLiteral("DESC") : QString();
    } else {
        m_ordemDirecao[i].clear();
    }
    db::Query* q = i == 0 ? ConsultaSaida : ConsultaDevolucao;
    // A query that was closed stays closed: clicking a title before processing only stores the
    // order for the next run.
    const bool aberta = q->active();
    q->close();
    q->setSqlLine(7, auditoria::linhaOrdem(i == 0 ? Movimento::Saida : Movimento::Devolucao, campo));
    q->setSqlLine(8, m_ordemDirecao[i]);
    if (aberta) q->open();
    m_ordemCampo[i] = campo;
    // The arrow of the sorted column in the title row.
    const auto cols = auditColunasMov(i == 0);
    for (int secao = 0; secao < cols.size(); ++secao) {
        if (cols[secao].fieldName != campo) continue;
        QHeaderView* titulos = (i == 0 ? Grid : Grid1)->horizontalHeader();
        titulos->setSortIndicatorShown(true);
        titulos->setSortIndicator(secao, m_ordemDirecao[i].isEmpty() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

// Opens what the page in front needs and closes what belongs to the others. Treatments,
// prescriptions and evolution are read again on each visit, so they follow the account and the
// dates now in the form.
void TAuditConta::PageControl1Change()
{
    QWidget* pagina = PageControl1->currentWidget();
    const QString atendimento = Edit1->text().trimmed();
    bool ok = false;
    const int codigo = atendimento.toInt(&ok);
    TDados* d = Dados();
    if (pagina == m_ui->TabGrafico) {
        for (db::Query* q : {Saidas, Devolucao}) {
            q->close();
            if (!q->sql().value(6).startsWith(QLatin1String("WHERE Saida1.CODSAIDA=0")) &&
                !q->sql().value(6).startsWith(QLatin1String("WHERE Dev1.NUMERO=0")))
                q->open();
        }
        GraficoSaidas->carrega(*Saidas);
        GraficoDevolucoes->carrega(*Devolucao);
    }
    if (d) {
        if (pagina == m_ui->TelaTratamento) {
            // The account date goes back to the end of the period each time this page is entered,
            // so a date typed here does not outlast a visit to another page.
            DataConta->setDate(w_Fim->date());
            if (ok) {
                // The account has to be made current before Inter2 is closed and opened again,
                // because the reopening is what loads its treatments.
                d->FixaCPS(QString::number(codigo));
                DadosInternacao()->Inter2->close();
                DadosInternacao()->Inter2->open();
            }
        } else {
            DadosInternacao()->Inter2->close();
        }
    }
    NotaMed->close();
    if (pagina == m_ui->TelaPrescricao && ok) {
        NotaMed->setParam(QStringLiteral("w_NotaMed"), codigo);
        // The dates carry no time, so the hours are added: from 00:00 on the first day to 23:59 on
        // the last. Without them the last day would end at its midnight and lose its
        // prescriptions.
        NotaMed->setParam(QStringLiteral("w_Data1"), QDateTime(w_Inicio->date(), QTime(0, 0)));
        NotaMed->setParam(QStringLiteral("w_Data2"), QDateTime(w_Fim->date(), QTime(23, 59)));
        NotaMed->open();
    }
    Evolucao->close();
    if (pagina == m_ui->TelaEvolucao && ok) {
        // Going back to the first tab fires PageControl2Change only if another tab was in front,
        // so the direct call makes sure the query opens either way.
        PageControl2->setCurrentIndex(0);
        PageControl2Change();
    }
}

void TAuditConta::PageControl2Change()
{
    // The tab position picks the TIPO, and the two do not run in step to the end: tab 0 reads "1",
    // but tab 4 reads "7". A new tab needs an entry here and a wider limit in the test below.
    static const char* const tipos[] = {"1", "2", "3", "4", "7"};
    Evolucao->close();
    bool ok = false;
    const int codigo = Edit1->text().trimmed().toInt(&ok);
    const int i = PageControl2->currentIndex();
    if (!ok || i < 0 || i > 4) return;
    Evolucao->setParam(QStringLiteral("CODIGOCPS"), codigo);
    Evolucao->setParam(QStringLiteral("TIPO"), QString::fromLatin1(tipos[i]));
    Evolucao->open();
}

// Processes again before anything else, so the sheet reflects the filter as it stands now and not
// the last one shown. It also leaves both movement queries open, which BitBtn1Click counts on.
void TAuditConta::w_ImprimeClick()
{
    w_ProcessaClick();
    auditoria::CabecalhoFicha cab;
    cab.todasContas = w_TodasContas->isChecked();
    cab.atendimento = Edit1->text().trimmed();
    cab.paciente = auditTexto(Paciente1, "A_NOME");
    cab.medico = auditTexto(Paciente, "NOMEMEDICO");
    cab.convenio = auditTexto(Paciente, "NOMECONVENIO");
    cab.cid = auditTexto(Paciente, "A_CID");
    // With "all accounts" there may be no account loaded; the admission is then left unset. When
    // there is one, the date and the hour come from two separate fields and are joined here.
    if (Paciente->active() && !Paciente->isEmpty())
        cab.admissao = QDateTime(Paciente->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date(),
                                 Paciente->fieldByName(QStringLiteral("A_HORA"))->asDateTime().time());
    cab.inicio = w_Inicio->date();
    cab.fim = w_Fim->date();
    const QStringList linhas = auditoria::textoFichaGastos(*ConsultaSaida, *ConsultaDevolucao, cab);
    // The text box is the source of the printed form, and it keeps the text afterwards so that
    // BitBtn4Click can print it in its own layout.
    RichEdit1->setPlainText(linhas.join(QLatin1Char('\n')));
    const QString usuario = Dados() ? auditTexto(DadosUsuarios()->Vendedor, "A_NOME") : QString();
    // Held in a member so that the form outlives this call; the next sheet or audit report
    // replaces it.
    m_ficha = auditoria::formFichaGastos(RichEdit1->toPlainText(), usuario);
    mostraImpressao(*m_ficha);
    // The treatments come back on the one a drain chose.
    TDados* d = Dados();
    if (d && !Edit1->text().trimmed().isEmpty() && podeDrenarPagina()) {
        // With the signal blocked PageControl1Change does not run, so the account date is set here
        // and the treatments are reopened just below, instead of everything being done twice.
        const QSignalBlocker bloqueio(PageControl1);
        PageControl1->setCurrentWidget(m_ui->TelaTratamento);
        DataConta->setDate(w_Fim->date());
    }
    if (d && !Edit1->text().trimmed().isEmpty()) {
        d->FixaCPS(Edit1->text().trimmed());
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        // Reopening Inter2 loses the current row, so the treatment saved by BitBtn1Click is looked
        // up again. An empty label means that none was chosen, and the cursor stays where the
        // opening left it.
        if (!w_Tratamento->text().isEmpty())
            DadosInternacao()->Inter2->locate(QStringLiteral("TRATAMENTO"), {w_Tratamento->text().toInt()});
    }
}

// Prints the text left by the last sheet without running any query, so it can differ from a filter
// changed since then.
void TAuditConta::BitBtn4Click()
{
    const QString usuario = Dados() ? auditTexto(DadosUsuarios()->Vendedor, "A_NOME") : QString();
    m_ficha = auditoria::formRelAuditoria(RichEdit1->toPlainText(), usuario);
    mostraImpressao(*m_ficha);
}

// Drains the listed movements into the account, after the checks of PodeDrenar and a confirmation.
// The parameters are collected before the question, since printing sets DataConta again from the
// end date; p keeps the date the user chose.
void TAuditConta::BitBtn1Click()
{
    TDados* d = Dados();
    auditoria::ParametrosDreno p;
    p.dataConta = DataConta->date();
    p.usaDataConta = CheckBox4->isChecked();
    p.fim = w_Fim->date();
    p.hora = w_hora->text();
    p.atendimento = Edit1->text().trimmed().toInt();
    if (!d || !auditoria::PodeDrenar(p)) return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("O procedimento irá importar dados do Estoque. Tem Certeza?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Saved before w_ImprimeClick, which reopens Inter2 and uses this label to come back to the
    // same treatment.
    w_Tratamento->setText(DadosInternacao()->Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->asString());
    w_ImprimeClick();
    // Comes after printing on purpose: the two queries passed here have just been run again with
    // the current filter, so what is drained is what the sheet lists.
    auditoria::DrenaItens(*ConsultaSaida, *ConsultaDevolucao, p);
}

void TAuditConta::BitBtn2Click()
{
    const QString texto = Edit1->text().trimmed();
    // Besides the typed code, the account must have been loaded by Edit1Exit, because the insurer
    // and the patient are taken from its row.
    if (texto.isEmpty() || !Paciente->active() || Paciente->isEmpty()) return;
    TDados* d = Dados();
    // Makes this account's patient current before the shared patient dataset is read further down
    // for the name, mother and birth date.
    if (d) d->FixaPaciente(Paciente->fieldByName(QStringLiteral("CODIGOPAC"))->asString());
    if (!m_listaCobrado) m_listaCobrado = std::make_unique<TLista_Cobrado_Dev_CPS>();
    TLista_Cobrado_Dev_CPS::Selecao s;
    s.atendimento = texto.toInt();
    s.convenio = Paciente->fieldByName(QStringLiteral("CONVENIO"))->asInteger();
    s.porData = ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja Filtrar por data?"), ui::Buttons::YesNo) ==
                ui::Answer::Yes;
    s.inicio = w_Inicio->date();
    s.fim = w_Fim->date();
    s.folhaGasto = w_folhagasto->isChecked();
    s.centroCustos = QStringLiteral("Centro de Custos:") + w_CC1->text() + QLatin1Char('-') + w_Custo1->currentText().trimmed() +
                     QStringLiteral(" até ") + w_CC2->text() + QLatin1Char('-') + w_Custo2->currentText().trimmed();
    // Without an open patient row the report falls back on the name from Paciente1, and the mother
    // and birth date stay unset.
    if (d && DadosPacientes()->Paciente->active() && !DadosPacientes()->Paciente->isEmpty()) {
        s.paciente = auditTexto(DadosPacientes()->Paciente, "A_NOME");
        s.mae = auditTexto(DadosPacientes()->Paciente, "MAE");
        s.nascimento = DadosPacientes()->Paciente->fieldByName(QStringLiteral("NASC"))->asDateTime().date();
    } else {
        s.paciente = auditTexto(Paciente1, "A_NOME");
    }
    s.usuario = d ? auditTexto(DadosUsuarios()->Vendedor, "A_NOME") : QString();
    try {
        // A null report means there is nothing to show, and the click ends without a message from
        // here.
        if (report::Report* r = m_listaCobrado->prepara(s)) mostraImpressao(*r);
    } catch (const db::Abort&) {
        // Has to be caught ahead of std::exception and passed on; otherwise a deliberate abort
        // could be shown to the user as an error.
        throw;
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Erro: ") + QString::fromUtf8(e.what()));
    }
}

// Tells who created and last changed the note in the current grid row, then its order, then the
// purchase entry the item came from. Each part appears only when its data is there. A closed or
// empty query gives an empty text.
QString TAuditConta::TextoResponsabilidade(bool saida)
{
    db::Query* q = saida ? ConsultaSaida : ConsultaDevolucao;
    if (!q->active() || q->isEmpty()) return QString();
    const QString nota = saida ? QStringLiteral("Nota de Saida") : QStringLiteral("Nota de Devolucão");
    QStringList l;
    const QString criador = auditNomeUsuario(q->fieldByName(QStringLiteral("CODIGO"))->value());
    // The date depends on the name: when the user code leads to no name, both lines are left out.
    if (!criador.isEmpty()) {
        l << QStringLiteral("Responsável pela inclusão da %1: ").arg(nota) + criador;
        l << (saida ? QStringLiteral("Data da Inclusão nota de Saida: ") : QStringLiteral("Data da Inclusão nota de Devolução: ")) +
                 auditCarimbo(q->fieldByName(QStringLiteral("DATA1"))->value());
    }
    const QVariant alterou = q->fieldByName(QStringLiteral("A_CODIGO1"))->value();
    // A null code converts to 0, so this one test covers both a note never changed and one without
    // a user.
    if (alterou.toInt() != 0) {
        l << QStringLiteral("Responsável pela Ult. Alteração %1:").arg(nota) + auditNomeUsuario(alterou);
        l << (saida ? QStringLiteral("Data da Ultima Alteração da Nota de Saida: ")
                    : QStringLiteral("Data da Ultima Alteração da Nota de Devolução: ")) +
                 auditCarimbo(q->fieldByName(QStringLiteral("DATA2"))->value());
    }
    l << QString(40, QLatin1Char('-')) + QLatin1Char('x') + QString(40, QLatin1Char('-'));
    const QVariant pedido = q->fieldByName(QStringLiteral("PEDIDO"))->value();
    if (!pedido.isNull() && pedido.toInt() != 0) {
        db::Query pv(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        pv.setSql(QStringLiteral("SELECT CODIGO, A_CODIGO1, DATA1, DATA2 FROM PV1 WHERE NUMERO = :N"));
        pv.setParam(QStringLiteral("N"), pedido.toInt());
        pv.open();
        if (!pv.isEmpty()) {
            const QVariant c1 = pv.field(0)->value();
            const QVariant c2 = pv.field(1)->value();
            // On an issue, an order without a user of its own is described as dispensed by
            // schedule. The creator and the last change are tested separately, so an order with
            // neither shows the sentence twice; returns show nothing in its place.
            const QString viaHorario = QStringLiteral("Dispensado via aprazamento por Horário! Mesmo usuário da Saida");
            if (c1.toInt() != 0) {
                l << QStringLiteral("Responsável pela inclusão do Pedido: ") + auditNomeUsuario(c1);
                l << QStringLiteral("Data da Inclusão Pedido:") + auditCarimbo(pv.field(2)->value());
            } else if (saida) {
                l << viaHorario;
            }
            if (c2.toInt() != 0) {
                l << QStringLiteral("Responsável pela Ult. Alteração do Pedido:") + auditNomeUsuario(c2);
                l << QStringLiteral("Data da Ultima Alteração do Pedido:") + auditCarimbo(pv.field(3)->value());
            } else if (saida) {
                l << viaHorario;
            }
        }
    }
    const QString codigo = q->fieldByName(QStringLiteral("CODIGOBARRA"))->asString();
    bool ok = false;
    // The entry sequence is in the ten characters after the first one of the barcode, and anything
    // beyond them is ignored. "10000012345" gives "0000012345", that is 12345. A barcode that is
    // too short, not numeric there, or too large for an int clears ok and skips the traceability.
    const int sequencia = codigo.mid(1, 10).trimmed().toInt(&ok);
    if (!codigo.trimmed().isEmpty() && ok) {
        try {
            db::Query e(SGBD()->Almoxa, SGBD()->TransAlmoxa);
            // Goes from the entry item to its header and then to the supplier. The inner joins
            // mean that an entry without a registered supplier adds no traceability block at all.
            e.setSql(QStringLiteral("SELECT E1.NUMERO, E1.DATAENTR, E1.NUMERONF, C.NOME, C.CGC\nFROM ENTRA2 E2\n"
                                    "INNER JOIN ENTRA1 E1 ON (E1.NUMERO=E2.ENTRADA)\n"
                                    "INNER JOIN CADASTRO C ON (C.FORNECEDOR=E1.CLIFOR)\nWHERE E2.SEQUENCIA = :S"));
            e.setParam(QStringLiteral("S"), sequencia);
            e.open();
            if (!e.isEmpty()) {
                l << QString() << QStringLiteral(" * * *RASTREABILIDADE * * * ");
                l << QStringLiteral("Entrada:") + e.field(0)->asString() + QStringLiteral(", Data:") +
                         e.field(1)->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", NF:") +
                         e.field(2)->asString().trimmed();
                l << e.field(4)->asString().trimmed() + QStringLiteral(" - ") + e.field(3)->asString().trimmed();
                l << QStringLiteral("Lote:") + q->fieldByName(QStringLiteral("LOTE"))->asString().trimmed();
                l << QStringLiteral("Validade:") + q->fieldByName(QStringLiteral("VALIDADE"))->asDateTime().date().toString(
                                                         QStringLiteral("dd/MM/yyyy"));
            }
        } catch (const db::Error&) {
            if (!saida) throw;   // the issue popup shows itself without the traceability
        }
    }
    return l.join(QLatin1Char('\r'));
}
