/*
 * Shows the procedures of one appointment in a table and passes additions and removals to
 * procmarc, which gives back a refusal text or an empty string. FormActivate stores the
 * appointment number and the patient the caller saw, and both go with each change. The table is
 * never edited in place: carrega rebuilds it from the database, and the hidden row key it leaves
 * in the first column is what a removal uses. FormActivate has to run before the window is shown,
 * and again for each appointment when the window is reused.
 */
#include "scheduling/RegMarcacaoProcedimentos.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/U_SGBD.h"
#include "lookups/ConsultaProc.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "scheduling/ProcedimentosMarcacao.h"

// Builds the widgets and connections only; the table stays empty and the number zero until
// FormActivate.
TRegMarcacaoProcedimentos::TRegMarcacaoProcedimentos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RegMarcacaoProcedimentos"));
    setWindowTitle(QStringLiteral("Procedimentos da Marcação"));
    resize(640, 360);
    auto* raiz = new QVBoxLayout(this);
    Cabecalho = new QLabel(this);
    raiz->addWidget(Cabecalho);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Cód. Procedimento"), QStringLiteral("Procedimento"), QStringLiteral("Quantidade")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only because nothing here would write an edited cell back.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    Quantidade = new QSpinBox(this);
    Quantidade->setObjectName(QStringLiteral("Quantidade"));
    // The lower bound of 1 keeps a zero or negative quantity from reaching procmarc::inclui.
    Quantidade->setRange(1, 999);
    botoes->addWidget(Quantidade);
    SpeedButton1 = new QPushButton(QStringLiteral("Incluir"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Incluir Item (INS)"));
    SpeedButton2 = new QPushButton(QStringLiteral("Excluir"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Excluir o procedimento"));
    SpeedButton3 = new QPushButton(QStringLiteral("Fechar"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    botoes->addStretch();
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        // In a dialog, push buttons are auto-default, so Enter could press one; with this off,
        // Enter does not add or remove by accident.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, &QDialog::accept);
}

void TRegMarcacaoProcedimentos::FormActivate(int numero, const opmarc::Exibido& visto)
{
    // Both members are set before carrega, which binds m_numero in its query.
    m_numero = numero;
    m_visto = visto;
    carrega();
}

void TRegMarcacaoProcedimentos::carrega()
{
    // Emptied first, since the loop only appends and a reload would otherwise double the rows.
    DBGrid1->setRowCount(0);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The LEFT JOIN keeps a procedure whose service is no longer in SERVICOS, with its name blank.
    q.setSql(QStringList{QStringLiteral("SELECT MARCACAO_PROC.*, SERVICOS.A_NOME FROM MARCACAO_PROC"),
                         QStringLiteral("LEFT JOIN SERVICOS ON (SERVICOS.CODIGOSERV = MARCACAO_PROC.ID_SERVICO)"),
                         QStringLiteral("WHERE (MARCACAO_PROC.ID_MARCACAO = :NUMERO)"), QStringLiteral("ORDER BY MARCACAO_PROC.ID_MARCACAOPROC")});
    q.setParam(QStringLiteral("NUMERO"), m_numero);
    for (q.open(); !q.eof(); q.next()) {
        const int linha = DBGrid1->rowCount();
        DBGrid1->insertRow(linha);
        // The column name is spelled this way in the query's result; correcting it here alone
        // would break the read.
        auto* codigo = new QTableWidgetItem(q.fieldByName(QStringLiteral("PROCEDIEMNTO"))->asString().trimmed());
        // The row key travels unseen with the code cell; SpeedButton2Click reads it back from
        // there.
        codigo->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID_MARCACAOPROC"))->asInteger());
        DBGrid1->setItem(linha, 0, codigo);
        DBGrid1->setItem(linha, 1, new QTableWidgetItem(q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed()));
        DBGrid1->setItem(linha, 2, new QTableWidgetItem(q.fieldByName(QStringLiteral("QTDE"))->asString()));
    }
    Cabecalho->setText(QStringLiteral("Marcação nº %1").arg(m_numero));
    // Rows come in key order, so the last is the one with the highest key. An empty table selects
    // nothing, which leaves a removal without a current row.
    if (DBGrid1->rowCount()) DBGrid1->selectRow(DBGrid1->rowCount() - 1);
}

void TRegMarcacaoProcedimentos::SpeedButton1Click(const QString& tecla)
{
    // The right is asked for the parent window, and for the dialog itself only when it has no
    // parent; this comes before the lookup opens.
    ExigeDireito(parentWidget() ? parentWidget() : this, "ALTERAR");
    if (!m_numero) return;
    QString codigo;
    // When set, the hook replaces the lookup window altogether.
    if (escolheProcedimento) {
        codigo = escolheProcedimento(tecla);
    } else if (TConsultaProc* p = ConsultaProc()) {
        p->TeclaInicial = tecla;
        // Group "03" and code "1234" become "031234"; closing without a choice leaves the code
        // empty and ends below.
        if (p->ShowModalParts() == TConsultaProc::Escolheu) codigo = p->Query1GRUPOSUS().trimmed() + p->CodigoAMB().trimmed();
    }
    if (codigo.trimmed().isEmpty()) return;
    QStringList avisos;
    // A non-empty result is a refusal: it is shown and the table stays as it was. The notices are
    // shown only when the procedure was accepted.
    const QString recusa = procmarc::inclui(m_numero, codigo.trimmed(), Quantidade->value(), &avisos, m_visto);
    if (!recusa.isEmpty()) {
        ui::warning(recusa);
        return;
    }
    for (const QString& a : avisos) ui::information(a);
    carrega();
}

void TRegMarcacaoProcedimentos::SpeedButton2Click()
{
    ExigeDireito(parentWidget() ? parentWidget() : this, "ALTERAR");
    const int linha = DBGrid1->currentRow();
    // currentRow is -1 when there is no current row.
    if (linha < 0) return;
    if (!ui::confirm(QStringLiteral("Gostaria realmente de excluir o procedimento?"))) return;
    const QString recusa = procmarc::exclui(DBGrid1->item(linha, 0)->data(Qt::UserRole).toInt(), m_numero, m_visto);
    if (!recusa.isEmpty()) ui::warning(recusa);
    // Reloaded after a refusal too, so the table again matches what is stored.
    carrega();
}

void TRegMarcacaoProcedimentos::keyPressEvent(QKeyEvent* e)
{
    // Ins adds; F1 or a letter opens the lookup starting there.
    if (e->key() == Qt::Key_Insert || e->key() == Qt::Key_F1) {
        ui::runGuarded([this] { SpeedButton1Click(); });
        return;
    }
    // Shift or any other modifier disqualifies the key. A plain "c" arrives at the lookup as "C".
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z && e->modifiers() == Qt::NoModifier) {
        const QString letra = e->text().toUpper();
        ui::runGuarded([this, letra] { SpeedButton1Click(letra); });
        return;
    }
    // The base class still handles the rest, such as Esc closing the dialog.
    QDialog::keyPressEvent(e);
}
