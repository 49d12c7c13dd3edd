// The documents component as the physician's record uses it: who wrote a
// document or template and when, what may no longer be changed, the choice
// between own and public templates, the patient-wide lists of documents,
// appending a template to the document being written, and the reports with
// photos.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMimeData>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/ImagensLaudo.h"
#include "clinical_documents/BarraTexto.h"
#include "clinical_documents/FormVariaveisRec.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/frImpresso.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TextRuler.h"
#include "ui_frImpresso.h"

namespace {

const char* const kImpressoProntTipos[] = {"TODOS",  "RECEITA",     "ATESTADO",  "RELATORIO", "LAUDOS",
                                           "EXAMES", "ORIENTAÇÕES", "AVALIAÇÃO", "OUTROS"};

// This code is both what gets stamped into USER1 and USER2 and what the author checks compare
// against, so the two must come from the same source.
int impressoProntUsuario() { return receita::campoInteiro(DadosUsuarios()->Vendedor, "CODIGO"); }

bool impressoProntEditando(const db::Query* ds) { return ds->state() == db::State::Edit || ds->state() == db::State::Insert; }

// The logged professional works in the emergency: may change another's document.
bool impressoProntEmergencia()
{
    const int medico = receita::medicoLogado();
    // Without a logged professional there is no row to look up, so the answer is no and the
    // database is not asked.
    if (medico <= 0) return false;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT MEDEMERGENCIA FROM MEDICOS WHERE A_MEDICOS = :A_MEDICOS"));
    q.setParam(QStringLiteral("A_MEDICOS"), medico);
    q.open();
    return !q.isEmpty() && q.field(0)->asString().trimmed() == QLatin1String("S");
}

// A document written before the start of yesterday (or never stamped) is closed.
bool impressoProntVencido(const QDateTime& criado)
{
    // The limit is a midnight, not a span of 24 hours. On the 10th at any hour it is the 9th at
    // 00:00: a document stamped on the 9th at 00:00 is still open, one from the 8th at 23:59 is
    // closed.
    return !criado.isValid() || criado < QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0));
}

void impressoProntColunas(ui::DBGrid& grade, bool comAtendimento)
{
    grade.setColumns({ui::GridColumn{QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 70, comAtendimento},
                      ui::GridColumn{QStringLiteral("DATA"), QStringLiteral("Data"), 70},
                      ui::GridColumn{QStringLiteral("TITULO"), QStringLiteral("Titulo"), 200},
                      ui::GridColumn{QStringLiteral("PAPEL"), QStringLiteral("Papel"), 45},
                      ui::GridColumn{QStringLiteral("CABECALHO"), QStringLiteral("Cab."), 40},
                      ui::GridColumn{QStringLiteral("A_NOME"), QStringLiteral("Responsável"), 140}});
}

// The earlier body followed by the filled-in template.
QString impressoProntJunta(const QString& anterior, const QString& mais)
{
    // Each RTF body is a complete document of its own, so the two strings cannot simply be
    // concatenated. Both are parsed, joined as text documents and written out again as one RTF.
    QTextDocument a;
    text::rtfToDocument(anterior, &a);
    QTextDocument b;
    text::rtfToDocument(mais, &b);
    QTextCursor c(&a);
    c.movePosition(QTextCursor::End);
    // The line break is added only after existing text; an empty earlier body would otherwise
    // leave a blank first line.
    if (!a.isEmpty()) c.insertBlock();
    c.insertFragment(QTextDocumentFragment(&b));
    return text::documentToRtf(&a);
}

}  // namespace

// Turns the plain component into the record's version: it swaps the SQL of the documents, hooks
// the stamps and locks into the dataset events, refills the kind combos and adds the extra
// controls, menu, toolbars and rulers. ModoInternacao runs it first and then adds its own
// captions.
void TfrImpresso::ModoProntuario()
{
    // A second call would chain the event handlers again and build a second set of widgets, so it
    // does nothing.
    if (m_prontuario) return;
    m_prontuario = true;
    CPSImpresso->close();
    CPSImpresso->setSql(QStringList{
        QStringLiteral("select CPSIMPRESSO.CODIGOPAC, CPSIMPRESSO.CODIGOCPS, CPSIMPRESSO.DATA, CPSIMPRESSO.INDICE, "
                       "CPSIMPRESSO.TEXTO Descricao, CPSIMPRESSO.PAPEL, CPSIMPRESSO.TITULO, CPSIMPRESSO.USER1, usuarios.a_nome, "
                       "CPSIMPRESSO.USER2, CPSIMPRESSO.DATAUSER1, CPSIMPRESSO.DATAUSER2, CPSIMPRESSO.CABECALHO from CPSIMPRESSO "
                       "left join usuarios on cpsImpresso.user1 = usuarios.codigo"),
        QStringLiteral("Where CPSIMPRESSO.codigocps = :codigocps"), QStringLiteral("ORDER BY CPSIMPRESSO.INDICE"),
        QStringLiteral("DESC")});
    // The insert writes the author's stamp USER1 and DATAUSER1 and leaves USER2 and DATAUSER2 out,
    // as those belong to later edits. RETURNING hands back the key of the new row, which the
    // pictures and the delete check depend on.
    CPSImpresso->setInsertSql(QStringLiteral(
        "INSERT INTO CPSIMPRESSO (CODIGOCPS, CODIGOPAC, DATA, TEXTO, TITULO, PAPEL, CABECALHO, USER1, DATAUSER1, DATASINC) "
        "VALUES (:CODIGOCPS, :CODIGOPAC, :DATA, :DESCRICAO, :TITULO, :PAPEL, :CABECALHO, :USER1, :DATAUSER1, CURRENT_TIMESTAMP) "
        "RETURNING INDICE"));
    // USER1, DATAUSER1 and the attendance and patient codes are left out on purpose: an edit must
    // not change who wrote the document or when, because the locks are decided from those two
    // stamps.
    CPSImpresso->setModifySql(QStringLiteral(
        "UPDATE CPSIMPRESSO SET DATA = :DATA, TEXTO = :DESCRICAO, TITULO = :TITULO, PAPEL = :PAPEL, CABECALHO = :CABECALHO, "
        "USER2 = :USER2, DATAUSER2 = :DATAUSER2, DATASINC = CURRENT_TIMESTAMP WHERE INDICE = :OLD_INDICE"));
    // Keep these columns and aliases the same as in the list's select above; only the condition
    // differs, one row by its key.
    CPSImpresso->setRefreshSql(QStringLiteral(
        "select CPSIMPRESSO.CODIGOPAC, CPSIMPRESSO.CODIGOCPS, CPSIMPRESSO.DATA, CPSIMPRESSO.INDICE, CPSIMPRESSO.TEXTO Descricao, "
        "CPSIMPRESSO.PAPEL, CPSIMPRESSO.TITULO, CPSIMPRESSO.USER1, usuarios.a_nome, CPSIMPRESSO.USER2, CPSIMPRESSO.DATAUSER1, "
        "CPSIMPRESSO.DATAUSER2, CPSIMPRESSO.CABECALHO from CPSIMPRESSO left join usuarios on cpsImpresso.user1 = usuarios.codigo "
        "WHERE CPSIMPRESSO.INDICE = :INDICE"));
    db::chain(CPSImpresso->onNewRecord, [](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("USER1"))->setValue(impressoProntUsuario());
        ds.fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
        ds.fieldByName(QStringLiteral("CODIGOPAC"))->setValue(receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOPAC"));
        // Where the installation has this switch on, a new document starts with a title and so
        // already passes the title check in beforePost.
        if (ChaveInstalacao(QStringLiteral("TituloReceitaPadrao")))
            ds.fieldByName(QStringLiteral("TITULO"))->setValue(QStringLiteral("RECEITA PADRAO"));
    });
    // Every edit() on the documents passes here, also those made by CriaImpressoProntuario. The
    // Abort stops the record from entering edit, and podeAlterarDocumento has already told the
    // user why.
    CPSImpresso->beforeEdit = [this](db::DataSet&) {
        if (!podeAlterarDocumento()) throw db::Abort();
    };
    // The stamp is taken when editing begins, not when the record is posted, so DATAUSER2 holds
    // the moment the user opened the document for change.
    db::chain(CPSImpresso->afterEdit, [](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("USER2"))->setValue(impressoProntUsuario());
        ds.fieldByName(QStringLiteral("DATAUSER2"))->setValue(QDateTime::currentDateTime());
    });
    // A document without a title is not posted. The Abort also ends whatever asked for the post,
    // so code after a post may count on a title being there.
    CPSImpresso->beforePost = [](db::DataSet& ds) {
        if (receita::campo(&ds, "TITULO").isEmpty()) {
            ui::error(QStringLiteral("Informe o título do impresso."));
            throw db::Abort();
        }
    };
    // After the post of an empty "NOVO LAUDO" the pictures of the new report are asked for.
    db::chain(CPSImpresso->afterPost, [this](db::DataSet& ds) {
        if (receita::campo(&ds, "TITULO") != QLatin1String("NOVO LAUDO")) return;
        // BotaoPegaImagemClick takes INDICE from the current row, so the row made current here
        // decides which report gets the pictures. The list is sorted by INDICE descending, which
        // puts the highest key first.
        ds.first();
        BotaoPegaImagemClick();
    });
    // Another user's template is the author's to change; user 1 changes any.
    TabReceita->beforeEdit = [](db::DataSet& ds) {
        const int autor = receita::campoInteiro(&ds, "USER1");
        const int usuario = impressoProntUsuario();
        // A template without an author (0) is open to everyone. With author 7, users 7 and 1 may
        // edit and user 9 is refused.
        if (autor != 0 && autor != usuario && usuario != 1) {
            ui::warning(QStringLiteral("Atenção, não é possivel alterar a Receita que não foi criada pelo seu usuário"));
            throw db::Abort();
        }
    };

    // The record's kinds of template.
    {
        // Clearing and refilling a combo emits change signals for choices the user never made. The
        // blockers hold them back until the end of this block.
        const QSignalBlocker b1(cbTipoReceita);
        const QSignalBlocker b2(ComboTipoModelo);
        cbTipoReceita->clear();
        ComboTipoModelo->clear();
        for (const char* t : kImpressoProntTipos) {
            cbTipoReceita->addItem(QString::fromUtf8(t));
            if (qstrcmp(t, "TODOS") != 0) ComboTipoModelo->addItem(QString::fromUtf8(t));
        }
        // Qt selects the first item when an empty combo is filled; going back to -1 keeps a kind
        // from showing that no template has set.
        ComboTipoModelo->setCurrentIndex(-1);
    }

    auto* linha = new QHBoxLayout;
    CheckTodos = new QCheckBox(QStringLiteral("Todos"), this);
    CheckTodos->setObjectName(QStringLiteral("CheckTodos"));
    CheckSomenteMeus = new QCheckBox(QStringLiteral("Somente os Meus "), this);
    CheckSomenteMeus->setObjectName(QStringLiteral("CheckSomenteMeus"));
    // Kept for the templates' paper choice, not offered on the record.
    auto* modeloA4 = new QCheckBox(QStringLiteral("Papel A4"), this);
    modeloA4->setObjectName(QStringLiteral("Modelo_A4"));
    modeloA4->hide();
    BotaoPegaImagem = new QPushButton(QStringLiteral("Imgs"), this);
    BotaoPegaImagem->setObjectName(QStringLiteral("BotaoPegaImagem"));
    BotaoPegaImagem->setToolTip(QStringLiteral("Imagens do laudo"));
    PainelReceita = new QLabel(this);
    PainelReceita->setObjectName(QStringLiteral("PainelReceita"));
    PainelReceita->setStyleSheet(QStringLiteral("font-weight: bold"));
    linha->addWidget(PainelReceita, 1);
    linha->addWidget(CheckTodos);
    linha->addWidget(CheckSomenteMeus);
    linha->addWidget(modeloA4);
    linha->addWidget(BotaoPegaImagem);
    m_ui->layoutDocumento->insertLayout(0, linha);
    // The search box is the same widget under a new object name; the code goes on reaching it
    // through Edit4.
    Edit4->setObjectName(QStringLiteral("BuscaReceita"));

    PopupModelos = new QMenu(this);
    NovoImpresso1 = PopupModelos->addAction(QStringLiteral("Novo Impresso"));
    AdicionarImpresso1 = PopupModelos->addAction(QStringLiteral("Adicionar ao Impresso em Edição"));
    ReceitasPublicas1 = PopupModelos->addAction(QStringLiteral("Exibir minhas Receitas e as Receitas Publicas"));
    SomenteMinhas1 = PopupModelos->addAction(QStringLiteral("Somente  Minhas Receitas"));
    // Clicking a checkable action toggles just that action. The two are kept opposite by
    // linhaDonoModelos, which sets both ticks from m_somenteMinhas after each choice.
    ReceitasPublicas1->setCheckable(true);
    SomenteMinhas1->setCheckable(true);
    DBGrid4->setToolTip(QStringLiteral("Duplo Click para Criar Novo Impresso"));
    DBGrid4->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives this position in viewport coordinates, so it must be mapped from
    // the viewport and not from the grid.
    connect(DBGrid4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupModelos->popup(DBGrid4->viewport()->mapToGlobal(p)); });
    // The two creating actions ask for different rights, INCLUIR for a new document and ALTERAR
    // for adding to one, and ask before touching any data. The work runs inside runGuarded because
    // the dataset events can throw db::Abort, and an exception must not leave a Qt slot.
    connect(NovoImpresso1, &QAction::triggered, this, [this] {
        ui::runGuarded([this] {
            ExigeDireito(this, "INCLUIR");
            CriaImpressoProntuario(false);
        });
    });
    connect(AdicionarImpresso1, &QAction::triggered, this, [this] {
        ui::runGuarded([this] {
            ExigeDireito(this, "ALTERAR");
            CriaImpressoProntuario(true);
        });
    });
    connect(ReceitasPublicas1, &QAction::triggered, this, [this] {
        ui::runGuarded([this] {
            m_somenteMinhas = false;
            linhaDonoModelos();
        });
    });
    connect(SomenteMinhas1, &QAction::triggered, this, [this] {
        ui::runGuarded([this] {
            m_somenteMinhas = true;
            linhaDonoModelos();
        });
    });
    // The clicked signal comes from the user's click and not from setChecked, so a handler can
    // change the other box without starting that box's handler.
    connect(CheckTodos, &QCheckBox::clicked, this, [this] { ui::runGuarded([this] { CheckTodosClick(); }); });
    connect(CheckSomenteMeus, &QCheckBox::clicked, this, [this] { ui::runGuarded([this] { CheckSomenteMeusClick(); }); });
    connect(BotaoPegaImagem, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BotaoPegaImagemClick(); }); });
    const auto mostraTitulo = [this] {
        PainelReceita->setText(receita::campo(CPSImpresso, "TITULO"));
        // Include and delete only while browsing.
        BotaoExcluirImpresso->setEnabled(!impressoProntEditando(CPSImpresso));
    };
    // All three signals are needed: the title shown changes with the row, when an edit starts or
    // ends, and while the title field itself is changed.
    connect(DSCPSImpresso, &db::DataSource::recordChanged, this, mostraTitulo);
    connect(DSCPSImpresso, &db::DataSource::stateChanged, this, mostraTitulo);
    connect(DSCPSImpresso, &db::DataSource::fieldChanged, this, mostraTitulo);
    impressoProntColunas(*dbgCadReceita, false);
    // editingFinished comes on Enter and also when the field loses focus. m_checaTitulo is false
    // while CriaImpressoProntuario fills in a title, so that a template's title set by code does
    // not bring up the question about replacing the text.
    connect(EditTituloDoc, &QLineEdit::editingFinished, this, [this] {
        ui::runGuarded([this] {
            if (impressoProntEditando(CPSImpresso) && m_checaTitulo) tituloEscolhido(EditTituloDoc->text().trimmed());
        });
    });
    // The editors' toolbars and rulers.
    ToolBar = new TBarraTexto(EditorCadReceita, QString(), this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* reguaDoc = new ui::TextRuler(this);
    reguaDoc->setObjectName(QStringLiteral("Ruler"));
    reguaDoc->setEditor(EditorCadReceita);
    Ruler = reguaDoc;
    // The index is taken after the row of check boxes went in at 0, which shifted the editor. Both
    // widgets are then inserted at this same index, the ruler first: with the editor at 3, the
    // ruler takes 3, then the toolbar takes 3, giving toolbar, ruler, editor at 3, 4 and 5.
    const int posDoc = m_ui->layoutDocumento->indexOf(EditorCadReceita);
    m_ui->layoutDocumento->insertWidget(posDoc, reguaDoc);
    m_ui->layoutDocumento->insertWidget(posDoc, ToolBar);
    ToolBar1 = new TBarraTexto(EditorModelo, QStringLiteral("1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* reguaModelo = new ui::TextRuler(this);
    reguaModelo->setObjectName(QStringLiteral("Panel119"));
    reguaModelo->setEditor(EditorModelo);
    Panel119 = reguaModelo;
    const int posModelo = m_ui->layoutDescricao->indexOf(EditorModelo);
    m_ui->layoutDescricao->insertWidget(posModelo, reguaModelo);
    m_ui->layoutDescricao->insertWidget(posModelo, ToolBar1);
    const auto barras = [this] {
        const bool doc = impressoProntEditando(CPSImpresso);
        ToolBar->setVisible(doc);
        Ruler->setVisible(doc);
        const bool modelo = impressoProntEditando(TabReceita);
        ToolBar1->setVisible(modelo);
        Panel119->setVisible(modelo);
    };
    connect(DSCPSImpresso, &db::DataSource::stateChanged, this, barras);
    connect(DSTabReceita, &db::DataSource::stateChanged, this, barras);
    // The signals tell of later changes only; this call sets the visibility for the present state.
    barras();
    EditorModelo->installEventFilter(this);

    // A function already set, as tests do, is kept. The default makes the picture window on first
    // use, with this widget as its Qt parent, and gives it the document's key before each showing.
    if (!abreImagensLaudo)
        abreImagensLaudo = [this](int indice) {
            if (!m_imagensLaudo) m_imagensLaudo = new TImagensLaudo(this);
            m_imagensLaudo->IndiceLaudo = indice;
            m_imagensLaudo->exec();
        };
}

void TfrImpresso::linhaDonoModelos()
{
    // Typed text and the professional are parameters, never part of the text.
    const QString medico = Dados()->medicoatualsistema.trimmed();
    // With no professional there are no own templates to choose, so m_somenteMinhas has no effect
    // and only those with A_MEDICOS=0 are listed.
    const bool semMedico = medico.isEmpty() || medico == QLatin1String("0");
    const QString busca = Edit4->text().trimmed().toUpper();
    QString linha;
    if (semMedico) linha = QStringLiteral("WHERE (A_MEDICOS=0) ");
    else if (m_somenteMinhas) linha = QStringLiteral("WHERE (A_MEDICOS=:MEDICO) ");
    else linha = QStringLiteral("WHERE ((A_MEDICOS=0) OR (A_MEDICOS=:MEDICO)) ");
    if (!busca.isEmpty()) linha += QStringLiteral(" AND UPPER(TITULO) LIKE :BUSCA ESCAPE '\\' ");
    TabReceita->close();
    TabReceita->setSqlLine(1, linha);
    // A parameter is set only when the line just built contains it; the conditions here must match
    // those that chose the text above.
    if (!semMedico) TabReceita->setParam(QStringLiteral("MEDICO"), medico.toInt());
    if (!busca.isEmpty()) {
        QString escapado = busca;
        // The backslash is doubled first; done later, it would also double the ones added for %
        // and _. A search for 50%_A becomes 50\%\_A and is sent as %50\%\_A%, so the typed signs
        // match themselves instead of acting as wildcards.
        escapado.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        TabReceita->setParam(QStringLiteral("BUSCA"), u'%' + escapado + u'%');
    }
    TabReceita->open();
    ReceitasPublicas1->setChecked(!m_somenteMinhas);
    SomenteMinhas1->setChecked(m_somenteMinhas);
    // The pick list is rebuilt only from an unfiltered list. tituloEscolhido recognizes templates
    // by these titles, and a search in progress must not make it forget the others. The walk ends
    // past the last row, hence the return to the first.
    if (busca.isEmpty()) {
        titulosModelos.clear();
        for (TabReceita->first(); !TabReceita->eof(); TabReceita->next()) titulosModelos << receita::campo(TabReceita, "TITULO");
        TabReceita->first();
    }
}

// In the inpatient record a choice made in the popup menu therefore lasts only until the search
// text changes; elsewhere it stays in force during the search.
void TfrImpresso::BuscaReceitaChange()
{
    // The inpatient record's search goes back to the user's own choice of templates.
    if (m_internacao) m_somenteMinhas = somenteMinhasDoUsuario();
    linhaDonoModelos();
}

// Sets the filter and its parameters but does not open the list. "Somente os Meus" wins if both
// boxes are checked, and it covers the patient's documents from every attendance, not just this
// one. With neither box checked the list is this attendance's.
void TfrImpresso::condicaoDocumentos()
{
    const bool meus = CheckSomenteMeus->isChecked();
    const bool todos = CheckTodos->isChecked();
    if (meus) {
        CPSImpresso->setSqlLine(1, QStringLiteral("WHERE CPSIMPRESSO.CODIGOPAC=:CODIGOPAC AND CPSIMPRESSO.USER1=:USER1"));
        CPSImpresso->setParam(QStringLiteral("USER1"), impressoProntUsuario());
    } else if (todos) {
        CPSImpresso->setSqlLine(1, QStringLiteral("WHERE CPSIMPRESSO.CODIGOPAC=:CODIGOPAC"));
    } else {
        CPSImpresso->setSqlLine(1, QStringLiteral("WHERE CPSIMPRESSO.CODIGOCPS=:CODIGOCPS"));
        CPSImpresso->setParam(QStringLiteral("CODIGOCPS"), m_cps);
    }
    if (meus || todos) CPSImpresso->setParam(QStringLiteral("CODIGOPAC"), receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOPAC"));
    // The attendance column shows when the list covers more than this attendance.
    impressoProntColunas(*dbgCadReceita, meus || todos);
}

void TfrImpresso::CheckTodosClick()
{
    if (m_marcandoLista) return;
    m_marcandoLista = true;
    // The list is about to be reopened with another filter, so a document still being edited is
    // saved first.
    if (impressoProntEditando(CPSImpresso)) gravaDocumento();
    if (CheckTodos->isChecked()) CheckSomenteMeus->setChecked(false);
    m_marcandoLista = false;
    abreDocumentos();
}

void TfrImpresso::CheckSomenteMeusClick()
{
    if (m_marcandoLista) return;
    m_marcandoLista = true;
    if (impressoProntEditando(CPSImpresso)) gravaDocumento();
    // Leaving "only mine" goes back to all of the patient's documents.
    CheckTodos->setChecked(!CheckSomenteMeus->isChecked());
    m_marcandoLista = false;
    abreDocumentos();
}

// Judges the current row, called from beforeEdit. Age is checked before authorship, so a closed
// document stays closed for its own author and for emergency staff too.
bool TfrImpresso::podeAlterarDocumento()
{
    if (impressoProntVencido(receita::campoData(CPSImpresso, "DATAUSER1"))) {
        ui::error(QStringLiteral("Você não pode Alterar receituário/relatório já se passou mais de um dia"));
        return false;
    }
    const int autor = receita::campoInteiro(CPSImpresso, "USER1");
    // A document without an author (0) may be changed by anyone. The emergency lookup comes last
    // because it queries the database, and it runs only when the author is someone else.
    if (autor != 0 && autor != impressoProntUsuario() && !impressoProntEmergencia()) {
        ui::error(QStringLiteral("Você não pode Alterar receituário/relatório de outro profissional"));
        return false;
    }
    return true;
}

// Stricter than the check for changes: working in the emergency gives no right to delete another's
// document, and attached pictures block it as well.
bool TfrImpresso::podeExcluirDocumento()
{
    const int autor = receita::campoInteiro(CPSImpresso, "USER1");
    if (autor != 0 && autor != impressoProntUsuario()) {
        ui::error(QStringLiteral("Você não pode excluir receituário/relatório de outro profissional"));
        return false;
    }
    if (impressoProntVencido(receita::campoData(CPSImpresso, "DATAUSER1"))) {
        ui::error(QStringLiteral("Você não pode Excluir receituário/relatório já se passou mais de um dia"));
        return false;
    }
    TSGBD* s = SGBD();
    // Pictures live in a database of their own. Where none is configured there is nothing to look
    // up, and the check is passed over.
    if (s->Imagens && !s->Imagens->databaseName().trimmed().isEmpty()) {
        db::Query q(s->Imagens, s->TransImagens);
        q.setSql(QStringLiteral("SELECT FIRST 1 NUMERO FROM IMAGENS WHERE TIPO = :TIPO ORDER BY NUMERO"));
        // The key is the prefix followed by the document's INDICE: document 123 has its pictures
        // under "ImagLaudo123". The lowest NUMERO found is the one named in the message.
        q.setParam(QStringLiteral("TIPO"), QStringLiteral("ImagLaudo") + receita::campo(CPSImpresso, "INDICE"));
        q.open();
        if (!q.isEmpty()) {
            ui::error(QStringLiteral("Impresso contem imagens associadas") + u'\r' + QStringLiteral("Chave Primaria da Imagem(NUMERO): ") +
                      q.field(0)->asString() + u'\r' + QStringLiteral("Impossivel exclusão!"));
            return false;
        }
    }
    return true;
}

// Fills the body from a template when the title typed or picked is exactly a template's title. The
// result is false only when the user refuses to replace existing text.
bool TfrImpresso::tituloEscolhido(const QString& titulo)
{
    if (!titulosModelos.contains(titulo)) return true;
    // The text in the editor may be newer than the field, so it is written to the field before the
    // check for existing text.
    EditorCadReceita->commit();
    const QString corpo = CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->asString();
    // The check looks at the plain text because an RTF body holding nothing but formatting is not
    // an empty string.
    if (!text::plainTextOf(corpo).trimmed().isEmpty() &&
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Já existe uma receita inserida. Deseja substitui-la?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes) {
        EditTituloDoc->reset();
        return false;
    }
    db::Query q(TabReceita->database(), TabReceita->transaction());
    // Titles may repeat among templates; the one with the lowest CODIGO is taken.
    q.setSql(QStringLiteral("SELECT FIRST 1 DESCRICAO FROM RECEITA WHERE TITULO = :TITULO ORDER BY CODIGO"));
    q.setParam(QStringLiteral("TITULO"), titulo);
    q.open();
    if (!q.isEmpty()) CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->setValue(q.field(0)->value());
    return true;
}

// Creates or extends a document in three steps: bring the right document into edit or insert,
// decide whether its body is replaced or added to, then fill it directly or after asking for the
// template's variables.
void TfrImpresso::CriaImpressoProntuario(bool adicionar)
{
    if (!TabReceita->active() || TabReceita->isEmpty()) return;
    if (!CPSImpresso->active()) abreDocumentos();
    const QString titulo = receita::campo(TabReceita, "TITULO");
    const QString corpo = TabReceita->fieldByName(QStringLiteral("DESCRICAO"))->asString();
    const QString cabecalho = receita::campo(TabReceita, "CABECALHO");
    const QString papel = receita::campo(TabReceita, "PAPEL");
    m_checaTitulo = false;
    // The destructor turns the title check back on however the method ends, including the early
    // return below and a db::Abort from an edit or post.
    struct Volta {
        TfrImpresso* f;
        ~Volta() { f->m_checaTitulo = true; }
    } volta{this};
    // With no document to add to, the request becomes a new document.
    adicionar = adicionar && !CPSImpresso->isEmpty();
    if (impressoProntEditando(CPSImpresso) && !adicionar) gravaDocumento();
    // An empty "NOVO LAUDO" becomes this template's report with photos.
    if (!adicionar && !impressoProntEditando(CPSImpresso) && !CPSImpresso->isEmpty() &&
        receita::campo(CPSImpresso, "TITULO") == QLatin1String("NOVO LAUDO")) {
        // The title is replaced before the post, so afterPost compares the template's title and
        // not "NOVO LAUDO". The body is emptied, which makes novo true below, and the record is
        // put back into edit to receive the template.
        CPSImpresso->edit();
        CPSImpresso->fieldByName(QStringLiteral("TITULO"))->setValue(titulo);
        CPSImpresso->fieldByName(QStringLiteral("CABECALHO"))->setValue(QStringLiteral("L"));
        CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->setValue(QString());
        CPSImpresso->post();
        CPSImpresso->edit();
    } else if (adicionar) {
        if (!impressoProntEditando(CPSImpresso)) CPSImpresso->edit();
    } else {
        CPSImpresso->append();
    }
    // An existing document with no visible text counts as new, so the template replaces its body
    // instead of following an empty one.
    const bool novo = CPSImpresso->state() == db::State::Insert ||
                      text::plainTextOf(CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->asString()).trimmed().isEmpty();
    // The title is taken over even when the template is only added. A heading of "L", set above
    // for reports with photos, is kept; otherwise an empty heading is stored as null. The paper
    // changes only if the template names one.
    const auto letras = [&] {
        CPSImpresso->fieldByName(QStringLiteral("TITULO"))->setValue(titulo);
        if (receita::campo(CPSImpresso, "CABECALHO") != QLatin1String("L"))
            CPSImpresso->fieldByName(QStringLiteral("CABECALHO"))->setValue(cabecalho.isEmpty() ? QVariant() : QVariant(cabecalho));
        if (!papel.isEmpty()) CPSImpresso->fieldByName(QStringLiteral("PAPEL"))->setValue(papel);
    };
    // The mark "<%" shows that the template has variables to fill. Without it a new document is
    // complete and posted at once; the other paths leave the document in editing.
    if (!corpo.contains(QLatin1String("<%"))) {
        if (novo) {
            CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->setValue(corpo);
            letras();
            EditorCadReceita->reset();
            CPSImpresso->post();
        } else {
            // Appended at the end of the text after a line break, through the clipboard.
            letras();
            EditorCadReceita->reset();
            QTextDocument modelo;
            text::rtfToDocument(corpo, &modelo);
            auto* mime = new QMimeData;
            mime->setHtml(modelo.toHtml());
            mime->setText(modelo.toPlainText());
            // The clipboard takes ownership of the mime data, so it is not deleted here. Whatever
            // the user had copied before is replaced.
            QGuiApplication::clipboard()->setMimeData(mime);
            QTextCursor c(EditorCadReceita->document());
            c.movePosition(QTextCursor::End);
            c.insertBlock();
            // A QTextCursor is a copy, so moving it does not move the editor's own cursor. It must
            // be set back for the paste to land after the new line break.
            EditorCadReceita->setTextCursor(c);
            EditorCadReceita->paste();
            EditorCadReceita->commit();
        }
    } else {
        // No value means the variables were not filled in; the method then leaves before writing
        // the template's body, title, heading or paper.
        const std::optional<QString> preenchido = PreencheVariaveisModelo(titulo, corpo);
        if (!preenchido) return;
        // Text typed but not yet in the field would be missing from the joined body, so it is
        // written there first.
        EditorCadReceita->commit();
        const QString anterior = CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->asString();
        CPSImpresso->fieldByName(QStringLiteral("DESCRICAO"))->setValue(
            novo ? *preenchido : impressoProntJunta(anterior, *preenchido));
        letras();
        EditorCadReceita->reset();
    }
    // A document left in editing stays where it is.
    if (!impressoProntEditando(CPSImpresso)) CPSImpresso->first();
}

void TfrImpresso::BotaoPegaImagemClick()
{
    // The pictures are tied to the document's INDICE, so a document still being written is saved
    // first to have one.
    if (CPSImpresso->active() && !CPSImpresso->isEmpty() && impressoProntEditando(CPSImpresso)) gravaDocumento();
    const int indice = CPSImpresso->active() && !CPSImpresso->isEmpty() ? receita::campoInteiro(CPSImpresso, "INDICE") : 0;
    if (indice <= 0) return ui::information(QStringLiteral("Favor incluir um impresso antes de anexar imagens"));
    if (abreImagensLaudo) abreImagensLaudo(indice);
}
