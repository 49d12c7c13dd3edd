/*
 * Modal dialog that lists the batches of one product in one stock room and leaves the cursor on
 * the row the user picks. The caller sets Produto and Estoque, calls ShowModal, and on result 1
 * reads the batch and expiry from the two getters. The list is read again each time the dialog is
 * shown, and the check box swaps one line of the query to include batches whose quantities sum to
 * zero.
 */
#include "pharmacy/SelecionaLoteValidade.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QPalette>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// Movements of +10 and -10 sum to 0 and hide the batch, while a negative sum such as 5 - 8 = -3 is
// still listed. Both variants leave out rows with a blank batch.
const char* const kLoteSomaNaoNula = " having sum(qtde)<>0 AND (trim(LOTE)<>'') ";
const char* const kLoteTodos = " having (trim(LOTE)<>'') ";

}  // namespace

TSelecionaLoteValidade::TSelecionaLoteValidade(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelecionaLoteValidade"));
    setWindowTitle(QStringLiteral("Escolha o Lote"));
    resize(460, 360);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    PanelTopo = new QLabel(this);
    PanelTopo->setObjectName(QStringLiteral("PanelTopo"));
    PanelTopo->setAutoFillBackground(true);
    topo->addWidget(PanelTopo, 1);
    LotePositivo = new QCheckBox(QStringLiteral("Todos"), this);
    LotePositivo->setObjectName(QStringLiteral("LotePositivo"));
    topo->addWidget(LotePositivo);
    raiz->addLayout(topo);

    TSGBD* s = SGBD();
    LoteValidade = new db::Query(s ? s->Almoxa : nullptr, s ? s->TransAlmoxa : nullptr, this);
    LoteValidade->setObjectName(QStringLiteral("LoteValidade"));
    LoteValidade->setSql(QStringList{QStringLiteral("SELECT LOTE, VALIDADE, sum(qtde) AS qtde from lotevalidade(:numero,:stok)"),
                                     QStringLiteral("GROUP BY 1, 2"), QLatin1String(kLoteSomaNaoNula), QStringLiteral("ORDER BY 2, 1")});
    LoteValidade->addField(QStringLiteral("VALIDADE"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    LoteValidade->addField(QStringLiteral("QTDE"))->displayFormat = QStringLiteral("#,##0");
    m_fonte = new db::DataSource(LoteValidade, this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_fonte);
    DBGrid1->setColumns({{QStringLiteral("LOTE"), QStringLiteral("Lote"), 160},
                         {QStringLiteral("VALIDADE"), QStringLiteral("Validade"), 110},
                         {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 90}});
    raiz->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cancela"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    raiz->addLayout(botoes);
    // Without the shared data module the dialog keeps the default colours.
    if (TDados* d = Dados()) {
        DBGrid1->setTitleColor(d->CorDBGridTit);
        QPalette p = PanelTopo->palette();
        p.setColor(QPalette::Window, d->CorTitulo);
        p.setColor(QPalette::WindowText, Qt::white);
        PanelTopo->setPalette(p);
    }
    // The results are 1 and 3, but Escape or closing the window ends with QDialog's own 0, so
    // callers should test for 1 rather than for "not 3".
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(3); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { BitBtn1->click(); });
    // The clicked signal fires only on user action; calling setChecked from code would change the
    // box without changing the query.
    connect(LotePositivo, &QCheckBox::clicked, this, ui::guarded([this] { LotePositivoClick(); }));
}

TSelecionaLoteValidade::~TSelecionaLoteValidade() = default;

int TSelecionaLoteValidade::ShowModal() { return exec(); }

// Reading here rather than in the constructor lets one kept dialog serve different products, as
// long as Produto and Estoque are set before it is shown.
void TSelecionaLoteValidade::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { reabre(); });
    DBGrid1->setFocus();
}

// Closes first so that the new parameters take effect on opening. Without a database the query
// stays closed and the getters return empty values.
void TSelecionaLoteValidade::reabre()
{
    LoteValidade->close();
    if (!LoteValidade->database()) return;
    LoteValidade->setParam(QStringLiteral("numero"), Produto);
    LoteValidade->setParam(QStringLiteral("stok"), Estoque);
    LoteValidade->open();
}

void TSelecionaLoteValidade::LotePositivoClick()
{
    LoteValidade->close();
    // The query text may change only while it is closed; reabre then binds the parameters again
    // and opens it.
    LoteValidade->setSqlLine(2, QLatin1String(LotePositivo->isChecked() ? kLoteTodos : kLoteSomaNaoNula));
    reabre();
}

// Reads the row the cursor is on, whatever button ended the dialog, so after a cancel it still
// returns a batch. A closed or empty list gives empty text.
QString TSelecionaLoteValidade::LoteValidadeLOTE() const
{
    if (!LoteValidade->active() || LoteValidade->isEmpty()) return QString();
    return LoteValidade->fieldByName(QStringLiteral("LOTE"))->asString();
}

QDate TSelecionaLoteValidade::LoteValidadeVALIDADE() const
{
    // A batch stored without an expiry gives an invalid QDate, which the caller can detect with
    // isValid().
    if (!LoteValidade->active() || LoteValidade->isEmpty() || LoteValidade->fieldByName(QStringLiteral("VALIDADE"))->isNull()) return QDate();
    return LoteValidade->fieldByName(QStringLiteral("VALIDADE"))->asDateTime().date();
}
