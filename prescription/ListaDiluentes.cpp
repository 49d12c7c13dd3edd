/*
 * Shows the diluents of one kit in a grid and writes the one double-clicked into the current
 * medicine item. The list query and the writing step are static, so another dialog can use them
 * with its own query and items. The kit number is not set here: the caller puts it into the
 * query's PACOTE parameter before the window is shown, because showing it is what runs the query.
 */
#include "prescription/ListaDiluentes.h"

#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtWidgets/QLabel>

#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "prescription/MedicacaoRegras.h"
#include "ui_ListaDiluentes.h"

TListaDiluentes::TListaDiluentes(db::DataSet* itens, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TListaDiluentes>()), m_itens(itens)
{
    m_ui->setupUi(this);
    DBGrid1 = m_ui->DBGrid1;
    PanelFechar = m_ui->PanelFechar;
    PanelDica = m_ui->PanelDica;
    Diluente = criaDiluentes(this);
    DBGrid1->setDataSource(new db::DataSource(Diluente, this));
    DBGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 60},
                         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 50},
                         {QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição"), 320}});
    LigaPintaLinhasGrade(*DBGrid1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid1DblClick(); }));
    // A QLabel has no clicked signal, so the mouse release on these two is caught in eventFilter.
    for (QLabel* l : {PanelFechar, PanelDica}) l->installEventFilter(this);
}

TListaDiluentes::~TListaDiluentes() = default;

db::Query* TListaDiluentes::criaDiluentes(QObject* dono)
{
    auto* q = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, dono);
    q->setObjectName(QStringLiteral("Diluente"));
    // The left join keeps a diluent whose code has no row in MATMED; it then shows only its own
    // description, if it has one.
    q->setSql(QStringList{QStringLiteral("SELECT P.INDICE, P.CODIGO, P.QUANTIDADE,"),
                          QStringLiteral("COALESCE(NULLIF(TRIM(P.DESCRICAO), ''), M.A_NOME) AS DESCRICAO"),
                          QStringLiteral("FROM PACOTE_DILUENTE P LEFT JOIN MATMED M ON (M.CODIGOMM = P.CODIGO)"),
                          QStringLiteral("WHERE P.PACOTE = :PACOTE"), QStringLiteral("ORDER BY P.INDICE")});
    return q;
}

void TListaDiluentes::poeDiluente(db::DataSet& itens, db::Query& diluente)
{
    if (!diluente.active() || diluente.isEmpty() || !itens.active()) return;
    // The material name is passed empty because the query has already put it in DESCRICAO where
    // the row had no text.
    const QString texto = prescricao::TextoDiluente(diluente.fieldByName(QStringLiteral("DESCRICAO"))->asString(),
                                                    diluente.fieldByName(QStringLiteral("QUANTIDADE"))->asInteger(), QString());
    // An item already being inserted or edited takes the text as it is; only a browsing dataset is
    // put into edit, and an empty one has no row to edit. Posting is left to the caller.
    if (itens.state() == db::State::Browse) {
        if (itens.isEmpty()) return;
        itens.edit();
    }
    regra::poe(&itens, "DILUENTE", texto.left(150));
}

void TListaDiluentes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] {
        // Closing first makes every show read the list again with the PACOTE set at that moment.
        Diluente->close();
        Diluente->open();
    });
}

void TListaDiluentes::DBGrid1DblClick()
{
    // The window closes with accept even when poeDiluente found nothing to write.
    if (m_itens) poeDiluente(*m_itens, *Diluente);
    accept();
}

bool TListaDiluentes::eventFilter(QObject* o, QEvent* e)
{
    if ((o == PanelFechar || o == PanelDica) && e->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
