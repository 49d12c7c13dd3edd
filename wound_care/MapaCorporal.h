#pragma once
// The body map of the skin records: a drawing of the body from the front and
// one from the back, divided into the numbered body regions (codes 1 to 110).
// A click on a region tells its code; each region of each drawing is white
// (no row), marked (the record has a row for it) or highlighted (the row
// being edited). The wound-care record edits through it; other records show
// the same drawings read-only or reuse the regions and their hit-testing.
#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>
#include <vector>

class QTabWidget;

namespace mapacorporal {

enum class Lado { Frente, Costas };

constexpr int primeiraRegiao = 1;
constexpr int ultimaRegiao = 110;
// The width the row's name field keeps.
constexpr int tamanhoNome = 30;

// A region's place on a drawing: the area around this rectangle (pixels of
// the drawing, its top-left at 0,0) is the region's. A region can lie on
// both drawings; region 6 has two places on the back.
struct Botao {
    const char* nome;
    int codigo;
    Lado lado;
    int left, top, width, height;
};
const std::vector<Botao>& botoes();

// The region's name in the record (whole) and as the row's field keeps it
// (its first 30 characters); empty outside 1 to 110.
QString nomeRegistro(int codigo);
QString nomeCampo(int codigo);
// The region's name on the printed sheets; empty outside 1 to 110.
QString nomeFicha(int codigo);
// The name of a code held as text ("7"); empty when it is not one of 1 to 110.
QString nomeRegistro(const QString& codigo);

// The size of a drawing in pixels.
QSize tamanho(Lado lado);
// The outline of the body and the area of a region on a drawing (empty when
// the region is not on that drawing).
const QPainterPath& contorno(Lado lado);
const QPainterPath& regiao(Lado lado, int codigo);
// The region under a point of the drawing (its pixels); 0 outside the body.
int regiaoEm(Lado lado, const QPointF& ponto);

enum class Estado { Livre, Marcada, Destacada };
// The colours of the three states: white, light pink, red.
QColor cor(Estado estado);

}  // namespace mapacorporal

// One drawing: paints the regions in their states, scaled to fit, and tells
// the region clicked.
class TDesenhoCorpo : public QWidget {
    Q_OBJECT
public:
    explicit TDesenhoCorpo(mapacorporal::Lado lado, QWidget* parent = nullptr);

    mapacorporal::Lado lado() const { return m_lado; }
    mapacorporal::Estado estado(int codigo) const;
    void poeEstado(int codigo, mapacorporal::Estado estado);
    // The drawing at its own size, as the sheets print it.
    QImage imagem() const;
    // The point of the widget over a point of the drawing, and back.
    QPointF paraWidget(const QPointF& ponto) const;
    QPointF paraDesenho(const QPointF& ponto) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

    bool somenteLeitura = false;

Q_SIGNALS:
    void regiaoClicada(int codigo);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    double escala() const;
    void desenha(QPainter& p) const;

    mapacorporal::Lado m_lado;
    QHash<int, mapacorporal::Estado> m_estados;
};

// The two drawings on the pages "Frente" and "Costas" (PageControl3), with
// the paint operations of the records.
class TMapaCorporal : public QWidget {
    Q_OBJECT
public:
    explicit TMapaCorporal(QWidget* parent = nullptr);

    QTabWidget* PageControl3 = nullptr;
    TDesenhoCorpo* Image1 = nullptr;  // front
    TDesenhoCorpo* Image2 = nullptr;  // back

    TDesenhoCorpo* desenho(mapacorporal::Lado lado) const;
    // The drawing of the page being shown.
    mapacorporal::Lado ladoVisivel() const;

    // Every region of both drawings white.
    void LimpaMapaCorporal();
    // The region marked on every drawing that has it, where it is white.
    void MarcaRegiaoMapaCorporal(int codigo);
    // Every highlighted region back to marked.
    void ApagaDestaqueMapaCorporal();
    // The region highlighted on every drawing where it is marked.
    void DestacaRegiao(int codigo);
    // A click's toggle on one drawing: white becomes marked, marked becomes
    // white, a highlighted region stays as it is.
    void AlternaRegiao(mapacorporal::Lado lado, int codigo);
    mapacorporal::Estado estado(mapacorporal::Lado lado, int codigo) const;

    // Clicks are told to nobody (a record shown, not edited).
    void setSomenteLeitura(bool sim);

Q_SIGNALS:
    void regiaoClicada(int codigo, mapacorporal::Lado lado);
};
