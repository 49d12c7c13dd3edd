// The day's lists: the attended list's colours and icons, its two search
// fields, the appointments ordered by a click on a title, the morning and
// afternoon views, and switching between the lists.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <utility>

#include "data/CamposRegra.h"
#include "data/DadosAgenda.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Cad_CPSMed.h"

namespace {

// The pictures of the list's icons by their index, drawn once.
QPixmap cadCpsMedListasIcone(int indice)
{
    // The cache lives as long as the program and has no lock, so it may be used from the GUI
    // thread only, as QPixmap itself requires. Each index is drawn on its first request and copied
    // from here afterwards, which matters because the grid asks for icons on every cell it paints.
    static QHash<int, QPixmap> cache;
    if (auto it = cache.constFind(indice); it != cache.constEnd()) return *it;
    QPixmap p(16, 16);
    // A new pixmap has undefined contents. The transparent fill is also what lets the marks 18, 19
    // and 20 be laid over another icon without hiding it.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Draws a 13 pixel disc centred in the 16 pixel square, with an outline darker than its fill,
    // and a white bold letter when one is given. It changes the painter's pen, brush and font, so
    // it suits icons made of a single disc.
    const auto disco = [&g](const QColor& cor, const QString& letra = {}) {
        g.setPen(cor.darker(140));
        g.setBrush(cor);
        g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        if (letra.isEmpty()) return;
        QFont f = g.font();
        f.setPixelSize(10);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letra);
    };
    // An index without a case of its own, such as 1 or 2, falls to the plain light grey disc, so
    // an unknown state still gets a picture.
    switch (indice) {
    case 0: disco(QColor(0x80, 0x80, 0x80), QStringLiteral("D")); break;    // gave up
    case 3: disco(QColor(0x00, 0x80, 0x00), QStringLiteral("A")); break;    // in attendance
    case 4: disco(QColor(0x00, 0x40, 0xC0), QStringLiteral("C")); break;    // concluded
    case 6: disco(QColor(0xE0, 0xA0, 0x00), QStringLiteral("P")); break;    // paused
    case 8: disco(QColor(0x80, 0x00, 0x80), QStringLiteral("R")); break;    // re-evaluation
    case 10: disco(QColor(0x00, 0x80, 0x80), QStringLiteral("O")); break;   // nursing observation
    case 12: {                                                              // reports
        g.setPen(QColor(0x40, 0x40, 0x40));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(3.5, 1.5, 9, 13));
        g.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
        g.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
        g.drawLine(QPointF(5.5, 11.5), QPointF(9.5, 11.5));
        break;
    }
    case 14: disco(QColor(0x20, 0x60, 0xFF), QStringLiteral("!")); break;   // called by a professional
    case 15: disco(QColor(0xFF, 0x80, 0x40), QStringLiteral("T")); break;   // nursing triage done
    case 16: disco(QColor(0xC0, 0x00, 0x00), QStringLiteral("C")); break;   // covid-19
    case 17: disco(QColor(0xFF, 0x60, 0x60), QStringLiteral("S")); break;   // symptomatic
    case 18: {                                                              // sepsis: a corner mark
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0x90, 0x00, 0x00));
        QPainterPath canto;
        canto.moveTo(16, 0);
        canto.lineTo(16, 7);
        canto.lineTo(9, 0);
        g.drawPath(canto);
        break;
    }
    case 19: {                                                              // suicide attempt: a bar below
        g.setPen(Qt::NoPen);
        g.setBrush(Qt::black);
        g.drawRect(QRectF(0, 13, 16, 3));
        break;
    }
    case 20: {                                                              // autism: a ring
        g.setPen(QPen(QColor(0x00, 0x70, 0xD0), 2));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QRectF(2, 2, 12, 12));
        break;
    }
    default: disco(QColor(0xD8, 0xD8, 0xD8)); break;                        // 1: waiting
    }
    // The painter has to finish before the pixmap is copied into the cache and returned, because
    // until then it is still painting on it.
    g.end();
    cache.insert(indice, p);
    return p;
}

// The number holds blue in its high byte and red in its low one: 0x4080FF is blue 40, green 80,
// red FF, an orange. Writing these constants in the usual RGB order would swap red and blue.
QColor cadCpsMedListasCor(quint32 bbggrr) { return ui::colorFromNumber(bbggrr); }

}  // namespace

// Maps the risk class letter to its cell colour: O red, L orange, A yellow, E green, Z blue, B
// grey, and anything else white. With `somenteVermelho` only O keeps its colour, so L comes back
// white like an empty class. Spaces around the letter are ignored, but case counts.
QColor CorClassificacaoRisco(const QString& gravidade, bool somenteVermelho)
{
    const QString g = gravidade.trimmed();
    if (g == QLatin1String("O")) return cadCpsMedListasCor(0x0000FF);
    if (!somenteVermelho) {
        if (g == QLatin1String("L")) return cadCpsMedListasCor(0x4080FF);
        if (g == QLatin1String("A")) return cadCpsMedListasCor(0x00FFFF);
        if (g == QLatin1String("E")) return cadCpsMedListasCor(0x008000);
        if (g == QLatin1String("Z")) return cadCpsMedListasCor(0xFF0000);
        if (g == QLatin1String("B")) return cadCpsMedListasCor(0xC0C0C0);
    }
    return cadCpsMedListasCor(0xFFFFFF);
}

// Picks the icon index by the first rule that fits, so the order of the tests matters. State "3"
// with 2 reports gives 12 even if the appointment's status is 9; without reports that status gives
// 0. State "8" is tested before the reports, so a re-evaluation keeps its own icon.
int IconeEstadoAtendimento(const QString& estado, const QString& temperatura, int quantLaudos, int statusMarcacao)
{
    const QString e = estado.trimmed();
    // Without a state, a recorded temperature is the sign that nursing triage was done: "36.5"
    // gives 15 and an empty text gives 1, waiting.
    if (e.isEmpty()) return temperatura.trimmed().isEmpty() ? 1 : 15;
    if (e == QLatin1String("8")) return 8;
    // Reports replace the state's icon except for 4, concluded, and 6, paused. A state "99" with
    // reports therefore shows 12, and 10 only without them.
    if (quantLaudos > 0 && e != QLatin1String("4") && e != QLatin1String("6")) return 12;
    if (e == QLatin1String("99")) return 10;
    if (e == QLatin1String("3") && statusMarcacao == 9) return 0;
    bool ok = false;
    const int n = e.toInt(&ok);
    // Other numeric states are their own icon index, so "4" gives 4 and "6" gives 6. Text that is
    // not a number counts as waiting.
    return ok ? n : 1;
}

// Situations 1, 6 and 7 override the striping. Otherwise the rows alternate by their zero-based
// number: row 0 gives 1 % 2 = 1 and takes the tinted colour, row 1 gives 0 and is white.
QColor CorLinhaAtendidos(int linha, const QString& situacao)
{
    const QString s = situacao.trimmed();
    if (s == QLatin1String("1") || s == QLatin1String("6") || s == QLatin1String("7")) return cadCpsMedListasCor(0x8080FF);
    // Record numbers count from 1: the first row is odd.
    return (linha + 1) % 2 ? cadCpsMedListasCor(0xF2E4BF) : cadCpsMedListasCor(0xFFFFFF);
}

// Builds widgets and makes connections each time it is called, so it must run once per window,
// after the form's own widgets, xListaPaciente and ListaPaciente exist.
void TCad_CPSMed::ligaListas()
{
    Ui::TCad_CPSMed* u = m_ui.get();
    ui::DBGrid* g = u->DBGrid14;
    // Each entry is field name, title and width. The drawing function below recognises columns by
    // these field names, so a name changed here loses its icon or format there. It also reads
    // TEMPERATURA, STATUS, A_SITUACAO, SEPSE, SUICIDIO and AUTISMO, which are not columns but have
    // to come with the list's data.
    g->setColumns({{QStringLiteral("ESTADO"), QStringLiteral("ST"), 24},
                   {QStringLiteral("GRAVIDADE"), QStringLiteral("CR"), 24},
                   {QStringLiteral("CORONAVIRUS"), QStringLiteral("*"), 24},
                   {QStringLiteral("NomePrioridade"), QStringLiteral("Prioridade"), 80},
                   {QStringLiteral("CODIGOCPS"), QStringLiteral("Atend."), 60},
                   {QStringLiteral("CODIGOPAC"), QStringLiteral("Prontuário"), 70},
                   {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 76},
                   {QStringLiteral("A_HORA"), QStringLiteral("Hora"), 46},
                   {QStringLiteral("A_NOME"), QStringLiteral("Nome do Paciente"), 240},
                   {QStringLiteral("CHAMADORPROF"), QStringLiteral("*"), 24},
                   {QStringLiteral("NOMESERVICO"), QStringLiteral("Procedimento"), 160},
                   {QStringLiteral("NASC"), QStringLiteral("Nascimento"), 76},
                   {QStringLiteral("Idade"), QStringLiteral("Idade"), 60},
                   {QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Nome Profissional"), 160},
                   {QStringLiteral("NOMEESPECIALIDADE"), QStringLiteral("Nome da Especialidade"), 140},
                   {QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 44},
                   {QStringLiteral("A_CID"), QStringLiteral("CID"), 50},
                   {QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 60},
                   {QStringLiteral("NOMECONVENIO"), QStringLiteral("Nome do Convênio"), 150},
                   {QStringLiteral("QUANTLAUDOS"), QStringLiteral("Laudos"), 44},
                   {QStringLiteral("A_CID"), QStringLiteral("CID"), 50},
                   {QStringLiteral("TIPOATENDIMENTO"), QStringLiteral("Tipo Atendimento"), 110}});
    // What the list's icons mean, under the calendar.
    auto* legenda = new QFrame(u->PanelCalendario);
    legenda->setObjectName(QStringLiteral("PanelLegenda"));
    legenda->setFrameShape(QFrame::StyledPanel);
    auto* itensLegenda = new QGridLayout(legenda);
    itensLegenda->setContentsMargins(4, 4, 4, 4);
    itensLegenda->setVerticalSpacing(1);
    // The numbers are indexes of cadCpsMedListasIcone. The legend uses the same pictures as the
    // grid, so a redrawn icon changes in both places, but a new meaning has to be added here by
    // hand.
    const std::pair<int, const char*> significados[] = {
        {3, "Paciente em atendimento"}, {6, "Paciente em Pausa"}, {4, "Atendimento Concluido"},
        {0, "Paciente desistiu do atendimento"}, {16, "Covid-19"}, {17, "Sintomático"}, {8, "Reavaliação"},
        {10, "Paciente em Observação de Enfermagem"}, {18, "Sepse"}, {19, "Tentativa de Suicídio"}, {20, "Autismo"}};
    int linhaLegenda = 0;
    for (const auto& [indice, texto] : significados) {
        auto* figura = new QLabel(legenda);
        figura->setPixmap(cadCpsMedListasIcone(indice));
        itensLegenda->addWidget(figura, linhaLegenda, 0);
        // The row number advances only in this second call, so the picture and its text share a
        // row.
        itensLegenda->addWidget(new QLabel(QString::fromUtf8(texto), legenda), linhaLegenda++, 1);
    }
    itensLegenda->setColumnStretch(1, 1);
    u->layoutCalendario->insertWidget(1, legenda);
    // Returns true when the cell was painted here and false for a column without a field. Values
    // are read by row number through valueAt, not from the current record, since the grid paints
    // rows other than the selected one.
    g->onDrawColumnCell = [this, g](QPainter* p, const QStyleOptionViewItem& opcao, int linha, db::Field* f) {
        if (!f) return false;
        const QString nome = f->fieldName();
        const auto v = [g, linha](const char* campo) { return g->valueAt(linha, QLatin1String(campo)); };
        const bool selecionada = opcao.state & QStyle::State_Selected;
        // Selection wins over the row's own colour, so a selected row of situation 1, 6 or 7 shows
        // the highlight instead.
        QColor fundo = selecionada ? opcao.palette.color(QPalette::Highlight) : CorLinhaAtendidos(linha, v("A_SITUACAO").toString());
        QColor letra = selecionada ? opcao.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
        // The icon is scaled to the row with a margin of 2 pixels on each side: a row 24 high
        // gives a 20 pixel picture.
        const auto icone = [&](int indice) {
            p->drawPixmap(opcao.rect.adjusted(2, 2, -2, -2).topLeft(),
                          cadCpsMedListasIcone(indice).scaled(opcao.rect.height() - 4, opcao.rect.height() - 4, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
        };
        // Handled before the common background is filled, so the risk colour stays visible even on
        // the selected row.
        if (nome == QLatin1String("GRAVIDADE")) {
            // The class shows by its colour alone.
            p->fillRect(opcao.rect, CorClassificacaoRisco(v("GRAVIDADE").toString(), SomenteVermelho == QLatin1String("S")));
            return true;
        }
        p->fillRect(opcao.rect, fundo);
        if (nome == QLatin1String("ESTADO")) {
            icone(IconeEstadoAtendimento(v("ESTADO").toString(), v("TEMPERATURA").toString(), v("QUANTLAUDOS").toInt(),
                                         v("STATUS").toInt()));
            return true;
        }
        if (nome == QLatin1String("QUANTLAUDOS")) {
            if (v("QUANTLAUDOS").toInt() > 0) icone(12);
            return true;
        }
        if (nome == QLatin1String("CHAMADORPROF")) {
            // A row that some professional has called shows the "!" icon; the others show the grey
            // disc.
            icone(v("CHAMADORPROF").toString().trimmed().isEmpty() ? 1 : 14);
            return true;
        }
        if (nome == QLatin1String("CORONAVIRUS")) {
            const QString corona = v("CORONAVIRUS").toString().trimmed();
            icone(corona == QLatin1String("C") ? 16 : corona == QLatin1String("S") ? 17 : 1);
            // These marks are painted over the disc chosen above and may appear together. One
            // takes the top right corner, one the bottom edge and one a ring, so a row with sepsis
            // and autism shows both on top of its covid-19 icon.
            if (v("SEPSE").toString().trimmed() == QLatin1String("S")) icone(18);
            if (v("SUICIDIO").toString().trimmed() == QLatin1String("S")) icone(19);
            if (v("AUTISMO").toString().trimmed() == QLatin1String("S")) icone(20);
            return true;
        }
        QString texto;
        // The remaining columns are drawn as text. A null value leaves the text empty; without
        // this test the date and time columns would go through the conversion of an invalid date.
        const QVariant valor = v(nome.toLatin1().constData());
        if (!valor.isNull()) {
            // The time and the two date columns are cut to the part that matters: a date and time
            // of 5 March 2020 14:30 reads 14:30 under A_HORA and 05/03/2020 under A_DATAFAT.
            if (nome == QLatin1String("A_HORA")) texto = valor.toDateTime().time().toString(QStringLiteral("hh:mm"));
            else if (nome == QLatin1String("A_DATAFAT") || nome == QLatin1String("NASC"))
                texto = valor.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
            else texto = valor.toString();
        }
        p->setPen(letra);
        p->drawText(opcao.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, texto);
        return true;
    };
    // This connection is made before the entry and exit fields below are created, which is why its
    // handler tests those pointers.
    connect(xListaPaciente, &db::DataSource::recordChanged, this, [this] { xListaPacienteDataChange(); });

    // The two search fields and the times of the attendance under the list.
    auto* barra = new QFrame(u->TabAtendidos);
    barra->setObjectName(QStringLiteral("Panel43"));
    barra->setAutoFillBackground(true);
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(4, 2, 4, 2);
    const auto rotulo = [barra, linha](const QString& texto) { linha->addWidget(new QLabel(texto, barra)); };
    rotulo(QStringLiteral("Buscar Paciente"));
    w_BuscaPac = new QLineEdit(barra);
    w_BuscaPac->setObjectName(QStringLiteral("w_BuscaPac"));
    // textEdited is emitted for the user's typing only, so the setText inside does not call this
    // again. setText also moves the cursor to the end, so the position is kept and restored to
    // allow typing in the middle of a name.
    connect(w_BuscaPac, &QLineEdit::textEdited, w_BuscaPac, [this](const QString& t) {
        const int pos = w_BuscaPac->cursorPosition();
        w_BuscaPac->setText(t.toUpper());
        w_BuscaPac->setCursorPosition(pos);
    });
    linha->addWidget(w_BuscaPac, 2);
    rotulo(QStringLiteral("Buscar Atendimento"));
    Edit5 = new QLineEdit(barra);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    linha->addWidget(Edit5, 1);
    rotulo(QStringLiteral("Entrada"));
    w_Entrada = new QLineEdit(barra);
    w_Entrada->setObjectName(QStringLiteral("w_Entrada"));
    w_Entrada->setReadOnly(true);
    linha->addWidget(w_Entrada, 1);
    rotulo(QStringLiteral("Saida"));
    w_Saida = new QLineEdit(barra);
    w_Saida->setObjectName(QStringLiteral("w_Saida"));
    w_Saida->setReadOnly(true);
    linha->addWidget(w_Saida, 1);
    u->layoutAtendidos->addWidget(barra);
    connect(w_BuscaPac, &QLineEdit::editingFinished, this, ui::guarded([this] { w_BuscaPacExit(); }));
    connect(Edit5, &QLineEdit::editingFinished, this, ui::guarded([this] { Edit5Exit(); }));

    // The morning and afternoon views under the appointments.
    auto* periodos = new QHBoxLayout;
    // Makes one period button and ties it to the member function given. Auto-default is switched
    // off because in a dialog Enter pressed in a field could otherwise trigger the button.
    const auto botao = [this, u, periodos](const char* nome, const QString& texto, void (TCad_CPSMed::*fn)()) {
        auto* b = new QPushButton(texto, u->TabMarcados);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        periodos->addWidget(b);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    botao("BotaoTodos", QStringLiteral("Todos"), &TCad_CPSMed::OpcaoM1Click);
    botao("BotaoManha", QStringLiteral("Manhã"), &TCad_CPSMed::OpcaoM2Click);
    botao("BotaoTarde", QStringLiteral("Tarde"), &TCad_CPSMed::OpcaoM3Click);
    periodos->addStretch();
    u->layoutMarcados->addLayout(periodos);

    // Without clickable sections the header does not emit sectionClicked, and ordering by title
    // would not work.
    u->DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(u->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::runGuarded([this, coluna] { DBGrid1TitleClick(coluna); }); });
    connect(u->PageControl2, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PageControl11Change(); }); });
}

// Moves the list to the first patient whose name begins with the typed text, ignoring case:
// "MARIA" finds "Maria Silva" but not "Ana Maria". The walk starts at the first row each time, so
// repeating the search returns to the same patient and does not go on to the next.
void TCad_CPSMed::w_BuscaPacExit()
{
    const QString busca = w_BuscaPac->text().trimmed();
    if (busca.isEmpty() || !ListaPaciente->active()) return;
    // The list is short (one professional's day): it is walked, and a text
    // that matches nothing leaves it where it was.
    const db::Bookmark marca = ListaPaciente->bookmark();
    for (ListaPaciente->first(); !ListaPaciente->eof(); ListaPaciente->next())
        if (regra::tx(ListaPaciente, "A_NOME").startsWith(busca, Qt::CaseInsensitive)) return;
    // Reached only when no row matched; the walk has run to the end by then, so the cursor must be
    // put back.
    ListaPaciente->gotoBookmark(marca);
}

void TCad_CPSMed::Edit5Exit()
{
    const QString busca = Edit5->text().trimmed();
    if (busca.isEmpty() || !ListaPaciente->active()) return;
    bool ok = false;
    const qlonglong codigo = busca.toLongLong(&ok);
    // Only a whole number is searched for: "123" looks for that CODIGOCPS, while "12a" fails the
    // conversion and leaves the list where it is.
    if (ok) ListaPaciente->locate(QStringLiteral("CODIGOCPS"), {codigo});
}

// Turns a grid column's field name into the SQL expression to order by, or an empty text when the
// column cannot be ordered. The result is put into the query as text, so only names listed here
// may pass; a new sortable column must be added to the list with the table alias it comes from.
QString TCad_CPSMed::origemColunaMarcacao(const QString& campo)
{
    // Only columns that come from the tables can order the list; the room
    // is ordered as the number it is ("2" before "05" before "10").
    static const char* const daMarcacao[] = {"NUMERO", "DATA", "HORA", "PACIENTE", "STATUS", "CODIGOCPS", "CODIGOPAC",
                                             "CONVENIO", "OBSERVACAO", "TELEFONE", "TIPO", "CODIGOAMB"};
    const QString c = campo.toUpper();
    // The pattern test keeps the cast from failing on a room that is not all digits: "05" becomes
    // 5, while "A1" becomes null.
    if (c == QLatin1String("SALA")) return QStringLiteral("CASE WHEN M.SALA SIMILAR TO '[0-9]+' THEN CAST(M.SALA AS INTEGER) END");
    if (c == QLatin1String("A_NOME")) return QStringLiteral("C.A_NOME");
    if (c == QLatin1String("A_NOME1")) return QStringLiteral("S.A_NOME");
    for (const char* nome : daMarcacao)
        if (c == QLatin1String(nome)) return QStringLiteral("M.") + c;
    return {};
}

void TCad_CPSMed::DBGrid1TitleClick(int coluna)
{
    db::DataSet* m = DadosAgenda()->Marcacao;
    // A closed list or one with a row being edited or inserted ignores the click, so reopening the
    // query cannot drop unfinished input.
    if (!m->active() || m->state() != db::State::Browse) return;
    db::Field* f = m_ui->DBGrid1->dataModel()->columnField(coluna);
    if (!f) return;
    const QString origem = origemColunaMarcacao(f->fieldName());
    if (origem.isEmpty()) return;
    m->close();
    m->setSqlLine(6, m->sql().value(6).trimmed().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ? QStringLiteral("asc")
                                                                                                     : QStringLiteral("desc"));
    m->setSqlLine(5, QStringLiteral("ORDER BY ") + origem);
    m->open();
}

// Loads the appointments of the page's doctor on the calendar's date: 0 for the whole day, 1 for
// the morning, 2 for the afternoon. `periodo` indexes the array of conditions directly, so it must
// stay within 0 to 2.
void TCad_CPSMed::periodoMarcacoes(int periodo)
{
    for (int i = 0; i < 3; ++i)
        if (OpcaoM[i]) OpcaoM[i]->setChecked(i == periodo);
    const int medico = codigoMedicoPagina();
    db::DataSet* m = DadosAgenda()->Marcacao;
    m->checkBrowseMode();
    m->close();
    static const char* const linhas[] = {
        "WHERE M.A_MEDICOS = :MEDICO AND M.DATA = :DATA",
        "WHERE M.A_MEDICOS = :MEDICO AND M.DATA = :DATA AND M.HORA < CAST('13:01' AS TIME)",
        "WHERE M.A_MEDICOS = :MEDICO AND M.DATA = :DATA AND CAST(M.HORA AS TIME) > CAST('13:00' AS TIME)"};
    // Only the WHERE line is replaced, so the order chosen by a title click is kept. An
    // appointment at 13:00 falls in the morning and one at 13:01 in the afternoon.
    m->setSqlLine(4, QLatin1String(linhas[periodo]));
    m->setParam(QStringLiteral("MEDICO"), medico);
    m->setParam(QStringLiteral("DATA"), m_ui->w_Data->selectedDate());
    m->open();
}

void TCad_CPSMed::OpcaoM1Click() { periodoMarcacoes(0); }
void TCad_CPSMed::OpcaoM2Click() { periodoMarcacoes(1); }
void TCad_CPSMed::OpcaoM3Click() { periodoMarcacoes(2); }

void TCad_CPSMed::PageControl11Change()
{
    const bool atendidos = m_ui->PageControl2->currentWidget() == m_ui->TabAtendidos;
    // The appointments' own buttons (registering, transferring, new patient
    // and the locks belong to the appointment book, not to this window).
    m_ui->PanelRemarcar->setVisible(!atendidos);
    if (atendidos) {
        // The timer runs only while the appointments are on screen; each switch between the lists
        // has to stop or start it.
        AtualizaTempo->stop();
        // The attended list is built when the page has a doctor, or without one when
        // xClassificacaoRisco is "S".
        if (codigoMedicoPagina() != 0 || xClassificacaoRisco == QLatin1String("S")) MontaListaAtendidos();
    } else {
        db::DataSet* m = DadosAgenda()->Marcacao;
        // Closing and opening reads the appointments again, so changes made meanwhile appear. A
        // list that was never opened is left closed.
        if (m->active()) {
            m->checkBrowseMode();
            m->close();
            m->open();
        }
        AtualizaTempo->start();
    }
}

void TCad_CPSMed::xListaPacienteDataChange()
{
    const bool temLinha = ListaPaciente->active() && !ListaPaciente->isEmpty();
    // Gives an empty text when there is no row or the date is missing, so the times of the
    // previous patient do not stay on screen.
    const auto hora = [this, temLinha](const char* campo) {
        const QDateTime v = temLinha ? regra::data(ListaPaciente, campo) : QDateTime();
        return v.isValid() ? v.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    };
    if (w_Entrada) w_Entrada->setText(hora("DATAHORAMED1"));
    if (w_Saida) w_Saida->setText(hora("DATAHORAMED2"));
    // A patient can be called while the list has a row and its state is not "4", the concluded
    // one.
    if (ChamarPaciente8) ChamarPaciente8->setEnabled(temLinha && regra::tx(ListaPaciente, "ESTADO").trimmed() != QLatin1String("4"));
}
