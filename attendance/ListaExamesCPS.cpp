/*
 * Fills a four-column table with the requested exams of one attendance and closes on its button.
 * The constructor lays out the grid once; Carrega can then run repeatedly, since it empties the
 * rows before reading CPS6 again in SEQUENCIA order.
 */
#include "attendance/ListaExamesCPS.h"

#include <QtCore/QStringList>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "ui_ListaExamesCPS.h"

TListaExamesCPS::TListaExamesCPS(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::ListaExamesCPS>())
{
    m_ui->setupUi(this);
    GridExames = m_ui->GridExames;
    GridExames->setColumnCount(4);
    GridExames->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Exame"), QStringLiteral("Qtde"), QStringLiteral("Situação")});
    GridExames->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GridExames->verticalHeader()->hide();
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TListaExamesCPS::~TListaExamesCPS() = default;

int TListaExamesCPS::Carrega(int codigoCPS)
{
    m_ui->LabelAtendimento->setText(QStringLiteral("Atendimento: ") + QString::number(codigoCPS));
    db::Query q;
    // The cells are filled by field index, so the order of these four columns has to match the
    // headings set in the constructor.
    NaPrincipal(q)->setSql(QStringLiteral("SELECT CODIGOAMB, PROCEDIMENTO, QTDE, A_SITUACAO FROM CPS6 WHERE CODIGOCPS6 = :CPS ORDER BY SEQUENCIA"));
    q.setParam(QStringLiteral("CPS"), codigoCPS);
    GridExames->setRowCount(0);
    for (q.open(); !q.eof(); q.next()) {
        const int linha = GridExames->rowCount();
        GridExames->insertRow(linha);
        // The table takes ownership of the items, and setRowCount(0) deletes them on the next
        // load.
        for (int c = 0; c < 4; ++c) GridExames->setItem(linha, c, new QTableWidgetItem(q.field(c)->asString().trimmed()));
    }
    return GridExames->rowCount();
}
