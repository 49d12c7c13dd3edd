#pragma once
// A bar chart of quantities by product, as the consumption page draws it:
// one colour per bar, each bar marked with its share of the total, no axes.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace db {
class Query;
}

class TGraficoBarras : public QWidget {
    Q_OBJECT
public:
    explicit TGraficoBarras(QWidget* parent = nullptr);

    QString titulo;   // the chart's title
    QString serie;    // the series' name, under the title

    struct Barra {
        QString rotulo;
        double valor = 0;
    };
    // Reads labels (A_NOME) and values (QUANTIDADE) of an open query, then
    // puts it back on its first row.
    void carrega(db::Query& q);
    void limpa();
    const QList<Barra>& barras() const { return m_barras; }
    // "25%": a bar's share of the total, as its mark shows it.
    QString marca(int i) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Barra> m_barras;
};
