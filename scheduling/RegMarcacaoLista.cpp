/*
 * Shows today's appointments as a filterable list inside the scheduling book and connects that
 * list with the book's day grid. A change of filter ends in reabre, which copies the filter and
 * the connection data, reads the rows in a worker thread over a separate connection and hands them
 * back to the window's thread, where aplica puts them in the model. The delegate then paints each
 * cell with the day grid's own rules. The last part belongs to the book: it creates the page and
 * the calling panel, keeps the return-visit answers that the day grid asks for while painting, and
 * decides on each timer tick what has to be read again.
 */
#include "scheduling/RegMarcacaoLista.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtCore/QMetaObject>
#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <exception>
#include <utility>

#include "core/Datas.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Messages.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/PainelChamada.h"
#include "scheduling/RegMarcacao.h"

namespace listamarc {

// The statement comes back in pieces, with the condition as the fifth and the order as the sixth.
// Both joins are inner, so an appointment whose insurer or professional has no record of its own
// does not appear in the list.
QStringList sqlLista(const Filtro& f)
{
    // CURRENT_DATE is worked out by the database, so "today" is the server's day and not that of
    // the station's clock.
    QString cond = QStringLiteral("WHERE M.DATA = CURRENT_DATE AND (M.CONVENIO IS NOT NULL) AND (M.PACIENTE IS NOT NULL)");
    if (f.soChegou) cond += QStringLiteral(" AND (M.STATUS = 10)");
    // Each placeholder exists only for its own kind of filter. le must set its parameter under the
    // same test, so a new kind needs a branch in both places.
    if (f.tipo == Filtro::Profissional) cond += QStringLiteral(" AND M.A_MEDICOS = :LS_MEDICO");
    else if (f.tipo == Filtro::Procedimento) cond += QStringLiteral(" AND M.CODIGOAMB = :LS_PROC");
    // The patient's birth date, the patient's appointments of the day and the
    // return-visit state come with each row: one statement for the list.
    return {QStringLiteral("SELECT M.NUMERO, M.ESTADO, M.STATUS, M.DATA, M.HORA, M.CONVENIO, M.CODIGOPAC, M.PACIENTE, "
                           "C.A_NOME AS NOMECONVENIO, Me.A_NOME AS NOMEPROFISSIONAL, M.EXTRA, M.DESTAQUE, M.TIPO, M.COR, "
                           "M.TRIAGEM, M.CONFIRMADO, M.CHEGOUEM, M.A_MEDICOS, M.CHAMADO, "
                           "(SELECT FIRST 1 P.NASC FROM PACIENTE P WHERE P.CODIGOPAC = M.CODIGOPAC) AS NASC, "
                           "(SELECT COUNT(*) FROM MARCACAO M2 WHERE M2.CODIGOPAC = M.CODIGOPAC AND M2.DATA = M.DATA) AS QUANTIDADE, "
                           "(SELECT FIRST 1 R.CODIGOCPS FROM CONSULTAREVISAORESUMO(M.CODIGOPAC, M.CONVENIO, M.DATA, M.A_MEDICOS) R) "
                           "AS REVISAOCPS"),
            QStringLiteral("FROM MARCACAO M"),
            QStringLiteral("INNER JOIN CONVENIO C ON (C.CONVENIO = M.CONVENIO)"),
            QStringLiteral("INNER JOIN MEDICOS Me ON (Me.A_MEDICOS = M.A_MEDICOS)"),
            cond,
            QStringLiteral("ORDER BY M.STATUS DESC, M.HORA"),
            QString(),
            QString(),
            QString()};
}

// Text of the age column. It is empty without a patient code or a valid birth date. The count for
// the day includes the row itself, so 1 is the ordinary case and the "ƒ " mark starts at 2: a
// patient aged 40 with two appointments that day shows as "ƒ 40".
QString idade(const Linha& l, bool idadeCompleta)
{
    if (l.codigopac <= 0 || !l.nascimento.isValid()) return QString();
    // The age is the one on the day of the appointment; the station's date serves only when the
    // row has none.
    const QDate em = l.data.isValid() ? l.data : QDate::currentDate();
    QString t = idadeCompleta ? core::IdadeExtenso(l.nascimento, em) : QString::number(core::CalculaIdade(l.nascimento, em));
    if (l.marcadasNoDia > 1) t = QStringLiteral("ƒ ") + t;
    return t;
}

// Runs the list's statement on the connection it is given, which must already be open, and copies
// each record into a plain Linha, so that nothing in the result depends on the query. It catches
// nothing: a database error goes up to the caller, which in reabre is the worker's function.
QVector<Linha> le(db::Database& bd, const Filtro& f)
{
    db::Transaction t(&bd);
    t.setReadOnly(true);
    db::Query q(&bd, &t);
    q.setSql(sqlLista(f));
    if (f.tipo == Filtro::Profissional) q.setParam(QStringLiteral("LS_MEDICO"), f.medico);
    else if (f.tipo == Filtro::Procedimento) q.setParam(QStringLiteral("LS_PROC"), f.procedimento);
    q.open();
    QVector<Linha> r;
    const auto texto = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
    const auto inteiro = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asInteger(); };
    for (; !q.eof(); q.next()) {
        Linha l;
        l.numero = inteiro("NUMERO");
        l.estado = texto("ESTADO").trimmed();
        const QVariant st = q.fieldByName(QStringLiteral("STATUS"))->value();
        // A null status becomes -1 so that it stays distinct from a stored 0; the model shows a
        // negative status as an empty cell.
        l.status = st.isNull() ? -1 : st.toInt();
        l.data = q.fieldByName(QStringLiteral("DATA"))->asDate();
        l.hora = q.fieldByName(QStringLiteral("HORA"))->value().toTime();
        l.chegou = q.fieldByName(QStringLiteral("CHEGOUEM"))->asDateTime();
        l.codigopac = inteiro("CODIGOPAC");
        // The name stays untrimmed, as stored, because DBGridListaDblClick later searches the
        // book's day for this same text.
        l.paciente = texto("PACIENTE");
        l.nascimento = q.fieldByName(QStringLiteral("NASC"))->asDate();
        l.convenio = inteiro("CONVENIO");
        l.nomeConvenio = texto("NOMECONVENIO").trimmed();
        l.medico = inteiro("A_MEDICOS");
        l.nomeProfissional = texto("NOMEPROFISSIONAL").trimmed();
        l.extra = texto("EXTRA").trimmed();
        l.destaque = texto("DESTAQUE").trimmed();
        l.tipo = texto("TIPO").trimmed();
        l.cor = texto("COR");
        l.confirmado = texto("CONFIRMADO").trimmed();
        l.triagem = inteiro("TRIAGEM");
        l.chamado = q.fieldByName(QStringLiteral("CHAMADO"))->asDateTime();
        l.marcadasNoDia = inteiro("QUANTIDADE");
        // The sub-select gives null when the procedure returns no row, so a value here means that
        // the appointment counts as a return visit. The book's revisao asks the same procedure for
        // one appointment at a time.
        l.emRevisao = !q.fieldByName(QStringLiteral("REVISAOCPS"))->value().isNull();
        r.push_back(std::move(l));
    }
    q.close();
    t.commit();
    return r;
}

// Collects the main connection's data as plain values, so that the worker opens a connection of
// its own and does not touch the Database object in use by the window. Without an open session
// object the fields keep their defaults.
Conexao conexaoPrincipal()
{
    Conexao c;
    if (TSGBD* s = SGBD(); s && s->Fatura) {
        c.nome = s->Fatura->databaseName();
        c.usuario = s->Fatura->userName();
        c.senha = s->Fatura->password();
        c.papel = s->Fatura->role();
    }
    return c;
}

// ---------------------------------------------------------------- model

const QStringList& Modelo::campos()
{
    // The position in this list is the column number. The labels in headerData, the cases in data
    // and the widths in the page's constructor follow the same order of 14, and the delegate turns
    // a column back into a field name through it, so a new or moved column has to change in all
    // four. IDADE is no column of the statement; idade computes it.
    static const QStringList c{QStringLiteral("ESTADO"),     QStringLiteral("STATUS"),       QStringLiteral("DATA"),
                               QStringLiteral("HORA"),       QStringLiteral("CHEGOUEM"),     QStringLiteral("CODIGOPAC"),
                               QStringLiteral("PACIENTE"),   QStringLiteral("IDADE"),        QStringLiteral("CONVENIO"),
                               QStringLiteral("NOMECONVENIO"), QStringLiteral("A_MEDICOS"), QStringLiteral("NOMEPROFISSIONAL"),
                               QStringLiteral("CHAMADO"),    QStringLiteral("NUMERO")};
    return c;
}

Modelo::Modelo(QObject* parent) : QAbstractTableModel(parent) {}

// The table is flat: a valid parent is a cell, and cells have no children, hence 0.
int Modelo::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(m_linhas.size()); }
int Modelo::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(campos().size()); }

QVariant Modelo::headerData(int s, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(s, o, role);
    static const char* const rotulos[] = {"X",    "Est.",   "Data",          "Hora",        "Chegou às",
                                          "Cod. Pac.", "Nome do Paciente", "IDADE", "Conv.", "Nome do Convênio",
                                          "Cód Méd", "Profissional", "Chamado(a) às ", "Protocolo"};
    return s >= 0 && s < 14 ? QString::fromUtf8(rotulos[s]) : QVariant();
}

// Answers the display role only. Colours, bold and icons come from the delegate, so other roles
// give an empty value.
QVariant Modelo::data(const QModelIndex& i, int role) const
{
    if (!i.isValid() || i.row() >= m_linhas.size()) return {};
    const Linha& l = m_linhas[i.row()];
    if (role != Qt::DisplayRole) return {};
    switch (i.column()) {
    case 0: return l.estado;
    case 1: return l.status < 0 ? QVariant() : QVariant(l.status);
    case 2: return l.data.toString(QStringLiteral("dd/MM/yyyy"));
    case 3: return l.hora.isValid() ? l.hora.toString(QStringLiteral("hh:mm")) : QString();
    case 4: return l.chegou.isValid() ? l.chegou.toString(QStringLiteral("hh:mm")) : QString();
    case 5: return l.codigopac > 0 ? QVariant(l.codigopac) : QVariant();
    case 6: return l.paciente;
    case 7: return idade(l, idadeCompleta);
    case 8: return l.convenio;
    case 9: return l.nomeConvenio;
    case 10: return l.medico;
    case 11: return l.nomeProfissional;
    case 12: return l.chamado.isValid() ? l.chamado.toString(QStringLiteral("hh:mm:ss")) : QString();
    case 13: return l.numero;
    default: return {};
    }
}

// Replaces all rows in one reset. The view loses its current cell with it, and pointers into the
// old rows, such as the one from linhaAtual, are no longer valid; aplica therefore notes the
// selection before calling this.
void Modelo::poe(QVector<Linha> linhas)
{
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

}  // namespace listamarc

namespace {

// Each cell by the rules of the book's slot grid, on the list row's own values.
class ListaMarcadosPintor : public QStyledItemDelegate {
public:
    ListaMarcadosPintor(listamarc::Modelo* m, TRegMarcacao* livro, QObject* parent)
        : QStyledItemDelegate(parent), m_modelo(m), m_livro(livro)
    {
    }
    // Copies the list's row into the LinhaGrade that the day grid's rules expect, lets
    // TGradeMarcacao::pinta choose colours, bold and icon, and then draws the cell itself.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override
    {
        if (!i.isValid() || i.row() >= m_modelo->linhas().size()) return;
        const listamarc::Linha& r = m_modelo->linhas()[i.row()];
        LinhaGrade l;
        l.linha = i.row();
        l.tipo = r.tipo;
        l.extra = r.extra;
        l.destaque = r.destaque;
        l.cor = r.cor;
        l.confirmado = r.confirmado;
        l.paciente = r.paciente;
        l.triagem = r.triagem;
        l.status = r.status;
        l.data = r.data;
        // A copy of the book's options, because the next line replaces one of them. The book's own
        // emRevisao looks a row number up in the day's dataset, where the same number is a
        // different appointment; here the answer came with the list's row.
        OpcoesGrade o = m_livro->DBGrid1->opcoes;
        o.emRevisao = [&r](int) { return r.emRevisao; };
        const QString campo = listamarc::Modelo::campos().value(i.column());
        const bool selecionada = op.state & QStyle::State_Selected;
        const QColor fundo = selecionada ? op.palette.color(QPalette::Highlight) : op.palette.color(QPalette::Base);
        const QColor texto = selecionada ? op.palette.color(QPalette::HighlightedText) : op.palette.color(QPalette::Text);
        // The list's ESTADO is the stored letter, an ordinary text cell; the
        // slot grid's rule of its second column falls on the list's second, STATUS.
        CelulaGrade c = TGradeMarcacao::pinta(l, campo == QLatin1String("ESTADO") ? QString() : campo, selecionada, fundo, texto, o);
        // Undoes the text colour that pinta chose for STATUS on rows 1, 3, 5 and so on, counted
        // from 0; rows 0, 2, 4 keep it. It matters only when the cell is drawn as text, since the
        // icon branch does not use the colour.
        if (campo == QLatin1String("STATUS") && !(l.linha % 2 == 0) && !selecionada) c.texto = texto;
        // The view uses one painter for its cells, so the font and pen set below must not reach
        // the next cell; restore at the end gives back the earlier state.
        p->save();
        p->fillRect(op.rect, c.fundo);
        if (c.icone >= 0) {
            // A state without an icon (booked) leaves the cell empty, as in the slot grid.
            const QPixmap px = TGradeMarcacao::iconeStatus(c.icone);
            if (!px.isNull()) p->drawPixmap(op.rect.adjusted(1, 1, -1, -1), px);
        } else {
            QFont f = op.font;
            f.setBold(c.negrito);
            p->setFont(f);
            p->setPen(c.texto);
            p->drawText(op.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, i.data().toString());
        }
        p->restore();
    }

private:
    listamarc::Modelo* m_modelo;
    TRegMarcacao* m_livro;
};

}  // namespace

// ---------------------------------------------------------------- page

TListaMarcados::TListaMarcados(TRegMarcacao* livro) : QWidget(livro->PageControl1), m_livro(livro)
{
    setObjectName(QStringLiteral("TabLista"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Lista de Paciente Marcados para Hoje"), this);
    titulo->setObjectName(QStringLiteral("TituloLista"));
    QFont ft = titulo->font();
    ft.setBold(true);
    titulo->setFont(ft);
    raiz->addWidget(titulo);

    // The filters wrap onto a second row in a narrow book.
    auto* barra = new ui::FlowLayout;
    RadioGroup1 = new QGroupBox(QStringLiteral("Estado"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* lr = new QHBoxLayout(RadioGroup1);
    grupoEstado = new QButtonGroup(this);
    auto* todos = new QRadioButton(QStringLiteral("Todos"), RadioGroup1);
    auto* chegou = new QRadioButton(QStringLiteral("Somente já Chegou"), RadioGroup1);
    todos->setObjectName(QStringLiteral("RadioTodos"));
    chegou->setObjectName(QStringLiteral("RadioChegou"));
    // The ids matter: the filter handlers take checkedId() equal to 1 as "arrived only", so 0 and
    // 1 must stay with these buttons.
    grupoEstado->addButton(todos, 0);
    grupoEstado->addButton(chegou, 1);
    // Checked before the signal is connected, and idClicked reacts to clicks rather than to
    // setChecked, so building the page starts no read.
    todos->setChecked(true);
    lr->addWidget(todos);
    lr->addWidget(chegou);
    barra->addWidget(RadioGroup1);

    auto* gf = new QGroupBox(QStringLiteral("Filtro"), this);
    gf->setObjectName(QStringLiteral("GroupFiltro"));
    auto* lf = new QHBoxLayout(gf);
    lf->addWidget(new QLabel(QStringLiteral("Profissional"), gf));
    DBLookupComboBox1 = new QComboBox(gf);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(260);
    lf->addWidget(DBLookupComboBox1);
    lf->addWidget(new QLabel(QStringLiteral("Procedimento"), gf));
    w_procedimento = new QLineEdit(gf);
    w_procedimento->setObjectName(QStringLiteral("w_procedimento"));
    w_procedimento->setMaxLength(8);
    w_procedimento->setMaximumWidth(100);
    lf->addWidget(w_procedimento);
    barra->addWidget(gf);

    W_atualizarLista = new QPushButton(QStringLiteral("Atualizar"), this);
    W_atualizarLista->setObjectName(QStringLiteral("W_atualizarLista"));
    barra->addWidget(W_atualizarLista);
    Paciente = new QPushButton(QStringLiteral("Paciente"), this);
    Paciente->setObjectName(QStringLiteral("Paciente"));
    Paciente->setToolTip(QStringLiteral("Chama o paciente da linha no painel da recepção"));
    barra->addWidget(Paciente);
    raiz->addLayout(barra);

    // The model has to exist before the view and the delegate, which both keep a pointer to it. As
    // a child of the page it lives as long as the page does.
    Lista = new listamarc::Modelo(this);
    DBGridLista = new QTableView(this);
    DBGridLista->setObjectName(QStringLiteral("DBGridLista"));
    DBGridLista->setModel(Lista);
    DBGridLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridLista->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridLista->verticalHeader()->hide();
    DBGridLista->verticalHeader()->setDefaultSectionSize(20);
    DBGridLista->setItemDelegate(new ListaMarcadosPintor(Lista, livro, DBGridLista));
    // Widths in the order of Modelo::campos(), one for each of the 14 columns. They are set after
    // setModel, because the header has no columns to size before that.
    const int larguras[] = {22, 34, 78, 42, 64, 64, 166, 48, 40, 116, 58, 126, 100, 66};
    for (int c = 0; c < 14; ++c) DBGridLista->setColumnWidth(c, larguras[c]);
    raiz->addWidget(DBGridLista, 1);

    // This signal carries the button's id, which the handler does not need because it asks the
    // group itself.
    connect(grupoEstado, &QButtonGroup::idClicked, this, [this](int) { ui::runGuarded([this] { RadioGroup1Click(); }); });
    connect(W_atualizarLista, &QPushButton::clicked, this, ui::guarded([this] { W_atualizarListaClick(); }));
    // editingFinished also comes with the Enter key, so a typed procedure filters the list without
    // the update button.
    connect(w_procedimento, &QLineEdit::editingFinished, this, ui::guarded([this] { w_procedimentoExit(); }));
    connect(DBGridLista, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGridListaDblClick(); }));
    connect(Paciente, &QPushButton::clicked, this, ui::guarded([this] { PacienteClick(); }));
    // The book's query of professionals may not be open yet. The box then holds just its blank
    // entry, and later calls fill it.
    carregaProfissionais();
}

TListaMarcados::~TListaMarcados()
{
    // A read still running finishes on its own connection; its rows are dropped.
    if (m_leitor) {
        // The disconnection comes first, so that the finished handler cannot run on a page being
        // destroyed. The wait then holds the window until the read ends, so closing the book
        // during a slow read takes as long as that read.
        m_leitor->disconnect(this);
        m_leitor->wait();
    }
}

// Fills the box from the book's own query of professionals instead of asking the database again.
// Each entry carries the professional's code as its data.
void TListaMarcados::carregaProfissionais()
{
    DBLookupComboBox1->clear();
    // The blank entry has code 0, which W_atualizarListaClick takes as no choice. It also makes a
    // count of 1 mean "not loaded yet", the test used before trying again.
    DBLookupComboBox1->addItem(QString(), 0);
    db::Query* q = m_livro->PesquisaMed;
    if (!q || !q->active()) return;
    // The query belongs to the book and the loop moves its current record, so the place is noted
    // here and restored at the end.
    const db::Bookmark b = q->bookmark();
    for (q->first(); !q->eof(); q->next()) {
        const db::Field* g = q->findField(QStringLiteral("GRUPO"));
        QString nome = q->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
        // A professional with a group shows as "name - group"; without one, or with a blank one,
        // just the name.
        if (g && !g->asString().trimmed().isEmpty()) nome += QStringLiteral(" - ") + g->asString().trimmed();
        DBLookupComboBox1->addItem(nome, q->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger());
    }
    if (b.valid()) q->gotoBookmark(b);
}

// Choosing a state goes back to the whole day: the professional or procedure condition is dropped
// and only the arrival condition is taken from the buttons.
void TListaMarcados::RadioGroup1Click()
{
    filtro.tipo = listamarc::Filtro::Nenhum;
    filtro.soChegou = grupoEstado->checkedId() == 1;
    reabre();
}

void TListaMarcados::W_atualizarListaClick()
{
    // Without a chosen professional the last condition stays.
    if (DBLookupComboBox1->count() <= 1) carregaProfissionais();
    // The blank entry gives 0 and leaves the filter untouched. After a procedure was typed, for
    // example, the button with no professional chosen reads that same procedure again; with one
    // chosen, the professional replaces it.
    const int medico = DBLookupComboBox1->currentData().toInt();
    if (medico > 0) {
        filtro.tipo = listamarc::Filtro::Profissional;
        filtro.medico = medico;
        filtro.soChegou = grupoEstado->checkedId() == 1;
    }
    reabre();
}

void TListaMarcados::w_procedimentoExit()
{
    // The code as typed is a value of the statement, never part of its text;
    // an empty code matches no appointment.
    filtro.tipo = listamarc::Filtro::Procedimento;
    // The kind of filter holds a single value, so the procedure takes the place of a chosen
    // professional; the two are not combined.
    filtro.procedimento = w_procedimento->text();
    filtro.soChegou = grupoEstado->checkedId() == 1;
    reabre();
}

// Starts a read in the background and returns at once; the rows arrive later through aplica. Only
// one read runs at a time. Requests made meanwhile are merged into one: three clicks during a read
// give a single further read, with the filter as it stands by then.
void TListaMarcados::reabre()
{
    if (m_leitor) {
        m_pendente = true;
        return;
    }
    // A negative value means the parameter has not been asked for yet. It is then kept as 0 or 1,
    // so the timer's repeated reads do not query it again, and a change of the parameter does not
    // reach a page that has already read it.
    if (m_idadeCompleta < 0) m_idadeCompleta = LeParametro(QStringLiteral("ExibirIdadeCompletaMarc")) == QLatin1String("S") ? 1 : 0;
    Lista->idadeCompleta = m_idadeCompleta == 1;
    const listamarc::Conexao c = listamarc::conexaoPrincipal();
    // The worker gets its own copies. The user may change the filter while the read runs, and the
    // worker must not look at the page's fields.
    const listamarc::Filtro f = filtro;
    // Holds the rows and the error text, and is owned by both lambdas so that it outlives the
    // worker. It needs no lock: the worker writes it before it ends, and the window reads it only
    // after finished.
    auto resultado = std::make_shared<std::pair<QVector<listamarc::Linha>, QString>>();
    m_leitor = QThread::create([c, f, resultado] {
        // An exception leaving a thread's function would end the program, so errors are turned
        // into text here and travel to aplica with the result.
        try {
            // The connection is created, used and closed inside the worker, so a slow read does
            // not hold up the main connection or the window.
            db::Database bd;
            bd.setDatabaseName(c.nome);
            bd.setUserName(c.usuario);
            bd.setPassword(c.senha);
            bd.setRole(c.papel);
            bd.connect();
            resultado->first = listamarc::le(bd, f);
            bd.disconnect();
        } catch (const db::Error& e) {
            resultado->second = e.message();
        } catch (const std::exception& e) {
            resultado->second = QString::fromLocal8Bit(e.what());
        }
    });
    // With the page as context this runs in the window's thread, where the model and the view may
    // be touched.
    connect(m_leitor, &QThread::finished, this, [this, resultado] {
        QThread* t = m_leitor;
        // Cleared before the pending request is looked at; with the old thread still set, reabre
        // would only mark itself pending again and no read would start.
        m_leitor = nullptr;
        t->deleteLater();
        aplica(std::move(resultado->first), resultado->second);
        if (m_pendente) {
            m_pendente = false;
            reabre();
        }
    });
    m_leitor->start();
}

// Puts a finished read on screen. After an error the previous rows stay, and the text goes out
// only through listaLida; an empty text there means success.
void TListaMarcados::aplica(QVector<listamarc::Linha> linhas, const QString& erro)
{
    if (!erro.isEmpty()) {
        Q_EMIT listaLida(erro);
        return;
    }
    // The number and column are taken before poe, because the pointer leads into the rows that poe
    // replaces.
    const listamarc::Linha* atual = linhaAtual();
    const int numero = atual ? atual->numero : 0;
    const int coluna = DBGridLista->currentIndex().isValid() ? DBGridLista->currentIndex().column() : 0;
    Lista->poe(std::move(linhas));
    // Follows the appointment by its number, not by its row, since the order changes with status
    // and hour. If it has left the list, no row is made current.
    if (numero > 0) {
        for (int r = 0; r < Lista->linhas().size(); ++r)
            if (Lista->linhas()[r].numero == numero) {
                DBGridLista->setCurrentIndex(Lista->index(r, coluna));
                break;
            }
    }
    Q_EMIT listaLida(QString());
}

// The current row, or null when there is none. The pointer leads into the model's own rows and
// holds only until the next poe, so callers copy what they need before anything that may bring in
// new rows.
const listamarc::Linha* TListaMarcados::linhaAtual() const
{
    const QModelIndex i = DBGridLista->currentIndex();
    if (!i.isValid() || i.row() >= Lista->linhas().size()) return nullptr;
    return &Lista->linhas()[i.row()];
}

// Makes the row of this appointment current, at the first column. When the number is not in the
// list it returns false and the selection stays as it was.
bool TListaMarcados::selecionaNumero(int numero)
{
    for (int r = 0; r < Lista->linhas().size(); ++r)
        if (Lista->linhas()[r].numero == numero) {
            DBGridLista->setCurrentIndex(Lista->index(r, 0));
            return true;
        }
    return false;
}

// Takes the book to the professional and day of the row and looks for the patient there. It does
// nothing while the book's box of professionals is disabled.
void TListaMarcados::DBGridListaDblClick()
{
    const listamarc::Linha* l = linhaAtual();
    if (!l || !m_livro->w_Medicos->isEnabled()) return;
    // Copied before the book is changed or a message is shown, since a read that ends meanwhile
    // would replace the row behind the pointer.
    const int medico = l->medico;
    const QDate dia = l->data;
    const QString paciente = l->paciente;
    const int i = m_livro->w_Medicos->findData(medico);
    if (i < 0) {
        ui::warning(QStringLiteral("O profissional desta marcação não está na lista da agenda."));
        return;
    }
    if (LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S")) {
        // The row's professional may work in another unit or procedure:
        // every unit again and no procedure chosen.
        m_livro->CheckBoxProc->setChecked(false);
        m_livro->CheckBoxUnidade->setChecked(false);
        m_livro->DBLookupComboBoxProcExit();
        m_livro->DBLookupComboBoxProc->setCurrentIndex(-1);
    }
    // Page 0 is the day grid. Code, professional and date are set first and w_MedicosExit is
    // called last, so it finds all three in place; the search below needs the day that is open
    // after it.
    m_livro->PageControl1->setCurrentIndex(0);
    m_livro->w_Codigo->setText(QString::number(medico));
    m_livro->w_Medicos->setCurrentIndex(i);
    m_livro->w_Data->setSelectedDate(dia);
    m_livro->w_MedicosExit();
    db::DataSet* m = m_livro->Marcacao;
    if (m && m->active()) m->locate(QStringLiteral("PACIENTE"), {paciente});
}

// Passes the row to the calling panel. The list itself does not change here: it is read again when
// the panel emits chamadaGuiche.
void TListaMarcados::PacienteClick()
{
    const listamarc::Linha* l = linhaAtual();
    if (!l || !m_livro->Chamador) return;
    m_livro->Chamador->chamaGuiche(l->numero, l->paciente);
}

// ---------------------------------------------------------------- the book's side

void TRegMarcacao::montaLista()
{
    // The book's tabs, popup menu, day grid and data source must exist by now; the page takes
    // PageControl1 as its parent and the lines below connect to the others.
    TabLista = new TListaMarcados(this);
    PageControl1->addTab(TabLista, QStringLiteral("Listar"));
    Chamador = new TPainelChamada(this);
    // The panel takes its time from the book's agora(), so both go by the same clock.
    Chamador->relogio = [this] { return agora(); };
    ChamarPaciente1 = PopupMenu2->addAction(QStringLiteral("Chamar Paciente Painel Eletrônico"));
    ChamarPaciente1->setObjectName(QStringLiteral("ChamarPaciente1"));
    connect(ChamarPaciente1, &QAction::triggered, this, ui::guarded([this] { ChamarPaciente1Click(); }));
    // A call the panel took shows its time in the list, on the same row.
    connect(Chamador, &TPainelChamada::chamadaGuiche, TabLista, [this](int) { TabLista->reabre(); });
    // Coming to the front always brings a fresh read. While the box of professionals is still
    // unfilled, the way goes through the update button's handler, which fills it and then reads.
    connect(PageControl1, &QTabWidget::currentChanged, TabLista, [this](int i) {
        if (PageControl1->widget(i) == TabLista) {
            if (TabLista->DBLookupComboBox1->count() <= 1) ui::runGuarded([this] { TabLista->W_atualizarListaClick(); });
            else TabLista->reabre();
        }
    });
    // The slot grid's bold rule asks each row whether it is a return; the
    // answer of a row is kept until the day is read again.
    DBGrid1->opcoes.emRevisao = [this](int linha) {
        if (!Marcacao || !Marcacao->active()) return false;
        const auto valor = [this, linha](const char* c) {
            db::Field* f = Marcacao->findField(QLatin1String(c));
            // Reads the field by row number and not through the current record, as the grid asks
            // about many rows while painting. A missing field gives an empty value, which the
            // checks below treat as no return visit.
            return f ? Marcacao->valueAt(linha, f->index()) : QVariant();
        };
        const int pac = valor("CODIGOPAC").toInt();
        const QVariant conv = valor("CONVENIO");
        const QVariant med = valor("A_MEDICOS");
        const QDate dia = valor("DATA").toDate();
        if (pac <= 0 || conv.isNull() || med.isNull() || !dia.isValid()) return false;
        // The four values the procedure depends on form the key: patient 12, insurer 3 and
        // professional 7 give "12/3/7/" followed by the Julian day. Rows that agree in all four
        // share one answer.
        const QString chave = QStringLiteral("%1/%2/%3/%4").arg(pac).arg(conv.toInt()).arg(med.toInt()).arg(dia.toJulianDay());
        auto it = m_revisoes.constFind(chave);
        if (it != m_revisoes.constEnd()) return *it;
        bool r = false;
        try {
            r = revisao(pac, conv, dia, med);
        } catch (const db::Error&) {
            // This runs during painting, where an exception must not get out. A failed query
            // counts as no return visit, and that answer is kept too, so the query is not repeated
            // at each repaint.
            r = false;
        }
        m_revisoes.insert(chave, r);
        return r;
    };
    // Closing and opening the day changes the state, and every such signal drops all the answers
    // at once.
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { m_revisoes.clear(); });
}

// True when the procedure returns at least one row for this patient, insurer, day and
// professional. It queries the main connection on each call and lets a database error through; the
// grid's rule above adds the cache and the catch.
bool TRegMarcacao::revisao(int paciente, const QVariant& convenio, const QDate& dia, const QVariant& medico)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("select CODIGOCPS from CONSULTAREVISAORESUMO(:CODIGOCPS, :CONVENIO, :DATA, :MEDRESP)"));
    q.setParam(QStringLiteral("CODIGOCPS"), paciente);
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.setParam(QStringLiteral("DATA"), dia);
    q.setParam(QStringLiteral("MEDRESP"), medico);
    q.open();
    return !q.isEmpty();
}

// The same question for the current record, asked without the cache. It answers false while the
// record is being edited or inserted. Unlike the grid's rule it passes a null insurer on to the
// procedure.
bool TRegMarcacao::MarcacaoEmRevisao()
{
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty() || Marcacao->state() != db::State::Browse) return false;
    const int pac = Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger();
    const QVariant med = Marcacao->fieldByName(QStringLiteral("A_MEDICOS"))->value();
    if (pac <= 0 || med.isNull()) return false;
    return revisao(pac, Marcacao->fieldByName(QStringLiteral("CONVENIO"))->value(),
                   Marcacao->fieldByName(QStringLiteral("DATA"))->asDate(), med);
}

// In front means the active, not minimized subwindow of an MDI area, with the object name
// REGMARCACAO in any letter case. A book whose parent is no such subwindow does not count, unless
// ignoraFrente is set.
bool TRegMarcacao::livroNaFrente() const
{
    if (ignoraFrente) return true;
    const QMdiSubWindow* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
    if (!sub) return false;
    return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub && !sub->isMinimized() &&
           objectName().toUpper() == QLatin1String("REGMARCACAO");
}

void TRegMarcacao::AtualizaTempoTimer()
{
    // Only the book in front refreshes: behind another window nobody sees it.
    if (!livroNaFrente()) return;
    QWidget* pagina = PageControl1->currentWidget();
    if (PageControl1->currentIndex() == 0) {
        // Only while browsing: closing the dataset during an edit would lose what the user is
        // typing.
        if (!Marcacao || !Marcacao->active() || Marcacao->state() != db::State::Browse) return;
        // A short read first: the day is read again only when one of its
        // rows changed since the last look (its change stamp or its count).
        const int medico = medicoEscolhido();
        const QDate dia = diaEscolhido();
        // Without a chosen professional and a valid day there is nothing to compare, so the day is
        // read again on each tick.
        if (medico > 0 && dia.isValid()) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT COUNT(*), MAX(DATASINC) FROM MARCACAO WHERE A_MEDICOS = :M AND DATA = :D"));
            q.setParam(QStringLiteral("M"), medico);
            q.setParam(QStringLiteral("D"), dia);
            q.open();
            // Professional and day are part of the mark, so moving to another day counts as a
            // change. The row count catches a deletion, which may leave the latest stamp as it
            // was: 12 rows becoming 11 is enough.
            const QString marca = QStringLiteral("%1/%2/%3/%4")
                                      .arg(medico)
                                      .arg(dia.toJulianDay())
                                      .arg(q.field(0)->asInteger())
                                      .arg(q.field(1)->asDateTime().toString(Qt::ISODateWithMs));
            q.close();
            if (marca == m_marcaAtualizacao) return;
            m_marcaAtualizacao = marca;
        }
        // Closing loses the current record, so its number is kept to find it again; if it was
        // removed meanwhile, the search simply finds nothing.
        const QVariant numero = Marcacao->isEmpty() ? QVariant() : Marcacao->fieldByName(QStringLiteral("NUMERO"))->value();
        Marcacao->close();
        Marcacao->open();
        if (numero.isValid()) Marcacao->locate(QStringLiteral("NUMERO"), {numero});
        update();
    } else if (pagina == TabLista) {
        TabLista->reabre();
    } else if (pagina && pagina->metaObject()->indexOfMethod("atualizaPagina()") >= 0) {
        // A page that follows the day on its own says so by this method.
        QMetaObject::invokeMethod(pagina, "atualizaPagina");
    }
}
