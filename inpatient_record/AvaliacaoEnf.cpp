/*
 * Runs the assessment page of an attendance: a form, a list of its rows and a bar of buttons over
 * the table AVALIACAOENF. The section tables of avaliacaoenf drive both sides, since
 * avaliacaoColunas() takes the SQL columns from them and criaSecoes() the controls, which carry
 * their column in the "campo" property. The buttons check the user's right and then change the
 * state of the dataset, whose handlers apply the row rules. The notices of xAvaliacao come back to
 * xAvaliacaoStateChange() and DBRadioGroup4Change(), which enable and show controls. The owner
 * calls abre() to load the rows, and again when the attendance changes; writes run inside a
 * TransactionUnit on the shared transaction.
 */
#include "inpatient_record/AvaliacaoEnf.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <optional>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "inpatient_record/AvaliacaoEnfItens.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

namespace ae = avaliacaoenf;

// The name under which direito() looks up the user's rights. It is a key and not a caption:
// another text here would ask for the rights of another program.
const char* const kAvaliacaoPrograma = "Evolucao de Enfermagem";
// The columns that BitBtn2Click() does not carry over to a copy. The creation stamps come from
// onNewRecord, INDICE from the generator, and ORIGEM is set by the copy itself.
const char* const kAvaliacaoAuditoria[] = {"USER1", "DATAUSER1", "IP", "VERSAO", "USER2", "DATAUSER2", "IP1", "VERSAO1", "INDICE", "ORIGEM"};

// Every column of the table, the key first.
QStringList avaliacaoColunas()
{
    // criaDataset() builds the UPDATE from this list and BitBtn2Click() copies by it, so a column
    // missing here is neither changed nor copied.
    QStringList c{QStringLiteral("INDICE"), QStringLiteral("CODIGOCPS"), QStringLiteral("DATAHORA"), QStringLiteral("USER1"),
                  QStringLiteral("DATAUSER1"), QStringLiteral("IP"), QStringLiteral("VERSAO"), QStringLiteral("USER2"),
                  QStringLiteral("DATAUSER2"), QStringLiteral("IP1"), QStringLiteral("VERSAO1"), QStringLiteral("CONTEUDO"),
                  QStringLiteral("ORIGEM")};
    for (int s = 0; s < ae::quantasSecoes(); ++s) {
        const ae::Secao& secao = ae::secoes()[s];
        for (int i = 0; i < secao.quantos; ++i) {
            const ae::Item& it = secao.itens[i];
            // Types F, G and T bring a column of their own; B and E just open and close a box, and
            // D shows DATAHORA, which is in the list already. A column used by two items is taken
            // once, as an UPDATE cannot set it twice.
            if ((it.tipo == 'F' || it.tipo == 'G' || it.tipo == 'T') && !c.contains(QLatin1String(it.campo))) c << QLatin1String(it.campo);
        }
    }
    // Columns that have no control on the page but still belong to the row. They are added without
    // the check for repeats, so that table must not name a column already listed above.
    for (int i = 0; i < ae::quantasSemControle(); ++i) c << QLatin1String(ae::colunasSemControle()[i]);
    return c;
}

bool avaliacaoAuditoria(const QString& coluna)
{
    for (const char* a : kAvaliacaoAuditoria)
        if (coluna == QLatin1String(a)) return true;
    return false;
}

// DBGrid3DblClick() uses this one format both to offer the current time and to read the answer, so
// the offered text is itself accepted. "10.03.2026 14:30" can be read; with slashes it cannot.
QString avaliacaoFormatoHora() { return QStringLiteral("dd.MM.yyyy hh:mm"); }

// Lays the items of a section left to right, wrapping at the page's width,
// so that every item stays in sight whatever the width of the window.
class AvaliacaoFluxo : public QLayout {
public:
    // The margins are set to zero because dispoe() works on the bare rectangle and takes no
    // margins into account.
    explicit AvaliacaoFluxo(QWidget* pai) : QLayout(pai) { setContentsMargins(0, 0, 0, 0); }
    // A layout owns its items, so they are deleted here; takeAt() returns null once the list is
    // empty, which ends the loop. The widgets themselves belong to their parent widget.
    ~AvaliacaoFluxo() override
    {
        while (QLayoutItem* i = takeAt(0)) delete i;
    }
    void addItem(QLayoutItem* item) override { m_itens.append(item); }
    int count() const override { return int(m_itens.size()); }
    // An index out of range must give null, because Qt walks a layout until it gets one; takeAt()
    // follows the same rule.
    QLayoutItem* itemAt(int i) const override { return i >= 0 && i < m_itens.size() ? m_itens[i] : nullptr; }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < m_itens.size() ? m_itens.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same pass as setGeometry() without moving anything, so the height asked for matches
    // the rows later laid out.
    int heightForWidth(int largura) const override { return dispoe(QRect(0, 0, largura, 0), false); }
    void setGeometry(const QRect& r) override
    {
        QLayout::setGeometry(r);
        dispoe(r, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    // The largest item sets the minimum, which lets the page shrink until there is one item to a
    // row. sizeHint() gives the same size, and heightForWidth() supplies the real height.
    QSize minimumSize() const override
    {
        QSize m;
        for (QLayoutItem* i : m_itens) m = m.expandedTo(i->minimumSize());
        return m;
    }

private:
    // Returns the height used and moves the items just when aplica is true. With a width of 300
    // and three items of 120 by 20, the first two sit at x 0 and 130; the third would end at 380,
    // so it wraps to y 23 and the height is 43.
    int dispoe(const QRect& r, bool aplica) const
    {
        int x = r.x(), y = r.y(), alturaLinha = 0;
        const int espaco = 10;
        for (QLayoutItem* i : m_itens) {
            // The item of a hidden widget counts as empty, so a hidden group leaves no gap among
            // the others.
            if (i->isEmpty()) continue;
            const QSize t = i->sizeHint();
            // alturaLinha above zero means the row already holds something. Without that test, an
            // item wider than the page would first wrap away from an empty row.
            if (x + t.width() > r.right() && alturaLinha > 0) {
                x = r.x();
                y += alturaLinha + 3;
                alturaLinha = 0;
            }
            if (aplica) i->setGeometry(QRect(QPoint(x, y), t));
            x += t.width() + espaco;
            alturaLinha = std::max(alturaLinha, t.height());
        }
        return y + alturaLinha - r.y();
    }
    QList<QLayoutItem*> m_itens;
};

}  // namespace

// The dataset has to exist before the screen, whose controls are tied to xAvaliacao, and the first
// state refresh needs both. The attendance is kept as a function and asked for at each use, so the
// page follows whatever the owner currently shows.
TAvaliacaoEnf::TAvaliacaoEnf(db::Transaction* transacao, std::function<QString()> atendimento, QWidget* parent)
    : QWidget(parent), m_transacao(transacao), m_atendimento(std::move(atendimento))
{
    setObjectName(QStringLiteral("Avaliacoes"));
    criaDataset();
    criaTela();
    xAvaliacaoStateChange();
}

TAvaliacaoEnf::~TAvaliacaoEnf()
{
    // The dataset goes with the page: its last notices must not reach a half-destroyed page.
    xAvaliacao->disconnect(this);
}

// The rules on rows live in the dataset's handlers and not in the buttons, so they hold whichever
// method starts the insert, edit, delete or post. A handler refuses by calling db::abort().
void TAvaliacaoEnf::criaDataset()
{
    AvaliacaoEnf = new db::DataSet(SGBD()->Fatura, m_transacao, this);
    AvaliacaoEnf->setObjectName(QStringLiteral("AvaliacaoEnf"));
    AvaliacaoEnf->setSql(QStringList{QStringLiteral("select * from AVALIACAOENF"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS"),
                                     QStringLiteral("ORDER BY DATAHORA DESC")});
    const QStringList colunas = avaliacaoColunas();
    // Comes before setModifySql() so that the UPDATE written below is the one in force.
    registro::comandos(AvaliacaoEnf, QStringLiteral("AVALIACAOENF"), QStringLiteral("INDICE"), colunas);
    // A change never rewrites who created the row, where or with which version.
    QStringList atribuicoes;
    for (const QString& c : colunas)
        if (c != QLatin1String("INDICE") && c != QLatin1String("IP") && c != QLatin1String("VERSAO") && c != QLatin1String("USER1") &&
            c != QLatin1String("DATAUSER1"))
            atribuicoes << c + QStringLiteral(" = :") + c;
    // The row is found by the key it had before the change, through :OLD_INDICE.
    AvaliacaoEnf->setModifySql(QStringLiteral("UPDATE AVALIACAOENF SET %1 WHERE INDICE = :OLD_INDICE").arg(atribuicoes.join(QStringLiteral(", "))));
    AvaliacaoEnf->setRefreshSql(QStringLiteral("select * from AVALIACAOENF WHERE INDICE = :INDICE"));
    // The key is drawn from the generator at the post, so a row being inserted has no number yet;
    // avaliacaoAtual() gives 0 for it.
    AvaliacaoEnf->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_AVALIACAOENF"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* data = AvaliacaoEnf->addField(QStringLiteral("DATAHORA"));
    data->displayLabel = QStringLiteral("Data/Hora");
    data->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    data->editMask = QStringLiteral("!99/99/0099 90:00;1;_");
    // An empty date passes this check, and so does the present moment; a later one is refused by
    // the clock of this station. DBGrid3DblClick() repeats the test because its UPDATE does not go
    // through this field.
    data->onValidate = [](db::Field& f) {
        if (!f.value().isNull() && f.value().toDateTime() > QDateTime::currentDateTime()) {
            ui::warning(QStringLiteral("Não pode evolucir para data/hora futura"));
            db::abort();
        }
    };
    db::Field* dieta = AvaliacaoEnf->addField(QStringLiteral("DIETAZERO"));
    dieta->required = true;
    dieta->displayLabel = QStringLiteral("Dieta");
    db::Field* eliminacao = AvaliacaoEnf->addField(QStringLiteral("ELIMINACAOINTES"));
    eliminacao->required = true;
    eliminacao->displayLabel = QStringLiteral("Eliminação Intestinal");

    // Must refuse before the row exists: onNewRecord turns the attendance into a number, and a
    // blank one would become 0.
    AvaliacaoEnf->beforeInsert = [this](db::DataSet&) {
        if (m_atendimento().trimmed().isEmpty()) {
            ui::warning(QStringLiteral("antes de incluir é necessário escolher um paciente"));
            db::abort();
        }
    };
    // Stamps who created the row, when, where and with which version. USER1 matters later on, as
    // regraDoAutor() lets just that user change or delete the row.
    AvaliacaoEnf->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", m_atendimento().trimmed().toLongLong());
        regra::poe(&ds, "DATAHORA", QDateTime::currentDateTime());
        regra::poe(&ds, "USER1", registro::usuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP", registro::ipEstacao());
        regra::poe(&ds, "VERSAO", registro::versao());
    };
    // The author rule comes on top of the right checked by the buttons: a user with the ALTERAR
    // right is still refused on a colleague's row.
    AvaliacaoEnf->beforeEdit = [this](db::DataSet&) { regraDoAutor(); };
    AvaliacaoEnf->beforeDelete = [this](db::DataSet&) { regraDoAutor(); };
    // A change says who made it, when, where and with which version.
    AvaliacaoEnf->beforePost = [](db::DataSet& ds) {
        // A new row leaves the second set of stamps unset, so a filled USER2 means the row was
        // changed after it was created.
        if (ds.state() != db::State::Edit) return;
        regra::poe(&ds, "USER2", registro::usuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", registro::ipEstacao());
        regra::poe(&ds, "VERSAO1", registro::versao());
    };
    xAvaliacao = new db::DataSource(AvaliacaoEnf, this);
    // Typing in a control does not start an edit by itself; editing begins with the button, which
    // checks the right first.
    xAvaliacao->autoEdit = false;

    // A query of its own for the source of a copy: by the time the values are read, AvaliacaoEnf
    // already stands on the new row.
    CopiaAvaliacaoEnf = new db::Query(SGBD()->Fatura, m_transacao, this);
    CopiaAvaliacaoEnf->setObjectName(QStringLiteral("CopiaAvaliacaoEnf"));
    CopiaAvaliacaoEnf->setSql(QStringList{QStringLiteral("select * from AVALIACAOENF"), QStringLiteral("WHERE INDICE = :INDICE")});
}

// Walks the section tables and makes a framed panel for each section, with its items in an
// AvaliacaoFluxo. An item B opens a box, the items after it go inside, and E closes it. The
// returned widget has no parent yet; the scroll area that receives it takes ownership.
QWidget* TAvaliacaoEnf::criaSecoes()
{
    auto* caixa = new QWidget;
    caixa->setObjectName(QStringLiteral("ScrollBox1"));
    auto* coluna = new QVBoxLayout(caixa);
    coluna->setContentsMargins(2, 2, 2, 2);
    coluna->setSpacing(3);
    // Gives a radio group a right-click menu to empty it, since clicking cannot uncheck a radio
    // button within its group. The column name is kept as a pointer until the menu is used, so
    // pass string literals.
    const auto limpar = [this](QWidget* grupo, const char* campo, const char* menuNome, const char* itemNome) {
        auto* menu = new QMenu(grupo);
        menu->setObjectName(QLatin1String(menuNome));
        QAction* a = menu->addAction(QStringLiteral("Limpar"));
        a->setObjectName(QLatin1String(itemNome));
        connect(a, &QAction::triggered, this, ui::guarded([this, campo] { limpaGrupo(campo); }));
        grupo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grupo, &QWidget::customContextMenuRequested, menu, [menu, grupo](const QPoint& p) { menu->popup(grupo->mapToGlobal(p)); });
    };
    for (int s = 0; s < ae::quantasSecoes(); ++s) {
        const ae::Secao& secao = ae::secoes()[s];
        auto* painel = new QFrame;
        painel->setObjectName(QLatin1String(secao.painel));
        painel->setFrameShape(QFrame::StyledPanel);
        auto* vp = new QVBoxLayout(painel);
        vp->setContentsMargins(3, 1, 3, 3);
        vp->setSpacing(2);
        auto* titulo = new QHBoxLayout;
        auto* rotulo = new QLabel(QString::fromUtf8(secao.titulo));
        QFont f = rotulo->font();
        f.setBold(true);
        rotulo->setFont(f);
        rotulo->setStyleSheet(QStringLiteral("color: #00008B;"));
        titulo->addWidget(rotulo, 1);
        auto* conteudo = new QWidget;
        // recolheSecao() finds the body of a section by this name, the panel's name followed by
        // "Conteudo"; the two must stay in step.
        conteudo->setObjectName(QLatin1String(secao.painel) + QStringLiteral("Conteudo"));
        // A section without a name for the button gets none and cannot be folded.
        if (secao.recolhe) {
            auto* menos = new QToolButton;
            menos->setObjectName(QLatin1String(secao.recolhe));
            menos->setText(QStringLiteral("-"));
            menos->setAutoRaise(true);
            menos->setToolTip(QStringLiteral("Recolher / expandir"));
            const QString nome = QLatin1String(secao.recolhe);
            connect(menos, &QToolButton::clicked, this, ui::guarded([this, nome] { recolheSecao(nome); }));
            titulo->addWidget(menos);
        }
        vp->addLayout(titulo);
        vp->addWidget(conteudo);
        auto* fluxo = new AvaliacaoFluxo(conteudo);
        QWidget* caixaAtual = nullptr;
        QGridLayout* gradeCaixa = nullptr;
        int posCaixa = 0;
        // Places a widget in the open box, on a grid of three columns, or else in the flow, where
        // the width plays no part. posCaixa counts cells: after three single widgets the fourth
        // falls on row 1, column 0, and a width of 2 uses up two cells.
        const auto poe = [&](QWidget* w, int largura = 1) {
            if (gradeCaixa) {
                gradeCaixa->addWidget(w, posCaixa / 3, posCaixa % 3, 1, largura);
                posCaixa += largura;
                return;
            }
            (void)largura;
            fluxo->addWidget(w);
        };
        for (int i = 0; i < secao.quantos; ++i) {
            const ae::Item& it = secao.itens[i];
            const QString rot = QString::fromUtf8(it.rotulo ? it.rotulo : "");
            switch (it.tipo) {
            // The box is not placed yet, because poe() would now put it into its own grid; that
            // waits for the E item. There is room for one open box at a time, so boxes cannot be
            // nested and a B needs its E.
            case 'B': {
                auto* box = new QGroupBox(rot);
                box->setObjectName(QLatin1String(it.campo));
                gradeCaixa = new QGridLayout(box);
                gradeCaixa->setContentsMargins(4, 2, 4, 2);
                gradeCaixa->setVerticalSpacing(1);
                posCaixa = 0;
                caixaAtual = box;
                break;
            }
            case 'E': {
                QWidget* box = caixaAtual;
                // Cleared before poe(), so that the finished box lands in the section's flow and
                // not inside itself.
                gradeCaixa = nullptr;
                caixaAtual = nullptr;
                poe(box, 2);
                break;
            }
            case 'F': {
                auto* cb = new QCheckBox(rot);
                // "w_" and the column make the name by which other methods find the control, as
                // DBRadioGroup4Change() does with w_PASTOSA.
                cb->setObjectName(QStringLiteral("w_") + QLatin1String(it.campo));
                cb->setProperty("campo", QLatin1String(it.campo));
                if (QLatin1String(it.campo) == QLatin1String("DAI")) cb->setToolTip(QStringLiteral("Dermatite Associada a Incontinência - DAI"));
                poe(cb);
                break;
            }
            case 'G': {
                auto* box = new QGroupBox(rot);
                const QString campo = QLatin1String(it.campo);
                // Three groups have names of their own instead of "w_" and the column.
                // BitBtnAvaliaEnfIncluirClick() looks for DBRadioGroup12, so that name cannot
                // change alone.
                box->setObjectName(campo == QLatin1String("MIDRIASE")       ? QStringLiteral("w_Pupila")
                                   : campo == QLatin1String("PUPILAS")       ? QStringLiteral("DBRadioGroup12")
                                   : campo == QLatin1String("ELIMINACAOINTES") ? QStringLiteral("DBRadioGroup4")
                                                                            : QStringLiteral("w_") + campo);
                box->setProperty("campo", campo);
                auto* vb = new QVBoxLayout(box);
                vb->setContentsMargins(4, 2, 4, 2);
                vb->setSpacing(0);
                // The options are parted by "|", with the stored value before "=" and the caption
                // after it: "1=X" stores 1 and shows X. Without "=" the position is -1, and the
                // whole text serves as both value and caption.
                for (const QString& op : QString::fromUtf8(it.opcoes).split(QLatin1Char('|'))) {
                    const int igual = op.indexOf(QLatin1Char('='));
                    auto* rb = new QRadioButton(op.mid(igual + 1));
                    rb->setProperty("valor", op.left(igual));
                    vb->addWidget(rb);
                }
                // These four groups can be emptied from a menu; the other groups get none.
                if (campo == QLatin1String("HIDRATADO")) limpar(box, "HIDRATADO", "PopupMenu3", "MenuItem1");
                else if (campo == QLatin1String("CORADO")) limpar(box, "CORADO", "PopupMenu4", "MenuItem2");
                else if (campo == QLatin1String("RHAPRESENTE")) limpar(box, "RHAPRESENTE", "PopupMenu5", "MenuItem3");
                else if (campo == QLatin1String("MIDRIASE")) limpar(box, "MIDRIASE", "PopupMenu2", "Limpar1");
                poe(box);
                break;
            }
            case 'T': {
                auto* w = new QWidget;
                auto* h = new QHBoxLayout(w);
                h->setContentsMargins(0, 0, 0, 0);
                auto* l = new QLabel(rot);
                l->setObjectName(QStringLiteral("rotulo_") + QLatin1String(it.campo));
                auto* e = new ui::DBEdit;
                e->setObjectName(QStringLiteral("w_") + QLatin1String(it.campo));
                e->setProperty("campo", QLatin1String(it.campo));
                // The length in the table limits the typing and also picks the size on screen. A
                // length of 10 gives 70 pixels, 40 gives 180 and 60 gives 300, the last also
                // taking two cells of a box.
                e->setMaxLength(it.largura);
                e->setFixedWidth(it.largura <= 10 ? 70 : it.largura <= 40 ? 180 : 300);
                h->addWidget(l);
                h->addWidget(e, 1);
                // The row with both label and field has a name too, so that they can be hidden
                // together; DBRadioGroup4Change() does so with linha_ELIMINACAOINTESEDIT.
                w->setObjectName(QStringLiteral("linha_") + QLatin1String(it.campo));
                poe(w, it.largura > 40 ? 2 : 1);
                break;
            }
            case 'D': {
                auto* w = new QWidget;
                auto* h = new QHBoxLayout(w);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(new QLabel(rot));
                auto* e = new ui::DBEdit;
                e->setObjectName(QStringLiteral("w_DATAHORA"));
                e->setProperty("campo", QStringLiteral("DATAHORA"));
                // The date is not typed here. A new row gets the current time, and a saved one is
                // changed by a double click on the list.
                e->setReadOnly(true);
                h->addWidget(e, 1);
                poe(w);
                break;
            }
            default: break;
            }
        }
        coluna->addWidget(painel);
    }
    // Section 9: the free text.
    auto* painel9 = new QFrame;
    painel9->setObjectName(QStringLiteral("PanelEvolucao"));
    auto* v9 = new QVBoxLayout(painel9);
    v9->setContentsMargins(3, 1, 3, 3);
    auto* t9 = new QLabel(QStringLiteral("9 - Evolução"));
    QFont f9 = t9->font();
    f9.setBold(true);
    t9->setFont(f9);
    t9->setStyleSheet(QStringLiteral("color: #00008B;"));
    v9->addWidget(t9);
    auto* texto = new ui::DBRichEdit;
    texto->setObjectName(QStringLiteral("DBRichEdit1"));
    texto->setProperty("campo", QStringLiteral("CONTEUDO"));
    texto->setProperty("rico", true);
    texto->setMinimumHeight(160);
    v9->addWidget(texto);
    coluna->addWidget(painel9);
    // Installations that keep the evolutions elsewhere hide the free text.
    painel9->setVisible(LeParametro(QStringLiteral("exibirevolucaoavaliacao")) != QLatin1String("N"));
    coluna->addStretch(1);
    return caixa;
}

// Builds the sections, the list, the launchers' column and the button bar, and ties the controls
// to the data once they exist. The notices are connected at the end, when the controls they act on
// are in place.
void TAvaliacaoEnf::criaTela()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);
    auto* corpo = new QHBoxLayout;
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(QStringLiteral("ScrollBox"));
    rolagem->setWidgetResizable(true);
    rolagem->setWidget(criaSecoes());
    corpo->addWidget(rolagem, 1);

    auto* grade = new ui::DBGrid;
    grade->setObjectName(QStringLiteral("DBGrid3"));
    grade->setDataSource(xAvaliacao);
    grade->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Código"), 60}, {QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 115}});
    grade->setFieldReadOnly(QStringLiteral("INDICE"), true);
    grade->setFixedWidth(205);
    connect(grade, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid3DblClick(); }));
    corpo->addWidget(grade);

    auto* escalas = new QFrame;
    escalas->setObjectName(QStringLiteral("PanelEscalasAvaliacao"));
    escalas->setFixedWidth(150);
    m_lancadores = new QVBoxLayout(escalas);
    m_lancadores->setContentsMargins(2, 2, 2, 2);
    m_lancadores->setSpacing(2);
    auto* tituloEscalas = new QLabel(QStringLiteral("Escalas Avaliação"));
    tituloEscalas->setObjectName(QStringLiteral("LabelEscalasAvaliacao"));
    tituloEscalas->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_lancadores->addWidget(tituloEscalas);
    // The stretch stays the last entry of this column; adicionaLancador() counts on it and inserts
    // just before it.
    m_lancadores->addStretch(1);
    corpo->addWidget(escalas);
    raiz->addLayout(corpo, 1);

    auto* barra = new QFrame;
    barra->setObjectName(QStringLiteral("Panel66"));
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(2, 2, 2, 2);
    auto* estado = new QLabel(QStringLiteral("Navegando..."));
    estado->setObjectName(QStringLiteral("Label87"));
    estado->setMinimumWidth(90);
    h->addWidget(estado);
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        h->addWidget(b);
        return b;
    };
    const char* navegacao[] = {"BitBtnAvaliaEnf1", "BitBtnAvaliaEnf2", "BitBtnAvaliaEnf3", "BitBtnAvaliaEnf4"};
    const QString setas[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QString dicas[] = {QStringLiteral("Primeiro Registro"), QStringLiteral("Registro Anterior"), QStringLiteral("Proximo Registro"),
                             QStringLiteral("Ultimo Registro")};
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = botao(navegacao[i], setas[i], dicas[i]);
        b->setMaximumWidth(36);
        // The buttons carry the numbers 1 to 4, which BitBtnAvaliaEnf1Click() reads as first,
        // previous, next and last.
        const int tag = i + 1;
        connect(b, &QPushButton::clicked, this, ui::guarded([this, tag] { BitBtnAvaliaEnf1Click(tag); }));
    }
    connect(botao("BitBtnAvaliaEnfIncluir", QStringLiteral("Incluir"), QStringLiteral("Incluir Registro")), &QPushButton::clicked, this,
            ui::guarded([this] { BitBtnAvaliaEnfIncluirClick(); }));
    connect(botao("BitBtnAvaliaEnfEditar", QStringLiteral("Alterar"), QStringLiteral("Alterar Registro")), &QPushButton::clicked, this,
            ui::guarded([this] { BitBtnAvaliaEnfEditarClick(); }));
    connect(botao("BitBtnAvaliaEnfExcluir", QStringLiteral("Excluir"), QStringLiteral("Excluir Registro")), &QPushButton::clicked, this,
            ui::guarded([this] { BitBtnAvaliaEnfExcluirClick(); }));
    connect(botao("BitBtnAvaliaEnfConfirmar", QStringLiteral("Confirmar"), QStringLiteral("Confirmar")), &QPushButton::clicked, this,
            ui::guarded([this] { BitBtnAvaliaEnfConfirmarClick(); }));
    connect(botao("BitBtnAvaliaEnfCancelar", QStringLiteral("Cancelar"), QStringLiteral("Cancelar")), &QPushButton::clicked, this,
            ui::guarded([this] { BitBtnAvaliaEnfCancelarClick(); }));
    h->addSpacing(12);
    connect(botao("BitBtn2", QStringLiteral("Copiar Registro"), QStringLiteral("Copiar Registro")), &QPushButton::clicked, this,
            ui::guarded([this] { BitBtn2Click(); }));
    h->addStretch(1);
    raiz->addWidget(barra);

    // Comes after the sections, the list and the bar are in the page. The two check boxes made
    // next have no "campo" and belong to no column; they just show or hide groups.
    registro::ligaControles(this, xAvaliacao);
    auto* murmurio = new QCheckBox(QStringLiteral("Murmúrio Vesicular"));
    murmurio->setObjectName(QStringLiteral("CheckBox10"));
    auto* ruidos = new QCheckBox(QStringLiteral("Ruídos Adventícos"));
    ruidos->setObjectName(QStringLiteral("CheckBox11"));
    for (QCheckBox* c : {murmurio, ruidos}) {
        c->setTristate(true);
        // Starts half checked, neither yes nor no, and CheckBox8Click() shows a group just for a
        // full check. Setting the state in code does not emit clicked, hence the direct call
        // further down.
        c->setCheckState(Qt::PartiallyChecked);
        connect(c, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox8Click(); }));
    }
    if (auto* grupoResp = controle<QWidget>("GrupoMurmurio")) {
        // The parent of the box is the body of its section, so the line of check boxes joins that
        // section's flow, after its last item.
        if (QLayout* fluxo4 = grupoResp->parentWidget()->layout()) {
            auto* linha = new QWidget;
            auto* hl = new QHBoxLayout(linha);
            hl->setContentsMargins(0, 0, 0, 0);
            hl->addWidget(new QLabel(QStringLiteral("Ausculta:")));
            hl->addWidget(murmurio);
            hl->addWidget(ruidos);
            fluxo4->addWidget(linha);
        }
    }
    // Hides both groups from the start, as neither box is checked yet.
    CheckBox8Click();
    connect(xAvaliacao, &db::DataSource::stateChanged, this, [this] { xAvaliacaoStateChange(); });
    connect(xAvaliacao, &db::DataSource::recordChanged, this, [this] { DBRadioGroup4Change(); });
    // Reacts while the user is still choosing, before the row is saved; recordChanged covers the
    // move to another row.
    connect(xAvaliacao, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        if (f && f->fieldName() == QLatin1String("ELIMINACAOINTES")) DBRadioGroup4Change();
    });
    DBRadioGroup4Change();
}

// Adds a button at the end of the launchers, before the closing stretch. The first one with riscos
// brings the "Riscos" heading, once, and whatever is added later lands below it, so add the
// general launchers first. soNavegando marks a button that is disabled while a row is being
// written.
void TAvaliacaoEnf::adicionaLancador(QAbstractButton* botao, bool soNavegando, bool riscos)
{
    if (riscos && !m_riscosTitulo) {
        auto* t = new QLabel(QStringLiteral("Riscos"));
        t->setObjectName(QStringLiteral("LabelRiscosAvaliacao"));
        t->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        m_lancadores->insertWidget(m_lancadores->count() - 1, t);
        m_riscosTitulo = true;
    }
    m_lancadores->insertWidget(m_lancadores->count() - 1, botao);
    if (soNavegando) m_lancadoresAvaliacao << botao;
    // Gives the new button its right state at once instead of at the next change of the dataset.
    xAvaliacaoStateChange();
}

// The number of the saved row under the cursor. 0 means there is none: the list is closed or
// empty, or the row is still being inserted and has no number.
int TAvaliacaoEnf::avaliacaoAtual() const
{
    if (!AvaliacaoEnf->active() || AvaliacaoEnf->isEmpty() || AvaliacaoEnf->state() == db::State::Insert) return 0;
    return regra::inteiro(AvaliacaoEnf, "INDICE");
}

// Loads the list for the current attendance. It closes first so that the new parameter takes
// effect, and refreshes the controls itself at the end.
void TAvaliacaoEnf::abre()
{
    AvaliacaoEnf->close();
    const QString numero = m_atendimento().trimmed();
    // Without an attendance the list is opened for number 0. No row can be added under it from
    // here, as beforeInsert refuses a blank attendance.
    AvaliacaoEnf->setParam(QStringLiteral("CODIGOCPS"), numero.isEmpty() ? 0 : numero.toLongLong());
    AvaliacaoEnf->open();
    xAvaliacaoStateChange();
    DBRadioGroup4Change();
}

// An unfinished insert or edit is dropped without asking before the list closes.
void TAvaliacaoEnf::fecha()
{
    if (AvaliacaoEnf->state() == db::State::Insert || AvaliacaoEnf->state() == db::State::Edit) AvaliacaoEnf->cancel();
    AvaliacaoEnf->close();
}

bool TAvaliacaoEnf::direito(const char* coluna) const
{
    // User 1 has the rights without a lookup; for the others the program's right decides.
    return Sessao().UsuarioEmUso == QLatin1String("1") || DireitoPrograma(QString::fromUtf8(kAvaliacaoPrograma), coluna);
}

// Returns if the user has the right and otherwise warns and aborts, so callers need no test of
// their own. A column other than INCLUIR and EXCLUIR gets the refusal for a change.
void TAvaliacaoEnf::exigeDireito(const char* coluna)
{
    if (direito(coluna)) return;
    const QString c = QLatin1String(coluna);
    ui::warning(ui::RecordWindow::refusal(c == QLatin1String("INCLUIR")   ? ui::RecordWindow::Include
                                          : c == QLatin1String("EXCLUIR") ? ui::RecordWindow::Delete
                                                                          : ui::RecordWindow::Change));
    db::abort();
}

// Lets the author through and stops anyone else. A row without an author is refused too, since an
// empty USER1 does not match the user in session.
void TAvaliacaoEnf::regraDoAutor()
{
    const QString autor = regra::tx(AvaliacaoEnf, "USER1").trimmed();
    if (autor == Sessao().UsuarioEmUso) return;
    db::Query nomes(SGBD()->Fatura, m_transacao);
    // One query brings both names for the message; the loop tells them apart by code, as the rows
    // may come in either order.
    nomes.setSql(QStringLiteral("SELECT CODIGO, A_NOME FROM USUARIOS WHERE CODIGO IN (:AUTOR, :EU)"));
    nomes.setParam(QStringLiteral("AUTOR"), autor.toInt());
    nomes.setParam(QStringLiteral("EU"), Sessao().UsuarioEmUso.toInt());
    nomes.open();
    QString nomeAutor, meuNome;
    for (; !nomes.eof(); nomes.next()) {
        const QString codigo = nomes.fieldByName(QLatin1String("CODIGO"))->asString();
        const QString nome = nomes.fieldByName(QLatin1String("A_NOME"))->asString();
        if (codigo == autor) nomeAutor = nome;
        if (codigo == Sessao().UsuarioEmUso) meuNome = nome;
    }
    // If the author's name cannot be found there is no message, but the abort below still stops
    // the change.
    if (!nomeAutor.isEmpty())
        ui::information(QStringLiteral("Atenção! Esse Registro não foi feito por você ") + meuNome + QStringLiteral("\r\nEsse Registro foi feito pelo usuário ") +
                        nomeAutor + QStringLiteral("\r\nImpossivel Alterar (4)"));
    db::abort();
}

// The list runs from the newest to the oldest, so 1 goes to the latest row and 4 to the earliest.
void TAvaliacaoEnf::BitBtnAvaliaEnf1Click(int tag)
{
    if (!AvaliacaoEnf->active()) return;
    if (tag == 1) AvaliacaoEnf->first();
    else if (tag == 2) AvaliacaoEnf->prior();
    else if (tag == 3) AvaliacaoEnf->next();
    else AvaliacaoEnf->last();
}

void TAvaliacaoEnf::BitBtnAvaliaEnfIncluirClick()
{
    exigeDireito("INCLUIR");
    // append() needs an open dataset, so the list is loaded first if the page has not been opened
    // yet.
    if (!AvaliacaoEnf->active()) abre();
    if (QWidget* pupilas = controle<QWidget>("DBRadioGroup12")) pupilas->setFocus();
    AvaliacaoEnf->append();
}

void TAvaliacaoEnf::BitBtnAvaliaEnfEditarClick()
{
    // The right is checked here and the author afterwards, by beforeEdit when edit() runs.
    exigeDireito("ALTERAR");
    if (!AvaliacaoEnf->active() || AvaliacaoEnf->isEmpty()) return;
    AvaliacaoEnf->edit();
}

void TAvaliacaoEnf::BitBtnAvaliaEnfExcluirClick()
{
    exigeDireito("EXCLUIR");
    if (!AvaliacaoEnf->active() || AvaliacaoEnf->isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    {
        // remove() runs beforeDelete, so a refusal leaves this block by exception before store()
        // is reached.
        db::TransactionUnit unidade(m_transacao);
        AvaliacaoEnf->remove();
        unidade.store();
    }
    AvaliacaoEnf->last();
}

// Saves the row being written and reads the list again. If the post fails, the typed values are
// put back for correction and the error goes on to the caller.
void TAvaliacaoEnf::grava()
{
    // Comes before pendingEdit(), so that what is still in a control is in the fields when they
    // are kept and posted.
    registro::gravaDigitacao(this, xAvaliacao);
    // Taken before the post: after a failure the dataset may be back in Browse, and the typed
    // values would then be gone.
    const db::DataSet::PendingEdit digitado = AvaliacaoEnf->pendingEdit();
    try {
        db::TransactionUnit unidade(m_transacao);
        AvaliacaoEnf->post();
        unidade.store();
    } catch (...) {
        // If the dataset is still in Insert or Edit, the values are still there and nothing needs
        // restoring.
        if (AvaliacaoEnf->active() && AvaliacaoEnf->state() == db::State::Browse && digitado.valid()) AvaliacaoEnf->resumeEdit(digitado);
        throw;
    }
    // Read again in the list's order, on the saved row.
    const int indice = regra::inteiro(AvaliacaoEnf, "INDICE");
    // A changed date can move the row in the list, so the place is found by INDICE after
    // reopening. The number is read before the close, and for a new row it exists since the post.
    AvaliacaoEnf->close();
    AvaliacaoEnf->open();
    AvaliacaoEnf->first();
    while (!AvaliacaoEnf->eof() && regra::inteiro(AvaliacaoEnf, "INDICE") != indice) AvaliacaoEnf->next();
}

void TAvaliacaoEnf::BitBtnAvaliaEnfConfirmarClick()
{
    // The state is kept from before grava(), because the post ends it and the last line still
    // needs to know that this was an insert.
    const db::State estado = AvaliacaoEnf->state();
    if (estado != db::State::Insert && estado != db::State::Edit) return;
    exigeDireito(estado == db::State::Insert ? "INCLUIR" : "ALTERAR");
    grava();
    if (estado == db::State::Insert) AvaliacaoEnf->first();
}

void TAvaliacaoEnf::BitBtnAvaliaEnfCancelarClick()
{
    if (AvaliacaoEnf->state() == db::State::Insert || AvaliacaoEnf->state() == db::State::Edit) AvaliacaoEnf->cancel();
}

// Copies the current row into a new one, dated now and signed by the user in session. Nothing
// happens without an attendance or while a row is being written; the user needs the right to
// include, not to change, since the original stays as it is.
void TAvaliacaoEnf::BitBtn2Click()
{
    if (m_atendimento().trimmed().isEmpty()) return;
    if (AvaliacaoEnf->state() == db::State::Insert || AvaliacaoEnf->state() == db::State::Edit) return;
    exigeDireito("INCLUIR");
    if (!ui::confirm(QStringLiteral("Deseja realmente duplicar a prescricão do paciente?"))) return;
    // Read before append(): once the new row is open, avaliacaoAtual() would give 0.
    const int origem = avaliacaoAtual();
    CopiaAvaliacaoEnf->close();
    CopiaAvaliacaoEnf->setParam(QStringLiteral("INDICE"), origem);
    CopiaAvaliacaoEnf->open();
    if (origem == 0 || CopiaAvaliacaoEnf->isEmpty()) {
        // Nothing was copied: no success to report.
        CopiaAvaliacaoEnf->close();
        ui::information(QStringLiteral("Não há avaliação para copiar."));
        return;
    }
    // Runs beforeInsert and onNewRecord, which fill in the creation stamps. The user who copies is
    // thus the author of the copy and may change it.
    AvaliacaoEnf->append();
    try {
        regra::poe(AvaliacaoEnf, "CODIGOCPS", CopiaAvaliacaoEnf->fieldByName(QLatin1String("CODIGOCPS"))->value());
        regra::poe(AvaliacaoEnf, "DATAHORA", QDateTime::currentDateTime());
        for (const QString& c : avaliacaoColunas()) {
            // Besides the stamps and the two columns set above, VOMITO and ESCAVADO are left out,
            // so the copy keeps for them what a new row has.
            if (avaliacaoAuditoria(c) || c == QLatin1String("CODIGOCPS") || c == QLatin1String("DATAHORA") || c == QLatin1String("VOMITO") ||
                c == QLatin1String("ESCAVADO"))
                continue;
            db::Field* fonte = CopiaAvaliacaoEnf->findField(c);
            if (fonte) AvaliacaoEnf->fieldByName(c)->setValue(fonte->value());
        }
        // The copy keeps the assessment it came from.
        regra::poe(AvaliacaoEnf, "ORIGEM", origem);
        grava();
    } catch (...) {
        // grava() may have put the row back in Insert after a failed post. That helps with typed
        // data, but here it would leave a half-made copy open, so it is cancelled.
        if (AvaliacaoEnf->state() == db::State::Insert) AvaliacaoEnf->cancel();
        CopiaAvaliacaoEnf->close();
        throw;
    }
    CopiaAvaliacaoEnf->close();
    AvaliacaoEnf->first();
    ui::information(QStringLiteral("Cópia Realizada com sucesso"));
}

// Changes just the date and time of a saved row, by an UPDATE of its own. Another user's row is
// passed over in silence, without the message of regraDoAutor().
void TAvaliacaoEnf::DBGrid3DblClick()
{
    const int indice = avaliacaoAtual();
    if (indice == 0 || AvaliacaoEnf->state() != db::State::Browse) return;
    if (regra::tx(AvaliacaoEnf, "USER1").trimmed() != Sessao().UsuarioEmUso) return;
    exigeDireito("ALTERAR");
    const std::optional<QString> texto =
        ui::inputBox(QStringLiteral("Informe"), QStringLiteral("Data/Hora"), QDateTime::currentDateTime().toString(avaliacaoFormatoHora()));
    // The box was dismissed: nothing to change and nothing to report.
    if (!texto) return;
    const QDateTime quando = QDateTime::fromString(texto->trimmed(), avaliacaoFormatoHora());
    if (!quando.isValid()) {
        ui::warning(QStringLiteral("Data/Hora inválida: ") + *texto);
        return;
    }
    if (quando > QDateTime::currentDateTime()) {
        ui::warning(QStringLiteral("Não pode evolucir para data/hora futura"));
        return;
    }
    {
        db::TransactionUnit unidade(m_transacao);
        db::Query q(SGBD()->Fatura, m_transacao);
        // This statement bypasses the dataset and so beforePost, which is why it writes the change
        // stamps itself.
        q.setSql(QStringLiteral("UPDATE AVALIACAOENF SET DATAHORA = :D, USER2 = :U, DATAUSER2 = :A, IP1 = :IP, VERSAO1 = :V WHERE INDICE = :I"));
        q.setParam(QStringLiteral("D"), quando);
        q.setParam(QStringLiteral("U"), registro::usuario());
        q.setParam(QStringLiteral("A"), QDateTime::currentDateTime());
        q.setParam(QStringLiteral("IP"), registro::ipEstacao());
        q.setParam(QStringLiteral("V"), registro::versao());
        q.setParam(QStringLiteral("I"), indice);
        q.execSQL();
        unidade.store();
    }
    // The dataset knows nothing of the UPDATE, and the new date may move the row; the list is read
    // again and the cursor put back on the same number.
    AvaliacaoEnf->close();
    AvaliacaoEnf->open();
    AvaliacaoEnf->locate(QStringLiteral("INDICE"), {indice});
}

// Folds or unfolds a section. The button's own text is the state: "-" means open and turns into
// "+" as the body is hidden.
void TAvaliacaoEnf::recolheSecao(const QString& rotulo)
{
    auto* botao = findChild<QToolButton*>(rotulo);
    if (!botao) return;
    for (int s = 0; s < ae::quantasSecoes(); ++s) {
        const ae::Secao& secao = ae::secoes()[s];
        if (!secao.recolhe || rotulo != QLatin1String(secao.recolhe)) continue;
        QWidget* conteudo = findChild<QWidget*>(QLatin1String(secao.painel) + QStringLiteral("Conteudo"));
        const bool fechar = botao->text() == QLatin1String("-");
        if (conteudo) conteudo->setVisible(!fechar);
        botao->setText(fechar ? QStringLiteral("+") : QStringLiteral("-"));
    }
}

void TAvaliacaoEnf::limpaGrupo(const char* coluna)
{
    // Only a row being written changes; a browsed one stays as it is.
    if (AvaliacaoEnf->state() != db::State::Insert && AvaliacaoEnf->state() != db::State::Edit) return;
    // Sets the column to null, which matches no option. The change is part of the row being
    // written and is kept or lost with it.
    AvaliacaoEnf->fieldByName(QLatin1String(coluna))->clear();
}

// Shows a group when its check box is fully checked; half checked and unchecked both hide it.
// Hiding does not empty the columns inside.
void TAvaliacaoEnf::CheckBox8Click()
{
    auto* murmurio = controle<QCheckBox>("CheckBox10");
    auto* ruidos = controle<QCheckBox>("CheckBox11");
    if (QWidget* g = controle<QWidget>("GrupoMurmurio")) g->setVisible(murmurio && murmurio->checkState() == Qt::Checked);
    if (QWidget* g = controle<QWidget>("GrupoRuidos")) g->setVisible(ruidos && ruidos->checkState() == Qt::Checked);
}

// Shows the details that fit the intestinal elimination: "1" brings the three controls for
// present, "2" the text line for absent. Another value, a null or an empty list hides both sets,
// and the columns keep their values.
void TAvaliacaoEnf::DBRadioGroup4Change()
{
    const QString v = AvaliacaoEnf->active() && !AvaliacaoEnf->isEmpty() ? regra::tx(AvaliacaoEnf, "ELIMINACAOINTES").trimmed() : QString();
    const bool presente = v == QLatin1String("1");
    const bool ausente = v == QLatin1String("2");
    for (const char* nome : {"w_ELIMINACAOINTESTINAL", "w_PASTOSA", "GrupoCaracteristicas"})
        if (QWidget* w = controle<QWidget>(nome)) w->setVisible(presente);
    if (QWidget* w = controle<QWidget>("linha_ELIMINACAOINTESEDIT")) w->setVisible(ausente);
}

// Sets the buttons and the caption from the state of the dataset: while a row is being written
// just Confirmar and Cancelar stay enabled, and otherwise the reverse. Controls are looked up by
// name and skipped if absent.
void TAvaliacaoEnf::xAvaliacaoStateChange()
{
    const db::State estado = AvaliacaoEnf->state();
    const bool escrevendo = estado == db::State::Insert || estado == db::State::Edit;
    const bool navegando = !escrevendo;
    const bool temLinha = AvaliacaoEnf->active() && !AvaliacaoEnf->isEmpty();
    for (const char* nome : {"BitBtnAvaliaEnf1", "BitBtnAvaliaEnf2", "BitBtnAvaliaEnf3", "BitBtnAvaliaEnf4"})
        if (auto* b = controle<QPushButton>(nome)) b->setEnabled(navegando);
    for (QAbstractButton* b : m_lancadoresAvaliacao) b->setEnabled(navegando);
    // The right is asked for last, so nothing is looked up while a row is being written. The
    // buttons' own methods check it again when clicked.
    if (auto* b = controle<QPushButton>("BitBtnAvaliaEnfIncluir")) b->setEnabled(navegando && direito("INCLUIR"));
    if (auto* b = controle<QPushButton>("BitBtnAvaliaEnfEditar")) b->setEnabled(navegando && temLinha && direito("ALTERAR"));
    if (auto* b = controle<QPushButton>("BitBtnAvaliaEnfExcluir")) b->setEnabled(navegando && temLinha && direito("EXCLUIR"));
    if (auto* b = controle<QPushButton>("BitBtnAvaliaEnfConfirmar")) b->setEnabled(escrevendo);
    if (auto* b = controle<QPushButton>("BitBtnAvaliaEnfCancelar")) b->setEnabled(escrevendo);
    if (auto* l = controle<QLabel>("Label87"))
        l->setText(estado == db::State::Insert ? QStringLiteral("Incluindo...")
                   : estado == db::State::Edit ? QStringLiteral("Editando...")
                                               : QStringLiteral("Navegando..."));
}
