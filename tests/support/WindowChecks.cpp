#include "tests/support/WindowChecks.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QTime>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableView>
#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTransform>
#include <QtCore/QtMath>
#include <cmath>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QTabBar>
#include <algorithm>
#include <climits>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QWidget>

#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/LiveControls.h"

namespace tav::test {

QStringList controlesSemAcao(const QWidget* janela)
{
    if (!janela) return {};
    // Each menu as the user opens it: what it hides when it opens is not seen.
    for (QMenu* m : janela->findChildren<QMenu*>()) Q_EMIT m->aboutToShow();
    return ui::deadControls(janela);
}

QString foraDaTela(const QWidget* janela)
{
    if (!janela) return {};
    // What the window's layouts need at the least.
    QSize minimo = janela->minimumSizeHint();
    if (janela->layout()) minimo = minimo.expandedTo(janela->layout()->totalMinimumSize());
    minimo = minimo.expandedTo(janela->minimumSize());
    QSize sala(kTelaLargura, kTelaAltura - kBarraDeTitulo);
    QString onde = QStringLiteral("tela");
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(janela->parentWidget()); sub && sub->mdiArea()) {
        // The main window on the screen less what it shows around the area
        // of the child windows (menus, title panel, status bar).
        const QWidget* principal = sub->mdiArea()->window();
        const QSize area = sub->mdiArea()->viewport()->size();
        sala = QSize(kTelaLargura - (principal->width() - area.width()),
                     kTelaAltura - kBarraDeTitulo - (principal->height() - area.height()));
        onde = QStringLiteral("área das janelas");
    }
    if (minimo.width() <= sala.width() && minimo.height() <= sala.height()) return {};
    return QStringLiteral("%1 precisa de %2x%3, a %4 tem %5x%6")
        .arg(janela->objectName())
        .arg(minimo.width())
        .arg(minimo.height())
        .arg(onde)
        .arg(sala.width())
        .arg(sala.height());
}

namespace {

// Shown to the user as the window is now (a page of a tab set not in
// front is looked at when it is).
bool mostrado(const QWidget* w, const QWidget* janela) { return w->isVisibleTo(janela); }

// The part of the control's box the panels around it let be seen, in the
// control's coordinates; an area that scrolls shows all of what it holds.
QRect visivel(const QWidget* w, const QWidget* janela)
{
    QRect r = w->rect();
    QPoint desloca(0, 0);
    for (const QWidget* c = w; c && c != janela && c->parentWidget(); c = c->parentWidget()) {
        const QWidget* pai = c->parentWidget();
        if (qobject_cast<const QAbstractScrollArea*>(pai->parentWidget()) &&
            pai == static_cast<const QAbstractScrollArea*>(pai->parentWidget())->viewport())
            break;
        desloca += c->pos();
        r &= pai->rect().translated(-desloca);
    }
    return r;
}

QString semAtalho(QString t)
{
    // "&&" is an ampersand shown, a single one marks the shortcut letter.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

QString nome(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty()) n = QLatin1String(w->metaObject()->className());
    return n;
}

// The input mask full of digits, its literals as they are.
QString mascaraCheia(const QString& mascara)
{
    QString t;
    bool literal = false;
    for (const QChar c : mascara.section(QLatin1Char(';'), 0, 0)) {
        if (literal) {
            t += c;
            literal = false;
        } else if (c == QLatin1Char('\\')) {
            literal = true;
        } else if (QStringLiteral("><!").contains(c)) {
        } else if (QStringLiteral("AaNnXx90Dd#HhBb").contains(c)) {
            t += QLatin1Char('8');
        } else {
            t += c;
        }
    }
    return t;
}

QString maiorDoCampo(const db::Field& f, const QString& mascara)
{
    if (!mascara.isEmpty()) return mascaraCheia(mascara);
    const QDateTime quando(QDate(2026, 12, 27), QTime(21, 44, 58));
    const QString& fmt = f.displayFormat;
    switch (f.dataType()) {
    case db::FieldType::Date: return quando.date().toString(fmt.isEmpty() ? QStringLiteral("dd/MM/yyyy") : fmt);
    case db::FieldType::DateTime: return quando.toString(fmt.isEmpty() ? QStringLiteral("dd/MM/yyyy") : fmt);
    case db::FieldType::Time: return quando.time().toString(fmt.isEmpty() ? QStringLiteral("hh:mm:ss") : fmt);
    case db::FieldType::Float:
    case db::FieldType::Numeric:
        if (f.dataType() == db::FieldType::Numeric && f.scale() == 0) return QStringLiteral("9999999999");
        return fmt.contains(QLatin1Char(',')) ? QStringLiteral("9.999.999,99") : QStringLiteral("9999999,99");
    case db::FieldType::Integer: return fmt.contains(QLatin1Char(',')) ? QStringLiteral("999.999") : QStringLiteral("999999");
    case db::FieldType::LargeInt: return fmt.contains(QLatin1Char(',')) ? QStringLiteral("9.999.999.999") : QStringLiteral("9999999999");
    case db::FieldType::String: {
        if (f.size() <= 0 || f.size() > 15) return {};
        // As the column shows it (a phone in its mask) when that is wider.
        const QString codigo(f.size(), QLatin1Char('8'));
        const QString mostrado = f.displayRuleText(codigo);
        return mostrado.size() > codigo.size() ? mostrado : codigo;
    }
    default: return {};
    }
}

// Room for text inside a line edit: its contents less the text margins and
// the two pixels QLineEdit keeps on each side.
int salaDaLinha(const QLineEdit* e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins tm = e->textMargins();
    return r.width() - tm.left() - tm.right() - 4;
}

}  // namespace

QString maiorTexto(const QWidget* controle)
{
    if (auto* e = qobject_cast<const ui::DBEdit*>(controle))
        if (const db::Field* f = e->field()) return maiorDoCampo(*f, e->inputMask());
    return {};
}

QStringList cortados(const QWidget* janela)
{
    QStringList out;
    if (!janela) return out;
    const auto corta = [&](const QWidget* w, const QString& o_que, int precisa, int tem) {
        out << QStringLiteral("%1: %2 (precisa de %3 px, tem %4)").arg(nome(w), o_que).arg(precisa).arg(tem);
    };
    // Width seen: the box, less what the panels around it hide.
    const auto largura = [&](const QWidget* w) { return std::min(w->width(), visivel(w, janela).width()); };
    for (const QWidget* w : janela->findChildren<QWidget*>()) {
        if (!mostrado(w, janela) || w->width() <= 0) continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto* e = qobject_cast<const ui::DBEdit*>(w)) {
            const QString maior = maiorTexto(e);
            const int sala = salaDaLinha(e) - (e->width() - largura(e));
            // A value of a fixed form at its widest; any value, a free
            // text among them, as it is shown.
            if (!maior.isEmpty() && fm.horizontalAdvance(maior) > sala)
                corta(e, QStringLiteral("\"%1\"").arg(maior), fm.horizontalAdvance(maior), sala);
            else if (fm.horizontalAdvance(e->displayText()) > sala)
                corta(e, QStringLiteral("\"%1\"").arg(e->displayText().left(60)), fm.horizontalAdvance(e->displayText()), sala);
        } else if (auto* m = qobject_cast<const ui::DBRichEdit*>(w)) {
            // A box of a text column, wrapped on its lines: the whole value
            // within the lines it shows, none scrolled away. A long note
            // (a blob) scrolls as any text does.
            const db::Field* f = m->field();
            if (!f || f->dataType() != db::FieldType::String || f->size() <= 0 || m->document()->isEmpty()) continue;
            const int precisa = int(m->document()->size().height());
            const int tem = std::min(m->viewport()->height(), visivel(m->viewport(), janela).height());
            const int larga = int(m->document()->idealWidth());
            if (precisa > tem || larga > m->viewport()->width())
                corta(m, QStringLiteral("\"%1\" em %2 linhas").arg(m->toPlainText().left(60)).arg(precisa / std::max(1, fm.lineSpacing())),
                      precisa, tem);
        } else if (auto* g = qobject_cast<const ui::DBGrid*>(w)) {
            // A header that highlights the sections of the selection draws
            // their titles bold: each title is measured as it is drawn then.
            QFont fonteTitulo = g->horizontalHeader()->font();
            if (g->horizontalHeader()->highlightSections()) fonteTitulo.setBold(true);
            const QFontMetrics fh(fonteTitulo);
            for (int c = 0; c < g->dataModel()->columnCount(); ++c) {
                if (g->isColumnHidden(c)) continue;
                const QString titulo = g->dataModel()->headerData(c, Qt::Horizontal).toString();
                const int tem = g->columnWidth(c);
                if (fh.horizontalAdvance(titulo) + 8 > tem)
                    corta(g, QStringLiteral("título \"%1\"").arg(titulo), fh.horizontalAdvance(titulo) + 8, tem);
                // Each field the column shows (a cell of two lines, each).
                for (const db::Field* f : g->dataModel()->columnLineFields(c)) {
                    const QString maior = maiorDoCampo(*f, QString());
                    if (!maior.isEmpty() && fm.horizontalAdvance(maior) + 6 > tem)
                        corta(g, QStringLiteral("coluna \"%1\": \"%2\"").arg(titulo, maior), fm.horizontalAdvance(maior) + 6, tem);
                }
                // A cell the grid composes of lines (a name over its
                // details): on each row read, its lines wrapped as painted
                // within the row's height, no word wider than the column.
                if (c < g->dataModel()->effectiveColumns().size() && g->dataModel()->effectiveColumns()[c].cellLines) {
                    for (int r = 0; r < g->dataModel()->rowCount(); ++r) {
                        const int precisa = g->cellLinesHeight(r, c, tem);
                        int larga = 0;
                        for (const QString& linha : g->cellLinesShown(r, c, tem)) larga = std::max(larga, fm.horizontalAdvance(linha) + 10);
                        if (precisa > g->rowHeight(r) || larga > tem)
                            corta(g, QStringLiteral("coluna \"%1\", linha %2: \"%3\" em %4 linhas")
                                         .arg(titulo).arg(r + 1).arg(g->cellLinesShown(r, c, tem).join(QLatin1Char(' ')).left(60))
                                         .arg(g->cellLinesShown(r, c, tem).size()),
                                  std::max(precisa, larga), precisa > g->rowHeight(r) ? g->rowHeight(r) : tem);
                    }
                }
            }
            // And what its cells paint, whoever paints them.
            out += cortadosPintados(g);
        } else if (auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())) continue;
            const int m = 2 * l->margin() + (l->indent() > 0 ? l->indent() : 0);
            const QRect cr = l->contentsRect();
            const int tem = std::min(cr.width(), largura(l)) - m;
            if (l->wordWrap()) {
                const QRect precisa = fm.boundingRect(QRect(0, 0, std::max(1, tem), 100000), Qt::TextWordWrap, l->text());
                if (precisa.height() > std::min(cr.height(), visivel(l, janela).height()) || precisa.width() > tem)
                    corta(l, QStringLiteral("\"%1\" em %2 linhas").arg(l->text().left(60)).arg(precisa.height() / fm.lineSpacing()),
                          precisa.height(), cr.height());
            } else {
                int precisa = 0;
                for (const QString& linha : l->text().split(QLatin1Char('\n')))
                    precisa = std::max(precisa, fm.horizontalAdvance(l->buddy() ? semAtalho(linha) : linha));
                if (precisa > tem) corta(l, QStringLiteral("\"%1\"").arg(l->text().left(60)), precisa, tem);
            }
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (b->text().isEmpty()) continue;
            int extra = 0;
            if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
                const auto pm = qobject_cast<const QCheckBox*>(b) ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth;
                extra = b->style()->pixelMetric(pm, nullptr, b) + b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            } else {
                extra = 4 + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
            }
            int precisa = 0;
            for (const QString& linha : semAtalho(b->text()).split(QLatin1Char('\n'))) precisa = std::max(precisa, fm.horizontalAdvance(linha));
            precisa += extra;
            if (precisa > largura(b)) corta(b, QStringLiteral("\"%1\"").arg(b->text()), precisa, largura(b));
        } else if (auto* gb = qobject_cast<const QGroupBox*>(w)) {
            if (gb->title().isEmpty()) continue;
            const int precisa = fm.horizontalAdvance(semAtalho(gb->title())) + 12 +
                                (gb->isCheckable() ? gb->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, gb) + 4 : 0);
            if (precisa > largura(gb)) corta(gb, QStringLiteral("título \"%1\"").arg(gb->title()), precisa, largura(gb));
        } else if (auto* tb = qobject_cast<const QTabBar*>(w)) {
            // Tabs down a side have their text along their height.
            const bool deLado = tb->shape() == QTabBar::RoundedWest || tb->shape() == QTabBar::RoundedEast ||
                                tb->shape() == QTabBar::TriangularWest || tb->shape() == QTabBar::TriangularEast;
            for (int i = 0; i < tb->count(); ++i) {
                if (!tb->isTabVisible(i)) continue;
                const int precisa = fm.horizontalAdvance(semAtalho(tb->tabText(i))) + 8;
                const int tem = deLado ? tb->tabRect(i).height() : tb->tabRect(i).width();
                if (precisa > tem) corta(tb, QStringLiteral("aba \"%1\"").arg(tb->tabText(i)), precisa, tem);
            }
        } else if (auto* cb = qobject_cast<const QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(cb);
            opt.editable = cb->isEditable();
            const int sala = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb).width() -
                             (cb->width() - largura(cb)) - 4;
            // The item shown; the list it opens shows each whole.
            const int precisa = fm.horizontalAdvance(cb->currentText());
            if (precisa > sala) corta(cb, QStringLiteral("\"%1\"").arg(cb->currentText().left(60)), precisa, sala);
        } else if (auto* sb = qobject_cast<const QAbstractSpinBox*>(w)) {
            QString maior;
            if (auto* d = qobject_cast<const QDateTimeEdit*>(sb))
                maior = QDateTime(QDate(2026, 12, 27), QTime(21, 44, 58)).toString(d->displayFormat());
            else if (auto* i = qobject_cast<const QSpinBox*>(sb))
                maior = i->prefix() + QString::number(i->maximum()) + i->suffix();
            else if (auto* x = qobject_cast<const QDoubleSpinBox*>(sb))
                maior = x->prefix() + x->textFromValue(x->maximum()) + x->suffix();
            QStyleOptionSpinBox opt;
            opt.initFrom(sb);
            opt.buttonSymbols = sb->buttonSymbols();
            const int sala = sb->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, sb).width() -
                             (sb->width() - largura(sb)) - 4;
            if (!maior.isEmpty() && fm.horizontalAdvance(maior) > sala)
                corta(sb, QStringLiteral("\"%1\"").arg(maior), fm.horizontalAdvance(maior), sala);
        }
    }
    return out;
}

namespace {

// A paint engine that keeps the texts drawn and draws nothing else.
class MotorDeTextos : public QPaintEngine {
public:
    MotorDeTextos() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { textos << item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QStringList textos;
};

// A sheet of a widget's or a grid's size at the screen's resolution that
// paints into a recording engine.
template <class Motor>
class Folha : public QPaintDevice {
public:
    explicit Folha(const QSize& tamanho) : m_tamanho(tamanho) {}
    QPaintEngine* paintEngine() const override { return &m_motor; }
    Motor& motor() const { return m_motor; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_tamanho.width();
        case PdmHeight: return m_tamanho.height();
        case PdmWidthMM: return m_tamanho.width() * 254 / 960;
        case PdmHeightMM: return m_tamanho.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_tamanho;
    mutable Motor m_motor;
};

}  // namespace

QStringList textosPintados(QWidget* controle)
{
    if (!controle) return {};
    Folha<MotorDeTextos> folha(controle->size());
    controle->render(&folha);
    return folha.motor().textos;
}

namespace {

// A text a cell painted: its box from the start of its advance to its end,
// ascent to descent, and the clip it was drawn in, in the sheet's pixels.
struct TextoPintado {
    QString texto;
    QRectF caixa;
    bool recortado = false;
    QRectF recorte;
    QFont fonte;
};

// A paint engine that keeps where each text is drawn and draws nothing.
class MotorDeCelulas : public QPaintEngine {
public:
    MotorDeCelulas() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The engine transforms itself: the point comes in the painter's
        // coordinates, as its clip does.
        QPainter* pintor = painter();
        const QTransform t = pintor ? pintor->combinedTransform() : QTransform();
        TextoPintado tp;
        tp.texto = item.text();
        tp.fonte = item.font();
        tp.caixa = t.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        if (pintor && pintor->hasClipping()) {
            tp.recortado = true;
            tp.recorte = t.mapRect(pintor->clipBoundingRect());
        }
        textos << tp;
    }
    Type type() const override { return QPaintEngine::User; }
    QList<TextoPintado> textos;
};

// The view's own options for its cells (as its paint gives its delegate).
struct OpcoesDaVista : QTableView {
    using QTableView::initViewItemOption;
};

// A code, date, time, amount or phone: digits and their marks only.
bool deFormaFixa(const QString& t)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9 ./:,()\\-]*[0-9][0-9 ./:,()\\-]*$"));
    return forma.match(t.trimmed()).hasMatch();
}

}  // namespace

QStringList cortadosPintados(const ui::DBGrid* grade)
{
    QStringList out;
    if (!grade || !grade->dataModel() || grade->dataModel()->rowCount() == 0) return out;
    auto* g = const_cast<ui::DBGrid*>(grade);
    QAbstractItemModel* modelo = g->model();
    QAbstractItemDelegate* delegado = g->itemDelegate();
    if (!modelo || !delegado) return out;
    // The rows in sight.
    const int primeira = g->rowAt(0);
    if (primeira < 0) return out;
    int ultima = g->rowAt(std::max(0, g->viewport()->height() - 1));
    if (ultima < 0) ultima = modelo->rowCount() - 1;
    QStyleOptionViewItem base;
    (g->*(&OpcoesDaVista::initViewItemOption))(&base);
    const auto& colunas = g->dataModel()->effectiveColumns();
    // A cell is painted with room around it, so that what it paints past
    // any of its sides is seen.
    constexpr int kFolga = 200;
    int maiorColuna = 0;
    for (int c = 0; c < modelo->columnCount(); ++c) maiorColuna = std::max(maiorColuna, g->columnWidth(c));
    int maiorLinha = 0;
    for (int r = primeira; r <= ultima; ++r) maiorLinha = std::max(maiorLinha, g->rowHeight(r));
    Folha<MotorDeCelulas> folha(QSize(maiorColuna + 2 * kFolga, maiorLinha + 2 * kFolga));
    const auto anota = [&](const QString& o_que, qreal precisa, qreal tem) {
        const QString linha = QStringLiteral("%1: %2 (precisa de %3 px, tem %4)").arg(nome(g), o_que).arg(qCeil(precisa)).arg(qFloor(tem));
        if (!out.contains(linha)) out << linha;
    };
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (g->isColumnHidden(c) || g->columnWidth(c) <= 0) continue;
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        const bool composta = c < colunas.size() && colunas[c].cellLines;
        bool campoFixo = false;
        for (const db::Field* f : g->dataModel()->columnLineFields(c))
            if (!maiorDoCampo(*f, QString()).isEmpty()) campoFixo = true;
        for (int r = primeira; r <= ultima; ++r) {
            if (g->isRowHidden(r)) continue;
            const QModelIndex i = modelo->index(r, c);
            const QRect vista = g->visualRect(i);
            const QRect celula(QPoint(kFolga, kFolga), vista.size());
            QStyleOptionViewItem o = base;
            o.rect = celula;
            if (g->alternatingRowColors() && (r & 1)) o.features |= QStyleOptionViewItem::Alternate;
            if (g->selectionModel() && g->selectionModel()->isSelected(i)) o.state |= QStyle::State_Selected;
            folha.motor().textos.clear();
            {
                QPainter pintor(&folha);
                pintor.setFont(g->viewport()->font());
                delegado->paint(&pintor, o, i);
            }
            // The texts on one baseline make a line (a text of two fonts,
            // an ellipsis in another, comes in pieces).
            QList<TextoPintado> linhas;
            for (const TextoPintado& t : folha.motor().textos) {
                if (t.texto.trimmed().isEmpty()) continue;
                auto mesma = std::find_if(linhas.begin(), linhas.end(), [&](const TextoPintado& l) {
                    return std::abs(l.caixa.bottom() - t.caixa.bottom()) < 1.0 || std::abs(l.caixa.top() - t.caixa.top()) < 1.0;
                });
                if (mesma == linhas.end()) {
                    linhas << t;
                    continue;
                }
                mesma->texto = mesma->caixa.left() <= t.caixa.left() ? mesma->texto + t.texto : t.texto + mesma->texto;
                mesma->caixa |= t.caixa;
                if (t.recortado) mesma->recorte = mesma->recortado ? (mesma->recorte & t.recorte) : t.recorte;
                mesma->recortado = mesma->recortado || t.recortado;
            }
            if (linhas.isEmpty()) continue;
            std::sort(linhas.begin(), linhas.end(), [](const TextoPintado& a, const TextoPintado& b) { return a.caixa.top() < b.caixa.top(); });
            QString valor = modelo->data(i, Qt::DisplayRole).toString();
            if (composta) valor += colunas[c].cellLines(r).join(QLatin1Char('\n'));
            const QRectF cel(celula);
            // Several texts, one a line (a name over its details), read
            // whole; one text wrapped on the lines of its row is a free
            // text as on one line.
            bool umSoTexto = true;
            for (const TextoPintado& l : linhas) {
                QString pedaco = l.texto;
                pedaco.remove(QChar(0x2026));
                if (!valor.contains(pedaco.trimmed())) umSoTexto = false;
            }
            const bool variosTextos = linhas.size() > 1 && !umSoTexto;
            for (int n = 0; n < linhas.size(); ++n) {
                const TextoPintado& l = linhas[n];
                // A free text may be elided, as the grid's own are; but a
                // line of any cell is shown whole or not at all.
                const bool livre = !composta && !campoFixo && !variosTextos && !deFormaFixa(l.texto);
                const QString onde = QStringLiteral("pintado na coluna \"%1\", linha %2: \"%3\"").arg(titulo).arg(r + 1).arg(l.texto.trimmed().left(60));
                QRectF sala = cel;
                if (l.recortado) sala &= l.recorte;
                if (!livre && l.texto.contains(QChar(0x2026)) && !valor.contains(QChar(0x2026))) {
                    // What the whole line of the value would take.
                    const QString comeco = l.texto.left(l.texto.indexOf(QChar(0x2026))).trimmed();
                    qreal inteira = l.caixa.width();
                    for (const QString& v : valor.split(QLatin1Char('\n')))
                        if (!comeco.isEmpty() && v.trimmed().startsWith(comeco))
                            inteira = std::max(inteira, QFontMetricsF(l.fonte).horizontalAdvance(v.trimmed()));
                    anota(onde + QStringLiteral(" abreviado"), inteira, sala.width());
                }
                else if (!livre && (l.caixa.right() > sala.right() + 0.5 || l.caixa.left() < sala.left() - 0.5))
                    anota(onde + QStringLiteral(" mais largo que a célula"), l.caixa.width(), sala.width());
                if (l.caixa.bottom() > sala.bottom() + 1.0 || l.caixa.top() < sala.top() - 1.0)
                    anota(onde + QStringLiteral(" fora da altura da linha"), l.caixa.bottom() - cel.top(), sala.bottom() - cel.top());
                else if (!livre && n > 0 && l.caixa.top() < linhas[n - 1].caixa.bottom() - 1.0)
                    anota(onde + QStringLiteral(" sobre a linha de cima"), linhas[n - 1].caixa.bottom() - cel.top(), l.caixa.top() - cel.top());
            }
        }
    }
    return out;
}

}  // namespace tav::test
