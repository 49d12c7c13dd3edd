/*
 * Shows a product with its photo and the active products sharing its substance, with the insert
 * text of the selected one. Each showing of the dialog reruns both queries: MatMed reads the
 * product, and its SUB_CODI becomes the parameter of ListaGenerico. Moving in the grid fires
 * recordChanged on the data source, which refills the insert panel through mostraBula. The caller
 * sets the product before showing the dialog, and hiding it closes both queries.
 */
#include "lookups/Generico.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Generico.h"

namespace {

// Goes null by itself when the parent window destroys the dialog, so the next Generico() call
// makes a new one instead of using a dead pointer.
QPointer<TGenerico> genericoInstancia;

// Gives an empty string for a closed or empty query, so the labels can be filled without checking
// first.
QString genericoTexto(db::Query* q, const char* campo)
{
    if (!q->active() || q->isEmpty()) return {};
    return q->fieldByName(QLatin1String(campo))->asString().trimmed();
}

}  // namespace

TGenerico* Generico()
{
    if (!genericoInstancia) genericoInstancia = new TGenerico(QApplication::activeWindow());
    return genericoInstancia;
}

TGenerico::TGenerico(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TGenerico>())
{
    // setupUi creates the widgets, so it comes before the public pointers are copied from m_ui.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Generico"));
    Tipo = m_ui->Tipo;
    w_Produto = m_ui->w_Produto;
    w_Grupo = m_ui->w_Grupo;
    w_Marca = m_ui->w_Marca;
    w_NomeBula = m_ui->w_NomeBula;
    w_Foto = m_ui->w_Foto;
    w_Bula = m_ui->w_Bula;
    PageControl1 = m_ui->PageControl1;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    Tipo->hide();

    MatMed = new db::Query(this);
    MatMed->setObjectName(QStringLiteral("MatMed"));
    MatMed->setSql({QStringLiteral("SELECT FIRST 1 Produtos.NUMERO, Produtos.A_NOME, Produtos.MARCA, Produtos.SUB_CODI, Produtos.FOTO"),
                    QStringLiteral("FROM PRODUTOS Produtos"), QStringLiteral("WHERE NUMERO = :W_NUMERO")});
    // The product itself is not excluded, so it is listed too while active. The inner join drops
    // products whose SUB_CODI has no row in SUBSTANCIAS.
    ListaGenerico = new db::Query(this);
    ListaGenerico->setObjectName(QStringLiteral("ListaGenerico"));
    ListaGenerico->setSql({QStringLiteral("select Produtos.numero, Produtos.a_nome, Produtos.PRECOULTCOMPRA, Produtos.OBSERVACAO, "
                                          "Substancias.SUB_DESC"),
                           QStringLiteral("from PRODUTOS Produtos"),
                           QStringLiteral("INNER JOIN SUBSTANCIAS Substancias ON ( Substancias.SUB_CODIX = PRODUTOS.SUB_CODI )"),
                           QStringLiteral("WHERE Produtos.SUB_CODI = :SUB_CODI AND Produtos.ATIVO = 'S'"),
                           QStringLiteral("ORDER BY Produtos.A_NOME"), QStringLiteral("ASC")});
    m_fonte = new db::DataSource(ListaGenerico, this);
    m_fonte->autoEdit = false;
    DBGrid1->setDataSource(m_fonte);
    // abre() hides the price by its index, 2, so PRECOULTCOMPRA must stay the third column.
    DBGrid1->setColumns({ui::GridColumn{QStringLiteral("NUMERO"), QStringLiteral("Codigo"), 60},
                         ui::GridColumn{QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 380},
                         ui::GridColumn{QStringLiteral("PRECOULTCOMPRA"), QStringLiteral("Ult. Compra"), 90, false}});
    if (TDados* d = Dados()) {
        if (d->CorDBGrid.isValid()) DBGrid1->setOddRowColor(d->CorDBGrid);
        if (d->CorTitulo.isValid()) {
            QPalette p = m_ui->PanelBula->palette();
            p.setColor(QPalette::Window, d->CorTitulo);
            m_ui->PanelBula->setPalette(p);
        }
    }
    connect(m_fonte, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraBula(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TGenerico::~TGenerico()
{
    // The queries go with the window's children: their last news finds no window.
    m_fonte->disconnect(this);
}

// Only stores the number: the product is read when abre() opens MatMed at the next showing.
void TGenerico::setProduto(int numero)
{
    MatMed->close();
    MatMed->setParam(QStringLiteral("W_NUMERO"), QString::number(numero));
}

// Qt also sends this event when a minimized window is restored; abre() closes the queries first,
// so it can run again.
void TGenerico::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { abre(); });
}

void TGenerico::hideEvent(QHideEvent* e)
{
    MatMed->close();
    ListaGenerico->close();
    QDialog::hideEvent(e);
}

// The order matters: the queries get their database and transaction before opening, and MatMed
// opens first because its row supplies the substance for the list.
void TGenerico::abre()
{
    TSGBD* s = SGBD();
    for (db::Query* q : {MatMed, ListaGenerico}) {
        q->close();
        q->setDatabase(s ? s->Almoxa : nullptr);
        q->setTransaction(s ? s->TransAlmoxa : nullptr);
    }
    MatMed->open();
    // The last purchase price is for the stock's own users.
    DBGrid1->setColumnHidden(2, Tipo->text() != QLatin1String("ALMOXA"));
    // Product 25 named "Soro" reads "25 - Soro"; with no row the label is blank, not a lone dash.
    w_Produto->setText(MatMed->isEmpty() ? QString()
                                         : genericoTexto(MatMed, "NUMERO") + QStringLiteral(" - ") + genericoTexto(MatMed, "A_NOME"));
    w_Marca->setText(genericoTexto(MatMed, "MARCA"));
    QPixmap foto;
    if (!MatMed->isEmpty()) foto.loadFromData(MatMed->fieldByName(QStringLiteral("FOTO"))->value().toByteArray());
    // A QLabel holds either a pixmap or a text, so the "Sem foto" text is set after the null
    // pixmap.
    w_Foto->setPixmap(foto);
    if (foto.isNull()) w_Foto->setText(QStringLiteral("Sem foto"));
    // A product without a substance has no equivalents.
    ListaGenerico->setParam(QStringLiteral("SUB_CODI"), MatMed->isEmpty() ? QVariant() : MatMed->fieldByName(QStringLiteral("SUB_CODI"))->value());
    ListaGenerico->open();
    m_fonte->emitLayoutChanged();
    // The substance name comes from the list's current row, so it is blank when the list is empty.
    w_Grupo->setText(genericoTexto(ListaGenerico, "SUB_DESC"));
    mostraBula();
}

void TGenerico::mostraBula()
{
    w_NomeBula->setText(genericoTexto(ListaGenerico, "A_NOME"));
    const QString bula = (ListaGenerico->active() && !ListaGenerico->isEmpty())
                             ? ListaGenerico->fieldByName(QStringLiteral("OBSERVACAO"))->asString()
                             : QString();
    // Inserts may be stored as RTF or as plain text; the "{\rtf" prefix, after any leading blanks,
    // decides how the text is loaded.
    if (bula.trimmed().startsWith(QLatin1String("{\\rtf")))
        text::rtfToDocument(bula, w_Bula->document());
    else
        w_Bula->setPlainText(bula);
}
