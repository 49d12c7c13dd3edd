/*
 * Builds label texts from the current patient or a range of patient codes, sends them to printer
 * ports, and fills and previews the patient's envelope. The button handlers fetch a row, turn it
 * into bytes with one of the text builders and pass these to a common sender, which either writes
 * to the port or offers a page drawn by the report engine. Column values are read through small
 * helpers that clean them before they join any printer text. The envelope is a shared object, so
 * its handler fills it, previews it and then puts it back. Port names are resolved through a
 * callback that must be installed before a port is looked up.
 */
#include "patients/Etiquetas.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#include "data/Acessos.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/Dados.h"
#include "data/U_SGBD.h"
#include "patients/Envelope.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace etiquetas {

namespace {

const QString kEtiquetasFimLinha = QStringLiteral("\r\n");

// A column as the labels print it: no control character of the data reaches
// the printer, where it would end a line or a field and start a command.
QString etiquetasCampo(const db::Query& q, const char* nome)
{
    // A column absent from the query gives an empty text, so one builder can serve queries with
    // different column lists.
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    return f ? os::RawPrinter::dataText(f->asString()) : QString();
}

// A column inside a ZPL field: the caret and the tilde start commands.
QString etiquetasZpl(const db::Query& q, const char* nome)
{
    // Works like etiquetasCampo but with the ZPL cleaning; use it for whatever text goes between
    // ^FD and ^FS.
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    return f ? os::RawPrinter::zplText(f->asString()) : QString();
}

QString etiquetasData(const db::Query& q, const char* nome)
{
    // A null date becomes an empty text instead of a made-up day. The result holds digits and
    // slashes alone, so it needs no cleaning for the printer or for ZPL.
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    if (!f || f->isNull()) return {};
    return f->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Ends each line, the last one too, so an empty entry becomes a bare CR LF that feeds one line of
// paper: the list "A", "" gives A, CR LF, CR LF.
QByteArray etiquetasLinhas(const QStringList& linhas)
{
    QByteArray r;
    for (const QString& l : linhas) r += os::RawPrinter::ansi(l + kEtiquetasFimLinha);
    return r;
}

// District and city are trimmed so that the separators sit close to the words, as in "Centro,
// Santos/SP CEP:11000000". The separators are printed even when a column is empty.
QString etiquetasEndereco(const db::Query& p)
{
    return etiquetasCampo(p, "BAIRRO").trimmed() + QStringLiteral(", ") + etiquetasCampo(p, "CIDADE").trimmed() +
           QStringLiteral("/") + etiquetasCampo(p, "UF") + QStringLiteral(" CEP:") + etiquetasCampo(p, "CEP");
}

// Holds the one replaceable viewer of the labels. It is returned by reference, so assigning to the
// result installs a viewer for the later calls of etiquetasEnvia; while it is unset, the preview
// window is used.
std::function<void(const report::Document&)>& etiquetasMostra()
{
    static std::function<void(const report::Document&)> mostra;
    return mostra;
}

// The lines of a label as the printer receives them, without its control
// characters, on a page of the label's size in a fixed-pitch font.
report::Document etiquetasDocumentoTexto(const QString& titulo, const QByteArray& bytes, double largura, double altura)
{
    // The text ends with CR LF, so the split gives one empty entry more than there are lines; the
    // loop that drops blank lines at the end removes it together with the paper feed.
    QStringList linhas = QString::fromLatin1(bytes).split(kEtiquetasFimLinha);
    for (QString& l : linhas) {
        l.remove(QChar(15));
        l.remove(QChar(18));
        l.remove(QChar(26));
    }
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    // The margins of 3 mm on each side take 6 mm from width and height. On a 100 x 70 page the
    // band is 64 mm high and holds 17 lines of 3.6 mm; the condensed label needs 16 once its last
    // blank lines are gone, which is 57.6 mm.
    report::Report r;
    r.title = titulo;
    r.setCustomPage(largura, altura, report::Orientation::Portrait, {3, 3, 3, 3});
    report::Band& banda = r.addBand(report::BandType::Detail, altura - 6);
    const report::Font fonte(QStringLiteral("Liberation Mono"), 8);
    for (int i = 0; i < linhas.size(); ++i) banda.addLabel(0, i * 3.6, largura - 6, 3.6, linhas.at(i), fonte);
    return r.layout();
}

// The ports of config.ini: [portas] LPT1=/dev/usb/lp0, LPT2=fila:etiquetas.
void etiquetasPortas()
{
    // Keeps a resolver that is already set, so another one installed earlier wins. The callback
    // reads IniConfig at each lookup, so the settings may be loaded after it is installed; without
    // them each port resolves to an empty text.
    if (!os::RawPrinter::hasResolver())
        os::RawPrinter::setResolver([](const QString& p) {
            return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("portas"), p) : QString();
        });
}

// A port that is not configured offers the label through the report engine
// (preview, printer of the system, PDF) and says where the port is set.
void etiquetasEnvia(const QString& porta, const QByteArray& bytes, const std::function<report::Document()>& visual)
{
    // The resolver has to be in place before target() is asked, or a configured port could look
    // unconfigured.
    etiquetasPortas();
    // An empty `visual` skips the question and goes straight to send(), which suits callers that
    // print many labels in a row.
    if (os::RawPrinter::target(porta).isEmpty() && visual) {
        const QString p = porta.trimmed();
        if (ui::showMessage(ui::MsgKind::Confirmation,
                            QStringLiteral("A porta de impressão \"%1\" não está configurada.\r"
                                           "Ela é definida no arquivo config.ini, seção [portas] (por exemplo %1=/dev/usb/lp0 "
                                           "ou %1=fila:etiquetas).\r\rDeseja visualizar a etiqueta para imprimir ou salvar em PDF?")
                                .arg(p),
                            ui::Buttons::YesNo) != ui::Answer::Yes)
            return;
        // The page is built only after the user agrees, so a configured port or a refusal costs no
        // layout.
        const report::Document doc = visual();
        if (etiquetasMostra())
            etiquetasMostra()(doc);
        else
            report::preview(doc, QApplication::activeWindow());
        return;
    }
    os::RawPrinter::send(porta, bytes);
}

QString etiquetasUserIni(const char* secao, const char* chave, const char* padrao)
{
    // The default serves twice: for a key the user's file lacks and for a run in which no user
    // file is loaded.
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QString::fromLatin1(secao), QString::fromLatin1(chave),
                                                                   QString::fromLatin1(padrao))
                                : QString::fromLatin1(padrao);
}

// Gives the shared patient query only when it is open and has a row, else null, so callers can
// read columns after a single null test. The pointer belongs to the data module and must not be
// deleted.
db::Query* etiquetasPaciente()
{
    TDados* d = Dados();
    db::Query* p = d ? DadosPacientes()->Paciente : nullptr;
    if (!p || !p->active() || p->isEmpty()) return nullptr;
    return p;
}

// Follows the same tests as etiquetasPaciente; with no company record open the label simply has an
// empty first line.
QString etiquetasRazaoSocial()
{
    TDados* d = Dados();
    db::Query* e = d ? DadosEmpresa()->Empresas : nullptr;
    if (!e || !e->active() || e->isEmpty()) return {};
    return etiquetasCampo(*e, "RAZAOSOCIAL");
}

}  // namespace

// Both forms come to nine lines, blank ones included, so either feeds the same length of paper;
// keep that count when adding or removing a line. The form chosen by `simples` uses neither the
// company's name nor `hoje`.
QByteArray textoEtiqueta2(const db::Query& p, bool simples, const QString& razaoSocial, const QDate& hoje)
{
    if (simples)
        return etiquetasLinhas({
            etiquetasCampo(p, "A_NOME") + QStringLiteral(" - ") + etiquetasCampo(p, "CODIGOPAC"),
            etiquetasCampo(p, "ENDERECO"),
            etiquetasEndereco(p),
            QStringLiteral("Nasc.:") + etiquetasData(p, "NASC") + QStringLiteral(" Doc. Id:") + etiquetasCampo(p, "IDENTIDADE"),
            QStringLiteral("Pai:") + etiquetasCampo(p, "PAI"),
            QStringLiteral("Mae:") + etiquetasCampo(p, "MAE"),
            QStringLiteral("Naturalidade:") + etiquetasCampo(p, "NATURALIDADE"),
            QString(),
            QString(),
        });
    return etiquetasLinhas({
        os::RawPrinter::dataText(razaoSocial),
        QStringLiteral(" "),
        etiquetasCampo(p, "A_NOME"),
        QStringLiteral("Data:") + hoje.toString(QStringLiteral("dd/MM/yyyy")),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
    });
}

// Builds one block of nine lines and doubles it. In the first line condensed type covers the date,
// is switched off for the patient's code so that it prints larger, and is switched on again for
// the lines that follow. The age is worked out for `hoje`, which makes the text repeatable for a
// given row and day.
QByteArray textoEtiquetaCondensada(const db::Query& p, const QString& convenio, const QDate& hoje)
{
    const db::Field* nasc = p.findField(QStringLiteral("NASC"));
    const QDate dataNasc = nasc && !nasc->isNull() ? nasc->asDateTime().date() : QDate();
    // ESC/P: SI (15) selects condensed type, DC2 (18) ends it.
    const QStringList bloco = {
        QChar(15) + QStringLiteral("DATA:") + etiquetasData(p, "DATA1") + QChar(18) + QStringLiteral("  Cod Pac: ") +
            etiquetasCampo(p, "CODIGOPAC") + QChar(15),
        core::CompletaEspacos(etiquetasCampo(p, "A_NOME"), 50),
        QStringLiteral("ENDERECO:") + etiquetasCampo(p, "ENDERECO"),
        QStringLiteral("         ") + etiquetasEndereco(p),
        QStringLiteral("SEXO:") + etiquetasCampo(p, "SEXO") + QStringLiteral(" IDADE:") +
            QString::number(core::CalculaIdade(dataNasc, hoje)) + QStringLiteral(" anos"),
        QStringLiteral("CONVENIO:") + os::RawPrinter::dataText(convenio),
        QStringLiteral("Titular:") + etiquetasCampo(p, "SEGURADO").trimmed() + QStringLiteral(" Matr.:") +
            etiquetasCampo(p, "MATRICULA").trimmed(),
        QString(),
        QString(),
    };
    // Two blocks of nine lines make 18, and the two empty lines that close the first block
    // separate the copies.
    return etiquetasLinhas(bloco + bloco);
}

std::function<void(const report::Document&)>& mostraEtiqueta() { return etiquetasMostra(); }

// Gives other units the sending path of the buttons, with its question and its fallback page.
void envia(const QString& porta, const QByteArray& bytes, const std::function<report::Document()>& visual)
{
    etiquetasEnvia(porta, bytes, visual);
}

report::Document documentoTexto(const QString& titulo, const QByteArray& bytes, double largura, double altura)
{
    return etiquetasDocumentoTexto(titulo, bytes, largura, altura);
}

// The detail band repeats for each row of `linhas`, and the expressions read the row that is
// current while layout() runs, so the query must be open and outlive this call. The page of 100 x
// 40 mm less its margins leaves 92 x 34 mm, which is where the label width and the band height
// come from; the last text line ends at 30 mm.
report::Document documentoEtiquetasCodigo(db::Query& linhas)
{
    report::Report r;
    r.title = QStringLiteral("Etiquetas de Prontuário");
    r.setCustomPage(100, 40, report::Orientation::Portrait, {4, 3, 4, 3});
    report::Band& b = r.addBand(report::BandType::Detail, 34);
    b.addDbBarcode(0, 0, 60, 12, report::BarcodeType::Code39, QStringLiteral("CODIGOPAC"));
    const report::Font fonte(QStringLiteral("Liberation Sans"), 8);
    b.addExpression(0, 14, 92, 4, [&linhas] { return QStringLiteral("Nome: ") + etiquetasCampo(linhas, "A_NOME").left(40); }).font = fonte;
    b.addExpression(0, 18, 92, 4, [&linhas] { return QStringLiteral("Cartao SUS: ") + etiquetasCampo(linhas, "MATRICULA"); }).font = fonte;
    b.addExpression(0, 22, 92, 4, [&linhas] { return QStringLiteral("Mae:") + etiquetasCampo(linhas, "MAE"); }).font = fonte;
    b.addExpression(0, 26, 92, 4, [&linhas] {
         return QStringLiteral("Nasc: ") + etiquetasData(linhas, "NASC") + QStringLiteral("    Sexo:") + etiquetasCampo(linhas, "SEXO");
     }).font = fonte;
    r.setDataSet(&linhas);
    return r.layout();
}

// One label runs from ^XA to ^XZ, so the results for several rows can be joined one after another.
// Positions are in dots: the bars start at 35 and end at 83, and the four text lines follow from
// 110 in steps of 20. A value longer than its line is not wrapped.
QByteArray textoEtiquetaZPL(const db::Query& l)
{
    // ^B3: Code 39 of the patient's code, 48 dots high. ^CI28: the label's
    // text is UTF-8, the form it is sent in, so accents print on any printer.
    const QStringList linhas = {
        QStringLiteral("^XA"),
        QStringLiteral("^CI28"),
        QStringLiteral("PQ1"),
        QStringLiteral("^LH0,0"),
        QStringLiteral("^FO130,35^B3N,,48^PQ^FD") + etiquetasZpl(l, "CODIGOPAC") + QStringLiteral("^FS"),
        QStringLiteral("^FO130,110^AD^FDNome: ") + etiquetasZpl(l, "A_NOME").left(40) + QStringLiteral("^FS"),
        QStringLiteral("^FO130,130^AD^FDCartao SUS: ") + etiquetasZpl(l, "MATRICULA") + QStringLiteral("^FS"),
        QStringLiteral("^FO130,150^AD^FDMae:") + etiquetasZpl(l, "MAE") + QStringLiteral("^FS"),
        QStringLiteral("^FO130,170^AD^FDNasc: ") + etiquetasData(l, "NASC") + QStringLiteral("    Sexo:") +
            etiquetasZpl(l, "SEXO") + QStringLiteral("^FS"),
        QStringLiteral("^LL250"),
        QStringLiteral("^XZ"),
    };
    // The lines are encoded here and not by etiquetasLinhas, whose code page would contradict the
    // ^CI28 command.
    QByteArray r;
    for (const QString& linha : linhas) r += (linha + kEtiquetasFimLinha).toUtf8();
    return r;
}

void w_EtiquetaClick()
{
    ui::runGuarded([] {
        db::Query* p = etiquetasPaciente();
        if (!p) return;
        // Only the exact word "simples" chooses the longer form; a missing key or another spelling
        // gives the one with the company's name.
        const bool simples = etiquetasUserIni("relatorios", "tipoetiqueta", "") == QLatin1String("simples");
        const QByteArray texto = textoEtiqueta2(*p, simples, etiquetasRazaoSocial(), QDate::currentDate());
        // The same bytes serve the printer and the fallback page, so the preview shows what would
        // have been printed.
        etiquetasEnvia(etiquetasUserIni("impressao", "portprint", "LPT1"), texto, [p, texto] {
            return etiquetasDocumentoTexto(QStringLiteral("Etiqueta - ") + etiquetasCampo(*p, "A_NOME").trimmed(), texto, 100, 40);
        });
    });
}

void BitBtn5Click(const QString& convenioMostrado)
{
    ui::runGuarded([&] {
        // The patient is looked up before the question, so no question appears when there is
        // nothing to print.
        db::Query* p = etiquetasPaciente();
        if (!p) return;
        if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir etiqueta?"), ui::Buttons::YesNo) !=
            ui::Answer::Yes)
            return;
        const QByteArray texto = textoEtiquetaCondensada(*p, convenioMostrado, QDate::currentDate());
        etiquetasEnvia(etiquetasUserIni("impressao", "portprint2", "LPT2"), texto, [p, texto] {
            return etiquetasDocumentoTexto(QStringLiteral("Etiqueta - ") + etiquetasCampo(*p, "A_NOME").trimmed(), texto, 100, 70);
        });
    });
}

void w_Etiqueta2Click()
{
    // With no current patient both boxes start empty, and leaving them so ends in the invalid code
    // error below.
    db::Query* p = etiquetasPaciente();
    const QString atual = p ? etiquetasCampo(*p, "CODIGOPAC") : QString();
    // Cancelling a box keeps its default.
    const QString inicio = ui::inputBox(QStringLiteral("Inicio"), QStringLiteral("Codigo:"), atual).value_or(atual);
    const QString fim = ui::inputBox(QStringLiteral("Final"), QStringLiteral("Codigo:"), atual).value_or(atual);
    ui::runGuarded([&] {
        // The codes are bound as numbers; anything else is refused here.
        bool ok1 = false, ok2 = false;
        // toLongLong refuses empty text and letters through its flag. Keeping both defaults prints
        // the current patient's label alone, since the range includes its two ends: 120 to 125
        // takes in up to six patients. A first code above the last selects no rows.
        const qint64 de = inicio.trimmed().toLongLong(&ok1);
        const qint64 ate = fim.trimmed().toLongLong(&ok2);
        if (!ok1 || !ok2) throw std::runtime_error("Código de paciente inválido.");
        TSGBD* s = SGBD();
        db::Query q(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
        q.setSql(QStringLiteral("SELECT CODIGOPAC, A_NOME, MATRICULA, SEXO, MAE, NASC FROM PACIENTE "
                                "WHERE CODIGOPAC >= :INICIO AND CODIGOPAC <= :FIM ORDER BY CODIGOPAC"));
        q.setParam(QStringLiteral("INICIO"), de);
        q.setParam(QStringLiteral("FIM"), ate);
        q.open();
        // The port comes from the shared parameters, not from the user's file as for the other two
        // labels.
        QString porta = LeParametro(QStringLiteral("portaPadraoTLP2844")).trimmed();
        if (porta.isEmpty()) porta = QStringLiteral("LPT1");
        etiquetasPortas();
        // The port is tested once for the whole range, so the user answers one question and gets
        // one document with a page per label, instead of a question for each patient.
        if (os::RawPrinter::target(porta).isEmpty()) {
            // Without the label printer: the labels of the range, one a page, with their bar code.
            QByteArray todas;
            for (q.first(); !q.eof(); q.next()) todas += textoEtiquetaZPL(q);
            etiquetasEnvia(porta, todas, [&q] { return documentoEtiquetasCodigo(q); });
            return;
        }
        // Each label is sent on its own with no fallback page, as the port was found configured
        // just above.
        for (q.first(); !q.eof(); q.next()) etiquetasEnvia(porta, textoEtiquetaZPL(q), {});
    });
    ui::information(QStringLiteral("Fim de impressao de etiqueta"));
}

// Sets the switches of the shared envelope first, whether or not there is a patient, and then
// writes the addressee's texts. Call restauraEnvelope afterwards, because the changes stay on the
// object.
void preencheEnvelope(TEnvelope& env)
{
    db::Query* p = etiquetasPaciente();
    env.w_Att->text.clear();
    const bool postoSaude = LeParametro(QStringLiteral("FichaPostoSaude")) == QLatin1String("S");
    for (report::Item* i : {env.QRLabel4, env.w_nasc, env.QRLabel5, env.w_rg, env.QRLabel6, env.w_matricula})
        i->visible = postoSaude;
    env.mostraEmpresa(false);
    // A width of zero hides the two small pictures of the company block; restauraEnvelope gives
    // them back their 5.
    env.w_ImagEmail->rect.setWidth(0);
    env.w_ImagHtml->rect.setWidth(0);
    if (!p) return;
    env.w_rg->text = etiquetasCampo(*p, "IDENTIDADE");
    env.w_nasc->text = etiquetasData(*p, "NASC");
    env.w_matricula->text = etiquetasCampo(*p, "MATRICULA");
    // The trip through a number drops leading zeros and blanks, so "000123" prints as "123".
    env.w_Codigo->text = QString::number(etiquetasCampo(*p, "CODIGOPAC").toLongLong());
    env.w_Nome->text = etiquetasCampo(*p, "A_NOME");
    // The complement is added only when filled in, which avoids a doubled comma: "Rua A, 10, Apto
    // 2, Centro" or "Rua A, 10, Centro".
    QString e3 = etiquetasCampo(*p, "ENDERECO") + QStringLiteral(", ") + etiquetasCampo(*p, "NUMERO");
    const QString complemento = etiquetasCampo(*p, "COMPLEMENTO").trimmed();
    if (!complemento.isEmpty()) e3 += QStringLiteral(", ") + complemento;
    e3 += QStringLiteral(", ") + etiquetasCampo(*p, "BAIRRO");
    env.w_Endereco3->text = e3;
    // The mask takes the digits alone, so a postal code stored as "12345678" or "12345-678" prints
    // as 12.345-678.
    env.w_Endereco4->text = etiquetasCampo(*p, "CIDADE") + QStringLiteral(" / ") + etiquetasCampo(*p, "UF") +
                            QStringLiteral("   C.E.P.:") + envelopeMascara(etiquetasCampo(*p, "CEP"), QStringLiteral("99.999-999"));
}

// Counterpart of preencheEnvelope for the company block and its pictures; a new change to the
// layout made there needs its reverse here.
void restauraEnvelope(TEnvelope& env)
{
    env.w_ImagEmail->rect.setWidth(5);
    env.w_ImagHtml->rect.setWidth(5);
    env.w_Codigo->text.clear();
    env.mostraEmpresa(true);
}

void w_EnvelopeClick(QWidget* parent)
{
    ui::runGuarded([&] {
        // Registers the program in the catalogue; the print does not depend on the answer.
        ChecaAcessoPrograma(QStringLiteral("Impressão de Envelope"), 3, 9, -1, QStringLiteral("T"));
        TEnvelope& env = Envelope();
        preencheEnvelope(env);
        // The destructor restores the shared envelope when the block is left, also when layout or
        // preview throws. It runs after preview() returns, so the preview works on the filled
        // form.
        struct Restaura {
            TEnvelope& e;
            ~Restaura() { restauraEnvelope(e); }
        } restaura{env};
        env.QuickRepBeforePrint();
        env.relatorio().preview(parent);
    });
}

}  // namespace etiquetas
