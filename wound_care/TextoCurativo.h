#pragma once
// The words of a wound row (PELEGRUPO): the dressing prescription as the
// printed lines of the region (PELE_ITEM) and the description of the wound
// on the wound-care sheets.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

namespace curativo {

// A column of the row as text: empty for null; a quantity of 0 is "0".
using Coluna = std::function<QString(const char* coluna)>;

// The prescription lines of the row, in their printed order.
QStringList textoPrescricao(const Coluna& coluna);

// A line of the wound's description; headings are bold (and one is blue).
struct LinhaDescricao {
    enum class Estilo { Normal, Negrito, NegritoAzul };
    QString texto;
    Estilo estilo = Estilo::Normal;
};
std::vector<LinhaDescricao> descricao(const Coluna& coluna);
// The lines as rich text in the sheet's type (Courier New, 13 pixels on the
// screen: 10 points, black).
QString descricaoHtml(const std::vector<LinhaDescricao>& linhas);

}  // namespace curativo
