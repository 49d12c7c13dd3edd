// The surgical-centre maps: by professional (TRelMarcacaoCir) and by
// procedure (TRelMarcacaoCir2).
#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>
#include <utility>
#include <vector>

#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/ListasCirurgiaComum.h"

namespace {

using namespace listcir;

// One heading of a map's column row: left edge and width in the band's units, and the text as
// UTF-8, because it goes through fromUtf8 and accented headings such as "Convênio" would break
// otherwise. The detail items repeat the same x values by hand, so a column moved in a table has
// to be moved in the detail band too.
struct MapaCirColuna {
    double x, w;
    const char* titulo;
};

// The small status square at the right edge of a booking's line.
report::ShapeItem& mapaCirQuadrado(report::Band& b, double x, db::Query* q)
{
    report::ShapeItem& s = b.addShape(x, 0.5, 3.5, 3.5, report::ShapeType::Rectangle);
    // This is only a starting colour, taken from the row the query stands on while the form is
    // built. Both maps set it again from FEITO in the detail band's beforePrint, which is why the
    // shape is returned by reference.
    s.background = corStatus(texto(q, "FEITO"));
    return s;
}

// The specialty name of a professional (empty when none).
QString mapaCirEspecialidade(const QVariant& medico)
{
    // A query of its own, so the map's query keeps its place on the current booking.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT ESPECIALIDADE.NOME FROM MEDICOS LEFT JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP=MEDICOS.ESPECIAL) "
                            "WHERE A_MEDICOS = :M"));
    q.setParam(QStringLiteral("M"), medico);
    q.open();
    // Two cases give an empty name: no row for the code (a null code matches nothing in SQL), and
    // a professional without a specialty, where the LEFT JOIN still gives a row but NOME is null.
    return q.isEmpty() ? QString() : texto(&q, "NOME");
}

// An age in years as the map writes it: the few there are written once per
// thread and shared by the thousands of lines that show them.
QString mapaCirIdade(int anos)
{
    constexpr int kIdades = 150;
    // Keeps the index inside the table, which covers 0 to 149: an age of 149 is cached, while 150
    // or -1 is simply formatted on each call.
    if (anos < 0 || anos >= kIdades) return QString::number(anos);
    // Being thread_local, the table needs no lock. Returned strings share their buffer with the
    // cached one through QString's implicit sharing, so a repeated age costs no new text.
    thread_local std::vector<QString> idades(kIdades);
    QString& t = idades[static_cast<size_t>(anos)];
    // A null string marks an age not written yet; QString::number never gives a null one, so each
    // slot is filled once per thread.
    if (t.isNull()) t = QString::number(anos);
    return t;
}

}  // namespace

// ================= TRelMarcacaoCir

TRelMarcacaoCir::TRelMarcacaoCir(QObject* parent) : QObject(parent)
{
    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Query1->setSql(QStringList{
        QStringLiteral("SELECT MarcaCirurgia.PACIENTE, MarcaCirurgia.DATA, MarcaCirurgia.OBSERVACAO, MarcaCirurgia.TELEFONE, MarcaCirurgia.HORA, "
                       "MarcaCirurgia.CONVENIO, MarcaCirurgia.A_MEDICOS, MarcaCirurgia.TIPO, MarcaCirurgia.SALA, MarcaCirurgia.ANESTESIA, "
                       "MarcaCirurgia.CODIGOPAC, MarcaCirurgia.CADASTRADOEM, MarcaCirurgia.FEITO, Convenio.CONVENIO AS CONVENIO1, Convenio.A_NOME, "
                       "Servicos.CODIGOSERV, Servicos.A_NOME AS A_NOME1, Sala.SALA AS SALA1, Sala.NOME, Paciente.Nasc, MarcaCirurgia.ESTADOCIR, "
                       "MarcaCirurgia.OPE, MarcaCirurgia.RESERVASANGUE, MarcaCirurgia.RESERVAUTI, MarcaCirurgia.BIOPSIACONG, MarcaCirurgia.TIPOACOM"),
        QStringLiteral("FROM MARCACIRURGIA MarcaCirurgia"),
        QStringLiteral("LEFT JOIN CONVENIO Convenio ON  (MarcaCirurgia.CONVENIO = Convenio.CONVENIO)"),
        QStringLiteral("LEFT OUTER JOIN SERVICOS Servicos ON (MarcaCirurgia.CODIGOPROC = Servicos.CODIGOSERV)"),
        QStringLiteral("LEFT JOIN SALA Sala ON  (MarcaCirurgia.SALA = Sala.SALA)"),
        QStringLiteral("LEFT Join paciente on (MarcaCirurgia.CODIGOPAC = Paciente.Codigopac)"),
        QStringLiteral("WHERE MarcaCirurgia.A_Medicos = 0"),
        QStringLiteral("ORDER BY MarcaCirurgia.A_MEDICOS, Sala.NOME, MarcaCirurgia.DATA, MarcaCirurgia.HORA"), QStringLiteral("ASC")});
}

TRelMarcacaoCir::~TRelMarcacaoCir() = default;

// Runs the query with whatever filter and parameters it holds, builds the bands, lays them out
// while the query is open, and closes it. The bands hold lambdas that read the current row during
// layout, so little of the text is known while they are being built. With no bookings the default
// Document is returned and no band is built.
report::Document TRelMarcacaoCir::Documento()
{
    using namespace report;
    db::Query* q = Query1;
    // Closing first makes a second call read the bookings again, with the filter lines and
    // parameters as they are now.
    q->close();
    // The detail band counts up from here, so without the reset a second call would continue the
    // previous numbering.
    Qtde = 0;
    q->open();
    report::Document doc;
    if (!q->isEmpty()) {
        Report r;
        r.title = QStringLiteral("Mapa do Centro Cirurgico");
        r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
        r.setDataSet(q);
        // A4 landscape is 297 mm wide; less the two margins of 8 this leaves 281, which is where
        // the last column ends (231 + 50).
        const double L = r.page().bodyWidth();
        const QColor cor1 = corEmpresa1();
        const QColor cor2 = corEmpresa2();
        // Only the exact value "S" turns on the simplified map, which leaves out the order number,
        // patient code, booking date and telephone. The remaining columns keep their places.
        const bool simples = LeParametro(QStringLiteral("MapaCirurgicoSimplificado")) == QLatin1String("S");
        const Font v(QStringLiteral("Arial"), 7);
        const Font rot(QStringLiteral("Arial"), 7, true);
        Band& tit = r.addBand(BandType::Title, kAlturaCabecalho);
        cabecalho(tit, L, r.title, &w_DataInicial, &w_DataFinal, nullptr);

        struct Grupo {
            QString data, medico, especialidade;
        };
        // Shared between beforePrint, which fills it, and the three expressions that print it. The
        // lambdas hold copies of the pointer, so they all see the same values.
        auto grupo = std::make_shared<Grupo>();
        // A new group starts when A_MEDICOS changes from one row to the next. Rows not sorted by
        // it first would give the same professional several headers.
        Band& med = r.addGroupHeader(7, QStringLiteral("A_MEDICOS"));
        ShapeItem& bola = med.addShape(0, 1, 5, 5, ShapeType::Ellipse);
        bola.background = cor2;
        med.addExpression(7, 1, 24, 5, [grupo] { return grupo->data; }).setFont(Font(QStringLiteral("Arial"), 9, true)).setColor(cor2);
        med.addExpression(32, 1, 120, 5, [grupo] { return grupo->medico; }).setFont(Font(QStringLiteral("Arial"), 9, true));
        med.addExpression(154, 1, L - 154, 5, [grupo] { return grupo->especialidade; }).setFont(Font(QStringLiteral("Arial"), 9));
        // At each professional: his name and specialty, read for his code.
        med.beforePrint = [q, grupo](Band&) {
            *grupo = Grupo();
            // The date of the row the query stands on when the header is printed, that is, the
            // group's first booking in the query's order.
            grupo->data = data(q, "DATA", "dd/MM/yyyy");
            db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
            m.setSql(QStringLiteral("SELECT MEDICOS.A_NOME, ESPECIALIDADE.NOME FROM MEDICOS LEFT JOIN ESPECIALIDADE ON "
                                    "(ESPECIALIDADE.CODESP=MEDICOS.ESPECIAL) WHERE A_MEDICOS = :M"));
            m.setParam(QStringLiteral("M"), q->fieldByName(QStringLiteral("A_MEDICOS"))->value());
            m.open();
            // With no matching row the name and specialty stay empty because the group was reset
            // above; without that reset the previous professional's would be printed again.
            if (!m.isEmpty()) {
                grupo->medico = texto(&m, "A_NOME");
                grupo->especialidade = texto(&m, "NOME");
            }
            return true;
        };
        Band& cabCols = med.addChild(5);
        // Each column starts where the one before ends, for example 161 + 52 = 213 and 213 + 18 =
        // 231.
        static const MapaCirColuna cols[] = {{0, 8, "Ord."},          {8, 9, "Hora"},          {17, 13, "Cod. Pac."},
                                             {30, 52, "Paciente"},    {82, 9, "Idade"},        {91, 20, "Marcado em"},
                                             {111, 20, "Telefone"},   {131, 30, "Convênio"},   {161, 52, "Procedimento / OPME"},
                                             {213, 18, "Acomodação"}, {231, 50, "Observação"}};
        for (const MapaCirColuna& c : cols) {
            const QString t = QString::fromUtf8(c.titulo);
            // The simplified map finds its columns by heading text, here and in the two tests
            // below, so a heading reworded in the table must be reworded in these comparisons as
            // well.
            const bool branco = simples && (t == QLatin1String("Ord.") || t == QLatin1String("Telefone"));
            Item& i = cabCols.addLabel(c.x, 0, c.w, 4.5, branco ? QString() : t, rot);
            if (simples && t == QLatin1String("Cod. Pac.")) i.visible = false;
            if (simples && t == QLatin1String("Marcado em")) i.visible = false;
        }
        cabCols.addShape(0, 4.6, L, 0.2, ShapeType::HorizontalLine);

        // The columns the lines read, found once: the query stays open on
        // them while the pages are laid out, and a year has thousands of lines.
        const auto coluna = [q](const char* nome) { return q->findField(QLatin1String(nome)); };
        // These pointers serve only while the query is open. A column that is not found gives
        // null, which the texto, hora and data overloads for fields accept.
        db::Field* const fHora = coluna("HORA");
        db::Field* const fNasc = coluna("NASC");
        db::Field* const fCadastro = coluna("CADASTRADOEM");
        db::Field* const fAcomodacao = coluna("TIPOACOM");
        db::Field* const fObservacao = coluna("OBSERVACAO");
        db::Field* const fEstado = coluna("ESTADOCIR");
        db::Field* const fOpe = coluna("OPE");
        db::Field* const fFeito = coluna("FEITO");
        // The two text lines start at 0 and 4.5 and are 4 high, so they end at 8.5 within the 9.5.
        // Stretching is there for the observation memo, which can need more lines.
        Band& det = r.addBand(BandType::Detail, 9.5);
        det.autoStretch = true;
        // Read when the line is printed, after beforePrint has counted it, so the first booking
        // shows 1.
        Item& cont = det.addExpression(0, 0, 8, 4, [this] { return QString::number(Qtde); });
        cont.setFont(v);
        cont.visible = !simples;
        det.addExpression(8, 0, 9, 4, [fHora] { return hora(fHora, "hh:mm"); }).setFont(v);
        Item& pac = det.addDbText(17, 0, 13, 4, QStringLiteral("CODIGOPAC"));
        pac.setFont(v);
        pac.visible = !simples;
        det.addDbText(30, 0, 52, 4, QStringLiteral("PACIENTE")).setFont(v);
        // Ages on the day the map is prepared (asked once, not on every line).
        const QDate hoje = QDate::currentDate();
        det.addExpression(82, 0, 9, 4, [fNasc, hoje] {
               // The null test comes first because idadeAnos gives 0 without a birth date: a
               // patient with no date, or a booking with no patient row, would otherwise be
               // printed as aged 0.
               return fNasc && !fNasc->isNull() ? mapaCirIdade(idadeAnos(fNasc->asDate(), hoje)) : QString();
           }).setFont(v);
        Item& cad = det.addExpression(91, 0, 20, 4, [fCadastro] { return data(fCadastro, "dd/MM/yyyy"); });
        cad.setFont(v);
        cad.visible = !simples;
        Item& tel = det.addDbText(111, 0, 20, 4, QStringLiteral("TELEFONE"));
        tel.setFont(v);
        tel.visible = !simples;
        det.addDbText(131, 0, 30, 4, QStringLiteral("A_NOME")).setFont(v);
        det.addDbText(161, 0, 52, 4, QStringLiteral("A_NOME1")).setFont(v);
        det.addExpression(213, 0, 18, 4, [fAcomodacao] { return acomodacaoMapa(texto(fAcomodacao)); }).setFont(v);
        // Narrower than its heading (45 against 50): the text ends at 276 and leaves room for the
        // status square, which starts at L - 4 = 277.
        det.addMemo(231, 0, 45, 4, [fObservacao] { return texto(fObservacao); }).setFont(v);
        ShapeItem& quadrado = mapaCirQuadrado(det, L - 4, q);
        // Second line: the reservations shown only when set, the anaesthesia,
        // the wound class and, under the procedure, the materials.
        struct Reserva {
            double x;
            const char* rotulo;
            const char* coluna;
        };
        static const Reserva reservas[] = {{17, "UTI:", "RESERVAUTI"}, {30, "Sangue:", "RESERVASANGUE"}, {48, "Biopsia:", "BIOPSIACONG"}};
        // Filled in the same loop as fReservas, so index i means the same reservation in both;
        // beforePrint relies on that. The pointers refer to items held by the detail band.
        std::vector<std::pair<Item*, Item*>> pares;
        std::vector<db::Field*> fReservas;
        for (const Reserva& rs : reservas) {
            fReservas.push_back(coluna(rs.coluna));
            Item& a = det.addLabel(rs.x, 4.5, 10, 4, QString::fromUtf8(rs.rotulo), rot);
            Item& b = det.addDbText(rs.x + 10, 4.5, 6, 4, QLatin1String(rs.coluna));
            b.setFont(v);
            pares.emplace_back(&a, &b);
        }
        det.addDbText(68, 4.5, 40, 4, QStringLiteral("ANESTESIA")).setFont(v);
        det.addExpression(110, 4.5, 50, 4, [fEstado] { return estadoCirurgia(texto(fEstado)); }).setFont(v);
        det.addExpression(161, 4.5, 70, 4, [fOpe] { return texto(fOpe); }).setFont(v);
        // Runs before each booking is printed and sets what changes from line to line: the number,
        // the square's colour and the reservations shown. The square is captured by reference,
        // which holds because the layout runs while the report is still in scope.
        det.beforePrint = [this, fFeito, fReservas, pares, &quadrado](Band&) {
            ++Qtde;
            quadrado.background = corStatus(texto(fFeito));
            for (std::size_t i = 0; i < pares.size(); ++i) {
                // Text is trimmed, so a null or blank column hides both label and value. The
                // content itself is not examined: any other text shows the pair.
                const bool mostra = !texto(fReservas[i]).isEmpty();
                pares[i].first->visible = mostra;
                pares[i].second->visible = mostra;
            }
            return true;
        };
        rodape(r, L, QStringLiteral("RelMarcacaoCir"), true, cor1);
        // Here the rows are read and the lambdas run, so it has to come after the last band is
        // added and before the query is closed.
        doc = r.layout();
    }
    q->close();
    return doc;
}

// ================= TRelMarcacaoCir2

TRelMarcacaoCir2::TRelMarcacaoCir2(QObject* parent) : QObject(parent)
{
    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Query1->setSql(QStringList{
        QStringLiteral("SELECT MarcaCirurgia.PACIENTE, MarcaCirurgia.DATA, MarcaCirurgia.OBSERVACAO, MarcaCirurgia.TELEFONE, MarcaCirurgia.HORA, "
                       "MarcaCirurgia.CONVENIO, MarcaCirurgia.A_MEDICOS, MarcaCirurgia.TIPO, MarcaCirurgia.SALA, MarcaCirurgia.ANESTESIA, "
                       "MarcaCirurgia.CODIGOPAC, MarcaCirurgia.CADASTRADOEM, MarcaCirurgia.FEITO, Convenio.CONVENIO AS CONVENIO1, Convenio.A_NOME, "
                       "Servicos.CODIGOSERV, Servicos.A_NOME as NOMEPROCEDIMENTO, Sala.SALA AS SALA1, Sala.NOME"),
        QStringLiteral("FROM MARCACIRURGIA MarcaCirurgia"),
        QStringLiteral("LEFT JOIN CONVENIO Convenio ON  (MarcaCirurgia.CONVENIO = Convenio.CONVENIO)  "),
        QStringLiteral("LEFT OUTER JOIN SERVICOS Servicos ON (MarcaCirurgia.CODIGOPROC = Servicos.CODIGOSERV)  "),
        QStringLiteral("LEFT JOIN SALA Sala ON  (MarcaCirurgia.SALA = Sala.SALA)  "), QStringLiteral("where MarcaCirurgia.A_Medicos = 0"),
        QStringLiteral("ORDER BY Servicos.A_NOME, Sala.NOME, MarcaCirurgia.DATA, MarcaCirurgia.HORA"), QStringLiteral("ASC")});
}

TRelMarcacaoCir2::~TRelMarcacaoCir2() = default;

// Works like the map by professional, with two nested groups instead of one: the procedure, then
// the day and room. It has no simplified form and prints no age.
report::Document TRelMarcacaoCir2::Documento()
{
    using namespace report;
    db::Query* q = Query1;
    q->close();
    // Reset here only and not at a group, so the numbering runs on through the whole map.
    Qtde = 0;
    q->open();
    report::Document doc;
    if (!q->isEmpty()) {
        Report r;
        r.title = QStringLiteral("Mapa do Centro Cirurgico por Procedimentos");
        r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
        r.setDataSet(q);
        const double L = r.page().bodyWidth();
        const QColor cor1 = corEmpresa1();
        const QColor cor2 = corEmpresa2();
        const Font v(QStringLiteral("Arial"), 7);
        const Font rot(QStringLiteral("Arial"), 7, true);
        const Font g(QStringLiteral("Arial"), 9, true);
        Band& tit = r.addBand(BandType::Title, kAlturaCabecalho);
        cabecalho(tit, L, r.title, &w_DataInicial, &w_DataFinal, nullptr);

        auto especialidade = std::make_shared<QString>();
        // Groups by the trimmed name and not by the code, so two codes with the same name share a
        // header when their rows are adjacent. A booking without a procedure has an empty name as
        // its key.
        Band& proc = r.addGroupHeader(7, [q] { return QVariant(texto(q, "NOMEPROCEDIMENTO")); });
        proc.addShape(0, 1, 4, 5, ShapeType::Rectangle).background = cor1;
        proc.addShape(5, 1, 5, 5, ShapeType::Ellipse).background = cor1;
        proc.addLabel(12, 1, 24, 5, QStringLiteral("Procedimento:"), g).setColor(cor1);
        proc.addExpression(36, 1, 150, 5, [q] { return texto(q, "NOMEPROCEDIMENTO"); }).setFont(g).setColor(cor1);
        proc.addExpression(188, 1, L - 188, 5, [especialidade] { return *especialidade; }).setFont(g).setColor(cor1);
        // The specialty of the professional of the group's first booking.
        proc.beforePrint = [q, especialidade](Band&) {
            *especialidade = mapaCirEspecialidade(q->fieldByName(QStringLiteral("A_MEDICOS"))->value());
            return true;
        };
        // The key joins date and room, as in "10/03/2024" + "Sala 1" giving "10/03/2024Sala 1", so
        // a change in either starts a new header with its own column headings.
        Band& dia = r.addGroupHeader(6, [q] { return QVariant(data(q, "DATA", "dd/MM/yyyy") + texto(q, "NOME")); });
        dia.addShape(4, 1, 4, 4, ShapeType::Ellipse).background = cor2;
        dia.addExpression(10, 0.5, 24, 5, [q] { return data(q, "DATA", "dd/MM/yyyy"); }).setFont(g).setColor(cor2);
        dia.addExpression(36, 0.5, 100, 5, [q] { return texto(q, "NOME"); }).setFont(g);
        Band& cabCols = dia.addChild(5);
        // These columns differ from the other map's: with no age or accommodation, the patient,
        // insurer and procedure are wider, and the last column ends at 222 + 50 = 272.
        static const MapaCirColuna cols[] = {{0, 8, "Ord."},        {8, 9, "Hora"},       {17, 13, "Cod. Pac."},
                                             {30, 56, "Paciente"},  {86, 20, "Marcado em"}, {106, 20, "Telefone"},
                                             {126, 36, "Convênio"}, {162, 60, "Procedimento"}, {222, 50, "Observação"}};
        for (const MapaCirColuna& c : cols) cabCols.addLabel(c.x, 0, c.w, 4.5, QString::fromUtf8(c.titulo), rot);
        cabCols.addShape(0, 4.6, L, 0.2, ShapeType::HorizontalLine);

        Band& det = r.addBand(BandType::Detail, 9);
        det.autoStretch = true;
        det.addExpression(0, 0, 8, 4, [this] { return QString::number(Qtde); }).setFont(v);
        det.addExpression(8, 0, 9, 4, [q] { return hora(q, "HORA", "hh:mm"); }).setFont(v);
        det.addDbText(17, 0, 13, 4, QStringLiteral("CODIGOPAC")).setFont(v);
        det.addDbText(30, 0, 56, 4, QStringLiteral("PACIENTE")).setFont(v);
        det.addExpression(86, 0, 20, 4, [q] { return data(q, "CADASTRADOEM", "dd/MM/yyyy"); }).setFont(v);
        det.addDbText(106, 0, 20, 4, QStringLiteral("TELEFONE")).setFont(v);
        det.addDbText(126, 0, 36, 4, QStringLiteral("A_NOME")).setFont(v);
        det.addDbText(162, 0, 60, 4, QStringLiteral("NOMEPROCEDIMENTO")).setFont(v);
        // Ends at 222 + 54 = 276, just short of the status square at 277.
        det.addMemo(222, 0, 54, 4, [q] { return texto(q, "OBSERVACAO"); }).setFont(v);
        ShapeItem& quadrado = mapaCirQuadrado(det, L - 4, q);
        det.addDbText(86, 4.5, 60, 4, QStringLiteral("ANESTESIA")).setFont(v);
        // Counts the booking before its number is printed and recolours the square from the
        // current row; without this the square would keep the colour of the first row.
        det.beforePrint = [this, q, &quadrado](Band&) {
            ++Qtde;
            quadrado.background = corStatus(texto(q, "FEITO"));
            return true;
        };
        rodape(r, L, QStringLiteral("RelMarcacaoCir2"), true, cor1);
        doc = r.layout();
    }
    // Reached with or without bookings, so the query is not left open in either case.
    q->close();
    return doc;
}
