/*
 * Runs the surgery schedule panel: it filters the booked surgeries by period, professional,
 * patient, type and status, shows them in a grid and prints three lists. Focus entering the panel
 * resets the dates and the range of professionals. The Filtrar button then rewrites the filter
 * line of one kept statement, binds its parameters and opens it; opening refreshes the total and
 * the patient's name. A click on a column title changes only the order lines of the same
 * statement. The print buttons take their filter from the same controls but apply it to the query
 * of each report, not to the grid's.
 */
#include "scheduling/AgendaCirurgica.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QFontMetrics>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <iterator>
#include <optional>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/TabFiltro.h"
#include "patients/ConsultaListaPac.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ComboWidth.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"
#include "surgery/ListasCirurgia.h"
#include "ui_AgendaCirurgica.h"

namespace {

// The items of the status group: caption and the code compared with
// MARCACIRURGIA.FEITO (none for "T-Todas").
struct AgendaCirurgicaStatus {
    const char* item;
    // An empty code means that no condition on FEITO is added to the statement.
    const char* codigo;
};
// The position in this table is also the id of the radio button, so the order fixes both the
// screen layout and the code looked up for a choice.
constexpr AgendaCirurgicaStatus agendaCirurgicaStatus[] = {
    {"0-Marcado", "0"},
    {"9-Já Chegou", "9"},
    {"A-Pronto para Atender", "A"},
    {"8-Realizadas", "8"},
    {"1-Suspensas", "1"},
    {"2-Obitos", "2"},
    {"3-Não Programadas -NP", "3"},
    {"4-Realizadas - NP", "4"},
    {"5-Suspensas - NP", "5"},
    {"6-Obitos - NP", "6"},
    {"7-Cancelada", "7"},
    {"T-Todas", ""},
};
// Index of "T-Todas" in the table above; it must follow that item if entries are added or moved.
constexpr int agendaCirurgicaTodas = 11;

// The grid's columns in order: field, title, width in characters, and the
// column of the statement a title click orders by.
struct AgendaCirurgicaColuna {
    const char* campo;
    const char* titulo;
    int largura;
    // Written in full with its table because the click puts it straight into ORDER BY, where
    // several joined tables share names such as A_NOME.
    const char* origem;
};
// The header reports a click by column number, which is used as an index here, so this order and
// the grid's must stay the same.
constexpr AgendaCirurgicaColuna agendaCirurgicaColunas[] = {
    {"DATA", "Data", 10, "MarcaCirurgia.DATA"},
    {"HORA", "Hora", 5, "MarcaCirurgia.HORA"},
    {"HORA1", "Inicio", 5, "MarcaCirurgia.HORA1"},
    {"HORA2", "Fim", 5, "MarcaCirurgia.HORA2"},
    {"CODIGOPAC", "Codigo Pac.", 8, "MarcaCirurgia.CODIGOPAC"},
    {"PACIENTE", "Nome do Paciente", 50, "MarcaCirurgia.PACIENTE"},
    {"NOMECONVENIO", "Nome do Convênio", 40, "Convenio.A_NOME"},
    {"PROCEDIMENTO", "Procedimento", 200, "Servicos.A_NOME"},
    {"MEDICO", "Profissional", 40, "Medicos.A_Nome"},
    {"SALA", "Sala", 30, "Sala.Nome"},
    {"OPE", "OPE", 150, "MarcaCirurgia.OPE"},
    {"OBSERVACAO", "Observação", 100, "MarcaCirurgia.OBSERVACAO"},
};
// Position of NOMECONVENIO in the table above, counted from 0; it has to change with that order.
constexpr int agendaCirurgicaColunaConvenio = 6;
// Wider texts are read in full in the cell's hint; the grid stays on screen.
constexpr int agendaCirurgicaLarguraMaxima = 40;

QStringList agendaCirurgicaSql()
{
    return {QStringLiteral("SELECT MarcaCirurgia.PACIENTE, MarcaCirurgia.CODIGOPAC, MarcaCirurgia.DATA, MarcaCirurgia.HORA, "
                           "MarcaCirurgia.HORA1, MarcaCirurgia.HORA2, Convenio.A_NOME AS NOMECONVENIO, MarcaCirurgia.OBSERVACAO, "
                           "Servicos.A_NOME AS Procedimento, MarcaCirurgia.OPE, Sala.Nome Sala, Medicos.A_Nome Medico, "
                           "Medicos.A_MEDICOS FROM MARCACIRURGIA MarcaCirurgia"),
            QStringLiteral("INNER JOIN CONVENIO ON (Convenio.CONVENIO = MarcaCirurgia.CONVENIO )"),
            QStringLiteral("LEFT JOIN SERVICOS ON ( Servicos.CODIGOSERV = MarcaCirurgia.CODIGOPROC )"),
            QStringLiteral("LEFT JOIN SALA ON (Sala.SALA = MarcaCirurgia.SALA)"),
            QStringLiteral("INNER JOIN MEDICOS ON (Medicos.A_MEDICOS = MarcaCirurgia.A_MEDICOS)"),
            TAgendaCirurgica::FiltroPadrao(),
            QStringLiteral("ORDER BY MarcaCirurgia.DATA, MarcaCirurgia.HORA"),
            QStringLiteral(" ASC")};
}

// A professional's code typed in an edit; nothing when it is not a number.
std::optional<int> agendaCirurgicaCodigo(const QLineEdit* edit)
{
    // An empty or partly typed code fails the conversion and gives no value, so callers can tell
    // it from the code 0.
    bool ok = false;
    const int codigo = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(codigo) : std::nullopt;
}

// Counts the panel itself as inside. A null widget, which Qt passes when no widget of the
// application has the focus, counts as outside.
bool agendaCirurgicaDentro(const QWidget* w, const QWidget* quadro)
{
    return w && (w == quadro || quadro->isAncestorOf(w));
}

}  // namespace

// Used both for the statement's first text and by Filtrar when no patient code is typed. The
// parameter names must match those bound in BitBtn1Click.
QString TAgendaCirurgica::FiltroPadrao()
{
    return QStringLiteral(
        "WHERE (MarcaCirurgia.DATA between :data1 AND :data2) AND (MarcaCirurgia.A_MEDICOS between :MEDICO1 AND :MEDICO2)");
}

// Builds everything once: the queries with their hooks, the buttons made from the status table,
// the grid columns and the connections. No query is opened here; the lists of professionals are
// filled when the focus first enters.
TAgendaCirurgica::TAgendaCirurgica(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TAgendaCirurgica>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("AgendaCirurgica"));
    // The names of the form (w_Data1, BitBtn1, DbGrid1...) repeat those of
    // the windows that hold it.
    ui::marcaEscopoProprio(this);
    w_Intervalo = m_ui->w_Intervalo;
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Medico1 = m_ui->w_Medico1;
    w_Medico2 = m_ui->w_Medico2;
    w_MedicoInicio = m_ui->w_MedicoInicio;
    w_MedicoFim = m_ui->w_MedicoFim;
    for (QComboBox* c : {w_MedicoInicio, w_MedicoFim}) ui::fitWidestItem(c);
    cbTodosMedicos = m_ui->cbTodosMedicos;
    edBuscaPac = m_ui->edBuscaPac;
    SB2 = m_ui->SB2;
    NomePaciente = m_ui->NomePaciente;
    wTotal = m_ui->wTotal;
    rgStatus = m_ui->rgStatus;
    RadioGroup1 = m_ui->RadioGroup1;
    rgOrdenaImpresso = m_ui->rgOrdenaImpresso;
    BitBtn1 = m_ui->BitBtn1;
    ImprimirSala = m_ui->ImprimirSala;
    BitBtn2 = m_ui->BitBtn2;
    BitBtn3 = m_ui->BitBtn3;
    DbGrid1 = m_ui->DbGrid1;

    // Without the database module the queries are still created, with null connections, so the
    // panel can be built.
    TSGBD* s = SGBD();
    TodasCirurgias = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    TodasCirurgias->setObjectName(QStringLiteral("TodasCirurgias"));
    TodasCirurgias->setSql(agendaCirurgicaSql());
    // Declares the field before the query is opened and sets how its values are shown; the values
    // themselves stay dates and times.
    const auto formato = [this](const char* campo, const char* f) {
        TodasCirurgias->addField(QLatin1String(campo))->displayFormat = QLatin1String(f);
    };
    formato("DATA", "dd/MM/yyyy");
    formato("HORA", "hh:mm");
    formato("HORA1", "hh:mm");
    formato("HORA2", "hh:mm");
    TodasCirurgias->afterOpen = [this](db::Query&) { TodasCirurgiasAfterOpen(); };
    // Keeps the patient's name beside the grid in step with the current row.
    TodasCirurgias->afterScroll = [this](db::Query&) { mostraPaciente(); };
    DataSource1 = new db::DataSource(TodasCirurgias, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // The list only reads: its grid never puts a row into editing.
    DataSource1->autoEdit = false;

    // Ordered by code because the first and last rows serve as the lowest and highest limits when
    // all professionals are ticked.
    Medicos = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    Medicos->setObjectName(QStringLiteral("Medicos"));
    Medicos->setSql(QStringList{QStringLiteral("Select  A_Medicos, A_Nome from Medicos"), QString(),
                                QStringLiteral("order by A_medicos"), QStringLiteral("Asc")});

    // ---- status: twelve items in two columns, "T-Todas" chosen
    BotoesStatus = new QButtonGroup(this);
    auto* grade = static_cast<QGridLayout*>(rgStatus->layout());
    // Rounds up so that an odd number of items still fits in two columns. Twelve items give 6
    // rows, so item 7 goes to row 7 % 6 = 1, column 7 / 6 = 1.
    const int porColuna = (std::size(agendaCirurgicaStatus) + 1) / 2;
    for (int i = 0; i < static_cast<int>(std::size(agendaCirurgicaStatus)); ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(agendaCirurgicaStatus[i].item), rgStatus);
        b->setObjectName(QStringLiteral("rgStatus_%1").arg(i));
        // The id given here is what StatusEscolhido uses as an index into the status table.
        BotoesStatus->addButton(b, i);
        grade->addWidget(b, i % porColuna, i / porColuna);
    }
    BotoesStatus->button(agendaCirurgicaTodas)->setChecked(true);
    BotoesTipo = new QButtonGroup(this);
    // The ids 1 and 2 are the values compared with tipocirurgia; 0 adds no condition.
    BotoesTipo->addButton(m_ui->TipoTodas, 0);
    BotoesTipo->addButton(m_ui->TipoCentro, 1);
    BotoesTipo->addButton(m_ui->TipoAmbulatorio, 2);

    // ---- the grid
    QList<ui::GridColumn> colunas;
    // Wide enough for its characters (digits are the widest) and for its title.
    const QFontMetrics medida(DbGrid1->font());
    for (const auto& c : agendaCirurgicaColunas) {
        const QString titulo = QString::fromUtf8(c.titulo);
        // Takes the wider of the content and the title. The column OPE asks for 150 characters and
        // is cut to 40, so it is measured as 40 zeros; a short one such as "Hora" may be decided
        // by its title plus 16 pixels.
        const int largura = std::max(medida.horizontalAdvance(QString(std::min(c.largura, agendaCirurgicaLarguraMaxima), u'0')),
                                     medida.horizontalAdvance(titulo) + 16);
        colunas << ui::GridColumn{QLatin1String(c.campo), titulo, largura + 12};
    }
    DbGrid1->setDataSource(DataSource1);
    DbGrid1->setColumns(colunas);
    DbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LigaPintaLinhasGrade(*DbGrid1);
    connect(DbGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([this, coluna] { DbGrid1TitleClick(coluna); }); });

    // ---- codes: digits only, so a typed text never reaches the statement as anything else
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    w_Medico1->setValidator(digitos);
    w_Medico2->setValidator(digitos);
    edBuscaPac->setValidator(digitos);

    const QDate hoje = QDate::currentDate();
    w_Data1->setDate(hoje);
    w_Data2->setDate(hoje);

    // The combo boxes use activated, which Qt emits only for a choice made by the user. Setting an
    // index from the code, as poeMedicos does, therefore does not call these handlers back.
    connect(w_Intervalo, &QComboBox::activated, this, ui::guarded([this] { w_IntervaloChange(); }));
    connect(w_Medico1, &QLineEdit::editingFinished, this, ui::guarded([this] { w_Medico1Click(); }));
    connect(w_Medico2, &QLineEdit::editingFinished, this, ui::guarded([this] { w_Medico2Exit(); }));
    connect(w_MedicoInicio, &QComboBox::activated, this, ui::guarded([this] { w_MedicoInicioClick(); }));
    connect(w_MedicoFim, &QComboBox::activated, this, ui::guarded([this] { w_MedicoFimClick(); }));
    connect(cbTodosMedicos, &QCheckBox::clicked, this, ui::guarded([this] { cbTodosMedicosClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(SB2, &QToolButton::clicked, this, ui::guarded([this] { SB2Click(); }));
    connect(ImprimirSala, &QPushButton::clicked, this, ui::guarded([this] { ImprimirSalaClick(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    // Listens to the whole application, as the focus may land on any child widget. The connection
    // ends with this object because it is given as the context.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) { focoMudou(antes, agora); });
}

// The hooks capture this object and write to its labels, while the child queries are destroyed
// only after this body has run. They are removed first so that no late event reaches a panel
// already half destroyed.
TAgendaCirurgica::~TAgendaCirurgica()
{
    // The list goes before the grid that shows it.
    TodasCirurgias->afterOpen = nullptr;
    TodasCirurgias->afterScroll = nullptr;
    DbGrid1->setDataSource(nullptr);
}

void TAgendaCirurgica::focoMudou(QWidget* antes, QWidget* agora)
{
    // Only a move from outside to inside counts as entering. Moving between the panel's own fields
    // must not, since FrameEnter would put back the dates and professionals just chosen.
    if (agendaCirurgicaDentro(agora, this) && !agendaCirurgicaDentro(antes, this))
        ui::runGuarded([this] { FrameEnter(); });
}

// Each item shows the name and carries the professional's code as its data, which is what the
// findData calls look for. The list is emptied first, so a missing or closed query leaves it
// empty.
void TAgendaCirurgica::enchePara(QComboBox* lista, db::Query* origem)
{
    lista->clear();
    if (!origem || !origem->active()) return;
    for (int i = 0, n = origem->recordCount(); i < n; ++i)
        lista->addItem(origem->displayTextAt(i, origem->fieldByName(QStringLiteral("A_NOME"))->index()).trimmed(),
                       origem->valueAt(i, origem->fieldByName(QStringLiteral("A_MEDICOS"))->index()));
}

// Sets codes and names together. A code that is not in the list makes findData return -1, which
// leaves the name blank while the code stays in the edit; a null value empties the edit.
void TAgendaCirurgica::poeMedicos(const QVariant& primeiro, const QVariant& ultimo)
{
    w_Medico1->setText(primeiro.isNull() ? QString() : QString::number(primeiro.toInt()));
    w_MedicoInicio->setCurrentIndex(w_MedicoInicio->findData(primeiro));
    w_Medico2->setText(ultimo.isNull() ? QString() : QString::number(ultimo.toInt()));
    w_MedicoFim->setCurrentIndex(w_MedicoFim->findData(ultimo));
}

// Starts each visit from the same state: today in both dates and the full range of professionals.
// The surgeries are not read again here; that waits for Filtrar.
void TAgendaCirurgica::FrameEnter()
{
    if (TDados* d = Dados()) DbGrid1->setTitleColor(d->CorDBGridTit);
    const QDate hoje = QDate::currentDate();
    w_Data1->setDate(hoje);
    w_Data2->setDate(hoje);
    TTabFiltro* t = TabFiltro();
    // When the shared lookup object does not exist, the panel creates its own once and keeps it as
    // a child for later visits.
    if (!t) {
        if (!m_tabFiltroProprio) m_tabFiltroProprio = new TTabFiltro(this);
        t = m_tabFiltroProprio;
    }
    // Must come before the lists are filled, because enchePara adds nothing from a query that is
    // not open.
    t->AbreTabelaMedicos();
    enchePara(w_MedicoInicio, t->Medico1);
    enchePara(w_MedicoFim, t->Medico2);
    const QString chave = QStringLiteral("A_MEDICOS");
    // The lower limit comes from the first row of one list and the upper from the last row of the
    // other. An empty table gives null values, which poeMedicos turns into empty fields.
    t->Medico1->first();
    const QVariant primeiro = t->Medico1->isEmpty() ? QVariant() : t->Medico1->fieldByName(chave)->value();
    t->Medico2->last();
    const QVariant ultimo = t->Medico2->isEmpty() ? QVariant() : t->Medico2->fieldByName(chave)->value();
    poeMedicos(primeiro, ultimo);
}

// The position in the combo box is passed on as the period number, so the order of its items has
// to agree with the two date functions.
void TAgendaCirurgica::w_IntervaloChange()
{
    const int i = w_Intervalo->currentIndex();
    w_Data1->setDate(core::DataInicialPeriodo(i));
    w_Data2->setDate(core::DataFinalPeriodo(i));
}

void TAgendaCirurgica::w_Medico1Click()
{
    // Text that is not a number leaves the name as it was. A number without a match clears the
    // name, but the typed code is still the one used to filter.
    if (const auto c = agendaCirurgicaCodigo(w_Medico1)) w_MedicoInicio->setCurrentIndex(w_MedicoInicio->findData(*c));
}

void TAgendaCirurgica::w_Medico2Exit()
{
    if (const auto c = agendaCirurgicaCodigo(w_Medico2)) w_MedicoFim->setCurrentIndex(w_MedicoFim->findData(*c));
}

void TAgendaCirurgica::w_MedicoInicioClick()
{
    // With nothing selected currentData is invalid, and the typed code is then left alone.
    const QVariant c = w_MedicoInicio->currentData();
    if (c.isValid() && !c.isNull()) w_Medico1->setText(QString::number(c.toInt()));
}

void TAgendaCirurgica::w_MedicoFimClick()
{
    const QVariant c = w_MedicoFim->currentData();
    if (c.isValid() && !c.isNull()) w_Medico2->setText(QString::number(c.toInt()));
}

// Ticking the box widens the range to the lowest and highest codes; clearing it changes nothing,
// so the range stays until another is chosen.
void TAgendaCirurgica::cbTodosMedicosClick()
{
    if (!cbTodosMedicos->isChecked()) return;
    // Closed and opened again so that professionals registered since the last use are included in
    // the range.
    Medicos->close();
    Medicos->open();
    if (Medicos->isEmpty()) return;
    const QString chave = QStringLiteral("A_MEDICOS");
    Medicos->first();
    const QVariant primeiro = Medicos->fieldByName(chave)->value();
    Medicos->last();
    const QVariant ultimo = Medicos->fieldByName(chave)->value();
    // The lists may not have been filled yet (no focus entered the frame).
    if (w_MedicoInicio->findData(primeiro) < 0) enchePara(w_MedicoInicio, Medicos);
    // A list is refilled only when it lacks the limit, and this has to happen before poeMedicos,
    // which looks the codes up in it.
    if (w_MedicoFim->findData(ultimo) < 0) enchePara(w_MedicoFim, Medicos);
    poeMedicos(primeiro, ultimo);
}

// With no button checked the id is -1 and the result is empty, the same as for "T-Todas": no
// condition on the status.
QString TAgendaCirurgica::StatusEscolhido() const
{
    const int i = BotoesStatus->checkedId();
    return i < 0 ? QString() : QString::fromUtf8(agendaCirurgicaStatus[i].codigo);
}

// Turns the -1 of a group without a choice into 0, which means all types.
int TAgendaCirurgica::TipoEscolhido() const { return std::max(0, BotoesTipo->checkedId()); }

// The codes are checked before the query is closed, so a missing one gives a warning, moves the
// focus to the empty field and leaves the present list on screen.
void TAgendaCirurgica::BitBtn1Click()
{
    const auto medico1 = agendaCirurgicaCodigo(w_Medico1);
    const auto medico2 = agendaCirurgicaCodigo(w_Medico2);
    if (!medico1 || !medico2) {
        ui::warning(QStringLiteral("Informe os códigos dos profissionais (De e Até) para filtrar as cirurgias."));
        (medico1 ? w_Medico2 : w_Medico1)->setFocus();
        return;
    }
    TodasCirurgias->close();
    // The parameters are cleared because the statement changes shape: a CODIGOPAC bound for the
    // last search must not remain when the new text has no such parameter.
    TodasCirurgias->clearParams();
    // The patient code is bound, never written into the text.
    const QString paciente = edBuscaPac->text().trimmed();
    // A patient code narrows the list further; the period and the range of professionals still
    // apply. The conditions appended below all begin with "and" for this reason.
    QString filtro = paciente.isEmpty()
                         ? FiltroPadrao()
                         : QStringLiteral("WHERE (MarcaCirurgia.CODIGOPAC = :CODIGOPAC AND MarcaCirurgia.DATA between :data1 AND "
                                          ":data2) AND (MarcaCirurgia.A_MEDICOS between :MEDICO1 AND :MEDICO2)");
    const int tipo = TipoEscolhido();
    if (tipo == 1) filtro += QStringLiteral(" and tipocirurgia = 1");
    else if (tipo == 2) filtro += QStringLiteral(" and tipocirurgia = 2");
    const QString status = StatusEscolhido();
    // The code comes from the program's own list of items.
    if (!status.isEmpty()) filtro += QStringLiteral(" and FEITO='") + status + QLatin1Char('\'');
    // Only the filter line is replaced, so an order chosen earlier by a click on a title is kept.
    TodasCirurgias->setSqlLine(LinhaFiltro, filtro);
    TodasCirurgias->setParam(QStringLiteral("data1"), w_Data1->date());
    TodasCirurgias->setParam(QStringLiteral("data2"), w_Data2->date());
    TodasCirurgias->setParam(QStringLiteral("MEDICO1"), *medico1);
    TodasCirurgias->setParam(QStringLiteral("MEDICO2"), *medico2);
    // Bound only when the filter names it, with the same test that chose the text above.
    if (!paciente.isEmpty()) TodasCirurgias->setParam(QStringLiteral("CODIGOPAC"), paciente.toLongLong());
    TodasCirurgias->open();
}

// Fills a report's query from the panel's controls but does not open it; the caller still sets the
// order and asks for the document. The filter's line number differs between the reports, so it is
// passed in. False means that a code was missing, the user was warned and the query was not
// touched. The patient code on screen plays no part in the prints.
bool TAgendaCirurgica::preparaImpresso(db::Query* q, int linhaFiltro, bool comTipo, const char* fimStatus, QString* tipos)
{
    const auto medico1 = agendaCirurgicaCodigo(w_Medico1);
    const auto medico2 = agendaCirurgicaCodigo(w_Medico2);
    if (!medico1 || !medico2) {
        ui::warning(QStringLiteral("Informe os códigos dos profissionais (De e Até) para imprimir as cirurgias."));
        (medico1 ? w_Medico2 : w_Medico1)->setFocus();
        return false;
    }
    q->close();
    q->clearParams();
    QString filtro = listcir::filtroPeriodo();
    if (comTipo) {
        const int tipo = TipoEscolhido();
        // The caption for the report's heading is filled in only when the type is used and the
        // caller passed a place for it.
        if (tipos) *tipos = tipo == 1 ? QStringLiteral("Centro Cirúrgico") : tipo == 2 ? QStringLiteral("Ambulatório") : QStringLiteral("Todas as Cirurgias");
        if (tipo == 1) filtro += QStringLiteral(" and MarcaCirurgia.tipocirurgia = 1");
        else if (tipo == 2) filtro += QStringLiteral(" and  MarcaCirurgia.tipocirurgia = 2");
    }
    // The code comes from the program's own list of items.
    const QString status = StatusEscolhido();
    // The last argument must bring the closing quote: with status "8" and "'" the text becomes "
    // and FEITO='8'". Some reports need a space after it, which is why it is not fixed here.
    if (!status.isEmpty()) filtro += QStringLiteral(" and FEITO='") + status + QLatin1String(fimStatus);
    q->setSqlLine(linhaFiltro, filtro);
    q->setParam(QStringLiteral("data1"), w_Data1->date());
    q->setParam(QStringLiteral("data2"), w_Data2->date());
    q->setParam(QStringLiteral("MEDICO1"), *medico1);
    q->setParam(QStringLiteral("MEDICO2"), *medico2);
    return true;
}

// Ends without a direction for the hour, so a report that keeps a line for it can add one after
// this text.
QString TAgendaCirurgica::ordemImpresso() const
{
    return m_ui->OrdenaSala->isChecked() ? QStringLiteral("ORDER BY Sala.Nome, MarcaCirurgia.DATA ASC, MarcaCirurgia.HORA")
                                         : QStringLiteral("ORDER BY MarcaCirurgia.DATA ASC, MarcaCirurgia.HORA");
}

void TAgendaCirurgica::ImprimirSalaClick()
{
    // Created at the first print and kept as a child of the panel, so later prints reuse it and
    // preparaImpresso has to replace its filter each time.
    if (!ListaPaisagem) ListaPaisagem = new TListaCirurgiaSalasPaisagem(this);
    TListaCirurgiaSalasPaisagem& f = *ListaPaisagem;
    if (!preparaImpresso(f.TodasCirurgias, 5, true, "'", &f.W_TIPOS)) return;
    f.TodasCirurgias->setSqlLine(6, ordemImpresso());
    f.w_DataInicial = QLocale().toString(w_Data1->date(), QLocale::ShortFormat);
    f.w_DataFinal = QLocale().toString(w_Data2->date(), QLocale::ShortFormat);
    listcir::emite(f.Documento(), false, window());
}

void TAgendaCirurgica::BitBtn2Click()
{
    if (!ListaRetrato) ListaRetrato = new TListaCirurgiaSalas(this);
    TListaCirurgiaSalas& f = *ListaRetrato;
    // This list ignores the type of surgery, so there is no caption to fill and the last argument
    // is null.
    if (!preparaImpresso(f.TodasCirurgias, 8, false, "'", nullptr)) return;
    f.TodasCirurgias->setSqlLine(9, ordemImpresso());
    // The direction is taken from the grid's statement, so a list turned to descending by a title
    // click also prints its last order column descending.
    f.TodasCirurgias->setSqlLine(10, TodasCirurgias->sql().value(LinhaDirecao));
    f.w_DataInicial = QLocale().toString(w_Data1->date(), QLocale::ShortFormat);
    f.w_DataFinal = QLocale().toString(w_Data2->date(), QLocale::ShortFormat);
    listcir::emite(f.Documento(), false, window());
}

void TAgendaCirurgica::BitBtn3Click()
{
    if (!MapaSalas) MapaSalas = new TRelMarcacaoCir3(this);
    TRelMarcacaoCir3& f = *MapaSalas;
    if (!preparaImpresso(f.TodasCirurgias, 12, true, "' ", &f.W_TIPOS)) return;
    // Always ordered by room first, whatever order is chosen on screen for the other two lists.
    f.TodasCirurgias->setSqlLine(13, QStringLiteral("ORDER BY Sala.Nome, MarcaCirurgia.DATA, MarcaCirurgia.HORA"));
    f.w_DataInicial = QLocale().toString(w_Data1->date(), QLocale::ShortFormat);
    f.w_DataFinal = QLocale().toString(w_Data2->date(), QLocale::ShortFormat);
    listcir::emite(f.Documento(), false, window());
}

// Runs after each opening, from Filtrar or from a title click, so the total and the name always
// belong to the list shown.
void TAgendaCirurgica::TodasCirurgiasAfterOpen()
{
    // The whole result is read to count it, the grid held still meanwhile.
    TodasCirurgias->disableControls();
    const int total = TodasCirurgias->recordCount();
    // Goes back to the first row before the controls are enabled again, so the grid shows the
    // start of the list.
    TodasCirurgias->first();
    TodasCirurgias->enableControls();
    wTotal->setText(QStringLiteral("Totais de Cirurgias:") + QString::number(total));
    // Called directly so that the name is also cleared when the result is empty and there is no
    // row to move to.
    mostraPaciente();
}

void TAgendaCirurgica::DbGrid1TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= static_cast<int>(std::size(agendaCirurgicaColunas))) return;
    // Only reorders a list that "Filtrar" has set up: its parameters are those of the last filter.
    if (!TodasCirurgias->active()) return;
    TodasCirurgias->close();
    TodasCirurgias->setSqlLine(LinhaOrdem, QStringLiteral("ORDER BY ") + QLatin1String(agendaCirurgicaColunas[coluna].origem));
    const QString direcao = TodasCirurgias->sql().value(LinhaDirecao);
    // The direction flips at each click, whichever column is clicked. The statement starts with "
    // ASC", whose leading space makes it differ from "ASC", so the first click sets "ASC", the
    // second "DESC" and the third "ASC" again.
    TodasCirurgias->setSqlLine(LinhaDirecao, direcao == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    TodasCirurgias->open();
}

// Returns an empty text when the list is not available or ShowPaciente gives anything but 1. The
// window is shared, so its buttons and options are set again before it is shown.
QString TAgendaCirurgica::escolhePacienteNaLista()
{
    TConsultaListaPac* lista = ConsultaListaPac();
    if (!lista) return QString();
    lista->BitBtn4->setVisible(true);
    lista->btnIncluir->setVisible(true);
    lista->IncluirSomenteNome = false;
    lista->TeclaInicial.clear();
    if (lista->ShowPaciente() != 1) return QString();
    return QString::number(static_cast<qlonglong>(lista->CodigoPacNo()));
}

void TAgendaCirurgica::SB2Click()
{
    // A caller can supply its own way of choosing the patient; without one the list window is
    // used.
    const QString codigo = escolhePaciente ? escolhePaciente() : escolhePacienteNaLista();
    // When no patient is chosen the code already typed stays, and the filter below runs with it
    // all the same.
    if (!codigo.isEmpty()) edBuscaPac->setText(codigo);
    BitBtn1Click();
}

void TAgendaCirurgica::mostraPaciente()
{
    // Both conditions are needed before a field is read: the query may be closed, or open with no
    // rows. In either case the name is cleared.
    const bool linha = TodasCirurgias->active() && !TodasCirurgias->isEmpty();
    NomePaciente->setText(linha ? TodasCirurgias->fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed() : QString());
}

void TAgendaCirurgica::mostraColunaConvenio(bool visivel)
{
    // Kept in the column list, so that the grid keeps it so at each opening.
    QList<ui::GridColumn> colunas = DbGrid1->dataModel()->columns();
    // Leaves the grid alone when it has too few columns for the index used below.
    if (colunas.size() <= agendaCirurgicaColunaConvenio) return;
    colunas[agendaCirurgicaColunaConvenio].visible = visivel;
    DbGrid1->setColumns(colunas);
}
