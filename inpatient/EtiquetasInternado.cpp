/*
 * Turns one inpatient admission into labels, either as raw bytes for a printer port or as report
 * pages. daLinha copies a query row into a Dados, and the builders after it take that value
 * without touching the database. The byte builders first pass the data through etqIntLimpo, while
 * the document builders use it as it is. The button functions at the end choose a format, ask for
 * a quantity where the format needs one, and hand etiquetas::envia both the bytes and a function
 * that builds pages of the same labels. The ZPL path must call completaPaciente first, because
 * daLinha does not fill the mother and the CPF.
 */
#include "inpatient/EtiquetasInternado.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <exception>
#include <functional>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "patients/Etiquetas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace etiquetainternado {

namespace {

// Ends every line sent to a port. The EPL2 builder also places it inside its own commands, so
// changing it alters the spacing there twice.
const QString kEtqIntFim = QStringLiteral("\r\n");

// A column the query does not have reads as empty text, so the same reader serves lists with
// different columns.
QString etqIntCampo(const db::Query& q, const char* nome)
{
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    return f ? f->asString().trimmed() : QString();
}

// A missing or null date comes back as an invalid QDate, which etqIntCurta then prints as nothing.
QDate etqIntData(const db::Query& q, const char* nome)
{
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    return f && !f->isNull() ? f->asDateTime().date() : QDate();
}

QString etqIntCurta(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString etqIntPad(const QString& t, int n) { return core::CompletaEspacos(t, n); }

// What a label prints, every text of the data without control characters:
// a line break stored in a name would end the field and the command, and the
// printer would take the rest of the line as a command of its own.
Dados etqIntLimpo(Dados d)
{
    // The dates need no cleaning because they are formatted from QDate. A text field added to
    // Dados has to be added to this list as well, or its control characters reach the byte
    // builders.
    for (QString* t : {&d.nome, &d.leito, &d.convenio, &d.codigocps, &d.medico, &d.tipo, &d.codigopac, &d.mae, &d.cpf})
        *t = os::RawPrinter::dataText(*t);
    return d;
}

// Texts inside EPL2 and ZPL fields: no value of the data ends its field or
// starts a command.
QString etqIntEpl(const QString& t) { return os::RawPrinter::eplText(t); }

QString etqIntZpl(const QString& t) { return os::RawPrinter::zplText(t); }

// Each line is converted to the Windows code page together with its line end, and the last one
// gets a line end too. Text that must leave as UTF-8 cannot go through here.
QByteArray etqIntLinhas(const QStringList& linhas)
{
    QByteArray r;
    for (const QString& l : linhas) r += os::RawPrinter::ansi(l + kEtqIntFim);
    return r;
}

// The default serves twice: it is the result when the settings object does not exist, and it is
// handed to readString for the lookup itself.
QString etqIntConfig(const char* secao, const char* chave, const char* padrao)
{
    return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QString::fromLatin1(secao), QString::fromLatin1(chave),
                                                                 QString::fromLatin1(padrao))
                               : QString::fromLatin1(padrao);
}

// Same rule as etqIntConfig, but read from the user's settings instead of the installation's.
QString etqIntUsuario(const char* secao, const char* chave, const char* padrao)
{
    return Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QString::fromLatin1(secao), QString::fromLatin1(chave),
                                                                   QString::fromLatin1(padrao))
                                : QString::fromLatin1(padrao);
}

// One label of the sheets: caption in bold, value beside it.
// One label of the sheets: caption in bold, value beside it; a value too
// long for the line goes on in the lines below, as many as `linhas`.
void etqIntLinha(report::Band& b, double x, double y, const QString& rotulo, const QString& valor, double largura, int linhas = 1)
{
    // The caption takes the first 22 of the width and the value the rest: with a width of 94 the
    // value gets 72. Two lines make a box 9 high, so a caller that asks for two has to leave at
    // least that much before its next line.
    const report::Font negrito(QStringLiteral("Arial"), 9, true);
    const report::Font normal(QStringLiteral("Arial"), 9);
    b.addLabel(x, y, 22, 4.5, rotulo, negrito);
    b.addLabel(x + 22, y, largura - 22, 4.5 * linhas, valor, normal).setWordWrap(linhas > 1);
}

}  // namespace

// Only the name column depends on `ala`; the other columns have the same names in both lists. The
// fields mae and cpf stay empty here.
Dados daLinha(const db::Query& l, bool ala)
{
    Dados d;
    d.nome = etqIntCampo(l, ala ? "NOMEPAC" : "NOMEPACIENTE");
    d.leito = etqIntCampo(l, "A_NOME");
    d.convenio = etqIntCampo(l, "CONVENIO");
    d.admissao = etqIntData(l, "A_DATAFAT");
    // The code becomes text only when there is one, so an admission without a code prints a blank
    // and not a number.
    const db::Field* cps = l.findField(QStringLiteral("CODIGOCPS"));
    d.codigocps = cps && !cps->isNull() ? QString::number(cps->asInteger()) : QString();
    d.nasc = etqIntData(l, "NASC");
    d.medico = etqIntCampo(l, "MEDICO");
    d.tipo = etqIntCampo(l, "A_TIPO");
    // A null patient code must stay empty text, because completaPaciente tests for that before it
    // queries.
    const db::Field* pac = l.findField(QStringLiteral("CODIGOPAC"));
    d.codigopac = pac && !pac->isNull() ? QString::number(pac->asInteger()) : QString();
    return d;
}

// Leaves the data untouched when there is no patient code, no database or no such patient, so the
// label still prints with what the row gave.
void completaPaciente(Dados& d)
{
    if (d.codigopac.isEmpty() || !SGBD()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT MAE, A_CPF, NASC FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), d.codigopac.toLongLong());
    q.open();
    if (q.isEmpty()) return;
    d.mae = etqIntCampo(q, "MAE");
    d.cpf = etqIntCampo(q, "A_CPF");
    // The birth date from the list row wins; the patient's record only fills a gap.
    if (!d.nasc.isValid()) d.nasc = etqIntData(q, "NASC");
}

// The caller appends the result after a dash, so bed "101" with type "2" prints as "101-APTO" and
// with an unknown type as "101-".
QString acomodacao(const QString& aTipo)
{
    const QString t = aTipo.trimmed();
    if (t == QLatin1String("1")) return QStringLiteral("ENF");
    if (t == QLatin1String("2")) return QStringLiteral("APTO");
    if (t == QLatin1String("3")) return QStringLiteral("UTI");
    return {};
}

// Builds the five lines of a label once for each column, then repeats them. For a quantity of 5
// the loop writes two pairs of six lines, the odd branch adds six lines with the left column
// alone, and the character 26 closes the text. With zero or a negative quantity only that closing
// line is produced.
QByteArray textoEtiquetasTexto(const Dados& dados, int quantidade, const QString& idade)
{
    const Dados d = etqIntLimpo(dados);
    const QString nome = d.nome.left(38);
    const QString leito = d.leito.left(33) + QLatin1Char('-') + acomodacao(d.tipo);
    // Admission on 5 March 2024 with code 12345 gives "05/03/2024  CPS.:12345". Without a date the
    // text starts at the two blanks.
    const QString dataCps = etqIntCurta(d.admissao) + QStringLiteral("  CPS.:") + d.codigocps.left(9);
    const QString convIdade = d.convenio.left(20) + QStringLiteral(" Idade:") + idade;
    const QString dr = d.medico.left(27);
    const QStringList esquerda = {
        QStringLiteral("Nome.:") + etqIntPad(nome, 30),      QStringLiteral("Leito:") + etqIntPad(leito, 29),
        QStringLiteral("Data.:") + etqIntPad(dataCps, 30),   QStringLiteral("Conv.:") + etqIntPad(convIdade, 30),
        QStringLiteral("Dr(a):") + etqIntPad(dr, 30),
    };
    // The extra blanks keep the right column aligned. "Nome.:" plus 30 is 36 characters and one
    // blank puts the next caption at 37; "Leito:" plus 29 is 35 and two blanks reach the same 37.
    // Change a width on the left and the blanks here must follow.
    const QStringList direita = {
        QStringLiteral(" Nome.:") + etqIntPad(nome, 30),     QStringLiteral("  Leito:") + etqIntPad(leito, 29),
        QStringLiteral(" Data.:") + etqIntPad(dataCps, 30),  QStringLiteral(" Conv.:") + etqIntPad(convIdade, 30),
        QStringLiteral(" Dr(a):") + etqIntPad(dr, 30),
    };
    QStringList linhas;
    for (int par = 0; par < quantidade / 2; ++par) {
        // Lines are joined by index, so both lists need the same number of lines in the same
        // order.
        for (int i = 0; i < esquerda.size(); ++i) linhas << esquerda.at(i) + direita.at(i);
        // The blank line separates this label from the one below it. It is the sixth line of the
        // label's height on the paper, so it also follows the last label.
        linhas << QStringLiteral(" ");
    }
    // The last label of an odd quantity is printed too, on its own.
    if (quantidade > 0 && quantidade % 2 == 1) {
        linhas << esquerda;
        linhas << QStringLiteral(" ");
    }
    // Added after the data was cleaned, so this control character is the builder's own and cannot
    // have come from a name. It goes out as a line with its own CR LF.
    linhas << QString(QChar(26));
    return etqIntLinhas(linhas);
}

// All labels are drawn into one image before a single print command. The quantity therefore
// changes the vertical positions and not the number of copies.
QByteArray textoEtiquetaEPL2(const Dados& dados, int quantidade)
{
    const Dados d = etqIntLimpo(dados);
    const QString q = QStringLiteral("\"");
    // Each command carries its own CR LF and the write adds one more: the
    // printer sees an empty line after every command, as it always has.
    const QString fim = kEtqIntFim;
    // I8,A: the Windows Latin 1 code page the text goes out in, so that
    // accents print whatever the printer was set to.
    QStringList linhas{QStringLiteral("N"), QStringLiteral("I8,A,001")};
    // Escaped once and used twice, in the bar code and in the readable line under it.
    const QString cps = etqIntEpl(d.codigocps);
    for (int i = 0; i < quantidade; ++i) {
        // Top of this label in the image. The third label has i = 2 and starts at 660, so its age
        // line, 235 further down, lands at 895.
        const int y = 330 * i;
        // Makes one text command at an offset from the label's top: in the second label an offset
        // of 85 gives "A38,415,0,1,2,2,N," and the quoted text. The quotes are added here without
        // escaping, so data passed in `t` must already have gone through etqIntEpl.
        const auto texto = [&](int dy, const QString& t, const char* tamanho = "2,2") {
            return QStringLiteral("A38,") + QString::number(y + dy) + QStringLiteral(",0,1,") + QLatin1String(tamanho) +
                   QStringLiteral(",N,") + q + t + q + fim;
        };
        // The bars are 80 dots high and end above the first text, which starts at 85. The N leaves
        // out the readable digits, since the next command prints the code as text.
        linhas << QStringLiteral("B200,") + QString::number(y) + QStringLiteral(",0,1,2,8,80,N,") + q + cps + q + fim;
        linhas << texto(85, QStringLiteral("Prontuario:") + cps);
        // The name is cut to 25 characters before it is escaped. Cutting afterwards could split an
        // escape sequence and leave half of it in the command.
        linhas << texto(115, QStringLiteral("Paciente..:") + etqIntEpl(d.nome.left(25)));
        linhas << texto(145, QStringLiteral("Convenio..:") + etqIntEpl(d.convenio.left(25)));
        linhas << texto(175, QStringLiteral("Prof. ....:") + etqIntEpl(d.medico.left(25)));
        linhas << texto(205, QStringLiteral("Data Nasc.:") + etqIntCurta(d.nasc));
        // The age is counted up to the admission date, so a label printed again days later shows
        // the same age.
        linhas << texto(235, QStringLiteral("Idade.....:") + etqIntEpl(core::IdadeExtenso(d.nasc, d.admissao)));
        linhas << texto(265, QStringLiteral("*** INTERNACAO ***"), "3,3");
    }
    // One copy only, because the loop has already drawn every label asked for. Putting the
    // quantity here as well would multiply the labels.
    linhas << QStringLiteral("P1");
    return etqIntLinhas(linhas);
}

// Repeats a complete program, from ^XA to ^XZ, for each label, so no position depends on the
// label's number. Every value of the data passes through etqIntZpl; the dates are formatted here
// and contain only digits and slashes.
QByteArray textoEtiquetaZPL(const Dados& dados, int quantidade)
{
    const Dados d = etqIntLimpo(dados);
    // Two-digit years, so that admission and birth fit on one line: 5 March 2024 prints as
    // 05/03/24.
    const auto curta = [](const QDate& x) { return x.isValid() ? x.toString(QStringLiteral("dd/MM/yy")) : QString(); };
    QStringList linhas;
    // ^CI28: every label program says its text is UTF-8, the form it is sent in.
    for (int i = 0; i < quantidade; ++i)
        linhas << QStringLiteral("^XA") << QStringLiteral("^CI28") << QStringLiteral("PQ1") << QStringLiteral("^LH40")
               << QStringLiteral("^FO40,14^BCN,50,Y,N,N^PQ^FD") + etqIntZpl(d.codigocps) + QStringLiteral("^FS")
               << QStringLiteral("^FO40,94^AD^FD") + etqIntZpl(d.nome) + QStringLiteral("^FS")
               << QStringLiteral("^FO40,130^AD^FDInternado:") + curta(d.admissao) + QStringLiteral(" Nasc: ") + curta(d.nasc) +
                      QStringLiteral("^FS")
               << QStringLiteral("^FO40,150^AD^FDMae:") + etqIntZpl(d.mae) + QStringLiteral("^FS")
               << QStringLiteral("^FO40,170^AD^FDCPF:") + etqIntZpl(d.cpf) + QStringLiteral("^FS") << QStringLiteral("^LL0")
               << QStringLiteral("^XZ");
    // The bytes are built here and not by etqIntLinhas, which would convert them to the Windows
    // code page and contradict the ^CI28 in each label.
    QByteArray r;
    for (const QString& l : linhas) r += (l + kEtqIntFim).toUtf8();
    return r;
}

// Lays out the same admission six times on one sheet. The day is a parameter, so the caller
// decides the date the age is counted to.
report::Document documentoEtiqueta3(const Dados& d, const QDate& hoje)
{
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Identificação Paciente (modelo 3)");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {8, 10, 8, 10});
    // Six labels, two across and three down.
    report::Band& b = r.addBand(report::BandType::Detail, 270);
    // The second column starts at 100 and is 94 wide, so it ends at 194: the 210 of an A4 page
    // less side margins of 8.
    const double largura = 94;
    // The remainder picks the column and the quotient the row: i = 3 gives x = 100 and y = 90. The
    // last row starts at 180 and its doctor's box ends 59 further down, at 239, inside the band's
    // 270.
    for (int i = 0; i < 6; ++i) {
        const double x = (i % 2) * 100.0;
        const double y = (i / 2) * 90.0;
        b.addLabel(x, y, 14, 5, QStringLiteral("Nome:"), report::Font(QStringLiteral("Arial"), 10, true));
        // Two lines for a long name, before the bed's line.
        b.addLabel(x + 14, y, largura - 14, 9.5, d.nome, report::Font(QStringLiteral("Arial"), 10, true)).setWordWrap();
        // The texts that may be long get a second line.
        etqIntLinha(b, x, y + 10, QStringLiteral("Leito:"), d.leito, largura, 2);
        etqIntLinha(b, x, y + 20, QStringLiteral("CPS:"), d.codigocps, largura);
        etqIntLinha(b, x, y + 25, QStringLiteral("Data:"), etqIntCurta(d.admissao), largura);
        etqIntLinha(b, x, y + 30, QStringLiteral("Nascimento:"), etqIntCurta(d.nasc), largura);
        // Age on the day given in `hoje`, unlike the EPL2 label, which counts it to the admission.
        etqIntLinha(b, x, y + 35, QStringLiteral("Idade:"), core::IdadeExtenso(d.nasc, hoje), largura);
        etqIntLinha(b, x, y + 40, QStringLiteral("Convênio:"), d.convenio, largura, 2);
        etqIntLinha(b, x, y + 50, QStringLiteral("Dr(a):"), d.medico, largura, 2);
    }
    return r.layout();
}

// An unknown code or a missing database gives a structure with every field empty. The inner join
// means an attendance without its patient row is treated as not found.
Ambulatorio ambulatorioDoAtendimento(qint64 codigocps)
{
    Ambulatorio a;
    if (!SGBD()) return a;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT P.A_NOME, P.NASC, C.A_DATAFAT, C.A_HORA, C.CODIGOCPS FROM CPS1 C "
                            "INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    q.open();
    if (q.isEmpty()) return a;
    a.nome = etqIntCampo(q, "A_NOME");
    a.nasc = etqIntData(q, "NASC");
    a.data = etqIntData(q, "A_DATAFAT");
    const db::Field* hora = q.findField(QStringLiteral("A_HORA"));
    // The date and the time of the attendance come from different columns. Without a time, `hora`
    // stays invalid and the sheet leaves it blank.
    if (hora && !hora->isNull()) a.hora = hora->asDateTime().time();
    a.codigocps = QString::number(codigocps);
    // The company comes from the shared query as it stands: it is neither opened nor moved here.
    // If it is closed or empty the name stays blank and the rest of the label is still filled.
    db::Query* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    if (empresa && empresa->active() && !empresa->isEmpty()) a.empresa = etqIntCampo(*empresa, "RAZAOSOCIAL");
    return a;
}

report::Document documentoEtiqueta3Ambulatorio(const Ambulatorio& a, const QDate& hoje)
{
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Identificação Paciente (modelo 3)");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {8, 10, 8, 10});
    report::Band& b = r.addBand(report::BandType::Detail, 270);
    const double largura = 94;
    const report::Font negrito(QStringLiteral("Arial"), 10, true);
    // Worked out once for the six labels. Without a birth date the text is empty, so no age is
    // printed from an invalid date.
    const QString idade = a.nasc.isValid() ? QString::number(core::CalculaIdade(a.nasc, hoje)) : QString();
    for (int i = 0; i < 6; ++i) {
        const double x = (i % 2) * 100.0;
        const double y = (i / 2) * 90.0;
        // The company's and the patient's names may take two lines each.
        b.addLabel(x, y, largura, 9.5, a.empresa, negrito).setWordWrap();
        b.addLabel(x, y + 10, largura, 9.5, a.nome, negrito).setWordWrap();
        etqIntLinha(b, x, y + 20, QStringLiteral("CPS:"), a.codigocps, largura);
        etqIntLinha(b, x, y + 25, QStringLiteral("Nascimento:"), etqIntCurta(a.nasc), largura);
        // Date and time share a line by splitting the width of 94 into two halves of 47. Each half
        // keeps its caption of 22 and leaves 25 for the value.
        etqIntLinha(b, x, y + 30, QStringLiteral("Data:"), etqIntCurta(a.data), 47);
        etqIntLinha(b, x + 47, y + 30, QStringLiteral("Hora:"), a.hora.isValid() ? a.hora.toString(QStringLiteral("hh:mm")) : QString(),
                    largura - 47);
        etqIntLinha(b, x, y + 35, QStringLiteral("Idade:"), idade, largura);
    }
    return r.layout();
}

// Eight labels need a tighter grid than the six-label sheet: rows start at 0, 68, 136 and 204. The
// last line of the bottom row ends at 204 + 36 + 4.5 = 244.5, within the band's 275.
report::Document documentoEtiquetaUTI(const Dados& d)
{
    report::Report r;
    r.title = QStringLiteral("Etiqueta de Identificação");
    r.setPage(report::Paper::A4, report::Orientation::Portrait, {8, 10, 8, 10});
    report::Band& b = r.addBand(report::BandType::Detail, 275);
    const double largura = 94;
    for (int i = 0; i < 8; ++i) {
        const double x = (i % 2) * 100.0;
        const double y = (i / 2) * 68.0;
        // The name may take two lines; the rest follows it.
        etqIntLinha(b, x, y, QStringLiteral("Nome:"), d.nome, largura, 2);
        etqIntLinha(b, x, y + 10, QStringLiteral("Leito:"), d.leito, largura, 2);
        etqIntLinha(b, x, y + 20, QStringLiteral("Data:"), etqIntCurta(d.admissao), largura);
        // Two lines take 9 units, from 26 to 35, just before the code's line at 36.
        etqIntLinha(b, x, y + 26, QStringLiteral("Convênio:"), d.convenio, largura, 2);
        etqIntLinha(b, x, y + 36, QStringLiteral("CPS:"), d.codigocps, largura);
    }
    return r.layout();
}

// Uses the data without etqIntLimpo or escaping, because the text goes to the report engine and
// not into printer commands. `zpl` selects the four text lines of the ZPL label or the seven of
// the EPL2 one, so a change of wording in a byte builder has to be repeated here.
report::Document documentoEtiquetaImpressora(const Dados& d, int quantidade, bool zpl)
{
    report::Report r;
    r.title = QStringLiteral("Etiqueta - ") + d.nome;
    r.setCustomPage(100, 42, report::Orientation::Portrait, {3, 3, 3, 3});
    const report::Font fonte(QStringLiteral("Liberation Sans"), 8);
    report::Band& b = r.addBand(report::BandType::Detail, 36);
    b.addBarcode(0, 0, 60, 12, report::BarcodeType::Code128, d.codigocps);
    QStringList linhas;
    if (zpl)
        linhas << d.nome << QStringLiteral("Internado:") + d.admissao.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" Nasc: ") +
                                d.nasc.toString(QStringLiteral("dd/MM/yy"))
               << QStringLiteral("Mae:") + d.mae << QStringLiteral("CPF:") + d.cpf;
    else
        linhas << QStringLiteral("Prontuario:") + d.codigocps << QStringLiteral("Paciente..:") + d.nome.left(25)
               << QStringLiteral("Convenio..:") + d.convenio.left(25) << QStringLiteral("Prof. ....:") + d.medico.left(25)
               << QStringLiteral("Data Nasc.:") + etqIntCurta(d.nasc)
               << QStringLiteral("Idade.....:") + core::IdadeExtenso(d.nasc, d.admissao) << QStringLiteral("*** INTERNACAO ***");
    // The text starts at 13, just below a bar code 12 high. With the seven EPL2 lines the last one
    // starts at 13 + 6 * 3.3 = 32.8, which leaves no room for another line in a band of 36.
    for (int i = 0; i < linhas.size(); ++i) b.addLabel(0, 13 + i * 3.3, 94, 3.3, linhas.at(i), fonte);
    // One page a label.
    const report::Document um = r.layout();
    // Copying the laid-out document keeps whatever it holds besides its pages. The pages are then
    // added from `um`, which stays unchanged during the loop; a quantity of zero or less leaves a
    // document without pages.
    report::Document todas = um;
    todas.pages.clear();
    for (int i = 0; i < quantidade; ++i) todas.pages.insert(todas.pages.end(), um.pages.begin(), um.pages.end());
    return todas;
}

// Cancelling and a bad entry give the same empty result, so callers need only one test. Zero and
// negative numbers are whole numbers and are returned as typed.
std::optional<int> perguntaQuantidade(const QString& titulo, const QString& pergunta, const QString& padrao)
{
    const std::optional<QString> resposta = ui::inputBox(titulo, pergunta, padrao);
    if (!resposta) return std::nullopt;
    bool ok = false;
    // The conversion also fails on empty text, on "1,5" and on a number too large for an int, and
    // all of these lead to the warning.
    const int n = resposta->trimmed().toInt(&ok);
    if (!ok) {
        ui::warning(QStringLiteral("'") + resposta->trimmed() + QStringLiteral("' não é um valor inteiro válido"));
        return std::nullopt;
    }
    return n;
}

// Three formats in order of priority: the database parameter chooses the six-label sheet, then the
// installation's setting chooses between the eight-label sheet and text labels. Only the text
// labels ask for a quantity, since a sheet has a fixed number.
void etiqueta(const Dados& d)
{
    if (LeParametro(QStringLiteral("etiquetamodelo5")) == QLatin1String("S")) {
        report::preview(documentoEtiqueta3(d, QDate::currentDate()), QApplication::activeWindow());
        return;
    }
    // Any model other than "1" takes the eight-label sheet, so text labels have to be switched on
    // explicitly.
    if (etqIntConfig("etiqueta", "modelo", "") != QLatin1String("1")) {
        report::preview(documentoEtiquetaUTI(d), QApplication::activeWindow());
        return;
    }
    const std::optional<int> n = perguntaQuantidade(QStringLiteral("ETIQUETA PARA PACIENTE INTERNADO"), QStringLiteral("Informe a quantidade..."),
                                                    QStringLiteral("10"));
    if (!n || *n <= 0) return;
    const QDate hoje = QDate::currentDate();
    // The parameter switches between the age written out and the age in whole years. It is decided
    // here because the text builder takes the age as finished text.
    const QString idade = LeParametro(QStringLiteral("idadecompleta")) == QLatin1String("S")
                              ? core::IdadeExtenso(d.nasc, hoje)
                              : QString::number(core::CalculaIdade(d.nasc, hoje));
    // Built once, so that the port and the page version show exactly the same text.
    const QByteArray texto = textoEtiquetasTexto(d, *n, idade);
    try {
        // The port comes from the user's settings, with LPT2 as the default. The lambda holds
        // references to local values, so it must not be kept beyond this call.
        etiquetas::envia(etqIntUsuario("impressao", "portprint2", "LPT2"), texto, [&d, &texto] {
            return etiquetas::documentoTexto(QStringLiteral("Etiqueta - ") + d.nome, texto, 210, 297);
        });
    } catch (const std::exception&) {
        ui::warning(QStringLiteral("Erro ao imprimir etiqueta"));
    }
}

// Bytes and pages are made from the same data and quantity. Building the bytes happens inside the
// guarded function, so an exception raised there is handled together with one from the sending.
void tlp2844(const Dados& d)
{
    const std::optional<int> n = perguntaQuantidade(QStringLiteral("Quant. de Etiqueta p/ Paciente "),
                                                    QStringLiteral("Informe a quantidade..."), QStringLiteral("2"));
    if (!n) return;
    ui::runGuarded([&] {
        etiquetas::envia(QStringLiteral("LPT1"), textoEtiquetaEPL2(d, *n),
                         [&] { return documentoEtiquetaImpressora(d, *n, false); });
    });
}

// Takes the data by value because completaPaciente writes into it; the caller's admission stays as
// it was.
void bematech(Dados d)
{
    const std::optional<int> n = perguntaQuantidade(QStringLiteral("Etiqueta"), QStringLiteral("Quantidade"), QStringLiteral("1"));
    if (!n || *n <= 0) return;
    ui::runGuarded([&] {
        // Has to run before the bytes are built, as both the ZPL text and the page version print
        // the mother and the CPF. It is inside the guard because it queries the database.
        completaPaciente(d);
        etiquetas::envia(QStringLiteral("LPT1"), textoEtiquetaZPL(d, *n), [&] { return documentoEtiquetaImpressora(d, *n, true); });
    });
}

}  // namespace etiquetainternado
