#pragma once
// The attendance's multi-professional evolutions (nursing, medical,
// nutrition, physiotherapy and the other services), newest first, with the
// plain text of each entry and the name of its kind; the vital signs have
// their own page.
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TListaEvolucoes : public QWidget {
    Q_OBJECT
public:
    explicit TListaEvolucoes(QWidget* parent = nullptr);

    // The name of an evolution's one-character kind (EVOLUCAOENF.TIPO); an
    // unknown kind has none.
    static QString TipoEvolucao(const QString& tipo);

    // Reads the entries of the attendance again.
    void abre(int codigoCps);

    db::Query* IBQuery1 = nullptr;
    ui::DBGrid* DBGridEvolucoes = nullptr;
};
