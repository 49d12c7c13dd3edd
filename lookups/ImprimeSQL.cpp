/*
 * Turns the rows of a user-defined SQL statement into a printable report, and supplies the company
 * heading and colour that go with it. TRelSQL::prepara resets the counters and totals, builds the
 * bands and hangs callbacks on them; the text is made later, while the report is laid out. Each
 * detail line then passes through linhaDetalhe, which also adds to the totals that the group
 * footer and linhaTotal print. The columns are lined up by padding text to character widths, so
 * the title, detail and total lines have to count the same widths.
 */
#include "lookups/ImprimeSQL.h"

#include <QtCore/QLocale>
#include <QtGui/QColor>
#include <algorithm>

#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "core/Formatacao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Colors.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {


const QColor kImprimeSqlCinza(230, 230, 230);

// The result column whose rich text prints under each line when the report asks for it.
const QString kImprimeSqlAtendimento = QStringLiteral("ATENDIMENTO");

// The rich text item takes HTML, so the stored RTF goes through a temporary document.
QString imprimeSqlHtml(const QString& texto)
{
    QTextDocument doc;
    text::rtfToDocument(texto, &doc);
    return doc.toHtml();
}

}  // namespace

namespace relsql {

// Reads the company with the given code, or else the one with the lowest CODIGO. A blank or
// non-numeric code skips the first pass; a numeric code with no row, say "99", falls through to
// the second. With EMPRESAS empty, the default Empresa comes back.
Empresa leEmpresa(db::Database& banco, db::Transaction& tr, const QString& codigo)
{
    Empresa e;
    bool numero = false;
    const qlonglong chave = codigo.trimmed().toLongLong(&numero);
    db::Query q(&banco, &tr);
    for (const bool porCodigo : {true, false}) {
        if (porCodigo && !numero) continue;
        q.close();
        q.setSql(porCodigo ? QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS WHERE CODIGO = :CODIGO")
                           : QStringLiteral("SELECT FIRST 1 * FROM EMPRESAS ORDER BY CODIGO"));
        if (porCodigo) q.setParam(QStringLiteral("CODIGO"), chave);
        q.open();
        if (!q.isEmpty()) break;
    }
    if (q.isEmpty()) return e;
    // A column absent from the table gives an empty text, so SELECT * works on a database that
    // lacks some of these fields.
    const auto tx = [&q](const char* nome) {
        const db::Field* f = q.findField(QString::fromLatin1(nome));
        return f ? f->asString().trimmed() : QString();
    };
    e.codigo = tx("CODIGO").toInt();
    e.razaoSocial = tx("RAZAOSOCIAL");
    e.apelido = tx("APELIDO");
    e.endereco = tx("ENDERECO");
    e.bairro = tx("BAIRRO");
    e.cidade = tx("CIDADE");
    e.uf = tx("UF");
    e.cnpj = tx("CNPJ");
    // Stored as digits; every form prints it as the box shows it.
    e.telefone = core::TelefoneFormatado(tx("TELEFONE"));
    e.email = tx("EMAIL");
    e.tipo = tx("TIPOEMPRESA");
    e.corRelatorio = tx("CORRELATORIO");
    e.corRelatorio1 = tx("CORRELATORIO1");
    if (const db::Field* f = q.findField(QStringLiteral("LOGO")); f && !f->isNull()) e.logo.loadFromData(f->asBytes());
    return e;
}

// Falls back to dark grey when there is no company or its CORRELATORIO is not an unsigned number;
// ok stays false in both cases.
QColor corRelatorio(db::Database& banco, db::Transaction& tr)
{
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral("SELECT FIRST 1 CORRELATORIO FROM EMPRESAS ORDER BY CODIGO"));
    q.open();
    bool ok = false;
    const quint32 n = q.isEmpty() ? 0 : q.field(0)->asString().trimmed().toUInt(&ok);
    return ok ? ui::colorFromNumber(n) : QColor(64, 64, 64);
}

// Draws the heading within kAlturaCabecalhoEmpresa, its rule 1 above the bottom. A logo 30 wide
// moves the left block to x = 32. With a width of 190 and a logo, the address value starts at 50
// and is 80 wide, ending at 130, just short of the CNPJ label at 132.
void cabecalhoEmpresa(report::Band& banda, double largura, const Empresa& e, const QString& rotuloEmail)
{
    using namespace report;
    const double x = e.logo.isNull() ? 0 : 32;
    if (!e.logo.isNull()) banda.addImage(0, 0, 30, 20, e.logo);
    const Font rotulo(QStringLiteral("Arial"), 7, true);
    const Font valor(QStringLiteral("Arial"), 8);
    banda.addLabel(x, 0, largura - x, 6, e.razaoSocial, Font(QStringLiteral("Arial"), 12, true));
    banda.addLabel(x, 7, 18, 4, QStringLiteral("Endereço:"), rotulo);
    banda.addLabel(x + 18, 7, largura - x - 78, 4, e.endereco, valor);
    banda.addLabel(x, 11, 18, 4, QStringLiteral("Cidade..:"), rotulo);
    banda.addLabel(x + 18, 11, largura - x - 78, 4, e.cidade, valor);
    banda.addLabel(x, 15, 18, 4, rotuloEmail, rotulo);
    // Nothing stands right of the e-mail: its line takes the whole width.
    banda.addLabel(x + 18, 15, largura - x - 18, 4, e.email, valor);
    banda.addLabel(largura - 58, 7, 16, 4, QStringLiteral("CNPJ:"), rotulo);
    banda.addLabel(largura - 42, 7, 42, 4, e.cnpj, valor);
    banda.addLabel(largura - 58, 11, 16, 4, QStringLiteral("Telefone:"), rotulo);
    banda.addLabel(largura - 42, 11, 42, 4, e.telefone, valor);
    banda.addShape(0, kAlturaCabecalhoEmpresa - 1, largura, 0.5, ShapeType::HorizontalLine);
}

}  // namespace relsql

TRelSQL::TRelSQL(QObject* parent) : QObject(parent) {}
TRelSQL::~TRelSQL() = default;

QString TRelSQL::ajusta(const QString& texto, const relsql::LayoutColuna& c, bool direita) const
{
    // A right-aligned number longer than its width is not cut: a cut number lies.
    return direita ? core::AlinhaDireita(texto, c.tamanho) : core::CompletaEspacos(texto, c.tamanho);
}

// The order heading is 7 characters wide, like the 5 digits plus 2 blanks of linhaDetalhe and the
// 7 blanks of linhaTotal. Grouped columns are left out because their group header shows them, and
// ATENDIMENTO because it is not printed as a column.
QString TRelSQL::linhaTitulo() const
{
    QString linha = m_relatorio.ordem ? QStringLiteral("  Ord  ") : QString();
    for (int i = 0; i < m_porColuna.size(); ++i) {
        const relsql::LayoutColuna& c = m_porColuna[i];
        if (c.agrupa() || c.campo.compare(QLatin1String("ATENDIMENTO"), Qt::CaseInsensitive) == 0) continue;
        const bool numero = relsql::tipoNumerico(m_consulta->field(i)->dataType());
        linha += ajusta(c.titulo, c, numero || c.alinhamento != QLatin1String("E")) + QLatin1Char(' ');
    }
    return linha;
}

// Has side effects: it advances the line number and adds the current row to the totals, so it must
// run exactly once per printed row. The detail band's beforePrint is what calls it.
QString TRelSQL::linhaDetalhe()
{
    ++m_linhas;
    QString linha = m_relatorio.ordem ? core::AlinhaDireita(QString::number(m_linhas), 5) + QStringLiteral("  ")
                                      : QString();
    for (int i = 0; i < m_porColuna.size(); ++i) {
        const relsql::LayoutColuna& c = m_porColuna[i];
        if (c.agrupa()) continue;
        const db::Field* f = m_consulta->field(i);
        // A null keeps its place with blanks, the column's width plus the separator, and adds
        // nothing to the column total.
        if (f->isNull()) {
            linha += QString(c.tamanho + 1, QLatin1Char(' '));
            continue;
        }
        // Summed before the ATENDIMENTO test and from the raw value, so rounding in the printed
        // format does not reach the total.
        if (i < m_totaliza.size() && m_totaliza[i] == QLatin1Char('S')) m_totais[i] += f->asFloat();
        if (c.campo.compare(QLatin1String("ATENDIMENTO"), Qt::CaseInsensitive) == 0) continue;
        // Formats go by position: the n-th layout row formats the n-th column.
        const QString formato = i < m_layout.size() ? relsql::Formata(m_layout[i].mascara) : QString();
        const bool numero = relsql::tipoNumerico(f->dataType());
        linha += ajusta(relsql::formataValor(f->value(), f->dataType(), formato), c, numero) + QLatin1Char(' ');
    }
    // Every layout row marked for group totals adds to the one m_somaGrupo, so two marked columns
    // of 10 and 5 add 15 for the row. Fields are found by name here, not by position.
    for (const relsql::LayoutColuna& c : m_layout)
        if (c.totalGrupo == QLatin1String("S"))
            if (const db::Field* f = m_consulta->findField(c.campo)) m_somaGrupo += f->asFloat();
    return linha;
}

// Walks the layout rows, taking row p to stand for column p. A row without a total leaves its
// width plus one in blanks, and a grouped one leaves nothing: with the order column and a first
// column of width 30, the next total starts after 7 + 31 = 38 characters.
QString TRelSQL::linhaTotal() const
{
    QString linha = m_relatorio.ordem ? QString(7, QLatin1Char(' ')) : QString();
    for (int p = 0; p < m_layout.size(); ++p) {
        const relsql::LayoutColuna& c = m_layout[p];
        if (c.totaliza != QLatin1String("S")) {
            if (!c.agrupa()) linha += QString(c.tamanho + 1, QLatin1Char(' '));
            continue;
        }
        // The layout may have more rows than the result has columns; the extra ones print as zero.
        const double total = p < static_cast<int>(m_totais.size()) ? m_totais[p] : 0.0;
        const db::FieldType tipo =
            p < m_consulta->fieldCount() ? m_consulta->field(p)->dataType() : db::FieldType::Float;
        const QString formato = relsql::Formata(c.mascara);
        const QString texto = formato.isEmpty() || !(relsql::tipoNumerico(tipo) || relsql::tipoData(tipo))
                                  ? db::Field::toText(total)
                                  : relsql::formataValor(total, db::FieldType::Float, formato);
        linha += ajusta(texto, c, c.alinhamento != QLatin1String("E")) + QLatin1Char(' ');
    }
    return linha;
}

// Set empresa, usuario and ListaParametro before the call, as they are read while the bands are
// built. The callbacks keep this and the query, so both must outlive the layout of the returned
// report. This object owns that report, and the next call destroys it.
report::Report& TRelSQL::prepara(db::Query& consulta, const relsql::Relatorio& relatorio,
                                 const QList<relsql::LayoutColuna>& layout)
{
    using namespace report;
    m_consulta = &consulta;
    m_relatorio = relatorio;
    m_layout = layout;
    if (!consulta.active()) consulta.open();
    m_porColuna.clear();
    m_totaliza.clear();
    for (int i = 0; i < consulta.fieldCount(); ++i) m_porColuna << relsql::layoutDaColuna(layout, consulta, i);
    // One letter per layout row, up to the number of columns. A blank mark becomes "N" so that
    // later letters keep their position: "S", "", "S" gives "SNS".
    for (int p = 0; p < layout.size() && p < consulta.fieldCount(); ++p)
        m_totaliza += layout[p].totaliza.left(1).isEmpty() ? QStringLiteral("N") : layout[p].totaliza.left(1);
    // The totals and the line number restart here, so call prepara again before laying the same
    // report out anew.
    m_totais.assign(static_cast<size_t>(consulta.fieldCount()), 0.0);
    m_somaGrupo = 0;
    m_linhas = 0;

    m_report = std::make_unique<Report>();
    Report& r = *m_report;
    r.title = relatorio.nome;
    r.setPage(Paper::A4, relatorio.paisagem ? Orientation::Landscape : Orientation::Portrait, {10, 5, 7, 15});
    r.setDataSet(&consulta);
    const double largura = r.page().bodyWidth();
    const Font fonteFixa(QStringLiteral("Courier New"), 9);
    const Font fonteDetalhe(relatorio.fonte.isEmpty() ? QStringLiteral("Courier New") : relatorio.fonte,
                            relatorio.fonteTamanho > 0 ? relatorio.fonteTamanho : 9);
    // Points to millimetres plus 30% for line spacing: 9 points give 9 * 25.4 / 72 * 1.3, about
    // 4.13 mm.
    const double alturaLinha = fonteDetalhe.size * 25.4 / 72.0 * 1.3;

    const double topo = relsql::kAlturaCabecalhoEmpresa;
    // The band grows by 4.5 per parameter line. With two, the last one ends at topo + 18 in a band
    // of topo + 23.
    Band& titulo = r.addBand(BandType::Title, topo + 14 + 4.5 * ListaParametro.size());
    relsql::cabecalhoEmpresa(titulo, largura, empresa, QStringLiteral("E-mail..:"));
    titulo.addLabel(0, topo, largura, 7, relatorio.nome, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    for (int i = 0; i < ListaParametro.size(); ++i)
        titulo.addLabel(0, topo + 9 + 4.5 * i, largura, 4.5, ListaParametro[i], Font(QStringLiteral("Arial"), 8)).align =
            Align::Right;

    Band& cabecalho = r.addBand(BandType::ColumnHeader, 6);
    cabecalho.addExpression(0, 0, largura, 5, [this] { return linhaTitulo(); }).font = fonteFixa;
    cabecalho.addShape(0, 5.2, largura, 0.5, ShapeType::HorizontalLine);

    // Group levels in their order; each heads its group with its title and value.
    Band* grupo1 = nullptr;
    // Each level takes the first layout row that has it and whose field exists in the result;
    // levels with none are skipped. Level 3 is indented by 8.
    for (int nivel = 1; nivel <= 4; ++nivel)
        for (const relsql::LayoutColuna& c : layout) {
            if (c.nivelGrupo() != nivel || !consulta.findField(c.campo)) continue;
            Band& g = r.addGroupHeader(6, c.campo);
            const double recuo = 4.0 * (nivel - 1);
            // Copied because the callback runs after this loop and its variables are gone.
            const QString campo = c.campo;
            const QString rotulo = c.titulo + QLatin1Char(':');
            g.addExpression(recuo, 0.5, largura - recuo, 5,
                             [this, rotulo, campo] {
                                 const db::Field* f = m_consulta->findField(campo);
                                 return rotulo + QLatin1Char(' ') + (f ? f->asString() : QString());
                             })
                .font = Font(QStringLiteral("Arial"), 9, true);
            // The subtotal restarts with each outermost group; inner groups keep adding to the
            // same sum.
            if (nivel == 1) {
                grupo1 = &g;
                g.beforePrint = [this](Band&) {
                    m_somaGrupo = 0;
                    return true;
                };
            }
            break;
        }

    Band& detalhe = r.addBand(BandType::Detail, alturaLinha + (relatorio.linha ? 0.8 : 0));
    Item& qrCampo = detalhe.addLabel(0, 0, largura, alturaLinha, QString(), fonteDetalhe);
    if (relatorio.linha) {
        ShapeItem& regua = detalhe.addShape(0, alturaLinha + 0.2, largura, 0.4, ShapeType::HorizontalLine, 0.5);
        regua.color = QColor(192, 192, 192);
    }
    // The report asks for the rich text of the attendance under each line.
    if (!relatorio.componenteForm.trimmed().isEmpty() && consulta.findField(kImprimeSqlAtendimento)) {
        // The old height is taken before the band grows, so the rich text starts just below the
        // line and its optional rule. autoStretch lets the band grow for longer text.
        const double y = detalhe.height;
        detalhe.height += 8;
        detalhe.autoStretch = true;
        detalhe.addRichText(0, y, largura, 8, [this] {
            const db::Field* f = m_consulta->findField(kImprimeSqlAtendimento);
            return f && !f->isNull() ? imprimeSqlHtml(f->asString()) : QString();
        });
    }
    const bool zebra = relatorio.zebra;
    detalhe.beforePrint = [this, &qrCampo, zebra](Band&) {
        qrCampo.text = linhaDetalhe();
        qrCampo.background = zebra && (m_linhas % 2 == 1) ? kImprimeSqlCinza : QColor();
        return true;
    };

    const bool subtotal = std::any_of(layout.begin(), layout.end(),
                                      [](const relsql::LayoutColuna& c) { return c.totalGrupo == QLatin1String("S"); });
    // The footer belongs to the level 1 group, so a layout without that level prints no subtotal
    // even if a column asks for one.
    if (grupo1 && subtotal) {
        Band& rodape = r.addGroupFooter(*grupo1, 7);
        rodape.addLabel(largura - 70, 0.5, 20, 5, QStringLiteral("Total"), Font(QStringLiteral("Arial"), 9, true));
        rodape.addExpression(largura - 50, 0.5, 50, 5, [this] {
                  return relsql::formataValor(m_somaGrupo, db::FieldType::Float, QStringLiteral("#,##0.00"));
              }).align = Align::Right;
        rodape.addShape(largura - 70, 6, 70, 0.5, ShapeType::HorizontalLine);
    }

    Band& total = r.addBand(BandType::Summary, 7);
    total.addShape(0, 0, largura, 0.5, ShapeType::HorizontalLine);
    // Evaluated in the summary band, after the detail rows have filled m_totais. It uses the same
    // fixed font as the column titles.
    total.addExpression(0, 1, largura, 5, [this] { return linhaTotal(); }).font = fonteFixa;

    Band& rodapePagina = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodapePagina.addShape(0, 0, largura, 0.5, ShapeType::HorizontalLine);
    rodapePagina.addSystemData(0, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodapePagina.addSystemData(35, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodapePagina.addLabel(70, 1, 60, 4, usuario, pequena);
    rodapePagina.addLabel(130, 1, 20, 4, QStringLiteral("RelSql"), pequena);
    SystemDataItem& pagina =
        rodapePagina.addSystemData(largura - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
    return r;
}
