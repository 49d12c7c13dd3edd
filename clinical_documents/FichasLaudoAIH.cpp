// The classic and the state layouts of the AIH request (TFicha_InterSUS and
// TFicha_InterSUSpe) over the current attendance of the shared datasets; the
// form-window layout is in FichasProntuarioMed.cpp.
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <optional>
#include <vector>

#include "clinical_documents/FichasLaudoMudanca.h"
#include "clinical_documents/FichasProntuarioMed.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/ImagensBanco.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/text/Rtf.h"

namespace {

using namespace report;

// Returns an empty text for a missing, closed or empty dataset, an unknown field and a NULL alike,
// so callers can print the result without testing the dataset first. With `formato` the field is
// read as a date and time in Qt's pattern, such as "hh:mm"; without it the trimmed text passes
// through TextoImpresso together with the field's name.
QString laiCampo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}
// The short readers below bind laiCampo to one shared dataset each and read whatever row is
// current at the call. Moving a dataset between two calls therefore mixes two records on the same
// sheet.
QString laiCps(const char* nome, const char* formato = nullptr) { return laiCampo(DadosAtendimento()->CPS1, nome, formato); }
QString laiPac(const char* nome, const char* formato = nullptr) { return laiCampo(DadosPacientes()->Paciente, nome, formato); }
QString laiEmp(const char* nome) { return laiCampo(DadosEmpresa()->Empresas, nome); }
// The long texts of the attendance may be stored as rich text, so they are reduced to plain text
// before they reach a box; the trim afterwards lets isEmpty() tell whether anything is left to
// print.
QString laiTexto(const char* nome) { return text::plainTextOf(laiCps(nome)).trimmed(); }
// Only a capital "S" switches a parameter on; an empty value, "N" or a small "s" all count as off.
bool laiParametro(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); }

// One row read apart with bound values, so the shared datasets stay where they are.
QVariantMap laiLinha(const QString& sql, const QVariantMap& valores)
{
    // The query lives only for this call, on the Fatura connection and its TransFatura
    // transaction, and the row is copied out before it is destroyed.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = valores.begin(); it != valores.end(); ++it) q.setParam(it.key(), it.value());
    q.cutLongTextParams = true;
    q.open();
    QVariantMap linha;
    // No row gives an empty map, while a row of NULLs gives a map of empty texts.
    // preparaSolicitante relies on the difference to decide whether to try another search.
    if (q.isEmpty()) return linha;
    for (int i = 0; i < q.fieldCount(); ++i) {
        db::Field* f = q.field(i);
        // Keys are stored in capitals, whatever case the database reports, so the names given to
        // laiTx must be written in capitals too.
        linha.insert(f->fieldName().toUpper(), f->isNull() ? QString() : f->asString().trimmed());
    }
    return linha;
}
// A column that is absent, or a map with no row behind it, reads as an empty text, so a failed
// search prints as an empty box without further tests.
QString laiTx(const QVariantMap& l, const char* c) { return l.value(QLatin1String(c)).toString(); }

// A date text of the attendance's dd/MM/yyyy, or of a binding as the opener gave it.
QString laiData(const char* campo) { return laiCps(campo, "dd/MM/yyyy"); }

// Rows of boxes across the sheet, each with its caption above its value.
struct LaiFolha {
    // The band is only borrowed: it belongs to the report and must outlive this helper, which adds
    // items to it directly.
    Band& b;
    double L;
    // Top of the next row. titulo, linha and area draw at y and then add their own height, so the
    // order of the calls is the order on paper; opcao takes its position from the caller and
    // leaves y alone.
    double y = 0;
    // Height of a row whose call gives none, or gives 0.
    double alto = 7.6;
    Font rotulo{QStringLiteral("Arial"), 5.5, true};
    Font valor{QStringLiteral("Arial"), 7.5};

    // Callers fill this by position, so the order of the members matters: a bold box with no fixed
    // width is written {caption, value, 0, true}, and reordering the members would silently change
    // the rows.
    struct Caixa {
        QString rotulo, valor;
        double largura = 0;   // 0: what the row leaves
        bool negrito = false;
    };
    void titulo(const QString& t)
    {
        b.addShape(0, y, L, 3.6, ShapeType::Rectangle).background = QColor(Qt::lightGray);
        b.addLabel(1, y + 0.3, L - 2, 3.1, t, Font(QStringLiteral("Arial"), 7, true)).setAlign(Align::Center);
        y += 3.6;
    }
    // The x of each box of the row, its width in `larguras`.
    void linha(const std::vector<Caixa>& caixas, double altura = 0, std::vector<double>* xs = nullptr)
    {
        const double h = altura > 0 ? altura : alto;
        // Two passes are needed because the free width is known only once every fixed width has
        // been added. The rest is shared equally: with L at 194, widths of 0, 50 and 24 leave 194
        // - 74 = 120 for the first box, and two free boxes would get 60 each.
        double fixo = 0;
        int livres = 0;
        for (const Caixa& c : caixas) {
            fixo += c.largura;
            if (c.largura <= 0) ++livres;
        }
        const double resto = livres > 0 ? (L - fixo) / livres : 0;
        double x = 0;
        for (const Caixa& c : caixas) {
            const double w = c.largura > 0 ? c.largura : resto;
            // Hands back the left edge of each box in drawing order, so that a caller can lay a
            // stamp or option marks over one of them after the row is drawn.
            if (xs) xs->push_back(x);
            b.addShape(x, y, w, h, ShapeType::Rectangle);
            if (!c.rotulo.isEmpty()) b.addLabel(x + 0.7, y + 0.3, w - 1.4, 2.6, c.rotulo, rotulo);
            if (!c.valor.isEmpty()) {
                // The shared font is copied before the weight is set, so that a bold box does not
                // change the boxes after it.
                Font f = valor;
                f.bold = c.negrito;
                // Only a row higher than 9 gets a memo, which can hold several lines; a row of
                // exactly 9 still prints a single label. The text starts 3.1 below the top, under
                // the caption, and ends 0.3 above the bottom: a row of 13 leaves 9.6 for it, the
                // usual 7.6 leaves 4.2.
                if (h > 9) b.addMemo(x + 0.7, y + 3.1, w - 1.4, h - 3.4, c.valor).font = f;
                else b.addLabel(x + 0.7, y + 3.1, w - 1.4, h - 3.4, c.valor, f);
            }
            x += w;
        }
        // From here on y is the bottom of the row just drawn, so whatever is placed over that row
        // afterwards has to subtract from y.
        y += h;
    }
    // A box of a text of several lines under its caption.
    void area(const QString& titulo, const QString& texto, double h)
    {
        b.addShape(0, y, L, h, ShapeType::Rectangle);
        if (!titulo.isEmpty()) b.addLabel(0.7, y + 0.3, L - 1.4, 2.6, titulo, rotulo);
        // The frame and the height are kept even when the text is empty, so the rows below do not
        // move up. A text longer than h does not make the area grow here.
        if (!texto.isEmpty()) b.addMemo(0.7, y + 3.1, L - 1.4, h - 3.4, texto).font = valor;
        y += h;
    }
    // An option box at x: its frame, its caption, and an "X" when chosen.
    void opcao(double x, double yy, const QString& texto, bool marcada)
    {
        // The 0.4 sets the 3 mm frame level with its caption, which starts 3.6 to the right. The
        // caption is given 30 mm, so two options closer than that overlap in their label areas
        // though not in short texts.
        b.addShape(x, yy + 0.4, 3, 3, ShapeType::Rectangle);
        if (marcada) b.addLabel(x, yy + 0.3, 3, 3.2, QStringLiteral("X"), Font(QStringLiteral("Arial"), 7, true)).setAlign(Align::Center);
        b.addLabel(x + 3.6, yy + 0.3, 30, 3.2, texto, Font(QStringLiteral("Arial"), 6.5));
    }
};

// The attendance's first diagnosis of its associated causes.
QString laiCausaAssociada()
{
    // The lowest SEQUENCIA is taken as the first cause. An attendance with no number converts to 0
    // rather than failing, and without a matching row the box stays empty.
    return laiTx(laiLinha(QStringLiteral("SELECT FIRST 1 CID10 FROM CPS5 WHERE CODIGOCPS = :CPS ORDER BY SEQUENCIA"),
                          {{QStringLiteral("CPS"), laiCps("CODIGOCPS").toLongLong()}}),
                 "CID10");
}

// Ward and bed of the attendance's bed.
QVariantMap laiLeito()
{
    bool ok = false;
    const int leito = laiCps("A_LEITO").toInt(&ok);
    // An attendance with no bed, or with a bed that is not a number, skips the query; the empty
    // map then prints both the ward and the bed as empty boxes.
    if (!ok) return {};
    // A_GRUPO of the bed points to its ward. The inner join means a bed without a matching ward
    // returns nothing, not even the bed's own name.
    return laiLinha(QStringLiteral("SELECT ALAS.A_NOME AS ALA, LEITOS.A_NOME AS LEITO FROM LEITOS INNER JOIN ALAS ON (ALAS.A_ALA = LEITOS.A_GRUPO) "
                                   "WHERE LEITOS.LEITO = :LEITO"),
                    {{QStringLiteral("LEITO"), leito}});
}

// Date, time, page, the user and the form's name, under an optional warning.
void laiRodape(Report& r, double L, const QString& nome, const QString& aviso = QString())
{
    // The items below need about 7.5 mm, hence 8; a warning adds 4 mm on top and pushes everything
    // else down by the same amount through y.
    Band& rod = r.addBand(BandType::PageFooter, aviso.isEmpty() ? 8 : 12);
    const Font p(QStringLiteral("Arial"), 6.5);
    double y = 0;
    if (!aviso.isEmpty()) {
        rod.addLabel(0, 0, L, 3.6, aviso, Font(QStringLiteral("Arial"), 7, true));
        y = 4;
    }
    rod.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, y + 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = p;
    rod.addSystemData(31, y + 1, 26, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = p;
    // The text is given as a function that captures nothing, so it does not depend on any local of
    // this call. It prefers the user's APELIDO and falls back to A_NOME when that is empty.
    rod.addExpression(58, y + 1, L - 90, 4, [] {
           const QString apelido = laiCampo(DadosUsuarios()->Vendedor, "APELIDO");
           return apelido.isEmpty() ? laiCampo(DadosUsuarios()->Vendedor, "A_NOME") : apelido;
       }).font = p;
    SystemDataItem& pg = rod.addSystemData(L - 30, y + 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pg.font = p;
    pg.align = Align::Right;
    rod.addLabel(0, y + 5, 40, 2.5, nome, Font(QStringLiteral("Arial"), 5));
}

// A fixed text with RG already marked: the classic layout prints IDENTIDADE in the box beside it,
// so the mark and that number have to change together.
const char* const kLaiDocumentoPaciente = "[  ] CPF        [X] RG        [  ] R. CIVIL        [  ]PIS/PASEP        [  ] IGNORADO";

// Quick-report heights of the state layout's justification texts, in mm.
constexpr double kLaiUnidade = report::units(1);

}  // namespace

// ---------------------------------------------------------------- rules

namespace fichasmed {

// The two special cases come before the general table because they replace its answer. They give
// only the heading line, with no letters and no sigla, and the classic layout then omits those two
// labels from its emblem box. `municipal` counts for BA alone; any other state goes on to its
// usual line even with the flag set.
SecretariaAIH LaudoAIHSecretaria(const QString& uf, bool municipal)
{
    const QString u = uf.trimmed().toUpper();
    if (u == QLatin1String("BA") && municipal) return {QStringLiteral("SECRETARIA MUNICIPAL DE SAÚDE"), {}, {}};
    if (u == QLatin1String("CE")) return {QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DO CEARA"), {}, {}};
    const laudomudanca::Secretaria s = laudomudanca::SecretariaEstado(u);
    return {s.linha, s.letras, s.sigla};
}

// "F" prefers the CPF and any other value, empty included, prefers the CNS; an empty preferred
// number gives way to the other one. The flag follows the number actually returned, not the
// preference: "F" with no CPF and a CNS of "700" yields {"700", true}.
DocumentoAIH LaudoAIHDocumento(const QString& aihCnsCpf, const QString& cpf, const QString& cns)
{
    const QString f = cpf.trimmed();
    const QString n = cns.trimmed();
    if (aihCnsCpf.trimmed() == QLatin1String("F")) return f.isEmpty() ? DocumentoAIH{n, true} : DocumentoAIH{f, false};
    return n.isEmpty() ? DocumentoAIH{f, false} : DocumentoAIH{n, true};
}

QString LaudoAIHMascaraCPF(const QString& cpf)
{
    const QString c = cpf.trimmed();
    // Only a text of exactly 11 digits is masked, as 11122233344 becomes 111.222.333-44. Anything
    // else, including a number already masked or an empty one, comes back trimmed but otherwise as
    // it was typed.
    if (c.size() != 11) return c;
    for (const QChar ch : c)
        if (!ch.isDigit()) return c;
    return c.left(3) + QLatin1Char('.') + c.mid(3, 3) + QLatin1Char('.') + c.mid(6, 3) + QLatin1Char('-') + c.mid(9, 2);
}

// Both the letter codes and the numeric codes are accepted, each with its own wording. The match
// is exact after trimming, so a small "p" is not found; an unknown code gives an empty text, which
// the classic layout prints as a blank and the state layout as "Sem Definição".
QString LaudoAIHRacaCor(const QString& cor)
{
    static const struct {
        const char* codigo;
        const char* texto;
    } cores[] = {{"P", "PARDO"},     {"B", "BRANCO"},         {"N", "NEGRO"},    {"A", "AMARELA"},  {"I", "INDIGINA"},
                 {"S", "SEM INFORMACAO"}, {"1", "1-BRANCA"}, {"2", "2-PRETA"}, {"3", "3-PARDA"}, {"4", "4-AMARELA"},
                 {"5", "5-INDIGENA"}, {"9", "9-SEM INFORMAÇÃO"}};
    const QString c = cor.trimmed();
    // The literals hold accented letters, as in the text of code 9, so they are converted from
    // UTF-8; a Latin-1 conversion would garble them.
    for (const auto& x : cores)
        if (c == QLatin1String(x.codigo)) return QString::fromUtf8(x.texto);
    return {};
}

QString LaudoAIHCodigoIBGE(const QString& uf, const QString& cidade, bool comDigito)
{
    // The city is compared with MUNNOMEX without accents and in capitals: "São Paulo " is looked
    // up as "SAO PAULO". The state is only trimmed, so its case has to match UFSIGLA.
    const QString c = core::RetiraAcentos(cidade).trimmed().toUpper();
    if (c.isEmpty() || uf.trimmed().isEmpty()) return {};
    // A column name cannot be a bound parameter, so it is joined to the SQL; it is one of these
    // two literals and no outside text reaches the statement this way. Should a name occur twice
    // in a state, the lowest MUNCOD wins.
    const QString coluna = comDigito ? QStringLiteral("MUNCODDV") : QStringLiteral("MUNCOD");
    return laiTx(laiLinha(QStringLiteral("SELECT FIRST 1 C.") + coluna +
                              QStringLiteral(" AS CODIGO FROM CADMUN C INNER JOIN CADUF U ON (U.UFCOD = C.UFCOD) "
                                             "WHERE U.UFSIGLA = :UF AND C.MUNNOMEX = :CIDADE ORDER BY C.MUNCOD"),
                          {{QStringLiteral("UF"), uf.trimmed()}, {QStringLiteral("CIDADE"), c}}),
                 "CODIGO");
}

}  // namespace fichasmed

// ---------------------------------------------------------------- both layouts

report::Document TFichaLaudoAIH::Documento()
{
    // The patient's dataset is brought to the attendance's patient before anything is read, since
    // preparaSolicitante and the layouts take the patient's fields from its current row. Without
    // an attendance patient the dataset stays where it is.
    const QString paciente = laiCps("CODIGOPAC");
    if (!paciente.isEmpty() && laiPac("CODIGOPAC") != paciente) Dados()->FixaPaciente(paciente);
    // Modelo2 leaves before preparaSolicitante, so the fields filled there are not refreshed for
    // it on this path.
    if (m_modelo == Modelo::Modelo2) return documentoModelo2();
    // Must run before either layout: both print the w_ fields and CID1 that it fills, and they do
    // not look these up themselves.
    preparaSolicitante();
    return m_modelo == Modelo::Estadual ? documentoEstadual() : documentoClassico();
}

// Fills the members that the layouts print and may run twice for one document, because the state
// layout repeats it after changing the company. It therefore assigns or clears each of its
// results, and nothing may be left over from the former run.
void TFichaLaudoAIH::preparaSolicitante()
{
    // The requesting professional: the one the opener named, else by the
    // request's kind, the council number typed or the company's state.
    const QString colunas = QStringLiteral("SELECT FIRST 1 A_NOME, A_CPF, SUS, A_CREMEB, AIHCNSCPF FROM MEDICOS WHERE ");
    // An absent `uf` searches by code alone, whereas an empty one still filters on UFCREMEB and
    // normally narrows the search. A code that is empty or not a number returns the empty map
    // without touching the database, which callers treat like a professional not found.
    const auto porCodigo = [&](const QString& codigo, const std::optional<QString>& uf) {
        bool ok = false;
        const qint64 m = codigo.trimmed().toLongLong(&ok);
        if (!ok) return QVariantMap();
        if (!uf) return laiLinha(colunas + QStringLiteral("A_MEDICOS = :M"), {{QStringLiteral("M"), m}});
        return laiLinha(colunas + QStringLiteral("A_MEDICOS = :M AND UFCREMEB = :UF"), {{QStringLiteral("M"), m}, {QStringLiteral("UF"), uf->trimmed()}});
    };
    const QString medresp = laiCps("MEDRESP");
    const QString ufSol = laiCps("UFCREMEBSOL");
    QVariantMap prof;
    if (!x_Medico.trimmed().isEmpty()) {
        // A professional named by the opener is final: if this code finds nobody, the attendance's
        // own professional is not tried in his place.
        prof = porCodigo(x_Medico, std::nullopt);
    } else if (admissao == QLatin1String("C")) {
        prof = porCodigo(medresp, std::nullopt);
        if (prof.isEmpty()) prof = porCodigo(medresp, ufSol);
    } else if (const QString cremeb = laiCps("SOLCREMEB"); !cremeb.isEmpty()) {
        // A council number is issued per state, so the number and the state are searched together;
        // the order by A_MEDICOS makes the choice stable if the same pair is registered twice.
        prof = laiLinha(colunas + QStringLiteral("A_CREMEB = :CREMEB AND UFCREMEB = :UF ORDER BY A_MEDICOS"),
                        {{QStringLiteral("CREMEB"), cremeb}, {QStringLiteral("UF"), ufSol}});
        // The number typed on the request may not be registered, and the responsible
        // professional's code then stands in, still limited to the request's state.
        if (prof.isEmpty()) prof = porCodigo(medresp, ufSol);
    } else {
        // With no council number typed there is no request state to go by either, so the company's
        // UF limits the search.
        prof = porCodigo(medresp, laiEmp("UF"));
    }
    w_Nome = laiTx(prof, "A_NOME");
    const fichasmed::DocumentoAIH doc = fichasmed::LaudoAIHDocumento(laiTx(prof, "AIHCNSCPF"), laiTx(prof, "A_CPF"), laiTx(prof, "SUS"));
    // The number may be a CNS or a CPF despite the field's name; DocumentoCNS says which, and the
    // state layout marks its boxes from it. No professional leaves the number empty and the flag
    // false.
    w_CNES1 = prof.isEmpty() ? QString() : doc.numero;
    DocumentoCNS = !prof.isEmpty() && doc.cns;
    // Stays empty through the whole document, so the classic layout prints the council number's
    // box with its caption only.
    w_Cremeb1.clear();

    // The initial diagnosis: the CID the opener named; the attendance's own
    // when the request comes from the admission note, or stands for an empty one.
    QString cid = admissao == QLatin1String("S") ? laiCps("A_CID") : xcid.trimmed();
    // An empty CID from the opener is replaced by the attendance's, except when veiodeonde is "A":
    // there it stays empty, and the initial diagnosis prints blank.
    if (admissao != QLatin1String("S") && cid.isEmpty() && veiodeonde != QLatin1String("A")) cid = laiCps("A_CID");
    CID1.clear();
    if (!cid.isEmpty()) {
        const QVariantMap d = laiLinha(QStringLiteral("SELECT FIRST 1 DESCR, DESCRICAO FROM CID WHERE UPPER(CID10) = :CID"),
                                       {{QStringLiteral("CID"), cid.toUpper()}});
        // CID1 carries the description, never the code. DESCRICAO is preferred and DESCR serves
        // when it is empty; an unknown code leaves CID1 empty. The code printed in the next box is
        // chosen separately by each layout.
        CID1 = laiTx(d, "DESCRICAO").isEmpty() ? laiTx(d, "DESCR") : laiTx(d, "DESCRICAO");
    }

    // The authorising professional of the installation, by his CPF.
    const QString cpf = LeParametro(QStringLiteral("ProfissionalAutorizador")).trimmed();
    w_DocAutorizador = cpf.isEmpty() ? QStringLiteral("[  ] CNS   [  ] CPF") : QStringLiteral("[  ] CNS  [ X ] CPF");
    // The mask is for print only; the search by A_CPF below uses the number as the parameter holds
    // it, so the two must not be exchanged.
    w_CPFAutorizador = fichasmed::LaudoAIHMascaraCPF(cpf);
    // Only the state layout prints the authorising professional's name and the issuing body, so
    // the others skip the search and the parameter and hold empty texts. An empty CPF also skips
    // the search.
    w_Autorizador = cpf.isEmpty() || m_modelo != Modelo::Estadual
                        ? QString()
                        : laiTx(laiLinha(colunas + QStringLiteral("A_CPF = :CPF ORDER BY A_MEDICOS"), {{QStringLiteral("CPF"), cpf}}), "A_NOME");
    w_OrgaoEmissor = m_modelo == Modelo::Estadual ? LeParametro(QStringLiteral("ORGAOEMISSORSUS")).trimmed() : QString();

    // The executing unit: the attendance's by its CNES, else the company;
    // the classic layout heads an outpatient or emergency one with the company.
    const laudomudanca::Estabelecimento ex = laudomudanca::Executante(m_modelo == Modelo::Generico ? laiCps("CODIGOPLA") : QStringLiteral("9"),
                                                                      laiCps("CNESEXECUTANTE"), laiEmp("RAZAOSOCIAL"), laiEmp("CNES"));
    // Only Modelo::Generico passes the attendance's real CODIGOPLA to Executante; the other models
    // pass a constant "9", so there the plan code of the attendance has no influence on the name
    // and CNES printed.
    w_Clinica1 = ex.nome;
    w_CNES = ex.cnes;
    // The two layouts print different forms of the same municipality's code: Generico takes the
    // MUNCODDV column, the state layout MUNCOD.
    w_IBGE = fichasmed::LaudoAIHCodigoIBGE(laiPac("UF"), laiPac("CIDADE"), m_modelo == Modelo::Generico);
}

// ---------------------------------------------------------------- classic layout

report::Document TFichaLaudoAIH::documentoClassico()
{
    // Reads everything it needs first and then draws the whole sheet into one band, row by row.
    // The w_ fields of the professional and of the executing unit come ready from
    // preparaSolicitante; the clinic and the secretariat are set here.
    const bool logoEmpresa = laiParametro("LaudoAIHLogoEmpresa");
    const fichasmed::SecretariaAIH sec = fichasmed::LaudoAIHSecretaria(laiEmp("UF"), laiParametro("SecretariaMunicipalAIH"));
    w_Secretaria = sec.linha;
    // The clinic by the attendance's own rule, whatever the opener set.
    w_Clinica = fichasmed::LaudoAIHClinica(laiCps("AIHESPECIALIDADE"), laiCps("TIPOATEND1"));
    const QString w_Carater = fichasmed::LaudoAIHCaraterClassico(laiCps("TIPOATEND1"));
    const QVariantMap leito = laiLeito();
    const QImage carimbo = ImagemBanco(QStringLiteral("empresa"), QStringLiteral("CARIMBO"));

    // The request's own values (usaVinculos), else the attendance's.
    const QString sinais = usaVinculos ? vSinais.trimmed() : laiTexto("AIH20");
    // usaVinculos switches the whole set of values and not field by field: a value the opener left
    // empty prints empty, even if the attendance has one stored.
    const QString condicoes = usaVinculos ? vCondicoes.trimmed() : laiTexto("AIH21");
    const QString resultados = usaVinculos ? vResultados.trimmed() : laiTexto("AIH22");
    const QString cidPrincipal = usaVinculos ? vCidPrincipal.trimmed() : laiCps("A_CID");
    const QString cidSecundario = usaVinculos ? vCidSecundario.trimmed() : laiCps("CID1");
    // MostraDatas off blanks this date whichever source is in use. The request date below does not
    // depend on it.
    const QString dataInternacao = MostraDatas ? (usaVinculos ? vDataInternacao.trimmed() : laiData("A_DATAFAT")) : QString();
    const QString dataSolicitacao = usaVinculos ? vDataSolicitacao.trimmed() : laiData("SOLDATA");
    // A memo the opener filled and the request's text share their area.
    const auto junta = [](const QString& a, const QString& b) {
        // The line break goes in only when both texts have content: "febre" and "tosse" give two
        // lines, while "" and "tosse" give "tosse" alone, with no blank line on top.
        const QString x = a.trimmed(), y = b.trimmed();
        return x.isEmpty() ? y : y.isEmpty() ? x : x + QLatin1Char('\n') + y;
    };

    Report r;
    r.title = QStringLiteral("Laudo para Solicitação de AIH");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 7, 8, 7});
    const double L = r.page().bodyWidth();
    // The height is provisional, room enough to draw in; the real one is set from the last row at
    // the end.
    Band& corpo = r.addBand(BandType::Title, 270);

    // Heading: the state secretariat's emblem or the company's logo, the
    // secretariat, the title, the attendance and the issue.
    if (logoEmpresa) {
        corpo.addDbImage(0, 0, 30, 16, QStringLiteral("LOGO"), DadosEmpresa()->Empresas);
    } else {
        corpo.addShape(0, 0, 22, 16, ShapeType::Rectangle);
        corpo.addLabel(0, 1, 22, 7, QStringLiteral(" SUS "), Font(QStringLiteral("Arial"), 14, true)).setAlign(Align::Center);
        if (!sec.sigla.isEmpty()) corpo.addLabel(0, 8.5, 22, 3.5, sec.sigla, Font(QStringLiteral("Arial"), 8, true)).setAlign(Align::Center);
        if (!sec.letras.isEmpty()) corpo.addLabel(0, 12, 22, 3.5, sec.letras, Font(QStringLiteral("Arial"), 6, true)).setAlign(Align::Center);
        corpo.addShape(24, 0, 8, 16, ShapeType::Rectangle);
    }
    // L - 78 is what remains between the 34 mm on the left, for the logo or emblem, and 44 mm on
    // the right, where the attendance box of 42 begins after a gap of 2. Widening either side
    // means changing this width too.
    corpo.addLabel(34, 0.5, L - 78, 4.5, sec.linha, Font(QStringLiteral("Arial"), 8, true)).setAlign(Align::Center);
    corpo.addLabel(34, 7, L - 78, 5, QStringLiteral("LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO DE INTERNAÇÃO HOSPITALAR"), Font(QStringLiteral("Arial"), 8.5, true))
        .setAlign(Align::Center);
    corpo.addShape(L - 42, 0, 42, 16, ShapeType::Rectangle);
    corpo.addLabel(L - 41, 0.5, 40, 3, QStringLiteral("Atendimento"), Font(QStringLiteral("Arial"), 5.5, true));
    corpo.addLabel(L - 41, 3.5, 40, 4.5, laiCps("CODIGOCPS"), Font(QStringLiteral("Arial"), 9, true)).setAlign(Align::Right);
    const Font rotulo(QStringLiteral("Arial"), 6, true);
    const Font valor(QStringLiteral("Arial"), 7);
    corpo.addLabel(L - 41, 8.5, 20, 3.5, QStringLiteral("Data da Emissão:"), rotulo);
    corpo.addLabel(L - 20, 8.5, 19, 3.5, MostraDatas ? laiData("A_DATAFAT") : QString(), valor);
    corpo.addLabel(L - 41, 12, 20, 3.5, QStringLiteral("Hora da Emissão:"), rotulo);
    corpo.addLabel(L - 20, 12, 19, 3.5, MostraDatas ? laiCps("A_HORA", "hh:mm") : QString(), valor);

    LaiFolha f{corpo, L};
    // The heading's boxes end at 16, and the rows start 1 mm below them. The heading is drawn at
    // fixed positions, outside the helper, so y has to be set by hand.
    f.y = 17;
    f.titulo(QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE"));
    f.linha({{QStringLiteral("Nome do Estabelecimento Solicitante"), laiEmp("RAZAOSOCIAL")}, {QStringLiteral("CNES"), laiEmp("CNES"), 30}});
    f.linha({{QStringLiteral("Nome do Estabelecimento Executante"), w_Clinica1}, {QStringLiteral("CNES"), w_CNES, 30}});
    f.titulo(QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"));
    // A long name takes the lines it needs.
    f.linha({{QStringLiteral("Nome do Paciente"), laiPac("A_NOME"), 0, true}, {QStringLiteral("Apelido"), laiPac("APELIDO"), 50},
             {QStringLiteral("N. Prontuário"), laiPac("CODIGOPAC"), 24}},
            13);
    const QString sexo = laiPac("SEXO");
    // Sends three candidates for the card number: the attendance's MATRICULA and then the
    // patient's CARTAO and MATRICULA. The state layout leaves the first one empty.
    f.linha({{QStringLiteral("Cartão Nacional de Saúde (CNS)"), fichasmed::LaudoAIHCns(laiCps("MATRICULA"), laiPac("CARTAO"), laiPac("MATRICULA"))},
             {QStringLiteral("Data de Nasc"), laiPac("NASC", "dd/MM/yyyy"), 24},
             {QStringLiteral("Sexo"), sexo == u"F" ? QStringLiteral("Feminino") : sexo == u"M" ? QStringLiteral("Masculino") : QString(), 22},
             {QStringLiteral("Raça/Cor"), fichasmed::LaudoAIHRacaCor(laiPac("COR")), 30}});
    f.linha({{QStringLiteral("Nome da Mãe"), laiPac("MAE")}, {QStringLiteral("Nome do Responsável"), laiCps("RESPONSAVEL")},
             {QStringLiteral("Telefone de Contato"), laiPac("TELEFONE"), 34}});
    f.linha({{QStringLiteral("Municipio de Nascimento"), laiPac("NATURALIDADE")}, {QStringLiteral("UF"), laiPac("UF"), 12},
             {QStringLiteral("Nacionalidade"), QStringLiteral("Brasileiro"), 30}});
    f.linha({{QStringLiteral("Endereço Residencial (Rua, Av etc)"), laiPac("ENDERECO")}, {QStringLiteral("Nº"), laiPac("NUMERO"), 16},
             {QStringLiteral("Bairro"), laiPac("BAIRRO"), 46}});
    f.linha({{QStringLiteral("Municipio"), laiPac("CIDADE")}, {QStringLiteral("Cód. IBGE do Município"), w_IBGE, 32},
             {QStringLiteral("CEP"), laiPac("CEP"), 22}, {QStringLiteral("UF"), laiPac("UF"), 12}});
    f.linha({{QStringLiteral("Complemento"), laiPac("COMPLEMENTO"), 50}, {QStringLiteral("Documento"), QString::fromUtf8(kLaiDocumentoPaciente), 104},
             {QStringLiteral("Nº"), laiPac("IDENTIDADE")}});
    f.titulo(QStringLiteral("DIRETOR CLÍNICO"));
    {
        std::vector<double> xs;
        f.linha({{QStringLiteral("Nome do Diretor Clínico"), laiEmp("NOMEDIRETOR")}, {QStringLiteral("Nº Cons. de Classe"), laiEmp("RCPDIRETOR"), 26},
                 {QStringLiteral("CPF"), laiEmp("CPFDIRETOR"), 26}, {QStringLiteral("Ass. Carimbo do Diretor Clínico"), QString(), 50}},
                12, &xs);
        // xs.back() is the left edge of the signature box, the last of the row. After a row of 12
        // mm, f.y - 9 lies 3 mm below its top, just under the caption, and the 8.5 mm image ends
        // 0.5 above the bottom line; its 48 mm fit in the box's 50. Changing the row's height or
        // last width calls for new numbers here.
        if (!carimbo.isNull()) corpo.addImage(xs.back() + 1, f.y - 9, 48, 8.5, carimbo);
    }
    f.titulo(QStringLiteral("JUSTIFICATIVA DA INTERNAÇÃO"));
    // The memos filled by the opener come first and the request's text follows below them. The
    // areas have fixed heights, so a long pair does not push the rest of the sheet down.
    f.area(QStringLiteral("Principais Sinais e Sintomas Clínicos"), junta(QRMemo1, sinais), 15);
    f.area(QStringLiteral("Condições que Justificam a Internação"), junta(QRMemo2, condicoes), 11);
    f.area(QStringLiteral("Principais Resultados de Provas Diagnósticas (Resultados de Exames Realizados)"), junta(w_Memo1, resultados), 11);
    f.linha({{QStringLiteral("Diagnóstico Inicial"), CID1}, {QStringLiteral("CID 10 Principal"), cidPrincipal, 26},
             {QStringLiteral("Diagnóstico Secundário"), cidSecundario, 30}, {QStringLiteral("CID-10 Causas Associadas"), laiCausaAssociada(), 32}},
            13.5);
    f.linha({{QStringLiteral("Risco"), w_GestacaoAltoRisco.trimmed()}});
    f.titulo(QStringLiteral("PROCEDIMENTO SOLICITADO"));
    // With MostraCampo off the boxes are still drawn, without the procedure and its code, which
    // leaves room to fill them in by hand.
    f.linha({{QStringLiteral("Descrição do Procedimento Solicitado"), MostraCampo ? Procedimento.trimmed() : QString()},
             {QStringLiteral("Código do Procedimento"), MostraCampo ? w_CodAMB10.trimmed() : QString(), 44}});
    {
        std::vector<double> xs;
        f.linha({{QStringLiteral("Cód. Caráter da Internação"), w_Carater, 34}, {QStringLiteral("Caráter"), QString(), 40},
                 {QStringLiteral("Clínica"), w_Clinica}},
                0, &xs);
        // Only ORIGEM "2" marks urgency; any other value, an empty one included, marks "Eletivo",
        // so one of the two options is marked in every case.
        const bool urgencia = laiCps("ORIGEM") == u"2";
        // The options go over the second box, whose value was left empty for them. The row is 7.6
        // high, so f.y - 4.4 is 3.2 below its top, clear of the caption; the offsets 2 and 18 keep
        // both frames inside the 40 mm.
        f.opcao(xs[1] + 2, f.y - 4.4, QStringLiteral("U/E"), urgencia);
        f.opcao(xs[1] + 18, f.y - 4.4, QStringLiteral("Eletivo"), !urgencia);
    }
    f.linha({{QStringLiteral("Enfermaria"), laiTx(leito, "ALA")}, {QStringLiteral("Leito"), laiTx(leito, "LEITO")}});
    f.titulo(QStringLiteral("PROFISSIONAL SOLICITANTE"));
    f.linha({{QStringLiteral("Nome do Profissional Solicitante"), w_Nome},
             {QStringLiteral("Nº Documento (CNS/CPF) do Profissional Solicitante"), w_CNES1, 56},
             {QStringLiteral("Nº do Conselho de Classe"), w_Cremeb1, 34}});
    f.linha({{QStringLiteral("Data desejada p/ Internação"), dataInternacao, 36}, {QStringLiteral("Data da Solicitação"), dataSolicitacao, 32},
             {QStringLiteral("Assinatura e Carimbo (Nº do Registro do Conselho)"), QString()}},
            9);
    f.titulo(QStringLiteral("PREENCHER EM CASO DE CAUSAS EXTERNAS (ACIDENTES OU VIOLÊNCIAS)"));
    f.linha({{QStringLiteral("[  ] Acidente de Trânsito"), QString()}, {QStringLiteral("[  ] Acidente Trabalho Típico"), QString()},
             {QStringLiteral("[  ] Acidente Trabalho Trajeto"), QString()}},
            5);
    f.linha({{QStringLiteral("CNPJ da Seguradora"), QString()}, {QStringLiteral("Nº do Bilhete"), QString()}, {QStringLiteral("Série"), QString(), 24}});
    f.linha({{QStringLiteral("CNPJ da Empresa"), QString()}, {QStringLiteral("CNAE da Empresa"), QString()}, {QStringLiteral("CBOR"), QString(), 30},
             {QStringLiteral("Vínculo com a Previdência"), laiPac("PREVIDENCIA"), 50}});
    f.titulo(QStringLiteral("AUTORIZAÇÃO"));
    f.linha({{QStringLiteral("Nome do Profissional Autorizador"), QString()}, {QStringLiteral("Cód. Órgão Emissor"), QString(), 30},
             {QStringLiteral("Documento"), w_DocAutorizador, 32}, {QStringLiteral("Nº Documento (CNS/CPF) do Profissional Autorizador"), w_CPFAutorizador, 52}});
    f.linha({{QStringLiteral("Data da Autorização"), laiData("A_DATAFAT"), 32}, {QStringLiteral("Assinatura e Carimbo (Nº do Registro do Conselho)"), QString()},
             {QStringLiteral("Nº da Autorização de Internação Hospitalar"), QString(), 60}},
            9);
    // Shrinks the band to the bottom of the last row, so the spare part of the initial 270 does
    // not take up paper. It must follow the last call on f.
    corpo.height = f.y;
    laiRodape(r, L, QStringLiteral("Ficha_InterSUS"), QStringLiteral("Atenção: Todos os campos são de preenchimento obrigatório"));
    return r.layout();
}

// ---------------------------------------------------------------- state layout

report::Document TFichaLaudoAIH::documentoEstadual()
{
    // The heading's company: the insurer's own when it names one.
    db::Query* e = DadosEmpresa()->Empresas;
    db::Query* conv = DadosConvenios()->Convenio;
    if (conv && !conv->active()) conv->open();
    // The insurer's dataset is moved only when it stands on another row than the attendance's;
    // this move is not undone afterwards, unlike the company's below.
    if (conv && laiCampo(conv, "CONVENIO") != laiCps("CONVENIO")) conv->locate(QStringLiteral("CONVENIO"), {laiCps("CONVENIO").toInt()});
    const QString outra = laiCampo(conv, "EMPRESA");
    // Keeps the current company's code as the way back. With no company row open the value stays
    // invalid, and `muda` is then false, so nothing is moved that could not be restored.
    const QVariant antes = e->active() && !e->isEmpty() ? e->fieldByName(QStringLiteral("CODIGO"))->value() : QVariant();
    const bool muda = !outra.isEmpty() && antes.isValid() && antes.toString() != outra;
    // Moves the shared company dataset, so from here to the end of the method laiEmp reads the
    // insurer's company: the name, CNES, address and director on the sheet are all that company's.
    if (muda) e->locate(QStringLiteral("CODIGO"), {outra.toInt()});
    // Puts the company back whichever way the method is left, an exception included. Its
    // destructor runs after the returned document has been built, so r.layout() still sees the
    // insurer's company; restoring by hand before the return would lose that.
    struct Volta {
        db::Query* e;
        bool muda;
        QVariant antes;
        ~Volta()
        {
            if (muda) e->locate(QStringLiteral("CODIGO"), {antes});
        }
    } volta{e, muda, antes};
    // The first run, in Documento, read the former company's state, name and CNES, so it is
    // repeated, and only after the move above. Without a change the first results still hold.
    if (muda) preparaSolicitante();   // the executing unit may be that company

    // A guide type given by the opener comes before the attendance's TIPOATEND1; the classic
    // layout uses the attendance's alone.
    const QString tipoGuia = TipoGuia.trimmed().isEmpty() ? laiCps("TIPOATEND1") : TipoGuia.trimmed();
    w_Clinica = fichasmed::LaudoAIHClinica(laiCps("AIHESPECIALIDADE"), tipoGuia);
    const QImage carimbo = ImagemBanco(QStringLiteral("empresa"), QStringLiteral("CARIMBO"));
    const bool ocultaCondicoes = laiParametro("OcultaCondicoesLaudoAIH");

    const QString sinais = usaVinculos ? vSinais.trimmed() : laiTexto("AIH20");
    const QString condicoes = usaVinculos ? vCondicoes.trimmed() : laiTexto("AIH21");
    const QString resultados = usaVinculos ? vResultados.trimmed() : laiTexto("AIH22");
    // The principal CID: the admission note's, the attendance's, or the request's.
    QString cidPrincipal = laiCps("A_CID");
    // For "S" the note's CID is used even when empty. For "C" the request's value counts only with
    // usaVinculos; every other combination keeps the attendance's A_CID.
    if (admissao == QLatin1String("S")) cidPrincipal = CidAdmissao.trimmed();
    else if (admissao == QLatin1String("C") && usaVinculos) cidPrincipal = vCidPrincipal.trimmed();
    const QString cidSecundario = usaVinculos ? vCidSecundario.trimmed() : laiCps("CID1");
    const QString dataInternacao = MostraDatas ? (usaVinculos ? vDataInternacao.trimmed() : laiData("A_DATAFAT")) : QString();
    const QString dataSolicitacao = usaVinculos ? vDataSolicitacao.trimmed() : laiData("SOLDATA");

    Report r;
    r.title = QStringLiteral("Laudo para Solicitação de AIH");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 7, 8, 7});
    const double L = r.page().bodyWidth();
    // Unlike the classic layout, the heading has a page header band of its own, so the body's rows
    // start at 0. The last title line ends at 26.5, hence 27.
    Band& cab = r.addBand(BandType::PageHeader, 27);
    cab.addDbImage(0, 0, 30, 16, QStringLiteral("LOGO"), e);
    cab.addLabel(32, 0, L - 64, 5, laiEmp("RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 10, true));
    cab.addLabel(32, 5, L - 64, 3.5, QStringLiteral("CNPJ: ") + laiEmp("CNPJ"), Font(QStringLiteral("Arial"), 7));
    QString endereco = laiEmp("ENDERECO");
    // The separators are added even for empty fields: "Rua A", no number and "Centro" give "Rua A,
    // , Centro". The patient's address further down leaves empty parts out.
    for (const char* c : {"NUMERO", "BAIRRO"}) endereco += QStringLiteral(", ") + laiEmp(c);
    endereco += QStringLiteral(" - ") + laiEmp("CIDADE") + QStringLiteral("/") + laiEmp("UF") + QStringLiteral("  Tel - ") + laiEmp("TELEFONE");
    cab.addLabel(32, 8.5, L - 64, 7, endereco, Font(QStringLiteral("Arial"), 7)).setWordWrap();
    cab.addLabel(L - 30, 0, 30, 4, QStringLiteral("Ministério da Saúde"), Font(QStringLiteral("Arial"), 7, true)).setAlign(Align::Right);
    cab.addLabel(L - 44, 5, 44, 4,
                 MostraDatas ? QStringLiteral("DATA: ") + laiData("A_DATAFAT") + QStringLiteral(" às ") + laiCps("A_HORA", "hh:mm") : QStringLiteral("DATA:"),
                 Font(QStringLiteral("Arial"), 7))
        .setAlign(Align::Right);
    cab.addLabel(0, 16.5, L, 5, QStringLiteral("LAUDO PARA SOLICITAÇÃO DE AUTORIZAÇÃO"), Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    cab.addLabel(0, 21.5, L, 5, QStringLiteral("INTERNAÇÃO HOSPITALAR"), Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);

    // A provisional height again, lowered to the last row's bottom before the layout is made.
    Band& corpo = r.addBand(BandType::Title, 240);
    LaiFolha f{corpo, L};
    f.titulo(QStringLiteral("Identificação do Estabelecimento de Saúde"));
    f.linha({{QStringLiteral("Nome do Estabelecimento Solicitante"), laiEmp("RAZAOSOCIAL")}, {QStringLiteral("CNES"), laiEmp("CNES"), 30}});
    f.linha({{QStringLiteral("Nome do Estabelecimento Executante"), w_Clinica1}, {QStringLiteral("CNES"), w_CNES, 30}});
    f.titulo(QStringLiteral("Identificação do Paciente"));
    f.linha({{QStringLiteral("Nome do Paciente"), laiPac("A_NOME"), 0, true}, {QStringLiteral("Atendimento"), laiCps("CODIGOCPS"), 26},
             {QStringLiteral("Nº do Prontuário"), laiPac("CODIGOPAC"), 26}},
            13);
    const QString sexo = laiPac("SEXO");
    const QString cor = fichasmed::LaudoAIHRacaCor(laiPac("COR"));
    f.linha({{QStringLiteral("Cartão Nacional de Saúde (CNS)"), fichasmed::LaudoAIHCns(QString(), laiPac("CARTAO"), laiPac("MATRICULA"))},
             {QStringLiteral("Data de Nasc."), laiPac("NASC", "dd/MM/yyyy"), 24},
             {QStringLiteral("Sexo"), sexo == u"F" ? QStringLiteral("Feminino") : sexo == u"M" ? QStringLiteral("Masculino") : QString(), 22},
             {QStringLiteral("Raça/Cor"), cor.isEmpty() ? QStringLiteral("Sem Definição") : cor, 30},
             {QStringLiteral("Telefone de Contato"), laiPac("TELEFONE"), 34}});
    f.linha({{QStringLiteral("Nome da Mãe"), laiPac("MAE")}, {QStringLiteral("Nome do Responsável"), laiPac("SEGURADO")},
             {QStringLiteral("Telefone Celular"), laiPac("CELULAR"), 34}});
    QStringList partes;
    // Only parts with content are kept, so the join writes no comma for a missing one: "Rua A", no
    // number and "Centro" print as "Rua A, Centro".
    for (const char* c : {"ENDERECO", "NUMERO", "BAIRRO"})
        if (const QString v = laiPac(c); !v.isEmpty()) partes << v;
    f.linha({{QStringLiteral("Endereço Residencial (Rua, Nº, Bairro)"), partes.join(QStringLiteral(", "))}});
    f.linha({{QStringLiteral("RG"), laiPac("IDENTIDADE"), 30}, {QStringLiteral("CPF"), laiPac("A_CPF"), 30}, {QStringLiteral("Município de Residência"), laiPac("CIDADE")},
             {QStringLiteral("Cód. IBGE Município"), w_IBGE, 28}, {QStringLiteral("UF"), laiPac("UF"), 12}, {QStringLiteral("CEP"), laiPac("CEP"), 22}});
    f.linha({{QStringLiteral("Naturalidade"), laiPac("NATURALIDADE")}});
    f.titulo(QStringLiteral("Diretor Clínico"));
    {
        std::vector<double> xs;
        f.linha({{QStringLiteral("Nome do Diretor Clínico"), laiEmp("NOMEDIRETOR")}, {QStringLiteral("Nº Cons. de Classe"), laiEmp("RCPDIRETOR"), 26},
                 {QStringLiteral("CPF"), laiEmp("CPFDIRETOR"), 26}, {QStringLiteral("Ass. Carimbo do Diretor Clínico"), QString(), 50}},
                12, &xs);
        // Same placing as in the classic layout and tied to the same 12 mm row with a last box of
        // 50.
        if (!carimbo.isNull()) corpo.addImage(xs.back() + 1, f.y - 9, 48, 8.5, carimbo);
    }
    f.titulo(QStringLiteral("Justificativa da Internação "));
    // The heading of the conditions stands beside the signs' only while the
    // request has conditions; the stored text of the request decides.
    const QString condicoesGuardadas = aihComplementar ? vCondicoes.trimmed() : laiTexto("AIH21");
    // Three arrangements: with the parameter on, the signs take 90 units and the conditions are
    // not printed at all; with stored conditions there are two areas; without them one area of 90
    // units carries both headings. The stored text picks the arrangement, but the text printed is
    // `condicoes`, which follows usaVinculos, so the second area can be drawn empty.
    if (ocultaCondicoes) {
        f.area(QStringLiteral("Principais Sinais e Sintomas Clínicos"), sinais, 90 * kLaiUnidade);
    } else if (!condicoesGuardadas.isEmpty()) {
        f.area(QStringLiteral("Principais Sinais e Sintomas Clínicos"), sinais, 50 * kLaiUnidade);
        // With no results the conditions get 130 units instead of 47, which makes the two areas
        // 180 units together rather than 97. The results area below is drawn in either case, so
        // the extra height adds to the sheet.
        f.area(QStringLiteral("Condições que Justifiquem a Internação"), condicoes, (resultados.isEmpty() ? 130 : 47) * kLaiUnidade);
    } else {
        f.area(QStringLiteral("Principais Sinais e Sintomas Clínicos/Condições que Justifiquem a Internação"), sinais, 90 * kLaiUnidade);
    }
    f.area(QStringLiteral("Principais Resultados de Provas Diagnósticas"), resultados, 14);
    f.linha({{QStringLiteral("Diagnóstico Inicial"), CID1}, {QStringLiteral("CID 10 Principal"), cidPrincipal, 26},
             {QStringLiteral("CID 10 Secundário"), cidSecundario, 28}, {QStringLiteral("Risco"), w_GestacaoAltoRisco.trimmed(), 50}},
            13.5);
    f.titulo(QStringLiteral("Procedimento Solicitado"));
    f.linha({{QStringLiteral("Descrição do Procedimento Solicitado"), MostraCampo ? Procedimento.trimmed() : QString()},
             {QStringLiteral("Código do Procedimento"), MostraCampo ? w_CodAMB10.trimmed() : QString(), 44}});
    // The fixed boxes add up to 26 + 26 + 30 + 50 = 132, and the clinic gets the rest of the row.
    // The mark on CNS or CPF follows DocumentoCNS, so it agrees with the number printed in the
    // last box.
    f.linha({{QStringLiteral("Clínica"), w_Clinica}, {QStringLiteral("Carater da Int."), fichasmed::LaudoAIHCarater(laiCps("ORIGEM")), 26},
             {QStringLiteral("Data Internam."), dataInternacao, 26},
             {QStringLiteral("Documento"), DocumentoCNS ? QStringLiteral("[X] CNS   [  ] CPF") : QStringLiteral("[  ] CNS   [X] CPF"), 30},
             {QStringLiteral("Nº Documento (CNS/CPF) do Profissional Solicitante"), w_CNES1, 50}});
    f.linha({{QStringLiteral("Nome do Profissional Solicitante"), w_Nome}, {QStringLiteral("Data da Solicitação"), dataSolicitacao, 30},
             {QStringLiteral("Assinatura e Carimbo (Nº do Registro do Conselho)"), QString(), 74}},
            9);
    f.titulo(QStringLiteral("Preencher em caso de causas externas (acidentes ou violências)"));
    f.linha({{QStringLiteral("[  ] Acidente de Trânsito"), QString()}, {QStringLiteral("[  ] Acidente Trabalho Típico"), QString()},
             {QStringLiteral("[  ] Acidente Trabalho Trajeto"), QString()}},
            5);
    f.linha({{QStringLiteral("CNPJ da Seguradora"), QString()}, {QStringLiteral("Nº do Bilhete"), QString()}, {QStringLiteral("Série"), QString(), 24}});
    f.linha({{QStringLiteral("CNPJ da Empresa"), QString()}, {QStringLiteral("CNAE da Empresa"), QString()}, {QStringLiteral("CBOR"), QString(), 30},
             {QStringLiteral("Vínculo com a Previdência"), laiPac("PREVIDENCIA"), 50}});
    f.titulo(QStringLiteral("AUTORIZAÇÃO"));
    // The name and the issuing body have values only in this layout; preparaSolicitante leaves
    // both empty for the others.
    f.linha({{QStringLiteral("Nome do Profissional Autorizador"), w_Autorizador}, {QStringLiteral("Cód. Órgão Emissor"), w_OrgaoEmissor, 30},
             {QStringLiteral("Documento"), w_DocAutorizador, 32}, {QStringLiteral("Nº Documento (CNS/CPF) do Profissional Autorizador"), w_CPFAutorizador, 52}});
    f.linha({{QStringLiteral("Situação do Laudo"), QStringLiteral("[  ] Autorizado   [  ] Não Autorizado   [  ] Pendente"), 74},
             {QStringLiteral("Data da Autorização"), laiData("A_DATAFAT"), 30}, {QStringLiteral("Assinatura e Carimbo (Nº do Registro do Conselho)"), QString()}},
            9);
    corpo.height = f.y;
    // No warning here, so the footer stays at 8 mm.
    laiRodape(r, L, QStringLiteral("Ficha_InterSUSpe"));
    return r.layout();
}
