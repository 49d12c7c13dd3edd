/*
 * Lets the user tick services of the selectable packages and hands back their codes. Showing the
 * window runs FormActivate, which reads the attendance's kind and insurer, fills the grid and then
 * the package box; choosing a package later refills the grid through w_PCTChange. Both build their
 * SQL from one template and pass it to preencheItens, whose column order the tick, search and OK
 * methods rely on. OK gathers the ticked rows into Lista_PK before the dialog closes, and that
 * list is what the opener reads.
 */
#include "prescription/Pacote_Seleciona.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <utility>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/CampoMedico.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Pacote_Seleciona.h"

namespace {

// The services of the selectable packages: one row per code, in the order
// of the packages' lines. The conditions are the program's own texts; the
// values are bound.
const char* const pacoteSelecionaItens =
    "SELECT COALESCE(TRIM(S.GRUPOSUS), '') || TRIM(S.A_CODAMB) AS CODIGO, S.LAB AS MNM, %1 AS NOME, MIN(P3.INDICE) AS ORDEM "
    "FROM PACOTE1 P1 INNER JOIN PACOTE3 P3 ON (P1.PACOTE = P3.PACOTE) "
    "INNER JOIN SERVICOS S ON (P3.CODIGOSERV = S.CODIGOSERV) "
    "WHERE P1.GRUPO = 'Selecionáveis' AND P1.ATIVO = 'S' %2 "
    "GROUP BY 1, 2, 3 ORDER BY 4";

// The kind (CODIGOPLA) and insurer of the attendance given, read from the
// database; of the shared attendance when none is given.
std::pair<int, int> pacoteSelecionaAtendimento(int atendimento)
{
    if (atendimento <= 0)
        return {regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA"), regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO")};
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT CODIGOPLA, CONVENIO FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), atendimento);
    q.open();
    // An attendance that is not found gives kind 0 and insurer 0, so FormActivate then narrows
    // neither by kind nor by insurer.
    if (q.isEmpty()) return {0, 0};
    return {q.field(0)->asInteger(), q.field(1)->asInteger()};
}

// Emergency attendances of an installation that ties the selectable
// packages to the attendance's insurer.
bool pacoteSelecionaPorConvenio(int tipo)
{
    return LeParametro(QStringLiteral("PacoteSelecaoConvenioEmergencia")) == QLatin1String("S") && tipo == 2;
}

// Compares the insurer on one PACOTE3 line of the package. It refers to the alias P1 of the
// statement it is appended to, and that statement must have :CONVENIO bound.
const QString pacoteSelecionaFiltroConvenio =
    QStringLiteral(" AND (SELECT FIRST 1 X.CONVENIO FROM PACOTE3 X WHERE X.PACOTE = P1.PACOTE) = :CONVENIO");

}  // namespace

TPacote_Seleciona::TPacote_Seleciona(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Pacote_Seleciona>())
{
    m_ui->setupUi(this);
    DBGrid1 = m_ui->DBGrid1;
    w_PCT = m_ui->w_PCT;
    Edit1 = m_ui->Edit1;
    edMedico = m_ui->edMedico;
    SpeedButton1 = m_ui->SpeedButton1;
    SpeedButton2 = m_ui->SpeedButton2;
    BitBtn1 = m_ui->BitBtn1;

    DBGrid1->setColumnCount(4);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Selecione"), QStringLiteral("CODIGO"), QStringLiteral("MNM"), QStringLiteral("NOME")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();
    consulta::LigaCampoMedico(edMedico);

    // Refilling the box also changes its index, so m_lendo keeps that from being taken for a
    // choice by the user.
    connect(w_PCT, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_lendo) ui::runGuarded([this] { w_PCTChange(); });
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { marcaTodos(true); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { marcaTodos(false); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TPacote_Seleciona::~TPacote_Seleciona() = default;

void TPacote_Seleciona::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs at each show, so a window shown again reads its lists afresh and loses the ticks it
    // had.
    ui::runGuarded([this] { FormActivate(); });
}

void TPacote_Seleciona::FormActivate()
{
    const auto [tipo, convenio] = pacoteSelecionaAtendimento(Atendimento);
    const bool porConvenio = pacoteSelecionaPorConvenio(tipo);
    SpeedButton1->setVisible(!porConvenio);

    // The attendance's kind narrows the services: inpatients see those for
    // admissions (or for any), emergencies the others.
    QString filtro;
    // Kind 3 or above keeps services with TIPOPROC 'E' or null; kind 2 keeps null and whatever is
    // not 'E'. The null test is needed there because in SQL a null <> 'E' is not true. Kinds 0 and
    // 1 get no condition.
    if (tipo >= 3)
        filtro = QStringLiteral(" AND (S.TIPOPROC IS NULL OR S.TIPOPROC = 'E')");
    else if (tipo == 2)
        filtro = QStringLiteral(" AND (S.TIPOPROC IS NULL OR S.TIPOPROC <> 'E')");
    QVariantMap parametros;
    if (porConvenio) {
        // The condition and its value are added together, so the statement holds :CONVENIO exactly
        // when the map has a value for it.
        filtro += pacoteSelecionaFiltroConvenio;
        parametros.insert(QStringLiteral("CONVENIO"), convenio);
    }
    preencheItens(QString::fromUtf8(pacoteSelecionaItens).arg(QStringLiteral("S.A_NOME"), filtro), parametros);

    // The package list, an empty entry first for all of them.
    const QSignalBlocker quieto(w_PCT);
    // Without the blocker and this flag, clearing and refilling the box would run w_PCTChange and
    // replace the rows just loaded.
    m_lendo = true;
    w_PCT->clear();
    // The null value marks the entry for all packages; w_PCTChange tests for it. Being the first
    // one added to an empty box, it also becomes the current entry.
    w_PCT->addItem(QString(), QVariant());
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT DISTINCT P1.PACOTE, P1.NOME FROM PACOTE1 P1 WHERE P1.GRUPO = 'Selecionáveis' "
                            "AND ((P1.ATIVO = 'S') OR (P1.ATIVO IS NULL))") +
             (porConvenio ? pacoteSelecionaFiltroConvenio : QString()) + QStringLiteral(" ORDER BY P1.NOME ASC"));
    if (porConvenio) q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.open();
    for (; !q.eof(); q.next()) w_PCT->addItem(regra::tx(&q, "NOME"), q.fieldByName(QStringLiteral("PACOTE"))->value());
    m_lendo = false;
}

void TPacote_Seleciona::w_PCTChange()
{
    // One package's services are all shown, whatever the attendance's kind.
    const QVariant pacote = w_PCT->currentData();
    QVariantMap parametros;
    QString filtro;
    // The empty entry adds neither condition nor parameter, which leaves the services of all the
    // selectable packages.
    if (!pacote.isNull()) {
        filtro = QStringLiteral(" AND P1.PACOTE = :PACOTE");
        parametros.insert(QStringLiteral("PACOTE"), pacote);
    }
    // Here the names lose "DOSAGEM DE": "DOSAGEM DE GLICOSE" is listed as "GLICOSE", and the
    // search in Edit1 matches that shorter name. FormActivate lists the full name.
    preencheItens(QString::fromUtf8(pacoteSelecionaItens).arg(QStringLiteral("TRIM(REPLACE(S.A_NOME, 'DOSAGEM DE', ''))"), filtro),
                  parametros);
}

// Replaces the whole grid, so ticks made before are lost. The columns are fixed: 0 the check, 1
// the code, 2 the MNM, 3 the name. `sql` must return CODIGO, MNM and NOME, and `parametros` must
// match its placeholders.
void TPacote_Seleciona::preencheItens(const QString& sql, const QVariantMap& parametros)
{
    DBGrid1->setRowCount(0);
    db::Query q;
    NaPrincipal(q);
    q.setSql(sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    for (; !q.eof(); q.next()) {
        const QString codigo = regra::tx(&q, "CODIGO").trimmed();
        // The SQL turns only a null GRUPOSUS into text; a null A_CODAMB makes the whole code null.
        // Such a row is skipped, since ticking it would put an empty code in Lista_PK.
        if (codigo.isEmpty()) continue;
        // Taken from the grid and not from a count of records, so skipped records leave no gaps.
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        auto* marca = new QTableWidgetItem;
        // Leaves out the editable flag: the cell can be ticked but not typed into.
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        marca->setCheckState(Qt::Unchecked);
        DBGrid1->setItem(r, 0, marca);
        DBGrid1->setItem(r, 1, new QTableWidgetItem(codigo));
        DBGrid1->setItem(r, 2, new QTableWidgetItem(regra::tx(&q, "MNM")));
        DBGrid1->setItem(r, 3, new QTableWidgetItem(regra::tx(&q, "NOME")));
    }
    DBGrid1->resizeColumnToContents(0);
    DBGrid1->resizeColumnToContents(1);
}

void TPacote_Seleciona::marcaTodos(bool marca)
{
    for (int r = 0; r < DBGrid1->rowCount(); ++r) DBGrid1->item(r, 0)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

void TPacote_Seleciona::Edit1Change()
{
    const QString texto = Edit1->text();
    // An empty text is a prefix of every name and would move the selection to the first row.
    if (texto.isEmpty()) return;
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        if (DBGrid1->item(r, 3)->text().startsWith(texto, Qt::CaseInsensitive)) {
            DBGrid1->setCurrentCell(r, 0);
            DBGrid1->scrollToItem(DBGrid1->item(r, 0));
            return;
        }
}

// `linha` must be an existing row, as the table returns a null item outside its range.
bool TPacote_Seleciona::marcado(int linha) const { return DBGrid1->item(linha, 0)->checkState() == Qt::Checked; }

QString TPacote_Seleciona::codigo(int linha) const { return DBGrid1->item(linha, 1)->text(); }

void TPacote_Seleciona::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    // Emptied first so that a second OK on the same window does not add to the earlier codes. With
    // nothing ticked the dialog is still accepted, with an empty list.
    Lista_PK.clear();
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        if (marcado(r)) Lista_PK << codigo(r);
    BitBtn1->setEnabled(true);
    accept();
}
