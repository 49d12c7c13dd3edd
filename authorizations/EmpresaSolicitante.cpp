/*
 * Lets the user pick a requesting establishment from SOLICITANTE. Showing the dialog or typing in
 * the search box reloads the grid through lista, which starts at the given name. Confirming with
 * the button or a double click runs ok, which copies the current row into Nome and CNPJ for the
 * caller to read once the dialog closes.
 */
#include "authorizations/EmpresaSolicitante.h"

#include <QtCore/QVariant>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

namespace empresasol {

// Only the length is tested, not that the characters are digits: "01234567000189" becomes
// "01.234.567/0001-89", and a 13-character text comes back merely trimmed.
QString mascaraCnpj(const QString& cnpj)
{
    const QString c = cnpj.trimmed();
    if (c.size() != 14) return c;
    return c.left(2) + u'.' + c.mid(2, 3) + u'.' + c.mid(5, 3) + u'/' + c.mid(8, 4) + u'-' + c.mid(12, 2);
}

}  // namespace empresasol

TEmpresaSolicitante::TEmpresaSolicitante(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EmpresaSolicitante"));
    setWindowTitle(QStringLiteral("Escolha da Empresa "));
    resize(620, 420);
    auto* geral = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Selecione a Empresa para o qual deve ser Solicitado..."), this);
    auto* g = new QVBoxLayout(grupo);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Procurar por:"), grupo));
    Procurar = new QLineEdit(grupo);
    Procurar->setObjectName(QStringLiteral("Procurar"));
    linha->addWidget(Procurar, 1);
    g->addLayout(linha);
    Grade = new QTableWidget(0, 3, grupo);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setHorizontalHeaderLabels({QStringLiteral("CNPJ"), QStringLiteral("Nome"), QStringLiteral("CNES")});
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    // ok reads the name back from the grid, so an editable cell would let typed text pass for the
    // establishment's name.
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grade->verticalHeader()->hide();
    g->addWidget(Grade, 1);
    geral->addWidget(grupo, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    auto* bOk = new QPushButton(QStringLiteral("&Ok"), this);
    auto* bCancela = new QPushButton(QStringLiteral("&Cancela"), this);
    botoes->addWidget(bOk);
    botoes->addWidget(bCancela);
    geral->addLayout(botoes);
    // Each change of the text runs the query again. The text is upper-cased here because the
    // comparison in the SQL is made on NOME as stored.
    connect(Procurar, &QLineEdit::textChanged, this, ui::guarded([this] { lista(Procurar->text().toUpper()); }));
    connect(bOk, &QPushButton::clicked, this, ui::guarded([this] { ok(); }));
    connect(Grade, &QTableWidget::cellDoubleClicked, this, ui::guarded([this] { ok(); }));
    // Goes straight to reject without passing through ok, which is why Nome and CNPJ keep their
    // values.
    connect(bCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TEmpresaSolicitante::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // With an empty box the list starts at "A"; names that sort before it appear only when
    // something lower is typed.
    lista(Procurar->text().isEmpty() ? QStringLiteral("A") : Procurar->text().toUpper());
}

// The text is a starting point, not a filter: "SAO" lists names from there on, running into later
// letters, up to 500 rows.
void TEmpresaSolicitante::lista(const QString& aPartirDe)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 500 CNPJ, NOME, CNES FROM SOLICITANTE WHERE NOME >= :NOME ORDER BY NOME ASC"));
    q.setParam(QStringLiteral("NOME"), aPartirDe);
    q.open();
    Grade->setRowCount(0);
    for (; !q.eof(); q.next()) {
        const int r = Grade->rowCount();
        Grade->insertRow(r);
        const QString cnpj = q.fieldByName(QStringLiteral("CNPJ"))->asString().trimmed();
        auto* c = new QTableWidgetItem(empresasol::mascaraCnpj(cnpj));
        // The cell shows the masked number, so the bare one is kept beside it for ok to return.
        c->setData(Qt::UserRole, cnpj);
        Grade->setItem(r, 0, c);
        Grade->setItem(r, 1, new QTableWidgetItem(q.fieldByName(QStringLiteral("NOME"))->asString().trimmed()));
        Grade->setItem(r, 2, new QTableWidgetItem(q.fieldByName(QStringLiteral("CNES"))->asString().trimmed()));
    }
    // Gives ok a current row even when the user confirms without clicking in the grid.
    if (Grade->rowCount() > 0) Grade->selectRow(0);
}

void TEmpresaSolicitante::ok()
{
    const int r = Grade->currentRow();
    // An empty grid has current row -1 and no items to read, so the earlier choice is kept.
    if (r >= 0) {
        CNPJ = Grade->item(r, 0)->data(Qt::UserRole).toString();
        Nome = Grade->item(r, 1)->text();
    }
    accept();
}
