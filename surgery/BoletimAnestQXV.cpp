/*
 * Prepares and lays out an anaesthesia chart for one bulletin. DoBoletim reads the bulletin with
 * its surgeon, patient and insurer into the public captions and Kit, LinhasMedicacao turns Kit
 * into numbered lines, and Documento draws both on a single title band. Documento does not load
 * the captions itself, so DoBoletim has to run first; a caller may replace a caption between the
 * two calls.
 */
#include "surgery/BoletimAnestQXV.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <initializer_list>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/BoletimComum.h"

namespace {

// Sets the number of medication lines and also the height of the two boxes side by side: 4 + 19 *
// 4.2 = 83.8. The last line starts at 4 + 18 * 4.2 = 79.6 and ends at 83.6, just inside.
constexpr int kQxvLinhas = 19;

}  // namespace

TBoletimAnestQXV::TBoletimAnestQXV(QObject* parent) : QObject(parent) {}

void TBoletimAnestQXV::DoBoletim(int numero)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The patient and the insurer are reached through the attendance in CPS1. The outer joins keep
    // the bulletin when one of these records is missing, and that caption is then left without a
    // name.
    q.setSql(QStringLiteral("SELECT N.DATA, N.CODIGOINT, N.KIT, M.A_NOME AS CIRURGIAO, M.A_CREMEB, P.A_NOME AS PACIENTE, C.A_NOME AS CONVENIO "
                            "FROM NOTASALA1 N LEFT JOIN MEDICOS M ON (M.A_MEDICOS = N.CIRURGIAO) LEFT JOIN CPS1 A ON (A.CODIGOCPS = N.CODIGOINT) "
                            "LEFT JOIN PACIENTE P ON (P.CODIGOPAC = A.CODIGOPAC) LEFT JOIN CONVENIO C ON (C.CONVENIO = A.CONVENIO) "
                            "WHERE N.NUMERO = :NUMERO"));
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.open();
    // An unknown number leaves the captions and Kit as they were.
    if (q.isEmpty()) return;
    const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString().trimmed(); };
    const QDateTime dia = q.fieldByName(QStringLiteral("DATA"))->asDateTime();
    wData = QStringLiteral("Data:") + (dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yy")) : QString());
    // The registration is added only after a name, two spaces apart; without a surgeon the whole
    // caption is empty.
    w_Cirurgiao = tx("CIRURGIAO").isEmpty() ? QString() : tx("CIRURGIAO") + QStringLiteral("  ") + tx("A_CREMEB");
    w_Paciente = tx("PACIENTE");
    QRLabel62 = QStringLiteral("Convênio:") + tx("CONVENIO");
    w_Codigo = tx("CODIGOINT");
    Kit = q.fieldByName(QStringLiteral("KIT"))->asInteger();
}

QStringList TBoletimAnestQXV::LinhasMedicacao() const
{
    QStringList linhas;
    // All nineteen numbers are written before the kit is read, so lines without a medicine still
    // print for use by hand. A kit of two items fills "1." and "2." and leaves "3." to "19." bare.
    for (int i = 1; i <= kQxvLinhas; ++i) linhas << QString::number(i) + QLatin1Char('.');
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT MATMED.A_NOME FROM PACOTE2 INNER JOIN MATMED ON (PACOTE2.CODIGO = MATMED.CODIGOMM) "
                            "WHERE PACOTE2.PACOTE = :KIT"));
    q.setParam(QStringLiteral("KIT"), Kit);
    q.open();
    // Stops at the end of the kit or after line nineteen, whichever comes first.
    for (int i = 0; i < kQxvLinhas && !q.eof(); ++i, q.next())
        linhas[i] += QLatin1Char(' ') + q.field(0)->asString().trimmed();
    return linhas;
}

report::Document TBoletimAnestQXV::Documento() const
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("FICHA DE ANESTESIA");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const Font pequena(QStringLiteral("Arial"), 7);
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const QStringList medicacao = LinhasMedicacao();

    // Everything is drawn on this one band, so its height must hold it all. Below the header y
    // advances by 18 + 14 + 72 + 85.8 = 189.8, and the last box of 34 ends at 223.8, within the
    // 250.
    Band& t = r.addBand(BandType::Title, boletim::kAlturaCabecalho + 250);
    boletim::cabecalho(t, L, 0, r.title);
    double y = boletim::kAlturaCabecalho;
    const auto caixa = [&t](double x, double yy, double w, double h) { t.addShape(x, yy, w, h, ShapeType::Rectangle); };
    // The bulletin's data.
    caixa(0, y, L, 16);
    t.addLabel(1, y + 1, 16, 4, QStringLiteral("Paciente"), negrito);
    t.addLabel(18, y + 1, 110, 4, w_Paciente, normal);
    t.addLabel(130, y + 1, L - 131, 4, wData, normal);
    t.addLabel(1, y + 6, 22, 4, QStringLiteral("Cirurgião(â)"), negrito);
    t.addLabel(24, y + 6, 104, 4, w_Cirurgiao, normal);
    t.addLabel(130, y + 6, 30, 4, QStringLiteral("Sala:"), negrito);
    t.addLabel(1, y + 11, 110, 4, QRLabel62, normal);
    t.addLabel(130, y + 11, L - 131, 4, QStringLiteral("Atend.: ") + w_Codigo, normal);
    y += 18;
    caixa(0, y, L, 12);
    t.addLabel(1, y + 1, 30, 4, QStringLiteral("Alergias:"), negrito);
    t.addLabel(1, y + 6, 30, 4, QStringLiteral("Cirurgia(s)"), negrito);
    t.addLabel(120, y + 6, L - 121, 4, QStringLiteral("Hora Início:             Fim:"), normal);
    y += 14;
    // The chart: the time marks, the agents and the scales.
    caixa(0, y, L, 70);
    for (int h = 0; h < 4; ++h)
        for (const char* m : {"15", "30", "45"}) {
            // An hour is 38 wide, four quarters of 9.5, and the full hour has no mark. For h = 1
            // and "30" the result is 40 + 38 + 2 * 9.5 = 97.
            const double x = 40 + h * 38 + (QByteArray(m).toInt() / 15) * 9.5;
            t.addLabel(x, y + 1, 8, 3, QLatin1String(m), pequena);
        }
    const char* linhasGrafico[] = {"Volátil:", "Oxigênio        L/min.        %", "Eventos", "SpO²", "ETCO²"};
    double yy = y + 5;
    for (const char* texto : linhasGrafico) {
        t.addLabel(1, yy, 38, 4, QString::fromUtf8(texto), normal);
        yy += 5;
    }
    // yy goes on from the captions above, so the scale 200, 150, 100, 50 starts right under
    // "ETCO²" in steps of 9.
    for (int v = 200; v >= 50; v -= 50) {
        t.addLabel(1, yy, 10, 3, QString::number(v), pequena);
        yy += 9;
    }
    y += 72;
    // The medication lines of the kit.
    caixa(0, y, 95, 4 + kQxvLinhas * 4.2);
    t.addLabel(1, y + 0.5, 93, 3.5, QStringLiteral("Medicações"), negrito);
    // med1 to med19.
    for (int i = 0; i < medicacao.size(); ++i) t.addLabel(1, y + 4 + i * 4.2, 93, 4, medicacao[i], normal);
    // What the anaesthetist marks.
    const char* marcas[] = {"Acessos venosos", "Diurese", "Perdas sanguíneas", "Cateter nasal", "IOT nº ______", "Cormack-Lehane: 1  2  3",
                            "LMA nº ______", "G. Venosa", "G. Balanceada", "G. Inalatória", "Raqui", "Epidural", "Punção / agulha",
                            "Anestésico local / dose", "Aquecimento", "Monitorização", "A = RL 500ML", "B = ___________", "C = ___________",
                            "D = ___________", "E = ___________", "F = ___________"};
    // The box has the height of the medication box beside it. Twenty-two marks of 3.6 starting at
    // 1 end at 80.2 of its 83.8, which leaves room for one more.
    caixa(97, y, L - 97, 4 + kQxvLinhas * 4.2);
    double ym = y + 1;
    for (const char* m : marcas) {
        t.addLabel(99, ym, L - 100, 3.6, QString::fromUtf8(m), pequena);
        ym += 3.6;
    }
    y += 6 + kQxvLinhas * 4.2;
    caixa(0, y, L, 34);
    t.addLabel(1, y + 1, 40, 4, QStringLiteral("Anotações"), negrito);
    t.addLabel(1, y + 20, 80, 4, QStringLiteral("Nível de consciência na saída da sala:"), negrito);
    t.addLabel(1, y + 25, 120, 4, QStringLiteral("( ) Alerta   ( ) Responde estim. verbal   ( ) Inconsciente"), normal);
    t.addLabel(1, y + 29, 120, 4, QStringLiteral("Destino: ( ) CRPA   ( ) Quarto   ( ) Alta"), normal);
    t.addShape(130, y + 28, L - 132, 0.3, ShapeType::HorizontalLine);
    t.addLabel(130, y + 29, L - 132, 4, QStringLiteral("Anestesista"), normal).setAlign(Align::Center);
    return r.layout();
}
