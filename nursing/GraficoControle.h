#pragma once
// The chart of one patient control's values over time: the controls frame
// shows it on screen and the vital-controls print draws it as a picture.
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

class QChart;
namespace db {
class Query;
}

namespace graficocontrole {

// Draws the rows of `consulta` (DATAHORA, VALOR) as bars in their order,
// replacing what the chart showed; an inactive query leaves it empty.
void desenha(QChart* grafico, db::Query* consulta, const QString& titulo);
// The same chart as a picture of `tamanho` pixels on white.
QImage imagem(db::Query* consulta, const QString& titulo, const QSize& tamanho);

}  // namespace graficocontrole
