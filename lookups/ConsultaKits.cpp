/*
 * Modal lookup that lists kits or insurer packages, as the caption in Label3 says, and leaves the
 * query on the chosen row for the opener to read. A Show method writes the statement into Query1
 * as numbered lines and notes the kind in m_tipoLista; showing the window then runs ativa, which
 * resets the boxes and opens the list. Later searches, filter changes and title clicks replace
 * single lines by number and reopen, so the numbers used in Busca, filtroMudou and ordena must
 * match the statements built in listaKits and listaKits1. The window is shared and outlives a
 * closing, and so does its filter.
 */
#include "lookups/ConsultaKits.h"

#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <exception>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/BuscaDigitada.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_ConsultaKits.h"

namespace {

// Becomes null when the window is destroyed with its parent, so the next ConsultaKits call builds
// a new one instead of returning a dangling pointer.
QPointer<TConsultaKits> consultaKitsInstancia;

const QString kitsAntibiotico = QStringLiteral(" AND ( (PACOTE1.ANTIBIOTICO='N') OR (PACOTE1.ANTIBIOTICO IS NULL) ) ");
// A null ATIVO counts as active. The text begins with AND, so it has to follow another condition.
const QString kitsAtivo = QStringLiteral(" AND ((ATIVO='S') OR (ATIVO IS NULL)) ");

}  // namespace

TConsultaKits* ConsultaKits(QWidget* opener)
{
    // The opener becomes the parent only on the call that creates the window; later calls return
    // the same window whatever opener they pass.
    if (!consultaKitsInstancia) consultaKitsInstancia = new TConsultaKits(opener ? opener : QApplication::activeWindow());
    return consultaKitsInstancia;
}

const QStringList& TConsultaKits::itensFiltro()
{
    // The position is the button id and the text is the value bound to GRUPO, so reordering or
    // rewording an item changes what the filter matches.
    static const QStringList itens{QStringLiteral("Todos"),        QStringLiteral("Cirurgia"), QStringLiteral("Emergência"),
                                   QStringLiteral("Internamento"), QStringLiteral("Ortopedia"), QStringLiteral("Soluções"),
                                   QStringLiteral("U.T.I."),       QStringLiteral("Medicação"), QStringLiteral("Kit Acesso Ven.")};
    return itens;
}

TConsultaKits::TConsultaKits(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TConsultaKits>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ConsultaKits"));
    Label3 = m_ui->Label3;
    w_Busca = m_ui->w_Busca;
    w_Filtro = m_ui->w_Filtro;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    pnKit = m_ui->pnKit;
    edKit = m_ui->edKit;
    pnLanca = m_ui->pnLanca;
    meLanca = m_ui->meLanca;
    edMedico = m_ui->edMedico;
    Label5 = m_ui->Label5;
    w_Busca->setValidator(new ui::UpperCaseValidator(w_Busca));
    TeclaInicial.clear();
    PRIMEIRAVEZ = true;

    // The filter in five columns, "Todos" chosen.
    m_filtro = new QButtonGroup(this);
    // The cast is unchecked: the form must give w_Filtro a grid layout.
    auto* grade = static_cast<QGridLayout*>(w_Filtro->layout());
    for (int i = 0; i < itensFiltro().size(); ++i) {
        auto* r = new QRadioButton(itensFiltro().at(i), w_Filtro);
        r->setObjectName(QStringLiteral("w_Filtro%1").arg(i));
        m_filtro->addButton(r, i);
        // Five to a row: item 6 goes to row 1, column 1.
        grade->addWidget(r, i / 5, i % 5);
    }

    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    m_fonte = new db::DataSource(Query1, this);
    m_fonte->autoEdit = false;
    DBGrid1->setDataSource(m_fonte);
    if (TDados* d = Dados()) {
        if (d->CorDBGridTit.isValid()) DBGrid1->setTitleColor(d->CorDBGridTit);
        if (d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
    }
    DBGrid1->installEventFilter(this);

    m_digitacao = new busca::Digitacao(this, 75, false, [this] { return w_Busca->text(); }, [this] { Busca(); });
    connect(w_Busca, &QLineEdit::textChanged, this, [this] { m_digitacao->mudou(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through the button, so a double click ends in the same done(1) and does nothing while
    // the button is disabled.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, BitBtn1, &QPushButton::click);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([&] { ordena(coluna); }); });
    // A new choice toggles two buttons, the old one off and the new one on; acting on the second
    // alone gives one query per change.
    connect(m_filtro, &QButtonGroup::idToggled, this, [this](int, bool ligado) {
        if (ligado) ui::runGuarded([this] { filtroMudou(); });
    });
    w_Busca->installEventFilter(this);
    // The form's own choice of "Todos" is the notice the filter swallows.
    m_filtro->button(0)->setChecked(true);
}

// The child objects are destroyed by the base class, after this class's members are gone; cutting
// the connections first keeps a late signal from reaching them.
TConsultaKits::~TConsultaKits() { m_fonte->disconnect(this); }

// The caption is the mode switch and is compared whole, so "Kits1" is not "Kits". Rewording Label3
// would leave the Show methods without a list to build.
bool TConsultaKits::kits() const { return Label3->text() == QLatin1String("Kits"); }
bool TConsultaKits::kits1() const { return Label3->text() == QLatin1String("Kits1"); }

int TConsultaKits::filtro() const { return m_filtro->checkedId(); }

void TConsultaKits::setFiltro(int item)
{
    // An id without a button is ignored and the present choice stays. Unless the group's signals
    // are blocked, a change made here also runs filtroMudou.
    if (QAbstractButton* b = m_filtro->button(item)) b->setChecked(true);
}

int TConsultaKits::planoAtendimento() const
{
    if (!Dados() || !DadosAtendimento()) return 0;
    return regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
}

void TConsultaKits::ligaBanco()
{
    TSGBD* s = SGBD();
    // Closed before its connection is replaced. Without an SGBD both pointers become null, and
    // ativa then skips opening the list.
    Query1->close();
    Query1->setDatabase(s ? s->Fatura : nullptr);
    Query1->setTransaction(s ? s->TransFatura : nullptr);
}

// The group line names the filter's item (bound): "Todos" has none.
void TConsultaKits::poeGrupo(int linha, bool ouSemGrupo)
{
    const int item = filtro();
    if (item <= 0) {
        Query1->setSqlLine(linha, QString());
        return;
    }
    // A kit without a group shows under every filter; the name and active
    // conditions hold for it as well.
    Query1->setSqlLine(linha, ouSemGrupo ? QStringLiteral("AND (GRUPO=:GRUPO OR GRUPO IS NULL)") : QStringLiteral("AND GRUPO=:GRUPO"));
    Query1->setParam(QStringLiteral("GRUPO"), itensFiltro().at(item));
}

void TConsultaKits::listaKits(bool comValor)
{
    ligaBanco();
    Query1->clearParams();
    // The value column needs both a call with comValor and the parameter set to "S"; otherwise
    // neither the subquery nor its :CONVENIO marker is in the statement.
    const bool valor = comValor && LeParametro(QStringLiteral("ExibirValorPacoteKit")) == QLatin1String("S");
    // Lines replaced later by number: 2 the name condition, 3 the active condition, 4 the plan
    // condition, 5 the group, 6 ORDER BY. Empty entries hold their places open. NOME must stay the
    // second selected column, because moveLista reads field(1).
    Query1->setSql({comValor ? (valor ? QStringLiteral("SELECT PACOTE, UPPER(NOME) AS NOME, (select cast( sum(valor) as numeric(15,2) ) "
                                                       "from pacoteconvenio(pacote1.pacote, CAST(:CONVENIO AS INTEGER)) ) valor ")
                                     : QStringLiteral("SELECT PACOTE, UPPER(NOME) AS NOME"))
                             : QStringLiteral("SELECT PACOTE, UPPER(NOME) AS NOME, GRUPO"),
                    QStringLiteral("FROM Pacote1"),
                    comValor ? QStringLiteral("WHERE UPPER(NOME)>='A'") : QStringLiteral("WHERE UPPER(NOME)>='A' "),
                    comValor ? QStringLiteral("AND ((PACOTE1.ATIVO='S') or (PACOTE1.ATIVO IS NULL)) ")
                             : QStringLiteral("AND ((PACOTE1.ATIVO='S') or (PACOTE1.ATIVO IS NULL))"),
                    planoAtendimento() == 2 ? kitsAntibiotico : QString(), QString(), QStringLiteral("ORDER BY NOME"),
                    QStringLiteral("ASC")});
    poeGrupo(5, false);
    if (valor) Query1->setParam(QStringLiteral("CONVENIO"), CodConvenio);
    setWindowTitle(QStringLiteral("Selecione um Kit"));
    if (comValor) {
        QList<ui::GridColumn> c{{QStringLiteral("NOME"), QStringLiteral("Descrição"), 420}, {QStringLiteral("PACOTE"), QStringLiteral("Codigo"), 80}};
        if (valor) c.append({QStringLiteral("VALOR"), QStringLiteral("Valor"), 100});
        DBGrid1->setColumns(c);
    } else {
        DBGrid1->setColumns({{QStringLiteral("PACOTE"), QStringLiteral("Codigo"), 80},
                             {QStringLiteral("NOME"), QStringLiteral("Descrição do Kit"), 420},
                             {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 140}});
    }
    m_tipoLista = QStringLiteral("Kits");
}

void TConsultaKits::listaKits1(bool soAtivos)
{
    ligaBanco();
    Query1->clearParams();
    Query1->setSql({QStringLiteral("SELECT FIRST 18 A_PACOTE, UPPER(A_NOME) AS A_NOME FROM PacPlan"),
                    soAtivos ? QStringLiteral("WHERE UPPER(A_NOME)>='A' and ativo='S'")
                             : QStringLiteral("WHERE UPPER(A_NOME)>='A' and ((ativo='S') or (ativo IS NULL))"),
                    QString(), QStringLiteral("ORDER BY A_NOME"), QStringLiteral("ASC")});
    poeGrupo(2, false);
    setWindowTitle(QStringLiteral("Selecione um Acerto/Convênio"));
    if (soAtivos)
        DBGrid1->setColumns({{QStringLiteral("A_PACOTE"), QStringLiteral("Codigo"), 80}, {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 420}});
    else
        DBGrid1->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 420}, {QStringLiteral("A_PACOTE"), QStringLiteral("Codigo"), 80}});
    m_tipoLista = QStringLiteral("Kits1");
}

int TConsultaKits::ShowModalParts()
{
    ui::runGuarded([this] {
        if (kits())
            listaKits(false);
        else if (kits1())
            listaKits1(true);
        else
            DBGrid1->setColumns({ui::GridColumn{QString(), QString(), 120}});
    });
    return exec();
}

int TConsultaKits::ShowKits()
{
    if (kits()) ui::runGuarded([this] { listaKits(true); });
    return exec();
}

int TConsultaKits::ShowKits1()
{
    if (kits1()) {
        ui::runGuarded([this] { listaKits1(false); });
        // The attendance's plan presets the filter for the next search.
        const int plano = planoAtendimento();
        // Muted so that the preset does not requery the list just built. Plan 2 checks item 2,
        // "Emergência"; plans 3 and 7 check item 3, "Internamento".
        const QSignalBlocker mudo(m_filtro);
        if (plano == 2) setFiltro(2);
        else if (plano == 3 || plano == 7) setFiltro(3);
    }
    return exec();
}

void TConsultaKits::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { ativa(); });
    // Queued to run after showing has focused the box, which can select its text; the next key
    // would then replace the initial letter instead of following it.
    QMetaObject::invokeMethod(this, [this] { w_Busca->end(false); }, Qt::QueuedConnection);
}

void TConsultaKits::ativa()
{
    Incluir = false;
    Arquivos::RetornoRegistroPaciente.clear();
    m_digitacao->inicia();
    w_Busca->setFocus();
    {
        // Muted so that resetting the box arms no search by itself; one is armed below when the
        // opener gave a starting text.
        const QSignalBlocker mudo(w_Busca);
        w_Busca->setText(TeclaInicial.toUpper());
        w_Busca->end(false);
    }
    if (!TeclaInicial.isEmpty()) m_digitacao->mudou();
    pnKit->setVisible(kits());
    edKit->setValue(1);
    edMedico->clear();
    if (kits() && m_tipoLista == QLatin1String("Kits"))
        Query1->setSqlLine(2, QStringLiteral("WHERE UPPER(NOME)>='A' AND ((PACOTE1.ATIVO='S') OR (PACOTE1.ATIVO IS NULL)) "));
    if (Query1->database()) reabre();
}

void TConsultaKits::reabre() { busca::reabre(*Query1, *m_fonte); }

// The search is always by containment.
void TConsultaKits::Busca()
{
    m_digitacao->feita();
    busca::Padrao p = busca::padrao(w_Busca->text(), true);
    // Upper case, to meet the UPPER() around the name column in both conditions.
    p.valor = p.valor.toUpper();
    try {
        if (m_tipoLista == QLatin1String("Kits")) {
            Query1->setSqlLine(2, QStringLiteral("WHERE ") + busca::condicao(QStringLiteral("UPPER(NOME)"), p, 60) + kitsAtivo);
            if (filtro() >= 2) {
                Query1->setSqlLine(3, QStringLiteral(" AND GRUPO=:GRUPO "));
                Query1->setParam(QStringLiteral("GRUPO"), itensFiltro().at(filtro()));
            } else {
                Query1->setSqlLine(3, QString());
            }
            // A kit without the flag is no emergency-only kit: it stays.
            Query1->setSqlLine(4, planoAtendimento() == 2 && filtro() == 2 ? QStringLiteral(" AND (EMERGENCIA IS NULL OR EMERGENCIA<>'S') ")
                                                                           : QString());
        } else if (m_tipoLista == QLatin1String("Kits1")) {
            Query1->setSqlLine(1, QStringLiteral("WHERE ") + busca::condicao(QStringLiteral("UPPER(A_NOME)"), p, 60) + kitsAtivo);
            poeGrupo(2, true);
        } else {
            // No list has been built, so there is nothing to search, and buscaFeita is not
            // emitted.
            return;
        }
        // Added without clearing the other parameters: the kits statement may still hold
        // :CONVENIO, which is bound once, in listaKits.
        Query1->setParam(QStringLiteral("BUSCA"), p.valor);
        reabre();
    } catch (...) {
        // A failed query is handled here, and buscaFeita is still emitted afterwards.
        ui::handleException(std::current_exception());
    }
    Q_EMIT buscaFeita();
}

void TConsultaKits::filtroMudou()
{
    // The first notice after creation is the form's own setting.
    if (PRIMEIRAVEZ) {
        PRIMEIRAVEZ = false;
        return;
    }
    // The filter may be set before a list exists; listaKits and listaKits1 read the choice when
    // they build theirs.
    if (m_tipoLista.isEmpty()) return;
    poeGrupo(m_tipoLista == QLatin1String("Kits") ? 3 : 2, true);
    reabre();
}

void TConsultaKits::ordena(int coluna)
{
    const QList<ui::GridColumn>& colunas = DBGrid1->dataModel()->effectiveColumns();
    if (coluna >= 0 && coluna < colunas.size() && !colunas[coluna].fieldName.isEmpty()) {
        if (m_tipoLista == QLatin1String("Kits")) Query1->setSqlLine(6, QStringLiteral("ORDER BY ") + colunas[coluna].fieldName);
        else if (m_tipoLista == QLatin1String("Kits1")) Query1->setSqlLine(3, QStringLiteral("ORDER BY ") + colunas[coluna].fieldName);
    }
    if (Query1->database()) reabre();
}

void TConsultaKits::moveLista(int passo)
{
    if (!Query1->active()) return;
    passo > 0 ? Query1->next() : Query1->prior();
    // A text starting with % is the user's own pattern, so moving through the list does not
    // replace it with the row's name.
    if (busca::semBrancosAoFim(w_Busca->text()).startsWith(u'%') || Query1->isEmpty() || Query1->fieldCount() < 2) return;
    w_Busca->setText(Query1->field(1)->asString());
}

bool TConsultaKits::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_Busca && m_digitacao->tecla(e, *this, [this](int passo) { moveLista(passo); })) return true;
    if (o == DBGrid1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        // The titles turn dark blue while the list has the focus.
        DBGrid1->setTitleColor(e->type() == QEvent::FocusIn ? QColor(0, 0, 64) : QColor(Qt::gray));
    }
    return QDialog::eventFilter(o, e);
}

int TConsultaKits::Pacote() const
{
    // 0 means no choice. It is also the answer when the packages are listed, because that
    // statement has no PACOTE column; Pacote1 mirrors this for A_PACOTE.
    if (!Query1->active() || Query1->isEmpty()) return 0;
    db::Field* f = Query1->findField(QStringLiteral("PACOTE"));
    return f ? f->asInteger() : 0;
}

int TConsultaKits::Pacote1() const
{
    if (!Query1->active() || Query1->isEmpty()) return 0;
    db::Field* f = Query1->findField(QStringLiteral("A_PACOTE"));
    return f ? f->asInteger() : 0;
}

void TConsultaKits::done(int r)
{
    // Confirming, cancelling and closing the window come through here. Stopping the pending search
    // keeps it from reopening Query1 and losing the chosen row before the opener reads it.
    m_digitacao->para();
    TeclaInicial.clear();
    // Hidden again so that the next opener does not inherit them; one that needs the professional
    // has to show both before each call.
    edMedico->setVisible(false);
    Label5->setVisible(false);
    QDialog::done(r);
}
