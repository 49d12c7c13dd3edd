/*
 * Keeps the label list in an editable grid and prints what the grid holds at that moment, not the
 * list it was filled from. Preenche writes the beds, the user may change any of them, and
 * PrinterClick reads the rows back, has them turned into printer text and sends it to the callback
 * or to the configured port. Grid row 0 holds titles, so both directions start at row 1.
 */
#include "inpatient/ImpEtiquetaNut.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "data/ArquivosValores.h"
#include "patients/Etiquetas.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ImpEtiquetaNut.h"

namespace {

QString ienCelula(const QTableWidget* g, int linha, int coluna)
{
    const QTableWidgetItem* it = g->item(linha, coluna);
    return it ? it->text() : QString();
}

// Reuses the cell's item when there is one; otherwise the table takes ownership of the new item.
void ienEscreve(QTableWidget* g, int linha, int coluna, const QString& texto)
{
    if (QTableWidgetItem* it = g->item(linha, coluna))
        it->setText(texto);
    else
        g->setItem(linha, coluna, new QTableWidgetItem(texto));
}

}  // namespace

TImpEtiquetaNut::TImpEtiquetaNut(QWidget* parent) : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::TImpEtiquetaNut>())
{
    m_ui->setupUi(this);
    StringGrid1 = m_ui->StringGrid1;
    const int larguras[] = {40, 71, 153, 77};
    for (int i = 0; i < 4; ++i) StringGrid1->setColumnWidth(i, larguras[i]);
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->verticalHeader()->setSectionsMovable(true);
    StringGrid1->horizontalHeader()->setSectionsMovable(true);
    StringGrid1->setHorizontalHeaderLabels({QString(), QStringLiteral("Leito"), QStringLiteral("Dieta"), QStringLiteral("Quantidade")});
    connect(m_ui->Printer, &QPushButton::clicked, this, ui::guarded([this] { PrinterClick(); }));
}

// Defined here, where the generated Ui class is complete, because the header only declares it and
// unique_ptr needs the full type to delete it.
TImpEtiquetaNut::~TImpEtiquetaNut() = default;

void TImpEtiquetaNut::Preenche(const QList<listasint::LinhaFolha>& linhas)
{
    if (linhas.isEmpty()) return;
    // The titles empty the three columns below them.
    for (int c = 1; c < 4; ++c)
        for (int r = 0; r < StringGrid1->rowCount(); ++r) ienEscreve(StringGrid1, r, c, QString());
    // The grid grows but never shrinks: 3 beds need 4 rows, and with 10 already there the rows
    // after the third bed stay, blank in the three columns cleared above.
    if (StringGrid1->rowCount() < linhas.size() + 1) StringGrid1->setRowCount(linhas.size() + 1);
    ienEscreve(StringGrid1, 0, 1, QStringLiteral("Leito"));
    ienEscreve(StringGrid1, 0, 2, QStringLiteral("Dieta"));
    ienEscreve(StringGrid1, 0, 3, QStringLiteral("Quantidade"));
    for (int k = 1; k <= linhas.size(); ++k) {
        const listasint::LinhaFolha& l = linhas.at(k - 1);
        ienEscreve(StringGrid1, k, 0, QString::number(k));
        ienEscreve(StringGrid1, k, 1, l.leito);
        ienEscreve(StringGrid1, k, 2, l.dieta);
        ienEscreve(StringGrid1, k, 3, l.quantidade);
    }
}

void TImpEtiquetaNut::PrinterClick()
{
    QList<listasint::LinhaFolha> linhas;
    // Every row below the titles is handed over, blank ones included.
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        linhas << listasint::LinhaFolha{ienCelula(StringGrid1, r, 1), ienCelula(StringGrid1, r, 2), ienCelula(StringGrid1, r, 3)};
    int invalida = 0;
    const std::optional<QByteArray> texto = listasint::textoFolhaEtiquetas(linhas, &invalida);
    // One quantity that cannot be used stops the whole sheet; nothing has been sent yet, so the
    // user can correct the cell and print again.
    if (!texto) {
        ui::warning(QStringLiteral("Quantidade inválida na linha %1: informe um número inteiro.").arg(invalida));
        return;
    }
    if (saida) {
        saida(*texto);
    } else {
        const QString porta = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("impressao"),
                                                                                     QStringLiteral("portprint"), QString())
                                                   : QString();
        const QByteArray bytes = *texto;
        // The callback holds bytes by reference, so it may only be used while this call runs.
        etiquetas::envia(porta, bytes, [&bytes] {
            return etiquetas::documentoTexto(QStringLiteral("Impressão de Etiqueta"), bytes, 210, 297);
        });
    }
    ui::information(QStringLiteral("Termino de Impressão"));
}
