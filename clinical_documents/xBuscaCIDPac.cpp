/*
 * Lists the diagnoses of one patient in a grid and hands the chosen code back to the opener. The
 * constructor prepares the query and wires it to the grid but does not open it; the rows are
 * loaded when the dialog is shown. Double click and the OK button end in the same accept(). The
 * query stays open after that, which is what lets cid() read the current row once the dialog has
 * closed.
 */
#include "clinical_documents/xBuscaCIDPac.h"

#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_xBuscaCIDPac.h"

TListaCIDPac::TListaCIDPac(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TListaCIDPac>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    CID = new db::Query(s.Fatura, s.TransFatura, this);
    // The distinct covers the date too, so a code recorded on two dates gives two rows, and twice
    // on one date gives one. "order by 3" is the date column.
    CID->setSql(QStringList{QStringLiteral("select distinct CID.CID10, CID.DESCR, cps1.a_datafat, CID.tratamento from cps1"),
                            QStringLiteral("inner join cid on (cps1.codigopac = :codigopac and cid.cid10 = cps1.a_cid)"),
                            QStringLiteral("order by 3 desc")});
    CID->addField(QStringLiteral("A_DATAFAT"))->displayFormat = QStringLiteral("dd/MM/yy");
    xCID = new db::DataSource(CID, this);
    m_ui->DBGrid3->setDataSource(xCID);
    m_ui->DBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->DBGrid3->setColumns({{QStringLiteral("CID10"), QStringLiteral("CID10"), 60},
                               {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 260},
                               {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 80},
                               {QStringLiteral("TRATAMENTO"), QStringLiteral("Observação"), 200}});
    connect(m_ui->DBGrid3, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid3DblClick(); }));
    connect(m_ui->BotaoOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TListaCIDPac::~TListaCIDPac()
{
    // The grid and the source are both children of the dialog and are destroyed after this body,
    // so the link between them is cut first.
    m_ui->DBGrid3->setDataSource(nullptr);
}

void TListaCIDPac::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Loading at show time means that a dialog used again lists the patient of that moment, not
    // the one before.
    ui::runGuarded([this] { FormShow(); });
}

void TListaCIDPac::FormShow()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    CID->close();
    // With no open attendance, or an empty one, there is no row to read the patient from, so 0 is
    // passed. The query was closed first so that open() runs it with the new value.
    CID->setParam(QStringLiteral("codigopac"), c->active() && !c->isEmpty() ? regra::inteiro(c, "CODIGOPAC") : 0);
    CID->open();
}

void TListaCIDPac::DBGrid3DblClick()
{
    m_ui->BotaoOk->click();
}

QString TListaCIDPac::cid() const
{
    return CID->active() && !CID->isEmpty() ? CID->fieldByName(QStringLiteral("CID10"))->asString().trimmed() : QString();
}

void TListaCIDPac::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control, as in the system's other dialogs.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The event is not passed on: QDialog's own handling of Enter would press the default
        // button and could close the dialog.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
