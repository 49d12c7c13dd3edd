/*
 * Fills a grid with the procedures compatible with a main one and turns the user's row selection
 * into a list of codes. Showing the window runs FormActivate, which reloads the grid from
 * codigo_principal and competencia, so both must be set before it is shown. Grid rows and
 * m_codigos grow together and share their index. The selection handler keeps m_ordem as row
 * numbers, and BitBtn1Click translates these into codes through m_codigos.
 */
#include "sus/Compatibilidade.h"

#include <QtCore/QItemSelection>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QVariant>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "lookups/CampoMedico.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Compatibilidade.h"

QString compatibilidade::mascaraCodigo(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() != 10) return c;
    return c.left(2) + QLatin1Char('.') + c.mid(2, 2) + QLatin1Char('.') + c.mid(4, 2) + QLatin1Char('.') + c.mid(6, 3) +
           QLatin1Char('-') + c.mid(9, 1);
}

// "032024" becomes "03/2024"; a text that is not six characters long comes back trimmed.
QString compatibilidade::mascaraCompetencia(const QString& competencia)
{
    const QString c = competencia.trimmed();
    return c.size() == 6 ? c.left(2) + QLatin1Char('/') + c.mid(2) : c;
}

TCompatibilidade::TCompatibilidade(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Compatibilidade>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    DBGrid1 = m_ui->DBGrid1;
    edMedico = m_ui->edMedico;
    BitBtn1 = m_ui->BitBtn1;
    DBGrid1->setColumnCount(4);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Cod. compatível"), QStringLiteral("Descrição do Procedimento"),
                                        QStringLiteral("Qtde. permitida"), QStringLiteral("Competência")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->hide();
    consulta::LigaCampoMedico(edMedico);

    // The selection list keeps the order of the clicks.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& marcadas, const QItemSelection& desmarcadas) {
                // Deselected rows leave the list first, then new ones join its end. Testing column
                // 0 counts a row once although its four cells are reported: clicking row 2, then
                // adding row 0, gives 2, 0.
                for (const QModelIndex& i : desmarcadas.indexes())
                    if (i.column() == 0) m_ordem.removeAll(i.row());
                for (const QModelIndex& i : marcadas.indexes())
                    if (i.column() == 0 && !m_ordem.contains(i.row())) m_ordem << i.row();
            });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
}

TCompatibilidade::~TCompatibilidade() = default;

void TCompatibilidade::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

void TCompatibilidade::FormActivate()
{
    // Clearing the selection lets the handler above empty m_ordem while the rows still exist. The
    // clear() further down makes sure that no row number of the previous list survives into the
    // new one.
    DBGrid1->clearSelection();
    DBGrid1->setRowCount(0);
    m_codigos.clear();
    m_ordem.clear();
    // Only procedures that are services of the insurer's fee table are offered.
    // The file holds a record per register combination of the same pair: the
    // procedure is offered once, with the largest quantity any of them allows
    // (the account item does not say under which register it is billed).
    db::Query q;
    NaPrincipal(q);
    // MIN(S.A_NOME) picks one name when several services match the same code, and ordering by the
    // lowest ID_RL_PROC_COMPATIVEL keeps the sequence of the compatibility records.
    q.setSql(QStringLiteral(
        "SELECT R.CODIGO_COMPATIVEL, MIN(S.A_NOME) AS NOMEPROCEDIMENTO, MAX(R.QTDE_PERMITIDA) AS QTDE_PERMITIDA, R.COMPETENCIA "
        "FROM RL_PROC_COMPATIVEL R "
        "INNER JOIN SERVICOS S ON (COALESCE(TRIM(S.GRUPOSUS), '') || TRIM(S.A_CODAMB) = R.CODIGO_COMPATIVEL) "
        "WHERE S.TABELA = (SELECT C.TABHON FROM CONVENIO C WHERE C.CONVENIO = :CONVENIO) "
        "AND R.COMPETENCIA = :COMPETENCIA AND R.CODIGO_PRINCIPAL = :CODIGO "
        "GROUP BY R.CODIGO_COMPATIVEL, R.COMPETENCIA "
        "ORDER BY MIN(R.ID_RL_PROC_COMPATIVEL)"));
    q.setParam(QStringLiteral("CONVENIO"), regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO"));
    q.setParam(QStringLiteral("COMPETENCIA"), competencia.trimmed());
    q.setParam(QStringLiteral("CODIGO"), codigo_principal.trimmed());
    q.cutLongTextParams = true;
    q.open();
    for (; !q.eof(); q.next()) {
        const QString codigo = regra::tx(&q, "CODIGO_COMPATIVEL").trimmed();
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        // The bare code is kept apart because the grid shows it masked; it must be added once per
        // inserted row, or the row numbers would point at the wrong code.
        m_codigos << codigo;
        const QString textos[] = {compatibilidade::mascaraCodigo(codigo), regra::tx(&q, "NOMEPROCEDIMENTO"),
                                  regra::tx(&q, "QTDE_PERMITIDA"), compatibilidade::mascaraCompetencia(regra::tx(&q, "COMPETENCIA"))};
        for (int c = 0; c < 4; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(textos[c]));
    }
    DBGrid1->resizeColumnToContents(0);
}

void TCompatibilidade::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    // Emptied before the test, so an OK without a selection hands over an empty list. Both paths
    // end in accept(), and the opener can tell them apart only by Lista_PK.
    Lista_PK.clear();
    if (m_ordem.isEmpty()) {
        ui::information(QStringLiteral("Selecione ao menos 1 código"));
        accept();
        return;
    }
    // With m_ordem 2, 0 the list becomes the code of row 2, then that of row 0.
    for (int r : m_ordem) Lista_PK << m_codigos.value(r);
    BitBtn1->setEnabled(true);
    accept();
}
