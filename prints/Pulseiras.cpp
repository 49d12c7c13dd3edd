/*
 * Builds patient wristbands for several printers, and a collection label, from the current rows of
 * the shared attendance and patient datasets. Both datasets must stand on the same patient before
 * a Documento call, as nothing here moves or matches them. The helpers at the top read and format
 * the fields, and each class places them on a single detail band. Wristband fields are given in
 * layout units and converted by pulseiras::mm, while page sizes, most band heights and the whole
 * collection label are in millimetres already. The bed text of leitoPulseiraL stands apart and
 * runs its own queries.
 */
#include "prints/Pulseiras.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"

namespace {

QString pulsC(const char* nome) { return db::columnText(DadosAtendimento()->CPS1, nome); }
QString pulsP(const char* nome) { return db::columnText(DadosPacientes()->Paciente, nome); }

// Gives an invalid date for a null, closed or empty dataset and for a missing or null field, so
// that callers need a single check.
QDate pulsData(db::Query* q, const char* nome)
{
    if (!q || !q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    const QDate d = f->asDateTime().date();
    // The zero date itself counts as no date, so it is printed as blank instead of as a real day.
    return d > core::DataZero() ? d : QDate();
}

QString pulsTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString pulsNasc() { return pulsTexto(pulsData(DadosPacientes()->Paciente, "NASC")); }
QDate pulsAdmissao() { return pulsData(DadosAtendimento()->CPS1, "A_DATAFAT"); }
QString pulsCodigo() { return pulsC("CODIGOCPS"); }

// A strip of the given length and width, printed lengthwise, margins 1 mm.
void pulsFaixa(report::Report& r, double comprimento, double largura, const QString& titulo)
{
    r.title = titulo;
    // The width goes first and the orientation turns the strip. A width of 25 less the two margins
    // of 1 leaves 23, which is the band height the 25 mm layouts use; a change of either needs the
    // other.
    r.setCustomPage(largura, comprimento, report::Orientation::Landscape, {1, 1, 1, 1});
}

// A text placed in layout units.
report::Item& pulsCampo(report::Band& b, double x, double y, double w, double h, const QString& texto, const report::Font& f)
{
    // The values are layout units; passing millimetres here would convert them a second time.
    return b.addLabel(pulseiras::mm(x), pulseiras::mm(y), pulseiras::mm(w), pulseiras::mm(h), texto, f);
}

report::BarcodeItem& pulsBarra(report::Band& b, double x, double y, double w, double h)
{
    // The bar code carries the attendance code, not the patient's registration. The item is
    // returned so that the caller can switch off the text below the bars.
    return b.addBarcode(pulseiras::mm(x), pulseiras::mm(y), pulseiras::mm(w), pulseiras::mm(h), report::BarcodeType::Code128, pulsCodigo());
}

const report::Font kPulsNome(QStringLiteral("Arial"), 9, true);
const report::Font kPulsTexto(QStringLiteral("Arial"), 6);
const report::Font kPulsNegrito(QStringLiteral("Arial"), 6, true);

}  // namespace

namespace pulseiras {

double mm(double unidades) { return report::units(unidades); }

// The APELIDO is used only when asked for and filled in; otherwise the A_NOME is printed. Layouts
// K, N and Q ask for it, and both H layouts do not.
QString nomePaciente(bool social)
{
    const QString apelido = pulsP("APELIDO");
    return social && !apelido.isEmpty() ? apelido : pulsP("A_NOME");
}

// Finds the bed valid at the moment of admission in up to two steps: the newest INTER4 row up to
// the admission day and, if that row is of the same day, the newest one up to the admission's
// minute. Returns an empty text unless the parameter is "S".
QString leitoPulseiraL()
{
    if (LeParametro(QStringLiteral("etiquetapulseiraL")).trimmed() != QLatin1String("S")) return {};
    const QDate data = pulsAdmissao();
    // CPS1 must be open and contain A_HORA, because the found field is used directly.
    const QDateTime hora = DadosAtendimento()->CPS1->findField(QStringLiteral("A_HORA"))->asDateTime();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Common start of both statements. The inner joins leave out rows whose ward or bed is not
    // registered, and FIRST 1 relies on the descending order added below to pick the latest row.
    const QString inicio = QStringLiteral(
        "SELECT FIRST 1 I.DATA, I.DATAFIM, I.HORAFIM, I.CODIGOINT, I.LEITO, ALAS.A_NOME AS ALA, LEITOS.A_NOME AS NOMELEITO FROM INTER4 I "
        "INNER JOIN ALAS ALAS ON (ALAS.A_ALA = I.A_ALA) INNER JOIN LEITOS LEITOS ON (LEITOS.LEITO = I.LEITO) ");
    q.setSql(inicio + QStringLiteral("WHERE I.CODIGOINT = :C AND I.DATA <= :D ORDER BY I.DATA DESC, I.HORA DESC"));
    q.setParam(QStringLiteral("C"), pulsCodigo().toLongLong());
    q.setParam(QStringLiteral("D"), data);
    q.open();
    // No bed up to the admission day means that the patient is under observation.
    if (q.isEmpty()) return QStringLiteral("LEITO: Observação");
    // A row of an earlier day is valid as it stands. One of the same day may lie after the
    // admission, so it has to be searched again with the hour.
    if (pulsData(&q, "DATA") == data) {
        // A move on the admission day counts up to the admission's minute.
        q.close();
        // With an admission at 14:30:20 the limit is 14:30:59: a move at 14:30:45 counts and one
        // at 14:31:00 does not. When no row of the day passes, the answer is observation, without
        // going back to earlier days.
        q.setSql(inicio + QStringLiteral("WHERE I.CODIGOINT = :C AND I.DATA = :D AND I.HORA <= :H ORDER BY I.DATA DESC, I.HORA DESC"));
        q.setParam(QStringLiteral("C"), pulsCodigo().toLongLong());
        q.setParam(QStringLiteral("D"), data);
        q.setParam(QStringLiteral("H"), QTime(hora.time().hour(), hora.time().minute(), 59));
        q.open();
        if (q.isEmpty()) return QStringLiteral("LEITO: Observação");
    }
    // Ward "ALA B" and bed "12" give "LEITO:ALA B,12".
    return QStringLiteral("LEITO:") + db::columnText(&q, "ALA") + QStringLiteral(",") + db::columnText(&q, "NOMELEITO");
}

}  // namespace pulseiras


// ---------------------------------------------------------------- H

namespace {

// Registration, birth, admission and attendance code of layouts H and N.
void pulsComuns(report::Band& b, double x, double y, bool mae)
{
    // The lines follow at steps of 13, each 12 high. The second column starts at x + 200, where
    // the first ends, and holds the attendance code and, for layout N alone, the mother's name.
    pulsCampo(b, x, y, 200, 12, QStringLiteral("REGISTRO: ") + pulsP("CODIGOPAC"), kPulsTexto);
    pulsCampo(b, x, y + 13, 200, 12, QStringLiteral("DT. NASC.: ") + pulsNasc(), kPulsTexto);
    pulsCampo(b, x, y + 26, 200, 12, QStringLiteral("DT. ADM. : ") + pulsTexto(pulsAdmissao()), kPulsTexto);
    pulsCampo(b, x + 200, y, 100, 12, pulsCodigo(), kPulsNegrito);
    if (mae) pulsCampo(b, x + 200, y + 13, 500, 12, QStringLiteral("MAE: ") + pulsP("MAE"), kPulsTexto);
}

}  // namespace

TEtiquetaPacPulseira::TEtiquetaPacPulseira(QObject* parent) : QObject(parent) {}
TEtiquetaPacPulseira::~TEtiquetaPacPulseira() = default;

report::Document TEtiquetaPacPulseira::Documento()
{
    report::Report r;
    r.title = QStringLiteral("Pulseira Zebra HC 100");
    // This layout goes on an A4 landscape page instead of a strip, so its fields take up just the
    // first mm(96) of the sheet.
    r.setPage(report::Paper::A4, report::Orientation::Landscape, {10, 10, 10, 10});
    report::Band& b = r.addBand(report::BandType::Detail, pulseiras::mm(96));
    // The name left of the bar code.
    pulsCampo(b, 0, 0, 305, 18, pulseiras::nomePaciente(false), kPulsNome);
    pulsComuns(b, 0, 20, false);
    // The name ends at 305 and the bars begin at 310. Their own text is off because pulsComuns
    // already prints the code.
    pulsBarra(b, 310, 12, 90, 40).showText = false;
    return r.layout();
}

TEtiquetaPacPulseiraDascon::TEtiquetaPacPulseiraDascon(QObject* parent) : QObject(parent) {}
TEtiquetaPacPulseiraDascon::~TEtiquetaPacPulseiraDascon() = default;

report::Document TEtiquetaPacPulseiraDascon::Documento()
{
    report::Report r;
    r.title = QStringLiteral("Pulseira Zebra HC 100");
    // Set directly and not through pulsFaixa, which fixes all margins at 1; here both ends of the
    // strip keep 10.
    r.setCustomPage(25.4, 290, report::Orientation::Landscape, {10, 1, 10, 1});
    report::Band& b = r.addBand(report::BandType::Detail, 23);
    // The longer strip gives the name 515 units, so the bar code moves to 520.
    pulsCampo(b, 0, 0, 515, 18, pulseiras::nomePaciente(false), kPulsNome);
    pulsComuns(b, 0, 20, false);
    pulsBarra(b, 520, 12, 90, 40).showText = false;
    return r.layout();
}

// ---------------------------------------------------------------- K

TEtiquetaPacPulseira3::TEtiquetaPacPulseira3(QObject* parent) : QObject(parent) {}
TEtiquetaPacPulseira3::~TEtiquetaPacPulseira3() = default;

// Each field has a base position that two parameters shift together, which lets a printer be
// adjusted without touching the layout. The positions used stay in Posicoes after the call.
report::Document TEtiquetaPacPulseira3::Documento()
{
    const QString direita = LeParametro(QStringLiteral("MargemrigthK")).trimmed();
    const QString topo = LeParametro(QStringLiteral("MargemtopK")).trimmed();
    // An empty or non-numeric parameter shifts nothing. Positive values move the fields right and
    // down, negative ones left and up.
    const int dx = direita.isEmpty() ? 0 : direita.toInt();
    const int dy = topo.isEmpty() ? 0 : topo.toInt();
    Posicoes.clear();
    // Records the shifted position and returns the same value for drawing, so Posicoes agrees with
    // the paper. With dx 5 and dy -2, "barra" goes from 46, 24 to 51, 22.
    const auto poe = [&](const char* nome, int x, int y) {
        Posicoes.insert(QLatin1String(nome), QPoint(x + dx, y + dy));
        return Posicoes.value(QLatin1String(nome));
    };
    const QDate admissao = pulsAdmissao();
    const QDate nasc = pulsData(DadosPacientes()->Paciente, "NASC");
    const QTime hora = DadosAtendimento()->CPS1->findField(QStringLiteral("A_HORA"))->asDateTime().time();
    // The lambda ends the query as soon as the name is copied. An unknown insurer gives an empty
    // name, and its caption is still printed.
    const QString convenio = [] {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM CONVENIO WHERE CONVENIO = :C"));
        q.setParam(QStringLiteral("C"), pulsC("CONVENIO").toInt());
        q.open();
        return q.isEmpty() ? QString() : db::columnText(&q, "A_NOME");
    }();

    report::Report r;
    pulsFaixa(r, 279, 25, QStringLiteral("Pulseira TSC TTP 244CE"));
    report::Band& b = r.addBand(report::BandType::Detail, 23);
    QPoint p = poe("barra", 46, 24);
    b.addBarcode(pulseiras::mm(p.x()), pulseiras::mm(p.y()), pulseiras::mm(140), pulseiras::mm(44), report::BarcodeType::Code128, pulsCodigo()).showText = false;
    p = poe("empresa", 1, 3);
    pulsCampo(b, p.x(), p.y(), 190, 11, db::columnText(DadosEmpresa()->Empresas, "APELIDO"), kPulsNegrito);
    p = poe("codigo", 88, 78);
    pulsCampo(b, p.x(), p.y(), 100, 9, pulsCodigo(), kPulsNegrito);
    p = poe("nome", 199, 10);
    pulsCampo(b, p.x(), p.y(), 820, 14, pulseiras::nomePaciente(true), kPulsNome);
    p = poe("registro", 199, 25);
    pulsCampo(b, p.x(), p.y(), 140, 9, QStringLiteral("REGISTRO:") + pulsP("CODIGOPAC"), kPulsTexto);
    p = poe("nasc", 199, 39);
    pulsCampo(b, p.x(), p.y(), 140, 9, QStringLiteral("DT. NASC:") + pulsNasc(), kPulsTexto);
    p = poe("convenio", 199, 55);
    // The insurer's name is cut to 25 characters.
    pulsCampo(b, p.x(), p.y(), 820, 9, QStringLiteral("CONVÊNIO: ") + convenio.left(25), kPulsTexto);
    p = poe("mae", 199, 67);
    pulsCampo(b, p.x(), p.y(), 820, 9, QStringLiteral("MÃE: ") + pulsP("MAE"), kPulsTexto);
    p = poe("responsavel", 199, 80);
    pulsCampo(b, p.x(), p.y(), 820, 9, QStringLiteral("RESPONSÁVEL: ") + pulsP("SEGURADO"), kPulsTexto);
    // The second column starts at 343, just after the first, which runs from 199 to 339. Widening
    // the registration or birth field would run into it.
    p = poe("admissao", 343, 25);
    pulsCampo(b, p.x(), p.y(), 300, 9,
              QStringLiteral("DT. ADM. : ") + pulsTexto(admissao) + QStringLiteral("-") + hora.toString(QStringLiteral("hh:mm")), kPulsTexto);
    p = poe("idade", 343, 39);
    // The age is counted at the admission and not today, so a later reprint shows the same one.
    // Without a valid birth date the caption stands alone.
    pulsCampo(b, p.x(), p.y(), 300, 9,
              QStringLiteral("IDADE:") + (nasc.isValid() ? QString::number(core::CalculaIdade(nasc, admissao)) : QString()), kPulsTexto);
    // The CPF field stays empty on this wristband.
    poe("cpf", 343, 55);
    return r.layout();
}

// ---------------------------------------------------------------- N

TEtiquetaPacPulseiraGC420t::TEtiquetaPacPulseiraGC420t(QObject* parent) : QObject(parent) {}
TEtiquetaPacPulseiraGC420t::~TEtiquetaPacPulseiraGC420t() = default;

report::Document TEtiquetaPacPulseiraGC420t::Documento()
{
    const bool modelo2 = LeParametro(QStringLiteral("PulseiraGC420tModelo2")).trimmed() == QLatin1String("S");
    // Kept in a member, so the position chosen can be read after the call. In the second model the
    // bars run from 220 to 310 and the fields start at 320.
    EsquerdaBarra = modelo2 ? 220 : 480;
    report::Report r;
    pulsFaixa(r, 250, 25, QStringLiteral("Pulseira GC420t"));
    report::Band& b = r.addBand(report::BandType::Detail, 23);
    // The fields stand left of the bar code; the second model puts the code
    // nearer the clasp and the fields after it.
    const double x = modelo2 ? 320 : 0;
    pulsCampo(b, x, 0, 560, 14, pulseiras::nomePaciente(true), kPulsNome);
    pulsComuns(b, x, 20, true);
    pulsBarra(b, EsquerdaBarra, 12, 90, 40).showText = false;
    return r.layout();
}

// ---------------------------------------------------------------- Q

Tzebrazd230::Tzebrazd230(QObject* parent) : QObject(parent) {}
Tzebrazd230::~Tzebrazd230() = default;

report::Document Tzebrazd230::Documento()
{
    const report::Font rotulo(QStringLiteral("Arial"), 8, true);
    report::Report r;
    pulsFaixa(r, 280.7, 24.9, QStringLiteral("Pulseira Zebra ZD230"));
    // The strip of 24.9 less the two margins of 1.
    report::Band& b = r.addBand(report::BandType::Detail, 22.9);
    pulsCampo(b, 150, 2, 800, 16, pulseiras::nomePaciente(true), kPulsNome);
    // Values over their captions, in Arial bold 8.
    const struct {
        double x;
        QString valor, rotulo;
    } campos[] = {
        {150, pulsP("CODIGOPAC"), QStringLiteral("REGISTRO:")},
        {260, pulsNasc(), QStringLiteral("DT. NASC.:")},
        {370, pulsTexto(pulsAdmissao()), QStringLiteral("DT. ADM.:")},
        {480, pulsCodigo(), QStringLiteral("CPS")},
    };
    // Each column is 105 wide and the starts lie 110 apart, which leaves a gap of 5. The value
    // stands at 24 and its caption below it at 38.
    for (const auto& c : campos) {
        pulsCampo(b, c.x, 24, 105, 14, c.valor, rotulo);
        pulsCampo(b, c.x, 38, 105, 14, c.rotulo, rotulo);
    }
    // The mother's name follows the same order, value above caption, but takes the full width.
    pulsCampo(b, 150, 56, 800, 14, pulsP("MAE"), rotulo);
    pulsCampo(b, 150, 70, 800, 14, QStringLiteral("MAE:"), rotulo);
    return r.layout();
}

// ---------------------------------------------------------------- P

TDralvoEtiqueta::TDralvoEtiqueta(QObject* parent) : QObject(parent) {}
TDralvoEtiqueta::~TDralvoEtiqueta() = default;

// Positions here are millimetres and go straight to the band; they must not pass through
// pulsCampo, which would convert them.
report::Document TDralvoEtiqueta::Documento()
{
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Coleta");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    report::Band& b = r.addBand(report::BandType::Detail, 32.5);
    const report::Font f(QStringLiteral("Arial"), 9);
    b.addShape(0, 8, 90, 0.1, report::ShapeType::HorizontalLine);
    b.addLabel(0, 9, 90, 4, QStringLiteral("Assinatura do Coletador"), f);
    b.addLabel(0, 15, 190, 4.5, pulsP("A_NOME"), report::Font(QStringLiteral("Arial"), 10, true));
    b.addLabel(0, 20, 60, 4, QStringLiteral("RG: ") + pulsP("IDENTIDADE"), f);
    b.addLabel(62, 20, 60, 4, QStringLiteral("Prontuário: ") + pulsP("CODIGOPAC"), f);
    // The collection date is the day of printing, taken from the computer's clock, not the
    // admission day.
    b.addLabel(124, 20, 66, 4, QStringLiteral("Data da Coleta: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), f);
    report::Document doc = r.layout();
    // The number of copies belongs to the finished document, so it is set after layout; Copias
    // must be set before the call.
    doc.copies = Copias;
    return doc;
}
