/*
 * Lays out the prescription sheet of one NOTAMED row as an A4 landscape report whose item rows
 * carry twelve schedule cells. SelecionaPrescricao names the row first; Documento then reads it,
 * fixes title and bed, builds the bands, runs the layout and closes the queries. Twelve section
 * queries hang on NotaMed through xNotaMed, and one Execucao carries the state of the run. Before
 * a row prints, its callback fills Execucao::linha, which the band's text items read back during
 * layout. The legend of users and the suspension notes grow in member lists as rows print, so the
 * summary that shows them has to come last.
 */
#include "clinical_documents/xFicha_Prescricao.h"

#include <QtCore/QByteArray>
#include <QtCore/QRectF>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Dados.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace fichaprescricao {

// The first text that is not blank wins: the prescription's own hour, then the company's, then the
// one from the configuration. Only 24 is mapped, to 0; other numbers go out unchecked, and
// TitulosHoras wraps them into the day.
int HoraInicial(const QString& daPrescricao, const QString& daEmpresa, const QString& daConfiguracao)
{
    QString inicio = daPrescricao.trimmed();
    if (inicio.isEmpty()) inicio = daEmpresa.trimmed();
    if (inicio.isEmpty()) inicio = daConfiguracao.trimmed();
    const int h = receita::inteiroDaOpcao(inicio, 10);
    return h == 24 ? 0 : h;
}

// Returns twelve entries whatever the mode, so callers can index by column. A nutrition sheet
// fills eight and leaves the last four empty: from 10 in steps of 3 it gives 10, 13, 16, 19, 22,
// 01, 04, 07, a full day. The normal sheet steps by 2 over twelve columns, also a full day, while
// the hourly mode steps by 1 and covers twelve hours, or eight for nutrition.
QStringList TitulosHoras(int inicio, bool horaria, bool nutricao)
{
    const int colunas = nutricao ? 8 : 12;
    const int passo = horaria ? 1 : (nutricao ? 3 : 2);
    QStringList r;
    // Adding 24 between the two remainders keeps a negative start in range: -2 gives -2, then 22.
    // The width of 2 with a zero fill turns 8 into 08.
    for (int k = 0; k < 12; ++k)
        r << (k < colunas ? QStringLiteral("%1").arg(((inicio + passo * k) % 24 + 24) % 24, 2, 10, QLatin1Char('0')) : QString());
    return r;
}

// Composes a medicine line from number, name, dose, frequency, route and diluent. The wording
// turns first on whether a route is given, then on the quantity. Number 3, "Dipirona", two units,
// "6/6h", route "EV", with usoUnidade on, gives "3 - Dipirona, USO: 2 und., 6/6h, via EV". The
// tail is tidied before the mark and the note are added.
QString TextoMedicamento(int numero, const Medicamento& m, bool usoUnidade, bool marcaNaoPadrao)
{
    const QString N = QString::number(numero) + QStringLiteral(" - ") + m.medicamento + QStringLiteral(", ");
    const QString U = usoUnidade ? QStringLiteral("USO:") : QString();
    const QString P = m.posologia.trimmed();
    const QString pos = P.toUpper();
    // A posology that already opens with the if-needed wording suppresses the flag's own text,
    // which would otherwise print twice. The comparison runs on an upper-case copy; the posology
    // prints as it was typed.
    const bool jaDiz = pos.startsWith(QLatin1String("SE NECESS")) || pos.startsWith(QLatin1String("S/N")) || pos.startsWith(QLatin1String("SN"));
    const QString S = m.seNecessario && !jaDiz ? QStringLiteral("se necessário, ") : QString();
    const QString D = m.diluente.trimmed();
    const int Q = m.quantidade;
    const QString CR = QStringLiteral("\n");
    QString t;
    if (!m.via.trimmed().isEmpty()) {
        const QString via = m.via.trimmed();
        // A zero quantity with a route prints no unit count, even when usoUnidade is on. The
        // diluent, if there is one, goes on a line of its own, as in the other cases with a route.
        if (Q == 0)
            t = N + U + QStringLiteral(" ") + P + QStringLiteral(", ") + S + QStringLiteral(" via ") + via + (D.isEmpty() ? QString() : CR + D);
        else if (Q < 2) {
            // A single unit is spelled out as "1 und." only when usoUnidade is on; otherwise the
            // posology stands alone. The test above is "less than 2", so a negative quantity lands
            // here too.
            const QString dose = usoUnidade ? U + QStringLiteral(" 1 und., ") + P : U + QStringLiteral(" ") + P;
            t = D.isEmpty() ? N + dose + QStringLiteral(", ") + S + QStringLiteral("via ") + m.via
                            : N + dose + QStringLiteral(", ") + S + QStringLiteral(" via ") + m.via + CR + D;
        } else {
            // From two units up the count prints whether or not usoUnidade is on, since leaving it
            // out would read as a single unit.
            const QString dose = U + QStringLiteral(" ") + QString::number(Q) + QStringLiteral(" und., ") + P;
            t = D.isEmpty() ? N + dose + QStringLiteral(", ") + S + QStringLiteral("via ") + m.via
                            : N + dose + QStringLiteral(", ") + S + QStringLiteral(" via ") + m.via + CR + D;
        }
    } else if (Q == 1) {
        // One unit and no route: the diluent follows on the same line instead of a new one, and an
        // empty posology is left out together with its comma.
        if (!usoUnidade)
            t = m.posologia.isEmpty() ? N + U + S + m.diluente : N + U + QStringLiteral(" ") + P + QStringLiteral(", ") + S + m.diluente;
        else
            t = m.posologia.isEmpty() ? N + U + QStringLiteral(" 1 und., ") + S + m.diluente
                                      : N + U + QStringLiteral(" 1 und., ") + P + QStringLiteral(", ") + S + m.diluente;
    } else if (Q != 0) {
        // Reached by any quantity other than 0 and 1 when there is no route. Three units at "8/8h"
        // with usoUnidade on give "USO:3 und., 8/8h, ", whose trailing comma is cut further down.
        t = N + U + QString::number(Q) + QStringLiteral(" und., ") + P + QStringLiteral(", ") + S;
    } else {
        // Unlike the case with a route, a zero quantity here still prints "1 und." when usoUnidade
        // is on.
        t = usoUnidade ? N + U + QStringLiteral(" 1 und., ") + P + QStringLiteral(", ") + S
                       : N + U + QStringLiteral(" ") + P + QStringLiteral(", ") + S;
    }
    // Several cases above end in a comma and a blank. Trimming first exposes the comma so that the
    // next step can drop it: "8/8h, " becomes "8/8h". This has to happen before the mark and the
    // note are appended, because the note brings its own separator.
    t = t.trimmed();
    if (t.endsWith(QLatin1Char(','))) t.chop(1);
    // Needs both the option and a medicine without a kit; LinhaMedicamento sets semKit when A_KITS
    // is blank.
    if (marcaNaoPadrao && m.semKit) t = t.trimmed() + QStringLiteral(" (N.P.)");
    if (!m.obs.trimmed().isEmpty()) t += QStringLiteral(", ") + m.obs.trimmed();
    return t;
}

// Without earlier days the label ends in an open "D0:" with no date after it. Otherwise the day
// number and the start come from core::DiaDeUsoNoDia; a day number of 3 prints as ", D3 - D0:"
// followed by the start date.
QString DiasAntibiotico(const QDate& dia, const QList<QDate>& anteriores)
{
    if (anteriores.isEmpty()) return QStringLiteral(", D0:");
    const core::DiaDeUso d = core::DiaDeUsoNoDia(dia, anteriores);
    return QStringLiteral(", D") + QString::number(d.dia) + QStringLiteral(" - D0:") + d.inicio.toString(QStringLiteral("dd/MM/yyyy"));
}

// Collects the dates on which other lines of the same kit were prescribed in the same attendance.
// Grouping by the date leaves one entry per day however many prescriptions it had, and the list
// runs from newest to oldest. The sequence test keeps the current line out. Suspended lines are
// not filtered, so their days count as well.
QList<QDate> DiasAnterioresDoKit(db::Database& fatura, db::Transaction& t, int atendimento, int kit, int sequencia, const QDate& dia)
{
    db::Query d(&fatura, &t);
    d.setSql(QStringList{QStringLiteral("SELECT CAST(N.DATAHORA AS DATE) AS DATA FROM NOTAMED2 N2"),
                         QStringLiteral("INNER JOIN NOTAMED N ON (N.A_NOTAMED=N2.A_NOTAMED)"),
                         QStringLiteral("WHERE N.CODIGOCPS = :CPS AND N2.A_KITS = :KIT AND N2.SEQUENCIA <> :SEQUENCIA AND N.DATAHORA < :DIA"),
                         QStringLiteral("GROUP BY 1"), QStringLiteral("ORDER BY 1 DESC")});
    d.setParam(QStringLiteral("CPS"), atendimento);
    d.setParam(QStringLiteral("KIT"), kit);
    d.setParam(QStringLiteral("SEQUENCIA"), sequencia);
    // The limit is midnight at the start of the day and the comparison is strict, so another
    // prescription of the same day is left out even if it was written hours earlier.
    d.setParam(QStringLiteral("DIA"), QDateTime(dia, QTime(0, 0)));
    QList<QDate> anteriores;
    for (d.open(); !d.eof(); d.next()) anteriores << d.field(0)->asDateTime().date();
    d.close();
    return anteriores;
}

// Prints day, month and the hour without minutes, so a suspension at 15:40 reads "às 15". The
// callers test the date first, since an invalid one would format as empty text.
QString NotaSuspensao(const QDateTime& quando)
{
    return QStringLiteral(", (Suspenso ") + quando.toString(QStringLiteral("dd/MM")) + QStringLiteral(" às ") +
           quando.toString(QStringLiteral("hh")) + QStringLiteral(")");
}

// Pushes the nursing note to the right so that text and note fill 78 characters together. A text
// of 30 and a note of 20, its "Obs Enf.:" prefix included, pad the note to 48. When the two exceed
// 78, the note follows after a blank, padded on the left to 60; a note longer than that stays
// whole, because rightJustified does not cut by default.
QString NotaFisioterapia(const QString& texto, const QString& obs)
{
    const QString base = texto.trimmed();
    const QString E = QStringLiteral("Obs Enf.:") + obs.trimmed();
    const int L = static_cast<int>(base.size());
    if (L + E.size() > 78) return base + QStringLiteral(" ") + E.rightJustified(60, QLatin1Char(' '));
    return base + E.rightJustified(78 - L, QLatin1Char(' '));
}

// Two leading blanks in `solucao` select the second form, which omits the word "Solução" and keeps
// the text with its indent. Callers must therefore pass the stored text untrimmed. In the first
// form, number 4 with "SF 0,9%", "500 ml", "bomba" and "21 gts" gives "4 - Solução SF 0,9%, 500
// ml, em bomba 21 gts".
QString TextoSolucao(int numero, const QString& solucao, const QString& apresentacao, const QString& equipo, const QString& livro,
                     int quantidade, const QString& obs)
{
    const QString N = QString::number(numero) + QStringLiteral(" - ");
    QString t;
    if (!solucao.startsWith(QLatin1String("  "))) {
        t = QString::number(numero) + QStringLiteral(" - Solução ") + solucao.trimmed() + QStringLiteral(", ") + apresentacao.trimmed();
        if (!equipo.trimmed().isEmpty())
            t += QStringLiteral(", em ") + equipo.trimmed() + QStringLiteral(" ") + livro.trimmed();
        else if (!livro.trimmed().isEmpty())
            t += QStringLiteral(", ") + livro.trimmed();
    } else {
        // The indented form tests and prints its parts untrimmed, so the blanks stored in front of
        // the name survive as the visible indent.
        t = apresentacao.isEmpty() ? N + solucao + QStringLiteral(" ") + livro
                                   : N + solucao + QStringLiteral(", ") + apresentacao + QStringLiteral(" ") + livro;
    }
    // A quantity of one or less adds nothing; 3 adds ", 3 unidades". The text is trimmed first
    // because an empty `livro` can leave a blank at its end.
    if (quantidade > 1) t = t.trimmed() + QStringLiteral(", ") + QString::number(quantidade) + QStringLiteral(" unidades");
    if (!obs.trimmed().isEmpty()) t += QStringLiteral(", ") + obs.trimmed();
    return t;
}

// Punctuates a code of exactly eight characters as 2.2.3-1, so 12345678 becomes 12.34.567-8. A
// code of another length comes back merely trimmed, as there is no telling where its groups would
// fall.
QString CodigoAmbFormatado(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() != 8) return c;
    return c.left(2) + QLatin1Char('.') + c.mid(2, 2) + QLatin1Char('.') + c.mid(4, 3) + QLatin1Char('-') + c.right(1);
}

}  // namespace fichaprescricao

namespace {

// The columns fill this width exactly: 131 for the text, 30 for the note and twelve cells of 10
// make 281. A change to one of these widths has to be balanced in the others, or the cells run
// past the margin or leave a gap.
constexpr double kFichaPrescLargura = 281;   // A4 landscape less 8 mm each side
constexpr double kFichaPrescTexto = 131;     // the item column
constexpr double kFichaPrescObs = 30;
constexpr double kFichaPrescHoras = kFichaPrescTexto + kFichaPrescObs;   // x of the first hour column
constexpr double kFichaPrescCelula = 10;

// The values index the picture array in fichaPrescIcone and are stored as plain integers in the
// row state, where 0 means no picture. A new value needs a larger array, a wider range check and a
// drawing of its own there.
enum FichaPrescIcone { fpNenhum = 0, fpAprazado, fpChecado, fpRodelado };

report::Font fichaPrescFonte(double tamanho = 8, bool negrito = false) { return report::Font(QStringLiteral("Arial"), tamanho, negrito); }

// A column of the current row as stored (untrimmed), empty when null.
QString fichaPrescBruto(db::Query* ds, const QString& nome)
{
    // A closed or empty query and a column the query does not select also yield an empty text. The
    // row callback relies on this: it asks for SOLUCAO on medicine rows, whose query has no such
    // column.
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(nome);
    return !f || f->isNull() ? QString() : f->asString();
}

// Meant for comparisons and emptiness tests; texts whose leading blanks carry meaning go through
// fichaPrescBruto instead.
QString fichaPrescTx(db::Query* ds, const QString& nome) { return fichaPrescBruto(ds, nome).trimmed(); }

QDateTime fichaPrescData(db::Query* ds, const char* nome) { return receita::campoData(ds, nome); }

// A stored text as the rich-text item takes it: RTF converted, plain text escaped.
QString fichaPrescHtml(const QString& texto)
{
    // The prefix alone decides whether the text is RTF. In plain text the escaping must come
    // before the line breaks are replaced, otherwise the inserted tags would be escaped too and
    // print as text.
    if (texto.trimmed().startsWith(QLatin1String("{\\rtf"))) return receita::rtfParaHtml(texto);
    return texto.trimmed().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

// The pictures of the schedule marks: a clock (scheduled), a tick (given)
// and a circle (not given).
const QImage& fichaPrescIcone(int qual)
{
    // Drawn once, on first use, and kept for the life of the program, which is why a reference can
    // be handed out. Entry 0 is never drawn and stays a null image, standing for "no mark".
    static const std::array<QImage, 4> icones = [] {
        std::array<QImage, 4> r;
        for (int i = 1; i < 4; ++i) {
            QImage img(48, 48, QImage::Format_ARGB32);
            // A new QImage of this size has undefined pixels, so without the fill the area around
            // the strokes would show garbage.
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            if (i == fpAprazado) {
                p.setPen(QPen(QColor(0, 70, 160), 5));
                p.drawEllipse(5, 5, 38, 38);
                p.drawLine(24, 24, 24, 11);
                p.drawLine(24, 24, 34, 28);
            } else if (i == fpChecado) {
                p.setPen(QPen(QColor(0, 130, 0), 7, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(6, 26, 18, 40);
                p.drawLine(18, 40, 42, 8);
            } else {
                p.setPen(QPen(QColor(200, 0, 0), 5));
                p.drawEllipse(4, 4, 40, 40);
            }
            p.end();
            r[i] = img;
        }
        return r;
    }();
    // A value outside 0 to 3 falls back to the null image instead of reading past the array.
    return icones[qual >= 0 && qual < 4 ? qual : 0];
}

}  // namespace

namespace fichaprescricao {

// Goes by the letter alone and wants the whole trimmed value to match; anything else gives the
// null image. The printed rows apply stricter rules of their own in PreencheHorarios, where the
// user code and CODIGOPLA also count.
const QImage& IconeMarca(const QString& ok)
{
    const QString m = ok.trimmed();
    if (m == QLatin1String("H")) return fichaPrescIcone(fpAprazado);
    if (m == QLatin1String("S")) return fichaPrescIcone(fpChecado);
    if (m == QLatin1String("C")) return fichaPrescIcone(fpRodelado);
    return fichaPrescIcone(fpNenhum);
}

}  // namespace fichaprescricao

namespace {

// What one printed item row shows, filled before the row prints.
struct FichaPrescLinha {
    // One object of this type serves the whole run, so the row callback has to set every field
    // again for a row; a field left alone would print the previous row's value.
    QString texto, obs;
    bool suspenso = false;
    std::array<QString, 12> celula;
    // Holds FichaPrescIcone values; the empty braces start the cells at fpNenhum.
    std::array<int, 12> icone{};
    std::array<bool, 12> negrito{};
    // Medicines: the kit holds a product the patient is allergic to, a
    // high-alert product. Both print when both hold: a warning is never hidden.
    bool alergia = false, altaVigilancia = false;
};

// The items of one row band: the text, the note, the twelve cells and their icons.
struct FichaPrescItens {
    // Plain pointers to items that belong to the band. `alergia` and `altaVigilancia` are set for
    // medicines alone, and `regua` for solutions and medicines, so the callback tests them before
    // use.
    report::Item* texto = nullptr;
    std::array<report::Item*, 12> celula{};
    std::array<report::ImageItem*, 12> icone{};
    report::Item* alergia = nullptr;
    report::Item* altaVigilancia = nullptr;
    report::ShapeItem* regua = nullptr;
};

}  // namespace

// State of a single run, created on the stack of Documento. The band callbacks keep a pointer to
// it, so the layout has to finish before Documento returns.
struct TFicha_Prescricao::Execucao {
    // Runs on across the sections: after three diet rows and two monitoring rows, the first
    // control is number 6.
    int numero = 0;                 // running item number
    bool soMedicamentos = false;
    // Indexed by the section number `t` of the table in Documento, which is also the case label in
    // the row callback.
    std::array<bool, 12> ativa{};
    bool titulos = true;            // section titles (TITULOPRESC not "N")
    bool queixa = false;            // complaint, examination and vital signs
    bool nomeSocial = false;
    bool nutricao = false;
    // Below 3, a scheduled mark with a user code prints as a tick, and the complaint block becomes
    // possible; above 2, the title shows the validity.
    int codigoPla = 0;
    bool usoUnidade = false, marcaNaoPadrao = false, semExames11 = false;
    bool examesImpressos = false;   // section 10 printed: section 11 shares its title
    // Codes of the active principles the patient is allergic to, matched against SUB_CODIX of the
    // products in a kit.
    QList<int> alergias;
    QStringList horas;
    FichaPrescLinha linha;
    QString digitador, impressoPor, medico, crm, uf;
    bool carimbo = true;
    // The part filter in force before a partial print; it has a meaning only while soMedicamentos
    // is true.
    int parteAnterior = 0;
};

// Prepares the SQL and the master links without opening a query. The queries take the database and
// transaction found in SGBD() at this moment, so both have to be in place before the form is
// created. Passing `this` makes the form their parent.
TFicha_Prescricao::TFicha_Prescricao(QObject* parent) : QObject(parent)
{
    TSGBD* s = SGBD();
    const auto q = [this, s] { return new db::Query(s->Fatura, s->TransFatura, this); };
    QString marcas;
    // Adds three columns per schedule slot, 36 in all, from ", OK1, QX1, QC1" to ", OK12, QX12,
    // QC12"; arg replaces every %1 in the piece. The leading comma means the column list in front
    // must not end in one.
    for (int n = 1; n <= 12; ++n) marcas += QStringLiteral(", OK%1, QX%1, QC%1").arg(n);
    NotaMed = q();
    // The WHERE clause has to stay the sixth string of this list, index 5, because
    // SelecionaPrescricao replaces it by position. The inner joins mean that a prescription
    // lacking its physician, attendance or patient row returns nothing, and the document then
    // comes out empty.
    NotaMed->setSql(QStringList{
        QStringLiteral("SELECT NotaMed.A_NOTAMED, NotaMed.PARACASA, NotaMed.DATAHORA, NotaMed.A_MEDICOS, NotaMed.CODIGO, NotaMed.CODIGOCPS, "
                       "NotaMed.EVOLUCAO, NotaMed.REPOUSO, NotaMed.ISOLAMENTO, CPS1.A_DATAFAT, CPS1.CODIGOPAC, CPS1.CONVENIO, "
                       "PACIENTE.A_NOME, PACIENTE.NASC, PACIENTE.MAE, PACIENTE.APELIDO, MEDICOS.UFCREMEB, MEDICOS.A_CREMEB, MEDICOS.A_CPF, "
                       "MEDICOS.A_NOME AS A_NOME1, MEDICOS.TITULOPRESC, NotaMed.USER1, NotaMed.USER2, NotaMed.HORAINICIO, "
                       "NotaMed.DATAHORAVALIDADE, CPS1.CODIGOPLA, NotaMed.INTERCORRENCIA, MEDICOS.NUTRICAO, MEDICOS.TIPOCONSELHO, "),
        QStringLiteral("CPS1.A_CID, CPS1.GRAVIDADE, CPS1.ATENDIMENTO, CPS1.EXAME, CPS1.TA2, CPS1.PA, CPS1.FC, CPS1.FR, CPS1.SPO2, "
                       "CPS1.PESO, CPS1.HGT FROM NOTAMED NotaMed"),
        QStringLiteral("INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = NotaMed.A_MEDICOS)"),
        QStringLiteral("INNER JOIN CPS1 ON (CPS1.CODIGOCPS = NotaMed.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE ON (PACIENTE.CODIGOPAC = CPS1.CODIGOPAC)"),
        QStringLiteral("WHERE NotaMed.A_NOTAMED = 0")});
    // Master of the section queries: their :A_NOTAMED parameter bears the name of a NotaMed column
    // and is not set by hand anywhere in the form.
    xNotaMed = new db::DataSource(NotaMed, this);

    // Builds a section query from its columns, table and order, appending the schedule marks. It
    // suits tables that link to the prescription through PRESCRICAO; medicines and exams link
    // through other columns or joins and are written out below.
    const auto secao = [&](const QString& colunas, const QString& tabela, const QString& ordem) {
        db::Query* d = q();
        d->setSql(QStringList{QStringLiteral("SELECT ") + colunas + marcas, QStringLiteral("FROM ") + tabela,
                              QStringLiteral("WHERE PRESCRICAO = :A_NOTAMED"), QStringLiteral("ORDER BY ") + ordem});
        d->setMasterSource(xNotaMed);
        return d;
    };
    NotaMedDieta = secao(QStringLiteral("CODIGO, PRESCRICAO, DIETA, OBS1, SUSPENSO, SUSPENSO_DATA"), QStringLiteral("NOTAMEDDIETA"),
                         QStringLiteral("CODIGO"));
    NotaMed5 = secao(QStringLiteral("MONITORIZACAO, PRESCRICAO, INTERVALO, OBS1, SUSPENSO, SUSPENSO_DATA"), QStringLiteral("NOTAMED5"),
                     QStringLiteral("SEQUENCIA"));
    NotaMed4 = secao(QStringLiteral("CONTROLE, INTERVALO, PRESCRICAO, OBS1, OBSERVACAO, SUSPENSO, SUSPENSO_DATA"), QStringLiteral("NOTAMED4"),
                     QStringLiteral("SEQUENCIA"));
    NotaMed9 = secao(QStringLiteral("PRESCRICAO, QUANTIDADE, TIPO, OBS1, SUSPENSO, SUSPENSO_DATA"), QStringLiteral("NOTAMED9"),
                     QStringLiteral("SEQUENCIA"));
    NotaMed10 = secao(QStringLiteral("PRESCRICAO, TIPO, GAS, INTERVALO, OBS1, SUSPENSO, SUSPENSO_DATA"), QStringLiteral("NOTAMED10"),
                      QStringLiteral("SEQUENCIA"));
    NotaMed8 = secao(QStringLiteral("PRESCRICAO, TIPO, ASSISTIDA, MARCA, OBS1, SUSPENSO, SUSPENSO_DATA"), QStringLiteral("NOTAMED8"),
                     QStringLiteral("SEQUENCIA"));
    NotaMed6 = secao(QStringLiteral("FISIOTERAPIA, INTERVALO, OBS, OBS1, SUSPENSO_DATA, SUSPENSO"), QStringLiteral("NOTAMED6"),
                     QStringLiteral("SEQUENCIA"));
    // A null quantity is read as 1, so TextoSolucao prints no unit count for it.
    NotaMed12 = secao(QStringLiteral("APRESENTACAO, ELETROLITO, COALESCE(QUANTIDADE,1) AS QUANTIDADE, EQUIPO, SUSPENSO, LIVRO, PRESCRICAO, "
                                     "SOLUCAO, OBS, OBS1"),
                      QStringLiteral("NOTAMED12"), QStringLiteral("SEQUENCIA ASC"));
    NotaMed13 = secao(QStringLiteral("SEQUENCIA, PRESCRICAO, DESCRICAO, SUSPENSO, SUSPENSO_DATA"), QStringLiteral("NOTAMED13"),
                      QStringLiteral("SEQUENCIA"));

    NotaMed2 = q();
    // Here too the WHERE clause must remain at index 5, the place SelecionaParte rewrites. The
    // left join keeps medicines that have no kit; their ANTIBIOTICO is null, so no day count is
    // added. A medicine without its own name takes DESCRICAO.
    NotaMed2->setSql(QStringList{
        QStringLiteral("SELECT N.SEQUENCIA, N.A_NOTAMED, N.A_KITS, N.SENECESSARIO, COALESCE(N.MEDICAMENT, N.DESCRICAO) AS MEDICAMENT, "
                       "N.POSOLOGIA, N.QUANTIDADE, N.DILUENTE, N.VIA, N.SUSPENSO, N.SUSPENSO_DATA, N.SUSPENSO_JUSTIF, N.SUSPENSO_USER, "),
        QStringLiteral("N.OBS, N.OBS1, P.ANTIBIOTICO, N.PARCELA, N.COMPACIENTE"), marcas,
        QStringLiteral("FROM NOTAMED2 N"), QStringLiteral("LEFT JOIN PACOTE1 P ON (P.PACOTE = N.A_KITS)"),
        QStringLiteral("WHERE N.A_NOTAMED = :A_NOTAMED"), QStringLiteral("ORDER BY N.PARCELA, N.ORDEM, N.SEQUENCIA")});
    NotaMed2->setMasterSource(xNotaMed);

    NotaMed3 = q();
    QString marcasN;
    // The same marks with a table prefix, because this query joins a second table and an
    // unprefixed name could become ambiguous.
    for (int n = 1; n <= 12; ++n) marcasN += QStringLiteral(", N.OK%1, N.QX%1, N.QC%1").arg(n);
    NotaMed3->setSql(QStringList{QStringLiteral("SELECT N.CODIGOAMB, S.A_NOME, N.OBS") + marcasN, QStringLiteral("FROM NOTAMED3 N"),
                                 QStringLiteral("LEFT JOIN SERVICOS S ON (S.CODIGOSERV = N.CODIGOSERV)"),
                                 QStringLiteral("WHERE N.A_NOTAMED = :A_NOTAMED"), QStringLiteral("ORDER BY N.SEQUENCIA")});
    NotaMed3->setMasterSource(xNotaMed);

    // Selects no schedule marks, which is why the row callback blanks the cells of this section
    // instead of reading them.
    ExamesCPS6 = q();
    ExamesCPS6->setSql(QStringList{QStringLiteral("SELECT CODIGOAMB, PROCEDIMENTO FROM CPS6"), QStringLiteral("WHERE PRESCRICAO = :A_NOTAMED"),
                                   QStringLiteral("ORDER BY SEQUENCIA")});
    ExamesCPS6->setMasterSource(xNotaMed);
}

// A section query added in the constructor has to be added here as well, and to the lists that
// close the queries before and after a run.
TFicha_Prescricao::~TFicha_Prescricao()
{
    // The sections go after their master's source: cut them from it first.
    for (db::Query* d : {NotaMedDieta, NotaMed5, NotaMed4, NotaMed9, NotaMed10, NotaMed8, NotaMed6, NotaMed12, NotaMed2, NotaMed13, NotaMed3,
                         ExamesCPS6})
        d->setMasterSource(nullptr);
}

// Call this before Documento. It leaves the query closed; the run opens it. The clause is swapped
// by its position in the SQL list, so a second call simply replaces the number.
void TFicha_Prescricao::SelecionaPrescricao(int numero)
{
    NotaMed->close();
    NotaMed->setSqlLine(5, QStringLiteral("WHERE NotaMed.A_NOTAMED = :PRESCRICAO"));
    NotaMed->setParam(QStringLiteral("PRESCRICAO"), numero);
}

// A part above 0 limits the medicines to that PARCELA; 0 or less removes the filter. The choice is
// remembered in m_parte so that a partial print can put it back afterwards. The query is closed
// first and stays closed.
void TFicha_Prescricao::SelecionaParte(int parte)
{
    m_parte = parte;
    NotaMed2->close();
    if (parte > 0) {
        NotaMed2->setSqlLine(5, QStringLiteral("WHERE N.A_NOTAMED = :A_NOTAMED AND N.PARCELA = :PARCELA"));
        NotaMed2->setParam(QStringLiteral("PARCELA"), parte);
    } else {
        NotaMed2->setSqlLine(5, QStringLiteral("WHERE N.A_NOTAMED = :A_NOTAMED"));
    }
}

// Opens the prescription, positions insurer and company, clears what an earlier run left in the
// members and fills Execucao. If no row is found it returns early, and Documento, which checks for
// that, still calls QuickRepAfterPrint.
void TFicha_Prescricao::QuickRepBeforePrint(Execucao& e)
{
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    NotaMed->close();
    NotaMed->open();
    if (NotaMed->isEmpty()) return;
    Dados()->FixaPaciente(receita::campo(NotaMed, "CODIGOPAC"));
    e.nomeSocial = !receita::campo(NotaMed, "APELIDO").isEmpty();
    // CorpoBeforePrint keeps a bed that is already set, so without this reset a second print would
    // show the bed of the previous prescription.
    w_Leito.clear();
    // The header of the insurer's company when it names one.
    const QVariant convenio = NotaMed->fieldByName(QStringLiteral("CONVENIO"))->value();
    // The shared insurer query is moved only when it does not already stand on the right row.
    if (receita::campo(conv, "CONVENIO") != convenio.toString().trimmed() || conv->isEmpty())
        conv->locate(QStringLiteral("CONVENIO"), {convenio});
    db::Query* empresas = DadosEmpresa()->Empresas;
    if (!empresas->active()) empresas->open();
    const QString empresaConv = receita::campo(conv, "EMPRESA");
    // The insurer is compared again because the search above may have failed; the company of some
    // other insurer would otherwise head the sheet.
    if (!empresaConv.isEmpty() && receita::campo(conv, "CONVENIO") == convenio.toString().trimmed())
        empresas->locate(QStringLiteral("CODIGO"), {empresaConv.toInt()});
    // A setting of the user, applied after the insurer's company. Only a number above 1 has an
    // effect.
    const int codEmpresaRel = receita::inteiroDaOpcao(LeParametroUsuario(QStringLiteral("CodEmpresaRel"), QStringLiteral("NADA")), 0);
    if (codEmpresaRel > 1) Dados()->MudaEmpresa(codEmpresaRel);

    e.codigoPla = receita::campoInteiro(NotaMed, "CODIGOPLA");
    // Three conditions open the complaint block: CODIGOPLA below 3, the insurer's FROMCONVENIO
    // equal to 10, and the option switched on. The count that follows runs just in that case.
    if (e.codigoPla < 3 && receita::campo(conv, "FROMCONVENIO") == QLatin1String("10") &&
        LeParametro(QStringLiteral("SinaisVitaisPrescricao")).trimmed() == QLatin1String("S")) {
        db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
        c.setSql(QStringLiteral("SELECT COUNT(*) AS QUANTIDADE FROM NOTAMED WHERE CODIGOCPS = :CPS"));
        c.setParam(QStringLiteral("CPS"), NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        c.open();
        // The count includes the present prescription, so 1 means it is the only one of the
        // attendance. As dates are not compared, reprinting the first prescription after a second
        // exists leaves the block out.
        e.queixa = c.field(0)->asInteger() <= 1;
    }
    // The configuration object may be absent; the start hour then rests on the prescription and
    // the company parameter.
    const QString configuracao =
        Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("prescricao"), QStringLiteral("inicio")) : QString();
    const int inicio = fichaprescricao::HoraInicial(receita::campo(NotaMed, "HORAINICIO"), LeParametro(QStringLiteral("inicioprescricao")),
                                                    configuracao);
    // The start hour is published only under manual scheduling; otherwise the member is 0, while
    // the column titles still use the real start.
    horainicioprescricao = LeParametro(QStringLiteral("AprasamentoManual")).trimmed() == QLatin1String("S") ? inicio : 0;
    e.nutricao = receita::campo(NotaMed, "NUTRICAO") == QLatin1String("S");
    e.horas = fichaprescricao::TitulosHoras(inicio, LeParametro(QStringLiteral("intervaloprescricao")).trimmed() == QLatin1String("1"),
                                            e.nutricao);
    // A copy that outlives the run, since Execucao disappears with Documento.
    Horas = e.horas;

    e.numero = 0;
    // The legend and its list of known codes must be emptied together: a code still in ListaMed is
    // skipped, and its name would be missing from the new legend.
    ListaEnfermagem.clear();
    ListaMed.clear();
    QRJustificativa.clear();
    QRBand9Habilitada = false;

    // The sections: all of them, or the medicines of one part.
    e.soMedicamentos = w_Titulo == QStringLiteral("Prescrição Médica Parcial");
    // Closed so that a repeated run reads the rows of the prescription now selected, not those
    // left from the last one.
    for (db::Query* d : {NotaMedDieta, NotaMed5, NotaMed4, NotaMed9, NotaMed10, NotaMed8, NotaMed6, NotaMed12, NotaMed2, NotaMed13, NotaMed3,
                         ExamesCPS6})
        d->close();
    // A partial print, recognised by the exact text of w_Titulo, starts with every section off; a
    // full print starts with them on. Index 8, the medicines, is on in both.
    e.ativa.fill(!e.soMedicamentos);
    e.ativa[8] = true;
    if (!e.soMedicamentos) {
        // The exams of NOTAMED3 need the form's switch and a parameter other than "N"; those of
        // CPS6 on the next line depend on the switch alone.
        e.ativa[10] = SubDetalheExamesHabilitado && LeParametro(QStringLiteral("imprimeexameprescricao")).trimmed() != QLatin1String("N");
        e.ativa[11] = SubDetalheExamesHabilitado;
    } else {
        // The part filter the opener chose comes back after the run.
        e.parteAnterior = m_parte;
        // Uses the opener's `parcela`, where 0 prints the medicines of all parts.
        SelecionaParte(parcela);
    }

    static const struct {
        const char* letra;
        const char* texto;
    } cores[] = {{"Z", "CLASSIFICAÇÃO:  AZUL"}, {"E", "CLASSIFICAÇÃO:  VERDE"}, {"A", "CLASSIFICAÇÃO:  AMARELO"},
                 {"L", "CLASSIFICAÇÃO:  LARANJA"}, {"O", "CLASSIFICAÇÃO: VERMELHO"}};
    // Cleared first, so a GRAVIDADE outside the table leaves the label empty instead of keeping an
    // earlier patient's colour.
    T_CLASSIFICACAO.clear();
    const QString gravidade = receita::campo(NotaMed, "GRAVIDADE");
    for (const auto& c : cores)
        if (gravidade == QLatin1String(c.letra)) T_CLASSIFICACAO = QString::fromUtf8(c.texto);
    const QDate nasc = receita::campoData(NotaMed, "NASC").date();
    const QDate dia = receita::campoData(NotaMed, "A_DATAFAT").date();
    // The age is counted at the date of the attendance, so a later reprint shows the same figure.
    // Today serves when that date is invalid, and an invalid birth date leaves the age blank.
    w_Idade = nasc.isValid() ? QString::number(core::CalculaIdade(nasc, dia.isValid() ? dia : QDate::currentDate())) : QString();
    e.titulos = receita::campo(NotaMed, "TITULOPRESC") != QLatin1String("N");
    e.usoUnidade = LeParametro(QStringLiteral("PrescricaoUsoUnidade")).trimmed() == QLatin1String("S");
    e.marcaNaoPadrao = LeParametro(QStringLiteral("PrescricaoMarcaNaoPadrao")).trimmed() == QLatin1String("S");
    e.semExames11 = LeParametro(QStringLiteral("AjustePrescricao")).trimmed() == QLatin1String("QTN");

    // The patient's allergies, once for the run.
    db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
    // Loaded ahead of the rows, so that LinhaMedicamento can test the substances of a kit in
    // memory instead of asking for the allergies on each row.
    a.setSql(QStringLiteral("SELECT PRINCIPIO FROM PACIENTEALERGIA WHERE CODIGOPAC = :CODIGOPAC"));
    a.setParam(QStringLiteral("CODIGOPAC"), NotaMed->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    a.open();
    for (; !a.eof(); a.next())
        if (!a.field(0)->isNull()) e.alergias << a.field(0)->asInteger();

    // Who typed it and who prints it.
    const auto nomeUsuario = [](const QVariant& codigo) {
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        u.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
        u.setParam(QStringLiteral("CODIGO"), codigo);
        u.open();
        return receita::campo(&u, "A_NOME");
    };
    const QString user1 = receita::campo(NotaMed, "USER1"), user2 = receita::campo(NotaMed, "USER2");
    // USER2 wins when it is filled and differs from USER1; with 7 and 12 the name of user 12
    // prints, and with 7 and blank that of user 7.
    e.digitador = nomeUsuario(!user2.isEmpty() && user2 != user1 ? user2.toInt() : user1.toInt());
    e.impressoPor = receita::campo(DadosUsuarios()->Vendedor, "A_NOME");
}

// The physician's council picks the wording, and an intercurrence adds its suffix. With a row
// present, each branch replaces w_Titulo, whose text then matters only for choosing the partial
// mode.
void TFicha_Prescricao::TituloBeforePrint(Execucao&)
{
    const QString conselho = receita::campo(NotaMed, "TIPOCONSELHO");
    const bool intercorrencia = receita::campo(NotaMed, "INTERCORRENCIA") == QLatin1String("S");
    QString titulo = w_Titulo;
    if (!NotaMed->isEmpty()) {
        if (conselho == QLatin1String("CRO"))
            titulo = intercorrencia ? QStringLiteral("Prescrição Odontologica (Intercorrência)") : QStringLiteral("Prescrição Odontologica");
        else if (conselho == QLatin1String("CRN"))
            titulo = intercorrencia ? QStringLiteral("Prescrição de Nutrição (Intercorrência)") : QStringLiteral("Prescrição de Nutrição");
        else
            titulo = intercorrencia ? QStringLiteral("Prescrição (Intercorrência)") : QStringLiteral("Prescrição");
    }
    // Tested last, because a prescription for home use overrides the council and the intercurrence
    // alike.
    if (receita::campo(NotaMed, "PARACASA") == QLatin1String("S")) titulo = QStringLiteral("PRESCRIÇÃO PARA SER ADMINISTRADA EM CASA");
    TituloImpresso = titulo;
}

// Finds the bed the patient occupied when the prescription was written, not the current one. With
// beds begun at 08:00 and 16:00 and a prescription at 10:00 of the same day, the first search
// returns the one of 16:00; the second, which also compares the time, returns the one of 08:00.
void TFicha_Prescricao::CorpoBeforePrint(Execucao&)
{
    // A bed already set is kept, which makes a repeated call harmless; QuickRepBeforePrint empties
    // it for a new run.
    if (!w_Leito.isEmpty()) return;
    const QDateTime quando = receita::campoData(NotaMed, "DATAHORA");
    const auto periodo = [this, &quando](bool noDia) {
        auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
        q->setSql(QStringList{QStringLiteral("SELECT FIRST 1 I.DATA, I.HORA, I.LEITO, ALAS.A_NOME AS ALA, LEITOS.A_NOME AS NOMELEITO"),
                              QStringLiteral("FROM INTER4 I LEFT JOIN ALAS ON (ALAS.A_ALA = I.A_ALA)"),
                              QStringLiteral("LEFT JOIN LEITOS ON (LEITOS.LEITO = I.LEITO)"),
                              // Begun on or before the day; on the day itself, by the prescription's time.
                              noDia ? QStringLiteral("WHERE I.CODIGOINT = :CPS AND (I.DATA < :DIA OR (I.DATA = :DIA AND I.HORA <= :HORA))")
                                    : QStringLiteral("WHERE I.CODIGOINT = :CPS AND I.DATA <= :DIA"),
                              QStringLiteral("ORDER BY I.DATA DESC, I.HORA DESC")});
        q->setParam(QStringLiteral("CPS"), NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        q->setParam(QStringLiteral("DIA"), quando.date());
        // The seconds are raised to 59 so that a bed begun within the same minute counts: at
        // 14:30:10 the limit is 14:30:59, and one begun at 14:30:45 is accepted.
        if (noDia) q->setParam(QStringLiteral("HORA"), QTime(quando.time().hour(), quando.time().minute(), 59));
        q->open();
        return q;
    };
    std::unique_ptr<db::Query> dia = periodo(false);
    // No stay begun up to that day means the patient had no bed yet.
    if (dia->isEmpty()) {
        w_Leito = QStringLiteral("Leito de Observação");
        return;
    }
    // The bed of that day begun after the prescription's time does not count:
    // the one before it does; without one the label stays empty.
    if (receita::campoData(dia.get(), "DATA").date() == quando.date()) dia = periodo(true);
    const QString ala = receita::campo(dia.get(), "ALA"), leito = receita::campo(dia.get(), "NOMELEITO");
    // Ward and bed are joined by a comma even if one of them is blank; the label stays empty only
    // when both are.
    w_Leito = ala.isEmpty() && leito.isEmpty() ? QString() : ala + QStringLiteral(",") + leito;
}

// Undoes what the run changed: the company query goes back to its first row, the queries are
// closed and the opener's part filter returns. It also runs when no prescription was found;
// soMedicamentos is then still false, so the filter is left untouched.
void TFicha_Prescricao::QuickRepAfterPrint(Execucao& e)
{
    db::Query* empresas = DadosEmpresa()->Empresas;
    if (empresas->active()) empresas->first();
    for (db::Query* d : {NotaMed, NotaMedDieta, NotaMed5, NotaMed4, NotaMed9, NotaMed10, NotaMed8, NotaMed6, NotaMed12, NotaMed2, NotaMed13,
                         NotaMed3, ExamesCPS6})
        d->close();
    if (e.soMedicamentos) SelecionaParte(e.parteAnterior);
}

report::Document TFicha_Prescricao::Documento()
{
    using namespace report;
    // Must outlive the layout below, since the callbacks reach it through a pointer.
    Execucao e;
    QuickRepBeforePrint(e);
    if (!NotaMed->active() || NotaMed->isEmpty()) {
        QuickRepAfterPrint(e);
        return {};
    }
    // Title and bed are worked out before the bands are built, because the labels copy their text
    // at creation.
    TituloBeforePrint(e);
    CorpoBeforePrint(e);

    Report r;
    r.title = QStringLiteral("Prescrição ") + receita::campo(NotaMed, "A_NOTAMED");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    r.setDataSet(NotaMed);
    const double L = kFichaPrescLargura;
    db::Query* nm = NotaMed;

    // Title: the institution, the title, the numbers and their bar codes.
    Band& Titulo = r.addBand(BandType::Title, 31);
    receita::cabecalhoEmpresa(Titulo, 150);
    Titulo.addLabel(152, 0, L - 152, 6, TituloImpresso, fichaPrescFonte(12, true)).align = Align::Center;
    Titulo.addLabel(152, 7, 22, 6, QStringLiteral("Atendimento"), fichaPrescFonte(8));
    Titulo.addLabel(174, 6, 40, 7, receita::campo(nm, "CODIGOCPS"), fichaPrescFonte(14, true));
    Titulo.addLabel(216, 7, 20, 6, QStringLiteral("Prescrição"), fichaPrescFonte(8));
    Titulo.addLabel(236, 6, 45, 7, receita::campo(nm, "A_NOTAMED"), fichaPrescFonte(14, true));
    // The bar codes hide their own text, as the same numbers stand in large type above them.
    Titulo.addBarcode(152, 13.5, 55, 10, BarcodeType::Code128, receita::campo(nm, "CODIGOCPS")).showText = false;
    Titulo.addBarcode(216, 13.5, 55, 10, BarcodeType::Code128, receita::campo(nm, "A_NOTAMED")).showText = false;
    const bool paraCasa = receita::campo(nm, "PARACASA") == QLatin1String("S");
    // A prescription for home use shows neither admission nor validity.
    if (!paraCasa) {
        Titulo.addLabel(152, 25, 62, 4.5, QStringLiteral("Admissão: ") + receita::campoData(nm, "A_DATAFAT").toString(QStringLiteral("dd/MM/yyyy")),
                        fichaPrescFonte(8));
        if (e.codigoPla > 2)
            Titulo.addLabel(216, 25, 65, 4.5,
                            QStringLiteral("Validade: ") + receita::campoData(nm, "DATAHORAVALIDADE").toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                            fichaPrescFonte(8));
    }

    // Column header, every page: the patient block and the hour columns.
    Band& Corpo = r.addBand(BandType::ColumnHeader, 27);
    const auto dado = [&Corpo](double x, double y, double w, const QString& texto, bool negrito = false) {
        Corpo.addLabel(x, y, w, 4.5, texto, fichaPrescFonte(8, negrito));
    };
    // These labels take their text now, so w_Idade and w_Leito must already be computed. Items
    // given a function, further down, read their value only while the report is laid out.
    dado(0, 0, 150, QStringLiteral("Nome: ") + receita::campo(nm, "A_NOME"), true);
    if (e.nomeSocial) dado(152, 0, 100, QStringLiteral("Nome Social: ") + receita::campo(nm, "APELIDO"));
    Corpo.addSystemData(255, 0, 26, 4.5, SystemData::PageNumber, QStringLiteral("Pág: %1")).align = Align::Right;
    dado(0, 5, 110, QStringLiteral("Mãe: ") + receita::campo(nm, "MAE"));
    dado(112, 5, 36, QStringLiteral("Nasc: ") + receita::campoData(nm, "NASC").toString(QStringLiteral("dd/MM/yyyy")));
    dado(150, 5, 24, QStringLiteral("Idade: ") + w_Idade);
    dado(176, 5, 105, QStringLiteral("Convênio: ") + receita::campo(DadosConvenios()->Convenio, "A_NOME"));
    dado(0, 10, 110, QStringLiteral("Ala/Leito: ") + w_Leito);
    dado(112, 10, 50, QStringLiteral("Dt/Hr: ") + receita::campoData(nm, "DATAHORA").toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    dado(164, 10, 30, QStringLiteral("CID: ") + receita::campo(nm, "A_CID"));
    dado(196, 10, 42, QStringLiteral("Prontuário ") + receita::campo(nm, "CODIGOPAC"));
    dado(240, 10, 41, QStringLiteral("Prescrição ") + receita::campo(nm, "A_NOTAMED"), true);
    Corpo.addLabel(kFichaPrescHoras, 16, 12 * kFichaPrescCelula, 4.5, QStringLiteral("APRAZAMENTO"), fichaPrescFonte(8, true)).align = Align::Center;
    Corpo.addLabel(0, 21.5, kFichaPrescTexto, 5, QStringLiteral("Itens"), fichaPrescFonte(8, true)).frame = Frame::box(0.2);
    Item& obsTitulo = Corpo.addLabel(kFichaPrescTexto, 21.5, kFichaPrescObs, 5, QStringLiteral("Obs"), fichaPrescFonte(8, true));
    obsTitulo.frame = Frame::box(0.2);
    obsTitulo.align = Align::Center;
    // Twelve columns are drawn in every mode. On a nutrition sheet the last four titles are empty,
    // and their cells stay blank too.
    for (int k = 0; k < 12; ++k) {
        Item& h = Corpo.addLabel(kFichaPrescHoras + k * kFichaPrescCelula, 21.5, kFichaPrescCelula, 5, e.horas.value(k), fichaPrescFonte(8, true));
        h.align = Align::Center;
        h.frame = Frame::box(0.2);
    }
    // The complaint, the examination and the vital signs of a public-system first prescription.
    if (e.queixa) {
        // Each of the three bands is a child of the one before it, which fixes their order:
        // complaint, examination, vital signs.
        Band& BandaQueixa = Corpo.addChild(5);
        BandaQueixa.autoStretch = true;
        BandaQueixa.addLabel(0, 0, 20, 4.5, QStringLiteral("Queixa:"), fichaPrescFonte(8, true));
        BandaQueixa.addRichText(20, 0, L - 20, 4.5, fichaPrescHtml(fichaPrescBruto(nm, QStringLiteral("ATENDIMENTO")))).font = fichaPrescFonte(8);
        Band& BandaExameFisico = BandaQueixa.addChild(5);
        BandaExameFisico.autoStretch = true;
        BandaExameFisico.addLabel(0, 0, 24, 4.5, QStringLiteral("Exame Físico:"), fichaPrescFonte(8, true));
        BandaExameFisico.addRichText(24, 0, L - 24, 4.5, fichaPrescHtml(fichaPrescBruto(nm, QStringLiteral("EXAME")))).font = fichaPrescFonte(8);
        Band& BandaSinaisVitais = BandaExameFisico.addChild(5);
        const QString vitais = QStringLiteral("Sinais Vitais:  Temp. ") + receita::campo(nm, "TA2") + QStringLiteral("  PA: ") +
                               receita::campo(nm, "PA") + QStringLiteral("  FC: ") + receita::campo(nm, "FC") + QStringLiteral("  FR: ") +
                               receita::campo(nm, "FR") + QStringLiteral("  SP02: ") + receita::campo(nm, "SPO2") + QStringLiteral("  Peso: ") +
                               receita::campo(nm, "PESO") + QStringLiteral("  HGT: ") + receita::campo(nm, "HGT");
        BandaSinaisVitais.addLabel(0, 0, 190, 4.5, vitais, fichaPrescFonte(8));
        BandaSinaisVitais.addLabel(192, 0, L - 192, 4.5, T_CLASSIFICACAO, fichaPrescFonte(8, true));
    }

    // Detail, once: the physician's observation; its child the rest and the isolation.
    const QString evolucao = fichaPrescBruto(nm, QStringLiteral("EVOLUCAO"));
    // With no observation the band keeps a height of 0 and stays only as the parent of the rest
    // and isolation lines.
    Band& QRBand1 = r.addBand(BandType::Detail, evolucao.trimmed().isEmpty() ? 0 : 6);
    if (!evolucao.trimmed().isEmpty()) {
        QRBand1.autoStretch = true;
        QRBand1.addLabel(0, 0.5, 24, 4.5, QStringLiteral("Observação:"), fichaPrescFonte(8, true));
        QRBand1.addRichText(24, 0.5, L - 24, 5, fichaPrescHtml(evolucao)).font = fichaPrescFonte(8);
    }
    const QString txRepouso = receita::campo(nm, "REPOUSO"), txIsolamento = receita::campo(nm, "ISOLAMENTO");
    // Isolation sits at a fixed 4.8, with or without a rest line above it, and its 4.5 of height
    // ends at 9.3; hence 9.5 whenever it is present. Rest alone needs 5.
    Band& ChildBand3 = QRBand1.addChild(!txIsolamento.isEmpty() ? 9.5 : (!txRepouso.isEmpty() ? 5 : 0));
    if (!txRepouso.isEmpty()) ChildBand3.addLabel(0, 0.3, L, 4.5, QStringLiteral("Repouso: ") + txRepouso, fichaPrescFonte(8));
    if (!txIsolamento.isEmpty()) ChildBand3.addLabel(0, 4.8, L, 4.5, QStringLiteral("Isolamento: ") + txIsolamento, fichaPrescFonte(8));

    // The sections, each under its title; a section without rows prints nothing.
    // t, the dataset, the title, and the form's names of the section band and its item label.
    struct SecaoDef {
        int t;
        db::Query* ds;
        const char* titulo;
        const char* banda;
        const char* rotulo;
    };
    // The order here is the print order, and the number in front is the index into `ativa` and the
    // switch label, so the two must be changed together. Section 10 has to precede 11, whose title
    // depends on whether that of 10 was reached.
    const SecaoDef secoes[] = {{0, NotaMedDieta, "Dieta", "QRSubDetail3", "w_notameddieta"},
                               {1, NotaMed5, "Monitorização", "SubDetail5", "w_notamed5"},
                               {2, NotaMed4, "Controles", "SubDetail4", "w_notamed4"},
                               {3, NotaMed9, "Oxigenioterapia", "SubDetail9", "w_notamed9"},
                               {4, NotaMed10, "Nebulização", "SubDetail10", "w_NotaMed10"},
                               {5, NotaMed8, "Ventilação", "SubDetail8", "w_NotaMed8"},
                               {6, NotaMed6, "Fisioterapia", "SubDetail6", "w_notamed6"},
                               {7, NotaMed12, "Solução para Venoclise", "SubDetail12", "w_NotaMed12"},
                               {8, NotaMed2, "Medicações", "GrupoItemMedicacao", "w_NotaMed2"},
                               {9, NotaMed13, "Outros Itens", "SubDetalheOutros", "w_NotaMed13"},
                               {10, NotaMed3, "Exames/Consulta c/ Especialista", "SubDetalheExames", "w_NotaMed3"},
                               {11, ExamesCPS6, "Exames/Consulta c/ Especialista", "QRSubDetailExames6", "w_CPS6"}};
    Execucao* ex = &e;

    // The legend's head, at the first row of a run.
    const auto IniciaListaEnfermagem = [this] {
        if (ListaEnfermagem.isEmpty()) ListaEnfermagem << QStringLiteral("Cód. Aprazador") << QString(53, QLatin1Char('-'));
    };
    // Turns the OK, QX and QC columns of the current row into cell text, picture and weight, then
    // adds users not yet seen to the legend. C gives a circle with the QC code. S gives a tick,
    // but only with a QC code; without one the cell stays blank. H shows the QX code, or the hour
    // of its column when there is none.
    const auto PreencheHorarios = [this, ex, IniciaListaEnfermagem](db::Query* ds) {
        FichaPrescLinha& l = ex->linha;
        IniciaListaEnfermagem();
        l.celula.fill(QString());
        l.icone.fill(fpNenhum);
        l.negrito.fill(false);
        // The cells were blanked just above, so the four a nutrition sheet does not use stay
        // empty.
        const int colunas = ex->nutricao ? 8 : 12;
        QStringList codigos;
        for (int n = 0; n < colunas; ++n) {
            const QString ok = fichaPrescTx(ds, QStringLiteral("OK%1").arg(n + 1)).left(1);
            const QString qx = fichaPrescTx(ds, QStringLiteral("QX%1").arg(n + 1));
            const QString qc = fichaPrescTx(ds, QStringLiteral("QC%1").arg(n + 1));
            if (ok == QLatin1String("C")) {
                l.celula[n] = qc;
                l.icone[n] = fpRodelado;
                l.negrito[n] = true;
                codigos << qc;
            } else if (ok == QLatin1String("S") && !qc.isEmpty()) {
                l.celula[n] = qc;
                l.icone[n] = fpChecado;
                l.negrito[n] = true;
                codigos << qc;
            } else if (ok == QLatin1String("H")) {
                if (!qx.isEmpty()) {
                    l.celula[n] = qx;
                    // The same mark has two pictures: a tick for CODIGOPLA below 3, a clock
                    // otherwise.
                    l.icone[n] = ex->codigoPla < 3 ? fpChecado : fpAprazado;
                    codigos << qx;
                } else {
                    // Scheduled by hand: the hour of its column.
                    l.celula[n] = ex->horas.value(n);
                }
            }
        }
        for (const QString& c : codigos) {
            // ListaMed spans the whole run, so a user who marked thirty cells is looked up once
            // and listed once.
            if (c.isEmpty() || ListaMed.contains(c)) continue;
            db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
            u.setSql(QStringLiteral("SELECT A_NOME, MATRICULA FROM USUARIOS WHERE CODIGO = :CODIGO"));
            u.setParam(QStringLiteral("CODIGO"), c.toInt());
            u.open();
            ListaEnfermagem << QStringLiteral(", ") + c + QStringLiteral(" - ") + receita::campo(&u, "A_NOME") + QStringLiteral(" COREN:") +
                                   receita::campo(&u, "MATRICULA");
            ListaMed << c;
        }
    };

    // Bands are created for all twelve sections, active or not; the callbacks decide at print time
    // by returning false.
    for (const SecaoDef& s : secoes) {
        const int t = s.t;
        db::Query* ds = s.ds;
        Band& linha = r.addSubDetail(4.5, ds);
        linha.autoStretch = true;
        Band& cab = r.addSubDetailHeader(linha, 4.5);
        const QString tituloSecao = QString::fromUtf8(s.titulo);
        cab.addLabel(0, 0.3, L, 4.2, tituloSecao, fichaPrescFonte(9, true)).background = QColor(225, 225, 225);
        const bool exames = t == 10 || t == 11;
        // Returning false drops the title. Section 10 raises its flag even when titles are off,
        // and section 11 then prints no second title of the same wording. "Outros Itens" keeps its
        // title even for a physician who has titles switched off.
        cab.beforePrint = [ex, t, exames, this](Band&) {
            if (!ex->ativa[t]) return false;
            if (exames && !QRBand6Habilitada) return false;
            if (t == 11 && ex->examesImpressos) return false;
            if (t == 10) ex->examesImpressos = true;
            return ex->titulos || t == 9;
        };
        auto itens = std::make_shared<FichaPrescItens>();
        // Medicine texts start at 11 to leave room for the warning box of 10.5 on their left; the
        // text width shrinks by the same amount.
        const double xTexto = t == 8 ? 11 : 0;
        if (t == 8) {
            Item& a = linha.addLabel(0, 0.5, 10.5, 3.8, QStringLiteral("ALERGIA"), fichaPrescFonte(5, true));
            a.color = QColor(200, 0, 0);
            a.frame = Frame::box(0.2);
            a.frame.color = QColor(200, 0, 0);
            a.align = Align::Center;
            itens->alergia = &a;
            Item& v = linha.addLabel(0, 0.5, 10.5, 3.8, QStringLiteral("ALTA VIG."), fichaPrescFonte(5, true));
            v.color = QColor(230, 110, 0);
            v.frame = Frame::box(0.2);
            v.frame.color = QColor(230, 110, 0);
            v.align = Align::Center;
            itens->altaVigilancia = &v;
        }
        if (t == 7 || t == 8) itens->regua = &linha.addShape(0, 0, L, 0.2, ShapeType::HorizontalLine, 0.1);
        Item& texto = linha.addMemo(xTexto, 0.3, kFichaPrescTexto - xTexto, 4.2, [ex] { return ex->linha.texto; });
        texto.font = fichaPrescFonte(8);
        if (t == 0) {
            texto.frame.top = texto.frame.bottom = true;
        }
        itens->texto = &texto;
        Item& o = linha.addExpression(kFichaPrescTexto, 0.3, kFichaPrescObs, 4.2, [ex] { return ex->linha.obs; });
        o.font = fichaPrescFonte(7);
        o.valign = VAlign::Center;
        o.frame = Frame::box(0.1);
        for (int n = 0; n < 12; ++n) {
            const double x = kFichaPrescHoras + n * kFichaPrescCelula;
            // The picture ends 4 into a cell of 10 and the text is right-aligned, so a short code
            // and its mark stand side by side. The image is empty here and is filled row by row.
            ImageItem& img = linha.addImage(x + 0.4, 0.6, 3.6, 3.6, QImage());
            itens->icone[n] = &img;
            Item& c = linha.addExpression(x, 0.3, kFichaPrescCelula, 4.2, [ex, n] { return ex->linha.celula[n]; });
            c.font = fichaPrescFonte(7);
            c.align = Align::Right;
            c.valign = VAlign::Center;
            c.frame = Frame::box(0.1);
            itens->celula[n] = &c;
        }

        // Runs before each row and fills the shared row state that the items then read. Returning
        // false drops the row. `itens` is captured as a shared pointer, so the item addresses
        // outlive the loop that built them.
        linha.beforePrint = [this, ex, t, ds, itens, exames, PreencheHorarios](Band&) {
            if (!ex->ativa[t]) return false;
            if (exames && !SubDetalheExamesHabilitado) return false;
            FichaPrescLinha& l = ex->linha;
            // Counted after the two checks above, so rows of a switched-off section use up no
            // numbers.
            const int N = ++ex->numero;
            const QString num = QString::number(N) + QStringLiteral(" - ");
            // Sections 0 to 8 keep the note in OBS1 and section 10 in OBS; the remaining two have
            // none.
            l.obs = t <= 8 ? fichaPrescTx(ds, QStringLiteral("OBS1")) : (t == 10 ? fichaPrescTx(ds, QStringLiteral("OBS")) : QString());
            l.suspenso = t <= 8 && fichaPrescTx(ds, QStringLiteral("SUSPENSO")) == QLatin1String("S");
            const QDateTime quandoSusp = fichaPrescData(ds, "SUSPENSO_DATA");
            const QString nota = l.suspenso && quandoSusp.isValid() ? fichaprescricao::NotaSuspensao(quandoSusp) : QString();
            const auto tx = [ds](const char* c) { return fichaPrescTx(ds, QLatin1String(c)); };
            const auto bruto = [ds](const char* c) { return fichaPrescBruto(ds, QLatin1String(c)); };
            // Must be reset before the switch: LinhaMedicamento only raises these flags, and a
            // warning would otherwise carry over to the next medicine.
            l.alergia = l.altaVigilancia = false;
            switch (t) {
            case 0: l.texto = num + bruto("DIETA"); break;
            case 1: l.texto = num + bruto("MONITORIZACAO") + QStringLiteral(", ") + bruto("INTERVALO") + nota; break;
            case 2:
                l.texto = num + bruto("CONTROLE") + QStringLiteral(", ") + bruto("INTERVALO") + nota;
                if (!tx("OBSERVACAO").isEmpty()) l.texto += QStringLiteral(", ") + bruto("OBSERVACAO");
                break;
            case 3:
                l.texto = num + QStringLiteral("Oxigênio a ") + bruto("QUANTIDADE");
                if (!tx("TIPO").isEmpty()) l.texto += QStringLiteral(", administrado sob ") + bruto("TIPO");
                l.texto += nota;
                break;
            case 4:
                l.texto = num + bruto("TIPO");
                if (!tx("GAS").isEmpty()) l.texto += QStringLiteral(", c/ ") + tx("GAS");
                if (!tx("INTERVALO").isEmpty()) l.texto += QStringLiteral(", ") + bruto("INTERVALO");
                l.texto += nota;
                break;
            case 5:
                l.texto = num + bruto("TIPO");
                if (!tx("ASSISTIDA").isEmpty()) l.texto += QStringLiteral(", ") + tx("ASSISTIDA");
                if (!tx("MARCA").isEmpty()) l.texto += QStringLiteral(", ") + tx("MARCA");
                l.texto += nota;
                break;
            case 6:
                l.texto = num + bruto("FISIOTERAPIA") + QStringLiteral(", ") + bruto("INTERVALO");
                // The suspension note is added after this padding, so it follows the 78 characters
                // and does not shift the nursing note.
                if (!tx("OBS").isEmpty()) l.texto = fichaprescricao::NotaFisioterapia(l.texto, tx("OBS"));
                l.texto += nota;
                break;
            case 7:
                // Passed as stored, since the leading blanks of SOLUCAO choose the form of the
                // text.
                l.texto = fichaprescricao::TextoSolucao(N, bruto("SOLUCAO"), bruto("APRESENTACAO"), bruto("EQUIPO"), bruto("LIVRO"),
                                                        receita::campoInteiro(ds, "QUANTIDADE"), bruto("OBS"));
                break;
            case 8: l.texto = LinhaMedicamento(*ex, ds, N); break;
            case 9: l.texto = num + bruto("DESCRICAO"); break;
            case 10: l.texto = num + bruto("A_NOME"); break;
            case 11:
                // The number has been taken by now, but this is the last section, so no gap shows.
                if (ex->semExames11) return false;
                l.texto = num + fichaprescricao::CodigoAmbFormatado(bruto("CODIGOAMB")) + QStringLiteral(" - ") + bruto("PROCEDIMENTO");
                break;
            }
            if (t == 11)
                l.celula.fill(QString()), l.icone.fill(fpNenhum);
            else
                PreencheHorarios(ds);
            l.texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // The same items serve every row of the section, so strike-out and colour are set in
            // both directions; otherwise one suspended item would leave the rows after it struck
            // out in red.
            itens->texto->font.strikeOut = l.suspenso;
            itens->texto->color = l.suspenso ? QColor(Qt::red) : QColor(Qt::black);
            if (itens->alergia && itens->altaVigilancia) {
                itens->alergia->visible = l.alergia;
                itens->altaVigilancia->visible = l.altaVigilancia;
                // Alone a mark fills the box; together they share it, one above the other.
                const bool ambas = l.alergia && l.altaVigilancia;
                itens->alergia->rect = ambas ? QRectF(0, 0.3, 10.5, 2.0) : QRectF(0, 0.5, 10.5, 3.8);
                itens->altaVigilancia->rect = ambas ? QRectF(0, 2.4, 10.5, 2.0) : QRectF(0, 0.5, 10.5, 3.8);
                itens->alergia->font = itens->altaVigilancia->font = fichaPrescFonte(ambas ? 4 : 5, true);
            }
            // A solution line indented by two blanks gets no rule above it and so reads as part of
            // the one before. Medicine rows have no SOLUCAO column, the text comes back empty, and
            // the rule shows on each of them.
            if (itens->regua) itens->regua->visible = !fichaPrescBruto(ds, QStringLiteral("SOLUCAO")).startsWith(QLatin1String("  "));
            for (int n = 0; n < 12; ++n) {
                itens->icone[n]->visible = l.icone[n] != fpNenhum;
                itens->icone[n]->image = fichaPrescIcone(l.icone[n]);
                itens->celula[n]->font.bold = l.negrito[n];
            }
            return true;
        };
    }

    // Summary: the legend, the signature and the stamp.
    Band& w_Sumario = r.addBand(BandType::Summary, 34);
    w_Sumario.autoStretch = true;
    const bool semCarimbo = LeParametroUsuario(QStringLiteral("PrescricaoSemCarimbo"), QStringLiteral("NADA")).trimmed() == QLatin1String("S");
    const QString cpf = receita::campo(nm, "A_CPF"), chave = receita::campo(nm, "CODIGOCPS");
    // Deferred to the layout because the page of the signature is known only then. Building the
    // document therefore also calls AssinaProntuario when a digital record is on and the physician
    // has a CPF. The page counts from the start of the composite: 4 pages before this form and
    // page 2 here give 6.
    w_Sumario.beforePrint = [this, &r, ex, cpf, chave](Band&) {
        // For a single part, the name and registration the opener wrote are kept unless
        // carimboDoPrescritor asks for those of the prescriber.
        if (parcela == 0 || carimboDoPrescritor) {
            w_Medico1 = receita::campo(NotaMed, "A_NOME1");
            xCRM = receita::campo(NotaMed, "TIPOCONSELHO") + QStringLiteral(":") + receita::campo(NotaMed, "A_CREMEB");
            w_uf = receita::campo(NotaMed, "UFCREMEB");
        }
        ex->medico = w_Medico1;
        ex->crm = xCRM;
        ex->uf = w_uf;
        TDados* d = Dados();
        if ((d->ProntuarioDigitalNS || d->ProntuarioDigitalQZ) && !cpf.isEmpty())
            d->AssinaProntuario(chave, cpf, QString::number(PaginaInicial + r.pageNumber()), QStringLiteral("Ficha_Prescricao"));
        return true;
    };
    double xl = 0;
    static const std::pair<int, const char*> legendas[] = {{fpAprazado, "Aprazado"}, {fpChecado, "Checado"}, {fpRodelado, "Rodelado"}};
    for (const auto& [icone, rotulo] : legendas) {
        w_Sumario.addImage(xl, 1, 3.6, 3.6, fichaPrescIcone(icone));
        w_Sumario.addLabel(xl + 4.5, 1, 20, 4, QString::fromUtf8(rotulo), fichaPrescFonte(7));
        // Three steps of 24 leave 72 as the place of the allergy sample after the loop.
        xl += 24;
    }
    Item& alergiaLegenda = w_Sumario.addLabel(xl, 1, 10.5, 3.8, QStringLiteral("ALERGIA"), fichaPrescFonte(5, true));
    alergiaLegenda.color = QColor(200, 0, 0);
    alergiaLegenda.align = Align::Center;
    alergiaLegenda.frame = Frame::box(0.2);
    alergiaLegenda.frame.color = QColor(200, 0, 0);
    w_Sumario.addLabel(xl + 12, 1, 20, 4, QStringLiteral("Alergia!"), fichaPrescFonte(7));
    // With digital prescriptions the stamp stands below the signature picture and the legend has more room.
    const double abaixo = LeParametro(QStringLiteral("PrescricaoDigital")).trimmed() == QLatin1String("S") ? 6 : 0;
    // The extra 6 raises the band from 34 to 40 and the legend from 26 to 32, and moves the stamp
    // line from 19 to 25.
    w_Sumario.height += abaixo;
    // Read through a function because the list is still empty here; the rows fill it during the
    // layout, ahead of the summary.
    w_Sumario.addMemo(0, 6, 140, 26 + abaixo, [this] { return ListaEnfermagem.join(QLatin1Char('\n')); }).font = fichaPrescFonte(7);
    if (AssinaturaHabilitada && !Assinatura.isNull()) {
        ImageItem& ass = w_Sumario.addImage(175, 1, 70, 17, Assinatura);
        ass.keepAspect = !EsticaAssinatura;
    }
    if (!semCarimbo) {
        w_Sumario.addShape(165, 19 + abaixo, 90, 0.2, ShapeType::HorizontalLine);
        // Name and registration are also read late, as the band's callback above sets them just
        // before printing.
        w_Sumario.addExpression(150, 20 + abaixo, 120, 4.5, [ex] { return ex->medico; }).setFont(fichaPrescFonte(8, true)).align = Align::Center;
        w_Sumario.addExpression(150, 25 + abaixo, 120, 4.5, [ex] { return ex->crm + QStringLiteral(" / ") + ex->uf; }).setFont(fichaPrescFonte(8)).align =
            Align::Center;
    }
    Band& QRBand9 = w_Sumario.addChild(10);
    QRBand9.autoStretch = true;
    // The flag is raised by LinhaMedicamento while the rows print, so it can be tested only at
    // this point of the layout and not when the band is created.
    QRBand9.beforePrint = [this](Band&) { return QRBand9Habilitada; };
    QRBand9.addLabel(0, 1, 120, 4.5, QStringLiteral("Justificativas Medicações Suspensas:"), fichaPrescFonte(8, true)).color = QColor(200, 0, 0);
    QRBand9.addMemo(0, 6, L, 4, [this] { return QRJustificativa.join(QLatin1Char('\n')); }).font = fichaPrescFonte(7);

    // Page footer.
    Band& w_Rodape = r.addBand(BandType::PageFooter, 5);
    const Font pequena = fichaPrescFonte(6.5);
    const QColor cinza(230, 230, 230);
    w_Rodape.addShape(0, 0, L, 5, ShapeType::Rectangle, 0.1).background = cinza;
    w_Rodape.addSystemData(1, 0.8, 25, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    w_Rodape.addSystemData(27, 0.8, 28, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    w_Rodape.addSystemData(56, 0.8, 22, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    w_Rodape.addLabel(79, 0.8, 70, 4, QStringLiteral("Digitador: ") + e.digitador, pequena);
    w_Rodape.addLabel(150, 0.8, 35, 4, QStringLiteral("Nº prescrição: ") + receita::campo(nm, "A_NOTAMED"), pequena);
    w_Rodape.addLabel(186, 0.8, 25, 4, QStringLiteral("xFicha_Prescricao"), pequena);
    w_Rodape.addLabel(212, 0.8, L - 213, 4, QStringLiteral("Impresso: ") + e.impressoPor, pequena).align = Align::Right;

    // Runs the callbacks, which read the open queries and Execucao. It must come before
    // QuickRepAfterPrint, which closes those queries.
    Document doc = r.layout();
    // Zero or a negative number of copies still prints one.
    doc.copies = Copias > 0 ? Copias : 1;
    QuickRepAfterPrint(e);
    return doc;
}

// Returns the finished text of a medicine row and, along the way, raises the warning flags in the
// row state and records the justification of a suspension. The caller clears the flags beforehand.
// It runs queries of its own for each row, several per product of the kit.
QString TFicha_Prescricao::LinhaMedicamento(Execucao& e, db::Query* ds, int numero)
{
    FichaPrescLinha& l = e.linha;
    TSGBD* s = SGBD();
    // Products are reached through the kit. A medicine without one, or an Almoxa connection
    // without a database name, is not looked up, and neither mark is raised.
    const QString kit = fichaPrescTx(ds, QStringLiteral("A_KITS"));
    // The marks of the kit's products.
    if (!kit.isEmpty() && s->Almoxa && !s->Almoxa->databaseName().trimmed().isEmpty()) {
        // The kit's products come from Fatura, while their alert flag and substances are in
        // Almoxa, so they are looked up product by product and not in one join.
        db::Query produtos(s->Fatura, s->TransFatura);
        produtos.setSql(QStringLiteral("SELECT CODIGO FROM PACOTE2 WHERE PACOTE = :PACOTE ORDER BY INDICE"));
        produtos.setParam(QStringLiteral("PACOTE"), kit.toInt());
        produtos.open();
        for (; !produtos.eof(); produtos.next()) {
            const QVariant produto = produtos.field(0)->value();
            db::Query alerta(s->Almoxa, s->TransAlmoxa);
            alerta.setSql(QStringLiteral("SELECT ALTAVIGILANCIA FROM PRODUTOS WHERE NUMERO = :PRODUTO"));
            alerta.setParam(QStringLiteral("PRODUTO"), produto);
            alerta.open();
            // One product is enough to mark the whole line, and a later one without the flag does
            // not clear it.
            if (receita::campo(&alerta, "ALTAVIGILANCIA") == QLatin1String("S")) l.altaVigilancia = true;
            db::Query sub(s->Almoxa, s->TransAlmoxa);
            sub.setSql(QStringList{QStringLiteral("SELECT ProdutoSub.SUB_CODIX"), QStringLiteral("FROM PRODUTOSUB ProdutoSub"),
                                   QStringLiteral("LEFT JOIN SUBSTANCIAS Substancias ON (Substancias.SUB_CODIX=ProdutoSub.SUB_CODIX)"),
                                   QStringLiteral("WHERE ProdutoSub.PRODUTO = :PRODUTO")});
            sub.setParam(QStringLiteral("PRODUTO"), produto);
            sub.open();
            for (; !sub.eof(); sub.next())
                if (!sub.field(0)->isNull() && e.alergias.contains(sub.field(0)->asInteger())) l.alergia = true;
        }
    }

    fichaprescricao::Medicamento m;
    // Taken untrimmed; TextoMedicamento trims where its wording needs it.
    m.medicamento = fichaPrescBruto(ds, QStringLiteral("MEDICAMENT"));
    m.posologia = fichaPrescBruto(ds, QStringLiteral("POSOLOGIA"));
    m.diluente = fichaPrescBruto(ds, QStringLiteral("DILUENTE"));
    m.via = fichaPrescBruto(ds, QStringLiteral("VIA"));
    m.obs = fichaPrescBruto(ds, QStringLiteral("OBS"));
    m.quantidade = receita::campoInteiro(ds, "QUANTIDADE");
    m.seNecessario = fichaPrescTx(ds, QStringLiteral("SENECESSARIO")) == QLatin1String("S");
    m.semKit = kit.isEmpty();
    QString t = fichaprescricao::TextoMedicamento(numero, m, e.usoUnidade, e.marcaNaoPadrao);

    const bool suspenso = fichaPrescTx(ds, QStringLiteral("SUSPENSO")) == QLatin1String("S");
    const QDateTime quandoSusp = fichaPrescData(ds, "SUSPENSO_DATA");
    // Applies to suspended medicines that have a route. The note quotes the printed item number,
    // so it must use the `numero` given to this row for the reader to match the two.
    if (suspenso && !m.via.trimmed().isEmpty()) {
        QRBand9Habilitada = true;
        db::Query u(s->Fatura, s->TransFatura);
        u.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
        u.setParam(QStringLiteral("CODIGO"), ds->fieldByName(QStringLiteral("SUSPENSO_USER"))->value());
        u.open();
        if (!u.isEmpty())
            QRJustificativa << QStringLiteral("Número ") + QString::number(numero) + QStringLiteral(", Suspenso por: ") +
                                   receita::campo(&u, "A_NOME") + QStringLiteral(" ") + quandoSusp.toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
                                   QStringLiteral(" : ") + fichaPrescBruto(ds, QStringLiteral("SUSPENSO_JUSTIF"));
    }

    // The days of an antibiotic in a row before this prescription's day.
    if (fichaPrescTx(ds, QStringLiteral("ANTIBIOTICO")) == QLatin1String("S")) {
        // Counted from the day of the prescription, not of printing, so a reprint gives the same
        // day number as long as the earlier prescriptions are unchanged.
        const QDate dia = receita::campoData(NotaMed, "DATAHORA").date();
        const QList<QDate> anteriores =
            fichaprescricao::DiasAnterioresDoKit(*s->Fatura, *s->TransFatura, NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(),
                                                 kit.toInt(), ds->fieldByName(QStringLiteral("SEQUENCIA"))->asInteger(), dia);
        t += fichaprescricao::DiasAntibiotico(dia, anteriores);
    }
    // The additions keep a fixed order after the text: antibiotic days, suspension, then the
    // patient's own supply. The suspension needs a valid date, while the strike-out in the row
    // callback follows the flag alone.
    if (suspenso && quandoSusp.isValid()) t += fichaprescricao::NotaSuspensao(quandoSusp);
    if (fichaPrescTx(ds, QStringLiteral("COMPACIENTE")) == QLatin1String("S")) t += QStringLiteral(", c/ Paciente");
    return t;
}
