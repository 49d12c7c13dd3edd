#pragma once
// The dental chart of a patient's permanent teeth: the dentist picks a
// condition on the palette and clicks a tooth (the whole tooth) or a cell of
// its surface box (that face). Each mark is stored at once in DENTES, one
// row per patient and tooth, and the chart is painted again from the table
// when a patient is loaded. Colours are stored as blue*65536 + green*256 + red.
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <memory>

namespace Ui {
class TOdontograma;
}

class TOdontograma : public QWidget {
    Q_OBJECT
public:
    explicit TOdontograma(QWidget* parent = nullptr);
    ~TOdontograma() override;

    // Loads the patient's marks on a clean chart.
    void carregaPaciente(int codigoPac);
    int paciente() const { return m_paciente; }
    // A click on the chart at (x, y) of the picture.
    void Image1MouseDown(const QPoint& p);
    // A click on a palette panel ("Panel2" ...).
    void paletaClick(const QString& painel);
    // Entering the frame: no colour picked, the palette cleared.
    void FrameEnter();

    int CorAtual = 16777215;
    const QImage& imagem() const { return m_imagem; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostra();
    // Stores the colour of a tooth's column (COR, COR1 ...) at once.
    void gravaCor(int dente, const char* coluna, int cor);
    std::unique_ptr<Ui::TOdontograma> m_ui;
    QImage m_imagem;
    int m_paciente = 0;
};

// The chart's picture with no mark (562 x 273).
QImage OdontogramaDesenho();
// The tooth (FDI number) under a point of the chart; 0 where there is none.
int OdontogramaDente(const QPoint& p);
// The column of DENTES a point marks: "COR" for the tooth itself, "COR1"
// top, "COR5" middle, "COR3" bottom, "COR2" left and "COR4" right cell,
// "COR6" the small cell; empty for a line or the background.
QString OdontogramaColuna(const QPoint& p);
// A point inside the region of a tooth's column, for painting it again.
QPoint OdontogramaPonto(int dente, const QString& coluna);
// Colour integers as stored, and back.
int OdontogramaCorInteira(const QColor& c);
QColor OdontogramaCor(int valor);
// Fills the area of the point's colour with `cor` (four-way neighbours).
void OdontogramaPreenche(QImage& imagem, const QPoint& p, const QColor& cor);
