/*
 * Draws a bar chart from the rows of a query. carrega copies names and quantities into m_barras,
 * so painting does not go back to the query, and both carrega and limpa end with update(), which
 * has Qt repaint later. paintEvent scales heights to the largest value, while marca divides by the
 * sum, so the tallest bar need not read 100%.
 */
#include "pharmacy/GraficoBarras.h"

#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <cmath>

#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// The hue wraps at 360: bars 0 to 3 get 0, 137, 274 and 51.
QColor graficoCor(int i)
{
    // Hues spread around the circle so that neighbours differ.
    return QColor::fromHsv((i * 137) % 360, 170, 220);
}

}  // namespace

TGraficoBarras::TGraficoBarras(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(280, 180);
}

void TGraficoBarras::carrega(db::Query& q)
{
    m_barras.clear();
    if (q.active()) {
        for (q.first(); !q.eof(); q.next())
            m_barras.push_back({q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed(),
                                q.fieldByName(QStringLiteral("QUANTIDADE"))->asFloat()});
        q.first();
    }
    update();
}

void TGraficoBarras::limpa()
{
    m_barras.clear();
    update();
}

// Each share is rounded by itself, so three equal bars read 33% each, 99% together. An index out
// of range or a total not above zero gives an empty text.
QString TGraficoBarras::marca(int i) const
{
    double total = 0;
    for (const Barra& b : m_barras) total += b.valor;
    if (total <= 0 || i < 0 || i >= m_barras.size()) return QString();
    return QString::number(std::llround(m_barras[i].valor / total * 100)) + QLatin1Char('%');
}

void TGraficoBarras::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    const int linha = fm.height();
    QFont negrito = font();
    negrito.setBold(true);
    p.setFont(negrito);
    p.drawText(QRect(0, 2, width(), linha), Qt::AlignHCenter, titulo);
    p.setFont(font());
    p.drawText(QRect(0, 2 + linha, width(), linha), Qt::AlignHCenter, serie);
    if (m_barras.isEmpty()) return;
    double maior = 0;
    for (const Barra& b : m_barras) maior = std::max(maior, b.valor);
    // maior divides the heights below; without a positive value only the two title lines are
    // drawn.
    if (maior <= 0) return;
    const int topo = 2 * linha + 8 + linha;   // room for the marks above the bars
    const int base = height() - linha - 6;
    const int n = static_cast<int>(m_barras.size());
    const double passo = double(width() - 16) / n;
    for (int i = 0; i < n; ++i) {
        const double h = (base - topo) * m_barras[i].valor / maior;
        const QRectF barra(8 + i * passo + passo * 0.15, base - h, passo * 0.7, h);
        p.fillRect(barra, graficoCor(i));
        p.setPen(Qt::black);
        p.drawRect(barra);
        // Starts back at the left edge of the bar's slot, since the bar itself is inset by 15% of
        // passo.
        const QRectF rotMarca(barra.left() - passo * 0.15, barra.top() - linha - 2, passo, linha);
        p.fillRect(rotMarca.adjusted(passo * 0.2, 0, -passo * 0.2, 0), QColor(255, 255, 225));
        p.drawText(rotMarca, Qt::AlignCenter, marca(i));
        p.drawText(QRectF(8 + i * passo, base + 2, passo, linha), Qt::AlignHCenter,
                   fm.elidedText(m_barras[i].rotulo, Qt::ElideRight, int(passo) - 2));
    }
}
