/*
 * Maintains the service price tables: browsing and editing services, copying data between tables,
 * and importing the public SUS files. The table chosen in w_Tabela drives the screen: mostraTabela
 * opens its services, and the current service leads to its SUS procedure and then to that
 * procedure's register types. Importing SUS files takes two steps, a preview in a grid and then
 * the writing, with members that remember what was previewed. The handlers that write through the
 * helper modules reload the list afterwards, and the datasets here share one transaction.
 */
#include "integrations/Cad_Servicos.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <algorithm>

#include "data/Acessos.h"
#include "data/Dados.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "integrations/FrImportExcel.h"
#include "platform/ui/Messages.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/WindowRegistry.h"
#include "lookups/ConsultaKits.h"
#include "platform/ui/DBRichEdit.h"
#include "sus/CopiaTabelas.h"
#include "sus/LimpezaServicos.h"
#include "sus/RelPactuacao.h"
#include "sus/Sigtap.h"
#include "ui_Cad_Servicos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// A price table of the public system (PADRAO "8").
bool cadServicosTabelaSus(int tabela)
{
    // Asks the database each time. An unknown table number returns no row and counts as not SUS.
    db::Query padrao(SGBD()->Fatura, SGBD()->TransFatura);
    padrao.setSql(QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :T"));
    padrao.setParam(QStringLiteral("T"), tabela);
    padrao.open();
    return !padrao.eof() && padrao.field(0)->asString().trimmed() == u"8";
}

}  // namespace

// The order of construction matters. The datasets come first because the controls bind to them,
// then the tabs, and the combos are loaded at the end because recarregaTabelas fills boxes that
// montaManutencao and setupUi create. The handler of w_Tabela is connected after that load, so the
// first table is opened by hand in the last line.
TCad_Servicos::TCad_Servicos(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Servicos>())
{
    setObjectName(QStringLiteral("Cad_Servicos"));
    setWindowTitle(QStringLiteral("Tabela de Serviços"));
    setProperty("programa", QStringLiteral("Tabela de Serviços"));
    TSGBD& s = *SGBD();
    TabelaHon = new db::Query(s.Fatura, s.TransFatura, this);
    TabelaHon->setObjectName(QStringLiteral("TabelaHon"));
    // NULL is tested on its own because in SQL a comparison with NULL is not true: a table with no
    // mark would be lost by the second condition alone. Tables marked 'N' stay out.
    TabelaHon->setSql(QStringLiteral("SELECT NUMERO, DESCRICAO FROM TABELAHON "
                                     "WHERE DESATIVATAB IS NULL OR DESATIVATAB <> 'N' ORDER BY DESCRICAO"));
    Servicos = new db::DataSet(s.Fatura, s.TransFatura, this);
    Servicos->setObjectName(QStringLiteral("Servicos"));
    // CODPROC joins group and code, and it is the value that links a service to its SUS procedure
    // in montaServico. COALESCE keeps a service without a group, since joining NULL to a text
    // would make the whole result NULL.
    Servicos->setSql(QStringList{QStringLiteral("SELECT CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, CH, CO, CHB, A_FILME, A_PORTE, ATIVO, TABELA, "
                                                "A_RESUMO, A_TIPO, PACOTE, PACOTE1, TIPOPROC, BPA, KIT, ORDEMSADT, OBSERVACAO, "
                                                "COALESCE(GRUPOSUS, '') || COALESCE(A_CODAMB, '') AS CODPROC"),
                                 QStringLiteral("FROM SERVICOS"), QStringLiteral("WHERE TABELA = :TABELA"),
                                 QStringLiteral("ORDER BY GRUPOSUS, A_CODAMB")});
    Servicos->keyFields = QStringLiteral("CODIGOSERV");
    // Saving writes just these columns. Code, name and prices are shown in the list but an edit
    // here does not store them; a new editable field needs its column in this statement too.
    Servicos->setModifySql(QStringLiteral("UPDATE SERVICOS SET A_RESUMO = :A_RESUMO, A_TIPO = :A_TIPO, PACOTE = :PACOTE, PACOTE1 = :PACOTE1, "
                                          "TIPOPROC = :TIPOPROC, BPA = :BPA, KIT = :KIT, ORDEMSADT = :ORDEMSADT, OBSERVACAO = :OBSERVACAO "
                                          "WHERE CODIGOSERV = :OLD_CODIGOSERV"));
    // Each saved service is committed at once. The retaining form keeps the transaction going for
    // the other datasets that share it.
    Servicos->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    // Runs at each opening, because the fields exist only once the query has been opened.
    Servicos->afterOpen = [this](db::Query&) {
        // A text set into these fields is cut to the column's size; while
        // the list is only browsed it is not taken at all.
        for (const char* nome : {"A_RESUMO", "A_TIPO", "PACOTE", "PACOTE1", "TIPOPROC", "BPA"})
            if (db::Field* f = Servicos->fieldByName(QLatin1String(nome))) {
                f->onSetText = nullptr;   // the fields outlive a reopen
                f->onSetText = [this](db::Field& campo, const QString& texto) {
                    if (Servicos->state() == db::State::Edit || Servicos->state() == db::State::Insert)
                        campo.setValue(copia::cortaTexto(texto, campo.size()));
                };
            }
    };
    DataSource1 = new db::DataSource(Servicos, this);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tabela"), this));
    w_Tabela = new QComboBox(this);
    w_Tabela->setObjectName(QStringLiteral("w_Tabela"));
    w_Tabela->setMinimumWidth(320);
    topo->addWidget(w_Tabela);
    topo->addStretch();
    raiz->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabServicos = new QWidget(PageControl1);
    TabServicos->setObjectName(QStringLiteral("TabServicos"));
    GradeServicos = new ui::DBGrid(TabServicos);
    GradeServicos->setObjectName(QStringLiteral("GradeServicos"));
    GradeServicos->setDataSource(DataSource1);
    // The list is for choosing a service. Its data is edited in the panel below, which
    // montaServico binds to the same data source.
    GradeServicos->setEditable(false);
    GradeServicos->setColumns({{QStringLiteral("GRUPOSUS"), QStringLiteral("Grupo"), 45},
                               {QStringLiteral("A_CODAMB"), QStringLiteral("Código"), 90},
                               {QStringLiteral("A_NOME"), QStringLiteral("Procedimento"), 420},
                               {QStringLiteral("CH"), QStringLiteral("CH"), 70},
                               {QStringLiteral("CO"), QStringLiteral("CO"), 70},
                               {QStringLiteral("CHB"), QStringLiteral("CHB"), 60},
                               {QStringLiteral("A_FILME"), QStringLiteral("Filme"), 70},
                               {QStringLiteral("A_PORTE"), QStringLiteral("Porte"), 70},
                               {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 50}});
    auto* listaLayout = new QVBoxLayout(TabServicos);
    auto* painelLista = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Acentuação"), TabServicos);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Retirar acentuação e duplo espaço"));
    painelLista->addWidget(BitBtn1);
    painelLista->addStretch();
    painelLista->addWidget(new QLabel(QStringLiteral("Ano"), TabServicos));
    ListaAno = new QComboBox(TabServicos);
    ListaAno->setObjectName(QStringLiteral("ListaAno"));
    // Runs from next year down to 2012, newest first, and then selects the current year. In 2026
    // the list would begin with 2027 and hold 16 years.
    for (int ano = QDate::currentDate().year() + 1; ano >= 2012; --ano) ListaAno->addItem(QString::number(ano));
    ListaAno->setCurrentText(QString::number(QDate::currentDate().year()));
    painelLista->addWidget(ListaAno);
    BotaoPactuacao = new QPushButton(QStringLiteral("Pactuação"), TabServicos);
    BotaoPactuacao->setObjectName(QStringLiteral("BotaoPactuacao"));
    BotaoPactuacao->setToolTip(QStringLiteral("Impressão dos Relatórios de Pactuação."));
    MenuPactuacao = new QMenu(BotaoPactuacao);
    MenuPactuacao->setObjectName(QStringLiteral("MenuPactuacao"));
    connect(MenuPactuacao->addAction(QStringLiteral("Pactuação Anual")), &QAction::triggered, this,
            ui::guarded([this] { PactuacaoAnualClick(); }));
    connect(MenuPactuacao->addAction(QStringLiteral("Pactuação Semanal")), &QAction::triggered, this,
            ui::guarded([this] { PactuacaoSemanalClick(); }));
    BotaoPactuacao->setMenu(MenuPactuacao);
    painelLista->addWidget(BotaoPactuacao);
    // A replaceable function, so the report can be sent somewhere other than the preview window.
    // PactuacaoAnualClick tests that it is set before calling it.
    mostraRelatorio = [this](const report::Document& d) { report::preview(d, this); };
    ImportaPorte = new QPushButton(QStringLiteral("Portes"), TabServicos);
    ImportaPorte->setObjectName(QStringLiteral("ImportaPorte"));
    ImportaPorte->setToolTip(QStringLiteral("Importar Portes Anestesicos de Outras Tabelas"));
    // The positions count from the left: BitBtn1 holds 0, so this button takes 1 and the search
    // label and box take 2 and 3, all before the stretch that pushes the year to the right.
    painelLista->insertWidget(1, ImportaPorte);
    LabeledEdit1 = new QLineEdit(TabServicos);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    painelLista->insertWidget(2, new QLabel(QStringLiteral("Busca"), TabServicos));
    painelLista->insertWidget(3, LabeledEdit1);
    connect(ImportaPorte, &QPushButton::clicked, this, ui::guarded([this] { ImportaPorteClick(); }));
    connect(LabeledEdit1, &QLineEdit::editingFinished, this, ui::guarded([this] { LabeledEdit1Exit(); }));
    listaLayout->addLayout(painelLista);
    listaLayout->addWidget(GradeServicos, 1);
    // Builds the lower panel along with the procedure and register datasets, and needs DataSource1
    // to exist. mostraTabela opens those datasets, so this call has to come before the first table
    // is shown.
    montaServico(TabServicos, listaLayout);
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    PageControl1->addTab(TabServicos, QStringLiteral("Serviços"));
    TabImportar = new QWidget(PageControl1);
    TabImportar->setObjectName(QStringLiteral("TabImportar"));
    FrImportExcel = new TFrImportExcel(TabImportar);
    // The import frame gets a function and not a number, so it sees the table selected at the
    // moment it asks.
    FrImportExcel->tabelaAtual = [this] { return tabelaAtual(); };
    (new QVBoxLayout(TabImportar))->addWidget(FrImportExcel);
    PageControl1->addTab(TabImportar, QStringLiteral("Importar Excel"));
    // Creates TabOrigem and TabDestino, which recarregaTabelas reads and fills further down.
    // Moving this call below that one would leave both pointers unusable there.
    montaManutencao();
    tbAtualizaSUS = new QWidget(PageControl1);
    m_ui->setupUi(tbAtualizaSUS);
    // Set after setupUi, which gives a widget without a name the form's own name.
    tbAtualizaSUS->setObjectName(QStringLiteral("tbAtualizaSUS"));
    PageControl1->addTab(tbAtualizaSUS, QStringLiteral("Atualiza SUS"));
    raiz->addWidget(PageControl1, 1);
    // Cells can be typed over. That matters for the compatibility import, which reads its lines
    // back from this grid; the creation of a table goes back to the files, so changes typed over
    // that preview are not used.
    m_ui->sgTabela->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_ui->edTabela->setValidator(nullptr);
    // textEdited comes from the user's typing and not from setText, so the change below does not
    // call this handler again. setText also sends the cursor to the end, which is why its position
    // is saved and put back.
    connect(m_ui->edTabela, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The name is kept in upper case, as typed.
        const int c = m_ui->edTabela->cursorPosition();
        m_ui->edTabela->setText(t.toUpper());
        m_ui->edTabela->setCursorPosition(c);
    });
    // Kept in a member so that another way of choosing can replace the dialog. A cancelled dialog
    // gives an empty path.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"), QString(), QStringLiteral("Texto (*.txt);;Todos (*)"));
    };
    connect(m_ui->SpeedButton5, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton5Click(); }));
    connect(m_ui->SpeedButton8, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton5Click(); }));
    // A path typed or chosen after the preview is not what was previewed:
    // the table is created again only after its own preview.
    connect(m_ui->edArquivo, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Typing the previewed path back enables the button again, since the preview still belongs
        // to that path.
        m_ui->btnCriaTabela->setEnabled(!m_arquivoPrevisto.isEmpty() && t == m_arquivoPrevisto);
    });
    // The lines in the grid came from the earlier path, so the second step is closed until the new
    // file has been processed.
    connect(m_ui->edArquivoCompatibilidade, &QLineEdit::textChanged, this, [this] { m_compatibilidadeNaGrade = false; });
    connect(m_ui->btnImportar, &QPushButton::clicked, this, ui::guarded([this] { btnImportarClick(); }));
    connect(m_ui->SpeedButton9, &QPushButton::clicked, this, ui::guarded([this] { btnImportarClick(); }));
    connect(m_ui->btnCriaTabela, &QPushButton::clicked, this, ui::guarded([this] { btnCriaTabelaClick(); }));
    connect(m_ui->SpeedButton10, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton10Click(); }));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Importacao de ..."))->setEnabled(false);
    PopupMenu1->addSeparator();
    // Each entry pairs a menu text with the name of the reader to run. The null one goes through
    // ProcedimentoRegistro1Click, which first asks whether the earlier records should stay.
    const std::pair<const char*, const char*> itens[] = {{"Grupo", "ImportaGrupo"},
                                                         {"SubGrupo", "ImportaSubGrupo"},
                                                         {"Procedimento Registro", nullptr},
                                                         {"CBO", "ImportaOcupacao"},
                                                         {"CBO x Procedimento", "ImportaProcedimentoOcupacao"},
                                                         {"Forma de Organização", "ImportaFormaOrganizacao"}};
    for (const auto& [texto, metodo] : itens) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(texto));
        // Copied into the lambda by value, because the loop variable is gone by the time the user
        // clicks.
        const QString m = metodo ? QLatin1String(metodo) : QString();
        connect(a, &QAction::triggered, this, ui::guarded([this, m] { m.isEmpty() ? ProcedimentoRegistro1Click() : importaSozinho(m); }));
    }
    // The menu hangs on the right button of "Importar"; the left button still runs the preview.
    m_ui->btnImportar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->btnImportar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(m_ui->btnImportar->mapToGlobal(p)); });

    recarregaTabelas();
    connect(w_Tabela, &QComboBox::currentIndexChanged, this, ui::guarded([this] {
                // The index is -1 when nothing is selected, and there is then no table number to
                // open.
                if (w_Tabela->currentIndex() >= 0) mostraTabela(w_Tabela->currentData().toInt());
            }));
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));
    // The first item is already current after the load, so no signal comes and the list has to be
    // opened here. With no tables at all the services stay closed.
    if (w_Tabela->count() > 0) mostraTabela(w_Tabela->itemData(0).toInt());
}

TCad_Servicos::~TCad_Servicos()
{
    // The datasets close as the children go, after the buttons they refresh.
    for (db::DataSource* d : {DataSource1, dsRegistro})
        if (d) disconnect(d, nullptr, this, nullptr);
}

QVariant TCad_Servicos::tabelaAtual() const
{
    // An invalid value means that no table is selected. Callers test isValid before turning it
    // into a number, because an invalid one would turn into 0.
    return w_Tabela->currentIndex() >= 0 ? w_Tabela->currentData() : QVariant();
}

// Selects the table in the combo and opens its services. When the number differs from the current
// choice, this changes the index and returns; the signal then calls it again with the index
// already right, and that second pass opens the list. A number that is not in the combo is opened
// directly and the combo stays as it was.
void TCad_Servicos::mostraTabela(int numero)
{
    const int i = w_Tabela->findData(numero);
    if (i >= 0 && i != w_Tabela->currentIndex()) {
        w_Tabela->setCurrentIndex(i);  // comes back here through the signal
        return;
    }
    // Closed and opened even for the table already shown. The copy and import handlers count on
    // this to show what they changed.
    Servicos->close();
    Servicos->setParam(QStringLiteral("TABELA"), numero);
    Servicos->open();
    // The service's SUS procedure and its register types follow the list.
    if (!Procedimentos->active()) Procedimentos->open();
    // Opened after Procedimentos because its parameter comes from the current procedure. Both stay
    // open from then on and follow the service through their master sources.
    if (!ProcedimentoRegistro->active()) ProcedimentoRegistro->open();
}

// Fills four combos from one pass over the tables and keeps what was selected in each. The choices
// are kept as table numbers and not as positions, because a new table can move the others in a
// list ordered by description.
void TCad_Servicos::recarregaTabelas()
{
    const QVariant atual = tabelaAtual(), origem = m_ui->DBLookupComboBox3->currentData();
    // Clearing and filling the combo would fire its signal and open services along the way. As the
    // signal is held back, a caller that wants the list refreshed has to call mostraTabela itself,
    // as btnCriaTabelaClick does.
    const QSignalBlocker bloqueio(w_Tabela);
    w_Tabela->clear();
    m_ui->DBLookupComboBox3->clear();
    // Read before the combos are cleared, which would lose the selection.
    const QVariant origemManutencao = TabOrigem->currentData(), destino = TabDestino->currentData();
    TabOrigem->clear();
    TabDestino->clear();
    TabelaHon->close();
    TabelaHon->open();
    for (TabelaHon->first(); !TabelaHon->eof(); TabelaHon->next()) {
        const int numero = TabelaHon->fieldByName(QLatin1String("NUMERO"))->asInteger();
        const QString descricao = TabelaHon->fieldByName(QLatin1String("DESCRICAO"))->asString();
        w_Tabela->addItem(QStringLiteral("%1 - %2").arg(numero).arg(descricao), numero);
        m_ui->DBLookupComboBox3->addItem(descricao, numero);
        TabOrigem->addItem(QStringLiteral("%1 - %2").arg(numero).arg(descricao), numero);
        TabDestino->addItem(QStringLiteral("%1 - %2").arg(numero).arg(descricao), numero);
    }
    // Origin and destination go back to nothing when they had no choice or when their table is
    // gone, since findData then gives -1. Copying from or to a table nobody picked is avoided this
    // way.
    TabOrigem->setCurrentIndex(origemManutencao.isValid() ? TabOrigem->findData(origemManutencao) : -1);
    TabDestino->setCurrentIndex(destino.isValid() ? TabDestino->findData(destino) : -1);
    // Here a table that is gone falls back to the first item, unlike the two combos above. On an
    // empty combo, index 0 selects nothing.
    if (atual.isValid()) w_Tabela->setCurrentIndex(std::max(0, w_Tabela->findData(atual)));
    if (origem.isValid()) m_ui->DBLookupComboBox3->setCurrentIndex(std::max(0, m_ui->DBLookupComboBox3->findData(origem)));
}

void TCad_Servicos::mostraPrevia(const sigtap::Previa& p)
{
    // Whatever was in the grid is being replaced, so the mark falls here. btnImportarClick sets it
    // again, after this call, when the lines are of compatibility.
    m_compatibilidadeNaGrade = false;
    QTableWidget* g = m_ui->sgTabela;
    g->clear();
    g->setColumnCount(p.titulos.size());
    g->setRowCount(p.linhas.size());
    g->setHorizontalHeaderLabels(p.titulos);
    // The maximum is at least 1 because a Qt progress bar with a range of 0 to 0 shows the moving
    // "busy" bar.
    m_ui->Progresso->setRange(0, std::max<qsizetype>(1, p.linhas.size()));
    for (int i = 0; i < p.linhas.size(); ++i) {
        const QStringList& r = p.linhas.at(i);
        // Rows may be shorter or longer than the titles. Extra values are dropped and missing ones
        // leave a cell without an item, so code that reads the grid has to allow for a null item.
        for (int c = 0; c < r.size() && c < p.titulos.size(); ++c) g->setItem(i, c, new QTableWidgetItem(r.at(c)));
    }
    // Codes, values and descriptions whole: each column at its widest text
    // (the grid scrolls sideways).
    g->resizeColumnsToContents();
    m_ui->Progresso->setValue(static_cast<int>(p.linhas.size()));
}

// Serves the choose buttons of both tabs, and the visible tab decides which path is filled. A
// cancelled dialog clears the path. A changed text also reaches the handlers in the constructor,
// which disable the creation or drop the compatibility mark.
void TCad_Servicos::SpeedButton5Click()
{
    const QString nome = escolheArquivo ? escolheArquivo() : QString();
    if (m_ui->PageControlArquivo->currentWidget() == m_ui->tabCompatibilidade)
        m_ui->edArquivoCompatibilidade->setText(nome);
    else
        m_ui->edArquivo->setText(nome);
}

// First step of both imports: reads a file and shows it in the grid without writing to the
// database. The compatibility tab leads to SpeedButton10Click, the other one to
// btnCriaTabelaClick.
void TCad_Servicos::btnImportarClick()
{
    if (m_ui->PageControlArquivo->currentWidget() == m_ui->tabCompatibilidade) {
        const QString arquivo = m_ui->edArquivoCompatibilidade->text();
        if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) {
            ui::showMessage(ui::MsgKind::Error, QStringLiteral("Arquivo de processamento não encontrado"), ui::Buttons::Ok,
                            QStringLiteral("Arquivo não existe"));
            return;
        }
        try {
            // The chosen file serves to find the folder; the file read there has a fixed name.
            // Choosing another file of the same folder gives the same preview.
            mostraPrevia(sigtap::previaCompatibilidade(
                sigtap::leArquivo(QFileInfo(arquivo).dir().filePath(QStringLiteral("rl_procedimento_compativel.txt")))));
        } catch (const sigtap::Falha& f) {
            ui::error(f.texto());
            return;
        }
        // Must follow mostraPrevia, which sets it to false.
        m_compatibilidadeNaGrade = true;
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Processamento realizada com sucesso"), ui::Buttons::Ok,
                        QStringLiteral("Final do processamento"));
        return;
    }
    const QString arquivo = m_ui->edArquivo->text();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Arquivo de importação não encontrado"), ui::Buttons::Ok,
                        QStringLiteral("Arquivo não existe"));
        return;
    }
    sigtap::Previa p;
    try {
        // Here too the name is fixed and just the folder of the chosen path counts.
        p = sigtap::previaProcedimentos(sigtap::leArquivo(QFileInfo(arquivo).dir().filePath(QStringLiteral("tb_procedimento.txt"))));
    } catch (const sigtap::Falha& f) {
        ui::error(f.texto());
        return;
    }
    mostraPrevia(p);
    // Remembered after a successful read alone. A failed one returns above and leaves the earlier
    // path, so the button goes on answering to the file that was really shown.
    m_arquivoPrevisto = arquivo;
    // The problems found in the lines are shown one by one and do not stop the creation of the
    // table.
    for (const QString& e : p.erros) ui::information(e);
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Importação realizada com sucesso"), ui::Buttons::Ok,
                    QStringLiteral("Final da Importação"));
    // Needed here because the text of the path may not have changed since the preview, and then
    // textChanged does not fire.
    m_ui->btnCriaTabela->setEnabled(true);
}

// Creates a price table from the previewed folder. The checks run from the right to the preview,
// the name and the confirmation, so nothing is written before the user agrees. During the import
// the tab is disabled, and each way out of it enables the tab again.
void TCad_Servicos::btnCriaTabelaClick()
{
    ExigeDireito(this, "INCLUIR");
    // Checked again although the button is normally disabled in this case, so the rule does not
    // rest on the state of the button alone.
    if (m_arquivoPrevisto.isEmpty() || m_ui->edArquivo->text() != m_arquivoPrevisto) {
        m_ui->btnCriaTabela->setEnabled(false);
        ui::information(QStringLiteral("Clique primeiro em \"Importar Arquivo\" para ver o arquivo: a tabela é criada do arquivo visto."));
        return;
    }
    const QString nome = m_ui->edTabela->text();
    if (nome.trimmed().isEmpty()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Primeiro digite o nome da tabela a ser criada"), ui::Buttons::Ok,
                        QStringLiteral("Nome não digitado"));
        m_ui->edTabela->setFocus();
        return;
    }
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente criar a tabela %1?").arg(nome), ui::Buttons::YesNo,
                        QStringLiteral("Confirmação de criação")) != ui::Answer::Yes)
        return;
    sigtap::Pedido pedido;
    // Taken from the path that was previewed, which the check above has shown to be the one in the
    // box.
    pedido.pasta = QFileInfo(m_arquivoPrevisto).dir().path();
    pedido.nome = nome;
    // With no origin selected this gives 0. The user is also 0 when Dados() gives nothing.
    pedido.origem = m_ui->DBLookupComboBox3->currentData().toInt();
    pedido.usuario = Dados() ? regrascadastro::usuarioLogado(*Dados()) : 0;
    sigtap::Acompanha a;
    a.arquivo = [this](const QString& f) { m_ui->lbStatusImport->setText(QStringLiteral("Arquivo: ") + f); };
    a.rotulo = [this](const QString& r) { m_ui->w_LabelNome->setText(r); };
    // The events are processed so that the bar is painted while the import holds the thread. User
    // input is left out, so a click cannot start another action in the middle of the writing. The
    // total is kept at 1 or more for the reason given in mostraPrevia.
    a.passo = [this](int linha, int total) {
        m_ui->Progresso->setRange(0, std::max(1, total));
        m_ui->Progresso->setValue(linha);
        // The import tells of its progress a few times a second: each time
        // the bar and the record's name are painted.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    a.previa = [this](const sigtap::Previa& p) { mostraPrevia(p); };
    m_ui->lbStatusImport->clear();
    m_ui->lbStatusImport->setVisible(true);
    m_ui->btnCriaTabela->setEnabled(false);
    // Blocks the whole tab while the import runs, including the buttons that would replace the
    // grid or change the path.
    tbAtualizaSUS->setEnabled(false);
    int tabela = 0;
    try {
        tabela = sigtap::criaTabela(*SGBD()->TransFatura, pedido, a);
    } catch (const sigtap::Falha& f) {
        tbAtualizaSUS->setEnabled(true);
        m_ui->lbStatusImport->clear();
        m_ui->lbStatusImport->setVisible(false);
        // The kind of failure is told by how its text begins: "A tabela " is taken as a name
        // already in use, with its own title and without the "Nada foi gravado" line. Rewording
        // that message in the import would change what the user sees here.
        const bool nomeTomado = f.texto().startsWith(QLatin1String("A tabela "));
        ui::showMessage(ui::MsgKind::Error, nomeTomado ? f.texto() : f.texto() + QStringLiteral("\r\rNada foi gravado."), ui::Buttons::Ok,
                        nomeTomado ? QStringLiteral("Nome duplicado") : QStringLiteral("Erro na importação"));
        // The name can be fixed and the table created again.
        m_ui->btnCriaTabela->setEnabled(true);
        return;
    } catch (...) {
        // Failures of any other kind get the screen back to a usable state and then go on to the
        // caller.
        tbAtualizaSUS->setEnabled(true);
        m_ui->lbStatusImport->setVisible(false);
        m_ui->btnCriaTabela->setEnabled(true);
        throw;
    }
    tbAtualizaSUS->setEnabled(true);
    // The preview is used up. The button was disabled above and stays so until another preview,
    // which keeps a second click from creating the same table again.
    m_arquivoPrevisto.clear();
    // The number of the new table is kept for importaSozinho, which hands it to the single
    // readers.
    TabelaServIns = tabela;
    // The combos have to know the new table before mostraTabela looks for it; otherwise its
    // services would open with another table still shown as selected.
    recarregaTabelas();
    mostraTabela(tabela);
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Processo de importação concluido"), ui::Buttons::Ok,
                    QStringLiteral("Final da importação"));
    m_ui->lbStatusImport->clear();
    m_ui->lbStatusImport->setVisible(false);
}

// Runs one reader by itself, from the right-click menu, on the folder of the path now in the box.
// Unlike the creation of a table it does not ask for a preview first.
void TCad_Servicos::importaSozinho(const QString& metodo)
{
    ExigeDireito(this, "INCLUIR");
    // The answer about erasing is taken and cleared before the import runs. If the import fails,
    // the next reader chosen from the menu does not inherit an order to erase.
    const bool limpa = m_limpaRegistros;
    m_limpaRegistros = false;
    const sigtap::Leitor& l = sigtap::leitor(metodo);
    sigtap::Acompanha a;
    a.arquivo = [this](const QString& f) { m_ui->lbStatusImport->setText(QStringLiteral("Arquivo: ") + f); };
    a.passo = [this](int linha, int total) {
        m_ui->Progresso->setRange(0, std::max(1, total));
        m_ui->Progresso->setValue(linha);
    };
    a.previa = [this](const sigtap::Previa& p) { mostraPrevia(p); };
    try {
        // The table passed is the last one created in this window, not the one selected in
        // w_Tabela.
        sigtap::importaLeitor(*SGBD()->TransFatura, QFileInfo(m_ui->edArquivo->text()).dir().path(), l, TabelaServIns, a, limpa);
    } catch (const sigtap::Falha& f) {
        ui::error(f.texto() + QStringLiteral("\r\rNada foi gravado."));
        return;
    }
    // Reached on success alone: the label then names what was imported.
    m_ui->w_LabelNome->setText(QLatin1String(l.rotulo));
}

// Asks whether the earlier procedure records stay and leaves the answer in m_limpaRegistros for
// importaSozinho. Note the direction: "No" is the answer that erases, and any other answer keeps
// the records.
void TCad_Servicos::ProcedimentoRegistro1Click()
{
    ExigeDireito(this, "INCLUIR");
    m_limpaRegistros = ui::showMessage(ui::MsgKind::Confirmation,
                                       QStringLiteral("Deseja Manter Registro anteriores?\r\rRespondendo Não, os registros de procedimento "
                                                      "já importados (RL_PROCEDIMENTO_REGISTRO) são apagados antes da leitura."),
                                       ui::Buttons::YesNo) == ui::Answer::No;
    importaSozinho(QStringLiteral("ImportaProcedimentoRegistro"));
}

// Second step of the compatibility import. It stores the lines as they stand in the grid and does
// not read the file again, so a cell typed over after the preview goes in with its new text.
void TCad_Servicos::SpeedButton10Click()
{
    ExigeDireito(this, "INCLUIR");
    // The second step imports the lines the first step put in the grid.
    if (!m_compatibilidadeNaGrade) {
        ui::information(QStringLiteral("Primeiro processe o arquivo de compatibilidade em \"1º Passo - Processar Arquivo\"."));
        return;
    }
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Tem certeza que deseja importar o arquivo selecionado?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    QList<QStringList> linhas;
    QTableWidget* g = m_ui->sgTabela;
    for (int i = 0; i < g->rowCount(); ++i) {
        QStringList r;
        // Seven columns are read whatever the grid holds. A cell without an item becomes empty
        // text, so each line has exactly seven values for the import.
        for (int c = 0; c < 7; ++c) r << (g->item(i, c) ? g->item(i, c)->text().trimmed() : QString());
        linhas << r;
    }
    // The button's caption shows the code being stored while the import runs. The original text is
    // kept here and put back after success and after a reported failure.
    const QString legenda = m_ui->SpeedButton10->text();
    int gravadas = 0;
    try {
        gravadas = sigtap::importaCompatibilidade(*SGBD()->TransFatura, linhas,
                                                  [this](const QString& codigo) { m_ui->SpeedButton10->setText(codigo); });
    } catch (const sigtap::Falha& f) {
        m_ui->SpeedButton10->setText(legenda);
        ui::error(f.texto() + QStringLiteral("\r\rNada foi gravado."));
        return;
    }
    m_ui->SpeedButton10->setText(legenda);
    // Lines already stored (the same file loaded again) are not added twice:
    // said, so that a count against the file adds up.
    const auto comCodigo = std::count_if(linhas.cbegin(), linhas.cend(), [](const QStringList& r) { return !r.value(0).isEmpty(); });
    // Lines without a code are not counted. If 100 lines have a code and 97 were stored, the
    // message speaks of 3 left out. value(0) gives empty text on an empty line instead of reading
    // past its end.
    const int deFora = static_cast<int>(comCodigo) - gravadas;
    QString texto = QStringLiteral("Importação realizada com sucesso.");
    if (deFora > 0)
        texto += QStringLiteral("\r\r%1 linha(s) já gravada(s) antes, deixada(s) de fora.").arg(deFora);
    ui::showMessage(ui::MsgKind::Information, texto, ui::Buttons::Ok);
}

// Cleans up the services of the selected table and rounds its values, as the first question says.
// The answers are collected before anything is written, and the list is loaded again whether the
// work succeeded or not.
void TCad_Servicos::BitBtn1Click()
{
    ExigeDireito(this, "ALTERAR");
    if (!tabelaAtual().isValid() || !Servicos->active() || Servicos->isEmpty()) return;
    const std::optional<QString> d =
        ui::inputBox(QStringLiteral("Número de Decimais para Arredondamento da Tabela:"), QStringLiteral("Quant. de Digitos"), QStringLiteral("2"));
    if (!d) return;
    // No value comes back for an answer that cannot be used, and the user is told the range from 0
    // to 4.
    const std::optional<int> casas = limpeza::casasDecimais(*d);
    if (!casas) {
        ui::warning(QStringLiteral("Números possiveis de 0 até 4"));
        return;
    }
    const int tabela = tabelaAtual().toInt();
    // Only a SUS table needs the period. For the others the text stays empty and the question is
    // skipped.
    const bool sus = cadServicosTabelaSus(tabela);
    QString competencia;
    if (sus) {
        const QDate hoje = QDate::currentDate();
        // The month is padded to two digits to match the format asked for: March 2026 gives
        // "03/2026".
        const QString padraoComp = QStringLiteral("%1/%2").arg(hoje.month(), 2, 10, QLatin1Char('0')).arg(hoje.year());
        // A cancelled box keeps the current month.
        competencia = ui::inputBox(QStringLiteral("Competência:"), QStringLiteral("Formato:mm/aaaa"), padraoComp).value_or(padraoComp);
    }
    // Read before the work starts, because the reload below moves the list away from this service.
    const int atual = Servicos->fieldByName(QLatin1String("CODIGOSERV"))->asInteger();
    bool falhou = false;
    try {
        limpeza::executa(*SGBD()->TransFatura, tabela, atual, *casas, competencia);
    } catch (const std::exception&) {
        // The failure is only noted here, so the reload that follows is shared by both outcomes.
        falhou = true;
    }
    mostraTabela(tabela);
    if (falhou) {
        // The walk was undone: the list stays on the service it started from.
        Servicos->locate(QStringLiteral("CODIGOSERV"), {atual});
        ui::warning(QStringLiteral("Erro na Atualização de Dados"));
        return;
    }
    // After a success the list ends on its last service.
    Servicos->last();
}

void TCad_Servicos::PactuacaoAnualClick()
{
    const report::Document d = TRelPactuacao::Documento(ListaAno->currentText().toInt());
    // A year that gives a report without pages opens no window.
    if (!d.pages.empty() && mostraRelatorio) mostraRelatorio(d);
}

void TCad_Servicos::PactuacaoSemanalClick()
{
    // The date dialog of the inpatient lists prints the weekly report; an
    // installation without it has nothing to show.
    const ui::WindowRegistry::Factory cria = ui::windowRegistry().factory(QStringLiteral("TDataSimples"));
    if (!cria) return;
    // The pointer owns the window, also when it turns out not to be a dialog and the function
    // leaves early. Given this window as parent below, it is still destroyed at the end of the
    // function, and Qt then takes it off the parent's list.
    std::unique_ptr<QWidget> w(cria());
    auto* d = qobject_cast<QDialog*>(w.get());
    if (!d) return;
    // The flag has to be given again: setParent without it would turn the dialog into a plain
    // child drawn inside this window.
    d->setParent(this, Qt::Dialog);
    d->setWindowTitle(QStringLiteral("Pactuação"));
    d->exec();
}

// Reacts to the tab just opened. Entering the Excel tab puts the line limit back to 5000 and runs
// the frame's own button, so a limit typed earlier is lost when the user leaves and returns.
void TCad_Servicos::PageControl1Change()
{
    if (PageControl1->currentWidget() == TabImportar) {
        FrImportExcel->x_Linhas->setText(QStringLiteral("5000"));
        FrImportExcel->SpeedButton4Click();
    } else if (PageControl1->currentWidget() == TabServicos && tabelaAtual().isValid()) {
        // What an import added shows at once.
        mostraTabela(tabelaAtual().toInt());
    }
}

// Gives 0 when Dados() has nothing to offer. The copy of nicknames receives this number.
int TCad_Servicos::usuario() const { return Dados() ? regrascadastro::usuarioLogado(*Dados()) : 0; }

// Builds the panel under the list and the chain of datasets behind it: the current service gives
// CODPROC to Procedimentos, and the current procedure gives CODIGO to ProcedimentoRegistro. Moving
// in the list is enough to change both. Edits to the service and to its registers share the two
// buttons on the right.
void TCad_Servicos::montaServico(QWidget* pai, QVBoxLayout* lista)
{
    PageControl2 = new QTabWidget(pai);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setMaximumHeight(210);

    // The service's own fields the tools of this window read and set.
    auto* cadastro = new QWidget(PageControl2);
    cadastro->setObjectName(QStringLiteral("TabCadastro"));
    auto* form = new QHBoxLayout(cadastro);
    // Adds a label and an edit bound to a column of Servicos, and returns the edit because four of
    // them are kept in members. The text goes through fromUtf8 since the labels arrive as plain
    // bytes.
    const auto campo = [&](const char* rotulo, const char* nome, const char* objeto, int largura) {
        form->addWidget(new QLabel(QString::fromUtf8(rotulo), cadastro));
        auto* e = new ui::DBEdit(DataSource1, QLatin1String(nome), cadastro);
        e->setObjectName(QLatin1String(objeto));
        e->setMaximumWidth(largura);
        form->addWidget(e);
        return e;
    };
    DBEditResumo = campo("Resumo", "A_RESUMO", "DBEditResumo", 260);
    DBEditTipo = campo("Tipo", "A_TIPO", "DBEditTipo", 40);
    DBEdit3 = campo("Kit", "KIT", "DBEdit3", 90);
    DBEdit4 = campo("Ordem SADT", "ORDEMSADT", "DBEdit4", 70);
    for (ui::DBEdit* e : {DBEdit3, DBEdit4}) {
        e->setToolTip(QStringLiteral("F1: consultar os kits"));
        // The F1 key has to be caught before the edit gets it, which eventFilter does for these
        // two.
        e->installEventFilter(this);
    }
    form->addStretch();
    PageControl2->addTab(cadastro, QStringLiteral("Serviço"));

    auto* orientacao = new QWidget(PageControl2);
    orientacao->setObjectName(QStringLiteral("TabOrientacao"));
    auto* lo = new QVBoxLayout(orientacao);
    DBMemoOrientacao = new ui::DBRichEdit(DataSource1, QStringLiteral("OBSERVACAO"), orientacao);
    DBMemoOrientacao->setObjectName(QStringLiteral("DBMemoOrientacao"));
    DBMemoOrientacao->setPlainField(true);
    lo->addWidget(DBMemoOrientacao);
    SpeedButton6 = new QPushButton(QStringLiteral("Copiar orientações para tabela destino"), orientacao);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    auto* lb = new QHBoxLayout;
    lb->addWidget(SpeedButton6);
    lb->addStretch();
    lo->addLayout(lb);
    connect(SpeedButton6, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton6Click(); }));
    PageControl2->addTab(orientacao, QStringLiteral("Orientação"));

    // "Outras Informações": the SUS procedure of the service's code and its register types.
    TSGBD& s = *SGBD();
    Procedimentos = new db::Query(s.Fatura, s.TransFatura, this);
    Procedimentos->setObjectName(QStringLiteral("Procedimentos"));
    Procedimentos->setSql(QStringLiteral("SELECT ID, CODIGO, CODPROC, NOME, DESCRICAO, COMPLEXIDADE, SEXO, IDADE_MIN, IDADE_MAX, QTDE_MAXIMA, "
                                         "DIAS_PERMANENCIA, VLR_SH, VLR_SA, VLR_SP FROM PROCEDIMENTO WHERE CODPROC = :CODPROC"));
    // The parameter :CODPROC is filled from the column of the same name in the current service. A
    // group "04" with code "01010012" looks for "0401010012".
    Procedimentos->setMasterSource(DataSource1);
    Procedimentos->masterFollow = db::Query::MasterFollow::WhenParamsChange;
    dsProcedimentos = new db::DataSource(Procedimentos, this);
    ProcedimentoRegistro = new db::DataSet(s.Fatura, s.TransFatura, this);
    ProcedimentoRegistro->setObjectName(QStringLiteral("ProcedimentoRegistro"));
    ProcedimentoRegistro->setSql(QStringLiteral("SELECT COD_PROCEDIMENTO, CODIGO FROM PROCEDIMENTO_REGISTRO WHERE COD_PROCEDIMENTO = :CODIGO ORDER BY CODIGO"));
    ProcedimentoRegistro->keyFields = QStringLiteral("COD_PROCEDIMENTO;CODIGO");
    ProcedimentoRegistro->setInsertSql(QStringLiteral("INSERT INTO PROCEDIMENTO_REGISTRO (COD_PROCEDIMENTO, CODIGO) VALUES (:COD_PROCEDIMENTO, :CODIGO)"));
    // CODIGO is both part of the key and the column being changed. The OLD_ values find the row as
    // it was stored, while the new value goes into SET; using :CODIGO in the condition would look
    // for a row that does not exist yet.
    ProcedimentoRegistro->setModifySql(QStringLiteral("UPDATE PROCEDIMENTO_REGISTRO SET CODIGO = :CODIGO "
                                                      "WHERE COD_PROCEDIMENTO = :OLD_COD_PROCEDIMENTO AND CODIGO = :OLD_CODIGO"));
    ProcedimentoRegistro->setDeleteSql(QStringLiteral("DELETE FROM PROCEDIMENTO_REGISTRO WHERE COD_PROCEDIMENTO = :OLD_COD_PROCEDIMENTO AND CODIGO = :OLD_CODIGO"));
    // The name is not a column of the table. It is worked out from the code for each row, so it is
    // absent from the statements above and is read-only in the grid.
    ProcedimentoRegistro->addCalculatedField(QStringLiteral("NOME"), db::FieldType::String, 40);
    ProcedimentoRegistro->onCalcFields = [](db::Query& q) {
        q.fieldByName(QStringLiteral("NOME"))->setValue(sigtap::nomeTipoRegistro(q.fieldByName(QStringLiteral("CODIGO"))->asString()));
    };
    // The grid shows just the code and the name, so the user has no way to say which procedure a
    // new row belongs to. It is filled from the current procedure as soon as the row is started.
    ProcedimentoRegistro->afterInsert = [this](db::DataSet& d) {
        d.fieldByName(QStringLiteral("COD_PROCEDIMENTO"))->setValue(Procedimentos->fieldByName(QStringLiteral("CODIGO"))->value());
    };
    // Saved and deleted registers are committed at once, like the services.
    ProcedimentoRegistro->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    ProcedimentoRegistro->afterDelete = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    ProcedimentoRegistro->setMasterSource(dsProcedimentos);
    dsRegistro = new db::DataSource(ProcedimentoRegistro, this);

    auto* outras = new QWidget(PageControl2);
    outras->setObjectName(QStringLiteral("TabOutrasInformacoes"));
    auto* lout = new QHBoxLayout(outras);
    auto* grade = new QGridLayout;
    // Each entry gives the row and column of a label; the edit goes one column to its right and
    // spans the given width. "Nome" at column 2 with width 3 puts its edit over columns 3 to 5, in
    // line with the edit of "Valor SP" in column 5.
    const struct {
        const char* rotulo;
        const char* campo;
        int linha, coluna, largura;
    } campos[] = {{"Procedimento", "CODPROC", 0, 0, 1}, {"Nome", "NOME", 0, 2, 3},
                  {"Descrição", "DESCRICAO", 1, 0, 5},  {"Complexidade", "COMPLEXIDADE", 2, 0, 1},
                  {"Sexo", "SEXO", 2, 2, 1},            {"Idade Mín.", "IDADE_MIN", 3, 0, 1},
                  {"Idade Máx.", "IDADE_MAX", 3, 2, 1}, {"Qtde. Máx.", "QTDE_MAXIMA", 4, 0, 1},
                  {"Permanência", "DIAS_PERMANENCIA", 4, 2, 1}, {"Valor SH", "VLR_SH", 5, 0, 1},
                  {"Valor SA", "VLR_SA", 5, 2, 1},      {"Valor SP", "VLR_SP", 5, 4, 1}};
    for (const auto& c : campos) {
        grade->addWidget(new QLabel(QString::fromUtf8(c.rotulo), outras), c.linha, c.coluna);
        auto* e = new ui::DBEdit(dsProcedimentos, QLatin1String(c.campo), outras);
        e->setObjectName(QStringLiteral("Proc") + QLatin1String(c.campo));
        // These fields come from the SUS import and are shown for reference.
        e->setReadOnly(true);
        grade->addWidget(e, c.linha, c.coluna + 1, 1, c.largura);
    }
    lout->addLayout(grade, 3);
    auto* registros = new QVBoxLayout;
    registros->addWidget(new QLabel(QStringLiteral("Registros"), outras));
    GradeRegistro = new ui::DBGrid(outras);
    GradeRegistro->setObjectName(QStringLiteral("GradeRegistro"));
    GradeRegistro->setDataSource(dsRegistro);
    GradeRegistro->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 55}, {QStringLiteral("NOME"), QStringLiteral("Nome"), 200}});
    GradeRegistro->setFieldReadOnly(QStringLiteral("NOME"), true);
    registros->addWidget(GradeRegistro);
    lout->addLayout(registros, 2);
    PageControl2->addTab(outras, QStringLiteral("Outras Informações"));

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(PageControl2, 1);
    auto* lateral = new QVBoxLayout;
    BotaoGravar = new QPushButton(QStringLiteral("Gravar"), pai);
    BotaoGravar->setObjectName(QStringLiteral("BotaoGravar"));
    BotaoCancelar = new QPushButton(QStringLiteral("Cancelar"), pai);
    BotaoCancelar->setObjectName(QStringLiteral("BotaoCancelar"));
    lateral->addWidget(BotaoGravar);
    lateral->addWidget(BotaoCancelar);
    lateral->addStretch();
    botoes->addLayout(lateral);
    lista->addLayout(botoes);
    connect(BotaoGravar, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
    connect(BotaoCancelar, &QPushButton::clicked, this, ui::guarded([this] { CancelarClick(); }));
    // Both sources report to the same function, because an edit in either dataset has to enable
    // the buttons. The destructor cuts these two connections.
    connect(DataSource1, &db::DataSource::stateChanged, this, [this] { mostraEstado(); });
    connect(dsRegistro, &db::DataSource::stateChanged, this, [this] { mostraEstado(); });
    // Sets the first state by hand, since no signal has come yet: with nothing being edited, both
    // buttons start disabled.
    mostraEstado();
}

void TCad_Servicos::mostraEstado()
{
    const auto editando = [](const db::Query* q) { return q->state() == db::State::Edit || q->state() == db::State::Insert; };
    // One dataset being edited is enough, and the buttons act on whichever of the two has
    // something pending.
    const bool e = editando(Servicos) || editando(ProcedimentoRegistro);
    BotaoGravar->setEnabled(e);
    BotaoCancelar->setEnabled(e);
}

// Each post commits on its own through afterPost. The service goes first, so if the register then
// fails the service is already saved and the register is still pending.
void TCad_Servicos::GravarClick()
{
    if (Servicos->state() == db::State::Edit || Servicos->state() == db::State::Insert) Servicos->post();
    if (ProcedimentoRegistro->state() == db::State::Edit || ProcedimentoRegistro->state() == db::State::Insert) ProcedimentoRegistro->post();
}

// Drops what has not been posted yet. Registers saved or deleted earlier are already committed and
// do not come back.
void TCad_Servicos::CancelarClick()
{
    if (Servicos->state() == db::State::Edit || Servicos->state() == db::State::Insert) Servicos->cancel();
    if (ProcedimentoRegistro->state() == db::State::Edit || ProcedimentoRegistro->state() == db::State::Insert) ProcedimentoRegistro->cancel();
}

// Builds the tab for copying between tables: the choice of origin, destination and range at the
// top, the origin's services in the middle, and the actions below. The two table combos are left
// empty here and filled by recarregaTabelas.
void TCad_Servicos::montaManutencao()
{
    TabManutencao = new QWidget(PageControl1);
    TabManutencao->setObjectName(QStringLiteral("TabManutencao"));
    auto* raiz = new QVBoxLayout(TabManutencao);
    auto* topo = new QGridLayout;
    TabOrigem = new QComboBox(TabManutencao);
    TabOrigem->setObjectName(QStringLiteral("TabOrigem"));
    TabDestino = new QComboBox(TabManutencao);
    TabDestino->setObjectName(QStringLiteral("TabDestino"));
    for (QComboBox* c : {TabOrigem, TabDestino}) {
        c->setMinimumWidth(280);
        c->setMaxVisibleItems(20);
    }
    topo->addWidget(new QLabel(QStringLiteral("Tabela Origem"), TabManutencao), 0, 0);
    topo->addWidget(TabOrigem, 0, 1, 1, 3);
    topo->addWidget(new QLabel(QStringLiteral("Tabela Destino"), TabManutencao), 0, 4);
    topo->addWidget(TabDestino, 0, 5, 1, 3);
    // The length limits what can be typed into the range: 2 characters for a group and 8 for a
    // code.
    const auto edita = [this](const char* nome, int tamanho, int largura) {
        auto* e = new QLineEdit(TabManutencao);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        e->setMaximumWidth(largura);
        return e;
    };
    w_Grupo1 = edita("w_Grupo1", 2, 40);
    w_CodAmb1 = edita("w_CodAmb1", 8, 100);
    w_Grupo2 = edita("w_Grupo2", 2, 40);
    w_CodAmb2 = edita("w_CodAmb2", 8, 100);
    topo->addWidget(new QLabel(QStringLiteral("Do Grupo/Código"), TabManutencao), 1, 0);
    topo->addWidget(w_Grupo1, 1, 1);
    topo->addWidget(w_CodAmb1, 1, 2);
    topo->addWidget(new QLabel(QStringLiteral("Até Grupo/Código"), TabManutencao), 1, 4);
    topo->addWidget(w_Grupo2, 1, 5);
    topo->addWidget(w_CodAmb2, 1, 6);
    w_TipoProcedimento = new QComboBox(TabManutencao);
    w_TipoProcedimento->setObjectName(QStringLiteral("w_TipoProcedimento"));
    w_TipoProcedimento->addItem(QStringLiteral("Todos"), QString());
    for (const char* t : {"H", "C", "L", "R", "M", "B", "V", "U", "Q", "T", "D", "A", "P"})
        w_TipoProcedimento->addItem(QLatin1String(t), QLatin1String(t));
    topo->addWidget(new QLabel(QStringLiteral("Tipo"), TabManutencao), 2, 0);
    topo->addWidget(w_TipoProcedimento, 2, 1, 1, 2);
    BotaoAbrir = new QPushButton(QStringLiteral("Abrir"), TabManutencao);
    BotaoAbrir->setObjectName(QStringLiteral("BotaoAbrir"));
    topo->addWidget(BotaoAbrir, 2, 4);
    topo->setColumnStretch(8, 1);
    raiz->addLayout(topo);

    // Has no statement yet. BotaoAbrirClick writes it from the range and opens it, so until then
    // the grid is empty and code that walks this query has to check that it is active.
    ServicoOrigem = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    ServicoOrigem->setObjectName(QStringLiteral("ServicoOrigem"));
    ServicoOrigem->keyFields = QStringLiteral("CODIGOSERV");
    GradeOrigem = new ui::DBGrid(TabManutencao);
    GradeOrigem->setObjectName(QStringLiteral("GradeOrigem"));
    GradeOrigem->setDataSource(new db::DataSource(ServicoOrigem, this));
    GradeOrigem->setColumns({{QStringLiteral("GRUPOSUS"), QStringLiteral("Grupo"), 45},
                             {QStringLiteral("A_CODAMB"), QStringLiteral("Código"), 90},
                             {QStringLiteral("A_NOME"), QStringLiteral("Procedimento"), 460},
                             {QStringLiteral("A_TIPO"), QStringLiteral("Tipo"), 40}});
    GradeOrigem->setEditable(false);
    raiz->addWidget(GradeOrigem, 1);

    auto* base = new QHBoxLayout;
    BotaoCopiaApelido = new QPushButton(QStringLiteral("Nomes e Apelidos"), TabManutencao);
    BotaoCopiaApelido->setObjectName(QStringLiteral("BotaoCopiaApelido"));
    BotaoCopiaApelido->setToolTip(QStringLiteral("Copia nomes/apelidos  de uma Tabela para outra"));
    base->addWidget(BotaoCopiaApelido);
    base->addSpacing(30);
    base->addWidget(new QLabel(QStringLiteral("Grau Partic.TISS"), TabManutencao));
    comboGrauPartTiss = new QComboBox(TabManutencao);
    comboGrauPartTiss->setObjectName(QStringLiteral("comboGrauPartTiss"));
    // Gives "00" to "13". The text itself is what bbGrauPartcTissClick passes on, so the leading
    // zero is part of the value.
    for (int g = 0; g <= 13; ++g) comboGrauPartTiss->addItem(QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0')));
    // Filling a combo selects its first item. Taking that away forces a choice, which the
    // "Processar" button checks.
    comboGrauPartTiss->setCurrentIndex(-1);
    base->addWidget(comboGrauPartTiss);
    bbGrauPartcTiss = new QPushButton(QStringLiteral("Processar"), TabManutencao);
    bbGrauPartcTiss->setObjectName(QStringLiteral("bbGrauPartcTiss"));
    base->addWidget(bbGrauPartcTiss);
    base->addStretch();
    raiz->addLayout(base);
    connect(BotaoAbrir, &QPushButton::clicked, this, ui::guarded([this] { BotaoAbrirClick(); }));
    connect(BotaoCopiaApelido, &QPushButton::clicked, this, ui::guarded([this] { BotaoCopiaApelidoClick(); }));
    connect(bbGrauPartcTiss, &QPushButton::clicked, this, ui::guarded([this] { bbGrauPartcTissClick(); }));
    PageControl1->addTab(TabManutencao, QStringLiteral("Manutenção"));
}

// Returning true ends the key there, so F1 does not also reach the edit or a help handler. The
// work goes through runGuarded because it is called from inside Qt's event delivery and not from a
// connected handler.
bool TCad_Servicos::eventFilter(QObject* o, QEvent* e)
{
    if ((o == DBEdit3 || o == DBEdit4) && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([this] { DBEdit3KeyDown(); });
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Lets the user pick a kit and puts its number in the current service. The change stays pending
// until "Gravar". Both edits that answer to F1 end up here, and the KIT column is the one filled.
void TCad_Servicos::DBEdit3KeyDown()
{
    if (!Servicos->active() || Servicos->isEmpty()) return;
    // The window opens only when no escolheKit function is set; the lambda is called on the spot
    // to give a value. A window left without a choice gives 0, which the next test drops.
    const int kit = escolheKit ? escolheKit() : [this] {
        TConsultaKits c(this);
        c.Label3->setText(QStringLiteral("Kits"));
        return c.ShowKits() == 1 ? c.Pacote() : 0;
    }();
    if (kit <= 0) return;
    // An edit already in progress is kept, with what was typed in it. Only a service being browsed
    // needs to be put into edit first.
    if (Servicos->state() == db::State::Browse) Servicos->edit();
    Servicos->fieldByName(QStringLiteral("KIT"))->setValue(kit);
}

void TCad_Servicos::LabeledEdit1Exit()
{
    const QString busca = LabeledEdit1->text().trimmed();
    if (busca.isEmpty() || !Servicos->active()) return;
    // Moves to a service whose name begins with the text, whatever the letter case: "raio" finds
    // "RAIO X". Without a match nothing is said.
    Servicos->locate(QStringLiteral("A_NOME"), {busca}, db::CaseInsensitive | db::PartialKey);
}

// Copies one kind of data, chosen by number, into the selected table from another one. Both
// questions come first; a missing or invalid source table then ends it before the confirmation.
void TCad_Servicos::ImportaPorteClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!tabelaAtual().isValid()) return;
    const std::optional<QString> fonte = ui::inputBox(QStringLiteral("Tabela Origem dos Portes"), QStringLiteral("Numero da Tabela"), QString());
    const std::optional<QString> opcao =
        ui::inputBox(QStringLiteral("Opção"),
                     QStringLiteral("1-Porte, 2-Mneumonico, 3-Ativo,\r 4-Tipo de Procedimento\r5-DHE, 6-Vezes, 7-Grau de Participação\r8 - Auxiliar\r9-Filme"),
                     QStringLiteral("1"));
    if (!fonte || fonte->trimmed().isEmpty()) return;
    bool ok = false;
    // The conversion takes the whole text: "12" passes, and "12a" is refused with a message
    // instead of being read as 12.
    const int origem = fonte->trimmed().toInt(&ok);
    if (!ok) {
        ui::warning(QStringLiteral("Número de tabela inválido: %1").arg(fonte->trimmed()));
        return;
    }
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja Realmente Copiar?"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
    const int tabela = tabelaAtual().toInt();
    int n = 0;
    // The grid is disabled while its rows are being rewritten. A failure enables it, reloads the
    // list and then goes on to the caller, so the screen shows what is really stored.
    GradeServicos->setEnabled(false);
    try {
        n = copia::copiaColuna(*SGBD()->TransFatura, tabela, origem, opcao.value_or(QString()).trimmed().toInt());
    } catch (...) {
        GradeServicos->setEnabled(true);
        mostraTabela(tabela);
        throw;
    }
    GradeServicos->setEnabled(true);
    mostraTabela(tabela);
    ui::warning(QStringLiteral("Termino da Cópia. %1 atualizados").arg(n));
}

void TCad_Servicos::BotaoAbrirClick()
{
    // Closed before the test, so that without an origin the grid is emptied and does not keep the
    // services of an earlier search.
    ServicoOrigem->close();
    if (TabOrigem->currentIndex() < 0) return;
    copia::Faixa f;
    f.tabela = TabOrigem->currentData().toInt();
    f.grupo1 = w_Grupo1->text();
    f.codigo1 = w_CodAmb1->text();
    f.grupo2 = w_Grupo2->text();
    f.codigo2 = w_CodAmb2->text();
    f.tipo = w_TipoProcedimento->currentData().toString();
    // The origin table decides this, not the one selected at the top of the window, since SUS
    // tables are searched with their own form of the statement.
    const bool sus = cadServicosTabelaSus(f.tabela);
    copia::Parametros p;
    // The statement and its parameters are built together, and p receives the values that this
    // statement uses. The old parameters are cleared in between so that none from an earlier range
    // stays behind.
    ServicoOrigem->setSql(copia::selectOrigem(f, sus, &p));
    ServicoOrigem->clearParams();
    for (const auto& [nome, valor] : p) ServicoOrigem->setParam(nome, valor);
    ServicoOrigem->open();
}

namespace {

// The origin services from the current one to the last, in the list's order.
QList<int> cadServicosDaqui(db::Query& q)
{
    // An inactive or empty query gives an empty list, so a caller may use this before any range
    // has been opened.
    QList<int> r;
    if (!q.active() || q.isEmpty()) return r;
    // The walk begins at the current row and not at the first: on the third of ten services it
    // returns eight codes. The bookmark brings the grid back to where the user was, and the
    // controls are switched off so that it does not scroll along.
    const db::Bookmark marca = q.bookmark();
    q.disableControls();
    for (; !q.eof(); q.next()) r << q.fieldByName(QStringLiteral("CODIGOSERV"))->asInteger();
    q.gotoBookmark(marca);
    q.enableControls();
    return r;
}

}  // namespace

// Copies names and nicknames from the origin's services to the destination table, starting at the
// service selected in the grid. The list is opened again first, so it matches the range now typed
// in the boxes.
void TCad_Servicos::BotaoCopiaApelidoClick()
{
    ExigeDireito(this, "ALTERAR");
    if (TabOrigem->currentIndex() < 0 || TabDestino->currentIndex() < 0) return;
    if (ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Tem certeza que deseja Copiar Apelidos da tabela origem : ") + TabOrigem->currentText() +
                            QStringLiteral(" para Tabela Destino:") + TabDestino->currentText(),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // The key is saved because opening the query again loses the position. Without putting it
    // back, the copy would start from the first service instead of the selected one. An empty or
    // unopened list leaves this invalid and the locate is skipped.
    const QVariant chaveAtual = ServicoOrigem->active() && !ServicoOrigem->isEmpty() ? ServicoOrigem->fieldByName(QStringLiteral("CODIGOSERV"))->value()
                                                                                     : QVariant();
    BotaoAbrirClick();
    if (chaveAtual.isValid()) ServicoOrigem->locate(QStringLiteral("CODIGOSERV"), {chaveAtual});
    const copia::Apelidos r = copia::copiaApelidos(*SGBD()->TransFatura, cadServicosDaqui(*ServicoOrigem), TabDestino->currentData().toInt(), usuario());
    // When the copy reports no last code the range stays as it was typed.
    if (!r.ultimoCodigo.isEmpty()) {
        // The range starts again where the walk ended.
        w_Grupo1->setText(r.ultimoGrupo);
        w_CodAmb1->setText(r.ultimoCodigo);
    }
    if (tabelaAtual().isValid()) mostraTabela(tabelaAtual().toInt());
    ui::warning(QStringLiteral("Final de Processo de Copia de Apelidos!"));
}

// Sets the chosen degree on services of the table selected in w_Tabela. The combo "Tabela Destino"
// plays no part here.
void TCad_Servicos::bbGrauPartcTissClick()
{
    if (comboGrauPartTiss->currentIndex() < 0) {
        ui::warning(QStringLiteral("Você deve Informar se precisa informar o grau de participacao 0/1/2"));
        return;
    }
    ExigeDireito(this, "ALTERAR");
    if (!tabelaAtual().isValid()) return;
    // The services come from the origin grid, from its current row to the end. With the grid not
    // opened the list is empty.
    copia::copiaGrau(*SGBD()->TransFatura, cadServicosDaqui(*ServicoOrigem), tabelaAtual().toInt(), comboGrauPartTiss->currentText());
    // The range is read again as well as the main list, since the origin may be the very table
    // that was changed.
    BotaoAbrirClick();
    mostraTabela(tabelaAtual().toInt());
    ui::warning(QStringLiteral("Atualização Processada."));
}

// Copies the orientation text to services with the same code in another table. The destination is
// typed as a number and compared with the table of the current service.
void TCad_Servicos::SpeedButton6Click()
{
    ui::warning(QStringLiteral("Esse procedimento irá copiar as orientações para os procedimentos de mesmo código. "));
    ui::information(QStringLiteral("Digite o código da Tabela que receberá as informações: "));
    const QString destino = ui::inputBox(QStringLiteral("Copiar observações"), QStringLiteral("Digite o Código da tabela"), QString())
                                .value_or(QString())
                                .trimmed();
    if (!destino.isEmpty() && Servicos->active() && !Servicos->isEmpty()) {
        bool ok = false;
        // Text that is not a whole number ends the operation here, with its own message and before
        // anything is saved.
        const int numero = destino.toInt(&ok);
        if (!ok) {
            ui::warning(QStringLiteral("Número de tabela inválido: %1").arg(destino));
            return;
        }
        // Taken from the service itself, so it is the table of the list that is open, whatever the
        // combo shows.
        const int tabela = Servicos->fieldByName(QStringLiteral("TABELA"))->asInteger();
        // Copying a table onto itself is skipped.
        if (numero != tabela) {
            ExigeDireito(this, "ALTERAR");
            // The orientation being typed goes with the others.
            if (Servicos->state() == db::State::Edit) Servicos->post();
            // Comes after the post above, which stores the text still being typed. In the other
            // order the copy would carry the earlier text.
            copia::copiaOrientacoes(*SGBD()->TransFatura, tabela, numero);
        }
    }
    ui::warning(QStringLiteral("Operação Finalizada"));
}
