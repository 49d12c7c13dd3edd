// The book's search page ("Buscar-F9": a patient's appointments by code,
// name or identity, and the day's follow-up of every professional), the
// selection and print of the professionals' agendas ("Prof-F8"), the grid's
// optional columns, the patient's past attendances and the physiotherapy
// sessions under the slot grid.
#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/ControleSessoes.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/MostraProntuario.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/RegMarcacaoInformacoes.h"
#include "scheduling/RegMarcacaoLista.h"
#include "scheduling/RelatoriosMarcacao.h"

namespace {

// F1 or a letter typed in a patient-code box opens the patient list.
class RegBuscaTeclas : public QObject {
public:
    // The filter is a child of the box it watches and is destroyed with it. What opening the list
    // means is passed in as a function, so the search page and the deleted-appointments page share
    // the class.
    RegBuscaTeclas(QObject* pai, std::function<void(const QString&)> f) : QObject(pai), abre(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1) {
            // The list opens inside runGuarded because an exception must not escape from an event
            // filter into Qt. The empty text means that no starting letter was typed.
            ui::runGuarded([this] { abre(QString()); });
            return true;
        }
        // Ctrl and Alt combinations pass through, otherwise Ctrl+C and Ctrl+V would open the
        // patient list instead of copying and pasting.
        if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Qt reports letter keys by their capital, so the list receives "M" for both m and M.
            // Returning true afterwards swallows the key, and the letter never lands in the code
            // box.
            const QString letra = QString(QChar(k->key()));
            ui::runGuarded([this, letra] { abre(letra); });
            return true;
        }
        return QObject::eventFilter(o, e);
    }
    std::function<void(const QString&)> abre;
};

// Builds a read-only table with as many columns as titles and no rows. Whole rows are selected,
// one at a time, because the handlers work with a row index into the list behind the grid.
QTableWidget* regBuscaTabela(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* t = new QTableWidget(0, static_cast<int>(titulos.size()), pai);
    t->setObjectName(QLatin1String(nome));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    // The first column holds only the state's picture, hence its small fixed width.
    t->setColumnWidth(0, 26);
    return t;
}

QString regBuscaTipoEmpresa()
{
    // An empty text stands for "no company record open", so callers can compare the type without
    // testing the dataset themselves.
    db::DataSet* e = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    if (!e || !e->active() || e->isEmpty()) return QString();
    return e->fieldByName(QStringLiteral("TIPOEMPRESA"))->asString().trimmed();
}

// The columns of the day's follow-up that a title click sorts by.
const char* const regBuscaOrdemAcomp[] = {"MC.STATUS", "MC.HORA", "MC.DATA", "MC.PACIENTE", "M.A_NOME", "C.A_NOME"};

// Opens a prepared query and copies its rows into a plain list. The statement and its parameters
// must be set beforehand, and the result must carry the column names of regBuscaSqlMarcacao. It
// touches no widget, which is why the reading thread of atualizaAcompMedico can use it too.
QVector<TRegMarcacao::LinhaBusca> regBuscaLe(db::Query& q)
{
    QVector<TRegMarcacao::LinhaBusca> r;
    q.open();
    for (; !q.eof(); q.next()) {
        TRegMarcacao::LinhaBusca l;
        const auto f = [&q](const char* c) { return q.fieldByName(QLatin1String(c)); };
        l.numero = f("NUMERO")->asInteger();
        // A null status is kept apart from a status number: semStatus tells the grid to draw no
        // picture, and the -1 is only a filler.
        l.semStatus = f("STATUS")->isNull();
        l.status = l.semStatus ? -1 : f("STATUS")->asInteger();
        l.hora = f("HORA")->value().toTime();
        l.data = f("DATA")->asDate();
        l.convenio = f("CONVENIO")->asInteger();
        l.nomeConvenio = f("NOMECONVENIO")->asString().trimmed();
        l.medico = f("A_MEDICOS")->asInteger();
        l.nomeMedico = f("MEDICO")->asString().trimmed();
        l.observacao = f("OBSERVACAO")->asString().trimmed();
        l.paciente = f("PACIENTE")->asString().trimmed();
        // The code is read as a floating-point number and cut to 64 bits, which leaves room for
        // codes beyond the range of an int.
        l.codigoPac = static_cast<qlonglong>(f("CODIGOPAC")->asFloat());
        r.append(l);
    }
    return r;
}

// Odd rows in the grids' alternate colour, today's rows in red bold, the
// state's picture in the first column.
void regBuscaPreenche(QTableWidget* t, const QVector<TRegMarcacao::LinhaBusca>& linhas, bool acompanhamento)
{
    const QDate hoje = QDate::currentDate();
    // The shared grid colour is used when it is loaded and valid; a light grey stands in
    // otherwise.
    const QColor alternada = Dados() && Dados()->CorDBGrid.isValid() ? Dados()->CorDBGrid : QColor(234, 234, 234);
    t->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const TRegMarcacao::LinhaBusca& l = linhas[i];
        const QString hora = l.hora.isValid() ? l.hora.toString(QStringLiteral("hh:mm")) : QString();
        const QString data = l.data.toString(QStringLiteral("dd/MM/yyyy"));
        // The texts are laid out in the order of the grid's titles, six for the follow-up and
        // seven for the patient's list. A column added to either grid needs its text here at the
        // same position.
        QStringList textos{QString(), hora, data};
        if (acompanhamento) textos << l.paciente << l.nomeMedico << l.nomeConvenio;
        else textos << (l.convenio ? QString::number(l.convenio) : QString()) << l.nomeConvenio << l.nomeMedico << l.observacao;
        for (int c = 0; c < textos.size(); ++c) {
            // A new item is made for each cell instead of changing the old one, so colour, bold
            // type and picture of the previous row cannot linger. setItem hands the item to the
            // table, which deletes the one it replaces.
            auto* item = new QTableWidgetItem(textos[c]);
            if (c == 0) {
                // A row without a status gets neither picture nor legend; the legend goes into the
                // tooltip because the column shows no text.
                if (!l.semStatus) item->setIcon(TGradeMarcacao::iconeStatus(l.status));
                item->setToolTip(l.semStatus ? QString() : TGradeMarcacao::legendaStatus(l.status));
            }
            // Counting from zero, rows 0, 2 and 4 are coloured, that is the first, third and fifth
            // on the screen. The picture and the hour keep the plain background.
            if (i % 2 == 0 && c > 1) item->setBackground(alternada);
            if (l.data == hoje) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
                item->setForeground(Qt::red);
            }
            t->setItem(i, c, item);
        }
    }
}

// The common select list of the patient searches and the follow-up. It takes for granted that the
// clause added behind it uses the aliases mc, c and m, and its column names are the ones
// regBuscaLe asks for.
const char* const regBuscaSqlMarcacao =
    "select mc.numero, mc.status, mc.hora, mc.data, mc.convenio, c.a_nome nomeconvenio, mc.a_medicos, m.a_nome medico, mc.observacao, "
    "mc.paciente, mc.codigopac";

}  // namespace

// Builds the search page and wires it, then completes pages and menus that exist already: Tela2,
// PopupMenu2, the deleted-appointments tab and the parent of DBGrid1. It must therefore run after
// those have been created.
void TRegMarcacao::montaPaginaBusca()
{
    // ---- "Buscar-F9"
    TabSheet1 = new TPaginaBusca(this, PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* raiz = new QVBoxLayout(TabSheet1);
    auto* busca = new QGridLayout();
    // The code box exists before this page and is only moved here. Changing a widget's parent
    // hides it in Qt, so the later show() is needed to make it visible again.
    edBuscaPac->setParent(TabSheet1);
    // Limits the code to nine digits, so a longer one cannot be typed. Letters would be refused as
    // well, but the key filter installed below takes them first.
    edBuscaPac->setValidator(new QIntValidator(0, 999999999, edBuscaPac));
    edBuscaPac->setMaximumWidth(100);
    edBuscaPac->setToolTip(QStringLiteral("F1 ou uma letra: lista de pacientes"));
    edBuscaPac->show();
    const auto botao = [this](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, TabSheet1);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        return b;
    };
    SB2 = botao("SB2", QStringLiteral("..."), QStringLiteral("Busca Paciente"));
    SB2->setMaximumWidth(30);
    DBText1 = new QLabel(TabSheet1);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    QFont negrito = DBText1->font();
    negrito.setBold(true);
    DBText1->setFont(negrito);
    edBuscaPacNome = new QLineEdit(TabSheet1);
    edBuscaPacNome->setObjectName(QStringLiteral("edBuscaPacNome"));
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("Buscar"), QStringLiteral("Busca Paciente"));
    Edit2 = new QLineEdit(TabSheet1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(160);
    SpeedButton14 = botao("SpeedButton14", QStringLiteral("Buscar"), QStringLiteral("Busca Paciente"));
    BtMarcarBusca = botao("BtMarcarBusca", QStringLiteral("Marcar"), QStringLiteral("Marca o paciente no horário escolhido com clique duplo"));
    Panel13 = botao("Panel13", QStringLiteral("Marcar Rápido"), QStringLiteral("Marcação pelo primeiro horário vago da agenda"));
    busca->addWidget(new QLabel(QStringLiteral("Código do Paciente"), TabSheet1), 0, 0);
    busca->addWidget(edBuscaPac, 0, 1);
    busca->addWidget(SB2, 0, 2);
    busca->addWidget(DBText1, 0, 3, 1, 3);
    busca->addWidget(BtMarcarBusca, 0, 6);
    busca->addWidget(Panel13, 0, 7);
    busca->addWidget(new QLabel(QStringLiteral("Nome"), TabSheet1), 1, 0);
    busca->addWidget(edBuscaPacNome, 1, 1, 1, 2);
    busca->addWidget(SpeedButton1, 1, 3);
    busca->addWidget(new QLabel(QStringLiteral("Busca Paciente (RG)"), TabSheet1), 1, 4);
    busca->addWidget(Edit2, 1, 5);
    busca->addWidget(SpeedButton14, 1, 6);
    busca->setColumnStretch(3, 1);
    raiz->addLayout(busca);
    DBGrid3 = regBuscaTabela(TabSheet1, "DBGrid3",
                             {QString(), QStringLiteral("Hora"), QStringLiteral("Data"), QStringLiteral("Cod."), QStringLiteral("Convênio"),
                              QStringLiteral("Médico"), QStringLiteral("Observação")});
    // Column 0 already has its width from regBuscaTabela and the last one stretches, so only the
    // columns between them are set.
    for (auto [c, w] : {std::pair{1, 50}, std::pair{2, 85}, std::pair{3, 45}, std::pair{4, 170}, std::pair{5, 220}}) DBGrid3->setColumnWidth(c, w);
    DBGrid3->setToolTip(QStringLiteral("Clique duplo: abre a marcação na agenda"));
    raiz->addWidget(DBGrid3, 1);
    auto* acomp = new QHBoxLayout();
    auto* titulo = new QLabel(QStringLiteral("Acompanhamento do Atendimento Médico"), TabSheet1);
    titulo->setFont(negrito);
    AcompData = new QDateEdit(QDate::currentDate(), TabSheet1);
    AcompData->setObjectName(QStringLiteral("AcompData"));
    AcompData->setCalendarPopup(true);
    AcompData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    acomp->addWidget(titulo);
    acomp->addWidget(AcompData);
    acomp->addStretch(1);
    raiz->addLayout(acomp);
    DBGrid4 = regBuscaTabela(TabSheet1, "DBGrid4",
                             {QString(), QStringLiteral("Hora"), QStringLiteral("Data"), QStringLiteral("Paciente"), QStringLiteral("Médico"),
                              QStringLiteral("Convênio")});
    for (auto [c, w] : {std::pair{1, 50}, std::pair{2, 85}, std::pair{3, 260}, std::pair{4, 220}}) DBGrid4->setColumnWidth(c, w);
    DBGrid4->setToolTip(QStringLiteral("Clique: as marcações do paciente; clique no título: ordena"));
    DBGrid4->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(DBGrid4, 1);
    PageControl1->insertTab(PageControl1->indexOf(Tela2) + 1, TabSheet1, QStringLiteral("Buscar-F9"));

    // Each change of the text runs the search, whether it is typed or set by code. Methods that
    // find a patient therefore only need to write the code here to fill DBGrid3.
    connect(edBuscaPac, &QLineEdit::textChanged, this, ui::guarded([this] { edBuscaPacChange(); }));
    const auto listaPaciente = [this](const QString& tecla) {
        bool incluir = false;
        QString soNome;
        // escolhePaciente, when set, replaces the list window. A result of zero or less means that
        // nobody was chosen, and the box keeps what it had.
        const double codigo = escolhePaciente ? escolhePaciente(tecla, true, &incluir, &soNome) : pacienteNaLista(tecla, true, &incluir, &soNome);
        if (codigo > 0) edBuscaPac->setText(QString::number(static_cast<qlonglong>(codigo)));
    };
    edBuscaPac->installEventFilter(new RegBuscaTeclas(edBuscaPac, listaPaciente));
    connect(SB2, &QPushButton::clicked, this, ui::guarded([listaPaciente] { listaPaciente(QString()); }));
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(edBuscaPacNome, &QLineEdit::returnPressed, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton14, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton14Click(); }));
    connect(Edit2, &QLineEdit::returnPressed, this, ui::guarded([this] { SpeedButton14Click(); }));
    connect(BtMarcarBusca, &QPushButton::clicked, this, ui::guarded([this] { PanelMarcarClick(); }));
    connect(Panel13, &QPushButton::clicked, this, ui::guarded([this] { PanelMarcarClick(); }));
    connect(DBGrid3, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { ui::runGuarded([this, r] { DBGrid3DblClick(r); }); });
    // The row is -1 when the grid has no current cell, hence the lower bound. The upper bound
    // matters during a refill: the searches assign buscaMarcacao before the table is resized, so
    // for a moment the grid can have more rows than the list.
    connect(DBGrid3, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r >= 0 && r < buscaMarcacao.size()) DBText1->setText(buscaMarcacao[r].paciente);
    });
    connect(DBGrid4, &QTableWidget::cellClicked, this, [this](int r, int) { ui::runGuarded([this, r] { DBGrid4CellClick(r); }); });
    connect(DBGrid4->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui::runGuarded([this, c] { DBGrid4TitleClick(c); }); });
    // The position comes in viewport coordinates, so it is the viewport that must map it to the
    // screen; mapping from the grid itself would shift the menu by the header's height.
    connect(DBGrid4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(DBGrid4->viewport()->mapToGlobal(p)); });
    connect(AcompData, &QDateEdit::dateChanged, this, ui::guarded([this] { AbreAcompMedico(); }));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        ui::runGuarded([this, i] {
            // Leaving the page empties the follow-up, both list and grid, so that coming back does
            // not show an old day before the new read is done.
            if (PageControl1->widget(i) != TabSheet1) {
                acompMedico.clear();
                DBGrid4->setRowCount(0);
                return;
            }
            {
                // Setting the date would fire dateChanged and read the follow-up once for that and
                // once more by the call at the end. Blocking the signal leaves a single read.
                const QSignalBlocker b(AcompData);
                AcompData->setDate(diaEscolhido());
            }
            if (Marcacao && Marcacao->active() && !Marcacao->isEmpty()) {
                const qlonglong pac = static_cast<qlonglong>(Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat());
                // Writing the code starts the search through textChanged, so the page opens with
                // the appointments of the patient selected in the agenda. A slot without a patient
                // code leaves the box as it was.
                if (pac != 0) edBuscaPac->setText(QString::number(pac));
            }
            AbreAcompMedico();
        });
    });

    // ---- "Prof-F8": a double click books with that professional; the print of the agenda configuration.
    if (auto* prof = qobject_cast<QVBoxLayout*>(Tela2->layout())) {
        // Runs only if the page has a vertical layout; otherwise neither the print button nor the
        // double click is set up.
        auto* baixo = new QHBoxLayout();
        baixo->addWidget(new QLabel(QStringLiteral("* Click duplo no Profissional para Selecionar"), Tela2));
        baixo->addStretch(1);
        BtConfigAgenda = new QPushButton(QStringLiteral("Imprimir"), Tela2);
        BtConfigAgenda->setObjectName(QStringLiteral("BtConfigAgenda"));
        BtConfigAgenda->setToolTip(QStringLiteral("Imprimir Configuração da Agenda "));
        baixo->addWidget(BtConfigAgenda);
        prof->addLayout(baixo);
        connect(IBQuery1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { ui::runGuarded([this, r] { Db_Grid1DblClick(r); }); });
        connect(BtConfigAgenda, &QPushButton::clicked, this, ui::guarded([this] { BtConfigAgendaClick(); }));
    }

    // ---- the grid's optional columns and the patient's record, under "Outras Opções"
    QMenu* outras = nullptr;
    for (QAction* a : PopupMenu2->actions())
        if (a->menu() && a->text() == QStringLiteral("Outras Opções")) outras = a->menu();
    if (!outras) outras = PopupMenu2->addMenu(QStringLiteral("Outras Opções"));
    outras->addSeparator();
    // Makes a checkable entry that passes itself to ColunasOpcionaisClick. setChecked does not
    // emit triggered, so the starting tick does not touch the grid: it has to agree with the
    // columns that are visible when the form opens.
    const auto item = [this, outras](const char* nome, const QString& texto, bool marcado) {
        QAction* a = outras->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        a->setCheckable(true);
        a->setChecked(marcado);
        connect(a, &QAction::triggered, this, ui::guarded([this, a] { ColunasOpcionaisClick(a); }));
        return a;
    };
    ExibirTelefone1 = item("ExibirTelefone1", QStringLiteral("Exibir &Telefone"), false);
    ExibirSolicitaoAutorizao1 = item("ExibirSolicitaoAutorizao1", QStringLiteral("Exibir Solicitação / Autorização"), false);
    ExibirProcedimento1 = item("ExibirProcedimento1", QStringLiteral("E&xibir Procedimento"), false);
    ExibirMatrcula1 = item("ExibirMatrcula1", QStringLiteral("Exibir Matrícula"), true);
    outras->addSeparator();
    ExibirPronturio1 = outras->addAction(QStringLiteral("Exibir Pr&ontuário"));
    ExibirPronturio1->setObjectName(QStringLiteral("ExibirPronturio1"));
    {
        const QString usuario = Sessao().UsuarioEmUso;
        // With no user in session the entry stays enabled; otherwise the user's right decides.
        // This is settled once, when the form is built, and not again when the menu opens.
        ExibirPronturio1->setEnabled(usuario.isEmpty() ||
                                     ChecaAcessoPrograma(QStringLiteral("Exibir Prontuário do Paciente na Marcação"), 0, 0, 0, QStringLiteral("P")));
    }
    connect(ExibirPronturio1, &QAction::triggered, this, ui::guarded([this] { ExibirPronturio1Click(); }));
    QAction* telefones = outras->addAction(QStringLiteral("Copiar para o cadastro do paciente os telefones da Marcação"));
    telefones->setObjectName(QStringLiteral("SpeedButton15"));
    connect(telefones, &QAction::triggered, this, ui::guarded([this] { SpeedButton15Click(); }));

    // ---- leaving the procedure filter narrows the units to those that perform it
    connect(DBLookupComboBoxProc, &QComboBox::activated, this, ui::guarded([this] { DBLookupComboBoxProcExit(); }));
    // Both signals are wired because either control alone changes the filter. The combo's
    // activated comes only from a choice by the user, so clearing it in DBGrid3DblClick does not
    // rebuild the list, while toggled also fires when code changes the tick.
    connect(CheckBoxProc, &QCheckBox::toggled, this, ui::guarded([this] { DBLookupComboBoxProcExit(); }));

    // ---- the physiotherapy sessions under the slot grid
    montaPacienteExcluidas();
    ControleSessoes = new TControleSessoes(DBGrid1->parentWidget());
    // Placed right after the slot grid in the same box layout. If the parent has another kind of
    // layout the control still exists, but no layout places it.
    if (auto* caixa = qobject_cast<QBoxLayout*>(DBGrid1->parentWidget()->layout())) caixa->insertWidget(caixa->indexOf(DBGrid1) + 1, ControleSessoes);
}

// Brings the session panel in line with the chosen day and the settings. Either switch is enough:
// the user's own file with fisioterapia=1 under main, or the ControleSessoes parameter set to "S".
// The day is handed over before ativa is called.
void TRegMarcacao::ajustaControleSessoes()
{
    if (!ControleSessoes) return;
    const QString fisio = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("fisioterapia")).trimmed()
                                               : QString();
    const bool ligado = fisio == QLatin1String("1") || LeParametro(QStringLiteral("ControleSessoes")) == QLatin1String("S");
    ControleSessoes->dia = diaEscolhido();
    ControleSessoes->ativa(ligado);
}

// ---------------------------------------------------------------- "Buscar-F9"

void TRegMarcacao::edBuscaPacChange()
{
    // Clearing the box does not clear the result: the last list stays until another code is typed.
    const QString codigo = edBuscaPac->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The left joins keep appointments without a health plan or professional on record in the
    // patient's list, and the newest comes first.
    q.setSql(QStringList{QLatin1String(regBuscaSqlMarcacao),
                         QStringLiteral("from marcacao mc left join convenio c on (c.convenio = mc.convenio)"),
                         QStringLiteral("left join medicos m on (m.a_medicos = mc.a_medicos)"), QStringLiteral("where mc.codigopac = :CODIGOPAC"),
                         QStringLiteral("order by mc.data desc, mc.hora desc")});
    q.setParam(QStringLiteral("CODIGOPAC"), codigo.toLongLong());
    buscaMarcacao = regBuscaLe(q);
    regBuscaPreenche(DBGrid3, buscaMarcacao, false);
    DBText1->setText(buscaMarcacao.isEmpty() ? QString() : buscaMarcacao.first().paciente);
}

// Searches by the name written on the appointment, not by the patient's record, so it also finds
// patients booked without a code. The comparison is in capitals and matches any part of the name:
// "ana" becomes "%ANA%" and finds MARIANA.
void TRegMarcacao::SpeedButton1Click()
{
    const QString nome = edBuscaPacNome->text().trimmed();
    if (nome.isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QLatin1String(regBuscaSqlMarcacao),
                         QStringLiteral("from marcacao mc left join convenio c on (c.convenio = mc.convenio)"),
                         QStringLiteral("left join medicos m on (m.a_medicos = mc.a_medicos)"), QStringLiteral("WHERE UPPER(mc.PACIENTE) LIKE :NOME"),
                         QStringLiteral("order by mc.data desc, mc.hora desc")});
    // The typed name is a value of the statement, never part of its text.
    q.setParam(QStringLiteral("NOME"), QLatin1Char('%') + nome.toUpper() + QLatin1Char('%'));
    // The list is assigned before the grid is filled, because row signals fired during the fill
    // look the patient up in it.
    buscaMarcacao = regBuscaLe(q);
    regBuscaPreenche(DBGrid3, buscaMarcacao, false);
    DBText1->setText(buscaMarcacao.isEmpty() ? QString() : buscaMarcacao.first().paciente);
}

// Looks for the patient's document and, once found, writes the patient code in edBuscaPac, whose
// textChanged runs the search of appointments. The method therefore reads only the code and fills
// no grid itself.
void TRegMarcacao::SpeedButton14Click()
{
    const QString texto = Edit2->text().trimmed();
    if (texto.isEmpty()) return;
    // The company type chooses the column to compare: type 4 searches by MATRICULA, the others by
    // identidade. The typed text is bound as a parameter in both cases.
    const bool militar = regBuscaTipoEmpresa() == QLatin1String("4");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(militar ? QStringLiteral("SELECT codigopac from paciente where MATRICULA = :DOC")
                     : QStringLiteral("SELECT codigopac from paciente where identidade = :DOC"));
    q.setParam(QStringLiteral("DOC"), texto);
    q.open();
    if (q.isEmpty()) {
        ui::information(QStringLiteral("Paciente não encontrado"));
        return;
    }
    edBuscaPac->setText(QString::number(static_cast<qlonglong>(q.field(0)->asFloat())));
}

// Opens a found appointment in the agenda by setting professional and day as if the user had
// chosen them. It does nothing while w_Medicos is disabled, since the professional may not be
// changed then.
void TRegMarcacao::DBGrid3DblClick(int linha)
{
    if (!w_Medicos->isEnabled() || linha < 0 || linha >= buscaMarcacao.size()) return;
    // A copy and not a reference, because the calls below run handlers of other controls and the
    // row must stay usable whatever they do to the list.
    const LinhaBusca l = buscaMarcacao[linha];
    if (m_porUnidade) {
        // In unit mode the procedure and unit filters are dropped first, so that the unit list is
        // complete again before the appointment's professional and day are selected.
        CheckBoxProc->setChecked(false);
        CheckBoxUnidade->setChecked(false);
        DBLookupComboBoxProcExit();
        DBLookupComboBoxProc->setCurrentIndex(-1);
    }
    // Switching page also runs the handler of currentChanged, which empties the follow-up grid.
    PageControl1->setCurrentIndex(0);
    w_Codigo->setText(QString::number(l.medico));
    poeMedicoNaCombo(l.medico);
    w_Data->setSelectedDate(l.data);
    posicionaMedicoCompartilhado(l.medico);
    // Loads the agenda for the values set above, so code, combo and date must come before it. The
    // cursor can be placed on the appointment only afterwards.
    w_MedicosExit();
    // The very appointment found (the patient may have two that day).
    if (Marcacao && Marcacao->active()) Marcacao->locate(QStringLiteral("NUMERO"), {l.numero});
}

namespace {

// Builds the follow-up statement as a list of lines, with the sorting as the last two. The inner
// joins and the name test leave out free slots and appointments whose health plan or professional
// is not on record. Order and direction become part of the statement's text, so they must come
// from fixed words and never from typed input.
QStringList regBuscaSqlAcomp(const QString& ordem, const QString& direcao)
{
    return {QLatin1String(regBuscaSqlMarcacao), QStringLiteral("from marcacao mc inner join convenio c on (c.convenio = mc.convenio)"),
            QStringLiteral("inner join medicos m on (m.a_medicos = mc.a_medicos)"),
            QStringLiteral("where mc.data = :DATA and mc.paciente is not null and mc.paciente <> ''"), ordem, direcao};
}

}  // namespace

// Reads the follow-up at once on the main connection and shows it. It serves actions of the user,
// who waits for the answer; the periodic refresh goes through atualizaAcompMedico.
void TRegMarcacao::AbreAcompMedico()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(regBuscaSqlAcomp(acompOrdem, acompDirecao));
    q.setParam(QStringLiteral("DATA"), AcompData->date());
    acompMedico = regBuscaLe(q);
    regBuscaPreenche(DBGrid4, acompMedico, true);
}

// Refreshes the follow-up without holding up the window: a thread reads the rows on a connection
// of its own, and the finished handler puts them in the grid if they still fit what the page
// shows. m_leitorAcomp is non-null while a read is under way.
void TRegMarcacao::atualizaAcompMedico()
{
    // One read at a time; the next tick reads again.
    if (m_leitorAcomp || PageControl1->currentWidget() != TabSheet1) return;
    // Connection data, day and statement are copied before the thread starts, because the thread
    // must not touch widgets or members of the form.
    const listamarc::Conexao c = listamarc::conexaoPrincipal();
    const QDate dia = AcompData->date();
    const QStringList sql = regBuscaSqlAcomp(acompOrdem, acompDirecao);
    // Shared by the thread and the finished handler, so it lives until both are done with it. The
    // second value tells whether the read succeeded. No lock is needed, since the handler looks at
    // it only after the thread has ended.
    auto lidas = std::make_shared<std::pair<QVector<LinhaBusca>, bool>>();
    m_leitorAcomp = QThread::create([c, dia, sql, lidas] {
        try {
            // The thread opens its own connection instead of sharing the main one, whose
            // transaction is in use by the form.
            db::Database bd;
            bd.setDatabaseName(c.nome);
            bd.setUserName(c.usuario);
            bd.setPassword(c.senha);
            bd.setRole(c.papel);
            bd.connect();
            {
                // The inner block makes query and transaction go out of scope before the
                // connection is closed. Read-only is enough, as the thread writes nothing.
                db::Transaction t(&bd);
                t.setReadOnly(true);
                db::Query q(&bd, &t);
                q.setSql(sql);
                q.setParam(QStringLiteral("DATA"), dia);
                lidas->first = regBuscaLe(q);
                q.close();
                t.commit();
            }
            bd.disconnect();
            // Set only after the whole read and the disconnect went through, so a partial list
            // never counts as good. The catch around it matters too: an exception leaving the
            // thread's function would end the program.
            lidas->second = true;
        } catch (...) {
            // A read that failed leaves the list as it was; the next tick tries again.
            lidas->second = false;
        }
    });
    // With the form as context the handler runs in the form's thread, where widgets may be
    // changed. If the form is destroyed first, the connection goes with it and the handler is not
    // called.
    connect(m_leitorAcomp, &QThread::finished, this, [this, lidas, dia, sql] {
        m_leitorAcomp->deleteLater();
        // Cleared before the test for stale data, so that a discarded read still lets the next
        // tick start another one.
        m_leitorAcomp = nullptr;
        // The page left, another day or another order meanwhile: that read is stale.
        if (!lidas->second || PageControl1->currentWidget() != TabSheet1 || AcompData->date() != dia ||
            regBuscaSqlAcomp(acompOrdem, acompDirecao) != sql)
            return;
        const int linha = DBGrid4->currentRow();
        const int coluna = std::max(0, DBGrid4->currentColumn());
        // The current row is remembered by appointment number because the new list may have more,
        // fewer or reordered rows. Zero means there was no current row. It must be read before the
        // list is replaced.
        const int numero = linha >= 0 && linha < acompMedico.size() ? acompMedico[linha].numero : 0;
        const int rolagem = DBGrid4->verticalScrollBar()->value();
        acompMedico = std::move(lidas->first);
        regBuscaPreenche(DBGrid4, acompMedico, true);
        // If the cursor was on row 2 with number 500 and two earlier appointments appeared, the
        // loop finds 500 at row 4 and moves the cursor there. If the appointment is gone, no cell
        // is selected by this loop.
        for (int i = 0; numero && i < acompMedico.size(); ++i)
            if (acompMedico[i].numero == numero) {
                DBGrid4->setCurrentCell(i, coluna);
                break;
            }
        // Restored after the cursor, because selecting a cell may itself scroll the grid.
        DBGrid4->verticalScrollBar()->setValue(rolagem);
    });
    // Started only after the handler is connected; otherwise a very short read could finish
    // unnoticed and m_leitorAcomp would stay set, blocking later refreshes.
    m_leitorAcomp->start();
}

// The column index picks the sort field at the same position in regBuscaOrdemAcomp, so the array
// must follow DBGrid4's titles: column 3, Paciente, gives "ORDER BY MC.PACIENTE".
void TRegMarcacao::DBGrid4TitleClick(int coluna)
{
    if (coluna < 0 || coluna >= static_cast<int>(std::size(regBuscaOrdemAcomp))) return;
    // Only names from the program's own list go into the statement.
    acompOrdem = QStringLiteral("ORDER BY ") + QLatin1String(regBuscaOrdemAcomp[coluna]);
    // The direction turns at each accepted click, also when the new column differs from the last
    // one: after an ascending sort by hour, a click on Paciente sorts the names descending.
    acompDirecao = acompDirecao == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    AbreAcompMedico();
}

// Shows in DBGrid3 the appointments of the patient clicked in the follow-up, by code when there is
// one and otherwise by name.
void TRegMarcacao::DBGrid4CellClick(int linha)
{
    if (!w_Medicos->isEnabled() || linha < 0 || linha >= acompMedico.size()) return;
    const LinhaBusca l = acompMedico[linha];
    // A code of 0 means the appointment has no patient record behind it, so the written name is
    // all there is to search by.
    if (l.codigoPac == 0) {
        edBuscaPacNome->setText(l.paciente);
        SpeedButton1Click();
    } else {
        // setText emits textChanged only when the text differs, so clicking the same patient twice
        // would not search again without the direct call that follows.
        edBuscaPac->setText(QString::number(l.codigoPac));
        // The same code typed again searches again.
        edBuscaPacChange();
    }
}

// ---------------------------------------------------------------- "Prof-F8"

void TRegMarcacao::Db_Grid1DblClick(int linha)
{
    // Refused while the code box is disabled, that is, while the professional may not be changed.
    // The test for the item matters because a table cell can be without one, and its data is read
    // right after.
    if (!w_Codigo->isEnabled() || linha < 0 || linha >= IBQuery1->rowCount() || !IBQuery1->item(linha, 0)) return;
    // The code is stored as hidden data in the first column, so it does not depend on the text
    // shown there.
    const int medico = IBQuery1->item(linha, 0)->data(Qt::UserRole).toInt();
    if (!medico) return;
    PageControl1->setCurrentIndex(0);
    w_Codigo->setText(QString::number(medico));
    poeMedicoNaCombo(medico);
    // Acts on the professional set in the code box and combo above, so it has to come last.
    w_MedicosExit();
}

// Prints the agenda configuration by exchanging parts of the report's own query. The rest of that
// statement stays, so the new lines must keep the aliases M and E that it relies on. The query is
// closed before its text changes.
void TRegMarcacao::BtConfigAgendaClick()
{
    relmarc::TRelConfigAGENDA rel;
    // The same professionals in the same order as the page lists.
    rel.ConfigAgenda->close();
    // Both codes are trimmed before comparing, so padding blanks do not break the match, and the
    // left join keeps professionals without a speciality in the print.
    rel.ConfigAgenda->setSqlLine(1, QStringLiteral("FROM MEDICOS M LEFT JOIN ESPECIALIDADE E ON (TRIM(E.CODESP) = TRIM(M.ESPECIAL))"));
    rel.ConfigAgenda->setSqlLine(2, QStringLiteral("WHERE (M.AGENDA IS NULL OR M.AGENDA = 'S') AND M.ATIVO = 'S' AND (M.AMB = 'S' OR M.LAUDO = 'S') "
                                                   "AND M.AGENDA <> 'N'"));
    rel.ConfigAgenda->setSqlLine(3, QStringLiteral("ORDER BY E.NOME, M.A_NOME"));
    rel.w_Rodape1 = rodapeImpressao();
    emiteImpressao(rel.Documento(), false);
}

// ---------------------------------------------------------------- options of the grid's menu

void TRegMarcacao::ColunasOpcionaisClick(QAction* item)
{
    // Translates the menu entry into grid columns. The procedure entry governs two columns, code
    // and description, which are shown and hidden together; an action not listed here leaves the
    // list empty and changes nothing.
    QList<int> colunas;
    if (item == ExibirTelefone1) colunas = {TGradeMarcacao::ColTelefone};
    else if (item == ExibirSolicitaoAutorizao1) colunas = {TGradeMarcacao::ColNumAutorizacao};
    else if (item == ExibirProcedimento1) colunas = {TGradeMarcacao::ColCodigoAmb, TGradeMarcacao::ColProcedimento};
    else if (item == ExibirMatrcula1) colunas = {TGradeMarcacao::ColMatricula};
    // Qt has already turned the tick when triggered arrives, so isChecked is the new state and the
    // columns follow it directly.
    for (int c : colunas) DBGrid1->setColumnHidden(c, !item->isChecked());
}

void TRegMarcacao::ExibirPronturio1Click()
{
    // numeroAtual is asked first so that Marcacao is read only when there is a current
    // appointment. Without one, or with a patient who has no code, the result is 0 and the message
    // below is shown.
    const qlonglong paciente = numeroAtual() ? static_cast<qlonglong>(Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat()) : 0;
    if (!paciente) {
        ui::information(QStringLiteral("Escolha um registro com Paciente definido"));
        return;
    }
    // The window is looked for among the direct children by name and created only if it is not
    // there, so opening it again can reuse it.
    auto* d = findChild<TMostraProntuario*>(QStringLiteral("MostraProntuario"), Qt::FindDirectChildrenOnly);
    if (!d) d = new TMostraProntuario(this);
    d->setWindowFlag(Qt::Dialog);
    // Despite its name, this member receives the patient's code and not the appointment's number.
    d->Marcacao = QString::number(paciente);
    // exibeModal, when set, shows the dialog in place of exec, which waits here until the window
    // is closed.
    if (exibeModal) exibeModal(*d);
    else d->exec();
}

// Copies the two phone numbers of the current appointment to the patient's record. It needs the
// ALTERAR right and a patient with a code, since the update finds the record by it.
void TRegMarcacao::SpeedButton15Click()
{
    ExigeDireito(this, "ALTERAR");
    const qlonglong paciente = numeroAtual() ? static_cast<qlonglong>(Marcacao->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat()) : 0;
    if (!paciente) {
        ui::warning(QStringLiteral("O paciente deve está cadastrado"));
        return;
    }
    // The patient's columns hold digits only.
    const auto digitos = [](const QString& t) {
        // Drops all but the digits and keeps at most eleven of them: "(11) 98765-4321" becomes
        // "11987654321".
        QString r;
        for (QChar c : t)
            if (c.isDigit()) r += c;
        return r.left(11);
    };
    const QString telefone = digitos(Marcacao->fieldByName(QStringLiteral("TELEFONE"))->asString());
    const QString celular = digitos(Marcacao->fieldByName(QStringLiteral("TELEFONEAUX"))->asString());
    // The update runs inside this unit, and store is the last step: if the update throws, store is
    // not reached.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("UPDATE PACIENTE SET TELEFONE = :T, CELULAR = :C WHERE CODIGOPAC = :P"));
    // A number without digits is written as null and not as an empty text. The update sets both
    // columns, so a phone missing from the appointment also clears the one in the patient's
    // record.
    q.setParam(QStringLiteral("T"), telefone.isEmpty() ? QVariant() : QVariant(telefone));
    q.setParam(QStringLiteral("C"), celular.isEmpty() ? QVariant() : QVariant(celular));
    q.setParam(QStringLiteral("P"), paciente);
    q.execSQL();
    unidade.store();
}

// ---------------------------------------------------------------- "Excluídas": the patient field

void TRegMarcacao::montaPacienteExcluidas()
{
    // The page was laid out elsewhere, so its filter grid is found by position: it must be the
    // first item of the tab's vertical layout. If it is not, the method ends without creating the
    // button, the name label or the key filter.
    auto* raiz = TabExcluidas ? qobject_cast<QVBoxLayout*>(TabExcluidas->layout()) : nullptr;
    auto* filtros = raiz && raiz->count() > 0 ? qobject_cast<QGridLayout*>(raiz->itemAt(0)->layout()) : nullptr;
    if (!filtros) return;
    SpeedButton18 = new QPushButton(QStringLiteral("..."), TabExcluidas);
    SpeedButton18->setObjectName(QStringLiteral("SpeedButton18"));
    SpeedButton18->setToolTip(QStringLiteral("Busca Paciente"));
    SpeedButton18->setMaximumWidth(30);
    DBText9 = new QLabel(TabExcluidas);
    DBText9->setObjectName(QStringLiteral("DBText9"));
    // Rows 2 and 3 of the filter grid must match where Edit3 was placed, so that button and name
    // stand next to the code.
    filtros->addWidget(SpeedButton18, 2, 2);
    filtros->addWidget(DBText9, 3, 1, 1, 4);
    const auto lista = [this](const QString& tecla) {
        bool incluir = false;
        QString soNome;
        // Works like the list of the search page, except that the second argument is false here.
        // The chosen code goes into Edit3, and its textChanged then looks up the name.
        const double codigo = escolhePaciente ? escolhePaciente(tecla, false, &incluir, &soNome) : pacienteNaLista(tecla, false, &incluir, &soNome);
        if (codigo > 0) Edit3->setText(QString::number(static_cast<qlonglong>(codigo)));
    };
    Edit3->installEventFilter(new RegBuscaTeclas(Edit3, lista));
    connect(SpeedButton18, &QPushButton::clicked, this, ui::guarded([lista] { lista(QString()); }));
    // The name of the patient whose code the field holds.
    connect(Edit3, &QLineEdit::textChanged, this, ui::guarded([this] {
        const QString codigo = Edit3->text().trimmed();
        if (codigo.isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :C"));
        q.setParam(QStringLiteral("C"), codigo.toLongLong());
        q.open();
        // A code that matches no patient clears the label, so the name of the previous patient
        // does not stay beside a different code.
        DBText9->setText(q.isEmpty() ? QString() : q.field(0)->asString().trimmed());
    }));
}

// ---------------------------------------------------------------- the unit list by procedure

void TRegMarcacao::DBLookupComboBoxProcExit()
{
    // Rebuilds the unit combo according to the procedure filter and keeps the chosen unit where
    // possible. Outside unit mode there is no such list to narrow, so nothing happens.
    if (!m_porUnidade) return;
    const auto todas = [this] {
        UnidadeNegocio->close();
        // The filtered statement leaves a PROC parameter behind that the full list does not have,
        // so it is removed before the text is exchanged.
        UnidadeNegocio->clearParams();
        UnidadeNegocio->setSql(QStringLiteral("select CODIGO, NOME from UNIDADENEGOCIO order by NOME"));
        UnidadeNegocio->open();
    };
    const QString proc = DBLookupComboBoxProc->currentData().toString();
    if (CheckBoxProc->isChecked() && !proc.isEmpty()) {
        UnidadeNegocio->close();
        // A unit counts as performing the procedure when MARCACAO has a row for it with that code
        // dated today or later. The list thus follows the appointment book and not a register of
        // units; past rows alone do not bring a unit in.
        UnidadeNegocio->setSql(QStringLiteral("select CODIGO, NOME from UNIDADENEGOCIO where CODIGO in (select M.UNIDADENEGOCIO from MARCACAO M "
                                              "where M.DATA >= CURRENT_DATE and M.CODIGOAMB = :PROC) order by NOME"));
        UnidadeNegocio->setParam(QStringLiteral("PROC"), proc);
        UnidadeNegocio->open();
        // An empty result would leave the user with no unit to pick, so after the warning the
        // complete list is loaded again while the filter stays ticked.
        if (UnidadeNegocio->isEmpty()) {
            ui::warning(QStringLiteral("O procedimento selecionado não possui unidade para realização cadastrada!"));
            todas();
        }
    } else {
        todas();
    }
    // The chosen unit is kept by its code, not its position, because the new list may be shorter.
    // It has to be read before clear() empties the combo.
    const QVariant atual = w_Unidade->currentData();
    // Clearing and filling would emit a change signal for passing selections; with the combo
    // blocked until the method ends, its listeners do not react to them.
    const QSignalBlocker b(w_Unidade);
    w_Unidade->clear();
    // The first entry is blank and without a code, so "no unit" can be selected and there is a
    // place to fall back to.
    w_Unidade->addItem(QString(), QVariant());
    for (int i = 0, n = UnidadeNegocio->recordCount(); i < n; ++i)
        w_Unidade->addItem(UnidadeNegocio->valueAt(i, 1).toString().trimmed(), UnidadeNegocio->valueAt(i, 0).toInt());
    // findData gives -1 when the earlier unit is no longer in the list, and max turns that into 0,
    // the blank entry. A unit still present, for instance at position 3, stays selected.
    w_Unidade->setCurrentIndex(std::max(0, w_Unidade->findData(atual)));
}
