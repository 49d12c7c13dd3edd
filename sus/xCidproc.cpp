/*
 * Modal picker that lists the procedures linked to one CID under an insurer's fee table and lets
 * the user choose one. The caller fills in the public fields before showing the dialog, since each
 * show event runs the query again from them. The rows reach the grid through the data source, and
 * the grid's current row is the query's current record. After an accepted dialog, the caller reads
 * the choice from that same query, so it must still be open.
 */
#include "sus/xCidproc.h"

#include <QtCore/QStringList>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

TCIDPROC::TCIDPROC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCIDPROC"));
    setWindowTitle(QStringLiteral("Procedimentos associados ao Cid"));
    resize(640, 420);
    TSGBD* s = SGBD();
    Query1 = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    Query1->setObjectName(QStringLiteral("Query1"));
    m_fonte = new db::DataSource(Query1, this);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_fonte);
    DBGrid1->setColumns({{QStringLiteral("PROCEDIMENTO"), QStringLiteral("Procedimento"), 110},
                         {QStringLiteral("NOMEPROCEDIMENTO"), QStringLiteral("Nome"), 400},
                         {QStringLiteral("CID10"), QStringLiteral("CID10"), 60}});
    LigaPintaLinhasGrade(*DBGrid1);
    layout->addWidget(DBGrid1);
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancela = new QPushButton(QStringLiteral("&Cancela"), this);
    cancela->setObjectName(QStringLiteral("BitBtn2"));
    barra->addWidget(ok);
    barra->addWidget(cancela);
    layout->addLayout(barra);
    // Shared by OK and the double-click: with no row or a blank code the dialog stays open, so
    // acceptance implies a non-empty code.
    const auto escolhe = [this] {
        if (!procedimento().isEmpty()) accept();
    };
    connect(ok, &QPushButton::clicked, this, ui::guarded(escolhe));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded(escolhe));
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
}

TCIDPROC::~TCIDPROC()
{
    if (m_fonte) m_fonte->disconnect(this);
}

void TCIDPROC::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { prepara(); });
}

void TCIDPROC::prepara()
{
    // The procedures of the attendance's insurer's fee table linked to the CID.
    Query1->close();
    // The join needs both code and group, as the two together form PROCEDIMENTO. An insurer
    // without a row in CONVENIO makes the subquery null, which matches nothing and leaves the list
    // empty.
    Query1->setSql(QStringLiteral(
        "SELECT DISTINCT C.GRUPOSUS||C.CODIGOAMB AS PROCEDIMENTO, S.A_NOME AS NOMEPROCEDIMENTO, CID10 FROM CIDPROC C "
        "INNER JOIN SERVICOS S ON (S.A_CODAMB=C.CODIGOAMB AND S.GRUPOSUS=C.GRUPOSUS) "
        "WHERE S.TABELA=(SELECT V.TABHON FROM CONVENIO V WHERE V.CONVENIO = :CONVENIO) AND CID10=:CID"));
    db::DataSet* c = DadosAtendimento() ? DadosAtendimento()->CPS1 : nullptr;
    const int doAtendimento = c && c->active() && !c->isEmpty() ? regra::inteiro(c, "CONVENIO") : 0;
    // An explicit insurer wins: 12 here beats an attendance's 10, 0 falls back to that 10, and 0
    // with no open attendance stays 0.
    Query1->setParam(QStringLiteral("CONVENIO"), convenio > 0 ? convenio : doAtendimento);
    // The SQL compares by equality, so " j18 " is sent as "J18".
    Query1->setParam(QStringLiteral("CID"), novocidproc.trimmed().toUpper());
    Query1->cutLongTextParams = true;
    Query1->open();
}

QString TCIDPROC::procedimento() const
{
    if (!Query1->active() || Query1->isEmpty()) return {};
    return regra::tx(Query1, "PROCEDIMENTO").trimmed();
}
