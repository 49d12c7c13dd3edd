/*
 * Runs the bed occupancy window: inpatients, beds by ward, pre-admissions, emergency and
 * outpatient queues and the picture map, one tab each. The constructor builds the queries closed;
 * `FormActivate` and `PageControl1Change` open what the current tab needs. Typed text waits for
 * `Timer1`, then `Busca` sets the name condition, `montaFiltro` rewrites the SQL and the list is
 * reopened, and `calculaLinha` fills the extra columns that the cell painters turn into pictures.
 * SQL is changed by line index, so the order of the strings in each query matters. A double-click
 * leaves the choice in `Codigocps` for `EscolheInternado`, unless `VemdeOnde` sends it to another
 * window.
 */
#include "inpatient/OcupLeito.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QPointer>
#include <QtCore/QMetaObject>
#include <QtWidgets/QMenu>
#include <QtGui/QAction>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtCore/QStringList>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtGui/QPalette>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/EtiquetasInternado.h"
#include "inpatient/RelatoriosMapaLeitos.h"
#include "clinical_documents/ReceitaComum.h"
#include "platform/report/Document.h"
#include "inpatient/MapaLeitos.h"
#include "inpatient/SinteseTransf.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_OcupLeito.h"

namespace {

// The pictures the lists draw by index: a colour and a sign each.
struct OcupLeitoFigura {
    // Read as 0xRRGGBB by `QColor::fromRgb`.
    unsigned cor;
    const char* sinal;
};
// The painters refer to these entries by literal index, and the emergency grid uses ESTADO itself
// as the index, so entries may be appended but not moved. Index 1 has no sign and stays
// transparent; it is also the answer to an index out of range.
constexpr OcupLeitoFigura ocupLeitoFiguras[] = {
    {0x607D8B, "?"}, {0x000000, ""},  {0xF4C20D, ":)"}, {0xD32F2F, "A"}, {0x388E3C, "+"}, {0xE53935, "S"}, {0x43A047, "R"},
    {0xFBC02D, "!"}, {0x9E9E9E, "P"}, {0x5D4037, "W"},  {0x8D6E63, "h"}, {0x303F9F, "B"}, {0x2E7D32, "o"}, {0xC62828, "x"},
    {0x6D4C41, "#"}, {0xEF6C00, "T"}, {0xB71C1C, "V"},  {0xEC407A, "L"}, {0x2E7D32, "P"}, {0x1565C0, "E"}, {0x7B1FA2, "*"},
};

// The first call draws the whole table; later calls only look up. The list does not change after
// that, so the returned reference stays good. An index of 25 or -3 gives entry 1, the transparent
// picture.
const QPixmap& ocupLeitoIcone(int indice)
{
    static QList<QPixmap> cache;
    if (cache.isEmpty()) {
        for (const OcupLeitoFigura& f : ocupLeitoFiguras) {
            QPixmap p(16, 16);
            p.fill(Qt::transparent);
            if (*f.sinal) {
                QPainter g(&p);
                g.setRenderHint(QPainter::Antialiasing);
                g.setPen(Qt::NoPen);
                g.setBrush(QColor::fromRgb(f.cor));
                g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
                g.setPen(Qt::white);
                QFont fonte = g.font();
                fonte.setPixelSize(10);
                fonte.setBold(true);
                g.setFont(fonte);
                g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(f.sinal));
            }
            cache.append(p);
        }
    }
    return cache.at(indice >= 0 && indice < cache.size() ? indice : 1);
}

// The query is owned by `dono` and comes back closed. Each string of `sql` is one line, counted
// from 0, and `setSqlLine` later replaces lines by that number.
db::Query* ocupLeitoQuery(QObject* dono, const QStringList& sql)
{
    auto* q = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, dono);
    q->setSql(sql);
    return q;
}

// Month first, the order Firebird expects in a date literal written with slashes; day first would
// swap the two or be refused.
QString ocupLeitoDia(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }

// Blank text counts as empty, but a number 0 does not: it reads as "0" and is taken as filled.
bool ocupLeitoPreenchido(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

// A line of text the inpatients' grid paints in a cell, in its own size,
// weight and colour (an invalid colour: the row's text colour).
struct LinhaDoInternado {
    QString texto;
    int tamanho;
    bool negrito;
    QColor cor;
};

// The lines of the inpatients' cell of the column of `nome` on the row,
// one under the other 16 px apart; none for a column not painted as lines.
QList<LinhaDoInternado> ocupLeitoLinhas(const ui::DBGrid* g, int linha, const QString& nome)
{
    // Values are taken by grid row, because the row being painted or measured is usually not the
    // current record of the query.
    const auto v = [&](const char* campo) { return g->valueAt(linha, QLatin1String(campo)); };
    if (nome == QLatin1String("NOMEPACIENTE")) {
        const QDate nasc = v("NASC").toDate();
        const QDate entrada = v("A_DATAFAT").toDate();
        // The age shown here is the age on the admission date, while the calculated IDADE column
        // uses today. Days count from the admission date: admitted today gives 0, three days ago
        // gives 3, and no valid date gives 0.
        return {{v("NOMEPACIENTE").toString().trimmed() + QLatin1Char(' '), 10, true, {}},
                {QStringLiteral("Nascimento:") + nasc.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Sexo: ") +
                     v("SEXO").toString().trimmed() + QStringLiteral(" Idade: ") + QString::number(core::CalculaIdade(nasc, entrada)),
                 9, false, {}},
                {QStringLiteral("Mãe: ") + v("MAE").toString().trimmed() + QStringLiteral(", dias Inter.:") +
                     QString::number(entrada.isValid() ? entrada.daysTo(QDate::currentDate()) : 0),
                 8, false, {}}};
    }
    if (nome == QLatin1String("A_NOME")) {
        QList<LinhaDoInternado> t{{QStringLiteral("Ala: ") + v("NOMEALA").toString().trimmed() + QLatin1Char(' '), 9, true, {}},
                                  {QStringLiteral("Leito: ") + v("A_NOME").toString().trimmed() + QLatin1Char(' '), 9, false, {}}};
        // The floor line is left out altogether when blank, so the cell then has two lines.
        if (ocupLeitoPreenchido(v("ANDAR"))) t.append({QStringLiteral("Andar: ") + v("ANDAR").toString().trimmed(), 8, false, {}});
        return t;
    }
    if (nome == QLatin1String("A_DATAFAT")) {
        QList<LinhaDoInternado> t{{v("A_DATAFAT").toDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' '), 10, false, {}}};
        // A medical discharge adds two lines to the admission date. Three lines of 16 px fill the
        // 48 px row exactly, so a fourth would not fit.
        if (!v("ALTAMEDICA").isNull())
            t << LinhaDoInternado{QStringLiteral("Alta Medica em"), 8, false, {}}
              << LinhaDoInternado{v("ALTAMEDICA").toDate().toString(QStringLiteral("dd/MM/yyyy")), 8, false, {}};
        return t;
    }
    if (nome == QLatin1String("CONVENIO")) {
        // Only the doctor's line changes colour. These two colours are explicit and so ignore the
        // row's text colour, unlike the procedure line below them, whose colour is left invalid.
        const QColor medico = v("FROMCONVENIO").toInt() == 13 ? QColor(Qt::darkBlue) : QColor(Qt::black);
        return {{v("MEDICO").toString().trimmed() + QLatin1Char(' '), 10, true, medico},
                {v("CONVENIO").toString().trimmed(), 9, false, QColor(Qt::black)},
                {v("PROCEDIMENTO").toString().trimmed(), 8, false, {}}};
    }
    // An empty list tells the painter to treat the cell as a picture or plain column, and tells
    // `ocupLeitoAlarga` not to touch its width.
    return {};
}

// The font a line of the inpatients' grid is painted in.
QFont ocupLeitoFonte(const QFont& base, const LinhaDoInternado& l)
{
    // Both the measuring and the painting go through here, so the width computed for a line is the
    // width it is drawn with.
    QFont f = base;
    f.setPointSize(l.tamanho);
    f.setBold(l.negrito);
    return f;
}

// Each column of the inpatients' grid painted as lines as wide as its
// widest line on the rows read, the text 2 px in from each side and the
// grid line beside it.
void ocupLeitoAlarga(ui::DBGrid* g)
{
    const auto& colunas = g->dataModel()->effectiveColumns();
    for (int c = 0; c < colunas.size(); ++c) {
        // Stays 0 for columns that have no painted lines and for an empty list, and the test after
        // the loops then leaves the column alone.
        int w = 0;
        for (int r = 0; r < g->dataModel()->rowCount(); ++r)
            for (const LinhaDoInternado& l : ocupLeitoLinhas(g, r, colunas[c].fieldName.toUpper()))
                w = std::max(w, QFontMetrics(ocupLeitoFonte(g->font(), l)).horizontalAdvance(l.texto));
        // The 5 is 2 px on each side plus 1 for the grid line. Columns only grow: a widest line of
        // 300 px asks for 305 and leaves a 330 px column as it is, while 340 px widens it to 345.
        if (w > 0 && g->columnWidth(c) < w + 5) g->setColumnWidth(c, w + 5);
    }
}

// Draws a picture stretched over the cell, on the row's colours.
void ocupLeitoDesenhaIcone(QPainter* p, const QStyleOptionViewItem& o, int indice)
{
    // One pixel is kept free on each side so that the picture does not cover the grid lines.
    p->drawPixmap(o.rect.adjusted(1, 1, -1, -1), ocupLeitoIcone(indice));
}

}  // namespace

// Called while cells are painted, so the result is cached by patient code. The placeholder is
// cached as well, which means a patient without a photo is looked up once and not at each repaint.
// Reopening the inpatient list empties the cache.
QImage TOcupLeito::FotoPaciente(qint64 codigoPac)
{
    if (const auto i = m_fotos.constFind(codigoPac); i != m_fotos.cend()) return i.value();
    // A code of 0 or less does not reach the database and goes straight to the placeholder.
    QImage foto = codigoPac > 0 ? receita::imagemBanco(QStringLiteral("paciente") + QString::number(codigoPac), QStringLiteral("FOTO")) : QImage();
    if (foto.isNull()) {
        // The placeholder: a grey head and shoulders.
        foto = QImage(40, 40, QImage::Format_RGB32);
        foto.fill(QColor(0xEE, 0xEE, 0xEE));
        QPainter p(&foto);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA0, 0xA0, 0xA0));
        p.drawEllipse(QRectF(13, 6, 14, 14));
        // This ellipse reaches down to 48 on a 40 px image; the part cut off at the bottom edge is
        // what makes it look like shoulders.
        p.drawEllipse(QRectF(6, 22, 28, 26));
    }
    m_fotos.insert(codigoPac, foto);
    return foto;
}

// Gives one point for each reading outside its limit, and a missing reading gives none. Low PAS or
// an alert sign sets the score to 2 instead of adding, so those alone are enough for the painters,
// which mark a row from 2 upwards. Temperature 38.2 with FC 100 gives 2; temperature 38.2 alone
// gives 1. Since it is set and not added, three points followed by a low PAS also end at 2.
int TOcupLeito::Sepse(const Sinais& s)
{
    int escore = 0;
    const auto tem = [](const QVariant& v) { return !v.isNull(); };
    if (tem(s.temperatura) && (s.temperatura.toDouble() < 35.0 || s.temperatura.toDouble() > 37.8)) ++escore;
    if (tem(s.fc) && s.fc.toDouble() > 90) ++escore;
    if (tem(s.fr) && s.fr.toDouble() > 20) ++escore;
    if (tem(s.so2) && s.so2.toDouble() <= 90) ++escore;
    if (tem(s.pas) && s.pas.toDouble() <= 90) escore = 2;
    if (s.alerta) escore = 2;
    return escore;
}

// The list starts with ward 0 and so is never empty, which keeps the `IN (...)` built from it
// valid SQL. The text "3, x,12" gives 0, 3 and 12.
QList<int> TOcupLeito::AlasDoUsuario(const QString& codala)
{
    QList<int> alas{0};
    for (const QString& parte : codala.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int codigo = parte.trimmed().toInt(&ok);
        // Anything but a ward code is left out: the key never reaches the SQL text.
        if (ok) alas.append(codigo);
    }
    return alas;
}

// Rounds to a whole percentage in Brazilian format: 87.46 becomes "87%". Null gives empty text,
// which keeps "no rate" apart from "0%".
QString TOcupLeito::TextoTaxa(const QVariant& taxa)
{
    if (taxa.isNull()) return QString();
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qRound64(taxa.toDouble())) + QLatin1Char('%');
}

// Builds the window in a fixed order: widgets, queries with their grids, colours and tabs, then
// timer and signals. None of the lists is opened here; showing the window does that through
// `FormActivate`. The signals come late so that setting up the tabs does not already run the
// handlers.
TOcupLeito::TOcupLeito(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TOcupLeito>())
{
    m_ui->setupUi(this);
    PageControl1 = m_ui->PageControl1;
    w_Busca = m_ui->w_Busca;
    w_BuscaParcial = m_ui->w_BuscaParcial;
    SomenteOcupados = m_ui->SomenteOcupados;
    CheckBox1 = m_ui->CheckBox1;
    DBGridPacientes = m_ui->DBGridPacientes;
    DBGridAlas = m_ui->DBGridAlas;
    DBGrid2 = m_ui->DBGrid2;
    Mapa = new TMapaLeitos(m_ui->TabSheet1);
    m_ui->layoutMapa->addWidget(Mapa);
    mapaLeitos::poeLegenda(m_ui->layoutLegendaMapa, m_ui->TabSheet1);
    // The same index that the grids paint for CORONAVIRUS "S", so the legend and the cells must
    // change together.
    m_ui->FiguraRespiratorio->setPixmap(ocupLeitoIcone(17));
    const struct {
        QLabel* quadro;
        QColor cor;
    } legenda[] = {{m_ui->CorNormal, QColor(Qt::green)}, {m_ui->CorLimpeza, QColor(Qt::red)}, {m_ui->CorReforma, QColor(Qt::blue)}};
    for (const auto& l : legenda) {
        l.quadro->setAutoFillBackground(true);
        QPalette p = l.quadro->palette();
        p.setColor(QPalette::Window, l.cor);
        l.quadro->setPalette(p);
        l.quadro->setFixedSize(14, 14);
    }
    w_Busca->setValidator(nullptr);
    // `textEdited` comes only from the user's typing, so the `setText` here does not call this
    // again. It does emit `textChanged`, which restarts the search wait. The cursor is put back
    // because `setText` moves it to the end, which would spoil typing in the middle of a name.
    connect(w_Busca, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = w_Busca->cursorPosition();
        w_Busca->setText(t.toUpper());
        w_Busca->setCursorPosition(pos);
    });

    // 1. Today's inpatients, nine at a time.
    LeitoPac = ocupLeitoQuery(
        this, {QStringLiteral("SELECT FIRST 9"),
               QStringLiteral("P.A_NOME AS NOMEPACIENTE, P.NASC, P.SEXO, P.MAE, COALESCE(Oc.GRUPOSUS, '00') AS GRUPOSUS, Oc.PRINCIPAL, "
                              "Oc.CODLEITO AS LEITO, Oc.LEITO AS A_NOME, LEITOS.ANDAR, Oc.CODIGOCPS, Oc.CODIGOPAC, Oc.CORONAVIRUS, "
                              "Oc.CODCONVENIO, CONVENIO.A_NOME AS CONVENIO, CONVENIO.FROMCONVENIO, Oc.DATA AS A_DATAFAT, "
                              "MEDICOS.A_NOME AS MEDICO, Oc.A_TIPO, "
                              "(select first 1 ALTA.DATA from alta where (ALTA.CODIGOCPS=Oc.CODIGOCPS) order by alta.DATA desc) AS ALTAMEDICA, "
                              "' ' AS FOTO, ALAS.A_NOME AS NOMEALA, "
                              "(SELECT FIRST 1 A_NOTAMED FROM NOTAMED WHERE CODIGOCPS=Oc.codigocps AND CAST(DATAHORA AS DATE)=CURRENT_DATE) AS PRESCRICAO, "
                              "CPS1.AUTISMO AS AUTISTA"),
               QStringLiteral("FROM OcupLeito2025('today', 'S', '23:59') Oc"),
               QStringLiteral("inner join leitos on (leitos.leito=Oc.codleito) inner join ALAS on (ALAS.A_ALA=LEITOS.A_GRUPO) "
                              "inner join cps1 on (cps1.codigocps=oc.codigocps)"),
               QStringLiteral("inner join convenio ON (convenio.convenio=Oc.codconvenio)"),
               QStringLiteral("inner join medicos on (Medicos.A_MEDICOS=Oc.CodMedico)"),
               QStringLiteral("inner join paciente p on (p.CODIGOPAC=Oc.CODIGOPAC)"), QStringLiteral(" "), QStringLiteral("ORDER BY p.A_NOME"),
               QStringLiteral("ASC")});
    // The calculated columns must be declared under the names `calculaLinhaExtras` writes, as its
    // `poe` silently passes over a name it does not find. They also have to exist before the query
    // is opened.
    for (const char* nome : {"NOME", "PROCEDIMENTO", "PRESCRICAOTRAVADA"})
        LeitoPac->addCalculatedField(QLatin1String(nome), db::FieldType::String, 60);
    for (const char* nome : {"IDADE", "SEPSE", "EVOLUCAO", "EXAMES"}) LeitoPac->addCalculatedField(QLatin1String(nome), db::FieldType::Integer);
    LeitoPac->addCalculatedField(QStringLiteral("TEMPERATURA"), db::FieldType::Float);
    // The list's extras are calculated for its nine rows every time: callers
    // read NOME, and the pictures need the rest.
    LeitoPac->onCalcFields = [this](db::Query& q) { calculaLinha(q, true); };
    // A list read again reads its photos again.
    db::chain(LeitoPac->afterOpen, [this](db::Query&) { m_fotos.clear(); });
    // Once the grid has the rows read.
    db::chain(LeitoPac->afterOpen, [this](db::Query&) {
        // The zero timer puts the measuring off until control is back in the event loop. With the
        // grid as context object, the call is dropped if the grid is destroyed first.
        QTimer::singleShot(0, DBGridPacientes, [g = DBGridPacientes] { ui::runGuarded([g] { ocupLeitoAlarga(g); }); });
    });
    xLeitoPac = new db::DataSource(LeitoPac, this);
    DBGridPacientes->setDataSource(xLeitoPac);
    // The picture column only where the company shows photos.
    m_exibirfoto = LeParametro(QStringLiteral("exibirfotoocupacaoleito")) == QLatin1String("S");
    // The query returns only a blank for FOTO; the column exists so that the painter has a cell,
    // and the picture is fetched there by CODIGOPAC.
    DBGridPacientes->setColumns({{QStringLiteral("FOTO"), QString(), 44, m_exibirfoto},
                                 {QStringLiteral("CORONAVIRUS"), QStringLiteral("**"), 22},
                                 {QStringLiteral("SEPSE"), QStringLiteral("*"), 22},
                                 {QStringLiteral("PRESCRICAO"), QStringLiteral("Presc."), 40},
                                 {QStringLiteral("EVOLUCAO"), QStringLiteral("Evol."), 36},
                                 {QStringLiteral("EXAMES"), QStringLiteral("Exame"), 40},
                                 {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Paciente"), 330},
                                 {QStringLiteral("CODIGOCPS"), QStringLiteral("Atend."), 60},
                                 {QStringLiteral("A_NOME"), QStringLiteral("Unidade de Internação/Leito"), 220},
                                 {QStringLiteral("A_DATAFAT"), QStringLiteral("Internado"), 100},
                                 {QStringLiteral("CONVENIO"), QStringLiteral("Profissional/Convênio"), 260}});
    DBGridPacientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Three painted lines of 16 px each; this height and the line step in the painter belong
    // together.
    DBGridPacientes->verticalHeader()->setDefaultSectionSize(48);

    // 2. Wards with an active bed; 3. the beds of the ward.
    Alas = ocupLeitoQuery(this, {QStringLiteral("SELECT DISTINCT ALAS.A_ALA, ALAS.A_NOME "), QStringLiteral("FROM ALAS"), QStringLiteral(" "),
                                 QStringLiteral("INNER JOIN LEITOS ON ( (LEITOS.A_GRUPO = ALAS.A_ALA) AND (LEITOS.A_ATIVO = 'S') )"),
                                 QStringLiteral("ORDER BY ALAS.A_NOME"), QStringLiteral("ASC")});
    xAlas = new db::DataSource(Alas, this);
    DBGridAlas->setDataSource(xAlas);
    DBGridAlas->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Unidades de Internação"), 230}});
    Leitos = ocupLeitoQuery(
        this, {QStringLiteral("SELECT Leitos.LEITO, Leitos.A_GRUPO, OC.CORONAVIRUS, Leitos.A_NOME, Leitos.ESTADO, Leitos.ANDAR, Oc.CODIGOCPS, "
                              "CPS1.A_DATAFAT, Oc.CODIGOPAC, Cps1.CONVENIO, Convenio.A_NOME AS NOMECONVENIO, Leitos.contar, "
                              "(SELECT FIRST 1 A_NOTAMED FROM NOTAMED WHERE CODIGOCPS=Oc.codigocps AND CAST(DATAHORA AS DATE)=CURRENT_DATE) AS PRESCRICAO"),
               QStringLiteral("FROM OcupLeito2025( 'today', 'S', '23:59' ) OC"), QStringLiteral("LEFT JOIN CPS1 ON (Cps1.CODIGOCPS=Oc.CODIGOCPS)"),
               QStringLiteral("LEFT JOIN CONVENIO Convenio ON (Cps1.CONVENIO=Convenio.CONVENIO)"),
               QStringLiteral("LEFT JOIN LEITOS ON (LEITOS.LEITO=Oc.CODLEITO)"),
               QStringLiteral("WHERE Leitos.A_GRUPO = :A_ALA AND Leitos.A_ATIVO='S'"), QStringLiteral("ORDER BY Leitos.A_NOME"), QStringLiteral("ASC")});
    // This query does not join the patient table, so name, sex and birth date are calculated
    // columns that `calculaLinhaExtras` fills with a lookup for each occupied bed.
    Leitos->addCalculatedField(QStringLiteral("NOMEPAC"), db::FieldType::String, 60);
    Leitos->addCalculatedField(QStringLiteral("SEXO"), db::FieldType::String, 1);
    Leitos->addCalculatedField(QStringLiteral("NASC"), db::FieldType::Date);
    Leitos->addCalculatedField(QStringLiteral("PRESCRICAOTRAVADA"), db::FieldType::String, 1);
    for (const char* nome : {"IDADE", "SEPSE", "EVOLUCAO", "EXAMES"}) Leitos->addCalculatedField(QLatin1String(nome), db::FieldType::Integer);
    Leitos->addCalculatedField(QStringLiteral("TEMPERATURA"), db::FieldType::Float);
    // The costly extras are asked for only while the ward tab is up; otherwise a row gets just the
    // patient's name, sex and birth date.
    Leitos->onCalcFields = [this](db::Query& q) { calculaLinha(q, PageControl1->currentIndex() == PorAla); };
    xLeitos = new db::DataSource(Leitos, this);
    DBGrid2->setDataSource(xLeitos);
    DBGrid2->setColumns({{QStringLiteral("CORONAVIRUS"), QStringLiteral("*"), 22},
                         {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Leito"), 150},
                         {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 45},
                         {QStringLiteral("NOMEPAC"), QStringLiteral("Paciente"), 230},
                         {QStringLiteral("IDADE"), QStringLiteral("Idade"), 40},
                         {QStringLiteral("NASC"), QStringLiteral("Nasc."), 80},
                         {QStringLiteral("SEXO"), QStringLiteral("Sexo"), 35},
                         {QStringLiteral("PRESCRICAO"), QStringLiteral("Prescr"), 45},
                         {QStringLiteral("EXAMES"), QStringLiteral("Exame"), 45},
                         {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 75}});
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);

    // 4. Pre-admissions.
    preinternados = ocupLeitoQuery(
        this, {QStringLiteral("select OCUPLEITOPREINTER.codleito, OCUPLEITOPREINTER.leito, OCUPLEITOPREINTER.codigocps, OCUPLEITOPREINTER.a_ala, "
                              "OCUPLEITOPREINTER.codconvenio, convenio.a_nome, OCUPLEITOPREINTER.data, OCUPLEITOPREINTER.codigopac, "
                              "paciente.a_nome as nomepac from OCUPLEITOPREINTER('today')"),
               QStringLiteral("INNER join paciente on (OCUPLEITOPREINTER.codigopac=paciente.codigopac)"),
               QStringLiteral("INNER join convenio on (OCUPLEITOPREINTER.codconvenio=convenio.convenio)"), QStringLiteral("order by codleito")});
    // The source is made a child of the window, which is how the destructor finds it among the
    // sources to disconnect.
    m_ui->DBGrid5->setDataSource(new db::DataSource(preinternados, this));
    m_ui->DBGrid5->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 110},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Cps"), 70},
                               {QStringLiteral("CODIGOPAC"), QStringLiteral("Cod. Pac"), 70},
                               {QStringLiteral("NOMEPAC"), QStringLiteral("Paciente"), 280},
                               {QStringLiteral("A_NOME"), QStringLiteral("Convênio"), 200},
                               {QStringLiteral("LEITO"), QStringLiteral("Leito"), 150}});

    // 5, 6. Occupancy rates; a bed counts unless it is marked not to.
    TaxaOcupacao = ocupLeitoQuery(
        this, {QStringLiteral("SELECT CAST(count(distinct(q.CODIGOCPS)) AS INTEGER) AS leitos_ocupados, "),
               QStringLiteral("(select CAST(count(leito) AS INTEGER) from leitos where (COALESCE(leitos.contar, 'S') <> 'N')) leitos_ativos,"),
               QStringLiteral("CAST((100.000000*count(distinct(q.CODIGOCPS)))/(select IIF(count(leito) = 0, 10000000, count(leito)) from leitos "
                              "where (COALESCE(leitos.contar, 'S')<>'N')) AS NUMERIC(18,2)) AS taxa_ocupacao"),
               QStringLiteral("FROM OcupLeito2025( 'today', 'S', '23:59') q")});
    // The IIF avoids a division by zero: with no counted bed the divisor is 10000000 and the rate
    // rounds to 0.00. With 24 counted beds and 18 attendances it gives 75.00. The grouping means
    // that a ward without inpatients returns no row at all, a case `AbreTaxas` handles.
    Tx_Ocupacao_Ala = ocupLeitoQuery(
        this, {QStringLiteral("SELECT CAST(COUNT(DISTINCT q.CODIGOCPS) AS INTEGER) AS LEITOS_OCUPADOS_ALA, "
                              "(SELECT CAST(COUNT(L.LEITO) AS INTEGER) FROM LEITOS L WHERE L.A_GRUPO = q.A_ALA AND COALESCE(L.CONTAR, 'S') <> 'N') "
                              "AS LEITOS_ATIVOS_ALA, "
                              "CAST(100.000000 * COUNT(DISTINCT q.CODIGOCPS) / (SELECT IIF(COUNT(L.LEITO) = 0, 10000000, COUNT(L.LEITO)) FROM LEITOS L "
                              "WHERE L.A_GRUPO = q.A_ALA AND COALESCE(L.CONTAR, 'S') <> 'N') AS NUMERIC(18,2)) AS TAXA_OCUPACAO_ALA"),
               QStringLiteral("FROM OcupLeito2025('today','S', '23:59') q"), QStringLiteral("WHERE q.A_ALA = :a_ala"),
               QStringLiteral("group by q.A_ALA")});

    // 8, 9. The emergency and outpatient queues.
    PacientesEmergencia = ocupLeitoQuery(
        this, {QStringLiteral("SELECT E.ESTADO, E.DATA, E.HORA, E.CODIGOCPS, E.NOMEPACIENTE, E.NOMECONVENIO, E.PROFISSIONAL, E.NOMEPROFISSIONAL, "
                              "E.CID10, E.CORONAVIRUS, E.TEMPERATURA, E.PAS, E.PAD, E.FC, E.FR, E.SO2,  "
                              "(SELECT FIRST 1 A_NOTAMED FROM NOTAMED WHERE CODIGOCPS=E.codigocps) AS PRESCRICAO"),
               QStringLiteral("FROM PACIENTE_EMERGENCIA E")});
    m_ui->DBGrid7->setDataSource(new db::DataSource(PacientesEmergencia, this));
    m_ui->DBGrid7->setColumns({{QStringLiteral("ESTADO"), QStringLiteral("?"), 24},
                               {QStringLiteral("CORONAVIRUS"), QStringLiteral("*"), 22},
                               {QStringLiteral("PRESCRICAO"), QStringLiteral("Presc."), 40},
                               {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                               {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                               {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Paciente"), 260},
                               {QStringLiteral("NOMECONVENIO"), QStringLiteral("Nome Convênio"), 160},
                               {QStringLiteral("PROFISSIONAL"), QStringLiteral("Cod. Prof."), 60},
                               {QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Nome do Profissional Responsável"), 240},
                               {QStringLiteral("TEMPERATURA"), QStringLiteral("Temp."), 50}});
    // Lists attendances since yesterday that have no exit date. The NULL state is tested apart
    // because `ESTADO <> 4` is not true for NULL and would drop those rows.
    PacientesAmbulatorio = ocupLeitoQuery(
        this, {QStringLiteral("SELECT C1.ESTADO, C1.A_DATAFAT, CAST(C1.A_HORA AS TIME) AS HORA, C1.CODIGOCPS, P.A_NOME, C1.MEDRESP, "
                              "M.A_NOME AS NOMEMEDICO, E.NOME"),
               QStringLiteral("FROM CPS1 C1"), QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC=C1.CODIGOPAC)"),
               QStringLiteral("INNER JOIN MEDICOS M  ON (M.A_MEDICOS=C1.MEDRESP)"), QStringLiteral("INNER JOIN ESPECIALIDADE E  ON (E.CODESP=C1.ESPECIALIDADE)"),
               QStringLiteral("WHERE C1.CODIGOPLA=1 AND C1.A_DATAFAT>= (CURRENT_DATE-1) AND ((C1.ESTADO<>4) or (C1.ESTADO IS NULL)) AND C1.DATASAIDA IS NULL"),
               QStringLiteral("ORDER BY C1.A_DATAFAT DESC,  C1.A_HORA DESC")});
    m_ui->DBGrid8->setDataSource(new db::DataSource(PacientesAmbulatorio, this));
    m_ui->DBGrid8->setColumns({{QStringLiteral("ESTADO"), QStringLiteral("Estado"), 50},
                               {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 80},
                               {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                               {QStringLiteral("A_NOME"), QStringLiteral("Nome do Paciente"), 260},
                               {QStringLiteral("MEDRESP"), QStringLiteral("Prof."), 50},
                               {QStringLiteral("NOMEMEDICO"), QStringLiteral("Nome do Profissional"), 240},
                               {QStringLiteral("NOME"), QStringLiteral("Especialidade"), 180}});

    // Creation: colours, parameters, tabs by the attendance types in use.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->PanelTopo), static_cast<QWidget*>(m_ui->TituloMapa),
                       static_cast<QWidget*>(m_ui->PanelEmergencia), static_cast<QWidget*>(m_ui->TituloAmbulatorio)})
        mapaLeitos::pintaTitulo(w);
    pintaGrades();
    // Read once for the life of the window and compared with "S" at each activation to show or
    // hide the partial discharge panel.
    altasparciais = LeParametro(QStringLiteral("AltasParciais"));
    bool amb = false, emerg = false, pre = false;
    ui::runGuarded([&] {
        db::Query tipos(SGBD()->Fatura, SGBD()->TransFatura);
        tipos.setSql(QStringLiteral("SELECT TIPO FROM TIPO"));
        tipos.open();
        for (; !tipos.eof(); tipos.next()) {
            const int t = tipos.field(0)->asInteger();
            // Rows 1, 2 and 9 of TIPO bring in the outpatient, emergency and pre-admission tabs.
            // The flags start false, so a type that is not in the table leaves its tab hidden.
            amb = amb || t == 1;
            emerg = emerg || t == 2;
            pre = pre || t == 9;
        }
    });
    PageControl1->setTabVisible(Ambulatorio, amb);
    PageControl1->setTabVisible(Emergencia, emerg);
    PageControl1->setTabVisible(PreInternados, pre);
    PageControl1->setTabVisible(EmergenciaOculta, false);
    // Done before `currentChanged` is connected, so this choice does not run `PageControl1Change`;
    // the first reading is left to the show event.
    PageControl1->setCurrentIndex(Internados);
    m_ui->GrupoTaxa->setVisible(false);
    m_ui->GrupoTaxaAla->setVisible(false);
    resize(1300, 680);

    // Only configured here; `FormActivate` starts it and `hideEvent` stops it. At 75 ms a tick,
    // the search runs on the eleventh tick after the last change, about 0.8 seconds.
    Timer1 = new QTimer(this);
    Timer1->setInterval(75);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });
    // `textChanged` also fires when code sets the text, which the list and `SobeUm` rely on. Code
    // that must not start a search blocks the signals of the box first.
    connect(w_Busca, &QLineEdit::textChanged, this, [this] { ui::runGuarded([this] { w_BuscaChange(); }); });
    // Enter runs the search at the next tick.
    connect(w_Busca, &QLineEdit::returnPressed, this, [this] {
        // The tick handler adds one before testing for more than 10, so 10 here makes the very
        // next tick qualify.
        m_ticks = 10;
        m_pendente = true;
    });
    connect(m_ui->SpeedButton10, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton10Click(); }));
    connect(SomenteOcupados, &QCheckBox::clicked, this, ui::guarded([this] { SomenteOcupadosClick(); }));
    connect(CheckBox1, &QCheckBox::clicked, this, ui::guarded([this] { CheckBox1Click(); }));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { PageControl1Change(); }); });
    // Moving to another ward reloads the beds, and with the rates box ticked the rates too.
    connect(xAlas, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { xAlasDataChange(); }); });
    connect(xLeitos, &db::DataSource::recordChanged, this, [this] { mostraLeito(); });
    connect(xLeitoPac, &db::DataSource::recordChanged, this, [this] {
        // Moving in the list shows that patient's page (a prefix search).
        if (DBGridPacientes->hasFocus() && !w_BuscaParcial->isChecked() && LeitoPac->active() && !LeitoPac->isEmpty()) {
            // Writing the name into the box starts the usual wait, after which the list is read
            // again from that name onwards: pick the fourth row and that patient becomes the
            // first. The focus test limits this to moves made in the grid, so a reload while the
            // user types does not overwrite the search text.
            const QString nome = LeitoPac->fieldByName(QStringLiteral("NOMEPACIENTE"))->asString().trimmed();
            // With the name already in the box there is nothing new to search for, which stops a
            // reload on the same patient from starting another one.
            if (nome != w_Busca->text()) w_Busca->setText(nome);
        }
        if (LeitoPac->active() && !LeitoPac->isEmpty())
            m_ui->LabelTemperatura->setText(LeitoPac->fieldByName(QStringLiteral("TEMPERATURA"))->asString());
    });
    criaAltasInterconsultas();
    // The partial discharges follow the inpatient of the list.
    connect(xLeitoPac, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { AtualizaAltas(); }); });
    connect(m_ui->DBGrid5, &QAbstractItemView::clicked, this, [this] { ui::runGuarded([this] { AtualizaAltas(); }); });
    DBGridPacientes->onKeyDown = [this](QKeyEvent* e) {
        // The list holds nine names starting at the search text, so the patients before it are not
        // in the grid. Up on the first row therefore asks `SobeUm` to read the list again one name
        // earlier; on other rows the key is left to the grid.
        if (e->key() == Qt::Key_Up && LeitoPac->active() && LeitoPac->recNo() <= 0) {
            ui::runGuarded([this] { SobeUm(); });
            return true;
        }
        return false;
    };
    // Both buttons lead to the same handler, which takes the patient from the list that belongs to
    // the current tab.
    connect(m_ui->BotaoTransferir, &QPushButton::clicked, this, ui::guarded([this] { MudarPacientedeLeito1Click(); }));
    connect(m_ui->BotaoTransferirAla, &QPushButton::clicked, this, ui::guarded([this] { MudarPacientedeLeito1Click(); }));
    connect(m_ui->SpeedButton11, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton11Click(); }));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Labels of the inpatient of the list (Bematech also of the ward's bed).
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    connect(m_ui->BitBtn5, &QPushButton::clicked, this, ui::guarded([this] { BitBtn5Click(); }));
    // The map's prints: the inpatient list, the vacant beds.
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    // The two orders exclude each other.
    connect(m_ui->CheckOrdenaAla, &QCheckBox::toggled, this, [this](bool on) {
        // Acts only on ticking. Unticking the other box makes it emit `toggled(false)`, which does
        // nothing here, so the two handlers do not chase each other, and both boxes may be off.
        if (on) m_ui->CheckOrderProfissional->setChecked(false);
    });
    connect(m_ui->CheckOrderProfissional, &QCheckBox::toggled, this, [this](bool on) {
        if (on) m_ui->CheckOrdenaAla->setChecked(false);
    });
    // Ties each grid to the query whose current row a double-click picks. `fila` marks the two
    // queues, which a visit treats differently from the admitted patients.
    const struct {
        ui::DBGrid* grade;
        db::Query* lista;
        bool fila;
    } duplos[] = {{DBGridPacientes, LeitoPac, false}, {DBGrid2, Leitos, false}, {m_ui->DBGrid5, preinternados, false},
                  {m_ui->DBGrid7, PacientesEmergencia, true}, {m_ui->DBGrid8, PacientesAmbulatorio, true}};
    // The list and flag are copied into the lambda because `duplos` is gone when the constructor
    // returns.
    for (const auto& d : duplos)
        connect(d.grade, &QAbstractItemView::doubleClicked, this, ui::guarded([this, lista = d.lista, fila = d.fila] { DBGridPacientesDblClick(lista, fila); }));

    // The inpatient and ward lists' menu; the emergency queue's.
    MenuPop = new QMenu(this);
    MenuPop->setObjectName(QStringLiteral("MenuPop"));
    MudarPacientedeLeito1 = MenuPop->addAction(QStringLiteral("Mudar Paciente de Leito"));
    MudarPacientedeLeito1->setObjectName(QStringLiteral("MudarPacientedeLeito1"));
    connect(MudarPacientedeLeito1, &QAction::triggered, this, ui::guarded([this] { MudarPacientedeLeito1Click(); }));
    QAction* prescricao = MenuPop->addAction(QStringLiteral("Ir para Prescrição do Paciente"));
    prescricao->setObjectName(QStringLiteral("IrparaPrescriodoPaciente1"));
    // The list is decided when the entry is clicked and not when the menu is built, as one menu
    // serves both grids.
    connect(prescricao, &QAction::triggered, this, ui::guarded([this] {
                IrparaPrescriodoPaciente1Click(PageControl1->currentIndex() == Internados ? LeitoPac : Leitos);
            }));
    QAction* beiraLeito = MenuPop->addAction(QStringLiteral("Ficha de Beira Leito"));
    beiraLeito->setObjectName(QStringLiteral("FichadeBeiraLeito1"));
    connect(beiraLeito, &QAction::triggered, this, ui::guarded([this] { FichadeBeiraLeito1Click(); }));
    // Each opening of the menu asks again whether the user may transfer.
    connect(MenuPop, &QMenu::aboutToShow, this, [this] {
        // Starts as false, so a check that fails inside the guard leaves the transfer entry
        // disabled.
        bool pode = false;
        ui::runGuarded([&] { pode = PodeTransferir(); });
        MudarPacientedeLeito1->setEnabled(pode);
    });
    MenuEmergencia = new QMenu(this);
    MenuEmergencia->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* prescricaoEmerg = MenuEmergencia->addAction(QStringLiteral("Ir para Prescrição do Paciente"));
    prescricaoEmerg->setObjectName(QStringLiteral("MenuItem3"));
    connect(prescricaoEmerg, &QAction::triggered, this, ui::guarded([this] { IrparaPrescriodoPaciente1Click(PacientesEmergencia); }));
    QAction* atendimento = MenuEmergencia->addAction(QStringLiteral("Ir para o Atendimento do Paciente"));
    atendimento->setObjectName(QStringLiteral("IrparaoAtendimentodoPaciente1"));
    connect(atendimento, &QAction::triggered, this, ui::guarded([this] { IrparaoAtendimentodoPaciente1Click(); }));
    // The grids share two menus: the emergency queue has its own, the other two use `MenuPop`. For
    // a scroll area the signal gives the point relative to the viewport, so it is mapped from
    // there; mapping from the grid would shift the menu by the headers.
    for (ui::DBGrid* g : {DBGridPacientes, DBGrid2, m_ui->DBGrid7}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        QMenu* menu = g == m_ui->DBGrid7 ? MenuEmergencia : MenuPop;
        connect(g, &QWidget::customContextMenuRequested, this, [g, menu](const QPoint& p) { menu->popup(g->viewport()->mapToGlobal(p)); });
    }
}

// The members, `m_ui` among them, are destroyed before QObject deletes the children. A
// `recordChanged` sent by a query closing at that point would run a lambda on members that no
// longer exist, hence the disconnection of each source from this window.
TOcupLeito::~TOcupLeito()
{
    // The queries go with the window's children and tell their sources so:
    // nothing of the window may answer by then.
    for (db::DataSource* fonte : findChildren<db::DataSource*>()) disconnect(fonte, nullptr, this, nullptr);
    Timer1->stop();
}

// Sets the title colour of the grids and installs their cell painters. A painter returns true once
// it has drawn the cell itself, so each branch that paints must end that way or the cell would be
// drawn over.
void TOcupLeito::pintaGrades()
{
    TDados* d = Dados();
    for (ui::DBGrid* g : {DBGrid2, DBGridPacientes, m_ui->DBGrid5, m_ui->DBGrid7, DBGridAlas, m_ui->DBGrid8})
        if (d && d->CorDBGridTit.isValid()) g->setTitleColor(d->CorDBGridTit);
    // These three have no picture columns and use the shared row painter as it is.
    LigaPintaLinhasGrade(*m_ui->DBGrid5);
    LigaPintaLinhasGrade(*DBGridAlas);
    LigaPintaLinhasGrade(*m_ui->DBGrid8);

    // Tries the cell as lines of text first, then as a photo or picture, and hands what is left to
    // the shared row painter. The column is recognised by its field name, so the order of the
    // columns in the grid does not matter.
    DBGridPacientes->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        if (!f) return false;
        const QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*DBGridPacientes, opcao, linha);
        const QString nome = f->fieldName().toUpper();
        const auto v = [&](const char* campo) { return DBGridPacientes->valueAt(linha, QLatin1String(campo)); };
        const auto fundo = [&] { p->fillRect(o.rect, o.backgroundBrush); };
        if (const QList<LinhaDoInternado> linhas = ocupLeitoLinhas(DBGridPacientes, linha, nome); !linhas.isEmpty()) {
            fundo();
            // Font and pen are changed for each line; without save and restore they would carry
            // over into the cells painted next.
            p->save();
            for (qsizetype i = 0; i < linhas.size(); ++i) {
                p->setFont(ocupLeitoFonte(o.font, linhas.at(i)));
                p->setPen(linhas.at(i).cor.isValid() ? linhas.at(i).cor : o.palette.color(QPalette::Text));
                // The top moves down 16 px a line, giving 0, 16 and 32 in a 48 px row, and the
                // sides move in by the 2 px that `ocupLeitoAlarga` counts.
                p->drawText(o.rect.adjusted(2, static_cast<int>(i) * 16, -2, 0), Qt::AlignLeft | Qt::AlignTop, linhas.at(i).texto);
            }
            p->restore();
            return true;
        }
        int figura = -1;
        // Pictures 18 and 8 carry the same letter, green when PRESCRICAOTRAVADA is "S" and grey
        // otherwise. That flag is calculated from IMPRESSO of the day's prescription.
        if (nome == QLatin1String("PRESCRICAO") && ocupLeitoPreenchido(v("PRESCRICAO")))
            figura = v("PRESCRICAOTRAVADA").toString() == QLatin1String("S") ? 18 : 8;
        else if (nome == QLatin1String("EVOLUCAO") && ocupLeitoPreenchido(v("EVOLUCAO")))
            figura = 18;
        else if (nome == QLatin1String("EXAMES") && ocupLeitoPreenchido(v("EXAMES")))
            figura = 19;
        else if (nome == QLatin1String("CORONAVIRUS")) {
            // One cell shows one sign, so the order is a ranking: "C" comes before "S", and the
            // AUTISTA mark appears only when neither is set.
            const QString c = v("CORONAVIRUS").toString().trimmed();
            if (c == QLatin1String("C")) figura = 16;
            else if (c == QLatin1String("S")) figura = 17;
            else if (v("AUTISTA").toString().trimmed() == QLatin1String("S")) figura = 20;
        } else if (nome == QLatin1String("SEPSE")) {
            // The score comes before the temperature. A reading of 38.5 alone scores 1 and shows
            // picture 15; with FC 100 the score is 2 and picture 5 takes its place. The null test
            // keeps a missing reading from being taken as a number.
            if (v("SEPSE").toInt() >= 2) figura = 5;
            else if (!v("TEMPERATURA").isNull() && v("TEMPERATURA").toDouble() >= 37.9) figura = 15;
        }
        if (nome == QLatin1String("FOTO")) {
            fundo();
            if (m_exibirfoto) {
                // The first paint of a patient may read the database; later ones come from the
                // cache.
                const QImage foto = FotoPaciente(v("CODIGOPAC").toLongLong());
                if (!foto.isNull()) p->drawImage(o.rect.adjusted(1, 1, -1, -1), foto);
            }
            return true;
        }
        // These columns end here even without a picture, otherwise the shared painter would write
        // the raw number or letter in the cell.
        if (nome == QLatin1String("PRESCRICAO") || nome == QLatin1String("EVOLUCAO") || nome == QLatin1String("EXAMES") ||
            nome == QLatin1String("CORONAVIRUS") || nome == QLatin1String("SEPSE")) {
            fundo();
            if (figura >= 0) ocupLeitoDesenhaIcone(p, o, figura);
            return true;
        }
        return PintaLinhasGrade(*DBGridPacientes, p, opcao, linha);
    };

    // Differs from the inpatient grid in that a raised score colours the whole row, and in that
    // one column gathers the signs the other grid spreads over two.
    DBGrid2->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        if (!f) return false;
        QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*DBGrid2, opcao, linha);
        const auto v = [&](const char* campo) { return DBGrid2->valueAt(linha, QLatin1String(campo)); };
        const bool sepse = v("SEPSE").toInt() >= 2;
        // The selected row keeps its own colour, so the user can still see where the selection is.
        if (sepse && !(opcao.state & QStyle::State_Selected)) o.backgroundBrush = QColor(0xFF, 0xC1, 0xE0);
        const QString nome = f->fieldName().toUpper();
        int figura = -1;
        if (nome == QLatin1String("PRESCRICAO") && ocupLeitoPreenchido(v("PRESCRICAO")))
            figura = v("PRESCRICAOTRAVADA").toString() == QLatin1String("S") ? 18 : 8;
        else if (nome == QLatin1String("EXAMES") && ocupLeitoPreenchido(v("EXAMES")))
            figura = 19;
        else if (nome == QLatin1String("CORONAVIRUS")) {
            // This grid has no SEPSE column, so the coronavirus cell also carries the score and
            // the temperature, in that order of precedence after a "C".
            if (v("CORONAVIRUS").toString().trimmed() == QLatin1String("C")) figura = 16;
            else if (sepse) figura = 5;
            else if (!v("TEMPERATURA").isNull() && v("TEMPERATURA").toDouble() >= 37.9) figura = 15;
        }
        p->fillRect(o.rect, o.backgroundBrush);
        if (figura >= 0 || nome == QLatin1String("PRESCRICAO") || nome == QLatin1String("EXAMES") || nome == QLatin1String("CORONAVIRUS")) {
            if (figura >= 0) ocupLeitoDesenhaIcone(p, o, figura);
            return true;
        }
        // Draws the text through the style with `o`, which holds the changed background; passing
        // the original option would lose the row's colour.
        DBGrid2->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, DBGrid2);
        return true;
    };

    // `figura` has three meanings here: -2 is a column without pictures, left to the shared
    // painter; -1 is a picture column with nothing to show, which only gets its background; 0 or
    // more is the picture index.
    m_ui->DBGrid7->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        if (!f) return false;
        const QString nome = f->fieldName().toUpper();
        const auto v = [&](const char* campo) { return m_ui->DBGrid7->valueAt(linha, QLatin1String(campo)); };
        int figura = -2;
        if (nome == QLatin1String("PRESCRICAO")) figura = ocupLeitoPreenchido(v("PRESCRICAO")) ? 8 : -1;
        else if (nome == QLatin1String("CORONAVIRUS")) {
            const QString c = v("CORONAVIRUS").toString().trimmed();
            figura = c == QLatin1String("C") ? 16 : c == QLatin1String("S") ? 17 : -1;
        } else if (nome == QLatin1String("ESTADO")) {
            // Without a state the cell shows picture 15 once a temperature has been recorded and
            // the transparent picture 1 before that. With one, the state number itself is the
            // index, so state 8 shows entry 8, and a number beyond the table ends up as the
            // transparent picture.
            if (v("ESTADO").isNull()) figura = v("TEMPERATURA").isNull() ? 1 : 15;
            else figura = v("ESTADO").toInt();
        }
        if (figura == -2) return PintaLinhasGrade(*m_ui->DBGrid7, p, opcao, linha);
        const QStyleOptionViewItem o = OpcaoPintaLinhasGrade(*m_ui->DBGrid7, opcao, linha);
        p->fillRect(o.rect, o.backgroundBrush);
        if (figura >= 0) ocupLeitoDesenhaIcone(p, o, figura);
        return true;
    };
}

// Catches database errors only; another kind of exception goes on to the caller.
void TOcupLeito::calculaLinha(db::Query& q, bool completa)
{
    // A row whose extras cannot be read keeps what was read; the list goes on.
    try {
        calculaLinhaExtras(q, completa);
    } catch (const db::Error&) {
        ui::error(QStringLiteral("Erro aqui"));
    }
}

// Runs for each row and serves both queries. A complete row costs four further statements, so nine
// inpatients mean 36, and an occupied bed adds one for the patient; that is why the inpatient list
// is kept short and why `completa` exists.
void TOcupLeito::calculaLinhaExtras(db::Query& q, bool completa)
{
    const QVariant cps = q.fieldByName(QStringLiteral("CODIGOCPS"))->value();
    // A free bed has no attendance, so its calculated columns stay empty and nothing more is read.
    if (cps.isNull() || cps.toString().trimmed().isEmpty()) return;
    // Only the calculated columns take values here: the prescription number
    // already comes with the row, and a fetched column cannot be written.
    const auto poe = [&](const char* nome, const QVariant& valor) {
        db::Field* f = q.findField(QLatin1String(nome));
        if (f && f->isCalculated()) f->setValue(valor);
    };
    QDate nasc;
    // The presence of NOMEPACIENTE tells the inpatient list from the bed list. The first already
    // brings the patient's data in its row; the second has only the code and needs the lookup
    // below.
    if (q.findField(QStringLiteral("NOMEPACIENTE"))) {
        poe("NOME", q.fieldByName(QStringLiteral("NOMEPACIENTE"))->value());
        nasc = q.fieldByName(QStringLiteral("NASC"))->value().toDate();
        poe("PROCEDIMENTO", q.fieldByName(QStringLiteral("PRINCIPAL"))->value());
    } else if (!q.fieldByName(QStringLiteral("CODIGOPAC"))->isNull()) {
        db::Query pac(SGBD()->Fatura, SGBD()->TransFatura);
        pac.setSql(QStringList{QStringLiteral("SELECT A_NOME, SEXO, NASC FROM PACIENTE"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
        pac.setParam(QStringLiteral("CODIGOPAC"), q.fieldByName(QStringLiteral("CODIGOPAC"))->value());
        pac.open();
        if (!pac.isEmpty()) {
            poe("NOMEPAC", pac.field(0)->value());
            poe("SEXO", pac.field(1)->value());
            nasc = pac.field(2)->value().toDate();
            // An invalid date is not written, so the column stays empty, and IDADE is skipped
            // further down for the same reason.
            if (nasc.isValid()) poe("NASC", nasc);
        }
    }
    // In the short form age, score and the day's signs are not calculated and keep no value.
    if (!completa) return;
    const QDate hoje = QDate::currentDate();
    // Returns the first row's values in the order of the SELECT, or an empty list when there is no
    // row, so callers must test for empty before using an index. The attendance is bound in each
    // statement, but DIA only where the SQL names it, since the vital signs query has no such
    // parameter.
    const auto primeiro = [&](const QStringList& sql) -> QVariantList {
        db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
        r.setSql(sql);
        r.setParam(QStringLiteral("CODIGOCPS"), cps);
        if (r.paramNames().contains(QStringLiteral("DIA"), Qt::CaseInsensitive)) r.setParam(QStringLiteral("DIA"), hoje);
        r.open();
        QVariantList valores;
        if (!r.isEmpty())
            for (int i = 0; i < r.fieldCount(); ++i) valores.append(r.field(i)->value());
        return valores;
    };
    // The number in position 0 is written only if the column is calculated; in both lists it is a
    // fetched one, so what counts here is IMPRESSO, which becomes PRESCRICAOTRAVADA.
    const QVariantList presc = primeiro({QStringLiteral("SELECT FIRST 1 A_NOTAMED, IMPRESSO FROM NOTAMED"),
                                         QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS AND CAST(DATAHORA AS DATE) = :DIA")});
    if (!presc.isEmpty()) {
        poe("PRESCRICAO", presc.at(0));
        poe("PRESCRICAOTRAVADA", presc.at(1));
    }
    const QVariantList evol = primeiro({QStringLiteral("SELECT FIRST 1 EVOLUCAO FROM EVOLUCAOENF"),
                                        QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS AND TIPO = '2' AND CAST(DATAHORA AS DATE) = :DIA")});
    if (!evol.isEmpty()) poe("EVOLUCAO", evol.at(0));
    // The join means that a prescription of today counts only if it has at least one row in
    // NOTAMED3.
    const QVariantList exames = primeiro({QStringLiteral("SELECT FIRST 1 N.A_NOTAMED FROM NOTAMED3 N3"),
                                          QStringLiteral("INNER JOIN NOTAMED N ON (N.A_NOTAMED = N3.A_NOTAMED)"),
                                          QStringLiteral("WHERE N.CODIGOCPS = :CODIGOCPS AND CAST(N.DATAHORA AS DATE) = :DIA")});
    if (!exames.isEmpty()) poe("EXAMES", exames.at(0));
    // Age as of today, unlike the one painted in the patient's cell, which is taken at admission.
    if (nasc.isValid()) poe("IDADE", core::CalculaIdade(nasc, hoje));
    // Takes the latest record of type "7" whatever its day, so the temperature and score may come
    // from readings older than today.
    const QVariantList a = primeiro({QStringLiteral("SELECT FIRST 1 TEMPERATURA, FR, FC, PAS, SO2, SONOLENCIA, CONFUSAOMENTAL, AGITACAO, COMA, "
                                                    "DISPNEIA, NECESSITAO2"),
                                     QStringLiteral("FROM EVOLUCAOENF"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS AND TIPO = '7'"),
                                     QStringLiteral("ORDER BY DATAHORA DESC")});
    int escore = 0;
    if (!a.isEmpty()) {
        if (!a.at(0).isNull()) poe("TEMPERATURA", a.at(0));
        // The values are passed as temperature, FC, FR, SO2 and PAS, while the query returns FR
        // before FC and PAS before SO2; that is why the indexes run 0, 2, 1, 4, 3. Changing the
        // SELECT means changing this line too.
        Sinais s{a.at(0), a.at(2), a.at(1), a.at(4), a.at(3)};
        // Positions 5 to 10 are the six yes or no signs, from SONOLENCIA to NECESSITAO2. A single
        // "S" is enough, and `Sepse` then sets the score to 2.
        for (int i = 5; i < 11; ++i) s.alerta = s.alerta || a.at(i).toString().trimmed() == QLatin1String("S");
        escore = Sepse(s);
    }
    // Written even without a record of vital signs, so a complete row has the number 0 here and
    // not null.
    poe("SEPSE", escore);
}

// The window is reused between openings, so each show starts again from fresh lists and an empty
// search.
void TOcupLeito::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] {
        FormShow();
        FormActivate();
    });
}

void TOcupLeito::hideEvent(QHideEvent* e)
{
    // The search waits for typing only while the map is shown.
    Timer1->stop();
    QDialog::hideEvent(e);
}

void TOcupLeito::FormShow()
{
    // Clears the previous choice. Without this, closing the window without picking would make
    // `EscolheInternado` return the patient chosen last time.
    Codigocps = 0;
    if (PageControl1->currentIndex() == Internados) w_Busca->setFocus();
}

// Rebuilds the whole condition of the inpatient list from the user's wards and the current search,
// and restricts the ward list likewise. It only changes SQL and parameters: callers close the
// inpatient list before and open it after. Old parameters are cleared first because the new text
// may not have the same names.
void TOcupLeito::montaFiltro()
{
    QStringList condicoes;
    LeitoPac->clearParams();
    Alas->clearParams();
    if (LeParametro(QStringLiteral("AlaPorEstoque")) == QLatin1String("S")) {
        // With no user settings or a blank entry there is no ward restriction, even when the
        // parameter asks for one.
        const QString codala = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("ala"), QStringLiteral("codala")) : QString();
        if (!codala.trimmed().isEmpty()) {
            const QList<int> alas = AlasDoUsuario(codala);
            QStringList marcas;
            // One marker for each ward, numbered by position: "3,7" gives the wards 0, 3 and 7 and
            // the text `:ALA0, :ALA1, :ALA2`. The loop that sets the values below uses the same
            // numbering.
            for (qsizetype i = 0; i < alas.size(); ++i) marcas << QStringLiteral(":ALA%1").arg(i);
            condicoes << QStringLiteral("Oc.A_ALA IN (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
            Alas->setSqlLine(2, QStringLiteral("WHERE ALAS.A_ALA IN (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'));
            Alas->setSqlLine(3, QStringLiteral(" "));
            for (qsizetype i = 0; i < alas.size(); ++i) {
                LeitoPac->setParam(QStringLiteral("ALA%1").arg(i), alas.at(i));
                Alas->setParam(QStringLiteral("ALA%1").arg(i), alas.at(i));
            }
        }
    }
    // The name search narrows the ward restriction, never replaces it.
    if (!m_filtroBusca.isEmpty()) {
        condicoes << m_filtroBusca;
        LeitoPac->setParam(QStringLiteral("BUSCA"), m_textoBusca);
    }
    LeitoPac->setSqlLine(7, condicoes.isEmpty() ? QStringLiteral(" ") : QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND ")));
}

// Puts the window back to its starting state: search dropped, filters rebuilt, and the list of the
// current tab read again. The timer is stopped for the duration so that a pending search cannot
// run halfway, and is started again at the end. It also serves as the reload after a transfer.
void TOcupLeito::FormActivate()
{
    Timer1->stop();
    LeitoPac->close();
    LeitoPac->setSqlLine(0, QStringLiteral("SELECT first 9"));
    m_ticks = 0;
    m_pendente = false;
    m_ui->PanelAltas->setVisible(altasparciais == QLatin1String("S"));
    Alas->close();
    Leitos->close();
    // Must come before `montaFiltro`, which would otherwise build the old search into the new SQL.
    m_filtroBusca.clear();
    montaFiltro();
    if (PageControl1->currentIndex() != Internados) {
        Alas->open();
        // Called directly so that the beds are loaded even if opening the wards sent no record
        // change.
        xAlasDataChange();
    } else {
        LeitoPac->setSqlLine(2, QStringLiteral("FROM OcupLeito2025('") + ocupLeitoDia(QDate::currentDate()) + QStringLiteral("', 'S', '23:59' ) Oc "));
        LeitoPac->open();
    }
    {
        // Clearing the box must not emit `textChanged`, or `w_BuscaChange` would mark a new search
        // or reload the list that was just opened.
        const QSignalBlocker bloqueio(w_Busca);
        w_Busca->clear();
    }
    if (PageControl1->currentIndex() == Emergencia) PageControl1Change();
    Timer1->start();
}

// Opens the data of the tab entered and closes lists that are no longer visible, so that hidden
// grids do not keep running the calculations of each row. The queues, the map and the
// pre-admissions are read again at each visit; the inpatients only if they are closed.
void TOcupLeito::PageControl1Change()
{
    // The tab just left is known only from the value saved at the previous change, as the signal
    // gives the new one.
    if (m_abaAnterior == PreInternados) preinternados->close();
    const int aba = PageControl1->currentIndex();
    m_abaAnterior = aba;
    switch (aba) {
    case Emergencia:
        PacientesEmergencia->close();
        // The parameter is read at each visit, so a change takes effect without reopening the
        // window. Only "S" selects the first view; a missing value selects the second.
        PacientesEmergencia->setSqlLine(1, LeParametro(QStringLiteral("PACEMERGTODOS")) == QLatin1String("S")
                                               ? QStringLiteral("FROM PACIENTE_EMERGENCIA E")
                                               : QStringLiteral("FROM PACIENTE_EMERGENCIA2 E"));
        PacientesEmergencia->open();
        break;
    case Ambulatorio:
        PacientesAmbulatorio->close();
        PacientesAmbulatorio->open();
        break;
    case Internados:
        m_ui->PanelTopo->show();
        Alas->close();
        Leitos->close();
        if (!LeitoPac->active()) LeitoPac->open();
        break;
    case PorAla:
        m_ui->PanelTopo->hide();
        LeitoPac->close();
        if (!Alas->active()) Alas->open();
        // If the wards were already open, no record change comes, and the beds would stay empty
        // without this call.
        xAlasDataChange();
        break;
    case Distribuicao:
        Mapa->atualiza();
        break;
    case Interconsultas:
        AbreInterconsultas();
        break;
    default:
        break;
    }
    if (aba == PreInternados) {
        preinternados->close();
        preinternados->open();
    }
}

// Loads the beds of the current ward and, when they are on show, the rates. Without a current ward
// the beds are closed, so those of the previous one do not stay in the grid.
void TOcupLeito::xAlasDataChange()
{
    if (!Alas->active() || Alas->isEmpty()) {
        Leitos->close();
        return;
    }
    // A failure here leaves the lists usable: it is named and the move goes on.
    try {
        // Closed before the parameter changes, so that the next opening runs the statement with
        // the new ward.
        Leitos->close();
        Leitos->setParam(QStringLiteral("A_ALA"), Alas->fieldByName(QStringLiteral("A_ALA"))->value());
        Leitos->open();
        mostraLeito();
    } catch (const db::Error&) {
        ui::error(QStringLiteral("Erro aqui..."));
        // After a failed reading of the beds the rates are not tried, and the user sees one
        // message instead of two.
        return;
    }
    // The rates cost two more statements, so they are read only while their panels are visible.
    if (!CheckBox1->isChecked()) return;
    try {
        AbreTaxas();
    } catch (const db::Error&) {
        ui::error(QStringLiteral("Alas"));
    }
}

// Fills the overall figures first and then those of the current ward.
void TOcupLeito::AbreTaxas()
{
    TaxaOcupacao->close();
    TaxaOcupacao->open();
    m_ui->LEITOS_ATIVOS->setText(TaxaOcupacao->fieldByName(QStringLiteral("LEITOS_ATIVOS"))->asString());
    m_ui->TAXA_OCUPACAO->setText(TextoTaxa(TaxaOcupacao->fieldByName(QStringLiteral("TAXA_OCUPACAO"))->value()));
    Tx_Ocupacao_Ala->close();
    // Emptied before the two early returns below, so that a ward without data shows blanks and not
    // the figures of the ward visited before.
    m_ui->LEITOS_ATIVOS_ALA->clear();
    m_ui->TAXA_OCUPACAO_ALA->clear();
    m_ui->LEITOS_OCUPADOS_ALA->clear();
    if (!Alas->active() || Alas->isEmpty()) return;
    Tx_Ocupacao_Ala->setParam(QStringLiteral("a_ala"), Alas->fieldByName(QStringLiteral("A_ALA"))->value());
    Tx_Ocupacao_Ala->open();
    // No inpatient in the ward means no group and no row, so the labels stay blank even if the
    // ward has beds.
    if (Tx_Ocupacao_Ala->isEmpty()) return;
    m_ui->LEITOS_ATIVOS_ALA->setText(Tx_Ocupacao_Ala->fieldByName(QStringLiteral("LEITOS_ATIVOS_ALA"))->asString());
    m_ui->TAXA_OCUPACAO_ALA->setText(TextoTaxa(Tx_Ocupacao_Ala->fieldByName(QStringLiteral("TAXA_OCUPACAO_ALA"))->value()));
    m_ui->LEITOS_OCUPADOS_ALA->setText(Tx_Ocupacao_Ala->fieldByName(QStringLiteral("LEITOS_OCUPADOS_ALA"))->asString());
}

void TOcupLeito::CheckBox1Click()
{
    // Ticking shows the panels and reads the rates at once; unticking only hides them, and moving
    // between wards then stops reading them.
    m_ui->GrupoTaxa->setVisible(CheckBox1->isChecked());
    m_ui->GrupoTaxaAla->setVisible(CheckBox1->isChecked());
    if (CheckBox1->isChecked()) AbreTaxas();
}

// Switches the three joins between inner and left. With an inner join on CPS1 a bed without an
// attendance finds no match and drops out, which leaves the occupied ones.
void TOcupLeito::SomenteOcupadosClick()
{
    const QString juncao = SomenteOcupados->isChecked() ? QStringLiteral("INNER JOIN") : QStringLiteral("LEFT JOIN");
    // Keeps the grid and labels from following the query while it is closed and its text is half
    // changed.
    Leitos->disableControls();
    Leitos->close();
    Leitos->setSqlLine(2, juncao + QStringLiteral(" CPS1 ON (Cps1.CODIGOCPS=Oc.CODIGOCPS)"));
    Leitos->setSqlLine(3, juncao + QStringLiteral(" CONVENIO Convenio ON (Cps1.CONVENIO=Convenio.CONVENIO)"));
    Leitos->setSqlLine(4, juncao + QStringLiteral(" LEITOS ON (LEITOS.LEITO=Oc.CODLEITO)"));
    Leitos->enableControls();
    if (Alas->active() && !Alas->isEmpty()) Leitos->open();
}

// Copies the current bed into the labels under the grid and blanks them when there is none, so
// they never show a bed that is no longer listed. A missing admission date also gives empty text.
void TOcupLeito::mostraLeito()
{
    const bool tem = Leitos->active() && !Leitos->isEmpty();
    const auto tx = [&](const char* nome) { return tem ? Leitos->fieldByName(QLatin1String(nome))->asString().trimmed() : QString(); };
    m_ui->w_Atendimento->setText(tx("CODIGOCPS"));
    m_ui->w_Convenio->setText(tx("NOMECONVENIO"));
    m_ui->w_Andar->setText(tx("ANDAR"));
    m_ui->w_Internado->setText(tem ? Leitos->fieldByName(QStringLiteral("A_DATAFAT"))->value().toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                   : QString());
}

// On the inpatient tab each change only restarts the wait, so a name typed quickly causes one
// reading and not one for each letter. On the two queues, whose rows are already loaded, it moves
// straight to the match.
void TOcupLeito::w_BuscaChange()
{
    const int aba = PageControl1->currentIndex();
    if (aba == Internados) {
        m_ticks = 0;
        m_pendente = true;
        return;
    }
    const QString texto = w_Busca->text().trimmed();
    db::Query* lista = aba == Ambulatorio ? PacientesAmbulatorio : aba == Emergencia ? PacientesEmergencia : nullptr;
    if (lista && lista->active() && !texto.isEmpty()) {
        const QString campo = aba == Ambulatorio ? QStringLiteral("A_NOME") : QStringLiteral("NOMEPACIENTE");
        // Without this the grid and the labels would follow each row passed over during the scan.
        lista->disableControls();
        // Starts at the top and stops at the first name that begins with the text, ignoring case.
        // With no match the scan runs to the end of the list.
        lista->first();
        while (!lista->eof() && !lista->fieldByName(campo)->asString().startsWith(texto, Qt::CaseInsensitive)) lista->next();
        lista->enableControls();
    } else if (texto.isEmpty()) {
        SpeedButton10Click();
    }
}

// Counts ticks since the last change. `m_pendente` makes a text be searched once: without it the
// same search would run again at each pause.
void TOcupLeito::Timer1Timer()
{
    ++m_ticks;
    if (m_ticks > 10 && m_pendente && !w_Busca->text().isEmpty()) Busca();
}

// Runs the typed search by setting the condition and its value and letting `montaFiltro` join them
// to the ward restriction. The value goes in as a parameter and not as part of the SQL text.
void TOcupLeito::Busca()
{
    m_ticks = 0;
    // Reset before the database is touched, so a search that fails is not repeated at the
    // following ticks.
    m_pendente = false;
    const QString texto = w_Busca->text();
    if (texto.isEmpty()) return;
    LeitoPac->close();
    if (w_BuscaParcial->isChecked()) {
        // Finds the text anywhere in the name.
        m_filtroBusca = QStringLiteral("P.A_NOME LIKE :BUSCA");
        m_textoBusca = QLatin1Char('%') + texto + QLatin1Char('%');
    } else {
        // Not a filter by prefix but a starting point: "MAR" lists the nine names from "MAR"
        // onwards in alphabetical order, including ones that no longer begin with it.
        m_filtroBusca = QStringLiteral("P.A_NOME >= :BUSCA");
        m_textoBusca = texto;
    }
    montaFiltro();
    LeitoPac->open();
}

// Drops the search and shows the list from its beginning, still within the user's wards. The box
// is cleared with its signals blocked, because `w_BuscaChange` calls this method when the text
// becomes empty.
void TOcupLeito::SpeedButton10Click()
{
    {
        const QSignalBlocker bloqueio(w_Busca);
        w_Busca->clear();
    }
    m_pendente = false;
    m_filtroBusca.clear();
    LeitoPac->disableControls();
    LeitoPac->close();
    montaFiltro();
    LeitoPac->enableControls();
    // On the other tabs the inpatient list stays closed and is opened when its tab is entered.
    if (PageControl1->currentIndex() == Internados) LeitoPac->open();
    w_Busca->setFocus();
}

namespace {

// An entry of the main window's menu (null without a main window).
QAction* ocupLeitoMenuPrincipal(const char* nome)
{
    ui::MainFrame* principal = ui::MainFrame::find();
    return principal ? principal->findChild<QAction*>(QLatin1String(nome)) : nullptr;
}

// Reduces a missing list, a closed one, an empty one and a row without an attendance to the same
// 0, so callers need only test for a number above 0.
qint64 ocupLeitoAtendimento(db::Query* lista)
{
    if (!lista || !lista->active() || lista->isEmpty() || lista->fieldByName(QStringLiteral("CODIGOCPS"))->isNull()) return 0;
    return lista->fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt();
}

// The pointer empties itself when the window is destroyed, for instance with its parent, so a
// deleted window is never handed out.
QPointer<TOcupLeito>& ocupLeitoInstancia()
{
    static QPointer<TOcupLeito> mapa;
    return mapa;
}

}  // namespace

// Gives the one shared window, creating it on the first call or after it was destroyed. `dono`
// becomes the parent only at creation; on later calls it has no effect.
TOcupLeito* OcupLeito(QWidget* dono)
{
    QPointer<TOcupLeito>& mapa = ocupLeitoInstancia();
    if (!mapa) mapa = new TOcupLeito(dono);
    return mapa;
}

// Shows the window modally and returns the attendance picked, or 0 if it was closed without a
// choice. Showing it zeroes `Codigocps`, and only accepting a row fills it.
qint64 EscolheInternado(QWidget* dono)
{
    TOcupLeito* mapa = OcupLeito(dono);
    // A picker picks: a hand-over mode another window left on the map would
    // send the double-click elsewhere and return nothing.
    mapa->VemdeOnde.clear();
    mapa->exec();
    return static_cast<qint64>(mapa->Codigocps);
}

// Sends the chosen attendance where `VemdeOnde` says: a visit, the transfer summary, the
// physician's record or, by default, back to the caller of the modal window. Only the first and
// the last accept the window; the others leave it open.
void TOcupLeito::DBGridPacientesDblClick(db::Query* lista, bool fila)
{
    const qint64 cps = ocupLeitoAtendimento(lista);
    if (cps <= 0) return;
    if (VemdeOnde == QLatin1String("CAD_VISITA")) {
        Dados()->FixaCPS(QString::number(cps));
        // From a queue the visit gets the attendance through `FixaCPS`, but the window stays open
        // and no result is returned.
        if (fila) return;
        Codigocps = static_cast<double>(cps);
        accept();
        return;
    }
    if (VemdeOnde == QLatin1String("SinteseTransf")) {
        // Only for a user whose menu opens the transfer summary window.
        QAction* entrada = ocupLeitoMenuPrincipal("Opcao128");
        // A disabled entry stops here, while a missing one does not: without a main window the
        // summary may still be found among the parents.
        if (entrada && !entrada->isEnabled()) return;
        // Opening comes first, because the search just below can find the summary only once the
        // main window holds it.
        if (entrada) entrada->trigger();
        TSinteseTransf* sintese = nullptr;
        if (ui::MainFrame* principal = ui::MainFrame::find())
            sintese = qobject_cast<TSinteseTransf*>(principal->child(QStringLiteral("TSinteseTransf")));
        // Covers the case where the summary itself, or something inside it, opened this window.
        for (QObject* o = parent(); !sintese && o; o = o->parent()) sintese = qobject_cast<TSinteseTransf*>(o);
        if (!sintese) return;
        // The number is put in the field and the exit handler is called by hand, since setting the
        // text alone does not load the patient as leaving the field would.
        sintese->w_Paciente->setText(QString::number(cps));
        sintese->w_PacienteExit();
        Dados()->FixaCPS(QString::number(cps));
        return;
    }
    if (VemdeOnde == QLatin1String("CAD_CPSMed")) {
        QAction* entrada = ocupLeitoMenuPrincipal("Opcao10");
        // Here a missing entry stops as well, as there is no other way to reach the record.
        if (!entrada || !entrada->isEnabled()) return;
        MudarTela = true;
        entrada->trigger();
        Dados()->FixaCPS(QString::number(cps));
        // The mode serves for one double-click; the next one is an ordinary choice again.
        VemdeOnde.clear();
        return;
    }
    Codigocps = static_cast<double>(cps);
    const char* paciente = lista->findField(QStringLiteral("CODIGOPAC")) ? "CODIGOPAC" : nullptr;
    // The two queues do not select CODIGOPAC, so for them the patient code is 0 and only the
    // attendance is returned.
    Pac = paciente ? lista->fieldByName(QLatin1String(paciente))->asFloat() : 0;
    accept();
}

bool TOcupLeito::PodeTransferir()
{
    // The check moves the shared program dataset; the row it stood on comes back.
    db::DataSet* programa = DadosUsuarios()->Programa;
    const bool posicionado = programa && programa->active() && !programa->isEmpty();
    const QVariant chave = posicionado ? programa->fieldByName(QStringLiteral("PROGRAMA"))->value() : QVariant();
    const bool pode = ChecaAcessoPrograma(QStringLiteral("Sintese de Transferência"), 1, 0, -1, QStringLiteral("F"));
    // The key was saved before the access check, which leaves the dataset on another row; a
    // dataset that was empty or closed has no row to go back to.
    if (posicionado && programa->active()) programa->locate(QStringLiteral("PROGRAMA"), {chave});
    return pode;
}

namespace {

// The inpatient of a list with a current row, else a message.
bool ocupLeitoTemLinha(db::Query* lista)
{
    if (lista && lista->active() && !lista->isEmpty()) return true;
    ui::information(QStringLiteral("Selecione um paciente na lista de internados."));
    return false;
}

}  // namespace

void TOcupLeito::BitBtn3Click()
{
    if (!ocupLeitoTemLinha(LeitoPac)) return;
    etiquetainternado::etiqueta(etiquetainternado::daLinha(*LeitoPac));
    // Printing ends the visit without choosing anyone: the code is zeroed before closing, so a
    // caller of the modal window gets 0.
    Codigocps = 0;
    reject();
}

void TOcupLeito::BitBtn4Click()
{
    if (!ocupLeitoTemLinha(LeitoPac)) return;
    etiquetainternado::tlp2844(etiquetainternado::daLinha(*LeitoPac));
}

// Takes the patient from the grid of the current tab. On the ward tab a free bed is passed over
// without a message, and on the remaining tabs the button does nothing.
void TOcupLeito::BitBtn5Click()
{
    const int aba = PageControl1->currentIndex();
    if (aba == Internados) {
        if (ocupLeitoTemLinha(LeitoPac)) etiquetainternado::bematech(etiquetainternado::daLinha(*LeitoPac));
    } else if (aba == PorAla) {
        if (Leitos->active() && !Leitos->isEmpty() && !Leitos->fieldByName(QStringLiteral("CODIGOCPS"))->isNull())
            etiquetainternado::bematech(etiquetainternado::daLinha(*Leitos, true));
    }
}

void TOcupLeito::BitBtn2Click()
{
    // The vacant beds print has no options, so the order and professional boxes are ignored when
    // this one is ticked.
    if (m_ui->cb_MapaDesocupacao->isChecked()) {
        // Always previewed.
        receita::mostra(TMapaDesocupacao().Documento(), false);
        return;
    }
    mapaleitos::OpcoesLista o;
    o.porAla = m_ui->CheckOrdenaAla->isChecked();
    o.porProfissional = m_ui->CheckOrderProfissional->isChecked();
    o.exibeProfissional = m_ui->CheckBox4->isChecked();
    // The last argument is what separates preview from printing: false previews, and here the
    // user's box decides.
    receita::mostra(TListaPacDepInt().Documento(o), m_ui->CheckBox2->isChecked());
}

void TOcupLeito::FichadeBeiraLeito1Click()
{
    const qint64 cps = ocupLeitoAtendimento(PageControl1->currentIndex() != Internados ? Leitos : LeitoPac);
    if (cps <= 0) return;
    TEtiquetaLeito ficha;
    // Set before the document is built, since `Documento` receives only the attendance.
    ficha.w_Leito = mapaleitos::leitoAtual(cps);
    receita::mostra(ficha.Documento(cps), false);
}

// Transfers the patient through the summary window, open or not. The list is the inpatients' on
// its own tab and the ward beds' elsewhere; no valid row means nothing happens.
void TOcupLeito::MudarPacientedeLeito1Click()
{
    db::Query* lista = PageControl1->currentIndex() != Internados ? Leitos : LeitoPac;
    const qint64 cps = ocupLeitoAtendimento(lista);
    if (cps <= 0) return;
    // The button answers to the same access as the list's menu entry.
    if (!PodeTransferir()) {
        ui::warning(QStringLiteral("Você não tem acesso para executar essa ação."));
        return;
    }
    TSinteseTransf* sintese = nullptr;
    if (ui::MainFrame* principal = ui::MainFrame::find())
        sintese = qobject_cast<TSinteseTransf*>(principal->child(QStringLiteral("TSinteseTransf")));
    if (!sintese) {
        // Kept by the map, never shown: it only places the patient.
        sintese = ui::dialogoProprio<TSinteseTransf>(this);
        // Without the window flag the summary would be a plain child and appear inside this
        // dialog; made a window and hidden, it can do its work out of sight.
        if (!sintese->isWindow()) {
            sintese->setWindowFlag(Qt::Window, true);
            sintese->hide();
        }
    }
    Dados()->FixaCPS(QString::number(cps));
    sintese->w_Paciente->setText(QString::number(cps));
    // The bed is added only if the summary accepted the patient.
    if (sintese->w_PacienteExit()) sintese->IncluirLeitoClick();
    // Occupation may have changed, so the lists are read again; this also clears the search. The
    // map is not part of that reload, which is why it is renewed separately below.
    FormActivate();
    if (PageControl1->currentIndex() == Distribuicao) Mapa->atualiza();
}

// Opens the day's prescription of the patient on the current row. It needs a prescription number
// in the row and a professional linked to the user, and stops with a message when either is
// missing.
void TOcupLeito::IrparaPrescriodoPaciente1Click(db::Query* lista)
{
    const qint64 cps = ocupLeitoAtendimento(lista);
    // The lists carry the number as PRESCRICAO; with no attendance the field is not read at all,
    // as there may be no current row.
    const QVariant prescricao = cps > 0 ? lista->fieldByName(QStringLiteral("PRESCRICAO"))->value() : QVariant();
    if (prescricao.isNull() || prescricao.toInt() <= 0) {
        ui::information(QStringLiteral("Paciente sem nenhuma prescrição no Dia"));
        return;
    }
    // Both "0" and blank mean that the user has no professional.
    if (Dados()->medicoatualsistema.trimmed() == QLatin1String("0") || Dados()->medicoatualsistema.trimmed().isEmpty()) {
        ui::information(QStringLiteral("Usuário sem vinculo com profissional. \rFavor criar vinculo no cadastro do usuário"));
        return;
    }
    QWidget* janela = nullptr;
    if (ui::MainFrame* principal = ui::MainFrame::find()) {
        janela = principal->openRegistered(QStringLiteral("TCad_PrescricaoMed"));
    } else if (const ui::WindowRegistry::Factory fabrica = ui::windowRegistry().factory(QStringLiteral("TCad_PrescricaoMed"))) {
        janela = fabrica();
        // `setParent` hides the widget, so `show` has to follow. The Qt::Window flag keeps it a
        // separate window although this dialog owns it.
        janela->setParent(this, Qt::Window);
        janela->show();
    }
    if (!janela) return;
    janela->setProperty("numeroprontuario", static_cast<int>(cps));
    Dados()->FixaCPS(QString::number(cps));
    // The method is called by name, which spares this code the window's type. The name and the int
    // argument must match an invokable method there; the compiler does not check it, and a
    // mismatch only makes the call return false.
    QMetaObject::invokeMethod(janela, "AbrePrescricao", Q_ARG(int, prescricao.toInt()));
}

void TOcupLeito::IrparaoAtendimentodoPaciente1Click()
{
    const qint64 cps = ocupLeitoAtendimento(PacientesEmergencia);
    if (cps <= 0) {
        ui::information(QStringLiteral("Nenhum paciente selecionado"));
        return;
    }
    // Only a user who may use the physician's record gets it.
    if (!ChecaAcessoPrograma(QStringLiteral("Prontuário Médico"), 1, 0, -1, QStringLiteral("F"))) {
        ui::warning(QStringLiteral("Você não tem acesso para executar essa ação."));
        return;
    }
    Dados()->FixaCPS(QString::number(cps));
    // Read after `FixaCPS`, which comes first so that the record consulted is that of the chosen
    // attendance. The patient is set only if the dataset has a row.
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (c->active() && !c->isEmpty()) Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    // With the entry missing or disabled, the attendance is set as the current one but no window
    // opens.
    if (QAction* entrada = ocupLeitoMenuPrincipal("Opcao10"); entrada && entrada->isEnabled()) entrada->trigger();
}

// Marks the selected emergency attendance as ready for reassessment, state 8, after checking its
// current state and asking the user.
void TOcupLeito::SpeedButton11Click()
{
    const qint64 cps = ocupLeitoAtendimento(PacientesEmergencia);
    if (cps <= 0) {
        ui::information(QStringLiteral("Favor selecionar um atendimento"));
        return;
    }
    Dados()->FixaCPS(QString::number(cps));
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    const QVariant estado = c->fieldByName(QStringLiteral("ESTADO"))->value();
    // A null state counts as 0 and is refused together with 1, 2 and 4; the others may go on to
    // the question.
    const int e = estado.isNull() ? 0 : estado.toInt();
    if (e == 0 || e == 1 || e == 2 || e == 4) {
        ui::information(QStringLiteral("O atendimento não esta em andamento\rvocê não pode colocar em reavaliação"));
        return;
    }
    if (!ui::confirm(QStringLiteral("Você gostaria realmente de colocar\ro status do atendimento com pronto\rpara reavaliação profissional?"))) return;
    c->edit();
    c->fieldByName(QStringLiteral("ESTADO"))->setValue(8);
    c->post();
    // The queue is read again to show the new state, and the row is found by its attendance
    // because reopening loses the position.
    PacientesEmergencia->close();
    PacientesEmergencia->open();
    PacientesEmergencia->locate(QStringLiteral("CODIGOCPS"), {cps});
}

// Moves the start of the inpatient list back by one name. Descending order with FIRST 1 gives the
// closest name below the text in the box: with names A, B and C and the text at C, it finds B and
// the list then starts at B.
void TOcupLeito::SobeUm()
{
    db::Query anterior(SGBD()->Fatura, SGBD()->TransFatura);
    anterior.setSql(QStringList{QStringLiteral("SELECT FIRST 1 P.A_NOME"), QStringLiteral("FROM OcupLeito2020('today', 'S') Oc"),
                                QStringLiteral("inner join paciente p on (p.CODIGOPAC=Oc.CODIGOPAC)"), QStringLiteral("WHERE P.A_NOME < :NOME"),
                                QStringLiteral("ORDER BY p.A_NOME"), QStringLiteral("DESC")});
    anterior.setParam(QStringLiteral("NOME"), w_Busca->text());
    anterior.open();
    // There is no earlier name, so the list stays as it is.
    if (anterior.isEmpty()) return;
    w_Busca->setText(anterior.field(0)->asString().trimmed());
    // A partial search looks for the text anywhere and would not start the list at this name, so
    // the box is unticked before searching.
    w_BuscaParcial->setChecked(false);
    // Setting the text above marked a search as pending; running it now clears that mark, so the
    // timer does not repeat it.
    Busca();
}
