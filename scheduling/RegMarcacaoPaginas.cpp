// The appointment book's pages beyond the day: the professionals' weekly
// start times ("Prof-F8"), the free slots of a procedure ("Por
// Procedimentos"), the month's occupation beside the calendar ("Ocupação"),
// the patient's future and past appointments on the page of cleared ones,
// and the state group of the detail panel with its stamps and checks.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QDesktopServices>
#include <QtGui/QFont>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "patients/xPacDados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/OperacoesMarcacao.h"
#include "scheduling/RegMarcacao.h"
#include "ui_RegMarcacao.h"

namespace {

// Builds the search, occupation and history pages in code and fills them with queries started by
// clicks, tab changes and combo choices. montaPaginasBusca creates the widgets and wires the
// signals, so it has to run before the handlers that use them, and it needs the form's own widgets
// to exist already. Search results stay in livresProcedimento and ocupacao; a click in a grid
// becomes an index into these vectors, so grid and vector must be refilled together and in the
// same order. A choice in the state group runs through dbrgEstadoClick, which checks the patient
// first and then writes the state and its stamps into the current row.
const char* const regPaginasPeriodos[] = {"Hoje", "Amanhã", "Próximos 7 dias", "Mês atual", "Próximo Mês", "Próximos 30 dias"};

// Panel and font of a result row by the weekday of its day.
std::pair<QColor, QColor> regPaginasCorDoDia(const QDate& d)
{
    // Qt counts the weekdays from 1 for Monday to 7 for Sunday, so a Saturday (6) gives white
    // letters on black. Sunday falls to the default, as does an invalid date, whose weekday is 0.
    switch (d.dayOfWeek()) {
    case 1: return {Qt::white, Qt::black};
    case 2: return {Qt::red, Qt::white};
    case 3: return {QColor(168, 0, 168), Qt::white};
    case 4: return {QColor(166, 202, 240), Qt::black};
    case 5: return {QColor(0, 128, 0), Qt::white};
    case 6: return {Qt::black, Qt::white};
    default: return {Qt::yellow, Qt::black};
    }
}

// The number of titles fixes the number of columns, and the table starts without rows. Cells
// cannot be edited and a click selects the whole row, since a row stands for one record. The
// parent widget owns the table.
QTableWidget* regPaginasTabela(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* t = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
    t->setObjectName(QLatin1String(nome));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    return t;
}

QDateEdit* regPaginasData(QWidget* pai, const char* nome, const QDate& d)
{
    auto* e = new QDateEdit(d, pai);
    e->setObjectName(QLatin1String(nome));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}

// The entries keep the order of regPaginasPeriodos, because callers hand the chosen index straight
// to the period functions in core. The texts hold accents and are therefore read as UTF-8, not
// Latin-1.
QComboBox* regPaginasPeriodo(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (const char* p : regPaginasPeriodos) c->addItem(QString::fromUtf8(p));
    // Adding the first entry makes it the current one, so the selection is cleared after the loop;
    // only with index -1 does the placeholder appear.
    c->setCurrentIndex(-1);
    c->setPlaceholderText(QStringLiteral("Período"));
    return c;
}

}  // namespace

// Row i of the grid shows livres[i], and the double click on a result relies on that. The texts
// follow the column order professional, date, counts, first free time, shift; a grid with fewer
// columns gets just the leading ones. setItem deletes the item it replaces, so a second search can
// reuse the rows.
void TRegMarcacao::preencheLivres(QTableWidget* t, const QVector<opmarc::DiaLivre>& livres)
{
    // The locale is fixed so that the weekday is written in Portuguese whatever the language of
    // the workstation.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    t->setRowCount(static_cast<int>(livres.size()));
    for (int i = 0; i < livres.size(); ++i) {
        const opmarc::DiaLivre& d = livres[i];
        const QStringList textos{d.nome, br.toString(d.data, QStringLiteral("dddd dd/MM/yy")), opmarc::textoLivreTotal(d),
                                 d.primeiro.isValid() ? d.primeiro.toString(QStringLiteral("hh:mm")) : QString(), d.turno};
        const auto [fundo, letra] = regPaginasCorDoDia(d.data);
        for (int c = 0; c < textos.size() && c < t->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            item->setBackground(fundo);
            item->setForeground(letra);
            t->setItem(i, c, item);
        }
    }
}

// x_Especialidade must be filled before this runs, since its entries are copied once into the
// procedure page's combo. PageControl1, w_Data and TabExcluidas come from the form and are
// extended or moved here.
void TRegMarcacao::montaPaginasBusca()
{
    // ---- "Prof-F8": the professionals with an agenda and their start times.
    Tela2 = new QWidget(PageControl1);
    Tela2->setObjectName(QStringLiteral("Tela2"));
    {
        auto* raiz = new QVBoxLayout(Tela2);
        IBQuery1 = regPaginasTabela(Tela2, "IBQuery1",
                                    {QStringLiteral("Especialidade"), QStringLiteral("Profissional"), QStringLiteral("Seg"), QStringLiteral("Ter"),
                                     QStringLiteral("Qua"), QStringLiteral("Qui"), QStringLiteral("Sex"), QStringLiteral("Sáb"),
                                     QStringLiteral("Dom")});
        IBQuery1->setColumnWidth(0, 180);
        IBQuery1->setColumnWidth(1, 240);
        for (int c = 2; c < 9; ++c) IBQuery1->setColumnWidth(c, 95);
        raiz->addWidget(new QLabel(QStringLiteral("Horário de início (manhã / tarde) de cada dia da semana"), Tela2));
        raiz->addWidget(IBQuery1, 1);
    }
    // Inserting at position 1 shifts the tabs behind it. The page handlers below therefore
    // recognise a page by its widget and not by a fixed number.
    PageControl1->insertTab(1, Tela2, QStringLiteral("Prof-F8"));
    PageControl1->setTabToolTip(1, QStringLiteral("Profissionais"));

    // ---- the speciality page's period choice
    if (auto* esp = PageControl1->findChild<QWidget*>(QStringLiteral("TabEspecialidade"))) {
        w_Intervalo = regPaginasPeriodo(esp, "w_Intervalo");
        if (auto* grade = esp->findChild<QGridLayout*>()) grade->addWidget(w_Intervalo, 3, 1, 1, 3);
        // activated fires on the user's choice, also when the same period is picked again, so
        // dates changed by hand can be reset by choosing the period once more. Setting the index
        // from code does not touch the dates.
        connect(w_Intervalo, &QComboBox::activated, this, [this](int i) {
            Data1->setDate(core::DataInicialPeriodoFuturo(i));
            Data2->setDate(core::DataFinalPeriodoFuturo(i));
        });
    }

    // ---- "Por Procedimentos"
    auto* pagina = new QWidget(PageControl1);
    pagina->setObjectName(QStringLiteral("TabSheet7"));
    {
        auto* raiz = new QVBoxLayout(pagina);
        auto* titulo = new QLabel(QStringLiteral("Busca por Procedimentos"), pagina);
        QFont negrito = titulo->font();
        negrito.setBold(true);
        titulo->setFont(negrito);
        raiz->addWidget(titulo);
        auto* filtros = new QGridLayout();
        w_CodigoAMB = new QLineEdit(pagina);
        w_CodigoAMB->setObjectName(QStringLiteral("w_CodigoAMB"));
        w_CodigoAMB->setMaxLength(8);
        w_CodigoAMB->setMaximumWidth(110);
        x_Especialidade1 = new QComboBox(pagina);
        x_Especialidade1->setObjectName(QStringLiteral("x_Especialidade1"));
        CheckBox3 = new QCheckBox(QStringLiteral("Somente Horários Livres"), pagina);
        CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
        CheckBox3->setChecked(true);
        Data11 = regPaginasData(pagina, "Data11", QDate::currentDate());
        Data21 = regPaginasData(pagina, "Data21", QDate::currentDate().addDays(7));
        HoraInicio1 = new QTimeEdit(QTime(6, 0), pagina);
        HoraFim1 = new QTimeEdit(QTime(19, 0), pagina);
        HoraInicio1->setObjectName(QStringLiteral("HoraInicio1"));
        HoraFim1->setObjectName(QStringLiteral("HoraFim1"));
        for (QTimeEdit* h : {HoraInicio1, HoraFim1}) h->setDisplayFormat(QStringLiteral("hh:mm"));
        w_Intervalo1 = regPaginasPeriodo(pagina, "w_Intervalo1");
        SpeedButton24 = new QPushButton(QStringLiteral("Filtrar"), pagina);
        SpeedButton24->setObjectName(QStringLiteral("SpeedButton24"));
        SpeedButton24->setToolTip(QStringLiteral("Busca Horários"));
        filtros->addWidget(new QLabel(QStringLiteral("Procedimento"), pagina), 0, 0);
        filtros->addWidget(w_CodigoAMB, 0, 1);
        filtros->addWidget(new QLabel(QStringLiteral("Especialidade"), pagina), 0, 2);
        filtros->addWidget(x_Especialidade1, 0, 3, 1, 3);
        filtros->addWidget(new QLabel(QStringLiteral("De"), pagina), 1, 0);
        filtros->addWidget(Data11, 1, 1);
        filtros->addWidget(new QLabel(QStringLiteral("até"), pagina), 1, 2);
        filtros->addWidget(Data21, 1, 3);
        filtros->addWidget(CheckBox3, 1, 4, 1, 2);
        filtros->addWidget(new QLabel(QStringLiteral("Hora"), pagina), 2, 0);
        filtros->addWidget(HoraInicio1, 2, 1);
        filtros->addWidget(new QLabel(QStringLiteral("até"), pagina), 2, 2);
        filtros->addWidget(HoraFim1, 2, 3);
        filtros->addWidget(SpeedButton24, 2, 5);
        filtros->addWidget(w_Intervalo1, 3, 1, 1, 3);
        raiz->addLayout(filtros);
        raiz->addWidget(new QLabel(QStringLiteral("Quantidade de Horários Livres/Total/Bloqueados"), pagina));
        DBCtrlGrid1 = regPaginasTabela(pagina, "DBCtrlGrid1",
                                       {QStringLiteral("Profissional"), QStringLiteral("Data"), QStringLiteral("Livre/Ocupado/Bloqueado"),
                                        QStringLiteral("Primeiro vago"), QStringLiteral("Turno")});
        DBCtrlGrid1->setColumnWidth(0, 220);
        DBCtrlGrid1->setColumnWidth(1, 170);
        DBCtrlGrid1->setColumnWidth(2, 220);
        raiz->addWidget(DBCtrlGrid1, 1);
    }
    PageControl1->addTab(pagina, QStringLiteral("Por Procedimentos"));
    // The specialities by name; with none chosen every one is searched.
    x_Especialidade1->addItem(QStringLiteral("(Todas)"), QString());
    // Entries without a code are left out because "(Todas)", added just above, already stands for
    // no choice. The code travels as item data and is what the search later reads through
    // currentData.
    for (int i = 0; i < x_Especialidade->count(); ++i)
        if (!x_Especialidade->itemData(i).toString().isEmpty())
            x_Especialidade1->addItem(x_Especialidade->itemText(i), x_Especialidade->itemData(i));
    connect(w_Intervalo1, &QComboBox::activated, this, [this](int i) {
        Data11->setDate(core::DataInicialPeriodoFuturo(i));
        Data21->setDate(core::DataFinalPeriodoFuturo(i));
    });
    connect(SpeedButton24, &QPushButton::clicked, this, ui::guarded([this] { FiltrarProcedimentosClick(); }));
    // The row number of the double click is used directly as the index into livresProcedimento, so
    // this grid must not be sorted or filtered on its own.
    connect(DBCtrlGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { ui::runGuarded([this, r] { AbreResultadoProcedimento(r); }); });

    // ---- "Ocupação": a tab beside the calendar.
    {
        auto* lado = m_ui->layoutEsquerda;
        // The calendar's place has to be read before it is taken out of the layout: afterwards
        // indexOf would give -1 and the tab widget would land at the end of the column. addTab
        // then makes the calendar a child of the new tab widget.
        const int pos = lado->indexOf(w_Data);
        PaginasCalendario = new QTabWidget(this);
        PaginasCalendario->setObjectName(QStringLiteral("PaginasCalendario"));
        PaginasCalendario->setMaximumSize(300, 240);
        lado->removeWidget(w_Data);
        lado->insertWidget(pos, PaginasCalendario);
        PaginasCalendario->addTab(w_Data, QStringLiteral("Calendário"));
        auto* ocup = new QWidget(PaginasCalendario);
        ocup->setObjectName(QStringLiteral("TabOcupacao"));
        auto* raiz = new QVBoxLayout(ocup);
        raiz->setContentsMargins(2, 2, 2, 2);
        auto* linha = new QHBoxLayout();
        DataOcup = new QDateEdit(QDate::currentDate(), ocup);
        DataOcup->setObjectName(QStringLiteral("DataOcup"));
        DataOcup->setCalendarPopup(true);
        DataOcup->setDisplayFormat(QStringLiteral("MM/yyyy"));
        cbOcupLivre = new QCheckBox(QStringLiteral("Somente Horários Livres"), ocup);
        cbOcupLivre->setObjectName(QStringLiteral("cbOcupLivre"));
        linha->addWidget(DataOcup);
        linha->addWidget(cbOcupLivre);
        raiz->addLayout(linha);
        DBCtrlGrid2 = new QTableWidget(0, 2, ocup);
        DBCtrlGrid2->setObjectName(QStringLiteral("DBCtrlGrid2"));
        DBCtrlGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBCtrlGrid2->horizontalHeader()->hide();
        DBCtrlGrid2->verticalHeader()->hide();
        DBCtrlGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        DBCtrlGrid2->setToolTip(QStringLiteral("Clique: abre o dia"));
        raiz->addWidget(DBCtrlGrid2, 1);
        PaginasCalendario->addTab(ocup, QStringLiteral("Ocupação"));
        // Entering the occupation tab (index 1) takes over the month of the day chosen in the
        // book. The signals of DataOcup are blocked meanwhile, because its dateChanged would load
        // the month and the explicit call would load it a second time. The explicit call is still
        // needed, as an unchanged date sends no signal.
        connect(PaginasCalendario, &QTabWidget::currentChanged, this, [this](int i) {
            if (i != 1) return;
            ui::runGuarded([this] {
                const QSignalBlocker b(DataOcup);
                DataOcup->setDate(diaEscolhido());
                if (medicoEscolhido()) w_DataClick();
                CarregaOcupacao();
            });
        });
        connect(DataOcup, &QDateEdit::dateChanged, this, ui::guarded([this] { CarregaOcupacao(); }));
        connect(cbOcupLivre, &QCheckBox::toggled, this, ui::guarded([this] { CarregaOcupacao(); }));
        // Another professional reloads the month only while the occupation tab is in front. With
        // the calendar in front the query is spared, since entering the tab loads the month
        // anyway.
        connect(w_Medicos, &QComboBox::currentIndexChanged, this, [this] {
            if (PaginasCalendario->currentIndex() == 1) ui::runGuarded([this] { CarregaOcupacao(); });
        });
        // Two days stand side by side in each grid row, so the cell is turned back into a position
        // in the list: row 3, column 1 is entry 3 * 2 + 1 = 7. With 31 days the last cell gives
        // 31, one past the end, and AbreDiaOcupacao ignores it.
        connect(DBCtrlGrid2, &QTableWidget::cellClicked, this,
                [this](int r, int c) { ui::runGuarded([this, r, c] { AbreDiaOcupacao(r * 2 + c); }); });
    }

    // ---- the patient's future and past appointments, on the page of cleared ones
    if (auto* raiz = qobject_cast<QVBoxLayout*>(TabExcluidas->layout())) {
        auto* baixo = new QHBoxLayout();
        const QStringList titulos{QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Prof."), QStringLiteral("Profissional"),
                                  QStringLiteral("Paciente"), QStringLiteral("Usuário")};
        GradeFuturas = regPaginasTabela(TabExcluidas, "GradeFuturas", titulos);
        GradePassadas = regPaginasTabela(TabExcluidas, "GradePassadas", titulos);
        for (auto [grade, texto] : {std::pair{GradeFuturas, "Consultas Futuras e Atuais"}, std::pair{GradePassadas, "Consultas Passadas"}}) {
            auto* coluna = new QVBoxLayout();
            coluna->addWidget(new QLabel(QString::fromUtf8(texto), TabExcluidas));
            coluna->addWidget(grade, 1);
            grade->setColumnWidth(0, 80);
            grade->setColumnWidth(1, 50);
            grade->setColumnWidth(2, 45);
            grade->setColumnWidth(3, 140);
            grade->setColumnWidth(4, 160);
            baixo->addLayout(coluna);
        }
        raiz->addLayout(baixo, 1);
    }

    // ---- the state group, which now writes the state
    dbrgEstado->setEnabled(true);
    // idClicked reports clicks of the user and not buttons checked from code, so showing a row
    // does not write its state back. The button id is the value stored in STATUS. By the time the
    // handler runs the button is already checked, so after a failed handler mostraLinha is called
    // to bring the panel back to the row.
    connect(Estados, &QButtonGroup::idClicked, this, [this](int id) {
        if (!ui::runGuarded([this, id] { dbrgEstadoClick(id); })) mostraLinha();
    });

    // ---- help
    BotaoAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    BotaoAjuda->setObjectName(QStringLiteral("BotaoAjuda"));
    BotaoAjuda->setToolTip(QStringLiteral("Ajuda do Sistema"));
    m_ui->layoutTopo->addWidget(BotaoAjuda);
    // Without a configured help address the button stays hidden.
    BotaoAjuda->setVisible(!Arquivos::EnderecoAjudaOnline.trimmed().isEmpty());
    connect(BotaoAjuda, &QPushButton::clicked, this, ui::guarded([this] { BotaoAjudaClick(); }));

    // Connected last, so that inserting and adding tabs above, which can change the current index,
    // does not start PageControl1Change while widgets are still being built.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { ui::runGuarded([this, i] { PageControl1Change(i); }); });
}

// ---------------------------------------------------------------- pages

void TRegMarcacao::ajustaPaginasDoUsuario(bool restrito)
{
    for (QWidget* p : {Tela2, PageControl1->findChild<QWidget*>(QStringLiteral("TabEspecialidade")), TabExcluidas}) {
        const int i = p ? PageControl1->indexOf(p) : -1;
        if (i >= 0) PageControl1->setTabVisible(i, !restrito);
    }
    for (QLineEdit* e : {w_Medico1, w_Medico2})
        if (e) e->setEnabled(!restrito);
}

// The list of professionals is read anew each time its page is opened and emptied when another
// page comes to the front, so it does not show old start times. The page of cleared appointments
// gets its filter fields preset again on each visit, which overwrites what was typed there before.
void TRegMarcacao::PageControl1Change(int pagina)
{
    QWidget* atual = PageControl1->widget(pagina);
    if (atual == Tela2) {
        AbreListaProfissionais();
    } else if (IBQuery1) {
        IBQuery1->setRowCount(0);
    }
    if (atual == TabExcluidas) {
        // The professionals of the list, or the book's own for a user kept to it.
        if (w_Medicos->isEnabled() && w_Medicos->count() > 0) {
            int menor = 0, maior = 0;
            // The first entry seeds both limits, so the order of the list does not matter: codes
            // 12, 3 and 40 give the range 3 to 40.
            for (int i = 0; i < w_Medicos->count(); ++i) {
                const int c = w_Medicos->itemData(i).toInt();
                if (i == 0 || c < menor) menor = c;
                if (i == 0 || c > maior) maior = c;
            }
            w_Medico1->setText(QString::number(menor));
            w_Medico2->setText(QString::number(maior));
        } else {
            w_Medico1->setText(QString::number(medicoEscolhido()));
            w_Medico2->setText(QString::number(medicoEscolhido()));
        }
        w_TipoData->setCurrentIndex(1);
        const QDate hoje = QDate::currentDate();
        // The period runs from the first day of the current month to 365 days after today; opened
        // on 20 May, it starts on 1 May.
        w_data1->setDate(QDate(hoje.year(), hoje.month(), 1));
        w_data2->setDate(hoje.addDays(365));
    }
}

// The columns are read by position, so the SELECT and the loops below have to change together: 0
// is the speciality, 1 the name, 2 to 15 the seven pairs of morning and afternoon times, 16 the
// professional's code. The prefixes run from Monday to Sunday, as the grid's titles do.
void TRegMarcacao::AbreListaProfissionais()
{
    static const char* const prefixos[] = {"SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA", "SABADO", "DOMINGO"};
    QStringList colunas{QStringLiteral("E.NOME"), QStringLiteral("M.A_NOME")};
    for (const char* p : prefixos) colunas << QStringLiteral("M.%1H").arg(QLatin1String(p)) << QStringLiteral("M.%1HT").arg(QLatin1String(p));
    // The code has to remain the last column, behind 2 + 7 * 2 = 16 others, because it is read as
    // field 16.
    colunas << QStringLiteral("M.A_MEDICOS");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The left join keeps professionals without a matching speciality; their first cell is then
    // empty. Both codes are trimmed so that padding blanks do not prevent a match.
    q.setSql(QStringList{QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")),
                         QStringLiteral("FROM MEDICOS M LEFT JOIN ESPECIALIDADE E ON (TRIM(E.CODESP) = TRIM(M.ESPECIAL))"),
                         QStringLiteral("WHERE (M.AGENDA IS NULL OR M.AGENDA = 'S') AND M.ATIVO = 'S' AND (M.AMB = 'S' OR M.LAUDO = 'S') "
                                        "AND M.AGENDA <> 'N'"),
                         QStringLiteral("ORDER BY E.NOME, M.A_NOME")});
    q.open();
    const auto hora = [](const QVariant& v) { return v.isNull() ? QStringLiteral("--:--") : v.toTime().toString(QStringLiteral("hh:mm")); };
    IBQuery1->setRowCount(0);
    for (int linha = 0; !q.eof(); q.next(), ++linha) {
        IBQuery1->insertRow(linha);
        IBQuery1->setItem(linha, 0, new QTableWidgetItem(q.field(0)->asString().trimmed()));
        // The professional's code is kept behind the first cell, so a row can be traced to its
        // professional without a visible column for it.
        IBQuery1->item(linha, 0)->setData(Qt::UserRole, q.field(16)->asInteger());
        IBQuery1->setItem(linha, 1, new QTableWidgetItem(q.field(1)->asString().trimmed()));
        // Day d has its morning time in field 2 + 2 * d and its afternoon time in the next one:
        // Wednesday (d = 2) reads fields 6 and 7. A start at 08:00 without an afternoon shows
        // "08:00 / --:--"; a day with neither time leaves the cell empty.
        for (int d = 0; d < 7; ++d) {
            const QVariant manha = q.field(2 + 2 * d)->value();
            const QVariant tarde = q.field(3 + 2 * d)->value();
            IBQuery1->setItem(linha, 2 + d,
                              new QTableWidgetItem(manha.isNull() && tarde.isNull() ? QString() : hora(manha) + QStringLiteral(" / ") + hora(tarde)));
        }
    }
}

void TRegMarcacao::BotaoAjudaClick()
{
    const QString endereco = Arquivos::EnderecoAjudaOnline.trimmed();
    if (endereco.isEmpty()) return;
    const QString topico = endereco + QStringLiteral("48");
    // A function set in abreEndereco takes the place of the browser and receives the complete
    // address.
    if (abreEndereco) {
        abreEndereco(topico);
        return;
    }
    // Only a web address goes to the browser.
    const QUrl url(topico);
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) QDesktopServices::openUrl(url);
}

// ---------------------------------------------------------------- searches

void TRegMarcacao::FiltrarProcedimentosClick()
{
    if (w_CodigoAMB->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Selecione primeiro o procedimento"));
        return;
    }
    opmarc::FiltroLivres f;
    f.procedimento = w_CodigoAMB->text().trimmed();
    f.especialidade = x_Especialidade1->currentData().toString();
    f.inicio = Data11->date();
    f.fim = Data21->date();
    f.horaInicio = HoraInicio1->time();
    f.horaFim = HoraFim1->time();
    f.soLivres = CheckBox3->isChecked();
    SpeedButton24->setEnabled(false);
    // The destructor enables the button again on every way out, also when the search throws;
    // without it a failed search would leave the button grey.
    struct Reativa {
        QPushButton* b;
        ~Reativa() { b->setEnabled(true); }
    } reativa{SpeedButton24};
    livresProcedimento = opmarc::procuraLivres(opmarc::bancoPrincipal(), f);
    preencheLivres(DBCtrlGrid1, livresProcedimento);
}

// Opens a result through AbreResultadoLivre, which works on livres. The chosen entry is put there
// as the only element for the length of the call: a double click on row 4 makes livres hold
// livresProcedimento[4] and opens index 0.
void TRegMarcacao::AbreResultadoProcedimento(int linha)
{
    if (linha < 0 || linha >= livresProcedimento.size()) return;
    // The speciality page's opening serves both lists.
    const QVector<opmarc::DiaLivre> antes = livres;
    livres = {livresProcedimento[linha]};
    // Volta puts the speciality page's own results back when the method ends, also by an
    // exception. Otherwise the rows of that page's grid would no longer match livres. It holds a
    // reference to the member and a copy of the old list.
    struct Volta {
        QVector<opmarc::DiaLivre>& l;
        QVector<opmarc::DiaLivre> v;
        ~Volta() { l = v; }
    } volta{livres, antes};
    AbreResultadoLivre(0);
}

// Grid and vector are emptied first, so that without a professional, or after a failed query, no
// cell of the former month can still be clicked. The day typed in DataOcup does not matter; its
// month and year do.
void TRegMarcacao::CarregaOcupacao()
{
    DBCtrlGrid2->setRowCount(0);
    ocupacao.clear();
    const int medico = medicoEscolhido();
    if (!medico) return;
    const QDate d = DataOcup->date();
    opmarc::FiltroLivres f;
    f.medico = medico;
    f.inicio = QDate(d.year(), d.month(), 1);
    // The last day is found from the first of the next month less one day, which suits months of
    // any length: 1 February becomes 1 March and then 28 or 29 February.
    f.fim = f.inicio.addMonths(1).addDays(-1);
    f.horaInicio = QTime(0, 0);
    f.horaFim = QTime(23, 59, 59);
    f.porTurno = false;
    f.soLivres = cbOcupLivre->isChecked();
    ocupacao = opmarc::procuraLivres(opmarc::bancoPrincipal(), f);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Two days go into a row and an odd count is rounded up: 31 days need 16 rows, 30 need 15,
    // none needs 0.
    DBCtrlGrid2->setRowCount(static_cast<int>((ocupacao.size() + 1) / 2));
    for (int i = 0; i < ocupacao.size(); ++i) {
        const opmarc::DiaLivre& o = ocupacao[i];
        auto* item = new QTableWidgetItem(br.toString(o.data, QStringLiteral("ddd dd/MM")) + QStringLiteral("\nLivre/Total: ") +
                                          opmarc::textoLivreMes(o));
        // The day open in the book is marked with a light blue ground when it is in the month
        // shown.
        if (o.data == diaEscolhido()) item->setBackground(QColor(166, 202, 240));
        // Entry 7 lands in row 3, column 1; the click handler's r * 2 + c is the reverse and has
        // to change with it.
        DBCtrlGrid2->setItem(i / 2, i % 2, item);
    }
    // Each cell holds two lines of text, so the heights are fitted once the texts are in place.
    DBCtrlGrid2->resizeRowsToContents();
}

// The argument is a position in ocupacao and not a grid row. Setting the date from code does not
// send the calendar's clicked signal, so w_DataClick is called here to open the day.
void TRegMarcacao::AbreDiaOcupacao(int linha)
{
    if (linha < 0 || linha >= ocupacao.size()) return;
    w_Data->setSelectedDate(ocupacao[linha].data);
    w_DataClick();
}

// ---------------------------------------------------------------- patient's appointments

void TRegMarcacao::ConsultasPacienteClick()
{
    const int paciente = Edit3->text().trimmed().toInt();
    const QDate hoje = QDate::currentDate();
    for (auto [grade, futuras] : {std::pair{GradeFuturas, true}, std::pair{GradePassadas, false}}) {
        if (!grade) continue;
        const QVector<opmarc::Consulta> r = opmarc::consultas(opmarc::bancoPrincipal(), hoje, futuras, paciente);
        grade->setRowCount(static_cast<int>(r.size()));
        for (int i = 0; i < r.size(); ++i) {
            const opmarc::Consulta& c = r[i];
            const QStringList textos{c.data.toString(QStringLiteral("dd/MM/yyyy")), c.hora.toString(QStringLiteral("hh:mm")), QString::number(c.medico),
                                     c.nomeMedico, c.paciente, c.nomeUsuario};
            for (int k = 0; k < textos.size(); ++k) grade->setItem(i, k, new QTableWidgetItem(textos[k]));
        }
    }
}

// ---------------------------------------------------------------- the state group

void TRegMarcacao::dbrgEstadoClick(int c)
{
    if (!Marcacao || !Marcacao->active() || Marcacao->isEmpty()) {
        mostraLinha();
        return;
    }
    if (c == 8 && LeParametro(QStringLiteral("BloqueiaExameRealizadoMarcacao")) == QLatin1String("S")) {
        ui::warning(QStringLiteral("Não é possivel selecionar esta opção a partir deste modulo"));
        mostraLinha();
        return;
    }
    QDateTime agora = this->agora();
    // Milliseconds are dropped, so the stamps hold whole seconds. All stamps of one click use this
    // one value and therefore agree with each other.
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    const double paciente = Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat();
    // States 2 to 8 and 11 need a patient with a record number. The others, among them arrival
    // (10), can be set on a row without one and skip the summary and the data check.
    const bool visita = c == 2 || c == 3 || c == 4 || c == 5 || c == 6 || c == 7 || c == 8 || c == 11;
    // After a "yes" the state is not written: the registration opens and the state has to be
    // chosen again afterwards. After a "no" the method ends right behind the write, so none of the
    // stamps below are set.
    if (visita && paciente == 0) {
        if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Marcação sem Número de Prontuário\rDeseja Cadastrar esse paciente ?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes) {
            mostraLinha();
            SpeedButton5Click();
            return;
        }
        // No patient: the appointment's rules refuse the state with their own text.
        escreveCampo("STATUS", c);
        return;
    }
    if (visita) {
        const qlonglong codigo = static_cast<qlonglong>(paciente);
        // Stays empty when the company data is absent, closed or without rows; the company type
        // then does not suppress the summary.
        QString tipoEmpresa;
        if (db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr; e && e->active() && !e->isEmpty())
            tipoEmpresa = e->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString().trimmed();
        // The patient's summary is left out for states 4 and 6, for state 2 when the parameter
        // says so, and for company type 4 in any state. The check of the patient's data further
        // down still runs in these cases.
        const bool semResumo = c == 4 || c == 6 || (c == 2 && LeParametro(QStringLiteral("NmostrarInformacaobasicaF5")) == QLatin1String("S")) ||
                               tipoEmpresa == QLatin1String("4");
        if (!semResumo) {
            // The inner join returns no row for a patient whose insurer is not in CONVENIO; the
            // form then opens with just the origin and the record number filled in here.
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringList{QStringLiteral("SELECT P.A_NOME, P.SEGURADO, P.NUMERO, P.COMPLEMENTO, P.IDENTIDADE, P.MATRICULA, P.NASC, "
                                                "P.ENDERECO, P.CODIGOPAC, P.BAIRRO, P.TELEFONE, P.CELULAR, P.CIDADE, P.UF, C.A_NOME AS CONVENIO"),
                                 QStringLiteral("FROM PACIENTE P INNER JOIN CONVENIO C ON (C.CONVENIO = P.CONVENIO)"),
                                 QStringLiteral("WHERE P.CODIGOPAC = :CODIGOPAC")});
            q.setParam(QStringLiteral("CODIGOPAC"), codigo);
            q.open();
            TPacDados* dados = PacDados(this);
            // Has to come before the filling: empty values are skipped below, so texts from an
            // earlier use of the form would otherwise remain beside the new patient's.
            dados->LimpaCampos();
            const auto tx = [&q](const char* nome) { return q.fieldByName(QLatin1String(nome))->asString().trimmed(); };
            const auto poe = [](QLabel* rotulo, const QString& valor) {
                if (!valor.isEmpty()) rotulo->setText(valor);
            };
            if (!q.isEmpty()) {
                poe(dados->NomePaciente, tx("A_NOME"));
                poe(dados->Titular, tx("SEGURADO"));
                poe(dados->Matricula, tx("MATRICULA"));
                const QDateTime nasc = q.fieldByName(QStringLiteral("NASC"))->asDateTime();
                if (nasc.isValid()) poe(dados->Nasc, nasc.date().toString(QStringLiteral("dd/MM/yyyy")));
                poe(dados->Convenio, tx("CONVENIO"));
                // The address is written as one text and only when the street is known; number,
                // complement and district are not shown without it.
                if (!tx("ENDERECO").isEmpty())
                    dados->Endereco->setText(tx("ENDERECO") + QStringLiteral(", ") + tx("NUMERO") + QStringLiteral(", ") + tx("COMPLEMENTO") +
                                             QLatin1Char(',') + tx("BAIRRO"));
                dados->CidadeUF->setText(tx("CIDADE") + QLatin1Char('/') + tx("UF"));
            }
            dados->w_VemdaOnde->setText(QStringLiteral("regMarcacao"));
            dados->w_CodigoPacVV->setText(QString::number(codigo));
            // exec holds the method until the form is closed, so the data check below sees
            // corrections saved while it was open. A function set in exibeModal is called in its
            // place.
            if (exibeModal) exibeModal(*dados);
            else dados->exec();
        }
        // The check uses the insurer of the appointment, which need not be the one in the
        // patient's record shown above.
        const int convenio = Marcacao->fieldByName(QStringLiteral("CONVENIO"))->asInteger();
        // A failed check leaves the state unwritten with either answer. "Yes" also opens the
        // patient's record, and after the correction the state has to be chosen again.
        if (!Dados()->TudoCertoPaciente(static_cast<int>(codigo), convenio, false, QString())) {
            if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja Corrigir o problema encontrado ?"), ui::Buttons::YesNo) ==
                ui::Answer::Yes) {
                mostraLinha();
                AlterarFichaClick();
            }
            mostraLinha();
            return;
        }
    }
    // The state goes first: if the write throws because the appointment's rules refuse it, no
    // stamp is touched.
    escreveCampo("STATUS", c);
    const bool inserindo = Marcacao->state() == db::State::Insert;
    db::Field* chegou = Marcacao->fieldByName(QStringLiteral("CHEGOUEM"));
    // The arrival stamp is set only while empty, so the first arrival counts. Marked 10 at 08:05
    // and then 9 at 08:20, the row keeps 08:05.
    if (c == 9 || c == 10 || c == 12) {
        if (chegou->isNull()) chegou->setValue(agora);
    } else {
        // Going back to state 1 erases the arrival, and the next arrival is stamped afresh. States
        // 2, 5 and 7 supply a missing arrival, for a patient whose arrival was not marked; an
        // existing one stays. State 4 writes HORA2 anew each time, except on a row still being
        // inserted. States 3, 6, 8 and 11 leave both fields alone.
        if (c == 1 && !chegou->isNull()) chegou->clear();
        if ((c == 2 || c == 5 || c == 7) && chegou->isNull()) chegou->setValue(agora);
        if (c == 4 && !inserindo) Marcacao->fieldByName(QStringLiteral("HORA2"))->setValue(agora);
    }
    // A professional who serves by arrival gives the patient the time he arrived.
    if (c == 10 && !inserindo) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT ORDEMCHEGADA FROM MEDICOS WHERE A_MEDICOS = :M"));
        q.setParam(QStringLiteral("M"), medicoEscolhido());
        q.open();
        // The booked hour is replaced by the arrival cut to the minute, so 08:05:42 becomes 08:05.
        // Nothing changes when the professional is not found or the flag is not "S".
        if (!q.isEmpty() && q.field(0)->asString().trimmed() == QLatin1String("S"))
            Marcacao->fieldByName(QStringLiteral("HORA"))->setValue(QTime(agora.time().hour(), agora.time().minute()));
    }
    // Unlike the arrival, this stamp is not guarded by a test for null: choosing state 2 again
    // moves it to the new time.
    if (c == 2 && LeParametro(QStringLiteral("CPSMarcacaoProntoAtender")) == QLatin1String("S"))
        Marcacao->fieldByName(QStringLiteral("FATURADOEM"))->setValue(agora);
}
