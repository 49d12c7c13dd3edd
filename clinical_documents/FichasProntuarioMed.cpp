/*
 * Prints clinical papers of the current attendance: a physician's report, a plain-text history of
 * the patient's attendances and an admission request form. Values come from the current rows of
 * the shared datasets through small readers that turn anything absent into empty text, while
 * lookups that must not move those rows open their own query. The physician's report is wired once
 * in its constructor with closures and read at layout, so its Documento has to load the record and
 * place the patient and insurer first. The other two build a new report on each call and mostly
 * pass finished text to it. Some calls do move the shared patient, insurer or company row, so the
 * order of steps matters.
 */
#include "clinical_documents/FichasProntuarioMed.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "core/Formatacao.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "clinical_documents/FichaCPSMedBlocos.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/Parametros.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

using namespace report;

// A column of a dataset's current row; a moment formatted when asked.
QString fpmCampo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    // A null, closed or empty dataset, an unknown column and a null value all give empty text.
    // Callers can therefore chain readings without checks, but they cannot tell a misspelt column
    // from a blank one.
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    // With a format the field is read as a moment, so a format belongs only on date or time
    // columns. Without one the text is trimmed and goes through TextoImpresso together with its
    // column name.
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

// Reads the row where the attendance dataset stands at the moment of the call. Inside a report
// closure that moment is the layout, not the construction.
QString fpmAtendimento(const char* nome, const char* formato = nullptr) { return fpmCampo(DadosAtendimento()->CPS1, nome, formato); }
// Depends on the shared patient standing on the attendance's patient; fpmFixaPaciente or
// Dados()->FixaPaciente has to run before a sheet relies on it.
QString fpmPaciente(const char* nome, const char* formato = nullptr) { return fpmCampo(DadosPacientes()->Paciente, nome, formato); }

// One row read apart with bound values, so the shared datasets stay where they are.
QString fpmLe(const QString& sql, const QVariant& chave, const char* coluna)
{
    // A blank key ends here without opening a query. The SQL passed in must name its single
    // parameter K, and only the first row of the answer is used.
    if (!chave.isValid() || chave.toString().trimmed().isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("K"), chave);
    q.open();
    return fpmCampo(&q, coluna);
}

// A column of an item line: "#" an amount, another format a date, none the text.
QString fpmColuna(db::Query* q, const char* campo, const char* formato)
{
    // Only the first character of the format is tested; the amount has two decimals in Brazilian
    // notation whatever follows the "#". A value of 1234.5 prints as "1.234,50", and a blank one
    // stays blank instead of becoming zero.
    if (formato && formato[0] == '#') {
        const QString v = fpmCampo(q, campo);
        return v.isEmpty() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
    }
    return fpmCampo(q, campo, formato);
}

QString fpmHtml(const QString& rtf)
{
    // Blank input returns early because toHtml gives a full HTML skeleton even for an empty
    // document, which a caller could not tell from real text.
    if (rtf.trimmed().isEmpty()) return {};
    QTextDocument doc;
    text::rtfToDocument(rtf, &doc);
    return doc.toHtml();
}

// For boxes that take plain text: the rich text of an attendance column loses its formatting and
// its outer blanks.
QString fpmTexto(const char* nome) { return text::plainTextOf(fpmAtendimento(nome)).trimmed(); }

// The company header and the form's title.
void fpmCabecalho(Band& cab, double largura, const QString& titulo, double tamanho = 14)
{
    // The company name and address are closures read at layout, while the title is fixed here. The
    // last item ends at 17.8, so the band handed in must be at least that high.
    cab.addExpression(0, 0, largura, 6, [] { return fpmCampo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); }).font =
        Font(QStringLiteral("Arial"), 11, true);
    cab.addExpression(0, 6, largura, 4, [] {
           db::Query* e = DadosEmpresa()->Empresas;
           const QString cidade = fpmCampo(e, "CIDADE");
           // The city and the state stand or fall together: with a city the line reads "Rua A -
           // Salvador/BA", and without one it is the street alone, even when the state is filled.
           return fpmCampo(e, "ENDERECO") + (cidade.isEmpty() ? QString() : QStringLiteral(" - ") + cidade + QStringLiteral("/") + fpmCampo(e, "UF"));
       }).font = Font(QStringLiteral("Arial"), 7);
    cab.addLabel(0, 10, largura, 7, titulo, Font(QStringLiteral("Arial"), tamanho, true)).align = Align::Center;
    cab.addShape(0, 17.5, largura, 0.3, ShapeType::HorizontalLine);
}

// Date, hour, page, the form's name and the attendant.
void fpmRodape(Report& r, double largura, const QString& nomeForm)
{
    Band& rodape = r.addBand(BandType::PageFooter, 8);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 32, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(33, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    // The attendant takes what the fixed columns leave: 62 on the left and 30 on the right make
    // the 92. With a width of 180 it gets 88, from 62 to 150, exactly where the page number
    // starts.
    rodape.addExpression(62, 1, largura - 92, 4, [] {
              const QString apelido = fpmCampo(DadosUsuarios()->Vendedor, "APELIDO");
              // The nickname is preferred, and the full name stands in when it is blank.
              return QStringLiteral("Atendente: ") + (apelido.isEmpty() ? fpmCampo(DadosUsuarios()->Vendedor, "A_NOME") : apelido);
          }).font = pequena;
    SystemDataItem& pagina = rodape.addSystemData(largura - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
    rodape.addLabel(0, 5, 40, 3, nomeForm, Font(QStringLiteral("Arial"), 5));
}

// Stands the shared patient on the attendance's.
void fpmFixaPaciente()
{
    // An attendance without a patient leaves the shared patient where it is, and one already in
    // place is not fetched again.
    const QString paciente = fpmAtendimento("CODIGOPAC");
    if (!paciente.isEmpty() && fpmPaciente("CODIGOPAC") != paciente) Dados()->FixaPaciente(paciente);
}

}  // namespace

// ---------------------------------------------------------------- rules

namespace fichasmed {

bool LaudoAIHAtivo(int codigoPla) { return codigoPla >= 3; }

std::optional<int> CopiasFichaA52(const QString& parametro, bool* valido)
{
    // An empty result covers three cases: blank, "1" and unusable text; only valido tells the last
    // apart. So "" and "1" give no number with valido true, "3" gives 3, and "0", "-2" or "x" give
    // no number with valido false. The pointer may be null when the caller does not care.
    const QString t = parametro.trimmed();
    if (valido) *valido = true;
    if (t.isEmpty() || t == QLatin1String("1")) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1) {
        if (valido) *valido = false;
        return std::nullopt;
    }
    return n;
}

QString LinhaConselho(const QString& tipo, const QString& numero, const QString& uf)
{
    // Only the council type has a default: a blank type with "123" and "BA" gives "CRM: 123 / BA".
    // A blank number or state leaves its place empty and the separators still print.
    const QString t = tipo.trimmed().isEmpty() ? QStringLiteral("CRM") : tipo.trimmed();
    return t + QStringLiteral(": ") + numero.trimmed() + QStringLiteral(" / ") + uf.trimmed();
}

}  // namespace fichasmed

// ---------------------------------------------------------------- physician's report

TFichaRelatorioMedico::TFichaRelatorioMedico(bool a5, const QString& nomeForm, QObject* parent, const QString& titulo)
    : QObject(parent), m_relatorio(std::make_unique<Report>()), m_a5(a5)
{
    setObjectName(nomeForm);
    w_Titulo = titulo;
    // Must be set before the bands are built, since the sections and the footer below test it to
    // decide what they contain.
    m_a52 = nomeForm == QLatin1String("TFicha_CPSMedA52");
    Report& r = *m_relatorio;
    r.title = titulo;
    r.setPage(a5 ? Paper::A5 : Paper::A4, Orientation::Portrait, a5 ? Margins{8, 8, 8, 8} : Margins{15, 12, 15, 12});
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), a5 ? 7.5 : 9);
    const Font n(QStringLiteral("Arial"), a5 ? 7.5 : 9, true);
    const Font pequena(QStringLiteral("Arial"), a5 ? 6.5 : 7.5);
    // The closures below keep these two pointers, not values, and read the row that is current at
    // layout. Documento relies on this when it moves the company dataset just before laying out.
    db::Query* emp = DadosEmpresa()->Empresas;
    db::Query* cps = DadosAtendimento()->CPS1;

    // Company block, title, the attendance's number in its circle, its start.
    Band& cab = r.addBand(BandType::PageHeader, 39.5);
    cab.addDbImage(0, 0, 22, 16, QStringLiteral("LOGO"), emp).keepAspect = false;
    cab.addExpression(24, 0, L - 50, 6, [emp] { return fpmCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), a5 ? 10 : 12, true, true);
    // This form prints the address column alone; the others add number and district, as in "Rua A,
    // 10 - Centro".
    const bool a4 = nomeForm == QLatin1String("TFicha_CPSMedA4");
    // A long address takes a second line.
    cab.addExpression(24, 6, L - 50, 7, [emp, a4] {
        return QStringLiteral("Endereço: ") + (a4 ? fpmCampo(emp, "ENDERECO")
                                                 : fpmCampo(emp, "ENDERECO") + QStringLiteral(", ") + fpmCampo(emp, "NUMERO") + QStringLiteral(" - ") +
                                                       fpmCampo(emp, "BAIRRO"));
    }).font = pequena;
    cab.addExpression(24, 13, L - 50, 3.5, [emp] { return QStringLiteral("Cidade..: ") + fpmCampo(emp, "CIDADE"); }).font = pequena;
    cab.addExpression(24, 16.5, L - 26, 3.5, [emp] {
        return QStringLiteral("CNPJ: ") + fpmCampo(emp, "CNPJ") + QStringLiteral("   Telefone: ") + fpmCampo(emp, "TELEFONE");
    }).font = pequena;
    cab.addExpression(24, 20, L - 26, 3.5, [emp] { return QStringLiteral("e-mail... ") + fpmCampo(emp, "EMAIL"); }).font = pequena;
    cab.addShape(0, 24.5, L, 0.3, ShapeType::HorizontalLine);
    cab.addShape(L - 22, 0, 20, 14, ShapeType::Ellipse);
    cab.addExpression(L - 22, 4.5, 20, 5, [cps] { return fpmCampo(cps, "CODIGOCPS"); }).setFont(n).align = Align::Center;
    // The heading reads w_Titulo at layout, whereas the report's own title keeps the text given to
    // the constructor.
    cab.addExpression(0, 25.5, L, 7, [this] { return w_Titulo; }).setFont(Font(QStringLiteral("Arial"), a5 ? 12 : 14, true)).align = Align::Center;
    cab.addExpression(0, 33.5, L, 4.5, [cps] {
        return QStringLiteral("Data: ") + fpmCampo(cps, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("   Hora: ") + fpmCampo(cps, "A_HORA", "hh:mm");
    }).font = f;

    // The patient box, first page.
    Band& paciente = r.addBand(BandType::Title, 16);
    paciente.addShape(0, 1, L, 14, ShapeType::Rectangle);
    paciente.addLabel(2, 0, 20, 3.5, QStringLiteral(" Paciente "), n);
    paciente.addExpression(2, 4, L * 0.7, 4.5, [] { return QStringLiteral("Nome: ") + fpmPaciente("A_NOME"); }).font = f;
    paciente.addExpression(L * 0.72, 4, L * 0.26, 4.5, [] { return fpmPaciente("CODIGOPAC"); }).setFont(n).align = Align::Right;
    // A long holder's name wraps inside the frame.
    paciente.addExpression(2, 9, L * 0.45, 5.5, [] { return QStringLiteral("Segurado: ") + fpmPaciente("SEGURADO"); }).font = f;
    paciente.addExpression(L * 0.48, 9, L * 0.25, 4.5, [] { return QStringLiteral("Nasc: ") + fpmPaciente("NASC", "dd/MM/yyyy"); }).font = f;
    paciente.addExpression(L * 0.75, 9, L * 0.23, 4.5, [this] { return QStringLiteral("Idade: ") + w_Idade; }).font = f;

    // The record's sections, each a framed caption over its text.
    const auto html = [this](const char* c) { return [this, c] { return fpmHtml(m_cps.value(QLatin1String(c)).toString()); }; };
    // The first section becomes the detail band and each later one a child of the section before
    // it, so the order of the calls below is the order on paper.
    Band* anterior = nullptr;
    // The text starts at y and the band closes 6 below that: the usual 7 gives a height of 13,
    // while 12 gives 18 and leaves a free line between caption and text. The band is returned so
    // that the caller can place something in that line.
    const auto secao = [&](const QString& titulo, std::function<QString()> texto, bool negrito, std::function<bool()> mostra, double y = 7) {
        const double altura = y + 6;
        Band& b = anterior ? anterior->addChild(altura) : r.addBand(BandType::Detail, altura);
        b.autoStretch = true;
        Item& moldura = b.addShape(0, 1, L, 5, ShapeType::Rectangle);
        Item& rotulo = b.addLabel(1, 1.3, L - 2, 4.5, titulo, n);
        RichTextItem& t = b.addRichText(0, y, L, 5, std::move(texto));
        if (negrito) t.font = n;
        // The decision is taken at each print. Hiding sets the height to 0 as well as hiding the
        // items, so no gap remains, and showing restores both for a later print. The band and its
        // items are references to objects the report holds, so they may outlive this call; altura
        // is a local and has to be copied.
        if (mostra)
            b.beforePrint = [mostra, altura, &b, &moldura, &rotulo, &t](Band&) {
                const bool m = mostra();
                b.height = m ? altura : 0;
                moldura.visible = rotulo.visible = t.visible = m;
                return true;
            };
        anterior = &b;
        return &b;
    };
    // Read through this at print time, because QuickRepBeforePrint sets the flag long after the
    // sections are built.
    const auto mostraQP = [this] { return !m_ocultaQPEF; };
    // An empty function means the section has no condition and gets no print hook, which is the
    // case of the forms other than the A52.
    secao(QStringLiteral("Queixas do Paciente"), html("ATENDIMENTO"), false, m_a52 ? std::function<bool()>(mostraQP) : std::function<bool()>());
    secao(QStringLiteral("Exame Físico"), html("EXAME"), false, m_a52 ? std::function<bool()>(mostraQP) : std::function<bool()>());
    Band* conclusao = secao(QStringLiteral("Conclusão Diagnóstica"), html("DIAGNOSTICO"), false, {}, 12);
    // Fills the line left free by the 12 above. The code comes from the shared attendance row
    // because the columns loaded into m_cps do not include it.
    conclusao->addExpression(0, 7, L, 4.5, [cps] { return QStringLiteral("CID-10: ") + fpmCampo(cps, "A_CID"); }).font = n;
    secao(QStringLiteral("Tratamento"), html("TRATAMENTO"), true, {});
    // The column's spelling has to match the one QuickRepBeforePrint adds to its select, which it
    // does for this form only.
    if (m_a52) secao(QStringLiteral("Alta"), html("REALTORIOALTA"), true, {});

    // The physician's signature block.
    Band& assinatura = r.addBand(BandType::Summary, 34);
    // The physician is looked up as the band is about to print, so that the name and council
    // expressions and the image below find their values.
    assinatura.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    const double w = a5 ? 80 : 90;
    // Created with an empty image and kept as a plain pointer; the report owns the item, and
    // QRBand1BeforePrint swaps the picture at each print.
    m_assinatura = &assinatura.addImage((L - 60) / 2, 1, 60, 18, QImage());
    assinatura.addShape((L - w) / 2, 21, w, 0.3, ShapeType::HorizontalLine);
    assinatura.addExpression((L - w) / 2, 22, w, 4.5, [this] { return w_Medico; }).setFont(n).setAlign(Align::Center);
    assinatura.addExpression((L - w) / 2, 27, w, 4.5, [this] { return w_Cremeb; }).setFont(f).setAlign(Align::Center);

    Band& rodape = r.addBand(BandType::PageFooter, 9);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // The A52 form leaves out the time and date of printing and keeps only the page number and the
    // fixed captions.
    if (!m_a52) {
        rodape.addSystemData(0, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
        rodape.addSystemData(30, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    }
    rodape.addSystemData(L - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(Font(QStringLiteral("Arial"), 7, true)).align =
        Align::Right;
    rodape.addLabel(0, 5, 20, 3.5, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 6, true));
    rodape.addLabel(20, 5, 50, 3.5, QStringLiteral("www.brenvoldt.com.br"), Font(QStringLiteral("Arial"), 6));
    // Drops the leading letter of the form's name, so "TFicha_CPSMedA4" prints as
    // "Ficha_CPSMedA4".
    rodape.addLabel(L - 40, 5, 40, 3.5, nomeForm.mid(1), Font(QStringLiteral("Arial"), 5)).align = Align::Right;
}

// Defined here, where Report is a complete type, as the owning smart pointer needs in order to
// delete it.
TFichaRelatorioMedico::~TFichaRelatorioMedico() = default;

void TFichaRelatorioMedico::QuickRepBeforePrint()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    // Every column that a section, or the signature block, takes from m_cps has to be listed here;
    // one that is left out would simply print blank.
    QString colunas = QStringLiteral("codigocps, atendimento, antecedente, exame, tratamento, diagnostico, resultado, medresp");
    if (m_a52) colunas += QStringLiteral(", convenio, realtorioalta");
    m_cps = fichacpsmed::fichaCpsMedLinha(QStringLiteral("select ") + colunas + QStringLiteral(" from cps1 where codigocps = :codigocps"),
                                          {{QStringLiteral("codigocps"), cps->fieldByName(QStringLiteral("CODIGOCPS"))->value()}});
    // Has to come before the age is worked out, since the birth date is read from the shared
    // patient.
    Dados()->FixaPaciente(fpmAtendimento("CODIGOPAC"));
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    // Stands the insurer on the attendance's own; Documento later reads that row to learn whether
    // another company heads the sheet.
    conv->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});
    // Both dates pass through ISO text, so a blank column becomes an invalid date and the age
    // stays empty instead of being counted from a false day.
    const QDate nasc = QDate::fromString(fpmPaciente("NASC", "yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd"));
    const QDate inicio = QDate::fromString(fpmAtendimento("A_DATAFAT", "yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd"));
    // The age is the one at the start of the attendance, not today's, so a reprint years later
    // shows the same value. The A52 form uses a different age function from the others.
    w_Idade = nasc.isValid() && inicio.isValid() ? QString::number(m_a52 ? core::CalculaIdade(nasc, inicio) : core::CalculaIdadeAnos(nasc, inicio))
                                                 : QString();
    // Only the exact letter "S", blanks around it aside, hides the complaint and examination
    // sections, and only on the A52 form.
    m_ocultaQPEF = m_a52 && LeParametro(QStringLiteral("OcultaQPEF")).trimmed() == QLatin1String("S");
}

void TFichaRelatorioMedico::QRBand1BeforePrint()
{
    // Resets name, council line and image first, so a print without a matching physician shows
    // these placeholder captions and not the previous print's physician.
    w_Medico = QStringLiteral("Nome do Medico");
    w_Cremeb = QStringLiteral("Cremeb/UF");
    Assinatura = QImage();
    // Taken from the record just loaded, not from the shared row. A missing physician converts to
    // 0 in the query below.
    const QVariant medico = m_cps.value(QStringLiteral("MEDRESP"));
    const QVariantMap m = fichacpsmed::fichaCpsMedLinha(
        QStringLiteral("SELECT A_MEDICOS, A_NOME, TIPOCONSELHO, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :M"), {{QStringLiteral("M"), medico.toInt()}});
    if (!m.isEmpty()) {
        w_Medico = fichacpsmed::fichaCpsMedTx(m, "A_NOME");
        // The A5 sheet prints the council type stored for the physician; the others have "CRM: "
        // fixed, whatever the stored type is.
        const QString conselho = m_a5 ? fichacpsmed::fichaCpsMedTx(m, "TIPOCONSELHO") + QStringLiteral(": ") : QStringLiteral("CRM: ");
        w_Cremeb = conselho + fichacpsmed::fichaCpsMedTx(m, "A_CREMEB") + QStringLiteral(" / ") + fichacpsmed::fichaCpsMedTx(m, "UFCREMEB");
        Assinatura = FichaCPSMedAssinatura(medico.toInt(), false);
    }
    // Runs whether or not a physician was found, so an empty image replaces a signature left over
    // from an earlier print.
    fichacpsmed::fichaCpsMedPoeAssinatura(m_assinatura, Assinatura);
}

report::Document TFichaRelatorioMedico::Documento()
{
    // Comes first because the layout reads m_cps, the age and the hiding flag, and the choice of
    // heading company below reads the insurer it locates.
    QuickRepBeforePrint();
    AjustaPapel(*m_relatorio, m_a5 ? QStringLiteral("A5") : QStringLiteral("A4"));
    db::Query* emp = DadosEmpresa()->Empresas;
    // The current company's code is kept before the dataset moves, as it is the way back. It stays
    // invalid when there is no current company.
    const QVariant empresa = emp->active() && !emp->isEmpty() ? emp->fieldByName(QStringLiteral("CODIGO"))->value() : QVariant();
    // The A4 record sheet of an insurer served by another company heads with that company.
    const QString outra = m_a52 ? fpmCampo(DadosConvenios()->Convenio, "EMPRESA") : QString();
    // The heading follows the dataset's current row, so moving it around the layout is enough.
    // With company 1 current and an insurer of company 2, the sheet is laid out under 2 and the
    // line after the layout returns to 1; other code sharing the dataset depends on that return.
    if (!outra.isEmpty()) emp->locate(QStringLiteral("CODIGO"), {outra.toInt()});
    report::Document doc = m_relatorio->layout();
    if (!outra.isEmpty() && empresa.isValid()) emp->locate(QStringLiteral("CODIGO"), {empresa});
    doc.copies = Copias;
    return doc;
}

// ---------------------------------------------------------------- all the patient's attendances

TFicha_CPSMed3::TFicha_CPSMed3(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("TFicha_CPSMed3")); }

TFicha_CPSMed3::~TFicha_CPSMed3() = default;

report::Document TFicha_CPSMed3::Documento()
{
    // The heading takes the patient's name from the shared row, while the query below goes by the
    // attendance's patient code; both must mean the same person.
    fpmFixaPaciente();
    // The text is a member and is built by appending, so without this a second print would repeat
    // the first.
    qrmExCompl.clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The left join keeps attendances whose physician is missing, with an empty name. The newest
    // comes first, and the attendance code settles the order within one date.
    q.setSql(QStringList{QStringLiteral("SELECT C.CODIGOCPS, C.A_DATAFAT, C.A_CID, C.ATENDIMENTO, C.EXAME, C.DIAGNOSTICO, C.TRATAMENTO, M.A_NOME"),
                         QStringLiteral("FROM CPS1 C LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP)"),
                         QStringLiteral("WHERE C.CODIGOPAC = :CODIGOPAC ORDER BY C.A_DATAFAT DESC, C.CODIGOCPS DESC")});
    q.setParam(QStringLiteral("CODIGOPAC"), fpmAtendimento("CODIGOPAC").toInt());
    q.open();
    // Caption and column of each text, in printing order; adding a pair also requires its column
    // in the select above.
    const struct {
        const char* titulo;
        const char* campo;
    } textos[] = {{"Queixa / História: ", "ATENDIMENTO"}, {"Exame Físico: ", "EXAME"}, {"Diagnóstico: ", "DIAGNOSTICO"},
                  {"Conduta / Tratamento: ", "TRATAMENTO"}};
    for (; !q.eof(); q.next()) {
        qrmExCompl += QStringLiteral("Atendimento: ") + fpmColuna(&q, "CODIGOCPS", nullptr) + QStringLiteral("   Data: ") +
                      fpmColuna(&q, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("   Profissional: ") + fpmColuna(&q, "A_NOME", nullptr) +
                      QStringLiteral("   CID: ") + fpmColuna(&q, "A_CID", nullptr) + u'\n';
        for (const auto& t : textos) {
            // The columns may hold rich text and the memo takes plain text. A text that is blank
            // once converted loses its caption too.
            const QString v = text::plainTextOf(fpmColuna(&q, t.campo, nullptr)).trimmed();
            if (!v.isEmpty()) qrmExCompl += QString::fromUtf8(t.titulo) + v + u'\n';
        }
        qrmExCompl += u'\n';
    }
    // Built only now because the memo below receives the finished history as a string, not as a
    // closure read later.
    Report r;
    r.title = QStringLiteral("Prontuário Médico");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 12, 15, 12});
    AjustaPapel(r, QStringLiteral("A4"));
    const double L = r.page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 9);
    fpmCabecalho(r.addBand(BandType::PageHeader, 19), L, QStringLiteral("Prontuário Médico"));
    Band& topo = r.addBand(BandType::Title, 12);
    topo.addLabel(0, 1, L, 5, QStringLiteral("Paciente: ") + fpmPaciente("A_NOME"), Font(QStringLiteral("Arial"), 9, true));
    // The attendance's start and its exit.
    topo.addLabel(0, 6, L, 5,
                  QStringLiteral("Data: ") + fpmAtendimento("A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("   Hora: ") + fpmAtendimento("A_HORA", "hh:mm") +
                      QStringLiteral("   Saida: ") + fpmAtendimento("DATASAIDA", "dd/MM/yyyy") + QStringLiteral("   Hora: ") +
                      fpmAtendimento("HORASAIDA", "hh:mm"),
                  f);
    Band& corpo = r.addBand(BandType::Detail, 14);
    // The whole history is one memo in one band, so the band has to grow with it; 14 is only its
    // starting height.
    corpo.autoStretch = true;
    corpo.addShape(0, 1, L, 5, ShapeType::Rectangle);
    corpo.addLabel(1, 1.3, L - 2, 4.5, QStringLiteral("Prontuário Medico"), Font(QStringLiteral("Arial"), 9, true));
    corpo.addMemo(0, 7, L, 6, qrmExCompl).font = f;
    fpmRodape(r, L, QStringLiteral("Ficha_CPSMED3"));
    return r.layout();
}

// ---------------------------------------------------------------- AIH request report

TFichaLaudoAIH::TFichaLaudoAIH(Modelo modelo, const QString& nomeForm, QObject* parent) : QObject(parent), m_modelo(modelo), m_nome(nomeForm)
{
    setObjectName(nomeForm);
}

TFichaLaudoAIH::~TFichaLaudoAIH() = default;

namespace {

// The attendance's origin as the AIH's character code: 1, 4, 5, 6 elective,
// 2, 7, 8 urgency, 3 work accident.
QString fpmCarater(const QString& origem)
{
    // A blank or unlisted origin gives empty text, which leaves the box on the form empty.
    const QString o = origem.trimmed();
    if (o == u"1" || o == u"4" || o == u"5" || o == u"6") return QStringLiteral("01");
    if (o == u"2" || o == u"7" || o == u"8") return QStringLiteral("02");
    if (o == u"3") return QStringLiteral("03");
    return {};
}

}  // namespace

namespace fichasmed {

// Gives callers outside this unit the same mapping that the form below uses.
QString LaudoAIHCarater(const QString& origem) { return fpmCarater(origem); }

QString LaudoAIHClinica(const QString& aihEspecialidade, const QString& tipoGuia)
{
    // The position is the specialty number minus one, so the order of this list must not change.
    static const char* const clinicas[] = {"01 - Cirurgia Geral", "02 - Obstetrícia", "03 - Clinica Médica", "04 - Cronico / FPT",
                                           "05 - Psiquiatria", "06 - Tisiologia", "07 - Pediatria", "08 - Reabilitação",
                                           "09 - Psiquiatria Hosp. Dia"};
    bool ok = false;
    // A specialty from 1 to 9 decides alone: "3" gives "03 - Clinica Médica" whatever the guide
    // type. Blank, text, "0" or "12" falls through to the guide type, where 6, 7, 8 and 9 give
    // clinics 03, 01, 02 and 07. With neither the result is empty.
    const int e = aihEspecialidade.trimmed().toInt(&ok);
    if (ok && e >= 1 && e <= 9) return QString::fromUtf8(clinicas[e - 1]);
    const QString t = tipoGuia.trimmed();
    if (t == u"6") return QString::fromUtf8(clinicas[2]);
    if (t == u"7") return QString::fromUtf8(clinicas[0]);
    if (t == u"8") return QString::fromUtf8(clinicas[1]);
    if (t == u"9") return QString::fromUtf8(clinicas[6]);
    return {};
}

QString LaudoAIHCaraterClassico(const QString& tipoGuia)
{
    // Guide types other than these three give empty text, including "9", which LaudoAIHClinica
    // does map.
    const QString t = tipoGuia.trimmed();
    if (t == u"6") return QStringLiteral("Clinico");
    if (t == u"7") return QStringLiteral("Cirurgico");
    if (t == u"8") return QStringLiteral("Obstetrico");
    return {};
}

QString LaudoAIHCns(const QString& doAtendimento, const QString& cartao, const QString& matricula)
{
    // The order is the priority: the attendance's own number, then the card, then the
    // registration. A value made only of blanks counts as missing, and the winner is returned
    // trimmed.
    for (const QString& v : {doAtendimento, cartao, matricula})
        if (!v.trimmed().isEmpty()) return v.trimmed();
    return {};
}

QStringList LaudoAIHClinicas(const QString& tipoAtend1)
{
    // Returns the boxes in printing order, with at most one marked: type "7" marks the first, "8"
    // the second, "6" the third and "9" the seventh. The others are fixed as unmarked, and an
    // unknown type marks none.
    const QString t = tipoAtend1.trimmed();
    const auto caixa = [&t](const char* tipo, const char* texto) {
        return (t == QLatin1String(tipo) ? QStringLiteral("(X) ") : QStringLiteral("(  ) ")) + QString::fromUtf8(texto);
    };
    return {caixa("7", "1 - CIRURGIA"), caixa("8", "2 - OBSTÉTRICA"), caixa("6", "3 - CLÍNICA"), QStringLiteral("(  ) 4 - CRÔNICOS"),
            QStringLiteral("(  ) 5 - PSIQUIATRIA"), QStringLiteral("(  ) 6 - TISIOLOGIA"), caixa("9", "7 - PEDIÁTRICO"),
            QStringLiteral("(  ) 8 - REABILITAÇÃO")};
}

}  // namespace fichasmed

// The form-window layout: the admission request of the physicians' record
// and of the attendance.
report::Document TFichaLaudoAIH::documentoModelo2()
{
    db::Query* e = DadosEmpresa()->Empresas;
    db::Query* conv = DadosConvenios()->Convenio;
    if (conv && !conv->active()) conv->open();
    // Moves the shared insurer only when it is not already the attendance's; its logo prints at
    // the top of the form. The shared patient is read as it stands, so the caller must have placed
    // it.
    if (conv && fpmCampo(conv, "CONVENIO") != fpmAtendimento("CONVENIO")) conv->locate(QStringLiteral("CONVENIO"), {fpmAtendimento("CONVENIO").toInt()});
    // The executing unit: the attendance's, else the company.
    QString destino = fpmCampo(e, "RAZAOSOCIAL"), destinoCnes = fpmCampo(e, "CNES"), destinoCnpj = fpmCampo(e, "CNPJ");
    if (const QString cnes = fpmAtendimento("CNESEXECUTANTE"); !cnes.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // Several rows may carry the same CNES; the one with the lowest INDICE is taken.
        q.setSql(QStringLiteral("SELECT FIRST 1 NOME, CNES, CNPJ FROM SOLICITANTE WHERE CNES = :CNES ORDER BY INDICE"));
        q.setParam(QStringLiteral("CNES"), cnes);
        q.cutLongTextParams = true;
        q.open();
        // Name, CNES and CNPJ are replaced together, so the form does not mix two units. When no
        // row matches, all three remain the company's.
        if (!q.isEmpty()) {
            destino = fpmCampo(&q, "NOME");
            destinoCnes = fpmCampo(&q, "CNES");
            destinoCnpj = fpmCampo(&q, "CNPJ");
        }
    }
    const QString sexo = fpmPaciente("SEXO");
    QString endereco = fpmPaciente("ENDERECO");
    // Blank parts add no comma: street, complement, number and district give "Rua A, Fundos, 10,
    // Centro", and without a complement "Rua A, 10, Centro".
    for (const char* c : {"COMPLEMENTO", "NUMERO", "BAIRRO"})
        if (const QString v = fpmPaciente(c); !v.isEmpty()) endereco += QStringLiteral(", ") + v;
    const QString cid = fpmAtendimento("A_CID");
    // The comparison ignores case, so "j18" finds "J18". A code absent from the table leaves the
    // description blank, while the code itself still prints in its own box.
    const QString diagnostico = cid.isEmpty() ? QString()
                                              : fpmLe(QStringLiteral("SELECT FIRST 1 DESCR FROM CID WHERE UPPER(CID10) = UPPER(:K)"), cid, "DESCR");
    const QString origem = fpmAtendimento("ORIGEM");
    // The flag switches all three texts at once: either the linked ones prepared beforehand, or
    // the attendance's examination and result with nothing in the first.
    const QString sinais = usaVinculos ? vSinais : QString();
    const QString sinais2 = usaVinculos ? vCondicoes : fpmTexto("EXAME");
    const QString resultados = usaVinculos ? vResultados : fpmTexto("RESULTADO");

    Report r;
    r.title = QStringLiteral("Laudo para Emissão de AIH");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    AjustaPapel(r, QStringLiteral("A4"));
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 5.5, true);
    const Font val(QStringLiteral("Arial"), 7.5);
    // The height is provisional; the last lines set it to what the rows really used.
    Band& corpo = r.addBand(BandType::Title, 260);
    // The top of the next row, shared by reference with the two helpers below, which each move it
    // down. The order of their calls is therefore the layout of the page.
    double y = 0;
    corpo.addShape(0, 0, 24, 16, ShapeType::Rectangle);
    corpo.addLabel(0, 1, 24, 7, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 16, true)).align = Align::Center;
    corpo.addLabel(0, 9, 24, 6, QStringLiteral("Ministério da     Saúde"), Font(QStringLiteral("Arial"), 5)).align = Align::Center;
    if (conv) corpo.addDbImage(26, 0, 30, 16, QStringLiteral("LOGOMARCA"), conv);
    corpo.addLabel(58, 4, L - 58, 8, QStringLiteral("LAUDO PARA EMISSÃO DE AIH"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    y = 18;
    // A row of boxes, caption above value; a width of 0 takes what the row leaves.
    const auto linha = [&](const std::vector<std::pair<QString, std::pair<double, QString>>>& caixas, double h = 8) {
        // First pass: add up the fixed widths and count the free boxes, which then share the rest
        // equally. With L at 194, the first row's 40, 40 and 50 leave 64 for the card number.
        double fixo = 0;
        int livres = 0;
        for (const auto& c : caixas) {
            fixo += c.second.first;
            if (c.second.first <= 0) ++livres;
        }
        double x = 0;
        for (const auto& [rotulo, caixa] : caixas) {
            const double w = caixa.first > 0 ? caixa.first : (L - fixo) / std::max(1, livres);
            corpo.addShape(x, y, w, h, ShapeType::Rectangle);
            corpo.addLabel(x + 0.7, y + 0.3, w - 1.4, 2.6, rotulo, rot);
            // An empty value still gets its frame and caption, so the box can be filled in by
            // hand.
            if (!caixa.second.isEmpty()) {
                // Rows higher than 9 hold a memo, whose text can wrap; the usual 8 has room for a
                // single line. The address row asks for 11 for this reason, which leaves 7.6 for
                // the text.
                if (h > 9) corpo.addMemo(x + 0.7, y + 3.1, w - 1.4, h - 3.4, caixa.second).font = val;
                else corpo.addLabel(x + 0.7, y + 3.1, w - 1.4, h - 3.4, caixa.second, val);
            }
            x += w;
        }
        y += h;
    };
    const auto titulo = [&](const QString& t) {
        corpo.addShape(0, y, L, 4.2, ShapeType::Rectangle).background = QColor(Qt::lightGray);
        corpo.addLabel(1, y + 0.4, L - 2, 3.4, t, Font(QStringLiteral("Arial"), 7, true)).align = Align::Center;
        y += 4.2;
    };
    linha({{QStringLiteral("Nº DO PRONTUÁRIO"), {40, fpmAtendimento("CODIGOCPS")}},
           {QStringLiteral("Nº DO LAUDO"), {40, {}}},
           {QStringLiteral("Nº DO LAUDO DE ALTO CUSTO"), {50, {}}},
           {QStringLiteral("Nº DO CARTÃO DO SUS"), {0, fpmAtendimento("MATRICULA")}}});
    titulo(QStringLiteral("DADOS DE ATENDIMENTO DA UNIDADE DE SAÚDE"));
    linha({{QStringLiteral("UNIDADE DE ORIGEM"), {0, {}}}, {QStringLiteral("CÓDIGO DE UNIDADE"), {30, {}}}, {QStringLiteral("CNPJ"), {36, {}}}});
    linha({{QStringLiteral("UNIDADE DE DESTINO"), {0, destino}}, {QStringLiteral("CÓDIGO DE UNIDADE"), {30, destinoCnes}}, {QStringLiteral("CNPJ"), {36, destinoCnpj}}});
    titulo(QStringLiteral("DADOS DO PACIENTE"));
    linha({{QStringLiteral("NOME DO PACIENTE"), {0, fpmPaciente("A_NOME")}}, {QStringLiteral("DATA DO NASCIMENTO"), {30, fpmPaciente("NASC", "dd/MM/yyyy")}},
           {QStringLiteral("SEXO"), {22, sexo == u"F" ? QStringLiteral("Feminino") : sexo == u"M" ? QStringLiteral("Masculino") : QString()}}});
    linha({{QStringLiteral("NOME DA MÃE"), {0, fpmPaciente("MAE")}}});
    linha({{QStringLiteral("NATURALIDADE (CIDADE/UF)"), {0, fpmPaciente("NATURALIDADE") + QStringLiteral("-") + fpmPaciente("UF")}},
           {QStringLiteral("DOC. DE IDENTIDADE/ORGÃO EMISSOR"), {70, (fpmPaciente("IDENTIDADE") + QLatin1Char(' ') + fpmPaciente("RGORGAO")).trimmed()}}});
    linha({{QStringLiteral("ENDEREÇO (RUA, NÚMERO, BAIRRRO)"), {0, endereco}}}, 11);
    linha({{QStringLiteral("MUNICÍPIO ONDE RESIDE"), {0, fpmPaciente("CIDADE")}}, {QStringLiteral("C.E.P."), {30, fpmPaciente("CEP")}}});
    titulo(QStringLiteral("DADOS DA INTERNAÇÃO"));
    // Without MostraDatas the admission date and hour stay empty for handwriting; the issue date
    // further down prints in either case.
    linha({{QStringLiteral("DATA DA INTERNAÇÃO"), {30, MostraDatas ? fpmAtendimento("A_DATAFAT", "dd/MM/yyyy") : QString()}},
           {QStringLiteral("HORA/INTERNAÇÃO"), {26, MostraDatas ? fpmAtendimento("A_HORA", "hh:mm") : QString()}},
           {QStringLiteral("CARATER"), {18, fpmCarater(origem)}},
           {QStringLiteral("TIPO"), {24, origem == u"2" ? QStringLiteral("Emergência") : QStringLiteral("Eletiva")}},
           {QStringLiteral("Nº LEITO"), {20, {}}}, {QStringLiteral("ENFERMARIA"), {0, {}}},
           {QStringLiteral("C.P.F DIRETOR CLÍNICO"), {34, fpmCampo(e, "CPFDIRETOR")}}});
    titulo(QStringLiteral("LAUDO TÉCNICO E JUSTIFICATIVA DA INTERNAÇÃO"));
    // Joins the two texts on separate lines; the outer trim removes the line break when either one
    // is empty.
    linha({{QStringLiteral("PRINCIPAIS SINAIS E SINTOMAS CLÍNICOS"), {0, (sinais.trimmed() + QLatin1Char('\n') + sinais2.trimmed()).trimmed()}}}, 30);
    linha({{QStringLiteral("CONDIÇÕES QUE JUSTIFICAM A INTERNAÇÃO"), {0, {}}}}, 22);
    linha({{QStringLiteral("PRINCIPAIS RESULTADOS DE PROVAS DIAGNÓSTICAS"), {0, resultados.trimmed()}}}, 26);
    linha({{QStringLiteral("DIAGNÓSTICO INICIAL (SUSPEITA DIAGNÓSTICA)"), {0, diagnostico}}});
    linha({{QStringLiteral("DESCRIÇÃO DO PROCEDIMENTO SOLICITADO"), {0, Procedimento.trimmed()}},
           {QStringLiteral("CÓDIGO DO PROCEDIMENTO SOLICITADO"), {50, w_CodAMB10.trimmed()}}});
    linha({{QStringLiteral("CID 10 (do dignóstico final)"), {50, cid}}, {QStringLiteral("DATA DA EMISSÃO DO LAUDO"), {50, fpmAtendimento("A_DATAFAT", "dd/MM/yyyy")}},
           {QString(), {0, {}}}});
    titulo(QStringLiteral("CLINÍCAS"));
    {
        const QStringList caixas = fichasmed::LaudoAIHClinicas(fpmAtendimento("TIPOATEND1"));
        const double w = L / 4;
        corpo.addShape(0, y, L, 11, ShapeType::Rectangle);
        // Four boxes to a row: index 5 falls in column 1 of row 1, so with L at 194 and w at 48.5
        // it starts at 49.5, and 6 below the frame's top.
        for (int i = 0; i < caixas.size(); ++i) corpo.addLabel((i % 4) * w + 1, y + 1 + (i / 4) * 5, w - 2, 4, caixas.at(i), val);
        // The frame's 11 and a gap of 1.
        y += 12;
    }
    // The line lies 12 below the boxes to leave room for a signature and stamp.
    corpo.addShape(L / 2 - 50, y + 12, 100, 0.3, ShapeType::HorizontalLine);
    corpo.addLabel(L / 2 - 50, y + 13, 100, 3.5, QStringLiteral("ASSINATURA E CARIMBO DO MÉDICO ASSISTENTE"), rot).align = Align::Center;
    y += 18;
    linha({{QStringLiteral("SITUAÇÃO DO LAUDO"), {0, QStringLiteral("(  ) APROVADO     (  ) REPROVADO     (  ) EM ANÁLISE")}},
           {QStringLiteral("PROBLEMA"), {0, {}}}},
          10);
    // Now y is the foot of the last row, which makes it the band's true height.
    corpo.height = y;
    fpmRodape(r, L, QStringLiteral("LaudoAIH"));
    return r.layout();
}

