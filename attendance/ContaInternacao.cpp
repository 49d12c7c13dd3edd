// The inpatient account page of the attendance window: the treatments grid
// and its tools, the line grids edited in place, and what a change of
// attendance starts. Pricing and the line locks are the data module's; the
// commands that walk the account are attendance/ContaInternacaoRotinas.
#include "attendance/ContaInternacao.h"

#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QFocusEvent>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtCore/QMargins>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <exception>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/ContaAmbLinhas.h"
#include "attendance/ContaInternacaoRotinas.h"
#include "attendance/KitTratamento.h"
#include "attendance/LinhasInternacao.h"
#include "attendance/AutoriaConta.h"
#include "attendance/MudaTipodeConta.h"
#include "attendance/TransfTratProc.h"
#include "attendance/LancamentoHorario.h"
#include "core/Arredonda.h"
#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DescricoesGuia.h"
#include "data/Parametros.h"
#include "data/PrecoMatMed.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaFor.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "lookups/ConsultaMatMed2.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "ui_ContaInternacao.h"

namespace {

// Field names are plain ASCII, so Latin-1 reading is enough; titles hold accents such as "Cód" and
// have to be read as UTF-8, or the header would show broken letters.
ui::GridColumn contaIntColuna(const char* campo, const char* titulo, int largura, bool visivel)
{
    return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura, visivel};
}

// Takes the focus-in (or focus-out) of a grid to a handler.
class ContaIntFoco : public QObject {
public:
    // The filter belongs to `parent`, which deletes it, so callers install it with a bare `new`.
    // One filter waits for one event type; a grid that needs both focus-in and focus-out gets two
    // of them.
    ContaIntFoco(QObject* parent, std::function<void()> fn, QEvent::Type tipo = QEvent::FocusIn)
        : QObject(parent), m_fn(std::move(fn)), m_tipo(tipo)
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The handler runs before the grid sees the event. QObject::eventFilter returns false, so
        // the focus change still reaches the grid afterwards and the handler cannot swallow it.
        if (e->type() == m_tipo) ui::runGuarded(m_fn);
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_fn;
    QEvent::Type m_tipo;
};

// A control entered by the user: the focus coming back from a message box or
// a popup is no new entry.
class ContaIntEntrada : public QObject {
public:
    // For a handler that itself shows a message box: closing the box gives the focus back to the
    // control, and without the test on the reason that return would call the handler again and
    // show the box without end.
    ContaIntEntrada(QObject* parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
            // A mouse click or the Tab key brings its own reason and runs the handler; the window
            // becoming active again, or a popup closing, does not.
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) ui::runGuarded(m_fn);
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_fn;
};

// `dono` is the context of the connection: when it is destroyed, Qt drops the connection, so a
// handler that captured it is not called on a dead object.
void contaIntLiga(QPushButton* b, QObject* dono, std::function<void()> fn)
{
    QObject::connect(b, &QPushButton::clicked, dono, [fn] { ui::runGuarded(fn); });
}

// A popup item; a checkable one gets its new check state.
QAction* contaIntItem(QMenu* menu, const char* nome, const char* titulo, std::function<void(bool)> fn, bool checavel = false)
{
    QAction* a = menu->addAction(QString::fromUtf8(titulo));
    a->setObjectName(QLatin1String(nome));
    a->setCheckable(checavel);
    // Plain items get false here, which is why their handlers leave the parameter unnamed; a
    // checkable item gets the state it has just taken. The menu is the context, so the connection
    // ends with it.
    QObject::connect(a, &QAction::triggered, menu, [fn](bool marcado) { ui::runGuarded([&] { fn(marcado); }); });
    return a;
}

}  // namespace

// Takes over widgets that already stand on the attendance window, finding them by object name: it
// moves the treatments grid into a new row with the tools, puts the button panels into the line
// tabs, then connects buttons, grids, menus and the data sources. Renaming one of those widgets in
// the window breaks its link here without a compile error.
TContaInternacao::TContaInternacao(TCad_CPS* janela)
    : QWidget(janela), m_janela(janela), m_ui(std::make_unique<Ui::ContaInternacao>())
{
    setObjectName(QStringLiteral("ContaInternacao"));
    m_ui->setupUi(this);
    // The widget itself stays hidden and serves as owner; its panels become visible because adding
    // them to the layouts of the window gives them a new parent.
    hide();
    // The page takes the current moment from this function, in DBGridInter2CellClick,
    // SpeedButton45Click and DBEdit1Change, so putting another function here moves the clock for
    // those three together.
    agora = [] { return QDateTime::currentDateTime(); };
    m_tratamentos = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGridInter2"));
    m_procedimentos = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGridInter3"));
    m_matmed = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGrid32"));
    QWidget* pagina = janela->findChild<QWidget*>(QStringLiteral("Tela3"));
    auto* lay = pagina ? qobject_cast<QBoxLayout*>(pagina->layout()) : nullptr;
    // Without the page's box layout or one of the three grids the constructor stops here: no
    // button, menu or data source is connected, and the widget stays an empty, hidden one.
    if (!lay || !m_tratamentos || !m_procedimentos || !m_matmed) return;

    // The tool panel stands right of the treatments grid; each line tab
    // gets its buttons above its grid.
    const int onde = lay->indexOf(m_tratamentos);
    // The position had to be read before this line: once the grid is out of the layout its index
    // is -1, and the new row would land at the top through the fallback further down.
    lay->removeWidget(m_tratamentos);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(3);
    // The stretch of 1 gives the spare width to the grid; the tool panel, added without a stretch,
    // keeps the width it asks for.
    linha->addWidget(m_tratamentos, 1);
    linha->addWidget(m_ui->PanelTratamentos);
    // The entry filter and the account print stand by the treatments too, in
    // a column of their own: the lines below keep the row they would take.
    auto* filtro = pagina->findChild<QPushButton*>(QStringLiteral("SpeedButton8"));
    auto* impressao = pagina->findChild<QPushButton*>(QStringLiteral("BitBtnContaInternamento"));
    if (filtro && impressao) {
        QBoxLayout* antiga = nullptr;
        // indexOf looks at a layout's direct items, so the match is the row that really holds the
        // button. The page's own layout is left out because the layout found here may be deleted
        // below.
        for (QBoxLayout* l : pagina->findChildren<QBoxLayout*>())
            if (l != lay && l->indexOf(filtro) >= 0) antiga = l;
        auto* coluna = new QVBoxLayout;
        coluna->setSpacing(3);
        for (QPushButton* b : {filtro, impressao}) {
            // The button leaves its old row before it joins the column, so that it does not belong
            // to two layouts at once.
            if (antiga) antiga->removeWidget(b);
            coluna->addWidget(b);
        }
        coluna->addStretch();
        linha->addLayout(coluna);
        // Their emptied row goes, with the spacing it took.
        if (antiga && lay->indexOf(antiga) >= 0) {
            // removeItem only takes the row out and leaves its ownership to the caller, hence the
            // delete. A row nested deeper than the page's own layout is not reached by this and
            // stays, without these buttons.
            lay->removeItem(antiga);
            delete antiga;
        }
    }
    // The row goes where the grid stood, which keeps the treatments above the line tabs.
    lay->insertLayout(onde < 0 ? 0 : onde, linha);
    // The line tabs take the height the treatments leave; their grids ask for
    // no more than their titles and a line, so that the page fits the window
    // without scrolling.
    if (auto* abas = janela->findChild<QWidget*>(QStringLiteral("PageControl4"))) lay->setStretchFactor(abas, 1);
    // One section for the titles, one for a line, and 4 pixels for the frame: with a default
    // section of 24 pixels the minimum is 2 * 24 + 4 = 52.
    for (ui::DBGrid* g : {m_procedimentos, m_matmed}) g->setMinimumHeight(2 * g->verticalHeader()->defaultSectionSize() + 4);
    for (auto [painel, aba] : {std::pair{m_ui->Panel9, "TabSheet4"}, std::pair{m_ui->Panel10, "TabSheet5"}})
        if (auto* l = qobject_cast<QBoxLayout*>(janela->findChild<QWidget*>(QLatin1String(aba))->layout())) {
            // Index 0 puts the buttons above the grid that the tab already holds.
            l->insertWidget(0, painel);
            // The tab's frame is margin enough above and below.
            const QMargins m = l->contentsMargins();
            l->setContentsMargins(m.left(), 0, m.right(), 0);
        }

    contaIntLiga(m_ui->IncluirTratConta, this, [janela] { janela->IncluiTratamento(); });
    contaIntLiga(m_ui->BitBtn9, this, [this] { BitBtn9Click(); });
    contaIntLiga(m_ui->SpeedButton36, this, [] { core::MostraOrientacaoProcedimento(regra::tx(DadosInternacao()->Inter3, "CODIGOAMB").trimmed()); });
    contaIntLiga(m_ui->SpeedButton37, this, [this] { SpeedButton37Click(); });
    // Items of the account by the hour change the account.
    contaIntLiga(m_ui->InsereHorario, this, [this] {
        m_janela->ExigeDireito(TCad_CPS::Direito::Alterar);
        LancaProcedimentoPorHorario(this, true);
    });
    contaIntLiga(m_ui->AlteraHorario, this, [this] {
        m_janela->ExigeDireito(TCad_CPS::Direito::Alterar);
        LancaProcedimentoPorHorario(this, false);
    });
    contaIntLiga(m_ui->SpeedButton38, this, [this] { SpeedButton38Click(); });
    // Shares the handler of SpeedButton38: a kit is entered by the key of the current treatment,
    // so it makes no difference which of the two buttons was pressed.
    contaIntLiga(m_ui->SpeedButton42, this, [this] { SpeedButton38Click(); });
    contaIntLiga(m_ui->SpeedButton39, this, [this] { SpeedButton39Click(); });
    contaIntLiga(m_ui->SpeedButton41, this, [this] { SpeedButton41Click(); });
    contaIntLiga(m_ui->SpeedButton43, this, [this] { SpeedButton43Click(); });
    contaIntLiga(m_ui->SpeedButton50, this, [this] { SpeedButton50Click(); });
    contaIntLiga(m_ui->BitBtn10, this, [this] { BitBtn10Click(); });
    contaIntLiga(m_ui->BitBtn11, this, [this] { BitBtn11Click(); });
    // Entered while the list takes over attendances, it tells how to take one.
    m_ui->CheckBox29->installEventFilter(new ContaIntEntrada(this, [this] { CheckBox29Enter(); }));
    {
        auto* transfere = new QPushButton(QStringLiteral("Transferir"), m_ui->Panel9);
        transfere->setObjectName(QStringLiteral("SpeedButton45"));
        transfere->setToolTip(QStringLiteral("Transfeir Procedimentos/Taxas Entre Tratamentos"));
        // Goes in just before the last item of the panel: with five items the index is 4. In an
        // empty layout the index would be -1, which Qt takes as "at the end".
        if (auto* l = qobject_cast<QBoxLayout*>(m_ui->Panel9->layout())) l->insertWidget(l->count() - 1, transfere);
        contaIntLiga(transfere, this, [this] { SpeedButton45Click(); });
    }
    if (auto* retira = janela->findChild<QPushButton*>(QStringLiteral("w_RetiraDataEnvio")))
        contaIntLiga(retira, this, [this] { w_RetiraDataEnvioClick(); });

    ligaGrades();
    ligaMenus();

    // A move to another treatment reads the attendance's totals again.
    connect(DadosInternacao()->xInter2, &db::DataSource::recordChanged, this, [] {
        // An open query keeps the rows it has read, so it must be closed and opened to run again
        // for the totals. One that is not open stays closed.
        if (db::Query* t = DadosAtendimento()->CPSTOTAL; t && t->active()) {
            t->close();
            t->open();
        }
    });
    // The treatment tools wait while a line is being typed.
    connect(DadosInternacao()->xInter3, &db::DataSource::stateChanged, this, [this] { habilitaFerramentas(); });
    connect(DadosInternacao()->xInter32, &db::DataSource::stateChanged, this, [this] { habilitaFerramentas(); });
    // Only the lines of the tab in front stay open.
    if (auto* abas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl4")))
        connect(abas, &QTabWidget::currentChanged, this, [abas] {
            ui::runGuarded([abas] {
                // With no account open there is nothing to read. The test comes first because
                // opening lines without their treatment would have no treatment to belong to.
                if (!DadosInternacao()->Inter2->active()) return;
                const bool honorarios = abas->currentIndex() == 0;
                db::DataSet* fecha = honorarios ? DadosInternacao()->Inter32 : DadosInternacao()->Inter3;
                db::DataSet* abre = honorarios ? DadosInternacao()->Inter3 : DadosInternacao()->Inter32;
                // Closed only while browsing: closing a dataset with a line in insert or edit
                // would lose what was typed. Going to tab 0 closes Inter32 and opens Inter3; going
                // to the other tab does the reverse.
                if (fecha->state() == db::State::Browse) fecha->close();
                if (!abre->active()) abre->open();
            });
        });
    // The code shown in this edit is the sign that the window moved to another attendance;
    // DBEdit1Change then decides whether it really is a different one.
    if (auto* codigo = janela->findChild<QLineEdit*>(QStringLiteral("DBEdit1")))
        connect(codigo, &QLineEdit::textChanged, this, [this] { DBEdit1Change(); });
}

// Defined here and not in the class, because the unique_ptr needs the complete Ui type to delete
// it, and that type comes from the ui_ header included by this source.
TContaInternacao::~TContaInternacao() = default;

// Defines the columns first, since the later steps find them by field name or position, then adds
// focus handling, keys, painting, heights and sorting. A column given false starts hidden but
// exists, so mostraColuna can show it later without building the grid again.
void TContaInternacao::ligaGrades()
{
    const auto c = [](const char* campo, const char* titulo, int largura, bool visivel = true) {
        return contaIntColuna(campo, titulo, largura, visivel);
    };
    m_tratamentos->setColumns({c("TRATAMENTO", "Cód", 45), c("NOME", "Tratamento", 200), c("A_VIA", "Via", 30), c("A_DATA", "Data", 78),
                               c("A_HORA", "Hora", 50), c("A_DATAFIM", "Dt Final", 78), c("A_HORAFIM", "Hr Final", 55),
                               c("A_ENVIO", "Envio", 78), c("A_DATADIA", "Faturado", 78), c("A_VALOR", "Valor", 85),
                               c("A_VALOR1", "Valor MM", 85), c("TOTAL", "Total", 85), c("PARCELA", "Parcela", 50),
                               c("FATURANO", "Fatura", 55), c("TIPOFATURAMENTO_TISS", "Tipo", 40)});
    // CODIGOAMB1 starts hidden to agree with its unchecked menu item in Menu3; A_SITUACAO starts
    // hidden until the user's right is read at the end of this method.
    m_procedimentos->setColumns(
        {c("A_DATA", "Data", 70), c("A_HORA", "Hora", 50), c("HORAFINAL", "Hora Final", 60), c("CODIGOAMB", "Codigo", 85),
         c("A_NOME", "Descrição Proced./Taxa", 240), c("A_MEDICOS", "Prof.", 50), c("A_NOME1", "Nome do Profissional", 160),
         c("QUANTIDADE", "Quant.", 45), c("VALOR", "Valor", 80), c("CODESP", "Cod. Esp.", 55), c("PORTE", "Porte", 45),
         c("SENHA", "Senha", 80), c("COBRAR", "Cobrar", 45), c("UNIDADENEGOCIO", "Unid. Negócio", 80, false),
         c("TECNICA", "Técnica", 55), c("GRAUPARTICIPACAO", "Grau", 40), c("CODIGOAMB1", "Codigo Disco", 85, false),
         c("A_SITUACAO", "Pago no ato", 60, false), c("GLOSATIPO", "Glosa Interna", 80, false),
         c("GLOSATIPO2", "Glosa Externa", 80, false), c("VIA", "Via", 110)});
    // Two columns bear the title "TISS": the field TISSBRAS, hidden until its menu item is
    // checked, and the field TISS, visible from the start. The menu items find their column by
    // field name, so the equal titles do not matter to them.
    m_matmed->setColumns({c("A_DATA", "Data", 70), c("A_HORA", "Hora", 50), c("CODIGOMM", "Mat/Med.", 65), c("A_CODAMB", "Cod. AMB", 80),
                          c("A_NOME", "Descrição", 240), c("DESC_MEDIDA", "Unidade", 65), c("QUANTIDADE", "Quant.", 45),
                          c("VALOR", "Valor", 75), c("TOTAL", "Total", 80), c("A_MEDICOS", "Prof.", 50),
                          c("NOMEMEDICO", "Nome do Profissional", 150), c("UNIDADENEGOCIO", "Unid. Negócio", 80, false),
                          c("COBRAR", "Cobrar", 45), c("TISSBRAS", "TISS", 80, false), c("CUSTO", "Custo", 70, false),
                          c("FORNECEDOR", "Fornecedor", 70), c("NF", "NF", 60), c("GLOSATIPO", "Glosa Interna", 80, false),
                          c("GLOSATIPO2", "Glosa Externa", 80, false), c("SAIDA", "Saída Estoq.", 75), c("TISS", "TISS", 80),
                          c("ANVISA", "ANVISA", 90), c("TUSS", "TUSS (Padrão)", 90), c("SIMPRO", "SIMPRO (Padrao)", 90),
                          c("STATUS", "Status", 45)});

    // The treatments grid selects whole rows; treatments are typed in their window.
    m_tratamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click starts with an ordinary click, so DBGridInter2CellClick has already run by
    // the time DBGridInter2DblClick checks the account.
    connect(m_tratamentos, &QAbstractItemView::clicked, this, [this] { ui::runGuarded([this] { DBGridInter2CellClick(); }); });
    connect(m_tratamentos, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { DBGridInter2DblClick(); }); });
    // Working on the treatments saves the attendance being typed first.
    m_tratamentos->installEventFilter(new ContaIntFoco(this, [this] {
        // Presses the window's own confirm button instead of posting the dataset, so the save goes
        // through whatever that button does. QPushButton::click does nothing on a disabled button,
        // and then the attendance stays in insert or edit.
        db::DataSet* cab = DadosAtendimento()->CPS1;
        if (cab->state() == db::State::Insert || cab->state() == db::State::Edit)
            if (auto* b = m_janela->findChild<QPushButton*>(QStringLiteral("Confirmar"))) b->click();
    }));
    // Opens the treatment lookup from the TRATAMENTO column while a treatment is being typed.
    // Returning false passes the key on; returning true marks it as used, even when the lookup was
    // closed without a choice.
    m_tratamentos->onKeyDown = [this](QKeyEvent* e) {
        db::Field* f = m_tratamentos->dataModel()->columnField(m_tratamentos->currentIndex().column());
        db::DataSet* parte = DadosInternacao()->Inter2;
        const int k = e->key();
        const bool tecla = k == Qt::Key_F1 || k == Qt::Key_Space || (k >= Qt::Key_A && k <= Qt::Key_Z);
        if (!f || f->fieldName().compare(QLatin1String("TRATAMENTO"), Qt::CaseInsensitive) != 0 || !tecla ||
            parte->state() == db::State::Browse)
            return false;
        ui::runGuarded([&] {
            TConsulta* c = Consulta();
            // A letter starts the lookup with itself: pressing "c" passes "c". F1 and Space are no
            // search text, so they pass an empty string, which also clears what an earlier lookup
            // left here.
            c->TeclaInicial = (k >= Qt::Key_A && k <= Qt::Key_Z) ? e->text() : QString();
            if (c->mostra(QStringLiteral("Tratamento")) == TConsulta::Escolheu)
                regra::poe(parte, "TRATAMENTO", c->propriedade(QStringLiteral("Tratamento")).toInt());
        });
        return true;
    };
    // Chooses the text colour by the first test that fits, so the order counts: a row with a
    // FATURANO comes before a row whose CONVENIO differs from the attendance's. A row that is
    // both, say FATURANO 15 under another CONVENIO, is blue and not red.
    m_tratamentos->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f) {
        const bool selecionada = opt.state & QStyle::State_Selected;
        const bool focada = opt.state & QStyle::State_HasFocus;
        const QColor realceTexto = opt.palette.color(QPalette::HighlightedText);
        QColor cor = Qt::black;
        // Blue turns yellow when the row is selected but the cell has no focus; the focused cell
        // keeps blue.
        if (linhasint::Valor(m_tratamentos, linha, "FATURANO").toInt() != 0)
            cor = selecionada && !focada ? QColor(Qt::yellow) : QColor(Qt::blue);
        else if (linhasint::Valor(m_tratamentos, linha, "CONVENIO").toInt() != regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO"))
            cor = selecionada || focada ? QColor(Qt::magenta) : QColor(Qt::red);
        else if (focada)
            cor = realceTexto;
        else if (selecionada)
            cor = linha % 2 ? QColor(Qt::white) : realceTexto;
        return linhasint::PintaCelula(p, opt, linha, f, linhasint::Fundo(opt, linha), cor, opt.font);
    };

    // The line grids edit in place, as every window typing into a treatment shows them.
    ui::DBGrid* gp = m_procedimentos;
    ui::DBGrid* gm = m_matmed;
    linhasint::LigaGrades(gp, gm);
    // The supplier's lookup also opens by Space.
    gm->onKeyDown = [gm](QKeyEvent* e) {
        // Plain Space only: with Ctrl or Shift held, and in columns other than FORNECEDOR, the key
        // goes on to the grid. In FORNECEDOR the result of lookupKey tells whether it was used.
        if (e->key() != Qt::Key_Space || e->modifiers() != Qt::NoModifier) return false;
        db::Field* f = gm->dataModel()->columnField(gm->currentIndex().column());
        return f && f->fieldName().compare(QLatin1String("FORNECEDOR"), Qt::CaseInsensitive) == 0 && gm->lookupKey(Qt::Key_Space, QString());
    };
    // The treatments show two of theirs (an admission seldom has more), one
    // while lines are typed: the lines below get the room.
    const int alturaTratamentos =
        m_tratamentos->horizontalHeader()->sizeHint().height() + 2 * m_tratamentos->verticalHeader()->defaultSectionSize() + 4;
    // Minimum 42 and a movable maximum make the grid's height switch between two values. With a
    // header of 25 and rows of 24 pixels the taller one is 25 + 2 * 24 + 4 = 77; setting the
    // maximum to 42 as well pins the grid at the short one.
    m_tratamentos->setMinimumHeight(42);
    m_tratamentos->setMaximumHeight(alturaTratamentos);
    for (ui::DBGrid* g : {gp, gm}) {
        // Entering a line grid lowers the treatments to their minimum; the focus-out filter that
        // follows gives the height back.
        g->installEventFilter(new ContaIntFoco(this, [this] { m_tratamentos->setMaximumHeight(42); }));
        // Its own cell editors keep the focus inside the grid.
        g->installEventFilter(new ContaIntFoco(
            this,
            [this, g, alturaTratamentos] {
                // While the focus-out event is being handled, the next focus widget is not settled
                // yet, so the question is put off until the event loop runs again. An editor
                // opened in a cell is a descendant of the grid and keeps the treatments short;
                // with no focus widget at all the height comes back.
                QTimer::singleShot(0, this, [this, g, alturaTratamentos] {
                    QWidget* foco = QApplication::focusWidget();
                    if (!foco || (foco != g && !g->isAncestorOf(foco))) m_tratamentos->setMaximumHeight(alturaTratamentos);
                });
            },
            QEvent::FocusOut));
    }
    connect(gp, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { DBGridInter3DblClick(); }); });

    m_tratamentos->horizontalHeader()->setSectionsClickable(true);
    connect(m_tratamentos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([this, coluna] { Ordena(m_tratamentos, coluna); }); });
    // "Pago no ato" shows for a user given the right, never for the master user.
    const bool pagoNoAto = !UsuarioMestre(PrecificacaoMatMed().usuario()) &&
                           m_janela->DireitoCPS(TCad_CPS::Direito::Permissao, QStringLiteral("Informar pagamento do médico no ato"));
    mostraColuna(gp, "A_SITUACAO", pagoNoAto);
}

// Builds one popup for each of the three grids. The object names are more than labels: Menu3Popup
// finds an action by its name, so a name changed here must be changed there too.
void TContaInternacao::ligaMenus()
{
    Menu4 = new QMenu(this);
    Menu4->setObjectName(QStringLiteral("Menu4"));
    contaIntItem(Menu4, "IncluirTratamentocomplementaraFatura1", "Incluir Tratamento complementar a Fatura",
                 [this](bool) { IncluirTratamentocomplementaraFatura1Click(); });
    contaIntItem(Menu4, "RecalcularInternamento1", "Recalcular Internamento", [this](bool) { RecalcularInternamento1Click(); });
    contaIntItem(Menu4, "AlteraoTipodeFatura1", "Altera o Tipo de Fatura", [this](bool) { AlteraoTipodeFatura1Click(); });

    Menu3 = new QMenu(this);
    Menu3->setObjectName(QStringLiteral("Menu3"));
    // The final true makes the item checkable. It starts unchecked, which agrees with the column
    // being hidden at first; from then on the check state is passed straight to mostraColuna.
    contaIntItem(Menu3, "MostarColunadoCodAMBdoMeioMagnetico1", "Mostar Coluna do Cod. AMB do Meio-Magnetico",
                 [this](bool v) { mostraColuna(m_procedimentos, "CODIGOAMB1", v); }, true);
    contaIntItem(Menu3, "ReorganizarDatapeloFechamentodaParcela1", "Reorganizar Data pelo Fechamento da Parcela",
                 [this](bool) { ReorganizarDatapeloFechamentodaParcela1Click(); });
    // Enabled or disabled by Menu3Popup each time the menu is about to open, according to the
    // insurer of the current treatment.
    contaIntItem(Menu3, "Calcular20Doppler1", "Calcular 20% Doppler", [this](bool) { Calcular20Doppler1Click(); });
    // The factor is the share that remains: 0.7 leaves 70% of the procedure's part of the price,
    // it does not take 70% off.
    contaIntItem(Menu3, "Calcular70somentesobreProcedimento1", "Calcular 70% somente sobre Procedimento",
                 [this](bool) { PercentualSobreProcedimento(0.7); });
    contaIntItem(Menu3, "Calcular50somentesobreProcedimento1", "Calcular 50% somente sobre Procedimento",
                 [this](bool) { PercentualSobreProcedimento(0.5); });
    contaIntItem(Menu3, "Calcular80paraRessonncia1", "Calcular 80% para Ressonância", [this](bool) { PercentualSobreProcedimento(0.8); });
    contaIntItem(Menu3, "irparaCadastrodeProcedimentos1", "Dados do Procedimento",
                 [this](bool) { m_janela->MostraDadosProcedimento(regra::inteiro(DadosInternacao()->Inter3, "CODIGOSERV")); });
    connect(Menu3, &QMenu::aboutToShow, this, [this] { ui::runGuarded([this] { Menu3Popup(); }); });

    MenuMatMedInt = new QMenu(this);
    MenuMatMedInt->setObjectName(QStringLiteral("MenuMatMedInt"));
    contaIntItem(MenuMatMedInt, "ExibirCdigoTissInt", "Exibir Código Tiss", [this](bool v) { mostraColuna(m_matmed, "TISSBRAS", v); }, true);
    contaIntItem(MenuMatMedInt, "ExibirCustodoMatMed1", "Exibir Custo do Mat/Med", [this](bool v) { mostraColuna(m_matmed, "CUSTO", v); }, true);
    contaIntItem(MenuMatMedInt, "d1", "Colocar itens de mat/med para cobrar = N", [this](bool) { d1Click(); });
    contaIntItem(MenuMatMedInt, "ColocaritensdematmedparacobrarS1", "Colocar itens de mat/med para cobrar = S",
                 [this](bool) { ColocaritensdematmedparacobrarS1Click(); });
    contaIntItem(MenuMatMedInt, "RecalcularPrecodoItemMatMed1", "Recalcular Preço do Item Mat/Med", [](bool) { containt::RecalculaPrecoMatMed(); });

    for (const auto& par : {std::pair{m_tratamentos, Menu4}, std::pair{m_procedimentos, Menu3}, std::pair{m_matmed, MenuMatMedInt}}) {
        // Named copies for the lambda (clang 14 captures no structured binding).
        const auto grade = par.first;
        const auto menu = par.second;
        // Qt sends customContextMenuRequested only under this policy. For a scrolling view the
        // point comes in viewport coordinates, so it is the viewport that maps it to the screen;
        // mapping from the grid would shift the menu by the headers.
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grade, &QWidget::customContextMenuRequested, this,
                [grade, menu](const QPoint& p) { menu->popup(grade->viewport()->mapToGlobal(p)); });
    }
}

void TContaInternacao::CheckBox29Enter()
{
    // The hint matters only while cbApropriar is checked; otherwise entering the box shows
    // nothing.
    auto* apropriar = m_janela->findChild<QCheckBox*>(QStringLiteral("cbApropriar"));
    if (apropriar && apropriar->isChecked())
        ui::warning(QStringLiteral("Para se apropriar do CPS basta dá um duplo clique na listagem abaixo"));
}

void TContaInternacao::mostraColuna(ui::DBGrid* grade, const char* campo, bool visivel)
{
    // A field without a column in the grid gives a negative index and the call does nothing.
    const int col = grade->dataModel()->columnOfField(QLatin1String(campo));
    if (col >= 0) grade->setColumnHidden(col, !visivel);
}

void TContaInternacao::habilitaFerramentas()
{
    // A closed dataset counts as free: one of the two is normally closed, because the tabs keep
    // only their own lines open, and it must not hold the tools back.
    const bool linhas = DadosInternacao()->Inter3->state() == db::State::Browse || !DadosInternacao()->Inter3->active();
    const bool matmed = DadosInternacao()->Inter32->state() == db::State::Browse || !DadosInternacao()->Inter32->active();
    const bool livre = linhas && matmed;
    // Looked for on the account page, where they stand.
    QWidget* pagina = m_janela->findChild<QWidget*>(QStringLiteral("Tela3"));
    // The three buttons go on and off together. One line in insert or edit, in either grid, is
    // enough to disable them; the next state change that finds both free enables them again.
    for (const char* nome : {"IncluirTratConta", "SpeedButton8", "BitBtnContaInternamento"})
        if (auto* b = pagina ? pagina->findChild<QPushButton*>(QLatin1String(nome)) : nullptr) b->setEnabled(livre);
}

void TContaInternacao::DBGridInter2CellClick()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    // A treatment still being inserted is skipped: a click on its row while typing must not start
    // entries for a treatment that has not been saved.
    if (!parte->active() || parte->isEmpty() || parte->state() == db::State::Insert) return;
    QWidget* vistas[] = {m_tratamentos, m_procedimentos};
    // Painting stops on both grids while the entries are made, so they do not flicker through
    // every record. The local object turns it back on in its destructor, also when LancaDiarias
    // ends by an exception.
    for (QWidget* w : vistas) w->setUpdatesEnabled(false);
    struct Volta {
        QWidget** w;
        ~Volta()
        {
            for (int i = 0; i < 2; ++i) w[i]->setUpdatesEnabled(true);
        }
    } volta{vistas};
    containt::LancaDiarias(agora());
}

void TContaInternacao::DBGridInter2DblClick() { containt::ChecaConta(); }

void TContaInternacao::IncluirTratamentocomplementaraFatura1Click()
{
    m_janela->ExigeDireito(TCad_CPS::Direito::Alterar);
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return;
    TConsulta* c = Consulta();
    c->TeclaInicial.clear();
    if (c->mostra(QStringLiteral("Tratamento")) != TConsulta::Escolheu) return;
    const int escolhido = c->propriedade(QStringLiteral("Tratamento")).toInt();
    // toInt gives 0 for an empty or unreadable code, so 0 is taken as no choice.
    if (escolhido == 0) return;
    containt::IncluiComplementar(escolhido);
}

void TContaInternacao::RecalcularInternamento1Click() { containt::TotaisInternamento(); }

void TContaInternacao::AlteraoTipodeFatura1Click()
{
    m_janela->ExigeDireito(TCad_CPS::Direito::Alterar);
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return;
    // A treatment in insert or edit is saved first, and its key is read only afterwards: the
    // dialog receives nothing but INTER2NO, so it needs the record as stored.
    if (parte->state() != db::State::Browse) parte->post();
    auto* dialogo = ui::dialogoProprio<TMudaTipodeConta>(m_janela);
    dialogo->abre(regra::inteiro(parte, "INTER2NO"));
    dialogo->exec();
}

void TContaInternacao::SpeedButton45Click()
{
    db::DataSet* atendimento = DadosAtendimento()->CPS1;
    if (!atendimento->active() || atendimento->isEmpty()) return;
    auto* dialogo = ui::dialogoProprio<TTransfTratProc>(m_janela);
    // An empty A_DATAFAT becomes an invalid QDate in toDate, not some default day.
    dialogo->setCPS(regra::inteiro(atendimento, "CODIGOCPS"), atendimento->fieldByName(QStringLiteral("A_DATAFAT"))->value().toDate(),
                    agora());
    dialogo->exec();
}

// Empties the two dates that mark the treatment as sent and billed. A_ENVIO is also the field
// Inter3CODIGOAMBValidate looks at, so after this it no longer refuses a code for the treatment.
void TContaInternacao::w_RetiraDataEnvioClick()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!parte->active() || parte->isEmpty()) return;
    // A treatment already in edit or insert goes on as it is, so values typed before the click are
    // saved together with the two emptied dates.
    if (parte->state() == db::State::Browse) parte->edit();
    regra::poe(parte, "A_ENVIO", QVariant());
    regra::poe(parte, "A_DATADIA", QVariant());
    parte->post();
    // Makes the change lasting at once but keeps the transaction going, so the datasets that work
    // on it need not be opened again.
    SGBD()->TransFatura->commitRetaining();
}

void TContaInternacao::BitBtn9Click()
{
    autoriaconta::MostraTratamento();
}

namespace {

// A new line of the current treatment, typed in its grid.
void contaIntInclui(db::DataSet* linhas, QWidget* grade)
{
    // A line belongs to a treatment, so without a current one nothing is added. The lines may be
    // closed because their tab is not in front, and are opened before the append.
    if (!DadosInternacao()->Inter2->active() || DadosInternacao()->Inter2->isEmpty()) return;
    if (!linhas->active()) linhas->open();
    linhas->append();
    // Comes after the append, so the user lands on the new line; the grid's focus-in also shortens
    // the treatments grid.
    grade->setFocus();
}

}  // namespace

void TContaInternacao::SpeedButton37Click() { linhasint::Exclui(DadosInternacao()->Inter3, QStringLiteral("Excluir Procedimento?")); }
void TContaInternacao::SpeedButton41Click() { linhasint::Exclui(DadosInternacao()->Inter32, QStringLiteral("Excluir Mat/Med?")); }
void TContaInternacao::SpeedButton38Click()
{
    db::DataSet* tratamento = DadosInternacao()->Inter2;
    if (!tratamento->active() || tratamento->isEmpty()) return;
    kittratamento::LancaKit(tratamento->fieldByName(QStringLiteral("INTER2NO"))->asFloat(), m_janela);
}
void TContaInternacao::SpeedButton39Click() { contaIntInclui(DadosInternacao()->Inter3, m_procedimentos); }
void TContaInternacao::SpeedButton43Click() { contaIntInclui(DadosInternacao()->Inter32, m_matmed); }

void TContaInternacao::SpeedButton50Click()
{
    // The question comes before the test for a treatment, so it is asked even when there is then
    // nothing to change.
    if (!ui::confirm(QStringLiteral("Tem certeza que deseja anular a cobrança dos procedimentos fora do pacote?"))) return;
    if (!DadosInternacao()->Inter2->active() || DadosInternacao()->Inter2->isEmpty()) return;
    // One by one, each saved by its own rules; what was changed before a refusal stays.
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active()) linhas->open();
    linhas->first();
    while (!linhas->eof()) {
        // Lines already at "N" are passed over, so running this again after a refusal touches only
        // what is left. A line with PACOTE1 empty and COBRAR "S" becomes "N"; one with PACOTE1 "S"
        // keeps its value; a blank COBRAR counts as chargeable and becomes "N".
        if (regra::tx(linhas, "PACOTE1").trimmed() != QLatin1String("S") && regra::tx(linhas, "COBRAR").trimmed() != QLatin1String("N")) {
            linhas->edit();
            regra::poe(linhas, "COBRAR", QStringLiteral("N"));
            linhas->post();
        }
        linhas->next();
    }
    db::DataSet* mm = DadosInternacao()->Inter32;
    if (!mm->active()) mm->open();
    mm->first();
    while (!mm->eof()) {
        // Only the first seven characters count: codes such as "72000021" and "7200002" both give
        // "7200002" and are left alone.
        const QString classe = regra::tx(mm, "A_CODAMB").trimmed().left(7);
        if (classe != QLatin1String("7200000") && classe != QLatin1String("7200002") &&
            regra::tx(mm, "COBRAR").trimmed() != QLatin1String("N")) {
            mm->edit();
            regra::poe(mm, "COBRAR", QStringLiteral("N"));
            mm->post();
        }
        mm->next();
    }
}

void TContaInternacao::d1Click() { cobrarMatMed(QStringLiteral("N")); }

void TContaInternacao::ColocaritensdematmedparacobrarS1Click() { cobrarMatMed(QStringLiteral("S")); }

// Sets COBRAR to one value on the mat/med lines of the current treatment, in two passes: the keys
// of the lines that differ are collected, then each is found again and posted. SpeedButton50Click,
// by contrast, posts as it walks and keeps what was done before a refusal.
void TContaInternacao::cobrarMatMed(const QString& cobrar)
{
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de colocar todos itens para cobrar = ") + cobrar + QLatin1Char('?'))) return;
    db::DataSet* mm = DadosInternacao()->Inter32;
    if (!mm->active()) return;
    // A line still being typed is dropped, not saved, before the walk; the user has already
    // confirmed by then.
    if (mm->state() != db::State::Browse) mm->cancel();
    m_matmed->setUpdatesEnabled(false);
    struct Volta {
        QWidget* w;
        ~Volta() { w->setUpdatesEnabled(true); }
    } volta{m_matmed};
    // The keys first: a post may reopen the lines. Every line changes or none.
    QVariantList chaves;
    // With lines "S", "N", "S" and a target of "N", the keys of the first and third are kept and
    // the second is not posted at all.
    for (mm->first(); !mm->eof(); mm->next())
        if (regra::tx(mm, "COBRAR").trimmed() != cobrar) chaves << regra::campo(mm, "INTER3NO")->value();
    cadcps::postaJuntas(mm, [&] {
        for (const QVariant& chave : chaves) {
            // A line that cannot be found any more, after an earlier post reopened the dataset, is
            // skipped without a message.
            if (!mm->locate(QStringLiteral("INTER3NO"), {chave})) continue;
            mm->edit();
            regra::poe(mm, "COBRAR", cobrar);
            mm->post();
        }
    }, "INTER3NO");
}

// Does two jobs: it enables the Doppler item, and it leaves the Convenio dataset on the insurer of
// the current treatment. Calcular20Doppler1Click calls it for the second, since
// Inter3CODIGOAMBValidate reads TABHON from that record.
void TContaInternacao::Menu3Popup()
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    db::Query* cv = DadosConvenios()->Convenio;
    if (!parte->active() || parte->isEmpty()) return;
    if (!cv->active()) cv->open();
    cv->locate(QStringLiteral("CONVENIO"), {regra::campo(parte, "CONVENIO")->value()});
    // The item is offered only where TABCBHPM is 0. Without a treatment the method has returned
    // earlier and the item keeps its last state.
    if (QAction* a = Menu3->findChild<QAction*>(QStringLiteral("Calcular20Doppler1")))
        a->setEnabled(regra::inteiro(cv, "TABCBHPM") == 0);
}

// Stands in for the usual rule of CODIGOAMB while Calcular20Doppler1Click runs. It refuses when
// the treatment has a sending date, then looks the code up in the insurer's table and brings over
// the service key and name, leaving the price to the caller.
void TContaInternacao::Inter3CODIGOAMBValidate(db::Field& campo)
{
    db::DataSet* parte = DadosInternacao()->Inter2;
    if (!regra::txAberto(parte, "A_ENVIO").trimmed().isEmpty())
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Conta já enviada!\rContacte com o Faturamento"));
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT CODIGOSERV, A_NOME FROM SERVICOS WHERE TABELA = :TABELA AND A_CODAMB = :CODIGO"));
    // The same code may exist in several tables, so the search needs the insurer's TABHON too; the
    // Convenio dataset must already stand on the right record.
    q.setParam(QStringLiteral("TABELA"), regra::inteiro(DadosConvenios()->Convenio, "TABHON"));
    q.setParam(QStringLiteral("CODIGO"), campo.asString().trimmed());
    q.open();
    if (q.isEmpty()) {
        // A missing code warns but does not refuse: the line takes the code and keeps its former
        // CODIGOSERV and name, and the caller goes on to the price.
        ui::warning(QStringLiteral("Não foi encontrado código para Acrescimo de 20% na Tabela do convênio"));
        return;
    }
    db::DataSet* linhas = DadosInternacao()->Inter3;
    regra::poe(linhas, "CODIGOSERV", regra::campo(&q, "CODIGOSERV")->value());
    // The name is written only if the dataset has the field and it can be changed; a read-only one
    // is left alone.
    if (db::Field* nome = linhas->findField(QStringLiteral("A_NOME")); nome && !nome->readOnly) nome->setValue(regra::tx(&q, "A_NOME"));
}

void TContaInternacao::Calcular20Doppler1Click()
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active() || linhas->isEmpty()) return;
    // Positions the Convenio dataset on this treatment's insurer before the code is validated, as
    // it may stand elsewhere since the menu was last opened.
    Menu3Popup();
    // The add-on code takes the table's key and name without a price; the
    // data module's rule comes back on every way out.
    db::Field* codigo = linhas->fieldByName(QStringLiteral("CODIGOAMB"));
    auto regraCodigo = codigo->onValidate.replace([this](db::Field& f) { Inter3CODIGOAMBValidate(f); });
    // The guard is made right after the swap, so a refused code or a failed post still puts the
    // usual rule back. It holds the replaced rule by reference and moves it back, which is why it
    // must stay in this scope.
    auto volta = qScopeGuard([codigo, &regraCodigo] { (void)codigo->onValidate.replace(std::move(regraCodigo)); });
    if (linhas->state() == db::State::Browse) linhas->edit();
    // Setting the code runs the temporary rule, so it has to come after the swap above.
    regra::poe(linhas, "CODIGOAMB", QStringLiteral("33010242"));
    // Computed while A_FILME still holds its value: with VALOR 110 and A_FILME 10 the result is
    // (110 - 10) * 0.2 = 20. Emptying A_FILME first would give 22.
    regra::poe(linhas, "VALOR", core::Arredonda((regra::num(linhas, "VALOR") - regra::num(linhas, "A_FILME")) * 0.2));
    regra::poe(linhas, "A_FILME", 0);
    linhas->post();
}

// Applies the factor to the price without its film part, then adds the film back in full. With
// VALOR 110, A_FILME 10 and p = 0.7 the new price is 10 + 100 * 0.7 = 80.
void TContaInternacao::PercentualSobreProcedimento(double p)
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active() || linhas->isEmpty()) return;
    // A line without a film part stays as it is.
    const double filme = regra::num(linhas, "A_FILME");
    if (filme == 0) return;
    if (linhas->state() == db::State::Browse) linhas->edit();
    regra::poe(linhas, "VALOR", core::Arredonda(filme + (regra::num(linhas, "VALOR") - filme) * p));
    // The film is now inside VALOR, so its field goes to zero. That also ends a second run at the
    // test above: the percentage is not taken twice from the same line.
    regra::poe(linhas, "A_FILME", 0);
    linhas->post();
}

void TContaInternacao::ReorganizarDatapeloFechamentodaParcela1Click()
{
    m_procedimentos->setUpdatesEnabled(false);
    struct Volta {
        QWidget* w;
        ~Volta() { w->setUpdatesEnabled(true); }
    } volta{m_procedimentos};
    containt::ReorganizaDatas();
}

void TContaInternacao::BitBtn10Click()
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active() || linhas->isEmpty()) return;
    linhasint::Auditoria(linhas);
    ui::information(QStringLiteral("Codigo Interno do Procedimento:") + regra::tx(linhas, "CODIGOSERV") +
                    QStringLiteral("\rImportado Prescrição:") + regra::tx(linhas, "EXAME") + QStringLiteral("\rImportado Intercorrência:") +
                    regra::tx(linhas, "EXAME1"));
}

void TContaInternacao::BitBtn11Click()
{
    db::DataSet* linhas = DadosInternacao()->Inter32;
    if (linhas->active() && !linhas->isEmpty()) linhasint::Auditoria(linhas);
}

// Enters a discount on the line and carries the sum to the attendance. It works only for an
// insurer with FROMCONVENIO 13 and a user whose DescontoParticular parameter is "S"; for others
// the double click does nothing.
void TContaInternacao::DBGridInter3DblClick()
{
    db::DataSet* linhas = DadosInternacao()->Inter3;
    if (!linhas->active() || linhas->isEmpty()) return;
    if (regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO") != 13 || LeParametroUsuario(QStringLiteral("DescontoParticular"), QString()) != QLatin1String("S"))
        return;
    const std::optional<QString> texto =
        ui::inputBox(QStringLiteral("Informe o valor do desconto"), QStringLiteral("Digitar no formato: Ex:2,32"), QStringLiteral("0,00"));
    // Cancelling the box leaves the line as it was, while confirming an empty text counts as "0"
    // and so removes the discount.
    if (!texto) return;
    QString t = texto->trimmed();
    if (t.isEmpty()) t = QStringLiteral("0");
    bool ok = false;
    const double desconto = QString(t).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) {
        ui::error(QStringLiteral("'%1' não é um valor válido.").arg(t));
        db::abort();
    }
    if (linhas->state() == db::State::Browse) linhas->edit();
    regra::poe(linhas, "GLOSA", desconto);
    // Saved before the sum is read, because the query adds up the table and not the dataset's edit
    // buffer.
    linhas->post();
    // The attendance's discount is the sum of its lines' discounts.
    db::DataSet* cab = DadosAtendimento()->CPS1;
    db::Query q;
    NaPrincipal(q);
    // Sums by attendance and not by treatment: with discounts of 5 and 2.5 in two treatments the
    // attendance gets 7.5.
    q.setSql(QStringLiteral("SELECT SUM(GLOSA) AS GLOSA FROM INTER3 WHERE CODIGOINT = :CPS"));
    q.setParam(QStringLiteral("CPS"), regra::inteiro(cab, "CODIGOCPS"));
    q.open();
    // An attendance already in edit is not put in edit again; what was typed there is posted along
    // with the sum.
    if (cab->state() == db::State::Browse) cab->edit();
    regra::poe(cab, "GLOSA", q.fieldByName(QStringLiteral("GLOSA"))->asFloat());
    cab->post();
    SGBD()->TransFatura->commitRetaining();
    cab->refresh();
}

void TContaInternacao::Busca(bool matMed, const QString& campoNome, int tecla, const QString& primeira)
{
    linhasint::Busca(matMed, campoNome, tecla, primeira);
}

// Sorts by the clicked column. The line grids hand over to linhasint; the treatments are sorted
// here by rewriting the ORDER BY in the dataset's own SQL and opening it again.
void TContaInternacao::Ordena(ui::DBGrid* grade, int coluna)
{
    db::Field* f = grade->dataModel()->columnField(coluna);
    if (!f) return;
    if (grade != m_tratamentos) {
        linhasint::Ordena(grade == m_procedimentos ? DadosInternacao()->Inter3 : DadosInternacao()->Inter32, grade == m_matmed,
                          f->fieldName());
        return;
    }
    db::DataSet* ds = DadosInternacao()->Inter2;
    // Sorting closes the dataset, so it is refused while a treatment is being typed.
    if (!ds->active() || ds->state() != db::State::Browse) return;
    // The order comes from the program's own list of columns, never from typing.
    const QString nome = f->fieldName().toUpper();
    const bool crescente = ds->sql().value(6).trimmed() == QLatin1String("ASC");
    QString ordem;
    if (nome == QLatin1String("NOME"))
        ordem = QStringLiteral("ORDER BY Tratamento.NOME");
    else if (nome == QLatin1String("TRATAMENTO"))
        ordem = QStringLiteral("ORDER BY Inter2.INTER2NO");
    else if (nome == QLatin1String("A_NOME") || nome == QLatin1String("NOMEMEDICO"))
        return;
    else
        ordem = QStringLiteral("ORDER BY Inter2.") + nome;
    ds->close();
    ds->setSqlLine(5, ordem);
    // The direction flips at every sort, whichever column was clicked before: after a sort by date
    // in ASC, a click on the name sorts names in DESC.
    ds->setSqlLine(6, crescente ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    ds->open();
}

void TContaInternacao::DBEdit1Change()
{
    // Runs once the attendance has settled: the datasets of its account are
    // read again after the code shows.
    QTimer::singleShot(0, this, [this] {
        ui::runGuarded([this] {
            db::DataSet* cab = DadosAtendimento()->CPS1;
            // While an attendance is being inserted or edited it counts as none, so the notices
            // and the entries below wait until it has been saved.
            const bool tem = cab->active() && !cab->isEmpty() && cab->state() == db::State::Browse;
            const QString codigo = tem ? regra::tx(cab, "CODIGOCPS").trimmed() : QString();
            // Several text changes may each leave a timer pending; the first one to run handles
            // the attendance and the rest stop here. An empty code is remembered too, so going
            // from 120 to a new record and back to 120 shows its notices again.
            if (codigo == m_ultimoAtendimento) return;
            m_ultimoAtendimento = codigo;
            if (codigo.isEmpty()) return;
            const int numero = regra::inteiro(cab, "CODIGOCPS");
            Avisos(numero);
            StatusLaudo(numero);
            if (db::Field* guia = regra::campo(cab, "A_GUIA")) {
                // The field's label follows what the window shows beside it: "NF" gives "Nota
                // Fiscal". A missing label or another text gives "Número Guia Operadora".
                auto* rotulo = m_janela->controle<QLabel>("Label7");
                const QString texto = rotulo ? rotulo->text() : QString();
                guia->displayLabel = texto == QLatin1String("ASO")    ? QStringLiteral("ASO")
                                     : texto == QLatin1String("NF")   ? QStringLiteral("Nota Fiscal")
                                     : texto == QLatin1String("Biom") ? QStringLiteral("Biometria")
                                                                      : QStringLiteral("Número Guia Operadora");
            }
            const int plano = regra::inteiro(cab, "CODIGOPLA");
            const QString dias = LeParametro(QStringLiteral("TravaTratDias")).trimmed();
            // A blank TravaTratDias switches this step off for plans 3 and 9. "0" does not: it is
            // passed on as zero days, and so is a text that is no number.
            if ((plano == 3 || plano == 9) && !dias.isEmpty()) containt::FechaTratamentos(dias.toInt(), agora().date());
            if (plano == 2) containt::TaxaEmergencia(agora());
        });
    });
}

// Keeps one query per slot from one attendance to the next and builds it again only when CPS1 has
// moved to another database or transaction. The SQL is set only on building, so a slot must be
// used with a single statement; another text passed later would be ignored. The slot owns the
// query, and the returned pointer is good until the next rebuild.
db::Query* TContaInternacao::consultaDaConta(std::unique_ptr<db::Query>& q, const QString& sql)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!q || q->database() != cab->database() || q->transaction() != cab->transaction()) {
        q = std::make_unique<db::Query>(cab->database(), cab->transaction());
        q->setSql(sql);
    }
    return q.get();
}

void TContaInternacao::Avisos(int codigo)
{
    // A failure here must not stop the change of attendance.
    try {
        const QDateTime saida = regra::data(DadosAtendimento()->CPS1, "DATASAIDA");
        // An attendance with a leaving date shows no notices. A date at or before DataZero counts
        // as not filled in, so such a record still shows them.
        if (saida.isValid() && saida.date() > core::DataZero()) return;
        db::Query* q = consultaDaConta(
            m_avisos, QStringLiteral("SELECT DETALHE FROM CPSCONTROLE WHERE CODIGOCPS = :CPS AND AVISO = 'S' ORDER BY INDICE"));
        q->setParam(QStringLiteral("CPS"), codigo);
        // Read whole and closed before the first warning shows: the query
        // is the next attendance's as well.
        QStringList avisos;
        {
            // The guard closes the query when this block ends, also if reading fails halfway, so
            // the kept query does not stay open for the next call.
            const auto fecha = qScopeGuard([q] { q->close(); });
            for (q->open(); !q->eof(); q->next()) avisos.append(regra::tx(q, "DETALHE"));
        }
        for (const QString& aviso : avisos) ui::warning(QStringLiteral("Aviso importante\n\n") + aviso);
    } catch (const std::exception&) {
        // The error ends here without a message, and DBEdit1Change goes on with the remaining
        // steps for the attendance.
        m_janela->update();
    }
}

// Shows the state of the attendance's report in LBLaudo, for companies of type "4" only. Like
// Avisos it reuses a kept query, so it has to close it on leaving.
void TContaInternacao::StatusLaudo(int codigo)
{
    auto* rotulo = m_janela->controle<QLabel>("LBLaudo");
    if (!rotulo || codigo <= 0 || regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() != QLatin1String("4")) return;
    // Shown even when no status is found; the text is then empty.
    rotulo->setVisible(true);
    db::Query* q = consultaDaConta(m_laudo, QStringLiteral("SELECT FIRST 1 STATUS FROM CPSLAUDO1 WHERE NUMEROORIGEM = :CPS AND STATUS IS NOT NULL"));
    q->setParam(QStringLiteral("CPS"), codigo);
    q->open();
    const auto fecha = qScopeGuard([q] { q->close(); });
    // No row gives 0, which has no text in the list below. An unlisted status such as 3 ends the
    // same way, and setting the empty text also wipes what the previous attendance had left in the
    // label.
    const int status = q->eof() ? 0 : q->field(0)->asInteger();
    rotulo->setText(status == 2   ? QStringLiteral("Exames a realizar")
                    : status == 4 ? QStringLiteral("Ex. Assinados")
                    : status == 5 ? QStringLiteral("Ex. Digitados")
                    : status == 6 ? QStringLiteral("Já Avaliados")
                    : status == 8 ? QStringLiteral("Para Avaliação")
                                  : QString());
}
