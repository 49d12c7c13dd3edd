/*
 * Lets the user enter the used quantities of a kit's materials for one attendance. The constructor
 * ties one dataset, through one data source, to both the grid and the edit box, so the box works
 * on the grid's current row. Abre supplies the parameters and loads the rows, so it has to be
 * called before there is anything to edit. A posted row runs the update procedure and is
 * committed, and closing passes through done(), which can keep the window open.
 */
#include "attendance/FichaGasto.h"

#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QPushButton>

#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Database.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_FichaGasto.h"

TFichaGasto::TFichaGasto(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::FichaGasto>())
{
    m_ui->setupUi(this);
    DBCtrlGrid1 = m_ui->DBCtrlGrid1;
    DBEdit1 = m_ui->DBEdit1;
    Concluido = m_ui->Concluido;

    // The connection and transaction belong to SGBD(), so the commit after a post covers whatever
    // else is pending in TransFatura.
    FichaGasto = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, this);
    FichaGasto->setObjectName(QStringLiteral("FichaGasto"));
    FichaGasto->setSql(QStringList{
        QStringLiteral("select fichagasto.codigocps, fichagasto.codtratamento, fichagasto.codpacote, fichagasto.codusuario, "
                       "fichagasto.codigomm, matmed.a_nome, fichagasto.qtde, fichagasto.qtdepadrao from fichagasto(:cps, "
                       ":tratamento, :pacote, :usuario)"),
        QStringLiteral("inner join matmed on (matmed.codigomm = fichagasto.codigomm)"), QStringLiteral("order by matmed.a_nome")});
    // The quantity as this window read it goes along: the procedure stores
    // nothing when another station changed it meanwhile, and the row is
    // read again for the user to see.
    FichaGasto->modifySql() = QStringList{
        QStringLiteral("EXECUTE PROCEDURE FICHAGASTOUPDATE(:CODIGOCPS,:CODTRATAMENTO,:CODPACOTE, :CODUSUARIO, :CODIGOMM, :QTDE, :OLD_QTDE)")};
    // Calls the same procedure with the row's own field values as parameters and narrows the
    // result to one material. Keep its columns in step with the opening select.
    FichaGasto->refreshSql() = QStringList{
        QStringLiteral("select fichagasto.codigocps, fichagasto.codtratamento, fichagasto.codpacote, fichagasto.codusuario, "
                       "fichagasto.codigomm, matmed.a_nome, fichagasto.qtde, fichagasto.qtdepadrao from fichagasto(:CODIGOCPS, "
                       ":CODTRATAMENTO, :CODPACOTE, :CODUSUARIO)"),
        QStringLiteral("inner join matmed on (matmed.codigomm = fichagasto.codigomm)"),
        QStringLiteral("where fichagasto.codigomm = :CODIGOMM")};
    // Each posted quantity is stored at once.
    FichaGasto->afterPost = [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); };
    xFichaGasto = new db::DataSource(this);
    xFichaGasto->setDataSet(FichaGasto);

    DBCtrlGrid1->setDataSource(xFichaGasto);
    DBCtrlGrid1->setColumns({{QStringLiteral("CODIGOMM"), QStringLiteral("Cód."), 70},
                             {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 320},
                             {QStringLiteral("QTDEPADRAO"), QStringLiteral("Qtde Padrão"), 80},
                             {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 60}});
    // Typing goes through DBEdit1 alone.
    DBCtrlGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBCtrlGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #A6CAF0; selection-color: black; }"));
    DBEdit1->setDataSource(xFichaGasto);
    DBEdit1->setDataField(QStringLiteral("QTDE"));
    DBEdit1->installEventFilter(this);
    connect(Concluido, &QPushButton::clicked, this, ui::guarded([this] { accept(); }));
}

// Defined here because unique_ptr needs the complete Ui::FichaGasto, which the header only
// declares.
TFichaGasto::~TFichaGasto() = default;

void TFichaGasto::Abre(double cps, int pacote, int usuario)
{
    FichaGasto->close();
    FichaGasto->setParam(QStringLiteral("cps"), cps);
    FichaGasto->setParam(QStringLiteral("tratamento"), 0);
    FichaGasto->setParam(QStringLiteral("pacote"), pacote);
    FichaGasto->setParam(QStringLiteral("usuario"), usuario);
    FichaGasto->open();
    // Only the quantity is typed.
    for (int i = 0; i < FichaGasto->fieldCount(); ++i)
        FichaGasto->field(i)->readOnly = FichaGasto->field(i)->fieldName().compare(QLatin1String("QTDE"), Qt::CaseInsensitive) != 0;
}

void TFichaGasto::DBEdit1DblClick()
{
    if (!FichaGasto->active() || FichaGasto->isEmpty()) return;
    if (FichaGasto->fieldByName(QStringLiteral("QTDE"))->asInteger() != 0) return;
    // A row already being edited skips this call. With QTDE 0 and QTDEPADRAO 3 the field becomes
    // 3, but stays unposted until the row is posted, at the latest by done().
    if (FichaGasto->state() == db::State::Browse) FichaGasto->edit();
    FichaGasto->fieldByName(QStringLiteral("QTDE"))->setValue(FichaGasto->fieldByName(QStringLiteral("QTDEPADRAO"))->value());
}

bool TFichaGasto::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBEdit1 && e->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] { DBEdit1DblClick(); });
        // Consumes the double click, so the edit box doesn't also apply its own word selection.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFichaGasto::done(int r)
{
    // A quantity still being typed is stored with the closing.
    const bool gravou = ui::runGuarded([this] {
        // The typed text must reach the field before checkBrowseMode posts the row; in the reverse
        // order it would miss that post.
        DBEdit1->commit();
        if (FichaGasto->active()) FichaGasto->checkBrowseMode();
    });
    // Accept, reject and Esc all end up here, so a failed post leaves the dialog open with the
    // entry still at hand.
    if (gravou) QDialog::done(r);
}
