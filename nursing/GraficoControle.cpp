/*
 * Turns the rows of an open query into a bar chart, either on a chart the caller owns or on a
 * temporary one painted into an image. imagem() leaves the content to desenha() and adds the
 * layout and painting that a window would otherwise do. Drawing walks the query, so its cursor
 * ends past the last row.
 */
#include "nursing/GraficoControle.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsLayout>
#include <QtWidgets/QGraphicsScene>
#include <algorithm>

#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace graficocontrole {

void desenha(QChart* c, db::Query* consulta, const QString& titulo)
{
    c->removeAllSeries();
    // removeAxis() hands ownership back to the caller, so the axis must be deleted here or each
    // redraw would leak the old ones.
    for (QAbstractAxis* eixo : c->axes()) {
        c->removeAxis(eixo);
        delete eixo;
    }
    c->setTitle(titulo);
    if (!consulta || !consulta->active()) return;
    auto* barras = new QBarSet(titulo);
    QStringList momentos;
    // Starting both at 0 keeps the base line in view: values 5 and 8 give a range of 0 to 8, and
    // -3 and -1 give -3 to 0. With nothing but zeros the top becomes 1, so the axis keeps a
    // height.
    double minimo = 0, maximo = 0;
    for (consulta->first(); !consulta->eof(); consulta->next()) {
        const double v = consulta->fieldByName(QStringLiteral("VALOR"))->asFloat();
        *barras << v;
        minimo = std::min(minimo, v);
        maximo = std::max(maximo, v);
        momentos << consulta->fieldByName(QStringLiteral("DATAHORA"))->asDateTime().toString(QStringLiteral("dd/MM hh:mm"));
    }
    auto* serie = new QBarSeries;
    serie->append(barras);
    // The series and each axis must be in the chart before attachAxis() can join them.
    c->addSeries(serie);
    auto* x = new QBarCategoryAxis;
    x->append(momentos);
    c->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(minimo, maximo > minimo ? maximo : minimo + 1);
    c->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
}

QImage imagem(db::Query* consulta, const QString& titulo, const QSize& tamanho)
{
    QGraphicsScene cena;
    auto* c = new QChart;
    cena.addItem(c);
    c->legend()->hide();
    // An animated chart would be caught in the picture with its bars half grown.
    c->setAnimationOptions(QChart::NoAnimation);
    desenha(c, consulta, titulo);
    const QRectF area(QPointF(0, 0), QSizeF(tamanho));
    c->setGeometry(area);
    // The chart lays itself out through posted events; a picture needs them done.
    QCoreApplication::sendPostedEvents();
    if (c->layout()) c->layout()->activate();
    cena.setSceneRect(area);
    QImage img(tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    cena.render(&p, area, area);
    return img;
}

}  // namespace graficocontrole
