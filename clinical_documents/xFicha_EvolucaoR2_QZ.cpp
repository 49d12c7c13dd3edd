/*
 * Prints the evolution entries of one attendance as a landscape A4 report. The constructor builds
 * the bands once, with lambdas that read the Evolucao query or the caption members at print time.
 * Documento() first runs QuickRepBeforePrint() for the values that hold for the whole sheet, then
 * layout(), during which each detail row calls QRBand1BeforePrint() to refill the captions. The
 * captions are shared state, so a handler has to fill them before the items of its band read them.
 * The opener must give Evolucao its statement before calling Documento().
 */
#include "clinical_documents/xFicha_EvolucaoR2_QZ.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// A null, closed or empty dataset, a column the statement lacks and a NULL value all come back as
// an empty string, so callers test isEmpty() and need no guard of their own.
QString evolQZCampo(db::Query* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    return !f || f->isNull() ? QString() : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

// A number as the sheet shows it: no trailing zeros.
QString evolQZNumero(db::Query* ds, const char* nome)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    // With 12 significant digits 36.50 prints as "36.5" and 120 as "120"; from 1e12 on the format
    // would turn to exponent notation.
    return QString::number(f->asFloat(), 'g', 12);
}

// Entries are stored as RTF by the record; older ones as plain text.
QString evolQZTexto(const QString& texto)
{
    // The RTF mark has to be the very first characters. The caller passes a value that
    // evolQZCampo() has trimmed, so leading blanks do not hide it.
    if (!texto.startsWith(QLatin1String("{\\rtf"))) return texto;
    // The document serves only as a converter: toPlainText() drops fonts and styles, and the memo
    // prints the text in its own font.
    QTextDocument doc;
    text::rtfToDocument(texto, &doc);
    return doc.toPlainText();
}

}  // namespace

TFicha_EvolucaoR2_QZ::TFicha_EvolucaoR2_QZ(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    // Passing this object as parent is what ties the query to the form; the destructor is
    // defaulted and nothing here deletes the query.
    Evolucao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Evolução");
    r.setPage(Paper::A4, Orientation::Landscape, {10, 8, 10, 8});
    r.setDataSet(Evolucao);
    // Items at the right edge are placed by subtracting from the body width, so they follow a
    // change of margins, while those on the left have fixed positions.
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    db::Query* emp = DadosEmpresa()->Empresas;
    db::Query* ev = Evolucao;

    Band& cab = r.addBand(BandType::PageHeader, 30);
    cab.beforePrint = [this](Band&) {
        // TituloBeforePrint: the title of user.ini, when given.
        const QString titulo = Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("Evolucao"), QStringLiteral("Titulo")).trimmed() : QString();
        // The page header comes before the group header, so a known TIPO replaces this title
        // there. It lasts only for a group whose kind TituloDoTipo() does not find.
        if (!titulo.isEmpty()) w_Titulo = titulo;
        return true;
    };
    cab.addExpression(0, 0, 160, 6, [emp] { return evolQZCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    cab.addExpression(0, 6, 160, 4, [emp] {
        return QStringLiteral("Endereço: ") + evolQZCampo(emp, "ENDERECO") + QStringLiteral("  Cidade..: ") + evolQZCampo(emp, "CIDADE");
    }).font = normal;
    cab.addExpression(0, 10, 200, 4, [emp] {
        return QStringLiteral("CNPJ: ") + evolQZCampo(emp, "CNPJ") + QStringLiteral("  E-mail..: ") + evolQZCampo(emp, "EMAIL") +
               QStringLiteral("  Telefone: ") + evolQZCampo(emp, "TELEFONE");
    }).font = normal;
    cab.addLabel(L - 70, 0, 22, 5, QStringLiteral("Atendimento"), negrito);
    cab.addExpression(L - 48, 0, 20, 5, [ev] { return evolQZCampo(ev, "CODIGOCPS"); }).font = normal;
    cab.addSystemData(L - 26, 0, 26, 5, SystemData::PageNumber, QStringLiteral("Página: %1")).font = normal;
    cab.addShape(0, 15, L, 0.3, ShapeType::HorizontalLine);
    cab.addLabel(0, 16, 20, 4, QStringLiteral("Prontuário"), negrito);
    cab.addExpression(20, 16, 25, 4, [ev] { return evolQZCampo(ev, "CODIGOPAC"); }).font = normal;
    cab.addLabel(48, 16, 12, 4, QStringLiteral("Nome:"), negrito);
    cab.addExpression(60, 16, 110, 4, [ev] { return evolQZCampo(ev, "A_NOME"); }).font = normal;
    cab.addLabel(172, 16, 18, 4, QStringLiteral("Convênio:"), negrito);
    cab.addExpression(190, 16, L - 190, 4, [] { return evolQZCampo(DadosConvenios()->Convenio, "A_NOME"); }).font = normal;
    cab.addLabel(0, 21, 20, 4, QStringLiteral("Ala/Leito:"), negrito);
    cab.addExpression(20, 21, 120, 4, [this] { return w_Leito; }).font = normal;
    cab.addLabel(145, 21, 10, 4, QStringLiteral("Nasc:"), negrito);
    // The birth date is formatted from its date value, since evolQZCampo() would return the
    // field's own text form. The checks are therefore repeated here.
    cab.addExpression(155, 21, 25, 4, [ev] {
        db::Field* f = ev->active() && !ev->isEmpty() ? ev->findField(QStringLiteral("NASC")) : nullptr;
        return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }).font = normal;
    cab.addLabel(185, 21, 12, 4, QStringLiteral("Idade:"), negrito);
    cab.addExpression(197, 21, 20, 4, [this] { return w_Idade; }).font = normal;
    cab.addShape(0, 27, L, 0.3, ShapeType::HorizontalLine);

    // A group begins where TIPO changes from one row to the next, so the opener's statement has to
    // sort by TIPO, or the same title is printed several times.
    Band& grupo = r.addGroupHeader(8, QStringLiteral("TIPO"));
    grupo.beforePrint = [this, ev](Band&) {
        // QRGroup1BeforePrint.
        const QString t = TituloDoTipo(evolQZCampo(ev, "TIPO"));
        if (!t.isEmpty()) w_Titulo = t;
        return true;
    };
    grupo.addExpression(0, 1, L, 6, [this] { return w_Titulo; }).setFont(Font(QStringLiteral("Arial"), 10, true)).align = Align::Center;

    // The height of 26 is the minimum: the signature block ends at 22 and the closing rule lies at
    // 25. A long text stretches the band beyond it.
    Band& det = r.addBand(BandType::Detail, 26);
    det.autoStretch = true;
    // The items below print w_Sinais, w_DataHora, w_usuario, funcao and CR, so the handler must
    // fill these for the current row before the items are evaluated.
    det.beforePrint = [this](Band&) {
        QRBand1BeforePrint();
        return true;
    };
    det.addExpression(0, 1, 15, 4, [ev] { return evolQZCampo(ev, "EVOLUCAO"); }).font = negrito;
    det.addExpression(16, 1, 60, 4, [this] { return w_DataHora; }).font = negrito;
    Item& sinais = det.addMemo(0, 6, L - 70, 5, [this] { return w_Sinais; });
    sinais.font = normal;
    // This pointer and the ones to the text, picture and line are kept because
    // QRBand1BeforePrint() resizes, hides or refills these items for each row.
    m_sinais = &sinais;
    Item& texto = det.addMemo(0, 12, L - 70, 5, [ev] { return evolQZTexto(evolQZCampo(ev, "CONTEUDO")); });
    texto.font = normal;
    m_texto = &texto;
    ImageItem& img = det.addImage(L - 60, 1, 50, 12, QImage());
    m_assinatura = &img;
    m_linha = &det.addShape(L - 60, 13, 50, 0.3, ShapeType::HorizontalLine);
    det.addExpression(L - 65, 14, 65, 4, [this] { return w_usuario; }).setFont(normal).align = Align::Center;
    det.addExpression(L - 65, 18, 30, 4, [this] { return funcao; }).setFont(normal).align = Align::Right;
    det.addExpression(L - 33, 18, 33, 4, [this] { return CR; }).font = normal;
    det.addShape(0, 25, L, 0.2, ShapeType::HorizontalLine);

    Band& rod = r.addBand(BandType::PageFooter, 6);
    // Returning false leaves the footer band out, which is how the parameter read in
    // QuickRepBeforePrint() takes effect.
    rod.beforePrint = [this](Band&) { return m_rodape; };
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 1, 70, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rod.addSystemData(72, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // w_RodapeBeforePrint: the typist is left out under OmitirEvolucao.
    rod.addExpression(100, 1, 100, 4, [this] {
        return m_omiteDigitador ? QString() : QStringLiteral("Digitador: ") + evolQZCampo(DadosUsuarios()->Vendedor, "A_NOME");
    }).font = pequena;
    rod.addLabel(L - 50, 1, 50, 4, QStringLiteral("Ficha_EvolucaoR2_QZ"), pequena).align = Align::Right;
}

TFicha_EvolucaoR2_QZ::~TFicha_EvolucaoR2_QZ() = default;

// The kind is trimmed and then matched exactly, so " 2 " gives "Evolução Médica" while a
// lower-case "n" finds nothing.
QString TFicha_EvolucaoR2_QZ::TituloDoTipo(const QString& tipo)
{
    static const struct {
        const char* tipo;
        const char* titulo;
    } titulos[] = {{"N", "Evolução de R.N."},
                   {"7", "Anotações de Enfermagem"},
                   {"1", "Evolução de Enfermagem"},
                   {"2", "Evolução Médica"},
                   {"3", "Evolução de Nutrição"},
                   {"4", "Evolução de Fisioterapia"},
                   {"5", "Evolução do Serviço Social"},
                   {"6", "Evolução do Serviço de Psicologia"},
                   {"8", "Evolução do Serviço de Fonoaudiologia"},
                   {"9", "Evolução do Serviço de Farmácia"},
                   {"0", "Evolução do Serviço de Odontologia"}};
    const QString t = tipo.trimmed();
    // The titles are narrow literals with accents and need fromUtf8(); the codes are plain ASCII,
    // so QLatin1String is enough to compare them.
    for (const auto& e : titulos)
        if (t == QLatin1String(e.tipo)) return QString::fromUtf8(e.titulo);
    return {};
}

// Joins the pieces in the order of the two tables, first the measured values and then a word for
// each sign noted. TEMPERATURA 36.5, FC 80 and SO2 98 give "Temperatura:36.5, FC:80, SO2:98%".
QString TFicha_EvolucaoR2_QZ::Sinais(db::Query* e)
{
    static const struct {
        const char* coluna;
        const char* rotulo;
        const char* depois;
    } numeros[] = {{"TEMPERATURA", "Temperatura:", ", "}, {"FR", "FR:", ", "},        {"FC", "FC:", ", "},
                   {"PAS", "PAS:", ", "},                 {"PAD", "PAD:", ", "},      {"PAM", "PAM:", ", "},
                   {"PIC", "PIC:", ", "},                 {"SO2", "SO2:", "%, "},     {"GLICEMIA", "glicemia:", ", "},
                   {"DOR", "escala de dor:", ", "},       {"VO", "VO:", ", "},        {"IV", "IV:", ", "},
                   {"MED", "MED:", ", "},                 {"SANGUE", "sangue:", ", "}, {"DIURESE", "diurese:", ", "},
                   {"GI", "GI:", ", "},                   {"DRE", "DRE:", ", "}};
    static const struct {
        const char* coluna;
        const char* palavra;
    } sinais[] = {{"SONOLENCIA", "sonolencia, "}, {"CONFUSAOMENTAL", "confusao mental, "}, {"AGITACAO", "agitação, "},
                  {"COMA", "coma, "},             {"DISPNEIA", "dispnéia, "},           {"NECESSITAO2", "necessita de o2, "}};
    QString linha;
    for (const auto& n : numeros) {
        const QString v = evolQZNumero(e, n.coluna);
        // Only a missing or NULL value is skipped here. A zero is the text "0" and still prints,
        // so DOR 0 gives "escala de dor:0".
        if (v.isEmpty()) continue;
        // A zero IV is no infusion.
        if (QLatin1String(n.coluna) == QLatin1String("IV") && v == QLatin1String("0")) continue;
        linha += QString::fromUtf8(n.rotulo) + v + QString::fromUtf8(n.depois);
    }
    // A sign counts as noted when its column holds any text; the value itself is not compared.
    for (const auto& s : sinais)
        if (!evolQZCampo(e, s.coluna).isEmpty()) linha += QString::fromUtf8(s.palavra);
    // Each piece ends in a comma and a blank, so the last two characters go. On an empty line
    // chop() does nothing, and QRBand1BeforePrint() relies on that empty result to close the gap.
    linha.chop(2);
    return linha;
}

// Works out what stays the same over the whole print: footer options, insurer, age and bed. The
// moment and birth date come from the row the query stands on, which is the first one after
// open().
void TFicha_EvolucaoR2_QZ::QuickRepBeforePrint()
{
    db::Query* ev = Evolucao;
    w_Leito.clear();
    w_Idade.clear();
    // An opener may already have opened the query. As Documento() closes it after each print, the
    // next print reads the rows afresh.
    if (!ev->active()) ev->open();
    // The two parameters work in opposite senses: S removes the footer here, and S removes only
    // the typist in the next line. With any other value both are printed.
    m_rodape = LeParametro(QStringLiteral("NaoExibirRodapeEvol")).trimmed() != QLatin1String("S");
    m_omiteDigitador = LeParametro(QStringLiteral("OmitirEvolucao")).trimmed() == QLatin1String("S");
    // Without rows there is no first entry to take insurer, age or bed from, and the captions
    // cleared above stay empty.
    if (ev->isEmpty()) return;
    // The header prints A_NOME from whatever row this shared query stands on, so it has to be
    // moved to the attendance's insurer before layout.
    db::Query* conv = DadosConvenios()->Convenio;
    if (!conv->active()) conv->open();
    const QString convenio = evolQZCampo(ev, "CONVENIO");
    if (!convenio.isEmpty()) conv->locate(QStringLiteral("CONVENIO"), {convenio.toInt()});
    const QDateTime primeira = ev->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
    db::Field* nasc = ev->findField(QStringLiteral("NASC"));
    // The age is counted up to the first entry and not up to today, so a later reprint shows the
    // same age.
    if (nasc && !nasc->isNull() && primeira.isValid())
        w_Idade = QString::number(core::CalculaIdade(nasc->asDateTime().date(), primeira.date()));

    // The bed of the latest period begun by the first entry: a period of that
    // same day counts when it began by the entry's minute.
    w_Leito = QStringLiteral("Leito de Observação");
    // The observation caption just set stands when there is no valid moment to compare with, and
    // also when the statement below finds no period.
    if (!primeira.isValid()) return;
    db::Query q;
    NaPrincipal(q);
    // The descending order with "first 1" leaves a single row. The inner joins drop a period whose
    // ward or bed has no row of its own.
    q.setSql(QStringList{QStringLiteral("SELECT first 1 I.DATA, I.DATAFIM, I.HORAFIM, I.CODIGOINT, I.LEITO, Alas.A_NOME, Leitos.A_NOME"),
                         QStringLiteral("FROM INTER4 I"), QStringLiteral("INNER JOIN ALAS alas on (Alas.A_ALA=I.A_ALA)"),
                         QStringLiteral("INNER JOIN Leitos Leitos on (Leitos.LEITO = I.LEITO)"),
                         QStringLiteral("WHERE I.CODIGOINT = :CODIGOINT AND ((I.DATA < :DIA) OR (I.DATA = :DIA AND "
                                        "(I.HORA IS NULL OR I.HORA <= :HORA)))"),
                         QStringLiteral("ORDER BY DATA DESC, HORA DESC")});
    q.setParam(QStringLiteral("CODIGOINT"), evolQZCampo(ev, "CODIGOCPS").toInt());
    q.setParam(QStringLiteral("DIA"), primeira.date());
    // The seconds are set to 59 so that the whole minute counts: for an entry at 14:30:10, a bed
    // period begun at 14:30:45 is accepted and one begun at 14:31:00 is not.
    q.setParam(QStringLiteral("HORA"), QTime(primeira.time().hour(), primeira.time().minute(), 59));
    q.open();
    // The ward and bed names are both called A_NOME, so they are read by position, 5 and 6. A
    // change to the select list must keep these places.
    if (!q.isEmpty()) w_Leito = q.field(5)->asString().trimmed() + QStringLiteral(",") + q.field(6)->asString().trimmed();
}

// Follows a chain for each entry: USER1 leads to the user, the user's MEDICO to the professional,
// and these two keys to the initials picture. Where a link is missing, the captions that depend on
// it stay empty.
void TFicha_EvolucaoR2_QZ::QRBand1BeforePrint()
{
    db::Query* ev = Evolucao;
    w_Sinais = Sinais(ev);
    // With no signs the line takes no room and the text moves up under the date.
    const double alturaSinais = w_Sinais.isEmpty() ? 0 : 5;
    m_sinais->visible = !w_Sinais.isEmpty();
    m_sinais->rect.setHeight(alturaSinais);
    const double h = m_texto->rect.height();
    // The top is set outright for each row, 11 with signs and 6 without, so no shift carries over
    // from the row before.
    m_texto->rect.moveTop(6 + alturaSinais);
    m_texto->rect.setHeight(h);

    const QDateTime momento = ev->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
    // The locale is named so that "ddd" gives the Portuguese weekday whatever language the machine
    // is set to.
    w_DataHora = momento.isValid() ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(momento, QStringLiteral("dd/MM/yyyy ddd hh:mm")) : QString();

    // These members outlive the row; if they were not cleared, an entry without a known user would
    // show the signer of the entry before it.
    w_usuario.clear();
    funcao.clear();
    CR.clear();
    m_assinatura->image = QImage();
    const QString user1 = evolQZCampo(ev, "USER1");
    QString medico;
    bool temUsuario = false;
    if (!user1.isEmpty()) {
        db::Query u;
        NaPrincipal(u);
        u.setSql(QStringLiteral("SELECT A_NOME, MATRICULA, MEDICO FROM USUARIOS WHERE CODIGO=:CODIGO"));
        u.setParam(QStringLiteral("CODIGO"), user1.toInt());
        u.open();
        temUsuario = !u.isEmpty();
        if (temUsuario) medico = u.field(2)->isNull() ? QString() : u.field(2)->asString().trimmed();
    }
    if (temUsuario) {
        // This stays empty unless a professional is found, and then no signing page is recorded
        // below. The recorded page counts from PaginaInicial: with 3 pages before the form, its
        // page 2 is stored as 5.
        QString cpf;
        // A user with no MEDICO gets no name or council lines, but the picture search below still
        // runs with the user's own code.
        if (!medico.isEmpty()) {
            db::Query m;
            NaPrincipal(m);
            // The inner join makes a professional whose council type is not in TISS12 count as not
            // found.
            m.setSql(QStringList{QStringLiteral("SELECT M.A_NOME, M.A_CREMEB, M.TIPOCONSELHO, M.A_CPF, T.DESCRICAO FROM MEDICOS M"),
                                 QStringLiteral("INNER JOIN TISS12 T ON (T.CODIGO=M.TIPOCONSELHO)"),
                                 QStringLiteral("WHERE M.A_MEDICOS=:MEDICO")});
            m.setParam(QStringLiteral("MEDICO"), medico.toInt());
            m.open();
            if (!m.isEmpty()) {
                w_usuario = m.field(0)->asString().trimmed();
                CR = QStringLiteral("nº ") + m.field(1)->asString().trimmed();
                funcao = m.field(2)->asString().trimmed();
                cpf = m.field(3)->asString().trimmed();
            }
        }
        // A page signed by nobody known is no signing position.
        if (Dados()->ProntuarioDigitalQZ && !cpf.isEmpty())
            Dados()->AssinaProntuario(evolQZCampo(ev, "CODIGOCPS"), cpf, QString::number(PaginaInicial + m_relatorio->pageNumber()),
                                      QStringLiteral("Ficha_EvolucaoR2_QZ"));
        // The initials of the user, or of the professional the user is.
        TSGBD* s = SGBD();
        // Pictures are read through a connection and transaction of their own. When that
        // connection is absent the picture stays null and the signature line is drawn.
        if (s->Imagens) {
            db::Query img(s->Imagens, s->TransImagens);
            img.setSql(QStringList{QStringLiteral("select IMAGEM, NOME, USER1 from IMAGENS"),
                                   QStringLiteral("where ((UPPER(TIPO) = :Tipo) OR (UPPER(TIPO) = :Tipo1)) and NOME = :NOME "),
                                   QStringLiteral("ORDER BY CODIGO"), QStringLiteral("ASC")});
            // The type is a word joined to a key: user 12 who is professional 7 is searched as
            // USUARIO12 or MEDICOS7.
            img.setParam(QStringLiteral("Tipo"), QStringLiteral("USUARIO") + user1);
            img.setParam(QStringLiteral("Tipo1"), QStringLiteral("MEDICOS") + medico);
            img.setParam(QStringLiteral("NOME"), QStringLiteral("RUBRICA"));
            img.open();
            // Only the first row by CODIGO is used, whichever of the two types it has. Bytes that
            // fromData() cannot decode give a null image, which counts as no picture.
            if (!img.isEmpty() && !img.field(0)->isNull()) m_assinatura->image = QImage::fromData(img.field(0)->value().toByteArray());
        }
    }
    // With no initials the signature line stands in for them.
    m_assinatura->visible = !m_assinatura->image.isNull();
    m_linha->visible = m_assinatura->image.isNull();
}

report::Document TFicha_EvolucaoR2_QZ::Documento()
{
    QuickRepBeforePrint();
    // The query must still be open here, because the bands read their fields while they are being
    // laid out.
    report::Document doc = m_relatorio->layout();
    // QuickRepAfterPrint.
    Evolucao->close();
    return doc;
}
