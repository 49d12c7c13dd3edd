/*
 * Shows a patient's dental chart as an image, lets the user mark teeth and their faces with
 * palette colours, and stores each mark in DENTES. The image is the working state: a click reads
 * the pixel under it to learn whether the cell is empty or marked, then repaints the cell by flood
 * fill. Drawing, hit testing and loading therefore depend on the same pixel geometry. A palette
 * click sets CorAtual, which the next click on a white cell paints and saves. carregaPaciente must
 * set a patient before clicks on the chart have an effect.
 */
#include "physician_record/Odontograma.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <memory>
#include <vector>

#include "data/Dados.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Odontograma.h"

namespace {

// Sixteen columns of 35 pixels take 560 of the 562; the last two pixels belong to no tooth.
constexpr int odontogramaLargura = 562, odontogramaAltura = 273, odontogramaColuna = 35;
constexpr int odontogramaBranco = 16777215;

// The same index in both arrays is the same column on screen. Upper numbers end at 28 and lower
// ones start at 31, which is why `dente <= 28` is enough to tell the arch.
const int odontogramaSuperiores[16] = {18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28};
const int odontogramaInferiores[16] = {48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38};

// The drawing's own tones: none of them is a marking colour.
const QColor odontogramaFundo(212, 208, 200), odontogramaSombra(236, 233, 216);

// The palette: panel, colour it paints.
struct OdontogramaPainel {
    // Colours are integers with red in the low byte, then green, then blue, the form that
    // OdontogramaCor decodes: 255 is pure red and 16711680 pure blue.
    const char* nome;
    int cor;
};
const OdontogramaPainel odontogramaPaineis[] = {{"Panel2", 8421504},   {"Panel3", 65535},  {"Panel11", 16711935},
                                                {"Panel7", 32768},     {"Panel9", 16711680}, {"Panel13", 65280},
                                                {"Panel14", 16776960}, {"Panel15", 128},    {"Panel16", 255},
                                                {"Panel17", 65535}};

// The columns a chart keeps per tooth, whole tooth first.
const char* const odontogramaColunas[] = {"COR", "COR1", "COR2", "COR3", "COR4", "COR5", "COR6"};

// Equality is exact, so it works only while the chart is painted without blending and its own
// tones stay out of the palette.
bool odontogramaMarcacao(QRgb c)
{
    for (const auto& p : odontogramaPaineis)
        if (OdontogramaCor(p.cor).rgb() == c) return true;
    return false;
}

// The user of the open Vendedor data set, or the session's user when Dados() gives null or that
// set is closed.
int odontogramaUsuario()
{
    TDados* d = Dados();
    return d && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : Sessao().UsuarioEmUso.toInt();
}

// Both corners are included, so equal coordinates on one axis draw a line one pixel wide. The
// rectangle must lie inside the image.
void odontogramaRetangulo(QImage& img, int x1, int y1, int x2, int y2, const QColor& cor)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) img.setPixelColor(x, y, cor);
}

// The black border takes the outermost pixels; the inside starts one pixel further in. This closed
// border is what stops a flood fill.
void odontogramaMoldura(QImage& img, int x1, int y1, int x2, int y2, const QColor& dentro)
{
    odontogramaRetangulo(img, x1, y1, x2, y2, Qt::black);
    odontogramaRetangulo(img, x1 + 1, y1 + 1, x2 - 1, y2 - 1, dentro);
}

// The rows of a tooth's cells: top, middle, bottom of the surface box, the
// small cell and the crown, for the upper or the lower arch.
struct OdontogramaLinhas {
    // Rows are inclusive and leave out the black lines. In the upper arch the faces are 97-100,
    // 102-109 and 111-114, with dividers at 101 and 110 inside the box 96-115. The drawing derives
    // the box and small cell from these values, but the tooth figure has its rows written as
    // literals, so a change to coroa1 or coroa2 has to be made there too.
    int topo1, topo2, meio1, meio2, base1, base2, caixa1, caixa2, celula1, celula2, coroa1, coroa2;
};
const OdontogramaLinhas odontogramaCima{97, 100, 102, 109, 111, 114, 96, 115, 81, 94, 22, 59};
const OdontogramaLinhas odontogramaBaixo{160, 163, 165, 172, 174, 177, 159, 178, 180, 192, 214, 252};

}  // namespace

// Inverse of OdontogramaCor for opaque colours: blue 255, green 0, red 255 gives 16711935.
int OdontogramaCorInteira(const QColor& c)
{
    return c.blue() * 65536 + c.green() * 256 + c.red();
}

QColor OdontogramaCor(int valor)
{
    return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
}

QImage OdontogramaDesenho()
{
    QImage img(odontogramaLargura, odontogramaAltura, QImage::Format_RGB32);
    img.fill(odontogramaFundo);
    for (int c = 0; c < 16; ++c) {
        const int x0 = c * odontogramaColuna;
        // Upper tooth: root (shaded) above, crown below; the lower one mirrored.
        odontogramaMoldura(img, x0 + 7, 6, x0 + 27, 60, Qt::white);
        odontogramaRetangulo(img, x0 + 8, 7, x0 + 26, 20, odontogramaSombra);
        odontogramaRetangulo(img, x0 + 8, 21, x0 + 26, 21, Qt::black);
        odontogramaMoldura(img, x0 + 7, 213, x0 + 27, 267, Qt::white);
        odontogramaRetangulo(img, x0 + 8, 254, x0 + 26, 266, odontogramaSombra);
        odontogramaRetangulo(img, x0 + 8, 253, x0 + 26, 253, Qt::black);
        for (const OdontogramaLinhas& l : {odontogramaCima, odontogramaBaixo}) {
            // Lines at x0+14 and x0+23 split the box into two side strips and a middle column,
            // which two horizontal lines then split in three. The side strips keep the full
            // height. OdontogramaColuna repeats these horizontal offsets, so both must change
            // together.
            odontogramaMoldura(img, x0 + 9, l.caixa1, x0 + 28, l.caixa2, Qt::white);
            odontogramaRetangulo(img, x0 + 14, l.caixa1, x0 + 14, l.caixa2, Qt::black);
            odontogramaRetangulo(img, x0 + 23, l.caixa1, x0 + 23, l.caixa2, Qt::black);
            odontogramaRetangulo(img, x0 + 15, l.topo2 + 1, x0 + 22, l.topo2 + 1, Qt::black);
            odontogramaRetangulo(img, x0 + 15, l.meio2 + 1, x0 + 22, l.meio2 + 1, Qt::black);
            odontogramaMoldura(img, x0 + 14, l.celula1 - 1, x0 + 23, l.celula2 + 1, Qt::white);
        }
    }
    QPainter p(&img);
    QFont f = p.font();
    f.setPixelSize(11);
    // Without smoothing, the digits add no blended tones to an image whose pixels are later
    // compared for equality.
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    p.setPen(Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    for (int c = 0; c < 16; ++c) {
        const int x0 = c * odontogramaColuna;
        p.drawText(QRect(x0, 123, odontogramaColuna, 13), Qt::AlignCenter, QString::number(odontogramaSuperiores[c]));
        p.drawText(QRect(x0, 137, odontogramaColuna, 13), Qt::AlignCenter, QString::number(odontogramaInferiores[c]));
    }
    // The painter has to let go of the image before it is returned.
    p.end();
    return img;
}

int OdontogramaDente(const QPoint& pt)
{
    const int c = pt.x() / odontogramaColuna;
    // The test for a negative x is needed because integer division rounds toward zero: -5 / 35 is
    // 0, which would pass as the first column.
    if (pt.x() < 0 || c > 15 || pt.y() < 0 || pt.y() >= odontogramaAltura) return 0;
    if (pt.y() < 64) return odontogramaSuperiores[c];
    if (pt.y() > 210) return odontogramaInferiores[c];
    if (pt.y() < 140) return odontogramaSuperiores[c];
    // Rows 140 to 155 belong to no tooth. Elsewhere a tooth is returned even between its cells;
    // OdontogramaColuna decides whether a cell was hit.
    if (pt.y() > 155) return odontogramaInferiores[c];
    return 0;
}

// Returns the DENTES column of the cell under the point, or empty on a line or between cells. For
// (50, 105) the column index is 1, so tooth 17; dx is 15 and row 105 lies in 102-109, which gives
// COR5.
QString OdontogramaColuna(const QPoint& pt)
{
    const int dente = OdontogramaDente(pt);
    if (!dente) return QString();
    const OdontogramaLinhas& l = dente <= 28 ? odontogramaCima : odontogramaBaixo;
    const int dx = pt.x() % odontogramaColuna, y = pt.y();
    const auto entre = [](int v, int a, int b) { return v >= a && v <= b; };
    if (entre(dx, 8, 26) && entre(y, l.coroa1, l.coroa2)) return QStringLiteral("COR");
    if (entre(dx, 15, 22)) {
        if (entre(y, l.topo1, l.topo2)) return QStringLiteral("COR1");
        if (entre(y, l.meio1, l.meio2)) return QStringLiteral("COR5");
        if (entre(y, l.base1, l.base2)) return QStringLiteral("COR3");
        if (entre(y, l.celula1, l.celula2)) return QStringLiteral("COR6");
    }
    if (entre(y, l.topo1, l.base2)) {
        if (entre(dx, 10, 13)) return QStringLiteral("COR2");
        if (entre(dx, 24, 27)) return QStringLiteral("COR4");
    }
    return QString();
}

// A point inside the given cell, so that OdontogramaColuna of the result gives `coluna` back.
// Tooth 17 with COR2 gives x = 35 + 11 = 46 and y = (102 + 109) / 2 = 105. An unknown tooth or
// column gives (-1, -1), which callers must reject with a bounds check.
QPoint OdontogramaPonto(int dente, const QString& coluna)
{
    int c = -1;
    for (int i = 0; i < 16; ++i)
        if (odontogramaSuperiores[i] == dente || odontogramaInferiores[i] == dente) c = i;
    if (c < 0) return QPoint(-1, -1);
    const OdontogramaLinhas& l = dente <= 28 ? odontogramaCima : odontogramaBaixo;
    const int x0 = c * odontogramaColuna;
    const int meio = (l.meio1 + l.meio2) / 2;
    if (coluna == QLatin1String("COR")) return {x0 + 17, (l.coroa1 + l.coroa2) / 2};
    if (coluna == QLatin1String("COR1")) return {x0 + 18, (l.topo1 + l.topo2) / 2};
    if (coluna == QLatin1String("COR5")) return {x0 + 18, meio};
    if (coluna == QLatin1String("COR3")) return {x0 + 18, (l.base1 + l.base2) / 2};
    if (coluna == QLatin1String("COR6")) return {x0 + 18, (l.celula1 + l.celula2) / 2};
    if (coluna == QLatin1String("COR2")) return {x0 + 11, meio};
    if (coluna == QLatin1String("COR4")) return {x0 + 25, meio};
    return QPoint(-1, -1);
}

// Repaints the connected area that has the colour of `p`, spreading in four directions and not
// diagonally, so a one-pixel line contains it. An explicit stack replaces recursion.
void OdontogramaPreenche(QImage& imagem, const QPoint& p, const QColor& cor)
{
    if (!imagem.rect().contains(p)) return;
    const QRgb de = imagem.pixel(p), para = cor.rgb();
    // Needed for the loop to end: with equal colours a painted pixel would still look unpainted
    // and be pushed again without limit.
    if (de == para) return;
    std::vector<QPoint> pilha{p};
    while (!pilha.empty()) {
        const QPoint q = pilha.back();
        pilha.pop_back();
        // A pixel can be pushed by several neighbours; testing it when popped drops the repeats as
        // well as points outside the image.
        if (!imagem.rect().contains(q) || imagem.pixel(q) != de) continue;
        imagem.setPixel(q, para);
        pilha.push_back({q.x() + 1, q.y()});
        pilha.push_back({q.x() - 1, q.y()});
        pilha.push_back({q.x(), q.y() + 1});
        pilha.push_back({q.x(), q.y() - 1});
    }
}

TOdontograma::TOdontograma(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TOdontograma>())
{
    m_ui->setupUi(this);
    m_imagem = OdontogramaDesenho();
    // The label has the exact size of the image so that mouse positions can be used directly as
    // pixel coordinates.
    m_ui->Image1->setFixedSize(m_imagem.size());
    m_ui->Image1->installEventFilter(this);
    for (const auto& p : odontogramaPaineis)
        if (QWidget* w = findChild<QWidget*>(QLatin1String(p.nome))) w->installEventFilter(this);
    // Panel4 has no fixed colour and is not in the palette table, so it needs its own filter.
    m_ui->Panel4->installEventFilter(this);
    FrameEnter();
}

TOdontograma::~TOdontograma() = default;

// The pixmap is made from m_imagem as it is now, so a change to the image shows only after another
// call.
void TOdontograma::mostra()
{
    m_ui->Image1->setPixmap(QPixmap::fromImage(m_imagem));
}

// Watched objects other than Image1 are palette panels, told apart by object name. Presses are
// consumed whichever button was used; other events go on to the base class.
bool TOdontograma::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (o == m_ui->Image1) ui::runGuarded([this, m] { Image1MouseDown(m->position().toPoint()); });
        else ui::runGuarded([this, o] { paletaClick(o->objectName()); });
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Starts with white as the current colour. Six panels are blank until chosen, while the other five
// always show the colour they stand for. The names must exist in the form, as the result of
// findChild is used directly.
void TOdontograma::FrameEnter()
{
    CorAtual = odontogramaBranco;
    for (const char* n : {"Panel2", "Panel3", "Panel4", "Panel7", "Panel9", "Panel11"})
        findChild<QWidget*>(QLatin1String(n))->setStyleSheet(QStringLiteral("background-color: white"));
    for (const char* n : {"Panel13", "Panel14", "Panel15", "Panel16", "Panel17"}) {
        for (const auto& p : odontogramaPaineis)
            if (qstrcmp(p.nome, n) == 0)
                findChild<QWidget*>(QLatin1String(n))->setStyleSheet(QStringLiteral("background-color: %1").arg(OdontogramaCor(p.cor).name()));
    }
}

// Turns a click on a panel into CorAtual and updates the panels to show the choice. The colour a
// panel shows is kept in its "cor" property, so the next click can tell whether it is switched on.
void TOdontograma::paletaClick(const QString& painel)
{
    const auto poe = [this](const char* nome, int cor) {
        findChild<QWidget*>(QLatin1String(nome))->setStyleSheet(QStringLiteral("background-color: %1").arg(OdontogramaCor(cor).name()));
        findChild<QWidget*>(QLatin1String(nome))->setProperty("cor", cor);
    };
    const auto corDe = [this](const char* nome) {
        const QVariant v = findChild<QWidget*>(QLatin1String(nome))->property("cor");
        // A panel that was never painted has no property yet and counts as white.
        return v.isValid() ? v.toInt() : odontogramaBranco;
    };
    int swatch = -1;
    for (const auto& p : odontogramaPaineis)
        if (painel == QLatin1String(p.nome)) swatch = p.cor;
    // These three pick their colour outright: no toggling, and the other panels stay as they are.
    if (painel == QLatin1String("Panel15") || painel == QLatin1String("Panel16") || painel == QLatin1String("Panel17")) {
        CorAtual = swatch;
        return;
    }
    // Handled before the swatch test because Panel4 has no entry in the table and would be dropped
    // there.
    if (painel == QLatin1String("Panel4")) {
        for (const char* n : {"Panel2", "Panel3", "Panel4", "Panel7", "Panel9", "Panel11"}) poe(n, odontogramaBranco);
        CorAtual = odontogramaBranco;
        return;
    }
    if (swatch < 0) return;
    const QByteArray nome = painel.toLatin1();
    const bool protese = painel == QLatin1String("Panel13") || painel == QLatin1String("Panel14");
    // Panels to blank when the key is clicked. A list must not name the panel that the click
    // itself paints (Panel4 for Panel13 and Panel14): its colour is read just below, and blanking
    // it first would make the toggle switch on every time.
    static const QHash<QString, QStringList> brancos{
        {QStringLiteral("Panel2"), {"Panel3", "Panel7", "Panel9"}},
        {QStringLiteral("Panel3"), {"Panel2", "Panel7", "Panel9", "Panel11", "Panel4"}},
        {QStringLiteral("Panel7"), {"Panel2", "Panel3", "Panel9", "Panel11", "Panel4"}},
        {QStringLiteral("Panel9"), {"Panel2", "Panel3", "Panel7", "Panel11", "Panel4"}},
        {QStringLiteral("Panel11"), {"Panel2", "Panel3", "Panel7", "Panel9", "Panel4"}},
        {QStringLiteral("Panel13"), {"Panel2", "Panel3", "Panel7", "Panel9"}},
        {QStringLiteral("Panel14"), {"Panel2", "Panel3", "Panel7", "Panel9"}}};
    for (const QString& n : brancos.value(painel)) poe(n.toLatin1().constData(), odontogramaBranco);
    // The prosthesis kinds paint the "Prótese" panel; the others their own.
    const char* alvo = protese ? "Panel4" : nome.constData();
    // A first click on Panel3 sets 65535, a second one goes back to white, and CorAtual follows
    // what the panel shows.
    const int nova = corDe(alvo) == odontogramaBranco ? swatch : odontogramaBranco;
    poe(alvo, nova);
    CorAtual = nova;
}

void TOdontograma::carregaPaciente(int codigoPac)
{
    m_paciente = codigoPac;
    // Starts from an empty chart, otherwise the marks of the patient shown before would remain.
    m_imagem = OdontogramaDesenho();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The order matters if a tooth has several rows: the earliest mark takes the cell, since later
    // ones no longer find it white.
    q.setSql(QStringList{QStringLiteral("SELECT DENTE, COR, COR1, COR2, COR3, COR4, COR5, COR6 FROM DENTES"),
                         QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC ORDER BY INDICE")});
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    q.open();
    for (; !q.eof(); q.next()) {
        const int dente = regra::inteiro(&q, "DENTE");
        for (const char* c : odontogramaColunas) {
            if (regra::nulo(&q, c)) continue;
            const int cor = regra::inteiro(&q, c);
            const QPoint p = OdontogramaPonto(dente, QLatin1String(c));
            // A stored white paints nothing; a mark lands on the white cell only.
            if (cor == odontogramaBranco || !m_imagem.rect().contains(p) || m_imagem.pixel(p) != QColor(Qt::white).rgb()) continue;
            OdontogramaPreenche(m_imagem, p, OdontogramaCor(cor));
        }
    }
    mostra();
}

void TOdontograma::Image1MouseDown(const QPoint& p)
{
    // Without a loaded patient there is no one to store the mark for, so the click is ignored.
    if (!m_imagem.rect().contains(p) || m_paciente <= 0) return;
    const int dente = OdontogramaDente(p);
    if (!dente) return;
    const QRgb sob = m_imagem.pixel(p);
    const bool branco = sob == QColor(Qt::white).rgb();
    const bool externa = p.y() < 64 || p.y() > 210;
    // The whole tooth takes the conditions of a tooth, a face any colour.
    static const int externas[] = {255, 128, 65535, 16711935, 8421504, 32768};
    // Lines, background and the shaded root are neither white nor a marking colour, so a click on
    // them ends here.
    bool aceita = branco || (!externa && odontogramaMarcacao(sob));
    if (externa && !branco)
        for (int c : externas)
            if (OdontogramaCor(c).rgb() == sob) aceita = true;
    const QString coluna = OdontogramaColuna(p);
    if (!aceita || coluna.isEmpty()) return;
    m_ui->EditDenteClickado->setText(QString::number(dente));
    // A white cell takes the current colour; a coloured one is cleared, and
    // what is stored is what the chart shows.
    const int cor = branco ? CorAtual : odontogramaBranco;
    OdontogramaPreenche(m_imagem, p, OdontogramaCor(cor));
    m_ui->EditDenteClickado->setStyleSheet(QStringLiteral("background-color: %1").arg(OdontogramaCor(cor).name()));
    mostra();
    // The pointer comes from a temporary that lives until this call returns, so gravaCor must not
    // keep it.
    gravaCor(dente, coluna.toLatin1().constData(), cor);
}

// Writes one cell of one tooth. The row for patient and tooth is created at the first mark and
// edited afterwards; the edit starts from the stored row, so the other faces keep their colours.
void TOdontograma::gravaCor(int dente, const char* coluna, int cor)
{
    TSGBD& s = *SGBD();
    db::DataSet ds(s.Fatura, s.TransFatura);
    ds.setSql(QStringList{QStringLiteral("SELECT * FROM DENTES"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC AND DENTE = :DENTE")});
    ds.setInsertSql(QStringLiteral(
        "INSERT INTO DENTES (CODIGOPAC, DENTE, COR, COR1, COR2, COR3, COR4, COR5, COR6, COR7, COR8, COR9, COR10, COR11, USER1, DATA1, "
        "IP, VERSAO) VALUES (:CODIGOPAC, :DENTE, :COR, :COR1, :COR2, :COR3, :COR4, :COR5, :COR6, :COR7, :COR8, :COR9, :COR10, "
        ":COR11, :USER1, :DATA1, :IP, :VERSAO) RETURNING INDICE"));
    ds.setModifySql(QStringLiteral(
        "UPDATE DENTES SET COR = :COR, COR1 = :COR1, COR2 = :COR2, COR3 = :COR3, COR4 = :COR4, COR5 = :COR5, COR6 = :COR6, "
        "USER2 = :USER2, DATA2 = :DATA2, IP1 = :IP1, VERSAO1 = :VERSAO1 WHERE INDICE = :OLD_INDICE"));
    ds.keyFields = QStringLiteral("INDICE");
    ds.setParam(QStringLiteral("CODIGOPAC"), m_paciente);
    ds.setParam(QStringLiteral("DENTE"), dente);
    ds.open();
    const QDateTime agora = QDateTime::currentDateTime();
    if (ds.isEmpty()) {
        ds.append();
        regra::poe(&ds, "CODIGOPAC", m_paciente);
        regra::poe(&ds, "DENTE", dente);
        // A new row gets white in all twelve colour columns, so the faces not yet marked are
        // stored as white rather than null.
        for (const char* c : {"COR", "COR1", "COR2", "COR3", "COR4", "COR5", "COR6", "COR7", "COR8", "COR9", "COR10", "COR11"})
            regra::poe(&ds, c, odontogramaBranco);
        regra::poe(&ds, "USER1", odontogramaUsuario());
        regra::poe(&ds, "DATA1", agora);
        regra::poe(&ds, "IP", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    } else {
        // The user, time, station and version of a change go to a second set of columns, which
        // leaves those of the creation intact.
        ds.edit();
        regra::poe(&ds, "USER2", odontogramaUsuario());
        regra::poe(&ds, "DATA2", agora);
        regra::poe(&ds, "IP1", Arquivos::IPEstacao);
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
    }
    // Has to follow the branch above, or the white defaults of a new row would overwrite the
    // clicked colour.
    regra::poe(&ds, coluna, cor);
    ds.post();
    // Each click is made permanent at once while the transaction stays usable. TransFatura is
    // shared, so other work pending on it is committed as well.
    s.TransFatura->commitRetaining();
}
