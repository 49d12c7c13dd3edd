/*
 * Shows the day's appointments in a grid with its own colours, status pictures and sorting. For
 * each cell, desenha collects the row's values through linhaGrade, lets pinta decide colours,
 * weight and icon from those values and the options, and then paints the result. Sorting rewrites
 * two lines of the dataset's SQL and reopens it; the handlers connected in the constructor carry
 * hidden columns and widths over the model reset. Status pictures come from a list shared by all
 * grids or, when that is empty, are drawn once and cached.
 */
#include "scheduling/GradeMarcacao.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyleOptionViewItem>
#include <array>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"

namespace {

// One grid column as the table below declares it. A column is known by its position, since campo
// can repeat: UND_NOME stands there twice under different titles.
struct GradeMarcacaoColuna {
    const char* campo;
    const char* titulo;   // null: the field's own name
    int largura;          // pixels
    bool visivel;
};
// The array size is tied to TotalColunas: a surplus row doesn't compile, but a shortfall is filled
// with null entries, so change both together. The constructor stores hidden states and widths by
// index in this order.
constexpr std::array<GradeMarcacaoColuna, TGradeMarcacao::TotalColunas> gradeMarcacaoColunas = {{
    {"Contax", "Nº", 28, true},
    {"ESTADO", "X", 22, true},
    {"STATUS", "Est.", 30, true},
    {"CONTRASTE", "Contr", 40, true},
    {"ANESTESIA", "Anest", 40, true},
    {"SOLCREMEB", "Solicit.", 60, true},
    {"HORA", "Hora", 44, true},
    {"CONVENIO", "Conv.", 44, true},
    {"A_NOME", "Nome Convênio", 130, true},
    {"CODIGOPAC", "Cod. Pac.", 64, true},
    {"PACIENTE", nullptr, 240, true},
    {"PLANO", "Plano", 44, true},
    {"OBSERVACAO", "Observação", 120, true},
    {"CIDADE", "Cidade", 100, true},
    {"DICOM", "DICOM", 50, true},
    {"TELEFONE", nullptr, 100, true},
    {"AUTORIZADO", "Autorizado?", 70, true},
    {"SOLICITADO", nullptr, 70, false},
    {"NumAutorizacao", "Nº Sol/Aut", 70, false},
    {"CODIGOAMB", "Cod. AMB", 72, true},
    {"A_NOME1", "Procedimento", 200, false},
    {"MATRICULA", "Matricula", 100, true},
    {"Idade", "Idade", 50, true},
    {"TRIAGEMDESC", "Triagem", 90, true},
    {"ORDEMTRIAGEM", "Ordem Triagem", 80, true},
    {"UND_NOME", "Unid. Execução", 140, false},
    {"UND_SOLICITANTE", "Unid. Solicitante", 140, false},
    {"NUMERO", "Reg. Marcação", 80, false},
    {"ACOMPANHANTE", "Acompanhante", 80, false},
    {"UNIDADENEGOCIO", "Unid.", 44, false},
    {"UND_NOME", "Nome da Unidade", 200, false},
    {"MSGCONFIRMA", "Resultado da Confirmação", 160, true},
    {"GUIACONV", "Número Guia Operadora", 140, true},
    {"MATRICULADIGITADO", "Matricula na Marcação", 140, true},
}};

// The stored columns of the day's statement, by the alias of their table.
const QStringList& gradeMarcacaoCalculados()
{
    // origemColuna returns no sort column for these names. It compares after toUpper, so entries
    // must be in upper case: the grid's "Contax" is found as "CONTAX".
    static const QStringList c{QStringLiteral("CONTAX"),      QStringLiteral("MATRICULA"),      QStringLiteral("IDADE"),
                               QStringLiteral("CIDADE"),      QStringLiteral("UND_NOME"),       QStringLiteral("UND_SOLICITANTE"),
                               QStringLiteral("NUMAUTORIZACAO"), QStringLiteral("CODCPS"),      QStringLiteral("EMAIL"),
                               QStringLiteral("SOLICITADO"),  QStringLiteral("DATAHORAMED1"),   QStringLiteral("DATAHORAMED2"),
                               QStringLiteral("TRIAGEMDESC")};
    return c;
}

// Purple, blue and red by the contact letter; black on extra rows of the even stripe.
QColor gradeMarcacaoContato(const QString& tipo)
{
    // The comparison is case-sensitive, and any other letter, or none, gives red. The black of
    // extra rows is decided in pinta, which then doesn't call this function.
    if (tipo == QLatin1String("K")) return ui::colorFromNumber(8388736);
    if (tipo == QLatin1String("J")) return ui::colorFromNumber(16711680);
    return Qt::red;
}

QString gradeMarcacaoTexto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

TGradeMarcacao::TGradeMarcacao(QWidget* parent) : ui::DBGrid(parent)
{
    QList<ui::GridColumn> colunas;
    // Titles hold accented letters and are decoded as UTF-8; field names are plain ASCII, for
    // which Latin-1 is enough.
    for (const auto& c : gradeMarcacaoColunas)
        colunas << ui::GridColumn{QLatin1String(c.campo), c.titulo ? QString::fromUtf8(c.titulo) : QLatin1String(c.campo), c.largura,
                                  c.visivel};
    setColumns(colunas);
    QFont f(QStringLiteral("Arial"), 8);
    setFont(f);
    // Bold is set only after the grid has taken its copy of the font, so it reaches the header
    // alone. Cells get their weight from pinta.
    f.setBold(true);
    horizontalHeader()->setFont(f);
    horizontalHeader()->setSectionsClickable(true);
    // Selection goes by cell, so the selected state that desenha passes to pinta concerns one cell
    // and not its row.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    opcoes.corGrade = ui::colorFromNumber(15527148);
    opcoes.corInformacao = QApplication::palette().color(QPalette::ToolTipBase);
    opcoes.hoje = QDate::currentDate();
    onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& op, int row, db::Field* f) { return desenha(p, op, row, f); };
    // The columns other parts of the book hide stay hidden when the day's
    // statement is read anew with other columns (a new order, a new condition).
    // Connected after the grid's own, so it runs after the grid laid out the
    // columns from their list.
    connect(dataModel(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // With another column count the indexes would not match the table. Returning before the
        // lists are cleared keeps the last good state for the next reset.
        if (model()->columnCount() != TotalColunas) return;
        m_ocultas.clear();
        m_larguras.clear();
        for (int c = 0; c < TotalColunas; ++c) {
            m_ocultas << isColumnHidden(c);
            m_larguras << columnWidth(c);
        }
    });
    connect(dataModel(), &ui::DataSetModel::columnsReset, this, [this] {
        // Until a first state has been saved m_ocultas is empty, and the visibility and widths
        // from the column table stand.
        if (m_ocultas.size() != TotalColunas || model()->columnCount() != TotalColunas) return;
        for (int c = 0; c < TotalColunas; ++c) {
            setColumnHidden(c, m_ocultas[c]);
            // Qt reports width 0 for a hidden column. Setting that back would leave the column
            // without width when it is shown later, so the width the grid laid out is kept
            // instead.
            if (m_larguras[c] > 0) setColumnWidth(c, m_larguras[c]);
        }
    });
}

// Works from its arguments alone. The steps run from weak to strong and later ones overwrite
// earlier ones, so their order is the precedence: stripe, extra row, highlight, triage time,
// confirmed name, the row's own colour.
CelulaGrade TGradeMarcacao::pinta(const LinhaGrade& l, const QString& campo, bool selecionada, const QColor& fundoProprio,
                                  const QColor& textoProprio, const OpcoesGrade& o)
{
    CelulaGrade c{fundoProprio, textoProprio, false, -1};
    // linha counts from 0, so the first row shown (0 % 2 == 0) is an odd one and gets the stripe.
    const bool impar = l.linha % 2 == 0;
    const bool extra = l.extra == QLatin1String("1") || l.extra == QLatin1String("2");
    const bool x = campo == QLatin1String("ESTADO");
    // 1. The stripes and the contact colour of the block mark.
    if (impar) {
        // On striped rows ESTADO changes only its text colour and an unselected Contax cell keeps
        // both of its own colours. The rest turn black on corGrade, even when selected. Names are
        // compared with their case, so the field must arrive spelled "Contax".
        if (x) c.texto = gradeMarcacaoContato(l.tipo);
        else if (campo == QLatin1String("Contax") && !selecionada) {
        } else {
            c.texto = Qt::black;
            c.fundo = o.corGrade;
        }
    } else if (x) {
        c.texto = extra ? QColor(Qt::black) : gradeMarcacaoContato(l.tipo);
    } else if (extra) {
        c.texto = Qt::black;
    }
    // Bold needs negritoCobrar and is withheld from rows that emRevisao reports. The callback is
    // optional, hence the test before the call.
    const bool negrito = o.negritoCobrar && !(o.emRevisao && o.emRevisao(l.linha));
    c.negrito = negrito;
    // 2. Extra and priority rows; 3. highlighted rows.
    if (extra) {
        c.texto = Qt::black;
        c.fundo = o.extraVermelho ? QColor(Qt::red) : o.corInformacao;
    }
    // Coming after the extra rows, this wins: a row with EXTRA "1" and DESTAQUE "S" is yellow.
    if (l.destaque == QLatin1String("S")) {
        c.texto = Qt::black;
        c.fundo = Qt::yellow;
    }
    // 4. The time of a triaged row.
    if (campo == QLatin1String("HORA") && l.triagem > 0) {
        // An absent callback or an invalid colour leaves the text as the earlier steps set it; the
        // background changes either way.
        const QColor cor = o.corTriagem ? o.corTriagem(l.triagem) : QColor();
        if (cor.isValid()) c.texto = cor;
        c.fundo = impar ? ui::colorFromNumber(8421440) : o.corInformacao;
    }
    const QString cor = l.cor.trimmed();
    // 5. The name of a confirmed patient.
    if (campo == QLatin1String("PACIENTE") && l.confirmado == QLatin1String("S")) {
        c.texto = ui::colorFromNumber(32768);
        c.negrito = negrito;
        // Sets the background afresh, so this cell drops the yellow or extra colour that the rest
        // of the row may show.
        c.fundo = !cor.isEmpty() ? ui::colorFromNumber(cor.toUInt()) : impar ? o.corGrade : fundoProprio;
    }
    // 6. The row's own colour.
    if (!cor.isEmpty()) c.fundo = ui::colorFromNumber(cor.toUInt());
    // 7. The state icon; 8. a past booking never attended shows as absent.
    if (campo == QLatin1String("STATUS")) {
        // An icon of 0 or more makes desenha paint a picture instead of text; -1, from a null
        // status, leaves the cell to its text.
        c.icone = l.status;
        // Example: status 5, dated yesterday, with a patient name gives icon 0. The name test
        // spares empty slots. The isValid test is needed because a null QDate compares as earlier
        // than any valid one.
        if (o.naoCompareceuAuto && l.data.isValid() && l.data < o.hoje && (l.status == 1 || l.status == 5) &&
            !l.paciente.trimmed().isEmpty())
            c.icone = 0;
    }
    return c;
}

QString TGradeMarcacao::dicaStatus(int status, const QString& anterior)
{
    static const char* const dicas[] = {"Cancelado",   "Marcado",      "Aguardando",      "Em Atendimento", "Já Atendido",
                                        "Atrasado",    "Retorno",      "Preferêncial",    "Exame Realizado", "Desistiu"};
    // Status 10 to 14 have a legend in legendaStatus but no hint here, so they return the caller's
    // previous hint, as do negative values.
    if (status < 0 || status > 9) return anterior;
    return QString::fromUtf8(dicas[status]);
}

QString TGradeMarcacao::legendaStatus(int status, bool audiometria)
{
    static const char* const legendas[] = {"Não Compareceu", "Marcado",         "Pronto p/ Atender", "Em atendimento",
                                           "Já atendido",    "Atrasado",        "Retorno",           "Preferencial",
                                           "Exame realizado", "Desistiu",       "Já Chegou",         "Dilatando",
                                           "Liberado Exame", "Cancelado",       "Falta Justificada"};
    if (status < 0 || status > 14) return QString();
    // Status 12 is the one code whose wording depends on the kind of exam. The range check above
    // must grow with the table.
    if (status == 12 && audiometria) return QStringLiteral("Realizando Audio");
    return QString::fromUtf8(legendas[status]);
}

namespace {
// The function-local static gives all grids of the program the same list, created on first use.
QList<QPixmap>& gradeMarcacaoFigurasInstalacao()
{
    static QList<QPixmap> figuras;
    return figuras;
}
}  // namespace

// Replaces the whole list. The position in it is the status code, and an empty list brings back
// the drawn pictures.
void TGradeMarcacao::defineFigurasStatus(const QList<QPixmap>& figuras) { gradeMarcacaoFigurasInstalacao() = figuras; }

QPixmap TGradeMarcacao::iconeStatus(int status)
{
    // The installation's list is used whole or not at all: with 10 pictures, status 12 gives an
    // empty pixmap and not the drawn one.
    if (const QList<QPixmap>& proprias = gradeMarcacaoFigurasInstalacao(); !proprias.isEmpty())
        return status >= 0 && status < proprias.size() ? proprias.at(status) : QPixmap();
    static QPixmap cache[15];
    // Status 1 has no drawn picture. pinta still sets its icon to 1, so desenha leaves the cell
    // without picture or text.
    if (status < 0 || status > 14 || status == 1) return {};
    // px refers to the cache slot, so what is painted below stays for later calls. A null pixmap
    // marks a slot not yet drawn.
    QPixmap& px = cache[status];
    if (!px.isNull()) return px;
    px = QPixmap(16, 16);
    // A new pixmap has undefined content, so it must be cleared before drawing; transparency lets
    // the cell's background show through.
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    // Both helpers leave their pen and brush on the painter, so a shape drawn after them must set
    // whatever should differ.
    const auto disco = [&p](const QColor& cor) {
        p.setPen(QPen(cor.darker(150), 1));
        p.setBrush(cor);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    };
    // Joins the points into one open line. NoBrush keeps the path from being filled.
    const auto traco = [&p](const QColor& cor, std::initializer_list<QPointF> pontos) {
        p.setPen(QPen(cor, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath c;
        bool primeiro = true;
        for (const QPointF& pt : pontos) {
            if (primeiro) c.moveTo(pt);
            else c.lineTo(pt);
            primeiro = false;
        }
        p.drawPath(c);
    };
    switch (status) {
    case 0:   // absent: a yellow hand pointing
        p.setPen(QPen(QColor(150, 120, 0), 1));
        p.setBrush(QColor(255, 215, 0));
        p.drawRoundedRect(QRectF(1.5, 5.5, 9, 7), 2, 2);
        p.drawRect(QRectF(9.5, 6.5, 5, 2.5));
        break;
    case 2:   // ready: a blue smiling face
        disco(QColor(70, 130, 230));
        p.setPen(QPen(Qt::white, 1.4));
        p.drawPoint(QPointF(5.5, 6));
        p.drawPoint(QPointF(10.5, 6));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. From 200
        // over 140 degrees the arc ends at 340 and passes the bottom at 270, which makes the
        // smile.
        p.drawArc(QRectF(4.5, 6, 7, 5.5), 200 * 16, 140 * 16);
        break;
    case 3:   // in the room: a red cross
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 30, 30));
        p.drawRect(QRectF(6, 2, 4, 12));
        p.drawRect(QRectF(2, 6, 12, 4));
        break;
    case 4:   // attended: a blue tick
        traco(QColor(30, 80, 200), {{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
        break;
    case 5:   // late: a red clock
        disco(QColor(230, 60, 50));
        traco(Qt::white, {{8, 4}, {8, 8}, {11, 10}});
        break;
    case 6:   // return: a green circular arrow
        p.setPen(QPen(QColor(20, 150, 40), 2.2));
        // From 60 over 280 degrees the arc ends at 340, leaving a gap of 80 degrees at the right.
        // The arrowhead sits at its upper end.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
        traco(QColor(20, 150, 40), {{9.5, 1.5}, {11.5, 3.8}, {9, 5.5}});
        break;
    case 7:   // preferential: a yellow bulb
        disco(QColor(255, 220, 40));
        p.setPen(QPen(QColor(120, 100, 0), 1.2));
        p.drawLine(QPointF(6, 14.5), QPointF(10, 14.5));
        break;
    case 8:   // exam done: a grey ticked box
        p.setPen(QPen(QColor(90, 90, 90), 1.2));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        traco(QColor(60, 60, 60), {{4.5, 8}, {7, 10.5}, {11.5, 5}});
        break;
    case 9:   // gave up: a walking figure leaving
        traco(QColor(80, 80, 80), {{8, 5}, {7, 10}, {4.5, 14}});
        traco(QColor(80, 80, 80), {{7, 10}, {10.5, 14}});
        traco(QColor(80, 80, 80), {{4.5, 7.5}, {8, 6.5}, {11, 8.5}});
        // traco left NoBrush behind, so the head needs its fill set again; its outline uses the
        // last stroke's pen.
        p.setBrush(QColor(80, 80, 80));
        p.drawEllipse(QRectF(7, 1, 3, 3));
        break;
    case 10:   // arrived: an hourglass
        p.setPen(QPen(QColor(140, 90, 20), 1.2));
        p.setBrush(QColor(240, 200, 120));
        // The point (8, 8) comes twice, so the outline crosses itself there and forms two
        // triangles tip to tip.
        p.drawPolygon(QPolygonF({{3.5, 2}, {12.5, 2}, {8, 8}, {12.5, 14}, {3.5, 14}, {8, 8}}));
        break;
    case 11:   // dilating: a blue ring
        p.setPen(QPen(QColor(40, 90, 220), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    case 12:   // exam released: a green disc
        disco(QColor(40, 170, 60));
        break;
    case 13:   // cancelled: a red cross mark
        traco(QColor(210, 30, 30), {{3.5, 3.5}, {12.5, 12.5}});
        traco(QColor(210, 30, 30), {{12.5, 3.5}, {3.5, 12.5}});
        break;
    case 14: {   // justified absence: a sign of many colours
        const QColor cores[] = {Qt::red, QColor(255, 160, 0), QColor(40, 170, 60), QColor(40, 90, 220)};
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(cores[i]);
            p.drawPie(QRectF(1.5, 1.5, 13, 13), i * 90 * 16, 90 * 16);
        }
        break;
    }
    default:
        break;
    }
    return px;
}

// Turns a grid field into the column to sort by; an empty result means it can't be sorted. "Hora"
// becomes "M.HORA", while A_NOME1 is the statement's second A_NOME and maps to S.A_NOME. A new
// field from a table other than M needs its own branch or an entry in the excluded list.
QString TGradeMarcacao::origemColuna(const QString& campo)
{
    const QString c = campo.toUpper();
    if (gradeMarcacaoCalculados().contains(c)) return QString();
    if (c == QLatin1String("A_NOME")) return QStringLiteral("C.A_NOME");
    if (c == QLatin1String("A_NOME1")) return QStringLiteral("S.A_NOME");
    if (c == QLatin1String("CODIGOSERV")) return QStringLiteral("S.CODIGOSERV");
    return QStringLiteral("M.") + c;
}

bool TGradeMarcacao::ordenaPorColuna(int coluna)
{
    auto* ds = dataSource() ? dynamic_cast<db::DataSet*>(dataSource()->dataSet()) : nullptr;
    // Only a dataset at rest is sorted, because closing it in the middle of an edit would drop the
    // pending changes. All refusals come before close, so a rejected column leaves the list open
    // as it was.
    if (!ds || !ds->active() || ds->state() != db::State::Browse) return false;
    db::Field* f = dataModel()->columnField(coluna);
    if (!f) return false;
    const QString origem = origemColuna(f->fieldName());
    if (origem.isEmpty()) return false;
    ds->close();
    // The direction is read back from the SQL itself: "desc" turns to "asc", and anything else,
    // even an empty line, to "desc". It flips on each sort, also when another column is chosen.
    // The statement must keep its order and direction on the lines LinhaOrdem and LinhaDirecao.
    const QString direcao = ds->sql().value(LinhaDirecao).trimmed();
    ds->setSqlLine(LinhaDirecao, direcao.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ? QStringLiteral("asc")
                                                                                                 : QStringLiteral("desc"));
    ds->setSqlLine(LinhaOrdem, QStringLiteral("ORDER BY ") + origem);
    ds->open();
    return true;
}

// Reads by row number and not from the current record, since painting covers many rows. COR and
// PACIENTE stay untrimmed here; pinta trims them.
LinhaGrade TGradeMarcacao::linhaGrade(int row) const
{
    LinhaGrade l;
    l.linha = row;
    l.tipo = gradeMarcacaoTexto(valueAt(row, QStringLiteral("TIPO"))).trimmed();
    l.extra = gradeMarcacaoTexto(valueAt(row, QStringLiteral("EXTRA"))).trimmed();
    l.destaque = gradeMarcacaoTexto(valueAt(row, QStringLiteral("DESTAQUE"))).trimmed();
    l.cor = gradeMarcacaoTexto(valueAt(row, QStringLiteral("COR")));
    l.confirmado = gradeMarcacaoTexto(valueAt(row, QStringLiteral("CONFIRMADO"))).trimmed();
    l.paciente = gradeMarcacaoTexto(valueAt(row, QStringLiteral("PACIENTE")));
    l.triagem = valueAt(row, QStringLiteral("TRIAGEM")).toInt();
    const QVariant st = valueAt(row, QStringLiteral("STATUS"));
    // A null status must not become 0, which is the code of the absent picture.
    l.status = st.isNull() ? -1 : st.toInt();
    l.data = valueAt(row, QStringLiteral("DATA")).toDate();
    return l;
}

// Returns false without touching the painter when the column has no field, and true once the cell
// is painted.
bool TGradeMarcacao::desenha(QPainter* p, const QStyleOptionViewItem& op, int row, db::Field* f)
{
    if (!f) return false;
    const bool selecionada = op.state & QStyle::State_Selected;
    // These are the colours pinta falls back on where no rule applies, so selection shows only in
    // such cells.
    const QColor fundo = selecionada ? op.palette.color(QPalette::Highlight) : op.palette.color(QPalette::Base);
    const QColor texto = selecionada ? op.palette.color(QPalette::HighlightedText) : op.palette.color(QPalette::Text);
    const CelulaGrade c = pinta(linhaGrade(row), f->fieldName(), selecionada, fundo, texto, opcoes);
    p->save();
    p->fillRect(op.rect, c.fundo);
    if (c.icone >= 0) {
        const QPixmap px = iconeStatus(c.icone);
        // The picture is scaled to the cell less one pixel on each side: a 30 pixel wide cell
        // gives a 28 pixel wide picture.
        if (!px.isNull()) p->drawPixmap(op.rect.adjusted(1, 1, -1, -1), px);
    } else {
        QFont fonte = op.font;
        fonte.setBold(c.negrito);
        // Taken for the painted row, as the field's own value would belong to the current record.
        QString t = f->dataSet()->displayTextAt(row, f->index());
        // The block mark is a pictogram.
        if (f->fieldName() == QLatin1String("ESTADO") && t.trimmed() == QStringLiteral("Ï")) t = QStringLiteral("✖");
        p->setFont(fonte);
        p->setPen(c.texto);
        // Keeps the horizontal alignment asked for by the cell but always centres vertically.
        p->drawText(op.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | (op.displayAlignment & Qt::AlignHorizontal_Mask), t);
    }
    p->restore();
    return true;
}

void TGradeMarcacao::mouseDoubleClickEvent(QMouseEvent* e)
{
    // On a cell the event ends here with the signal, so the base grid's own double-click handling
    // doesn't run. Empty space goes to the base class.
    if (indexAt(e->pos()).isValid()) {
        Q_EMIT linhaDuplaClicada();
        e->accept();
        return;
    }
    ui::DBGrid::mouseDoubleClickEvent(e);
}
