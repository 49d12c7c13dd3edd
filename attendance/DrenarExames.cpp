/*
 * Turns requested exams into charge lines of the current attendance and marks each request with
 * the key of its line, so that it is not charged twice. The lists are read for the attendance
 * standing in CPS1 and kept in memory, where a grid row is the index into its list. A button press
 * or double-click first runs contexto, which checks the professional, places the insurer dataset
 * and gathers the header's values. drenaLista then opens one transaction and calls drenaItem for
 * each request. Admissions receive their lines in Inter3, other attendances in CPS2. The report
 * page only shows laboratory results and opens them in the browser.
 */
#include "attendance/DrenarExames.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QTime>
#include <QtCore/QUrlQuery>
#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <algorithm>

#include "attendance/Cad_CPS.h"
#include "core/Formatacao.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"

namespace {

// The first entry means no filter; in the others the letter before the dash is compared with
// A_TIPO. The order matters too, because the user's stored setting is a position in this list.
const char* const drenoTipos[] = {"Todos", "A-Aparelhos Especiais", "B-Consultas", "C-Procedimentos Especiais", "D-Diarias",
                                  "E-Exame Laboratório", "G-Gasoterapia", "H-Honorário Médico", "M-Mamografia", "N-Nebulização",
                                  "O-Hemoterapia", "P-Exames Especiais", "R-Raio-X", "T-Taxas", "S-Fisioterapia", "U-Ultrasom",
                                  "V-Avaliações Assistenciais", "X-Pacote"};

QTableWidget* drenoGrade(QWidget* dono, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, static_cast<int>(titulos.size()), dono);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    // Cells are read-only, which leaves the double-click free to drain the row.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Opens the query itself, so callers only set the text and parameters. The rows are copied out,
// keyed by column name in capitals, and remain usable after the query is gone. Of two columns with
// the same name the later one would win, so such columns need an alias.
QList<QVariantMap> drenoLinhas(db::Query& q)
{
    QList<QVariantMap> linhas;
    for (q.open(); !q.eof(); q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.fieldCount(); ++i) m.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
        linhas << m;
    }
    return linhas;
}

// A null becomes an empty cell. Date and time values get a fixed format by their type, so a
// timestamp shows its minutes but not its seconds.
QString drenoTexto(const QVariant& v)
{
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("hh:mm"));
    return v.toString().trimmed();
}

// An hour field counts as filled when it holds a valid "hh:mm".
QTime drenoHora(const QLineEdit* e) { return QTime::fromString(e->text().trimmed(), QStringLiteral("hh:mm")); }

}  // namespace

// The values shared by all items of one action. They are read once before the first line is
// written, so later changes to the fields on screen do not affect a drain in progress.
struct TDrenarExames::Contexto {
    int cps = 0;
    // True for CODIGOPLA 3; it selects both the dataset that receives the lines and the rules for
    // codes and dates.
    bool admissao = false;
    // Set when the insurer's FROMCONVENIO is "10"; codes are then checked and stored together with
    // GRUPOSUS.
    bool grupo10 = false;
    int tabHon = 0;
    int medico = 0;
    // Stays null unless the professional has exactly one specialty.
    QVariant especialidade;
    QDate data;
    // An invalid time here, as in the field below, means that the hour was not filled in;
    // drenaItem then chooses a substitute.
    QTime inicio;
    QTime fim;
    // Null unless "Utilizar UN" is ticked, in which case it holds the unit's code.
    QVariant unidade;
    bool coleta = false;
};

TDrenarExames::TDrenarExames(QWidget* dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("DrenarExames"));
    setWindowTitle(QStringLiteral("Drenar Exames"));
    // The clock and the opening of addresses go through members, so the rest of the class has a
    // single place for each and both can be exchanged from outside the methods.
    agora = [] { return QDateTime::currentDateTime(); };
    abreEndereco = [](const QUrl& u) { AbreEndereco(u); };

    auto* cabeca = new QGridLayout;
    w_Data = new QDateEdit(this);
    w_Data->setObjectName(QStringLiteral("w_Data"));
    w_Data->setCalendarPopup(true);
    w_Data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    w_Hora = new QLineEdit(this);
    w_Hora->setObjectName(QStringLiteral("w_Hora"));
    w_Hora1 = new QLineEdit(this);
    w_Hora1->setObjectName(QStringLiteral("w_Hora1"));
    for (QLineEdit* h : {w_Hora, w_Hora1}) {
        // The mask allows only digits but does not check the hour, so 99:99 can be typed. An
        // untouched field gives ":" as its text. Both are read as an invalid time, the same as no
        // hour.
        h->setInputMask(QStringLiteral("99:99;_"));
        h->setMaximumWidth(60);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("Utilizar UN"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    w_UnidadeNegocio = new QComboBox(this);
    w_UnidadeNegocio->setObjectName(QStringLiteral("w_UnidadeNegocio"));
    // Usable only while "Utilizar UN" is ticked; carregaUnidades keeps the two in step.
    w_UnidadeNegocio->setEnabled(false);
    ColetaInfo = new QCheckBox(QStringLiteral("Hora Coleta"), this);
    ColetaInfo->setObjectName(QStringLiteral("ColetaInfo"));
    cabeca->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    cabeca->addWidget(w_Data, 0, 1);
    cabeca->addWidget(new QLabel(QStringLiteral("Inicio"), this), 0, 2);
    cabeca->addWidget(w_Hora, 0, 3);
    cabeca->addWidget(new QLabel(QStringLiteral("Fim"), this), 0, 4);
    cabeca->addWidget(w_Hora1, 0, 5);
    cabeca->addWidget(ColetaInfo, 0, 6);
    cabeca->addWidget(CheckBox1, 1, 0);
    cabeca->addWidget(new QLabel(QStringLiteral("Unidade de Negócio"), this), 1, 1);
    cabeca->addWidget(w_UnidadeNegocio, 1, 2, 1, 5);

    auto* numero = new QGroupBox(QStringLiteral(" nº do Exame "), this);
    auto* ln = new QHBoxLayout(numero);
    StrCod = new QLineEdit(numero);
    StrCod->setObjectName(QStringLiteral("StrCod"));
    ln->addWidget(new QLabel(QStringLiteral("Número"), numero));
    ln->addWidget(StrCod);
    auto* prof = new QGroupBox(QStringLiteral("  Profissional  que vai receber pelos Exames/Procedimentos Importados "), this);
    auto* lp = new QHBoxLayout(prof);
    w_Profissional = new QLineEdit(prof);
    w_Profissional->setObjectName(QStringLiteral("w_Profissional"));
    w_Profissional->setToolTip(QStringLiteral("F1 para pesquisar"));
    w_Profissional->setMaximumWidth(80);
    Profissional = new QLabel(prof);
    Profissional->setObjectName(QStringLiteral("Profissional"));
    lp->addWidget(new QLabel(QStringLiteral("Código"), prof));
    lp->addWidget(w_Profissional);
    lp->addWidget(Profissional, 1);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Exames"), this);
    auto* lt = new QHBoxLayout(tipo);
    cbTipo = new QComboBox(tipo);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    for (const char* t : drenoTipos) cbTipo->addItem(QString::fromUtf8(t));
    lt->addWidget(new QLabel(QStringLiteral("Modalidade"), tipo));
    lt->addWidget(cbTipo, 1);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(numero);
    filtros->addWidget(prof, 1);
    filtros->addWidget(tipo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid2 = drenoGrade(this, "DBGrid2",
                         {QStringLiteral("Codigo"), QStringLiteral("Data/Hora"), QStringLiteral("Descrição"), QStringLiteral("Tipo"),
                          QStringLiteral("Tabela"), QStringLiteral("Nº Prescrição"), QStringLiteral("Importado"),
                          QStringLiteral("Status"), QStringLiteral("Coletado em"), QStringLiteral("Hora Colea")});
    DBGrid3 = drenoGrade(this, "DBGrid3",
                         {QStringLiteral("Codigo"), QStringLiteral("Data/Hora"), QStringLiteral("Descrição"), QStringLiteral("Quant."),
                          QStringLiteral("Exame nº"), QStringLiteral("Importado"), QStringLiteral("Coletado em"),
                          QStringLiteral("Status")});
    auto* laudos = new QWidget(this);
    auto* ll = new QVBoxLayout(laudos);
    auto* barra = new QHBoxLayout;
    wPesqExame = new QLineEdit(laudos);
    wPesqExame->setObjectName(QStringLiteral("wPesqExame"));
    SpeedButton1 = new QPushButton(QStringLiteral("Exibir laudo"), laudos);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    barra->addWidget(new QLabel(QStringLiteral("Pesquisa"), laudos));
    barra->addWidget(wPesqExame, 1);
    barra->addWidget(SpeedButton1);
    DBGrid4 = drenoGrade(laudos, "DBGrid4",
                         {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Codigo"), QStringLiteral("Procedimento"),
                          QStringLiteral("MnM"), QStringLiteral("Assinado"), QStringLiteral("Resultado")});
    ll->addLayout(barra);
    ll->addWidget(DBGrid4, 1);
    // The order of the tabs fixes the page numbers that are compared with Intercorrencia and
    // Laudos, so a new page must not be put between them.
    PageControl1->addTab(DBGrid2, QStringLiteral("Prescrição"));
    PageControl1->addTab(DBGrid3, QStringLiteral("Intercorrência"));
    PageControl1->addTab(laudos, QStringLiteral("Laudos Lab"));

    BitBtn1 = new QPushButton(QStringLiteral("&Drenar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // In a dialog Enter presses an auto-default button; without this, Enter in a field could start
    // a drain or close the window.
    for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(cabeca);
    lay->addLayout(filtros);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(botoes);
    resize(900, 560);

    // The signals are connected only now, because filling a combo box or adding the first tab
    // already reports a change of the current entry and would load lists from a half-built window.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton1Click(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { carregaLista(); }); });
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { ui::runGuarded([this] { carregaLista(); }); });
    // The report list is read again at each change of the text, so the search works while typing.
    connect(wPesqExame, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { carregaLaudos(); }); });
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this](int r) { ui::runGuarded([this, r] { DBGrid2DblClick(r); }); });
    connect(DBGrid3, &QTableWidget::cellDoubleClicked, this, [this](int r) { ui::runGuarded([this, r] { DBGrid3DblClick(r); }); });
    for (QCheckBox* c : {CheckBox1, ColetaInfo})
        connect(c, &QCheckBox::toggled, this, [this] { ui::runGuarded([this] { carregaUnidades(); }); });
    // Leaving a field and pressing F1 are caught through the event filter, which spares subclasses
    // of QLineEdit.
    StrCod->installEventFilter(this);
    w_Profissional->installEventFilter(this);
}

void TDrenarExames::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs at each showing, so the number is emptied and date and start hour are set to the
    // present again.
    ui::runGuarded([this] { FormActivate(); });
}

// Reacts to leaving the two filtered fields and to F1 in the professional's field. Focus events
// are passed on after the work, so the line edits still handle them; only F1 is consumed.
bool TDrenarExames::eventFilter(QObject* o, QEvent* e)
{
    if (o == StrCod && e->type() == QEvent::FocusOut) ui::runGuarded([this] { StrCodExit(); });
    if (o == w_Profissional && e->type() == QEvent::FocusOut) {
        // Starts as true so that a lookup that fails with an error, rather than refusing the code,
        // does not pull the focus back and hold the user in the field.
        bool aceito = true;
        ui::runGuarded([&] { aceito = w_ProfissionalExit(); });
        if (!aceito) w_Profissional->setFocus();
    }
    if (o == w_Profissional && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([this] {
            TConsulta* c = Consulta();
            // The field changes only when a professional was really chosen; closing the search
            // leaves the typed code.
            if (c && c->mostra(QStringLiteral("Medicos")) == TConsulta::Escolheu)
                w_Profissional->setText(QString::number(c->inteiro(QStringLiteral("A_Medicos"))));
        });
        // F1 counts as handled even when nothing was chosen, so it does not travel on to the
        // window.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TDrenarExames::FormActivate()
{
    StrCod->clear();
    w_Data->setDate(agora().date());
    w_Hora->setText(agora().time().toString(QStringLiteral("hh:mm")));
    if (SGBD() && SGBD()->xUserIni) {
        const QString medico = SGBD()->xUserIni->readString(QStringLiteral("dreno"), QStringLiteral("medico")).trimmed();
        if (!medico.isEmpty()) w_Profissional->setText(medico);
        const int tipo = SGBD()->xUserIni->readInteger(QStringLiteral("dreno"), QStringLiteral("tipo"), 1);
        // Without the blocker, setting the type would load the list here and again a few lines
        // below.
        QSignalBlocker quieto(cbTipo);
        cbTipo->setCurrentIndex(std::clamp(tipo - 1, 0, cbTipo->count() - 1));
    }
    carregaUnidades();
    carregaLista();
    w_Profissional->setFocus();
}

void TDrenarExames::carregaUnidades()
{
    // Clearing the box loses the choice, so the unit's code is kept and looked up again after
    // filling. On the first load, or when the unit no longer exists, the first one stays selected.
    const QVariant antes = w_UnidadeNegocio->currentData();
    w_UnidadeNegocio->clear();
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT CODIGO, NOME FROM UNIDADENEGOCIO ORDER BY CODIGO ASC"));
    for (q.open(); !q.eof(); q.next()) w_UnidadeNegocio->addItem(regra::tx(&q, "NOME").trimmed(), regra::inteiro(&q, "CODIGO"));
    const int i = w_UnidadeNegocio->findData(antes);
    if (i >= 0) w_UnidadeNegocio->setCurrentIndex(i);
    w_UnidadeNegocio->setEnabled(CheckBox1->isChecked());
}

QString TDrenarExames::tipoEscolhido() const
{
    return cbTipo->currentIndex() <= 0 ? QString() : cbTipo->currentText().left(1);
}

// Reads the exams prescribed for the current attendance. A number above 0 narrows them to one
// prescription, and soPendentes leaves out those already charged. The type chosen on screen
// applies in both cases, so a drain takes only what that filter lets through.
QList<QVariantMap> TDrenarExames::lePrescricoes(int numero, bool soPendentes)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    // Without a current attendance the query runs for number 0 instead of reading a field of an
    // empty dataset.
    const int cps = cab && cab->active() && !cab->isEmpty() ? regra::inteiro(cab, "CODIGOCPS") : 0;
    db::Query q;
    NaPrincipal(q);
    // Status and collection hour come from a CPS2 line whose REFERENCIA is this request; without
    // such a line the status is blank and the hour null. CPSIMPOR is the drain mark: null means
    // not yet charged.
    QString sql = QStringLiteral(
        "SELECT N.CODIGOCPS, N3.SEQUENCIA, N3.CODIGOAMB, N3.CPSIMPOR, S.A_NOME, N3.A_NOTAMED, N.DATAHORA, N3.DATACOLETA, S.A_TIPO, "
        "S.TABELA, CASE (SELECT FIRST 1 STATUS_LAB FROM CPS2 WHERE REFERENCIA = N3.SEQUENCIA) WHEN 1 THEN 'PENDENTE' WHEN 2 THEN "
        "'PENDETE' ELSE '' END AS STATUS, (SELECT FIRST 1 CAST(HORA AS TIME) FROM CPS2 WHERE REFERENCIA = N3.SEQUENCIA) AS HORA "
        "FROM NOTAMED3 N3 INNER JOIN NOTAMED N ON (N3.A_NOTAMED = N.A_NOTAMED) "
        "INNER JOIN SERVICOS S ON (S.CODIGOSERV = N3.CODIGOSERV) WHERE N.CODIGOCPS = :CODIGOCPS");
    // Each optional condition brings its own parameter, and the same test decides below whether it
    // is set, so the two places must be changed together.
    if (numero > 0) sql += QStringLiteral(" AND N.A_NOTAMED = :NUMERO");
    if (soPendentes) sql += QStringLiteral(" AND N3.CPSIMPOR IS NULL");
    const QString tipo = tipoEscolhido();
    if (!tipo.isEmpty()) sql += QStringLiteral(" AND S.A_TIPO = :TIPO");
    // The newest prescription comes first. SEQUENCIA at the end gives exams of equal name a fixed
    // order, so rows do not change places between two loads.
    q.setSql(sql + QStringLiteral(" ORDER BY N.A_NOTAMED DESC, S.A_NOME, N3.SEQUENCIA"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    if (numero > 0) q.setParam(QStringLiteral("NUMERO"), numero);
    if (!tipo.isEmpty()) q.setParam(QStringLiteral("TIPO"), tipo);
    return drenoLinhas(q);
}

// The counterpart for EXAMES1 and EXAMES2. It has no switch for pending items, so drained ones are
// always included and the callers sort them out by CPSIMPOR. GRUPOSUS is read as well, because
// drenaItem checks and stores it for some insurers.
QList<QVariantMap> TDrenarExames::leIntercorrencias(int numero)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    const int cps = cab && cab->active() && !cab->isEmpty() ? regra::inteiro(cab, "CODIGOCPS") : 0;
    db::Query q;
    NaPrincipal(q);
    QString sql = QStringLiteral(
        "SELECT EXAMES2.SEQUENCIA, EXAMES1.A_NOTAMED, EXAMES1.DATAHORA, EXAMES2.GRUPOSUS, EXAMES2.CODIGOAMB, SERVICOS.A_NOME, "
        "EXAMES2.CPSIMPOR, EXAMES2.QTD, EXAMES2.DATACOLETA, CASE (SELECT FIRST 1 STATUS_LAB FROM CPS2 WHERE REFERENCIA = "
        "EXAMES2.SEQUENCIA) WHEN 1 THEN 'PENDENTE' WHEN 2 THEN 'PENDETE' ELSE '' END AS STATUS "
        "FROM EXAMES2 INNER JOIN EXAMES1 ON (EXAMES2.A_NOTAMED = EXAMES1.A_NOTAMED) "
        "INNER JOIN SERVICOS ON (SERVICOS.CODIGOSERV = EXAMES2.CODIGOSERV) WHERE EXAMES1.CODIGOCPS = :CODIGOCPS");
    if (numero > 0) sql += QStringLiteral(" AND EXAMES1.A_NOTAMED = :NUMERO");
    const QString tipo = tipoEscolhido();
    if (!tipo.isEmpty()) sql += QStringLiteral(" AND SERVICOS.A_TIPO = :TIPO");
    q.setSql(sql + QStringLiteral(" ORDER BY EXAMES1.A_NOTAMED DESC, SERVICOS.A_NOME ASC, EXAMES2.SEQUENCIA"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    if (numero > 0) q.setParam(QStringLiteral("NUMERO"), numero);
    if (!tipo.isEmpty()) q.setParam(QStringLiteral("TIPO"), tipo);
    return drenoLinhas(q);
}

// Row r shows element r of the list, and the double-click handlers rely on that; letting the grid
// sort its rows by itself would make them drain the wrong exam. A column name missing from a row
// gives an empty cell.
void TDrenarExames::preencheGrade(QTableWidget* g, const QList<QVariantMap>& linhas, const QStringList& campos)
{
    const int atual = g->currentRow();
    // Going through zero rows throws away the old cells, so nothing of the former list remains if
    // the new one is shorter.
    g->setRowCount(0);
    g->setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < campos.size(); ++c) g->setItem(r, c, new QTableWidgetItem(drenoTexto(linhas[r].value(campos[c]))));
    // The selection is kept by position, not by exam: row 5 stays current only if the new list
    // still has that row.
    if (atual >= 0 && atual < g->rowCount()) g->setCurrentCell(atual, 0);
}

void TDrenarExames::carregaLaudos()
{
    // Away from the report page the list stays empty and the query is spared; the grid is then
    // emptied too, so it never shows rows that m_laudos lacks.
    m_laudos.clear();
    if (PageControl1->currentIndex() == Laudos) {
        db::DataSet* cab = DadosAtendimento()->CPS1;
        db::Query q;
        NaPrincipal(q);
        // The outer join keeps exams that have no report yet, with an empty signature. The
        // attendance is reached through CPS1, and only five service types are listed, independent
        // of the type chosen in the header.
        QString sql = QStringLiteral(
            "SELECT DISTINCT CPS2.INDICE, L.INDICE AS NUMLAUDO, CPS2.DATA, CPS2.HORA, L.ASSINATURA1, MEDICOS.A_NOME AS NOMEPROFISSIONAL, "
            "S.A_NOME AS NOMEPROCEDIMENTO, S.LAB, S.A_TIPO, COALESCE(CPS2.GRUPOSUS, '00') || CPS2.CODIGOAMB AS CODIGOAMB "
            "FROM CPS2 INNER JOIN CPS1 C1 ON (C1.CODIGOCPS = CPS2.CODIGOCPS2) "
            "INNER JOIN SERVICOS S ON (S.CODIGOSERV = CPS2.CODIGOSERV) "
            "INNER JOIN MEDICOS ON (CPS2.A_MEDICOS = MEDICOS.A_MEDICOS) "
            "LEFT JOIN CPSLAUDO2 L ON (L.CODIGOCPS2 = CPS2.INDICE) "
            "WHERE C1.CODIGOCPS = :CODIGOCPS AND S.A_TIPO IN ('E', 'R', 'Q', 'U', 'P')");
        // The typed search is a value: its own % and _ match themselves.
        const QString busca = wPesqExame->text().trimmed();
        if (!busca.isEmpty()) sql += QStringLiteral(" AND S.A_NOME LIKE :BUSCA ESCAPE '\\'");
        q.setSql(sql + QStringLiteral(" ORDER BY CPS2.DATA, CPS2.HORA"));
        q.setParam(QStringLiteral("CODIGOCPS"), cab && cab->active() && !cab->isEmpty() ? regra::inteiro(cab, "CODIGOCPS") : 0);
        if (!busca.isEmpty()) {
            QString e = busca;
            // The backslash is doubled first; done last, it would also double the ones just put
            // before % and _. A search for 50% becomes 50\% and is then wrapped as %50\%%, so it
            // finds names containing that text.
            e.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
            q.setParam(QStringLiteral("BUSCA"), QLatin1Char('%') + e + QLatin1Char('%'));
        }
        m_laudos = drenoLinhas(q);
    }
    preencheGrade(DBGrid4, m_laudos,
                  {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("CODIGOAMB"), QStringLiteral("NOMEPROCEDIMENTO"),
                   QStringLiteral("LAB"), QStringLiteral("ASSINATURA1"), QStringLiteral("RESULTADO")});
}

void TDrenarExames::carregaLista()
{
    // Empty or non-numeric text gives 0, which the readers take as no filter by number.
    const int numero = StrCod->text().trimmed().toInt();
    switch (PageControl1->currentIndex()) {
    case Intercorrencia:
        m_intercorrencias = leIntercorrencias(numero);
        preencheGrade(DBGrid3, m_intercorrencias,
                      {QStringLiteral("CODIGOAMB"), QStringLiteral("DATAHORA"), QStringLiteral("A_NOME"), QStringLiteral("QTD"),
                       QStringLiteral("A_NOTAMED"), QStringLiteral("CPSIMPOR"), QStringLiteral("DATACOLETA"), QStringLiteral("STATUS")});
        break;
    case Laudos:
        carregaLaudos();
        return;
    default:
        // Drained exams are shown as well, with their mark in the column "Importado"; only the
        // drain itself asks for pending ones.
        m_prescricoes = lePrescricoes(numero, false);
        preencheGrade(DBGrid2, m_prescricoes,
                      {QStringLiteral("CODIGOAMB"), QStringLiteral("DATAHORA"), QStringLiteral("A_NOME"), QStringLiteral("A_TIPO"),
                       QStringLiteral("TABELA"), QStringLiteral("A_NOTAMED"), QStringLiteral("CPSIMPOR"), QStringLiteral("STATUS"),
                       QStringLiteral("DATACOLETA"), QStringLiteral("HORA")});
        break;
    }
    // On these two pages the call runs no query; it empties the reports left from an earlier visit
    // to their page.
    carregaLaudos();
}

void TDrenarExames::StrCodExit()
{
    const int numero = StrCod->text().trimmed().toInt();
    carregaLista();
    // Without a number there is nothing to report as missing, and the report page does not search
    // by it.
    if (numero <= 0 || PageControl1->currentIndex() == Laudos) return;
    const bool vazio = PageControl1->currentIndex() == Intercorrencia ? m_intercorrencias.isEmpty() : m_prescricoes.isEmpty();
    if (!vazio) return;
    ui::warning(QStringLiteral("Exame não cadastrado"));
    // The number is removed before the second load; otherwise the grid would stay empty under a
    // filter that matches nothing.
    StrCod->clear();
    carregaLista();
}

// Tells whether the code may stay. An empty field is accepted so that the user can leave it;
// contexto is the one that demands a professional. contexto calls this again before a drain, so
// its messages can appear there too.
bool TDrenarExames::w_ProfissionalExit()
{
    const QString codigo = w_Profissional->text().trimmed();
    if (codigo.isEmpty()) {
        Profissional->clear();
        return true;
    }
    bool numero = false;
    const int medico = codigo.toInt(&numero);
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT A_NOME, ATIVO FROM MEDICOS WHERE A_MEDICOS = :A_MEDICOS"));
    // toInt gives 0 for text that is not a number, and 0 could be looked up as a code; -1 is sent
    // in its place.
    q.setParam(QStringLiteral("A_MEDICOS"), numero ? medico : -1);
    q.open();
    if (q.eof()) {
        ui::error(QStringLiteral("Profissional não Cadastrado"));
        Profissional->clear();
        // An unknown code is removed, so the user may leave the emptied field at the next try. For
        // an inactive professional below, the code stays in view and must be changed or deleted
        // first.
        w_Profissional->clear();
        return false;
    }
    const QString nome = regra::tx(&q, "A_NOME").trimmed();
    if (regra::tx(&q, "ATIVO").trimmed() == QLatin1String("N")) {
        ui::error(QStringLiteral("Profissional nº ") + codigo + QStringLiteral("-") + nome + QStringLiteral("\rencontra-se Inativo"));
        Profissional->clear();
        return false;
    }
    Profissional->setText(nome);
    return true;
}

// Fills c from the header fields, the attendance and the insurer, and returns false if the action
// may not go on. Each drain starts here, because besides reading values it moves the shared
// insurer dataset to the right row.
bool TDrenarExames::contexto(Contexto& c, bool exigeProfissional)
{
    bool numero = false;
    c.medico = w_Profissional->text().trimmed().toInt(&numero);
    // An empty field fails the conversion to a number and is refused here, while 0 passes on to
    // the lookup below.
    if (exigeProfissional && (!numero || c.medico < 0)) {
        ui::warning(QStringLiteral("Favor Informar o código do Profissinal"));
        w_Profissional->setFocus();
        return false;
    }
    // An unknown or inactive professional is refused here too, not only on leaving the field.
    if (!w_ProfissionalExit()) return false;
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!cab || !cab->active() || cab->isEmpty()) return false;
    c.cps = regra::inteiro(cab, "CODIGOCPS");
    c.admissao = regra::inteiro(cab, "CODIGOPLA") == 3;
    // The insurer dataset stands on the attendance's insurer while lines are priced.
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    const int convenio = regra::inteiro(cab, "CONVENIO");
    // The dataset is moved only if it stands elsewhere, which avoids needless row changes for
    // others that use it.
    if (conv->isEmpty() || regra::inteiro(conv, "CONVENIO") != convenio) conv->locate(QStringLiteral("CONVENIO"), {convenio});
    c.grupo10 = regra::tx(conv, "FROMCONVENIO").trimmed() == QLatin1String("10");
    c.tabHon = regra::inteiro(conv, "TABHON");
    db::Query esp;
    NaPrincipal(esp);
    esp.setSql(QStringLiteral("SELECT ESPECIALIDADE, COUNT(ESPECIALIDADE) AS QUANTIDADE FROM DEFPROF1 WHERE A_MEDICOS = :A_MEDICOS "
                              "GROUP BY ESPECIALIDADE"));
    esp.setParam(QStringLiteral("A_MEDICOS"), c.medico);
    const QList<QVariantMap> especialidades = drenoLinhas(esp);
    // One specialty is taken as certain. With none or several the choice would be arbitrary, so it
    // stays null and drenaItem leaves the line's field alone.
    if (especialidades.size() == 1) c.especialidade = especialidades.first().value(QStringLiteral("ESPECIALIDADE"));
    c.data = w_Data->date();
    c.inicio = drenoHora(w_Hora);
    c.fim = drenoHora(w_Hora1);
    if (CheckBox1->isChecked() && w_UnidadeNegocio->currentIndex() >= 0) c.unidade = w_UnidadeNegocio->currentData();
    c.coleta = ColetaInfo->isChecked();
    return true;
}

// Charges one request: checks or converts its code, works out the times, posts the line and marks
// the request. Returns false only for a refusal that comes before anything is written; every later
// failure leaves as an exception. It must run inside the transaction of drenaLista, since line and
// mark are separate statements that have to stand or fall together.
bool TDrenarExames::drenaItem(const Contexto& c, const QVariantMap& item, bool intercorrencia)
{
    QString codigo = item.value(QStringLiteral("CODIGOAMB")).toString().trimmed();
    const QString grupo = item.value(QStringLiteral("GRUPOSUS")).toString().trimmed();
    if (intercorrencia) {
        // The exam must be in the insurer's fee table.
        db::Query s;
        NaPrincipal(s);
        s.setSql(QStringLiteral("SELECT FIRST 1 A_CODAMB FROM SERVICOS WHERE TABELA = :TABELA AND A_CODAMB = :CODAMB") +
                 (c.grupo10 ? QStringLiteral(" AND GRUPOSUS = :GRUPOSUS") : QString()));
        s.setParam(QStringLiteral("TABELA"), c.tabHon);
        s.setParam(QStringLiteral("CODAMB"), codigo);
        // The parameter exists only if the group condition was added to the text above.
        if (c.grupo10) s.setParam(QStringLiteral("GRUPOSUS"), grupo);
        s.open();
        if (s.eof()) {
            ui::warning(QStringLiteral("Procedimento não encontrado na tabela de Exames\rImpossivel importar"));
            return false;
        }
    } else if (c.admissao) {
        // A code the insurer's table lacks is taken as AMB 92 and turned into its CBHPM 2004 equivalent.
        db::Query s;
        NaPrincipal(s);
        // Only admissions convert the code here; for other attendances the prescription's code
        // goes to the line as it is.
        s.setSql(QStringLiteral("SELECT FIRST 1 A_CODAMB FROM SERVICOS WHERE TABELA = :TABELA AND A_CODAMB = :CODAMB"));
        s.setParam(QStringLiteral("TABELA"), c.tabHon);
        s.setParam(QStringLiteral("CODAMB"), codigo);
        s.open();
        if (s.eof()) {
            db::Query r;
            NaPrincipal(r);
            r.setSql(QStringLiteral("SELECT FIRST 1 CBHPM04 FROM TABHONREL WHERE AMB92 = :CODIGO AND CBHPM04 IS NOT NULL"));
            r.setParam(QStringLiteral("CODIGO"), codigo);
            r.open();
            // If no equivalent is found either, the original code is kept and given to the line.
            if (!r.eof()) codigo = regra::tx(&r, "CBHPM04").trimmed();
        }
    }

    QDate dia = c.data;
    QTime inicio = c.inicio;
    QTime fim = c.fim;
    // Only prescriptions qualify, because the other list does not read an HORA column.
    if (!intercorrencia && c.coleta) {
        // The collection's moment, where the laboratory recorded one.
        const QTime coleta = item.value(QStringLiteral("HORA")).toTime();
        // The collection is a moment, so start and end become equal. A null hour gives an invalid
        // time and leaves the header's hours in force.
        if (coleta.isValid()) inicio = fim = coleta;
        // In an admission the line keeps the header's date and takes only the hour; elsewhere the
        // collection's date replaces it.
        if (!c.admissao && item.value(QStringLiteral("DATACOLETA")).toDateTime().isValid())
            dia = item.value(QStringLiteral("DATACOLETA")).toDateTime().date();
    }
    // An empty start falls back to the present time and an empty end to the start. At 09:15, with
    // only an end of 10:30 typed, the line runs from 09:15 to 10:30; with both empty it starts and
    // ends at 09:15.
    const QTime agoraHora = agora().time();
    const QTime horaIni = inicio.isValid() ? inicio : agoraHora;
    const QTime horaFim = fim.isValid() ? fim : horaIni;

    QVariant chave;
    if (c.admissao) {
        db::DataSet* linhas = DadosInternacao()->Inter3;
        if (!linhas->active()) linhas->open();
        // An entry still open in the shared dataset is discarded, so that it is not posted along
        // with the new line.
        if (linhas->state() != db::State::Browse) linhas->cancel();
        linhas->append();
        try {
            // The request's number goes to EXAME for a prescription and to EXAME1 for the other
            // kind. The update after the post uses the same choice.
            linhas->fieldByName(intercorrencia ? QStringLiteral("EXAME1") : QStringLiteral("EXAME"))->setValue(item.value(QStringLiteral("SEQUENCIA")));
            linhas->fieldByName(QStringLiteral("A_DATA"))->setValue(dia);
            linhas->fieldByName(QStringLiteral("A_HORA"))->setValue(horaIni);
            // The start is stored as a time only, but the end as date and time, so the day must be
            // joined to it.
            linhas->fieldByName(QStringLiteral("HORAFINAL"))->setValue(QDateTime(dia, horaFim));
            linhas->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(c.medico);
            linhas->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(codigo);
            // In an admission the unit is stored for prescriptions only; the other branch stores
            // it for both kinds.
            if (!c.unidade.isNull() && !intercorrencia) linhas->fieldByName(QStringLiteral("UNIDADENEGOCIO"))->setValue(c.unidade);
            linhas->post();
        } catch (...) {
            // The half-filled line is dropped before the error goes on, since drenaLista reopens
            // the dataset only when it is in browse state.
            if (linhas->state() != db::State::Browse) linhas->cancel();
            throw;
        }
        // The key exists only after the post. It ties the line to its request in the update below
        // and becomes the drain mark at the end.
        chave = linhas->insertedKey().value(0);
        // The request the line came from is not among the columns the lines' insert writes.
        db::Query origem;
        NaPrincipal(origem);
        origem.setSql(QStringLiteral("UPDATE INTER3 SET ") + (intercorrencia ? QStringLiteral("EXAME1") : QStringLiteral("EXAME")) +
                      QStringLiteral(" = :SEQUENCIA WHERE INTER3NO = :INTER3NO"));
        origem.setParam(QStringLiteral("SEQUENCIA"), item.value(QStringLiteral("SEQUENCIA")));
        origem.setParam(QStringLiteral("INTER3NO"), chave);
        origem.execSQL();
    } else {
        db::DataSet* linhas = DadosConta()->CPS2;
        if (!linhas->active()) linhas->open();
        if (linhas->state() != db::State::Browse) linhas->cancel();
        linhas->append();
        try {
            linhas->fieldByName(QStringLiteral("DATA"))->setValue(dia);
            // Both hours carry the line's date here, unlike the plain start time of the inpatient
            // lines.
            linhas->fieldByName(QStringLiteral("HORA"))->setValue(QDateTime(dia, horaIni));
            linhas->fieldByName(QStringLiteral("HORASAIDA"))->setValue(QDateTime(dia, horaFim));
            linhas->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(c.medico);
            // The prescription query reads no group, so a fixed "02" is used; the other kind
            // brings the group that was checked above.
            if (c.grupo10) linhas->fieldByName(QStringLiteral("GRUPOSUS"))->setValue(intercorrencia ? grupo : QStringLiteral("02"));
            linhas->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(codigo);
            // A null specialty or unit is not written, so whatever the dataset put there on append
            // remains.
            if (!c.especialidade.isNull()) linhas->fieldByName(QStringLiteral("ESPECIALIDADE"))->setValue(c.especialidade);
            if (!c.unidade.isNull()) linhas->fieldByName(QStringLiteral("UNIDADENEGOCIO"))->setValue(c.unidade);
            linhas->post();
        } catch (...) {
            if (linhas->state() != db::State::Browse) linhas->cancel();
            throw;
        }
        chave = linhas->insertedKey().value(0);
    }

    // The mark is the only guard between workstations: an item marked
    // meanwhile takes its line back with it.
    db::Query marca;
    NaPrincipal(marca);
    marca.setSql(QStringLiteral("UPDATE ") + (intercorrencia ? QStringLiteral("EXAMES2") : QStringLiteral("NOTAMED3")) +
                 QStringLiteral(" SET CPSIMPOR = :CPSIMPOR WHERE SEQUENCIA = :SEQUENCIA AND CPSIMPOR IS NULL"));
    marca.setParam(QStringLiteral("CPSIMPOR"), chave);
    marca.setParam(QStringLiteral("SEQUENCIA"), item.value(QStringLiteral("SEQUENCIA")));
    // No row updated means that another session set the mark after this list was read.
    if (marca.execSQL() == 0) {
        ui::warning(QStringLiteral("O item ") + codigo + QStringLiteral(" já foi drenado para a conta."));
        // The abort leaves drenaLista before store(), so the lines of earlier items in the same
        // action are undone too. This differs from a refused code, which keeps them.
        throw db::Abort();
    }
    return true;
}

// Drains the items in order within one transaction and returns how many were charged. The caller's
// list may contain drained items. The dataset is reopened on success and on failure, so the screen
// shows what the database really holds.
int TDrenarExames::drenaLista(const Contexto& c, const QList<QVariantMap>& itens, bool intercorrencia)
{
    db::DataSet* linhas = c.admissao ? DadosInternacao()->Inter3 : DadosConta()->CPS2;
    // Skipped while the dataset is closed or being edited, so an open entry is not thrown away.
    const auto reabre = [linhas] {
        if (linhas->active() && linhas->state() == db::State::Browse) {
            linhas->close();
            linhas->open();
        }
    };
    int drenados = 0;
    // The transaction unit is declared inside the block, so on an exception it is already gone
    // when the handler reopens the lines, which are then read without the undone ones.
    try {
        // The lines and their marks of one action are stored together; a
        // failure gives back the whole action, a refused exam keeps what was
        // drained before it.
        db::TransactionUnit juntos(SGBD()->TransFatura);
        for (const QVariantMap& item : itens) {
            // This looks at the mark as it was when the list was read; drenaItem checks the
            // current one when it writes.
            if (!item.value(QStringLiteral("CPSIMPOR")).isNull()) continue;
            // A refusal ends the loop but not the transaction: if the third of five exams is
            // refused, the first two are stored and 2 is returned.
            if (!drenaItem(c, item, intercorrencia)) break;
            ++drenados;
        }
        juntos.store();
    } catch (...) {
        reabre();
        throw;
    }
    reabre();
    return drenados;
}

// Drains a whole request or day, depending on the kind of attendance. Outside an admission a
// number must be typed and a question confirmed. In an admission the other exams are taken by date
// without a question, while prescriptions may also be chosen by the selected row. The number is
// cleared after the drain, so the list shows all requests again.
int TDrenarExames::BitBtn1Click()
{
    Contexto c;
    if (!contexto(c, true)) return 0;
    const int pagina = PageControl1->currentIndex();
    const QString numeroTexto = StrCod->text().trimmed();
    const int numero = numeroTexto.toInt();
    if (!c.admissao) {
        // Reports belong to lines that are already in the account, so there is nothing to drain
        // from their page.
        if (pagina == Laudos) return 0;
        const bool inter = pagina == Intercorrencia;
        if (numero <= 0) {
            ui::warning(inter ? QStringLiteral("Favor Informar o código do Exame de Intercorrência")
                              : QStringLiteral("Favor Informar o código da Prescrição Medica"));
            StrCod->setFocus();
            return 0;
        }
        QList<QVariantMap> itens = inter ? leIntercorrencias(numero) : lePrescricoes(numero, true);
        // Needed for the second kind, whose reader also returns drained items; otherwise the
        // question would appear with nothing left to import.
        itens.erase(std::remove_if(itens.begin(), itens.end(), [](const QVariantMap& m) { return !m.value(QStringLiteral("CPSIMPOR")).isNull(); }),
                    itens.end());
        int drenados = 0;
        // With nothing pending the user is not asked, and the field is simply cleared below.
        if (!itens.isEmpty() &&
            ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("O procedimento irá importar dados do Exame.\rTem Certeza?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes)
            drenados = drenaLista(c, itens, inter);
        StrCod->clear();
        carregaLista();
        return drenados;
    }
    int drenados = 0;
    if (pagina == Intercorrencia) {
        QList<QVariantMap> itens;
        // Works on the list as it was last loaded, so the number and type filters of that moment
        // still apply; of those rows only undrained ones of the header's date are taken.
        for (const QVariantMap& m : m_intercorrencias)
            if (m.value(QStringLiteral("CPSIMPOR")).isNull() && m.value(QStringLiteral("DATAHORA")).toDateTime().date() == c.data) itens << m;
        drenados = drenaLista(c, itens, true);
    } else {
        int prescricao = numero;
        // A typed number wins. Otherwise the selected row only names its prescription, and all
        // pending exams of that prescription are drained, not just the row.
        if (prescricao <= 0 && DBGrid2->currentRow() >= 0 && DBGrid2->currentRow() < m_prescricoes.size())
            prescricao = m_prescricoes[DBGrid2->currentRow()].value(QStringLiteral("A_NOTAMED")).toInt();
        const QList<QVariantMap> itens = prescricao > 0 ? lePrescricoes(prescricao, true) : QList<QVariantMap>();
        // Inpatient lines belong to a treatment, so one must be current before they are appended;
        // its name is shown in the question.
        db::DataSet* partes = DadosInternacao()->Inter2;
        if (!itens.isEmpty() && partes->active() && !partes->isEmpty() &&
            ui::showMessage(ui::MsgKind::Confirmation,
                            QStringLiteral("O procedimento irá importar dados do Exame.\rpara o Tratamento ") +
                                regra::tx(partes, "NOME").trimmed() + QStringLiteral("\rTem Certeza?"),
                            ui::Buttons::YesNo) == ui::Answer::Yes) {
            // With several collection hours the last valid one stays in the fields. c was filled
            // before, so this is display only and does not alter the lines drained next.
            if (c.coleta)
                for (const QVariantMap& m : itens)
                    if (m.value(QStringLiteral("HORA")).toTime().isValid()) {
                        // Both hour fields show the collection hour afterwards.
                        w_Hora->setText(m.value(QStringLiteral("HORA")).toTime().toString(QStringLiteral("hh:mm")));
                        w_Hora1->setText(w_Hora->text());
                    }
            drenados = drenaLista(c, itens, false);
        }
    }
    StrCod->clear();
    carregaLista();
    ui::information(drenados == 0 ? QStringLiteral("Não foram adicionados Novos Exames")
                                  : QStringLiteral("Foram adicionados ") + QString::number(drenados) + QStringLiteral(" Exames"));
    return drenados;
}

// Drains the one exam in the row without asking first. The return value is 1 when it was charged
// and 0 when it was refused or already marked. The list is loaded again so that the mark becomes
// visible.
int TDrenarExames::DBGrid2DblClick(int linha)
{
    // Guards against a row number that no longer matches the list in memory.
    if (linha < 0 || linha >= m_prescricoes.size()) return 0;
    Contexto c;
    if (!contexto(c, true)) return 0;
    // A drained item is charged once, however often it is double-clicked.
    const int n = drenaLista(c, {m_prescricoes[linha]}, false);
    carregaLista();
    return n;
}

// Does the same for the other list; here the code must also exist in the insurer's fee table,
// which drenaItem checks.
int TDrenarExames::DBGrid3DblClick(int linha)
{
    if (linha < 0 || linha >= m_intercorrencias.size()) return 0;
    Contexto c;
    if (!contexto(c, true)) return 0;
    const int n = drenaLista(c, {m_intercorrencias[linha]}, true);
    carregaLista();
    return n;
}

void TDrenarExames::SpeedButton1Click()
{
    const QString endereco = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    // An address read earlier stays in use when the parameter comes back empty, so the warning
    // appears only if there has been none at all.
    if (!endereco.isEmpty()) m_enderecoLaudos = endereco;
    if (m_enderecoLaudos.isEmpty()) {
        ui::warning(QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    const int linha = DBGrid4->currentRow();
    // Without a selected report nothing happens and no message is shown.
    if (linha < 0 || linha >= m_laudos.size()) return;
    const QVariantMap& l = m_laudos[linha];
    const QDate dia = l.value(QStringLiteral("DATA")).toDate();
    db::DataSet* cab = DadosAtendimento()->CPS1;
    QUrl url(m_enderecoLaudos + QStringLiteral("/laudos/laudo.asp"));
    QUrlQuery consulta;
    // The number sent is the attendance's, not the row's; the row contributes its type and date.
    consulta.addQueryItem(QStringLiteral("indice"), QString::number(regra::inteiro(cab, "CODIGOCPS")));
    consulta.addQueryItem(QStringLiteral("TIPO"), l.value(QStringLiteral("A_TIPO")).toString().trimmed());
    consulta.addQueryItem(QStringLiteral("LOG"), QStringLiteral("N"));
    // The date is sent as year, month and day with leading zeros, so month 3 becomes 03, whatever
    // the locale.
    consulta.addQueryItem(QStringLiteral("DATA"), core::PreencheZerosInteiro(dia.year(), 4) + QLatin1Char('-') +
                                                      core::PreencheZerosInteiro(dia.month(), 2) + QLatin1Char('-') +
                                                      core::PreencheZerosInteiro(dia.day(), 2));
    url.setQuery(consulta);
    // Only a web address is handed to the desktop.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        ui::warning(QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    abreEndereco(url);
}

// Adds the button to each of the two panels that exists and has a box layout; a window with only
// one of them gets one button.
void drenoexames::Liga(TCad_CPS* janela)
{
    const auto abre = [janela] {
        auto* d = ui::dialogoProprio<TDrenarExames>(janela);
        d->exec();
    };
    // The outpatient page's shortcut bar and the inpatient procedure buttons.
    for (const char* painel : {"PanelAtalhos", "Panel9"}) {
        auto* p = janela->findChild<QWidget*>(QLatin1String(painel));
        auto* l = p ? qobject_cast<QBoxLayout*>(p->layout()) : nullptr;
        if (!l) continue;
        auto* b = new QPushButton(QStringLiteral("Drena Exames"), p);
        // Two buttons with one object name could not be told apart by findChild, so the inpatient
        // one has its own.
        b->setObjectName(QLatin1String(painel) == QLatin1String("Panel9") ? QStringLiteral("SpeedButton57Int") : QStringLiteral("SpeedButton57"));
        b->setToolTip(QStringLiteral("Drena Exames"));
        // Goes in before the layout's last item: with 4 items at position 3. An empty layout would
        // give -1, which the maximum turns into 0.
        l->insertWidget(std::max(0, l->count() - 1), b);
        // The lambda is copied into the connection, so it outlives this function; with the window
        // as context, the connection ends when the window is destroyed.
        QObject::connect(b, &QPushButton::clicked, janela, [abre] { ui::runGuarded(abre); });
    }
}
