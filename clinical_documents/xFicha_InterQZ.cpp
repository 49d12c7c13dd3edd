/*
 * Lays out the internment sheet of the attendance on which CPS1 stands, in A4 landscape: patient,
 * documents, insurer, the written record texts and a summary with signature lines. The constructor
 * builds the bands with lambdas that read shared data-module queries and this form's members at
 * print time. Documento() first calls QuickRepBeforePrint(), which loads the texts, moves the
 * insurer query and sets the option flags. Then layout() runs, in which CorpoBeforePrint() and
 * QRBand1BeforePrint() fill the captions of the detail and summary bands. CPS1 must be open and on
 * its row before that.
 */
#include "clinical_documents/xFicha_InterQZ.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>
#include <iterator>
#include <vector>

#include "core/Formatacao.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// Closed or empty data, an unknown column and NULL all give an empty string. With a format the
// value is read as a date and time, so pass one only for such columns.
QString interQZCampo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

// Only a capital S, after trimming, turns an option on; any other value counts as off.
bool interQZSim(const char* parametro) { return LeParametro(QLatin1String(parametro)).trimmed() == QLatin1String("S"); }

// Record texts are stored as RTF; older rows may hold plain text.
QString interQZHtml(db::Query* ds, const char* nome)
{
    const QString texto = interQZCampo(ds, nome);
    // An empty text must stay empty: toHtml() of an empty document still returns a whole HTML
    // skeleton, and the text bands decide by isEmpty() whether they print.
    if (texto.isEmpty()) return {};
    // Both kinds of text pass through a document so that the result is HTML in either case. With
    // setPlainText() a "<" in an old row stays a character and is not taken for markup.
    QTextDocument doc;
    if (texto.startsWith(QLatin1String("{\\rtf")))
        text::rtfToDocument(texto, &doc);
    else
        doc.setPlainText(texto);
    return doc.toHtml();
}

// One row of a statement on the main database; the first column's names
// come back as an empty map when nothing is found.
QVariantMap interQZLinha(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(sql);
    // Parameters are bound by name, so the keys of the map have to match the names after the
    // colons in the statement.
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap linha;
    if (q.isEmpty()) return linha;
    for (int i = 0; i < q.fieldCount(); ++i) {
        db::Field* f = q.field(i);
        // Names are stored in capitals, so callers look columns up in capitals whatever case the
        // statement used. A NULL keeps its key with an invalid QVariant. Two columns of the same
        // name would share one key and the later one would win, which is why statements need
        // distinct names or aliases.
        linha.insert(f->fieldName().toUpper(), f->isNull() ? QVariant() : f->value());
    }
    return linha;
}

// A missing key and a NULL both read as empty text, so callers need not tell "no row" from "no
// value".
QString interQZTx(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toString().trimmed(); }

}  // namespace

// The query pointers are taken here and copied into the lambdas, so the data modules' queries must
// exist before this form and stay alive as long as it prints.
TFicha_InterQZ::TFicha_InterQZ(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    // The report is given no data set of its own; its items read the row on which each shared
    // query stands.
    Report& r = *m_relatorio;
    r.title = QStringLiteral("FICHA DE INTERNAMENTO");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font secao(QStringLiteral("Arial"), 9, true);
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* conv = DadosConvenios()->Convenio;
    db::Query* emp = DadosEmpresa()->Empresas;

    // Title band: company, key and its barcode, the title, admission moment.
    Band& titulo = r.addBand(BandType::Title, 34);
    titulo.beforePrint = [this, cps](Band&) {
        // With dataatual set, the date and hour already in the members are printed as they are.
        // Otherwise both are taken anew from the attendance at each print.
        if (!dataatual) {
            data = interQZCampo(cps, "A_DATAFAT", "dd/MM/yyyy");
            hora = interQZCampo(cps, "A_HORA", "hh:mm");
        }
        return true;
    };
    titulo.addExpression(0, 0, 150, 6, [emp] { return interQZCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    titulo.addExpression(0, 6, 150, 4, [emp] {
        return QStringLiteral("Endereço: ") + interQZCampo(emp, "ENDERECO") + QStringLiteral("  Cidade..: ") + interQZCampo(emp, "CIDADE");
    }).font = normal;
    titulo.addExpression(0, 10, 150, 4, [emp] {
        return QStringLiteral("CNPJ: ") + interQZCampo(emp, "CNPJ") + QStringLiteral("  E-mail..: ") + interQZCampo(emp, "EMAIL") +
               QStringLiteral("  Telefone: ") + interQZCampo(emp, "TELEFONE");
    }).font = normal;
    titulo.addExpression(L - 60, 0, 60, 5, [cps] { return interQZCampo(cps, "CODIGOCPS"); }).setFont(negrito).align = Align::Center;
    titulo.addBarcode(L - 60, 5, 60, 12, BarcodeType::Code128, [cps] { return interQZCampo(cps, "CODIGOCPS"); });
    titulo.addLabel(0, 18, L, 7, QStringLiteral("FICHA DE INTERNAMENTO"), Font(QStringLiteral("Arial"), 14, true)).align = Align::Center;
    titulo.addLabel(0, 27, 32, 4, QStringLiteral("Data da Internação:"), negrito);
    titulo.addExpression(32, 27, 25, 4, [this] { return data; }).font = normal;
    titulo.addLabel(60, 27, 12, 4, QStringLiteral("Hora:"), negrito);
    titulo.addExpression(72, 27, 15, 4, [this] { return hora; }).font = normal;
    titulo.addLabel(110, 27, 10, 4, QStringLiteral("Alta:"), negrito);
    // The discharge date and the hour beside it are fixed blanks on the sheet and are not read
    // from the attendance.
    titulo.addLabel(120, 27, 25, 4, QStringLiteral("___/___/___"), normal);
    titulo.addLabel(150, 27, 12, 4, QStringLiteral("Hora:"), negrito);
    titulo.addLabel(162, 27, 15, 4, QStringLiteral("    :"), normal);
    titulo.addShape(0, 32, L, 0.3, ShapeType::HorizontalLine);

    // Detail band: patient, documents, insurer, other information.
    Band& corpo = r.addBand(BandType::Detail, 62);
    // CorpoBeforePrint() fills w_Medico1, QRLCID and w_tipoInternacao2, which items of this band
    // print, so it has to run before they are evaluated.
    corpo.beforePrint = [this](Band&) {
        CorpoBeforePrint();
        return true;
    };
    // These two helpers give captions and values one height and one font each. They return the
    // item so that those which may be hidden can be kept for m_visiveis.
    const auto rot = [&corpo, negrito](double x, double y, double w, const QString& t) -> Item& { return corpo.addLabel(x, y, w, 4, t, negrito); };
    const auto val = [&corpo, normal](double x, double y, double w, std::function<QString()> f) -> Item& {
        Item& i = corpo.addExpression(x, y, w, 4, std::move(f));
        i.font = normal;
        return i;
    };
    corpo.addLabel(0, 0, 30, 5, QStringLiteral(" Paciente "), secao);
    Item& prontRot = corpo.addLabel(40, 0, 25, 5, QStringLiteral(" Prontuário:  "), negrito);
    Item& prontVal = corpo.addExpression(65, 0, 30, 5, [pac] { return interQZCampo(pac, "CODIGOPAC"); });
    rot(0, 5, 12, QStringLiteral("Nome:"));
    val(12, 5, 120, [cps] { return interQZCampo(cps, "A_NOME"); });
    rot(135, 5, 10, QStringLiteral("Nasc:"));
    val(145, 5, 22, [pac] { return interQZCampo(pac, "NASC", "dd/MM/yyyy"); });
    rot(170, 5, 12, QStringLiteral("Idade:"));
    val(182, 5, 15, [pac, cps] {
        // The age is counted up to the admission date A_DATAFAT and not up to today. With no
        // patient row or either date missing, the box stays blank.
        const QDate nasc = pac && pac->active() && !pac->isEmpty() ? pac->fieldByName(QStringLiteral("NASC"))->asDateTime().date() : QDate();
        const QDate ref = cps->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date();
        return nasc.isValid() && ref.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, ref)) : QString();
    });
    rot(200, 5, 15, QStringLiteral("Natural:"));
    val(215, 5, 30, [pac] { return interQZCampo(pac, "NATURALIDADE"); });
    rot(248, 5, 10, QStringLiteral("Sexo:"));
    val(258, 5, L - 258, [pac] { return interQZCampo(pac, "SEXO"); });
    Item& endRot = rot(0, 10, 16, QStringLiteral("Endereço:"));
    Item& endVal = val(16, 10, 150, [pac] {
        return interQZCampo(pac, "ENDERECO") + QStringLiteral(", ") + interQZCampo(pac, "NUMERO") + QStringLiteral(", ") +
               interQZCampo(pac, "BAIRRO") + QStringLiteral(" - ") + interQZCampo(pac, "CIDADE") + QStringLiteral("/") + interQZCampo(pac, "UF");
    });
    Item& segRot = rot(170, 10, 16, QStringLiteral("Segurado:"));
    // To the sheet's edge: a holder's name at full length.
    val(186, 10, L - 186, [this, pac] {
        // For a company of TIPOEMPRESA 4 the holder's POSTO follows the name in parentheses, and
        // m_visiveis hides the caption in front.
        const QString seg = interQZCampo(pac, "SEGURADO");
        return m_segurado4 ? seg + QStringLiteral("( ") + interQZCampo(pac, "POSTO") + QStringLiteral(")") : seg;
    });
    Item& telRot = rot(0, 15, 16, QStringLiteral("Telefone:"));
    Item& telVal = val(16, 15, 60, [pac] { return interQZCampo(pac, "TELEFONE"); });

    corpo.addLabel(0, 20, 30, 5, QStringLiteral(" Documento "), secao);
    rot(0, 25, 18, QStringLiteral("Matrícula:"));
    val(18, 25, 45, [cps] { return interQZCampo(cps, "MATRICULA"); });
    rot(65, 25, 28, QStringLiteral("Doc. Identidade:"));
    val(93, 25, 35, [pac] { return interQZCampo(pac, "IDENTIDADE"); });
    rot(130, 25, 10, QStringLiteral("CPF:"));
    val(140, 25, 35, [pac] { return interQZCampo(pac, "A_CPF"); });
    rot(178, 25, 16, QStringLiteral("Trabalho:"));
    val(194, 25, 60, [pac] { return interQZCampo(pac, "TRABALHO"); });

    corpo.addLabel(0, 30, 30, 5, QStringLiteral(" Convênio "), secao);
    rot(0, 35, 18, QStringLiteral("Convênio:"));
    val(18, 35, 70, [conv] { return interQZCampo(conv, "A_NOME"); });
    rot(90, 35, 42, QStringLiteral("Cód. de Credenciamento:"));
    val(132, 35, 25, [conv] { return interQZCampo(conv, "CODCRED"); });
    rot(160, 35, 8, QStringLiteral("CNS"));
    val(168, 35, 35, [pac] { return interQZCampo(pac, "CARTAO"); });
    rot(0, 40, 10, QStringLiteral("Guia"));
    val(10, 40, 35, [cps] { return interQZCampo(cps, "A_GUIA"); });
    rot(48, 40, 20, QStringLiteral("Autorização"));
    val(68, 40, 35, [cps] { return interQZCampo(cps, "AUTORIZA"); });
    rot(106, 40, 28, QStringLiteral("Val. da Carteira"));
    val(134, 40, 25, [cps] { return interQZCampo(cps, "A_VALIDADE", "dd/MM/yyyy"); });

    corpo.addLabel(0, 45, 40, 5, QStringLiteral(" Outras Informações "), secao);
    // Ward, bed and parents' names at full length: the boxes after them move right.
    rot(0, 50, 8, QStringLiteral("Ala:"));
    val(8, 50, 48, [this] { return w_Ala; });
    rot(58, 50, 10, QStringLiteral("Leito:"));
    val(68, 50, 52, [this] { return w_Leito; });
    rot(122, 50, 10, QStringLiteral("Guia:"));
    val(132, 50, 25, [this] { return w_TipoGuia; });
    Item& tipoRot = rot(160, 50, 20, QStringLiteral("Tipo Inter.:"));
    Item& tipoVal = val(180, 50, 25, [this] { return w_tipoInternacao2; });
    Item& dayHosp = rot(208, 50, 25, QStringLiteral("Day Hospital"));
    Item& filRot = rot(0, 55, 16, QStringLiteral("Filiação:"));
    Item& maeVal = val(16, 55, 67, [pac] { return interQZCampo(pac, "MAE"); });
    Item& eRot = rot(84, 55, 4, QStringLiteral("e"));
    Item& paiVal = val(89, 55, 67, [pac] { return interQZCampo(pac, "PAI"); });
    rot(158, 55, 35, QStringLiteral("Médico Responsável:"));
    val(193, 55, L - 193, [this] { return w_Medico1; });
    val(0, 59, 60, [this] { return DataTrans; });
    rot(62, 59, 8, QStringLiteral("CID:"));
    val(70, 59, 15, [cps] { return interQZCampo(cps, "A_CID"); });
    val(86, 59, L - 86, [this] { return QRLCID; });
    // Address, telephone and parents' names, with their captions, are switched together by
    // m_ocultaDados. An item added here is hidden with them.
    Item* const ocultaveis[] = {&endRot, &endVal, &telRot, &telVal, &filRot, &maeVal, &eRot, &paiVal};
    // Storing the switching as a function spares a member for each item. The local array is copied
    // into a vector because the function is called long after the constructor has returned. It
    // reads the option flags when called, so these must be set first.
    m_visiveis = [this, pr = &prontRot, pv = &prontVal, sr = &segRot, tr = &tipoRot, tv = &tipoVal, dh = &dayHosp,
                  oc = std::vector<Item*>(std::begin(ocultaveis), std::end(ocultaveis))](const QString& tipo) {
        pr->visible = pv->visible = m_exibeCodPac;
        for (Item* i : oc) i->visible = !m_ocultaDados;
        sr->visible = !m_segurado4;
        // An empty or "0" TIPOATEND1 stands for no internment kind, and then caption and value
        // both disappear.
        tr->visible = tv->visible = !tipo.isEmpty() && tipo != QLatin1String("0");
        // Despite its name, QRLabel46 is a flag here and not an item of the report.
        dh->visible = QRLabel46;
    };

    // Child bands: the record texts, each only when written.
    Band* anterior = &corpo;
    // A band left out keeps its place in the chain with height 0: a skipped
    // band would take the bands after it along.
    const auto texto = [this, &anterior, secao, L](const QString& cab, const char* coluna, std::function<bool()> mostraCab) {
        // Each call hangs its band under the one before and then moves "anterior" on, so the order
        // of the calls below is the order on paper.
        Band& b = anterior->addChild(12);
        b.autoStretch = true;
        Item& h = b.addLabel(0, 1, L, 5, cab, secao);
        // A heading with a condition is decided anew at each print. When the condition fails only
        // the heading goes blank; the text under it is still printed.
        if (mostraCab) h.expression = [cab, mostraCab] { return mostraCab() ? cab : QString(); };
        // Only the pointer to the column name is captured, so callers must pass a string literal
        // or something else that lives as long as the report.
        Item& corpoTexto = b.addRichText(0, 6, L, 5, [this, coluna] { return m_textos.value(QLatin1String(coluna)); });
        b.beforePrint = [this, coluna, hp = &h, tp = &corpoTexto](Band& band) {
            // A section needs a written text, and EXAME also gives way when m_evolucao is on,
            // since the empty box at the end of the chain is printed then.
            const bool mostra = !m_textos.value(QLatin1String(coluna)).isEmpty() &&
                                !(QLatin1String(coluna) == QLatin1String("EXAME") && m_evolucao);
            // The height is set back to 12 as well as down to 0, because the same band serves
            // later prints, whose texts may differ.
            band.height = mostra ? 12 : 0;
            hp->visible = tp->visible = mostra;
            return true;
        };
        anterior = &b;
        return &b;
    };
    // When m_relMedico is on, this heading goes blank and the word "História:" at the right edge
    // takes its place.
    Band* hist = texto(QStringLiteral("Histórico / Exames Físico"), "ATENDIMENTO", [this] { return !m_relMedico; });
    hist->addExpression(L - 40, 1, 40, 5, [this] { return m_relMedico ? QStringLiteral("História:") : QString(); });
    // This section has no heading of its own; its text follows directly under the ATENDIMENTO
    // text, whose heading names the examination too.
    texto(QString(), "EXAME", {});
    // m_simples and m_relMedico take away headings, not contents: a written diagnosis is still
    // printed, and so is a written remark under m_simples.
    texto(QStringLiteral("Diagnósticos"), "DIAGNOSTICO", [this] { return !m_simples && !m_relMedico; });
    texto(QStringLiteral("Tratamento"), "TRATAMENTO", {});
    texto(QStringLiteral("Observação"), "OBSERVACAO", [this] { return !m_simples; });
    // The chain ends in an empty frame that is printed only with m_evolucao. Under m_relMedico its
    // heading goes blank while the frame stays.
    Band& evol = anterior->addChild(40);
    Item& evolCab = evol.addExpression(0, 1, L, 5, [this] { return m_relMedico ? QString() : QStringLiteral("Exames Complementares / Evolução"); });
    evolCab.font = secao;
    Item& evolQuadro = evol.addShape(0, 6, L, 33, ShapeType::Rectangle);
    evol.beforePrint = [this, c = &evolCab, q = &evolQuadro](Band& band) {
        band.height = m_evolucao ? 40 : 0;
        c->visible = q->visible = m_evolucao;
        return true;
    };

    // Summary: main procedure, internment type and the three signature lines.
    Band& resumo = r.addBand(BandType::Summary, 42);
    // A long procedure name takes the lines it needs; the signatures move down.
    resumo.autoStretch = true;
    // The handler fills w_NomePrincipal, w_Medico and w_Cremeb, which the items of this band
    // print, so it must come before them.
    resumo.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    // The item starts with a null picture; QuickRepBeforePrint() puts Assinatura into it at each
    // print, through the pointer kept below.
    ImageItem& assin = resumo.addImage(10, 0, 60, 18, QImage());
    m_assinatura = &assin;
    resumo.addLabel(0, 20, 42, 4, QStringLiteral("Cód.do Proced. Principal"), negrito);
    resumo.addExpression(42, 20, 25, 4, [this] { return w_CodPrincipal; }).font = normal;
    resumo.addExpression(68, 20, 130, 4, [this] { return w_NomePrincipal; }).setWordWrap().font = normal;
    // This caption is an expression and not a label so that it vanishes when w_TipoInt is empty.
    resumo.addExpression(200, 20, 38, 4, [this] { return w_TipoInt.isEmpty() ? QString() : QStringLiteral("Tipo de Internamento:"); }).font = negrito;
    resumo.addExpression(238, 20, L - 238, 4, [this] { return w_TipoInt; }).font = normal;
    // Three signature lines share the width with two gaps of 10 between them. A body 277 wide
    // gives (277 - 20) / 3, about 85.7 for each, starting at 0, 95.7 and 191.3.
    const double w3 = (L - 20) / 3;
    for (int i = 0; i < 3; ++i) resumo.addShape(i * (w3 + 10), 32, w3, 0.3, ShapeType::HorizontalLine);
    resumo.addExpression(0, 33, w3, 4, [this] { return w_Medico; }).setFont(normal).align = Align::Center;
    // With m_assinaEquipe on, the registration line is left blank while the name above it is still
    // printed.
    resumo.addExpression(0, 37, w3, 4, [this] { return m_assinaEquipe ? QString() : w_Cremeb; }).setFont(normal).align = Align::Center;
    resumo.addLabel(w3 + 10, 33, w3, 4, QStringLiteral("Paciente - Assinatura"), normal).align = Align::Center;
    resumo.addLabel(2 * (w3 + 10), 33, w3, 4, QStringLiteral("Atendente - Assinatura"), normal).align = Align::Center;

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 70, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rodape.addSystemData(72, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // The apostrophes mark fixed text inside the date format, so the letters of the caption are
    // not read as format codes.
    rodape.addSystemData(100, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(137, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addExpression(170, 1, 60, 4, [] { return interQZCampo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    rodape.addLabel(L - 40, 1, 40, 4, QStringLiteral("xFicha_InterQZ"), pequena).align = Align::Right;
}

TFicha_InterQZ::~TFicha_InterQZ() = default;

// Recomputes the option flags at each print, so a changed parameter takes effect without building
// the form again. The steps depend on one another: the texts come before m_simples, and the flags
// before m_visiveis.
void TFicha_InterQZ::QuickRepBeforePrint()
{
    TDados& d = *Dados();
    db::Query* cps = DadosAtendimento()->CPS1;
    m_evolucao = interQZSim("CapaInternaocaoEvolucao");
    m_segurado4 = interQZCampo(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("4");
    const QString oculta = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("internacao"), QStringLiteral("ocultadados"), QStringLiteral("0")) : QStringLiteral("0");
    // Any value other than empty or "0" hides the personal data, so "1" and "S" work alike.
    // Without a configuration file the default "0" shows it.
    m_ocultaDados = !oculta.trimmed().isEmpty() && oculta.trimmed() != QLatin1String("0");
    m_textos.clear();
    {
        db::Query q;
        NaPrincipal(q);
        // The long texts are fetched here by the attendance's key through a query of their own, so
        // CPS1 needs only its CODIGOCPS for this step.
        q.setSql(QStringLiteral("SELECT ATENDIMENTO, EXAME, DIAGNOSTICO, TRATAMENTO, OBSERVACAO FROM CPS1 WHERE CODIGOCPS=:CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), cps->fieldByName(QStringLiteral("CODIGOCPS"))->value());
        q.open();
        // The same names serve as columns of the statement, as keys of m_textos and as arguments
        // in the constructor's chain of bands. A new section has to be added in all three places.
        for (const char* c : {"ATENDIMENTO", "EXAME", "DIAGNOSTICO", "TRATAMENTO", "OBSERVACAO"})
            m_textos.insert(QLatin1String(c), interQZHtml(&q, c));
    }
    // The simple form applies only when an ATENDIMENTO text was written, so this line has to
    // follow the loading of m_textos.
    m_simples = interQZSim("CapaInternamentoSimples") && !m_textos.value(QStringLiteral("ATENDIMENTO")).isEmpty();
    d.FixaPaciente(interQZCampo(cps, "CODIGOPAC"));
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    // The insurer items, and the price tables used in QRBand1BeforePrint(), are read from the row
    // this shared query stands on, so it is moved to the attendance's insurer before layout.
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});

    const QString tipo = interQZCampo(cps, "TIPOATEND1");
    // This caption goes to the summary and covers the kinds 6, 7 and 8; any other kind leaves it
    // empty, which also blanks its caption there. CorpoBeforePrint() translates the same code for
    // the detail band and includes 9 as well.
    w_TipoInt = tipo == QLatin1String("6")   ? QStringLiteral("Clínico")
                : tipo == QLatin1String("7") ? QStringLiteral("Cirúrgico")
                : tipo == QLatin1String("8") ? QStringLiteral("Obstétrico")
                                             : QString();
    const QString guia = interQZCampo(cps, "A_TIPO");
    // A_TIPO 2 and 3 settle the caption by themselves. The parameter is asked only for other
    // values, giving "Hospital Dia" when it is S and "Enfermaria" otherwise.
    w_TipoGuia = guia == QLatin1String("2")   ? QStringLiteral("Apartamento")
                 : guia == QLatin1String("3") ? QStringLiteral("U.T.I.")
                 : interQZSim("enfermariaparahospitaldia") ? QStringLiteral("Hospital Dia")
                                                           : QStringLiteral("Enfermaria");
    w_Medico1.clear();
    m_assinaEquipe = interQZSim("AssinaEquipeMedica");
    m_exibeCodPac = interQZSim("ExibirCodPacFicha_Inter");
    m_relMedico = interQZSim("CapaInternaocaoRelMedico");
    // The function reads m_exibeCodPac, m_ocultaDados and m_segurado4, so it is called only after
    // all of these are set.
    m_visiveis(tipo);
    // The picture is taken over at each print, so Assinatura has to be set before Documento(). A
    // null picture hides the item.
    m_assinatura->image = Assinatura;
    m_assinatura->visible = !Assinatura.isNull();
    m_assinatura->keepAspect = true;
}

// Looks up the captions of the detail band: the text of the CID, the responsible physician with
// the specialty, and the internment kind. The members are cleared first so that a failed lookup
// leaves a blank and not the value of an earlier print.
void TFicha_InterQZ::CorpoBeforePrint()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    w_Medico1.clear();
    w_Medico.clear();
    const QString cid = interQZCampo(cps, "A_CID");
    // Without a CID no statement is run. A code that is not found gives the same empty text
    // through the empty map.
    QRLCID = cid.isEmpty() ? QString()
                           : interQZTx(interQZLinha(QStringLiteral("select descr from cid where cid10=:CID"), {{QStringLiteral("CID"), cid}}), "DESCR");
    // A CodMedico above 0 takes precedence over the attendance's own MEDRESP; 0 or less falls back
    // to it.
    const QVariant medico = CodMedico > 0 ? QVariant(CodMedico) : cps->fieldByName(QStringLiteral("MEDRESP"))->value();
    // The left join keeps a physician who has no specialty registered. A_NOME and NOME differ as
    // keys, so both names survive in the map.
    const QVariantMap m = interQZLinha(QStringLiteral("SELECT MEDICOS.A_NOME, MEDICOS.A_CREMEB, MEDICOS.UFCREMEB, especialidade.nome FROM MEDICOS "
                                                      "left join especialidade on (especialidade.codesp=medicos.especial) "
                                                      "WHERE A_MEDICOS = :MEDICO"),
                                       {{QStringLiteral("MEDICO"), medico}});
    if (!m.isEmpty()) w_Medico1 = interQZTx(m, "A_NOME") + QStringLiteral(" - ") + interQZTx(m, "NOME");
    const QString tipo = interQZCampo(cps, "TIPOATEND1");
    w_tipoInternacao2.clear();
    // This is the same test as in m_visiveis, so the text is filled only when its caption is
    // shown.
    if (!tipo.isEmpty() && tipo != QLatin1String("0")) {
        w_tipoInternacao2 = tipo == QLatin1String("6")   ? QStringLiteral("Clinico")
                            : tipo == QLatin1String("7") ? QStringLiteral("Cirúrgico")
                            : tipo == QLatin1String("8") ? QStringLiteral("Obstétrico")
                            : tipo == QLatin1String("9") ? QStringLiteral("Pediátrico")
                                                         : QString();
    }
}

// Runs when the summary is reached, so the page number it sees is the one on which the signature
// lines stand. It finds the procedure's name and the signer, then records the signed pages when
// the digital record is on.
void TFicha_InterQZ::QRBand1BeforePrint()
{
    TDados& d = *Dados();
    db::Query* cps = DadosAtendimento()->CPS1;
    w_NomePrincipal.clear();
    if (!w_CodPrincipal.isEmpty()) {
        // The code is accepted only from the insurer's two tables, TABHON and TABTAXA, as a code
        // alone does not say which table it belongs to. An unset table number becomes 0 through
        // toInt().
        w_NomePrincipal = interQZTx(
            interQZLinha(QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE A_CODAMB=:COD AND (TABELA=:TABHON OR TABELA=:TABTAXA)"),
                         {{QStringLiteral("COD"), w_CodPrincipal},
                          {QStringLiteral("TABHON"), interQZCampo(DadosConvenios()->Convenio, "TABHON").toInt()},
                          {QStringLiteral("TABTAXA"), interQZCampo(DadosConvenios()->Convenio, "TABTAXA").toInt()}}),
            "A_NOME");
    }
    const QString medicos = QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB, A_CPF as CPF FROM MEDICOS WHERE A_MEDICOS=:MEDICO");
    QVariantMap m;
    const QString sol = interQZCampo(cps, "SOLCREMEB");
    // The signer is chosen in order: CodMedico, then the requesting physician in SOLCREMEB, then
    // MEDRESP. Aliases make the three statements return the same column names, so the code below
    // need not know which one ran. The detail band does not look at SOLCREMEB, so the physician
    // named there can differ from the signer.
    if (CodMedico > 0)
        m = interQZLinha(medicos, {{QStringLiteral("MEDICO"), CodMedico}});
    else if (!sol.isEmpty())
        m = interQZLinha(QStringLiteral("SELECT NOME A_NOME, CRM AS A_CREMEB, UF UFCREMEB, CPF as CPF FROM MEDICOSOLICITANTE WHERE CRM=:CRM"),
                         {{QStringLiteral("CRM"), sol}});
    else
        m = interQZLinha(medicos, {{QStringLiteral("MEDICO"), cps->fieldByName(QStringLiteral("MEDRESP"))->value()}});
    // When no signer is found these stay empty: the lines under the signature are blank, and
    // without a medicoCpf no page is recorded.
    w_Medico.clear();
    w_Cremeb.clear();
    medicoCpf.clear();
    if (!m.isEmpty()) {
        w_Medico = interQZTx(m, "A_NOME");
        // A registration 1234 of state BA gives "CRM: 1234 / BA".
        w_Cremeb = QStringLiteral("CRM: ") + interQZTx(m, "A_CREMEB") + QStringLiteral(" / ") + interQZTx(m, "UFCREMEB");
        medicoCpf = interQZTx(m, "CPF");
    }
    if (d.ProntuarioDigitalQZ && !medicoCpf.isEmpty()) {
        const QString chave = interQZCampo(cps, "CODIGOCPS");
        // Pages are counted over the whole composite document: with PaginaInicial 3 and the
        // summary on this form's page 2, the page is 5.
        const int pagina = PaginaInicial + m_relatorio->pageNumber();
        // The form's first page is recorded besides the one with the signature, here 4 besides 5.
        // When the form has a single page both numbers are equal, and the test keeps that page
        // from being recorded twice.
        if (pagina != PaginaInicial + 1) d.AssinaProntuario(chave, medicoCpf, QString::number(PaginaInicial + 1), QStringLiteral("Ficha_InterQZ"));
        d.AssinaProntuario(chave, medicoCpf, QString::number(pagina), QStringLiteral("Ficha_InterQZ"));
    }
}

report::Document TFicha_InterQZ::Documento()
{
    // The preparation has to come first, because layout() evaluates the items against the flags,
    // texts and query positions it sets. The shared queries are left open and in place afterwards.
    QuickRepBeforePrint();
    return m_relatorio->layout();
}
